/*
 * Finds an object's kind by asking the registered kinds in order, the first match winning, with
 * text as the fallback.
 */
#include "UObjetKinds.h"

#include "UObjetTexte.h"

namespace reportgen {

TObjetKind::~TObjetKind() = default;

const TObjetKind& KindOf(const TObjet& objet) {
    for (const TObjetKind* kind : ObjetKinds())
        if (kind->Holds(objet))
            return *kind;
    return ObjetTexteKind();
}

const TObjetKind* KindOfTool(int tool) {
    // Kinds that no tool makes answer -1, so a negative tool must not match them.
    for (const TObjetKind* kind : ObjetKinds())
        if (tool >= 0 && kind->Tool() == tool)
            return kind;
    return nullptr;
}

const TObjetKind& CopyKindOf(const TObjet& objet) {
    return KindOf(objet).CopyKind(objet);
}

} // namespace reportgen
