// The step to version 32: address details, the commune list as a view over the national commune
// tables, the partial-act sub-types, a code for every label without one.
#include "UConnexion.h"
#include "UDbType.h"
#include "UJorvaneV4Fonctions.h"
#include "UMajAccessRights.h"
#include "UMajJorvaneV4.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"
#include "UTableList.h"

namespace dbupgrade {

using jorvanev4::TStepResult;

namespace {

// Whether the object of that name (a constant of the step) is a view (SQLite, PostgreSQL).
bool isView(const TRunConnexion& run, const QString& name) {
    // Both queries return a single count, so one test serves both kinds; a kind other than SQLite
    // falls to pg_views, which belongs to PostgreSQL. Names are compared in capitals because
    // PostgreSQL stores an unquoted name in lower case: a view created as VILLES is listed as
    // villes.
    QString sql = TMaj::Kind(run) == ado::tbSQLite
                      ? QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'view' "
                                       "AND upper(name) = :pParam0")
                      : QStringLiteral("SELECT count(*) FROM pg_views WHERE upper(viewname) = "
                                       ":pParam0");
    TRequete q(run);
    q.ShowErrors = false;
    // Catalogue names are not the product's tables: the statement goes unqualified.
    q.SetSqlRaw(sql.replace(QStringLiteral(":pParam0"), u'\'' + name.toUpper() + u'\''));
    StatementGuard guard(q);
    const bool ok = q.ExecuteShowErrors(false);
    guard.Done(ok);
    // False means either that no view bears the name or that the catalogue could not be read; the
    // two are not told apart.
    return ok && !q.Eof() && q.FieldValueAt(0).toInt() > 0;
}

} // namespace

// Builds the select of the VILLES view for one database kind. The order of the columns must stay
// that of the names in TownsView; the kinds differ in the joins alone. A commune needs its
// department row to be listed, but not a postal row: without one its CODE_PTT is null, and with
// two it is listed twice.
QString TMajJorvaneV4::GetTownsViewSql(ado::TTypeBase kind) {
    const QString select = QStringLiteral(
        "SELECT CD_CO AS CL_V, INS_COMMUNE.CD_DEP AS CL_P, COM_CO AS CD_INS_V, CODE_DEP, "
        "NCCENR_DEP AS NM_DEP_MIN, CODE_PTT, ACTUAL_CO AS ACTUAL, NCC_CO AS NM_V, NCCENR_CO AS "
        "NM_V_MIN, ART_CO AS ART_V, CHA_CO AS CHA_V, CD_CO AS ID_V, ID_POLE_CO AS ID_POLE_V ");
    switch (kind) {
    // Oracle's own outer join: the (+) has to stand on both COMMUNE_PTT conditions, since leaving
    // it off one would drop the communes that have no postal row.
    case ado::tbOracle:
        return select + QStringLiteral("FROM INS_COMMUNE, INS_DEPARTEMENT, COMMUNE_PTT WHERE "
                                       "INS_COMMUNE.CD_DEP = INS_DEPARTEMENT.CD_DEP AND "
                                       "(INS_COMMUNE.CD_DEP = COMMUNE_PTT.CD_DEP(+) AND "
                                       "INS_COMMUNE.CD_CO = COMMUNE_PTT.COM_PTT(+)) ");
    default:
        // The nested join form reads the same on every kind that has no "(+)".
        return select + QStringLiteral("FROM (INS_COMMUNE INNER JOIN INS_DEPARTEMENT ON "
                                       "INS_COMMUNE.CD_DEP = INS_DEPARTEMENT.CD_DEP) LEFT JOIN "
                                       "COMMUNE_PTT ON (INS_COMMUNE.CD_DEP = COMMUNE_PTT.CD_DEP "
                                       "AND INS_COMMUNE.CD_CO = COMMUNE_PTT.COM_PTT)");
    }
}

TView TMajJorvaneV4::TownsView(ado::TTypeBase kind) {
    TView v(QStringLiteral("VILLES"));
    v.AddColumns({QStringLiteral("CL_V"), QStringLiteral("CL_P"), QStringLiteral("CD_INS_V"),
                  QStringLiteral("CODE_DEP"), QStringLiteral("NM_DEP_MIN"),
                  QStringLiteral("CODE_PTT"), QStringLiteral("ACTUAL"), QStringLiteral("NM_V"),
                  QStringLiteral("NM_V_MIN"), QStringLiteral("ART_V"), QStringLiteral("CHA_V"),
                  QStringLiteral("ID_V"), QStringLiteral("ID_POLE_V")});
    v.SetSelect(GetTownsViewSql(kind));
    return v;
}

