/*
 * Drives the updater's main window, splash and pre-run warning inside the test process, against a
 * small database that a test fills with SQL. The usual path is to open the site, call Initialise
 * to detect products, queue the dialog answers, trigger the update, then check the return value,
 * the texts shown, the log rows and the disk. Order matters: options, requests, descriptions and
 * fake updaters must be in place before Initialise or the click that uses them, and answers are
 * queued before the dialog that takes them. The fake updaters derive from TMaj and note the codes
 * they ran for in a list owned by the test, which shows how far a run went.
 */
#include "URunConnexion.h"
#include "app_fixture.h"

#include "Cp1252.h"
#include "ImgBtn.h"
#include "KalmoraGuiApp.h"
#include "UMiseEnGarde.h"
#include "USplash.h"
#include "UListBoxItem.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QScrollArea>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace dbupgrade;

namespace {

// A row with no object behind it is read through RowText, so lists filled either way compare as
// plain strings.
QStringList rowsOf(const commun::TRowListBox* box) {
    QStringList rows;
    for (int i = 0; i < box->Count(); ++i)
        rows << (box->Row(i) ? box->Row(i)->Text : box->RowText(i));
    return rows;
}

// Reads columns 1 to 4; the state picture is checked separately through PictureOf. The row must
// exist, because topLevelItem returns null past the end, so callers assert the row count first.
QStringList itemTexts(const QTreeWidget* list, int row) {
    QStringList t;
    for (int c = 1; c < 5; ++c)
        t << list->topLevelItem(row)->text(c);
    return t;
}

// Builds a site of two products whose stored base versions are cim and frt. With "37" CIM is one
// step below its target 38, with "38" it is current, and "02" is already FRT's target. The values
// are pasted into the SQL as they are, so they must not contain a quote.
QStringList siteRows(const QString& cim, const QString& frt) {
    QStringList s = kVqAppli;
    s << "INSERT INTO VQ_APPLI VALUES (1, 'CIM', 'Kalmora', '', '04.04.00', '" + cim + "')";
    s << "INSERT INTO VQ_APPLI VALUES (2, 'FRT', 'Ferratil', '', '', '" + frt + "')";
    return s;
}

// An updater whose result is fixed, recording that it ran.
class TFixedMaj : public TMaj {
public:
    // The list behind ran is borrowed, so it must outlive the updater.
    TFixedMaj(TDbupgradeApplication& a, quint8 r, QStringList* ran)
        : TMaj(a), result(r), ran(ran) {}
    // Leaves a title row, one status row with two details and an end row. The report test counts
    // on exactly this shape.
    quint8 RunUpdate() override {
        *ran << Application->Code;
        AddLogRow(1, ProductName);
        const int row = AddStatusRow("Étape");
        AddRowDetail(row, "détail 1");
        AddRowDetail(row, "détail 2");
        SetRowResult(row, result);
        AddEndRow(result);
        return result;
    }
    quint8 result;
    QStringList* ran;
};

// The factory runs later than this call, so it captures the result and the list pointer by value.
void registerFixed(const QString& code, quint8 result, QStringList* ran) {
    TUpdaterClass c;
    c.Code = code;
    c.Create = [result, ran](TDbupgradeApplication& a) {
        return std::unique_ptr<TMaj>(new TFixedMaj(a, result, ran));
    };
    RegisterUpdaterClass(c);
}

} // namespace

