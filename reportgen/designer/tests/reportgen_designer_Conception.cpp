// The designer window: its rules without windows (band heights, new object rectangles, position
// fields, arrangement, condition targets, section deletion) and the window itself offscreen on a
// two-section fixture report, driven with the mouse and the keys.
#include "ColorBtn.h"
#include "ExtPanel.h"
#include "Poignee.h"
#include "UConception.h"
#include "UDocument.h"
#include "UDonnees.h"
#include "UEdit.h"
#include "UEngineServices.h"
#include "UEtaFile.h"
#include "UFBiblio.h"
#include "UFCondi.h"
#include "UFEtiquette.h"
#include "UFGesCondi.h"
#include "UFListe.h"
#include "UFPropBande.h"
#include "UFPropPage.h"
#include "UFSection.h"
#include "UFSupSec.h"
#include "UGlobals.h"
#include "ULocalizer.h"
#include "UObjControls.h"
#include "UObjectActions.h"
#include "UObjetKinds.h"
#include "UObjetProps.h"
#include "UOptions.h"
#include "UPageFus.h"
#include "URoutines.h"
#include "UThreadFusion.h"
#include "UWPEdit.h"

#include "Dialogs.h"
#include "KalmoraGuiApp.h"
#include "RichText.h"
#include "UFPlume.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextTable>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <cmath>

#include <gtest/gtest.h>

using namespace reportgen;

namespace {

// Fills a document directly, without the designer. Name and Identifier receive the same text,
// PageIndex keeps its default, and positions are in centimetres counted from the top of the band.
// The document owns the object through the unique_ptr, so the returned pointer is a plain view: it
// survives growth of Objets, where just the unique_ptr moves, and ends with the object itself.
TObjet* AddObjet(TDocument& d, const QString& name, int section, int band, double left, double top,
                 double w = 3.0, double h = 1.0) {
    auto o = std::make_unique<TObjet>();
    o->Name = name;
    o->Identifier = name;
    o->SectionIndex = section;
    o->BandIndex = band;
    o->Left = left;
    o->Top = top;
    o->Width = w;
    o->Height = h;
    d.Objets.push_back(std::move(o));
    return d.Objets.back().get();
}

// The level goes into ThenKind and decides how ThenText reads. With 0, 1 and 2 the text is a path
// to a page, a section or a band, such as "\Page 2\Corps\Nom"; with 3 it is the bare caption of an
// object. The list owns the condition, as in AddObjet.
TCond* AddTarget(TDocument& d, int level, const QString& path) {
    auto c = std::make_unique<TCond>();
    c->ThenKind = quint8(level);
    c->ThenText = path;
    d.GlobalConds.push_back(std::move(c));
    return d.GlobalConds.back().get();
}

// The fixture report: "En-Tête" (2 cm), "Corps" (10 cm) and "Pied de page" (2 cm) with two
// objects in the body and one in the header.
void FillFixture(TDocument& d) {
    // NewReport comes first because AddObjet stores section and band numbers without checking
    // them: the 0 and 1 below refer to the sections laid here.
    d.NewReport(QStringLiteral("CIM"));
    AddObjet(d, QStringLiteral("Titre"), 0, 0, 1.0, 0.5);
    AddObjet(d, QStringLiteral("Nom"), 1, 0, 2.0, 1.0);
    AddObjet(d, QStringLiteral("Prenom"), 1, 0, 6.0, 3.0);
    // Reset last, so that the fixture counts as unchanged. Tests that later expect Modified to be
    // true then know that the action they ran raised it.
    d.Modified = false;
}

} // namespace

// The ceiling of a band is the free height plus its current height, since its own height is
// already taken from the page: 4 free and 3 current allow 7. The floor is the larger of 0.3 and
// the bottom of the lowest object. When the two cross, the floor wins: -5 free and 1 current give
// a ceiling of -4, and the result is still 0.3.
TEST(DesignerRules, BandHeightIsClampedBetweenItsObjectsAndTheFreePage) {
    struct {
        double requested, lowest, free, current, expected;
    } const cases[] = {
        {5.0, 2.0, 10.0, 3.0, 5.0}, // within bounds
        {1.0, 2.0, 10.0, 3.0, 2.0}, // above its lowest object
        {20.0, 0.0, 4.0, 3.0, 7.0}, // free height plus its own
        {-1.0, 0.0, 4.0, 3.0, 0.3}, // never below 0.3 cm
        {0.1, 0.0, -5.0, 1.0, 0.3}, // an overfull page still keeps 0.3 cm
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ClampBandHeight(c.requested, c.lowest, c.free, c.current), c.expected)
            << c.requested;
    // 29.7 of paper less two margins of 1 and a band of 10 leaves 17.7. The comparison has a
    // tolerance because these decimals have no exact binary form.
    TPage page;
    page.PaperHeight = 29.7;
    page.TopMargin = page.BottomMargin = 1.0;
    page.AddSection()->AddBand()->Height = 10.0;
    EXPECT_NEAR(FreePageHeight(page), 17.7, 1e-9);
}

TEST(DesignerRules, NewObjectRectangleStaysInsideItsBand) {
    // A QRect is given by its origin and size, so this band covers y from 100 up to 139 and ends
    // at 100 + 40 = 140. Expected places come from that: a 20 pixel high object ends at 120, a 100
    // pixel wide one at 700 - 100 = 600. An object wider than the band is first cut to 700 and
    // then starts at 0.
    const QRect band(0, 100, 700, 40);
    struct {
        QRect in, expected;
    } const cases[] = {
        {QRect(10, 110, 100, 20), QRect(10, 110, 100, 20)},   // fits
        {QRect(650, 110, 100, 20), QRect(600, 110, 100, 20)}, // moved left to end at the edge
        {QRect(10, 130, 100, 20), QRect(10, 120, 100, 20)},   // moved up to end at the bottom
        {QRect(10, 110, 800, 20), QRect(0, 110, 700, 20)},    // wider than the surface
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitInBand(c.in, band), c.expected) << c.in.x() << "," << c.in.y();
}

// The value typed is in millimetres, while the object, the limits and the result are in
// centimetres. Each limit depends on the opposite measure of the object: width 999 becomes 18 - 2
// = 16, left 500 becomes 18 - 3 = 15, top 100 becomes 4 - 1 = 3.
TEST(DesignerRules, PositionFieldsClampToTheUsableAreaAndBand) {
    TObjet o;
    o.Left = 2.0;
    o.Top = 0.5;
    o.Width = 3.0;
    o.Height = 1.0;
    // Usable width 18 cm, band 4 cm.
    EXPECT_DOUBLE_EQ(ClampPositionField(pfWidth, 999, o, 18.0, 4.0), 16.0);
    // 1 mm is 0.1 cm, under the 0.3 cm an object keeps at least.
    EXPECT_DOUBLE_EQ(ClampPositionField(pfHeight, 1, o, 18.0, 4.0), 0.3);
    EXPECT_DOUBLE_EQ(ClampPositionField(pfLeft, -5, o, 18.0, 4.0), 0.0);
    EXPECT_DOUBLE_EQ(ClampPositionField(pfLeft, 500, o, 18.0, 4.0), 15.0);
    EXPECT_DOUBLE_EQ(ClampPositionField(pfTop, 100, o, 18.0, 4.0), 3.0);
}

TEST(DesignerRules, ArrangementOnThreeObjects) {
    TDocument d;
    TObjet* ref = AddObjet(d, QStringLiteral("A"), 1, 0, 2.0, 1.0, 4.0, 2.0);
    TObjet* same = AddObjet(d, QStringLiteral("B"), 1, 0, 8.0, 3.5, 3.0, 1.0);
    TObjet* other = AddObjet(d, QStringLiteral("C"), 1, 1, 12.0, 0.2, 5.0, 1.0);
    // The order is part of the input: the first object is the reference from which the others take
    // their size or place. The calls below work on the same three objects, so each expectation
    // starts from what the previous call left.
    const std::vector<TObjet*> all{ref, same, other};

    // B should take the reference height of 2.0, but starting at 3.5 in a band of 4 it has room
    // for 0.5. C keeps its height because the band height passed here belongs to the reference's
    // band.
    ArrangeObjets(arSameHeight, all, 19.0, 4.0);
    EXPECT_DOUBLE_EQ(same->Height, 0.5);  // band 4 cm minus its top 3.5
    EXPECT_DOUBLE_EQ(other->Height, 1.0); // another band: left alone

    // Each object starts where the previous one ends: B at 2 + 4 = 6, then C at 6 + 3 = 9. Unlike
    // the heights, horizontal places are shared across bands, so C takes part although it lies in
    // another one.
    ArrangeObjets(arSideBySideH, all, 19.0, 4.0);
    EXPECT_DOUBLE_EQ(same->Left, 6.0);
    EXPECT_DOUBLE_EQ(other->Left, 9.0);

    // The reference ends at 1.0 + 2.0 = 3.0. B is 0.5 high since the first arrangement, so its top
    // lands at 2.5.
    ArrangeObjets(arBottoms, all, 19.0, 4.0);
    EXPECT_DOUBLE_EQ(same->Top, 2.5);
    EXPECT_DOUBLE_EQ(ref->Top, 1.0); // the reference does not move

    ArrangeObjets(arSameWidth, all, 19.0, 4.0);
    EXPECT_DOUBLE_EQ(other->Width, 4.0);
    // From 17 the usable width of 19 leaves 2 cm, so the reference width of 4 no longer fits. In
    // the call before, C started at 9 and could take it whole.
    other->Left = 17.0;
    ArrangeObjets(arSameWidth, all, 19.0, 4.0);
    EXPECT_DOUBLE_EQ(other->Width, 2.0); // no wider than what is left of the page
}

// Paths count pages from 1 while the functions take indices from 0, so index 1 means "\Page 2".
// The calls build on one another, and the texts expected after each are the input of the next.
TEST(DesignerRules, PageTargetsAreRenumberedAndRenamedWhereTheyPoint) {
    TDocument d;
    TCond* page1 = AddTarget(d, 0, QStringLiteral("\\Page 1"));
    TCond* page2 = AddTarget(d, 2, QStringLiteral("\\Page 2\\Corps\\Nom"));
    TCond* page3 = AddTarget(d, 1, QStringLiteral("\\Page 3\\Corps"));
    TCond* objet = AddTarget(d, 3, QStringLiteral("Page 2"));

    // Arguments are the first page index concerned and the shift. Index 1 with +1 turns "\Page 2"
    // into "\Page 3" and "\Page 3" into "\Page 4", and leaves "\Page 1", which lies before it.
    RenumberPageTargets(d, 1, 1); // a page inserted before page 2
    EXPECT_EQ(page1->ThenText, QStringLiteral("\\Page 1"));
    EXPECT_EQ(page2->ThenText, QStringLiteral("\\Page 3\\Corps\\Nom"));
    EXPECT_EQ(page3->ThenText, QStringLiteral("\\Page 4\\Corps"));
    // The text looks like a page name on purpose: the level in ThenKind, and not the wording, must
    // decide whether a number is changed.
    EXPECT_EQ(objet->ThenText, QStringLiteral("Page 2")); // an object target is a caption

    // The page at index 1 is gone, so the shift starts at index 2, the first page after it: "\Page
    // 3" becomes "\Page 2" again.
    RenumberPageTargets(d, 2, -1); // page 2 (index 1) deleted: the later ones move up
    EXPECT_EQ(page2->ThenText, QStringLiteral("\\Page 2\\Corps\\Nom"));
    // A swap must change both sides from their old values. Done as two replacements in a row, the
    // first result would be caught by the second and both targets would end on the same page.
    SwapPageTargets(d, 0, 1);
    EXPECT_EQ(page1->ThenText, QStringLiteral("\\Page 2"));
    EXPECT_EQ(page2->ThenText, QStringLiteral("\\Page 1\\Corps\\Nom"));

    // A band renamed: only that band of its own section on its own page.
    TCond* otherSection = AddTarget(d, 2, QStringLiteral("\\Page 1\\Liste\\Nom"));
    // This target and the one before it differ from the renamed band in one part each, the section
    // or the page, while the band name is the same.
    TCond* otherPage = AddTarget(d, 2, QStringLiteral("\\Page 2\\Corps\\Nom"));
    // The old band name is given as "nom" and the target holds "Nom": the match ignores case, and
    // the new name is stored as given.
    RenameBandTargets(d, 0, QStringLiteral("Corps"), QStringLiteral("nom"),
                      QStringLiteral("Détail"));
    EXPECT_EQ(page2->ThenText, QStringLiteral("\\Page 1\\Corps\\Détail"));
    EXPECT_EQ(otherSection->ThenText, QStringLiteral("\\Page 1\\Liste\\Nom"));
    EXPECT_EQ(otherPage->ThenText, QStringLiteral("\\Page 2\\Corps\\Nom"));
    // A section rename replaces the middle part of the path and keeps the band after it, here the
    // name set by the previous rename.
    RenameSectionTargets(d, 0, QStringLiteral("Corps"), QStringLiteral("Détails"));
    EXPECT_EQ(page2->ThenText, QStringLiteral("\\Page 1\\Détails\\Détail"));
}

