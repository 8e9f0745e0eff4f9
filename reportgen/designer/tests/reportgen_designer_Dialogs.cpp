// The designer's dialogs on fixtures: options through a temporary registry, the object library
// window, the section order and the page properties without a printer.
#include "../gallery/GalleryFixtures.h"
#include "ColorBtn.h"
#include "ExtPanel.h"
#include "UDocument.h"
#include "UFBiblio.h"
#include "UFEtiquette.h"
#include "UFOptions.h"
#include "UFPropBande.h"
#include "UFPropPage.h"
#include "UFSection.h"
#include "UFinfos.h"
#include "UGlobals.h"
#include "UObjetLibrary.h"
#include "UOptions.h"
#include "UPrintersInfo.h"

#include "UCondiChamp.h"
#include "UDesignerForms.h"
#include "UFApropos.h"
#include "UFAssist.h"
#include "UFCondi.h"
#include "UFGesCondi.h"
#include "UFPlume.h"
#include "UFSelChamp.h"
#include "UFSupSec.h"
#include "UObjetProps.h"

#include "Dialogs.h"
#include "KalmoraGuiApp.h"
#include "PrintSystem.h"
#include "Registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolTip>

#include <algorithm>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace reportgen;

namespace {

// Googletest builds a new fixture object for each test, so the folder, the queued answers and the
// list of shown messages start empty. The members are destroyed in reverse order: the scope goes
// first, while the responder it points to still exists, and the folder last.
class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        // Environment variables belong to the whole process, so both must point into this test's
        // folder before a test body loads options or builds a dialog. Neither ini file exists yet,
        // and the first load therefore runs on an empty registry.
        qputenv("KALMORA_REGISTRY_USER", dir.filePath(QStringLiteral("user.ini")).toUtf8());
        qputenv("KALMORA_REGISTRY_MACHINE", dir.filePath(QStringLiteral("machine.ini")).toUtf8());
    }
    QTemporaryDir dir;
    dialogs::ScriptedResponder answers;
    // Must stay declared after answers, whose address it takes.
    dialogs::ScopedResponder scope{&answers};
};

} // namespace

