/*
 * Lets the user pick a database connection and credentials, and manage the stored connections on a
 * second panel. Both lists are filled from the component's configuration in the same order, so an
 * index in either one names the same entry. The detail fields of the configuration panel follow
 * the selection even while hidden, because accept copies the schema and the connection's own
 * account from them. Accepting writes the choices into the component and ends with 1; rejecting
 * clears them and ends with 2. InstallConnectionDialog hooks the dialog to a component.
 */
#include "UFenFrdCnxADOV4.h"

#include "Dialogs.h"
#include "ImgBtn.h"
#include "Registry.h"
#include "UAdoCnxForm.h"
#include "UAdoCnxV4.h"
#include "UAdoConfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygon>
#include <QRegion>

namespace querydesk {

namespace {
const QColor kFrame(59, 138, 207);
const QColor kPanel(247, 247, 239);
constexpr int kTitleHeight = 60;
const QSize kCnxPanel(356, 190);
const QSize kConfPanel(496, 330);
// Stands in the name field of a new connection; SaveConnection refuses it as a name.
const QString kNewName = QStringLiteral("<Nom de la connexion>");

// A five-picture strip (normal, down, disabled, selected, mouse over) of our own drawing.
QImage buttonStrip(const QColor& base, int w = 110) {
    const int h = 26;
    QImage strip(w * 5, h, QImage::Format_RGB32);
    strip.fill(Qt::white);
    QPainter p(&strip);
    const QColor faces[] = {base, base.darker(130), QColor(200, 200, 200), base.lighter(120), base.lighter(140)};
    for (int i = 0; i < 5; ++i) {
        // Each face stays inside its own picture: for w = 110, picture 2 covers 220 to 329 and its
        // outline runs from 221 to 328.
        const QRect r(i * w + 1, 1, w - 3, h - 3);
        p.setPen(kFrame.darker(120));
        p.setBrush(faces[i]);
        p.drawRoundedRect(r, 4, 4);
    }
    return strip;
}

commun::TImgBtn* button(QWidget* parent, const QString& caption, const QRect& geometry,
                        const QColor& face = QColor(225, 225, 215)) {
    auto* b = new commun::TImgBtn(parent);
    // The strip is drawn at the button's own width, so that each of the five pictures fits it
    // without scaling.
    b->SetBitmaps(buttonStrip(face, geometry.width()));
    b->SetCaption(caption);
    b->FontColor = QColor(91, 91, 91);
    QFont over = b->font();
    over.setBold(true);
    over.setUnderline(true);
    b->MouseOverFont = over;
    b->MouseOverFontColor = QColor(42, 96, 176);
    b->setGeometry(geometry);
    return b;
}

QLabel* label(QWidget* parent, const QString& text, int x, int y, int w = 110) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, w, 22);
    return l;
}

QLineEdit* edit(QWidget* parent, int x, int y, int w, bool readOnly = false) {
    auto* e = new QLineEdit(parent);
    e->setGeometry(x, y, w, 22);
    e->setReadOnly(readOnly);
    return e;
}
} // namespace

// Held in a replaceable function, so the prompt can be exchanged without touching the dialog.
// NewConnection takes an empty result as no connection string.
std::function<QString(QWidget*, const QString&)> TFenFrdCnxADOV4::DataLinkPrompt =
    [](QWidget* owner, const QString& initial) { return commun::TAdoCnxForm::DataLinkPrompt(owner, initial); };

// Tells whether connections for all users can be stored. If the store does not exist yet, what
// counts is whether its folder can be written to.
std::function<bool()> TFenFrdCnxADOV4::MachineWritable = [] {
    const QFileInfo store(registry::storeFile(registry::HKEY_LOCAL_MACHINE));
    return store.exists() ? store.isWritable() : QFileInfo(store.absolutePath()).isWritable();
};

