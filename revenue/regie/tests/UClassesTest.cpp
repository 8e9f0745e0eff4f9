// Payments within the office's caps, slip numbers, storing and cancelling slips, money in cents.
#include "RegieFixture.h"
#include "UReportgen.h"

#include <QFile>
#include <atomic>
#include <thread>

using namespace regie;

namespace {
// Gives the amounts in list order, so a comparison checks both which payments were taken and how
// they were sorted.
QStringList amounts(const TPaiements& list) {
    QStringList out;
    for (int i = 0; i < list.Count(); ++i)
        out << list.Items(i)->AmountText();
    return out;
}
} // namespace

TEST(RegieMoney, CentsFromColumnValues) {
    // The awkward values are 0.1 + 0.2, which is slightly over 0.3 in binary and must still give
    // 30, and the text "1234.005", whose half cent rounds up to 123401. A null column counts as 0.
    struct Case {
        QVariant value;
        Cents cents;
    } cases[] = {
        {QVariant(), 0},           {QVariant(12.3), 1230},     {QVariant(0.1 + 0.2), 30},
        {QVariant("19.99"), 1999}, {QVariant("-0.5"), -50},    {QVariant("7"), 700},
        {QVariant(qlonglong(3)), 300}, {QVariant("1234.005"), 123401},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CentsFromVariant(c.value), c.cents) << c.value.toString().toStdString();
    EXPECT_EQ(CentsText(6050, u','), "60,50");
    // The sign has to be written apart from the euros: -5 / 100 is 0 in whole numbers, which would
    // lose the minus.
    EXPECT_EQ(CentsText(-5), "-0.05");
    EXPECT_EQ(CountFromText(" 3 "), 3);
    EXPECT_EQ(CountFromText(" "), 0);
    EXPECT_EQ(CountFromText("x"), 0);
}

// The tests follow a payment's life: inserted by SQL, loaded as waiting by TPaiements, handed to a
// TBordereau, then flagged with the slip's key in ID_BO by Save and freed again by Delete. Amounts
// are whole cents in memory and decimals in the tables. Questions and messages go through the
// scripted answers, which have to be queued before the call that asks.
class RegieDomain : public RegieFixture {};

TEST_P(RegieDomain, CashCapTakesPaymentsInOrderUntilTheMaximum) {
    pay(1, 2, "40", "20100301");
    pay(2, 2, "30", "20100302");
    pay(3, 2, "50", "20100303");
    reference.Param.CashOrder = 4; // by amount
    // The cap is in cents. Sorted by amount, 30 + 40 = 70 fits within 100, and adding 50 would
    // make 120, so the selection stops there and a message gives the cap.
    office().MaxCashSlip = 10000;
    TPaiements list;
    ASSERT_TRUE(list.Load(0, &office(), nullptr, &mode(2), {}, {}));
    EXPECT_EQ(amounts(list), QStringList({"30.00", "40.00"}));
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts()[0].contains(QString("(100.00") + QChar(0x20AC) + ")"));

    answers.clear();
    office().MaxCashSlip = 0; // no limit
    ASSERT_TRUE(list.Load(0, &office(), nullptr, &mode(2), {}, {}));
    EXPECT_EQ(amounts(list), QStringList({"30.00", "40.00", "50.00"}));
    EXPECT_TRUE(answers.texts().isEmpty());

    // One payment above the cap alone stops the selection before it.
    office().MaxCashSlip = 2000;
    // The smallest payment, 30.00, is already above 20.00. An empty selection is still a
    // successful load.
    ASSERT_TRUE(list.Load(0, &office(), nullptr, &mode(2), {}, {}));
    EXPECT_EQ(list.Count(), 0);
}