TEST_F(AppFixture, MainWindowScreenshotShowsTitleAndProducts) {
    openSite(siteRows("37", "02"));
    main->Initialise();
    ASSERT_EQ(main->lvAppli->topLevelItemCount(), 2);
    // The last part of a program version is displayed as xx. Ferratil's stored program version is
    // empty, so nothing but xx stands before its base version 02.
    EXPECT_EQ(itemTexts(main->lvAppli, 0),
              QStringList({"Kalmora", "04.04.xx / 37", "04.04.xx / 38", "Mise à jour disponible"}));
    EXPECT_EQ(itemTexts(main->lvAppli, 1),
              QStringList({"Ferratil", "xx / 02", "01.00.xx / 02", "OK"}));
    EXPECT_EQ(main->PictureOf(0), 0);
    EXPECT_EQ(main->PictureOf(1), 1);
    // The list is 37 pixels high without products and grows by 18 for each one, so two products
    // give 73.
    EXPECT_EQ(main->lvAppli->height(), 37 + 2 * 18);
    // The window has not been shown yet, so isVisible would be false here; isVisibleTo answers as
    // if the window were on screen.
    EXPECT_TRUE(main->Bt_Update->isVisibleTo(main.get()));
    EXPECT_EQ(main->windowTitle(), "Mise à jour de base");

    main->show();
    const QImage shot = main->grab().toImage();
    const QString png = dir.path() + "/main.png";
    ASSERT_TRUE(shot.save(png));
    // Reading the file back at 720x524 also confirms one image pixel per window unit, which the
    // fixed coordinates below depend on.
    EXPECT_EQ(QImage(png).size(), QSize(720, 524));
    // The title band: dark blue on the left, white title letters in its middle.
    const QColor left = shot.pixelColor(3, 20);
    // Bounds rather than an exact colour, so a slight change of shade in the band does not fail
    // the test.
    EXPECT_LT(left.red(), 60);
    EXPECT_GT(left.blue(), 120);
    // Counts pixels that are exactly white in an area of 320 by 21, or 6720 pixels. The blended
    // edges of the letters do not count, so 100 is a low bar that a missing title still fails.
    int white = 0;
    for (int x = 200; x < 520; ++x)
        for (int y = 10; y < 31; ++y)
            white += shot.pixelColor(x, y) == QColor(Qt::white);
    EXPECT_GT(white, 100);
    // The window's own colour below the band.
    EXPECT_EQ(shot.pixelColor(2, 300), QColor(247, 247, 239));
    // The state picture of the first product (update available: blue).
    const QRect r = main->lvAppli->visualItemRect(main->lvAppli->topLevelItem(0));
    // visualItemRect answers in viewport coordinates while the shot covers the whole window, so
    // the row's corner is mapped before pixels are read.
    const QPoint origin = main->lvAppli->viewport()->mapTo(main.get(), r.topLeft());
    int blue = 0;
    for (int x = 0; x < 24; ++x)
        for (int y = 0; y < r.height(); ++y) {
            const QColor c = shot.pixelColor(origin + QPoint(x, y));
            // Blue must exceed red by more than 80, which leaves out white and grey pixels, where
            // the channels are equal.
            blue += c.blue() > c.red() + 80;
        }
    EXPECT_GT(blue, 40);
}

// On a screen of 800x500 (1600x1000 at scale 2) the window drawn at 720x524 opens inside the
// screen, shorter: its lists scroll, not the window, and its buttons are in view on both of its
// pages without scrolling to them.
TEST_F(AppFixture, MainWindowFitsAScaledScreen) {
    KALMORA_REQUIRE_DISPLAY();
    KALMORA_ON_SCALED_SCREEN("2");
    openSite(siteRows("37", "02"));
    main->Initialise();
    main->show();
    // The position and size are judged once the window is really on screen, since the window
    // system may still change them before that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    EXPECT_TRUE(kalmora::test::InsideScreen(main.get()));
    EXPECT_FALSE(main->findChild<QScrollArea*>(QStringLiteral("fitToScreenScroll")))
        << "the window scrolls as a whole";
    EXPECT_TRUE(kalmora::test::ReachableOnScreen(main->Bt_Quit));
    EXPECT_TRUE(kalmora::test::ReachableOnScreen(main->Bt_Update));
    EXPECT_EQ(main->PanelSelection->width(), 720); // as wide as drawn
    // Changes page by hand instead of running an update, so the layout is tested without touching
    // the site.
    main->PanelSelection->hide();
    main->PanelUpdate->show();
    EXPECT_TRUE(kalmora::test::ReachableOnScreen(main->Bt_Close));
    // The warning shown before a run fits too.
    TFMiseEnGarde warning(main.get());
    // Four entries, although the site has two products, to give the warning a longer list to fit.
    warning.SetApplications({"Kalmora 04.04.xx / 38", "Ferratil 01.00.xx / 02", "Autre", "Encore"});
    warning.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&warning));
    EXPECT_TRUE(kalmora::test::InsideScreen(&warning));
    EXPECT_TRUE(kalmora::test::ReachableOnScreen(warning.BtArreter));
}

