/*
 * Builds designer controls for one report object and checks their size, place, picture and text,
 * and then what deleting the object does. The fixture prepares a document whose object stands in
 * the second band of a section; tests alter that object, call a Create...Control function and read
 * the new widget back through DesignerControl. LoadObjetImage later refreshes the same widget in
 * place. Dialog answers come from a scripted responder, so no message box waits for a user. The
 * document, options and handlers are shared between tests, so what a test changes there has to be
 * put back.
 */
#include "UObjControls.h"

#include "UDocument.h"
#include "UEngineServices.h"
#include "UGlobals.h"
#include "UOptions.h"
#include "URoutines.h"

#include "Dialogs.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextEdit>

using namespace reportgen;

namespace {

// The document owns the object and objet is a bare pointer into its list, so it must not be used
// once DeleteObjet or ClearReport has emptied that list. Controls are children of panel, which
// deletes those that a test leaves behind.
struct ObjControls : ::testing::Test {
    QWidget panel;
    dialogs::ScriptedResponder boxes;
    // Declared after boxes, so it is destroyed first and the responder it was given is still alive
    // at that moment.
    std::unique_ptr<dialogs::ScopedResponder> scope;
    TObjet* objet = nullptr;

    void SetUp() override {
        InitReportgenUnit();
        scope = std::make_unique<dialogs::ScopedResponder>(&boxes);
        TDocument& doc = Document();
        doc.NewReport(QStringLiteral("TEST"));
        // "Corps" gets a first band of 3 cm before the object's band.
        TSection& body = *doc.Pages[0]->Sections[1];
        // The two heights differ, and the object has BandIndex 1, so a control placed without the
        // first band's 3 cm lands visibly too high.
        body.Bands[0]->Height = 3.0;
        body.AddBand()->Height = 4.0;
        doc.Objets.push_back(std::make_unique<TObjet>(okText));
        objet = doc.Objets.back().get();
        objet->Name = QStringLiteral("Nom du défunt");
        objet->Identifier = QStringLiteral("Objet12");
        objet->Left = 2.0;
        objet->Top = 1.0;
        objet->Width = 5.0;
        objet->Height = 2.0;
        objet->PageIndex = 0;
        objet->SectionIndex = 1;
        objet->BandIndex = 1;
        objet->Content = "{\\rtf1\\ansi Monsieur MARTIN}";
        ReportData().Clear();
    }
    // The handlers set by a test capture its local lists by reference, and those are gone when
    // this runs. They are replaced first, so that clearing the report cannot call into them.
    void TearDown() override {
        SetObjetListRemover({});
        EngineServices().SetSaveButtonHandler({});
        Document().ClearReport();
        ReportData().Clear();
    }
    // Converts with the resolution of the panel, so expectations hold on any screen. At 96 dpi, 5
    // cm is 5 / 2.54 * 96 = 188.98, which rounds to 189 pixels, and 2 cm gives 76.
    int Px(double cm) const { return CmToPixels(panel.logicalDpiY(), cm); }
};

} // namespace

TEST_F(ObjControls, ControlIsSizedAndPlacedFromTheObject) {
    // bandTop is where the object's band begins, in centimetres. In a list window only the
    // section's own first band counts, 3 cm; otherwise 2 cm more lie above it. The -1 of the
    // unpositioned cases is never read, since those controls stay at (0, 0).
    struct {
        bool listWindow, positioned;
        double bandTop;
    } cases[] = {
        {false, true, 2.0 + 3.0}, {true, true, 3.0}, {false, false, -1}, {true, false, -1}};
    for (const auto& c : cases) {
        ASSERT_TRUE(CreateTexteControl(*objet, &panel, c.listWindow, c.positioned));
        auto* control = qobject_cast<QWidget*>(objet->DesignerControl);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->parentWidget(), &panel);
        if (panel.logicalDpiY() == 96) {
            EXPECT_EQ(control->size(), QSize(189, 76));
        }
        EXPECT_EQ(control->size(), QSize(Px(5.0), Px(2.0)));
        // The object's Top of 1 cm is added to the band's top before converting. At 96 dpi the
        // first case gives 6 cm, or 227 pixels, and the list window 4 cm, or 151.
        const QPoint expected = c.positioned ? QPoint(Px(2.0), Px(c.bandTop + 1.0)) : QPoint(0, 0);
        EXPECT_EQ(control->pos(), expected) << c.listWindow << c.positioned;
        EXPECT_EQ(control->toolTip(), QStringLiteral("Nom du défunt"));
        EXPECT_EQ(control->objectName(), QStringLiteral("Objet12"));
        // The panel itself is never shown, so isVisible would be false here; isVisibleTo asks
        // whether the control would appear along with its panel.
        EXPECT_TRUE(control->isVisibleTo(&panel));
        // The next round builds another control for the same object, so this one goes now instead
        // of piling up in the panel.
        delete control;
    }
}

