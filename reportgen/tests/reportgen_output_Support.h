// Shared by the output and export tests and the host's demo: a burial authorisation built in code
// (commune and deceased fields, an act number as a Code 39 bar code, a list of the deceased of
// the grave with a total of their ages, a page footer with the page number), its host data
// string and list file.
#pragma once

#include "UDocument.h"

#include "Cp1252.h"
#include "RichText.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

namespace reportgen::sample {

// Builds the text in order: plain prefix, insert point, then trailing text in the default
// character format. CharacterCount is read again before each insertion because the insert point
// itself lengthens the text, so an old count would put the tail in the wrong place. The callers
// here pass '@' for single fields, '~' for list columns and '+' for the total.
inline QByteArray FieldText(const QString& before, QChar kind, const QString& visible,
                            const QString& command, const QString& after = QString()) {
    richtext::TRichText rt;
    rt.SetPlainText(before);
    rt.InsertInsertPoint(rt.CharacterCount(), kind, visible, command);
    rt.InsertText(rt.CharacterCount(), after, QTextCharFormat());
    return rt.Rtf();
}

inline QByteArray PlainText(const QString& text) {
    richtext::TRichText rt;
    rt.SetPlainText(text);
    return rt.Rtf();
}

// The section index s and band index b are stored unchecked, so they must match the order in which
// the page's sections and bands were added.
inline TObjet* AddObjet(TDocument& doc, int kind, int s, int b, const QString& name, double left,
                        double top, double width, double height, const QByteArray& content) {
    auto o = std::make_unique<TObjet>(kind);
    o->Name = name;
    // Numbered from the size before the push, so the first object is Objet1 and the bar code,
    // fifth in BuildBurialReport, is Objet5.
    o->Identifier = QStringLiteral("Objet%1").arg(doc.Objets.size() + 1);
    o->SectionIndex = s;
    o->BandIndex = b;
    o->Left = left;
    o->Top = top;
    o->Width = width;
    o->Height = height;
    o->Content = content;
    doc.Objets.push_back(std::move(o));
    // The object sits on the heap behind a unique_ptr, so the returned pointer stays good while
    // later objects are appended; the document keeps ownership.
    return doc.Objets.back().get();
}

// The report: page header, body with the fields and the bar code, list "Defunts", page footer.
inline void BuildBurialReport(TDocument& doc) {
    doc.ClearReport();
    doc.NewReport(QStringLiteral("CIM"));
    // Pages must be empty from here on: the page built below is appended, and CurrentPage is then
    // taken from the front of the list.
    doc.ClearReport();
    doc.Header.Title = QStringLiteral("Autorisation d'inhumation");
    doc.Header.Author = QStringLiteral("Mairie");
    auto page = std::make_unique<TPage>();
    // Appends a section with one band for each height. The order of the calls fixes the section
    // indexes that AddObjet uses below: 0 header, 1 body, 2 list, 3 footer.
    auto add = [&](const QString& name, int kind, const QList<double>& heights) {
        auto s = std::make_unique<TSection>();
        s->Name = name;
        s->Kind = kind;
        // The list name ties three places together: this section, the "[Defunts::...]" commands of
        // its fields and the "Defunts" entry in BurialData. Renaming one means renaming all.
        if (kind == skList)
            s->ListName = QStringLiteral("Defunts");
        page->Sections.push_back(std::move(s));
        TSection* sec = page->Sections.back().get();
        for (double h : heights) {
            TBande* band = sec->AddBand();
            band->Height = h;
            band->Name = name;
        }
        return sec;
    };
    add(QStringLiteral("En-Tête"), skPageHeader, {2.0});
    TSection* body = add(QStringLiteral("Corps"), skNormal, {4.5});
    body->Bands[0]->Borders[bdBottom] = TBorder{bsSingle, 0};
    // Band 0 is the heading, band 1 the row with the columns and band 2 the closing band with the
    // total. Band 1 keeps the section's name, the other two get their own.
    TSection* list = add(QStringLiteral("Liste"), skList, {0.8, 0.6, 0.8});
    list->Bands[0]->Name = QStringLiteral("Debut de Liste");
    list->Bands[2]->Name = QStringLiteral("Fin de Liste ");
    list->Bands[2]->Borders[bdTop] = TBorder{bsDouble, 0x000000FF};
    add(QStringLiteral("Pied de page"), skPageFooter, {1.0});
    // The move leaves page null, so add must not be called after this. The body and list pointers
    // stay valid, since only the ownership of the page changes hands.
    doc.Pages.push_back(std::move(page));
    doc.CurrentPage = doc.Pages.front().get();

    // Positions count from the top left of the band. In the body the texts end at 12 across and
    // the bar code runs from 12.5 to 18.5, so they stand side by side, and the lowest text ends at
    // 1.8 + 0.6 = 2.4 in a band of 4.5.
    AddObjet(doc, okText, 0, 0, QStringLiteral("Titre"), 0, 0.2, 19, 1.0,
             FieldText(QStringLiteral("Autorisation d'inhumation - "), u'@',
                       QStringLiteral("[Commune]"), QStringLiteral("[Commune]@#@")));
    AddObjet(doc, okText, 1, 0, QStringLiteral("Defunt"), 0, 0.2, 12, 0.6,
             FieldText(QStringLiteral("Défunt : "), u'@', QStringLiteral("[Defunt]"),
                       QStringLiteral("[Defunt]@#@")));
    AddObjet(doc, okText, 1, 0, QStringLiteral("Date"), 0, 1.0, 12, 0.6,
             FieldText(QStringLiteral("Date de l'inhumation : "), u'@',
                       QStringLiteral("[DateInhumation]"), QStringLiteral("[DateInhumation]@#@")));
    AddObjet(doc, okText, 1, 0, QStringLiteral("Concession"), 0, 1.8, 12, 0.6,
             FieldText(QStringLiteral("Concession : "), u'@', QStringLiteral("[Concession]"),
                       QStringLiteral("[Concession]@#@")));
    // Unlike the text objects, the bar code's content is the bare field name as Windows-1252
    // bytes, with no RTF and no brackets; BurialData supplies a value under the same name.
    TObjet* bar = AddObjet(doc, okBarCode, 1, 0, QStringLiteral("CodeActe"), 12.5, 0.2, 6, 1.5,
                           rtl::toCp1252(QStringLiteral("NumeroActe")));
    bar->ImageSource = 0; // Code 39
    AddObjet(doc, okText, 2, 0, QStringLiteral("EnteteListe"), 0, 0.1, 19, 0.6,
             PlainText(QStringLiteral("Défunts inhumés dans la concession")));
    // The visible text shows the column alone, while the command puts the list name and "::"
    // before it. The three columns cover 0 to 8, 8 to 14 and 15 to 18.
    AddObjet(
        doc, okText, 2, 1, QStringLiteral("Nom"), 0, 0, 8, 0.5,
        FieldText(QString(), u'~', QStringLiteral("[Nom]"), QStringLiteral("[Defunts::Nom]@#@")));
    AddObjet(doc, okText, 2, 1, QStringLiteral("Prenom"), 8, 0, 6, 0.5,
             FieldText(QString(), u'~', QStringLiteral("[Prenom]"),
                       QStringLiteral("[Defunts::Prenom]@#@")));
    AddObjet(
        doc, okText, 2, 1, QStringLiteral("Age"), 15, 0, 3, 0.5,
        FieldText(QString(), u'~', QStringLiteral("[Age]"), QStringLiteral("[Defunts::Age]@#@")));
    // Placed in the closing band rather than the row band, so it stands once below the rows. For
    // the three default sample rows the ages add up to 84 + 90 + 67 = 241.
    AddObjet(doc, okText, 2, 2, QStringLiteral("Total"), 8, 0.1, 10, 0.5,
             FieldText(QStringLiteral("Total des âges : "), u'+', QStringLiteral("[Age]"),
                       QStringLiteral("[Defunts::Age]@#@")));
    AddObjet(doc, okText, 3, 0, QStringLiteral("Page"), 0, 0, 5, 0.5,
             FieldText(QStringLiteral("Page "), u'@', QStringLiteral("[Numéro de page]"),
                       QStringLiteral("[_Variables:Numéro de page]@#@")));
}

// Writes the list file of the deceased; rows: name, first name, age.
inline bool WriteDefuntsList(const QString& path, const QList<QStringList>& rows) {
    // The column declarations give the order of the cells in every row: a first sample row becomes
    // ([[MARTIN@#@Jeanne@#@84]]).
    QString text = QStringLiteral(":#Champs\r\nC Nom\r\nC Prenom\r\nN Age\r\n:#Champs\r\n\r\n"
                                  ":#Données\r\n");
    for (const QStringList& r : rows)
        text += QStringLiteral("([[") + r.join(QStringLiteral("@#@")) + QStringLiteral("]])\r\n");
    text += QStringLiteral(":#Données\r\n");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // The text always holds the column declarations, so even an empty list of rows writes more
    // than zero bytes and returns true; a failed write gives -1 and so false.
    return f.write(rtl::toCp1252(text)) > 0;
}

// Repeats the three base rows as often as needed; a count of zero or less gives an empty list.
inline QList<QStringList> SampleDefunts(int count = 3) {
    const QList<QStringList> base = {
        {QStringLiteral("MARTIN"), QStringLiteral("Jeanne"), QStringLiteral("84")},
        {QStringLiteral("MARTIN"), QStringLiteral("Louis"), QStringLiteral("90")},
        {QStringLiteral("DURAND"), QStringLiteral("Élise"), QStringLiteral("67")}};
    QList<QStringList> rows;
    for (int i = 0; i < count; ++i) {
        QStringList r = base[i % base.size()];
        // Beyond three rows every first name gets its row number, the first three included, so
        // that repeated people can be told apart: with five rows, row 1 is "Jeanne 1" and row 4 is
        // "Jeanne 4". Up to three rows keep the plain names.
        if (count > base.size())
            r[1] += QStringLiteral(" %1").arg(i + 1);
        rows << r;
    }
    return rows;
}

// The host data string naming the list file.
inline QString BurialData(const QString& listPath) {
    // Each entry holds name, type and value parted by "@#@". The C entries carry their value
    // directly, while the L entry carries the path of the file written by WriteDefuntsList. The
    // names must match those in the fields of BuildBurialReport.
    return QStringLiteral("([[Commune@#@C@#@Sénas]])([[Defunt@#@C@#@MARTIN Louis]])"
                          "([[DateInhumation@#@C@#@14/03/2024]])([[Concession@#@C@#@A-12-0042]])"
                          "([[NumeroActe@#@C@#@INH-2024-0042]])([[Defunts@#@L@#@") +
           listPath + QStringLiteral("]])");
}

} // namespace reportgen::sample

