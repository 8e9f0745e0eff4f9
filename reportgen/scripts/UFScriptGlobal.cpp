/*
 * Manages the list of scripts attached to one TObjet: create, duplicate, edit, delete, and show
 * the selected text read-only. SetObjet must come first, as it supplies the object and the
 * document the other methods work on. Changes go straight into the object's Scripts and set the
 * document's Modified flag, so closing the dialog undoes nothing. List lines are tied to scripts
 * by Id and not by row, and Selected makes that link for the buttons. EditScriptObjet runs the
 * whole sequence for a caller.
 */
#include "UFScriptGlobal.h"

#include "UDocument.h"
#include "UFPwd.h"
#include "UFScriptEdit.h"

#include "UDesignerForms.h"
#include "UGlobals.h"

#include "Dialogs.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace reportgen {

namespace {

// Ids run from 0 to 255, one more than this limit. Below it NextFreeId therefore finds a free id,
// and its -1 never reaches the quint8 conversions in New and Duplicate.
constexpr int kMaxScripts = 255;

QToolButton* ToolButton(QWidget* parent, const QString& name, const QString& text) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(text);
    b->setAutoRaise(true);
    return b;
}

// Cancel leaves text and password untouched; OK replaces both, the text coming back with CR LF
// line ends.
bool EditWithEditor(QWidget* parent, QString& text, QString& password, int caret) {
    TFScriptEdit editor(parent);
    editor.SetScriptText(text, caret);
    editor.Password = password;
    if (editor.exec() != QDialog::Accepted)
        return false;
    text = editor.ScriptText();
    password = editor.Password;
    return true;
}

} // namespace

// Three padded digits, as in "Script 007", make the list's alphabetical sort agree with the
// numeric order of the ids.
QString ScriptLabel(int id) {
    return QStringLiteral("Script %1").arg(id, 3, 10, QLatin1Char('0'));
}

TFScriptGlobal::TFScriptGlobal(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FScriptGlobal"));
    if (Globals().Param)
        InitForm(*Globals().Param, this); // the designer forms' look during a run
    setWindowTitle(QStringLiteral("Scripts"));
    resize(640, 420);
    // New and Modify reach the editor only through this callable, so replacing it changes how both
    // of them edit.
    EditScript = [this](QString& text, QString& password, int caret) {
        return EditWithEditor(this, text, password, caret);
    };
    auto* layout = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout;
    bt_Ferme = ToolButton(this, QStringLiteral("bt_Ferme"), QStringLiteral("Fermer"));
    bt_Nouveau = ToolButton(this, QStringLiteral("bt_Nouveau"), QStringLiteral("Nouveau"));
    btDupliq = ToolButton(this, QStringLiteral("btDupliq"), QStringLiteral("Dupliquer"));
    bt_Modifie = ToolButton(this, QStringLiteral("bt_Modifie"), QStringLiteral("Modifier"));
    bt_Supp = ToolButton(this, QStringLiteral("bt_Supp"), QStringLiteral("Supprimer"));
    for (QToolButton* b : {bt_Ferme, bt_Nouveau, btDupliq, bt_Modifie, bt_Supp})
        tools->addWidget(b);
    tools->addStretch();
    sa_Nom = new QLineEdit(this);
    sa_Nom->setObjectName(QStringLiteral("sa_Nom"));
    sa_Nom->setMaxLength(32);
    tools->addWidget(sa_Nom);
    layout->addLayout(tools);
    auto* split = new QSplitter(Qt::Horizontal, this);
    li_Scripts = new QListWidget(split);
    li_Scripts->setObjectName(QStringLiteral("li_Scripts"));
    li_Scripts->setSortingEnabled(true);
    meScript = new QPlainTextEdit(split);
    meScript->setObjectName(QStringLiteral("meScript"));
    meScript->setReadOnly(true);
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    meScript->setFont(mono);
    QPalette grey = meScript->palette();
    grey.setColor(QPalette::Base, QColor(0xE0, 0xE0, 0xE0));
    meScript->setPalette(grey);
    split->setStretchFactor(1, 3);
    layout->addWidget(split, 1);

    connect(bt_Ferme, &QToolButton::clicked, this, &QDialog::accept);
    connect(bt_Nouveau, &QToolButton::clicked, this, &TFScriptGlobal::New);
    connect(btDupliq, &QToolButton::clicked, this, &TFScriptGlobal::Duplicate);
    connect(bt_Modifie, &QToolButton::clicked, this, qOverload<>(&TFScriptGlobal::Modify));
    connect(bt_Supp, &QToolButton::clicked, this, &TFScriptGlobal::Delete);
    connect(li_Scripts, &QListWidget::itemSelectionChanged, this, &TFScriptGlobal::SelectionChanged);
    // textEdited fires for typing but not for setText, so loading the name in SetObjet does not
    // mark the document as modified.
    connect(sa_Nom, &QLineEdit::textEdited, this, &TFScriptGlobal::SetModified);
    SelectionChanged();
}

