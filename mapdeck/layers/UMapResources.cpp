#include "UMapResources.h"

#include <QFile>

// The resources live in a static library: register them before the first look-up.
static void initMapArtwork() {
    static const bool done = [] {
        Q_INIT_RESOURCE(mapdeck_art);
        return true;
    }();
    (void)done;
}

namespace mapdeck {

namespace {
QString pathOf(const QString& name) {
    return QStringLiteral(":/mapdeck/") + name;
}
} // namespace

bool hasLibraryResource(const QString& name) {
    initMapArtwork();
    return !name.isEmpty() && QFile::exists(pathOf(name));
}

QImage libraryPng(const QString& name) {
    if (!hasLibraryResource(name))
        return {};
    QImage image(pathOf(name), "PNG");
    return image;
}

} // namespace mapdeck