// Makes a code from the first 20 characters of a label and its key: accented letters lose the
// accent, a to z become capitals, blanks become underscores. "Décès à domicile" with key 12 gives
// DECES_A_DOMICILE12. The key, added after the cut so that it stays whole, keeps apart two labels
// that begin with the same 20 characters.
QString TMajJorvaneV4::LabelCode(const QString& label, int id) {
    // lowerFrom and lowerTo pair up by position, as do from and to: a letter added to one needs
    // its replacement at the same index of the other.
    static const QString lowerFrom = QStringLiteral("àâäèéêëîïôöüûÿ");
    static const QString lowerTo = QStringLiteral("aaaeeeeiioouuy");
    static const QString from = QStringLiteral(
        "àâáãäåçèéêëìíîïñòóôõöùúûüýÿÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖÙÚÛÜÝ");
    static const QString to =
        QStringLiteral("AAAAAACEEEEIIIINOOOOOUUUUYYAAAAAACEEEEIIIIDNOOOOOUUUUY");
    QString code = label.left(20);
    for (QChar& c : code) {
        // The steps feed each other: é becomes e through the first pair, is not found in the
        // second, then turns into E by the subtraction of 32, the distance between small and
        // capital letters in ASCII. A letter known to the second pair alone, such as ç, goes
        // straight to C.
        int i = lowerFrom.indexOf(c);
        if (i >= 0)
            c = lowerTo[i];
        i = from.indexOf(c);
        if (i >= 0)
            c = to[i];
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
        if (c == u' ')
            c = u'_';
    }
    return code + QString::number(id);
}

quint8 TMajJorvaneV4::SetPartialActTypesOrder() {
    const int row = AddStatusRow(QStringLiteral(" Mise à jour du numéro d'ordre des actes partiels"));
    quint8 result = 0;
    if (!ExecuteSql(QStringLiteral("UPDATE EC_TYPE_ACTE SET NUM_ORD = 101 WHERE CODE IN ('N6', "
                                   "'R3', 'M5', 'D6')"))) {
        AddErrorDetails(row);
        result = 2;
    }
    SetRowResult(row, result);
    return result;
}

// Reads all the labels without a code before the first update, then writes them one by one within
// a single transaction. A failed update sets the result to 2 but the loop goes on, so each failing
// label leaves its error; End then receives 2 for the whole lot.
quint8 TMajJorvaneV4::AddMissingLabelCodes() {
    const int row = AddStatusRow(QStringLiteral(" Ajout des codes de libellés manquants"));
    jorvanev4::TTransaction tx(RunConnexion());
    quint8 result = 0;
    std::vector<std::pair<int, QString>> labels;
    {
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral("SELECT ID_LIB, LIBELLE FROM EC_LIB WHERE CODE IS NULL"));
        q.ShowErrors = false;
        StatementGuard guard(RunConnexion());
        const bool ok = q.Execute();
        guard.Done(ok);
        if (!ok)
            result = 2;
        else
            for (; !q.Eof(); q.Next())
                labels.emplace_back(int(q.FieldValueAt(0).toString().toDouble()),
                                    q.FieldValueAt(1).toString());
    }
    for (const auto& [id, label] : labels)
        // The code is bound: a label's text never becomes part of the statement.
        if (!Execute(QStringLiteral("UPDATE EC_LIB SET CODE = :pParam0 WHERE ID_LIB = :pParam1"),
                     {LabelCode(label, id), id})) {
            AddErrorDetails(row);
            result = 2;
        }
    tx.End(result);
    SetRowResult(row, result);
    return result;
}

// Frees the name VILLES for the new view. On Access the outcome of the drop is not looked at.
// Elsewhere a missing name means nothing to do; on SQLite and PostgreSQL isView decides between
// dropping a table and dropping a view, as each needs its own statement. A table that cannot be
// dropped gives 1, not the 2 that the other methods here return on failure.
quint8 TMajJorvaneV4::DropOldTownList() {
    const QString name = QStringLiteral("VILLES");
    if (Kind() == ado::tbAccess) {
        DropView(name, false);
        return 0;
    }
    if (!TableExists(name))
        return 0;
    // Where the commune list is still a table the view takes its place: the communes live in
    // the national tables, which the view reads.
    if ((Kind() == ado::tbSQLite || Kind() == ado::tbPostGre) && !isView(RunConnexion(), name))
        return DropTable(name) == 2 ? 1 : 0;
    return DropView(name, true);
}

