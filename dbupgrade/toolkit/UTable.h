#pragma once
// Definitions of the tables that the updaters create: a table with its column definitions and
// Oracle storage values, a primary key, an index, and the fixed-layout extension table of an
// owner table. The schema toolkit of the updater base class turns them into statements; the
// column types come from TdbType, so one definition fits every kind of database.

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace dbupgrade {

class TRunConnexion;
class TdbType;

class TTable {
public:
    // Without a tablespace, the data tablespace of the run the statement is made for.
    explicit TTable(const QString& name);
    TTable(const QString& name, const QString& tablespace); // CreateInTablespace
    virtual ~TTable() = default;

    QString Name;
    QString Tablespace;
    QStringList Columns; // "NAME TYPE CONSTRAINT"
    QString Initial;
    QString Next;
    QString PctIncrease;

    void AddColumn(const QString& name, const QString& type);
    void AddColumnConstraint(const QString& name, const QString& type, const QString& constraint);
    void SetStorage(const QString& initial, const QString& next, const QString& pctIncrease);
    QString GetColumnList(const QString& separator, bool namesOnly) const;
    QString BuildCreateStatement(const TRunConnexion& run, const QString& columnsText) const;
    virtual QString GetCreateStatement(const TRunConnexion& run) const;
};

class TTablePrimaryKey {
public:
    TTablePrimaryKey(const QString& name, const QString& table, const QString& columns)
        : Name(name), Table(table), Columns(columns) {}
    QString Name;
    QString Table;
    QString Columns;
};

class TTableIndex {
public:
    // Columns parsed like a string list's comma text: commas or blanks separate, double quotes
    // protect a name holding either.
    TTableIndex(const QString& name, const QString& table, const QString& columns);
    QString Name;
    QString Table;
    QStringList Columns;
    QString ColumnsText() const { return Columns.join(u','); }
};

// Parsing of a string list's comma text (exposed for the index definitions and tests).
QStringList ParseCommaText(const QString& text);

class TTableExtension : public TTable {
public:
    // The columns of the kind of types.
    TTableExtension(const TdbType& types, const QString& owner, const QString& prefix,
                    const QString& name);
    TTableExtension(const TdbType& types, const QString& owner, const QString& prefix,
                    const QString& name, const QString& tablespace);

    QString Prefix;
    QString ExtName;

    void AddOwnerKey(const QString& ownerName, const QString& type, bool replace);
    QString GetOwnerKeyList(const QString& separator, bool namesOnly) const;
    QString GetCreateStatement(const TRunConnexion& run) const override;
    int OwnerKeyCount() const { return int(OwnerKeys.size()); }
    const TTablePrimaryKey* PrimaryKey() const { return primaryKey_.get(); }
    // Owner-key indexes then the other indexes; valid until the next call.
    const QList<TTableIndex*>* GetIndexes();

    QStringList OwnerKeys;
    std::vector<std::unique_ptr<TTableIndex>> OwnerKeyIndexes;
    std::vector<std::unique_ptr<TTableIndex>> Indexes;

private:
    std::unique_ptr<TTablePrimaryKey> primaryKey_;
    QList<TTableIndex*> allIndexes_;
};

} // namespace dbupgrade
