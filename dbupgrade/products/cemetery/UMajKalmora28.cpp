// Steps to versions 28 to 30 of the cemetery updater.
#include "UCimSql.h"
#include "UConnexion.h"
#include "UDbType.h"
#include "UExh.h"
#include "UFonctionsSql.h"
#include "UMajKalmora.h"
#include "URequete.h"
#include "URunConnexion.h"

#include "RtlStrings.h"

#include <map>
#include <set>

namespace dbupgrade {

namespace {
// Integers placed straight into SQL text pass through here. They give digits and at most a minus
// sign, so they need neither quotes nor a parameter.
QString n(int v) {
    return QString::number(v);
}
const QString admin = QStringLiteral("CIM_ADMIN");
} // namespace

// Codes count from 1 and the list from 0: code 1 gives 'Dépose de monument' and 9 gives 'Gravure'.
// The order of the list is the meaning of the numbers stored in NATURE_T, so it must stay, and the
// bound 9 must follow the size of the list. Another code gives an empty string.
QString TMajKalmora::WorkNatureLabel(int code) {
    static const QStringList labels = {QStringLiteral("Dépose de monument"),
                                       QStringLiteral("Pose de monument"),
                                       QStringLiteral("Réfection de monument"),
                                       QStringLiteral("Construction de caveau"),
                                       QStringLiteral("Réfection de caveau"),
                                       QStringLiteral("Travaux divers"),
                                       QStringLiteral("Réfection de bordures"),
                                       QStringLiteral("Creusement de fosse"),
                                       QStringLiteral("Gravure")};
    return code >= 1 && code <= 9 ? labels[code - 1] : QString();
}

// Rights, query packages and the first columns come before the transaction opened further down.
// After that the data fixes the order: existing locations are marked, scattering gardens and
// ossuaries are numbered, and these then become new locations that use their numbers.
quint8 TMajKalmora::UpdateToVersion28() {
    const int row = BeginStep();
    quint8 r = 0;
    Combine(r, InstallQueryPackage(QStringLiteral("Datas\\Kalmora_28_Agendas.maj")));
    Combine(r, InstallQueryPackage(QStringLiteral("Datas\\Kalmora_28_Emplacements.maj")));
    Progress(r, 5);
    Combine(r, AddRight(QStringLiteral("CIM_1600"), QStringLiteral("KmSaisie")));
    Combine(r, AddRight(QStringLiteral("CIM_1601"),
                        QStringLiteral("KmSaisie - Modification du questionnaire")));
    Combine(r, AddRightToOwnGroups(admin, QStringLiteral("CIM_1600")));
    Combine(r, AddRightToOwnGroups(admin, QStringLiteral("CIM_1601")));
    Progress(r, 5);
    Combine(r, AddColumn(QStringLiteral("KM_CO"), QStringLiteral("DT_DERN_REL_C"),
                         TdbType::CharType(8)));
    Combine(r, AddColumn(QStringLiteral("KM_CO"), QStringLiteral("DT_DERN_REL_DANGER_C"),
                         TdbType::CharType(8)));
    Progress(r, 5);
    Combine(r, AddRight(QStringLiteral("CIM_0499"),
                        QStringLiteral("Concessions - Modification de conc. historique")));
    Combine(r, AddRightToOwnGroups(admin, QStringLiteral("CIM_0499")));
    Combine(r, AddRight(QStringLiteral("CIM_0160"),
                        QStringLiteral("Mot de passe - Changement du mot de passe")));
    Combine(r, AddRightToOwnGroups(admin, QStringLiteral("CIM_0160")));
    Progress(r, 5);
    const std::vector<std::pair<const char*, QString>> procr = {
        {"DT_AFF11_FIN_P", TdbType::CharType(8)},
        {"DT_AFF12_FIN_P", TdbType::CharType(8)},
        {"DT_AFF13_FIN_P", TdbType::CharType(8)},
        {"DT_AFF21_FIN_P", TdbType::CharType(8)},
        {"DT_AFF22_FIN_P", TdbType::CharType(8)},
        {"DT_AFF23_FIN_P", TdbType::CharType(8)},
        {"NB_AFF_P", TdbType::NumberType(1)},
        {"DUREE_AFF_M_P", TdbType::NumberType(1)},
        {"DUREE_AFF_J_P", TdbType::NumberType(2)},
        {"DELAI_ENTRE_AFF_M_P", TdbType::NumberType(1)},
        {"DELAI_ENTRE_AFF_J_P", TdbType::NumberType(2)},
        {"DELEGATION_P", TdbType::CharType(1)},
        {"DT_DELEG_P", TdbType::CharType(8)}};
    for (const auto& [c, t] : procr)
        Combine(r, AddColumn(QStringLiteral("KM_PROCR"), QString::fromLatin1(c), t));
    Combine(r, AddColumn(QStringLiteral("KM_REPRISE"), QStringLiteral("OBS_R"),
                         TdbType::VarCharType(2000)));
    Progress(r, 5);
    // DELAI_ENTRE_AFF_J_P, added above, is null until this statement fills it, so it marks the
    // procedures not yet handled. Running the step again leaves figures entered since as they are.
    Combine(r, StatementResult(ExecuteSql(QStringLiteral(
                   "update KM_PROCR set NB_AFF_P = 3, DUREE_AFF_M_P = 1, DUREE_AFF_J_P = 0, "
                   "DELAI_ENTRE_AFF_M_P = 0, DELAI_ENTRE_AFF_J_P = 15, DELEGATION_P = '0' where "
                   "DELAI_ENTRE_AFF_J_P is null"))));
    Progress(r, 5);
    Combine(r, InstallQueryPackage(QStringLiteral("Datas\\Kalmora_28_Procedures.maj")));
    Combine(r, InstallQueryPackage(QStringLiteral("Datas\\Kalmora_28_Concessions.maj")));
    Progress(r, 5);
    Combine(r, AddColumn(QStringLiteral("KM_EMPL"), QStringLiteral("TYPE_SURFACE_EMPL"),
                         TdbType::VarCharType(20)));
    Progress(r, 5);
    cim::Transaction tx(RunConnexion());
    // This update has no where clause, so it must come before the inserts below: later it would
    // overwrite the 'JS' and 'OSSUAIRE' they store in TYPE_SURFACE_EMPL.
    if (r != 2) {
        Combine(r, StatementResult(ExecuteSql(
                       QStringLiteral("update KM_EMPL set TYPE_SURFACE_EMPL = 'EMPLACEMENT'"))));
        Progress(r, 5);
    }
    // Scattering gardens and ossuaries get one sequence of numbers.
    {
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral(
            "SELECT CODE, VALEUR from KM_DIV where TYPE = 'JS' or TYPE = 'OSSUAIRE' order by "
            "CODE, TYPE, VALEUR"));
        q.ShowErrors = false;
        if (!cim::Run(q)) {
            r = 2;
        } else {
            // The numbers run on through the whole result and do not start again for a new CODE.
            // The counter moves only after an update that worked, so a failed row uses up no
            // number.
            int counter = 1;
            for (; !q.Eof(); q.Next()) {
                if (cim::Exec(
                        RunConnexion(),
                        QStringLiteral(
                            "update KM_DIV set NUMERO = :pNUMERO, PARAM = :pPARAM where CODE = "
                            ":pCODE and VALEUR = :pVALEUR"),
                        {{"pNUMERO", counter},
                         {"pPARAM", QStringLiteral("14")},
                         {"pCODE", q.FieldValue(QStringLiteral("CODE")).toString()},
                         {"pVALEUR", q.FieldValue(QStringLiteral("VALEUR")).toString()}},
                        this))
                    ++counter;
                else
                    r = 2;
            }
            Progress(r, 10);
        }
    }
    // One location per scattering garden and ossuary.
    {
        TRequete k(RunConnexion());
        k.SetSql(QStringLiteral("select max(CLE_EMPL) as MAX_CLE_EMPL from KM_EMPL"));
        k.ShowErrors = false;
        if (!cim::Run(k)) {
            r = 2;
        } else {
            // New keys continue after the highest one: a maximum of 41 gives 42, then 43. With no
            // row to read the maximum counts as 0 and the first key is 1. A failed insert leaves
            // its key for the next row.
            int key = (k.Eof() ? 0 : cim::ToInt(k.FieldValue(QStringLiteral("MAX_CLE_EMPL")))) + 1;
            const QChar separator = MapSeparator(RunConnexion());
            TRequete q(RunConnexion());
            // NUMERO is read back from the rows numbered just before, so the two blocks must stay
            // in this order and choose the same types.
            q.SetSql(QStringLiteral("select CODE, VALEUR, TYPE, NUMERO from KM_DIV where TYPE = "
                                    "'JS' or TYPE = 'OSSUAIRE' order by CODE, TYPE, VALEUR"));
            q.ShowErrors = false;
            if (!cim::Run(q)) {
                r = 2;
            } else {
                for (; !q.Eof(); q.Next()) {
                    const QString code = q.FieldValue(QStringLiteral("CODE")).toString();
                    // The trimmed type is used three times: as CLE1_EMPL, as a part of the map
                    // identifier and as TYPE_SURFACE_EMPL. A row of type 'JS' with NUMERO 3 is
                    // stored with CLE1_EMPL 'JS' and CLE2_EMPL '3'.
                    const QString type = q.FieldValue(QStringLiteral("TYPE")).toString().trimmed();
                    const QString number = n(cim::ToInt(q.FieldValue(QStringLiteral("NUMERO"))));
                    if (cim::Exec(
                            RunConnexion(),
                            QStringLiteral(
                                "insert into KM_EMPL (CLE_EMPL, TYPE_C, CD_CIM_EMPL, CLE1_EMPL, "
                                "CLE2_EMPL, CD_C, ID_CARTO_EMPL, TYPE_SURFACE_EMPL) values "
                                "(:pCLE_EMPL, :pTYPE_C, :pCD_CIM_EMPL, :pCLE1_EMPL, :pCLE2_EMPL, "
                                ":pCD_C, :pID_CARTO_EMPL, :pTYPE_SURFACE_EMPL)"),
                            {{"pCLE_EMPL", key},
                             {"pTYPE_C", 0},
                             {"pCD_CIM_EMPL", code},
                             {"pCLE1_EMPL", type},
                             {"pCLE2_EMPL", number},
                             {"pCD_C", 0},
                             {"pID_CARTO_EMPL", MapIdentifier({code, type, number}, separator)},
                             {"pTYPE_SURFACE_EMPL", type}},
                            this))
                        ++key;
                    else
                        r = 2;
                }
                Progress(r, 10);
            }
        }
    }
    // Works natures become works types; the nature column goes only when every work was read
    // and converted.
    if (r != 2) {
        Combine(r, AddColumn(QStringLiteral("KM_TRAV"), QStringLiteral("TYPE_T"),
                             TdbType::VarCharType(50)));
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral("select CD_T, NATURE_T from KM_TRAV"));
        q.ShowErrors = false;
        // Kept apart from r, which also carries the result of adding TYPE_T. It speaks for the
        // reading and writing of the works alone.
        bool converted = cim::Run(q);
        if (!converted) {
            r = 2;
        } else {
            for (; !q.Eof(); q.Next()) {
                const int nature = cim::ToInt(q.FieldValue(QStringLiteral("NATURE_T")));
                // A nature read as 0 has no label, so TYPE_T is not written for that work. A 3
                // becomes 'Réfection de monument'.
                if (nature == 0)
                    continue;
                if (!cim::Exec(
                        RunConnexion(),
                        QStringLiteral("update KM_TRAV set TYPE_T = :pTYPE_T where CD_T = :pCD_T"),
                        {{"pTYPE_T", WorkNatureLabel(nature)},
                         {"pCD_T", cim::ToInt(q.FieldValue(QStringLiteral("CD_T")))}},
                        this)) {
                    r = 2;
                    converted = false;
                }
            }
            Progress(r, 10);
        }
        if (converted)
            Combine(r, DropColumn(QStringLiteral("KM_TRAV"), QStringLiteral("NATURE_T")));
    }
    // These labels come from the same function as the texts written to TYPE_T, so the list and the
    // works agree to the letter. The loop also runs after an earlier failure.
    for (int i = 1; i <= 9; ++i)
        if (!cim::Exec(
                RunConnexion(),
                QStringLiteral("insert into KM_LIBELLES(CODE_LIB, TYPE_LIB, CHAMP1_LIB) values "
                               "(:pCODE_LIB, :pTYPE_LIB, :pCHAMP1_LIB)"),
                {{"pCODE_LIB", QStringLiteral("TYPE_T_") + n(i)},
                 {"pTYPE_LIB", QStringLiteral("TYPE_T")},
                 {"pCHAMP1_LIB", WorkNatureLabel(i)}},
                this))
            r = 2;
    Progress(r, 5);
    // The additional budget tax is replaced in the tariff table.
    {
        TRequete q(RunConnexion());
        q.SetSql(
            QStringLiteral("SELECT CD_NCL from KM_NOMENCLATURE where MNEMO_NCL = 'BUDGETADD'"));
        q.ShowErrors = false;
        if (cim::Run(q)) {
            for (; !q.Eof(); q.Next())
                if (!ExecuteSql(QStringLiteral("delete from KM_NOMENCLATURE where CD_NCL = ") +
                                n(cim::ToInt(q.FieldValue(QStringLiteral("CD_NCL"))))))
                    r = 2;
        } else {
            r = 2;
        }
        // Date and highest key are read after the old rows have been deleted, so they come from
        // the rows that remain. With no 'DROITS' row left the date is empty.
        QString date;
        TRequete d(RunConnexion());
        d.SetSql(QStringLiteral(
            "SELECT Max(DT_REF_NCL) as DATEREF from KM_NOMENCLATURE WHERE CHAP_NCL='DROITS'"));
        d.ShowErrors = false;
        if (!cim::Run(d))
            r = 2;
        else if (!d.Eof())
            date = d.FieldValue(QStringLiteral("DATEREF")).toString();
        int max = 0;
        TRequete m(RunConnexion());
        m.SetSql(QStringLiteral("SELECT Max(CD_NCL) as MAX_CD_NCL from KM_NOMENCLATURE"));
        m.ShowErrors = false;
        if (!cim::Run(m))
            r = 2;
        else if (!m.Eof())
            max = cim::ToInt(m.FieldValue(QStringLiteral("MAX_CD_NCL")));
        // A failure anywhere in the step so far, not just in this block, keeps the two rows out.
        // They take the next two keys, 121 and 122 after a maximum of 120, and both carry the date
        // found above.
        if (r != 2) {
            const QString insert =
                QStringLiteral("INSERT INTO KM_NOMENCLATURE (CD_NCL, TYPE_NCL, CHAP_NCL, "
                               "MNEMO_NCL, LIB_NCL, PUHT_FR_NCL, "
                               "PUHT_EURO_NCL, TX_TVA_NCL, UNITE_NCL, PUTTC_FR_NCL, "
                               "PUTTC_EURO_NCL, DT_REF_NCL) VALUES (");
            const bool a = Execute(
                insert + n(max + 1) +
                    QStringLiteral(", 'CONC_AUTRE', 'DROITS', 'BUDGETADD', 'Taxe budgétaire "
                                   "additionnelle', 0, 0, -1, '%', 0, 0, :pParam0)"),
                {date});
            const bool b = Execute(
                insert + n(max + 2) +
                    QStringLiteral(", 'CONC_AUTRE', 'DROITS', 'TAXEMINI', 'Taxe minimale', 0, 0, "
                                   "-1, 'u', 0, 0, :pParam0)"),
                {date});
            Combine(r, StatementResult(a && b));
        }
        Progress(r, 5);
    }
    // End is given the outcome of the whole step, including the tasks done before the transaction
    // was opened.
    tx.End(r);
    return EndStep(row, r);
}

