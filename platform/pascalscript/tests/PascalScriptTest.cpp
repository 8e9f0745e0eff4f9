/*
 * Checks the script compiler and executer end to end: a script goes in as source, is compiled to
 * byte code, loaded and run, and the text it hands to WriteText is compared with what Pascal rules
 * give. Most tests go through Output, which expects success, while those that look for a failure
 * call RunScript and inspect the messages or the error. The loading test drives the compiler and
 * the executer directly, because it needs to damage the byte code and leave out a routine between
 * the two steps. Each script gets its own compiler and executer there, so nothing carries over
 * from one script to the next.
 */
#include "PsCompiler.h"
#include "PsExec.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace pascalscript;

namespace {

// A script compiled with WriteText as its one host routine; the text it wrote, or the error.
struct ScriptRun {
    bool compiled = false;
    bool ran = false;
    QString output;
    std::vector<CompilerMessage> messages;
    QString error;
    // The procedure and position of a run-time error, copied from the executer after the run; both
    // stay -1 when the script did not compile.
    int errorProc = -1;
    int errorPos = -1;
};

// Takes a script through every stage and stops after a failed compile, with the messages already
// copied. Text written before a run-time error stays in output.
ScriptRun RunScript(const QString& source) {
    ScriptRun r;
    TPSCompiler c;
    // Only the unit SYSTEM is known, so naming another in a uses clause is a compile error. Host
    // routines are declared here for the compiler and registered again below for the executer,
    // where the names are in upper case.
    c.OnUses = [](TPSCompiler& cc, const QString& unit) {
        if (unit != QLatin1String("SYSTEM"))
            return false;
        cc.AddFunction("procedure WriteText(Str: String);");
        cc.AddFunction("function Twice(Value: Double): Double");
        cc.AddStandardLibrary();
        return true;
    };
    r.compiled = c.Compile(source);
    r.messages = c.Messages();
    if (!r.compiled)
        return r;
    QByteArray code;
    // EXPECT rather than ASSERT, since a fatal assertion returns without a value and cannot be
    // used in a function that returns one.
    EXPECT_TRUE(c.GetOutput(code));
    TPSExec x;
    // Routines have to be registered before LoadData, which refuses code that calls an unknown
    // one.
    x.RegisterStandardLibrary();
    x.RegisterFunction("WRITETEXT", [&](std::vector<Value>& a, Value&) { r.output += a[0].s; });
    x.RegisterFunction("TWICE", [](std::vector<Value>& a, Value& res) { res.d = 2 * a[0].d; });
    EXPECT_TRUE(x.LoadData(code));
    r.ran = x.RunScript();
    r.error = x.ExceptionText;
    r.errorProc = x.ExceptionProc;
    r.errorPos = x.ExceptionPos;
    return r;
}

// Wraps statements in begin and end, with the declarations in front, and expects both the compile
// and the run to succeed.
QString Output(const QString& body, const QString& decls = QString()) {
    const ScriptRun r = RunScript(decls + "\nbegin\n" + body + "\nend.");
    // A failed compile shows its first message; the list may be empty, hence the test before
    // indexing it.
    EXPECT_TRUE(r.compiled) << qPrintable(r.messages.empty() ? QString() : r.messages[0].Text);
    EXPECT_TRUE(r.ran) << qPrintable(r.error);
    return r.output;
}

} // namespace

