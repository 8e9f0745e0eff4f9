/*
 * Checks how conditions are evaluated against a run's data, attached to document elements and
 * exported as text, plus the encoding and stored-date helpers at the end. ConditionsFixture builds
 * the fields, list and variable in memory, and DocumentFixture adds a document of pages, sections,
 * bands and objects on top of it. Global conditions follow a fixed path: they are put in
 * doc.GlobalConds, AttachGlobalConditions resolves their targets and fills the AttachedConds of
 * those elements, then TraiteCondG evaluates them and sets VisibleNow. Calling TraiteCondG before
 * the attachment would leave it nothing to evaluate. The last three tests need no fixture.
 */
#include "UConditions.h"
#include "UGlobals.h"

#include <gtest/gtest.h>

using namespace reportgen;

namespace {

// A run's data: single fields Nom (C), Montant (N), Vide (N, empty), and a list Defunts with
// Commune (C) and Age (N).
struct ConditionsFixture : ::testing::Test {
    TReportData data;
    // Borrowed pointer: the list belongs to data.Lists and lives as long as data.
    TListe* defunts = nullptr;

    // The order of the single fields matters: AttachmentAndVisibility changes Nom through
    // SingleFields[0].
    void SetUp() override {
        data.SingleFields.push_back(std::make_unique<TChamp>("Nom", 'C'));
        data.SingleFields.back()->Value = "Dupont";
        data.SingleFields.push_back(std::make_unique<TChamp>("Montant", 'N'));
        data.SingleFields.back()->Value = "1,5";
        // Vide is given no Value, which is what the empty-field case of the table relies on.
        data.SingleFields.push_back(std::make_unique<TChamp>("Vide", 'N'));
        data.SingleFields.push_back(std::make_unique<TChamp>("Accent", 'C'));
        data.SingleFields.back()->Value = "é";
        auto liste = std::make_unique<TListe>();
        liste->Name = "Defunts";
        // The field receives its list as a raw pointer. Moving the unique_ptr into data.Lists
        // later keeps the TListe at the same address, so this pointer stays valid.
        liste->Fields.push_back(std::make_unique<TChamp>("Commune", 'C', liste.get()));
        liste->Fields.back()->Value = "Lyon";
        liste->Fields.push_back(std::make_unique<TChamp>("Age", 'N', liste.get()));
        liste->Fields.back()->Value = "84";
        // Taken before the move below, after which liste is null.
        defunts = liste.get();
        data.Lists.push_back(std::move(liste));
        // The variable's name includes the prefix and a single colon, whereas a list field is
        // named with a double colon between list and field.
        data.Variables.push_back(std::make_unique<TChamp>("_Variables:Titre", 'C'));
        data.Variables.back()->Value = "Registre";
    }

    // Evaluates one test against data. With valueKind 0 the value is a literal; with 1 it names
    // another field whose value is compared. The operator is a plain int so that a code outside
    // the known ones, such as 42, can be passed too. The texts go through fromUtf8 so that an
    // accented letter arrives as one character.
    bool test(const char* field, int op, const char* value, int valueKind = 0) {
        TTest t;
        t.FieldName = QString::fromUtf8(field);
        t.Operator = quint8(op);
        t.Value = QString::fromUtf8(value);
        t.ValueKind = quint8(valueKind);
        return EvaluateTest(data, t);
    }
};

} // namespace

