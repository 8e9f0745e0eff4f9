#pragma once
// Query packages (".exc", a zip archive at whose root lie "Export.req", the query's stored
// content byte for byte, "Export.exi", its description, and "Etat<i>.eta", the reports of its
// documents): written from one database, read into another as a new query with its documents.

#include "UEntries.h"
#include "UFonctEtat.h"

#include <QString>
#include <functional>
#include <vector>

namespace querydesk {

// Entries larger than this are refused on import (a package holds a query and its reports).
inline constexpr qint64 kPackageEntryLimit = 64LL * 1024 * 1024;

// False, with a French message, when the query or its parameter file is missing or a file
// cannot be written; documents: those listed for the query, in their order.
bool ExportQuery(TEntryStore& store, TFonctEtat& runs, const TBaseInfo& query,
                 const TEntryList& params, std::vector<TEtat>& documents, const QString& archive,
                 QString* message = nullptr);

enum class TImportResult { Imported, Cancelled, Refused };

// Confirm shows the new query's information (true: validated). Imported, the new entry.
TImportResult ImportPackage(TEntryStore& store, TFonctEtat& runs, const TEntryList& params,
                            TProgramState& state, int currentLevel, const QString& archive,
                            const std::function<bool(TBaseInfo&)>& confirm,
                            TBaseInfo* imported = nullptr);

} // namespace querydesk
