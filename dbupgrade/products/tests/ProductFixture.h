#pragma once
// A site for the product updaters' tests, on a fresh SQLite file or a fresh PostgreSQL database
// (the test's parameter): the services pointed at a temporary program folder, messages and
// errors recorded, the product classes registered and a catalogue detected from the site's
// application table as the program does. The chain helpers run a product's steps one by one,
// each on the output of the one before; failOn makes chosen statements fail as a server would.

#include "AdoConnection.h"
#include "AdoError.h"
#include "AdoQuery.h"
#include "KalmoraDirtyRows.h"
#include "KalmoraTestSupport.h"
#include "UApplications.h"
#include "UConnexion.h"
#include "UData.h"
#include "UDbServices.h"
#include "UMaj.h"
#include "UMajMainMenu.h"
#include "UMajProducts.h"
#include "UMajRegistry.h"
#include "URequete.h"
#include "UTableList.h"
#include "maj_UpdaterGlobals.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

enum class Engine { SQLite, PostgreSQL };

inline std::string EngineName(const ::testing::TestParamInfo<Engine>& info) {
    return info.param == Engine::SQLite ? "SQLite" : "PostgreSQL";
}

#define KALMORA_ENGINES ::testing::Values(Engine::SQLite, Engine::PostgreSQL), EngineName

// The access-rights tables of the older layout, an administrator and a system user.
inline const char* OlderRightsLayout =
    "CREATE TABLE APPLI (APPLI_AP VARCHAR(50) NOT NULL, DESAPPLI_AP VARCHAR(255), "
    "NOM_EXE VARCHAR(255), CLE_AP VARCHAR(50), VERSION_PRG VARCHAR(10), VERSION_BD VARCHAR(10), "
    "CONSTRAINT PK_APPLI PRIMARY KEY (APPLI_AP));"
    "CREATE TABLE ELEMENTS (APPLI_NI VARCHAR(20) NOT NULL, DES_NI VARCHAR(100), "
    "CONSTRAINT PK_ELEMENTS PRIMARY KEY (APPLI_NI));"
    "CREATE TABLE GROUPES (GR_GR VARCHAR(20) NOT NULL, EL_GR VARCHAR(20) NOT NULL);"
    "CREATE TABLE UTILIS (N_UT VARCHAR(20) NOT NULL, NOM_UT VARCHAR(80), GR_UT VARCHAR(20), "
    "NM_UT VARCHAR(80), PASSW_UT VARCHAR(50), DR_UT VARCHAR(255), "
    "CONSTRAINT PK_UTILIS PRIMARY KEY (N_UT));"
    "INSERT INTO UTILIS (N_UT, NOM_UT, DR_UT) VALUES ('AGENT', 'Agent', 'CIM=ADMIN');"
    "INSERT INTO UTILIS (N_UT, NOM_UT, DR_UT) VALUES ('@SYS_USER', 'Système', 'CIM=ADMIN')";

