/*
 * Turns a script in a subset of Pascal into the serialized byte code of a Program, or into an
 * error message with its position. Compile enters the host's and the standard library's routines
 * as global symbols, cuts the source into tokens and lets ParseProgram read them. A routine body
 * is first read whole into a tree of Stmt and Expr; GenStmt and Gen then walk it and append
 * instructions to the current Procedure. Tokens, symbol tables, current procedure and open regions
 * are shared state in Impl. A failure is thrown and ends the whole compilation.
 */
#include "PsCompiler.h"

#include "PsLexer.h"
#include "PsStdLib.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <map>

namespace pascalscript {

namespace {

// Thrown by Fail. Compile turns it into its message and AddFunction into the answer false, so the
// parsing and generating methods have no error result to check: when one returns, its part was
// accepted.
struct CompileError {
    qint32 pos;
    QString message;
};

// Expressions are read into a small tree first, so that the code of a finally block can be
// written again where a break, continue or exit leaves it.
struct Expr;
using ExprP = std::shared_ptr<Expr>;
// Index keeps the array or text in left and the index in right; Unary uses left alone; Call has
// its arguments in args. Generating code does not change the tree, which is what allows a finally
// block to be generated several times.
struct Expr {
    enum Kind { IntLit, DblLit, StrLit, BoolLit, Name, Call, Index, Unary, Binary } kind;
    qint32 pos = 0;
    qint64 i = 0;
    double d = 0;
    QString s;       // literal text, name, or operator
    ExprP left, right;
    std::vector<ExprP> args;
    bool parens = false; // a call written with parentheses
};

struct Stmt;
using StmtP = std::shared_ptr<Stmt>;
// `1, 3..5: x` gives the labels (1, null) and (3, 5); a null second part means a single value.
struct CaseBranch {
    std::vector<std::pair<ExprP, ExprP>> labels; // value, or low and high of a range
    StmtP body;
};
struct Stmt {
    enum Kind {
        Empty, Compound, Assign, CallS, If, While, Repeat, For, Case, Break, Continue, Exit,
        TryExcept, TryFinally, Raise, Reraise
    } kind;
    qint32 pos = 0;
    // Assign uses target and value, CallS target alone, For target, from and to. Exit and Raise
    // use value, which stays null for an Exit without one.
    ExprP target, value, cond, from, to;
    bool downto = false;
    std::vector<StmtP> body;     // compound, repeat, try block
    std::vector<StmtP> handler;  // except or finally block
    StmtP then, otherwise;       // if; case else is `handler`
    std::vector<CaseBranch> branches;
};

// kind decides which fields count. slot is an index in GlobalTypes for Global, in the current
// procedure's slots for Local and VarParam, in Procedures for Proc and in HostNames for Host.
struct Symbol {
    enum Kind { Const, Global, Local, VarParam, Proc, Host, StdR } kind;
    TypeRef type;          // variables and constants; the result of routines
    int slot = 0;          // variables; routine index; standard routine number
    Value constant;        // constants
    std::vector<TypeRef> params;
    std::vector<bool> varParams;
    bool defined = true;   // a procedure declared forward and not yet given its body
};

// params, varParams and varNames run in parallel, one entry per parameter. `(a, b: Integer; var c:
// String)` gives three entries in each, with varParams false, false, true.
struct RoutineSig {
    QString name;
    std::vector<TypeRef> params;
    std::vector<bool> varParams;
    TypeRef result; // Void for a procedure
    qint32 pos = 0;
    QStringList varNames;
};

// Where a jump out of a block must clean up on its way.
struct Region {
    // ExceptBody and FinallyBody are the protected parts of a try; ExceptHandler and FinallyBlock
    // are what follows them. Only FinallyBody carries finallyBlock, and only Loop carries the two
    // jump lists, which belong to the GenStmt call that compiles the loop.
    enum Kind { ExceptBody, FinallyBody, ExceptHandler, FinallyBlock, Loop } kind;
    const std::vector<StmtP>* finallyBlock = nullptr;
    std::vector<size_t>* breaks = nullptr;
    std::vector<size_t>* continues = nullptr;
};

// These words can't be names, and they end a VAR or CONST section. BREAK, CONTINUE, EXIT, FORWARD
// and EXTERNAL are not in the list: IsWord recognises them at the places where they mean
// something.
bool IsKeyword(const QString& s) {
    static const QSet<QString> words = {
        "AND", "ARRAY", "BEGIN", "CASE", "CONST", "DIV", "DO", "DOWNTO", "ELSE", "END", "EXCEPT",
        "FINALLY", "FOR", "FUNCTION", "IF", "MOD", "NOT", "OF", "OR", "PROCEDURE", "PROGRAM",
        "RAISE", "REPEAT", "SHL", "SHR", "THEN", "TO", "TRY", "UNTIL", "USES", "VAR", "WHILE",
        "XOR", "TYPE", "WITH", "GOTO", "LABEL", "RECORD", "CLASS", "SET", "ASM", "IN", "NIL"};
    return words.contains(s);
}

} // namespace

// The parser and the code generator in one. The host fills hosts, hostIndex and stdLib through
// AddFunction and AddStandardLibrary; the members after them are the working state of a
// compilation.
struct TPSCompiler::Impl {
    // Declarations of the routines a script may call, by upper-case name.
    std::vector<RoutineSig> hosts;
    QHash<QString, int> hostIndex;
    bool stdLib = false;

    // State of one compilation.
    std::vector<Token> toks;
    size_t p = 0;
    Program prog;
    QHash<QString, Symbol> globals;
    // Null outside a routine body, so that Find then looks in globals alone.
    QHash<QString, Symbol>* locals = nullptr;
    // Points into prog.Procedures, so nothing may be appended to that vector while code is being
    // generated. This holds because routines can't be nested and the main block is appended after
    // all the others.
    Procedure* proc = nullptr;
    int procIndex = -1;
    TypeRef procResult;
    QString procName;
    // The blocks open around the code being generated, innermost last. Break, Continue and Exit
    // read it to know what they must clean up.
    std::vector<Region> regions;
    // Jumps emitted by Exit whose target is not known yet; they are patched to the Ret at the end
    // of the procedure.
    std::vector<size_t>* exits = nullptr;
    int depth = 0;
    std::map<std::pair<int, int>, int> intConsts;
    QHash<QString, int> strConsts;

    void Reset() {
        toks.clear();
        p = 0;
        prog = Program();
        globals.clear();
        locals = nullptr;
        proc = nullptr;
        regions.clear();
        depth = 0;
        intConsts.clear();
        strConsts.clear();
    }

    // ---- tokens
    const Token& Cur() const { return toks[p]; }
    [[noreturn]] void Fail(qint32 pos, const QString& m) { throw CompileError{pos, m}; }
    [[noreturn]] void FailHere(const QString& m) { Fail(Cur().pos, m); }
    // The token's kind is compared as well, so a text literal containing ':=' or 'END' is never
    // taken for the symbol or the word.
    bool IsSym(const char* s) const {
        return Cur().kind == TokenKind::Symbol && Cur().text == QLatin1String(s);
    }
    bool IsWord(const char* s) const {
        return Cur().kind == TokenKind::Identifier && Cur().text == QLatin1String(s);
    }
    // The Is methods only look, the Accept methods step over the token when it matches, and the
    // Expect methods fail when it doesn't.
    bool AcceptSym(const char* s) {
        if (!IsSym(s))
            return false;
        ++p;
        return true;
    }
    bool AcceptWord(const char* s) {
        if (!IsWord(s))
            return false;
        ++p;
        return true;
    }
    void ExpectSym(const char* s) {
        if (!AcceptSym(s))
            FailHere(QStringLiteral("'%1' attendu").arg(QLatin1String(s)));
    }
    void ExpectWord(const char* s) {
        if (!AcceptWord(s))
            FailHere(QStringLiteral("'%1' attendu").arg(QLatin1String(s)));
    }
    QString Ident() {
        if (Cur().kind != TokenKind::Identifier || IsKeyword(Cur().text))
            FailHere(QStringLiteral("Identificateur attendu"));
        return toks[p++].text;
    }
    // Counts the depth of recursion for as long as the object lives and fails above kMaxNesting,
    // so that a deeply nested script ends in a message and not in an exhausted stack. A pair of
    // parentheses costs four levels: ParseExpr, ParseSimple, ParseTerm and ParseFactor hold one
    // each.
    struct Nest {
        Impl& c;
        explicit Nest(Impl& i) : c(i) {
            if (++c.depth > kMaxNesting)
                c.FailHere(QStringLiteral("Imbrication trop profonde"));
        }
        ~Nest() { --c.depth; }
    };

    // ---- types
    int TypeIndex(const TypeRef& t) {
        for (size_t k = 0; k < prog.Types.size(); ++k)
            if (SameType(prog.Types[k], t))
                return int(k);
        if (t->element)
            TypeIndex(t->element);
        prog.Types.push_back(t);
        return int(prog.Types.size() - 1);
    }
    TypeRef ParseType() {
        Nest n(*this);
        const qint32 pos = Cur().pos;
        if (AcceptWord("ARRAY")) {
            std::vector<std::pair<qint64, qint64>> ranges;
            if (AcceptSym("[")) {
                do {
                    const qint64 lo = ConstInt();
                    ExpectSym("..");
                    const qint64 hi = ConstInt();
                    // The length is hi - lo + 1, hence the >=: for 1..3 the difference is 2 and
                    // the length 3.
                    if (hi < lo || hi - lo >= kMaxArrayLength)
                        Fail(pos, QStringLiteral("Bornes de tableau invalides"));
                    ranges.push_back({lo, hi});
                } while (AcceptSym(","));
                ExpectSym("]");
            }
            ExpectWord("OF");
            TypeRef t = ParseType();
            // Without brackets the array is dynamic and gets its length at run time through
            // SetLength.
            if (ranges.empty()) {
                auto a = std::make_shared<Type>();
                a->kind = TypeKind::Array;
                a->dynamic = true;
                a->element = t;
                return a;
            }
            qint64 cells = 1;
            // The last range is the innermost array. `ARRAY[1..2, 1..3] OF Integer` becomes an
            // array 1..3 of Integer first, then an array 1..2 of those. cells goes from 3 to 6 and
            // is tested after each dimension, so the limit holds for the whole table and not just
            // for one range.
            for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) {
                cells *= it->second - it->first + 1;
                if (cells > kMaxArrayLength)
                    Fail(pos, QStringLiteral("Tableau trop grand"));
                auto a = std::make_shared<Type>();
                a->kind = TypeKind::Array;
                a->low = it->first;
                a->high = it->second;
                a->element = t;
                t = a;
            }
            return t;
        }
        const QString name = Ident();
        // All whole-number names mean the same 32-bit Integer and all real names mean Double. A
        // Byte is not cut to 8 bits, and an Int64 is no wider than the others.
        static const QHash<QString, TypeKind> names = {
            {"INTEGER", TypeKind::Integer}, {"LONGINT", TypeKind::Integer},
            {"BYTE", TypeKind::Integer},    {"WORD", TypeKind::Integer},
            {"CARDINAL", TypeKind::Integer}, {"SMALLINT", TypeKind::Integer},
            {"SHORTINT", TypeKind::Integer}, {"LONGWORD", TypeKind::Integer},
            {"INT64", TypeKind::Integer},   {"DOUBLE", TypeKind::Double},
            {"SINGLE", TypeKind::Double},   {"EXTENDED", TypeKind::Double},
            {"REAL", TypeKind::Double},     {"CURRENCY", TypeKind::Double},
            {"TDATETIME", TypeKind::Double}, {"STRING", TypeKind::String},
            {"ANSISTRING", TypeKind::String}, {"WIDESTRING", TypeKind::String},
            {"CHAR", TypeKind::Char},       {"ANSICHAR", TypeKind::Char},
            {"WIDECHAR", TypeKind::Char},   {"BOOLEAN", TypeKind::Boolean}};
        const auto it = names.find(name);
        if (it == names.end())
            Fail(pos, QStringLiteral("Type inconnu '%1'").arg(name));
        return ScalarType(*it);
    }
    qint64 ConstInt() {
        const qint32 pos = Cur().pos;
        ExprP e = ParseExpr();
        Value v;
        TypeRef t;
        // Fold makes a one-letter text a Char, so bounds may be letters: 'a'..'c' gives 97 to 99.
        if (!Fold(e, v, t) || (t->kind != TypeKind::Integer && t->kind != TypeKind::Char))
            Fail(pos, QStringLiteral("Constante entière attendue"));
        return v.i;
    }