// ---- version 29 ----

QString TMajKalmora::SchemaNumbers(const QString& schema) {
    // Reads the schema two characters at a time and drops leading zeros: '010203' gives '1,2,3'. A
    // pair that is not a number becomes 0 so that the later ones keep their place: '01XX03' gives
    // '1,0,3'. A single character left at the end is ignored, and an empty schema gives an empty
    // string.
    QStringList numbers;
    for (int i = 0; i + 1 < schema.size(); i += 2) {
        bool ok = false;
        const int v = schema.mid(i, 2).toInt(&ok);
        numbers << n(ok ? v : 0);
    }
    return numbers.join(u',');
}

// s is the progress mark at the start and w the share of this method. Each location of a
// concession gets a rank, a number of columns and its part of SCHEMA_C. AssignBurialLocations
// relies on the rank, so it must run later.
quint8 TMajKalmora::ConvertLocationSchemas(int s, int w) {
    quint8 r = 0;
    SetProgress(s);
    TRequete q(RunConnexion());
    // The rank comes from the sort order, hence the long order by, with the key last to settle
    // ties. Oracle holds an empty string as null and sorts nulls last; NVL with a blank puts those
    // rows ahead of filled keys.
    q.SetSql(
        QStringLiteral(
            "select e.CLE_EMPL as CLE_EMPL_Empl, e.CD_C, c.SCHEMA_C, c.CLE_EMPL as "
            "CLE_EMPL_Conc from KM_EMPL e, KM_CO c where e.CD_C = c.CD_C order by e.CD_C, "
            "CD_CIM_EMPL, ") +
        (cim::IsOracle(Kind())
             ? QStringLiteral(
                   "NVL(CLE1_EMPL, ' '), NVL(CLE2_EMPL, ' '), NVL(CLE3_EMPL, ' '), "
                   "NVL(CLE4_EMPL, ' '), NVL(CLE5_EMPL, ' '), TOMBE_EMPL, NVL(COMPL_EMPL, ' '), "
                   "e.CLE_EMPL")
             : QStringLiteral("CLE1_EMPL, CLE2_EMPL, CLE3_EMPL, CLE4_EMPL, CLE5_EMPL, TOMBE_EMPL, "
                              "COMPL_EMPL, e.CLE_EMPL")));
    q.ShowErrors = false;
    if (!cim::Run(q))
        return 2;
    const int count = q.RecordCount;
    int previous = -1, rank = 0, number = 0;
    // The burials' locations are read from these rows next: sent before this returns, joined
    // by groups of rows on PostgreSQL rather than a statement and a savepoint a row.
    cim::GroupedWrites writes(*this);
    for (; !q.Eof(); q.Next()) {
        ++number;
        const int cdC = cim::ToInt(q.FieldValue(QStringLiteral("CD_C")));
        // Ranks start again at 1 when CD_C changes, which works because the rows are sorted by it
        // first: 5, 5, 8 gives ranks 1, 2, 1.
        rank = cdC != previous ? 1 : rank + 1;
        previous = cdC;
        const QString schema = q.FieldValue(QStringLiteral("SCHEMA_C")).toString().trimmed();
        // CLE_EMPL of the concession is a list of keys parted by semicolons: '12;15' counts 2, and
        // empty parts are skipped. The count decides whether SCHEMA_C is shared out among the
        // locations or given whole.
        const int keys = q.FieldValue(QStringLiteral("CLE_EMPL_Conc"))
                             .toString()
                             .split(u';', Qt::SkipEmptyParts)
                             .size();
        QString numbers;
        int columns = 1;
        if (keys >= 2) {
            // With several locations, each gets the pair of digits at its rank: for '010203' and
            // rank 2, mid starts at 2 and gives '02', stored as 2. A schema too short for the rank
            // gives 0. The size test also turns away a lone last digit, which toInt would accept.
            bool ok = false;
            const int v = schema.mid(2 * rank - 2, 2).toInt(&ok);
            numbers = n(ok && schema.mid(2 * rank - 2, 2).size() == 2 ? v : 0);
        } else {
            // Here the location takes the whole schema, and its columns are the commas plus one:
            // '1,2,3' has 3. An empty schema still counts as one column.
            numbers = SchemaNumbers(schema);
            columns = numbers.isEmpty() ? 1 : int(numbers.count(u',')) + 1;
        }
        const int key = cim::ToInt(q.FieldValue(QStringLiteral("CLE_EMPL_Empl")));
        // The same change is given twice, as a full statement and as names, types and values of
        // the columns. The three lists go by position, so a new column has to be added to the
        // statement and to each list.
        if (!writes.UpdateRow(
                QStringLiteral("update KM_EMPL set NB_COL_EMPL = ") + n(columns) +
                    QStringLiteral(", NUM_ORDRE_EMPL = ") + n(rank) +
                    QStringLiteral(", SCHEMA_EMPL = :pParam0 where CLE_EMPL = ") + n(key),
                {{QStringLiteral("pParam0"), numbers}}, QStringLiteral("KM_EMPL"),
                {QStringLiteral("NB_COL_EMPL"), QStringLiteral("NUM_ORDRE_EMPL"),
                 QStringLiteral("SCHEMA_EMPL")},
                {QStringLiteral("NUMERIC"), QStringLiteral("NUMERIC"), QStringLiteral("TEXT")},
                QStringLiteral("CLE_EMPL"), key, {columns, rank, numbers}))
            r = 2;
        // These are integers, so the product comes before the division: with s 49, w 12 and row 50
        // of 200 the mark is 52. The test of count avoids dividing by zero.
        if (r != 2 && count > 0)
            SetProgress(s + w * number / count);
    }
    q.Close();
    // Rows may still be held back in writes, so their failure may show only here.
    if (!writes.Flush())
        r = 2;
    if (r != 2)
        SetProgress(s + w);
    return r;
}

