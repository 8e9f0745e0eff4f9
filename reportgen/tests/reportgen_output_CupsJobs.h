// Waiting for a print job on the throw-away print server of scripts/lib/cups.sh: the job is found
// by a tag in its title, followed to its final state on the server, and only then is the PDF that
// the queue wrote looked up. A job that is aborted, cancelled or left behind a stopped queue fails
// at once; any failure reports the job and queue states and the tails of the server's logs.
#pragma once

#include <cups/cups.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QThread>

namespace cupsjobs {

struct TJob {
    int Id = 0;
    QString Printer;
    QString Title;
    ipp_jstate_t State = IPP_JSTATE_PENDING;
};

inline QString StateName(ipp_jstate_t state) {
    switch (state) {
    case IPP_JSTATE_PENDING:
        return QStringLiteral("pending");
    case IPP_JSTATE_HELD:
        return QStringLiteral("held");
    case IPP_JSTATE_PROCESSING:
        return QStringLiteral("processing");
    case IPP_JSTATE_STOPPED:
        return QStringLiteral("stopped");
    case IPP_JSTATE_CANCELED:
        return QStringLiteral("canceled");
    case IPP_JSTATE_ABORTED:
        return QStringLiteral("aborted");
    case IPP_JSTATE_COMPLETED:
        return QStringLiteral("completed");
    }
    return QString::number(int(state));
}

// The newest job of the server whose title holds the tag, finished jobs included.
inline bool FindJob(const QString& tag, TJob& job, QString* error) {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    if (count < 0) {
        if (error)
            *error = QStringLiteral("cupsGetJobs: ") + QString::fromUtf8(cupsLastErrorString());
        return false;
    }
    bool found = false;
    for (int i = 0; i < count; ++i) {
        const QString title = QString::fromUtf8(jobs[i].title ? jobs[i].title : "");
        if (title.contains(tag) && jobs[i].id > job.Id) {
            job.Id = jobs[i].id;
            job.Printer = QString::fromUtf8(jobs[i].dest ? jobs[i].dest : "");
            job.Title = title;
            job.State = jobs[i].state;
            found = true;
        }
    }
    if (count > 0)
        cupsFreeJobs(count, jobs);
    return found;
}

// How many jobs of the server, finished ones included, have the tag in their title.
inline int CountJobs(const QString& tag) {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    int n = 0;
    for (int i = 0; i < count; ++i)
        if (QString::fromUtf8(jobs[i].title ? jobs[i].title : "").contains(tag))
            ++n;
    if (count > 0)
        cupsFreeJobs(count, jobs);
    return count < 0 ? -1 : n;
}

// "printer-state" (3 idle, 4 processing, 5 stopped) with its message and reasons.
inline int QueueState(const QString& printer, QString* text) {
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.toUtf8().constData(), nullptr);
    if (!dest) {
        if (text)
            *text = QStringLiteral("queue %1 unknown").arg(printer);
        return 0;
    }
    auto option = [dest](const char* name) {
        return QString::fromUtf8(cupsGetOption(name, dest->num_options, dest->options));
    };
    const int state = option("printer-state").toInt();
    if (text)
        *text = QStringLiteral("queue %1: state %2, reasons \"%3\", message \"%4\"")
                    .arg(printer, option("printer-state"), option("printer-state-reasons"),
                         option("printer-state-message"));
    cupsFreeDests(1, dest);
    return state;
}

inline QString Tail(const QString& path, int lines) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("(%1 unreadable)\n").arg(path);
    QStringList all;
    // The waits' own job queries only crowd the log.
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
        if (!line.contains(QLatin1String("Limiting Get-Jobs")))
            all << line;
    if (all.size() > lines)
        all = all.mid(all.size() - lines);
    return QStringLiteral("--- %1\n").arg(path) + all.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

inline QString LogDir() {
    const QString dir = qEnvironmentVariable("KALMORA_CUPS_LOG_DIR");
    if (!dir.isEmpty())
        return dir;
    return QFileInfo(qEnvironmentVariable("KALMORA_CUPS_PDF_DIR")).absolutePath() +
           QStringLiteral("/log");
}

inline QString PdfWithTag(const QString& tag) {
    const QDir dir(qEnvironmentVariable("KALMORA_CUPS_PDF_DIR"));
    for (const QString& name : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files))
        if (name.contains(tag))
            return dir.filePath(name);
    return {};
}

inline QString Diagnostics(const QString& tag, const TJob& job, bool found) {
    QString text = found
                       ? QStringLiteral("job %1 \"%2\" on %3: %4\n")
                             .arg(job.Id)
                             .arg(job.Title, job.Printer, StateName(job.State))
                       : QStringLiteral("no job of the server has \"%1\" in its title\n").arg(tag);
    for (const QString& printer :
         {QStringLiteral("KalmoraPDF"), QStringLiteral("KalmoraPDFSimple")}) {
        QString queue;
        QueueState(printer, &queue);
        text += queue + QLatin1Char('\n');
    }
    text += QStringLiteral("PDF folder: ") +
            QDir(qEnvironmentVariable("KALMORA_CUPS_PDF_DIR")).entryList(QDir::Files).join(u' ') +
            QLatin1Char('\n');
    const QDir logs(LogDir());
    text += Tail(logs.filePath(QStringLiteral("error_log")), 30);
    for (const QString& name : logs.entryList({QStringLiteral("cups-pdf-*_log")}, QDir::Files))
        text += Tail(logs.filePath(name), 10);
    return text;
}

// The PDF printed for the job whose title holds the tag, once the job has completed on the
// server; a failed assertion with the states and logs otherwise.
inline ::testing::AssertionResult WaitForPrinted(const QString& tag, QString* pdf = nullptr,
                                                 int timeoutMs = 120000) {
    QElapsedTimer timer;
    timer.start();
    TJob job;
    bool found = false;
    QString error;
    while (timer.elapsed() < timeoutMs) {
        TJob latest;
        if (FindJob(tag, latest, &error)) {
            job = latest;
            found = true;
            if (job.State == IPP_JSTATE_COMPLETED) {
                // The backend has exited, so its file is whole; allow the folder a moment.
                for (int i = 0; i < 50; ++i) {
                    const QString path = PdfWithTag(tag);
                    if (!path.isEmpty()) {
                        if (pdf)
                            *pdf = path;
                        return ::testing::AssertionSuccess();
                    }
                    QThread::msleep(100);
                }
                return ::testing::AssertionFailure()
                       << "the job completed but no PDF holds the tag\n"
                       << Diagnostics(tag, job, found).toStdString();
            }
            if (job.State == IPP_JSTATE_ABORTED || job.State == IPP_JSTATE_CANCELED)
                return ::testing::AssertionFailure() << Diagnostics(tag, job, found).toStdString();
            QString queue;
            if (job.State == IPP_JSTATE_PENDING && QueueState(job.Printer, &queue) == 5)
                return ::testing::AssertionFailure() << "the queue is stopped\n"
                                                     << Diagnostics(tag, job, found).toStdString();
        }
        QThread::msleep(200);
    }
    return ::testing::AssertionFailure()
           << "no final state after " << timeoutMs / 1000 << " s" << (error.isEmpty() ? "" : "; ")
           << error.toStdString() << "\n"
           << Diagnostics(tag, job, found).toStdString();
}

} // namespace cupsjobs
