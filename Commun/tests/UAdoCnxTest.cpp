/*
 * Checks named database connections from storage to login: the ODBC conversion, the connection
 * with and without a dialog, the choice form and the connection string editor. Each test starts
 * with one stored SQLite connection, "Cimetière", in a temporary registry. Message boxes go to a
 * scripted responder, which supplies the answers and keeps the texts for the checks. The dialog
 * and editor hooks are static, so a test that replaces one saves the old function and puts it back
 * for the tests that follow.
 */
#include "UAdoCnx.h"
#include "AdoConnection.h"
#include "AdoConnectionString.h"
#include "ConnexionFixture.h"
#include "Dialogs.h"
#include "Registry.h"
#include "UAdoCnxForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace commun;

namespace {

// sendEvent delivers the key before it returns and straight to the widget, so neither focus nor an
// event loop is needed.
void ctrlF12(QWidget* w) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F12, Qt::ControlModifier);
    QCoreApplication::sendEvent(w, &press);
}

class UAdoCnxTest : public ConnexionFixture {
protected:
    void SetUp() override {
        // The base comes first: it sets the registry paths that the Save below depends on.
        ConnexionFixture::SetUp();
        dbPath = dir.path() + "/cim.db";
        ado::Connection::createSqliteDatabase(dbPath);
        saveNamed("Cimetière", "Provider=SQLite;Data Source=" + dbPath, "", "");
    }
    // Stores a connection under the given name, with its own database user and password. Empty
    // ones mean that the login must supply them.
    void saveNamed(const QString& name, const QString& cs, const QString& user,
                   const QString& pwd) {
        TAdoInfo info("", cs, false);
        info.User = user;
        info.Pwd = pwd;
        info.Save(name);
    }
    QString dbPath;
    // Declared before scope, which holds its address. Members are destroyed in reverse order, so
    // the responder outlives its registration.
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope{&answers};
};

} // namespace

TEST_F(UAdoCnxTest, OdbcConversion) {
    // "Both" names two database kinds in its driver text and "Odd" names none that is known, to
    // exercise the choice and the refusal.
    write("odbc-user.ini",
          "[ODBC Data Sources]\nPG = PostgreSQL Unicode\nBoth = Oracle via SQL Server\n"
          "Odd = Exotic\n[PG]\nDATABASE = cimetiere\nServername = h\n"
          "[Both]\nServer = s1\nDatabase = d1\n");
    // The same source name with another driver in the system file, to show which file is
    // preferred.
    write("odbc.ini", "[PG]\nDriver = Oracle\n");
    EXPECT_EQ(GetOdbcDriverName("PG"), "PostgreSQL Unicode"); // the user's source first
    EXPECT_EQ(GetOdbcTypeBase("PG"), ado::tbPostGre);
    EXPECT_EQ(GetOdbcTypeBase("Both"), ado::tbSQLServer); // the later test wins
    EXPECT_EQ(OdbcSourceKind("Both"), ado::tbSQLServer);
    EXPECT_EQ(GetOdbcTypeBase("Odd"), ado::tbNone);

    TAdoCnx cnx;
    cnx.Source = "PG";
    cnx.ConvertOdbcSource();
    EXPECT_EQ(cnx.ConnectionString, "Provider=MSDASQL;Data Source=PG;Initial Catalog=cimetiere");
    cnx.Source = "Odd";
    cnx.ConvertOdbcSource();
    // A failed conversion leaves the string of the previous source untouched.
    EXPECT_EQ(cnx.ConnectionString, "Provider=MSDASQL;Data Source=PG;Initial Catalog=cimetiere");
    EXPECT_TRUE(answers.texts().contains("Impossible de convertir la source ODBC en source OLEDB"));
    // No SQL Server provider here: the message and an empty provider.
    cnx.Source = "Both";
    cnx.ConvertOdbcSource();
    EXPECT_EQ(cnx.ConnectionString, "Provider=;Initial Catalog=d1;Data Source=s1");
    EXPECT_TRUE(answers.texts().contains("Impossible de trouvé le provider OLEDB"));
}

