/*
 * Applies commune mergers, postal codes and departments from embedded resources to the database,
 * in one of two layouts: INS_COMMUNE with INS_DEPARTEMENT when INS_COMMUNE exists, otherwise
 * VILLES with DEPART. For mergers, each resource line becomes key=value items; a line marked as
 * principal first settles the new commune's row, whose key is carried as the pole into the former
 * communes that follow. The same rules run by three routes, one statement per line or an in-memory
 * replay for each layout written in groups, and these must stay in step. The helpers share a
 * current updater, a key counter and a set of known towns, so an operation has to install its
 * updater first and the merger run resets the other two. Results are 0 for success, 1 for a
 * warning and 2 for a failure that stops the work.
 */
#include "UMajCommunes.h"

#include "AdoConnection.h"
#include "UBatchLoad.h"
#include "UConnexion.h"
#include "UData.h"
#include "UDbServices.h"
#include "UDbType.h"
#include "UFonctionsSql.h"
#include "UMaj.h"
#include "UMajAccessRights.h"
#include "UObjectLocks.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UTable.h"
#include "UWorkIndexes.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace dbupgrade {

using ado::tbAccess;
using ado::tbOracle;
using ado::tbPostGre;
using ado::tbSQLServer;

namespace {

// The updater is a process-wide one installed by SetSharedLogUpdater. The operations that receive
// a TMaj install it as their first step; FixTownDepartmentCodes and AddTownKey receive just a row
// number and depend on their caller having done so.
TMaj& lg() {
    return *SharedLogUpdater();
}
cFonctionsSql& fonctions() {
    return *MajServices().Fonctions;
}
QString quoted(const QString& v) {
    return fonctions().QuotedSql(v);
}
// Goes through an int so that the text can stand unquoted in a statement: " 053" becomes "53", and
// a text that is not a number becomes "0".
QString integerText(const QString& v) {
    return QString::number(v.trimmed().toInt());
}
void trace(const QString& text) {
    if (Services().Trace)
        Services().Trace(text);
}

// A parameter that lands in an integer column through INSERT ... SELECT: PostgreSQL types a
// bare parameter of a select list as text, which an integer column refuses.
QString intParam(int index) {
    // For index 6 this gives CAST(:pParam6 AS INTEGER) on PostgreSQL and :pParam6 on the other
    // engines; the number has to match the position in the value list.
    const QString p = QStringLiteral(":pParam") + QString::number(index);
    return lg().Kind() == tbPostGre ? QStringLiteral("CAST(") + p + QStringLiteral(" AS INTEGER)")
                                    : p;
}

// Binds an empty text as NULL, so that an absent article is stored the same way on every engine
// instead of as an empty string on some.
QVariant nullWhenEmpty(const QString& v) {
    return v.isEmpty() ? QVariant() : QVariant(v);
}

// First value of a lookup: found (true) with its value, or not found; false in ok on failure.
struct Lookup {
    bool ok = false;
    bool found = false;
    QVariantList values;
};
// Reads just the first row. ok with found false means that the query ran and matched nothing;
// values is filled only when found is true, so callers test found before they touch values[0].
Lookup lookup(const QString& sql, int columns = 1) {
    Lookup l;
    TRequete q(lg().RunConnexion());
    q.SetSql(sql);
    l.ok = q.ExecuteShowErrors(false);
    if (l.ok && !q.Eof()) {
        l.found = true;
        for (int i = 0; i < columns; ++i)
            l.values << q.FieldValueAt(i);
    }
    return l;
}

// With no values the text goes through ExecuteSql, otherwise through the parameterised Execute. A
// failure adds its details to the given status row here, so callers only turn false into result 2
// and must not report it again.
bool run(int row, const QString& sql, const QVariantList& values) {
    const bool ok = values.isEmpty() ? lg().ExecuteSql(sql) : lg().Execute(sql, values);
    if (!ok)
        TMaj::AddErrorDetails(row);
    return ok;
}

// Keys of the rows a merger resource adds: the database maximum is read once, then counted
// here, as nothing else writes the table during the run (script-only mode keeps the shared
// counters of the functions object).
struct KeyCounter {
    QString table, column;
    // Negative means that no key has been read yet for this table and column, which makes the next
    // call query the database.
    int last = -1;
    bool local = false;
    // In local mode the first call asks the database and the later ones add one: after 501 come
    // 502 and 503 without a query. Outside local mode each call goes to NextId, and last is simply
    // overwritten.
    int Next() {
        if (!local || last < 0) {
            last = fonctions().NextId(table, column);
            return last;
        }
        return ++last;
    }
};
// One counter serves the whole process; UpdateNewCommunes replaces it at the start of each run,
// and again when it abandons the in-memory replay, so that no count from an earlier attempt
// survives.
KeyCounter& mergerKeys() {
    static KeyCounter k;
    return k;
}
// Set when the town key could not become the primary key of VILLES during this run.
bool& townKeyRefused() {
    static bool refused = false;
    return refused;
}
// A count belongs to one table and column, so a change of either discards it. The local flag is
// left alone, as it describes the run and not the table.
int nextKey(const QString& table, const QString& column) {
    KeyCounter& k = mergerKeys();
    if (k.table != table || k.column != column) {
        k.table = table;
        k.column = column;
        k.last = -1;
    }
    return k.Next();
}

// Lookup indexes on the merger tables for the run, run on the bare connection: a failure is
// left silent, the lines then scan the whole table.
TWorkIndexes::Options mergerIndexOptions(const TRunConnexion& run) {
    // The lambda keeps its own copy of Data because run is a reference that need not outlive this
    // call, while the returned options are used later. Errors become false instead of an
    // exception, which lets the run go on without the index.
    return {.Run =
                [data = run.Data](const QString& sql) {
                    try {
                        data->ADOCnx.execute(sql);
                        return true;
                    } catch (const ado::Error&) {
                        return false;
                    }
                },
            .SchemaPrefix = run.Connexion ? run.Connexion->SchemaPrefix() : QString()};
}

// The fields of one merger line.
struct Line {
    QStringList items;
    // A key missing from the line reads as an empty text, and therefore as 0 through i(). The two
    // accessors cannot tell a missing field from an empty one.
    QString v(const char* key) const { return ResourceValue(items, QLatin1String(key)); }
    int i(const char* key) const { return v(key).trimmed().toInt(); }
};

// Former-commune fate: a department change closes the former row and adds a delegated one
// in the new department; "9" alone is a delegated commune; anything else closes it.
struct Fate {
    bool departmentChange = false;
    bool delegated = false;
};
// Besides classifying the line, this rewrites its CdActual item without the digit 4, which is why
// the callers take their Line by value. "94" and "49" give departmentChange with "9" left in the
// line; "9" gives delegated; "3" gives neither and the former row is closed.
Fate fateOf(Line& line) {
    Fate f;
    QString actual = line.v("CdActual");
    f.departmentChange = actual == QLatin1String("94") || actual == QLatin1String("49");
    actual.remove(u'4');
    for (QString& item : line.items)
        if (item.startsWith(QLatin1String("CdActual=")))
            item = QStringLiteral("CdActual=") + actual;
    // The department change was read before the 4 was removed. Without that second test "94", now
    // reduced to "9", would also count as delegated, and the former row would be kept as a
    // delegated commune of its old department instead of being closed.
    f.delegated = actual == QLatin1String("9") && !f.departmentChange;
    return f;
}

// Completes the title of the status row. A resource name that is not listed gives an empty suffix,
// so a new resource still runs, with a title that lacks its year.
const QMap<QString, QString>& resourceSuffixes() {
    static const QMap<QString, QString> m = {{"ResCommNouv", " 2016"},
                                             {"ResCommNouv2017", " 2017"},
                                             {"ResCommNouv2018", " 2018"},
                                             {"ResCommNouv2019", " 2019"},
                                             {"ResCommNouv20202021", " 2020 / 2021"},
                                             {"ResCommNouv2022", " 2022"}};
    return m;
}

// ---- INSEE layout ----

QString inseeLookup(const QString& dep, const QString& commune, const QString& name) {
    // The returned statement ends inside its WHERE clause and has no test on ACTUAL_CO, so each
    // caller appends the states it accepts. The department is matched by code through the join,
    // whatever its ACTUAL_DEP.
    return QStringLiteral("SELECT C.CD_CO FROM INS_COMMUNE C, INS_DEPARTEMENT D WHERE C.CD_DEP = "
                          "D.CD_DEP AND D.CODE_DEP = ") +
           quoted(dep) + QStringLiteral(" AND C.COM_CO = ") + integerText(commune) +
           QStringLiteral(" AND C.NCC_CO = ") + quoted(name);
}

// Ends right after SELECT: the two statements built on it must supply fifteen expressions in this
// column order, finishing with the three zeros for CHEFLIEU_CO, CDC_CO and RANG_CO.
const QString kInseeDelegatedInsert =
    QStringLiteral("INSERT INTO INS_COMMUNE (CD_CO, COM_CO, CD_DEP, ACTUAL_CO, NCC_CO, NCCENR_CO, "
                   "ART_CO, CHA_CO, TNCC_CO, DT_DEBUT_CO, POLE_CO, ID_POLE_CO, CHEFLIEU_CO, "
                   "CDC_CO, RANG_CO) SELECT ");

// Reached in script-only mode, since otherwise InseeMergerBatch::NewCommune plays the line; the
// two must follow the same rules. A current row with the same department, number and name is
// refreshed, else one is added. Either way pole receives the row's key, which the caller hands to
// UpsertFormerCommuneInsee for this line and the following ones.
quint8 UpsertNewCommuneInsee(const Line& l, int row, int& pole) {
    const Lookup found =
        lookup(inseeLookup(l.v("CdINSDepNew"), l.v("CdINSCommNew"), l.v("NomMajCommNew")) +
               QStringLiteral(" AND C.ACTUAL_CO = 1"));
    if (!found.ok) {
        TMaj::AddErrorDetails(row);
        return 2;
    }
    if (found.found) {
        pole = found.values[0].toInt();
        return run(row,
                   QStringLiteral("UPDATE INS_COMMUNE SET ACTUAL_CO = 1, NCCENR_CO = :pParam0, "
                                  "ART_CO = :pParam1, CHA_CO = :pParam2, TNCC_CO = :pParam3, "
                                  "DT_DEBUT_CO = :pParam4, CHEFLIEU_CO = 0, CDC_CO = 0, RANG_CO "
                                  "= 0 WHERE CD_CO = :pParam5"),
                   {l.v("NomCommNew"), nullWhenEmpty(l.v("ArtNew")), l.v("CharnNew"),
                    l.i("CdCharnNew"), l.v("DtEffet"), pole})
                   ? 0
                   : 2;
    }
    // The SELECT on INS_DEPARTEMENT turns the department code into its key CD_DEP and restricts
    // the insert to a current department, so the row count depends on that table and not on the
    // value list.
    pole = nextKey(QStringLiteral("INS_COMMUNE"), QStringLiteral("CD_CO"));
    return run(row,
               QStringLiteral("INSERT INTO INS_COMMUNE (CD_CO, COM_CO, CD_DEP, ACTUAL_CO, NCC_CO, "
                              "NCCENR_CO, ART_CO, CHA_CO, TNCC_CO, DT_DEBUT_CO, CHEFLIEU_CO, "
                              "CDC_CO, RANG_CO) SELECT ") +
                   intParam(0) + QStringLiteral(", ") + intParam(1) +
                   QStringLiteral(", D.CD_DEP, 1, :pParam2, :pParam3, :pParam4, :pParam5, ") +
                   intParam(6) +
                   QStringLiteral(" , :pParam7, 0, 0, 0 FROM INS_DEPARTEMENT D WHERE "
                                  "D.ACTUAL_DEP = 1 AND D.CODE_DEP = :pParam8"),
               {pole, l.i("CdINSCommNew"), l.v("NomMajCommNew"), l.v("NomCommNew"),
                nullWhenEmpty(l.v("ArtNew")), l.v("CharnNew"), l.i("CdCharnNew"), l.v("DtEffet"),
                l.v("CdINSDepNew")})
               ? 0
               : 2;
}

// Settles the former commune in up to two steps: its own row becomes delegated (9) or closed (3),
// being added in that state if absent, and then a department change adds a delegated row under the
// new department. The search accepts states 1, 9 and 3, so a second run finds the row it already
// changed and does not add another.
quint8 UpsertFormerCommuneInsee(Line l, int pole, int row) {
    const Fate fate = fateOf(l);
    const Lookup found =
        lookup(inseeLookup(l.v("CdINSDepOld"), l.v("CdINSCommOld"), l.v("NomMajCommOld")) +
               QStringLiteral(" AND C.ACTUAL_CO IN (1, 9, 3)"));
    if (!found.ok) {
        TMaj::AddErrorDetails(row);
        return 2;
    }
    int k = 0;
    bool ok = true;
    if (found.found) {
        k = found.values[0].toInt();
        // When the new commune keeps the number and name of a former one, both searches give the
        // same row. Closing or delegating it would undo what the new-commune step has just
        // written, so it is left as it is.
        if (k != pole)
            ok = fate.delegated
                     ? run(row,
                           QStringLiteral("UPDATE INS_COMMUNE SET ACTUAL_CO = 9, POLE_CO = "
                                          ":pParam0, ID_POLE_CO = :pParam1 WHERE CD_CO = "
                                          ":pParam2"),
                           {l.v("CdINSNew"), pole, k})
                     : run(row,
                           QStringLiteral("UPDATE INS_COMMUNE SET ACTUAL_CO = 3, DT_FIN_CO = "
                                          ":pParam0 WHERE CD_CO = :pParam1"),
                           {l.v("DtEffet"), k});
    } else {
        // The former commune is unknown to the table, so it is recorded directly in its final
        // state: a delegated row carries a start date and its pole, a closed one an end date in
        // DT_FIN_CO and no pole.
        k = nextKey(QStringLiteral("INS_COMMUNE"), QStringLiteral("CD_CO"));
        if (fate.delegated)
            ok = run(row,
                     kInseeDelegatedInsert + intParam(0) + QStringLiteral(", ") + intParam(1) +
                         QStringLiteral(", D.CD_DEP, 9, :pParam2, :pParam3, :pParam4, :pParam5, ") +
                         intParam(6) + QStringLiteral(", :pParam7, :pParam8, ") + intParam(9) +
                         QStringLiteral(", 0, 0, 0 FROM INS_DEPARTEMENT D WHERE D.ACTUAL_DEP = 1 "
                                        "AND D.CODE_DEP = :pParam10"),
                     {k, l.i("CdINSCommOld"), l.v("NomMajCommOld"), l.v("NomCommOld"),
                      l.v("ArtOld"), l.v("CharnOld"), l.i("CdCharnOld"), l.v("DtEffet"),
                      l.v("CdINSNew"), pole, l.v("CdINSDepOld")});
        else
            ok =
                run(row,
                    QStringLiteral("INSERT INTO INS_COMMUNE (CD_CO, COM_CO, CD_DEP, ACTUAL_CO, "
                                   "NCC_CO, NCCENR_CO, ART_CO, CHA_CO, TNCC_CO, DT_FIN_CO, "
                                   "CHEFLIEU_CO, CDC_CO, RANG_CO) SELECT ") +
                        intParam(0) + QStringLiteral(", ") + intParam(1) +
                        QStringLiteral(", D.CD_DEP, 3, :pParam2, :pParam3, :pParam4, :pParam5, ") +
                        intParam(6) +
                        QStringLiteral(", :pParam7, 0, 0, 0 FROM INS_DEPARTEMENT D WHERE "
                                       "D.ACTUAL_DEP = 1 AND D.CODE_DEP = :pParam8"),
                    {k, l.i("CdINSCommOld"), l.v("NomMajCommOld"), l.v("NomCommOld"), l.v("ArtOld"),
                     l.v("CharnOld"), l.i("CdCharnOld"), l.v("DtEffet"), l.v("CdINSDepOld")});
    }
    if (!ok)
        return 2;
    // A plain delegation or closing ends here. A department change goes on with k, the former
    // row's key set by either branch above, as the source of the names.
    if (!fate.departmentChange)
        return 0;
    // A second run of the resource finds the delegated row of the new department already there.
    const Lookup again =
        lookup(QStringLiteral("SELECT C.CD_CO FROM INS_COMMUNE C, "
                              "INS_DEPARTEMENT D WHERE C.CD_DEP = D.CD_DEP AND "
                              "D.CODE_DEP = ") +
               quoted(l.v("CdINSDepNew")) + QStringLiteral(" AND C.COM_CO = ") +
               integerText(l.v("CdINSCommNew")) +
               QStringLiteral(" AND C.ACTUAL_CO = 9 AND C.ID_POLE_CO = ") + QString::number(pole) +
               QStringLiteral(" AND C.NCC_CO = ") + quoted(l.v("NomMajCommOld")));
    if (!again.ok) {
        TMaj::AddErrorDetails(row);
        return 2;
    }
    if (again.found)
        return 0;
    // The new row takes the new commune's number and department but copies its names from row k
    // through C2, so names already stored in the table win over those of the resource line.
    const int k2 = nextKey(QStringLiteral("INS_COMMUNE"), QStringLiteral("CD_CO"));
    return run(row,
               kInseeDelegatedInsert + intParam(0) + QStringLiteral(", ") + intParam(1) +
                   QStringLiteral(", D.CD_DEP, 9, C2.NCC_CO, C2.NCCENR_CO, C2.ART_CO, C2.CHA_CO, "
                                  "C2.TNCC_CO, :pParam2, :pParam3, ") +
                   intParam(4) +
                   QStringLiteral(", 0, 0, 0 FROM INS_DEPARTEMENT D, INS_COMMUNE C2 WHERE "
                                  "D.ACTUAL_DEP = 1 AND D.CODE_DEP = :pParam5 AND C2.CD_CO = ") +
                   intParam(6),
               {k2, l.i("CdINSCommNew"), l.v("DtEffet"), l.v("CdINSNew"), pole, l.v("CdINSDepNew"),
                k})
               ? 0
               : 2;
}

// The INSEE layout outside script-only mode: the resource is played against a copy of the
// communes and departments held in memory, with the same lookups, keys (the maximum plus one)
// and values as line by line; the new rows are then written by batched inserts and the changes
// of rows already there by their usual statements, after the inserts that they may point to.
class InseeMergerBatch {
public:
    // Reads both tables whole, before the first line is played. On failure the caller skips the
    // lines and reports result 2; nothing has been written by then.
    bool Load(int row) {
        TRequete d(lg().RunConnexion());
        d.SetSql(QStringLiteral("SELECT CD_DEP, CODE_DEP, ACTUAL_DEP FROM INS_DEPARTEMENT"));
        if (!d.ExecuteShowErrors(false))
            return fail(row);
        for (; !d.Eof(); d.Next()) {
            // All departments are kept, with a flag for the current ones: find() accepts a commune
            // of a department in any state, as the SQL lookup does, while insert() uses only
            // current ones, as the INSERT ... SELECT does.
            deps_.push_back(
                {d.FieldValueAt(0), d.FieldValueAt(1).toString(), d.FieldValueAt(2).toInt() == 1});
            if (!deps_.back().key.isNull())
                depCodes_[deps_.back().key.toInt()] << deps_.back().code;
        }
        TRequete c(lg().RunConnexion());
        // find() returns the first acceptable row in load order, so sorting by key makes the
        // choice among equal rows the lowest key.
        c.SetSql(
            QStringLiteral("SELECT CD_CO, COM_CO, CD_DEP, ACTUAL_CO, NCC_CO, NCCENR_CO, ART_CO, "
                           "CHA_CO, TNCC_CO, ID_POLE_CO FROM INS_COMMUNE ORDER BY CD_CO"));
        if (!c.ExecuteShowErrors(false))
            return fail(row);
        for (; !c.Eof(); c.Next()) {
            Com m;
            // The row gets a place for each column in kColumns although only ten are read. The
            // others stay null, which does no harm: a row already in the table is changed by
            // UPDATE statements and not written back from this list.
            m.v.resize(kColumns.size());
            m.v[0] = c.FieldValueAt(0);
            m.v[1] = c.FieldValueAt(1);
            m.v[2] = c.FieldValueAt(2);
            m.v[3] = c.FieldValueAt(3);
            // The five name columns sit at 4 to 8 both in the query and in kColumns; ID_POLE_CO is
            // number 9 in the query but 12 in kColumns.
            for (int i = 0; i < 5; ++i)
                m.v[4 + i] = c.FieldValueAt(4 + i);
            m.v[12] = c.FieldValueAt(9);
            maxKey_ = qMax(maxKey_, m.v[0].toInt());
            coms_.push_back(std::move(m));
            index(int(coms_.size()) - 1);
        }
        return true;
    }

