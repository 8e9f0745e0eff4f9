// A program's login followed through its connection object alone: whatever the login reads runs
// on the objects it is given. The cash desk's login (typed in the dialog of a component of its
// own, or given on its command line, then the user table) and the update program's (a login
// without anyone at the screen), on SQLite and PostgreSQL.

#include "ULogin.h"
#include "AdoConnection.h"
#include "Dialogs.h"
#include "KalmoraTestSupport.h"
#include "UAdoCnx.h"
#include "UAdoConfig.h"
#include "UCnxArgs.h"
#include "UConnexion.h"
#include "UData.h"
#include "UDbServices.h"
#include "URequete.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace database;

namespace {

// A site: its connection string, the database login, and its user table holding AGENT.
struct TSite {
    QString ConnectionString;
    QString DbUser;
    QString DbPwd;
    QString Schema;
};

class Login : public ::testing::TestWithParam<ado::TTypeBase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        qputenv("KALMORA_REGISTRY_USER", (dir.path() + "/user.reg").toUtf8());
        qputenv("KALMORA_REGISTRY_MACHINE", (dir.path() + "/machine.reg").toUtf8());
        ResetServices();
        Services().ShowMessage = [this](const QString& text, const QString& title) {
            messages << title + "|" + text;
        };
        savedRunner = commun::TAdoCnxBase::DialogRunner;
        commun::TAdoCnxBase::DialogRunner = [this](commun::TAdoCnxBase&) {
            ++dialogs;
            return int(dialogs::mrCancel);
        };
        if (GetParam() == ado::tbPostGre) {
            KALMORA_REQUIRE_POSTGRES(server);
            const auto db = kalmora::test::createPostgresDatabase(server);
            site = {kalmora::test::postgresConnectionString(db), db.user, db.password, "public"};
        } else {
            const QString path = dir.path() + "/site.db";
            ado::Connection::createSqliteDatabase(path);
            site = {"Provider=SQLite;Data Source=" + path, "", "", ""};
        }
        fill(site);
    }
    void TearDown() override {
        commun::TAdoCnxBase::DialogRunner = savedRunner;
        ResetServices();
        qunsetenv("KALMORA_REGISTRY_USER");
        qunsetenv("KALMORA_REGISTRY_MACHINE");
    }
    static void fill(const TSite& s) {
        ado::Connection setup(s.ConnectionString);
        setup.open(s.DbUser, s.DbPwd);
        setup.execute("CREATE TABLE VQ_APPLI (ID_APPLI INTEGER, CODE VARCHAR(10))");
        setup.execute("CREATE TABLE VQ_UTILIS (CODE VARCHAR(20), PASSWORD VARCHAR(40), NOM "
                      "VARCHAR(40), PRENOM VARCHAR(40), ID_SITE INTEGER, ID_GROUP INTEGER, "
                      "ID_UTILIS INTEGER)");
        setup.execute("INSERT INTO VQ_UTILIS (CODE, PASSWORD, ID_UTILIS) VALUES ('AGENT', '" +
                      QString::number(DefaultPasswordNumber("Secret1")) + "-7', 1)");
        setup.close();
    }

    // The site as the named connection "Caisse", its database login stored with it.
    void saveNamedConnection() const {
        commun::TAdoInfo named("", site.ConnectionString, false);
        named.User = site.DbUser;
        named.Pwd = site.DbPwd;
        named.Schema = site.Schema;
        named.Save("Caisse");
    }
    // What the dialog's "Connexion" button leaves in the component: "Caisse" chosen, the login
    // typed, the named connection's database login in its fields.
    void chooseNamedConnection(commun::TAdoCnxBase& c, const commun::TTypedLogin& typed) const {
        c.Source = "Caisse";
        c.Config().Selected = c.Config().FindByName("Caisse");
        c.Login = typed;
        c.CnxUser = site.DbUser;
        c.CnxPwd = site.DbPwd;
    }

    QTemporaryDir dir;
    TSite site;
    QStringList messages;
    int dialogs = 0;
    std::function<int(commun::TAdoCnxBase&)> savedRunner;
};

