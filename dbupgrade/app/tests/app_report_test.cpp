// The update report: its template as delivered beside the program, and the report of an update
// of the test product on a new SQLite file merged by the real reportgen.so into a PDF file.
#include "app_fixture.h"

#include "UDocument.h"
#include "UEtaFile.h"
#include "UMajProducts.h"
#include "UParam.h"
#include "URapportEta.h"

#include "KalmoraGuiApp.h"
#include "Registry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <zip.h>

using namespace dbupgrade;

namespace {

const QString kTemplate = QStringLiteral(KALMORA_BIN_DIR "/dbupgrade_Rapport.eta");

QStringList scriptStatements(const QString& file) {
    QFile f(QStringLiteral(KALMORA_SOURCE_DIR "/dbupgrade/products/testproduct/sql/") + file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    QStringList statements;
    QString current;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (line.startsWith(QLatin1String("--")))
            continue;
        current += line + u'\n';
        if (line.trimmed().endsWith(u';')) {
            statements << current.trimmed().chopped(1);
            current.clear();
        }
    }
    return statements;
}

QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(60000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The program's objects with reportgen.so and the template of the programs' folder, the product
// updaters registered and the test product's query package in a folder of the test.
class ReportRun : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        delete Reportgen;
        Reportgen = new commun::TReportgen(QStringLiteral(KALMORA_BIN_DIR), dir.path(), "UPG");
        RegisterProductUpdaters();
        const QString folder = dir.path() + "/req";
        ASSERT_TRUE(QDir().mkpath(folder));
        registry::Value v;
        v.kind = registry::ValueKind::String;
        v.text = folder;
        registry::writeValue(registry::HKEY_CURRENT_USER,
                             "\\Software\\Quorvel\\Mise à jour des bases de données\\Options",
                             "DossierPaquetTest", v);
        const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QUERYDESK>\n"
                               "</QUERYDESK>\n";
        const QByteArray zipPath = QFile::encodeName(folder + "/querydesk.zip");
        int error = 0;
        zip_t* z = zip_open(zipPath.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(z, nullptr);
        zip_source_t* s = zip_source_buffer(z, xml.constData(), zip_uint64_t(xml.size()), 0);
        ASSERT_GE(zip_file_add(z, "querydesk.xml", s, ZIP_FL_OVERWRITE), 0);
        ASSERT_EQ(zip_close(z), 0);
    }

    // Updates the test product, then merges the report into a PDF file through the PDF mode
    // of the binding (the file dialog answered with the path); the PDF's text.
    QString updateAndPrint(const QString& pdf, int* runResult) {
        openSite(scriptStatements("TEST_base_sqlite.sql"), true);
        main->Initialise();
        answers.push(dialogs::mrYes);
        *runResult = main->Bt_UpdateClick();
        return print(pdf);
    }

    QString print(const QString& pdf) {
        main->BuildUpdateReport();
        answers.push(dialogs::Answer::ok(pdf));
        // The library's end message, a box of its own.
        const auto ended = kalmora::test::AnswerLibraryBox();
        EXPECT_EQ(Reportgen->Run(4, kTemplate, 1, QString(), QString()), 0);
        if (kalmora::test::LibraryBoxesShown())
            EXPECT_TRUE(ended->startsWith("Le document a été fusionné dans le fichier"));
        EXPECT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
        return pdfText(pdf);
    }
};

} // namespace

TEST(UpdateReportTemplate, DeliveredBesideTheProgramWithTheReportList) {
    ASSERT_TRUE(QFile::exists(kTemplate));
    QFile f(kTemplate);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    reportgen::TDocument doc;
    reportgen::ReadReport(doc, f.readAll(), {false, false});
    EXPECT_EQ(doc.Header.OwnerCode, QByteArray("UPG"));
    ASSERT_EQ(doc.Pages.size(), 1u);
    const reportgen::TSection* list = nullptr;
    for (const auto& s : doc.Pages[0]->Sections)
        if (s->Kind == reportgen::skList)
            list = s.get();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ListName, "Rapport");
    // One break: list heading, break heading, detail, break end, list end.
    EXPECT_EQ(list->BreakLevels, 1);
    EXPECT_EQ(list->Bands.size(), 5u);
    QString commands;
    for (const auto& o : doc.Objets)
        commands += QString::fromLatin1(o->Content);
    for (const QString& column :
         {QStringLiteral("[Rapport::Texte]"), QStringLiteral("[Rapport::Commentaire]"),
          QStringLiteral("[_Variables:Numéro de page]")})
        EXPECT_TRUE(commands.contains(column)) << column.toStdString();
    for (const auto& c : doc.GlobalConds)
        for (const auto& t : c->Tests)
            EXPECT_TRUE(t->FieldName.startsWith("Rapport::")) << t->FieldName.toStdString();
}

