// kalmora-host tillcore <folder> <connection arguments>: drives tillcore.so on a revenue office
// as a host's concession form does: the régie, its agents, modes and services; three payments
// saved without a window (one cheque paying two concessions), their identifiers and records
// printed; then the entry form with its bank pick list and the bank form, each captured as a
// PNG into the folder.
#include "HostCommands.h"
#include "HostLibrary.h"

#include "Cp1252.h"
#include "tillcore/tillcore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

namespace host {
namespace {

// Text goes to the library in Windows-1252. The pointer from cp(...).constData() lasts to the end
// of the statement, enough for an argument; ASCII literals need no conversion.
QByteArray cp(const QString& s) {
    return rtl::toCp1252(s);
}

// Runs once the next modal window is up: captures it, then lets act close it.
void onModal(const QString& png, const std::function<void(QWidget*)>& act) {
    // Must be called before the export that opens the form, because the timer fires inside that
    // form's own event loop. It starts again every 50 ms until a modal window is up; png and act
    // are copied, as they outlive this call.
    QTimer::singleShot(50, [png, act] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) {
            onModal(png, act);
            return;
        }
        w->grab().save(png);
        act(w);
    });
}

void click(QWidget* w, const char* name) {
    if (auto* b = w->findChild<QAbstractButton*>(QLatin1String(name)))
        b->click();
}

// No one answers the library's message boxes here, on a display or off it: they are answered
// unseen and listed (the dialogs layer's unattended list, a private one unless the caller named
// its own), and the errors among them are read back after each step.
class UnseenBoxes {
public:
    UnseenBoxes() {
        // The private list is used only when the variable is unset or empty and the temporary
        // folder could be made.
        mine_ = qEnvironmentVariableIsEmpty("KALMORA_UNSEEN_BOXES") && own_.isValid();
        if (mine_)
            qputenv("KALMORA_UNSEEN_BOXES",
                    QFile::encodeName(own_.filePath(QStringLiteral("boites.txt"))));
        path_ = qEnvironmentVariable("KALMORA_UNSEEN_BOXES");
        // Starts at the list's present end, so boxes that a named list already holds are not
        // reported as this run's. A file that does not exist yet has size 0.
        read_ = QFileInfo(path_).size();
    }
    ~UnseenBoxes() {
        if (mine_)
            qunsetenv("KALMORA_UNSEEN_BOXES");
    }
    // The texts of the error boxes listed since the last call.
    QStringList NewErrors() {
        QFile list(path_);
        // A list that cannot be opened, as before the first box is written, gives no errors.
        if (!list.open(QIODevice::ReadOnly) || !list.seek(read_))
            return {};
        QStringList errors;
        for (const QByteArray& line : list.readAll().split('\n')) {
            const QStringList fields = QString::fromUtf8(line).split(u'\t');
            // Fields are separated by tabs and the text starts at the fourth. Tabs within the text
            // have split it further, so the rest is joined again: ERREUR, a, b, Base, absente
            // gives "Base absente".
            if (fields.size() >= 4 && fields[0] == QLatin1String("ERREUR"))
                errors << fields.mid(3).join(u' ').simplified();
        }
        read_ = list.pos();
        return errors;
    }

private:
    QTemporaryDir own_;
    bool mine_ = false;
    QString path_;
    qint64 read_ = 0;
};

// The connection's name, without the user and password that may follow it.
QString connectionName(const QString& arguments) {
    // A quoted name may hold spaces: "Ma base" u p gives Ma base, the section between the first
    // two quotes. Unquoted, base u p gives base.
    const QString text = arguments.trimmed();
    if (text.startsWith(u'"'))
        return text.section(u'"', 1, 1);
    return text.section(u' ', 0, 0);
}

