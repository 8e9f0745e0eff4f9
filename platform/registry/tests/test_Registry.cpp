/*
 * Checks the registry functions and TRegistry against real files in a temporary folder made anew
 * for each fixture test. The fixture points the two store variables into that folder, so the tests
 * leave the account's own stores alone. Most tests write through one object or free function and
 * read back through another, which shows what was stored rather than what an object remembers. Two
 * tests go further: one redirects a store while a key is open, the other writes from several
 * processes at once.
 */
#include "Registry.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

using namespace registry;

namespace {

// Google Test builds a new fixture for each test, so no keys carry over from one test to the next.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here skips the test body, so no test runs on paths under a folder that
        // was not created.
        ASSERT_TRUE(dir.isValid());
        // The subfolders "user" and "machine" are not created here: the first write to each store
        // has to make its own.
        userFile = dir.filePath("user/registry-user.ini");
        machineFile = dir.filePath("machine/registry-machine.ini");
        qputenv("KALMORA_REGISTRY_USER", userFile.toUtf8());
        qputenv("KALMORA_REGISTRY_MACHINE", machineFile.toUtf8());
    }
    void TearDown() override {
        // The environment belongs to the process and outlives the fixture, whose folder is deleted
        // right after.
        qunsetenv("KALMORA_REGISTRY_USER");
        qunsetenv("KALMORA_REGISTRY_MACHINE");
    }
    QTemporaryDir dir;
    QString userFile, machineFile;
};

} // namespace

TEST_F(RegistryTest, EnvironmentChoosesTheFiles) {
    EXPECT_EQ(storeFile(HKEY_CURRENT_USER), userFile);
    EXPECT_EQ(storeFile(HKEY_LOCAL_MACHINE), machineFile);
    // The default root is the current user, so the write below must create the user file and leave
    // the machine file absent.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvel\\ADOConfig", true));
    reg.WriteString("Base", "x");
    EXPECT_TRUE(QFile::exists(userFile));
    EXPECT_FALSE(QFile::exists(machineFile));
}

TEST_F(RegistryTest, TheUserStoreIsReadableByItsOwnerOnly) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvel\\ADOConfig\\Base", true));
    reg.WriteString("Pwd", "scrambled");
    reg.WriteString("User", "again"); // a rewrite keeps the restriction
    // Execute bits are left out of the mask; a single group or other bit for reading or writing
    // makes the comparison below fail.
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                        QFileDevice::WriteOther;
    EXPECT_EQ(QFileInfo(userFile).permissions() & others, QFileDevice::Permissions());
    EXPECT_TRUE(QFileInfo(userFile).permissions() & QFileDevice::ReadOwner);
}

TEST_F(RegistryTest, PathsAndNamesIgnoreCaseAndKeepIt) {
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey("\\SoftWare\\Quorvel\\reportgen\\Options", true));
    reg.WriteString("Data Source", "C:\\base.mdb");
    reg.WriteInteger("Zoom", 120);
    reg.CloseKey();

    for (const char* path :
         {"Software\\Quorvel\\reportgen\\Options", "\\SOFTWARE\\QUORVEL\\REPORTGEN\\OPTIONS\\",
          "software/quorvel/reportgen/options"}) {
        TRegistry r;
        ASSERT_TRUE(r.OpenKeyReadOnly(path)) << path;
        EXPECT_EQ(r.ReadString("data source"), "C:\\base.mdb") << path;
        EXPECT_EQ(r.ReadInteger("ZOOM"), 120) << path;
        EXPECT_TRUE(r.ValueExists("DATA SOURCE"));
    }
    // CloseKey was called above, so this relative path starts at the root. With the options key
    // still open it would be looked up beneath that key.
    reg.OpenKey("Software", false);
    EXPECT_EQ(reg.GetKeyNames(), QStringList{"Quorvel"});
    EXPECT_EQ(subKeyNames(HKEY_CURRENT_USER, ""), QStringList{"SoftWare"});
    // Writing again under another spelling keeps one value with its first name.
    reg.OpenKey("\\software\\quorvel\\reportgen\\options", false);
    reg.WriteString("DATA SOURCE", "autre");
    EXPECT_EQ(reg.GetValueNames(), (QStringList{"Data Source", "Zoom"}));
    EXPECT_EQ(reg.ReadString("Data Source"), "autre");
}

