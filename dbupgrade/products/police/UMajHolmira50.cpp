// Steps 50 to 52 of the police updater: the map tables and the vehicle lists (50); extension
// tables, cancellation columns, vehicle copies, labels, equipment group and cancellation rights
// (51); the found-object evolutions, the journal, default sites, options and rights (52).
#include "UMajHolmira.h"

#include "UDbType.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"
#include "UTable.h"

#include <algorithm>
#include <set>

namespace dbupgrade {

using namespace ado;

namespace {

// One column for fill: its name, its database type and whether it must be filled. NotNull defaults
// to false, so a table list marks just its mandatory columns, as in {"ID_VEH", NumberType(10),
// true}.
struct TCol {
    const char* Name;
    QString Type;
    bool NotNull = false;
};

// Adds the columns to the table definition in list order; nothing reaches the database until the
// caller passes the TTable to CreateTable. The NOT NULL text starts with a space because it is a
// fragment to follow the column's type.
void fill(TTable& t, const std::vector<TCol>& columns) {
    for (const TCol& c : columns)
        if (c.NotNull)
            t.AddColumnConstraint(QLatin1String(c.Name), c.Type, QStringLiteral(" NOT NULL"));
        else
            t.AddColumn(QLatin1String(c.Name), c.Type);
}

struct TRight {
    const char* Code;
    const char* Label;
    const char* Description;
};

// A read of the step, errors not shown, under a savepoint so that a failure leaves the step's
// transaction usable.
bool readQuiet(TRequete& q) {
    q.ShowErrors = false;
    // PostgreSQL refuses further statements in a transaction once one has failed, until a
    // rollback. The guard therefore has to exist before the query runs, and it must hear the
    // outcome through Done on both paths.
    StatementGuard guard(q);
    const bool ok = q.ExecuteShowErrors(false);
    guard.Done(ok);
    return ok;
}

// The first value of a single-value read as an integer; 0 on failure, no row or null.
qlonglong readNumber(const TRunConnexion& run, const QString& sql,
                     const QVariantList& values = {}) {
    // Values bind by position: the first one to :pParam0, the second to :pParam1 and so on, so the
    // SQL text has to number its parameters from 0 without gaps.
    TRequete q(run);
    q.SetSql(sql);
    for (int i = 0; i < values.size(); ++i)
        q.SetParam(QStringLiteral("pParam") + QString::number(i), values.at(i));
    if (!readQuiet(q) || q.Eof())
        return 0;
    // The value goes through double, which holds whole numbers exactly up to 2^53. Keys of 10 or
    // 15 digits stay below that and come back unchanged; a fraction would be cut off.
    const QVariant v = q.FieldValueAt(0);
    // max() over an empty table gives one row holding null, not zero rows. Turning that null into
    // 0 lets the callers write max + 1 and get 1 as the first key.
    return v.isNull() ? 0 : qlonglong(v.toDouble());
}

} // namespace

// Each triple is code, label and description, in that order. With grant set, the same codes are
// also attached to the GPM_ADMIN groups in one call, after the rights themselves have been
// written. The worse part is not returned separately: both outcomes go into the one result.
quint8 TMajHolmira::AddRightsGranted(const std::vector<std::array<const char*, 3>>& rights,
                                     bool grant) {
    // The rights in one send on PostgreSQL, with the rows of the calls one by one.
    std::vector<TRightValues> values;
    // Codes are plain ASCII, so Latin-1 reads them correctly. Labels and descriptions contain
    // accents stored as UTF-8 in the source and would be garbled if they were read as Latin-1.
    for (const auto& r : rights)
        values.push_back({QLatin1String(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2])});
    quint8 result = AddOrUpdateRights(values);
    if (grant) {
        QStringList codes;
        for (const auto& r : rights)
            codes << QLatin1String(r[0]);
        Combine(result, AddRightsToOwnGroups(QStringLiteral("GPM_ADMIN"), codes));
    }
    return result;
}

// ---- 50 ----

quint8 TMajHolmira::CreateObjectXYTable(const QString& word, const QString& table,
                                        const QString& key, const QString& keyType) {
    // Creates the link table between one kind of record and its map positions. For word MC it
    // makes GPM_MC_XY, whose ID_OBJ points to the given table and key, and whose ID_CARTO points
    // to GPM_OBJECT_XY. That table must exist with its primary key first, which is why step 50
    // creates it before calling here. An empty word, table or key does nothing and returns 0.
    if (word.isEmpty() || table.isEmpty() || key.isEmpty())
        return 0;
    const QString name = QStringLiteral("GPM_") + word + QStringLiteral("_XY");
    // An existing table ends the method at once, so its keys and indexes are not looked at again
    // either. They are created only in the run that creates the table.
    if (TableExists(name))
        return 0;
    quint8 result = 0;
    {
        TTable t(name);
        // ID_OBJ has to have a type compatible with the column it references, or the foreign key
        // below cannot be made. An empty keyType means a numeric key of 15 digits; a record with a
        // text key must pass its own type.
        fill(t, {{"ID_OBJ", keyType.isEmpty() ? NumberType(15) : keyType, true},
                 {"ID_CARTO", VarCharType(50), true},
                 {"LOC_TYPE", NumberType(2)},
                 {"LOC_DT", VarCharType(8)},
                 {"LOC_HR", VarCharType(8)},
                 {"LOC_ID_AGT", NumberType(10)}});
        t.SetStorage(QStringLiteral("20M"), QStringLiteral("10M"), QStringLiteral("0"));
        Combine(result, CreateTable(t));
    }
    // Common tail of the constraint and index names: MC gives _MC_XY, hence PK_MC_XY, FK_MC_XY_OBJ
    // and IDX_MC_XY_CARTO. Having the word in it keeps the names distinct between the link tables,
    // which matters where index names are shared by a whole schema, as on PostgreSQL.
    const QString p = QStringLiteral("_") + word + QStringLiteral("_XY");
    // The key covers both columns, so one record can have several map positions and one position
    // several records, but the same pair cannot be stored twice.
    Combine(result,
            AddPrimaryKey(name, QStringLiteral("ID_OBJ,ID_CARTO"), QStringLiteral("PK") + p));
    Combine(result, AddForeignKey(name, QStringLiteral("ID_OBJ"),
                                  QStringLiteral("FK") + p + QStringLiteral("_OBJ"), table, key));
    Combine(result, AddForeignKey(name, QStringLiteral("ID_CARTO"),
                                  QStringLiteral("FK") + p + QStringLiteral("_CARTO"),
                                  QStringLiteral("GPM_OBJECT_XY"), QStringLiteral("ID_CARTO")));
    // LOC_ID_AGT may stay null, and a null is not checked by the foreign key, so a link without an
    // agent is accepted.
    Combine(result, AddForeignKey(name, QStringLiteral("LOC_ID_AGT"),
                                  QStringLiteral("FK") + p + QStringLiteral("_AGT"),
                                  QStringLiteral("GPM_PERS"), QStringLiteral("ID_PERS")));
    Combine(result, CreateIndex(QStringLiteral("IDX") + p + QStringLiteral("_CARTO"), name,
                                QStringLiteral("ID_CARTO")));
    Combine(result, CreateIndex(QStringLiteral("IDX") + p + QStringLiteral("_OBJ"), name,
                                QStringLiteral("ID_OBJ")));
    Combine(result, CreateIndex(QStringLiteral("IDX") + p + QStringLiteral("_AGT"), name,
                                QStringLiteral("LOC_ID_AGT")));
    return result;
}