// Each row is one test on the fixture's data. Numeric fields compare as numbers when the compared
// value is not empty, so "1,50" equals "1,5", while opContains looks into the text: "1,5" contains
// "5". For opMultipleOf, 84 = 21 x 4 holds, and 84 divided by 5 leaves 4 and does not. "::Nom"
// shows that an empty list name does not fall back to the single field Nom. With valueKind 1, Age
// against Montant compares 84 with 1,5.
TEST_F(ConditionsFixture, TestsOnFieldsListsAndVariables) {
    struct Case {
        const char* field;
        int op;
        const char* value;
        int valueKind;
        bool expected;
    } cases[] = {
        {"Montant", opEqual, "1.5", 0, true}, // "." and "," both separators
        {"Montant", opEqual, "1,50", 0, true},
        {"Montant", opGreater, "1,4", 0, true},
        {"Vide", opEqual, "", 0, true}, // empty compared value: texts
        {"Montant", opEqual, "", 0, false},
        {"Montant", opContains, "5", 0, true},
        {"Montant", opNotContains, "5", 0, false},
        {"nom", opEqual, "DUPONT", 0, true}, // names and ASCII letters ignore case
        {"Nom", opContains, "PON", 0, true},
        {"Accent", opEqual, "É", 0, false},   // only ASCII letters are upper-cased
        {"Nom", opLess, "Dupontel", 0, true}, // a prefix is smaller
        {"Nom", opMultipleOf, "3", 0, true},  // always true on texts
        {"Defunts::Age", opGreaterOrEqual, "84", 0, true},
        {"defunts::commune", opEqual, "lyon", 0, true},
        {"Defunts::Age", opMultipleOf, "4", 0, true},
        {"Defunts::Age", opMultipleOf, "5", 0, false},
        {"Defunts::Age", opMultipleOf, "0", 0, false},   // no division by zero
        {"Defunts::Age", opMultipleOf, "0,7", 0, false}, // integer part 0 as well
        {"Defunts::Age", opMultipleOf, "-1", 0, true},
        {"Defunts::Age", 42, "x", 0, true}, // unknown operator
        {"_VARIABLES:Titre", opEqual, "registre", 0, true},
        {"Inconnu", opEqual, "", 0, true}, // unknown field: empty text
        {"Inconnu::Champ", opDifferent, "", 0, false},
        {"::Nom", opEqual, "Dupont", 0, false},
        {"Nom", opEqual, "Defunts::Commune", 1, false}, // value names another field
        {"Defunts::Commune", opEqual, "Defunts::Commune", 1, true},
        {"Defunts::Age", opGreater, "Montant", 1, true},
        {"Montant", opEqual, "abc", 0, false}, // unconvertible counts as 0
    };
    // EXPECT rather than ASSERT, so one failing row does not hide the following ones; the message
    // names the row.
    for (const Case& c : cases)
        EXPECT_EQ(test(c.field, c.op, c.value, c.valueKind), c.expected)
            << c.field << " op " << c.op << " " << c.value;
}

// The last argument chooses the combination: 1 requires every test to hold, 0 is satisfied by one.
// An empty list with 1 gives false, not the usual "true for nothing", and the else branch of a
// condition without tests depends on that.
TEST_F(ConditionsFixture, CombiningTests) {
    TOwnedList<TTest> tests;
    EXPECT_FALSE(EvaluateTests(data, tests, 1));
    auto add = [&](const char* field, const char* value) {
        tests.push_back(std::make_unique<TTest>());
        tests.back()->FieldName = field;
        tests.back()->Value = value;
    };
    // Nom is Dupont and cannot be Martin as well, so exactly one of the two tests holds and the
    // two combinations must differ.
    add("Nom", "Dupont");
    add("Nom", "Martin");
    EXPECT_FALSE(EvaluateTests(data, tests, 1));
    EXPECT_TRUE(EvaluateTests(data, tests, 0));
}

namespace {

// Two pages; page 1 holds sections En-Tête and Corps with a band Corps; objects Texte 1 and
// Cadre.
struct DocumentFixture : ConditionsFixture {
    // Owns the pages, objects and global conditions; the tests keep raw pointers and references
    // into it.
    TDocument doc;
    void SetUp() override {
        // GoogleTest calls the most derived SetUp, so the base one has to be called here or the
        // data would be empty.
        ConditionsFixture::SetUp();
        // Both pages receive the same two sections, and each section one band named Corps. A
        // band's path therefore needs its page and section to be unambiguous.
        for (int p = 0; p < 2; ++p) {
            auto page = std::make_unique<TPage>();
            for (const char* name : {"En-Tête", "Corps"}) {
                TSection* section = page->AddSection();
                section->Name = QString::fromUtf8(name);
                section->AddBand()->Name = "Corps";
            }
            doc.Pages.push_back(std::move(page));
        }
        // Cadre comes second, and the tests reach it as Objets[1].
        for (const char* name : {"Texte 1", "Cadre"}) {
            doc.Objets.push_back(std::make_unique<TObjet>());
            doc.Objets.back()->Name = name;
        }
    }
    // Adds a global condition and returns it, still owned by doc, so that a test can fill in the
    // else branch. The kind tells how the text is read: 0 a page path, 1 a section path, 2 a band
    // path, 3 an object name. Action 1 hides and 2 shows. A null field leaves the condition
    // without tests. The returned pointer survives later additions, because the vector holds
    // unique_ptrs and not the conditions themselves.
    TCond* addGlobal(quint8 thenKind, const char* thenText, quint8 thenAction, const char* field,
                     const char* value) {
        doc.GlobalConds.push_back(std::make_unique<TCond>());
        TCond* c = doc.GlobalConds.back().get();
        c->ThenKind = thenKind;
        c->ThenText = QString::fromUtf8(thenText);
        c->ThenAction = thenAction;
        c->Operator = 1;
        if (field) {
            // The test keeps its default operator, which compares for equality.
            TTest* t = c->AddTest();
            t->FieldName = field;
            t->Value = value;
        }
        return c;
    }
};

} // namespace

