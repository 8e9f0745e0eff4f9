// The query wrapper's rewriting, the records against each engine, banks and the helpers.
#include "TillcoreFixture.h"

#include "UBanque.h"
#include "UFonctions.h"

#include <QFile>
#include <functional>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

using namespace tillcore;

// Each row sends one statement through DetectKind and then Qualify, for a given engine and schema
// prefix, and compares the whole rewritten text, blanks and keyword case included. A change in the
// rewriting that moves a single blank therefore shows up here.
TEST(cRequeteQualify, RewritesTablesPerKindOfStatementAndDatabase) {
    struct Case {
        // The prefix is put before the table as it stands, so it carries its own dot: "S." and
        // RG_BANQUE give S.RG_BANQUE, and an empty prefix leaves the name bare.
        ado::TTypeBase base;
        QString schema, sql, expected;
    };
    const QString banks = "Select ID_BQ, CODE_BQ, NOM_BQ, MNEMO_BQ from RG_BANQUE order by NOM_BQ";
    // Rules the expected texts fix: a select on SQL Server keeps its bare tables, while an insert
    // or delete there is prefixed; a comma list comes back with a blank after the comma, and a
    // closing alias gains one behind it; tables in subqueries are prefixed too; ALL_TABLES on
    // Oracle, the already qualified X.RG_BANQUE, and create and grant statements come back
    // unchanged.
    const Case cases[] = {
        {ado::tbOracle, "S.", banks,
         "Select ID_BQ, CODE_BQ, NOM_BQ, MNEMO_BQ from S.RG_BANQUE order by NOM_BQ"},
        {ado::tbSQLServer, "S.", banks, banks},
        {ado::tbPostGre, "public.", banks,
         "Select ID_BQ, CODE_BQ, NOM_BQ, MNEMO_BQ from public.RG_BANQUE order by NOM_BQ"},
        {ado::tbPostGre, "", banks, banks},
        {ado::tbOracle, "S.", "Select * from RG_PAIEMENT,RG_MODE_REGLT where 1 = 1",
         "Select * from S.RG_PAIEMENT, S.RG_MODE_REGLT where 1 = 1"},
        {ado::tbOracle, "S.", "Select count(*) from RG_PAIEMENT p, RG_MODE_REGLT m",
         "Select count(*) from S.RG_PAIEMENT p, S.RG_MODE_REGLT m "},
        {ado::tbOracle, "S.", "Select a from T1 where x in (Select y from T2 where z = 1)",
         "Select a from S.T1 where x in (Select y from S.T2 where z = 1)"},
        {ado::tbPostGre, "p.",
         "Select (select count(*) from A where x = 1) as N, (select max(k) from B where k is "
         "not null) as M from C where id = :id",
         "Select (select count(*) from p.A where x = 1) as N, (select max(k) from p.B where k is "
         "not null) as M from p.C where id = :id"},
        {ado::tbOracle, "S.", "SELECT OWNER FROM ALL_TABLES", "SELECT OWNER FROM ALL_TABLES"},
        {ado::tbSQLServer, "S.", "insert into RG_BANQUE (ID_BQ) values (:ID)",
         "Insert into S.RG_BANQUE (ID_BQ) values (:ID)"},
        {ado::tbAccess, "S.", "Insert into X.RG_BANQUE (ID_BQ) values (1)",
         "Insert into X.RG_BANQUE (ID_BQ) values (1)"},
        {ado::tbOracle, "S.", "Insert into T (A) Select A from U where B = 1",
         "Insert into S.T (A) Select A from S.U where B = 1"},
        {ado::tbMySql, "S.", "  update RG_ZUZOV set DERNB_QUIT_R = :N where ID_R = :ID_R ",
         "Update S.RG_ZUZOV set DERNB_QUIT_R = :N where ID_R = :ID_R"},
        {ado::tbSQLServer, "S.", "Delete from RG_PAIEMENT where ID_P = :ID_P",
         "Delete From S.RG_PAIEMENT where ID_P = :ID_P"},
        {ado::tbOracle, "S.", "CREATE TABLE T (A INT)", "CREATE TABLE T (A INT)"},
        {ado::tbOracle, "S.", "GRANT SELECT ON T TO U", "GRANT SELECT ON T TO U"},
        {ado::tbSQLite, "", "Delete from RG_PAIEMENT where ID_P = 1",
         "Delete From RG_PAIEMENT where ID_P = 1"},
    };
    // The kind is read from the trimmed text while Qualify gets the raw one, so the two blanks
    // before the update reach the rewriting, which has to drop them. The statement is streamed so
    // that a failure names its row.
    for (const Case& c : cases)
        EXPECT_EQ(cRequete::Qualify(c.sql, cRequete::DetectKind(c.sql.trimmed()), c.base, c.schema),
                  c.expected)
            << c.sql.toStdString();
}

// Letter case does not matter, but the keyword must be followed by something: a lone "SELECT" is
// unknown, like the empty text. A statement opening with WITH is unknown too, although a select
// follows.
TEST(cRequeteQualify, KindIsTheFirstWord) {
    const std::pair<const char*, quint8> cases[] = {
        {"select 1 from T", rkSelect}, {"INSERT into T", rkInsert},
        {"Update T set", rkUpdate},    {"delete from T", rkDelete},
        {"Create table", rkCreate},    {"ALTER table", rkAlter},
        {"grant all", rkGrant},        {"WITH x AS (select 1) select * from x", rkUnknown},
        {"SELECT", rkUnknown},         {"", rkUnknown}};
    for (const auto& [sql, kind] : cases)
        EXPECT_EQ(cRequete::DetectKind(sql), kind) << sql;
}

