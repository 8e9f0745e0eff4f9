/*
 * Parses a filter text such as "CODE = 'A1' AND SURF > 10" into a tree and tests records against
 * it. Building a query splits the text into tokens and runs a recursive-descent parser over them;
 * matches() then walks the tree and asks the caller's resolver for the names it reaches. Syntax
 * errors are thrown as EGIS_Exception while the query is built. Values are loosely typed, and
 * logic has two states only: a missing value leads to true or false, not to SQL's unknown. The
 * quoting helpers at the end produce filter text that the tokenizer reads back.
 */
#include "GisQuery.h"

#include "GisTypes.h"

#include <QDateTime>
#include <QRegularExpression>
#include <vector>

namespace gis {

// evalValue() handles Literal, Ident and Neg, evalBool() the others, and each passes what it does
// not handle to the other. A new value needs a case in one of them, or the two call each other
// without end.
enum class Op {
    Or,
    And,
    Not,
    Eq,
    Ne,
    Lt,
    Le,
    Gt,
    Ge,
    In,
    NotIn,
    Like,
    NotLike,
    IsNull,
    NotNull,
    Literal,
    Ident,
    Neg
};

// Literal uses value and Ident uses name; the others work on kids. Comparisons and LIKE have two,
// left then right; IN keeps the tested operand in kids[0] and the list after it. A Literal whose
// value is unset stands for NULL.
struct GisQueryNode {
    Op op = Op::Literal;
    QVariant value;
    QString name;
    std::vector<std::unique_ptr<GisQueryNode>> kids;
};

namespace {

enum class Tok { End, Number, String, Ident, Op, LParen, RParen, Comma };

// pos is the zero-based index in the filter text, kept for error messages; number is filled for
// Number tokens only.
struct Token {
    Tok kind = Tok::End;
    QString text;
    double number = 0;
    int pos = 0;
};

// Brackets, NOT and signs nest at most this deep; the tree, its evaluation and its release
// recurse that deep and no deeper.
constexpr int kMaxDepth = 200;

// The filter text is inserted last, so that a "%1" in a LIKE pattern is not taken for a place
// marker.
[[noreturn]] void fail(const QString& text, int pos) {
    throw EGIS_Exception(QStringLiteral("Expression de filtre incorrecte à la position %1 : %2")
                             .arg(pos + 1)
                             .arg(text));
}

// Signs are tokens of their own: "-5" gives an operator and a number, which the parser joins. The
// closing End token means the list is never empty and the parser can look ahead without testing
// for the end.
std::vector<Token> tokenize(const QString& s) {
    std::vector<Token> out;
    int i = 0;
    const int n = s.size();
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.pos = i;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const QChar q = c;
            QString v;
            ++i;
            bool closed = false;
            while (i < n) {
                if (s[i] == q) {
                    // A doubled quote stands for one quote character: 'l''eau' gives l'eau.
                    if (i + 1 < n && s[i + 1] == q) {
                        v += q;
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                v += s[i++];
            }
            if (!closed)
                fail(s, t.pos);
            t.kind = Tok::String;
            t.text = v;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())) {
            int j = i;
            while (j < n && (s[j].isDigit() || s[j] == QLatin1Char('.')))
                ++j;
            if (j < n && (s[j] == QLatin1Char('e') || s[j] == QLatin1Char('E')) && j + 1 < n &&
                (s[j + 1].isDigit() || s[j + 1] == QLatin1Char('-') ||
                 s[j + 1] == QLatin1Char('+'))) {
                j += 2;
                while (j < n && s[j].isDigit())
                    ++j;
            }
            // "12ab" is an identifier-like value, not a number
            if (j < n && (s[j].isLetter() || s[j] == QLatin1Char('_'))) {
                while (j < n && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_')))
                    ++j;
                t.kind = Tok::Ident;
                t.text = s.mid(i, j - i);
            } else {
                bool ok = false;
                t.number = s.mid(i, j - i).toDouble(&ok);
                if (!ok)
                    fail(s, i);
                t.kind = Tok::Number;
                t.text = s.mid(i, j - i);
            }
            i = j;
        } else if (c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('[')) {
            if (c == QLatin1Char('[')) {
                // Brackets allow names with spaces, as in [Type de sol]; the name ends at the
                // first "]".
                const int close = s.indexOf(QLatin1Char(']'), i);
                if (close < 0)
                    fail(s, i);
                t.text = s.mid(i + 1, close - i - 1);
                i = close + 1;
            } else {
                int j = i;
                while (j < n && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_') ||
                                 s[j] == QLatin1Char('.')))
                    ++j;
                t.text = s.mid(i, j - i);
                i = j;
            }
            t.kind = Tok::Ident;
        } else if (c == QLatin1Char('(')) {
            t.kind = Tok::LParen;
            ++i;
        } else if (c == QLatin1Char(')')) {
            t.kind = Tok::RParen;
            ++i;
        } else if (c == QLatin1Char(',')) {
            t.kind = Tok::Comma;
            ++i;
        } else {
            // The first match wins, so the two-character operators must come first; otherwise "<="
            // would split into "<" and "=".
            static const char* ops[] = {"<>", "!=", "<=", ">=", "==", "=", "<", ">", "-", "+"};
            bool matched = false;
            for (const char* o : ops) {
                const QLatin1String op(o);
                if (QStringView(s).mid(i, op.size()) == op) {
                    t.kind = Tok::Op;
                    t.text = op;
                    i += op.size();
                    matched = true;
                    break;
                }
            }
            if (!matched)
                fail(s, i);
        }
        out.push_back(t);
    }
    Token end;
    end.pos = n;
    out.push_back(end);
    return out;
}

// One method per level, loosest binding first: OR, AND, NOT, comparison, operand. "A=1 OR B=2 AND
// C=3" gives Or(A=1, And(B=2, C=3)), and "NOT A=1" negates the whole comparison. There is no
// arithmetic between operands; + and - are signs only.
class Parser {
public:
    Parser(const QString& text) : text_(text), toks_(tokenize(text)) {}

