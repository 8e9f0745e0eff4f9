#pragma once
// The documents of one stored query or collection: created with the report wizard, renamed,
// given printer, tray and copies, made default, copied, deleted, imported, and run.

#include "UFonctEtat.h"

#include <QDialog>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QWidget;

namespace querydesk {

class TF_Etats : public QDialog {
    Q_OBJECT
public:
    TF_Etats(TFonctEtat& runs, QWidget* parent = nullptr);
    ~TF_Etats() override;

    void Open(const TBaseInfo& entry);
    void LoadGrid();
    void UpdateButtons();
    void Bt_NewClick();
    void Bt_ModifClick();
    bool Bt_ValideClick();
    void Bt_CancelClick();
    void Bt_SupClick();
    void Bt_CopieClick();
    // The chosen file stored as the current document's report.
    void ImportFile(const QString& path);
    void Bt_ExecClick();
    void CheckDefault(int row);
    void SetRowPrinter(int row, const QString& printer);
    QString UniqueName(const QString& name) const;
    bool CheckNames();
    void ReadGrid();

    int Content = 0;
    bool EditMode = false;
    TEtat* CurrentDocument() const;
    int CurrentRowIndex() const;
    void SelectRow(int row);

    QLabel* Lib_Req;
    QTableWidget* Grid_Etat;
    QWidget *Panel_Normal, *Panel_Edit;
    QPushButton *Bt_Exec, *Bt_New, *Bt_Modif, *Bt_Sup, *Bt_Copie, *Bt_Valide, *Bt_Cancel,
        *Bt_Import, *Bt_Quitter;
    QCheckBox *CB_Tab, *CB_Graph, *CB_Conception;
    std::vector<std::unique_ptr<TEtat>> Documents; // by row

protected:
    void showEvent(QShowEvent* e) override;

private:
    void putRow(int row, TEtat& d);
    void fitColumns();
    void fillTrays(int row);
    void setEditable(bool on);
    TFonctEtat& m_runs;
    const TBaseInfo* m_entry = nullptr;
};

} // namespace querydesk