TEST_F(ObjControls, TextControlShowsTheRichTextReadOnly) {
    ASSERT_TRUE(CreateTexteControl(*objet, &panel, false, true));
    auto* edit = qobject_cast<QTextEdit*>(objet->DesignerControl);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(edit->textInteractionFlags(), Qt::NoTextInteraction);
    EXPECT_EQ(edit->lineWrapMode(), QTextEdit::WidgetWidth);
    // The RTF control words must be gone from the shown text; the space after \ansi only ends that
    // word and is not part of the content.
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("Monsieur MARTIN"));
    // A cursor left at the end by the loading could scroll a long text away from its beginning.
    EXPECT_EQ(edit->textCursor().position(), 0);
}

TEST_F(ObjControls, StockPicturesForScriptsAndBarCodes) {
    objet->Kind = okScript;
    ASSERT_TRUE(CreateScriptControl(*objet, &panel, false, true));
    auto* script = qobject_cast<TObjImagePanel*>(objet->DesignerControl);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->frameShape(), QFrame::NoFrame);
    EXPECT_FALSE(script->Picture().isNull());
    EXPECT_TRUE(script->CentreH && script->CentreV);
    EXPECT_FALSE(script->ImageKeepRatio);

    objet->Kind = okBarCode;
    objet->KeepProportions = true;
    ASSERT_TRUE(CreateBarCodeControl(*objet, &panel, false, true));
    auto* bars = qobject_cast<TObjImagePanel*>(objet->DesignerControl);
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->frameShape(), QFrame::Box);
    EXPECT_TRUE(bars->ImageKeepRatio);
    EXPECT_EQ(bars->ImageMode, imNormal);
    // Centred both ways at its own size.
    const QRect r = bars->PictureRect();
    EXPECT_EQ(r.size(), bars->Picture().size());
    // The two centres are integers rounded from halves, so they may differ by a pixel when the
    // sizes are not both odd or both even.
    EXPECT_LE(std::abs(r.center().x() - bars->contentsRect().center().x()), 1);
}

TEST_F(ObjControls, PictureComesFromTheFieldItNames) {
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo.png"));
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(photo));
    ReportData().SingleFields.push_back(std::make_unique<TChamp>(QStringLiteral("Photo"), 'I'));
    // The field holds the path of the picture, not the picture itself, so the object reaches the
    // file in two steps: from its ImageFile to the field, then from the field's value to the disk.
    ReportData().SingleFields.back()->Value = photo;

    objet->Image = true;
    objet->ImageSource = isField;
    objet->ImageFile = QStringLiteral("photo"); // field names ignore case
    objet->Stretch = true;
    objet->ReduceOnly = true;
    objet->CenterHorizontally = true;
    const TObjetImageFile file = ObjetImageFile(*objet, ReportData());
    EXPECT_EQ(file.Path, photo);
    EXPECT_TRUE(file.Load);
    ASSERT_TRUE(CreateImageControl(*objet, &panel, false, true));
    auto* control = qobject_cast<TObjImagePanel*>(objet->DesignerControl);
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(control->TextMode());
    EXPECT_EQ(control->Picture().size(), QSize(40, 20));
    // Stretch and ReduceOnly are both on, and ReduceOnly decides the mode.
    EXPECT_EQ(control->ImageMode, imReduceOnly);
    EXPECT_TRUE(control->CentreH);
    EXPECT_FALSE(control->CentreV);
    EXPECT_EQ(control->PictureRect().top(), control->contentsRect().top());

    // A source of 0 whose name is no field loads nothing and shows the name.
    objet->ImageFile = QStringLiteral("Inconnu ");
    EXPECT_FALSE(ObjetImageFile(*objet, ReportData()).Load);
    // Works on the control that already exists, so the pointer taken above stays good and the
    // panel has to drop its red picture for the text. The trailing space of the name is not shown.
    LoadObjetImage(*objet);
    EXPECT_TRUE(control->TextMode());
    EXPECT_EQ(control->Text(), QStringLiteral("Inconnu"));
    EXPECT_TRUE(control->Picture().isNull());

    // A link to a missing file shows its path.
    objet->ImageSource = isFileLink;
    objet->ImageFile = dir.filePath(QStringLiteral("absente.png"));
    LoadObjetImage(*objet);
    EXPECT_TRUE(control->TextMode());
    EXPECT_EQ(control->Text(), objet->ImageFile);
}

