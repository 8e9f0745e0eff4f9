/*
 * Runs BuildTroubleshootingFiles against a small report run in a temporary directory and checks
 * the folder or archive it leaves behind. The fixture writes the input files first, then parses
 * the host text into data, so a test starts from both the raw text in param and the parsed lists.
 * Dialogs are answered by a scripted responder, and mailing and folder opening by replaceable
 * functions, so nothing waits for a user. The last test checks the password masking alone, on
 * short texts.
 */
#include "UDonnees.h"
#include "UGlobals.h"
#include "UParam.h"
#include "UTroubleshooting.h"

#include "Cp1252.h"
#include "Dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <zip.h>

using namespace reportgen;

namespace {

// The file is closed when f goes out of scope, so its bytes are on disk when the helper returns. A
// failed ASSERT_TRUE leaves only this helper; the calling test goes on and fails later on the
// absent file.
void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The marker for a file that cannot be opened keeps it distinct from an empty file in a
// comparison. Decoding as cp1252 lets the expected texts be written with Unicode accents.
QString Read(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<absent>");
    return rtl::fromCp1252(f.readAll());
}

// Lists the folder's own files first, then those one level down as "folder/file"; deeper levels
// are not visited. The name sort is case-sensitive, so "Wizard.txt" comes before "e.eta".
QStringList FilesBelow(const QString& folder) {
    QStringList out;
    QDir root(folder);
    for (const QString& f : root.entryList(QDir::Files, QDir::Name))
        out << f;
    for (const QString& d : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        for (const QString& f : QDir(root.filePath(d)).entryList(QDir::Files, QDir::Name))
            out << d + u'/' + f;
    return out;
}

// Sorted by whole entry name, so that the order in which entries were added does not matter. This
// places "Liste_0/d2.rtf" between "DbgInfos.txt" and "Wizard.txt", whereas FilesBelow puts it
// last.
QStringList ZipEntries(const QString& archive) {
    QStringList out;
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return {QStringLiteral("<unreadable>")};
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i)
        out << QString::fromUtf8(zip_get_name(zip, zip_uint64_t(i), 0));
    zip_close(zip);
    out.sort();
    return out;
}

// A run whose data name pictures, RTF documents and two lists, one of them with picture and RTF
// columns (one of its files missing), in the report's folder "run/".
class TroubleshootingRun : public ::testing::Test {
protected:
    // The order matters: the files exist before ParseReportData receives the host text that names
    // them. The run and base paths keep their final slash because file names are simply appended
    // to them.
    void SetUp() override {
        run = dir.filePath("run/");
        base = dir.filePath("base/");
        QDir().mkpath(base);
        Write(run + "e.eta", "ETA260 report");
        Write(run + "logo.png", "picture");
        Write(run + "lettre.rtf", "{\\rtf1 lettre}");
        Write(run + "img/p2.png", "row picture");
        Write(run + "d2.rtf", "{\\rtf1 row}");
        // The first row names two files that exist. The second names a picture that is never
        // written and holds its RTF text inline, so it adds no file to the expected folder.
        Write(run + "l.txt",
              rtl::toCp1252(QString(":#Champs\r\nC Nom\r\nI Photo\r\nW Doc\r\n:#Champs\r\n"
                                    ":#Donn\u00e9es\r\n([[a@#@.\\img\\p2.png@#@.\\d2.rtf]])\r\n"
                                    "([[b@#@.\\absent.png@#@{\\rtf1 x}]])\r\n:#Donn\u00e9es\r\n")));
        // The literal is split after \xe9 because a hexadecimal escape takes in the hexadecimal
        // digits that follow it, and the "e" of "es" is one.
        Write(run + "m.txt", ":#Champs\r\nC Nom\r\n:#Champs\r\n:#Donn\xe9"
                             "es\r\n([[z]])\r\n:#Donn\xe9"
                             "es\r\n");
        // Covers the value forms the tests rely on: a picture present and one absent, a date, a
        // connection string with a password, two lists, and RTF given as a file and inline.
        hostData = QStringLiteral("([[Logo@#@I@#@.\\logo.png]])([[Absent@#@I@#@.\\none.png]])"
                                  "([[Nom@#@C@#@Dupont]])([[Naissance@#@D@#@25/12/2003]])"
                                  "([[Cnx@#@C@#@Provider=X;Password=s3cret;Data Source=y]])"
                                  "([[L1@#@L@#@.\\l.txt]])([[L2@#@L@#@.\\m.txt]])"
                                  "([[Lettre@#@W@#@.\\lettre.rtf]])([[Texte@#@W@#@{\\rtf1 abc}]])");
        param.ReportPath = run + "e.eta";
        param.HostData = hostData;
        param.WizardLines = QStringLiteral("Colonnes=Nom");
        param.OwnerCode = QStringLiteral("CIM");
        param.DebugInfo = QStringLiteral("Poste 12");
        // param.HostData and data now describe the same run. A test that changes param.HostData
        // afterwards does not change data.
        ParseReportData(data, hostData, param.ReportPath, QString());
        // Both lists must have been parsed, otherwise the later checks on copied list files would
        // fail for an unrelated reason.
        ASSERT_EQ(data.Lists.size(), 2u);
        folder = base + "reportgen.dbg/";
    }

