#pragma once
// Schema lookups made again after each kind of schema change, on the connection itself, on
// another one, and undone by a rollback: every engine must answer as its catalogue stands.

#include "AdoConnection.h"
#include "AdoQuery.h"
#include "AdoSchema.h"

#include <functional>
#include <gtest/gtest.h>

namespace ado::test {

inline QStringList rowsetNames(Connection& cnx, SchemaKind kind, const QStringList& restrictions,
                               const QString& field) {
    Query q(cnx);
    openSchema(q, kind, restrictions);
    QStringList names;
    for (q.first(); !q.eof(); q.next())
        if (kind != SchemaKind::Tables ||
            q.fieldByName("TABLE_TYPE").asString() == QLatin1String("TABLE"))
            names << q.fieldByName(field).asString().toLower();
    names.sort();
    return names;
}

// cnx and other open on one database holding only the table "lieux (id)". schema: the
// restriction of the lookups ("public" on PostgreSQL). trips: the round trips cnx has made so
// far, or nothing when they are not counted; a lookup made again without a change in between
// must then cost none, and so must the tables listed after a change of columns or indexes.
// extra: changes only this engine makes, run last.
struct CatalogueChange {
    const char* what;
    std::function<void()> change;
    QStringList tables;
    QStringList columns; // of "lieux"
    bool tablesKept = false;
};

inline void checkCatalogueAfterChanges(Connection& cnx, Connection& other, const QString& schema,
                                       const std::function<quint64()>& trips,
                                       const std::vector<CatalogueChange>& extra = {}) {
    auto shown = [](const QStringList& names) { return names.join(u' ').toStdString(); };
    auto tables = [&] {
        return shown(rowsetNames(cnx, SchemaKind::Tables, {QString(), schema}, "TABLE_NAME"));
    };
    auto columns = [&] {
        return shown(
            rowsetNames(cnx, SchemaKind::Columns, {QString(), schema, "lieux"}, "COLUMN_NAME"));
    };
    const QStringList both{"autres", "lieux"};
    std::vector<CatalogueChange> changes = {
        {"nothing yet", [] {}, {"lieux"}, {"id"}},
        {"another connection's table",
         [&] { other.execute("CREATE TABLE autres (id INTEGER)"); },
         both,
         {"id"}},
        {"a column added",
         [&] {
             cnx.beginTrans();
             cnx.execute("ALTER TABLE lieux ADD nom VARCHAR(20)");
         },
         both,
         {"id", "nom"},
         true},
        {"an index",
         [&] { cnx.execute("CREATE INDEX ix_lieux_nom ON lieux (nom)"); },
         both,
         {"id", "nom"},
         true},
        {"a table created",
         [&] { cnx.execute("CREATE TABLE caveaux (id INTEGER)"); },
         {"autres", "caveaux", "lieux"},
         {"id", "nom"}},
        {"a column under a savepoint",
         [&] {
             cnx.execute("SAVEPOINT essai");
             cnx.execute("ALTER TABLE lieux ADD rang INTEGER");
         },
         {"autres", "caveaux", "lieux"},
         {"id", "nom", "rang"},
         true},
        {"the savepoint undone",
         [&] {
             cnx.execute("ROLLBACK TO SAVEPOINT essai");
             cnx.execute("RELEASE SAVEPOINT essai");
         },
         {"autres", "caveaux", "lieux"},
         {"id", "nom"}},
        {"a column dropped",
         [&] {
             cnx.execute("DROP INDEX ix_lieux_nom");
             cnx.execute("ALTER TABLE lieux DROP COLUMN nom");
         },
         {"autres", "caveaux", "lieux"},
         {"id"},
         true},
        {"a table dropped", [&] { cnx.execute("DROP TABLE caveaux"); }, both, {"id"}},
        {"a table renamed",
         [&] { cnx.execute("ALTER TABLE autres RENAME TO autres2"); },
         {"autres2", "lieux"},
         {"id"}},
        {"the transaction undone",
         [&] {
             cnx.execute("ALTER TABLE lieux ADD tard INTEGER");
             cnx.rollbackTrans();
         },
         both,
         {"id"}},
    };
    changes.insert(changes.end(), extra.begin(), extra.end());
    for (const CatalogueChange& c : changes) {
        SCOPED_TRACE(c.what);
        c.change();
        const quint64 before = trips ? trips() : 0;
        EXPECT_EQ(tables(), shown(c.tables));
        if (trips && c.tablesKept)
            EXPECT_EQ(trips() - before, 0u);
        EXPECT_EQ(columns(), shown(c.columns));
        const quint64 read = trips ? trips() : 0;
        EXPECT_EQ(tables(), shown(c.tables));
        EXPECT_EQ(columns(), shown(c.columns));
        if (trips)
            EXPECT_EQ(trips() - read, 0u);
    }
    if (cnx.inTransaction())
        cnx.rollbackTrans();
}

} // namespace ado::test