    // Returns 0 in both branches, because the work stays in memory and database errors show up in
    // Write. pole has the same role as in the line-by-line version: it keeps the new commune's key
    // for the lines that follow.
    quint8 NewCommune(const Line& l, int& pole) {
        const int i = find(l.v("CdINSDepNew"), l.v("CdINSCommNew"), l.v("NomMajCommNew"),
                           [](const Com& c) { return c.actual() == 1; });
        if (i >= 0) {
            pole = coms_[size_t(i)].key();
            const QVariantList values{l.v("NomCommNew"), nullWhenEmpty(l.v("ArtNew")),
                                      l.v("CharnNew"),   l.i("CdCharnNew"),
                                      l.v("DtEffet"),    pole};
            update(pole,
                   QStringLiteral("UPDATE INS_COMMUNE SET ACTUAL_CO = 1, NCCENR_CO = :pParam0, "
                                  "ART_CO = :pParam1, CHA_CO = :pParam2, TNCC_CO = :pParam3, "
                                  "DT_DEBUT_CO = :pParam4, CHEFLIEU_CO = 0, CDC_CO = 0, RANG_CO "
                                  "= 0 WHERE CD_CO = :pParam5"),
                   values, [&](Com& c) {
                       // The positions are those of kColumns: 3 is the state, 5 to 8 the
                       // mixed-case name, article, particle and its code, 9 the start date, and 13
                       // to 15 the three columns the statement sets to zero. They must mirror the
                       // SQL text, or later lines would be decided on data that differs from what
                       // gets written.
                       c.v[3] = 1;
                       c.v[5] = values[0];
                       c.v[6] = values[1];
                       c.v[7] = values[2];
                       c.v[8] = values[3];
                       c.v[9] = values[4];
                       c.v[13] = c.v[14] = c.v[15] = 0;
                   });
            return 0;
        }
        // Uses the key after the highest known one; insert() moves maxKey_ forward when it really
        // adds a row.
        pole = maxKey_ + 1;
        insert(pole, l.i("CdINSCommNew"), l.v("CdINSDepNew"), 1,
               {l.v("NomMajCommNew"), l.v("NomCommNew"), nullWhenEmpty(l.v("ArtNew")),
                l.v("CharnNew"), l.i("CdCharnNew")},
               l.v("DtEffet"), {}, {}, {});
        return 0;
    }

