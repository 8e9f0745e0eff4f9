/*
 * Runs the modal script editor, where a text is typed, checked, then accepted or cancelled. The
 * caller sets the text and Password, may fill the field tree, executes the dialog and reads both
 * back. The memo holds line ends as LF alone, so ScriptText and SetScriptText convert between that
 * and CR LF. One TScript owned by the dialog serves both the syntax check and the routine list of
 * the tree. Tree leaves carry their data in item roles, which TreeSelected and TreeDoubleClicked
 * turn into a hint or inserted code.
 */
#include "UFScriptEdit.h"

#include "UFPwd.h"
#include "UGlobals.h"
#include "UScript.h"

#include "Cp1252.h"
#include "UDesignerForms.h"
#include "Dialogs.h"

#include <QFile>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QTextBlock>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace reportgen {

namespace {

// These group names are also keys: FillFieldTree finds the single fields by kSingleFields, and
// StyleTree picks the blue root by comparing with kFunctions.
const QString kSingleFields = QStringLiteral("Champs uniques");
const QString kFunctions = QStringLiteral("Fonctions");
const QString kDefaultGroup = QStringLiteral("Pêle-Mêle");
const QString kScriptFilter = QStringLiteral("Scripts (*.lgs)|*.lgs|Tous (*.*)|*.*");

// Data kept on column 0 of the tree items. Field leaves have IconRole and NameRole; routine leaves
// have IconRole, RoutineRole, CountRole and DeclarationRole. A group has no NameRole, which is how
// a double click on an empty one inserts nothing.
enum Role { IconRole = Qt::UserRole, NameRole, RoutineRole, CountRole, DeclarationRole };

// Looks among the children of parent, or among the top-level items when parent is null, and
// creates the item only if no text matches. Both sides are trimmed before the comparison. The tree
// owns the item returned.
QTreeWidgetItem* FindOrAddChild(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& text) {
    const QString wanted = text.trimmed();
    const int count = parent ? parent->childCount() : tree->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* item = parent ? parent->child(i) : tree->topLevelItem(i);
        if (SameTextAscii(item->text(0).trimmed(), wanted))
            return item;
    }
    auto* item = new QTreeWidgetItem(QStringList{wanted});
    if (parent)
        parent->addChild(item);
    else
        tree->addTopLevelItem(item);
    return item;
}

// Each ":"-separated part of the path is a level; the last one is the leaf.
QTreeWidgetItem* FindOrAddTreePath(QTreeWidget* tree, const QString& path) {
    QTreeWidgetItem* node = nullptr;
    // A null node stands for the top level, so the first part becomes a root.
    // "Ventes:Divers:Total" gives Ventes, then Divers below it, then the leaf Total.
    for (const QString& part : path.split(u':'))
        node = FindOrAddChild(tree, node, part);
    return node;
}

// The number does more than name an icon: AddFieldNodes leaves out fields that give 0, and
// TreeDoubleClicked chooses the access routine from it. Change a value here and that switch must
// follow.
int FieldIcon(char type) {
    switch (type) {
    case 'C':
        return 1;
    case 'D':
        return 2;
    case 'H':
        return 3;
    case 'N':
        return 4;
    case 'I':
        return 5;
    default:
        return 0;
    }
}

void StyleTree(QTreeWidget* tree) {
    // A std::function rather than auto, because the lambda calls itself by name. Roots and items
    // with children become bold, so this has to run once the tree is complete.
    std::function<void(QTreeWidgetItem*, bool)> walk = [&](QTreeWidgetItem* item, bool root) {
        QFont f = item->font(0);
        f.setBold(root || item->childCount() > 0);
        item->setFont(0, f);
        if (root)
            item->setForeground(0, item->text(0) == kFunctions ? QColor(Qt::blue) : QColor(0, 0, 128));
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), false);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), true);
}

QToolButton* ToolButton(QWidget* parent, const QString& name, const QString& text,
                        const QString& hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    return b;
}

} // namespace

QString TFScriptEdit::NewScriptText() {
    return QStringLiteral("Begin\r\n   \r\nEnd.");
}

