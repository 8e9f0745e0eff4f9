/*
 * Turns a query, its fields and their conditions into SQL fragments and into the French text shown
 * for them. Each field keeps only a reference to its dictionary entry; Resolve builds a fresh
 * TCommObj from it, whose type flags then decide how values are quoted, compared and displayed.
 * Conditions nest as block, list and simple condition: SqlText and DisplayText are called from the
 * outside in, and an inner condition that yields no SQL vanishes together with its connector. The
 * query owns fields and blocks, while sort lists and conditions hold plain pointers to the fields,
 * so fields must be loaded before condition lines are parsed and must outlive whatever points at
 * them.
 */
#include "UReqStruct.h"

#include "StringList.h"
#include "URuntime.h"
#include "USqlBuilder.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>

namespace querydesk {

// Keeps the address of param, so the parameter structure must outlive the object. Until Assign is
// called all type flags are false and values pass through the display methods unchanged.
TCommObj::TCommObj(const TParamStruct& param, TTypeBase kind) : m_param(&param), m_kind(kind) {}

// Copies the dictionary entry's attributes, then derives the flags. Kind must match the real type
// behind Object, since static_cast checks nothing. A branch leaves alone the members it does not
// name, RealTable for instance, so call this on a new object, as Resolve does.
void TCommObj::Assign(const TSourceRef& source) {
    Source = source;
    switch (source.Kind) {
    case TSourceKind::Information: {
        auto* i = static_cast<const TIniInfo*>(source.Object);
        Name = i->Name, Table = i->Table, RealTable = i->RealTable, Column = i->Column;
        Label = i->Label, Title = i->Title, TypeLetter = i->TypeLetter, Format = i->Format;
        CodeList = i->CodeList, Unusable = i->Unusable, Kind = "C";
        break;
    }
    case TSourceKind::ViewField: {
        auto* v = static_cast<const TVueInfo*>(source.Object);
        Name = v->Name, Table = v->Table, Column = v->Column, Label = v->Label;
        Title = v->Title, TypeLetter = v->TypeLetter, Format = v->Format, CodeList = v->CodeList;
        // Views, functions and constants carry SQL that can differ by engine; VariantFor picks the
        // text for m_kind. A view field without an owner gets an empty expression.
        Expression = v->Owner ? VariantFor(v->Owner->Sql, m_kind) : QString();
        Kind = "V";
        break;
    }
    case TSourceKind::Function: {
        auto* f = static_cast<const TFonctionInfo*>(source.Object);
        Name = f->Name, Label = f->Label, Title = f->Title, TypeLetter = f->TypeLetter;
        Format = f->Format, CodeList = f->CodeList, Expression = VariantFor(f->Sql, m_kind);
        Kind = "F";
        break;
    }
    case TSourceKind::Constant: {
        auto* c = static_cast<const TConstanteInfo*>(source.Object);
        Name = c->Name, Label = c->Label, Title = c->Title, TypeLetter = c->TypeLetter;
        Format = c->Format, CodeList = c->CodeList, Expression = VariantFor(c->Sql, m_kind);
        Kind = "CST";
        break;
    }
    case TSourceKind::None:
        break;
    }
    setFlags();
}

// Must run after TypeLetter, Format and CodeList are set. The flags overlap: a "T" entry with
// Format 1 is both text and coded, and IsCoded looks at Format alone, whatever the letter. Dates
// and times held as text are excluded from IsText so that they never take the plain text path in
// SqlText.
void TCommObj::setFlags() {
    IsNumber = TypeLetter == "N";
    IsText = TypeLetter == "T" && Format != 2 && Format != 3;
    IsCoded = Format == 1;
    IsDateText = TypeLetter == "T" && Format == 2;
    IsTimeText = TypeLetter == "T" && Format == 3;
    IsDate = TypeLetter == "D" || TypeLetter == "DH";
    IsMemo = TypeLetter == "M";
    Codes.clear();
    if (IsCoded) {
        rtl::TStringList list;
        list.SetCommaText(CodeList);
        for (int i = 0; i < list.Count(); ++i)
            Codes << list[i];
    }
}

// Functions and constants stand for themselves as an expression. Only "C" columns are quoted for
// the engine; a view column is written as it is stored.
QString TCommObj::ColumnExpr() const {
    if (Kind == "F" || Kind == "CST")
        return Expression;
    return Kind == "C" ? QuoteName(m_kind, Column) : Column;
}

// A function has no table of its own, and the empty result tells QualifiedExpr to leave out the
// "table." prefix.
QString TCommObj::TableExpr() const {
    return Kind == "F" ? QString() : QuoteName(m_kind, Table);
}

QString TCommObj::QualifiedExpr() const {
    const QString table = TableExpr();
    return table.isEmpty() ? ColumnExpr() : table + '.' + ColumnExpr();
}

// Inverse of labelOfCode: with the pair "1=Actif", "Actif" gives "1". An unknown label, or a field
// without codes, gives the text back unchanged; with duplicate labels the first pair wins.
QString TCommObj::CodeOfLabel(const QString& text) const {
    if (!IsCoded)
        return text;
    for (const QString& pair : Codes) {
        const int eq = pair.indexOf('=');
        if (eq >= 0 && pair.mid(eq + 1) == text)
            return pair.left(eq);
    }
    return text;
}

void TCommObj::Labels(QStringList& into) const {
    for (const QString& pair : Codes) {
        const int eq = pair.indexOf('=');
        // An entry without "=" has no separate label and is listed whole.
        into << (eq < 0 ? pair : pair.mid(eq + 1));
    }
}

namespace {
// Splits at the first "=" only, so a label may itself contain one: "A=x=y" gives "x=y" for code
// "A". A code that is not listed is returned as it is.
QString labelOfCode(const QStringList& codes, const QString& code) {
    for (const QString& pair : codes) {
        const int eq = pair.indexOf('=');
        if (eq >= 0 && pair.left(eq) == code)
            return pair.mid(eq + 1);
    }
    return code;
}
} // namespace

// Three shapes by Kind: a constant supplies its own statement, a function needs its FROM clause
// worked out from its expression, and the rest read one column of one table.
QString TCommObj::PickListSql() const {
    if (Kind == "CST")
        return Expression;
    TTableList& catalogue = m_param->Catalogue;
    if (Kind == "F") {
        // The expression names its tables by alias where there is one, so each alias is declared
        // after its real table: an alias T2 of CLIENT becomes "CLIENT T2", with the schema prefix
        // in front. Without this the expression's "T2." references would not resolve.
        QStringList tables;
        CollectTableNames(catalogue, Expression, tables);
        QStringList from;
        for (const QString& t : tables) {
            QString real;
            from << (catalogue.IsAliasTable(t, &real)
                         ? catalogue.SchemaPrefix() + real + ' ' + t
                         : catalogue.SchemaPrefix() + t);
        }
        return "Select distinct " + Expression + " From " + from.join(',') + " order by " + Expression;
    }
    // No alias is declared here, so the physical table is needed; RealTable is used when filled
    // in, Table otherwise.
    const QString table = QuoteName(m_kind, RealTable.isEmpty() ? Table : RealTable);
    return "Select distinct " + Column + " From " + catalogue.SchemaPrefix() + table + " order by " +
           Column;
}

QString TCommObj::ForDisplay(const QString& value) const {
    QString v = value;
    if (!v.trimmed().isEmpty()) {
        // Condition values may already be in the user's form ("dd/mm/yyyy"): only a stored
        // "yyyymmdd" is turned into it.
        static const QRegularExpression stored(QStringLiteral("^\\d{8}$"));
        if (IsDateText && stored.match(v.trimmed()).hasMatch())
            v = StoredDateToDisplay(v.trimmed());
        else if (IsTimeText) {
            // Text that does not read as a time is kept as typed rather than blanked.
            const QTime t = TimeFromHHNN(v);
            v = t.isValid() ? t.toString("hh:mm") : v;
        }
    }
    // Runs for blank values too, so a code list holding an entry for the empty code still shows
    // its label.
    return IsCoded ? labelOfCode(Codes, v) : v;
}

QString TCommObj::ForData(const QString& value, bool useLabels) const {
    QString v = IsTimeText ? value.trimmed() : value;
    // The label lookup comes before the date conversion, which works on the value that results
    // from it. With useLabels false, codes stay as codes.
    if (useLabels && IsCoded)
        v = labelOfCode(Codes, v);
    if (IsDateText && !v.isEmpty())
        v = StoredDateToDisplay(v);
    return v;
}

// The order of the tests matters: a coded field is "C" even when its letter is "N", because its
// values may be replaced by labels. Date columns also go out as "C"; "D" is kept for dates held as
// text.
QChar TCommObj::DataTypeLetter() const {
    if (IsDate || IsCoded)
        return 'C';
    if (IsTimeText)
        return 'H';
    if (IsDateText)
        return 'D';
    return IsNumber ? 'N' : 'C';
}

// The operation labels are matched exactly, case included. "Regroupement" gives an empty text, so
// IsAggregate is false for it and its conditions go to WHERE, not HAVING.
QString AggregateFunction(const QString& op) {
    if (op == "Compte") return "COUNT";
    if (op == "Max") return "MAX";
    if (op == "Min") return "MIN";
    if (op == "Somme") return "SUM";
    if (op == "Moyenne") return "AVG";
    return {};
}

bool IsAggregate(const QString& op) {
    return !AggregateFunction(op).isEmpty();
}

// The second space after OR is deliberate padding: callers cut the leading connector with mid(5),
// so both texts must keep the same length. Any value other than 1 means OR.
QString ConnectorSql(int connector) {
    return connector == 1 ? QStringLiteral(" AND ") : QStringLiteral(" OR  ");
}

namespace {

// Any non-zero integer is true, which covers the "-1" written by boolText. On unreadable or empty
// text, out is left untouched.
bool parseBool(const QString& text, bool& out) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        return false;
    out = v != 0;
    return true;
}

QString boolText(bool b) {
    return b ? "-1" : "0";
}

// One row per operator. Text is the wording for texts and numbers, Date the feminine wording for
// dates and times; a null Date marks an operator offered to texts only. SqlText branches on ranges
// of Form, so a new row must respect the numbering.
struct TOperatorForm {
    const char* Text;
    const char* Date;
    const char* Sql; // "" for the forms built in code
    int Form;        // 0 comparison, 1 between, 2..7 like forms, 8 empty, 9 not empty
};

const TOperatorForm kOperators[] = {
    {"est égal à", "est égale à", " = ", 0},
    {"est différent de", "est différente de", " <> ", 0},
    {"est supérieur à", "est supérieure à", " > ", 0},
    {"est supérieur ou égal à", "est supérieure ou égale à", " >= ", 0},
    {"est inférieur à", "est inférieure à", " < ", 0},
    {"est inférieur ou égal à", "est inférieure ou égale à", " <=", 0},
    {"est compris entre", "est comprise entre", "", 1},
    {"commence par", nullptr, " LIKE ", 2},
    {"ne commence pas par", nullptr, " NOT LIKE ", 3},
    {"contient", nullptr, " LIKE ", 4},
    {"ne contient pas", nullptr, " NOT LIKE ", 5},
    {"termine par", nullptr, " LIKE ", 6},
    {"ne termine pas par", nullptr, " NOT LIKE ", 7},
    {"est vide", "est vide", "", 8},
    {"n'est pas vide", "n'est pas vide", "", 9},
};

// Accepts either wording whatever the field's type, so a stored condition is recognised by its
// label alone. Null means an unknown operator, and SqlText then drops the condition.
const TOperatorForm* findOperator(const QString& label) {
    for (const auto& op : kOperators)
        if (label == QString::fromUtf8(op.Text) || (op.Date && label == QString::fromUtf8(op.Date)))
            return &op;
    return nullptr;
}

QDate readUserDate(const QString& text) {
    return QDate::fromString(text.trimmed(), "dd/MM/yyyy");
}

QDate storedDate(const QString& text) {
    return QDate::fromString(text.trimmed(), "yyyyMMdd");
}

// The second format lets a one-digit hour such as "8:05" through.
QTime readUserTime(const QString& text) {
    QTime t = QTime::fromString(text.trimmed(), "hh:mm");
    if (!t.isValid())
        t = QTime::fromString(text.trimmed(), "h:mm");
    return t;
}

// A number value written back from its parsed form (comma or point as decimal separator).
bool numberText(const QString& value, QString& out) {
    QString t = value.trimmed();
    // An empty value counts as zero, so a number condition left blank compares with 0 instead of
    // being dropped.
    if (t.isEmpty()) {
        out = "0";
        return true;
    }
    // Both "12,5" and "12.5" come out as 12.5. Rewriting the parsed number, and not the typed
    // text, means only a number's own characters reach the SQL; 15 significant digits are kept.
    t.replace(',', '.');
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok)
        return false;
    out = QString::number(d, 'g', 15);
    return true;
}

} // namespace