TEST_F(AppFixture, MainWindowWithoutProducts) {
    // No statement at all, so the product table itself is absent. That must end in an empty list
    // and a hint, not in a failure.
    openSite({});
    main->Initialise();
    EXPECT_EQ(main->lvAppli->topLevelItemCount(), 0);
    EXPECT_EQ(main->lvAppli->height(), 37);
    EXPECT_EQ(rowsOf(main->LstDetail),
              QStringList({" Aucune application n'a été détectée.",
                           " Veuillez vérifier les paramètres de connexion."}));
    EXPECT_FALSE(main->Bt_Update->isVisibleTo(main.get()));
}

TEST_F(AppFixture, MainWindowAllUpToDate) {
    // Both products stand at their targets, 38 and 02, so there is nothing to offer and the update
    // button stays hidden.
    openSite(siteRows("38", "02"));
    main->Initialise();
    EXPECT_EQ(rowsOf(main->LstDetail),
              QStringList({" Aucune mise à jour nécessaire ou disponible "}));
    EXPECT_FALSE(main->Bt_Update->isVisibleTo(main.get()));
}

TEST_F(AppFixture, DescriptionsFromTheCurrentVersionToTheTarget) {
    openSite(siteRows("35", "02"));
    TDbupgradeApplication* cim = Applications->FindByCode("CIM");
    ASSERT_NE(cim, nullptr);
    // The base is at 35 and the target is 38, so a description is listed when its version is above
    // 35 and at most 38. Here 34 is already behind the site and 39 lies past the target; 36, 37
    // and 38 remain.
    for (int v : {34, 36, 37, 38, 39}) {
        auto d = std::make_unique<TDescription>(v);
        d->Add(QString("ligne %1").arg(v));
        cim->AddDescription(std::move(d));
    }
    // The descriptions are added before this call because it fills the detail list from them.
    main->Initialise();
    EXPECT_EQ(rowsOf(main->LstDetail),
              QStringList({"Kalmora", "Version 36", " - ligne 36", "", "Version 37", " - ligne 37",
                           "", "Version 38", " - ligne 38", "", ""}));
    // Each version block ends with a blank row, and the product closes with one more row of its
    // own kind, hence the two empty texts at the end.
    EXPECT_EQ(main->LstDetail->Row(main->LstDetail->Count() - 1)->Kind, 4);
    EXPECT_EQ(main->LstDetail->Row(0)->Image, 4);
}

TEST_F(AppFixture, ScriptOnlyFromTheCommandLine) {
    Options->ScriptOnly = true;
    openSite(siteRows("37", "02"));
    // Taken before Initialise, which widens the button for its longer caption.
    const QRect before = main->Bt_Update->geometry();
    main->Initialise();
    EXPECT_EQ(main->windowTitle(), "Mise à jour de base - SCRIPT");
    EXPECT_EQ(main->Bt_Update->Caption(), "Générer le script");
    EXPECT_EQ(main->Bt_Update->width(), before.width() + 20);
    // The 20 extra pixels go to the left: the right edge stays where it was, so the button keeps
    // its alignment.
    EXPECT_EQ(main->Bt_Update->geometry().right(), before.right());
    EXPECT_FALSE(main->cb_ScriptOnly->isVisibleTo(main.get())); // test mode only
}

TEST_F(AppFixture, OlderLayoutAndDetectionWritesNothing) {
    openSite(
        {"CREATE TABLE APPLI (APPLI_AP TEXT, DESAPPLI_AP TEXT, VERSION_PRG TEXT, VERSION_BD TEXT)",
         "INSERT INTO APPLI VALUES ('CIM', 'Kalmora', '04.03.00', '36')", kVqAppli[0],
         "INSERT INTO VQ_APPLI VALUES (1, 'CIM', 'Kalmora', '', '04.04.00', '37')",
         "CREATE TABLE RQ_FIC (ID INTEGER)"});
    main->Initialise();
    // APPLI is read after VQ_APPLI and wins.
    EXPECT_EQ(Applications->FindByCode("CIM")->DbVersion, "36");
    const TDbupgradeApplication* rq = Applications->FindByCode("RQ");
    // RQ has no row in APPLI or VQ_APPLI. The RQ_FIC table alone is enough to detect it, and its
    // version is then taken as 01.
    EXPECT_TRUE(rq->Found);
    EXPECT_EQ(rq->DbVersion, "01");
    EXPECT_EQ(rq->State, StateAppOlder);
    // The missing application row waits for an accepted run.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM VQ_APPLI WHERE CODE = 'RQ'"), 0);
}

