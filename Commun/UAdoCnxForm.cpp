/*
 * Builds the connection dialog with two panels shown in turn: one to choose a connection and log
 * in, one to manage the named connections, reached by a button that Ctrl+F12 reveals. Both lists
 * stand for entries of the component's TADOConfig, found by line number with an offset of their
 * own. Choosing a connection fills the details fields even while their panel is hidden, and
 * connecting copies them into the component. SetConnection has to be called before the first show.
 * Saving, cancelling and deleting reload the configuration and refill both lists. TDataLinkEditor
 * edits one connection string and can test it.
 */
#include "UAdoCnxForm.h"

#include "AdoConnection.h"
#include "AdoConnectionString.h"
#include "Dialogs.h"
#include "UAdoCnx.h"
#include "UAdoConfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace commun {

namespace {

// Stands in the name field of a new connection until the user types; Bt_SaveClick compares with it
// to refuse a name left unchanged.
const QString newName = QStringLiteral("<Nom de la connexion>");

// A TColor has red in its low byte and blue in the third. The component's default 15726583 is
// EFF7F7 in hexadecimal: red 247, green 247, blue 239.
QColor fromTColor(quint32 c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Lines of ODBC sources carry "[ODBC]" in silver at their right end.
class OdbcTagDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(p, option, index);
        // UserRole carries IsOdbc, set by FillConnectionLists. The blank line has no such data,
        // and an absent value reads as false.
        if (!index.data(Qt::UserRole).toBool())
            return;
        // The view goes on to paint its other lines with the same painter, so the silver pen has
        // to be undone.
        p->save();
        p->setPen(QColor(0xC0, 0xC0, 0xC0));
        p->drawText(option.rect.adjusted(0, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter,
                    QStringLiteral("[ODBC]"));
        p->restore();
    }
};

QPushButton* button(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setFlat(true);
    b->setStyleSheet(QStringLiteral("QPushButton { color: #5B5B5B; } QPushButton:hover { color: "
                                    "#2A5FB0; font-weight: bold; text-decoration: underline; }"));
    return b;
}

// Used for the provider and the data source, which the user changes through the connection string
// editor and not by typing here.
QLineEdit* readOnlyEdit(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setReadOnly(true);
    e->setStyleSheet(QStringLiteral("background: #E0E0E0;"));
    return e;
}

} // namespace

// Cancelling gives back the initial string, so a caller sees no difference between a cancel and an
// OK without changes. For a new connection a cancel therefore gives an empty string.
std::function<QString(QWidget*, const QString&)> TAdoCnxForm::DataLinkPrompt =
    [](QWidget* owner, const QString& initial) {
        TDataLinkEditor editor(initial, owner);
        return editor.exec() == QDialog::Accepted ? editor.ConnectionString() : initial;
    };

