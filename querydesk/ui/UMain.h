#pragma once
// The query designer's main window: the stored queries opened, created, modified, saved,
// duplicated and deleted; the dictionary's informations as a tree; the query's fields in a grid
// (shown, sort, operation, break) and its conditions below. Every change goes to the query model
// at once; the grid is its view.

#include "UFonctEtat.h"
#include "UReqText.h"
#include "UStartup.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QRadioButton;
class QSpinBox;
class QSplitter;
class QTableWidget;
class QTextEdit;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QAction;

namespace commun {
class TExtPanel;
}

namespace querydesk {

class TF_Graph;

class TF_Main : public QMainWindow {
    Q_OBJECT
public:
    TF_Main(TProgramState& state, TTableList& tables, TEntryStore& store, QWidget* parent = nullptr);
    ~TF_Main() override;

    // The lists read at creation; false when RQ_FIC or RQ_ETA is missing (the window then
    // closes at its first activation).
    bool FormCreate();
    void FormActivate();

    // Commands.
    void Bt_OuvrirClick();
    void Bt_NouveauClick();
    void BT_ModifClick();
    bool Bt_EnregClick();
    void Bt_AnnulerClick();
    void Bt_SupprimeClick();
    void Bt_copieClick();
    void Bt_infoClick();
    void SetPrintChoice(int n);
    // Prints the current stored query's default document with the chosen content.
    bool Bt_ExecClick();
    // The current query's statement (its run-time questions asked); empty when it cannot be built.
    // The chart settings of the stored query beside its preview, on its result file.
    TF_Graph* Mi_GraphClick();
    QPointer<TF_Graph> GraphWindow;
    QString CurrentSql();
    void Bt_ExecSQLClick();
    void Bt_AproposClick();
    void Bt_ExecPlusClick();
    void Bt_CollectionClick();
    void Bt_ImportClick();
    void Bt_RaccClick();
    void ShowShortcut(const TBaseInfo& entry);
    void Bt_AprecuClick();
    // Set by the tests to answer the windows these commands open.
    std::function<void(QDialog*)> OnDialog;
    // The steps after the selection dialog (also for the command line and the tests).
    bool OpenQuery(TBaseInfo* query);
    bool CreateQuery(TBaseInfo* param);
    bool CheckQueryFields();
    // While editing: the query, its options or its information differ from the start of the edit.
    bool QueryChanged();

    void FillInformationTree();
    void ShowQuery();
    void RefreshCommands();

    // The field grid and conditions.
    void AddFieldRow(const TSourceRef& information, TReqChampInfo* field, TCondBlock* block);
    void AddSelectedInformation();
    void UpdateWarningPanel();
    void MoveRow(int tag); // 0 up, 1 down
    void RemoveCurrentField();
    void SetDisplayed(int row, bool shown);
    void SetBreak(int row, bool on);
    void SetSort(int row, const QString& sort);
    void SetOperation(int row, const QString& operation);
    void HeaderButtonClick(int column);
    void ClearSorts();
    void ClearOperations();
    void CompleteGrouping();
    void ClearBreaks();
    void Bt_MajCondClick();
    void Bt_SupCondClick();
    void SetConnector(int connector);
    void ShowConditions();
    int CurrentRow() const;
    void SelectRow(int row);
    TReqChampInfo* FieldOfRow(int row) const;
    TCondBlock* BlockOfRow(int row) const;
    bool CanEdit(int row, int column) const;
    bool CanSelect(int row, int column) const;

    TProgramState& State;
    TTableList& Tables;
    TEntryStore& Store;
    TParamStruct Param;
    TReqStruct Query;
    TQueryText QueryText;
    TEntryList Params, Queries;
    TBaseInfo Blank;
    TBaseInfo* Current = nullptr;
    TBaseInfo* CurrentParam = nullptr;
    bool TablesOk = true;
    // The program's report binding, made by FormCreate (the library beside the program unless
    // ReportLibrary names another), and the document runs over it.
    QString ReportLibrary;
    std::unique_ptr<TReportgen> Reportgen;
    std::unique_ptr<TFonctEtat> Runs;
    // Shown when a command reaches a window that this version does not have yet.
    std::function<void(const QString& command)> OnMissingWindow;

    // Controls (names as the users' guides call them).
    QToolBar *Menu_Load, *Menu_Save, *Panel_Apropos;
    QToolButton *Bt_Quitter, *Bt_Ouvrir, *Bt_Nouveau, *BT_Modif, *Bt_Supprime, *Bt_Exec,
        *Bt_ExecPlus, *Bt_ExecSQL, *Bt_Aprecu, *Bt_Racc, *Bt_copie, *Bt_Collection, *Bt_Import,
        *Bt_Annuler, *Bt_Enreg, *Bt_Apropos, *Bt_Test;
    QMenu* PopupMenuImp;
    QAction* Mi_Graph;
    QList<QAction*> PrintChoices;
    commun::TExtPanel* CanvasPanel;
    QWidget* Panel_Main;
    QLabel *Lib_Ensemble, *Lib_Req;
    QTreeWidget* Tw_Info;
    QToolButton *Bt_AddChamp, *Bt_info, *Bt_Up, *Bt_Down, *Bt_SuppChamp;
    QComboBox* Cb_ImpMode;
    QCheckBox *CB_Distinct, *cbMaxResult;
    QSpinBox* rxMaxResult;
    QTableWidget* Grid_Champ;
    QWidget* Panel_Warrning;
    QToolButton *Bt_MajCond, *Bt_SupCond;
    QRadioButton *Rb_Ou, *Rb_Et;
    QButtonGroup* Rg_OUET;
    QComboBox* CB_AffCond;
    QTextEdit* RichEdit_Cond;
    QMenu* Grid_Popup;
    QSplitter *Split_Left, *Split_Cond;
    QTimer* StripTimer;
    int StripPos = 0, StripDir = 1;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void build();
    void buildGrid(QWidget* host);
    void swapBands(bool editing);
    void refreshGrid();
    void paintRow(int row);
    bool saveQueryText();
    void missing(const QString& command);
    void message(const QString& caption, const QString& text);
    void showModelMessages();
    bool loadParam(TBaseInfo* param, bool withConstants);
    int rowOfField(const TReqChampInfo* field) const;
    TCondBlock* findConditionOf(const TReqChampInfo* field) const;
    void resetBlank();
    void animateStrip();
    QByteArray editedText();
    void beginEdit();
    QByteArray m_editStart;
    QElapsedTimer m_loadBandBack; // since the commands' band came back after an edit
    bool editing() const { return !State.EditMode.isEmpty(); }
    std::vector<std::unique_ptr<TSourceRef>> m_treeRefs;
    bool m_filling = false;
    bool m_activated = false;
};

} // namespace querydesk