// The shared access-rights tables, with the product groups the updaters grant to.
inline const char* SharedRightsLayout =
    "CREATE TABLE VQ_APPLI (ID_APPLI NUMERIC(10) NOT NULL, CODE VARCHAR(30), NOM VARCHAR(80), "
    "PROG VARCHAR(20), VERSION_PRG VARCHAR(8), VERSION_BD VARCHAR(2), "
    "CONSTRAINT PK_VQ_APPLI PRIMARY KEY (ID_APPLI));"
    "CREATE TABLE VQ_GROUPES (ID_GROUP NUMERIC(10) NOT NULL, NOM VARCHAR(80), CODE VARCHAR(30), "
    "CONSTRAINT PK_VQ_GROUPES PRIMARY KEY (ID_GROUP));"
    "CREATE TABLE VQ_UTILIS (ID_UTILIS NUMERIC(10) NOT NULL, ID_GROUP NUMERIC(10), "
    "ID_SITE NUMERIC(10), CODE VARCHAR(30), NOM VARCHAR(80), "
    "CONSTRAINT PK_VQ_UTILIS PRIMARY KEY (ID_UTILIS));"
    "CREATE TABLE VQ_ELEMENTS (ID_ELEMENT NUMERIC(10) NOT NULL, ID_APPLI NUMERIC(10) NOT NULL, "
    "NOM VARCHAR(80), TYPE CHAR(2), CODE VARCHAR(30), FONCTION VARCHAR(250), "
    "CONSTRAINT PK_VQ_ELEMENTS PRIMARY KEY (ID_ELEMENT));"
    "CREATE TABLE VQ_DRT_GROUPES (ID_GROUP NUMERIC(10) NOT NULL, ID_ELEMENT NUMERIC(10) NOT NULL, "
    "CONSTRAINT PK_VQ_DRT_GROUPES PRIMARY KEY (ID_GROUP, ID_ELEMENT));"
    "CREATE TABLE VQ_JOURNAL (ID_UTILIS NUMERIC(10), ID_APPLI NUMERIC(10), ID_SITE NUMERIC(10), "
    "TYPE_ACTION VARCHAR(30), DOSSIER VARCHAR(30));"
    "INSERT INTO VQ_APPLI (ID_APPLI, CODE, NOM, PROG, VERSION_PRG, VERSION_BD) "
    "VALUES (1, 'GDA', 'Gestion des droits', '', '02.04.00', '08');"
    "INSERT INTO VQ_GROUPES (ID_GROUP, NOM, CODE) VALUES (1, 'Administrateurs', 'REG_ADMIN');"
    "INSERT INTO VQ_UTILIS (ID_UTILIS, ID_GROUP, ID_SITE, CODE, NOM) "
    "VALUES (1, 1, 1, 'ADMIN', 'Administrateur')";