// The arguments are the page and the index of the section that goes. Objects hold their section by
// number, so those after it must drop by one: 2 becomes 1. Section 0 lies before it and stays.
TEST(DesignerRules, DeletingASectionShiftsTheLaterObjects) {
    TDocument d;
    TObjet* before = AddObjet(d, QStringLiteral("A"), 0, 0, 0, 0);
    TObjet* after = AddObjet(d, QStringLiteral("B"), 2, 0, 0, 0);
    TObjet* elsewhere = AddObjet(d, QStringLiteral("C"), 2, 0, 0, 0);
    // Same section number on another page: the shift has to compare the page too, or deleting a
    // section here would move objects elsewhere.
    elsewhere->PageIndex = 1;
    ShiftObjetsAfterSection(d, 0, 1);
    EXPECT_EQ(before->SectionIndex, 0);
    EXPECT_EQ(after->SectionIndex, 1);
    EXPECT_EQ(elsewhere->SectionIndex, 2);
}

// The result tells the caller whether it may go on and drop the document. Yes depends on the save
// callback, so a failed save returns false and the changes stay.
TEST(DesignerRules, ASaveThatFailsKeepsTheChanges) {
    TDocument d;
    d.Modified = true;
    dialogs::ScriptedResponder answers;
    // While this object lives, questions are answered from the queue in answers, so no dialog
    // waits for a user. One answer is pushed before each call.
    dialogs::ScopedResponder scope(&answers);
    answers.push(dialogs::mrYes);
    EXPECT_FALSE(ConfirmSaveChanges(d, std::function<bool()>([] { return false; })));
    answers.push(dialogs::mrYes);
    EXPECT_TRUE(ConfirmSaveChanges(d, std::function<bool()>([] { return true; })));
    answers.push(dialogs::mrNo);
    // With No the callback would report failure, so a true result shows that the save has no say
    // in this case.
    EXPECT_TRUE(ConfirmSaveChanges(d, std::function<bool()>([] { return false; })));
}

// The second argument is the object to leave out of the search. Passing the object being renamed
// lets it keep its own caption, even with other capitals. The comparison is on whole captions, so
// "Nom2" is free although "Nom" is its beginning.
TEST(DesignerRules, CaptionChecksCompareTheTrimmedCaptionWithoutCase) {
    TDocument d;
    TObjet* a = AddObjet(d, QStringLiteral("Nom"), 0, 0, 0, 0);
    EXPECT_TRUE(ObjetCaptionTaken(d, nullptr, QStringLiteral("  nom ")));
    EXPECT_FALSE(ObjetCaptionTaken(d, a, QStringLiteral("NOM")));
    EXPECT_FALSE(ObjetCaptionTaken(d, nullptr, QStringLiteral("Nom2")));
}

// ---------------------------------------------------------------------------------------------

class Designer : public ::testing::Test {
protected:
    // Everything the window works on is set before it is built: the settings files, the
    // parameters, the options and the document. The two environment variables point the stored
    // settings at the temporary folder, so a run neither reads nor changes those of the user.
    void SetUp() override {
        qputenv("KALMORA_REGISTRY_USER", dir.filePath(QStringLiteral("user.ini")).toUtf8());
        qputenv("KALMORA_REGISTRY_MACHINE", dir.filePath(QStringLiteral("machine.ini")).toUtf8());
        TParam& p = *Globals().Param;
        p.Merge = 0;
        p.ReportPath = dir.filePath(QStringLiteral("etat.eta"));
        p.Silent = true;
        // The options are global and shared between tests, so they go back to their defaults
        // first. The grid is switched off so that positions are not rounded to it. With
        // ConfirmExitUnsaved off, a report that was changed is still asked about, which
        // ClosingAChangedReportAsksToSaveIt relies on.
        Options() = St_Options();
        Options().GridActive = false;
        Options().ConfirmExitUnsaved = false;
        FillFixture(Document());
        window = new TFConception(nullptr, Document(), ReportData(), p, Options());
        window->show();
        // Lets the pending layout and paint events run, so the controls have their real geometry
        // before a test measures or clicks them.
        QApplication::processEvents();
    }
    // The window goes before the report is cleared, because its controls and the objects of the
    // document refer to each other. Param outlives the fixture, so Silent is put back.
    void TearDown() override {
        delete window;
        Document().ClearReport();
        Globals().Param->Silent = false;
    }
    int ActivePageMode() const { return window->ActivePage()->Mode; }
    // The name must exist in the document, since the result of the search is used at once. An
    // object without a control gives null through the cast, which callers can assert on.
    QWidget* ControlOf(const QString& name) {
        return qobject_cast<QWidget*>(Document().FindObjetByName(name)->DesignerControl);
    }
    QTemporaryDir dir;
    dialogs::ScriptedResponder answers;
    // Declared after answers because it holds its address: members are destroyed in reverse order,
    // so the responder is withdrawn while the queue still exists.
    dialogs::ScopedResponder scope{&answers};
    TFConception* window = nullptr;
};

