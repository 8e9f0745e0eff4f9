/*
 * Runs a callback under handlers ordered from the project's own exception type to anything else;
 * each logs a warning prefixed with the caller's label.
 */
#include "GisEventGuard.h"

#include "GisTypes.h"

#include <QtGlobal>
#include <exception>

namespace gis {

void GisGuardEvent(const char* where, const std::function<void()>& work) noexcept {
    try {
        work();
    } catch (const EGIS_Exception& e) {
        qWarning("%s: %s", where, qUtf8Printable(e.message()));
    } catch (const std::exception& e) {
        qWarning("%s: %s", where, e.what());
    } catch (...) {
        qWarning("%s: exception inconnue", where);
    }
}

} // namespace gis