quint8 TMajJorvaneV4::UpdateToVersion32() {
    const int heading = BeginStep(32);
    TStepResult r;
    for (const auto& [table, column, type] :
         std::vector<std::tuple<const char*, const char*, QString>>{
             {"EC_ADRESSE", "CPLT_COMM", TdbType::VarCharType(80)},
             {"EC_ADRESSE", "TCPLT_COMM", TdbType::NumberType(2)},
             {"EC_ADRESSE", "NUM_MOBILE", TdbType::VarCharType(50)},
             {"EC_ADRESSE", "EMAIL", TdbType::VarCharType(255)},
             {"VQ_HISTO_SITE", "CPLT_COMM", TdbType::VarCharType(80)}})
        r.Add(AddColumn(QString::fromLatin1(table), QString::fromLatin1(column), type));
    r.Guarded([&] { return jorvane::SetAllMentionsEditableValues(*this); });
    AddProgress(10);
    r.Guarded([&] { return UpdateAccessRightsTablesAll(*this, jorvanev4::ApplicationCode); });
    // The drop has to come first: the view created next takes the same name.
    r.Regardless([&] { return DropOldTownList(); });
    r.Regardless([&] { return CreateView(TownsView(Kind())); });
    if (r.Open())
        AddProgress(1);
    // Order 6 places N6_CDP after the five N6 sub-types numbered 1 to 5 below. The step to version
    // 33 looks this code up to find the partial acts it converts, so it cannot change here alone.
    r.Guarded([&] {
        jorvane::TSubType s;
        s.Label = QStringLiteral("Changement de prénom");
        s.Template = QString();
        s.Order = 6;
        return jorvane::AddActSubType(*this, QStringLiteral("N6"), QStringLiteral("N6_CDP"), s);
    });
    r.Guarded([&] { return SetPartialActTypesOrder(); });
    AddProgress(10);
    r.Guarded([&] {
        struct Row {
            const char* Type;
            const char* Code;
            const char* Label;
            int Order;
        };
        static const std::vector<Row> rows = {
            {"N6", "N6_N", "Naissance", 1},
            {"N6", "N6_JDN", "Jugement déclaratif de naissance", 2},
            {"N6", "N6_JAP", "Jugement d'adoption plénière", 3},
            {"N6", "N6_R", "Reconnaissance", 4},
            {"N6", "N6_CDN", "Changement de nom", 5},
            {"R3", "R3_AVT", "Reconnaissance avant naissance", 1},
            {"R3", "R3_APR", "Reconnaissance après naissance", 2},
            {"R3", "R3_R", "Reconnaissance", 3},
            {"R3", "R3_TR", "Transcription de reconnaissance", 4},
            {"M5", "M5_M", "Mariage", 1},
            {"M5", "M5_TR", "Transcription de mariage", 2},
            {"D6", "D6_D", "Décès", 1},
            {"D6", "D6_ESV", "Enfant sans vie", 2},
            {"D6", "D6_JD", "Jugement déclaratif", 3},
            {"D6", "D6_TR", "Transcriptions de décès", 4}};
        // Remembers the group of the previous row, so progress moves at each change of group: N6,
        // R3, M5 and D6, kept together, give three moves. The updates are gathered in the loop and
        // go out in one call after it.
        QByteArray type;
        std::vector<jorvane::TSubTypeUpdate> updates;
        for (const Row& row : rows) {
            if (!type.isEmpty() && type != row.Type)
                AddProgress(10);
            type = row.Type;
            jorvane::TSubType s;
            s.Label = QString::fromUtf8(row.Label);
            s.Template = QString();
            s.Order = row.Order;
            updates.push_back({QString::fromLatin1(row.Code), QString::fromLatin1(row.Type), s});
        }
        return jorvane::UpdateActSubTypesByCode(*this, updates);
    });
    AddProgress(10);
    r.Guarded([&] { return AddMissingLabelCodes(); });
    AddProgress(10);
    return EndStep(heading, r.Value, 32);
}

} // namespace dbupgrade
