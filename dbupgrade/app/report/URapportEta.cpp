/*
 * Builds the update report's template in memory and saves it as a file. BuildRapportEta lays out
 * one page through TBuilder: sections go into the page, while text objects and display conditions
 * go into the document and find their place by section and band index or by name. Because of this,
 * the order of the sections and the spelling of the names are part of the layout. WriteRapportEta
 * builds into a local document and passes on the result of the save.
 */
#include "URapportEta.h"

#include "UDocument.h"
#include "UEtaFile.h"
#include "UParam.h"

#include "RichText.h"

#include <QFont>
#include <QTextCharFormat>

namespace dbupgrade {

namespace {

// The list and its section share the same text but play different parts: kList prefixes the column
// names and is set as ListName, while kListSection and kDetailBand form the path by which a
// condition finds the detail band.
const QString kList = QStringLiteral("Rapport");
const QString kListSection = QStringLiteral("Rapport");
const QString kDetailBand = QStringLiteral("Détail");

// With 0 points no size is set in the format, so the text keeps the default one.
QTextCharFormat boldFormat(double points = 0) {
    QTextCharFormat f;
    f.setFontWeight(QFont::Bold);
    if (points > 0)
        f.setFontPointSize(points);
    return f;
}

// A text, optionally followed by one field: kind '~' for a column of the list (the command names
// "Rapport::column"), '@' for a single field or a variable.
QByteArray textRtf(const QString& text, const QTextCharFormat& format = QTextCharFormat(),
                   QChar kind = QChar(), const QString& visible = QString(),
                   const QString& command = QString()) {
    // The field goes in after the text, at the current end. For the page number, "Page " is
    // followed by a field that shows "[Numéro de page]" and carries the command
    // "[_Variables:Numéro de page]@#@". A null kind gives plain text without a field.
    richtext::TRichText rt;
    rt.SetPlainText(QString());
    if (!text.isEmpty())
        rt.InsertText(0, text, format);
    if (!kind.isNull())
        rt.InsertInsertPoint(rt.CharacterCount(), kind,
                             QLatin1Char('[') + visible + QLatin1Char(']'),
                             QLatin1Char('[') + command + QStringLiteral("]@#@"), format);
    return rt.Rtf();
}

// For "Texte" the field shows "[Texte]" and its command is "[Rapport::Texte]@#@".
QByteArray columnRtf(const QString& column, const QTextCharFormat& format = QTextCharFormat()) {
    return textRtf(QString(), format, u'~', column, kList + QStringLiteral("::") + column);
}

// Holds a reference to the document, which must outlive the builder.
class TBuilder {
public:
    explicit TBuilder(reportgen::TDocument& d) : doc(d) {}

    // Appends the section with its bands in the order given; those positions are the indexes that
    // objet expects. The page owns the section, and the returned pointer stays valid when more
    // sections are added because the vector moves only the owning pointers.
    reportgen::TSection* section(reportgen::TPage& page, const QString& name, int kind,
                                 const QList<std::pair<QString, double>>& bands) {
        auto s = std::make_unique<reportgen::TSection>();
        s->Name = name;
        s->Kind = kind;
        page.Sections.push_back(std::move(s));
        reportgen::TSection* sec = page.Sections.back().get();
        for (const auto& [bandName, height] : bands) {
            reportgen::TBande* b = sec->AddBand();
            b->Name = bandName;
            b->Height = height;
        }
        return sec;
    }

    // Takes the section and band as indexes without checking them. The document owns the object;
    // the pointer returned lets the caller change it afterwards, for instance to hide it at first.
    reportgen::TObjet* objet(int s, int b, const QString& name, double left, double top,
                             double width, double height, const QByteArray& content) {
        auto o = std::make_unique<reportgen::TObjet>(reportgen::okText);
        o->Name = name;
        // Counted before the object is added, so the first one is "Objet1".
        o->Identifier = QStringLiteral("Objet%1").arg(doc.Objets.size() + 1);
        o->SectionIndex = s;
        o->BandIndex = b;
        o->Left = left;
        o->Top = top;
        o->Width = width;
        o->Height = height;
        o->Content = content;
        doc.Objets.push_back(std::move(o));
        return doc.Objets.back().get();
    }

    // A condition on one column of the list: when it equals the value, the target (kind 2 a
    // band path, 3 an object name) is shown (action 2) or hidden (action 1).
    void condition(const QString& column, const QString& value, quint8 targetKind,
                   const QString& target, quint8 action) {
        // Conditions are named by their rank from 1, and each carries a single test.
        auto c = std::make_unique<reportgen::TCond>();
        c->Name = QString::number(doc.GlobalConds.size() + 1);
        c->Operator = 1;
        c->ThenKind = targetKind;
        c->ThenText = target;
        c->ThenAction = action;
        reportgen::TTest* t = c->AddTest();
        // The column is named as in columnRtf, with the list in front: "Rapport::Type".
        t->FieldName = kList + QStringLiteral("::") + column;
        t->Operator = 0;
        t->ValueKind = 0;
        t->Value = value;
        doc.GlobalConds.push_back(std::move(c));
    }

