// dbupgrade: brings a site's database to the versions the products of the range expect.
#include "UProgram.h"

#ifdef DBUPGRADE_WITH_PRODUCTS
#include "UMajProducts.h"
#endif

#include <QApplication>

int main(int argc, char** argv) {
    // Unattended runs need no screen.
    bool unattended = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = QByteArray(argv[i]).toUpper();
        if (a.startsWith("-CNX=") || a.startsWith("/CNX=") || a.startsWith("-CONNEXION=") ||
            a.startsWith("/CONNEXION="))
            unattended = true;
    }
    if (unattended && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#ifdef DBUPGRADE_WITH_PRODUCTS
    dbupgrade::RegisterProductUpdaters();
#endif
    return dbupgrade::RunDbupgrade(QCoreApplication::arguments());
}
