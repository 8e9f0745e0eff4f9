/*
 * Reads a SQLite table's definition into a plan, helps change it, and produces the statements that
 * rebuild the table from the changed plan. ReadSqliteTable cuts the stored CREATE TABLE text into
 * column definitions and table constraints, and fetches the index and trigger statements. The
 * caller keeps that plan as the original and alters a copy, for instance with
 * ChangedColumnDefinition or WithNullAttribute. RebuildStatements then compares the two by column
 * name. The cutting is done by small scanners that follow quotes and parentheses, not by a full
 * SQL parser.
 */
#include "UTableRebuild.h"

#include "AdoConnection.h"
#include "AdoQuery.h"

#include <QRegularExpression>

namespace dbupgrade {

namespace {

// A quote inside the name is doubled, as SQL asks: A"B becomes "A""B".
QString quoted(const QString& name) {
    QString n = name;
    n.replace(u'"', QLatin1String("\"\""));
    return u'"' + n + u'"';
}

// The word boundary keeps a column such as CHECK_DATE from passing for a constraint, because an
// underscore counts as part of the word. A column whose name is written in quotes does not match
// either.
bool isTableConstraint(const QString& part) {
    static const QRegularExpression re(
        QStringLiteral("^(CONSTRAINT|PRIMARY|FOREIGN|UNIQUE|CHECK)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(part).hasMatch();
}

// Position of the parenthesis that closes the one at index open; -1 when unbalanced.
qsizetype closingParen(const QString& s, qsizetype open) {
    int depth = 0;
    // Holds the character that will end the current quoted part, null outside one. A doubled quote
    // needs no case of its own: in 'it''s' the first of the pair closes the part and the second
    // opens it again at once.
    QChar quote;
    for (qsizetype i = open; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'`')
            quote = c;
        else if (c == u'[')
            quote = u']';
        else if (c == u'(')
            ++depth;
        else if (c == u')' && --depth == 0)
            return i;
    }
    return -1;
}

// The pieces of a text between the separators that stand outside quotes and brackets, trimmed;
// empty pieces are kept only where asked (a definition list keeps its places).
template <typename Separator>
QStringList splitOutsideQuotes(const QString& text, Separator isSeparator, bool keepEmpty) {
    QStringList parts;
    QString current;
    int depth = 0;
    QChar quote;
    for (const QChar c : text) {
        if (!quote.isNull()) {
            current += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        // Only a separator at depth 0 cuts, so the comma in "A DECIMAL(10,2), B TEXT" that stands
        // inside the parentheses stays in the first piece.
        if (depth == 0 && isSeparator(c)) {
            if (keepEmpty || !current.trimmed().isEmpty())
                parts << current.trimmed();
            current.clear();
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'`')
            quote = c;
        else if (c == u'[')
            quote = u']';
        else if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        current += c;
    }
    // The last piece is added only when it holds something, even with keepEmpty: a text ending in
    // a separator gives no empty piece at the end.
    if (!current.trimmed().isEmpty())
        parts << current.trimmed();
    return parts;
}

// Top-level words of a column definition: a quoted name or a parenthesised group is one word,
// and a group written without a space after a word ("VARCHAR(10)") stays with it.
QStringList definitionWords(const QString& text) {
    return splitOutsideQuotes(
        text, [](QChar c) { return c.isSpace(); }, false);
}

bool isWord(const QString& word, const char* keyword) {
    return word.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

// Marks where a column's type ends. A type can take several words, as in DOUBLE PRECISION, so the
// end is found by the first word that begins a constraint.
bool startsConstraint(const QString& word) {
    for (const char* k : {"CONSTRAINT", "PRIMARY", "NOT", "NULL", "UNIQUE", "CHECK", "DEFAULT",
                          "COLLATE", "REFERENCES", "GENERATED", "AS"})
        if (isWord(word, k))
            return true;
    return false;
}

// The constraint words without the null attribute (dropNull) and the default (dropDefault); a
// "CONSTRAINT <name>" that named a removed clause goes with it.
QStringList withoutClauses(const QStringList& words, bool dropNull, bool dropDefault) {
    QStringList kept;
    for (int i = 0; i < words.size(); ++i) {
        int end = i; // the last word of the clause at i, when it is removed
        if (dropNull && isWord(words.at(i), "NOT") && i + 1 < words.size() &&
            isWord(words.at(i + 1), "NULL"))
            end = i + 1;
        else if (dropNull && isWord(words.at(i), "NULL"))
            end = i;
        else if (isWord(words.at(i), "DEFAULT") && i + 1 < words.size()) {
            if (!dropDefault) {
                // Both words are taken together, so that the NULL of a default is not seen as the
                // null attribute on the next turn.
                kept << words.at(i) << words.at(i + 1); // "DEFAULT NULL" is a default
                ++i;
                continue;
            }
            end = i + 1;
        } else {
            kept << words.at(i);
            continue;
        }
        // For "CONSTRAINT nn NOT NULL", CONSTRAINT and nn are already in kept when NOT NULL is
        // removed, and would be left naming nothing. In "CONSTRAINT ck CHECK (A > 0) NOT NULL" the
        // last two kept words are CHECK and its group, so ck stays.
        if (kept.size() >= 2 && isWord(kept.at(kept.size() - 2), "CONSTRAINT"))
            kept.resize(kept.size() - 2);
        i = end;
    }
    return kept;
}

} // namespace

// Rebuilds the text as name, new type, old constraints that remain, then the added ones. With "QTY
// INTEGER DEFAULT 0 NOT NULL", type "NUMERIC(12,2)" and constraint "NULL", the old NOT NULL gives
// way and the result is "QTY NUMERIC(12,2) DEFAULT 0 NULL". A definition without any word comes
// back unchanged.
QString ChangedColumnDefinition(const QString& definition, const QString& type,
                                const QString& constraint) {
    const QStringList words = definitionWords(definition);
    if (words.isEmpty())
        return definition;
    auto firstConstraint = [](const QStringList& w, int from) {
        while (from < w.size() && !startsConstraint(w.at(from)))
            ++from;
        return from;
    };
    // A type text may carry constraints of its own ("VARCHAR(10) NOT NULL").
    const QStringList given = definitionWords(type + u' ' + constraint);
    const int typeEnd = firstConstraint(given, 0);
    const QStringList added = given.mid(typeEnd);
    bool givesNull = false;
    bool givesDefault = false;
    for (int i = 0; i < added.size(); ++i) {
        if (isWord(added.at(i), "DEFAULT")) {
            givesDefault = true;
            // Steps over the default's value, so that DEFAULT NULL does not count as a null
            // attribute. NOT NULL is noticed through its second word.
            ++i;
        } else if (isWord(added.at(i), "NULL")) {
            givesNull = true;
        }
    }
    QStringList parts{words.first()};
    parts << given.mid(0, typeEnd);
    // The search starts at 1 because word 0 is the column name, which may itself look like a
    // constraint word.
    parts << withoutClauses(words.mid(firstConstraint(words, 1)), givesNull, givesDefault);
    parts << added;
    return parts.join(u' ');
}

QStringList SplitDefinitions(const QString& body) {
    return splitOutsideQuotes(
        body, [](QChar c) { return c == u','; }, true);
}

int TRebuildPlan::FindColumn(const QString& name) const {
    for (size_t i = 0; i < Columns.size(); ++i)
        if (Columns[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// The name may be bare or in any of SQLite's quoting styles, and must be followed by a blank or a
// parenthesis: looking for FK_A does not find FK_AB. A constraint written without a name is not
// found.
int TRebuildPlan::FindConstraint(const QString& name) const {
    const QRegularExpression re(QStringLiteral("^CONSTRAINT\\s+[\"`\\[]?") +
                                    QRegularExpression::escape(name) +
                                    QStringLiteral("[\"`\\]]?(\\s|\\()"),
                                QRegularExpression::CaseInsensitiveOption);
    for (int i = 0; i < Constraints.size(); ++i)
        if (re.match(Constraints.at(i)).hasMatch())
            return i;
    return -1;
}

QString TRebuildPlan::CreateStatement(const QString& tableName) const {
    QStringList parts;
    for (const TRebuildColumn& c : Columns)
        parts << c.Definition.trimmed();
    // Table constraints have to come after all the columns in SQLite's grammar.
    parts << Constraints;
    QString s = QStringLiteral("CREATE TABLE ") + quoted(tableName) + QStringLiteral(" (") +
                parts.join(QStringLiteral(", ")) + u')';
    if (!Options.trimmed().isEmpty())
        s += u' ' + Options.trimmed();
    return s;
}

bool ReadSqliteTable(ado::Connection& connection, const QString& table, TRebuildPlan& plan,
                     QString& error) {
    // Starts from an empty plan, so nothing of an earlier read remains; after a failure the plan
    // may be partly filled and is not to be used.
    plan = TRebuildPlan();
    try {
        ado::Query q(connection);
        q.setSql(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND "
                                "lower(name) = lower(:pName)"));
        q.parameters().paramByName(QStringLiteral("pName")).setValue(table);
        q.open();
        if (q.eof()) {
            error = QStringLiteral("Table inexistante");
            return false;
        }
        // The catalogue's own spelling replaces the caller's, because the search ignores case
        // while the later one on tbl_name compares exactly.
        plan.Table = q.field(0).asString();
        const QString sql = q.field(1).asString();
        const qsizetype open = sql.indexOf(u'(');
        const qsizetype close = open < 0 ? -1 : closingParen(sql, open);
        if (close < 0) {
            error = QStringLiteral("Définition de la table illisible : ") + plan.Table;
            return false;
        }
        plan.Options = sql.mid(close + 1);
        QStringList columnParts;
        for (const QString& part : SplitDefinitions(sql.mid(open + 1, close - open - 1))) {
            if (isTableConstraint(part))
                plan.Constraints << part;
            else
                columnParts << part;
        }
        // The catalogue gives the names and the CREATE text gives the definitions; the two are
        // paired by position, hence the order by cid. A column without a matching piece gets its
        // quoted name alone as definition.
        q.setSql(QStringLiteral("SELECT name FROM pragma_table_info(:pName) ORDER BY cid"));
        q.parameters().paramByName(QStringLiteral("pName")).setValue(plan.Table);
        q.open();
        for (int i = 0; !q.eof(); q.next(), ++i) {
            TRebuildColumn c;
            c.Name = q.field(0).asString();
            c.Definition = i < columnParts.size() ? columnParts.at(i) : quoted(c.Name);
            plan.Columns.push_back(c);
        }
        // Indexes that SQLite makes by itself for UNIQUE or PRIMARY KEY have no sql. They are left
        // out because the constraints in the new CREATE TABLE bring them back.
        q.setSql(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE tbl_name = "
                                ":pName AND type IN ('index', 'trigger') AND sql IS NOT NULL "
                                "ORDER BY rowid"));
        q.parameters().paramByName(QStringLiteral("pName")).setValue(plan.Table);
        q.open();
        QStringList indexNames;
        for (; !q.eof(); q.next()) {
            if (q.field(0).asString() == QLatin1String("index")) {
                plan.IndexSql << q.field(2).asString();
                indexNames << q.field(1).asString();
            } else {
                plan.TriggerSql << q.field(2).asString();
            }
        }
        // The names were gathered first because q, which was reading the index list, is used again
        // here for each index. IndexColumns gets one entry per IndexSql entry, in the same order.
        for (const QString& index : indexNames) {
            q.setSql(QStringLiteral("SELECT name FROM pragma_index_info(:pName) ORDER BY seqno"));
            q.parameters().paramByName(QStringLiteral("pName")).setValue(index);
            q.open();
            QStringList cols;
            for (; !q.eof(); q.next())
                cols << q.field(0).asString();
            plan.IndexColumns << cols.join(u',');
        }
    } catch (const ado::Error& e) {
        error = e.message();
        return false;
    }
    return true;
}

// Columns are matched by name, so a column that is only in the changed plan is left out of the
// copy and takes its default. A renamed column would count as new. At least one column must be
// common to both plans, or the INSERT would have an empty list.
QStringList RebuildStatements(const TRebuildPlan& original, const TRebuildPlan& changed) {
    const QString work = QStringLiteral("maj_rebuild_") + original.Table;
    QStringList kept;
    QStringList values;
    for (const TRebuildColumn& c : changed.Columns)
        if (original.FindColumn(c.Name) >= 0) {
            kept << quoted(c.Name);
            values << (c.Source.isEmpty() ? quoted(c.Name) : c.Source);
        }
    QStringList s;
    s << changed.CreateStatement(work);
    s << QStringLiteral("INSERT INTO ") + quoted(work) + QStringLiteral(" (") + kept.join(u',') +
             QStringLiteral(") SELECT ") + values.join(u',') + QStringLiteral(" FROM ") +
             quoted(original.Table);
    // Dropping the table also drops its indexes and triggers, which frees their names for the
    // statements added below.
    s << QStringLiteral("DROP TABLE ") + quoted(original.Table);
    s << QStringLiteral("ALTER TABLE ") + quoted(work) + QStringLiteral(" RENAME TO ") +
             quoted(original.Table);
    for (int i = 0; i < original.IndexSql.size(); ++i) {
        bool complete = true;
        // An index is made again only if all its columns remain: with an index on A,B and B
        // dropped, the whole index goes. Empty entries are skipped and do not count as missing.
        for (const QString& col : original.IndexColumns.value(i).split(u',', Qt::SkipEmptyParts))
            if (changed.FindColumn(col) < 0)
                complete = false;
        if (complete)
            s << original.IndexSql.at(i);
    }
    s << original.TriggerSql;
    return s;
}

QString WithNullAttribute(const QString& definition, bool notNull) {
    static const QRegularExpression notNullRe(QStringLiteral("\\s+NOT\\s+NULL\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression nullRe(QStringLiteral("(?<!DEFAULT)\\s+NULL\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString d = definition;
    // NOT NULL has to go first; otherwise the second pattern would remove its NULL and leave a
    // lone NOT. That pattern spares the NULL of "DEFAULT NULL". So "A INTEGER NOT NULL" becomes "A
    // INTEGER", and gets NOT NULL back only when asked.
    d.replace(notNullRe, QString());
    d.replace(nullRe, QString());
    d = d.trimmed();
    if (notNull)
        d += QStringLiteral(" NOT NULL");
    return d;
}

} // namespace dbupgrade