// Gives the SECTION table's name as it must be written in SQL for the database kind. Access gets
// it in square brackets, its way of quoting an identifier; the other kinds get the bare word.
QString TMajHolmira::SectionTableName(ado::TTypeBase kind) {
    return kind == tbAccess ? QStringLiteral("[SECTION]") : QStringLiteral("SECTION");
}

// The order matters here: GPM_OBJECT_XY comes first because the link tables reference it, and the
// vehicle lists made here are filled by CopyVehicles in step 51. Tables are made only when absent.
// The heading from BeginStep identifies the step's entry and is handed back to EndStep with the
// combined result.
quint8 TMajHolmira::UpdateToVersion50() {
    const int heading = BeginStep(QStringLiteral("Mise à jour vers la version 50"), 50);
    quint8 result = 0;
    const QString xy = QStringLiteral("GPM_OBJECT_XY");
    if (!TableExists(xy)) {
        {
            TTable t(xy);
            // ID_CARTO is text of 50 characters. The link tables, and the ID_CARTO columns added
            // near the end of this step, repeat that type, so a change of width here has to be
            // made in all of them.
            fill(t, {{"ID_CARTO", VarCharType(50), true},
                     {"OBJECT_TYPE", NumberType(3)},
                     {"OBJECT_X", TdbType::FloatType()},
                     {"OBJECT_Y", TdbType::FloatType()},
                     {"OBJECT_Z", TdbType::FloatType()},
                     {"OBJECT_LBL", VarCharType(255)}});
            t.SetStorage(QStringLiteral("20M"), QStringLiteral("10M"), QStringLiteral("0"));
            Combine(result, CreateTable(t));
        }
        Combine(result, AddPrimaryKey(xy, QStringLiteral("ID_CARTO"), QStringLiteral("PK_OBJ_XY")));
    }
    SetProgress(20);
    // Each entry is the word used in the new names, the table that owns the records and its key
    // column. The order is tied to the progress array and to the index test for the text key
    // below, so inserting or moving an entry means adjusting both.
    static const char* const links[][3] = {
        {"MC", "GPM_MAINC", "ID_PK_MC"},        {"VVT", "GPM_VENTOUSE", "ID_VENTOUSE"},
        {"FV", "GPM_FOURAUTO", "NUM_FOURAUTO"}, {"TA", "GPM_TA", "ID_PK_TA"},
        {"PV", "GPM_PV", "ID_PK_PV"},           {"OTV", "GPM_TRANQUIL", "ID_TRANQUIL"}};
    // Progress after each link table, by the same index. The -1 leaves the bar where it is: after
    // the fifth table it still shows 40, then the sixth takes it to 45.
    static const int progress[] = {25, 30, 35, 40, -1, 45};
    for (int i = 0; i < 6; ++i) {
        // The holiday-watch operations have a text key (made 30 wide by 53).
        const bool textKey = i == 5;
        // An empty type lets CreateObjectXYTable fall back to its numeric key. Only the last
        // entry, OTV, passes a text type, to match ID_TRANQUIL.
        Combine(result, CreateObjectXYTable(QLatin1String(links[i][0]), QLatin1String(links[i][1]),
                                            QLatin1String(links[i][2]),
                                            textKey ? VarCharType(30) : QString()));
        if (progress[i] > 0)
            SetProgress(progress[i]);
    }
    const QString ref = QStringLiteral("GPM_REF_XY");
    if (!TableExists(ref)) {
        {
            TTable t(ref);
            // Unlike GPM_OBJECT_XY, this table has a numeric key and no foreign key to other
            // tables. TYPE_REF and VAL_REF are the columns it is indexed on.
            fill(t, {{"ID_REF", NumberType(10), true},
                     {"TYPE_REF", NumberType(3)},
                     {"VAL_REF", VarCharType(255)},
                     {"REF_X", TdbType::FloatType()},
                     {"REF_Y", TdbType::FloatType()},
                     {"REF_Z", TdbType::FloatType()}});
            t.SetStorage(QStringLiteral("20M"), QStringLiteral("10M"), QStringLiteral("0"));
            Combine(result, CreateTable(t));
        }
        Combine(result, AddPrimaryKey(ref, QStringLiteral("ID_REF"), QStringLiteral("PK_REF_XY")));
        Combine(result,
                CreateIndex(QStringLiteral("IDX_REF_XY_TYPE"), ref, QStringLiteral("TYPE_REF")));
        Combine(result,
                CreateIndex(QStringLiteral("IDX_REF_XY_VAL"), ref, QStringLiteral("VAL_REF")));
    }
    SetProgress(50);
    // Two tables of the same shape, GPM_MC_VEH and GPM_PV_VEH, each tied to its own owner table.
    // Only the word, the owner and the owner's key differ, so a column added to the list below
    // appears in both.
    for (const auto& [word, owner, key] :
         {std::tuple{"MC", "GPM_MAINC", "ID_PK_MC"}, std::tuple{"PV", "GPM_PV", "ID_PK_PV"}}) {
        const QString w = QLatin1String(word);
        const QString name = QStringLiteral("GPM_") + w + QStringLiteral("_VEH");
        // As with the link tables, an existing table is skipped whole: new columns put in the list
        // below would not reach it and need an AddColumn in a step of their own.
        if (TableExists(name))
            continue;
        {
            TTable t(name);
            // Step 51 inserts into these tables by column name, so the VEH_, CG_ and ASSU_ names
            // here must match its target lists. ID_VEH identifies the vehicle, ID_OBJ the record
            // that owns it, and only these two are mandatory.
            fill(t, {{"ID_VEH", NumberType(10), true},
                     {"ID_OBJ", NumberType(10), true},
                     {"NORDER", NumberType(3)},
                     {"VEH_MARK", VarCharType(100)},
                     {"VEH_MODEL", VarCharType(100)},
                     {"VEH_IMMAT", VarCharType(20)},
                     {"VEH_PAYS", VarCharType(5)},
                     {"VEH_COULEUR", VarCharType(20)},
                     {"VEH_GENRE", VarCharType(10)},
                     {"VEH_DT_CT", VarCharType(8)},
                     {"CG_NUM", VarCharType(25)},
                     {"CG_DT_MEC", VarCharType(8)},
                     {"CG_TYPE", VarCharType(20)},
                     {"CG_POWER", NumberType(2)},
                     {"CG_SERIE", VarCharType(30)},
                     {"CG_ORGANISME", VarCharType(150)},
                     {"CG_DT_DELIV", VarCharType(8)},
                     {"ASSU_VIGNETTE", NumberType(1)},
                     {"ASSU_ORGANISME", VarCharType(150)},
                     {"ASSU_NUM", VarCharType(30)},
                     {"ASSU_DT_ECH", VarCharType(8)},
                     {"VEH_STATUS", NumberType(10)},
                     {"VEH_DT_STATUS", VarCharType(8)},
                     {"OBSERV", TdbType::ClobType()}});
            t.SetStorage(QStringLiteral("30M"), QStringLiteral("10M"), QStringLiteral("0"));
            Combine(result, CreateTable(t));
        }
        Combine(result, AddPrimaryKey(name, QStringLiteral("ID_VEH"),
                                      QStringLiteral("PK_") + w + QStringLiteral("_VEH")));
        Combine(result, AddForeignKey(name, QStringLiteral("ID_OBJ"),
                                      QStringLiteral("FK_") + w + QStringLiteral("_VEH_OBJ"),
                                      QLatin1String(owner), QLatin1String(key)));
        // Pairs of name suffix and column. With word PV the first pair gives IDX_PV_VEH_OBJ on
        // ID_OBJ; the word in the name keeps the indexes of the two vehicle tables apart.
        static const char* const indexes[][2] = {
            {"OBJ", "ID_OBJ"},      {"NORD", "NORDER"},     {"MAR", "VEH_MARK"},
            {"MOD", "VEH_MODEL"},   {"IMMAT", "VEH_IMMAT"}, {"COUL", "VEH_COULEUR"},
            {"GENRE", "VEH_GENRE"}, {"STAT", "VEH_STATUS"}, {"DT_STAT", "VEH_DT_STATUS"}};
        for (const auto& ix : indexes)
            Combine(result, CreateIndex(QStringLiteral("IDX_") + w + QStringLiteral("_VEH_") +
                                            QLatin1String(ix[0]),
                                        name, QLatin1String(ix[1])));
    }
    SetProgress(80);
    Combine(result,
            AddColumn(QStringLiteral("GPM_TIERS"), QStringLiteral("OBS_T"), TdbType::ClobType()));
    // The third table goes through SectionTableName because its name is written differently on
    // Access. The other two names are the same on every kind of database.
    for (const QString& t :
         {QStringLiteral("GPM_PARAM"), QStringLiteral("QUARTIER"), SectionTableName(Kind())})
        Combine(result, AddColumn(t, QStringLiteral("ID_CARTO"), VarCharType(50)));
    SetProgress(90);
    Combine(result,
            AddRightsGranted({{"GPM_0673", "Ostravin - Fiche - Afficher",
                               "Autorise l'accès à la carte depuis une fiche détaillée"},
                              {"GPM_0674", "Ostravin - Recherche - Afficher",
                               "Autorise l'accès à la carte depuis un écran de recherche"},
                              {"GPM_0675", "Ostravin - Localiser",
                               "Autorise la localisation cartographique d'une fiche"},
                              {"GPM_0676", "Ostravin - Retirer localisation",
                               "Autorise le retrait d'une localisation cartographique d'une fiche"},
                              {"GPM_1665", "Menu Principal - Ajouter lien",
                               "Autorise l'ajout de lien personnalisé sur le Menu Principal"},
                              {"GPM_1666", "Menu Principal - Profils",
                               "Accès à la gestion des profils utilisateur du Menu Principal"}},
                             true));
    return EndStep(heading, result, StepProgramVersion(50), 50);
}

