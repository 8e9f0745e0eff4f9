// Faces of a columbarium in edit mode: the face dialog's refusals, faces added with their
// pictures brought to size in the picture folder (default-picture faces numbered), names
// refused or changed, faces removed, the description written and read back.
#include "Dialogs.h"
#include "GisLayerVector.h"
#include "GisShape.h"
#include "GisViewerWnd.h"
#include "UFacePictures.h"
#include "UFrmColumbarium.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace mapdeck;
using namespace mapdeck::columbarium;

namespace {

// Writes a one-colour image, its format taken from the extension of the path, and returns the path
// so that a call can stand directly as an argument of add().
QString picture(const QString& path, int w, int h, const QColor& colour = QColor(0, 0, 200)) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    img.save(path);
    return path;
}

// The order of the members matters: scoped holds the address of answers, and form asks its
// questions through it. Destruction runs backwards, so the form goes before the responder, and the
// temporary folder goes last, once nothing uses its files.
struct Faces : ::testing::Test {
    QTemporaryDir dir;
    QString data;
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scoped{&answers};
    TFrmColumbarium form;
    // What the user gives the face dialog next: a name and a file, or the default picture.
    QString nextName, nextFile;

    void SetUp() override {
        // The trailing slash is part of the value, because photo() and the tests append relative
        // paths to it directly.
        data = dir.path() + "/";
        // Green sets the default picture apart from the blue of picture(), so a pixel tells which
        // of the two a face was made from.
        picture(dir.filePath("ParamCarto/FaceColumbarium.png"), 800, 600, QColor(0, 160, 0));
        TFrmColumbarium::setDefaultPictureFolder(dir.filePath("ParamCarto"));
        // Stands in for running the dialog: the closure drives the same handlers a user would and
        // then returns to BtnAddFaceClick(). The file answer is pushed before SbtnOpenFileClick(),
        // since the chooser takes it during that call.
        form.runFaceDialog = [this](TfrmCreateColumbarium& d) {
            d.edtFaceName->setText(nextName);
            if (nextFile.isEmpty()) {
                d.rbtFaceDefaultClick();
            } else {
                answers.push(dialogs::Answer::ok(nextFile));
                d.SbtnOpenFileClick();
            }
            d.BtnOKClick();
        };
        // The final true opens the form for editing; the view in the read-back test leaves it out.
        // The id "9" gives both PhotoCol_9 and colomb_9.json.
        form.initWithColumbariumId("9", "Neuf", data, "ID_CARTO", nullptr, {}, true);
    }
    // An empty file stands for the default picture. Both values are set before the click because
    // the closure in runFaceDialog reads them while BtnAddFaceClick() runs.
    void add(const QString& name, const QString& file = {}) {
        nextName = name;
        nextFile = file;
        form.BtnAddFaceClick();
    }
    QString photo(const QString& name) { return data + "Columbarium/PhotoCol_9/" + name; }
};

} // namespace

