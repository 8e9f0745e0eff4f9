// Any bytes as an installer's Install.cnf, installed from a small source folder into a fresh
// destination: whatever the file names, nothing outside the destination, the user's menus and
// the registry files is created, changed or removed, and the file beside the source (and its
// rights) stays as it was. Once the first file is in place, the destination's "docs" folder is
// made a link out of it, as another user could while the files are copied.
#include "Dialogs.h"
#include "UInfoApp.h"
#include "UInstallation.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace install;

namespace {

QTemporaryDir* g_root;
QString g_share, g_installer, g_dest;
dialogs::ScriptedResponder* g_answers;

void check(bool ok) {
    if (!ok)
        std::abort();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// Every path of the test folder outside what an installation may write, with its rights.
QStringList outsideState() {
    QStringList out;
    const QString root = g_root->path() + u'/';
    QDirIterator it(g_root->path(),
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        const QString rel = p.mid(root.size());
        if (rel == QLatin1String("opt") || rel == QLatin1String("opt/a") ||
            rel == QLatin1String("opt/a/Cimetiere") ||
            rel.startsWith(QLatin1String("opt/a/Cimetiere/")) || rel == QLatin1String("data") ||
            rel.startsWith(QLatin1String("data/")) || rel == QLatin1String("config") ||
            rel.startsWith(QLatin1String("config/")) || rel.startsWith(QLatin1String("reg-")))
            continue;
        out << rel + u' ' + QString::number(int(QFileInfo(p).permissions()));
    }
    out.sort();
    return out;
}

QStringList g_before;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    static QTemporaryDir root; // removed at the fuzzer's exit
    g_root = &root;
    const QString r = g_root->path();
    qputenv("KALMORA_REGISTRY_USER", (r + "/reg-user.ini").toUtf8());
    qputenv("KALMORA_REGISTRY_MACHINE", (r + "/reg-machine.ini").toUtf8());
    qputenv("XDG_DATA_HOME", (r + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (r + "/config").toUtf8());
    g_share = r + "/share/a/Cimetiere";
    g_installer = g_share + "/Install";
    g_dest = r + "/opt/a/Cimetiere";
    writeFile(g_share + "/kalmora", "program");
    writeFile(g_share + "/kalmora.so", "lib");
    writeFile(g_share + "/lisezmoi.txt", "texte");
    writeFile(g_share + "/docs/guide.pdf", "pdf");
    writeFile(g_share + "/docs/old/archive.pdf", "old");
    writeFile(r + "/share/a/o/leak.txt", "dehors");
    writeFile(r + "/share/victim/tool.so", "victime");
    writeFile(r + "/opt/victim/tool.so", "victime");
    QFile::link(g_share + "/lisezmoi.txt", g_share + "/docs/lien.txt");
    QFile::link(r + "/share/a/o/leak.txt", g_share + "/dehors.txt");
    writeFile(g_installer + "/Install.cnf", {});
    g_answers = new dialogs::ScriptedResponder;
    static dialogs::ScopedResponder scope(g_answers);
    g_before = outsideState();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096)
        return 0;
    writeFile(g_installer + "/Install.cnf",
              QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    TInfoApp info;
    check(info.Read(g_installer + "/Install.cnf", g_installer) == 0);
    check(info.Fichiers.size() <= qsizetype(size) && info.Register.size() <= qsizetype(size));
    // The folders are the test's own, whatever the file says.
    info.RepSrc = g_share + u'/';
    info.RepDest = g_dest + u'/';
    if (info.NameIsUsable()) {
        TInstallation run(info, false, g_installer + "/install");
        TInstallUi ui;
        bool planted = false;
        ui.ProcessMessages = [&planted] {
            if (planted || !QFileInfo::exists(g_dest) || QFileInfo::exists(g_dest + "/docs") ||
                QDir(g_dest).isEmpty(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden))
                return;
            planted = true;
            QFile::link(g_root->path() + "/share/a/o", g_dest + "/docs");
        };
        run.Run(ui);
        RegisterComponents(info, true);
    }
    g_answers->clear();
    check(outsideState() == g_before);
    QDir(g_dest).removeRecursively();
    QDir(g_root->path() + "/data").removeRecursively();
    return 0;
}
