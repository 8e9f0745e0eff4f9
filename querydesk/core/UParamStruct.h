#pragma once
// The parameter file (the data dictionary of one product) and the catalogue of the connected
// database it is checked against.
//
// TTableList reads the database's tables once and each table's columns on first use, through
// the schema rowsets; engine type names are mapped to ADO type codes in AdoTypeFromEngine so
// that labels and type letters are decided in one place. Without a connection (tests, script
// mode) tables and columns are added by hand.
//
// TParamStruct parses the dictionary text (INI lines with "§" between fields and "¤" between
// the five per-kind variants). Loading never throws on a damaged line: missing fields read empty.

#include "UQueryNames.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace ado {
class Connection;
}

namespace querydesk {

struct TAdoTypeInfo {
    QString Label;
    int Kind = 0; // 1 text, 2 number, 4 long text or bytes, 5 date, 6 time, 7 date and time
};
TAdoTypeInfo AdoTypeName(int adoType);
// ADO type code of an engine's column type name (the DATA_TYPE of the columns rowset).
int AdoTypeFromEngine(const QString& engineType);

struct TChampInfo {
    QString Table;
    QString RealTable;
    QString Name;
    int DataType = 0;
    QString TypeName;
    int Size = 0;
    QString TypeLetter;
    bool IsText = false, IsNumber = false, IsLongText = false, IsBytes = false, IsDate = false,
         IsTime = false, IsDateTime = false;
};
// Fills the kind flags, label and type letter of a column from its ADO type and size.
void ClassifyColumn(TChampInfo& column);

struct TTableInfo {
    QString Name;
    bool ColumnsLoaded = false;
    bool IsAlias = false;
    bool IsView = false;
    QString RealTable;
    std::vector<TChampInfo> Columns;
};

class TTableList {
public:
    TTableList(TTypeBase kind, ado::Connection* connection = nullptr);

    TTypeBase Kind;
    QString Schema; // without the trailing "."; a plain identifier or empty
    QString ReadError; // French message of the last failed column read

    // Reads the table list; true when both RQ_FIC and RQ_ETA were seen. A schema found only in
    // upper or lower case is kept in that spelling.
    bool LoadTables();
    TTableInfo* FindTable(const QString& name);
    const TChampInfo* FindColumn(const QString& table, const QString& column);
    bool ViewExists(const QString& name);
    void RemoveAliases(const QString& realTable = {});
    TTableInfo& AddTable(const QString& name, bool isView = false);
    TTableInfo* AddAlias(const QString& alias, const QString& realTable);
    // "schema." or empty.
    QString SchemaPrefix() const;
    bool IsAliasTable(const QString& name, QString* realTable = nullptr);
    const std::vector<std::unique_ptr<TTableInfo>>& Tables() const { return m_tables; }
    ado::Connection* Connection() const { return m_connection; }

private:
    void loadColumns(TTableInfo& table);
    bool readTables(const QString& schema, bool& sawFic, bool& sawEta);
    ado::Connection* m_connection;
    std::vector<std::unique_ptr<TTableInfo>> m_tables;
};

struct TIniInfo {
    QString Name, Table, RealTable, Column, Label, Title, TypeLetter;
    int Format = 0;
    QString CodeList;
    bool Unusable = false;
    bool LongText = false;
};

struct TVueList;
struct TVueInfo {
    QString Name, Table, Column, Label, Title, TypeLetter;
    int Format = 0;
    QString CodeList;
    TVueList* Owner = nullptr;
};

struct TVueList {
    QString Name;
    QStringList Sql; // five variants
    std::vector<std::unique_ptr<TVueInfo>> Fields;
};

struct TFonctionInfo {
    QString Name;
    QStringList Sql;
    QString Label, Title, TypeLetter;
    int Format = 0;
    QString CodeList;
};

struct TConstanteInfo {
    QString Name;
    QStringList Sql;
    QString Label, Title, TypeLetter;
    int Format = 0;
    QString CodeList;
    bool Evaluated = false;
    QString Value;
};

struct TRestrictionInfo {
    QStringList Condition;
};

struct TRelation {
    QString TableA, TableB, ColumnA, ColumnB;
    QStringList TemplateA, TemplateB; // five variants each; "%s" stands for table.column
    int Outer = 0; // 0 inner, 1 side A optional, 2 side B optional
};

// A dictionary object a query field or a name can stand for.
enum class TSourceKind { None, Information, ViewField, Function, Constant };
struct TSourceRef {
    TSourceKind Kind = TSourceKind::None;
    const void* Object = nullptr;
    explicit operator bool() const { return Object != nullptr; }
};

// Parses the format field: a leading digit gives its value, another character -1, none 0.
int ParseFormatField(const QString& text);

class TParamStruct {
public:
    explicit TParamStruct(TTableList& tables);

    TTableList& Catalogue;
    QString Separator = ":";
    QStringList DeclaredTables;
    QStringList Aliases;
    std::vector<std::unique_ptr<TRelation>> Relations;
    QStringList RelationLines;
    std::vector<std::unique_ptr<TVueList>> Views;
    std::vector<std::unique_ptr<TRestrictionInfo>> Restrictions;
    std::vector<std::unique_ptr<TFonctionInfo>> Functions;
    std::vector<std::unique_ptr<TIniInfo>> Informations;
    std::vector<std::unique_ptr<TConstanteInfo>> Constants;
    // Set when an information's column changed type since the dictionary was written.
    bool FormatChanged = false;
    // Messages ("Mauvais format de donnée paramètre", ...) for the window to show.
    QStringList Messages;

    // Loads an unpacked dictionary text (Windows-1252 bytes).
    void LoadFromText(const QByteArray& text);
    // Adds the [Constantes] of a constants text; the first definition of a name stays.
    void LoadConstantsText(const QByteArray& text);
    void Clear();

    TSourceRef FindInformation(const QString& name) const;
    const TConstanteInfo* FindConstant(const QString& name) const;
    // The constant's value, computed once on the catalogue's connection (the first field of
    // the first row of its SELECT, the first ten characters for a date); empty without one.
    QString ConstantValue(const QString& name) const;
    const TVueList* FindView(const QString& name) const;

    static std::unique_ptr<TRelation> ParseRelation(TTypeBase kind, const QString& value);

private:
    std::unique_ptr<TIniInfo> parseInformation(const QString& line);
};

} // namespace querydesk
