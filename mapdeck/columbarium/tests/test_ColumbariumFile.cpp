// The description file: exact bytes against a golden file, bad files refused with a French
// message, and the ids and paths made from file content kept inside the Columbarium folder.
#include "UColumbariumFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace mapdeck::columbarium;

namespace {

// EXPECT is used here because ASSERT returns without a value, which a function returning a
// QByteArray can't do. If the file doesn't open, the failure is recorded and the caller gets an
// empty array.
QByteArray golden() {
    QFile f(QStringLiteral(COLUMBARIUM_TEST_DATA "/colomb_7.json"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

} // namespace

TEST(ColumbariumFile, GoldenFileReadsAndWritesBackByteForByte) {
    const TColombDescription d = parseColombFile(golden());
    EXPECT_EQ(d.id, "7");
    EXPECT_EQ(d.name, QStringLiteral("Columbarium de l'église"));
    EXPECT_EQ(d.facesOrder, (QStringList{"2", "1"}));
    ASSERT_EQ(d.faces.size(), 2);
    // Faces are found by id, not by position: the first entry of the order list is "2", and the
    // lookup turns it into the face.
    const TColombFace* first = d.face(d.facesOrder.first());
    ASSERT_NE(first, nullptr);
    // This character lies beyond U+FFFF, so its ASCII JSON escape needs a surrogate pair. It
    // checks that the pair is joined on reading and split again on writing.
    EXPECT_EQ(first->name, QStringLiteral("Sud \U0001F54A"));
    EXPECT_FALSE(first->hasText);
    const TColombFace* north = d.face("1");
    ASSERT_EQ(north->text.size(), 1);
    EXPECT_EQ(north->text[0].position, "middle-center");
    EXPECT_EQ(north->text[0].text, QStringLiteral("Allée – Été"));
    EXPECT_EQ(north->boxes[0].numEmpl, QStringLiteral("N°1"));

    const QByteArray written = writeColombFile(d);
    // Equality of bytes covers key order, spacing, escapes and line ends, not just the parsed
    // values.
    EXPECT_EQ(written, golden());
    for (const char c : written)
        ASSERT_LT(static_cast<unsigned char>(c), 0x80u);
}

TEST(ColumbariumFile, SaveWritesTheBytesAndLeavesNoTemporaryFile) {
    QTemporaryDir dir;
    const TColombDescription d = parseColombFile(golden());
    const QString path = colombFilePath(dir.path(), d.id);
    // The temporary folder starts empty, so the save must create the Columbarium folder before it
    // can write there.
    saveColombFile(path, d);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), golden());
    EXPECT_EQ(QDir(colombFolder(dir.path())).entryList(QDir::Files), QStringList{"colomb_7.json"});
}

TEST(ColumbariumFile, BadFilesAreRefusedWithAFrenchMessage) {
    struct Case {
        const char* name;
        QByteArray bytes;
        // True for files that parse but contradict themselves, such as a repeated id. The rows
        // with false say nothing about what the lenient read does.
        bool lenientAccepts;
    };
    const Case cases[] = {
        {"not json", "{\"faces\":[", false},
        {"root is an array", "[]", false},
        {"no faces", "{\"id\":\"1\"}", false},
        {"face without boxes", "{\"faces\":[{\"id\":\"1\"}]}", false},
        {"repeated face id", "{\"faces\":[{\"id\":\"1\",\"boxes\":[]},{\"id\":\"1\",\"boxes\":[]}]}", true},
        {"repeated case in a face",
         "{\"faces\":[{\"id\":\"1\",\"boxes\":[{\"id_carto\":\"A\"},{\"id_carto\":\"A\"}]}]}", true},
        {"order names no face", "{\"faces_order\":\"3\\r\\n\",\"faces\":[{\"id\":\"1\",\"boxes\":[]}]}", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            parseColombFile(c.bytes);
            // A non-fatal failure, so the remaining rows still run when one file is wrongly
            // accepted.
            ADD_FAILURE() << "accepted";
        } catch (const ColombFileError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Le fichier de description du columbarium")));
        }
        if (c.lenientAccepts) {
            EXPECT_NO_THROW(parseColombFile(c.bytes, ColombRead::Lenient));
        }
    }
}

TEST(ColumbariumFile, CaseIdsKeepFileOrderAndRepeats) {
    const TColombDescription d = parseColombFile(
        "{\"faces\":[{\"id\":\"2\",\"boxes\":[{\"id_carto\":\"B\"},{\"id_carto\":\"A\"}]},"
        "{\"id\":\"1\",\"boxes\":[{\"id_carto\":\"B\"}]}]}");
    // Faces come in the order of the array, "2" before "1", and B is listed twice because both
    // faces hold it. The strict read accepts this: a repeat is refused only within one face.
    EXPECT_EQ(caseIdsOf(d), (QStringList{"B", "A", "B"}));
}

TEST(ColumbariumFile, OnlyPlainIdsNamePathsInsideTheFolder) {
    QTemporaryDir dir;
    const struct {
        QString id;
        // Spaces and hyphens are allowed inside an id. Separators, a colon, a line break and two
        // dots in a row are not, even in "a..b", which names no parent folder.
        bool plain;
    } cases[] = {{"7", true},       {"CIM1-BAT 3", true}, {"", false},    {".", false},
                 {"..", false},     {"../..", false},     {"a/b", false}, {"..\\..", false},
                 {"C:x", false},    {"a..b", false},      {QStringLiteral("a\nb"), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        EXPECT_EQ(isPlainColombId(c.id), c.plain);
        // An empty path is how both path functions refuse an id, so callers have to test for it
        // before using the result.
        EXPECT_EQ(colombFilePath(dir.path(), c.id).isEmpty(), !c.plain);
        EXPECT_EQ(photoFolderPath(dir.path(), c.id).isEmpty(), !c.plain);
    }
    // Prefix and extension match in any case of letters. An empty result means that the name isn't
    // a description file or has no id in it.
    EXPECT_EQ(colombIdFromFileName("COLOMB_12.JSON"), "12");
    EXPECT_EQ(colombIdFromFileName("colomb_.json"), "");
    EXPECT_EQ(colombIdFromFileName("colombe_1.json"), "");
    // The second path begins with the folder's text yet leads out of it, so ".." must be resolved
    // before the comparison.
    EXPECT_FALSE(isInsideFolder(dir.path() + "/Columbarium", dir.path() + "/Columbarium/../x"));
    EXPECT_TRUE(isInsideFolder(dir.path() + "/Columbarium", dir.path() + "/Columbarium/PhotoCol_1"));
}

TEST(ColumbariumFile, PicturePathsAreRelativeToTheColumbariumFolder) {
    const QString data = QStringLiteral("/srv/carte/");
    const struct {
        QString picture, member;
    } cases[] = {
        {"/srv/carte/Columbarium/PhotoCol_7/a.png", "PhotoCol_7/a.png"},
        {"/srv/carte/COLUMBARIUM/PhotoCol_7/a.png", "PhotoCol_7/a.png"},
        {"\\srv\\carte\\Columbarium\\PhotoCol_7\\a.png", "PhotoCol_7/a.png"},
        {"/ailleurs/a.png", "/ailleurs/a.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(relativeImagePath(data, c.picture), c.member) << c.picture.toStdString();
    // The way back from a stored path: a relative one is put under the Columbarium folder with
    // forward slashes, an absolute one is kept as it is.
    EXPECT_EQ(absoluteImagePath(data, "PhotoCol_7\\a.png"), "/srv/carte/Columbarium/PhotoCol_7/a.png");
    EXPECT_EQ(absoluteImagePath(data, "/ailleurs/a.png"), "/ailleurs/a.png");
}
