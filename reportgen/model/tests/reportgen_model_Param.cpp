// Run parameters: the extra lines, the page list and the rights list.
#include "UParam.h"
#include "reportgen_model_TestServices.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reportgen;

TEST(ModelParam, EmptyExtraLinesGiveTheDefaults) {
    RecordingServices services;
    services.traceOn = false;
    TParam param;
    EXPECT_EQ(param.BackgroundColour, 14807543u);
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
             return p.StatusLines && p.TemporaryFolder == QStringLiteral("/tmp/a/") &&
                    p.MergeBaseFolder == QStringLiteral("/tmp/b/");
         }},
        {"JobID=a=b", [](const TParam& p) { return p.JobId == QStringLiteral("a=b"); }},
    };
    for (const Case& c : cases) {
        TParam param;
        param.ParseExtra(QString::fromLatin1(c.lines));
        EXPECT_TRUE(c.check(param)) << c.lines;
    }
}

TEST(ModelParam, TraceTurnsThumbnailsOff) {
    RecordingServices services;
    TParam param;
    param.ParseExtra(QStringLiteral("ShowThumbnails=1"));
    EXPECT_FALSE(param.Thumbnails);
    EXPECT_EQ(services.traces.first(),
              QStringLiteral("Parsage du buffer des paramètres supplémentaires."));
    EXPECT_EQ(services.traces.last(), QStringLiteral("Parsage terminé."));
}

TEST(ModelParam, RightsAreRefusedOnlyByZero) {
    TParam param;
    EXPECT_TRUE(param.HasDroit(QStringLiteral("Ouvrir")));
    param.SetDroits(QStringLiteral("Ouvrir=0, Nouveau=, \"Scripts-Modif=0\",Param=1"));
    EXPECT_FALSE(param.HasDroit(QStringLiteral("ouvrir")));
    EXPECT_TRUE(param.HasDroit(QStringLiteral("Nouveau")));
    EXPECT_FALSE(param.HasDroit(QStringLiteral("Scripts-Modif")));
    EXPECT_TRUE(param.HasDroit(QStringLiteral("Param")));
    EXPECT_TRUE(param.HasDroit(QStringLiteral("Absent")));
}

TEST(ModelParam, HugePageRangeIsBounded) {
    const QList<int> pages = ParsePageList(QStringLiteral("1-2000000000"));
    EXPECT_EQ(pages.size(), 1000000);
}

TEST(ModelParam, RtfExportsAndBackup) {
    QTemporaryDir dir;
    TParam param;
    const QString target = dir.filePath(QStringLiteral("sub/dir/out.rtf"));
    param.AddRtfExport(QStringLiteral("Texte"), target);
    EXPECT_FALSE(param.WriteRtfExport(QStringLiteral("Autre"), "{\\rtf1}"));
    EXPECT_TRUE(param.WriteRtfExport(QStringLiteral(" texte "), "{\\rtf1 a}"));
    EXPECT_TRUE(param.WriteRtfExport(QStringLiteral("Texte"), "{\\rtf1 b}"));
    QFile out(target);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), QByteArray("{\\rtf1 b}"));
    param.ClearRtfExports();
    EXPECT_FALSE(param.WriteRtfExport(QStringLiteral("Texte"), "{}"));

    param.ReportPath = dir.filePath(QStringLiteral("Etat.eta"));
    EXPECT_FALSE(param.BackupFile());
    QFile report(param.ReportPath);
    report.open(QIODevice::WriteOnly);
    report.write("abc");
    report.close();
    EXPECT_TRUE(param.BackupFile());
    EXPECT_TRUE(param.BackupFile()); // overwrites
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Etat.bak"))));
}
