// Steps to versions 32 and 33 of the cemetery updater, the map data of version 32 and the map
// views of version 31.
#include "AdoConnection.h"
#include "AdoError.h"
#include "UCimSql.h"
#include "UConnexion.h"
#include "UData.h"
#include "UDbType.h"
#include "UExh.h"
#include "UMajKalmora.h"
#include "UMajMainMenu.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"
#include "UTable.h"

#include <QDate>

namespace dbupgrade {

namespace {

// Short form for the integers spliced into SQL text, names and log lines. It yields digits with at
// most a leading minus, so keys can be concatenated without quoting, whereas names are passed as
// bound parameters.
QString n(int v) {
    return QString::number(v);
}
const QString admin = QStringLiteral("CIM_ADMIN");
const QString printer = QStringLiteral("Imprimante par défaut");
const QString tray = QStringLiteral("Bac par défaut");

// Months from today as yyyymmdd, as an SQL expression of the kind.
QString monthsFromToday(ado::TTypeBase kind, int months) {
    // The result is SQL text to be spliced into a view, so the date is worked out each time the
    // view is read and not when the updater runs. Its eight digits sort as text in date order,
    // which is what the comparisons with DT_EXP_C in MapLocationView rely on.
    switch (kind) {
    case ado::tbPostGre:
        return QStringLiteral("to_char(current_date + interval '%1 months', 'YYYYMMDD')")
            .arg(months);
    case ado::tbSQLite:
        // SQLite's date modifier gets an explicit sign here: 60 gives '+60 months', and -24
        // already carries its minus. The %Y, %m and %d codes have no digit after the percent sign,
        // so arg replaces %1 alone.
        return QStringLiteral("strftime('%Y%m%d', 'now', 'localtime', '%1 months')")
            .arg(months >= 0 ? u'+' + n(months) : n(months));
    case ado::tbOracle:
        return QStringLiteral("To_Char(Add_Months(SysDate, %1), 'YYYYMMDD')").arg(months);
    default:
        // Every kind without a case of its own lands here and gets the Access functions Format and
        // DateAdd, so an engine with another dialect needs its own case above.
        return QStringLiteral("Format(DateAdd(\"m\", %1, Date()), 'YYYYMMDD')").arg(months);
    }
}

// The status row of a fill with its progress bar, moved at each tenth.
struct FillRow {
    // Adds the status row and marks it running. GetRow is tested for null before use, here and in
    // End. Nothing stops the row when this object goes out of scope, so each way out of a fill has
    // to call End, as FillMapLastBurials does on its early return.
    explicit FillRow(const QString& caption) : Row(TMaj::AddStatusRow(caption)) {
        if (TMajRow* r = TMaj::GetRow(Row))
            r->Running = true;
    }
    void Step(TMaj& updater, int index, int count) {
        // With no rows, or a negative count, there is no percentage to work out. Leaving here also
        // avoids a division by zero below.
        if (count <= 0)
            return;
        const int p = (index + 1) * 100 / count;
        // Compares tens and not percentages, so a long fill touches the display about ten times.
        // With 40 rows, index 2 gives 7 and nothing moves, index 3 gives 10 and the bar is
        // updated, and the next update comes at index 7 with 20.
        if (p / 10 > last / 10)
            updater.SetRowProgress(Row, p);
        last = p;
    }
    // Takes the running mark off before the result is posted. The result uses the same codes as
    // the fills, where 0 is success and 2 a failure.
    void End(quint8 result) {
        if (TMajRow* r = TMaj::GetRow(Row))
            r->Running = false;
        TMaj::SetRowResult(Row, result);
    }
    // Number of the status row and not a pointer to it: the row is looked up again whenever it is
    // needed.
    int Row;
    int last = 0;
};

// Builds the name stored for a deceased person, with the maiden name in brackets only when there
// is one: "Durand", "Petit" and "Anne" give "Durand (Petit) Anne". The callers trim the three
// parts first, so a column of blanks counts as empty.
QString displayName(const QString& name, const QString& maiden, const QString& first) {
    QString s = name;
    if (!maiden.isEmpty())
        s += QStringLiteral(" (") + maiden + u')';
    return s + u' ' + first;
}

// Twenty of the 23 columns have a named parameter. DERNIER_INHUME, DATE_ECHEANCE and
// TYPE_EMPL_HORS_SOL are literals here, and InsertMapRows must put matching values at the same
// positions in its bound list. DERNIER_INHUME and DATE_ECHEANCE are filled in later by
// FillMapLastBurials and FillMapExpiryDates.
const QString mapInsert = QStringLiteral(
    "insert into KM_CARTO_EMPL (CLE_EMPL, ID_CARTO_EMPL, ID_DECOUP0, ID_DECOUP1, ID_DECOUP2, "
    "ID_DECOUP3, "
    "ID_DECOUP4, ID_DECOUP5, OCCUPATION, ETAT, DANGEROSITE, DUREE, REMARQUABLE, NUM_TITRE, "
    "NUM_CONCESSION, "
    "DERNIER_INHUME, NUM_EMPL_LONG, NUM_EMPL_COURT, DATE_ECHEANCE_TXT, DATE_ECHEANCE, TYPE_C, "
    "TYPE_SURFACE_EMPL, TYPE_EMPL_HORS_SOL) values (:pIdEmpl, :pIdCartoEmpl, :pIdDecoup0, "
    ":pIdDecoup1, "
    ":pIdDecoup2, :pIdDecoup3, :pIdDecoup4, :pIdDecoup5, :pOccupation, :pEtat, :pDangerosite, "
    ":pDuree, "
    ":pRemarquable, :pNumTit, :pNumConc, '', :pEmplLong, :pEmplCourt, :pDtEcheance, null, :pTypeC, "
    ":pTypeSurfaceEmpl, 0)");

// The map insert with a place for each of its columns, for the grouped writes.
QString mapShape() {
    QStringList places;
    // The 23 must equal the number of columns in mapInsert and the number of values InsertMapRows
    // appends. Adding a column to the insert means changing all three.
    for (int i = 0; i < 23; ++i)
        places << QStringLiteral(":b") + n(i);
    // Keeps the column list of mapInsert up to and including the opening bracket, the 9 being the
    // length of " values (", then adds :b0 to :b22. Taking the list from mapInsert keeps both
    // statements on the same columns in the same order.
    return mapInsert.left(mapInsert.indexOf(QStringLiteral(" values (")) + 9) +
           places.join(QStringLiteral(", ")) + u')';
}

// Start of the three selects behind the map rows. It stops before the from clause so that each
// caller can append its own columns and joins, which must use the alias e for KM_EMPL. NB_STATUT
// is a subquery and not a join, so several status rows do not multiply the location.
const QString locationColumns =
    QStringLiteral("select distinct e.CLE_EMPL, e.ID_CARTO_EMPL, e.ID_DECOUP0, e.ID_DECOUP1, "
                   "e.ID_DECOUP2, e.ID_DECOUP3, "
                   "e.ID_DECOUP4, e.ID_DECOUP5, e.TYPE_C, e.VERROU_EMPL, e.CD_C, e.NOTES_EMPL, "
                   "e.CLE1_EMPL, e.CLE2_EMPL, "
                   "e.CLE3_EMPL, e.CLE4_EMPL, e.CLE5_EMPL, e.TOMBE_EMPL, e.TYPE_SURFACE_EMPL, "
                   "(select count(*) from "
                   "KM_STATUT_EMPL s where s.CLE_EMPL = e.CLE_EMPL) as NB_STATUT");

} // namespace

// Builds the view that codes each current location for the map. The case expressions follow the
// order of the column names given to AddColumns, and -1 marks a location without a concession in
// all of them but OCCUPATION and REMARQUABLE. MapSubdivisionView counts on these codes, so
// changing one here means changing its conditions too.
TView TMajKalmora::MapLocationView(ado::TTypeBase kind) {
    const QString today = cim::TodayText(kind);
    // A null or zero CD_C both mean no concession. The test comes first in the case expressions
    // for ETAT, ECHEANCE, DANGEROSITE and DUREE because the left join leaves every KM_CO column
    // null for such a location, and it would otherwise fall through to an ordinary code.
    const QString noConc = QStringLiteral("coalesce(e.CD_C, 0) = 0");
    // An absent expiry may be null or blanks. Both are caught before any comparison, since blanks
    // sort before digits and would read as a date long past.
    const QString blank = QStringLiteral("(c.DT_EXP_C is null or trim(c.DT_EXP_C) = '')");
    TView v(QStringLiteral("VIEW_CARTO_EMPL"));
    v.AddColumns({"ID_EMPL", "ID_CARTO_EMPL", "ID_DECOUP0", "ID_DECOUP1", "ID_DECOUP2",
                  "ID_DECOUP3", "ID_DECOUP4", "ID_DECOUP5", "OCCUPATION", "ETAT", "ECHEANCE",
                  "DANGEROSITE", "DUREE", "REMARQUABLE"});
    // The order of the tests decides the code. In OCCUPATION a lock wins over a concession. In
    // ETAT the danger and abandonment flags win over the expiry. In ECHEANCE, if today is
    // 20240615, then 20300101 gives 0 (beyond 60 months), 20260101 gives 1, 20230101 gives 2 and
    // 20200101 gives 3 (before 20220615). An expiry of today itself is not yet past and gives 1.
    // The distinct folds the copies that several KM_STATUT_EMPL rows make of one location.
    v.SetSelect(
        QStringLiteral("select distinct e.CLE_EMPL, e.ID_CARTO_EMPL, e.ID_DECOUP0, e.ID_DECOUP1, "
                       "e.ID_DECOUP2, "
                       "e.ID_DECOUP3, e.ID_DECOUP4, e.ID_DECOUP5, ") +
        QStringLiteral("case when coalesce(e.VERROU_EMPL, 0) = 1 then 2 when ") + noConc +
        QStringLiteral(" then 0 else 1 end, ") + QStringLiteral("case when ") + noConc +
        QStringLiteral(
            " then -1 when c.DANGER_C = '0' and c.ABANDON_C = '1' then 2 when c.DANGER_C = '1' and "
            "c.ABANDON_C = '0' then 3 when c.DANGER_C = '1' and c.ABANDON_C = '1' then 4 when ") +
        blank + QStringLiteral(" or c.DT_EXP_C >= ") + today +
        QStringLiteral(" then 0 else 1 end, ") + QStringLiteral("case when ") + noConc +
        QStringLiteral(" then -1 when ") + blank +
        QStringLiteral(" or (c.RETRO_C = '1' and c.RENON_C = '1') or c.DT_EXP_C > ") +
        monthsFromToday(kind, 60) + QStringLiteral(" then 0 when c.DT_EXP_C < ") +
        monthsFromToday(kind, -24) + QStringLiteral(" then 3 when c.DT_EXP_C < ") + today +
        QStringLiteral(" then 2 else 1 end, ") + QStringLiteral("case when ") + noConc +
        QStringLiteral(" then -1 when c.DANGER_C = '1' then 1 else 0 end, ") +
        QStringLiteral("case when ") + noConc + QStringLiteral(" then -1 else c.DUREE_C end, ") +
        QStringLiteral(
            "case when (e.NOTES_EMPL is not null and e.NOTES_EMPL <> '') or s.CLE_EMPL is not null "
            "then 1 "
            "else 0 end from KM_EMPL e left join KM_CO c on e.CD_C = c.CD_C left join "
            "KM_STATUT_EMPL s on "
            "e.CLE_EMPL = s.CLE_EMPL where e.HISTO_EMPL = 0 and e.ID_CARTO_EMPL is not null"));
    return v;
}

// Sums the codes of VIEW_CARTO_EMPL for each ID_DECOUP1. It reads that view by name, so the
// location view has to exist before this one is created and must be dropped after it.
TView TMajKalmora::MapSubdivisionView() {
    struct Count {
        const char* Name;
        const char* Condition;
    };
    // One entry gives both the column name and the sum, so names and expressions cannot get out of
    // step. Each condition is written straight after "v.", so it has to start with a column of the
    // location view and test that one column only. Locations coded -1 match none of the ETAT,
    // ECHEANCE, DUREE or DANGEROSITE conditions and are left out of those counts.
    static const Count counts[] = {{"nbEmplNonOccupe", "OCCUPATION = 0"},
                                   {"nbEmplOccupe", "OCCUPATION = 1"},
                                   {"nbEmplVerouille", "OCCUPATION = 2"},
                                   {"nbEmplNonEchuAvant5ans", "ECHEANCE = 0"},
                                   {"nbEmplEchuDansMoins5ans", "ECHEANCE = 1"},
                                   {"nbEmplEchuDepuisMoins2ans", "ECHEANCE = 2"},
                                   {"nbEmplEchuDepuisPlus2ans", "ECHEANCE = 3"},
                                   {"nbEmplEtatNormal", "ETAT = 0"},
                                   {"nbEmplEtatEchu", "ETAT = 1"},
                                   {"nbEmplEtatAbandon", "ETAT = 2"},
                                   {"nbEmplEtatDanger", "ETAT = 3"},
                                   {"nbEmplEtatDangerAbandon", "ETAT = 4"},
                                   {"nbEmpl5ans", "DUREE = 5"},
                                   {"nbEmpl10ans", "DUREE = 10"},
                                   {"nbEmpl15ans", "DUREE = 15"},
                                   {"nbEmpl30ans", "DUREE = 30"},
                                   {"nbEmpl50ans", "DUREE = 50"},
                                   {"nbEmpl100ans", "DUREE = 100"},
                                   {"nbEmplPerpetuelle", "DUREE = 0"},
                                   {"nbEmplNonRemarq", "REMARQUABLE = 0"},
                                   {"nbEmplRemarq", "REMARQUABLE = 1"},
                                   {"nbEmplNonDangereux", "DANGEROSITE = 0"},
                                   {"nbEmplDangereux", "DANGEROSITE = 1"}};
    TView v(QStringLiteral("VIEW_CARTO_DECOUP"));
    v.AddColumn(QStringLiteral("ID_DECOUPAGE"));
    QStringList sums;
    for (const Count& c : counts) {
        v.AddColumn(QString::fromLatin1(c.Name));
        // Adds up ones and zeros instead of counting rows, which lets 23 different conditions
        // share a single pass over the view.
        sums << QStringLiteral("sum(case when v.") + QString::fromLatin1(c.Condition) +
                    QStringLiteral(" then 1 else 0 end)");
    }
    // The left join keeps a subdivision that has no location: its single row has null codes, every
    // case takes the else branch, and all the sums come out as 0 and not null. The distinct
    // matters because a repeated ID_DECOUP1 in KM_SUBDIV would multiply the counts.
    v.SetSelect(
        QStringLiteral("select d.ID_DECOUP1, ") + sums.join(QStringLiteral(", ")) +
        QStringLiteral(
            " from (select distinct ID_DECOUP1 from KM_SUBDIV) d left join VIEW_CARTO_EMPL v on "
            "v.ID_DECOUP1 = d.ID_DECOUP1 group by d.ID_DECOUP1"));
    return v;
}

// kind 0: ordinary locations, 1: ossuaries and scattering gardens, 2: temporary vaults.
quint8 TMajKalmora::InsertMapRows(const QString& select, int kind) {
    TRequete q(RunConnexion());
    q.SetSql(select);
    q.ShowErrors = false;
    // The ordinary locations go through the step's script and must be readable. For the other two
    // kinds a select that fails counts as nothing to insert and returns 0, so the update goes on.
    const bool ok = kind == 0 ? cim::RunScript(q, *this) : cim::Run(q);
    if (!ok)
        return kind == 0 ? 2 : 0;
    std::unique_ptr<FillRow> row;
    // A progress row is shown for the ordinary locations alone, so row is null for the other kinds
    // and is tested before each use.
    if (kind == 0)
        row = std::make_unique<FillRow>(QStringLiteral("Mise à jour des données carto"));
    // Same layout as DT_EXP_C, so the plain string comparison further down is a date comparison.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    const int count = q.RecordCount;
    quint8 r = 0;
    cim::GroupedWrites writes(*this);
    for (int i = 0; !q.Eof(); q.Next(), ++i) {
        auto text = [&](const char* c) {
            // Values are trimmed because fixed-width columns can come back padded with blanks, and
            // a padded "1 " would not equal the flags tested below.
            return q.FieldValue(QString::fromLatin1(c)).toString().trimmed();
        };
        auto integer = [&](const char* c) {
            return cim::ToInt(q.FieldValue(QString::fromLatin1(c)));
        };
        const int key = integer("CLE_EMPL");
        // Same rule as REMARQUABLE in MapLocationView: a note, or at least one status row, makes
        // the location remarkable.
        const bool remarkable = !text("NOTES_EMPL").isEmpty() || integer("NB_STATUT") > 0;
        // These defaults are what ossuaries, gardens and vaults are written with, as their branch
        // sets only the numbers, the expiry and the surface.
        int occupation = 0, state = 0, danger = 0, duration = 0, typeC = 0, surface = 0;
        QString title, number, longNumber, shortNumber, expiry;
        if (kind == 0) {
            const QString rawExpiry = q.FieldValue(QStringLiteral("DT_EXP_C")).toString();
            const QString durationText =
                q.FieldValue(QStringLiteral("DUREE_C")).toString().trimmed();
            // The raw expiry is checked untrimmed. A duration over three characters would not fit
            // DUREE, which UpdateToVersion32 creates with three digits: "100" passes and "1000" is
            // refused. Such a row is logged with its key so that the site can find it.
            if (!IsValidDateText(rawExpiry) || durationText.size() > 3) {
                cim::LogError(QStringLiteral("Attention, l'emplacement identifié par la clé ") +
                                  n(key) + QStringLiteral(" contient des informations erronnées"),
                              QStringLiteral("Date échéance : ") + rawExpiry +
                                  QStringLiteral(", Durée : ") + durationText);
                // Result 1 records the skipped row without blocking the step, whose later parts
                // are held back by 2 only. The progress still moves here, as the continue passes
                // over the Step call at the end of the loop.
                Combine(r, 1);
                if (row)
                    row->Step(*this, i, count);
                continue;
            }
            const bool concession = integer("CD_C") != 0;
            const QString dangerFlag = text("DANGER_C"), abandon = text("ABANDON_C");
            const QString exp = rawExpiry.trimmed();
            // A lock takes precedence over a concession, as in the view: a locked location that
            // also has a concession gets 2 and not 1.
            occupation = integer("VERROU_EMPL") == 1 ? 2 : concession ? 1 : 0;
            if (!concession) {
                // -1 means "does not apply" and keeps a location without a concession apart from
                // code 0, which stands for a real state, absence of danger or duration.
                state = danger = duration = -1;
            } else {
                // Flags first, expiry last: an expired concession marked dangerous gets 3 or 4 and
                // never 1. With neither flag set, an expiry before today gives 1, while one that
                // is empty or falls today gives 0.
                if (dangerFlag == u"0" && abandon == u"1")
                    state = 2;
                else if (dangerFlag == u"1" && abandon == u"0")
                    state = 3;
                else if (dangerFlag == u"1" && abandon == u"1")
                    state = 4;
                else
                    state = !exp.isEmpty() && exp < today ? 1 : 0;
                danger = dangerFlag == u"1" ? 1 : 0;
                duration = integer("DUREE_C");
                title = text("NUMTIT_C");
                number = text("NUM_CONC_C");
                expiry = exp;
            }
            // Joins the parts that are filled in, then the grave number. "A", "", "3", "", "" with
            // grave "12" give "A/3/12", so an empty part leaves no double slash.
            for (const char* c : {"CLE1_EMPL", "CLE2_EMPL", "CLE3_EMPL", "CLE4_EMPL", "CLE5_EMPL"})
                if (!text(c).isEmpty())
                    longNumber += text(c) + u'/';
            longNumber += text("TOMBE_EMPL");
            shortNumber = text("TOMBE_EMPL");
            typeC = integer("TYPE_C");
            const QString s = text("TYPE_SURFACE_EMPL");
            // Turns the surface type into the digit the map table stores. A null or unknown type
            // gives -1, so it is not confused with EMPLACEMENT, which is 0.
            surface = s == u"EMPLACEMENT" ? 0
                      : s == u"JS"        ? 1
                      : s == u"OSSUAIRE"  ? 2
                      : s == u"CP"        ? 3
                                          : -1;
        } else {
            // These places have no grave number to show, so the name of the place serves as both
            // the long and the short number.
            longNumber = shortNumber = text("NOM_LIEU");
            // FillMapExpiryDates later turns this "0" into the number 0. On Oracle the empty text
            // ends as a null date instead.
            expiry = cim::IsOracle(Kind()) ? QString() : QStringLiteral("0");
            surface = kind == 2 ? 3 : text("TYPE_SURFACE_EMPL") == u"JS" ? 1 : 2;
        }
        // The entries must stay in the column order of mapInsert. The loop below walks them in
        // sequence to build the positional values and would bind them to the wrong columns if two
        // were swapped.
        const cim::GroupedWrites::Params params = {
            {"pIdEmpl", key},
            {"pIdCartoEmpl", text("ID_CARTO_EMPL")},
            {"pIdDecoup0", q.FieldValue(QStringLiteral("ID_DECOUP0")).toString()},
            {"pIdDecoup1", q.FieldValue(QStringLiteral("ID_DECOUP1")).toString()},
            {"pIdDecoup2", q.FieldValue(QStringLiteral("ID_DECOUP2")).toString()},
            {"pIdDecoup3", q.FieldValue(QStringLiteral("ID_DECOUP3")).toString()},
            {"pIdDecoup4", q.FieldValue(QStringLiteral("ID_DECOUP4")).toString()},
            {"pIdDecoup5", q.FieldValue(QStringLiteral("ID_DECOUP5")).toString()},
            {"pOccupation", occupation},
            {"pEtat", state},
            {"pDangerosite", danger},
            {"pDuree", duration},
            {"pRemarquable", remarkable ? 1 : 0},
            {"pNumTit", title},
            {"pNumConc", number},
            {"pEmplLong", longNumber},
            {"pEmplCourt", shortNumber},
            {"pDtEcheance", expiry},
            {"pTypeC", typeC},
            {"pTypeSurfaceEmpl", surface}};
        // The row as the statement's places and literals give it, every value bound.
        QVariantList values;
        // Appends the bound values and slips in the literals of mapInsert where they belong: the
        // empty last burial after the concession number and the null date after the expiry text.
        // With the final 0, the 20 parameters become the 23 values that mapShape has places for.
        for (const auto& [name, value] : params) {
            values << value;
            if (name == "pNumConc")
                values << QStringLiteral(""); // DERNIER_INHUME ''
            else if (name == "pDtEcheance")
                values << QVariant(QMetaType(QMetaType::Int)); // DATE_ECHEANCE null
        }
        values << 0; // TYPE_EMPL_HORS_SOL
        // The same row is passed twice, once as named parameters and once as positional values, so
        // any change has to be made to both forms.
        if (!writes.Insert(mapInsert, params, mapShape(), values))
            r = 2;
        if (row)
            row->Step(*this, i, count);
    }
    // Insert returning true is not the end of it: rows still held back are dealt with by Flush,
    // and its failure must reach the result as well.
    if (!writes.Flush())
        r = 2;
    if (row)
        row->End(r);
    return r;
}

// Ordinary locations only. Those of type JS, OSSUAIRE or CP are kept out here because the two
// fills below look after them, and CLE_EMPL is the primary key of the map table. The "is null"
// test is needed because a null type satisfies no NOT IN.
quint8 TMajKalmora::InsertMapLocations() {
    return InsertMapRows(
        locationColumns +
            QStringLiteral(", c.DANGER_C, c.ABANDON_C, c.DT_EXP_C, c.DUREE_C, "
                           "c.NUMTIT_C, c.NUM_CONC_C from KM_EMPL e left join KM_CO c "
                           "on e.CD_C = c.CD_C where e.HISTO_EMPL = 0 and "
                           "(e.TYPE_SURFACE_EMPL NOT IN ('JS', 'OSSUAIRE', 'CP') or "
                           "e.TYPE_SURFACE_EMPL IS NULL) and e.ID_CARTO_EMPL is not "
                           "null and e.ID_CARTO_EMPL <> '' order by e.CLE_EMPL"),
        0);
}

// The inner join restricts the fill to locations that have a KM_DIV row, whose VALEUR becomes the
// name shown. Kind 1 then gives surface 1 for JS and 2 for anything else.
quint8 TMajKalmora::InsertMapOssuaries() {
    return InsertMapRows(
        locationColumns +
            QStringLiteral(", d.VALEUR as NOM_LIEU from KM_EMPL e inner join KM_DIV d on "
                           "d.CLE_EMPL = e.CLE_EMPL where e.ID_CARTO_EMPL is not null "
                           "and e.ID_CARTO_EMPL <> ''"),
        1);
}

// The inner join with KM_CAVPROV picks out the vaults and gives their names. Kind 2 sets surface 3
// whatever the location's own type says.
quint8 TMajKalmora::InsertMapTemporaryVaults() {
    return InsertMapRows(
        locationColumns +
            QStringLiteral(", v.NOM_V as NOM_LIEU from KM_EMPL e inner join KM_CAVPROV v on "
                           "v.CLE_EMPL = e.CLE_EMPL where e.ID_CARTO_EMPL is not null "
                           "and e.ID_CARTO_EMPL <> ''"),
        2);
}

// Writes the name of the last person buried into rows that already exist, so it has to follow the
// three inserts. It works in two passes: the first finds one winner per location in memory, the
// second sends the updates.
quint8 TMajKalmora::FillMapLastBurials() {
    FillRow row(QStringLiteral("Mise à jour des données défunts pour la carto"));
    // One read of the bodies present, by location: per location the highest burial number, and
    // under it the latest burial (an exhumed body may share the number, only a body still there
    // names the grave). A read per location would go through the whole table each time where
    // the engine plans it on the burial number.
    TRequete q(RunConnexion());
    q.SetSql(QStringLiteral("select CLE_EMPL_I, NUM_INH_I, CD_I, NOM_I, NOM_JF_I, PREN_I from "
                            "KM_INH where PRESENT_I = '1' and CLE_EMPL_I is not null and "
                            "NUM_INH_I is not null order by CLE_EMPL_I"));
    q.ShowErrors = false;
    if (!cim::Run(q)) {
        row.End(2);
        return 2;
    }
    struct Last {
        qint64 Number = 0, Burial = 0;
        QString Name;
    };
    std::vector<std::pair<int, Last>> locations;
    for (; !q.Eof(); q.Next()) {
        const int location = cim::ToInt(q.FieldValue(QStringLiteral("CLE_EMPL_I")));
        const qint64 number = cim::ToInt(q.FieldValue(QStringLiteral("NUM_INH_I")));
        const qint64 burial = cim::ToInt(q.FieldValue(QStringLiteral("CD_I")));
        // Comparing with the last entry alone is enough because the select is ordered by location.
        // Without that order a location could get several entries, each with its own winner. The
        // new entry takes the numbers of the current row, so the test below does not skip it and
        // its name is filled in.
        if (locations.empty() || locations.back().first != location)
            locations.push_back({location, {number, burial, {}}});
        Last& last = locations.back().second;
        // The highest NUM_INH_I wins, and CD_I settles a tie. For number and CD_I pairs 7/95,
        // 5/100 and 7/90, the first stays: 5 is lower than 7, and 90 is lower than 95.
        if (number < last.Number || (number == last.Number && burial < last.Burial))
            continue;
        last.Number = number;
        last.Burial = burial;
        last.Name = displayName(q.FieldValue(QStringLiteral("NOM_I")).toString().trimmed(),
                                q.FieldValue(QStringLiteral("NOM_JF_I")).toString().trimmed(),
                                q.FieldValue(QStringLiteral("PREN_I")).toString().trimmed());
    }
    q.Close();
    quint8 r = 0;
    const int count = int(locations.size());
    // Each update kept prepared and sent with the others in one go: one index lookup a row.
    cim::GroupedWrites writes(*this);
    std::vector<QVariantList> rows;
    for (int i = 0; i < count; ++i) {
        const auto& [location, last] = locations[size_t(i)];
        // The location key is part of the text while the name is bound, since a name may contain
        // an apostrophe. This form is for direct execution and for Record; the batch below uses
        // its own text with two places.
        const QString sql = QStringLiteral("update KM_CARTO_EMPL set DERNIER_INHUME = "
                                           "(:pDERNIER_INH) where CLE_EMPL = ") +
                            n(location);
        // When the grouped writes are not live, each update is executed at once and rows stays
        // empty, so the batch is passed over. Otherwise the update is recorded and its values are
        // kept for the batch.
        if (!writes.Live()) {
            if (!cim::Exec(RunConnexion(), sql, {{"pDERNIER_INH", last.Name}}, this))
                r = 2;
        } else if (!writes.Record(sql, {{"pDERNIER_INH", last.Name}})) {
            r = 2;
        } else {
            // Name first, then key, in the order of the two question marks in the batch statement.
            rows.push_back({last.Name, location});
        }
        row.Step(*this, i, count);
    }
    // One failed Record is enough to withhold the whole batch, so what is sent does not go beyond
    // what was recorded.
    if (!rows.empty() && r != 2 && RunConnexion().Data) {
        const QString sql =
            QStringLiteral("update ") +
            (RunConnexion().Connexion ? RunConnexion().Connexion->SchemaPrefix() : QString()) +
            QStringLiteral("KM_CARTO_EMPL set DERNIER_INHUME = ? where CLE_EMPL = ?");
        // The batch goes straight to the ADO connection, so the schema prefix, the guard and the
        // error log are handled here. Both outcomes must reach Done, and the exception is turned
        // into result 2 so that the caller's transaction still gets its End.
        StatementGuard guard(RunConnexion());
        try {
            RunConnexion().Data->ADOCnx.executeBatch(sql, rows);
            guard.Done(true);
        } catch (const ado::Error& e) {
            cim::LogError(e.message(), sql);
            guard.Done(false);
            r = 2;
        }
    }
    row.End(r);
    return r;
}

// Converts the expiry text into the number that DATE_ECHEANCE holds. It needs the rows from the
// three inserts and must run before UpdateToVersion32 drops DATE_ECHEANCE_TXT.
quint8 TMajKalmora::FillMapExpiryDates() {
    FillRow row(QStringLiteral("Mise à jour de l'échéance pour la carto"));
    TRequete q(RunConnexion());
    q.SetSql(QStringLiteral(
        "select CLE_EMPL, trim(DATE_ECHEANCE_TXT) as DT_ECH_TXT from KM_CARTO_EMPL"));
    q.ShowErrors = false;
    quint8 r = 0;
    TRepairWrites writes(this, true);
    if (!cim::Run(q)) {
        r = 2;
    } else {
        const int count = q.RecordCount;
        for (int i = 0; !q.Eof(); q.Next(), ++i) {
            QString text = q.FieldValue(QStringLiteral("DT_ECH_TXT")).toString().trimmed();
            // A year stored with a leading "00" is taken as one of the 1900s: "00450612" becomes
            // "19450612" and is stored as 19450612. The single "0" of ossuaries and vaults does
            // not match and stays 0.
            if (text.startsWith(QStringLiteral("00")))
                text = QStringLiteral("19") + text.mid(2);
            bool number = false;
            // Text that is empty or not wholly numeric leaves number false, and the date is then
            // written as null. The statement and the value list passed to Update must agree on
            // this.
            const qlonglong value = text.toLongLong(&number);
            const int key = cim::ToInt(q.FieldValue(QStringLiteral("CLE_EMPL")));
            if (!writes.Update(
                    QStringLiteral("update KM_CARTO_EMPL set DATE_ECHEANCE = ") +
                        (number ? QString::number(value) : QStringLiteral("null")) +
                        QStringLiteral(" where CLE_EMPL = ") + n(key),
                    {}, {}, QStringLiteral("KM_CARTO_EMPL"), QStringLiteral("CLE_EMPL"), key,
                    {{QStringLiteral("DATE_ECHEANCE"), number ? QVariant(value) : QVariant()}}))
                r = 2;
            row.Step(*this, i, count);
        }
        q.Close();
        if (!writes.Flush())
            r = 2;
    }
    row.End(r);
    return r;
}

// Fills the map table in one transaction. The inserts come first because the last two fills only
// update existing rows. A failure does not stop the fills after it; the combined result is handed
// to End when all have run.
quint8 TMajKalmora::FillMapLocations() {
    cim::Transaction tx(RunConnexion());
    quint8 r = 0;
    Combine(r, InsertMapLocations());
    Combine(r, InsertMapOssuaries());
    Combine(r, InsertMapTemporaryVaults());
    Combine(r, FillMapLastBurials());
    Combine(r, FillMapExpiryDates());
    tx.End(r);
    return r;
}

// Writes one row for each body still present, unlike FillMapLastBurials, which keeps one name per
// location. The whole fill is one transaction.
quint8 TMajKalmora::FillMapDeceased() {
    FillRow row(QStringLiteral("Mise à jour des données défunts pour la carto"));
    cim::Transaction tx(RunConnexion());
    TRequete q(RunConnexion());
    // Oracle gets its own (+) outer join notation, and the other engines a left join with the
    // inner join bracketed, as Access requires. Both keep a burial whose location or concession is
    // missing.
    q.SetSql(cim::IsOracle(Kind())
                 ? QStringLiteral(
                       "select CD_I, CLE_EMPL_I, NOM_I, NOM_JF_I, PREN_I from KM_INH, KM_EMPL, "
                       "KM_CO where "
                       "KM_EMPL.CD_C = KM_CO.CD_C(+) and PRESENT_I = 1 AND KM_INH.CLE_EMPL_I = "
                       "KM_EMPL.CLE_EMPL(+)")
                 : QStringLiteral("select CD_I, CLE_EMPL_I, NOM_I, NOM_JF_I, PREN_I from KM_INH "
                                  "left join (KM_EMPL left "
                                  "join KM_CO on KM_EMPL.CD_C = KM_CO.CD_C) on KM_INH.CLE_EMPL_I = "
                                  "KM_EMPL.CLE_EMPL "
                                  "where PRESENT_I = '1'"));
    q.ShowErrors = false;
    quint8 r = 0;
    if (!cim::Run(q)) {
        r = 2;
    } else {
        const int count = q.RecordCount;
        cim::GroupedWrites writes(*this);
        for (int i = 0; !q.Eof(); q.Next(), ++i) {
            const int location = cim::ToInt(q.FieldValue(QStringLiteral("CLE_EMPL_I")));
            const int burial = cim::ToInt(q.FieldValue(QStringLiteral("CD_I")));
            const QString name =
                displayName(q.FieldValue(QStringLiteral("NOM_I")).toString().trimmed(),
                            q.FieldValue(QStringLiteral("NOM_JF_I")).toString().trimmed(),
                            q.FieldValue(QStringLiteral("PREN_I")).toString().trimmed());
            // The keys are integers and can stand in the text, but the name is bound. The second
            // statement has places for all three values, and its list must follow the same column
            // order.
            if (!writes.Insert(
                    QStringLiteral(
                        "insert into KM_CARTO_DEFUNT (CLE_EMPL, CD_I, DEFUNT) values( ") +
                        n(location) + QStringLiteral(", ") + n(burial) +
                        QStringLiteral(", :pDefunt )"),
                    {{"pDefunt", name}},
                    QStringLiteral("insert into KM_CARTO_DEFUNT (CLE_EMPL, CD_I, DEFUNT) values "
                                   "(:b0, :b1, :b2)"),
                    {location, burial, name}))
                r = 2;
            row.Step(*this, i, count);
        }
        if (!writes.Flush())
            r = 2;
    }
    tx.End(r);
    row.End(r);
    return r;
}

// Makes sure the EXCEPT_UDATE row exists with the value '1'. It has to come before
// AddQuestionnaireQuestions and UpdateToVersion33, whose plain updates of that row would change
// nothing if it were absent.
quint8 TMajKalmora::SetExceptUdate() {
    // Both go through the step's script: a script-only run must leave the site as it is.
    TRequete q(RunConnexion());
    q.SetSql(QStringLiteral(
        "select count(VALEUR) as except_udate from KM_DIV where CODE = 'EXCEPT_UDATE'"));
    q.ScriptFile = ScriptFile;
    if (!cim::Run(q))
        return 2;
    // The count decides between insert and update, so running the step again does not add a second
    // row. count(VALEUR) takes in non-null values only.
    const int count = q.Eof() ? 0 : cim::ToInt(q.FieldValue(QStringLiteral("except_udate")));
    TRequete w(RunConnexion());
    w.SetSql(count <= 0
                 ? QStringLiteral("insert into KM_DIV (CODE,VALEUR) values ('EXCEPT_UDATE', '1')")
                 : QStringLiteral("update KM_DIV set VALEUR = '1' where CODE = 'EXCEPT_UDATE'"));
    return cim::RunScript(w, *this) ? 0 : 2;
}

// Opens gaps in the question numbering and inserts five questions into them, in one transaction.
// For each group the renumbering comes before the insert, otherwise the new question would be
// moved along with the old ones. The answer tables Q_GENERAL and Q_INHUMATION get the same shifts
// so that their numbers still point to the same questions.
quint8 TMajKalmora::AddQuestionnaireQuestions() {
    cim::Transaction tx(RunConnexion());
    quint8 r = 0;
    auto shift = [&](const QString& table, const QString& order, const QString& number, int by,
                     int from, const QString& typeFilter) {
        const QString o = order;
        // An order of 0 stays 0 and any other order moves by the same amount as the number. With
        // by = 2 and from = 8, question 8 of order 8 becomes 10 and 10, question 9 of order 0
        // becomes 11 and stays at 0, and question 7 is untouched. Oracle says this with DECODE,
        // the others with case.
        const QString set = cim::IsOracle(Kind())
                                ? o + QStringLiteral(" = DECODE((") + o +
                                      QStringLiteral("-1), -1, 0, (") + o + QStringLiteral(" + ") +
                                      n(by) + QStringLiteral("))")
                                : o + QStringLiteral(" = case when ") + o +
                                      QStringLiteral(" - 1 = -1 then 0 else ") + o +
                                      QStringLiteral(" + ") + n(by) + QStringLiteral(" end");
        return ExecuteSql(QStringLiteral("update ") + table + QStringLiteral(" set ") + set +
                          QStringLiteral(", ") + number + QStringLiteral(" = (") + number +
                          QStringLiteral(" + ") + n(by) + QStringLiteral(") where ") + typeFilter +
                          number + QStringLiteral(" >= ") + n(from));
    };
    auto type = [this](int t) {
        // Ends with "and" because it is put directly in front of the number test. Tables without a
        // question type pass an empty filter instead.
        return cim::IsOracle(Kind()) ? QStringLiteral("TYPE_QUES = %1 and ").arg(t)
                                     : QStringLiteral("TYPE_QUES = '%1' and ").arg(t);
    };
    // Frees numbers 8 and 9 of type 0 for the first two questions. The result is kept and looked
    // at only after the key has been read.
    const bool renumbered = shift(QStringLiteral("Q_QUESTION"), QStringLiteral("NUM_ORDRE_QUES"),
                                  QStringLiteral("NUM_QUES"), 2, 8, type(0));
    int key = 0;
    {
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral("select MAX(CLE_QUES) as maxQuestion from Q_QUESTION"));
        q.ShowErrors = false;
        // New keys continue from the highest one in use: a maximum of 120 gives 121 to 125 for the
        // five questions. Without a usable maximum r becomes 2, and no insert is tried with a key
        // that could clash.
        if (!cim::Run(q))
            r = 2;
        else
            key = (q.Eof() ? 0 : cim::ToInt(q.FieldValue(QStringLiteral("maxQuestion")))) + 1;
        if (!renumbered)
            r = 2;
    }
    struct Question {
        const char* Type;
        int Order, Required, Number;
        const char* Text;
    };
    // The position in this array counts: insert takes an index, and the index also sets the key.
    // Order and number must match the gaps opened by the shifts.
    static const Question questions[] = {{"0", 8, 1, 8, "Numéro d'opposition de la concession ?"},
                                         {"0", 9, 1, 9, "Numéro d'acte de la concession ?"},
                                         {"6", 17, 1, 17, "Heure de décès du défunt ?"},
                                         {"6", 36, 1, 36, "Lieu d'arrivée du corps ?"},
                                         {"1", 36, 0, 36, "Titulaire décédé ?"}};
    auto insert = [&](int i) {
        const Question& q = questions[i];
        // The text is spliced in between quotes, so its apostrophes are doubled: "Numéro d'acte"
        // is sent as "Numéro d''acte".
        return ExecuteSql(
            QStringLiteral("insert into Q_QUESTION (CLE_QUES, TYPE_QUES, NUM_ORDRE_QUES, "
                           "OBLIG_QUES, NUM_QUES, "
                           "QUEST_QUES, AFFICHE_QUES) values ( ") +
            n(key + i) + QStringLiteral(", '") + QLatin1String(q.Type) + QStringLiteral("', ") +
            n(q.Order) + QStringLiteral(", ") + n(q.Required) + QStringLiteral(", ") + n(q.Number) +
            QStringLiteral(", '") + QString::fromUtf8(q.Text).replace(u'\'', QStringLiteral("''")) +
            QStringLiteral("', '1')"));
    };
    if (r != 2 && !insert(0))
        r = 2;
    if (r != 2) {
        if (!insert(1) || !shift(QStringLiteral("Q_GENERAL"), QStringLiteral("NUM_ORDRE_GEN"),
                                 QStringLiteral("NUM_QUES_GEN"), 2, 8, QString()))
            r = 2;
    }
    // The second shift works on numbers the first has already moved. An old question 35 of type 6
    // becomes 36 and then 37, while an old 34 stops at 35. This leaves 17 and 36 free in the final
    // numbering, so the two calls cannot change places.
    const bool a = shift(QStringLiteral("Q_QUESTION"), QStringLiteral("NUM_ORDRE_QUES"),
                         QStringLiteral("NUM_QUES"), 1, 17, type(6));
    const bool b = shift(QStringLiteral("Q_QUESTION"), QStringLiteral("NUM_ORDRE_QUES"),
                         QStringLiteral("NUM_QUES"), 1, 36, type(6));
    if (!a || !b)
        r = 2;
    if (r != 2) {
        // Q_INHUMATION gets the two shifts in the same order as the questions of type 6. The short
        // circuit stops at the first failure, and the transaction receives result 2.
        if (!insert(2) ||
            !shift(QStringLiteral("Q_INHUMATION"), QStringLiteral("NUM_ORDRE_INH"),
                   QStringLiteral("NUM_QUES_INH"), 1, 17, QString()) ||
            !shift(QStringLiteral("Q_INHUMATION"), QStringLiteral("NUM_ORDRE_INH"),
                   QStringLiteral("NUM_QUES_INH"), 1, 36, QString()))
            r = 2;
    }
    if (r != 2 && !insert(3))
        r = 2;
    if (r != 2) {
        // The marker moves to '3' only once every question is in, inside the same transaction.
        if (!insert(4) ||
            !ExecuteSql(QStringLiteral("update KM_DIV set VALEUR='3' where CODE = 'EXCEPT_UDATE'")))
            r = 2;
    }
    tx.End(r);
    return r;
}

