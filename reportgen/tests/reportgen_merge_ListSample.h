// A list report as the cemetery offices print them, for the merge and PDF benchmarks: six columns
// a row (name, first name, birth and death dates, location, fee), a break on the sector with the
// count and the sum of the fees of each sector, a page header and a page footer.
#pragma once

#include "UDocument.h"

#include "Cp1252.h"
#include "RichText.h"

#include <QFile>
#include <QString>

namespace reportgen::sample {

// Insert point goes at CharacterCount(), directly behind the leading text, so an empty before puts
// the field at the very start. The result is the finished RTF, ready to be used as an object's
// Content.
inline QByteArray ListFieldText(const QString& before, QChar kind, const QString& visible,
                                const QString& command) {
    richtext::TRichText rt;
    rt.SetPlainText(before);
    rt.InsertInsertPoint(rt.CharacterCount(), kind, visible, command);
    return rt.Rtf();
}

// s and b are positions in the section and band order that BuildSixColumnList sets up. The
// identifier is taken from the size before the push, so the first object in an empty report
// becomes Objet1. Top 0.05 plus height 0.45 exactly fills the 0.5 row band, so a taller object
// would no longer fit there.
inline void AddListText(TDocument& doc, int s, int b, const QString& name, double left,
                        double width, const QByteArray& content) {
    auto o = std::make_unique<TObjet>(okText);
    o->Name = name;
    o->Identifier = QStringLiteral("Objet%1").arg(doc.Objets.size() + 1);
    o->SectionIndex = s;
    o->BandIndex = b;
    o->Left = left;
    o->Top = 0.05;
    o->Width = width;
    o->Height = 0.45;
    o->Content = content;
    doc.Objets.push_back(std::move(o));
}

// Sections: 0 page header, 1 the list "Defunts" (list header, sector header, row, sector
// footer, list footer), 2 page footer.
inline void BuildSixColumnList(TDocument& doc) {
    doc.ClearReport();
    auto page = std::make_unique<TPage>();
    // The page owns the section once it is moved in, hence the pointer is read back from Sections.
    // It stays valid when further sections are added, because the container moves the owning
    // pointers and not the sections themselves.
    auto section = [&](int kind, const QList<double>& heights) {
        auto s = std::make_unique<TSection>();
        s->Kind = kind;
        for (double h : heights)
            s->AddBand()->Height = h;
        page->Sections.push_back(std::move(s));
        return page->Sections.back().get();
    };
    section(skPageHeader, {1.2});
    // These five heights create bands 0 to 4, and the AddListText calls below address them by that
    // index, so changing their order means renumbering the calls.
    TSection* list = section(skList, {0.8, 0.7, 0.5, 0.7, 0.8});
    list->ListName = QStringLiteral("Defunts");
    list->BreakLevels = 1;
    section(skPageFooter, {0.8});
    doc.Pages.push_back(std::move(page));
    // The local page pointer is empty after the move, so the page has to be reached through
    // doc.Pages.
    doc.CurrentPage = doc.Pages.front().get();

    // For "Nom" this shows [Nom] and carries the command [Defunts::Nom]@#@.
    auto field = [](const QString& name) {
        return ListFieldText(QString(), u'~', QLatin1Char('[') + name + QLatin1Char(']'),
                             QStringLiteral("[Defunts::") + name + QStringLiteral("]@#@"));
    };
    richtext::TRichText title;
    title.SetPlainText(QStringLiteral("Registre des défunts par secteur"));
    AddListText(doc, 0, 0, QStringLiteral("Titre"), 0, 19, title.Rtf());
    richtext::TRichText head;
    head.SetPlainText(QStringLiteral("Nom\tPrénom\tNé le\tDécédé le\tEmplacement\tRedevance"));
    AddListText(doc, 1, 0, QStringLiteral("Entete"), 0, 19, head.Rtf());
    AddListText(doc, 1, 1, QStringLiteral("Secteur"), 0, 12,
                ListFieldText(QStringLiteral("Secteur "), u'~', QStringLiteral("[Secteur]"),
                              QStringLiteral("[Defunts::Secteur]@#@")));
    // Each left plus width gives the next left, and the last column ends at 16 + 3 = 19, the width
    // of the title and heading. The names double as field names and must match those declared by
    // WriteSixColumnList.
    const struct {
        const char* name;
        double left, width;
    } columns[] = {{"Nom", 0, 4},         {"Prenom", 4, 3.5},      {"Naissance", 7.5, 2.5},
                   {"Deces", 10, 2.5},    {"Emplacement", 12.5, 3.5}, {"Montant", 16, 3}};
    for (const auto& c : columns)
        AddListText(doc, 1, 2, QString::fromLatin1(c.name), c.left, c.width,
                    field(QString::fromLatin1(c.name)));
    AddListText(doc, 1, 3, QStringLiteral("Nombre"), 0, 8,
                ListFieldText(QStringLiteral("Défunts du secteur : "), u'~',
                              QStringLiteral("[Nombre]"),
                              QStringLiteral("[Defunts::_Variables:Compteurs:Secteur]@#@")));
    // Same command as the row's Montant field; only the kind '+' instead of '~' sets the sector
    // total apart.
    AddListText(doc, 1, 3, QStringLiteral("Total"), 12.5, 6.5,
                ListFieldText(QStringLiteral("Total : "), u'+', QStringLiteral("[Montant]"),
                              QStringLiteral("[Defunts::Montant]@#@")));
    AddListText(doc, 2, 0, QStringLiteral("Page"), 0, 5,
                ListFieldText(QStringLiteral("Page "), u'@', QStringLiteral("[Numéro de page]"),
                              QStringLiteral("[_Variables:Numéro de page]@#@")));
}

// The list file: rows in sectors of 40.
inline bool WriteSixColumnList(const QString& path, int rows) {
    // The seven typed fields are declared in the order in which each row below lists its values.
    QString text = QStringLiteral(":#Champs\r\nC Secteur\r\nC Nom\r\nC Prenom\r\nD Naissance\r\n"
                                  "D Deces\r\nC Emplacement\r\nN Montant\r\nR Secteur\r\n"
                                  ":#Champs\r\n\r\n:#Données\r\n");
    static const char* const names[] = {"MARTIN", "BERNARD", "DUBOIS", "THOMAS", "ROBERT",
                                        "RICHARD", "PETIT", "DURAND", "LEROY", "MOREAU"};
    // These hold accents and are decoded as UTF-8, while the surnames are plain ASCII.
    static const char* const firsts[] = {"Jeanne", "Louis", "Élise", "Marcel", "Françoise",
                                         "André", "Hélène", "René"};
    // Row 45 gives S001, RICHARD, André, 18/10/1965, 08/10/2013, A-15-0045 and 145,50. Days stop
    // at 28, so they exist in every month, and births from 1920 to 1979 precede deaths from 2010
    // to 2023. Each arg() fills the lowest marker left, so the calls must keep this order and no
    // value may contain a marker itself.
    for (int i = 0; i < rows; ++i) {
        text += QStringLiteral("([[%1@#@%2@#@%3@#@%4/%5/19%6@#@%7/%8/20%9@#@%10@#@%11,50]])\r\n")
                    .arg(QStringLiteral("S%1").arg(i / 40, 3, 10, QLatin1Char('0')))
                    .arg(QLatin1String(names[i % 10]))
                    .arg(QString::fromUtf8(firsts[i % 8]))
                    .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                    .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                    .arg(20 + i % 60)
                    .arg(1 + (i * 7) % 28, 2, 10, QLatin1Char('0'))
                    .arg(1 + (i * 5) % 12, 2, 10, QLatin1Char('0'))
                    .arg(10 + i % 14, 2, 10, QLatin1Char('0'))
                    .arg(QStringLiteral("A-%1-%2").arg(i % 30).arg(i % 400, 4, 10, QLatin1Char('0')))
                    .arg(100 + i % 250);
    }
    text += QStringLiteral(":#Données\r\n");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // QFile::write returns -1 on failure. The text has its header even with no rows, so zero rows
    // still make a file.
    return f.write(rtl::toCp1252(text)) > 0;
}

} // namespace reportgen::sample
