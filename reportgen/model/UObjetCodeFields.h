// A bar code: the name of the field it encodes.
#pragma once

namespace reportgen {

class TObjetFields;

const TObjetFields& ObjetCodeFields();

} // namespace reportgen