// Reads ten fields: field id, operator, two values, three booleans, question, relative spec,
// connector. Missing trailing fields read as empty, which fails for the booleans and the
// connector. An unknown field id is not a failure: Field stays null and SqlText gives nothing. On
// a bad boolean the later members keep their former values.
bool TSimpleCond::Parse(const QString& line) {
    StoredLine = line;
    const QStringList f = line.split(kFieldSep);
    auto at = [&](int i) { return i < f.size() ? f[i] : QString(); };
    Field = Query->FindField(at(0));
    Operator = at(1);
    Value1 = at(2);
    Value2 = at(3);
    if (!parseBool(at(4), AskAtRunTime) || !parseBool(at(5), IsRelative) ||
        !parseBool(at(6), IsPeriod))
        return false;
    Question = at(7);
    RelativeSpec = at(8);
    bool ok = false;
    Connector = at(9).trimmed().toInt(&ok);
    return ok;
}

// Writes the fields in the order Parse reads them; the two lists must change together. The line
// ends with a separator, which Parse sees as an extra empty field and ignores.
QString TSimpleCond::Format() const {
    const QStringList f = {Field ? Field->Id : QString(), Operator, Value1, Value2,
                           boolText(AskAtRunTime), boolText(IsRelative), boolText(IsPeriod),
                           Question, RelativeSpec, QString::number(Connector)};
    return f.join(kFieldSep) + kFieldSep;
}

