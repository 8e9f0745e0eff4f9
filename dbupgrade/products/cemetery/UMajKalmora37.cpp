// Steps to versions 37 and 38 of the cemetery updater. Version 37: location indexes, multiple
// exhumations in one table, sealed urns, concession states in place of eight concession
// columns, reminder letters keyed anew, columns, rights, communes, postal codes and the desk.
// Version 38: the invoices ready for payment online. A table or column that held data goes only
// once its copy or conversion succeeded.
#include "RtlFormat.h"
#include "StringList.h"
#include "UCimSql.h"
#include "UConnexion.h"
#include "UDbType.h"
#include "UMajCommunes.h"
#include "UMajKalmora.h"
#include "UMajMainMenu.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UTable.h"

#include <optional>

namespace dbupgrade {

namespace {

// QString::number writes plain digits without locale grouping, so the result can be joined
// straight into a statement as a key or a count, with no quoting.
QString n(qint64 v) {
    return QString::number(v);
}
QString text(const TRequete& q, const char* column) {
    return q.FieldValue(QString::fromLatin1(column)).toString();
}
int integer(const TRequete& q, const char* column) {
    return cim::ToInt(q.FieldValue(QString::fromLatin1(column)));
}
// Runs with error display off and leaves the reaction to the caller, who gets false on failure.
// After a success the callers test Eof and read fields without a first call to Next, so they count
// on the query already standing on its first row.
bool select(TRequete& q, const QString& sql) {
    q.SetSql(sql);
    q.ShowErrors = false;
    return cim::Run(q);
}
const QString admin = QStringLiteral("CIM_ADMIN");

// One reminder letter. Key is matched against KM_DOC.CLE; State, Rank and Title are written to
// CODE_ETAT, CODE_RELANCE and TITRE_DOC; Report is looked up in KM_ETATS.CODE to find the letter's
// NUM_ED. The position in the array below is data too: RenumberLetterTemplates turns it into
// ID_DOC.
struct LetterTemplate {
    const char* Key;
    // 2 is the code under which KM_ETAT_CONC holds 'Concession dangereuse'.
    int State;
    // 0 for the first notice, then 1 and 2 for the letters titled Relance 1 and Relance 2.
    int Rank;
    // Titles hold accents and are read with fromUtf8; the keys and report codes are plain ASCII
    // and go through fromLatin1.
    const char* Title;
    const char* Report;
};
// In the order of their new keys 1 to 9.
const LetterTemplate letterTemplates[] = {
    {"TXTRELANCE", 1, 0, "Avis d'échéance", "COURRIER"},
    {"TXTRELANCE1", 1, 1, "Avis d'échéance - Relance 1", "COURRIER1"},
    {"TXTRELANCE2", 1, 2, "Avis d'échéance - Relance 2", "COURRIER2"},
    {"TXTRELTC", 1, 0, "Avis d'échéance TC", "COURRIERTC"},
    {"TXTRELTC1", 1, 1, "Avis d'échéance TC - Relance 1", "COURRIERTC1"},
    {"TXTRELTC2", 1, 2, "Avis d'échéance TC - Relance 2", "COURRIERTC2"},
    {"TXTRELDANG", 2, 0, "Avis de concession dangereuse", "COURRIERD"},
    {"TXTRELDANG1", 2, 1, "Avis de concession dangereuse - Relance 1", "COURRIERD1"},
    {"TXTRELDANG2", 2, 2, "Avis de concession dangereuse - Relance 2", "COURRIERD2"},
};

} // namespace

// ---- conversions ----

quint8 TMajKalmora::CleanTemporaryConcessions() {
    // Each way out of this method releases the work indexes and then calls tx.End with the result
    // code, 2 meaning failure. A new early return needs the same two calls in the same order.
    cim::Transaction tx(RunConnexion());
    quint8 r = 0;
    // The bills, comments and links of a concession's movements, found by their keys.
    std::optional<cim::WorkIndexes> work;
    // Held in an optional so that work.reset() can end the indexes' life before tx.End. Left to
    // the end of the scope, their destructor would run after the transaction had already been
    // ended.
    work.emplace(*this, std::vector<std::array<const char*, 3>>{
                            {"IDX_CONV_MVT_CD_C", "KM_MVT", "CD_C"},
                            {"IDX_CONV_COMM_MVT", "KM_COMM_MVT", "CD_M"},
                            {"IDX_CONV_LFMVT_CD_M", "KM_LIGNE_FACT_MVT", "CD_M"},
                            {"IDX_CONV_LIGNE_FACT", "FA_LIGNE_FACTURE", "ID_FACT"},
                            {"IDX_CONV_PAIEMENT", "FA_PAIEMENT", "ID_REGLT"},
                            {"IDX_CONV_CONC_PERS_C", "KM_CONC_PERS", "CD_C"}});
    TRequete concessions(RunConnexion());
    if (!select(concessions, QStringLiteral("select CD_C from KM_CO where TYPE_CO = 'T' "))) {
        work.reset();
        tx.End(2);
        return 2;
    }
    // The comments and bills of every temporary concession's attributions, read at once rather
    // than by two reads a concession; none of the writes below changes what they read.
    const QString attributions = QStringLiteral(
        "(select CD_M from KM_MVT where TYPE_M = 'A' and CD_C in (select CD_C from KM_CO where "
        "TYPE_CO = 'T'))");
    // A movement's comment, kept with its own key so that the loop below can delete exactly the
    // row it has copied.
    struct Comment {
        int Key;
        QString Text;
    };
    // Keyed by CD_C. Each vector keeps the order of the query, by movement and then by comment
    // key, so the comments of a concession take their new keys in that same order.
    std::map<int, std::vector<Comment>> commentsOf;
    {
        TRequete comments(RunConnexion());
        if (!select(comments, QStringLiteral("select KM_MVT.CD_C as CD_C, CD_COMM_MVT, "
                                             "COMMENTAIRE from KM_COMM_MVT, KM_MVT where "
                                             "KM_COMM_MVT.CD_M = KM_MVT.CD_M and KM_COMM_MVT.CD_M "
                                             "in ") +
                                  attributions +
                                  QStringLiteral(" order by KM_MVT.CD_C, KM_COMM_MVT.CD_M, "
                                                 "CD_COMM_MVT"))) {
            work.reset();
            tx.End(2);
            return 2;
        }
        for (; !comments.Eof(); comments.Next())
            commentsOf[integer(comments, "CD_C")].push_back(
                {integer(comments, "CD_COMM_MVT"), text(comments, "COMMENTAIRE")});
    }
    // The keys found on one row of the joined bills. The joins are outer, so a movement without an
    // invoice, or an invoice without a payment, still gives a row; the tests for values above 0
    // further down pass over the keys it lacks.
    struct Bill {
        int Payment, Invoice, Movement;
    };
    // The same keys can come back several times. If movement 7 has two lines on invoice 20, paid
    // by payment 5, the join gives two rows, both {5, 20, 7}. The deletes are then asked for
    // twice, which changes nothing, since a second delete by the same key finds no row.
    std::map<int, std::vector<Bill>> billsOf;
    {
        // Access wants several joins nested in parentheses, and the other form here is Oracle's
        // own (+) notation. In that form each table further down the chain must carry (+): one
        // condition without it would drop the movements that have no invoice or no payment.
        const QString join =
            cim::IsOracle(Kind())
                ? QStringLiteral("from KM_MVT, KM_LIGNE_FACT_MVT, FA_LIGNE_FACTURE, FA_FACTURE, "
                                 "FA_PAIEMENT, FA_REGLEMENT where KM_MVT.CD_M = "
                                 "KM_LIGNE_FACT_MVT.CD_M(+) and KM_LIGNE_FACT_MVT.ID_LIGNE_FACT = "
                                 "FA_LIGNE_FACTURE.ID_LIGNE_FACT(+) and FA_LIGNE_FACTURE.ID_FACT "
                                 "= FA_FACTURE.ID_FACT(+) and FA_FACTURE.ID_FACT = "
                                 "FA_PAIEMENT.ID_FACT(+) and FA_PAIEMENT.ID_REGLT = "
                                 "FA_REGLEMENT.ID_REGLT(+) and ")
                : QStringLiteral("from ((((KM_MVT left join KM_LIGNE_FACT_MVT on KM_MVT.CD_M = "
                                 "KM_LIGNE_FACT_MVT.CD_M) left join FA_LIGNE_FACTURE on "
                                 "KM_LIGNE_FACT_MVT.ID_LIGNE_FACT = "
                                 "FA_LIGNE_FACTURE.ID_LIGNE_FACT) left join FA_FACTURE on "
                                 "FA_LIGNE_FACTURE.ID_FACT = FA_FACTURE.ID_FACT) left join "
                                 "FA_PAIEMENT on FA_FACTURE.ID_FACT = FA_PAIEMENT.ID_FACT) left "
                                 "join FA_REGLEMENT on FA_PAIEMENT.ID_REGLT = "
                                 "FA_REGLEMENT.ID_REGLT where ");
        TRequete bills(RunConnexion());
        if (!select(bills, QStringLiteral("select KM_MVT.CD_C as IdConc, FA_REGLEMENT.ID_REGLT as "
                                          "IdReglt, FA_FACTURE.ID_FACT as IdFact, KM_MVT.CD_M as "
                                          "IdMvt ") +
                               join + QStringLiteral("KM_MVT.CD_M IN ") + attributions)) {
            r = 2;
        } else {
            for (; !bills.Eof(); bills.Next())
                billsOf[integer(bills, "IdConc")].push_back({integer(bills, "IdReglt"),
                                                             integer(bills, "IdFact"),
                                                             integer(bills, "IdMvt")});
        }
    }
    // The deletes go by table, a statement for a few hundred keys, once every concession is
    // read: no read of a concession looks at the rows of another. By rank, the rows that refer
    // to others first. The comments' copies go by groups too, their keys counted from the
    // largest one read once.
    cim::GroupedWrites deletes(*this);
    // 0 means that the comment type has not been created yet. It is created at the first
    // concession that has comments, so a database without such comments gets no extra type, and
    // later concessions share the one already made.
    int commentType = 0;
    // Read from the table once and then counted in memory: with 40 as the largest key, the
    // comments take 41, 42 and so on. The grouped inserts may still be waiting, so reading the
    // maximum again could hand out a key already taken.
    std::optional<int> commentKey;
    for (; !concessions.Eof(); concessions.Next()) {
        const int c = integer(concessions, "CD_C");
        // ListRowsDeletedAt37 names rows under the condition CD_C > 0. This test has to stay equal
        // to that condition, or rows would be deleted that were never named.
        if (c <= 0)
            continue;
        const auto comments = commentsOf.find(c);
        if (comments != commentsOf.end() && !comments->second.empty()) {
            if (commentType == 0) {
                commentType =
                    MaxValue(QStringLiteral("CD_TYPE_COMM"), QStringLiteral("KM_TYPE_COMM")) + 1;
                // Written at once and not through the grouped writes, so the type exists before
                // the comments that refer to it arrive.
                if (!ExecuteSql(QStringLiteral("insert into KM_TYPE_COMM (CD_TYPE_COMM, "
                                               "LIB_TYPE_COMM, TYPE_CONCERNE) values (") +
                                n(commentType) + QStringLiteral(", 'Reprise comm. mvt T.C', 'C')")))
                    r = 2;
            }
            if (!commentKey)
                commentKey =
                    MaxValue(QStringLiteral("CD_COMM_CONC"), QStringLiteral("KM_COMM_CONC"));
            // Every comment of the concession's attributions moves, however many they are.
            for (const Comment& comment : comments->second) {
                const int key = ++*commentKey;
                // The same insert is given in two forms: one statement with its keys written in,
                // and one with :b0 to :b3 for the values listed after it. Both must keep the same
                // columns in the same order. The comment is passed as a value in both, since free
                // text may hold quotes.
                if (!deletes.Insert(QStringLiteral("insert into KM_COMM_CONC (CD_COMM_CONC, "
                                                   "CD_TYPE_COMM, COMMENTAIRE, CD_C) values (") +
                                        n(key) + QStringLiteral(", ") + n(commentType) +
                                        QStringLiteral(", :pComm, ") + n(c) + u')',
                                    {{QStringLiteral("pComm"), comment.Text}},
                                    QStringLiteral("insert into KM_COMM_CONC (CD_COMM_CONC, "
                                                   "CD_TYPE_COMM, COMMENTAIRE, CD_C) values (:b0, "
                                                   ":b1, :b2, :b3)"),
                                    {key, commentType, comment.Text, c}))
                    r = 2;
                // Deletes by the comment's own key and not by its movement, so a row that was not
                // read into commentsOf, and so not copied, is left alone.
                if (!deletes.Delete(QStringLiteral("delete from KM_COMM_MVT where "
                                                   "CD_COMM_MVT = ") +
                                        n(comment.Key),
                                    QStringLiteral("KM_COMM_MVT"), QStringLiteral("CD_COMM_MVT"),
                                    comment.Key))
                    r = 2;
            }
        }
        // The rank sets the order between tables. FA_PAIEMENT (0) refers to both FA_REGLEMENT (1)
        // and FA_FACTURE (2); KM_LIGNE_FACT_MVT (0) refers to FA_LIGNE_FACTURE (1) and KM_MVT (2);
        // FA_LIGNE_FACTURE (1) refers to FA_FACTURE (2). A table added here needs a rank below
        // those it refers to.
        auto del = [&](const char* table, const char* column, int key, int rank) {
            const QString t = QString::fromLatin1(table), col = QString::fromLatin1(column);
            if (!deletes.Delete(QStringLiteral("delete from ") + t + QStringLiteral(" where ") +
                                    col + QStringLiteral(" = ") + n(key),
                                t, col, key, QString(), rank))
                r = 2;
        };
        if (const auto bills = billsOf.find(c); bills != billsOf.end())
            for (const Bill& b : bills->second) {
                // The deletes go by ID_REGLT, so they take each FA_PAIEMENT row of the payment,
                // whichever invoice it settles. ListRowsDeletedAt37 selects FA_PAIEMENT by
                // ID_REGLT for the same reason.
                if (b.Payment > 0) {
                    del("FA_PAIEMENT", "ID_REGLT", b.Payment, 0);
                    del("KM_REGLT_PERS", "ID_REGLT", b.Payment, 0);
                    del("FA_REGLEMENT", "ID_REGLT", b.Payment, 1);
                }
                if (b.Movement > 0)
                    del("KM_LIGNE_FACT_MVT", "CD_M", b.Movement, 0);
                // All lines of the invoice go, not just the one linked to the movement, because
                // FA_FACTURE cannot go while lines still refer to it.
                if (b.Invoice > 0) {
                    del("FA_LIGNE_FACTURE", "ID_FACT", b.Invoice, 1);
                    del("FA_FACTURE", "ID_FACT", b.Invoice, 2);
                }
            }
        // Rank 2 puts the movements after their invoice links. The condition on TYPE_M stands both
        // in the single statement and as an argument for the grouped form; the two must say the
        // same, or movements of other types would go as well.
        if (!deletes.Delete(QStringLiteral("delete from KM_MVT where CD_C = ") + n(c) +
                                QStringLiteral(" and TYPE_M = 'A'"),
                            QStringLiteral("KM_MVT"), QStringLiteral("CD_C"), c,
                            QStringLiteral("TYPE_M = 'A'"), 2))
            r = 2;
        // Persons attached to the concession under another status than 1 or 18 stay. The same two
        // values stand in the last entry of ListRowsDeletedAt37.
        if (!deletes.Delete(QStringLiteral("delete from KM_CONC_PERS where CD_C = ") + n(c) +
                                QStringLiteral(" and CD_STATUT_PERS_CONC in (1,18)"),
                            QStringLiteral("KM_CONC_PERS"), QStringLiteral("CD_C"), c,
                            QStringLiteral("CD_STATUT_PERS_CONC in (1,18)")))
            r = 2;
    }
    // Writes still waiting in their groups reach the database here, so their failures show up here
    // too. This has to come before the indexes are released and the transaction is ended.
    if (!deletes.Flush())
        r = 2;
    work.reset();
    tx.End(r);
    return r;
}

// Builds one condition per table from nested subqueries and has NameDeletedRows record the rows
// they select. It must run before CleanTemporaryConcessions: the subqueries go through KM_MVT, the
// links and the invoices, which that method deletes. A result of 2 makes UpdateToVersion37 stop
// before it deletes anything.
quint8 TMajKalmora::ListRowsDeletedAt37() {
    const int row = AddStatusRow(QStringLiteral(" Contrôle des données avant la version 37"));
    // The rows the clean-up of temporary concessions deletes, selected as it selects them:
    // accounting records go only once each is named with its key, amount and receipt.
    const QString movements =
        QStringLiteral("(select CD_M from KM_MVT where TYPE_M = 'A' and CD_C in (select CD_C "
                       "from KM_CO where TYPE_CO = 'T' and CD_C > 0))");
    // Goes from the movements through their line links to the invoices. The subquery gives ID_FACT
    // and not the line's key, so the entries using it cover whole invoices, as the deletes do.
    const QString invoices =
        QStringLiteral("(select FA_LIGNE_FACTURE.ID_FACT from FA_LIGNE_FACTURE inner join "
                       "KM_LIGNE_FACT_MVT on KM_LIGNE_FACT_MVT.ID_LIGNE_FACT = "
                       "FA_LIGNE_FACTURE.ID_LIGNE_FACT where KM_LIGNE_FACT_MVT.CD_M in ") +
        movements + u')';
    // Contains the invoices subquery, which itself contains the movements one. A change to the
    // choice of movements therefore carries through to the three levels.
    const QString payments =
        QStringLiteral("(select ID_REGLT from FA_PAIEMENT where ID_FACT in ") + invoices + u')';
    // Each entry gives a table, the columns to show, the condition and a label. A delete added to
    // CleanTemporaryConcessions needs its entry here. KM_COMM_MVT has none because its rows are
    // not lost: their texts move to KM_COMM_CONC.
    const std::vector<DeletedRows> deleted = {
        {"FA_FACTURE", "ID_FACT, NUM_FACT, DT_FACT, TOTAL_TTC_EURO, TOTAL_TTC_FR",
         QStringLiteral("ID_FACT in ") + invoices,
         "facture de l'attribution d'une concession temporaire"},
        {"FA_LIGNE_FACTURE", "ID_LIGNE_FACT, ID_FACT, LIB_ART, TOTAL_TTC_E, TOTAL_TTC_F",
         QStringLiteral("ID_FACT in ") + invoices,
         "ligne de facture de l'attribution d'une concession temporaire"},
        {"FA_REGLEMENT",
         "ID_REGLT, NUM_QUIT, DT_QUIT, DT_REGLT, TOTAL_REGLT_EURO, TOTAL_REGLT_FR, REF_REGLT",
         QStringLiteral("ID_REGLT in ") + payments,
         "règlement de l'attribution d'une concession temporaire"},
        {"FA_PAIEMENT", "ID_REGLT, ID_FACT, TOTAL_PAIEMENT_EURO, TOTAL_PAIEMENT_FR",
         QStringLiteral("ID_REGLT in ") + payments,
         "paiement de l'attribution d'une concession temporaire"},
        {"KM_REGLT_PERS", "ID_REGLT, CD_E", QStringLiteral("ID_REGLT in ") + payments,
         "payeur de l'attribution d'une concession temporaire"},
        {"KM_LIGNE_FACT_MVT", "CD_M, ID_LIGNE_FACT", QStringLiteral("CD_M in ") + movements,
         "lien de facture de l'attribution d'une concession temporaire"},
        {"KM_MVT", "CD_M, CD_C, TYPE_M, DT_EFF_M", QStringLiteral("CD_M in ") + movements,
         "attribution d'une concession temporaire"},
        {"KM_CONC_PERS", "CD_C, CD_E, CD_STATUT_PERS_CONC",
         QStringLiteral("CD_STATUT_PERS_CONC in (1,18) and CD_C in (select CD_C from KM_CO where "
                        "TYPE_CO = 'T' and CD_C > 0)"),
         "concessionnaire ou débiteur de l'attribution d'une concession temporaire"},
    };
    const quint8 r = NameDeletedRows(row, deleted);
    SetRowResult(row, r);
    return r;
}

// Adds the payment article for other concession movements. It takes its reference date and its
// ID_ZUZOV from the concession articles already there, so that it stands beside the most recent of
// them.
quint8 TMajKalmora::AddOtherMovementArticle() {
    // A rerun after an interrupted step finds the article it added.
    if (CountRowsSql(QStringLiteral("select * from FA_ARTICLES where TYPE_ART = 'CONC_AUTRE' and "
                                    "CHAP_ART = 'REGLT_MVT_AUTRE' and MNEMO_ART = 'REGLT'")) > 0)
        return 0;
    quint8 r = 0;
    // The concession articles carry the type "CONC_ATTR".
    const QString types = QStringLiteral("('CONC_ATTR', 'CONC_RENOUV', 'CONC_AUTRE')");
    QString latest;
    {
        TRequete q(RunConnexion());
        if (!select(q, QStringLiteral("select max(DT_REF_ART) as maxDtRef from FA_ARTICLES where "
                                      "TYPE_ART in ") +
                           types))
            r = 2;
        else if (!q.Eof())
            latest = text(q, "maxDtRef");
    }
    // Drawn once and used in both inserts below, which ties the KM_TYPE_ART row to the new
    // article.
    const int key =
        cim::NextId(RunConnexion(), QStringLiteral("FA_ARTICLES"), QStringLiteral("ID_ART"));
    // Stays 0 when no concession article carries the latest date. When several do, the first row
    // returned decides.
    int office = 0;
    {
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral("select ID_ZUZOV from FA_ARTICLES where TYPE_ART in ") + types +
                 QStringLiteral(" and DT_REF_ART = :pDtRef"));
        q.SetParam(QStringLiteral("pDtRef"), latest);
        q.ShowErrors = false;
        if (!cim::Run(q))
            r = 2;
        else if (!q.Eof())
            office = integer(q, "ID_ZUZOV");
    }
    if (!cim::Exec(RunConnexion(),
                   QStringLiteral("insert into FA_ARTICLES(ID_ART, TYPE_ART, MNEMO_ART, CHAP_ART, "
                                  "LIBELLE_ART, DT_REF_ART, ID_ZUZOV) values (") +
                       n(key) +
                       QStringLiteral(", 'CONC_AUTRE', 'REGLT', 'REGLT_MVT_AUTRE', :pLib, "
                                      ":pDtRef, ") +
                       n(office) + u')',
                   {{QStringLiteral("pLib"),
                     QStringLiteral("Règlement pour les autres mouvements sur concessions")},
                    {QStringLiteral("pDtRef"), latest}},
                   this))
        r = 2;
    // Comes after the article because it refers to it by ID_ART.
    if (!cim::Exec(RunConnexion(),
                   QStringLiteral("insert into KM_TYPE_ART(ID_ART, ID_TYPE_ART) values (") +
                       n(key) + QStringLiteral(", 1)"),
                   {}, this))
        r = 2;
    return r;
}

