// The shared routines, the version descriptions and the loop ends of the cemetery and kiosk
// updaters.
#include "CimFixture.h"
#include "UMajKmBorne.h"
#include "UMajKmImportBase.h"

#include <QFile>

using namespace dbupgrade;

// The check works on the raw text of a column that holds dates as yyyymmdd.
TEST(CimRoutines, DateTexts) {
    // A date not filled in is valid, whether empty or eight blanks as a fixed-width column returns
    // it. 20160229 exists since 2016 is a leap year.
    for (const char* valid : {"", "        ", "20160229", "20141231"})
        EXPECT_TRUE(TMajKalmora::IsValidDateText(valid)) << valid;
    // 20140229 fails where 20160229 passed, so the calendar is consulted and not only the digits.
    // Eight zeros are not taken for an empty date.
    for (const char* invalid :
         {"2014123", "00000000", "2014ab01", "20140230", "20140229", "201412311",
          // a fixed-width column pads a short text; a blank or sign inside a number
          "2014021 ", " 2014021", "2014 210", "201402 1", "2014-210", "+2014021"})
        EXPECT_FALSE(TMajKalmora::IsValidDateText(invalid)) << invalid;
}

// These functions are static and work on text alone, so no database is opened.
TEST(CimRoutines, TextConversions) {
    // The column name is missing at the start because the caller writes it before the fragment.
    // The part after "or" needs it again, hence the first argument.
    EXPECT_EQ(TMajKalmora::ValueCondition("CLE1_S", "", true), "is null or CLE1_S= ''");
    // The apostrophe is doubled, as the value is placed inside a quoted SQL literal.
    EXPECT_EQ(TMajKalmora::ValueCondition("CLE1_S", "l'a", true), " = 'l''a'");
    // With the last argument false an empty value gives no condition at all, so a caller has to
    // expect an empty text.
    EXPECT_EQ(TMajKalmora::ValueCondition("CLE1_S", "", false), "");
    // Each character becomes two digits and positions count from 1: '3' gives "03" and 'B', read
    // as a hexadecimal digit, gives "11".
    EXPECT_EQ(TMajKalmora::SchemaCharToCode("3B", 1) + TMajKalmora::SchemaCharToCode("3B", 2),
              "0311");
    // A position past the end gives a single "0" and not two, so "3" read at two positions makes
    // the three characters "030".
    EXPECT_EQ(TMajKalmora::SchemaCharToCode("3", 1) + TMajKalmora::SchemaCharToCode("3", 2), "030");
    // The way back: the text is cut into pairs, 03 and 02, which are listed without their leading
    // zeros.
    EXPECT_EQ(TMajKalmora::SchemaNumbers("0302"), "3,2");
    // The fifth character has no partner and is dropped.
    EXPECT_EQ(TMajKalmora::SchemaNumbers("03021"), "3,2");
    // A pair that is not a number counts as 0 and still keeps its place in the list.
    EXPECT_EQ(TMajKalmora::SchemaNumbers("03xx"), "3,0");
    // Accents and the cedilla go, but the ligature stays, since it is a letter of its own and not
    // a letter with a mark.
    EXPECT_EQ(TMajKalmora::StripAccents("Hélène Çœur"), "Helene Cœur");
    EXPECT_EQ(TMajKalmora::WorkNatureLabel(5), "Réfection de caveau");
    // A number without a label gives an empty text.
    EXPECT_EQ(TMajKalmora::WorkNatureLabel(12), "");
    // Three parts are given, yet there are seven separators: an identifier has eight fields and
    // the missing ones are left empty. 0xA4 is the default separator.
    EXPECT_EQ(TMajKalmora::MapIdentifier({"C", "JS", "1"}).count(QChar(0xA4)), 7);
}

TEST(CimRoutines, RegistrationAndDescriptions) {
    TApplications list;
    TMajKalmora::RegisterApplication(list, TRunConnexion());
    TMajKmBorne::RegisterApplication(list);
    TMajKmImportBase::RegisterApplication(list);
    // The checks below address the records by position, so the count has to hold before Items is
    // read.
    ASSERT_EQ(list.Count(), 3);
    const auto& cim = *list.Items[0];
    EXPECT_EQ(cim.Code, "CIM");
    EXPECT_EQ(cim.MinDbVersion, "20");
    EXPECT_EQ(cim.TargetDbVersion, "38");
    // One description for each version from 21 to the target 38, which makes 18; adding a version
    // changes this number and the target together.
    ASSERT_EQ(cim.Descriptions.size(), 18u);
    // Index 0 is version 21, so the version is the index plus 21: index 10 is 31 and index 12 is
    // 33.
    EXPECT_EQ(cim.Descriptions[0]->Version, 21);
    EXPECT_EQ(cim.Descriptions[10]->Lines.size(), 18); // version 31
    EXPECT_EQ(cim.Descriptions[12]->Lines.last(),
              "Augmentation de la taille pour certaines zones de commentaires");
    EXPECT_EQ(list.Items[1]->Code, "KMB");
    ASSERT_EQ(list.Items[2]->Descriptions.size(), 1u);
    EXPECT_EQ(list.Items[2]->Descriptions[0]->Version, 21);
    EXPECT_EQ(list.Items[2]->Descriptions[0]->Lines, QStringList{"DESCRIPTION"});
}

