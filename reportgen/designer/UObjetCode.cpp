/*
 * Describes bar codes to the designer's kind registry: how an object is recognised as one,
 * started, given its control and edited. The rest falls back on the defaults of TObjetKind, apart
 * from the text flags and the RTF field, which a bar code does not offer. The single instance
 * holds no state, as what varies is read from the object passed in.
 */
#include "UObjetCode.h"

#include "UDocument.h"
#include "UObjControls.h"
#include "UObjetImage.h"
#include "UObjetKinds.h"
#include "UObjetProps.h"

namespace reportgen {

namespace {

class TCodeKind : public TObjetKind {
public:
    // Only Kind is tested, so a set image flag does not stop an object from being a bar code.
    bool Holds(const TObjet& objet) const override { return objet.Kind == okBarCode; }
    int Tool() const override { return 2; }
    QString BaseName() const override { return QStringLiteral("Code"); }
    void Start(TObjet& objet) const override {
        objet.Kind = okBarCode;
        objet.Image = false;
    }
    bool CreateControl(TObjet& objet, QWidget* panel, bool listWindow,
                       bool positioned) const override {
        return CreateBarCodeControl(objet, panel, listWindow, positioned);
    }
    void Edit(TObjet& objet, const TObjetEditContext& context) const override {
        EditBarCode(objet, context.Parent);
    }
    bool ShowsTextFlags() const override { return false; }
    bool TakesRtfField() const override { return false; }
    // A copy is named, and drawn on the designer page, as an image or a text by its image flag.
    const TObjetKind& CopyKind(const TObjet& objet) const override {
        // Start leaves Image false, so a bar code made with the tool copies as a text; with the
        // flag set it would copy as an image.
        return ImageOrTextKind(objet);
    }
};

} // namespace

const TObjetKind& ObjetCodeKind() {
    static const TCodeKind kind;
    return kind;
}

} // namespace reportgen
