// The library's trace: on for the life of the loaded library exactly when "reportgen.trc" lay
// beside the library file at load; the file is then deleted so each load starts a new trace.
// Each line is "dd/mm/yyyy - hh:nn:ss-zzz - " and the message. Writing errors are swallowed and
// without the switch no work is done at all.
#pragma once

#include <QString>

namespace reportgen {

// Reads the switch in the folder (ending with a separator or not) and fixes the trace file.
void InitTrace(const QString& libraryFolder);
// Switches the trace off (unload).
void DoneTrace();
bool TraceOn();
QString TraceFileName();
void WriteTrace(const QString& message);
// "Oui" / "Non" for trace lines.
QString BoolToOuiNon(bool flag);

} // namespace reportgen
