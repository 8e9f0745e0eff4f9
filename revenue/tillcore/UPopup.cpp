/*
 * Shows a small pick list and reports the chosen row through callbacks. The caller sets
 * OnSelectObject or OnSelectText, then the headers and rows, and shows the window; showEvent then
 * sizes the columns and preselects a row. Select button, double click and Return end in
 * Bt_SelClick, which calls the callbacks that are set and closes. Cancelling closes without
 * calling either, and the same window can be refilled and shown again.
 */
#include "UPopup.h"

#include "UColor.h"
#include "UStyle.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace tillcore {

namespace {
void styleLinkButton(QPushButton* b) {
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { color: #5B5B5B; border: none; }"
                                    "QPushButton:hover { color: #2A60B0; font-weight: bold;"
                                    " text-decoration: underline; }"));
}
} // namespace

TFPopup::TFPopup(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("FPopup"));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(8);
    setFont(f);
    setMinimumSize(200, 200);
    resize(210, 240);
    setAutoFillBackground(true);
    Panel_Caption = new QLabel(this);
    Panel_Caption->setObjectName(QStringLiteral("Panel_Caption"));
    Panel_Caption->setAutoFillBackground(true);
    QPalette cp = Panel_Caption->palette();
    cp.setColor(QPalette::Window, QColor(0xA6, 0xCA, 0xF0)); // sky blue
    Panel_Caption->setPalette(cp);
    QFont bold = f;
    bold.setBold(true);
    Panel_Caption->setFont(bold);
    ImgBtn1 = new QPushButton(QStringLiteral("×"), this);
    ImgBtn1->setObjectName(QStringLiteral("ImgBtn1"));
    ImgBtn1->setFlat(true);
    StringGrid = new QTableWidget(this);
    StringGrid->setObjectName(QStringLiteral("StringGrid"));
    TStyle::Prepare(StringGrid, {});
    Bt_Cancel = new QPushButton(QStringLiteral("Annuler"), this);
    Bt_Cancel->setObjectName(QStringLiteral("Bt_Cancel"));
    Bt_Sel = new QPushButton(QStringLiteral("Sélectionner"), this);
    Bt_Sel->setObjectName(QStringLiteral("Bt_Sel"));
    styleLinkButton(Bt_Cancel);
    styleLinkButton(Bt_Sel);
    connect(Bt_Sel, &QPushButton::clicked, this, &TFPopup::Bt_SelClick);
    connect(Bt_Cancel, &QPushButton::clicked, this, &TFPopup::Bt_CancelClick);
    connect(ImgBtn1, &QPushButton::clicked, this, &TFPopup::Bt_CancelClick);
    connect(StringGrid, &QTableWidget::cellDoubleClicked, this, [this] { Bt_SelClick(); });
    // The window stays on top, so it would cover other programs once the user switches away; it
    // closes as soon as the application is no longer active.
    connect(qApp, &QApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (s != Qt::ApplicationActive && isVisible())
            close();
    });
    layoutControls();
}

// Gives the caption 18 pixels and the button row 26, and the grid takes the rest: at a height of
// 240 the grid is 196 high and ends at 214, with the buttons starting at 216.
void TFPopup::layoutControls() {
    const int w = width(), h = height();
    Panel_Caption->setGeometry(0, 0, w, 18);
    ImgBtn1->setGeometry(w - 18, 1, 16, 16);
    StringGrid->setGeometry(0, 18, w, h - 18 - 26);
    Bt_Cancel->setGeometry(4, h - 24, 80, 20);
    Bt_Sel->setGeometry(w - 94, h - 24, 90, 20);
}

void TFPopup::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutControls();
}

void TFPopup::SetCaption(const QString& text) {
    // The leading space keeps the text off the left edge of the bar.
    Panel_Caption->setText(u' ' + text);
}
void TFPopup::SetHeaders(const QStringList& headers) {
    TStyle::SetHeaders(StringGrid, headers);
}
void TFPopup::AddRow(const QStringList& texts, void* object) {
    TStyle::AddRow(StringGrid, texts, object);
}
void TFPopup::AddText(const QString& text) {
    TStyle::AddTextRow(StringGrid, text);
}

void TFPopup::SetColor(quint32 color) {
    QPalette p = palette();
    p.setColor(QPalette::Window, rtl::TColorToQColor(rtl::TColor(color)));
    setPalette(p);
}

// Widens a narrow grid through its last column: with a total of 120 and a last column of 50, that
// column becomes 50 + 160 - 120 = 90. The 40 added to the total below leaves room beside the
// columns, so a total of 300 gives a window of 340.
void TFPopup::FormShow() {
    const int total = TStyle::FitColumns(StringGrid);
    const int last = StringGrid->columnCount() - 1;
    if (total < 200 && last >= 0)
        StringGrid->setColumnWidth(last, StringGrid->columnWidth(last) + 160 - total);
    resize(std::max(200, total + 40), height());
    // Row 0 holds the headers, so the first real choice is row 1; a grid with headers alone gets
    // no selection here.
    if (StringGrid->rowCount() > 1)
        StringGrid->selectRow(1);
}

void TFPopup::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void TFPopup::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        Bt_CancelClick();
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        Bt_SelClick();
    else
        QWidget::keyPressEvent(event);
}

// Both callbacks are tried, so a caller that wants one must null the other. They run before the
// window closes, while the grid still holds the row. With no current row the window just closes.
void TFPopup::Bt_SelClick() {
    const int row = StringGrid->currentRow();
    if (row >= 0) {
        if (OnSelectObject)
            OnSelectObject(TStyle::RowObject(StringGrid, row));
        if (OnSelectText && StringGrid->item(row, 0))
            OnSelectText(StringGrid->item(row, 0)->text());
    }
    close();
}

void TFPopup::Bt_CancelClick() {
    close();
}

} // namespace tillcore
