/*
 * Hands out one shared content handler for okRtfDocument, built on first use.
 */
#include "UObjetRtfFields.h"

#include "UDocument.h"
#include "UObjetFields.h"

namespace reportgen {

const TObjetFields& ObjetRtfFields() {
    static const TContentFields fields(okRtfDocument);
    return fields;
}

} // namespace reportgen
