/*
 * Gives object scripts their link to the merge: a list of Pascal declarations for the compiler and
 * a set of handlers for the executer, paired by routine name. A script call arrives in a handler,
 * which finds its field with ScriptChamp, converts between the field's stored text and the
 * script's type, and leaves the answer in the result value. The data, the document and the
 * designer flag are shared by all handlers and set beforehand by SetScriptContext. Text output and
 * totals go through CurrentScript and CurrentScriptObjet, so they have an effect only while those
 * are set.
 */
#include "UScriptFunc.h"

#include "UDateUtils.h"
#include "UDonnees.h"
#include "UEnLettres.h"
#include "UGlobals.h"
#include "UReportServices.h"
#include "UScript.h"

#include "PsCompiler.h"
#include "PsExec.h"
#include "RtlDateFormat.h"
#include "RtlDateTime.h"
#include "RtlFormat.h"
#include "FormatSettings.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

namespace reportgen {

using pascalscript::TPSExec;
using pascalscript::Value;
using Args = std::vector<Value>;

namespace {

// Borrowed pointers, not owned: what they point to must live for as long as scripts can run. Null
// selects the library's own data or document in ScriptData and ScriptDocument.
TReportData* g_data = nullptr;
TDocument* g_document = nullptr;
bool g_designerRun = false;

QChar DecimalSeparator() {
    return rtl::DefaultFormatSettings().DecimalSeparator;
}

// An unknown name reads as an empty text, which the typed readers then turn into 0; a script
// cannot tell a missing field from an empty one.
QString GetValueText(const QString& name) {
    TChamp* field = ScriptChamp(name);
    return field ? field->Value : QString();
}

// Writing to a name that resolves to nothing is ignored without a message; no field is created.
void SetValueText(const QString& name, const QString& text) {
    if (TChamp* field = ScriptChamp(name))
        SetChampValue(*field, text);
}

// Text that is not a whole number gives 0 instead of stopping the script.
int WholeNumber(const QString& text) {
    int v = 0;
    return rtl::TryStrToInt(text, v) ? v : 0;
}

// Reads a stored date of exactly 8 characters, year first: "20240315" is split into 2024, 3 and
// 15. Any other length, or a day that does not exist, gives 0.
double ValueDate(const QString& text) {
    if (text.size() != 8)
        return 0;
    rtl::TDateTime d = 0;
    if (!rtl::TryEncodeDate(WholeNumber(text.mid(0, 4)), WholeNumber(text.mid(4, 2)),
                            WholeNumber(text.mid(6, 2)), d))
        return 0;
    return d;
}

// Reads "hhnn" or "hhnnss" as a fraction of a day: "1430" gives 14:30:00, about 0.604, and
// "143015" adds the 15 seconds. A failure also gives 0, the same value as midnight.
double ValueTime(const QString& text) {
    if (text.size() != 4 && text.size() != 6)
        return 0;
    const int sec = text.size() == 6 ? WholeNumber(text.mid(4, 2)) : 0;
    rtl::TDateTime t = 0;
    if (!rtl::TryEncodeTime(WholeNumber(text.mid(0, 2)), WholeNumber(text.mid(2, 2)), sec, 0, t))
        return 0;
    return t;
}

// Looks among the totals of the object whose script is running, not in the whole report. The key
// must match exactly, case included: "List::Field" for a field that belongs to a list, the bare
// field name otherwise. The first match wins, and no object or no match gives 0.
double CumulDbl(const QString& key) {
    if (!CurrentScriptObjet)
        return 0;
    for (const auto& total : CurrentScriptObjet->Totals) {
        if (!total->Field)
            continue;
        const QString k = total->Field->Liste
                              ? total->Field->Liste->Name + QStringLiteral("::") + total->Field->Name
                              : total->Field->Name;
        if (k == key)
            return total->Total;
    }
    return 0;
}

// Changes VisibleNow and leaves the designed Visible alone. TraiteBande sets VisibleNow again from
// Visible for the objects of a band before it runs the band scripts, so hiding an object lasts
// until its band is next merged. If two objects share a name, the first in the document is the one
// changed.
void SetObjectVisible(const QString& name, bool visible) {
    for (const auto& o : ScriptDocument().Objets)
        if (SameTextAscii(o->Name, name)) {
            o->VisibleNow = visible;
            return;
        }
}

// The match is case-sensitive. With all false only the first occurrence changes: "a-b-c" with "-"
// replaced by "+" gives "a+b-c". An empty search text returns the string as it is, because
// QString::replace would otherwise insert the new text between all characters.
QString ReplaceText(const QString& str, const QString& old, const QString& by, bool all) {
    if (old.isEmpty())
        return str;
    if (all) {
        QString r = str;
        return r.replace(old, by, Qt::CaseSensitive);
    }
    const qsizetype at = str.indexOf(old, 0, Qt::CaseSensitive);
    if (at < 0)
        return str;
    return str.left(at) + by + str.mid(at + old.size());
}

void Write(const QString& text) {
    if (CurrentScript)
        CurrentScript->Output += text;
}

// Additions in extended precision: value × unit + number, over unit.
double AddUnits(double value, qint64 number, long double unit) {
    // Dates are counted in days and unit is how many of the added units make one day. Adding 6
    // hours to 1.5 computes (1.5 × 24 + 6) / 24 = 1.75.
    return double((static_cast<long double>(value) * unit + number) / unit);
}

} // namespace

const QStringList& HostDeclarations() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Each routine name here needs a handler under its upper-case form in
    // RegisterHostRoutines, with the same parameter order and types.
    static const QStringList declarations = {
        QStringLiteral("procedure ShowMessage(s: string);"),
        QStringLiteral("procedure WriteText(Str: String);"),
        QStringLiteral("procedure WriteTextLn(Str: String);"),
        QStringLiteral("function GetValue(Name: String):String"),
        QStringLiteral("function GetValueStr(Name: String):String"),
        QStringLiteral("function GetValueInt(Name: String):Integer"),
        QStringLiteral("function GetValueDbl(Name: String):Double"),
        QStringLiteral("function GetValueDate(Name: String):Double"),
        QStringLiteral("function GetValueTime(Name: String):Double"),
        QStringLiteral("function GetCumulDbl(Name: String):Double"),
        QStringLiteral("procedure SetValueStr(Name: String; Value:String)"),
        QStringLiteral("procedure SetValueInt(Name: String; Value:Integer)"),
        QStringLiteral("procedure SetValueDbl(Name: String; Value:Double)"),
        QStringLiteral("procedure SetValueDate(Name: String; Value:Double)"),
        QStringLiteral("procedure SetValueTime(Name: String; Value:Double)"),
        QStringLiteral("function FormatDateTime(Format:String; Value: Double):String"),
        QStringLiteral("function FormatFloat(Format:String; Value: Double):String"),
        QStringLiteral("function NumericToTTL(Value:Single):String"),
        QStringLiteral("function StringReplace(Str:String; Old:String; New:String; All:boolean):String"),
        QStringLiteral("function SameText(Str1:String; Str2:String):Integer"),
        QStringLiteral("procedure HideObject(Name:String)"),
        QStringLiteral("procedure ShowObject(Name:String)"),
        QStringLiteral("function YearOf(Value: Double):Integer"),
        QStringLiteral("function MonthOf(Value: Double):Integer"),
        QStringLiteral("function DayOf(Value: Double):Integer"),
        QStringLiteral("function HourOf(Value: Double):Integer"),
        QStringLiteral("function MinuteOf(Value: Double):Integer"),
        QStringLiteral("function SecondOf(Value: Double):Integer"),
        QStringLiteral("function MilliSecondOf(Value: Double):Integer"),
        QStringLiteral("function DayOfTheWeek(AValue: Double):Integer"),
        QStringLiteral("function AddYear(AValue: Double; ANumberOfYears: Integer):Double"),
        QStringLiteral("function AddMonth(AValue: Double; ANumberOfMonths: Integer):Double"),
        QStringLiteral("function AddWeek(AValue: Double; ANumberOfWeeks: Integer):Double"),
        QStringLiteral("function AddDay(AValue: Double; ANumberOfDays: Integer):Double"),
        QStringLiteral("function AddHour(AValue: Double; ANumberOfHours: Integer):Double"),
        QStringLiteral("function AddMinute(AValue: Double; ANumberOfMinutes: Integer):Double"),
        QStringLiteral("function AddSecond(AValue: Double; ANumberOfSeconds: Integer):Double"),
        QStringLiteral("function AddMilliSecond(AValue: Double; ANumberOfMilliSeconds: Integer):Double"),
    };
    return declarations;
}

