// Image objects: a picture from a field, a linked file or the report, edited in the image dialog.
#pragma once

namespace reportgen {

class TObjet;
class TObjetKind;

const TObjetKind& ObjetImageKind();
// The kind the image flag alone names: the image's when set, else the text's.
const TObjetKind& ImageOrTextKind(const TObjet& objet);

} // namespace reportgen
