/*
 * Keeps one process-wide set of replaceable functions, with defaults that let the database objects
 * run alone. FailStatement gets no default, so it has to be tested for being empty before a call.
 */
#include "UDbServices.h"

#include "Cp1252.h"
#include "Dialogs.h"
#include "UPrivateFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace database {

namespace {

TDbServices defaults() {
    TDbServices s;
    s.Trace = [](const QString&) {};
    s.Indent = [] {};
    s.Unindent = [] {};
    s.LogError = [](const QString&, const QString&) {};
    s.WriteSqlTrace = [](const QString&, const QString&) {};
    s.AppendScriptLine = DefaultAppendScriptLine;
    s.ScriptOnly = [] { return false; };
    s.SqlTraceOn = [] { return false; };
    s.PasswordNumber = DefaultPasswordNumber;
    s.ShowMessage = [](const QString& text, const QString& title) {
        dialogs::MessageDlgCaption(title, text, dialogs::mtCustom,
                                   dialogs::MsgDlgButtons{dialogs::mbOK});
    };
    s.ProcessMessages = [] {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    };
    return s;
}

} // namespace

TDbServices& Services() {
    static TDbServices services = defaults();
    return services;
}

// Assigns into the same object: references from Services() stay valid, but functions installed
// earlier are gone.
void ResetServices() {
    Services() = defaults();
}

void DefaultAppendScriptLine(const QString& file, const QString& statement) {
    qint64 size = 0;
    QFile* f = AppendPrivateFile(file, nullptr, &size);
    if (!f)
        throw std::runtime_error(
            QStringLiteral("Écriture impossible dans %1").arg(file).toStdString());
    QByteArray bytes;
    // During a batch the size counts lines still in memory, so the second statement gets its
    // separator too.
    if (size > 0) // an empty line between statements only
        bytes += "\r\n";
    bytes += rtl::toCp1252(statement) + ";\r\n";
    // Closing makes the next call open the file again.
    if (f->write(bytes) != bytes.size()) {
        const QString error = f->errorString();
        f->close();
        throw std::runtime_error(error.toStdString());
    }
}

// The cast to quint8 keeps bytes above 127 from being sign-extended into the upper bits; the
// product wraps modulo 2^32.
quint32 DefaultPasswordNumber(const QString& password) {
    quint32 h = 2166136261u;
    for (char c : rtl::toCp1252(password)) {
        h ^= quint8(c);
        h *= 16777619u;
    }
    return h;
}

} // namespace database
