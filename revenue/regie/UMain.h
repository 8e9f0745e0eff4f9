#pragma once
// The cash desk's main window: header buttons by right, the task tree, the office selector and
// the task windows in a multiple-document area (at most one new-slip window per payment mode).

#include "UClasses.h"

#include <QMainWindow>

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

    QPushButton* bt_BO;
    QPushButton* bt_JO;
    QPushButton* bt_BA;
    QPushButton* bt_options;
    QLabel* lb_Tache;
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

private:
    void refreshTasks();
    const TZuzov* current_ = nullptr;
};

} // namespace regie
