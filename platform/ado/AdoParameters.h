#pragma once
// Statement parameters, written ":name" in the statement text (or "?" when the text is sent
// positional). Bound by name: every place of a name gets its value. Values go to the engine as
// bound values, never into the text.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class QIODevice;

namespace ado {

enum class DataType {
    Unknown,
    String,
    Memo,
    FmtMemo,
    FixedChar,
    WideString,
    Integer,
    SmallInt,
    LargeInt,
    Float,
    BCD,
    Boolean,
    DateTime,
    Date,
    Time,
    Blob
};

enum class ParamDirection { Input, Output, InputOutput };

// Text types (quoted in trace texts).
bool isTextType(DataType type);
// The data type of a value of that Qt type; Unknown for a type with no column type.
DataType dataTypeOfMetaType(QMetaType type);

class Parameter {
public:
    Parameter() = default;
    Parameter(const QString& name, DataType type, ParamDirection direction, int size,
              const QVariant& value);

    QString name;
    DataType dataType = DataType::Unknown;
    ParamDirection direction = ParamDirection::Input;
    int size = 0;

    const QVariant& value() const { return value_; }
    void setValue(const QVariant& value); // also infers the type when it is Unknown
    void setNull();                       // a Null text parameter of size 1
    bool isNull() const;
    // Reads a whole file as a blob; throws ado::Error when the file cannot be read.
    void loadFromFile(const QString& path, DataType type = DataType::Blob);
    void loadFromStream(QIODevice& stream, DataType type = DataType::Memo);

private:
    QVariant value_;
};

class Parameters {
public:
    int count() const { return int(items_.size()); }
    Parameter& at(int index) { return items_[index]; }
    const Parameter& at(int index) const { return items_[index]; }
    // Ignoring case, the first of that name; nullptr when missing. Looked up by a table of the
    // names, so that a statement of thousands of values binds them in linear time.
    Parameter* findParam(const QString& name);
    const Parameter* findParam(const QString& name) const;
    Parameter& paramByName(const QString& name); // throws ado::Error when missing
    Parameter& createParameter(const QString& name, DataType type, ParamDirection direction,
                               int size, const QVariant& value = {});
    void clear();

    QList<Parameter>::iterator begin() { return items_.begin(); }
    QList<Parameter>::iterator end() { return items_.end(); }

    // Changes whenever parameters are added or removed (never for new values), so that a query
    // may keep where each name sits between runs.
    quint64 generation() const { return generation_; }

private:
    QList<Parameter> items_;
    quint64 generation_ = 0;
    QHash<QString, int> byName_; // case-folded name -> first parameter of that name
    qsizetype indexed_ = 0;      // parameters already in byName_
};

// Names of the ":name" parameters of a statement, in order of first appearance, outside quoted
// literals and comments; "::" (PostgreSQL cast) is not a parameter.
QStringList parseParameterNames(const QString& sql);

// The statement with every ":name" replaced by "?"; order receives the name of each place in
// order (a name used twice appears twice).
QString namedToPositional(const QString& sql, QStringList* order);

} // namespace ado
