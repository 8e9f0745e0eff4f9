/*
 * Turns ":name" statement texts into positional ones and holds the values bound to them. One
 * scanner feeds both text functions: parseParameterNames lists the distinct names, and
 * namedToPositional writes the "?" text with the name of each place. The parameter list is looked
 * up through a hash that is filled at look-up time, with a plain scan as fallback. Adding or
 * clearing parameters stamps the list with a new generation number, by which a caller can tell
 * that remembered positions are stale.
 */
#include "AdoParameters.h"

#include "AdoError.h"

#include <QFile>
#include <QIODevice>
#include <atomic>

namespace ado {

namespace {
// One counter serves the whole process, so two lists changed separately cannot carry the same
// number. The first number given is 1, which leaves 0 for a list that was never changed.
quint64 nextGeneration() {
    static std::atomic<quint64> counter{0};
    return ++counter;
}
} // namespace

// Signed and unsigned integers of one width share a type. An invalid variant has no known type id
// and ends in Unknown.
DataType dataTypeOfMetaType(QMetaType type) {
    switch (type.id()) {
    case QMetaType::QString:
        return DataType::String;
    case QMetaType::Int:
    case QMetaType::UInt:
        return DataType::Integer;
    case QMetaType::Short:
    case QMetaType::UShort:
        return DataType::SmallInt;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return DataType::LargeInt;
    case QMetaType::Double:
    case QMetaType::Float:
        return DataType::Float;
    case QMetaType::Bool:
        return DataType::Boolean;
    case QMetaType::QDateTime:
        return DataType::DateTime;
    case QMetaType::QDate:
        return DataType::Date;
    case QMetaType::QTime:
        return DataType::Time;
    case QMetaType::QByteArray:
        return DataType::Blob;
    default:
        return DataType::Unknown;
    }
}

bool isTextType(DataType type) {
    return type == DataType::String || type == DataType::Memo || type == DataType::FmtMemo ||
           type == DataType::FixedChar || type == DataType::WideString;
}

Parameter::Parameter(const QString& n, DataType type, ParamDirection dir, int sz,
                     const QVariant& value)
    : name(n), dataType(type), direction(dir), size(sz), value_(value) {}

void Parameter::setValue(const QVariant& value) {
    value_ = value;
    // The first value of a known type settles the type, and later values leave it alone. After an
    // invalid value it is still Unknown, so the next value can decide.
    if (dataType == DataType::Unknown)
        dataType = dataTypeOfMetaType(value.metaType());
}

// The previous type is given up: an Integer parameter set to null becomes a String one and is
// bound as a null text.
void Parameter::setNull() {
    dataType = DataType::String;
    size = 1;
    value_ = QVariant();
}

// Covers both an invalid variant, as setNull leaves it, and a valid variant that holds a typed
// null.
bool Parameter::isNull() const {
    return !value_.isValid() || value_.isNull();
}

void Parameter::loadFromFile(const QString& path, DataType type) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(
            QStringLiteral("Lecture du fichier « %1 » impossible : %2").arg(path, f.errorString()));
    QByteArray bytes = f.readAll();
    // A short read is an error, never a truncated value stored as if whole.
    if (f.error() != QFileDevice::NoError || (!f.isSequential() && bytes.size() != f.size()))
        throw Error(
            QStringLiteral("Lecture du fichier « %1 » impossible : %2").arg(path, f.errorString()));
    // Type and value change only after the checks above, so a failed load leaves the parameter as
    // it was.
    dataType = type;
    value_ = std::move(bytes);
}

// A text type decodes the bytes as UTF-8 into a string; other types keep the raw bytes.
void Parameter::loadFromStream(QIODevice& stream, DataType type) {
    dataType = type;
    const QByteArray bytes = stream.readAll();
    value_ = isTextType(type) ? QVariant(QString::fromUtf8(bytes)) : QVariant(bytes);
}

