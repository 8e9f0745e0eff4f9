#pragma once
// The web address of the national statistics institute's file-exchange service, which the
// civil-status sites keep in their "SDFI_URL" parameter. The address is a setting of the
// program (value "SDFI_URL" of the current user's key SdfiSettingsKey()), never built in.

#include <QString>

namespace dbupgrade {

class TMaj;

namespace jorvanev4 {

QString SdfiSettingsKey();
// The setting, trimmed; empty when it is not set.
QString SdfiUrl();
// One bound UPDATE of the parameter row (no row is added when the site has none); without the
// setting nothing is written and the row warns (1).
quint8 UpdateSdfiUrl(TMaj& updater);

} // namespace jorvanev4
} // namespace dbupgrade
