#pragma once
// A program's login on its connection object: connect, check the user, and after a refusal
// disconnect and ask whether to try again. The cash desk and the update program log in through
// it; each step can be replaced, so that a login can be driven without a screen.

#include <functional>

namespace database {

class cConnexion;

struct TLoginSteps {
    std::function<bool()> Connect;   // false: no connection, the login ends
    std::function<bool()> CheckUser; // false: refused, its message shown
    std::function<void()> Disconnect;
    std::function<bool()> AskAgain; // after a refusal; empty: no second try
};

// The connection object's own steps (Execute, CheckUserPassword, Disconnect), no second try;
// the object outlives them.
TLoginSteps ConnexionLoginSteps(cConnexion& cnx);

enum class TLoginEnd { Admitted, NotConnected, Refused };

TLoginEnd RunLogin(const TLoginSteps& steps);

} // namespace database
