/*
 * Shows the profiles and users of the database storage in a tree and edits which user works with
 * which profile. Reload fills FProfiles and FUsers and tags each node with its kind and list
 * position; ShowNode turns the current node into panels and a tick list, and Apply maps the ticks
 * back through the stored positions. Since nodes and entries refer to the lists by position, the
 * lists must not be reordered without rebuilding the tree, and the writing commands end in Reload.
 * Without a database storage the lists stay empty and those commands return at once.
 */
#include "UProfileAdminForm.h"

#include "Dialogs.h"
#include "UGraphMenu.h"
#include "UHomepanel.h"
#include "ULinkButton.h"
#include "UMenuSupport.h"
#include "UProfileForm.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace homepanel {

namespace {

// Both roles sit in column 0 of a tree node; the entries of clbUpdate use IndexRole alone.
constexpr int KindRole = Qt::UserRole;
constexpr int IndexRole = Qt::UserRole + 1;

QFont boldFont(bool underline) {
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    f.setBold(true);
    f.setUnderline(underline);
    return f;
}

QLabel* titleLabel(QWidget* parent, bool underline) {
    auto* l = new QLabel(parent);
    l->setFont(boldFont(underline));
    return l;
}

} // namespace

QString VisibilityText(const TProfile& profile) {
    // The owner is tested first, so a system profile reads "Système" whatever its Shared flag
    // says.
    if (profile.Owner == SystemOwner)
        return QStringLiteral("Système");
    return profile.Shared ? QStringLiteral("Public") : QStringLiteral("Privé");
}