TEST_F(AppFixture, EscapeOnTheWarningRunsNothing) {
    openSite(siteRows("37", "02"));
    main->Initialise();
    answers.push(dialogs::mrCancel);
    // A declined warning gives -1, distinct from the updater results 0, 1 and 2, and leaves the
    // selection page in view.
    EXPECT_EQ(main->Bt_UpdateClick(), -1);
    EXPECT_TRUE(main->PanelSelection->isVisibleTo(main.get()));
    EXPECT_FALSE(QDir(dir.path() + "/DatabaseBackup").exists());
    ASSERT_EQ(answers.shown().size(), 1);
    // Only the product with a pending update is named; Ferratil is current and is left out. Unlike
    // the list, the text gives the program version in full.
    EXPECT_EQ(answers.shown()[0].text, "Kalmora - 04.04.00/37 >> 04.04.00/38");
}

TEST_F(AppFixture, RunCopiesTheFileAndStopsAtTheFirstError) {
    QStringList ran;
    registerFixed("RQ", 1, &ran);
    registerFixed("REG", 2, &ran);
    registerFixed("CIM", 0, &ran);
    QStringList site = siteRows("37", "02");
    site << "INSERT INTO VQ_APPLI VALUES (3, 'RQ', 'querydeskV2', '', '02.00.00', '01')"
         << "INSERT INTO VQ_APPLI VALUES (4, 'REG', 'Zavid', '', '02.00.00', '01')";
    openSite(site);
    main->Initialise();
    answers.push(dialogs::mrYes); // warning accepted; the rest take their default
    EXPECT_EQ(main->Bt_UpdateClick(), 2);
    // Result 1 lets the run go on and result 2 ends it, so RQ and REG run and CIM, though it also
    // has an update pending, is never reached. RQ comes first even though CIM is the first row of
    // the site's table.
    EXPECT_EQ(ran, QStringList({"RQ", "REG"}));
    EXPECT_TRUE(main->PanelUpdate->isVisibleTo(main.get()));
    EXPECT_TRUE(main->Bt_Print->isEnabled());
    const QStringList texts = answers.texts();
    ASSERT_GE(texts.size(), 4);
    EXPECT_TRUE(texts[1].startsWith("Une copie de la base de données va être réalisée."));
    EXPECT_TRUE(texts[2].startsWith("La base de données a été sauvegardée."));
    EXPECT_EQ(texts.last(), "Mise à jour terminée avec erreur !!!.\r\n\r\nVous pouvez imprimer le "
                            "rapport pour plus d'informations.");
    ASSERT_FALSE(main->LastBackupFile.isEmpty());
    EXPECT_TRUE(QFile::exists(main->LastBackupFile));
    EXPECT_TRUE(main->LastBackupFile.endsWith("/DatabaseBackup/SvgData_" +
                                              QDate::currentDate().toString("yyyyMMdd") + ".db"));

    // The report: one list row per detail line, the row's index as break value.
    main->BuildUpdateReport();
    QFile list(Reportgen->ListFiles().first());
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    const QString text = rtl::fromCp1252(list.readAll());
    // Two updaters ran, each with one status row of two details, and each detail repeats the row's
    // text: 2 x 2 = 4.
    EXPECT_EQ(text.count(QStringLiteral("Étape")), 4);
    // A title row carries no status of its own here: -1.
    EXPECT_TRUE(text.contains("([[1@#@querydeskV2@#@@#@-1@#@0]])")) << text.toStdString();
    // Rows are numbered from 1 across products: RQ has title 1, status 2 and end 3, then REG has
    // title 4 and status 5. So 5 is REG's step, with its result 2.
    EXPECT_TRUE(text.contains("5@#@Étape@#@détail 2@#@2@#@1]])")) << text.toStdString();
}

