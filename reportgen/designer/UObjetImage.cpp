/*
 * Describes images to the designer's kind registry and offers the choice between image and text by
 * the image flag alone. An image is not a Kind value of its own but a flag set on top of one, so
 * recognising, starting and editing it all have to consider both fields.
 */
#include "UObjetImage.h"

#include "UDocument.h"
#include "UObjControls.h"
#include "UObjetKinds.h"
#include "UObjetProps.h"
#include "UObjetTexte.h"

namespace reportgen {

namespace {

class TImageKind : public TObjetKind {
public:
    bool Holds(const TObjet& objet) const override {
        // Scripts and bar codes keep their own kind whatever the flag says, while an RTF document
        // with the flag set counts as an image.
        return objet.Image && objet.Kind != okScript && objet.Kind != okBarCode;
    }
    int Tool() const override { return 1; }
    QString BaseName() const override { return QStringLiteral("Image"); }
    void Start(TObjet& objet) const override {
        objet.Kind = okText;
        objet.Image = true;
    }
    // From a field, fitted, centred and reduced only, the frame following the picture.
    void Placed(TObjet& objet) const override {
        // The field name is kept in ImageFile, so clearing it means that no field is chosen yet.
        objet.ImageSource = isField;
        objet.ImageFile.clear();
        objet.CenterHorizontally = objet.CenterVertically = true;
        // The image dialog ticks KeepProportions and ReduceOnly only when Stretch is set too, so
        // the three go together.
        objet.AutoSizeFrame = objet.Stretch = objet.ReduceOnly = objet.KeepProportions = true;
    }
    bool CreateControl(TObjet& objet, QWidget* panel, bool listWindow,
                       bool positioned) const override {
        return CreateImageControl(objet, panel, listWindow, positioned);
    }
    // The picture is reloaded only after EditImage has returned true, when the new source and file
    // are in the object; cancelling keeps the current picture.
    void Edit(TObjet& objet, const TObjetEditContext& context) const override {
        // An image bound to an RTF field is edited on its properties page.
        if (objet.Kind == okRtfDocument)
            EditObjetProperties(objet, context.Parent);
        else if (EditImage(objet, context.Parent))
            LoadObjetImage(objet);
    }
    int IconType() const override { return 2; }
    bool ShowsTextFlags() const override { return false; }
};

} // namespace

const TObjetKind& ObjetImageKind() {
    static const TImageKind kind;
    return kind;
}

// Kind is not consulted, so a CopyKind override can call this without going back through KindOf.
const TObjetKind& ImageOrTextKind(const TObjet& objet) {
    return objet.Image ? ObjetImageKind() : ObjetTexteKind();
}

} // namespace reportgen