// Prepares KM_EXHUM_ORIG for its copy into KM_EXHUM_MULTI in two passes: the first finds the
// destination burial of the exhumations of type 11, the second the deceased of each origin. The
// caller must first have added CD_I_DEST, CD_E_DEFUNT and both EXHUM_MULTI columns, and copies
// nothing if the result is 2.
quint8 TMajKalmora::ConvertMultipleExhumations() {
    // In KM_EXHUM_MULTI this column is a foreign key to KM_INH. Null means no destination there,
    // while 0 would have to be the number of a burial.
    quint8 r = StatementResult(ExecuteSql(
        QStringLiteral("update KM_EXHUM_ORIG set CD_I_DEST = null where CD_I_DEST = 0")));
    {
        TRequete q(RunConnexion());
        if (!select(q, QStringLiteral("select NUM_EXH_E from KM_EXH where TYPE_EXH_E = 11"))) {
            r = 2;
        } else {
            for (; !q.Eof(); q.Next()) {
                const int exhumation = integer(q, "NUM_EXH_E");
                int destination = 0;
                TRequete d(RunConnexion());
                // The destination is the burial that has one of the exhumation's origins among its
                // own. If exhumation 50 took burials 7 and 8, and KM_INHUM_ORIG gives both as
                // origins of burial 90, DISTINCT leaves the single row 90. The origins of 50 then
                // get CD_I_DEST = 90, and burial 90 and exhumation 50 are flagged.
                if (!select(d, QStringLiteral("SELECT DISTINCT(CD_I) as CD_I_DEST FROM "
                                              "KM_INHUM_ORIG WHERE CD_I_ORIG IN( SELECT "
                                              "CD_I_ORIG FROM KM_EXHUM_ORIG WHERE NUM_EXH_E = ") +
                                   n(exhumation) + u')')) {
                    r = 2;
                } else if (!d.Eof()) {
                    destination = integer(d, "CD_I_DEST");
                }
                // A destination that was not found is written as null, in keeping with the update
                // at the top of the method.
                if (!cim::Exec(RunConnexion(),
                               QStringLiteral("update KM_EXHUM_ORIG set CD_I_DEST = ") +
                                   (destination == 0 ? QStringLiteral("null") : n(destination)) +
                                   QStringLiteral(" where NUM_EXH_E = ") + n(exhumation),
                               {}, this))
                    r = 2;
                if (!cim::Exec(RunConnexion(),
                               QStringLiteral("update KM_INH set EXHUM_MULTI = '1' where CD_I = ") +
                                   n(destination),
                               {}, this))
                    r = 2;
                if (!cim::Exec(RunConnexion(),
                               QStringLiteral("update KM_EXH set EXHUM_MULTI = '1' where "
                                              "NUM_EXH_E = ") +
                                   n(exhumation),
                               {}, this))
                    r = 2;
            }
        }
    }
    // This pass covers all rows of KM_EXHUM_ORIG, not just those of type 11, because the whole
    // table is copied and CD_E_DEFUNT is NOT NULL in the new one. If the rows cannot be read, the
    // result 2 keeps the caller from copying them.
    TRequete q(RunConnexion());
    if (!select(q, QStringLiteral("select NUM_EXH_E, CD_I_ORIG from KM_EXHUM_ORIG")))
        return 2;
    for (; !q.Eof(); q.Next()) {
        const int origin = integer(q, "CD_I_ORIG");
        int deceased = 0;
        TRequete d(RunConnexion());
        if (!select(d, QStringLiteral("select CD_E_DEFUNT from KM_INH where CD_I = ") + n(origin)))
            r = 2;
        else if (!d.Eof())
            deceased = integer(d, "CD_E_DEFUNT");
        // Both keys are needed: one exhumation can have several origins, each with its own
        // deceased, and NUM_EXH_E alone would give them all the same one.
        if (!cim::Exec(RunConnexion(),
                       QStringLiteral("update KM_EXHUM_ORIG set CD_E_DEFUNT = ") + n(deceased) +
                           QStringLiteral(" where NUM_EXH_E = ") + n(integer(q, "NUM_EXH_E")) +
                           QStringLiteral(" and CD_I_ORIG = ") + n(origin),
                       {}, this))
            r = 2;
    }
    return r;
}

