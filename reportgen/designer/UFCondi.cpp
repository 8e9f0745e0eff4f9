/*
 * Edits one condition, made of tests joined by a single and/or, an action when they hold and an
 * optional one when they do not. LoadCondition fills the controls from WorkCond, so WorkCond must
 * be set before it is called. Fields are dragged from the tree on the right into the test editors,
 * and the field's type decides which value editor is shown. Test lines and WorkCond.Tests are kept
 * in the same order, and the radio buttons and target trees write their choices into WorkCond as
 * they change. Validate checks the whole, then stores the name and the and/or choice.
 */
#include "UFCondi.h"

#include "ColorBtn.h"
#include "UDesignerDialog.h"
#include "UFPlume.h"
#include "UGlobals.h"

#include "Dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace reportgen {

namespace {

// The position in this table is the operator number kept in a test, and it is also the index in
// the combo box. The order must therefore match kPhrases and kGroups, and a new entry has to be
// added to all three.
const char* kOperators[] = {
    "égale",          "différente",          "supérieure", "supérieure ou égale",
    "inférieure",     "inférieure ou égale", "contient",   "ne contient pas",
    "est multiple de"};
// The phrases of 2 and 3 drop the "à" of the resources: the complement brings it.
const char* kPhrases[] = {
    "est égal",       "est différent",         "est supérieur", "est supérieur ou égal",
    "est inférieur",  "est inférieur ou égal", "contient",      "ne contient pas",
    "est multiple de"};
// Gives the form of the complement that follows each operator: 0 for "à la valeur" and "au champ",
// 1 for "de la valeur" and "du champ", 2 for "la valeur" and "le champ". Operator 1 is in group 1,
// which reads "est différent de la valeur".
const int kGroups[] = {0, 1, 0, 0, 0, 0, 2, 2, 1};

// Turns a type letter into the number used both as the icon of a tree leaf and as FieldType.
// Letters outside the five known ones give 0, and FillFieldTree leaves such fields out.
int IconOfType(char type) {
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

// A model whose leaves drag their field reference.
class TChampModel : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;
    QStringList mimeTypes() const override { return {kChampMime}; }
    // Packs the reference and the type number of the first index as two lines of text, for example
    // Clients::Nom, a line feed, then 1. Items without a reference, such as the group nodes
    // FillFieldTree marks no data on, return null and so start no drag.
    QMimeData* mimeData(const QModelIndexList& indexes) const override {
        if (indexes.isEmpty())
            return nullptr;
        const QModelIndex i = indexes.first();
        const QString name = i.data(Qt::UserRole + 1).toString();
        if (name.isEmpty())
            return nullptr;
        auto* mime = new QMimeData;
        mime->setData(kChampMime,
                      (name + QLatin1Char('\n') + QString::number(i.data(Qt::UserRole + 2).toInt()))
                          .toUtf8());
        mime->setText(name);
        return mime;
    }
};

TColorBtn* Button(QWidget* parent, const QString& caption, const QString& hint, int w = 96) {
    return DialogButton(parent, caption, QString(), hint, w);
}

} // namespace

// The clamp keeps an operator number from outside the table from reading past it: 12 gives the
// phrase of 8, and a negative number that of 0.
QString OperatorPhrase(int op) {
    return QString::fromUtf8(kPhrases[std::clamp(op, 0, 8)]);
}

// Supplies the words between operator and operand, used both on the radio buttons and in the test
// lines. Operator 0 with a field gives "au champ", and operator 6 with a value gives "la valeur".
QString Complement(int op, bool byField) {
    switch (kGroups[std::clamp(op, 0, 8)]) {
    case 0:
        return byField ? QStringLiteral("au champ") : QStringLiteral("à la valeur");
    case 1:
        return byField ? QStringLiteral("du champ") : QStringLiteral("de la valeur");
    default:
        return byField ? QStringLiteral("le champ") : QStringLiteral("la valeur");
    }
}

// Year, month and day are zero padded to eight digits, so text order is also date order.
// ModifyTest parses the value with the same pattern, so the two must change together.
QString EncodeDate(const QDate& date) {
    return date.toString(QStringLiteral("yyyyMMdd"));
}
// Uses the 24 hour clock with zero padding: five past two and nine seconds in the afternoon
// becomes 140509. ModifyTest reads it back with the same pattern.
QString EncodeTime(const QTime& time) {
    return time.toString(QStringLiteral("hhmmss"));
}

// The line is read-only, so its text comes from a drop or from code and not from typing. The
// tooltip repeats the text for references longer than the line is wide.
TChampEdit::TChampEdit(QWidget* parent) : QLineEdit(parent) {
    setAcceptDrops(true);
    setReadOnly(true);
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) { setToolTip(t); });
}

void TChampEdit::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasFormat(kChampMime))
        e->acceptProposedAction();
    else
        e->ignore();
}

