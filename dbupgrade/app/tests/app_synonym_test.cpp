// The synonym window off screen: the candidate users, the create button's rule, the statements
// sent on the administrator's connection and the per-user script files (golden text, no Oracle
// server here), a refused login, a failing statement, and the window that closes by itself.

#include "AdoConnection.h"
#include "Dialogs.h"
#include "ImgBtn.h"
#include "UConnexion.h"
#include "UData.h"
#include "UDbServices.h"
#include "UMaj.h"
#include "UOracleSynonyme.h"
#include "maj_UpdaterGlobals.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <optional>

using namespace dbupgrade;

namespace {

// Stands in for the administrator's Oracle session, so that a real window can be driven and its
// traffic read back. The fixture fills an SQLite base with accounts and users, window() hands a
// recorder to the window, and a click on the create button leads to Connect, then to one Execute
// per statement. What happened is read from the fixture's lists, the scripted dialog answers and
// the script files. The pointers aim at fixture members because the window owns the recorder and
// takes it along when it goes.
struct Recorder : TSynonymSession {
    QStringList* sent;
    QString* connected;
    // Empty means no statement fails; otherwise any statement containing this text does.
    QString failOn;
    bool open = false;
    // Source and login are noted before the password is compared, so a refused login leaves its
    // trace too.
    bool Connect(const QString& source, const QString& login, const QString& pwd) override {
        *connected = source + "|" + login;
        open = pwd == "secret";
        return open;
    }
    // The statement is recorded before its outcome is decided, so a failing one still counts in
    // sent. An empty result means success.
    QString Execute(const QString& statement) override {
        *sent << statement;
        return !failOn.isEmpty() && statement.contains(failOn) ? "ORA-00955: nom déjà utilisé"
                                                               : QString();
    }
    void Close() override { open = false; }
    bool IsOpen() const override { return open; }
};

// Runs the window on SQLite tables that play the Oracle account list and the application's users.
// Globals keep plain pointers to data and cnx, which therefore have to outlive them.
class Synonyms : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        globals.emplace();
        // Each logged error becomes one "message|detail" entry that a test can count.
        Services().LogError = [this](const QString& m, const QString& d) { errors << m + "|" + d; };
        data = std::make_unique<TData>();
        cnx = std::make_unique<cConnexion>();
        globals->programFolder(dir.path() + "/").data(data.get()).connexion(cnx.get());
        const QString path = dir.path() + "/base.db";
        ado::Connection::createSqliteDatabase(path);
        data->ADOCnx.setConnectionString("Provider=SQLite;Data Source=" + path);
        data->ADOCnx.open();
        // The rows set one trap each. OWNER and owner differ in case, ' DUPONT ' and 'MARTIN '
        // carry blanks on different sides, and sanscompte has no account. The name with a
        // semicolon stands in both tables, so matching alone would let it through and the
        // identifier rule has to drop it.
        for (const char* sql :
             {"CREATE TABLE ALL_USERS (USERNAME TEXT)", "INSERT INTO ALL_USERS VALUES ('OWNER')",
              "INSERT INTO ALL_USERS VALUES (' DUPONT ')",
              "INSERT INTO ALL_USERS VALUES ('MARTIN')",
              "INSERT INTO ALL_USERS VALUES ('X; DROP USER SYSTEM')",
              "CREATE TABLE VQ_UTILIS (CODE TEXT, NOM TEXT)",
              "INSERT INTO VQ_UTILIS VALUES ('owner', 'Propriétaire')",
              "INSERT INTO VQ_UTILIS VALUES ('dupont', 'Dupont')",
              "INSERT INTO VQ_UTILIS VALUES ('sanscompte', 'Sans compte')",
              "INSERT INTO VQ_UTILIS VALUES ('MARTIN ', 'Martin')",
              "INSERT INTO VQ_UTILIS VALUES ('X; DROP USER SYSTEM', 'Piège')"})
            data->ADOCnx.execute(sql);
        cnx->AdoptConnection({"agent", ""}, "", ado::tbSQLite);
        cnx->Owner = "OWNER";
        // The session's source is expected to be the Data Source of this string, ORCL, although
        // the tables are read from SQLite.
        cnx->ConnectionString = "Provider=OraOLEDB.Oracle;Data Source=ORCL;User ID=agent";
        scoped = std::make_unique<dialogs::ScopedResponder>(&answers);
    }
    // The reverse of the set-up: the responder goes first, then the globals, then the objects they
    // point to.
    void TearDown() override {
        scoped.reset();
        globals.reset();
        cnx.reset();
        data.reset();
    }
    // The recorder is wired before the move, since the test has no handle on it afterwards.
    std::unique_ptr<TOracleSynonyme> window(const QString& failOn = {}) {
        auto session = std::make_unique<Recorder>();
        session->sent = &sent;
        session->connected = &connected;
        session->failOn = failOn;
        return std::make_unique<TOracleSynonyme>(globals->run(), nullptr, std::move(session));
    }
    // "absent" tells a file that was not written from an empty one.
    QString script(const QString& user) {
        QFile f(TOracleSynonyme::ScriptFileOf(user));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString("absent");
    }

    QTemporaryDir dir;
    std::optional<dbupgrade::test::UpdaterGlobals> globals;
    std::unique_ptr<TData> data;
    std::unique_ptr<cConnexion> cnx;
    dialogs::ScriptedResponder answers;
    std::unique_ptr<dialogs::ScopedResponder> scoped;
    QStringList sent, errors;
    QString connected;
};

} // namespace

