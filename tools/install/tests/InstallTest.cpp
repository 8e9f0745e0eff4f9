#include "Dialogs.h"
#include "KalmoraGuiApp.h"
#include "Registry.h"
#include "UInfoApp.h"
#include "UInstallation.h"
#include "UListeFichier.h"
#include "UMain.h"
#include "UOutils.h"
#include "UUnInst.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace install;

namespace {

void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

TEST(InstallRoutines, FieldOfAText) {
    const struct {
        int n;
        const char* field;
    } cases[] = {{1, "a"}, {2, "b"}, {3, "c"}, {4, ""}, {0, ""}, {-1, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(Field("/*/", "a/*/b/*/c", c.n), c.field) << c.n;
    EXPECT_EQ(Field("/*/", "Titre/*//*/Note", 2), "");
    EXPECT_EQ(Field("/*/", "Titre/*//*/Note", 3), "Note");
}

// A distribution share: <share>/Install holds the installer's folder, the application's files
// lie beside it; the user's folders, menus, trash and registry are all in the test folder.
class Workstation : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        share = dir.filePath("share/Cimetiere");
        installer = share + "/Install";
        dest = dir.filePath("opt/Cimetiere");
        qputenv("KALMORA_REGISTRY_USER", dir.filePath("reg-user.ini").toUtf8());
        qputenv("KALMORA_REGISTRY_MACHINE", dir.filePath("reg-machine.ini").toUtf8());
        qputenv("XDG_DATA_HOME", dir.filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
        writeFile(share + "/kalmora", "program");
        writeFile(share + "/lisezmoi.txt", "texte");
        writeFile(share + "/docs/guide.pdf", "pdf");
        writeFile(share + "/docs/notes.txt", "notes");
        writeFile(share + "/docs/old/archive.pdf", "old");
        writeFile(share + "/modeles/etats/acte.eta", "eta");
        writeFile(share + "/modeles/etats/liste.eta", "eta");
        writeFile(share + "/modeles/autre.txt", "x");
        cnf("[Application]\r\nNom=Kalmora\r\nVersion=4.2\r\nCl\xe9 registre=Kalmora\r\n"
            "D\xe9"
            "faut Rep. destination=" +
            dest.toLatin1() +
            "\r\nSilencieux=1\r\n"
            "[Raccourci 1]\r\nTitre=Kalmora\r\nCible=kalmora\r\nCommentaire=Cimeti\xe8res\r\n"
            "[Fichiers]\r\nkalmora\r\n*.txt\r\ndocs\r\nmodeles\\etats\\*.eta\r\n\r\n"
            "[Register]\r\nkalmora.so\r\n");
        writeFile(share + "/kalmora.so", "lib");
        responder = std::make_unique<dialogs::ScopedResponder>(&answers);
    }
    void TearDown() override {
        for (const char* v : {"KALMORA_REGISTRY_USER", "KALMORA_REGISTRY_MACHINE", "XDG_DATA_HOME",
                              "XDG_CONFIG_HOME"})
            qunsetenv(v);
    }
    void cnf(const QByteArray& text) { writeFile(installer + "/Install.cnf", text); }
    TInfoApp read() {
        TInfoApp info;
        EXPECT_EQ(info.Read(installer + "/Install.cnf", installer), 0);
        return info;
    }
    int install(TInfoApp& info, bool update = false) {
        TInstallation run(info, update, installer + "/install");
        if (!run.Run({}))
            return -1;
        return run.Copied;
    }
    QStringList destFiles() {
        QStringList out;
        QDir d(dest);
        for (const char* f :
             {"kalmora", "lisezmoi.txt", "docs/guide.pdf", "docs/notes.txt", "docs/old/archive.pdf",
              "modeles/etats/acte.eta", "modeles/etats/liste.eta", "modeles/autre.txt"})
            if (QFileInfo::exists(d.filePath(f)))
                out << f;
        return out;
    }

    QTemporaryDir dir;
    QString share, installer, dest;
    dialogs::ScriptedResponder answers;
    std::unique_ptr<dialogs::ScopedResponder> responder;
};

TEST_F(Workstation, ConfigurationIsReadKeyByKey) {
    TInfoApp info = read();
    EXPECT_EQ(info.Nom, "Kalmora");
    EXPECT_EQ(info.CleRegistre, "Kalmora");
    EXPECT_EQ(info.RepSrc, share + "/"); // the installer's parent folder
    EXPECT_EQ(info.RepDest, dest + "/");
    EXPECT_TRUE(info.Silencieux);
    EXPECT_FALSE(info.Remplacement);
    EXPECT_EQ(info.Raccourcis, QStringList{"Kalmora/*/kalmora/*/Cimetières"});
    EXPECT_EQ(info.Fichiers, (QStringList{"kalmora", "*.txt", "docs", "modeles\\etats\\*.eta"}));
    EXPECT_EQ(info.Register, QStringList{"kalmora.so"});
    EXPECT_EQ(info.CodeApp, "CIM");

    // Only "1" turns a flag on; shortcut 3 without 2 is not read; a "[" line ends a raw section;
    // an application outside the table has no default destination.
    cnf("[Application]\nNom=Inconnue\nSilencieux=oui\nRemplacement=1\n[Raccourci 1]\nTitre=A\n"
        "[Raccourci 3]\nTitre=C\n[Fichiers]\n\n*.exe\n[commentaire\nperdu.txt\n");
    info = read();
    EXPECT_FALSE(info.Silencieux);
    EXPECT_TRUE(info.Remplacement);
    EXPECT_EQ(info.Raccourcis.size(), 1);
    EXPECT_EQ(info.Fichiers, QStringList{"*.exe"});
    EXPECT_TRUE(info.Register.isEmpty());
    EXPECT_TRUE(info.RepDest.isEmpty());

    // Without the header, the reading starts at the first line.
    cnf("*.dll\n[Application]\nNom=Kalmora\n");
    EXPECT_EQ(read().Register, QStringList{"*.dll"});
    TInfoApp none;
    EXPECT_EQ(none.Read(dir.filePath("nowhere/Install.cnf"), dir.path()), -1);
}

TEST_F(Workstation, RememberedFoldersWinUnlessForced) {
    registry::writeValue(registry::HKEY_CURRENT_USER, "\\Software\\Quorvel\\Kalmora", "DefRepDest",
                         {registry::ValueKind::String, "/srv/ailleurs", 0, {}});
    EXPECT_EQ(read().RepDest, "/srv/ailleurs/");
    cnf("[Application]\nNom=Kalmora\nCl\xe9 registre=Kalmora\nForcer Rep. d\xe9"
        "faut=1\n"
        "D\xe9"
        "faut Rep. destination=" +
        dest.toLatin1() + "\n");
    EXPECT_EQ(read().RepDest, dest + "/");
}

TEST_F(Workstation, FileListsFollowTheLines) {
    TListeFichier list;
    list.Add(share, "docs");
    list.Add(share, "modeles\\etats\\*.eta");
    list.Add(share, "*.txt");
    list.Add(share, "lisezmoi.txt"); // found twice, listed once
    QStringList names;
    for (const auto& e : list.Entries)
        names << (e->Folder.mid(share.size() + 1) + e->Name);
    names.sort();
    EXPECT_EQ(names,
              (QStringList{"docs/guide.pdf", "docs/notes.txt", "docs/old/", "docs/old/archive.pdf",
                           "lisezmoi.txt", "modeles/etats/acte.eta", "modeles/etats/liste.eta"}));
    EXPECT_EQ(list.FolderCount, 1);
    EXPECT_EQ(list.FileCount(), 6);

    TListeFichier pdf;
    pdf.Add(share, "docs\\*.PDF"); // the folder's own files only, any case
    ASSERT_EQ(pdf.Entries.size(), 1u);
    EXPECT_EQ(pdf.Entries.front()->Name, "guide.pdf");
}

TEST_F(Workstation, InstallUpdateAndRemoval) {
    TInfoApp info = read();
    EXPECT_EQ(install(info), 7);
    EXPECT_EQ(destFiles(), (QStringList{"kalmora", "lisezmoi.txt", "docs/guide.pdf",
                                        "docs/notes.txt", "docs/old/archive.pdf",
                                        "modeles/etats/acte.eta", "modeles/etats/liste.eta"}));
    // Menu entries of the application, with the update and removal ones.
    const QString menu = dir.filePath("data/applications/QUORVEL/Kalmora/");
    EXPECT_TRUE(QFileInfo::exists(menu + "Kalmora.desktop"));
    QFile entry(menu + "Desinstaller.desktop");
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(entry.readAll().contains("Exec=" + (installer + "/install").toUtf8() + " /u"));
    EXPECT_TRUE(QFileInfo(menu + "Mise à jour de la station.desktop").isExecutable());
    EXPECT_EQ(registry::readValue(registry::HKEY_CURRENT_USER, "\\Software\\Quorvel\\Kalmora",
                                  "InstVersion")
                  ->text,
              "4.2");
    EXPECT_EQ(
        registry::readValue(registry::HKEY_LOCAL_MACHINE,
                            "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kalmora",
                            "UninstallString")
            ->text,
        installer + "/install /u");

    // A second run copies nothing; a changed file is copied again; the replace flag copies all.
    EXPECT_EQ(install(info, true), 0);
    writeFile(share + "/lisezmoi.txt", "texte changé");
    EXPECT_EQ(install(info, true), 1);
    info.Remplacement = true;
    EXPECT_EQ(install(info, true), 7);
    info.Remplacement = false;

    // Removal leaves a file of the user's and everything outside the destination.
    writeFile(dest + "/docs/mes-notes.txt", "à moi");
    TInfoApp installed = read();
    ASSERT_TRUE(installed.IsInstalled());
    EXPECT_TRUE(RemoveShortcuts(installed));
    EXPECT_TRUE(RemoveFiles(installed));
    EXPECT_TRUE(RemoveRegistry(installed));
    EXPECT_TRUE(destFiles().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(dest + "/docs/mes-notes.txt"));
    EXPECT_FALSE(QFileInfo::exists(menu));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("data/applications/QUORVEL")));
    EXPECT_FALSE(read().IsInstalled());
    EXPECT_TRUE(QFileInfo::exists(share + "/kalmora"));
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('\n').toStdString();
}

