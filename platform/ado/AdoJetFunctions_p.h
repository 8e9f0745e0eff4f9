#pragma once
// Jet functions registered on SQLite connections for stored SQL written for Access.

struct sqlite3;

namespace ado::detail {

// Returns the SQLite error text, empty on success.
const char* registerJetFunctions(sqlite3* db);
// The functions every SQLite connection gets on opening (UPPER_NO_ACCENT).
const char* registerTextFunctions(sqlite3* db);

} // namespace ado::detail
