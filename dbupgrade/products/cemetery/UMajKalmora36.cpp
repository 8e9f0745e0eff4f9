// Step to version 36 of the cemetery updater: holder labels and the common-ground theme of the
// map, several natures and companies per works record, location reservation, the grave-schema
// comment type, genealogy positions, reports, a right, the desk, and the additional holders
// re-pointed at their movements.
#include "UCimSql.h"
#include "UConnexion.h"
#include "UDbType.h"
#include "UMajKalmora.h"
#include "UMajMainMenu.h"
#include "URequete.h"
#include "URunConnexion.h"

namespace dbupgrade {

namespace {

QString n(qint64 v) {
    return QString::number(v);
}
QString text(const TRequete& q, const char* column) {
    return q.FieldValue(QString::fromLatin1(column)).toString();
}
// The conversion gives no sign of a missing value, so a caller that must tell null from zero asks
// isNull about the column first, as FillCommonGroundFlag does.
int integer(const TRequete& q, const char* column) {
    return cim::ToInt(q.FieldValue(QString::fromLatin1(column)));
}
// Runs a selection with the query's own error display off. The caller gets the failure as false
// and decides what it means: result 2, a slower read of single rows, or simply "not found".
bool select(TRequete& q, const QString& sql) {
    q.SetSql(sql);
    q.ShowErrors = false;
    return cim::Run(q);
}
// Blank text counts as null as well, so a column holding only spaces is treated like one that was
// never filled.
bool isNull(const TRequete& q, const char* column) {
    const QVariant v = q.FieldValue(QString::fromLatin1(column));
    return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty();
}

} // namespace

// The position in the list is the number stored in DERNIER_MVT: "A" gives 0, "C" gives 2 and "P"
// gives 10. Inserting or reordering entries would change the meaning of numbers already written,
// so the order is part of the data. The type is trimmed first because the comparison is exact; a
// type not in the list gives the fallback.
int TMajKalmora::MovementTypeCode(const QString& type, int fallback) {
    static const QStringList codes = {"A", "R", "C", "S", "H", "X", "+", "L", "N", "T", "P"};
    const int i = codes.indexOf(type.trimmed());
    return i < 0 ? fallback : i;
}

// Joins the parts with single spaces and leaves out an empty maiden name together with its space:
// "N", "M", "F" gives "N M F", and "N", "", "F" gives "N F". The space after the name is there
// even when the first name is empty.
QString TMajKalmora::PersonLabel(const QString& name, const QString& maidenName,
                                 const QString& firstName) {
    QString label = name + u' ';
    if (!maidenName.isEmpty())
        label += maidenName + u' ';
    return label + firstName;
}

// Runs both map fills in one transaction. The columns they write must already exist, so
// UpdateToVersion36 adds them before calling this.
quint8 TMajKalmora::UpdateMapLabels() {
    cim::Transaction tx(RunConnexion());
    quint8 r = 0;
    {
        // The labels look movements and locations up by their concession.
        cim::WorkIndexes work(*this, {{"IDX_CONV_MVT_CD_C", "KM_MVT", "CD_C"},
                                      {"IDX_CONV_EMPL_CD_C", "KM_EMPL", "CD_C"}});
        r = FillHolderLabels();
        Combine(r, FillCommonGroundFlag());
    }
    // The inner block has closed by now, so the work indexes are destroyed before the transaction
    // ends. End receives the combined result of both fills.
    tx.End(r);
    return r;
}

// Works in two passes over the map rows. The first writes CONCESSIONNAIRE from the holders of type
// "A" movements, the second writes DERNIER_TITULAIRE and DERNIER_MVT from the latest movement that
// has a named holder. A failed row sets the result to 2 and the loop goes on, so one bad row does
// not cost the others their labels.
quint8 TMajKalmora::FillHolderLabels() {
    AddStatusRow(QStringLiteral("Ajout de nouvelles étiquettes cartographie"));
    quint8 r = 0;
    auto label = [](const TRequete& q) {
        return PersonLabel(text(q, "NOM_E"), text(q, "NOM_JF_E"), text(q, "PREN_E"));
    };
    // The labels go by groups: the selections read no map row.
    cim::GroupedWrites writes(*this);
    {
        TRequete q(RunConnexion());
        // The comma joins are inner joins: a location appears here only if its concession has an
        // "A" movement with a holder who has at least one name part. DISTINCT folds identical
        // rows, such as two "A" movements of the same holder on one concession.
        if (!select(q, QStringLiteral(
                           "select DISTINCT KM_CARTO_EMPL.CLE_EMPL as cle, TYPE_M, NOM_E, PREN_E, "
                           "NOM_JF_E from KM_PERSSUP, KM_MVT, KM_CO, KM_CARTO_EMPL, KM_EMPL where "
                           "KM_CO.CD_C = KM_MVT.CD_C and KM_EMPL.CD_C = KM_CO.CD_C and "
                           "KM_CARTO_EMPL.CLE_EMPL = KM_EMPL.CLE_EMPL and KM_MVT.CD_E_TITUL = "
                           "KM_PERSSUP.CD_E and KM_MVT.TYPE_M = 'A' and ((NOM_E <> '' or NOM_E IS "
                           "not null) or (PREN_E <> '' or PREN_E is not null) or (NOM_JF_E <> '' "
                           "or NOM_JF_E is not null))"))) {
            r = 2;
        } else {
            for (; !q.Eof(); q.Next()) {
                const int key = integer(q, "cle");
                const QString holder = label(q);
                // The change is passed twice, once as a statement and once as table, column, key
                // and value, and the two must say the same thing. The label is bound as a
                // parameter because an apostrophe in a name would end a quoted SQL literal.
                if (!writes.Update(
                        QStringLiteral("update KM_CARTO_EMPL set CONCESSIONNAIRE = "
                                       ":pConc where CLE_EMPL = ") +
                            n(key),
                        {{QStringLiteral("pConc"), holder}}, QStringLiteral("KM_CARTO_EMPL"),
                        QStringLiteral("CONCESSIONNAIRE"), QStringLiteral("CLE_EMPL"), key, holder))
                    r = 2;
            }
        }
    }
    // The outer joins of the other kinds, written as the joins SQLite and PostgreSQL run: every
    // concession with its locations and their map rows.
    QString sql =
        QStringLiteral("select distinct KM_CO.CD_C as id_conc, KM_CARTO_EMPL.CLE_EMPL as cle ");
    // Access takes several joins in one query only when they are nested in parentheses. Its form
    // starts from the locations with OCCUPATION = 1, so the concession can come back null, while
    // the last form starts from the concessions and can give a null map key. The loop below skips
    // both cases.
    if (cim::IsAccess(Kind()))
        sql += QStringLiteral("from (KM_EMPL left join KM_CARTO_EMPL ON KM_EMPL.CLE_EMPL = "
                              "KM_CARTO_EMPL.CLE_EMPL) left join KM_CO ON KM_CO.CD_C = "
                              "KM_EMPL.CD_C where OCCUPATION = 1 ");
    else if (cim::IsOracle(Kind()))
        sql += QStringLiteral("from KM_EMPL, KM_CARTO_EMPL, KM_CO where KM_EMPL.CLE_EMPL = "
                              "KM_CARTO_EMPL.CLE_EMPL(+) and KM_CO.CD_C = KM_EMPL.CD_C(+) ");
    else
        sql += QStringLiteral("from KM_CO left join KM_EMPL on KM_CO.CD_C = KM_EMPL.CD_C left "
                              "join KM_CARTO_EMPL on KM_EMPL.CLE_EMPL = KM_CARTO_EMPL.CLE_EMPL ");
    sql += QStringLiteral("order by KM_CO.CD_C ");
    TRequete q(RunConnexion());
    if (!select(q, sql)) {
        // The first pass may still have labels queued, so they are written before leaving. The
        // result is 2 whatever the flush returns.
        writes.Flush();
        return 2;
    }
    // Each concession's latest holder movement, read for all at once. Of several on the latest
    // date, SQLite and PostgreSQL take the one of the lowest key, alike (a read of the one
    // concession would leave it to the engine's order); other engines read such a concession on
    // its own, so that the one taken stays the engine's.
    const QString tieBreak = Kind() == ado::tbSQLite || cim::IsPostgres(Kind())
                                 ? QStringLiteral(", KM_MVT.CD_M")
                                 : QString();
    // This name filter must stay the same as the one in the single-concession read below. A
    // concession missing from the preload is skipped as having no holder movement, which holds
    // only while both reads accept the same movements.
    const QString holders = QStringLiteral(
        "from KM_MVT, KM_PERSSUP where KM_MVT.CD_E_TITUL = KM_PERSSUP.CD_E and ((NOM_E <> '' or "
        "NOM_E IS not null) or (PREN_E <> '' or PREN_E is not null) or (NOM_JF_E <> '' or "
        "NOM_JF_E is not null))");
    // What is kept of a concession's first row in date order. The date is held as text just to
    // compare it with the next row, and DateNull keeps a missing date apart from a date whose text
    // is empty.
    struct Latest {
        QString Type, Label, Date;
        bool DateNull = false, Tied = false;
    };
    std::map<int, Latest> latest;
    // Stays false if the selection for all concessions fails. The loop then reads the movements of
    // each concession separately, which is slower but needs no preload.
    bool preloaded = false;
    {
        TRequete all(RunConnexion());
        // Sorting by concession and then by descending date makes the first row met for a
        // concession its latest. Whether null dates come first or last in a descending sort
        // depends on the engine.
        if (select(all, QStringLiteral("select KM_MVT.CD_C as CD_C, DT_OP_T_M, TYPE_M, NOM_E, "
                                       "PREN_E, NOM_JF_E ") +
                            holders +
                            QStringLiteral(" and KM_MVT.CD_C is not null order by KM_MVT.CD_C, "
                                           "DT_OP_T_M desc") +
                            tieBreak)) {
            preloaded = true;
            std::map<int, int> seen;
            for (; !all.Eof(); all.Next()) {
                const int concession = integer(all, "CD_C");
                const QVariant date = all.FieldValue(QStringLiteral("DT_OP_T_M"));
                const bool dateNull = !date.isValid() || date.isNull();
                // Counts the rows of one concession. With rows dated May, May and April, the first
                // is stored, the second has the same date and marks the entry as tied, and the
                // third changes nothing. Looking at the second row is enough because the rows are
                // sorted. With a tie-break in the order, the first row is already the wanted one
                // and nothing is marked.
                const int rank = ++seen[concession];
                Latest& l = latest[concession];
                if (rank == 1) {
                    l = {text(all, "TYPE_M"), label(all), date.toString(), dateNull, false};
                } else if (rank == 2 && tieBreak.isEmpty() && l.DateNull == dateNull &&
                           (dateNull || l.Date == date.toString())) {
                    l.Tied = true;
                }
            }
        }
    }
    int code = 0;
    for (; !q.Eof(); q.Next()) {
        // A concession without a location, or a location without a map row, has nothing to
        // label.
        if (isNull(q, "id_conc") || isNull(q, "cle"))
            continue;
        const int concession = integer(q, "id_conc");
        QString type, holder;
        const auto known = latest.find(concession);
        if (preloaded && known == latest.end())
            continue; // no holder movement
        // With the preload done, the test above has already left the loop for an unknown
        // concession, so the iterator can be dereferenced here. Without it the iterator is at the
        // end, and testing preloaded first keeps it from being read.
        if (preloaded && !known->second.Tied) {
            type = known->second.Type;
            holder = known->second.Label;
        } else {
            // Used for a tied concession or when the preload failed. Only the first row is taken.
            TRequete m(RunConnexion());
            if (!select(m, QStringLiteral("select TYPE_M, NOM_E, PREN_E, NOM_JF_E from KM_MVT, "
                                          "KM_PERSSUP where KM_MVT.CD_E_TITUL = KM_PERSSUP.CD_E "
                                          "and ((NOM_E <> '' or NOM_E IS not null) or (PREN_E <> "
                                          "'' or PREN_E is not null) or (NOM_JF_E <> '' or "
                                          "NOM_JF_E is not null)) and KM_MVT.CD_C = ") +
                               n(concession) + QStringLiteral(" order by DT_OP_T_M desc "))) {
                r = 2;
                continue;
            }
            if (m.Eof())
                continue;
            type = text(m, "TYPE_M");
            holder = label(m);
        }
        code = MovementTypeCode(type, code);
        const int key = integer(q, "cle");
        // Both columns go in one statement, so the holder and the type of movement on a map row
        // come from the same movement. The code is a number built here and is written into the
        // text; the label is bound.
        if (!writes.UpdateRow(QStringLiteral("update KM_CARTO_EMPL set DERNIER_TITULAIRE = "
                                             ":pTitul, DERNIER_MVT = ") +
                                  n(code) + QStringLiteral(" where CLE_EMPL = ") + n(key),
                              {{QStringLiteral("pTitul"), holder}}, QStringLiteral("KM_CARTO_EMPL"),
                              {QStringLiteral("DERNIER_TITULAIRE"), QStringLiteral("DERNIER_MVT")},
                              {QStringLiteral("TEXT"), QStringLiteral("NUMERIC")},
                              QStringLiteral("CLE_EMPL"), key, {holder, code}))
            r = 2;
    }
    // Writes still queued are sent now, and their failure has to count in the result as well.
    if (!writes.Flush())
        r = 2;
    return r;
}

// Follows each map row's TYPE_C to its concession type and on to that type's family, whose
// T_COMMUN_FAM is copied into EMPL_TC. The joins are inner, so a map row whose type or family is
// not found keeps its present value.
quint8 TMajKalmora::FillCommonGroundFlag() {
    AddStatusRow(QStringLiteral("Ajout thématique conc / T.C"));
    TRequete q(RunConnexion());
    if (!select(q, QStringLiteral("select T_COMMUN_FAM, CLE_EMPL from KM_CARTO_EMPL, KM_FAMC, "
                                  "KM_TYPECONC where KM_CARTO_EMPL.TYPE_C = KM_TYPECONC.TYPE_C "
                                  "and KM_TYPECONC.FAM_TYP = KM_FAMC.FAM_TYP ")))
        return 2;
    quint8 r = 0;
    cim::GroupedWrites writes(*this);
    for (; !q.Eof(); q.Next()) {
        // Null and 0 are kept apart: a family with no value writes null, a family with 0 writes 0.
        // The number alone could not show the difference.
        const bool none = isNull(q, "T_COMMUN_FAM");
        const int flag = integer(q, "T_COMMUN_FAM");
        const int key = integer(q, "CLE_EMPL");
        if (!writes.Update(QStringLiteral("update KM_CARTO_EMPL set EMPL_TC = ") +
                               (none ? QStringLiteral("null") : n(flag)) +
                               QStringLiteral(" where CLE_EMPL = ") + n(key),
                           {}, QStringLiteral("KM_CARTO_EMPL"), QStringLiteral("EMPL_TC"),
                           QStringLiteral("CLE_EMPL"), key, none ? QVariant() : QVariant(flag)))
            r = 2;
    }
    if (!writes.Flush())
        r = 2;
    return r;
}

// Copies the single nature and company of a works record into the two link tables, which must
// exist before the call. The company is found through its mnemonic in KM_ADR, the nature through
// its label in KM_LIBELLES.
quint8 TMajKalmora::SplitWorksNatureAndCompany() {
    AddStatusRow(QStringLiteral("Modification stockage nature et entreprise travaux"));
    // The outer joins of the other kinds, as the joins SQLite and PostgreSQL run.
    const QString sql =
        cim::IsOracle(Kind())
            ? QStringLiteral("select NUM_A, CODE_LIB, CD_T, TYPE_T from KM_TRAV, KM_ADR, "
                             "KM_LIBELLES where KM_TRAV.ENTR_T = KM_ADR.MNEMO_A(+) and "
                             "KM_TRAV.TYPE_T = KM_LIBELLES.CHAMP1_LIB(+) and "
                             "KM_LIBELLES.TYPE_LIB = 'TYPE_T'")
            : QStringLiteral("select NUM_A, CODE_LIB, CD_T, TYPE_T from (KM_TRAV left join KM_ADR "
                             "on KM_TRAV.ENTR_T = KM_ADR.MNEMO_A) left join KM_LIBELLES on "
                             "KM_TRAV.TYPE_T = KM_LIBELLES.CHAMP1_LIB where KM_LIBELLES.TYPE_LIB "
                             "= 'TYPE_T'");
    TRequete q(RunConnexion());
    if (!select(q, sql))
        return 2;
    quint8 r = 0;
    // A company mnemonic known twice gives its works row twice: each link is written once.
    std::set<std::pair<int, QString>> natures;
    std::set<std::pair<int, int>> companies;
    for (; !q.Eof(); q.Next()) {
        const int works = integer(q, "CD_T");
        const QString code = text(q, "CODE_LIB").trimmed();
        // The tests run left to right, so an empty code is never remembered and the insert runs
        // just for a pair not seen before. If works 12 comes back with companies 3 and 4 under one
        // mnemonic, its nature is inserted once and both companies are linked. A second insert of
        // the nature would break the table's primary key.
        if (!code.isEmpty() && natures.insert({works, code}).second &&
            !cim::Exec(RunConnexion(),
                       QStringLiteral("insert into KM_TRAV_NATURE (CD_T, CODE_LIB_NAT) values (") +
                           n(works) + QStringLiteral(", :pCode)"),
                       {{QStringLiteral("pCode"), code}}, this))
            r = 2;
        const int company = integer(q, "NUM_A");
        // A works row without a matching company comes through the outer join with no NUM_A, and
        // only a positive key is linked.
        if (company > 0 && companies.insert({works, company}).second &&
            !cim::Exec(RunConnexion(),
                       QStringLiteral("insert into KM_TRAV_ENTR (CD_T, NUM_A) values (") +
                           n(works) + QStringLiteral(", ") + n(company) + u')',
                       {}, this))
            r = 2;
    }
    return r;
}

quint8 TMajKalmora::AddSchemaCommentType() {
    AddStatusRow(QStringLiteral("Ajout d'un type de commentaire pour le schéma"));
    // A rerun after an interrupted step finds the type it added.
    TRequete q(RunConnexion());
    // If the count itself fails, the type is treated as absent and the insert is tried.
    if (select(q, QStringLiteral("select count(*) as nb from KM_TYPE_COMM where LIB_TYPE_COMM = "
                                 "'Postit schéma' and TYPE_CONCERNE = 'I'")) &&
        !q.Eof() && integer(q, "nb") > 0)
        return 0;
    // The new key follows the highest in use: with a maximum of 14 the type gets 15.
    const int key = MaxValue(QStringLiteral("CD_TYPE_COMM"), QStringLiteral("KM_TYPE_COMM")) + 1;
    return StatementResult(ExecuteSql(
        QStringLiteral("insert into KM_TYPE_COMM (CD_TYPE_COMM, LIB_TYPE_COMM, TYPE_CONCERNE) "
                       "values (") +
        n(key) + QStringLiteral(", 'Postit schéma', 'I')")));
}

// A failed read also answers false, so UpdateToVersion36 then goes on to add the report.
bool TMajKalmora::HasWorksMapReport() {
    TRequete q(RunConnexion());
    if (!select(q, QStringLiteral("select count(*) as nbEtat from KM_ETATS where CODE = "
                                  "'CARTETRAV'")))
        return false;
    return !q.Eof() && integer(q, "nbEtat") > 0;
}

// Turns the links with status 19 from the additional holder's key to that of its movement, and
// deletes those whose movement is gone. It leaves KM_TIT_MULT itself in place: the caller drops
// it, unless the result is 2. Deleted links are named in the status row and bring a 1 into the
// result.
quint8 TMajKalmora::RemoveAdditionalHolders() {
    const int row =
        AddStatusRow(QStringLiteral("Suppression de la table des titulaires supplémentaires"));
    // A rerun after the table went has no holder left to re-point.
    if (!TableExists(QStringLiteral("KM_TIT_MULT")))
        return 0;
    // The loop looks holders up by CD_MULT and links by ID_EXT, possibly once per link, and these
    // are the two columns indexed.
    cim::WorkIndexes work(*this, {{"IDX_CONV_TIT_MULT", "KM_TIT_MULT", "CD_MULT"},
                                  {"IDX_CONV_CONC_PERS_EXT", "KM_CONC_PERS", "ID_EXT"}});
    TRequete links(RunConnexion());
    if (!select(links, QStringLiteral("select ID_EXT from KM_CONC_PERS where CD_STATUT_PERS_CONC "
                                      "= 19")))
        return 2;
    // Each holder's movement and concession, and the movements still there, read at once; a
    // holder of several rows is read on its own, so that the row taken stays the engine's.
    struct Holder {
        int Movement = 0, Concession = 0;
        // Set when CD_MULT occurs on more than one row, which means the preloaded values are not
        // used for that holder.
        bool Alone = false;
    };
    std::map<int, Holder> holders;
    std::set<int> movements;
    bool preloaded = false;
    {
        TRequete all(RunConnexion());
        TRequete present(RunConnexion());
        // Both selections must succeed before the preload counts. With the holders but no list of
        // movements, every movement would look gone and its links would be deleted.
        if (select(all, QStringLiteral("select CD_MULT, CD_M, CD_C from KM_TIT_MULT")) &&
            select(present, QStringLiteral("select CD_M from KM_MVT where CD_M in (select CD_M "
                                           "from KM_TIT_MULT)"))) {
            preloaded = true;
            for (; !all.Eof(); all.Next()) {
                // The first row of a CD_MULT fills the entry. A further row with the same CD_MULT
                // finds it there and only sets Alone.
                const auto [it, added] = holders.try_emplace(integer(all, "CD_MULT"));
                if (added)
                    it->second = {integer(all, "CD_M"), integer(all, "CD_C"), false};
                else
                    it->second.Alone = true;
            }
            for (; !present.Eof(); present.Next())
                movements.insert(integer(present, "CD_M"));
        }
    }
    quint8 r = 0;
    QStringList named;
    // The re-pointings go together, in their order, before any removal that follows them.
    std::vector<QVariantList> repoint;
    // Sends the queued updates and empties the queue even after a failure, so the same rows are
    // not sent again with the next batch. The failure remains as result 2, which keeps the old
    // table.
    auto flushRepoint = [&] {
        if (!repoint.empty() &&
            !ExecuteRows(QStringLiteral("update KM_CONC_PERS set ID_EXT = :pParam0 where ID_EXT = "
                                        ":pParam1 and CD_C = :pParam2 and CD_STATUT_PERS_CONC = "
                                        "19"),
                         repoint))
            r = 2;
        repoint.clear();
    };
    for (; !links.Eof(); links.Next()) {
        const int holder = integer(links, "ID_EXT");
        int movement = 0, concession = 0;
        const auto known = holders.find(holder);
        // There are three cases. A holder with one preloaded row is taken from memory; one with
        // several rows, or any holder when the preload failed, is read directly; one the preload
        // did not find keeps movement 0 and is skipped below.
        if (preloaded && known != holders.end() && !known->second.Alone) {
            movement = known->second.Movement;
            concession = known->second.Concession;
        } else if (!preloaded || known != holders.end()) {
            TRequete q(RunConnexion());
            if (!select(q, QStringLiteral("select CD_M, CD_C from KM_TIT_MULT where CD_MULT = ") +
                               n(holder))) {
                r = 2;
            } else if (!q.Eof()) {
                movement = integer(q, "CD_M");
                concession = integer(q, "CD_C");
            }
        }
        // Without a movement key there is nothing to point at, so the link stays as it is. A
        // failed read of the holder also ends here, with the result already at 2.
        if (movement <= 0)
            continue;
        bool exists = false;
        if (preloaded) {
            exists = movements.count(movement) > 0;
        } else {
            TRequete c(RunConnexion());
            if (!select(c, QStringLiteral("select count(CD_M) as NB_MVT from KM_MVT where CD_M = ") +
                               n(movement))) {
                // A failed count must not pass for a missing movement, because that would lead to
                // the deletion below. The link is left alone.
                r = 2;
                continue;
            }
            exists = !c.Eof() && integer(c, "NB_MVT") > 0;
        }
        const QString where = QStringLiteral(" where ID_EXT = ") + n(holder) +
                              QStringLiteral(" and CD_C = ") + n(concession) +
                              QStringLiteral(" and CD_STATUT_PERS_CONC = 19");
        if (exists) {
            // The values follow the order of pParam0 to pParam2. If holder 5 belongs to movement
            // 40 and concession 7, the links of concession 7 with ID_EXT 5 get ID_EXT 40.
            repoint.push_back({movement, holder, concession});
        } else {
            // The updates queued so far and the coming delete can concern the same table rows, so
            // the updates run first to keep the order of the links.
            flushRepoint();
            // The link of a holder whose movement is gone goes as the table does: the person and
            // the concession it tied are named first.
            TRequete gone(RunConnexion());
            // The left join keeps a link in the list even when its person has no row in
            // KM_PERSSUP; the names are then simply empty.
            if (!select(gone, QStringLiteral("select KM_CONC_PERS.CD_CONC_PERS, KM_CONC_PERS.CD_C, "
                                             "KM_CONC_PERS.CD_E, KM_PERSSUP.NOM_E, "
                                             "KM_PERSSUP.PREN_E from KM_CONC_PERS left join "
                                             "KM_PERSSUP on KM_PERSSUP.CD_E = KM_CONC_PERS.CD_E "
                                             "where KM_CONC_PERS.ID_EXT = ") +
                                  n(holder) + QStringLiteral(" and KM_CONC_PERS.CD_C = ") +
                                  n(concession) +
                                  QStringLiteral(" and KM_CONC_PERS.CD_STATUT_PERS_CONC = 19"))) {
                // Links that could not be read for naming are not deleted either. The result 2
                // also makes the caller keep KM_TIT_MULT, so the data is still there for a later
                // run.
                AddErrorDetails(row);
                r = 2;
                continue;
            }
            for (; !gone.Eof(); gone.Next())
                named << QStringLiteral("KM_CONC_PERS (titulaire supplémentaire d'un mouvement "
                                        "disparu) : CD_CONC_PERS = ") +
                             n(integer(gone, "CD_CONC_PERS")) + QStringLiteral(", CD_C = ") +
                             n(integer(gone, "CD_C")) + QStringLiteral(", CD_E = ") +
                             n(integer(gone, "CD_E")) + QStringLiteral(", ") +
                             (text(gone, "NOM_E").trimmed() + u' ' + text(gone, "PREN_E").trimmed())
                                 .trimmed() +
                             QStringLiteral(", CD_MULT = ") + n(holder);
            if (!cim::Exec(RunConnexion(), QStringLiteral("delete from KM_CONC_PERS") + where, {},
                           this))
                r = 2;
            if (!cim::Exec(RunConnexion(),
                           QStringLiteral("delete from KM_TIT_MULT where CD_MULT = ") + n(holder),
                           {}, this))
                r = 2;
            // The holder's rows are gone: a later link to it finds none.
            if (preloaded)
                holders[holder] = Holder{};
        }
    }
    // Re-pointings after the last removal are still queued, and their result must be known before
    // the function returns.
    flushRepoint();
    if (!named.isEmpty()) {
        AddRowDetail(row, QString::number(named.size()) +
                              QStringLiteral(" ligne(s) supprimée(s) par la mise à jour :"));
        for (const QString& l : named)
            AddRowDetail(row, l);
        // Deleting links is reported even when each statement succeeded. A 1, unlike a 2, still
        // lets the caller drop the table.
        Combine(r, 1);
        SetRowResult(row, r);
    }
    return r;
}

// Runs the whole step between BeginStep and EndStep and gathers every result in r. A failed part
// does not stop the later ones. The order matters: columns and tables are created before the code
// that fills them, and the old holders' table is dropped after its links have been moved.
quint8 TMajKalmora::UpdateToVersion36() {
    const int row = BeginStep();
    quint8 r = 0;
    auto add = [&](const char* table, const char* column, const QString& type) {
        Combine(r, AddColumn(QString::fromLatin1(table), QString::fromLatin1(column), type));
    };
    auto sql = [&](const QString& s) { Combine(r, StatementResult(ExecuteSql(s))); };
    const QString k = cim::KeyType(Kind());
    add("KM_CARTO_EMPL", "CONCESSIONNAIRE", TdbType::VarCharType(250));
    add("KM_CARTO_EMPL", "DERNIER_TITULAIRE", TdbType::VarCharType(250));
    add("KM_CARTO_EMPL", "EMPL_TC", TdbType::NumberType(1));
    add("KM_CARTO_EMPL", "DERNIER_MVT", TdbType::NumberType(2));
    // Must come before the labels are filled, or it would wipe the codes just written. A map row
    // with no holder movement keeps -1; 0 would not do as the empty value because it is the code
    // of movement type "A".
    sql(QStringLiteral("update KM_CARTO_EMPL set DERNIER_MVT = -1"));
    Combine(r, UpdateMapLabels());
    // A nature is a works-type label of KM_LIBELLES, but a label code is no key there (the
    // labels of all kinds share the table, codes unchecked): no engine can make a foreign key
    // to it. The natures are written from the labels themselves below.
    Combine(r, cim::CreateBlock(*this,
                                {QStringLiteral("KM_TRAV_NATURE"),
                                 {{"CD_T", k, {}}, {"CODE_LIB_NAT", TdbType::VarCharType(20), {}}},
                                 QStringLiteral("PK_CD_TRAV_NATURE"),
                                 QStringLiteral("CD_T, CODE_LIB_NAT"),
                                 {{"FK_CD_T_TRAV_NAT", "CD_T", "KM_TRAV", "CD_T"}}}));
    Progress(r, 2);
    // Unlike a label code, NUM_A does get a foreign key here. SplitWorksNatureAndCompany takes its
    // values from KM_ADR itself, so the links it inserts satisfy it.
    Combine(r, cim::CreateBlock(*this, {QStringLiteral("KM_TRAV_ENTR"),
                                        {{"CD_T", k, {}}, {"NUM_A", k, {}}},
                                        QStringLiteral("PK_CD_TRAV_ENTR"),
                                        QStringLiteral("CD_T, NUM_A"),
                                        {{"FK_CD_T_TRAV_ENTR", "CD_T", "KM_TRAV", "CD_T"},
                                         {"FK_NUM_A_TRAV_ENTR", "NUM_A", "KM_ADR", "NUM_A"}}}));
    Progress(r, 2);
    // Needs both link tables created above, and relies on their primary keys being the same pairs
    // that it filters for duplicates.
    Combine(r, SplitWorksNatureAndCompany());
    add("KM_DEMANDE", "CLE_EMPL", TdbType::NumberType(10));
    add("KM_EMPL", "RESERVE_EMPL", TdbType::NumberType(1));
    // Existing locations start with 0 rather than null in the new column.
    sql(QStringLiteral("update KM_EMPL set RESERVE_EMPL = 0"));
    Combine(r, AddSchemaCommentType());
    add("KM_PARAM", "SITE_WEB_PA", TdbType::VarCharType(250));
    add("KM_CO", "ATTENTE_REPRISE_C", TdbType::CharType(1));
    add("KM_CO", "MOTIF_ATTENTE_REPRISE_C", TdbType::VarCharType(2000));
    add("KM_DOC_EMPL", "HISTO_COURR_CONC", TdbType::CharType(1));
    add("KMB_PROFIL", "AFF_INFOS_EMPL", TdbType::CharType(1));
    sql(QStringLiteral("update KMB_PROFIL set AFF_INFOS_EMPL = '1'"));
    add("KM_DOC_EMPL", "CD_T", k);
    Combine(r, CreateIndex(QStringLiteral("IDX_DOC_EMPL_CD_T"), QStringLiteral("KM_DOC_EMPL"),
                           QStringLiteral("CD_T")));
    const QString printer = QStringLiteral("Imprimante par défaut"),
                  tray = QStringLiteral("Bac par défaut");
    Combine(r,
            AddReport(QStringLiteral("Généalogie"), QStringLiteral("GENEALOGIE.eta"), printer,
                      QStringLiteral("0"), tray, 1, QStringLiteral("E"), QStringLiteral("DIVERS"),
                      QStringLiteral("GENEALOGIE"), QStringLiteral("1"),
                      QStringLiteral("GENEALOGIE"), QStringLiteral("0"), QString()));
    // One position per person within one ID_GEN, as the primary key covers both. Only the person
    // is tied to another table by a foreign key.
    Combine(r, cim::CreateBlock(*this,
                                {QStringLiteral("KM_GEN_POSITION"),
                                 {{"ID_GEN", k, {}},
                                  {"ID_PERS", k, {}},
                                  {"POS_X", TdbType::DecimalType(8, 2), {}},
                                  {"POS_Y", TdbType::DecimalType(8, 2), {}}},
                                 QStringLiteral("PK_CD_GEN_POSITION"),
                                 QStringLiteral("ID_GEN, ID_PERS"),
                                 {{"FK_ID_PERS_GEN_POSITION", "ID_PERS", "KM_PERSSUP", "CD_E"}}}));
    Progress(r, 2);
    // Only the extension changes, as from L_Rues.wde to L_Rues.eta. The exact match on the old
    // name leaves other reports untouched, and a second run finds nothing to rename.
    for (const char* f : {"L_Codif", "L_CREmpl", "L_Rues", "L_Lib", "L_Tarifs"})
        sql(QStringLiteral("update KM_ETATS set NM_ETAT = '") + QString::fromLatin1(f) +
            QStringLiteral(".eta' where NM_ETAT = '") + QString::fromLatin1(f) +
            QStringLiteral(".wde'"));
    // The check keeps a report that already has the code CARTETRAV from being added a second time.
    if (!HasWorksMapReport())
        Combine(r,
                AddReport(QStringLiteral("Cartographie - Travaux"), QStringLiteral("CarteTrav.eta"),
                          printer, QStringLiteral("0"), tray, 1, QStringLiteral("E"),
                          QStringLiteral("TRAVAUX"), QStringLiteral("CARTE"), QStringLiteral("1"),
                          QStringLiteral("CARTETRAV"), QStringLiteral("0"), QString()));
    // The right is added first because the next call refers to it by its code.
    Combine(r,
            AddRight(QStringLiteral("CIM_0128"), QStringLiteral("Documents - Accès impressions")));
    Combine(r, AddRightToOwnGroups(QStringLiteral("CIM_ADMIN"), QStringLiteral("CIM_0128")));
    {
        // Item 33 is set up before the profile, whose "Données" line lists that number. The
        // profile is a single text with one "name=numbers" entry per line, joined by carriage
        // return and line feed.
        TMajMainMenu menu(*Application);
        Combine(r, menu.AddOrUpdateItem(33, QStringLiteral("Edition de documents"),
                                        QStringLiteral("documents")));
        Combine(r, menu.AddOrUpdateProfile(
                       1, QStringLiteral("Administrateur"), QStringLiteral("QUORVEL"), 1,
                       QStringList{QStringLiteral("IconSize=3"),
                                   QStringLiteral("Recherches=0,1,2,5,31,32"),
                                   QStringLiteral("Opérations de gestion=8,3,7,10,9,20,18"),
                                   QStringLiteral("Finances=4,17,12,19"),
                                   QStringLiteral("Facturation=4,11,12,19"),
                                   QStringLiteral("Données=15,16,6,21,22,11,13,33"),
                                   QStringLiteral("Paramétrage=23,14,24,25,26,27,28,29,30")}
                           .join(QStringLiteral("\r\n"))));
    }
    // The additional holders' table goes only once their links are re-pointed.
    const quint8 holders = RemoveAdditionalHolders();
    Combine(r, holders);
    // This tests the result of the re-pointing alone, not r, so a failure elsewhere in the step
    // does not hold the table back. A 2 does, since links may still refer to it. The existence
    // test covers a rerun after the table has gone.
    if (holders != 2 && TableExists(QStringLiteral("KM_TIT_MULT")))
        Combine(r, DropTable(QStringLiteral("KM_TIT_MULT")));
    // Changes the row if it is there; none is inserted when the code is absent.
    sql(QStringLiteral("update KM_DIV set VALEUR = '0' where CODE = 'EXCEPT_UDATE'"));
    return EndStep(row, r);
}

} // namespace dbupgrade
