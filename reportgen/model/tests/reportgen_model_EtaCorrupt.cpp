// Truncated, oversized and corrupted report files: a French EEtaFormatError, never a crash.
#include "UDocument.h"
#include "UEtaFile.h"
#include "UReportError.h"
#include "reportgen_model_EtaFixtures.h"
#include "reportgen_model_TestServices.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace reportgen;

namespace {

// Both picture options are off, so the reads work on the bytes in memory without handling picture
// files.
const TEtaReadOptions kNoFiles{.ExtractPictures = false, .LoadPictures = false};

// Offset of the first object record of the sample (layout 260): after the header and the pages.
int FirstObjetOffset() {
    // The header takes 586 bytes, the first page 35 + 495 + 256 = 786 and the second 264, so the
    // first object starts at 1636. The sum must change whenever the pages of the sample do.
    return 586 + (35 + 3 * 165 + 4 * 64) + (35 + 165 + 64);
}

// Writes the lowest byte first, whatever the machine: 10 becomes 0A 00 00 00. The caller must
// leave four bytes from the given offset.
void Put32(QByteArray& bytes, int at, quint32 v) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// An empty result means that the bytes were read. Other exception types are not caught here, so
// they fail the calling test.
QString ErrorOf(const QByteArray& bytes) {
    TDocument doc;
    try {
        ReadReport(doc, bytes, kNoFiles);
    } catch (const EEtaFormatError& error) {
        return error.Message();
    }
    return {};
}

} // namespace

TEST(EtaCorrupt, EveryTruncationOfEveryLayoutIsRefused) {
    RecordingServices services;
    services.traceOn = false;
    for (int layout : {200, 210, 220, 230, 240, 250, 260}) {
        const QByteArray full = fixtures::SampleReport(layout);
        // The cuts run from 0 bytes to one byte less than the file, so even the loss of the last
        // byte must be noticed. The full file is read afterwards to show that the cut alone caused
        // the errors.
        for (qsizetype n = 0; n < full.size(); ++n) {
            const QString error = ErrorOf(full.left(n));
            ASSERT_FALSE(error.isEmpty()) << "layout " << layout << " cut at " << n;
        }
        EXPECT_TRUE(ErrorOf(full).isEmpty()) << layout;
    }
}

TEST(EtaCorrupt, InconsistentRecordsGiveFrenchMessages) {
    RecordingServices services;
    const QByteArray sample = fixtures::SampleReport(260);
    const int objet = FirstObjetOffset();
    // Each case damages one place and expects a fragment of the message, so the rest of the
    // wording may change. Offsets from the file start hit the header or first page; those from
    // objet hit the first object record.
    struct Case {
        const char* name;
        std::function<void(QByteArray&)> damage;
        const char* message;
    } const cases[] = {
        {"signature", [](QByteArray& b) { b.replace(1, 6, "XYZ260"); },
         "Mauvais format de fichier"},
        {"oldest family", [](QByteArray& b) { b.replace(1, 6, "ETA120"); }, "ancien format"},
        {"no pages", [](QByteArray& b) { b[32] = 0; }, "aucune page"},
        {"too many pages", [](QByteArray& b) { b[32] = 9; }, "tronqué : condition incomplète."},
        {"too many objects",
         [](QByteArray& b) {
             // Both bytes of the object count are set, which announces 65535 objects, far more
             // than the bytes that follow can hold.
             b[33] = '\xff';
             b[34] = '\xff';
         },
         "tronqué"},
        {"section count", [](QByteArray& b) { b[586 + 34] = '\xff'; },
         "tronqué : page incomplète."},
        {"content length", [=](QByteArray& b) { Put32(b, objet + 411, 0xFFFFFFF0u); }, "tronqué"},
        {"page index", [=](QByteArray& b) { b[objet + 104] = 7; }, "n'existe pas"},
        {"band index", [=](QByteArray& b) { b[objet + 106] = 9; }, "n'existe pas"},
        {"condition count", [=](QByteArray& b) { b[objet + 415] = '\xff'; }, "tronqué"},
    };
    for (const Case& c : cases) {
        // Each case starts from a new copy, so that damage does not add up.
        QByteArray bytes = sample;
        c.damage(bytes);
        const QString error = ErrorOf(bytes);
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.message)))
            << c.name << ": " << error.toStdString();
    }
}