TEST_F(Workstation, RemovalRefusesWhatNoManifestOwns) {
    TInfoApp info = read();
    ASSERT_EQ(install(info), 7);
    TInfoApp other = info;
    for (const QString& folder : {QString("/"), QDir::homePath(), DefaultRoot(), QString()}) {
        other.RepDest = folder;
        EXPECT_FALSE(RemoveFiles(other)) << folder.toStdString();
    }
    QFile::remove(dest + "/" + TInstallation::ManifestName());
    EXPECT_FALSE(RemoveFiles(info));
    EXPECT_EQ(destFiles().size(), 7);
    // With nothing foreign in it, the destination goes to the trash whole.
    ASSERT_EQ(install(info, true), 0);
    EXPECT_TRUE(RemoveFiles(info));
    EXPECT_FALSE(QFileInfo::exists(dest));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("data/Trash/files/Cimetiere/kalmora")));
}

TEST_F(Workstation, ChecksStopTheInstallation) {
    TInfoApp info = read();
    {
        TInstallation run(info, false, installer + "/install");
        run.FreeSpace = [](const QString&) -> qint64 { return 10; };
        EXPECT_FALSE(run.Run({}));
        EXPECT_EQ(answers.texts(), QStringList{"Pas assez de place pour copier les fichiers !"});
        EXPECT_TRUE(destFiles().isEmpty());
    }
    answers.clear();
    info.RepSrc = dir.filePath("nulle-part/");
    EXPECT_EQ(install(info), -1);
    EXPECT_EQ(answers.texts(), QStringList{"Le dossier source n'a pas été trouvé !"});
    // An update into a missing destination asks first; "Non" stops.
    answers.clear();
    info = read();
    ASSERT_TRUE(QDir(dest).removeRecursively()); // made by the first run's checks
    answers.push(dialogs::mrNo);
    EXPECT_EQ(install(info, true), -1);
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts().at(0).endsWith("n'a pas été trouvé !\n\nVoulez-vous le créer ?"));
    EXPECT_FALSE(QFileInfo::exists(dest));
}