    // Removes the whole tree when the fixture is destroyed, so every test starts with empty
    // folders.
    QTemporaryDir dir;
    QString run, base, folder, hostData;
    TParam param;
    TReportData data;
};

} // namespace

TEST_F(TroubleshootingRun, StatusRunWritesTheFolder) {
    param.StatusLines = true;
    // No answer is queued: a status run is expected to show no dialog at all, which the check on
    // shown() confirms.
    dialogs::ScriptedResponder responder;
    dialogs::ScopedResponder scoped(&responder);
    ASSERT_TRUE(BuildTroubleshootingFiles(param, data, base, false));
    EXPECT_TRUE(responder.shown().isEmpty());
    // Files named by a list's rows go to a subfolder numbered from 0. The second list names none
    // and gets no subfolder; absent pictures and inline RTF leave no entry.
    EXPECT_EQ(
        FilesBelow(folder),
        QStringList({"Buffer.app", "Buffer.txt", "DbgInfos.txt", "Wizard.txt", "e.eta", "l.txt",
                     "lettre.rtf", "logo.png", "m.txt", "Liste_0/d2.rtf", "Liste_0/p2.png"}));
    // The host's text as given, without its password; no line end added.
    EXPECT_EQ(Read(folder + "Buffer.app"),
              QString(hostData).replace("Password=s3cret", "Password=***"));
    // Unlike Buffer.app, this text carries the date in year, month, day order: 25/12/2003 becomes
    // 20031225. The password is masked in both.
    EXPECT_EQ(Read(folder + "Buffer.txt"),
              "([[Logo@#@I@#@.\\logo.png]])([[Absent@#@I@#@.\\none.png]])([[Nom@#@C@#@Dupont]])"
              "([[Naissance@#@D@#@20031225]])"
              "([[Cnx@#@C@#@Provider=X;Password=***;Data Source=y]])"
              "([[L1@#@L@#@.\\l.txt]])([[L2@#@L@#@.\\m.txt]])"
              "([[Lettre@#@W@#@.\\lettre.rtf]])([[Texte@#@W@#@{\\rtf1 abc}]])");
    EXPECT_EQ(Read(folder + "Wizard.txt"), "Colonnes=Nom\r\n");
    EXPECT_EQ(Read(folder + "l.txt"), Read(run + "l.txt"));
    EXPECT_EQ(Read(folder + "Liste_0/p2.png"), "row picture");
    const QStringList info = Read(folder + "DbgInfos.txt").split("\r\n");
    // Eight line ends give nine pieces, the last one empty. The second line is checked by its
    // beginning only.
    ASSERT_EQ(info.size(), 9);
    EXPECT_EQ(info[0], QString("Fichiers de d\u00e9pannage"));
    EXPECT_TRUE(info[1].startsWith("reportgen "));
    EXPECT_EQ(info.mid(2), QStringList({"Code appelant : CIM", "", "", "Autres informations : ", "",
                                        "Poste 12", ""}));

    // A second build empties the folder's files first; without information the lines stop after
    // the empty line.
    Write(folder + "stale.txt", "old");
    param.DebugInfo.clear();
    param.WizardLines.clear();
    ASSERT_TRUE(BuildTroubleshootingFiles(param, data, base, false));
    EXPECT_FALSE(QFile::exists(folder + "stale.txt"));
    EXPECT_FALSE(QFile::exists(folder + "Wizard.txt"));
    // The last empty string is what split leaves after the final line end, so the file holds four
    // lines here, the fourth being empty.
    EXPECT_EQ(Read(folder + "DbgInfos.txt").split("\r\n").mid(2),
              QStringList({"Code appelant : CIM", "", ""}));
}

