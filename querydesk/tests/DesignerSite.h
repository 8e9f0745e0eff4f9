/*
 * Sets up a database file in a temporary folder and fills it completely in one constructor. The
 * order matters: tables come first, then the dictionary and constants entries, then the catalogue
 * read from those tables, and last a query built on the catalogue and stored as text. The
 * dictionary text goes both into the store and into the parameter structure, so the two agree.
 * Tests reach the query through its kept id and read the database through the open connection.
 */
#pragma once
// A small SQLite site for the designer's windows: the cemetery tables of the shared fixture,
// the stored-entry tables, the dictionary with a long-text note, its constants and one query.

#include "QuerydeskFixture.h"
#include "UEntries.h"
#include "UReqText.h"

#include "AdoConnection.h"
#include "AdoQuery.h"

#include <QTemporaryDir>
#include <memory>

namespace querydesk::test {

inline QByteArray designerDictionary() {
    QByteArray t = dictionaryText();
    // The line is converted to code page 1252 to match the dictionary's bytes; there the separator
    // 0xA7 is one byte, while UTF-8 would make it two.
    const QByteArray note = rtl::toCp1252(QString("NOTE=Défunt:Note") + QChar(0xA7) + "DEFUNT.NOTE" +
                                          QChar(0xA7) + "Note" + QChar(0xA7) + "T" + QChar(0xA7) + "0\n");
    // The note goes right after the section's heading. If the heading were not followed by a bare
    // "\n", nothing would be replaced and the note would be missing.
    t.replace("[Informations]\n", "[Informations]\n" + note);
    return t;
}

// Members are destroyed in reverse order, so the connection goes before the folder that holds its
// database file. Keep dir declared first.
struct DesignerSite {
    QTemporaryDir dir;
    std::unique_ptr<ado::Connection> cnx;
    int queryId = -1;

    DesignerSite() {
        qputenv("KALMORA_REGISTRY_USER", dir.filePath("user.reg").toLocal8Bit());
        qputenv("KALMORA_REGISTRY_MACHINE", dir.filePath("machine.reg").toLocal8Bit());
        const QString file = dir.filePath("site.db");
        ado::Connection::createSqliteDatabase(file);
        cnx = std::make_unique<ado::Connection>("Provider=SQLite;Data Source=" + file);
        cnx->open();
        for (const char* sql : tablesSql) {
            const QString s = sql;
            // The fixture's own versions of these two tables are left out, because they are
            // created below with the columns given here.
            if (!s.contains("RQ_FIC") && !s.contains("RQ_ETA"))
                cnx->execute(s);
        }
        // Added before LoadTables, so that the catalogue knows the column DEFUNT.NOTE which the
        // dictionary's note refers to.
        cnx->execute("ALTER TABLE DEFUNT ADD COLUMN NOTE TEXT");
        cnx->execute(
            "CREATE TABLE RQ_FIC (ID_ENT NUMERIC(10) NOT NULL, TIT_ENT VARCHAR(80), AUT_ENT "
            "VARCHAR(20), "
            "CONCEPTION_ENT NUMERIC(1), TYP_ENT VARCHAR(1), BDD_ENT VARCHAR(5), CD_ENT "
            "VARCHAR(20), "
            "RQNIV_ENT NUMERIC(1), DTC_ENT VARCHAR(8), MOD_ENT VARCHAR(30), DTM_ENT VARCHAR(8), "
            "VER_ENT VARCHAR(8), SIG_ENT VARCHAR(3), CONT_ENT BLOB, CRC_ENT NUMERIC(12), "
            "DESC_ENT VARCHAR(200), CONSTRAINT PK_RQ_FIC PRIMARY KEY (ID_ENT))");
        cnx->execute("CREATE TABLE RQ_ETA (ID_ETAT NUMERIC(10) NOT NULL, ID_REQ NUMERIC(10), NOM_ETA VARCHAR(150), "
                     "DEF_ETA NUMERIC(1), STD_ETA NUMERIC(1), IMP_ETA VARCHAR(50), BAC_ETA VARCHAR(50), "
                     "NBEX_ETA NUMERIC(2), ETA_ETA BLOB, CONSTRAINT PK_RQ_ETA PRIMARY KEY (ID_ETAT))");
        TEntryStore store(*cnx);
        TBaseInfo p, g;
        p.Type = "P", p.Code = "CIM", p.Signature = "CIM", p.Title = "Cimetière";
        g.Type = "G", g.Signature = "CIM", g.Title = "Constantes";
        store.Store(p, designerDictionary());
        store.Store(g, constantsText());
        TTableList catalogue(ado::tbSQLite, cnx.get());
        catalogue.LoadTables();
        TParamStruct param(catalogue);
        param.LoadFromText(designerDictionary());
        TReqStruct q(param, ado::tbSQLite);
        q.Level = 2;
        auto& nom = q.AddField(param.FindInformation("NOM"));
        nom.Sort = "Croissant";
        auto& prenom = q.AddField(param.FindInformation("PRENOM"));
        prenom.Sort = "Croissant";
        auto& deces = q.AddField(param.FindInformation("DATE_DECES"));
        deces.Sort = "Décroissant";
        // Holds the addresses of the fields, as does the condition below, so q's fields must stay
        // where they are. Sorting goes by name, first name, then date of death.
        q.SortOrder = {&nom, &prenom, &deces};
        q.AddCondition(&nom);
        q.AddCondition(&prenom);
        TCondBlock& b = q.AddCondition(&deces);
        auto c = std::make_unique<TSimpleCond>(q);
        c->Field = &deces;
        c->Operator = "est supérieure ou égale à";
        c->Value1 = "01/01/2000";
        c->Connector = 1;
        // Relies on a new block already having one list. The blocks of the other two fields get no
        // condition, so only the date restricts the query.
        b.Lists.front()->Connector = 1;
        b.Lists.front()->Conditions.push_back(std::move(c));
        TBaseInfo r;
        r.Type = "R", r.Code = "CIM", r.Signature = "CIM", r.Level = 2;
        r.Title = "Décès depuis 2000";
        r.Author = "agent";
        // A fixed date, so that what the tests see does not change with the day they run.
        r.Modified = QDate(2024, 3, 2);
        store.Store(r, WriteQueryText(q, {}));
        // The id is taken after Store, which fills it in; until then queryId is -1.
        queryId = r.Id;
    }

    // Gives the first column of the first row, or -1 without a row. A stored -1 looks the same as
    // no row.
    int scalar(const QString& sql) {
        ado::Query q(*cnx);
        q.setSql(sql);
        q.open();
        return q.eof() ? -1 : q.field(0).asInteger();
    }
};

} // namespace querydesk::test
