/*
 * Builds merger resources and small starting databases in memory, runs the commune, postal-code
 * and department operations on them and checks the rows left behind. A test opens one of the SQL
 * layouts through its fixture, then calls the matching case template; the template puts its own
 * resource loader into MajServices(), so the operations read the lists made here. The templates
 * ask of the fixture only what they call, such as scalar, count and the log, which lets two
 * engines share them. Operations are run twice, because a repeated update must not add rows again.
 */
#pragma once
// The communes and postal-code cases, run on SQLite and on PostgreSQL: a small merger resource
// (three new communes, one with a former commune from another department) applied twice to
// both layouts, the postal codes twice, and one department added then updated.

#include "UMajCommunes.h"
#include "maj_Fixture.h"

#include <QRegularExpression>

namespace communes_cases {

inline QString item(const char* key, const QString& value) {
    return "|" + QString(key) + "=" + value + "|";
}

// One line of the resource format, twenty keys in order.
inline QString mergerLine(const QString& newCode, const QString& newName, const QString& newMaj,
                          bool principal, const QString& oldCode, const QString& oldName,
                          const QString& oldMaj, const QString& actual) {
    // The department is the first two characters and the commune number the rest, zeros kept:
    // 01080 gives 01 and 080, and 97101 gives 97 and 101.
    const QStringList items{item("CdINSNew", newCode),
                            item("CdINSDepNew", newCode.left(2)),
                            item("CdINSCommNew", newCode.mid(2)),
                            item("NomDepNew", "x"),
                            item("NomCommNew", newName),
                            item("NomMajCommNew", newMaj),
                            item("ArtNew", ""),
                            item("CharnNew", "de"),
                            item("CdCharnNew", "0"),
                            item("CommPpale", principal ? "1" : "0"),
                            item("DtEffet", "20160101"),
                            item("CdINSOld", oldCode),
                            item("CdINSDepOld", oldCode.left(2)),
                            item("CdINSCommOld", oldCode.mid(2)),
                            item("NomCommOld", oldName),
                            item("NomMajCommOld", oldMaj),
                            item("ArtOld", ""),
                            item("CharnOld", "de"),
                            item("CdCharnOld", "0"),
                            item("CdActual", actual)};
    return items.join(",");
}

inline QStringList mergerResource() {
    // Lines of one new commune stand together, the principal one first; its former commune has the
    // same code as the new one. Arbignieu and Saint-Bois are not in the two plain starting
    // layouts, so their lines make the operation add former communes it cannot find. The empty
    // last entry is what a text ending with a line break gives when split.
    return {
        mergerLine("01080", "Champdor-Corcelles", "CHAMPDOR-CORCELLES", true, "01080", "Champdor",
                   "CHAMPDOR", "9"),
        mergerLine("01080", "Champdor-Corcelles", "CHAMPDOR-CORCELLES", false, "01119", "Corcelles",
                   "CORCELLES", "9"),
        mergerLine("49160", "Ingrandes-Le Fresne sur Loire", "INGRANDES-LE FRESNE SUR LOIRE", true,
                   "49160", "Ingrandes", "INGRANDES", "9"),
        mergerLine("49160", "Ingrandes-Le Fresne sur Loire", "INGRANDES-LE FRESNE SUR LOIRE", false,
                   "44060", "Fresne-sur-Loire", "FRESNE-SUR-LOIRE", "94"),
        mergerLine("01015", "Arboys en Bugey", "ARBOYS EN BUGEY", true, "01015", "Arbignieu",
                   "ARBIGNIEU", "9"),
        mergerLine("01015", "Arboys en Bugey", "ARBOYS EN BUGEY", false, "01340", "Saint-Bois",
                   "SAINT-BOIS", "3"),
        QString(),
    };
}

// INS_COMMUNE has no ID_POLE_CO here, yet the case reads it afterwards: the merger run has to add
// that column. COMMUNE_PTT starts empty, so its final count comes from the postal-code update
// alone.
inline const char* kInseeLayout =
    "CREATE TABLE INS_DEPARTEMENT (CD_DEP INTEGER, CODE_DEP VARCHAR(3), ACTUAL_DEP INTEGER);"
    "INSERT INTO INS_DEPARTEMENT VALUES (1, '01', 1);"
    "INSERT INTO INS_DEPARTEMENT VALUES (2, '44', 1);"
    "INSERT INTO INS_DEPARTEMENT VALUES (3, '49', 1);"
    "CREATE TABLE INS_COMMUNE (CD_CO INTEGER, COM_CO INTEGER, CD_DEP INTEGER, ACTUAL_CO INTEGER, "
    "NCC_CO VARCHAR(80), NCCENR_CO VARCHAR(80), ART_CO VARCHAR(10), CHA_CO VARCHAR(10), "
    "TNCC_CO INTEGER, DT_DEBUT_CO VARCHAR(8), DT_FIN_CO VARCHAR(8), POLE_CO VARCHAR(5), "
    "CHEFLIEU_CO INTEGER, CDC_CO INTEGER, RANG_CO INTEGER);"
    "INSERT INTO INS_COMMUNE (CD_CO, COM_CO, CD_DEP, ACTUAL_CO, NCC_CO) VALUES "
    "(1, 80, 1, 1, 'CHAMPDOR');"
    "INSERT INTO INS_COMMUNE (CD_CO, COM_CO, CD_DEP, ACTUAL_CO, NCC_CO) VALUES "
    "(2, 119, 1, 1, 'CORCELLES');"
    "INSERT INTO INS_COMMUNE (CD_CO, COM_CO, CD_DEP, ACTUAL_CO, NCC_CO) VALUES "
    "(3, 160, 3, 1, 'INGRANDES');"
    "INSERT INTO INS_COMMUNE (CD_CO, COM_CO, CD_DEP, ACTUAL_CO, NCC_CO) VALUES "
    "(4, 60, 2, 1, 'FRESNE-SUR-LOIRE');"
    "CREATE TABLE COMMUNE_PTT (COM_PTT INTEGER, CD_DEP INTEGER, CODE_PTT VARCHAR(5))";

// Champdor's department code is wrong ('1'): the department fix mends it from DEPART.
inline const char* kTownLayout =
    "CREATE TABLE DEPART (CL_P INTEGER, CD_INS_P VARCHAR(3), ACTUAL VARCHAR(1), NM_P VARCHAR(80), "
    "NM_P_MIN VARCHAR(80), ART_P VARCHAR(10), CHA_P VARCHAR(10));"
    "INSERT INTO DEPART VALUES (1, '01', '1', 'AIN', 'Ain', NULL, 'de l''');"
    "INSERT INTO DEPART VALUES (44, '44', '1', 'LOIRE-ATLANTIQUE', 'Loire-Atlantique', NULL, "
    "'de');"
    "INSERT INTO DEPART VALUES (49, '49', '1', 'MAINE-ET-LOIRE', 'Maine-et-Loire', NULL, 'de');"
    "CREATE TABLE VILLES (CL_P INTEGER, CL_V INTEGER, CD_INS_V INTEGER, ACTUAL VARCHAR(1), "
    "NM_V VARCHAR(80), NM_V_MIN VARCHAR(80), CODE_DEP VARCHAR(3), NM_DEP_MIN VARCHAR(100), "
    "ART_V VARCHAR(10), CHA_V VARCHAR(10), CODE_PTT VARCHAR(5));"
    "INSERT INTO VILLES VALUES (1, 80, 80, '1', 'CHAMPDOR', 'Champdor', '1', 'Ain', NULL, 'de', "
    "NULL);"
    "INSERT INTO VILLES VALUES (1, 119, 119, '1', 'CORCELLES', 'Corcelles', '01', 'Ain', NULL, "
    "'de', NULL);"
    "INSERT INTO VILLES VALUES (49, 160, 160, '1', 'INGRANDES', 'Ingrandes', '49', "
    "'Maine-et-Loire', NULL, 'de', NULL);"
    "INSERT INTO VILLES VALUES (44, 60, 60, '1', 'FRESNE-SUR-LOIRE', 'Fresne-sur-Loire', '44', "
    "'Loire-Atlantique', NULL, 'de', NULL)";

inline void useResources(const QStringList& mergers) {
    // The list is captured by value, as the loader is called after this function has returned. It
    // stays installed until another one replaces it, so each case sets its own before running an
    // operation.
    dbupgrade::MajServices().LoadResource =
        [mergers](const QString& name, const QString&) -> std::optional<QStringList> {
        if (name == "FIXTURE")
            return mergers;
        // Same statements as the generated resources, cut down to commune 80 of the Ain.
        if (name == "CP_2016_INS_COMMUNE")
            return QStringList{
                "DELETE FROM COMM_PTT_TMP",
                "INSERT INTO COMM_PTT_TMP(COM_PTT, CD_DEP, CODE_PTT) SELECT C.CD_CO, C.CD_DEP, "
                "'01110' FROM INS_COMMUNE C, INS_DEPARTEMENT D WHERE C.CD_DEP = D.CD_DEP AND "
                "D.CODE_DEP LIKE '01%' AND C.COM_CO = 80",
                ""};
        if (name == "CP_2016_VILLES")
            return QStringList{
                "UPDATE VILLES SET CODE_PTT='01110' WHERE CODE_DEP LIKE '01%' AND CD_INS_V=80", ""};
        return std::nullopt;
    };
}

// The status row of the last merger run.
template <class Fixture> dbupgrade::TMajRow operationRow(Fixture& f) {
    // Searches from the end, since each run adds its own row and an earlier run's would otherwise
    // be found first. Gives an empty row when none matches.
    for (auto it = f.log.Rows.rbegin(); it != f.log.Rows.rend(); ++it)
        if (it->Text.startsWith(" Ajout et mise à jour des communes nouvelles"))
            return *it;
    return {};
}

// Counts by state after one run and after a second run of the same resource.
template <class Fixture> void inseeLayout(Fixture& f, TMajProbe& maj) {
    using namespace dbupgrade;
    useResources(mergerResource());
    // The second run meets communes that are already merged; it has to recognise them, and the
    // counts must not grow.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_EQ(UpdateNewCommunes(maj, "FIXTURE"), 0)
            << operationRow(f).Details.join("\n").toStdString();
        // Three new communes are current. State 9 has Champdor, Corcelles, Ingrandes, Arbignieu
        // and Fresne-sur-Loire in its new department; state 3 has Saint-Bois and the old
        // Fresne-sur-Loire row. Four starting rows, three new communes, two unknown former ones
        // and one more row for the change of department make the ten.
        EXPECT_EQ(f.count("INS_COMMUNE WHERE ACTUAL_CO = 1"), 3);
        EXPECT_EQ(f.count("INS_COMMUNE WHERE ACTUAL_CO = 9"), 5);
        EXPECT_EQ(f.count("INS_COMMUNE WHERE ACTUAL_CO = 3"), 2);
        EXPECT_EQ(operationRow(f).Progress, 100);
    }
    const int pole =
        f.scalar("SELECT CD_CO FROM INS_COMMUNE WHERE NCC_CO = 'CHAMPDOR-CORCELLES'").toInt();
    EXPECT_EQ(f.scalar("SELECT ID_POLE_CO FROM INS_COMMUNE WHERE NCC_CO = 'CORCELLES'").toInt(),
              pole);
    // The former commune of the other department: closed there, delegated in the new one.
    EXPECT_EQ(f.scalar("SELECT DT_FIN_CO FROM INS_COMMUNE WHERE CD_CO = 4").toString(), "20160101");
    // The row in department 49 takes the new commune's number 160 instead of its former 60, which
    // belonged to department 44.
    EXPECT_EQ(f.scalar("SELECT C.COM_CO FROM INS_COMMUNE C, INS_DEPARTEMENT D WHERE C.CD_DEP = "
                       "D.CD_DEP AND D.CODE_DEP = '49' AND C.NCC_CO = 'FRESNE-SUR-LOIRE'")
                  .toInt(),
              160);

