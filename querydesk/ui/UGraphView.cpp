/*
 * Shows a query's chart or age pyramid with page arrows and a status line, and draws the same
 * pictures off screen for export. The current index of PageControl (0 chart, 1 pyramid) decides
 * which of the two the arrows, the label and the size refer to. An arrow click goes through
 * ArrowClick to the matching page routine, which moves the page and then refreshes the label and
 * the arrows; the PageChanged signals refresh them as well. RenderChartPages uses a window that it
 * never shows, and drives a TChartData through loading, filling and exporting.
 */
#include "UGraphView.h"

#include "ContStatusBar.h"
#include "UChart.h"
#include "UChartData.h"
#include "UPyramidGraph.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace querydesk {

// Ends with UpdateStatus, which reads the chart, the pyramid and both labels, so new widgets
// belong above that call. The settings window may be null, as in RenderChartPages: the two placing
// methods then return at once.
TF_GraphView::TF_GraphView(QWidget* settings, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), Settings(settings) {
    setWindowTitle("Aperçu");
    setMinimumSize(221, 53);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(240, 231, 200));
    setPalette(pal);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    PageControl = new QStackedWidget(this);
    Chart1 = new TChart(PageControl);
    PageControl->addWidget(Chart1);
    ScrollBox1 = new QScrollArea(PageControl);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setWidgetResizable(true);
    Pyramid = new TPyramidGraph;
    ScrollBox1->setWidget(Pyramid);
    PageControl->addWidget(ScrollBox1);
    v->addWidget(PageControl, 1);

    ContStatusBar1 = new TContStatusBar(this);
    ContStatusBar1->setSizeGripEnabled(false);
    ContStatusBar1->setAutoFillBackground(true);
    QPalette sp = ContStatusBar1->palette();
    sp.setColor(QPalette::Window, QColor(200, 221, 180));
    ContStatusBar1->setPalette(sp);
    // The tag is the action number that both page routines switch on: 1 first, 2 previous, 3 next,
    // 4 last.
    auto arrow = [&](Qt::ArrowType t, int tag) {
        auto* b = new QToolButton(ContStatusBar1);
        b->setArrowType(t);
        b->setAutoRaise(true);
        b->setProperty("tag", tag);
        connect(b, &QToolButton::clicked, this, [this, tag] { ArrowClick(tag); });
        return b;
    };
    Fl_Deb = arrow(Qt::UpArrow, 1);
    Fl_Moins = arrow(Qt::LeftArrow, 2);
    Fl_Deb->setToolTip("Premier écran");
    Fl_Moins->setToolTip("Ecran précédent");
    PanelPage = new QLabel(ContStatusBar1);
    PanelPage->setAlignment(Qt::AlignCenter);
    Fl_Plus = arrow(Qt::RightArrow, 3);
    Fl_Fin = arrow(Qt::DownArrow, 4);
    Fl_Plus->setToolTip("Ecran suivant");
    Fl_Fin->setToolTip("Dernier écran");
    PanelSize = new QLabel(ContStatusBar1);
    PanelSize->setAlignment(Qt::AlignCenter);
    ContStatusBar1->AddControl(Fl_Deb, 23);
    ContStatusBar1->AddControl(Fl_Moins, 23);
    ContStatusBar1->AddControl(PanelPage, 100);
    ContStatusBar1->AddControl(Fl_Plus, 23);
    ContStatusBar1->AddControl(Fl_Fin, 23);
    ContStatusBar1->AddControl(PanelSize, 80);
    v->addWidget(ContStatusBar1);
    // A page change in the hidden one of the two views must not overwrite the label of the visible
    // one, hence the index test here and for the pyramid below.
    connect(Chart1, &TChart::PageChanged, this, [this] {
        if (PageControl->currentIndex() == 0)
            ShowChartPage();
    });
    connect(Pyramid, &TPyramidGraph::PageChanged, this, [this] {
        if (PageControl->currentIndex() == 1)
            ShowPyramidPage();
    });
    FitBesideSettings();
    UpdateStatus();
}

// Places the preview at the right edge of the settings frame, then pulls it below the top of the
// work area and shrinks it to what is left. The minimum size still holds: with 150 pixels left the
// width becomes 221.
void TF_GraphView::FollowSettings() {
    if (!Settings)
        return;
    move(Settings->x() + Settings->frameGeometry().width(), Settings->y());
    // A window manager frames the settings window after the pair was placed (and may place
    // it): the preview never reaches past the screen's edges for it.
    QScreen* on = Settings->screen() ? Settings->screen() : QApplication::primaryScreen();
    const QRect area = on->availableGeometry();
    const QRect mine = frameGeometry();
    const int frameW = mine.width() - width(), frameH = mine.height() - height();
    if (mine.top() < area.top())
        move(x(), area.top());
    // QRect::right() is left + width - 1, hence the + 1. With a work area from 0 to 1919, the
    // preview at 1500 and no frame around it, the width is limited to 1920 - 1500 = 420.
    const int w = qMin(width(), area.right() + 1 - frameGeometry().left() - frameW);
    const int h = qMin(height(), area.bottom() + 1 - frameGeometry().top() - frameH);
    if (w != width() || h != height())
        resize(qMax(minimumWidth(), w), qMax(minimumHeight(), h));
}