TEST_F(AppFixture, SecondCopyOfTheDayKeepsTheFirst) {
    openSite(siteRows("37", "02"));
    const QString folder = dir.path() + "/DatabaseBackup/";
    QDir().mkpath(folder);
    // A fixed day keeps the expected names independent of when the test runs.
    const QDate day(2024, 1, 31);
    const QString first = TFMain::BackupFileName(folder, dbPath, day, ado::tbSQLite);
    EXPECT_EQ(first, folder + "SvgData_20240131.db");
    // An empty file is enough, since its existence alone turns the next name into one ending in
    // _2. The temporary object closes it at the end of the statement.
    QFile(first).open(QIODevice::WriteOnly);
    const QString second = TFMain::BackupFileName(folder, dbPath, day, ado::tbSQLite);
    EXPECT_EQ(second, folder + "SvgData_20240131_2.db");
    // An Access copy keeps its ".mdb" whatever the file's own extension.
    EXPECT_EQ(TFMain::BackupFileName(folder, dbPath, day, ado::tbAccess),
              folder + "SvgData_20240131.mdb");
}

// The program folder is every station's: the copy goes only into a real folder of the user,
// and is the user's alone.
TEST_F(AppFixture, TheCopyGoesOnlyIntoTheUsersOwnFolder) {
    struct Case {
        const char* name;
        bool asRoot;
        // Prepares what stands at the backup path before the copy. It returns nothing because the
        // ASSERT macros can be used only in void functions.
        std::function<void(const QString& backup, const QString& theirs)> plant;
    };
    const Case cases[] = {
        {"a link to another folder", false,
         [](const QString& backup, const QString& theirs) {
             ASSERT_TRUE(QFile::link(theirs, backup));
         }},
        {"another user's folder", true,
         [](const QString& backup, const QString&) {
             ASSERT_TRUE(QDir().mkdir(backup));
             // Open to everyone, so the refusal expected below does not rest on missing write
             // access but on the owner.
             ASSERT_EQ(::chmod(QFile::encodeName(backup).constData(), 0777), 0);
             ASSERT_EQ(::chown(QFile::encodeName(backup).constData(), 65534, 65534), 0);
         }},
        {"none yet", false, [](const QString&, const QString&) {}},
    };
    openSite(siteRows("37", "02"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.asRoot && ::geteuid() != 0)
            continue; // only root can give a folder away
        const QString backup = dir.path() + "/DatabaseBackup";
        QDir(backup).removeRecursively();
        // The previous case may have left a folder or a link. This removes a link itself, not the
        // folder it points to.
        QFile::remove(backup);
        QTemporaryDir other;
        c.plant(backup, other.path());
        const TFMain::TSaveResult r = main->SaveDatabase();
        const QFileInfo planted(backup);
        // The expected outcome follows from what is found on disk. For a link or a folder of
        // another owner the copy must fail and leave nothing behind, either in the folder reached
        // through the path or in the link's target.
        if (planted.isSymLink() || planted.ownerId() != ::geteuid()) {
            EXPECT_EQ(r, TFMain::srCopyFailed);
            EXPECT_TRUE(QDir(planted.canonicalFilePath()).isEmpty());
            EXPECT_TRUE(QDir(other.path()).isEmpty());
            continue;
        }
        ASSERT_EQ(r, TFMain::srCopyMade);
        struct stat st {};
        // lstat does not follow links, so the mode read is that of the folder itself. Masking with
        // 07777 drops the file type and keeps the permission bits.
        ASSERT_EQ(::lstat(QFile::encodeName(backup).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        ASSERT_EQ(::stat(QFile::encodeName(main->LastBackupFile).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
    }
}

TEST_F(AppFixture, ProductWithoutUpdaterIsReportedMissing) {
    openSite(siteRows("37", "02"));
    main->Initialise();
    answers.push(dialogs::mrYes);
    // No updater class is registered in this test. The run still ends with 1 and the success
    // message, while the missing updater is recorded as a row of status 2 under the product's
    // title.
    EXPECT_EQ(main->Bt_UpdateClick(), 1);
    ASSERT_GE(main->LogRows.Count(), 2);
    EXPECT_EQ(main->LogRows.Rows[0].Text, "Kalmora");
    EXPECT_EQ(main->LogRows.Rows[1].Status, 2);
    EXPECT_EQ(answers.texts().last(), "Mise à jour terminée avec succès.\r\n\r\nVous pouvez "
                                      "imprimer le rapport pour plus d'informations.");
}

// Another run brought the site on since this one read it: refused before any statement (no
// copy, no update), and the site's lock is let go.
TEST_F(AppFixture, SiteChangedSinceTheDetectionIsRefused) {
    openSite(siteRows("37", "02"));
    main->Initialise();
    // Written straight through the connection, so the window still holds the 37 it read in
    // Initialise while the site now says 38.
    data->ADOCnx.execute("UPDATE VQ_APPLI SET VERSION_BD = '38' WHERE CODE = 'CIM'");
    answers.push(dialogs::mrYes);
    EXPECT_EQ(main->Bt_UpdateClick(), TFMain::RunRefusedLocked);
    EXPECT_TRUE(answers.texts().last().startsWith(
        "La base de données a été mise à jour par un autre poste depuis son ouverture (Kalmora : "
        "version 38, 37 à l'ouverture)"))
        << answers.texts().last().toStdString();
    EXPECT_TRUE(main->LogRows.Rows.empty());
    EXPECT_FALSE(QDir(dir.path() + "/DatabaseBackup").exists());
    EXPECT_FALSE(QFile::exists(dbPath + ".dbupgrade.lock"));
}

// CIM=10 on a site at 37: the window's run refuses as the unattended run does, before the
// warning and the copy, and the other products stay where they are.
TEST_F(AppFixture, VersionAskedBelowTheSiteUpdatesNoProduct) {
    QStringList ran;
    registerFixed("RQ", 0, &ran);
    registerFixed("CIM", 0, &ran);
    QStringList site = siteRows("37", "02");
    site << "INSERT INTO VQ_APPLI VALUES (3, 'RQ', 'querydeskV2', '', '02.00.00', '01')";
    openSite(site);
    Applications->CommandLineRequests = {{"CIM", "10"}};
    main->Initialise();
    // RQ has a real update pending, so an empty ran list later proves that CIM's bad request held
    // back the other product too.
    ASSERT_EQ(Applications->FindByCode("RQ")->State, StateAppOlder);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    answers.push(dialogs::mrYes); // the warning, were it shown
    QTest::mouseClick(main->Bt_Update, Qt::LeftButton);
    EXPECT_TRUE(ran.isEmpty()) << ran.join(' ').toStdString();
    // One message means that the refusal alone was shown and the warning never appeared.
    ASSERT_EQ(answers.texts().size(), 1) << answers.texts().join('\n').toStdString();
    EXPECT_EQ(answers.texts()[0],
              "La version demandée pour Kalmora (CIM=10) est antérieure à celle de la base (37) : "
              "une base ne revient pas à une version antérieure.\r\nAucune modification n'a été "
              "faite.");
    // The click above discards the return value, so the handler is called directly to read it.
    EXPECT_EQ(main->Bt_UpdateClick(), TFMain::RunRefusedRequest);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_TRUE(main->PanelSelection->isVisibleTo(main.get()));
    EXPECT_FALSE(QDir(dir.path() + "/DatabaseBackup").exists());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM VQ_APPLI WHERE CODE = 'RQ' AND VERSION_BD = '01'"), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM VQ_APPLI WHERE CODE = 'CIM' AND VERSION_BD = '37'"), 1);
}

TEST(SynonymStep, OfferedOnOracleAfterARunWithNewTablesAndNoError) {
    struct Case {
        int result;
        QStringList tables;
        int kind;
        bool offered;
    };
    const QStringList two = {"T_A", "T_B"};
    // The offer needs three things together: a result below 2, at least one new table, and Oracle.
    // Each false row breaks one of them.
    for (const Case& c : std::vector<Case>{{0, two, ado::tbOracle, true},
                                           {1, two, ado::tbOracle, true},
                                           {2, two, ado::tbOracle, false},
                                           {0, {}, ado::tbOracle, false},
                                           {0, two, ado::tbPostGre, false},
                                           {0, two, ado::tbSQLite, false}})
        EXPECT_EQ(TFMain::OffersSynonyms(c.result, c.tables, c.kind), c.offered)
            << c.result << " " << c.tables.size() << " " << c.kind;
}

namespace {
// An updater that reports the tables it created.
class TCreatingMaj : public TFixedMaj {
public:
    using TFixedMaj::TFixedMaj;
    quint8 RunUpdate() override {
        // Adds T_CIM for product CIM, before the base class records the code and writes its rows.
        CreatedObjects << "T_" + Application->Code;
        return TFixedMaj::RunUpdate();
    }
};
} // namespace

TEST_F(AppFixture, OracleRunOffersItsNewTablesBeforeTheFinalMessage) {
    QStringList ran;
    for (const char* code : {"CIM", "FRT"}) {
        TUpdaterClass c;
        c.Code = code;
        c.Create = [&ran](TDbupgradeApplication& a) {
            return std::unique_ptr<TMaj>(new TCreatingMaj(a, 1, &ran));
        };
        RegisterUpdaterClass(c);
    }
    openSite(siteRows("37", "02"));
    main->Initialise();
    QStringList offered;
    qsizetype messagesBefore = -1;
    // Stands in for the real form: it keeps the tables offered and how many messages had been
    // shown by then.
    main->OpenSynonymForm = [&](const QStringList& tables) {
        offered = tables;
        messagesBefore = answers.texts().size();
    };
    // Seen as Oracle from here on: the updaters above send nothing to the database.
    cnx->TypeBase = ado::tbOracle;
    answers.push(dialogs::mrYes);
    EXPECT_EQ(main->Bt_UpdateClick(), 1);
    ASSERT_FALSE(ran.isEmpty());
    // Derived from the updaters that really ran, in their order, since Ferratil is already at its
    // target although it has an updater too.
    QStringList created;
    for (const QString& code : ran)
        created << "T_" + code;
    EXPECT_EQ(offered, created);
    EXPECT_EQ(messagesBefore, answers.texts().size() - 1); // only the final message after it
    // The connection is SQLite underneath, so its real kind is put back before the fixture ends.
    cnx->TypeBase = ado::tbSQLite;
}

// The splash, the main window's two pages and the warning before a run show their labels whole
// at their own font, beside their fields: off screen, and on the display pass at scale 1 and 2.
TEST_F(AppFixture, EveryLabelReadsWhole) {
    openSite(siteRows("37", "02"));
    main->Initialise();
    TFSplash splash;
    TFMiseEnGarde warning(main.get());
    warning.SetApplications({"Kalmora 04.04.xx / 38", "Ferratil 01.00.xx / 02"});
    // Each entry puts one form into the state to check and returns its window. The order counts:
    // the run entry hides the selection page, so the products entry has to come before it.
    const std::pair<const char*, std::function<QWidget*()>> forms[] = {
        {"splash, connecting", [&]() -> QWidget* { splash.ShowConnecting(); return &splash; }},
        {"splash, loading", [&]() -> QWidget* { splash.ShowLoading(); return &splash; }},
        {"splash, checking", [&]() -> QWidget* { splash.ShowChecking(); return &splash; }},
        {"products", [&]() -> QWidget* { return main.get(); }},
        {"run",
         [&]() -> QWidget* {
             main->PanelSelection->hide();
             main->PanelUpdate->show();
             return main.get();
         }},
        {"warning", [&]() -> QWidget* { return &warning; }},
    };
    for (const auto& [name, open] : forms) {
        QWidget* w = open();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w)) << name;
        EXPECT_TRUE(kalmora::test::LabelsReadable(w)) << name;
    }
    // xcb is Qt's X11 platform. On any other platform, off screen included, the loop above is the
    // whole test.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        KALMORA_ON_SCALED_SCREEN("2");
    }
}