// Splits the schema at its commas and compares the whole last item with 0. "2,1,0" gives true;
// "1,10" gives false, although its last character is a 0. An empty schema has no items and gives
// false.
bool TMajKalmora::HoldsSealedUrn(const QString& schema) {
    rtl::TStringList items;
    items.SetCommaText(schema);
    return items.Count() > 0 && items[items.Count() - 1] == QLatin1String("0");
}

// Works in two stages. The SQL keeps the burials whose schema ends in the character 0, which
// spares reading the others, and HoldsSealedUrn then decides on the whole last item: "1,10" passes
// the first stage and is refused by the second. The column URNE_SCELLEE_I must already exist.
quint8 TMajKalmora::FlagSealedUrns() {
    // Access and PostgreSQL have right(); SQLite and Oracle take the last character by position.
    const QString last = cim::IsAccess(Kind()) || cim::IsPostgres(Kind())
                             ? QStringLiteral("right(SCHEMA_I, 1) = '0'")
                             : QStringLiteral("substr(SCHEMA_I,Length(SCHEMA_I), 1) = '0'");
    TRequete q(RunConnexion());
    if (!select(q,
                QStringLiteral("select CD_I, SCHEMA_I from KM_INH where SCHEMA_I <> '-1,-1' and ") +
                    last))
        return 0;
    quint8 r = 0;
    // The flags go by groups: the selection reads none of them.
    cim::GroupedWrites writes(*this);
    for (; !q.Eof(); q.Next()) {
        const int burial = integer(q, "CD_I");
        if (HoldsSealedUrn(text(q, "SCHEMA_I")) &&
            !writes.Update(QStringLiteral("update KM_INH set URNE_SCELLEE_I = '1' where CD_I = ") +
                               n(burial),
                           {}, QStringLiteral("KM_INH"), QStringLiteral("URNE_SCELLEE_I"),
                           QStringLiteral("CD_I"), burial, QStringLiteral("1")))
            r = 2;
    }
    // Groups not yet sent are written here, so the result is not known before this call.
    if (!writes.Flush())
        r = 2;
    return r;
}

