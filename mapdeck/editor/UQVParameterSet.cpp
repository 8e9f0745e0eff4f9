/*
 * Keeps named values in insertion order with a fallback to a parent set, and loads the
 * application's metadata from a JSON file into one set shared by the whole process. That set holds
 * one nested set per entry, which the type and source lookups read. InitMetadataWithFile must run
 * first: before it the shared set is null, and those lookups return an empty result or "NOT
 * DEFINED".
 */
#include "UQVParameterSet.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

namespace mapdeck {

namespace {
QVParameterSetPtr& metadataSet() {
    static QVParameterSetPtr set;
    return set;
}

QString textOf(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return QStringLiteral("nil");
    if (v.canConvert<QVParameterSetPtr>() && v.metaType() == QMetaType::fromType<QVParameterSetPtr>()) {
        const QVParameterSetPtr set = v.value<QVParameterSetPtr>();
        return set ? set->ToString() : QStringLiteral("nil");
    }
    return v.toString();
}
} // namespace

// Setting a known key again replaces the value but keeps the key's first place in the order.
void QVParameterSet::SetObjectForKey(const QVariant& obj, const QString& key) {
    if (!values_.contains(key))
        keys_ << key;
    values_.insert(key, obj);
}

// A key present here hides the parent's, even when its value is null. The chain of parents must
// end, as a missing key is searched all the way up.
QVariant QVParameterSet::ObjectForKey(const QString& key) const {
    if (values_.contains(key))
        return values_.value(key);
    return parent ? parent->ObjectForKey(key) : QVariant();
}

QString QVParameterSet::ToString() const {
    QString out = QStringLiteral("QVParameterSet :");
    for (const QString& k : keys_)
        out += QStringLiteral(" key = ") + k + QStringLiteral(" object : ") + textOf(values_.value(k));
    out += QStringLiteral(" ==>parent object : ") + (parent ? parent->ToString() : QStringLiteral("nil"));
    return out;
}

QVParameterSetPtr QVParameterSet::metadata() {
    return metadataSet();
}

void QVParameterSet::InitMetadataWithFile(const QString& metadataFile) {
    // The new set is installed before the file is read, so a failed load leaves an empty set and
    // not the former metadata. Holders of the former pointer keep the old set.
    metadataSet() = std::make_shared<QVParameterSet>();
    QFile file(metadataFile);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(("Impossible d'ouvrir le fichier " + metadataFile).toStdString());
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (doc.isNull())
        throw std::runtime_error(error.errorString().toStdString());
    // Both sections fill the same set, and a missing one adds nothing. When a key occurs in both,
    // the entry from "metadata" wins because it is read second.
    for (const char* section : {"parameter", "metadata"}) {
        const QJsonObject outer = doc.object().value(QLatin1String(section)).toObject();
        for (auto it = outer.begin(); it != outer.end(); ++it) {
            auto set = std::make_shared<QVParameterSet>();
            const QJsonObject inner = it.value().toObject();
            for (auto m = inner.begin(); m != inner.end(); ++m) {
                const QJsonValue v = m.value();
                // Every value is stored as text; objects and arrays become compact JSON, to be
                // parsed again by whoever needs their content.
                const QString text = v.isString() ? v.toString()
                                     : v.isObject() ? QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact))
                                     : v.isArray()  ? QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact))
                                                    : v.toVariant().toString();
                // Equals signs are removed from keys, so "=value" is found as "value".
                set->SetObjectForKey(text, QString(m.key()).remove(QLatin1Char('=')));
            }
            metadataSet()->SetObjectForKey(QVariant::fromValue(set), QString(it.key()).remove(QLatin1Char('=')));
        }
    }
}

// The result is a new set, but its entries are the shared ones: a change made through it changes
// the metadata too.
std::unique_ptr<QVParameterSet> QVParameterSet::ParameterForType(const QString& aType) {
    auto out = std::make_unique<QVParameterSet>();
    const QVParameterSetPtr meta = metadataSet();
    if (!meta)
        return out;
    for (const QString& k : meta->keys_) {
        const QVParameterSetPtr entry = meta->values_.value(k).value<QVParameterSetPtr>();
        // Without the test for "is", an entry lacking it would read as empty text and match an
        // empty type.
        if (entry && entry->ContainsKey(QStringLiteral("is")) &&
            entry->ObjectForKey(QStringLiteral("is")).toString().compare(aType, Qt::CaseInsensitive) == 0)
            out->SetObjectForKey(QVariant::fromValue(entry), k);
    }
    return out;
}

QVSource QVParameterSet::DefaultSource() {
    const QVParameterSetPtr meta = metadataSet();
    const QVParameterSetPtr source =
        meta && meta->ContainsKey(QStringLiteral("SOURCE")) ? meta->ObjectForKey(QStringLiteral("SOURCE")).value<QVParameterSetPtr>() : nullptr;
    return QVSource(source ? source->ObjectForKey(QStringLiteral("value")).toString() : QStringLiteral("NOT DEFINED"));
}

} // namespace mapdeck
