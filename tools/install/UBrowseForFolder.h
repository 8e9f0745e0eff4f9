#pragma once
// The folder-selection dialog of the installer, over the dialogs layer.

#include <QObject>
#include <QString>
#include <functional>

namespace install {

class TBrowseForFolder : public QObject {
    Q_OBJECT
public:
    explicit TBrowseForFolder(QObject* owner = nullptr) : QObject(owner) {}
    QString Path;
    QString StatusText;
    QString Title;
    bool NewDialogStyle = false;
    bool EditBox = false;
    // May refuse a chosen folder (OK stays refused for a path that is not an existing folder).
    std::function<void(TBrowseForFolder&, const QString& path, bool& okEnabled)> OnSelChanged;

    // True with Path set to the chosen folder.
    bool Execute();
};

} // namespace install