// One Install.cnf for every workstation: "~" and "$HOME" are the home of whoever installs; any
// other relative destination is refused before anything is made.
TEST_F(Workstation, DestinationInTheHomeOrRefused) {
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", dir.filePath("maison").toUtf8());
    struct Case {
        const char* given;
        QString expected; // empty: refused
    };
    const Case cases[] = {
        {"~/kalmora/appli/", dir.filePath("maison") + "/kalmora/appli/"},
        {"$HOME/kalmora/autre", dir.filePath("maison") + "/kalmora/autre/"},
        {"${HOME}/appli/", dir.filePath("maison") + "/appli/"},
        {"kalmora/appli/", {}},
        {"~autre/appli/", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        answers.clear();
        cnf(QByteArray("[Application]\nNom=Kalmora\nVersion=4.2\nD\xe9"
                       "faut Rep. destination=") +
            c.given + "\nSilencieux=1\n[Fichiers]\nkalmora\n");
        TInfoApp info = read();
        QDir().mkpath(dir.filePath("ailleurs"));
        const QString before = QDir::currentPath();
        QDir::setCurrent(dir.filePath("ailleurs"));
        if (c.expected.isEmpty()) {
            EXPECT_EQ(install(info), -1);
            ASSERT_FALSE(answers.texts().isEmpty());
            EXPECT_TRUE(answers.texts().last().contains("n'est pas un chemin absolu"))
                << answers.texts().last().toStdString();
            EXPECT_TRUE(QDir(dir.filePath("ailleurs")).isEmpty());
        } else {
            EXPECT_EQ(info.RepDest, c.expected);
            EXPECT_EQ(install(info), 1);
            EXPECT_TRUE(QFileInfo::exists(c.expected + "kalmora"));
            EXPECT_TRUE(QDir(dir.filePath("ailleurs")).isEmpty());
        }
        QDir::setCurrent(before);
    }
    qputenv("HOME", home);
}

// Every path a distribution names is refused, before anything is copied, when it leaves the
// source (for what is read) or the destination (for what is written or changed).
TEST_F(Workstation, DistributionPathsStayInsideTheirFolders) {
    dest = dir.filePath("opt/a/b/Cimetiere");
    const QString outside = dir.filePath("share/o"); // beside the source
    writeFile(outside + "/leak.txt", "dehors");
    const QString victim = QDir::cleanPath(dest + "/../../../victim/tool.so");
    writeFile(victim, "lib");
    ASSERT_TRUE(QFile::setPermissions(victim, QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ReadGroup | QFile::ReadOther));
    const QFile::Permissions victimRights = QFile::permissions(victim);
    const QByteArray head = "[Application]\nNom=Kalmora\nVersion=4.2\nD\xe9"
                            "faut Rep. destination=" +
                            dest.toLatin1() + "\n";
    const struct {
        QByteArray sections;
        const char* entry;
    } cases[] = {
        {"[Fichiers]\nkalmora\n../o/*.*\n",
         "« ../o/*.* » de la section [Fichiers] sort du dossier source"},
        {"[Fichiers]\nkalmora\n..\n", "« .. » de la section [Fichiers]"},
        {"[Fichiers]\nkalmora\n..\\o\\*.*\n", "« ..\\o\\*.* » de la section [Fichiers]"},
        {"[Fichiers]\nkalmora\ndocs\\..\\..\\o\\leak.txt\n", "[Fichiers]"},
        {"[Fichiers]\nkalmora\n" + outside.toUtf8() + "/*.*\n", "[Fichiers]"},
        {"[Fichiers]\nkalmora\n[Register]\n../../../victim/tool.so\n",
         "« ../../../victim/tool.so » de la section [Register] sort du dossier destination"},
        {"[Fichiers]\nkalmora\n[Register]\n" + victim.toUtf8() + "\n", "[Register]"},
        {"[Raccourci 1]\nTitre=Outil\nCible=..\\..\\..\\victim\\tool.so\n[Fichiers]\nkalmora\n",
         "« Cible=..\\..\\..\\victim\\tool.so » de la section [Raccourci 1]"},
    };
    for (const auto& c : cases) {
        answers.clear();
        cnf(head + c.sections);
        TInfoApp info = read();
        EXPECT_EQ(install(info), -1) << c.sections.toStdString();
        ASSERT_EQ(answers.texts().size(), 1) << c.sections.toStdString();
        EXPECT_TRUE(answers.texts().at(0).contains(QString::fromUtf8(c.entry)))
            << answers.texts().at(0).toStdString();
        EXPECT_TRUE(answers.texts().at(0).endsWith("l'installation est refusée."));
        EXPECT_FALSE(QFileInfo::exists(dest + "/kalmora")) << c.sections.toStdString();
        EXPECT_FALSE(QFileInfo::exists(dest + "/" + TInstallation::ManifestName()));
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("opt/a/b/o")));
        EXPECT_EQ(QFile::permissions(victim), victimRights);
        EXPECT_TRUE(QFileInfo::exists(outside + "/leak.txt"));
    }
    // The silent window stops there too, and the program's exit code tells it.
    answers.clear();
    cnf(head + "Silencieux=1\n[Fichiers]\nkalmora\n../o/*.*\n");
    TF_Main w(false, installer, installer + "/install");
    w.show();
    QTRY_VERIFY_WITH_TIMEOUT(w.Failed(), 5000);
    EXPECT_EQ(answers.texts().size(), 1);
    EXPECT_NE(w.result(), QDialog::Accepted);
    EXPECT_FALSE(w.isVisible()); // nobody is there to try again: the program ends
    EXPECT_FALSE(QFileInfo::exists(dest + "/kalmora"));
}

