/*
 * Creates, for each ticked user, a private synonym on each new table, through a separate
 * connection opened with the administrator's login. The constructor lists the users found both in
 * the application's user table and among the Oracle accounts; SetTables then supplies the tables.
 * A click on the create button connects, runs CreateSynonyms, reports and closes the session. Each
 * statement is also appended to a script file per user. All administrator work passes through the
 * TSynonymSession interface, so another session can be handed to the constructor.
 */
#include "UOracleSynonyme.h"

#include "AdoConnection.h"
#include "AdoQuery.h"
#include "Dialogs.h"
#include "ImgBtn.h"
#include "UConnexion.h"
#include "UData.h"
#include "UDbServices.h"
#include "UMaj.h"
#include "UOptions.h"
#include "URequete.h"
#include "URunConnexion.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace dbupgrade {

namespace {

// A letter, then up to 127 letters, digits, underscores, dollar or hash signs, so 128 characters
// at most: VQ_UTILIS passes, 2TAB and an empty name do not. Names of this form can stand unquoted
// in a statement, and SynonymStatement relies on that because it joins them as plain text.
bool plainIdentifier(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]{0,127}$"));
    return re.match(name).hasMatch();
}

// Session over the data module's system connection. It keeps a reference to the run and reads Data
// at each call, so the run must outlive it, while the data module may be made later.
class DataModuleSession : public TSynonymSession {
public:
    explicit DataModuleSession(const TRunConnexion& run) : run_(run) {}
    bool Connect(const QString& dataSource, const QString& login,
                 const QString& password) override {
        if (!run_.Data)
            return false;
        try {
            // The connection may still be open from an earlier use, and its connection string is
            // meant to change only while it is closed.
            run_.Data->ADOCnxSys.close();
            // The provider is taken over from the program's own connection, so the administrator
            // goes through the same driver; when none is named, the part is left out. section from
            // 1 keeps everything after the first equals sign, so a value that contains another one
            // stays whole.
            QString provider;
            if (run_.Connexion)
                for (const QString& item : run_.Connexion->ConnectionString.split(u';'))
                    if (item.section(u'=', 0, 0)
                            .trimmed()
                            .compare(QLatin1String("Provider"), Qt::CaseInsensitive) == 0)
                        provider = item.section(u'=', 1);
            run_.Data->ADOCnxSys.setConnectionString(
                (provider.isEmpty() ? QString() : QStringLiteral("Provider=") + provider + u';') +
                QStringLiteral("Data Source=") + dataSource);
            // Login and password go in as arguments and are not written into the connection
            // string.
            run_.Data->ADOCnxSys.open(login, password);
        } catch (const ado::Error&) {
            // The provider's refusal is not shown: the window gives its own message.
        }
        // The connection's state is the answer, so a refused login comes back as false and not as
        // an exception.
        return IsOpen();
    }
    // Returns an empty string on success, otherwise the provider's message. Data is not tested
    // here: call it only after Connect has returned true.
    QString Execute(const QString& statement) override {
        try {
            run_.Data->ADOQuerySys.setSql(statement);
            run_.Data->ADOQuerySys.execSql();
            return {};
        } catch (const ado::Error& e) {
            return e.message();
        }
    }
    void Close() override {
        if (run_.Data && run_.Data->ADOCnxSys.isOpen())
            run_.Data->ADOCnxSys.close();
    }
    bool IsOpen() const override { return run_.Data && run_.Data->ADOCnxSys.isOpen(); }

private:
    const TRunConnexion& run_;
};

commun::TImgBtn* button(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new commun::TImgBtn(parent);
    b->setObjectName(name);
    b->SetCaption(caption);
    b->FontColor = QColor(0x5B, 0x5B, 0x5B);          // 5987163
    b->MouseOverFontColor = QColor(0x2A, 0x5D, 0xB0); // 11558954
    QFont over = b->font();
    over.setBold(true);
    over.setUnderline(true);
    b->MouseOverFont = over;
    b->setMinimumSize(110, 24);
    return b;
}

} // namespace

std::unique_ptr<TSynonymSession> DefaultSynonymSession(const TRunConnexion& run) {
    return std::make_unique<DataModuleSession>(run);
}

