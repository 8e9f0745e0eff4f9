// "Documents reportgen - Mise à jour de version": the list of report files to upgrade with
// their version and owner code, the new owner code, and the run with its result list. Given
// command-line arguments the window carries out the run at once without being shown.
#pragma once

#include "URefresh.h"

#include <QWidget>

#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QToolButton;

namespace reportrefresh {

class TFInfo;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // With arguments (report file or folder, then an owner code) the unattended run happens here.
    explicit TForm1(const QStringList& arguments = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    void AddFiles(QStringList paths);
    TEtat* FindEtat(const QString& path) const;
    void RemoveGridRow(int row);
    void RemoveCurrent();
    void ClearList();
    // The run; false when a file could not be converted or written.
    bool Run(bool interactive);
    bool RunFromCommandLine(const QStringList& arguments);
    int ExitCode() const { return m_exitCode; }

    QLabel* Label1;
    QTableWidget* StringGrid1;
    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4;
    QCheckBox* cbChangeProp;
    QLineEdit* EdProp;
    QTableWidget* vlEtats;
    std::vector<std::unique_ptr<TEtat>> Etats;
    TRunCounters Counters;

private:
    void AddEtatRow(const QString& path, int row);
    TFInfo* m_info = nullptr;
    bool m_running = false;
    int m_exitCode = 0;
};

} // namespace reportrefresh
