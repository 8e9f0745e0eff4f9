#pragma once
// A query's result file turned into what its chart shows: the columns, bound to the chart
// settings; the records read into chart points or into the age pyramid's values; the options
// applied; every screen written as an image for documents.

#include "UGraphInfo.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace querydesk {

class TChart;
class TPyramidGraph;
class TReqStruct;
struct TReqChampInfo;

struct TChamp {
    QChar Letter;
    bool Break = false;
    int Position = 0;
    QString Name;
    QString FieldId = "-1";
    bool IsValue = false;
    const TReqChampInfo* Field = nullptr;
};

class TListeChamp {
public:
    std::vector<std::unique_ptr<TChamp>> Items;
    int BreakCount = 0;
    int BreakPosition = -1;
    void AddLine(const QString& line);
    int Count() const { return int(Items.size()); }
    TChamp* FindByName(const QString& name) const;
    TChamp* FindById(const QString& id) const;
    void Clear();
};

struct TData {
    QString Label;
    double Value = 0;
};

// The n-th field (from 1) of a text cut at the separator; empty when missing.
QString SplitField(const QString& separator, const QString& text, int n);

class TChartData {
public:
    TListeChamp Columns;
    std::vector<TData> Points;
    TChart* Chart = nullptr;
    TPyramidGraph* Pyramid = nullptr;
    QStringList Options;
    bool PyramidMode = false;
    int Kind = 3;
    QString Title, BottomTitle, LeftTitle, PyramidLeftTitle, PyramidRightTitle;
    int LabelColumn = -1, ValueColumn = -1, ClassColumn = -1, SideColumn = -1, CountColumn = -1;
    // Why the last reading stopped (a file not opened, a value not a number).
    QString LastError;

    void Clear();
    // False when the file cannot be opened.
    bool LoadFields(const QString& file);
    bool ApplyGraphInfo(const TGraphInfo& settings, const TReqStruct* query);
    // False when the file cannot be opened or a value is not a number (what was read stays).
    bool LoadData(const QString& file);
    void FillChart();
    void ApplySeriesType();
    void ApplyTitles();
    void ApplyChartOptions();
    void ApplyPyramidOptions();
    void SetOption(const QString& name, const QString& value);
    QString Option(const QString& name) const;
    int ColumnOfField(const QString& id) const;
    // Every screen from the current one as folder + prefix + n + extension; format "BMP" or
    // "JPG" (a pyramid always "Jpg"). The page count; -1 without a chart.
    int ExportPages(const QString& folder, const QString& prefix, QString& format);

private:
    void parseRecord(const QString& record);
};

} // namespace querydesk
