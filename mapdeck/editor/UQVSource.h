#pragma once
// A named data source.

#include <QString>

namespace mapdeck {

class QVSource {
public:
    explicit QVSource(const QString& name = {}) : srcName(name) {}
    QString SourceName() const { return srcName; }
    // Names compared without regard to case.
    bool isEqualToSource(const QVSource& src) const;
    QString ToString() const { return QStringLiteral("Source name = ") + srcName; }

private:
    QString srcName;
};

} // namespace mapdeck
