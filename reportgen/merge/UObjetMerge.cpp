/*
 * Finds the drawing for an object by asking each registered kind in turn whether it holds it. Text
 * kinds share one Merge, which hands the work back to the context along with the kind, so that the
 * context can ask for its Document.
 */
#include "UObjetMerge.h"

#include "UPageFus.h"

#include "RichText.h"

namespace reportgen {

TObjetMergeContext::~TObjetMergeContext() = default;
TObjetMerge::~TObjetMerge() = default;

bool TTextMerge::Merge(TObjetFus& merged, TObjet& objet, TObjetMergeContext& context) const {
    context.MergeText(merged, objet, *this);
    return true;
}

std::unique_ptr<richtext::TRichText> TTextMerge::Document(const TObjet&, const TReportData&) const {
    return nullptr;
}

namespace {

// Holds nothing: only what no kind holds comes here.
class TUnknownMerge : public TTextMerge {
public:
    bool Holds(const TObjet&) const override { return false; }
};

} // namespace

const TObjetMerge& MergeOf(const TObjet& objet) {
    for (const TObjetMerge* kind : ObjetMergeKinds())
        if (kind->Holds(objet))
            return *kind;
    static const TUnknownMerge unknown;
    return unknown;
}

} // namespace reportgen