// Checks the layout in pixels against the report in centimetres. The controls are children of
// Pnl_ZUtil, so their coordinates start at the usable area, inside the margins; its width is the
// 21 cm of paper less two margins of 1.
TEST_F(Designer, PageShowsItsSectionsAndObjectsAtRealSize) {
    TObjet* nom = Document().FindObjetByName(QStringLiteral("Nom"));
    QWidget* c = ControlOf(QStringLiteral("Nom"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->parentWidget(), window->Pnl_ZUtil);
    // 2 cm of header above the body, then 1 cm into the body.
    EXPECT_EQ(c->y(), CmToPixels(DesignerDpi(), 3.0));
    EXPECT_EQ(c->x(), CmToPixels(DesignerDpi(), nom->Left));
    EXPECT_EQ(window->Pnl_ZUtil->width(), CmToPixels(DesignerDpi(), 19.0));
    EXPECT_EQ(window->Li_Objets->count(), 3);

    const QImage shot = window->Pnl_ZUtil->grab().toImage();
    // Section hatching is pink, a point with no hatch line is white.
    bool pink = false;
    // The hatch is made of separate lines, so a single point could fall between two of them. The
    // scan runs along one row of the header and stops at the first pixel of the hatch colour.
    for (int x = 200; x < 260 && !pink; ++x)
        pink = shot.pixelColor(x, 40) == QColor(255, 218, 218);
    EXPECT_TRUE(pink);
}

TEST_F(Designer, ClickShiftClickAcrossBandsAndUndo) {
    QWidget* nom = ControlOf(QStringLiteral("Nom"));
    QWidget* titre = ControlOf(QStringLiteral("Titre"));
    // A text object is drawn by a scroll area, whose mouse events arrive at its viewport. A click
    // sent to the outer widget would miss the handler, so the target is chosen by the type of the
    // control.
    QTest::mouseClick(qobject_cast<QAbstractScrollArea*>(nom)
                          ? qobject_cast<QAbstractScrollArea*>(nom)->viewport()
                          : nom,
                      Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(window->Poignee1->Count(), 1);
    EXPECT_FALSE(window->Poignee1->Locked());
    EXPECT_EQ(window->ActiveObjet, Document().FindObjetByName(QStringLiteral("Nom")));
    // The field shows millimetres: the 3.0 cm of the object read as 30.
    EXPECT_DOUBLE_EQ(window->ed_Width->value(), 30.0);

    // An arrow moves by 1 mm through the fields; Ctrl+Z undoes it, a second Ctrl+Z redoes it.
    TObjet* o = Document().FindObjetByName(QStringLiteral("Nom"));
    QTest::keyClick(window, Qt::Key_Right);
    EXPECT_NEAR(o->Left, 2.1, 1e-9);
    EXPECT_TRUE(Document().Modified);
    // Undo keeps one step and swaps it with the current state. The first Ctrl+Z goes from 2.1 to
    // 2.0 and the second returns to 2.1, so a further step back cannot be expected.
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NEAR(o->Left, 2.0, 1e-9);
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NEAR(o->Left, 2.1, 1e-9);

    // Shift-click on the header's object: both held, locked.
    QWidget* target = qobject_cast<QAbstractScrollArea*>(titre)
                          ? qobject_cast<QAbstractScrollArea*>(titre)->viewport()
                          : titre;
    QTest::mouseClick(target, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
    EXPECT_EQ(window->Poignee1->Count(), 2);
    EXPECT_TRUE(window->Poignee1->Locked());
    EXPECT_EQ(window->Li_Objets->selectedItems().size(), 2);
    // A second Shift-click on an object already held does not release it: the count stays at 2.
    QTest::mouseClick(target, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
    EXPECT_EQ(window->Poignee1->Count(), 2);
}

// Ctrl with one object selected starts a move that may leave the band. The selection must
// therefore come before the key, and the red handles show the mode.
TEST_F(Designer, CtrlMoveTakesAnObjectIntoAnotherBand) {
    QWidget* nom = ControlOf(QStringLiteral("Nom"));
    window->lpSetFocus(nom, Qt::LeftButton, {});
    QTest::keyPress(window, Qt::Key_Control);
    EXPECT_TRUE(window->CtrlMoving());
    EXPECT_EQ(window->Poignee1->Color(), QColor(Qt::red));
    // Dropped into the footer (the band starts at 12 cm).
    nom->move(nom->x(), CmToPixels(DesignerDpi(), 12.5));
    // The control was moved by code, so the handles are first placed on it again. The mouse-up
    // handler then writes the new place into the object, as the end of a drag would.
    window->Poignee1->Recadre();
    window->Poignee1->OnMouseUp(window->Poignee1, nullptr);
    TObjet* o = Document().FindObjetByName(QStringLiteral("Nom"));
    EXPECT_EQ(o->SectionIndex, 2);
    // The place passes through whole pixels, and at 96 dpi one pixel is about 0.026 cm. That is
    // the reason for the tolerance of 0.03.
    EXPECT_NEAR(o->Top, 0.5, 0.03);
    // The drop ends the mode by itself: the handles are blue again while Ctrl is still down.
    EXPECT_EQ(window->Poignee1->Color(), QColor(Qt::blue));
    QTest::keyRelease(window, Qt::Key_Control);
}

TEST_F(Designer, BandResizeStopsAtItsLowestObject) {
    // "Prenom" ends at 4 cm into the body: the body cannot become lower.
    window->SetBandHeight(1, 0, 1.0);
    EXPECT_DOUBLE_EQ(Document().Pages[0]->Sections[1]->Bands[0]->Height, 4.0);
    // Dragged from the body's lower edge to 8 cm in the page.
    const int edge = CmToPixels(DesignerDpi(), 2.0 + 4.0);
    QTest::mousePress(window->Pnl_ZUtil, Qt::LeftButton, {}, QPoint(300, edge));
    EXPECT_TRUE(window->BandResizing());
    // No move event is sent between press and release, so the height must come from the release
    // point: 8 cm less the 2 cm of header gives 6.
    QTest::mouseRelease(window->Pnl_ZUtil, Qt::LeftButton, {},
                        QPoint(300, CmToPixels(DesignerDpi(), 8.0)));
    EXPECT_NEAR(Document().Pages[0]->Sections[1]->Bands[0]->Height, 6.0, 0.03);
    // The objects of the footer follow.
    EXPECT_FALSE(window->BandResizing());
}

TEST_F(Designer, TextObjectCreatedWithTheToolAndSavedWithABackup) {
    // An earlier report is put at the target path first. The save must keep its bytes as etat.bak,
    // and the recognisable content proves that the backup is the old file and not the new one.
    QFile old(Globals().Param->ReportPath);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("ancien");
    old.close();
    window->Bt_NouvTxt->SetSelected(true);
    // The properties dialog opens first: it is accepted as typed.
    kalmora::test::OnNextModal<TFPropObj>([](TFPropObj* d) {
        d->sa_Nom->setText(QStringLiteral("  Adresse "));
        d->Validate();
    });
    // Then the object editor opens on the new text: it is closed unchanged.
    QTimer closeEditor;
    closeEditor.setInterval(20);
    QObject::connect(&closeEditor, &QTimer::timeout, [&closeEditor] {
        if (auto* e = qobject_cast<TFEdit*>(QApplication::activeModalWidget())) {
            closeEditor.stop();
            e->bt_Annule->click();
        }
    });
    closeEditor.start();
    // 7 cm lies in the body, which runs from 2 to 12, so the object must land in section 1.
    QTest::mouseClick(window->Pnl_ZUtil, Qt::LeftButton, {},
                      QPoint(100, CmToPixels(DesignerDpi(), 7.0)));
    TObjet* created = Document().FindObjetByName(QStringLiteral("Adresse"));
    ASSERT_TRUE(created);
    EXPECT_EQ(created->SectionIndex, 1);
    EXPECT_EQ(window->Poignee1->Count(), 1);
    // The tool serves for one object and is released afterwards, so the next click selects again.
    EXPECT_FALSE(window->Bt_NouvTxt->Selected());
    EXPECT_EQ(Document().Objets.size(), 4u);

    // A click in the collapsed-free header with the image tool out of any band: nothing.
    window->bt_NouvImg->SetSelected(true);
    // With a tool selected, Escape puts the tool away and leaves the window open. Without one it
    // closes the window, as the closing test further down does.
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(window->bt_NouvImg->Selected());
    EXPECT_TRUE(window->isVisible());

    ASSERT_TRUE(window->SaveReport());
    QFile bak(dir.filePath(QStringLiteral("etat.bak")));
    ASSERT_TRUE(bak.open(QIODevice::ReadOnly));
    EXPECT_EQ(bak.readAll(), QByteArray("ancien"));
    // Read back into a fresh document, so the object found comes from the file and not from
    // memory.
    TDocument reread;
    TParam p;
    p.Silent = true;
    ASSERT_TRUE(OuvreETA(reread, Globals().Param->ReportPath, p));
    EXPECT_TRUE(reread.FindObjetByName(QStringLiteral("Adresse")));
}

// A new report is named in the save dialog before it is written, in the user's folder rather
// than beside the library, and a second new report does not replace the first.
TEST_F(Designer, ANewReportIsNamedBeforeItIsSavedAndReplacesNoOther) {
    Globals().LibraryFolder = dir.filePath(QStringLiteral("lib/"));
    // The folder is created because canonicalFilePath returns an empty string for a path that does
    // not exist, and the comparison with the dialog's folder below needs a real one.
    QDir().mkpath(Globals().LibraryFolder);
    const QString first = dir.filePath(QStringLiteral("premier.eta"));
    const QString second = dir.filePath(QStringLiteral("second.eta"));
    for (const QString& target : {first, second}) {
        window->NewDocument();
        Document().Modified = true;
        // Clears the log of questions as well, so the count below concerns this save alone.
        answers.clear();
        answers.push(dialogs::Answer::ok(target));
        ASSERT_TRUE(window->SaveReport());
        ASSERT_EQ(answers.shown().size(), 1);
        EXPECT_EQ(answers.shown()[0].kind, dialogs::RequestKind::SaveFile);
        // The name proposed is a bare file name; the folder is passed apart, in initialDir.
        EXPECT_EQ(answers.shown()[0].value, QStringLiteral("Nouveau.eta"));
        // Canonical paths are compared so that a closing slash, a link or a relative part cannot
        // make one folder look like two.
        EXPECT_NE(QFileInfo(answers.shown()[0].initialDir).canonicalFilePath(),
                  QFileInfo(Globals().LibraryFolder).canonicalFilePath());
        // Saved once under its name, the report is saved there again without a question.
        answers.clear();
        ASSERT_TRUE(window->SaveReport());
        EXPECT_TRUE(answers.shown().isEmpty());
    }
    EXPECT_TRUE(QFileInfo::exists(first));
    EXPECT_TRUE(QFileInfo::exists(second));
    EXPECT_FALSE(QFileInfo::exists(QDir(Globals().LibraryFolder).filePath("Nouveau.eta")));
    // Cancelled, the dialog writes nothing.
    window->NewDocument();
    answers.clear();
    answers.push(dialogs::Answer::cancel());
    // A cancelled dialog makes SaveReport return false, which callers need in order to keep the
    // changed document open.
    EXPECT_FALSE(window->SaveReport());
    EXPECT_FALSE(QFileInfo::exists(QDir(Globals().LibraryFolder).filePath("Nouveau.eta")));
    Globals().LibraryFolder.clear();
}

// Section > Nouvelle of the list kind binds the section to the chosen list with its bands; a
// name typed before the list is chosen is kept, Return validates.
TEST_F(Designer, NewListSectionIsBoundToItsListAndKeepsItsTypedName) {
    ReportData().Clear();
    auto list = std::make_unique<TListe>();
    list->Name = QStringLiteral("Defunts");
    // The field keeps a plain pointer to its list. Moving the unique_ptr into Lists does not move
    // the list itself, so that pointer stays right.
    list->Fields.push_back(std::make_unique<TChamp>(QStringLiteral("Nom"), 'C', list.get()));
    ReportData().Lists.push_back(std::move(list));
    window->NewDocument();
    const size_t before = window->ActivePage()->Sections.size();
    // The order inside is the point: the name is typed first, then the kind and the list are
    // chosen. If choosing the list proposed a name of its own, it must not replace the typed one.
    kalmora::test::OnNextModal<TFSection>([](TFSection* d) {
        d->ed_NomSec->selectAll();
        QTest::keyClicks(d->ed_NomSec, QStringLiteral("Liste des inhumes"));
        d->rg_TypeSec->button(skList)->click();
        d->Li_Listes->setCurrentRow(0);
        // The dialog needs to be the active window before Return is sent, so that the key takes
        // the same way as for a user.
        d->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        QTest::keyClick(d->ed_NomSec, Qt::Key_Return);
        // If Return had no effect the dialog would stay open and trigger() would never come back.
        // The failure is noted and the dialog validated by hand, so the test ends.
        if (d->isVisible()) {
            ADD_FAILURE() << "Return did not validate the section dialog";
            d->Validate();
        }
    });
    window->Sec_Nouvelle->trigger();
    TPage& page = *window->ActivePage();
    ASSERT_EQ(page.Sections.size(), before + 1);
    const TSection* made = nullptr;
    // The new section is found by its kind and not by its place, as the page of a new document
    // holds no other list section.
    for (const auto& sec : page.Sections)
        if (sec->Kind == skList)
            made = sec.get();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Name, QStringLiteral("Liste des inhumes"));
    EXPECT_EQ(made->ListName, QStringLiteral("Defunts"));
    QStringList bands;
    for (const auto& b : made->Bands)
        bands << b->Name;
    // The order is the printing order: heading, row, closing. The names end with a blank, which is
    // part of them and counts in the comparison.
    EXPECT_EQ(bands, (QStringList{QStringLiteral("Début de Liste "), QStringLiteral("Liste "),
                                  QStringLiteral("Fin de Liste ")}));
    ReportData().Clear();
}

// A clerk's whole task: a new report, a list section made with Section > Nouvelle, a field of the
// list in its row band, saved under the name typed in the save dialog; the file read back and
// merged holds a row of the list for each row of the host's list file.
TEST_F(Designer, AListReportMadeFromNothingIsMergedWithItsRows) {
    ReportData().Clear();
    auto list = std::make_unique<TListe>();
    list->Name = QStringLiteral("Defunts");
    list->Fields.push_back(std::make_unique<TChamp>(QStringLiteral("Nom"), 'C', list.get()));
    ReportData().Lists.push_back(std::move(list));
    window->NewDocument();
    kalmora::test::OnNextModal<TFSection>([](TFSection* d) {
        d->rg_TypeSec->button(skList)->click();
        d->Li_Listes->setCurrentRow(0);
        d->Validate();
    });
    window->Sec_Nouvelle->trigger();
    // The index is needed and not just the section, since objects refer to their section by
    // number.
    const auto& sections = window->ActivePage()->Sections;
    int listSection = -1;
    for (size_t i = 0; i < sections.size(); ++i)
        if (sections[i]->Kind == skList)
            listSection = int(i);
    ASSERT_GE(listSection, 0);
    // Three bands make number 1 the row band, where the object goes so that it is repeated for
    // each row.
    ASSERT_EQ(sections[size_t(listSection)]->Bands.size(), 3u);
    richtext::TRichText field;
    field.SetPlainText(QStringLiteral("Défunt : "));
    // The insertion point goes in at the end of the text, so that the value follows "Défunt : ".
    // It has a text shown in the designer, "[Nom]", and a reference naming the list and the field,
    // which the merge replaces.
    field.InsertInsertPoint(field.CharacterCount(), u'~', QStringLiteral("[Nom]"),
                            QStringLiteral("[Defunts::Nom]@#@"));
    TObjet* nom = AddObjet(Document(), QStringLiteral("NomDefunt"), listSection, 1, 1.0, 0.1, 8.0,
                           0.5);
    nom->Content = field.Rtf();
    // The object was added behind the window's back. Showing the page again gives it its control
    // before the report is saved.
    window->ShowPage(0);

    const QString report = dir.filePath(QStringLiteral("liste des défunts.eta"));
    answers.clear();
    answers.push(dialogs::Answer::ok(report));
    ASSERT_TRUE(window->SaveReport());
    ASSERT_TRUE(QFileInfo::exists(report));

    const QString rows = dir.filePath(QStringLiteral("defunts.txt"));
    QFile listFile(rows);
    ASSERT_TRUE(listFile.open(QIODevice::WriteOnly));
    // The file is written in Latin-1, where \xe9 is "é". The literal is cut right after it because
    // a hexadecimal escape takes as many hex digits as follow, and the "e" of "es" is one of them.
    listFile.write(":#Champs\r\nC Nom\r\n:#Champs\r\n\r\n:#Donn\xe9"
                   "es\r\n([[MARTIN]])\r\n([[DURAND]])\r\n([[LEROY]])\r\n:#Donn\xe9"
                   "es\r\n");
    listFile.close();
    TDocument saved;
    TParam p;
    p.Silent = true;
    ASSERT_TRUE(OuvreETA(saved, report, p));
    TReportData data;
    // The host passes its data as one text: the name of the list, an L and the path of the file
    // with the rows, separated by "@#@".
    ParseReportData(data, QStringLiteral("([[Defunts@#@L@#@") + rows + QStringLiteral("]])"),
                    report, QString());
    QString previous;
    TFusionFolder folder(NewFusionFolder(dir.path(), true, previous));
    TMergeSettings settings;
    settings.ReportPath = report;
    // The merge works in a thread on the saved copy, the data and the folder. They are locals of
    // this test, so Wait() must return before they are read or go out of scope.
    TThreadFusion merge(saved, data, folder, settings);
    merge.Start();
    merge.Wait();
    EXPECT_TRUE(merge.Errors().isEmpty()) << merge.Errors().join("\n").toStdString();
    // Three rows of one thin band fit on a single page.
    ASSERT_EQ(folder.PageCount(), 1);
    TPageFus page;
    ASSERT_TRUE(page.LoadFromFile(folder, 0));
    // The texts are collected band by band, which also checks the order of the rows. The new
    // report holds no other object, so nothing but the three names may appear.
    QStringList shown;
    for (const auto& b : page.Bandes)
        for (const auto& o : b->Objets) {
            richtext::TRichText text;
            text.SetRtf(o->Text);
            shown << text.PlainText();
        }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Défunt : MARTIN"), QStringLiteral("Défunt : DURAND"),
                                  QStringLiteral("Défunt : LEROY")}))
        << shown.join(QStringLiteral(" | ")).toStdString();
    ReportData().Clear();
}

// Edited and validated, a text object shows its new text on the page at once.
TEST_F(Designer, EditedTextObjectShowsItsNewTextAtOnce) {
    TObjet* nom = Document().FindObjetByName(QStringLiteral("Nom"));
    auto* control = qobject_cast<QTextEdit*>(ControlOf(QStringLiteral("Nom")));
    ASSERT_TRUE(control);
    // Counts the pixels darker than half grey. Adding the comparison adds 1 for a dark pixel and 0
    // for a light one.
    auto inked = [](const QImage& shot) {
        int dark = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                dark += qGray(shot.pixel(x, y)) < 128;
        return dark;
    };
    window->ActiveObjet = nom;
    // EditActiveObjet blocks until the editor closes, so the typing is done by a timer started
    // before it. Inserting over a full selection replaces the old text.
    QTimer typeAndValidate;
    typeAndValidate.setInterval(20);
    QObject::connect(&typeAndValidate, &QTimer::timeout, [&typeAndValidate] {
        if (auto* e = qobject_cast<TFEdit*>(QApplication::activeModalWidget())) {
            typeAndValidate.stop();
            e->WPEdit->selectAll();
            e->WPEdit->textCursor().insertText(QStringLiteral("Concession : MMMM"));
            e->bt_Valide->click();
        }
    });
    typeAndValidate.start();
    window->EditActiveObjet();
    QApplication::processEvents();
    EXPECT_EQ(control->toPlainText(), QStringLiteral("Concession : MMMM"));
    EXPECT_GT(inked(control->grab().toImage()), 20) << "the object is blank on the page";
}

// A section's captions are drawn where they hide none of its objects, and read whole there.
TEST_F(Designer, SectionCaptionsHideNoObject) {
    QWidget* titre = ControlOf(QStringLiteral("Titre"));
    ASSERT_TRUE(titre);
    TObjet* objet = Document().FindObjetByControl(titre);
    ASSERT_TRUE(objet);
    const int w = window->Pnl_ZUtil->width();
    // At the section's top, where its captions would go first.
    const int top =
        CmToPixels(DesignerDpi(), BandOffsetInPage(Document(), 0, objet->SectionIndex, 0));
    // Two covers of different difficulty: 200 pixels wide leaves room to the right on the same
    // line, the full width leaves none there and forces the captions below.
    for (const QRect& at : {QRect(0, top, 200, 30), QRect(0, top, w, 30)}) {
        titre->setGeometry(at);
        window->Pnl_ZUtil->update();
        QApplication::processEvents();
        const QImage shot = window->Pnl_ZUtil->grab().toImage();
        // Counts the red pixels of the captions. The hatch of the section, (255, 218, 218), is
        // left out by its green and blue of 218, well over the limit of 120. QRect::right() and
        // bottom() name the last pixel inside, so the loops include them.
        auto red = [&](const QRect& area) {
            int n = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    n += c.red() > 180 && c.green() < 120 && c.blue() < 120;
                }
            return n;
        };
        const QList<QRect> boxes = window->SectionCaptionBoxes(objet->SectionIndex);
        // One box for the section's caption and one for its band's. They must avoid the object and
        // also each other, and the ink count shows that the boxes reported are those really drawn
        // in.
        ASSERT_EQ(boxes.size(), 2);
        for (const QRect& box : boxes) {
            EXPECT_FALSE(box.intersects(titre->geometry()))
                << at.width() << ": a caption over the object at " << box.x() << "," << box.y();
            EXPECT_GT(red(box), 5) << "a caption is not drawn at " << box.x() << "," << box.y();
        }
        EXPECT_FALSE(boxes[0].intersects(boxes[1]));
    }
}