// Runs the whole step to version 32 and gathers the outcome in r. Most changes are tried even
// after a failure. Those that need earlier data, or that destroy it, are held back once r is 2.
quint8 TMajKalmora::UpdateToVersion32() {
    const int row = BeginStep();
    quint8 r = 0;
    CreateKioskTables(r);
    // The column is set to '0' only when it has just been added, so that choices already stored
    // survive. They are needed further down to fill PUBLIE_D.
    if (!ColumnExists(QStringLiteral("KM_DOC_EMPL"), QStringLiteral("PUBLIE_PHOTO"))) {
        Combine(r, AddColumn(QStringLiteral("KM_DOC_EMPL"), QStringLiteral("PUBLIE_PHOTO"),
                             TdbType::CharType(1)));
        Combine(r, StatementResult(
                       ExecuteSql(QStringLiteral("update KM_DOC_EMPL set PUBLIE_PHOTO = '0'"))));
    }
    Combine(r, AddColumn(QStringLiteral("KM_FAMC"), QStringLiteral("HORS_SOL_FAM"),
                         TdbType::NumberType(1)));
    if (!TableExists(QStringLiteral("KM_CARTO_EMPL"))) {
        TTable t(QStringLiteral("KM_CARTO_EMPL"));
        const QString v150 = TdbType::VarCharType(150);
        t.AddColumnConstraint(QStringLiteral("CLE_EMPL"), TdbType::NumberType(10),
                              QStringLiteral(" NOT NULL"));
        t.AddColumn(QStringLiteral("ID_CARTO_EMPL"), v150);
        for (int i = 0; i <= 5; ++i)
            t.AddColumn(QStringLiteral("ID_DECOUP") + n(i), v150);
        // The sizes tie in with InsertMapRows: DUREE takes the three digits it lets through, and
        // DATE_ECHEANCE_TXT the eight characters of a yyyymmdd date. That text column is temporary
        // and goes once the dates are numbers. ID_BATI is not part of the map insert and stays
        // null there.
        const std::vector<std::pair<const char*, QString>> rest = {
            {"ID_BATI", v150},
            {"OCCUPATION", TdbType::NumberType(1)},
            {"ETAT", TdbType::NumberType(1)},
            {"DANGEROSITE", TdbType::NumberType(1)},
            {"DUREE", TdbType::NumberType(3)},
            {"REMARQUABLE", TdbType::NumberType(1)},
            {"NUM_TITRE", TdbType::VarCharType(10)},
            {"NUM_CONCESSION", TdbType::VarCharType(20)},
            {"DERNIER_INHUME", TdbType::VarCharType(250)},
            {"NUM_EMPL_LONG", TdbType::VarCharType(200)},
            {"NUM_EMPL_COURT", TdbType::VarCharType(200)},
            {"DATE_ECHEANCE_TXT", TdbType::CharType(8)},
            {"DATE_ECHEANCE", TdbType::NumberType(8)},
            {"TYPE_C", TdbType::NumberType(2)},
            {"TYPE_SURFACE_EMPL", TdbType::NumberType(1)},
            {"TYPE_EMPL_HORS_SOL", TdbType::NumberType(1)}};
        for (const auto& [c, type] : rest)
            t.AddColumn(QString::fromLatin1(c), type);
        t.SetStorage(QStringLiteral("15M"), QStringLiteral("2M"), QStringLiteral("0"));
        Combine(r, CreateTable(t));
        Combine(r, AddPrimaryKey(QStringLiteral("KM_CARTO_EMPL"), QStringLiteral("CLE_EMPL"),
                                 QStringLiteral("PK_CARTO_EMPL")));
    }
    // The fill depends on the table above, so it is left out if anything has failed so far.
    if (r != 2) {
        Combine(r, FillMapLocations());
        Progress(r, 50);
    }
    if (!TableExists(QStringLiteral("KM_CARTO_DEFUNT"))) {
        TTable t(QStringLiteral("KM_CARTO_DEFUNT"));
        t.AddColumnConstraint(QStringLiteral("CLE_EMPL"), TdbType::NumberType(10),
                              QStringLiteral(" NOT NULL"));
        t.AddColumnConstraint(QStringLiteral("CD_I"), TdbType::NumberType(10),
                              QStringLiteral(" NOT NULL"));
        t.AddColumn(QStringLiteral("DEFUNT"), TdbType::VarCharType(250));
        t.SetStorage(QStringLiteral("15M"), QStringLiteral("2M"), QStringLiteral("0"));
        Combine(r, CreateTable(t));
        // The key takes both columns because one location can hold several bodies.
        Combine(r, AddPrimaryKey(QStringLiteral("KM_CARTO_DEFUNT"), QStringLiteral("CLE_EMPL,CD_I"),
                                 QStringLiteral("PK_CARTO_DEFUNT")));
    }
    if (r != 2) {
        Combine(r, FillMapDeceased());
        Progress(r, 50);
    }
    // The subdivision view reads the location view: it goes first.
    if (!cim::IsAccess(Kind()))
        Combine(r, DropView(QStringLiteral("VIEW_CARTO_DECOUP"), true));
    // The step does not create either map view again. The codes they worked out on each read,
    // apart from ECHEANCE, are now stored in KM_CARTO_EMPL, along with the expiry date itself.
    Combine(r, DropView(QStringLiteral("VIEW_CARTO_EMPL"), true));
    // The text expiry dates go only once their numbers are written.
    if (r != 2)
        Combine(r,
                DropColumn(QStringLiteral("KM_CARTO_EMPL"), QStringLiteral("DATE_ECHEANCE_TXT")));
    for (const char* t : {"CATEGORIE", "COMPTEUR", "OBJET", "GRAP_ALP", "GRAPH", "KM_CARTO",
                          "KM_CARTO_COUCHES", "IG_ALPHA"})
        Combine(r, DropTable(QString::fromLatin1(t)));
    Combine(r, ModifyColumnType(QStringLiteral("KM_DEMANDE"), QStringLiteral("SOMME_A_PAYER"),
                                TdbType::DecimalType(9, 2)));
    Combine(r, ModifyColumnType(QStringLiteral("KM_DEMANDE"), QStringLiteral("SOMME_EURO"),
                                TdbType::DecimalType(9, 2)));
    // The index is dropped first because the new one takes the same name. It is unique over ten
    // columns, so two KM_EMPL rows equal in all of them would make its creation fail.
    Combine(r, DropIndex(QStringLiteral("IDX_EMPL_CLE"), QStringLiteral("KM_EMPL")));
    Combine(r, CreateUniqueIndex(
                   QStringLiteral("IDX_EMPL_CLE"), QStringLiteral("KM_EMPL"),
                   QStringLiteral(
                       "CD_CIM_EMPL,CLE1_EMPL,CLE2_EMPL,CLE3_EMPL,CLE4_EMPL,CLE5_EMPL,TOMBE_EMPL,"
                       "COMPL_EMPL,HISTO_EMPL,TYPE_C")));
    // Created after the fill, so the many inserts do not have to maintain it.
    Combine(r, CreateIndex(QStringLiteral("IDX_ID_CARTO"), QStringLiteral("KM_CARTO_EMPL"),
                           QStringLiteral("ID_CARTO_EMPL")));
    Progress(r, 5);
    // A right is created before it is given to the groups, here and for the map rights below.
    Combine(r, AddRight(QStringLiteral("CIM_1609"),
                        QStringLiteral("Menu principal - Créer des icônes personnalisées")));
    Combine(r, AddRight(QStringLiteral("CIM_1610"),
                        QStringLiteral("Menu principal - Administration des profils")));
    Combine(r, AddRightToOwnGroups(admin, QStringLiteral("CIM_1609")));
    Combine(r, AddRightToOwnGroups(admin, QStringLiteral("CIM_1610")));
    Progress(r, 5);
    TMajMainMenu menu(*Application);
    // Item 29 goes in before the profile, whose last line refers to it by number.
    Combine(r,
            menu.AddOrUpdateItem(29, QStringLiteral("Kalmora Plan"), QStringLiteral("newshape")));
    Combine(r, menu.AddOrUpdateProfile(
                   1, QStringLiteral("Administrateur"), QStringLiteral("QUORVEL"), 1,
                   QStringList{QStringLiteral("IconSize=3"), QStringLiteral("Recherches=0,1,2,5"),
                               QStringLiteral("Opérations de gestion=8,3,7,10,9,20,18"),
                               QStringLiteral("Finances=4,17,12,19"),
                               QStringLiteral("Facturation=4,11,12,19"),
                               QStringLiteral("Données=15,16,6,21,22,11,13"),
                               QStringLiteral("Paramétrage=23,14,24,25,26,27,28,29")}
                       .join(QStringLiteral("\r\n"))));
    Combine(r, AddRight(QStringLiteral("CIM_1110"), QStringLiteral("Cartographie - Dessin")));
    Combine(r, AddRightToOwnGroups(admin, QStringLiteral("CIM_1110")));
    Combine(r, SetExceptUdate());
    Combine(r, AddColumn(QStringLiteral("KM_EMPL"), QStringLiteral("CASES_DIFF_EMPL"),
                         TdbType::VarCharType(250)));
    Progress(r, 5);
    // All seven old rights go, then CIM_1101 and CIM_1103 come back with new labels and are given
    // to the groups again. In the opposite order the new rights would be deleted at once.
    for (const char* c :
         {"CIM_1101", "CIM_1103", "CIM_1104", "CIM_1105", "CIM_1106", "CIM_1107", "CIM_1108"})
        Combine(r, DeleteOwnRight(QString::fromLatin1(c)));
    Combine(r, AddRight(QStringLiteral("CIM_1101"), QStringLiteral("Cartographie - Modification")));
    Combine(r, AddRight(QStringLiteral("CIM_1103"), QStringLiteral("Cartographie - Paramétrage")));
    Combine(r, AddRightToOwnGroups(admin, QStringLiteral("CIM_1101")));
    Combine(r, AddRightToOwnGroups(admin, QStringLiteral("CIM_1103")));
    Progress(r, 5);
    Combine(r, AddColumn(QStringLiteral("KMB_PROFIL"), QStringLiteral("NB_MOIS_AFF_ECH"),
                         TdbType::NumberType(2)));
    Combine(r, AddColumn(QStringLiteral("KMB_PROFIL"), QStringLiteral("NB_JOURS_AFF_ECH"),
                         TdbType::NumberType(2)));
    Progress(r, 5);
    Combine(r, AddColumn(QStringLiteral("KMB_PROFIL"), QStringLiteral("STATUT_EXPORT"),
                         TdbType::VarCharType(255)));
    Progress(r, 5);
    Combine(r, AddColumn(QStringLiteral("KM_DOC_EMPL"), QStringLiteral("MNEMO_A"),
                         TdbType::VarCharType(20)));
    Combine(r, CreateIndex(QStringLiteral("IDX_DOC_EMPL_MNEMO_A"), QStringLiteral("KM_DOC_EMPL"),
                           QStringLiteral("MNEMO_A")));
    Combine(r, AddColumn(QStringLiteral("KM_ADR"), QStringLiteral("HORAIRES_A"),
                         TdbType::VarCharType(1000)));
    Combine(r, AddColumn(QStringLiteral("KM_ADR"), QStringLiteral("SITE_WEB_A"),
                         TdbType::VarCharType(250)));
    Progress(r, 5);
    Combine(r, AddColumn(QStringLiteral("KM_DOC_EMPL"), QStringLiteral("PUBLIE_D"),
                         TdbType::CharType(1)));
    // Every document first gets '0', so that none is left null, and then the update below raises
    // to '1' those with a published photo or of type 1.
    Combine(r,
            StatementResult(ExecuteSql(QStringLiteral("update KM_DOC_EMPL set PUBLIE_D = '0'"))));
    Combine(r,
            StatementResult(ExecuteSql(QStringLiteral(
                "update KM_DOC_EMPL set PUBLIE_D = '1' where PUBLIE_PHOTO = '1' or TYPE_D = 1"))));
    // PUBLIE_PHOTO and TYPE_D have just served to work out PUBLIE_D. They are kept if anything has
    // failed, since their values could not be recovered afterwards.
    if (r != 2) {
        Combine(r, DropColumn(QStringLiteral("KM_DOC_EMPL"), QStringLiteral("PUBLIE_PHOTO")));
        Combine(r, DropColumn(QStringLiteral("KM_DOC_EMPL"), QStringLiteral("TYPE_D")));
    }
    Combine(r, AddColumn(QStringLiteral("KM_CO"), QStringLiteral("SCHEMA_TOMBALE_C"),
                         TdbType::CharType(1)));
    Combine(r,
            StatementResult(ExecuteSql(QStringLiteral("update KM_CO set SCHEMA_TOMBALE_C = '0'"))));
    Combine(r, AddColumn(QStringLiteral("KM_CAVPROV"), QStringLiteral("SCHEMA_TOMBALE_V"),
                         TdbType::CharType(1)));
    Combine(r, StatementResult(
                   ExecuteSql(QStringLiteral("update KM_CAVPROV set SCHEMA_TOMBALE_V = '0'"))));
    Combine(r, AddColumn(QStringLiteral("KM_STATUT"), QStringLiteral("PUBLIE_S"),
                         TdbType::CharType(1)));
    Combine(r, StatementResult(ExecuteSql(QStringLiteral("update KM_STATUT set PUBLIE_S = '1'"))));
    // Done before the document views below are created, as they select NOM_D. They also need the
    // MNEMO_A and PUBLIE_D columns added earlier in the step.
    Combine(r, ModifyColumnType(QStringLiteral("KM_DOC_EMPL"), QStringLiteral("NOM_D"),
                                TdbType::VarCharType(255)));
    struct ViewDef {
        const char* Name;
        const char* Key;
        const char* Condition;
        bool Document;
    };
    // Document tells which table a view reads: KM_DOC_EMPL when true, KM_STATUT_EMPL when false.
    // Key appears among the view's columns and Condition keeps only the rows where that key is
    // filled in.
    static const ViewDef views[] = {{"VIEW_PJ_EMPL", "CLE_EMPL", "CLE_EMPL <> 0", true},
                                    {"VIEW_PJ_CO", "CD_C", "CD_C <> 0", true},
                                    {"VIEW_PJ_DEF", "CD_DEF", "CD_DEF <> 0", true},
                                    {"VIEW_PJ_ADR", "MNEMO_A", "MNEMO_A is not null", true},
                                    {"VIEW_STATUT_EMPL", "CLE_EMPL", "CLE_EMPL <> 0", false},
                                    {"VIEW_STATUT_DEF", "CD_DEF", "CD_DEF <> 0", false}};
    for (const ViewDef& d : views) {
        const QString name = QString::fromLatin1(d.Name), key = QString::fromLatin1(d.Key);
        // An existing view is removed even if the base table turns out to be absent; in that case
        // it is not created again.
        Combine(r, DropViewIfListed(name, true));
        const QString base =
            d.Document ? QStringLiteral("KM_DOC_EMPL") : QStringLiteral("KM_STATUT_EMPL");
        if (RunConnexion().Connexion && RunConnexion().Connexion->TableExists(base)) {
            TView v(name);
            if (d.Document) {
                // The key stands second both here and in the select, and the two lists have to
                // stay in the same order. VIEW_PJ_CO, for example, becomes "select CD_D, CD_C,
                // LIB_D, ..." with "where CD_C <> 0".
                v.AddColumns({"CD_D", key, "LIB_D", "DATA_D", "NOM_D", "CHEMIN_D",
                              "CRC32_MINIATURE_D", "PUBLIE_D"});
                v.SetSelect(QStringLiteral("select CD_D, ") + key +
                            QStringLiteral(", LIB_D, DATA_D, NOM_D, CHEMIN_D, CRC32_MINIATURE_D, "
                                           "PUBLIE_D from KM_DOC_EMPL "
                                           "where ") +
                            QString::fromLatin1(d.Condition));
            } else {
                v.AddColumns({"CD_S", key});
                v.SetSelect(QStringLiteral("select CD_S, ") + key +
                            QStringLiteral(" from KM_STATUT_EMPL where ") +
                            QString::fromLatin1(d.Condition));
            }
            Combine(r, CreateView(v));
        }
        Progress(r, 2);
    }
    struct Report {
        const char* Name;
        const char* File;
        const char* Family;
        const char* Type;
        const char* Code;
    };
    static const Report reports[] = {
        {"Cartographie - A4", "CARTE.eta", "DIVERS", "CARTE", "CARTEA4"},
        {"Cartographie - A3", "CARTEA3.eta", "DIVERS", "CARTE", "CARTEA3"},
        {"Cartographie - Emplacements", "CarteEmpl.eta", "DIVERS", "CARTE", "CARTEEMPL"},
        {"Autorisation de dispersion", "EAutDisp.eta", "INHUMATION", "PERSO", "EAUTDISP"},
        {"Autorisation d'inhumation", "EFicAut.eta", "INHUMATION", "PERSO", "EFICAUT"}};
    // The reports differ in name, file, family, type and code, and share the default printer, the
    // tray and the other settings.
    for (const Report& p : reports)
        Combine(r,
                AddReport(QString::fromUtf8(p.Name), QString::fromLatin1(p.File), printer, "0",
                          tray, 1, "E", QString::fromLatin1(p.Family), QString::fromLatin1(p.Type),
                          "1", QString::fromLatin1(p.Code), "1", "0"));
    // Placed after SetExceptUdate, because it updates the row that method makes sure of.
    Combine(r, AddQuestionnaireQuestions());
    return EndStep(row, r);
}