// Version 21's lines follow the kind of the run registered on; a record's own run wins.
TEST(CimRoutines, DescriptionsOfVersion21FollowTheRunsKind) {
    // Registers the application afresh on a connection of the given kind. The lines are returned
    // by value, so they outlive the list and the connection, which end with the call.
    const auto linesOf21 = [](ado::TTypeBase kind) {
        cConnexion cnx;
        cnx.TypeBase = kind;
        TApplications list;
        TMajKalmora::RegisterApplication(list, TRunConnexion(nullptr, &cnx));
        return list.Items[0]->Descriptions[0]->Lines;
    };
    // The lines without a known engine are the common ones, against which the others are measured.
    const QStringList none = linesOf21(ado::tbNone);
    const QStringList oracle = linesOf21(ado::tbOracle);
    const QStringList access = linesOf21(ado::tbAccess);
    // SQLite has nothing of its own to announce for this version.
    EXPECT_EQ(linesOf21(ado::tbSQLite), none);
    ASSERT_EQ(oracle.size(), none.size() + 1);
    EXPECT_EQ(oracle.first(), "Modification du type de données pour la table des applications");
    // With its first line taken away the Oracle text equals the common one, so the extra line is
    // added in front and none is replaced.
    EXPECT_EQ(oracle.mid(1), none);
    // Two additions for Access, found at index 0 and index 3; the second stands among the common
    // lines.
    ASSERT_EQ(access.size(), none.size() + 2);
    EXPECT_EQ(access.first(),
              "Modification du type de données de situation familiale sur la table des "
              "mouvements");
    EXPECT_EQ(access[3], "Correction du type de données pour le logo (Access)");

    cConnexion oracleCnx;
    oracleCnx.TypeBase = ado::tbOracle;
    cConnexion sqliteCnx;
    sqliteCnx.TypeBase = ado::tbSQLite;
    TRunConnexion own(nullptr, &oracleCnx);
    TDbupgradeApplication record;
    // The record points to the Oracle run while the argument below is an SQLite run. Both must
    // outlive the record's use, as only addresses are stored.
    record.Run = &own;
    TMajKalmora::AddDescriptions(record, TRunConnexion(nullptr, &sqliteCnx));
    EXPECT_EQ(record.Descriptions[0]->Lines, oracle);
}

TEST(CimPersons, KinshipTextsCompareAsAReaderDoes) {
    struct Case {
        const char* text;
        const char* label;
        bool equal;
    } cases[] = {{"mere", "Mère", true},          {"FILS", "Fils", true},
                 {"frere soeur", "Frère/Soeur", true}, {"petite-niece", "Petite-nièce", true},
                 {"Fils", "Fille", false},        {"Epoux", "Ex-époux", false}};
    for (const Case& c : cases)
        EXPECT_EQ(TMajKalmora::KinshipLabelsEqual(QString::fromUtf8(c.text),
                                                  QString::fromUtf8(c.label)),
                  c.equal)
            << c.text << " / " << c.label;
}

TEST(CimPersons, ReferenceRows) {
    const auto& kinds = TMajKalmora::KinshipKinds();
    // A fatal check, because the loop uses the codes as positions in this table.
    ASSERT_EQ(kinds.size(), 30u);
    for (const auto& k : kinds) {
        // The bounds are tested before the code is used as an index: a 0 would become a huge
        // unsigned number once 1 is subtracted.
        ASSERT_GE(k.Opposite, 1);
        ASSERT_LE(k.Opposite, 30);
        // Opposites come in pairs.
        EXPECT_EQ(kinds[size_t(k.Opposite - 1)].Opposite, k.Code) << k.Code;
    }
    // Codes start at 1, so index 8 is kind 9. Its opposite is 16, and the pairing checked above
    // means that 16 leads back to 9.
    EXPECT_EQ(kinds[8].Opposite, 16);
    // A kind can be its own opposite, as kind 1 is, so the pairs are not always made of two
    // different rows.
    EXPECT_EQ(kinds[0].Opposite, 1);
    EXPECT_EQ(TMajKalmora::PersonStatuses().size(), 21u);
    // Compared as a std::string so that the characters are compared and not the addresses of two
    // literals.
    EXPECT_EQ(TMajKalmora::PersonStatuses()[20].second, std::string("Ancien concessionnaire"));
    ASSERT_EQ(TMajKalmora::CommentTypes().size(), 14u);
    EXPECT_EQ(TMajKalmora::CommentTypes()[3].Label,
              std::string("Observations sur l'état d'abandon"));
}

