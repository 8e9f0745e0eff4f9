// Image objects: a picture from a field, a linked file or the report, edited in the image dialog.
#pragma once

namespace reportgen {

class TObjetKind;

const TObjetKind& ObjetImageKind();

} // namespace reportgen