// Keeps a pointer to the component, which must outlive the dialog. The panels are built and
// connected first; then ShowConfiguration sets the window size and Activate loads the lists and
// the component's current values.
TFenFrdCnxADOV4::TFenFrdCnxADOV4(TAdoCnxV4& component, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_component(&component) {
    setObjectName("FenFrdCnxADOV4");
    Lb_Titre = new QLabel(QString::fromUtf8("Sélection de la connexion"), this);
    Lb_Titre->setGeometry(14, 14, 460, 32);
    QFont title = Lb_Titre->font();
    title.setPointSize(13);
    title.setBold(true);
    Lb_Titre->setFont(title);
    Lb_Titre->setStyleSheet("color: white; background: transparent;");

    // The connection panel.
    Panel_Cnx = new QWidget(this);
    Panel_Cnx->setObjectName("Panel_Cnx");
    // The labels end before their fields (at 128), which would be drawn over their last pixels.
    label(Panel_Cnx, "Connexion", 22, 20, 100);
    label(Panel_Cnx, "Utilisateur", 22, 54, 100);
    label(Panel_Cnx, "Mot de passe", 22, 88, 100);
    Cb_Cnx = new QComboBox(Panel_Cnx);
    Cb_Cnx->setGeometry(128, 20, 200, 24);
    Ed_User = edit(Panel_Cnx, 128, 54, 200);
    Ed_Pwd = edit(Panel_Cnx, 128, 88, 200);
    Ed_Pwd->setEchoMode(QLineEdit::Password);
    Lib_ModeAvance = label(Panel_Cnx, QString::fromUtf8("Mode utilisateur avancé"), 22, 118, 200);
    Lib_ModeAvance->setStyleSheet("color: rgb(39, 18, 85);");
    Lib_ModeAvance->hide();
    Bt_Conf = button(Panel_Cnx, "Configurer", QRect(8, 146, 96, 26));
    Bt_Conf->hide();
    Bt_Connect = button(Panel_Cnx, "Se &connecter", QRect(108, 146, 110, 26), QColor(170, 205, 235));
    Bt_Connect->SetDefault(true);
    Bt_Cancel = button(Panel_Cnx, "&Annuler", QRect(226, 146, 110, 26));
    Bt_Cancel->Cancel = true;
    connect(Bt_Connect, &commun::TImgBtn::clicked, this, &TFenFrdCnxADOV4::accept);
    connect(Bt_Cancel, &commun::TImgBtn::clicked, this, &TFenFrdCnxADOV4::reject);
    connect(Bt_Conf, &commun::TImgBtn::clicked, this, [this] { ShowConfiguration(true); });

    // The configuration panel.
    Panel_Conf = new QWidget(this);
    Panel_Conf->setObjectName("Panel_Conf");
    Panel_Conf->hide();
    label(Panel_Conf, QString::fromUtf8(" Nom de la connexion "), 14, 12, 160);
    Cb_ConfCnx = new QComboBox(Panel_Conf);
    Cb_ConfCnx->setGeometry(14, 36, 250, 24);
    Ch_NewCnx = edit(Panel_Conf, 14, 36, 250);
    Ch_NewCnx->hide();
    Bt_NewCnx = button(Panel_Conf, QString::fromUtf8("Créer une nouvelle connexion"), QRect(280, 12, 204, 26));
    Bt_MajCnx = button(Panel_Conf, "Modifier la connexion", QRect(280, 42, 204, 26));
    Bt_DelCnx = button(Panel_Conf, "Supprimer la connexion", QRect(280, 72, 204, 26));
    Gb_Conf = new QWidget(Panel_Conf);
    Gb_Conf->setGeometry(0, 104, kConfPanel.width(), 160);
    label(Gb_Conf, "Fournisseur", 14, 0);
    label(Gb_Conf, QString::fromUtf8("Source de données"), 14, 26, 130);
    label(Gb_Conf, QString::fromUtf8("Schéma"), 14, 52);
    label(Gb_Conf, "Utilisateur unique", 14, 78, 130);
    label(Gb_Conf, "Mot de passe", 14, 104);
    Ch_Provider = edit(Gb_Conf, 150, 0, 334, true);
    Ch_DataSource = edit(Gb_Conf, 150, 26, 334, true);
    Ch_Schema = edit(Gb_Conf, 150, 52, 200);
    Ch_UniqueUser = edit(Gb_Conf, 150, 78, 200);
    Ch_UniquePwd = edit(Gb_Conf, 150, 104, 200);
    Ch_UniquePwd->setEchoMode(QLineEdit::Password);
    Cb_AllUsers = new QCheckBox(QString::fromUtf8("Source disponible pour tous les utilisateurs de la machine"), Gb_Conf);
    Cb_AllUsers->setGeometry(14, 132, 470, 22);
    Bt_Back = button(Panel_Conf, "&Retour", QRect(14, 286, 96, 26));
    Bt_Config = button(Panel_Conf, "Configurer", QRect(168, 286, 100, 26));
    Bt_Save = button(Panel_Conf, "Enregistrer", QRect(276, 286, 100, 26), QColor(170, 205, 235));
    Bt_ConfCancel = button(Panel_Conf, "Annuler", QRect(384, 286, 100, 26));
    connect(Bt_Back, &commun::TImgBtn::clicked, this, [this] { ShowConfiguration(false); });
    connect(Bt_NewCnx, &commun::TImgBtn::clicked, this, &TFenFrdCnxADOV4::NewConnection);
    connect(Bt_MajCnx, &commun::TImgBtn::clicked, this, &TFenFrdCnxADOV4::ModifyConnection);
    connect(Bt_DelCnx, &commun::TImgBtn::clicked, this, &TFenFrdCnxADOV4::DeleteConnection);
    connect(Bt_Config, &commun::TImgBtn::clicked, this, &TFenFrdCnxADOV4::ConfigureConnection);
    connect(Bt_Save, &commun::TImgBtn::clicked, this, &TFenFrdCnxADOV4::SaveConnection);
    connect(Bt_ConfCancel, &commun::TImgBtn::clicked, this, &TFenFrdCnxADOV4::CancelEdit);

    // Carries the choice over to the configuration list by index. ShowFields is called here as
    // well because the other list emits nothing if it already has that index.
    connect(Cb_Cnx, &QComboBox::currentIndexChanged, this, [this](int index) {
        Cb_ConfCnx->setCurrentIndex(index);
        ShowFields(selectedEntry());
    });
    // While a connection is being created the fields describe the new one, so a change in the list
    // must not overwrite them.
    connect(Cb_ConfCnx, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!Creating)
            ShowFields(selectedEntry());
    });
    ShowConfiguration(false);
    Activate();
}

