#pragma once
// The programs of a print run started as a user would start them, each with its own home, and
// the PDF files the throw-away queue of scripts/lib/cups.sh writes.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QThread>

namespace liveprint {

#define REQUIRE_CUPS()                                                                             \
    do {                                                                                           \
        if (qEnvironmentVariableIsEmpty("KALMORA_CUPS_PDF_DIR")) {                                 \
            if (qgetenv("CI") == "true")                                                           \
                FAIL() << "the print server is missing (scripts/lib/cups.sh)";                     \
            GTEST_SKIP() << "no print server (scripts/lib/cups.sh)";                               \
        }                                                                                          \
    } while (0)

struct Outcome {
    int status = -1;
    QString output;
};

// Each program runs with its own home, so the named connection stays in the test's folder.
inline Outcome Start(const QString& home, const QString& program, const QStringList& args,
                     const QString& input = {}, int timeoutMs = 120000,
                     const QProcessEnvironment& extra = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(extra);
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!input.isEmpty())
        p.setStandardInputFile(input);
    p.start(program, args);
    Outcome r;
    if (!p.waitForFinished(timeoutMs))
        return r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = QString::fromLocal8Bit(p.readAll());
    return r;
}

inline QSet<QString> PdfFiles() {
    const QStringList names =
        QDir(qEnvironmentVariable("KALMORA_CUPS_PDF_DIR")).entryList({"*.pdf"}, QDir::Files);
    return {names.begin(), names.end()};
}

// The report copy the library prints is named "<temporary>.eta"; the queue keeps that name.
inline QString WaitForNewPdf(const QSet<QString>& before) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 60000) {
        for (const QString& name : PdfFiles())
            if (!before.contains(name) && name.contains(".eta")) {
                const QString path = qEnvironmentVariable("KALMORA_CUPS_PDF_DIR") + '/' + name;
                QThread::msleep(500); // the backend may still be writing
                return path;
            }
        QThread::msleep(200);
    }
    return {};
}

inline int PageCount(const QString& pdf) {
    QProcess p;
    p.start("pdfinfo", {pdf});
    p.waitForFinished(30000);
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return -1;
}

inline QString PdfText(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// "width x height" of each image the file draws, in page order (pdfimages -list).
inline QStringList PdfImageSizes(const QString& pdf) {
    QProcess p;
    p.start("pdfimages", {"-list", pdf});
    p.waitForFinished(30000);
    QStringList sizes;
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n');
    for (const QString& line : lines.mid(2)) {
        const QStringList cells = line.simplified().split(' ');
        if (cells.size() > 4 && cells[2] == "image")
            sizes << cells[3] + 'x' + cells[4];
    }
    return sizes;
}

// The demo site's list of burials since 2000 in perpetual concessions: one page whose column
// titles and rows' words read back from the printed file, accents too.
inline void ExpectBurialList(const QString& pdf) {
    EXPECT_EQ(PageCount(pdf), 1);
    const QString text = PdfText(pdf);
    for (const char* word : {"Nom", "Prénom", "Tombe", "Décès", "Perpétuelle"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word << " not in:\n"
                                                             << text.toStdString();
}

} // namespace liveprint