void RegisterHostDeclarations(pascalscript::TPSCompiler& compiler) {
    for (const QString& d : HostDeclarations())
        compiler.AddFunction(d);
}

// In each handler a[0], a[1] and so on are the arguments in declared order. The result goes into
// the member that fits the declared type: s for a string, i for an integer, d for a double. A
// declaration changed on one side only would make a handler read the wrong member or argument.
void RegisterHostRoutines(TPSExec& x) {
    x.RegisterFunction(QStringLiteral("SHOWMESSAGE"), [](Args& a, Value&) {
        const QString text = a[0].s;
        // The lambda may capture text by reference because RunOnUiThread does not return before
        // the box has been dealt with.
        RunOnUiThread([&] { ReportServices().ShowMessage(TMessageKind::Information, text); });
    });
    x.RegisterFunction(QStringLiteral("WRITETEXT"), [](Args& a, Value&) { Write(a[0].s); });
    x.RegisterFunction(QStringLiteral("WRITETEXTLN"),
                       [](Args& a, Value&) { Write(a[0].s + QStringLiteral("\r\n")); });
    const auto getValue = [](Args& a, Value& r) { r.s = GetValueText(a[0].s); };
    x.RegisterFunction(QStringLiteral("GETVALUE"), getValue);
    x.RegisterFunction(QStringLiteral("GETVALUESTR"), getValue);
    x.RegisterFunction(QStringLiteral("GETVALUEINT"),
                       [](Args& a, Value& r) { r.i = WholeNumber(GetValueText(a[0].s)); });
    x.RegisterFunction(QStringLiteral("GETVALUEDBL"), [](Args& a, Value& r) {
        rtl::FormatSettings fs = rtl::DefaultFormatSettings();
        fs.DecimalSeparator = DecimalSeparator();
        double v = 0;
        // v counts only when the whole text was read as a number; otherwise the script gets 0.
        r.d = rtl::TryStrToFloat(GetValueText(a[0].s), v, fs) ? v : 0.0;
    });
    x.RegisterFunction(QStringLiteral("GETVALUEDATE"),
                       [](Args& a, Value& r) { r.d = ValueDate(GetValueText(a[0].s)); });
    x.RegisterFunction(QStringLiteral("GETVALUETIME"),
                       [](Args& a, Value& r) { r.d = ValueTime(GetValueText(a[0].s)); });
    x.RegisterFunction(QStringLiteral("GETCUMULDBL"),
                       [](Args& a, Value& r) { r.d = CumulDbl(a[0].s); });
    x.RegisterFunction(QStringLiteral("SETVALUESTR"),
                       [](Args& a, Value&) { SetValueText(a[0].s, a[1].s); });
    // The value is narrowed to 32 bits, the size of the declared Integer, before it is written.
    x.RegisterFunction(QStringLiteral("SETVALUEINT"),
                       [](Args& a, Value&) { SetValueText(a[0].s, QString::number(qint32(a[1].i))); });
    x.RegisterFunction(QStringLiteral("SETVALUEDBL"), [](Args& a, Value&) {
        // Fixed notation with 12 decimals, never an exponent: 1.5 is stored as "1.500000000000".
        SetValueText(a[0].s, QString::number(a[1].d, 'f', 12));
    });
    x.RegisterFunction(QStringLiteral("SETVALUEDATE"), [](Args& a, Value&) {
        // The same 8 characters that ValueDate expects, so a date written by a script can be read
        // back by GetValueDate.
        SetValueText(a[0].s, rtl::FormatDateTime(QStringLiteral("yyyymmdd"), a[1].d));
    });
    x.RegisterFunction(QStringLiteral("SETVALUETIME"), [](Args& a, Value&) {
        // "nn" stands for minutes, since "mm" means the month. Four digits are stored, so seconds
        // are lost: 14:30:15 becomes "1430".
        SetValueText(a[0].s, rtl::FormatDateTime(QStringLiteral("hhnn"), a[1].d));
    });
    x.RegisterFunction(QStringLiteral("FORMATDATETIME"),
                       [](Args& a, Value& r) { r.s = rtl::FormatDateTime(a[0].s, a[1].d); });
    x.RegisterFunction(QStringLiteral("FORMATFLOAT"),
                       [](Args& a, Value& r) { r.s = rtl::FormatFloat(a[0].s, a[1].d); });
    x.RegisterFunction(QStringLiteral("NUMERICTOTTL"), [](Args& a, Value& r) {
        // The parameter is declared Single, so the value is narrowed to float before it is spelled
        // out: 1234.56 becomes 1234.56005859375.
        r.s = AmountToWords(0, true, double(float(a[0].d)), QStringLiteral("FRA"));
    });
    x.RegisterFunction(QStringLiteral("STRINGREPLACE"), [](Args& a, Value& r) {
        r.s = ReplaceText(a[0].s, a[1].s, a[2].s, a[3].i != 0);
    });
    x.RegisterFunction(QStringLiteral("SAMETEXT"),
                       [](Args& a, Value& r) { r.i = SameTextAscii(a[0].s, a[1].s) ? -1 : 0; });
    x.RegisterFunction(QStringLiteral("HIDEOBJECT"),
                       [](Args& a, Value&) { SetObjectVisible(a[0].s, false); });
    x.RegisterFunction(QStringLiteral("SHOWOBJECT"),
                       [](Args& a, Value&) { SetObjectVisible(a[0].s, true); });
    x.RegisterFunction(QStringLiteral("YEAROF"), [](Args& a, Value& r) { r.i = rtl::YearOf(a[0].d); });
    x.RegisterFunction(QStringLiteral("MONTHOF"), [](Args& a, Value& r) { r.i = rtl::MonthOf(a[0].d); });
    x.RegisterFunction(QStringLiteral("DAYOF"), [](Args& a, Value& r) { r.i = rtl::DayOf(a[0].d); });
    x.RegisterFunction(QStringLiteral("HOUROF"), [](Args& a, Value& r) { r.i = rtl::HourOf(a[0].d); });
    x.RegisterFunction(QStringLiteral("MINUTEOF"),
                       [](Args& a, Value& r) { r.i = rtl::MinuteOf(a[0].d); });
    x.RegisterFunction(QStringLiteral("SECONDOF"),
                       [](Args& a, Value& r) { r.i = rtl::SecondOf(a[0].d); });
    x.RegisterFunction(QStringLiteral("MILLISECONDOF"),
                       [](Args& a, Value& r) { r.i = rtl::MilliSecondOf(a[0].d); });
    x.RegisterFunction(QStringLiteral("DAYOFTHEWEEK"),
                       [](Args& a, Value& r) { r.i = rtl::DayOfTheWeek(a[0].d); });
    x.RegisterFunction(QStringLiteral("ADDYEAR"), [](Args& a, Value& r) {
        // The clamp comes before the narrowing to int and the multiplication: 2,000,000 years make
        // 24,000,000 months, which still fits an int, whereas an unbounded count could overflow.
        r.d = IncAMonth(a[0].d, int(std::clamp<qint64>(a[1].i, -2'000'000, 2'000'000)) * 12);
    });
    x.RegisterFunction(QStringLiteral("ADDMONTH"),
                       [](Args& a, Value& r) { r.d = IncAMonth(a[0].d, int(a[1].i)); });
    x.RegisterFunction(QStringLiteral("ADDWEEK"),
                       [](Args& a, Value& r) { r.d = double(a[0].d + 7.0L * a[1].i); });
    x.RegisterFunction(QStringLiteral("ADDDAY"),
                       [](Args& a, Value& r) { r.d = double(a[0].d + static_cast<long double>(a[1].i)); });
    x.RegisterFunction(QStringLiteral("ADDHOUR"),
                       [](Args& a, Value& r) { r.d = AddUnits(a[0].d, a[1].i, 24.0L); });
    x.RegisterFunction(QStringLiteral("ADDMINUTE"),
                       [](Args& a, Value& r) { r.d = AddUnits(a[0].d, a[1].i, 1440.0L); });
    x.RegisterFunction(QStringLiteral("ADDSECOND"),
                       [](Args& a, Value& r) { r.d = AddUnits(a[0].d, a[1].i, 86400.0L); });
    x.RegisterFunction(QStringLiteral("ADDMILLISECOND"),
                       [](Args& a, Value& r) { r.d = AddUnits(a[0].d, a[1].i, 86400000.0L); });
}