// Turns each flag set on a concession into a row of KM_CONC_ETAT. A concession 12 with both
// DANGER_C and VERROU_C at '1' gives two rows, (2, 12) and (3, 12). The codes 2, 3 and 4 must
// already be in KM_ETAT_CONC, to which CODE_ETAT is a foreign key. A single failure gives 2, and
// the caller then keeps the old columns.
quint8 TMajKalmora::ConvertConcessionStates() {
    quint8 r = 0;
    struct State {
        int Code;
        const char* Select;
        // Name of the column in Select that holds the reason, which becomes MOTIF_ETAT.
        const char* Reason;
        // True when the state also carries a number of reminders and the date of the last one.
        bool Reminders;
    };
    const State states[] = {
        {2,
         "select CD_C, MOTIF_DANGER_C, NBREL_DANGER_C, DT_DERN_REL_DANGER_C from KM_CO where "
         "DANGER_C = '1'",
         "MOTIF_DANGER_C", true},
        {3, "select CD_C, MOTIF_VERROU_C from KM_CO where VERROU_C = '1'", "MOTIF_VERROU_C", false},
        {4, "select CD_C, MOTIF_ATTENTE_REPRISE_C from KM_CO where ATTENTE_REPRISE_C = '1'",
         "MOTIF_ATTENTE_REPRISE_C", false}};
    for (const State& s : states) {
        TRequete q(RunConnexion());
        // A state that cannot be read is not converted: its columns must stay.
        if (!select(q, QString::fromLatin1(s.Select))) {
            r = 2;
            continue;
        }
        for (; !q.Eof(); q.Next()) {
            const QString concession = n(integer(q, "CD_C"));
            // The first form writes the code 2 in its text, since the dangerous state is the one
            // entry with Reminders set. Giving another state reminders means using s.Code there as
            // well. Reasons and dates are bound as parameters, so quotes in a reason do not break
            // the statement.
            const bool ok =
                s.Reminders
                    ? cim::Exec(RunConnexion(),
                                QStringLiteral("insert into KM_CONC_ETAT (CODE_ETAT, CD_C, "
                                               "MOTIF_ETAT, NB_REL_ETAT, DT_DERN_REL_ETAT) values "
                                               "(2, ") +
                                    concession + QStringLiteral(", :pMotif, ") +
                                    n(integer(q, "NBREL_DANGER_C")) + QStringLiteral(", :pDtRel)"),
                                {{QStringLiteral("pMotif"), text(q, s.Reason)},
                                 {QStringLiteral("pDtRel"), text(q, "DT_DERN_REL_DANGER_C")}},
                                this)
                    : cim::Exec(RunConnexion(),
                                QStringLiteral("insert into KM_CONC_ETAT (CODE_ETAT, CD_C, "
                                               "MOTIF_ETAT) values (") +
                                    n(s.Code) + QStringLiteral(", ") + concession +
                                    QStringLiteral(", :pMotif)"),
                                {{QStringLiteral("pMotif"), text(q, s.Reason)}}, this);
            if (!ok)
                r = 2;
        }
    }
    return r;
}

quint8 TMajKalmora::LinkReminderLetters() {
    quint8 r = 0;
    for (const LetterTemplate& t : letterTemplates) {
        int report = 0;
        TRequete q(RunConnexion());
        if (!select(q, QStringLiteral("select NUM_ED from KM_ETATS where CODE = '") +
                           QString::fromLatin1(t.Report) + u'\''))
            r = 2;
        else if (!q.Eof())
            report = integer(q, "NUM_ED");
        if (!cim::Exec(RunConnexion(),
                       QStringLiteral("update KM_DOC set NUM_ED = ") + n(report) +
                           QStringLiteral(" where CLE = '") + QString::fromLatin1(t.Key) + u'\'',
                       {}, this))
            r = 2;
    }
    return r;
}