// Gives the condition's SQL, or an empty text when it does not apply. A condition belongs to one
// clause: an aggregated field answers only when having is true, any other only when it is false,
// so the same tree can be walked once for WHERE and once for HAVING.
QString TSimpleCond::SqlText(bool having) const {
    if (!Field)
        return {};
    const bool aggregate = IsAggregate(Field->Operation);
    if (aggregate != having)
        return {};
    const TCommObj obj = Query->Resolve(*Field);
    const TOperatorForm* op = findOperator(Operator);
    if (!op)
        return {};
    const QString operand = obj.QualifiedExpr();
    const QString left = having ? AggregateFunction(Field->Operation) + '(' + operand + ')' : operand;
    // A value starting with kVariantSep names a constant of the parameters; the rest of it is the
    // name to look up.
    auto constant = [&](const QString& v) {
        if (!v.startsWith(kVariantSep))
            return v;
        return Query->Param->ConstantValue(v.mid(1));
    };
    const QString v1 = constant(Value1), v2 = constant(Value2);
    const bool twoPart = obj.IsText || obj.IsDateText || obj.IsTimeText;
    // Handled before any value is read, since these operators take none. Numbers and date columns
    // can only be empty as NULL, whereas text may be NULL or ''; hence the double test. Other
    // types, memos for example, give no condition.
    if (op->Form == 8 || op->Form == 9) {
        if (obj.IsNumber || obj.IsDate)
            return left + (op->Form == 8 ? " IS NULL " : " IS NOT NULL ");
        if (!twoPart)
            return {};
        return op->Form == 8 ? '(' + left + " = '' OR " + operand + " IS NULL)"
                             : '(' + left + " <> '' AND " + operand + " IS NOT NULL)";
    }
    // BETWEEN is kept when at least one bound is present; every other operator needs the first
    // value and ignores the second.
    auto compose = [&](const QString& a, const QString& b, bool haveA, bool haveB) -> QString {
        if (op->Form == 1)
            return (haveA || haveB) ? left + " BETWEEN " + a + " AND " + b : QString();
        if (!haveA)
            return {};
        return left + QString::fromUtf8(op->Sql) + a;
    };
    if (obj.IsText) {
        auto text = [](const QString& v) { return v == "''" ? QString() : v; };
        const QString a = text(v1), b = text(v2);
        if (op->Form >= 2) {
            // An empty pattern would become LIKE '%' or '%%' and match every non-null row, so the
            // condition is left out.
            if (a.isEmpty())
                return {};
            // The form number places the wildcards: 2 and 3 give "abc%", 4 and 5 "%abc%", 6 and 7
            // "%abc". Even forms and their negation share a pattern and differ only in the Sql
            // text.
            const QString before = op->Form == 4 || op->Form == 5 || op->Form == 6 || op->Form == 7 ? "%" : "";
            const QString after = op->Form <= 5 ? "%" : "";
            return left + QString::fromUtf8(op->Sql) + LikePatternText(Query->Kind, before, a, after);
        }
        return compose(QuoteSqlText(Query->Kind, a), QuoteSqlText(Query->Kind, b),
                       !a.isEmpty(), !b.isEmpty());
    }
    // From here on only comparisons and BETWEEN make sense; a LIKE operator on a number or date
    // drops the condition.
    if (op->Form >= 2)
        return {};
    if (obj.IsNumber) {
        QString a, b;
        // Both values are checked, even when the operator uses only the first.
        if (!numberText(v1, a) || !numberText(v2, b)) {
            Query->Messages << "La valeur de la condition sur " + obj.Label +
                                   " n'est pas un nombre: condition ignorée.";
            return {};
        }
        // Blank values have already become "0", so both count as present.
        return compose(a, b, true, true);
    }
    if (obj.IsDateText || obj.IsDate) {
        QDate d1, d2;
        if (IsRelative) {
            // The dates come from RelativeSpec alone; Value1 and Value2 may then hold display
            // labels written by BuildRelativeLabels and must not be parsed.
            ComputeRelativeDates(RelativeSpec, Query->Today.isValid() ? Query->Today : QDate::currentDate(), d1, d2);
            if (!IsPeriod && op->Form != 1)
                d2 = QDate();
        } else {
            // A constant of a date held as text is "yyyymmdd"; one of a date column comes in
            // the engine's form ("yyyy-mm-dd") or the user's.
            auto constantDate = [&](const QString& v) {
                if (obj.IsDateText)
                    return storedDate(v);
                const QDate iso = QDate::fromString(v.trimmed(), Qt::ISODate);
                return iso.isValid() ? iso : readUserDate(v);
            };
            // The test looks at the stored Value1, not v1, because v1 has already been replaced by
            // the constant's content and no longer shows where it came from.
            d1 = Value1.startsWith(kVariantSep) ? constantDate(v1) : readUserDate(v1);
            d2 = Value2.startsWith(kVariantSep) ? constantDate(v2) : readUserDate(v2);
            // A blank value is merely absent; text that is there but is no date rejects the
            // condition and leaves a message.
            if ((!v1.trimmed().isEmpty() && !d1.isValid()) || (!v2.trimmed().isEmpty() && !d2.isValid())) {
                Query->Messages << "La date de la condition sur " + obj.Label +
                                       " n'est pas valide: condition ignorée.";
                return {};
            }
        }
        auto literal = [&](const QDate& d) {
            // For a date held as text a missing bound becomes '', which sorts before any stored
            // date. A date column has no such literal; its empty text is not written, because
            // compose and the one-bound case below catch it first.
            if (!d.isValid())
                return obj.IsDate ? QString() : QStringLiteral("''");
            return obj.IsDate ? SqlDateLiteral(Query->Kind, d) : QuoteSqlText(Query->Kind, d.toString("yyyyMMdd"));
        };
        // A date range with one bound missing keeps the bound it has rather than writing
        // "BETWEEN x AND" with nothing after it.
        if (obj.IsDate && op->Form == 1 && d1.isValid() != d2.isValid())
            return d1.isValid() ? left + " >= " + literal(d1) : left + " <=" + literal(d2);
        return compose(literal(d1), literal(d2), d1.isValid(), d2.isValid());
    }
    if (obj.IsTimeText) {
        const QTime t1 = v1.startsWith(kVariantSep) ? QTime::fromString(v1, "hhmm") : readUserTime(v1);
        const QTime t2 = v2.startsWith(kVariantSep) ? QTime::fromString(v2, "hhmm") : readUserTime(v2);
        auto literal = [&](const QTime& t) {
            return QuoteSqlText(Query->Kind, t.isValid() ? t.toString("hhmm") : QString());
        };
        return compose(literal(t1), literal(t2), t1.isValid(), t2.isValid());
    }
    return {};
}