    std::unique_ptr<GisQueryNode> parse() {
        auto n = parseOr();
        // Whatever is left after a full expression is an error, such as the second "=" in "A = B =
        // C" or a stray closing bracket.
        if (peek().kind != Tok::End)
            fail(text_, peek().pos);
        return n;
    }

private:
    // peek() and next() both clamp to the last token, so reading past the end yields End again.
    const Token& peek(int k = 0) const { return toks_[std::min(pos_ + k, toks_.size() - 1)]; }
    Token next() { return toks_[std::min(pos_++, toks_.size() - 1)]; }
    bool isWord(const Token& t, const char* w) const {
        return t.kind == Tok::Ident && t.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    bool acceptWord(const char* w) {
        if (!isWord(peek(), w))
            return false;
        ++pos_;
        return true;
    }
    static std::unique_ptr<GisQueryNode> make(Op op) {
        auto n = std::make_unique<GisQueryNode>();
        n->op = op;
        return n;
    }
    static std::unique_ptr<GisQueryNode> binary(Op op, std::unique_ptr<GisQueryNode> a,
                                                std::unique_ptr<GisQueryNode> b) {
        auto n = make(op);
        n->kids.push_back(std::move(a));
        n->kids.push_back(std::move(b));
        return n;
    }

    // One level of nesting for the life of the object.
    class Nested {
    public:
        // The count drops when a level returns, so it measures nesting and not length. A plain
        // operand is a level too: "((1))" reaches 3, so 199 brackets around a value still pass and
        // 200 do not.
        Nested(Parser& p, int pos) : p_(p) {
            if (++p_.depth_ > kMaxDepth)
                throw EGIS_Exception(
                    QStringLiteral("Expression de filtre trop imbriquée (plus de %1 niveaux) à la "
                                   "position %2")
                        .arg(kMaxDepth)
                        .arg(pos + 1));
        }
        ~Nested() { --p_.depth_; }
        Nested(const Nested&) = delete;
        Nested& operator=(const Nested&) = delete;

    private:
        Parser& p_;
    };

    // "a OR b OR c" is one node with three operands, so that a long chain stays shallow.
    std::unique_ptr<GisQueryNode> parseOr() {
        auto left = parseAnd();
        if (!isWord(peek(), "OR"))
            return left;
        auto n = make(Op::Or);
        n->kids.push_back(std::move(left));
        while (acceptWord("OR"))
            n->kids.push_back(parseAnd());
        return n;
    }
    std::unique_ptr<GisQueryNode> parseAnd() {
        auto left = parseNot();
        if (!isWord(peek(), "AND"))
            return left;
        auto n = make(Op::And);
        n->kids.push_back(std::move(left));
        while (acceptWord("AND"))
            n->kids.push_back(parseNot());
        return n;
    }
    std::unique_ptr<GisQueryNode> parseNot() {
        if (isWord(peek(), "NOT")) {
            // Counted here because "NOT NOT NOT ..." recurses without passing through
            // parseOperand().
            const Nested nested(*this, peek().pos);
            next();
            auto n = make(Op::Not);
            n->kids.push_back(parseNot());
            return n;
        }
        return parseComparison();
    }
    std::unique_ptr<GisQueryNode> parseComparison() {
        auto left = parseOperand();
        // The reference points into toks_, which does not change while parsing, so t is still the
        // operator after next() has moved on.
        const Token& t = peek();
        if (t.kind == Tok::Op && t.text != QLatin1String("-") && t.text != QLatin1String("+")) {
            next();
            Op op = Op::Eq;
            if (t.text == QLatin1String("<>") || t.text == QLatin1String("!="))
                op = Op::Ne;
            else if (t.text == QLatin1String("<"))
                op = Op::Lt;
            else if (t.text == QLatin1String("<="))
                op = Op::Le;
            else if (t.text == QLatin1String(">"))
                op = Op::Gt;
            else if (t.text == QLatin1String(">="))
                op = Op::Ge;
            // "FIELD=" with nothing after compares with the empty text
            if (peek().kind == Tok::End || peek().kind == Tok::RParen || isWord(peek(), "AND") ||
                isWord(peek(), "OR")) {
                auto empty = make(Op::Literal);
                // A missing field and an empty text both equal this value; the number 0 does not.
                empty->value = QString();
                return binary(op, std::move(left), std::move(empty));
            }
            return binary(op, std::move(left), parseOperand());
        }
        bool negated = false;
        // NOT is consumed only when IN or LIKE follows; otherwise it stays unread, and "A NOT B"
        // ends as an error.
        if (isWord(t, "NOT") && (isWord(peek(1), "IN") || isWord(peek(1), "LIKE"))) {
            next();
            negated = true;
        }
        if (acceptWord("IN")) {
            if (next().kind != Tok::LParen)
                fail(text_, peek().pos);
            auto n = make(negated ? Op::NotIn : Op::In);
            n->kids.push_back(std::move(left));
            // An empty list is accepted: "A IN ()" is false and "A NOT IN ()" true for any A.
            if (peek().kind != Tok::RParen) {
                for (;;) {
                    n->kids.push_back(parseOperand());
                    if (peek().kind == Tok::Comma) {
                        next();
                        continue;
                    }
                    break;
                }
            }
            if (next().kind != Tok::RParen)
                fail(text_, peek().pos);
            return n;
        }
        if (acceptWord("LIKE"))
            return binary(negated ? Op::NotLike : Op::Like, std::move(left), parseOperand());
        if (acceptWord("IS")) {
            const bool isNot = acceptWord("NOT");
            if (!acceptWord("NULL"))
                fail(text_, peek().pos);
            auto n = make(isNot ? Op::NotNull : Op::IsNull);
            n->kids.push_back(std::move(left));
            return n;
        }
        return left;
    }
    std::unique_ptr<GisQueryNode> parseOperand() {
        const Nested nested(*this, peek().pos);
        Token t = next();
        switch (t.kind) {
        case Tok::Number: {
            auto n = make(Op::Literal);
            n->value = t.number;
            return n;
        }
        case Tok::String: {
            auto n = make(Op::Literal);
            n->value = t.text;
            return n;
        }
        case Tok::Ident: {
            if (t.text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
                t.text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
                auto n = make(Op::Literal);
                n->value = t.text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
                return n;
            }
            // Unlike in SQL, "A = NULL" holds when A is missing or empty, because compare() treats
            // these as equal.
            if (t.text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
                return make(Op::Literal);
            // Without this check "LIKE = 1" would read LIKE as a field name.
            static const char* reserved[] = {"AND", "OR", "NOT", "IN", "LIKE", "IS"};
            for (const char* r : reserved)
                if (t.text.compare(QLatin1String(r), Qt::CaseInsensitive) == 0)
                    fail(text_, t.pos);
            auto n = make(Op::Ident);
            n->name = t.text;
            return n;
        }
        case Tok::LParen: {
            auto n = parseOr();
            if (next().kind != Tok::RParen)
                fail(text_, peek().pos);
            return n;
        }
        case Tok::Op:
            if (t.text == QLatin1String("-")) {
                // The sign takes the next operand only, and each further sign costs one nesting
                // level.
                auto n = make(Op::Neg);
                n->kids.push_back(parseOperand());
                return n;
            }
            if (t.text == QLatin1String("+"))
                return parseOperand();
            [[fallthrough]];
        default:
            fail(text_, t.pos);
        }
    }

    QString text_;
    std::vector<Token> toks_;
    size_t pos_ = 0;
    int depth_ = 0;
};

// Returns false when v is not a number, and out is then meaningless. Text is trimmed and may use a
// decimal comma: " 12,5 " gives 12.5, while "1,234.5" turns into "1.234.5" and fails. The words
// true and false give 1 and 0.
bool toNumber(const QVariant& v, double& out) {
    if (!v.isValid() || v.isNull())
        return false;
    switch (v.typeId()) {
    case QMetaType::Bool:
        out = v.toBool() ? 1 : 0;
        return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        out = v.toDouble();
        return true;
    default: {
        bool ok = false;
        QString s = v.toString().trimmed();
        out = s.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok) {
            if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
                out = 1;
                return true;
            }
            if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
                out = 0;
                return true;
            }
        }
        return ok;
    }
    }
}