// One dialog is taken through its refusals in turn, each step supplying what the previous one
// lacked. The record is the channel back to the caller: it starts at ERROR = TRUE and turns to
// FALSE when an OK is accepted.
TEST(FaceDialog, RefusesUntilTheAnswerIsUsable) {
    QTemporaryDir dir;
    TFrmColumbarium::setDefaultPictureFolder(dir.filePath("ParamCarto"));
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scoped(&answers);
    TFaceRecord record{{"FACE_NAME", ""}, {"FILE_IMAGE", ""}, {"DEFAULT_DIR", dir.path()},
                       {"DEFAULT_COLUMB_IMG", "FaceColumbarium.png"}};
    TfrmCreateColumbarium d;
    d.initWithDictionary(&record, nullptr);
    EXPECT_EQ(record["ERROR"], "TRUE") << "closing through the close box reads as cancelled";
    EXPECT_TRUE(d.edtFile->isReadOnly());

    // Name and picture are both missing here, and the name is reported first. A result of 0 shows
    // that the refusal did not accept the dialog.
    d.BtnOKClick();
    EXPECT_EQ(answers.texts().last(), "Veuillez saisir une valeur pour le champ Nom de la face");
    EXPECT_EQ(record["ERROR"], "TRUE");
    EXPECT_EQ(d.result(), 0);

    d.edtFaceName->setText("Nord");
    d.BtnOKClick();
    EXPECT_EQ(answers.texts().last(), "Veuillez saisir une valeur pour le champ Image de la face");

    // ParamCarto was never created in this test, so the default picture is chosen but absent from
    // disk, and OK has to look for the file before accepting.
    d.rbtFaceDefaultClick();
    EXPECT_FALSE(d.edtFile->isEnabled());
    d.BtnOKClick();
    EXPECT_EQ(answers.texts().last(),
              "Impossible de trouver le fichier  " + QDir(dir.filePath("ParamCarto")).filePath("FaceColumbarium.png"));
    EXPECT_EQ(record["ERROR"], "TRUE");

    d.rbtFaceClick();
    const QString file = picture(dir.filePath("photos/nord.jpg"), 10, 10);
    answers.push(dialogs::Answer::ok(file));
    d.SbtnOpenFileClick();
    EXPECT_EQ(answers.shown().last().filter, "Fichiers JPEG|*.jpg|Fichiers PNG|*.png");
    // The chooser opens in the record's DEFAULT_DIR. After the choice that entry holds the folder
    // of the chosen file, here photos.
    EXPECT_EQ(answers.shown().last().initialDir, dir.path());
    EXPECT_EQ(record["DEFAULT_DIR"], dir.filePath("photos"));
    d.BtnOKClick();
    EXPECT_EQ(record["ERROR"], "FALSE");
    EXPECT_EQ(record["FACE_NAME"], "Nord");
    EXPECT_EQ(record["FILE_IMAGE"], file);
    EXPECT_EQ(d.result(), QDialog::Accepted);

    answers.push(dialogs::Answer::cancel());
    d.SbtnOpenFileClick();
    EXPECT_TRUE(d.edtFile->text().isEmpty()) << "a cancelled chooser empties the file";
}

