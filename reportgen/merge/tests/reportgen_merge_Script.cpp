/*
 * Exercises the report scripting engine at three levels: the date helper by itself, scripts run
 * directly through TScript or RunScriptObjet, and scripts embedded in a document that goes through
 * a merge. The direct tests depend on process-wide state: SetScriptContext installs the data and
 * document that script routines read and change, and SetReportServices installs the receiver of
 * message boxes and log lines. Both take raw pointers to locals, so they are reset before those
 * locals die. The merge tests build a small document, run TThreadFusion, then check either the
 * text read back from the merged page or the boxes raised.
 */
#include "UDateUtils.h"
#include "UDonnees.h"
#include "UEnLettres.h"
#include "UGlobals.h"
#include "UPageFus.h"
#include "UReportServices.h"
#include "UScript.h"
#include "UScriptFunc.h"
#include "UThreadFusion.h"

#include "Cp1252.h"
#include "RichText.h"
#include "RtlDateTime.h"

#include <QFile>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace reportgen;

namespace {

// Scripts run against this data and document.
struct Context {
    // The script context points at data and doc, so a Context has to stay alive for as long as
    // scripts run against it.
    TReportData data;
    TDocument doc;
    TObjet* owner = nullptr;

    Context() {
        // Single fields go through SetChampValue with their type letter, whereas the list fields
        // and the variable below are given their Value directly.
        auto add = [&](const QString& name, char type, const QString& value) {
            data.SingleFields.push_back(std::make_unique<TChamp>(name, type));
            SetChampValue(*data.SingleFields.back(), value);
        };
        add("Texte", 'C', "abc");
        add("Nombre", 'N', "12,5");
        add("Entier", 'C', "42");
        add("Naissance", 'D', "02/05/1931");
        add("Deces", 'D', "14/03/2024");
        add("Annee", 'C', "2024");
        // 31 February does not exist, so reading this field as a date has to give 0, as does the
        // bare year "2024" above.
        add("Fevrier", 'C', "20240231");
        // Times come as four digits (hhmm) here and six (hhmmss) in the next field; both forms
        // must be readable by GetValueTime.
        add("Heure", 'H', "1435");
        add("Secondes", 'C', "143550");
        auto liste = std::make_unique<TListe>();
        liste->Name = "Defunts";
        // The field keeps a raw pointer to its list. Moving the unique_ptr into data.Lists later
        // does not move the list itself, so the pointer stays valid.
        liste->Fields.push_back(std::make_unique<TChamp>("Nom", 'C', liste.get()));
        liste->Fields.back()->Value = "MARTIN";
        liste->Fields.push_back(std::make_unique<TChamp>("Age", 'N', liste.get()));
        liste->Fields.back()->Value = "90";
        data.Lists.push_back(std::move(liste));
        data.Variables.push_back(std::make_unique<TChamp>("_Variables:Page", 'C'));
        data.Variables.back()->Value = "3";
        for (const char* name : {"Titulaire", "Autre"}) {
            doc.Objets.push_back(std::make_unique<TObjet>(okText));
            doc.Objets.back()->Name = name;
        }
        doc.Objets.push_back(std::make_unique<TObjet>(okScript));
        owner = doc.Objets.back().get();
        owner->Name = "Script";
        owner->Identifier = "ObjScript";
        auto total = std::make_unique<TCumul>();
        // The total is tied to the Age field by pointer, and 174 differs from that field's value
        // of 90, so a test can tell a total from a plain read.
        total->Field = data.Lists[0]->Fields[1].get();
        total->Total = 174;
        owner->Totals.push_back(std::move(total));
        SetScriptContext(&data, &doc, false);
        CurrentScriptObjet = owner;
    }
    // A destructor body runs before the members are destroyed, so the global context is cleared
    // while data and doc still exist.
    ~Context() { SetScriptContext(nullptr, nullptr, false); }

    TChamp* Field(const QString& name) { return ScriptChamp(name); }
};

// Wraps statements in begin and end, so a body cannot declare variables or functions; sources that
// need them go to TScript whole. On failure the messages are returned in place of the output,
// which makes a failed comparison print the reason.
QString RunBody(const QString& body, bool* ok = nullptr) {
    auto s = TScript::CreateWithSource("begin\n" + body + "\nend.");
    const bool done = s->Execute();
    if (ok)
        *ok = done;
    if (!done)
        return (s->CompileMessages + s->RunMessages).join(" | ");
    return s->Output;
}

// Records the message boxes and error lines the scripts raise.
struct Boxes : IReportServices {
    // Boxes and log lines are kept apart because the same script failure goes to one or the other
    // depending on the designer flag of the script context.
    QStringList shown, logged;
    void ShowMessage(TMessageKind, const QString& text) override { shown << text; }
    void WriteErrorLog(const QString& line) override { logged << line; }
};

} // namespace