// Gives QTE_ART the type DecimalType(8, 3) by way of a second column, not by changing the type in
// place. The quantities go to QTE_ART_TEMP, QTE_ART is dropped, and then the copy is either
// renamed or written back into a new QTE_ART.
quint8 TMajKalmora::RebuildLineQuantity() {
    const QString table = QStringLiteral("FA_LIGNE_FACTURE");
    const QString temp = QStringLiteral("QTE_ART_TEMP"), column = QStringLiteral("QTE_ART");
    const QString type = TdbType::DecimalType(8, 3);
    auto sql = [this](const char* s) { return ExecuteSql(QString::fromLatin1(s)); };
    quint8 r = AddColumn(table, temp, type);
    // Each drop waits for the copy it follows: a quantity is never left only in a column that
    // goes. PostgreSQL drops a column without reading it: emptying it first would only write
    // every line once more.
    const bool emptyFirst = !cim::IsPostgres(Kind());
    // Returns before anything is emptied or dropped, so a failed copy leaves QTE_ART as it was.
    if (r == 2 || !sql("update FA_LIGNE_FACTURE set QTE_ART_TEMP = QTE_ART"))
        return 2;
    if (emptyFirst && !sql("update FA_LIGNE_FACTURE set QTE_ART = null"))
        return 2;
    // A failure here stops the method with the quantities in QTE_ART_TEMP. Going on would try to
    // add or rename to a column name that is still taken.
    Combine(r, DropColumn(table, column));
    if (r == 2)
        return 2;
    // PostgreSQL renames the copy rather than copying it back into a new column: the same
    // column, last in the table, and every line written once instead of twice. A script-only
    // run cannot rename a copy it has only written into its script.
    if (!emptyFirst && !IsScriptOnly()) {
        Combine(r, RenameColumn(table, temp, column));
        return r;
    }
    Combine(r, AddColumn(table, column, type));
    // From here QTE_ART_TEMP holds the sole copy of the quantities until this update succeeds, so
    // a failure returns with that column in place.
    if (r == 2 || !sql("update FA_LIGNE_FACTURE set QTE_ART = QTE_ART_TEMP"))
        return 2;
    if (emptyFirst && !sql("update FA_LIGNE_FACTURE set QTE_ART_TEMP = null"))
        return 2;
    Combine(r, DropColumn(table, temp));
    return r;
}

// Gives the nine letters the keys 1 to 9 in two passes, moving the rows of KM_SITE_DOCS along with
// them. If the largest key is 30, document X has 3 and TXTRELANCE has 14, the first pass moves
// these two to 31 and 32, in the order read, and the second brings TXTRELANCE to 1. X keeps its
// new key.
quint8 TMajKalmora::RenumberLetterTemplates() {
    quint8 r = 0;
    // Every document on the keys 1 to 9, and every letter template, first moves to a free key
    // with its site links, so that the templates can take 1 to 9 without meeting another row.
    QStringList keys;
    for (const LetterTemplate& t : letterTemplates)
        keys << u'\'' + QString::fromLatin1(t.Key) + u'\'';
    // The floor of 9 matters in a small table: with 4 as the largest key, counting from there
    // would hand out 5 to 9, which the second pass needs free. With the floor, the first key given
    // is 10.
    int next = qMax(9, MaxValue(QStringLiteral("ID_DOC"), QStringLiteral("KM_DOC")));
    const bool links = TableExists(QStringLiteral("KM_SITE_DOCS"));
    {
        TRequete q(RunConnexion());
        if (!select(q, QStringLiteral("select ID_DOC, CLE from KM_DOC where (ID_DOC between 1 and "
                                      "9) or CLE in (") +
                           keys.join(QStringLiteral(", ")) + u')'))
            return 2;
        // The rows are read to the end before the first update, because the updates change ID_DOC,
        // on which the query selects.
        std::vector<std::pair<int, QString>> rows;
        for (; !q.Eof(); q.Next())
            rows.emplace_back(integer(q, "ID_DOC"), text(q, "CLE"));
        for (const auto& [key, cle] : rows) {
            const int moved = ++next;
            // The document is found by CLE, which stays the same throughout, while its number
            // changes twice.
            if (!cim::Exec(RunConnexion(),
                           QStringLiteral("update KM_DOC set ID_DOC = ") + n(moved) +
                               QStringLiteral(" where CLE = :pCle"),
                           {{QStringLiteral("pCle"), cle}}, this))
                r = 2;
            // Moves the links from the old number to the new one. The new number lies above those
            // in use, so these links cannot mix with another document's. A document without a
            // number above 0 has no links to follow it.
            if (links && key > 0 &&
                !cim::Exec(RunConnexion(),
                           QStringLiteral("update KM_SITE_DOCS set ID_DOC = ") + n(moved) +
                               QStringLiteral(" where ID_DOC = ") + n(key),
                           {}, this))
                r = 2;
        }
    }
    int newKey = 0;
    for (const LetterTemplate& t : letterTemplates) {
        // Counts on even when a letter is absent from KM_DOC, so each key keeps its meaning:
        // TXTRELTC is 4 whether or not the three letters before it exist.
        ++newKey;
        const QString cle = QString::fromLatin1(t.Key);
        int old = 0;
        {
            TRequete q(RunConnexion());
            q.SetSql(QStringLiteral("select ID_DOC from KM_DOC where CLE = :pCle"));
            q.SetParam(QStringLiteral("pCle"), cle);
            q.ShowErrors = false;
            // The number must be read before the update below replaces it, since the links are
            // still stored under it. It stays 0 if the letter does not exist, and then no links
            // are moved.
            if (cim::Run(q) && !q.Eof())
                old = integer(q, "ID_DOC");
        }
        if (!ExecuteSql(QStringLiteral("update KM_DOC set ID_DOC = ") + n(newKey) +
                        QStringLiteral(" where CLE = '") + cle + u'\''))
            r = 2;
        if (links && old > 0 &&
            !cim::Exec(RunConnexion(),
                       QStringLiteral("update KM_SITE_DOCS set ID_DOC = ") + n(newKey) +
                           QStringLiteral(" where ID_DOC = ") + n(old),
                       {}, this))
            r = 2;
    }
    return r;
}

// Inserts a row whose key is fixed by the program, unless that key is already there, whatever the
// other columns hold. The key is given twice, as the argument tested and inside the text of the
// insert, and the two must be equal.
quint8 TMajKalmora::InsertFixedRow(const QString& table, const QString& keyColumn, int key,
                                   const QString& insert) {
    // A rerun after an interrupted step finds its row.
    if (CountRowsSql(QStringLiteral("select * from ") + table + QStringLiteral(" where ") +
                     keyColumn + QStringLiteral(" = ") + n(key)) > 0)
        return 0;
    return StatementResult(ExecuteSql(insert));
}

// ---- the steps ----

