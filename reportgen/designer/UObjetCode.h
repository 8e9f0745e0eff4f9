// Bar-code objects: a Code 39 or EAN13 bar code of a field, edited in the bar-code dialog.
#pragma once

namespace reportgen {

class TObjetKind;

const TObjetKind& ObjetCodeKind();

} // namespace reportgen
