/*
 * Asks for a folder and stores it in Path only if it exists and OnSelChanged accepts it; otherwise
 * Path is unchanged.
 */
#include "UBrowseForFolder.h"

#include "Dialogs.h"

#include <QFileInfo>

namespace install {

bool TBrowseForFolder::Execute() {
    QString chosen = Path;
    if (!dialogs::SelectDirectory(Title, QString(), chosen))
        return false;
    bool ok = QFileInfo(chosen).isDir();
    if (OnSelChanged)
        OnSelChanged(*this, chosen, ok);
    if (!ok)
        return false;
    Path = chosen;
    return true;
}

} // namespace install