TEST_F(ObjControls, PictureModesPlaceThePicture) {
    TObjImagePanel panelWidget;
    panelWidget.resize(100, 50);
    QImage big(200, 50, QImage::Format_RGB32);
    big.fill(Qt::blue);
    panelWidget.SetPicture(big);
    // The panel is 100 x 50 and the picture 200 x 50. Keeping the ratio scales by the smaller of
    // 100/200 and 50/50, giving 100 x 25, and centring that leaves (50 - 25) / 2 = 12.5, rounded
    // to 13. Centring at full size would start at (100 - 200) / 2 = -50, which is held at 0.
    struct {
        TImageMode mode;
        bool keep, centre;
        QRect expected;
    } cases[] = {
        {imNormal, false, false, QRect(0, 0, 200, 50)},
        {imNormal, false, true, QRect(0, 0, 200, 50)}, // never left of the panel
        {imStretch, false, false, QRect(0, 0, 100, 50)},
        {imStretch, true, true, QRect(0, 13, 100, 25)},
        {imReduceOnly, true, false, QRect(0, 0, 100, 25)},
    };
    for (const auto& c : cases) {
        panelWidget.ImageMode = c.mode;
        panelWidget.ImageKeepRatio = c.keep;
        panelWidget.CentreH = panelWidget.CentreV = c.centre;
        EXPECT_EQ(panelWidget.PictureRect(), c.expected) << int(c.mode) << c.keep << c.centre;
    }
    // Its pixels are never filled because only its size matters: (100 - 20) / 2 = 40 and (50 - 10)
    // / 2 = 20.
    QImage small(20, 10, QImage::Format_RGB32);
    panelWidget.SetPicture(small);
    panelWidget.ImageMode = imReduceOnly;
    panelWidget.CentreH = panelWidget.CentreV = true;
    EXPECT_EQ(panelWidget.PictureRect(), QRect(40, 20, 20, 10)); // fits: kept at its size
}

TEST_F(ObjControls, DeleteAsksWhenTheOptionIsOn) {
    QStringList removed;
    SetObjetListRemover([&](const QString& name) { removed << name; });
    QList<bool> saveButton;
    EngineServices().SetSaveButtonHandler([&](bool on) { saveButton << on; });

    ASSERT_TRUE(CreateTexteControl(*objet, &panel, false, true));
    // A QPointer turns null when the widget is destroyed, so the test can see whether the control
    // is gone without touching freed memory.
    QPointer<QObject> control = objet->DesignerControl;
    Options().ConfirmObjetDelete = true;
    // A refusal must leave no trace: the object, its control, the Modified flag and the list
    // window's entry all stay as they were.
    boxes.push(dialogs::mrNo);
    EXPECT_FALSE(DeleteObjet(control));
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(boxes.texts()[0],
              QStringLiteral("Confirmez-vous la suppression de l'objet\r\n\"Nom du défunt\""));
    EXPECT_EQ(Document().Objets.size(), 1u);
    EXPECT_FALSE(control.isNull());
    EXPECT_FALSE(Document().Modified);
    EXPECT_TRUE(removed.isEmpty());

    boxes.clear();
    Options().ConfirmObjetDelete = false;
    EXPECT_TRUE(DeleteObjet(control));
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_TRUE(Document().Objets.empty());
    EXPECT_TRUE(control.isNull());
    EXPECT_TRUE(Document().Modified);
    EXPECT_EQ(removed, QStringList{QStringLiteral("Nom du défunt")});
    EXPECT_EQ(saveButton, QList<bool>{true});
    // TearDown does not reset this option, so it is turned back on here for the tests that follow.
    Options().ConfirmObjetDelete = true;

    QWidget stranger;
    EXPECT_FALSE(DeleteObjet(&stranger)); // shows no object
}

