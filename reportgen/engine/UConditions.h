// Conditions and tests: the evaluation of tests on field values, the attachment of a report's
// global conditions to the pages, sections, bands and objects they show or hide, the visibility
// those attachments give during a merge, the replacement chosen by a field condition, and the
// tagged XML descriptions of conditions, tests and scripts. A field that names nothing compares
// as the empty text; a number that does not convert compares as 0; "est multiple de" 0 is false.
#pragma once

#include "UDocument.h"

#include <QDate>
#include <QString>

#include <optional>

namespace reportgen {

class TReportData;

// Operators of a test.
enum : quint8 {
    opEqual = 0,
    opDifferent = 1,
    opGreater = 2,
    opGreaterOrEqual = 3,
    opLess = 4,
    opLessOrEqual = 5,
    opContains = 6,
    opNotContains = 7,
    opMultipleOf = 8
};

// Finds the field of a reference and gives its stored value; true when it is a number field.
bool GetFieldValue(const TReportData& data, const QString& reference, QString& value);
bool CompareNumbers(const QString& value, const QString& compared, int op);
bool CompareTexts(const QString& value, const QString& compared, int op);
bool EvaluateTest(const TReportData& data, const TTest& test);
// Tests in order joined by the operator (1 and, 0 or); false without tests.
bool EvaluateTests(const TReportData& data, const TOwnedList<TTest>& tests, int op);

TPage* FindPageByPath(const TDocument& document, const QString& path);
TSection* FindSectionByPath(const TPage& page, const QString& path);
TBande* FindBandByPath(const TPage& page, const QString& path);

void DetachGlobalConditions(TDocument& document);
void AttachGlobalConditions(TDocument& document);

void TraiteCondG(const TReportData& data, TPage& page);
void TraiteCondG(const TReportData& data, TSection& section);
void TraiteCondG(const TReportData& data, TBande& band);
void TraiteCondG(const TReportData& data, TObjet& objet);

// The replacement of a field condition's bounded stretch; none when the text stays unchanged.
std::optional<QString> FieldConditionReplacement(const TReportData& data, const TCond& cond);

// Shortest decimal text of a number text (locale "." or ","); "0" when it does not convert.
QString NumberTextOf(const QString& value);

QString ExportXml(const TTest& test);
QString ExportXml(const TCond& cond);
QString ExportXml(const TScriptObjet& script);
QString EscapeXml(const QString& text);
// Base64 (standard alphabet, "=" padding, no line breaks) of the text's Windows-1252 bytes; the
// exported scripts' code and the script editor use this one.
QString EncodeBase64(const QString& text);

// Stored test values back for the editors; -1 when they are not valid.
double YYYYMMDDToDate(const QString& text);
double HHMMSSToTime(const QString& text);

} // namespace reportgen