// The script object is created once and reused by each check; AddFunctionNodes also reads its
// Functions.
TFScriptEdit::TFScriptEdit(QWidget* parent) : QDialog(parent), m_script(std::make_unique<TScript>()) {
    setObjectName(QStringLiteral("FScriptEdit"));
    if (Globals().Param)
        InitForm(*Globals().Param, this); // the designer forms' look during a run
    setWindowTitle(QStringLiteral("Editeur de script"));
    resize(760, 520);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Pnl_Tools = new QWidget(this);
    Pnl_Tools->setObjectName(QStringLiteral("Pnl_Tools"));
    auto* tools = new QHBoxLayout(Pnl_Tools);
    tools->setContentsMargins(4, 2, 4, 2);
    bt_Annule = ToolButton(Pnl_Tools, QStringLiteral("bt_Annule"), QStringLiteral("Annuler"),
                           QStringLiteral("Annuler"));
    bt_Valide = ToolButton(Pnl_Tools, QStringLiteral("bt_Valide"), QStringLiteral("Valider"),
                           QStringLiteral("Valider"));
    bt_Ouvre = ToolButton(Pnl_Tools, QStringLiteral("bt_Ouvre"), QStringLiteral("Ouvrir"),
                          QStringLiteral("Ouvrir un script existant"));
    bt_Enreg = ToolButton(Pnl_Tools, QStringLiteral("bt_Enreg"), QStringLiteral("Enregistrer"),
                          QStringLiteral("Enregistrer le script"));
    SpeedButton1 = ToolButton(Pnl_Tools, QStringLiteral("SpeedButton1"), QStringLiteral("Protéger"),
                              QStringLiteral("Protéger le script par un mot de passe"));
    bt_Compile = ToolButton(Pnl_Tools, QStringLiteral("bt_Compile"), QStringLiteral("Vérifier"),
                            QStringLiteral("Vérifier la syntaxe (F9)"));
    bt_InsChamp = ToolButton(Pnl_Tools, QStringLiteral("bt_InsChamp"), QStringLiteral("Champs"),
                             QStringLiteral("Afficher / Cacher le sélecteur de champs"));
    bt_InsChamp->setCheckable(true);
    // bt_InsChamp is left out of this row: it goes after the stretch, at the right edge. It starts
    // unchecked, which matches a visible Panel3.
    for (QToolButton* b : {bt_Annule, bt_Valide, bt_Ouvre, bt_Enreg, SpeedButton1, bt_Compile})
        tools->addWidget(b);
    tools->addStretch();
    tools->addWidget(bt_InsChamp);
    layout->addWidget(Pnl_Tools);

    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter2 = new QSplitter(Qt::Horizontal, Splitter1);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    meScript = new QPlainTextEdit(Splitter2);
    meScript->setObjectName(QStringLiteral("meScript"));
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    meScript->setFont(mono);
    meScript->setLineWrapMode(QPlainTextEdit::NoWrap);
    meScript->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    meScript->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Lets eventFilter see Tab and Enter before the memo handles them.
    meScript->installEventFilter(this);
    Panel3 = new QWidget(Splitter2);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setMinimumWidth(50);
    auto* panel = new QVBoxLayout(Panel3);
    panel->setContentsMargins(0, 0, 0, 0);
    tvChamps = new QTreeWidget(Panel3);
    tvChamps->setObjectName(QStringLiteral("tvChamps"));
    tvChamps->setHeaderHidden(true);
    panel->addWidget(tvChamps);
    Splitter2->setStretchFactor(0, 3);
    Splitter2->setStretchFactor(1, 1);
    liError = new QListWidget(Splitter1);
    liError->setObjectName(QStringLiteral("liError"));
    Splitter1->setStretchFactor(0, 4);
    Splitter1->setStretchFactor(1, 1);
    layout->addWidget(Splitter1, 1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    const int widths[3] = {50, 50, 500};
    for (int i = 0; i < 3; ++i) {
        Panels[i] = new QLabel(StatusBar1);
        Panels[i]->setFixedWidth(widths[i]);
        StatusBar1->addWidget(Panels[i]);
    }
    layout->addWidget(StatusBar1);

    connect(bt_Annule, &QToolButton::clicked, this, &QDialog::reject);
    connect(bt_Valide, &QToolButton::clicked, this, &TFScriptEdit::Validate);
    connect(bt_Ouvre, &QToolButton::clicked, this, &TFScriptEdit::OpenFile);
    connect(bt_Enreg, &QToolButton::clicked, this, &TFScriptEdit::SaveFile);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFScriptEdit::AskProtection);
    connect(bt_Compile, &QToolButton::clicked, this, &TFScriptEdit::Compile);
    connect(bt_InsChamp, &QToolButton::clicked, this, &TFScriptEdit::ToggleFieldTree);
    // The listed positions belong to the text that was compiled, so the first edit afterwards
    // empties the list.
    connect(meScript, &QPlainTextEdit::textChanged, liError, &QListWidget::clear);
    connect(meScript, &QPlainTextEdit::cursorPositionChanged, this, &TFScriptEdit::ShowCaret);
    connect(liError, &QListWidget::itemClicked, this, &TFScriptEdit::ErrorLineClicked);
    connect(tvChamps, &QTreeWidget::itemSelectionChanged, this, &TFScriptEdit::TreeSelected);
    connect(tvChamps, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { TreeDoubleClicked(item); });
    // Fills the two position labels now, since the caret has not moved yet to trigger the signal.
    ShowCaret();
    dialogs::FitToScreen(this);
}