TEST_F(TroubleshootingRun, PasswordsInQuotesAndInListFilesAreMasked) {
    // The list file is copied with its passwords masked, whatever their quoting.
    Write(run + "m.txt", ":#Champs\r\nC Cnx\r\n:#Champs\r\n:#Donn\xe9"
                         "es\r\n([[Provider=X;Password=\"q\"rest;Data Source=y]])\r\n"
                         "([[Pwd=\"\"tail\r\nsuite]])\r\n([[PWD=\"open;more]])\r\n:#Donn\xe9"
                         "es\r\n");
    // Only param.HostData is replaced; data still holds both lists from SetUp. That is why l.txt
    // is expected in the folder although this text names only m.txt.
    param.HostData = QStringLiteral("([[Cnx@#@C@#@Provider=X;PASSWORD=\"q\"rest2;Mode=1]])"
                                    "([[L2@#@L@#@.\\m.txt]])");
    param.StatusLines = true;
    dialogs::ScriptedResponder responder;
    dialogs::ScopedResponder scoped(&responder);
    ASSERT_TRUE(BuildTroubleshootingFiles(param, data, base, false));
    // An unquoted tail after a closing quote is masked up to the semicolon. The value with a line
    // break and the one whose quote is never closed are masked up to the closing "]]", so "suite"
    // and ";more" disappear too.
    EXPECT_EQ(Read(folder + "m.txt"),
              ":#Champs\r\nC Cnx\r\n:#Champs\r\n:#Donn\u00e9es\r\n"
              "([[Provider=X;Password=***;Data Source=y]])\r\n([[Pwd=***]])\r\n"
              "([[PWD=***]])\r\n:#Donn\u00e9es\r\n");
    EXPECT_EQ(Read(folder + "Buffer.app"),
              "([[Cnx@#@C@#@Provider=X;PASSWORD=***;Mode=1]])([[L2@#@L@#@.\\m.txt]])");
    // A list without a password is copied as it is.
    EXPECT_EQ(Read(folder + "l.txt"), Read(run + "l.txt"));
}

TEST_F(TroubleshootingRun, StatusRunZipsWithoutQuestions) {
    param.StatusLines = true;
    dialogs::ScriptedResponder responder;
    dialogs::ScopedResponder scoped(&responder);
    ASSERT_TRUE(BuildTroubleshootingFiles(param, data, base, true));
    EXPECT_TRUE(responder.shown().isEmpty());
    // Only the archive stays, and it does not hold itself.
    EXPECT_EQ(FilesBelow(folder), QStringList({"reportgen.dbg.zip"}));
    EXPECT_EQ(
        ZipEntries(folder + "reportgen.dbg.zip"),
        QStringList({"Buffer.app", "Buffer.txt", "DbgInfos.txt", "Liste_0/d2.rtf", "Liste_0/p2.png",
                     "Wizard.txt", "e.eta", "l.txt", "lettre.rtf", "logo.png", "m.txt"}));
}

