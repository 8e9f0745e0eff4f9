// Launchers of a stored query or collection: the name rules, the folders, and arguments that
// decipher to the connection and the entry.
#include "FindFile.h"
#include "UCommandLine.h"
#include "URacc.h"
#include "UStartup.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace querydesk;

namespace {

struct Folders {
    QTemporaryDir dir;
    QString programs() const { return dir.filePath("menu"); }
    QString desktop() const { return dir.filePath("bureau"); }
    QString shared() const { return dir.filePath("partage"); }
    Folders() {
        QDir().mkpath(programs() + "/Kalmora/Anciens");
        QDir().mkpath(desktop());
        QDir().mkpath(shared());
        QFile(programs() + "/Kalmora/vieux.desktop").open(QIODevice::WriteOnly);
    }
    void bind(TF_Racc& w) {
        w.ProfileFolders = [this](int profile) {
            return profile == 1 ? std::pair{shared(), QString()} : std::pair{programs(), desktop()};
        };
        w.RG_ProfilClick();
    }
};

TProgramState connected() {
    TProgramState s;
    s.Source = "Cimetière démo";
    s.CnxUser = "agent";
    s.CnxPwd = "s3cret mot";
    s.SchemaPrefix = "cim.";
    return s;
}

// The one argument of the launcher's Exec line, deciphered.
QString decipheredArguments(const QString& path, QString* icon = nullptr) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    const QString text = QString::fromUtf8(f.readAll());
    QString exec;
    for (const QString& line : text.split('\n')) {
        if (line.startsWith("Exec="))
            exec = line.mid(5);
        if (icon && line.startsWith("Icon="))
            *icon = line.mid(5);
    }
    const int at = exec.indexOf(QChar(0xA4));
    EXPECT_GE(at, 0);
    const QString cipher = exec.mid(at + 1).chopped(1); // up to the closing quote
    bool ok = false;
    const QString plain = DecryptCommandLine(cipher, CommandLinePassPhrase(), &ok);
    EXPECT_TRUE(ok);
    return plain;
}

} // namespace

TEST(Shortcut, QueryLauncherNamedDeciphersAndIsOwnersOnly) {
    Folders f;
    TProgramState state = connected();
    TBaseInfo entry;
    entry.Id = 12;
    entry.Type = "R";
    entry.Title = "Décès 2000/2010 : liste";
    TF_Racc w(entry, state);
    w.ProgramPath = "/opt/kalmora/bin/querydesk";
    f.bind(w);
    // The folders below the programs folder, launchers left out.
    ASSERT_EQ(w.TreeView1->topLevelItemCount(), 1);
    EXPECT_EQ(w.TreeView1->topLevelItem(0)->text(0), "Kalmora");
    EXPECT_EQ(w.TreeView1->topLevelItem(0)->childCount(), 1);
    w.show();
    EXPECT_EQ(w.Ch_Nom->text(), "Décès 2000_2010 : liste");
    w.Cb_DeskTop->setChecked(true);
    w.Cb_Print->button(2)->setChecked(true);
    ASSERT_TRUE(w.Bt_ValiderClick());
    EXPECT_EQ(w.Ch_Nom->text(), "Décès 2000_2010 - liste");
    // An empty group: straight into the programs folder, and on the desktop.
    const QString menu = f.programs() + "/Décès 2000_2010 - liste.desktop";
    const QString desk = f.desktop() + "/Décès 2000_2010 - liste.desktop";
    ASSERT_TRUE(QFile::exists(menu));
    ASSERT_TRUE(QFile::exists(desk));
    EXPECT_EQ(QFile(menu).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QString icon;
    const QString args = decipheredArguments(menu, &icon);
    EXPECT_EQ(SplitCommandLine(args),
              (QStringList{"Cimetière démo", "agent", "s3cret mot", "cim", "/req=12", "/imp=2"}));
    EXPECT_EQ(icon, "querydesk");
    // Nothing of the connection stands readable in the file.
    QFile raw(menu);
    raw.open(QIODevice::ReadOnly);
    EXPECT_FALSE(raw.readAll().contains("s3cret"));
}

TEST(Shortcut, CollectionForAllUsersInAGroupWithoutPassword) {
    Folders f;
    TProgramState state = connected();
    state.Odbc = true;
    TBaseInfo entry;
    entry.Id = 4;
    entry.Type = "C";
    entry.Title = "Registre";
    TF_Racc w(entry, state);
    f.bind(w);
    w.Rb_Tous->setChecked(true);
    w.RG_ProfilClick();
    EXPECT_EQ(w.ProgramsFolder, f.shared());
    w.Ch_Nom->setText("Registre");
    w.Ch_Groupe->setText("Kalmora/../Requêtes");
    ASSERT_TRUE(w.Bt_ValiderClick());
    const QString path = f.shared() + "/Kalmora/Requêtes/Registre.desktop";
    ASSERT_TRUE(QFile::exists(path));
    QString icon;
    const QString args = decipheredArguments(path, &icon);
    EXPECT_TRUE(args.startsWith("[ODBC]"));
    // The password's place is kept empty, so the schema stays fourth.
    EXPECT_EQ(SplitCommandLine(args.mid(6)),
              (QStringList{"Cimetière démo", "agent", "", "cim", "/collec=4", "/imp=0"}));
    const TConnectionArgs read = ParseConnectionArgs(DecodeCommandLine(
        QChar(0xA4) + EncryptCommandLine(args, CommandLinePassPhrase()), CommandLinePassPhrase()).Connection);
    EXPECT_EQ(read.Pwd, "");
    EXPECT_EQ(read.Schema, "cim");
    EXPECT_EQ(icon, "querydesk-collection");
    // The tree shows the new group selected.
    ASSERT_TRUE(w.TreeView1->currentItem());
    EXPECT_EQ(w.TreeView1->currentItem()->text(0), "Requêtes");
}

TEST(Shortcut, FinderListsFoldersSortedAndRecursively) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("b/d"));
    QDir().mkpath(dir.filePath("a"));
    QFile(dir.filePath("a/x.txt")).open(QIODevice::WriteOnly);
    ThhFindFile finder;
    finder.Attributes = ThhFindFile::ffDirectory;
    finder.Recurse = true;
    finder.Directory = dir.path();
    finder.Execute();
    QStringList rel;
    for (const QString& p : finder.Files)
        rel << QDir(dir.path()).relativeFilePath(p);
    EXPECT_EQ(rel, (QStringList{"a", "b", "a/x.txt", "b/d"}));
    EXPECT_EQ(finder.DirCount, 3);
    EXPECT_EQ(finder.FileCount, 1);
    finder.Recurse = false;
    finder.Execute();
    EXPECT_EQ(finder.Files.size(), 2);
}
