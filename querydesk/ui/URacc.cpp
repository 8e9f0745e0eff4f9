/*
 * Creates desktop launchers that reopen one entry with the current connection. The profile choice
 * sets the programs and desktop folders and refills the tree, and a click in the tree writes the
 * group path that the user may also type. Bt_ValiderClick cleans the name and the group, then has
 * CreateShortcut write the launcher to the desktop, if asked, and to the group's folder.
 * CommandLine supplies the parameters, which are read by position, so their order and number must
 * not change.
 */
#include "URacc.h"

#include "FindFile.h"
#include "UCommandLine.h"
#include "ULink.h"
#include "UStartup.h"
#include "UTreeFunc.h"

#include "Dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace querydesk {

// Replaces one character by one, so the length stays the same: A/B|C becomes A_B_C. The slash
// matters most, as it would split a file name into folders. A colon is left alone here;
// Bt_ValiderClick handles it.
QString SafeFileName(const QString& text) {
    QString s = text;
    for (const QChar c : {u'<', u'>', u'|', u'"', u'\\', u'/'})
        s.replace(c, u'_');
    return s;
}

// Builds the form and fills the tree once. The button ids given here are used as values later:
// profile 1 means all users, and the print id goes into the command line.
TF_Racc::TF_Racc(const TBaseInfo& entry, const TProgramState& state, QWidget* parent)
    : QDialog(parent), m_entry(entry), m_state(state) {
    setObjectName("F_Racc");
    setWindowTitle("Raccourci");
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(240, 230, 200));
    setPalette(pal);
    ProgramPath = QCoreApplication::applicationFilePath();
    auto* v = new QVBoxLayout(this);
    auto* heading = new QLabel("Création du raccourci", this);
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSize(11);
    heading->setFont(f);
    heading->setStyleSheet("color: maroon");
    v->addWidget(heading);
    auto* g = new QGridLayout;
    TreeView1 = new QTreeWidget(this);
    TreeView1->setHeaderHidden(true);
    g->addWidget(TreeView1, 0, 0, 6, 1);
    Ch_Groupe = new QLineEdit(this);
    Ch_Nom = new QLineEdit(this);
    Ch_Desc = new QLineEdit(this);
    g->addWidget(new QLabel("Groupe", this), 0, 1);
    g->addWidget(Ch_Groupe, 0, 2);
    g->addWidget(new QLabel("Nom", this), 1, 1);
    g->addWidget(Ch_Nom, 1, 2);
    g->addWidget(new QLabel("Description", this), 2, 1);
    g->addWidget(Ch_Desc, 2, 2);
    auto* profile = new QGroupBox(this);
    auto* pl = new QVBoxLayout(profile);
    Rb_Profil = new QRadioButton("Profil en cours", profile);
    Rb_Tous = new QRadioButton("Tous les utilisateurs", profile);
    Rb_Profil->setChecked(true);
    RG_Profil = new QButtonGroup(this);
    RG_Profil->addButton(Rb_Profil, 0);
    RG_Profil->addButton(Rb_Tous, 1);
    pl->addWidget(Rb_Profil);
    pl->addWidget(Rb_Tous);
    g->addWidget(profile, 3, 1, 1, 2);
    Cb_DeskTop = new QCheckBox("Ajouter le raccourci sur le bureau", this);
    g->addWidget(Cb_DeskTop, 4, 1, 1, 2);
    auto* print = new QGroupBox("Impression", this);
    auto* prl = new QVBoxLayout(print);
    Cb_Print = new QButtonGroup(this);
    int i = 0;
    for (const char* t : {"Aperçu avant impression", "Aperçu modifiable", "Impression directe"}) {
        auto* r = new QRadioButton(QString::fromUtf8(t), print);
        r->setChecked(i == 0);
        // The ids follow the order of the list, so the three choices become /imp=0, /imp=1 and
        // /imp=2; inserting one in between would change the meaning of the later ones.
        Cb_Print->addButton(r, i++);
        prl->addWidget(r);
    }
    g->addWidget(print, 5, 1, 1, 2);
    v->addLayout(g, 1);
    auto* buttons = new QHBoxLayout;
    auto* valider = new QPushButton("Valider", this);
    auto* quitter = new QPushButton("Quitter", this);
    buttons->addStretch();
    buttons->addWidget(valider);
    buttons->addWidget(quitter);
    v->addLayout(buttons);
    resize(640, 400);

    connect(valider, &QPushButton::clicked, this, [this] { Bt_ValiderClick(); });
    connect(quitter, &QPushButton::clicked, this, &QDialog::reject);
    connect(RG_Profil, &QButtonGroup::idClicked, this, [this] { RG_ProfilClick(); });
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // Losing the current item leaves the text as it is, so a group typed by hand survives.
        if (item)
            Ch_Groupe->setText(NodePath(item, "/"));
    });
    // An item view receives its mouse events on the viewport, not on the tree itself.
    TreeView1->viewport()->installEventFilter(this);
    // idClicked comes from a user's click only, so the first fill has to be asked for.
    RG_ProfilClick();
}

