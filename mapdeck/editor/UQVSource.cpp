/*
 * Matches data sources by name alone, so "Main" equals "MAIN".
 */
#include "UQVSource.h"

namespace mapdeck {

bool QVSource::isEqualToSource(const QVSource& src) const {
    return srcName.compare(src.srcName, Qt::CaseInsensitive) == 0;
}

} // namespace mapdeck
