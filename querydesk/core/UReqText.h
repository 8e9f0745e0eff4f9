#pragma once
// The stored text of a query (INI sections [Général], [Champs], [Ordre tri],
// [Ordre opération], [Condition <id>], [Graph]) written from and read into a TReqStruct, with
// the conversion of texts of the older format, whose keys were dictionary names.
//
// Reading stops, answering false, on a later format or a damaged condition line; the messages
// for the user are added to TReqStruct::Messages. The chart section is written when its
// settings are complete.

#include "UGraphInfo.h"
#include "UReqStruct.h"

#include <QByteArray>

namespace querydesk {

struct TQueryOptions {
    int ImpMode = 0;
    bool Distinct = true;
    int MaxResult = 0;
    int FormatVer = 1;
};

struct TQueryText {
    TQueryOptions Options;
    TGraphInfo Chart; // [Graph], written when complete
    // Set when a field's column changed type since the query was saved.
    bool FormatChanged = false;
};

QByteArray WriteQueryText(TReqStruct& query, const TQueryText& text);
bool ReadQueryText(TReqStruct& query, const QByteArray& bytes, TQueryText& text);
// The older format turned into the current one (FormatVer 1), as lines of text.
// A stored query text whose [Graph] takes the keys of the settings one at a time (keys of the
// other chart family stay), or loses its [Graph].
QByteArray MergeChartSection(const QByteArray& stored, const TGraphInfo& chart);
QByteArray EraseChartSection(const QByteArray& stored);
QByteArray ConvertOldQueryText(const TReqStruct& query, const QByteArray& bytes);

} // namespace querydesk
