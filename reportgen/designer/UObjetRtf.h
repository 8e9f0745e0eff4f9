// RTF document objects: a rich-text control bound to an RTF field, edited on its properties page.
#pragma once

namespace reportgen {

class TObjetKind;

const TObjetKind& ObjetRtfKind();

} // namespace reportgen
