// install: installs, updates ("/maj") or removes ("/u") one application on this workstation,
// as its Install.cnf beside the program says. Exit code 1 when the installation was stopped.

#include "UMain.h"
#include "UUnInst.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("install"));
    const QString first = argc > 1 ? app.arguments().at(1).trimmed().toUpper() : QString();
    const QString folder = QCoreApplication::applicationDirPath();
    const QString self = QCoreApplication::applicationFilePath();
    if (first == QLatin1String("/U")) {
        install::TF_UnInst w(folder);
        if (!w.Offered())
            return 0;
        w.show();
        return w.exec() == QDialog::Accepted ? 0 : 0;
    }
    install::TF_Main w(first == QLatin1String("/MAJ"), folder, self);
    w.show();
    w.exec();
    return w.Failed() ? 1 : 0;
}