TEST_P(RegieDomain, ChequeCountCap) {
    pay(1, 1, "10", "20100301", "Cimetière", "A1");
    pay(2, 1, "11", "20100302", "Cimetière", "A2");
    pay(3, 1, "12", "20100303", "Cimetière", "A3");
    // With three cheques waiting, a cap of 2 cuts the list and says so, a cap of exactly 3 cuts
    // nothing and stays silent, and 0 means no limit.
    struct Case {
        int cap;
        int taken;
        bool message;
    } cases[] = {{2, 2, true}, {3, 3, false}, {0, 3, false}};
    for (const Case& c : cases) {
        answers.clear();
        office().MaxChequesPerSlip = c.cap;
        TPaiements list;
        ASSERT_TRUE(list.Load(0, &office(), nullptr, &mode(1), {}, {}));
        EXPECT_EQ(list.Count(), c.taken) << c.cap;
        EXPECT_EQ(!answers.texts().isEmpty(), c.message) << c.cap;
        if (c.message) {
            EXPECT_TRUE(answers.texts()[0].contains("(2)"));
        }
    }
}

TEST_P(RegieDomain, FiltersByServiceWithAQuoteAndByDates) {
    pay(1, 2, "5", "20100228", "Salle d'accueil");
    pay(2, 2, "6", "20100301", "Salle d'accueil");
    pay(3, 2, "7", "20100301");
    const QString service = "Salle d'accueil";
    TPaiements list;
    // Both date bounds are inclusive: a start of 1 March keeps the payment of that day, and the
    // end of 28 February below keeps the one of the 28th. A null date leaves that side open, and a
    // null service takes them all. Loading again replaces the list's content.
    ASSERT_TRUE(list.Load(0, &office(), &service, &mode(2), QDate(2010, 3, 1), {}));
    EXPECT_EQ(amounts(list), QStringList({"6.00"}));
    ASSERT_TRUE(list.Load(0, &office(), nullptr, &mode(2), {}, QDate(2010, 2, 28)));
    EXPECT_EQ(amounts(list), QStringList({"5.00"}));
}

TEST_P(RegieDomain, NumbersAskOnceThenFollowAndRestartEachYear) {
    TBordereau slip;
    slip.SetZuzov(&office());
    slip.SetMode(mode(2));
    slip.When = QDateTime(QDate(2010, 3, 15), QTime(10, 30));
    // No slip is stored yet, so the last number used is asked for and the next one returned: 41
    // gives 42. Cancelling counts as 0 and gives 1.
    answers.push(dialogs::Answer::ok("41"));
    EXPECT_EQ(slip.NextNumber(true), 42);
    answers.push(dialogs::Answer::cancel());
    EXPECT_EQ(slip.NextNumber(true), 1);
    // Three answers are used up in one call: the bad entry, the button closing the error message,
    // then the 7 given when the question is asked again.
    answers.push(dialogs::Answer::ok("x"));
    answers.push(dialogs::Answer::button(dialogs::mrOk));
    answers.push(dialogs::Answer::ok("7"));
    EXPECT_EQ(slip.NextNumber(true), 8);
    EXPECT_TRUE(answers.texts().contains("\r\n\r\nLa valeur entrée doit être numérique !"));

    exec("INSERT INTO RG_BORDEREAU (ID_BO, ID_R, ID_M, NUM_BO, DT_BO) VALUES (1, 1, 2, 41, "
         "'20091230')");
    answers.clear();
    // A stored slip, even from another year, is enough to stop the question. The year comes from
    // When: 2010 has no slip and starts at 1, while 2009 goes on from 41 to 42.
    EXPECT_EQ(slip.NextNumber(true), 1); // a new year, no question
    EXPECT_TRUE(answers.texts().isEmpty());
    slip.When = QDateTime(QDate(2009, 12, 31), QTime(9, 0));
    EXPECT_EQ(slip.NextNumber(true), 42);
    slip.Number = 42;
    // The text is the year followed by the number padded to six digits.
    EXPECT_EQ(slip.NumberText(), "2009000042");
}

