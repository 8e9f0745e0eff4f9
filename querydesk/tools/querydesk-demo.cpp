// Demo site filler: a few hundred synthetic burials in a cemetery database, our dictionary of
// its tables (a view, a function, a coded information, a constant) and two stored queries, the
// second with a bar chart;
// then each query read back from RQ_FIC and its SELECT printed per database kind, with the
// number of rows it gives on this database.
//
// Usage: querydesk-demo <cemetery.db | connection string>
// A connection string (for instance "Provider=PostgreSQL OLE DB Provider;Data Source=host;
// Location=base;Port=5432;User ID=user") opens a server base; its password comes from the
// environment (PGPASSWORD), never from the command line.

#include "UEntries.h"
#include "UProgramArgs.h"
#include "UReqText.h"
#include "USqlBuilder.h"
#include "UVersionText.h"

#include "AdoConnection.h"
#include "AdoQuery.h"
#include "Cp1252.h"

#include <algorithm>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <cstdio>

using namespace querydesk;

namespace {

// S separates the fields of a dictionary line; V, doubled, separates the variants of one SQL
// expression.
const QString S = QString(QChar(0xA7)), V = QString(QChar(0xA4));

// Builds the dictionary text that main stores and later loads. The keys on the left (NOM,
// TYPECODE, MOIS, NOM_PRENOM) are the names storeQueries looks up with FindInformation, so
// renaming one here means renaming it there.
QByteArray dictionary() {
    QString t = "[En-tête]\nSéparateur=:\n[Tables]\n1=KM_INH\n2=KM_EMPL\n3=KM_CO\n";
    // The relations form a chain from burial to plot to concession, then to the view. A query
    // using only a burial's name and the view's months therefore still needs the tables in
    // between. The (+) is Oracle's outer join mark.
    t += "[Relations]\n1=KM_INH.CLE_EMPL_I=KM_EMPL.CLE_EMPL(+)\n2=KM_EMPL.CD_C=KM_CO.CD_C(+)\n"
         "3=KM_CO.CD_C=V_DUREE_MOIS.CD_C\n";
    t += "[Vues]\nV_DUREE_MOIS=SELECT CD_C, DUREE_C * 12 AS MOIS_C FROM KM_CO\n";
    t += "[Vues V_DUREE_MOIS]\nMOIS=Concession:Durée en mois" + S + "V_DUREE_MOIS.MOIS_C" + S + "Mois" + S + "N" + S + "0\n";
    // The same joined name is written three times, with ||, with + and with CONCAT, because the
    // databases differ in how they join strings.
    t += "[Fonctions]\nNOM_PRENOM=KM_INH.NOM_I || ' ' || KM_INH.PREN_I" + V + V + "KM_INH.NOM_I + ' ' + KM_INH.PREN_I" +
         V + V + "CONCAT(KM_INH.NOM_I, ' ', KM_INH.PREN_I)" + S + "Défunt:Nom et prénom" + S + "Défunt" + S + "T" + S + "0\n";
    t += "[Informations]\n";
    t += "NOM=Défunt:Nom" + S + "KM_INH.NOM_I" + S + "Nom" + S + "T" + S + "0\n";
    t += "PRENOM=Défunt:Prénom" + S + "KM_INH.PREN_I" + S + "Prénom" + S + "T" + S + "0\n";
    t += "DT_DEC=Défunt:Date de décès" + S + "KM_INH.DT_DEC_I" + S + "Décès" + S + "T" + S + "2\n";
    t += "TOMBE=Emplacement:Tombe" + S + "KM_EMPL.TOMBE_EMPL" + S + "Tombe" + S + "T" + S + "0\n";
    t += "DUREE=Concession:Durée" + S + "KM_CO.DUREE_C" + S + "Durée" + S + "N" + S + "0\n";
    // The coded values P and T are those fillBurials writes into TYPE_CO; a new code needs a
    // change in both places.
    t += "[Codes]\nTYPECODE=Concession:Type" + S + "KM_CO.TYPE_CO" + S + "Type" + S + "T" + S + "1" + S +
         "P=Perpétuelle,T=Temporaire\n";
    return rtl::toCp1252(t);
}

QByteArray constants() {
    // MAX works on the stored text because fillBurials writes dates as yyyyMMdd, where
    // alphabetical order is date order.
    return rtl::toCp1252("[Constantes]\nDERNIER_DECES=SELECT MAX(DT_DEC_I) FROM KM_INH" + S +
                         "Dernier décès" + S + "Dernier décès" + S + "T" + S + "2\n");
}

// Returns the first column of the first row as an integer, or 0 when the query gives no row. MAX
// over an empty table does give a row, holding NULL, which is why the callers wrap it in COALESCE.
int scalar(ado::Connection& cnx, const QString& sql) {
    ado::Query q(cnx);
    q.setSql(sql);
    q.open();
    return q.eof() ? 0 : q.field(0).asInteger();
}

// Adds count burials and their plots in one transaction, so an error on the way never reaches the
// commit. Nothing is deleted first: a second run adds as many again, under higher keys.
void fillBurials(ado::Connection& cnx, int count) {
    static const char* names[] = {"MARTIN", "BERNARD", "DUBOIS", "THOMAS", "ROBERT", "RICHARD",
                                  "PETIT", "DURAND", "LEROY", "MOREAU", "SIMON", "LAURENT"};
    static const char* first[] = {"Jean", "Marie", "Pierre", "Jeanne", "Louis", "Anne", "Paul", "Louise"};
    // A fixed seed gives the same draws on each run. Adding, removing or reordering a bounded()
    // call shifts the values that follow it.
    QRandomGenerator rng(20240229);
    // New keys above those the site already has (its own concessions, plots and burials).
    const int base = scalar(cnx, "SELECT COALESCE(MAX(CD_I), 0) FROM KM_INH");
    // One number serves as both concession key and plot key, so it must be free in both tables.
    // With maxima of 40 and 55, the first new plot is 56.
    const int plotBase = std::max(scalar(cnx, "SELECT COALESCE(MAX(CD_C), 0) FROM KM_CO"),
                                  scalar(cnx, "SELECT COALESCE(MAX(CLE_EMPL), 0) FROM KM_EMPL"));
    cnx.beginTrans();
    for (int i = 1; i <= count; ++i) {
        // Integer division pairs the burials: i = 1 and 2 give plotBase + 1, i = 3 and 4 give
        // plotBase + 2, so 300 burials use 150 plots.
        const int id = base + i, plot = plotBase + (i + 1) / 2; // two burials per plot
        // The first burial of a pair creates the concession, then the plot that refers to it, then
        // itself; the second finds both in place. This order also satisfies foreign keys where the
        // base has them.
        if (i % 2 == 1) {
            ado::Query co(cnx);
            co.setSql("INSERT INTO KM_CO (CD_C, TYPE_CO, DUREE_C) VALUES (:c, :t, :d)");
            co.parameters().paramByName("c").setValue(plot);
            // One draw in four on average gives P, the others T.
            co.parameters().paramByName("t").setValue(rng.bounded(4) == 0 ? "P" : "T");
            co.parameters().paramByName("d").setValue(QList<int>{15, 30, 50}[rng.bounded(3)]);
            co.execSql();
            ado::Query e(cnx);
            e.setSql("INSERT INTO KM_EMPL (CLE_EMPL, TOMBE_EMPL, CD_C) VALUES (:e, :t, :c)");
            e.parameters().paramByName("e").setValue(plot);
            // The letter runs from A to F with the plot number: plot 7 gives 7 % 6 = 1, hence
            // "B-7".
            e.parameters().paramByName("t").setValue(QString("%1-%2").arg(QChar('A' + plot % 6)).arg(plot));
            e.parameters().paramByName("c").setValue(plot);
            e.execSql();
        }
        // The offset runs from 0 to 22999 days, so deaths fall between 1 January 1960 and December
        // 2022, on both sides of the 2000 limit used by the first query.
        const QDate death = QDate(1960, 1, 1).addDays(rng.bounded(23000));
        ado::Query q(cnx);
        q.setSql("INSERT INTO KM_INH (CD_I, CD_C, CLE_EMPL_I, NOM_I, PREN_I, DT_DEC_I) "
                 "VALUES (:i, :c, :e, :n, :p, :d)");
        q.parameters().paramByName("i").setValue(id);
        q.parameters().paramByName("c").setValue(plot);
        q.parameters().paramByName("e").setValue(plot);
        q.parameters().paramByName("n").setValue(names[rng.bounded(12)]);
        q.parameters().paramByName("p").setValue(first[rng.bounded(8)]);
        q.parameters().paramByName("d").setValue(death.toString("yyyyMMdd"));
        q.execSql();
    }
    cnx.commitTrans();
}

// Adds to q a block holding one list with one simple condition, the three levels the query model
// needs even for a single test. The condition keeps a pointer to f, so f must be a field that
// lives as long as q.
TSimpleCond& condition(TReqStruct& q, TReqChampInfo& f, const QString& op, const QString& v1) {
    TCondBlock& b = q.AddCondition(&f);
    b.Connector = 1;
    b.Lists.push_back(std::make_unique<TListCond>());
    b.Lists.back()->Connector = 1;
    auto c = std::make_unique<TSimpleCond>(q);
    c->Field = &f;
    c->Operator = op;
    c->Value1 = v1;
    c->Connector = 1;
    b.Lists.back()->Conditions.push_back(std::move(c));
    // c is empty after the move, so the reference is taken from the list, which now owns the
    // condition.
    return *b.Lists.back()->Conditions.back();
}

// The two stored queries, written with the dictionary loaded over the site's catalogue.
void storeQueries(TEntryStore& store, TParamStruct& param, TTypeBase kind) {
    TReqStruct a(param, kind);
    // The reference is used again for SortOrder after further AddField calls, so fields must keep
    // their address while others are added.
    auto& nom = a.AddField(param.FindInformation("NOM"));
    nom.Sort = "Croissant";
    a.AddField(param.FindInformation("PRENOM"));
    a.AddField(param.FindInformation("TOMBE"));
    a.AddField(param.FindInformation("TYPECODE"));
    auto& deces = a.AddField(param.FindInformation("DT_DEC"));
    a.SortOrder = {&nom};
    condition(a, deces, "est supérieure ou égale à", "01/01/2000");
    condition(a, a.AddField(param.FindInformation("TYPECODE")), "est égal à", "P");
    // TYPECODE is already a visible column; this second copy only carries the condition and is
    // hidden. back() finds it because it was the last field added, so no AddField may come between
    // the two lines.
    a.Fields.back()->Shown = false;
    TBaseInfo entryA;
    entryA.Type = "R";
    entryA.Code = "CIM";
    entryA.Title = "Inhumés depuis 2000 en concession perpétuelle";
    store.Store(entryA, WriteQueryText(a, {}));

    TReqStruct b(param, kind);
    auto& mois = b.AddField(param.FindInformation("MOIS"));
    // Grouping on months and counting names gives one row per duration. The view computes the
    // months as years x 12, so the 15, 30 and 50 of the new concessions become 180, 360 and 600.
    mois.Operation = "Regroupement";
    mois.Sort = "Croissant";
    auto& count = b.AddField(param.FindInformation("NOM_PRENOM"));
    count.Operation = "Compte";
    b.SortOrder = {&mois};
    b.OperationOrder = {&mois};
    TBaseInfo entryB;
    entryB.Type = "R";
    entryB.Code = "CIM";
    entryB.Title = "Inhumés par durée de concession en mois";
    // Its bar chart: the months along the axis, the counts as bars (fields 0000 and 0001).
    TQueryText chart;
    chart.Chart.Title = "Inhumés par durée de concession";
    // These numbers follow the order of the AddField calls above; adding the count before the
    // months would swap axis and bars.
    chart.Chart.IDAbs = "0000";
    chart.Chart.IDVal = "0001";
    chart.Chart.TypeGraph = 3;
    chart.Chart.ShowLegend = true;
    chart.Chart.ChartWidth = 640;
    chart.Chart.ChartHeight = 400;
    store.Store(entryB, WriteQueryText(b, chart));
}

// A SQLite file or a connection string as it is.
QString connectionOf(const QString& arg) {
    // The text "Provider=" in any case marks a connection string; anything else is taken as a file
    // path, so /tmp/a.db becomes "Provider=SQLite;Data Source=/tmp/a.db".
    return arg.contains("Provider=", Qt::CaseInsensitive) ? arg : "Provider=SQLite;Data Source=" + arg;
}

} // namespace