QStringList SortLabels() {
    return {QString(), "Croissant", QString::fromUtf8("Décroissant")};
}

QStringList OperationLabels() {
    return {QString(), "Regroupement", "Compte", "Max", "Min", "Somme", "Moyenne"};
}

// Dates and times get the feminine wording and no LIKE forms, numbers the masculine wording
// without LIKE forms, texts the whole table. A type that is none of these, such as a memo, gets an
// empty list.
QStringList OperatorLabels(const TCommObj& field) {
    QStringList labels;
    if (field.IsDate || field.IsDateText || field.IsTimeText) {
        for (const auto& op : kOperators)
            if (op.Date)
                labels << QString::fromUtf8(op.Date);
        return labels;
    }
    if (!field.IsText && !field.IsNumber)
        return labels;
    for (const auto& op : kOperators)
        if (field.IsText || op.Date) // the like forms are for texts only
            labels << QString::fromUtf8(op.Text);
    return labels;
}

// The numbers are those of the switch in ComputeRelativeDates and must stay in step with it; 0 and
// any unknown number mean the current day.
QString RelativeReferenceLabel(int reference) {
    switch (reference) {
    case 1: return QString::fromUtf8("[Début de la semaine] ");
    case 2: return QString::fromUtf8("[Fin de la semaine] ");
    case 3: return QString::fromUtf8("[Début du mois] ");
    case 4: return QString::fromUtf8("[Fin du mois] ");
    case 5: return QString::fromUtf8("[Début de l'année] ");
    case 6: return QString::fromUtf8("[Fin de l'année] ");
    default: return QString::fromUtf8("[Date du jour]");
    }
}

