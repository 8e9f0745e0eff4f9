/*
 * Offers the dialog to C hosts: texts come in as Windows-1252, empty ones get defaults, and a
 * dialog on the stack runs modally. The first folder is set while Tag still mutes the tree. The
 * chosen path is read after exec, before the dialog is destroyed.
 */
#include "filepicker.h"

#include "Cp1252.h"
#include "FolderTree.h"
#include "UFilepicker.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>

#include <cstring>

namespace {

// Copies a text into a caller's buffer of that size; false (buffer emptied) when it does not fit.
bool copyOut(char* buffer, const QString& text, size_t size) {
    const QByteArray bytes = rtl::toCp1252(text);
    // The terminator counts: the default filter's 27 bytes exactly fill FILEPICKER_MIN_FILTER, 28.
    if (static_cast<size_t>(bytes.size()) + 1 > size) {
        buffer[0] = '\0';
        return false;
    }
    std::memcpy(buffer, bytes.constData(), static_cast<size_t>(bytes.size()) + 1);
    return true;
}

} // namespace

extern "C" FILEPICKER_API int32_t Select(char* folder, char* filter, char* result) {
    if (!folder || !filter || !result || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return 0;
    try {
        QString folderText = rtl::fromCp1252(static_cast<const char*>(folder));
        if (folderText.isEmpty()) {
            folderText = QDir::currentPath();
            if (!copyOut(folder, folderText, FILEPICKER_MAX_PATH)) {
                result[0] = '\0';
                return 0;
            }
        }
        QString filterText = rtl::fromCp1252(static_cast<const char*>(filter));
        if (filterText.isEmpty()) {
            filterText = QStringLiteral("Tous les fichiers (*.*)|*.*");
            copyOut(filter, filterText, FILEPICKER_MIN_FILTER);
        }
        filepicker::TFFilepicker dialog;
        dialog.SetFilter(filterText);
        // SelectPath alone would leave the list empty, as DirListChange returns at once here;
        // hence the explicit ShowFolder.
        if (!dialog.DirList->SelectPath(folderText) || !dialog.ShowFolder(folderText)) {
            dialog.DirList->SelectPath(QStringLiteral("/"));
            dialog.ShowFolder(QStringLiteral("/"));
        }
        dialog.Tag = 0;
        if (dialog.FileList->count() > 0)
            dialog.FileList->setCurrentRow(0);
        const int modal = dialog.exec();
        const QString chosen = dialog.SelectedFile();
        if (!copyOut(result, chosen, FILEPICKER_MAX_PATH))
            return 0;
        return modal == 1 ? 1 : 0;
    } catch (...) {
        // An exception must not cross into a C host, so it ends as an empty result and 0.
        result[0] = '\0';
        return 0;
    }
}