// A link of the source is copied as a link to the same place of the destination when it points
// inside the source; a link out of it (file or folder, or dangling), or a destination folder
// that is a link out, stops the installation before anything is copied.
TEST_F(Workstation, LinksOfTheSourceAndTheDestination) {
    writeFile(dir.filePath("secret.txt"), "secret");
    QDir().mkpath(dir.filePath("ailleurs"));
    cnf("[Application]\nNom=Kalmora\nD\xe9"
        "faut Rep. destination=" +
        dest.toLatin1() + "\n[Fichiers]\nkalmora\n*.txt\ndocs\n");
    const struct {
        QString link, pointsTo;
    } outward[] = {{"/lien.txt", dir.filePath("secret.txt")},
                   {"/docs/dehors", dir.filePath("ailleurs")},
                   {"/docs/casse.txt", dir.filePath("nulle-part.txt")},
                   {"/docs/remonte.txt", "../../../secret.txt"}};
    for (const auto& c : outward) {
        answers.clear();
        ASSERT_TRUE(QFile::link(c.pointsTo, share + c.link));
        TInfoApp info = read();
        EXPECT_EQ(install(info), -1) << c.link.toStdString();
        ASSERT_EQ(answers.texts().size(), 1);
        EXPECT_EQ(answers.texts().at(0), "Le lien symbolique « " + c.link.mid(1) +
                                             " » du dossier source pointe hors de ce dossier : "
                                             "l'installation est refusée.");
        EXPECT_TRUE(destFiles().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(dest + "/lien.txt"));
        ASSERT_TRUE(QFile::remove(share + c.link));
    }

    // Inside the source: relative and absolute links become links of the destination.
    answers.clear();
    ASSERT_TRUE(QFile::link("lisezmoi.txt", share + "/lien.txt"));
    ASSERT_TRUE(QFile::link(share + "/kalmora", share + "/docs/programme"));
    TInfoApp info = read();
    EXPECT_EQ(install(info), 7);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('\n').toStdString();
    EXPECT_EQ(QFileInfo(dest + "/lien.txt").symLinkTarget(), dest + "/lisezmoi.txt");
    EXPECT_EQ(QFile::symLinkTarget(dest + "/docs/programme"), dest + "/kalmora");
    EXPECT_EQ(install(info, true), 0); // unchanged on the second run

    // A folder of the destination turned into a link out is not written through.
    answers.clear();
    ASSERT_TRUE(QDir(dest + "/docs").removeRecursively());
    ASSERT_TRUE(QFile::link(dir.filePath("ailleurs"), dest + "/docs"));
    EXPECT_EQ(install(info, true), -1);
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_EQ(answers.texts().at(0), "L'entrée « docs » de la section [Fichiers] sort du dossier "
                                     "destination : l'installation est refusée.");
    EXPECT_TRUE(QDir(dir.filePath("ailleurs")).isEmpty());
}