// ---- 51 ----

quint8 TMajHolmira::CopyVehicles(int heading, const TVehicleCopy& copy, quint8& result) {
    // Copies the vehicle data held in an owner table's own columns into its vehicle table, one row
    // per owner entry. result is both input and output: a 2 from earlier work stops the copy
    // before anything is read, and a failure here sets it to 2. A result of 1 does not stop it.
    if (result == 2)
        return result;
    const QString target = copy.Target;
    // Entries copied by an earlier run keep their rows.
    std::set<qlonglong> copied;
    {
        TRequete q(RunConnexion());
        // Entries are recognised by the owner's key alone. One vehicle row for an owner is enough
        // to skip it, whatever that row contains, so a repeated run adds no second copy and does
        // not refresh the first.
        q.SetSql(QStringLiteral("select distinct ID_OBJ from ") + target);
        if (readQuiet(q))
            for (; !q.Eof(); q.Next())
                copied.insert(qlonglong(q.FieldValueAt(0).toDouble()));
    }
    // New keys continue from the highest one present: after a maximum of 40 the first copied row
    // gets 41. In an empty table the maximum is null, readNumber gives 0 and numbering starts at
    // 1.
    qlonglong next =
        readNumber(RunConnexion(), QStringLiteral("select max(ID_VEH) from ") + target);
    // Only the first three sources decide whether an entry has a vehicle to copy, so Sources must
    // hold at least three names with the deciding ones in front. The comparison with '' is needed
    // beside the null test because most databases keep empty text and null apart.
    QStringList filled;
    for (int i = 0; i < 3; ++i)
        filled << QStringLiteral("(%1 is not null and %1<>'')").arg(copy.Sources.at(i));
    TRequete q(RunConnexion());
    // The key is selected first and the sources follow in list order, which is why the loop below
    // reads the owner at 0 and source i at i + 1. Sorting by the key makes the new vehicle numbers
    // follow the order of the owners.
    q.SetSql(QStringLiteral("SELECT ") + copy.Key + u',' + copy.Sources.join(u',') +
             QStringLiteral(" FROM ") + copy.Owner + QStringLiteral(" WHERE ") +
             filled.join(QStringLiteral(" OR ")) + QStringLiteral(" ORDER BY ") + copy.Key);
    // readQuiet shows no error itself, so the details are added to the step's entry here before
    // giving up with 2.
    if (!readQuiet(q)) {
        AddErrorDetails(heading);
        return result = 2;
    }
    // On PostgreSQL the rows go by groups of about 240 values in one statement (the cost of
    // binding grows faster than the number of values), the groups as one prepared statement's
    // batches, a round trip for many groups; elsewhere one statement a row, which costs SQLite
    // less than the grouped form.
    const bool grouped = Kind() == ado::tbPostGre;
    // Bound values per row: one for each target plus ID_VEH and ID_OBJ. NORDER is not counted
    // because it is written into the statement as the constant 1.
    const int width = int(copy.Targets.size()) + 2;
    // With 3 targets the width is 5 and a group holds 48 rows, 240 values. With 12 targets the
    // width is 14 and 240 / 14 gives 17 rows, 238 values. The max keeps at least one row per group
    // should the width ever exceed 240.
    const int chunk = grouped ? std::max(1, 240 / width) : 1;
    const QString head = QStringLiteral("insert into ") + target +
                         QStringLiteral(" (ID_VEH,ID_OBJ,NORDER,") + copy.Targets.join(u',') +
                         QStringLiteral(") values ");
    // Builds the insert for count rows, numbering the parameters on through the rows. For width 5
    // and two rows the places are
    // (:pParam0,:pParam1,1,:pParam2,:pParam3,:pParam4),(:pParam5,:pParam6,1,:pParam7,:pParam8,:pParam9).
    // The values list must follow that same order.
    auto statement = [&](int count) {
        QStringList rows;
        for (int r = 0, p = 0; r < count; ++r, p += width) {
            QStringList places;
            for (int i = 0; i < width; ++i)
                places << QStringLiteral(":pParam") + QString::number(p + i);
            rows << u'(' + places.at(0) + u',' + places.at(1) + QStringLiteral(",1,") +
                        places.mid(2).join(u',') + u')';
        }
        return head + rows.join(u',');
    };
    // Built once, since each full group has the same number of rows and so the same text. That is
    // also what lets many groups run as batches of one prepared statement.
    const QString full = statement(chunk);
    std::vector<QVariantList> groups; // full groups, each its rows' values in order
    QVariantList values;
    int inGroup = 0;
    // Sends the full groups and empties the list. With all set it also sends the rows of an
    // unfinished group and resets the counters; without it those rows stay in values for later. It
    // returns false as soon as one send fails, and the caller reports the error.
    auto flush = [&](bool all) {
        bool ok = true;
        // In the ungrouped case the loop calls flush after each row, so groups never holds more
        // than one entry and front() is the whole of it.
        if (!groups.empty())
            ok = grouped ? ExecuteRows(full, groups) : Execute(full, groups.front());
        groups.clear();
        // An unfinished group needs a statement of its own length. With 100 rows and groups of 48,
        // two groups go out in full and the last 4 rows use statement(4), with :pParam0 to
        // :pParam19. When rows go one by one, nothing is ever left over here.
        if (ok && all && inGroup > 0)
            ok = Execute(statement(inGroup), values);
        if (all) {
            values.clear();
            inGroup = 0;
        }
        return ok;
    };
    for (; !q.Eof(); q.Next()) {
        const qlonglong owner = qlonglong(q.FieldValueAt(0).toDouble());
        // The test comes before the key is taken, so skipped entries leave no gaps in the ID_VEH
        // numbers.
        if (copied.count(owner))
            continue;
        // The order is fixed by statement: ID_VEH, ID_OBJ, then the sources. Source i lands in
        // target i, so both lists must have the same length and order; a shorter one would shift
        // the values of the rows that follow.
        values << ++next << owner;
        for (int i = 0; i < copy.Sources.size(); ++i) {
            const QVariant v = q.FieldValueAt(i + 1);
            // A null source still adds an entry to the list, as an empty QString, because each row
            // must supply exactly width values.
            values << (v.isNull() ? QString() : v.toString());
        }
        if (++inGroup == chunk) {
            groups.push_back(std::move(values));
            // A moved-from list is valid but its content is not specified, so a fresh one is
            // assigned before the next row is added.
            values = QVariantList();
            inGroup = 0;
        }
        // On PostgreSQL the rows are held back until 100 groups are ready, 4800 rows at 48 a group
        // or 1700 at 17, which limits the memory used while keeping the round trips few. Elsewhere
        // each row is sent at once.
        if ((!grouped || groups.size() == 100) && !flush(false)) {
            AddErrorDetails(heading);
            return result = 2;
        }
    }
    // Sends what the loop left behind: fewer than 100 full groups, and the unfinished one. Without
    // this call a small table on PostgreSQL would have nothing copied at all.
    if (!flush(true)) {
        AddErrorDetails(heading);
        return result = 2;
    }
    return result;
}