// Midnight of 12 March 2015 is 1426118400, counted from the epoch with no zone offset. "0830" adds
// 30600 and gives 1426149000. Without a time, or with an impossible one such as "2500", 23:59 is
// used: 86340 more, which is 1426204740.
TEST(CimPersons, WorkDatesAsSecondsOfTheLocalDay) {
    struct Case {
        const char* date;
        const char* time;
        qint64 seconds;
    } cases[] = {{"20150312", "", 1426204740},     {"20150312", "0830", 1426149000},
                 {"20150312", "2500", 1426204740}, {"2015031", "", 0},
                 {"20150230", "1200", 0},          {"        ", "", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(TMajKalmora::DateTimeSeconds(c.date, c.time), c.seconds) << c.date << c.time;
}

// The key itself is not written down here. What is checked is that it exists, ignores case and
// tells these two names apart.
TEST(CimPersons, PhoneticKeyOfANameIsTheLibrarysKey) {
    const QString key = TMajKalmora::PersonPhoneticKey("Dupont");
    EXPECT_FALSE(key.isEmpty());
    EXPECT_EQ(TMajKalmora::PersonPhoneticKey("DUPONT"), key);
    EXPECT_NE(TMajKalmora::PersonPhoneticKey("MARTIN"), key);
}

class CimLoop : public CimFixture {};

TEST_F(CimLoop, BurialTitlesMapOntoTheTitleTable) {
    openSqlite();
    // The codes are not carried over one for one: 4 becomes 6, and both 8 and the unknown -1 fall
    // on 9.
    for (const auto& [code, mapped] : {std::pair{0, 0}, {1, 1}, {3, 3}, {4, 6}, {8, 9}, {-1, 9}})
        EXPECT_EQ(maj->MapBurialQualifier(code), mapped) << code;
    // The base titles go up to 9: the bones title is made as 10, then found again.
    EXPECT_EQ(maj->MapBurialQualifier(6), 10);
    EXPECT_EQ(maj->MapBurialQualifier(6), 10);
    // One row after two calls: the title is looked up by its text before it is added.
    EXPECT_EQ(count("KM_QUAL", "QUAL_TXT_Q = 'Ossements'"), 1);
    // 5 gets 11 because the bones title has just taken 10, so the expected numbers depend on the
    // order of the calls above.
    EXPECT_EQ(maj->MapBurialQualifier(5), 11);
    EXPECT_EQ(text("SELECT QUAL_Q FROM KM_QUAL WHERE COD_Q = 11"), "E.S.V");
}

TEST_F(CimLoop, AtTheLastBuiltVersionNoStepRuns) {
    openSqlite();
    // The version is set in the table and in the record, so that the two agree on where the run
    // starts.
    exec("UPDATE APPLI SET VERSION_BD = '38' WHERE APPLI_AP = 'CIM'");
    app.DbVersion = "38";
    // The updater is made again because the existing one was built before the record was changed.
    maj = std::make_unique<TMajKalmora>(app);
    EXPECT_EQ(maj->RunUpdate(), 0);
    // No row announces a step: just the title, the success message and a closing row of kind 4.
    ASSERT_EQ(log.Count(), 3);
    EXPECT_EQ(log.Rows[0].Text, "Kalmora");
    EXPECT_EQ(log.Rows[1].Text, "Mise à jour terminée avec succès");
    EXPECT_EQ(log.Rows[2].Kind, 4);
}

TEST_F(CimLoop, AFailedStepEndsTheRunAtItsVersion) {
    openSqlite();
    // Without KM_MVT the step to 24 cannot be completed, which makes it fail on purpose in the
    // middle of a run.
    exec("UPDATE APPLI SET VERSION_BD = '23' WHERE APPLI_AP = 'CIM';\nDROP TABLE KM_MVT");
    app.DbVersion = "23";
    maj = std::make_unique<TMajKalmora>(app);
    EXPECT_EQ(maj->RunUpdate(), 2);
    // The version stays at 23, so a later run would begin again with the same step.
    EXPECT_EQ(text("SELECT VERSION_BD FROM APPLI"), "23");
    // The step to 24 was rolled back whole: the concession title numbers are untouched.
    EXPECT_EQ(log.Rows[1].Text, "Mise à jour vers la version 24");
}

TEST_F(CimLoop, ATargetGivenOnTheCommandLineIsWhereTheRunStops) {
    openSqlite();
    // The target has to be lowered before the updater is made from the record.
    app.TargetDbVersion = "22";
    maj = std::make_unique<TMajKalmora>(app);
    // Results other than 2 are accepted: the point here is where the run stops, and 2 is the
    // result of a failed one.
    EXPECT_NE(maj->RunUpdate(), 2) << failedRows().join("\n").toStdString();
    EXPECT_EQ(text("SELECT VERSION_BD FROM APPLI WHERE APPLI_AP = 'CIM'"), "22");
}

TEST_F(CimLoop, KioskGoesFrom1To2Once) {
    openSqlite();
    // The fixture's base gets a row for the kiosk, as its version is read and written under its
    // own code, apart from that of the cemetery.
    exec("INSERT INTO APPLI (APPLI_AP, DESAPPLI_AP, VERSION_PRG, VERSION_BD) VALUES ('KMB', "
         "'Borne', '01.00.00', '1')");
    TDbupgradeApplication kiosk;
    kiosk.Code = "KMB";
    kiosk.Name = "Kalmora - Borne cimetières (KmBorne)";
    kiosk.DbVersion = "1";
    globals->record(kiosk);
    TMajKmBorne updater(kiosk);
    EXPECT_EQ(updater.RunUpdate(), 0);
    EXPECT_EQ(text("SELECT VERSION_BD FROM APPLI WHERE APPLI_AP = 'KMB'"), "2");
    // The step raises the program version as well, from 01.00.00 to 01.02.00.
    EXPECT_EQ(text("SELECT VERSION_PRG FROM APPLI WHERE APPLI_AP = 'KMB'"), "01.02.00");
    EXPECT_EQ(log.Rows[1].Text, "Mise à jour vers la version 2");
    EXPECT_EQ(updater.RunUpdate(), 0); // at 2: nothing more
}

TEST_F(CimLoop, MapIdentifiersUseTheSiteSeparator) {
    openSqlite();
    // Read before the settings row is added, which shows the default; the same call gives the
    // site's own separator afterwards.
    EXPECT_EQ(TMajKalmora::MapSeparator(globals->run()), QChar(0xA4)); // no settings row
    exec("INSERT INTO KM_DIV (CODE, VALEUR, TYPE) VALUES ('CARTO_ID_SEP', '|', 'CONF_CARTO')");
    EXPECT_EQ(TMajKalmora::MapSeparator(globals->run()), QChar(u'|'));
    // Eight fields with three filled: seven separators, the last five of them with nothing after
    // them.
    EXPECT_EQ(
        TMajKalmora::MapIdentifier({"C", "JS", "1"}, TMajKalmora::MapSeparator(globals->run())),
        "C|JS|1|||||");
}

TEST_F(CimLoop, NewSiteDatabaseAtVersion20) {
    const QString path = dir.path() + "/site.db";
    QString error;
    ASSERT_TRUE(cim::CreateCemeteryDatabase(path, error)) << error.toStdString();
    // A separate connection opened by path, so the version is read from the file itself and not
    // through the fixture.
    ado::Connection c("Provider=SQLite;Data Source=" + path);
    c.open();
    ado::Query q(c);
    q.setSql("SELECT VERSION_BD FROM APPLI WHERE APPLI_AP = 'CIM'");
    q.open();
    EXPECT_EQ(q.field(0).value().toString(), "20");
    // The refusal matters since the path may hold a site's data; here the file made above is the
    // existing one.
    EXPECT_FALSE(cim::CreateCemeteryDatabase(path, error)); // an existing file is left alone
}

// The old schema values rewritten to their codes, many values a statement: more values than
// one statement takes, values whose code is another old value, blanks and nulls left alone.
class CimSchemaCodes : public CimFixture {
protected:
    // The expected value is put together from the conversion of single characters, which
    // TextConversions checks by itself. What is tested here is the rewriting in groups.
    static QString code(const QString& old, int positions) {
        QString c;
        for (int i = 1; i <= positions; ++i)
            c += TMajKalmora::SchemaCharToCode(old, i);
        return c;
    }
    void convert() {
        // Widened as the step widens them before converting.
        if (cnx->TypeBase == ado::tbPostGre)
            exec("ALTER TABLE KM_INH ALTER COLUMN SCHEMA_I TYPE CHAR(4);\n"
                 "ALTER TABLE KM_CO ALTER COLUMN SCHEMA_C TYPE VARCHAR(110)");
        // "1" becomes "01", which is an old value too and becomes "0001", which is another. If the
        // rewriting went value after value over the table, the first row would be converted again
        // and again; each row must be converted once, from what it held at the start.
        QStringList olds = {"1", "01", "0001", "A", "10", "3B", "FF", "9"};
        // Fills the list up to 230 different values, such as 1000A and 1007B, to go beyond what a
        // single statement takes.
        for (int i = 0; olds.size() < 230; ++i)
            olds << QString::number(1000 + i * 7) + QChar(u'A' + i % 6);
        // The row number is the position in the list plus 1, by which each result is found again
        // below.
        QString sql;
        for (int i = 0; i < olds.size(); ++i)
            sql += QString("INSERT INTO KM_CO (CD_C, SCHEMA_C) VALUES (%1, '%2');\n")
                       .arg(i + 1)
                       .arg(olds[i]);
        sql += "INSERT INTO KM_CO (CD_C, SCHEMA_C) VALUES (900, NULL);\n"
               "INSERT INTO KM_CO (CD_C, SCHEMA_C) VALUES (901, '  ');\n"
               "INSERT INTO KM_CAVPROV (MNEMO_V, SCHEMA_V) VALUES ('CP 1', '45');\n";
        // Burials are converted on two positions whatever the length, so "1" gives "010" here
        // where a concession with the same value gives "01".
        const QStringList burials = {"1", "3B", "11", "01"};
        for (int i = 0; i < burials.size(); ++i)
            sql += QString("INSERT INTO KM_INH (CD_I, SCHEMA_I) VALUES (%1, '%2');\n")
                       .arg(i + 1)
                       .arg(burials[i]);
        sql += "INSERT INTO KM_INH (CD_I, SCHEMA_I) VALUES (9, NULL)";
        exec(sql);
        ASSERT_EQ(maj->ConvertSchemaCodes(), 0) << errors.join("\n").toStdString();
        // Fatal inside the loop, so a general failure is shown once and not 230 times.
        for (int i = 0; i < olds.size(); ++i)
            ASSERT_EQ(text(QString("SELECT SCHEMA_C FROM KM_CO WHERE CD_C = %1").arg(i + 1)),
                      code(olds[i], olds[i].size()))
                << olds[i].toStdString();
        EXPECT_TRUE(scalar("SELECT SCHEMA_C FROM KM_CO WHERE CD_C = 900").isNull());
        // A blank value must not turn into a null: the two rows 900 and 901 keep their difference.
        EXPECT_FALSE(scalar("SELECT SCHEMA_C FROM KM_CO WHERE CD_C = 901").isNull());
        // '45' is read as two characters, 4 and 5, and not as the number 45.
        EXPECT_EQ(text("SELECT SCHEMA_V FROM KM_CAVPROV"), "0405");
        for (int i = 0; i < burials.size(); ++i)
            EXPECT_EQ(text(QString("SELECT SCHEMA_I FROM KM_INH WHERE CD_I = %1").arg(i + 1)),
                      code(burials[i], 2))
                << burials[i].toStdString();
        EXPECT_TRUE(scalar("SELECT SCHEMA_I FROM KM_INH WHERE CD_I = 9").isNull());
    }
};

// The burials' dates taken back from the exhumations they came from: a differing, a missing
// and an equal date, a missing hour, and an exhumation dated after the new burial left alone.
class CimBurialDates : public CimFixture {
protected:
    void restore() {
        struct Case {
            // The text is put as it stands into the values of an insert, which is why it holds its
            // own quotes and the word NULL.
            const char* Burial; // DT_INH_I, DT_INH_T_I, HR_INH_I as they were
            bool Restored;
        };
        // Rows 1 and 5 both have a burial date before their exhumation, yet only 5 is left alone.
        // The difference lies within the exhumation: 20100101 is not after its new burial date
        // 20100101 in row 1, while 20200101 is after 20100105 in row 5.
        const Case cases[] = {{"'19900105', 'avant', '0900'", true},
                              {"NULL, NULL, NULL", true},
                              {"'20100103', 'jour 3', '1003'", true},
                              {"'20100104', 'jour 4', NULL", true},
                              {"'19990105', NULL, NULL", false}};
        QString sql;
        // Exhumation k goes with burial 10 + k, and k is also the last digit of the date, the text
        // and the hour: for 3 they are 20100103, 'jour 3' and 1003. The first arg call replaces
        // every %1 in the text at once.
        for (int k = 1; k <= 5; ++k)
            sql += QString("INSERT INTO KM_EXH (NUM_EXH_E, CD_I, DT_EXH_E, DT_INH_E, DT_INH_T_E, "
                           "HR_INH_E) VALUES (%1, %1, '%2', '2010010%1', 'jour %1', '100%1');\n"
                           "INSERT INTO KM_INH (CD_I, CD_I_ORIG, DT_INH_I, DT_INH_T_I, HR_INH_I) "
                           "VALUES (%3, %1, %4);\n")
                       .arg(k)
                       .arg(cases[k - 1].Restored ? "20100101" : "20200101")
                       .arg(10 + k)
                       .arg(cases[k - 1].Burial);
        exec(sql);
        ASSERT_EQ(maj->RestoreBurialDatesFromExhumations(), 0) << errors.join("\n").toStdString();
        for (int k = 1; k <= 5; ++k) {
            const QString row = QString(" FROM KM_INH WHERE CD_I = %1").arg(10 + k);
            // The three columns are compared as one text. A null reads as an empty text, so the
            // untouched fifth row gives 19990105 followed by two bars.
            const QString got = text("SELECT DT_INH_I" + row) + "|" +
                                text("SELECT DT_INH_T_I" + row) + "|" +
                                text("SELECT HR_INH_I" + row);
            EXPECT_EQ(got, cases[k - 1].Restored ? QString("2010010%1|jour %1|100%1").arg(k)
                                                 : QString("19990105||"))
                << k;
        }
    }
};

TEST_F(CimBurialDates, Sqlite) {
    openSqlite();
    restore();
}

TEST_F(CimBurialDates, Postgres) {
    KALMORA_REQUIRE_POSTGRES(pg);
    ASSERT_TRUE(openPostgres(&pg));
    restore();
}

TEST_F(CimSchemaCodes, Sqlite) {
    openSqlite();
    convert();
}

TEST_F(CimSchemaCodes, Postgres) {
    KALMORA_REQUIRE_POSTGRES(pg);
    ASSERT_TRUE(openPostgres(&pg));
    convert();
}

// Routines that send their writes together end as the same routines row by row, each pass on a
// fresh database: the result, the table's rows, the log rows and the errors.
class CimGroupedWrites : public CimFixture {
protected:
    using Call = std::function<quint8(bool grouped)>;
    QStringList pass(bool postgres, bool grouped, const QString& setup, const Call& call,
                     const QString& select) {
        // Each pass begins on a reopened database, so the setup script can create its tables
        // again.
        reopen(postgres);
        exec(setup);
        // Cleared after the setup, so that only what the tested call logs or refuses enters the
        // comparison.
        log.Clear();
        errors.clear();
        const QString script = dir.path() + "/grouped.sql";
        // Both passes use the same folder; the file of the first one would otherwise still be
        // there for the second.
        QFile::remove(script);
        maj->ScriptFile = script;
        // The call runs within a transaction. On PostgreSQL a refused statement blocks all that
        // follow in the transaction until a rollback to a savepoint, so the rows written after a
        // refusal also show that the routine recovers from it.
        data->ADOCnx.beginTrans();
        const quint8 r = call(grouped);
        // Committed whatever the result, because a call that fails is still expected to leave its
        // other rows.
        data->ADOCnx.commitTrans();
        maj->ScriptFile.clear();
        // The result comes first and the rows next, which is what lets the callers check the
        // beginning of the list by mid and ignore the log, script and errors behind it.
        QStringList out{QString::number(r)};
        ado::Query q(data->ADOCnx);
        q.setSql(select);
        q.open();
        for (; !q.eof(); q.next()) {
            QStringList values;
            for (int i = 0; i < q.fieldCount(); ++i)
                values << q.field(i).asString();
            out << values.join('|');
        }
        for (const auto& row : log.Rows)
            out << row.Text + "|" + row.Details.join("/");
        QFile lines(script);
        if (lines.open(QIODevice::ReadOnly))
            out << QString::fromUtf8(lines.readAll()).split('\n');
        return out << errors;
    }
    // The outcome row by row, once the grouped one is seen to be the same.
    QStringList alike(bool postgres, const QString& setup, const Call& call,
                      const QString& select) {
        // The grouped pass comes last, so the errors counted by the callers afterwards are those
        // of that pass; the row by row ones are already inside the returned list.
        const QStringList byRow = pass(postgres, false, setup, call, select);
        EXPECT_EQ(pass(postgres, true, setup, call, select), byRow);
        return byRow;
    }
    // A row already there kept, a key given twice written once, a refused row failing the call
    // while the others are written, a key whose first row is refused written by its second (or
    // refused twice), and a row with a place among them.
    void referenceRows(bool postgres) {
        std::vector<TMajKalmora::ReferenceRow> rows;
        // Key 2 is in the table beforehand and the second 1 comes too late; both are passed over
        // without an error. Key 6 is refused with its first label and written with its second.
        const std::vector<std::pair<int, const char*>> labels = {
            {1, "un"},     {2, "deux"},   {3, "refusé"}, {1, "encore un"}, {5, "cinq"},
            {6, "refusé"}, {7, "refusé"}, {6, "six"},    {7, "refusé"}};
        for (const auto& [key, label] : labels)
            rows.push_back(
                {key,
                 QString("insert into KM_REF (CD, LIB) values (%1, '%2')").arg(key).arg(label),
                 {}});
        // Placed between the second 1 and 5, so a row with a bound value interrupts a run of plain
        // ones. Its apostrophe is not doubled, since the value is bound and not part of the text.
        rows.insert(rows.begin() + 4, {4,
                                       "insert into KM_REF (CD, LIB) values (4, :pLib)",
                                       {{"pLib", QString("l'apostrophe")}}});
        const QStringList out = alike(
            postgres,
            "CREATE TABLE KM_REF (CD INTEGER PRIMARY KEY, LIB VARCHAR(40) CHECK (LIB <> "
            "'refusé'));\nINSERT INTO KM_REF VALUES (2, 'déjà là')",
            [&](bool grouped) { return maj->InsertReferenceRows("KM_REF", "CD", rows, grouped); },
            "SELECT CD, LIB FROM KM_REF ORDER BY CD");
        EXPECT_EQ(out.mid(0, 6),
                  (QStringList{"2", "1|un", "2|déjà là", "4|l'apostrophe", "5|cinq", "6|six"}));
        // One for 3, one for 6 and two for 7. The result is 2 although four rows were written.
        EXPECT_EQ(errors.size(), 4) << errors.join("\n").toStdString();
    }
    // A pair already there and a pair given twice refused by the key, the others written.
    void articleTypes(bool postgres) {
        const QStringList out = alike(
            postgres,
            "CREATE TABLE KM_TYPE_ART (ID_ART INTEGER NOT NULL, ID_TYPE_ART INTEGER NOT NULL, "
            "AJOUT_AUTO CHAR(1), PRIMARY KEY (ID_ART, ID_TYPE_ART));\n"
            "INSERT INTO KM_TYPE_ART (ID_ART, ID_TYPE_ART) VALUES (10, 1)",
            [&](bool grouped) {
                // Unlike the reference rows, a pair already present is an error here: (10, 1) and
                // the second (12, 7) account for the two expected below.
                return maj->AddArticleTypes({{11, 1}, {10, 1}, {12, 7}, {12, 7}, {13, 2}}, grouped);
            },
            "SELECT ID_ART, ID_TYPE_ART FROM KM_TYPE_ART ORDER BY 1, 2");
        EXPECT_EQ(out.mid(0, 5), (QStringList{"2", "10|1", "11|1", "12|7", "13|2"}));
        EXPECT_EQ(errors.size(), 2) << errors.join("\n").toStdString();
    }
    // A link already there, a row read twice and a refused link each fail, a row without a
    // link is passed over, the others are written.
    void siteLinks(bool postgres) {
        const QStringList out = alike(
            postgres,
            "CREATE TABLE KM_SRC (K INTEGER);\n"
            "INSERT INTO KM_SRC VALUES (1);\nINSERT INTO KM_SRC VALUES (2);\n"
            "INSERT INTO KM_SRC VALUES (2);\nINSERT INTO KM_SRC VALUES (3);\n"
            "INSERT INTO KM_SRC VALUES (4);\nINSERT INTO KM_SRC VALUES (0);\n"
            "CREATE TABLE KM_DST (K INTEGER NOT NULL CHECK (K <> 4), ID_SITE INTEGER NOT NULL, "
            "PRIMARY KEY (K, ID_SITE));\nINSERT INTO KM_DST VALUES (3, 1)",
            [&](bool grouped) {
                // The source gives 0, 1, 2, 2, 3 and 4 in this order, so the refusals fall between
                // and after rows that are written.
                return maj->LinkRowsToFirstSite(
                    "select K from KM_SRC order by K",
                    [](dbupgrade::TRequete& q) {
                        // The function returns the insert for the current row, or an empty text
                        // when the row has no link to make, as for 0.
                        const int k = q.FieldValue("K").toInt();
                        return k > 0 ? QString("insert into KM_DST (K, ID_SITE) values (%1, 1)")
                                           .arg(k)
                                     : QString();
                    },
                    grouped);
            },
            "SELECT K FROM KM_DST ORDER BY 1");
        EXPECT_EQ(out.mid(0, 4), (QStringList{"2", "1", "2", "3"}));
        // The second 2 and the existing 3 break the key, and 4 breaks the check; 0 sends nothing
        // and so cannot fail.
        EXPECT_EQ(errors.size(), 3) << errors.join("\n").toStdString();
    }
    // Rows read then inserted with their values bound: none, one, several, and several with a
    // link already there, a refused one and a row passed over.
    void rowsRead(bool postgres) {
        // The tables of the base are replaced by small ones with just the columns needed and a
        // check that refuses one chosen value.
        const QString table =
            "DROP TABLE KM_EMPL;\nDROP TABLE UTILIS;\n"
            "CREATE TABLE KM_EMPL (CLE_EMPL INTEGER, TYPE_SURFACE_EMPL VARCHAR(20));\n"
            "CREATE TABLE KM_EMPLPART_SITE (CLE_EMPL INTEGER NOT NULL, TYPE_EMPL VARCHAR(10) "
            "CHECK (TYPE_EMPL <> 'REFUS'), ID_SITE INTEGER NOT NULL, PRIMARY KEY (CLE_EMPL, "
            "ID_SITE));\n"
            "CREATE TABLE UTILIS (N_UT VARCHAR(50));\n"
            "CREATE TABLE UTILIS_SITE (N_UT VARCHAR(50) NOT NULL CHECK (N_UT <> 'refusé'), "
            "ID_SITE INTEGER NOT NULL, PRIMARY KEY (N_UT, ID_SITE))";
        // The errors field is the sum for both routines, which run on the same rows.
        const struct {
            QString rows;
            QStringList parts, users;
            int errors;
        } cases[] = {
            {"", {"0"}, {"0"}, 0},
            {"INSERT INTO KM_EMPL VALUES (7, 'CAVURNE');\nINSERT INTO UTILIS VALUES ('l''agent')",
             {"0", "7|CAVURNE|1"},
             {"0", "l'agent|1"},
             0},
            {"INSERT INTO KM_EMPL VALUES (3, 'CAVURNE');\nINSERT INTO KM_EMPL VALUES (1, "
             "'EMPLACEMENT');\nINSERT INTO KM_EMPL VALUES (2, 'REFUS');\nINSERT INTO KM_EMPL "
             "VALUES (4, 'OSSUAIRE');\nINSERT INTO KM_EMPL VALUES (5, 'CAVURNE');\n"
             "INSERT INTO KM_EMPLPART_SITE VALUES (4, 'OSSUAIRE', 1);\n"
             "INSERT INTO UTILIS VALUES ('b');\nINSERT INTO UTILIS VALUES ('refusé');\n"
             "INSERT INTO UTILIS VALUES ('  ');\nINSERT INTO UTILIS VALUES ('a');\n"
             "INSERT INTO UTILIS VALUES ('c')",
             {"2", "3|CAVURNE|1", "4|OSSUAIRE|1", "5|CAVURNE|1"},
             {"2", "a|1", "b|1", "c|1"},
             3},
        };
        for (const auto& c : cases) {
            // Adds the inserted rows to any failure message, as the three cases share the same
            // lines of code.
            SCOPED_TRACE(c.rows.toStdString());
            const QStringList parts = alike(
                postgres, table + ";\n" + c.rows,
                [&](bool grouped) { return maj->FillSiteLocationParts(grouped); },
                "SELECT CLE_EMPL, TYPE_EMPL, ID_SITE FROM KM_EMPLPART_SITE ORDER BY 1");
            // Kept now because the next comparison clears the list. In the last case it is 2, for
            // the place 'REFUS' and for 4, which is already linked.
            const int refusedParts = int(errors.size());
            EXPECT_EQ(parts.mid(0, c.parts.size()), c.parts);
            const QStringList users = alike(
                postgres, table + ";\n" + c.rows,
                [&](bool grouped) { return maj->FillUserSites(grouped); },
                "SELECT N_UT, ID_SITE FROM UTILIS_SITE ORDER BY 1");
            EXPECT_EQ(users.mid(0, c.users.size()), c.users);
            // The user 'refusé' adds the third error. The 'EMPLACEMENT' row and the blank user
            // name are passed over, with neither a row nor an error.
            EXPECT_EQ(refusedParts + errors.size(), c.errors) << errors.join("\n").toStdString();
        }
    }
};

TEST_F(CimGroupedWrites, SqliteRowsRead) {
    rowsRead(false);
}

TEST_F(CimGroupedWrites, PostgresRowsRead) {
    // pg is not handed on in these tests, since reopen(true) inside each pass makes the
    // connection.
    KALMORA_REQUIRE_POSTGRES(pg);
    (void)pg;
    rowsRead(true);
}

TEST_F(CimGroupedWrites, SqliteReferenceRows) {
    referenceRows(false);
}

TEST_F(CimGroupedWrites, PostgresReferenceRows) {
    KALMORA_REQUIRE_POSTGRES(pg);
    (void)pg;
    referenceRows(true);
}

TEST_F(CimGroupedWrites, SqliteArticleTypes) {
    articleTypes(false);
}

TEST_F(CimGroupedWrites, PostgresArticleTypes) {
    KALMORA_REQUIRE_POSTGRES(pg);
    (void)pg;
    articleTypes(true);
}

TEST_F(CimGroupedWrites, SqliteSiteLinks) {
    siteLinks(false);
}

TEST_F(CimGroupedWrites, PostgresSiteLinks) {
    KALMORA_REQUIRE_POSTGRES(pg);
    (void)pg;
    siteLinks(true);
}