    for (int run = 0; run < 2; ++run)
        EXPECT_EQ(UpdatePostalCodes(maj), 0);
    // Commune number 80 of the Ain is now both Champdor and the new commune: two triples.
    EXPECT_EQ(f.count("COMMUNE_PTT"), 2);
    f.cnxRefresh();
    EXPECT_FALSE(TMaj::TableExists(f.globals->run(), "COMM_PTT_TMP"));
}

template <class Fixture> void townLayout(Fixture& f, TMajProbe& maj) {
    using namespace dbupgrade;
    useResources(mergerResource());
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_EQ(UpdateNewCommunes(maj, "FIXTURE"), 0)
            << operationRow(f).Details.join("\n").toStdString();
        f.cnxRefresh();
        EXPECT_EQ(f.count("VILLES WHERE ACTUAL = '1'"), 3);
        EXPECT_EQ(f.count("VILLES WHERE ACTUAL = '9'"), 5);
        EXPECT_EQ(f.count("VILLES WHERE ACTUAL = '3'"), 2);
    }
    // ID_V is not in the starting table; the run adds it and fills it to agree with the commune
    // code, 01080 becoming 1080.
    EXPECT_EQ(f.scalar("SELECT ID_V FROM VILLES WHERE NM_V = 'CHAMPDOR'").toInt(), 1080);
    EXPECT_EQ(f.scalar("SELECT CODE_DEP FROM VILLES WHERE NM_V = 'CHAMPDOR'").toString(), "01");
    const int pole = f.scalar("SELECT ID_V FROM VILLES WHERE NM_V = 'CHAMPDOR-CORCELLES'").toInt();
    EXPECT_EQ(f.scalar("SELECT ID_POLE_V FROM VILLES WHERE NM_V = 'CORCELLES'").toInt(), pole);
    // CL_V goes on from the highest of the department: 119 in CL_P 1 gives 120, although 160 is in
    // use in CL_P 49.
    EXPECT_EQ(f.scalar("SELECT CL_V FROM VILLES WHERE NM_V = 'CHAMPDOR-CORCELLES'").toInt(), 120);
    // The moved commune takes the key, number and department name of its new place, so nothing of
    // 44 and 60 is left in its state 9 row.
    EXPECT_EQ(f.scalar("SELECT CL_P || '/' || CD_INS_V || '/' || NM_DEP_MIN FROM VILLES WHERE "
                       "NM_V = 'FRESNE-SUR-LOIRE' AND ACTUAL = '9'")
                  .toString(),
              "49/160/Maine-et-Loire");

    for (int run = 0; run < 2; ++run)
        EXPECT_EQ(UpdatePostalCodes(maj), 0);
    // Depends on the mended department code: with '1' still in CODE_DEP, LIKE '01%' would not
    // match and CODE_PTT would stay NULL.
    EXPECT_EQ(f.scalar("SELECT CODE_PTT FROM VILLES WHERE NM_V = 'CHAMPDOR'").toString(), "01110");

    // The first call adds the department with CL_P 50, one above the highest, 49; the second finds
    // it by its code and changes 'de' to 'du' in place.
    EXPECT_EQ(AddDepartments(maj, "976", "MAYOTTE", "Mayotte", "", "de"), 0);
    EXPECT_EQ(AddDepartments(maj, "976", "MAYOTTE", "Mayotte", "", "du"), 0);
    EXPECT_EQ(f.scalar("SELECT CL_P || '/' || CHA_P FROM DEPART WHERE CD_INS_P = '976'").toString(),
              "50/du");
}