Parameter* Parameters::findParam(const QString& name) {
    // The names made since the last look-up join the table now: a statement whose parameters
    // are only bound in order (positional) never pays for it.
    for (; indexed_ < items_.size(); ++indexed_) {
        const QString key = items_.at(indexed_).name.toCaseFolded();
        // The first parameter of a name keeps its entry, so a duplicate added later does not
        // shadow it.
        if (!byName_.contains(key))
            byName_.insert(key, int(indexed_));
    }
    // The name is a public field and may have changed since it was indexed, so a hit counts only
    // if the parameter there still bears the name asked for.
    const auto it = byName_.constFind(name.toCaseFolded());
    if (it != byName_.cend() && *it < items_.size() &&
        items_[*it].name.compare(name, Qt::CaseInsensitive) == 0)
        return &items_[*it];
    // Not in the table (or a name changed since): the list itself decides.
    for (auto& p : items_)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

const Parameter* Parameters::findParam(const QString& name) const {
    // The look-up may add entries to the name table, hence the cast; the parameters themselves are
    // not altered.
    return const_cast<Parameters*>(this)->findParam(name);
}

Parameter& Parameters::paramByName(const QString& name) {
    if (Parameter* p = findParam(name))
        return *p;
    throw Error(QStringLiteral("Paramètre « %1 » introuvable.").arg(name));
}

Parameter& Parameters::createParameter(const QString& name, DataType type, ParamDirection dir,
                                       int size, const QVariant& value) {
    // The returned reference points into the list, so a later createParameter or clear can
    // invalidate it.
    items_.append(Parameter(name, type, dir, size, value));
    generation_ = nextGeneration();
    return items_.last();
}

void Parameters::clear() {
    items_.clear();
    byName_.clear();
    // Must go back to 0 along with the emptied table, or parameters added later would count as
    // already indexed.
    indexed_ = 0;
    generation_ = nextGeneration();
}

namespace {

// Calls found(start, length, name) for every ":name" outside literals and comments.
template <typename Found> void scanParameters(const QString& sql, Found found) {
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        // A doubled quote needs no case of its own: in 'it''s' one literal ends at the second
        // quote and another starts at the third. An unclosed quote runs to the end of the text.
        if (c == u'\'' || c == u'"') {
            const qsizetype close = sql.indexOf(c, i + 1);
            i = close < 0 ? n : close;
            continue;
        }
        if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            const qsizetype eol = sql.indexOf(u'\n', i);
            i = eol < 0 ? n : eol;
            continue;
        }
        if (c != u':')
            continue;
        // Both colons are stepped over, so "x::text" does not yield a parameter "text".
        if (i + 1 < n && sql.at(i + 1) == u':') {
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == u'_'))
            ++j;
        // In "a = :id" the colon is at 4 and j stops at 7, so found receives (4, 3, "id"). A colon
        // with no name after it is not reported and stays in the text.
        if (j > i + 1)
            found(i, j - i, sql.mid(i + 1, j - i - 1));
        i = j - 1;
    }
}

} // namespace

QStringList parseParameterNames(const QString& sql) {
    QStringList names;
    scanParameters(sql, [&](qsizetype, qsizetype, const QString& name) {
        // The spelling of the first appearance is kept: ":Id" followed by ":ID" gives "Id" alone.
        if (!names.contains(name, Qt::CaseInsensitive))
            names << name;
    });
    return names;
}

// Copies the text between parameters and puts "?" in their place; copied marks the end of the last
// parameter replaced. "a = :id OR b = :id" becomes "a = ? OR b = ?" with "id" twice in order.
QString namedToPositional(const QString& sql, QStringList* order) {
    QString out;
    qsizetype copied = 0;
    scanParameters(sql, [&](qsizetype start, qsizetype len, const QString& name) {
        out += QStringView(sql).mid(copied, start - copied);
        out += u'?';
        copied = start + len;
        if (order)
            order->append(name);
    });
    // Adds what follows the last parameter, or the whole text when there was none.
    out += QStringView(sql).mid(copied);
    return out;
}

} // namespace ado