    reportgen::TDocument& doc;
};

} // namespace

// The steps depend on each other: the sections come first, then the objects and conditions that
// refer to them, and last the passes over the finished pages.
void BuildRapportEta(reportgen::TDocument& doc) {
    using namespace reportgen;
    doc.ClearReport();
    doc.NewReport(QStringLiteral("UPG"));
    doc.ClearReport();
    doc.Header.Title = QStringLiteral("Rapport de mise à jour");

    TBuilder b(doc);
    auto page = std::make_unique<TPage>();
    // The sections are numbered in the order they are added: 0 page header, 1 list, 2 page footer.
    // Adding one in between would shift the objects below to another section.
    TSection* header = b.section(*page, QStringLiteral("En-Tête"), skPageHeader,
                                 {{QStringLiteral("En-Tête"), 1.8}});
    header->Bands[0]->Borders[bdBottom] = TBorder{bsSingle, 0};
    // List bands: list heading, break heading, detail, break end, list end.
    TSection* list = b.section(*page, kListSection, skList,
                               {{QStringLiteral("Début de liste"), 0.9},
                                {QStringLiteral("Début Rupture"), 0.6},
                                {kDetailBand, 0.5},
                                {QStringLiteral("Fin Rupture"), 0.1},
                                {QStringLiteral("Fin de liste"), 0.4}});
    list->ListName = kList;
    // One break level goes with the one pair of break bands above, at indexes 1 and 3.
    list->BreakLevels = 1;
    list->Bands[0]->Borders[bdBottom] = TBorder{bsSingle, 0};
    list->Bands[4]->Borders[bdBottom] = TBorder{bsSingle, 0};
    b.section(*page, QStringLiteral("Pied de page"), skPageFooter,
              {{QStringLiteral("Pied de page"), 0.9}});
    // The page object itself does not move, only its ownership, so the section pointers remain
    // usable.
    doc.Pages.push_back(std::move(page));
    doc.CurrentPage = doc.Pages.front().get();

    // Page header: title and date of printing.
    b.objet(0, 0, QStringLiteral("Titre"), 0, 0.1, 19, 0.9,
            textRtf(QStringLiteral("Rapport de mise à jour des bases de données"), boldFormat(14)));
    b.objet(0, 0, QStringLiteral("DateEdition"), 0, 1.1, 12, 0.5,
            textRtf(QStringLiteral("Édité le "), QTextCharFormat(), u'@',
                    QStringLiteral("Date système"), QStringLiteral("_Variables:Date système")));

    // List heading: column captions.
    b.objet(1, 0, QStringLiteral("EnteteOperation"), 0, 0.3, 15, 0.5,
            textRtf(QStringLiteral("Opération"), boldFormat()));
    b.objet(1, 0, QStringLiteral("EnteteStatut"), 15.5, 0.3, 3.5, 0.5,
            textRtf(QStringLiteral("Statut"), boldFormat()));

    // Break heading: the log row once, a product's title in bold, the status in words.
    b.objet(1, 1, QStringLiteral("TitreProduit"), 0, 0.05, 15, 0.5,
            columnRtf(QStringLiteral("Texte"), boldFormat()))
        ->Visible = false;
    // TitreProduit and Texte overlap in the same band and show the same column. The bold one
    // starts hidden and appears when Type is 1, while the plain one starts visible and goes in
    // that case, so a row prints its text once.
    b.condition(QStringLiteral("Type"), QStringLiteral("1"), 3, QStringLiteral("TitreProduit"), 2);
    b.objet(1, 1, QStringLiteral("Texte"), 0.5, 0.05, 14.5, 0.5,
            columnRtf(QStringLiteral("Texte")));
    b.condition(QStringLiteral("Type"), QStringLiteral("1"), 3, QStringLiteral("Texte"), 1);
    // The four captions lie on the same spot, all hidden at first. A row with Statut 2 shows
    // "Statut2", the text "Avertissement"; a value outside this table shows none of them.
    const std::pair<QString, QString> statuses[] = {
        {QStringLiteral("1"), QStringLiteral("OK")},
        {QStringLiteral("2"), QStringLiteral("Avertissement")},
        {QStringLiteral("3"), QStringLiteral("Erreur")},
        {QStringLiteral("0"), QStringLiteral("En attente")}};
    for (const auto& [value, caption] : statuses) {
        const QString name = QStringLiteral("Statut") + value;
        b.objet(1, 1, name, 15.5, 0.05, 3.5, 0.5,
                textRtf(caption, value == QLatin1String("3") ? boldFormat() : QTextCharFormat()))
            ->Visible = false;
        b.condition(QStringLiteral("Statut"), value, 3, name, 2);
    }

    // Detail: one line of the row's comment; the band goes when the row has none.
    b.objet(1, 2, QStringLiteral("Commentaire"), 1.5, 0, 13.5, 0.5,
            columnRtf(QStringLiteral("Commentaire")));
    // The empty value matches a row without a comment. The target is the path "\Page
    // 1\Rapport\Détail", so renaming the section or the band must go through the constants.
    b.condition(QStringLiteral("Commentaire"), QString(), 2,
                QStringLiteral("\\Page 1\\") + kListSection + u'\\' + kDetailBand, 1);

    // Page footer: the page number.
    b.objet(2, 0, QStringLiteral("NumeroPage"), 14, 0.2, 5, 0.5,
            textRtf(QStringLiteral("Page "), QTextCharFormat(), u'@',
                    QStringLiteral("Numéro de page"), QStringLiteral("_Variables:Numéro de page")));
    // Run last, once every section, object and condition is in place.
    doc.UpdateBrokenListFlags();
    for (auto& p : doc.Pages)
        UpdatePageLayout(*p);
}

// The result reaches make_rapport_eta, which turns false into exit code 1 and so fails the build
// step.
bool WriteRapportEta(const QString& path) {
    reportgen::TDocument doc;
    BuildRapportEta(doc);
    reportgen::TParam param;
    param.Silent = true;
    return reportgen::SauveETA(doc, path, param);
}

} // namespace dbupgrade
