// The designer's windows rendered offscreen on a site that querydesk-demo filled, one PNG each:
// the main window with a stored query open, the condition editor, the relative-date dialog, the
// entry selection, the information dialog, a message box and the calendar.
//
// Usage: querydesk-gallery <cemetery.db> <output folder>

#include "FrdDate.h"
#include "UApropos.h"
#include "UCollection.h"
#include "UCondNiv3.h"
#include "UEtats.h"
#include "UExec.h"
#include "UGame.h"
#include "UGenDate.h"
#include "UGraph.h"
#include "UGraphView.h"
#include "UImport.h"
#include "UInfo.h"
#include "UProgramArgs.h"
#include "URacc.h"

#include <QComboBox>
#include <QListWidget>
#include <QTemporaryDir>
#include <QLineEdit>
#include <functional>
#include "UQuestions.h"
#include "UMessage.h"
#include "UMain.h"
#include "URuntime.h"
#include "USelParam.h"

#include "AdoConnection.h"
#include "Dialogs.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTableWidget>
#include <QDir>
#include <QTreeWidget>
#include <cstdio>

using namespace querydesk;

namespace {
// On a real display the picture is taken from the screen, as a user sees the window; offscreen
// the window paints itself.
bool save(QWidget& w, const QString& folder, const QString& name) {
    w.show();
    QApplication::processEvents();
    QImage picture;
    if (dialogs::onScreen() && w.isWindow()) {
        picture = dialogs::showAndGrab(&w);
        w.show();
    }
    if (picture.isNull())
        picture = w.grab().toImage();
    const QString path = folder + "/" + name;
    const bool ok = picture.save(path);
    std::printf("%s %s\n", ok ? "image :" : "échec :", qPrintable(path));
    return ok;
}
} // namespace