// Overwrites Value1 and Value2, so the spec stays the only source of the dates afterwards. Offsets
// are read from fields 1 to 4 and, for a period, 6 to 9, in the order day, month, year, week;
// field 5 is the period flag and is skipped.
void TSimpleCond::BuildRelativeLabels() {
    if (!IsRelative)
        return;
    const QStringList f = RelativeSpec.split('|');
    auto n = [&](int i) { return i < f.size() ? f[i].trimmed().toInt() : 0; };
    const QString units[] = {"jour", "mois", QString::fromUtf8("année"), "semaine"};
    Value1 = RelativeReferenceLabel(n(0));
    for (int i = 0; i < 4; ++i)
        Value1 += RelativeOffsetText(" ", n(1 + i), units[i], true);
    Value2.clear();
    if (IsPeriod) {
        Value2 = QString::fromUtf8("Période de");
        for (int i = 0; i < 4; ++i)
            Value2 += RelativeOffsetText(" ", n(6 + i), units[i], false);
    }
}

QString TSimpleCond::DisplayText() const {
    QString label;
    // Without a field this unassigned object is used: the label stays empty and values are shown
    // as they are.
    TCommObj obj(*Query->Param, Query->Kind);
    if (Field) {
        obj = Query->Resolve(*Field);
        label = Query->DisplayLabel(*Field);
    }
    // A constant shows its label, or its name when the parameters do not know it. Relative values
    // are already display text and skip ForDisplay.
    auto shown = [&](const QString& v) {
        if (v.startsWith(kVariantSep)) {
            const TConstanteInfo* c = Query->Param->FindConstant(v.mid(1));
            return c ? c->Label : v.mid(1);
        }
        return IsRelative ? v : obj.ForDisplay(v);
    };
    const QString v1 = shown(Value1), v2 = shown(Value2);
    QString text;
    if (Coloured) {
        text = kStyleBlack + label + kStyleRed + ' ' + Operator;
        if (AskAtRunTime)
            text += kStyleBlue + " [Poser la question]";
        else if (!v1.isEmpty()) {
            text += kStyleBlue + ' ' + v1;
            if (!v2.isEmpty())
                text += kStyleBlack + " et " + kStyleBlue + v2;
        }
        // Ends in black so that text appended by the caller does not inherit the last colour.
        return text.trimmed() + kStyleBlack;
    }
    text = label + ' ' + Operator;
    if (AskAtRunTime)
        text += " [Poser la question]";
    else {
        text += ' ' + v1;
        if (!v2.isEmpty())
            text += " et " + v2;
    }
    return text.trimmed();
}