quint8 TMajKalmora::UpdateToVersion37() {
    const int row = BeginStep();
    quint8 r = 0;
    // The helpers add, modify, sql and rights fold each result into r and carry on. A failure in
    // one of them does not stop the step by itself: what must not follow a failure needs its own
    // test, as before the drops and the communes below.
    auto add = [&](const char* table, const char* column, const QString& type) {
        Combine(r, AddColumn(QString::fromLatin1(table), QString::fromLatin1(column), type));
    };
    auto modify = [&](const QString& table, const QString& column, const QString& type) {
        Combine(r, ModifyColumnType(table, column, type));
    };
    auto sql = [&](const QString& s) { Combine(r, StatementResult(ExecuteSql(s))); };
    // The right is created first, then given to the groups through CIM_ADMIN. The labels hold
    // accents, hence fromUtf8.
    auto rights = [&](const std::vector<std::pair<const char*, const char*>>& list) {
        for (const auto& [code, label] : list) {
            Combine(r, AddRight(QString::fromLatin1(code), QString::fromUtf8(label)));
            Combine(r, AddRightToOwnGroups(admin, QString::fromLatin1(code)));
        }
    };
    // One type for the keys of the new tables, so that both ends of the foreign keys between them
    // match.
    const QString k = cim::KeyType(Kind());
    // 1. to 3. Nothing is deleted that cannot first be named.
    const quint8 listed = ListRowsDeletedAt37();
    // Leaves before CleanTemporaryConcessions and all that follows, but still through EndStep, so
    // that the status row opened by BeginStep is closed with the failure.
    if (listed == 2)
        return EndStep(row, 2);
    Combine(r, listed);
    Combine(r, CleanTemporaryConcessions());
    Combine(r, CreateIndex(QStringLiteral("IDX_ID_SUBDIV"), QStringLiteral("KM_EMPL"),
                           QStringLiteral("ID_SUBDIV")));
    modify(QStringLiteral("KM_ETATS"), QStringLiteral("NUM_ED"), TdbType::NumberType(4));
    modify(QStringLiteral("KM_SITE_ETATS"), QStringLiteral("ID_ETAT"), TdbType::NumberType(4));
    modify(QStringLiteral("FA_REGLEMENT"), QStringLiteral("ID_MODE_REGLT"),
           TdbType::NumberType(10));
    // 4. to 8.
    Combine(r, RebuildLineQuantity());
    // A column that already exists is left as it is, type included.
    for (const auto& [table, column] : {std::pair{"KM_PERSSUP", "DPT_NAIS_E"},
                                        {"KM_PERSSUP", "DPT_E"},
                                        {"KM_PERSSUP", "DPT_DEC_E"},
                                        {"KM_ADR", "ADR_DPT_A"}})
        if (!ColumnExists(QString::fromLatin1(table), QString::fromLatin1(column)))
            add(table, column, TdbType::VarCharType(250));
    sql(QStringLiteral("update KM_DIV set VALEUR = '0' where CODE = 'EXCEPT_UDATE'"));
    Combine(r, InsertFixedRow(
                   QStringLiteral("KM_STATUT_PERS_CONC"), QStringLiteral("CD_STATUT_PERS_CONC"), 26,
                   QStringLiteral("insert into KM_STATUT_PERS_CONC (CD_STATUT_PERS_CONC, "
                                  "INTITULE_STATUT_PERS_CONC)  values (26, 'Demandeur "
                                  "inhumation ')")));
    // Copies CAT_C of each concession to NOUVAL_M of its movements. An update across two tables
    // has no common syntax, hence three forms: a correlated subquery for Oracle, a join inside the
    // update for Access and MySQL, and a subquery with exists for the rest.
    if (cim::IsOracle(Kind()))
        sql(QStringLiteral("UPDATE KM_MVT m SET m.NOUVAL_M = (SELECT c.CAT_C FROM KM_CO c WHERE "
                           "m.CD_C = c.CD_C)"));
    else if (cim::IsAccess(Kind()) || Kind() == ado::tbMySql)
        sql(QStringLiteral("UPDATE KM_MVT m INNER JOIN KM_CO c ON m.CD_C = c.CD_C SET m.NOUVAL_M "
                           "= c.CAT_C"));
    else
        // The inner join as SQLite and PostgreSQL write it: movements of no concession stay.
        sql(QStringLiteral("UPDATE KM_MVT SET NOUVAL_M = (SELECT KM_CO.CAT_C FROM KM_CO WHERE "
                           "KM_MVT.CD_C = KM_CO.CD_C) WHERE EXISTS (SELECT 1 FROM KM_CO WHERE "
                           "KM_MVT.CD_C = KM_CO.CD_C)"));
    // 9. to 16.
    Combine(r, AddReport(QStringLiteral("Acte de transformation"), QStringLiteral("ETransConc.eta"),
                         QStringLiteral("Imprimante par défaut"), QStringLiteral("1"),
                         QStringLiteral("Bac par défaut"), 1, QStringLiteral("E"),
                         QStringLiteral("CONCESSION"), QStringLiteral("DOC"), QStringLiteral("1"),
                         QStringLiteral("TRANS"), QStringLiteral("1"), QStringLiteral("1")));
    // FlagSealedUrns, further down, writes to this column.
    add("KM_INH", "URNE_SCELLEE_I", TdbType::CharType(1));
    sql(QStringLiteral("update KM_FAMC set HORS_SOL_FAM = 0"));
    add("KM_TRAV_NATURE", "OBS_NAT_TRAV", TdbType::VarCharType(250));
    rights({{"CIM_0118", "Outils - Purge des données"},
            {"CIM_1801", "Commentaires - Créer un type de commentaire"},
            {"CIM_1802", "Commentaires - Supprimer un type de commentaire"},
            {"CIM_0917", "Bilan annuel - Accès"}});
    const QString burials = QStringLiteral("KM_INH"), exported = QStringLiteral("EXP_ETL_KMB");
    // When PostgreSQL already has the column, as on a rerun, adding it cannot set the values any
    // more, so the general path with its update is taken instead.
    if (cim::IsPostgres(Kind()) && !ColumnExists(burials, exported)) {
        // PostgreSQL gives every burial its value as it adds the column, rather than writing
        // every burial again; the default goes at once, a later burial taking none.
        const quint8 added = AddColumnConstraint(burials, exported, TdbType::CharType(1),
                                                 QStringLiteral("DEFAULT '1'"));
        Combine(r, added);
        if (added != 2)
            sql(QStringLiteral("alter table KM_INH alter column EXP_ETL_KMB drop default"));
    } else {
        add("KM_INH", "EXP_ETL_KMB", TdbType::CharType(1));
        sql(QStringLiteral("update KM_INH set EXP_ETL_KMB = '1'"));
    }
    add("KM_ADR", "NUM_SIRET_A", TdbType::VarCharType(14));
    for (const char* c : {"NAIS_ETR_E", "DEC_ETR_E", "DOM_ETR_E"})
        add("KM_PERSSUP", c, TdbType::CharType(1));
    add("KM_CO", "SCHEMA_SANITAIRE_C", TdbType::CharType(1));
    sql(QStringLiteral("update KM_CO set SCHEMA_SANITAIRE_C = '1'"));
    add("KM_CAVPROV", "SCHEMA_SANITAIRE_V", TdbType::CharType(1));
    sql(QStringLiteral("update KM_CAVPROV set SCHEMA_SANITAIRE_V = '1'"));
    modify(QStringLiteral("KM_CARTO_EMPL"), QStringLiteral("DERNIER_INHUME"),
           TdbType::VarCharType(2000));
    for (int i = 1; i <= 5; ++i) {
        modify(QStringLiteral("KM_EMPL"), QStringLiteral("CLE%1_EMPL").arg(i),
               TdbType::VarCharType(30));
        modify(QStringLiteral("KM_SUBDIV"), QStringLiteral("CLE%1_S").arg(i),
               TdbType::VarCharType(30));
    }
    modify(QStringLiteral("FA_ARTICLES"), QStringLiteral("CHAP_ART"), TdbType::VarCharType(50));
    sql(QStringLiteral("delete from KM_DIV where TYPE = 'CONF_CARTO' and CODE = 'ID_HANDLE_MSG'"));
    sql(QStringLiteral("delete from KM_LIBELLES where TYPE_LIB = 'PARENTE'"));
    add("KM_ADR", "BANQUE_DEFAUT_A", TdbType::VarCharType(150));
    for (const char* c : {"PU_EURO", "ENREG_EURO", "TOTAL_EURO"})
        add("KM_DEMANDE", c, TdbType::DecimalType(8, 2));
    add("KM_DEMANDE", "TVA_D", TdbType::DecimalType(4, 2));
    add("KM_REPRISE", "PHOTO_R_APRES", TdbType::BlobType());
    // 17. to 21.
    Combine(r, AddOtherMovementArticle());
    // The amounts given to Progress in this step add up to 100: 20, 15, 5, 20, 30 and 10. Keep
    // that total when a part is added or moved. The 20 and 30 for the communes and postal codes
    // are not reported when r is already 2.
    Progress(r, 20);
    // The rows arrive through a select * from KM_EXHUM_ORIG, which matches columns by position, so
    // the order here is part of the conversion. CD_I_DEST may be null because an exhumation need
    // not have a destination; CD_E_DEFUNT may not, so ConvertMultipleExhumations has to fill it
    // first.
    Combine(r, cim::CreateBlock(
                   *this, {QStringLiteral("KM_EXHUM_MULTI"),
                           {{"NUM_EXH_E", k, QStringLiteral(" NOT NULL")},
                            {"CD_I_ORIG", k, QStringLiteral(" NOT NULL")},
                            {"CD_I_DEST", k, {}},
                            {"CD_E_DEFUNT", k, QStringLiteral(" NOT NULL")}},
                           {},
                           {},
                           {{"FK_EXHUM_MULTI_NUM_EXH_E", "NUM_EXH_E", "KM_EXH", "NUM_EXH_E"},
                            {"FK_EXHUM_MULTI_CD_I_ORIG", "CD_I_ORIG", "KM_INH", "CD_I"},
                            {"FK_EXHUM_MULTI_CD_I_DEST", "CD_I_DEST", "KM_INH", "CD_I"},
                            {"FK_EXHUM_MULTI_CD_E_DEFUNT", "CD_E_DEFUNT", "KM_PERSSUP", "CD_E"}},
                           QStringLiteral("15M")}));
    // Both flags are set by ConvertMultipleExhumations and so must exist before it runs.
    add("KM_EXH", "EXHUM_MULTI", TdbType::CharType(1));
    add("KM_INH", "EXHUM_MULTI", TdbType::CharType(1));
    // Once the conversion has succeeded this table is gone, so a rerun passes over the whole
    // block.
    if (TableExists(QStringLiteral("KM_EXHUM_ORIG"))) {
        // These two are added in the order they have in KM_EXHUM_MULTI, destination and then
        // deceased, because the copy below goes by position.
        add("KM_EXHUM_ORIG", "CD_I_DEST", TdbType::NumberType(10));
        add("KM_EXHUM_ORIG", "CD_E_DEFUNT", TdbType::NumberType(10));
        const quint8 converted = ConvertMultipleExhumations();
        Combine(r, converted);
        // The copy is not tried after a failed conversion, which may have left origins without
        // their deceased. KM_INHUM_ORIG also has to survive until here, since the conversion finds
        // the destinations in it.
        const bool copied =
            converted != 2 &&
            ExecuteSql(QStringLiteral("insert into KM_EXHUM_MULTI select * from KM_EXHUM_ORIG"));
        // The four older tables go only once their rows are in the new one.
        if (copied) {
            for (const char* t :
                 {"KM_EXHUM_ORIG", "KM_EXHUM_PERS", "KM_INHUM_ORIG", "KM_INHUM_PERS"})
                Combine(r, DropTable(QString::fromLatin1(t)));
        } else {
            r = 2;
        }
    }
    Progress(r, 15);
    Combine(r, FlagSealedUrns());
    Progress(r, 5);
    // 22. to 25.
    add("KM_TYPE_COMM", "COMM_SYSTEM", TdbType::CharType(1));
    Combine(r, InsertFixedRow(
                   QStringLiteral("KM_STATUT_PERS_CONC"), QStringLiteral("CD_STATUT_PERS_CONC"), 31,
                   QStringLiteral("insert into KM_STATUT_PERS_CONC (CD_STATUT_PERS_CONC, "
                                  "INTITULE_STATUT_PERS_CONC)  values (31, 'Inhumation "
                                  "autorisée')")));
    Combine(r, InsertFixedRow(
                   QStringLiteral("KM_STATUT_PERS_CONC"), QStringLiteral("CD_STATUT_PERS_CONC"), 32,
                   QStringLiteral("insert into KM_STATUT_PERS_CONC (CD_STATUT_PERS_CONC, "
                                  "INTITULE_STATUT_PERS_CONC)  values (32, 'Inhumation "
                                  "non autorisée')")));
    // Must follow the addition of COMM_SYSTEM, which this insert names. The row sets the flag
    // itself, so the update below, which covers the types up to 14 and one label, does not need to
    // include 100.
    Combine(r,
            InsertFixedRow(QStringLiteral("KM_TYPE_COMM"), QStringLiteral("CD_TYPE_COMM"), 100,
                           QStringLiteral("insert into KM_TYPE_COMM (CD_TYPE_COMM, LIB_TYPE_COMM, "
                                          "TYPE_CONCERNE, COMM_SYSTEM) values (100, "
                                          "'Inhumations non autorisées', 'C', '1')")));
    sql(QStringLiteral("update KM_TYPE_COMM set COMM_SYSTEM = '1' where CD_TYPE_COMM <= 14 or "
                       "LIB_TYPE_COMM = 'Postit schéma'"));
    // The list of possible states. It has to come before KM_CONC_ETAT, whose CODE_ETAT refers to
    // it. MOTIF_ETAT is a one-character flag here, whereas the column of the same name in
    // KM_CONC_ETAT holds the text of the reason.
    Combine(r, cim::CreateBlock(*this, {QStringLiteral("KM_ETAT_CONC"),
                                        {{"CODE_ETAT", k, QStringLiteral(" NOT NULL")},
                                         {"INTITULE_ETAT", TdbType::VarCharType(150), {}},
                                         {"MOTIF_ETAT", TdbType::CharType(1), {}},
                                         {"COURRIER_ETAT", TdbType::CharType(1), {}},
                                         {"AVERT_ETAT", TdbType::CharType(1), {}},
                                         {"SYSTM_ETAT", TdbType::CharType(1), {}}},
                                        QStringLiteral("PK_ETAT_CONC"),
                                        QStringLiteral("CODE_ETAT"),
                                        {},
                                        QStringLiteral("15M")}));
    // The states of each concession. The primary key over CODE_ETAT and CD_C allows a concession
    // several states, but each of them once.
    Combine(r, cim::CreateBlock(
                   *this, {QStringLiteral("KM_CONC_ETAT"),
                           {{"CODE_ETAT", k, QStringLiteral(" NOT NULL")},
                            {"CD_C", k, QStringLiteral(" NOT NULL")},
                            {"MOTIF_ETAT", TdbType::VarCharType(2000), {}},
                            {"NB_REL_ETAT", TdbType::NumberType(2), {}},
                            {"DT_DERN_REL_ETAT", TdbType::CharType(8), {}},
                            {"DT_CONSTAT_ETAT", TdbType::CharType(8), {}}},
                           QStringLiteral("PK_CONC_ETAT"),
                           QStringLiteral("CODE_ETAT,CD_C"),
                           {{"FK_CONC_ETAT_CODE_ETAT", "CODE_ETAT", "KM_ETAT_CONC", "CODE_ETAT"},
                            {"FK_CONC_ETAT_CD_C", "CD_C", "KM_CO", "CD_C"}},
                           QStringLiteral("15M")}));
    // The column list differs in order from the table: SYSTM_ETAT comes before AVERT_ETAT. The
    // values '1', '0', '1', '1' of state 3 therefore mean reason yes, letter no, system yes,
    // warning yes. These rows must exist before ConvertConcessionStates refers to them.
    const QString state = QStringLiteral("insert into KM_ETAT_CONC (CODE_ETAT, INTITULE_ETAT, "
                                         "MOTIF_ETAT, COURRIER_ETAT, SYSTM_ETAT, AVERT_ETAT) "
                                         "values ( ");
    Combine(r, InsertFixedRow(QStringLiteral("KM_ETAT_CONC"), QStringLiteral("CODE_ETAT"), 2,
                              state + QStringLiteral("2, 'Concession dangereuse', '1', '1', '1', "
                                                     "'0')")));
    Combine(r, InsertFixedRow(QStringLiteral("KM_ETAT_CONC"), QStringLiteral("CODE_ETAT"), 3,
                              state + QStringLiteral("3, 'Concession verrouillée', '1', '0', '1', "
                                                     "'1')")));
    Combine(r, InsertFixedRow(QStringLiteral("KM_ETAT_CONC"), QStringLiteral("CODE_ETAT"), 4,
                              state + QStringLiteral("4, 'Concession en attente d''être reprise', "
                                                     "'1', '0', '1', '0')")));
    // DANGER_C serves as the sign that the states are still held in KM_CO. Without it the first
    // select of the conversion would fail, so a rerun after the drops skips the block.
    if (ColumnExists(QStringLiteral("KM_CO"), QStringLiteral("DANGER_C"))) {
        const quint8 states = ConvertConcessionStates();
        Combine(r, states);
        // The state columns go only once every state is a row of the new table.
        if (states != 2) {
            for (const char* c :
                 {"DANGER_C", "NBREL_DANGER_C", "MOTIF_DANGER_C", "DT_DERN_REL_DANGER_C",
                  "VERROU_C", "MOTIF_VERROU_C", "ATTENTE_REPRISE_C", "MOTIF_ATTENTE_REPRISE_C"})
                Combine(r, DropColumn(QStringLiteral("KM_CO"), QString::fromLatin1(c)));
        }
    }
    // 26. to 28.
    add("KM_DOC", "CODE_ETAT", TdbType::NumberType(10));
    add("KM_DOC", "CODE_RELANCE", TdbType::NumberType(2));
    add("KM_DOC", "TITRE_DOC", TdbType::VarCharType(150));
    // Needed by LinkReminderLetters on the next line, which fills it.
    add("KM_DOC", "NUM_ED", TdbType::NumberType(10));
    Combine(r, LinkReminderLetters());
    // Matches on CLE, so it does not matter that the numbers of the letters change just below.
    for (const LetterTemplate& t : letterTemplates)
        Combine(r, StatementResult(
                       cim::Exec(RunConnexion(),
                                 QStringLiteral("update KM_DOC set CODE_ETAT = ") + n(t.State) +
                                     QStringLiteral(", CODE_RELANCE = ") + n(t.Rank) +
                                     QStringLiteral(", TITRE_DOC = :pTitre where CLE = :pCle"),
                                 {{QStringLiteral("pTitre"), QString::fromUtf8(t.Title)},
                                  {QStringLiteral("pCle"), QString::fromLatin1(t.Key)}},
                                 this)));
    // The key must be off while RenumberLetterTemplates changes the numbers. Some databases remove
    // the index together with the constraint and others hold an index alone, so the index is
    // looked for after the constraint has been dropped.
    if (ConstraintExists(QStringLiteral("KM_DOC"), QStringLiteral("PK_ID_DOC")))
        Combine(r, DropConstraint(QStringLiteral("KM_DOC"), QStringLiteral("PK_ID_DOC")));
    if (IndexExists(QStringLiteral("KM_DOC"), QStringLiteral("PK_ID_DOC")))
        Combine(r, DropIndex(QStringLiteral("PK_ID_DOC"), QStringLiteral("KM_DOC")));
    Combine(r, RenumberLetterTemplates());
    // Put back after the renumbering. It also serves as a check, since a primary key cannot be
    // created over duplicate or null numbers.
    Combine(r, AddPrimaryKey(QStringLiteral("KM_DOC"), QStringLiteral("ID_DOC"),
                             QStringLiteral("PK_ID_DOC")));
    rights({{"CIM_0135", "Concessions - Etat concessions"}});
    // 29. and 30.
    if (r != 2) {
        // The program ships the merged communes as one list of every merger to date.
        Combine(r, UpdateNewCommunes(*this, QStringLiteral("ResCommNouvActuelles")));
        Progress(r, 20);
        // The postal codes are updated after the communes and are skipped if those, or anything
        // before them, brought r to 2.
        if (r != 2) {
            Combine(r, UpdatePostalCodes(*this));
            Progress(r, 30);
        }
    }
    {
        // The menu is updated whatever r holds. Item 34 is added before the profile that lists it
        // under Données, and item 29, deleted here, appears in none of the profile's lists. An
        // item added later needs its number in one of them to show up in this profile.
        TMajMainMenu menu(*Application);
        Combine(r,
                menu.AddOrUpdateItem(34, QStringLiteral("Purge"), QStringLiteral("wheeledbackup")));
        Combine(r, menu.DeleteItem(29));
        Combine(r, menu.AddOrUpdateProfile(
                       1, QStringLiteral("Administrateur"), QStringLiteral("QUORVEL"), 1,
                       QStringList{QStringLiteral("IconSize=3"),
                                   QStringLiteral("Recherches=0,1,2,5,31,32"),
                                   QStringLiteral("Opérations de gestion=8,3,7,10,9,20,18"),
                                   QStringLiteral("Finances=4,17,12,19,11"),
                                   QStringLiteral("Données=15,16,6,21,22,11,13,33,34"),
                                   QStringLiteral("Paramétrage=23,14,24,25,26,27,28,30")}
                           .join(QStringLiteral("\r\n"))));
    }
    Progress(r, 10);
    return EndStep(row, r);
}