// Keeps both pointers without taking ownership, so they must outlive the dialog's use. Either may
// be null: no object gives an empty list, and no document means there is no flag to set.
void TFScriptGlobal::SetObjet(TObjet* objet, TDocument* document) {
    m_objet = objet;
    m_document = document;
    sa_Nom->setText(objet ? objet->Name : QString());
    li_Scripts->clear();
    if (objet)
        for (const auto& s : objet->Scripts)
            AddLine(*s);
    if (li_Scripts->count() > 0)
        li_Scripts->setCurrentRow(0);
    // Needed for an empty list, where no row gets selected: it disables the buttons and empties
    // the preview.
    SelectionChanged();
}

void TFScriptGlobal::AddLine(const TScriptObjet& script) {
    auto* item = new QListWidgetItem(ScriptLabel(script.Id));
    item->setData(Qt::UserRole, int(script.Id));
    li_Scripts->addItem(item);
}

// Returns the lowest unused id, so gaps left by deletions are filled first: with 0, 1 and 3 taken
// it gives 2. Needs a non-null m_objet.
int TFScriptGlobal::NextFreeId() const {
    for (int id = 0; id <= 255; ++id) {
        bool used = false;
        for (const auto& s : m_objet->Scripts)
            used = used || s->Id == id;
        if (!used)
            return id;
    }
    return -1;
}

// A list can have a current item that is not selected, so both are tested. The pointer still
// belongs to the object's Scripts and is dead once Delete erases that entry.
TScriptObjet* TFScriptGlobal::Selected() const {
    QListWidgetItem* item = li_Scripts->currentItem();
    if (!m_objet || !item || !item->isSelected())
        return nullptr;
    const int id = item->data(Qt::UserRole).toInt();
    for (const auto& s : m_objet->Scripts)
        if (s->Id == id)
            return s.get();
    return nullptr;
}