// A control character in any line of Install.cnf (a NUL would end the name the file calls see,
// past the checks) refuses the whole file, before anything is made, copied or removed.
TEST_F(Workstation, ControlCharactersRefuseTheFile) {
    dest = dir.filePath("opt/a/b/Cimetiere");
    const QString besideSource = dir.filePath("share/o"), besideDest = dir.filePath("opt/a/b/o");
    const QString above = dir.filePath("opt/a/victim.txt");
    for (const QString& f : {besideSource + "/garde.txt", besideDest + "/garde.txt", above})
        writeFile(f, "garde");
    writeFile(share + "/s1/x.txt", "x");
    const QByteArray head = "[Application]\nNom=Kalmora\nCl\xe9 registre=Kalmora\nD\xe9"
                            "faut Rep. destination=" +
                            dest.toLatin1() + "\n";
    const QByteArray nul(1, '\0');
    const QByteArray cases[] = {
        "[Fichiers]\nkalmora\n../o" + nul + "/../s1/*.*\n",
        "[Fichiers]\nkalmora\n../../victim.txt" + nul + "/../../kalmora\n",
        "[Fichiers]\nkalmora\n[Register]\nkalmora" + nul + ".so\n",
        "[Raccourci 1]\nTitre=A\nCible=kalmora\x1b[0m\n[Fichiers]\nkalmora\n",
        "[Fichiers]\nkalmora\ndocs\x01\n",
        "Version=4\x7f\n[Fichiers]\nkalmora\n",
    };
    for (const QByteArray& sections : cases) {
        answers.clear();
        const QByteArray text = head + sections;
        cnf(text);
        TInfoApp info = read();
        const qsizetype bad =
            std::find_if(text.begin(), text.end(),
                         [](char c) { return (c >= 0 && c < 0x20 && c != '\n') || c == 0x7f; }) -
            text.begin();
        const int line = int(text.left(bad).count('\n')) + 1;
        EXPECT_EQ(info.ControlLine, line);
        EXPECT_EQ(install(info), -1);
        EXPECT_EQ(answers.texts(),
                  QStringList{QString("La ligne %1 du fichier Install.cnf contient un caractère de "
                                      "contrôle : l'installation est refusée.")
                                  .arg(line)});
        EXPECT_FALSE(QFileInfo::exists(dest)) << sections.toStdString();
        for (const QString& f : {besideSource + "/garde.txt", besideDest + "/garde.txt", above})
            EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();
    }
    // A tab is no control character here; a line's own CR neither.
    cnf(head + "[Raccourci 1]\r\nTitre=A\tB\r\nCible=kalmora\r\n[Fichiers]\r\nkalmora\r\n");
    EXPECT_EQ(read().ControlLine, 0);

    // The removal window refuses it too, and removes nothing.
    cnf(head + "[Fichiers]\nkalmora\n");
    TInfoApp info = read();
    ASSERT_EQ(install(info), 1);
    cnf(head + "[Fichiers]\nkalmora\n../o" + nul + "\n");
    answers.clear();
    TF_UnInst w(installer);
    EXPECT_FALSE(w.Offered());
    EXPECT_TRUE(w.Refused());
    EXPECT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(QFileInfo::exists(dest + "/kalmora"));
}

