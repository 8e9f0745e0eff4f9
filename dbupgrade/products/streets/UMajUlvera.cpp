#include "UMajUlvera.h"

#include "UApplications.h"
#include "UConnexion.h"
#include "UDbType.h"
#include "UFonctionsSql.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UTable.h"

namespace dbupgrade {

void TMajUlvera::AddVersionDescriptions(TDbupgradeApplication&) {}

quint8 TMajUlvera::InstallIfAbsent(const TRunConnexion& run) {
    return dbupgrade::InstallIfAbsent(run, Product().Code);
}

const QStringList& TMajUlvera::Tables() {
    static const QStringList t{
        QStringLiteral("GEO_ADDRESS"),  QStringLiteral("GEO_AFFECTATION"),
        QStringLiteral("GEO_CITY"),     QStringLiteral("GEO_CLIPPING"),
        QStringLiteral("GEO_COUNTRY"),  QStringLiteral("GEO_CPLNUMBER"),
        QStringLiteral("GEO_DEPART"),   QStringLiteral("GEO_LAYER"),
        QStringLiteral("GEO_OBJECT"),   QStringLiteral("GEO_SECTION"),
        QStringLiteral("GEO_STREET"),   QStringLiteral("GEO_TPSTREET"),
        QStringLiteral("GEO_VIEW")};
    return t;
}

quint8 TMajUlvera::DropTablesIfAbsent(const TRunConnexion& run) {
    if (!Applications)
        return 0;
    TDbupgradeApplication* record = Applications->FindByCode(Product().Code);
    if (!record) {
        RegisterApplication(*Applications);
        record = Applications->FindByCode(Product().Code);
    }
    if (!record || !record->DbProgramVersion.isEmpty())
        return 0;
    const TRecordRun recordRun(*record, run);
    TMajUlvera updater(*record);
    updater.ProgramVersion = QStringLiteral("00.00.00");
    updater.DbVersion = QStringLiteral("00");
    RegisterApplication(*Applications);
    return updater.DropTables();
}

namespace {
// The number complements version 1 writes: with the root layer, the product's own rows.
const char* const complementLabels[] = {"bis", "ter", "qua", "a", "b", "c", "d",
                                        "e",   "f",   "g",   "h", "i", "j"};

// Rows of a GEO_ table beyond those version 1 writes.
QString userRowsQuery(const QString& table) {
    QString sql = QStringLiteral("SELECT * FROM ") + table;
    if (table == QLatin1String("GEO_LAYER"))
        sql += QStringLiteral(" WHERE ID_LAYER <> 0");
    else if (table == QLatin1String("GEO_CPLNUMBER")) {
        QStringList quoted;
        for (const char* l : complementLabels)
            quoted << u'\'' + QLatin1String(l) + u'\'';
        sql += QStringLiteral(" WHERE LIB_CPLNUM NOT IN (") + quoted.join(u',') + u')';
    }
    return sql;
}
} // namespace

quint8 TMajUlvera::DropTables() {
    // A register holding someone's streets is kept whole, whatever the application table says:
    // half of it would be worse than all of it.
    QStringList holding;
    for (const QString& name : Tables())
        if (TableExists(name) && CountRowsSql(userRowsQuery(name)) > 0)
            holding << name;
    if (!holding.isEmpty()) {
        const int row = AddStatusRow(QStringLiteral(" Suppression des tables GEO_"));
        AddRowDetail(row, QStringLiteral("Non effectué : des données sont présentes dans ") +
                              holding.join(QStringLiteral(", ")) + u'.');
        SetRowResult(row, 1);
        return 1;
    }
    quint8 result = 0;
    for (const QString& name : Tables())
        result = CombineResults(result, DropTable(name));
    return result;
}

quint8 TMajUlvera::RunUpdate() {
    TLoop loop;
    loop.StepFor = StepsFrom<TMajUlvera>(
        0, {&TMajUlvera::UpdateToVersion1, &TMajUlvera::UpdateToVersion2});
    loop.BeforeStep = [this](int current, int& title) {
        if (current == 0)
            title = AddLogRow(1, Product().DisplayName);
    };
    return RunLoop(loop);
}

namespace {

QString integer(const TdbType& types) {
    return types.IntegerType();
}
QString num(const TdbType& types, int p) {
    return types.NumberType(p);
}
QString vc(const TdbType& types, int n) {
    return types.VarCharType(n);
}
QString dec(const TdbType& types, int p, int s) {
    return types.DecimalType(p, s);
}

struct TColumn {
    const char* Name;
    QString Type;
    bool NotNull = false;
};
struct TGeoTable {
    const char* Name;
    const char* Initial;
    const char* Next;
    std::vector<TColumn> Columns;
    const char* Key; // primary key column, or none
};

std::vector<TGeoTable> geoTables(const TdbType& types) {
    return {
        {"GEO_ADDRESS",
         "256K",
         "128K",
         {{"ID_ADDRESS", integer(types), true},
          {"USER_REFERENCED", num(types, 1)},
          {"ID_STR", integer(types)},
          {"NUM_STR", integer(types)},
          {"ID_CPLNUM", integer(types)},
          {"ID_CIT", integer(types)},
          {"ID_DEP", integer(types)},
          {"ID_COU", integer(types)}},
         "ID_ADDRESS"},
        {"GEO_AFFECTATION",
         "256K",
         "128K",
         {{"ID_CLI", integer(types)},
          {"ID_SEC", integer(types)},
          {"ID_OBJECT", vc(types, 20)},
          {"USER_REFERENCED", num(types, 1)}},
         nullptr},
        {"GEO_CITY",
         "10M",
         "1M",
         {{"ID_CIT", integer(types), true},
          {"COM_CIT", integer(types)},
          {"ID_DEP", integer(types)},
          {"ACTUAL_CIT", integer(types)},
          {"POLE_CIT", vc(types, 5)},
          {"TNCC_CIT", integer(types)},
          {"NCC_CIT", vc(types, 70)},
          {"NCCENR_CIT", vc(types, 70)},
          {"DT_DEBUT_CIT", vc(types, 8)},
          {"DT_FIN_CIT", vc(types, 8)},
          {"ARTMAJ_CIT", vc(types, 5)},
          {"ARTMIN_CIT", vc(types, 5)},
          {"CP_CIT", vc(types, 5)}},
         "ID_CIT"},
        {"GEO_CLIPPING",
         "512K",
         "256K",
         {{"ID_CLI", integer(types), true},
          {"ID_STR", integer(types)},
          {"ID_SEC", integer(types)},
          {"N_DEB_CLI", integer(types)},
          {"C_DEB_CLI", integer(types)},
          {"N_FIN_CLI", integer(types)},
          {"C_FIN_CLI", integer(types)},
          {"PARITE_CLI", vc(types, 1)},
          {"LIB_CLI", vc(types, 255)},
          {"NM_DEB_CLI", vc(types, 10)},
          {"NM_FIN_CLI", vc(types, 10)},
          {"MODIF_CLI", integer(types)}},
         "ID_CLI"},
        {"GEO_COUNTRY",
         "128K",
         "64K",
         {{"ID_COU", integer(types), true},
          {"COG_COU", vc(types, 5)},
          {"ACTUAL_COU", integer(types)},
          {"CAPAY_COU", vc(types, 5)},
          {"CRPAY_COU", vc(types, 5)},
          {"LIBCOG_COU", vc(types, 70)},
          {"LIBENR_COU", vc(types, 70)},
          {"ANCNOM_COU", vc(types, 20)},
          {"NOM_MIN_COU", vc(types, 70)},
          {"CODE_ISO_A2", vc(types, 2)},
          {"CODE_ISO_A3", vc(types, 3)}},
         "ID_COU"},
        {"GEO_CPLNUMBER",
         "32K",
         "16K",
         {{"ID_CPLNUM", integer(types), true},
          {"LIB_CPLNUM", vc(types, 255)},
          {"NIV_CPLNUM", integer(types)},
          {"POS_CPLNUM", integer(types)}},
         "ID_CPLNUM"},
        {"GEO_DEPART",
         "128K",
         "64K",
         {{"ID_DEP", integer(types), true},
          {"CODE_DEP", vc(types, 3)},
          {"ACTUAL_DEP", integer(types)},
          {"CHEFLIEU_DEP", vc(types, 5)},
          {"TNCC_DEP", integer(types)},
          {"NCC_DEP", vc(types, 70)},
          {"NCCENR_DEP", vc(types, 70)}},
         "ID_DEP"},
        {"GEO_LAYER",
         "128K",
         "64K",
         {{"ID_LAYER", integer(types), true},
          {"ID_LAYER_PARENT", integer(types)},
          {"EXT_NM_LAYER", vc(types, 255)},
          {"INT_NM_LAYER", vc(types, 255)},
          {"ID_MAP", vc(types, 255)},
          {"ID_COM_PA", integer(types)},
          {"DRAW_LAYER", num(types, 1)},
          {"TYPE_LAYER", integer(types)}},
         "ID_LAYER"},
        {"GEO_OBJECT",
         "1M",
         "512K",
         {{"ID_OBJECT", vc(types, 20), true}, {"ID_ADDRESS", integer(types)}},
         "ID_OBJECT"},
        {"GEO_SECTION",
         "512K",
         "256K",
         {{"ID_SEC", integer(types), true},
          {"NM_SEC", vc(types, 255)},
          {"ID_SEC_PARENT", integer(types)},
          {"ID_LAYER", integer(types)}},
         nullptr},
        {"GEO_STREET",
         "2M",
         "128K",
         {{"ID_STR", integer(types), true},
          {"ID_COM_PA", integer(types)},
          {"CL_STR", vc(types, 20)},
          {"NM_STR", vc(types, 255)},
          {"MN_STR", vc(types, 30)},
          {"NM_MAJU_STR", vc(types, 255)},
          {"NM_GAIA_STR", vc(types, 25)},
          {"ID_TYPE_STR", integer(types)},
          {"ACTUAL_STR", integer(types)},
          {"DOMAINE_STR", num(types, 1)},
          {"OBS_STR", vc(types, 255)}},
         "ID_STR"},
        {"GEO_TPSTREET",
         "32K",
         "16K",
         {{"ID_TPSTR", integer(types), true},
          {"LIB_TPSTR", vc(types, 255)},
          {"POS_TPSTR", integer(types)}},
         "ID_TPSTR"},
        {"GEO_VIEW",
         "2M",
         "1M",
         {{"ID_SEC", integer(types), true},
          {"ID_OBJECT", vc(types, 20)},
          {"X_VIEW", dec(types, 25, 5)},
          {"Y_VIEW", dec(types, 25, 5)},
          {"IG_VIEW", vc(types, 20)},
          {"IG_UNIQUE_NAME", vc(types, 255), true},
          {"NUMLIGNE_VIEW", integer(types)},
          {"NUMPOLY_VIEW", integer(types)},
          {"USER_REFERENCED", num(types, 1)}},
         nullptr},
    };
}

struct TRight {
    const char* Code;
    const char* Label;
};
const TRight rights[] = {
    {"0100", "Ouverture de l'application"}, {"0110", "Ajout de couche"},
    {"0111", "Ajout de section"},           {"0112", "Modification de couche"},
    {"0113", "Modification de section"},    {"0114", "Suppression de couche"},
    {"0115", "Suppression de section"},     {"0120", "Ajout de découpage"},
    {"0121", "Suppression de découpage"},
};

} // namespace

quint8 TMajUlvera::UpdateToVersion1() {
    const int heading = BeginStep(QStringLiteral("Initialisation de Ulvera version 1"), 1);
    AddApplication(Product().Code, Product().DisplayName);
    quint8 result = 0;
    for (const TGeoTable& g : geoTables(*this)) {
        TTable t(QLatin1String(g.Name));
        for (const TColumn& c : g.Columns)
            if (c.NotNull)
                t.AddColumnConstraint(QLatin1String(c.Name), c.Type, QStringLiteral(" NOT NULL"));
            else
                t.AddColumn(QLatin1String(c.Name), c.Type);
        t.SetStorage(QLatin1String(g.Initial), QLatin1String(g.Next), QStringLiteral("0"));
        result = CombineResults(result, CreateTable(t));
        if (g.Key)
            AddPrimaryKey(t.Name, QLatin1String(g.Key), QStringLiteral("PK_") + t.Name);
        AddProgress(4);
    }
    const char* const indexes[][3] = {
        {"IDX_GEO_STREET_ID_STR", "GEO_STREET", "ID_STR"},
        {"IDX_GEO_CPLNUMBER_ID_CPLNUM", "GEO_CPLNUMBER", "ID_CPLNUM"},
        {"IDX_GEO_CITY_ID_CIT", "GEO_CITY", "ID_CIT"},
        {"IDX_GEO_LAYER_ID_LAYER", "GEO_LAYER", "ID_LAYER"},
        {"IDX_GEO_ADDRESS_ID_ADDRESS", "GEO_ADDRESS", "ID_ADDRESS"},
        {"IDX_GEO_TPSTREET_ID_TPSTR", "GEO_TPSTREET", "ID_TPSTR"}};
    for (const auto& i : indexes)
        CreateIndex(QLatin1String(i[0]), QLatin1String(i[1]), QLatin1String(i[2]));
    SetProgress(60);

    // A register kept through a reinstall has its root layer already: a second would clash
    // with its key.
    if (CountRowsSql(QStringLiteral("SELECT * FROM GEO_LAYER WHERE ID_LAYER = 0")) <= 0) {
        const int row = AddStatusRow(QStringLiteral(" Ajout de la couche : TOUTES LES COUCHES"));
        const bool ok = ExecuteSql(QStringLiteral(
            "INSERT INTO GEO_LAYER (ID_LAYER, ID_LAYER_PARENT, EXT_NM_LAYER, INT_NM_LAYER, ID_MAP, "
            "ID_COM_PA, DRAW_LAYER, TYPE_LAYER) VALUES (0, 0, '', 'TOUTES LES COUCHES', '', 0, 0, "
            "0)"));
        if (!ok)
            AddErrorDetails(row);
        SetRowResult(row, ok ? 0 : 2);
    }
    struct TComplement {
        const char* Label;
        int Level;
        int Position;
    };
    std::vector<TComplement> complements{{"bis", 1, 1}, {"ter", 2, 2}, {"qua", 3, 3}};
    static const char* const letters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
    for (int i = 0; i < 10; ++i)
        complements.push_back({letters[i], i + 1, i + 4});
    for (const TComplement& c : complements) {
        // A register kept through a reinstall has its complements already.
        if (CountRows(QStringLiteral("SELECT * FROM GEO_CPLNUMBER WHERE LIB_CPLNUM = :pParam0"),
                      {QLatin1String(c.Label)}) > 0)
            continue;
        const int row = AddStatusRow(QStringLiteral(" Ajout du complément de numéro : ") +
                                     QLatin1String(c.Label));
        const bool ok = Execute(
            QStringLiteral("INSERT INTO GEO_CPLNUMBER (ID_CPLNUM, LIB_CPLNUM, NIV_CPLNUM, "
                           "POS_CPLNUM) VALUES(:pParam0, :pParam1, :pParam2, :pParam3)"),
            {TMaj::NextKey(QStringLiteral("GEO_CPLNUMBER"), QStringLiteral("ID_CPLNUM")),
             QLatin1String(c.Label), c.Level, c.Position});
        if (!ok)
            AddErrorDetails(row);
        SetRowResult(row, ok ? 0 : 2);
        if (!ok)
            result = 2;
    }
    SetProgress(80);

    const QString admin = QStringLiteral("VQO_ADMIN");
    if (RunConnexion().Connexion &&
        RunConnexion().Connexion->TableExists(QStringLiteral("VQ_ELEMENTS"))) {
        for (const TRight& r : rights)
            AddRightForApplication(QLatin1String(r.Code), QStringLiteral("1"),
                                   QString::fromUtf8(r.Label), Product().Code);
        for (const TRight& r : rights)
            AddRightToOwnGroups(admin, QLatin1String(r.Code));
    } else {
        for (const TRight& r : rights)
            AddRight(QStringLiteral("VQO_") + QLatin1String(r.Code), QString::fromUtf8(r.Label));
        for (const TRight& r : rights)
            AddRightToOwnGroups(admin, QStringLiteral("VQO_") + QLatin1String(r.Code));
    }
    SetProgress(100);
    return EndStep(heading, result, QStringLiteral("01.00.00"), 1);
}

quint8 TMajUlvera::UpdateToVersion2() {
    const int heading = BeginStep(QStringLiteral("Mise à jour vers la version 2"), 2);
    const quint8 result =
        AddColumn(QStringLiteral("GEO_TPSTREET"), QStringLiteral("LIB_MAJU_TPSTR"), vc(*this, 255));
    return EndStep(heading, result, QStringLiteral("02.00.00"), 2);
}

} // namespace dbupgrade
