#pragma once
// The SQL services of the functions object: next keys (counted on in memory in script-only
// mode), quoting of values and identifiers, concatenation and substring expressions of the
// connected kind, and single-value lookups. The program's functions object derives from this
// class; its files and text utilities live there.

#include "AdoKinds.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace database {

class cConnexion;

class cFonctionsSql {
public:
    cFonctionsSql() = default;
    // Fragments of this connection object's kind, keys and lookups on its connection.
    explicit cFonctionsSql(const cConnexion& connexion) : connexion_(&connexion) {}
    virtual ~cFonctionsSql() = default;

    int NextId(const QString& table, const QString& keyColumn);
    QString QuotedSql(const QString& value) const;
    QString SqlConcat(const QString& left, const QString& right,
                      const QString& separator = {}) const;
    QString SqlSubstring(const QString& expression, int start, int length) const;
    QString QuoteIdentifier(const QString& name) const;
    QVariant LookupValue(const QString& table, const QString& field, const QString& keyColumn,
                         const QVariant& keyValue) const;
    QVariant LookupValueWhere(const QString& table, const QString& field,
                              const QString& condition) const;

    QStringList KeyCounters; // "TABLE=last key", names ignoring case
    // The table's counter set to its highest key as last read: a later script-only run hands
    // out the keys after it.
    void SetKeyCounter(const QString& table, int highest);

    // The same fragments for an explicit kind (no connection needed).
    static QString QuotedSqlFor(ado::TTypeBase kind, const QString& value);
    static QString SqlConcatFor(ado::TTypeBase kind, const QString& left, const QString& right,
                                const QString& separator);
    static QString SqlSubstringFor(ado::TTypeBase kind, const QString& e, int start, int length);
    static QString QuoteIdentifierFor(ado::TTypeBase kind, const QString& name);

protected:
    // The connection object the fragments, keys and lookups follow; none: no kind, and a key
    // or a lookup throws std::logic_error.
    virtual const cConnexion* Connection() const { return connexion_; }

private:
    ado::TTypeBase Kind() const;
    const cConnexion& Connected() const;
    const cConnexion* connexion_ = nullptr;
};

} // namespace database