TEST(TillcoreHelpers, DatesItemsBanksAndMoney) {
    const QDate d(2026, 3, 10);
    // The packed and the dashed form give the same day. Month 13 and an empty text both give
    // ZeroDate, so a bad date is recognised by comparing with that one value.
    EXPECT_EQ(cFonctions::DateFromYyyymmdd("20260310"), d);
    EXPECT_EQ(cFonctions::DateFromYyyymmdd("2026-03-10"), d);
    EXPECT_EQ(cFonctions::DateFromYyyymmdd("20261310"), cFonctions::ZeroDate());
    EXPECT_EQ(cFonctions::DateFromYyyymmdd(""), cFonctions::ZeroDate());
    EXPECT_EQ(cFonctions::FormatYyyymmdd("20260310", "dd/MM/yyyy"), "10/03/2026");
    // Items are counted from 1 and not trimmed: the second of "a; b" keeps its blank. A position
    // past the last item gives an empty text.
    EXPECT_EQ(cFonctions::GetDelimitedItem("a; b", 2, u';'), " b");
    EXPECT_EQ(cFonctions::GetDelimitedItem("a;b", 3, u';'), "");

    // Four digits are the code itself. In a longer number the code is digits six to nine:
    // 300021234 and 30002123499 both give 1234. With nothing after the first five digits, fewer
    // than four digits, or letters, the code is 0, which stands for none.
    const std::pair<const char*, qint32> numbers[] = {
        {"1234", 1234}, {"300021234", 1234}, {"30002123499", 1234},
        {"30002", 0},   {"123", 0},          {"abcd", 0},
        {"", 0}};
    for (const auto& [number, code] : numbers)
        EXPECT_EQ(TListBanque::CodeOfNumber(number), code) << number;
    TListBanque banks;
    // The three banks give each search a duplicate to settle: code 1234 is held by items 0 and 1,
    // the name "Banque du Lac" by items 0 and 2.
    for (auto [code, name] :
         {std::pair{1234, "Banque du Lac"}, {1234, "Banque du Lac bis"}, {77, "Banque du Lac"}}) {
        auto b = std::make_unique<TBanque>();
        b->Code = code;
        b->Nom = name;
        // The list takes the bank over; from here on it is reached through Items, in the order of
        // adding.
        banks.Add(std::move(b));
    }
    // The number is reduced to code 1234, and the first bank holding it wins. "30002" reduces to
    // code 0 and must find no bank at all.
    EXPECT_EQ(banks.FindByNumber("300021234"), banks.Items(0));
    EXPECT_EQ(banks.FindByNumber("30002"), nullptr);
    EXPECT_EQ(banks.FindByName("Banque du Lac"), banks.Items(0)); // the first of two
    // FindByName wants the exact letter case, whereas Matches ignores it and accepts a part of the
    // name: "lac BIS" fits "Banque du Lac bis".
    EXPECT_EQ(banks.FindByName("banque du lac"), nullptr);
    EXPECT_TRUE(banks.Items(1)->Matches("lac BIS"));
    // Three banks fill positions 0 to 2, so 3 is just past the end and gives null.
    EXPECT_EQ(banks.Items(3), nullptr);

    TListModeReglement modes;
    // The two labels differ only in case, the accented letter included, so they count as one
    // label. A label never added has kind 0.
    modes.AddMode("Chèque", 1);
    modes.AddMode("CHÈQUE", 5);
    EXPECT_EQ(modes.KindOf("chèque"), 5); // the later of two
    EXPECT_EQ(modes.KindOf("Carte"), 0);

    // Each amount becomes whole cents before the addition, 10 + 20 = 30, so the inexact binary
    // forms of 0.1 and 0.2 never reach the sum.
    EXPECT_EQ(CentsFromDouble(0.1) + CentsFromDouble(0.2), 30);
    // The comma is read as the decimal sign and the half cent is rounded up: 1234.5 cents become
    // 1235.
    EXPECT_EQ(CentsFromText("12,345"), 1235);
    EXPECT_EQ(CentsFromVariant(QVariant("0.30")), 30);
    // Five cents have no whole part to carry the sign, so the minus has to be written before the
    // zero. The suffix is appended as given, its blank included.
    EXPECT_EQ(CentsText(-5, " €"), "-0.05 €");
}

