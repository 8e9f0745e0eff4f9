#pragma once
// Paths (parts joined by a separator) as nested nodes of a tree: the designer's tree of
// informations, the field picker and the shortcut folders are built with these. A node's state
// image index (its depth + 1) is kept in its data role StateRole.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace querydesk {

inline constexpr int kObjectRole = 0x0101; // the entry's object (a pointer as a QVariant)
inline constexpr int kStateRole = 0x0102;  // depth + 1

// The first child of parent (a root node without one) whose text is exactly text.
QTreeWidgetItem* FindChild(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& text);
// Adds the parts as a path; returns the last node, which gets the object when one is given.
QTreeWidgetItem* AddPath(QTreeWidget* tree, const QStringList& parts, const QVariant& object,
                         bool sort);
// One node per path text, cut at separator up to the first empty part.
void BuildPathTree(QTreeWidget* tree, bool clear,
                   const std::vector<std::pair<QString, QVariant>>& entries,
                   const QString& separator, bool sort);
QString NodePath(QTreeWidgetItem* node, const QString& separator);

} // namespace querydesk