    // In-memory twin of UpsertFormerCommuneInsee: same accepted states, same fate, same extra row
    // on a department change. Since insert() and update() alter the copy at once, a line sees the
    // effects of the lines before it.
    quint8 FormerCommune(Line l, int pole) {
        const Fate fate = fateOf(l);
        const int i =
            find(l.v("CdINSDepOld"), l.v("CdINSCommOld"), l.v("NomMajCommOld"), [](const Com& c) {
                const int a = c.actual();
                return a == 1 || a == 9 || a == 3;
            });
        int k = 0;
        if (i >= 0) {
            k = coms_[size_t(i)].key();
            // Same row as the new commune: it must keep the state that NewCommune gave it.
            if (k != pole) {
                if (fate.delegated) {
                    const QVariantList values{l.v("CdINSNew"), pole, k};
                    update(k,
                           QStringLiteral("UPDATE INS_COMMUNE SET ACTUAL_CO = 9, POLE_CO = "
                                          ":pParam0, ID_POLE_CO = :pParam1 WHERE CD_CO = "
                                          ":pParam2"),
                           values, [&](Com& c) {
                               c.v[3] = 9;
                               c.v[11] = values[0];
                               c.v[12] = pole;
                           });
                } else {
                    const QVariantList values{l.v("DtEffet"), k};
                    update(k,
                           QStringLiteral("UPDATE INS_COMMUNE SET ACTUAL_CO = 3, DT_FIN_CO = "
                                          ":pParam0 WHERE CD_CO = :pParam1"),
                           values, [&](Com& c) {
                               c.v[3] = 3;
                               c.v[10] = values[0];
                           });
                }
            }
        } else {
            // The number is taken even though no row exists yet, because the department-change
            // step below looks up its source rows by k.
            k = maxKey_ + 1;
            const QVariantList names{l.v("NomMajCommOld"), l.v("NomCommOld"), l.v("ArtOld"),
                                     l.v("CharnOld"), l.i("CdCharnOld")};
            if (fate.delegated)
                insert(k, l.i("CdINSCommOld"), l.v("CdINSDepOld"), 9, names, l.v("DtEffet"), {},
                       l.v("CdINSNew"), pole);
            else
                insert(k, l.i("CdINSCommOld"), l.v("CdINSDepOld"), 3, names, {}, l.v("DtEffet"), {},
                       {});
        }
        if (!fate.departmentChange)
            return 0;
        // A second run of the resource finds the delegated row of the new department already there.
        if (find(l.v("CdINSDepNew"), l.v("CdINSCommNew"), l.v("NomMajCommOld"),
                 [pole](const Com& c) {
                     return c.actual() == 9 && !c.v[12].isNull() && c.v[12].toInt() == pole;
                 }) >= 0)
            return 0;
        const int k2 = maxKey_ + 1;
        // The source rows are copied out first because insert() appends to coms_, which may move
        // its elements, and also extends the key index.
        std::vector<Com> copies;
        for (const int i : byKey_.value(k))
            copies.push_back(coms_[size_t(i)]);
        for (const Com& c2 : copies)
            insert(k2, l.i("CdINSCommNew"), l.v("CdINSDepNew"), 9,
                   {c2.v[4], c2.v[5], c2.v[6], c2.v[7], c2.v[8]}, l.v("DtEffet"), {},
                   l.v("CdINSNew"), pole);
        return 0;
    }

    // Writes the new rows, then the changes of the rows already there.
    quint8 Write(int row) {
        // New rows are written from their final in-memory content, so a later line's change to one
        // of them is already included. They keep the order in which they were added, which puts a
        // new commune before the delegated rows created after it with its key.
        std::vector<QVariantList> rows;
        for (const Com& c : coms_)
            if (c.pending)
                rows.push_back(c.v);
        QString error;
        if (!rows.empty() && !BatchInsert(*lg().RunConnexion().Connexion,
                                          QStringLiteral("INS_COMMUNE"), kColumns, rows, &error)) {
            Services().LogError(error, QStringLiteral("INS_COMMUNE"));
            // fail() records the details and returns false in all cases, so this gives 2.
            return fail(row) ? 0 : 2;
        }
        // Replayed in line order, so when two lines change the same stored row the later one
        // prevails, as it would line by line.
        for (const auto& [sql, values] : updates_)
            if (!run(row, sql, values))
                return 2;
        return 0;
    }

private:
    struct Dep {
        QVariant key;
        QString code;
        bool actual;
    };
    struct Com {
        QVariantList v; // in the order of kColumns
        // True for a row added during this run, which goes into the batched insert; false for one
        // read from the table, which is changed through updates_.
        bool pending = false;
        int key() const { return v[0].toInt(); }
        int actual() const { return v[3].toInt(); }
    };
    // The position in this list is the index into Com::v, used as a bare number throughout the
    // class. Moving or inserting a column means revising those indexes, the value list in insert()
    // and the reading in Load.
    static inline const QStringList kColumns = {
        "CD_CO",      "COM_CO",      "CD_DEP",  "ACTUAL_CO",   "NCC_CO",    "NCCENR_CO",
        "ART_CO",     "CHA_CO",      "TNCC_CO", "DT_DEBUT_CO", "DT_FIN_CO", "POLE_CO",
        "ID_POLE_CO", "CHEFLIEU_CO", "CDC_CO",  "RANG_CO"};

    bool fail(int row) {
        TMaj::AddErrorDetails(row);
        return false;
    }
    // The lookups compare with "=": an empty text is NULL there and matches nothing.
    template <class F>
    int find(const QString& dep, const QString& commune, const QString& name, F state) const {
        if (dep.isEmpty() || name.isEmpty())
            return -1;
        // The number is normalised through an int on both sides, so a resource text "053" meets a
        // stored 53 under the same "53|NAME" entry.
        const auto hit =
            byName_.constFind(QString::number(commune.trimmed().toInt()) + u'|' + name);
        if (hit == byName_.constEnd())
            return -1;
        for (const int i : *hit) {
            const Com& c = coms_[size_t(i)];
            // The index covers just number and name; state and department are checked here. A
            // commune without a department is skipped, as the SQL join would drop it.
            if (!state(c) || c.v[2].isNull())
                continue;
            const auto codes = depCodes_.constFind(c.v[2].toInt());
            if (codes != depCodes_.constEnd() && codes->contains(dep))
                return i;
        }
        return -1;
    }
    // Has to follow each push_back into coms_. It stores positions instead of pointers, since the
    // vector may move its elements as it grows. A row with a null number or name stays out of
    // byName_, as an SQL "=" would not match it, but can still be reached by key.
    void index(int i) {
        const Com& c = coms_[size_t(i)];
        if (!c.v[1].isNull() && !c.v[4].isNull())
            byName_[QString::number(c.v[1].toInt()) + u'|' + c.v[4].toString()].push_back(i);
        byKey_[c.key()].push_back(i);
    }
    // One row per current department of the code, as INSERT ... SELECT gives; the key is spent
    // only when a row is written.
    void insert(int key, int commune, const QString& dep, int state, const QVariantList& names,
                const QVariant& start, const QVariant& end, const QVariant& poleCode,
                const QVariant& poleKey) {
        for (const Dep& d : deps_) {
            if (!d.actual || d.code != dep || dep.isEmpty())
                continue;
            Com c;
            c.pending = true;
            // Sixteen values in the order of kColumns: key, number, department, state, five names,
            // start date, end date, pole code, pole key and the three zeros.
            c.v = {key,      commune, d.key, state,    names[0], names[1], names[2], names[3],
                   names[4], start,   end,   poleCode, poleKey,  0,        0,        0};
            coms_.push_back(std::move(c));
            index(int(coms_.size()) - 1);
            maxKey_ = qMax(maxKey_, key);
        }
    }
    template <class F>
    void update(int key, const QString& sql, const QVariantList& values, F change) {
        // The change is applied to each in-memory row of the key, but the statement is queued only
        // if at least one of them is already in the table. A pending row needs no UPDATE, as its
        // insert carries the new values.
        bool stored = false;
        for (const int i : byKey_.value(key)) {
            Com& c = coms_[size_t(i)];
            change(c);
            stored = stored || !c.pending;
        }
        if (stored)
            updates_.push_back({sql, values});
    }