TAdoCnxForm::TAdoCnxForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TAdoCnxForm"));
    auto* top = new QVBoxLayout(this);
    Lib_Title = new QLabel(this);
    Lib_Title->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: 13pt; "
                                            "background: #3B8ACF; padding: 6px;"));
    top->addWidget(Lib_Title);

    extPanel_Cnx = new QWidget(this);
    auto* cnx = new QFormLayout(extPanel_Cnx);
    Cb_Cnx = new QComboBox(extPanel_Cnx);
    Cb_Cnx->setItemDelegate(new OdbcTagDelegate(Cb_Cnx));
    cnx->addRow(QStringLiteral("Sélection de la connexion"), Cb_Cnx);
    Ch_User = new QLineEdit(extPanel_Cnx);
    cnx->addRow(QStringLiteral("Utilisateur"), Ch_User);
    Ch_Pwd = new QLineEdit(extPanel_Cnx);
    Ch_Pwd->setEchoMode(QLineEdit::Password);
    cnx->addRow(QStringLiteral("Mot de passe"), Ch_Pwd);
    Label1 = new QLabel(QStringLiteral("Schéma"), extPanel_Cnx);
    Ch_OdbcSchema = new QLineEdit(extPanel_Cnx);
    cnx->addRow(Label1, Ch_OdbcSchema);
    Lib_ModeAvance = new QLabel(QStringLiteral("Mode utilisateur avancé"), extPanel_Cnx);
    Lib_ModeAvance->setStyleSheet(QStringLiteral("font-weight: bold; color: #27125D;"));
    // Hidden together with Bt_Conf until Ctrl+F12 shows both.
    Lib_ModeAvance->hide();
    auto* row = new QHBoxLayout;
    Bt_Conf = button(QStringLiteral("Configurer"), extPanel_Cnx);
    Bt_Conf->hide();
    Bt_Connect = button(QStringLiteral("Se &connecter"), extPanel_Cnx);
    Bt_Connect->setDefault(true);
    Bt_Close = button(QStringLiteral("&Annuler"), extPanel_Cnx);
    row->addWidget(Lib_ModeAvance);
    row->addWidget(Bt_Conf);
    row->addStretch();
    row->addWidget(Bt_Connect);
    row->addWidget(Bt_Close);
    cnx->addRow(row);
    top->addWidget(extPanel_Cnx);

    extPanel_Conf = new QWidget(this);
    auto* conf = new QVBoxLayout(extPanel_Conf);
    Cb_ConfCnx = new QComboBox(extPanel_Conf);
    Ch_NewCnx = new QLineEdit(extPanel_Conf);
    Ch_NewCnx->hide();
    conf->addWidget(Cb_ConfCnx);
    conf->addWidget(Ch_NewCnx);
    Gb_Conf = new QGroupBox(QStringLiteral(" Nom de la connexion "), extPanel_Conf);
    auto* details = new QFormLayout(Gb_Conf);
    Ch_Provider = readOnlyEdit(Gb_Conf);
    Ch_DataSource = readOnlyEdit(Gb_Conf);
    Ch_Schema = new QLineEdit(Gb_Conf);
    Ch_UniqueUser = new QLineEdit(Gb_Conf);
    Ch_UniquePwd = new QLineEdit(Gb_Conf);
    Ch_UniquePwd->setEchoMode(QLineEdit::Password);
    details->addRow(QStringLiteral("Fournisseur"), Ch_Provider);
    details->addRow(QStringLiteral("Source de données"), Ch_DataSource);
    details->addRow(QStringLiteral("Schéma"), Ch_Schema);
    details->addRow(QStringLiteral("Utilisateur unique"), Ch_UniqueUser);
    details->addRow(QStringLiteral("Mot de passe"), Ch_UniquePwd);
    conf->addWidget(Gb_Conf);
    Cb_AllUsers =
        new QCheckBox(QStringLiteral("Source disponible pour tous les utilisateurs de la machine"),
                      extPanel_Conf);
    conf->addWidget(Cb_AllUsers);
    auto* browse = new QHBoxLayout;
    Bt_NewCnx = button(QStringLiteral("Créer une nouvelle connexion"), extPanel_Conf);
    Bt_MajCnx = button(QStringLiteral("Modifier la connexion"), extPanel_Conf);
    Bt_DelCnx = button(QStringLiteral("Supprimer la connexion"), extPanel_Conf);
    browse->addWidget(Bt_NewCnx);
    browse->addWidget(Bt_MajCnx);
    browse->addWidget(Bt_DelCnx);
    conf->addLayout(browse);
    auto* edit = new QHBoxLayout;
    Bt_Save = button(QStringLiteral("Enregistrer"), extPanel_Conf);
    Bt_Cancel = button(QStringLiteral("Annuler"), extPanel_Conf);
    Bt_Config = button(QStringLiteral("Configurer"), extPanel_Conf);
    Bt_Back = button(QStringLiteral("&Retour"), extPanel_Conf);
    edit->addWidget(Bt_Config);
    edit->addStretch();
    edit->addWidget(Bt_Save);
    edit->addWidget(Bt_Cancel);
    edit->addWidget(Bt_Back);
    conf->addLayout(edit);
    extPanel_Conf->hide();
    top->addWidget(extPanel_Conf);

    // The ODBC schema field and its label appear when Cb_CnxChange finds an ODBC source that is
    // not an Access one.
    Ch_OdbcSchema->clear();
    Ch_OdbcSchema->hide();
    Label1->hide();

    connect(Cb_Cnx, &QComboBox::currentIndexChanged, this, [this] { Cb_CnxChange(); });
    connect(Cb_ConfCnx, &QComboBox::currentIndexChanged, this, [this] { Cb_ConfCnxChange(); });
    connect(Bt_Connect, &QPushButton::clicked, this, [this] { Bt_ConnectClick(); });
    connect(Bt_Close, &QPushButton::clicked, this, [this] { Bt_CloseClick(); });
    connect(Bt_Conf, &QPushButton::clicked, this, [this] { Bt_ConfClick(); });
    connect(Bt_Back, &QPushButton::clicked, this, [this] { Bt_BackClick(); });
    // One handler serves several buttons, told apart by the number. For Bt_NewCnxClick 0 creates,
    // 1 modifies and 2 deletes; for Bt_SaveClick 0 cancels, 1 saves and 3 opens the connection
    // string editor.
    connect(Bt_NewCnx, &QPushButton::clicked, this, [this] { Bt_NewCnxClick(0); });
    connect(Bt_MajCnx, &QPushButton::clicked, this, [this] { Bt_NewCnxClick(1); });
    connect(Bt_DelCnx, &QPushButton::clicked, this, [this] { Bt_NewCnxClick(2); });
    connect(Bt_Cancel, &QPushButton::clicked, this, [this] { Bt_SaveClick(0); });
    connect(Bt_Save, &QPushButton::clicked, this, [this] { Bt_SaveClick(1); });
    connect(Bt_Config, &QPushButton::clicked, this, [this] { Bt_SaveClick(3); });
}