    // ---- routine headers, shared by the host's declarations and the script's own routines
    RoutineSig ParseHeader(bool function) {
        RoutineSig sig;
        sig.pos = Cur().pos;
        sig.name = Ident();
        if (AcceptSym("(")) {
            if (!IsSym(")")) {
                do {
                    bool byRef = AcceptWord("VAR");
                    // CONST is read and then dropped: the parameter is handled like a plain one,
                    // passed by value.
                    if (!byRef)
                        AcceptWord("CONST");
                    QStringList names{Ident()};
                    while (AcceptSym(","))
                        names << Ident();
                    ExpectSym(":");
                    const TypeRef t = ParseType();
                    for (int k = 0; k < names.size(); ++k) {
                        sig.params.push_back(t);
                        sig.varParams.push_back(byRef);
                    }
                    sig.varNames += names;
                } while (AcceptSym(";"));
            }
            ExpectSym(")");
        }
        // Void marks a procedure. GenName refuses it where a value is needed, and GenStmt has no
        // result to drop after the call.
        sig.result = ScalarType(TypeKind::Void);
        if (function) {
            ExpectSym(":");
            sig.result = ParseType();
        }
        return sig;
    }

    // ---- expressions
    ExprP Make(Expr::Kind k, qint32 pos) {
        auto e = std::make_shared<Expr>();
        e->kind = k;
        e->pos = pos;
        return e;
    }
    // Relations bind loosest and only one is read. In `a < b < c` the second `<` is left to the
    // caller, which fails on it. AND and OR are read further down, so `x = 1 and y = 2` needs
    // parentheses around each comparison.
    ExprP ParseExpr() {
        Nest n(*this);
        ExprP l = ParseSimple();
        static const char* const rel[] = {"=", "<>", "<", "<=", ">", ">="};
        for (const char* r : rel)
            if (IsSym(r)) {
                auto e = Make(Expr::Binary, Cur().pos);
                ++p;
                e->s = QString::fromLatin1(r);
                e->left = l;
                e->right = ParseSimple();
                return e;
            }
        if (IsWord("IN"))
            FailHere(QStringLiteral("Les ensembles ne sont pas pris en charge"));
        return l;
    }
    ExprP ParseSimple() {
        Nest n(*this);
        ExprP l = ParseTerm();
        // Each turn puts the tree read so far on the left, so operators of this level group from
        // the left: 10 - 3 - 2 is (10 - 3) - 2, which is 5.
        while (IsSym("+") || IsSym("-") || IsWord("OR") || IsWord("XOR")) {
            auto e = Make(Expr::Binary, Cur().pos);
            e->s = toks[p++].text;
            e->left = l;
            e->right = ParseTerm();
            l = e;
        }
        return l;
    }
    // Read below ParseSimple, so these operators bind tighter: in 1 + 2 * 3 the right side of + is
    // the whole product. AND ranks with the multiplications and OR with the additions, so `a or b
    // and c` is `a or (b and c)`.
    ExprP ParseTerm() {
        Nest n(*this);
        ExprP l = ParseFactor();
        while (IsSym("*") || IsSym("/") || IsWord("DIV") || IsWord("MOD") || IsWord("AND") ||
               IsWord("SHL") || IsWord("SHR")) {
            auto e = Make(Expr::Binary, Cur().pos);
            e->s = toks[p++].text;
            e->left = l;
            e->right = ParseFactor();
            l = e;
        }
        return l;
    }
    ExprP ParseFactor() {
        Nest n(*this);
        const Token& t = Cur();
        const qint32 pos = t.pos;
        switch (t.kind) {
        case TokenKind::Integer: {
            auto e = Make(Expr::IntLit, pos);
            e->i = t.integer;
            ++p;
            return e;
        }
        case TokenKind::Real: {
            auto e = Make(Expr::DblLit, pos);
            e->d = t.real;
            ++p;
            return e;
        }
        case TokenKind::Text: {
            auto e = Make(Expr::StrLit, pos);
            e->s = t.text;
            ++p;
            return e;
        }
        case TokenKind::Symbol:
            if (AcceptSym("(")) {
                ExprP e = ParseExpr();
                ExpectSym(")");
                return e;
            }
            // A sign takes only the next factor: -2 * 3 is (-2) * 3. As the operand is read by
            // ParseFactor again, 2 * -3 is accepted as well.
            if (IsSym("-") || IsSym("+")) {
                auto e = Make(Expr::Unary, pos);
                e->s = toks[p++].text;
                e->left = ParseFactor();
                return e;
            }
            FailHere(QStringLiteral("Expression attendue"));
        case TokenKind::Identifier:
            // NOT also takes only the next factor, so `not a = b` compares `not a` with b.
            if (AcceptWord("NOT")) {
                auto e = Make(Expr::Unary, pos);
                e->s = QStringLiteral("NOT");
                e->left = ParseFactor();
                return e;
            }
            if (AcceptWord("TRUE") || AcceptWord("FALSE")) {
                auto e = Make(Expr::BoolLit, pos);
                e->i = toks[p - 1].text == QLatin1String("TRUE");
                return e;
            }
            return ParseDesignator();
        case TokenKind::End: break;
        }
        FailHere(QStringLiteral("Expression attendue"));
    }
    // A name, a call, or indexed elements.
    ExprP ParseDesignator() {
        const qint32 pos = Cur().pos;
        auto e = Make(Expr::Name, pos);
        e->s = Ident();
        if (IsSym("(")) {
            ++p;
            // Parentheses, even empty ones, make this a Call, and GenName then insists on a
            // routine. A bare name stays a Name, which may still turn out to be a call without
            // arguments.
            e->kind = Expr::Call;
            e->parens = true;
            if (!IsSym(")")) {
                do
                    e->args.push_back(ParseExpr());
                while (AcceptSym(","));
            }
            ExpectSym(")");
        }
        while (IsSym("[")) {
            ++p;
            // `a[1, 2]` and `a[1][2]` give the same tree: index 2 applied to the element a[1].
            do {
                auto ix = Make(Expr::Index, Cur().pos);
                ix->left = e;
                ix->right = ParseExpr();
                e = ix;
            } while (AcceptSym(","));
            ExpectSym("]");
        }
        if (IsSym(".") && p + 1 < toks.size() && toks[p + 1].kind == TokenKind::Identifier)
            FailHere(QStringLiteral("Les objets ne sont pas pris en charge"));
        return e;
    }

    // ---- symbols
    const Symbol* Find(const QString& name) const {
        // Locals hide globals of the same name. The pointer returned leads into the table and
        // holds until something is inserted there; generating code inserts nothing.
        if (locals) {
            auto it = locals->constFind(name);
            if (it != locals->constEnd())
                return &*it;
        }
        auto it = globals.constFind(name);
        return it == globals.constEnd() ? nullptr : &*it;
    }
    // Only the given scope is searched, so a local may reuse a global's name. The host's and the
    // standard routines are already in globals when the script is read, so a script can't declare
    // a global with one of their names.
    void Declare(QHash<QString, Symbol>& scope, const QString& name, Symbol s, qint32 pos) {
        if (scope.contains(name))
            Fail(pos, QStringLiteral("Identificateur redéclaré '%1'").arg(name));
        scope.insert(name, std::move(s));
    }