// Gives burials the key of their location in graves that have several. It needs MULTI_C as set by
// ConvertGraveSchemas, the ranks from ConvertLocationSchemas, and SCHEMA_I still in its two-digit
// form, because the first two digits are compared with the rank. ConvertBurialPositions overwrites
// those digits and must come after.
quint8 TMajKalmora::AssignBurialLocations() {
    TRequete q(RunConnexion());
    q.SetSql(QStringLiteral(
        "select distinct CD_C, CLE_EMPL, NUM_ORDRE_EMPL from KM_EMPL where CD_C in (select "
        "CD_C from KM_CO where MULTI_C = '1') order by CD_C, NUM_ORDRE_EMPL, CLE_EMPL"));
    q.ShowErrors = false;
    if (!cim::Run(q))
        return 2;
    struct Location {
        int CdC, Key;
        QString Prefix;
    };
    std::vector<Location> locations;
    for (; !q.Eof(); q.Next()) {
        const int rank = cim::ToInt(q.FieldValue(QStringLiteral("NUM_ORDRE_EMPL")));
        // The rank is padded to two digits to match the start of SCHEMA_I: 3 gives '03'. Without
        // the zero, rank 1 would also match '10' to '19'.
        locations.push_back({cim::ToInt(q.FieldValue(QStringLiteral("CD_C"))),
                             cim::ToInt(q.FieldValue(QStringLiteral("CLE_EMPL"))),
                             QStringLiteral("%1").arg(rank, 2, 10, QChar(u'0'))});
    }
    q.Close();
    // The test for CLE_EMPL_I = 0 lets the first location that fits keep the burial, so the order
    // of the list decides if two share a rank. The prefix is made from a number and can stand in
    // the quotes as it is.
    auto byLocation = [&] {
        quint8 r = 0;
        for (const Location& l : locations)
            if (!ExecuteSql(QStringLiteral("update KM_INH set CLE_EMPL_I = ") + n(l.Key) +
                            QStringLiteral(" where CD_C = ") + n(l.CdC) +
                            QStringLiteral(" and CLE_EMPL_I = 0 and SCHEMA_I like '") + l.Prefix +
                            QStringLiteral("%'")))
                r = 2;
        return r;
    };
    // ScriptOnly takes the plain statements, since the other way works out its updates from the
    // rows it reads. With no locations the loop has nothing to do and the result is 0.
    if (cim::ScriptOnly() || locations.empty())
        return byLocation();
    // The burials still without a location are read once and given theirs here, each by the
    // first location of its grave whose rank begins its position, as the statements above would
    // in the same order; the new keys then go by burial in groups.
    TRequete b(RunConnexion());
    // The filter repeats the conditions of the statements by location: a null SCHEMA_I would not
    // match like, and locations holds graves with MULTI_C '1' only.
    b.SetSql(QStringLiteral(
        "select CD_I, CD_C, SCHEMA_I from KM_INH where CLE_EMPL_I = 0 and SCHEMA_I is not null "
        "and CD_C in (select CD_C from KM_CO where MULTI_C = '1')"));
    b.ShowErrors = false;
    if (!cim::Run(b))
        return 2;
    struct Burial {
        qint64 CdI;
        QString Schema;
        // 0 means no location found yet, the same value CLE_EMPL_I holds for such a burial.
        int Key = 0;
    };
    std::vector<Burial> burials;
    // Holds places in burials rather than pointers, because the vector can move its contents as it
    // grows.
    std::map<int, std::vector<size_t>> ofGrave;
    std::set<qint64> keys;
    bool keyed = true;
    for (; !b.Eof(); b.Next()) {
        const QVariant cdI = b.FieldValue(QStringLiteral("CD_I"));
        // The key is tested by turning it back into a double: 12.5 does not survive the change to
        // a whole number, and a second 12 is refused by the set. Either case sends the method to
        // byLocation once the rows are read.
        const qint64 key = cdI.toLongLong();
        // A burial is written back by its key: a site whose keys are not all distinct whole
        // numbers keeps the statements by location.
        if (cdI.isNull() || cdI.toDouble() != double(key) || !keys.insert(key).second)
            keyed = false;
        ofGrave[cim::ToInt(b.FieldValue(QStringLiteral("CD_C")))].push_back(burials.size());
        burials.push_back({key, b.FieldValue(QStringLiteral("SCHEMA_I")).toString()});
    }
    b.Close();
    if (!keyed)
        return byLocation();
    // Locations come in rank order within a grave and a Key already set is kept, so the first fit
    // wins. If rank 1 has key 40 and rank 2 key 41, a burial at '0203' gets 41.
    for (const Location& l : locations) {
        const auto it = ofGrave.find(l.CdC);
        if (it == ofGrave.end())
            continue;
        for (const size_t i : it->second)
            if (burials[i].Key == 0 && burials[i].Schema.startsWith(l.Prefix))
                burials[i].Key = l.Key;
    }
    quint8 r = 0;
    TRepairWrites writes(this, true);
    // A burial that fits no location keeps its 0 and is not written.
    for (const Burial& burial : burials)
        if (burial.Key != 0 &&
            !writes.Update(QStringLiteral("update KM_INH set CLE_EMPL_I = ") + n(burial.Key) +
                               QStringLiteral(" where CD_I = ") + QString::number(burial.CdI),
                           {}, {}, QStringLiteral("KM_INH"), QStringLiteral("CD_I"), burial.CdI,
                           {{QStringLiteral("CLE_EMPL_I"), burial.Key}}))
            r = 2;
    if (!writes.Flush())
        r = 2;
    return r;
}

