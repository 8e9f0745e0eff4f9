// The start: login retried or abandoned, rights, database version compared as an integer.
#include "RegieFixture.h"
#include "UStartup.h"

using namespace regie;

class RegieStartup : public RegieFixture {
protected:
    TStartSteps steps() {
        TStartSteps s = DefaultStartSteps();
        connects = 0;
        s.Connect = [this] { return ++connects < 4; }; // a retry loop cannot run away
        s.Disconnect = [] {};
        return s;
    }
    int connects = 0;
};

TEST_P(RegieStartup, VersionComparedAsAnInteger) {
    struct Case {
        const char* version;
        bool starts;
        const char* message;
    } cases[] = {
        {"06", true, nullptr},
        {"6", true, nullptr},
        {"07", false, "plus récente que l'application"},
        {"10", false, "plus récente que l'application"},
        {"05", false, "plus récente que la base de données"},
        {"", false, "plus récente que la base de données"},
    };
    for (const Case& c : cases) {
        answers.clear();
        exec(QString("UPDATE APPLI SET VERSION_BD = '%1' WHERE APPLI_AP = 'REG'").arg(c.version));
        TDroits rights;
        QString version;
        EXPECT_EQ(RunStartup(steps(), rights, version), c.starts) << c.version;
        EXPECT_EQ(version, c.version);
        if (c.message) {
            ASSERT_EQ(answers.texts().size(), 1) << c.version;
            EXPECT_TRUE(answers.texts()[0].contains(c.message)) << c.version;
            EXPECT_TRUE(answers.texts()[0].endsWith(QString("Version Base : ") + c.version));
        } else {
            EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join("|").toStdString();
        }
    }
}

TEST_P(RegieStartup, RefusalsOfUserAndRights) {
    TDroits rights;
    QString version;
    // A wrong password: retry refused ends the start.
    cnx->Pwd = "wrong";
    answers.push(dialogs::mrNo);
    EXPECT_FALSE(RunStartup(steps(), rights, version));
    EXPECT_TRUE(answers.texts().contains("\r\n\r\nVoulez-vous vous reconnecter ?"))
        << answers.texts().join("|").toStdString() << messages.join("|").toStdString();
    EXPECT_EQ(connects, 1);
    cnx->Pwd = "secret";
    connects = 0;

    // The right list is read as typed: another case is another user.
    answers.clear();
    auto s = steps();
    s.CheckUser = [] { return true; };
    s.UserCode = [] { return QString("agent"); };
    EXPECT_FALSE(RunStartup(s, rights, version));
    ASSERT_EQ(answers.texts().size(), 2);
    EXPECT_TRUE(answers.texts()[0].contains("Pensez à respecter les majuscules/minuscules."));
    EXPECT_EQ(answers.texts()[1], "\r\n\r\nLe droit d'ouverture n'a pas été trouvé.");

    // The group lacks the opening right.
    answers.clear();
    exec("DELETE FROM GROUPES WHERE EL_GR = 'REG_0100'");
    EXPECT_FALSE(RunStartup(steps(), rights, version));
    EXPECT_EQ(answers.texts(), QStringList({"\r\n\r\nLe droit d'ouverture n'a pas été trouvé."}));
    EXPECT_TRUE(rights.HasRight(201));
    EXPECT_FALSE(rights.HasRight(100));

    // A user without a group for the module.
    answers.clear();
    exec("UPDATE UTILIS SET DR_UT = 'CIM=ADMIN' WHERE N_UT = 'AGENT'");
    EXPECT_FALSE(RunStartup(steps(), rights, version));
    ASSERT_FALSE(answers.texts().isEmpty());
    EXPECT_TRUE(answers.texts()[0].contains("Le groupe de l'utilisateur \"AGENT\""));
}

TEST_P(RegieStartup, OracleStillChecksTheUser) {
    auto s = steps();
    s.Kind = [] { return ado::tbOracle; };
    int checks = 0;
    s.CheckUser = [&] {
        ++checks;
        return false;
    };
    answers.push(dialogs::mrYes);
    answers.push(dialogs::mrNo);
    TDroits rights;
    QString version;
    connects = 0;
    EXPECT_FALSE(RunStartup(s, rights, version));
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(connects, 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, RegieStartup, KALMORA_ENGINES);
