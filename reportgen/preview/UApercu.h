// "Aperçu": the merged pages of a run one at a time, also while the merge thread still writes
// them, with zoom, page navigation, keys, hand dragging, thumbnails, the three print commands
// and the exports (picture, PDF through the PDF settings, PDF by mail, list data through the
// export window). The window reads only the merge folder, never the report model. The merge
// reaches it by posted WM_USER+1 messages to its handle (1: pages written, 2: a page is merged,
// 3: the number of that page) and by the end-of-merge call below.
//
// Hidden game: choosing "Exporter en Fichier texte" while the preview stands at a zoom of
// "125 %", on page 2, with "Images lissées" ticked, both scroll bars one step before their end
// and the key help shown opens the falling-blocks window instead.
#pragma once

#include "WinMsg.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QPoint>

#include <atomic>

class QCheckBox;
class QLabel;
class QListWidget;
class QMenu;
class QScrollArea;
class QToolButton;
class QWidget;

namespace reportgen {

// A window manager may place a window anew once it shows (cascading it below another): moved
// back inside the screen's free area when it was fitted to it. Nothing when it is larger.
void KeepInsideScreen(QWidget* window);

class TNumEdit;
class TPageFus;

// Zoom steps (percent) and fits.
int PreviewZoomIn(int zoom);  // 25 more, on the 25 grid; nothing from 300 up
int PreviewZoomOut(int zoom); // 25 less, on the 25 grid, not below 25; nothing from 25 down
int PreviewFitWidth(int clientWidth, int scrollBarSize, int sheetWidth);
int PreviewFitPage(int clientWidth, int clientHeight, int sheetWidth, int sheetHeight);

class TFApercu : public QDialog {
    Q_OBJECT
public:
    explicit TFApercu(QWidget* parent);
    ~TFApercu() override;

    // Shows merged page `page` (from 0); with showModal the window then shows itself modally.
    void MontreApercu(int page, bool showModal);
    // The end of the merge: the thumbnail list grows to the pages merged.
    void UpdateThumbs();
    // The merge's progress (WM_USER+1).
    void WMFusionProgress(int wParam, int lParam);
    void EnableNavigation(bool on);
    winmsg::HWND Handle() const { return m_handle; }

    // Commands.
    void ZoomIn();
    void ZoomOut();
    void FitWidth();
    void FitPage();
    void PrintCurrent();
    void PrintAllAndQuit();
    void PrintWithDialog();
    void RunExport(int kind);
    void ExportImage();
    void ExportPdf();
    void ExportPdfMail();
    void ExportText();
    // False when the file was written but could not be opened as asked.
    bool ToPdf(const QString& file);
    bool ExtraRequested() const;
    void ShowExtra();

    int PageCourante = 0;
    int Zoom = 100;
    int SheetWidth = 0, SheetHeight = 0;
    bool Dragging = false;
    QPoint DragOrigin;

    QToolButton *bt_Impr, *bt_Impr2, *btImpr3, *btExportExt, *btExport;
    QToolButton *btFirst, *btPrev, *btNext, *btLast;
    TNumEdit* nmPage;
    QToolButton *bt_ZoomOut, *bt_ZoomIn, *bt_LargPage, *bt_PageEntiere;
    QLabel* stZoom;
    QCheckBox* cb_Smooth;
    QToolButton *btDepann, *bt_Aide, *bt_Ferme;
    QWidget* PnlThumb;
    QListWidget* lbThumb;
    QScrollArea* ScrollBox;
    QWidget* pnl_Feuille;
    QLabel* Im_Feuille;
    QListWidget* li_Aide;
    QLabel* StatusPanels[4];
    QMenu* PopExport;
    QImage SheetPicture;

    // The thumbnail of page i (built on first use).
    QImage Thumb(int i);
    void doUpdateThumbs(int n);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void done(int result) override;

private:
    QElapsedTimer m_shown; // since the window was shown: the window manager's placement
    QImage BuildThumb(int i);
    void CenterSheet();
    void ShowZoom();
    void RestoreExportChoice();
    void SaveOptions();
    bool HandleKey(QKeyEvent* event);
    bool m_exportVisible[4] = {true, true, true, false};
    std::vector<QImage> m_thumbs;
    winmsg::HWND m_handle = 0;
    bool m_saved = false;
};

// The open preview, or null; the merge and the end of the merge find it here.
TFApercu* FApercu();
void SetFApercu(TFApercu* window);

// The handle the merge thread posts its page messages to: the preview, else the editable
// preview, else 0 (kept in an atomic so that the merge thread may read it).
std::atomic<winmsg::HWND>& PreviewMessageTarget();
// At the end of the merge: "Fusion terminée." and the pages merged in the open previews.
void PreviewsMergeEnded(int pagesMerged);

// In screenshot mode (environment "KALMORA_SCREENSHOT" naming a PNG file) a preview or editable
// preview writes its first page there, its second page beside it with "-2" before the extension,
// then closes as through its quit button.
QString PreviewScreenshotPath(int page);

} // namespace reportgen