// <0, 0, >0; NaN-like "not comparable" is reported through ok.
int compare(const QVariant& a, const QVariant& b, bool& ok) {
    ok = true;
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull) {
        // a missing value equals only the empty text or NULL
        const QString other = aNull ? b.toString() : a.toString();
        if ((aNull && bNull) || other.isEmpty())
            return 0;
        ok = false;
        return 1;
    }
    double x = 0, y = 0;
    const bool numericA = a.typeId() != QMetaType::QString;
    const bool numericB = b.typeId() != QMetaType::QString;
    // One side that is not text is enough for a numeric comparison, so the number 12 equals
    // '12,0'. Two texts are compared as text, case included, so '10' sorts before '9'. For a text
    // field holding numbers, write the number without quotes: CODE > 9.
    if ((numericA || numericB) && toNumber(a, x) && toNumber(b, y))
        return x < y ? -1 : (x > y ? 1 : 0);
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return QString::compare(a.toString(), b.toString());
    if (toNumber(a, x) && toNumber(b, y))
        return x < y ? -1 : (x > y ? 1 : 0);
    return QString::compare(a.toString(), b.toString());
}

// % any run, _ any one character, case ignored. Matched by walking both texts with one point
// to come back to (the last %), so that a pattern full of % cannot backtrack without end.
bool likeMatch(const QString& value, const QString& pattern) {
    auto same = [](QChar a, QChar b) { return a == b || a.toCaseFolded() == b.toCaseFolded(); };
    qsizetype v = 0, p = 0, starP = -1, starV = 0;
    while (v < value.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('%')) {
            starP = ++p;
            starV = v;
        } else if (p < pattern.size() &&
                   (pattern[p] == QLatin1Char('_') || same(pattern[p], value[v]))) {
            ++p;
            ++v;
        } else if (starP >= 0) {
            // On a mismatch the last % takes one more character and matching resumes after it. For
            // "abcb" and "%b", the b at index 1 matches but text is left over, so the walk returns
            // here until the b at index 3 ends both.
            p = starP;
            v = ++starV;
        } else {
            return false;
        }
    }
    // A trailing % may stand for nothing, so "ab" matches "ab%" and an empty value matches "%".
    while (p < pattern.size() && pattern[p] == QLatin1Char('%'))
        ++p;
    return p == pattern.size();
}

