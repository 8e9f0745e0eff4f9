// The fixtures the gallery and the tests open the designer's windows on: host data with single
// fields and a list of the deceased of a grave (with a break and a picture column), and a small
// report.
#pragma once

#include "UDocument.h"
#include "UGlobals.h"

#include "Cp1252.h"

#include <QFile>
#include <QStringList>

namespace reportgen::gallery {

// The data owns the list. The returned pointer is only a view of it, valid until the list is
// removed, for instance by Clear.
inline TListe* AddList(TReportData& data, const QString& name,
                       const QList<QPair<char, QString>>& fields, const QStringList& breaks = {}) {
    auto list = std::make_unique<TListe>();
    list->Name = name;
    // The pairs hold type then name, while TChamp takes the name first. The list's address passed
    // here stays right after the move below, which transfers ownership without moving the object.
    for (const auto& f : fields)
        list->Fields.push_back(std::make_unique<TChamp>(f.second, f.first, list.get()));
    for (const QString& b : breaks) {
        list->Breaks.push_back(std::make_unique<TRupture>());
        list->Breaks.back()->FieldName = b;
    }
    // list is null after this move, so the result is read back from the container.
    data.Lists.push_back(std::move(list));
    return data.Lists.back().get();
}

// Clears first, so calling it again replaces the fixtures instead of doubling them.
inline void FillData(TReportData& data) {
    data.Clear();
    for (const char* name : {"Commune", "Defunt", "Concession", "DateInhumation"})
        data.SingleFields.push_back(std::make_unique<TChamp>(QString::fromLatin1(name), 'C'));
    // The field names are repeated in DemoPresets and in the header of WriteDefunts; rename them
    // together. Photo appears in neither.
    AddList(data, QStringLiteral("Defunts"),
            {{'C', QStringLiteral("Nom")}, {'C', QStringLiteral("Prenom")},
             {'N', QStringLiteral("Age")}, {'D', QStringLiteral("DateDeces")},
             {'I', QStringLiteral("Photo")}},
            {QStringLiteral("Nom")});
    AddList(data, QStringLiteral("Concessions"),
            {{'C', QStringLiteral("Numero")}, {'C', QStringLiteral("Carre")},
             {'N', QStringLiteral("Duree")}},
            {QStringLiteral("Carre"), QStringLiteral("Numero")});
}

// The wizard presets of the demo's list report.
inline QString DemoPresets() {
    // Each column line gives the field name as FillData spells it, then @#@ and the accented text.
    return QStringLiteral("Titre=Liste des défunts de la concession\r\n"
                          "Auteur=Mairie de Sénas\r\n"
                          "TypeDoc=L\r\n"
                          "Orientation=V\r\n"
                          "Liste 1=Defunts\r\n"
                          "Liste 1-Col1=Nom@#@Nom\r\n"
                          "Liste 1-Col2=Prenom@#@Prénom\r\n"
                          "Liste 1-Col3=Age@#@Âge\r\n"
                          "Liste 1-Col4=DateDeces@#@Date du décès\r\n");
}

// An existing file is overwritten. False means the file could not be opened or the write failed.
inline bool WriteDefunts(const QString& path) {
    // Values follow the order of the header's field lines: name, first name, age, date as year,
    // month, day. Rows with the same name are adjacent, in groups of two, three and one, which
    // suits the break on Nom.
    const QStringList rows = {
        QStringLiteral("DURAND@#@Élise@#@67@#@20190312"),
        QStringLiteral("DURAND@#@Marcel@#@81@#@20150607"),
        QStringLiteral("MARTIN@#@Jeanne@#@84@#@20210130"),
        QStringLiteral("MARTIN@#@Louis@#@90@#@20230918"),
        QStringLiteral("MARTIN@#@Suzanne@#@77@#@20240402"),
        QStringLiteral("ROUX@#@André@#@72@#@20110825"),
    };
    // The same marker line opens and closes a section, so the text needs the second :#Données
    // added after the rows.
    QString text = QStringLiteral(":#Champs\r\nC Nom\r\nC Prenom\r\nN Age\r\nD DateDeces\r\n"
                                  "R Nom\r\n:#Champs\r\n\r\n:#Données\r\n");
    for (const QString& r : rows)
        text += QStringLiteral("([[") + r + QStringLiteral("]])\r\n");
    text += QStringLiteral(":#Données\r\n");
    QFile f(path);
    // write gives -1 on error, which the comparison turns into false; && skips it when the open
    // fails.
    return f.open(QIODevice::WriteOnly) && f.write(rtl::toCp1252(text)) > 0;
}

} // namespace reportgen::gallery
