#pragma once
// The about box: the versions of the program and of the report library.

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

namespace querydesk {

class TFApropos : public QDialog {
    Q_OBJECT
public:
    TFApropos(const QString& programPath, const QString& libraryPath, QWidget* parent = nullptr);
    QLabel *Image, *l_date, *l_DateReportgen, *Scroll;
    QPushButton* bt_OK;
    QStringList Lines;
    int Line = 0;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QTimer* m_fade;
};

} // namespace querydesk