QVariant evalValue(const GisQueryNode& n, const GisQuery::Resolver& resolve);
bool evalBool(const GisQueryNode& n, const GisQuery::Resolver& resolve);

QVariant evalValue(const GisQueryNode& n, const GisQuery::Resolver& resolve) {
    switch (n.op) {
    case Op::Literal:
        return n.value;
    case Op::Ident: {
        bool found = false;
        QVariant v = resolve(n.name, found);
        // A name the resolver does not know stands for its own text, so CODE = A1 works like CODE
        // = 'A1' when no field is called A1. A misspelt field name therefore raises no error.
        return found ? v : QVariant(n.name);
    }
    case Op::Neg: {
        double d = 0;
        // The negative of something that is not a number, as in -'abc', is NULL.
        if (!toNumber(evalValue(*n.kids[0], resolve), d))
            return QVariant();
        return -d;
    }
    // Reached when a condition in brackets is used as a value: in "(A > 1) = TRUE" the inner
    // result is compared as 1 or 0.
    default:
        return evalBool(n, resolve);
    }
}

// Decides a value that stands alone as a condition: 0, '0', 'false', the empty text and NULL are
// false; 2 and 'abc' are true.
bool truthy(const QVariant& v) {
    double d = 0;
    if (toNumber(v, d))
        return d != 0;
    return !v.toString().isEmpty();
}

