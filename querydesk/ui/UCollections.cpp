/*
 * Runs the dialog in which collections of queries are created, edited, deleted and printed.
 * LoadCollections fills the list of collections, SelectCollection reads the chosen one's text into
 * Content, and ShowCollectionQueries redraws both query lists from Content. Rows are matched by
 * index: a row of lb_Collec is the same index in Collections, a row of lb_SelReq the same index in
 * Content.Items, and the handlers depend on it. Edits stay in Content until SaveCollection writes
 * them, while SetCollectionEditMode decides which tool bar and lists respond.
 */
#include "UCollections.h"

#include "UEntryLoad.h"
#include "UEtats.h"
#include "UFonctEtat.h"
#include "UInfo.h"
#include "UStartup.h"

#include "Dialogs.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace querydesk {

namespace {

// The bar is the button's parent and deletes it. The object name lets the button be found through
// Qt's object tree.
QToolButton* tool(QToolBar* bar, const char* name, const QString& text) {
    auto* b = new QToolButton(bar);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(b);
    return b;
}

// Indexed by the print choice, 0 to 2; the bounds used with the "tag" property must follow any
// change in this list.
const QString kPrintTexts[] = {"Imprimer tableau", "Imprimer graphique", "Imprimer tableau et graphique"};

} // namespace

// The query list is held by reference, so it must outlive the dialog. The runs pointer may be
// null, in which case the two printing commands do nothing.
TF_Collection::TF_Collection(TEntryStore& store, const std::vector<std::unique_ptr<TBaseInfo>>& queries,
                             TProgramState& state, TFonctEtat* runs, QWidget* parent)
    : QDialog(parent), m_store(store), m_queries(queries), m_state(state), m_runs(runs) {
    setObjectName("F_Collection");
    setWindowTitle("Gestion des collections de requêtes");
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(240, 230, 200));
    setPalette(pal);
    // The widgets must exist before the lists are filled, and the edit mode is set after loading
    // because it depends on Current.
    build();
    LoadCollections();
    SetCollectionEditMode(false);
    SetCollectionPrintChoice(2);
}