// Beyond precedence, the table pins choices that are easy to change by accident. Integer wraps at
// 32 bits although Value stores 64, -7 div 2 is -3 and not a floored -4, and Round takes halves to
// the even neighbour (2.5 gives 2, 3.5 gives 4). FloatToStr and StrToFloat use a decimal comma
// while source literals use a point, and Length('été') is 3 because characters are counted, not
// UTF-8 bytes.
TEST(PascalScript, ExpressionsFollowPascalRules) {
    struct Case {
        const char* expr;
        const char* expected;
    } cases[] = {
        {"IntToStr(2 + 3 * 4)", "14"},
        {"IntToStr((2 + 3) * 4)", "20"},
        {"IntToStr(7 div 2) + ' ' + IntToStr(7 mod 2)", "3 1"},
        {"IntToStr(-7 div 2) + ' ' + IntToStr(-7 mod 2)", "-3 -1"},
        {"FloatToStr(10 / 4)", "2,5"},
        {"FloatToStr(1 + 0.5)", "1,5"},
        {"IntToStr(2147483647 + 1)", "-2147483648"},
        {"IntToStr($FF shl 4) + IntToStr(6 and 3) + IntToStr(6 or 1) + IntToStr(6 xor 3)", "4080275"},
        {"IntToStr(Round(2.5)) + IntToStr(Round(3.5)) + IntToStr(Trunc(-2.7))", "24-2"},
        {"IntToStr(Ord('A')) + Chr(66) + 'C'", "65BC"},
        {"Copy('Bonjour', 2, 3) + IntToStr(Pos('j', 'Bonjour'))", "onj4"},
        {"UpperCase('abc') + LowerCase('DéF') + Trim('  x  ')", "ABCdéfx"},
        {"PadL('7', 3) + '|' + PadR('7', 3) + '|' + PadZ('7', 3)", "  7|7  |007"},
        {"StringOfChar('-', 3) + IntToStr(Length('été'))", "---3"},
        {"IntToStr(StrToInt('42') + StrToIntDef('x', -1))", "41"},
        {"FloatToStr(StrToFloat('1,25') * 2)", "2,5"},
        {"FloatToStr(Twice(3))", "6"},
        {"IntToStr(Abs(-3)) + FloatToStr(Abs(-1.5)) + IntToStr(Sqr(4))", "31,516"},
        {"'a' + #13#10 + 'b'''", "a\r\nb'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Output(QStringLiteral("WriteText(%1);").arg(c.expr)), QString::fromUtf8(c.expected))
            << c.expr;
    EXPECT_EQ(Output("if (1 < 2) and not (3 > 4) or False then WriteText('v') else WriteText('f');"), "v");
    EXPECT_EQ(Output("if ('a' < 'b') and ('abc' = 'abc') and ('x' <> 'y') then WriteText('ok');"), "ok");
}

TEST(PascalScript, StatementsAndLoops) {
    EXPECT_EQ(Output("for i := 1 to 5 do WriteText(IntToStr(i));", "var i: Integer;"), "12345");
    EXPECT_EQ(Output("for i := 3 downto 1 do WriteText(IntToStr(i));", "var i: Integer;"), "321");
    // A for loop tests its range before the first turn, so the body is skipped.
    EXPECT_EQ(Output("for i := 5 to 1 do WriteText('x');", "var i: Integer;"), "");
    // A limit at the largest Integer ends.
    EXPECT_EQ(Output("n := 0; for i := 2147483645 to 2147483647 do n := n + 1; WriteText(IntToStr(n));",
                     "var i, n: Integer;"), "3");
    // Even values are skipped by continue, which still returns to the loop's test. The break is
    // first reached at 9, because 8 has already gone round, leaving 1357.
    EXPECT_EQ(Output("i := 0; while True do begin i := i + 1; if i mod 2 = 0 then continue; if i > 7 then break; WriteText(IntToStr(i)); end;",
                     "var i: Integer;"), "1357");
    EXPECT_EQ(Output("i := 0; repeat i := i + 1; WriteText(IntToStr(i)) until i >= 3;", "var i: Integer;"), "123");
    // Covers each form of case label: 0 alone gives z, the list 1, 2 gives pp, the range 3..5
    // gives mmm, and 6 falls to else.
    EXPECT_EQ(Output("for i := 0 to 6 do case i of 0: WriteText('z'); 1, 2: WriteText('p'); 3..5: WriteText('m') else WriteText('e') end;",
                     "var i: Integer;"), "zppmmme");
    EXPECT_EQ(Output("c := 'b'; case c of 'a': WriteText('A'); 'b': WriteText('B'); end;", "var c: Char;"), "B");
    // Text is indexed from 1: s[2] replaces the b, and s[3] is the c appended at the end.
    EXPECT_EQ(Output("s := 'abc'; s[2] := 'X'; WriteText(s + s[3]);", "var s: String;"), "aXcc");
}

// The declarations exercise both ways to return a result, by Result and by the function's own
// name, as well as Exit with and without a value and a forward declaration called before its body.
TEST(PascalScript, RoutinesWithValueAndVarParameters) {
    const QString decls = R"(
const Base = 10;
function Fact(n: Integer): Integer;
begin
  if n <= 1 then Result := 1 else Result := n * Fact(n - 1);
end;
procedure Swap(var a, b: Integer);
var t: Integer;
begin t := a; a := b; b := t; end;
procedure Bump(a: Integer; var b: Integer);
begin a := a + 1; b := b + Base; end;
function Sign(x: Double): Integer;
begin
  Sign := 0;
  if x > 0 then Exit(1);
  if x < 0 then begin Result := -1; Exit; end;
end;
function Later(x: Integer): Integer; forward;
function Sooner(x: Integer): Integer; begin Result := Later(x) + 1; end;
function Later(x: Integer): Integer; begin Result := x * 2; end;
var x, y: Integer; s: String;
)";
    EXPECT_EQ(Output("WriteText(IntToStr(Fact(10)));", decls), "3628800");
    // Swap makes x 2 and y 1. Bump then adds 1 to its own copy of x, which is lost, and 10 to y
    // itself, so the text is 2 followed by 11.
    EXPECT_EQ(Output("x := 1; y := 2; Swap(x, y); Bump(x, y); WriteText(IntToStr(x) + IntToStr(y));", decls), "211");
    EXPECT_EQ(Output("WriteText(IntToStr(Sign(2.5)) + IntToStr(Sign(-1)) + IntToStr(Sign(0)));", decls), "1-10");
    EXPECT_EQ(Output("WriteText(IntToStr(Sooner(4)));", decls), "9");
    // Step by step: abcdef, then adef after Delete, XYadef after Insert, and XYad once cut to four
    // characters.
    EXPECT_EQ(Output("s := 'abcdef'; Delete(s, 2, 2); Insert('XY', s, 1); SetLength(s, 4); WriteText(s);", decls), "XYad");
    EXPECT_EQ(Output("x := 5; Inc(x); Inc(x, 10); Dec(x, 2); WriteText(IntToStr(x));", decls), "14");
}

TEST(PascalScript, ArraysStaticAndDynamic) {
    const QString decls = "var a: array[1..3] of Integer; b: array[1..3] of Integer; d: array of String; "
                          "m: array[0..1, 0..1] of Integer; i: Integer;";
    // Assigning a static array copies it, so b[1] := 9 leaves a[1] at 1; the last two digits are
    // the bounds 1 and 3.
    EXPECT_EQ(Output("for i := 1 to 3 do a[i] := i * i; b := a; b[1] := 9; "
                     "WriteText(IntToStr(a[1]) + IntToStr(b[1]) + IntToStr(Low(a)) + IntToStr(High(a)));", decls),
              "1913");
    // Growing a dynamic array keeps its elements and adds an empty text. It is indexed from 0, so
    // High is 2 when Length is 3.
    EXPECT_EQ(Output("SetLength(d, 2); d[0] := 'x'; d[1] := 'y'; SetLength(d, 3); "
                     "WriteText(d[0] + d[1] + '[' + d[2] + ']' + IntToStr(Length(d)) + IntToStr(High(d)));", decls),
              "xy[]32");
    // m[1, 0] and m[1][0] name the same element: 4 plus 1 from Inc, plus 2, makes 7.
    EXPECT_EQ(Output("m[1, 0] := 4; m[0][1] := 2; Inc(m[1, 0]); WriteText(IntToStr(m[1][0] + m[0, 1]));", decls), "7");
    // The index comes from a variable, so the bounds check is the one made while running.
    const ScriptRun r = RunScript(decls + " begin i := 4; a[i] := 1; end.");
    EXPECT_FALSE(r.ran);
    EXPECT_TRUE(r.error.contains("Indice hors limites")) << qPrintable(r.error);
}

TEST(PascalScript, ExceptionsAndFinally) {
    EXPECT_EQ(Output("try WriteText('a'); raise Exception.Create('boum'); WriteText('x'); "
                     "except WriteText('[' + ExceptionMessage + ']'); end; WriteText('b');"),
              "a[boum]b");
    // The division by zero passes through the inner finally before the outer except handles it,
    // hence f before e.
    EXPECT_EQ(Output("try try i := 1 div (i - i); finally WriteText('f'); end; except WriteText('e'); end;",
                     "var i: Integer;"),
              "fe");
    // Leaving a protected block by break or exit runs its finally block once.
    EXPECT_EQ(Output("for i := 1 to 3 do try if i = 2 then break; WriteText(IntToStr(i)); finally WriteText('f'); end;",
                     "var i: Integer;"),
              "1ff");
    // Exit leaves the whole procedure, so the x after the block is not written, but the finally
    // block still runs.
    EXPECT_EQ(Output("P; WriteText('.');", "procedure P; begin try Exit; finally WriteText('f'); end; WriteText('x'); end;"),
              "f.");
    // A bare raise inside except passes the same exception on, with its message intact.
    EXPECT_EQ(Output("try try RaiseException('un'); except raise; end; except WriteText(ExceptionMessage); end;"), "un");
    const ScriptRun r = RunScript("var i: Integer; begin WriteText('partiel'); i := 0; i := 5 div i; end.");
    EXPECT_FALSE(r.ran);
    EXPECT_EQ(r.error, QStringLiteral("Division par zéro"));
    EXPECT_GE(r.errorProc, 0);
    EXPECT_GT(r.errorPos, 0);
}

// Positions are 0-based offsets into the source: in the first case Foo starts after the six
// characters of "begin ". Names are reported in upper case.
TEST(PascalScript, CompileErrorsCarryTheirPosition) {
    struct Case {
        const char* source;
        int pos;      // where the message points, -1 to skip the check
        const char* text;
    } cases[] = {
        {"begin Foo; end.", 6, "Identificateur inconnu 'FOO'"},
        {"var i: Integer; begin i := 'x'; end.", 27, "Types incompatibles"},
        {"begin WriteText('a') WriteText('b'); end.", 21, "';' attendu"},
        {"uses Windows; begin end.", 5, "Identificateur inconnu 'WINDOWS'"},
        {"function Beep(f: Integer): Boolean; external 'kernel32.dll'; begin end.", 36, "externes"},
        {"begin WriteText('abc); end.", 16, "Chaîne non terminée"},
        {"begin end", -1, "'.' attendu"},
        {"begin if 1 then ; end.", -1, "Types incompatibles"},
        {"begin break; end.", 6, "hors d'une boucle"},
    };
    for (const Case& c : cases) {
        const ScriptRun r = RunScript(QString::fromUtf8(c.source));
        EXPECT_FALSE(r.compiled) << c.source;
        // One message per source is expected. The check is fatal because the lines below index the
        // first message.
        ASSERT_EQ(r.messages.size(), 1u) << c.source;
        EXPECT_TRUE(r.messages[0].Text.contains(QString::fromUtf8(c.text))) << c.source << " -> "
                                                                            << qPrintable(r.messages[0].Text);
        if (c.pos >= 0) {
            EXPECT_EQ(r.messages[0].Pos, c.pos) << c.source;
        }
    }
    // Deep nesting is refused, not a stack overflow.
    const ScriptRun deep = RunScript("begin WriteText(IntToStr(" + QString(100000, '(') + "1" + QString(100000, ')') + ")); end.");
    EXPECT_FALSE(deep.compiled);
    const ScriptRun minus = RunScript("var i: Integer; begin i := " + QString(40000, '-') + "1; end.");
    EXPECT_FALSE(minus.compiled);
}

TEST(PascalScript, RunawayScriptsStopAtTheirBounds) {
    QElapsedTimer timer;
    timer.start();
    // The bounds cannot be caught by the script itself.
    const ScriptRun loop = RunScript("begin try while True do ; except WriteText('pris'); end; end.");
    // An empty output shows that the except block did not run when the step limit struck.
    EXPECT_FALSE(loop.ran);
    EXPECT_TRUE(loop.error.contains("étapes")) << qPrintable(loop.error);
    EXPECT_EQ(loop.output, "");
    const ScriptRun recursion = RunScript("procedure P; begin P; end; begin P; end.");
    EXPECT_FALSE(recursion.ran);
    EXPECT_TRUE(recursion.error.contains("appels imbriqués")) << qPrintable(recursion.error);
    // Doubling from one character reaches kMaxStringLength, 2 to the power 24, in 24 turns, so the
    // text limit stops this loop long before the step limit could.
    const ScriptRun doubling = RunScript("var s: String; begin s := 'x'; while True do s := s + s; end.");
    EXPECT_FALSE(doubling.ran);
    EXPECT_TRUE(doubling.error.contains("Chaîne trop longue")) << qPrintable(doubling.error);
    const ScriptRun big = RunScript("var s: String; begin s := StringOfChar('x', 100000000); end.");
    EXPECT_FALSE(big.ran);
    // In milliseconds, for the four scripts together.
    EXPECT_LT(timer.elapsed(), 20000);
}

TEST(PascalScript, LoadingRefusesDamagedCodeAndMissingRoutines) {
    TPSCompiler c;
    // Accepts whatever unit is named, since only the byte code matters here.
    c.OnUses = [](TPSCompiler& cc, const QString&) {
        cc.AddFunction("procedure WriteText(Str: String);");
        cc.AddStandardLibrary();
        return true;
    };
    ASSERT_TRUE(c.Compile("begin WriteText(IntToStr(1)); end."));
    QByteArray code;
    ASSERT_TRUE(c.GetOutput(code));
    TPSExec x;
    x.RegisterStandardLibrary();
    EXPECT_FALSE(x.LoadData(code)); // WRITETEXT not registered
    x.RegisterFunction("WRITETEXT", [](std::vector<Value>&, Value&) {});
    // The same executer loads the code once the routine is registered, so a refused load does not
    // spoil it.
    EXPECT_TRUE(x.LoadData(code));
    // Cuts at nothing, inside the first bytes, halfway and one byte short of the end.
    for (int cut : {0, 4, int(code.size()) / 2, int(code.size()) - 1})
        EXPECT_FALSE(x.LoadData(code.left(cut))) << cut;
    QByteArray flipped = code;
    flipped[flipped.size() - 10] = char(0x7F);
    x.LoadData(flipped); // may load or not, must not crash
    EXPECT_FALSE(x.LoadData("not byte code"));
    // A compile without a uses hook gets the standard library alone.
    TPSCompiler bare;
    // The second compile reuses the same compiler after a success, and still has to refuse the
    // undeclared WriteText.
    EXPECT_TRUE(bare.Compile("var s: String; begin s := IntToStr(3); end."));
    EXPECT_FALSE(bare.Compile("begin WriteText('x'); end."));
    // A host declaration that does not parse is refused.
    TPSCompiler d;
    // The declaration has no routine name.
    EXPECT_FALSE(d.AddFunction("function (x: Integer)"));
}