// Call this before scripts run, and again with null pointers to go back to the library's own data
// and document. Nothing is copied.
void SetScriptContext(TReportData* data, TDocument* document, bool designerRun) {
    g_data = data;
    g_document = document;
    g_designerRun = designerRun;
}

TReportData& ScriptData() {
    return g_data ? *g_data : ReportData();
}

TDocument& ScriptDocument() {
    return g_document ? *g_document : Document();
}

bool ScriptDesignerRun() {
    return g_designerRun;
}

// The first "::" separates list and field: "Clients::Nom" looks for "Nom" in the list "Clients".
// If that list does not exist, "Nom" is sought among the single fields; if the list exists but
// lacks the field, the single fields are not tried. Both cases end with a variable called "Nom".
// Names with a single colon, such as "_Variables:Auteur", are not split.
TChamp* ScriptChamp(const QString& name) {
    TReportData& data = ScriptData();
    QString fieldName = name;
    TChamp* field = nullptr;
    const qsizetype sep = name.indexOf(QStringLiteral("::"));
    if (sep >= 0) {
        const QString listName = name.left(sep);
        fieldName = name.mid(sep + 2);
        TListe* liste = listName == QLatin1String("***LISTE GLOBALE***") ? data.GlobalList.get()
                                                                         : data.FindListe(listName);
        field = liste ? FindChamp(liste->Fields, fieldName) : FindChamp(data.SingleFields, fieldName);
    } else {
        field = FindChamp(data.SingleFields, name);
    }
    return field ? field : data.FindVariable(fieldName);
}

void RunOnUiThread(const std::function<void()>& fn) {
    QCoreApplication* app = QCoreApplication::instance();
    // A blocking queued call made from the application's own thread would wait for itself forever,
    // so that case runs fn directly. From another thread the application's event loop must be
    // running for the call to come back.
    if (!app || QThread::currentThread() == app->thread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(app, fn, Qt::BlockingQueuedConnection);
}

} // namespace reportgen