void TF_GraphView::FitBesideSettings() {
    if (!Settings || !Settings->isVisible())
        return;
    QScreen* on = Settings->screen() ? Settings->screen() : QApplication::primaryScreen();
    const QRect screen = on->availableGeometry();
    // Only the room right of the settings window: it may not stand at the screen's left.
    const int room = screen.right() + 1 - Settings->frameGeometry().right() - 1;
    // On a screen from 0 to 1919 with the settings frame from 200 to 999, the widths alone would
    // give 1920 - 800 = 1120, but the room on the right is 1919 + 1 - 999 - 1 = 920, so 920 is
    // used.
    resize(qMax(minimumWidth(), qMin(screen.width() - Settings->frameGeometry().width(), room)),
           Settings->height());
    // Comes after the resize, because it clips the new size to the screen once the window is at
    // its place.
    FollowSettings();
}

void TF_GraphView::UpdateStatus() {
    // Waiting resize and layout events are handled first, so the page count and the size shown
    // come from the settled geometry.
    QApplication::processEvents();
    if (PageControl->currentIndex() == 1) {
        Pyramid->Layout();
        ShowPyramidPage();
    } else
        ShowChartPage();
    showSize();
}

void TF_GraphView::ArrowClick(int tag) {
    if (PageControl->currentIndex() == 1)
        GoPyramidPage(tag);
    else
        GoChartPage(tag);
}

void TF_GraphView::GoChartPage(int action) {
    switch (action) {
    case 1: Chart1->SetPage(1); break;
    case 2: Chart1->PreviousPage(); break;
    case 3: Chart1->NextPage(); break;
    case 4: Chart1->SetPage(Chart1->PageCount()); break;
    }
    ShowChartPage();
}

void TF_GraphView::GoPyramidPage(int action) {
    switch (action) {
    case 1: Pyramid->FirstPage(); break;
    case 2: Pyramid->PreviousPage(); break;
    case 3: Pyramid->NextPage(); break;
    case 4: Pyramid->LastPage(); break;
    }
    // The pyramid is laid out for the new page before its page number and count are read for the
    // label.
    Pyramid->Layout();
    ShowPyramidPage();
}

void TF_GraphView::ShowChartPage() {
    const int page = Chart1->Page(), count = Chart1->PageCount();
    PanelPage->setText(QStringLiteral("Ecran %1 de %2").arg(page).arg(count));
    Fl_Deb->setEnabled(page != 1);
    Fl_Moins->setEnabled(page != 1);
    Fl_Fin->setEnabled(page != count);
    Fl_Plus->setEnabled(page != count);
}

void TF_GraphView::ShowPyramidPage() {
    const int page = Pyramid->CurrentPage(), count = Pyramid->PageCount();
    PanelPage->setText(QStringLiteral("Ecran %1 de %2").arg(page).arg(count));
    // Order tests instead of equality keep the arrows off when there is no page: with a count of
    // 0, page 1 is neither above 1 nor below 0.
    Fl_Deb->setEnabled(page > 1);
    Fl_Moins->setEnabled(page > 1);
    Fl_Fin->setEnabled(page < count);
    Fl_Plus->setEnabled(page < count);
}

void TF_GraphView::SetPyramidTopAligned(bool top) {
    ScrollBox1->setAlignment(top ? Qt::AlignTop | Qt::AlignLeft : Qt::AlignLeft);
}

void TF_GraphView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    showSize();
}

void TF_GraphView::showSize() {
    // The size shown is that of the drawing, not of the window; the pyramid can be taller than the
    // part its scroll box shows.
    const QWidget* w = PageControl->currentIndex() == 1 ? static_cast<QWidget*>(Pyramid) : Chart1;
    PanelSize->setText(QStringLiteral("%1x%2").arg(w->width()).arg(w->height()));
}

int RenderChartPages(const TReqStruct& query, const TGraphInfo& chart, const QString& resultFile,
                     const QString& folder, const QString& base, QString& format) {
    TF_GraphView view;
    TChartData data;
    data.Chart = view.Chart1;
    data.Pyramid = view.Pyramid;
    // A stored width or height below 100 is raised to 100, so settings without a size still give a
    // picture.
    const QSize size(std::max(chart.ChartWidth, 100), std::max(chart.ChartHeight, 100));
    view.Chart1->resize(size);
    view.Pyramid->resize(size);
    if (!data.LoadFields(resultFile))
        return 0;
    // The settings are applied before the data is read and again once the chart is filled. The
    // answer of the second call is the one tested, and a failure there beeps without stopping the
    // export.
    data.ApplyGraphInfo(chart, &query);
    data.LoadData(resultFile);
    data.FillChart();
    if (!data.ApplyGraphInfo(chart, &query))
        QApplication::beep();
    view.Chart1->resize(size);
    view.Pyramid->resize(size);
    // A negative result of the export is returned as 0, so callers have one value for no pages.
    return std::max(data.ExportPages(folder, base, format), 0);
}

} // namespace querydesk
