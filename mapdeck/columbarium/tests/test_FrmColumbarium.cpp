// The face window in view mode: faces in file order, the face picture under its cases, the
// default picture for faces without a photo, the view exported, a bad file refused untouched.
#include "Dialogs.h"
#include "GisLayerVector.h"
#include "UFrmColumbarium.h"
#include "ULayerCarto.h"
#include "UFrmCreateColumbarium.h"
#include "UFrmListColumbarium.h"
#include "URequestColumb.h"
#include "KalmoraGuiApp.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace mapdeck;

namespace {

// The file is closed, and its bytes flushed, when f goes out of scope, so the form can read it as
// soon as this returns.
void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

// The size is fixed at 400x300, the frame in which the cases of kFile are placed and the exported
// pixels are chosen.
void picture(const QString& path, const QColor& colour) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage img(400, 300, QImage::Format_RGB32);
    img.fill(colour);
    img.save(path);
}

// faces_order puts 2 before 1, the reverse of the array, so a form following the array would fail.
// The geometry is JSON held in a JSON string, hence the double escaping, and case C2 carries text
// that does not parse. The picture named for face 1 is not created by the tests using this file.
const QByteArray kFile =
    "{\"id\":\"7\",\"name\":\"\",\"faces_order\":\"2\\r\\n1\\r\\n\",\"faces\":["
    "{\"id\":\"1\",\"name\":\"Nord\",\"path_image\":\"PhotoCol_7/"
    "FaceColumbarium1.png\",\"boxes\":[]},"
    "{\"id\":\"2\",\"name\":\"Sud\",\"path_image\":\"PhotoCol_7/sud.png\",\"boxes\":["
    "{\"id_carto\":\"C1\",\"num_empl\":\"1\",\"object_typ\":\"case_rectangulaire_col\","
    "\"geometry\":"
    "\"{\\\"type\\\":\\\"Polygon\\\",\\\"coordinates\\\":[[[100,100],[200,100],[200,200],[100,200],"
    "[100,100]]]}\"},"
    "{\"id_carto\":\"C2\",\"num_empl\":\"2\",\"object_typ\":\"case_rectangulaire_col\","
    "\"geometry\":\"pas du json\"}]}]}";

} // namespace

TEST(FrmColumbarium, ShowsFacesInFileOrderOverTheirPictures) {
    QTemporaryDir dir;
    const QString data = dir.path() + "/";
    write(data + "Columbarium/colomb_7.json", kFile);
    picture(data + "Columbarium/PhotoCol_7/sud.png", QColor(0, 0, 200));
    picture(dir.filePath("ParamCarto/FaceColumbarium.png"), QColor(0, 160, 0));
    TFrmColumbarium::setDefaultPictureFolder(dir.filePath("ParamCarto"));

    TFrmColumbarium form;
    form.initWithColumbariumId("7", "Le columbarium", data, "ID_CARTO", nullptr, {"OCCUPATION"});
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Columbarium : Le columbarium"));
    EXPECT_EQ(form.faceNamesInOrder(), (QStringList{"Sud", "Nord"}));
    EXPECT_EQ(form.currentColumbFaceId(), "2");
    EXPECT_EQ(form.layerCaseColumb()->GetShapeCount(), 2); // the bad geometry gives an empty case
    // With no request object there are no classes to read, and the field asked for is still
    // present on the case, holding -1.
    EXPECT_EQ(form.layerCaseColumb()->Items()[0]->GetField("OCCUPATION").toInt(), -1);

    const QString shot = dir.filePath("face.png");
    ASSERT_TRUE(form.ExportToFile(shot, 400, 300));
    const QImage image(shot);
    ASSERT_EQ(image.size(), QSize(400, 300));
    // The view keeps the viewer's proportions: the picture fills its middle.
    EXPECT_EQ(image.pixelColor(300, 100), QColor(0, 0, 200));
    // The picture's centre (200, 150) stays at the centre of the export. Column 155 is 45 pixels
    // left of it, which falls within the case's 100 to 200 as long as the picture is drawn at 0.45
    // of its size or more.
    EXPECT_EQ(image.pixelColor(155, 150),
              QColor(192, 192, 192)); // the case, 100 to 200 on the picture
    // The refused format must also leave no empty file behind.
    EXPECT_FALSE(form.ExportToFile(dir.filePath("face.gif"), 400, 300));
    EXPECT_FALSE(QFile::exists(dir.filePath("face.gif")));

    // Row 1 is "Nord", the second face in file order. Its own picture is missing from PhotoCol_7,
    // so the export shows the green default.
    form.findChild<QListWidget*>()->setCurrentRow(1);
    EXPECT_EQ(form.currentColumbFaceId(), "1");
    ASSERT_TRUE(form.ExportToFile(dir.filePath("nord.jpg"), 400, 300));
    const QColor green = QImage(dir.filePath("nord.jpg")).pixelColor(200, 150);
    // JPEG is lossy, so the distances of the three channels from (0, 160, 0) are summed and
    // allowed to reach 29 instead of being compared exactly.
    EXPECT_LT(std::abs(green.green() - 160) + green.red() + green.blue(), 30);
}