// Towns as a site's may be: CHAR columns (PostgreSQL compares them without trailing blanks,
// SQLite does not), a name and a department code with a trailing blank, a town without
// department name.
inline const char* kDirtyTownLayout =
    "CREATE TABLE DEPART (CL_P INTEGER, CD_INS_P VARCHAR(3), ACTUAL VARCHAR(1), NM_P VARCHAR(80), "
    "NM_P_MIN VARCHAR(80), ART_P VARCHAR(10), CHA_P VARCHAR(10));"
    "INSERT INTO DEPART VALUES (1, '01', '1', 'AIN', 'Ain', NULL, 'de l''');"
    "INSERT INTO DEPART VALUES (44, '44', '1', 'LOIRE-ATLANTIQUE', 'Loire-Atlantique', NULL, "
    "'de');"
    "INSERT INTO DEPART VALUES (49, '49', '1', 'MAINE-ET-LOIRE', 'Maine-et-Loire', NULL, 'de');"
    "CREATE TABLE VILLES (CL_P NUMERIC(5), CL_V NUMERIC(10), CD_INS_V NUMERIC(5), ACTUAL CHAR(1), "
    "NM_V CHAR(70), NM_V_MIN CHAR(70), CODE_DEP CHAR(3), NM_DEP_MIN VARCHAR(100), "
    "ART_V CHAR(3), CHA_V CHAR(6), CODE_PTT CHAR(5));"
    "INSERT INTO VILLES VALUES (1, 80, 80, '1', 'CHAMPDOR', 'Champdor', '01', 'Ain', NULL, 'de', "
    "NULL);"
    "INSERT INTO VILLES VALUES (1, 119, 119, '1', 'CORCELLES ', 'Corcelles', '01 ', 'Ain', 'LE', "
    "'de', NULL);"
    "INSERT INTO VILLES VALUES (1, 15, 15, '1', 'ARBIGNIEU', 'Arbignieu', '01', 'Ain', NULL, '', "
    "NULL);"
    "INSERT INTO VILLES VALUES (1, 340, 340, '1', 'SAINT-BOIS', 'Saint-Bois', '01', NULL, NULL, "
    "'de', NULL);"
    "INSERT INTO VILLES VALUES (49, 160, 160, '1', 'INGRANDES', 'Ingrandes', '49', "
    "'Maine-et-Loire', NULL, 'de', NULL);"
    "INSERT INTO VILLES VALUES (49, 161, 161, '1', 'MONTJEAN', 'Montjean', '49', "
    "'Maine-et-Loire', NULL, 'de', NULL);"
    "INSERT INTO VILLES VALUES (44, 60, 60, '1', 'FRESNE-SUR-LOIRE', 'Fresne-sur-Loire', '44', "
    "'Loire-Atlantique', NULL, 'de', NULL)";

