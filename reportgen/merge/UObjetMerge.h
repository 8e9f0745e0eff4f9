// What each kind of report object draws on a merged page: a text merged with the run's words, an
// RTF document's text, a bar code of a field's value, a picture read from its file, nothing for a
// script, which runs its scripts instead. One unit per kind, found here by object; the build
// writes the list from the kinds reportgen/ names. The frame (name, place, size, borders), the
// anchoring and the laying out of a text stay with the merge, the same for every kind.
#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace richtext {
class TRichText;
}

namespace reportgen {

class TObjet;
class TObjetFus;
class TReportData;
class TTextMerge;

// What the merge lends a kind while it draws one object.
class TObjetMergeContext {
public:
    virtual ~TObjetMergeContext();
    virtual const TReportData& Data() const = 0;
    // The file a picture object shows, inside the report's or the library's folder for a ".\"
    // name; empty when it has none.
    virtual QString PicturePath(const TObjet& objet) = 0;
    // The text of the object laid out into merged (its RTF bytes and height), from the rich text
    // the kind starts from.
    virtual void MergeText(TObjetFus& merged, TObjet& objet, const TTextMerge& kind) = 0;
};

class TObjetMerge {
public:
    virtual ~TObjetMerge();
    // The object is of this kind; no two kinds hold the same object.
    virtual bool Holds(const TObjet& objet) const = 0;
    // Draws the object into merged, whose frame is set; false when nothing is drawn (the object
    // is then left off the page).
    virtual bool Merge(TObjetFus& merged, TObjet& objet, TObjetMergeContext& context) const = 0;
    // Its fields take the run's words (running totals among them); a text already merged with
    // the same words is taken again.
    virtual bool MergesFields() const { return false; }
    // Its scripts run with the bands' scripts while it is visible.
    virtual bool RunsScripts() const { return false; }
};

// The kinds drawn as a merged text.
class TTextMerge : public TObjetMerge {
public:
    bool Merge(TObjetFus& merged, TObjet& objet, TObjetMergeContext& context) const override;
    // The rich text the merge starts from; null for the object's own text.
    virtual std::unique_ptr<richtext::TRichText> Document(const TObjet& objet,
                                                          const TReportData& data) const;
};

// Every kind's drawing; written by the build from the kinds' list.
const std::vector<const TObjetMerge*>& ObjetMergeKinds();
// The drawing of an object: for a kind number no unit knows, its own text with no field merged.
const TObjetMerge& MergeOf(const TObjet& objet);

} // namespace reportgen
