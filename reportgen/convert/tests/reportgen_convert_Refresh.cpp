// reportrefresh over the report library: the unattended run on a folder (owner field at offset
// 24, file times kept, the layout compared with the one the library writes, the exit status),
// and the list of the window.
#include "reportgen_convert_Eta1Writer.h"
#include "reportgen_model_EtaFixtures.h"

#include "UForm1.h"
#include "URefresh.h"

#include "Dialogs.h"
#include "KalmoraGuiApp.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reportrefresh;

namespace {

const QDateTime kOld(QDate(2019, 3, 14), QTime(10, 30, 0));

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.flush();
    f.setFileTime(kOld, QFileDevice::FileModificationTime);
    f.setFileTime(kOld, QFileDevice::FileAccessTime);
}

QByteArray Owner(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(24))
        return {};
    return f.read(8);
}

QByteArray Version(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(7).mid(1) : QByteArray();
}

QByteArray Field(const char* text) {
    QByteArray f(text);
    f.resize(8, '\0');
    return f;
}

// A folder with a layout-240 file, a file of the library's own layout, one of the oldest
// layout, a damaged file and a report in a sub-folder.
struct Folder {
    QTemporaryDir dir;
    QString a, b, c, bad, sub;
    Folder() {
        a = dir.filePath(QStringLiteral("a.eta"));
        b = dir.filePath(QStringLiteral("b.eta"));
        c = dir.filePath(QStringLiteral("c.eta"));
        bad = dir.filePath(QStringLiteral("abime.eta"));
        WriteFile(a, fixtures::SampleReport(240));
        WriteFile(b, fixtures::SampleReport(260));
        eta1::Objet o;
        o.Rtf = eta1::Rtf(QStringLiteral("Ancien"));
        WriteFile(c, eta1::Write(QStringLiteral("ETA110"), 12, {eta1::SamplePage()}, {o}));
        WriteFile(bad, QByteArray("pas un état"));
        QDir(dir.path()).mkdir(QStringLiteral("sous"));
        sub = dir.filePath(QStringLiteral("sous/d.eta"));
        WriteFile(sub, fixtures::SampleReport(240));
    }
    QMap<QString, QString> Results(const TForm1& form) const {
        QMap<QString, QString> r;
        for (int i = 0; i < form.vlEtats->rowCount(); ++i)
            r.insert(QFileInfo(form.vlEtats->item(i, 0)->text()).fileName(),
                     form.vlEtats->item(i, 1)->text());
        return r;
    }
};

} // namespace

TEST(Refresh, UnattendedFolderRunStampsTheOwnerAndKeepsTheTimes) {
    Folder f;
    // The library says why it cannot read the damaged file.
    const auto unreadable = kalmora::test::AnswerLibraryBox();
    TForm1 form({f.dir.path(), QStringLiteral("mai")}); // no trailing separator
    EXPECT_EQ(form.ExitCode(), 1); // the damaged file is not brought up to date
    if (kalmora::test::LibraryBoxesShown())
        EXPECT_EQ(*unreadable, QStringLiteral("Mauvais format de fichier"));
    const QMap<QString, QString> results = f.Results(form);
    EXPECT_EQ(results.value(QStringLiteral("a.eta")), QStringLiteral("240 -> 260 : OK"));
    EXPECT_EQ(results.value(QStringLiteral("b.eta")), QStringLiteral("Déjà en v. 260"));
    EXPECT_EQ(results.value(QStringLiteral("c.eta")), QStringLiteral("200 -> 260 : OK"));
    EXPECT_FALSE(results.contains(QStringLiteral("abime.eta"))); // unreadable: passed over
    EXPECT_EQ(results.size(), 3);
    for (const QString& path : {f.a, f.b, f.c}) {
        EXPECT_EQ(Version(path), "ETA260") << qPrintable(path);
        EXPECT_EQ(Owner(path), Field("MAI")) << qPrintable(path);
    }
    // The oldest layout is converted when it is listed; the upgrade keeps the times it finds.
    EXPECT_EQ(QFileInfo(f.a).lastModified(), kOld);
    EXPECT_EQ(QFileInfo(f.b).lastModified(), kOld);
    EXPECT_EQ(form.Counters.Converted, 2);
    EXPECT_EQ(form.Counters.Unchanged, 1);
    EXPECT_EQ(Version(f.sub), "ETA240"); // sub-folders are not searched
    EXPECT_TRUE(QFile::exists(f.dir.filePath(QStringLiteral("a.bak"))));
}