TEST_F(ReportRun, TestProductUpdateReportMergedToPdf) {
    const QString pdf = dir.path() + "/rapport.pdf";
    int result = -1;
    const QString text = updateAndPrint(pdf, &result);
    // 1: done, with rows worth reading in the report.
    EXPECT_LE(result, 1) << answers.texts().join("\n").toStdString();
    EXPECT_TRUE(text.contains("Rapport de mise à jour des bases de données")) << text.toStdString();
    EXPECT_TRUE(text.contains("APPLICATION TEST"));
    EXPECT_TRUE(text.contains("Mise à jour vers la version 2"));
    EXPECT_TRUE(text.contains("Mise à jour vers la version 3"));
    EXPECT_TRUE(text.contains("Opération"));
    EXPECT_TRUE(text.contains("OK"));
    EXPECT_TRUE(text.contains("Page 1"));
    // Fields are merged, never printed as their commands; no status word for a good run.
    EXPECT_FALSE(text.contains("[")) << text.toStdString();
    EXPECT_FALSE(text.contains("Erreur"));
    // The list file is read by the merge, then stays until the next printing.
    ASSERT_EQ(Reportgen->ListFiles().size(), 1);
    EXPECT_TRUE(QFile::exists(Reportgen->ListFiles().first()));
}

TEST_F(ReportRun, FailedStepShowsItsErrorAndPrintingAgainReplacesTheListFile) {
    ASSERT_TRUE(QFile::remove(dir.path() + "/req/querydesk.zip"));
    int result = -1;
    const QString first = updateAndPrint(dir.path() + "/premier.pdf", &result);
    EXPECT_EQ(result, 2);
    const QRegularExpression failed("Mise à jour des paramètres du querydesk +Erreur");
    EXPECT_TRUE(first.contains(failed)) << first.toStdString();
    EXPECT_TRUE(first.contains("Mise à jour interrompue, des erreurs sont présentes"));
    EXPECT_FALSE(first.contains("Mise à jour vers la version 3"));
    ASSERT_EQ(Reportgen->ListFiles().size(), 1);
    const QString firstList = Reportgen->ListFiles().first();

    const QString second = print(dir.path() + "/second.pdf");
    EXPECT_FALSE(QFile::exists(firstList));
    EXPECT_EQ(second, first);
}

TEST_F(ReportRun, LongReportNumbersEveryPageAndKeepsDetailLinesUnderTheirRow) {
    openSite(kVqAppli);
    main->LogRows.Append(TMajRow{1, "PRODUIT LONG", -1, 0, 1, false, {}});
    for (int i = 1; i <= 99; ++i)
        main->LogRows.Append(
            TMajRow{3, QString("Étape %1").arg(i, 3, 10, QChar('0')), -1, 0, i == 50 ? 3 : 1, false,
                    i == 50 ? QStringList{"cause 1", "cause 2", "cause 3"} : QStringList{}});
    const QString text = print(dir.path() + "/long.pdf");
    for (const char* page : {"Page 1", "Page 2", "Page 3"})
        EXPECT_TRUE(text.contains(page)) << page << "\n" << text.toStdString();
    // Every row once, in order; the three causes once each, just below their row.
    const QStringList lines = text.split(u'\n');
    int at = -1;
    for (int i = 1; i <= 99; ++i) {
        const QString step = QString("Étape %1").arg(i, 3, 10, QChar('0'));
        const int next = int(std::find_if(lines.begin(), lines.end(),
                                          [&](const QString& l) { return l.contains(step); }) -
                             lines.begin());
        ASSERT_LT(next, lines.size()) << step.toStdString();
        EXPECT_GT(next, at) << step.toStdString();
        at = next;
        if (i == 50) {
            EXPECT_TRUE(lines[at].contains("Erreur"));
            for (int k = 1; k <= 3; ++k)
                EXPECT_EQ(lines.value(at + k).trimmed(), QString("cause %1").arg(k));
        }
    }
    EXPECT_EQ(text.count("Étape 050"), 1);
}
