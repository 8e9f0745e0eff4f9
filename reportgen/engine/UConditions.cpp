/*
 * Decides what a report shows by testing its field values, and describes conditions, tests and
 * scripts as XML. AttachGlobalConditions turns the target texts of the global conditions into
 * attachments on pages, sections, bands and objects; TraiteCondG then reads those lists, so
 * attaching must come first. Both TraiteCondG and FieldConditionReplacement go through
 * EvaluateTests, which runs EvaluateTest on the tests in order. There GetFieldValue fetches the
 * operands, and the type of the tested field picks CompareNumbers or CompareTexts. The result of a
 * visibility decision is left in VisibleNow, while Visible, the starting state, is not changed.
 */
#include "UConditions.h"

#include "UGlobals.h"
#include "UNumberText.h"
#include "UTrace.h"

#include <Cp1252.h>
#include <RtlStrings.h>

#include <QDateTime>

#include <cmath>
#include <limits>
#include <optional>

namespace reportgen {

namespace {

// Converting a double outside the 64-bit range is undefined, so such values become the smallest or
// largest integer. The limit 9.2e18 lies just under 2^63. The negated comparison also catches NaN,
// which ends as the largest value because it is not below zero.
qint64 truncToInt(double value) {
    if (!(std::fabs(value) < 9.2e18))
        return value < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return qint64(std::trunc(value));
}

} // namespace

// The reference takes one of three forms: list::field, a name starting with _Variables, or a
// single field. False means either a field that is not a number or no field at all, so the two
// cases look alike to the caller; in the second the value is empty.
bool GetFieldValue(const TReportData& data, const QString& reference, QString& value) {
    value.clear();
    TChamp* field = nullptr;
    const int sep = reference.indexOf(QStringLiteral("::"));
    // "Clients::Nom" has its separator at 7, so the list is the first 7 characters and the field
    // starts at 9. An unknown list leaves the field null; the other two forms are not tried. A
    // reference that begins with "::" is not a list reference.
    if (sep > 0) {
        if (TListe* liste = data.FindListe(reference.left(sep)))
            field = FindChamp(liste->Fields, reference.mid(sep + 2));
    } else if (StartsWithTextAscii(reference, QStringLiteral("_Variables"))) {
        field = data.FindVariable(reference);
    } else {
        field = FindChamp(data.SingleFields, reference);
    }
    if (!field)
        return false;
    value = field->Value;
    return field->TypeLetter == 'N';
}

namespace {
// The equality and order operators, alike for texts and numbers; nothing for the others.
template <typename T> std::optional<bool> CompareOrdered(const T& v, const T& c, int op) {
    switch (op) {
    case opEqual:
        return v == c;
    case opDifferent:
        return v != c;
    case opGreater:
        return v > c;
    case opGreaterOrEqual:
        return v >= c;
    case opLess:
        return v < c;
    case opLessOrEqual:
        return v <= c;
    // No value here means "not one of mine", which lets the callers handle their own operators.
    default:
        return std::nullopt;
    }
}
} // namespace

bool CompareTexts(const QString& value, const QString& compared, int op) {
    // Stored texts compare as their Windows-1252 bytes, unsigned; only a-z is folded, accented
    // letters stay as they are.
    const QByteArray v = rtl::toCp1252(rtl::UpperCase(value)),
                     c = rtl::toCp1252(rtl::UpperCase(compared));
    // The condition asks whether there is a result, not whether it is true: a comparison that
    // gives false also returns here.
    if (const auto ordered = CompareOrdered(v, c, op))
        return *ordered;
    switch (op) {
    case opContains:
        // An empty compared text is contained in everything, so this operator then holds and its
        // opposite fails.
        return v.contains(c);
    case opNotContains:
        return !v.contains(c);
    default:
        // An operator without a meaning for texts, opMultipleOf among them, lets the test pass.
        return true;
    }
}

bool CompareNumbers(const QString& value, const QString& compared, int op) {
    // An empty comparison is not read as 0: a value of "0" therefore differs from a blank.
    if (compared.isEmpty())
        return CompareTexts(value, compared, op);
    const double v = ParseNumberText(value), c = ParseNumberText(compared);
    if (const auto ordered = CompareOrdered(v, c, op))
        return *ordered;
    switch (op) {
    case opContains:
        // Both sides are searched in their shortest form, not as stored: "007" becomes "7" and
        // does not contain "0".
        return ShortestNumberText(v).contains(ShortestNumberText(c));
    case opNotContains:
        return !ShortestNumberText(v).contains(ShortestNumberText(c));
    case opMultipleOf: {
        // Both operands lose their decimals first. 6.9 against 3.5 is tested as 6 % 3 and holds,
        // while a divisor of 0.5 becomes 0 and fails.
        const qint64 divisor = truncToInt(c);
        // No multiple of zero: the test fails instead of dividing by zero.
        if (divisor == 0)
            return false;
        // The smallest 64-bit integer divided by -1 overflows, and truncToInt can produce that
        // integer. Every integer is a multiple of -1, so the answer needs no division.
        if (divisor == -1)
            return true;
        return truncToInt(v) % divisor == 0;
    }
    default:
        return true;
    }
}

// The tested field alone decides how to compare: a number field against a text field is compared
// as numbers.
bool EvaluateTest(const TReportData& data, const TTest& test) {
    QString value;
    const bool isNumber = GetFieldValue(data, test.FieldName, value);
    QString compared = test.Value;
    // Kind 1 means that the stored text is itself a field reference. The output is a copy, so
    // clearing it does not disturb the reference being looked up. An unknown field leaves the
    // compared text empty.
    if (test.ValueKind == 1)
        GetFieldValue(data, test.Value, compared);
    return isNumber ? CompareNumbers(value, compared, test.Operator)
                    : CompareTexts(value, compared, test.Operator);
}

bool EvaluateTests(const TReportData& data, const TOwnedList<TTest>& tests, int op) {
    if (tests.empty())
        return false;
    bool result = EvaluateTest(data, *tests.front());
    for (size_t i = 1; i < tests.size(); ++i) {
        // The next test runs just when it can still change the result: after a true for "and",
        // after a false for "or". With "and", true then false stops there and a third test is not
        // evaluated. An operator other than 1 acts as "or".
        if (op == 1 ? result : !result)
            result = EvaluateTest(data, *tests[i]);
    }
    return result;
}

// Drops the first character, taken to be the leading separator, and cuts the rest: "\Page
// 2\Corps\Detail" gives "Page 2", "Corps" and "Detail".
static QStringList pathItems(const QString& path) {
    return path.mid(1).split(QLatin1Char('\\'));
}

TPage* FindPageByPath(const TDocument& document, const QString& path) {
    const QStringList items = pathItems(path);
    bool ok = false;
    // The number follows the five characters of "Page " and counts from 1, so "Page 2" is index 1.
    // Text that is not a number, or a page past the end, gives null.
    const int number = items.value(0).mid(5).toInt(&ok);
    if (!ok || number < 1 || number > int(document.Pages.size()))
        return nullptr;
    return document.Pages[size_t(number - 1)].get();
}

TSection* FindSectionByPath(const TPage& page, const QString& path) {
    const QStringList items = pathItems(path);
    if (items.size() < 2)
        return nullptr;
    // Names match whatever their case, and the first match wins.
    for (const auto& section : page.Sections)
        if (section->Name.compare(items.at(1), Qt::CaseInsensitive) == 0)
            return section.get();
    return nullptr;
}

// A band is searched inside the section that the same path names, so the path needs three items.
TBande* FindBandByPath(const TPage& page, const QString& path) {
    const QStringList items = pathItems(path);
    TSection* section = FindSectionByPath(page, path);
    if (!section || items.size() < 3)
        return nullptr;
    return section->FindBand(items.at(2));
}

// Empties the lists but leaves VisibleNow as the last evaluation set it.
void DetachGlobalConditions(TDocument& document) {
    for (auto& page : document.Pages) {
        page->AttachedConds.clear();
        for (auto& section : page->Sections) {
            section->AttachedConds.clear();
            for (auto& band : section->Bands)
                band->AttachedConds.clear();
        }
    }
    for (auto& objet : document.Objets)
        objet->AttachedConds.clear();
}

namespace {

// The attachment list of the branch's target; null when the target is not found.
TOwnedList<TCondGlobale>* targetList(TDocument& document, TPage* page, int kind,
                                     const QString& text) {
    switch (kind) {
    case 0:
        return page ? &page->AttachedConds : nullptr;
    case 1: {
        TSection* section = page ? FindSectionByPath(*page, text) : nullptr;
        return section ? &section->AttachedConds : nullptr;
    }
    case 2: {
        TBande* band = page ? FindBandByPath(*page, text) : nullptr;
        return band ? &band->AttachedConds : nullptr;
    }
    case 3: {
        // Objects are found by name over the whole document, which is why this kind needs no page.
        TObjet* objet = document.FindObjetByName(text);
        return objet ? &objet->AttachedConds : nullptr;
    }
    default:
        return nullptr;
    }
}

void attach(TOwnedList<TCondGlobale>& list, const TCond& cond, quint8 branch) {
    list.push_back(std::make_unique<TCondGlobale>(&cond, branch));
}

} // namespace

// Resolves each condition's "then" target, attached as branch 0, and its "else" target, attached
// as branch 1. Starting from empty lists makes a repeated call harmless: attachments do not pile
// up.
void AttachGlobalConditions(TDocument& document) {
    DetachGlobalConditions(document);
    for (const auto& condPtr : document.GlobalConds) {
        const TCond& cond = *condPtr;
        TPage* page = nullptr;
        // Kinds 0 to 2 (page, section, band) lie on a page. When that page is missing, the whole
        // condition is dropped, its "else" branch included.
        if (cond.ThenKind <= 2) {
            page = FindPageByPath(document, cond.ThenText);
            if (!page)
                continue;
        }
        // A target that is not found also drops the "else" branch. A kind above 3 has nothing to
        // attach here, but its "else" branch is still examined.
        if (cond.ThenKind <= 3) {
            TOwnedList<TCondGlobale>* list =
                targetList(document, page, cond.ThenKind, cond.ThenText);
            if (!list)
                continue;
            attach(*list, cond, 0);
        }
        TPage* elsePage = nullptr;
        if (cond.ElseKind <= 2) {
            elsePage = FindPageByPath(document, cond.ElseText);
            if (!elsePage)
                continue;
        }
        // An action of 0 means that there is no "else" branch. The "then" attachment made above
        // stays.
        if (cond.ElseAction == 0)
            continue;
        if (TOwnedList<TCondGlobale>* list =
                targetList(document, elsePage, cond.ElseKind, cond.ElseText))
            attach(*list, cond, 1);
    }
}

namespace {

bool applyAttachments(const TReportData& data, const TOwnedList<TCondGlobale>& attached,
                      bool visible, bool skipAgreeing) {
    // Starts from the designed visibility, and each attachment that fires overwrites the result,
    // so the last one to fire wins.
    bool visibleNow = visible;
    for (const auto& a : attached) {
        // The action is compared with the designed state, not with the running result. For a
        // visible object, a hide followed by a show ends hidden because the show is skipped;
        // without skipping, the show would win. Action 2 shows and the others hide.
        if (skipAgreeing && ((a->Action == 2 && visible) || (a->Action == 1 && !visible)))
            continue;
        const bool holds = EvaluateTests(data, a->Tests, a->Operator);
        // Branch 0 fires when the tests hold, branch 1 when they do not.
        if (holds != (a->Branch != 0))
            visibleNow = a->Action == 2;
    }
    return visibleNow;
}

} // namespace

void TraiteCondG(const TReportData& data, TPage& page) {
    page.VisibleNow = applyAttachments(data, page.AttachedConds, page.Visible, false);
}

void TraiteCondG(const TReportData& data, TSection& section) {
    section.VisibleNow = applyAttachments(data, section.AttachedConds, section.Visible, false);
}

void TraiteCondG(const TReportData& data, TBande& band) {
    WriteTrace(QStringLiteral("TBande.TraiteCondG : %1").arg(band.AttachedConds.size()));
    band.VisibleNow = applyAttachments(data, band.AttachedConds, band.Visible, false);
    WriteTrace(QStringLiteral("TBande.TraiteCondG END"));
}

void TraiteCondG(const TReportData& data, TObjet& objet) {
    // An object without attachments keeps its current VisibleNow, whereas a page, section or band
    // without any gets it reset to Visible.
    if (objet.AttachedConds.empty())
        return;
    objet.VisibleNow = applyAttachments(data, objet.AttachedConds, objet.Visible, true);
}

QString NumberTextOf(const QString& value) {
    return ShortestNumberText(ParseNumberText(value));
}

std::optional<QString> FieldConditionReplacement(const TReportData& data, const TCond& cond) {
    const bool holds = EvaluateTests(data, cond.Tests, cond.Operator);
    const quint8 action = holds ? cond.ThenAction : cond.ElseAction;
    // Action 3 is the replacement; for another action the caller gets no value and keeps its text.
    if (action != 3)
        return std::nullopt;
    const quint8 kind = holds ? cond.ThenKind : cond.ElseKind;
    const QString& text = holds ? cond.ThenText : cond.ElseText;
    // Kind 5 makes the text a field reference; for other kinds it is the replacement itself.
    if (kind != 5)
        return text;
    QString value;
    // A number field is rewritten in its shortest form and a text field goes in as stored. An
    // unknown field gives an empty replacement, which is not the same as none: the stretch is
    // emptied.
    if (GetFieldValue(data, text, value))
        return NumberTextOf(value);
    return value;
}

QString EscapeXml(const QString& text) {
    QString result = text;
    // The ampersand must go first: done later, it would turn the "&lt;" just written into
    // "&amp;lt;".
    result.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    result.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    result.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    // Attribute values are quoted with double quotes: a quote inside must not end them.
    result.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return result;
}

static QString operatorPhrase(int op) {
    switch (op) {
    case 0:
        return QStringLiteral("est égal à");
    case 1:
        return QStringLiteral("est différent de");
    case 2:
        return QStringLiteral("est supérieur à");
    case 3:
        return QStringLiteral("est supérieur ou égal à");
    case 4:
        return QStringLiteral("est inférieur à");
    case 5:
        return QStringLiteral(" est inférieur ou égal à");
    case 6:
        return QStringLiteral("contient");
    case 7:
        return QStringLiteral("ne contient pas");
    case 8:
        return QStringLiteral("est multiple de");
    default:
        return QString();
    }
}

QString ExportXml(const TTest& test) {
    const QString crlf = QStringLiteral("\r\n");
    // Each arg() applies to the literal just before it, ahead of the joining, so a "%1" inside a
    // field name or value is left alone.
    return QStringLiteral("<test>") + crlf + QStringLiteral("<champ>") + EscapeXml(test.FieldName) +
           QStringLiteral("</champ>") + crlf +
           QStringLiteral("<test code=\"%1\">").arg(test.Operator) + operatorPhrase(test.Operator) +
           QStringLiteral("</test>") + crlf +
           QStringLiteral("<comparaison type=\"%1\">")
               .arg(test.ValueKind == 1 ? QStringLiteral("valeur") : QStringLiteral("chaine")) +
           EscapeXml(test.Value) + QStringLiteral("</comparaison>") + crlf +
           QStringLiteral("</test>");
}

QString ExportXml(const TCond& cond) {
    const QString crlf = QStringLiteral("\r\n");
    QString text = QStringLiteral("<condition nom=\"%1\">").arg(EscapeXml(cond.Name)) + crlf +
                   QStringLiteral("<operateur>") +
                   (cond.Operator == 1 ? QStringLiteral("Et") : QStringLiteral("Ou")) +
                   QStringLiteral("</operateur>") + crlf;
    for (const auto& test : cond.Tests)
        text += ExportXml(*test) + crlf;
    text += QStringLiteral("<remplacement type=\"%1\">")
                .arg(cond.ThenKind == 5 ? QStringLiteral("champ") : QStringLiteral("chaine")) +
            EscapeXml(cond.ThenText) + QStringLiteral("</remplacement>") + crlf;
    // The second replacement is written just when the "else" action replaces; a reader tells it
    // from the first by its sinon attribute.
    if (cond.ElseAction == 3)
        text += QStringLiteral("<remplacement sinon=\"1\" type=\"%1\">")
                    .arg(cond.ElseKind == 5 ? QStringLiteral("champ") : QStringLiteral("chaine")) +
                EscapeXml(cond.ElseText) + QStringLiteral("</remplacement>") + crlf;
    return text + QStringLiteral("</condition>");
}

QString EncodeBase64(const QString& text) {
    return QString::fromLatin1(rtl::toCp1252(text).toBase64());
}

QString ExportXml(const TScriptObjet& script) {
    const QString crlf = QStringLiteral("\r\n");
    // A protected script's text stays out of exports: the export would undo the protection.
    const QString text = script.Password.isEmpty() ? script.ScriptText : QString();
    // The same text goes out twice, escaped for reading and in Base64. A protected script leaves
    // both elements empty.
    return QStringLiteral("<script num=\"%1\">").arg(script.Id) + crlf + QStringLiteral("<clair>") +
           EscapeXml(text) + QStringLiteral("</clair>") + crlf + QStringLiteral("<code>") +
           EncodeBase64(text) + QStringLiteral("</code>") + crlf +
           QStringLiteral("</script>");
}

static bool allDigits(const QString& text) {
    // isDigit also accepts the digits of other scripts, hence the ASCII bound. Checking each
    // character also keeps out signs and blanks, which toInt could accept. An empty text is not a
    // number.
    for (QChar c : text)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    return !text.isEmpty();
}

double YYYYMMDDToDate(const QString& text) {
    if (text.size() != 8 || !allDigits(text))
        return -1;
    // "20240229" is read as 2024, 2 and 29 and is valid; "20230229" has the right shape but names
    // no day, so it gives -1.
    const QDate date(text.left(4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt());
    if (!date.isValid())
        return -1;
    // Days are counted from 30 December 1899, so 1 January 1900 is 2.
    return double(QDate(1899, 12, 30).daysTo(date));
}

double HHMMSSToTime(const QString& text) {
    if (text.size() != 6 || !allDigits(text))
        return -1;
    const QTime time(text.left(2).toInt(), text.mid(2, 2).toInt(), text.mid(4, 2).toInt());
    if (!time.isValid())
        return -1;
    // The time is a fraction of a day of 86,400,000 milliseconds: "120000" gives 0.5. "240000" is
    // refused above, since hours stop at 23.
    return time.msecsSinceStartOfDay() / 86400000.0;
}

} // namespace reportgen
