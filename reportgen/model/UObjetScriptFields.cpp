/*
 * Hands out one shared content handler for okScript, built on first use.
 */
#include "UObjetScriptFields.h"

#include "UDocument.h"
#include "UObjetFields.h"

namespace reportgen {

const TObjetFields& ObjetScriptFields() {
    static const TContentFields fields(okScript);
    return fields;
}

} // namespace reportgen
