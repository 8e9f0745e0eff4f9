#pragma once
// The chart settings of a query ([Graph] of its text): the kind, the sizes of the preview and
// the keys of that kind, charts 0-7 or the age pyramid (8). Integers are decimal, booleans
// "-1"/"0", the others texts.

#include <QString>
#include <QStringList>

namespace querydesk {

struct TGraphInfo {
    int ChartHeight = 100;
    int ChartWidth = 100;
    QString Title;
    int TypeGraph = 0;
    QString IDAbs, IDVal, LibAbs, LibVal;
    bool ShowLegend = false, Is3D = false, AffNumPage = false;
    QString Marque;
    int NbGraph = 0;
    QString IDData, IDValue, IDRepart;
    QString LeftTitle, RightTitle, LeftChoise, RightChoise;
    int RangeType = 0, RangeStart = 0, RangeEnd = 0;
    QString RangeList;
    int PagingType = 0, LineHeight = 0, BarHeight = 0, LinePerPage = 0;
    bool ShowValue = false, ShowMiddleAxis = false, ShowPageNumber = false;

    static constexpr int kPyramid = 8;

    // Reads "key=value" lines; false, with the ids cleared before, when a required integer or
    // boolean of the kind is missing or not readable (what was read stays).
    bool ReadKeys(const QStringList& lines);
    // The keys in their written order.
    QStringList WriteKeys() const;
    // Kinds 0-7: IDAbs and IDVal set; the pyramid: IDData, IDValue and IDRepart.
    bool IsComplete() const;
    void ClearIds();
};

} // namespace querydesk
