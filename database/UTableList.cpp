/*
 * Looks up tables and columns by name without regard to case, and puts a view's parts together
 * into its CREATE VIEW text. ColumnExists goes through FindTable, and the column list and the
 * select list both go through CommaDelimited, so one quoting rule serves the whole statement.
 */
#include "UTableList.h"

#include "RtlStrings.h"
#include "StringList.h"

namespace database {

QString UpperAscii(const QString& text) {
    return rtl::UpperCase(text);
}

TTableInfo& TTableList::Add(const QString& name) {
    // Each entry is allocated on its own, so the returned reference stays good while the vector
    // grows; Clear ends it.
    items_.push_back(std::make_unique<TTableInfo>());
    items_.back()->Name = name;
    return *items_.back();
}

TTableInfo* TTableList::FindTable(const QString& name) const {
    const QString wanted = UpperAscii(name);
    // The first entry added wins when two names differ only by case.
    for (const auto& t : items_)
        if (UpperAscii(t->Name) == wanted)
            return t.get();
    return nullptr;
}

bool TTableList::ColumnExists(const QString& table, const QString& column) const {
    const TTableInfo* t = FindTable(table);
    // Qt's comparison also folds accented letters here, which the table lookup does not.
    return t && t->Columns.contains(column, Qt::CaseInsensitive);
}

QString CommaDelimited(const QStringList& items) {
    // Strict: blanks inside column expressions are no reason to quote.
    rtl::TStringList list(items);
    list.SetStrictDelimiter(true);
    return list.DelimitedText();
}

// Name is kept, so the same view can be filled again.
void TView::Clear() {
    From.clear();
    Where.clear();
    SelectText.clear();
    Columns.clear();
    SelectList.clear();
}

QString TView::GetSelect() const {
    // A text given whole wins: SelectList, From and Where are then ignored.
    if (!SelectText.isEmpty())
        return SelectText;
    QString s =
        QStringLiteral("SELECT ") + CommaDelimited(SelectList) + QStringLiteral(" FROM ") + From;
    if (!Where.isEmpty())
        s += QStringLiteral(" WHERE ") + Where;
    return s;
}

QString TView::GetCreateStatement() const {
    // Without columns the view takes the names of its select list ("( )" is not SQL).
    if (Columns.isEmpty())
        return QStringLiteral("CREATE VIEW ") + Name + QStringLiteral(" AS ") + GetSelect();
    return QStringLiteral("CREATE VIEW ") + Name + QStringLiteral(" ( ") + CommaDelimited(Columns) +
           QStringLiteral(" )") + QStringLiteral(" AS ") + GetSelect();
}

} // namespace database