// Overridden along with the enter handler, since QLineEdit would otherwise judge the move by its
// own rules, which turn down drops on a read-only line.
void TChampEdit::dragMoveEvent(QDragMoveEvent* e) {
    if (e->mimeData()->hasFormat(kChampMime))
        e->acceptProposedAction();
    else
        e->ignore();
}

// Does the work of a drop from the mime data alone, without needing an event. The text is set
// before OnDropped runs, and a payload without a second line hands over type 0. OnDropped is
// optional: the reference field of this dialog sets none and just shows the name.
bool TChampEdit::DropMime(const QMimeData* mime) {
    if (!mime || !mime->hasFormat(kChampMime))
        return false;
    const QStringList parts = QString::fromUtf8(mime->data(kChampMime)).split(QLatin1Char('\n'));
    setText(parts.value(0));
    if (OnDropped)
        OnDropped(parts.value(0), parts.value(1).toInt());
    return true;
}

void TChampEdit::dropEvent(QDropEvent* e) {
    if (DropMime(e->mimeData()))
        e->acceptProposedAction();
    else
        e->ignore();
}

// ---------------------------------------------------------------------------------------------

TFCondi::TFCondi(QWidget* parent, const TDocument& document, const TReportData& data)
    : QDialog(parent), m_document(document), m_data(data) {
    setObjectName(QStringLiteral("FCondi"));
    setWindowTitle(QStringLiteral("Conditions"));
    resize(900, 560);
    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    bt_Annule = Button(this, QStringLiteral("Annuler"), QStringLiteral("Annuler"));
    bt_Valide = Button(this, QStringLiteral("Valider"), QStringLiteral("Valider"));
    bt_Retour =
        Button(this, QStringLiteral("<<"), QStringLiteral("Retour à la page précédente"), 40);
    bt_Suite = Button(this, QStringLiteral(">>"), QStringLiteral("Page Suivante"), 40);
    sa_NomCond = new QLineEdit(this);
    sa_NomCond->setMaxLength(128);
    for (QWidget* w : std::initializer_list<QWidget*>{bt_Annule, bt_Valide, bt_Retour, bt_Suite})
        bar->addWidget(w);
    bar->addSpacing(12);
    bar->addWidget(new QLabel(QStringLiteral("Nom de la condition :"), this));
    bar->addWidget(sa_NomCond, 1);
    root->addLayout(bar);

    auto* body = new QHBoxLayout;
    Pages = new QTabWidget(this);
    Pages->setStyleSheet(
        QStringLiteral("QTabBar::tab:selected { color: red; } QTabBar::tab { color: gray; }"));
    body->addWidget(Pages, 3);

    // First page: the tests.
    auto* p1 = new QWidget(Pages);
    auto* g = new QGridLayout(p1);
    Ed_Champ = new TChampEdit(p1);
    Ed_Champ->setPlaceholderText(QStringLiteral("Glissez un champ ici"));
    lb_Est = new QLabel(QStringLiteral("est"), p1);
    co_Test = new QComboBox(p1);
    // Adds the eight operators common to all types. The ninth, "est multiple de", is added and
    // removed by ApplyValueMode according to the field type.
    for (int i = 0; i < 8; ++i)
        co_Test->addItem(QString::fromUtf8(kOperators[i]));
    rb_Valeur = new QRadioButton(p1);
    rb_Champ = new QRadioButton(p1);
    rb_Valeur->setChecked(true);
    sa_ValeurC = new QLineEdit(p1);
    sa_ValeurD = new QDateEdit(QDate::currentDate(), p1);
    sa_ValeurD->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    sa_ValeurH = new QTimeEdit(QTime(0, 0), p1);
    sa_ValeurH->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    sa_ValeurN = new QSpinBox(p1);
    sa_ValeurN->setRange(-999999, 999999);
    Ed_ChampRef = new TChampEdit(p1);
    cb_Vide = new QCheckBox(QStringLiteral("Vide"), p1);
    rb_Et = new QRadioButton(QStringLiteral("Et"), p1);
    rb_Ou = new QRadioButton(QStringLiteral("Ou"), p1);
    rb_Et->setChecked(true);
    auto* joins = new QButtonGroup(p1);
    joins->addButton(rb_Et);
    joins->addButton(rb_Ou);
    auto* modes = new QButtonGroup(p1);
    modes->addButton(rb_Valeur);
    modes->addButton(rb_Champ);
    // Checked once both groups exist: before, the four buttons of the page exclude each other.
    rb_Valeur->setChecked(true);
    rb_Et->setChecked(true);
    bt_Ajout = Button(p1, QStringLiteral("Ajouter"), QStringLiteral("Ajouter le test"));
    bt_Modif =
        Button(p1, QStringLiteral("Modifier"), QStringLiteral("Modifier le test sélectionné"));
    bt_Supp =
        Button(p1, QStringLiteral("Supprimer"), QStringLiteral("Supprimer le test sélectionné"));
    bt_SuppTout = Button(p1, QStringLiteral("Supprimer Tout"),
                         QStringLiteral("Supprimer tous les tests"), 110);
    li_Tests = new QListWidget(p1);
    g->addWidget(new QLabel(QStringLiteral("La valeur de"), p1), 0, 0);
    g->addWidget(Ed_Champ, 0, 1, 1, 3);
    g->addWidget(lb_Est, 1, 0);
    g->addWidget(co_Test, 1, 1, 1, 3);
    g->addWidget(rb_Valeur, 2, 0);
    auto* values = new QHBoxLayout;
    for (QWidget* w :
         std::initializer_list<QWidget*>{sa_ValeurC, sa_ValeurD, sa_ValeurH, sa_ValeurN})
        values->addWidget(w);
    values->addWidget(cb_Vide);
    g->addLayout(values, 2, 1, 1, 3);
    g->addWidget(rb_Champ, 3, 0);
    g->addWidget(Ed_ChampRef, 3, 1, 1, 3);
    auto* join = new QHBoxLayout;
    join->addWidget(rb_Et);
    join->addWidget(rb_Ou);
    join->addStretch();
    for (QWidget* w : std::initializer_list<QWidget*>{bt_Ajout, bt_Modif, bt_Supp, bt_SuppTout})
        join->addWidget(w);
    g->addLayout(join, 4, 0, 1, 4);
    g->addWidget(li_Tests, 5, 0, 1, 4);
    Pages->addTab(p1, QStringLiteral("Définition de la condition : Si..."));

    // Builds one action page and stores the created widgets in the members passed by reference.
    // The "Ne rien faire" button is made only when the caller passes a place for it, so the
    // alternative page has it and the main action page does not.
    auto page = [this](const QString& title, QRadioButton*& hide, QRadioButton*& show,
                       QRadioButton** nothing, QTreeWidget*& tree, QLabel*& status) {
        auto* p = new QWidget(Pages);
        auto* v = new QVBoxLayout(p);
        auto* h = new QHBoxLayout;
        auto* group = new QButtonGroup(p);
        if (nothing) {
            *nothing = new QRadioButton(QStringLiteral("Ne rien faire"), p);
            group->addButton(*nothing);
            h->addWidget(*nothing);
        }
        hide = new QRadioButton(QStringLiteral("Cacher :"), p);
        show = new QRadioButton(QStringLiteral("Afficher :"), p);
        group->addButton(hide);
        group->addButton(show);
        h->addWidget(hide);
        h->addWidget(show);
        h->addStretch();
        v->addLayout(h);
        tree = new QTreeWidget(p);
        tree->setHeaderHidden(true);
        v->addWidget(tree, 1);
        status = new QLabel(p);
        status->setStyleSheet(QStringLiteral("color: navy;"));
        v->addWidget(status);
        Pages->addTab(p, title);
    };
    page(QStringLiteral("Action à effectuer : ...Alors..."), rb_Cacher, rb_Afficher, nullptr,
         tv_Action, lb_Action);
    page(QStringLiteral("Alternative : ...Sinon..."), rb_Cacher2, rb_Afficher2, &rb_Rien, tv_Alter,
         lb_Alter);
    // Set before the signals are connected further down, so these defaults do not yet write into
    // WorkCond.
    rb_Cacher->setChecked(true);
    rb_Rien->setChecked(true);

    tv_Champs = new QTreeView(this);
    tv_Champs->setHeaderHidden(true);
    tv_Champs->setDragEnabled(true);
    tv_Champs->setDragDropMode(QAbstractItemView::DragOnly);
    Champs = new TChampModel(this);
    tv_Champs->setModel(Champs);
    body->addWidget(tv_Champs, 1);
    root->addLayout(body, 1);

    Ed_Champ->OnDropped = [this](const QString& name, int icon) { SetField(name, icon); };
    // A single connection is enough for the pair, because rb_Valeur also emits toggled when
    // rb_Champ takes its place. The same holds for rb_Et and rb_Ou below.
    connect(rb_Valeur, &QRadioButton::toggled, this, [this] { ApplyValueMode(); });
    connect(co_Test, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TFCondi::OperatorChanged);
    connect(cb_Vide, &QCheckBox::toggled, this, [this](bool on) {
        if (on && sa_ValeurC->isVisible())
            sa_ValeurC->clear();
    });
    connect(rb_Et, &QRadioButton::toggled, this, &TFCondi::Connectors);
    connect(bt_Ajout, &TColorBtn::clicked, this, &TFCondi::AddTest);
    connect(bt_Modif, &TColorBtn::clicked, this, &TFCondi::ModifyTest);
    connect(bt_Supp, &TColorBtn::clicked, this, &TFCondi::RemoveTest);
    connect(bt_SuppTout, &TColorBtn::clicked, this, &TFCondi::RemoveAll);
    connect(bt_Valide, &TColorBtn::clicked, this, &TFCondi::Validate);
    connect(bt_Annule, &TColorBtn::clicked, this, &QDialog::reject);
    connect(bt_Retour, &TColorBtn::clicked, this,
            [this] { Pages->setCurrentIndex(std::max(0, Pages->currentIndex() - 1)); });
    connect(bt_Suite, &TColorBtn::clicked, this,
            [this] { Pages->setCurrentIndex(std::min(2, Pages->currentIndex() + 1)); });
    // The two action pages are closed while there are no tests, so such a change is sent back to
    // the first page. That call enters this handler again, which is why the arrow buttons are set
    // from the current index and not from the argument.
    connect(Pages, &QTabWidget::currentChanged, this, [this](int i) {
        if (i != 0 && WorkCond.Tests.empty())
            Pages->setCurrentIndex(0);
        bt_Retour->setEnabled(Pages->currentIndex() > 0);
        bt_Suite->setEnabled(Pages->currentIndex() < 2 && !WorkCond.Tests.empty());
    });
    // Actions are numbered 1 to hide and 2 to show, with 0 for doing nothing on the alternative
    // side. toggled also fires for the button being switched off, so only the one switched on
    // writes its number.
    connect(rb_Cacher, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            WorkCond.ThenAction = 1;
        TargetChosen(false);
    });
    connect(rb_Afficher, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            WorkCond.ThenAction = 2;
        TargetChosen(false);
    });
    connect(rb_Rien, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            WorkCond.ElseAction = 0;
        TargetChosen(true);
    });
    connect(rb_Cacher2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            WorkCond.ElseAction = 1;
        TargetChosen(true);
    });
    connect(rb_Afficher2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            WorkCond.ElseAction = 2;
        TargetChosen(true);
    });
    connect(tv_Action, &QTreeWidget::currentItemChanged, this, [this] { TargetChosen(false); });
    connect(tv_Alter, &QTreeWidget::currentItemChanged, this, [this] { TargetChosen(true); });
    ApplyValueMode();
    OperatorChanged();
}

