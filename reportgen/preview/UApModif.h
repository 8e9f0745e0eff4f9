// "Aperçu modifiable": one merged page at a time as a sheet on which every merged object is a
// live control; the user moves and sizes objects inside their band, edits a text, deletes
// objects, and saves the page back into the merge folder, so that every later reader of the
// merged document sees the edited page. Saving runs under the folder's lock (the merge may still
// write packets) and replaces the page file through a temporary file and a rename.
#pragma once

#include "UPageFus.h"
#include "WinMsg.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QScrollArea;
class QToolButton;

namespace reportgen {

class TNumEdit;
class TPoignee;
class TRuler;
class TFApModif;

// The white printable area: the bands hatched, the resize cursor on their lower edges.
class TZoneUtile : public QWidget {
    Q_OBJECT
public:
    TZoneUtile(TFApModif* owner, QWidget* parent);
    // Within one pixel above or below the lower edge of a band.
    bool IsOnBandEdge(int y) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TFApModif* m_owner;
};

// Where a page of the merge folder is rewritten: the new page stream replaces bytes
// [offset, end) of its page file, where end is the next page's offset in the same file (or the
// file's end); the later pages of that file move by the difference. Returns false with the
// message when the catalogue or the page file cannot be read or written (the page file is then
// left as it was).
bool SaveMergedPage(TFusionFolder& folder, int pageIndex, const TPageFus& page, QString* error);

class TFApModif : public QDialog {
    Q_OBJECT
public:
    explicit TFApModif(QWidget* parent);
    ~TFApModif() override;

    void ShowPage(int page);
    // False when the page could not be written (Modified stays set).
    bool SavePage();
    void WMFusionProgress(int wParam, int lParam);
    void EnableNavigation(bool on);
    void EditObject();
    void DeleteObjects();
    winmsg::HWND Handle() const { return m_handle; }

    TPageFus Page;
    int CurrentPage = 0;
    bool Modified = false;

    QToolButton *bt_Enreg, *btFirst, *btPrev, *btNext, *btLast, *bt_Apercu, *Bt_EditObj,
        *Bt_SupObj, *bt_Ferme;
    TNumEdit* nmPage;
    QScrollArea* ScrollBox;
    QWidget* Pnl_Fond;
    TRuler *RulerH, *RulerV;
    QWidget* Pnl_Feuille;
    TZoneUtile* Pnl_ZUtil;
    TPoignee* Poignee1;
    QLabel* StatusPanels[4];

    // The band of a control's object and the top of that band (cm); -1 when none.
    int FindObjectBand(const QWidget* control, double& bandTop) const;
    // Band edges in pixels on the printable area.
    std::vector<int> BandEdges() const;
    int Dpi() const { return m_dpi; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void done(int result) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    QElapsedTimer m_shown; // since the window was shown: the window manager's placement
    friend class TZoneUtile;
    void CreateObjectControl(TObjetFus& objet, int bandOffset);
    void ObjectMouseDown(QWidget* control, Qt::KeyboardModifiers modifiers);
    void WriteBack();
    void EnableObjectCommands(bool on);
    // Asks about unsaved changes; false when the user cancels.
    bool ConfirmPageChange();
    void OpenPreview();
    std::vector<QWidget*> m_controls;
    winmsg::HWND m_handle = 0;
    int m_dpi = 96;
};

TFApModif* FApModif();
void SetFApModif(TFApModif* window);

// The object editor that edits a merged text (RTF in and out, the printable width in cm); true
// when the user confirmed. Until one is installed, editing says that the editor is not there.
using TMergedTextEditor = std::function<bool(QByteArray& rtf, double widthCm, QWidget* parent)>;
void SetMergedTextEditor(TMergedTextEditor editor);

} // namespace reportgen
