/*
 * Defines how the designer treats script objects, through one stateless descriptor that
 * ObjetScriptKind shares among its callers. A script is recognised by its Kind alone, starts at a
 * set size that cannot be changed, and takes neither the properties step nor an RTF field.
 */
#include "UObjetScript.h"

#include "UDocument.h"
#include "UFScriptGlobal.h"
#include "UObjControls.h"
#include "UObjetImage.h"
#include "UObjetKinds.h"

namespace reportgen {

namespace {

class TScriptKind : public TObjetKind {
public:
    bool Holds(const TObjet& objet) const override { return objet.Kind == okScript; }
    int Tool() const override { return 3; }
    QString BaseName() const override { return QStringLiteral("Scripts"); }
    // The image flag is cleared because CopyKind later chooses by it: the copy of a new script
    // counts as a text until something sets the flag.
    void Start(TObjet& objet) const override {
        objet.Kind = okScript;
        objet.Image = false;
    }
    QSize NewSize() const override { return QSize(23, 23); }
    bool AsksProperties() const override { return false; }
    bool CreateControl(TObjet& objet, QWidget* panel, bool listWindow,
                       bool positioned) const override {
        return CreateScriptControl(objet, panel, listWindow, positioned);
    }
    void Edit(TObjet& objet, const TObjetEditContext& context) const override {
        EditScriptObjet(objet, context.Document, context.Parent);
    }
    bool Resizable() const override { return false; }
    int IconType() const override { return 3; }
    bool TakesRtfField() const override { return false; }
    // A copy is named, and drawn on the designer page, as an image or a text by its image flag.
    const TObjetKind& CopyKind(const TObjet& objet) const override {
        return ImageOrTextKind(objet);
    }
};

} // namespace

const TObjetKind& ObjetScriptKind() {
    static const TScriptKind kind;
    return kind;
}

} // namespace reportgen