TEST_F(UAdoCnxTest, NamedConnectionWithoutPrompt) {
    ado::Connection main;
    TAdoCnx cnx;
    // Without a connection object to open, Execute shows a message and gives up.
    EXPECT_FALSE(cnx.Execute());
    EXPECT_TRUE(answers.texts().contains("ADOConnection non définie"));
    cnx.ADOConnection = &main;
    cnx.ShowPrompt = false;
    EXPECT_FALSE(cnx.Execute()); // nothing stored: false, nothing shown
    answers.clear();
    // Written without the capital on purpose: stored names are found whatever their case.
    cnx.Source = "cimetière";
    cnx.Login.User = "agent";
    cnx.Login.Pwd = "typed";
    ASSERT_TRUE(cnx.Execute());
    EXPECT_TRUE(main.isOpen());
    EXPECT_EQ(cnx.TypeBase, ado::tbSQLite);
    EXPECT_EQ(cnx.Login.User, "agent");
    EXPECT_TRUE(answers.shown().isEmpty());
    cnx.Disconnect();
    EXPECT_FALSE(main.isOpen());
    // Disconnecting forgets the source and the password but keeps the user name.
    EXPECT_EQ(cnx.Source, "");
    EXPECT_EQ(cnx.Login.Pwd, "");
    EXPECT_EQ(cnx.Login.User, "agent");
}

TEST_F(UAdoCnxTest, IncompleteCredentialsAndFailedOpen) {
    // Two stored connections to the same server: the first has no credentials of its own, the
    // second has both.
    saveNamed("Serveur", "Provider=SQLOLEDB;Data Source=srv;Initial Catalog=CIM", "", "");
    saveNamed("Unique", "Provider=SQLOLEDB;Data Source=srv;Initial Catalog=CIM", "dbuser", "dbpwd");
    ado::Connection main;
    TAdoCnx cnx;
    cnx.ADOConnection = &main;
    cnx.ShowPrompt = false;
    cnx.Source = "Serveur";
    // A user name alone is not enough: the password is missing, so the attempt stops before
    // opening.
    cnx.Login.User = "agent";
    EXPECT_FALSE(cnx.Execute());
    EXPECT_TRUE(answers.texts().contains("Informations de connexion incomplètes"));
    answers.clear();
    cnx.Source = "Unique";
    cnx.Schema.clear();
    EXPECT_FALSE(cnx.Execute()); // credentials complete, but no driver for SQL Server here
    // Exactly one box, so the failed opening is reported once. Its text must not give away the
    // stored password.
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts().front().startsWith("Echec de connexion...\r\n"));
    EXPECT_FALSE(answers.texts().front().contains("dbpwd"));
}

TEST_F(UAdoCnxTest, DialogLoopUntilConnected) {
    ado::Connection main;
    TAdoCnx cnx;
    cnx.ADOConnection = &main;
    cnx.AppReg = "essai";
    int shown = 0;
    const auto saved = TAdoCnxBase::DialogRunner;
    // Stands in for the real dialog: it counts its calls and fills in what a person would choose.
    TAdoCnxBase::DialogRunner = [&](TAdoCnxBase& c) {
        ++shown;
        if (shown == 1)
            return int(dialogs::mrOk); // nothing chosen: shown again
        // On the second showing an entry is selected and a user typed, which is what Execute needs
        // to leave its loop.
        c.Config().Selected = c.Config().FindByName("Cimetière");
        c.Source = "Cimetière";
        c.Login.User = "agent";
        return int(dialogs::mrOk);
    };
    EXPECT_TRUE(cnx.Execute());
    TAdoCnxBase::DialogRunner = saved;
    EXPECT_EQ(shown, 2);
    // A successful connection is remembered under the program's own key by its name, and no
    // password value is written beside it.
    const auto v = registry::readValue(registry::HKEY_CURRENT_USER,
                                       "Software\\Quorvel\\essai\\Connexion", "Data Source");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->text, "Cimetière");
    EXPECT_FALSE(registry::valueExists(registry::HKEY_CURRENT_USER,
                                       "Software\\Quorvel\\essai\\Connexion", "Pwd"));
}

