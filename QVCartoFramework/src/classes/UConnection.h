#pragma once
// One database connection per distinct connection string for the whole library, so that the
// many readers of one map share it.
//
// Strings are compared exactly (case counts). A new string's connection is opened once to prove
// that it works, then closed: pooled connections rest closed and are opened again, through
// openOnDemand, by the queries that run on them. A pooled connection is never tested again.
// Failures give none, keep "Bad connection :" + the message as the last error text (never
// cleared by a success) and append a line to "CartoLogs/erreurs_connexion.log".
// The pool owns its connections until releaseConnexions; the library's unloading or the end of
// the program closes those still pooled, released or not.
// User-interface thread only.

#include "UMSFoundation.h"

#include <QString>

namespace ado {
class Connection;
}

namespace qvcarto {

// The error log could not be written.
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

class Connection {
public:
    Connection() = delete;

    // The pooled connection of that string, or none. Raises EInOutError when the error log
    // cannot be written (the pool and the last error text then stay as they were).
    static ado::Connection* getConnection(const QString& connectionString);
    static QString getErrorMessage();
    static void releaseConnexions();
    static void writeErrorLog(const QString& text);

    // Opens a pooled connection that rests closed; raises ado::Error when it cannot.
    static void openOnDemand(ado::Connection& connection);
    static int pooledCount();
};

} // namespace qvcarto
