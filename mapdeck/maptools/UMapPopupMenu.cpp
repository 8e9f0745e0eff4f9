/*
 * Sets the state of the popup menu's items from the selection, the location under the pointer and
 * the object editor, then opens the menu. A right press goes through states, which ends with
 * editingStates, before the popup, so the user never sees stale items. Items are looked up by
 * object name at each press, and one the menu lacks is skipped.
 */
#include "UMapPopupMenu.h"

#include "GisLayerVector.h"
#include "GisShape.h"
#include "GisViewerWnd.h"
#include "UCartoServices.h"
#include "ULayerCarto.h"
#include "UMapTool.h"

#include <QAction>
#include <QMenu>

namespace mapdeck {

QAction* TMapPopupMenu::findItem(const QString& name) const {
    if (!_menu)
        return nullptr;
    // The search is recursive, so items owned by submenus are found too; the first match wins.
    for (QAction* a : _menu->findChildren<QAction*>())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

QMenu* TMapPopupMenu::findMenu(const QString& name) const {
    return _menu ? _menu->findChild<QMenu*>(name) : nullptr;
}

void TMapPopupMenu::rightPress(const QPoint& at) {
    // Runs before the checks below, so items are updated even when the menu does not open.
    states(at);
    if (host.getActive() == 3 || !_menu || !host.viewer())
        return;
    // Recorded only when the menu opens; a refused press keeps the earlier point.
    _at = at;
    _menu->popup(host.viewer()->mapToGlobal(at));
}

void TMapPopupMenu::states(const QPoint& at) {
    const int selected = host.getSelectedCount();
    if (QAction* a = findItem(QStringLiteral("deselect_all")))
        a->setEnabled(selected >= 1);
    if (QAction* a = findItem(QStringLiteral("open_entity"))) {
        QVLayerCarto* loc = host.getLayerByType(0);
        gis::TGIS_ViewerWnd* gis = host.viewer();
        // With no location under the point the text stays as the last press left it. An empty
        // OCCUPATION reads as 0, hence "Créer...".
        if (loc && loc->getLayer() && gis)
            if (gis::TGIS_Shape* s = locateOnViewer(gis, *loc->getLayer(), gis->ScreenToMap(at)))
                a->setText(s->GetField(QStringLiteral("OCCUPATION")).toInt() != 0
                               ? QStringLiteral("Ouvrir...")
                               : QStringLiteral("Créer..."));
        // Depends on the selection, not on the location under the pointer that gave the text.
        a->setEnabled(selected == 1 && !host.isDrawingWork());
    }
    if (QAction* a = findItem(QStringLiteral("zoom_to_entity")))
        a->setEnabled(selected >= 1);
    if (QAction* a = findItem(QStringLiteral("mini_map")))
        a->setChecked(host.miniMapShown());
    editingStates();
}

void TMapPopupMenu::editingStates() {
    TCartoEditor* editor = host.cartoEditor();
    const QStringList editing = {QStringLiteral("edit_entity"), QStringLiteral("copy_entity"),
                                 QStringLiteral("paste_entity"), QStringLiteral("delete_entity"),
                                 QStringLiteral("edit_face_col")};
    for (const QString& name : editing) {
        QAction* a = findItem(name);
        if (!a)
            continue;
        if (!editor || (name == QLatin1String("edit_face_col") && !cartoServices().faceEditor)) {
            // Without the columbarium module there is no face window: its item stays hidden.
            a->setVisible(false);
            a->setEnabled(false);
        } else if (editor->isOldBatiObject()) {
            // For an old building object only the delete item stays visible, and it still needs a
            // selected object.
            const bool del = name == QLatin1String("delete_entity");
            a->setVisible(del);
            a->setEnabled(del && editor->isSelectedObject());
        } else {
            a->setVisible(true);
            // Paste depends on what was copied and needs no selected object, unlike edit, copy and
            // delete.
            if (name == QLatin1String("paste_entity"))
                a->setEnabled(editor->containsObjectToPaste());
            else if (name == QLatin1String("edit_face_col"))
                a->setEnabled(editor->isBatiObject());
            else
                a->setEnabled(editor->isSelectedObject());
        }
    }
}

} // namespace mapdeck