TEST_P(RegieDomain, SaveStoresTheSlipAndFlagsItsPaymentsOrNothing) {
    pay(1, 2, "20.10", "20100301");
    pay(2, 2, "40.40", "20100302");
    TPaiements waiting;
    ASSERT_TRUE(waiting.Load(0, &office(), nullptr, &mode(2), {}, {}));
    // Each call builds a new slip on the same waiting payments, so the second one still holds
    // payments that the first has stored by then.
    auto make = [&] {
        auto s = std::make_unique<TBordereau>();
        s->Service = "Cimetière";
        s->SetZuzov(&office());
        s->SetMode(mode(2));
        s->SetPayments(waiting);
        // The counts match the payments: 3 x 20.00 + 0.50 = 60.50, which is also 20.10 + 40.40.
        s->Counts[10] = 3; // 3 x 20 euros
        s->Counts[5] = 1;  // 1 x 50 cents
        s->When = QDateTime(QDate(2010, 3, 31), QTime(17, 5));
        return s;
    };
    answers.push(dialogs::Answer::ok("0"));
    auto slip = make();
    slip->Prepare();
    EXPECT_EQ(slip->Number, 1);

    // A failure flagging the payments leaves nothing stored.
    database::Services().FailStatement = [](const QString& sql) {
        return sql.contains("Update RG_PAIEMENT set ID_BO = :ID_BO") ||
               sql.contains("RG_PAIEMENT SET ID_BO", Qt::CaseInsensitive);
    };
    EXPECT_EQ(slip->Save(), TBordereau::SaveResult::Failed);
    database::Services().FailStatement = nullptr;
    // No slip row and no flagged payment: the two writes stand or fall together.
    EXPECT_EQ(count("RG_BORDEREAU"), 0);
    EXPECT_EQ(count("RG_PAIEMENT", "ID_BO IS NOT NULL"), 0);

    // The same object is saved again: a failed save leaves it usable, with its number kept.
    EXPECT_EQ(slip->Save(), TBordereau::SaveResult::Saved);
    EXPECT_EQ(slip->Key, 1);
    EXPECT_EQ(text("SELECT TOTAL_BO FROM RG_BORDEREAU WHERE ID_BO = 1").toDouble(), 60.50);
    EXPECT_EQ(text("SELECT HR_BO FROM RG_BORDEREAU WHERE ID_BO = 1"), "1705");
    EXPECT_EQ(number("SELECT DETAIL_ESP_20E_BO FROM RG_BORDEREAU"), 3);
    EXPECT_EQ(number("SELECT DETAIL_ESP_50C_BO FROM RG_BORDEREAU"), 1);
    EXPECT_EQ(count("RG_PAIEMENT", "ID_BO = 1"), 2);
    EXPECT_EQ(slip->CashCountTotal(), slip->Total());

    // A second slip prepared on the same number: the number is shown again, nothing stored.
    auto other = make();
    other->Number = 1;
    // The first slip holds number 1, so Save moves this one to 2 and returns without storing. The
    // user sees the new number, and a second Save is needed to store it.
    EXPECT_EQ(other->Save(), TBordereau::SaveResult::NumberChanged);
    EXPECT_EQ(other->Number, 2);
    EXPECT_EQ(count("RG_BORDEREAU"), 1);

    TBordereaux found;
    ASSERT_TRUE(found.Load(1, nullptr, nullptr, {}, {}, nullptr));
    ASSERT_EQ(found.Count(), 1);
    TBordereau* stored = found.Items(0);
    // Read back from the 60.50 of the table as 6050 cents, just as the stored hour "1705" comes
    // back as 17:05.
    EXPECT_EQ(stored->Total(), 6050);
    EXPECT_EQ(stored->DateTimeText(), "31/03/2010 - 17:05");
    EXPECT_EQ(stored->Mode.Label, "Espèces");
    ASSERT_TRUE(stored->Delete());
    EXPECT_EQ(count("RG_BORDEREAU"), 0);
    EXPECT_EQ(count("RG_PAIEMENT", "ID_BO IS NULL"), 2); // waiting again
}