// Defined here because the header only forward-declares TScript, and unique_ptr needs the complete
// type to delete it.
TFScriptEdit::~TFScriptEdit() = default;

QString TFScriptEdit::ScriptText() const {
    return meScript->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
}

// A negative caret leaves the position to setPlainText. With the new script template, caret 10
// follows one CR LF, so it becomes 9: the end of the three blanks on the second line.
void TFScriptEdit::SetScriptText(const QString& text, int caret) {
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    meScript->setPlainText(plain);
    if (caret >= 0) {
        // the caret counts the given text's CR LF as two characters, the memo as one
        caret -= int(text.left(caret).count(QStringLiteral("\r\n")));
        QTextCursor c = meScript->textCursor();
        // Clamped because QTextCursor does not move to a position past the end of the document.
        c.setPosition(qMin(caret, int(plain.size())));
        meScript->setTextCursor(c);
    }
    ShowCaret();
}

// Both numbers count from 0, so the start of the text shows as L: 0 and C: 0.
void TFScriptEdit::ShowCaret() {
    const QTextCursor c = meScript->textCursor();
    Panels[0]->setText(QStringLiteral("L: %1").arg(c.blockNumber()));
    Panels[1]->setText(QStringLiteral("C: %1").arg(c.positionInBlock()));
}

bool TFScriptEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == meScript && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        QTextCursor c = meScript->textCursor();
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
            // Fills up to the next multiple of three: at column 4 it inserts 2 blanks, at column 3
            // it inserts 3, so a Tab never inserts nothing. Returning true keeps the memo from
            // adding its own tab character.
            c.insertText(QString(3 - c.positionInBlock() % 3, u' '));
            return true;
        }
        // The keypad's Enter carries KeypadModifier, so that one is allowed; with Shift, Ctrl or
        // Alt the key goes on to the normal handling.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & ~Qt::KeypadModifier)) {
            // The new line repeats the indentation of the current one. Only leading blanks count,
            // and the whole line is measured wherever the caret stands in it.
            const QString line = c.block().text();
            qsizetype blanks = 0;
            while (blanks < line.size() && line[blanks] == u' ')
                ++blanks;
            c.insertText(u'\n' + QString(blanks, u' '));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The memo does not use F9, so the key comes up to the dialog even while the text has the focus.
void TFScriptEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F9) {
        Compile();
        return;
    }
    QDialog::keyPressEvent(event); // Esc cancels
}

// Shared by the check button and by Validate. It empties liError but does not fill it; the
// messages go to the caller, who decides whether to show them.
bool TFScriptEdit::CheckSyntax(QStringList& messages) {
    m_script->Reset();
    m_script->SetScript(meScript->toPlainText()); // positions as the memo counts them
    liError->clear();
    const bool ok = m_script->Compile();
    messages = m_script->CompileMessages;
    return ok;
}

void TFScriptEdit::Compile() {
    QStringList messages;
    const bool ok = CheckSyntax(messages);
    // The verdict and the blank line take rows 0 and 1, the two rows ErrorLineClicked ignores.
    // Keep both places in step when the heading changes.
    liError->addItem(ok ? QStringLiteral("La syntaxe est correcte")
                        : QStringLiteral("La syntaxe est incorrecte"));
    liError->addItem(QString());
    liError->addItems(messages);
}

// A correct script closes the dialog at once. An incorrect one may still be accepted, after a
// question; its messages are not listed here, only by Compile.
void TFScriptEdit::Validate() {
    QStringList messages;
    if (CheckSyntax(messages)) {
        accept();
        return;
    }
    const int answer = dialogs::MessageDlg(
        QStringLiteral("La syntaxe du script est incorrecte...\nVoulez-vous valider malgré cela ?"),
        dialogs::mtConfirmation, dialogs::mbYesNo, 0, this);
    if (answer != dialogs::mrNo)
        accept();
}

