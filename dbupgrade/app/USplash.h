#pragma once
// The splash window shown while dbupgrade connects and loads: "Veuillez patienter..." and a
// status line set at each stage.

#include <QWidget>

class QLabel;

namespace dbupgrade {

class TFSplash : public QWidget {
    Q_OBJECT
public:
    explicit TFSplash(QWidget* parent = nullptr);
    void ShowConnecting();
    void ShowLoading();
    void ShowChecking();
    QLabel* Status;

private:
    void setStatus(const QString& text);
};

extern TFSplash* FSplash;

} // namespace dbupgrade