TEST(ScriptMonths, AddMonthClipsTheDayAndKeepsTheTime) {
    using rtl::EncodeDate;
    // Dates are day counts with the time of day as the fraction, so 10.5 / 24 is 10:30. Clipping
    // follows the target month: 29 February 2000 plus 1200 months gives 28 February 2100, as 2100
    // is not a leap year. Going back 27 months from March 2024 passes March 2022 and ends in
    // December 2021.
    struct Case {
        double from;
        int months;
        double expected;
    } cases[] = {
        {EncodeDate(2024, 1, 31), 1, EncodeDate(2024, 2, 29)},
        {EncodeDate(2023, 1, 31), 1, EncodeDate(2023, 2, 28)},
        {EncodeDate(2024, 1, 31), -2, EncodeDate(2023, 11, 30)},
        {EncodeDate(2024, 1, 31), 12, EncodeDate(2025, 1, 31)},
        {EncodeDate(2024, 1, 15), -1, EncodeDate(2023, 12, 15)},
        {EncodeDate(2024, 12, 15), 1, EncodeDate(2025, 1, 15)},
        {EncodeDate(2024, 3, 10), -27, EncodeDate(2021, 12, 10)},
        {EncodeDate(2000, 2, 29), 12 * 100, EncodeDate(2100, 2, 28)},
        {EncodeDate(2024, 3, 15) + 10.5 / 24, 1, EncodeDate(2024, 4, 15) + 10.5 / 24},
    };
    // The tolerance of 1e-9 day is under a tenth of a millisecond, enough to absorb rounding in
    // the fraction without hiding a lost time of day.
    for (const Case& c : cases)
        EXPECT_NEAR(IncAMonth(c.from, c.months), c.expected, 1e-9)
            << rtl::EncodeDate(1, 1, 1) << " case " << c.months;
}

TEST(ScriptHost, RoutinesReadWriteAndFormat) {
    Context ctx;
    // Several expected strings are joined results. "-10" is -1 for a match followed by 0 for none,
    // so scripts must test SameText with <> 0, not = 1. "1740" is the total 174 followed by 0 for
    // 'Age' without its list. "18110" is hour 18, minute 1, second 1 and millisecond 0. "4
    // 2024314" starts with Thursday, counted from Monday as 1.
    struct Case {
        const char* body;
        const char* expected;
    } cases[] = {
        {"WriteText(GetValue('texte') + GetValueStr('TEXTE'))", "abcabc"},
        {"WriteText(IntToStr(GetValueInt('Entier') + GetValueInt('Texte')))", "42"},
        {"WriteText(FloatToStr(GetValueDbl('Nombre') * 2))", "25"},
        {"WriteText(FormatDateTime('dd/mm/yyyy', GetValueDate('Deces')))", "14/03/2024"},
        {"WriteText(FloatToStr(GetValueDate('Annee') + GetValueDate('Fevrier')))", "0"},
        {"WriteText(FormatDateTime('hh:nn:ss', GetValueTime('Secondes')))", "14:35:50"},
        {"WriteText(GetValueStr('Defunts::Nom') + GetValueStr('defunts::age'))", "MARTIN90"},
        // an unknown list: the single fields, then the variables
        {"WriteText(GetValueStr('Inconnue::Texte') + GetValueStr('Inconnue::_Variables:Page'))",
         "abc3"},
        {"WriteText(GetValueStr('Absent') + IntToStr(GetValueInt('Absent')))", "0"},
        {"WriteText(FloatToStr(GetCumulDbl('Defunts::Age')) + FloatToStr(GetCumulDbl('Age')))",
         "1740"},
        {"WriteText(IntToStr(SameText('abc', 'ABC')) + IntToStr(SameText('a', 'b')))", "-10"},
        {"if SameText('abc', 'ABC') <> 0 then WriteText('egal')", "egal"},
        {"WriteText(StringReplace('AXBXC', 'X', '-', False) + StringReplace('AXBXC', 'X', '-', "
         "True) + StringReplace('axb', 'X', '-', True))",
         "A-BXCA-B-Caxb"},
        {"WriteText(FormatFloat('0.00', 2.5) + ' ' + FormatFloat('#,##0', 1234))", "2,50 1\u00a0234"},
        {"WriteText(NumericToTTL(1001.5))", ""}, // filled below from the speller
        {"WriteText(IntToStr(DayOfTheWeek(GetValueDate('Deces'))) + ' ' + "
         "IntToStr(YearOf(GetValueDate('Deces'))) + IntToStr(MonthOf(GetValueDate('Deces'))) + "
         "IntToStr(DayOf(GetValueDate('Deces'))))",
         "4 2024314"},
        {"WriteText(FormatDateTime('dd/mm/yyyy', AddYear(GetValueDate('Deces'), 30)))",
         "14/03/2054"},
        {"WriteText(FormatDateTime('dd/mm/yyyy hh:nn', AddHour(AddDay(AddWeek("
         "GetValueDate('Deces'), 1), -1), 25)))",
         "21/03/2024 01:00"},
        {"WriteText(FormatDateTime('hh:nn:ss.zzz', AddMilliSecond(AddSecond(AddMinute(0, 90), 5), "
         "7)))",
         "01:30:05.007"},
        {"WriteText(IntToStr(HourOf(0.75)) + IntToStr(MinuteOf(0.75 + 1/1440)) + "
         "IntToStr(SecondOf(1/86400)) + IntToStr(MilliSecondOf(0)))",
         "18110"},
        {"WriteTextLn('a')", "a\r\n"},
        {"WriteText('')", ""},
    };
    for (const Case& c : cases) {
        QString expected = QString::fromUtf8(c.expected);
        // The expected words come from the speller itself, so this case checks that the routine
        // passes the amount on with these arguments, not the wording.
        if (QByteArray(c.body).contains("NumericToTTL"))
            expected = AmountToWords(0, true, 1001.5, "FRA");
        EXPECT_EQ(RunBody(c.body), expected) << c.body;
    }
}

