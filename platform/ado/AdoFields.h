#pragma once
// Fields of an open query: definitions (name, type, size, precision) and the values of the
// current row. A Field is a light view on its query and stays valid while the query is open.

#include "AdoParameters.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace ado {

class Query;

struct FieldDef {
    QString name;
    DataType dataType = DataType::Unknown;
    int size = 0;      // characters for texts, -1 when unknown
    int precision = 0; // digits for numbers
};

class Field {
public:
    Field(const Query* query, int index) : query_(query), index_(index) {}

    const FieldDef& def() const;
    const QString& fieldName() const { return def().name; }
    DataType dataType() const { return def().dataType; }
    int size() const { return def().size; }

    // Value of the current row; an invalid QVariant for Null.
    QVariant value() const;
    bool isNull() const;
    QString asString() const; // empty for Null; dates as "yyyy-MM-dd hh:mm:ss"
    qint32 asInteger() const; // 0 for Null or non-numbers
    qint64 asLargeInt() const;
    double asFloat() const; // accepts a comma or a point in texts
    bool asBoolean() const;
    QDateTime asDateTime() const; // invalid for Null; parses ISO texts (SQLite)
    QByteArray asBytes() const;   // blob bytes

    // While the query is in edit or insert state.
    void setValue(const QVariant& value);

private:
    const Query* query_;
    int index_;
};

} // namespace ado
