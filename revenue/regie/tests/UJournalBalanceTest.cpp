// The cash journal (payments as credits, slips as debits) and the monthly balance (closing,
// carrying forward, cancelling), on the engines at hand.
#include "RegieFixture.h"
#include "UReportgen.h"

#include <QFile>

using namespace regie;

// Seeds payments and slips with direct SQL, runs the journal and the balance over them, then
// compares three results: the objects in memory, the records handed to the report and the rows
// left in the tables. Amounts go in as decimal text in euros and come back from the balance as
// whole cents, so "50" is checked as 5000. Closing a month reads what the month before it stored,
// so the tests close months in calendar order. Balance keys count up from 1 in an empty table,
// which is why the SQL checks can name ID_BA 1, 2 or 3 directly.
class RegieBooks : public RegieFixture {
protected:
    // The values are pasted into the SQL text: total stands unquoted, so it needs a decimal point,
    // and service stands between quotes, so it must hold no apostrophe. The three-string arg()
    // fills %3 to %5 in one pass after %1 and %2 are gone, which leaves %6 for modeKey.
    void slip(int id, int number, int modeKey, const QString& total, const QString& date,
              const QString& service = "Cimetière") {
        exec(QString("INSERT INTO RG_BORDEREAU (ID_BO, NUM_BO, DT_BO, HR_BO, NB_ELEM_BO, TOTAL_BO, "
                     "SERVICE_BO, ID_M, ID_R) VALUES (%1, %2, '%3', '1000', 1, %4, '%5', %6, 1)")
                 .arg(id)
                 .arg(number)
                 .arg(date, total, service)
                 .arg(modeKey));
    }
    // Flattens the journal to one line of seven fields per entry, so a failed comparison prints
    // whole rows. An empty debit or credit keeps its bar: a line ending in "|" is a debit with no
    // credit, and "||" before the amount is a credit with no debit.
    static QStringList rows(const TJournal& j) {
        QStringList out;
        for (int i = 0; i < j.Count(); ++i) {
            const TEntreeJournal* e = j.Items(i);
            out << QStringList{e->DateText(), e->Operation, e->Object, e->Reference, e->Mode.Label,
                               e->DebitText(), e->CreditText()}
                       .join('|');
        }
        return out;
    }
    // Gives an empty string unless the report made exactly one list file, so the text checks that
    // follow fail instead of reading the wrong list.
    QString listFile(commun::TReportgen& report) {
        if (report.ListFiles().size() != 1)
            return {};
        // The list is written in Windows-1252.
        QFile f(report.ListFiles()[0]);
        // Latin-1 and Windows-1252 agree on the accented letters used here; they differ from 0x80
        // to 0x9F, where the euro sign lies, so a check on such a character would need another
        // decoding.
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    // A query that fails or returns no row gives -1, so a check for 0 cannot pass on a broken
    // statement.
    int count(const QString& sql) {
        database::TRequete q(*cnx);
        q.SetSql(sql);
        return q.Execute() && !q.Eof() ? q.FieldValueAt(0).toInt() : -1;
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, RegieBooks, KALMORA_ENGINES);

// The flags follow the conditions as they appear in the SQL: office, service, first day, last day,
// mode. Parameter names end in 1 for the payments and in 2 for the slips, so a value used in both
// halves is bound twice.
TEST(RegieJournalSql, SlipNumberTurnedToTextByKind) {
    struct Case {
        int kind;
        const char* ref;
    } cases[] = {{ado::tbAccess, "STR(b.NUM_BO) as RG_REF"},
                 {ado::tbSQLServer, "STR(b.NUM_BO) as RG_REF"},
                 {ado::tbOracle, "TO_CHAR(b.NUM_BO) as RG_REF"},
                 {ado::tbDB2_400, "TO_CHAR(b.NUM_BO) as RG_REF"},
                 {ado::tbMySql, "CAST(b.NUM_BO AS CHAR) as RG_REF"},
                 {ado::tbPostGre, "CAST(b.NUM_BO AS VARCHAR(20)) as RG_REF"},
                 {ado::tbSQLite, "CAST(b.NUM_BO AS VARCHAR(20)) as RG_REF"}};
    for (const Case& c : cases) {
        const QString sql = TJournal::SelectSql(c.kind, true, true, true, false, true);
        EXPECT_TRUE(sql.contains(c.ref)) << c.kind << " " << sql.toStdString();
        // Both halves filtered alike, each on its own columns and parameters.
        EXPECT_TRUE(sql.contains("p.ID_R = :pR1 and p.SERVICE_P = :pS1 and p.DT_PAIE_P >= :pD1 "
                                 "and m.ID_M = :pM1 union all"));
        EXPECT_TRUE(sql.endsWith("b.ID_R = :pR2 and b.SERVICE_BO = :pS2 and b.DT_BO >= :pD2 and "
                                 "m.ID_M = :pM2 order by RG_DATE"));
    }
    // With both days given the condition becomes one "between"; with the last day alone it is
    // "<=", checked on the slips' half.
    EXPECT_TRUE(TJournal::SelectSql(ado::tbSQLite, false, false, true, true, false)
                    .contains("p.DT_PAIE_P between :pD1 and :pF1 union all"));
    EXPECT_TRUE(TJournal::SelectSql(ado::tbSQLite, false, false, false, true, false)
                    .contains("b.DT_BO <= :pF2 order by"));
}

TEST_P(RegieBooks, JournalListsPaymentsAsCreditsAndSlipsAsDebits) {
    // The February payment is seeded last but must come out first, which shows that the order
    // comes from RG_DATE and not from the keys.
    pay(1, 2, "100", "20100302");
    pay(2, 1, "25", "20100305", "Salle d'accueil");
    pay(3, 2, "10", "20100220");
    slip(1, 7, 2, "60", "20100303");
    // The slip's total of 60 differs on purpose from the 100 of the payment linked to it, so a
    // debit computed from the linked payments would show up as 100.
    exec("UPDATE RG_PAIEMENT SET ID_BO = 1 WHERE ID_P = 1");
    TJournal j;
    // A null service, a null mode and an invalid date each leave their condition out, so this call
    // filters by office alone.
    ASSERT_TRUE(j.Load(&office(), nullptr, {}, {}, nullptr));
    // The remitted payment stays a credit on its own date; the slip is a debit of its total.
    EXPECT_EQ(rows(j), (QStringList{"20/02/2010|Crédit|||Espèces||10.00",
                                    "02/03/2010|Crédit|||Espèces||100.00",
                                    "03/03/2010|Débit|Versement|7|Espèces|60.00|",
                                    "05/03/2010|Crédit|||Chèque||25.00"}));

    // Both bounds are inclusive: a last day of 2 March keeps the payment of 2 March, and 3 to 5
    // March keeps the entries of both end days. The service goes in as a bound parameter, so its
    // apostrophe needs no doubling.
    struct Case {
        const char* name;
        QString service;
        QDate first, last;
        int modeKey;
        QStringList dates;
    } cases[] = {
        {"first day alone", {}, QDate(2010, 3, 1), {}, 0, {"02/03/2010", "03/03/2010", "05/03/2010"}},
        {"last day alone", {}, {}, QDate(2010, 3, 2), 0, {"20/02/2010", "02/03/2010"}},
        {"both days", {}, QDate(2010, 3, 3), QDate(2010, 3, 5), 0, {"03/03/2010", "05/03/2010"}},
        {"cash mode", {}, {}, {}, 2, {"20/02/2010", "02/03/2010", "03/03/2010"}},
        {"service with a quote", "Salle d'accueil", {}, {}, 0, {"05/03/2010"}},
    };
    // The same journal object is loaded again for each case, so Load must drop the earlier entries
    // first; otherwise the dates would pile up from case to case.
    for (const Case& c : cases) {
        const TMode_Reglt* m = c.modeKey ? &mode(c.modeKey) : nullptr;
        ASSERT_TRUE(j.Load(&office(), c.service.isEmpty() ? nullptr : &c.service, c.first, c.last, m));
        QStringList dates;
        for (int i = 0; i < j.Count(); ++i)
            dates << j.Items(i)->DateText();
        EXPECT_EQ(dates, c.dates) << c.name;
    }
    // An office with nothing recorded gives a successful load of zero entries, not a failure.
    TZuzov other;
    other.Key = 2;
    ASSERT_TRUE(j.Load(&other, nullptr, {}, {}, nullptr));
    EXPECT_EQ(j.Count(), 0);
}

TEST_P(RegieBooks, JournalPrintSplitsCreditsAndDebitsByKind) {
    pay(1, 1, "25", "20100305");
    slip(1, 3, 2, "60", "20100306");
    TJournal j;
    const QString service = "Cimetière";
    ASSERT_TRUE(j.Load(&office(), &service, QDate(2010, 3, 1), {}, nullptr));
    commun::TReportgen report(dir.path(), dir.path(), "RG");
    EXPECT_EQ(j.Print(report, false), 0);
    const QString data = report.DataString();
    // The missing last day still gets its record, with an empty value; the days that are given are
    // written as yyyymmdd.
    for (const char* record : {"([[Journal:Date de début@#@D@#@20100301]])",
                               "([[Journal:Date de fin@#@D@#@]])", "([[Journal:Service@#@C@#@Cimetière]])",
                               "([[Zavid:Régisseur@#@C@#@Jean Caisse]])"})
        EXPECT_TRUE(data.contains(QString::fromUtf8(record))) << record;
    // A line runs: date, signed amount, credit, cash credit, other credit, debit, cash debit,
    // other debit, mode. The sign appears in the amount alone, so the slip has -60.00 there and
    // 60.00 in its debit columns.
    const QString list = listFile(report);
    // Cheque credit of 25: credit and other credit, nothing in cash or debits; the cash slip of
    // 60: debit and cash debit.
    EXPECT_TRUE(list.contains("20100305@#@25.00@#@25.00@#@0.00@#@25.00@#@0.00@#@0.00@#@0.00@#@Chèque")) << list.toStdString();
    EXPECT_TRUE(list.contains("20100306@#@-60.00@#@0.00@#@0.00@#@0.00@#@60.00@#@60.00@#@0.00@#@Espèces")) << list.toStdString();
}

// The 31st belongs to March and 1 April does not, so the month is 100 + 50 = 150. The balance's
// own totals count it twice and give 300.00, while the amounts to transfer stay at 150.00.
TEST_P(RegieBooks, ClosingAMonthCountsItsPaymentsAndDoublesTheTotals) {
    pay(1, 2, "100", "20100315");
    pay(2, 1, "50", "20100331");
    pay(3, 1, "9", "20100401");
    TBalance b;
    ASSERT_TRUE(b.Close(&office(), nullptr, 3, 2010));
    EXPECT_EQ(b.Key, 1);
    EXPECT_EQ(b.CountedPayments, (QStringList{"1", "2"}));
    // The payments are also marked in the table with the balance's key, which is what cancelling
    // has to undo.
    EXPECT_EQ(count("Select count(*) from RG_PAIEMENT where ID_BA = 1"), 2);

    commun::TReportgen report(dir.path(), dir.path(), "RG");
    b.Print(report, false);
    const QString data = report.DataString();
    for (const char* record :
         {"([[Balance:Période@#@C@#@Mars 2010]])", "([[Balance:Débit:Cumul précédent@#@N@#@0.00]])",
          "([[Balance:Crédit:Montant du mois@#@N@#@300.00]])", "([[Balance:Débit:Cumul@#@N@#@300.00]])",
          "([[A transférer:Crédit:Montant du mois@#@N@#@150.00]])",
          "([[A transférer:Débit:Cumul@#@N@#@150.00]])", "([[Signataire:Nom@#@C@#@Jean Caisse]])",
          "([[Signataire:Type@#@C@#@Régisseur principal]])"})
        EXPECT_TRUE(data.contains(QString::fromUtf8(record))) << record;
    // After the label and number come previous, month and cumulative amounts, and the same three
    // again: 0.00, 50.00, 50.00 twice for the cheques.
    const QString list = listFile(report);
    EXPECT_TRUE(list.contains("Chèque@#@1@#@0.00@#@50.00@#@50.00@#@0.00@#@50.00@#@50.00")) << list.toStdString();
    EXPECT_TRUE(list.contains("Espèces@#@2@#@0.00@#@100.00@#@100.00@#@0.00@#@100.00@#@100.00"));

    // April carries March forward; an empty May still stores one detail row per mode.
    TBalance april;
    ASSERT_TRUE(april.Close(&office(), nullptr, 4, 2010));
    // March's 50 in cheques comes back as 5000 cents, and the single April payment of 9 as 900.
    // PreviousTotal is doubled like the month's total: 2 x 15000 = 30000.
    EXPECT_EQ(april.Accounts.FindByMode(1)->Previous, 5000);
    EXPECT_EQ(april.Accounts.FindByMode(1)->Month, 900);
    EXPECT_EQ(april.Accounts.FindByMode(2)->Previous, 10000);
    EXPECT_EQ(april.PreviousTotal, 30000);
    TBalance may;
    ASSERT_TRUE(may.Close(&office(), nullptr, 5, 2010));
    EXPECT_EQ(count("Select count(*) from RG_BALANCE_DETAIL where ID_BA = 3"), 2);
    // Loading again by key makes the next checks read stored values, not those left in memory by
    // Close.
    ASSERT_TRUE(may.Load(may.Key));
    // March and April together: cheques 5000 + 900 and cash 10000 make 15900. TotalAccount is not
    // doubled.
    EXPECT_EQ(may.TotalAccount.Previous, 15900);
    EXPECT_EQ(may.MonthTotal, 0);

    // Cancelling April frees its payment and its rows, in one go.
    ASSERT_TRUE(april.Delete());
    EXPECT_EQ(count("Select count(*) from RG_PAIEMENT where ID_BA = 2"), 0);
    EXPECT_EQ(count("Select count(*) from RG_BALANCE_DETAIL where ID_BA = 2"), 0);
    EXPECT_EQ(count("Select count(*) from RG_BALANCE"), 2);
}

// The amounts are powers of two, so a wrong sum tells which payments were counted. The payment of
// 4 on 1 March 2009 must be missing from February 2009, whose cash stays at 200 cents.
TEST_P(RegieBooks, MonthEndsAndThePreviousPeriod) {
    pay(1, 2, "1", "20080229");
    pay(2, 2, "2", "20090228");
    pay(3, 2, "4", "20090301");
    pay(4, 2, "8", "20091231");
    pay(5, 2, "16", "20100101");
    struct Case {
        int month, year;
        Cents cash, previous;
    } cases[] = {{2, 2008, 100, 0}, {2, 2009, 200, 0}, {12, 2009, 800, 0}, {1, 2010, 1600, 800}};
    // The order of the cases matters, as December must be stored before January is closed. Only
    // the month directly before is carried: December 2009 starts from 0 although February 2009 is
    // closed, while January 2010 finds December's 800 across the year's end.
    for (const Case& c : cases) {
        TBalance b;
        ASSERT_TRUE(b.Close(&office(), nullptr, c.month, c.year));
        EXPECT_EQ(b.Accounts.FindByMode(2)->Month, c.cash) << c.month << "/" << c.year;
        EXPECT_EQ(b.Accounts.FindByMode(2)->Previous, c.previous) << c.month << "/" << c.year;
    }
}

TEST_P(RegieBooks, PreviousCumulativeStaysWithinTheOffice) {
    exec("INSERT INTO RG_ZUZOV (ID_R, NUM_R, LIB_R, SIGN_R) VALUES (2, 'R-02', 'Annexe', 2)");
    pay(1, 2, "70", "20100310");
    // This moves the one payment in the table to the second office, so the first office has
    // nothing to carry.
    exec("UPDATE RG_PAIEMENT SET ID_R = 2");
    TZuzov annexe;
    ASSERT_TRUE(annexe.Load(2));
    TBalance other;
    ASSERT_TRUE(other.Close(&annexe, nullptr, 3, 2010));
    // The signatory kind comes from the office's SIGN_R, set to 2 above.
    EXPECT_EQ(other.SignatoryKind, 2);
    TBalance mine;
    ASSERT_TRUE(mine.Close(&office(), nullptr, 4, 2010));
    // The first office's April must not pick up the March balance closed by the other office; the
    // other office's own April does, with 70 as 7000 cents.
    EXPECT_EQ(mine.Accounts.FindByMode(2)->Previous, 0);
    TBalance next;
    ASSERT_TRUE(next.Close(&annexe, nullptr, 4, 2010));
    EXPECT_EQ(next.Accounts.FindByMode(2)->Previous, 7000);
}

TEST_P(RegieBooks, ServiceBalanceAndSearches) {
    pay(1, 2, "10", "20100310");
    pay(2, 2, "20", "20100311", "Salle d'accueil");
    const QString hall = "Salle d'accueil";
    TBalance b;
    ASSERT_TRUE(b.Close(&office(), &hall, 3, 2010));
    // The hall's payment of 20 alone, doubled: 2 x 2000. The 10 of the other service stays out.
    EXPECT_EQ(b.MonthTotal, 4000);
    TBalance april;
    ASSERT_TRUE(april.Close(&office(), nullptr, 4, 2010));
    exec("INSERT INTO RG_BALANCE (ID_BA, PERIODE_BA, MONTANT_BA, ID_R) VALUES (9, '200912', 0, 1)");

    TBalances list;
    // Balances come latest period first. A month without a year is ignored: year 0 with month 5
    // returns all three periods, though none of them is a May.
    struct Case {
        int year, month;
        QStringList periods;
    } cases[] = {{2010, 0, {"Avril 2010", "Mars 2010"}},
                 {2010, 3, {"Mars 2010"}},
                 {0, 5, {"Avril 2010", "Mars 2010", "Décembre 2009"}}};
    for (const Case& c : cases) {
        ASSERT_TRUE(list.Load(0, &office(), nullptr, {}, {}, c.year, c.month));
        QStringList periods;
        for (int i = 0; i < list.Count(); ++i)
            periods << list.Items(i)->PeriodText();
        EXPECT_EQ(periods, c.periods) << c.year << "/" << c.month;
    }
    // Without an office the service alone selects, and the April balance, closed for no service,
    // is left out.
    ASSERT_TRUE(list.Load(0, nullptr, &hall, {}, {}, 0, 0));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0)->Service, hall);
}