// Two entries are logged and read back by line position. The messages stand at positions 1 and 6,
// five lines apart, so an extra blank line at the head of the file or between the entries shifts
// them and fails the test.
TEST(TillcoreHelpers, TraceEntriesAreOwnerOnlyAndStartWithoutBlankLines) {
    QTemporaryDir dir;
    cFonctions f(dir.path() + "/hote");
    // The constructor gets a path without an extension and derives the trace names from it.
    EXPECT_EQ(f.SqlFile, dir.path() + "/hote.trc");
    f.LogError("premier", "détail", "");
    f.LogError("second", "", "");
    QFile file(f.ErrorFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n");
    // value() gives an empty text past the end of the list, so a file that is too short fails the
    // comparison instead of stopping the program.
    EXPECT_EQ(lines.value(1), "premier");
    EXPECT_EQ(lines.value(2), "détail");
    EXPECT_EQ(lines.value(3), "");
    EXPECT_EQ(lines.value(6), "second");
    // Only the read bits of the group and of others are looked at; what the owner may do is left
    // open.
    EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    // a link in the trace's place is not written through
    QFile::remove(f.SqlFile);
    // The link points at a file that does not exist, so writing through it would create
    // "ailleurs". The trace written just before has to be removed first, because a link cannot be
    // made under a name already taken.
    QFile::link(dir.path() + "/ailleurs", f.SqlFile);
    f.TraceSql("x", "", "");
    EXPECT_FALSE(QFile::exists(dir.path() + "/ailleurs"));
}

// The empty class gives these tests a suite name of their own, which the instantiation at the end
// runs over the engines; set-up and helpers stay in the fixture.
class TillcoreRecords : public TillcoreFixture {};

// Messages shown by the library are collected in answers. Each block compares the full list and
// clears it before the next one, so a message too many fails as surely as a missing one.
TEST_P(TillcoreRecords, WrappersBindTraceAndReport) {
    startLibrary();
    {
        // The block ends the wrapper's life before the texts are compared, which also gives back
        // the query it borrowed.
        cRequete q("Select ID_R from RG_ZUZOV where ID_R = :ID_R");
        q.SetParam("ID_R", 1);
        // Setting a parameter again replaces its value, and the trace keeps one entry for it, not
        // two.
        q.SetParam("ID_R", 2);
        EXPECT_EQ(q.ParamTrace, QStringList{"ID_R=2"});
        // A parameter the statement does not have is reported, yet the wrapper stays usable: the
        // query still runs with ID_R = 2.
        q.SetParam("ABSENT", 1);
        EXPECT_TRUE(q.Execute());
        EXPECT_EQ(IntOf(q.FieldValue("ID_R")), 2);
        // The values are ignored on purpose; what counts is that each bad read leaves one message.
        // The select has a single column, so position 4 is refused and the text counts 1
        // available.
        q.FieldValue("NOPE");
        q.FieldValueAt(4);
    }
    // The messages come in the order of the calls. The first quotes the statement after its
    // rewriting, which is why the schema is taken from the connection and not written out.
    EXPECT_EQ(answers.texts(),
              (QStringList{"Le paramètre \"ABSENT\" est introuvable dans la requête\r\n"
                           "Select ID_R from " +
                               FDataModule->AdoCnx.Schema + "RG_ZUZOV where ID_R = :ID_R",
                           "Le champ \"NOPE\"\r\nn'existe pas dans la requête...",
                           "La requête ne contient pas suffisament de champs\r\nN° demandé  : "
                           "4\r\nDisponibles : 1"}));
    answers.clear();
    {
        // A number parameter given a text that is no number keeps its value.
        cRequete q("Select ID_R from RG_ZUZOV where ID_R = :ID_R");
        q.SetParam("ID_R", 1);
        q.SetParam("ID_R", "un");
        EXPECT_EQ(answers.texts(),
                  QStringList{"Erreur lors de la conversion du paramètre \"ID_R\""});
        // The trace holds what was asked for and not what is bound: it says "un" while the query
        // runs with 1.
        EXPECT_EQ(q.ParamTrace, QStringList{"ID_R=un"});
        ASSERT_TRUE(q.Execute());
        EXPECT_EQ(IntOf(q.FieldValue("ID_R")), 1);
    }
    answers.clear();
    {
        // This statement has no known kind, so Execute refuses it with a message of its own.
        cRequete q("WITH x AS (select 1) select * from x");
        EXPECT_FALSE(q.Execute());
        // Here the kind is known and the failure comes from the engine, which has no such column.
        // The error trace must then show the statement with its values filled in: the text quoted
        // with its inner quote doubled, the number bare.
        cRequete bad("Update RG_ZUZOV set NO_SUCH_COLUMN = :V where ID_R = :ID_R");
        bad.SetParam("V", "it's");
        bad.SetParam("ID_R", 1);
        EXPECT_FALSE(bad.Execute());
    }
    // An assertion and not a mere expectation, because at() on a list that is too short would stop
    // the whole program.
    ASSERT_EQ(answers.texts().size(), 2);
    EXPECT_EQ(answers.texts().at(0), "Le type de requête est inconnu.");
    QFile trace(Fonctions->ErrorFile);
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        QString::fromUtf8(trace.readAll()).contains("NO_SUCH_COLUMN = 'it''s' where ID_R = 1"));

    // five wrappers at once borrow the five queries; a sixth gets none and runs nothing
    answers.clear();
    // The wrappers are held through pointers so that pop_back can end one of them at a chosen
    // moment and free its query.
    std::vector<std::unique_ptr<cRequete>> held;
    for (int i = 0; i < 5; ++i)
        held.push_back(std::make_unique<cRequete>("Select ID_R from RG_ZUZOV"));
    EXPECT_TRUE(answers.texts().isEmpty());
    // The refusal is reported on construction already. This wrapper lives on to the end of the
    // test, so the last one below succeeds thanks to the query freed by pop_back and to nothing
    // else.
    cRequete sixth("Select ID_R from RG_ZUZOV");
    EXPECT_EQ(answers.texts(), QStringList{"Aucune instance de requête disponible"});
    EXPECT_FALSE(sixth.Execute());
    held.pop_back();
    cRequete again("Select ID_R from RG_ZUZOV");
    EXPECT_TRUE(again.Execute());
}

