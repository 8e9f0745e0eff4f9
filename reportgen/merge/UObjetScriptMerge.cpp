/*
 * Claims script objects for the merge. Its Merge returns false so the object is left off the page,
 * while RunsScripts tells the merge to run its scripts.
 */
#include "UObjetScriptMerge.h"

#include "UDocument.h"
#include "UObjetMerge.h"

namespace reportgen {

namespace {

class TScriptMerge : public TObjetMerge {
public:
    bool Holds(const TObjet& objet) const override { return objet.Kind == okScript; }
    bool Merge(TObjetFus&, TObjet&, TObjetMergeContext&) const override { return false; }
    bool RunsScripts() const override { return true; }
};

} // namespace

const TObjetMerge& ObjetScriptMerge() {
    static const TScriptMerge kind;
    return kind;
}

} // namespace reportgen
