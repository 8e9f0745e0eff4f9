/*
 * Repeats connection and user check until the user is admitted, connecting fails or no further try
 * is wanted.
 */
#include "ULogin.h"

#include "UConnexion.h"

namespace database {

TLoginSteps ConnexionLoginSteps(cConnexion& cnx) {
    return {[&cnx] { return cnx.Execute(); }, [&cnx] { return cnx.CheckUserPassword(); },
            [&cnx] { cnx.Disconnect(); }, nullptr};
}

TLoginEnd RunLogin(const TLoginSteps& steps) {
    for (;;) {
        if (!steps.Connect())
            return TLoginEnd::NotConnected;
        if (steps.CheckUser())
            return TLoginEnd::Admitted;
        // Comes before the question, so the refused connection is not held while waiting.
        steps.Disconnect();
        if (!steps.AskAgain || !steps.AskAgain())
            return TLoginEnd::Refused;
    }
}

} // namespace database