TEST_F(Synonyms, CandidatesAndTheCreateButton) {
    auto w = window();
    // Not the owner, not a user without an account, not a code that is no identifier.
    ASSERT_EQ(w->LstUser->topLevelItemCount(), 2);
    EXPECT_EQ(w->LstUser->topLevelItem(0)->text(1), "dupont");
    // The code keeps the case of VQ_UTILIS but loses its blanks: 'MARTIN ' is listed as MARTIN,
    // and dupont stays in small letters although the account is in capitals.
    EXPECT_EQ(w->LstUser->topLevelItem(1)->text(1), "MARTIN");
    EXPECT_EQ(w->LstUser->topLevelItem(1)->text(2), "Martin");
    EXPECT_FALSE(w->Label4->text().contains("system"));
    EXPECT_TRUE(w->_eLogin->text().isEmpty());
    EXPECT_EQ(w->_ePwd->echoMode(), QLineEdit::Password);

    // The users start ticked, so it is the empty login and password that hold the button back.
    EXPECT_FALSE(w->bt_CreateSynonyme->isEnabled());
    w->_eLogin->setText("admin");
    EXPECT_FALSE(w->bt_CreateSynonyme->isEnabled()); // ticked users, no password yet
    w->_ePwd->setText("secret");
    EXPECT_TRUE(w->bt_CreateSynonyme->isEnabled());
    w->bt_SelNone->Click();
    EXPECT_FALSE(w->bt_CreateSynonyme->isEnabled());
    // Inverting an empty selection ticks both users, which brings the button back without retyping
    // the login.
    w->bt_SelInvert->Click();
    EXPECT_TRUE(w->bt_CreateSynonyme->isEnabled());
    EXPECT_EQ(w->LstUser->topLevelItem(0)->checkState(0), Qt::Checked);
}

