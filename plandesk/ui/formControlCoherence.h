#pragma once
// "Anomalies": the plots left incoherent, as a tree of three branches (plots sharing an
// identifier, plots whose divisions do not match their position, plots without identifier);
// clicking a plot selects and frames it. Shown it checks host command 5, hidden it unchecks it.

#include <QWidget>

class QTreeWidget;

namespace plandesk {

class TMenuManager;

class TfrmControlCoherence : public QWidget {
public:
    explicit TfrmControlCoherence(QWidget* owner);
    void setMenuManager(TMenuManager* m) { menuManager = m; }
    // Recomputes the three lists from the editor's plan.
    void refresh();
    QTreeWidget* tvAnomalies = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    TMenuManager* menuManager = nullptr;
};

} // namespace plandesk