// A null session means the default one on the data module. The user list is filled here, before
// the window is shown, so the run's connection must already be usable. The tables are not known
// yet and come through SetTables.
TOracleSynonyme::TOracleSynonyme(const TRunConnexion& run, QWidget* parent,
                                 std::unique_ptr<TSynonymSession> session)
    : QDialog(parent), run_(run),
      session_(session ? std::move(session) : DefaultSynonymSession(run)) {
    setObjectName(QStringLiteral("OracleSynonyme"));
    setWindowTitle(QStringLiteral("Création des synonymes"));
    setWindowFlags(Qt::Tool | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(
        QStringLiteral("Une ou plusieurs tables ont été rajoutées dans le modèle de données."),
        this);
    Label3 = new QLabel(QStringLiteral("Afin de créer les synonymes, il est nécessaire de se "
                                       "connecter avec l'administrateur ORACLE."),
                        this);
    // No login is suggested: the administrator's account is the site's own.
    Label4 = new QLabel(QStringLiteral("Veuillez saisir son login et son mot de passe."), this);
    for (QLabel* l : {Label1, Label3, Label4}) {
        l->setWordWrap(true);
        layout->addWidget(l);
    }
    auto* login = new QGridLayout;
    _eLogin = new QLineEdit(this);
    _eLogin->setObjectName(QStringLiteral("_eLogin"));
    _ePwd = new QLineEdit(this);
    _ePwd->setObjectName(QStringLiteral("_ePwd"));
    _ePwd->setEchoMode(QLineEdit::Password);
    login->addWidget(new QLabel(QStringLiteral("Login :"), this), 0, 0);
    login->addWidget(_eLogin, 0, 1);
    login->addWidget(new QLabel(QStringLiteral("Mot de passe :"), this), 1, 0);
    login->addWidget(_ePwd, 1, 1);
    layout->addLayout(login);
    Label2 = new QLabel(QStringLiteral("Veuillez sélectionner les utilisateurs pour lesquelles "
                                       "les synonymes seront créés."),
                        this);
    layout->addWidget(Label2);
    LstUser = new QTreeWidget(this);
    LstUser->setObjectName(QStringLiteral("LstUser"));
    LstUser->setHeaderLabels(
        {QStringLiteral("C"), QStringLiteral("Identifiant"), QStringLiteral("Nom")});
    LstUser->setRootIsDecorated(false);
    layout->addWidget(LstUser);
    auto* ticks = new QHBoxLayout;
    bt_SelAll = button(this, QStringLiteral("bt_SelAll"), QStringLiteral("Tous"));
    bt_SelNone = button(this, QStringLiteral("bt_SelNone"), QStringLiteral("Aucun"));
    bt_SelInvert = button(this, QStringLiteral("bt_SelInvert"), QStringLiteral("Inverser"));
    for (auto* b : {bt_SelAll, bt_SelNone, bt_SelInvert})
        ticks->addWidget(b);
    ticks->addStretch();
    layout->addLayout(ticks);
    Label7 = new QLabel(QStringLiteral("Récapitulatif des nouvelles tables."), this);
    layout->addWidget(Label7);
    LstTables = new QListWidget(this);
    LstTables->setObjectName(QStringLiteral("LstTables"));
    layout->addWidget(LstTables);
    lbProgress = new QListWidget(this);
    lbProgress->setObjectName(QStringLiteral("lbProgress"));
    lbProgress->setStyleSheet(QStringLiteral("background: silver;"));
    lbProgress->setFixedHeight(20);
    lbProgress->hide();
    layout->addWidget(lbProgress);
    auto* bottom = new QHBoxLayout;
    bt_Close =
        button(this, QStringLiteral("bt_Close"), QStringLiteral("Ne pas créer les synonymes"));
    bt_CreateSynonyme =
        button(this, QStringLiteral("bt_CreateSynonyme"), QStringLiteral("Créer les synonymes"));
    bt_Close->setMinimumWidth(210);
    bt_CreateSynonyme->setMinimumWidth(170);
    bottom->addWidget(bt_Close);
    bottom->addStretch();
    bottom->addWidget(bt_CreateSynonyme);
    layout->addLayout(bottom);

    connect(bt_SelAll, &commun::TImgBtn::clicked, this, [this] { setTicks(0); });
    connect(bt_SelNone, &commun::TImgBtn::clicked, this, [this] { setTicks(1); });
    connect(bt_SelInvert, &commun::TImgBtn::clicked, this, [this] { setTicks(2); });
    // Ticks and both text fields lead to the same check, so the create button follows whichever of
    // the three conditions changes last.
    connect(LstUser, &QTreeWidget::itemChanged, this, [this] { UpdateCreateButton(); });
    connect(_eLogin, &QLineEdit::textChanged, this, [this] { UpdateCreateButton(); });
    connect(_ePwd, &QLineEdit::textChanged, this, [this] { UpdateCreateButton(); });
    connect(bt_Close, &commun::TImgBtn::clicked, this, [this] { bt_CloseClick(); });
    connect(bt_CreateSynonyme, &commun::TImgBtn::clicked, this,
            [this] { bt_CreateSynonymeClick(); });

    if (Options)
        Options->ApplyToForm(this);
    LoadUsers();
    // LoadUsers blocks the list's signals, so the button's first state has to be computed by hand.
    UpdateCreateButton();
    // With no user to serve the window closes by itself. The zero delay matters: a reject inside
    // the constructor would come before the dialog is run and have no effect, whereas the timer
    // fires once the event loop turns.
    if (LstUser->topLevelItemCount() == 0)
        QTimer::singleShot(0, this, &QDialog::reject);
}

// Covers a window destroyed with the administrator's session still open; after a normal creation
// it is already closed.
TOracleSynonyme::~TOracleSynonyme() {
    if (session_ && session_->IsOpen())
        session_->Close();
}

// Replaces the previous list. CreateSynonyms reads the names back from LstTables, not from
// NewTables, so both have to be filled together.
void TOracleSynonyme::SetTables(const QStringList& names) {
    NewTables.clear();
    LstTables->clear();
    for (const QString& n : names) {
        NewTables << n;
        LstTables->addItem(n);
    }
}

// Lists the application's users who also have an Oracle account, all ticked at first. Accounts are
// compared in upper case, but the code is kept as the table writes it. If either query fails the
// list stays empty, and the constructor then closes the window.
void TOracleSynonyme::LoadUsers() {
    LstUser->clear();
    QStringList accounts;
    {
        TRequete q(run_);
        q.SetSqlRaw(QStringLiteral("SELECT USERNAME FROM ALL_USERS"));
        if (q.ExecuteShowErrors(false))
            for (; !q.Eof(); q.Next())
                accounts << q.FieldValueAt(0).toString().trimmed().toUpper();
    }
    // The user table depends on the database: VQ_UTILIS where it exists, else UTILIS. Both queries
    // return the code first and the name second, so the loop below reads them by position.
    const bool shared = run_.Connexion && run_.Connexion->TableExists(QStringLiteral("VQ_UTILIS"));
    TRequete q(run_);
    q.SetSql(shared ? QStringLiteral("SELECT CODE, NOM FROM VQ_UTILIS")
                    : QStringLiteral("SELECT N_UT, NM_UT FROM UTILIS"));
    if (!q.ExecuteShowErrors(false))
        return;
    const QString owner = run_.Connexion ? run_.Connexion->Owner.toUpper() : QString();
    // Setting a check state emits itemChanged; without the blocker each added row would run
    // UpdateCreateButton.
    const QSignalBlocker block(LstUser);
    for (; !q.Eof(); q.Next()) {
        const QString code = q.FieldValueAt(0).toString().trimmed();
        // The owner is left out because its tables already bear these names in its own schema,
        // where a synonym of the same name would clash. Codes without an account, or that could
        // not stand unquoted in a statement, are passed over as well. With owner VQ and accounts
        // VQ and USER1, the codes VQ, user1 and USER2 leave only user1.
        if (code.toUpper() == owner || !accounts.contains(code.toUpper()) || !plainIdentifier(code))
            continue;
        auto* item = new QTreeWidgetItem(LstUser, {QString(), code, q.FieldValueAt(1).toString()});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Checked);
    }
}

