// The civil-status steps to versions 20, 22 and 24.
#include "UConnexion.h"
#include "UDbType.h"
#include "UJorvaneV4Fonctions.h"
#include "UMajJorvaneV4.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UTable.h"
#include "UTableList.h"

namespace dbupgrade {

using namespace jorvane;

// Runs its work between BeginStep and EndStep, which must receive the heading that BeginStep
// returned. Results are only accumulated: a column that fails does not prevent the following
// columns and labels from being tried, and the failure reaches EndStep through result.
quint8 TMajJorvaneV4::UpdateToVersion20() {
    const int heading = BeginStep(20);
    quint8 result = 0;
    struct Column {
        // True adds the column; false changes the type of a column that the table already has, as
        // for REF_EXTERNE and CL_U.
        bool Add;
        const char* Table;
        const char* Name;
        QString Type;
        // Share of the progress bar counted once the column is handled, whether it succeeded or
        // not. The thirteen shares add up to 80.
        int Progress;
    };
    const std::vector<Column> columns = {
        {true, "VQ_APPLI", "NEXT_PRG_VERS", TdbType::VarCharType(8), 5},
        {true, "VQ_APPLI", "NEXT_BD_VERS", TdbType::VarCharType(2), 5},
        {true, "VQ_APPLI", "NEXT_SETUP", TdbType::BlobType(), 5},
        {true, "VQ_APPLI", "NEXT_STATUS", TdbType::VarCharType(255), 10},
        {false, "EC_COPIE_EXTRT", "REF_EXTERNE", TdbType::VarCharType(255), 10},
        {false, "EC_RUE", "CL_U", TdbType::VarCharType(6), 10},
        {true, "EC_SUIVI_ACTE", "DT_REJET", TdbType::CharType(8), 5},
        {true, "EC_SUIVI_ACTE", "AGT_REJET", TdbType::VarCharType(250), 5},
        {true, "EC_SUIVI_ACTE", "OBS_REJET", TdbType::VarCharType(2000), 5},
        {true, "EC_SUIVI_ACTE", "DT_ATTENTE", TdbType::CharType(8), 5},
        {true, "EC_SUIVI_ACTE", "AGT_ATTENTE", TdbType::VarCharType(250), 5},
        {true, "EC_SUIVI_ACTE", "OBS_ATTENTE", TdbType::VarCharType(2000), 5},
        {true, "EC_ACTE", "ACT_ANNULE", TdbType::BooleanType(), 5}};
    for (const Column& c : columns) {
        const QString table = QString::fromLatin1(c.Table), name = QString::fromLatin1(c.Name);
        Combine(result,
                c.Add ? AddColumn(table, name, c.Type) : ModifyColumnType(table, name, c.Type));
        AddProgress(c.Progress);
    }
    // An invalid QVariant, passed for the label fields that are left without a value.
    const QVariant none;
    // The family comes before its labels, which refer to it by the code MOTIF_ATTENTE.
    Combine(result, AddLabelFamily(*this, QStringLiteral("MOTIF_ATTENTE"),
                                   QStringLiteral("Motif de mise en attente d'une demande"), 0,
                                   true, false));
    Combine(result,
            AddLabels(*this, {{QStringLiteral("MOTIF_ATTENTE"), QStringLiteral("INFO_MANQUANTE"),
                               QStringLiteral("Il manque l'information suivante : "), none, 1, none,
                               0, 0, false, 0},
                              {QStringLiteral("MOTIF_ATTENTE"), QStringLiteral("INFOS_MANQUANTES"),
                               QStringLiteral("Il manque les informations suivantes : "), none, 2,
                               none, 0, 0, false, 0}}));
    // Same order as above: family first, then the two labels that carry its code.
    Combine(result, AddLabelFamily(*this, QStringLiteral("MOTIF_REJET"),
                                   QStringLiteral("Motif de rejet d'une demande"), 0, true, false));
    Combine(result, AddLabels(*this, {{QStringLiteral("MOTIF_REJET"), QStringLiteral("NO_ACTE"),
                                       QStringLiteral("Acte non détenu par la commune"), none, 1,
                                       none, 0, 0, false, 0},
                                      {QStringLiteral("MOTIF_REJET"), QStringLiteral("DMD_ERRONEE"),
                                       QStringLiteral("Demande erronée par rapport à l'acte"), none,
                                       2, none, 0, 0, false, 0}}));
    return EndStep(heading, result, 20);
}

quint8 TMajJorvaneV4::UpdateToVersion22() {
    const int heading = BeginStep(22);
    // The single column's result is the result of the whole step, so no Combine is needed.
    quint8 result = AddColumn(QStringLiteral("EC_TDECES_ACTE"),
                              QStringLiteral("ID_PARTPACS_DEFUNT"), TdbType::NumberType(10));
    AddProgress(50);
    return EndStep(heading, result, 22);
}

// Chooses between three ways: a direct drop on Access, a conditional statement in script-only mode
// on the engines that accept one, and elsewhere a drop only if the connection lists the view. A
// view that is not listed gives 0 and adds no status row.
quint8 TMajJorvaneV4::DropViewIfPresent(const QString& name) {
    // Access returns before any list of tables is consulted, in script-only mode as well.
    if (Kind() == ado::tbAccess)
        return DropView(name, false);
    // A script holds the views that its earlier steps create, which the live database does not
    // list yet: the drop is written so that the script replays, on the kinds that can skip a
    // missing view.
    const ado::TTypeBase kind = Kind();
    // In script-only mode the other kinds go on to the lookup below and so depend on what the
    // connection lists.
    if (IsScriptOnly() &&
        (kind == ado::tbPostGre || kind == ado::tbSQLite || kind == ado::tbMySql)) {
        const int row = AddStatusRow(QStringLiteral(" Suppression de la vue ") + name);
        TRequete q(RunConnexion());
        // An identifier cannot be bound as a parameter, so the name is joined to the text and must
        // be a plain view name.
        q.SetSqlRaw(QStringLiteral("DROP VIEW IF EXISTS ") + name);
        // A failure here counts as 1, a warning, and not as the 2 used for errors.
        const quint8 r = q.ExecuteScript(false, ScriptFile, StatementNumber) ? 0 : 1;
        SetRowResult(row, r);
        return r;
    }
    // The cached list is read again after every step (RunStep): it holds the views of the
    // earlier steps of the run.
    if (RunConnexion().Connexion && RunConnexion().Connexion->TableExists(name))
        return DropView(name, true);
    return 0;
}

// Builds the view's definition without running anything. Pass true only once INS_PVD exists, since
// the SELECT then names that table; UpdateToVersion24 creates it beforehand.
TView TMajJorvaneV4::InseeView(ado::TTypeBase kind, bool withDiscoveryReports) {
    TView view(QStringLiteral("V_INSEE"));
    // The columns match the SELECT lists below by position, so both must keep the same four fields
    // in the same order. On Access the inner aliases INSEE_DT and INSEE_HR stand in the places of
    // DTINSEE and HRINSEE.
    view.AddColumns({QStringLiteral("CLE"), QStringLiteral("DTINSEE"), QStringLiteral("HRINSEE"),
                     QStringLiteral("ID_ACTE")});
    QStringList tables = {QStringLiteral("INS_DE"), QStringLiteral("INS_MA1"),
                          QStringLiteral("INS_NA")};
    if (withDiscoveryReports)
        tables << QStringLiteral("INS_PVD");
    tables << QStringLiteral("INS_RE") << QStringLiteral("INS_TR") << QStringLiteral("INS_SV");
    const QString part = kind == ado::tbAccess
                             ? QStringLiteral("SELECT CLE,DTINSEE as INSEE_DT,HRINSEE as "
                                              "INSEE_HR,ID_ACTE FROM ")
                             : QStringLiteral("SELECT CLE,DTINSEE,HRINSEE,ID_ACTE FROM ");
    QStringList parts;
    for (const QString& t : tables)
        parts << part + t;
    // Without the discovery reports, six tables are joined by five UNIONs; with them, seven by
    // six. UNION, unlike UNION ALL, also removes rows that are identical in all four columns.
    view.SetSelect(parts.join(QStringLiteral(" UNION ")) + u' ');
    return view;
}

// The order matters: INS_PVD is created before the view that reads it, and the act type N8 and the
// edition are added before the two are attached. As in the other steps, a failure is combined into
// result and the rest still runs.
quint8 TMajJorvaneV4::UpdateToVersion24() {
    const int heading = BeginStep(24);
    quint8 result = 0;
    TTable pvd(QStringLiteral("INS_PVD"));
    pvd.AddColumn(QStringLiteral("CLE"), TdbType::VarCharType(20));
    pvd.AddColumn(QStringLiteral("NOACTE"), TdbType::VarCharType(9));
    pvd.AddColumn(QStringLiteral("DTDRESSE"), TdbType::VarCharType(8));
    pvd.AddColumn(QStringLiteral("DTINSEE"), TdbType::VarCharType(8));
    pvd.AddColumn(QStringLiteral("HRINSEE"), TdbType::VarCharType(4));
    pvd.AddColumn(QStringLiteral("DTMAJ"), TdbType::VarCharType(8));
    pvd.AddColumn(QStringLiteral("HRMAJ"), TdbType::VarCharType(4));
    // Needed by the view, like CLE, DTINSEE and HRINSEE: InseeView selects these four from every
    // table it joins.
    pvd.AddColumn(QStringLiteral("ID_ACTE"), TdbType::NumberType(10));
    pvd.AddColumn(QStringLiteral("NORDRE"), TdbType::VarCharType(5));
    pvd.SetStorage(QStringLiteral("100K"), QStringLiteral("100K"), QStringLiteral("0"));
    Combine(result, CreateTable(pvd));
    AddProgress(25);
    Combine(result,
            AddActType(*this, QStringLiteral("N8"), QStringLiteral("Procès verbal de découverte"),
                       QStringLiteral("N"), QVariant(), 7, QVariant(), QStringLiteral("292")));
    TEdition e;
    // Code and Name are read back from e when the edition is attached below, so that both calls
    // name the same edition.
    e.Code = QStringLiteral("N8_CREATE");
    e.Name = QStringLiteral("Procès verbal de découverte - Naissance - Création");
    e.EtaName = QStringLiteral("[default_directory]_create\\N8_CREATE.eta");
    e.Nbr = 1;
    e.UseLogo = 2;
    e.ModeDft = 1;
    e.Statut = 0;
    e.TypeDoc = QStringLiteral("D");
    e.UseSuivi = 2;
    e.NxtNumSuivi = 0;
    e.BlkReplace = 2;
    e.TadrCourrier = 0;
    e.UseCourrier = 2;
    e.System = 1;
    Combine(result, AddEditionToAllSites(*this, e));
    // Links the edition just added to the act type N8 added before it; both codes must stay the
    // same as in those calls.
    Combine(result, AttachEditionToActTypes(*this, e.Code.toString(), e.Name.toString(),
                                            QStringLiteral("N"), QStringLiteral("N8"), QString()));
    // An earlier V_INSEE may exist without INS_PVD, and creating a view under a name still in use
    // would fail, so the old one goes first. The result of the drop does not hold back the
    // creation.
    Combine(result, DropViewIfPresent(QStringLiteral("V_INSEE")));
    Combine(result, CreateView(InseeView(Kind(), true)));
    AddProgress(25);
    // Takes the civil-status code explicitly, so the right goes to that application and not to one
    // deduced from the updater.
    Combine(result, AddRightForApplication(QStringLiteral("0757"), QStringLiteral("1"),
                                           QStringLiteral("OUTILS - Divers - querydesk (création "
                                                          "requêtes)"),
                                           jorvanev4::ApplicationCode));
    AddProgress(25);
    return EndStep(heading, result, 24);
}

} // namespace dbupgrade