quint8 TMajKalmora::UpdateToVersion38() {
    const int row = BeginStep();
    // Unlike the default of EXP_ETL_KMB in version 37, this one stays on the column, so an invoice
    // inserted without a status gets 'INACTIF'.
    quint8 r = AddColumnConstraint(QStringLiteral("FA_FACTURE"),
                                   QStringLiteral("STATUT_PAIEMENT_EN_LIGNE"),
                                   TdbType::VarCharType(20), QStringLiteral(" DEFAULT 'INACTIF' "));
    Combine(r, AddColumn(QStringLiteral("FA_FACTURE"), QStringLiteral("DT_PAIEMENT_EN_LIGNE"),
                         TdbType::VarCharType(14)));
    Combine(r, AddColumn(QStringLiteral("FA_FACTURE"), QStringLiteral("PDF_PAIEMENT_EN_LIGNE"),
                         TdbType::VarCharType(250)));
    Combine(r, AddColumn(QStringLiteral("FA_FACTURE"), QStringLiteral("MESSAGE_PAIEMENT_EN_LIGNE"),
                         TdbType::VarCharType(250)));
    // This table is not present in all databases, so its absence is passed over and does not count
    // as a failure.
    if (TableExists(QStringLiteral("RG_ZUZOV")))
        Combine(r, AddColumn(QStringLiteral("RG_ZUZOV"), QStringLiteral("ID_PAIEMENT_EN_LIGNE_R"),
                             TdbType::VarCharType(50)));
    // The right is created but, unlike those of version 37, not given to any group in this step.
    Combine(r, AddRight(QStringLiteral("CIM_2001"),
                        QStringLiteral("Paiement en ligne - Administration")));
    const QString nn = QStringLiteral("NOT NULL");
    {
        // One row per event, with several allowed for the same invoice: no unique key is set, and
        // the index below on ID_FACT and DT_HISTO serves to read an invoice's events in order of
        // date. MESSAGE is the one column that may stay empty.
        TTable t(QStringLiteral("FA_PAIEMENT_EN_LIGNE_HISTO"));
        t.AddColumnConstraint(QStringLiteral("ID_FACT"), TdbType::NumberType(10), nn);
        t.AddColumnConstraint(QStringLiteral("DT_HISTO"), TdbType::VarCharType(14), nn);
        t.AddColumnConstraint(QStringLiteral("STATUT"), TdbType::VarCharType(20), nn);
        t.AddColumnConstraint(QStringLiteral("UTILISATEUR"), TdbType::VarCharType(30), nn);
        t.AddColumn(QStringLiteral("MESSAGE"), TdbType::VarCharType(250));
        Combine(r, CreateTable(t));
    }
    // Tested first so that a rerun does not try to create the index a second time.
    if (!IndexExists(QStringLiteral("FA_PAIEMENT_EN_LIGNE_HISTO"),
                     QStringLiteral("FA_PAIEMENT_EN_LIGNE_H_IDX")))
        Combine(r, CreateIndex(QStringLiteral("FA_PAIEMENT_EN_LIGNE_H_IDX"),
                               QStringLiteral("FA_PAIEMENT_EN_LIGNE_HISTO"),
                               QStringLiteral("ID_FACT , DT_HISTO")));
    {
        // Keeps a JSON file's name and whole content beside the invoice it belongs to. The content
        // is a CLOB because its length has no fixed bound, and none of the three columns may be
        // null.
        TTable t(QStringLiteral("FA_PAIEMENT_EN_LIGNE_PR_SUPPR"));
        t.AddColumnConstraint(QStringLiteral("ID_FACT"), TdbType::NumberType(10), nn);
        t.AddColumnConstraint(QStringLiteral("NOM_FICHIER_JSON"), TdbType::VarCharType(250), nn);
        t.AddColumnConstraint(QStringLiteral("CONTENU_JSON"), TdbType::ClobType(), nn);
        Combine(r, CreateTable(t));
    }
    return EndStep(row, r);
}

} // namespace dbupgrade
