// Each object kind's part of the report file: which kind an object's record makes it, the content
// kinds' bytes and the image kind's embedded picture.
#include "UDocument.h"
#include "UEtaFile.h"
#include "UObjetCodeFields.h"
#include "UObjetFields.h"
#include "UObjetImageFields.h"
#include "UObjetRtfFields.h"
#include "UObjetScriptFields.h"
#include "UObjetTexteFields.h"
#include "UReportError.h"
#include "reportgen_model_EtaFixtures.h"
#include "reportgen_model_TestServices.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

using namespace reportgen;

namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

// The image flag wins over the kind number, as the reader always did; a number no unit knows is
// read as a text's content.
TEST(ObjetFields, TheImageFlagChoosesBeforeTheKindNumber) {
    struct Case {
        int kind;
        bool image;
        const TObjetFields& fields;
    };
    const Case cases[] = {
        {okText, false, ObjetTexteFields()},
        {okRtfDocument, false, ObjetRtfFields()},
        {okBarCode, false, ObjetCodeFields()},
        {okScript, false, ObjetScriptFields()},
        {9, false, ObjetTexteFields()},
        {okText, true, ObjetImageFields()},
        {okRtfDocument, true, ObjetImageFields()},
        {okBarCode, true, ObjetImageFields()},
        {okScript, true, ObjetImageFields()},
        {9, true, ObjetImageFields()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << (c.image ? " image" : ""));
        TObjet objet(c.kind);
        objet.Image = c.image;
        EXPECT_EQ(&FieldsOf(objet), &c.fields);
        int holders = 0;
        for (const TObjetFields* kind : ObjetFieldKinds())
            holders += kind->Holds(objet) ? 1 : 0;
        EXPECT_EQ(holders, c.kind == 9 && !c.image ? 0 : 1);
    }
}

TEST(ObjetFields, ContentStopsAtItsFirstZeroAndMustBeThere) {
    RecordingServices services;
    const TEtaReadOptions options;
    TObjet code(okBarCode);
    TEtaStream stream(QByteArray("NumEmpl\0reste", 13));
    ObjetCodeFields().Read(code, stream, 13, options);
    EXPECT_EQ(code.ContentText(), QStringLiteral("NumEmpl"));
    EXPECT_EQ(stream.Remaining(), 0);
    QByteArray out("avant");
    EXPECT_EQ(ObjetCodeFields().Write(code, out), 7u);
    EXPECT_EQ(out, QByteArray("avantNumEmpl"));

    TEtaStream shortStream(QByteArray("abc"));
    try {
        ObjetTexteFields().Read(code, shortStream, 4, options);
        ADD_FAILURE() << "a content longer than the file was read";
    } catch (const EEtaFormatError& error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("Fichier d'état tronqué : contenu d'objet incomplet."));
    }
}

TEST(ObjetFields, EmbeddedPictureStaysInTheTemporaryFolderAndSurvivesItsFile) {
    RecordingServices services;
    TDocument doc;
    ReadReport(doc, fixtures::SampleReport(250));
    TObjet* logo = doc.FindObjetByName(QStringLiteral("Logo"));
    const QFileInfo extracted(logo->ImageFile);
    EXPECT_EQ(extracted.absolutePath() + QLatin1Char('/'), services.TempBaseFolder());
    EXPECT_TRUE(extracted.fileName().endsWith(QStringLiteral(".tml")));
    EXPECT_FALSE(extracted.fileName().contains(QStringLiteral("..")));

    // The extracted file vanished: the picture read is saved all the same.
    QFile::remove(logo->ImageFile);
    TDocument back;
    ReadReport(back, WriteReport(doc));
    EXPECT_EQ(ReadAll(back.FindObjetByName(QStringLiteral("Logo"))->ImageFile),
              fixtures::LogoBytes());

    // A picture changed in its file is compressed again.
    QFile file(logo->ImageFile);
    file.open(QIODevice::WriteOnly);
    file.write("BMnew");
    file.close();
    TDocument changed;
    ReadReport(changed, WriteReport(doc));
    EXPECT_EQ(changed.FindObjetByName(QStringLiteral("Logo"))->EmbeddedBytes, QByteArray("BMnew"));
}

// Beyond the file: a field rename reaches the content of every object but an image, and only an
// image loads its picture for the designer; the image flag decides whatever the kind number.
TEST(ObjetFields, RenamesReachTheContentKindsAndPicturesTheImageKind) {
    RecordingServices services;
    const QString picturePath = services.temp.filePath(QStringLiteral("photo.png"));
    QImage photo(4, 3, QImage::Format_RGB32);
    photo.fill(Qt::red);
    ASSERT_TRUE(photo.save(picturePath));
    const QByteArray field = "{\\field{\\*\\fldinst{MERGEFIELD \"[Nom]\" }}{Nom}}";
    for (int kind : {int(okText), int(okRtfDocument), int(okBarCode), int(okScript), 9}) {
        for (bool image : {false, true}) {
            SCOPED_TRACE(testing::Message() << kind << (image ? " image" : ""));
            TDocument doc;
            doc.NewReport(QString());
            doc.Objets.push_back(std::make_unique<TObjet>(kind));
            TObjet& objet = *doc.Objets.back();
            objet.Image = image;
            objet.Content = field;
            ASSERT_TRUE(TModNomChamp(QStringLiteral("Nom=Défunt")).Apply(doc));
            EXPECT_EQ(objet.Content != field, !image);

            objet.ImageSource = isFileLink;
            objet.ImageFile = picturePath;
            services.LoadObjetPicture(objet);
            EXPECT_EQ(objet.Picture.isNull(), !image);
        }
    }
}
