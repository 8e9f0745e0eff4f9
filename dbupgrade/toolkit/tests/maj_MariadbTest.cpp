// The MySQL branches of the toolkit live on MariaDB.
#include "KalmoraTestSupport.h"
#include "maj_Fixture.h"

using namespace dbupgrade;

namespace {
void openMariadb(MajFixture& f, const kalmora::test::ServerSettings& server) {
    const auto db = kalmora::test::createMariadbDatabase(server);
    f.data->ADOCnx.setConnectionString(
        QString("Provider=MySQLProv;Data Source=%1;Location=%2;Port=%3")
            .arg(db.database, db.host)
            .arg(db.port));
    f.data->ADOCnx.open(db.user, db.password);
}
} // namespace

TEST_F(MajFixture, MariadbColumnsIndexesAndRights) {
    KALMORA_REQUIRE_MARIADB(server);
    openMariadb(*this, server);
    exec("CREATE TABLE T (ID INTEGER NOT NULL, NOM VARCHAR(10));INSERT INTO T VALUES (1, 'a');"
         "CREATE TABLE VQ_GROUPES (ID_GROUP INTEGER, CODE VARCHAR(20))");
    cnx->AdoptConnection({"agent", ""}, "", ado::tbMySql);
    app.Code = "T_1";
    maj = std::make_unique<TMajProbe>(app);
    EXPECT_TRUE(TMaj::TableExists(globals->run(), "T"));
    EXPECT_EQ(maj->AddColumn("T", "VILLE", "VARCHAR(20)"), 0);
    EXPECT_TRUE(TMaj::ColumnExists(globals->run(), "T", "VILLE"));
    EXPECT_EQ(maj->ModifyColumnType("T", "VILLE", "VARCHAR(40)"), 0);
    EXPECT_EQ(maj->RenameColumn("T", "VILLE", "X"), 2);
    EXPECT_EQ(maj->CreateIndex("IDX_T", "T", "NOM"), 0);
    EXPECT_EQ(maj->DropIndex("IDX_T", "T"), 0);
    EXPECT_EQ(maj->AddPrimaryKey("T", "ID", "PK_T"), 0);
    EXPECT_EQ(maj->DropColumn("T", "VILLE"), 0);
    // A LIKE on a code with "_" matches the code itself only.
    exec("INSERT INTO VQ_GROUPES VALUES (1, 'T_1_A');INSERT INTO VQ_GROUPES VALUES (2, 'TX1_A')");
    EXPECT_EQ(maj->CountRows("SELECT * FROM VQ_GROUPES WHERE CODE LIKE :pParam0" +
                                 TMaj::LikeEscapeClause(TMaj::Kind(globals->run())),
                             {TMaj::LikePrefix(TMaj::Kind(globals->run()), "T_1_") + "%"}),
              1);
    // The steps have no MariaDB dialect: a step is refused before its first statement.
    bool ran = false;
    maj->DbVersion = "01";
    EXPECT_EQ(maj->RunStep([&] {
        ran = true;
        return quint8(0);
    }),
              2);
    EXPECT_FALSE(ran);
    EXPECT_EQ(maj->DbVersion, "01");
    EXPECT_TRUE(lastRow().Details.join(" ").contains("Types de base de données pris en charge"));
}

TEST_F(MajFixture, MariadbSeveralColumnsOfOneTableChangeTogether) {
    KALMORA_REQUIRE_MARIADB(server);
    openMariadb(*this, server);
    cnx->AdoptConnection({"agent", ""}, "", ado::tbMySql);
    maj = std::make_unique<TMajProbe>(app);
    changeSeveralColumnsOfOneTable(true);
}

// Rights granted as a list on an engine whose equality ignores letter case and trailing blanks:
// the grants the engine finds there are left alone, the rows and results are those of the
// grants one by one, and codes of the list that may be equal for the engine go one by one.
TEST_F(MajFixture, MariadbGrantsOfAListFoundAsTheEngineComparesThem) {
    KALMORA_REQUIRE_MARIADB(server);
    const auto run = [&](bool together, const QStringList& codes) {
        TearDown();
        SetUp();
        openMariadb(*this, server);
        exec("CREATE TABLE GROUPES (GR_GR VARCHAR(20) NOT NULL, EL_GR VARCHAR(20) NOT NULL);"
             "INSERT INTO GROUPES VALUES ('TST_ADM', 't_0001');"
             "INSERT INTO GROUPES VALUES ('TST_ADM', 'T_0003 ')");
        cnx->AdoptConnection({"agent", ""}, "", ado::tbMySql);
        maj = std::make_unique<TMajProbe>(app);
        quint8 result = 0;
        if (together)
            result = maj->AddRightsToOwnGroups("TST_ADM", codes);
        else
            for (const QString& c : codes)
                result = TMaj::CombineResults(result, maj->AddRightToOwnGroups("TST_ADM", c));
        QStringList out{QString::number(result)};
        for (const auto& r : log.Rows)
            out << r.Text + " " + QString::number(r.Status) + " " + r.Details.join("/");
        ado::Query q(data->ADOCnx);
        q.setSql("SELECT EL_GR FROM GROUPES ORDER BY EL_GR");
        q.open();
        for (; !q.eof(); q.next())
            out << q.field(0).asString();
        return out;
    };
    // The result, a row per grant, then the site's grants: one added, then two.
    const std::vector<std::pair<QStringList, int>> cases = {
        {{"T_0001", "T_0002", "T_0003"}, 1 + 3 + 3}, {{"T_0002", "t_0002 ", "T_0004"}, 1 + 3 + 4}};
    for (const auto& [codes, size] : cases) {
        SCOPED_TRACE(codes.join(",").toStdString());
        const QStringList one = run(false, codes);
        EXPECT_EQ(run(true, codes), one);
        EXPECT_EQ(one.size(), size);
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}