TFCondi::~TFCondi() = default;

// Rebuilds the tree of fields that can be dragged: single fields, the fields of each list, the
// global list if there is one, then the variables. The leaf shows a short name but carries the
// full reference, which for a list field is the list name, two colons and the field name.
void TFCondi::FillFieldTree() {
    Champs->clear();
    auto add = [this](const TChamp& f, const QString& group, const QString& reference) {
        const int icon = IconOfType(f.TypeLetter);
        if (!icon)
            return;
        // Colons in a field name are folder separators. Under "Champs uniques", a field
        // Adresse:Ville lands in the folder Adresse, while a plain Total gets the folder
        // "Pêle-Mêle", so no field hangs directly from its group.
        QString path =
            f.Name.contains(QLatin1Char(':')) ? f.Name : QStringLiteral("Pêle-Mêle:") + f.Name;
        path = group + QLatin1Char(':') + path;
        QStandardItem* parent = FindOrAddTreePath(*Champs, path);
        auto* leaf = new QStandardItem(path.section(QLatin1Char(':'), -1).trimmed());
        leaf->setData(reference, Qt::UserRole + 1);
        leaf->setData(icon, Qt::UserRole + 2);
        leaf->setEditable(false);
        if (parent)
            parent->appendRow(leaf);
    };
    for (const auto& f : m_data.SingleFields)
        add(*f, QStringLiteral("Champs uniques"), f->Name);
    for (const auto& l : m_data.Lists)
        for (const auto& f : l->Fields)
            add(*f, l->Name, l->Name + QStringLiteral("::") + f->Name);
    if (m_data.GlobalList)
        for (const auto& f : m_data.GlobalList->Fields)
            add(*f, m_data.GlobalList->Name,
                m_data.GlobalList->Name + QStringLiteral("::") + f->Name);
    Champs->sort(0);
    // The alphabetical sort can place the single fields anywhere, so their group is lifted to the
    // top afterwards. The loop stops at once because taking a row shifts the ones after it.
    for (int r = 0; r < Champs->rowCount(); ++r) {
        if (Champs->item(r)->text() == QStringLiteral("Champs uniques")) {
            Champs->insertRow(0, Champs->takeRow(r));
            break;
        }
    }
    // Called after the sort, which therefore does not mix the variables in with the lists.
    AddVariablesToTree(*Champs);
    for (int r = 0; r < Champs->rowCount(); ++r) {
        QStandardItem* top = Champs->item(r);
        QFont bold = top->font();
        bold.setBold(true);
        top->setFont(bold);
        top->setForeground(QColor(0, 0, 128));
        top->setDragEnabled(false);
    }
}