void TF_Collection::build() {
    auto* v = new QVBoxLayout(this);
    auto* bars = new QHBoxLayout;
    // The two bars share one place: SetCollectionEditMode shows the commands or the cancel and
    // save pair, never both.
    Menu_Load = new QToolBar(this);
    Bt_Quitter = tool(Menu_Load, "Bt_Quitter", "Quitter");
    Bt_Nouveau = tool(Menu_Load, "Bt_Nouveau", "Créer une collection");
    BT_Modif = tool(Menu_Load, "BT_Modif", "Modifier la collection");
    Bt_Supprime = tool(Menu_Load, "Bt_Supprime", "Supprimer une collection");
    Bt_Exec = tool(Menu_Load, "Bt_Exec", "Imprimer");
    Bt_ExecPlus = tool(Menu_Load, "Bt_ExecPlus", "Gestion des documents");
    Bt_Racc = tool(Menu_Load, "Bt_Racc", "Raccourci");
    Menu_Save = new QToolBar(this);
    Bt_Annuler = tool(Menu_Save, "Bt_Annuler", "Annuler");
    Bt_Enreg = tool(Menu_Save, "Bt_Enreg", "Enregistrer");
    bars->addWidget(Menu_Load, 1);
    bars->addWidget(Menu_Save);
    bars->addStretch();
    v->addLayout(bars);

    auto* g = new QGridLayout;
    g->addWidget(new QLabel("Liste des collections", this), 0, 0);
    lb_Collec = new QListWidget(this);
    g->addWidget(lb_Collec, 1, 0, 3, 1);
    Bt_info = new QToolButton(this);
    Bt_info->setText("i");
    Bt_info->setToolTip("Information sur la collection");
    g->addWidget(Bt_info, 0, 1);
    g->addWidget(new QLabel("Liste des requêtes de la collection", this), 0, 2);
    lb_SelReq = new QListWidget(this);
    g->addWidget(lb_SelReq, 1, 2);
    g->addWidget(new QLabel("Coché correspond à une liste.", this), 2, 2);
    auto* arrows = new QHBoxLayout;
    Bt_Up = new QToolButton(this);
    Bt_Up->setArrowType(Qt::UpArrow);
    Bt_Up->setToolTip("Ajouter la requête à la collection");
    Bt_Down = new QToolButton(this);
    Bt_Down->setArrowType(Qt::DownArrow);
    Bt_Down->setToolTip("Retirer la requête de la collection");
    arrows->addStretch();
    arrows->addWidget(Bt_Up);
    arrows->addWidget(Bt_Down);
    arrows->addStretch();
    g->addLayout(arrows, 3, 2);
    g->addWidget(new QLabel("Liste des requêtes disponible", this), 4, 2);
    lb_AllReq = new QListWidget(this);
    g->addWidget(lb_AllReq, 5, 2);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(2, 2);
    v->addLayout(g, 1);
    resize(900, 480);

    connect(Bt_Quitter, &QToolButton::clicked, this, &QDialog::reject);
    connect(Bt_Nouveau, &QToolButton::clicked, this, [this] { Bt_NouveauClick(); });
    connect(BT_Modif, &QToolButton::clicked, this, [this] { SetCollectionEditMode(true); });
    connect(Bt_Supprime, &QToolButton::clicked, this, [this] { Bt_SupprimeClick(); });
    connect(Bt_Exec, &QToolButton::clicked, this, [this] { Bt_ExecClick(); });
    connect(Bt_ExecPlus, &QToolButton::clicked, this, [this] { Bt_ExecPlusClick(); });
    connect(Bt_Racc, &QToolButton::clicked, this, [this] {
        if (Current && OnShortcut)
            OnShortcut(*Current);
    });
    connect(Bt_Annuler, &QToolButton::clicked, this, [this] { Bt_AnnulerClick(); });
    connect(Bt_Enreg, &QToolButton::clicked, this, [this] { Bt_EnregClick(); });
    connect(Bt_info, &QToolButton::clicked, this, [this] { Bt_infoClick(); });
    connect(Bt_Up, &QToolButton::clicked, this, [this] { Bt_UpClick(); });
    connect(Bt_Down, &QToolButton::clicked, this, [this] { Bt_DownClick(); });
    // Only a click triggers this; setting the current row from code does not, so methods that do
    // so call SelectCollection themselves.
    connect(lb_Collec, &QListWidget::itemClicked, this, [this] { SelectCollection(); });
    connect(lb_Collec, &QListWidget::itemDoubleClicked, this, [this] { Bt_infoClick(); });
    connect(lb_AllReq, &QListWidget::itemDoubleClicked, this, [this] { Bt_UpClick(); });
    // The signal also fires when code sets a check mark. While m_filling is on, the rows do not
    // yet match Content.Items, and writing back could change the wrong item.
    connect(lb_SelReq, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        const int row = lb_SelReq->row(item);
        if (!m_filling && row >= 0 && row < int(Content.Items.size()))
            Content.Items[size_t(row)].Checked = item->checkState() == Qt::Checked;
    });
}

// Null when the query no longer exists, which ShowCollectionQueries uses to drop the item.
const TBaseInfo* TF_Collection::queryById(int id) const {
    for (const auto& q : m_queries)
        if (q->Id == id)
            return q.get();
    return nullptr;
}

// Current points into Collections, so it is reset together with the list; SelectCollection then
// sets it again from the current row.
void TF_Collection::LoadCollections() {
    Collections.clear();
    Content = TCollectionStruct{};
    Current = nullptr;
    m_store.LoadEntries("C", Collections);
    lb_Collec->clear();
    for (const auto& c : Collections)
        lb_Collec->addItem(c->Title);
    SelectCollection();
}

void TF_Collection::SelectCollection() {
    if (lb_Collec->count() == 0) {
        Current = nullptr;
        lb_SelReq->clear();
        ListAllQueries();
        return;
    }
    // With no row chosen the first one is taken, so opening the dialog shows a collection at once.
    if (lb_Collec->currentRow() < 0)
        lb_Collec->setCurrentRow(0);
    const int row = lb_Collec->currentRow();
    Current = row < int(Collections.size()) ? Collections[size_t(row)].get() : nullptr;
    Content = TCollectionStruct{};
    // An Id of -1 marks an entry not yet stored, so there is no text to read. If reading fails,
    // Content stays empty.
    if (Current && Current->Id != -1) {
        if (const auto text = m_store.ReadContent(*Current))
            ReadCollectionText(*text, m_queries, Content);
    }
    ShowCollectionQueries();
}