// Turns two-digit positions counted from 1 into 'column,level' counted from 0. It expects the
// two-digit form and must not be given values already converted. s and w are the starting mark and
// share of progress.
quint8 TMajKalmora::ConvertBurialPositions(int s, int w) {
    quint8 r = 0;
    SetProgress(s);
    // In graves with several locations the first two digits stood for the rank, which
    // AssignBurialLocations has used by now. Each such location has a single column, so the digits
    // become 01 and the next two are kept: '0203' turns into '0103'.
    const QString concat = cFonctionsSql::SqlConcatFor(
        Kind(), QStringLiteral("'01'"),
        cFonctionsSql::SqlSubstringFor(Kind(), QStringLiteral("SCHEMA_I"), 3, 2), QString());
    if (!ExecuteSql(QStringLiteral("update KM_INH set SCHEMA_I = ") + concat +
                    QStringLiteral(" where LIEU_INH_I = 'C' and CD_C in (select CD_C from KM_CO "
                                   "where MULTI_C = '1')")))
        r = 2;
    TRequete q(RunConnexion());
    q.SetSql(QStringLiteral("select CD_I, SCHEMA_I from KM_INH where SCHEMA_I is not null and "
                            "LIEU_INH_I in ('C', 'P')"));
    q.ShowErrors = false;
    if (!cim::Run(q))
        return 2;
    const int count = q.RecordCount;
    int number = 0;
    TRepairWrites writes(this, true);
    for (; !q.Eof(); q.Next()) {
        ++number;
        const QString pos = q.FieldValue(QStringLiteral("SCHEMA_I")).toString().trimmed();
        // '0103' gives column 0 and level 2, stored as '0,2'. A blank position is stored as
        // '-1,-1', and a pair that is missing or not a number also ends as -1, since toInt returns
        // 0 for it. A result of '98,98' just fills the 5 characters SCHEMA_I is given beforehand.
        int column = -1, level = -1;
        if (!pos.isEmpty()) {
            column = pos.mid(0, 2).toInt() - 1;
            level = pos.mid(2, 2).toInt() - 1;
        }
        const int key = cim::ToInt(q.FieldValue(QStringLiteral("CD_I")));
        const QString value = n(column) + u',' + n(level);
        // value is built from two integers and a comma, so it stands in quotes without a
        // parameter. It is passed again beside its column name, and the two must agree.
        if (!writes.Update(QStringLiteral("update KM_INH set SCHEMA_I = '") + value +
                               QStringLiteral("' where CD_I = ") + n(key),
                           {}, {}, QStringLiteral("KM_INH"), QStringLiteral("CD_I"), key,
                           {{QStringLiteral("SCHEMA_I"), value}}))
            r = 2;
        if (r != 2 && count > 0)
            SetProgress(s + w * number / count);
    }
    q.Close();
    if (!writes.Flush())
        r = 2;
    if (r != 2)
        SetProgress(s + w);
    return r;
}

