/*
 * Checks the services that the engine installs behind ReportServices() while the library is
 * loaded: messages, error log, pictures, and the reactions to opening and saving a report. Each
 * test runs between InitReportgenUnit and DoneReportgenUnit, with the status output sent to two
 * temporary files and message boxes answered by a scripted responder. The tests call the general
 * interface and then look at the files, the recorded boxes or the shared report data. Since the
 * status output and the engine services are shared objects, whatever a test sets on them has to be
 * undone.
 */
#include "UEngineServices.h"

#include "UDocument.h"
#include "UGlobals.h"
#include "UStatus.h"

#include "Dialogs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

using namespace reportgen;

namespace {

QByteArray ReadAll(FILE* file) {
    std::fflush(file);
    std::rewind(file);
    QByteArray data;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        data.append(buffer, qsizetype(n));
    return data;
}

struct ServicesFixture : ::testing::Test {
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    TStatusOutput& status = TStatusOutput::Instance();
    dialogs::ScriptedResponder boxes;
    std::unique_ptr<dialogs::ScopedResponder> scope;
    void SetUp() override {
        InitReportgenUnit();
        status.SetStreams(out, err);
        status.SetStatusLinesEnabled(true);
        // The scope holds a pointer to boxes, so it is created last and dropped first in TearDown.
        scope = std::make_unique<dialogs::ScopedResponder>(&boxes);
    }
    void TearDown() override {
        scope.reset();
        status.SetSilent(false);
        status.SetStatusLinesEnabled(false);
        // The singleton must not keep pointers to files that are about to be closed; detaching
        // comes before both fclose calls.
        status.SetStreams(nullptr, nullptr);
        std::fclose(out);
        std::fclose(err);
        DoneReportgenUnit();
    }
};

} // namespace

TEST_F(ServicesFixture, InstalledWhileTheLibraryIsLoaded) {
    EXPECT_EQ(&ReportServices(), static_cast<IReportServices*>(&EngineServices()));
    EXPECT_EQ(ReportServices().TempBaseFolder(), Globals().TempBaseFolder);
    EXPECT_TRUE(ReportServices().LibraryFolder().endsWith(QLatin1Char('/')));
    DoneReportgenUnit();
    EXPECT_NE(&ReportServices(), static_cast<IReportServices*>(&EngineServices()));
    // Loading again shows that the services can be installed a second time, and gives the
    // DoneReportgenUnit of TearDown a loaded library to undo.
    InitReportgenUnit();
    EXPECT_EQ(&ReportServices(), static_cast<IReportServices*>(&EngineServices()));
}

TEST_F(ServicesFixture, MessagesFollowTheSilentOption) {
    // Without silence each kind shows one box and writes no error line. With it no box appears:
    // errors and warnings become an error line instead, while an information message leaves
    // neither.
    struct {
        bool silent;
        TMessageKind kind;
        int boxes;
        bool errorLine;
    } cases[] = {
        {false, TMessageKind::Error, 1, false},       {false, TMessageKind::Warning, 1, false},
        {false, TMessageKind::Information, 1, false}, {true, TMessageKind::Error, 0, true},
        {true, TMessageKind::Warning, 0, true},       {true, TMessageKind::Information, 0, false},
    };
    for (const auto& c : cases) {
        boxes.clear();
        // The previous case left the position at the end of the file. Without the rewind, the next
        // write after the truncation would land at that old offset, behind a gap of zero bytes.
        std::rewind(err);
        (void)!ftruncate(fileno(err), 0);
        status.SetSilent(c.silent);
        ReportServices().ShowMessage(c.kind,
                                     QStringLiteral("Erreur lors du chargement du document."));
        EXPECT_EQ(boxes.shown().size(), c.boxes) << int(c.kind) << c.silent;
        if (c.boxes == 1) {
            EXPECT_EQ(boxes.texts().value(0),
                      QStringLiteral("Erreur lors du chargement du document."));
        }
        EXPECT_EQ(ReadAll(err).contains("\"action\":\"error\""), c.errorLine)
            << int(c.kind) << c.silent;
    }
}

