// "Définition d'une liste avec ruptures": a list section with break levels shown alone, band
// under band, with its objects under the handles: selection, moving, band heights, new and
// pasted objects (flagged as edited here), deletion, the object editors and saving.
#pragma once

#include "UDocument.h"
#include "UObjectActions.h"

#include <QDialog>
#include <QRect>

#include <functional>

class QCheckBox;
class QListWidget;
class QMenu;
class QAction;
class QScrollArea;
class QSpinBox;

namespace reportgen {

class TColorBtn;
class TPoignee;
class TParam;
class TReportData;
struct St_Options;

// Caption colour of band j of a list section with L break levels (detail band black).
QColor ListBandColour(int band, int breakLevels);

// The explorer's position fields, in millimetres.
enum TListField { lfX = 0, lfY = 1, lfW = 2, lfH = 3 };
// A field value clamped to what the object may take in its band: X and Y keep the object inside
// the usable width and the band, W and H at least 5 mm and up to the right or lower edge.
int ClampListField(TListField field, int value, const TObjet& objet, double usableWidth,
                   double bandHeight);

class TFListe;

class TListSurface : public QWidget {
    Q_OBJECT
public:
    TListSurface(TFListe* owner, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TFListe* m_owner;
};

class TFListe : public QDialog {
    Q_OBJECT
public:
    TFListe(QWidget* parent, TDocument& document, TParam& param, St_Options& options, int pageIndex,
            int sectionIndex);
    ~TFListe() override;

    TColorBtn *Bt_NouvTxt, *bt_NouvImg, *bt_NouvBC, *bt_Coller, *Bt_EditObj, *Bt_SupObj, *bt_Copier,
        *bt_VersBib, *bt_DeBib, *bt_Enreg, *bt_Fusion, *bt_Expl;
    // The explorer: the object list, the position fields and "Objet Visible".
    QWidget* ExplorerBar;
    QListWidget* Li_Objets;
    QCheckBox* cb_Visible;
    // bt_Fusion and F9: the designer's merge command (none: the button does nothing).
    std::function<void()> MergeHandler;
    QScrollArea* ScrollBox;
    QWidget* Pnl_Feuille;
    TListSurface* Pnl_ZUtil;
    TPoignee* Poignee2;
    QSpinBox *sa_ObjX, *sa_ObjY, *sa_ObjW, *sa_ObjH;
    // The band menu of a right-click: its title row, "Coller l'objet" and "Propriétés".
    QMenu* PopBande;
    QAction *PopBande_Titre, *PopBande_Coller, *PopBande_Prop;
    TBande* ActiveBande = nullptr;
    // The object menu of a right-click on the handles.
    QMenu* PopObj;
    QAction *PopObj_Titre, *PopObj_Prop, *PopObj_Copier, *PopObj_Couper, *PopObj_Tableau,
        *PopObj_Colonnes;
    // The object menu's table installed on PopObj.
    TObjectMenu ObjectMenu;
    // "Aligner..." and "Tailler" on the selection, the first selected object as reference.
    void RunArrange(int how);
    void OpenObjectMenu(const QPoint& globalPos);
    // bt_VersBib: the first selected object into the object library (asked when the option wants).
    void ToLibrary();
    // bt_DeBib: an object of the library onto the clipboard, pasted at once at its stored place
    // or with the paste mode armed.
    void FromLibrary();
    // "Propriétés" of the band menu on ActiveBande.
    void EditBandProperties();
    bool Panning() const { return m_panning; }
    // Ctrl held with one object selected: the handles may leave its band for another.
    bool BandChange() const { return m_ctrlMove; }

    TSection& Section() const;
    // Offset of band n from the top of the section, in cm.
    double BandOffset(int n) const;
    int BandAtY(int y, double& bandTop) const;
    bool IsOnBandEdge(int y, int& band) const;
    void SetBandHeight(int band, double height);
    TObjet* NewObjectAt(const QPoint& point, int tool);
    TObjet* PasteObjectAt(const QPoint& point);
    void ObjectMouseDown(QWidget* control, Qt::KeyboardModifiers shift);
    void HandlesMouseUp();
    // The four fields show the single selected object, cleared and disabled otherwise.
    void ShowSelectedObject();
    // A field's value applied to the single selected object (clamped, the control refitted).
    void ApplyField(TListField field, int value);
    void DeleteSelected();
    void Save();
    void PaintBands(QPainter& painter);

    void SurfaceMouseDown(QMouseEvent* event);
    void SurfaceMouseMove(QMouseEvent* event);
    void SurfaceMouseUp(QMouseEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    bool MakeControl(TObjet& objet);
    void Reposition();
    int ArmedTool() const;
    TDocument& m_document;
    TParam& m_param;
    St_Options& m_options;
    int m_page, m_section;
    int m_resizeBand = -1;
    int m_focusY = -1;
    bool m_showing = false;
    bool m_panning = false;
    bool m_ctrlMove = false;
    QRect m_ctrlSaved;
    QRect BandRect(int band) const;
    QPoint m_panStart;
    QPoint m_menuPoint;
};

} // namespace reportgen