// A station lists a slip; another cancels it and stores a new slip, which is given the freed
// key (its own connection). The first station's cancel leaves that new slip alone and says so.
TEST_P(RegieDomain, ASlipCancelledElsewhereDoesNotTakeTheNewSlipOfItsKey) {
    exec("INSERT INTO RG_BORDEREAU (ID_BO, ID_R, ID_M, NUM_BO, DT_BO, HR_BO) VALUES (1, 1, 2, 5, "
         "'20100331', '1705')");
    pay(1, 2, "20.10", "20100301");
    exec("UPDATE RG_PAIEMENT SET ID_BO = 1");
    TBordereaux listed;
    ASSERT_TRUE(listed.Load(1, nullptr, nullptr, {}, {}, nullptr));
    ASSERT_EQ(listed.Count(), 1);
    // The other station's work, done in plain SQL so that the listed object knows nothing of it:
    // payment freed, slip deleted, new slip stored under the same key 1 but with another number
    // and date.
    exec("UPDATE RG_PAIEMENT SET ID_BO = NULL");
    exec("DELETE FROM RG_BORDEREAU WHERE ID_BO = 1");
    exec("INSERT INTO RG_BORDEREAU (ID_BO, ID_R, ID_M, NUM_BO, DT_BO, HR_BO) VALUES (1, 1, 2, 6, "
         "'20100401', '0900')");
    exec("UPDATE RG_PAIEMENT SET ID_BO = 1");
    answers.clear();
    // The key alone would match the new slip. The listed object still carries number 5 of 31
    // March, so the cancel has to find that its own slip is gone and leave row and payment
    // untouched.
    EXPECT_FALSE(listed.Items(0)->Delete());
    EXPECT_EQ(count("RG_BORDEREAU", "ID_BO = 1 AND NUM_BO = 6"), 1);
    EXPECT_EQ(count("RG_PAIEMENT", "ID_BO = 1"), 1);
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts()[0].contains("annulé sur un autre poste"));
}

TEST_P(RegieDomain, ChequeElementsCountDistinctCheques) {
    pay(1, 1, "10", "20100301", "Cimetière", "N1");
    pay(2, 1, "15", "20100301", "Cimetière", "N1");
    pay(3, 1, "20", "20100302", "Cimetière", "N2");
    TPaiements waiting;
    ASSERT_TRUE(waiting.Load(0, &office(), nullptr, &mode(1), {}, {}));
    TBordereau cheque;
    cheque.SetMode(mode(1));
    cheque.SetPayments(waiting);
    // Two payments share cheque N1, since the fixture gives every payment the same account and
    // bank: N1 and N2 make two elements, while the total still adds all three amounts, 10 + 15 +
    // 20 = 45. The same list in cash mode counts each payment.
    EXPECT_EQ(cheque.ElementCount(), 2);
    EXPECT_EQ(cheque.Total(), 4500);
    TBordereau cash;
    cash.SetMode(mode(2));
    cash.SetPayments(waiting);
    EXPECT_EQ(cash.ElementCount(), 3);
}

// Two windows loaded the same waiting payments before either saved: each payment lands in one
// slip, and each slip records what it really holds.
TEST_P(RegieDomain, TwoSlipsLoadedBeforeEitherSavesShareNoPayment) {
    pay(1, 2, "20.10", "20100301");
    pay(2, 2, "40.40", "20100302");
    auto make = [&](const TPaiements& payments) {
        auto s = std::make_unique<TBordereau>();
        s->SetZuzov(&office());
        s->SetMode(mode(2));
        s->SetPayments(payments);
        s->When = QDateTime(QDate(2010, 3, 31), QTime(17, 5));
        s->Number = 5;
        return s;
    };
    // One list holds both payments and the other only the first, as if loaded earlier. The lists
    // are built before any save, so they go stale once a slip is stored.
    TPaiements both, first;
    ASSERT_TRUE(both.Load(0, &office(), nullptr, &mode(2), {}, {}));
    first.Add(*both.Items(0));
    auto a = make(first); // loaded before the second payment came
    auto b = make(both);
    ASSERT_EQ(a->Save(), TBordereau::SaveResult::Saved);
    EXPECT_EQ(a->Taken.Count(), 0);

    // b drew the same number: shown again, then saved with what is still waiting
    ASSERT_EQ(b->Save(), TBordereau::SaveResult::NumberChanged);
    ASSERT_EQ(b->Save(), TBordereau::SaveResult::Saved);
    ASSERT_EQ(b->Taken.Count(), 1);
    EXPECT_EQ(b->Taken.Items(0)->Key, 1);
    EXPECT_EQ(b->Payments.Count(), 1);
    EXPECT_EQ(b->Total(), 4040);
    EXPECT_EQ(number("SELECT ID_BO FROM RG_PAIEMENT WHERE ID_P = 1"), a->Key);
    EXPECT_EQ(number("SELECT ID_BO FROM RG_PAIEMENT WHERE ID_P = 2"), b->Key);
    EXPECT_EQ(text("SELECT TOTAL_BO FROM RG_BORDEREAU WHERE ID_BO = " + QString::number(a->Key))
                  .toDouble(),
              20.10);
    EXPECT_EQ(text("SELECT TOTAL_BO FROM RG_BORDEREAU WHERE ID_BO = " + QString::number(b->Key))
                  .toDouble(),
              40.40);
    EXPECT_EQ(
        number("SELECT NB_ELEM_BO FROM RG_BORDEREAU WHERE ID_BO = " + QString::number(b->Key)), 1);

    // a third window holding only payments gone: nothing stored
    auto c = make(both);
    // A number other than the 5 already used, so that the result comes from the missing payments
    // and not from the number check.
    c->Number = 7;
    EXPECT_EQ(c->Save(), TBordereau::SaveResult::PaymentsTaken);
    EXPECT_EQ(c->Taken.Count(), 2);
    EXPECT_EQ(count("RG_BORDEREAU"), 2);
    // 20.10 + 40.40: no payment is counted in two slips.
    EXPECT_EQ(text("SELECT SUM(TOTAL_BO) FROM RG_BORDEREAU").toDouble(), 60.50);
}