void TFScriptEdit::ErrorLineClicked(QListWidgetItem* item) {
    if (liError->row(item) < 2)
        return;
    // The position is every hexadecimal digit before the blank: past FFFF it has more than four.
    const QString text = item->text();
    const qsizetype blank = text.indexOf(u' ');
    bool ok = false;
    // The leading digits are read in base 16, so a line starting with "001F " leads to position
    // 31. A line without such a number is ignored.
    const qlonglong pos = text.left(blank < 0 ? text.size() : blank).toLongLong(&ok, 16);
    if (!ok || pos < 0)
        return;
    QTextCursor c = meScript->textCursor();
    // A Qt document counts one closing paragraph mark, so its last valid caret position is
    // characterCount() - 1.
    c.setPosition(int(qMin<qlonglong>(pos, meScript->document()->characterCount() - 1)));
    meScript->setTextCursor(c);
    meScript->setFocus();
}

void TFScriptEdit::OpenFile() {
    dialogs::TOpenDialog dlg;
    dlg.Filter = kScriptFilter;
    dlg.DefaultExt = QStringLiteral("lgs");
    dlg.FileName = QStringLiteral("Script.lgs");
    dlg.FileMustExist = true;
    if (!dlg.Execute(this))
        return;
    QFile f(dlg.FileName);
    // Replaces the whole memo text; Password is not touched, as the file holds only the text.
    if (f.open(QIODevice::ReadOnly))
        SetScriptText(rtl::fromCp1252(f.readAll())); // script files are Windows-1252
}

void TFScriptEdit::SaveFile() {
    dialogs::TSaveDialog dlg;
    dlg.Filter = kScriptFilter;
    dlg.DefaultExt = QStringLiteral("lgs");
    dlg.FileName = QStringLiteral("Script.lgs");
    dlg.OverwritePrompt = true;
    if (!dlg.Execute(this))
        return;
    QFile f(dlg.FileName);
    // ScriptText supplies the CR LF line ends, and one more is written after the last line.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(rtl::toCp1252(ScriptText()) + "\r\n");
}

void TFScriptEdit::AskProtection() {
    // Works on a copy that also prefills both boxes, so Cancel keeps the current Password.
    // Confirming two empty boxes clears it.
    QString typed = Password;
    if (AskPassword(true, typed, this))
        Password = typed;
}

void TFScriptEdit::ToggleFieldTree() {
    // isHidden() tells whether the panel itself was hidden. setChecked does not emit clicked, so
    // this slot is not entered again.
    const bool show = Panel3->isHidden();
    Panel3->setVisible(show);
    bt_InsChamp->setChecked(!show); // drawn selected while the selector is hidden
}

// Adds the fields of liste, or the single fields when liste is null. With totals only type 'N' is
// taken and the branch goes under Cumuls. An 'N' field Montant of list Ventes thus gives Ventes >
// Pêle-Mêle > Montant and, with totals, Cumuls > Ventes > Pêle-Mêle > Montant.
void TFScriptEdit::AddFieldNodes(const QString& root, const TListe* liste,
                                 const TReportData& data, bool totals) {
    const TOwnedList<TChamp>& fields = liste ? liste->Fields : data.SingleFields;
    for (const auto& f : fields) {
        if (totals ? f->TypeLetter != 'N' : FieldIcon(f->TypeLetter) == 0)
            continue;
        // A name that contains ":" brings its own groups; the others go under the default group.
        QString path = f->Name.contains(u':') ? f->Name : kDefaultGroup + u':' + f->Name;
        path = (totals ? QStringLiteral("Cumuls:") + root : root) + u':' + path;
        // Two fields with the same path share one leaf, and the later one overwrites its data.
        QTreeWidgetItem* leaf = FindOrAddTreePath(tvChamps, path);
        leaf->setData(0, IconRole, totals ? 8 : FieldIcon(f->TypeLetter));
        // The leaf shows only the last part of the path, so the full name needed in the script is
        // kept here, prefixed as "Ventes::Montant" for a list.
        leaf->setData(0, NameRole, liste ? liste->Name + QStringLiteral("::") + f->Name : f->Name);
    }
}

// The routines offered depend on the script's kind: an object script does not get the category
// "Ecriture", a field script does not get "Manipulation d'objets".
void TFScriptEdit::AddFunctionNodes(TScriptKind kind) {
    auto* functions = FindOrAddChild(tvChamps, nullptr, kFunctions);
    functions->setData(0, IconRole, 6);
    for (const auto& f : m_script->Functions) {
        if (kind == TScriptKind::Objet && f->Category == QLatin1String("Ecriture"))
            continue;
        if (kind == TScriptKind::Champ && f->Category == QLatin1String("Manipulation d'objets"))
            continue;
        QTreeWidgetItem* category = FindOrAddChild(tvChamps, functions, f->Category);
        category->setData(0, IconRole, 6);
        auto* leaf = new QTreeWidgetItem(QStringList{f->Name});
        leaf->setData(0, IconRole, 7);
        leaf->setData(0, RoutineRole, true);
        leaf->setData(0, CountRole, f->ParamCount);
        leaf->setData(0, DeclarationRole, f->Declaration);
        category->addChild(leaf);
    }
}

