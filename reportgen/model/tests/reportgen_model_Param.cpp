// Run parameters: the extra lines, the page list and the rights list.
#include "UParam.h"
#include "reportgen_model_TestServices.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace reportgen;

namespace {

// The mode is set after the write because the mode given at creation is cut by the umask. A failed
// ASSERT leaves only this helper, not the test that called it.
void writeFile(const QString& path, const QByteArray& bytes, mode_t mode) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// The marker keeps a file that cannot be opened apart from an empty one. A link is followed, so
// this reads the bytes of its target.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

// Looks at the name itself and not at what a link points to; 0 means that there is nothing there.
mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

TEST(ModelParam, EmptyExtraLinesGiveTheDefaults) {
    RecordingServices services;
    // Tracing changes the thumbnails setting during the parse, so it is off while the plain values
    // are checked.
    services.traceOn = false;
    TParam param;
    // The background has two starting values: this one in a fresh object, and 15726583 once
    // ParseExtra has run, even on an empty text.
    EXPECT_EQ(param.BackgroundColour, 14807543u);
    // These three are set away from what a reset might give, to show that the parse touches them
    // only when their key is present.
    param.PdfOutlines = false;
    param.Thumbnails = false;
    param.KeepEtaFileName = true;
    param.ParseExtra(QString());
    EXPECT_EQ(param.PacketSize, 10);
    EXPECT_EQ(param.Mail.SmtpPort, 25);
    EXPECT_EQ(param.PdfName, QStringLiteral("Document"));
    EXPECT_EQ(param.BackgroundColour, 15726583u);
    EXPECT_TRUE(param.UseGlobalList);
    EXPECT_FALSE(param.PdfOutlines); // left as earlier calls set them
    EXPECT_FALSE(param.Thumbnails);
    EXPECT_TRUE(param.KeepEtaFileName);
    EXPECT_FALSE(param.StatusLines);
    EXPECT_TRUE(param.FillChar.isNull());
}

TEST(ModelParam, ExtraLineValues) {
    RecordingServices services;
    services.traceOn = false;
    // Each line is parsed into a fresh object, so no case leans on another. Bad numbers fall back
    // to the default, while 0 is a value of its own. Keys ignore case, and "no" or "oui" do not
    // switch a flag. In "10-12; 3;x;5-4" the word and the backward range are dropped and the rest
    // is sorted, giving 3,10,11,12. CR, LF and CR LF each end a line, and only the first "="
    // splits key from value.
    struct Case {
        const char* lines;
        std::function<bool(const TParam&)> check;
    } const cases[] = {
        {"PagesParFichier=-5", [](const TParam& p) { return p.PacketSize == 10; }},
        {"PagesParFichier=abc", [](const TParam& p) { return p.PacketSize == 10; }},
        {"pagesparfichier=0", [](const TParam& p) { return p.PacketSize == 0; }},
        {"PagesParFichier=25", [](const TParam& p) { return p.PacketSize == 25; }},
        {"RectoVerso=horizontal", [](const TParam& p) { return p.DuplexMode == QLatin1Char('H'); }},
        {"Pages=5-3", [](const TParam& p) { return p.PageList.isEmpty(); }},
        {"Pages=0;2", [](const TParam& p) { return p.PageList == QList<int>{2}; }},
        {"Pages=10-12; 3;x;5-4",
         [](const TParam& p) { return p.PageListText() == QStringLiteral("3,10,11,12"); }},
        {"UtiliseListeGlobale=no", [](const TParam& p) { return p.UseGlobalList; }},
        {"UtiliseListeGlobale=0", [](const TParam& p) { return !p.UseGlobalList; }},
        {"ArchiveRep=/srv/archives",
         [](const TParam& p) { return p.ArchiveFolder == QStringLiteral("/srv/archives/"); }},
        {"MailBody=Bonjour\xa4"
         "Cordialement",
         [](const TParam& p) { return p.Mail.Body == QStringLiteral("Bonjour\r\nCordialement"); }},
        {"MailPort=x", [](const TParam& p) { return p.Mail.SmtpPort == 25; }},
        {"CouleurFond=255", [](const TParam& p) { return p.BackgroundColour == 255u; }},
        {"Silencieux=1\rFusionSeule=oui\nImprimeNom=1",
         [](const TParam& p) { return p.Silent && !p.MergeOnly && p.PrintFileName; }},
        {"PdfResolution=abc", [](const TParam& p) { return p.PdfResolution == 300; }},
        {"CompleteLigne=.-", [](const TParam& p) { return p.FillChar == QLatin1Char('.'); }},
        {"TemporaryFolder=/tmp/a\r\nFusionFolder=/tmp/b/",
         [](const TParam& p) {
             // The closing slash is added only where it is absent: "/tmp/a" gains one and
             // "/tmp/b/" keeps its own. StatusLines, off by default, is on after these keys.
             return p.StatusLines && p.TemporaryFolder == QStringLiteral("/tmp/a/") &&
                    p.MergeBaseFolder == QStringLiteral("/tmp/b/");
         }},
        {"JobID=a=b", [](const TParam& p) { return p.JobId == QStringLiteral("a=b"); }},
    };
    for (const Case& c : cases) {
        TParam param;
        // Latin-1 turns the byte A4 of the mail case into one character, which the parser then
        // replaces with a line break.
        param.ParseExtra(QString::fromLatin1(c.lines));
        EXPECT_TRUE(c.check(param)) << c.lines;
    }
}

TEST(ModelParam, TraceTurnsThumbnailsOff) {
    RecordingServices services;
    TParam param;
    // The key asks for thumbnails, and the active trace overrules it.
    param.ParseExtra(QStringLiteral("ShowThumbnails=1"));
    EXPECT_FALSE(param.Thumbnails);
    EXPECT_EQ(services.traces.first(),
              QStringLiteral("Parsage du buffer des paramètres supplémentaires."));
    EXPECT_EQ(services.traces.last(), QStringLiteral("Parsage terminé."));
}

TEST(ModelParam, RightsAreRefusedOnlyByZero) {
    TParam param;
    EXPECT_TRUE(param.HasDroit(QStringLiteral("Ouvrir")));
    // The list mixes the accepted forms: blanks after the comma, an empty value and a whole item
    // in quotes. Only a value of 0 refuses a right; an empty value or an absent name grants it.
    param.SetDroits(QStringLiteral("Ouvrir=0, Nouveau=, \"Scripts-Modif=0\",Param=1"));
    EXPECT_FALSE(param.HasDroit(QStringLiteral("ouvrir")));
    EXPECT_TRUE(param.HasDroit(QStringLiteral("Nouveau")));
    EXPECT_FALSE(param.HasDroit(QStringLiteral("Scripts-Modif")));
    EXPECT_TRUE(param.HasDroit(QStringLiteral("Param")));
    EXPECT_TRUE(param.HasDroit(QStringLiteral("Absent")));
}

TEST(ModelParam, HugePageRangeIsBounded) {
    // Unbounded, this range would need about 8 GB for its four-byte integers; the list stops at
    // one million pages.
    const QList<int> pages = ParsePageList(QStringLiteral("1-2000000000"));
    EXPECT_EQ(pages.size(), 1000000);
}

TEST(ModelParam, RtfExportsAndBackup) {
    QTemporaryDir dir;
    TParam param;
    const QString target = dir.filePath(QStringLiteral("sub/dir/out.rtf"));
    // The folders sub/dir do not exist yet, so the export succeeds only if they are created on the
    // way.
    param.AddRtfExport(QStringLiteral("Texte"), target);
    EXPECT_FALSE(param.WriteRtfExport(QStringLiteral("Autre"), "{\\rtf1}"));
    // The name is matched without regard to case or outer blanks. The second write replaces the
    // first, as the read below shows, instead of adding to it.
    EXPECT_TRUE(param.WriteRtfExport(QStringLiteral(" texte "), "{\\rtf1 a}"));
    EXPECT_TRUE(param.WriteRtfExport(QStringLiteral("Texte"), "{\\rtf1 b}"));
    QFile out(target);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), QByteArray("{\\rtf1 b}"));
    param.ClearRtfExports();
    EXPECT_FALSE(param.WriteRtfExport(QStringLiteral("Texte"), "{}"));

    param.ReportPath = dir.filePath(QStringLiteral("Etat.eta"));
    // There is no report on disk yet, so there is nothing to copy and the call says so.
    EXPECT_FALSE(param.BackupFile());
    QFile report(param.ReportPath);
    report.open(QIODevice::WriteOnly);
    report.write("abc");
    report.close();
    EXPECT_TRUE(param.BackupFile());
    EXPECT_TRUE(param.BackupFile()); // overwrites
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Etat.bak"))));
}