    // Constant folding, for constants and array bounds.
    bool Fold(const ExprP& e, Value& v, TypeRef& t) {
        // Answers false for anything that isn't constant, without raising an error or emitting
        // code, so each caller words its own message. Names count only when they are constants
        // already declared.
        switch (e->kind) {
        case Expr::IntLit: v = Value::Int(e->i); t = ScalarType(TypeKind::Integer); return true;
        case Expr::DblLit: v = Value::Dbl(e->d); t = ScalarType(TypeKind::Double); return true;
        case Expr::BoolLit: v = Value::Int(e->i); t = ScalarType(TypeKind::Boolean); return true;
        case Expr::StrLit:
            // A one-letter text becomes a Char here, which lets it serve as an array bound or a
            // case label. Gen turns it back into a String.
            if (e->s.size() == 1) {
                v = Value::Int(e->s[0].unicode());
                t = ScalarType(TypeKind::Char);
            } else {
                v = Value::Str(e->s);
                t = ScalarType(TypeKind::String);
            }
            return true;
        case Expr::Name: {
            const Symbol* s = Find(e->s);
            if (!s || s->kind != Symbol::Const)
                return false;
            v = s->constant;
            t = s->type;
            return true;
        }
        case Expr::Unary: {
            if (!Fold(e->left, v, t))
                return false;
            // Negating through unsigned 32 bits wraps as the language's Integer does: -2147483648
            // negated stays -2147483648, without signed overflow in C++.
            if (e->s == QLatin1String("-") && t->kind == TypeKind::Integer)
                v.i = qint32(-quint32(v.i));
            else if (e->s == QLatin1String("-") && t->kind == TypeKind::Double)
                v.d = -v.d;
            else if (e->s == QLatin1String("NOT") && t->kind == TypeKind::Boolean)
                v.i = !v.i;
            else if (e->s != QLatin1String("+") || !t->IsNumeric())
                return false;
            return true;
        }
        case Expr::Binary: {
            Value a, b;
            TypeRef ta, tb;
            if (!Fold(e->left, a, ta) || !Fold(e->right, b, tb))
                return false;
            if (ta->kind == TypeKind::Integer && tb->kind == TypeKind::Integer) {
                // Unsigned 32-bit operands make overflow wrap: 2147483647 + 1 folds to
                // -2147483648. DIV and MOD use the signed 64-bit values, and a zero divisor
                // answers false, so such a constant is refused at compile time.
                const quint32 x = quint32(a.i), y = quint32(b.i);
                t = ta;
                if (e->s == QLatin1String("+"))
                    v = Value::Int(qint32(x + y));
                else if (e->s == QLatin1String("-"))
                    v = Value::Int(qint32(x - y));
                else if (e->s == QLatin1String("*"))
                    v = Value::Int(qint32(x * y));
                else if ((e->s == QLatin1String("DIV") || e->s == QLatin1String("MOD")) && b.i != 0)
                    v = Value::Int(qint32(e->s == QLatin1String("DIV") ? a.i / b.i : a.i % b.i));
                else
                    return false;
                return true;
            }
            if (ta->IsText() && tb->IsText() && e->s == QLatin1String("+")) {
                // A Char has its code in i and a String its letters in s, so both become text
                // before they are joined: 'a' + 'bc' folds to 'abc'.
                auto text = [](const Value& x, const TypeRef& tx) {
                    return tx->kind == TypeKind::Char ? QString(QChar(char16_t(x.i))) : x.s;
                };
                v = Value::Str(text(a, ta) + text(b, tb));
                t = ScalarType(TypeKind::String);
                return true;
            }
            if (ta->IsNumeric() && tb->IsNumeric()) {
                // At least one side is a Double here, since two Integers were dealt with above; 1
                // + 0.5 folds to 1.5.
                const double x = ta->kind == TypeKind::Integer ? double(a.i) : a.d;
                const double y = tb->kind == TypeKind::Integer ? double(b.i) : b.d;
                t = ScalarType(TypeKind::Double);
                if (e->s == QLatin1String("+"))
                    v = Value::Dbl(x + y);
                else if (e->s == QLatin1String("-"))
                    v = Value::Dbl(x - y);
                else if (e->s == QLatin1String("*"))
                    v = Value::Dbl(x * y);
                else if (e->s == QLatin1String("/") && y != 0)
                    v = Value::Dbl(x / y);
                else
                    return false;
                return true;
            }
            return false;
        }
        default: return false;
        }
    }

    // ---- code
    // Numbers, characters and booleans move by their bits alone.
    static Op Numeric(Op op, const TypeRef& t) {
        // Strings and arrays keep the general instructions, and the other types get the N form:
        // LoadL of a Boolean becomes LoadLN. Operations without an N form come back unchanged.
        if (t->kind == TypeKind::String || t->kind == TypeKind::Array)
            return op;
        switch (op) {
        case Op::LoadL: return Op::LoadLN;
        case Op::StoreL: return Op::StoreLN;
        case Op::LoadG: return Op::LoadGN;
        case Op::StoreG: return Op::StoreGN;
        default: return op;
        }
    }
    // Code and SourcePos grow together, since Serialize reads both with one index. The index
    // returned lets the caller fill in a jump target later.
    size_t Emit(Op op, qint32 a, qint32 pos) {
        proc->Code.push_back({op, a});
        proc->SourcePos.push_back(pos);
        return proc->Code.size() - 1;
    }
    size_t Here() const { return proc->Code.size(); }
    // Forward jumps are emitted with target 0 and completed here once the place they lead to is
    // known. Here gives the index of the next instruction.
    void Patch(size_t at, size_t target) { proc->Code[at].a = qint32(target); }
    // Integer constants travel in the instruction itself (an Integer is 32 bits).
    static qint32 IntConst(qint64 v) { return qint32(v); }
    int StrConst(const QString& s) {
        // Equal texts share one entry of Strings, so a text used in ten places is stored once.
        auto it = strConsts.constFind(s);
        if (it != strConsts.constEnd())
            return *it;
        prog.Strings << s;
        strConsts.insert(s, int(prog.Strings.size() - 1));
        return int(prog.Strings.size() - 1);
    }
    void PushConst(const Value& v, const TypeRef& t, qint32 pos) {
        switch (t->kind) {
        case TypeKind::Double:
            // Doubles are not shared: each use adds an entry.
            prog.Doubles.push_back(v.d);
            Emit(Op::PushDbl, qint32(prog.Doubles.size() - 1), pos);
            break;
        case TypeKind::String: Emit(Op::PushStr, StrConst(v.s), pos); break;
        // Integer, Char and Boolean travel in the operand: 'A' as 65, True as 1.
        default: Emit(Op::PushInt, IntConst(v.i), pos); break;
        }
    }
    // Adds a slot to the current procedure. Parameters, Result, locals and hidden temporaries all
    // come from here and no slot is reused, so the order of the calls decides the numbering.
    int NewTemp(const TypeRef& t) {
        proc->SlotTypes.push_back(TypeIndex(t));
        return int(proc->SlotTypes.size() - 1);
    }

    // Converts the value on top of the stack (or under it, when under is set) from one type to
    // another where the language allows it; fails otherwise.
    void Coerce(const TypeRef& from, const TypeRef& to, qint32 pos, bool under = false) {
        if (SameType(from, to))
            return;
        // Two conversions are made silently, Integer to Double and Char to String, and neither
        // loses anything. The opposite ways fail, so 2.5 can't be assigned to an Integer variable.
        if (from->kind == TypeKind::Integer && to->kind == TypeKind::Double) {
            Emit(Op::IntToDbl, under ? 1 : 0, pos);
            return;
        }
        if (from->kind == TypeKind::Char && to->kind == TypeKind::String) {
            Emit(Op::CharToStr, under ? 1 : 0, pos);
            return;
        }
        Fail(pos, QStringLiteral("Types incompatibles : '%1' et '%2'").arg(from->Name(), to->Name()));
    }
    // The code of e, converted to the type wanted.
    void GenTo(const ExprP& e, const TypeRef& to) {
        // Where a Char is wanted, 'A' becomes PushInt 65 directly. Through Gen it would be a
        // String, which Coerce does not turn into a Char.
        if (to->kind == TypeKind::Char && e->kind == Expr::StrLit && e->s.size() == 1) {
            Emit(Op::PushInt, IntConst(e->s[0].unicode()), e->pos);
            return;
        }
        const TypeRef t = Gen(e);
        Coerce(t, to, e->pos);
        // Static arrays are values, so assigning or passing one needs a copy; otherwise both
        // variables would share the same cells. Dynamic arrays get no CopyArr.
        if (to->kind == TypeKind::Array && !to->dynamic)
            Emit(Op::CopyArr, TypeIndex(to), e->pos);
    }

    // Emits code that leaves one value on the stack and returns its type, from which the caller
    // chooses its own instructions. The parser reads 1 + 1 + 1 in a loop, but Gen goes down one
    // level per operator, so Nest bounds long sums as well.
    TypeRef Gen(const ExprP& e) {
        Nest n(*this);
        switch (e->kind) {
        case Expr::IntLit:
        case Expr::DblLit:
        case Expr::BoolLit:
        case Expr::StrLit: {
            Value v;
            TypeRef t;
            Fold(e, v, t);
            if (t->kind == TypeKind::Char) // a one-letter text is a text unless a Char is wanted
                t = ScalarType(TypeKind::String), v = Value::Str(e->s);
            PushConst(v, t, e->pos);
            return t;
        }
        case Expr::Name:
        case Expr::Call: return GenName(e, true);
        case Expr::Index: {
            const TypeRef base = Gen(e->left);
            // Indexing a text gives a Char, indexing an array gives its element type; anything
            // else is refused.
            if (base->kind == TypeKind::String) {
                GenTo(e->right, ScalarType(TypeKind::Integer));
                Emit(Op::StrIdx, 0, e->pos);
                return ScalarType(TypeKind::Char);
            }
            if (base->kind != TypeKind::Array)
                Fail(e->pos, QStringLiteral("Tableau attendu"));
            GenTo(e->right, ScalarType(TypeKind::Integer));
            Emit(Op::LoadIdx, TypeIndex(base), e->pos);
            return base->element;
        }
        case Expr::Unary: {
            const TypeRef t = Gen(e->left);
            if (e->s == QLatin1String("NOT")) {
                if (t->kind == TypeKind::Boolean)
                    Emit(Op::NotB, 0, e->pos);
                else if (t->kind == TypeKind::Integer)
                    Emit(Op::NotI, 0, e->pos);
                else
                    Fail(e->pos, QStringLiteral("Opérande invalide pour 'not'"));
                return t;
            }
            if (!t->IsNumeric())
                Fail(e->pos, QStringLiteral("Nombre attendu"));
            // A plus sign needs a number but produces no instruction.
            if (e->s == QLatin1String("-"))
                Emit(t->kind == TypeKind::Integer ? Op::NegI : Op::NegD, 0, e->pos);
            return t;
        }
        case Expr::Binary: return GenBinary(e);
        }
        Fail(e->pos, QStringLiteral("Expression invalide"));
    }