// A headless refusal says why, to the host and in the error trace; a régie without its row
// takes its checks one by one and its payment is stored all the same.
TEST_P(TillcoreRecords, HeadlessRefusalsSayWhyAndARegieWithoutItsRowStores) {
    startLibrary();
    // For régie 1 the later slip decides: 10 March is refused with 15/12/2026 in the message, 16
    // December passes. For régie 5 the balance of 1 April refuses 15 March and lets 2 April
    // through.
    exec("INSERT INTO RG_BORDEREAU (ID_BO, ID_R, NUM_BO, DT_BO) VALUES (1, 1, '1', '20260320');"
         "INSERT INTO RG_BORDEREAU (ID_BO, ID_R, NUM_BO, DT_BO) VALUES (2, 1, '2', '20261215');"
         "INSERT INTO RG_BALANCE (ID_BA, ID_R, DT_BA, PERIODE_BA) VALUES (1, 5, '20260401', "
         "'202603')");
    // A fresh payment for each case, since a successful save writes the key into the object. The
    // amount is in cents, 500 being 5.00, and the mode is given by label and kind instead of by
    // its key.
    auto payment = [](const QString& day) {
        TPaiement p;
        p.DT_SAISIE_P = "20260310";
        p.DT_PAIE_P = day;
        p.MONTANT_P = 500;
        p.REF_P = 7;
        p.REF_TXT_P = "Concession 7";
        p.REF_TYPE_P = "CONCESSION";
        p.LIB_M = "Espèces";
        p.TYPE_M = 2;
        p.TYPE_P = "Renouvellement";
        p.SERVICE_P = "Cimetière";
        return p;
    };
    struct Case {
        qint32 regie;
        QString day;
        int result;
        QString message;
    };
    // A refusal gives -1 and a stored payment 1. The successful rows expect an empty message and
    // follow refusals, so the text of an earlier refusal must not linger.
    const Case cases[] = {
        {1, "20260310", -1,
         "Paiement refusé : la date de paiement (10/03/2026) précède un bordereau de remise de "
         "la régie 1 daté du 15/12/2026 : la période est close."},
        {1, "", -1, "Paiement refusé : la date de paiement n'est pas renseignée."},
        {5, "20260315", -1,
         "Paiement refusé : la date de paiement (15/03/2026) précède une balance de la régie 5 "
         ": la période est close."},
        {5, "20260402", 1, ""},
        {1, "20261216", 1, ""},
    };
    for (const Case& c : cases) {
        // The régie is set on the shared object as well as on the payment, so that both agree when
        // the loop moves from one régie to the other.
        Zuzov->Regie = c.regie;
        TPaiement p = payment(c.day);
        p.ID_R = c.regie;
        EXPECT_EQ(Zuzov->SaveHeadless(p), c.result) << c.regie << " " << c.day.toStdString();
        EXPECT_EQ(Zuzov->LastMessage, c.message);
        // The key is looked up only after a success; it must belong to a row of the régie that was
        // asked for.
        if (c.result == 1)
            EXPECT_EQ(
                count("RG_PAIEMENT", QString("ID_P = %1 AND ID_R = %2").arg(p.ID_P).arg(c.regie)),
                1);
    }
    // Refusals and successes alike must leave no transaction open, and of the five attempts only
    // two have a row.
    EXPECT_FALSE(FDataModule->Connection()->inTransaction());
    EXPECT_EQ(count("RG_PAIEMENT"), 2);
    QFile trace(Fonctions->ErrorFile);
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(trace.readAll());
    EXPECT_TRUE(written.contains(cases[0].message)) << written.toStdString();
    EXPECT_TRUE(written.contains(cases[2].message));
}

