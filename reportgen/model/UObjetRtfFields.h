// A linked RTF document: the document's name.
#pragma once

namespace reportgen {

class TObjetFields;

const TObjetFields& ObjetRtfFields();

} // namespace reportgen
