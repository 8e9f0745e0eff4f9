/*
 * Runs the coherence checks on the current plan and lists the plots they return in a tree. Each
 * showing starts a fresh run through refresh(), and the show and hide handlers keep the
 * inspector's button and the host menu in step with the window. Every leaf carries its plot's
 * ID_CARTO as item data when the plot layer is found, and a click uses that value to select the
 * plot.
 */
#include "formControlCoherence.h"

#include "formInspector.h"
#include "formWaitMessage.h"

#include "GisLayerVector.h"
#include "GisViewerWnd.h"
#include "UApplicationLayer.h"
#include "UMainApplication.h"
#include "UMenuManager.h"
#include "UVerifyCoherence.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace plandesk {

TfrmControlCoherence::TfrmControlCoherence(QWidget* owner) : QWidget(owner, Qt::Tool) {
    setObjectName(QStringLiteral("frmControlCoherence"));
    setWindowTitle(QStringLiteral("Anomalies"));
    resize(320, 360);
    auto* v = new QVBoxLayout(this);
    tvAnomalies = new QTreeWidget(this);
    tvAnomalies->setObjectName(QStringLiteral("tvAnomalies"));
    tvAnomalies->setHeaderHidden(true);
    tvAnomalies->setIndentation(19);
    v->addWidget(tvAnomalies);
    connect(tvAnomalies, &QTreeWidget::itemClicked, this, [](QTreeWidgetItem* item) {
        // The plan is looked up at each click, not kept from the time the window was built.
        TKalmoraPlan* plan = TKalmoraPlan::instance();
        const QString id = item->data(0, Qt::UserRole).toString();
        // Branch titles hold no identifier, and neither do the plots of the last branch, so
        // clicking them selects nothing.
        if (plan && !id.isEmpty())
            plan->selectByKey(QStringLiteral("EMPLACEMENT"), id);
    });
}

void TfrmControlCoherence::refresh() {
    // Cleared before the plan is tested, so that without a plan the window shows an empty tree and
    // no stale results.
    tvAnomalies->clear();
    TKalmoraPlan* plan = TKalmoraPlan::instance();
    if (!plan || !plan->layers())
        return;
    TVerifyCoherence checks;
    checks.initVerifyCoherence(plan->getErrors(), plan->layers(), plan->getBddRequest(), plan->getUserContext(),
                               plan->viewer(), plan->getUndoRedo());
    // May be null. Plots are then labelled by uid and their leaves get no identifier.
    TAppLayer* plots = appLayerOf(plan->layers(), QStringLiteral("EMPLACEMENT"));
    auto label = [plots](const gis::TGIS_Shape* s) {
        const QString name = plots ? plots->text(*s, QStringLiteral("NOM_EMPL")) : QString();
        return name.isEmpty() ? QStringLiteral("(uid %1)").arg(s->Uid()) : name;
    };
    auto branch = [this](const QString& title, int n) {
        auto* b = new QTreeWidgetItem(tvAnomalies, {title + QStringLiteral(" (%1)").arg(n)});
        b->setExpanded(true);
        return b;
    };
    auto addPlot = [&](QTreeWidgetItem* parent, const gis::TGIS_Shape* s) {
        auto* it = new QTreeWidgetItem(parent, {label(s)});
        if (plots)
            it->setData(0, Qt::UserRole, plots->text(*s, QStringLiteral("ID_CARTO")));
    };
    const auto duplicates = checks.getAllDuplicatesId();
    // Counts plots and not groups: one group of 2 and one of 3 show as 5.
    int nDup = 0;
    for (const auto& group : duplicates)
        nDup += int(group.size());
    QTreeWidgetItem* dup = branch(QStringLiteral("Identifiants identiques"), nDup);
    for (const auto& group : duplicates)
        for (const auto& s : group)
            addPlot(dup, s.get());
    // The division check walks the whole plan: the wait window says so meanwhile.
    TfrmWaitMessage* wait = plan->waitMessage();
    if (wait)
        wait->setMessage(QStringLiteral("Vérification des emplacements en cours"));
    const auto bad = checks.getAllBadCoherenceEmplacement();
    QTreeWidgetItem* b = branch(QStringLiteral("Découpage associé non conforme"), int(bad.size()));
    for (const auto& s : bad)
        addPlot(b, s.get());
    // This check runs before the wait message is emptied, so the message covers both searches.
    const auto none = checks.getPlotsWithoutIdCarto();
    if (wait)
        wait->setMessage(QString());
    QTreeWidgetItem* n = branch(QStringLiteral("Identifiant non renseigné"), int(none.size()));
    // Leaves copy only texts out of the shapes, so the tree does not depend on the result lists,
    // which end with this function.
    for (const auto& s : none)
        addPlot(n, s.get());
}

void TfrmControlCoherence::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The inspector's button would only open this window again.
    if (TKalmoraPlan* plan = TKalmoraPlan::instance(); plan && plan->inspector())
        plan->inspector()->btnAnomalie->setEnabled(false);
    // Recomputed at each showing, as the plan may have been edited while the window was hidden.
    refresh();
    if (menuManager)
        menuManager->setMenuChecked(5, true);
}

// Undoes what showEvent() set. Plan, inspector and menu manager are tested again because any of
// them may be absent by now.
void TfrmControlCoherence::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    if (TKalmoraPlan* plan = TKalmoraPlan::instance(); plan && plan->inspector())
        plan->inspector()->btnAnomalie->setEnabled(true);
    if (menuManager)
        menuManager->setMenuChecked(5, false);
}

} // namespace plandesk
