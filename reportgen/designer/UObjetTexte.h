// Text objects: rich text edited in the object editor, drawn as a rich-text control.
#pragma once

namespace reportgen {

class TObjetKind;

const TObjetKind& ObjetTexteKind();

} // namespace reportgen
