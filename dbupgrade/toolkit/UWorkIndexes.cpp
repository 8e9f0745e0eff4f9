/*
 * Creates indexes for the length of a pass and takes back the ones it created, whether by a call
 * to Drop or when the object dies. Add puts an index in made_ once its create statement has
 * succeeded, and the drops read nothing but that list, so an index that was there before stays.
 * Statements go through the caller's Run function when one is given, through the updater
 * otherwise.
 */
#include "UWorkIndexes.h"

#include "UDbServices.h"
#include "UMaj.h"

#include <algorithm>
#include <exception>

namespace dbupgrade {

using namespace database;

TWorkIndexes::TWorkIndexes(TMaj& updater, Options options)
    : updater_(updater), options_(std::move(options)) {}

// The delegated constructor has finished before the loop starts, so if an Add throws, the
// destructor still runs and drops the indexes already made.
TWorkIndexes::TWorkIndexes(TMaj& updater, const List& indexes, Options options)
    : TWorkIndexes(updater, std::move(options)) {
    for (const auto& i : indexes)
        Add(QString::fromLatin1(i[0]), QString::fromLatin1(i[1]), QString::fromLatin1(i[2]));
}

TWorkIndexes::~TWorkIndexes() {
    // A drop that throws (the transaction lost under it) must not end the program from here;
    // the statement's own path has already reported the cause.
    while (!made_.empty()) {
        const Index index = made_.front();
        // Taken off the list before the drop, so an index whose drop fails is not tried twice.
        made_.erase(made_.begin());
        try {
            drop(index);
        } catch (const std::exception& e) {
            // An empty std::function throws when called, and a throw out of a destructor ends the
            // program.
            if (Services().LogError)
                Services().LogError(
                    QString::fromUtf8(e.what()),
                    DropStatement(updater_.Kind(), index.Name, index.Table, options_.SchemaPrefix));
            // After a throw the remaining indexes are given up, which also ends the loop.
            made_.clear();
        }
    }
}

bool TWorkIndexes::run(const QString& sql) {
    return options_.Run ? options_.Run(sql) : updater_.ExecuteSql(sql);
}

bool TWorkIndexes::Add(const QString& name, const QString& table, const QString& columns) {
    if (updater_.IsScriptOnly() || (Services().ScriptOnly && Services().ScriptOnly()) || Made(name))
        return false;
    if (options_.OnlyExistingTables && !updater_.TableExists(table))
        return false;
    if (updater_.IndexExists(table, name))
        return false;
    if (!run(QStringLiteral("create index ") + name + QStringLiteral(" on ") +
             options_.SchemaPrefix + table + QStringLiteral(" (") + columns + u')'))
        return false;
    made_.push_back({name, table});
    return true;
}

bool TWorkIndexes::drop(const Index& index) {
    return run(DropStatement(updater_.Kind(), index.Name, index.Table, options_.SchemaPrefix));
}

bool TWorkIndexes::Drop() {
    bool ok = true;
    while (!made_.empty()) {
        const Index index = made_.front();
        made_.erase(made_.begin());
        // drop stands left of && so that it still runs after an earlier failure.
        ok = drop(index) && ok;
    }
    return ok;
}

bool TWorkIndexes::Drop(const QString& name) {
    const auto it = std::find_if(made_.begin(), made_.end(), [&](const Index& i) {
        return i.Name.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (it == made_.end())
        return true;
    // A copy, because the erase invalidates the iterator.
    const Index index = *it;
    made_.erase(it);
    return drop(index);
}

bool TWorkIndexes::Made(const QString& name) const {
    return std::any_of(made_.begin(), made_.end(), [&](const Index& i) {
        return i.Name.compare(name, Qt::CaseInsensitive) == 0;
    });
}

QString TWorkIndexes::DropStatement(ado::TTypeBase kind, const QString& name, const QString& table,
                                    const QString& schemaPrefix) {
    // With index IX, table T and prefix "s.": "drop index s.T.IX" on SQL Server, "drop index IX on
    // s.T" on Access and MySQL, "drop index s.IX" elsewhere.
    switch (kind) {
    case ado::tbSQLServer:
        return QStringLiteral("drop index ") + schemaPrefix + table + u'.' + name;
    case ado::tbAccess:
    case ado::tbMySql:
        return QStringLiteral("drop index ") + name + QStringLiteral(" on ") + schemaPrefix + table;
    default:
        return QStringLiteral("drop index ") + schemaPrefix + name;
    }
}

} // namespace dbupgrade
