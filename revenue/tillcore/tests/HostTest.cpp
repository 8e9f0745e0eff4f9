// The payment library loaded by file name from a plain C host, live on each engine.
#include "TillcoreFixture.h"

#include "Cp1252.h"

class TillcoreHost : public TillcoreFixture {};

TEST_P(TillcoreHost, SavesListsAndReadsPaymentsHeadless) {
    const auto r = host("save");
    EXPECT_EQ(r["early.connect"], "0");
    EXPECT_EQ(r["handle"], "1");
    EXPECT_EQ(r["connect"], "1");
    EXPECT_EQ(r["connect.again"], "1");
    EXPECT_EQ(r["save.zero"], "-1");
    EXPECT_EQ(rtl::fromCp1252(r["save.zero.reason"].toLatin1()),
              "Paiement refusé : le montant doit être supérieur à zéro.");
    EXPECT_EQ(r["save.cash"], "1");
    EXPECT_EQ(r["save.cheque"], "1");
    EXPECT_EQ(r["save.other"], "1");
    EXPECT_EQ(r["save.newmode"], "1");
    EXPECT_EQ(r["ids.7"], "1,2");
    EXPECT_EQ(r["ids.70"], "");
    EXPECT_EQ(r["end"], "1");

    const QString cp = QString::fromLatin1("Cimeti\xe8re"); // the bytes as printed
    const std::pair<const char*, QString> expected[] = {
        {"p1.entry", "20260310"},
        {"p1.pay", "20260310"},
        {"p1.amount", "25.50"},
        {"p1.ref", "7"},
        {"p1.refText", "Concession 7"},
        {"p1.refType", "CONCESSION"},
        {"p1.drawer", "M. Durand"},
        {"p1.account", ""},
        {"p1.cheque", ""},
        {"p1.bank", ""},
        {"p1.status", "3"},
        {"p1.obs", ""},
        {"p1.receipt", "Q-9"},
        {"p1.service", cp},
        {"p1.type", "Renouvellement"},
        {"p1.agent", "Paul Agent"},
        {"p1.matricule", "42"},
        {"p1.slip", "0"},
        {"p1.regie", "1"},
        {"p1.balance", "0"},
        {"p1.mode", "2"},
        {"p1.kind", "2"},
        {"p1.slipDate", ""},
        {"p1.total", "0.00"},
        // one cheque paying two references: its total counts both, exactly
        {"p2.amount", "0.10"},
        {"p2.cheque", "CHQ-77"},
        {"p2.total", "0.30"},
        {"p2.mode", "1"},
        {"p2.modeLabel", QString::fromLatin1("Ch\xe8que")},
        // no such payment, and a payment of another régie: every output left alone
        {"missing.entry", "-"},
        {"missing.amount", "-1.00"},
        {"missing.total", "-1.00"},
        {"other.entry", "-"},
        {"other.ref", "-1"},
        {"other.modeLabel", "-"},
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(r.value(key), value) << key;

    EXPECT_EQ(number("SELECT TYPE_M FROM RG_MODE_REGLT WHERE LIB_M = 'Virement'"), 3);
    EXPECT_EQ(count("RG_SERVICE", "LIB_S = 'Cimetière'"), 1);
    EXPECT_EQ(count("RG_TYPE", "LIB_T = 'Renouvellement'"), 1);
    // the amount of 0 was refused before any label row was made
    EXPECT_EQ(count("RG_PAIEMENT"), 4);
}

TEST_P(TillcoreHost, RefusesChangesToClosedPeriodsAndGatheredPayments) {
    ASSERT_EQ(host("save")["save.cash"], "1");
    exec("INSERT INTO RG_BORDEREAU (ID_BO, ID_R, NUM_BO, DT_BO) VALUES (1, 1, '1', '20260320');"
         "UPDATE RG_PAIEMENT SET ID_BO = 1 WHERE ID_P = 2");
    const auto r = host("closed");
    EXPECT_EQ(r["delete.slip"], "0");
    EXPECT_EQ(r["ids.7"], "1,2"); // nothing of the reference deleted
    EXPECT_EQ(r["save.late"], "-1");
    // the refusal says why, in Windows-1252 as the library writes texts
    EXPECT_EQ(rtl::fromCp1252(r["save.late.reason"].toLatin1()),
              "Paiement refusé : la date de paiement (15/03/2026) précède un bordereau de remise "
              "de la régie 1 daté du 20/03/2026 : la période est close.");
    EXPECT_EQ(r["save.after"], "1");
    EXPECT_FALSE(r.contains("save.after.reason"));
    EXPECT_EQ(r["delete.free"], "1");
    EXPECT_EQ(r["delete.none"], "1");
    EXPECT_EQ(count("RG_PAIEMENT", "REF_P = 9"), 0);
    EXPECT_EQ(count("RG_PAIEMENT", "REF_P = 7"), 3);

    // a payment counted in a balance, in no slip, is kept too
    exec("UPDATE RG_PAIEMENT SET ID_BO = NULL, ID_BA = 4 WHERE ID_P = 2");
    EXPECT_EQ(host("closed")["delete.slip"], "0");
    EXPECT_EQ(count("RG_PAIEMENT", "REF_P = 7"), 4);
}

TEST_P(TillcoreHost, WithheldRightsAndTheSizedList) {
    ASSERT_EQ(host("save")["save.cash"], "1");
    const auto r = host("rights");
    EXPECT_EQ(r["delete.withheld"], "0");
    EXPECT_EQ(r["save.withheld"], "-1");
    EXPECT_EQ(rtl::fromCp1252(r["save.withheld.reason"].toLatin1()),
              "Paiement refusé : le droit d'ajouter un paiement n'est pas accordé.");
    EXPECT_EQ(count("RG_PAIEMENT", "REF_P = 9"), 1);
    EXPECT_EQ(r["sized.small"], "3");
    EXPECT_EQ(r["sized.small.buffer"], "xyz");
    EXPECT_EQ(r["sized.fit"], "3");
    EXPECT_EQ(r["sized.fit.buffer"], "1,2");
    EXPECT_EQ(r["sized.none"], "0");
}

INSTANTIATE_TEST_SUITE_P(Engines, TillcoreHost, KALMORA_ENGINES);

// An office as a site starts it: the revenue base script, its first user, then the updater's
// program, which leaves no régie row. Payments of régie 1 must still be stored when said so.
TEST(TillcoreBaseOffice, PaymentsSavedOnAnOfficeFreshFromTheUpdaterAreStored) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    qputenv("KALMORA_REGISTRY_USER", (dir.path() + "/user.reg").toUtf8());
    qputenv("KALMORA_REGISTRY_MACHINE", (dir.path() + "/machine.reg").toUtf8());
    const QString site = dir.path() + "/site/";
    ASSERT_TRUE(QDir().mkpath(site));
    for (const char* file : {"dbupgrade", "reportgen.so", "soundkey32.so"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(KALMORA_BIN_DIR "/") + file, site + file)) << file;
    const QString db = site + "regie.db";
    {
        QFile script(QStringLiteral(KALMORA_SOURCE_DIR
                                    "/dbupgrade/products/revenue/sql/reg_office_sqlite.sql"));
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        ado::Connection::createSqliteDatabase(db);
        ado::Connection c;
        c.setConnectionString("Provider=SQLite;Data Source=" + db);
        c.open();
        QString statement;
        for (const QString& line : QString::fromUtf8(script.readAll()).split('\n')) {
            if (line.trimmed().startsWith("--"))
                continue;
            statement += line + '\n';
            if (line.trimmed().endsWith(';')) {
                c.execute(statement.trimmed().chopped(1));
                statement.clear();
            }
        }
        c.execute("INSERT INTO UTILIS (N_UT, NOM_UT, NM_UT, PASSW_UT) VALUES ('AGENT', 'Agent', "
                  "'Agent', '')");
    }
    QProcess upgrade;
    upgrade.setProcessChannelMode(QProcess::MergedChannels);
    upgrade.start(site + "dbupgrade",
                  {"-CNX=Provider=SQLite;Data Source=" + db, "-UTILISATEUR=AGENT"});
    ASSERT_TRUE(upgrade.waitForFinished(120000));
    ASSERT_EQ(upgrade.exitCode(), 0) << upgrade.readAll().toStdString();
    commun::TAdoInfo(QString(), "Provider=SQLite;Data Source=" + db, false)
        .Save(QStringLiteral("Bureau neuf"));

    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(KALMORA_BIN_DIR "/../tests/tillcore_host"),
            {QStringLiteral(KALMORA_BIN_DIR "/tillcore.so"), "\"Bureau neuf\" AGENT", "save"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromLatin1(p.readAllStandardOutput());
    for (const char* line : {"save.cash=1", "save.cheque=1", "save.other=1", "save.newmode=1",
                             "ids.7=1,2", "p1.regie=1"})
        EXPECT_TRUE(out.split('\n').contains(QLatin1String(line))) << line << "\n"
                                                                   << out.toStdString();
    ado::Connection c;
    c.setConnectionString("Provider=SQLite;Data Source=" + db);
    c.open();
    ado::Query q(c);
    q.setSql("SELECT count(*) FROM RG_PAIEMENT WHERE ID_R = 1");
    q.open();
    EXPECT_EQ(q.field(0).value().toInt(), 4);
    qunsetenv("KALMORA_REGISTRY_USER");
    qunsetenv("KALMORA_REGISTRY_MACHINE");
}
