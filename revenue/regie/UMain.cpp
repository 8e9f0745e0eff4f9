/*
 * Runs the cash desk's main window, with each task held in a frameless subwindow of one MDI area.
 * Header buttons and tree clicks lead to an Open method, which looks for a running task and
 * creates one when there is none; activated() then keeps the title and the tree in step with the
 * task in front. Those two widgets double as state, since a tree click is routed by the title and
 * the group's text. The current office is kept as a pointer and a key, and the slip, journal and
 * balance tasks read it through a callback.
 */
#include "UMain.h"
#include "UStyle.h"

#include "UBO_New.h"
#include "UBA_Srch.h"
#include "UBO_Srch.h"
#include "UJO_Srch.h"
#include "UParam.h"
#include "UDroits.h"

#include "Dialogs.h"

#include <QAction>
#include <QCloseEvent>
#include <QIcon>
#include <QDesktopServices>
#include <QDir>
#include <QShortcut>
#include <QUrl>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace regie {

namespace {
QPushButton* headerButton(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet("QPushButton { font-family: Verdana; font-weight: bold; color: #5b5b5b; "
                     "border: none; padding: 4px 10px; }");
    return b;
}
} // namespace

TFMain::TFMain(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Zavid"));
    setMinimumSize(800, 572);
    auto* central = new QWidget(this);
    central->setAutoFillBackground(true);
    QPalette pal = central->palette();
    pal.setColor(QPalette::Window, QColor(0xF7, 0xF7, 0xEF));
    central->setPalette(pal);
    auto* root = new QVBoxLayout(central);
    root->setContentsMargins(0, 0, 0, 0);

    auto* header = new QHBoxLayout;
    bt_BO = headerButton(QStringLiteral("BORDEREAUX"), central);
    bt_JO = headerButton(QStringLiteral("JOURNAL"), central);
    bt_BA = headerButton(QStringLiteral("BALANCE"), central);
    // Pairs each button with the picture name that TStyle::Picture takes; refreshTasks uses the
    // same three names in the task menu, so a renamed picture has to change in both places.
    const std::pair<QPushButton*, const char*> pictures[] = {{bt_BO, "BO"}, {bt_JO, "JO"}, {bt_BA, "BA"}};
    for (const auto& [button, picture] : pictures) {
        button->setIcon(TStyle::Picture(QString::fromLatin1(picture)));
        button->setIconSize(QSize(24, 24));
    }
    header->addWidget(bt_BO);
    header->addWidget(bt_JO);
    header->addWidget(bt_BA);
    bt_Tache = TStyle::ActionLabel(QStringLiteral("TACHES EN COURS"), central);
    bt_Tache->setToolTip(QStringLiteral("Passer à la tâche suivante"));
    header->addWidget(bt_Tache);
    // Holds the number of open tasks; refreshTasks rewrites it whenever a task is opened or its
    // window is destroyed.
    lb_Tache = new QLabel(QStringLiteral("0"), central);
    header->addWidget(lb_Tache);
    bt_SelectTask = TStyle::ActionLabel(QStringLiteral("\u25BC"), central);
    bt_SelectTask->setToolTip(QStringLiteral("Choisir une tâche"));
    header->addWidget(bt_SelectTask);
    header->addStretch();
    bt_options = headerButton(QString(), central);
    bt_options->setIcon(TStyle::Picture(QStringLiteral("OPT")));
    bt_options->setIconSize(QSize(24, 24));
    bt_options->setToolTip(QStringLiteral("Options"));
    header->addWidget(bt_options);
    imAide = headerButton(QString(), central);
    imAide->setIcon(TStyle::Picture(QStringLiteral("AIDE")));
    imAide->setIconSize(QSize(24, 24));
    imAide->setToolTip(QStringLiteral("Afficher l'aide contextuelle (F1)"));
    header->addWidget(imAide);
    root->addLayout(header);

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    lb_Title = new QLabel(QStringLiteral("ACCUEIL"), central);
    lb_Title->setStyleSheet("font-family: Verdana; font-weight: bold;");
    left->addWidget(lb_Title);
    TreeView1 = new QTreeWidget(central);
    TreeView1->setHeaderHidden(true);
    TreeView1->setRootIsDecorated(false);
    TreeView1->setItemsExpandable(false);
    TreeView1->setFixedWidth(180);
    TStyle::StyleTree(TreeView1);
    left->addWidget(TreeView1);
    body->addLayout(left);
    // The tasks fill the area; on a screen smaller than a task, the area scrolls instead of
    // cutting the task's bottom off (the header and the quit button stay in sight).
    auto* tasks = new QScrollArea(central);
    tasks->setObjectName(QStringLiteral("tasksScroll"));
    tasks->setFrameShape(QFrame::NoFrame);
    tasks->setWidgetResizable(true);
    // Created without a parent because QScrollArea::setWidget takes ownership of it below. With
    // setWidgetResizable the area grows with the window, and scroll bars appear once the minimum
    // size set by fitTasks no longer fits.
    Mdi = new QMdiArea;
    Mdi->setBackground(QColor(0xF7, 0xF7, 0xEF));
    tasks->setWidget(Mdi);
    body->addWidget(tasks, 1);
    root->addLayout(body, 1);

    auto* bottom = new QHBoxLayout;
    bt_Zuzov = headerButton(QStringLiteral("Zavid :"), central);
    bottom->addWidget(bt_Zuzov);
    lb_Zuzov = new QLabel(QStringLiteral("Zavid principale"), central);
    bottom->addWidget(lb_Zuzov);
    bottom->addStretch();
    bt_Exit = headerButton(QStringLiteral("X  Quitter l'application"), central);
    bottom->addWidget(bt_Exit);
    root->addLayout(bottom);
    setCentralWidget(central);

    pm_Zuzov = new QMenu(this);
    TStyle::StyleMenu(pm_Zuzov);
    pm_Tasks = new QMenu(this);
    TStyle::StyleMenu(pm_Tasks);
    // The lambda drops the bool carried by clicked, so ActivateTask runs with its default null
    // task and moves on to the next one.
    connect(bt_Tache, &QPushButton::clicked, this, [this] { ActivateTask(); });
    connect(bt_SelectTask, &QPushButton::clicked, this, [this] {
        pm_Tasks->popup(bt_SelectTask->mapToGlobal(QPoint(0, 0)));
    });
    // F1: the manual, beside the program's working folder.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, &TFMain::OpenManual);
    connect(imAide, &QPushButton::clicked, this, &TFMain::OpenManual);
    connect(bt_Zuzov, &QPushButton::clicked, this, [this] {
        if (Reference && Reference->Regies.Count() > 1)
            pm_Zuzov->popup(lb_Zuzov->mapToGlobal(QPoint(0, 0)));
    });
    connect(bt_Exit, &QPushButton::clicked, this, &QWidget::close);
    // Called without a key, so the search comes forward without being asked to list a particular
    // slip; the lambda keeps the bool of clicked from being taken as slipKey.
    connect(bt_BO, &QPushButton::clicked, this, [this] { OpenSearch(); });
    connect(bt_JO, &QPushButton::clicked, this, [this] { OpenJournal(); });
    connect(bt_BA, &QPushButton::clicked, this, [this] { OpenBalance(); });
    connect(bt_options, &QPushButton::clicked, this, [this] { OpenOptions(); });
    // Covers the activations that go through no Open method, such as the one that follows the
    // closing of the task in front.
    connect(Mdi, &QMdiArea::subWindowActivated, this, &TFMain::activated);
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // Top-level items are the group headings "Nouveau" and "Traitements"; a click on one does
        // nothing.
        if (!item->parent() || !Reference)
            return;
        // Both trees have a "Traitements" group with the same entries, so the title tells which
        // one is shown. This test has to stay ahead of the general one below, or "Annuler" in the
        // balance tree would cancel a slip.
        if (item->parent()->text(0) == QStringLiteral("Traitements") &&
            lb_Title->text() == QStringLiteral("BALANCE")) {
            if (TFBA_Srch* balance = BalanceWindow())
                item->text(0) == QStringLiteral("Annuler") ? balance->CancelBalance()
                                                           : balance->PrintBalance();
            return;
        }
        // With the title ruled out above, the commands go to the slip search. Anything other than
        // "Annuler" prints, so a third entry in this group would need its own branch here.
        if (item->parent()->text(0) == QStringLiteral("Traitements")) {
            if (TFBO_Srch* search = SearchWindow())
                item->text(0) == QStringLiteral("Annuler") ? search->CancelSlip() : search->PrintSlip();
            return;
        }
        // What remains is a child of "Nouveau", whose user data is the position in
        // Reference->Modes stored by FillSlipTree. The third mode carries 2 and gives
        // Modes.Items(2); a null result opens nothing.
        const int index = item->data(0, Qt::UserRole).toInt();
        if (const TMode_Reglt* m = Reference->Modes.Items(index))
            OpenNewSlip(*m);
    });
    dialogs::FitToScreen(this);
}