// Stores on each node its level, 0 for page, 1 section, 2 band and 3 object, and the text that
// identifies it. For the first three that text is a path such as \Page 1\Corps\Bande1, while an
// object is identified by its name alone. Objects whose three indexes match no band get no node.
void TFCondi::FillTargetTrees() {
    tv_Action->clear();
    for (int p = 0; p < int(m_document.Pages.size()); ++p) {
        const QString pagePath = QStringLiteral("\\Page %1").arg(p + 1);
        auto* page = new QTreeWidgetItem(tv_Action, {QStringLiteral("Page %1").arg(p + 1)});
        page->setData(0, Qt::UserRole, 0);
        page->setData(0, Qt::UserRole + 1, pagePath);
        const TPage& pg = *m_document.Pages[p];
        for (int s = 0; s < int(pg.Sections.size()); ++s) {
            const TSection& sec = *pg.Sections[s];
            auto* section = new QTreeWidgetItem(page, {sec.Name});
            section->setData(0, Qt::UserRole, 1);
            section->setData(0, Qt::UserRole + 1, pagePath + QLatin1Char('\\') + sec.Name);
            for (int b = 0; b < int(sec.Bands.size()); ++b) {
                auto* band = new QTreeWidgetItem(section, {sec.Bands[b]->Name});
                band->setData(0, Qt::UserRole, 2);
                band->setData(0, Qt::UserRole + 1,
                              pagePath + QLatin1Char('\\') + sec.Name + QLatin1Char('\\') +
                                  sec.Bands[b]->Name);
                for (const auto& o : m_document.Objets) {
                    if (o->PageIndex == p && o->SectionIndex == s && o->BandIndex == b) {
                        auto* obj = new QTreeWidgetItem(band, {o->Name});
                        obj->setData(0, Qt::UserRole, 3);
                        obj->setData(0, Qt::UserRole + 1, o->Name);
                    }
                }
            }
        }
    }
    tv_Alter->clear();
    // The second tree is a deep clone of the first, including the level and text data, so both
    // offer the same targets.
    for (int i = 0; i < tv_Action->topLevelItemCount(); ++i)
        tv_Alter->addTopLevelItem(tv_Action->topLevelItem(i)->clone());
    // Leaves both trees without a current item, which is how Validate recognises that no target
    // has been picked.
    tv_Action->setCurrentItem(nullptr);
    tv_Alter->setCurrentItem(nullptr);
}