TEST_F(Faces, PicturesAreBroughtToSizeInThePictureFolder) {
    add("Nord");
    add("Sud");
    add("Grande", picture(dir.filePath("src/grande.png"), 1600, 1200));
    add("Moyenne", picture(dir.filePath("src/moyenne.jpg"), 640, 480));
    add("Portrait", picture(dir.filePath("src/portrait.png"), 600, 900));
    // A refusal would show up among the requests as another kind than OpenFile, so this loop
    // proves that the five additions went through without a message.
    for (const dialogs::Request& r : answers.shown())
        EXPECT_EQ(r.kind, dialogs::RequestKind::OpenFile) << r.text.toStdString();
    EXPECT_EQ(form.description().facesOrder, (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(form.faceNamesInOrder(), (QStringList{"Nord", "Sud", "Grande", "Moyenne", "Portrait"}));
    EXPECT_EQ(form.currentColumbFaceId(), "5");
    EXPECT_TRUE(form.isModified());

    // The frame is 800 by 600. 1600x1200 is halved to fit it exactly, while 640x480 is already
    // small enough and is neither enlarged nor padded.
    EXPECT_EQ(QImage(photo("FaceColumbarium1.png")).size(), QSize(800, 600));
    EXPECT_TRUE(QFile::exists(photo("FaceColumbarium2.png")));
    EXPECT_EQ(QImage(photo("grande.png")).size(), QSize(800, 600));
    EXPECT_EQ(QImage(photo("moyenne.jpg")).size(), QSize(640, 480));
    // 600x900 shrinks by 2/3 to 400x600 and is centred on white: (800 - 400) / 2 leaves 200
    // columns on either side. The picture covers columns 200 to 599, so 199 and 600 are white and
    // 201 is blue.
    const QImage portrait(photo("portrait.png"));
    ASSERT_EQ(portrait.size(), QSize(800, 600));
    EXPECT_EQ(portrait.pixelColor(199, 300), QColor(Qt::white));
    EXPECT_EQ(portrait.pixelColor(201, 300), QColor(0, 0, 200));
    EXPECT_EQ(portrait.pixelColor(600, 300), QColor(Qt::white));
    EXPECT_EQ(form.description().face("1")->pathImage, "PhotoCol_9/FaceColumbarium1.png");

    add("nord"); // a name already there, whatever its letters
    EXPECT_EQ(answers.texts().last(), "Cette face existe déjà pour ce columbarium : nord");
    EXPECT_EQ(form.description().faces.size(), 5);
}

TEST_F(Faces, APictureThatCannotBeWrittenAddsNothingAndKeepsWhatWasThere) {
    // A folder bearing the target name makes the write fail whatever rights the test runs with.
    // The face must then be left out of the description too, or it would point to a picture that
    // does not exist.
    QDir().mkpath(photo("bloque.png")); // a folder where the copy should go
    add("Bloquée", picture(dir.filePath("src/bloque.png"), 100, 100));
    ASSERT_FALSE(answers.texts().isEmpty());
    EXPECT_TRUE(answers.texts().last().startsWith("Impossible"));
    EXPECT_TRUE(form.description().faces.isEmpty());
    EXPECT_TRUE(QFileInfo(photo("bloque.png")).isDir());

    const QString old = picture(photo("ancienne.png"), 30, 20);
    // Two failures that must leave the folder as it was: a null image aimed at an existing file,
    // and a format Qt can read but not write. The old picture keeps its 30x20 size.
    EXPECT_FALSE(savePictureReplacing(QImage(), old));
    EXPECT_FALSE(savePictureReplacing(QImage(5, 5, QImage::Format_RGB32), photo("ancienne.gif")));
    EXPECT_EQ(QImage(old).size(), QSize(30, 20));
    // QDir::Files leaves out the folder bloque.png, so the one expected entry is the old picture.
    EXPECT_EQ(QDir(photo("")).entryList(QDir::Files), QStringList{"ancienne.png"}) << "no temporary file left";
}

TEST_F(Faces, NamesAreRefusedOrChangedInTheListAndByTheCommand) {
    add("Est");
    add("Ouest");
    QListWidget* list = form.faceList();
    // Changing the item's text acts as an edit in the list. A refused name is replaced by the
    // previous one, so list and description stay in step.
    list->item(0)->setText("OUEST");
    EXPECT_EQ(answers.texts().last(), "Cette face existe déjà pour ce columbarium : OUEST");
    EXPECT_EQ(list->item(0)->text(), "Est");
    list->item(0)->setText("EST"); // its own name in other letters is refused in the list
    EXPECT_EQ(list->item(0)->text(), "Est");
    list->item(0)->setText("");
    EXPECT_EQ(answers.texts().last(), "Le nom de la face ne peut pas être vide");
    list->item(0)->setText("Levant");
    EXPECT_EQ(form.description().face("1")->name, "Levant");

    list->setCurrentRow(1);
    // The name prompt itself counts as one text. A growth of exactly one therefore means that no
    // refusal followed, unlike the list, which turns down the face's own name in other letters.
    const int shown = answers.texts().size();
    answers.push(dialogs::Answer::ok("ouest")); // the same name: ignored
    form.renameFaceCommand();
    EXPECT_EQ(answers.texts().size(), shown + 1);
    EXPECT_EQ(answers.shown().last().title, "Modifier le nom de la face");
    answers.push(dialogs::Answer::ok("Couchant"));
    form.renameFaceCommand();
    EXPECT_EQ(list->item(1)->text(), "Couchant");
    EXPECT_EQ(form.description().face("2")->name, "Couchant");
    // Row -1 clears the selection, and the command then warns instead of asking for a name, which
    // is why no answer is pushed.
    list->setCurrentRow(-1);
    form.renameFaceCommand();
    EXPECT_EQ(answers.texts().last(), "Veuillez sélectionner une face de columbarium");
}

TEST_F(Faces, RemovingTheLastFaceLeavesAnEmptyView) {
    add("Seule");
    form.faceList()->setCurrentRow(0);
    // The No comes first to show that the question is asked before anything is removed; the same
    // click answered Yes then empties the description, the list and the viewer.
    answers.push(dialogs::mrNo);
    form.BtnRemoveFaceClick();
    EXPECT_EQ(answers.texts().last(), "Voulez-vous supprimer la face : Seule?");
    EXPECT_EQ(form.description().faces.size(), 1);
    answers.push(dialogs::mrYes);
    form.BtnRemoveFaceClick();
    EXPECT_TRUE(form.description().faces.isEmpty());
    EXPECT_EQ(form.faceList()->count(), 0);
    EXPECT_EQ(form.currentColumbFaceId(), "");
    EXPECT_EQ(form.viewer()->Get("Photo_Columbarium"), nullptr);
    EXPECT_TRUE(QFile::exists(photo("FaceColumbarium1.png"))) << "the picture stays";
}

TEST_F(Faces, SavedFacesReadBackWithTheirCasesDrawnOnTheDefaultPicture) {
    add("Nord");
    add("Photo", picture(dir.filePath("src/photo.png"), 400, 300));
    // Adding "Photo" made it the current face. "Nord" has to be selected again before drawing,
    // since the new shape belongs to the face being shown.
    form.selectFaceWithName("Nord", true);
    ASSERT_EQ(form.currentColumbFaceId(), "1");
    gis::TGIS_Shape* c = form.layerCaseColumb()->CreateShape(gis::gisShapeTypePolygon);
    c->CopyGeometry(*gis::TGIS_Shape::CreateFromGeoJSON(
        "{\"type\":\"Polygon\",\"coordinates\":[[[100,100],[300,100],[300,300],[100,300],[100,100]]]}"));
    c->SetField("ID_CARTO", "K1");
    c->SetField("NUM_EMPL", "1");
    ASSERT_TRUE(form.btnSaveClick());
    EXPECT_FALSE(form.isModified());

    // The file is loaded apart from the form, so these checks see what was written and not what
    // the form still holds in memory.
    const TColombDescription d = loadColombFile(data + "Columbarium/colomb_9.json");
    EXPECT_EQ(d.name, "Neuf");
    EXPECT_EQ(d.facesOrder, (QStringList{"1", "2"}));
    ASSERT_EQ(d.face("1")->boxes.size(), 1);
    EXPECT_EQ(d.face("1")->boxes[0].idCarto, "K1");
    EXPECT_EQ(d.face("2")->pathImage, "PhotoCol_9/photo.png");
    // The default-picture face's own copy now shows its case in grey on the green picture.
    const QImage plan(photo("FaceColumbarium1.png"));
    ASSERT_EQ(plan.size(), QSize(800, 600));
    // Map ordinates go up and picture rows go down: the case spans 100 to 300, which is rows 300
    // to 500 of 600. Its centre (200, 200) falls on row 600 - 200 = 400, while (600, 100) lies
    // outside it and stays green.
    EXPECT_EQ(plan.pixelColor(200, 400), QColor(Qt::gray));
    EXPECT_EQ(plan.pixelColor(600, 100), QColor(0, 160, 0));

    // A view of the saved file shows the faces and never writes.
    TFrmColumbarium view;
    view.initWithColumbariumId("9", "Neuf", data, "ID_CARTO", nullptr, {});
    EXPECT_EQ(view.faceNamesInOrder(), (QStringList{"Nord", "Photo"}));
    // The first face in the order, "Nord", is shown on opening, hence its single case in the
    // layer.
    EXPECT_EQ(view.layerCaseColumb()->GetShapeCount(), 1);
}

TEST_F(Faces, ClosingAsksBeforeChangesAreLost) {
    add("Nord");
    form.show();
    // Cancel must both keep the window open and write nothing; Yes saves before the window closes.
    answers.push(dialogs::mrCancel);
    EXPECT_FALSE(form.close());
    EXPECT_FALSE(QFile::exists(data + "Columbarium/colomb_9.json"));
    answers.push(dialogs::mrYes);
    EXPECT_TRUE(form.close());
    EXPECT_EQ(answers.texts().last(), "Voulez-vous sauvegarder vos modifications ?");
    EXPECT_TRUE(QFile::exists(data + "Columbarium/colomb_9.json"));
}

TEST_F(Faces, ADropOnAColumbariumWithoutFacesWarnsOnce) {
    int drawn = 0;
    // The counter replaces the real drawing, so the test sees whether a drop reaches it without
    // needing a shape to draw.
    form.drawObject = [&](const gis::TGIS_Point&) { ++drawn; };
    ASSERT_TRUE(form.viewer()->OnDragOver);
    bool accept = false;
    form.viewer()->OnDragOver(form.viewer(), nullptr, 10, 10, accept);
    EXPECT_TRUE(accept);
    EXPECT_EQ(answers.texts(), QStringList{"Vous devez créer au moins une face de columbarium"});
    EXPECT_FALSE(form.viewer()->OnDragOver) << "no second warning for the same drag";
    EXPECT_EQ(drawn, 0);

    add("Nord");
    // The warning removed the drag handler; activeDrag() puts it back, and with a face present the
    // same event now draws.
    form.activeDrag();
    form.viewer()->OnDragOver(form.viewer(), nullptr, 10, 10, accept);
    EXPECT_EQ(drawn, 1);
}