TEST_F(ServicesFixture, ErrorLogWritesAnErrorLine) {
    // One call reaches both streams: the structured line goes to err, compared in full, and a
    // trace line goes to out, where only the part from " :" on is compared.
    LogError(QStringLiteral("OuvreETA - Impossible d'ouvrir le fichier /x.eta"));
    EXPECT_EQ(ReadAll(err),
              QByteArray("{\"process\":\"rgn\",\"action\":\"error\",\"msg\":\"OuvreETA - "
                         "Impossible d'ouvrir le fichier /x.eta\"}\r\n"));
    EXPECT_TRUE(ReadAll(out).contains(" :OuvreETA - Impossible d'ouvrir le fichier /x.eta"));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(ServicesFixture, FieldPictureShowsTheFieldName) {
    TObjet objet;
    objet.Image = true;
    objet.ImageSource = isField;
    objet.ImageFile = QStringLiteral("Photo");
    ReportServices().LoadObjetPicture(objet);
    const QImage stock = LibraryPicture(QStringLiteral("CHAMPIMG"));
    ASSERT_FALSE(stock.isNull());
    ASSERT_EQ(objet.Picture.size(), stock.size());
    // Both pictures are converted to one format, because QImage treats different formats as
    // unequal and the check would then pass without any caption drawn.
    EXPECT_NE(objet.Picture.convertToFormat(QImage::Format_RGB32),
              stock.convertToFormat(QImage::Format_RGB32)); // the caption is drawn on it

    TObjet missing;
    missing.Image = true;
    missing.ImageSource = isFileLink;
    missing.ImageFile = QStringLiteral("/nulle/part/photo.png");
    // A linked file that does not exist leaves the picture null; no placeholder takes its place
    // and no exception is expected.
    ReportServices().LoadObjetPicture(missing);
    EXPECT_TRUE(missing.Picture.isNull());
    for (const char* name : {"SPLASH", "OBJSCRIPT", "BARCODE"})
        EXPECT_FALSE(LibraryPicture(QString::fromLatin1(name)).isNull()) << name;
    EXPECT_TRUE(LibraryPicture(QStringLiteral("AUTRE")).isNull());
}

// The placeholder of a picture from a field goes to an image object of any kind number, and to
// no other object.
TEST_F(ServicesFixture, OnlyAnImageObjectGetsTheFieldPlaceholder) {
    for (int kind : {int(okText), int(okRtfDocument), int(okBarCode), int(okScript), 9}) {
        for (bool image : {false, true}) {
            // Names the kind and the image flag in a failure message, since one assertion serves
            // all ten combinations.
            SCOPED_TRACE(testing::Message() << kind << (image ? " image" : ""));
            TObjet objet(kind);
            objet.Image = image;
            objet.ImageSource = isField;
            objet.ImageFile = QStringLiteral("Photo");
            ReportServices().LoadObjetPicture(objet);
            EXPECT_EQ(objet.Picture.isNull(), !image);
        }
    }
}

TEST_F(ServicesFixture, OpenRebuildsTheGlobalListCopy) {
    auto liste = std::make_unique<TListe>();
    liste->Name = QStringLiteral("Defunts");
    // The field keeps a raw pointer to its list. It stays valid after the move below, which hands
    // over the unique_ptr but leaves the list at the same address.
    liste->Fields.push_back(std::make_unique<TChamp>(QStringLiteral("Nom"), 'C', liste.get()));
    liste->Fields.back()->Value = QStringLiteral("MARTIN");
    ReportData().Lists.push_back(std::move(liste));
    TDocument document;
    // The name differs in case from "Defunts", so finding the list proves a lookup that ignores
    // case. The copy carries the suffix " (*)" and the same field, but not its value MARTIN.
    document.Header.GlobalList = QStringLiteral("DEFUNTS");
    ReportServices().ReportOpened(document);
    ASSERT_TRUE(ReportData().GlobalList);
    EXPECT_EQ(ReportData().GlobalList->Name, QStringLiteral("Defunts (*)"));
    ASSERT_EQ(ReportData().GlobalList->Fields.size(), 1u);
    EXPECT_TRUE(ReportData().GlobalList->Fields.front()->Value.isEmpty());

    // A report that names an unknown list must drop the copy made for the previous report, not
    // keep it.
    document.Header.GlobalList = QStringLiteral("Autre");
    ReportServices().ReportOpened(document);
    EXPECT_FALSE(ReportData().GlobalList);
}

TEST_F(ServicesFixture, SaveWritesTheStatusLineAndDisablesTheSaveButton) {
    QList<bool> button;
    EngineServices().SetSaveButtonHandler([&](bool modified) { button << modified; });
    TDocument document;
    ReportServices().ReportSaved(document);
    // The handler captures a local by reference and the services outlive this test, so it is
    // removed before button goes out of scope.
    EngineServices().SetSaveButtonHandler({});
    EXPECT_EQ(button, QList<bool>{false});
    EXPECT_EQ(ReadAll(out),
              QByteArray("{\"process\":\"rgn\",\"action\":\"save\",\"msg\":\"\"}\r\n"));
}
