// install-gallery: the installer's two windows driven on a distribution folder, for the demo:
// the update window once its silent run is done, then the removal window before and after its
// "OUI", each saved as a picture: install-gallery <folder holding Install.cnf> <output folder>.

#include "UMain.h"
#include "UProgramArgs.h"
#include "UUnInst.h"

#include "UDisplay.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTextStream>

int main(int argc, char** argv) {
    {
        const QString usage = QString::fromUtf8(
            "Usage : install-gallery <dossier d'Install.cnf> <dossier des images>\n"
            "Écrit une image de chaque fenêtre de l'installateur.\n"
            "Exemple : install-gallery /partage/appli /tmp/images");
        if (const int rc =
                commun::CheckProgramArguments(commun::ProgramArguments(argc, argv), usage, {});
            rc >= 0)
            return rc;
    }
    // Pictures of the windows: no one needs to be at a screen.
    commun::UseOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    QTextStream out(stdout);
    if (argc < 3) {
        QTextStream(stderr)
            << "Usage : install-gallery <dossier d'Install.cnf> <dossier des images>\n";
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QDir pictures(QString::fromLocal8Bit(argv[2]));
    pictures.mkpath(QStringLiteral("."));
    int status = 0;
    auto save = [&](QWidget& w, const char* name) {
        const QString path = pictures.filePath(QString::fromLatin1(name));
        if (!w.grab().save(path))
            status = 1;
        out << path << '\n';
    };
    {
        // Not shown, so that a silent configuration does not start: its folders page.
        install::TF_Main w(false, folder, QDir(folder).filePath(QStringLiteral("install")));
        w.ensurePolished();
        save(w, "installation-dossiers.png");
    }
    {
        install::TF_Main w(true, folder, QDir(folder).filePath(QStringLiteral("install")));
        w.show();
        QDeadlineTimer deadline(10000);
        while (w.result() != QDialog::Accepted && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        out << "mise à jour : " << w.Label_NbCopier->text() << " fichier(s) copié(s) sur "
            << w.Label_NbSrc->text() << '\n';
        save(w, "installation.png");
    }
    {
        install::TF_UnInst w(folder);
        if (!w.Offered())
            return 1;
        w.show();
        QApplication::processEvents();
        save(w, "desinstallation-question.png");
        w.BT_Oui->click();
        for (QLabel* l : {w.Label1, w.Label2, w.Label3, w.Label4})
            out << l->text() << '\n';
        save(w, "desinstallation.png");
    }
    return status;
}