// The rows are read in full and the query closed before the batch, which writes to the same table.
// Each row holds the new schema first and MNEMO_V second, matching pParam0 and pParam1. With no
// rows it returns 0 without sending a batch.
quint8 TMajKalmora::ConvertTemporaryVaultSchemas() {
    TRequete q(RunConnexion());
    q.SetSql(QStringLiteral("select * from KM_CAVPROV where SCHEMA_V is not null"));
    q.ShowErrors = false;
    if (!cim::Run(q))
        return 2;
    // One batch of the rows rather than a round trip each.
    std::vector<QVariantList> rows;
    for (; !q.Eof(); q.Next())
        rows.push_back(
            {SchemaNumbers(q.FieldValue(QStringLiteral("SCHEMA_V")).toString().trimmed()),
             q.FieldValue(QStringLiteral("MNEMO_V")).toString()});
    q.Close();
    if (rows.empty())
        return 0;
    return ExecuteRows(
               QStringLiteral("update KM_CAVPROV set SCHEMA_V = :pParam0 where MNEMO_V = :pParam1"),
               rows)
               ? 0
               : 2;
}

// Columns are added or changed first, then the data is converted in one transaction, and SCHEMA_C
// is dropped at the end. The conversions have a fixed order: locations get ranks, burials find
// their location by rank, and only then are the positions rewritten.
quint8 TMajKalmora::ConvertGraveSchemas(int s, int w) {
    quint8 r = 0;
    SetProgress(s);
    Combine(r, AddColumn(QStringLiteral("KM_EMPL"), QStringLiteral("NB_COL_EMPL"),
                         TdbType::NumberType(2)));
    Combine(r, AddColumn(QStringLiteral("KM_EMPL"), QStringLiteral("SCHEMA_EMPL"),
                         TdbType::VarCharType(150)));
    Combine(r, AddColumn(QStringLiteral("KM_EMPL"), QStringLiteral("NUM_ORDRE_EMPL"),
                         TdbType::NumberType(2)));
    Combine(r, AddColumn(QStringLiteral("KM_CO"), QStringLiteral("SCHEMA_DESSUS_C"),
                         TdbType::CharType(1)));
    Combine(r, AddColumn(QStringLiteral("KM_CAVPROV"), QStringLiteral("SCHEMA_DESSUS_V"),
                         TdbType::CharType(1)));
    Combine(r, ModifyColumnType(QStringLiteral("KM_CAVPROV"), QStringLiteral("SCHEMA_V"),
                                TdbType::VarCharType(150)));
    Combine(r, AddColumn(QStringLiteral("KM_EMPL"), QStringLiteral("CASES_INVAL_EMPL"),
                         TdbType::VarCharType(250)));
    Combine(r, ModifyColumnType(QStringLiteral("KM_INH"), QStringLiteral("SCHEMA_I"),
                                TdbType::VarCharType(5)));
    // Marks are tenths of w counted from s, in whole numbers. For the call with 37 and 63 they
    // fall at 43, 49, 68, 93 and 100.
    if (r != 2)
        SetProgress(s + w / 10);
    cim::Transaction tx(RunConnexion());
    // A semicolon in CLE_EMPL means several locations. MULTI_C has to be set from it first because
    // both burial methods choose their graves by it.
    const QString multi = cim::InStr(Kind(), QStringLiteral("CLE_EMPL"), QStringLiteral("';'"));
    for (const QString& sql :
         {QStringLiteral("update KM_CO set SCHEMA_DESSUS_C = '0'"),
          QStringLiteral("update KM_CAVPROV set SCHEMA_DESSUS_V = '1'"),
          QStringLiteral("update KM_CO set MULTI_C = '1' where ") + multi + QStringLiteral(" > 0"),
          QStringLiteral("update KM_CO set MULTI_C = '0' where ") + multi + QStringLiteral(" = 0")})
        if (!ExecuteSql(sql))
            r = 2;
    if (r != 2)
        SetProgress(s + 2 * w / 10);
    Combine(r, ConvertLocationSchemas(s + 2 * w / 10, 2 * w / 10));
    Combine(r, AssignBurialLocations());
    if (r != 2)
        SetProgress(s + 5 * w / 10);
    Combine(r, ConvertBurialPositions(s + 5 * w / 10, 3 * w / 10));
    Combine(r, ConvertTemporaryVaultSchemas());
    if (r != 2)
        SetProgress(s + 9 * w / 10);
    // r also carries failures of the column changes, so one of those undoes the data as well.
    // SCHEMA_C is the source of the new location schemas, so it is dropped only after the commit
    // and is still there after a rollback.
    if (r == 2) {
        tx.Rollback();
    } else {
        tx.Commit();
        Combine(r, DropColumn(QStringLiteral("KM_CO"), QStringLiteral("SCHEMA_C")));
    }
    if (r != 2)
        SetProgress(s + w);
    return r;
}

