/*
 * Takes a parking-cards database from version 5 to 7, one step a version, and names the scripts
 * that build a site at 5. RunUpdate hands both steps to the loop; each step opens a heading, folds
 * the results of its parts into one and closes with the version reached. Step 6 adds columns, puts
 * the tariffs in a group and has WriteCardNotes list the cards sold on their payments, going on
 * after a part that fails; step 7 only adds rights.
 */
#include "UMajBrevantis.h"

#include "UApplications.h"
#include "UDbType.h"
#include "UFonctionsSql.h"
#include "URequete.h"
#include "URunConnexion.h"

#include <algorithm>

// Outside the namespace because Q_INIT_RESOURCE declares a function that has to be found in the
// global one. Without the call, resources linked from a static library may not be registered, and
// the ":/" paths would not open.
static void initParkingResources() {
    Q_INIT_RESOURCE(parking);
}

namespace dbupgrade {

using namespace ado;

void TMajBrevantis::AddVersionDescriptions(TDbupgradeApplication&) {}

const TBaseSchemaScripts& TMajBrevantis::BaseSchema() {
    initParkingResources();
    static const TBaseSchemaScripts s{QStringLiteral(":/dbupgrade/parking/zu_base_sqlite.sql"),
                                      QStringLiteral(":/dbupgrade/parking/zu_base_postgres.sql")};
    return s;
}

QString TMajBrevantis::CardNote(const std::vector<std::pair<QString, QString>>& cards) {
    QString note;
    for (const auto& [lot, card] : cards)
        note += lot + QStringLiteral(" / ") + card + u'\r';
    return note;
}

quint8 TMajBrevantis::RunUpdate() {
    TLoop loop;
    // The list starts at version 5 and goes up by one an entry: the first step leads from 5 to 6,
    // the second from 6 to 7. The order therefore matters, and a new step goes at the end.
    loop.StepFor = StepsFrom<TMajBrevantis>(
        5, {&TMajBrevantis::UpdateToVersion6, &TMajBrevantis::UpdateToVersion7});
    return RunLoop(loop);
}

quint8 TMajBrevantis::UpdateToVersion6() {
    const int heading = BeginStep(QStringLiteral("Mise à jour vers la version 6"), 6);
    quint8 result = 0;
    // "number(10,2)" is Oracle's spelling: each engine gets its own numeric type.
    const QString amount = Kind() == tbOracle ? QStringLiteral("number(10,2)")
                                              : TdbType::DecimalType(10, 2);
    const QString count = Kind() == tbOracle ? QStringLiteral("number(10)")
                                             : TdbType::NumberType(10);
    for (const char* c : {"MAXENC_ESP_R", "MAXENC_CHQ_R", "MAXBORD_ESP_R", "MAXBORD_CHQ_R"})
        result = CombineResults(result,
                                AddColumn(QStringLiteral("RG_ZUZOV"), QLatin1String(c), amount));
    result = CombineResults(result,
                            AddColumn(QStringLiteral("RG_ZUZOV"), QStringLiteral("MAXNB_CHQ_R"),
                                      count));
    result = CombineResults(result, AddColumn(QStringLiteral("ZU_TARIF"),
                                              QStringLiteral("CD_GROUPE"),
                                              TdbType::NumberType(10)));
    SetProgress(20);
    result = CombineResults(result,
                            AddRight(QStringLiteral("ZU_0201"), QStringLiteral("Outils : Zavid")));

    // The tariff group, once: a rerun finds the label of the first run.
    const int row = AddStatusRow(QStringLiteral(" Ajout du groupe de tarifs : CARTE"));
    // 0 means that no label was found; only then is a new key taken and the label inserted.
    int group = 0;
    {
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral("SELECT ID_LIB FROM ZU_LIBELLE WHERE FAM_LIB = :pA AND LIB = :pB"));
        q.SetParam(QStringLiteral("pA"), QStringLiteral("GROUPE"));
        q.SetParam(QStringLiteral("pB"), QStringLiteral("CARTE"));
        q.ShowErrors = false;
        if (q.ExecuteShowErrors(false) && !q.Eof())
            group = q.FieldValueAt(0).toInt();
    }
    bool ok = true;
    if (group <= 0) {
        group = TMaj::NextKey(QStringLiteral("ZU_LIBELLE"), QStringLiteral("ID_LIB"));
        ok = Execute(QStringLiteral("INSERT INTO ZU_LIBELLE (ID_LIB,FAM_LIB,LIB) VALUES (") +
                         QString::number(group) + QStringLiteral(" ,:pParam0,:pParam1)"),
                     {QStringLiteral("GROUPE"), QStringLiteral("CARTE")});
    }
    // No WHERE: every tariff takes the group, whatever it held before. After a failed insert the
    // update is skipped, so no tariff is given the key of a label that did not go in.
    ok = ok && ExecuteSql(QStringLiteral("UPDATE ZU_TARIF SET CD_GROUPE = ") +
                          QString::number(group));
    if (!ok) {
        AddErrorDetails(row);
        result = CombineResults(result, 1);
    }
    SetRowResult(row, ok ? 0 : 1);
    SetProgress(40);
    result = CombineResults(result, WriteCardNotes());
    SetProgress(100);
    // A failed column or note warns: the version is recorded all the same.
    if (result == 2)
        result = 1;
    return EndStep(heading, result, QStringLiteral("01.04.00"), 6);
}

