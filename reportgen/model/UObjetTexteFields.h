// A text object: its RTF bytes.
#pragma once

namespace reportgen {

class TObjetFields;

const TObjetFields& ObjetTexteFields();

} // namespace reportgen