    std::vector<Dep> deps_;
    std::vector<Com> coms_;
    QHash<QString, std::vector<int>> byName_; // "COM_CO|NCC_CO" to rows, in table order
    QHash<int, std::vector<int>> byKey_;
    // Department key to its codes, whatever the department's state; it stands in for the join of
    // the lookups.
    QHash<int, QStringList> depCodes_;
    std::vector<std::pair<QString, QVariantList>> updates_;
    int maxKey_ = 0;
};

// ---- town layout ----

// The towns a lookup of the run can find, by department, number and name (trailing blanks
// dropped and case ignored, so that a match of the engine is always a match here): the table's, read once before
// the lines, and those the run adds. A lookup of any other town finds none without being sent;
// the others are sent as they are. Off in script-only mode, where the run adds nothing.
struct KnownTowns {
    // While false, MayFind answers true for any town, so each lookup is sent to the database.
    bool active = false;
    QSet<QString> keys;
    // For example "01 ", 53 and "Bourg " give "01|53|BOURG". This is looser than the engine's own
    // comparison on purpose: a false hit costs one query, whereas a false miss would add a second
    // row for an existing town.
    static QString key(const QString& dep, qint64 commune, const QString& name) {
        auto trimmed = [](QString t) {
            while (t.endsWith(u' '))
                t.chop(1);
            return t;
        };
        return trimmed(dep).toUpper() + u'|' + QString::number(commune) + u'|' +
               trimmed(name).toUpper();
    }
    // A failed read leaves the set inactive instead of reporting an error; the run is then slower
    // but finds the same rows.
    void Load() {
        active = false;
        keys.clear();
        TRequete q(lg().RunConnexion());
        q.SetSql(QStringLiteral("SELECT CODE_DEP, CD_INS_V, NM_V FROM VILLES"));
        if (!q.ExecuteShowErrors(false))
            return;
        for (; !q.Eof(); q.Next()) {
            bool ok = false;
            // Parsed as a double and rounded, so that a number delivered as "53.0" meets the 53 of
            // a resource line.
            const double commune = q.FieldValueAt(1).toString().trimmed().toDouble(&ok);
            // A number the engine compares as such; any other value matches no lookup.
            if (ok)
                keys.insert(key(q.FieldValueAt(0).toString(), qRound64(commune),
                                q.FieldValueAt(2).toString()));
        }
        active = true;
    }
    void Add(const QString& dep, int commune, const QString& name) {
        if (active)
            keys.insert(key(dep, commune, name));
    }
    // False settles the matter: no such town exists. True only says that the query is worth
    // sending, since the state of the town and the exact spelling are still to be checked by the
    // engine.
    bool MayFind(const QString& dep, const QString& commune, const QString& name) const {
        return !active || keys.contains(key(dep, integerText(commune).toInt(), name));
    }
};
KnownTowns& knownTowns() {
    static KnownTowns k;
    return k;
}
// A town known to be absent is answered as a successful lookup without a row, so callers go
// straight to their insert branch. The SQL must search for the same department, number and name as
// the three arguments, or the shortcut would hide real rows.
Lookup townLookup(const QString& dep, const QString& commune, const QString& name,
                  const QString& sql, int columns = 1) {
    if (!knownTowns().MayFind(dep, commune, name)) {
        Lookup none;
        none.ok = true;
        return none;
    }
    return lookup(sql, columns);
}

// The row is built from the towns of the same department: CL_P is taken from them and CL_V is
// their highest plus one, so with 412 as the highest the new town gets 413. The values must come
// as key, number, name, mixed-case name, department, article, particle, then the pole for a
// delegated town, then the department again; the pole shifts that last one from :pParam7 to
// :pParam8.
QString townInsert(bool withDepartmentName, const char* state, bool delegated) {
    QString sql =
        QStringLiteral("INSERT INTO VILLES (ID_V, CL_P, CL_V, CD_INS_V, ACTUAL, NM_V, "
                       "NM_V_MIN, CODE_DEP, ") +
        (withDepartmentName ? QStringLiteral("NM_DEP_MIN, ") : QString()) +
        (delegated ? QStringLiteral("ART_V, CHA_V, ID_POLE_V)") : QStringLiteral("ART_V, CHA_V)")) +
        QStringLiteral(" SELECT ") + intParam(0) + QStringLiteral(", V2.CL_P, MAX(V2.CL_V)+1, ") +
        intParam(1) + QStringLiteral(", '") + QLatin1String(state) +
        QStringLiteral("', :pParam2, :pParam3, :pParam4, ") +
        (withDepartmentName ? QStringLiteral("V2.NM_DEP_MIN, ") : QString()) +
        (delegated ? QStringLiteral(":pParam5, :pParam6, ") + intParam(7)
                   : QStringLiteral(":pParam5, :pParam6")) +
        QStringLiteral(" FROM VILLES V2") + QStringLiteral(" WHERE V2.CODE_DEP = CODE_DEP") +
        (delegated ? QStringLiteral(" AND V2.CODE_DEP = :pParam8")
                   : QStringLiteral(" AND V2.CODE_DEP = :pParam7")) +
        (withDepartmentName ? QStringLiteral(" AND V2.NM_DEP_MIN IS NOT NULL") : QString()) +
        QStringLiteral(" GROUP BY V2.CL_P") +
        (withDepartmentName ? QStringLiteral(", V2.NM_DEP_MIN") : QString());
    return sql;
}

// Same course as in the INSEE layout, on VILLES: refresh the current row or add one, and leave its
// key in pole. The grouped equivalent is TownMergerBatch::NewCommune, and a change to one has to
// be made in the other.
quint8 UpsertNewCommuneTown(const Line& l, bool withDepartmentName, int row, int& pole) {
    const Lookup found = townLookup(
        l.v("CdINSDepNew"), l.v("CdINSCommNew"), l.v("NomMajCommNew"),
        QStringLiteral("SELECT ID_V FROM VILLES WHERE CODE_DEP = ") + quoted(l.v("CdINSDepNew")) +
            QStringLiteral(" AND CD_INS_V = ") + integerText(l.v("CdINSCommNew")) +
            QStringLiteral(" AND NM_V = ") + quoted(l.v("NomMajCommNew")) +
            QStringLiteral(" AND ACTUAL = '1'"));
    if (!found.ok) {
        TMaj::AddErrorDetails(row);
        return 2;
    }
    if (found.found) {
        pole = found.values[0].toInt();
        trace(QStringLiteral("_UpdateCommuneNouvelleVILLES - update : pIdCommPpale ") +
              QString::number(pole));
        return run(row,
                   QStringLiteral("UPDATE VILLES SET ACTUAL = '1', NM_V_MIN = :pParam0, ART_V = "
                                  ":pParam1, CHA_V = :pParam2 WHERE ID_V = :pParam3"),
                   {l.v("NomCommNew"), nullWhenEmpty(l.v("ArtNew")), l.v("CharnNew"), pole})
                   ? 0
                   : 2;
    }
    pole = nextKey(QStringLiteral("VILLES"), QStringLiteral("ID_V"));
    trace(QStringLiteral("_UpdateCommuneNouvelleVILLES - insert : pIdCommPpale ") +
          QString::number(pole));
    // Recorded so that a later line naming this town has its lookup sent and finds the new row. If
    // the insert fails the entry does no harm, as it merely permits a query.
    knownTowns().Add(l.v("CdINSDepNew"), l.i("CdINSCommNew"), l.v("NomMajCommNew"));
    return run(row, townInsert(withDepartmentName, "1", false),
               {pole, l.i("CdINSCommNew"), l.v("NomMajCommNew"), l.v("NomCommNew"),
                l.v("CdINSDepNew"), nullWhenEmpty(l.v("ArtNew")), l.v("CharnNew"),
                l.v("CdINSDepNew")})
               ? 0
               : 2;
}

// Same two steps as the INSEE version. It reads the names along with the key because a department
// change has to repeat them in a second row.
quint8 UpsertFormerCommuneTown(Line l, int pole, bool withDepartmentName, int row) {
    const Fate fate = fateOf(l);
    const Lookup found = townLookup(
        l.v("CdINSDepOld"), l.v("CdINSCommOld"), l.v("NomMajCommOld"),
        QStringLiteral("SELECT ID_V, NM_V, NM_V_MIN, ART_V, CHA_V FROM VILLES WHERE CODE_DEP = ") +
            quoted(l.v("CdINSDepOld")) + QStringLiteral(" AND CD_INS_V = ") +
            integerText(l.v("CdINSCommOld")) + QStringLiteral(" AND NM_V = ") +
            quoted(l.v("NomMajCommOld")) + QStringLiteral(" AND ACTUAL IN ('1', '9', '3')"),
        5);
    if (!found.ok) {
        TMaj::AddErrorDetails(row);
        return 2;
    }
    // The line's names are the starting point; when the town exists, the stored ones replace them,
    // and the second search and the delegated copy further down use those.
    QString name = l.v("NomMajCommOld"), mixed = l.v("NomCommOld"), article = l.v("ArtOld"),
            particle = l.v("CharnOld");
    int k = 0;
    bool ok = true;
    if (found.found) {
        k = found.values[0].toInt();
        name = found.values[1].toString();
        mixed = found.values[2].toString();
        article = found.values[3].toString();
        particle = found.values[4].toString();
        // The new commune may be this very row, and must then keep its state.
        if (k != pole) {
            trace(QStringLiteral("_UpdateCommuneOrigineVILLES - update : pIdCommPpale ") +
                  QString::number(pole) + QStringLiteral(" - idCommOld ") + QString::number(k));
            ok = fate.delegated ? run(row,
                                      QStringLiteral("UPDATE VILLES SET ACTUAL = '9', ID_POLE_V = "
                                                     ":pParam0 WHERE ID_V = :pParam1"),
                                      {pole, k})
                                : run(row,
                                      QStringLiteral("UPDATE VILLES SET ACTUAL = '3' WHERE ID_V = "
                                                     ":pParam0"),
                                      {k});
        }
    } else {
        k = nextKey(QStringLiteral("VILLES"), QStringLiteral("ID_V"));
        trace(QStringLiteral("_UpdateCommuneOrigineVILLES - insert : pIdCommPpale ") +
              QString::number(pole));
        knownTowns().Add(l.v("CdINSDepOld"), l.i("CdINSCommOld"), name);
        QVariantList values{k,       l.i("CdINSCommOld"), name,
                            mixed,   l.v("CdINSDepOld"),  nullWhenEmpty(article),
                            particle};
        // The pole goes between the particle and the repeated department, where townInsert expects
        // :pParam7 for a delegated town.
        if (fate.delegated)
            values << pole;
        values << l.v("CdINSDepOld");
        ok = run(row, townInsert(withDepartmentName, fate.delegated ? "9" : "3", fate.delegated),
                 values);
    }
    if (!ok)
        return 2;
    if (!fate.departmentChange)
        return 0;
    // A second run of the resource finds the delegated row of the new department already there.
    const Lookup again = townLookup(
        l.v("CdINSDepNew"), l.v("CdINSCommNew"), name,
        QStringLiteral("SELECT ID_V FROM VILLES WHERE CODE_DEP = ") + quoted(l.v("CdINSDepNew")) +
            QStringLiteral(" AND CD_INS_V = ") + integerText(l.v("CdINSCommNew")) +
            QStringLiteral(" AND NM_V = ") + quoted(name) +
            QStringLiteral(" AND ACTUAL = '9' AND ID_POLE_V = ") + QString::number(pole));
    if (!again.ok) {
        TMaj::AddErrorDetails(row);
        return 2;
    }
    if (again.found)
        return 0;
    // The former row was closed above, so the delegated row in the new department needs a key of
    // its own. It carries the new commune's number and department with the former commune's names.
    const int k2 = nextKey(QStringLiteral("VILLES"), QStringLiteral("ID_V"));
    trace(QStringLiteral("_UpdateCommuneOrigineVILLES - insert chgmt dept : idCommDel ") +
          QString::number(k2));
    knownTowns().Add(l.v("CdINSDepNew"), l.i("CdINSCommNew"), name);
    return run(row, townInsert(withDepartmentName, "9", true),
               {k2, l.i("CdINSCommNew"), name, mixed, l.v("CdINSDepNew"), nullWhenEmpty(article),
                particle, pole, l.v("CdINSDepNew")})
               ? 0
               : 2;
}

// Tests compare the grouped run of the town layout with the line-by-line one.
bool& townLinesOneByOne() {
    static bool oneByOne = false;
    return oneByOne;
}

// The town layout outside script-only mode, on SQLite and PostgreSQL: the lookups are answered
// from a copy of the towns held in memory, compared as the engine compares them (CHAR columns of
// PostgreSQL without their trailing blanks), and the statements are sent in groups: the inserts
// in their order as one statement for many rows (the engine still makes their CL_V), then the
// changes of each town once, with its final values. A town the copy cannot answer for as the
// engine would (two different matches, a value of another type) sends the run line by line.
class TownMergerBatch {
public:
    explicit TownMergerBatch(bool withDepartmentName) : withDep_(withDepartmentName) {}