// Builds on step 50: the vehicle tables made there have their status column widened if needed,
// then are filled by CopyVehicles. Much of the work can be repeated, since the copies skip owners
// already done and the equipment group and families are looked up before they are inserted.
quint8 TMajHolmira::UpdateToVersion51() {
    const int heading = BeginStep(QStringLiteral("Mise à jour vers la version 51"), 51);
    quint8 result = 0;
    for (const char* word : {"PV", "MAINC", "BS", "ACCUEIL", "FOURAUTO", "TRANQUIL"}) {
        TTableExtension ext(*this, QStringLiteral("GPM"), QStringLiteral("GPM"),
                            QLatin1String(word));
        // The extension's owner column has to match the key of the table it extends. BS and
        // TRANQUIL are given text keys, 13 and 10 characters wide; the other words keep the key
        // that TTableExtension sets up by itself.
        if (qstrcmp(word, "BS") == 0)
            ext.AddOwnerKey(QStringLiteral("OWNER"), VarCharType(13), true);
        else if (qstrcmp(word, "TRANQUIL") == 0)
            ext.AddOwnerKey(QStringLiteral("OWNER"), VarCharType(10), true);
        Combine(result, CreateTableExtension(ext));
        if (qstrcmp(word, "PV") == 0)
            SetProgress(20);
    }
    SetProgress(40);
    const QString passes = QStringLiteral("GPM_TRANQUIL_PASS");
    // The foreign key is dropped before the type change, as databases commonly refuse to alter a
    // column that a constraint uses, and created again afterwards. The drop and the type change
    // count in the step's result; the outcome of the new key does not.
    Combine(result, DropConstraintIfExists(passes, QStringLiteral("FK_PASS_OTV")));
    Combine(result, ModifyColumnType(passes, QStringLiteral("ID_TRANQUIL"), VarCharType(10)));
    AddForeignKey(passes, QStringLiteral("ID_TRANQUIL"), QStringLiteral("FK_PASS_OTV"),
                  QStringLiteral("GPM_TRANQUIL"), QStringLiteral("ID_TRANQUIL"));
    // Shorthand for the many single columns of this step; each outcome is combined into the step's
    // result.
    auto add = [&](const char* table, const char* column, const QString& type) {
        Combine(result, AddColumn(QLatin1String(table), QLatin1String(column), type));
    };
    add("GPM_PERS", "IMG_PERS", TdbType::BlobType());
    Combine(result, AddCheckColumns(QStringLiteral("GPM_VENTOUSE"), QStringLiteral("FVV")));
    Combine(result, AddCheckColumns(QStringLiteral("GPM_VENTOUSE"), QStringLiteral("R_FVV")));
    add("GPM_VENTOUSE", "R_FVV_VOL", TdbType::BooleanType());
    add("GPM_VENTOUSE", "R_FVV_VOL_DT", VarCharType(8));
    add("GPM_FOURAUTO", "DT_DEM_FVV", VarCharType(8));
    add("GPM_FOURAUTO", "AGT_DEM_FVV", NumberType(10));
    add("GPM_FOURAUTO", "DT_REP_FVV", VarCharType(8));
    add("GPM_FOURAUTO", "AGT_REP_FVV", NumberType(10));
    add("GPM_EQUIPEMENT", "MARQUE_EQT", VarCharType(100));
    add("GPM_EQUIPEMENT", "MODEL_EQT", VarCharType(100));
    add("GPM_EQUIPEMENT", "NUM_SERIE_EQT", VarCharType(50));
    add("GPM_EQUIPEMENT", "DT_CTRL_EQT", VarCharType(8));
    add("GPM_EQUIPEMENT", "ORG_CTRL_EQT", VarCharType(100));
    // Table and the abbreviation used in its constraint and index names. Each table receives the
    // same five cancellation columns, so one added to the loop below reaches all of them. The
    // abbreviations must stay distinct, or the names built from them would collide.
    static const char* const cancellable[][2] = {{"GPM_MAINC_OBS", "MC_OBS"},
                                                 {"GPM_PV", "PV"},
                                                 {"GPM_FOURAUTO", "FV"},
                                                 {"GPM_FOURANIMAL", "FA"},
                                                 {"GPM_CONVOC", "CONV"},
                                                 {"GPM_BS", "BS"},
                                                 {"GPM_MISSION", "MIS"},
                                                 {"GPM_VACATION", "VAC"},
                                                 {"GPM_TRANQUIL", "OTV"},
                                                 {"GPM_TRANQUIL_PASS", "OTV_PASS"},
                                                 {"GPM_TA", "TA"},
                                                 {"GPM_TAPAIEMENT", "TAP"},
                                                 {"GPM_VENTOUSE", "VVT"},
                                                 {"GPM_ACCUEIL", "ACC"}};
    for (const auto& [table, abbr] : cancellable) {
        const QString t = QLatin1String(table);
        const QString a = QLatin1String(abbr);
        add(table, "DT_ANL", VarCharType(8));
        add(table, "HR_ANL", VarCharType(4));
        add(table, "ID_AGT_ANL", NumberType(10));
        add(table, "ID_MOTIF_ANL", NumberType(10));
        add(table, "OBSERV_ANL", TdbType::ClobType());
        // The agent points to GPM_PERS and the reason to GPM_LIB. Both columns are nullable, so
        // entries that were not cancelled pass the keys. The two outcomes are held apart from the
        // step's result, because they count for one table only.
        const quint8 keys =
            CombineResults(AddForeignKey(t, QStringLiteral("ID_AGT_ANL"),
                                         QStringLiteral("FK_") + a + QStringLiteral("_AGT_ANL"),
                                         QStringLiteral("GPM_PERS"), QStringLiteral("ID_PERS")),
                           AddForeignKey(t, QStringLiteral("ID_MOTIF_ANL"),
                                         QStringLiteral("FK_") + a + QStringLiteral("_MOTIF_ANL"),
                                         QStringLiteral("GPM_LIB"), QStringLiteral("ID_LIB")));
        // Only GPM_ACCUEIL lets a failed key affect the step's result. For the other tables the
        // key is attempted and the step goes on as if it had succeeded, while their columns and
        // indexes still count.
        if (t == QLatin1String("GPM_ACCUEIL"))
            Combine(result, keys);
        Combine(result, CreateIndex(QStringLiteral("IDX_") + a + QStringLiteral("_AGT_ANL"), t,
                                    QStringLiteral("ID_AGT_ANL")));
        Combine(result, CreateIndex(QStringLiteral("IDX_") + a + QStringLiteral("_MOT_ANL"), t,
                                    QStringLiteral("ID_MOTIF_ANL")));
    }
    SetProgress(50);
    // Step 50 creates VEH_STATUS as NumberType(10), but it leaves an existing vehicle table
    // untouched. These two changes bring such a table to the same type.
    Combine(result, ModifyColumnType(QStringLiteral("GPM_MC_VEH"), QStringLiteral("VEH_STATUS"),
                                     NumberType(10)));
    Combine(result, ModifyColumnType(QStringLiteral("GPM_PV_VEH"), QStringLiteral("VEH_STATUS"),
                                     NumberType(10)));
    // A warning earlier in the step no longer keeps the vehicles from being copied.
    CopyVehicles(
        heading,
        {QStringLiteral("GPM_MAINC"),
         QStringLiteral("ID_PK_MC"),
         QStringLiteral("GPM_MC_VEH"),
         {QStringLiteral("MARQUE"), QStringLiteral("MODELE"), QStringLiteral("NUM_IMMAT")},
         {QStringLiteral("VEH_MARK"), QStringLiteral("VEH_MODEL"), QStringLiteral("VEH_IMMAT")}},
        result);
    // The two lists pair up by position: C_MARQUE goes to VEH_MARK, DT_1CIRCU to CG_DT_MEC,
    // DT_ECH_ASSUR to ASSU_DT_ECH. The first three sources decide what is copied, so an entry with
    // only NUM_ASSUR filled gets no vehicle row. If the copy before this one set the result to 2,
    // this one does nothing.
    CopyVehicles(heading,
                 {QStringLiteral("GPM_PV"), QStringLiteral("ID_PK_PV"),
                  QStringLiteral("GPM_PV_VEH"),
                  QStringList{"C_MARQUE", "C_MODELE", "C_IMMAT", "C_PAYSIMMAT", "V_GENRE",
                              "TYPE_CG", "DT_1CIRCU", "DT_DEL_CG", "ORG_DEL_CG", "ORG_ASSUR",
                              "NUM_ASSUR", "DT_ECH_ASSUR"},
                  QStringList{"VEH_MARK", "VEH_MODEL", "VEH_IMMAT", "VEH_PAYS", "VEH_GENRE",
                              "CG_TYPE", "CG_DT_MEC", "CG_DT_DELIV", "CG_ORGANISME",
                              "ASSU_ORGANISME", "ASSU_NUM", "ASSU_DT_ECH"}},
                 result);
    SetProgress(70);
    // Type and Code together name a label, Text is what it reads and Pos its place in the list.
    // The system flag is not part of this struct; it is passed separately when the label is
    // written.
    struct TLabel {
        const char* Type;
        const char* Code;
        const char* Text;
        int Pos;
    };
    static const TLabel statuses[] = {{"StatutVeh", "SIGN", "Signalé", 1},
                                      {"StatutVeh", "VOL", "Volé", 2},
                                      {"StatutVeh", "INC", "Incendié", 3},
                                      {"StatutVeh", "EPV", "Epave", 4},
                                      {"StatutVeh", "MLEVEE", "Main Levée", 5}};
    static const TLabel others[] = {{"OTVPasType", "SC", "Surveillance classique", 1},
                                    {"OTVPasType", "SE", "Surveillance exceptionnelle", 2},
                                    {"OTVPasType", "SA", "Signalement alarme", 3},
                                    {"OTVPasType", "SI", "Signalement incident", 4},
                                    {"OTVPasType", "IR", "Intervention requise", 5},
                                    {"OTVCstType", "RAS", "R.A.S.", 1},
                                    {"OTVCstType", "CV", "Constat vandalisme", 2},
                                    {"OTVCstType", "CI", "Constat infraction", 3},
                                    {"OTVCstType", "IMI", "Incident mineur", 4},
                                    {"OTVCstType", "IMA", "Incident majeur", 5},
                                    {"OTVTiers", "PROP", "Propriétaire", 1},
                                    {"OTVTiers", "SOC", "Société", 2},
                                    {"OTVTiers", "LOC", "Locataire", 3},
                                    {"OTVTiers", "VOI", "Voisinage", 4},
                                    {"OTVTiers", "AUT", "Autre", 5}};
    // Writes one label at once, with sys handed through as its flag. The texts are decoded from
    // UTF-8 because several have accents.
    auto label = [&](const TLabel& l, int sys) {
        Combine(result,
                AddOrUpdateLabel(QString::fromUtf8(l.Type), QString::fromUtf8(l.Code),
                                 QString::fromUtf8(l.Text), l.Pos, 1, sys, QVariant(), QVariant()));
    };
    {
        std::vector<TLabelValues> values;
        for (const TLabel& l : statuses)
            values.push_back({QString::fromUtf8(l.Type), QString::fromUtf8(l.Code),
                              QString::fromUtf8(l.Text), l.Pos, 1, 0, QVariant(), QVariant()});
        Combine(result, AddOrUpdateLabels(values));
    }
    // Removes the labels of two types by their code. A failed delete counts as 1 and not 2, so it
    // is a warning and the labels that follow are still written.
    for (const char* code : {"TypOTVPass", "TypOTVRet"})
        if (!Execute(QStringLiteral("DELETE FROM GPM_LIB WHERE CODE_LIB = :pParam0"),
                     {QLatin1String(code)}))
            Combine(result, 1);
    for (const TLabel& l : others)
        label(l, 0);
    // The only label of this step written with the flag at 1; the others use 0.
    label({"Statut EQT", "INACTIVE", "Inactif", 0}, 1);
    // The equipment group and its two families are written once.
    const QString group = QStringLiteral("Appareil de contrôle");
    // The group is found by its exact text, accents included. If that text is changed here, a
    // database that already has the group would get a second one at the next run.
    qlonglong key = readNumber(RunConnexion(),
                               QStringLiteral("select ID_GROUPE_GEQT from GPM_EQT_GROUPE where "
                                              "LIB_GROUPE_GEQT = :pParam0"),
                               {group});
    if (key <= 0) {
        // The next free number: 1 in an empty table, 8 when the highest is 7. The number stays in
        // key, since the families below need it whether the group was found or just created.
        key = readNumber(RunConnexion(),
                         QStringLiteral("select max(ID_GROUPE_GEQT) from GPM_EQT_GROUPE")) +
              1;
        if (!Execute(QStringLiteral("insert into GPM_EQT_GROUPE (ID_GROUPE_GEQT, "
                                    "LIB_GROUPE_GEQT) values (:pParam0, :pParam1)"),
                     {key, group}))
            result = 2;
    }
    for (const char* family : {"Vitesse", "Alcoolémie"}) {
        const QString f = QString::fromUtf8(family);
        // The test includes the group, so a family with the same label under another group does
        // not prevent this one from being added.
        if (readNumber(RunConnexion(),
                       QStringLiteral("select count(*) from GPM_EQT_FAMILLE where "
                                      "ID_GROUPE_FEQT = :pParam0 and LIB_FAMILLE_FEQT = :pParam1"),
                       {key, f}) > 0)
            continue;
        // The maximum is read again for each family, because the previous turn may have inserted
        // one. With a highest number of 7, Vitesse gets 8 and Alcoolémie then finds 8 and gets 9.
        const qlonglong id =
            readNumber(RunConnexion(),
                       QStringLiteral("select max(ID_FAMILLE_FEQT) from GPM_EQT_FAMILLE")) +
            1;
        if (!Execute(QStringLiteral("insert into GPM_EQT_FAMILLE (ID_FAMILLE_FEQT, "
                                    "ID_GROUPE_FEQT, LIB_FAMILLE_FEQT) values (:pParam0, "
                                    ":pParam1, :pParam2)"),
                     {id, key, f}))
            result = 2;
    }
    SetProgress(80);
    Combine(result,
            AddOrUpdateRight(QStringLiteral("GPM_0950"), QStringLiteral("Changer son mot de passe"),
                             QStringLiteral("Autorise l'utilisateur à modifier son mot "
                                            "de passe")));
    Combine(result, DeleteOwnRight(QStringLiteral("GPM_0464")));
    Combine(result, AddRightsGranted(holmira::CancellationRights51(), true));
    Combine(result,
            InstallQueryPackageIfShipped(*this, QStringLiteral("Datas\\Holmira_050500.maj")));
    return EndStep(heading, result, StepProgramVersion(51), 51);
}