TEST_F(Synonyms, TwoTablesTwoUsersGiveFourStatementsAndTwoScripts) {
    auto w = window();
    w->SetTables({"CIM_PLAN", "CIM_TARIF"});
    QStringList progress;
    // The percentage is the share of the user's tables already passed: with two tables 0 * 100 / 2
    // = 0, then 1 * 100 / 2 = 50. It restarts at 0 for the next user and 100 is not reported.
    w->OnProgress = [&](const QString& user, int p) {
        progress << user + " " + QString::number(p);
    };
    w->_eLogin->setText("admin");
    w->_ePwd->setText("secret");
    w->bt_CreateSynonyme->Click();
    EXPECT_EQ(connected, "ORCL|admin");
    // Users form the outer loop and tables the inner one. The statements sent have no closing
    // semicolon.
    EXPECT_EQ(sent, (QStringList{"CREATE SYNONYM dupont.CIM_PLAN FOR OWNER.CIM_PLAN",
                                 "CREATE SYNONYM dupont.CIM_TARIF FOR OWNER.CIM_TARIF",
                                 "CREATE SYNONYM MARTIN.CIM_PLAN FOR OWNER.CIM_PLAN",
                                 "CREATE SYNONYM MARTIN.CIM_TARIF FOR OWNER.CIM_TARIF"}));
    EXPECT_EQ(progress, (QStringList{"dupont 0", "dupont 50", "MARTIN 0", "MARTIN 50"}));
    // In the script each statement does get a semicolon, with a blank line between two statements
    // and none after the last.
    EXPECT_EQ(script("dupont"), "CREATE SYNONYM dupont.CIM_PLAN FOR OWNER.CIM_PLAN;\r\n\r\n"
                                "CREATE SYNONYM dupont.CIM_TARIF FOR OWNER.CIM_TARIF;\r\n");
    EXPECT_TRUE(script("MARTIN").startsWith("CREATE SYNONYM MARTIN.CIM_PLAN"));
    EXPECT_EQ(answers.texts().last(), "Création des synonymes terminé.");
    EXPECT_EQ(w->result(), QDialog::Accepted);

    // A second run the same day starts each user's script afresh.
    auto again = window();
    again->SetTables({"CIM_PLAN"});
    again->_eLogin->setText("admin");
    again->_ePwd->setText("secret");
    again->bt_CreateSynonyme->Click();
    // Had the file been appended to, the two statements of the first run would still stand before
    // this one.
    EXPECT_EQ(script("dupont"), "CREATE SYNONYM dupont.CIM_PLAN FOR OWNER.CIM_PLAN;\r\n");
}

TEST_F(Synonyms, RefusedLoginAndFailingStatement) {
    // The text matches one user's statement, so dupont's synonym succeeds and MARTIN's fails.
    auto w = window("MARTIN.CIM_PLAN");
    w->SetTables({"CIM_PLAN"});
    w->_eLogin->setText("admin");
    w->_ePwd->setText("faux");
    w->bt_CreateSynonyme->Click();
    // A refused login stops the run before the first statement, and the window stays usable for
    // another try.
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_TRUE(answers.texts().last().startsWith("Erreur lors de la connexion à la base"));
    EXPECT_TRUE(w->bt_Close->isEnabled());

    w->_ePwd->setText("secret");
    w->bt_CreateSynonyme->Click();
    // The failing synonym is shown and logged; the other one is still created and scripted.
    EXPECT_EQ(sent.size(), 2);
    // The dialog shows the server's error, a blank line, then the statement it concerns.
    const QStringList texts = answers.texts();
    EXPECT_TRUE(texts.contains("ORA-00955: nom déjà utilisé\r\n\r\nCREATE SYNONYM MARTIN.CIM_PLAN "
                               "FOR OWNER.CIM_PLAN"));
    EXPECT_TRUE(texts.last().startsWith("Des erreurs se sont produites durant la création des "
                                        "synonymes.Veuillez consulter le fichier "));
    // The list covers both clicks, so the refused login was shown without being logged.
    EXPECT_EQ(errors.size(), 1);
    // The script keeps the failed statement as well.
    EXPECT_TRUE(script("MARTIN").startsWith("CREATE SYNONYM MARTIN.CIM_PLAN"));
}

TEST_F(Synonyms, NamesThatAreNoIdentifiersAndNoCandidate) {
    EXPECT_EQ(TOracleSynonyme::SynonymStatement("a", "O", "T"), "CREATE SYNONYM a.T FOR O.T");
    // In turn: a blank, a semicolon, nothing at all, a leading digit, a dot and quotes. A refused
    // name gives an empty statement.
    for (const char* bad : {"x y", "a;b", "", "1a", "a.b", "\"a\""})
        EXPECT_TRUE(TOracleSynonyme::SynonymStatement(bad, "O", "T").isEmpty()) << bad;
    // The table name goes through the same rule as the user.
    EXPECT_TRUE(TOracleSynonyme::SynonymStatement("a", "O", "T; DROP TABLE T").isEmpty());

    // With the owner's account alone left, the candidate list is empty.
    data->ADOCnx.execute("DELETE FROM ALL_USERS WHERE USERNAME <> 'OWNER'");
    auto w = window();
    w->show();
    // The window is shown and the pending events are run before its visibility is read, so that a
    // close waiting in the queue has taken effect.
    QApplication::processEvents();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(answers.texts().isEmpty());
}
