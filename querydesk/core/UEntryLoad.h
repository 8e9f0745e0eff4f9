#pragma once
// Stored entries into the program's objects, as the windows and the unattended runs load them:
// a parameter file with the constants of its signature, a query, a collection, and a text
// saved. Each stored text is checked against its checksum first; with the developer switch
// on, the text is also copied to the program's temporary folder (owner-only).

#include "UCollection.h"
#include "UEntries.h"
#include "UReqText.h"
#include "UStartup.h"

namespace querydesk {

// The parameter file and the constants ('G') of its signature; false (nothing loaded) when its
// text was changed by hand or cannot be read.
bool LoadParamEntry(TEntryStore& store, const TBaseInfo& entry, const TEntryList& params,
                    TParamStruct& param, TProgramState& state);
// The query: the condition level taken from the entry, its text read; false when the text was
// changed by hand ("Le fichier de requête a été modifié manuellement" is for the caller to
// say, with mismatch set) or when the reading stopped.
bool LoadQueryEntry(TEntryStore& store, const TBaseInfo& entry, TReqStruct& query, TQueryText& text,
                    TProgramState& state, bool* mismatch = nullptr);
bool LoadCollectionEntry(TEntryStore& store, const TBaseInfo& entry, const TEntryList& queries,
                         TCollectionStruct& collection, TProgramState& state, bool* mismatch = nullptr);
// Stores the text of a query ('R') or collection ('C') entry, with its developer copy.
bool SaveEntry(TEntryStore& store, TBaseInfo& entry, const QByteArray& text, const TProgramState& state);

} // namespace querydesk