// Walks the tree level by level and selects the first node whose level and text both match,
// ignoring case. Selecting it fires TargetChosen, which writes into WorkCond. When nothing
// matches, the current item is left alone and the caller decides.
bool TFCondi::SelectTarget(QTreeWidget* tree, int level, const QString& text) {
    QList<QTreeWidgetItem*> stack;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        stack << tree->topLevelItem(i);
    while (!stack.isEmpty()) {
        QTreeWidgetItem* it = stack.takeFirst();
        if (it->data(0, Qt::UserRole).toInt() == level &&
            it->data(0, Qt::UserRole + 1).toString().compare(text, Qt::CaseInsensitive) == 0) {
            tree->setCurrentItem(it);
            tree->scrollToItem(it);
            it->setExpanded(true);
            return true;
        }
        for (int c = 0; c < it->childCount(); ++c)
            stack << it->child(c);
    }
    return false;
}

// Treats a ThenAction of 0 as a new condition, which takes its defaults from the buttons. Any
// other number means an existing one, whose tests, actions and targets are put back on screen.
void TFCondi::LoadCondition() {
    FillFieldTree();
    FillTargetTrees();
    co_Test->setCurrentIndex(0);
    li_Tests->clear();
    // The tests are rebuilt line by line from a copy.
    std::vector<std::unique_ptr<TTest>> tests;
    tests.swap(WorkCond.Tests);
    if (WorkCond.ThenAction != 0) {
        (WorkCond.Operator == 1 ? rb_Et : rb_Ou)->setChecked(true);
        // AddTestLine takes its connector from rb_Et, so the radio buttons have to be set before
        // this loop. Each test returns to WorkCond along with its line, which keeps row numbers
        // equal to vector indexes.
        for (auto& t : tests) {
            AddTestLine(*t);
            WorkCond.Tests.push_back(std::move(t));
        }
        SetPagesEnabled(!WorkCond.Tests.empty());
        // Checking a radio button or selecting a tree item runs handlers that write into WorkCond,
        // so the stored values are saved first and put back afterwards.
        const quint8 elseAction = WorkCond.ElseAction;
        const quint8 elseKind = WorkCond.ElseKind;
        const QString elseText = WorkCond.ElseText;
        const quint8 thenKind = WorkCond.ThenKind;
        const QString thenText = WorkCond.ThenText;
        (WorkCond.ThenAction == 1 ? rb_Cacher : rb_Afficher)->setChecked(true);
        // A target that no longer exists in the document leaves the tree without a current item.
        // The stored kind and text survive below, but Validate will ask for a new choice.
        if (!SelectTarget(tv_Action, thenKind, thenText))
            tv_Action->setCurrentItem(nullptr);
        WorkCond.ThenKind = thenKind;
        WorkCond.ThenText = thenText;
        if (elseAction != 0) {
            (elseAction == 1 ? rb_Cacher2 : rb_Afficher2)->setChecked(true);
            if (!SelectTarget(tv_Alter, elseKind, elseText))
                tv_Alter->setCurrentItem(nullptr);
            WorkCond.ElseKind = elseKind;
            WorkCond.ElseText = elseText;
        } else {
            rb_Rien->setChecked(true);
        }
        WorkCond.ElseAction = elseAction;
    } else {
        WorkCond.Operator = rb_Et->isChecked() ? 1 : 0;
        WorkCond.ThenKind = 0;
        WorkCond.ThenText.clear();
        WorkCond.ThenAction = rb_Cacher->isChecked() ? 1 : 2;
        WorkCond.ElseKind = 0;
        WorkCond.ElseText.clear();
        WorkCond.ElseAction = 0;
        SetPagesEnabled(false);
    }
    sa_NomCond->setText(WorkCond.Name);
    Pages->setCurrentIndex(0);
    lb_Action->setText(DescribeAction(false));
    lb_Alter->setText(DescribeAction(true));
}

