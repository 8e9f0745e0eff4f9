// kalmora-host filepicker [folder] [--screenshot image.png] [--cancel]: opens the file selection
// dialog of filepicker.so on a folder, takes its picture, answers it and prints what Select gave.
#include "HostCommands.h"
#include "HostLibrary.h"

#include "Cp1252.h"
#include "filepicker/filepicker.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <cstring>

namespace host {
namespace {

int run(const QStringList& args) {
    QString folderText, screenshot;
    bool cancel = false;
    for (int i = 0; i < args.size(); ++i) {
        // Taking the value with ++i keeps the image path from being read again as the folder. Of
        // several plain arguments, the last one wins.
        if (args.at(i) == QLatin1String("--screenshot") && i + 1 < args.size())
            screenshot = args.at(++i);
        else if (args.at(i) == QLatin1String("--cancel"))
            cancel = true;
        else
            folderText = args.at(i);
    }
    HostLibrary lib(QStringLiteral("filepicker"));
    auto select = lib.function<Select_function>("Select");
    std::vector<char> folder(FILEPICKER_MAX_PATH, '\0');
    std::vector<char> result(FILEPICKER_MAX_PATH, '\0');
    char filter[FILEPICKER_MIN_FILTER] = {};
    const QByteArray bytes = rtl::toCp1252(folderText);
    // Equality is refused too, so at least one zero byte of the zero-filled buffer remains after
    // the copy and ends the text. The length that counts is that of the converted bytes, not of
    // the QString.
    if (bytes.size() >= FILEPICKER_MAX_PATH)
        throw HostError(QStringLiteral("dossier trop long"), ExitUsage);
    std::memcpy(folder.data(), bytes.constData(), size_t(bytes.size()));
    // The dialog is modal: it is pictured and answered from the event loop it runs.
    QTimer::singleShot(300, [screenshot, cancel] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        // The picture comes before the click, because the click may close the dialog. A failed
        // save is reported but the dialog is still answered.
        if (!screenshot.isEmpty() && !dialog->grab().save(screenshot))
            err(QStringLiteral("image non enregistrée : ") + screenshot);
        if (auto* b = dialog->findChild<QPushButton*>(cancel ? "Bt_Annule" : "Bt_select"))
            b->click();
    });
    // The timer has to be armed before this call, which does not return while the dialog is open.
    const int code = select(folder.data(), filter, result.data());
    // These are the buffers handed to Select, so the lines show whatever it left in them.
    out(QStringLiteral("dossier : ") + rtl::fromCp1252(static_cast<const char*>(folder.data())));
    out(QStringLiteral("filtre : ") + rtl::fromCp1252(static_cast<const char*>(filter)));
    out(QStringLiteral("Select : %1, fichier : %2")
            .arg(code)
            .arg(rtl::fromCp1252(static_cast<const char*>(result.data()))));
    return ExitOk;
}

// Building this constant during static initialisation is what makes the command known; nothing
// else here refers to run.
const HostCommandRegistrar registrar(HostCommand{
    QStringLiteral("filepicker"), QStringLiteral("[dossier] [--screenshot image.png] [--cancel]"),
    QStringLiteral("choix d'un fichier (filepicker)"), true, run});

} // namespace
} // namespace host
