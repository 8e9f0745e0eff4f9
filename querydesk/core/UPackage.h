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

// What an imported package may hold, checked on the sizes its archive declares before anything
// is stored (reading never goes past a declared size).
struct TPackageLimits {
    qint64 MaxEntrySize = kPackageEntryLimit; // one entry once extracted
    qint64 MaxTotalSize = 256LL << 20;        // all entries once extracted
    int MaxEntries = 10000;                   // entries of the archive
    qint64 MaxRatio = 100;                    // extracted bytes per compressed byte...
    qint64 RatioFloor = 1LL << 20;            // ...for entries larger than this
};
// The limits the import applies (tests lower them).
TPackageLimits& PackageLimits();

// The condition levels a query may have.
inline constexpr int kMinQueryLevel = 1;
inline constexpr int kMaxQueryLevel = 3;

// False, with a French message, when the query or its parameter file is missing or a file
// cannot be written; documents: those listed for the query, in their order.
bool ExportQuery(TEntryStore& store, TFonctEtat& runs, const TBaseInfo& query,
                 const TEntryList& params, std::vector<TEtat>& documents, const QString& archive,
                 QString* message = nullptr);

enum class TImportResult { Imported, Cancelled, Refused };

// Confirm shows the new query's information (true: validated). Imported, the new entry.
// Refused, with a French message, for a package over the limits or whose query level is none
// of the levels; the number of documents it announces is bounded by the entries it holds.
TImportResult ImportPackage(TEntryStore& store, TFonctEtat& runs, const TEntryList& params,
                            TProgramState& state, int currentLevel, const QString& archive,
                            const std::function<bool(TBaseInfo&)>& confirm,
                            TBaseInfo* imported = nullptr);

} // namespace querydesk
