/*
 * Copies the SDFI address from the current user's settings into the civil-status parameter table,
 * reporting on a single status row whose result is also the one returned.
 */
#include "UMajJorvaneV4Sdfi.h"

#include "Registry.h"
#include "UMaj.h"

namespace dbupgrade::jorvanev4 {

QString SdfiSettingsKey() {
    return QStringLiteral("\\Software\\Quorvel\\Mise à jour des bases de données\\Jorvane");
}

QString SdfiUrl() {
    const auto v = registry::readValue(registry::HKEY_CURRENT_USER, SdfiSettingsKey(),
                                       QStringLiteral("SDFI_URL"));
    return v ? v->text.trimmed() : QString();
}

quint8 UpdateSdfiUrl(TMaj& updater) {
    const int row = TMaj::AddStatusRow(QStringLiteral(" Mise à jour de l'adresse SDFI"));
    const QString url = SdfiUrl();
    quint8 result = 0;
    // SdfiUrl trims the value, so a setting made only of blanks counts as missing too, and the
    // address already stored is left untouched.
    if (url.isEmpty()) {
        TMaj::AddRowDetail(row, QStringLiteral("L'adresse SDFI n'est pas paramétrée (SDFI_URL)."));
        result = 1;
    } else if (!updater.Execute(QStringLiteral("UPDATE EC_INFOGENE SET LIB_PARA = :pParam0 WHERE "
                                               "CLE_PARA = 'SDFI_URL'"),
                                {url})) {
        // Called right after the failed statement, so that the details belong to it.
        TMaj::AddErrorDetails(row);
        result = 2;
    }
    TMaj::SetRowResult(row, result);
    return result;
}

} // namespace dbupgrade::jorvanev4