void TAdoCnxForm::SetConnection(TAdoCnxBase* component) {
    CnxComponent = component;
    CnxConfig = &component->Config();
    lineOffset_ = component->Options().BlankFirstLine ? 1 : 0;
}

void TAdoCnxForm::SetTitle(const QString& title) {
    Lib_Title->setText(title);
}

void TAdoCnxForm::SetPanelColor(quint32 tcolor) {
    QPalette pal = extPanel_Cnx->palette();
    pal.setColor(QPalette::Window, fromTColor(tcolor));
    for (QWidget* w : {extPanel_Cnx, extPanel_Conf}) {
        // A plain child widget does not paint its palette's background by itself; without this the
        // colour would not show.
        w->setAutoFillBackground(true);
        w->setPalette(pal);
    }
}

void TAdoCnxForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A show event can come more than once, for instance when the window is restored. The flag
    // keeps a later one from refilling the fields over what the user has typed.
    if (!activated_) {
        activated_ = true;
        FormActivate();
    }
}

void TAdoCnxForm::FormActivate() {
    if (!CnxComponent)
        return;
    FillConnectionLists(CnxComponent->Source);
    Ch_User->setText(CnxComponent->Login.User);
    Ch_Pwd->setText(CnxComponent->Login.Pwd);
    // The focus goes to the first empty field, user before password; with both filled it stays
    // where Qt puts it.
    if (Ch_User->text().isEmpty())
        Ch_User->setFocus();
    else if (Ch_Pwd->text().isEmpty())
        Ch_Pwd->setFocus();
    SetPanelColor(CnxComponent->Color);
}

// The button's own state serves as the mode flag. isHidden stays false when just the parent panel
// is hidden, whereas isVisible would turn false, so the mode holds while the configuration panel
// is open.
bool TAdoCnxForm::AdvancedMode() const {
    return !Bt_Conf->isHidden();
}

void TAdoCnxForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F12 && (event->modifiers() & Qt::ControlModifier)) {
        const bool on = !AdvancedMode();
        Bt_Conf->setVisible(on);
        Lib_ModeAvance->setVisible(on);
        return;
    }
    QDialog::keyPressEvent(event);
}

int TAdoCnxForm::entryIndexOfLine(int line) const {
    const int i = line - lineOffset_;
    return CnxConfig && i >= 0 && i < CnxConfig->Count() ? i : -1;
}

TAdoInfo* TAdoCnxForm::ChosenEntry() const {
    const int i = entryIndexOfLine(Cb_Cnx->currentIndex());
    return i < 0 ? nullptr : CnxConfig->GetItem(i);
}

