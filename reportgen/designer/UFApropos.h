// The about box: the library's picture, its version and date, and contact lines that fade in one
// after the other.
#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QTimer;

namespace reportgen {

// The fading text panel: each line fades in and out over its time.
class TTextFade : public QWidget {
    Q_OBJECT
public:
    explicit TTextFade(QWidget* parent = nullptr);
    QStringList Lines;
    int StepMs = 20, LineMs = 1500;
    void Start();
    int CurrentLine() const { return m_line; }
    double Opacity() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* m_timer;
    int m_line = 0;
    int m_elapsed = 0;
};

class TFApropos : public QDialog {
    Q_OBJECT
public:
    explicit TFApropos(QWidget* parent = nullptr);
    QLabel* l_date;
    TTextFade* Scroll;

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace reportgen
