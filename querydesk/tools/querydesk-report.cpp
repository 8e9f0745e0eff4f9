// querydesk-report <cemetery.db | connection string> <query id> <printer> <folder>: gives a
// stored query of the demo site its default list document. The query runs into its report data
// as for the report wizard; the wizard's list report is built from that data without a window,
// saved, and stored in RQ_ETA with the printer; a query with a chart also lists the chart's
// screens as images. The site is also registered as the named connection "Cimetière démo" of
// this user, for the command-line runs. A server's password comes from the environment
// (PGPASSWORD), never from the command line; the schema is the string's "Initial Catalog".
#include "UFonctEtat.h"
#include "UGraphView.h"
#include "UProgramArgs.h"
#include "USqlBuilder.h"

#include "UAdoConfig.h"
#include "UEtaFile.h"
#include "UFAssist.h"
#include "UGlobals.h"
#include "UOptions.h"
#include "UParam.h"
#include "UDonnees.h"

#include "AdoConnection.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

using namespace querydesk;

int main(int argc, char** argv) {
    {
        const QString usage = QString::fromUtf8(
            "Usage : querydesk-report <base | chaîne de connexion> <requête> <imprimante> "
            "<dossier>\n"
            "Donne à une requête enregistrée son document liste (modèle de l'assistant).\n"
            "Exemple : querydesk-report /tmp/site/cimetiere.db 1 PDF /tmp/site");
        if (const int rc =
                commun::CheckProgramArguments(commun::ProgramArguments(argc, argv), usage, {});
            rc >= 0)
            return rc;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage : querydesk-report <base | chaîne de connexion> <requête> <imprimante> <dossier>\n");
        return 2;
    }
    const QString base = QString::fromLocal8Bit(argv[1]);
    const QString cs = base.contains("Provider=", Qt::CaseInsensitive)
                           ? base
                           : "Provider=SQLite;Data Source=" + QFileInfo(base).absoluteFilePath();
    const int queryId = QString::fromLocal8Bit(argv[2]).toInt();
    const QString printer = QString::fromLocal8Bit(argv[3]);
    const QString folder = QFileInfo(QString::fromLocal8Bit(argv[4])).absoluteFilePath();
    QDir().mkpath(folder);
    try {
        commun::TAdoInfo info("Cimetière démo", cs, false);
        // A server account connects with the password of the environment; the named connection
        // keeps it as every saved connection does (scrambled).
        if (info.Pwd.isEmpty() && info.GetTypeBase() == ado::tbPostGre)
            info.Pwd = qEnvironmentVariable("PGPASSWORD");
        info.Save("Cimetière démo");
        ado::Connection cnx(cs);
        cnx.open();
        TProgramState state;
        state.TempFolder = folder;
        state.Kind = cnx.engine();
        TTableList tables(state.Kind, &cnx);
        TEntryStore store(cnx);
        TEntryList params, queries;
        if (LoadStartupLists(tables, store, params, queries, state) != TListLoad::Loaded)
            return 1;
        // The views the run created go again, as querydesk drops them at exit: a view left
        // behind hides its fields from the next run's dictionary.
        struct DropViews {
            TProgramState& state;
            TTableList& tables;
            ado::Connection& cnx;
            ~DropViews() {
                DropUsedViews(state.UsedViews, tables, [this](const QString& sql) {
                    try {
                        cnx.execute(sql);
                        return true;
                    } catch (const std::exception&) {
                        return false;
                    }
                });
            }
        } dropViews{state, tables, cnx};
        TBaseInfo* entry = FindFirstById(queries, queryId);
        TBaseInfo* pe = entry ? FindParamOf(params, *entry) : nullptr;
        if (!pe) {
            std::fprintf(stderr, "requête %d introuvable\n", queryId);
            return 1;
        }
        TParamStruct param(tables);
        TReqStruct query(param, state.Kind);
        TQueryText text;
        if (!LoadParamEntry(store, *pe, params, param, state) ||
            !LoadQueryEntry(store, *entry, query, text, state))
            return 1;
        TReportgen binding(QCoreApplication::applicationDirPath() + "/reportgen.so");
        TFonctEtat runs(cnx, binding, state);
        runs.ChartPages = RenderChartPages;
        binding.SetEntry(entry->Type, entry->Signature);
        binding.Reset();
        binding.Mode = 3;
        // A query with its chart gets a second list, the chart's screens as images.
        if (!runs.BuildQueryData(*entry, query, text, true, text.Chart.IsComplete() ? 2 : 0))
            return 1;

        using namespace reportgen;
        InitReportgenUnit();
        Globals().LibraryFolder = folder + u'/';
        LoadOptions(Globals().LibraryFolder);
        const QString report = folder + "/liste-requete.eta";
        ParseReportData(ReportData(), binding.DataString(), report, {});
        TParam& p = *Globals().Param;
        p.WizardLines = "Titre=" + entry->Title + "\r\nAuteur=" + entry->Author + "\r\n" +
                        binding.WizardParameters.join("\r\n");
        p.OwnerCode = entry->Signature;
        Document().NewReport(p);
        {
            TFAssist wizard(nullptr, Document(), ReportData(), p, Options());
            wizard.Finish();
        }
        p.Silent = true;
        if (!SauveETA(Document(), report, p))
            return 1;
        DoneReportgenUnit();
        binding.DeleteTempFiles();

        TEtat doc;
        doc.Name = entry->Title;
        doc.Default = true;
        doc.Printer = printer;
        if (!runs.SaveDocument(doc, entry->Id, report))
            return 1;
        std::printf("document %d de la requête %d : %s, imprimante %s\n", doc.Id, entry->Id,
                    qPrintable(doc.Name), qPrintable(printer));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "querydesk-report : %s\n", e.what());
        return 1;
    }
}