// The steps all work on one counter and depend on their order: the direct call draws 1, the first
// save 2, and the save with the long reference type 3 where the engine accepts it. A step added or
// moved changes the numbers expected after it.
TEST_P(TillcoreRecords, ReceiptNumbersAndLabelRows) {
    startLibrary();
    EXPECT_TRUE(Zuzov->AutoQuittance);
    EXPECT_EQ(Zuzov->LibRegie, "Régie des cimetières");
    // The limit is held in cents: 10000 is 100.00.
    EXPECT_EQ(Zuzov->MaxEspeces, 10000);
    bool ok = false;
    EXPECT_EQ(Zuzov->NextReceiptNumber(&ok), 1); // a null counter counts as 0
    EXPECT_TRUE(ok);
    // The counter is read back from the table because a number that was returned but not stored
    // would be handed out again.
    EXPECT_EQ(number("SELECT DERNB_QUIT_R FROM RG_ZUZOV WHERE ID_R = 1"), 1);
    // ModeId looks a label up and creates it when absent. "Espèces" is found under key 2 and the
    // kind 7 offered with it is ignored; "Carte" is new and gets key 3 with kind 4.
    EXPECT_EQ(Zuzov->ModeId("Espèces", 7), 2); // an existing label keeps its kind
    EXPECT_EQ(Zuzov->ModeId("Carte", 4), 3);
    EXPECT_EQ(number("SELECT TYPE_M FROM RG_MODE_REGLT WHERE ID_M = 3"), 4);

    // a new payment drawing its number in its insert's transaction
    TPaiement p;
    p.ID_R = 1;
    p.DT_SAISIE_P = p.DT_PAIE_P = "20260310";
    p.MONTANT_P = 1250;
    p.REF_P = 7;
    p.REF_TXT_P = "Concession 7";
    p.REF_TYPE_P = "CONCESSION";
    p.ID_M = 2;
    // True asks for an automatic receipt number. The payment is the first row and gets key 1, but
    // receipt 2, because 1 went to the direct call above.
    ASSERT_TRUE(p.Save(true));
    EXPECT_EQ(p.ID_P, 1);
    EXPECT_EQ(p.QUITT_NUM_P, "2");
    // a refused insert uses up no number
    TPaiement tooBig = p;
    // The copy carries the key of the stored payment; -1 makes it count as new, so that it is
    // inserted and not written over the first one.
    tooBig.ID_P = -1;
    tooBig.REF_TYPE_P = QString(40, u'X'); // longer than its column
    answers.clear();
    // The outcome depends on the engine and is kept for the last look at the counter below, which
    // expects 3 after an accepted insert and 2 after a refused one.
    const bool stored = tooBig.Save(true);
    if (postgres()) { // SQLite keeps any length
        EXPECT_FALSE(stored);
        EXPECT_EQ(number("SELECT DERNB_QUIT_R FROM RG_ZUZOV WHERE ID_R = 1"), 2);
        EXPECT_EQ(answers.texts().size(), 1); // the retry's error only
    }
    // an unreadable counter fails the save and leaves the counter alone
    Zuzov->Regie = 99;
    // The copy still carries ID_R 1 while the current régie is 99. The message names 99, so the
    // counter is looked up by the current régie and not by the one in the payment.
    TPaiement lost = p;
    lost.ID_P = -1;
    answers.clear();
    EXPECT_FALSE(lost.Save(true));
    // After the failure the object must still count as new; a key left in it would turn the next
    // save into a change of a row that does not exist.
    EXPECT_EQ(lost.ID_P, -1);
    ASSERT_EQ(answers.texts().size(), 1); // said, once
    EXPECT_TRUE(answers.texts().last().contains(
        "Aucun numéro de quittance ne peut être attribué : la régie 99 est introuvable."));
    EXPECT_EQ(count("RG_PAIEMENT", "ID_R = 99"), 0);
    EXPECT_EQ(number("SELECT DERNB_QUIT_R FROM RG_ZUZOV WHERE ID_R = 1"), stored ? 3 : 2);

    // an update leaves status, slip and balance as they were
    exec("UPDATE RG_PAIEMENT SET STATUT_P = 5 WHERE ID_P = 1");
    // The object still holds the status of its first save while the row now has 5, so an update
    // that wrote the status as well would put the old one back.
    p.MONTANT_P = 1300;
    ASSERT_TRUE(p.Save());
    EXPECT_EQ(number("SELECT STATUT_P FROM RG_PAIEMENT WHERE ID_P = 1"), 5);
    // The object counts in cents and the table in whole units with decimals: 1300 is stored as
    // 13.00.
    EXPECT_EQ(text("SELECT MONTANT_P FROM RG_PAIEMENT WHERE ID_P = 1").toDouble(), 13.0);
}

// A station holds its newest payment when another deletes it and stores a payment of another
// reference, which is given the freed key (its own connection). The first station's change and
// deletion then leave that payment alone, and say why.
TEST_P(TillcoreRecords, AHeldPaymentDeletedElsewhereIsNotWrittenOverItsKey) {
    startLibrary();
    TPaiement held;
    held.ID_R = 1;
    held.DT_SAISIE_P = held.DT_PAIE_P = "20260310";
    held.MONTANT_P = 1250;
    held.REF_P = 7;
    held.REF_TXT_P = "Concession 7";
    held.REF_TYPE_P = "CONCESSION";
    held.ID_M = 2;
    ASSERT_TRUE(held.Save(true));
    // The key is kept apart from the object, so that the new row and the checks do not depend on
    // what the failed calls do to it.
    const qint32 key = held.ID_P;
    exec(QString("DELETE FROM RG_PAIEMENT WHERE ID_P = %1").arg(key));
    // The new row has the same key but reference 9 where the held payment has 7. A check on the
    // key alone would find a row and take it for the held one.
    exec(QString("INSERT INTO RG_PAIEMENT (ID_P, DT_SAISIE_P, DT_PAIE_P, MONTANT_P, REF_P, "
                 "REF_TYPE_P, REF_TXT_P, STATUT_P, ID_R, ID_M) VALUES (%1, '20260311', "
                 "'20260311', 4000, 9, 'CONCESSION', 'Concession 9', 0, 1, 2)")
             .arg(key));
    answers.clear();
    held.MONTANT_P = 1300;
    // Both calls have to fail. The row must then still have its reference and its 4000, which was
    // written by SQL and is in whole units, not cents.
    EXPECT_FALSE(held.Save());
    EXPECT_FALSE(held.Delete());
    EXPECT_EQ(count("RG_PAIEMENT", QString("ID_P = %1 AND REF_P = 9").arg(key)), 1);
    EXPECT_EQ(
        text(QString("SELECT MONTANT_P FROM RG_PAIEMENT WHERE ID_P = %1").arg(key)).toDouble(),
        4000.0);
    // One message for each refused call; the first has to name the deletion as the reason.
    ASSERT_EQ(answers.texts().size(), 2);
    EXPECT_TRUE(answers.texts().first().contains("supprimé sur un autre poste"));
}

