#pragma once
// A keyed set of values with an optional parent set that answers for the keys it lacks; the map
// object editor keeps one tool entry per name in one. A class-level metadata set, read from a
// JSON file, gives sets by declared type and the default data source.

#include "UQVSource.h"

#include <QHash>
#include <QMetaType>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace mapdeck {

class QVParameterSet;
using QVParameterSetPtr = std::shared_ptr<QVParameterSet>;

class QVParameterSet {
public:
    // The parent is not owned and must outlive the set.
    explicit QVParameterSet(const QVParameterSet* parentParamSet = nullptr) : parent(parentParamSet) {}
    virtual ~QVParameterSet() = default;

    // Adds the key or replaces its value (a null QVariant is a value too).
    void SetObjectForKey(const QVariant& obj, const QString& key);
    // The own value when the key is present, else the parent chain's; null at the end of it.
    QVariant ObjectForKey(const QString& key) const;
    bool ContainsKey(const QString& key) const { return values_.contains(key); }
    QString ToString() const;

    // Rebuilds the metadata set from the file; throws std::runtime_error when it cannot be read
    // or parsed (the set then exists, maybe partly filled).
    static void InitMetadataWithFile(const QString& metadataFile);
    // A new root set with every metadata entry whose "is" equals the type (ignoring case); the
    // entries are shared. Entries without "is" are left out.
    static std::unique_ptr<QVParameterSet> ParameterForType(const QString& aType);
    static QVSource DefaultSource();
    static QVParameterSetPtr metadata();

private:
    const QVParameterSet* parent;
    QStringList keys_; // in the order they came
    QHash<QString, QVariant> values_;
};

} // namespace mapdeck

Q_DECLARE_METATYPE(mapdeck::QVParameterSetPtr)
