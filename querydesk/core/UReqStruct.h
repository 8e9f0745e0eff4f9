#pragma once
// A query: fields taken from the dictionary, their sort and operation settings, and conditions
// per field; with the resolved name (TCommObj) that gives every name its SQL expression.
//
// Values of conditions reach SQL only through QuoteSqlText and LikePatternText (texts, stored
// dates and times, quoted for the engine's kind), SqlDateLiteral (dates) or as numbers parsed
// and written back; a value that is none of these leaves the condition out and records a
// French message in TReqStruct::Messages.

#include "UParamStruct.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace querydesk {

class TReqStruct;
struct TReqChampInfo;

class TCommObj {
public:
    TCommObj(const TParamStruct& param, TTypeBase kind);
    void Assign(const TSourceRef& source);

    QString Name, Table, RealTable, Column, Label, Title, TypeLetter;
    int Format = 0;
    QString CodeList;
    bool IsText = false, IsCoded = false, IsDateText = false, IsNumber = false,
         IsTimeText = false, IsDate = false, IsMemo = false;
    QString Expression;
    QStringList Codes; // code=label
    QString Kind;      // "C", "V", "F", "CST"
    bool Unusable = false;
    TSourceRef Source;

    QString ColumnExpr() const;
    QString TableExpr() const;
    QString QualifiedExpr() const;
    QString CodeOfLabel(const QString& text) const;
    // The labels of the codes, in order (pick lists of coded fields).
    void Labels(QStringList& into) const;
    // The statement listing the values already present ("Select distinct ... order by ...").
    QString PickListSql() const;
    // A condition value as shown: dates and times held as text in display form, codes as labels.
    QString ForDisplay(const QString& value) const;
    // A result or answer value for the report data.
    QString ForData(const QString& value, bool useLabels) const;
    // Type letter of the column in the report data: C, D, H or N.
    QChar DataTypeLetter() const;

private:
    void setFlags();
    const TParamStruct* m_param;
    TTypeBase m_kind;
};

// Aggregate SQL function of an operation label ("Compte" COUNT ...); empty for the others.
QString AggregateFunction(const QString& operation);
bool IsAggregate(const QString& operation);

struct TReqChampInfo {
    bool LongText = false;
    bool Shown = true;
    QString Sort;      // "", "Croissant", "Décroissant"
    QString Operation; // "", "Regroupement", "Compte", "Max", "Min", "Somme", "Moyenne"
    TSourceRef Source;
    bool Break = false;
    bool Changed = false;
    bool Unusable = false;
    QString Id;
};

// Connector SQL texts, both five characters: 0 " OR  ", 1 " AND ".
QString ConnectorSql(int connector);

class TSimpleCond {
public:
    explicit TSimpleCond(TReqStruct& query) : Query(&query) {}
    TReqStruct* Query;
    bool AskAtRunTime = false;
    bool IsRelative = false;
    QString Question;
    QString Operator;
    QString Value2, Value1;
    QString StoredLine;
    QString RelativeSpec;
    bool IsPeriod = false;
    int Connector = 0;
    TReqChampInfo* Field = nullptr;

    // False when a boolean or the connector cannot be read.
    bool Parse(const QString& line);
    bool Coloured = true;

    QString Format() const;
    QString SqlText(bool having) const;
    // With IsRelative, Value1 and Value2 become the display texts of RelativeSpec.
    void BuildRelativeLabels();
    QString DisplayText() const;
};

class TListCond {
public:
    std::vector<std::unique_ptr<TSimpleCond>> Conditions;
    int Connector = 0;
    TReqChampInfo* Field = nullptr;
    bool Coloured = true;
    QString SqlText(bool having) const;
    QString DisplayText() const;
};

// One field's conditions: a single list at levels 1 and 2, a group of lists at level 3.
class TCondBlock {
public:
    bool Complex = false;
    int Connector = 0;
    TReqChampInfo* Field = nullptr;
    std::vector<std::unique_ptr<TListCond>> Lists;
    bool Coloured = true;
    QString SqlText(bool having) const;
    QString DisplayText() const;
    int ConnectorOfBlock() const;
    int ConditionCount() const;
};

class TReqStruct {
public:
    TReqStruct(TParamStruct& param, TTypeBase kind);

    TParamStruct* Param;
    TTypeBase Kind;
    int Level = 3; // condition level
    QDate Today;   // reference of relative dates; the current date when invalid
    std::vector<std::unique_ptr<TReqChampInfo>> Fields;
    std::vector<std::unique_ptr<TCondBlock>> Conditions;
    std::vector<TReqChampInfo*> SortOrder, OperationOrder;
    QStringList Tables;
    mutable QStringList Messages;

    TReqChampInfo& AddField(const TSourceRef& source);
    void RemoveField(TReqChampInfo* field);
    TReqChampInfo* FindField(const QString& id) const;
    // The n-th field (from 0) among those shown; none past the end.
    TReqChampInfo* ShownField(int n) const;
    // Swaps two fields (move up, move down); their condition blocks stay attached to them.
    void ExchangeFields(int i, int j);
    TCondBlock& AddCondition(TReqChampInfo* field);
    void Clear();
    TCommObj Resolve(const TReqChampInfo& field) const;
    TCommObj Resolve(const TSourceRef& source) const;
    // The field's label, followed by " (" + operation + ")" for an aggregate.
    QString DisplayLabel(const TReqChampInfo& field) const;
    QString DisplayTitle(const TReqChampInfo& field) const;
};

// Styles of the condition displays ("§" is the byte 0xA7).
inline const QString kStyleRed = QStringLiteral("#\u00A7C255#\u00A7FN#");
inline const QString kStyleBlack = QStringLiteral("#\u00A7C0#\u00A7FN#");
inline const QString kStyleBlue = QStringLiteral("#\u00A7C16711680#\u00A7FG#");
inline const QString kStyleGreen = QStringLiteral("#\u00A7C16384#\u00A7FG#");
inline const QString kStyleGreenUnderlined = QStringLiteral("#\u00A7C16384#\u00A7FGS#");

// The choices of the windows: sort and operation labels, and the operators a field offers
// (texts, coded texts included; numbers; dates, dates and times held as text).
QStringList SortLabels();      // "", "Croissant", "Décroissant"
QStringList OperationLabels(); // "", "Regroupement", "Compte", "Max", "Min", "Somme", "Moyenne"
QStringList OperatorLabels(const TCommObj& field);

// The label of a relative-date reference 0-6 ("[Date du jour]", "[Début du mois] " ...).
QString RelativeReferenceLabel(int reference);

// The conditions of the query whose value is asked at run time, in block, list and
// condition order.
std::vector<TSimpleCond*> QuestionConditions(const TReqStruct& query);
// Asks them through the questions form (ask, which writes the answers into the conditions and
// says whether the user confirmed); true at once when there is none.
bool CollectQuestions(const TReqStruct& query,
                      const std::function<bool(const std::vector<TSimpleCond*>&)>& ask);

// Simple conditions of one block, of the whole query.
int CountConditions(const TReqStruct& query);

// The dates of a relative date text (ten "|" fields) from a reference day.
void ComputeRelativeDates(const QString& spec, const QDate& today, QDate& first, QDate& second);

} // namespace querydesk
