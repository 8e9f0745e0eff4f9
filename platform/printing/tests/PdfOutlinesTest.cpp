/*
 * Checks what finishPdf adds to a finished PDF and how jobs and files behave on failure. The main
 * test paints pages with PdfFileJob, passes information, destinations and outlines to finishPdf,
 * then reads the file back with readPdfSummary and compares. The other tests give finishPdf a file
 * that is no PDF and give a job a path that cannot be created. Tests call app() first, since
 * painting text needs a QGuiApplication.
 */
#include "PdfOutlines.h"
#include "PrintSystem.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

using namespace printing;

namespace {

QGuiApplication& app() {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    // The static initialiser runs once, so repeated calls create at most one application and reuse
    // one that already exists.
    static QGuiApplication* instance =
        QGuiApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
    (void)instance;
    return *static_cast<QGuiApplication*>(QGuiApplication::instance());
}

// Returns an empty string on success and the error text otherwise, so a failed comparison in the
// test prints the reason.
QString writePages(const QString& path, int pages) {
    PdfFileJob job(path, QStringLiteral("t"), 150);
    QString error;
    for (int i = 0; i < pages; ++i) {
        // The landscape flag is true for the second page only, yet the sheet stays 210 x 297:
        // PdfFileJob goes by the sheet's sides, not the flag.
        if (!job.beginPage(QSizeF(210, 297), i == 1, &error))
            return error;
        job.painter()->drawText(100, 100, QStringLiteral("Page %1").arg(i + 1));
    }
    return job.finish(&error) ? QString() : error;
}

} // namespace

TEST(PdfOutlines, WritesInformationOutlinesAndDestinations) {
    app();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.pdf"));
    ASSERT_EQ(writePages(path, 3), QString());

    PdfFinish finish;
    finish.info.title = QStringLiteral("Impression reportgen > PDF");
    finish.info.author = QStringLiteral("Quorvel");
    finish.info.subject = QStringLiteral("Autorisation d'inhumation.eta");
    finish.info.producer = QStringLiteral("reportgen");
    finish.info.creationDate = QDateTime::currentDateTime();
    // The packet and its children carry page 0 and a destination name; the name is what leads to
    // the right page.
    PdfOutline packet{QStringLiteral("Pages 1 - 3"), QStringLiteral("Page1"), 0, {}};
    for (int i = 1; i <= 3; ++i) {
        // Names count from 1 and page indexes from 0: "Page3" points to index 2.
        finish.destinations.push_back({QStringLiteral("Page%1").arg(i), i - 1});
        packet.children << PdfOutline{
            QStringLiteral("Page %1").arg(i), QStringLiteral("Page%1").arg(i), 0, {}};
    }
    finish.outlines << packet;
    // An outline past the last page is dropped, not written as a broken link.
    finish.outlines << PdfOutline{QStringLiteral("Page 9"), QString(), 8, {}};
    finish.showOutlines = true;
    QString error;
    ASSERT_TRUE(finishPdf(path, finish, &error)) << error.toStdString();

    PdfSummary summary;
    ASSERT_TRUE(readPdfSummary(path, summary, &error)) << error.toStdString();
    EXPECT_EQ(summary.pages, 3);
    EXPECT_EQ(summary.info.author, QStringLiteral("Quorvel"));
    EXPECT_EQ(summary.info.producer, QStringLiteral("reportgen"));
    EXPECT_EQ(summary.info.title, QStringLiteral("Impression reportgen > PDF"));
    EXPECT_EQ(summary.info.subject, QStringLiteral("Autorisation d'inhumation.eta"));
    EXPECT_EQ(summary.pageMode, QStringLiteral("UseOutlines"));
    EXPECT_EQ(summary.destinations, (QStringList{QStringLiteral("Page1"), QStringLiteral("Page2"),
                                                 QStringLiteral("Page3")}));
    // Two outlines went in; the one for index 8 lies past the three pages and is gone.
    ASSERT_EQ(summary.outlines.size(), 1);
    EXPECT_EQ(summary.outlines[0].title, QStringLiteral("Pages 1 - 3"));
    ASSERT_EQ(summary.outlines[0].children.size(), 3);
    EXPECT_EQ(summary.outlines[0].children[2].title, QStringLiteral("Page 3"));
    // The child was given page 0 but the destination "Page3", so index 2 shows that the
    // destination was followed.
    EXPECT_EQ(summary.outlines[0].children[2].page, 2);
}

TEST(PdfOutlines, FailureLeavesTheFileAsItWas) {
    app();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.pdf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a pdf at all");
    }
    QString error;
    // The content cannot be parsed as a PDF, so the call must fail before it replaces anything.
    EXPECT_FALSE(finishPdf(path, PdfFinish{}, &error));
    EXPECT_FALSE(error.isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("not a pdf at all"));
    // Hidden files are counted too, so a temporary file left beside the original would make this
    // 2.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(PdfFileJob, UnwritableFolderIsRefused) {
    app();
    // Folders cannot be created under /proc, so opening the file fails whatever rights the test
    // runs with.
    PdfFileJob job(QStringLiteral("/proc/kalmora-no-such-folder/out.pdf"), QString(), 150);
    QString error;
    EXPECT_FALSE(job.beginPage(QSizeF(210, 297), false, &error));
    EXPECT_FALSE(error.isEmpty());
    // beginPage drops the painter when it cannot begin, so callers get null and not an inactive
    // painter.
    EXPECT_EQ(job.painter(), nullptr);
}
