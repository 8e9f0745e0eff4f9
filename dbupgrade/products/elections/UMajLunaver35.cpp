// The elections steps to versions 35 and 36, with the name conversions of 36.
#include "UMajLunaver.h"

#include "PhoneticKey.h"
#include "UDbType.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"

#include <QByteArray>

namespace dbupgrade {

namespace {

// The query shows no error of its own: a caller that gets false adds the details to its status row
// with AddErrorDetails and counts a result of 2. The guard is told of the outcome in both cases.
bool queryRows(TRequete& q) {
    q.ShowErrors = false;
    StatementGuard guard(q);
    const bool ok = q.ExecuteShowErrors(false);
    guard.Done(ok);
    return ok;
}


// NULL and empty text become the same thing from here on; orNull turns both back into NULL when
// the value is written.
QString textOf(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

// An empty text goes in as NULL, as the quoted form did.
QVariant orNull(const QString& text) {
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// The rows differ in identifier, label and position; the other three columns get the same fixed
// values for each. A failed insert does not stop the loop, so the remaining fields are still tried
// and the 2 is kept.
quint8 insertExportFields(TMaj& u, std::initializer_list<std::tuple<int, const char*, int>> rows) {
    quint8 result = 0;
    for (const auto& [id, label, position] : rows)
        if (!u.Execute(QStringLiteral("INSERT INTO EXP_PREF(ID_EXP, LIB_EXP, TP_RUB_EXP, PROP_EXP, "
                                      "POS_EXP, SEL_EXP) VALUES(:pParam0, :pParam1, :pParam2, "
                                      ":pParam3, :pParam4, :pParam5)"),
                       {id, QString::fromUtf8(label), 1, 1, position, 0}))
            result = 2;
    return result;
}

} // namespace

// Works letter by letter, so the text keeps its length and still fits the column it came from.
// Only the capitals listed are changed: "HÉLÈNE" gives "HELENE", while a lower-case "é" stays as
// it is.
QString TMajLunaver::RemoveAccents(const QString& text) {
    // The two strings are paired by index and must keep the same length, 27 letters each. A letter
    // added to one needs its counterpart at the same place in the other, or the later letters
    // shift.
    static const QString from = QStringLiteral("ÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖÙÚÛÜÝ");
    static const QString to = QStringLiteral("AAAAAACEEEEIIIIDNOOOOOUUUUY");
    QString result = text;
    for (qsizetype i = 0; i < from.size(); ++i)
        result.replace(from[i], to[i]);
    return result;
}

// An empty result means that no key could be made: the name is empty, too long, or refused by the
// key function. MergeUsageNames passes it through orNull, so the key column then becomes NULL.
QString TMajLunaver::PhoneticKey(const QString& name) {
    // The key is computed on the single-byte upper-case text.
    const QByteArray bytes = name.toUpper().toLatin1();
    // The length is tested on the converted bytes, not on the name, because upper-casing can
    // lengthen a text: "ß" becomes "SS".
    if (bytes.isEmpty() || std::size_t(bytes.size()) > kalmora::soundkey::maxInputLength)
        return {};
    QByteArray key(bytes.size() + 3, '\0');
    const int n = kalmora::soundkey::phoneticKey(bytes.constData(), std::size_t(bytes.size()),
                                                 nullptr, key.data());
    if (n <= 0)
        return {};
    // The buffer is larger than the key, so the returned count gives the length; without it the
    // trailing zero bytes would enter the text.
    return QString::fromLatin1(key.constData(), n);
}

// A failure does not stop this step. Each part is tried in turn, the result keeps track of what
// went wrong, and EndStep closes the step with it.
quint8 TMajLunaver::UpdateToVersion35() {
    const int head = BeginStep(QStringLiteral("Mise à jour vers la version 35"), 35);
    quint8 result = 0;
    for (const auto& [table, column] :
         {std::pair{"ELECTEUR", "PN_USA_L"}, std::pair{"ELECTEUR", "PN_USA_MAJU_L"},
          std::pair{"EP_TIERS", "PN_USA_TI"}, std::pair{"EP_TIERS", "PN_USA_MAJU_TI"}})
        Combine(result, AddColumn(QString::fromUtf8(table), QString::fromUtf8(column),
                                  TdbType::VarCharType(50)));
    // The column starts out NULL and is filled at the end of this step, if a change is found.
    // ReplaceModelCKey, in step 37, later makes it part of the primary key.
    Combine(result, AddColumn(QStringLiteral("MODELE_C"), QStringLiteral("TYPE_CHG"),
                              TdbType::NumberType(1)));
    AddProgress(70);
    Combine(result, insertExportFields(*this, {{133, "Nom patronymique (nom marital)", 33},
                                               {134, "Nom patronymique civilité nom marital", 34},
                                               {135, "Premier prénom", 35}}));
    if (!ExecuteSql(QStringLiteral("UPDATE EXP_PREF SET LIB_EXP = 'Adresse (N° + Compléments au "
                                   "N° + Rue)' WHERE ID_EXP = 118 ")))
        result = 2;
    {
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral("SELECT MODELE_CI FROM EP_CHGINS WHERE ETAT_CI = 1 "));
        if (!queryRows(q)) {
            TMaj::AddErrorDetails(head);
            result = 2;
        } else {
            // The values are copied and the query closed before MODELE_C is updated. A last value
            // of "C", with or without padding, gives type 0, and another value or a NULL gives
            // type 1. With no row in state 1, TYPE_CHG stays NULL and step 37 sets it to 0.
            QStringList models;
            for (; !q.Eof(); q.Next())
                models << textOf(q.FieldValueAt(0));
            q.Close();
            // Every row of MODELE_C takes the kind of the last change read: one update with
            // it, not one per change, each over the whole table.
            if (!models.isEmpty() &&
                !ExecuteSql(models.last().trimmed() == QStringLiteral("C")
                                ? QStringLiteral("UPDATE MODELE_C SET TYPE_CHG = 0")
                                : QStringLiteral("UPDATE MODELE_C SET TYPE_CHG = 1")))
                result = 2;
        }
    }
    return EndStep(head, result, StepProgramVersion(35), 35);
}

// The columns come first because the later statements and MergeUsageNames write to them.
// FoldUpperNames runs after the merge, so it also folds the combined upper-case names that the
// merge has just stored.
quint8 TMajLunaver::UpdateToVersion36() {
    const int head = BeginStep(QStringLiteral("Mise à jour vers la version 36"), 36);
    quint8 result = 0;
    // Four characters are enough for this step; step 39 widens these same columns to ten, in the
    // copies too.
    const QString code = TdbType::VarCharType(4);
    Combine(result, AddColumn(QStringLiteral("CANTONS"), QStringLiteral("CODE_SUBDIV_C"), code));
    Combine(result,
            AddColumn(QStringLiteral("CIRCONSCRIPTIONS"), QStringLiteral("CR_CODE_SUBDIV"), code));
    {
        std::vector<int> simulations;
        if (!Simulations(head, simulations))
            result = 2;
        // Each number names a copy of both tables: 3 stands for CANTONS3 and CIRCONSCRIPTIONS3,
        // which need the same column as the originals. If the list cannot be read, the result is 2
        // and the loop runs over whatever the vector holds.
        for (int n : simulations) {
            Combine(result, AddColumn(QStringLiteral("CANTONS") + QString::number(n),
                                      QStringLiteral("CODE_SUBDIV_C"), code));
            Combine(result, AddColumn(QStringLiteral("CIRCONSCRIPTIONS") + QString::number(n),
                                      QStringLiteral("CR_CODE_SUBDIV"), code));
        }
    }
    const QString flag = TdbType::NumberType(1);
    Combine(result, AddColumn(QStringLiteral("ELECTEUR"), QStringLiteral("ORG_DDE_L"), flag));
    Combine(result,
            AddColumn(QStringLiteral("ELECTEUR"), QStringLiteral("TYPE_NOM_USAGE_L"), flag));
    Combine(result,
            AddColumn(QStringLiteral("EP_TIERS"), QStringLiteral("TYPE_NOM_USAGE_TI"), flag));
    Combine(result, AddColumn(QStringLiteral("INSOFF"), QStringLiteral("TYPE_NOM_USAGE"), flag));
    AddProgress(20);
    Combine(result,
            insertExportFields(*this, {{136, "Code subdivision du canton", 36},
                                       {137, "Code subdivision de la circonscription", 37}}));
    {
        // Zero stands for a missing row, a NULL, a text that is not a number and a failed read.
        // All of these lead to the replacement below; only a value of 1 leaves the table alone.
        int value = 0;
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral("SELECT ANNEE FROM EP_DIV WHERE CODE='ECHBUR' "));
        if (!queryRows(q)) {
            TMaj::AddErrorDetails(head);
            result = 2;
        } else {
            for (; !q.Eof(); q.Next())
                value = int(q.FieldValueAt(0).toString().toDouble());
        }
        // Closed before the statements below change the table it reads.
        q.Close();
        if (value != 1) {
            // Deleting first removes a row with another value, or several of them, so that the
            // insert leaves a single ECHBUR row. With no such row the delete simply affects
            // nothing.
            if (!ExecuteSql(QStringLiteral("DELETE FROM EP_DIV WHERE CODE = 'ECHBUR'")))
                result = 2;
            if (!Execute(QStringLiteral("INSERT INTO EP_DIV(CODE, ANNEE, NUMERO) VALUES(:pParam0, "
                                        ":pParam1, :pParam2)"),
                         {QStringLiteral("ECHBUR"), 1, 5}))
                result = 2;
        }
    }
    AddProgress(20);
    // For electors and third parties, the rows with a usage name get kind 0 first, and those still
    // NULL then get 1. INSOFF tests the name itself both times, so each of its rows falls under
    // one of the two statements.
    static const char* const kinds[] = {
        "UPDATE ELECTEUR SET TYPE_NOM_USAGE_L = 0 WHERE (NM_USA_L<>'' OR NM_USA_L IS NOT NULL) ",
        "UPDATE EP_TIERS SET TYPE_NOM_USAGE_TI = 0 WHERE (NM_USA_TI<>'' OR NM_USA_TI IS NOT "
        "NULL) ",
        "UPDATE INSOFF SET TYPE_NOM_USAGE = 0 WHERE (NOM_USAGE<>'' OR NOM_USAGE IS NOT NULL) ",
        "UPDATE ELECTEUR SET TYPE_NOM_USAGE_L = 1 WHERE TYPE_NOM_USAGE_L IS NULL ",
        "UPDATE EP_TIERS SET TYPE_NOM_USAGE_TI = 1 WHERE TYPE_NOM_USAGE_TI IS NULL ",
        "UPDATE INSOFF SET TYPE_NOM_USAGE = 1 WHERE (NOM_USAGE IS NULL) ",
        "UPDATE PARAM SET VERSIONBD = '36'",
    };
    for (const char* sql : kinds)
        if (!ExecuteSql(QString::fromUtf8(sql)))
            result = 2;
    AddProgress(20);
    Combine(result, MergeUsageNames(head));
    AddProgress(20);
    Combine(result, FoldUpperNames(head));
    AddProgress(10);
    Combine(result, InstallQueryPackageIfShipped(*this, QStringLiteral("Datas\\Lunaver_36.maj")));
    AddProgress(10);
    return EndStep(head, result, StepProgramVersion(36), 36);
}

namespace {
// Lets MergeUsageNames and FoldUpperNames run the same SQL on two tables. The initialisers below
// are positional, so a member moved or inserted here must be moved or inserted there as well.
// Filter is used by FoldUpperNames alone and is appended straight after the table name, so it
// carries its own leading space.
struct TPersonColumns {
    const char *Table, *Key, *Family, *Married, *MarriedUp, *MarriedKey, *Usage, *UsageUp,
        *UsageKey, *Printed, *Kind, *Filter;
};
// The filter keeps electors with ST_L of 7 or more, or NULL, out of the folding. The merge does
// not use it and takes them too.
const TPersonColumns electors{"ELECTEUR",      "CL_L",      "NM_MAJU_L",        "NM_MAR_L",
                              "NM_MAR_MAJU_L", "HOL_MAR_L", "NM_USA_L",         "NM_USA_MAJU_L",
                              "HOL_USA_L",     "NM_IMPR_L", "TYPE_NOM_USAGE_L", " WHERE ST_L < 7"};
const TPersonColumns thirdParties{
    "EP_TIERS",  "CL_TI",          "NM_MAJU_TI", "NM_MAR_TI",  "NM_MAR_MAJU_TI",    "HOL_MAR_TI",
    "NM_USA_TI", "NM_USA_MAJU_TI", "HOL_USA_TI", "NM_IMPR_TI", "TYPE_NOM_USAGE_TI", " "};
} // namespace

// Rows holding both a married and a usage name keep a single one. "DUPONT" and "MARTIN" become
// "DUPONT (MARTIN)" in the married and printed names, and the usage columns are emptied. When both
// names are equal, only the usage columns are cleared. Either way the kind becomes 1, the value
// given to rows without a usage name.
quint8 TMajLunaver::MergeUsageNames(int headingRow) {
    quint8 result = 0;
    for (const TPersonColumns* p : {&electors, &thirdParties}) {
        const QString m = QString::fromLatin1(p->Married), u = QString::fromLatin1(p->Usage);
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 WHERE (%2 IS NOT NULL AND %2 <> "
                                "'') AND (%3 IS NOT NULL AND %3 <> '') ")
                     .arg(QString::fromLatin1(p->Key), m, u, QString::fromLatin1(p->MarriedUp),
                          QString::fromLatin1(p->UsageUp), QString::fromLatin1(p->Table)));
        if (!queryRows(q)) {
            TMaj::AddErrorDetails(headingRow);
            result = 2;
            // A table that cannot be read does not keep the other from being converted.
            continue;
        }
        struct TRow {
            QVariant Key;
            QString Married, Usage, MarriedUp, UsageUp;
        };
        // The rows are held in memory and the query closed first, because the updates empty the
        // very columns its WHERE clause tests.
        std::vector<TRow> rows;
        for (; !q.Eof(); q.Next())
            rows.push_back({q.FieldValueAt(0), textOf(q.FieldValueAt(1)), textOf(q.FieldValueAt(2)),
                            textOf(q.FieldValueAt(3)), textOf(q.FieldValueAt(4))});
        q.Close();
        // Ten names are passed in one arg call, and Qt reads %10 as the tenth marker, not as %1
        // followed by a zero. The order of the arguments therefore has to follow the numbers.
        const QString merge =
            QStringLiteral("UPDATE %1 SET  %2 = :pParam0 ,%3 = :pParam1 ,%4 = :pParam2 ,%5 = NULL "
                           " ,%6 = NULL  ,%7 = NULL  ,%8 = :pParam3 ,%9 = 1  WHERE %10 = :pParam4")
                .arg(QString::fromLatin1(p->Table), m, QString::fromLatin1(p->MarriedUp),
                     QString::fromLatin1(p->MarriedKey), u, QString::fromLatin1(p->UsageUp),
                     QString::fromLatin1(p->UsageKey), QString::fromLatin1(p->Printed),
                     QString::fromLatin1(p->Kind), QString::fromLatin1(p->Key));
        const QString clear =
            QStringLiteral("UPDATE %1 SET  %2 = NULL  ,%3 = NULL  ,%4 = NULL  ,%5 = 1  WHERE %6 = "
                           ":pParam0")
                .arg(QString::fromLatin1(p->Table), u, QString::fromLatin1(p->UsageUp),
                     QString::fromLatin1(p->UsageKey), QString::fromLatin1(p->Kind),
                     QString::fromLatin1(p->Key));
        for (const TRow& r : rows) {
            bool ok;
            // The comparison is exact: a difference in case, accent or trailing space counts as
            // two names and leads to the merge.
            if (r.Married != r.Usage) {
                const QString name = r.Married + QStringLiteral(" (") + r.Usage + u')';
                // Built from the two stored upper-case columns, not by upper-casing the combined
                // name.
                const QString nameUp = r.MarriedUp + QStringLiteral(" (") + r.UsageUp + u')';
                ok = Execute(merge, {orNull(name), orNull(nameUp), orNull(PhoneticKey(name)),
                                     orNull(name), r.Key});
            } else {
                ok = Execute(clear, {r.Key});
            }
            if (!ok)
                result = 2;
        }
    }
    return result;
}