// A folder of the destination turned into a link out between two copies: the later files are
// not written through it, each is said to have failed, and the record holds only what is in
// place. A link put where a file goes is replaced, never written through.
TEST_F(Workstation, LinkMadeDuringTheCopyIsNotFollowed) {
    const QString outside = dir.filePath("ailleurs");
    writeFile(outside + "/victime.txt", "victime");
    TInfoApp info = read();
    TInstallation run(info, false, installer + "/install");
    bool planted = false;
    TInstallUi ui;
    ui.ProcessMessages = [&] {
        // Once the first file is in place, before the next one.
        if (planted || !QFileInfo::exists(dest + "/kalmora"))
            return;
        planted = true;
        EXPECT_TRUE(QFile::link(outside, dest + "/docs"));
        EXPECT_TRUE(QFile::link(outside, dest + "/modeles"));
        EXPECT_TRUE(QFile::link(outside + "/victime.txt", dest + "/lisezmoi.txt"));
    };
    EXPECT_TRUE(run.Run(ui));
    ASSERT_TRUE(planted);
    EXPECT_EQ(run.Copied, 2);
    EXPECT_EQ(run.CopyErrors, 5);
    EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"victime.txt"});
    QFile victim(outside + "/victime.txt");
    ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
    EXPECT_EQ(victim.readAll(), "victime");
    EXPECT_FALSE(QFileInfo(dest + "/lisezmoi.txt").isSymLink());
    QStringList failed = answers.texts();
    failed.sort();
    EXPECT_EQ(failed,
              (QStringList{"Erreur de copie du fichier : " + share + "/docs/guide.pdf",
                           "Erreur de copie du fichier : " + share + "/docs/notes.txt",
                           "Erreur de copie du fichier : " + share + "/docs/old/archive.pdf",
                           "Erreur de copie du fichier : " + share + "/modeles/etats/acte.eta",
                           "Erreur de copie du fichier : " + share + "/modeles/etats/liste.eta"}));
    QFile manifest(dest + "/" + TInstallation::ManifestName());
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
    EXPECT_EQ(manifest.readAll(), "F kalmora\nF lisezmoi.txt\n");
}