    TypeRef GenBinary(const ExprP& e) {
        const QString& op = e->s;
        const TypeRef tBool = ScalarType(TypeKind::Boolean);
        // Boolean and / or stop as soon as the result is known.
        if (op == QLatin1String("AND") || op == QLatin1String("OR")) {
            const TypeRef l = Gen(e->left);
            if (l->kind == TypeKind::Boolean) {
                // The jump consumes the copy. In `a and b` with a false, JmpF jumps and the
                // original False remains as the result; with a true, Pop drops it and the value of
                // b takes its place. Both ways arrive at the patched target with one value on the
                // stack.
                Emit(Op::Dup, 0, e->pos);
                const size_t j = Emit(op == QLatin1String("AND") ? Op::JmpF : Op::JmpT, 0, e->pos);
                Emit(Op::Pop, 0, e->pos);
                const TypeRef r = Gen(e->right);
                if (r->kind != TypeKind::Boolean)
                    Fail(e->right->pos, QStringLiteral("Booléen attendu"));
                Patch(j, Here());
                return tBool;
            }
            // With an Integer on the left, AND and OR work on bits and both sides are evaluated.
            const TypeRef r = Gen(e->right);
            if (l->kind != TypeKind::Integer || r->kind != TypeKind::Integer)
                Fail(e->pos, QStringLiteral("Types incompatibles : '%1' et '%2'").arg(l->Name(), r->Name()));
            Emit(op == QLatin1String("AND") ? Op::AndI : Op::OrI, 0, e->pos);
            return l;
        }
        // Both operands are on the stack from here on, the left one under the right. That is why
        // conversions of the left side below carry operand 1.
        const TypeRef l = Gen(e->left);
        const TypeRef r = Gen(e->right);
        auto incompatible = [&] {
            Fail(e->pos, QStringLiteral("Types incompatibles : '%1' et '%2'").arg(l->Name(), r->Name()));
        };
        const bool ints = l->kind == TypeKind::Integer && r->kind == TypeKind::Integer;
        const bool nums = l->IsNumeric() && r->IsNumeric();
        // Converts only the sides that are Integer: for 1 + 2.5 the value under the top becomes
        // 1.0 and the top is left alone.
        auto toDoubles = [&] {
            if (l->kind == TypeKind::Integer)
                Emit(Op::IntToDbl, 1, e->pos);
            if (r->kind == TypeKind::Integer)
                Emit(Op::IntToDbl, 0, e->pos);
        };
        // k is added to the first operation of a group, so this order must match EqI to GeI, EqD
        // to GeD and EqS to GeS in Op. `<=` has k = 3, and EqD + 3 is LeD.
        static const char* const relations[] = {"=", "<>", "<", "<=", ">", ">="};
        for (int k = 0; k < 6; ++k) {
            if (op != QLatin1String(relations[k]))
                continue;
            // Two Chars or two Booleans compare by their codes with the integer operations. A Char
            // against a String goes to the text case below and is widened first.
            if (ints || (l->kind == r->kind && (l->kind == TypeKind::Char || l->kind == TypeKind::Boolean))) {
                Emit(Op(int(Op::EqI) + k), 0, e->pos);
            } else if (nums) {
                toDoubles();
                Emit(Op(int(Op::EqD) + k), 0, e->pos);
            } else if (l->IsText() && r->IsText()) {
                if (l->kind == TypeKind::Char)
                    Emit(Op::CharToStr, 1, e->pos);
                if (r->kind == TypeKind::Char)
                    Emit(Op::CharToStr, 0, e->pos);
                Emit(Op(int(Op::EqS) + k), 0, e->pos);
            } else {
                incompatible();
            }
            return tBool;
        }
        // Joining always gives a String, even for two Chars, so each Char is converted before
        // Concat.
        if (op == QLatin1String("+") && l->IsText() && r->IsText()) {
            if (l->kind == TypeKind::Char)
                Emit(Op::CharToStr, 1, e->pos);
            if (r->kind == TypeKind::Char)
                Emit(Op::CharToStr, 0, e->pos);
            Emit(Op::Concat, 0, e->pos);
            return ScalarType(TypeKind::String);
        }
        if (op == QLatin1String("+") || op == QLatin1String("-") || op == QLatin1String("*")) {
            if (ints) {
                Emit(op == QLatin1String("+") ? Op::AddI : op == QLatin1String("-") ? Op::SubI : Op::MulI, 0, e->pos);
                return l;
            }
            if (!nums)
                incompatible();
            toDoubles();
            Emit(op == QLatin1String("+") ? Op::AddD : op == QLatin1String("-") ? Op::SubD : Op::MulD, 0, e->pos);
            return ScalarType(TypeKind::Double);
        }
        if (op == QLatin1String("/")) {
            if (!nums)
                incompatible();
            // `/` works on Doubles even for two Integers: 7 / 2 is 3.5, while 7 div 2 is 3.
            toDoubles();
            Emit(Op::DivD, 0, e->pos);
            return ScalarType(TypeKind::Double);
        }
        if (op == QLatin1String("DIV") || op == QLatin1String("MOD") || op == QLatin1String("SHL") ||
            op == QLatin1String("SHR")) {
            if (!ints)
                incompatible();
            Emit(op == QLatin1String("DIV") ? Op::DivI : op == QLatin1String("MOD") ? Op::ModI
                 : op == QLatin1String("SHL") ? Op::ShlI : Op::ShrI, 0, e->pos);
            return l;
        }
        if (op == QLatin1String("XOR")) {
            // XOR needs both sides to know its result, so unlike Boolean AND and OR it has no
            // early jump.
            if (ints)
                Emit(Op::XorI, 0, e->pos);
            else if (l->kind == TypeKind::Boolean && r->kind == TypeKind::Boolean)
                Emit(Op::XorB, 0, e->pos);
            else
                incompatible();
            return l;
        }
        Fail(e->pos, QStringLiteral("Opérateur inconnu '%1'").arg(op));
    }

    // A name read as a value: a variable, a constant, or a call (with or without parentheses).
    TypeRef GenName(const ExprP& e, bool wantValue) {
        const Symbol* s = Find(e->s);
        if (!s)
            Fail(e->pos, QStringLiteral("Identificateur inconnu '%1'").arg(e->s));
        if (e->kind == Expr::Call && (s->kind != Symbol::Proc && s->kind != Symbol::Host && s->kind != Symbol::StdR))
            Fail(e->pos, QStringLiteral("'%1' n'est pas une routine").arg(e->s));
        switch (s->kind) {
        case Symbol::Const: PushConst(s->constant, s->type, e->pos); return s->type;
        case Symbol::Global: Emit(Numeric(Op::LoadG, s->type), s->slot, e->pos); return s->type;
        case Symbol::Local: Emit(Numeric(Op::LoadL, s->type), s->slot, e->pos); return s->type;
        // The slot of a var parameter holds a reference, so the value is read through it.
        case Symbol::VarParam: Emit(Op::LoadVL, s->slot, e->pos); return s->type;
        default: break;
        }
        const TypeRef t = GenCall(e, *s);
        // A procedure leaves nothing on the stack, and the surrounding expression would then take
        // a value that isn't there.
        if (wantValue && t->kind == TypeKind::Void)
            Fail(e->pos, QStringLiteral("'%1' ne renvoie pas de valeur").arg(e->s));
        return t;
    }

    // Pushes a reference to a variable or an element (for var parameters and assignments).
    TypeRef GenRef(const ExprP& e) {
        // Leaves a reference instead of a value. Constants, calls and literals have no place to
        // refer to and end at the failure at the bottom. Elements work by recursion: for m[1][2]
        // the reference to m becomes one to m[1], then one to the element.
        if (e->kind == Expr::Name) {
            const Symbol* s = Find(e->s);
            if (!s)
                Fail(e->pos, QStringLiteral("Identificateur inconnu '%1'").arg(e->s));
            switch (s->kind) {
            case Symbol::Global: Emit(Op::RefG, s->slot, e->pos); return s->type;
            case Symbol::Local: Emit(Op::RefL, s->slot, e->pos); return s->type;
            // The parameter already holds a reference, and that one is passed on, so the callee
            // reaches the caller's variable.
            case Symbol::VarParam: Emit(Op::RefVL, s->slot, e->pos); return s->type;
            default: break;
            }
        } else if (e->kind == Expr::Index) {
            const TypeRef base = GenRef(e->left);
            if (base->kind == TypeKind::Array) {
                GenTo(e->right, ScalarType(TypeKind::Integer));
                Emit(Op::RefIdx, TypeIndex(base), e->pos);
                return base->element;
            }
            if (base->kind == TypeKind::String)
                Fail(e->pos, QStringLiteral("Un caractère de chaîne ne peut pas être passé par référence"));
            Fail(e->pos, QStringLiteral("Tableau attendu"));
        }
        Fail(e->pos, QStringLiteral("Variable attendue"));
    }

    void CheckArgs(const ExprP& e, size_t count) {
        if (e->args.size() != count)
            Fail(e->pos, QStringLiteral("Nombre de paramètres incorrect pour '%1'").arg(e->s));
    }

    TypeRef GenCall(const ExprP& e, const Symbol& s) {
        if (s.kind == Symbol::StdR)
            return GenStd(e);
        CheckArgs(e, s.params.size());
        for (size_t k = 0; k < s.params.size(); ++k) {
            // A var argument must have exactly the parameter's type, because the routine writes
            // through the reference. An Integer variable is refused for a var Double parameter,
            // though by value it would be converted.
            if (s.varParams[k]) {
                const TypeRef t = GenRef(e->args[k]);
                if (!SameType(t, s.params[k]))
                    Fail(e->args[k]->pos, QStringLiteral("Types incompatibles : '%1' et '%2'").arg(t->Name(), s.params[k]->Name()));
            } else {
                GenTo(e->args[k], s.params[k]);
            }
        }
        // The arguments are on the stack in the order written, the last one on top. slot is the
        // index in Procedures or in HostNames, depending on the operation.
        Emit(s.kind == Symbol::Proc ? Op::Call : Op::CallHost, s.slot, e->pos);
        return s.type;
    }