namespace {
QString linkText(int connector, bool coloured) {
    const QString word = connector == 1 ? "et" : "ou";
    return coloured ? ' ' + kStyleGreenUnderlined + word + kStyleBlack + ' ' : ' ' + word + ' ';
}

// Items joined by their link words, the first link left out; parenthesised above one item.
QString joinDisplay(const QStringList& items, const QList<int>& connectors, bool coloured) {
    QString text;
    for (qsizetype i = 0; i < items.size(); ++i)
        text += (i ? linkText(connectors[i], coloured) : QString()) + items[i];
    // A single item needs no parentheses, as there is nothing to group.
    return items.size() > 1 ? '(' + text.trimmed() + ')' : text;
}
} // namespace

QString TListCond::DisplayText() const {
    QStringList items;
    QList<int> connectors;
    for (const auto& c : Conditions) {
        // The setting is pushed down at each call, so the Coloured value of the outermost object
        // wins over whatever its children held.
        c->Coloured = Coloured;
        items << c->DisplayText();
        connectors << c->Connector;
    }
    return joinDisplay(items, connectors, Coloured);
}

QString TCondBlock::DisplayText() const {
    QStringList items;
    QList<int> connectors;
    for (const auto& l : Lists) {
        l->Coloured = Coloured;
        const QString text = l->DisplayText();
        // Text and connector are skipped together: joinDisplay pairs the two lists by index.
        if (text.isEmpty())
            continue;
        items << text;
        connectors << l->Connector;
    }
    // A simple block shows its one list without further grouping; value(0) gives an empty text
    // when there is none.
    return Complex ? joinDisplay(items, connectors, Coloured) : items.value(0);
}