TEST(Refresh, WithoutAnOwnerArgumentTheOwnersStay) {
    Folder f;
    kalmora::test::AnswerLibraryBox(); // the damaged file's
    TForm1 form({f.dir.path() + QLatin1Char('/')});
    EXPECT_EQ(form.ExitCode(), 1); // the damaged file
    EXPECT_EQ(Owner(f.a), Field("CIM"));
    EXPECT_EQ(Owner(f.b), Field("CIM"));
    EXPECT_EQ(Owner(f.c), Field("12"));
    EXPECT_EQ(Version(f.a), "ETA260");
}

TEST(Refresh, ErrorsAreCountedAndGiveANonZeroStatus) {
    Folder f;
    // A file that cannot be written or converted (here: a folder under the listed name, and a
    // file gone since it was listed) is reported and counted; the run goes on.
    TRunCounters counters;
    const QString shadow = f.dir.filePath(QStringLiteral("dossier.eta"));
    QDir().mkpath(shadow);
    const QString owner = QStringLiteral("NEUF");
    EXPECT_EQ(RunEtat(TEtat{shadow, QStringLiteral("dossier"), QStringLiteral("260"), {}, true},
                      &owner, counters),
              QStringLiteral("Déjà en v. 260 : Erreur"));
    EXPECT_EQ(RunEtat(TEtat{f.dir.filePath(QStringLiteral("parti.eta")), QStringLiteral("parti"),
                            QStringLiteral("240"), {}, true},
                      &owner, counters),
              QStringLiteral("240 -> 260 : Erreur"));
    EXPECT_EQ(counters.Errors, 2);
    EXPECT_EQ(counters.Converted + counters.Unchanged, 0);
    TForm1 nothing({f.dir.filePath(QStringLiteral("absent.eta"))});
    EXPECT_EQ(nothing.ExitCode(), 1);
    // Both writes cut the owner code at 8 characters.
    TForm1 direct({f.b, QStringLiteral("abcdefghij")});
    EXPECT_EQ(direct.ExitCode(), 0);
    EXPECT_EQ(Owner(f.b), QByteArray("ABCDEFGH"));
    TForm1 converted({f.a, QStringLiteral("abcdefghij")});
    EXPECT_EQ(Owner(f.a), QByteArray("ABCDEFGH"));
}

TEST(Refresh, TheListDropsKnownPathsAndRemovesRows) {
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    Folder f;
    TForm1 form;
    form.AddFiles({f.a, f.b});
    EXPECT_EQ(form.StringGrid1->rowCount(), 2); // the empty first row is used
    form.AddFiles({f.a.toUpper(), f.c, f.bad});
    ASSERT_EQ(form.Etats.size(), 4u);
    EXPECT_EQ(form.StringGrid1->item(1, 1)->text(), QStringLiteral("260"));
    EXPECT_EQ(form.StringGrid1->item(1, 2)->text(), QStringLiteral("CIM"));
    EXPECT_EQ(form.StringGrid1->item(3, 3)->text(), QStringLiteral("Erreur de lecture"));
    form.StringGrid1->setCurrentCell(0, 0);
    form.RemoveCurrent();
    EXPECT_EQ(form.Etats[0]->FilePath, f.b);
    EXPECT_EQ(form.StringGrid1->item(0, 0)->text(), QStringLiteral("b"));
    EXPECT_EQ(form.StringGrid1->item(1, 0)->text(), QStringLiteral("c"));
    form.cbChangeProp->setChecked(false);
    EXPECT_TRUE(form.Run(true));
    EXPECT_EQ(answers.texts().last(),
              QStringLiteral("Traîtement terminé...\r\nEtats convertis : 1\r\nErreurs :         0\r\n"
                             "Non modifiés :    1"));
    EXPECT_TRUE(form.Etats.empty());
    EXPECT_EQ(Owner(f.b), Field("CIM")); // not ticked: not written
}