quint8 TMajBrevantis::WriteCardNotes() {
    const int row = AddStatusRow(QStringLiteral(" Report des cartes vendues dans les paiements"));
    // One read of every card sold with a payment; payments without a card sale keep their note.
    TRequete q(RunConnexion());
    // The loop below needs the rows of a payment next to each other, which the ORDER BY gives,
    // along with a stable order of cards in the note. DISTINCT keeps a card from being listed
    // twice for the same payment.
    q.SetSql(QStringLiteral(
        "SELECT DISTINCT v.CD_PAIEMENT, l.NUM_LO, c.NUM_CA FROM ZU_VENTE_CARTE v, "
        "ZU_CARTE_IMMAT i, ZU_CARTE c, ZU_LOT l WHERE i.CD_VE = v.CD_VE AND c.CD_CA = i.CD_CA "
        "AND l.CD_LO = c.CD_LO AND v.CD_PAIEMENT IS NOT NULL ORDER BY v.CD_PAIEMENT, l.NUM_LO, "
        "c.NUM_CA"));
    q.ShowErrors = false;
    if (!q.ExecuteShowErrors(false)) {
        AddErrorDetails(row);
        SetRowResult(row, 1);
        return 1;
    }
    std::vector<std::pair<qlonglong, QString>> notes;
    std::vector<std::pair<QString, QString>> cards;
    qlonglong payment = 0;
    bool any = false;
    for (q.First(); !q.Eof(); q.Next()) {
        const qlonglong p = q.FieldValueAt(0).toLongLong();
        // A change of key closes the previous payment. Rows (7, L1, A), (7, L1, B), (9, L2, C)
        // give payment 7 the note of A and B when 9 is read. The flag, not a zero key, marks the
        // first row.
        if (any && p != payment) {
            notes.emplace_back(payment, CardNote(cards));
            cards.clear();
        }
        payment = p;
        any = true;
        cards.emplace_back(q.FieldValueAt(1).toString().trimmed(),
                           q.FieldValueAt(2).toString().trimmed());
    }
    // No change of key follows the last payment, so its note is added here; with no rows there is
    // nothing to add.
    if (any)
        notes.emplace_back(payment, CardNote(cards));
    q.Close();
    // The note comes first and the key second, the reverse of the grouped rows below.
    const QString single =
        QStringLiteral("UPDATE RG_PAIEMENT SET OBS_P = :pParam0 WHERE ID_P = :pParam1");
    int failed = 0;
    auto oneByOne = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            if (!Execute(single, {notes[i].second, notes[i].first}))
                ++failed;
    };
    // On SQLite and PostgreSQL the notes go by groups, each one statement joining the payments
    // to their notes; a group that fails goes again one payment at a time, so that the failed
    // payments are the ones counted. Elsewhere one statement a payment.
    const bool grouped = Kind() == tbSQLite || Kind() == tbPostGre;
    if (!grouped)
        oneByOne(0, notes.size());
    // PostgreSQL: fewer, larger groups, each statement costing more than on SQLite.
    const size_t perStatement = Kind() == tbPostGre ? 2500 : 500;
    // 1200 notes on SQLite go as 500, 500 and 200. Each payment takes two parameters, so a full
    // PostgreSQL group binds 5002 with its range, well under the 65535 that its protocol allows a
    // statement.
    for (size_t from = 0; grouped && from < notes.size(); from += perStatement) {
        const size_t to = std::min(notes.size(), from + perStatement);
        QStringList rows;
        QVariantList values;
        // Keys bound too: every full group has the same text, prepared once.
        for (size_t i = from; i < to; ++i) {
            // Numbers follow the values already bound: 0 and 1 for the first payment, 2 and 3 for
            // the next. Both are taken before the key and note are appended, in that same order.
            const QString key = QStringLiteral(":pParam") + QString::number(values.size());
            const QString note = QStringLiteral(":pParam") + QString::number(values.size() + 1);
            // PostgreSQL types a VALUES column from its rows, and untyped parameters alone would
            // make the key text, which does not compare with a number. The casts in the first row
            // settle the type for the rest.
            rows << (i == from && Kind() == tbPostGre
                         ? QStringLiteral("(CAST(") + key + QStringLiteral(" AS NUMERIC(10)), CAST(") +
                               note + QStringLiteral(" AS VARCHAR(250)))")
                         : u'(' + key + QStringLiteral(", ") + note + u')');
            values << notes[i].first << notes[i].second;
        }
        QString joined;
        if (Kind() == tbPostGre) {
            // The group's keys also as a range: PostgreSQL then reads the group's payments
            // through the key instead of hashing the whole table for each group.
            qlonglong low = notes[from].first, high = notes[from].first;
            for (size_t i = from; i < to; ++i) {
                low = std::min(low, notes[i].first);
                high = std::max(high, notes[i].first);
            }
            const QString lowPlace = QStringLiteral(":pParam") + QString::number(values.size());
            const QString highPlace =
                QStringLiteral(":pParam") + QString::number(values.size() + 1);
            values << low << high;
            // The range only narrows the search: a payment inside it but not in the group matches
            // no v.id and keeps its note.
            joined = QStringLiteral("UPDATE RG_PAIEMENT SET OBS_P = v.note FROM (VALUES ") +
                     rows.join(u',') +
                     QStringLiteral(") AS v(id, note) WHERE ID_P = v.id AND ID_P BETWEEN ") +
                     lowPlace + QStringLiteral(" AND ") + highPlace;
        } else {
            // SQLite names the columns of a VALUES list column1, column2.
            joined = QStringLiteral("UPDATE RG_PAIEMENT SET OBS_P = v.column2 FROM (VALUES ") +
                     rows.join(u',') + QStringLiteral(") AS v WHERE ID_P = v.column1");
        }
        // A statement that fails changes no row, so the whole group can go again.
        if (!Execute(joined, values))
            oneByOne(from, to);
    }
    if (failed > 0) {
        AddRowDetail(row, QString::number(failed) + QStringLiteral(" paiement(s) non modifié(s)."));
        AddErrorDetails(row);
    }
    SetRowResult(row, failed ? 1 : 0);
    return failed ? 1 : 0;
}

quint8 TMajBrevantis::UpdateToVersion7() {
    const int heading = BeginStep(QStringLiteral("Mise à jour vers la version 7"), 7);
    quint8 result = AddRight(QStringLiteral("ZU_0210"),
                             QStringLiteral("Divers - Aperçu avant impression"));
    result = CombineResults(
        result, AddRight(QStringLiteral("ZU_0211"), QStringLiteral("Divers - Aperçu modifiable")));
    result = CombineResults(result, AddRight(QStringLiteral("ZU_0212"),
                                             QStringLiteral("Divers - Etats - Mode conception")));
    return EndStep(heading, result, QStringLiteral("01.04.00"), 7);
}

} // namespace dbupgrade