TEST_F(TroubleshootingRun, InteractiveRunAsksZipsAndMails) {
    QStringList mailed, opened;
    // The lambdas capture the local lists by reference, so both hooks must be cleared at the end
    // of the test, before those lists are destroyed.
    SetTroubleshootingMailer([&](const QString& subject, const QString& body, const QString& file,
                                 const QString& address, const QString& name) {
        mailed << subject << body << file << address << name;
        return 0;
    });
    SetTroubleshootingFolderOpener([&](const QString& f) { opened << f; });
    param.SetDebugInfo("Support", "support@example.org", QString(), "Poste 12");

    {
        dialogs::ScriptedResponder responder;
        dialogs::ScopedResponder scoped(&responder);
        // Answers are used in the order of the questions: compress, then mail. The third text is a
        // plain notice that names the folder.
        responder.push(dialogs::mrYes);
        responder.push(dialogs::mrYes);
        ASSERT_TRUE(BuildTroubleshootingFiles(param, data, base, false));
        EXPECT_EQ(responder.texts(),
                  QStringList({"Souhaitez-vous compresser les fichiers ?",
                               QString("Souhaitez-vous transmettre les fichiers de d\u00e9pannage"
                                       "\r\npar courriel ?"),
                               QString("Les fichiers de d\u00e9pannage ont \u00e9t\u00e9 "
                                       "cr\u00e9\u00e9s dans le r\u00e9pertoire\n") +
                                   folder + "."}));
    }
    // The values follow the order of the mailer's parameters: the subject, the information text as
    // body, the archive, then address and name.
    EXPECT_EQ(mailed,
              QStringList({QString("Fichiers de d\u00e9pannage reportgen"), "Poste 12",
                           folder + "reportgen.dbg.zip", "support@example.org", "Support"}));
    EXPECT_EQ(opened, QStringList({folder}));

    // Declining compression leaves the folder as it is and shows nothing more.
    mailed.clear();
    opened.clear();
    {
        dialogs::ScriptedResponder responder;
        dialogs::ScopedResponder scoped(&responder);
        // After the No, the Yes that follows must not lead to a mail or to opening the folder;
        // both lists are checked to be empty.
        responder.push(dialogs::mrNo);
        responder.push(dialogs::mrYes);
        ASSERT_TRUE(BuildTroubleshootingFiles(param, data, base, false));
        EXPECT_EQ(responder.shown().size(), 2);
    }
    EXPECT_TRUE(mailed.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(QFile::exists(folder + "Buffer.txt"));
    SetTroubleshootingMailer(nullptr);
    SetTroubleshootingFolderOpener(nullptr);
}

TEST_F(TroubleshootingRun, WriteFailureWarnsAndStops) {
    // A plain file stands where the base folder should be, so no folder can be created below it.
    // The base is passed without a final slash, and the expected message shows that one is added.
    Write(dir.filePath("plain"), "a file, not a folder");
    dialogs::ScriptedResponder responder;
    dialogs::ScopedResponder scoped(&responder);
    EXPECT_FALSE(BuildTroubleshootingFiles(param, data, dir.filePath("plain"), true));
    // One dialog only: the run stops at the warning, without going on to the questions about
    // compression or mail.
    ASSERT_EQ(responder.shown().size(), 1);
    EXPECT_EQ(responder.shown()[0].text,
              QString("Erreur lors de l'\u00e9criture dans le r\u00e9pertoire\n") +
                  dir.filePath("plain") + "/reportgen.dbg/");
}

// A masked value ends at a semicolon, at "]]" or at the end of the text, and quotes can carry it
// past semicolons and line breaks. The keyword is found in any letter case and keeps its spelling,
// an empty value also becomes ***, and text without a keyword comes back unchanged.
TEST(Troubleshooting, MaskSecrets) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Provider=X;Password=abc;User ID=u", "Provider=X;Password=***;User ID=u"},
        {"DSN=a;PWD=x y", "DSN=a;PWD=***"},
        {"Jet OLEDB:Database Password=\"a;b\";X=1", "Jet OLEDB:Database Password=***;X=1"},
        {"([[C@#@C@#@pwd=1]])([[D@#@C@#@k]])", "([[C@#@C@#@pwd=***]])([[D@#@C@#@k]])"},
        {"Password=;Mode=1", "Password=***;Mode=1"},
        {"([[C@#@C@#@Password=\"q\"rest;X=1]])", "([[C@#@C@#@Password=***;X=1]])"},
        {"([[C@#@C@#@Pwd=\"\"rest]])", "([[C@#@C@#@Pwd=***]])"},
        {"([[C@#@C@#@PWD=\"open;X=1]])([[D@#@C@#@k]])", "([[C@#@C@#@PWD=***]])([[D@#@C@#@k]])"},
        {"([[C@#@C@#@password='a\r\nb';X=1]])", "([[C@#@C@#@password=***;X=1]])"},
        {"mot de passe oubli\xc3\xa9", "mot de passe oubli\xc3\xa9"},
    };
    // The input is added to the failure message, because the line number is the same for all the
    // cases.
    for (const auto& c : cases)
        EXPECT_EQ(MaskSecrets(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}