void TF_Collection::ListAllQueries() {
    lb_AllReq->clear();
    for (const auto& q : m_queries) {
        auto* item = new QListWidgetItem(q->Title, lb_AllReq);
        // The id is kept with the row, since the title is only display text and need not be
        // unique.
        item->setData(Qt::UserRole, q->Id);
    }
}

// Starts with every query in the available list, then takes out those of the collection: with
// queries 1, 2 and 3 and a Content holding 2, queries 1 and 3 remain available.
void TF_Collection::ShowCollectionQueries() {
    ListAllQueries();
    m_filling = true;
    lb_SelReq->clear();
    // An item whose query is gone is left out of the lists (the text reading says so).
    std::vector<TCollecObj> kept;
    for (const TCollecObj& item : Content.Items) {
        const TBaseInfo* q = queryById(item.QueryId);
        if (!q)
            continue;
        kept.push_back(item);
        auto* line = new QListWidgetItem(q->Title, lb_SelReq);
        line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
        line->setCheckState(item.Checked ? Qt::Checked : Qt::Unchecked);
        for (int i = 0; i < lb_AllReq->count(); ++i)
            if (lb_AllReq->item(i)->data(Qt::UserRole).toInt() == item.QueryId) {
                // takeItem hands over ownership, so the item must be deleted here. The loop stops
                // at once because the removal shifts the rows after it.
                delete lb_AllReq->takeItem(i);
                break;
            }
    }
    // Content is cut down to the rows shown, which keeps the indexes equal; a later save therefore
    // leaves out the queries that are gone.
    Content.Items = kept;
    m_filling = false;
}

// Edit mode is refused without a current collection, whatever is asked.
void TF_Collection::SetCollectionEditMode(bool on) {
    Editing = on && Current;
    if (Current) {
        Menu_Load->setVisible(!Editing);
        Menu_Save->setVisible(Editing);
    } else {
        Menu_Load->setVisible(true);
        Menu_Save->setVisible(false);
    }
    Bt_info->setEnabled(Editing);
    Bt_Up->setEnabled(Editing);
    Bt_Down->setEnabled(Editing);
    lb_SelReq->setEnabled(Editing);
    // Locked while editing, because choosing another collection would reload Content and lose the
    // unsaved changes.
    lb_Collec->setEnabled(!Editing);
    // Once without a collection, the commands on one stay off while the window is open.
    if (!Current)
        m_commandsOff = true;
    if (m_commandsOff)
        for (QToolButton* b : {BT_Modif, Bt_Supprime, Bt_Exec, Bt_ExecPlus, Bt_Racc})
            b->setEnabled(false);
}

// The number is stored as given and only the text index is bounded; the two printing handlers
// bound the value again when they read it.
void TF_Collection::SetCollectionPrintChoice(int n) {
    Bt_Exec->setProperty("tag", n);
    Bt_Exec->setToolTip(kPrintTexts[qBound(0, n, 2)]);
}

// An EditInfo callback replaces the form entirely and its result is returned. Otherwise OnDialog
// receives the form already filled, before it is shown. False means nothing was accepted.
bool TF_Collection::EditCollectionInfo() {
    if (!Current)
        return false;
    if (EditInfo)
        return EditInfo(*Current);
    TF_Info info(this);
    info.ChargeInfo(*Current);
    if (OnDialog)
        OnDialog(&info);
    return info.exec() == QDialog::Accepted;
}

void TF_Collection::Bt_infoClick() {
    if (!Bt_info->isEnabled())
        return;
    // All titles are written again from Collections, up to the shorter of the two lists.
    if (EditCollectionInfo())
        for (int i = 0; i < lb_Collec->count() && i < int(Collections.size()); ++i)
            lb_Collec->item(i)->setText(Collections[size_t(i)]->Title);
}

// The new entry joins Collections before the form opens, because EditCollectionInfo works on
// Current. If the form is refused, or InfoOpen is off, the entry is removed again. An accepted one
// stays in memory until it is saved, so cancelling drops it.
void TF_Collection::Bt_NouveauClick() {
    auto entry = std::make_unique<TBaseInfo>();
    entry->Type = "C";
    entry->Author = m_state.UserName;
    entry->Created = entry->Modified = QDate::currentDate();
    entry->Level = m_state.ConditionLevel;
    Collections.push_back(std::move(entry));
    // Read back from the vector because the local pointer is empty after the move.
    Current = Collections.back().get();
    bool created = false;
    if (m_state.InfoOpen && EditCollectionInfo()) {
        lb_Collec->addItem(Current->Title);
        lb_Collec->setCurrentRow(lb_Collec->count() - 1);
        created = true;
    }
    if (!created) {
        Collections.pop_back();
        // Current pointed at the entry just destroyed; SelectCollection below sets it back from
        // the selected row.
        Current = nullptr;
    }
    SelectCollection();
    if (created) {
        Content = TCollectionStruct{};
        ShowCollectionQueries();
        SetCollectionEditMode(true);
    }
}

