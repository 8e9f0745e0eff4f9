/*
 * Adds a region, its departments and their communes with postal codes to the commune tables from
 * built-in lists, and cleans commune names with a series of UPDATE statements. The addition takes
 * one of two paths. A live run goes from parent to child and hands each key it obtains down to the
 * next level. A script-only run has no such keys, so each statement finds its parent by code when
 * it is executed. Both paths walk the same lists in the same order but spell out the region's
 * values and the commune dates separately, so a change to those must be made in both.
 */
#include "UMajJorvaneV4Overseas.h"

#include "UMajJorvaneV4PostalCodes.h"

#include "UConnexion.h"
#include "UJorvaneV4Fonctions.h"
#include "UMaj.h"

namespace dbupgrade::jorvanev4 {

// Values follow the member order of the struct: code, capitals, name, joining word, TNCC value,
// chief town. The code links a department to its communes, so it must be spelled exactly as in the
// commune list.
const std::vector<TOverseasDepartment>& OverseasDepartments() {
    // Built once on the first call; the returned reference stays valid for the rest of the
    // program.
    static const std::vector<TOverseasDepartment> d = {
        {"975", "SAINT-PIERRE ET MIQUELON", "Saint-Pierre et Miquelon", "de", 0, "97502"},
        {"987", "POLYNESIE FRANCAISE", "Polynésie Française", "de", 0, "98735"},
        {"988", "NOUVELLE CALEDONIE", "Nouvelle Calédonie", "de la", 3, "98800"},
        {"976", "MAYOTTE", "Mayotte", "de", 0, "97611"}};
    return d;
}

namespace {

// The communes as typed in, before missing postal codes are filled. A number is unique only within
// its department: 1 is Miquelon-Langlade in 975, Belep in 988 and Acoua in 976. An empty last list
// asks OverseasCommunes to look the code up, while a filled one is kept as it stands.
std::vector<TOverseasCommune> listed() {
    return {
        {"975", 2, "SAINT-PIERRE", "Saint-Pierre", "de", {"97500"}},
        {"975", 1, "MIQUELON-LANGLADE", "Miquelon-Langlade", "de", {"97500"}},
        {"987", 11, "ANAA", "Anaa", "d'", {}},
        {"987", 12, "ARUE", "Arue", "d'", {}},
        {"987", 13, "ARUTUA", "Arutua", "d'", {}},
        {"987", 14, "BORA-BORA", "Bora-Bora", "de", {}},
        {"987", 15, "FAAA", "Faaa", "de", {}},
        {"987", 16, "FAKARAVA", "Fakarava", "de", {}},
        {"987", 17, "FANGATAU", "Fangatau", "de", {}},
        {"987", 18, "FATU-HIVA", "Fatu-Hiva", "de", {}},
        {"987", 19, "GAMBIER", "Gambier", "de", {}},
        {"987", 20, "HAO", "Hao", "de", {}},
        {"987", 21, "HIKUERU", "Hikueru", "de", {}},
        {"987", 22, "HITIAA O TE RA", "Hitiaa O Te Ra", "de", {}},
        {"987", 23, "HIVA-OA", "Hiva-Oa", "de", {}},
        {"987", 24, "HUAHINE", "Huahine", "de", {}},
        {"987", 25, "MAHINA", "Mahina", "de", {}},
        {"987", 26, "MAKEMO", "Makemo", "de", {}},
        {"987", 27, "MANIHI", "Manihi", "de", {}},
        {"987", 28, "MAUPITI", "Maupiti", "de", {}},
        {"987", 29, "MOOREA-MAIAO", "Moorea-Maiao", "de", {}},
        {"987", 30, "NAPUKA", "Napuka", "de", {}},
        {"987", 31, "NUKU-HIVA", "Nuku-Hiva", "de", {}},
        {"987", 32, "NUKUTAVAKE", "Nukutavake", "de", {}},
        {"987", 33, "PAEA", "Paea", "de", {}},
        {"987", 34, "PAPARA", "Papara", "de", {}},
        {"987", 35, "PAPEETE", "Papeete", "de", {"98714"}},
        {"987", 36, "PIRAE", "Pirae", "de", {}},
        {"987", 37, "PUKAPUKA", "Pukapuka", "de", {}},
        {"987", 38, "PUNAAUIA", "Punaauia", "de", {}},
        {"987", 39, "RAIVAVAE", "Raivavae", "de", {}},
        {"987", 40, "RANGIROA", "Rangiroa", "de", {}},
        {"987", 41, "RAPA", "Rapa", "de", {}},
        {"987", 42, "REAO", "Reao", "de", {}},
        {"987", 43, "RIMATARA", "Rimatara", "de", {}},
        {"987", 44, "RURUTU", "Rurutu", "de", {}},
        {"987", 45, "TAHA'A", "Taha'a", "de", {}},
        {"987", 46, "TAHUATA", "Tahuata", "de", {}},
        {"987", 47, "TAIARAPU-EST", "Taiarapu-Est", "de", {}},
        {"987", 48, "TAIARAPU-OUEST", "Taiarapu-Ouest", "de", {}},
        {"987", 49, "TAKAROA", "Takaroa", "de", {}},
        {"987", 50, "TAPUTAPUATEA", "Taputapuatea", "de", {"98735"}},
        {"987", 51, "TATAKOTO", "Tatakoto", "de", {}},
        {"987", 52, "TEVA I UTA", "Teva I Uta", "de", {}},
        {"987", 53, "TUBUAI", "Tubuai", "de", {}},
        {"987", 54, "TUMARAA", "Tumaraa", "de", {"98735"}},
        {"987", 55, "TUREIA", "Tureia", "de", {}},
        {"987", 56, "UA-HUKA", "Ua-Huka", "de", {}},
        {"987", 57, "UA-POU", "Ua-Pou", "de", {}},
        {"987", 58, "UTUROA", "Uturoa", "de", {"98735"}},
        {"988", 1, "BELEP", "Belep", "de", {}},
        {"988", 2, "BOULOUPARIS", "Boulouparis", "de", {}},
        {"988", 3, "BOURAIL", "Bourail", "de", {}},
        {"988", 4, "CANALA", "Canala", "de", {}},
        {"988", 5, "DUMBEA", "Dumbéa", "de", {}},
        {"988", 6, "FARINO", "Farino", "de", {}},
        {"988", 7, "HIENGHENE", "Hienghène", "de", {}},
        {"988", 8, "HOUAILOU", "Houailou", "de", {}},
        {"988", 9, "ILE DES PINS", "Ile des Pins", "d'", {}},
        {"988", 10, "KAALA GOMEN", "Kaala Gomen", "de", {}},
        {"988", 11, "KONE", "Koné", "de", {}},
        {"988", 33, "KOUAOUA", "Kouaoua", "de", {}},
        {"988", 12, "KOUMAC", "Koumac", "de", {}},
        {"988", 13, "LA FOA", "La Foa", "de", {}},
        {"988", 14, "LIFOU", "Lifou", "de", {}},
        {"988", 15, "MARE", "Maré", "de", {}},
        {"988", 16, "MOINDOU", "Moindou", "de", {}},
        {"988", 17, "MONT DORE", "Mont Dore", "de", {}},
        {"988", 18, "NOUMEA", "Nouméa", "de", {"98800"}},
        {"988", 19, "OUEGOA", "Ouégoa", "de", {}},
        {"988", 20, "OUVEA", "Ouvéa", "de", {}},
        {"988", 21, "PAITA", "Païta", "de", {}},
        {"988", 22, "POINDIMIE", "Poindimié", "de", {}},
        {"988", 23, "PONERIHOUEN", "Ponérihouen", "de", {}},
        {"988", 24, "POUEBO", "Pouébo", "de", {}},
        {"988", 25, "POUEMBOUT", "Pouembout", "de", {}},
        {"988", 26, "POUM", "Poum", "de", {}},
        {"988", 27, "POYA", "Poya", "de", {}},
        {"988", 28, "SARRAMEA", "Sarraméa", "de", {}},
        {"988", 29, "THIO", "Thio", "de", {}},
        {"988", 30, "TOUHO", "Touho", "de", {}},
        {"988", 31, "VOH", "Voh", "de", {}},
        {"988", 32, "YATE", "Yaté", "de", {}},
        {"976", 8, "DZAOUDZI", "Dzaoudzi", "de", {"97615"}},
        {"976", 1, "ACOUA", "Acoua", "d'", {"97630"}},
        {"976", 2, "BANDRABOUA", "Bandraboua", "de", {"97650"}},
        {"976", 3, "BANDRELE", "Bandrele", "de", {"97660"}},
        {"976", 4, "BOUÉNI", "Bouéni", "de", {"97620"}},
        {"976", 5, "CHICONI", "Chiconi", "de", {"97670"}},
        {"976", 6, "CHIRONGUI", "Chirongui", "de", {"97620"}},
        {"976", 7, "DEMBENI", "Dembeni", "de", {"97660"}},
        {"976", 9, "KANI-KÉLI", "Kani-Kéli", "de", {"97625"}},
        {"976", 10, "KOUNGOU", "Koungou", "de", {"97600"}},
        {"976", 13, "M'TSANGAMOUJI", "M'Tsangamouji", "de", {"97650"}},
        {"976", 12, "MTSAMBORO", "Mtsamboro", "de", {"97630"}},
        {"976", 14, "OUANGANI", "Ouangani", "de", {"97670"}},
        {"976", 15, "PAMANDZI", "Pamandzi", "de", {"97615"}},
        {"976", 16, "SADA", "Sada", "de", {"97640"}},
        {"976", 17, "TSINGONI", "Tsingoni", "de", {"97680"}},
        {"976", 11, "MAMOUDZOU", "Mamoudzou", "de", {"97600", "97650", "97605", "97680"}},
    };
}

} // namespace

// The postal codes of Saint-Pierre et Miquelon and Mayotte are those of the postal-code list the
// program carries; a commune of French Polynesia or New Caledonia listed without a code takes the
// postal service's from the generated table.
const std::vector<TOverseasCommune>& OverseasCommunes() {
    // The lambda completes the list once, at the first call, and later calls return the same
    // vector.
    static const std::vector<TOverseasCommune> c = [] {
        std::vector<TOverseasCommune> all = listed();
        // Taken by reference so that the code lands in the list itself. Papeete already has 98714
        // and is left alone; Anaa has none, so 987 and 11 are looked up. A commune the table does
        // not hold keeps an empty list and later gets no postal row.
        for (TOverseasCommune& commune : all)
            if (commune.PostalCodes.empty())
                if (const char* code = OverseasPostalCode(commune.Department, commune.Number))
                    commune.PostalCodes.push_back(code);
        return all;
    }();
    return c;
}

namespace {

// A script holds the regions, departments and communes that its earlier statements add and the
// live base lacks: each row gets its key from the table when the script runs, finds its parent by
// code and is written only when absent.
quint8 writeOverseasCollectivities(TMaj& m) {
    // Stays 0 unless a statement returns 2, and then stays 2. The remaining statements still run,
    // because each one tests by itself whether its parent is there and its row is not.
    quint8 result = 0;
    const auto run = [&](const QString& text, const QString& sql, const QVariantList& values) {
        if (jorvane::ExecuteUnderStatusRow(m, text, sql, values) == 2)
            result = 2;
    };
    const QString region = QStringLiteral("99");
    // A count without GROUP BY returns exactly one row even on an empty table, so ONE_ROW makes
    // the SELECT yield one region, or none when code 99 exists. Selecting from INS_REGION directly
    // would yield no row on an empty table and several on a filled one. The code is passed twice,
    // as the value at position 0 and for the test at position 6.
    run(QStringLiteral(" Ajout de la région Collectivités d'Outre-Mer"),
        QStringLiteral("insert into INS_REGION (CD_REG, CODE_REG, CHEFLIEU_REG, TNCC_REG, NCC_REG, "
                       "NCCENR_REG, CHA_REG) select (select ") +
            jorvane::NextKeyExpression(m.Kind(), QStringLiteral("CD_REG")) +
            QStringLiteral(" from INS_REGION), :pParam0, :pParam1, :pParam2, :pParam3, :pParam4, "
                           ":pParam5 from (select count(*) as N from INS_REGION) ONE_ROW where not "
                           "exists (select * from INS_REGION where CODE_REG = :pParam6)"),
        {region, QString(), 4, QStringLiteral("COLLECTIVITES D'OUTRE-MER"),
         QStringLiteral("Collectivités d'Outre-Mer"), QStringLiteral("des"), region});
    for (const TOverseasDepartment& d : OverseasDepartments()) {
        const QString code = QString::fromLatin1(d.Code);
        // The row is selected from the parent region, which supplies CD_REG; if the region is
        // absent, nothing is selected and nothing is inserted. The values follow the placeholder
        // numbers: for Nouvelle Calédonie, 0 is "988", 1 is "98800", 2 is 3, then capitals, name
        // and "de la", and last the region and department codes for the conditions.
        run(QStringLiteral(" Ajout du département ") + QString::fromUtf8(d.Name),
            QStringLiteral(
                "insert into INS_DEPARTEMENT (CD_DEP, CD_REG, CODE_DEP, ACTUAL_DEP, "
                "CHEFLIEU_DEP, TNCC_DEP, NCC_DEP, NCCENR_DEP, CHA_DEP) select (select ") +
                jorvane::NextKeyExpression(m.Kind(), QStringLiteral("CD_DEP")) +
                QStringLiteral(" from INS_DEPARTEMENT), CD_REG, :pParam0, 1, :pParam1, :pParam2, "
                               ":pParam3, :pParam4, :pParam5 from INS_REGION where CODE_REG = "
                               ":pParam6 and not exists (select * from INS_DEPARTEMENT where "
                               "CODE_DEP = :pParam7)"),
            {code, QString::fromLatin1(d.ChiefTown), d.Tncc, QString::fromLatin1(d.Capitals),
             QString::fromUtf8(d.Name), QString::fromLatin1(d.Joining), region, code});
        for (const TOverseasCommune& c : OverseasCommunes()) {
            // Compares the text and not the pointers, since equal literals need not share an
            // address. The whole commune list is read once per department, and only the matching
            // entries go on.
            if (qstrcmp(c.Department, d.Code) != 0)
                continue;
            // Read as UTF-8, unlike the department's capitals, because some entries have accents,
            // such as BOUÉNI and KANI-KÉLI. The same value is stored and used to find the commune
            // again, so both uses must be decoded alike.
            const QString capitals = QString::fromUtf8(c.Capitals);
            // A commune counts as present when its department already has the same name in
            // capitals; its number plays no part in the test. CD_DEP comes from the department row
            // found by code, so a missing department means no insert.
            run(QStringLiteral(" Ajout de la commune ") + QString::fromUtf8(c.Name),
                QStringLiteral(
                    "insert into INS_COMMUNE (CD_CO, COM_CO, CD_DEP, ACTUAL_CO, "
                    "CHEFLIEU_CO, CDC_CO, RANG_CO, POLE_CO, TNCC_CO, NCC_CO, NCCENR_CO, "
                    "ART_CO, CHA_CO, DT_DEBUT_CO, DT_FIN_CO, ID_POLE_CO) select (select ") +
                    jorvane::NextKeyExpression(m.Kind(), QStringLiteral("CD_CO")) +
                    QStringLiteral(" from INS_COMMUNE), :pParam0, D.CD_DEP, 1, 0, 0, 0, :pParam1, "
                                   "0, :pParam2, :pParam3, :pParam4, :pParam5, '18000101', "
                                   "'99991231', NULL from INS_DEPARTEMENT D where D.CODE_DEP = "
                                   ":pParam6 and not exists (select * from INS_COMMUNE C where "
                                   "C.CD_DEP = D.CD_DEP and C.NCC_CO = :pParam7)"),
                {c.Number, QString(), capitals, QString::fromUtf8(c.Name), QString(),
                 QString::fromUtf8(c.Joining), code, capitals});
            // One statement per code, so Mamoudzou produces four. It finds the commune by
            // department code and capitals, which is why it must come after the commune's own
            // insert. The test covers the pair of commune and code, so one code already present
            // does not hold back the others.
            for (const char* p : c.PostalCodes) {
                const QString postal = QString::fromLatin1(p);
                run(QStringLiteral(" Ajout du code postal ") + postal + QStringLiteral(" de ") +
                        QString::fromUtf8(c.Name),
                    QStringLiteral("insert into COMMUNE_PTT (COM_PTT, CD_DEP, CODE_PTT) select "
                                   "C.CD_CO, C.CD_DEP, :pParam0 from INS_COMMUNE C, "
                                   "INS_DEPARTEMENT D where C.CD_DEP = D.CD_DEP and D.CODE_DEP = "
                                   ":pParam1 and C.NCC_CO = :pParam2 and not exists (select * "
                                   "from COMMUNE_PTT P where P.COM_PTT = C.CD_CO and P.CODE_PTT = "
                                   ":pParam3)"),
                    {postal, code, capitals, postal});
            }
        }
    }
    return result;
}

} // namespace

// Returns 0 when nothing failed. Both branches report the same two progress amounts, so the
// caller's total does not depend on the kind of run.
quint8 AddOverseasCollectivities(TMaj& updater) {
    // The script path must leave before the live one, which relies on keys returned by each
    // addition to place the rows below it.
    if (updater.IsScriptOnly()) {
        updater.AddProgress(2);
        const quint8 written = writeOverseasCollectivities(updater);
        updater.AddProgress(10);
        return written;
    }
    quint8 result = 0;
    auto combine = [&](quint8 r) { result = TMaj::CombineResults(result, r); };
    updater.AddProgress(2);
    // Filled by AddRegion through its last argument. A value still at 0 means there is no parent
    // key, and the whole department loop is passed over.
    int region = 0;
    combine(jorvane::AddRegion(
        updater, QStringLiteral("99"), QString(), 4, QStringLiteral("COLLECTIVITES D'OUTRE-MER"),
        QStringLiteral("Collectivités d'Outre-Mer"), QStringLiteral("des"), region));
    if (region > 0)
        for (const TOverseasDepartment& d : OverseasDepartments()) {
            // Declared inside the loop so that a failed department cannot leave the previous one's
            // key behind, which would attach its communes to the wrong parent.
            int department = 0;
            combine(jorvane::AddDepartment(
                updater, region, QString::fromLatin1(d.Code), 1, QString::fromLatin1(d.ChiefTown),
                d.Tncc, QString::fromLatin1(d.Capitals), QString::fromUtf8(d.Name),
                QString::fromLatin1(d.Joining), department));
            // Only this department's communes are given up; the next department is still tried.
            if (department <= 0)
                continue;
            std::vector<jorvane::TCommuneAdd> communes;
            for (const TOverseasCommune& c : OverseasCommunes()) {
                if (qstrcmp(c.Department, d.Code) != 0)
                    continue;
                // The reference holds only until the next emplace_back, which may move the
                // elements. It is taken anew for each commune, and both the row and its postal
                // codes are filled before the loop goes on.
                jorvane::TCommuneAdd& add = communes.emplace_back();
                jorvane::TCommune& row = add.Commune;
                row.ComCo = c.Number;
                // The key from the database, not the code: for Mayotte this is the CD_DEP of its
                // row and not 976.
                row.CdDep = department;
                row.ActualCo = 1;
                row.NccCo = QString::fromUtf8(c.Capitals);
                row.NccenrCo = QString::fromUtf8(c.Name);
                row.ChaCo = QString::fromUtf8(c.Joining);
                row.DtDebutCo = QStringLiteral("18000101");
                row.DtFinCo = QStringLiteral("99991231");
                for (const char* p : c.PostalCodes)
                    add.PostalCodes << QString::fromLatin1(p);
            }
            // One call per department, with all its communes gathered, so the key found above
            // serves the whole batch.
            combine(jorvane::AddCommunes(updater, communes));
        }
    updater.AddProgress(10);
    return result;
}

QStringList CommuneNameCleanupStatements(const TMaj& m) {
    const QStringList columns = {QStringLiteral("NCCENR_CO"), QStringLiteral("NCC_CO")};
    QStringList out;
    // Ordinary outer spaces go first, in one UPDATE per column. With the statements below, Access
    // gets six in all and the other kinds four.
    for (const QString& c : columns)
        out << QStringLiteral("UPDATE INS_COMMUNE SET ") + c + QStringLiteral(" = ") + m.SqlTrim(c);
    const QString nbsp =
        m.Kind() == ado::tbMySql ? QStringLiteral("CHAR(160)") : m.SqlChar(QStringLiteral("160"));
    if (m.Kind() == ado::tbAccess) {
        // A pass cuts at most one such space from a name, so two passes remove up to two. Each
        // pass handles both columns before the next begins.
        for (int pass = 0; pass < 2; ++pass)
            for (const QString& c : columns) {
                // InStr counts from 1 and gives 0 when nothing is found. The expression is used
                // three times in the statement, so it is built once.
                const QString at =
                    QStringLiteral("InStr(") + c + QStringLiteral(", ") + nbsp + u')';
                // Keeps what stands before and after the space: with the space at position 5 of
                // "Bora Bora", Left takes 4 characters and Mid starts at 6, giving "BoraBora". The
                // WHERE is needed because a name without such a space would ask Left for a length
                // of -1, which is an error.
                out << QStringLiteral("UPDATE INS_COMMUNE SET ") + c + QStringLiteral(" = Left(") +
                           c + QStringLiteral(", ") + at + QStringLiteral(" - 1) & Mid(") + c +
                           QStringLiteral(", ") + at + QStringLiteral(" + 1) WHERE ") + at +
                           QStringLiteral(" > 0");
            }
    } else {
        // REPLACE takes out every occurrence at once, so one statement per column is enough and no
        // WHERE is needed: a name without such a space passes through it unchanged.
        for (const QString& c : columns)
            out << QStringLiteral("UPDATE INS_COMMUNE SET ") + c + QStringLiteral(" = REPLACE(") +
                       m.SqlTrim(c) + QStringLiteral(", ") + nbsp + QStringLiteral(", '')");
    }
    return out;
}

quint8 CleanCommuneNames(TMaj& m) {
    bool ok = true;
    // The call stands before "&& ok" on purpose: the other way round, the first failure would stop
    // the remaining statements from running.
    for (const QString& s : CommuneNameCleanupStatements(m))
        ok = m.ExecuteSql(s) && ok;
    return ok ? 0 : 2;
}

} // namespace dbupgrade::jorvanev4