TEST_F(RegistryTest, RelativeKeysOpenUnderTheCurrentKey) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Quorvel", true));
    ASSERT_TRUE(reg.OpenKey("reportgen\\Menus", true));
    EXPECT_EQ(reg.CurrentPath(), "Software\\Quorvel\\reportgen\\Menus");
    ASSERT_TRUE(reg.OpenKey("\\Software", false));
    EXPECT_EQ(reg.CurrentPath(), "Software");
    EXPECT_TRUE(reg.KeyExists("Quorvel\\REPORTGEN"));
    // A failed open must leave the current key as it was, which the next line checks.
    EXPECT_FALSE(reg.OpenKey("Absent", false));
    EXPECT_EQ(reg.CurrentPath(), "Software");
    EXPECT_FALSE(reg.OpenKeyReadOnly("\\Absent"));
}

TEST_F(RegistryTest, ValuesKeepTheirOrderTypesAndDefaults) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Quorvel\\reportgen\\Menus", true));
    // Quotes, a backslash and a line break could each end or split an entry in a text file, so the
    // values contain all three, and the names go beyond ASCII.
    for (const char* n : {"Zèbre", "Alpha", "Milieu"})
        reg.WriteString(n, QString("valeur de %1 avec \"guillemets\" \\ et\nligne").arg(n));
    // Integers are held as unsigned 32-bit: -5 is kept as 4294967291 and has to come back as -5.
    reg.WriteInteger("Negatif", -5);
    reg.WriteBool("Actif", true);
    // The length is given because the first byte is zero; taken as a C string, the array would be
    // empty.
    reg.WriteBinaryData("Octets", QByteArray("\x00\x01\xff", 3));
    // An empty name is a value like the others and takes its place in the creation order.
    reg.WriteString("", "défaut");

    TRegistry again;
    ASSERT_TRUE(again.OpenKeyReadOnly("Software\\Quorvel\\reportgen\\Menus"));
    EXPECT_EQ(again.GetValueNames(),
              (QStringList{"Zèbre", "Alpha", "Milieu", "Negatif", "Actif", "Octets", ""}));
    EXPECT_EQ(again.ReadString("Alpha"), "valeur de Alpha avec \"guillemets\" \\ et\nligne");
    EXPECT_EQ(again.ReadInteger("Negatif"), -5);
    EXPECT_TRUE(again.ReadBool("Actif"));
    EXPECT_EQ(again.ReadBinaryData("Octets"), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(again.ReadString(""), "défaut");
    EXPECT_EQ(again.GetDataType("Negatif"), ValueKind::Integer);
    EXPECT_EQ(again.ReadString("Absent"), "");
    EXPECT_EQ(again.ReadInteger("Absent", 7), 7);
    // The default serves for a value of the wrong type as well as for a missing one.
    EXPECT_EQ(again.ReadInteger("Alpha", 7), 7);
    EXPECT_THROW(again.ReadInteger("Absent"), RegistryError);
    EXPECT_THROW(again.ReadBool("Alpha"), RegistryError);
    // The restriction belongs to the object, not to the stored key: reg still changes the same key
    // below.
    EXPECT_THROW(again.WriteString("X", "y"), RegistryError) << "read-only key";

    ASSERT_TRUE(reg.DeleteValue("alpha"));
    EXPECT_FALSE(reg.DeleteValue("alpha"));
    EXPECT_FALSE(reg.ValueExists("Alpha"));
}

