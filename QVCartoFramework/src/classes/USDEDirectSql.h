#pragma once
// The data query of the readers that take the spatial database's geometry object apart with
// plain SQL: the point blob and point count of the geometry column and the attribute columns,
// for the whole world, the empty extent (no row, fields kept) or a window. A window is widened
// by 5 units on every side (and cut to the layer's envelope when asked); rows are those whose
// envelope meets it, so that shapes crossing the edge of the view are read too.

#include "GisTypes.h"

#include <QString>
#include <QStringList>

namespace qvcarto {

QString sdeDirectSelectStatement(const QString& geom, const QStringList& fields,
                                 const QString& schemaOwner, const QString& table,
                                 const gis::TGIS_Extent& extent, const gis::TGIS_Extent& envelope,
                                 bool cutToEnvelope);

} // namespace qvcarto
