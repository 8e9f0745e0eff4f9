// The start: login retried or abandoned, rights, database version compared as an integer.
#include "UStartup.h"
#include "RegieFixture.h"
#include "UAdoCnx.h"
#include "UAdoCnxForm.h"
#include "UAdoConfig.h"
#include "UConnexion.h"

#include <QProcess>

using namespace regie;

class RegieStartup : public RegieFixture {
protected:
    TStartSteps steps() {
        TStartSteps s = DefaultStartSteps(*cnx);
        connects = 0;
        s.Connect = [this] { return ++connects < 4; }; // a retry loop cannot run away
        s.Disconnect = [] {};
        s.AskReconnect = nullptr; // the answers below play the user at the screen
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
    cnx->Login().Pwd = "wrong";
    answers.push(dialogs::mrNo);
    EXPECT_FALSE(RunStartup(steps(), rights, version));
    EXPECT_TRUE(answers.texts().contains("\r\n\r\nVoulez-vous vous reconnecter ?"))
        << answers.texts().join("|").toStdString() << messages.join("|").toStdString();
    EXPECT_EQ(connects, 1);
    cnx->Login().Pwd = "secret";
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

// The program started with a named connection, user and password on its command line: it
// connects with them (no connection dialog), then compares the versions and reads the opening
// right; a refusal is said on standard error (no one sees the box off screen) and ends it.
TEST_P(RegieStartup, CommandLineConnectionReachesTheChecks) {
    commun::TAdoInfo entry(QString(), data->ADOCnx.connectionString(), false);
    if (postgres()) {
        const auto server = kalmora::test::postgresSettings();
        entry.User = server->user;
        entry.Pwd = server->password;
        entry.Schema = "public";
    }
    entry.Save("Caisse regie");
    struct Case {
        const char* version;
        bool withRight;
        const char* refusal; // nullptr: the cash desk opens and waits for its user
        const char* user = "AGENT";
    } cases[] = {
        {"06", true, nullptr},
        {"05", true, "plus récente que la base de données"},
        {"07", true, "plus récente que l'application"},
        // No one at the screen to answer "try again": the refused login ends the run.
        {"06", true, "Utilisateur inconnu", "PERSONNE"},
        {"06", false, "Le droit d'ouverture n'a pas été trouvé."},
    };
    for (const Case& c : cases) {
        exec(QString("UPDATE APPLI SET VERSION_BD = '%1' WHERE APPLI_AP = 'REG'").arg(c.version));
        if (!c.withRight)
            exec("DELETE FROM GROUPES WHERE EL_GR = 'REG_0100'");
        QProcess regie;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        regie.setProcessEnvironment(env);
        regie.start(KALMORA_BIN_DIR "/regie", {"Caisse regie", c.user, "secret"});
        ASSERT_TRUE(regie.waitForStarted(10000));
        const bool ended = regie.waitForFinished(c.refusal ? 20000 : 4000);
        if (!ended) {
            regie.kill();
            regie.waitForFinished(5000);
        }
        const QString err = QString::fromUtf8(regie.readAllStandardError());
        EXPECT_FALSE(err.contains("Connexion impossible")) << c.version << err.toStdString();
        if (c.refusal) {
            ASSERT_TRUE(ended) << c.version;
            EXPECT_EQ(regie.exitCode(), 1) << c.version;
            EXPECT_TRUE(err.contains(QString::fromUtf8(c.refusal)))
                << c.version << err.toStdString();
        } else {
            EXPECT_FALSE(ended) << "the cash desk should be open, waiting: " << err.toStdString();
        }
    }
}

// After a refused login the component has forgotten the source: the next connection goes
// through the dialog, not through the same command line again, the dialog still offering the
// command line's connection.
TEST_P(RegieStartup, OnlyTheFirstConnectionTakesTheCommandLine) {
    qputenv("REGIE_PASSWORD", "depuis-l-environnement");
    TStartSteps s = DefaultStartSteps(*cnx, "Valbrune");
    auto& component = *data->AdoCnxV41;
    QStringList read;
    for (int round = 0; round < 2; ++round) {
        // Off screen the dialog gives up at once; on a real display the user cancels it.
        bool asked = false;
        if (dialogs::onScreen())
            kalmora::test::OnNextModal<commun::TAdoCnxForm>([&asked](commun::TAdoCnxForm* form) {
                asked = true;
                form->Bt_Close->click();
            });
        s.Connect();
        EXPECT_EQ(asked, dialogs::onScreen());
        ASSERT_TRUE(cnx->ReadArguments);
        component.Login.Pwd.clear();
        component.Source.clear();
        cnx->ReadArguments(component);
        read << component.Login.Pwd << component.Source;
        EXPECT_FALSE(qEnvironmentVariableIsSet("REGIE_PASSWORD"))
            << "programs it starts inherit it";
    }
    EXPECT_EQ(read, (QStringList{"depuis-l-environnement", "Valbrune", "", "Valbrune"}));
}

// A refused login, then Oui: the login dialog opens on the connection just used, with the user
// to correct, whether that connection came from the command line or from the first dialog. On a
// real display the dialog itself is read.
TEST_P(RegieStartup, ARefusedLoginOpensTheDialogOnTheConnectionUsed) {
    commun::TAdoInfo entry(QString(), data->ADOCnx.connectionString(), false);
    if (postgres()) {
        const auto server = kalmora::test::postgresSettings();
        entry.User = server->user;
        entry.Pwd = server->password;
        entry.Schema = "public";
    }
    entry.Save("Caisse regie");
    auto& component = *data->AdoCnxV41;
    const auto realDialog = commun::TAdoCnxBase::DialogRunner;
    struct Case {
        const char* what;
        const char* commandLine; // blanks: no argument at all, the first dialog gives them
        const char* user;        // nullptr: whatever the component kept
        int dialogs;
        // Without a user the database may refuse the connection itself (PostgreSQL here): the
        // dialog then opens at once, with no question.
        bool mayNotAsk = false;
    } cases[] = {
        {"an unknown user on the command line", "\"Caisse regie\" PERSONNE secret", "PERSONNE", 1},
        {"no user on the command line", "\"Caisse regie\"", nullptr, 1, true},
        {"no arguments", " ", "PERSONNE", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answers.clear();
        component.Login.User.clear();
        component.Source.clear();
        int dialogs = 0;
        QString shownSource, shownUser;
        // The first dialog of a run without arguments is answered as the clerk would; the one
        // after the refusal is read, then closed.
        commun::TAdoCnxBase::DialogRunner = [&](commun::TAdoCnxBase& cnxBase) {
            const bool confirm = ++dialogs == 1 && c.dialogs == 2;
            if (!dialogs::onScreen()) {
                shownSource = cnxBase.Source;
                shownUser = cnxBase.Login.User;
                if (!confirm)
                    return int(dialogs::mrCancel);
                cnxBase.Source = "Caisse regie";
                cnxBase.Login.User = "PERSONNE";
                cnxBase.Login.Pwd = "secret";
                // What the dialog copies from the chosen connection's details.
                cnxBase.CnxUser = entry.User;
                cnxBase.CnxPwd = entry.Pwd;
                cnxBase.Schema = entry.Schema;
                cnxBase.Config().Selected = cnxBase.Config().FindByName("Caisse regie");
                return int(dialogs::mrOk);
            }
            kalmora::test::OnNextModal<commun::TAdoCnxForm>(
                [&, confirm](commun::TAdoCnxForm* form) {
                    shownSource = form->Cb_Cnx->currentText();
                    shownUser = form->Ch_User->text();
                    if (!confirm) {
                        form->Bt_Close->click();
                        return;
                    }
                    form->Cb_Cnx->setCurrentIndex(form->Cb_Cnx->findText("Caisse regie"));
                    form->Ch_User->setText("PERSONNE");
                    form->Ch_Pwd->setText("secret");
                    form->Bt_Connect->click();
                });
            return realDialog(cnxBase);
        };
        TStartSteps s = DefaultStartSteps(*cnx, c.commandLine);
        s.AskReconnect = nullptr;
        // A loop that never asks would run away: the fourth connection gives up.
        int connects = 0;
        s.Connect = [connect = s.Connect, &connects] { return ++connects < 4 && connect(); };
        answers.push(dialogs::mrYes);
        TDroits rights;
        QString version;
        EXPECT_FALSE(RunStartup(s, rights, version));
        commun::TAdoCnxBase::DialogRunner = realDialog;
        const auto asked = answers.texts().count("\r\n\r\nVoulez-vous vous reconnecter ?");
        EXPECT_TRUE(asked == 1 || (c.mayNotAsk && asked == 0)) << asked;
        EXPECT_EQ(dialogs, c.dialogs);
        EXPECT_EQ(connects, asked + 1);
        EXPECT_EQ(shownSource, "Caisse regie");
        if (c.user) {
            EXPECT_EQ(shownUser, c.user);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, RegieStartup, KALMORA_ENGINES);

// An office as a site starts it (the revenue base script, its first user, the updater's
// program), then the rows a technician inserts for a cashier: the cashier's user row with the
// stored form of the password and the group, and the régie. The cash desk opens for that user
// and password from REGIE_PASSWORD; the payment library connects as the same user.
TEST(RegieBaseOffice, TheCashierRowsOpenTheCashDeskAndThePaymentLibrary) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    qputenv("KALMORA_REGISTRY_USER", (dir.path() + "/user.reg").toUtf8());
    qputenv("KALMORA_REGISTRY_MACHINE", (dir.path() + "/machine.reg").toUtf8());
    const QString site = dir.path() + "/site/";
    ASSERT_TRUE(QDir().mkpath(site));
    for (const char* file : {"dbupgrade", "reportgen.so", "soundkey32.so"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(KALMORA_BIN_DIR "/") + file, site + file)) << file;
    const QString db = site + "regie.db";
    ado::Connection::createSqliteDatabase(db);
    ado::Connection c;
    c.setConnectionString("Provider=SQLite;Data Source=" + db);
    c.open();
    auto run = [&c](const QString& sqlText) {
        QString statement;
        for (const QString& line : sqlText.split('\n')) {
            if (line.trimmed().startsWith("--"))
                continue;
            statement += line + '\n';
            if (line.trimmed().endsWith(';')) {
                c.execute(statement.trimmed().chopped(1));
                statement.clear();
            }
        }
    };
    QFile script(
        QStringLiteral(KALMORA_SOURCE_DIR "/dbupgrade/products/revenue/sql/reg_office_sqlite.sql"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    run(QString::fromUtf8(script.readAll()));
    run("INSERT INTO UTILIS (N_UT, NOM_UT, NM_UT, PASSW_UT) VALUES ('ADMIN', 'Administrateur', "
        "'Administrateur', '');");
    QProcess upgrade;
    upgrade.setProcessChannelMode(QProcess::MergedChannels);
    upgrade.start(site + "dbupgrade",
                  {"-CNX=Provider=SQLite;Data Source=" + db, "-UTILISATEUR=ADMIN"});
    ASSERT_TRUE(upgrade.waitForFinished(120000));
    ASSERT_EQ(upgrade.exitCode(), 0) << upgrade.readAll().toStdString();
    // The rows as the README gives them: "1719429393-6" is the stored form of "secret".
    run("INSERT INTO UTILIS (N_UT, NOM_UT, NM_UT, PASSW_UT, DR_UT) VALUES ('AGENT', 'Agent', "
        "'Agent', '1719429393-6', 'REG=ADMIN');\n"
        "INSERT INTO RG_ZUZOV (ID_R, NUM_R, LIB_R, AUTONB_QUIT_R, DERNB_QUIT_R) VALUES (1, "
        "'R-01', 'Régie du Nord', 1, 0);");
    EXPECT_EQ(QString::number(database::DefaultPasswordNumber("secret")) + "-6", "1719429393-6");
    commun::TAdoInfo(QString(), "Provider=SQLite;Data Source=" + db, false).Save("Regie du Nord");

    struct Case {
        const char* password;
        const char* refusal; // nullptr: the cash desk opens and waits for its user
    } cases[] = {{"secret", nullptr}, {"autre", "Mot de passe incorrect"}};
    for (const Case& k : cases) {
        QProcess regie;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("REGIE_PASSWORD", k.password);
        regie.setProcessEnvironment(env);
        regie.start(KALMORA_BIN_DIR "/regie", {"Regie du Nord", "AGENT"});
        ASSERT_TRUE(regie.waitForStarted(10000));
        const bool ended = regie.waitForFinished(k.refusal ? 20000 : 4000);
        if (!ended) {
            regie.kill();
            regie.waitForFinished(5000);
        }
        const QString err = QString::fromUtf8(regie.readAllStandardError());
        if (k.refusal) {
            ASSERT_TRUE(ended);
            EXPECT_EQ(regie.exitCode(), 1);
            EXPECT_TRUE(err.contains(QString::fromUtf8(k.refusal))) << err.toStdString();
        } else {
            EXPECT_FALSE(ended) << "the cash desk should be open, waiting: " << err.toStdString();
        }
    }

    QProcess till;
    till.start(
        QStringLiteral(KALMORA_BIN_DIR "/../tests/tillcore_host"),
        {QStringLiteral(KALMORA_BIN_DIR "/tillcore.so"), "\"Regie du Nord\" AGENT secret", "save"});
    ASSERT_TRUE(till.waitForFinished(60000));
    const QStringList lines = QString::fromLatin1(till.readAllStandardOutput()).split('\n');
    EXPECT_TRUE(lines.contains("connect=1")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("ids.7=1,2")) << lines.join('\n').toStdString();
    qunsetenv("KALMORA_REGISTRY_USER");
    qunsetenv("KALMORA_REGISTRY_MACHINE");
}
