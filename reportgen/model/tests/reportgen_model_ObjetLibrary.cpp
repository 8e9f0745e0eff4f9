// The object library: file names, first free number, owner codes, foreign files.
#include "UDocument.h"
#include "UObjetLibrary.h"
#include "UParam.h"
#include "UReportError.h"
#include "reportgen_model_TestServices.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reportgen;

namespace {

// The file is closed by the destructor when the function returns, so its bytes can be read back by
// the very next call.
void Touch(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

} // namespace

// One story told in order: each step relies on the files the steps before it left in the folder.
TEST(ModelObjetLibrary, StoresAtTheFirstFreeNumberPerOwnerCode) {
    RecordingServices services;
    QTemporaryDir dir;
    const QString folder = ObjetLibraryFolder(dir.path());
    EXPECT_EQ(folder, dir.path() + QStringLiteral("/reportgen.obj/"));
    TParam param;
    param.OwnerCode = QStringLiteral("CIM");
    TObjet objet;
    objet.Name = QStringLiteral("Signature");
    objet.Content = "{\\rtf1 Le maire}";
    objet.AddCond()->AddTest()->FieldName = QStringLiteral("Maire");
    objet.AddScript(1, QStringLiteral("begin end;"), QString());

    ASSERT_TRUE(AddObjetToLibrary(objet, dir.path(), param)); // creates the folder
    ASSERT_TRUE(QFile::exists(folder + QStringLiteral("Objet0.CIM")));
    // Leaves a gap at 1. The next add must fill that gap and not go on with 3, and six bytes of
    // signature are enough to hold number 2.
    Touch(folder + QStringLiteral("Objet2.CIM"), "OBJ240");
    ASSERT_TRUE(AddObjetToLibrary(objet, dir.path(), param));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("Objet1.CIM")));

    // Numbers are counted per extension: CIM already holds 0, 1 and 2 by now, yet the first ETCIV
    // file is again number 0.
    param.OwnerCode = QStringLiteral("ETCIV");
    ASSERT_TRUE(AddObjetToLibrary(objet, dir.path(), param));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("Objet0.ETCIV")));
    // The name fits the pattern but the first bytes do not, so the file is left out of the list
    // and loads as null.
    Touch(folder + QStringLiteral("Objet9.CIM"), "NOTOBJ and more");

    const QStringList cim = ListObjetLibrary(folder, QStringLiteral("CIM"));
    EXPECT_EQ(cim.size(), 3); // 0, 1 and the bare 2; 9 is not an object file
    EXPECT_EQ(ListObjetLibrary(folder, QStringLiteral("ETCIV")).size(), 1);

    auto back = LoadObjetFile(folder + QStringLiteral("Objet1.CIM"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Name, QStringLiteral("Signature"));
    EXPECT_EQ(back->Content, objet.Content);
    EXPECT_EQ(back->Conds[0]->Tests[0]->FieldName, QStringLiteral("Maire"));
    EXPECT_EQ(back->Scripts.size(), 1u);
    EXPECT_EQ(LoadObjetFile(folder + QStringLiteral("Objet9.CIM")), nullptr);
    // A right signature with nothing behind it is a damaged object file and throws, whereas a
    // wrong signature only gives null.
    EXPECT_THROW(LoadObjetFile(folder + QStringLiteral("Objet2.CIM")), EEtaFormatError);

    back->Name = QStringLiteral("Renommé");
    ASSERT_TRUE(SaveObjetFile(*back, folder + QStringLiteral("Objet1.CIM")));
    EXPECT_EQ(LoadObjetFile(folder + QStringLiteral("Objet1.CIM"))->Name,
              QStringLiteral("Renommé"));
    EXPECT_TRUE(services.messages.isEmpty());
}

TEST(ModelObjetLibrary, OlderObjectLayoutIsRead) {
    // "OBJ200" carries the 415-byte object record of the 220 layout family reader (200 layout).
    QByteArray bytes("OBJ200");
    QByteArray record(415, '\0');
    // The length byte rules over the letters behind it: with 5 in front of "Ancien" the name is
    // read as "Ancie".
    record[0] = 5;
    record.replace(1, 5, "Ancien");
    record[146] = static_cast<char>(255); // linked RTF document
    record[124] = 1;
    bytes += record;
    auto objet = DecodeObjetFile(bytes);
    ASSERT_NE(objet, nullptr);
    EXPECT_EQ(objet->Name, QStringLiteral("Ancie"));
    EXPECT_EQ(objet->Kind, okRtfDocument);
}

TEST(ModelObjetLibrary, BothRecordSizesOfObj240FilesAreRead) {
    // Files of the 240 layout carry a 418-byte record; files written since, a 419-byte one.
    QByteArray record(418, '\0');
    // Here the length byte is at offset 1. The literal is in two parts because "A" is a hex digit
    // and would otherwise be taken into the \x06 escape. Seven bytes replace seven, so the record
    // stays 418 long.
    record.replace(1, 7,
                   "\x06"
                   "Ancien");
    const QByteArray rtf = "{\\rtf1 x}";
    // The content follows the record directly and its length, 9 here, stands in the record.
    record[410] = static_cast<char>(rtf.size());
    record[416] = 2; // text options
    record[417] = 1; // one line only
    auto old = DecodeObjetFile(QByteArray("OBJ240") + record + rtf);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->Name, QStringLiteral("Ancien"));
    EXPECT_EQ(old->Content, rtf);
    EXPECT_EQ(old->TextOptions, 2);
    EXPECT_TRUE(old->OneLineOnly);

    // This half goes through the encoder, so it checks that writer and reader agree on the current
    // record.
    TObjet current;
    current.Name = QStringLiteral("Actuel");
    current.Content = rtf;
    current.SameScaleForList = true;
    auto back = DecodeObjetFile(EncodeObjetFile(current));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->SameScaleForList);
    EXPECT_EQ(back->Content, rtf);
}

TEST(ModelObjetLibrary, WrongFolderIsReported) {
    RecordingServices services;
    QTemporaryDir dir;
    TParam param;
    TObjet objet;
    // The library folder is created only below a directory that exists, and here its parent is
    // absent too.
    EXPECT_FALSE(AddObjetToLibrary(objet, dir.filePath(QStringLiteral("missing/deeper")), param));
    EXPECT_EQ(services.messages,
              QStringList{QStringLiteral("Le répertoire spécifié dans les options est incorrect.\n"
                                         "Veuillez vérifier votre configuration.")});
    // Silent holds back the message but not the failure: the result is still false and the count
    // stays at the one message of the first call.
    param.Silent = true;
    EXPECT_FALSE(AddObjetToLibrary(objet, dir.filePath(QStringLiteral("missing/deeper")), param));
    EXPECT_EQ(services.messages.size(), 1);
}