void TF_Collection::Bt_UpClick() {
    // A double click in the available list comes here even outside edit mode, so the button's
    // state is the guard.
    if (!Bt_Up->isEnabled() || !lb_AllReq->currentItem())
        return;
    Content.Add(lb_AllReq->currentItem()->data(Qt::UserRole).toInt(), true);
    ShowCollectionQueries();
}

void TF_Collection::Bt_DownClick() {
    const int row = lb_SelReq->currentRow();
    if (!Bt_Down->isEnabled() || row < 0 || row >= int(Content.Items.size()))
        return;
    // The row is the index in Content.Items; redrawing puts the query back among the available
    // ones.
    Content.Items.erase(Content.Items.begin() + row);
    ShowCollectionQueries();
}

bool TF_Collection::SaveCollection() {
    if (!Current)
        return false;
    // These three settings live in the entry, while the text is written from Content, so they are
    // copied across just before writing.
    Content.ImpMode = Current->ImpMode;
    Content.Distinct = Current->Distinct;
    Content.MaxResult = Current->MaxResult;
    Current->Level = m_state.ConditionLevel;
    Current->Type = "C";
    // On failure the store's message is shown and Content is left as it is.
    if (!SaveEntry(m_store, *Current, WriteCollectionText(Content), m_state)) {
        dialogs::MessageDlgCaption("Erreur", "Erreur lors de l'enregistrement de la collection\r" +
                                                 m_store.LastError,
                                   dialogs::mtError, {dialogs::mbOK}, dialogs::mbOK, this);
        return false;
    }
    return true;
}

void TF_Collection::Bt_EnregClick() {
    SaveCollection();
    SetCollectionEditMode(false);
}

// Reloading throws away the unsaved changes and any collection never saved. The mode is set again
// afterwards because Current may now be null: cancelling the very first collection leaves an empty
// list, and its commands must go off.
void TF_Collection::Bt_AnnulerClick() {
    SetCollectionEditMode(false);
    LoadCollections();
    SetCollectionEditMode(false);
}

void TF_Collection::Bt_SupprimeClick() {
    if (!Current)
        return;
    // The default button is No, so pressing Enter deletes nothing.
    if (dialogs::MessageDlgCaption("Suppression", "Voulez-vous supprimer\r" + Current->Title,
                                   dialogs::mtConfirmation, dialogs::mbYesNo, dialogs::mbNo,
                                   this) != dialogs::mrYes)
        return;
    // An entry never stored has nothing to delete in the store; reloading the list is enough to
    // remove it.
    if (Current->Id != -1)
        m_store.Delete(*Current);
    LoadCollections();
    SetCollectionEditMode(false);
}

// Prints stored collections only and returns true when the run's result is 1. The run works on a
// copy of the entry, and the callback carries its own, so neither depends on Current staying in
// place. Without BuildData the callback returns false.
bool TF_Collection::Bt_ExecClick() {
    if (!Current || !m_runs || Current->Id == -1)
        return false;
    const int content = qBound(0, Bt_Exec->property("tag").toInt(), 2);
    const TBaseInfo entry = *Current;
    m_runs->PrintDocument(nullptr, entry, entry.ImpMode, content, [this, entry](bool wizard, int c) {
        return BuildData && BuildData(entry, wizard, c);
    });
    return m_runs->LastRunResult == 1;
}

// The document window takes the print choice before it opens on the collection. When OnDialog is
// set it receives the window in place of the modal run.
void TF_Collection::Bt_ExecPlusClick() {
    if (!Current || !m_runs || Current->Id == -1)
        return;
    TF_Etats documents(*m_runs, this);
    documents.Content = qBound(0, Bt_Exec->property("tag").toInt(), 2);
    documents.Open(*Current);
    if (OnDialog)
        OnDialog(&documents);
    else
        documents.exec();
}

} // namespace querydesk