// Another station, on its own connection, puts a payment in its slip while this one saves.
TEST_P(RegieDomain, ASlipSavedWhileAnotherStationTakesAPayment) {
    pay(1, 2, "20.10", "20100301");
    pay(2, 2, "40.40", "20100302");
    TBordereau slip;
    slip.SetZuzov(&office());
    slip.SetMode(mode(2));
    // Loaded before the other station starts, so this slip holds payment 1, which is about to be
    // taken.
    ASSERT_TRUE(slip.Payments.Load(0, &office(), nullptr, &mode(2), {}, {}));
    slip.When = QDateTime(QDate(2010, 3, 31), QTime(17, 5));
    slip.Number = 1;

    const QString cs = data->ADOCnx.connectionString();
    const auto server = kalmora::test::postgresSettings();
    // Tells the main thread that the other station has written its change and not yet committed
    // it.
    std::atomic<bool> holding = false;
    std::thread other([&] {
        ado::Connection station(cs);
        if (postgres())
            station.open(server->user, server->password);
        else
            station.open();
        station.beginTrans(true);
        // This slip also has number 1 but in the cheque mode, so it does not take the number of
        // the cash slip being saved.
        station.execute("INSERT INTO RG_BORDEREAU (ID_BO, ID_R, ID_M, NUM_BO, DT_BO, TOTAL_BO) "
                        "VALUES (90, 1, 1, 1, '20100331', 20.10)");
        station.execute("UPDATE RG_PAIEMENT SET ID_BO = 90 WHERE ID_P = 1 AND ID_BO IS NULL");
        holding = true;
        // Keeps the transaction open long enough for Save to start against an uncommitted change.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        station.commitTrans();
    });
    while (!holding)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The result is checked only after the join: a failed ASSERT returns at once, and destroying a
    // thread that is still joinable ends the program.
    const auto result = slip.Save();
    other.join();
    ASSERT_EQ(result, TBordereau::SaveResult::Saved);
    ASSERT_EQ(slip.Taken.Count(), 1);
    EXPECT_EQ(slip.Taken.Items(0)->Key, 1);
    EXPECT_EQ(number("SELECT ID_BO FROM RG_PAIEMENT WHERE ID_P = 1"), 90);
    EXPECT_EQ(number("SELECT ID_BO FROM RG_PAIEMENT WHERE ID_P = 2"), slip.Key);
    EXPECT_EQ(text("SELECT TOTAL_BO FROM RG_BORDEREAU WHERE ID_BO = " + QString::number(slip.Key))
                  .toDouble(),
              40.40);
}

// Covers the tests defined further down as well: GoogleTest expands the suite when the program
// starts, whatever the order in the source.
INSTANTIATE_TEST_SUITE_P(Engines, RegieDomain, KALMORA_ENGINES);

