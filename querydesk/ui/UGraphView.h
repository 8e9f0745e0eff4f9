#pragma once
// The preview of a query's chart: the chart of kinds 0-7 or the age pyramid in its scroll box,
// one screen at a time behind four arrows, the screen and the size in the status bar. It is
// placed and sized by the program only, right beside the chart settings window.

#include <QWidget>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace querydesk {

class TChart;
class TReqStruct;
struct TGraphInfo;
class TContStatusBar;
class TPyramidGraph;

class TF_GraphView : public QWidget {
    Q_OBJECT
public:
    explicit TF_GraphView(QWidget* settings = nullptr, QWidget* parent = nullptr);

    void UpdateStatus();
    void FollowSettings();
    void FitBesideSettings();
    void GoChartPage(int action);
    void GoPyramidPage(int action);
    void ArrowClick(int tag);
    void ShowChartPage();
    void ShowPyramidPage();
    // The pyramid fills the view, or keeps its own height at the top of the scroll box.
    void SetPyramidTopAligned(bool top);

    QStackedWidget* PageControl;
    TChart* Chart1;
    QScrollArea* ScrollBox1;
    TPyramidGraph* Pyramid;
    TContStatusBar* ContStatusBar1;
    QLabel *PanelPage, *PanelSize;
    QToolButton *Fl_Deb, *Fl_Moins, *Fl_Plus, *Fl_Fin;
    QWidget* Settings;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void showSize();
};

// A query's chart drawn off screen from its result file, sized as its settings say, every page
// exported as folder + base + n + "." + extension; the page count (0 when the file is unread).
int RenderChartPages(const TReqStruct& query, const TGraphInfo& chart, const QString& resultFile,
                     const QString& folder, const QString& base, QString& format);

} // namespace querydesk
