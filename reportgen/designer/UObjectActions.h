// The object menu of the handles, shared by the designer and the list window: one table of its
// items (title row, commands, submenus) and the commands that need no window of their own
// (order, columns, table frames). Each window installs the table on its menu and hands the
// commands that differ between them (properties, delete, copy, cut, arrangement).
#pragma once

#include <QString>

#include <functional>
#include <map>
#include <vector>

class QAction;
class QMenu;

namespace reportgen {

class TDocument;
class TPoignee;

enum class TObjectAction {
    Title,
    Properties,
    Delete,
    Front,
    Back,
    Copy,
    Cut,
    Arrange,
    Columns,
    TableHeader,
    TableBody
};

struct TObjectActionItem {
    const char* Name;    // the action's object name
    const char* Caption; // empty for the title row, which takes the selection's caption
    const char* Submenu; // caption of the submenu holding it, null at the top
    TObjectAction Action;
    int Arrange = -1; // a TArrange value for TObjectAction::Arrange
    bool SeparatorBefore = false;
};

// The items in menu order; a submenu opens where its first item stands.
const std::vector<TObjectActionItem>& ObjectActionTable();

// What a window lends to the table's commands.
struct TObjectActionHost {
    TDocument* Document = nullptr;
    TPoignee* Handles = nullptr;
    std::function<void()> Properties, Delete, Copy, Cut;
    std::function<void(int)> Arrange;
};

class TObjectMenu {
public:
    // Fills menu from the table, each command run against host (kept by value).
    void Install(QMenu* menu, TObjectActionHost host);
    QMenu* Menu() const { return m_menu; }
    // The action of the table item named so; null when none.
    QAction* Action(const QString& name) const;
    // The submenu of that caption ("Aligner...", "Tailler", "Tableau"); null when none.
    QMenu* Submenu(const QString& caption) const;
    // Before opening on count selected objects: the title ("Objet \"caption\"" or "Groupe de n
    // objets"), the single-object items, "Les colonnes" for two and "Supprimer" as the delete
    // button.
    void Prepare(int count, const QString& firstCaption, bool deleteEnabled);

private:
    void Run(const TObjectActionItem& item);
    QMenu* m_menu = nullptr;
    std::map<QString, QMenu*> m_submenus;
    TObjectActionHost m_host;
};

// The selection's caption: "Objet \"caption\"" for one object, "Groupe de n objets" otherwise.
QString SelectionCaption(int count, const QString& firstCaption);

} // namespace reportgen
