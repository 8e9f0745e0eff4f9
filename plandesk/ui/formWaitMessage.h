#pragma once
// Small plan windows: the stay-on-top wait message shown during long work, and the measure
// window that shows the last segment and the total length of the measuring line.

#include <QWidget>

class QLabel;

namespace plandesk {

class TfrmWaitMessage : public QWidget {
public:
    explicit TfrmWaitMessage(QWidget* owner);
    // Shown with the text; an empty text hides it.
    void setMessage(const QString& text);
    QLabel* lblMessage = nullptr;
};

class TfrmMeasure : public QWidget {
public:
    explicit TfrmMeasure(QWidget* owner);
    void setDistance(double d);
    void setCumul(double d);
    static QString metres(double d);
    QLabel* lblDistance = nullptr;
    QLabel* lblCumul = nullptr;
};

} // namespace plandesk
