/*
 * Lets the user describe a shortcut to a document, a program or a web address, and hands it back
 * as an item once it passes the checks. Hints are real text in the fields, shown in grey, so the
 * code that reads a field first compares it with its hint; focus changes, routed through the event
 * filter, remove and restore them. FType decides the target's hint, the file filter and which
 * controls show. NewShortcut and EditShortcut run the form modally and touch the category or the
 * item only after it was accepted.
 */
#include "UExternalExecForm.h"

#include "Dialogs.h"
#include "QVEditButton.h"
#include "UGraphMenu.h"
#include "UHomepanel.h"
#include "ULinkButton.h"
#include "UMenuSupport.h"
#include "UProfileForm.h"

#include <QButtonGroup>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace homepanel {

namespace {

// A field whose text equals its hint counts as unfilled, even if the user typed those very words.
const QString kCaptionHint = QStringLiteral("<Saisir le libellé du raccourci>");
const QString kParamsHint = QStringLiteral("<Préciser les paramètres (Facultatif)>");

void setGrey(QWidget* w, bool grey) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Text, grey ? QColor(Qt::gray) : QColor(Qt::black));
    w->setPalette(pal);
}

} // namespace

QString TFExternalExecForm::TargetHint(int type) {
    switch (type) {
    case 1: return QStringLiteral("<Saisir ou sélectionner l'application>");
    case 2: return QStringLiteral("<Saisir l'adresse du site Internet>");
    default: return QStringLiteral("<Saisir ou sélectionner le document>");
    }
}

QString TFExternalExecForm::FilterOf(int type) {
    // the pattern lists as typed, the program one's last without its dot
    return type == 1 ? QStringLiteral("Programmes (*.EXE *.BAT *.PIF *LNK);;Tous les fichiers (*.*)")
                     : QStringLiteral("Documents (*.DOC* *.XLS* *.PDF *.TXT);;Tous les fichiers (*.*)");
}

TFExternalExecForm::TFExternalExecForm(THomepanel* controller, QWidget* over)
    : QDialog(over, Qt::Tool), controller_(controller) {
    setWindowTitle(QStringLiteral("Raccourci personnalisé"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    setFont(f);
    setFixedSize(489, 180);

    rgType = new QGroupBox(QStringLiteral(" Type de raccourci "), this);

    rgType->setObjectName(QStringLiteral("rgType"));
    rgType->setGeometry(8, 8, 169, 145);
    auto* group = new QButtonGroup(this);
    const QString names[3] = {QStringLiteral("Documents"), QStringLiteral("Application"),
                              QStringLiteral("Adresse internet")};
    for (int i = 0; i < 3; ++i) {
        rbType[i] = new QRadioButton(names[i], rgType);
        rbType[i]->setGeometry(10, 24 + 36 * i, 150, 20);
        group->addButton(rbType[i], i);
    }
    rbType[0]->setChecked(true);
    // idClicked comes only from a user's click, so the setChecked call in SetType does not call
    // back here.
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { SetType(id); });

    (new QLabel(QStringLiteral("Titre"), this))->move(188, 12);
    edCaption = new QLineEdit(this);
    edCaption->setObjectName(QStringLiteral("edCaption"));
    edCaption->setGeometry(188, 31, 293, 21);
    edCaption->setMaxLength(50);
    (new QLabel(QStringLiteral("Raccourci vers"), this))->move(188, 66);
    edFilePath = new TQVEditButton(this);
    edFilePath->setObjectName(QStringLiteral("edFilePath"));
    edFilePath->setGeometry(188, 85, 293, 21);
    edFilePath->OnDetailClick = [this](TCustomQVEditButton*) { Browse(); };
    lbParams = new QLabel(QStringLiteral("Paramètres"), this);
    lbParams->setObjectName(QStringLiteral("lbParams"));
    lbParams->move(188, 122);
    edParams = new QLineEdit(this);
    edParams->setObjectName(QStringLiteral("edParams"));
    edParams->setGeometry(252, 119, 229, 21);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(232, 152, 251, 2);
    BtValide = new TLinkButton(QStringLiteral("Valider"), this);
    BtValide->setObjectName(QStringLiteral("BtValide"));
    BtValide->move(360, 160);
    BtValide->OnClick = [this] { Validate(); };
    BtCancel = new TLinkButton(QStringLiteral("Annuler"), this);
    BtCancel->setObjectName(QStringLiteral("BtCancel"));
    BtCancel->move(432, 160);
    BtCancel->OnClick = [this] { reject(); };

    // For the target the inner edit is watched, as it is the one that takes the focus; enterField
    // and leaveField therefore receive that edit and not the surrounding control.
    for (QObject* field : {static_cast<QObject*>(edCaption), static_cast<QObject*>(edFilePath->Edit()),
                           static_cast<QObject*>(edParams)})
        field->installEventFilter(this);
    // Text set by code while the field lacks the focus gets its hint or its black colour here.
    // While the user types the field has the focus and is left alone. The target field follows the
    // same rule.
    connect(edCaption, &QLineEdit::textChanged, this, [this] {
        if (!edCaption->hasFocus())
            leaveField(edCaption);
    });
    connect(edParams, &QLineEdit::textChanged, this, [this] {
        if (!edParams->hasFocus())
            leaveField(edParams);
    });
    edFilePath->OnChange = [this](TCustomQVEditButton*) {
        if (!edFilePath->Edit()->hasFocus())
            leaveField(edFilePath->Edit());
    };

    // Kept in a member that Browse calls, so the file dialog can be replaced. DontResolveSymlinks
    // makes a picked link return its own path, not that of the file behind it.
    PickFile = [](QWidget* parent, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, QString(), QString(), filter, nullptr,
                                            QFileDialog::ReadOnly | QFileDialog::DontResolveSymlinks);
    };

    // The title's hint is set here by hand; SetType fills in those of the target and the
    // parameters. All the fields must exist by now.
    FItem.Type = 0;
    leaveField(edCaption);
    SetType(0);
    CentreOver(this, over);
}

