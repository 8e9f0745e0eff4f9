/*
 * Turns stored entry texts into parameter, query and collection objects, and saves edited texts.
 * Each load gets its content through TEntryStore::ReadContent and stops when that gives nothing;
 * only then is the text dumped and parsed, with flags about it left in TProgramState.
 */
#include "UEntryLoad.h"

#include "URuntime.h"

namespace querydesk {

bool LoadParamEntry(TEntryStore& store, const TBaseInfo& entry, const TEntryList& params,
                    TParamStruct& param, TProgramState& state) {
    const auto text = store.ReadContent(entry);
    if (!text)
        return false;
    DeveloperDump(state.DeveloperSwitch, state.TempFolder, "TParamInfo-Load.Txt", *text);
    // Cleared only once the text is in hand, so a refused entry leaves the former parameters in
    // place.
    param.Clear();
    param.LoadFromText(*text);
    for (const auto& e : params) {
        if (e->Type != "G" || e->Signature != entry.Signature)
            continue;
        // Constants that cannot be read are skipped without failing the load.
        if (const auto constants = store.ReadContent(*e))
            param.LoadConstantsText(*constants);
    }
    state.FormatConflict = param.FormatChanged;
    state.ParamLoaded = true;
    return true;
}

bool LoadQueryEntry(TEntryStore& store, const TBaseInfo& entry, TReqStruct& query, TQueryText& text,
                    TProgramState& state, bool* mismatch) {
    // Set before the content is read, so both levels change even when the text is then refused.
    query.Level = entry.Level;
    state.ConditionLevel = entry.Level;
    const auto content = store.ReadContent(entry, mismatch);
    if (!content)
        return false;
    state.FieldFormatChanged = false;
    DeveloperDump(state.DeveloperSwitch, state.TempFolder, "ReqIni-Load.Txt", *content);
    const bool read = ReadQueryText(query, *content, text);
    state.FieldFormatChanged = text.FormatChanged;
    return read;
}

bool LoadCollectionEntry(TEntryStore& store, const TBaseInfo& entry, const TEntryList& queries,
                         TCollectionStruct& collection, TProgramState& state, bool* mismatch) {
    const auto content = store.ReadContent(entry, mismatch);
    if (!content)
        return false;
    DeveloperDump(state.DeveloperSwitch, state.TempFolder, "CollecIni-Load.Txt", *content);
    ReadCollectionText(*content, queries, collection);
    return true;
}

bool SaveEntry(TEntryStore& store, TBaseInfo& entry, const QByteArray& text, const TProgramState& state) {
    // Any type other than C is dumped under the query file name.
    DeveloperDump(state.DeveloperSwitch, state.TempFolder,
                  entry.Type == "C" ? "CollecIni-Save.Txt" : "ReqIni-Save.Txt", text);
    return store.Store(entry, text);
}

} // namespace querydesk
