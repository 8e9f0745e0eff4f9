#pragma once
// A status bar whose panels host controls (the chart view's paging arrows).

#include <QStatusBar>

namespace querydesk {

class TContStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit TContStatusBar(QWidget* parent = nullptr);
    // A control placed in the bar, kept at its own width.
    void AddControl(QWidget* control, int width);
};

} // namespace querydesk