// The cash desk, one start a case: the connection named on its command line with the user and
// the password typed there, then the user table; disconnecting leaves the component without
// its passwords.
TEST_P(Login, CommandLineThenUserTable) {
    saveNamedConnection();
    const struct {
        const char* commandLine;
        bool admitted;
        const char* message;
    } cases[] = {
        {"Caisse agent Secret1", true, nullptr},
        {"Caisse agent secret1", false, "Erreur|\r\nMot de passe incorrect"},
        {"Caisse personne Secret1", false, "Erreur|\r\nUtilisateur inconnu."},
        {"Caisse agent", false, "Erreur|\r\nMot de passe incorrect"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commandLine);
        messages.clear();
        const QString commandLine = QString::fromUtf8(c.commandLine);
        TData data;
        cConnexion cnx(data, *data.AdoCnxV41);
        cnx.ReadArguments = [&commandLine](commun::TAdoCnx& component) {
            commun::ParseConnectionArgs(component, commandLine);
        };
        ASSERT_TRUE(cnx.Execute()) << messages.join("\n").toStdString();
        EXPECT_EQ(dialogs, 0);
        EXPECT_EQ(cnx.TypeBase, GetParam());
        EXPECT_EQ(cnx.Login().User, commandLine.section(' ', 1, 1)); // as typed, not in capitals
        EXPECT_TRUE(cnx.TableExists("VQ_UTILIS"));
        EXPECT_EQ(cnx.CheckUserPassword(), c.admitted);
        EXPECT_EQ(messages.value(0), c.message ? QString::fromUtf8(c.message) : QString());
        cnx.Disconnect();
        EXPECT_FALSE(data.ADOCnx.isOpen());
        EXPECT_EQ(data.AdoCnxV41->Login.Pwd, "");
        EXPECT_EQ(data.AdoCnxV41->CnxPwd, "");
        EXPECT_EQ(data.AdoCnxV41->Source, "");
    }
}

// A login through a component the program made, given to the connection object: what is typed
// in its dialog is the one record that the user check reads; a refused password, then "try
// again", opens the dialog on the user typed; the password reaches no trace and no registry.
TEST_P(Login, TypedInTheDialogOfAGivenComponent) {
    saveNamedConnection();
    QStringList written;
    Services().Trace = [&written](const QString& t) { written << t; };
    Services().LogError = [&written](const QString& m, const QString& d) { written << m << d; };
    Services().SqlTraceOn = [] { return true; };
    Services().WriteSqlTrace = [&written](const QString& sql, const QString& params) {
        written << sql << params;
    };

    TData data;
    commun::TAdoCnx component(commun::TAdoCnxOptions{.OdbcFirstMatch = true});
    component.ADOConnection = &data.ADOCnx;
    component.AppReg = "Zavid";
    cConnexion cnx(data, component);
    EXPECT_EQ(&cnx.Login(), &component.Login);
    const struct {
        const char* user;
        const char* password;
        const char* shownUser; // what the dialog offers when it opens
    } typed[] = {{"agent", "secret1", ""}, {"agent", "Secret1", "agent"}};
    commun::TAdoCnxBase::DialogRunner = [&](commun::TAdoCnxBase& c) {
        if (++dialogs > 2)
            return int(dialogs::mrCancel); // a connection refused would ask for ever
        const auto& t = typed[dialogs - 1];
        EXPECT_EQ(c.Login.User, QString::fromUtf8(t.shownUser));
        EXPECT_EQ(c.Login.Pwd, "") << "a password is never offered again";
        chooseNamedConnection(c, {QString::fromUtf8(t.user), QString::fromUtf8(t.password)});
        return int(dialogs::mrOk);
    };
    TLoginSteps steps = ConnexionLoginSteps(cnx);
    QStringList asked;
    steps.AskAgain = [&] {
        asked << messages;
        EXPECT_EQ(component.Login.Pwd, "") << "forgotten once refused";
        return true;
    };
    ASSERT_EQ(RunLogin(steps), TLoginEnd::Admitted) << messages.join("\n").toStdString();
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(asked, QStringList{"Erreur|\r\nMot de passe incorrect"});
    EXPECT_EQ(cnx.TypeBase, GetParam());
    EXPECT_EQ(cnx.Login().User, "agent");
    EXPECT_TRUE(cnx.TableExists("VQ_UTILIS"));

    // Refused with no second try: the login ends disconnected, its password forgotten.
    cnx.Disconnect();
    steps.AskAgain = nullptr;
    dialogs = 0;
    commun::TAdoCnxBase::DialogRunner = [&](commun::TAdoCnxBase& c) {
        ++dialogs;
        chooseNamedConnection(c, {"personne", "Secret1"});
        return int(dialogs::mrOk);
    };
    EXPECT_EQ(RunLogin(steps), TLoginEnd::Refused);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(component.Login.Pwd, "");
    EXPECT_EQ(component.Source, "");

    for (const QString& file : {dir.path() + "/user.reg", dir.path() + "/machine.reg"}) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            written << QString::fromUtf8(f.readAll());
    }
    EXPECT_FALSE(written.join("\n").contains("ecret1")) << written.join("\n").toStdString();
    EXPECT_TRUE(written.join("\n").contains("VQ_UTILIS")) << "the traces were written";
}

