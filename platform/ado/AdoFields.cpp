/*
 * Turns the current row's value of one column into the type a caller asks for. Reading goes
 * through value(), which fetches the cell from the query by index, so a Field holds no data and
 * follows the query as its current row changes. The typed readers first give their neutral result
 * for Null, then convert by the type the driver delivered, with extra parsing for texts. Writing
 * hands the value back to the query.
 */
#include "AdoFields.h"

#include "AdoError.h"
#include "AdoQuery.h"
#include "Cp1252.h"

namespace ado {

const FieldDef& Field::def() const {
    return query_->defs_.at(size_t(index_));
}

QVariant Field::value() const {
    const QVariant& v = query_->currentValue(index_);
    // A typed null is folded into an invalid QVariant, so the readers below need only test
    // isValid().
    return v.isNull() ? QVariant() : v;
}

bool Field::isNull() const {
    const QVariant& v = query_->currentValue(index_);
    return !v.isValid() || v.isNull();
}

QString Field::asString() const {
    const QVariant v = value();
    if (!v.isValid())
        return {};
    switch (v.metaType().id()) {
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QByteArray:
        // Blob bytes map one to one to characters U+0000 to U+00FF, so no byte is lost or decoded.
        if (dataType() == DataType::Blob)
            return QString::fromLatin1(v.toByteArray());
        // An old site's Windows-1252 text, as the site's other texts are read.
        return rtl::isValidUtf8(v.toByteArray()) ? QString::fromUtf8(v.toByteArray())
                                                 : rtl::fromCp1252(v.toByteArray());
    default:
        return v.toString();
    }
}

qint32 Field::asInteger() const {
    return qint32(asLargeInt());
}

qint64 Field::asLargeInt() const {
    const QVariant v = value();
    if (!v.isValid())
        return 0;
    bool ok = false;
    const qint64 i = v.toLongLong(&ok);
    if (ok)
        return i;
    // Reached by texts such as "12,5": asFloat() gives 12.5 and the cast cuts it to 12; a
    // non-number gives 0.
    const double d = asFloat();
    return qint64(d);
}

double Field::asFloat() const {
    const QVariant v = value();
    if (!v.isValid())
        return 0.0;
    bool ok = false;
    double d = v.toDouble(&ok);
    if (!ok && v.metaType().id() == QMetaType::QString) {
        QString s = v.toString().trimmed();
        s.replace(u',', u'.');
        d = s.toDouble(&ok);
    }
    return ok ? d : 0.0;
}

bool Field::asBoolean() const {
    const QVariant v = value();
    if (!v.isValid())
        return false;
    if (v.metaType().id() == QMetaType::QString) {
        // "Vrai", " T " and "-1" are true; "0" and any word not listed are false, since a failed
        // number parse gives 0.
        const QString s = v.toString().trimmed().toLower();
        return s == QLatin1String("true") || s == QLatin1String("t") ||
               s == QLatin1String("vrai") || (s.toLongLong() != 0);
    }
    return v.toBool();
}

QDateTime Field::asDateTime() const {
    const QVariant v = value();
    if (!v.isValid())
        return {};
    switch (v.metaType().id()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return v.toDate().startOfDay();
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        // A format must match the whole text. Slashed dates are read day first: "03/04/2024" is 3
        // April.
        for (const char* fmt :
             {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-ddThh:mm:ss", "yyyy-MM-dd hh:mm:ss.zzz",
              "yyyy-MM-ddThh:mm:ss.zzz", "yyyy-MM-dd hh:mm", "yyyy-MM-dd", "dd/MM/yyyy hh:mm:ss",
              "dd/MM/yyyy"}) {
            const QDateTime dt = QDateTime::fromString(s, QLatin1String(fmt));
            if (dt.isValid())
                return dt;
        }
        return {};
    }
    default:
        return v.toDateTime();
    }
}

QByteArray Field::asBytes() const {
    const QVariant v = value();
    if (!v.isValid())
        return {};
    if (v.metaType().id() == QMetaType::QString)
        return v.toString().toUtf8();
    return v.toByteArray();
}

void Field::setValue(const QVariant& value) {
    // The view keeps a const pointer, so writing casts it away; the Query object itself must not
    // have been declared const.
    const_cast<Query*>(query_)->setCurrentValue(index_, value);
}

} // namespace ado
