#pragma once
// The cash desk's start: connection, login (retried on request), rights, database version.
// Each step that touches the outside world is a replaceable function so that the sequence can
// be driven without a screen.

#include "AdoKinds.h"

#include <QString>
#include <functional>

namespace commun {
class TAdoCnx;
}
namespace database {
class cConnexion;
}

namespace regie {

class TDroits;

inline constexpr int ProgramDbVersion = 6; // "06"

struct TStartSteps {
    std::function<bool()> Connect;
    std::function<bool()> CheckUser;
    std::function<void()> Disconnect;
    std::function<ado::TTypeBase()> Kind;
    std::function<QString()> UserCode;
    std::function<QString()> DatabaseVersion;
    // Whether to try again after a refused login; asks the user when empty.
    std::function<bool()> AskReconnect;
};

// The steps on this connection object (which outlives them); the connection arguments are the
// command line's unless given.
TStartSteps DefaultStartSteps(database::cConnexion& cnx, const QString& commandLine = {});

// True when the main window may open; every refusal has shown its message.
bool RunStartup(const TStartSteps& steps, TDroits& rights, QString& version);

// Passwords left empty by the command line may come from REGIE_PASSWORD (the application
// user's) and REGIE_DB_PASSWORD (the database user's), into the connection component.
void TakePasswordsFromEnvironment(commun::TAdoCnx& c);

} // namespace regie
