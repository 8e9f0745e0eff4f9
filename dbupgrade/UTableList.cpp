/*
 * Keeps a list of tables searched by name and builds the text of CREATE VIEW statements. Lookups
 * go through FindTable, which folds both names with UpperAscii; GetCreateStatement takes its
 * select part from GetSelect and its column list from CommaDelimited.
 */
#include "UTableList.h"

namespace dbupgrade {

QString UpperAscii(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return out;
}

TTableInfo& TTableList::Add(const QString& name) {
    // Each entry has its own allocation, so the returned reference stays valid while the list
    // grows. Duplicates are not refused; FindTable returns the first.
    items_.push_back(std::make_unique<TTableInfo>());
    items_.back()->Name = name;
    return *items_.back();
}

TTableInfo* TTableList::FindTable(const QString& name) const {
    const QString wanted = UpperAscii(name);
    for (const auto& t : items_)
        if (UpperAscii(t->Name) == wanted)
            return t.get();
    return nullptr;
}

bool TTableList::ColumnExists(const QString& table, const QString& column) const {
    const TTableInfo* t = FindTable(table);
    return t && t->Columns.contains(column, Qt::CaseInsensitive);
}

QString CommaDelimited(const QStringList& items) {
    if (items.size() == 1 && items.front().isEmpty())
        return QStringLiteral("\"\"");
    QStringList parts;
    for (const QString& item : items) {
        // A comma or quote inside an item would break the list, so A,B becomes "A,B" and C"D
        // becomes "C""D".
        if (item.contains(u',') || item.contains(u'"'))
            parts << u'"' + QString(item).replace(u'"', QLatin1String("\"\"")) + u'"';
        else
            parts << item;
    }
    return parts.join(u',');
}

void TView::Clear() {
    From.clear();
    Where.clear();
    SelectText.clear();
    Columns.clear();
    SelectList.clear();
}

QString TView::GetSelect() const {
    // A text set whole wins over SelectList, From and Where.
    if (!SelectText.isEmpty())
        return SelectText;
    QString s =
        QStringLiteral("SELECT ") + CommaDelimited(SelectList) + QStringLiteral(" FROM ") + From;
    if (!Where.isEmpty())
        s += QStringLiteral(" WHERE ") + Where;
    return s;
}

QString TView::GetCreateStatement() const {
    return QStringLiteral("CREATE VIEW ") + Name + QStringLiteral(" ( ") + CommaDelimited(Columns) +
           QStringLiteral(" )") + QStringLiteral(" AS ") + GetSelect();
}

} // namespace dbupgrade
