#pragma once
// The mention reference data that ships as SQL files in the program's "Datas" folder: a file is
// run line by line in one transaction (a savepoint inside the step's), and the "@" signs of the
// loaded mention texts become line breaks afterwards.
//
// File format: single-byte text (code page 1252), one statement a line; a line starting with
// "--" is a comment; every ";" of a line is removed before it runs; no blank line (an empty
// statement fails the load).

#include <QString>

namespace dbupgrade {

class TMaj;

namespace jorvanev4 {

// The path of a data file in the program's folder ("Datas/" + name), never the current folder.
QString DataFilePath(const QString& name);

// 0 when every statement ran and the file was committed; 2 when the file is missing, cannot be
// read or one of its statements fails (the file's statements are then rolled back).
quint8 RunSqlDataFile(TMaj& updater, const QString& path);

// Replaces "@" by CR LF in the three mention texts of EC_TYPE_MENTION: row by row on Access,
// one statement elsewhere. 0 or 2.
quint8 ConvertMentionLineBreaks(TMaj& updater);

// The Access update of one mention row: quotes doubled, "@" joined as chr(13) + chr(10).
QString AccessMentionLineBreakUpdate(const QString& category, const QString& order,
                                     const QString& title, const QString& model,
                                     const QString& text);
// The one update of the other kinds.
QString MentionLineBreakUpdate(const TMaj& updater);

} // namespace jorvanev4
} // namespace dbupgrade