// Runs when a field is dropped on the tested field. In value mode its type number becomes
// FieldType, and the matching value editor appears.
void TFCondi::SetField(const QString& name, int icon) {
    Ed_Champ->setText(name);
    if (rb_Valeur->isChecked()) {
        FieldType = icon;
        ApplyValueMode();
    }
}

// Hides the four value editors, then shows the one that suits FieldType. Comparing with another
// field shows only the reference line, and the method ends early in that case.
void TFCondi::ApplyValueMode() {
    const bool value = rb_Valeur->isChecked();
    Ed_ChampRef->setVisible(!value);
    cb_Vide->setVisible(value);
    for (QWidget* w :
         std::initializer_list<QWidget*>{sa_ValeurC, sa_ValeurD, sa_ValeurH, sa_ValeurN})
        w->setVisible(false);
    if (!value)
        return;
    cb_Vide->setEnabled(co_Test->currentIndex() != 8);
    // "est multiple de" is offered for type 4 only. It is looked up by its text so that it is
    // added once, and being appended after the eight others it gets index 8, its operator number.
    const int multiple = co_Test->findText(QString::fromUtf8(kOperators[8]));
    if (FieldType != 4 && multiple >= 0)
        co_Test->removeItem(multiple);
    switch (FieldType) {
    case 1:
    case 5:
        sa_ValeurC->setVisible(true);
        break;
    case 2:
        sa_ValeurD->setVisible(true);
        break;
    case 3:
        sa_ValeurH->setVisible(true);
        break;
    case 4:
        sa_ValeurN->setVisible(true);
        if (multiple < 0)
            co_Test->addItem(QString::fromUtf8(kOperators[8]));
        break;
    default:
        break;
    }
}

// Rewrites the two radio captions so that they read on from the chosen operator. An index of -1
// means the combo box has no current entry. "Vide" is cleared and disabled for operator 8, and the
// word "est" is hidden for "contient" and "ne contient pas", which are verbs themselves.
void TFCondi::OperatorChanged() {
    const int op = co_Test->currentIndex();
    if (op < 0)
        return;
    rb_Valeur->setText(Complement(op, false));
    rb_Champ->setText(Complement(op, true));
    cb_Vide->setEnabled(op != 8);
    if (op == 8)
        cb_Vide->setChecked(false);
    lb_Est->setVisible(op != 6 && op != 7);
}

// Builds the readable line, for example Si "Clients::Nom" est égal à la valeur "Paris". Si, Et and
// Ou all have two letters and are followed by one space, and RemoveTest and Connectors rely on
// that when they replace the first three characters.
void TFCondi::AddTestLine(const TTest& t) {
    const QString connector = li_Tests->count() == 0 ? QStringLiteral("Si")
                              : rb_Et->isChecked()   ? QStringLiteral("Et")
                                                     : QStringLiteral("Ou");
    li_Tests->addItem(QStringList{
        connector, QLatin1Char('"') + t.FieldName + QLatin1Char('"'), OperatorPhrase(t.Operator),
        Complement(t.Operator, t.ValueKind == 1), QLatin1Char('"') + t.Value + QLatin1Char('"')}
                          .join(QLatin1Char(' ')));
}

