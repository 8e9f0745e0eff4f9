#pragma once
// The program's one window: in interactive mode the connection fields and the two buttons, in
// parameter mode only the progress line, the run starting as soon as the window is shown. A run
// that succeeds closes the window; a failure leaves it open on its last progress position.
// A second click during a run is refused.

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace mapsync {

class TfrmMapsync : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMapsync(const QString& parameter, QWidget* parent = nullptr);

    QLabel *Label4, *Label2, *Label1, *Label5, *Label3;
    QComboBox* ComboBox1;
    QLineEdit *EdtUserName, *edtPWD, *EdtSchema;
    QProgressBar* ProgressBar1;
    QPushButton *btnMAJ, *btnAnnuler;

    // Folder of the program, whose "ParamCarto" holds the drawing-tool configuration.
    QString appFolder;
    // Called with the exit code when a run has ended (the program ends a failed parameter run).
    std::function<void(int)> onRunEnd;
    int exitCode() const { return m_exitCode; }
    QString passwordFile; // the run's password file (command line)
    bool parameterMode() const { return !m_parameter.isEmpty(); }

    void FormShow();
    void btnMAJClick();
    void btnAnnulerClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_parameter;
    int m_exitCode = 0;
    bool m_shown = false;
    bool m_running = false;
};

} // namespace mapsync