// The update program without anyone at the screen, on two sites at once: each connection object
// reads its own site's tables and users and runs its transactions on its own connection.
TEST_P(Login, UnattendedOnTwoSitesAtOnce) {
    const QString otherPath = dir.path() + "/other.db";
    ado::Connection::createSqliteDatabase(otherPath);
    const TSite other{"Provider=SQLite;Data Source=" + otherPath, "", "", ""};
    fill(other);
    {
        ado::Connection o(other.ConnectionString);
        o.open();
        o.execute("CREATE TABLE KM_SEULEMENT_ICI (ID INTEGER)");
    }
    TData data, otherData;
    cConnexion cnx(data, *data.AdoCnxV41);
    cConnexion otherCnx(otherData, *otherData.AdoCnxV41);
    ASSERT_TRUE(cnx.Execute({"", site.ConnectionString, site.Schema, site.DbUser, site.DbPwd}))
        << messages.join("\n").toStdString();
    ASSERT_TRUE(otherCnx.Execute({"", other.ConnectionString, "", "agent", ""}));
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(cnx.TypeBase, GetParam());
    EXPECT_EQ(cnx.Schema, site.Schema);
    EXPECT_EQ(cnx.ApplicationTable(), "VQ_APPLI");
    EXPECT_EQ(cnx.AlterRightsProblem(), "");
    EXPECT_FALSE(cnx.TableExists("KM_SEULEMENT_ICI"));
    EXPECT_TRUE(otherCnx.TableExists("KM_SEULEMENT_ICI"));

    cnx.BeginTransaction();
    {
        TRequete q(cnx);
        ASSERT_TRUE(q.ExecuteSql("UPDATE VQ_UTILIS SET NOM = 'Provisoire' WHERE CODE = 'AGENT'"));
    }
    EXPECT_TRUE(cnx.InTransaction());
    EXPECT_FALSE(otherCnx.InTransaction());
    cnx.RollbackTransaction();
    TRequete q(cnx, "SELECT NOM FROM VQ_UTILIS WHERE CODE = 'AGENT'");
    ASSERT_TRUE(q.Execute());
    EXPECT_FALSE(q.FieldValue("NOM").isValid()) << "rolled back";

    // The user check of each object reads its own site.
    otherData.ADOCnx.execute("DELETE FROM VQ_UTILIS");
    cnx.Login().User = otherCnx.Login().User = "agent";
    cnx.Login().Pwd = otherCnx.Login().Pwd = "Secret1";
    EXPECT_TRUE(cnx.CheckUserPassword());
    EXPECT_FALSE(otherCnx.CheckUserPassword());
    EXPECT_EQ(messages, QStringList{"Erreur|\r\nUtilisateur inconnu."});
}

// An object given no data module has nothing to connect with: said at once, not run on another.
TEST(LoginUnbound, NothingToConnectWith) {
    cConnexion cnx;
    EXPECT_THROW(cnx.Execute(), std::logic_error);
    EXPECT_THROW(TRequete{cnx}, std::logic_error);
    cnx.BeginTransaction();
    EXPECT_FALSE(cnx.InTransaction());
    cnx.LoadTables();
    EXPECT_FALSE(cnx.TableExists("VQ_UTILIS"));
}

INSTANTIATE_TEST_SUITE_P(Engines, Login, ::testing::Values(ado::tbSQLite, ado::tbPostGre),
                         [](const auto& info) {
                             return info.param == ado::tbPostGre ? std::string("PostgreSQL")
                                                                 : std::string("SQLite");
                         });

} // namespace