// A file that cannot be put in its place does not stop the installation, but the silent run
// ends as failed and the record leaves the file out.
TEST_F(Workstation, FailedCopyFailsTheSilentRun) {
    QDir().mkpath(dest + "/lisezmoi.txt"); // a folder where the file goes
    TF_Main w(false, installer, installer + "/install");
    w.show();
    QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 5000);
    EXPECT_TRUE(w.Failed());
    EXPECT_EQ(answers.texts(),
              QStringList{"Erreur de copie du fichier : " + share + "/lisezmoi.txt"});
    EXPECT_TRUE(QFileInfo(dest + "/lisezmoi.txt").isDir());
    EXPECT_TRUE(QFileInfo::exists(dest + "/docs/guide.pdf"));
    QFile manifest(dest + "/" + TInstallation::ManifestName());
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
    const QByteArray record = manifest.readAll();
    EXPECT_TRUE(record.contains("F kalmora\n"));
    EXPECT_FALSE(record.contains("lisezmoi")) << record.toStdString();
}

// A Linux editor writes UTF-8 without a mark: the accented keys and values still read.
TEST_F(Workstation, ConfigurationInUtf8WithoutMark) {
    cnf(QString(
            "[Application]\nNom=Kalmora\nClé registre=Kalmora\nDéfaut Rep. destination=" + dest +
            "/Défunts\n[Raccourci 1]\nTitre=Cimetières\nCible=kalmora\n[Fichiers]\nkalmora\n"
            "modèles\n")
            .toUtf8());
    TInfoApp info = read();
    EXPECT_EQ(info.CleRegistre, "Kalmora");
    EXPECT_EQ(info.RepDest, dest + "/Défunts/");
    EXPECT_EQ(info.Raccourcis, QStringList{"Cimetières/*/kalmora/*/"});
    EXPECT_EQ(info.Fichiers, (QStringList{"kalmora", "modèles"}));
    // Bytes that are no UTF-8 are Windows-1252, as before.
    cnf("[Application]\nNom=Kalmora\nD\xe9"
        "faut Rep. destination=/srv/D\xe9"
        "funts\n");
    EXPECT_EQ(read().RepDest, "/srv/Défunts/");
}

#ifdef INSTALL_PROGRAM
// Without a display the silent installation runs off screen; one that would wait for a person
// says so and ends with 1, as does a silent one that stops or fails to copy a file.
TEST_F(Workstation, ProgramWithoutDisplay) {
    const QString program = installer + "/install";
    ASSERT_TRUE(QFile::copy(INSTALL_PROGRAM, program));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(v);
    auto start = [&](const QStringList& args, QString* err = nullptr) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program, args);
        EXPECT_TRUE(p.waitForFinished(30000));
        if (err)
            *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    QString err;
    EXPECT_EQ(start({}, &err), 0) << err.toStdString();
    EXPECT_EQ(destFiles().size(), 7);

    QFile f(installer + "/Install.cnf");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray silent = f.readAll();
    f.close();
    cnf(QByteArray(silent).replace("Silencieux=1", "Silencieux=0"));
    for (const QStringList& args : {QStringList{}, QStringList{"/u"}, QStringList{"/maj"}}) {
        EXPECT_EQ(start(args, &err), 69);
        EXPECT_TRUE(err.contains("Aucun affichage disponible")) << err.toStdString();
    }
    EXPECT_EQ(destFiles().size(), 7);

    cnf(silent + "../o" + QByteArray(1, '\0') + "\n");
    EXPECT_EQ(start({"/maj"}, &err), 1);
    EXPECT_TRUE(err.contains("caractère de contrôle")) << err.toStdString();
    cnf(silent);
    ASSERT_TRUE(QFile::remove(dest + "/lisezmoi.txt"));
    QDir().mkpath(dest + "/lisezmoi.txt");
    EXPECT_EQ(start({"/maj"}, &err), 1);
    EXPECT_TRUE(err.contains("Erreur de copie du fichier")) << err.toStdString();
}
#endif