// Page numbers in paths count from 1, so "\Page 2" is Pages[1]. The page lookup disregards what
// follows the page; a number past the last page, a non-number and an empty path give nullptr.
// Section and band names ignore ASCII case.
TEST_F(DocumentFixture, PathsDesignatePagesSectionsAndBands) {
    EXPECT_EQ(FindPageByPath(doc, "\\Page 2\\Corps\\Corps"), doc.Pages[1].get());
    EXPECT_EQ(FindPageByPath(doc, "\\Page 3\\Corps"), nullptr);
    EXPECT_EQ(FindPageByPath(doc, "\\Page x"), nullptr);
    EXPECT_EQ(FindPageByPath(doc, ""), nullptr);
    TPage& page = *doc.Pages[0];
    EXPECT_EQ(FindSectionByPath(page, "\\Page 1\\corps"), page.Sections[1].get());
    EXPECT_EQ(FindBandByPath(page, "\\Page 1\\CORPS\\corps"), page.Sections[1]->Bands[0].get());
    // A path that stops at the section designates no band, even though the section's only band has
    // the same name.
    EXPECT_EQ(FindBandByPath(page, "\\Page 1\\Corps"), nullptr);
}

// Follows conditions from the document's list to the elements they hide or show. The expected
// sizes of AttachedConds show which attachments were kept, and VisibleNow shows which of them
// fired.
TEST_F(DocumentFixture, AttachmentAndVisibility) {
    TBande& band = *doc.Pages[0]->Sections[1]->Bands[0];
    // Hide when Nom is Dupont, then show when Montant is 1.5: both hold, the band is shown.
    addGlobal(2, "\\Page 1\\Corps\\Corps", 1, "Nom", "Dupont");
    addGlobal(2, "\\Page 1\\Corps\\Corps", 2, "Montant", "1.5");
    // On the visible object Cadre the showing attachment is skipped: hidden when Nom holds.
    addGlobal(3, "Cadre", 1, "Nom", "Dupont");
    addGlobal(3, "Cadre", 2, "Montant", "1.5");
    // A vanished object attaches nothing, not even its else branch.
    TCond* gone = addGlobal(3, "Disparu", 1, "Nom", "Dupont");
    // This else branch targets page 2. Had it been attached, page 2 would count two conditions
    // below instead of one.
    gone->ElseKind = 0;
    gone->ElseText = "\\Page 2";
    gone->ElseAction = 1;
    // Without tests: the else branch always fires.
    TCond* empty = addGlobal(0, "\\Page 2", 1, nullptr, nullptr);
    // The accent is written in lower case on both sides; the path differs from the section name
    // En-Tête by an ASCII letter alone.
    empty->ElseKind = 1;
    empty->ElseText = "\\Page 1\\En-tête";
    empty->ElseAction = 1;

    // Must come before TraiteCondG, which works from the attachments made here.
    AttachGlobalConditions(doc);
    EXPECT_EQ(band.AttachedConds.size(), 2u);
    EXPECT_EQ(doc.Pages[1]->AttachedConds.size(), 1u);
    // Both conditions hold. The hiding one comes first and the showing one after it, so the band
    // ends up visible.
    TraiteCondG(data, band);
    EXPECT_TRUE(band.VisibleNow);
    TObjet& cadre = *doc.Objets[1];
    TraiteCondG(data, cadre);
    EXPECT_FALSE(cadre.VisibleNow);
    // The condition has no tests, so its then branch, which would hide page 2, does not fire.
    TraiteCondG(data, *doc.Pages[1]);
    EXPECT_TRUE(doc.Pages[1]->VisibleNow);
    TSection& header = *doc.Pages[0]->Sections[0];
    TraiteCondG(data, header);
    EXPECT_FALSE(header.VisibleNow);

    // Visibility is worked out again at each call: once Nom is Martin the hiding condition fails,
    // and Cadre is visible although the previous call hid it.
    data.SingleFields[0]->Value = "Martin";
    TraiteCondG(data, cadre);
    EXPECT_TRUE(cadre.VisibleNow);

    // Attaching again starts from scratch.
    AttachGlobalConditions(doc);
    // Two and not four: the attachments of the first call were dropped.
    EXPECT_EQ(band.AttachedConds.size(), 2u);
    DetachGlobalConditions(doc);
    EXPECT_TRUE(band.AttachedConds.empty());
}