// Mode 0 ticks all, 1 unticks all, 2 inverts. Signals are held back during the loop and the button
// is updated once at the end, after the blocker's scope has closed.
void TOracleSynonyme::setTicks(int mode) {
    {
        const QSignalBlocker block(LstUser);
        for (int i = 0; i < LstUser->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = LstUser->topLevelItem(i);
            const bool on = mode == 0 || (mode == 2 && item->checkState(0) != Qt::Checked);
            item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
        }
    }
    UpdateCreateButton();
}

// Creation needs at least one ticked user, a login and a password. An empty user list leaves
// ticked false, so the button stays disabled.
void TOracleSynonyme::UpdateCreateButton() {
    bool ticked = false;
    for (int i = 0; i < LstUser->topLevelItemCount(); ++i)
        ticked = ticked || LstUser->topLevelItem(i)->checkState(0) == Qt::Checked;
    bt_CreateSynonyme->SetEnabled(ticked && !_eLogin->text().isEmpty() && !_ePwd->text().isEmpty());
}

void TOracleSynonyme::bt_CloseClick() {
    // No is the preselected answer, and only an explicit Yes leaves without creating the synonyms.
    if (dialogs::MessageDlgCaption(
            QStringLiteral("Avertissement"),
            QStringLiteral("La création de synonymes est indispensable \r\npour le bon "
                           "fonctionnement de nos logiciels ! \r\nVoulez-vous vraiment ignorer "
                           "la création des synonymes ?"),
            dialogs::mtWarning, dialogs::MsgDlgButtons{dialogs::mbYes, dialogs::mbNo},
            dialogs::mbNo, this) == dialogs::modalResultOf(dialogs::mbYes))
        reject();
}