// Null when nothing is selected or the index lies outside the configuration. It depends on both
// lists having the order of the configuration, as reloadList builds them.
commun::TAdoInfo* TFenFrdCnxADOV4::selectedEntry() const {
    const int i = Cb_ConfCnx->currentIndex();
    commun::TADOConfig& config = m_component->Config();
    return i >= 0 && i < config.Count() ? config.GetItem(i) : nullptr;
}

// Reads the configuration again and selects an entry by name, ignoring case. An empty name selects
// the first entry, if there is one; an unknown name selects none and blanks the fields.
void TFenFrdCnxADOV4::reloadList(const QString& select) {
    commun::TADOConfig& config = m_component->Config();
    config.Reload();
    // Without the blockers, clearing and filling would run the change handlers on half-built
    // lists. That is why ShowFields is called once by hand at the end.
    const QSignalBlocker b1(Cb_Cnx), b2(Cb_ConfCnx);
    Cb_Cnx->clear();
    Cb_ConfCnx->clear();
    for (int i = 0; i < config.Count(); ++i) {
        Cb_Cnx->addItem(config.GetItem(i)->Name);
        Cb_ConfCnx->addItem(config.GetItem(i)->Name);
    }
    int index = select.isEmpty() ? (config.Count() ? 0 : -1) : Cb_Cnx->findText(select, Qt::MatchFixedString);
    Cb_Cnx->setCurrentIndex(index);
    Cb_ConfCnx->setCurrentIndex(index);
    ShowFields(selectedEntry());
}

