// "Editeur d'états": the designer's main window. The sheet of the page shown at real size with
// its sections and bands, the objects as live controls under the handles, the rulers, the
// object explorer dock, the menus and tool buttons under the run's rights, and the file, page,
// section and object commands. The window edits the engine's open report in memory; reading and
// writing the file goes through the engine. The rules that need no window (band heights, new
// object rectangles, position fields, condition targets) are free functions below.
#pragma once

#include "UDocument.h"
#include "UObjectActions.h"

#include <QDialog>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <vector>

class QAction;
class QDockWidget;
class QDoubleSpinBox;
class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMainWindow;
class QMenu;
class QScrollArea;
class QStatusBar;
class QTimer;

namespace reportgen {

class TColorBtn;
struct TMenuRow;
class TNumEdit;
class TPoignee;
class TRuler;
class TReportData;
class TParam;
struct St_Options;

// ---------------------------------------------------------------------------------------------
// Rules without windows

// A band's new height: not above the free height of the page plus its own, not below its lowest
// object, never below 0.3 cm.
double ClampBandHeight(double requested, double lowest, double freeHeight, double current);
// The page height left to the sections (a collapsed list section counts 1 cm).
double FreePageHeight(const TPage& page);
// Bottom of the lowest object of the page in that band; 0 when none.
double LowestObjetInBand(const TDocument& document, int pageIndex, int section, int band);
// A new object's rectangle kept inside the band's right and lower edges (and the surface's
// left and top).
QRect FitInBand(QRect rect, const QRect& band);
// The four explorer fields (mm): the value as stored after the clamps.
enum TPosField { pfLeft, pfTop, pfWidth, pfHeight };
double ClampPositionField(TPosField field, double valueMm, const TObjet& objet, double usableWidth,
                          double bandHeight);
// Usable width of a page: the label width on a label page, else paper width minus margins.
double UsableWidth(const TPage& page);

// Condition targets. Page numbers counted from 1 in "\Page n\..." paths of levels 0 to 2.
// Each page number n with n - 1 >= fromIndex moves by delta.
void RenumberPageTargets(TDocument& document, int fromIndex, int delta);
// Pages from and to swap their numbers (1-based n = index + 1).
void SwapPageTargets(TDocument& document, int indexA, int indexB);
// The section item of targets on that page takes the new caption.
void RenameSectionTargets(TDocument& document, int pageIndex, const QString& oldName,
                          const QString& newName);
// The band item of targets on that page and section takes the new caption.
void RenameBandTargets(TDocument& document, int pageIndex, const QString& section,
                       const QString& oldName, const QString& newName);

// After section `deleted` of a page went away: objects of later sections move up by one.
void ShiftObjetsAfterSection(TDocument& document, int pageIndex, int deleted);

// Alignment and size commands of the object menu on the selected objects (reference first).
enum TArrange {
    arTops,
    arBottoms,
    arLefts,
    arRights,
    arCentreH,
    arCentreV,
    arSideBySideH,
    arSideBySideV,
    arSameWidth,
    arSameHeight
};
void ArrangeObjets(TArrange how, const std::vector<TObjet*>& objets, double usableWidth,
                   double bandHeight);
// "Tableau > Formater": the object's frame (all double for a header, else simple above and below
// and double at the sides, black) and the table borders of its text at the control's caret (or
// its first table), the text stored back. False when the control shows no rich text.
bool FormatObjetTable(TObjet& objet, QWidget* control, bool header);
// "Les colonnes": the column widths of the first object's table copied onto the second's, as many
// columns as both have; the second text stored back. False when either shows no table.
bool CopyTableColumns(const TObjet& from, TObjet& to, QWidget* toControl);

// ---------------------------------------------------------------------------------------------

class TFConception;

// The white usable area of the sheet.
class TDesignSurface : public QWidget {
    Q_OBJECT
public:
    explicit TDesignSurface(TFConception* owner, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TFConception* m_owner;
};

// The sections' names and heights, drawn over the objects of the page (it lets the mouse through).
class TCaptionLayer : public QWidget {
    Q_OBJECT
public:
    TCaptionLayer(TFConception* owner, QWidget* surface);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TFConception* m_owner;
};

class TFConception : public QDialog, public IDesignerCommands {
    Q_OBJECT
public:
    TFConception(QWidget* parent, TDocument& document, TReportData& data, TParam& param,
                 St_Options& options);
    ~TFConception() override;

    // Opens the wizard as soon as the window is on screen.
    int ShowWithWizard();

    void ShowPage(int index);
    bool SaveReport();
    void NewDocument();
    void ApplyOptions();