// Adds two KMB tables, some columns and a report, and widens five text columns. Tables are created
// only when absent, so an existing one keeps its rows.
quint8 TMajKalmora::UpdateToVersion33() {
    const int row = BeginStep();
    quint8 r = 0;
    if (!TableExists(QStringLiteral("KMB_GESTBORNE"))) {
        TTable t(QStringLiteral("KMB_GESTBORNE"));
        t.AddColumnConstraint(QStringLiteral("ID_B"), TdbType::NumberType(10),
                              QStringLiteral(" NOT NULL"));
        t.AddColumn(QStringLiteral("NOM_B"), TdbType::VarCharType(255));
        t.AddColumn(QStringLiteral("ID_P"), TdbType::NumberType(10));
        t.SetStorage(QStringLiteral("128K"), QStringLiteral("64K"), QStringLiteral("0"));
        Combine(r, CreateTable(t));
        Combine(r, AddPrimaryKey(QStringLiteral("KMB_GESTBORNE"), QStringLiteral("ID_B"),
                                 QStringLiteral("PK_KMB_GESTBORNE")));
    }
    Progress(r, 50);
    if (!TableExists(QStringLiteral("KMB_STAT"))) {
        TTable t(QStringLiteral("KMB_STAT"));
        // The day is kept as eight characters. The table is given no primary key, so nothing here
        // prevents several rows for the same day.
        t.AddColumnConstraint(QStringLiteral("DATE_S"), TdbType::CharType(8),
                              QStringLiteral(" NOT NULL"));
        t.AddColumn(QStringLiteral("ID_B"), TdbType::NumberType(10));
        t.AddColumn(QStringLiteral("ID_P"), TdbType::NumberType(10));
        t.AddColumn(QStringLiteral("ID_CATEG"), TdbType::NumberType(2));
        t.AddColumn(QStringLiteral("NB_CONSULT"), TdbType::NumberType(10));
        t.SetStorage(QStringLiteral("128K"), QStringLiteral("64K"), QStringLiteral("0"));
        Combine(r, CreateTable(t));
    }
    Progress(r, 50);
    Combine(r, AddColumn(QStringLiteral("KMB_PROFIL"), QStringLiteral("BORNES_ASSOC"),
                         TdbType::VarCharType(255)));
    Progress(r, 5);
    Combine(r, AddReport(QStringLiteral("Statistiques pour la borne"),
                         QStringLiteral("LStatBorne.eta"), printer, "0", tray, 1, "L", "DIVERS",
                         "LISTE", "1", "LSTATBORNE", "1", "0"));
    if (!ColumnExists(QStringLiteral("KM_INH"), QStringLiteral("EXP_CEREM_I")))
        Combine(r, AddColumn(QStringLiteral("KM_INH"), QStringLiteral("EXP_CEREM_I"),
                             TdbType::CharType(1)));
    // Unlike EXP_CEREM_I just above, this column is not tried once the step has failed.
    if (r != 2 && !ColumnExists(QStringLiteral("KM_ADR"), QStringLiteral("EXP_A")))
        Combine(r,
                AddColumn(QStringLiteral("KM_ADR"), QStringLiteral("EXP_A"), TdbType::CharType(1)));
    // Stricter than the tests on 2 elsewhere: a result of 1 also keeps the marker at its former
    // value. The update changes a row only if SetExceptUdate has put one there.
    if (r == 0 &&
        !cim::Exec(RunConnexion(),
                   QStringLiteral("update KM_DIV set VALEUR='7' where CODE = 'EXCEPT_UDATE'"), {},
                   this))
        r = 2;
    // The five free-text columns of the concession all get the same size of 2000 characters, and
    // each result is combined so that one failure does not keep the others from being tried.
    for (const char* c :
         {"DECISION_C", "INSCR_C", "DECISION_DANGER_C", "MOTIF_DANGER_C", "MOTIF_VERROU_C"})
        Combine(r, ModifyColumnType(QStringLiteral("KM_CO"), QString::fromLatin1(c),
                                    TdbType::VarCharType(2000)));
    return EndStep(row, r);
}

} // namespace dbupgrade