QString TFExternalExecForm::hintOf(QObject* field) const {
    if (field == edCaption)
        return kCaptionHint;
    if (field == edParams)
        return kParamsHint;
    // Any other field is taken as the target, whose hint follows the current FType.
    return TargetHint(FType);
}

QString TFExternalExecForm::textOf(QObject* field) const {
    if (field == edCaption)
        return edCaption->text();
    if (field == edParams)
        return edParams->text();
    return edFilePath->Text();
}

bool TFExternalExecForm::showsHint(QObject* field) const {
    return textOf(field) == hintOf(field);
}

void TFExternalExecForm::setFieldText(QObject* field, const QString& text, bool grey) {
    // Setting the text fires the change handlers, which call leaveField; the flag makes that call
    // return at once instead of coming back in here.
    FInHint = true;
    if (field == edCaption) {
        edCaption->setText(text);
        setGrey(edCaption, grey);
    } else if (field == edParams) {
        edParams->setText(text);
        setGrey(edParams, grey);
    } else {
        edFilePath->SetText(text);
        edFilePath->SetTextColor(grey ? QColor(Qt::gray) : QColor(Qt::black));
    }
    FInHint = false;
}

void TFExternalExecForm::enterField(QObject* field) {
    if (FInHint)
        return;
    // A hint is emptied for typing, while real text is put back as it was; both end up black.
    setFieldText(field, showsHint(field) ? QString() : textOf(field), false);
}

void TFExternalExecForm::leaveField(QObject* field) {
    if (FInHint)
        return;
    const QString t = textOf(field);
    if (t.isEmpty() || t == hintOf(field))
        setFieldText(field, hintOf(field), true);
    else
        setFieldText(field, t, false);
}

QString TFExternalExecForm::TitleOf(const QString& target, int type) {
    if (type == 2) {
        QString site = target;
        const int scheme = int(site.indexOf(QStringLiteral("://")));
        if (scheme >= 0)
            site = site.mid(scheme + 3);
        const int slash = int(site.indexOf(QLatin1Char('/')));
        return slash >= 0 ? site.left(slash) : site;
    }
    QString name = target;
    // Backslashes become slashes so that QFileInfo finds the last part on every platform.
    // completeBaseName drops only the last extension: C:\Docs\plan.v2.pdf gives plan.v2.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QFileInfo(name).completeBaseName();
}

void TFExternalExecForm::leaveFilePath() {
    // Fills the title only while it still shows its hint, so a typed title is kept. The target
    // must be tested for empty text too, because enterField removed its hint when the focus came
    // in.
    if (showsHint(edCaption) && !showsHint(edFilePath->Edit()) && !edFilePath->Text().isEmpty())
        setFieldText(edCaption, TitleOf(edFilePath->Text().trimmed(), FType), false);
    leaveField(edFilePath->Edit());
}

bool TFExternalExecForm::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusIn)
        enterField(watched);
    else if (e->type() == QEvent::FocusOut)
        watched == edFilePath->Edit() ? leaveFilePath() : leaveField(watched);
    // The base class result is returned, so the field still handles its own focus events.
    return QDialog::eventFilter(watched, e);
}

void TFExternalExecForm::SetType(int type) {
    // Set before the hints are worked out below, since hintOf reads FType for the target.
    FType = std::clamp(type, 0, 2);
    rbType[FType]->setChecked(true);
    edFilePath->SetShowDetailButton(FType != 2);
    edParams->setVisible(FType == 1);
    lbParams->setVisible(FType == 1);
    const QString t = edFilePath->Text();
    // The field may still hold the hint of the previous type, which showsHint would no longer
    // recognise, so all three are compared. A real target survives the change of type.
    if (t.isEmpty() || t == TargetHint(0) || t == TargetHint(1) || t == TargetHint(2))
        setFieldText(edFilePath->Edit(), TargetHint(FType), true);
    // The parameters are dropped at each call, even when the type stays the same; leaveField then
    // puts the hint in the emptied field.
    setFieldText(edParams, QString(), false);
    leaveField(edParams);
}