void TAdoCnxForm::FillConnectionLists(const QString& name) {
    // Clearing and filling would otherwise run the change handlers on half-built lists. That is
    // why Cb_CnxChange is called by hand at the end.
    const QSignalBlocker b1(Cb_Cnx), b2(Cb_ConfCnx);
    Cb_Cnx->clear();
    Cb_ConfCnx->clear();
    if (lineOffset_)
        Cb_Cnx->addItem(QString());
    // This list has its blank line whatever the option says, and leaves out ODBC sources. The
    // handlers take line - 1 as the entry index, which holds as long as the named connections come
    // before the ODBC sources in the configuration.
    Cb_ConfCnx->addItem(QString());
    for (int i = 0; CnxConfig && i < CnxConfig->Count(); ++i) {
        const TAdoInfo* e = CnxConfig->GetItem(i);
        Cb_Cnx->addItem(e->Name);
        Cb_Cnx->setItemData(Cb_Cnx->count() - 1, e->IsOdbc, Qt::UserRole);
        if (!e->IsOdbc)
            Cb_ConfCnx->addItem(e->Name);
    }
    // The name as given, or without quotes of its own ('"Régie démo"').
    QString wanted = name;
    if (wanted.size() >= 2 && wanted.startsWith(u'"') && wanted.endsWith(u'"') &&
        Cb_Cnx->findText(wanted, Qt::MatchFixedString) < 0)
        wanted = wanted.mid(1, wanted.size() - 2);
    int line = wanted.isEmpty() ? 0 : Cb_Cnx->findText(wanted, Qt::MatchFixedString);
    Cb_Cnx->setCurrentIndex(line);
    const int confLine = line - lineOffset_ + 1;
    Cb_ConfCnx->setCurrentIndex(confLine >= 0 && confLine < Cb_ConfCnx->count() ? confLine : -1);
    Cb_CnxChange();
}

void TAdoCnxForm::Cb_CnxChange() {
    Ch_OdbcSchema->hide();
    Label1->hide();
    // Without an entry the details fields stay as they were; Bt_ConnectClick refuses to go on from
    // such a line, so they are not copied into the component.
    TAdoInfo* e = ChosenEntry();
    if (!e)
        return;
    {
        // Keeps Cb_ConfCnxChange from running as well; the call after this block shows the details
        // of the new line.
        const QSignalBlocker b(Cb_ConfCnx);
        const int confLine = Cb_Cnx->currentIndex() - lineOffset_ + 1;
        // Line -1 empties the details fields, so that an ODBC source does not connect with the
        // user, password or schema of the connection chosen before it.
        Cb_ConfCnx->setCurrentIndex(e->IsOdbc ? -1 : confLine);
    }
    ShowConnectionDetails(nullptr);
    if (e->GetTypeBase() != ado::tbAccess) {
        Ch_OdbcSchema->setVisible(e->IsOdbc);
        Label1->setVisible(e->IsOdbc);
    }
}

// Fills the details from the given string, or with nullptr from the entry on the current line of
// Cb_ConfCnx. A given string leaves the "all users" box alone, since a connection string says
// nothing about it.
void TAdoCnxForm::ShowConnectionDetails(const QString* connectionString) {
    if (connectionString) {
        const auto cs = ado::ConnectionString::parse(*connectionString);
        Ch_Provider->setText(cs.value(QStringLiteral("Provider")));
        Ch_DataSource->setText(cs.value(QStringLiteral("Data Source")));
        Ch_Schema->setText(cs.value(QStringLiteral("Initial Catalog")));
        // The editor quotes the user name when it writes the string; the quotes are taken off for
        // display.
        Ch_UniqueUser->setText(ado::unquoteValue(cs.value(QStringLiteral("User ID"))));
        Ch_UniquePwd->setText(cs.password());
        return;
    }
    const int line = Cb_ConfCnx->currentIndex();
    if (line > 0 && CnxConfig && line - 1 < CnxConfig->Count()) {
        const TAdoInfo* e = CnxConfig->GetItem(line - 1);
        Ch_Provider->setText(e->Provider);
        Ch_DataSource->setText(e->DataSource);
        Ch_Schema->setText(e->Schema);
        Ch_UniqueUser->setText(e->User);
        Ch_UniquePwd->setText(e->Pwd);
        Cb_AllUsers->setChecked(e->AllUsers);
    } else {
        for (QLineEdit* f : {Ch_Provider, Ch_DataSource, Ch_Schema, Ch_UniqueUser, Ch_UniquePwd})
            f->clear();
        Cb_AllUsers->setChecked(false);
    }
}

void TAdoCnxForm::Bt_ConnectClick() {
    if (!ChosenEntry()) {
        // No connection chosen: the dialog stays open.
        Cb_Cnx->setFocus();
        return;
    }
    // From here the component holds all that TryConnect needs, apart from the chosen entry, which
    // DialogRunner takes from the form once accept has ended exec.
    CnxComponent->Source = Cb_Cnx->currentText();
    CnxComponent->Login = {Ch_User->text(), Ch_Pwd->text()};
    // These three come from the details fields that Cb_CnxChange filled. An entry without its own
    // user leaves CnxUser empty, and TryConnect then falls back on the typed login.
    CnxComponent->Schema = Ch_Schema->text();
    CnxComponent->CnxUser = Ch_UniqueUser->text();
    CnxComponent->CnxPwd = Ch_UniquePwd->text();
    CnxComponent->OdbcSchema = Ch_OdbcSchema->text();
    accept();
}

