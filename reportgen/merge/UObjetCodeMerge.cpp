/*
 * Makes a merged bar code from a report object by looking up the field value its content names.
 * Only the bytes and the type number are stored here; the bars are drawn later by the drawer that
 * DrawObjetFus calls.
 */
#include "UObjetCodeMerge.h"

#include "UConditions.h"
#include "UDocument.h"
#include "UObjetMerge.h"
#include "UPageFus.h"
#include "UReportServices.h"

#include "Cp1252.h"

namespace reportgen {

namespace {

// With the image flag set a bar code is drawn as a picture.
class TCodeMerge : public TObjetMerge {
public:
    bool Holds(const TObjet& objet) const override {
        return objet.Kind == okBarCode && !objet.Image;
    }
    bool Merge(TObjetFus& merged, TObjet& objet, TObjetMergeContext& context) const override {
        merged.Kind = fkBarCode;
        Trace(QString::fromUtf8("Cr\xc3\xa9"
                                "ation d'un code barre \"") +
              objet.Name + QStringLiteral("\""));
        QString value;
        GetFieldValue(context.Data(), objet.ContentText(), value);
        merged.Text = rtl::toCp1252(value);
        // Kept to one byte, the size the type has in the page stream.
        merged.BarCodeType = quint8(objet.ImageSource);
        return true;
    }
};

} // namespace

const TObjetMerge& ObjetCodeMerge() {
    static const TCodeMerge kind;
    return kind;
}

} // namespace reportgen
