#pragma once
// The installation window: folders, the seven steps with their progress, the report.

#include "UInfoApp.h"
#include "UInstallation.h"

#include <QDialog>
#include <memory>

class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace install {

class TF_Main : public QDialog {
    Q_OBJECT
public:
    // programFolder: where Install.cnf lies (the installer's own folder).
    TF_Main(bool update, const QString& programFolder, const QString& installerPath,
            QWidget* parent = nullptr);
    ~TF_Main() override;

    QLabel* Label_App = nullptr;
    QListWidget* LB_Action = nullptr;
    QStackedWidget* PageControl = nullptr;
    QGroupBox* GroupSrc = nullptr;
    QGroupBox* GroupDest = nullptr;
    QLabel *Label_Src = nullptr, *Label_Dest = nullptr;
    QPushButton *Bt_FolderSRC = nullptr, *Bt_FolderDST = nullptr;
    QLabel *Label_NbSrc = nullptr, *Label_NbDest = nullptr, *Label_NbCopy = nullptr,
           *Label_TxtCopy = nullptr, *Label_NbCopier = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPlainTextEdit* Memo = nullptr;
    QPushButton *Bt_Install = nullptr, *Bt_Quitter = nullptr;
    QTimer* Timer1 = nullptr;

    TInfoApp& Info() { return *info_; }
    TInstallation& Installation() { return *installation_; }
    int CurrentStep() const { return step_; }
    bool Loaded() const { return loaded_; }
    // The last installation asked for stopped on a check (the program's exit code says so).
    bool Failed() const { return failed_; }
    // Step 5 and 6 drawn greyed.
    bool StepGreyed(int index) const;

    static const QStringList& StepTexts();

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void Bt_FolderClick();
    void Bt_InstallClick();

private:
    void setStep(int step);
    std::unique_ptr<TInfoApp> info_;
    std::unique_ptr<TInstallation> installation_;
    bool update_;
    bool loaded_ = false;
    bool activated_ = false;
    bool failed_ = false;
    int step_ = 0;
    QString installer_;
};

} // namespace install