// Mergers of mergers: Champdor merged twice (delegated, then closed), a new commune merged into
// another new one, communes moving department, a commune of a department without towns.
inline QStringList dirtyMergerResource() {
    // The order counts. Champdor is delegated by the first line before a later one closes it, and
    // Champdor-Corcelles and Arboys en Bugey are created before Haut-Bugey takes them in. The two
    // Haut-Bugey lines must stay at positions 5 and 6, counted from 0, as the grouped case removes
    // them by position.
    return {
        mergerLine("01080", "Champdor-Corcelles", "CHAMPDOR-CORCELLES", true, "01080", "Champdor",
                   "CHAMPDOR", "9"),
        mergerLine("01080", "Champdor-Corcelles", "CHAMPDOR-CORCELLES", false, "01119", "Corcelles",
                   "CORCELLES", "9"),
        mergerLine("01015", "Arboys en Bugey", "ARBOYS EN BUGEY", true, "01015", "Arbignieu",
                   "ARBIGNIEU", "9"),
        mergerLine("01015", "Arboys en Bugey", "ARBOYS EN BUGEY", false, "01080", "Champdor",
                   "CHAMPDOR", "3"),
        mergerLine("01015", "Arboys en Bugey", "ARBOYS EN BUGEY", false, "01340", "Saint-Bois",
                   "SAINT-BOIS", "9"),
        mergerLine("01200", "Haut-Bugey", "HAUT-BUGEY", true, "01015", "Arboys en Bugey",
                   "ARBOYS EN BUGEY", "9"),
        mergerLine("01200", "Haut-Bugey", "HAUT-BUGEY", false, "01080", "Champdor-Corcelles",
                   "CHAMPDOR-CORCELLES", "3"),
        mergerLine("49160", "Ingrandes-Le Fresne sur Loire", "INGRANDES-LE FRESNE SUR LOIRE", true,
                   "49160", "Ingrandes", "INGRANDES", "9"),
        mergerLine("49160", "Ingrandes-Le Fresne sur Loire", "INGRANDES-LE FRESNE SUR LOIRE", false,
                   "44060", "Fresne-sur-Loire", "FRESNE-SUR-LOIRE", "94"),
        mergerLine("49160", "Ingrandes-Le Fresne sur Loire", "INGRANDES-LE FRESNE SUR LOIRE", false,
                   "49161", "Montjean", "MONTJEAN", "49"),
        mergerLine("97101", "Nulle part", "NULLE PART", true, "97101", "Ailleurs", "AILLEURS", "9"),
        QString(),
    };
}