// The server ends the library's session (as a restart does): the next payment is stored on a
// new connection instead of being refused until the host restarts.
TEST_P(TillcoreRecords, APaymentAfterTheServerDroppedTheConnectionIsStored) {
    if (!postgres())
        return; // a file base has no server to lose
    startLibrary();
    auto payment = [](int ref) {
        TPaiement p;
        p.ID_R = 1;
        p.DT_SAISIE_P = p.DT_PAIE_P = "20260310";
        p.MONTANT_P = 1250;
        p.REF_P = ref;
        p.REF_TXT_P = "Concession";
        p.REF_TYPE_P = "CONCESSION";
        p.ID_M = 2;
        return p;
    };
    // This save shows that the connection works before it is cut, so a later failure can only come
    // from the cut.
    TPaiement first = payment(1);
    ASSERT_TRUE(first.Save(true));
    // The session number is asked for on the library's own connection, since that is the session
    // to end. The query is closed before the test ends the session from its side.
    ado::Query pid(*FDataModule->Connection());
    pid.setSql("SELECT pg_backend_pid()");
    pid.open();
    const int backend = pid.field(0).asInteger();
    pid.close();
    exec(QString("SELECT pg_terminate_backend(%1)").arg(backend));
    answers.clear();
    // This save meets the dead connection. It must be stored, and once only: the count would show
    // a retry that wrote the payment twice.
    TPaiement second = payment(2);
    EXPECT_TRUE(second.Save(true)) << answers.texts().join("\n").toStdString();
    EXPECT_EQ(count("RG_PAIEMENT", "REF_P = 2"), 1);
    // A further save shows that the new connection goes on working after the first use.
    TPaiement third = payment(3);
    EXPECT_TRUE(third.Save(true));
    EXPECT_EQ(count("RG_PAIEMENT"), 3);
}

namespace {

// Two stations, each a process with its own objects and connection to the named connection,
// released together through a gate; each saves perStation new payments of régie 1 with an
// automatic receipt number. Returns the receipt numbers stored, once each.
std::multiset<qint32> twoStationsSaving(const QString& connection, const QString& folder,
                                        int perStation) {
    // One pipe releases the stations together; each station has another to send its numbers back.
    int gate[2];
    EXPECT_EQ(pipe(gate), 0);
    int pipes[2][2];
    pid_t children[2];
    // The stations connect after the fork, each for itself. A database connection shared by two
    // processes would mix their traffic.
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(pipe(pipes[s]), 0);
        children[s] = fork();
        if (children[s] == 0) {
            // The child closes the ends it does not use. Without its own copy of the gate's write
            // end, its read returns 0 if the parent goes away, and the child leaves instead of
            // waiting for ever.
            close(pipes[s][0]);
            close(gate[1]);
            if (!connectStation(connection, folder + "/station"))
                _exit(3);
            // The child waits here with its connection already open, so that connecting does not
            // spread the saves out in time.
            char go = 0;
            if (read(gate[0], &go, 1) != 1)
                _exit(5);
            for (int i = 0; i < perStation; ++i) {
                TPaiement p;
                p.DT_SAISIE_P = p.DT_PAIE_P = "20260310";
                p.MONTANT_P = 100 + i;
                p.REF_P = s + 1;
                p.REF_TXT_P = "Concession";
                p.REF_TYPE_P = "CONCESSION";
                p.ID_R = 1;
                p.ID_M = 1;
                // Receipt numbers start at 1, so 0 is free to stand for a refused save. It is sent
                // like the others and counted by the caller.
                const qint32 n = p.Save(true) ? p.QUITT_NUM_P.toInt() : 0;
                if (n == 0) // the refusal, for the test's output
                    fprintf(stderr, "station %d: %s\n", s + 1,
                            qPrintable(FDataModule->Connection()->lastError()));
                // A write this small to a pipe is never split, so the parent reads whole numbers.
                if (write(pipes[s][1], &n, sizeof n) != sizeof n)
                    _exit(4);
            }
            FDataModule->AdoCnx.Disconnect();
            // _exit skips the destructors and exit handlers inherited from the test process, which
            // would otherwise close what the parent still uses, and keeps the child from running
            // on into the rest of the test. The codes 3, 4 and 5 tell which step failed.
            _exit(0);
        }
        EXPECT_GE(children[s], 0);
        // The parent has to drop its copy of the write end, or its read loop would never see the
        // end of the data. Done before the next fork, this also keeps the second station from
        // inheriting it.
        close(pipes[s][1]);
    }
    close(gate[0]);
    // Two bytes, one for each station to read. A station still connecting finds its byte waiting
    // in the pipe.
    EXPECT_EQ(write(gate[1], "go", 2), 2);
    close(gate[1]);
    // A multiset keeps duplicates, so a number given to both stations stays visible to the checks.
    std::multiset<qint32> drawn;
    // The stations are read one after the other. The second need not wait meanwhile: its numbers,
    // 400 bytes for 100 saves, fit in the pipe.
    for (int s = 0; s < 2; ++s) {
        qint32 n = 0;
        while (read(pipes[s][0], &n, sizeof n) == sizeof n)
            drawn.insert(n);
        close(pipes[s][0]);
        int status = 0;
        waitpid(children[s], &status, 0);
        // The status shown is the raw one from waitpid, where an exit code of 3 reads as 768.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    return drawn;
}

// For a total of 200 there must be no refusal, 200 different numbers, 200 in all, the lowest 1 and
// the highest 200. Together this leaves only 1 to 200, each once: a duplicate makes the set
// smaller, and a gap pushes the highest number up.
void expectEveryReceiptOnce(const std::multiset<qint32>& drawn, int total) {
    EXPECT_EQ(drawn.count(0), 0u) << "saves refused";
    EXPECT_EQ(std::set<qint32>(drawn.begin(), drawn.end()).size(), size_t(total));
    EXPECT_EQ(drawn.size(), size_t(total));
    // An empty multiset has no first or last element to read; the size check has already reported
    // that case.
    if (!drawn.empty()) {
        EXPECT_EQ(*drawn.begin(), 1);
        EXPECT_EQ(*drawn.rbegin(), total);
    }
}

// Station 1 stores two payments without a window; another station deletes the newest; two
// stations then store payments at once, and station 1 one more. The deleted key is given to
// none of them: read by that key, nothing comes back.
void expectNoKeyGivenAgain(const QString& connection, const QString& folder,
                           const std::function<void(const QString&)>& exec,
                           const std::function<qlonglong(const QString&)>& number) {
    // The helper gets its SQL access as two functions because its callers hold different
    // connections. They serve the deletion and the counts, while the stations connect through the
    // named connection.
    auto headless = [](qint32 ref) {
        TPaiement p;
        p.ID_R = 1;
        p.DT_SAISIE_P = p.DT_PAIE_P = "20260310";
        p.MONTANT_P = 2500;
        p.REF_P = ref;
        p.REF_TXT_P = "Concession";
        p.REF_TYPE_P = "CONCESSION";
        p.LIB_M = "Chèque";
        p.TYPE_M = 1;
        p.TYPE_P = "Renouvellement";
        p.SERVICE_P = "Cimetière";
        return p;
    };
    ASSERT_TRUE(connectStation(connection, folder + "/station"));
    for (int i = 0; i < 2; ++i) {
        TPaiement p = headless(7);
        ASSERT_EQ(Zuzov->SaveHeadless(p), 1) << Zuzov->LastMessage.toStdString();
        EXPECT_EQ(p.ID_P, i + 1);
    }
    // The station is closed before the deletion and the fork, so the deletion comes from elsewhere
    // and the children start without its connection.
    stopStation();
    // Key 2 is the highest at this point. A next key worked out from the remaining rows would be 2
    // again, which is exactly what must not happen.
    exec("DELETE FROM RG_PAIEMENT WHERE ID_P = 2");

    constexpr int perStation = 20;
    const std::multiset<qint32> receipts = twoStationsSaving(connection, folder, perStation);
    EXPECT_EQ(receipts.count(0), 0u) << "saves refused";

    ASSERT_TRUE(connectStation(connection, folder + "/station"));
    TPaiement last = headless(9);
    EXPECT_EQ(Zuzov->SaveHeadless(last), 1) << Zuzov->LastMessage.toStdString();
    // The first two payments had keys 1 and 2, the stations' 2 × 20 = 40 take 3 to 42, and this
    // one gets 43.
    EXPECT_EQ(last.ID_P, 3 + 2 * perStation);
    // The object read back belongs to the caller, hence the unique_ptr. The text after the check
    // is built only when it fails, which is when there is an object to read the reference from.
    std::unique_ptr<TPaiement> deleted(TListPaiement::LoadById(2));
    EXPECT_FALSE(deleted) << "read as the payment of reference " << deleted->REF_P;
    stopStation();
    EXPECT_EQ(number("SELECT count(*) FROM RG_PAIEMENT WHERE ID_P = 2"), 0);
    // One of the first two is left, with the 40 of the stations and the last: 42 rows under keys
    // reaching 43, so 2 is the one gap.
    EXPECT_EQ(number("SELECT count(*) FROM RG_PAIEMENT"), 2 + 2 * perStation);
    EXPECT_EQ(number("SELECT min(ID_P) FROM RG_PAIEMENT WHERE ID_P > 1"), 3);
    EXPECT_EQ(number("SELECT max(ID_P) FROM RG_PAIEMENT"), 3 + 2 * perStation);
}

} // namespace