TEST(EtaCorrupt, DamagedStreamsAndSizes) {
    RecordingServices services;
    const QByteArray sample = fixtures::SampleReport(260);
    // The script object "Calcul" and the embedded "Logo" come after Titre, Annexe, Photo, Code.
    const qsizetype calcul = sample.indexOf(QByteArray("\x06"
                                                       "Calcul")) -
                             1;
    // A name that is not found gives -1 - 1 = -2, which stops the test before any offset is used.
    ASSERT_GT(calcul, 0);
    const qsizetype firstScript = calcul + 419;
    {
        QByteArray bytes = sample;
        Put32(bytes, firstScript + 2, 0x7FFFFFFF); // script text far too long
        EXPECT_TRUE(ErrorOf(bytes).contains(QStringLiteral("script")));
    }
    {
        QByteArray bytes = sample;
        // A stream that inflates to more than the announced 3 bytes must be refused, not cut to
        // fit.
        Put32(bytes, firstScript + 2, 3); // stream gives more than announced
        EXPECT_TRUE(ErrorOf(bytes).contains(QStringLiteral("endommagé")));
    }
    {
        QByteArray bytes = sample;
        // The exclusive or with a value other than zero is sure to change the byte, whereas a
        // fixed value might equal the one already there.
        bytes[firstScript + 8] = static_cast<char>(bytes[firstScript + 8] ^ 0x55); // zlib data
        EXPECT_FALSE(ErrorOf(bytes).isEmpty());
    }
    const qsizetype logo = sample.indexOf(QByteArray("\x04"
                                                     "Logo")) -
                           1;
    ASSERT_GT(logo, 0);
    {
        QByteArray bytes = sample;
        Put32(bytes, logo + 419, 0xFFFFFFFFu); // picture size beyond the limit
        EXPECT_TRUE(ErrorOf(bytes).contains(QStringLiteral("image intégrée")));
    }
    {
        QByteArray bytes = sample;
        Put32(bytes, logo + 419, 10); // picture smaller than its stream says
        EXPECT_TRUE(ErrorOf(bytes).contains(QStringLiteral("image intégrée")));
    }
}

TEST(EtaCorrupt, RandomDamageNeverEscapesAsAnotherFailure) {
    RecordingServices services;
    services.traceOn = false;
    const QByteArray sample = fixtures::SampleReport(260);
    // The fixed seed repeats the same damage in every run, so a failure can be reproduced.
    QRandomGenerator random(20240611);
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = sample;
        // One to four bytes are overwritten. A new value may equal the old one or hit a harmless
        // place, so a successful read is accepted as well as a format error.
        const int flips = 1 + random.bounded(4);
        for (int i = 0; i < flips; ++i)
            bytes[random.bounded(static_cast<int>(bytes.size()))] =
                static_cast<char>(random.bounded(256));
        TDocument doc;
        try {
            ReadReport(doc, bytes, kNoFiles);
        } catch (const EEtaFormatError&) {
        }
    }
}

TEST(EtaCorrupt, AnchorLoopsAreNamed) {
    TDocument doc;
    doc.NewReport(QString());
    // A, B and C form the loop. D leads into it without being part of it, and E names an object
    // that does not exist.
    const char* names[][2] = {{"A", "B"}, {"B", "C"}, {"C", "A"}, {"D", "A"}, {"E", "Aucun"}};
    for (const auto& pair : names) {
        doc.Objets.push_back(std::make_unique<TObjet>());
        doc.Objets.back()->Name = QLatin1String(pair[0]);
        doc.Objets.back()->Anchor = QLatin1String(pair[1]);
    }
    QStringList cycle = doc.FindAnchorCycle();
    // Sorted because the test does not depend on which member of the loop is reported first.
    cycle.sort();
    EXPECT_EQ(cycle, (QStringList{"A", "B", "C"}));
    try {
        doc.CheckAnchors();
        FAIL();
    } catch (const EReportgenError& error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("en boucle")));
    }
    // C now leads to E, where the chain ends, so the loop is open.
    doc.Objets[2]->Anchor = QStringLiteral("E");
    EXPECT_TRUE(doc.FindAnchorCycle().isEmpty());
    // An object anchored to itself, and an anchor in another band does not count.
    doc.Objets[4]->Anchor = QStringLiteral("e");
    // The anchor "e" finds the object "E", so names are compared without case here too.
    EXPECT_EQ(doc.FindAnchorCycle(), QStringList{"E"});
    // By name alone E, A, B, C and back to E would be a loop; it does not count because E now lies
    // in another band than A.
    doc.Objets[4]->BandIndex = 1;
    doc.Objets[4]->Anchor = QStringLiteral("A");
    EXPECT_TRUE(doc.FindAnchorCycle().isEmpty());
}