TEST_F(UAdoCnxTest, ExecuteWithoutDialogNeverPrompts) {
    ado::Connection main;
    TAdoCnx cnx;
    cnx.ADOConnection = &main;
    cnx.AppReg = "essai";
    int shown = 0;
    const auto saved = TAdoCnxBase::DialogRunner;
    // Answers Cancel, so that an unwanted prompt would be counted without blocking the test.
    TAdoCnxBase::DialogRunner = [&](TAdoCnxBase&) {
        ++shown;
        return int(dialogs::mrCancel);
    };
    // A last connection stored for the program is not read: nothing given, nothing opened.
    registry::TRegistry reg(registry::HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvel\\essai\\Connexion", true));
    reg.WriteString("Data Source", "Cimetière");
    EXPECT_FALSE(cnx.ExecuteWithoutDialog());
    EXPECT_EQ(cnx.Source, "");
    // First way in: a complete connection string with its database type, and no source name.
    cnx.ConnectionString = "Provider=SQLite;Data Source=" + dbPath;
    cnx.TypeBase = ado::tbSQLite;
    EXPECT_TRUE(cnx.ExecuteWithoutDialog());
    EXPECT_TRUE(main.isOpen());
    cnx.Disconnect();
    cnx.ConnectionString.clear();
    // Second way: a stored name alone, with the string cleared so that it cannot help.
    cnx.Source = "Cimetière";
    EXPECT_TRUE(cnx.ExecuteWithoutDialog());
    // The settings stay as the program left them, and the interactive path still prompts.
    EXPECT_TRUE(cnx.ShowPrompt);
    EXPECT_TRUE(cnx.UseAppRegInfo);
    EXPECT_EQ(shown, 0);
    cnx.Disconnect();
    // With nothing left to connect with, Execute must ask. The runner cancels, hence false and a
    // count of one.
    cnx.ConnectionString.clear();
    EXPECT_FALSE(cnx.Execute());
    TAdoCnxBase::DialogRunner = saved;
    EXPECT_EQ(shown, 1);
}

TEST_F(UAdoCnxTest, FormChoosesFillsAndTogglesAdvancedMode) {
    saveNamed("Unique", "Provider=SQLOLEDB;Data Source=srv;Initial Catalog=CIM", "dbuser", "dbpwd");
    saveNamed("Access", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=c:\\a.mdb", "", "");
    write("odbc-user.ini", "[ODBC Data Sources]\nPG = PostgreSQL Unicode\n");
    TAdoCnx cnx;
    cnx.SetShowOdbc(true);
    cnx.Source = "Unique";
    cnx.Login.User = "agent";
    TAdoCnxForm form;
    form.SetConnection(&cnx);
    form.show();
    // The named ones are "Cimetière" from SetUp and the two saved above.
    ASSERT_EQ(form.Cb_Cnx->count(), 5); // blank line, 3 named connections, 1 ODBC source
    EXPECT_EQ(form.Cb_Cnx->currentText(), "Unique");
    EXPECT_EQ(form.Ch_User->text(), "agent");
    // A widget has the focus only in an active window, which a platform without a screen may never
    // give, so the check is skipped there.
    EXPECT_TRUE(form.Ch_Pwd->hasFocus() || !form.isActiveWindow());
    EXPECT_TRUE(form.Ch_OdbcSchema->isHidden());
    EXPECT_EQ(form.Ch_UniquePwd->echoMode(), QLineEdit::Password);

    // The schema field concerns ODBC sources only: it appears for "PG" and goes again for
    // "Access".
    form.Cb_Cnx->setCurrentIndex(form.Cb_Cnx->findText("PG"));
    EXPECT_FALSE(form.Ch_OdbcSchema->isHidden());
    form.Cb_Cnx->setCurrentIndex(form.Cb_Cnx->findText("Access"));
    EXPECT_TRUE(form.Ch_OdbcSchema->isHidden());

    EXPECT_TRUE(form.Bt_Conf->isHidden());
    // Ctrl+F12 switches the advanced mode on, and a second press switches it off.
    ctrlF12(&form);
    EXPECT_FALSE(form.Bt_Conf->isHidden());
    EXPECT_FALSE(form.Lib_ModeAvance->isHidden());
    ctrlF12(&form);
    EXPECT_TRUE(form.Bt_Conf->isHidden());

    form.Cb_Cnx->setCurrentIndex(form.Cb_Cnx->findText("Unique"));
    form.Ch_Pwd->setText("typed");
    // The handler is called directly, as a click would do.
    form.Bt_ConnectClick();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(cnx.Source, "Unique");
    // Two sets of credentials are kept apart: Login holds what the person typed, CnxUser and
    // CnxPwd what is stored with the connection.
    EXPECT_EQ(cnx.Login.Pwd, "typed");
    EXPECT_EQ(cnx.CnxUser, "dbuser");
    EXPECT_EQ(cnx.CnxPwd, "dbpwd");
    EXPECT_EQ(form.ChosenEntry()->Name, "Unique");
}

// The connection given on the command line is preselected, in quotes of its own too.
TEST_F(UAdoCnxTest, FormPreselectsTheGivenConnection) {
    // These databases do not exist, which does not matter: preselecting a name opens nothing.
    saveNamed("Régie démo", "Provider=SQLite;Data Source=/nulle/part/regie.db", "", "");
    saveNamed("Autre", "Provider=SQLite;Data Source=/nulle/part/autre.db", "", "");
    // The plain name, the name within its own quotes, and another case including the accented
    // letter must all find the same entry.
    for (const char* given : {"Régie démo", "\"Régie démo\"", "régie DÉMO"}) {
        SCOPED_TRACE(given);
        TAdoCnx cnx;
        cnx.Source = QString::fromUtf8(given);
        TAdoCnxForm form;
        form.SetConnection(&cnx);
        form.show();
        EXPECT_EQ(form.Cb_Cnx->currentText(), QString::fromUtf8("Régie démo"));
    }
}

TEST_F(UAdoCnxTest, FormCreatesMovesAndDeletesConnections) {
    TAdoCnx cnx;
    TAdoCnxForm form;
    form.SetConnection(&cnx);
    form.show();
    const auto saved = TAdoCnxForm::DataLinkPrompt;
    // Replaces the connection string editor with a fixed answer, so that no window waits for
    // input.
    TAdoCnxForm::DataLinkPrompt = [](QWidget*, const QString&) {
        return QString("Provider=PostgreSQL OLE DB Provider;Data Source=h;Location=cim");
    };
    form.Bt_ConfClick();
    // The argument selects the action: 0 creates, 1 modifies and 2 deletes.
    form.Bt_NewCnxClick(0);
    EXPECT_EQ(form.Ch_NewCnx->text(), "<Nom de la connexion>");
    EXPECT_EQ(form.Ch_Provider->text(), "PostgreSQL OLE DB Provider");
    // The name field still holds its placeholder, which must be refused like a missing name.
    form.Bt_SaveClick(1);
    EXPECT_TRUE(answers.texts().contains("Veuillez saisir le nom de la connexion"));
    form.Ch_NewCnx->setText("Serveur PG");
    form.Ch_UniqueUser->setText("u");
    form.Ch_UniquePwd->setText("p");
    form.Bt_SaveClick(1);
    TAdoCnxForm::DataLinkPrompt = saved;
    const QString key = ADOConfigKey + "\\Serveur PG";
    ASSERT_TRUE(registry::keyExists(registry::HKEY_CURRENT_USER, key));
    // The connection from SetUp and the new one.
    EXPECT_EQ(cnx.Config().Count(), 2);

    // Move it to all users.
    form.Cb_ConfCnx->setCurrentIndex(form.Cb_ConfCnx->findText("Serveur PG"));
    form.Cb_ConfCnxChange();
    // Puts the form by hand into the state of an edit: name field shown in place of the list, edit
    // mode on.
    form.Cb_ConfCnx->hide();
    form.Ch_NewCnx->show();
    form.Ch_NewCnx->setText("Serveur PG");
    form.SetEditMode(true);
    form.Cb_AllUsers->setChecked(true);
    form.Bt_SaveClick(1);
    // Changing the scope is a move: the user's copy must go once the machine-wide one is written,
    // or the name would exist twice.
    EXPECT_FALSE(registry::keyExists(registry::HKEY_CURRENT_USER, key));
    EXPECT_TRUE(registry::keyExists(registry::HKEY_LOCAL_MACHINE, key));

    // The answer is queued before the click, because the confirmation box is answered inside the
    // handler.
    answers.push(dialogs::mrYes);
    form.Cb_ConfCnx->setCurrentIndex(form.Cb_ConfCnx->findText("Serveur PG"));
    form.Bt_NewCnxClick(2);
    EXPECT_TRUE(answers.texts().contains("Supprimer la connexion ?"));
    EXPECT_FALSE(registry::keyExists(registry::HKEY_LOCAL_MACHINE, key));
    // The deleted entry can no longer be selected, so the list falls back to its blank line.
    EXPECT_EQ(form.Cb_Cnx->currentIndex(), 0);
}

// Whatever spelling the editor's string gives the password, the saved registry file never holds
// it in clear, and the entry read back has it (from the scrambled "Pwd").
TEST_F(UAdoCnxTest, SavedConnectionsKeepNoPasswordInClear) {
    const auto saved = TAdoCnxForm::DataLinkPrompt;
    // Each case pairs a spelling of the keyword with the password it stands for. The last two need
    // unquoting: a semicolon inside quotes does not end the value, and a doubled quote counts as
    // one.
    const struct {
        const char* item;
        const char* password;
    } cases[] = {{"PWD=Zq81-clair", "Zq81-clair"},          {"pwd=Zq82-clair", "Zq82-clair"},
                 {"password=Zq83-clair", "Zq83-clair"},     {"PASSWORD=Zq84-clair", "Zq84-clair"},
                 {"Password=\"Zq85;clair\"", "Zq85;clair"}, {"Pwd = 'Zq86''clair'", "Zq86'clair"}};
    int n = 0;
    for (const auto& c : cases) {
        const QString name = QString("Cnx %1").arg(++n);
        const QString link = QString("Provider=SQLite;Data Source=/x.db;%1").arg(c.item);
        TAdoCnx cnx;
        TAdoCnxForm form;
        form.SetConnection(&cnx);
        form.show();
        // The link is captured by value, since the hook is static and outlives this turn of the
        // loop until it is replaced.
        TAdoCnxForm::DataLinkPrompt = [link](QWidget*, const QString&) { return link; };
        form.Bt_ConfClick();
        form.Bt_NewCnxClick(0);
        EXPECT_EQ(form.Ch_UniquePwd->text(), c.password) << c.item;
        form.Ch_NewCnx->setText(name);
        form.Bt_SaveClick(1);

        // Modified through the editor again, with the password spelt another way.
        form.Cb_ConfCnx->setCurrentIndex(form.Cb_ConfCnx->findText(name));
        form.Cb_ConfCnxChange();
        // The second answer changes the password's prefix and puts the whole string in lower case,
        // so both the keyword's spelling and the password differ from the first save.
        TAdoCnxForm::DataLinkPrompt = [link](QWidget*, const QString&) {
            return QString(link).replace("Zq", "Yq").toLower();
        };
        form.Bt_NewCnxClick(1);
        form.Bt_SaveClick(1);

        QFile file(dir.path() + "/user.reg");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray stored = file.readAll();
        // Dropping the first two characters leaves the part common to the old and the new
        // password, so one search covers both. The next check does the same in lower case.
        EXPECT_FALSE(stored.contains(QByteArray(c.password).mid(2))) << c.item << stored.data();
        EXPECT_FALSE(stored.contains(QString(c.password).toLower().mid(2).toUtf8())) << c.item;
        EXPECT_FALSE(stored.toLower().contains("pwd=")) << c.item;
        EXPECT_FALSE(stored.toLower().contains("password=")) << c.item;
        const TAdoInfo loaded(name, "", false);
        // The value read back is the one from the second save, which shows that the modification
        // replaced the first password.
        EXPECT_EQ(loaded.Pwd, QString(c.password).replace("Zq", "Yq").toLower()) << c.item;
    }
    TAdoCnxForm::DataLinkPrompt = saved;
}

TEST_F(UAdoCnxTest, ConnectionEditorBuildsAndTests) {
    // The string is split into the editor's fields, and the password field is masked.
    TDataLinkEditor editor("Provider=SQLite;Data Source=" + dbPath + ";Password=x");
    EXPECT_EQ(editor.Ch_Password->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(editor.TestConnection());
    // A missing database file must be reported as not found, so that testing a mistyped path
    // fails.
    editor.Ch_DataSource->setText(dir.path() + "/none.db");
    EXPECT_FALSE(editor.TestConnection());
    EXPECT_TRUE(answers.texts().back().contains("introuvable"));
    // A field that was not in the original string is added at its end, and the items already there
    // keep their order.
    editor.Ch_Catalog->setText("CAT");
    EXPECT_EQ(editor.ConnectionString(), "Provider=SQLite;Data Source=" + dir.path() +
                                             "/none.db;Password=x;Initial Catalog=CAT");
    // Typed credentials are read back whole, whatever they hold.
    editor.Ch_User->setText("agent; x");
    // Holds a semicolon and both kinds of quote, the characters that could cut the value short if
    // it were written unquoted.
    editor.Ch_Password->setText("p;w\"d'");
    const auto cs = ado::ConnectionString::parse(editor.ConnectionString());
    EXPECT_EQ(cs.password(), "p;w\"d'");
    // value() gives the text as it stands in the string, quotes included, so it is unquoted here;
    // password() has already done so.
    EXPECT_EQ(ado::unquoteValue(cs.value("User ID")), "agent; x");
    EXPECT_EQ(cs.value("Initial Catalog"), "CAT");
}