// Puts the component's present source and credentials on screen, then the focus on the first empty
// field, user before password. With both filled the focus is left alone.
void TFenFrdCnxADOV4::Activate() {
    setWindowTitle(Lb_Titre->text());
    reloadList(m_component->Source);
    Ed_User->setText(m_component->User);
    Ed_Pwd->setText(m_component->Pwd);
    if (Ed_User->text().isEmpty())
        Ed_User->setFocus();
    else if (Ed_Pwd->text().isEmpty())
        Ed_Pwd->setFocus();
}

// A null entry blanks all the fields. Since accept reads some of them, they must match the chosen
// connection whichever panel is visible.
void TFenFrdCnxADOV4::ShowFields(const commun::TAdoInfo* e) {
    Ch_Provider->setText(e ? e->Provider : QString());
    Ch_DataSource->setText(e ? e->DataSource : QString());
    Ch_Schema->setText(e ? e->Schema : QString());
    Ch_UniqueUser->setText(e ? e->User : QString());
    Ch_UniquePwd->setText(e ? e->Pwd : QString());
    Cb_AllUsers->setChecked(e && e->AllUsers);
}

// Swaps the panels and fits the window to the one shown: the 356 by 190 connection panel gives a
// window of 360 by 247. The panel starts 3 pixels inside the title band.
void TFenFrdCnxADOV4::ShowConfiguration(bool on) {
    Panel_Cnx->setVisible(!on);
    Panel_Conf->setVisible(on);
    QWidget* panel = on ? Panel_Conf : Panel_Cnx;
    const QSize size = on ? kConfPanel : kCnxPanel;
    panel->setGeometry(2, kTitleHeight - 3, size.width(), size.height());
    setFixedSize(size.width() + 4, kTitleHeight - 3 + size.height());
    if (on) {
        Cb_ConfCnx->setCurrentIndex(Cb_Cnx->currentIndex());
        ShowFields(selectedEntry());
        // The configuration panel opens locked; editing starts with the create or modify button.
        SetEditMode(false);
    }
}

// Switches between browsing the stored connections and editing one. Gb_Conf locks all the detail
// fields together, while the buttons to create, modify and delete work only outside editing.
// Leaving edit mode also ends a creation and brings the list back in place of the name field.
void TFenFrdCnxADOV4::SetEditMode(bool on) {
    EditMode = on;
    const bool any = m_component->Config().Count() > 0;
    Gb_Conf->setEnabled(on);
    for (commun::TImgBtn* b : {Bt_Save, Bt_ConfCancel, Bt_Config}) {
        b->setVisible(on);
        b->SetEnabled(on);
    }
    Bt_NewCnx->SetEnabled(!on);
    Bt_MajCnx->SetEnabled(!on && any);
    Bt_DelCnx->SetEnabled(!on && any);
    Bt_Conf->SetEnabled(any);
    // Overrides the loop above: this button works on an entry of the list, even during a creation,
    // so it needs at least one.
    if (on)
        Bt_Config->SetEnabled(any);
    // Storing for all users also requires that the machine-wide store can be written.
    Cb_AllUsers->setEnabled(on && any && MachineWritable && MachineWritable());
    if (!on) {
        Creating = false;
        Ch_NewCnx->hide();
        Cb_ConfCnx->show();
    } else if (Ch_NewCnx->isVisible()) {
        Ch_NewCnx->setFocus();
    }
}

// Starts a creation; nothing is stored before SaveConnection. The old index is kept for
// CancelEdit. If the prompt returns nothing, editing still begins, with blank fields.
void TFenFrdCnxADOV4::NewConnection() {
    m_previousIndex = Cb_ConfCnx->currentIndex();
    Creating = true;
    ShowFields(nullptr);
    PendingConnectionString.clear();
    Cb_AllUsers->setChecked(false);
    Cb_ConfCnx->hide();
    Ch_NewCnx->show();
    Ch_NewCnx->setText(kNewName);
    PendingConnectionString = DataLinkPrompt(this, QString());
    // A temporary entry built from the string supplies the values for the fields; it is gone when
    // the method ends.
    commun::TAdoInfo pending(kNewName, PendingConnectionString, false);
    ShowFields(PendingConnectionString.isEmpty() ? nullptr : &pending);
    // Comes last because it gives the focus to the name field only if that is already visible.
    SetEditMode(true);
}

