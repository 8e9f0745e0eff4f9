/*
 * Hands out one shared content handler for okBarCode, built on first use.
 */
#include "UObjetCodeFields.h"

#include "UDocument.h"
#include "UObjetFields.h"

namespace reportgen {

const TObjetFields& ObjetCodeFields() {
    static const TContentFields fields(okBarCode);
    return fields;
}

} // namespace reportgen