    // The standard library: fixed signatures from the table, and the routines that take several
    // types (Length, SetLength, High, Low, Inc, Dec, Abs, Sqr, Ord).
    TypeRef GenStd(const ExprP& e) {
        const QString& name = e->s;
        const auto& table = StdRoutines();
        const TypeRef tInt = ScalarType(TypeKind::Integer);
        if (name == QLatin1String("ORD")) {
            CheckArgs(e, 1);
            const TypeRef t = Gen(e->args[0]);
            // For a one-letter literal Gen has just emitted a single PushStr. It is taken back and
            // replaced by the code, so Ord('A') is PushInt 65; SourcePos is shortened along with
            // Code.
            if (t->kind == TypeKind::String && e->args[0]->kind == Expr::StrLit && e->args[0]->s.size() == 1) {
                proc->Code.pop_back();
                proc->SourcePos.pop_back();
                Emit(Op::PushInt, IntConst(e->args[0]->s[0].unicode()), e->pos);
            } else if (t->kind != TypeKind::Char && t->kind != TypeKind::Boolean && t->kind != TypeKind::Integer) {
                Fail(e->pos, QStringLiteral("Type ordinal attendu"));
            }
            return tInt;
        }
        if (name == QLatin1String("INC") || name == QLatin1String("DEC")) {
            // With no argument or more than two, a check against one is sure to fail and gives the
            // usual message.
            if (e->args.empty() || e->args.size() > 2)
                CheckArgs(e, 1);
            const TypeRef t = GenRef(e->args[0]);
            if (t->kind != TypeKind::Integer)
                Fail(e->args[0]->pos, QStringLiteral("Variable entière attendue"));
            // The reference is needed twice, to read and to store. Copying it means an index
            // expression in the argument runs only once: Inc(a[Next]) calls Next a single time.
            Emit(Op::Dup, 0, e->pos);
            Emit(Op::LoadRef, 0, e->pos);
            if (e->args.size() == 2)
                GenTo(e->args[1], tInt);
            else
                Emit(Op::PushInt, IntConst(1), e->pos);
            Emit(name == QLatin1String("INC") ? Op::AddI : Op::SubI, 0, e->pos);
            Emit(Op::StoreRef, 0, e->pos);
            return ScalarType(TypeKind::Void);
        }
        if (name == QLatin1String("HIGH") || name == QLatin1String("LOW")) {
            CheckArgs(e, 1);
            const bool high = name == QLatin1String("HIGH");
            // The bounds of a static array are known; the value is not needed.
            const size_t mark = Here();
            const TypeRef t = Gen(e->args[0]);
            if (t->kind == TypeKind::Array && !t->dynamic) {
                // Takes back the code just generated for the argument, which is therefore not
                // evaluated at run time. For an array 3..7, High is PushInt 7 and Low PushInt 3.
                proc->Code.resize(mark);
                proc->SourcePos.resize(mark);
                Emit(Op::PushInt, IntConst(high ? t->high : t->low), e->pos);
                return tInt;
            }
            if (t->kind != TypeKind::Array && t->kind != TypeKind::String)
                Fail(e->pos, QStringLiteral("Tableau attendu"));
            if (!high) {
                // The argument is on the stack and must go before the constant is pushed. Texts
                // start at 1, dynamic arrays at 0.
                Emit(Op::Pop, 0, e->pos);
                Emit(Op::PushInt, IntConst(t->kind == TypeKind::String ? 1 : 0), e->pos);
                return tInt;
            }
            Emit(Op::CallStd, int(t->kind == TypeKind::String ? Std::LengthStr : Std::LengthArr), e->pos);
            // The last index of a dynamic array is its length less one: 3 for four elements, -1
            // for an empty array. In a text the length itself is the last index.
            if (t->kind == TypeKind::Array) {
                Emit(Op::PushInt, IntConst(1), e->pos);
                Emit(Op::SubI, 0, e->pos);
            }
            return tInt;
        }
        if (name == QLatin1String("LENGTH")) {
            CheckArgs(e, 1);
            const TypeRef t = Gen(e->args[0]);
            if (t->kind == TypeKind::Char) {
                // A Char has length 1 whatever it is; its value is dropped.
                Emit(Op::Pop, 0, e->pos);
                Emit(Op::PushInt, IntConst(1), e->pos);
            } else if (t->kind == TypeKind::String || t->kind == TypeKind::Array) {
                Emit(Op::CallStd, int(t->kind == TypeKind::String ? Std::LengthStr : Std::LengthArr), e->pos);
            } else {
                Fail(e->pos, QStringLiteral("Chaîne ou tableau attendu"));
            }
            return tInt;
        }
        if (name == QLatin1String("SETLENGTH")) {
            CheckArgs(e, 2);
            // A reference, because the routine changes the variable itself.
            const TypeRef t = GenRef(e->args[0]);
            GenTo(e->args[1], tInt);
            if (t->kind == TypeKind::String) {
                Emit(Op::CallStd, int(Std::SetLengthStr), e->pos);
            } else if (t->kind == TypeKind::Array && t->dynamic) {
                // The array's type number is pushed as an extra argument after the new length.
                Emit(Op::PushInt, IntConst(TypeIndex(t)), e->pos);
                Emit(Op::CallStd, int(Std::SetLengthArr), e->pos);
            } else {
                Fail(e->args[0]->pos, QStringLiteral("Chaîne ou tableau dynamique attendu"));
            }
            return ScalarType(TypeKind::Void);
        }
        if (name == QLatin1String("ABS") || name == QLatin1String("SQR")) {
            CheckArgs(e, 1);
            const TypeRef t = Gen(e->args[0]);
            if (!t->IsNumeric())
                Fail(e->pos, QStringLiteral("Nombre attendu"));
            const bool abs = name == QLatin1String("ABS");
            const bool i = t->kind == TypeKind::Integer;
            // The result keeps the argument's type: Sqr of an Integer calls SqrI and stays an
            // Integer.
            Emit(Op::CallStd, int(abs ? (i ? Std::AbsI : Std::AbsD) : (i ? Std::SqrI : Std::SqrD)), e->pos);
            return t;
        }
        // The position in the table is the number CallStd carries, in the same numbering as Std. A
        // row inserted in the middle changes the numbers of those after it, while byte code
        // already produced keeps the old ones.
        for (size_t k = 0; k < table.size(); ++k) {
            const StdRoutine& r = table[k];
            if (name != QLatin1String(r.Name))
                continue;
            CheckArgs(e, r.Params.size());
            for (size_t a = 0; a < r.Params.size(); ++a) {
                const TypeRef pt = ScalarType(r.Params[a]);
                // An empty VarParams means that all arguments go by value.
                if (!r.VarParams.empty() && r.VarParams[a]) {
                    const TypeRef t = GenRef(e->args[a]);
                    if (!SameType(t, pt))
                        Fail(e->args[a]->pos, QStringLiteral("Variable de type '%1' attendue").arg(pt->Name()));
                } else {
                    GenTo(e->args[a], pt);
                }
            }
            Emit(Op::CallStd, int(k), e->pos);
            return ScalarType(r.Result);
        }
        Fail(e->pos, QStringLiteral("Identificateur inconnu '%1'").arg(name));
    }

    // ---- statements
    StmtP MakeS(Stmt::Kind k, qint32 pos) {
        auto s = std::make_shared<Stmt>();
        s->kind = k;
        s->pos = pos;
        return s;
    }
    // Reads statements up to one of the enders and leaves that word for the caller to expect.
    // Semicolons separate statements, so the one before the ender is optional: `a; b end` and `a;
    // b; end` give the same two statements.
    std::vector<StmtP> ParseStatements(std::initializer_list<const char*> enders) {
        std::vector<StmtP> list;
        auto atEnd = [&] {
            for (const char* w : enders)
                if (IsWord(w))
                    return true;
            return false;
        };
        while (true) {
            if (atEnd())
                return list;
            list.push_back(ParseStatement());
            // Each turn steps over a semicolon or leaves the loop, so an empty statement, which
            // reads no token, can't keep it going forever.
            if (!AcceptSym(";")) {
                if (!atEnd())
                    FailHere(QStringLiteral("';' attendu"));
                return list;
            }
        }
    }
    StmtP ParseStatement() {
        Nest n(*this);
        const qint32 pos = Cur().pos;
        // The token is not consumed, as it belongs to the caller. This makes `;;` and `if a then
        // else b` valid.
        if (IsSym(";") || IsWord("END") || IsWord("UNTIL") || IsWord("EXCEPT") || IsWord("FINALLY") ||
            IsWord("ELSE"))
            return MakeS(Stmt::Empty, pos);
        if (AcceptWord("BEGIN")) {
            auto s = MakeS(Stmt::Compound, pos);
            s->body = ParseStatements({"END"});
            ExpectWord("END");
            return s;
        }
        if (AcceptWord("IF")) {
            auto s = MakeS(Stmt::If, pos);
            s->cond = ParseExpr();
            ExpectWord("THEN");
            // The inner statement is read first and takes an ELSE that follows: in `if a then if b
            // then x else y` the ELSE belongs to `if b`.
            s->then = ParseStatement();
            if (AcceptWord("ELSE"))
                s->otherwise = ParseStatement();
            return s;
        }
        if (AcceptWord("WHILE")) {
            auto s = MakeS(Stmt::While, pos);
            s->cond = ParseExpr();
            ExpectWord("DO");
            s->then = ParseStatement();
            return s;
        }
        if (AcceptWord("REPEAT")) {
            auto s = MakeS(Stmt::Repeat, pos);
            s->body = ParseStatements({"UNTIL"});
            ExpectWord("UNTIL");
            s->cond = ParseExpr();
            return s;
        }
        if (AcceptWord("FOR")) {
            auto s = MakeS(Stmt::For, pos);
            auto v = Make(Expr::Name, Cur().pos);
            v->s = Ident();
            s->target = v;
            ExpectSym(":=");
            s->from = ParseExpr();
            if (AcceptWord("DOWNTO"))
                s->downto = true;
            else
                ExpectWord("TO");
            s->to = ParseExpr();
            ExpectWord("DO");
            s->then = ParseStatement();
            return s;
        }
        if (AcceptWord("CASE")) {
            auto s = MakeS(Stmt::Case, pos);
            s->cond = ParseExpr();
            ExpectWord("OF");
            // The semicolon after the last branch is optional. The statements after ELSE are
            // stored in handler, which is empty when there is no ELSE.
            while (!IsWord("END") && !IsWord("ELSE")) {
                CaseBranch b;
                do {
                    ExprP lo = ParseExpr(), hi;
                    if (AcceptSym(".."))
                        hi = ParseExpr();
                    b.labels.push_back({lo, hi});
                } while (AcceptSym(","));
                ExpectSym(":");
                b.body = ParseStatement();
                s->branches.push_back(std::move(b));
                if (!AcceptSym(";"))
                    break;
            }
            if (AcceptWord("ELSE"))
                s->handler = ParseStatements({"END"});
            ExpectWord("END");
            return s;
        }
        if (AcceptWord("TRY")) {
            // The word after the body decides which statement this is, so the body is read before
            // one is made. A try has either EXCEPT or FINALLY; to have both, one try must stand
            // inside another.
            auto body = ParseStatements({"EXCEPT", "FINALLY"});
            if (AcceptWord("EXCEPT")) {
                auto s = MakeS(Stmt::TryExcept, pos);
                s->body = std::move(body);
                if (IsWord("ON"))
                    FailHere(QStringLiteral("'on ... do' n'est pas pris en charge"));
                s->handler = ParseStatements({"END"});
                ExpectWord("END");
                return s;
            }
            ExpectWord("FINALLY");
            auto s = MakeS(Stmt::TryFinally, pos);
            s->body = std::move(body);
            s->handler = ParseStatements({"END"});
            ExpectWord("END");
            return s;
        }
        if (AcceptWord("RAISE")) {
            // Nothing after the word means raising the handled exception again. Whether a handler
            // surrounds it is checked in GenStmt.
            if (IsSym(";") || IsWord("END") || IsWord("ELSE") || IsWord("UNTIL"))
                return MakeS(Stmt::Reraise, pos);
            auto s = MakeS(Stmt::Raise, pos);
            // "raise Exception.Create(text)", the one exception the language has.
            if (IsWord("EXCEPTION")) {
                ++p;
                ExpectSym(".");
                ExpectWord("CREATE");
                ExpectSym("(");
                s->value = ParseExpr();
                ExpectSym(")");
            } else {
                s->value = ParseExpr();
            }
            return s;
        }
        if (AcceptWord("BREAK"))
            return MakeS(Stmt::Break, pos);
        if (AcceptWord("CONTINUE"))
            return MakeS(Stmt::Continue, pos);
        if (AcceptWord("EXIT")) {
            auto s = MakeS(Stmt::Exit, pos);
            if (AcceptSym("(")) {
                if (!IsSym(")"))
                    s->value = ParseExpr();
                ExpectSym(")");
            }
            return s;
        }
        if (IsWord("WITH") || IsWord("GOTO") || IsWord("ASM"))
            FailHere(QStringLiteral("Instruction non prise en charge '%1'").arg(Cur().text));
        // No keyword matched, so this is an assignment or a call. Without `:=` the designator
        // itself is the statement, and GenStmt checks that it names a routine.
        ExprP d = ParseDesignator();
        if (AcceptSym(":=")) {
            auto s = MakeS(Stmt::Assign, pos);
            s->target = d;
            s->value = ParseExpr();
            return s;
        }
        auto s = MakeS(Stmt::CallS, pos);
        s->target = d;
        return s;
    }