quint8 TMajKalmora::UpdateToVersion29() {
    const int row = BeginStep();
    quint8 r = 0;
    // Creates a right, then grants it, and counts 2 of progress. r is captured by reference, so a
    // failure reaches the result of the step.
    auto right = [&](const char* code, const QString& label) {
        Combine(r, AddRight(QString::fromLatin1(code), label));
        Combine(r, AddRightToOwnGroups(admin, QString::fromLatin1(code)));
        Progress(r, 2);
    };
    right("CIM_0614", QStringLiteral("Défunts - Duplication"));
    right("CIM_0116", QStringLiteral("Outils - Gestion des requêtes"));
    right("CIM_0117", QStringLiteral("Outils - Zavid de recettes"));
    Combine(r, StatementResult(ExecuteSql(
                   QStringLiteral("INSERT INTO KM_DIV (CODE, VALEUR) VALUES ('ANNO_EMPL', 1)"))));
    Progress(r, 1);
    Combine(r, ModifyColumnType(QStringLiteral("KM_CO"), QStringLiteral("DIVERS_C"),
                                cim::LongTextType(Kind())));
    Progress(r, 1);
    Combine(r, AddColumn(QStringLiteral("KM_CARTO"), QStringLiteral("TCL_INIT_M"),
                         TdbType::VarCharType(150)));
    Combine(r, AddColumn(QStringLiteral("KM_CARTO"), QStringLiteral("TCL_AFF_M"),
                         TdbType::VarCharType(150)));
    Progress(r, 2);
    for (const char* c : {"HR_DEB_T", "HR_FIN_T", "HR_FIN_PREV_T"})
        Combine(r,
                AddColumn(QStringLiteral("KM_TRAV"), QString::fromLatin1(c), TdbType::CharType(4)));
    Progress(r, 2);
    // CIM_0307 is removed from elements and from groupes, so that no group keeps a right that is
    // no longer listed.
    for (const QString& sql : {QStringLiteral("UPDATE elements SET des_ni = 'Emplacements - "
                                              "Verrouillage' WHERE appli_ni = 'CIM_0306'"),
                               QStringLiteral("DELETE FROM elements WHERE appli_ni = 'CIM_0307'"),
                               QStringLiteral("DELETE FROM groupes WHERE el_gr = 'CIM_0307'")}) {
        if (ExecuteSql(sql))
            AddProgress(1);
        else
            r = 2;
    }
    Combine(r, InstallQueryPackage(QStringLiteral("Datas\\Kalmora_29_Travaux.maj")));
    Progress(r, 5);
    // Runs after the package so that queries it has just installed are covered too. The choice
    // goes by the start of the title, so it depends on the names as they are before version 30
    // renames the 'Statistiques' queries.
    if (ExecuteSql(QStringLiteral(
            "update RQ_FIC set CONCEPTION_ENT = 1 where TIT_ENT not like 'Statistiques%' and "
            "TIT_ENT not like 'Part%' and TIT_ENT not like 'Emplacements non aff%' and "
            "TIT_ENT not like 'Agenda%' and AUT_ENT = 'QUORVEL'")))
        AddProgress(5);
    else
        r = 2;
    if (cim::IsAccess(Kind()))
        Combine(r, ModifyColumnType(QStringLiteral("KM_EMPL"), QStringLiteral("CLE_EMPL"),
                                    TdbType::NumberType(10)));
    Combine(r, AddColumn(QStringLiteral("KM_COMPL"), QStringLiteral("NUM_MOBILE_CPL"),
                         TdbType::VarCharType(25)));
    Combine(r, AddColumn(QStringLiteral("KM_ADR"), QStringLiteral("NUM_MOBILE_A"),
                         TdbType::VarCharType(25)));
    Combine(r,
            AddColumn(QStringLiteral("KM_ADR"), QStringLiteral("ACTIVE_A"), TdbType::CharType(1)));
    Combine(r, AddColumn(QStringLiteral("KM_ADR"), QStringLiteral("NUM_AGREMENT_A"),
                         TdbType::VarCharType(20)));
    Combine(r, StatementResult(ExecuteSql(QStringLiteral("update KM_ADR set ACTIVE_A = '1'"))));
    Progress(r, 5);
    Combine(r, CreateIndex(QStringLiteral("IDX_ADR_NOM"), QStringLiteral("KM_ADR"),
                           QStringLiteral("NOM_A")));
    Progress(r, 1);
    Combine(r, StatementResult(ExecuteSql(
                   QStringLiteral("INSERT INTO KM_DIV (CODE, VALEUR) VALUES ('VERROU_CONC', 1)"))));
    Progress(r, 1);
    Combine(r,
            AddColumn(QStringLiteral("KM_CO"), QStringLiteral("VERROU_C"), TdbType::CharType(1)));
    Combine(r, AddColumn(QStringLiteral("KM_CO"), QStringLiteral("MOTIF_VERROU_C"),
                         TdbType::VarCharType(250)));
    Progress(r, 2);
    right("CIM_0424", QStringLiteral("Concessions - Verrouillage"));
    if (cim::IsAccess(Kind()))
        Combine(r, ModifyColumnType(QStringLiteral("KM_COMPL"), QStringLiteral("PHOTO_CPL"),
                                    TdbType::BlobType()));
    if (r != 2)
        AddProgress(1);
    // Without a failure the tasks above add up to 37, so the conversion starts there and is given
    // the other 63. A share changed above must be changed here as well.
    Combine(r, ConvertGraveSchemas(37, 63));
    return EndStep(row, r);
}

// ---- version 30 ----

QString TMajKalmora::StripAccents(const QString& text) {
    // The two strings go by position and must keep the same length: 'é' in the first stands where
    // 'e' stands in the second. Case is kept, and a character that is not listed stays as it is.
    static const QString from =
        QStringLiteral("ÀÁÂÃÄÅàáâãäåÒÓÔÕÖØòóôõöøÈÉÊËèéêëÇçÌÍÎÏìíîïÙÚÛÜùúûüÿÑñ");
    static const QString to =
        QStringLiteral("AAAAAAaaaaaaOOOOOOooooooEEEEeeeeCcIIIIiiiiUUUUuuuuyNn");
    QString s = text;
    for (int i = 0; i < from.size(); ++i)
        s.replace(from[i], to[i]);
    return s;
}