    // False means that the copy could not be trusted to answer like the engine or could not be
    // read; the caller then falls back to the line-by-line route. On PostgreSQL the column types
    // are probed first, as they decide how texts compare.
    bool Load() {
        const bool postgres = lg().Kind() == tbPostGre;
        if (postgres) {
            TRequete t(lg().RunConnexion());
            t.SetSql(QStringLiteral("SELECT pg_typeof(CODE_DEP)::text, pg_typeof(NM_V)::text, "
                                    "pg_typeof(ACTUAL)::text, pg_typeof(CD_INS_V)::text, "
                                    "pg_typeof(ID_POLE_V)::text FROM VILLES LIMIT 1"));
            if (!t.ExecuteShowErrors(false))
                return false;
            // An empty VILLES gives no row to probe. The padding flags then stay false, which has
            // no effect as there are no towns to compare.
            if (!t.Eof()) {
                bool known = true;
                // Does two things at once: it clears known for a type that is not one of the three
                // text types, and it returns whether the column is CHAR, whose trailing blanks
                // PostgreSQL ignores in comparisons.
                auto text = [&](int i) {
                    const QString type = t.FieldValueAt(i).toString();
                    known = known && (type == QLatin1String("character") ||
                                      type == QLatin1String("character varying") ||
                                      type == QLatin1String("text"));
                    return type == QLatin1String("character");
                };
                depPadded_ = text(0);
                namePadded_ = text(1);
                actualPadded_ = text(2);
                // Positions 3 and 4 are CD_INS_V and ID_POLE_V; find() compares them as numbers,
                // so any other type rules out the in-memory route.
                for (int i : {3, 4}) {
                    const QString type = t.FieldValueAt(i).toString();
                    known = known &&
                            (type == QLatin1String("numeric") || type == QLatin1String("integer") ||
                             type == QLatin1String("bigint") || type == QLatin1String("smallint"));
                }
                if (!known)
                    return false;
            }
        }
        TRequete q(lg().RunConnexion());
        // NM_DEP_MIN is requested as eleventh column only when the table has it; the read of
        // position 10 below depends on the same flag.
        q.SetSql(QStringLiteral("SELECT ID_V, CL_P, CODE_DEP, CD_INS_V, NM_V, NM_V_MIN, ART_V, "
                                "CHA_V, ACTUAL, ID_POLE_V") +
                 (withDep_ ? QStringLiteral(", NM_DEP_MIN") : QString()) +
                 QStringLiteral(" FROM VILLES"));
        if (!q.ExecuteShowErrors(false))
            return false;
        for (; !q.Eof(); q.Next()) {
            Town t;
            // One value that cannot be compared as the engine would gives up the whole copy, since
            // a town left out could make the run add a duplicate.
            bool ok = number(q.FieldValueAt(0), t.id) && number(q.FieldValueAt(1), t.clp) &&
                      number(q.FieldValueAt(3), t.number) && number(q.FieldValueAt(9), t.pole) &&
                      text(q.FieldValueAt(2), t.dep) && text(q.FieldValueAt(4), t.name) &&
                      text(q.FieldValueAt(8), t.actual) &&
                      (!withDep_ || text(q.FieldValueAt(10), t.depName));
            if (!ok)
                return false;
            t.nameMin = q.FieldValueAt(5);
            t.art = q.FieldValueAt(6);
            t.cha = q.FieldValueAt(7);
            towns_.push_back(std::move(t));
            index(int(towns_.size()) - 1);
        }
        return true;
    }

    // False tells the caller to drop the batch and start again line by line, which works because
    // nothing reaches the database before Write. pole may already have been changed by then, so
    // the caller resets it.
    bool NewCommune(const Line& l, int& pole) {
        const Found f = find(l.v("CdINSDepNew"), l.v("CdINSCommNew"), l.v("NomMajCommNew"),
                             {QStringLiteral("1")}, {});
        if (f.ambiguous)
            return false;
        if (f.index >= 0) {
            // Keys are handled as int from here on, so a stored key that is fractional or out of
            // range cannot be carried.
            if (!whole(towns_[size_t(f.index)].id))
                return false;
            pole = int(*towns_[size_t(f.index)].id);
            traces_ << QStringLiteral("_UpdateCommuneNouvelleVILLES - update : pIdCommPpale ") +
                           QString::number(pole);
            // Changes to one town accumulate in a single record, so a town changed by several
            // lines is written once with its last values. The reference is used up before another
            // call to change(), which could move the entry.
            Change& c = change(pole);
            c.actual = QStringLiteral("1");
            c.names = true;
            c.nameMin = l.v("NomCommNew");
            c.art = nullWhenEmpty(l.v("ArtNew"));
            c.cha = l.v("CharnNew");
            // The in-memory towns follow the queued change, so that later lines find the state
            // they would have found in the table.
            for (const int i : byKey_.value(pole)) {
                Town& t = towns_[size_t(i)];
                t.actual = c.actual;
                t.nameMin = c.nameMin;
                t.art = c.art;
                t.cha = c.cha;
            }
            return true;
        }
        pole = nextKey(QStringLiteral("VILLES"), QStringLiteral("ID_V"));
        traces_ << QStringLiteral("_UpdateCommuneNouvelleVILLES - insert : pIdCommPpale ") +
                       QString::number(pole);
        return insert(pole, l.i("CdINSCommNew"), QStringLiteral("1"), l.v("NomMajCommNew"),
                      l.v("NomCommNew"), l.v("CdINSDepNew"), nullWhenEmpty(l.v("ArtNew")),
                      l.v("CharnNew"), {});
    }

    // Mirrors UpsertFormerCommuneTown, with the same meaning of false as NewCommune. The line is
    // taken by value because fateOf rewrites it.
    bool FormerCommune(Line l, int pole) {
        const Fate fate = fateOf(l);
        const Found f = find(l.v("CdINSDepOld"), l.v("CdINSCommOld"), l.v("NomMajCommOld"),
                             {QStringLiteral("1"), QStringLiteral("9"), QStringLiteral("3")}, {});
        if (f.ambiguous)
            return false;
        QString name = l.v("NomMajCommOld"), mixed = l.v("NomCommOld"), article = l.v("ArtOld"),
                particle = l.v("CharnOld");
        int k = 0;
        if (f.index >= 0) {
            const Town& t = towns_[size_t(f.index)];
            if (!whole(t.id))
                return false;
            k = int(*t.id);
            // These are copies and not references into towns_: insert() further down appends to
            // that vector and may move it, while the names are still needed.
            name = t.name;
            mixed = t.nameMin.toString();
            article = t.art.toString();
            particle = t.cha.toString();
            if (k != pole) {
                traces_ << QStringLiteral("_UpdateCommuneOrigineVILLES - update : pIdCommPpale ") +
                               QString::number(pole) + QStringLiteral(" - idCommOld ") +
                               QString::number(k);
                Change& c = change(k);
                c.actual = fate.delegated ? QStringLiteral("9") : QStringLiteral("3");
                // Closing a town leaves an earlier pole change in place, just as the line-by-line
                // statement for state 3 does not touch ID_POLE_V.
                if (fate.delegated) {
                    c.pole = true;
                    c.poleValue = pole;
                }
                for (const int i : byKey_.value(k)) {
                    Town& u = towns_[size_t(i)];
                    u.actual = c.actual;
                    if (fate.delegated)
                        u.pole = double(pole);
                }
            }
        } else {
            k = nextKey(QStringLiteral("VILLES"), QStringLiteral("ID_V"));
            traces_ << QStringLiteral("_UpdateCommuneOrigineVILLES - insert : pIdCommPpale ") +
                           QString::number(pole);
            // The pole is passed as null for a closed town, because the grouped insert has one
            // form with ID_POLE_V in it for all rows.
            if (!insert(k, l.i("CdINSCommOld"),
                        fate.delegated ? QStringLiteral("9") : QStringLiteral("3"), name, mixed,
                        l.v("CdINSDepOld"), nullWhenEmpty(article), particle,
                        fate.delegated ? QVariant(pole) : QVariant()))
                return false;
        }
        if (!fate.departmentChange)
            return true;
        // A second run of the resource finds the delegated row of the new department already there.
        const Found again = find(l.v("CdINSDepNew"), l.v("CdINSCommNew"), name,
                                 {QStringLiteral("9")}, double(pole));
        if (again.ambiguous)
            return false;
        if (again.index >= 0)
            return true;
        const int k2 = nextKey(QStringLiteral("VILLES"), QStringLiteral("ID_V"));
        traces_ << QStringLiteral("_UpdateCommuneOrigineVILLES - insert chgmt dept : idCommDel ") +
                       QString::number(k2);
        return insert(k2, l.i("CdINSCommNew"), QStringLiteral("9"), name, mixed, l.v("CdINSDepNew"),
                      nullWhenEmpty(article), particle, pole);
    }

    // The inserts in their order, then each changed town once.
    quint8 Write(int row) {
        // Traces are held back until now. Had they been written while the lines were played, an
        // abandoned batch would leave messages for work that the line-by-line route then traces
        // again.
        for (const QString& t : traces_)
            trace(t);
        // The inserts go first since a change may concern a town added in this run, or name one as
        // its pole; the UPDATE would otherwise miss the row or break the foreign key.
        if (!inserts_.empty() && !lg().ExecuteRows(insertSql(), inserts_)) {
            TMaj::AddErrorDetails(row);
            return 2;
        }
        // One statement for each set of columns changed, the towns in the order of their first
        // change.
        std::vector<std::pair<QString, std::vector<QVariantList>>> groups;
        // A hash has no useful order, so changeOrder_ gives the sequence. Towns with the same SQL
        // text share a group, and as that text depends just on the two flags there are at most
        // four groups.
        for (const int key : changeOrder_) {
            const Change& c = changes_[key];
            QString sql = QStringLiteral("UPDATE VILLES SET ACTUAL = :pParam0");
            QVariantList values{c.actual};
            if (c.names) {
                sql += QStringLiteral(", NM_V_MIN = :pParam1, ART_V = :pParam2, CHA_V = :pParam3");
                values << c.nameMin << c.art << c.cha;
            }
            if (c.pole) {
                // The size of the list is the number of the next parameter. With names changed the
                // pole is :pParam4 and the key :pParam5; without them they are :pParam1 and
                // :pParam2.
                sql += QStringLiteral(", ID_POLE_V = :pParam") + QString::number(values.size());
                values << c.poleValue;
            }
            sql += QStringLiteral(" WHERE ID_V = :pParam") + QString::number(values.size());
            values << key;
            auto g = std::find_if(groups.begin(), groups.end(),
                                  [&](const auto& e) { return e.first == sql; });
            if (g == groups.end())
                g = groups.insert(groups.end(), {sql, {}});
            g->second.push_back(values);
        }
        for (const auto& [sql, rows] : groups)
            if (!lg().ExecuteRows(sql, rows)) {
                TMaj::AddErrorDetails(row);
                return 2;
            }
        return 0;
    }

private:
    struct Town {
        // An empty optional stands for NULL, which matches no number. Doubles are used so that an
        // odd stored value can be recognised by whole() instead of being silently cut to an int.
        std::optional<double> id, clp, number, pole;
        QString dep, name, actual, depName;
        bool depNull = false, depNameNull = false;
        QVariant nameMin, art, cha;
    };
    // The state is set by each change, while names and pole say whether the other columns belong
    // in the UPDATE. A column whose flag is off must stay out of the statement, or it would be
    // overwritten with NULL.
    struct Change {
        QString actual;
        bool names = false, pole = false;
        QVariant nameMin, art, cha, poleValue;
    };
    // index -1 means no match. ambiguous means that two matching rows differ, so the engine's pick
    // cannot be foretold.
    struct Found {
        int index = -1;
        bool ambiguous = false;
    };

    // True for a present, integral value that fits an int: 345 passes, 12.5 and 3e9 do not.
    static bool whole(const std::optional<double>& v) {
        return v && *v == double(qint64(*v)) && std::abs(*v) < 2e9;
    }
    static QString trimmedRight(QString t) {
        while (t.endsWith(u' '))
            t.chop(1);
        return t;
    }
    // A number of a numeric column: SQLite may hold a text there, which no number matches.
    static bool number(const QVariant& v, std::optional<double>& out) {
        // NULL is accepted and leaves the optional empty; false is kept for a value that has to
        // stop the batch.
        if (v.isNull())
            return true;
        if (lg().Kind() != tbPostGre && v.metaType().id() == QMetaType::QString)
            return false;
        bool ok = false;
        out = v.toString().toDouble(&ok);
        return ok;
    }
    // A text of a text column: on SQLite any other type compares by other rules.
    bool text(const QVariant& v, QString& out) const {
        // NULL becomes a null string, which index() and find() test for so that it matches
        // nothing.
        if (v.isNull()) {
            out = QString();
            return true;
        }
        if (lg().Kind() != tbPostGre && v.metaType().id() != QMetaType::QString)
            return false;
        out = v.toString();
        return true;
    }
    // These three bring a text to the form in which its column compares. With a CHAR column "01 "
    // and "01" are the same key; with the other types the blank counts.
    QString depKey(const QString& v) const { return depPadded_ ? trimmedRight(v) : v; }
    QString nameKey(const QString& v) const { return namePadded_ ? trimmedRight(v) : v; }
    QString actualKey(const QString& v) const { return actualPadded_ ? trimmedRight(v) : v; }
    // NULLs share the key "-", because GROUP BY puts them in one group, and 17 digits keep two
    // different doubles apart.
    static QString numberKey(const std::optional<double>& v) {
        return v ? QString::number(*v, 'g', 17) : QStringLiteral("-");
    }

