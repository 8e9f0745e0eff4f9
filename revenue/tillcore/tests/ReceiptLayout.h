#pragma once
// Our receipt layout "RGQuittance.Eta", built with the report model: the régie, the receipt
// number and date, the reference, the payment with its mode and cheque, the agent. Shared by
// the tests and the host's demo driver.

#include "UEtaFile.h"
#include "UParam.h"
#include "reportgen_output_Support.h"

namespace tillcore::sample {

inline bool WriteReceiptLayout(const QString& path) {
    using namespace reportgen;
    using namespace reportgen::sample;
    TDocument doc;
    doc.ClearReport();
    doc.NewReport(QStringLiteral("RG"));
    doc.ClearReport();
    doc.Header.Title = QStringLiteral("Quittance");
    doc.Header.Author = QStringLiteral("Régie");
    auto page = std::make_unique<TPage>();
    auto section = std::make_unique<TSection>();
    section->Name = QStringLiteral("Corps");
    section->Kind = skNormal;
    page->Sections.push_back(std::move(section));
    TSection* body = page->Sections.back().get();
    TBande* band = body->AddBand();
    band->Height = 11.5;
    band->Name = QStringLiteral("Corps");
    band->Borders[bdBottom] = TBorder{bsSingle, 0};
    doc.Pages.push_back(std::move(page));
    doc.CurrentPage = doc.Pages.front().get();

    struct Line {
        const char* name;
        const char* label;
        const char* field;
        double left, top, width;
    };
    static const Line lines[] = {
        {"Regie", "", "Zavid:Nom", 0, 1.4, 19},
        {"Numero", "Quittance n° ", "Paiement:Quittance:Numéro", 0, 2.6, 9},
        {"DateQuit", "du ", "Paiement:Quittance:Date", 10, 2.6, 9},
        {"Reference", "Objet : ", "Zavid:RefText", 0, 3.8, 19},
        {"Type", "Nature : ", "Paiement:Type", 0, 4.6, 19},
        {"Date", "Payé le ", "Paiement:Date de paiement", 0, 5.6, 9},
        {"Montant", "Montant reçu : ", "Paiement:Montant", 10, 5.6, 9},
        {"Mode", "Mode de règlement : ", "Paiement:Règlement:Mode", 0, 6.4, 9},
        {"Cheque", "Chèque n° ", "Paiement:Chèque:Numéro", 10, 6.4, 9},
        {"Banque", "Banque : ", "Paiement:Chèque:Banque", 0, 7.2, 9},
        {"Tireur", "Tireur : ", "Paiement:Chèque:Tireur", 10, 7.2, 9},
        {"Total", "Montant dû pour ce dossier : ", "Zavid:Montant", 0, 8.2, 19},
        {"Agent", "Encaissé par ", "Paiement:Agent:Nom", 0, 9.6, 12},
        {"Service", "Service : ", "Paiement:Service", 0, 10.4, 12},
    };
    auto title = QStringLiteral("Quittance de paiement");
    AddObjet(doc, okText, 0, 0, QStringLiteral("Titre"), 0, 0.2, 19, 0.8, PlainText(title));
    for (const Line& l : lines) {
        const QString field = QString::fromUtf8(l.field);
        AddObjet(doc, okText, 0, 0, QString::fromUtf8(l.name), l.left, l.top, l.width, 0.7,
                 FieldText(QString::fromUtf8(l.label), u'@', u'[' + field + u']',
                           u'[' + field + QStringLiteral("]@#@")));
    }
    TParam param;
    param.Silent = true;
    return SauveETA(doc, path, param);
}

} // namespace tillcore::sample
