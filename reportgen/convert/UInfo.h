// The small stay-on-top panel that tells which report is being upgraded.
#pragma once

#include <QWidget>

class QLabel;

namespace reportrefresh {

class TFInfo : public QWidget {
    Q_OBJECT
public:
    explicit TFInfo(QWidget* parent = nullptr);
    void SetText(const QString& text);
    QLabel* Label1;
};

} // namespace reportrefresh