// Edits the selected entry and opens the prompt at once. Creating stays false, so SaveConnection
// updates this entry; the name field allows it to be renamed.
void TFenFrdCnxADOV4::ModifyConnection() {
    commun::TAdoInfo* e = selectedEntry();
    if (!e)
        return;
    m_previousIndex = Cb_ConfCnx->currentIndex();
    Cb_ConfCnx->hide();
    Ch_NewCnx->show();
    Ch_NewCnx->setText(e->Name);
    SetEditMode(true);
    ConfigureConnection();
}

void TFenFrdCnxADOV4::DeleteConnection() {
    commun::TAdoInfo* e = selectedEntry();
    if (!e)
        return;
    if (dialogs::MessageDlgCaption("Confirmation", "Supprimer la connexion ?", dialogs::mtConfirmation,
                                   dialogs::mbYesNo, dialogs::mbNo, this) != dialogs::mrYes)
        return;
    e->Delete();
    dialogs::MessageDlgCaption("Information", QString::fromUtf8("Supprimée"), dialogs::mtInformation,
                               {dialogs::mbOK}, dialogs::mbOK, this);
    // The deleted name can no longer be selected, so the first remaining connection is.
    reloadList({});
    SetEditMode(false);
}

void TFenFrdCnxADOV4::ConfigureConnection() {
    // While creating, this acts on the connection selected in the list.
    commun::TAdoInfo* e = selectedEntry();
    if (!e)
        return;
    // The prompt starts from the string with the entry's account added. The answer is compared
    // with that same string, so an unchanged one leaves the entry as it was.
    const QString given = commun::ConnectionStringWithCredentials(e->ConnectionString, e->User, e->Pwd);
    const QString back = DataLinkPrompt(this, given);
    if (back != given)
        e->SetConnectionString(back);
    // During a creation the fields belong to the new connection and are left alone.
    if (!Creating)
        ShowFields(e);
}

// Stores the new or modified connection and returns to browsing with it selected. An empty name or
// the initial text is refused with a warning; edit mode then stays on and the result is false.
bool TFenFrdCnxADOV4::SaveConnection() {
    const QString name = Ch_NewCnx->isVisible() ? Ch_NewCnx->text().trimmed() : Cb_ConfCnx->currentText();
    if (name.isEmpty() || name == kNewName) {
        dialogs::MessageDlgCaption("Attention", "Veuillez saisir le nom de la connexion", dialogs::mtWarning,
                                   {dialogs::mbOK}, dialogs::mbOK, this);
        Ch_NewCnx->setFocus();
        return false;
    }
    if (Creating) {
        commun::TAdoInfo created(name, PendingConnectionString, Cb_AllUsers->isChecked());
        created.AllUsers = Cb_AllUsers->isChecked();
        // The fields win over what the connection string gave, as the user may have changed them
        // since the prompt.
        created.Schema = Ch_Schema->text();
        created.User = Ch_UniqueUser->text();
        created.Pwd = Ch_UniquePwd->text();
        created.Save(name);
        PendingConnectionString.clear();
    } else if (commun::TAdoInfo* e = selectedEntry()) {
        // Compared and deleted before AllUsers is overwritten below, while the entry still carries
        // its old setting.
        if (Cb_AllUsers->isChecked() != e->AllUsers)
            e->Delete(); // the record moves to the other tree
        e->Schema = Ch_Schema->text();
        e->User = Ch_UniqueUser->text();
        e->Pwd = Ch_UniquePwd->text();
        e->AllUsers = Cb_AllUsers->isChecked();
        e->Save(name);
    }
    reloadList(name);
    SetEditMode(false);
    return true;
}

// The name is read before reloadList empties the list. With no earlier selection (-1) it is empty,
// and the first connection is selected.
void TFenFrdCnxADOV4::CancelEdit() {
    const QString previous = m_previousIndex >= 0 ? Cb_ConfCnx->itemText(m_previousIndex) : QString();
    reloadList(previous);
    SetEditMode(false);
}

