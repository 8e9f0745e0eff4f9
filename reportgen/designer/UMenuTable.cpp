/*
 * Builds QMenu entries from rows, with AddRow and AddMenuRows calling each other to go down into
 * submenus.
 */
#include "UMenuTable.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

namespace reportgen {

namespace {

void AddRow(QMenu* menu, const TMenuRow& row, QObject* receiver) {
    const QString caption = QString::fromUtf8(row.Caption);
    QAction* action = nullptr;
    // Rows decide before the caption does, so a submenu with an empty caption is not taken for a
    // separator. A submenu ignores Key, Run and Checkable.
    if (!row.Rows.empty()) {
        QMenu* sub = menu->addMenu(caption);
        AddMenuRows(sub, row.Rows, receiver);
        action = sub->menuAction();
    } else if (caption.isEmpty()) {
        menu->addSeparator();
        return;
    } else {
        action = menu->addAction(caption);
        const QKeySequence key(QString::fromUtf8(row.Key));
        if (!key.isEmpty())
            action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setCheckable(row.Checkable);
        // The command is copied into the connection, so the table may be destroyed once the menu
        // is built.
        if (row.Run)
            QObject::connect(action, &QAction::triggered, receiver, [run = row.Run] { run(); });
    }
    if (*row.Name)
        action->setObjectName(QString::fromUtf8(row.Name));
    if (row.Keep)
        *row.Keep = action;
}

} // namespace

void AddMenuRows(QMenu* menu, const std::vector<TMenuRow>& rows, QObject* receiver) {
    for (const TMenuRow& row : rows)
        AddRow(menu, row, receiver);
}

} // namespace reportgen