// Strips the accents from the family, married and usage names in upper case. Rows are compared in
// memory, and only those where at least one name changes are updated.
quint8 TMajLunaver::FoldUpperNames(int headingRow) {
    quint8 result = 0;
    for (const TPersonColumns* p : {&electors, &thirdParties}) {
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5%6")
                     .arg(QString::fromLatin1(p->Key), QString::fromLatin1(p->Family),
                          QString::fromLatin1(p->MarriedUp), QString::fromLatin1(p->UsageUp),
                          QString::fromLatin1(p->Table), QString::fromLatin1(p->Filter)));
        if (!queryRows(q)) {
            TMaj::AddErrorDetails(headingRow);
            result = 2;
            continue;
        }
        struct TRow {
            QVariant Key;
            QString Names[3];
        };
        std::vector<TRow> changed;
        for (; !q.Eof(); q.Next()) {
            TRow r{q.FieldValueAt(0), {}};
            bool differs = false;
            for (int i = 0; i < 3; ++i) {
                // Field 0 is the key, so the names start at 1. A NULL reads as empty and stays
                // empty, so it does not count as a change.
                const QString name = textOf(q.FieldValueAt(i + 1));
                r.Names[i] = RemoveAccents(name);
                differs = differs || r.Names[i] != name;
            }
            if (differs)
                changed.push_back(std::move(r));
        }
        q.Close();
        const QString sql =
            QStringLiteral("UPDATE %1 SET  %2 = :pParam0 ,%3 = :pParam1 ,%4 = :pParam2 WHERE %5 = "
                           ":pParam3")
                .arg(QString::fromLatin1(p->Table), QString::fromLatin1(p->Family),
                     QString::fromLatin1(p->MarriedUp), QString::fromLatin1(p->UsageUp),
                     QString::fromLatin1(p->Key));
        // The three names are written together, even if one alone changed; an empty one goes in as
        // NULL.
        for (const TRow& r : changed)
            if (!Execute(sql, {orNull(r.Names[0]), orNull(r.Names[1]), orNull(r.Names[2]), r.Key}))
                result = 2;
    }
    return result;
}

} // namespace dbupgrade
