#include "UTreeFunc.h"

#include <QTreeWidget>

namespace querydesk {

QTreeWidgetItem* FindChild(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& text) {
    const int n = parent ? parent->childCount() : tree->topLevelItemCount();
    for (int i = 0; i < n; ++i) {
        QTreeWidgetItem* c = parent ? parent->child(i) : tree->topLevelItem(i);
        if (c->text(0) == text)
            return c;
    }
    return nullptr;
}

QTreeWidgetItem* AddPath(QTreeWidget* tree, const QStringList& parts, const QVariant& object,
                         bool sort) {
    QTreeWidgetItem* parent = nullptr;
    int depth = 0;
    for (const QString& part : parts) {
        QTreeWidgetItem* node = FindChild(tree, parent, part);
        if (!node) {
            node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
            node->setText(0, part);
            if (sort) {
                if (parent)
                    parent->sortChildren(0, Qt::AscendingOrder);
                else
                    tree->sortItems(0, Qt::AscendingOrder);
            }
        }
        node->setData(0, kStateRole, depth + 1);
        parent = node;
        ++depth;
    }
    if (parent && object.isValid())
        parent->setData(0, kObjectRole, object);
    return parent;
}

void BuildPathTree(QTreeWidget* tree, bool clear,
                   const std::vector<std::pair<QString, QVariant>>& entries,
                   const QString& separator, bool sort) {
    if (clear)
        tree->clear();
    // Sorting once per level at the end gives the same order as sorting at each insertion.
    for (const auto& [text, object] : entries) {
        QStringList parts;
        for (const QString& part : text.split(separator)) {
            if (part.isEmpty())
                break;
            parts << part;
        }
        AddPath(tree, parts, object, false);
    }
    if (sort)
        tree->sortItems(0, Qt::AscendingOrder);
}

QString NodePath(QTreeWidgetItem* node, const QString& separator) {
    QStringList parts;
    for (; node; node = node->parent())
        parts.prepend(node->text(0));
    return parts.join(separator);
}

} // namespace querydesk
