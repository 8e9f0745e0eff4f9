/*
 * Holds the settings of one report run and the small file jobs that depend on them. ParseExtra
 * turns a buffer of "name=value" lines into typed members, with a default or the member's earlier
 * value where a line is missing. Rights and RTF exports stay as "name=value" lists and are
 * searched on demand by the same helpers, so they share the rules of first match and ignored case.
 * The file jobs answer false on failure instead of throwing.
 */
#include "UParam.h"

#include "UReportServices.h"

#include "RtlFormat.h"
#include "RtlOwnFile.h"
#include "StringList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <sys/stat.h>

namespace reportgen {

namespace {

// Largest page list kept: a range such as "1-2000000000" would otherwise fill the memory.
constexpr qsizetype kMaxPageListSize = 1000000;

bool ToInt(const QString& text, int& value) {
    return rtl::TryStrToInt(text, value);
}

QString WithSeparator(const QString& folder) {
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder;
    return folder + QLatin1Char('/');
}

// "name=value" lines with the first "=" as the separator; the first matching name wins, names
// compared without case.
QString ValueOf(const QStringList& lines, const QString& name) {
    // "A=b=c" yields "b=c" for "a". A missing name and an empty value both come back empty;
    // HasName tells them apart.
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        if (line.left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

bool HasName(const QStringList& lines, const QString& name) {
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

// "5;2-4;x" gives 2, 3, 4, 5. Entries that are not numbers are skipped, and duplicates stay:
// "3;1-3" gives 1, 2, 3, 3.
QList<int> ParsePageList(const QString& text) {
    QList<int> pages;
    for (const QString& raw : text.split(QLatin1Char(';'))) {
        const QString item = raw.trimmed();
        const qsizetype dash = item.indexOf(QLatin1Char('-'));
        // A dash anywhere makes the item a range, so "-3" has an empty lower bound and is dropped,
        // not read as a negative page.
        if (dash >= 0) {
            int a = 0, b = 0;
            // An unreadable bound becomes 0, which the test below refuses along with reversed
            // ranges.
            if (!ToInt(item.left(dash).trimmed(), a))
                a = 0;
            if (!ToInt(item.mid(dash + 1).trimmed(), b))
                b = 0;
            if (a == 0 || b == 0 || b < a)
                continue;
            // The counter is 64 bits wide because b may be the largest int, where an int counter
            // would overflow on the last step.
            for (qint64 page = a; page <= b && pages.size() < kMaxPageListSize; ++page)
                pages << static_cast<int>(page);
            continue;
        }
        int value = 0;
        if (ToInt(item, value) && value != 0 && pages.size() < kMaxPageListSize)
            pages << value;
    }
    std::stable_sort(pages.begin(), pages.end());
    return pages;
}

TParam::TParam(int imagePrintMode) : ImagePrintMode(imagePrintMode) {}

void TParam::ParseExtra(const QString& extraLines) {
    Trace(QStringLiteral("Parsage du buffer des paramètres supplémentaires."));
    // "\r\n" must come first in the pattern, or each such pair would count as two breaks.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = extraLines.split(breaks);
    auto value = [&](const char* key) { return ValueOf(lines, QLatin1String(key)); };
    // Only the exact text "1" switches a flag on; "true" or a missing line gives false.
    auto flag = [&](const char* key) { return value(key) == QLatin1String("1"); };
    auto intOr = [&](const char* key, int fallback) {
        int v = 0;
        return ToInt(value(key), v) ? v : fallback;
    };

    {
        const QString v = value("PagesParFichier");
        int n = 10;
        // "0" is kept, while a missing, unreadable or negative value gives 10.
        PacketSize = (!v.isEmpty() && ToInt(v, n) && n >= 0) ? n : 10;
    }
    SpoolTitle = value("Spool");
    PdfName = value("NomPdf");
    if (PdfName.isEmpty())
        PdfName = QStringLiteral("Document");
    PageList = ParsePageList(value("Pages"));
    Mail.From = value("MailFrom");
    Mail.ToName = value("MailToName");
    Mail.ToAddress = value("MailToAdr");
    Mail.Subject = value("MailSubject");
    Mail.Body = value("MailBody");
    // A value cannot span lines in this buffer, so the character 0xA4 marks the line breaks of the
    // mail body.
    Mail.Body.replace(QChar(0xA4), QStringLiteral("\r\n"));
    Mail.SmtpHost = value("MailHost");
    Mail.SmtpPort = intOr("MailPort", 25);
    Mail.SmtpUser = value("MailUser");
    Mail.SendMailType = intOr("SendMailType", 0);
    ArchiveAuto = flag("ArchiveAuto");
    ArchiveFolder = value("ArchiveRep");
    if (!ArchiveFolder.isEmpty())
        ArchiveFolder = WithSeparator(ArchiveFolder);
    MergeOnly = flag("FusionSeule");
    SmoothPreview = flag("LissageApercu");
    BackgroundColour = static_cast<quint32>(intOr("CouleurFond", 15726583));
    {
        const QString v = value("CompleteLigne");
        FillChar = v.isEmpty() ? QChar() : v[0];
    }
    {
        const QString v = value("RectoVerso");
        DuplexMode = v.isEmpty() ? QChar() : v[0].toUpper();
    }
    JpegQuality = intOr("ResJpeg", 0);
    PrintFileName = flag("ImprimeNom");
    Silent = flag("Silencieux");
    HidePdfCreated = flag("HidePdfCreated");
    // Unlike the other flags, this one is on unless the line says "0".
    UseGlobalList = value("UtiliseListeGlobale") != QLatin1String("0");
    // Assigned only when the line has a value, so otherwise the member keeps what it held; the
    // same goes for the other settings tested this way below.
    if (!value("CreateBookmarks").isEmpty())
        PdfOutlines = flag("CreateBookmarks");
    if (!value("ShowThumbnails").isEmpty())
        Thumbnails = flag("ShowThumbnails");
    TemporaryFolder = value("TemporaryFolder");
    if (!TemporaryFolder.isEmpty())
        TemporaryFolder = WithSeparator(TemporaryFolder);
    MergeBaseFolder = value("FusionFolder");
    if (!MergeBaseFolder.isEmpty())
        MergeBaseFolder = WithSeparator(MergeBaseFolder);
    if (!value("PdfResolution").isEmpty())
        PdfResolution = intOr("PdfResolution", 300);
    if (!value("KeepEtaFileName").isEmpty())
        KeepEtaFileName = flag("KeepEtaFileName");
    JobId = value("JobID");

    // Must follow the ShowThumbnails line, as tracing overrides it.
    if (ReportServices().TraceEnabled())
        Thumbnails = false;
    // Relies on both folders having been assigned above.
    StatusLines = !TemporaryFolder.isEmpty() && !MergeBaseFolder.isEmpty();
    Trace(QStringLiteral("Parsage terminé."));
}

// Rights are granted by default: only a line with the value "0" refuses one, and an unlisted right
// is allowed.
bool TParam::HasDroit(const QString& right) const {
    return !HasName(Rights, right) || ValueOf(Rights, right) != QLatin1String("0");
}

// Replaces the whole list. After "Print=0,Export=1", HasDroit("print") is false and
// HasDroit("Export") is true.
void TParam::SetDroits(const QString& commaText) {
    rtl::TStringList list;
    list.SetCommaText(commaText);
    Rights.clear();
    for (int i = 0; i < list.Count(); ++i)
        Rights << list[i];
}

bool TParam::BackupFile() const {
    if (ReportPath.isEmpty() || !QFileInfo::exists(ReportPath))
        return false;
    const QFileInfo info(ReportPath);
    // Only the last extension is replaced: "sales.v2.eta" is copied to "sales.v2.bak".
    const QString backup =
        info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".bak");
    // The reports' folder is the stations': a link or another user's file under the copy's
    // name is not written through. The copy is shared as the report is.
    QFile in(ReportPath), out(backup);
    // The report is opened first, so if it cannot be read, the earlier copy is not truncated.
    if (!in.open(QIODevice::ReadOnly) ||
        !rtl::OpenOwnFile(out, QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    while (!in.atEnd()) {
        const QByteArray block = in.read(1 << 20);
        // An empty block before the end means a failed read; without this test the loop would not
        // finish.
        if (block.isEmpty() || out.write(block) != block.size())
            return false;
    }
    struct stat st {};
    // flush comes first so that a late write error still gives false. The mask keeps just the
    // permission bits: mode 0100640 becomes 0640.
    return out.flush() && ::fstat(in.handle(), &st) == 0 &&
           ::fchmod(out.handle(), st.st_mode & 0777) == 0;
}

void TParam::AddRtfExport(const QString& objetName, const QString& path) {
    // Lookups take the first match, so a second path for the same name has no effect until
    // ClearRtfExports.
    RtfExports << objetName + QLatin1Char('=') + path;
}

void TParam::ClearRtfExports() {
    RtfExports.clear();
}

bool TParam::WriteRtfExport(const QString& objetName, const QByteArray& rtf) const {
    const QString name = objetName.trimmed();
    // False also means that no export was asked for this object, not only that writing failed.
    if (RtfExports.isEmpty() || !HasName(RtfExports, name))
        return false;
    const QString path = ValueOf(RtfExports, name);
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    // Removing the old file first makes open create a new one, so a link under this name is
    // replaced, not followed.
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(rtf) == rtf.size();
}

void TParam::SetDebugInfo(const QString& toName, const QString& toAddress, const QString& subject,
                          const QString& info) {
    DebugToName = toName;
    DebugToAddress = toAddress;
    DebugSubject = subject;
    DebugInfo = info;
}

// Ranges come out expanded, "2-4" as "2,3,4". The commas make this text unfit for ParsePageList,
// which splits at ";".
QString TParam::PageListText() const {
    QStringList items;
    for (int page : PageList)
        items << QString::number(page);
    return items.join(QLatin1Char(','));
}

} // namespace reportgen
