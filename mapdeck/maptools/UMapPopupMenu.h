#pragma once
// The viewer's popup menu: the control fills it with its commands, a right press sets its items
// by the modes and opens it where the press fell, except while the map takes no command (mode 3).
// "Désélectionner tout" and "Cadrer" need a selection; the location item reads "Ouvrir..." on an
// occupied location and "Créer..." on a free one, and opens only one location outside the work
// mode. The editing items show only in edit mode, by what the map object editor holds; the face
// item also needs the columbarium module. Without a menu nothing is set nor opened. The menu is
// a child of the control's panel, which owns it.

#include <QPoint>
#include <QPointer>
#include <QString>

class QAction;
class QMenu;

namespace mapdeck {

class MapToolHost;

class TMapPopupMenu {
public:
    explicit TMapPopupMenu(MapToolHost& host) : host(host) {}

    QMenu* menu() const { return _menu; }
    void setMenu(QMenu* menu) { _menu = menu; }
    // An item or a submenu of the menu by its object name; none without it.
    QAction* findItem(const QString& name) const;
    QMenu* findMenu(const QString& name) const;

    // Sets the items for a right press at the point, as before the menu opens.
    void states(const QPoint& at);
    // A right press: the items set, then the menu opened there unless the map takes no command.
    void rightPress(const QPoint& at);
    // Where the menu last opened: the reference date's picker opens there.
    QPoint openedAt() const { return _at; }

private:
    void editingStates();

    MapToolHost& host;
    QPointer<QMenu> _menu;
    QPoint _at;
};

} // namespace mapdeck
