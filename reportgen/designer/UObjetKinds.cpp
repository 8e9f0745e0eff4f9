#include "UObjetKinds.h"

#include "UObjetCode.h"
#include "UObjetImage.h"
#include "UObjetRtf.h"
#include "UObjetScript.h"
#include "UObjetTexte.h"

namespace reportgen {

TObjetKind::~TObjetKind() = default;

const std::vector<const TObjetKind*>& ObjetKinds() {
    // Scripts and bar codes first; an image whose RTF field is set still draws as an image.
    static const std::vector<const TObjetKind*> kinds = {&ObjetScriptKind(), &ObjetCodeKind(),
                                                         &ObjetImageKind(), &ObjetRtfKind(),
                                                         &ObjetTexteKind()};
    return kinds;
}

const TObjetKind& KindOf(const TObjet& objet) {
    for (const TObjetKind* kind : ObjetKinds())
        if (kind->Holds(objet))
            return *kind;
    return ObjetTexteKind();
}

const TObjetKind* KindOfTool(int tool) {
    for (const TObjetKind* kind : ObjetKinds())
        if (tool >= 0 && kind->Tool() == tool)
            return kind;
    return nullptr;
}

} // namespace reportgen
