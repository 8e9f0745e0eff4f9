#pragma once
// The age pyramid: one row per class (an age or an age interval), the records of one side value
// in a bar to the left and of another to the right, the class labels in a middle column, a
// value scale, titles with the totals of the page shown, and paging when the rows do not fit.

#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QFontMetrics;
class QPainter;

namespace querydesk {

struct TPyramidData {
    QString Label;
    int Low = 0, High = 0;
    int LeftCount = 0, RightCount = 0;
};

class TPyramidDatas {
public:
    std::vector<std::unique_ptr<TPyramidData>> Items;
    // Values and bounds taken as bytes: a value outside 0-255 is in no class.
    TPyramidData* FindClassOfValue(int v) const;
    TPyramidData* FindClassOfLabel(const QString& text) const;
    int WidestLabel(const QFontMetrics& metrics) const;
    int Count() const { return int(Items.size()); }
};

class TPyramidGraph : public QWidget {
    Q_OBJECT
public:
    explicit TPyramidGraph(QWidget* parent = nullptr);

    // Classes.
    void Clear();
    void AddClass(int low, int high);
    void AddClassesBetween(int start, int end);
    void AddClassesFromList();
    void BuildClasses();
    void AddValue(const QString& side, const QString& classValue, int count);

    // Settings.
    void SetBarHeight(int h);
    void SetLineHeight(int h);
    void SetLinePerPage(int n);
    void SetPagingType(int t);
    void SetRangeType(int t);
    QString Title, LeftTitle, RightTitle, LeftChoice, RightChoice;
    int RangeStart = 0, RangeEnd = 0;
    QString IntervalList;
    bool ShowValue = true, ShowMiddleAxis = true, ShowPageNumber = true;

    // Paging.
    void FirstPage();
    void PreviousPage();
    void NextPage();
    void LastPage();
    void Refresh();
    int CurrentPage() const { return m_page; }
    int PageCount() const { return m_pageCount; }

    void Layout();
    int Scaled(int count) const;
    // Each page painted into folder + prefix + page + ".jpg"; the page count.
    int ExportPages(const QString& folder, const QString& prefix);
    // One page as the panel shows it.
    void PaintTo(QPainter& p);

    TPyramidDatas Classes;
    int RangeType() const { return m_rangeType; }
    int PagingType() const { return m_pagingType; }
    int LineHeight() const { return m_lineHeight; }
    int BarHeight() const { return m_barHeight; }
    int LinePerPage() const { return m_linePerPage; }
    int LargestCount() const { return m_largest; }
    int LeftOrigin() const { return m_leftOrigin; }
    int RightOrigin() const { return m_rightOrigin; }
    int FirstIndex() const { return m_first; }
    int EndIndex() const { return m_end; }
    int ScaleMax() const { return m_scaleMax; }
    int StepCount() const { return m_stepCount; }
    int StepValue() const { return m_stepValue; }
    int LeftTotal() const { return m_leftTotal; }
    int RightTotal() const { return m_rightTotal; }
    static constexpr int TopMargin = 50, BottomMargin = 40, SideMargin = 20;

signals:
    void PageChanged();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void drawBackground(QPainter& p);
    void drawClassLabels(QPainter& p);
    void drawGrid(QPainter& p);
    void drawBars(QPainter& p);
    void drawTitles(QPainter& p);
    int rowTop(int i) const;
    int m_rangeType = 0, m_pagingType = 0;
    int m_cfgBar = 21, m_cfgLine = 30, m_cfgLines = 0;
    int m_barHeight = 21, m_lineHeight = 30, m_linePerPage = 0;
    int m_largest = 0;
    int m_page = 1, m_pageCount = 1;
    int m_leftOrigin = 0, m_rightOrigin = 0, m_first = 0, m_end = 0;
    int m_scaleMax = 0, m_stepCount = 0, m_stepValue = 0;
    int m_leftTotal = 0, m_rightTotal = 0;
};

} // namespace querydesk