// Reuses the data source of the program's connection, so the administrator reaches the same
// database. The key is compared without regard to case or surrounding spaces. If the key is
// missing, an empty source is passed on and the session decides.
bool TOracleSynonyme::ConnectAdministrator() {
    QString source;
    if (run_.Connexion)
        for (const QString& item : run_.Connexion->ConnectionString.split(u';'))
            if (item.section(u'=', 0, 0)
                    .trimmed()
                    .compare(QLatin1String("Data Source"), Qt::CaseInsensitive) == 0)
                source = item.section(u'=', 1);
    return session_->Connect(source, _eLogin->text(), _ePwd->text());
}

// A failed connection leaves the window open so the login can be corrected and tried again. Once
// connected, the window closes with accept even if some synonyms failed; the message then points
// to the error file.
void TOracleSynonyme::bt_CreateSynonymeClick() {
    // A second click during a creation is refused by the disabled buttons.
    bt_Close->SetEnabled(false);
    bt_CreateSynonyme->SetEnabled(false);
    // Lets the disabled buttons be painted before the connection attempt, which blocks the
    // interface.
    QApplication::processEvents();
    if (!ConnectAdministrator()) {
        dialogs::MessageDlgCaption(QStringLiteral("Erreur"),
                                   QStringLiteral("Erreur lors de la connexion à la base de "
                                                  "données.\r\nVeuillez vérifier le login et le "
                                                  "mot de passe."),
                                   dialogs::mtError, dialogs::MsgDlgButtons{dialogs::mbOK},
                                   dialogs::mbOK, this);
    } else {
        const bool ok = CreateSynonyms();
        dialogs::MessageDlgCaption(
            QStringLiteral("Information"),
            ok ? QStringLiteral("Création des synonymes terminé.")
               : QStringLiteral("Des erreurs se sont produites durant la création des "
                                "synonymes.Veuillez consulter le fichier ") +
                     TMaj::ErrorFile() + QStringLiteral(" pour plus de détail."),
            dialogs::mtInformation, dialogs::MsgDlgButtons{dialogs::mbOK}, dialogs::mbOK, this);
        // accept hides the dialog but does not leave this method, so the lines below still run and
        // close the session.
        accept();
    }
    bt_Close->SetEnabled(true);
    // Recomputed instead of simply enabled, so the button again depends on the ticks and the two
    // fields.
    UpdateCreateButton();
    if (session_->IsOpen())
        session_->Close();
}