TEST_F(RegistryTest, SubkeysAreListedAlphabetically) {
    for (const char* k : {"Menus", "Bibliothèque", "Options", "confirmations"})
        ASSERT_TRUE(createKey(HKEY_CURRENT_USER, QString("Software\\Quorvel\\reportgen\\") + k));
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Quorvel\\reportgen", false));
    // Ordering by character code would put "confirmations" last, since lower-case letters follow
    // all the capitals; the expected order ignores case.
    EXPECT_EQ(reg.GetKeyNames(),
              (QStringList{"Bibliothèque", "confirmations", "Menus", "Options"}));
    EXPECT_TRUE(reg.HasSubKeys());
}

TEST_F(RegistryTest, DeleteKeyRemovesTheWholeTree) {
    writeValue(HKEY_CURRENT_USER, "A\\B\\C", "v", Value{ValueKind::String, "1", 0, {}});
    // "A\B2" begins with the text "A\B" without lying under it, so a deletion that compared bare
    // prefixes would take it too.
    writeValue(HKEY_CURRENT_USER, "A\\B2", "v", Value{ValueKind::Integer, {}, 2, {}});
    TRegistry reg;
    EXPECT_TRUE(reg.DeleteKey("\\a\\b"));
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, "A\\B\\C"));
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, "A\\B"));
    EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, "A\\B2"));
    EXPECT_FALSE(reg.DeleteKey("A\\B"));
    // The empty path means the root itself, which is not deleted.
    EXPECT_FALSE(reg.DeleteKey(""));
}

TEST_F(RegistryTest, MoveKeyCarriesValuesAndSubkeys) {
    const QString base = "Software\\Quorvel\\ADOConfig\\";
    writeValue(HKEY_CURRENT_USER, base + "Ancien", "ConnectionString",
               Value{ValueKind::String, "Provider=x", 0, {}});
    writeValue(HKEY_CURRENT_USER, base + "Ancien\\Sub", "N", Value{ValueKind::Integer, {}, 3, {}});
    writeValue(HKEY_CURRENT_USER, base + "Autre", "K", Value{ValueKind::String, "garde", 0, {}});

    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(base, false));
    reg.MoveKey("Ancien", "Nouveau", true);
    EXPECT_FALSE(reg.KeyExists("Ancien"));
    EXPECT_EQ(readValue(HKEY_CURRENT_USER, base + "Nouveau", "connectionstring")->text,
              "Provider=x");
    EXPECT_EQ(readValue(HKEY_CURRENT_USER, base + "Nouveau\\Sub", "N")->dword, 3u);

    // Copy without delete; an existing destination is left alone.
    EXPECT_TRUE(moveKey(HKEY_CURRENT_USER, base + "Nouveau", base + "Copie", false));
    EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, base + "Nouveau"));
    // "AUTRE" is the existing "Autre" in another case, so the destination counts as taken, and
    // nothing is merged into it.
    EXPECT_FALSE(moveKey(HKEY_CURRENT_USER, base + "Nouveau", base + "AUTRE"));
    EXPECT_EQ(readValue(HKEY_CURRENT_USER, base + "Autre", "K")->text, "garde");
    EXPECT_FALSE(valueExists(HKEY_CURRENT_USER, base + "Autre", "ConnectionString"));
    // Into its own subtree: refused; change of case only: renamed.
    EXPECT_FALSE(moveKey(HKEY_CURRENT_USER, base + "Nouveau", base + "Nouveau\\Dedans"));
    // Source and destination are the same key when case is ignored, yet this must not be refused
    // as an existing destination.
    EXPECT_TRUE(moveKey(HKEY_CURRENT_USER, base + "Copie", base + "COPIE"));
    EXPECT_TRUE(subKeyNames(HKEY_CURRENT_USER, base).contains("COPIE"));
    EXPECT_FALSE(moveKey(HKEY_CURRENT_USER, base + "Absent", base + "Ailleurs"));
}

