#pragma once
// Small helpers of the launcher panel: the dashed trace log, the version text, accent folding
// for the item search and the three text hashes that make a custom shortcut's key.

#include <QByteArray>
#include <QString>

namespace homepanel {

// Switched on at library load when "homepanel.trc" exists in the current folder.
void SetTraceEnabled(bool on);
bool TraceEnabled();
// Deletes "homepanel.log" in the current folder (a fresh log at each load).
void ClearTraceLog();
int TraceDepth();
// One line in "homepanel.log": stamp, one "-" per level, text. ">" opens a level, "<" closes
// it. Never throws, whatever happens to the file.
void Trace(const QString& text);

// "homepanel version : a.b.c (d)" from the version the library was built with.
QString VersionText();

// Composed characters split into base and sign; only letters, digits and blanks kept.
QString RemoveAccents(const QString& text);

// The hashes work on the Windows-1252 bytes of the text.
QString ElfHashText(const QByteArray& bytes);
QString Md5Hex(const QByteArray& bytes);
QString TableHashHex(const QByteArray& bytes);
// Md5Hex, ElfHashText and TableHashHex of target followed by parameters, joined.
QString ShortcutKey(const QString& target, const QString& params);

} // namespace homepanel