    // Cleans up every block between here and the region where the jump lands.
    void LeaveRegions(size_t downTo) {
        // Goes from the innermost block outwards. For a break inside `try try break finally A end
        // finally B end` the code of A comes first, then B, then the caller's jump. downTo is the
        // number of regions that stay open.
        for (size_t k = regions.size(); k > downTo; --k) {
            // A copy, because the vector is cut and rebuilt below while r is still in use.
            const Region r = regions[k - 1];
            switch (r.kind) {
            case Region::ExceptBody: Emit(Op::PopTry, 0, 0); break;
            case Region::FinallyBody: {
                Emit(Op::PopTry, 1, 0);
                // The finally block runs here too; the regions inside it are its own.
                std::vector<Region> saved(regions.begin() + qsizetype(k - 1), regions.end());
                // While the finally block is generated, only the regions outside its try are
                // visible, plus its own. The ones removed are put back afterwards, since the
                // statements following the jump in the source are still inside them.
                regions.resize(k - 1);
                regions.push_back({Region::FinallyBlock});
                GenBlock(*r.finallyBlock);
                regions.pop_back();
                Emit(Op::EndFinally, 0, 0);
                regions.insert(regions.end(), saved.begin(), saved.end());
                break;
            }
            // Jumping out of a handler ends it as its normal end would, so the exception counts as
            // handled.
            case Region::ExceptHandler: Emit(Op::EndExcept, 0, 0); break;
            case Region::FinallyBlock:
                Fail(Cur().pos, QStringLiteral("Sortie d'un bloc finally interdite"));
            case Region::Loop: break;
            }
        }
    }
    void GenBlock(const std::vector<StmtP>& list) {
        for (const StmtP& s : list)
            GenStmt(s);
    }
    void GenLoopBody(const StmtP& body, std::vector<size_t>& breaks, std::vector<size_t>& continues) {
        // The region covers the body alone: a break can't come from the loop's condition, which is
        // an expression.
        regions.push_back({Region::Loop, nullptr, &breaks, &continues});
        GenStmt(body);
        regions.pop_back();
    }
    void GenStmt(const StmtP& s) {
        Nest n(*this);
        const TypeRef tInt = ScalarType(TypeKind::Integer);
        const TypeRef tBool = ScalarType(TypeKind::Boolean);
        switch (s->kind) {
        case Stmt::Empty: return;
        case Stmt::Compound: GenBlock(s->body); return;
        case Stmt::Assign: GenAssign(s); return;
        case Stmt::CallS: {
            const ExprP& e = s->target;
            if (e->kind != Expr::Name && e->kind != Expr::Call)
                Fail(s->pos, QStringLiteral("Instruction attendue"));
            const Symbol* sym = Find(e->s);
            if (!sym)
                Fail(e->pos, QStringLiteral("Identificateur inconnu '%1'").arg(e->s));
            if (sym->kind != Symbol::Proc && sym->kind != Symbol::Host && sym->kind != Symbol::StdR)
                Fail(e->pos, QStringLiteral("Instruction attendue"));
            // The result of a function called as a statement is dropped, so that the stack is
            // level again between statements.
            if (GenCall(e, *sym)->kind != TypeKind::Void)
                Emit(Op::Pop, 0, s->pos);
            return;
        }
        case Stmt::If: {
            GenTo(s->cond, tBool);
            const size_t jf = Emit(Op::JmpF, 0, s->pos);
            GenStmt(s->then);
            if (s->otherwise) {
                // Ends the THEN part by jumping over the ELSE part; without it both would run.
                const size_t j = Emit(Op::Jmp, 0, s->pos);
                Patch(jf, Here());
                GenStmt(s->otherwise);
                Patch(j, Here());
            } else {
                Patch(jf, Here());
            }
            return;
        }
        case Stmt::While: {
            std::vector<size_t> breaks, continues;
            const size_t top = Here();
            GenTo(s->cond, tBool);
            // A false condition leaves by the same list as the breaks, since both go to the first
            // instruction after the loop.
            breaks.push_back(Emit(Op::JmpF, 0, s->pos));
            GenLoopBody(s->then, breaks, continues);
            // Continue lands on the Loop instruction, which leads back to the condition. The turn
            // is thus counted against the step bound however it ended.
            for (size_t c : continues)
                Patch(c, Here());
            Emit(Op::Loop, qint32(top), s->pos);
            for (size_t b : breaks)
                Patch(b, Here());
            return;
        }
        case Stmt::Repeat: {
            std::vector<size_t> breaks, continues;
            const size_t top = Here();
            auto block = MakeS(Stmt::Compound, s->pos);
            block->body = s->body;
            GenLoopBody(block, breaks, continues);
            // Continue goes to the test and not to the top, so UNTIL is still evaluated in that
            // turn.
            for (size_t c : continues)
                Patch(c, Here());
            GenTo(s->cond, tBool);
            breaks.push_back(Emit(Op::JmpT, 0, s->pos));
            Emit(Op::Loop, qint32(top), s->pos);
            for (size_t b : breaks)
                Patch(b, Here());
            return;
        }
        case Stmt::For: {
            // Only a plain local or global will do: the instructions below address its slot
            // directly, and the slot of a var parameter holds a reference.
            const Symbol* v = Find(s->target->s);
            if (!v || (v->kind != Symbol::Local && v->kind != Symbol::Global))
                Fail(s->target->pos, QStringLiteral("Variable de boucle attendue"));
            if (v->type->kind != TypeKind::Integer && v->type->kind != TypeKind::Char)
                Fail(s->target->pos, QStringLiteral("Variable de boucle entière attendue"));
            const Op load = v->kind == Symbol::Local ? Op::LoadLN : Op::LoadGN;
            const Op store = v->kind == Symbol::Local ? Op::StoreLN : Op::StoreGN;
            // The end value is computed once and kept in a hidden slot, so changing a variable
            // used in it does not change the number of turns.
            const int limit = NewTemp(v->type);
            GenTo(s->from, v->type);
            Emit(store, v->slot, s->pos);
            GenTo(s->to, v->type);
            Emit(Op::StoreLN, limit, s->pos);
            std::vector<size_t> breaks, continues;
            // No turn when the range is empty; the last turn stops before the counter steps
            // past the limit (so a limit at the largest Integer ends).
            Emit(load, v->slot, s->pos);
            Emit(Op::LoadLN, limit, s->pos);
            Emit(s->downto ? Op::LtI : Op::GtI, 0, s->pos);
            breaks.push_back(Emit(Op::JmpT, 0, s->pos));
            const size_t top = Here();
            GenLoopBody(s->then, breaks, continues);
            for (size_t c : continues)
                Patch(c, Here());
            // `for i := 1 to 3` runs with 1, 2 and 3 and leaves at this equality test with i still
            // 3. `for i := 5 to 3` stores 5 and leaves at the test before the body. Continue lands
            // here, so it does not skip the step.
            Emit(load, v->slot, s->pos);
            Emit(Op::LoadLN, limit, s->pos);
            Emit(Op::EqI, 0, s->pos);
            breaks.push_back(Emit(Op::JmpT, 0, s->pos));
            Emit(load, v->slot, s->pos);
            Emit(Op::PushInt, IntConst(1), s->pos);
            Emit(s->downto ? Op::SubI : Op::AddI, 0, s->pos);
            Emit(store, v->slot, s->pos);
            Emit(Op::Loop, qint32(top), s->pos);
            for (size_t b : breaks)
                Patch(b, Here());
            return;
        }
        case Stmt::Case: {
            const TypeRef t = Gen(s->cond);
            if (t->kind != TypeKind::Integer && t->kind != TypeKind::Char)
                Fail(s->cond->pos, QStringLiteral("Type ordinal attendu"));
            // The selector is evaluated once into a hidden slot, and each label compares with
            // that.
            const int sel = NewTemp(t);
            Emit(Op::StoreLN, sel, s->pos);
            std::vector<size_t> ends;
            for (const CaseBranch& b : s->branches) {
                std::vector<size_t> hits;
                for (const auto& [lo, hi] : b.labels) {
                    auto label = [&](const ExprP& e) {
                        Value v;
                        TypeRef lt;
                        // No conversion is made: the label must have the selector's own type. A
                        // one-letter label fits a Char selector because Fold makes it a Char.
                        if (!Fold(e, v, lt) || (lt->kind != t->kind))
                            Fail(e->pos, QStringLiteral("Constante de type '%1' attendue").arg(t->Name()));
                        return v.i;
                    };
                    const qint64 a = label(lo);
                    Emit(Op::LoadLN, sel, lo->pos);
                    Emit(Op::PushInt, IntConst(a), lo->pos);
                    if (!hi) {
                        Emit(Op::EqI, 0, lo->pos);
                        hits.push_back(Emit(Op::JmpT, 0, lo->pos));
                    } else {
                        const qint64 z = label(hi);
                        // For the label 3..5, a selector of 2 is below 3 and skips the second
                        // test; 4 passes it and hits; 6 fails both and goes on to the next label.
                        // The comma emits the comparison first and keeps the index of the jump.
                        const size_t skip = (Emit(Op::LtI, 0, lo->pos), Emit(Op::JmpT, 0, lo->pos));
                        Emit(Op::LoadLN, sel, hi->pos);
                        Emit(Op::PushInt, IntConst(z), hi->pos);
                        Emit(Op::LeI, 0, hi->pos);
                        hits.push_back(Emit(Op::JmpT, 0, hi->pos));
                        Patch(skip, Here());
                    }
                }
                // Reached when no label of this branch matched; it leads to the tests of the next
                // one. A branch that ran jumps to the very end, so there is no falling through and
                // the first match wins.
                const size_t next = Emit(Op::Jmp, 0, s->pos);
                for (size_t h : hits)
                    Patch(h, Here());
                GenStmt(b.body);
                ends.push_back(Emit(Op::Jmp, 0, s->pos));
                Patch(next, Here());
            }
            // The ELSE statements. With none, a selector that matches no label does nothing.
            GenBlock(s->handler);
            for (size_t e : ends)
                Patch(e, Here());
            return;
        }
        case Stmt::Break:
        case Stmt::Continue: {
            // Finds the innermost loop. k then counts the regions up to and including that loop,
            // so LeaveRegions(k) cleans up only the blocks inside it.
            size_t k = regions.size();
            while (k > 0 && regions[k - 1].kind != Region::Loop)
                --k;
            if (k == 0)
                Fail(s->pos, QStringLiteral("'%1' hors d'une boucle").arg(s->kind == Stmt::Break ? "Break" : "Continue"));
            LeaveRegions(k);
            auto* list = s->kind == Stmt::Break ? regions[k - 1].breaks : regions[k - 1].continues;
            list->push_back(Emit(Op::Jmp, 0, s->pos));
            return;
        }
        case Stmt::Exit: {
            if (s->value) {
                if (!procResult || procResult->kind == TypeKind::Void)
                    Fail(s->pos, QStringLiteral("Exit avec une valeur hors d'une fonction"));
                // The value is computed and stored before the clean-up, so the finally blocks run
                // after it and can still change Result.
                GenTo(s->value, procResult);
                Emit(Numeric(Op::StoreL, procResult), proc->ResultSlot, s->pos);
            }
            // With 0, all open blocks of the procedure are left, loops and try blocks alike.
            LeaveRegions(0);
            exits->push_back(Emit(Op::Jmp, 0, s->pos));
            return;
        }
        case Stmt::TryExcept: {
            const size_t t = Emit(Op::TryExcept, 0, s->pos);
            regions.push_back({Region::ExceptBody});
            GenBlock(s->body);
            regions.pop_back();
            // The normal end of the body closes the protected block and jumps over the handler and
            // its EndExcept, as there is no exception to end.
            Emit(Op::PopTry, 0, s->pos);
            const size_t j = Emit(Op::Jmp, 0, s->pos);
            Patch(t, Here());
            regions.push_back({Region::ExceptHandler});
            GenBlock(s->handler);
            regions.pop_back();
            Emit(Op::EndExcept, 0, s->pos);
            Patch(j, Here());
            return;
        }
        case Stmt::TryFinally: {
            const size_t t = Emit(Op::TryFinally, 0, s->pos);
            regions.push_back({Region::FinallyBody, &s->handler});
            GenBlock(s->body);
            regions.pop_back();
            // The normal path runs on into the same finally code that an exception jumps to, and
            // EndFinally goes on or raises again accordingly. Operand 1 marks a finally block, 0
            // an except block.
            Emit(Op::PopTry, 1, s->pos);
            Patch(t, Here());
            regions.push_back({Region::FinallyBlock});
            GenBlock(s->handler);
            regions.pop_back();
            Emit(Op::EndFinally, 0, s->pos);
            return;
        }
        case Stmt::Raise:
            GenTo(s->value, ScalarType(TypeKind::String));
            Emit(Op::Raise, 0, s->pos);
            return;
        case Stmt::Reraise: {
            bool inHandler = false;
            // The handler may be at any depth, so a raise in a loop within an except block is
            // accepted.
            for (const Region& r : regions)
                inHandler |= r.kind == Region::ExceptHandler;
            if (!inHandler)
                Fail(s->pos, QStringLiteral("'raise' seul hors d'un bloc except"));
            Emit(Op::Reraise, 0, s->pos);
            return;
        }
        }
        (void)tInt;
    }

