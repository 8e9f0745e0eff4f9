#pragma once
// The help window of the memo button: a read-only rich-text box with the map's mouse and key
// gestures for the key layout in use, and the work-zone gestures while a zone is drawn.

#include <QWidget>

class QTextEdit;

namespace mapdeck {

class TfrmHelp : public QWidget {
public:
    explicit TfrmHelp(QWidget* owner = nullptr);
    // touchMode: the key layout number (1 gives the first variant of the texts, any other value
    // the second); isDrawWorkMode adds the work-zone entries.
    void initHelp(int touchMode, bool isDrawWorkMode);
    QTextEdit* editText = nullptr;
    // The entry titles written by the last initHelp, in order.
    const QStringList& titles() const { return written; }

private:
    QStringList written;
};

} // namespace mapdeck
