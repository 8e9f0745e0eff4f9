/*
 * Converts money between text, doubles, column values and integer cents, and supplies trace files,
 * message boxes and small text and control helpers. CentsFromVariant sends reals to
 * CentsFromDouble and texts to CentsFromText, which falls back on the double route when its digits
 * do not read as integers. LogError and TraceSql differ only in the file they name; both append
 * through writeEntry, using paths worked out once in the constructor.
 */
#include "UFonctions.h"

#include "Dialogs.h"

#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QWidget>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tillcore {

Cents CentsFromDouble(double value) {
    if (!std::isfinite(value))
        return 0;
    return Cents(std::llround(value * 100.0));
}

Cents CentsFromVariant(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return 0;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return CentsFromDouble(value.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // Integer values count whole units: 12 becomes 1200 without passing through a double.
        return value.toLongLong() * 100;
    default:
        return CentsFromText(value.toString());
    }
}

Cents CentsFromText(const QString& text) {
    QString t = text.trimmed().replace(u',', u'.');
    t.remove(u' ');
    t.remove(QChar(0x20AC));
    bool negative = false;
    // The sign is taken off first and put back last, because "-0.50" has a whole part of 0 that
    // could not carry it.
    if (t.startsWith(u'-')) {
        negative = true;
        t.remove(0, 1);
    }
    const qsizetype dot = t.indexOf(u'.');
    const QString whole = dot < 0 ? t : t.left(dot);
    QString frac = dot < 0 ? QString() : t.mid(dot + 1);
    bool ok = true;
    Cents c = whole.isEmpty() ? 0 : whole.toLongLong(&ok) * 100;
    if (!ok)
        return CentsFromDouble(t.toDouble());
    if (!frac.isEmpty()) {
        // Beyond the cent, rounded half away from zero as the column does.
        const bool up = frac.size() > 2 && frac.at(2) >= u'5';
        // Padding makes "5" read as 50, so "12,5" gives 1200 + 50. For "1.005" the kept digits are
        // "00" and the third one raises the total from 100 to 101.
        frac = (frac + "00").left(2);
        const int f = frac.toInt(&ok);
        if (!ok)
            return CentsFromDouble(t.toDouble());
        c += f + (up ? 1 : 0);
    }
    return negative ? -c : c;
}

QString CentsText(Cents c, const QString& suffix, QChar separator) {
    // The sign is written apart since -5 / 100 is 0 in integers: -5 must come out as "-0.05".
    const Cents a = c < 0 ? -c : c;
    return QString("%1%2%3%4%5")
        .arg(c < 0 ? "-" : "")
        .arg(a / 100)
        .arg(separator)
        .arg(int(a % 100), 2, 10, QChar(u'0'))
        .arg(suffix);
}

cFonctions::cFonctions(const QString& programPath) {
    QString path = programPath;
    if (path.isEmpty())
        path = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    const QFileInfo fi(path);
    ProgramFolder = fi.absolutePath();
    if (!ProgramFolder.endsWith(u'/'))
        ProgramFolder += u'/';
    ErrorFile = ProgramFolder + QStringLiteral("Mouchard.txt");
    // completeBaseName drops only the last extension: "caisse.v2.bin" gives "caisse.v2.trc".
    SqlFile = ProgramFolder + fi.completeBaseName() + QStringLiteral(".trc");
}

void cFonctions::writeEntry(const QString& path, const QString& message, const QString& d1,
                            const QString& d2) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // lstat looks at the name itself, so a link shows up as a link. O_NOFOLLOW in the open below
    // covers a link put there after this check.
    const bool existed = ::lstat(name.constData(), &st) == 0;
    if (existed && !S_ISREG(st.st_mode))
        return; // a link or a device is never written through
    // Owner-only: the entries carry statements with their values.
    const int fd =
        ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    QString text;
    if (existed && st.st_size > 0)
        text += QStringLiteral("\r\n\r\n");
    text += QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy - hh:mm:ss")) +
            QStringLiteral("\r\n") + message;
    for (const QString& d : {d1, d2})
        if (!d.isEmpty())
            text += QStringLiteral("\r\n") + d;
    text += QStringLiteral("\r\n");
    const QByteArray bytes = text.toUtf8();
    qsizetype done = 0;
    // write may take only part of the bytes, so the loop goes on from where it stopped; an error
    // drops the rest of the entry.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
    ::close(fd);
}

void cFonctions::LogError(const QString& message, const QString& detail1, const QString& detail2) {
    writeEntry(ErrorFile, message, detail1, detail2);
}

void cFonctions::TraceSql(const QString& statement, const QString& detail1,
                          const QString& detail2) {
    writeEntry(SqlFile, statement, detail1, detail2);
}

// Both "2024-03-15" and "20240315" are read; a wrong length or an impossible day such as
// "20240231" gives ZeroDate, which FormatYyyymmdd then formats like any other date.
QDate cFonctions::DateFromYyyymmdd(const QString& text) {
    const QString t = QString(text).remove(u'-').trimmed();
    if (t.size() != 8)
        return ZeroDate();
    const QDate d = QDate::fromString(t, QStringLiteral("yyyyMMdd"));
    return d.isValid() ? d : ZeroDate();
}

QString cFonctions::FormatYyyymmdd(const QString& text, const QString& format) {
    return DateFromYyyymmdd(text).toString(format);
}

QString cFonctions::GetDelimitedItem(const QString& text, int item, QChar separator) {
    const QStringList parts = text.split(separator);
    // Items count from 1: item 2 of "a;b;c" split at ";" is "b", while 0 or 4 gives an empty text.
    return item >= 1 && item <= parts.size() ? parts.at(item - 1) : QString();
}

void cFonctions::ShowError(const QString& message) {
    dialogs::MessageDlg(message, dialogs::mtError, {dialogs::mbOK});
}

int cFonctions::Confirm(const QString& message) {
    return dialogs::MessageDlg(message, dialogs::mtConfirmation, dialogs::mbYesNo);
}

int cFonctions::SelectComboItem(QComboBox* combo, const QString& text, bool addWhenMissing) {
    int index = combo->findText(text, Qt::MatchExactly);
    if (index < 0 && addWhenMissing) {
        combo->addItem(text);
        index = combo->count() - 1;
    }
    // An index of -1, for a text neither found nor added, clears the selection.
    combo->setCurrentIndex(index);
    return index;
}

void cFonctions::EnableTagged(QWidget* panel, int tag, bool enabled) {
    // A control without the property reads as 0, so tag 0 also reaches the untagged ones.
    for (QWidget* w : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->property("tag").toInt() == tag)
            w->setEnabled(enabled);
}

} // namespace tillcore