bool TF_Racc::eventFilter(QObject* o, QEvent* e) {
    // A click beside the folders: the programs folder itself.
    if (o == TreeView1->viewport() && e->type() == QEvent::MouseButtonRelease &&
        !TreeView1->itemAt(static_cast<QMouseEvent*>(e)->position().toPoint())) {
        TreeView1->clearSelection();
        TreeView1->setCurrentItem(nullptr);
        // Needed besides the reset above, which reaches the connected handler without an item and
        // so changes no text.
        Ch_Groupe->clear();
    }
    // The event is passed on, so the tree still handles the click itself.
    return QDialog::eventFilter(o, e);
}

void TF_Racc::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A name already entered is kept when the dialog is shown again.
    if (Ch_Nom->text().isEmpty())
        Ch_Nom->setText(SafeFileName(m_entry.Title));
}

// Sets both folders for the chosen profile and lists the groups again. ProfileFolders, when set,
// replaces the system's folders for both profiles.
void TF_Racc::RG_ProfilClick() {
    const int profile = RG_Profil->checkedId();
    if (ProfileFolders) {
        std::tie(ProgramsFolder, DesktopFolder) = ProfileFolders(profile);
    } else if (profile == 1) {
        // All users: the system's menu folder; no shared desktop on this system.
        ProgramsFolder = "/usr/local/share/applications";
        // With an empty desktop folder Bt_ValiderClick skips the desktop launcher, even if its box
        // is checked.
        DesktopFolder.clear();
    } else {
        ProgramsFolder = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
        DesktopFolder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    }
    FillTree();
}

// Shows the folders below ProgramsFolder as a tree and, given a path, selects it as far down as it
// exists.
void TF_Racc::FillTree(const QString& select) {
    ThhFindFile finder;
    finder.Attributes = ThhFindFile::ffDirectory;
    finder.Filter = "*.*";
    finder.Recurse = true;
    finder.Directory = ProgramsFolder;
    finder.Execute();
    std::vector<std::pair<QString, QVariant>> entries;
    // The part cut off each path found, which must therefore begin with it: under
    // /usr/local/share/applications, the folder .../applications/Stats/Mois becomes Stats/Mois.
    const QString root = QDir(ProgramsFolder).absolutePath() + "/";
    // Going backwards and inserting at the front keeps the finder's order.
    for (int i = int(finder.Files.size()) - 1; i >= 0; --i) {
        const QString p = finder.Files[i];
        if (p.toUpper().endsWith(".DESKTOP") || !QFileInfo(p).isDir())
            continue;
        entries.insert(entries.begin(), {p.mid(root.size()), QVariant()});
    }
    {
        // Filling selects nothing by itself: the group stays as typed.
        const QSignalBlocker quiet(TreeView1);
        BuildPathTree(TreeView1, true, entries, "/", true);
        TreeView1->setCurrentItem(nullptr);
    }
    // Done after the signals are back on, so the selection also writes its path into the group
    // field. If Stats/Mois is asked for and only Stats exists, Stats is selected.
    if (!select.isEmpty()) {
        QTreeWidgetItem* node = nullptr;
        for (const QString& part : select.split(u'/', Qt::SkipEmptyParts)) {
            QTreeWidgetItem* child = FindChild(TreeView1, node, part);
            if (!child)
                break;
            node = child;
        }
        if (node) {
            TreeView1->setCurrentItem(node);
            TreeView1->scrollToItem(node);
        }
    }
}