void TAdoCnxForm::Bt_CloseClick() {
    // Cancelling with this button also empties the source, the login and the connection
    // credentials in the component, so these fields hold nothing for a later attempt.
    if (CnxComponent) {
        CnxComponent->Source.clear();
        CnxComponent->Login = {};
        CnxComponent->Schema.clear();
        CnxComponent->CnxUser.clear();
        CnxComponent->CnxPwd.clear();
    }
    reject();
}

void TAdoCnxForm::Bt_ConfClick() {
    extPanel_Cnx->hide();
    extPanel_Conf->show();
    // The choice is carried over by name. An ODBC source is not in this list and gives -1, so the
    // panel opens on the blank line instead.
    const int line = Cb_ConfCnx->findText(Cb_Cnx->currentText(), Qt::MatchFixedString);
    Cb_ConfCnx->setCurrentIndex(line > 0 ? line : 0);
    // setCurrentIndex signals a real change only; this call sets the buttons and details even when
    // the line was already the current one.
    Cb_ConfCnxChange();
    SetEditMode(false);
    adjustSize();
}

void TAdoCnxForm::Bt_BackClick() {
    extPanel_Conf->hide();
    extPanel_Cnx->show();
    adjustSize();
}

void TAdoCnxForm::Cb_ConfCnxChange() {
    const bool chosen = Cb_ConfCnx->currentIndex() > 0;
    Bt_MajCnx->setEnabled(chosen);
    Bt_DelCnx->setEnabled(chosen);
    ShowConnectionDetails(nullptr);
}

// Switches between browsing, with the create, modify and delete buttons, and editing, with the
// fields and the save, cancel and configure buttons. It reads the visibility of Ch_NewCnx and the
// line of Cb_ConfCnx, so callers set those first.
void TAdoCnxForm::SetEditMode(bool on) {
    Gb_Conf->setEnabled(on);
    Cb_AllUsers->setEnabled(on);
    Bt_Save->setVisible(on);
    Bt_Cancel->setVisible(on);
    Bt_Config->setVisible(on);
    Bt_NewCnx->setEnabled(!on);
    Bt_MajCnx->setEnabled(!on && Cb_ConfCnx->currentIndex() > 0);
    Bt_DelCnx->setEnabled(!on && Cb_ConfCnx->currentIndex() > 0);
    if (!Ch_NewCnx->isHidden())
        Ch_NewCnx->setFocus();
    // Comes after the general rules because it overrides them: with no entry in the configuration
    // these controls stay disabled, even in edit mode.
    if (!CnxConfig || CnxConfig->Count() == 0) {
        Bt_MajCnx->setEnabled(false);
        Bt_DelCnx->setEnabled(false);
        Bt_Config->setEnabled(false);
        Cb_AllUsers->setEnabled(false);
    } else {
        Bt_Config->setEnabled(true);
    }
}

void TAdoCnxForm::LeaveEditMode() {
    Cb_ConfCnx->show();
    // Hidden before SetEditMode, which would otherwise give the focus to the name field.
    Ch_NewCnx->hide();
    ShowConnectionDetails(nullptr);
    SetEditMode(false);
}