// The description parses as JSON, but its face has neither picture path nor boxes. The form must
// report it once, show no face, and leave the bytes on disk identical, so that the user's data is
// not replaced by an empty description.
TEST(FrmColumbarium, ABadFileIsReportedAndLeftAsItIs) {
    QTemporaryDir dir;
    const QString data = dir.path() + "/";
    const QByteArray bad = "{\"id\":\"8\",\"faces\":[{\"id\":\"1\",\"name\":\"Nord\"}]}";
    write(data + "Columbarium/colomb_8.json", bad);
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scoped(&answers);
    TFrmColumbarium form;
    form.initWithColumbariumId("8", "Huit", data, "ID_CARTO", nullptr, {});
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(
        answers.texts()[0].startsWith("Le fichier de description du columbarium est invalide"));
    EXPECT_TRUE(form.faceNamesInOrder().isEmpty());
    QFile f(data + "Columbarium/colomb_8.json");
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), bad);
}

namespace {

// The classes of a columbarium's cases, as the database would give them.
class FixedRequests : public mapdeck::RequestColumb {
public:
    // The same classes come back whatever the id, and the id is noted, so the test can tell both
    // that the form asked and for which columbarium.
    QHash<QString, QHash<QString, int>> attributesFromId(const QString& colId) override {
        asked << colId;
        return {{"C1", {{"OCCUPATION", 1}, {"ETAT", 3}}}};
    }
    QStringList asked;
};

} // namespace

TEST(FrmColumbarium, TheLocationsLayerGetsTheClassesOfTheCasesForItsLabels) {
    QTemporaryDir dir;
    const QString data = dir.path() + "/";
    write(data + "Columbarium/colomb_7.json", kFile);
    TFrmColumbarium::setDefaultPictureFolder(dir.filePath("ParamCarto"));
    QVLayerCarto locations;
    FixedRequests requests;
    TFrmColumbarium form;
    // The layer is handed over before the initialisation, because that is when the classes are
    // passed on to it.
    form.setLayersCarto(&locations, nullptr);
    form.initWithColumbariumId("7", "Sept", data, "ID_CARTO", &requests, {"OCCUPATION", "ETAT"});
    EXPECT_EQ(requests.asked, QStringList{"7"});
    // The integers given by the request arrive as text in the layer's dictionary.
    EXPECT_EQ(locations.getDictDataCol().value("C1").value("OCCUPATION"), QStringLiteral("1"));
    EXPECT_EQ(locations.getDictDataCol().value("C1").value("ETAT"), QStringLiteral("3"));
    // a columbarium without a description file hands none
    form.initWithColumbariumId("8", "Huit", data, "ID_CARTO", &requests, {"OCCUPATION"});
    // FixedRequests would answer for "8" as well, so an empty dictionary shows that the classes of
    // the previous columbarium were cleared and none were put in their place.
    EXPECT_TRUE(locations.getDictDataCol().isEmpty());
}

// The face window, viewing and editing, and the two dialogs it opens (a new face, the list of
// faces to import) show their labels whole at their own fonts, beside their fields: off screen,
// and on the display pass at scale 1 and then 2.
TEST(FrmColumbarium, EveryLabelReadsWhole) {
    QTemporaryDir dir;
    const QString data = dir.path() + "/";
    write(data + "Columbarium/colomb_7.json", kFile);
    picture(data + "Columbarium/PhotoCol_7/sud.png", QColor(0, 0, 200));
    picture(dir.filePath("ParamCarto/FaceColumbarium.png"), QColor(0, 160, 0));
    TFrmColumbarium::setDefaultPictureFolder(dir.filePath("ParamCarto"));
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scoped(&answers);
    // The list borrows pointers to windows living on the stack; it owns none of them.
    QList<QWidget*> windows;
    TFrmColumbarium view;
    view.initWithColumbariumId("7", "Le columbarium", data, "ID_CARTO", nullptr, {"OCCUPATION"});
    TFrmColumbarium edit;
    edit.initWithColumbariumId("7", "Le columbarium", data, "ID_CARTO", nullptr, {"OCCUPATION"}, true);
    TFaceRecord record{{"FACE_NAME", "Nord"}, {"FILE_IMAGE", ""}, {"DEFAULT_DIR", dir.path()},
                       {"DEFAULT_COLUMB_IMG", "FaceColumbarium.png"}};
    TfrmCreateColumbarium face;
    face.initWithDictionary(&record, nullptr);
    windows << &view << &edit << &face;
    for (QWidget* w : windows) {
        const char* name = w->metaObject()->className();
        // The dialog is made non-modal before it is shown, so that it does not block the other
        // windows open beside it.
        if (auto* d = qobject_cast<QDialog*>(w))
            d->setModal(false);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w)) << name;
        EXPECT_TRUE(kalmora::test::LabelsReadable(w)) << name;
    }
    // The list of faces is created by the edit form itself, so it is reached through the form and
    // checked for null before use.
    edit.BtnImportFaceClick();
    TfrmListColumbarium* list = edit.faceListDialog();
    ASSERT_TRUE(list);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    EXPECT_TRUE(kalmora::test::LabelsReadable(list)) << "list of faces";
    list->hide();
    // The scaled pass needs an X display; on another platform, such as offscreen, the test ends
    // with the checks above.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        KALMORA_ON_SCALED_SCREEN("2");
    }
}
