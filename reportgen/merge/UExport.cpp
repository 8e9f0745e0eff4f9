/*
 * Turns the rows of a list into a text, CSV, XML or workbook file. ExportListe copies the source's
 * structure into its own list and looks up each column name once, so the field pointers it keeps
 * show the current row's values as the reading moves on. For each row TExportCounters first writes
 * the counter fields, then the cells are formatted from the same fields, then NextListe moves on;
 * that order must hold. The workbook branches off to ExportExcel, while the other formats build
 * one string that is written at the end.
 */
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
    // In "  =A1" the index stops at 2, on the "=", so the cell counts as a formula. A value that
    // is empty or all blanks runs to the end and does not.
    qsizetype i = 0;
    while (i < v.size() && (v[i] == u' ' || v[i] == u'\t'))
        ++i;
    return i < v.size() && (v[i] == u'=' || v[i] == u'+' || v[i] == u'-' || v[i] == u'@');
}
} // namespace

// The apostrophe goes in before the quoting, so it ends up inside the quotes: with ";" as
// separator the text =1;2 becomes "'=1;2". Number cells skip the formula test, otherwise -5 would
// turn into text.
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

// An H value on which FormatTime throws is exported as stored, so one bad time does not end the
// export.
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

// The counter fields of each row, numbered as a list section numbers them: the counter of a
// break is the number of its group within the enclosing one, the general counter the row's
// number within its innermost group (within the whole list without breaks).
class TExportCounters {
public:
    // The pointers lead into liste.Fields, so the list must outlive this object and keep its
    // fields in place. A break whose key or counter field is not found keeps a null pointer, which
    // Row tests for.
    TExportCounters(const TListe& liste, const TListe& source) {
        m_general = FindChamp(liste.Fields,
                              QString::fromUtf8("_Variables:Compteurs:G\xc3\xa9n\xc3\xa9ral"));
        for (const auto& b : source.Breaks)
            m_levels.push_back(
                {FindChamp(liste.Fields, b->FieldName),
                 FindChamp(liste.Fields, QStringLiteral("_Variables:Compteurs:") + b->FieldName),
                 QString(), 0});
    }
    // Called once for each row read, before it is written.
    void Row() {
        // Index of the outermost break whose key differs from the previous row; m_levels.size()
        // means none changed. The first row takes 0, so that every level starts.
        size_t changed = m_first ? 0 : m_levels.size();
        for (size_t i = 0; !m_first && i < m_levels.size(); ++i)
            if (m_levels[i].key && m_levels[i].key->Value != m_levels[i].last) {
                changed = i;
                break;
            }
        // Without breaks both sides are 0, so after the first row the general counter just goes on
        // through the list.
        if (!m_first && changed == m_levels.size())
            ++m_row;
        else
            m_row = 1;
        // The changed level counts one more group and the levels inside it restart at 1. Breaks A
        // and B over the rows (a,x), (a,y), (b,y) give the counts 1,1 then 1,2 then 2,1.
        for (size_t i = changed; i < m_levels.size(); ++i)
            m_levels[i].count = i == changed && !m_first ? m_levels[i].count + 1 : 1;
        m_first = false;
        // The keys are remembered for all levels, also those outside the change, as the next row
        // is compared with this one.
        for (Level& l : m_levels) {
            l.last = l.key ? l.key->Value : QString();
            if (l.counter)
                l.counter->Value = QString::number(l.count);
        }
        if (m_general)
            m_general->Value = QString::number(m_row);
    }

private:
    // One break, in the order of the source's Breaks, outermost first; last holds the key's value
    // on the previous row.
    struct Level {
        const TChamp* key;
        TChamp* counter;
        QString last;
        int count;
    };
    std::vector<Level> m_levels;
    TChamp* m_general = nullptr;
    int m_row = 0;
    bool m_first = true;
};

// Workbook export: the whole sheet is built, then saved in one go.
bool ExportExcel(TListe& liste, const QStringList& columns, const std::vector<TChamp*>& fields,
                 TExportCounters& counters, const QString& path, QString* error) {
    TBiffWorkbook book;
    for (int c = 0; c < columns.size(); ++c)
        book.SetText(0, c, columns[c]);
    // Row 0 holds the column names, so list rows start at 1 and the loop ends at kMaxRows even if
    // the list has more.
    int row = 1;
    if (OpenListe(liste)) {
        while (!liste.EndOfData && row < TBiffWorkbook::kMaxRows) {
            counters.Row();
            for (size_t c = 0; c < fields.size(); ++c) {
                // A column whose name is not in the list has a null field; it still gets an empty
                // cell, so the later columns stay under their titles.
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
    // CopyStructure comes before the field lookup and the counters, since both take pointers into
    // this copy.
    TListe liste; // a reader of its own
    CopyStructure(liste, source);
    std::vector<TChamp*> fields;
    for (const QString& c : columns)
        fields.push_back(FindChamp(liste.Fields, c));
    TExportCounters counters(liste, source);
    if (format == TExportFormat::Excel)
        return ExportExcel(liste, columns, fields, counters, path, error);
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // export leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = kCreateError;
        return false;
    }
    // CSV uses the semicolon whatever separator the caller passes; only the Text format takes the
    // caller's.
    const QChar sep = format == TExportFormat::Csv ? QChar(u';') : separator;
    QString out;
    if (format == TExportFormat::Xml)
        out += QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<Liste>\r\n");
    else
        out += columns.join(sep) + QStringLiteral("\r\n");
    // Numbers the Element IDs from 0.
    int index = 0;
    if (OpenListe(liste)) {
        while (!liste.EndOfData) {
            counters.Row();
            if (format == TExportFormat::Xml) {
                out += QStringLiteral("<Element ID=\"%1\">\r\n").arg(index);
                // fields and columns run in parallel, so one index serves both. Double quotes are
                // dropped from the name, which stands in a quoted attribute.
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
    // The bytes match the encoding named in the XML declaration. An error while writing shows up
    // as a false commit(), so that one test covers both steps.
    file.write(rtl::toCp1252(out));
    if (!file.commit()) {
        if (error)
            *error = kCreateError;
        return false;
    }
    return true;
}

} // namespace reportgen