    void index(int i) {
        // To be called after each push_back into towns_. A town whose number, key or department is
        // missing or unusable is left out of that index alone and can still be reached through the
        // others.
        const Town& t = towns_[size_t(i)];
        if (whole(t.number) && !t.name.isNull())
            byName_[QString::number(qint64(*t.number)) + u'|' + nameKey(t.name)].push_back(i);
        if (whole(t.id))
            byKey_[int(*t.id)].push_back(i);
        if (!t.dep.isNull())
            byDep_[depKey(t.dep)].push_back(i);
    }

    // The lookups compare with "=": an empty text is NULL there and matches nothing.
    Found find(const QString& dep, const QString& commune, const QString& name,
               const QStringList& states, std::optional<double> pole) const {
        // Returns the first town that fits, and looks on through the rest to learn whether another
        // one fits too. The optional pole narrows the search for the second-run check, where a
        // town without a pole does not count.
        Found f;
        if (dep.isEmpty() || name.isEmpty())
            return f;
        const auto hit = byName_.constFind(integerText(commune) + u'|' + nameKey(name));
        if (hit == byName_.constEnd())
            return f;
        for (const int i : *hit) {
            const Town& t = towns_[size_t(i)];
            if (t.dep.isNull() || depKey(t.dep) != depKey(dep) || t.actual.isNull() ||
                !states.contains(actualKey(t.actual)))
                continue;
            if (pole && (!t.pole || *t.pole != *pole))
                continue;
            // Rows after the first only matter for the ambiguity test; the chosen index does not
            // change.
            if (f.index < 0) {
                f.index = i;
                continue;
            }
            // The engine returns either row: only rows that read alike can be told apart.
            const Town& first = towns_[size_t(f.index)];
            if (first.id != t.id || first.name != t.name || first.nameMin != t.nameMin ||
                first.art != t.art || first.cha != t.cha)
                f.ambiguous = true;
        }
        return f;
    }

    // Creates the record on first use and notes its turn in changeOrder_. Going through changes_
    // directly would create a record that Write does not see.
    Change& change(int key) {
        if (!changes_.contains(key))
            changeOrder_.push_back(key);
        return changes_[key];
    }

    // Unlike townInsert, the state is a parameter and ID_POLE_V is in the list for each row, NULL
    // if the town has no pole. One text therefore fits new, delegated and closed towns alike, and
    // their order can be kept in a single ExecuteRows call.
    QString insertSql() const {
        return QStringLiteral("INSERT INTO VILLES (ID_V, CL_P, CL_V, CD_INS_V, ACTUAL, NM_V, "
                              "NM_V_MIN, CODE_DEP, ") +
               (withDep_ ? QStringLiteral("NM_DEP_MIN, ") : QString()) +
               QStringLiteral("ART_V, CHA_V, ID_POLE_V) SELECT ") + intParam(0) +
               QStringLiteral(", V2.CL_P, MAX(V2.CL_V)+1, ") + intParam(1) +
               QStringLiteral(", :pParam2, :pParam3, :pParam4, :pParam5, ") +
               (withDep_ ? QStringLiteral("V2.NM_DEP_MIN, ") : QString()) +
               QStringLiteral(":pParam6, :pParam7, ") + intParam(8) +
               QStringLiteral(" FROM VILLES V2 WHERE V2.CODE_DEP = CODE_DEP AND V2.CODE_DEP = "
                              ":pParam9") +
               (withDep_ ? QStringLiteral(" AND V2.NM_DEP_MIN IS NOT NULL") : QString()) +
               QStringLiteral(" GROUP BY V2.CL_P") +
               (withDep_ ? QStringLiteral(", V2.NM_DEP_MIN") : QString());
    }

    // One row per department key (and department name) of the towns of that code, as
    // INSERT ... SELECT ... GROUP BY gives, or none.
    bool insert(int key, int commune, const QString& state, const QString& name,
                const QString& mixed, const QString& dep, const QVariant& article,
                const QString& particle, const QVariant& pole) {
        // A bound code is compared by the engine's rules for its type: only plain codes here.
        if (dep.isEmpty() || dep.endsWith(u' '))
            return false;
        // Ten values for :pParam0 to :pParam9; the department comes twice, once as the stored code
        // and once for the WHERE clause.
        inserts_.push_back({key, commune, state, name, mixed, dep, article, particle, pole, dep});
        // Works out which rows the SELECT will return, by gathering the distinct pairs of CL_P and
        // department name among the department's towns. Towns added earlier in the run are in
        // byDep_ and count as well, as they do for the engine.
        std::vector<std::pair<std::optional<double>, QString>> groups;
        for (const int i : byDep_.value(depKey(dep))) {
            const Town& t = towns_[size_t(i)];
            if (withDep_ && t.depName.isNull())
                continue;
            const QString dn = withDep_ ? t.depName : QString();
            bool seen = false;
            for (const auto& g : groups)
                seen = seen || (numberKey(g.first) == numberKey(t.clp) && g.second == dn);
            if (!seen)
                groups.push_back({t.clp, dn});
        }
        // Rows of one key: a primary key refuses the second, which stops the run there; line by
        // line keeps the lines before it.
        if (groups.size() > 1)
            return false;
        // With no town in that department the group list is empty: the queued insert then adds
        // nothing, and the copy gains nothing either. CL_V is not kept, since no lookup reads it.
        for (const auto& g : groups) {
            Town t;
            t.id = double(key);
            t.clp = g.first;
            t.number = double(commune);
            t.dep = dep;
            t.name = name;
            t.nameMin = mixed;
            t.art = article;
            t.cha = particle;
            t.actual = state;
            if (!pole.isNull())
                t.pole = pole.toDouble();
            t.depName = g.second;
            towns_.push_back(std::move(t));
            index(int(towns_.size()) - 1);
        }
        return true;
    }

    bool withDep_;
    // Set by Load from the PostgreSQL column types; on SQLite they stay false and texts are
    // compared blanks included.
    bool depPadded_ = false, namePadded_ = false, actualPadded_ = false;
    std::vector<Town> towns_;
    QHash<QString, std::vector<int>> byName_; // "CD_INS_V|NM_V" to rows
    QHash<QString, std::vector<int>> byDep_;
    QHash<int, std::vector<int>> byKey_;
    // Value rows for insertSql(), in the order of the lines. The order counts, as each insert
    // takes the highest CL_V left by those before it.
    std::vector<QVariantList> inserts_;
    QHash<int, Change> changes_;
    std::vector<int> changeOrder_;
    QStringList traces_;
};

// The postal-code resources' lines are of one form each; lines of that form are loaded in
// batches into a work table and applied by one statement, in place of one statement a line.
// Any other line, or script-only mode, runs the resource line by line.
struct PostalTriple {
    QString code, department;
    int commune;
};
// A line of the postal-code resources read by hand: a regular expression a line costs more than
// the load itself.
bool takeText(QStringView& s, QStringView text) {
    // Consumes the text when the view starts with it; otherwise the view stays where it was and
    // the caller gives up the line.
    if (!s.startsWith(text))
        return false;
    s = s.mid(text.size());
    return true;
}
// Takes at most most accepted characters from the front. With fewer than least it returns an empty
// view and consumes nothing; as the callers ask for at least one character, empty means refused.
template <class F>
QStringView takeSpan(QStringView& s, F accepted, qsizetype least, qsizetype most) {
    qsizetype n = 0;
    while (n < s.size() && n < most && accepted(s[n]))
        ++n;
    if (n < least)
        return {};
    const QStringView taken = s.left(n);
    s = s.mid(n);
    return taken;
}
// Accepts a line only if it has exactly the expected form from first to last character. For
// example UPDATE VILLES SET CODE_PTT='01000' WHERE CODE_DEP LIKE '01%' AND CD_INS_V=53 gives code
// 01000, department 01 and commune 53. out is set only on success.
bool parsePostalLine(QStringView s, bool insee, PostalTriple& out) {
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    const auto depChar = [&](QChar c) { return digit(c) || c == u'A' || c == u'B'; };
    const QStringView head =
        insee ? QStringView(u"INSERT INTO COMM_PTT_TMP(COM_PTT, CD_DEP, CODE_PTT) SELECT C.CD_CO, "
                            u"C.CD_DEP, '")
              : QStringView(u"UPDATE VILLES SET CODE_PTT='");
    const QStringView middle =
        insee ? QStringView(u"' FROM INS_COMMUNE C, INS_DEPARTEMENT D WHERE C.CD_DEP = D.CD_DEP "
                            u"AND D.CODE_DEP LIKE '")
              : QStringView(u"' WHERE CODE_DEP LIKE '");
    const QStringView tail =
        insee ? QStringView(u"%' AND C.COM_CO = ") : QStringView(u"%' AND CD_INS_V=");
    if (!takeText(s, head))
        return false;
    const QStringView code = takeSpan(s, digit, 5, 5);
    if (code.isEmpty() || !takeText(s, middle))
        return false;
    // Two or three characters, digits or the letters A and B, which admits codes such as 2A and
    // 971.
    const QStringView dep = takeSpan(s, depChar, 2, 3);
    if (dep.isEmpty() || !takeText(s, tail))
        return false;
    const QStringView number = takeSpan(s, digit, 1, s.size());
    // Anything after the number, even a blank or a semicolon, refuses the line, so that no extra
    // condition is lost by reading just its values.
    if (number.isEmpty() || !s.isEmpty())
        return false;
    out = {code.toString(), dep.toString(), number.toInt()};
    return true;
}
// All or nothing: a single line of another form returns false and sends the whole resource to the
// script route. Blank lines are skipped, and so is the DELETE of the INSEE resource, because
// loadPostalCodes empties the table itself.
bool parsePostalLines(const QStringList& lines, bool insee, std::vector<PostalTriple>& out) {
    out.reserve(size_t(lines.size()));
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty() ||
            (insee && line == QLatin1String("DELETE FROM COMM_PTT_TMP")))
            continue;
        PostalTriple t;
        if (!parsePostalLine(line, insee, t))
            return false;
        out.push_back(std::move(t));
    }
    return true;
}

