// Menus written as tables: each row an action (its object name, caption, shortcut and command),
// a separator or a submenu with rows of its own, so that a window's menus read as data. The
// actions' shortcuts work anywhere in the window; a command runs while the receiver lives.
#pragma once

#include <functional>
#include <vector>

class QAction;
class QMenu;
class QObject;

namespace reportgen {

struct TMenuRow {
    const char* Name = "";    // the action's object name; "" for none
    const char* Caption = ""; // "" with no rows: a separator
    const char* Key = "";     // the shortcut as typed ("Ctrl+N", "F5"); "" for none
    std::function<void()> Run = {};
    QAction** Keep = nullptr; // the window's field that keeps the action (a submenu's own action)
    bool Checkable = false;
    std::vector<TMenuRow> Rows = {}; // not empty: a submenu of these rows
};

inline TMenuRow MenuSeparator() {
    return {};
}

// Appends the rows to menu, in order.
void AddMenuRows(QMenu* menu, const std::vector<TMenuRow>& rows, QObject* receiver);

} // namespace reportgen