// A band named as its section shows the name once, in the section's caption; another name shows.
TEST_F(Designer, ABandNamedAsItsSectionIsNotCaptionedTwice) {
    TSection& corps = *window->ActivePage()->Sections[1];
    ASSERT_EQ(corps.Bands.size(), 1u);
    // The precondition of the whole test: the first measure means nothing unless the band bears
    // the name of its section.
    ASSERT_EQ(corps.Bands[0]->Name, corps.Name);
    const int top = CmToPixels(DesignerDpi(), BandOffsetInPage(Document(), 0, 1, 0));
    // Under the section's caption, left of the first object: where a band caption is drawn.
    const QRect under(12, top + 19, 50, 14);
    // Repaints and counts the caption pixels in the area. The hatch has a red of 255 and white has
    // equal parts, so neither is counted; a red under 215 that exceeds the green by more than 40
    // belongs to letters. Each call draws afresh, so a changed name is picked up.
    auto captionInk = [&] {
        window->Pnl_ZUtil->update();
        QApplication::processEvents();
        const QImage shot = window->Pnl_ZUtil->grab().toImage();
        int n = 0;
        for (int y = under.top(); y <= under.bottom(); ++y)
            for (int x = under.left(); x <= under.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                n += c.red() < 215 && c.red() - c.green() > 40;
            }
        return n;
    };
    EXPECT_EQ(captionInk(), 0) << "the section's name is repeated under it";
    // The same area and the same count with another name. Without this half, an area placed beside
    // the captions would pass the first check for the wrong reason.
    corps.Bands[0]->Name = QStringLiteral("Détail");
    EXPECT_GT(captionInk(), 5) << "a band of another name is not captioned";
}

// A changed report is not left unasked, whichever way the designer is closed: Annuler keeps it
// open, Non leaves it.
TEST_F(Designer, ClosingAChangedReportAsksToSaveIt) {
    // Four ways out that must all pass through the same question. The name beside each is put in
    // the trace, so a failure tells which one.
    const std::pair<const char*, std::function<void(TFConception*)>> closers[] = {
        {"title bar", [](TFConception* w) { w->close(); }},
        {"Escape", [](TFConception* w) { QTest::keyClick(w, Qt::Key_Escape); }},
        {"Quitter",
         [](TFConception* w) { w->findChild<QAction*>(QStringLiteral("Fic_Quitter"))->trigger(); }},
        {"status bar Quitter", [](TFConception* w) { w->bt_Ferme->Click(); }},
    };
    for (const auto& [how, closeIt] : closers) {
        SCOPED_TRACE(how);
        // The last step of each turn closes the window, so the next one needs a new one. It is
        // stored in the fixture's member, and TearDown deletes the last.
        delete window;
        window = new TFConception(nullptr, Document(), ReportData(), *Globals().Param, Options());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // Set after the window is built, so that nothing done while opening it can affect the
        // flag.
        Document().Modified = true;
        answers.clear();
        answers.push(dialogs::mrCancel);
        closeIt(window);
        ASSERT_EQ(answers.shown().size(), 1);
        EXPECT_TRUE(
            answers.shown()[0].text.contains(QStringLiteral("modifications apportées à l'état")))
            << answers.shown()[0].text.toStdString();
        EXPECT_TRUE(window->isVisible());
        // The log is not cleared between the two closings, so it must count 2 at the end: the
        // question comes again after a cancel and is not remembered as answered.
        answers.push(dialogs::mrNo);
        closeIt(window);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(answers.shown().size(), 2);
    }
}

// The section window's Annuler drops what was changed in it, and Escape and its title bar do the
// same: nothing asked, the section (edited or new) left as it was, the report not marked changed.
TEST_F(Designer, ClosingTheSectionWindowDropsItsChangesAsAnnulerDoes) {
    const std::pair<const char*, std::function<void(TFSection*)>> closers[] = {
        {"title bar", [](TFSection* d) { d->close(); }},
        {"Escape", [](TFSection* d) { QTest::keyClick(d->ed_NomSec, Qt::Key_Escape); }},
        {"Annuler",
         [](TFSection* d) { d->findChild<TColorBtn*>(QStringLiteral("Annuler"))->Click(); }},
    };
    for (const auto& [how, closeIt] : closers) {
        SCOPED_TRACE(how);
        // Used twice, on an existing section and on a new one. It makes real changes first, a name
        // and a tick, so that a dialog writing its fields directly into the section would be
        // noticed.
        auto change = [closeIt](TFSection* d) {
            d->ed_NomSec->selectAll();
            QTest::keyClicks(d->ed_NomSec, QStringLiteral("Renommee"));
            d->cb_Visible->click();
            closeIt(d);
            // If the dialog is still open, it is rejected here. Otherwise its modal loop would
            // keep the test from ending.
            if (d->isVisible()) {
                ADD_FAILURE() << "the section window stayed open";
                d->reject();
            }
        };
        TPage& page = *window->ActivePage();
        TSection& body = *page.Sections[1];
        const QString name = body.Name;
        const bool visible = body.Visible;
        const size_t bands = body.Bands.size();
        const size_t sections = page.Sections.size();
        Document().Modified = false;
        answers.clear();
        // The command of the context menu works on the active section, which a right-click would
        // have set.
        window->ActiveSection = &body;
        kalmora::test::OnNextModal<TFSection>(change);
        window->findChild<QAction*>(QStringLiteral("Pop_PropSection"))->trigger();
        EXPECT_EQ(body.Name, name);
        EXPECT_EQ(body.Visible, visible);
        EXPECT_EQ(body.Bands.size(), bands);
        kalmora::test::OnNextModal<TFSection>(change);
        window->Sec_Nouvelle->trigger();
        // For a new section, dropping the changes means that no section is added at all.
        EXPECT_EQ(page.Sections.size(), sections);
        EXPECT_FALSE(Document().Modified);
        EXPECT_TRUE(answers.shown().isEmpty()) << answers.texts().join("|").toStdString();
    }
}

// The thin bands of a list section (0.8 cm) carry their captions, the later ones at their top.
TEST_F(Designer, ListSectionBandsAreCaptioned) {
    TSection& corps = *window->ActivePage()->Sections[1];
    // The bands are replaced in the document itself, so ShowPage has to rebuild the page before it
    // is drawn.
    corps.Bands.clear();
    for (const char* name : {"Début de Liste ", "Liste ", "Fin de Liste "}) {
        TBande* b = corps.AddBand();
        b->Name = QString::fromUtf8(name);
        b->Height = 0.8;
    }
    window->ShowPage(0);
    window->Pnl_ZUtil->update();
    QApplication::processEvents();
    const QImage shot = window->Pnl_ZUtil->grab().toImage();
    // With 2 cm of header and bands of 0.8 cm, these start at 2.8 and 3.6 cm.
    for (int band : {1, 2}) {
        const int top = CmToPixels(DesignerDpi(), BandOffsetInPage(Document(), 0, 1, band));
        int n = 0;
        // The measured strip stays within the band's height, about 30 pixels at 96 dpi, and ends
        // left of the objects, the nearest of which starts at 2 cm. Ink found there is therefore
        // the caption of this band.
        for (int y = top + 2; y <= top + 15; ++y)
            for (int x = 12; x <= 60; ++x) {
                const QColor c = shot.pixelColor(x, y);
                n += c.red() < 215 && c.red() - c.green() > 40;
            }
        EXPECT_GT(n, 5) << "band " << band << " has no caption";
    }
}

// Made for a large screen, the designer still opens inside a small one (or a scaled one).
TEST_F(Designer, OpensInsideItsScreen) {
    // availableGeometry leaves out task bars and the like, and frameGeometry includes the title
    // bar and borders. Comparing these two checks what the user can reach, not just the client
    // area.
    const QRect area = window->screen()->availableGeometry();
    EXPECT_LE(window->frameGeometry().width(), area.width());
    EXPECT_LE(window->frameGeometry().height(), area.height());
}

// On a screen of 800x500 (1600x1000 at scale 2) the designer is not scrolled sideways: its tool
// bar and status bar shrink, and both close buttons stay in reach.
TEST_F(Designer, FitsAScaledScreen) {
    KALMORA_REQUIRE_DISPLAY();
    KALMORA_ON_SCALED_SCREEN("2");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_TRUE(kalmora::test::InsideScreen(window));
    EXPECT_TRUE(kalmora::test::NoSidewaysScroll(window));
    // The two buttons are checked in different ways because one sits in the status bar and the
    // other in the tool bar, where a button can also be hidden by the bar itself.
    EXPECT_TRUE(kalmora::test::ReachableOnScreen(window->bt_Ferme));
    EXPECT_TRUE(kalmora::test::ReachableOnItsToolBar(window->bt_Expl));
}

// "Page Invisible" on the tool bar only while the page is not visible.
TEST_F(Designer, PageInvisibleShowsOnlyOnAnInvisiblePage) {
    // The label is brought up to date as part of drawing the page. The image of one pixel is there
    // to have something to paint on; what is drawn is not looked at. Changing Visible alone has no
    // effect until the next drawing.
    auto redraw = [this] {
        QImage sheet(1, 1, QImage::Format_RGB32);
        QPainter p(&sheet);
        window->DrawPage(p);
    };
    redraw();
    // Through the tool bar's action: a narrow window puts the label behind the bar's extension.
    QAction* shown = window->PnInVisibleAction;
    ASSERT_TRUE(shown);
    EXPECT_TRUE(window->ActivePage()->Visible);
    EXPECT_FALSE(shown->isVisible());
    EXPECT_FALSE(window->PnInVisible->isVisible());
    window->ActivePage()->Visible = false;
    redraw();
    // Here the action alone is checked, as the label may be out of sight behind the bar's
    // extension. In the hidden state both must be false.
    EXPECT_TRUE(shown->isVisible());
    window->ActivePage()->Visible = true;
    redraw();
    EXPECT_FALSE(shown->isVisible());
    EXPECT_FALSE(window->PnInVisible->isVisible());
}

TEST_F(Designer, SectionDeletionWindowKeepsItsEntriesInStep) {
    TPage& page = *Document().Pages[0];
    // A fourth section is added so that two can be removed with one left after them, which makes a
    // wrong index visible.
    page.AddSection()->Name = QStringLiteral("Quatre");
    page.Sections.back()->AddBand()->Height = 1.0;
    window->ShowPage(0);
    // The dialog removes nothing itself: it passes the index to the window, which asks the
    // questions and adjusts the objects.
    TFSupSec dialog(window, page, [this](int i) { return window->DeleteSection(i); });
    EXPECT_FALSE(dialog.bt_Supp->isEnabled());
    // Header and footer, numbers 0 and 2. Once the header is gone the footer is number 1, so a
    // dialog that kept the first numbers would delete "Quatre" in its place.
    dialog.Li_Sections->item(0)->setCheckState(Qt::Checked);
    dialog.Li_Sections->item(2)->setCheckState(Qt::Checked);
    EXPECT_TRUE(dialog.bt_Supp->isEnabled());
    // First: Yes, then its object question Yes; third: Yes (no objects).
    answers.push(dialogs::mrYes);
    answers.push(dialogs::mrYes);
    answers.push(dialogs::mrYes);
    dialog.Supprimer();
    ASSERT_EQ(page.Sections.size(), 2u);
    EXPECT_EQ(page.Sections[0]->Name, QStringLiteral("Corps"));
    EXPECT_EQ(page.Sections[1]->Name, QStringLiteral("Quatre"));
    ASSERT_EQ(dialog.Li_Sections->count(), 2);
    EXPECT_EQ(dialog.Li_Sections->item(1)->text(), QStringLiteral("Quatre"));
    // The header's object went with it; the body's objects moved up a section.
    EXPECT_FALSE(Document().FindObjetByName(QStringLiteral("Titre")));
    // The body was section 1 and is now 0. An object left with the old number would appear in
    // "Quatre".
    EXPECT_EQ(Document().FindObjetByName(QStringLiteral("Nom"))->SectionIndex, 0);
}

