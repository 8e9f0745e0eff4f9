/*
 * Claims plain text objects and has their fields merged; the laying out and the starting text come
 * unchanged from TTextMerge.
 */
#include "UObjetTexteMerge.h"

#include "UDocument.h"
#include "UObjetMerge.h"

namespace reportgen {

namespace {

class TTexteMerge : public TTextMerge {
public:
    bool Holds(const TObjet& objet) const override { return objet.Kind == okText && !objet.Image; }
    bool MergesFields() const override { return true; }
};

} // namespace

const TObjetMerge& ObjetTexteMerge() {
    static const TTexteMerge kind;
    return kind;
}

} // namespace reportgen