// Turns one row per position into one row per codification, with up to seven sets of columns side
// by side. New rows are built beside the old under temporary numbers, the old are deleted, and the
// new take over their numbers.
quint8 TMajKalmora::ConvertLocationCodifications() {
    quint8 r = 0;
    const QString t = QStringLiteral("KM_TYPECODIF");
    for (int i = 1; i <= 7; ++i) {
        const QString k = n(i);
        Combine(r, AddColumn(t, QStringLiteral("NOM") + k + QStringLiteral("_CODIF"),
                             TdbType::VarCharType(20)));
        Combine(r, AddColumn(t, QStringLiteral("NOM") + k + QStringLiteral("_COURT_CODIF"),
                             TdbType::CharType(6)));
        Combine(r, AddColumn(t, QStringLiteral("TYPE") + k + QStringLiteral("_CODIF"),
                             TdbType::CharType(1)));
        Combine(r, AddColumn(t, QStringLiteral("LONG") + k + QStringLiteral("_CODIF"),
                             TdbType::NumberType(2)));
    }
    // POS_CODIF is dropped at the end of the conversion, so its absence means there is nothing
    // left to convert.
    if (!ColumnExists(t, QStringLiteral("POS_CODIF")))
        return r;
    // The temporary numbers reach twice the highest CODIF_TYP, so the column needs room for them
    // before the conversion starts.
    Combine(r, ModifyColumnType(t, QStringLiteral("CODIF_TYP"), TdbType::NumberType(5)));
    Combine(r, ModifyColumnType(t, QStringLiteral("POS_CODIF"), TdbType::NumberType(5)));
    cim::Transaction tx(RunConnexion());
    int count = 0;
    {
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral("SELECT Max(CODIF_TYP) as CODIFTYP from KM_TYPECODIF"));
        q.ShowErrors = false;
        if (!cim::Run(q))
            r = 2;
        else if (!q.Eof())
            count = cim::ToInt(q.FieldValue(QStringLiteral("CODIFTYP")));
    }
    // The loop goes through the numbers up to the highest one. A gap gives an empty result and
    // writes nothing.
    for (int c = 1; c <= count; ++c) {
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral("select NOM_CODIF, NOM_COURT_CODIF, TYPE_CODIF, LONG_CODIF, "
                                "CODIF_TYP, INTITULE_CODIF "
                                "from KM_TYPECODIF where CODIF_TYP = ") +
                 n(c) + QStringLiteral(" order by POS_CODIF"));
        q.ShowErrors = false;
        if (!cim::Run(q)) {
            r = 2;
            continue;
        }
        // Counts the rows in order of POS_CODIF and names the target columns, so the third row
        // fills NOM3_CODIF and the others numbered 3. Seven sets exist; a codification may have no
        // more rows than that.
        int slot = 0;
        for (; !q.Eof(); q.Next()) {
            const QString k = n(++slot);
            const QString length = n(cim::ToInt(q.FieldValue(QStringLiteral("LONG_CODIF"))));
            std::vector<std::pair<QString, QVariant>> p = {
                {"pNOM_CODIF", q.FieldValue(QStringLiteral("NOM_CODIF")).toString().trimmed()},
                {"pNOM_COURT_CODIF",
                 q.FieldValue(QStringLiteral("NOM_COURT_CODIF")).toString().trimmed()},
                {"pTYPE_CODIF", q.FieldValue(QStringLiteral("TYPE_CODIF")).toString().trimmed()}};
            QString sql;
            // The first row creates the new record and brings INTITULE_CODIF; later rows fill
            // further columns of it. Its CODIF_TYP is count + c, above the old numbers: with a
            // highest number of 3, codification 2 is built as 5. POS_CODIF holds c, which the
            // updates search for as well.
            if (slot == 1) {
                sql = QStringLiteral("insert into KM_TYPECODIF (CODIF_TYP, POS_CODIF, NOM") + k +
                      QStringLiteral("_CODIF, NOM") + k + QStringLiteral("_COURT_CODIF, TYPE") + k +
                      QStringLiteral("_CODIF, LONG") + k +
                      QStringLiteral("_CODIF, INTITULE_CODIF) values (") + n(count + c) +
                      QStringLiteral(", ") + n(c) +
                      QStringLiteral(", :pNOM_CODIF, :pNOM_COURT_CODIF, :pTYPE_CODIF, ") + length +
                      QStringLiteral(", :pINTITULE_CODIF)");
                p.push_back({"pINTITULE_CODIF",
                             q.FieldValue(QStringLiteral("INTITULE_CODIF")).toString().trimmed()});
            } else {
                sql = QStringLiteral("update KM_TYPECODIF set NOM") + k +
                      QStringLiteral("_CODIF = :pNOM_CODIF, NOM") + k +
                      QStringLiteral("_COURT_CODIF = :pNOM_COURT_CODIF, TYPE") + k +
                      QStringLiteral("_CODIF = :pTYPE_CODIF, LONG") + k +
                      QStringLiteral("_CODIF = ") + length + QStringLiteral(" where CODIF_TYP = ") +
                      n(count + c) + QStringLiteral(" and POS_CODIF = ") + n(c);
            }
            if (!cim::Exec(RunConnexion(), sql, p, this))
                r = 2;
        }
    }
    // Old rows lie at or below count and new ones above it. The delete has to precede the
    // renumbering, which brings 5 back to 2: afterwards the same limit would take the new rows.
    if (!ExecuteSql(QStringLiteral("delete from KM_TYPECODIF where CODIF_TYP <= ") + n(count)))
        r = 2;
    for (int c = 1; c <= count; ++c)
        if (!ExecuteSql(QStringLiteral("update KM_TYPECODIF set CODIF_TYP = ") + n(c) +
                        QStringLiteral(" where CODIF_TYP = ") + n(count + c)))
            r = 2;
    // Leaving here keeps POS_CODIF and the other old columns, so a later run finds them and can
    // convert again.
    if (r == 2) {
        tx.Rollback();
        return r;
    }
    tx.Commit();
    // There is now one row per CODIF_TYP, so the key can rest on that column alone. It is rebuilt
    // before POS_CODIF and the other old columns are dropped.
    Combine(r, RebuildCodificationKey());
    for (const char* c : {"POS_CODIF", "NOM_CODIF", "NOM_COURT_CODIF", "TYPE_CODIF", "LONG_CODIF"})
        Combine(r, DropColumn(t, QString::fromLatin1(c)));
    return r;
}

quint8 TMajKalmora::RebuildCodificationKey() {
    quint8 r = 0;
    const QString t = QStringLiteral("KM_TYPECODIF"), key = QStringLiteral("PK_TYPECODIF");
    if (cim::IsOracle(Kind())) {
        // Without the constraint, an index of the same name could be left on its own and stand in
        // the way of the new key, so that is dropped instead. The result of that drop is not
        // counted in r.
        if (ConstraintExists(t, key)) {
            TRequete q(RunConnexion());
            // In Oracle, cascade also drops the foreign keys that refer to this key, and drop
            // index removes the index behind it.
            q.SetSql(QStringLiteral(
                "alter table KM_TYPECODIF drop constraint PK_TYPECODIF cascade drop index"));
            if (!cim::RunScript(q, *this))
                r = 2;
        } else {
            DropIndex(key, t);
        }
    } else if (cim::IsAccess(Kind())) {
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral("alter table KM_TYPECODIF drop constraint PK_TYPECODIF "));
        if (!cim::RunScript(q, *this))
            r = 2;
    } else {
        // ALTER TABLE of SQLite cannot drop a constraint: the toolkit's operation rebuilds the
        // table there; a failure still counts as an error of the statement.
        if (DropConstraint(t, key) != 0)
            r = 2;
    }
    Combine(r, AddPrimaryKey(t, QStringLiteral("CODIF_TYP"), key));
    return r;
}