TEST(ScriptHost, SettersConvertByTheFieldType) {
    Context ctx;
    // Added after the context was installed; scripts still find it because the context refers to
    // data by pointer.
    ctx.data.SingleFields.push_back(std::make_unique<TChamp>("NombreN", 'N'));
    // The unknown name 'Absent' must not stop the script: the statement after it still has to
    // change Defunts::Nom. The returned text is ignored, so a failure shows up in the field checks
    // below.
    RunBody("SetValueDbl('Texte', 2.5); SetValueDbl('NombreN', 2.5); SetValueInt('Entier', -7);"
        "SetValueDate('Naissance', AddMonth(GetValueDate('Deces'), 1));"
        "SetValueTime('Heure', GetValueTime('Secondes')); SetValueStr('Absent', 'x');"
        "SetValueStr('Defunts::Nom', 'DURAND')");
    // The same 2.5 is stored with a point and twelve decimals in a 'C' field, but as "2,5" in an
    // 'N' field.
    EXPECT_EQ(ctx.Field("Texte")->Value, "2.500000000000");
    EXPECT_EQ(ctx.Field("NombreN")->Value, "2,5");
    EXPECT_EQ(ctx.Field("Entier")->Value, "-7");
    EXPECT_EQ(ctx.Field("Naissance")->Value, "20240414");
    // The source time was 14:35:50. An 'H' field keeps hours and minutes, so the seconds are lost
    // and reading it back gives 14:35:00.
    EXPECT_EQ(ctx.Field("Heure")->Value, "1435");
    EXPECT_EQ(ctx.Field("Defunts::Nom")->Value, "DURAND");
    EXPECT_EQ(RunBody("WriteText(FormatDateTime('hh:nn:ss', GetValueTime('Heure')))"), "14:35:00");
}

TEST(ScriptHost, ObjectsHiddenAndShownByName) {
    Context ctx;
    // Names match whatever their case, and 'personne', which matches no object, must not prevent
    // the statements after it from running.
    RunBody("HideObject('TITULAIRE'); HideObject('personne'); HideObject('Autre'); ShowObject('autre')");
    EXPECT_FALSE(ctx.doc.Objets[0]->VisibleNow);
    EXPECT_TRUE(ctx.doc.Objets[1]->VisibleNow);
}

