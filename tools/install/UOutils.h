#pragma once
// Small routines the installer's windows and steps share.

#include <QString>

namespace install {

// The n-th field (from 1) of a text cut at every separator; empty when n < 1 or missing.
QString Field(const QString& separator, const QString& text, int n);

// Moves a folder with its content to the user's trash, without a question; true when done.
bool RemoveFolder(const QString& path);

// A folder path with exactly one trailing "/".
QString WithSlash(const QString& path);

// "\" separators of the configuration file turned into "/".
QString NativePath(const QString& path);

} // namespace install
