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
    EXPECT_EQ(r["save.after"], "1");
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
    EXPECT_EQ(count("RG_PAIEMENT", "REF_P = 9"), 1);
    EXPECT_EQ(r["sized.small"], "3");
    EXPECT_EQ(r["sized.small.buffer"], "xyz");
    EXPECT_EQ(r["sized.fit"], "3");
    EXPECT_EQ(r["sized.fit.buffer"], "1,2");
    EXPECT_EQ(r["sized.none"], "0");
}

INSTANTIATE_TEST_SUITE_P(Engines, TillcoreHost, KALMORA_ENGINES);