// The towns, one text a row, sorted.
template <class Fixture> QStringList townRows(Fixture& f) {
    QStringList rows;
    // ID_V and ID_POLE_V are missing from the starting layouts, so the towns can be read this way
    // only after a merger run. The number of fields is taken from the commas, 11 giving 12, so the
    // list must hold plain column names.
    const QString columns = "ID_V, CL_P, CL_V, CD_INS_V, ACTUAL, NM_V, NM_V_MIN, CODE_DEP, "
                            "NM_DEP_MIN, ART_V, CHA_V, ID_POLE_V";
    const int n = int(columns.count(',')) + 1;
    ado::Query q(f.connection());
    q.setSql("SELECT " + columns + " FROM VILLES");
    q.open();
    for (; !q.eof(); q.next()) {
        QStringList values;
        for (int i = 0; i < n; ++i) {
            const QVariant v = q.field(i).value();
            // Brackets show trailing blanks and keep an empty text, [], apart from NULL, so a
            // difference in either shows in the comparison.
            values << (v.isNull() ? QString("NULL") : "[" + v.toString() + "]");
        }
        rows << values.join(" ");
    }
    // The query has no ORDER BY, so sorting makes two lists comparable whatever order the engine
    // returns.
    rows.sort();
    return rows;
}

// Run after run, the grouped run leaves the towns and the status row as the line-by-line run
// does, and sends its inserts as one statement.
template <class Fixture> void groupedTownsMatchLineByLine(Fixture& f, TMajProbe& maj) {
    using namespace dbupgrade;
    // Run again with Haut-Bugey, the communes it closes would be added twice: the engine's
    // order of rows would then choose which one a lookup finds.
    QStringList again = dirtyMergerResource();
    again.erase(again.begin() + 5, again.begin() + 7);
    // Finds an insert into VILLES whose column list starts with ID_V and that does not name
    // ID_POLE_V further on; \S* lets a schema name stand before the table.
    const QRegularExpression withoutPole("^insert into \\S*VILLES \\(ID_V(?!.*ID_POLE_V)",
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList expected[2], results[2];
    for (const bool oneByOne : {true, false}) {
        SCOPED_TRACE(oneByOne ? "line by line" : "grouped");
        f.resetTowns();
        // The switch is not part of the fixture and holds until it is set again, so each pass puts
        // it back to false at its end; the checks inside the loop are EXPECT, which do not leave
        // the function before that.
        SetTownMergerLineByLine(oneByOne);
        maj.CreateScriptFile(oneByOne ? "lignes.sql" : "groupes.sql");
        for (int run = 0; run < 2; ++run) {
            useResources(run == 0 ? dirtyMergerResource() : again);
            // The result is not required to be 0: it is added after the sorted towns with the
            // details of the status row, so both ways of running have to agree on warnings as
            // well.
            const quint8 r = UpdateNewCommunes(maj, "FIXTURE");
            f.cnxRefresh();
            (oneByOne ? expected : results)[run] = townRows(f)
                                                   << QString::number(r) << operationRow(f).Details;
            // Grouped, every insert is the one statement that names the pole.
            if (run == 0)
                EXPECT_EQ(f.stepScript().filter(withoutPole).isEmpty(), !oneByOne);
        }
        SetTownMergerLineByLine(false);
    }
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(results[run], expected[run]);
    }
    // Guards against two nearly empty lists comparing equal; the size counts the result and the
    // details as well as the towns.
    EXPECT_GE(expected[1].size(), 16);
}

} // namespace communes_cases