// Runs in a fixed order: fill the tables, store the dictionary and constants, store the queries
// built on them, then reload everything from the database and print it. Returns 0 on success, 1 on
// an exception and 2 on a wrong number of arguments.
int main(int argc, char** argv) {
    {
        const QString usage = QString::fromUtf8(
            "Usage : querydesk-demo <cimetiere.db | chaîne de connexion>\n"
            "Remplit le dictionnaire et les requêtes de démonstration du générateur de requêtes.\n"
            "Exemple : querydesk-demo /tmp/site/cimetiere.db");
        // A result of zero or more is an exit code and ends the program here, before a database is
        // opened; a negative one means carry on.
        if (const int rc =
                commun::CheckProgramArguments(commun::ProgramArguments(argc, argv), usage, {});
            rc >= 0)
            return rc;
    }
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "Usage : querydesk-demo <cimetiere.db | chaîne de connexion>\n");
        return 2;
    }
    try {
        ado::Connection cnx(connectionOf(QString::fromLocal8Bit(argv[1])));
        cnx.open();
        const TTypeBase engine = cnx.engine();
        // The start-up check of the report library beside the programs.
        QString caption, message;
        const QString folder = QCoreApplication::applicationDirPath();
        // The outcome is only printed: a refused library does not stop the filling.
        if (CheckReportLibrary(folder, caption, message))
            std::printf("reportgen.so : %s (au moins %s), accepté\n",
                        qPrintable(GetFileVersionText(folder + "/reportgen.so", true)), kReportLibraryMinimum);
        else
            std::printf("reportgen.so : %s\n", qPrintable(message));
        fillBurials(cnx, 300);
        // Counts the whole table, so burials present before this run are included.
        std::printf("inhumations : %d\n", scalar(cnx, "SELECT COUNT(*) FROM KM_INH"));

        TEntryStore store(cnx);
        TBaseInfo p, g;
        p.Type = "P", p.Code = "CIM", p.Signature = "CIM", p.Title = "Cimetière (démonstration)";
        g.Type = "G", g.Signature = "CIM", g.Title = "Constantes du cimetière";
        // The constants are stored only if the dictionary was. Both p and g stay in scope, as p's
        // Id and Signature pick the entries to load further down.
        if (!store.Store(p, dictionary()) || !store.Store(g, constants()))
            throw std::runtime_error(store.LastError.toStdString());
        {
            // param is built on catalogue and storeQueries on param, hence this order of
            // declaration: locals are destroyed in reverse, so the catalogue outlives what uses
            // it.
            TTableList catalogue(engine, &cnx);
            catalogue.LoadTables();
            TParamStruct param(catalogue);
            param.LoadFromText(dictionary());
            storeQueries(store, param, engine);
        }

        // Everything read back from RQ_FIC, as querydesk reads it.
        std::vector<std::unique_ptr<TBaseInfo>> params, queries;
        // "PG" asks for two types at once, dictionaries (P) and constants (G), which the loop
        // below tells apart.
        store.LoadEntries("PG", params);
        store.LoadEntries("R", queries);
        const TTypeBase kinds[] = {ado::tbSQLite, ado::tbPostGre, ado::tbOracle, ado::tbSQLServer};
        for (const auto& entry : queries) {
            // Queries under another code are skipped, but CIM queries stored by earlier runs are
            // listed too.
            if (entry->Code != "CIM")
                continue;
            std::printf("\nrequête %d : %s\n", entry->Id, qPrintable(entry->Title));
            for (const TTypeBase kind : kinds) {
                // Catalogue, dictionary and query are rebuilt for each kind, since the kind is
                // fixed when they are constructed. The tables still come from the one open
                // connection, whatever the kind.
                TTableList catalogue(kind, &cnx);
                catalogue.LoadTables();
                TParamStruct param(catalogue);
                for (const auto& pe : params) {
                    const auto text = store.ReadContent(*pe);
                    if (!text)
                        throw std::runtime_error("Le fichier de paramètres a été modifié manuellement");
                    // The dictionary is matched by Id, so only this run's is loaded; constants are
                    // matched by Signature, so each G entry signed CIM is loaded.
                    if (pe->Type == "P" && pe->Id == p.Id)
                        param.LoadFromText(*text);
                    if (pe->Type == "G" && pe->Signature == p.Signature)
                        param.LoadConstantsText(*text);
                }
                TReqStruct q(param, kind);
                TQueryText qt;
                const auto content = store.ReadContent(*entry);
                if (!content || !ReadQueryText(q, *content, qt))
                    throw std::runtime_error("Le fichier de requête a été modifié manuellement");
                QStringList created;
                // Turns an exception from the database into false, so the code that calls it can
                // handle a failed statement without ending the program.
                auto run = [&](const QString& sql) {
                    try {
                        cnx.execute(sql);
                        return true;
                    } catch (const std::exception&) {
                        return false;
                    }
                };
                // Only the kind of the open database can be executed. The other three get an empty
                // TRunSql, so their SELECT is built as text and nothing is sent.
                const bool live = kind == engine;
                if (live)
                    for (const auto& block : q.Conditions) {
                        block->Coloured = false;
                        std::printf("condition : %s\n", qPrintable(block->DisplayText()));
                    }
                // created receives the names of the views made for this SELECT, which must exist
                // before it is opened and are dropped after it.
                const QString sql = BuildSelectSql(q, {qt.Options.Distinct}, live ? run : TRunSql(), &created);
                // replace() changes its string in place, so it works on a copy and the query below
                // runs the SQL as built.
                std::printf("-- %s\n%s\n", qPrintable(ado::typeBaseName(kind)),
                            qPrintable(QString(sql).replace("\r\n", "\n")));
                if (live) {
                    ado::Query rows(cnx);
                    rows.setSql(sql);
                    rows.open();
                    std::printf("-> %d lignes\n", rows.recordCount());
                    // The result is closed before the views are dropped, because an open cursor
                    // can keep a lock on what it reads.
                    rows.close();
                    DropUsedViews(created, catalogue, run);
                }
            }
        }
        return 0;
    } catch (const std::exception& e) {
        // Errors thrown since the connection was created end here, with the message on stderr so
        // that the printed SQL on stdout stays separate.
        std::fprintf(stderr, "querydesk-demo : %s\n", e.what());
        return 1;
    }
}
