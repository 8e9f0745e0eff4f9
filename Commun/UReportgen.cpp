/*
 * Builds the input of a report and hands it to a library loaded at run time. The Add methods
 * append records to one data string. A table goes to a temporary list file instead, and only its
 * path enters the string, as an "L" record. The calls for one list run in order: OpenList,
 * AddColumn, EndColumns, then NewRow and AddValue for the rows, then CloseList. Run comes after
 * CloseList, because written text may sit in Qt's buffer until the file is closed. Reset deletes
 * the list files, so it must wait until the run has finished with them.
 */
#include "UReportgen.h"

#include "Cp1252.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <stdexcept>
#include <time.h>

namespace commun {

// The position in this table is the index into entries_. Run relies on 2 being CreePDF and 4 being
// RunEtat, so a new name goes at the end.
const char* const TReportgen::EntryNames[EntryCount] = {
    "OuvreFus",          "ImprimeFus", "CreePDF",  "RunWiz",    "RunEtat",    "Liste_Bacs",
    "Liste_Imprimantes", "GetInfos",   "SetInfos", "SetDroits", "ModifChamps"};

namespace {

using RunEtatFn = std::int32_t (*)(std::uintptr_t, char*, std::int32_t, std::int32_t, std::int32_t,
                                   const char*, const char*, std::int32_t, std::int32_t,
                                   std::int32_t, const char*, std::int32_t, const char*,
                                   const char*);
using CreePdfFn = std::int32_t (*)(std::uintptr_t, const char*, const char*, std::int32_t,
                                   std::int32_t, const char*, const char*);

// An empty folder stays empty, so that the path built from it is relative instead of starting at
// the root "/".
QString withSlash(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}

// Milliseconds from a clock that setting the system time does not move: 12 s and 345678901 ns give
// 12345.
quint64 tickCount() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return quint64(ts.tv_sec) * 1000u + quint64(ts.tv_nsec) / 1000000u;
}

// Cuts at 255 bytes, so that at least one zero always ends the text in the 256-byte buffer.
void fillBuffer(char (&buffer)[256], const QString& text) {
    const QByteArray bytes = rtl::toCp1252(text).left(255);
    std::fill(std::begin(buffer), std::end(buffer), '\0');
    std::copy(bytes.begin(), bytes.end(), buffer);
}

} // namespace

QString ListValueText(const QString& value) {
    QString v = value;
    // The pair "\r\n" is replaced before the single characters, or it would leave two spaces.
    // "a@#@b\r\nc" becomes "a@ # @b c".
    v.replace(QLatin1String("@#@"), QLatin1String("@ # @"));
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    v.replace(u'\r', u' ');
    v.replace(u'\n', u' ');
    return v;
}

TReportgen::TReportgen(const QString& programFolder, const QString& tempFolder,
                       const QString& ownerCode)
    : libraryName_(QStringLiteral("reportgen.so")), programFolder_(withSlash(programFolder)),
      tempFolder_(withSlash(tempFolder)), ownerCode_(ownerCode) {
    // Beside the program only: a library of that name elsewhere on the search path is not ours.
    const QString path = programFolder_ + libraryName_;
    if (QFileInfo::exists(path)) {
        library_.setFileName(path);
        // If the load fails, the entries stay null. A name the library lacks also gives null,
        // which is why Run tests its pointer before calling.
        if (library_.load())
            for (int i = 0; i < EntryCount; ++i)
                entries_[i] = reinterpret_cast<void*>(library_.resolve(EntryNames[i]));
    }
    Reset();
    PdfDialog.Title = QStringLiteral("Création d'un fichier PDF");
    PdfDialog.Filter = QStringLiteral("Fichiers PDF|*.pdf|Tous (*.*)|*.*");
    PdfDialog.DefaultExt = QStringLiteral("pdf");
    PdfDialog.FilterIndex = 1;
    PdfDialog.InitialDir = programFolder_;
    PdfDialog.OverwritePrompt = true;
}

TReportgen::~TReportgen() {
    if (library_.isLoaded())
        library_.unload();
    // An exception that left a destructor would end the program, so a failure while cleaning up is
    // dropped.
    try {
        Reset();
    } catch (...) {
    }
}

// Also abandons a list still being written: its file is closed without an end marker, then deleted
// with the others. Until the next OpenList the column, row and value methods do nothing.
void TReportgen::Reset() {
    data_.clear();
    if (listFile_) {
        listFile_->close();
        listFile_.reset();
    }
    listOpen_ = false;
    for (const QString& f : std::as_const(listFiles_))
        QFile::remove(f);
    listFiles_.clear();
    firstRow_ = false;
    firstValue_ = false;
}

// AddRecord("Nom", "C", "Durand") appends "([[Nom@#@C@#@Durand]])".
void TReportgen::AddRecord(const QString& name, const QString& letter, const QString& value) {
    data_ += QStringLiteral("([[") + name + QStringLiteral("@#@") + letter + QStringLiteral("@#@") +
             value + QStringLiteral("]])");
}

void TReportgen::AddText(const QString& name, const QString& value) { AddRecord(name, "C", value); }
void TReportgen::AddDate(const QString& name, const QString& value) { AddRecord(name, "D", value); }
void TReportgen::AddTime(const QString& name, const QString& value) { AddRecord(name, "H", value); }
void TReportgen::AddNumber(const QString& name, double value) {
    AddRecord(name, "N", NumberText(value));
}