TEST_F(Designer, DuplicatedPageCopiesItsObjectsWithTheirAnchorsRelinked) {
    // The anchor names another object by its caption, so a plain copy of the text would tie the
    // new object to the one on the first page.
    Document().FindObjetByName(QStringLiteral("Prenom"))->Anchor = QStringLiteral("Nom");
    // No is answered first, to show that the refusal leaves the page count alone.
    answers.push(dialogs::mrNo);
    window->DuplicatePage();
    EXPECT_EQ(Document().Pages.size(), 1u);
    answers.push(dialogs::mrYes);
    window->DuplicatePage();
    ASSERT_EQ(Document().Pages.size(), 2u);
    EXPECT_EQ(window->ActivePageIndex(), 1);
    // The copies come in the order of the originals, "Titre", "Nom", "Prenom", so 1 and 2 are the
    // two linked ones.
    std::vector<TObjet*> copies;
    for (auto& o : Document().Objets)
        if (o->PageIndex == 1)
            copies.push_back(o.get());
    ASSERT_EQ(copies.size(), 3u);
    TObjet* prenom = copies[2];
    TObjet* nom = copies[1];
    // Captions serve to find objects, so a copy gets one of its own. The test asks that it differ
    // by more than its capitals.
    EXPECT_NE(nom->Name.compare(QStringLiteral("Nom"), Qt::CaseInsensitive), 0);
    EXPECT_EQ(prenom->Anchor, nom->Name);
    // The list shows the active page: 3 objects, although the document now holds 6.
    EXPECT_EQ(window->Li_Objets->count(), 3);
}

TEST_F(Designer, ManualKeyOfTheDeveloperUserSwitchesTheLanguageTwiceBack) {
    // Kept and put back at the end, since the environment belongs to the whole process and to the
    // tests that follow.
    const QByteArray user = qgetenv("USER");
    qputenv("USER", "DOR714-ID");
    EXPECT_EQ(DeveloperUserName(), QStringLiteral("DOR714-ID"));
    const QString start = Localizer().Language();
    // The command goes from one language to the other, so two calls return to the start. The title
    // starts with the name of the current one.
    window->ManualCommand();
    EXPECT_NE(Localizer().Language(), start);
    EXPECT_TRUE(window->windowTitle().startsWith(Localizer().Language()));
    window->ManualCommand();
    EXPECT_EQ(Localizer().Language(), start);
    // Another user gets the manual (none here), the language stays.
    qputenv("USER", "martin");
    window->ManualCommand();
    EXPECT_EQ(Localizer().Language(), start);
    qputenv("USER", user);
}

TEST_F(Designer, RightsDisableTheirCommands) {
    EXPECT_TRUE(window->bt_Ouvre->isEnabled());
    TParam& p = *Globals().Param;
    // The rights are a list of name=value pairs, 0 refusing a command and 1 granting it.
    p.SetDroits(QStringLiteral("Ouvrir=0,Nouveau=1"));
    // A second window is built after the rights are set, and the fixture's own was built before.
    // The button and the menu entry are both checked, as either of them alone would still run the
    // command.
    TFConception restricted(nullptr, Document(), ReportData(), p, Options());
    EXPECT_FALSE(restricted.bt_Ouvre->isEnabled());
    EXPECT_FALSE(restricted.Fic_Ouvrir->isEnabled());
    EXPECT_TRUE(restricted.bt_Nouveau->isEnabled());
    EXPECT_TRUE(restricted.Fic_Nouveau->isEnabled());
    // Param is shared, so the rights are emptied again for the next test.
    p.SetDroits(QString());
}

// Runs the designer as the program does, with no fixture window. RunDesigner blocks until the
// window closes, so the checks are made in the handler and carried out through seen. The fixture
// report is unchanged, so Escape closes without a question.
TEST(DesignerRun, MergeZeroOpensTheWindowAndClosesOnEscape) {
    QTemporaryDir dir;
    qputenv("KALMORA_REGISTRY_USER", dir.filePath(QStringLiteral("user.ini")).toUtf8());
    TParam& p = *Globals().Param;
    p.Merge = 0;
    p.Silent = true;
    Options() = St_Options();
    Options().ConfirmExitUnsaved = false;
    FillFixture(Document());
    bool seen = false;
    kalmora::test::OnNextModal<TFConception>([&](TFConception* w) {
        seen = w->windowTitle() == QStringLiteral("Editeur d'états") && w->Li_Objets->count() == 3;
        QTest::keyClick(w, Qt::Key_Escape);
    });
    RunDesigner(false, {});
    EXPECT_TRUE(seen);
    Document().ClearReport();
    p.Silent = false;
}

// ---------------------------------------------------------------------------------------------
// Conditions

