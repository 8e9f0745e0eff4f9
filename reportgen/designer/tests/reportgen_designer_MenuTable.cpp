// Menus built from tables of rows: actions, separators and submenus in order, with their names,
// shortcuts, kept fields and commands.
#include "UMenuTable.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include <gtest/gtest.h>
#include <memory>

using namespace reportgen;

TEST(MenuTable, RowsBecomeActionsSeparatorsAndSubmenusInOrder) {
    QMenu menu;
    // Held by pointer so the test can destroy it while the menu and its actions live on.
    auto receiver = std::make_unique<QObject>();
    int runs = 0;
    QAction* kept = nullptr;
    QAction* submenu = nullptr;
    // The lambda captures runs by reference, and the call fills kept and submenu through their
    // addresses, so these locals must outlive their use here.
    AddMenuRows(&menu,
                {{"Essai_Un", "&Un", "Ctrl+U", [&runs] { ++runs; }, &kept, true},
                 MenuSeparator(),
                 {.Caption = "Sans nom", .Rows = {{"Essai_Deux", "Deux", "F5"}}},
                 {.Name = "Essai_Sous",
                  .Caption = "Sous",
                  .Keep = &submenu,
                  .Rows = {{"Essai_Trois", "Trois"}}}},
                receiver.get());

    const QList<QAction*> actions = menu.actions();
    // Four top-level rows give four actions; the nested rows count only in their own submenus.
    // Stopping here on a mismatch protects the indexing below.
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(kept, actions[0]);
    EXPECT_EQ(kept->objectName(), QStringLiteral("Essai_Un"));
    EXPECT_EQ(kept->text(), QStringLiteral("&Un"));
    EXPECT_EQ(kept->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_U));
    EXPECT_EQ(kept->shortcutContext(), Qt::WindowShortcut);
    EXPECT_TRUE(kept->isCheckable());
    EXPECT_TRUE(actions[1]->isSeparator());

    ASSERT_NE(actions[2]->menu(), nullptr);
    EXPECT_TRUE(actions[2]->objectName().isEmpty());
    // value(0) yields null for an empty list, so an empty submenu fails the next check instead of
    // reading out of range.
    const QAction* deux = actions[2]->menu()->actions().value(0);
    ASSERT_NE(deux, nullptr);
    EXPECT_EQ(deux->objectName(), QStringLiteral("Essai_Deux"));
    EXPECT_EQ(deux->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_FALSE(deux->isCheckable());
    // For a row with nested rows, Keep receives the action that opens the submenu, not the QMenu.
    EXPECT_EQ(submenu, actions[3]);
    EXPECT_EQ(submenu->objectName(), QStringLiteral("Essai_Sous"));
    EXPECT_EQ(submenu->menu()->actions().value(0)->text(), QStringLiteral("Trois"));

    // A row without a command does nothing; a command stops with its receiver.
    menu.actions()[2]->menu()->actions()[0]->trigger();
    kept->trigger();
    EXPECT_EQ(runs, 1);
    // Deleting the receiver must leave kept valid: the second trigger still reaches the action,
    // but runs stays at 1.
    receiver.reset();
    kept->trigger();
    EXPECT_EQ(runs, 1);
}
