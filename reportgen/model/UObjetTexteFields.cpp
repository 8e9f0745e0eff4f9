/*
 * Shared okText content handler, which FieldsOf also uses for unclaimed objects.
 */
#include "UObjetTexteFields.h"

#include "UDocument.h"
#include "UObjetFields.h"

namespace reportgen {

const TObjetFields& ObjetTexteFields() {
    static const TContentFields fields(okText);
    return fields;
}

} // namespace reportgen
