/*
 * Spells the section, layer kind and key names by joining fixed prefixes with the caller's kind
 * and role, without checking that either is a known one.
 */
#include "UKalmoraSection.h"

namespace qvcarto::kalmora {

QString section() {
    return QStringLiteral("KALMORA");
}

const QStringList& planLayerKinds() {
    // Built on the first call and then handed out by reference, so looping over the kinds copies
    // nothing.
    static const QStringList kinds = {
        QStringLiteral("GUIDE"),   QStringLiteral("CONSTRUCTION"), QStringLiteral("EMPLACEMENT"),
        QStringLiteral("DECOUP1"), QStringLiteral("DECOUP2"),      QStringLiteral("DECOUP3"),
        QStringLiteral("DECOUP4"), QStringLiteral("DECOUP5"),      QStringLiteral("BATI")};
    return kinds;
}

const QStringList& planFieldRoles() {
    static const QStringList roles = {
        QStringLiteral("ID"),      QStringLiteral("NOM"),      QStringLiteral("RANG"),
        QStringLiteral("DECOUP1"), QStringLiteral("DECOUP2"),  QStringLiteral("DECOUP3"),
        QStringLiteral("DECOUP4"), QStringLiteral("DECOUP5"),  QStringLiteral("NOM_EMPL"),
        QStringLiteral("NB_RANG"), QStringLiteral("NB_EMPL"),  QStringLiteral("ID_CARTO"),
        QStringLiteral("LIBELLE"), QStringLiteral("IDCONSTRUC")};
    return roles;
}

QString nameKey(const QString& kind) {
    return QStringLiteral("NAME_") + kind;
}
QString pathKey(const QString& kind) {
    return QStringLiteral("PATH_") + kind;
}
QString aliasKey(const QString& kind) {
    return QStringLiteral("ALIAS_") + kind;
}
QString fieldKey(const QString& kind, const QString& role) {
    // The kind comes before the role: EMPLACEMENT with NOM gives FLD_EMPLACEMENT_NOM.
    return QStringLiteral("FLD_") + kind + u'_' + role;
}
QString concatKey(int n, const QString& kind) {
    // The number is filled in before the kind is appended, so a percent sign in the kind is never
    // taken for a placeholder. With 3 and BATI the key is FLD_CONCAT3_BATI.
    return QStringLiteral("FLD_CONCAT%1_").arg(n) + kind;
}
QString separatorKey(const QString& kind) {
    return QStringLiteral("CHAR_SEPARATOR_") + kind;
}
QString numAutoKey(const QString& kind) {
    return QStringLiteral("NUMERO_AUTO_") + kind;
}

} // namespace qvcarto::kalmora
