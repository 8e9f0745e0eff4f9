#pragma once
// The cash desk's main window: header buttons by right, the task tree, the office selector and
// the task windows in a multiple-document area (at most one new-slip window per payment mode).

#include "UClasses.h"

#include <QMainWindow>

#include <functional>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace regie {

class TFBO_New;
class TFBO_Srch;
class TFJO_Srch;
class TFBA_Srch;
class TFParam;

class TFMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFMain(QWidget* parent = nullptr);

    void LoadRegies();
    void ApplyRights();
    void SelectZuzov(int key);
    const TZuzov* CurrentZuzov() const { return current_; }

    // Opens (or brings back) the new-slip window of a payment mode.
    TFBO_New* OpenNewSlip(const TMode_Reglt& mode);
    QList<TFBO_New*> NewSlipWindows() const;
    // Opens (or brings back) the slip search window, listing one slip when a key is given.
    TFBO_Srch* OpenSearch(int slipKey = 0);
    TFBO_Srch* SearchWindow() const;
    void FillSlipTree();
    // The journal and balance windows, one of each at most.
    TFJO_Srch* OpenJournal();
    TFJO_Srch* JournalWindow() const;
    TFBA_Srch* OpenBalance();
    TFBA_Srch* BalanceWindow() const;
    void FillBalanceTree();
    TFParam* OpenOptions();
    TFParam* OptionsWindow() const;
    // Drops a deleted office from the selector; when it was the current one, the first remaining
    // office becomes current.
    void RemoveZuzov(int key);
    // Brings a task's window to the front; without one, the task after the active one.
    void ActivateTask(QMdiSubWindow* task = nullptr);
    // F1: the manual "68_Gestion de la régie.pdf" of the working folder, by its absolute path.
    static QString ManualPath();
    void OpenManual();
    // Opens a document for the user; unset: the desktop's viewer.
    std::function<void(const QString&)> OpenDocument;

    QPushButton* bt_BO;
    QPushButton* bt_JO;
    QPushButton* bt_BA;
    QPushButton* bt_options;
    QPushButton* imAide;
    QPushButton* bt_Tache;
    QLabel* lb_Tache;
    QPushButton* bt_SelectTask;
    QMenu* pm_Tasks;
    QLabel* lb_Title;
    QTreeWidget* TreeView1;
    QLabel* lb_Zuzov;
    QPushButton* bt_Zuzov;
    QPushButton* bt_Exit;
    QMdiArea* Mdi;
    QMenu* pm_Zuzov;

signals:
    void SlipSaved(int key);

protected:
    void showEvent(QShowEvent* e) override;
    // Leaving the program asks about each slip being made; Annuler keeps the program open.
    void closeEvent(QCloseEvent* e) override;

private:
    void refreshTasks();
    void addTask(QWidget* w, const QString& title);
    void fitTasks();
    void activated(QMdiSubWindow* sub);
    const TZuzov* current_ = nullptr;
    int currentKey_ = 0;
};

} // namespace regie
