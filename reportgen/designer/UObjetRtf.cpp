/*
 * Ties an object to an RTF field and describes such objects to the designer. While Kind is
 * okRtfDocument, the content text holds the field name instead of rich text, so SetRtfField
 * changes Kind and content together and RtfFieldOf reads the content only for that kind.
 * ObjetRtfKind hands out one shared, stateless descriptor.
 */
#include "UObjetRtf.h"

#include "UDocument.h"
#include "UObjControls.h"
#include "UObjetKinds.h"
#include "UObjetProps.h"

namespace reportgen {

namespace {

// Made from a text object whose properties page names an RTF field; no tool of its own.
class TRtfKind : public TObjetKind {
public:
    bool Holds(const TObjet& objet) const override { return objet.Kind == okRtfDocument; }
    QString BaseName() const override { return QStringLiteral("Objet"); }
    void Start(TObjet& objet) const override {
        objet.Kind = okRtfDocument;
        objet.Image = false;
    }
    bool CreateControl(TObjet& objet, QWidget* panel, bool listWindow,
                       bool positioned) const override {
        return CreateTexteControl(objet, panel, listWindow, positioned);
    }
    void Edit(TObjet& objet, const TObjetEditContext& context) const override {
        EditObjetProperties(objet, context.Parent);
    }
};

} // namespace

std::optional<QString> RtfFieldOf(const TObjet& objet) {
    if (objet.Kind != okRtfDocument)
        return std::nullopt;
    return objet.ContentText();
}

void SetRtfField(TObjet& objet, const std::optional<QString>& field) {
    if (field) {
        objet.Kind = okRtfDocument;
        objet.SetContentText(*field);
    } else if (objet.Kind == okRtfDocument) {
        // The content was a field name, so it is cleared rather than left to show as text. An
        // object of another kind keeps its content when no field is given.
        objet.Kind = okText;
        objet.Content.clear();
    }
}

const TObjetKind& ObjetRtfKind() {
    static const TRtfKind kind;
    return kind;
}

} // namespace reportgen
