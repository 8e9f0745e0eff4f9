/*
 * Picks the handler of an object's file part by asking each listed kind in turn, with text as the
 * fallback, and implements the content bytes that several kinds share.
 */
#include "UObjetFields.h"

#include "UDocument.h"
#include "UEtaFile.h"
#include "UEtaText_p.h"
#include "UObjetTexteFields.h"

namespace reportgen {

TObjetFields::~TObjetFields() = default;

bool TContentFields::Holds(const TObjet& objet) const {
    return !objet.Image && objet.Kind == m_kind;
}

void TContentFields::Read(TObjet& objet, TEtaStream& stream, quint32 length,
                          const TEtaReadOptions&) const {
    if (length == 0)
        return;
    if (length > stream.Remaining())
        eta::Truncated("contenu d'objet");
    // The whole part is consumed even if a zero byte cuts the content, so the stream stands at
    // what follows. Five bytes "ab", zero, "cd" leave "ab", which Write later stores with length
    // 2.
    QByteArray content = stream.Read(length, "contenu d'objet");
    const qsizetype zero = content.indexOf('\0');
    objet.Content = zero < 0 ? content : content.left(zero);
}

quint32 TContentFields::Write(const TObjet& objet, QByteArray& out) const {
    out += objet.Content;
    return static_cast<quint32>(objet.Content.size());
}

const TObjetFields& FieldsOf(const TObjet& objet) {
    for (const TObjetFields* kind : ObjetFieldKinds())
        if (kind->Holds(objet))
            return *kind;
    return ObjetTexteFields();
}

} // namespace reportgen
