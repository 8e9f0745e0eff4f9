// The shared access-rights tables: creation, views and version steps (SQLite), and the
// base-schema scripts of the test product kept in step with the creation.
#include "UDbType.h"
#include "UMajAccessRights.h"
#include "URunConnexion.h"
#include "UTableList.h"
#include "maj_Fixture.h"

#include <QFile>
#include <QRegularExpression>

using namespace dbupgrade;

namespace {
// Table -> column names, from the CREATE TABLE statements of a base-schema script.
std::map<QString, QStringList> scriptColumns(const QString& file) {
    QFile f(QStringLiteral(KALMORA_SOURCE_DIR "/dbupgrade/products/testproduct/sql/") + file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    std::map<QString, QStringList> out;
    QString table;
    // The parse goes line by line and relies on the script's layout: CREATE TABLE ends its line
    // with the opening bracket, columns are indented and followed by a blank, and a line starting
    // with a closing bracket ends the table. A statement laid out otherwise is left out of the
    // map.
    static const QRegularExpression create("^CREATE TABLE (\\w+) \\($");
    static const QRegularExpression column("^\\s+\"?(\\w+)\"? ");
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (const auto m = create.match(line); m.hasMatch()) {
            table = m.captured(1);
        } else if (line.startsWith(u')')) {
            table.clear();
        } else if (const auto c = column.match(line);
                   !table.isEmpty() && c.hasMatch() && c.captured(1) != "CONSTRAINT") {
            out[table] << c.captured(1);
        }
    }
    return out;
}

QStringList liveColumns(MajFixture& f, const QString& table) {
    QStringList out;
    ado::Query q(f.data->ADOCnx);
    q.setSql("SELECT name FROM pragma_table_info('" + table + "')");
    q.open();
    for (; !q.eof(); q.next())
        out << q.field(0).value().toString().toUpper();
    return out;
}
} // namespace

// VILLES starts without NM_DEP_MIN, so finding it afterwards shows that the creation also
// completes a table that was already there.
TEST_F(MajFixture, AccessRightsTablesAndViewsOnAnEmptyDatabase) {
    openSqlite("CREATE TABLE VILLES (CL_P INTEGER, NM_V VARCHAR(50))");
    SetSharedRightsUpdater(maj.get());
    EXPECT_EQ(CreateAccessRightsTables(), 0);
    EXPECT_TRUE(TMaj::ColumnExists(globals->run(), "VILLES", "NM_DEP_MIN"));
    // The versions the steps add, then the base schema of the test product has every column.
    SetSharedRightsUpdater(maj.get());
    EXPECT_EQ(UpgradeAccessRightsStep6(), 0);
    const auto base = scriptColumns("TEST_base_sqlite.sql");
    // Stops here if the script did not parse into its nine tables; with an empty map the loop
    // below would pass without comparing anything.
    ASSERT_EQ(base.size(), 9u);
    for (const auto& [table, columns] : base)
        EXPECT_EQ(liveColumns(*this, table), columns) << table.toStdString();

    cnx->RefreshTables();
    EXPECT_EQ(CreateAccessRightsViews(), 0);
    // One chain of rows for the views to join: user 7 is in group 5 and site 1, group 5 has the
    // right on element 3, and element 3 belongs to application 1.
    exec("INSERT INTO VQ_APPLI VALUES (1, 'GDA', 'Droits', 'Veriva.exe', '02.00.00', '04');"
         "INSERT INTO VQ_SITE (ID_SITE, CODE, NOM_COM) VALUES (1, 'S1', 'ICI');"
         "INSERT INTO VQ_GROUPES VALUES (5, 'Groupe', 'TST_ADM');"
         "INSERT INTO VQ_UTILIS (ID_UTILIS, ID_GROUP, ID_SITE, CODE, NOM) VALUES "
         "(7, 5, 1, 'AGENT', 'Agent');"
         "INSERT INTO VQ_ELEMENTS VALUES (3, 1, 'Ouvrir', '1', '0100', '');"
         "INSERT INTO VQ_DRT_GROUPES VALUES (5, 3)");
    // In SQL, || with a NULL gives NULL, so one missing piece of the join empties the whole text.
    // GROUPE is expected because the right was given to the group and not to the user.
    EXPECT_EQ(scalar("SELECT ORIGINE || '/' || CODE_UTILIS || '/' || CODE_ELEMENT || '/' || "
                     "CODE_APPLI || '/' || CODE_SITE FROM DROITS")
                  .toString(),
              "GROUPE/AGENT/0100/GDA/S1");
    EXPECT_EQ(scalar("SELECT CODE_GR FROM UTILISATEUR WHERE CODE_UT = 'AGENT'").toString(),
              "TST_ADM");
    EXPECT_EQ(scalar("SELECT CODE_SITE FROM SITES").toString(), "S1");
    // Recreating drops the old views first.
    cnx->RefreshTables();
    EXPECT_EQ(CreateAccessRightsViews(), 0);
}