// Joins source, user, password, schema, entry and print choice in that order. For an all-users
// launcher of query 12 this gives base user "" schema /req=12 /imp=0, if JoinCommandLine leaves
// plain words as they are.
QString TF_Racc::CommandLine() const {
    QString schema = m_state.SchemaPrefix;
    // The prefix may carry the dot that separates schema and table; the parameter is the bare
    // name.
    if (schema.endsWith(u'.'))
        schema.chop(1);
    // An all-users launcher is readable by others: it carries no password.
    const QString pwd = RG_Profil->checkedId() == 1 ? QString() : m_state.CnxPwd;
    const QString item = (m_entry.Type == "C" ? "/collec=" : "/req=") + QString::number(m_entry.Id);
    QStringList parts;
    // checkedId is -1 when no button is checked, which counts as 0.
    for (const QString& t : {m_state.Source, m_state.CnxUser, pwd, schema, item,
                             "/imp=" + QString::number(std::max(Cb_Print->checkedId(), 0))}) {
        // An empty item keeps its place ("" reads back empty), or the next one would take it.
        bool control = false;
        for (const QChar c : t)
            control = control || c.category() == QChar::Other_Control;
        // A text with control characters is quoted here, its inner quotes doubled, rather than
        // handed to JoinCommandLine.
        parts << (t.isEmpty() ? QStringLiteral("\"\"")
                  : control   ? '"' + QString(t).replace('"', "\"\"") + '"'
                              : JoinCommandLine({t}));
    }
    QString text = parts.join(u' ');
    // The mark is glued to the first item, so it takes no place of its own among the parameters.
    if (m_state.Odbc)
        text = "[ODBC]" + text;
    return text;
}

// Writes one launcher into the folder given, which Bt_ValiderClick creates beforehand for a group.
// An error is shown to the user here, so callers need only the result.
bool TF_Racc::CreateShortcut(const QString& folder, const QString& name, int icon,
                             const QString& description) {
    TShortcut link;
    link.ShortcutFolder = folder;
    link.SetDestination(TShortcutDest::sdFolder);
    link.FullExePath = ProgramPath;
    // The order counts: the parameters are encrypted first, the leading sign stays readable in
    // front, and the quoting for the launcher's command comes last, around both.
    link.ExeParameters = DesktopExecQuote(QChar(0xA4) + EncryptCommandLine(CommandLine(), CommandLinePassPhrase()));
    link.ShortcutCaption = name;
    link.Description = description;
    link.IconIndex = icon;
    QString error;
    if (!link.CreateLink(&error)) {
        dialogs::MessageDlgCaption("Raccourci", error, dialogs::mtError, {dialogs::mbOK}, dialogs::mbOK, this);
        return false;
    }
    return true;
}

// Makes the launchers and leaves the dialog open, so more can be made. Returns true only if every
// launcher asked for was written.
bool TF_Racc::Bt_ValiderClick() {
    QString name = Ch_Nom->text().isEmpty() ? SafeFileName(m_entry.Title) : Ch_Nom->text();
    // Before SafeFileName, which doesn't touch colons: "Bilan: A/B" becomes "Bilan- A_B".
    name.replace(u':', u'-');
    name = SafeFileName(name);
    // The user sees the name really used, and the next launcher starts from it.
    Ch_Nom->setText(name);
    // The same test as in CommandLine, so the icon agrees with the kind of entry opened.
    const int icon = m_entry.Type == "C" ? 2 : 1;
    bool ok = true;
    if (Cb_DeskTop->isChecked() && !DesktopFolder.isEmpty())
        ok = CreateShortcut(DesktopFolder, name, icon, Ch_Desc->text());
    const QString group = Ch_Groupe->text();
    // The group stays below the programs folder.
    QStringList parts;
    // Both slashes separate, and empty parts vanish: ../Stats\Mois gives Stats/Mois. An empty
    // result means the programs folder itself.
    for (const QString& p : group.split(QRegularExpression("[/\\\\]"), Qt::SkipEmptyParts))
        if (p != "." && p != "..")
            parts << p;
    const QString folder = parts.isEmpty() ? ProgramsFolder : ProgramsFolder + "/" + parts.join(u'/');
    // Succeeds when the folder already exists. On failure a desktop launcher made above stays in
    // place.
    if (!QDir().mkpath(folder))
        return false;
    // The call stands before ok, so a failed desktop launcher doesn't keep this one from being
    // written.
    ok = CreateShortcut(folder, name, icon, Ch_Desc->text()) && ok;
    // Brings a folder just created into the tree and selects it.
    FillTree(parts.join(u'/'));
    return ok;
}

} // namespace querydesk