// Four steps on one registry: save, cancel, defaults refused, defaults accepted. The dialog edits
// the caller's structure directly, so the test looks at that structure for the immediate effect
// and at a freshly loaded one for what was really written.
TEST_F(Dialogs, OptionsAreSavedReloadedAndCancelled) {
    St_Options options;
    LoadOptions(options, dir.path() + QLatin1Char('/'));
    options.PreviewZoom = 250;
    {
        TFOptions dialog(nullptr, options, dir.path());
        EXPECT_TRUE(dialog.cb_ZoomAp->isChecked());
        // The box is already checked, and Qt signals a change of state only, so it has to be
        // cleared first for the second call to act. Checking it again replaces the zoom of 250
        // with 100.
        dialog.cb_ZoomAp->setChecked(false);
        dialog.cb_ZoomAp->setChecked(true);
        EXPECT_EQ(options.PreviewZoom, 100);
        dialog.cb_Grille->setChecked(false);
        // The table takes ownership of the items. Column 0 holds the tool's name and column 1 its
        // program.
        dialog.gr_Options->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Calculatrice")));
        dialog.gr_Options->setItem(0, 1, new QTableWidgetItem(QStringLiteral("/usr/bin/true")));
        dialog.bt_Enreg->Click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // A second structure, so that what is compared comes from the registry and not from the memory
    // the dialog worked on.
    St_Options back;
    LoadOptions(back, dir.path() + QLatin1Char('/'));
    EXPECT_EQ(back.PreviewZoom, 100);
    EXPECT_FALSE(back.GridActive);
    // The value name is the row number followed by the tool's name: row 0 and Calculatrice give
    // 0Calculatrice. The list is compared whole, so a value written for an empty row would fail
    // here.
    EXPECT_EQ(registry::valueNames(registry::HKEY_CURRENT_USER,
                                   kOptionsKey + QStringLiteral("Menus")),
              QStringList({QStringLiteral("0Calculatrice")}));
    {
        TFOptions dialog(nullptr, back, dir.path());
        // The change reaches the structure before any button is pressed. Cancelling therefore has
        // to undo it, which it does by loading the saved options again.
        dialog.cb_Grille->setChecked(true);
        EXPECT_TRUE(back.GridActive);
        dialog.bt_Annuler->Click();
        EXPECT_FALSE(back.GridActive); // reloaded from the registry
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    {
        TFOptions dialog(nullptr, back, dir.path());
        // An answer is queued before the click because the question is asked and answered inside
        // Click. With No, the grid keeps its saved state; with Yes, the defaults are restored and
        // the dialog closes as accepted.
        answers.push(dialogs::mrNo);
        dialog.bt_Defaut->Click();
        EXPECT_FALSE(back.GridActive);
        answers.push(dialogs::mrYes);
        dialog.bt_Defaut->Click();
        EXPECT_TRUE(back.GridActive);
        EXPECT_EQ(back.PreviewZoom, 100); // kept
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // Shows that the defaults were also written: the grid is active again and the tool saved in
    // the first step has gone.
    St_Options reset;
    LoadOptions(reset, dir.path() + QLatin1Char('/'));
    EXPECT_TRUE(reset.GridActive);
    EXPECT_TRUE(reset.Tools[0].Name.isEmpty());
}

// InsertTool asks for a file, then for a name, and takes the scripted answers in that order. The
// same dialog serves throughout, so the rows build up from step to step.
TEST_F(Dialogs, OptionsToolsRefuseAnEleventhAndANonProgram) {
    St_Options options;
    TFOptions dialog(nullptr, options, dir.path());
    // The file is created, though empty, so that the refusal concerns its type and not a missing
    // file.
    const QString script = dir.filePath(QStringLiteral("lancer.bat"));
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    answers.push(dialogs::Answer::ok(script));
    dialog.InsertTool();
    ASSERT_FALSE(answers.shown().isEmpty());
    EXPECT_EQ(answers.shown().last().text, QStringLiteral(".bat n'est pas un type de fichier valide"));
    answers.push(dialogs::Answer::ok(QStringLiteral("/usr/bin/true")));
    // The spaces around the name are there to be trimmed. The tool lands on row 0, which shows
    // that the refused file left no row behind.
    answers.push(dialogs::Answer::ok(QStringLiteral("  Vrai  ")));
    dialog.InsertTool();
    EXPECT_EQ(dialog.gr_Options->item(0, 0)->text(), QStringLiteral("Vrai"));
    dialog.gr_Options->setCurrentCell(0, 0);
    dialog.InsertSeparator(); // never on the first row
    EXPECT_EQ(dialog.gr_Options->rowCount(), 1);
    // Nine rows added straight into the table, 1 to 9, join the tool on row 0 and make ten, the
    // limit. They bypass InsertTool and so need no scripted answers.
    for (int i = 1; i < 10; ++i)
        dialog.gr_Options->insertRow(i), dialog.gr_Options->setItem(i, 0, new QTableWidgetItem(QStringLiteral("x")));
    // Drops the earlier messages, so that the comparison below is with the limit message alone. No
    // answer is queued for the refused call.
    answers.clear();
    dialog.InsertTool();
    EXPECT_EQ(answers.texts(), QStringList({QStringLiteral("Vous ne pouvez insérer plus de 10 options.")}));
}

// Follows one object file from its old format through a successful rename, then through a rename
// that cannot write. The list, the object in memory and the file must agree after both.
TEST_F(Dialogs, LibraryRenameUpgradesTheFileAndKeepsTheObjectWhenItCannotWrite) {
    const QString folder = ObjetLibraryFolder(dir.path() + QLatin1Char('/'));
    ASSERT_TRUE(QDir().mkpath(folder));
    // An old file is built by hand: a six-byte tag, then a record of 415 bytes. Byte 0 of the
    // record is 5, the number of letters in the name, and the letters fill bytes 1 to 5. Replacing
    // five bytes with five keeps the record's length.
    QByteArray old("OBJ200");
    QByteArray record(415, '\0');
    record[0] = 5;
    record.replace(1, 5, "Ancie");
    old += record;
    QFile f(folder + QStringLiteral("Objet1.CIM"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(old);
    f.close();
    // Has the right extension but not the tag, so the window must leave it out: the list counts
    // one object for two files.
    QFile other(folder + QStringLiteral("Objet2.CIM"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("XXXXXXpas un objet");
    other.close();

    TFBiblio window(nullptr, dir.path() + QLatin1Char('/'), QStringLiteral("CIM"));
    ASSERT_EQ(window.li_Objets->count(), 1);
    // Nothing is selected yet, so validating gives a message. This has to come before the row is
    // chosen.
    window.Validate();
    EXPECT_EQ(answers.texts().last(), QStringLiteral("Vous n'avez sélectionné aucun objet !"));
    window.li_Objets->setCurrentRow(0);
    EXPECT_TRUE(window.sa_Nom->isEnabled());
    // The preview is the designer's control for the object, its text at the screen's size.
    auto* preview = window.ScrollBox1->widget()->findChild<QTextEdit*>();
    ASSERT_NE(preview, nullptr);
    preview->setPlainText(QStringLiteral("Texte"));
    EXPECT_LT(preview->document()->size().height(), 60);
    // Renaming rewrites the whole file in the current format, so the tag goes from OBJ200 to
    // OBJ240 along with the new name.
    ASSERT_TRUE(window.Rename(QStringLiteral("Nouveau nom")));
    QFile back(folder + QStringLiteral("Objet1.CIM"));
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.read(6), QByteArray("OBJ240"));
    back.close();
    EXPECT_EQ(LoadObjetFile(back.fileName())->Name, QStringLiteral("Nouveau nom"));

    // A rewrite that fails (the folder went away) keeps the object, its name and its file.
    const QString moved = dir.filePath(QStringLiteral("ailleurs"));
    // Moving the folder makes the path held by the window invalid, so the next write fails. It is
    // moved back further down to check that the file still has the name from the first rename.
    ASSERT_TRUE(QDir().rename(folder, moved));
    answers.clear();
    EXPECT_FALSE(window.Rename(QStringLiteral("Perdu")));
    EXPECT_TRUE(answers.texts().last().startsWith(QStringLiteral("Impossible d'ouvrir le fichier")));
    EXPECT_EQ(window.li_Objets->item(0)->text(), QStringLiteral("Nouveau nom"));
    EXPECT_EQ(window.Selected()->Objet->Name, QStringLiteral("Nouveau nom"));
    ASSERT_TRUE(QDir().rename(moved, folder));
    EXPECT_EQ(LoadObjetFile(back.fileName())->Name, QStringLiteral("Nouveau nom"));
    // A name made of spaces is refused. The folder is back in place by now, so the refusal is due
    // to the name and not to the write.
    EXPECT_FALSE(window.Rename(QStringLiteral("  ")));
}

// Objects refer to their section by index, so a change of order must renumber them or they would
// end up in another section.
TEST_F(Dialogs, SectionOrderMovesObjectsWithTheirSections) {
    TDocument doc;
    doc.NewReport(QStringLiteral("CIM"));
    TPage& page = *doc.Pages[0];
    // Header, two body sections, footer.
    auto body2 = std::make_unique<TSection>();
    body2->Name = QStringLiteral("Corps 2");
    // Index 2 lies between the existing body and the footer. The page then holds header 0, Corps
    // 1, Corps 2 at 2 and footer 3.
    page.Sections.insert(page.Sections.begin() + 2, std::move(body2));
    // One object per section, named after its starting index, so that its name still tells where
    // it came from once the sections have moved.
    for (int s = 0; s < 4; ++s) {
        doc.Objets.push_back(std::make_unique<TObjet>());
        doc.Objets.back()->SectionIndex = s;
        doc.Objets.back()->Name = QString::number(s);
    }
    {
        TFOrdreSec dialog(nullptr, doc, page);
        // The header and footer are not offered, so row 0 of the list is section 1 of the page and
        // row 1 is section 2.
        ASSERT_EQ(dialog.li_Sections->count(), 2);
        dialog.li_Sections->setCurrentRow(0);
        dialog.Move(-1); // the first cannot move up
        EXPECT_EQ(dialog.li_Sections->item(0)->text(), QStringLiteral("Corps"));
        // This move does change the list, but the dialog is then rejected. The page must keep its
        // order, as the moves apply to the document only on validation.
        dialog.li_Sections->setCurrentRow(1);
        dialog.Move(-1);
        dialog.reject();
    }
    EXPECT_EQ(page.Sections[1]->Name, QStringLiteral("Corps"));
    TFOrdreSec dialog(nullptr, doc, page);
    dialog.li_Sections->setCurrentRow(1);
    dialog.Move(-1);
    dialog.Validate();
    EXPECT_EQ(page.Sections[1]->Name, QStringLiteral("Corps 2"));
    EXPECT_EQ(page.Sections[2]->Name, QStringLiteral("Corps"));
    // The two body sections have changed places, so their objects swap indexes 1 and 2. The
    // footer's object stays at 3.
    EXPECT_EQ(doc.FindObjetByName(QStringLiteral("1"))->SectionIndex, 2);
    EXPECT_EQ(doc.FindObjetByName(QStringLiteral("2"))->SectionIndex, 1);
    EXPECT_EQ(doc.FindObjetByName(QStringLiteral("3"))->SectionIndex, 3);
}

TEST_F(Dialogs, PrinterMarginsWithoutAPrinterChangeNothing) {
    printing::NoPrinterSystem none;
    // The print system is global and points to a local object. It has to be put back before the
    // test ends, and the global objects are reset after each switch.
    printing::setPrintSystem(&none);
    ResetGlobalObjects();
    TPage page;
    page.TopMargin = 1.5;
    TFPropPage dialog(nullptr, page);
    EXPECT_EQ(dialog.co_Papier->currentText(), QStringLiteral("A4"));
    EXPECT_FALSE(dialog.sa_PapL->isEnabled());
    dialog.PrinterMargins();
    EXPECT_EQ(answers.texts(), QStringList({QStringLiteral("Aucune imprimante n'est définie sur ce poste !")}));
    // The margin given to the page is still there after the message, so a failed request leaves
    // the fields alone.
    EXPECT_DOUBLE_EQ(dialog.sa_MH->value(), 1.5);
    // Landscape takes the portrait offsets turned.
    dialog.rb_Paysage->setChecked(true);
    EXPECT_DOUBLE_EQ(dialog.sa_PapL->value(), 29.7);
    // With 600 dots to the inch, 120 dots make 120 * 2.54 / 600 = 0.508 cm and 60 dots make 0.254
    // cm. In landscape the first goes to the bottom margin and the second to the left one. The
    // tolerance of 0.01 leaves room for the fields' rounding.
    TPrinterMargins m{600, 600, 120, 60, 4600, 6700, 4960, 7016};
    dialog.ApplyPrinterMargins(m);
    EXPECT_NEAR(dialog.sa_MB->value(), 120 * 2.54 / 600, 0.01);
    EXPECT_NEAR(dialog.sa_MG->value(), 60 * 2.54 / 600, 0.01);
    printing::setPrintSystem(nullptr);
    ResetGlobalObjects();
}

namespace {

// A new report with its data filled in. Section 0 is the header, 1 the body and 2 the footer, and
// the tests below rely on these indexes. It is declared before the dialogs, which are therefore
// destroyed first.
struct ReportFixture {
    TDocument doc;
    TReportData data;
    ReportFixture() {
        doc.NewReport(QStringLiteral("CIM")); // header, body, footer
        gallery::FillData(data);
    }
    TPage& Page() { return *doc.Pages[0]; }
};

} // namespace

// A section name longer than the report keeps is not cut unsaid: typed, or taken from a list.
TEST_F(Dialogs, ASectionNameCutAt32CharactersIsSaidSo) {
    ReportFixture f;
    TFSection dialog(nullptr, f.doc, f.Page(), f.data);
    dialog.Initialise(*f.Page().Sections[1]);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.ed_NomSec->clear();
    QToolTip::hideText();
    // The text has 36 characters, typed key by key as a user would. The first 32 end with
    // "trente", so the last four are dropped and the tooltip must say so.
    QTest::keyClicks(dialog.ed_NomSec, QStringLiteral("Concessions echues depuis trente ans"));
    EXPECT_EQ(dialog.ed_NomSec->text().size(), 32);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("32 caractères")));
}

// The section dialog's rules in turn: one header per page, breaks checked without gaps, no
// duplicate name, and a fixed kind once the section holds objects.
TEST_F(Dialogs, SectionKindsAreRefusedAndBreaksStayAPrefix) {
    ReportFixture f;
    TSection& body = *f.Page().Sections[1];
    TFSection dialog(nullptr, f.doc, f.Page(), f.data);
    dialog.Initialise(body);
    // The page already has its header at index 0, so the body is refused that kind and stays
    // normal.
    dialog.ChooseKind(skPageHeader);
    EXPECT_EQ(answers.texts().last(), QStringLiteral("Cette Page contient déjà une section d'en-tête !"));
    EXPECT_EQ(dialog.Kind(), skNormal);
    answers.clear();
    // The header may choose its own kind again without a message: the search for an existing
    // header must not count the section being edited.
    TFSection header(nullptr, f.doc, f.Page(), f.data);
    header.Initialise(*f.Page().Sections[0]);
    header.ChooseKind(skPageHeader); // its own kind
    EXPECT_TRUE(answers.shown().isEmpty());

    dialog.ChooseKind(skList);
    EXPECT_TRUE(dialog.Pnl_Liste->isEnabled());
    dialog.Li_Listes->setCurrentRow(1); // Concessions: Carre, Numero
    EXPECT_EQ(dialog.ed_NomSec->text(), QStringLiteral("Concessions"));
    // Checked breaks always form an unbroken run from the first. Checking the second also checks
    // the first, which gives 2; clearing the first clears the second, which gives 0.
    dialog.Li_Ruptures->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(dialog.CheckedBreaks(), 2);
    dialog.Li_Ruptures->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(dialog.CheckedBreaks(), 0);
    // Differs from the footer's name in case and outer spaces, and still counts as a duplicate.
    // The message quotes the trimmed text, and the dialog is not accepted.
    dialog.ed_NomSec->setText(QStringLiteral(" pied de PAGE "));
    dialog.Validate();
    EXPECT_EQ(answers.texts().last(), QStringLiteral("pied de PAGE :\r\nUne section du même nom existe déjà !"));
    EXPECT_EQ(dialog.result(), 0);

    // A section holding objects keeps its kind and list.
    f.doc.Objets.push_back(std::make_unique<TObjet>());
    // Index 1 is the body, which now holds an object. A new dialog is opened because the lock is
    // read when the section is loaded.
    f.doc.Objets.back()->SectionIndex = 1;
    TFSection held(nullptr, f.doc, f.Page(), f.data);
    held.Initialise(body);
    EXPECT_FALSE(held.KindBox->isEnabled());
    EXPECT_FALSE(held.Li_Listes->isEnabled());

    // Data without a single list: choosing the list kind can only end in a message.
    TReportData none;
    TFSection noList(nullptr, f.doc, f.Page(), none);
    noList.Initialise(body);
    noList.ChooseKind(skList);
    EXPECT_EQ(answers.texts().last(),
              QStringLiteral("Aucune liste n'est disponible !\r\nLa section ne peut être du type \"Liste\""));
}

TEST_F(Dialogs, BandBorderZonesToggleAndEndPageBoxFollowsTheListEnd) {
    ReportFixture f;
    // A list section made by hand with no break levels, so its three bands are start, detail and
    // end, at indexes 0, 1 and 2.
    TSection list;
    list.Kind = skList;
    list.BreakLevels = 0;
    list.AddBand()->Name = QStringLiteral("Début de Liste");
    list.AddBand()->Name = QStringLiteral("Liste");
    list.AddBand()->Name = QStringLiteral("Fin de Liste");
    TFPropBande dialog(nullptr, f.Page(), list, *list.Bands[2]);
    EXPECT_FALSE(dialog.sa_Nom->isEnabled()); // fixed names in a list section
    // Points on the preview and the border each should select. The middle and the corner, where
    // two strips would meet, select none and give -1.
    struct Zone {
        QPoint p;
        int side;
    } zones[] = {{{80, 5}, bdTop},   {{80, 130}, bdBottom}, {{5, 60}, bdLeft},
                 {{165, 60}, bdRight}, {{80, 60}, -1},     {{5, 5}, -1}};
    for (const Zone& z : zones)
        EXPECT_EQ(dialog.SideAt(z.p), z.side) << z.p.x() << "," << z.p.y();
    // The enumerator is used as a row number, so the lines in the list must stay in the order of
    // the border styles.
    dialog.lbTypeLigne->setCurrentRow(bsDouble);
    dialog.ClickPreview({80, 5});
    EXPECT_EQ(dialog.Borders[bdTop].Style, bsDouble);
    // A second click with the same style removes the border instead of drawing it again.
    dialog.ClickPreview({80, 5});
    EXPECT_EQ(dialog.Borders[bdTop].Style, bsNone);
    dialog.AllBorders();
    EXPECT_EQ(dialog.Borders[bdRight].Style, bsDouble);
    dialog.cb_TailleFixe->setChecked(true);
    // The dialog is never shown, so isVisible would be false in any case. isVisibleTo tells
    // whether the box would appear with the dialog. It does for the end band at a fixed size, and
    // not for the start band below.
    EXPECT_TRUE(dialog.cb_EndPage->isVisibleTo(&dialog));
    TFPropBande start(nullptr, f.Page(), list, *list.Bands[0]);
    start.cb_TailleFixe->setChecked(true);
    EXPECT_FALSE(start.cb_EndPage->isVisibleTo(&start));
    EXPECT_TRUE(start.cbRepeat->isEnabled()); // the list start band
    start.cb_SautPage->setChecked(true);
    EXPECT_TRUE(start.cbSDPNotFirst->isEnabled());
    start.cbSDPNotFirst->setChecked(true);
    // Removing the page break must also clear the option that depends on it, or a hidden choice
    // would remain set.
    start.cb_SautPage->setChecked(false);
    EXPECT_FALSE(start.cbSDPNotFirst->isChecked());
}

// The band and object pages share one border editor: the same strips and rules, each page with
// its own sample (the band's last bar indented as its first).
TEST_F(Dialogs, BandAndObjectBorderSamplesShareTheirStripsAndDrawTheirBars) {
    ReportFixture f;
    TSection& body = *f.Page().Sections[1];
    TFPropBande band(nullptr, f.Page(), body, *body.Bands[0]);
    TObjet objet;
    // A reference to a static member that outlives the dialog. Its value is saved here and
    // restored at the end, so that the colour does not leak into other tests.
    quint32& kept = TFPropObj::LineColour;
    const quint32 before = kept;
    TFPropObj object(nullptr, f.doc, f.data, objet);
    // Points on and around the edges of the strips, where two separate computations would be most
    // likely to differ by a pixel. The two pages are compared with each other, not with fixed
    // answers.
    for (const QPoint p : {QPoint(15, 15), QPoint(154, 15), QPoint(15, 120), QPoint(0, 14),
                           QPoint(169, 60), QPoint(16, 16)})
        EXPECT_EQ(band.SideAt(p), object.SideAt(p)) << p.x() << "," << p.y();
    EXPECT_EQ(object.SideAt({15, 15}), bdTop);

    const QColor grey(192, 192, 192);
    // grab paints the widget into an image without the dialog being shown, so single pixels can be
    // read.
    const QImage b = band.PnlBande->grab().toImage();
    const QImage o = object.PnlBande->grab().toImage();
    // The first bar runs from 40 to 10 pixels short of the right edge on both.
    EXPECT_EQ(b.pixelColor(154, 15), grey);
    EXPECT_EQ(o.pixelColor(154, 15), grey);
    EXPECT_EQ(b.pixelColor(30, 15), QColor(Qt::white));
    // The last bar: from 40 on the band page, from 10 on the object page.
    EXPECT_EQ(b.pixelColor(20, 120), QColor(Qt::white));
    EXPECT_EQ(b.pixelColor(154, 120), grey);
    EXPECT_EQ(o.pixelColor(20, 120), grey);

    // The colour: the band page's own, the object page's kept for the next dialog.
    band.SetColour(0x00FF00);
    object.SetLineColour(0x0000FF);
    band.lbTypeLigne->setCurrentRow(bsSingle);
    band.ClickPreview({80, 5});
    EXPECT_EQ(band.Borders[bdTop], (TBorder{bsSingle, 0x00FF00}));
    EXPECT_EQ(kept, 0x0000FFu);
    // Removing the borders resets the style but still records the current line colour.
    object.AllBorders(false);
    EXPECT_EQ(object.Borders[bdLeft], (TBorder{bsNone, 0x0000FF}));
    kept = before;
}

// The page and label-sheet pages share their paper fields and preview: a landscape A5 page loads
// as it is, a custom size frees the fields in portrait, the preview keeps the paper's shape.
TEST_F(Dialogs, PageAndLabelSheetLoadTheirPaperAlike) {
    ReportFixture f;
    TPage& page = f.Page();
    // The size of a landscape page is stored already turned: 21.0 wide by 14.8 high, where upright
    // A5 is 14.8 by 21.0. The format must be recognised all the same.
    page.Orientation = 1;
    page.PaperWidth = 21.0;
    page.PaperHeight = 14.8;
    TFPropPage pageDialog(nullptr, page);
    TFEtiquette labels(nullptr, f.data);
    labels.Initialise(page);
    // Puts the matching fields of both dialogs side by side, so one loop applies the same checks
    // to each. The pointers stay owned by the dialogs.
    const struct {
        const char* name;
        QComboBox* formats;
        QDoubleSpinBox *width, *height;
        QRadioButton *portrait, *landscape;
        commun::TExtPanel* sheet;
    } pages[] = {{"page", pageDialog.co_Papier, pageDialog.sa_PapL, pageDialog.sa_PapH,
                  pageDialog.rb_Portrait, pageDialog.rb_Paysage, pageDialog.Feuille},
                 {"labels", labels.co_Papier, labels.sa_PapL, labels.sa_PapH, labels.rb_Portrait,
                  labels.rb_Paysage, labels.Feuille}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.formats->currentText(), QStringLiteral("A5"));
        EXPECT_TRUE(p.landscape->isChecked());
        EXPECT_DOUBLE_EQ(p.width->value(), 21.0);
        EXPECT_DOUBLE_EQ(p.height->value(), 14.8);
        EXPECT_FALSE(p.width->isEnabled());
        EXPECT_NEAR(double(p.sheet->width()) / p.sheet->height(), 21.0 / 14.8, 0.02);
        const int custom = p.formats->count() - 1;
        // Qt emits activated for a choice made by the user, not for setCurrentIndex, so the test
        // emits it by hand. The custom size is the last entry.
        p.formats->setCurrentIndex(custom);
        emit p.formats->activated(custom);
        EXPECT_TRUE(p.portrait->isChecked());
        EXPECT_DOUBLE_EQ(p.width->value(), 21.0); // the sizes stay when portrait comes back
        EXPECT_TRUE(p.width->isEnabled());
        // Turning the page swaps the two sizes: the width goes from 21.0 to 14.8 and the sheet's
        // ratio from about 1.42 to about 0.70.
        p.landscape->setChecked(true);
        EXPECT_DOUBLE_EQ(p.width->value(), 14.8);
        EXPECT_NEAR(double(p.sheet->width()) / p.sheet->height(), 14.8 / 21.0, 0.02);
    }
}

TEST_F(Dialogs, LabelGridAndAListThatIsGone) {
    ReportFixture f;
    TPage& page = f.Page();
    // On a sheet of 21.0 by 29.7 without gaps, the width leaves 21.0 - 2 = 19.0 cm, and 19.0 / 9.0
    // gives 2 whole columns. The height leaves 29.7 - 1 = 28.7 cm, and 28.7 / 4.6 gives 6 whole
    // rows.
    page.Mode = 1;
    page.LabelWidth = 9.0;
    page.LabelHeight = 4.6;
    page.LeftMargin = page.TopMargin = page.RightMargin = 1.0;
    page.BottomMargin = 0.0;
    // The data has no such list. Its name is still shown first, and the box is locked, so that
    // opening the dialog does not lose it.
    page.Sections[0]->ListName = QStringLiteral("Ancienne liste");
    TFEtiquette dialog(nullptr, f.data);
    dialog.Initialise(page);
    EXPECT_EQ(dialog.Columns(), 2);
    EXPECT_EQ(dialog.Rows(), 6);
    EXPECT_EQ(dialog.co_Liste->itemText(0), QStringLiteral("Ancienne liste"));
    EXPECT_FALSE(dialog.co_Liste->isEnabled());
    // A label wider than the sheet gives no columns at all, rather than one that overflows.
    dialog.sp_Width->setValue(30);
    EXPECT_EQ(dialog.Columns(), 0);
    // Entering -2 in a gap and leaving the field gives 0; stepping below 0 too.
    dialog.sp_SpaceH->setValue(-2);
    // Setting the value from code does not end an edit, so the signal sent on leaving the field is
    // emitted by hand.
    emit dialog.sp_SpaceH->editingFinished();
    EXPECT_DOUBLE_EQ(dialog.sp_SpaceH->value(), 0.0);
    dialog.sp_SpaceV->stepBy(-3);
    EXPECT_DOUBLE_EQ(dialog.sp_SpaceV->value(), 0.0);
}

TEST_F(Dialogs, InformationKeepsAMissingListAndCancelChangesNothing) {
    ReportFixture f;
    f.doc.Header.GlobalList = QStringLiteral("Disparue");
    f.doc.Header.ResetPageNumber = true;
    {
        TFinfos dialog(nullptr, f.doc, f.data);
        EXPECT_EQ(dialog.cbListe->currentText(), QStringLiteral("Disparue"));
        // The missing list is added after the known ones and selected, so opening and validating
        // would not change it silently.
        EXPECT_EQ(dialog.cbListe->currentIndex(), dialog.cbListe->count() - 1);
        EXPECT_TRUE(dialog.cbNumPage->isChecked());
        dialog.edTitre->setText(QStringLiteral("Autre"));
        dialog.btAnnule->Click();
    }
    EXPECT_TRUE(f.doc.Header.Title.isEmpty());
    TFinfos dialog(nullptr, f.doc, f.data);
    EXPECT_TRUE(dialog.StatusCreated->text().startsWith(QStringLiteral("Créé le ")));
    dialog.cbListe->setCurrentIndex(1); // Defunts
    dialog.Validate();
    // The document stores the plain name, while the list in the data carries the mark (*) in its
    // own. The two are not interchangeable.
    EXPECT_EQ(f.doc.Header.GlobalList, QStringLiteral("Defunts"));
    ASSERT_NE(f.data.GlobalList, nullptr);
    EXPECT_EQ(f.data.GlobalList->Name, QStringLiteral("Defunts (*)"));
    TFinfos again(nullptr, f.doc, f.data);
    // Entry 0 means no list. Resetting the page number then makes no sense, so its box is cleared
    // and disabled although the header asked for it. Validating empties the name and the data's
    // pointer together.
    again.cbListe->setCurrentIndex(0);
    EXPECT_FALSE(again.cbNumPage->isEnabled());
    EXPECT_FALSE(again.cbNumPage->isChecked());
    again.Validate();
    EXPECT_TRUE(f.doc.Header.GlobalList.isEmpty());
    EXPECT_EQ(f.data.GlobalList, nullptr);
}

// Every dialog of the designer shows its labels whole at its own font, beside their fields: off
// screen, and on the display pass at scale 1 and then 2, where the font's rounding differs.
TEST_F(Dialogs, EveryLabelReadsWhole) {
    using namespace reportgen::gallery;
    FillData(ReportData());
    TParam& param = *Globals().Param;
    Document().NewReport(param);
    TDocument& doc = Document();
    TPage& page = *doc.Pages[0];
    // The wizard and most of the forms below work on these shared objects, so the document must be
    // complete before the first form opens. The text and bar code objects each feed their own
    // property dialog.
    TSection& body = *page.Sections[1];
    doc.Objets.push_back(std::make_unique<TObjet>(okText));
    TObjet& text = *doc.Objets.back();
    text.Name = text.Identifier = QStringLiteral("Titre");
    text.SectionIndex = 1;
    doc.Objets.push_back(std::make_unique<TObjet>(okBarCode));
    TObjet& code = *doc.Objets.back();
    code.Name = code.Identifier = QStringLiteral("Code");
    code.SectionIndex = 1;
    TPage labels;
    labels.Mode = 1;
    labels.AddSection()->ListName = QStringLiteral("Defunts");
    TWizList wl;
    wl.Liste = ReportData().FindListe(QStringLiteral("Defunts"));
    St_Options options;
    LoadOptions(options, dir.path() + QLatin1Char('/'));
    std::unique_ptr<QWidget> shown;
    // Takes ownership of the form, destroying the one before, and then applies the common form
    // setup. The pointer returned is valid until the next call or reset.
    auto keep = [&](QWidget* w) {
        shown.reset(w);
        InitForm(param, w);
        return w;
    };
    // Each entry builds its form only when called, so one form at a time exists and the locals
    // captured by reference are still alive.
    const std::pair<const char*, std::function<QWidget*()>> forms[] = {
        {"wizard's list", [&] { return keep(new TFAssistLst(nullptr, ReportData(), &wl)); }},
        {"field selection", [&] { return keep(new TFSelChamp); }},
        {"options", [&] { return keep(new TFOptions(nullptr, options, dir.path())); }},
        {"section",
         [&]() -> QWidget* {
             // Kept under its own type because Initialise is not part of QWidget. The common setup
             // comes first and the section's contents after it.
             auto* w = new TFSection(nullptr, doc, page, ReportData());
             keep(w);
             w->Initialise(body);
             return w;
         }},
        {"page", [&] { return keep(new TFPropPage(nullptr, page)); }},
        {"band", [&] { return keep(new TFPropBande(nullptr, page, body, *body.Bands[0])); }},
        {"labels",
         [&]() -> QWidget* {
             auto* w = new TFEtiquette(nullptr, ReportData());
             keep(w);
             w->Initialise(labels);
             return w;
         }},
        {"information", [&] { return keep(new TFinfos(nullptr, doc, ReportData())); }},
        {"library", [&] { return keep(new TFBiblio(nullptr, dir.path(), param.OwnerCode)); }},
        {"about", [&] { return keep(new TFApropos); }},
        {"game", [&] { return keep(new TFPlume); }},
        {"object", [&] { return keep(new TFPropObj(nullptr, doc, ReportData(), text)); }},
        {"bar code", [&] { return keep(new TFBarCode(nullptr, doc, ReportData(), code)); }},
        {"section deletion", [&] { return keep(new TFSupSec(nullptr, page, [](int) { return false; })); }},
        {"condition", [&] { return keep(new TFCondi(nullptr, doc, ReportData())); }},
        {"field condition", [&] { return keep(new TFCondiChamp(nullptr, doc, ReportData())); }},
    };
    for (const auto& [name, open] : forms) {
        QWidget* w = open();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w)) << name;
        EXPECT_TRUE(kalmora::test::LabelsReadable(w)) << name;
        for (auto* tabs : w->findChildren<QTabWidget*>()) {
            // Starts at 1 because the check of the whole form has already covered the tab that was
            // open. A tab page is laid out and visible only once it is the current one.
            for (int t = 1; t < tabs->count(); ++t) {
                tabs->setCurrentIndex(t);
                const QList<QLabel*> shownLabels = tabs->widget(t)->findChildren<QLabel*>();
                // Tabs without a visible, non-empty label are skipped. Visibility is asked
                // relative to the tab page, so a label hidden on purpose does not count.
                if (std::any_of(shownLabels.begin(), shownLabels.end(),
                                [&](QLabel* l) {
                                    return l->isVisibleTo(tabs->widget(t)) && !l->text().isEmpty();
                                }))
                    EXPECT_TRUE(kalmora::test::LabelsReadable(tabs->widget(t))) << name << " tab " << t;
            }
        }
        shown.reset();
    }
    // The wizard lives on the stack, so it must not go through keep, which would delete it. Its
    // pages are shown one after another in the same window.
    TFAssist wizard(nullptr, doc, ReportData(), param, options);
    InitForm(param, &wizard);
    wizard.show();
    for (int p = 0; p < TFAssist::PageCount; ++p) {
        wizard.ShowPage(p);
        EXPECT_TRUE(kalmora::test::LabelsReadable(&wizard)) << "wizard page " << p;
    }
    wizard.hide();
    // Only a run on an X11 display goes on to the scaled pass; on other platforms, such as
    // offscreen, the test ends here.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        KALMORA_ON_SCALED_SCREEN("2");
    }
}