#include "PrintSystem.h"

#include <QImage>
#include <QPainter>

namespace reportgen::sample {

// A print system for tests: printers described in code, jobs kept as pictures of their pages.
class FakePrintSystem : public printing::PrintSystem {
public:
    // A record outlives its FakeJob, so a test can inspect it afterwards. It gains one sheet size
    // in millimetres for each page begun, and sent turns true only in finish; an aborted job stays
    // in the list with sent false.
    struct Job {
        printing::JobSettings settings;
        QList<QSizeF> sheets;
        bool sent = false;
    };
    QList<printing::PrinterDescription> printers;
    QString defaultName;
    QList<Job> jobs;

    QStringList printerNames() override {
        QStringList names;
        for (const auto& p : printers)
            names << p.name;
        return names;
    }
    QString defaultPrinter() override { return defaultName; }
    // The name is matched without regard to case and the first match wins. When nothing matches, d
    // is left as it was and error, if given, is set.
    bool describe(const QString& name, printing::PrinterDescription& d, QString* error) override {
        for (const auto& p : printers) {
            if (p.name.compare(name, Qt::CaseInsensitive) == 0) {
                d = p;
                return true;
            }
        }
        if (error)
            *error = QStringLiteral("inconnue");
        return false;
    }
    // Refers to its record by index, because a reference into the jobs list could dangle once
    // another beginJob makes the list grow. The print system must outlive the job.
    class FakeJob : public printing::PrintJob {
    public:
        FakeJob(FakePrintSystem& s, int index) : m_system(s), m_index(index) {}
        bool beginPage(const QSizeF& sheet, bool, QString*) override {
            // The old painter has to end before the image it draws on is replaced.
            m_painter.reset();
            // Millimetres become pixels at 72 dpi, cut to whole numbers: an A4 sheet of 210 x 297
            // gives 595 x 841.
            m_image = QImage(QSize(int(sheet.width() * 72 / 25.4), int(sheet.height() * 72 / 25.4)),
                             QImage::Format_RGB32);
            m_painter = std::make_unique<QPainter>(&m_image);
            m_system.jobs[m_index].sheets << sheet;
            return true;
        }
        // Null before the first beginPage and again after finish or abort.
        QPainter* painter() override { return m_painter.get(); }
        int resolution() const override { return 72; }
        QPoint physicalOffset() const override { return {}; }
        bool finish(QString*) override {
            m_painter.reset();
            m_system.jobs[m_index].sent = true;
            return true;
        }
        void abort() override { m_painter.reset(); }
        int pageCount() const override { return int(m_system.jobs[m_index].sheets.size()); }

    private:
        FakePrintSystem& m_system;
        int m_index;
        QImage m_image;
        // Declared after m_image so that it is destroyed first, while its paint device still
        // exists.
        std::unique_ptr<QPainter> m_painter;
    };
    std::unique_ptr<printing::PrintJob> beginJob(const printing::JobSettings& settings,
                                                 QString*) override {
        jobs << Job{settings, {}, false};
        return std::make_unique<FakeJob>(*this, int(jobs.size()) - 1);
    }

    // Describes a printer whose keywords are the tray names without spaces, at the same positions:
    // "Tray 1" gets the keyword "Tray1". The resolution equals the one FakeJob reports.
    static printing::PrinterDescription Printer(const QString& name, const QStringList& trays,
                                                const QString& defaultTray, bool copies = true) {
        printing::PrinterDescription d;
        d.name = name;
        d.trayNames = trays;
        d.trayKeywords = trays;
        for (QString& k : d.trayKeywords)
            k.remove(QLatin1Char(' '));
        d.defaultTray = defaultTray;
        d.duplex = true;
        d.copies = copies;
        d.resolution = 72;
        return d;
    }
};

} // namespace reportgen::sample