// Builds a test from the editors and appends it to both the list and WorkCond. Without a field or
// an operator it does nothing. ValueKind is 0 for a typed value and 1 for a reference to another
// field.
void TFCondi::AddTest() {
    if (Ed_Champ->text().isEmpty() || co_Test->currentIndex() < 0)
        return;
    auto t = std::make_unique<TTest>();
    t->FieldName = Ed_Champ->text();
    t->Operator = quint8(co_Test->currentIndex());
    if (rb_Valeur->isChecked()) {
        t->ValueKind = 0;
        // With "Vide" ticked the value stays an empty string, whatever the type. ModifyTest reads
        // an empty value back as that tick.
        if (!cb_Vide->isChecked()) {
            // Has to follow the same type numbers as ApplyValueMode, so that the value is read
            // from the editor the user sees.
            switch (FieldType) {
            case 2:
                t->Value = EncodeDate(sa_ValeurD->date());
                break;
            case 3:
                t->Value = EncodeTime(sa_ValeurH->time());
                break;
            case 4:
                t->Value = QString::number(sa_ValeurN->value());
                break;
            default:
                t->Value = sa_ValeurC->text();
                break;
            }
        }
    } else {
        t->ValueKind = 1;
        t->Value = Ed_ChampRef->text();
    }
    AddTestLine(*t);
    WorkCond.Tests.push_back(std::move(t));
    SetPagesEnabled(true);
}

void TFCondi::RemoveTest() {
    const int row = li_Tests->currentRow();
    if (row < 0 || row >= int(WorkCond.Tests.size()))
        return;
    const bool last = row == li_Tests->count() - 1 && li_Tests->count() >= 2;
    delete li_Tests->takeItem(row);
    WorkCond.Tests.erase(WorkCond.Tests.begin() + row);
    if (last)
        li_Tests->item(row - 1)->setText(li_Tests->item(row - 1)->text() + QStringLiteral("..."));
    // The new first line must begin with Si, so its old connector is cut off: after removing the
    // first test, Et "Total" becomes Si "Total". A line that already starts with Si comes out
    // unchanged.
    if (li_Tests->count() > 0)
        li_Tests->item(0)->setText(QStringLiteral("Si ") + li_Tests->item(0)->text().mid(3));
    else
        SetPagesEnabled(false);
}

void TFCondi::RemoveAll() {
    li_Tests->clear();
    WorkCond.Tests.clear();
    SetPagesEnabled(false);
}

// Brings the selected test back into the editors and takes it out of the list. AddTest then
// appends the edited version, so a modified test ends up last.
void TFCondi::ModifyTest() {
    const int row = li_Tests->currentRow();
    if (row < 0 || row >= int(WorkCond.Tests.size()))
        return;
    const TTest& t = *WorkCond.Tests[row];
    Ed_Champ->setText(t.FieldName);
    // Value and operator are copied because t refers to a test that RemoveTest destroys further
    // down, and the operator is still needed after that.
    const QString value = t.Value;
    const int op = t.Operator;
    if (t.ValueKind == 1) {
        rb_Champ->setChecked(true);
        Ed_ChampRef->setText(value);
        Ed_ChampRef->show();
    } else {
        rb_Valeur->setChecked(true);
        const TChamp* field = nullptr;
        // The form of the name tells where the field lives. Two colons separate list and field, so
        // Clients::Nom looks for Nom in the list Clients; a leading _Variables points to the
        // variables, and anything else to the single fields.
        const int sep = t.FieldName.indexOf(QStringLiteral("::"));
        if (sep >= 0) {
            if (const TListe* l = m_data.FindListe(t.FieldName.left(sep)))
                field = FindChamp(l->Fields, t.FieldName.mid(sep + 2));
        } else if (t.FieldName.startsWith(QStringLiteral("_Variables"))) {
            field = FindChamp(m_data.Variables, t.FieldName);
        } else {
            field = FindChamp(m_data.SingleFields, t.FieldName);
        }
        cb_Vide->setChecked(value.isEmpty());
        // A field that cannot be found is edited as text, type 1, so its stored value is still
        // shown as it is.
        FieldType = field ? IconOfType(field->TypeLetter) : 1;
        switch (FieldType) {
        case 2: {
            const QDate d = QDate::fromString(value, QStringLiteral("yyyyMMdd"));
            // A value that does not parse, including an empty one, shows the earliest date the
            // editor allows. In the time case below, the editor keeps its current time instead.
            sa_ValeurD->setDate(d.isValid() ? d : sa_ValeurD->minimumDate());
            break;
        }
        case 3: {
            const QTime h = QTime::fromString(value, QStringLiteral("hhmmss"));
            if (h.isValid())
                sa_ValeurH->setTime(h);
            break;
        }
        case 4:
            sa_ValeurN->setValue(value.toInt());
            break;
        default:
            sa_ValeurC->setText(value);
            break;
        }
        // Needed even though rb_Valeur has been checked above: a button already checked emits
        // nothing, and FieldType has only just been set.
        ApplyValueMode();
    }
    RemoveTest();
    // The operator comes last because ApplyValueMode may have added or removed entry 8. The check
    // skips an operator the combo box does not offer for this type.
    if (op < co_Test->count())
        co_Test->setCurrentIndex(op);
}

