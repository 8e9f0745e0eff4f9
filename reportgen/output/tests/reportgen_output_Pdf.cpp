/*
 * Runs TPdfPrinter over an existing file three times, abandoned before EndDoc, refused by a
 * read-only target, then finished, and compares the bytes and the folder's entries after each
 * stage that could disturb them.
 */
#include "PrintSystem.h"
#include "UPdf.h"
#include "UReportError.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

using namespace reportgen;

namespace {

// Gives an empty array when the file cannot be opened, so a vanished file fails the comparison
// with the old bytes.
QByteArray Content(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT_TRUE returns from this helper only, and needs it to be void.
void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Hidden entries are listed too, so a temporary file with a leading dot would be noticed.
QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// The PDF that a run is to replace stays as it was until the new one is whole.
TEST(Pdf, OnlyAFinishedDocumentReplacesTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("autorisation.pdf"));
    Write(path, "ancien");
    {
        TPdfPrinter pdf(path);
        pdf.OpenAfter = false;
        pdf.BeginDoc();
        QString error;
        ASSERT_TRUE(pdf.Job().beginPage(QSizeF(210, 297), false, &error)) << error.toStdString();
        pdf.Job().painter()->drawText(QPointF(100, 100), QStringLiteral("Page 1"));
        // the run fails here: the writer goes without EndDoc
    }
    EXPECT_EQ(Content(path), QByteArray("ancien"));
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("autorisation.pdf")})
        << "no temporary file left";

    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    {
        TPdfPrinter pdf(path);
        pdf.OpenAfter = false;
        EXPECT_THROW(pdf.EndDoc(), EReportgenError) << "a read-only file is refused";
    }
    EXPECT_EQ(Content(path), QByteArray("ancien"));

    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    {
        TPdfPrinter pdf(path);
        pdf.OpenAfter = false;
        // No page was begun, yet EndDoc alone still has to deliver a PDF.
        pdf.EndDoc();
    }
    EXPECT_TRUE(Content(path).startsWith("%PDF"));
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("autorisation.pdf")});
}