TEST_P(TillcoreRecords, ADeletedKeyIsGivenToNoLaterPayment) {
    expectNoKeyGivenAgain(
        "Caisse test", dir.path(), [this](const QString& sql) { exec(sql); },
        [this](const QString& sql) { return number(sql); });
}

// The library is not started in the test process; each station starts its own copy after the fork.
TEST_P(TillcoreRecords, TwoStationsSavingTogetherEachGetTheirOwnReceiptNumber) {
    constexpr int perStation = 100;
    expectEveryReceiptOnce(twoStationsSaving("Caisse test", dir.path(), perStation),
                           2 * perStation);
    // The counter has to match the number of saves: above it, numbers were drawn and lost; below
    // it, some were given twice.
    EXPECT_EQ(number("SELECT DERNB_QUIT_R FROM RG_ZUZOV WHERE ID_R = 1"), 2 * perStation);
    EXPECT_EQ(count("RG_PAIEMENT"), 2 * perStation);
    EXPECT_EQ(number("SELECT count(DISTINCT QUITT_NUM_P) FROM RG_PAIEMENT"), 2 * perStation);
}

// An office on a fresh MariaDB database, "Caisse my" among the named connections of a registry
// in the test's folder: the revenue tables the library reads, régie 1 numbering its receipts
// and a cheque mode.
class TillcoreMariadb : public ::testing::Test {
protected:
    void SetUp() override {
        KALMORA_REQUIRE_MARIADB(server);
        db = kalmora::test::createMariadbDatabase(server, "till");
        ASSERT_TRUE(dir.isValid());
        // The registry files are named before the entry is saved, so it lands in the test's
        // folder. The stations inherit these variables through the fork and find the connection
        // there.
        qputenv("KALMORA_REGISTRY_USER", (dir.path() + "/user.reg").toUtf8());
        qputenv("KALMORA_REGISTRY_MACHINE", (dir.path() + "/machine.reg").toUtf8());
        const QString cnxString = QString("Provider=MySQLProv;Data Source=%1;Location=%2;Port=%3")
                                      .arg(db.database, db.host)
                                      .arg(db.port);
        // This connection belongs to the test and serves the tables and the checks; the stations
        // open theirs from the saved entry.
        c.setConnectionString(cnxString);
        c.open(db.user, db.password);
        // ID_P is a plain key without automatic numbering, so the library has to supply it. The
        // row of régie 1 leaves its counter null, which makes the first receipt number 1, and mode
        // 1 is the one the stations' payments refer to.
        for (const char* sql :
             {"CREATE TABLE RG_ZUZOV (ID_R NUMERIC(10) NOT NULL PRIMARY KEY, LIB_R VARCHAR(50), "
              "MAXBORD_ESP_R NUMERIC(10,2), MAXBORD_CHQ_R NUMERIC(10,2), AUTONB_QUIT_R "
              "NUMERIC(1), DERNB_QUIT_R NUMERIC(10))",
              "CREATE TABLE RG_MODE_REGLT (ID_M NUMERIC(10) NOT NULL PRIMARY KEY, LIB_M "
              "VARCHAR(30), TYPE_M NUMERIC(1))",
              "CREATE TABLE RG_TYPE (ID_T NUMERIC(10) NOT NULL PRIMARY KEY, LIB_T VARCHAR(250))",
              "CREATE TABLE RG_SERVICE (ID_S NUMERIC(10) NOT NULL PRIMARY KEY, LIB_S VARCHAR(250))",
              "CREATE TABLE RG_BORDEREAU (ID_BO NUMERIC(10) NOT NULL PRIMARY KEY, ID_R "
              "NUMERIC(10), DT_BO CHAR(8))",
              "CREATE TABLE RG_BALANCE (ID_BA NUMERIC(10) NOT NULL PRIMARY KEY, ID_R NUMERIC(10), "
              "DT_BA CHAR(8))",
              "CREATE TABLE RG_PARAM (CODE_P VARCHAR(15), VALEUR_P VARCHAR(250))",
              "CREATE TABLE RG_BANQUE (ID_BQ INTEGER NOT NULL PRIMARY KEY, CODE_BQ INTEGER, "
              "NOM_BQ VARCHAR(250), MNEMO_BQ VARCHAR(50))",
              "CREATE TABLE RG_PAIEMENT (ID_P NUMERIC(10) NOT NULL PRIMARY KEY, DT_SAISIE_P "
              "CHAR(8), DT_PAIE_P CHAR(8), MONTANT_P DECIMAL(8,2), REF_P NUMERIC(10), REF_TXT_P "
              "VARCHAR(250), CHQ_TIREUR_P VARCHAR(80), CHQ_COMPTE_P VARCHAR(30), CHQ_NUM_P "
              "VARCHAR(30), CHQ_BANQUE_P VARCHAR(50), CHQ_BANQ_NUM_P VARCHAR(30), AGENT_P "
              "VARCHAR(80), STATUT_P NUMERIC(1), OBS_P VARCHAR(250), QUITT_NUM_P VARCHAR(30), "
              "QUITT_DT_P CHAR(8), SERVICE_P VARCHAR(100), TYPE_P VARCHAR(250), ID_BO "
              "NUMERIC(10), ID_R NUMERIC(10), ID_BA NUMERIC(10), ID_M NUMERIC(10), REF_TYPE_P "
              "VARCHAR(20), AGENT_MAT_P NUMERIC(10))",
              "INSERT INTO RG_ZUZOV (ID_R, LIB_R, AUTONB_QUIT_R) VALUES (1, 'Régie des "
              "cimetières', 1)",
              "INSERT INTO RG_MODE_REGLT VALUES (1, 'Chèque', 1)"})
            c.execute(QString::fromUtf8(sql));
        // The entry holds the same string as the test's connection, with user and password set
        // apart from it.
        commun::TAdoInfo entry(QString(), cnxString, false);
        entry.User = db.user;
        entry.Pwd = db.password;
        entry.Save(QStringLiteral("Caisse my"));
    }
    // The variables hold for the whole process; left in place, they would send later tests to a
    // folder that is gone.
    void TearDown() override {
        qunsetenv("KALMORA_REGISTRY_USER");
        qunsetenv("KALMORA_REGISTRY_MACHINE");
    }
    // Reads the first column of the first row, so it suits only queries that return one, such as
    // counts.
    qlonglong number(const QString& sql) {
        ado::Query q(c);
        q.setSql(sql);
        q.open();
        return q.field(0).value().toLongLong();
    }

