/*
 * Defines how the designer treats text objects, through one stateless descriptor that
 * ObjetTexteKind shares. The kind okText is not enough to recognise one, as the image flag must be
 * off too; Start sets both, so Holds is true for a new object.
 */
#include "UObjetTexte.h"

#include "UDocument.h"
#include "UEdit.h"
#include "UObjControls.h"
#include "UObjetKinds.h"

namespace reportgen {

namespace {

class TTexteKind : public TObjetKind {
public:
    bool Holds(const TObjet& objet) const override { return objet.Kind == okText && !objet.Image; }
    int Tool() const override { return 0; }
    QString BaseName() const override { return QStringLiteral("Objet"); }
    void Start(TObjet& objet) const override {
        objet.Kind = okText;
        objet.Image = false;
    }
    bool CreateControl(TObjet& objet, QWidget* panel, bool listWindow,
                       bool positioned) const override {
        return CreateTexteControl(objet, panel, listWindow, positioned);
    }
    void Edit(TObjet& objet, const TObjetEditContext& context) const override {
        // The section is made active before the editor opens, so it stays active however the edit
        // ends. A null ActiveSection skips this.
        if (context.ActiveSection)
            *context.ActiveSection = context.Section;
        EditTexteObjet(objet, context.Section, context.Parent);
    }
    bool SharesTableColumns() const override { return true; }
};

} // namespace

const TObjetKind& ObjetTexteKind() {
    static const TTexteKind kind;
    return kind;
}

} // namespace reportgen
