// An image object (any object whose record carries the image flag, whatever its kind number):
// nothing after the record for a picture from a field or a linked file; for an embedded picture
// its size and zlib stream, extracted into the temporary base folder on reading.
#pragma once

namespace reportgen {

class TObjetFields;

const TObjetFields& ObjetImageFields();

} // namespace reportgen