int run(const QStringList& args) {
    if (args.size() != 2)
        throw HostError(QStringLiteral("usage : kalmora-host tillcore <dossier> <connexion>"),
                        ExitUsage);
    const QString folder = QFileInfo(args[0]).absoluteFilePath();
    QDir().mkpath(folder);
    HostLibrary lib(QStringLiteral("tillcore"));
// decltype takes each export's type from tillcore.h without calling or linking to the function. An
// absent export throws here, before the library has been started.
#define BIND(name) auto p_##name = lib.function<decltype(&name)>(#name)
    BIND(Zuzov_Initialize);
    BIND(Zuzov_Cnx_SetShowPrompt);
    BIND(Zuzov_Connect);
    BIND(Zuzov_SetDefault);
    BIND(Zuzov_AddAgent);
    BIND(Zuzov_AddTypePaiement);
    BIND(Zuzov_AddModeReglement);
    BIND(Zuzov_AddService);
    BIND(Zuzov_SetDroit);
    BIND(Zuzov_Paiement_Save);
    BIND(Zuzov_Paiement_LastMessage);
    BIND(Zuzov_Paiements_ListIDs);
    BIND(Zuzov_Paiements_ByID);
    BIND(Zuzov_Paiements_Show);
    BIND(Zuzov_ConfigBanque);
    BIND(Zuzov_Paiement_Close);
    BIND(Zuzov_Finalize);
#undef BIND

    UnseenBoxes boxes;
    ZuzovCnx* cnx = p_Zuzov_Initialize();
    p_Zuzov_Cnx_SetShowPrompt(cnx, 0);
    // Finalize comes before NewErrors on the way out, so an error box raised while closing is in
    // the message too.
    if (p_Zuzov_Connect(cp(args[1]).constData()) != 1) {
        p_Zuzov_Finalize();
        const QString why = boxes.NewErrors().join(QStringLiteral(" ; "));
        throw HostError(QStringLiteral("Connexion impossible : « %1 »%2")
                            .arg(connectionName(args[1]),
                                 why.isEmpty() ? QStringLiteral(".") : QStringLiteral(" : ") + why),
                        ExitFailed);
    }
    p_Zuzov_SetDefault(1, cp(QStringLiteral("Chèque")).constData());
    // An office whose tables cannot be read stops here: nothing would be stored.
    if (const QStringList errors = boxes.NewErrors(); !errors.isEmpty()) {
        p_Zuzov_Finalize();
        throw HostError(QStringLiteral("La régie 1 n'a pas pu être lue dans « %1 » : %2")
                            .arg(connectionName(args[1]), errors.join(QStringLiteral(" ; "))),
                        ExitFailed);
    }
    p_Zuzov_AddAgent(42, "Paul Agent", cp(QStringLiteral("Cimetière")).constData());
    p_Zuzov_AddAgent(43, "Lise Guichet", cp(QStringLiteral("État civil")).constData());
    p_Zuzov_AddTypePaiement("Renouvellement");
    p_Zuzov_AddModeReglement(cp(QStringLiteral("Chèque")).constData(), 1);
    p_Zuzov_AddModeReglement(cp(QStringLiteral("Espèces")).constData(), 2);
    p_Zuzov_AddService(cp(QStringLiteral("Cimetière")).constData());
    p_Zuzov_AddService(cp(QStringLiteral("État civil")).constData());
    p_Zuzov_SetDroit(1, 1, 1);

    struct Payment {
        const char* date;
        double amount;
        int32_t ref;
        const char* cheque;
        QString mode;
        int32_t kind;
    };
    // The last two rows are the shared cheque: same number and date, 60.00 for concession 7 and
    // 40.00 for 8, 100.00 in all.
    const Payment payments[] = {
        {"20260302", 25.50, 7, "", QStringLiteral("Espèces"), 2},
        {"20260303", 60.00, 7, "CHQ-1001", QStringLiteral("Chèque"), 1},
        {"20260303", 40.00, 8, "CHQ-1001", QStringLiteral("Chèque"), 1},
    };
    int status = ExitOk;
    for (const Payment& p : payments) {
        const QByteArray refText = cp(QStringLiteral("Concession A-%1").arg(p.ref));
        const QByteArray mode = cp(p.mode);
        const QByteArray service = cp(QStringLiteral("Cimetière"));
        // The cash row has an empty cheque number, and with it go an empty drawer, account, bank
        // and bank number.
        const bool cheque = p.cheque[0] != 0;
        int32_t status0 = 0, matricule = 42;
        const int32_t result = p_Zuzov_Paiement_Save(
            p.date, p.date, &p.amount, &p.ref, refText.constData(), "CONCESSION",
            cheque ? "M. Durand" : "", cheque ? "0001234567" : "", p.cheque,
            cheque ? "BANQUE A RENSEIGNER 002" : "", cheque ? "300020140" : "", &status0, "", "",
            "", service.constData(), "Renouvellement", "Paul Agent", &matricule, mode.constData(),
            &p.kind);
        out(QStringLiteral("Zuzov_Paiement_Save(%1, %2, %3) = %4")
                .arg(p.ref)
                .arg(p.amount, 0, 'f', 2)
                .arg(p.mode)
                .arg(result));
        // A refused payment does not stop the run: its reason is printed, the others are still
        // tried, the lists below are still read, and the command ends with ExitFailed.
        if (result != 1) {
            char reason[512] = {};
            if (p_Zuzov_Paiement_LastMessage(reason, sizeof reason) > 0)
                out(QStringLiteral("  motif : %1").arg(rtl::fromCp1252(reason)));
            status = ExitFailed;
        }
    }
    for (int32_t ref : {7, 8}) {
        char ids[1024] = {};
        p_Zuzov_Paiements_ListIDs("CONCESSION", ref, ids);
        out(QStringLiteral("Zuzov_Paiements_ListIDs(CONCESSION, %1) = \"%2\"")
                .arg(ref)
                .arg(QString::fromLatin1(ids)));
        // The identifiers come back as one comma-separated text, such as "12,15"; an empty text
        // gives no turn of the loop.
        for (const QString& id : QString::fromLatin1(ids).split(u',', Qt::SkipEmptyParts)) {
            // Declared inside the loop, so each payment starts from zeroed buffers. ByID is given
            // no lengths, so the sizes must cover the longest text it writes and a terminator: 9
            // bytes hold a date such as 20260302 and its zero.
            char entry[9] = {}, pay[9] = {}, refText[251] = {}, refType[21] = {}, drawer[81] = {},
                 account[31] = {}, chq[31] = {}, bank[51] = {}, bankNo[31] = {}, obs[251] = {},
                 receipt[31] = {}, receiptDate[9] = {}, service[101] = {}, type[251] = {},
                 agent[81] = {}, modeLabel[31] = {}, slipDate[9] = {};
            double amount = 0, total = 0;
            int32_t refNo = 0, st = 0, mat = 0, slip = 0, regie = 0, balance = 0, mode = 0,
                    kind = 0;
            p_Zuzov_Paiements_ByID(id.toInt(), entry, pay, &amount, &refNo, refText, refType,
                                   drawer, account, chq, bank, bankNo, &st, obs, receipt,
                                   receiptDate, service, type, agent, &mat, &slip, &regie, &balance,
                                   &mode, modeLabel, &kind, slipDate, &total);
            out(QStringLiteral("  ByID(%1) : %2 %3 %4 € %5 (%6) chèque \"%7\" total du chèque %8 € "
                               "agent %9")
                    .arg(id, rtl::fromCp1252(pay), rtl::fromCp1252(refText))
                    .arg(amount, 0, 'f', 2)
                    .arg(rtl::fromCp1252(modeLabel))
                    .arg(kind)
                    .arg(rtl::fromCp1252(chq))
                    .arg(total, 0, 'f', 2)
                    .arg(rtl::fromCp1252(agent)));
        }
    }

    // The entry form, then its bank pick list, then closed with "Fermer".
    onModal(folder + QStringLiteral("/tillcore-saisie.png"), [folder](QWidget* form) {
        // A new payment by cheque: the bank list filtered by the start of a name.
        click(form, "Bt_New");
        if (auto* name = form->findChild<QLineEdit*>(QStringLiteral("ch_ChqLibBanque")))
            name->setText(QStringLiteral("CAISSE"));
        click(form, "Bt_SelBanque");
        // Leaves the popup time to show. If it did not open, its picture is skipped but the form
        // is still closed.
        QTimer::singleShot(100, [form, folder] {
            if (auto* popup = form->findChild<QWidget*>(QStringLiteral("FPopup"))) {
                // Grabbing the form would leave out the popup, a window of its own, so both are
                // drawn into one picture covering their union. Frames aside, a form at 100,100
                // sized 800x600 and a popup at 700,500 sized 300x400 give a 900x800 picture with
                // the popup drawn at 600,400.
                QRect both = form->frameGeometry().united(popup->frameGeometry());
                QPixmap shot(both.size());
                shot.fill(Qt::white);
                form->render(&shot, form->geometry().topLeft() - both.topLeft());
                popup->render(&shot, popup->geometry().topLeft() - both.topLeft());
                shot.save(folder + QStringLiteral("/tillcore-liste-banques.png"));
                popup->close();
            }
            // Outside the test on the popup: the form must close in any case, or the call that
            // opened it would not return.
            click(form, "Bt_Cancel");
            click(form, "Bt_Close");
        });
    });
    p_Zuzov_Paiements_Show("CONCESSION", 7, "Renouvellement", "Concession A-7", 150.0, 42,
                           "M. Durand", "", "");
    p_Zuzov_Paiement_Close();
    // Each onModal serves one window, so the bank form needs its own, again before the call that
    // opens it.
    onModal(folder + QStringLiteral("/tillcore-banques.png"),
            [](QWidget* form) { click(form, "Bt_Close"); });
    p_Zuzov_ConfigBanque();
    p_Zuzov_Finalize();
    // Covers everything since the office was read: saves, lists, both forms and Finalize. One
    // error box is enough for ExitFailed, even when each save returned 1.
    for (const QString& error : boxes.NewErrors()) {
        err(QStringLiteral("Erreur de la bibliothèque : %1").arg(error));
        status = ExitFailed;
    }
    for (const char* png :
         {"tillcore-saisie.png", "tillcore-liste-banques.png", "tillcore-banques.png"})
        out(QStringLiteral("image : %1/%2").arg(folder, QLatin1String(png)));
    return status;
}

// The payments need no window but the two forms do, hence true: main then asks for a display
// before running this.
const HostCommandRegistrar registrar(HostCommand{
    QStringLiteral("tillcore"), QStringLiteral("<dossier> <connexion>"),
    QStringLiteral("paiements d'une concession sans fenêtre, formulaire de saisie et banques "
                   "(tillcore)"),
    true, run});

} // namespace
} // namespace host