    void DrawPage(QPainter& painter);
    void DrawSection(QPainter& painter, int i);
    void DrawSectionCaptions(QPainter& painter, int i);
    // Where section i's two captions (its name, its height) are drawn: over no object of the
    // section where the section has room for them, else at its top corners.
    QList<QRect> SectionCaptionBoxes(int i) const;
    bool IsOnBandEdge(int y, int& section, int& band) const;
    bool BandAtY(int y, int& section, int& band, double& bandTop) const;
    void SetBandHeight(int section, int band, double height);
    TObjet* CreateObjectAt(const QPoint& point, int tool);
    TObjet* PasteObjectAt(const QPoint& point);
    void RepositionObjects();
    void lpSetFocus(QWidget* control, Qt::MouseButton button, Qt::KeyboardModifiers shift);
    enum TSyncFrom { sfHandles, sfList };
    void SyncSelection(TSyncFrom from);
    void ShowSelectedObject();
    void ClearObjectFields();
    void RememberMove();
    void UndoMove();
    void DeleteSelected();
    void CopySelected();
    void EditActiveObjet();
    // Deletes section i of the page with its objects (asking when it holds some); false when kept.
    bool DeleteSection(int index);
    void RunArrange(TArrange how);
    // "Manuel" (F1): the manual, or for the developer user the language switch.
    void ManualCommand();

    void NewNormalPage();
    void NewLabelPage();
    void DuplicatePage();
    // "&Mode": an empty page switches between document and label sheet.
    void SwitchPageMode();
    // The page dialog on a document page; refused when objects or sections no longer fit.
    void EditPageProperties();
    // The label dialog on a label page.
    void EditLabelPage();
    // The before/after question of a new page: its index, the later pages renumbered.
    int AskInsertionIndex();

    // IDesignerCommands
    void SetCommandEnabled(const QString& controlName, bool enabled) override;

    TPage* ActivePage() const;
    int ActivePageIndex() const { return m_pageIndex; }
    TSection* ActiveSection = nullptr;
    TBande* ActiveBande = nullptr;
    TObjet* ActiveObjet = nullptr;
    QPoint PopupPoint;

    // Controls, by the names the commands use.
    QMainWindow* Frame = nullptr;
    TColorBtn *bt_Nouveau = nullptr, *btAssist = nullptr, *bt_Ouvre = nullptr, *bt_Enreg = nullptr,
              *bt_PagePrec = nullptr, *bt_PageSuiv = nullptr, *bt_Condi = nullptr,
              *bt_Envel = nullptr, *bt_Fusion = nullptr, *bt_Expl = nullptr, *bt_Ferme = nullptr;
    TNumEdit* nmPage = nullptr;
    QLabel* PnInVisible = nullptr;
    QAction* PnInVisibleAction = nullptr;
    QScrollArea* ScrollBox = nullptr;
    QWidget* Pnl_Fond = nullptr;
    QWidget* Pnl_Feuille = nullptr;
    TDesignSurface* Pnl_ZUtil = nullptr;
    TCaptionLayer* Captions = nullptr;
    TRuler *RulerH = nullptr, *RulerV = nullptr;
    QDockWidget* ToolBar = nullptr;
    TColorBtn *Bt_NouvTxt = nullptr, *bt_NouvImg = nullptr, *bt_NouvBC = nullptr,
              *bt_NouvScript = nullptr, *Bt_EditObj = nullptr, *Bt_SupObj = nullptr,
              *bt_VersBib = nullptr, *bt_DeBib = nullptr, *bt_Copier = nullptr,
              *bt_Coller = nullptr;
    QListWidget* Li_Objets = nullptr;
    QCheckBox* cb_Visible = nullptr;
    QDoubleSpinBox *ed_Left = nullptr, *ed_Top = nullptr, *ed_Width = nullptr, *ed_Height = nullptr;
    QStatusBar* StatusBar = nullptr;
    QLabel* StatusPanels[3] = {};
    TPoignee* Poignee1 = nullptr;
    QMenu *MenuSection = nullptr, *MenuOutils = nullptr, *PopMenu = nullptr, *PopObj = nullptr;
    QAction* PopObj_Tableau = nullptr;
    QAction* PopObj_Colonnes = nullptr;
    // The object menu's table installed on PopObj.
    TObjectMenu ObjectMenu;
    QAction *Fic_Nouveau = nullptr, *Fic_Ouvrir = nullptr, *Fic_Enregistrer = nullptr,
            *Fic_EnregistrerSous = nullptr, *Opt_Paramtres = nullptr, *Page_Nouvelle = nullptr,
            *Page_Mode = nullptr, *Pg_Supprimer = nullptr, *Page_Proprietes = nullptr,
            *Sec_Nouvelle = nullptr, *Sec_Supprimer = nullptr, *Aff_Explorateur = nullptr,
            *Aff_Enveloppe = nullptr, *Obj_Editer = nullptr, *Obj_Supprimer = nullptr,
            *Obj_Copier = nullptr, *Obj_Couper = nullptr, *Obj_Coller = nullptr,
            *Obj_VersBib = nullptr, *Opt_FusionComplete = nullptr;