// Only builds the widgets; Reload has to run before exec to fill them, as the administration
// command does. The widgets are handed to Qt parents, which free them with the form.
TFProfileAdminForm::TFProfileAdminForm(THomepanel* controller, QWidget* over)
    : QDialog(over, Qt::Tool), controller_(controller) {
    setWindowTitle(QStringLiteral("Administration des profils"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    setFont(f);
    resize(761, 500);
    setSizeGripEnabled(true);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    outer->addWidget(splitter, 1);

    vtProfils = new QTreeWidget(splitter);

    vtProfils->setObjectName(QStringLiteral("vtProfils"));
    vtProfils->setColumnCount(2);
    vtProfils->setHeaderLabels({QStringLiteral("Col1"), QStringLiteral("Col2")});
    vtProfils->header()->setMinimumSectionSize(100);
    vtProfils->setColumnWidth(0, 200);
    vtProfils->setColumnWidth(1, 150);
    vtProfils->setMinimumWidth(250);
    // The handler also receives null when the tree loses its current item, which ShowNode accepts.
    connect(vtProfils, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node) { ShowNode(node); });

    auto* right = new QWidget(splitter);
    right->setFixedWidth(373);
    auto* column = new QVBoxLayout(right);
    column->setContentsMargins(6, 6, 6, 0);

    PanelInfos = new QWidget(right);

    PanelInfos->setObjectName(QStringLiteral("PanelInfos"));
    PanelInfos->setFixedHeight(204);
    auto* infos = new QVBoxLayout(PanelInfos);
    infos->setContentsMargins(0, 0, 0, 0);
    Label1 = titleLabel(PanelInfos, false);
    lvInfos = new QTreeWidget(PanelInfos);
    lvInfos->setObjectName(QStringLiteral("lvInfos"));
    lvInfos->setRootIsDecorated(false);
    lvInfos->setSelectionMode(QAbstractItemView::NoSelection);
    lvInfos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    infos->addWidget(Label1);
    infos->addWidget(lvInfos, 1);
    column->addWidget(PanelInfos);

    PanelProperties = new QWidget(right);

    PanelProperties->setObjectName(QStringLiteral("PanelProperties"));
    PanelProperties->setFixedHeight(157);
    auto* props = new QVBoxLayout(PanelProperties);
    props->setContentsMargins(0, 0, 0, 0);
    Label4 = titleLabel(PanelProperties, true);
    props->addWidget(Label4);
    auto* ownerRow = new QHBoxLayout;
    ownerRow->addWidget(new QLabel(QStringLiteral("Propriétaire : "), PanelProperties));
    Label7 = new QLabel(PanelProperties);
    Label7->setObjectName(QStringLiteral("Label7"));
    ownerRow->addWidget(Label7, 1);
    props->addLayout(ownerRow);
    auto* visibilityRow = new QHBoxLayout;
    visibilityRow->addWidget(new QLabel(QStringLiteral("Visibilité : "), PanelProperties));
    Label8 = new QLabel(PanelProperties);
    Label8->setObjectName(QStringLiteral("Label8"));
    visibilityRow->addWidget(Label8, 1);
    props->addLayout(visibilityRow);
    BtRename = new TLinkButton(QStringLiteral("Modifier les propriétés du profil"), PanelProperties);
    BtRename->setObjectName(QStringLiteral("BtRename"));
    BtRename->OnClick = [this] { RenameSelectedProfile(); };
    BtDelete = new TLinkButton(QStringLiteral("Supprimer le profil"), PanelProperties);
    BtDelete->setObjectName(QStringLiteral("BtDelete"));
    BtDelete->OnClick = [this] { DeleteSelectedProfile(); };
    props->addWidget(BtRename);
    props->addWidget(BtDelete);
    props->addStretch(1);
    column->addWidget(PanelProperties);

    PanelUpdate = new QWidget(right);

    PanelUpdate->setObjectName(QStringLiteral("PanelUpdate"));
    auto* update = new QVBoxLayout(PanelUpdate);
    update->setContentsMargins(0, 0, 0, 0);
    Label2 = titleLabel(PanelUpdate, true);
    Label2->setWordWrap(true);
    Label3 = new QLabel(PanelUpdate);
    Label3->setObjectName(QStringLiteral("Label3"));
    clbUpdate = new QListWidget(PanelUpdate);
    clbUpdate->setObjectName(QStringLiteral("clbUpdate"));
    connect(clbUpdate, &QListWidget::itemChanged, this, [this](QListWidgetItem* changed) {
        // single mode: ticking an entry unticks all the others
        if (!FSingleMode || FTicking || changed->checkState() != Qt::Checked)
            return;
        // setCheckState emits itemChanged again for each entry it alters, and the flag makes those
        // nested calls return at once. Unticking passes unhindered, so single mode can end with
        // nothing ticked, which Apply takes as "no profile".
        FTicking = true;
        for (int i = 0; i < clbUpdate->count(); ++i)
            if (clbUpdate->item(i) != changed)
                clbUpdate->item(i)->setCheckState(Qt::Unchecked);
        FTicking = false;
    });
    update->addWidget(Label2);
    update->addWidget(Label3);
    update->addWidget(clbUpdate, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtSave = new TLinkButton(QStringLiteral("Appliquer"), PanelUpdate);
    BtSave->setObjectName(QStringLiteral("BtSave"));
    BtSave->OnClick = [this] { Apply(); };
    BtCancel = new TLinkButton(QStringLiteral("Annuler"), PanelUpdate);
    BtCancel->setObjectName(QStringLiteral("BtCancel"));
    BtCancel->OnClick = [this] { CancelChanges(); };
    buttons->addWidget(BtSave);
    buttons->addWidget(BtCancel);
    update->addLayout(buttons);
    // The only panel with a stretch factor: the tick list takes the height left by the other two,
    // and more when ShowNode hides one of them.
    column->addWidget(PanelUpdate, 1);

    auto* panel2 = new QWidget(this);
    panel2->setFixedHeight(41);
    auto* bottom = new QHBoxLayout(panel2);
    bottom->addStretch(1);
    BtClose = new TLinkButton(QStringLiteral("Fermer"), panel2);
    BtClose->setObjectName(QStringLiteral("BtClose"));
    BtClose->OnClick = [this] { close(); };
    bottom->addWidget(BtClose);
    outer->addWidget(panel2);
    // Extra width goes to the tree, since the right side is fixed at 373.
    splitter->setStretchFactor(0, 1);

    CentreOver(this, over);
    dialogs::FitToScreen(this);
}

TFProfileAdminForm::~TFProfileAdminForm() = default;

// Null when there is no controller, no archiver or an archiver of another kind, so each caller
// tests the result. The archiver still belongs to the controller.
TQVDBArchiver* TFProfileAdminForm::storage() const {
    return controller_ ? dynamic_cast<TQVDBArchiver*>(controller_->Archiver()) : nullptr;
}

void TFProfileAdminForm::Reload() {
    Trace(QStringLiteral(">TFProfileAdminForm.Reload"));
    // Clearing can emit currentItemChanged, and ShowNode would then work on a tree that is being
    // torn down.
    vtProfils->blockSignals(true);
    vtProfils->clear();
    vtProfils->blockSignals(false);
    // It points into FProfiles, whose objects the next call frees.
    FSelectedProfile = nullptr;
    FProfiles.Clear();
    FUsers.clear();
    if (TQVDBArchiver* s = storage()) {
        s->LoadAllProfiles(FProfiles);
        s->LoadUsers(FUsers);
    }
    vtProfils->blockSignals(true);
    // This root has to be created before the users' root: ProfileNode reads top-level item 0 and
    // UserNode item 1.
    auto* profiles = new QTreeWidgetItem(vtProfils, {QStringLiteral("Profils")});
    profiles->setData(0, KindRole, int(nkProfiles));
    for (int i = 0; i < FProfiles.Count(); ++i) {
        const TProfile* p = FProfiles.At(i);
        auto* node = new QTreeWidgetItem(profiles, {p->Caption, VisibilityText(*p)});
        node->setData(0, KindRole, int(nkProfile));
        // The node keeps the position in FProfiles, not the profile's ID.
        node->setData(0, IndexRole, i);
    }
    auto* users = new QTreeWidgetItem(vtProfils, {QStringLiteral("Utilisateurs")});
    users->setData(0, KindRole, int(nkUsers));
    for (size_t i = 0; i < FUsers.size(); ++i) {
        const TProfile* used = profileOfUser(FUsers[i]);
        auto* node = new QTreeWidgetItem(users, {FUsers[i].Code, used ? used->Caption : QString()});
        node->setData(0, KindRole, int(nkUser));
        node->setData(0, IndexRole, int(i));
    }
    profiles->setExpanded(true);
    users->setExpanded(true);
    vtProfils->blockSignals(false);
    vtProfils->setCurrentItem(profiles);
    vtProfils->setFocus();
    // Called directly as well, because setCurrentItem emits nothing when the node is already
    // current; a second run merely rebuilds the same panel.
    ShowNode(profiles);
    Trace(QStringLiteral("<TFProfileAdminForm.Reload"));
}

// Rows follow the order of FProfiles, as those of UserNode follow FUsers; a row past the end, or a
// tree not yet filled, gives null.
QTreeWidgetItem* TFProfileAdminForm::ProfileNode(int row) const {
    QTreeWidgetItem* root = vtProfils->topLevelItem(0);
    return root && row < root->childCount() ? root->child(row) : nullptr;
}

QTreeWidgetItem* TFProfileAdminForm::UserNode(int row) const {
    QTreeWidgetItem* root = vtProfils->topLevelItem(1);
    return root && row < root->childCount() ? root->child(row) : nullptr;
}

const TProfile* TFProfileAdminForm::profileOfUser(const TUser& user) const {
    // -1 stands for "no profile" and is sorted out before the search, because a profile not yet
    // stored carries ID -1 too. Callers show an empty caption for null.
    return user.ProfileID == -1 ? nullptr : FProfiles.FindByID(user.ProfileID);
}

void TFProfileAdminForm::fillInfos(const QStringList& headers) {
    lvInfos->setColumnCount(headers.size());
    lvInfos->setHeaderLabels(headers);
}

void TFProfileAdminForm::addInfoRow(const QStringList& cells) {
    // The constructor attaches the row to lvInfos, which owns it from then on and frees it on
    // clear.
    new QTreeWidgetItem(lvInfos, cells);
}

// Redraws the right side from the loaded lists without asking the storage. FSelectedProfile is set
// for profile nodes only and otherwise keeps its last value; the rename and delete links that use
// it sit in PanelProperties, which is hidden for the other kinds.
void TFProfileAdminForm::ShowNode(QTreeWidgetItem* node) {
    lvInfos->clear();
    lvInfos->setColumnCount(0);
    clbUpdate->clear();
    // Back to free ticking before a list is filled, because a profile may have many users.
    FSingleMode = false;
    if (!node)
        return;
    const int kind = node->data(0, KindRole).toInt();
    // The two root nodes carry no position and read as 0 here; their branch does not use it.
    const int index = node->data(0, IndexRole).toInt();
    switch (kind) {
    case nkProfiles:
    case nkUsers:
        PanelInfos->show();
        PanelProperties->hide();
        PanelUpdate->hide();
        if (kind == nkProfiles) {
            Label1->setText(QStringLiteral("Liste des profils"));
            fillInfos({QStringLiteral("Profil"), QStringLiteral("Accès"), QStringLiteral("Propriétaire")});
            for (int i = 0; i < FProfiles.Count(); ++i) {
                const TProfile* p = FProfiles.At(i);
                addInfoRow({p->Caption, VisibilityText(*p), p->Owner});
            }
        } else {
            Label1->setText(QStringLiteral("Liste des utilisateurs"));
            fillInfos({QStringLiteral("Utilisateur"), QStringLiteral("Profil")});
            for (const TUser& u : FUsers) {
                const TProfile* used = profileOfUser(u);
                addInfoRow({u.Code, used ? used->Caption : QString()});
            }
        }
        break;
    case nkProfile: {
        TProfile* p = FProfiles.At(index);
        FSelectedProfile = p;
        PanelInfos->hide();
        PanelProperties->show();
        PanelUpdate->show();
        Label4->setText(QStringLiteral("Profil ") + p->Caption);
        Label2->setText(QStringLiteral("Définir les utlisateurs utilisant le profil - %1").arg(p->Caption));
        Label3->setText(QStringLiteral("Utilisateurs"));
        Label7->setText(p->Owner);
        Label8->setText(VisibilityText(*p));
        BtRename->setEnabled(!p->IsSystem());
        BtDelete->setEnabled(!p->IsSystem());
        for (size_t i = 0; i < FUsers.size(); ++i) {
            const TUser& u = FUsers[i];
            // A private profile lists its owner alone, compared without regard to case: with owner
            // "ab1", user "AB1" gets an entry and "AB2" none. A shared profile lists all users.
            if (!p->Shared && u.Code.compare(p->Owner, Qt::CaseInsensitive) != 0)
                continue;
            auto* entry = new QListWidgetItem(u.Code, clbUpdate);
            entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
            entry->setCheckState(u.ProfileID == p->ID ? Qt::Checked : Qt::Unchecked);
            // Skipped users make the row differ from the position in FUsers, so the position is
            // stored with the entry.
            entry->setData(IndexRole, int(i));
        }
        break;
    }
    case nkUser: {
        const TUser& u = FUsers[size_t(index)];
        PanelInfos->show();
        PanelProperties->hide();
        PanelUpdate->show();
        Label1->setText(QStringLiteral("Liste des profils disponibles pour l'utilisateur %1").arg(u.Code));
        Label2->setText(QStringLiteral("Définir le profil utilisé par l'utilisateur - %1").arg(u.Code));
        Label3->setText(QStringLiteral("Profils disponibles"));
        fillInfos({QStringLiteral("Profil"), QStringLiteral("Défaut"), QStringLiteral("Propriétaire")});
        for (int i = 0; i < FProfiles.Count(); ++i) {
            const TProfile* p = FProfiles.At(i);
            // A user is offered shared profiles, system profiles and the private ones he owns;
            // another user's private profile appears neither in the table nor in the tick list.
            if (!p->Shared && !p->IsSystem() && p->Owner.compare(u.Code, Qt::CaseInsensitive) != 0)
                continue;
            const bool used = u.ProfileID == p->ID;
            addInfoRow({p->Caption, used ? QStringLiteral("Oui") : QStringLiteral(" "),
                        p->Owner == u.Code ? QStringLiteral("Oui") : QStringLiteral(" ")});
            auto* entry = new QListWidgetItem(p->Caption, clbUpdate);
            entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
            entry->setCheckState(used ? Qt::Checked : Qt::Unchecked);
            entry->setData(IndexRole, i);
        }
        // Switched on after the filling, so that ticks set while the list is built do not untick
        // one another.
        FSingleMode = true;
        break;
    }
    default:
        break;
    }
    // Runs last because the widths depend on the rows; for a profile node the column count is 0
    // and nothing happens.
    for (int c = 0; c < lvInfos->columnCount(); ++c)
        lvInfos->resizeColumnToContents(c);
}

void TFProfileAdminForm::applyUserProfile(const TUser& user, qint32 id, bool ticked) {
    // An unticked entry clears only a user who had this very profile. Applying profile 7: a ticked
    // user gets 7, an unticked user on 7 gets -1, and an unticked user on 5 is left alone. An id
    // of -1 always clears. ProfileID is the value read at the last Reload.
    if (id != -1 && !ticked && user.ProfileID != id)
        return;
    if (TQVDBArchiver* s = storage())
        s->SetUserProfile(user.Code, ticked ? id : -1);
}

void TFProfileAdminForm::Apply() {
    QTreeWidgetItem* node = vtProfils->currentItem();
    if (!node || !storage())
        return;
    const int kind = node->data(0, KindRole).toInt();
    const int index = node->data(0, IndexRole).toInt();
    if (kind == nkProfile) {
        const qint32 id = FProfiles.At(index)->ID;
        // Every listed entry is passed on, changed or not; applyUserProfile decides whether
        // something is written.
        for (int i = 0; i < clbUpdate->count(); ++i) {
            QListWidgetItem* entry = clbUpdate->item(i);
            applyUserProfile(FUsers[size_t(entry->data(IndexRole).toInt())], id,
                             entry->checkState() == Qt::Checked);
        }
    } else if (kind == nkUser) {
        const TUser user = FUsers[size_t(index)];
        QListWidgetItem* first = nullptr;
        // Stops at the first ticked entry; single mode leaves no more than one. With none ticked
        // the user's profile is cleared.
        for (int i = 0; i < clbUpdate->count() && !first; ++i)
            if (clbUpdate->item(i)->checkState() == Qt::Checked)
                first = clbUpdate->item(i);
        if (!first)
            applyUserProfile(user, -1, false);
        else
            applyUserProfile(user, FProfiles.At(first->data(IndexRole).toInt())->ID, true);
    } else {
        // The root nodes have no tick list, so nothing is reloaded and the form does not count as
        // applied.
        return;
    }
    // Frees the node and both lists and selects the profiles' root again, so node and index must
    // not be used after it.
    Reload();
    FApplied = true;
}

// Ticks live only in clbUpdate until Apply, so redrawing the node from the loaded lists drops
// them.
void TFProfileAdminForm::CancelChanges() { ShowNode(vtProfils->currentItem()); }

void TFProfileAdminForm::DeleteSelectedProfile() {
    TProfile* p = FSelectedProfile;
    if (!p || !storage())
        return;
    if (dialogs::MessageDlg(QStringLiteral("Voulez vous vraiment supprimer le profil %1 ?").arg(p->Caption),
                            dialogs::mtConfirmation, dialogs::mbYesNo, 0, dialogs::mbNo,
                            this) != dialogs::mrYes)
        return;
    // The profile has to be deleted from the storage before Reload, which frees the object p
    // points to.
    storage()->DeleteProfile(*p);
    Reload();
}

void TFProfileAdminForm::RenameSelectedProfile() {
    TProfile* p = FSelectedProfile;
    if (!p || !storage())
        return;
    TFProfileForm form(controller_, this);
    form.ShowProfile(p);
    if (form.exec() != QDialog::Accepted)
        return;
    // The owner stays: taking the administrator as owner would hide a private profile from
    // the user it belongs to.
    p->Caption = form.ProfileName();
    p->Shared = form.SharedChosen();
    // Reload then replaces the edited object with what the storage returns, so the tree shows the
    // stored state; p is invalid from there on.
    storage()->UpdateProfileProperties(*p);
    Reload();
}

bool TFProfileAdminForm::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate)
        NotifyActivation(controller_);
    // The event is passed on in any case, since QDialog has its own handling to do.
    return QDialog::event(e);
}

// The link "Fermer", the window's close button and Escape all end here. The result code passed in
// is ignored: the caller learns only whether an Apply went through. The tree is emptied silently
// before the lists its nodes refer to, and a form shown again needs a new Reload.
void TFProfileAdminForm::done(int) {
    vtProfils->blockSignals(true);
    vtProfils->clear();
    vtProfils->blockSignals(false);
    FSelectedProfile = nullptr;
    FProfiles.Clear();
    FUsers.clear();
    lvInfos->clear();
    clbUpdate->clear();
    QDialog::done(FApplied ? QDialog::Accepted : QDialog::Rejected);
}

} // namespace homepanel