int main(int argc, char** argv) {
    {
        const QString usage = QString::fromUtf8(
            "Usage : querydesk-gallery <cimetiere.db> <dossier>\n"
            "Écrit une image de chaque fenêtre du générateur de requêtes, ouverte hors écran.\n"
            "Exemple : querydesk-gallery /tmp/site/cimetiere.db /tmp/images");
        if (const int rc =
                commun::CheckProgramArguments(commun::ProgramArguments(argc, argv), usage, {});
            rc >= 0)
            return rc;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "Usage : querydesk-gallery <cimetiere.db> <dossier>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(folder);
    // Nobody answers: every box takes its default answer (on a real display, once shown).
    dialogs::ScriptedResponder answers;
    dialogs::setResponder(&answers);
    ado::Connection cnx("Provider=SQLite;Data Source=" + QString::fromLocal8Bit(argv[1]));
    cnx.open();
    TProgramState state;
    // The runs' result files and chart pages stay out of the current folder.
    QTemporaryDir temp;
    state.TempFolder = temp.path();
    state.Kind = ado::tbSQLite;
    state.UserName = ReadUserName();
    TTableList tables(ado::tbSQLite, &cnx);
    TEntryStore store(cnx);
    TF_Main main(state, tables, store);
    main.resize(1000, 620);
    if (!main.FormCreate() || main.Queries.empty()) {
        std::fprintf(stderr, "aucune requête enregistrée sur ce site\n");
        return 1;
    }
    bool ok = save(main, folder, "querydesk-accueil.png");
    main.OpenQuery(main.Queries.front().get());
    main.Tw_Info->expandAll();
    main.BT_ModifClick();
    main.SelectRow(0);
    main.CB_AffCond->setCurrentIndex(1);
    main.ShowConditions();
    ok = save(main, folder, "querydesk-principale.png") && ok;
    main.hide();

    TF_SelParam sel(main.Params, main.Queries, &store);
    sel.Mode = "Req";
    ok = save(sel, folder, "querydesk-selection.png") && ok;
    sel.hide();
    TF_Info info;
    info.ChargeInfo(*main.Queries.front());
    ok = save(info, folder, "querydesk-information.png") && ok;
    // The condition editor on the first field that has conditions.
    for (int row = 0; row < main.Grid_Champ->rowCount(); ++row) {
        TCondBlock* block = main.BlockOfRow(row);
        if (!block || block->ConditionCount() == 0)
            continue;
        TF_CondNiv3 editor(main.Query, *block, &cnx);
        editor.InitChamp(main.FieldOfRow(row), 1, true);
        ok = save(editor, folder, "querydesk-conditions.png") && ok;
        editor.hide();
        break;
    }
    TF_GenDate gen;
    gen.ChargeExpression("3|0|-1|0|0|-1|0|0|0|2");
    ok = save(gen, folder, "querydesk-date-relative.png") && ok;
    gen.hide();
    TF_Message box;
    box.Layout("OUINON");
    box.SetTexts("Suppression", "Voulez-vous supprimer\r" + main.Queries.front()->Title);
    ok = save(box, folder, "querydesk-message.png") && ok;
    box.hide();
    TFenCalendar calendar;
    calendar.Calendar->setSelectedDate(QDate(2024, 11, 1));
    ok = save(calendar, folder, "querydesk-calendrier.png") && ok;
    calendar.hide();
    // The questions asked at run time, for the first conditions of the query.
    {
        std::vector<TSimpleCond*> asked;
        for (const auto& block : main.Query.Conditions)
            for (const auto& list : block->Lists)
                for (const auto& c : list->Conditions)
                    if (asked.size() < 2)
                        asked.push_back(c.get());
        TFQuestions questions(main.Reportgen.get(), &cnx);
        for (TSimpleCond* c : asked) {
            c->AskAtRunTime = true;
            c->Question = "Valeur recherchée ?";
            questions.AddQuestion(*c);
        }
        questions.adjustSize();
        ok = save(questions, folder, "querydesk-questions.png") && ok;
        for (TSimpleCond* c : asked)
            c->AskAtRunTime = false;
    }
    main.Bt_AnnulerClick();
    main.OpenQuery(main.Queries.front().get());
    main.OnDialog = [&](QDialog* d) {
        const QString name = d->objectName() == "F_Exec"    ? "querydesk-sql.png"
                             : d->objectName() == "F_Etats" ? "querydesk-documents.png"
                                                            : "querydesk-apropos.png";
        ok = save(*d, folder, name) && ok;
    };
    if (main.Runs) {
        TEtat doc;
        doc.Name = "Liste des inhumés";
        doc.Default = true;
        const QString eta = NewTempFileName(folder);
        main.Runs->SaveDocument(doc, main.Current->Id, eta);
        doc.Id = -1;
        doc.Name = "Etiquettes";
        doc.Default = false;
        doc.Copies = 2;
        main.Runs->SaveDocument(doc, main.Current->Id, eta);
        main.Bt_ExecPlusClick();
    }
    main.Bt_ExecSQLClick();
    main.Bt_AproposClick();

    // A collection of the two demo queries, the first printed as a list.
    {
        TCollectionStruct content;
        for (size_t i = 0; i < main.Queries.size(); ++i)
            content.Add(main.Queries[i]->Id, i == 0);
        TBaseInfo collection;
        collection.Type = "C";
        collection.Code = "CIM";
        collection.Title = "Registre des inhumations";
        collection.Author = state.UserName;
        store.Store(collection, WriteCollectionText(content));
        main.OnDialog = [&](QDialog* d) {
            if (d->objectName() == "F_Collection")
                ok = save(*d, folder, "querydesk-collections.png") && ok;
        };
        main.Bt_CollectionClick();
        main.OnDialog = [&](QDialog* d) {
            if (auto* w = qobject_cast<TF_Import*>(d)) {
                w->ListBox1->setCurrentRow(0);
                ok = save(*d, folder, "querydesk-import-export.png") && ok;
            }
        };
        main.Bt_ImportClick();
        // The launcher window over a menu folder of the gallery's own.
        QDir().mkpath(folder + "/menu/Kalmora/Cimetière");
        main.OpenQuery(main.Queries.front().get());
        main.OnDialog = [&](QDialog* d) {
            if (auto* w = qobject_cast<TF_Racc*>(d)) {
                w->ProfileFolders = [&](int) { return std::pair{folder + "/menu", QString()}; };
                w->RG_ProfilClick();
                ok = save(*d, folder, "querydesk-raccourci.png") && ok;
            }
        };
        main.Bt_RaccClick();
    }

    // The hidden game at the start of a game, a few steps in.
    {
        TF_Game game;
        game.SetTitle("GaLoP 5000");
        game.show();
        game.Snake.AddSegments(4);
        for (int i = 0; i < 3; ++i)
            game.Snake.Move();
        ok = save(game, folder, "querydesk-jeu.png") && ok;
    }

    // Charts: the second query's default bar chart, then an age-pyramid layout of the burials by
    // concession duration, perpetual ones to the left, temporary ones to the right.
    main.OnDialog = nullptr;
    if (main.Queries.size() > 1 && main.Runs) {
        auto shoot = [&](const QString& name, const std::function<void(TF_Graph&)>& adjust) {
            TF_Graph* g = main.Mi_GraphClick();
            if (!g) {
                std::printf("échec : %s\n", qPrintable(name));
                ok = false;
                return;
            }
            g->move(0, 0);
            g->View->resize(720, 520);
            g->View->move(g->width(), 0);
            g->View->UpdateStatus();
            adjust(*g);
            ok = save(*g, folder, name + ".png") && ok;
            ok = save(*g->View, folder, name + "-apercu.png") && ok;
            g->close();
        };
        main.OpenQuery(main.Queries[1].get());
        // The months as labels, the burials as values, their counts above the bars.
        shoot("querydesk-graphique-barres", [](TF_Graph& g) {
            g.CB_Abs->setCurrentIndex(0);
            g.CB_Val->setCurrentIndex(g.CB_Val->count() - 1);
            g.ch_TitreAbs->setText("Durée en mois");
            g.Ch_TitreVal->setText("Inhumés");
            g.Cb_Marque->setCurrentIndex(1);
            g.ChartOptionChange();
            g.RefreshData();
        });
        main.Query.Clear();
        const char* fields[] = {"DUREE", "TYPECODE", "NOM_PRENOM"};
        for (int i = 0; i < 3; ++i) {
            TReqChampInfo& f = main.Query.AddField(main.Param.FindInformation(fields[i]));
            f.Operation = i < 2 ? "Regroupement" : "Compte";
            f.Id = QString("%1").arg(i, 4, 10, QChar('0'));
            if (i == 0) {
                f.Sort = "Croissant";
                main.Query.SortOrder = {&f};
            }
            main.Query.OperationOrder.push_back(&f);
        }
        TGraphInfo& chart = main.QueryText.Chart;
        chart = TGraphInfo{};
        chart.TypeGraph = TGraphInfo::kPyramid;
        chart.Title = "Inhumés par durée de concession";
        chart.IDData = "0000";
        chart.IDRepart = "0001";
        chart.IDValue = "0002";
        chart.LeftTitle = "Perpétuelles";
        chart.RightTitle = "Temporaires";
        chart.LeftChoise = "Perpétuelle";
        chart.RightChoise = "Temporaire";
        chart.LineHeight = 30;
        chart.BarHeight = 22;
        chart.ShowValue = chart.ShowMiddleAxis = chart.ShowPageNumber = true;
        chart.ChartWidth = 720;
        chart.ChartHeight = 520;
        shoot("querydesk-graphique-pyramide", [](TF_Graph&) {});
    }
    for (const auto& q : answers.shown())
        std::printf("message : %s | %s\n", qPrintable(q.title), qPrintable(q.text));
    // On a real display every box was shown before it was answered: its picture as seen.
    for (int i = 0; i < answers.seen().size(); ++i) {
        const QString path = folder + QStringLiteral("/querydesk-boite-%1.png").arg(i + 1);
        if (!answers.seen()[i].picture.isNull() && answers.seen()[i].picture.save(path))
            std::printf("image : %s\n", qPrintable(path));
    }
    dialogs::setResponder(nullptr);
    return ok ? 0 : 1;
}
