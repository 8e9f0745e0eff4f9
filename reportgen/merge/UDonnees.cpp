/*
 * Cuts the host's records into fields, lists and RTF documents, then walks list files row by row.
 * ParseReportData loads a list through LoadListeFromRecord and ReadListeHeader, which reads the
 * declarations and the first row and closes the file again. To walk the rows, a caller uses
 * OpenListe, which already stands on the first row, then NextListe until EndOfData is set, then
 * CloseListe. The list's fields are shared state: parsing a row overwrites their values, so they
 * describe one row at a time. ParseListePreviousRow puts the earlier row back into them, and
 * ParseListeRow the current one.
 */
#include "UDonnees.h"

#include "UConditions.h"
#include "UGlobals.h"
#include "UReportServices.h"
#include "URuptures.h"

#include "Cp1252.h"
#include "RtlStrings.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

namespace reportgen {
namespace {

// All three marks are three characters long, and the code below often steps over them with a plain
// 3, so a mark of another length would need those steps changed too.
const QString kRecordStart = QStringLiteral("([[");
const QString kRecordEnd = QStringLiteral("]])");
const QString kSep = QStringLiteral("@#@");

bool IsChampsLine(const QString& line) {
    return rtl::LowerCase(line.trimmed()) == QLatin1String(":#champs");
}
bool IsDonneesLine(const QString& line) {
    // The accented letter is written as its two UTF-8 bytes. The literal is split after them
    // because the following "e" is a hex digit and would be read as part of the escape.
    return rtl::LowerCase(line.trimmed()) == QString::fromUtf8(":#donn\xc3\xa9"
                                                               "es");
}

// The cast holds because OpenListe stores a QFile there. The result is null while the list is
// closed, which NextListe takes as the end of the data.
QFile* FileOf(TListe& liste) {
    return static_cast<QFile*>(liste.DataFile.get());
}

// One line without its end; false at the end of the file.
bool ReadLine(QIODevice& file, QString& line) {
    if (file.atEnd())
        return false;
    QByteArray bytes = file.readLine();
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    line = rtl::fromCp1252(bytes);
    return true;
}

// The result ends with a slash, so a file name can be appended directly. An empty path gives an
// empty folder instead of the current directory.
QString FolderOf(const QString& path) {
    if (path.isEmpty())
        return QString();
    return QFileInfo(path).absolutePath() + QLatin1Char('/');
}

// Must run after the declared columns are in place: ParseRowText stops at the first counter, so a
// column added behind these would get no value from a row. There is one general counter, then one
// per break, all starting at 0.
void AddCounterFields(TListe& liste) {
    liste.Fields.push_back(std::make_unique<TChamp>(
        QString::fromUtf8("_Variables:Compteurs:G\xc3\xa9n\xc3\xa9ral"), 'N', &liste));
    liste.Fields.back()->Value = QStringLiteral("0");
    for (const auto& rupture : liste.Breaks) {
        liste.Fields.push_back(std::make_unique<TChamp>(
            QStringLiteral("_Variables:Compteurs:") + rupture->FieldName, 'N', &liste));
        liste.Fields.back()->Value = QStringLiteral("0");
    }
}

// The lookup name, list and field joined by "::", must match the one ReadListeHeader gives the
// document. With null data or an unknown name nothing is stored.
void SetRtfPath(TReportData* data, const TListe& liste, const TChamp& field, const QString& value) {
    if (!data)
        return;
    if (TObjetRTF* doc =
            FindRtfDocument(data->RtfDocuments, liste.Name + QStringLiteral("::") + field.Name))
        doc->RtfSource = value;
}

// Hands out the values of a row by position, in the order the columns were declared. With
// "([[A@#@5]])" the first field gets "A"; the second finds no further separator and takes "5" up
// to the closing mark. A row with too few values leaves the remaining fields as they were.
void ParseRowText(TListe& liste, const QString& rowText, TReportData* data) {
    const qsizetype start = rowText.indexOf(kRecordStart);
    if (start < 0)
        return;
    QString rest = rowText.mid(start + kRecordStart.size());
    for (auto& field : liste.Fields) {
        if (field->Name.startsWith(QLatin1String("_Variables:Compteurs")))
            break; // counters come after every declared column
        qsizetype end = rest.indexOf(kSep);
        if (end < 0)
            end = rest.indexOf(kRecordEnd);
        if (end < 0)
            return;
        const QString value = rest.left(end);
        // A W column's value becomes the source of its RTF document; the field's own Value is not
        // touched.
        if (field->TypeLetter == 'W')
            SetRtfPath(data, liste, *field, value);
        else
            SetChampValue(*field, value);
        rest.remove(0, end + 3);
    }
}

} // namespace

// For "a@#@b@#@c" and n = 2, one separator is skipped (found at 1, so from becomes 4) and the next
// one at 5 ends the item, giving "b". The last item runs to the end of the text.
QString ExtractItem(const QString& text, int n, const QString& separator) {
    if (n < 1 || separator.isEmpty())
        return QString();
    qsizetype from = 0;
    for (int i = 1; i < n; ++i) {
        const qsizetype at = text.indexOf(separator, from);
        if (at < 0)
            return QString();
        from = at + separator.size();
    }
    const qsizetype end = text.indexOf(separator, from);
    return end < 0 ? text.mid(from) : text.mid(from, end - from);
}

bool IsHostFilePath(const QString& text) {
    return text.mid(1, 2) == QLatin1String(":\\") || text.startsWith(QLatin1String("\\\\")) ||
           text.startsWith(QLatin1String(".\\"));
}

// With the folder "/r/", ".\data\x.txt" becomes "/r/data/x.txt". reportFolder must end with a
// separator, since none is added here; when it is empty the result is a relative path.
QString HostPath(const QString& path, const QString& reportFolder) {
    QString p = path;
    if (p.startsWith(QLatin1String(".\\")) || p.startsWith(QLatin1String("./"))) {
        p = reportFolder + p.mid(2);
    }
    p.replace(u'\\', u'/');
    return p;
}

bool IsValidDateText(const QString& text) {
    if (text.size() != 10 || text[2] != u'/' || text[5] != u'/')
        return false;
    bool okd = false, okm = false, oky = false;
    const int d = text.left(2).toInt(&okd), m = text.mid(3, 2).toInt(&okm),
              y = text.mid(6, 4).toInt(&oky);
    return okd && okm && oky && d > 0 && m > 0 && y > 0 && QDate::isValid(y, m, d);
}

void SetChampValue(TChamp& champ, const QString& text) {
    switch (champ.TypeLetter) {
    // Dates are kept as YYYYMMDD: "05/03/2024" becomes "20240305". A text of that shape that is no
    // real date, such as "31/02/2024", is kept as written, while one of any other length or shape
    // is cleared. Eight characters are taken unchecked.
    case 'D':
        if (text.size() == 8)
            champ.Value = text;
        else if (text.size() == 10 && text[2] == u'/' && text[5] == u'/')
            champ.Value =
                IsValidDateText(text) ? text.mid(6, 4) + text.mid(3, 2) + text.left(2) : text;
        else
            champ.Value.clear();
        return;
    case 'H': {
        // HHMM is kept only when it is made of digits ("9:30" is no time)
        auto digits = [](const QString& s) {
            for (QChar c : s)
                if (!c.isDigit())
                    return false;
            return true;
        };
        // Times are kept as HHMM without the colon, so "09:30" becomes "0930".
        if (text.size() == 4 && digits(text))
            champ.Value = text;
        else if (text.size() == 5 && text[2] == u':' && digits(text.left(2)) && digits(text.mid(3)))
            champ.Value = text.left(2) + text.mid(3, 2);
        else
            champ.Value.clear();
        return;
    }
    case 'N': {
        // An empty number stays empty, distinct from 0; a text that cannot be read as a number
        // becomes 0 further down.
        if (text.isEmpty()) {
            champ.Value.clear();
            return;
        }
        QString t = text.trimmed();
        t.replace(u',', u'.');
        bool ok = false;
        // Comma and point both count as the decimal mark, so "1234,50" is read as 1234.5 and
        // handed on as "1234,5". A text with two marks, such as "1.234,5", is not read as a number
        // and gives 0.
        const double v = t.count(u'.') <= 1 ? t.toDouble(&ok) : 0.0;
        champ.Value = NumberTextOf(QString::number(ok ? v : 0.0, 'g', 15).replace(u'.', u','));
        return;
    }
    default:
        champ.Value = text;
        return;
    }
}

QString ReadTextFile(const QString& path) {
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = file.readAll();
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return rtl::fromCp1252(bytes);
}

// Declarations stand between two marker lines, and both are required. On failure the list may
// already hold some fields, so the caller must drop it, as ParseReportData does.
bool ReadListeHeader(TListe& liste, TReportData* data) {
    QFile file(liste.DataFilePath);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    QString line;
    bool found = false;
    while (ReadLine(file, line))
        if (IsChampsLine(line)) {
            found = true;
            break;
        }
    if (!found)
        return false;
    liste.Fields.clear();
    liste.Breaks.clear();
    for (;;) {
        if (!ReadLine(file, line))
            return false;
        if (IsChampsLine(line))
            break;
        // The closing marker is tested first, so it may be the last line of the file. Any other
        // line in that place means the declarations were never closed.
        if (file.atEnd())
            return false;
        const QString t = line.trimmed();
        // A declaration is a type letter, one space and the name, as in "N Total"; lines of
        // another shape are skipped.
        if (t.size() < 2 || t[1] != u' ')
            continue;
        const QString name = t.mid(2);
        switch (t[0].unicode()) {
        case 'C':
        case 'D':
        case 'H':
        case 'I':
        case 'N':
            liste.Fields.push_back(std::make_unique<TChamp>(name, char(t[0].unicode()), &liste));
            break;
        case 'R':
            AddRupture(liste, name);
            break;
        case 'W':
            liste.Fields.push_back(std::make_unique<TChamp>(name, 'W', &liste));
            if (data) {
                // The document is registered before any row is parsed, with no source yet, so that
                // SetRtfPath can find it when a row brings its path.
                auto doc = std::make_unique<TObjetRTF>();
                doc->Name = liste.Name + QStringLiteral("::") + name;
                data->RtfDocuments.push_back(std::move(doc));
            }
            break;
        default:
            break;
        }
    }
    file.close();
    // Fills the fields from the first row, then closes the file; a later OpenListe starts again
    // from the top. A list whose rows cannot be opened still counts as loaded, with its
    // declarations only.
    if (OpenListe(liste, data)) {
        ParseListeRow(liste, data);
        CloseListe(liste);
    }
    AddCounterFields(liste);
    return true;
}

bool LoadListeFromRecord(TListe& liste, const QString& record, const QString& reportPath,
                         TReportData* data) {
    liste.Name = ExtractItem(record, 1, kSep);
    // In ".\a.txt" the last backslash is at 1, so the file is taken beside the report. In
    // ".\sub\a.txt" it is at 5, and the path becomes "./sub/a.txt", relative to the current
    // directory.
    const QString path = ExtractItem(record, 3, kSep);
    // Only a ".\" folder with a bare file name is taken in the report's folder.
    const qsizetype slash = path.lastIndexOf(u'\\');
    if (slash == 1 && path.startsWith(QLatin1String(".\\")))
        liste.DataFilePath = FolderOf(reportPath) + path.mid(2);
    else
        liste.DataFilePath = QString(path).replace(u'\\', u'/');
    return ReadListeHeader(liste, data);
}

// True means the rows section was found, not that it has rows: check EndOfData before using the
// fields. The first row is already read and parsed on return.
bool OpenListe(TListe& liste, TReportData* data) {
    CloseListe(liste);
    liste.FirstRow = true;
    liste.EndOfData = false;
    auto file = std::make_unique<QFile>(liste.DataFilePath);
    if (!file->open(QIODevice::ReadOnly))
        return false;
    QString line;
    bool found = false;
    while (ReadLine(*file, line))
        if (IsDonneesLine(line)) {
            found = true;
            break;
        }
    if (!found)
        return false;
    liste.DataFile = std::move(file);
    // Must be empty before NextListe runs: that is how NextListe knows no row came before, leaves
    // FirstRow true and sets an empty PreviousRow.
    liste.CurrentRow.clear();
    NextListe(liste, data);
    return true;
}

// Moves to the next row and parses it. At the end CurrentRow and the fields are left alone, so
// both CurrentRow and PreviousRow then hold the last row.
void NextListe(TListe& liste, TReportData* data) {
    liste.PreviousRow = liste.CurrentRow;
    if (!liste.CurrentRow.isEmpty())
        liste.FirstRow = false;
    QFile* file = FileOf(liste);
    if (!file) {
        liste.EndOfData = true;
        return;
    }
    QString line;
    bool got = false;
    while (ReadLine(*file, line)) {
        if (!line.isEmpty()) {
            got = true;
            break;
        }
    }
    // The data end with the closing ":#Données" line. A complete last row without it is kept
    // rather than lost.
    if (!got || IsDonneesLine(line)) {
        liste.EndOfData = true;
        return;
    }
    if (file->atEnd() && !line.trimmed().endsWith(kRecordEnd)) {
        liste.EndOfData = true;
        return;
    }
    QString row = line;
    // A value may contain line breaks, so lines are joined with CR LF until one ends with the
    // closing mark or the file ends.
    while (!line.endsWith(kRecordEnd) && !file->atEnd()) {
        ReadLine(*file, line);
        row += QStringLiteral("\r\n") + line;
    }
    liste.CurrentRow = row.trimmed();
    ParseRowText(liste, liste.CurrentRow, data);
}

void ParseListeRow(TListe& liste, TReportData* data) {
    ParseRowText(liste, liste.CurrentRow, data);
}
void ParseListePreviousRow(TListe& liste, TReportData* data) {
    ParseRowText(liste, liste.PreviousRow, data);
}

void CloseListe(TListe& liste) {
    if (liste.DataFile)
        liste.DataFile->close();
    liste.DataFile.reset();
}

void ParseReportData(TReportData& data, const QString& input, const QString& reportPath,
                     const QString& globalListName, QString* keptText) {
    data.Clear();
    QString text = input;
    if (text.mid(1, 2) == QLatin1String(":\\") || text.startsWith(QLatin1String("\\\\")) ||
        text.startsWith(QLatin1String(".\\"))) {
        const QString path = HostPath(text, FolderOf(reportPath));
        QFile file(path);
        if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
            Trace(QStringLiteral("NOT FOUND - ") + text);
            if (keptText)
                keptText->clear();
            return;
        }
        QStringList lines;
        QString line;
        while (ReadLine(file, line))
            lines << line;
        text = lines.join(QStringLiteral("\r\n"));
    }
    // Handed out before parsing, so the caller gets the text even when it holds no usable record.
    if (keptText)
        *keptText = text;
    qsizetype pos = 0;
    for (;;) {
        // For "([[Total@#@N@#@12,5]])" start is 0 and end is 19; the record is the 16 characters
        // between the marks, and the search goes on from 22. A record without a closing mark ends
        // the scan.
        const qsizetype start = text.indexOf(kRecordStart, pos);
        if (start < 0)
            break;
        const qsizetype end = text.indexOf(kRecordEnd, start + 3);
        if (end < 0)
            break;
        const QString record = text.mid(start + 3, end - start - 3);
        pos = end + 3;
        const QString type = ExtractItem(record, 2, kSep);
        if (type.isEmpty())
            continue;
        const QString name = ExtractItem(record, 1, kSep);
        const QString value = ExtractItem(record, 3, kSep);
        switch (type[0].toUpper().unicode()) {
        case 'C':
        case 'D':
        case 'H':
        case 'I':
        case 'N': {
            const char16_t letter = type[0].unicode();
            auto champ = std::make_unique<TChamp>(name, letter < 128 ? char(letter) : '?');
            SetChampValue(*champ, value);
            data.SingleFields.push_back(std::move(champ));
            break;
        }
        case 'L': {
            auto liste = std::make_unique<TListe>();
            // data is passed along so that the list's W columns can register their documents in
            // it. A list that fails to load is dropped.
            if (LoadListeFromRecord(*liste, record, reportPath, &data))
                data.Lists.push_back(std::move(liste));
            break;
        }
        case 'W': {
            auto doc = std::make_unique<TObjetRTF>();
            doc->Name = name;
            doc->RtfSource = value;
            // Only the name after the last backslash is kept, so ".\sub\a.rtf" is looked for
            // directly in the report's folder.
            if (value.startsWith(QLatin1String(".\\"))) {
                const qsizetype slash = value.lastIndexOf(u'\\');
                doc->RtfSource = FolderOf(reportPath) + value.mid(slash + 1);
            }
            data.RtfDocuments.push_back(std::move(doc));
            break;
        }
        default:
            break;
        }
    }
    // Done after the scan because the global list's record may stand anywhere in the text. The
    // first match is used, and the new list is a separate object built by CopyStructure.
    if (!globalListName.isEmpty()) {
        for (const auto& liste : data.Lists) {
            if (!SameTextAscii(liste->Name, globalListName))
                continue;
            data.GlobalList = std::make_unique<TListe>();
            CopyStructure(*data.GlobalList, *liste);
            data.GlobalList->Name = liste->Name + QStringLiteral(" (*)");
            break;
        }
    }
}

} // namespace reportgen