TEST(ScriptRun, MessagesAndFailures) {
    Context ctx;
    TScript s;
    // The undeclared x is at zero-based offset 18: six characters for "begin" and its newline, two
    // blanks, then ten for "WriteText(". In hexadecimal that is 12, hence the "0012 " expected
    // below.
    s.SetScript("begin\n  WriteText(x)\nend.");
    EXPECT_FALSE(s.Compile());
    ASSERT_FALSE(s.CompileMessages.isEmpty());
    // positions: at least four upper-case hexadecimal digits, a blank, the text
    EXPECT_TRUE(s.CompileMessages[0].startsWith("0012 ")) << s.CompileMessages[0].toStdString();

    // Starts as true so that the check below proves RunBody wrote the failure into it.
    bool ok = true;
    const QString failed =
        RunBody("WriteText('partiel'); RaiseException('boum')", &ok);
    EXPECT_FALSE(ok);
    // The literal is split after the accent bytes because the c that follows is a hexadecimal
    // digit and would be read as part of the escape.
    EXPECT_TRUE(failed.startsWith(QString::fromUtf8("[Erreur d'ex\xc3\xa9" "cution] : boum  dans ")))
        << failed.toStdString();

    // Both sources must be turned down by Compile, before any statement can run: one has a uses
    // clause, the other binds a function to an external library.
    for (const char* refused : {"uses Windows;\nbegin end.",
                                "function F(a: Integer): Integer; external 'libc.so';\nbegin end."}) {
        TScript r;
        r.SetScript(refused);
        EXPECT_FALSE(r.Compile()) << refused;
    }

    // a failing script prints the error mark, never its partial output
    TScriptObjet* script = ctx.owner->AddScript(0, "begin WriteText('a'); RaiseException('x') end.",
                                                QString());
    Boxes boxes;
    SetReportServices(&boxes);
    QString result;
    EXPECT_FALSE(RunScriptObjet(*script, result));
    EXPECT_EQ(result, "*ERREUR DE SCRIPT*");
    EXPECT_TRUE(boxes.shown.isEmpty()); // outside the designer: no box, an error line
    ASSERT_EQ(boxes.logged.size(), 1);
    EXPECT_TRUE(boxes.logged[0].startsWith("ObjScript(ObjScript) - Script ERROR \n[Erreur"));
    // With the designer flag set, the next failure must raise a box instead of adding a log line.
    SetScriptContext(&ctx.data, &ctx.doc, true);
    // The second run must compile this new text. Reusing the earlier script would fail at run time
    // and put an error line under the heading.
    script->ScriptText = "begin WriteText( end.";
    EXPECT_FALSE(RunScriptObjet(*script, result));
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0], "ObjScript(ObjScript) - Script ERROR \n"); // compile failure: heading only
    // boxes is a local, so it is unregistered before it goes out of scope.
    SetReportServices(nullptr);
}

TEST(ScriptRun, RunawayScriptsAreStopped) {
    Context ctx;
    // An endless loop never finishes by itself, so Execute has to stop it and return false;
    // otherwise the test would hang.
    for (const char* body : {"while True do ;",
                             "s := 'x'; while True do s := s + s;"}) {
        bool ok = true;
        const QString r = RunBody(QString("\n") + body, &ok);
        EXPECT_FALSE(ok) << body;
    }
    // Recursion without an end must also be stopped, and must leave a single message rather than
    // one for each nested call.
    auto s = TScript::CreateWithSource(
        "function F(n: Integer): Integer; begin Result := F(n + 1) end;\nbegin F(0) end.");
    EXPECT_FALSE(s->Execute());
    EXPECT_EQ(s->RunMessages.size(), 1);
}

TEST(ScriptRun, HelpListGroupsTheRoutines) {
    TScript s;
    // The list is filled without any script being set. This count, the 38 below and the fixed
    // positions must follow any routine that is added, removed or moved; the assertion also
    // protects the indexing that comes next.
    ASSERT_EQ(s.Functions.size(), 62u);
    EXPECT_EQ(s.Functions.front()->Name, "IntToStr");
    EXPECT_EQ(s.Functions.front()->Declaration, "IntToStr(Value: Integer): String");
    EXPECT_EQ(s.Functions[6]->Declaration, "Copy(var S: String; Index, Count:Integer)");
    // Parameters are counted by name, not by type group: S, Index and Count make 3 although the
    // last two share one type.
    EXPECT_EQ(s.Functions[6]->ParamCount, 3);
    EXPECT_EQ(s.Functions.back()->Category, "Manipulation d'objets");
    EXPECT_TRUE(s.Functions.back()->Declaration.isEmpty());
    EXPECT_EQ(HostDeclarations().size(), 38);
}