// Leaves COMM_PTT_TMP filled in the INSEE layout, for UpdatePostalCodes to copy from, or updates
// VILLES directly in the other. Whichever route is taken, the return value follows the usual 0 to
// 2 scale.
quint8 loadPostalCodes(TMaj& updater, const QString& resource, bool insee, int row) {
    const auto lines = MajServices().LoadResource(resource, QStringLiteral("RCDATA"));
    std::vector<PostalTriple> triples;
    // The order of the tests matters: lines is dereferenced only once it is known to be there. A
    // resource that failed to load also goes to RunResourceScript, which then decides the result.
    if (!lines || updater.IsScriptOnly() || !parsePostalLines(*lines, insee, triples))
        return updater.RunResourceScript(resource, QStringLiteral("RCDATA"),
                                         insee ? QStringLiteral(" Remplissage de la table "
                                                                "temporaire")
                                               : QString(),
                                         true);
    TTable source(QStringLiteral("COMM_PTT_SRC"));
    source.AddColumn(QStringLiteral("CODE_PTT"), updater.VarCharType(5));
    source.AddColumn(QStringLiteral("CODE_DEP"), updater.VarCharType(3));
    source.AddColumn(QStringLiteral("COM_NUM"), updater.NumberType(10));
    // A table of that name may remain from an interrupted run; it is dropped so that its rows do
    // not mix with the new ones.
    if (updater.TableExists(source.Name))
        updater.DropTable(source.Name);
    if (updater.CreateTable(source) == 2)
        return 2;
    std::vector<QVariantList> rows;
    rows.reserve(triples.size());
    for (const PostalTriple& t : triples)
        rows.push_back({t.code, t.department, t.commune});
    QString error;
    quint8 result = 0;
    // From here on each step runs only if the one before it succeeded, and each branch sets result
    // instead of returning, so that the drop at the end is reached on failure too.
    if (!BatchInsert(
            *updater.RunConnexion().Connexion, source.Name,
            {QStringLiteral("CODE_PTT"), QStringLiteral("CODE_DEP"), QStringLiteral("COM_NUM")},
            rows, &error)) {
        Services().LogError(error, source.Name);
        TMaj::AddErrorDetails(row);
        result = 2;
    } else if (updater.CreateIndex(QStringLiteral("IDX_COMM_PTT_SRC"), source.Name,
                                   QStringLiteral("CODE_DEP, COM_NUM")) == 2) {
        result = 2;
    } else if (insee) {
        // The && skips the insert when the DELETE fails. DISTINCT merges repeated lines, and the
        // department code is trimmed because the codes parsed from the resource carry no padding.
        result =
            run(row, QStringLiteral("DELETE FROM COMM_PTT_TMP"), {}) &&
                    run(row,
                        QStringLiteral(
                            "INSERT INTO COMM_PTT_TMP(COM_PTT, CD_DEP, CODE_PTT) SELECT "
                            "DISTINCT C.CD_CO, C.CD_DEP, S.CODE_PTT FROM INS_COMMUNE C, "
                            "INS_DEPARTEMENT D, COMM_PTT_SRC S WHERE C.CD_DEP = D.CD_DEP AND ") +
                            updater.SqlTrim(QStringLiteral("D.CODE_DEP")) +
                            QStringLiteral(" = S.CODE_DEP AND C.COM_CO = S.COM_NUM"),
                        {})
                ? 0
                : 2;
    } else {
        // Line by line the last of a commune's codes stays; the lines run in the order of the
        // codes, so that is the greatest one.
        result = run(row,
                     QStringLiteral("UPDATE VILLES SET CODE_PTT = (SELECT MAX(S.CODE_PTT) FROM "
                                    "COMM_PTT_SRC S WHERE S.CODE_DEP = ") +
                         updater.SqlTrim(QStringLiteral("VILLES.CODE_DEP")) +
                         QStringLiteral(" AND S.COM_NUM = VILLES.CD_INS_V) WHERE EXISTS (SELECT 1 "
                                        "FROM COMM_PTT_SRC S WHERE S.CODE_DEP = ") +
                         updater.SqlTrim(QStringLiteral("VILLES.CODE_DEP")) +
                         QStringLiteral(" AND S.COM_NUM = VILLES.CD_INS_V)"),
                     {})
                     ? 0
                     : 2;
    }
    updater.DropTable(source.Name);
    return result;
}

} // namespace

void SetTownMergerLineByLine(bool on) {
    townLinesOneByOne() = on;
}

// ---- resources ----

quint8 TResourceText::Load(const QString& name) {
    // Cleared before loading, so a failed load leaves an empty resource and not the lines of the
    // previous one.
    Lines.clear();
    const auto lines = MajServices().LoadResource(name, QStringLiteral("RCDATA"));
    if (!lines)
        return 2;
    for (const QString& l : *lines) {
        QString text = l;
        // CRLF is replaced before the lone CR; the other way round "a\r\nb" would become two line
        // breaks, and the empty line between them would end the merger loop, which stops at the
        // first empty line.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
        Lines << text.split(u'\n');
    }
    return 0;
}

// An index outside the list gives an empty text, not an error.
QString TResourceText::Line(int index) const {
    return Lines.value(index);
}

// Commas separate the items except between two bars, and the bars themselves are dropped:
// NomCommNew=|Val, Bourg|,CdActual=9 gives "NomCommNew=Val, Bourg" and "CdActual=9". An empty line
// gives an empty list, which UpdateNewCommunes takes as the end of the resource.
QStringList ParseResourceLine(const QString& line) {
    QStringList items;
    QString current;
    bool quoted = false, any = false;
    for (const QChar c : line) {
        if (c == u'|') {
            quoted = !quoted;
            any = true;
        } else if (c == u',' && !quoted) {
            items << current;
            current.clear();
        } else {
            current += c;
            any = true;
        }
    }
    if (any || !current.isEmpty())
        items << current;
    return items;
}

// The first matching item wins. The "=" is part of the prefix, so a key does not match a longer
// one that begins with the same letters, and the value may itself contain "=".
QString ResourceValue(const QStringList& items, const QString& key) {
    const QString prefix = key + u'=';
    for (const QString& item : items)
        if (item.startsWith(prefix))
            return item.mid(prefix.size());
    return {};
}

// ---- operations ----

quint8 UpdateNewCommunes(TMaj& updater, const QString& resourceName) {
    // Has to come first, as the lookups, statements and key reads below go through the shared
    // updater.
    SetSharedLogUpdater(&updater);
    const int row = TMaj::AddStatusRow(QStringLiteral(" Ajout et mise à jour des communes "
                                                      "nouvelles") +
                                       resourceSuffixes().value(resourceName));
    updater.SetRowProgress(row, 0);
    // This one test picks the layout for the whole run: the preparation, the in-memory route and
    // the line functions all follow it.
    const bool insee = updater.TableExists(QStringLiteral("INS_COMMUNE"));
    bool withDepartmentName = false;
    quint8 result = 0;
    auto combine = [&](quint8 r) { result = TMaj::CombineResults(result, r); };
    if (insee) {
        if (!updater.ColumnExists(QStringLiteral("INS_COMMUNE"), QStringLiteral("ID_POLE_CO")))
            combine(updater.AddColumn(QStringLiteral("INS_COMMUNE"), QStringLiteral("ID_POLE_CO"),
                                      updater.NumberType(10)));
        if (!updater.ConstraintExists(QStringLiteral("INS_COMMUNE"), QStringLiteral("FK_POLE_CO")))
            combine(updater.AddForeignKey(QStringLiteral("INS_COMMUNE"),
                                          QStringLiteral("ID_POLE_CO"),
                                          QStringLiteral("FK_POLE_CO"),
                                          QStringLiteral("INS_COMMUNE"), QStringLiteral("CD_CO")));
    } else {
        const QString villes = QStringLiteral("VILLES");
        // Both constraints are taken off before the department codes and the town key are
        // reworked; FK_POLE_V is put back below once ID_V and ID_POLE_V are there.
        if (updater.ConstraintExists(villes, QStringLiteral("IDX_VILLES")))
            updater.DropConstraintIfExists(villes, QStringLiteral("IDX_VILLES"));
        if (updater.ConstraintExists(villes, QStringLiteral("FK_POLE_V")))
            updater.DropConstraintIfExists(villes, QStringLiteral("FK_POLE_V"));
        combine(FixTownDepartmentCodes(row));
        // The flag outlives a run, so it is cleared here: AddTownKey is skipped when ID_V exists,
        // and an old refusal would then block the foreign key.
        townKeyRefused() = false;
        if (!updater.ColumnExists(villes, QStringLiteral("ID_V")))
            combine(AddTownKey(row));
        if (!updater.ColumnExists(villes, QStringLiteral("ID_POLE_V")))
            combine(updater.AddColumn(villes, QStringLiteral("ID_POLE_V"), updater.NumberType(10)));
        // Without the town key no foreign key can refer to it: the statement would only fail.
        if (!townKeyRefused() && !updater.ConstraintExists(villes, QStringLiteral("FK_POLE_V")))
            combine(updater.AddForeignKey(villes, QStringLiteral("ID_POLE_V"),
                                          QStringLiteral("FK_POLE_V"), villes,
                                          QStringLiteral("ID_V")));
        withDepartmentName = updater.ColumnExists(villes, QStringLiteral("NM_DEP_MIN"));
    }
    // A warning from the preparation lets the lines run; only a failure stops them, as the columns
    // they write might be missing.
    if (result != 2) {
        TResourceText resource;
        if (resource.Load(resourceName) != 0) {
            TMaj::AddRowDetail(row, QStringLiteral("Erreur lors du chargement du fichier de "
                                                   "ressources."));
            result = 2;
        } else {
            // The outcome of the lines replaces a warning of the preparation.
            result = 0;
            mergerKeys() = KeyCounter();
            // Counting in memory relies on the inserts really being executed; in script-only mode
            // keys keep coming from NextId.
            mergerKeys().local = !updater.IsScriptOnly();
            TWorkIndexes indexes(updater, mergerIndexOptions(updater.RunConnexion()));
            // The INSEE layout is played in memory below.
            if (!insee && updater.RunConnexion().Data) {
                // The first index serves the town lookups, the second the inserts, which read the
                // towns of a department for their highest CL_V.
                indexes.Add(QStringLiteral("IDX_MAJ_VILLES_INS"), QStringLiteral("VILLES"),
                            QStringLiteral("CD_INS_V"));
                indexes.Add(QStringLiteral("IDX_MAJ_VILLES_DEP"), QStringLiteral("VILLES"),
                            QStringLiteral("CODE_DEP"));
            }
            knownTowns() = KnownTowns();
            if (!insee && !updater.IsScriptOnly() && updater.RunConnexion().Data)
                knownTowns().Load();
            // Empties the set of known towns on each way out of this block, the early returns
            // included, so that a later run does not rely on towns that may have changed since.
            struct Off {
                ~Off() { knownTowns() = KnownTowns(); }
            } off;
            // Lives outside the loops because it spans lines: a line with CommPpale=1 sets it, and
            // the following lines join their former commune to that same new one until the next
            // such line.
            int pole = 0;
            const int n = resource.Count();
            if (insee && !updater.IsScriptOnly()) {
                InseeMergerBatch batch;
                bool ok = batch.Load(row);
                // The lines only alter the copy and return 0, so their results are not read; a
                // failure can come from Load or from Write.
                for (int i = 0; ok && i < n; ++i) {
                    Line line{ParseResourceLine(resource.Line(i))};
                    if (line.items.isEmpty())
                        break;
                    if (line.v("CommPpale") == QLatin1String("1"))
                        batch.NewCommune(line, pole);
                    batch.FormerCommune(line, pole);
                }
                result = ok ? batch.Write(row) : 2;
                updater.SetRowProgress(row, 100);
                TMaj::SetRowResult(row, result);
                return result;
            }
            const ado::TTypeBase kind = updater.Kind();
            if (!insee && !updater.IsScriptOnly() && updater.RunConnexion().Data &&
                !townLinesOneByOne() && (kind == ado::tbSQLite || kind == tbPostGre)) {
                TownMergerBatch batch(withDepartmentName);
                bool ok = batch.Load();
                for (int i = 0; ok && i < n; ++i) {
                    Line line{ParseResourceLine(resource.Line(i))};
                    if (line.items.isEmpty())
                        break;
                    // A principal line describes both a new and a former commune, so it goes on to
                    // FormerCommune as well; the new one must come first, to supply the pole.
                    if (line.v("CommPpale") == QLatin1String("1"))
                        ok = batch.NewCommune(line, pole);
                    ok = ok && batch.FormerCommune(line, pole);
                }
                // Once the batch has accepted all lines its Write result is final, even when it is
                // a failure. The line-by-line route is meant for a batch that gave up before
                // writing, and would otherwise repeat work already sent.
                if (ok) {
                    result = batch.Write(row);
                    updater.SetRowProgress(row, 100);
                    TMaj::SetRowResult(row, result);
                    return result;
                }
                // Nothing was written: the keys are counted again from the table.
                mergerKeys() = KeyCounter();
                mergerKeys().local = true;
                // The abandoned batch may have left a key here that was given to no row.
                pole = 0;
            }
            for (int i = 0; i < n; ++i) {
                // Integer percentage of the lines begun: the third of eight shows 37. n is at
                // least 1 inside the loop, so the division is defined.
                updater.SetRowProgress(row, (i + 1) * 100 / n);
                Line line{ParseResourceLine(resource.Line(i))};
                if (line.items.isEmpty()) {
                    updater.SetRowProgress(row, 100);
                    break;
                }
                if (line.v("CommPpale") == QLatin1String("1")) {
                    // Each call returns 0 or 2, so overwriting result loses no warning, and the
                    // loop ends at the first failure with the value to report.
                    result = insee ? UpsertNewCommuneInsee(line, row, pole)
                                   : UpsertNewCommuneTown(line, withDepartmentName, row, pole);
                    if (result == 2)
                        break;
                }
                result = insee ? UpsertFormerCommuneInsee(line, pole, row)
                               : UpsertFormerCommuneTown(line, pole, withDepartmentName, row);
                if (result == 2)
                    break;
            }
        }
    }
    TMaj::SetRowResult(row, result);
    return result;
}