// One file per user and day: USER1 gives USER1_, the day as eight digits, then .sql. A second
// creation on the same day gets the same name and so replaces the first script. No separator is
// added after ScriptFolder, which has to end with its own.
QString TOracleSynonyme::ScriptFileOf(const QString& userCode) {
    return TMaj::ScriptFolder() + userCode + u'_' +
           QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".sql");
}

// USER1, VQ and T_NEW give CREATE SYNONYM USER1.T_NEW FOR VQ.T_NEW. An empty result means that one
// of the names was refused, and the caller must test for it before executing. There is no OR
// REPLACE, so a synonym that already exists comes back as an SQL error.
QString TOracleSynonyme::SynonymStatement(const QString& user, const QString& owner,
                                          const QString& table) {
    if (!plainIdentifier(user) || !plainIdentifier(owner) || !plainIdentifier(table))
        return {};
    return QStringLiteral("CREATE SYNONYM ") + user + u'.' + table + QStringLiteral(" FOR ") +
           owner + u'.' + table;
}

// Goes through the ticked users and, for each, through all the tables. An error does not stop the
// work; it only makes the final result false, so as many synonyms as possible get created.
bool TOracleSynonyme::CreateSynonyms() {
    lbProgress->setFixedWidth(LstTables->width());
    lbProgress->setStyleSheet(QStringLiteral("background: rgb(247,247,239);")); // 15726583
    lbProgress->clear();
    // The loop rewrites item 0 for each table, so this one row has to exist before it starts.
    lbProgress->addItem(QStringLiteral("Traitement de l'utilisateur : "));
    lbProgress->show();
    bool ok = true;
    // Without a connection the owner is empty, SynonymStatement refuses every name, and the result
    // is false as soon as one user is ticked and one table listed.
    const QString owner = run_.Connexion ? run_.Connexion->Owner : QString();
    const int n = LstTables->count();
    for (int u = 0; u < LstUser->topLevelItemCount(); ++u) {
        QTreeWidgetItem* item = LstUser->topLevelItem(u);
        if (item->checkState(0) != Qt::Checked)
            continue;
        const QString code = item->text(1);
        const QString script = ScriptFileOf(code);
        QDir().mkpath(QFileInfo(script).absolutePath());
        // Opening with Truncate leaves an empty file, and the temporary QFile closes it at the end
        // of the statement. AppendScriptLine then adds to a fresh script instead of one left by an
        // earlier creation.
        QFile(script).open(QIODevice::WriteOnly | QIODevice::Truncate);
        for (int i = 0; i < n; ++i) {
            // Computed before the table is handled: four tables give 0, 25, 50 and 75, so 100 is
            // not reported. With no table the loop body does not run and there is no division by
            // zero.
            ProgressPercent = i * 100 / n;
            lbProgress->item(0)->setText(QStringLiteral(" Utilisateur : ") + code);
            if (OnProgress)
                OnProgress(code, ProgressPercent);
            lbProgress->repaint();
            QApplication::processEvents();
            const QString statement = SynonymStatement(code, owner, LstTables->item(i)->text());
            if (statement.isEmpty()) {
                // A refused name is neither written to the script nor executed, but it still
                // counts as an error for the final message.
                ok = false;
                continue;
            }
            // The line is written before execution, so the script also holds statements that fail.
            // If writing fails, that is logged and the synonym is still created, without changing
            // the result.
            try {
                Services().AppendScriptLine(script, statement);
            } catch (const std::exception& e) {
                Services().LogError(QString::fromUtf8(e.what()), script);
            }
            // An empty string means success. Otherwise the error is logged with its statement and
            // shown, and the loop waits for the user's answer before going on to the next table.
            const QString error = session_->Execute(statement);
            if (!error.isEmpty()) {
                Services().LogError(error, statement);
                dialogs::MessageDlgCaption(
                    QStringLiteral("ERREUR SQL"), error + QStringLiteral("\r\n\r\n") + statement,
                    dialogs::mtError, dialogs::MsgDlgButtons{dialogs::mbOK}, dialogs::mbOK, this);
                ok = false;
            }
        }
    }
    lbProgress->hide();
    return ok;
}

} // namespace dbupgrade