TEST_F(ObjControls, SetModifiedDrivesTheSaveButton) {
    QList<bool> saveButton;
    EngineServices().SetSaveButtonHandler([&](bool on) { saveButton << on; });
    SetModified(true);
    EXPECT_TRUE(Document().Modified);
    SetModified(false);
    EXPECT_FALSE(Document().Modified);
    EXPECT_EQ(saveButton, (QList<bool>{true, false}));
}

TEST_F(ObjControls, CentredTextIsMovedDownAndCut) {
    QImage canvas(200, 100, QImage::Format_RGB32);
    // Gives the first and last rows holding a pixel that is not white, or -1 for both when the
    // image is blank. The break leaves the row at its first inked pixel, as one is enough.
    auto inkRows = [&](const QImage& image) {
        int first = -1, last = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) != QColor(Qt::white)) {
                    if (first < 0)
                        first = y;
                    last = y;
                    break;
                }
        return std::make_pair(first, last);
    };
    canvas.fill(Qt::white);
    {
        // The inner block ends the painter before the canvas is read back. The value returned is
        // the number of characters drawn, here all 5.
        QPainter painter(&canvas);
        EXPECT_EQ(DrawCenteredText(painter, canvas.rect(), QStringLiteral("Photo")), 5);
    }
    const auto [top, bottom] = inkRows(canvas);
    ASSERT_GE(top, 0);
    // Compares the rows below the ink with those above it. The tolerance is needed because a line
    // is centred by its font height, while the ink of this word does not fill that height evenly.
    EXPECT_LE(std::abs((100 - bottom) - top), 8); // as much room above as below

    QImage small(60, 20, QImage::Format_RGB32);
    small.fill(Qt::white);
    const QString text =
        QStringLiteral("Photographie du monument funéraire de la concession perpétuelle");
    QPainter painter(&small);
    // The text is far too long for 60 x 20 pixels, so a count below its length shows that it was
    // cut.
    const int drawn = DrawCenteredText(painter, small.rect(), text);
    EXPECT_GT(drawn, 0);
    EXPECT_LT(drawn, text.size());
}

// Only an image object sets up its picture panel, whatever its kind number: the panel of a bar
// code or a script keeps its stock picture.
TEST_F(ObjControls, OnlyAnImageObjectLoadsItsPicture) {
    for (int kind : {int(okText), int(okRtfDocument), int(okBarCode), int(okScript), 9}) {
        for (bool image : {false, true}) {
            SCOPED_TRACE(testing::Message() << kind << (image ? " image" : ""));
            objet->Kind = kind;
            objet->Image = image;
            objet->ImageSource = isFileLink;
            objet->ImageFile = QStringLiteral("/nulle/part/photo.png");
            // The script builder serves for each kind in the list, so each round starts from a
            // panel that already shows a stock picture.
            ASSERT_TRUE(CreateScriptControl(*objet, &panel, false, true));
            auto* control = qobject_cast<TObjImagePanel*>(objet->DesignerControl);
            ASSERT_NE(control, nullptr);
            LoadObjetImage(*objet);
            // The path leads to no file, so an image object must switch to text and lose the stock
            // picture, while the others keep it; both checks therefore follow the same flag.
            EXPECT_EQ(control->TextMode(), image);
            EXPECT_EQ(control->Picture().isNull(), image);
            delete control;
            // Keeps the object from pointing at the deleted panel when the next round starts.
            objet->DesignerControl = nullptr;
        }
    }
}