void TFScriptGlobal::SelectionChanged() {
    TScriptObjet* s = Selected();
    for (QToolButton* b : {btDupliq, bt_Modifie, bt_Supp})
        b->setEnabled(s != nullptr);
    QString text = s ? s->ScriptText : QString();
    meScript->setPlainText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TFScriptGlobal::SetModified() {
    if (m_document)
        m_document->Modified = true;
}

// Warns the user itself when the limit is reached, so callers just return. They must have made
// sure that m_objet is set.
bool TFScriptGlobal::LimitReached() {
    if (int(m_objet->Scripts.size()) < kMaxScripts)
        return false;
    dialogs::MessageDlg(QStringLiteral("Limite atteinte...\nVous ne pouvez plus ajouter de script."),
                        dialogs::mtWarning, dialogs::MsgDlgButtons{dialogs::mbOK}, 0, this);
    return true;
}

void TFScriptGlobal::New() {
    if (!m_objet || LimitReached())
        return;
    QString text = TFScriptEdit::NewScriptText();
    QString password;
    // The script is created only after the editor is accepted, so Cancel leaves no entry behind.
    if (!EditScript(text, password, TFScriptEdit::kNewScriptCaret))
        return;
    TScriptObjet* s = m_objet->AddScript(quint8(NextFreeId()), text, password);
    AddLine(*s);
    li_Scripts->setCurrentRow(li_Scripts->count() - 1);
    // The list is sorted and the id may fill a gap, so the new line need not be the last one; it
    // is looked up by id.
    for (int i = 0; i < li_Scripts->count(); ++i)
        if (li_Scripts->item(i)->data(Qt::UserRole).toInt() == s->Id)
            li_Scripts->setCurrentRow(i);
    SelectionChanged();
    SetModified();
}

void TFScriptGlobal::Duplicate() {
    TScriptObjet* source = Selected();
    if (!source || LimitReached())
        return;
    // The copy takes over the password, so it is asked before copying. The editor then opens
    // through Modify(TScriptObjet&), which does not ask again.
    if (!source->Password.isEmpty() && !CheckScriptPassword(*source, false, this))
        return;
    const int id = NextFreeId();
    TScriptObjet* copy = m_objet->AddScript(quint8(id), source->ScriptText, source->Password);
    AddLine(*copy);
    for (int i = 0; i < li_Scripts->count(); ++i)
        if (li_Scripts->item(i)->data(Qt::UserRole).toInt() == id)
            li_Scripts->setCurrentRow(i);
    SelectionChanged();
    SetModified();
    // The copy is already in the object at this point: cancelling the editor keeps it as an
    // identical duplicate.
    Modify(*copy);
}

void TFScriptGlobal::Modify() {
    TScriptObjet* s = Selected();
    if (!s)
        return;
    if (!s->Password.isEmpty() && !CheckScriptPassword(*s, false, this))
        return;
    Modify(*s);
}

// Edits copies and writes them back only on OK, which marks the document even if nothing was
// changed. Callers have already checked the password.
void TFScriptGlobal::Modify(TScriptObjet& script) {
    QString text = script.ScriptText;
    QString password = script.Password;
    if (!EditScript(text, password, -1))
        return;
    script.ScriptText = text;
    script.Password = password;
    SelectionChanged();
    SetModified();
}

void TFScriptGlobal::Delete() {
    TScriptObjet* s = Selected();
    if (!s)
        return;
    const QString question = QStringLiteral("Confirmez-vous la suppression du Script  %1 ?")
                                 .arg(s->Id, 3, 10, QLatin1Char('0'));
    if (dialogs::MessageDlg(question, dialogs::mtConfirmation, dialogs::mbYesNo, 0, this) ==
        dialogs::mrNo)
        return;
    // Asked after the confirmation and before anything changes, so a wrong or cancelled password
    // leaves script, list and document flag alone.
    if (!s->Password.isEmpty() && !CheckScriptPassword(*s, true, this))
        return;
    SetModified();
    const int row = li_Scripts->currentRow();
    for (auto it = m_objet->Scripts.begin(); it != m_objet->Scripts.end(); ++it)
        if (it->get() == s) {
            // The erase invalidates the iterator, hence the break; s must not be used from here
            // on.
            m_objet->Scripts.erase(it);
            break;
        }
    // takeItem hands the item over to the caller, who has to delete it.
    delete li_Scripts->takeItem(row);
    if (li_Scripts->count() > 0)
        li_Scripts->setCurrentRow(qMin(row, li_Scripts->count() - 1));
    SelectionChanged();
}

// Meant for scripts that have a password; the callers skip it when Password is empty. Cancel
// returns false silently, while a wrong entry, compared exactly, shows a message whose wording is
// all that deletion changes.
bool CheckScriptPassword(const TScriptObjet& script, bool deletion, QWidget* parent) {
    QString typed;
    if (!AskPassword(false, typed, parent))
        return false;
    if (typed == script.Password)
        return true;
    dialogs::MessageDlg(QStringLiteral("Mot de passe incorrect.\n") +
                            (deletion ? QStringLiteral("Suppression du script impossible.")
                                      : QStringLiteral("Modification du script impossible.")),
                        dialogs::mtError, dialogs::MsgDlgButtons{dialogs::mbOK}, 0, parent);
    return false;
}

void EditScriptObjet(TObjet& objet, TDocument* document, QWidget* parent) {
    TFScriptGlobal form(parent);
    form.SetObjet(&objet, document);
    form.exec();
    // The name is copied back however the dialog was closed, in line with the script changes,
    // which are already in the object.
    objet.Name = form.sa_Nom->text();
}

} // namespace reportgen