TEST_F(MajFixture, AccessRightsUpgradeWalksTheStepsUpToTheTarget) {
    openSqlite("CREATE TABLE VILLES (CL_P INTEGER)");
    SetSharedRightsUpdater(maj.get());
    ASSERT_EQ(CreateAccessRightsTables(), 0);
    exec("INSERT INTO VQ_APPLI VALUES (1, 'GDA', 'Droits', 'Veriva.exe', '02.00.00', '04')");
    auto gda = [this] {
        return scalar("SELECT VERSION_PRG || '/' || VERSION_BD FROM VQ_APPLI WHERE CODE = 'GDA'")
            .toString();
    };
    // From 04 the walk stops at the target 6 although steps up to 08 exist; the next call, without
    // a target, goes on from 06.
    EXPECT_EQ(UpdateAccessRightsTables(*maj, "TST", 6), 0);
    EXPECT_EQ(gda(), "02.02.00/06");
    EXPECT_TRUE(TMaj::ColumnExists(globals->run(), "VQ_HISTO_SITE", "CHA_COMDLG"));
    EXPECT_EQ(UpdateAccessRightsTablesAll(*maj, "TST"), 0);
    EXPECT_EQ(gda(), "02.04.00/08");
    // At the last version nothing runs.
    const int rows = log.Count();
    EXPECT_EQ(UpdateAccessRightsTablesAll(*maj, "TST"), 0);
    EXPECT_EQ(log.Count(), rows + 3); // its own row, the end row and the separator only
    EXPECT_EQ(gda(), "02.04.00/08");
}

TEST_F(MajFixture, AccessRightsResultIsOnARowOfItsOwn) {
    openSqlite("CREATE TABLE VILLES (CL_P INTEGER)");
    SetSharedRightsUpdater(maj.get());
    ASSERT_EQ(CreateAccessRightsTables(), 0);
    exec("DELETE FROM VQ_APPLI");
    // The caller's last operation ended with a warning.
    const int previous = TMaj::AddStatusRow(" Opération précédente");
    TMaj::AddRowDetail(previous, "Avertissement de l'opération");
    // Status is one above the result code in this test: the warning 1 shows as 2, the error 2 as
    // 3, success 0 as 1.
    TMaj::SetRowResult(previous, 1);
    // No version row: the error goes on the operation's own row.
    EXPECT_EQ(UpdateAccessRightsTablesAll(*maj, "TST"), 2);
    const TMajRow* before = TMaj::GetRow(previous);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->Status, 2);
    EXPECT_EQ(before->Details, QStringList({"Avertissement de l'opération"}));
    // The operation has to add its row right after the caller's, hence previous + 1.
    const TMajRow* own = TMaj::GetRow(previous + 1);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->Status, 3);
    EXPECT_TRUE(own->Details.join(" ").contains("Veriva.exe"))
        << own->Details.join(" ").toStdString();

    // With the row back at the last version there is nothing to upgrade, so the call succeeds; the
    // caller's warning must still stay on the caller's row.
    exec("INSERT INTO VQ_APPLI VALUES (1, 'GDA', 'Droits', 'Veriva.exe', '02.04.00', '08')");
    const int next = TMaj::AddStatusRow(" Autre opération");
    TMaj::SetRowResult(next, 1);
    EXPECT_EQ(UpdateAccessRightsTablesAll(*maj, "TST"), 0);
    EXPECT_EQ(TMaj::GetRow(next)->Status, 2);
    EXPECT_EQ(TMaj::GetRow(next + 1)->Status, 1);
}

