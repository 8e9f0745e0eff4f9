/*
 * Runs the short commands against a SQLite file reached through data source names. Each command
 * first goes through prepare, which cuts the arguments at "@" and resolves the first two items to
 * a file, and then opens its own connection. Database errors are caught inside the command and
 * shown, so no ado::Error leaves it; the caller learns of a failure through the shared failure
 * flag. StoreQuery hands over to ReplaceStoredQuery when the view already exists.
 */
#include "UCommands.h"

#include "UDataSource.h"
#include "UMenderBase.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace tablemender {

namespace {

const QString missingSeparator = QStringLiteral("Séparateur « @ » attendu dans : ");

// The items and the file of a command; false (nothing done) when no source is registered.
bool prepare(const QString& arguments, int count, QStringList& items, QString& file) {
    if (!SplitArguments(arguments, count, items)) {
        ShowError(missingSeparator + arguments.trimmed());
        return false;
    }
    // The source names are trimmed here, while the remaining items are passed on as cut; each
    // command decides whether blanks around them matter.
    if (ResolveDataSource(items.at(0).trimmed(), items.at(1).trimmed(), file))
        return true;
    // Nothing is done, as before; a script must still hear that nothing was.
    ReportFailure(QStringLiteral("aucune des sources de données « ") + items.at(0).trimmed() +
                  QStringLiteral(" » et « ") + items.at(1).trimmed() +
                  QStringLiteral(" » n'est déclarée (~/.odbc.ini ou /etc/odbc.ini) : rien n'a "
                                 "été fait."));
    return false;
}

// The comparison ignores case because SQLite does so for view names: creating "Clients" beside
// "CLIENTS" would be refused.
bool viewExists(ado::Connection& c, const QString& name) {
    return c.database().tables(QSql::Views).contains(name, Qt::CaseInsensitive);
}

void createView(ado::Connection& c, const QString& name, const QString& sql) {
    c.execute(QStringLiteral("CREATE VIEW ") + QuotedName(name) + QStringLiteral(" AS ") + sql);
}

} // namespace

bool SplitArguments(const QString& arguments, int count, QStringList& items) {
    items.clear();
    QString rest = arguments.trimmed();
    // Only the first count - 1 separators cut. With count 4, "a@b@q@SELECT '@'" gives "a", "b",
    // "q" and "SELECT '@'". On false, items may already hold the pieces found so far.
    for (int n = 1; n < count; ++n) {
        const qsizetype at = rest.indexOf(u'@');
        if (at < 0)
            return false;
        items << rest.left(at);
        rest = rest.mid(at + 1);
    }
    items << rest;
    return true;
}

void StoreQuery(const QString& arguments) {
    QStringList items;
    QString file;
    if (!prepare(arguments, 4, items, file))
        return;
    const QString name = items.at(2).trimmed();
    const QString sql = items.at(3).trimmed();
    bool exists = false;
    try {
        auto c = OpenDatabase(file);
        // An empty text means deletion, and a name that is no view is then reported as an error.
        if (sql.isEmpty()) {
            if (!viewExists(*c, name))
                throw ado::Error(QStringLiteral("La requête « ") + name +
                                 QStringLiteral(" » n'existe pas."));
            c->execute(QStringLiteral("DROP VIEW ") + QuotedName(name));
            return;
        }
        // An object of that name is replaced, as the engine's "already exists" asked.
        exists = viewExists(*c, name);
        if (!exists)
            createView(*c, name, sql);
    } catch (const ado::Error& e) {
        ShowError(e.message());
        return;
    }
    // Called after the try block has destroyed its connection, since ReplaceStoredQuery parses the
    // arguments again and opens the database itself.
    if (exists)
        ReplaceStoredQuery(arguments);
}

void ReplaceStoredQuery(const QString& arguments) {
    QStringList items;
    QString file;
    if (!prepare(arguments, 4, items, file))
        return;
    const QString name = items.at(2).trimmed();
    try {
        auto c = OpenDatabase(file);
        // One transaction: a refused text keeps the former query.
        c->beginTrans();
        // beginTrans stays outside this inner block: if it fails there is nothing to roll back,
        // and the outer handler reports it.
        try {
            c->execute(QStringLiteral("DROP VIEW ") + QuotedName(name));
            createView(*c, name, items.at(3).trimmed());
            c->commitTrans();
        } catch (const ado::Error&) {
            c->rollbackTrans();
            throw;
        }
    } catch (const ado::Error& e) {
        ShowError(e.message());
    }
}

void ExecuteStatement(const QString& arguments) {
    QStringList items;
    QString file;
    if (!prepare(arguments, 3, items, file))
        return;
    try {
        auto c = OpenDatabase(file);
        c->execute(items.at(2));
    } catch (const ado::Error& e) {
        ShowError(e.message());
    }
}

void CompactBase(const QString& arguments) {
    QStringList items;
    QString file;
    if (!prepare(arguments, 2, items, file))
        return;
    // The copy lies in the database's own folder because rename works only within one file system.
    const QString temp = QFileInfo(file).absoluteDir().filePath(QStringLiteral("TEMPO.mdb"));
    try {
        auto c = OpenDatabase(file);
        // Refused by the engine when an earlier run left its copy: the database stays as it is.
        c->execute(QStringLiteral("VACUUM INTO ") + QuotedText(temp));
        // The connection must be gone before the rename; otherwise it would keep the replaced file
        // open.
        c->close();
    } catch (const ado::Error& e) {
        ShowError(e.message());
        return;
    }
    // Without a copy there is nothing to put in place, and the database is left alone.
    if (!QFileInfo::exists(temp))
        return;
    // rename(2) replaces the database in one step; QFile::rename would not overwrite it.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(file).constData()) != 0)
        ShowError(QStringLiteral("La base compactée n'a pas pu remplacer ") + file +
                  QStringLiteral(" : elle reste dans ") + temp);
}

} // namespace tablemender