// Fifteen digits hide binary rounding: 0.1 + 0.2 is written as 0.3, with the locale's decimal
// sign.
QString TReportgen::NumberText(double value) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

void TReportgen::write(const QString& text) {
    if (!listFile_ || listFile_->write(rtl::toCp1252(text)) < 0)
        throw std::runtime_error("Erreur d'écriture du fichier de liste");
}

void TReportgen::OpenList(const QString& name) {
    QString path = tempFolder_ + QString::number(tickCount()) + QStringLiteral(".tmp");
    // Two lists in the same millisecond must not share a file.
    for (quint64 n = tickCount() + 1; listFiles_.contains(path); ++n)
        path = tempFolder_ + QString::number(n) + QStringLiteral(".tmp");
    // The path is recorded before the file exists, so Reset tries to delete it even if a later
    // step fails.
    AddRecord(name, QStringLiteral("L"), path);
    listFiles_ << path;
    // NewOnly refuses an existing file, so a leftover of that name has to go first.
    QFile::remove(path);
    listFile_ = std::make_unique<QFile>(path);
    // NewOnly: never write through a link planted under that name.
    // Readable by its owner only: a list holds the names and amounts of the printed records.
    if (!listFile_->open(QIODevice::WriteOnly | QIODevice::NewOnly,
                         QFile::ReadOwner | QFile::WriteOwner)) {
        listFile_.reset();
        throw std::runtime_error(
            QStringLiteral("Impossible de créer le fichier %1").arg(path).toStdString());
    }
    listOpen_ = true;
    write(QStringLiteral(":#Champs\r\n"));
}

void TReportgen::AddColumn(const QString& letter, const QString& name) {
    if (listOpen_)
        write(letter + u' ' + name + QStringLiteral("\r\n"));
}

void TReportgen::EndColumns() {
    if (!listOpen_)
        return;
    write(QStringLiteral(":#Champs\r\n\r\n:#Données\r\n"));
    firstRow_ = true;
}

// A row is ended by the next NewRow, or by CloseList for the last one. That is why the first row
// writes no "]])" before itself.
void TReportgen::NewRow() {
    if (!listOpen_)
        return;
    if (!firstRow_)
        write(QStringLiteral("]])\r\n"));
    firstRow_ = false;
    write(QStringLiteral("([["));
    firstValue_ = true;
}

// The separator goes before each value except the row's first, so three values give two
// separators.
void TReportgen::AddValue(const QString& value) {
    if (!listOpen_)
        return;
    if (!firstValue_)
        write(QStringLiteral("@#@"));
    firstValue_ = false;
    write(ListValueText(value));
}

void TReportgen::CloseList() {
    if (!listOpen_)
        return;
    write(QStringLiteral("]])\r\n:#Données\r\n"));
    listFile_->close();
    // Closing flushes the buffer, so a full disk may show only here. The error is read before the
    // QFile is destroyed, and the list state is cleared before the throw.
    const bool failed = listFile_->error() != QFileDevice::NoError;
    listFile_.reset();
    listOpen_ = false;
    if (failed)
        throw std::runtime_error("Erreur d'écriture du fichier de liste");
}

// Returns the library's own result, or 0 when the library or the entry is missing or the PDF
// dialog is cancelled. The caller cannot tell these cases apart by the value.
int TReportgen::Run(int mode, const QString& reportFile, int copies, const QString& printer,
                    const QString& tray) {
    if (!library_.isLoaded())
        return 0;
    char path[256];
    char pdf[256];
    fillBuffer(path, reportFile);
    const QFileInfo info(reportFile);
    // The proposed PDF name drops only the last suffix: "/r/a.b.rtf" gives "/r/a.b.pdf".
    fillBuffer(pdf, info.path() + u'/' + info.completeBaseName() + QStringLiteral(".pdf"));
    const QByteArray data = rtl::toCp1252(data_);
    if (mode == 4) {
        auto fn = reinterpret_cast<CreePdfFn>(entries_[2]);
        if (!fn)
            return 0;
        PdfDialog.FileName = rtl::fromCp1252(pdf);
        if (!PdfDialog.Execute())
            return 0;
        fillBuffer(pdf, PdfDialog.FileName);
        return fn(HostWindow, path, pdf, 0, 1, data.constData(), "PagesParFichier=0");
    }
    auto fn = reinterpret_cast<RunEtatFn>(entries_[4]);
    if (!fn)
        return 0;
    // Named variables keep the converted bytes alive until the call returns, since the library
    // receives bare pointers into them.
    const QByteArray owner = rtl::toCp1252(ownerCode_);
    const QByteArray printerBytes = rtl::toCp1252(printer);
    const QByteArray trayBytes = rtl::toCp1252(tray);
    // The mode becomes separate flags. Mode 3 alone clears the merge flag and sets the fifth
    // argument; mode 1 sets preview and mode 0 direct printing. Mode 2 merges with both of those
    // at 0.
    return fn(HostWindow, path, mode != 3 ? 1 : 0, 1, mode == 3 ? 1 : 0, owner.constData(),
              printerBytes.constData(), copies, mode == 1 ? 1 : 0, mode == 0 ? 1 : 0,
              trayBytes.constData(), 1, data.constData(), "");
}

} // namespace commun