bool evalBool(const GisQueryNode& n, const GisQuery::Resolver& resolve) {
    switch (n.op) {
    case Op::Or:
        // Stops at the first true operand, as AND does at the first false one, so names in later
        // operands may never be resolved.
        for (const auto& k : n.kids)
            if (evalBool(*k, resolve))
                return true;
        return false;
    case Op::And:
        for (const auto& k : n.kids)
            if (!evalBool(*k, resolve))
                return false;
        return true;
    case Op::Not:
        return !evalBool(*n.kids[0], resolve);
    case Op::Eq:
    case Op::Ne:
    case Op::Lt:
    case Op::Le:
    case Op::Gt:
    case Op::Ge: {
        bool ok = false;
        const int c = compare(evalValue(*n.kids[0], resolve), evalValue(*n.kids[1], resolve), ok);
        // Here one side is missing and the other is not empty. "A <> 5" is then true, and so is
        // "NOT A = 5"; the other comparisons are false.
        if (!ok)
            return n.op == Op::Ne;
        switch (n.op) {
        case Op::Eq:
            return c == 0;
        case Op::Ne:
            return c != 0;
        case Op::Lt:
            return c < 0;
        case Op::Le:
            return c <= 0;
        case Op::Gt:
            return c > 0;
        default:
            return c >= 0;
        }
    }
    case Op::In:
    case Op::NotIn: {
        // Resolved once, then compared with each entry by the rules of "=". A missing value
        // matches only NULL or an empty text in the list, so NOT IN is usually true for it.
        const QVariant v = evalValue(*n.kids[0], resolve);
        bool found = false;
        for (size_t i = 1; i < n.kids.size() && !found; ++i) {
            bool ok = false;
            found = compare(v, evalValue(*n.kids[i], resolve), ok) == 0 && ok;
        }
        return n.op == Op::In ? found : !found;
    }
    case Op::Like:
    case Op::NotLike: {
        // Both sides are taken as text, so the number 125 matches '12%'. A missing value counts as
        // empty text.
        const bool m = likeMatch(evalValue(*n.kids[0], resolve).toString(),
                                 evalValue(*n.kids[1], resolve).toString());
        return n.op == Op::Like ? m : !m;
    }
    case Op::IsNull:
    case Op::NotNull: {
        const QVariant v = evalValue(*n.kids[0], resolve);
        const bool isNull = !v.isValid() || v.isNull();
        return n.op == Op::IsNull ? isNull : !isNull;
    }
    default:
        return truthy(evalValue(n, resolve));
    }
}

} // namespace

// These are defined after GisQueryNode because deleting a node through a unique_ptr needs its
// complete type.
GisQuery::GisQuery() = default;
GisQuery::~GisQuery() = default;
GisQuery::GisQuery(GisQuery&&) noexcept = default;
GisQuery& GisQuery::operator=(GisQuery&&) noexcept = default;

GisQuery::GisQuery(const QString& text) : text_(text) {
    // Blank text leaves root_ empty, and matches() then accepts every record.
    if (text.trimmed().isEmpty())
        return;
    root_ = Parser(text).parse();
}

bool GisQuery::matches(const Resolver& resolve) const {
    if (!root_)
        return true;
    return evalBool(*root_, resolve);
}

QString GisQuoteText(const QString& text) {
    QString t = text;
    // Doubling is what tokenize() undoes, so a quote within the text cannot end it early.
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QString GisQuoteNumber(double value) {
    // 17 significant digits bring back the same double when parsed. Large values come out as
    // "1e+20", a form the tokenizer reads.
    return QString::number(value, 'g', 17);
}
QString GisQuoteNumber(qint64 value) {
    return QString::number(value);
}

// Names are checked and returned unchanged, not bracketed: "ID_2" passes, while "2ID" or a name
// with a space or an accent throws.
QString GisQuoteField(const QString& field) {
    static const QRegularExpression ok(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!ok.match(field).hasMatch())
        throw EGIS_Exception(QStringLiteral("Nom de champ incorrect : %1").arg(field));
    return field;
}

QString GisQueryIn(const QString& field, const QList<qint64>& values) {
    // An always-false condition, so an empty selection finds nothing; field is not checked in this
    // case. With values, ID and {3, 7} give "ID IN (3,7)".
    if (values.isEmpty())
        return QStringLiteral("1 = 0");
    QStringList parts;
    for (qint64 v : values)
        parts << QString::number(v);
    return GisQuoteField(field) + QStringLiteral(" IN (") + parts.join(QLatin1Char(',')) +
           QLatin1Char(')');
}

} // namespace gis
