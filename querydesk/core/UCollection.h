#pragma once
// A collection: stored queries printed one after another, each checked or not. Its text
// ([Général] and [Requêtes] "000", "001"... = <query id>§<checked>) is stored packed in RQ_FIC
// like a query's.

#include "UEntries.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace querydesk {

struct TCollecObj {
    int QueryId = 0;
    bool Checked = true;
};

struct TCollectionStruct {
    std::vector<TCollecObj> Items;
    int ImpMode = 0;
    bool Distinct = true;
    int MaxResult = 0;

    void Add(int queryId, bool checked) { Items.push_back({queryId, checked}); }
};

// <id>§<checked>
QString CollectionLine(const TCollecObj& item);
QByteArray WriteCollectionText(const TCollectionStruct& collection);
// Reads the text; a query id that the stored queries no longer hold is said ("La requête ID
// <id> n'existe plus") and left out, a later format is said and the reading goes on.
void ReadCollectionText(const QByteArray& text,
                        const std::vector<std::unique_ptr<TBaseInfo>>& queries,
                        TCollectionStruct& into);

} // namespace querydesk