    std::function<void()> MergeHandler;

    bool BandResizing() const { return m_bandResize; }
    bool CtrlMoving() const { return m_ctrlMove; }

    // Surface handlers.
    void SurfaceMouseDown(QMouseEvent* event);
    void SurfaceMouseMove(const QPoint& surfacePoint, Qt::MouseButtons buttons);
    void SurfaceMouseUp(QMouseEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    // The menu bar and the two popups, each menu a table of rows.
    void BuildMenus();
    std::vector<TMenuRow> FileMenuRows();
    std::vector<TMenuRow> PageMenuRows();
    std::vector<TMenuRow> SectionMenuRows();
    std::vector<TMenuRow> ObjetMenuRows();
    std::vector<TMenuRow> ViewMenuRows();
    std::vector<TMenuRow> OptionsMenuRows();
    std::vector<TMenuRow> HelpMenuRows();
    std::vector<TMenuRow> SectionPopupRows();
    void BuildObjectPopup();
    // The menu commands that are more than a call.
    void ArmTool(TColorBtn* button);
    void EditReportInfos();
    void EditActivePageProperties();
    void EditSectionOrder();
    void CutSelected();
    void ToggleExplorer();
    void ToggleEnvelope();
    void EditOptions();
    void ShowAbout();
    void PasteAtPopupPoint();
    void DefineActiveList();
    void DeleteActiveSection();
    void BuildToolBar();
    void BuildExplorer();
    void BuildSurface();
    void UpdateStatusTitle();
    void FreeControls();
    void BindControl(TObjet& objet);
    bool MakeControl(TObjet& objet);
    void AddToList(TObjet& objet, bool select);
    void PositionFieldChanged(TPosField field);
    void ObjetFieldsToControl(TObjet& objet);
    void ControlToObjet(QWidget* control, int sectionIndex, int bandIndex, double bandTop);
    void HandlesMouseUp();
    void HandlesMoved(const QRect& rect);
    int ArmedTool() const;
    void ReleaseTools();
    void ArrowKey(int key, Qt::KeyboardModifiers mods);
    void DeletePage();
    void MovePage(int delta);
    void NewSection();
    // The bands of a section of its kind: one for a header, normal or footer section, the list
    // and break bands for a list section whose list the run has, none otherwise.
    void CreateSectionBands(TSection& section, double height);
    void EditSectionProperties();
    void EditBandProperties();
    void OpenReport();
    void SaveAs();
    bool CanClose();
    void MergeCommand();
    void DeleteSectionsCommand();
    QRect BandPixels(int section, int band) const;

    TDocument& m_document;
    TReportData& m_data;
    TParam& m_param;
    St_Options& m_options;
    int m_pageIndex = 0;
    bool m_bandResize = false;
    int m_resizeSection = -1, m_resizeBand = -1;
    int m_focusY = -1;
    bool m_handScroll = false;
    QPoint m_handStart;
    bool m_ctrlMove = false;
    QRect m_ctrlSaved;
    QRect m_bandLimits;
    bool m_fillingFields = false;
    bool m_closing = false;
    // A new report that has not been written under a name of the user's choice yet.
    bool m_untitled = false;
    QTimer* m_timerWiz = nullptr;

    struct Snapshot {
        QPointer<QWidget> Control;
        QRect Bounds;
        TObjet* Objet = nullptr;
        double Left = 0, Top = 0, Width = 0, Height = 0;
        int Band = 0, Section = 0;
    } m_undo;
};

// The user name for whom F1 switches the language: the setting "Utilisateur développeur" of the
// options, "DOR714-ID" by default.
QString DeveloperUserName();

// The designer of a run with the merge flag 0: created over the host window, shown modally, freed.
// The window in screenshot mode (environment "KALMORA_SCREENSHOT" naming a PNG file) is written
// there once painted and closed as by its close button.
// merge: the merge of the run (the preview is not part of this build: it traces that none is
// shown).
int RunDesigner(bool withWizard, const std::function<void()>& merge);

} // namespace reportgen