int TCondBlock::ConditionCount() const {
    int n = 0;
    for (const auto& l : Lists)
        n += int(l->Conditions.size());
    return n;
}

int CountConditions(const TReqStruct& query) {
    int n = 0;
    for (const auto& b : query.Conditions)
        n += b->ConditionCount();
    return n;
}

// The pointers belong to the query and are valid only until its conditions are changed or cleared.
std::vector<TSimpleCond*> QuestionConditions(const TReqStruct& query) {
    std::vector<TSimpleCond*> asked;
    for (const auto& b : query.Conditions)
        for (const auto& l : b->Lists)
            for (const auto& c : l->Conditions)
                if (c->AskAtRunTime)
                    asked.push_back(c.get());
    return asked;
}

bool CollectQuestions(const TReqStruct& query,
                      const std::function<bool(const std::vector<TSimpleCond*>&)>& ask) {
    const std::vector<TSimpleCond*> asked = QuestionConditions(query);
    if (asked.empty())
        return true;
    // With questions pending and no form to ask them, the result is false, the same as when the
    // user cancels.
    return ask ? ask(asked) : false;
}

// Every kept condition is prefixed with its connector, then the first five characters are cut.
// This way the first kept condition loses its connector even when earlier ones gave nothing: " AND
// a = 1 OR  b = 2" becomes "(a = 1 OR  b = 2)".
QString TListCond::SqlText(bool having) const {
    QString text;
    for (const auto& c : Conditions) {
        const QString sql = c->SqlText(having);
        if (!sql.isEmpty())
            text += ConnectorSql(c->Connector) + sql;
    }
    text = text.mid(5).trimmed();
    return text.isEmpty() ? text : '(' + text + ')';
}

QString TCondBlock::SqlText(bool having) const {
    if (!Complex)
        return Lists.empty() ? QString() : Lists.front()->SqlText(having);
    QString text;
    for (const auto& l : Lists) {
        const QString sql = l->SqlText(having);
        if (!sql.isEmpty())
            text += ConnectorSql(l->Connector) + sql;
    }
    text = text.mid(5).trimmed();
    // Each list already brings its own parentheses, so a second pair is added only when the block
    // holds several lists.
    return Lists.size() < 2 || text.isEmpty() ? text : '(' + text + ')';
}

// A simple block's connector is stored on its single list, a complex block's on the block itself.
// Use this when joining blocks rather than reading Connector directly.
int TCondBlock::ConnectorOfBlock() const {
    if (Complex || Lists.empty())
        return Connector;
    return Lists.front()->Connector;
}

TReqStruct::TReqStruct(TParamStruct& param, TTypeBase kind) : Param(&param), Kind(kind) {}

// Id is left empty, so the caller has to set it before conditions that refer to the field are
// parsed. The reference stays valid when more fields are added, since each field has its own
// allocation.
TReqChampInfo& TReqStruct::AddField(const TSourceRef& source) {
    auto f = std::make_unique<TReqChampInfo>();
    f->Source = source;
    if (source.Kind == TSourceKind::Information)
        f->LongText = static_cast<const TIniInfo*>(source.Object)->LongText;
    Fields.push_back(std::move(f));
    return *Fields.back();
}

// Everything that points at the field goes first and the field itself last. The caller's pointer
// dangles afterwards.
void TReqStruct::RemoveField(TReqChampInfo* field) {
    std::erase(SortOrder, field);
    std::erase(OperationOrder, field);
    std::erase_if(Conditions, [&](const auto& b) { return b->Field == field; });
    std::erase_if(Fields, [&](const auto& f) { return f.get() == field; });
}

