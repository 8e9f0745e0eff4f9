#pragma once
// Column types and expressions of the connected kind of database. Each gives an empty text for
// a kind that it does not handle (the callers then keep their own empty text). SQLite gets the
// text of its own affinities; MariaDB gets what the MySQL column of the dialect gives.

#include "AdoKinds.h"

#include <QString>

namespace dbupgrade {

class TRunConnexion;

// The types of one kind, or of the kind of a run's connection object read at each call (an
// updater's: the updaters are one, so that their steps write TdbType::IntegerType() as is).
class TdbType {
public:
    explicit TdbType(ado::TTypeBase kind) : kind_(kind) {}
    explicit TdbType(const TRunConnexion* run) : run_(run) {}

    QString IntegerType() const;
    QString FloatType() const;
    QString BooleanType() const;
    QString NumberType(int precision) const;
    QString DecimalType(int precision, int scale) const;
    QString BlobType() const;
    QString ClobType() const;
    QString DateTimeType() const;
    QString CharType(int size) const;
    QString VarCharType(int size) const;
    QString LongVarCharType() const;
    QString LongTextType() const;
    QString LongRawType() const;

    // A column type as a product step writes it, in the form the connected kind runs: the
    // file-database text type "TEXT(n)" is VARCHAR(n) on PostgreSQL; anything else unchanged.
    QString ForKind(const QString& type) const;

    // The kind (tbNone for a run without connection object).
    ado::TTypeBase Kind() const;

    // Whether the product updaters write the statements of the kind. MariaDB has column types
    // here but no dialect of the steps (their updates, joins and types): a run on it would stop
    // half way with the schema changed.
    static bool HasUpdaterDialect(ado::TTypeBase kind);
    // The refusal of a kind without a dialect, naming the kinds that have one.
    static QString UnsupportedKindText(ado::TTypeBase kind);

private:
    const TRunConnexion* run_ = nullptr; // not owned
    ado::TTypeBase kind_ = ado::tbNone;
};

class TdbFunction {
public:
    static QString Upper(ado::TTypeBase kind, const QString& text);
    static QString UpperNoAccent(ado::TTypeBase kind, const QString& expression);
    static bool HasHiddenColumns(const TRunConnexion& run);
};

} // namespace dbupgrade
