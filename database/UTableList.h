#pragma once
// The table catalogue (tables and views of the connected schema with their column names) and the
// view builder that turns a view definition into its CREATE VIEW statement.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace database {

class TTableInfo {
public:
    QString Name;
    QStringList Columns; // provider's order; looked up ignoring case
};

// Owning list in the order entries were added.
class TTableList {
public:
    TTableInfo& Add(const QString& name);
    int Count() const { return int(items_.size()); }
    TTableInfo& Items(int index) { return *items_[size_t(index)]; }
    const TTableInfo& Items(int index) const { return *items_[size_t(index)]; }
    void Clear() { items_.clear(); }

    // Names compared with a to z raised to capitals only: accented letters keep their case.
    TTableInfo* FindTable(const QString& name) const;
    bool TableExists(const QString& name) const { return FindTable(name) != nullptr; }
    bool ColumnExists(const QString& table, const QString& column) const;

private:
    std::vector<std::unique_ptr<TTableInfo>> items_;
};

// "a".."z" raised, every other character kept.
QString UpperAscii(const QString& text);

class TView {
public:
    explicit TView(const QString& name = {}) : Name(name) {}

    QString Name;
    QStringList Columns;
    QStringList SelectList;
    QString From;
    QString Where;
    QString SelectText;

    void AddColumn(const QString& name) { Columns << name; }
    void AddColumns(const QStringList& names) { Columns << names; }
    void SetSelect(const QString& text) { SelectText = text; }
    void Clear();
    QString GetSelect() const;
    QString GetCreateStatement() const;
};

// A list's comma-delimited form: items joined by "," without blanks; an item holding "," or '"'
// between double quotes with inner quotes doubled; one empty item gives '""'; no item gives "".
QString CommaDelimited(const QStringList& items);

} // namespace database