// Copies to each town the code of its department, found through CL_P, where the two differ. A town
// whose CODE_DEP is NULL is left as it is, since "<>" with NULL is not true. The shared updater
// must be installed beforehand.
quint8 FixTownDepartmentCodes(int row) {
    QString sql;
    switch (lg().Kind()) {
    case tbOracle:
        // Trimming both sides keeps codes that differ just in their padding from being rewritten
        // at each run.
        sql = QStringLiteral("UPDATE VILLES V SET V.CODE_DEP = (   SELECT D.CD_INS_P   FROM DEPART "
                             "D   WHERE D.CL_P = V.CL_P) WHERE Trim(V.CODE_DEP) <> (   SELECT "
                             "Trim(D2.CD_INS_P)   FROM DEPART D2   WHERE D2.CL_P = V.CL_P)");
        break;
    case tbAccess:
        sql = QStringLiteral("UPDATE VILLES V INNER JOIN DEPART D ON D.CL_P = V.CL_P SET "
                             "V.CODE_DEP = D.CD_INS_P WHERE V.CODE_DEP <> D.CD_INS_P");
        break;
    default:
        // The joined update form runs on no other engine; a correlated one runs on all.
        sql = QStringLiteral("UPDATE VILLES SET CODE_DEP = (SELECT D.CD_INS_P FROM DEPART D WHERE "
                             "D.CL_P = VILLES.CL_P) WHERE EXISTS (SELECT 1 FROM DEPART D WHERE "
                             "D.CL_P = VILLES.CL_P AND D.CD_INS_P <> VILLES.CODE_DEP)");
    }
    return run(row, sql, {}) ? 0 : 2;
}

// Gives VILLES a single-column key in three stages: add and fill ID_V, remove the old keys, then
// declare the new one. Called only when ID_V is missing, as it recomputes the key of each town.
// The shared updater has to be in place.
quint8 AddTownKey(int row) {
    const QString villes = QStringLiteral("VILLES");
    const quint8 first = lg().AddColumn(villes, QStringLiteral("ID_V"), lg().NumberType(10));
    if (first == 2)
        return 2;
    // Department 12 and town 345 give 12345. The keys are distinct as long as CL_V stays below
    // 1000, and a NULL in either column gives a NULL key, which is tested further down.
    if (!run(row, QStringLiteral("UPDATE VILLES SET ID_V = (CL_P*1000 + CL_V)"), {}))
        return 2;
    // A table can have one primary key, so the earlier ones go before PK_VILLES is added; each is
    // checked first, as databases differ in which they have.
    for (const char* c : {"PK_VILLES", "PK_VILLES_CL", "idx_Villes"})
        if (lg().ConstraintExists(villes, QLatin1String(c)))
            lg().DropConstraintIfExists(villes, QLatin1String(c));
    // SQL Server refuses a primary key on a nullable column, so this must precede the creation of
    // the key and follow the filling of ID_V.
    if (lg().Kind() == tbSQLServer)
        lg().ModifyColumnNullAttribute(villes, QStringLiteral("ID_V"), lg().NumberType(10), true);
    else if (lg().Kind() == tbAccess)
        lg().ModifyColumnNullAttribute(villes, QStringLiteral("ART_V"), lg().VarCharType(10),
                                       false);
    // The name may belong to a constraint or to a plain index, so both forms are removed, the
    // index only if it is still there.
    lg().DropConstraintIfExists(villes, QStringLiteral("idx_ART_V"));
    if (lg().IndexExists(villes, QStringLiteral("idx_ART_V")))
        lg().DropIndex(QStringLiteral("idx_ART_V"), villes);
    // A town without department or number has no key: every engine but SQLite refuses the
    // primary key, and on PostgreSQL the refused statement would stop the replay of the step's
    // script where the run itself only warned. SQLite goes without it too, so that both end
    // with the same table.
    townKeyRefused() = false;
    {
        const Lookup incomplete = lookup(
            QStringLiteral("SELECT COUNT(*) FROM VILLES WHERE CL_P IS NULL OR CL_V IS NULL"));
        // Returns a warning, not a failure, so the merger still runs. The flag tells
        // UpdateNewCommunes to leave out the foreign key on ID_V. If the count itself fails, the
        // primary key is attempted as usual.
        if (incomplete.ok && incomplete.found && incomplete.values[0].toLongLong() > 0) {
            townKeyRefused() = true;
            TMaj::AddRowDetail(row, QStringLiteral("Villes sans département ou sans numéro : "
                                                   "clé primaire de VILLES non ajoutée."));
            return TMaj::CombineResults(first, 1);
        }
    }
    // A failure here is not final: an existing PK_CITY counts as success, and otherwise the key is
    // tried once more under that name.
    if (lg().AddPrimaryKey(villes, QStringLiteral("ID_V"), QStringLiteral("PK_VILLES")) != 2)
        return first;
    if (lg().ConstraintExists(villes, QStringLiteral("PK_CITY")))
        return 0;
    return TMaj::CombineResults(
        first, lg().AddPrimaryKey(villes, QStringLiteral("ID_V"), QStringLiteral("PK_CITY")));
}

// In the INSEE layout the codes pass through the work table COMM_PTT_TMP and only new triples
// reach COMMUNE_PTT, so running it again adds no duplicates. In the other layout each town has one
// code, which is overwritten in place.
quint8 UpdatePostalCodes(TMaj& updater) {
    SetSharedLogUpdater(&updater);
    const int row = TMaj::AddStatusRow(QStringLiteral(" Ajout et mise à jour des codes postaux"));
    quint8 result = 0;
    if (updater.TableExists(QStringLiteral("INS_COMMUNE"))) {
        TTable work(QStringLiteral("COMM_PTT_TMP"));
        work.AddColumn(QStringLiteral("COM_PTT"), updater.NumberType(10));
        work.AddColumn(QStringLiteral("CD_DEP"), updater.NumberType(10));
        work.AddColumn(QStringLiteral("CODE_PTT"), updater.VarCharType(5));
        work.SetStorage(QStringLiteral("10K"), QStringLiteral("10K"), QStringLiteral("0"));
        // Anything but 0, a warning included, skips the loading and the drop below.
        result = updater.CreateTable(work);
        if (result == 0) {
            result = loadPostalCodes(updater, QStringLiteral("CP_2016_INS_COMMUNE"), true, row);
            if (result == 0) {
                // Only the missing triples are added, on every engine (MINUS is Oracle's).
                const QString copy =
                    updater.Kind() == tbOracle
                        ? QStringLiteral("INSERT INTO COMMUNE_PTT(COM_PTT, CD_DEP, CODE_PTT) "
                                         "SELECT COM_PTT, CD_DEP, CODE_PTT FROM COMM_PTT_TMP "
                                         "MINUS SELECT COM_PTT, CD_DEP, CODE_PTT FROM "
                                         "COMMUNE_PTT")
                        : QStringLiteral("INSERT INTO COMMUNE_PTT(COM_PTT, CD_DEP, CODE_PTT) "
                                         "SELECT DISTINCT T.COM_PTT, T.CD_DEP, T.CODE_PTT FROM "
                                         "COMM_PTT_TMP T WHERE NOT EXISTS (SELECT 1 FROM "
                                         "COMMUNE_PTT P WHERE P.COM_PTT = T.COM_PTT AND P.CD_DEP "
                                         "= T.CD_DEP AND P.CODE_PTT = T.CODE_PTT)");
                if (!run(row, copy, {}))
                    result = 2;
            }
            // Reached whether the loading and the copy succeeded or not, so the work table does
            // not stay behind.
            updater.DropTable(QStringLiteral("COMM_PTT_TMP"));
        }
    } else {
        result = loadPostalCodes(updater, QStringLiteral("CP_2016_VILLES"), false, row);
    }
    TMaj::SetRowResult(row, result);
    return result;
}

// Updates the current department with this code or adds it, so a second call with the same code
// changes the row instead of adding one. ART_P is written as NULL in both cases.
quint8 AddDepartments(TMaj& updater, const QString& code, const QString& name,
                      const QString& mixedCaseName, const QString&, const QString& particle) {
    SetSharedLogUpdater(&updater);
    const int row = TMaj::AddStatusRow(QStringLiteral(" Ajout de départements"));
    // A database without DEPART has nothing to complete, which counts as success.
    if (!updater.TableExists(QStringLiteral("DEPART"))) {
        TMaj::SetRowResult(row, 0);
        return 0;
    }
    const Lookup found = lookup(QStringLiteral("SELECT CL_P FROM DEPART WHERE CD_INS_P = ") +
                                quoted(code) + QStringLiteral(" AND ACTUAL = '1'"));
    if (!found.ok) {
        TMaj::AddErrorDetails(row);
        return 2;
    }
    // The search covers current departments only: if the code exists just on a row with another
    // state, a new row with its own key is added.
    const int key = found.found
                        ? found.values[0].toInt()
                        : fonctions().NextId(QStringLiteral("DEPART"), QStringLiteral("CL_P"));
    // Both statements use the same six parameter numbers, so one value list serves either. In the
    // UPDATE the key is :pParam0 although it stands last in the text.
    const QString sql =
        found.found
            ? QStringLiteral("UPDATE DEPART SET CD_INS_P = :pParam1, ACTUAL = '1', NM_P = "
                             ":pParam2, NM_P_MIN = :pParam3, ART_P = :pParam4, CHA_P = :pParam5 "
                             "WHERE CL_P = :pParam0")
            : QStringLiteral("INSERT INTO DEPART (CL_P, CD_INS_P, ACTUAL, NM_P, NM_P_MIN, ART_P, "
                             "CHA_P) VALUES (:pParam0, :pParam1, '1', :pParam2, :pParam3, "
                             ":pParam4, :pParam5)");
    const quint8 result =
        run(row, sql, {key, code, name, mixedCaseName, QVariant(), particle}) ? 0 : 2;
    TMaj::SetRowResult(row, result);
    return result;
}

} // namespace dbupgrade
