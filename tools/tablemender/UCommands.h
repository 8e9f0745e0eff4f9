#pragma once
// The three short commands of tablemender, on the database found from their data sources:
// "SQL" stores a query (a view here), "EXECUTE" runs one statement as given, "COMPRESSE"
// compacts the file. Each reports a database failure by an error box with the engine's text.

#include <QString>

namespace tablemender {

// name1 "@" name2 "@" query name "@" SQL text (which may hold "@" and may be empty: then the
// stored query is deleted).
void StoreQuery(const QString& arguments);
void ReplaceStoredQuery(const QString& arguments);
// name1 "@" name2 "@" statement.
void ExecuteStatement(const QString& arguments);
// name1 "@" name2. The compacted copy "TEMPO.mdb" is made beside the database and then takes
// its name in one rename, so the database is never missing.
void CompactBase(const QString& arguments);

// The items of an argument text: count - 1 texts before the next "@", then the rest.
// False when an "@" is missing.
bool SplitArguments(const QString& arguments, int count, QStringList& items);

} // namespace tablemender