    kalmora::test::ServerSettings db;
    QTemporaryDir dir;
    ado::Connection c;
};

// MariaDB counts a row written with the value it holds as unchanged: a counter read by two
// stations at once was written twice with one value and the second save refused.
TEST_F(TillcoreMariadb, TwoStationsSavingTogetherEachGetTheirOwnReceiptNumber) {
    constexpr int perStation = 100;
    expectEveryReceiptOnce(twoStationsSaving("Caisse my", dir.path(), perStation), 2 * perStation);
    EXPECT_EQ(number("SELECT DERNB_QUIT_R FROM RG_ZUZOV WHERE ID_R = 1"), 2 * perStation);
    EXPECT_EQ(number("SELECT count(DISTINCT QUITT_NUM_P) FROM RG_PAIEMENT"), 2 * perStation);
}

// The deletion goes over the test's own connection, so to the stations it comes from another one.
TEST_F(TillcoreMariadb, ADeletedKeyIsGivenToNoLaterPayment) {
    expectNoKeyGivenAgain(
        "Caisse my", dir.path(), [this](const QString& sql) { c.execute(sql); },
        [this](const QString& sql) { return number(sql); });
}

// Runs the TillcoreRecords tests once per engine in the list. The MariaDB tests are not among
// them, as they have their own fixture and tables.
INSTANTIATE_TEST_SUITE_P(Engines, TillcoreRecords, KALMORA_ENGINES);