void TFScriptEdit::FillFieldTree(TScriptKind kind, const TReportData& data) {
    tvChamps->clear();
    if (!data.SingleFields.empty())
        AddFieldNodes(kSingleFields, nullptr, data, false);
    for (const auto& liste : data.Lists) {
        AddFieldNodes(liste->Name, liste.get(), data, false);
        AddFieldNodes(liste->Name, liste.get(), data, true);
    }
    if (data.GlobalList)
        AddFieldNodes(data.GlobalList->Name, data.GlobalList.get(), data, false);
    // The sort comes before the fixed groups are placed, or it would move them. The final order is
    // _Variables, the single fields, the sorted lists and totals, then the functions.
    tvChamps->sortItems(0, Qt::AscendingOrder);
    for (int i = 0; i < tvChamps->topLevelItemCount(); ++i)
        if (tvChamps->topLevelItem(i)->text(0) == kSingleFields) {
            // Taking the item out shifts the indexes, hence the break right after the move.
            tvChamps->insertTopLevelItem(0, tvChamps->takeTopLevelItem(i));
            break;
        }
    auto* variables = new QTreeWidgetItem(QStringList{QStringLiteral("_Variables")});
    tvChamps->insertTopLevelItem(0, variables);
    for (const auto& v : data.Variables) {
        // The label drops the first 11 characters of the name; NameRole keeps all of it for the
        // inserted code.
        auto* leaf = new QTreeWidgetItem(QStringList{v->Name.mid(11)});
        leaf->setData(0, IconRole, FieldIcon(v->TypeLetter));
        leaf->setData(0, NameRole, v->Name);
        variables->addChild(leaf);
    }
    AddFunctionNodes(kind);
    StyleTree(tvChamps);
}

void TFScriptEdit::TreeSelected() {
    const QList<QTreeWidgetItem*> items = tvChamps->selectedItems();
    // Selecting a group leaves the previous hint in the status bar; a field leaf blanks it.
    if (items.isEmpty() || items[0]->childCount() > 0)
        return;
    const QTreeWidgetItem* item = items[0];
    Panels[2]->setText(item->data(0, RoutineRole).toBool()
                           ? u' ' + item->data(0, DeclarationRole).toString()
                           : QStringLiteral(" "));
}

void TFScriptEdit::TreeDoubleClicked(QTreeWidgetItem* item) {
    if (!item || item->childCount() > 0)
        return;
    QTextCursor c = meScript->textCursor();
    if (item->data(0, RoutineRole).toBool()) {
        // A routine with three parameters inserts "Name(,,)" and the caret goes back 3, just after
        // the opening parenthesis. With one it lands between "()", and with none it stays after
        // the bare name.
        const int count = item->data(0, CountRole).toInt();
        QString call = item->text(0);
        if (count == 1)
            call += QStringLiteral("()");
        else if (count > 1)
            call += u'(' + QString(count - 1, u',') + u')';
        c.insertText(call);
        c.setPosition(c.position() - count);
        // textCursor() returns a copy, so the move back takes effect only once the cursor is set
        // again.
        meScript->setTextCursor(c);
    } else if (item->data(0, NameRole).isValid()) {
        QString name = item->data(0, NameRole).toString();
        // The name goes into a quoted literal, where a quote is written twice: L'an becomes
        // 'L''an'.
        name.replace(u'\'', QStringLiteral("''"));
        QString routine;
        switch (item->data(0, IconRole).toInt()) {
        case 2:
            routine = QStringLiteral("GetValueDate");
            break;
        case 3:
            routine = QStringLiteral("GetValueTime");
            break;
        case 4:
            routine = QStringLiteral("GetValueDbl");
            break;
        case 8:
            routine = QStringLiteral("GetCumulDbl");
            break;
        // Takes the remaining field codes, 1 and 5, which are read as text.
        default:
            routine = QStringLiteral("GetValueStr");
        }
        c.insertText(routine + QStringLiteral("('") + name + QStringLiteral("')"));
    }
    meScript->setFocus();
}

} // namespace reportgen
