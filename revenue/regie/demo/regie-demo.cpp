// regie-demo <office.db> <folder>: the cash desk's windows on an office, off screen: one new
// slip of each payment mode takes the payments waiting in the office, the cash counted from
// their total; the questions are answered as a cashier would, the windows pictured in the folder.
#include "Dialogs.h"
#include "UAdoCnx.h"
#include "UBO_New.h"
#include "UClasses.h"
#include "UConnexion.h"
#include "UData.h"
#include "UDroits.h"
#include "UMain.h"
#include "UProgramArgs.h"

#include <QApplication>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <cstdio>

namespace {

// The count of each note and coin, largest first, that makes the total.
void countCash(regie::TFBO_New& window, regie::Cents total) {
    const auto& values = regie::TBordereau::DenominationValues();
    for (int r = int(values.size()); r >= 1; --r) {
        const regie::Cents value = values[size_t(r - 1)];
        const regie::Cents n = total / value;
        total -= n * value;
        window.sg_Detail->item(r, 1)->setText(QString::number(n));
    }
    window.RecomputeTotal();
}

// The cashier: yes to every question, 0 as the last slip number when the first one is asked.
class TCashier : public dialogs::Responder {
public:
    dialogs::Answer answer(const dialogs::Request& request, QWidget*) override {
        if (request.kind == dialogs::RequestKind::Input)
            return dialogs::Answer::ok(QStringLiteral("0"));
        if (request.results.contains(dialogs::mrYes))
            return dialogs::Answer::button(dialogs::mrYes);
        return dialogs::defaultAnswer(request);
    }
};

} // namespace

int main(int argc, char** argv) {
    const QString usage = QString::fromUtf8(
        "Usage : regie-demo <office.db> <dossier des images>\n"
        "Ouvre la caisse de la régie hors écran sur l'office SQLite donné et remet dans un\n"
        "bordereau par mode de paiement les paiements en attente (le détail des espèces est\n"
        "compté sur leur total) ; une image de chaque bordereau dans le dossier.\n"
        "Exemple : regie-demo /tmp/regie/regie.db /tmp/images");
    const QStringList given = commun::ProgramArguments(argc, argv);
    if (const int rc = commun::CheckProgramArguments(given, usage); rc >= 0)
        return rc;
    if (given.size() != 2) {
        commun::PrintError(QStringLiteral("regie-demo : il faut l'office et le dossier\n") + usage);
        return commun::UsageExitCode;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TCashier cashier;
    dialogs::ScopedResponder scope(&cashier);

    database::TData data;
    data.AdoCnxV41 =
        std::make_unique<commun::TAdoCnx>(commun::TAdoCnxOptions{.OdbcFirstMatch = true});
    data.AdoCnxV41->ADOConnection = &data.ADOCnx;
    database::cConnexion connexion(data, *data.AdoCnxV41);
    database::cConnexion::TLogin login;
    login.ConnectionString = QStringLiteral("Provider=SQLite;Data Source=") + given[0];
    login.Login.User = QStringLiteral("DEMO");
    int rc = 0;
    if (!connexion.Execute(login)) {
        commun::PrintError(QStringLiteral("regie-demo : l'office ") + given[0] +
                           QStringLiteral(" ne s'ouvre pas"));
        rc = 1;
    } else {
        regie::TReferenceData reference;
        reference.Connexion = &connexion;
        regie::Reference = &reference;
        regie::Droits = nullptr; // every right: the demonstration has no login
        regie::TFMain main;
        main.LoadRegies();
        main.resize(1100, 760);
        main.show();
        int saved = 0;
        for (int i = 0;; ++i) {
            // The tree is built again after each slip: its "Nouveau" node is looked up each time.
            main.FillSlipTree();
            QTreeWidgetItem* fresh = main.TreeView1->topLevelItem(0);
            if (!fresh || i >= fresh->childCount())
                break;
            const QString mode = fresh->child(i)->text(0);
            main.TreeView1->itemClicked(fresh->child(i), 0);
            regie::TFBO_New* slip = main.NewSlipWindows().value(0);
            if (!slip)
                continue;
            slip->StartClick();
            regie::Cents total = 0;
            for (int r = 0; r < slip->sg_Result->rowCount(); ++r)
                total += regie::CentsFromVariant(slip->sg_Result->item(r, 3)->text());
            std::printf("%s : %d paiement(s), %s\n", qPrintable(mode),
                        int(slip->sg_Result->rowCount()),
                        qPrintable(regie::CentsText(total, u',')));
            QPointer<regie::TFBO_New> open(slip);
            auto closeWindow = [&open] {
                if (open)
                    (open->parentWidget() ? open->parentWidget() : open.data())->close();
            };
            if (slip->sg_Result->rowCount() == 0) {
                closeWindow();
                continue;
            }
            if (!slip->sg_Detail->isHidden())
                countCash(*slip, total);
            QCoreApplication::processEvents();
            const QString picture = given[1] + QStringLiteral("/regie-remise-%1.png").arg(i + 1);
            main.grab().save(picture);
            std::printf("image : %s\n", qPrintable(picture));
            QObject::connect(slip, &regie::TFBO_New::SlipSaved, [&saved] { ++saved; });
            slip->PrintClick();
            QTest::qWait(1);
            closeWindow();
            QTest::qWait(1);
        }
        std::printf("bordereaux enregistrés : %d\n", saved);
        if (saved == 0)
            rc = 1; // nothing remitted: the office had no payment waiting
        regie::Reference = nullptr;
    }
    return rc;
}