TEST_P(RegieBooks, ClosingLinksEveryCountedPaymentBeyondOneStatementsWorth) {
    exec("BEGIN");
    // Payment 700 lies in April, in the middle of the key range, so linking by first and last key
    // would wrongly take it in. The other 1002 alternate between modes 1 and 2.
    for (int id = 1; id <= 1003; ++id)
        pay(id, id % 2 + 1, "1", id == 700 ? "20100401" : "20100310");
    exec("COMMIT");
    TBalance b;
    ASSERT_TRUE(b.Close(&office(), nullptr, 3, 2010));
    // The list in memory and the links in the table are checked apart, since a link statement that
    // missed some keys would leave the list intact.
    EXPECT_EQ(b.CountedPayments.size(), 1002);
    EXPECT_EQ(count("Select count(*) from RG_PAIEMENT where ID_BA = 1"), 1002);
    EXPECT_EQ(count("Select count(*) from RG_PAIEMENT where ID_BA is null and ID_P = 700"), 1);
}

// A station lists a balance; another, on its own connection, cancels it and closes another
// month, which is given the freed key. The first station's cancel leaves that balance alone and
// says so; the balance listed again is cancelled.
TEST_P(RegieBooks, ABalanceCancelledElsewhereDoesNotTakeTheNewBalanceOfItsKey) {
    pay(1, 2, "100", "20100315");
    pay(2, 2, "40", "20100410");
    TBalance march;
    ASSERT_TRUE(march.Close(&office(), nullptr, 3, 2010));
    ASSERT_EQ(march.Key, 1);
    TBalances listed;
    ASSERT_TRUE(listed.Load(0, &office(), nullptr, {}, {}, 0, 0));
    ASSERT_EQ(listed.Count(), 1);

    // This second connection uses the same connection string; PostgreSQL also needs the user and
    // password at opening.
    ado::Connection station(data->ADOCnx.connectionString());
    if (postgres()) {
        const auto server = kalmora::test::postgresSettings();
        station.open(server->user, server->password);
    } else {
        station.open();
    }
    station.beginTrans(true);
    // Links and detail rows go before the balance they refer to, then key 1 is used again for
    // April. Its amount of 80 is the payment of 40 doubled, as Close would store it.
    for (const char* sql :
         {"UPDATE RG_PAIEMENT SET ID_BA = NULL WHERE ID_BA = 1",
          "DELETE FROM RG_BALANCE_DETAIL WHERE ID_BA = 1", "DELETE FROM RG_BALANCE WHERE ID_BA = 1",
          "INSERT INTO RG_BALANCE (ID_BA, ID_R, DT_BA, HR_BA, PERIODE_BA, MONTANT_BA) "
          "VALUES (1, 1, '20100430', '1800', '201004', 80)",
          "UPDATE RG_PAIEMENT SET ID_BA = 1 WHERE ID_P = 2"})
        station.execute(sql);
    // The other station commits and closes before the first one goes on; on SQLite a write still
    // pending would lock out the first connection.
    station.commitTrans();
    station.close();

    answers.clear();
    // Key 1 exists, but its row is now April's while the listed object still holds March, so a
    // match on the key alone must not be enough to delete.
    EXPECT_FALSE(listed.Items(0)->Delete());
    EXPECT_EQ(count("Select count(*) from RG_BALANCE where ID_BA = 1 and PERIODE_BA = '201004'"),
              1);
    EXPECT_EQ(count("Select count(*) from RG_PAIEMENT where ID_BA = 1"), 1);
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts()[0].contains(
        "La balance de la période Mars 2010 a déjà été annulée sur un autre poste"));

    // Once listed again, the object describes the April row and the same call succeeds, freeing
    // payment 2 as well.
    ASSERT_TRUE(listed.Load(0, &office(), nullptr, {}, {}, 0, 0));
    ASSERT_EQ(listed.Count(), 1);
    EXPECT_TRUE(listed.Items(0)->Delete());
    EXPECT_EQ(count("Select count(*) from RG_BALANCE"), 0);
    EXPECT_EQ(count("Select count(*) from RG_PAIEMENT where ID_BA is not null"), 0);
}

TEST_P(RegieBooks, FailedClosingStoresNothing) {
    pay(1, 2, "10", "20100310");
    // The detail rows cannot be written: the balance and the payments' links are rolled back.
    exec("DROP TABLE RG_BALANCE_DETAIL");
    TBalance b;
    EXPECT_FALSE(b.Close(&office(), nullptr, 3, 2010));
    // A 0 here also shows that the failed transaction was ended: PostgreSQL refuses queries inside
    // an aborted one, and count would not give 0.
    EXPECT_EQ(count("Select count(*) from RG_BALANCE"), 0);
    EXPECT_EQ(count("Select count(*) from RG_PAIEMENT where ID_BA is not null"), 0);
}