// Action 3 replaces the field's text. Kind 5 takes the value of the field named in the text, here
// Montant and its "1,5"; kind 4 takes the text itself. A branch with another action yields no
// value, which is different from an empty replacement.
TEST_F(ConditionsFixture, FieldConditionReplacement) {
    TCond cond;
    cond.Operator = 1;
    TTest* t = cond.AddTest();
    t->FieldName = "Nom";
    t->Value = "Dupont";
    cond.ThenKind = 5;
    cond.ThenText = "Montant";
    cond.ThenAction = 3;
    cond.ElseKind = 4;
    cond.ElseText = "autre";
    cond.ElseAction = 0;
    EXPECT_EQ(FieldConditionReplacement(data, cond).value_or("none"), QStringLiteral("1,5"));
    t->Value = "Martin";
    // Martin selects the else branch, whose action is still 0.
    EXPECT_FALSE(FieldConditionReplacement(data, cond).has_value());
    cond.ElseAction = 3;
    EXPECT_EQ(FieldConditionReplacement(data, cond).value_or("none"), QStringLiteral("autre"));
}

// Pins the exact output, including the CRLF line ends and the absence of one after the closing
// tag. Markup characters are escaped in the attribute and in element text. The else replacement
// carries sinon="1", and Operator 1 is written as "Et".
TEST(Conditions, TaggedDescriptions) {
    TCond cond;
    cond.Name = "Nom \"<A&B>\"";
    cond.Operator = 1;
    TTest* t = cond.AddTest();
    t->FieldName = "Liste::Age";
    t->Operator = 5;
    t->Value = "18";
    cond.ThenKind = 5;
    cond.ThenText = "Liste::Nom";
    cond.ElseAction = 3;
    cond.ElseKind = 4;
    cond.ElseText = "x<y";
    EXPECT_EQ(ExportXml(cond),
              QStringLiteral("<condition nom=\"Nom &quot;&lt;A&amp;B&gt;&quot;\">\r\n"
                             "<operateur>Et</operateur>\r\n"
                             "<test>\r\n<champ>Liste::Age</champ>\r\n"
                             "<test code=\"5\"> est inférieur ou égal à</test>\r\n"
                             "<comparaison type=\"chaine\">18</comparaison>\r\n</test>\r\n"
                             "<remplacement type=\"champ\">Liste::Nom</remplacement>\r\n"
                             "<remplacement sinon=\"1\" type=\"chaine\">x&lt;y</remplacement>\r\n"
                             "</condition>"));
    // Without a password the script appears twice, as plain text and as Base64.
    TScriptObjet script;
    script.Id = 3;
    script.ScriptText = "a:=1;";
    EXPECT_EQ(ExportXml(script), QStringLiteral("<script num=\"3\">\r\n<clair>a:=1;</clair>\r\n"
                                                "<code>YTo9MTs=</code>\r\n</script>"));
    // With a password set, the plain script text must no longer appear in the export.
    script.Password = "secret";
    EXPECT_FALSE(ExportXml(script).contains("a:=1"));
}

// Three bytes become four characters, and a shorter last group is filled with "=". The accented
// word has three bytes in Windows-1252 and so needs no filling; in UTF-8 it would have five and
// give eight characters.
TEST(Conditions, Base64PadsToFourCharacters) {
    const std::pair<QString, QString> cases[] = {
        {"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"},
        {QString::fromUtf8("\xc3\xa9t\xc3\xa9"), "6XTp"}, // the Windows-1252 bytes
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(EncodeBase64(text), expected) << text.toStdString();
    // 100 bytes make 34 groups, the last one incomplete: 34 x 4 = 136, with no line breaks added.
    EXPECT_EQ(EncodeBase64(QString(100, u'x')).size(), 136); // one line, however long
}

// Dates become day numbers and times fractions of a day, so noon is 0.5. -1 reports a text that
// cannot be converted: an impossible date such as 30 February, a wrong length, hour 24 with minute
// 60, or a letter among the digits.
TEST(Conditions, StoredValuesBack) {
    EXPECT_EQ(YYYYMMDDToDate("20030101"), 37622.0);
    EXPECT_EQ(YYYYMMDDToDate("20030230"), -1);
    EXPECT_EQ(YYYYMMDDToDate("2003011"), -1);
    EXPECT_DOUBLE_EQ(HHMMSSToTime("120000"), 0.5);
    EXPECT_EQ(HHMMSSToTime("246000"), -1);
    EXPECT_EQ(HHMMSSToTime("12h000"), -1);
}
