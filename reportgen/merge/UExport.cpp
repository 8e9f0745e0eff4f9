#include "UExport.h"

#include "UBiffWorkbook.h"
#include "UConditions.h"
#include "UDonnees.h"
#include "UFormats.h"
#include "UGlobals.h"
#include "URuptures.h"

#include "Cp1252.h"

#include <QFile>
#include <QSaveFile>

namespace reportgen {

namespace {
// Spreadsheet programs run a text cell starting with one of these as a formula, blanks and tabs
// before it skipped.
bool readAsFormula(const QString& v) {
    qsizetype i = 0;
    while (i < v.size() && (v[i] == u' ' || v[i] == u'\t'))
        ++i;
    return i < v.size() && (v[i] == u'=' || v[i] == u'+' || v[i] == u'-' || v[i] == u'@');
}
} // namespace

QString ExportCell(const QString& value, QChar separator, bool number) {
    QString v = value;
    if (!number && readAsFormula(v))
        v.prepend(u'\'');
    if (v.contains(separator) || v.contains(u'"') || v.contains(u'\r') || v.contains(u'\n'))
        v = u'"' + QString(v).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    return v;
}

double ExportNumber(const QString& value) {
    QString t = value.trimmed();
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0.0;
}

namespace {

const QString kCreateError = QString::fromUtf8("Erreur lors de la cr\xc3\xa9"
                                               "ation du fichier...");

QString CellValue(const TChamp& f) {
    if (f.TypeLetter == 'D')
        return FormatDate(f.Value, QString(), QStringLiteral("FRA"));
    if (f.TypeLetter == 'H') {
        try {
            return FormatTime(f.Value, QString(), QStringLiteral("FRA"));
        } catch (...) {
            return f.Value;
        }
    }
    return f.Value;
}

// Workbook export: the whole sheet is built, then saved in one go.
bool ExportExcel(TListe& liste, const QStringList& columns, const std::vector<TChamp*>& fields,
                 const QString& path, QString* error) {
    TBiffWorkbook book;
    for (int c = 0; c < columns.size(); ++c)
        book.SetText(0, c, columns[c]);
    int row = 1;
    if (OpenListe(liste)) {
        while (!liste.EndOfData && row < TBiffWorkbook::kMaxRows) {
            for (size_t c = 0; c < fields.size(); ++c) {
                const TChamp* f = fields[c];
                if (!f)
                    book.SetText(row, int(c), QString());
                else if (f->TypeLetter == 'N')
                    book.SetNumber(row, int(c), ExportNumber(f->Value));
                else
                    book.SetText(
                        row, int(c),
                        CellValue(*f).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            }
            ++row;
            NextListe(liste);
        }
        CloseListe(liste);
    }
    if (book.SaveToFile(path))
        return true;
    if (error)
        *error = kCreateError;
    return false;
}

} // namespace

bool ExportListe(const TListe& source, const QStringList& columns, TExportFormat format,
                 QChar separator, const QString& path, QString* error) {
    TListe liste; // a reader of its own
    CopyStructure(liste, source);
    std::vector<TChamp*> fields;
    for (const QString& c : columns)
        fields.push_back(FindChamp(liste.Fields, c));
    if (format == TExportFormat::Excel)
        return ExportExcel(liste, columns, fields, path, error);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = kCreateError;
        return false;
    }
    const QChar sep = format == TExportFormat::Csv ? QChar(u';') : separator;
    QString out;
    if (format == TExportFormat::Xml)
        out += QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<Liste>\r\n");
    else
        out += columns.join(sep) + QStringLiteral("\r\n");
    int index = 0;
    if (OpenListe(liste)) {
        while (!liste.EndOfData) {
            if (format == TExportFormat::Xml) {
                out += QStringLiteral("<Element ID=\"%1\">\r\n").arg(index);
                for (size_t i = 0; i < fields.size(); ++i)
                    out += QStringLiteral("<Champ NOM=\"") +
                           EscapeXml(QString(columns[int(i)]).remove(u'"')) +
                           QStringLiteral("\">") +
                           (fields[i] ? EscapeXml(CellValue(*fields[i])) : QString()) +
                           QStringLiteral("</Champ>\r\n");
                out += QStringLiteral("</Element>\r\n");
            } else {
                QStringList cells;
                for (TChamp* f : fields)
                    cells << (f ? ExportCell(CellValue(*f), sep, f->TypeLetter == 'N') : QString());
                out += cells.join(sep) + QStringLiteral("\r\n");
            }
            ++index;
            NextListe(liste);
        }
        CloseListe(liste);
    }
    if (format == TExportFormat::Xml)
        out += QStringLiteral("</Liste>\r\n");
    file.write(rtl::toCp1252(out));
    if (!file.commit()) {
        if (error)
            *error = kCreateError;
        return false;
    }
    return true;
}

} // namespace reportgen
