#pragma once
// Column types and expressions of the connected kind of database. Each gives an empty text for
// a kind that it does not handle (the callers then keep their own empty text). SQLite gets the
// text of its own affinities; MariaDB gets what the MySQL column of the dialect gives.

#include "AdoKinds.h"

#include <QString>

namespace dbupgrade {

class TdbType {
public:
    static QString IntegerType();
    static QString FloatType();
    static QString BooleanType();
    static QString NumberType(int precision);
    static QString DecimalType(int precision, int scale);
    static QString BlobType();
    static QString ClobType();
    static QString DateTimeType();
    static QString CharType(int size);
    static QString VarCharType(int size);
    static QString LongVarCharType();
    static QString LongTextType();
    static QString LongRawType();

    // A column type as a product step writes it, in the form the connected kind runs: the
    // file-database text type "TEXT(n)" is VARCHAR(n) on PostgreSQL; anything else unchanged.
    static QString ForKind(const QString& type);

    // The connection's kind (tbNone without a connection object).
    static ado::TTypeBase Kind();

    // Whether the product updaters write the statements of the kind. MariaDB has column types
    // here but no dialect of the steps (their updates, joins and types): a run on it would stop
    // half way with the schema changed.
    static bool HasUpdaterDialect(ado::TTypeBase kind);
    // The refusal of a kind without a dialect, naming the kinds that have one.
    static QString UnsupportedKindText(ado::TTypeBase kind);
};

class TdbFunction {
public:
    static QString Upper(const QString& text);
    static QString UpperNoAccent(const QString& expression);
    static bool HasHiddenColumns();
};

} // namespace dbupgrade
