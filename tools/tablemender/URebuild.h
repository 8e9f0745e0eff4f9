#pragma once
// The attribute command: a table of a SQLite database rebuilt with changed fields (type and
// size, NOT NULL, a check against empty texts), its rows, indexes, triggers and foreign keys
// kept. A copy of the table goes first into the backup database "newbase.mdb" beside the
// database; the rebuild itself is one transaction, so a failure leaves the table whole, and the
// backup is removed only once the new table holds as many rows.

#include "UCommandText.h"

#include <QString>
#include <functional>

namespace tablemender {

struct TRebuildUi {
    std::function<void(const QString&)> SetStep; // the status window's step text
    std::function<void()> ProcessMessages;
};

enum class TRebuildEnd {
    Done,     // the end text follows
    EndAtOnce // the program ends without the end text
};

TRebuildEnd RebuildTable(const TAttributeCommand& command, const TRebuildUi& ui);

// Whether the rows fit the new definition; shows the reason when not (a database error is a
// refusal too).
bool CheckExistingData(const TAttributeCommand& command, const QString& file);
bool SaveTableCopy(const QString& table, const QString& file, const QString& backup);
bool TableOpens(const QString& table, const QString& file);

QString BackupFileFor(const QString& file);

// The SQLite column type of a field type of the command (size for texts); empty when none.
QString ColumnTypeOf(int typeCode, int size);
// A column definition with another type: "NAME TYPE CONSTRAINTS".
QString WithColumnType(const QString& definition, const QString& type);
// A column definition with or without the check that refuses an empty text.
QString WithEmptyTextCheck(const QString& definition, const QString& column, bool refuseEmpty);

} // namespace tablemender