// The reports' folder is the stations': a name planted where the copy goes is not written
// through, and the copy is shared as the report is.
TEST(ModelParam, BackupIsNeverWrittenThroughAPlantedName) {
    struct Case {
        const char* name;
        std::function<void(const QString& bak, const QString& theirs)> plant;
        bool asRoot;
    };
    const Case cases[] = {
        {"a link to another file",
         [](const QString& bak, const QString& theirs) { QFile::link(theirs, bak); }, false},
        {"another user's file",
         [](const QString& bak, const QString&) {
             // Mode 0666 lets anyone write, so permissions alone would not stop the copy; the
             // refusal has to come from the owner being another user.
             writeFile(bak, "leur\n", 0666);
             ::chown(QFile::encodeName(bak).constData(), 65534, 65534);
         },
         true},
        {"none", [](const QString&, const QString&) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.asRoot && ::geteuid() != 0)
            continue; // only root can give a file away
        QTemporaryDir dir;
        const QString bak = dir.filePath("Etat.bak"), theirs = dir.filePath("profil");
        writeFile(theirs, "export PATH\n", 0644);
        // The group write bit, which a common umask of 022 would remove from a new file, shows
        // whether the copy takes over the report's mode.
        writeFile(dir.filePath("Etat.eta"), "ETA260\n", 0664);
        c.plant(bak, theirs);
        // Taken after the planting: for the link this is the text of the other file, and for the
        // case without a planted name it is the absent marker.
        const QByteArray before = bytesOf(bak);
        TParam param;
        param.ReportPath = dir.filePath("Etat.eta");
        const bool made = param.BackupFile();
        EXPECT_EQ(bytesOf(theirs), "export PATH\n");
        EXPECT_EQ(modeOf(theirs), 0644u);
        struct stat st {};
        // lstat is needed to tell a link that is still in place from a regular file put there
        // instead.
        ASSERT_EQ(::lstat(QFile::encodeName(bak).constData(), &st), 0);
        // The conversion makes this a comparison of text; two char pointers would be compared by
        // address.
        if (QByteArray(c.name) == "none") {
            EXPECT_TRUE(made);
            EXPECT_EQ(bytesOf(bak), "ETA260\n");
            EXPECT_EQ(st.st_mode & 07777, 0664u);
        } else {
            EXPECT_FALSE(made);
            EXPECT_EQ(bytesOf(bak), before);
            EXPECT_TRUE(S_ISLNK(st.st_mode) || st.st_uid == 65534u) << "the planted name stays";
        }
    }
}