namespace {

// Two single fields and one list, with a text, a date and a number among them, so that the three
// value editors can be reached. A single field is referred to by its name, a field of a list as
// "Defunts::Age". The data is global and cleared first.
void FillConditionData(TReportData& data) {
    data.Clear();
    data.SingleFields.push_back(std::make_unique<TChamp>(QStringLiteral("Commune"), 'C'));
    data.SingleFields.push_back(std::make_unique<TChamp>(QStringLiteral("DateInhumation"), 'D'));
    auto list = std::make_unique<TListe>();
    list->Name = QStringLiteral("Defunts");
    list->Fields.push_back(std::make_unique<TChamp>(QStringLiteral("Age"), 'N', list.get()));
    list->Fields.push_back(std::make_unique<TChamp>(QStringLiteral("Nom"), 'C', list.get()));
    data.Lists.push_back(std::move(list));
}

// The leaf of the field tree bearing that reference.
QModelIndex LeafOf(QStandardItemModel& model, const QString& reference) {
    // The reference is stored in the item's first user role after Qt::UserRole. The search starts
    // at the first top row and goes down into the branches; one hit is enough, as a reference
    // names one field. Without a hit the index is invalid, which DropField reports.
    const QModelIndexList found = model.match(model.index(0, 0), Qt::UserRole + 1, reference, 1,
                                              Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? QModelIndex() : found.first();
}

// Drags the leaf onto the box: the data the tree gives to a drag, dropped.
void DropField(QStandardItemModel& model, const QString& reference, TChampEdit* box) {
    const QModelIndex leaf = LeafOf(model, reference);
    ASSERT_TRUE(leaf.isValid()) << reference.toStdString();
    // mimeData hands its result to the caller, so it is held in a unique_ptr. A failed ASSERT in
    // this helper leaves the helper and not the test that called it.
    std::unique_ptr<QMimeData> mime(model.mimeData({leaf}));
    ASSERT_TRUE(mime);
    // The drop's own handling; the drag manager of the offscreen platform does not deliver one.
    EXPECT_TRUE(box->DropMime(mime.get()));
}

} // namespace

TEST(Conditions, DraggedFieldsSetTheValueEditorsAndTheirEncodings) {
    TDocument d;
    FillFixture(d);
    FillConditionData(ReportData());
    TFCondi editor(nullptr, d, ReportData());
    editor.WorkCond.Name = QStringLiteral("Cacher le titre");
    // LoadCondition fills the dialog from WorkCond, so the name is set before it.
    editor.LoadCondition();
    editor.show();
    // Nothing chosen yet: "Ajouter" adds nothing.
    editor.AddTest();
    EXPECT_TRUE(editor.WorkCond.Tests.empty());
    // The second page holds the action and stays closed as long as the condition has no test.
    EXPECT_FALSE(editor.Pages->isTabEnabled(1));

    DropField(*editor.Champs, QStringLiteral("Defunts::Age"), editor.Ed_Champ);
    EXPECT_EQ(editor.Ed_Champ->text(), QStringLiteral("Defunts::Age"));
    // Dropping a field decides the type, and with it the value editor in use and the comparisons
    // offered. Index 2 of the list below is "est supérieur à", as the text of the line shows.
    EXPECT_EQ(editor.FieldType, 4);
    EXPECT_GE(editor.co_Test->findText(QStringLiteral("est multiple de")), 0);
    editor.sa_ValeurN->setValue(90);
    editor.co_Test->setCurrentIndex(2);
    editor.AddTest();
    ASSERT_EQ(editor.WorkCond.Tests.size(), 1u);
    // Values are stored as text whatever the type of the field, and the line repeats them between
    // quotes.
    EXPECT_EQ(editor.WorkCond.Tests[0]->Value, QStringLiteral("90"));
    EXPECT_EQ(editor.li_Tests->item(0)->text(),
              QStringLiteral("Si \"Defunts::Age\" est supérieur à la valeur \"90\""));

    // A date field: no "est multiple de", stored as yyyymmdd; "Vide" stores nothing.
    DropField(*editor.Champs, QStringLiteral("DateInhumation"), editor.Ed_Champ);
    // findText returns -1 when the entry is not there, so the list must have been rebuilt for the
    // new type.
    EXPECT_LT(editor.co_Test->findText(QStringLiteral("est multiple de")), 0);
    editor.sa_ValeurD->setDate(QDate(2024, 3, 14));
    editor.co_Test->setCurrentIndex(0);
    // Sets how the new test is joined to the one before it, which the line shows by starting with
    // "Ou".
    editor.rb_Ou->setChecked(true);
    editor.AddTest();
    EXPECT_EQ(editor.WorkCond.Tests[1]->Value, QStringLiteral("20240314"));
    EXPECT_TRUE(editor.li_Tests->item(1)->text().startsWith(QStringLiteral("Ou ")));
    editor.cb_Vide->setChecked(true);
    editor.AddTest();
    EXPECT_EQ(editor.WorkCond.Tests[2]->Value, QString());

    // Removing the first line: the next one starts with "Si".
    editor.li_Tests->setCurrentRow(0);
    // The former second line began with "Ou" and is now first, with nothing before it to join. Its
    // text must be written again and not just moved up. Two of the three tests remain.
    editor.RemoveTest();
    EXPECT_TRUE(editor.li_Tests->item(0)->text().startsWith(QStringLiteral("Si ")));
    EXPECT_EQ(editor.WorkCond.Tests.size(), 2u);

    // A field box takes only fields from the tree.
    QMimeData text;
    text.setText(QStringLiteral("n'importe quoi"));
    // The event is built by hand and sent to the box. It carries plain text, without the format
    // the tree gives its fields, so it must be refused on entry, before a drop is possible.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.Ed_ChampRef, &enter);
    EXPECT_FALSE(enter.isAccepted());
}

TEST(Conditions, ValidationAsksForWhatIsMissingAndPlumeNeverCloses) {
    TDocument d;
    FillFixture(d);
    FillConditionData(ReportData());
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    TFCondi editor(nullptr, d, ReportData());
    editor.LoadCondition();
    editor.show();
    // Validate stops at the first thing missing and asks for it alone, in the order name, tests,
    // target. value(n) returns an empty text when there is no such message, so a missing one fails
    // the comparison without a crash.
    editor.Validate();
    EXPECT_EQ(answers.texts().value(0), QStringLiteral("Veuillez nommer la condition"));
    editor.sa_NomCond->setText(QStringLiteral("Masquer"));
    editor.Validate();
    EXPECT_EQ(answers.texts().value(1),
              QStringLiteral("Vous devez ajouter au moins une condition !"));
    DropField(*editor.Champs, QStringLiteral("Commune"), editor.Ed_Champ);
    editor.sa_ValeurC->setText(QStringLiteral("Sénas"));
    editor.AddTest();
    editor.Validate();
    EXPECT_EQ(answers.texts().value(2), QStringLiteral("Aucun élément n'a été sélectionné !"));
    // After the third message the page with the target is brought forward, so the user lands where
    // the answer is to be given.
    EXPECT_EQ(editor.Pages->currentIndex(), 1);

    // "Plume" with its case opens the game and keeps the editor open.
    editor.sa_NomCond->setText(QStringLiteral("Plume"));
    bool game = false;
    // Armed before Validate, because the game opens in its own modal loop. It is closed at once,
    // and the editor must still not have been accepted.
    kalmora::test::OnNextModal<TFPlume>([&](TFPlume* w) {
        game = true;
        w->close();
    });
    editor.Validate();
    EXPECT_TRUE(game);
    EXPECT_NE(editor.result(), QDialog::Accepted);
}

// Goes through the three commands on one document, so that the second and third start from the
// condition stored by the first.
TEST(Conditions, ManagementWindowNewDuplicateAndModifyRoundTrips) {
    TDocument& d = Document();
    FillFixture(d);
    FillConditionData(ReportData());
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    TFGesCondi window(nullptr, d, ReportData());
    EXPECT_EQ(NewConditionName(d), QStringLiteral("Condition 1"));

    // New: a test on the commune hiding the object "Titre".
    kalmora::test::OnNextModal<TFCondi>([](TFCondi* editor) {
        EXPECT_EQ(editor->sa_NomCond->text(), QStringLiteral("Condition 1"));
        DropField(*editor->Champs, QStringLiteral("Commune"), editor->Ed_Champ);
        editor->sa_ValeurC->setText(QStringLiteral("Sénas"));
        editor->AddTest();
        // The search covers the branches of the tree, as objects lie below their page and section.
        // Without the check that follows, a missing entry would crash on first().
        const auto items = editor->tv_Action->findItems(QStringLiteral("Titre"),
                                                        Qt::MatchExactly | Qt::MatchRecursive);
        if (!items.isEmpty())
            editor->tv_Action->setCurrentItem(items.first());
        editor->Validate();
    });
    window.NewCondition();
    ASSERT_EQ(d.GlobalConds.size(), 1u);
    // A reference to the condition itself, which the list holds by pointer: it stays valid when
    // the copy is added below.
    const TCond& c = *d.GlobalConds[0];
    EXPECT_EQ(c.Name, QStringLiteral("Condition 1"));
    // 1 stands for hiding, and kind 3 for an object target, so the text is the plain caption and
    // not a path.
    EXPECT_EQ(c.ThenAction, 1);
    EXPECT_EQ(c.ThenKind, 3);
    EXPECT_EQ(c.ThenText, QStringLiteral("Titre"));
    ASSERT_EQ(c.Tests.size(), 1u);
    EXPECT_EQ(c.Tests[0]->Value, QStringLiteral("Sénas"));

    // Duplicating opens the editor on the copy; cancelled, the copy stays.
    window.li_Cond->setCurrentRow(0);
    // The copy is stored before the editor opens. Leaving the editor drops the changes made in it,
    // not the copy.
    kalmora::test::OnNextModal<TFCondi>([](TFCondi* editor) { editor->reject(); });
    window.DuplicateCondition();
    ASSERT_EQ(d.GlobalConds.size(), 2u);
    EXPECT_EQ(d.GlobalConds[1]->Name, QStringLiteral("Condition 2"));
    EXPECT_EQ(d.GlobalConds[1]->Tests.size(), 1u);

    // Modify: the stored target is selected again; showing instead of hiding is kept.
    window.li_Cond->setCurrentRow(1);
    // The target was saved as text, so the editor has to find its place in the tree again. Without
    // it Validate would ask for an element and the window would not close.
    kalmora::test::OnNextModal<TFCondi>([](TFCondi* editor) {
        EXPECT_TRUE(editor->tv_Action->currentItem());
        EXPECT_EQ(editor->li_Tests->count(), 1);
        editor->rb_Afficher->setChecked(true);
        editor->Validate();
    });
    window.ModifyCondition();
    // 2 stands for showing. The first condition keeps its 1, which proves that the copy shares
    // nothing with it.
    EXPECT_EQ(d.GlobalConds[1]->ThenAction, 2);
    EXPECT_EQ(d.GlobalConds[1]->ThenText, QStringLiteral("Titre"));
    EXPECT_EQ(d.GlobalConds[0]->ThenAction, 1);
    d.ClearReport();
}

// ---------------------------------------------------------------------------------------------
// List window

TEST(ListWindow, PositionFieldsKeepTheObjectInItsBand) {
    TObjet o;
    o.Left = 2.0;
    o.Top = 0.5;
    o.Width = 4.0;
    o.Height = 1.0;
    // Values and results are in millimetres, the object and limits in centimetres. X 500 becomes
    // 190 - 40 = 150, Y 30 becomes 20 - 10 = 10, W 400 becomes 190 - 20 = 170 and H 40 becomes 20
    // - 5 = 15.
    struct Case {
        TListField field;
        int value, expected;
    } cases[] = {
        {lfX, -3, 0}, {lfX, 120, 120}, {lfX, 500, 150}, // usable 19 cm less the 4 cm width
        {lfY, 3, 3},  {lfY, 30, 10},                    // band 2 cm less the 1 cm height
        {lfW, 1, 5},  {lfW, 400, 170},                  // at least 5 mm, up to the right edge
        {lfH, 0, 5},  {lfH, 40, 15},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClampListField(c.field, c.value, o, 19.0, 2.0), c.expected)
            << int(c.field) << " " << c.value;
}

TEST(ListWindow, ObjectMenuAlignsTheSelectionOnItsFirstObject) {
    TDocument& d = Document();
    FillFixture(d);
    TSection* list = d.Pages[0]->AddSection();
    list->Name = QStringLiteral("Défunts");
    list->Kind = skList;
    // One break level gives three bands, a heading and a closing around the detail band.
    list->BreakLevels = 1;
    for (const char* n : {"Début Carré", "Corps", "Fin Carré"}) {
        TBande* b = list->AddBand();
        b->Name = QString::fromUtf8(n);
        b->Height = 2.0;
    }
    // The fixture has three sections, so the list is number 3, and band 1 is its detail. The flag
    // set below marks objects that belong to the list window and not to the page.
    TObjet* first = AddObjet(d, QStringLiteral("Nom"), 3, 1, 1.0, 0.3, 4.0, 0.5);
    TObjet* second = AddObjet(d, QStringLiteral("Age"), 3, 1, 8.0, 1.2, 3.0, 0.5);
    first->InBrokenList = second->InBrokenList = true;
    TParam& p = *Globals().Param;
    p.Silent = true;
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    Options() = St_Options();
    Options().GridActive = false;
    // The last two arguments are the page and the section, which must exist before the window is
    // built.
    TFListe window(nullptr, d, p, Options(), 0, 3);
    window.show();
    QApplication::processEvents();
    auto* c1 = qobject_cast<QWidget*>(first->DesignerControl);
    auto* c2 = qobject_cast<QWidget*>(second->DesignerControl);
    // The first object clicked is the reference for the arrangements below. With two held, the
    // position fields are off, as they could show the values of just one.
    window.ObjectMouseDown(c1, {});
    window.ObjectMouseDown(c2, Qt::ShiftModifier);
    ASSERT_EQ(window.Poignee2->Count(), 2);
    EXPECT_FALSE(window.sa_ObjX->isEnabled());
    window.OpenObjectMenu(QPoint(10, 10));
    EXPECT_EQ(window.PopObj_Titre->text(), QStringLiteral("Groupe de 2 objets"));
    EXPECT_FALSE(window.PopObj_Prop->isEnabled());
    EXPECT_FALSE(window.PopObj_Tableau->isEnabled());
    EXPECT_TRUE(window.PopObj_Colonnes->isVisible());
    EXPECT_EQ(window.Poignee2->toolTip(), QStringLiteral("Groupe de 2 objets"));
    window.PopObj->hide();
    // The second object goes from 1.2 to the 0.3 of the first. The control is compared as well as
    // the object, since both have to move.
    window.RunArrange(arTops);
    EXPECT_DOUBLE_EQ(second->Top, 0.3);
    EXPECT_EQ(c2->y(), c1->y()); // both at their band's offset in the section
    window.RunArrange(arSameWidth);
    EXPECT_DOUBLE_EQ(second->Width, 4.0);
    EXPECT_EQ(c2->width(), c1->width());

    // The library: a refused insertion stores nothing; a stored object comes back at its place.
    QTemporaryDir library;
    Options().LibraryFolder = library.path() + QLatin1Char('/');
    Options().ConfirmLibraryInsert = true;
    window.ObjectMouseDown(c1, {});
    answers.push(dialogs::mrNo);
    window.ToLibrary();
    // A new library window is built for each count, so the number comes from the folder and not
    // from a list held in memory.
    EXPECT_EQ(TFBiblio(nullptr, Options().LibraryFolder, p.OwnerCode).Count(), 0);
    answers.push(dialogs::mrYes);
    window.ToLibrary();
    EXPECT_EQ(TFBiblio(nullptr, Options().LibraryFolder, p.OwnerCode).Count(), 1);
    kalmora::test::OnNextModal<TFBiblio>([](TFBiblio* b) {
        b->li_Objets->setCurrentRow(0);
        // With this box ticked the object returns to the place it was stored with, 1.0 and 0.3 in
        // band 1. The tolerance covers the passage through pixels.
        b->cbPosOrig->setChecked(true);
        b->accept();
    });
    const size_t before = d.Objets.size();
    window.FromLibrary();
    ASSERT_EQ(d.Objets.size(), before + 1);
    const TObjet& pasted = *d.Objets.back();
    EXPECT_EQ(pasted.BandIndex, 1);
    EXPECT_NEAR(pasted.Top, 0.3, 0.03);
    EXPECT_NEAR(pasted.Left, 1.0, 0.03);

    // "Objet Visible", the merge button and F9, the explorer button.
    window.ObjectMouseDown(c1, {});
    EXPECT_EQ(window.Poignee2->toolTip(), QStringLiteral("Nom"));
    EXPECT_TRUE(window.cb_Visible->isEnabled());
    EXPECT_TRUE(window.cb_Visible->isChecked());
    d.Modified = false;
    window.cb_Visible->click();
    EXPECT_FALSE(first->Visible);
    EXPECT_TRUE(d.Modified);
    int merges = 0;
    // The window does not merge itself but calls this function. The button and the key must both
    // reach it, so the count is 2.
    window.MergeHandler = [&merges] { ++merges; };
    window.bt_Fusion->Click();
    QTest::keyClick(&window, Qt::Key_F9);
    EXPECT_EQ(merges, 2);
    EXPECT_TRUE(window.ExplorerBar->isVisible());
    window.bt_Expl->Click();
    EXPECT_FALSE(window.ExplorerBar->isVisible());
    // With nothing held there is no object to show or hide, and the box is switched off.
    window.Poignee2->DecrocheTout();
    EXPECT_FALSE(window.cb_Visible->isEnabled());
    EXPECT_TRUE(pasted.InBrokenList);

    // Ctrl with one object selected: it may be dropped into another band of the section.
    window.ObjectMouseDown(c2, {});
    QTest::keyPress(&window, Qt::Key_Control);
    EXPECT_TRUE(window.BandChange());
    EXPECT_EQ(window.Poignee2->Color(), QColor(Qt::red));
    // The bands are 2 cm each, so 4.5 lies 0.5 cm inside band 2. Here positions count from the top
    // of the section and not of the page.
    c2->move(c2->x(), CmToPixels(DesignerDpi(), 4.5));
    window.Poignee2->Recadre();
    window.Poignee2->OnMouseUp(window.Poignee2, nullptr);
    EXPECT_EQ(second->BandIndex, 2);
    EXPECT_NEAR(second->Top, 0.5, 0.03);
    EXPECT_EQ(window.Poignee2->Color(), QColor(Qt::blue));
    QTest::keyRelease(&window, Qt::Key_Control);
    EXPECT_FALSE(window.BandChange());
    // The options still name the temporary library folder, which disappears with this test.
    Options() = St_Options();
    d.ClearReport();
}

TEST(ListWindow, TwoBreakSectionShowsItsFiveBandsAndKeepsItsObjectsApart) {
    TDocument& d = Document();
    FillFixture(d);
    TSection* list = d.Pages[0]->AddSection();
    list->Name = QStringLiteral("Défunts");
    list->Kind = skList;
    list->ListName = QStringLiteral("Defunts");
    // Two levels give five bands: two headings, the detail and two closings in reverse order, so
    // band n belongs with band 4 - n.
    list->BreakLevels = 2;
    const char* names[] = {"Début Carré", "Début Allée", "Corps", "Fin Allée", "Fin Carré"};
    for (const char* n : names) {
        TBande* b = list->AddBand();
        b->Name = QString::fromUtf8(n);
        b->Height = 1.0;
    }
    TObjet* nom = AddObjet(d, QStringLiteral("NomDefunt"), 3, 2, 1.0, 0.2, 4.0, 0.5);
    nom->InBrokenList = true;
    TParam& p = *Globals().Param;
    p.Silent = true;
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    Options() = St_Options();
    Options().GridActive = false;

    // The heading and closing bands of one level share a colour; the detail band is black.
    EXPECT_EQ(ListBandColour(0, 2), ListBandColour(4, 2));
    EXPECT_EQ(ListBandColour(1, 2), ListBandColour(3, 2));
    EXPECT_NE(ListBandColour(0, 2), ListBandColour(1, 2));
    EXPECT_EQ(ListBandColour(2, 2), QColor(Qt::black));

    // The designer page does not show the section's object.
    {
        TFConception designer(nullptr, d, ReportData(), p, Options());
        EXPECT_FALSE(nom->DesignerControl);
        EXPECT_EQ(designer.Li_Objets->count(), 3);
    }
    TFListe window(nullptr, d, p, Options(), 0, 3);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Définition de la Section 'Défunts'"));
    auto* control = qobject_cast<QWidget*>(nom->DesignerControl);
    ASSERT_TRUE(control);
    // Two bands of 1 cm and a top of 0.2 give 2.2.
    EXPECT_EQ(control->y(), CmToPixels(DesignerDpi(), 2.2)); // two bands above, within the section

    // The detail band: not below its object, and its controls below follow.
    window.SetBandHeight(2, 0.1);
    EXPECT_DOUBLE_EQ(list->Bands[2]->Height, 0.7);

    // The position fields and the arrow keys, in millimetres, kept inside the band.
    EXPECT_FALSE(window.sa_ObjX->isEnabled());
    window.ObjectMouseDown(control, {});
    EXPECT_TRUE(window.sa_ObjX->isEnabled());
    EXPECT_EQ(window.sa_ObjX->value(), 10);
    EXPECT_EQ(window.sa_ObjH->value(), 5);
    // An arrow moves by 1 mm and with Ctrl by 10: from 10 to 11, then 21, which is 2.1 cm.
    QTest::keyClick(&window, Qt::Key_Right);
    QTest::keyClick(&window, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(nom->Left, 2.1);
    EXPECT_EQ(control->x(), CmToPixels(DesignerDpi(), 2.1));
    // The key asks for 2 + 10 = 12 mm, but the band of 7 mm less the object's 5 leaves 2, where it
    // already stands.
    QTest::keyClick(&window, Qt::Key_Down, Qt::ControlModifier); // 0.7 cm band: Y stops at 2 mm
    EXPECT_DOUBLE_EQ(nom->Top, 0.2);
    // With Shift the arrows change the size: 40 mm becomes 39.
    QTest::keyClick(&window, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(nom->Width, 3.9);
    window.sa_ObjW->setValue(9999);
    // Paper of 21 less 2 of margins and the left of 2.1 gives 169 mm. It is rounded because the
    // product may fall just under 169 in binary, and a plain cast would then give 168.
    EXPECT_EQ(window.sa_ObjW->value(), int(std::lround((21.0 - 2.0 - 2.1) * 10)));
    window.Poignee2->DecrocheTout();
    EXPECT_FALSE(window.sa_ObjX->isEnabled());

    // A right-click on a band opens its menu; pasting is offered only with something to paste.
    Globals().Clipboard.reset();
    window.bt_Coller->setEnabled(false);
    // 1.5 cm is the middle of band 1, which runs from 1 to 2.
    const int inAllee = CmToPixels(DesignerDpi(), 1.5);
    QTest::mousePress(window.Pnl_ZUtil, Qt::RightButton, {}, QPoint(300, inAllee));
    EXPECT_TRUE(window.PopBande->isVisible());
    EXPECT_EQ(window.PopBande_Titre->text(), QStringLiteral("Bande \"Début Allée\""));
    EXPECT_FALSE(window.PopBande_Coller->isVisible());
    window.PopBande->hide();
    kalmora::test::OnNextModal<TFPropBande>([](TFPropBande* dialog) {
        dialog->sa_Nom->setText(QStringLiteral(" Début Rang "));
        dialog->accept();
    });
    window.PopBande_Prop->trigger();
    EXPECT_EQ(list->Bands[1]->Name, QStringLiteral("Début Rang"));

    // A drag on the empty sheet pans it.
    window.ScrollBox->verticalScrollBar()->setValue(0);
    QTest::mousePress(window.Pnl_ZUtil, Qt::LeftButton, {}, QPoint(300, inAllee + 100));
    EXPECT_TRUE(window.Panning());
    // Built by hand to carry the held button: in a move event no button caused it, while the left
    // one is down. The sheet goes up by 100 - 40 = 60 pixels, so the scroll bar moves down by 60.
    QMouseEvent move(QEvent::MouseMove, QPointF(300, inAllee + 40), QPointF(), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.Pnl_ZUtil, &move);
    // A shorter range would cut the value and make the next check fail for a reason that has
    // nothing to do with panning.
    ASSERT_GT(window.ScrollBox->verticalScrollBar()->maximum(), 60);
    EXPECT_EQ(window.ScrollBox->verticalScrollBar()->value(), 60);
    QTest::mouseRelease(window.Pnl_ZUtil, Qt::LeftButton, {}, QPoint(300, inAllee + 40));
    EXPECT_FALSE(window.Panning());

    // A text object created in "Fin Allée" carries the list flag and its own names.
    // The properties dialog, then the object editor on the new text, closed unchanged.
    QTimer closeEditor;
    closeEditor.setInterval(20);
    QObject::connect(&closeEditor, &QTimer::timeout, [&closeEditor] {
        if (auto* dialog = qobject_cast<TFPropObj*>(QApplication::activeModalWidget()))
            dialog->Validate();
        if (auto* e = qobject_cast<TFEdit*>(QApplication::activeModalWidget())) {
            closeEditor.stop();
            e->bt_Annule->click();
        }
    });
    closeEditor.start();
    window.Bt_NouvTxt->SetSelected(true);
    // The detail band was cut to 0.7, so "Fin Allée" starts at 2.7 and this point lies 0.5 cm
    // inside it.
    const int y = CmToPixels(DesignerDpi(), 2.0 + 0.7 + 0.5);
    QTest::mouseClick(window.Pnl_ZUtil, Qt::LeftButton, {}, QPoint(50, y));
    // Three objects of the fixture, the one placed in the list and the new one. The window's own
    // list counts the last two.
    ASSERT_EQ(d.Objets.size(), 5u);
    const TObjet& made = *d.Objets.back();
    EXPECT_EQ(made.BandIndex, 3);
    EXPECT_EQ(made.SectionIndex, 3);
    EXPECT_TRUE(made.InBrokenList);
    EXPECT_EQ(made.Identifier, QStringLiteral("ObjetL1"));
    EXPECT_EQ(window.Li_Objets->count(), 2);
    d.ClearReport();
}

// Follows the refusals first and then a change in both directions. A refusal leaves a message and
// the mode as it was, so both are checked.
TEST_F(Designer, PageModeSwitchesOnlyAnEmptyPageAndRebuildsItsSection) {
    // A page holding objects keeps its mode.
    window->SwitchPageMode();
    EXPECT_EQ(ActivePageMode(), 0);
    ASSERT_FALSE(answers.texts().isEmpty());
    EXPECT_TRUE(answers.texts().last().startsWith(QStringLiteral("Vous ne pouvez pas changer")));

    Document().Pages.push_back(std::make_unique<TPage>());
    Document().Pages.back()->AddSection()->AddBand();
    window->ShowPage(1);
    // Labels are printed from a list, so without one the change is refused even on an empty page.
    ReportData().Clear();
    window->SwitchPageMode();
    EXPECT_TRUE(answers.texts().last().contains(QStringLiteral("étiquettes est impossible")));
    EXPECT_EQ(ActivePageMode(), 0);

    FillConditionData(ReportData());
    // The confirmation is answered from the queue and the settings window by the handler; both are
    // ready before the call, which returns after the two are done.
    answers.push(dialogs::mrYes);
    kalmora::test::OnNextModal<TFEtiquette>([](TFEtiquette* d) { d->accept(); });
    window->SwitchPageMode();
    TPage& page = *Document().Pages[1];
    EXPECT_EQ(page.Mode, 1);
    ASSERT_EQ(page.Sections.size(), 1u);
    EXPECT_EQ(page.Sections[0]->Kind, skList);
    EXPECT_EQ(page.Sections[0]->Name, QStringLiteral("Etiquette"));
    // The label section is bound to the list by itself, the data having just one.
    EXPECT_EQ(page.Sections[0]->ListName, QStringLiteral("Defunts"));
    EXPECT_DOUBLE_EQ(page.LabelWidth, 9.0);
    EXPECT_DOUBLE_EQ(page.Sections[0]->Bands[0]->Height, page.LabelHeight);
    // The menu names the mode it leads to, not the current one, so it changes with each switch.
    EXPECT_EQ(window->Page_Mode->text(), QStringLiteral("&Mode \"Document\""));
    EXPECT_FALSE(window->MenuSection->isEnabled());

    answers.push(dialogs::mrYes);
    kalmora::test::OnNextModal<TFPropPage>([](TFPropPage* d) { d->accept(); });
    window->SwitchPageMode();
    EXPECT_EQ(page.Mode, 0);
    // Going back replaces the label section by a plain one and clears the label's size. Leftover
    // sizes would make a document page look like a label page.
    ASSERT_EQ(page.Sections.size(), 1u);
    EXPECT_EQ(page.Sections[0]->Kind, skNormal);
    EXPECT_EQ(page.Sections[0]->Bands[0]->Name, QStringLiteral("Corps"));
    EXPECT_DOUBLE_EQ(page.LabelWidth, 0.0);
    EXPECT_DOUBLE_EQ(page.LeftMargin, 1.0);
    EXPECT_EQ(window->Page_Mode->text(), QStringLiteral("&Mode \"Etiquettes\""));
    EXPECT_EQ(Document().Pages[0]->Mode, 0);
    ReportData().Clear();
}

TEST_F(Designer, ObjectBordersAreToggledOnTheSampleAndTheColourIsKept) {
    TObjet& nom = *Document().FindObjetByName(QStringLiteral("Nom"));
    // The last colour is shared by the dialogs of this type, so it starts from a known value here
    // and is set back at the end.
    TFPropObj::LineColour = 0;
    {
        TFPropObj d(window, Document(), ReportData(), nom);
        d.show();
        // The sample has a strip along each side. These points lie 5 pixels from an edge and in
        // the middle of it, away from the corners.
        const QPoint top(d.PnlBande->width() / 2, 5);
        const QPoint left(5, d.PnlBande->height() / 2);
        d.lbTypeLigne->setCurrentRow(bsDouble);
        QTest::mouseClick(d.PnlBande, Qt::LeftButton, {}, top);
        EXPECT_EQ(d.Borders[bdTop].Style, bsDouble);
        QTest::mouseClick(d.PnlBande, Qt::LeftButton, {}, top);
        EXPECT_EQ(d.Borders[bdTop].Style, bsNone); // the same type twice removes it
        // A corner belongs to no strip.
        QTest::mouseClick(d.PnlBande, Qt::LeftButton, {}, QPoint(3, 3));
        // The top border was put on and taken off again, so a click that changes nothing must
        // leave the borders of the object.
        EXPECT_EQ(d.Borders, nom.Borders);

        d.lbTypeLigne->setCurrentRow(bsDotted);
        QTest::mouseClick(d.PnlBande, Qt::LeftButton, {}, left);
        d.SetLineColour(0x0000FF);
        // Without a type selected, the click applies the colour and leaves the type, so the dotted
        // line stays dotted.
        d.lbTypeLigne->setCurrentRow(-1);
        QTest::mouseClick(d.PnlBande, Qt::LeftButton, {}, left);
        EXPECT_EQ(d.Borders[bdLeft], (TBorder{bsDotted, 0x0000FF})); // only the colour changed

        d.lbTypeLigne->setCurrentRow(bsSingle);
        d.btAll->Click();
        for (const TBorder& b : d.Borders)
            EXPECT_EQ(b, (TBorder{bsSingle, 0x0000FF}));
    }
    // The next dialog starts with the chosen colour; OK writes the borders back.
    EXPECT_EQ(TFPropObj::LineColour, 0x0000FFu);
    kalmora::test::OnNextModal<TFPropObj>([](TFPropObj* d) {
        d->lbTypeLigne->setCurrentRow(bsDouble);
        QTest::mouseClick(d->PnlBande, Qt::LeftButton, {},
                          QPoint(d->PnlBande->width() - 5, d->PnlBande->height() / 2));
        d->Validate();
    });
    ASSERT_TRUE(EditObjetProperties(nom, window));
    EXPECT_EQ(nom.Borders[bdRight], (TBorder{bsDouble, 0x0000FF}));
    // The top border was tried in the first dialog alone. It must not appear in the object after
    // the second is validated.
    EXPECT_EQ(nom.Borders[bdTop].Style, bsNone);
    TFPropObj::LineColour = 0;
}

TEST_F(Designer, ExplorerRowsDrawTheAnchorAndHiddenIconsFromTheirObject) {
    TObjet* prenom = Document().FindObjetByName(QStringLiteral("Prenom"));
    // Changed on the object without telling the list: the row must read the object when it is
    // painted.
    prenom->Anchor = QStringLiteral("Nom");
    prenom->Visible = false;
    QListWidget* list = window->Li_Objets;
    QListWidgetItem* row = list->findItems(QStringLiteral("Prenom"), Qt::MatchExactly).value(0);
    QListWidgetItem* plain = list->findItems(QStringLiteral("Nom"), Qt::MatchExactly).value(0);
    ASSERT_TRUE(row && plain);
    // A selected row would be painted in the highlight colours and spoil the pixel checks.
    list->clearSelection();
    const QImage shot = list->grab().toImage();
    // Row rectangles count from the viewport, while the picture includes the frame of the list.
    // The offset brings one to the other.
    const QPoint at = list->viewport()->pos();
    const QRect r = list->visualItemRect(row).translated(at), q = list->visualItemRect(plain).translated(at);
    EXPECT_EQ(r.height(), 15);
    // The anchor icon stands 34 px from the list's right edge (its corner, clear of the glyph).
    const int anchorX = list->width() - 34 + at.x() + 1;
    EXPECT_EQ(shot.pixelColor(anchorX, r.top() + 2), QColor(200, 120, 0));
    // The same point on the row without an anchor, so that a colour belonging to the background
    // could not pass for the icon.
    EXPECT_NE(shot.pixelColor(anchorX, q.top() + 2), QColor(200, 120, 0));
    // The type icon: grey for the hidden object, blue for the visible one.
    EXPECT_EQ(shot.pixelColor(at.x() + 3, r.center().y()), QColor(160, 160, 160));
    EXPECT_EQ(shot.pixelColor(at.x() + 3, q.center().y()), QColor(57, 125, 188));
}

TEST(DesignerRules, TableFormatFramesTheObjectAndItsTable) {
    richtext::TRichText source;
    QTextCursor cursor(&source.Document());
    cursor.insertText(QStringLiteral("Avant"));
    cursor.insertTable(2, 2);
    TObjet o;
    o.Content = source.Rtf();
    const QByteArray before = o.Content;
    QTextEdit control;
    richtext::ReadRtf(*control.document(), o.Content);
    control.moveCursor(QTextCursor::Start); // the caret outside the table: its first table is used
    // With false the outer top line is single and the left one double; with true the four are
    // double. The borders are set on the object, while the table's own lines go into its text.
    ASSERT_TRUE(FormatObjetTable(o, &control, false));
    EXPECT_EQ(o.Borders[bdTop], (TBorder{bsSingle, 0}));
    EXPECT_EQ(o.Borders[bdLeft], (TBorder{bsDouble, 0}));
    EXPECT_NE(o.Content, before);
    // The RTF control words for borders start with "brdr", so this shows that the lines reached
    // the stored text and not just the control.
    EXPECT_TRUE(o.Content.contains("brdr"));
    ASSERT_TRUE(FormatObjetTable(o, &control, true));
    for (const TBorder& b : o.Borders)
        EXPECT_EQ(b, (TBorder{bsDouble, 0}));
    // Not a rich-text control: nothing changes.
    TObjet image;
    QWidget panel;
    EXPECT_FALSE(FormatObjetTable(image, &panel, true));
    EXPECT_EQ(image.Borders[bdTop].Style, bsNone);
}

TEST(DesignerRules, TableColumnsAreCopiedAsFarAsBothTablesGo) {
    // Builds a one-row table whose columns grow by the given width: (2, 60) gives 60 and 120, (3,
    // 30) gives 30, 60 and 90. Distinct widths show which column a value came from.
    const auto tableText = [](int columns, double width) {
        richtext::TRichText t;
        QTextCursor cursor(&t.Document());
        QTextTableFormat f;
        QList<QTextLength> widths;
        for (int i = 0; i < columns; ++i)
            widths.append(QTextLength(QTextLength::FixedLength, width * (i + 1)));
        f.setColumnWidthConstraints(widths);
        cursor.insertTable(1, columns, f);
        return t.Rtf();
    };
    TObjet from, to, plain;
    from.Content = tableText(2, 60);
    to.Content = tableText(3, 30);
    plain.Content = "{\\rtf1 texte}";
    QTextEdit control;
    // The first two columns take 60 and 120, and the third keeps its 90. The widths are read again
    // from the stored text, where they may be rounded, hence the tolerance of 1.
    ASSERT_TRUE(CopyTableColumns(from, to, &control));
    richtext::TRichText result;
    result.SetRtf(to.Content);
    const QList<QTextLength> w = result.Table(0)->format().columnWidthConstraints();
    ASSERT_EQ(w.size(), 3);
    EXPECT_NEAR(w[0].rawValue(), 60, 1);
    EXPECT_NEAR(w[1].rawValue(), 120, 1);
    EXPECT_NEAR(w[2].rawValue(), 90, 1); // beyond the first table: kept
    // A text without a table has no columns to give, and the call reports false.
    EXPECT_FALSE(CopyTableColumns(plain, to, &control));
}

// Only text objects share their table's columns; an image never holds a text, and a kind number
// no kind knows (7) is left alone.
TEST(DesignerRules, TableColumnsAreCopiedBetweenTextObjectsOnly) {
    richtext::TRichText table;
    QTextCursor(&table.Document()).insertTable(1, 2);
    const QByteArray tableText = table.Rtf();
    QWidget panel;
    // Makes the control through the object's kind, as the designer does. An image gets no text,
    // and the other kinds all get the same table, so a refusal comes from the kind and not from a
    // missing table.
    const auto make = [&](TObjet& o, int kind, bool image) {
        o.Kind = kind;
        o.Image = image;
        o.Width = 3.0;
        o.Height = 1.0;
        if (!image)
            o.Content = tableText;
        return KindOf(o).CreateControl(o, &panel, false, true);
    };
    const struct {
        int kind;
        bool image, copied;
    } cases[] = {
        {okText, false, true},
        {okText, true, false},
        {okRtfDocument, false, false},
        {okRtfDocument, true, false},
        {okBarCode, false, false},
        {okBarCode, true, false},
        {okScript, false, false},
        {okScript, true, false},
        {7, false, false},
        {7, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << (c.image ? " image" : ""));
        TObjet text, other;
        ASSERT_TRUE(make(text, okText, false));
        ASSERT_TRUE(make(other, c.kind, c.image));
        // Asked in both directions, because the object without usable columns may be the source or
        // the destination.
        EXPECT_EQ(CopyTableColumns(other, text, qobject_cast<QWidget*>(text.DesignerControl)),
                  c.copied);
        EXPECT_EQ(CopyTableColumns(text, other, qobject_cast<QWidget*>(other.DesignerControl)),
                  c.copied);
        // Removed at the end of each turn, while the objects they belong to still exist and before
        // the panel gathers those of the next.
        delete text.DesignerControl;
        delete other.DesignerControl;
    }
}

namespace {

// A menu as rows: "path/caption=name" for an item, "path/-" for a separator and "path/caption>"
// where a submenu opens.
QStringList MenuRows(const QMenu* menu, const QString& path = QString()) {
    QStringList rows;
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator()) {
            rows << path + QStringLiteral("/-");
        } else if (a->menu()) {
            rows << path + QLatin1Char('/') + a->text() + QLatin1Char('>');
            rows << MenuRows(a->menu(), path + QLatin1Char('/') + a->text());
        } else {
            rows << path + QLatin1Char('/') + a->text() + QLatin1Char('=') + a->objectName();
        }
    }
    return rows;
}

// Writes the table in the same form as MenuRows. A submenu gets its opening row at its first item,
// so the items of one submenu must stand together in the table for the two lists to agree. A
// separator is written after that opening, inside the submenu.
QStringList ObjectTableRows() {
    QStringList rows;
    QStringList opened;
    for (const TObjectActionItem& item : ObjectActionTable()) {
        const QString sub = item.Submenu ? QString::fromUtf8(item.Submenu) : QString();
        if (!sub.isEmpty() && !opened.contains(sub)) {
            opened << sub;
            rows << QLatin1Char('/') + sub + QLatin1Char('>');
        }
        const QString path = sub.isEmpty() ? QString() : QLatin1Char('/') + sub;
        if (item.SeparatorBefore)
            rows << path + QStringLiteral("/-");
        rows << path + QLatin1Char('/') + QString::fromUtf8(item.Caption) + QLatin1Char('=') +
                    QString::fromUtf8(item.Name);
    }
    return rows;
}

// A list section "Défunts" with one break level on the first page, as section 3.
void AddListSection(TDocument& d) {
    // Becomes number 3 because the fixture already laid three sections, so the report must be
    // filled before this is called.
    TSection* list = d.Pages[0]->AddSection();
    list->Name = QStringLiteral("Défunts");
    list->Kind = skList;
    list->BreakLevels = 1;
    for (const char* n : {"Début Carré", "Corps", "Fin Carré"}) {
        TBande* b = list->AddBand();
        b->Name = QString::fromUtf8(n);
        b->Height = 2.0;
    }
}

} // namespace

TEST_F(Designer, BothWindowsInstallTheObjectMenuOfTheTable) {
    const QStringList table = ObjectTableRows();
    // Checks one known row first, since two empty lists would be equal as well.
    ASSERT_TRUE(table.contains(QStringLiteral("/Tailler/Même largeur=Ta_Largeur")));
    EXPECT_EQ(MenuRows(window->PopObj), table);
    AddListSection(Document());
    TFListe list(window, Document(), *Globals().Param, Options(), 0, 3);
    EXPECT_EQ(MenuRows(list.PopObj), table);

    // The table's commands run on the window's own selection.
    window->lpSetFocus(ControlOf(QStringLiteral("Nom")), Qt::LeftButton, {});
    window->lpSetFocus(ControlOf(QStringLiteral("Prenom")), Qt::LeftButton, Qt::ShiftModifier);
    window->ObjectMenu.Prepare(2, QStringLiteral("Nom"), true);
    EXPECT_EQ(window->ObjectMenu.Action(QStringLiteral("PopObj_Titre"))->text(),
              QStringLiteral("Groupe de 2 objets"));
    EXPECT_TRUE(window->PopObj_Colonnes->isVisible());
    EXPECT_FALSE(window->PopObj_Tableau->isEnabled());
    // The two objects must end up at the end of Objets and keep their order between them.
    window->ObjectMenu.Action(QStringLiteral("PopObj_Arriere"))->trigger();
    EXPECT_EQ(Document().Objets.back()->Name, QStringLiteral("Prenom"));
    EXPECT_EQ(Document().Objets[Document().Objets.size() - 2]->Name, QStringLiteral("Nom"));
    // "Prenom" goes from 3.0 to the 1.0 of "Nom".
    window->ObjectMenu.Action(QStringLiteral("Al_Hauts"))->trigger();
    EXPECT_DOUBLE_EQ(Document().FindObjetByName(QStringLiteral("Prenom"))->Top, 1.0);
}

namespace {

// What a designer control draws: "texte", "image", "code" or "script".
QString ControlDrawing(const TObjet& objet) {
    // The text control is tested first, then the picture panel. Bar codes and scripts use the same
    // panel as images and are told apart by their fixed library picture, so "image" is what
    // remains. A missing control, or one of another type, gives "aucun".
    QObject* control = objet.DesignerControl;
    if (qobject_cast<QTextEdit*>(control))
        return QStringLiteral("texte");
    auto* panel = qobject_cast<TObjImagePanel*>(control);
    if (!panel)
        return QStringLiteral("aucun");
    if (panel->Picture() == LibraryPicture(QStringLiteral("BARCODE")))
        return QStringLiteral("code");
    if (panel->Picture() == LibraryPicture(QStringLiteral("OBJSCRIPT")))
        return QStringLiteral("script");
    return QStringLiteral("image");
}

// The whole name must be the base followed by at least one digit: "Objet12" passes, "Objet" and
// "ObjetL1" do not. The base goes into the pattern as it is, so it must hold plain letters.
bool NamedOn(const QString& name, const char* base) {
    return QRegularExpression(QStringLiteral("^%1\\d+$").arg(QString::fromUtf8(base)))
        .match(name)
        .hasMatch();
}

} // namespace

// Copies follow the image flag for their names and, on the designer page, their control, while
// the list window draws a pasted object as its kind does; a damaged file may set the image flag
// on a bar code or a script, or carry a kind number no kind knows (7).
TEST_F(Designer, CopiesAreNamedAndDrawnFromTheirKindNumberAndImageFlag) {
    const struct {
        int kind;
        bool image;
        const char* base;     // name of every copy: pasted in either window, duplicated page
        const char* designer; // control of a paste on the designer page
        const char* list;     // control of a paste in the list window
    } cases[] = {
        {okText, false, "Objet", "texte", "texte"},
        {okText, true, "Image", "image", "image"},
        {okRtfDocument, false, "Objet", "texte", "texte"},
        {okRtfDocument, true, "Image", "image", "image"},
        {okBarCode, false, "Objet", "texte", "code"},
        {okBarCode, true, "Image", "image", "code"},
        {okScript, false, "Objet", "texte", "script"},
        {okScript, true, "Image", "image", "script"},
        {7, false, "Objet", "texte", "texte"},
        {7, true, "Image", "image", "image"},
    };
    AddListSection(Document());
    TFListe list(window, Document(), *Globals().Param, Options(), 0, 3);
    // A reference to the global clipboard, which both windows read: filling it once serves the two
    // pastes of a turn.
    auto& clip = Globals().Clipboard;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << (c.image ? " image" : ""));
        // The name is built from the kind and the flag, such as "K7i", so that the second loop can
        // find the copies again.
        const QString source = QStringLiteral("K%1%2").arg(c.kind).arg(c.image ? "i" : "");
        TObjet* original = AddObjet(Document(), source, 1, 0, 1.0, 5.0, 2.0, 0.5);
        original->Kind = c.kind;
        original->Image = c.image;
        clip = std::make_unique<TObjet>();
        clip->Assign(*original);

