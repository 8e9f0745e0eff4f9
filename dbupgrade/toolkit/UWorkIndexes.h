#pragma once
// Indexes that the lookups of a pass need while it runs, dropped when it ends: the tables they
// read carry none, and each lookup would otherwise read its table whole.

#include "AdoKinds.h"

#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace dbupgrade {

class TMaj;

struct TWorkIndexOptions {
    // Runs one statement and reports its failure its own way; true when it succeeded. The
    // updater's ExecuteSql when empty.
    std::function<bool(const QString& sql)> Run;
    QString SchemaPrefix;            // "schema." before the table and the dropped index
    bool OnlyExistingTables = false; // none on a table that is not there
};

class TWorkIndexes {
public:
    using Options = TWorkIndexOptions;
    // Each entry: index name, table, columns.
    using List = std::vector<std::array<const char*, 3>>;

    explicit TWorkIndexes(TMaj& updater, Options options = {});
    TWorkIndexes(TMaj& updater, const List& indexes, Options options = {});
    // Drops what is left; a failure is reported, never thrown.
    ~TWorkIndexes();
    TWorkIndexes(const TWorkIndexes&) = delete;
    TWorkIndexes& operator=(const TWorkIndexes&) = delete;

    // Made only where no index of that name exists, so a site's own is never dropped, and never
    // in script-only mode, where it would only be written. True when this call made it.
    bool Add(const QString& name, const QString& table, const QString& columns);
    // Drops the ones made, in the order they were made; false when one failed.
    bool Drop();
    // Drops one now, before its table goes; nothing when this object did not make it.
    bool Drop(const QString& name);
    bool Made(const QString& name) const;

    static QString DropStatement(ado::TTypeBase kind, const QString& name, const QString& table,
                                 const QString& schemaPrefix = {});

private:
    struct Index {
        QString Name, Table;
    };
    bool run(const QString& sql);
    bool drop(const Index& index);

    TMaj& updater_;
    Options options_;
    std::vector<Index> made_;
};

} // namespace dbupgrade