void TFMain::closeEvent(QCloseEvent* e) {
    // NewSlipWindows returns its own list, so windows can close during the loop. The first one
    // that refuses stops the exit, while those closed before it stay closed.
    for (TFBO_New* w : NewSlipWindows())
        if (!w->parentWidget()->close()) {
            e->ignore();
            return;
        }
    QMainWindow::closeEvent(e);
}

void TFMain::showEvent(QShowEvent* e) {
    // Rights are applied before the base handler, each time the window is shown, so the buttons
    // have their visibility set from the rights in force at that moment.
    ApplyRights();
    QMainWindow::showEvent(e);
}

// Hides the buttons whose right is not granted instead of disabling them. The commands inside the
// trees have rights of their own, tested when a tree is filled.
void TFMain::ApplyRights() {
    bt_BO->setVisible(Granted(200));
    bt_JO->setVisible(Granted(210));
    bt_BA->setVisible(Granted(220));
    bt_options->setVisible(Granted(101));
}

void TFMain::LoadRegies() {
    pm_Zuzov->clear();
    // Both halves of the current office are reset before the list is loaded again, so that nothing
    // from the earlier list stays current when there is no Reference or no office.
    current_ = nullptr;
    currentKey_ = 0;
    if (!Reference)
        return;
    Reference->Regies.Load();
    for (int i = 0; i < Reference->Regies.Count(); ++i) {
        const TZuzov* z = Reference->Regies.Items(i);
        const int key = z->Key;
        // The action keeps the key, not the office pointer, and looks the office up again when
        // chosen. The same key is stored as the action's data, which is how RemoveZuzov finds the
        // entry to drop.
        pm_Zuzov->addAction(z->Label, this, [this, key] { SelectZuzov(key); })->setData(key);
    }
    if (Reference->Regies.Count() == 0) {
        lb_Zuzov->setText(QStringLiteral("Aucune régie définie"));
    } else {
        // The first office of the list becomes current, whichever one was selected before the
        // load.
        SelectZuzov(Reference->Regies.Items(0)->Key);
    }
    // The hand cursor follows the condition under which bt_Zuzov opens the selector: with one
    // office there is nothing to choose.
    lb_Zuzov->setCursor(Reference->Regies.Count() >= 2 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    Reference->Modes.Load();
    Reference->Services.Load();
    Reference->Param.Load();
}

void TFMain::SelectZuzov(int key) {
    if (!Reference)
        return;
    current_ = Reference->Regies.FindById(key);
    // Key and pointer change together: a key that is not found leaves a null office and key 0.
    // RemoveZuzov relies on the separate key to recognise the current office without reading
    // through the pointer.
    currentKey_ = current_ ? key : 0;
    lb_Zuzov->setText(current_ ? current_->Label : QStringLiteral("Aucune régie définie"));
}

// Builds the tree from the rights and from the tasks open at the time, so it has to run again
// after either changes.
void TFMain::FillSlipTree() {
    lb_Title->setText(QStringLiteral("BORDEREAUX"));
    TreeView1->clear();
    if (!Reference)
        return;
    if (Granted(201)) {
        auto* root = new QTreeWidgetItem(TreeView1, {QStringLiteral("Nouveau")});
        for (int i = 0; i < Reference->Modes.Count(); ++i) {
            auto* child = new QTreeWidgetItem(root, {Reference->Modes.Items(i)->Label});
            // Position of the mode in Reference->Modes, read back by the tree's click handler; it
            // holds as long as the order of that list does not change.
            child->setData(0, Qt::UserRole, i);
        }
        root->setExpanded(true);
    }
    // The commands act on the slip search, so they are offered when that window exists and at
    // least one of the two rights is granted; this avoids an empty group.
    if (SearchWindow() && (Granted(202) || Granted(203))) {
        auto* tasks = new QTreeWidgetItem(TreeView1, {QStringLiteral("Traitements")});
        if (Granted(202))
            new QTreeWidgetItem(tasks, {QStringLiteral("Annuler")});
        if (Granted(203))
            new QTreeWidgetItem(tasks, {QStringLiteral("Imprimer")});
        tasks->setExpanded(true);
    }
}

TFBO_Srch* TFMain::SearchWindow() const {
    for (QMdiSubWindow* w : Mdi->subWindowList())
        if (auto* s = qobject_cast<TFBO_Srch*>(w->widget()))
            return s;
    return nullptr;
}

// Key 0 means no particular slip. A second call brings the same window back instead of adding
// another.
TFBO_Srch* TFMain::OpenSearch(int slipKey) {
    TFBO_Srch* w = SearchWindow();
    if (!w) {
        w = new TFBO_Srch;
        // A callback rather than a pointer: the window asks at each use and so follows the
        // selector, including when no office is left and the answer is null. It is set before the
        // window is shown.
        w->CurrentZuzov = [this] { return current_; };
        QMdiSubWindow* sub = Mdi->addSubWindow(w, Qt::FramelessWindowHint);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowTitle(QStringLiteral("Recherche de bordereaux"));
        connect(w, &TFBO_Srch::CloseRequested, sub, &QWidget::close);
        connect(sub, &QObject::destroyed, this, [this] {
            // The destroyed signal comes while the subwindow is still being taken down. Queuing
            // the refresh puts it back in the event loop, so the area's list is read once the
            // destruction is over.
            QMetaObject::invokeMethod(this, [this] { refreshTasks(); }, Qt::QueuedConnection);
        });
        sub->showMaximized();
    } else {
        Mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    }
    if (slipKey)
        w->ShowSlip(slipKey);
    // Filled here as well as in activated(), because bringing forward a window that is already
    // active emits no activation. It comes after the window is added, since the "Traitements"
    // group depends on finding it.
    FillSlipTree();
    refreshTasks();
    return w;
}

QList<TFBO_New*> TFMain::NewSlipWindows() const {
    QList<TFBO_New*> out;
    for (QMdiSubWindow* w : Mdi->subWindowList())
        if (auto* n = qobject_cast<TFBO_New*>(w->widget()))
            out << n;
    return out;
}

TFBO_New* TFMain::OpenNewSlip(const TMode_Reglt& mode) {
    // The mode's key identifies the window, so choosing the same mode twice returns the slip
    // already being made, with its entries. Two different modes can be open side by side.
    for (TFBO_New* w : NewSlipWindows())
        if (w->Mode().Key == mode.Key) {
            Mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
            return w;
        }
    auto* w = new TFBO_New;
    w->CurrentZuzov = [this] { return current_; };
    w->SetMode(mode);
    QMdiSubWindow* sub = Mdi->addSubWindow(w, Qt::FramelessWindowHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle("Nouveau bordereau - " + mode.Label);
    connect(w, &TFBO_New::CloseRequested, sub, &QWidget::close);
    // Closes the entry window, shows the stored slip in the search, then passes the key on to the
    // main window's own listeners. WA_DeleteOnClose deletes through deleteLater, so the sender
    // still exists while its signal is being handled.
    connect(w, &TFBO_New::SlipSaved, this, [this, sub](int key) {
        sub->close();
        OpenSearch(key);
        emit SlipSaved(key);
    });
    connect(sub, &QObject::destroyed, this, [this] { QMetaObject::invokeMethod(this, [this] { refreshTasks(); }, Qt::QueuedConnection); });
    sub->showMaximized();
    lb_Title->setText(QStringLiteral("BORDEREAUX"));
    refreshTasks();
    return w;
}

// Shared by the journal, balance and options windows. Callers set CurrentZuzov beforehand where
// the task has one, because showing the window can activate it at once, and activated() then calls
// into the journal.
void TFMain::addTask(QWidget* w, const QString& title) {
    QMdiSubWindow* sub = Mdi->addSubWindow(w, Qt::FramelessWindowHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(title);
    connect(sub, &QObject::destroyed, this, [this] {
        QMetaObject::invokeMethod(this, [this] { refreshTasks(); }, Qt::QueuedConnection);
    });
    sub->showMaximized();
    refreshTasks();
}

void TFMain::fitTasks() {
    // A maximized task is never made smaller than its own minimum: the area is at least that.
    QSize needed;
    // Takes the largest width and the largest height separately: tasks of 700 x 500 and 900 x 400
    // give 900 x 500. The maximum is worked out afresh, so closing a large task lets the area
    // shrink again.
    for (QMdiSubWindow* sub : Mdi->subWindowList())
        needed = needed.expandedTo(sub->minimumSizeHint());
    Mdi->setMinimumSize(needed);
}

// QMdiArea sends a null subwindow when none is active; title and tree then stay as they were.
void TFMain::activated(QMdiSubWindow* sub) {
    if (!sub)
        return;
    if (auto* j = qobject_cast<TFJO_Srch*>(sub->widget())) {
        lb_Title->setText(QStringLiteral("LIVRE JOURNAL"));
        TreeView1->clear();
        j->Activate();
    } else if (qobject_cast<TFBA_Srch*>(sub->widget())) {
        FillBalanceTree();
    } else if (qobject_cast<TFBO_Srch*>(sub->widget()) || qobject_cast<TFBO_New*>(sub->widget())) {
        // The tree's "Annuler" must reach the slips again, not the balance left behind.
        FillSlipTree();
    } else if (auto* o = qobject_cast<TFParam*>(sub->widget())) {
        lb_Title->setText(QStringLiteral("OPTIONS"));
        TreeView1->clear();
        // Fills the fields again from the selected office, so values typed but not yet added or
        // replaced are overwritten when the options come back to the front.
        o->ShowZuzov(o->sg_Regies->currentRow());
    }
}

// Returns the first task of the given type, or null. The type alone identifies a task, which works
// because each Open method that uses it looks for a window before creating one.
template <class W>
static W* findTask(QMdiArea* mdi) {
    for (QMdiSubWindow* w : mdi->subWindowList())
        if (auto* t = qobject_cast<W*>(w->widget()))
            return t;
    return nullptr;
}

TFJO_Srch* TFMain::JournalWindow() const { return findTask<TFJO_Srch>(Mdi); }
TFBA_Srch* TFMain::BalanceWindow() const { return findTask<TFBA_Srch>(Mdi); }

TFJO_Srch* TFMain::OpenJournal() {
    TFJO_Srch* w = JournalWindow();
    if (!w) {
        w = new TFJO_Srch;
        w->CurrentZuzov = [this] { return current_; };
        addTask(w, QStringLiteral("Livre journal"));
        // Connected after addTask, because the widget's parent becomes the subwindow only once it
        // has been added to the area.
        connect(w, &TFJO_Srch::CloseRequested, w->parentWidget(), &QWidget::close);
    } else {
        Mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    }
    lb_Title->setText(QStringLiteral("LIVRE JOURNAL"));
    TreeView1->clear();
    // Called here too, since a journal already in front gets no activation signal and would
    // otherwise keep its earlier rights.
    w->Activate();
    return w;
}

TFBA_Srch* TFMain::OpenBalance() {
    TFBA_Srch* w = BalanceWindow();
    if (!w) {
        w = new TFBA_Srch;
        w->CurrentZuzov = [this] { return current_; };
        addTask(w, QStringLiteral("Balance"));
        connect(w, &TFBA_Srch::CloseRequested, w->parentWidget(), &QWidget::close);
    } else {
        Mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    }
    FillBalanceTree();
    return w;
}

TFParam* TFMain::OptionsWindow() const { return findTask<TFParam>(Mdi); }

TFParam* TFMain::OpenOptions() {
    TFParam* w = OptionsWindow();
    if (!w) {
        w = new TFParam;
        addTask(w, QStringLiteral("Options"));
        connect(w, &TFParam::CloseRequested, w->parentWidget(), &QWidget::close);
        // The options delete an office from the shared list; this connection lets the selector and
        // the current office follow.
        connect(w, &TFParam::ZuzovRemoved, this, &TFMain::RemoveZuzov);
    } else {
        Mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    }
    lb_Title->setText(QStringLiteral("OPTIONS"));
    TreeView1->clear();
    return w;
}

void TFMain::RemoveZuzov(int key) {
    // The loop runs on a copy of the action list, so an entry can be removed inside it. Its
    // deletion is left to the event loop.
    for (QAction* a : pm_Zuzov->actions())
        if (a->data().toInt() == key) {
            pm_Zuzov->removeAction(a);
            a->deleteLater();
        }
    // Compares keys rather than offices, as the deleted one can no longer be read through
    // current_. Removing another office leaves the current one alone.
    if (currentKey_ != key)
        return;
    // The current office is gone from the list already: take the first one left in the selector.
    current_ = nullptr;
    currentKey_ = 0;
    // Read after the removal above, so the deleted office cannot be chosen again.
    const QList<QAction*> left = pm_Zuzov->actions();
    if (!left.isEmpty())
        SelectZuzov(left.first()->data().toInt());
    else
        lb_Zuzov->setText(QStringLiteral("Aucune régie définie"));
}

void TFMain::FillBalanceTree() {
    lb_Title->setText(QStringLiteral("BALANCE"));
    TreeView1->clear();
    // Without either right no group is made, and the tree stays empty under its title.
    if (!Granted(221) && !Granted(223))
        return;
    auto* tasks = new QTreeWidgetItem(TreeView1, {QStringLiteral("Traitements")});
    if (Granted(221))
        new QTreeWidgetItem(tasks, {QStringLiteral("Annuler")});
    if (Granted(223))
        new QTreeWidgetItem(tasks, {QStringLiteral("Imprimer")});
    tasks->setExpanded(true);
    TreeView1->show();
}

void TFMain::refreshTasks() {
    fitTasks();
    // Order of creation, the same order in which ActivateTask steps, so the menu lists the tasks
    // as the button goes through them.
    const QList<QMdiSubWindow*> tasks = Mdi->subWindowList(QMdiArea::CreationOrder);
    lb_Tache->setText(QString::number(tasks.size()));
    pm_Tasks->clear();
    for (QMdiSubWindow* sub : tasks) {
        const QWidget* w = sub->widget();
        // The last case stands for both slip windows, search and new slip; a new type of task
        // would get their picture unless it is tested before.
        const char* picture = qobject_cast<const TFJO_Srch*>(w)   ? "JO"
                              : qobject_cast<const TFBA_Srch*>(w) ? "BA"
                              : qobject_cast<const TFParam*>(w)   ? "OPT"
                                                                  : "BO";
        QAction* a = pm_Tasks->addAction(QIcon(TStyle::Picture(QString::fromLatin1(picture), 16)),
                                         sub->windowTitle());
        connect(a, &QAction::triggered, this, [this, sub] { ActivateTask(sub); });
    }
}

void TFMain::ActivateTask(QMdiSubWindow* task) {
    const QList<QMdiSubWindow*> tasks = Mdi->subWindowList(QMdiArea::CreationOrder);
    if (tasks.isEmpty())
        return;
    if (!task) {
        // The task after the active one in order of opening, the first after the last; with no
        // active task, the second (the only one when there is one).
        const int at = tasks.indexOf(Mdi->activeSubWindow());
        // With three tasks, the last one active gives (2 + 1) % 3 = 0, the first. With none
        // active, 1 % 3 = 1 gives the second, while a single task gives 1 % 1 = 0 and not an index
        // past the end.
        task = tasks[at < 0 ? 1 % tasks.size() : (at + 1) % tasks.size()];
    }
    // A menu entry keeps the pointer of its subwindow until the queued refresh rebuilds the menu.
    // The pointer is looked up in the list before it is used, so an entry whose window has gone
    // does nothing.
    if (!tasks.contains(task))
        return;
    Mdi->setActiveSubWindow(task);
    task->raise();
}

QString TFMain::ManualPath() {
    return QDir::current().absoluteFilePath(QStringLiteral("68_Gestion de la régie.pdf"));
}

void TFMain::OpenManual() {
    // The path follows the working folder at the time of the call. It becomes a URL through
    // fromLocalFile, because a plain path with a drive letter would be parsed as a URL scheme.
    const QString path = ManualPath();
    if (OpenDocument)
        OpenDocument(path);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace regie