// The configuration button and its caption start hidden; Ctrl+F12 brings them up or hides them
// again.
void TFenFrdCnxADOV4::ToggleAdvanced() {
    const bool show = !Bt_Conf->isVisible();
    Bt_Conf->setVisible(show);
    Lib_ModeAvance->setVisible(show);
}

// Schema, CnxUser and CnxPwd come from the configuration fields, which ShowFields filled for the
// chosen connection; User and Pwd are what was typed on the connection panel.
void TFenFrdCnxADOV4::accept() {
    m_component->Source = Cb_Cnx->currentText();
    m_component->User = Ed_User->text();
    m_component->Pwd = Ed_Pwd->text();
    m_component->Schema = Ch_Schema->text();
    m_component->CnxUser = Ch_UniqueUser->text();
    m_component->CnxPwd = Ch_UniquePwd->text();
    done(1);
}

// Clears the component's values so that no earlier choice remains after a refusal. QDialog also
// comes here for the Escape key.
void TFenFrdCnxADOV4::reject() {
    m_component->Source.clear();
    m_component->User.clear();
    m_component->Pwd.clear();
    m_component->Schema.clear();
    m_component->CnxUser.clear();
    m_component->CnxPwd.clear();
    done(2);
}

void TFenFrdCnxADOV4::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F12 && (event->modifiers() & Qt::ControlModifier)) {
        ToggleAdvanced();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The window has no title bar, so it is dragged by its own surface. Pressing at (310, 220) with
// the window at (300, 200) keeps (10, 20); moving to (350, 260) then puts the window at (340,
// 240).
void TFenFrdCnxADOV4::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_dragFrom = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void TFenFrdCnxADOV4::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_dragFrom);
}

void TFenFrdCnxADOV4::resizeEvent(QResizeEvent* event) {
    // The mask depends on the size, so it is made again whenever ShowConfiguration changes the
    // window.
    QDialog::resizeEvent(event);
    const int w = width(), h = height();
    // The two top corners cut by three pixels.
    setMask(QRegion(QPolygon({{3, 0}, {w - 3, 0}, {w, 3}, {w, h}, {0, h}, {0, 3}})));
}

void TFenFrdCnxADOV4::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kPanel);
    QLinearGradient band(0, 0, width(), 0);
    band.setColorAt(0, kFrame);
    band.setColorAt(1, kFrame.lighter(150));
    p.fillRect(QRect(0, 0, width(), kTitleHeight), band);
    p.setPen(QColor(190, 190, 190));
    // Tests the panel's own hidden flag, which does not depend on whether the window itself is on
    // screen.
    const bool conf = !Panel_Conf->isHidden();
    const QRect panel = (conf ? Panel_Conf : Panel_Cnx)->geometry();
    if (conf)
        p.drawLine(panel.left() + 300, panel.bottom() - 30, width() - 6, panel.bottom() - 30);
    else {
        p.drawLine(panel.left() + 20, panel.top() + 50 - 40, panel.left() + 20, panel.bottom() - 50);
        p.drawLine(panel.left() + 165, panel.bottom() - 52, width() - 6, panel.bottom() - 52);
    }
    p.setPen(QPen(kFrame, 3));
    p.setBrush(Qt::NoBrush);
    // Drawn last, over band and background. The 3-pixel pen is centred one pixel inside: at a
    // width of 360 it covers columns 0 to 2 and 357 to 359.
    p.drawRect(rect().adjusted(1, 1, -2, -2));
}

// Each call builds a new dialog, so it starts from the component's current values, and blocks
// until it closes. Any result other than 1 is returned as 2.
void InstallConnectionDialog(TAdoCnxV4& component) {
    component.ShowConnectionDialog = [](TAdoCnxV4& c) {
        TFenFrdCnxADOV4 window(c);
        const int result = window.exec();
        return result == 1 ? 1 : 2;
    };
}

} // namespace querydesk