TEST_F(Workstation, SilentWindowInstallsOnceShown) {
    TF_Main w(false, installer, installer + "/install");
    ASSERT_TRUE(w.Loaded());
    EXPECT_EQ(w.windowTitle(), "Installation Kalmora");
    EXPECT_EQ(w.Label_App->text(), "Kalmora 4.2");
    EXPECT_FALSE(w.StepGreyed(5));
    EXPECT_FALSE(w.StepGreyed(6));
    w.show();
    QTRY_VERIFY_WITH_TIMEOUT(w.result() == QDialog::Accepted, 5000);
    EXPECT_EQ(w.CurrentStep(), 7);
    EXPECT_EQ(w.Bt_Install->text(), "Quitter");
    EXPECT_EQ(w.Label_NbCopy->text(), "7");
    EXPECT_EQ(w.PageControl->currentIndex(), 2);
    EXPECT_EQ(destFiles().size(), 7);

    TF_Main update(true, installer, installer + "/install");
    EXPECT_EQ(update.windowTitle(), "Mise à jour Kalmora");
    EXPECT_TRUE(update.StepGreyed(5));

    QTemporaryDir empty;
    TF_Main missing(false, empty.path(), empty.filePath("install"));
    EXPECT_FALSE(missing.Bt_Install->isEnabled());
    EXPECT_EQ(answers.texts().last(), "Le fichier de paramètres n'a pas été trouvé");
}

TEST_F(Workstation, RemovalWindow) {
    {
        TF_UnInst w(installer);
        EXPECT_FALSE(w.Offered());
        EXPECT_EQ(answers.texts(), QStringList{"Le logiciel n'est pas installé."});
    }
    TInfoApp info = read();
    ASSERT_EQ(install(info), 7);
    TF_UnInst w(installer);
    ASSERT_TRUE(w.Offered());
    EXPECT_EQ(w.Label_Question->text(), "Kalmora Version 4.2\r\ndu dossier " + dest + "/ ?");
    {
        // The shared folder moved on: the workstation still says the version it installed.
        QFile f(installer + "/Install.cnf");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        f.close();
        cnf(QByteArray(text).replace("Version=4.2", "Version=4.3"));
        TF_UnInst later(installer);
        ASSERT_TRUE(later.Offered());
        EXPECT_TRUE(later.Label_Question->text().startsWith("Kalmora Version 4.2\r\n"));
        cnf(text);
    }
    QTest::mouseClick(w.BT_Oui, Qt::LeftButton);
    for (QLabel* l : {w.Label1, w.Label2, w.Label3, w.Label4})
        EXPECT_TRUE(l->text().endsWith("   ... Terminé")) << l->text().toStdString();
    EXPECT_TRUE(w.BT_Quitter->isVisibleTo(&w));
    EXPECT_FALSE(QFileInfo::exists(dest));
}

// Both windows show their labels whole at their own font, beside their fields, on each page:
// off screen, and on the display pass at scale 1 and then 2.
TEST_F(Workstation, EveryLabelReadsWhole) {
    {
        // Asked, not silent: the window waits on its folders page.
        QFile f(installer + "/Install.cnf");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll().replace("Silencieux=1", "Silencieux=0");
        f.close();
        cnf(text);
        TF_Main w(false, installer, installer + "/install");
        ASSERT_TRUE(w.Loaded());
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        EXPECT_TRUE(kalmora::test::InsideScreen(&w));
        EXPECT_TRUE(kalmora::test::ReachableOnScreen(w.Bt_Quitter));
        for (int page = 0; page < w.PageControl->count(); ++page) {
            w.PageControl->setCurrentIndex(page);
            EXPECT_TRUE(kalmora::test::LabelsReadable(&w)) << "page " << page;
        }
        QTest::mouseClick(w.Bt_Install, Qt::LeftButton);
        EXPECT_EQ(w.Bt_Install->text(), "Quitter");
        EXPECT_TRUE(kalmora::test::LabelsReadable(&w)) << "installed";
    }
    TF_UnInst w(installer);
    ASSERT_TRUE(w.Offered());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(kalmora::test::LabelsReadable(&w)) << "question";
    QTest::mouseClick(w.BT_Oui, Qt::LeftButton);
    EXPECT_TRUE(kalmora::test::LabelsReadable(&w)) << "removed";
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        KALMORA_ON_SCALED_SCREEN("2");
    }
}

} // namespace