        // 4 cm of the page lies in the body, so the paste has a band to go to.
        TObjet* pasted = window->PasteObjectAt(QPoint(10, CmToPixels(DesignerDpi(), 4.0)));
        ASSERT_TRUE(pasted);
        EXPECT_EQ(pasted->Kind, c.kind);
        EXPECT_EQ(pasted->Image, c.image);
        EXPECT_TRUE(NamedOn(pasted->Identifier, c.base)) << pasted->Identifier.toStdString();
        // On the page a copy keeps the caption of its source with a number. In the list window it
        // gets a new caption from its base name, so the two are checked differently.
        EXPECT_EQ(pasted->Name, source + QStringLiteral(" (1)"));
        EXPECT_EQ(ControlDrawing(*pasted), QString::fromUtf8(c.designer));

        TObjet* inList = list.PasteObjectAt(QPoint(10, 10));
        ASSERT_TRUE(inList);
        EXPECT_TRUE(NamedOn(inList->Identifier, c.base)) << inList->Identifier.toStdString();
        EXPECT_TRUE(inList->Name.startsWith(QString::fromUtf8(c.base) + QLatin1Char(' ')))
            << inList->Name.toStdString();
        EXPECT_EQ(ControlDrawing(*inList), QString::fromUtf8(c.list));
    }
    answers.push(dialogs::mrYes);
    // One duplication copies the objects of all the cases, so it comes after the first loop has
    // placed them.
    window->DuplicatePage();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << (c.image ? " image" : ""));
        const QString source = QStringLiteral("K%1%2").arg(c.kind).arg(c.image ? "i" : "");
        // The pasted copy already took " (1)", so the copy made with the page is numbered 2.
        const TObjet* copy = Document().FindObjetByName(source + QStringLiteral(" (2)"));
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->PageIndex, 1);
        EXPECT_TRUE(NamedOn(copy->Identifier, c.base)) << copy->Identifier.toStdString();
    }
}
