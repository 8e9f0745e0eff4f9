#pragma once
// Trace of the data access layer: connections opened (connection string with passwords masked)
// and statements run (text and parameter values, values of password parameters masked). No
// handler installed: nothing is traced. The handler is called on the thread that runs the
// statement.

#include <QString>
#include <functional>

namespace ado {

using TraceHandler = std::function<void(const QString& line)>;

void setTraceHandler(TraceHandler handler);
bool traceEnabled();
void trace(const QString& line);

// True for a parameter or item name that holds a secret ("PASS", "PWD", "MDP" in any case).
bool isSecretName(const QString& name);

} // namespace ado
