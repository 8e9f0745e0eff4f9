/*
 * Builds a temporary tree of MSTE objects, one dictionary per location entry filled through the
 * name table kKeys, and returns the text into which that tree encodes itself.
 */
#include "UMSTEEncod.h"

#include "UMSTEClasses.h"

namespace qvcarto {

namespace {

struct KeyRow {
    const char* msteKey;
    const char* inputKey;
};

// Values are added in row order. An input key without a row here does not reach the text.
constexpr KeyRow kKeys[] = {
    {"CIM", "FLD_EMPL_DECOUP_CODE1"},
    {"D1", "FLD_EMPL_DECOUP_CODE2"},
    {"D2", "FLD_EMPL_DECOUP_CODE3"},
    {"D3", "FLD_EMPL_DECOUP_CODE4"},
    {"D4", "FLD_EMPL_DECOUP_CODE5"},
    {"D5", "FLD_EMPL_DECOUP_CODE6"},
    {"EMPL", "NUM_EMPL"},
    {"IDC", "ID_CARTO_EMPL"},
};

} // namespace

void MSTEEncod::initMSTEEncod(bool withLog, const QString& loggerFileName) {
    cWriteToLog = withLog;
    cLogFileName = loggerFileName;
}

QString MSTEEncod::encodeListToMSTE(const QList<const TDictObjString*>* lst) const {
    TObjectList array(true);
    if (lst) {
        for (const TDictObjString* entry : *lst) {
            // Values are owned by the dictionary, the dictionaries by the array.
            auto* dictionary = new TMSDictionary(10, true);
            // Added before the entry is tested, so an absent entry still takes its place and
            // positions in the text match those in the list.
            array.Add(dictionary);
            if (!entry)
                continue;
            for (const KeyRow& row : kKeys) {
                const auto it = entry->constFind(QLatin1String(row.inputKey));
                if (it != entry->constEnd())
                    dictionary->AddValue(QLatin1String(row.msteKey), new TMSString(it->ToString()));
            }
        }
    }
    return array.MSTEncodedString();
}

QString MSTEEncod::encodeListToMSTE(const QList<TDictObjString>& lst) const {
    // Holds pointers into lst and copies no entry; they are used only during this call.
    QList<const TDictObjString*> entries;
    entries.reserve(lst.size());
    for (const TDictObjString& d : lst)
        entries.append(&d);
    return encodeListToMSTE(&entries);
}

} // namespace qvcarto