// One connector joins all the tests, so switching between Et and Ou rewrites every line but the
// first, which keeps its Si.
void TFCondi::Connectors() {
    const QString word = rb_Et->isChecked() ? QStringLiteral("Et ") : QStringLiteral("Ou ");
    for (int i = 1; i < li_Tests->count(); ++i)
        li_Tests->item(i)->setText(word + li_Tests->item(i)->text().mid(3));
}

void TFCondi::SetPagesEnabled(bool on) {
    Pages->setTabEnabled(1, on);
    Pages->setTabEnabled(2, on);
    bt_Suite->setEnabled(on && Pages->currentIndex() < 2);
    bt_Retour->setEnabled(Pages->currentIndex() > 0);
}

// Called by the trees and by the action buttons. Without a current item the stored target is left
// as it was and only the label is refreshed. The label comes last because DescribeAction reads the
// action from WorkCond.
void TFCondi::TargetChosen(bool alternative) {
    QTreeWidget* tree = alternative ? tv_Alter : tv_Action;
    if (QTreeWidgetItem* it = tree->currentItem()) {
        const quint8 level = quint8(it->data(0, Qt::UserRole).toInt());
        const QString text = it->data(0, Qt::UserRole + 1).toString();
        if (alternative) {
            WorkCond.ElseKind = level;
            WorkCond.ElseText = text;
        } else {
            WorkCond.ThenKind = level;
            WorkCond.ThenText = text;
        }
    }
    (alternative ? lb_Alter : lb_Action)->setText(DescribeAction(alternative));
}

// Puts the choice into a sentence, ending for a section Corps to hide with: la section "Corps"
// sera cachée. It returns an empty string while the tree has no current item.
QString TFCondi::DescribeAction(bool alternative) const {
    QTreeWidgetItem* it = (alternative ? tv_Alter : tv_Action)->currentItem();
    if (!it)
        return QString();
    QString s =
        QStringLiteral(" >>> Si la condition ") +
        (alternative ? QStringLiteral(" n'est pas vérifiée, ") : QStringLiteral(" est vérifiée, "));
    const int kind = alternative ? WorkCond.ElseAction : WorkCond.ThenAction;
    if (kind == 0)
        return s + QStringLiteral("rien ne se passera...");
    const int level = it->data(0, Qt::UserRole).toInt();
    const QString quoted = QLatin1Char('"') + it->text(0) + QLatin1Char('"');
    switch (level) {
    case 0:
        s += QStringLiteral("la ") + it->text(0);
        break;
    case 1:
        s += QStringLiteral("la section ") + quoted;
        break;
    case 2:
        s += QStringLiteral("la bande ") + quoted;
        break;
    default:
        s += QStringLiteral("l'objet  ") + quoted;
        break;
    }
    s += QStringLiteral(" sera ") +
         (kind == 1 ? QStringLiteral("caché") : QStringLiteral("affiché"));
    // Page, section and bande are feminine and take the extra e, while objet, level 3, does not.
    if (level < 3)
        s += QLatin1Char('e');
    return s + QLatin1Char('.');
}

// Checks name, tests, main target and alternative target in that order, and the first failure
// shows a warning and keeps the dialog open. A name of exactly Plume opens the TFPlume dialog
// instead and stores nothing.
void TFCondi::Validate() {
    auto warn = [](const QString& text) {
        dialogs::MessageDlg(text, dialogs::mtWarning, dialogs::MsgDlgButtons{dialogs::mbOK});
    };
    if (sa_NomCond->text() == QStringLiteral("Plume")) {
        TFPlume game(this);
        game.exec();
        return;
    }
    if (sa_NomCond->text().trimmed().isEmpty()) {
        warn(QStringLiteral("Veuillez nommer la condition"));
        Pages->setCurrentIndex(0);
        return;
    }
    if (li_Tests->count() == 0) {
        warn(QStringLiteral("Vous devez ajouter au moins une condition !"));
        return;
    }
    if (!tv_Action->currentItem()) {
        warn(QStringLiteral("Aucun élément n'a été sélectionné !"));
        Pages->setCurrentIndex(1);
        return;
    }
    // An alternative target is required only when the alternative does something; with action 0
    // the second tree may stay without a choice.
    if (WorkCond.ElseAction != 0 && !tv_Alter->currentItem()) {
        warn(QStringLiteral("Aucun élément n'a été sélectionné !"));
        Pages->setCurrentIndex(2);
        return;
    }
    // Tests, actions and targets are already in WorkCond by now, written as the user worked. Only
    // the trimmed name and the connector, 1 for Et and 0 for Ou, are still to be stored.
    WorkCond.Name = sa_NomCond->text().trimmed();
    WorkCond.Operator = rb_Et->isChecked() ? 1 : 0;
    accept();
}

void TFCondi::keyReleaseEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape)
        reject();
    else
        QDialog::keyReleaseEvent(e);
}

} // namespace reportgen