class ProductFixture : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        globals.emplace(dir.path());
        auto& s = dbupgrade::Services();
        s.ShowMessage = [this](const QString& text, const QString& title) {
            messages << title + "|" + text;
        };
        s.ScriptOnly = [this] { return scriptOnly; };
        s.LogError = [this](const QString& m, const QString& d) { errors << m + "|" + d; };
        dbupgrade::MajServices().IsTestMode = [this] { return testMode; };
        data = std::make_unique<dbupgrade::TData>();
        cnx = std::make_unique<dbupgrade::cConnexion>();
        catalogue = std::make_unique<dbupgrade::TApplications>();
        globals->programFolder(dir.path() + "/")
            .data(data.get())
            .connexion(cnx.get())
            .log(&log)
            .catalogue(catalogue.get());
        dbupgrade::ClearUpdaterClasses();
        dbupgrade::RegisterProductUpdaters();
        dbupgrade::TMajMainMenu::NewRun();
    }
    void TearDown() override {
        globals.reset();
        catalogue.reset();
        cnx.reset();
        data.reset();
    }

    bool postgres() const { return GetParam() == Engine::PostgreSQL; }

    // A fresh database of the test's engine with the statements (";" separated), seen as the
    // kind; false when the engine's server is absent (the test then skips, or fails under CI).
    bool open(const QString& setupSql = {}, ado::TTypeBase seenAs = ado::tbNone) {
        if (GetParam() == Engine::SQLite) {
            const QString path = dir.path() + "/site" + QString::number(++databases) + ".db";
            ado::Connection::createSqliteDatabase(path);
            data->ADOCnx.setConnectionString("Provider=SQLite;Data Source=" + path);
            data->ADOCnx.open();
            exec(setupSql);
            cnx->AdoptConnection({"agent", ""}, "", ado::tbSQLite);
        } else {
            auto server = kalmora::test::postgresSettings();
            if (!server)
                return false;
            const auto db = oldStations
                                ? kalmora::test::createSqlAsciiPostgresDatabase(*server, "prdascii")
                                : kalmora::test::createPostgresDatabase(*server, "prd");
            data->ADOCnx.setConnectionString(
                QString("Provider=PostgreSQL OLE DB Provider;Data Source=%1;Location=%2;Port=%3")
                    .arg(db.host, db.database)
                    .arg(db.port));
            data->ADOCnx.open(db.user, db.password);
            exec(setupSql);
            cnx->AdoptConnection({"agent", ""}, "public", ado::tbPostGre);
        }
        if (seenAs != ado::tbNone)
            cnx->TypeBase = seenAs;
        return true;
    }

    void exec(const QString& sql) {
        for (const QString& s : sql.split(';', Qt::SkipEmptyParts))
            if (!s.trimmed().isEmpty())
                data->ADOCnx.execute(s);
        if (cnx->Tables)
            cnx->RefreshTables();
    }
    QVariant scalar(const QString& sql) {
        ado::Query q(data->ADOCnx);
        q.setSql(sql);
        q.open();
        return q.eof() ? QVariant() : q.field(0).value();
    }
    // The rows of a query joined as "a|b|c" lines, trimmed values.
    QStringList rows(const QString& sql) {
        ado::Query q(data->ADOCnx);
        q.setSql(sql);
        q.open();
        QStringList out;
        for (; !q.eof(); q.next()) {
            QStringList values;
            for (int i = 0; i < q.fieldCount(); ++i)
                values << q.field(i).asString().trimmed();
            out << values.join(u'|');
        }
        return out;
    }
    QString text(const QString& sql) { return scalar(sql).toString().trimmed(); }
    qlonglong number(const QString& sql) { return qlonglong(scalar(sql).toString().toDouble()); }
    int count(const QString& table, const QString& where = {}) {
        return int(number("SELECT count(*) FROM " + table +
                          (where.isEmpty() ? QString() : " WHERE " + where)));
    }
    bool hasTable(const QString& table) {
        cnx->RefreshTables();
        return cnx->TableExists(table);
    }
    bool hasColumn(const QString& table, const QString& column) {
        cnx->RefreshTables();
        return cnx->Tables && cnx->Tables->ColumnExists(table, column);
    }
    // "program/database" versions of a product in the application table of the site.
    QString versions(const QString& code) {
        const bool shared = hasTable("VQ_APPLI");
        const QString where = shared ? " FROM VQ_APPLI WHERE CODE = '"
                                     : " FROM APPLI WHERE "
                                       "APPLI_AP = '";
        if (count(shared ? "VQ_APPLI" : "APPLI",
                  (shared ? "CODE = '" : "APPLI_AP = '") + code + "'") == 0)
            return "absent";
        return text("SELECT VERSION_PRG" + where + code + "'") + "/" +
               text("SELECT VERSION_BD" + where + code + "'");
    }

    // The program's start: the catalogue of the registered classes (and of the extra records,
    // for products whose updater is not here), the versions of the site's application table,
    // then the targets of the dependent declarations of the products found. Fixed-width codes
    // are trimmed, as the program does.
    void detect(const std::function<void(dbupgrade::TApplications&)>& extra = {}) {
        catalogue->Items.clear();
        dbupgrade::RegisterApplications(*catalogue, testMode, globals->run());
        if (extra)
            extra(*catalogue);
        auto read = [&](const QString& sql) {
            ado::Query q(data->ADOCnx);
            q.setSql(sql);
            q.open();
            for (; !q.eof(); q.next())
                catalogue->SetApplication(q.field(0).asString().trimmed(),
                                          q.field(1).asString().trimmed(),
                                          q.field(2).asString().trimmed());
        };
        if (hasTable("VQ_APPLI"))
            read("SELECT CODE, VERSION_PRG, VERSION_BD FROM VQ_APPLI");
        if (hasTable("APPLI"))
            read("SELECT APPLI_AP, VERSION_PRG, VERSION_BD FROM APPLI");
        for (const auto& r : catalogue->Items)
            if (r->Found)
                catalogue->ModifyDependentApps(r->DependentApps);
    }
    dbupgrade::TDbupgradeApplication& record(const QString& code) {
        dbupgrade::TDbupgradeApplication* r = catalogue->FindByCode(code);
        if (!r) {
            ADD_FAILURE() << "no record " << code.toStdString();
            static dbupgrade::TDbupgradeApplication none;
            return none;
        }
        globals->record(*r);
        return *r;
    }
    int records(const QString& code) const {
        int n = 0;
        for (const auto& r : catalogue->Items)
            n += r->Code == code;
        return n;
    }
    // The engine's run of one product.
    quint8 run(const QString& code) {
        std::unique_ptr<dbupgrade::TMaj> updater = dbupgrade::CreateUpdater(record(code));
        if (!updater) {
            ADD_FAILURE() << "no updater " << code.toStdString();
            return 2;
        }
        return updater->RunUpdate();
    }
    // One step of a chain through the step runner, on the output of the one before; checks
    // that it did not fail and that it recorded its version.
    template <class U>
    void step(U& updater, int version, quint8 (U::*operation)(), quint8 expected = 0) {
        const int before = log.Count();
        const quint8 result = updater.RunStep([&] { return (updater.*operation)(); });
        EXPECT_EQ(result, expected)
            << "step " << version << ": " << failedRows(before).join("\n").toStdString()
            << errors.join("\n").toStdString();
        if (result != 2) {
            EXPECT_EQ(updater.DbVersion, dbupgrade::TwoDigits(version));
        }
        cnx->RefreshTables();
    }

    // The server refuses an insert or update (when) of the table whose column takes the value.
    void refuse(const char* when, const char* table, const char* column, const char* value) {
        if (postgres()) {
            data->ADOCnx.execute(
                QString("CREATE FUNCTION refuse_essai() RETURNS trigger AS $$ BEGIN IF NEW.%1 = "
                        "'%2' THEN RAISE EXCEPTION 'refus'; END IF; RETURN NEW; END $$ LANGUAGE "
                        "plpgsql")
                    .arg(column, QString::fromUtf8(value)));
            data->ADOCnx.execute(QString("CREATE TRIGGER T_REFUS BEFORE %1 ON %2 FOR EACH ROW "
                                         "EXECUTE FUNCTION refuse_essai()")
                                     .arg(when, table));
        } else {
            // A number column's value compared as the text it is written with.
            data->ADOCnx.execute(QString("CREATE TRIGGER T_REFUS BEFORE %1 ON %2 WHEN CAST(NEW.%3 "
                                         "AS TEXT) = '%4' BEGIN SELECT RAISE(ABORT, 'refus'); END")
                                     .arg(when, table, column, QString::fromUtf8(value)));
        }
    }
    // Statements matching the pattern fail from now on (empty pattern: none).
    void failOn(const QString& pattern) {
        if (pattern.isEmpty()) {
            dbupgrade::Services().FailStatement = nullptr;
            return;
        }
        const QRegularExpression re(pattern, QRegularExpression::CaseInsensitiveOption);
        dbupgrade::Services().FailStatement = [re](const QString& sql) {
            return re.match(sql).hasMatch();
        };
    }

    // Titles (1) and headings (2) of the log, in order.
    QStringList headings(int from = 0) const {
        QStringList out;
        for (int i = from; i < log.Count(); ++i)
            if (log.Rows[size_t(i)].Kind == 1 || log.Rows[size_t(i)].Kind == 2)
                out << log.Rows[size_t(i)].Text;
        return out;
    }
    QStringList failedRows(int from = 0) const {
        QStringList out;
        for (int i = from; i < log.Count(); ++i)
            if (log.Rows[size_t(i)].Status == 3)
                out << log.Rows[size_t(i)].Text + " " + log.Rows[size_t(i)].Details.join(" / ");
        return out;
    }
    // A statement whose texts are bytes, written CAST(X'...' AS TEXT) as SQLite keeps them: on
    // PostgreSQL the same bytes, as a SQL_ASCII database keeps them.
    QString siteBytesSql(QString sql) const {
        if (!postgres())
            return sql;
        static const QRegularExpression bytes("CAST\\(X'([0-9A-Fa-f]+)' AS TEXT\\)");
        for (auto m = bytes.match(sql); m.hasMatch(); m = bytes.match(sql))
            sql.replace(m.capturedStart(), m.capturedLength(),
                        "convert_from('\\x" + m.captured(1) + "'::bytea, 'SQL_ASCII')");
        return sql;
    }
    // The rows of dirty cases, statement by statement (a value may hold ";").
    void insertDirty(const std::vector<kalmora::test::DirtyCase>& cases) {
        for (const QString& s : kalmora::test::DirtyInserts(cases).split(QStringLiteral(";\n")))
            if (!s.trimmed().isEmpty())
                data->ADOCnx.execute(siteBytesSql(s));
        cnx->RefreshTables();
    }
    // A product's table of dirty cases through its chain: the cases that go through, together on
    // one site made by openSite, which reaches `reached` ("program/database" versions) with no
    // error row (warnings allowed) and carries or names every row; then each refusing case on a
    // site of its own, which stays at its version and says why.
    void checkDirtyChain(const std::vector<kalmora::test::DirtyCase>& cases, const QString& code,
                         const QString& reached,
                         const std::function<bool(const std::vector<kalmora::test::DirtyCase>&)>&
                             openSite) {
        std::vector<kalmora::test::DirtyCase> going, stopping;
        for (const kalmora::test::DirtyCase& c : cases)
            (c.StopsAt ? stopping : going).push_back(c);
        ASSERT_TRUE(openSite(going));
        EXPECT_LE(run(code), 1) << failedRows().join("\n").toStdString();
        EXPECT_EQ(versions(code), reached);
        EXPECT_EQ(failedRows(), QStringList());
        EXPECT_EQ(kalmora::test::UnmetDirtyCases(going, dirtyRun()), QStringList());
        for (const kalmora::test::DirtyCase& c : stopping) {
            SCOPED_TRACE(c.What);
            TearDown();
            SetUp();
            ASSERT_TRUE(openSite({c}));
            EXPECT_EQ(run(code), 2);
            EXPECT_EQ(versions(code).section('/', 1), c.StopsAt);
            EXPECT_EQ(kalmora::test::UnmetDirtyCases({c}, dirtyRun()), QStringList());
        }
    }
    // What the dirty cases' checks read after a run: the site's counts and the report.
    kalmora::test::DirtyRun dirtyRun() {
        kalmora::test::DirtyRun run;
        run.Count = [this](const QString& sql) {
            try {
                return int(number(siteBytesSql(sql)));
            } catch (...) {
                return -1;
            }
        };
        for (const auto& r : log.Rows)
            run.Report << r.Text << r.Details;
        return run;
    }
    const dbupgrade::TMajRow* findRow(const QString& textPart) const {
        for (const auto& r : log.Rows)
            if (r.Text.contains(textPart))
                return &r;
        return nullptr;
    }
    // A script file, written in Windows-1252.
    QString script(const QString& name) const {
        QFile f(dbupgrade::TMaj::ScriptFolder() + name);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    bool scriptExists(const QString& name) const {
        return QFile::exists(dbupgrade::TMaj::ScriptFolder() + name);
    }
    // The statements of a written script in order, the commits between steps left out.
    static QStringList scriptStatements(const QString& text) {
        QStringList out;
        for (QString st : text.split(QStringLiteral(";\r\n\r\n"))) {
            st = st.trimmed();
            if (st.endsWith(u';'))
                st.chop(1);
            if (!st.isEmpty() && st.compare(QLatin1String("commit"), Qt::CaseInsensitive) != 0)
                out << st;
        }
        return out;
    }
    // Runs one statement of a replayed script; a refused one fails the test with its text.
    bool replayStatement(const QString& st, const std::string& where = {}) {
        try {
            data->ADOCnx.execute(st);
            return true;
        } catch (const ado::Error& e) {
            ADD_FAILURE() << where << (where.empty() ? "" : ": ") << e.message().toStdString()
                          << "\n"
                          << st.left(400).toStdString();
            return false;
        }
    }

    QTemporaryDir dir;
    std::optional<dbupgrade::test::UpdaterGlobals> globals;
    std::unique_ptr<dbupgrade::TData> data;
    std::unique_ptr<dbupgrade::cConnexion> cnx;
    std::unique_ptr<dbupgrade::TApplications> catalogue;
    dbupgrade::TMajRowList log;
    QStringList messages;
    QStringList errors;
    // open() on PostgreSQL makes a SQL_ASCII database, where old stations wrote Windows-1252.
    bool oldStations = false;
    bool scriptOnly = false;
    bool testMode = false;
    int databases = 0;
};

// Opens the site, or skips (fails under CI) when the engine's server is absent.
#define OPEN_SITE(...)                                                                             \
    do {                                                                                           \
        if (postgres()) {                                                                          \
            KALMORA_REQUIRE_POSTGRES(pg_);                                                         \
            (void)pg_;                                                                             \
        }                                                                                          \
        ASSERT_TRUE(open(__VA_ARGS__));                                                            \
    } while (false)

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