// Works in two passes: first the reports, found through the old title of their query, then the
// queries themselves. With the passes exchanged, the reports would no longer be found.
quint8 TMajKalmora::RenameStatisticsQueries() {
    // report is filled where the title of the report differs from that of the query; null means
    // that the query title serves for both.
    struct Title {
        const char* old;
        const char* query;
        const char* report;
    };
    static const Title titles[] = {
        {"Statistiques concessions 1", "Nb de conc. par période, cimetière et débiteur", nullptr},
        {"Statistiques concessions 2",
         "Nb de conc. par période, cimetière, débiteur, fam. d'emplact et type de mvt", nullptr},
        {"Statistiques concessions 3", "Nb de conc. par année, trié par durée", nullptr},
        {"Statistiques concessions 4", "Nb de conc. par année, trié par type de mvt", nullptr},
        {"Statistiques inhumations 1",
         "Nb d'inhum. en conc. / TC, par période, emplacement et débiteur", nullptr},
        {"Statistiques inhumations 2",
         "Nb d'inhum. en conc. / TC / JS / Ossuaire, par période, emplacement et débiteur",
         nullptr},
        {"Statistiques inhumations 3",
         "Nb d'inhum. en conc. / TC / JS / Ossuaire, par année, trié par date d'inhum.", nullptr},
        {"Statistiques inhumations 4",
         "Nb d'inhum. en conc. / TC / JS / Ossuaire, par année, trié par cimetière", nullptr},
        {"Statistiques exhumations 1",
         "Nb d'exhum. en fonction du type, par cimetière de dest., période et débiteur", nullptr},
        {"Statistiques exhumations 2",
         "Nb d'exhum. en fonction du type détaillé, par cimetière de dest., période et débiteur",
         nullptr},
        {"Statistiques crémations 1",
         "Nb de crémations en fonction du type, par cimetière, période et débiteur", nullptr},
        {"Statistiques crémations 2",
         "Nb de crémations en fonction du type et de la fam. d'emplacts, par cimetière, période et "
         "débiteur",
         "Nb de crémations en fonction du type et  de la fam. d'emplacts, par cimetière, période "
         "et débiteur"}};
    quint8 r = 0;
    // Several new titles are much longer than the old ones, so the column is changed before they
    // are written.
    Combine(r, ModifyColumnType(QStringLiteral("RQ_FIC"), QStringLiteral("TIT_ENT"),
                                cim::TextType(Kind(), 100)));
    Progress(r, 5);
    cim::Transaction tx(RunConnexion());
    for (const Title& t : titles) {
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral(
            "select ID_ETAT, NOM_ETA from RQ_FIC, RQ_ETA where RQ_FIC.ID_ENT = RQ_ETA.ID_REQ and "
            "TIT_ENT = :pOldReqName"));
        q.SetParam(QStringLiteral("pOldReqName"), QString::fromUtf8(t.old));
        q.ShowErrors = false;
        if (!cim::Run(q))
            continue;
        const QString title = QString::fromUtf8(t.report ? t.report : t.query);
        for (; !q.Eof(); q.Next()) {
            QString name = title;
            // The suffix is carried over so that a report with totals stays apart from the plain
            // one: for 'Statistiques concessions 3' it becomes 'Nb de conc. par année, trié par
            // durée (avec cumuls)'.
            if (q.FieldValue(QStringLiteral("NOM_ETA"))
                    .toString()
                    .contains(QStringLiteral("(avec cumuls)")))
                name += QStringLiteral(" (avec cumuls)");
            if (!cim::Exec(
                    RunConnexion(),
                    QStringLiteral("update RQ_ETA set NOM_ETA = :pNewReqName where ID_ETAT = ") +
                        n(cim::ToInt(q.FieldValue(QStringLiteral("ID_ETAT")))),
                    {{"pNewReqName", name}}, this))
                r = 2;
        }
    }
    // A title already renamed matches no old title, so a repeated run changes nothing here.
    for (const Title& t : titles)
        if (!cim::Exec(
                RunConnexion(),
                QStringLiteral(
                    "update RQ_FIC set TIT_ENT = :pNewReqName where TIT_ENT = :pOldReqName "),
                {{"pNewReqName", QString::fromUtf8(t.query)},
                 {"pOldReqName", QString::fromUtf8(t.old)}},
                this))
            r = 2;
    tx.End(r);
    return r;
}

quint8 TMajKalmora::FillUpperCaseFirstNames() {
    quint8 r = 0;
    if (!ColumnExists(QStringLiteral("KM_FACT"), QStringLiteral("DEB_PREN_MAJU_F")))
        Combine(r, AddColumn(QStringLiteral("KM_FACT"), QStringLiteral("DEB_PREN_MAJU_F"),
                             TdbType::VarCharType(80)));
    cim::Transaction tx(RunConnexion());
    TRequete q(RunConnexion());
    q.SetSql(QStringLiteral("select CD_F, DEB_PREN_F from KM_FACT where DEB_PREN_F is not null"));
    q.ShowErrors = false;
    if (cim::Run(q)) {
        for (; !q.Eof(); q.Next()) {
            // Accents go first, so the upper-casing meets plain letters: 'Noëlle' becomes 'Noelle'
            // and then 'NOELLE'. Null first names were not selected, and their rows are left as
            // they are.
            const QString s =
                rtl::UpperCase(StripAccents(q.FieldValue(QStringLiteral("DEB_PREN_F")).toString()));
            if (!cim::Exec(RunConnexion(),
                           QStringLiteral(
                               "update KM_FACT set DEB_PREN_MAJU_F = :pPRENMAJU where CD_F = ") +
                               n(cim::ToInt(q.FieldValue(QStringLiteral("CD_F")))),
                           {{"pPRENMAJU", s}}, this))
                r = 2;
        }
    }
    tx.End(r);
    return r;
}

quint8 TMajKalmora::UpdateToVersion30() {
    const int row = BeginStep();
    quint8 r = 0;
    Combine(r, ConvertLocationCodifications());
    Progress(r, 5);
    if (cim::IsAccess(Kind()))
        Combine(r, ModifyColumnType(QStringLiteral("KM_SUBDIV"), QStringLiteral("TYPE_C"),
                                    TdbType::IntegerType()));
    Progress(r, 5);
    if (ExecuteSql(QStringLiteral(
            "update KM_ETATS set NM_ETAT = 'L_CREmpl.wde'where NM_ETAT = 'L_CREmpl'")))
        AddProgress(5);
    else
        r = 2;
    // The package comes before the titles are changed, so a query it brings under an old title is
    // renamed as well. An earlier failure in the step skips the package but not the two
    // conversions after it.
    if (r != 2) {
        Combine(r, InstallQueryPackage(QStringLiteral("Datas\\Kalmora_30.maj")));
        Progress(r, 20);
    }
    Combine(r, RenameStatisticsQueries());
    Progress(r, 5);
    Combine(r, FillUpperCaseFirstNames());
    Progress(r, 5);
    return EndStep(row, r);
}

} // namespace dbupgrade
