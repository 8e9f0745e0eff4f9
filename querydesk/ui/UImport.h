#pragma once
// "Import / Export": a stored query and its documents written as a package, or a package read
// in as a new query.

#include "UPackage.h"

#include <QDialog>

#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace querydesk {

class TF_Import : public QDialog {
    Q_OBJECT
public:
    TF_Import(TEntryStore& store, TFonctEtat& runs, const TEntryList& queries,
              const TEntryList& params, TProgramState& state, int currentLevel,
              QWidget* parent = nullptr);

    void ListDocuments();
    bool ExportQuery(int queryId, const QString& archive);
    TImportResult ImportPackage(const QString& archive);

    // The file dialogs; unset: the platform's. Empty: nothing chosen.
    std::function<QString()> AskExportPath, AskImportPath;
    // The new query's information; unset: TF_Info, modal.
    std::function<bool(TBaseInfo&)> Confirm;
    // After an import: the program's query list read again.
    std::function<void()> OnImported;

    QListWidget *ListBox1, *ListBoxEtat;
    QLineEdit* EditImport;
    QLabel* LabelRes;
    QPushButton *Button1, *Bt_Quitter;
    QToolButton* Bt_Liste;
    std::vector<TEtat> Documents;

private:
    TEntryStore& m_store;
    TFonctEtat& m_runs;
    const TEntryList& m_queries;
    const TEntryList& m_params;
    TProgramState& m_state;
    int m_level;
};

} // namespace querydesk