    void GenAssign(const StmtP& s) {
        // Inside function F, `F := 5` stores into the result slot exactly as `Result := 5` does.
        // Read in an expression, F goes through GenName and is a recursive call.
        const ExprP& t = s->target;
        // The function's name stands for its result.
        if (t->kind == Expr::Name && procResult && procResult->kind != TypeKind::Void &&
            t->s == procName && !(locals && locals->contains(t->s))) {
            GenTo(s->value, procResult);
            Emit(Numeric(Op::StoreL, procResult), proc->ResultSlot, s->pos);
            return;
        }
        if (t->kind == Expr::Name) {
            const Symbol* v = Find(t->s);
            if (!v)
                Fail(t->pos, QStringLiteral("Identificateur inconnu '%1'").arg(t->s));
            // Constants and routines are known names too, but they have no slot to store into.
            if (v->kind != Symbol::Local && v->kind != Symbol::Global && v->kind != Symbol::VarParam)
                Fail(t->pos, QStringLiteral("Affectation impossible à '%1'").arg(t->s));
            GenTo(s->value, v->type);
            Emit(v->kind == Symbol::Local    ? Numeric(Op::StoreL, v->type)
                 : v->kind == Symbol::Global ? Numeric(Op::StoreG, v->type)
                                             : Op::StoreVL,
                 v->slot, s->pos);
            return;
        }
        if (t->kind == Expr::Index) {
            // A character of a text, or an element of an array.
            const TypeRef base = GenRef(t->left);
            // The reference to the whole text is already on the stack. `s[1] := 'x'` then pushes 1
            // and 120, and StrSetRef takes all three.
            if (base->kind == TypeKind::String) {
                GenTo(t->right, ScalarType(TypeKind::Integer));
                GenTo(s->value, ScalarType(TypeKind::Char));
                Emit(Op::StrSetRef, 0, s->pos);
                return;
            }
            if (base->kind != TypeKind::Array)
                Fail(t->pos, QStringLiteral("Tableau attendu"));
            // The index becomes part of the reference before the value is generated, so index
            // expressions run before the right-hand side.
            GenTo(t->right, ScalarType(TypeKind::Integer));
            Emit(Op::RefIdx, TypeIndex(base), t->pos);
            GenTo(s->value, base->element);
            Emit(Op::StoreRef, 0, s->pos);
            return;
        }
        Fail(s->pos, QStringLiteral("Affectation impossible"));
    }

    // ---- declarations
    void ParseVarSection(bool global) {
        // The section has no closing word; it lasts as long as a name follows. BEGIN, VAR or
        // PROCEDURE are reserved and end it.
        while (Cur().kind == TokenKind::Identifier && !IsKeyword(Cur().text)) {
            std::vector<std::pair<QString, qint32>> names;
            do {
                // Each name keeps its own position, so a redeclaration is reported at that name
                // and not at the end of the list.
                const qint32 pos = Cur().pos;
                names.push_back({Ident(), pos});
            } while (AcceptSym(","));
            ExpectSym(":");
            const TypeRef t = ParseType();
            if (AcceptSym("="))
                FailHere(QStringLiteral("Valeur initiale non prise en charge"));
            ExpectSym(";");
            for (const auto& [name, pos] : names) {
                Symbol s;
                s.type = t;
                if (global) {
                    s.kind = Symbol::Global;
                    // Taken before the type is appended, so the slot is the index the variable is
                    // about to get.
                    s.slot = int(prog.GlobalTypes.size());
                    prog.GlobalTypes.push_back(TypeIndex(t));
                    Declare(globals, name, s, pos);
                } else {
                    s.kind = Symbol::Local;
                    s.slot = NewTemp(t);
                    Declare(*locals, name, s, pos);
                }
            }
        }
    }
    void ParseConstSection(QHash<QString, Symbol>& scope) {
        // A constant has no slot: its value stays in the symbol and is pushed at each use. Each
        // one is declared before the next is read, so `B = A * 2` may follow `A = 3` and gives 6.
        while (Cur().kind == TokenKind::Identifier && !IsKeyword(Cur().text)) {
            const qint32 pos = Cur().pos;
            const QString name = Ident();
            if (AcceptSym(":"))
                FailHere(QStringLiteral("Constante typée non prise en charge"));
            ExpectSym("=");
            ExprP e = ParseExpr();
            Symbol s;
            s.kind = Symbol::Const;
            if (!Fold(e, s.constant, s.type))
                Fail(e->pos, QStringLiteral("Expression constante attendue"));
            ExpectSym(";");
            Declare(scope, name, s, pos);
        }
    }
    void ParseRoutine(bool function) {
        const RoutineSig sig = ParseHeader(function);
        ExpectSym(";");
        if (IsWord("EXTERNAL"))
            FailHere(QStringLiteral("Les routines externes sont interdites"));
        // Only a routine announced with FORWARD may appear a second time. The host's and the
        // standard routines are in globals as well, and the test of the kind refuses their names.
        Symbol* existing = globals.contains(sig.name) ? &globals[sig.name] : nullptr;
        int index;
        if (existing) {
            if (existing->kind != Symbol::Proc || existing->defined)
                Fail(sig.pos, QStringLiteral("Identificateur redéclaré '%1'").arg(sig.name));
            index = existing->slot;
            if (existing->params.size() != sig.params.size() || !SameType(existing->type, sig.result))
                Fail(sig.pos, QStringLiteral("L'en-tête de '%1' diffère de sa déclaration").arg(sig.name));
        } else {
            // The routine gets its number and its symbol before its body is compiled, so it can
            // call itself. With FORWARD, two routines can call each other, because the number
            // stays the same when the body comes.
            Symbol s;
            s.kind = Symbol::Proc;
            s.type = sig.result;
            s.params = sig.params;
            s.varParams = sig.varParams;
            index = int(prog.Procedures.size());
            s.slot = index;
            s.defined = false;
            globals.insert(sig.name, s);
            Procedure pr;
            pr.Name = sig.name;
            pr.ParamCount = int(sig.params.size());
            pr.VarParam = sig.varParams;
            prog.Procedures.push_back(pr);
        }
        if (AcceptWord("FORWARD")) {
            ExpectSym(";");
            return;
        }
        globals[sig.name].defined = true;
        GenRoutineBody(index, sig);
    }
    void GenRoutineBody(int index, const RoutineSig& sig) {
        QHash<QString, Symbol> scope;
        // The table lives in this call, and locals is set back to null when the body is done.
        locals = &scope;
        procIndex = index;
        proc = &prog.Procedures[size_t(index)];
        proc->SlotTypes.clear();
        proc->Code.clear();
        proc->SourcePos.clear();
        procResult = sig.result;
        procName = sig.name;
        // Parameters come first because Procedure expects them in slots 0 to ParamCount - 1. For
        // `function F(a: Integer; var b: String): Double`, a has slot 0, b slot 1, Result slot 2,
        // and the first local variable slot 3.
        for (size_t k = 0; k < sig.params.size(); ++k) {
            Symbol s;
            s.kind = sig.varParams[k] ? Symbol::VarParam : Symbol::Local;
            s.type = sig.params[k];
            s.slot = NewTemp(sig.params[k]);
            Declare(scope, sig.varNames[qsizetype(k)], s, sig.pos);
        }
        if (sig.result->kind != TypeKind::Void) {
            Symbol s;
            s.kind = Symbol::Local;
            s.type = sig.result;
            s.slot = NewTemp(sig.result);
            proc->ResultSlot = s.slot;
            scope.insert(QStringLiteral("RESULT"), s);
        }
        while (true) {
            if (AcceptWord("VAR"))
                ParseVarSection(false);
            else if (AcceptWord("CONST"))
                ParseConstSection(scope);
            else if (IsWord("PROCEDURE") || IsWord("FUNCTION"))
                FailHere(QStringLiteral("Les routines imbriquées ne sont pas prises en charge"));
            else
                break;
        }
        ExpectWord("BEGIN");
        // The body is read to its end before any of it is generated, so a break in a try block
        // finds the finally statements already in the tree.
        auto body = ParseStatements({"END"});
        ExpectWord("END");
        ExpectSym(";");
        std::vector<size_t> exitJumps;
        exits = &exitJumps;
        // Parameter names come from the header; the slots were declared above.
        GenBlock(body);
        // Exits land on the Ret emitted next. Deserialize requires that last Ret in every
        // procedure.
        for (size_t j : exitJumps)
            Patch(j, Here());
        Emit(Op::Ret, 0, sig.pos);
        locals = nullptr;
        proc = nullptr;
        procResult.reset();
        procName.clear();
    }