// Fills the form from an existing item. SetType has to come first because it clears the
// parameters. The leaveField calls then turn empty texts into hints.
void TFExternalExecForm::ShowShortcut(const TUserDefinedItem& item) {
    // A type above 2 is shown as a document.
    SetType(item.Type <= 2 ? item.Type : 0);
    setFieldText(edCaption, item.Caption, false);
    setFieldText(edFilePath->Edit(), item.FilePath, false);
    setFieldText(edParams, item.Params, false);
    leaveField(edCaption);
    leaveField(edFilePath->Edit());
    leaveField(edParams);
    // Held only until Validate computes a key from the target and the parameters.
    FItem.Key = item.Key;
}

void TFExternalExecForm::Browse() {
    if (!PickFile)
        return;
    const QString picked = PickFile(this, FilterOf(FType)).trimmed();
    // An empty answer, as from a cancelled dialog, leaves target and title as they were.
    if (picked.isEmpty())
        return;
    setFieldText(edFilePath->Edit(), picked, false);
    if (showsHint(edCaption))
        setFieldText(edCaption, TitleOf(picked, FType), false);
}

// Returns the path of an existing file, or an empty string. The name is tried exactly as written,
// with no extension added, and a folder does not count.
QString TFExternalExecForm::FindTarget(const QString& target) {
    const QString t = target.trimmed();
    if (t.isEmpty())
        return {};
    // A text with a separator is a path and is tested only as such. A bare name is tried in the
    // current folder first, then in each PATH folder in order, and the first match wins.
    if (t.contains(QLatin1Char('\\')) || t.contains(QLatin1Char('/')) || QFileInfo(t).isFile())
        return QFileInfo(t).isFile() ? t : QString();
    const QStringList folders =
        qEnvironmentVariable("PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
    for (const QString& folder : folders) {
        const QString candidate = QDir(folder).filePath(t);
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

// Checks title, target and existence in that order; the first failure shows its message and leaves
// the form open with FItem unchanged.
void TFExternalExecForm::Validate() {
    auto error = [this](const QString& text) {
        dialogs::MessageDlg(text, dialogs::mtError, {dialogs::mbOK}, 0, this);
    };
    if (showsHint(edCaption) || edCaption->text().isEmpty()) {
        error(QStringLiteral("Veuillez saisir le titre du raccourci"));
        return;
    }
    const QString target = edFilePath->Text();
    if (showsHint(edFilePath->Edit()) || target.isEmpty()) {
        error(QStringLiteral("Veuillez saisir la cible du raccourci"));
        return;
    }
    // Web addresses are not looked up. The path found serves only as a yes or no: the item keeps
    // the target as entered.
    if (FType <= 1 && FindTarget(target).isEmpty()) {
        error(QStringLiteral("La cible du raccourci n'existe pas"));
        return;
    }
    // The hint must not end up in the item as if it were parameters, nor in the key computed from
    // them.
    const QString params = showsHint(edParams) ? QString() : edParams->text();
    FItem.Key = ShortcutKey(target, params);
    FItem.IconHash.clear();
    FItem.Params.clear();
    FItem.Type = quint8(FType);
    FItem.Caption = edCaption->text();
    FItem.FilePath = target;
    FItem.Params = params;
    // Comes last, as it ends exec and the caller then reads the finished item.
    accept();
}

bool TFExternalExecForm::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate)
        NotifyActivation(controller_);
    return QDialog::event(e);
}

bool NewShortcut(THomepanel& controller, QWidget* menu, TCategory& category) {
    // The profile is saved before the form opens, so this happens even when the user cancels.
    controller.SaveCurrentProfile();
    TFExternalExecForm form(&controller, menu);
    if (form.exec() != QDialog::Accepted)
        return false;
    TUserDefinedItem* copy = category.CopyUserDefinedItem(form.Item());
    // Bound through the returned pointer, that is, the category's item and not the form's, which
    // goes away with this function.
    copy->Bind(controller.ResourceItems());
    return true;
}

bool EditShortcut(THomepanel& controller, QWidget* menu, TUserDefinedItem& item) {
    TFExternalExecForm form(&controller, menu);
    // The form works on its own FItem, so cancelling leaves the caller's item as it was.
    form.ShowShortcut(item);
    if (form.exec() != QDialog::Accepted)
        return false;
    item.AssignFrom(form.Item()); // the key stays
    item.Bind(controller.ResourceItems());
    return true;
}

} // namespace homepanel