TEST_F(RegistryTest, TheTwoRootsAreSeparate) {
    TRegistry user(HKEY_CURRENT_USER), machine(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(user.OpenKey("Software\\Quorvel\\ADOConfig", true));
    ASSERT_TRUE(machine.OpenKey("Software\\Quorvel\\ADOConfig", true));
    user.WriteString("Nom", "utilisateur");
    machine.WriteString("Nom", "machine");
    EXPECT_EQ(user.ReadString("Nom"), "utilisateur");
    EXPECT_EQ(machine.ReadString("Nom"), "machine");
    EXPECT_TRUE(QFile::exists(machineFile));
    // This number is neither of the two roots: reads answer as for a missing key, writes throw.
    EXPECT_FALSE(keyExists(0x80000003u, "Software"));
    EXPECT_THROW(writeValue(0x80000003u, "X", "y", Value{ValueKind::String, "z", 0, {}}),
                 RegistryError);
}

TEST_F(RegistryTest, UnwritableStoreRaisesAndKeepsTheOldFile) {
    TRegistry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey("Software\\Quorvel", true));
    reg.WriteString("Garde", "oui");
    const QByteArray before = [&] {
        QFile f(machineFile);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    // A plain file where the folder should be: nothing can be created below it.
    QFile blocker(dir.filePath("bloque"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The open object keeps only its key path; the file is looked up again at each operation, so
    // this redirects reg as well.
    qputenv("KALMORA_REGISTRY_MACHINE", dir.filePath("bloque/registry-machine.ini").toUtf8());
    try {
        reg.WriteString("Nom", "x");
        FAIL() << "no error";
    } catch (const RegistryError& e) {
        EXPECT_TRUE(e.message().contains("bloque/registry-machine.ini"))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("HKEY_LOCAL_MACHINE\\Software\\Quorvel"))
            << e.message().toStdString();
    }
    TRegistry other(HKEY_LOCAL_MACHINE);
    // Creating a key reports a failed store by returning false, where writing a value throws.
    EXPECT_FALSE(other.OpenKey("Software\\Neuf", true));
    EXPECT_FALSE(createKey(HKEY_LOCAL_MACHINE, "Software\\Neuf"));

    qputenv("KALMORA_REGISTRY_MACHINE", machineFile.toUtf8());
    QFile f(machineFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(reg.ReadString("Garde"), "oui");
}

TEST_F(RegistryTest, WritesFromSeveralProcessesAreAllKept) {
    constexpr int children = 4, perChild = 15;
    std::vector<pid_t> pids;
    for (int c = 0; c < children; ++c) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int status = 0;
            try {
                TRegistry reg;
                // The result needs no check: with no key open, WriteInteger throws and the child
                // ends with status 1.
                reg.OpenKey("Software\\Partage", true);
                for (int i = 0; i < perChild; ++i)
                    reg.WriteInteger(QString("p%1_%2").arg(c).arg(i), i);
            } catch (...) {
                status = 1;
            }
            // Leaving by _exit skips destructors and exit handlers; otherwise the child could
            // delete the temporary folder its siblings still write to, or carry on with the rest
            // of the test run.
            _exit(status);
        }
        pids.push_back(pid);
    }
    for (pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Names differ by child and index, so 4 x 15 gives 60 values; one process overwriting
    // another's change would leave fewer.
    EXPECT_EQ(valueNames(HKEY_CURRENT_USER, "Software\\Partage").size(), children * perChild);
}

TEST(RegistryPath, Normalisation) {
    EXPECT_EQ(normalizePath("\\Software\\Quorvel\\ADOConfig\\"), "Software\\Quorvel\\ADOConfig");
    // The doubled separator encloses an empty part, which is dropped.
    EXPECT_EQ(normalizePath("Software//X"), "Software\\X");
    EXPECT_EQ(normalizePath("\\"), "");
}