namespace {

// Appends a script field to the given text. The id is padded to three digits, so 1 becomes
// "Script-001", and it has to equal the number passed to AddScript for the field to find its
// script.
QByteArray ScriptField(const QString& before, int id) {
    richtext::TRichText rt;
    rt.SetPlainText(before);
    const QString name = QString("Script-%1").arg(id, 3, 10, QChar('0'));
    rt.InsertInsertPoint(rt.CharacterCount(), QChar(0xA4), "[" + name + "]", name);
    return rt.Rtf();
}

// The document owns the object. The returned pointer survives later additions, since a growing
// vector moves the unique_ptrs and not the objects.
TObjet* AddObjet(TDocument& doc, int kind, int section, const QString& name, const QByteArray& rtf) {
    auto o = std::make_unique<TObjet>(kind);
    o->Name = name;
    o->Identifier = "Id" + name;
    o->SectionIndex = section;
    o->Width = 12;
    o->Height = 0.6;
    o->Content = rtf;
    doc.Objets.push_back(std::move(o));
    return doc.Objets.back().get();
}

// Full years between two dates: 2024 - 1931 gives 93, then one is taken off because March comes
// before the birth month of May, which leaves 92.
const char* const kAgeScript =
    "var n, d: Double; a: Integer;\n"
    "begin\n"
    "   n := GetValueDate('Naissance'); d := GetValueDate('DateInhumation');\n"
    "   a := YearOf(d) - YearOf(n);\n"
    "   if (MonthOf(d) < MonthOf(n)) or ((MonthOf(d) = MonthOf(n)) and (DayOf(d) < DayOf(n))) then\n"
    "      a := a - 1;\n"
    "   WriteText(IntToStr(a) + ' ans');\n"
    "end.";

// Three sections: the holder and a script object that hides it when there is no holder; the
// age and a failing script field; a last section.
QStringList MergeTexts(const QString& holder) {
    // Declared first so that it is destroyed last, after the folder and the merge that use its
    // path.
    QTemporaryDir dir;
    TDocument doc;
    auto page = std::make_unique<TPage>();
    for (int i = 0; i < 3; ++i) {
        auto sec = std::make_unique<TSection>();
        sec->AddBand()->Height = 1;
        page->Sections.push_back(std::move(sec));
    }
    doc.Pages.push_back(std::move(page));
    AddObjet(doc, okText, 0, "Titulaire",
             [] {
                 richtext::TRichText rt;
                 rt.SetPlainText("Titulaire : ");
                 rt.InsertInsertPoint(rt.CharacterCount(), u'@', "[Titulaire]", "[Titulaire]@#@");
                 return rt.Rtf();
             }());
    // This object comes after Titulaire in the document, yet its script must take effect before
    // Titulaire is printed, otherwise the empty holder line would reach the page.
    TObjet* hider = AddObjet(doc, okScript, 0, "Masque", QByteArray());
    hider->AddScript(0,
                     "begin if GetValueStr('Titulaire') = '' then HideObject('Titulaire') end.",
                     "secret");
    // Carries two script fields but only script 1 is added to it, so field 007 has to vanish and
    // leave "92 ans" as the end of the text.
    TObjet* age = AddObjet(doc, okText, 1, "Age", [] {
        richtext::TRichText rt;
        rt.SetRtf(ScriptField(QString::fromUtf8("\xc3\x82ge : "), 1));
        rt.InsertInsertPoint(rt.CharacterCount(), QChar(0xA4), "[Script-007]", "Script-007");
        return rt.Rtf();
    }());
    age->AddScript(1, kAgeScript, QString());
    TObjet* broken = AddObjet(doc, okText, 1, "Casse", ScriptField("Erreur : ", 2));
    // Objects are 0.6 high, so a top of 1 places this one below Age in the same section.
    broken->Top = 1;
    // The text 'avant' is written before the division by zero and must not appear: the error mark
    // replaces the field's whole output.
    broken->AddScript(2, "begin WriteText('avant'); WriteText(IntToStr(1 div 0)) end.", QString());
    // A script that writes nothing must still have its field removed, leaving just "Fin".
    AddObjet(doc, okText, 2, "Fin", ScriptField("Fin", 3))->AddScript(3, "begin end.", QString());

    TReportData data;
    // Each field is given as name, type letter and value separated by @#@. An empty holder still
    // defines Titulaire, with an empty value, which is what the hiding script tests for.
    ParseReportData(data,
                    "([[Titulaire@#@C@#@" + holder +
                        "]])([[Naissance@#@D@#@02/05/1931]])([[DateInhumation@#@D@#@14/03/2024]])",
                    dir.filePath("etat.eta"), QString());
    QString previous;
    TFusionFolder folder(NewFusionFolder(dir.path(), true, previous));
    TMergeSettings settings;
    settings.ReportPath = dir.filePath("etat.eta");
    TThreadFusion merge(doc, data, folder, settings);
    // Execute is called directly, so the merge runs on the calling thread and its results can be
    // read on the next line.
    merge.Execute();
    EXPECT_EQ(folder.PageCount(), 1);
    TPageFus merged;
    EXPECT_TRUE(merged.LoadFromFile(folder, 0));
    QStringList texts;
    // Texts are collected band by band and in object order within a band, so the expected lists
    // check the print order too. A hidden object must add no entry at all.
    for (const auto& b : merged.Bandes)
        for (const auto& o : b->Objets) {
            richtext::TRichText rt;
            rt.SetRtf(o->Text);
            texts << o->Name + "=" + rt.PlainText();
        }
    // the hiding object stays hidden for later bands until its own band resets it
    EXPECT_EQ(doc.Objets[0]->VisibleNow, !holder.isEmpty());
    return texts;
}

} // namespace