TReqChampInfo* TReqStruct::FindField(const QString& id) const {
    for (const auto& f : Fields)
        if (f->Id == id)
            return f.get();
    return nullptr;
}

TReqChampInfo* TReqStruct::ShownField(int n) const {
    // The countdown moves only on shown fields: with shown, hidden, shown, n = 1 gives the third.
    // A negative n finds nothing.
    for (const auto& f : Fields)
        if (f->Shown && n-- == 0)
            return f.get();
    return nullptr;
}

void TReqStruct::ExchangeFields(int i, int j) {
    if (i < 0 || j < 0 || i >= int(Fields.size()) || j >= int(Fields.size()))
        return;
    // Only the owning pointers change places, so field addresses, and with them sort entries and
    // conditions, stay correct.
    std::swap(Fields[size_t(i)], Fields[size_t(j)]);
}

// At level 3 the block starts with no list and the caller adds them; at lower levels its single
// list is ready for use. Nothing checks for an existing block, so a second call for the same field
// adds another.
TCondBlock& TReqStruct::AddCondition(TReqChampInfo* field) {
    auto b = std::make_unique<TCondBlock>();
    b->Complex = Level == 3;
    b->Field = field;
    if (!b->Complex) {
        b->Lists.push_back(std::make_unique<TListCond>());
        b->Lists.back()->Field = field;
    }
    Conditions.push_back(std::move(b));
    return *Conditions.back();
}

void TReqStruct::Clear() {
    Conditions.clear();
    SortOrder.clear();
    OperationOrder.clear();
    Fields.clear();
    Tables.clear();
}

TCommObj TReqStruct::Resolve(const TReqChampInfo& field) const {
    return Resolve(field.Source);
}

QString TReqStruct::DisplayLabel(const TReqChampInfo& field) const {
    const QString label = Resolve(field).Label;
    return IsAggregate(field.Operation) ? label + " (" + field.Operation + ')' : label;
}

QString TReqStruct::DisplayTitle(const TReqChampInfo& field) const {
    const QString title = Resolve(field).Title;
    return IsAggregate(field.Operation) ? title + " (" + field.Operation + ')' : title;
}

TCommObj TReqStruct::Resolve(const TSourceRef& source) const {
    TCommObj obj(*Param, Kind);
    obj.Assign(source);
    return obj;
}

// Example from 15 May with "3|0|-1|0|0|1|-1|1|0|0": the reference is 1 May, first moves back a
// month to 1 April, and second is first plus a month less a day, 30 April. Missing or unreadable
// numbers count as 0.
void ComputeRelativeDates(const QString& spec, const QDate& today, QDate& first, QDate& second) {
    const QStringList f = spec.split('|');
    auto num = [&](int i) { return i < f.size() ? f[i].trimmed().toInt() : 0; };
    bool period = false;
    if (f.size() > 5) {
        const QString p = f[5].trimmed().toLower();
        // The flag may be written as a word or as a number; "-1" is true, as elsewhere in the
        // stored lines.
        period = p == "true" || (p != "false" && p.toInt() != 0);
    }
    QDate base = today;
    switch (num(0)) {
    // Qt numbers Monday 1 to Sunday 7, so a Wednesday (3) goes back 2 days to Monday, and in the
    // next case forward 4 to Sunday.
    case 1: base = today.addDays(1 - today.dayOfWeek()); break;
    case 2: base = today.addDays(7 - today.dayOfWeek()); break;
    case 3: base = QDate(today.year(), today.month(), 1); break;
    case 4: base = QDate(today.year(), today.month(), today.daysInMonth()); break;
    case 5: base = QDate(today.year(), 1, 1); break;
    case 6: base = QDate(today.year(), 12, 31); break;
    default: break;
    }
    auto shift = [&](QDate d, int days, int months, int years, int weeks) {
        // The order affects the result, because adding months clamps to the month's length: 31
        // January plus a month less a day is 27 February in a common year, but would be the 28th
        // with the day taken first.
        return d.addYears(years).addMonths(months).addDays(7 * weeks).addDays(days);
    };
    first = shift(base, num(1), num(2), num(3), num(4));
    // A period is measured from first, not from the reference day. Without one, second is the
    // unshifted reference, so a BETWEEN runs from the shifted day to the reference.
    second = period ? shift(first, num(6), num(7), num(8), num(9)) : base;
}

} // namespace querydesk