// ---- 52 ----

quint8 TMajHolmira::UpdateToVersion52() {
    // The order inside this step carries the work: the primary key of GPM_TROUVE before the
    // keyword table's foreign key, the new columns before the default sites, and the defaults
    // before the foreign keys and indexes on those columns.
    const int heading = BeginStep(QStringLiteral("Mise à jour vers la version 52"), 52);
    quint8 result = 0;
    const QString keywords = QStringLiteral("GPM_TROUVE_KEYWORDS");
    const QString found = QStringLiteral("GPM_TROUVE");
    // Only the table itself depends on this test. Its foreign key and indexes below are requested
    // on each run, whether the table was just made or was there before.
    if (!TableExists(keywords)) {
        TTable t(keywords);
        fill(t, {{"ID_KWORD_TRK", NumberType(10), true},
                 {"ID_OJECT_TR", NumberType(10), true},
                 {"WORD_TRK", VarCharType(50)},
                 {"WORK_PHON_TRK", VarCharType(50)}});
        t.SetStorage(QStringLiteral("50M"), QStringLiteral("10M"), QStringLiteral("0"));
        Combine(result, CreateTable(t));
    }
    // The primary key may already exist under either of two names, and a table can have only one,
    // so both are checked before adding it. The keyword table's foreign key needs ID_TR to be a
    // key. Neither outcome enters the step's result.
    if (!ConstraintExists(found, QStringLiteral("PK_TROUVE")) &&
        !ConstraintExists(found, QStringLiteral("PK_GPM_TROUVE")))
        AddPrimaryKey(found, QStringLiteral("ID_TR"), QStringLiteral("PK_TROUVE"));
    AddForeignKey(keywords, QStringLiteral("ID_OJECT_TR"), QStringLiteral("FK_TROUVE_KWORD"), found,
                  QStringLiteral("ID_TR"));
    Combine(result, CreateIndex(QStringLiteral("IDX_TR_KWORDS_TR"), keywords,
                                QStringLiteral("ID_OJECT_TR")));
    Combine(result,
            CreateIndex(QStringLiteral("IDX_TR_KWORDS_WD"), keywords, QStringLiteral("WORD_TRK")));
    Combine(result, CreateIndex(QStringLiteral("IDX_TR_KWORDS_PHON"), keywords,
                                QStringLiteral("WORK_PHON_TRK")));
    // All but one of the columns belong to GPM_TROUVE; EMAIL_A goes to GPM_ADR, so the table is
    // part of each entry. Columns used by the default sites, the foreign keys or the indexes below
    // must be listed here.
    const std::vector<std::tuple<const char*, const char*, QString>> columns = {
        {"GPM_TROUVE", "EMAIL_C_TR", VarCharType(255)},
        {"GPM_TROUVE", "EMAIL_P_TR", VarCharType(255)},
        {"GPM_TROUVE", "EMAIL_D_TR", VarCharType(255)},
        {"GPM_ADR", "EMAIL_A", VarCharType(255)},
        {"GPM_TROUVE", "COLOR_DOM_TR", VarCharType(100)},
        {"GPM_TROUVE", "ID_ETAT_OBJ_TR", NumberType(10)},
        {"GPM_TROUVE", "TRANS_LOCK_TR", NumberType(1)},
        {"GPM_TROUVE", "TRANS_LOCK_REASON_TR", VarCharType(255)},
        {"GPM_TROUVE", "LIB_DEST_PHON_TR", VarCharType(100)},
        {"GPM_TROUVE", "PJ_REST_TR", VarCharType(255)},
        {"GPM_TROUVE", "ID_SITE_DEPOT_INIT_TR", NumberType(10)},
        {"GPM_TROUVE", "ID_SITE_ACTUAL_TR", NumberType(10)},
        {"GPM_TROUVE", "DT_RECEPT_TR", VarCharType(8)},
        {"GPM_TROUVE", "HR_RECEPT_TR", VarCharType(4)},
        {"GPM_TROUVE", "MATR_RECEPT_TR", NumberType(10)},
        {"GPM_TROUVE", "ID_P_RECEPT_TR", NumberType(10)},
        {"GPM_TROUVE", "ETAT_RECEPT_TR", NumberType(1)},
        {"GPM_TROUVE", "NUMBORD_INT_TR", NumberType(10)},
        {"GPM_TROUVE", "ID_ORG_DEST_DFT_TR", NumberType(8)}};
    for (const auto& [table, column, type] : columns)
        Combine(result, AddColumn(QLatin1String(table), QLatin1String(column), type));
    // Default sites: the smallest site, only where a found object has none. Both columns in one
    // pass, before the keys and indexes of the table: each of them costs every row written.
    {
        TRequete q(RunConnexion());
        // Ordering by the key makes the first row the smallest site, and only that row is read.
        // With no site at all there is nothing to assign, and the found objects keep their nulls
        // without this being an error.
        q.SetSql(QStringLiteral("select ID_COM_PA from GPM_PARAM order by ID_COM_PA"));
        if (!readQuiet(q)) {
            AddErrorDetails(heading);
            result = 2;
        } else if (!q.Eof()) {
            const qlonglong site = qlonglong(q.FieldValueAt(0).toDouble());
            // The site has been read into a local, so the query is closed before the update runs
            // on the connection.
            q.Close();
            // coalesce keeps a site that is already set. With 2 as the smallest site, a row
            // holding null and 4 becomes 2 and 4. The where clause leaves complete rows unwritten,
            // so a second run finds nothing to do. The site is passed twice because each place has
            // its own parameter.
            if (!Execute(QStringLiteral(
                             "update GPM_TROUVE set "
                             "ID_SITE_DEPOT_INIT_TR = coalesce(ID_SITE_DEPOT_INIT_TR, :pParam0), "
                             "ID_SITE_ACTUAL_TR = coalesce(ID_SITE_ACTUAL_TR, :pParam1) "
                             "where ID_SITE_DEPOT_INIT_TR is null or ID_SITE_ACTUAL_TR is null"),
                         {site, site})) {
                AddErrorDetails(heading);
                result = 2;
            }
        }
    }
    // Column, constraint name, referenced table and referenced key. Both site columns point to
    // GPM_PARAM, the table the default site was read from, so the defaults just written satisfy
    // these keys.
    static const char* const keys[][4] = {
        {"ID_ETAT_OBJ_TR", "FK_TROUVE_ETAT", "GPM_LIB", "ID_LIB"},
        {"ID_P_RECEPT_TR", "FK_TROUVE_AGT_REC", "GPM_PERS", "ID_PERS"},
        {"ID_ORG_DEST_DFT_TR", "FK_TROUVE_ORG_DFT", "GPM_ADR", "NUM_A"},
        {"ID_SITE_DEPOT_INIT_TR", "FK_TROUVE_SITE_INIT", "GPM_PARAM", "ID_COM_PA"},
        {"ID_SITE_ACTUAL_TR", "FK_TROUVE_SITE_ACTUAL", "GPM_PARAM", "ID_COM_PA"}};
    // The outcomes of these keys are not combined into the result: a database whose data breaks
    // one of them still completes the step, without that key.
    for (const auto& k : keys)
        AddForeignKey(found, QLatin1String(k[0]), QLatin1String(k[1]), QLatin1String(k[2]),
                      QLatin1String(k[3]));
    static const char* const indexes[][2] = {{"IDX_OBJ_TR_COLOR_DOM", "COLOR_DOM_TR"},
                                             {"IDX_OBJ_TR_ETAT", "ID_ETAT_OBJ_TR"},
                                             {"IDX_OBJ_TR_LOCK", "TRANS_LOCK_TR"},
                                             {"IDX_OBJ_TR_D_NM_PHON", "LIB_DEST_PHON_TR"},
                                             {"IDX_OBJ_TR_SITE_INIT", "ID_SITE_DEPOT_INIT_TR"},
                                             {"IDX_OBJ_TR_SITE_ACTU", "ID_SITE_ACTUAL_TR"},
                                             {"IDX_OBJ_TR_DT_REC", "DT_RECEPT_TR"},
                                             {"IDX_OBJ_TR_ETAT_REC", "ETAT_RECEPT_TR"},
                                             {"IDX_OBJ_TR_ORG_DFT", "ID_ORG_DEST_DFT_TR"}};
    for (const auto& ix : indexes)
        Combine(result, CreateIndex(QLatin1String(ix[0]), found, QLatin1String(ix[1])));
    // The journal group counts as a warning at most, and leaves an earlier result as it was.
    {
        // A separate result collects the outcomes of the journal changes, so that a 2 among them
        // never reaches the step's result directly. The two columns are added before their
        // indexes, which need them.
        const QString journal = QStringLiteral("JOURNAL");
        quint8 group = 0;
        group =
            CombineResults(group, AddColumn(journal, QStringLiteral("TYPE_JRN"), VarCharType(50)));
        group =
            CombineResults(group, AddColumn(journal, QStringLiteral("OWNER_ID"), VarCharType(50)));
        group = CombineResults(
            group, ConvertColumnToLob(journal, QStringLiteral("RUBRIQUE"), false, true));
        group = CombineResults(group, CreateIndex(QStringLiteral("IDX_JRN_TYPE"), journal,
                                                  QStringLiteral("TYPE_JRN")));
        group = CombineResults(group, CreateIndex(QStringLiteral("IDX_JRN_OWNER"), journal,
                                                  QStringLiteral("OWNER_ID")));
        // Only a 2 in the group is passed on, lowered to 1. A group that ends at 1 adds nothing to
        // the step's result.
        if (group == 2)
            Combine(result, 1);
    }
    // Unlike the struct in step 51 this one carries the system flag, because the labels below mix
    // both values: the two of type Etat Objet have 1 and the rest 0.
    struct TLabel {
        const char* Type;
        const char* Code;
        const char* Text;
        int Pos;
        int Sys;
    };
    static const TLabel labels[] = {{"Etat Objet", "RECEPT", "Objet réceptionné", 1, 1},
                                    {"OBJET_ETAT", "BEG", "Bon état général", 1, 0},
                                    {"OBJET_ETAT", "CU", "Constat d'usures", 2, 0},
                                    {"OBJET_ETAT", "ED", "Etat détérioré", 3, 0},
                                    {"OBJET_ETAT", "CAS", "Cassé", 4, 0},
                                    {"OBJET_COUL", "BLANC", "Blanc", 1, 0},
                                    {"OBJET_COUL", "NOIR", "Noir", 2, 0},
                                    {"OBJET_COUL", "GRIS", "Gris", 3, 0},
                                    {"OBJET_COUL", "BLEU", "Bleu", 4, 0},
                                    {"OBJET_BLOC", "NRT", "Non reçu à la transmission", 1, 0},
                                    {"OBJET_BLOC", "OTE", "Objet trop encombrant", 2, 0},
                                    {"Etat Objet", "TRANS_INT", "Transfert Interne", 3, 1}};
    std::vector<TLabelValues> values;
    for (const TLabel& l : labels)
        values.push_back({QString::fromUtf8(l.Type), QString::fromUtf8(l.Code),
                          QString::fromUtf8(l.Text), l.Pos, 1, l.Sys, QVariant(), QVariant()});
    // Added outside the table because it differs in two fields the struct does not cover: it has
    // no position, hence the null QVariant, and it fills the last field with a text, which is null
    // for the others.
    values.push_back({QStringLiteral("Type Objet"), QStringLiteral("CB"),
                      QStringLiteral("Carte Bancaire"), QVariant(), 1, 0, QVariant(),
                      QStringLiteral("Service CB")});
    // All labels go in one call after the list is complete, so a label added to either part above
    // has to be in place before this line.
    Combine(result, AddOrUpdateLabels(values));
    Combine(result, SaveGeneralInfos({{QStringLiteral("OBJ_CORRESPOND"), QVariant(), QString(""),
                                       QStringLiteral("NB_JOUR"), 7},
                                      {QStringLiteral("OBJ_SITE"), QVariant(), QString(""),
                                       QStringLiteral("ACTIV_CENTRAL"), 0},
                                      {QStringLiteral("OBJ_SITE"), QVariant(), QString(""),
                                       QStringLiteral("REFERENCE"), 0}}));
    // Passing true also grants these rights to the GPM_ADMIN groups; with false they would exist
    // without being attached to a group here.
    Combine(result,
            AddRightsGranted(
                {{"GPM_0470", "Objets trouvés - Transmissions - Interne",
                  "Autorise la création de bordereaux d'objets pour les transmissions internes"},
                 {"GPM_0471", "Objets trouvés - Transmissions - Ext. Pref",
                  "Autorise la création de bordereaux d'objets pour les transmissions externes "
                  "vers les préfectures"},
                 {"GPM_0472", "Objets trouvés - Transmissions - Ext. Autres",
                  "Autorise la création de bordereaux d'objets pour les transmissions externes"},
                 {"GPM_0473", "Objets trouvés - Réception",
                  "Autorise la modification des informations de réception d'un objet"},
                 {"GPM_0474", "Objets trouvés - Modifications tous sites",
                  "Autorise les modifications des informations et suppressions d'objets "
                  "n'appartenant pas au site en cours"}},
                true));
    Combine(result,
            InstallQueryPackageIfShipped(*this, QStringLiteral("Datas\\Holmira_050600.maj")));
    return EndStep(heading, result, StepProgramVersion(52), 52);
}

} // namespace dbupgrade
