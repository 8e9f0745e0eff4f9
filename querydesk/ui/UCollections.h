#pragma once
// The stored collections: their list, the queries of the selected one (checked: printed as a
// list) beside the queries still available; creating, editing, saving, deleting and printing
// them, and their documents.

#include "UCollection.h"
#include "UEntries.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QListWidget;
class QToolBar;
class QToolButton;

namespace querydesk {

class TFonctEtat;
struct TProgramState;

class TF_Collection : public QDialog {
    Q_OBJECT
public:
    TF_Collection(TEntryStore& store, const std::vector<std::unique_ptr<TBaseInfo>>& queries,
                  TProgramState& state, TFonctEtat* runs, QWidget* parent = nullptr);

    void LoadCollections();
    void SelectCollection();
    void ListAllQueries();
    void ShowCollectionQueries();
    void SetCollectionEditMode(bool on);
    void SetCollectionPrintChoice(int n);
    bool EditCollectionInfo();
    bool SaveCollection();
    void Bt_NouveauClick();
    void Bt_UpClick();
    void Bt_DownClick();
    void Bt_infoClick();
    void Bt_EnregClick();
    void Bt_AnnulerClick();
    void Bt_SupprimeClick();
    bool Bt_ExecClick();
    void Bt_ExecPlusClick();

    // The collection's report data (its queries run one after the other).
    std::function<bool(const TBaseInfo& entry, bool wizard, int content)> BuildData;
    // The information dialog; unset: TF_Info, modal. True when validated.
    std::function<bool(TBaseInfo& entry)> EditInfo;
    // Every dialog opened from here before it runs (offscreen pictures).
    std::function<void(QDialog*)> OnDialog;
    std::function<void(const TBaseInfo& entry)> OnShortcut;

    std::vector<std::unique_ptr<TBaseInfo>> Collections;
    TBaseInfo* Current = nullptr;
    TCollectionStruct Content;
    bool Editing = false;

    QToolBar *Menu_Load, *Menu_Save;
    QToolButton *Bt_Quitter, *Bt_Nouveau, *BT_Modif, *Bt_Supprime, *Bt_Exec, *Bt_ExecPlus,
        *Bt_Racc, *Bt_Annuler, *Bt_Enreg, *Bt_info, *Bt_Up, *Bt_Down;
    QListWidget *lb_Collec, *lb_SelReq, *lb_AllReq;

private:
    void build();
    const TBaseInfo* queryById(int id) const;
    TEntryStore& m_store;
    const std::vector<std::unique_ptr<TBaseInfo>>& m_queries;
    TProgramState& m_state;
    TFonctEtat* m_runs;
    bool m_commandsOff = false;
    bool m_filling = false;
};

} // namespace querydesk