TEST(ScriptMerge, ScriptFieldsAndObjectsInTheMergedPage) {
    EXPECT_EQ(MergeTexts(QString()),
              QStringList({QString::fromUtf8("Age=\xc3\x82ge : 92 ans"),
                           "Casse=Erreur : *ERREUR DE SCRIPT*", "Fin=Fin"}));
    EXPECT_EQ(MergeTexts("DURAND Paul"),
              QStringList({"Titulaire=Titulaire : DURAND Paul",
                           QString::fromUtf8("Age=\xc3\x82ge : 92 ans"),
                           "Casse=Erreur : *ERREUR DE SCRIPT*", "Fin=Fin"}));
}

TEST(ScriptMerge, MessagesShowOnTheInterfaceThreadWhileTheMergeWaits) {
    struct Recorder : IReportServices {
        QStringList shown;
        // Once false it stays false, so a single box shown on the wrong thread fails the test even
        // if later ones are right.
        bool onUiThread = true;
        void ShowMessage(TMessageKind, const QString& text) override {
            shown << text;
            onUiThread = onUiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        }
    } recorder;
    SetReportServices(&recorder);
    QTemporaryDir dir;
    TDocument doc;
    auto page = std::make_unique<TPage>();
    auto sec = std::make_unique<TSection>();
    sec->AddBand()->Height = 1;
    page->Sections.push_back(std::move(sec));
    doc.Pages.push_back(std::move(page));
    AddObjet(doc, okScript, 0, "Message", QByteArray())
        ->AddScript(0, "begin ShowMessage('Bonjour') end.", QString());
    // The identifier becomes "IdErreur" through AddObjet, which is the name expected in the
    // heading of the second box.
    AddObjet(doc, okScript, 0, "Erreur", QByteArray())
        ->AddScript(0, "begin RaiseException('boum') end.", QString());
    TReportData data;
    QString previous;
    TFusionFolder folder(NewFusionFolder(dir.path(), true, previous));
    TMergeSettings settings;
    settings.DesignerRun = true; // the failing script's box too
    TThreadFusion merge(doc, data, folder, settings);
    merge.Start();
    // The boxes have to be shown by this thread while the merge waits for them, so events must be
    // processed until it ends; going straight to Wait would leave those requests unserved. Each
    // round handles events for at most about 5 ms before checking Running again.
    while (merge.Running())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    merge.Wait();
    // Both globals are reset before the assertion, which may leave the function early, so neither
    // can keep pointing at recorder, data or doc.
    SetReportServices(nullptr);
    SetScriptContext(nullptr, nullptr, false);
    // The boxes must arrive in the order of the script objects in the document, the plain message
    // first and then the failure.
    ASSERT_EQ(recorder.shown.size(), 2);
    EXPECT_EQ(recorder.shown[0], "Bonjour");
    EXPECT_TRUE(recorder.shown[1].startsWith("IdErreur(IdErreur) - Script ERROR \n[Erreur d'ex"));
    EXPECT_TRUE(recorder.onUiThread);
}