void TAdoCnxForm::Bt_NewCnxClick(int tag) {
    const int line = Cb_ConfCnx->currentIndex();
    TAdoInfo* entry = line > 0 && CnxConfig && line - 1 < CnxConfig->Count()
                          ? CnxConfig->GetItem(line - 1)
                          : nullptr;
    switch (tag) {
    case 0: {
        PendingConnectionString.clear();
        for (QLineEdit* f : {Ch_Provider, Ch_DataSource, Ch_Schema, Ch_UniqueUser, Ch_UniquePwd})
            f->clear();
        Cb_AllUsers->setChecked(false);
        Cb_ConfCnx->hide();
        Ch_NewCnx->show();
        Ch_NewCnx->setText(newName);
        // The new string is held apart from the entries until it is saved. When it is not empty,
        // Bt_SaveClick creates an entry from it.
        PendingConnectionString = DataLinkPrompt(this, QString());
        ShowConnectionDetails(&PendingConnectionString);
        SetEditMode(true);
        return;
    }
    case 1:
        if (!entry)
            return;
        Cb_ConfCnx->hide();
        Ch_NewCnx->show();
        Ch_NewCnx->setText(entry->Name);
        // Lets the swap of the list for the name field reach the screen before the modal editor
        // opens.
        QCoreApplication::processEvents();
        SetEditMode(true);
        // Modifying opens the connection string editor at once, by the same path as the configure
        // button.
        Bt_SaveClick(3);
        return;
    case 2:
        if (!entry)
            return;
        if (dialogs::MessageDlg(QStringLiteral("Supprimer la connexion ?"), dialogs::mtConfirmation,
                                dialogs::mbYesNo, 0, this) != dialogs::mrYes)
            return;
        entry->Delete();
        dialogs::MessageBox(this, QStringLiteral("Supprimée"), QString(), dialogs::MB_OK);
        // The lines of both lists stand for positions in the configuration, so after a deletion it
        // is read again and the lists are rebuilt; otherwise the lines after the deleted one would
        // point to the wrong entries.
        CnxConfig->Reload();
        FillConnectionLists(QString());
        ShowConnectionDetails(nullptr);
        return;
    }
}

void TAdoCnxForm::Bt_SaveClick(int tag) {
    const int line = Cb_ConfCnx->currentIndex();
    TAdoInfo* entry = line > 0 && CnxConfig && line - 1 < CnxConfig->Count()
                          ? CnxConfig->GetItem(line - 1)
                          : nullptr;
    switch (tag) {
    case 0: {
        // Copied before Reload, after which the entry pointer is not used any more. The reload is
        // needed because the editor writes its result into the entry in memory, ahead of any save.
        const QString name = entry ? entry->Name : QString();
        CnxConfig->Reload();
        FillConnectionLists(name);
        LeaveEditMode();
        return;
    }
    case 1: {
        // Spaces around the name are dropped: "  Paie " is saved as "Paie", and a name made of
        // spaces is refused as empty.
        const QString name = Ch_NewCnx->text().trimmed();
        if (Ch_NewCnx->text() == newName || name.isEmpty()) {
            dialogs::MessageBox(this, QStringLiteral("Veuillez saisir le nom de la connexion"),
                                QString(), dialogs::MB_OK);
            Ch_NewCnx->setFocus();
            return;
        }
        if (!PendingConnectionString.isEmpty()) {
            auto created =
                std::make_unique<TAdoInfo>(name, PendingConnectionString, Cb_AllUsers->isChecked());
            // Taken from the fields, which can still be edited after the string editor has closed
            // and so may differ from what the string says.
            created->User = Ch_UniqueUser->text();
            created->Pwd = Ch_UniquePwd->text();
            created->Schema = Ch_Schema->text();
            created->AllUsers = Cb_AllUsers->isChecked();
            created->Name.clear(); // a new key: nothing to move
            created->Save(name);
            PendingConnectionString.clear();
        } else if (entry) {
            // Has to run while AllUsers still has its old value: the entry is removed from its
            // former place, then Save writes it with the new setting.
            if (Cb_AllUsers->isChecked() != entry->AllUsers)
                entry->Delete();
            entry->Schema = Ch_Schema->text();
            entry->User = Ch_UniqueUser->text();
            entry->Pwd = Ch_UniquePwd->text();
            entry->AllUsers = Cb_AllUsers->isChecked();
            // The new name goes in as an argument while entry->Name still holds the old one, so
            // that Save knows both when the connection is renamed.
            entry->Save(name);
        } else {
            // A new connection whose editor gave no connection string: nothing to save.
            dialogs::MessageBox(this, QStringLiteral("Veuillez configurer la connexion"), QString(),
                                dialogs::MB_OK);
            return;
        }
        // Read again so that the lists show what was saved, with the saved name selected.
        CnxConfig->Reload();
        FillConnectionLists(name);
        LeaveEditMode();
        return;
    }
    case 3:
        if (entry) {
            // The entry holds its user and password beside the connection string; they are put
            // into it here so that the editor shows them and can test the connection with them.
            const QString edited =
                DataLinkPrompt(this, ConnectionStringWithCredentials(entry->ConnectionString,
                                                                     entry->User, entry->Pwd));
            entry->SetConnectionString(edited);
        }
        ShowConnectionDetails(nullptr);
        return;
    }
}