TEST_F(MajFixture, AFailedAccessRightsStepRecordsNoVersion) {
    openSqlite("CREATE TABLE VILLES (CL_P INTEGER)");
    SetSharedRightsUpdater(maj.get());
    ASSERT_EQ(CreateAccessRightsTables(), 0);
    exec("INSERT INTO VQ_APPLI VALUES (1, 'GDA', 'Droits', 'Veriva.exe', '02.01.00', '05')");
    // without the history table the step cannot add its columns
    exec("DROP TABLE VQ_HISTO_SITE");
    cnx->RefreshTables();
    EXPECT_EQ(UpgradeAccessRightsStep6(), 2);
    // Still 05: a version written despite the failure would make later upgrades pass over the
    // missing columns.
    EXPECT_EQ(scalar("SELECT VERSION_BD FROM VQ_APPLI WHERE CODE = 'GDA'").toString(), "05");
}

TEST_F(MajFixture, AccessRightsVersionWithoutTheRightsProductRow) {
    openSqlite("CREATE TABLE VQ_APPLI (ID_APPLI INTEGER, CODE TEXT, VERSION_BD TEXT)");
    const int row = TMaj::AddStatusRow("x");
    QString version;
    // The table exists but has no row for the rights product: that is an error, whereas a missing
    // table, further down, is the normal start of a creation and returns 0.
    EXPECT_EQ(GetAccessRightsVersion(globals->run(), row, version), 2);
    EXPECT_EQ(log.Rows[size_t(row)].Details.join("\n").contains(
                  "L'aplication Veriva.exe n'est pas gérée dans cette base de données."),
              true);
    exec("DROP TABLE VQ_APPLI");
    EXPECT_EQ(GetAccessRightsVersion(globals->run(), row, version), 0);
    EXPECT_EQ(version, "ToBeCreated");
}

TEST(MajDialect, TextTypeOfTheFileDatabaseOnPostgresql) {
    const TdbType postgres(ado::tbPostGre);
    // PostgreSQL's TEXT takes no length, so TEXT(n) has to become VARCHAR(n), whatever the letter
    // case or the blanks inside the brackets; TEXT alone and INTEGER pass through, and SQLite
    // keeps TEXT(10) as written.
    EXPECT_EQ(postgres.ForKind("TEXT(10)"), "VARCHAR(10)");
    EXPECT_EQ(postgres.ForKind("text( 255 )"), "VARCHAR(255)");
    EXPECT_EQ(postgres.ForKind("TEXT"), "TEXT");
    EXPECT_EQ(postgres.ForKind("INTEGER"), "INTEGER");
    EXPECT_EQ(TdbType(ado::tbSQLite).ForKind("TEXT(10)"), "TEXT(10)");
}

TEST(MajView, ViewWithoutColumnListTakesTheSelectNames) {
    TView v("V1");
    v.SetSelect("SELECT A FROM T");
    // Without added columns no brackets are written, as an empty column list is not valid SQL.
    EXPECT_EQ(v.GetCreateStatement(), "CREATE VIEW V1 AS SELECT A FROM T");
    v.AddColumn("B");
    EXPECT_EQ(v.GetCreateStatement(), "CREATE VIEW V1 ( B ) AS SELECT A FROM T");
}
