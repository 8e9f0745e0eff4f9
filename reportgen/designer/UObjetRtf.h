// RTF document objects: a rich-text control bound to an RTF field, edited on its properties page.
#pragma once

#include <QString>

#include <optional>

namespace reportgen {

class TObjet;
class TObjetKind;

const TObjetKind& ObjetRtfKind();
// The RTF field an object is bound to; none when it is no RTF document.
std::optional<QString> RtfFieldOf(const TObjet& objet);
// The properties page's RTF field: an object becomes an RTF document bound to it, or with none
// an RTF document becomes a text object again.
void SetRtfField(TObjet& objet, const std::optional<QString>& field);

} // namespace reportgen