// ---- connection editor ----

TDataLinkEditor::TDataLinkEditor(const QString& initial, QWidget* parent)
    : QDialog(parent), initial_(initial) {
    setWindowTitle(QStringLiteral("Propriétés de la connexion"));
    auto* form = new QFormLayout(this);
    Cb_Provider = new QComboBox(this);
    // Editable so that a provider named in the string but not installed on this machine is still
    // shown and kept.
    Cb_Provider->setEditable(true);
    Cb_Provider->addItems(ado::installedProviders());
    Ch_DataSource = new QLineEdit(this);
    Ch_Catalog = new QLineEdit(this);
    Ch_User = new QLineEdit(this);
    Ch_Password = new QLineEdit(this);
    Ch_Password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Fournisseur"), Cb_Provider);
    form->addRow(QStringLiteral("Source de données"), Ch_DataSource);
    form->addRow(QStringLiteral("Catalogue initial"), Ch_Catalog);
    form->addRow(QStringLiteral("Utilisateur"), Ch_User);
    form->addRow(QStringLiteral("Mot de passe"), Ch_Password);
    Bt_Test = new QPushButton(QStringLiteral("Tester la connexion"), this);
    form->addRow(Bt_Test);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(Bt_Test, &QPushButton::clicked, this, [this] { TestConnection(); });

    const auto cs = ado::ConnectionString::parse(initial);
    Cb_Provider->setCurrentText(cs.value(QStringLiteral("Provider")));
    Ch_DataSource->setText(cs.value(QStringLiteral("Data Source")));
    QString catalog = cs.value(QStringLiteral("Initial Catalog"));
    // Some strings have "Location" instead of "Initial Catalog", such as the one
    // GetOdbcConnectionParts builds for MySQL. One field shows either of them.
    if (catalog.isEmpty())
        catalog = cs.value(QStringLiteral("Location"));
    Ch_Catalog->setText(catalog);
    Ch_User->setText(ado::unquoteValue(cs.value(QStringLiteral("User ID"))));
    Ch_Password->setText(cs.password());
}

QString TDataLinkEditor::ConnectionString() const {
    // Starts from the initial string, not from an empty one, so that items without a field in this
    // window are kept.
    ado::ConnectionString cs = ado::ConnectionString::parse(initial_);
    auto set = [&](const QString& name, const QString& value) {
        // An emptied field removes its item instead of leaving a name without a value.
        if (value.isEmpty())
            cs.remove(name);
        else
            cs.setValue(name, value);
    };
    set(QStringLiteral("Provider"), Cb_Provider->currentText().trimmed());
    set(QStringLiteral("Data Source"), Ch_DataSource->text());
    // Writes the field back under the name it was read from. "Location" is used when it stands
    // alone in the string; with neither item present, a typed value becomes "Initial Catalog".
    if (cs.contains(QStringLiteral("Location")) && !cs.contains(QStringLiteral("Initial Catalog")))
        set(QStringLiteral("Location"), Ch_Catalog->text());
    else
        set(QStringLiteral("Initial Catalog"), Ch_Catalog->text());
    // Credentials are quoted as the parser reads them back; the password field stands for every
    // spelling of the item ("Pwd", "PASSWORD").
    set(QStringLiteral("User ID"), ado::quoteValue(Ch_User->text()));
    cs.remove(QStringLiteral("Pwd"));
    set(QStringLiteral("Password"), ado::quoteValue(Ch_Password->text()));
    return cs.toString();
}

bool TDataLinkEditor::TestConnection() {
    // Tests what the fields say now, with the credentials inside the string, on a separate
    // connection closed again after a success. The window stays open either way, so the user can
    // correct the fields and try again.
    ado::Connection cnx(ConnectionString());
    try {
        cnx.open();
    } catch (const ado::Error& e) {
        dialogs::MessageBox(this, QStringLiteral("Echec de connexion...\r\n") + e.message(),
                            QString(), dialogs::MB_OK | dialogs::MB_ICONERROR);
        return false;
    }
    cnx.close();
    dialogs::MessageBox(this, QStringLiteral("La connexion a réussi."), QString(),
                        dialogs::MB_OK | dialogs::MB_ICONINFORMATION);
    return true;
}

} // namespace commun