TEST_P(RegieDomain, PrintWritesTheSlipsDataAndItsPaymentList) {
    pay(1, 2, "20.10", "20100301");
    pay(2, 2, "40.40", "20100302");
    commun::TReportgen report(dir.path(), dir.path(), "RG");
    TBordereau slip;
    slip.Service = "Cimetière";
    slip.SetZuzov(&office());
    slip.SetMode(mode(2));
    ASSERT_TRUE(slip.Payments.Load(0, &office(), nullptr, &mode(2), {}, {}));
    slip.Counts[10] = 3;
    slip.Counts[5] = 1;
    slip.When = QDateTime(QDate(2010, 2, 28), QTime(8, 7));
    slip.Number = 12;
    EXPECT_EQ(slip.Print(report, false), 0); // no report library here: nothing shown
    const QString data = report.DataString();
    // A record is a name, a type letter and a value: C for text, D for a date, H for a time, N for
    // a number. The cash detail lists all fifteen counts in index order, so the 1 stands at index
    // 5 and the 3 at index 10. The number is 2010 followed by 000012.
    for (const char* record :
         {"([[Zavid:Libellé@#@C@#@Zavid principale]])", "([[Bordereau:Date@#@D@#@20100228]])",
          "([[Bordereau:Heure@#@H@#@0807]])", "([[Bordereau:Numéro@#@C@#@2010000012]])",
          "([[Bordereau:Montant total@#@N@#@60.50]])",
          "([[Bordereau:Détail des espèces@#@C@#@0,0,0,0,0,1,0,0,0,0,3,0,0,0,0]])",
          "([[Espèces:Billets:20€@#@N@#@3]])", "([[Paramètres:Commune:Nom@#@C@#@Valbrune]])"})
        EXPECT_TRUE(data.contains(QString::fromUtf8(record))) << record;
    ASSERT_EQ(report.ListFiles().size(), 1);
    QFile list(report.ListFiles()[0]);
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    const QByteArray body = list.readAll();
    EXPECT_TRUE(body.contains("20100302")) << body.constData();
    EXPECT_TRUE(body.contains("40.40"));
    // The list holds payment data, so neither the group nor other users may read the file.
    EXPECT_EQ(QFile(report.ListFiles()[0]).permissions() & (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions());
}

TEST_P(RegieDomain, OfficesAndOrdersStored) {
    TZuzov added;
    added.Label = "Annexe d'été";
    added.MaxCashSlip = 15050;
    added.SignatoryKind = 2;
    ASSERT_TRUE(added.Save());
    // The fixture has stored office 1, so the next key is 2.
    EXPECT_EQ(added.Key, 2);
    TZuzov read;
    ASSERT_TRUE(read.Load(2));
    EXPECT_EQ(read.Label, "Annexe d'été");
    EXPECT_EQ(read.MaxCashSlip, 15050);
    EXPECT_EQ(read.SignatoryText(), "Régisseur suppléant");
    EXPECT_FALSE(read.IsUsed());
    exec("INSERT INTO RG_BALANCE (ID_BA, ID_R) VALUES (1, 2)");
    EXPECT_TRUE(read.IsUsed()); // one balance is enough

    // The shared list was loaded by the fixture with one office and has to be read again to find
    // the second.
    reference.Regies.Load();
    ASSERT_EQ(reference.Regies.Count(), 2);
    // The balance goes first, so that the office is unused again when it is deleted.
    exec("DELETE FROM RG_BALANCE");
    ASSERT_TRUE(reference.Regies.Delete(reference.Regies.FindById(2)));
    EXPECT_EQ(reference.Regies.Count(), 1);
    EXPECT_EQ(count("RG_ZUZOV"), 1);

    reference.Param.SetCashOrder(3);
    reference.Param.SetChequeOrder(0); // unchanged: nothing written
    EXPECT_EQ(text("SELECT VALEUR_P FROM RG_PARAM WHERE CODE_P = 'BRD_TRI_ESP'"), "3");
    // A new object, so the order is read from the table and not from memory.
    TParam fresh;
    fresh.Load();
    EXPECT_EQ(fresh.CashOrder, 3);
    EXPECT_EQ(PaymentOrderClause(fresh.CashOrder), " order by REF_TXT_P, DT_PAIE_P, DT_SAISIE_P");
    // An unknown order code falls back to the clause of code 0.
    EXPECT_EQ(PaymentOrderClause(9), PaymentOrderClause(0));
}
