/*
 * Supplies one small cemetery base in three forms: a dictionary text, the SQL that creates and
 * fills its tables, and a catalogue filled by hand. A test loads the dictionary into a
 * TParamStruct over a catalogue, then adds fields to a TReqStruct and puts conditions on them with
 * addCondition. The three forms have to agree on DEFUNT, EMPLACEMENT and CONCESSION, because the
 * live scenario expects no message when the dictionary is checked against the created tables.
 */
#pragma once
// A small cemetery dictionary and its tables, shared by the querydesk tests.

#include "Cp1252.h"
#include "UParamStruct.h"
#include "UReqStruct.h"

#include <QString>

namespace querydesk::test {

inline QByteArray dictionaryText() {
    // s separates the parts of an entry; v, doubled, separates the variants of a function. Neither
    // is ASCII, so the text is built as a QString and becomes Windows-1252 at the end, one byte
    // for each mark.
    const QString s = QString(QChar(0xA7)), v = QString(QChar(0xA4));
    QString t;
    t += "[Tables]\n1=DEFUNT\n2=EMPLACEMENT\n3=CONCESSION\n";
    t += "[Alias]\n1=DEFUNT=CONJOINT\n";
    t += "[Relations]\n";
    t += "1=DEFUNT.ID_EMP=EMPLACEMENT.ID_EMP(+)\n";
    t += "2=EMPLACEMENT.ID_CON=CONCESSION.ID_CON\n";
    t += "3=DEFUNT.ID_CONJ=CONJOINT.ID_DEF\n";
    t += "[Restrictions]\n1=DEFUNT.ID_DEF > 0\n";
    // On the rows of tablesSql, durations of 30 and 50 years give 360 and 600 months.
    t += "[Vues]\nV_DUREE=SELECT ID_CON, DUREE * 12 AS MOIS FROM CONCESSION\n";
    t += "[Vues V_DUREE]\nMOIS=Concession:Mois" + s + "V_DUREE.MOIS" + s + "Mois" + s + "N" + s + "0\n";
    // The same full name three times, for engines that join strings with ||, with + or with
    // CONCAT.
    t += "[Fonctions]\nNOM_COMPLET=DEFUNT.NOM || ' ' || DEFUNT.PRENOM" + v + v +
         "DEFUNT.NOM + ' ' + DEFUNT.PRENOM" + v + v + "CONCAT(DEFUNT.NOM, ' ', DEFUNT.PRENOM)" + s +
         "Défunt:Nom complet" + s + "Nom complet" + s + "T" + s + "0\n";
    t += "[Informations]\n";
    t += "NOM=Défunt:Nom" + s + "DEFUNT.NOM" + s + "Nom" + s + "T" + s + "0\n";
    t += "PRENOM=Défunt:Prénom" + s + "DEFUNT.PRENOM" + s + "Prénom" + s + "T" + s + "0\n";
    t += "DATE_DECES=Défunt:Date de décès" + s + "DEFUNT.DATE_DECES" + s + "Décès" + s + "D" + s + "0\n";
    t += "NUM_EMP=Emplacement:Numéro" + s + "EMPLACEMENT.NUM_EMP" + s + "Numéro" + s + "T" + s + "0\n";
    t += "DUREE=Concession:Durée" + s + "CONCESSION.DUREE" + s + "Durée" + s + "N" + s + "0\n";
    t += "NOM_CONJOINT=Conjoint:Nom" + s + "CONJOINT.NOM" + s + "Conjoint" + s + "T" + s + "0\n";
    // A coded column ends with one more part, the pairs of stored value and label.
    t += "[Codes]\nSEXECODE=Défunt:Sexe" + s + "DEFUNT.SEXE" + s + "Sexe" + s + "T" + s + "1" + s +
         "M=Masculin,F=Féminin\n";
    return rtl::toCp1252(t);
}

inline QByteArray constantsText() {
    // With the rows of tablesSql this gives 2010-05-06, the date of Marie's row alone.
    const QString s = QString(QChar(0xA7));
    return rtl::toCp1252("[Constantes]\nDERNIER=SELECT MAX(DATE_DECES) FROM DEFUNT" + s +
                         "Dernier décès" + s + s + "D" + s + "0\n");
}

// The tables of the dictionary, for the live tests (portable SQL).
inline const char* tablesSql[] = {
    "CREATE TABLE CONCESSION (ID_CON INTEGER PRIMARY KEY, DUREE INTEGER)",
    "CREATE TABLE EMPLACEMENT (ID_EMP INTEGER PRIMARY KEY, NUM_EMP VARCHAR(10), ID_CON INTEGER)",
    "CREATE TABLE DEFUNT (ID_DEF INTEGER PRIMARY KEY, NOM VARCHAR(40), PRENOM VARCHAR(40), "
    "DATE_DECES DATE, SEXE VARCHAR(1), ID_EMP INTEGER, ID_CONJ INTEGER)",
    "CREATE TABLE RQ_FIC (ID_ENT INTEGER PRIMARY KEY, TYP_ENT VARCHAR(1))",
    "CREATE TABLE RQ_ETA (ID_ETAT INTEGER PRIMARY KEY, ID_REQ INTEGER)",
    "INSERT INTO CONCESSION VALUES (1, 30)",
    "INSERT INTO CONCESSION VALUES (2, 50)",
    "INSERT INTO EMPLACEMENT VALUES (1, 'A-1', 1)",
    "INSERT INTO EMPLACEMENT VALUES (2, 'A-2', 2)",
    "INSERT INTO DEFUNT VALUES (1, 'DUPONT', 'Jean', '2001-03-04', 'M', 1, 2)",
    "INSERT INTO DEFUNT VALUES (2, 'DUPONT', 'Marie', '2010-05-06', 'F', 1, 1)",
    "INSERT INTO DEFUNT VALUES (3, 'DURAND', 'Paul', '1995-01-02', 'M', 2, NULL)",
    "INSERT INTO DEFUNT VALUES (4, 'MARTIN', 'Anne', '2005-07-08', 'F', NULL, NULL)",
};

// A catalogue of the same tables without a database.
inline void fillCatalogue(TTableList& c) {
    auto add = [&](const char* table, std::initializer_list<std::pair<const char*, int>> cols) {
        TTableInfo& t = c.AddTable(table);
        for (const auto& [name, type] : cols) {
            TChampInfo col;
            col.Table = table;
            col.Name = name;
            col.DataType = type;
            col.Size = type == 202 ? 40 : 10;
            // Called once the name, type and size are set, as the column is all it is given.
            ClassifyColumn(col);
            t.Columns.push_back(col);
        }
        // The columns are already here; a catalogue made with a null connection has nowhere to
        // read them from.
        t.ColumnsLoaded = true;
    };
    add("CONCESSION", {{"ID_CON", 3}, {"DUREE", 3}});
    add("EMPLACEMENT", {{"ID_EMP", 3}, {"NUM_EMP", 202}, {"ID_CON", 3}});
    add("DEFUNT", {{"ID_DEF", 3}, {"NOM", 202}, {"PRENOM", 202}, {"DATE_DECES", 133},
                   {"SEXE", 202}, {"ID_EMP", 3}, {"ID_CONJ", 3}});
}

inline TSimpleCond& addCondition(TReqStruct& q, TReqChampInfo& f, const QString& op,
                                 const QString& v1, const QString& v2 = {}, int connector = 1) {
    // The field is matched by its address, so f must be the object held by the query. A second
    // condition on it joins the same block, and its connector then applies to that condition
    // alone.
    TCondBlock* block = nullptr;
    for (auto& b : q.Conditions)
        if (b->Field == &f)
            block = b.get();
    if (!block) {
        block = &q.AddCondition(&f);
        block->Connector = connector;
        // A block that already has a list keeps it, with that list's own field and connector.
        if (block->Lists.empty()) {
            block->Lists.push_back(std::make_unique<TListCond>());
            block->Lists.back()->Field = &f;
            block->Lists.back()->Connector = connector;
        }
    }
    auto c = std::make_unique<TSimpleCond>(q);
    c->Field = &f;
    c->Operator = op;
    c->Value1 = v1;
    c->Value2 = v2;
    c->Connector = connector;
    block->Lists.back()->Conditions.push_back(std::move(c));
    // c is empty after the move, so the condition is reached through the list that now owns it.
    // The reference holds as long as the list keeps that condition.
    return *block->Lists.back()->Conditions.back();
}

} // namespace querydesk::test