    void ParseProgram() {
        if (AcceptWord("PROGRAM")) {
            Ident();
            ExpectSym(";");
        }
        // The main block, a procedure of its own for its hidden temporaries.
        Procedure mainProc;
        mainProc.Name = QStringLiteral("!MAIN");
        std::vector<StmtP> mainBody;
        qint32 mainPos = 0;
        if (AcceptWord("USES")) {
            do {
                const qint32 pos = Cur().pos;
                const QString unit = Ident();
                // SYSTEM is always accepted; any other unit needs a hook that answers true.
                if (unit != QLatin1String("SYSTEM") && !(owner->OnUses && owner->OnUses(*owner, unit)))
                    Fail(pos, QStringLiteral("Identificateur inconnu '%1'").arg(unit));
            } while (AcceptSym(","));
            ExpectSym(";");
        }
        while (true) {
            if (AcceptWord("VAR"))
                ParseVarSection(true);
            else if (AcceptWord("CONST"))
                ParseConstSection(globals);
            else if (AcceptWord("PROCEDURE"))
                ParseRoutine(false);
            else if (AcceptWord("FUNCTION"))
                ParseRoutine(true);
            else if (IsWord("TYPE") || IsWord("LABEL"))
                FailHere(QStringLiteral("Déclaration non prise en charge '%1'").arg(Cur().text));
            else
                break;
        }
        // A call may already have been generated to a routine announced with FORWARD, and without
        // a body it would lead to a procedure with no instructions.
        for (auto it = globals.constBegin(); it != globals.constEnd(); ++it)
            if (it->kind == Symbol::Proc && !it->defined)
                Fail(mainPos, QStringLiteral("Routine '%1' déclarée sans corps").arg(it.key()));
        mainPos = Cur().pos;
        ExpectWord("BEGIN");
        mainBody = ParseStatements({"END"});
        ExpectWord("END");
        ExpectSym(".");
        if (Cur().kind != TokenKind::End)
            FailHere(QStringLiteral("Texte après la fin du programme"));
        // Appended only now, when all routines have their numbers. Appending can move the whole
        // vector, so proc is set afterwards.
        prog.Procedures.push_back(mainProc);
        prog.Main = int(prog.Procedures.size() - 1);
        proc = &prog.Procedures.back();
        procIndex = prog.Main;
        std::vector<size_t> exitJumps;
        exits = &exitJumps;
        GenBlock(mainBody);
        for (size_t j : exitJumps)
            Patch(j, Here());
        Emit(Op::Ret, 0, mainPos);
        proc = nullptr;
    }

    TPSCompiler* owner = nullptr;
};

TPSCompiler::TPSCompiler() : d_(std::make_unique<Impl>()) { d_->owner = this; }
TPSCompiler::~TPSCompiler() = default;

bool TPSCompiler::AddFunction(const QString& declaration) {
    // Hosts declare the same routines before every compilation (a report compiles its scripts
    // once per run): the headers read once are kept, since they depend on their text alone.
    static QMutex cacheLock;
    // Shared by all compilers in the process, which is why the lock is needed. Only the reading of
    // a header is saved; the tests at the end of the method are made on each call.
    static QHash<QString, RoutineSig> cache;
    Impl& c = *d_;
    RoutineSig sig;
    bool cached = false;
    {
        // The lock covers the lookup and, further down, the insertion, but not the parsing. Two
        // threads may read the same header at once and then store equal entries.
        QMutexLocker locker(&cacheLock);
        const auto it = cache.constFind(declaration);
        if (it != cache.constEnd()) {
            sig = *it;
            cached = true;
        }
    }
    if (!cached) {
        try {
            const auto saved = std::move(c.toks);
            const size_t savedP = c.p;
            c.toks = Tokenize(declaration);
            c.p = 0;
            bool function = false;
            if (c.AcceptWord("FUNCTION"))
                function = true;
            else
                c.ExpectWord("PROCEDURE");
            sig = c.ParseHeader(function);
            // The closing semicolon is optional, but anything after it makes the declaration
            // refused.
            c.AcceptSym(";");
            const bool ok = c.Cur().kind == TokenKind::End;
            c.toks = saved;
            c.p = savedP;
            if (!ok)
                return false;
        } catch (const LexError&) {
            return false;
        } catch (const CompileError&) {
            return false;
        }
        QMutexLocker locker(&cacheLock);
        // Bounds the cache. Once 4096 headers are stored, further ones are simply parsed on each
        // call, with the same result.
        if (cache.size() < 4096)
            cache.insert(declaration, sig);
    }
    // The first declaration of a name stands, and a second one is refused even if it is identical.
    if (c.hostIndex.contains(sig.name))
        return false;
    for (bool v : sig.varParams)
        if (v)
            return false; // host routines take their arguments by value
    // The size is read before the routine is appended, so it is the index the routine will have.
    c.hostIndex.insert(sig.name, int(c.hosts.size()));
    c.hosts.push_back(std::move(sig));
    return true;
}

void TPSCompiler::AddStandardLibrary() { d_->stdLib = true; }

// Forgets the host's declarations as well as the last result. The OnUses hook stays set.
void TPSCompiler::Clear() {
    d_->Reset();
    d_->hosts.clear();
    d_->hostIndex.clear();
    d_->stdLib = false;
    messages_.clear();
    output_.clear();
    compiled_ = false;
}

bool TPSCompiler::Compile(const QString& source) {
    // Drops declarations made before this call, so the host must make them from OnUses when it is
    // asked for SYSTEM. Such a hook also has to call AddStandardLibrary itself; it is added
    // automatically only when there is no hook.
    Clear();
    Impl& c = *d_;
    try {
        if (source.size() > kMaxSourceLength)
            throw CompileError{0, QStringLiteral("Script trop long")};
        if (OnUses) {
            if (!OnUses(*this, QStringLiteral("SYSTEM")))
                throw CompileError{0, QStringLiteral("Identificateur inconnu 'SYSTEM'")};
        } else {
            AddStandardLibrary();
        }
        // The host's routines, then the standard library where the host left the name free.
        for (size_t k = 0; k < c.hosts.size(); ++k) {
            // k is both the symbol's slot and the index in HostNames, HostArgCounts and
            // HostHasResult, so the three lists must grow together.
            const RoutineSig& h = c.hosts[k];
            Symbol s;
            s.kind = Symbol::Host;
            s.type = h.result;
            s.params = h.params;
            s.varParams = h.varParams;
            s.slot = int(k);
            c.globals.insert(h.name, s);
            c.prog.HostNames << h.name;
            c.prog.HostArgCounts.push_back(int(h.params.size()));
            c.prog.HostHasResult.push_back(h.result->kind != TypeKind::Void);
            for (const TypeRef& t : h.params)
                c.TypeIndex(t);
        }
        if (c.stdLib) {
            // GenStd handles these by name, and Find must know them for a call to get there.
            static const char* const special[] = {"ORD", "INC", "DEC", "HIGH", "LOW"};
            for (const StdRoutine& r : StdRoutines())
                if (!c.globals.contains(QLatin1String(r.Name))) {
                    // The symbol only marks the name as a standard routine. Its parameter list
                    // stays empty, because GenCall hands such names to GenStd, which checks the
                    // arguments itself.
                    Symbol s;
                    s.kind = Symbol::StdR;
                    s.type = ScalarType(r.Result);
                    c.globals.insert(QLatin1String(r.Name), s);
                }
            for (const char* n : special)
                if (!c.globals.contains(QLatin1String(n))) {
                    Symbol s;
                    s.kind = Symbol::StdR;
                    s.type = ScalarType(TypeKind::Integer);
                    c.globals.insert(QLatin1String(n), s);
                }
        }
        c.toks = Tokenize(source);
        c.ParseProgram();
        output_ = c.prog.Serialize();
        // Set last, so an error anywhere before leaves it false and the output empty.
        compiled_ = true;
    } catch (const LexError& e) {
        // The first error ends the compilation, so there is one message at most.
        messages_.push_back({MessageKind::Error, e.pos, e.message});
    } catch (const CompileError& e) {
        messages_.push_back({MessageKind::Error, e.pos, e.message});
    }
    // Declarations stay for the next compilation only through the hook.
    c.hosts.clear();
    c.hostIndex.clear();
    c.stdLib = false;
    return compiled_;
}

bool TPSCompiler::GetOutput(QByteArray& code) const {
    // After a failure the caller's array is left as it was.
    if (!compiled_)
        return false;
    code = output_;
    return true;
}

} // namespace pascalscript
