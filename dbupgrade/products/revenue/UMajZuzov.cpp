#include "UMajZuzov.h"

#include "UApplications.h"
#include "UDbType.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"
#include "UTable.h"
#include "UTableList.h"

#include <QRegularExpression>

// The bank list lives in this static library's resources.
static void initRevenueResources() {
    Q_INIT_RESOURCE(revenue);
}

namespace dbupgrade {

using namespace ado;

void TMajZuzov::AddVersionDescriptions(TDbupgradeApplication& record) {
    AddVersionLines(
        record,
        {{2,
          {"Ajout d'options (Montant Max. encaissement et bordereau)",
           "Ajout de la liste des banques", "Ajout des droits d'accès"}},
         {3, {"Modification du format des espèces (bordereau) pour le querydesk v2"}},
         {4,
          {"Ajout des nouvelles colonnes - Gestion des Num. quittance automatique",
           "Ajout d'une table et d'une vue"}},
         {5, {"Correction sur la colonne des numéros de bordereaux"}},
         {6, {"Correction sur la colonne des montants"}}});
}

quint8 TMajZuzov::InstallIfAbsent(const TRunConnexion& run) {
    return dbupgrade::InstallIfAbsent(run, Product().Code);
}

quint8 TMajZuzov::RunUpdate() {
    TLoop loop;
    loop.StepFor = StepsFrom<TMajZuzov>(
        0, {&TMajZuzov::UpdateToVersion1, &TMajZuzov::UpdateToVersion2,
            &TMajZuzov::UpdateToVersion3, &TMajZuzov::UpdateToVersion4,
            &TMajZuzov::UpdateToVersion5, &TMajZuzov::UpdateToVersion6});
    // An install from 00 shows a second title row, which carries the result.
    loop.BeforeStep = [this](int current, int& title) {
        if (current == 0)
            title = AddLogRow(1, Product().DisplayName);
    };
    return RunLoop(loop);
}

namespace {

struct TColumn {
    const char* Name;
    QString Type;
    bool NotNull = false;
};

TTable table(const QString& name, const std::vector<TColumn>& columns) {
    TTable t(name);
    for (const TColumn& c : columns)
        if (c.NotNull)
            t.AddColumnConstraint(QLatin1String(c.Name), c.Type, QStringLiteral(" NOT NULL"));
        else
            t.AddColumn(QLatin1String(c.Name), c.Type);
    return t;
}

struct TRight {
    const char* Code;
    const char* Label;
};
const TRight rights[] = {
    {"REG_0100", "Dezar - Ouverture"},
    {"REG_0101", "Dezar - Options"},
    {"REG_0200", "Bordereaux - Accès au menu"},
    {"REG_0201", "Bordereaux - Nouveau"},
    {"REG_0202", "Bordereaux - Annulation"},
    {"REG_0203", "Bordereaux - Imprimer"},
    {"REG_0204", "Bordereaux - Imprimer la liste"},
    {"REG_0210", "Journal - Accès au menu"},
    {"REG_0211", "Journal - Imprimer"},
    {"REG_0220", "Balance - Accès au menu"},
    {"REG_0221", "Balance - Annulation"},
    {"REG_0222", "Balance - Clôturer"},
    {"REG_0223", "Balance - Imprimer"},
    {"REG_0224", "Balance - Imprimer la liste"},
};
// REG_ADMIN receives every right but the last.
constexpr int adminRights = 13;

} // namespace

quint8 TMajZuzov::AddRights() {
    quint8 result = 0;
    for (const TRight& r : rights)
        result =
            CombineResults(result, AddRight(QLatin1String(r.Code), QString::fromUtf8(r.Label)));
    AddProgress(5);
    if (TableExists(QStringLiteral("VQ_UTILIS"))) {
        // The shared layout refuses to give a group to every user: asking would keep the
        // product at 00 for ever. The administrators' grants below stand.
        const int row = AddStatusRow(QStringLiteral(" Ajout du groupe : ADMIN à l'ensemble des "
                                                    "utilisateurs"));
        AddRowDetail(row, QStringLiteral("Non effectué : les droits partagés n'attribuent pas un "
                                         "groupe à tous les utilisateurs."));
        AddRowDetail(row, QStringLiteral("Attribuer le groupe REG_ADMIN aux utilisateurs depuis la "
                                         "gestion des droits d'accès."));
        SetRowResult(row, 1);
        result = CombineResults(result, 1);
    } else {
        result = CombineResults(
            result, AddGroupeToAllUsers(QStringLiteral("REG"), QStringLiteral("ADMIN")));
    }
    AddProgress(5);
    for (int i = 0; i < adminRights; ++i)
        result = CombineResults(result, AddRightToOwnGroups(QStringLiteral("REG_ADMIN"),
                                                            QLatin1String(rights[i].Code)));
    AddProgress(5);
    return result;
}

quint8 TMajZuzov::UpdateToVersion1() {
    const int heading = BeginStep(QStringLiteral("Initialisation de la Zavid version ") +
                                      QString::number(CurrentVersion() + 1),
                                  1);
    AddApplication(Product().Code, Product().DisplayName);
    quint8 result = 0;
    auto create = [&](TTable t, const char* key, const char* constraint) {
        result = CombineResults(result, CreateTable(t));
        if (key)
            result = CombineResults(
                result, AddPrimaryKey(t.Name, QLatin1String(key), QLatin1String(constraint)));
        AddProgress(5);
    };
    create(table(QStringLiteral("RG_BALANCE"), {{"ID_BA", NumberType(10), true},
                                                {"ID_R", NumberType(10), true},
                                                {"DT_BA", CharType(8)},
                                                {"HR_BA", CharType(4)},
                                                {"PERIODE_BA", CharType(6)},
                                                {"MONTANT_BA", DecimalType(10, 2)},
                                                {"CUMUL_PREC_BA", DecimalType(10, 2)},
                                                {"SGN_NOM_BA", VarCharType(80)},
                                                {"SGN_TYPE_BA", NumberType(1)},
                                                {"SERVICE_BA", VarCharType(100)}}),
           "ID_BA", "PK_RG_BALANCE");
    create(table(QStringLiteral("RG_BORDEREAU"), {{"ID_BO", NumberType(10), true},
                                                  {"ID_R", NumberType(10), true},
                                                  {"NUM_BO", VarCharType(20)},
                                                  {"DT_BO", CharType(8)},
                                                  {"HR_BO", CharType(8)},
                                                  {"NB_ELEM_BO", NumberType(4)},
                                                  {"TOTAL_BO", DecimalType(10, 2)},
                                                  {"SGN_ID_BO", NumberType(1)},
                                                  {"SGN_NOM_BO", VarCharType(80)},
                                                  {"SERVICE_BO", VarCharType(100)},
                                                  {"DETAIL_ESP_BO", VarCharType(250)},
                                                  {"ID_M", NumberType(10)}}),
           "ID_BO", "PK_RG_BORDEREAU");
    create(table(QStringLiteral("RG_MODE_REGLT"), {{"ID_M", NumberType(10), true},
                                                   {"LIB_M", VarCharType(30)},
                                                   {"TYPE_M", NumberType(1)}}),
           "ID_M", "PK_RG_MODE_REGLT");
    create(table(QStringLiteral("RG_PAIEMENT"),
                 {{"ID_P", NumberType(10), true},      {"DT_SAISIE_P", CharType(8)},
                  {"DT_PAIE_P", CharType(8)},          {"MONTANT_P", DecimalType(6, 2)},
                  {"REF_P", NumberType(10)},           {"REF_TXT_P", VarCharType(250)},
                  {"CHQ_TIREUR_P", VarCharType(80)},   {"CHQ_COMPTE_P", VarCharType(30)},
                  {"CHQ_NUM_P", VarCharType(30)},      {"CHQ_BANQUE_P", VarCharType(50)},
                  {"CHQ_BANQ_NUM_P", VarCharType(30)}, {"AGENT_P", VarCharType(80)},
                  {"STATUT_P", NumberType(1)},         {"OBS_P", VarCharType(250)},
                  {"QUITT_NUM_P", VarCharType(30)},    {"QUITT_DT_P", CharType(8)},
                  {"SERVICE_P", VarCharType(100)},     {"TYPE_P", VarCharType(250)},
                  {"ID_BO", NumberType(10)},           {"ID_R", NumberType(10)},
                  {"ID_BA", NumberType(10)},           {"ID_M", NumberType(10)},
                  {"REF_TYPE_P", VarCharType(20)}}),
           "ID_P", "PK_RG_PAIEMENT");
    create(table(QStringLiteral("RG_PARAM"),
                 {{"CODE_P", VarCharType(15)}, {"VALEUR_P", VarCharType(250)}}),
           nullptr, nullptr);
    create(table(QStringLiteral("RG_ZUZOV"), {{"ID_R", NumberType(10), true},
                                              {"NUM_R", VarCharType(30)},
                                              {"LIB_R", VarCharType(50)},
                                              {"REG_R", VarCharType(80)},
                                              {"REG_SUP_R", VarCharType(80)},
                                              {"SIGN_R", NumberType(1)},
                                              {"DT_DEB_R", CharType(8)}}),
           "ID_R", "PK_RG_ZUZOV");
    create(table(QStringLiteral("RG_SERVICE"),
                 {{"ID_S", NumberType(10), true}, {"LIB_S", VarCharType(250)}}),
           "ID_S", "PK_RG_SERVICE");
    create(table(QStringLiteral("RG_TYPE"),
                 {{"ID_T", NumberType(10), true}, {"LIB_T", VarCharType(250)}}),
           "ID_T", "PK_RG_TYPE");
    result = CombineResults(result, AddRights());
    SetProgress(100);
    return EndStep(heading, result, QStringLiteral("01.00.00"), 1);
}

quint8 TMajZuzov::UpdateToVersion2() {
    const int heading = BeginStep(QStringLiteral("Mise à jour vers la version 2"), 2);
    quint8 result = 0;
    const std::pair<const char*, QString> columns[] = {
        {"RG_PAIEMENT", QStringLiteral("AGENT_MAT_P")},
        {"RG_ZUZOV", QStringLiteral("MAXENC_ESP_R")},
        {"RG_ZUZOV", QStringLiteral("MAXENC_CHQ_R")},
        {"RG_ZUZOV", QStringLiteral("MAXBORD_ESP_R")},
        {"RG_ZUZOV", QStringLiteral("MAXBORD_CHQ_R")},
        {"RG_ZUZOV", QStringLiteral("MAXNB_CHQ_R")}};
    const QString types[] = {NumberType(10),       TdbType::FloatType(), TdbType::FloatType(),
                             TdbType::FloatType(), TdbType::FloatType(), TdbType::IntegerType()};
    for (int i = 0; i < 6; ++i) {
        result = CombineResults(
            result, AddColumn(QLatin1String(columns[i].first), columns[i].second, types[i]));
        AddProgress(10);
    }
    const QString storage = QStringLiteral("10K");
    if (!TableExists(QStringLiteral("RG_BALANCE_DETAIL"))) {
        TTable t = table(QStringLiteral("RG_BALANCE_DETAIL"),
                         {{"ID_BA", TdbType::IntegerType(), true},
                          {"ID_M", TdbType::IntegerType(), true},
                          {"CUMUL_PREC_BD", TdbType::FloatType(), true},
                          {"CUMUL_BD", TdbType::FloatType()}});
        t.SetStorage(storage, storage, QStringLiteral("0"));
        result = CombineResults(result, CreateTable(t));
    }
    if (!TableExists(QStringLiteral("RG_BANQUE"))) {
        TTable t = table(QStringLiteral("RG_BANQUE"), {{"ID_BQ", TdbType::IntegerType(), true},
                                                       {"CODE_BQ", TdbType::IntegerType()},
                                                       {"NOM_BQ", VarCharType(250)},
                                                       {"MNEMO_BQ", VarCharType(50)}});
        t.SetStorage(storage, storage, QStringLiteral("0"));
        const quint8 created = CreateTable(t);
        result = CombineResults(result, created);
        initRevenueResources();
        if (created != 2)
            result = CombineResults(result,
                                    RunResourceScript(QStringLiteral("SQLBANQUES"),
                                                      QStringLiteral("ZUZOV"), QString(), false));
    }
    // The rights again, their results not counted.
    AddRights();
    return EndStep(heading, result, QStringLiteral("02.00.00"), 2);
}

const QStringList& TMajZuzov::CashColumns() {
    static const QStringList columns = {
        QStringLiteral("DETAIL_ESP_1C_BO"),   QStringLiteral("DETAIL_ESP_2C_BO"),
        QStringLiteral("DETAIL_ESP_5C_BO"),   QStringLiteral("DETAIL_ESP_10C_BO"),
        QStringLiteral("DETAIL_ESP_20C_BO"),  QStringLiteral("DETAIL_ESP_50C_BO"),
        QStringLiteral("DETAIL_ESP_1E_BO"),   QStringLiteral("DETAIL_ESP_2E_BO"),
        QStringLiteral("DETAIL_ESP_5E_BO"),   QStringLiteral("DETAIL_ESP_10E_BO"),
        QStringLiteral("DETAIL_ESP_20E_BO"),  QStringLiteral("DETAIL_ESP_50E_BO"),
        QStringLiteral("DETAIL_ESP_100E_BO"), QStringLiteral("DETAIL_ESP_200E_BO"),
        QStringLiteral("DETAIL_ESP_500E_BO")};
    return columns;
}

quint8 TMajZuzov::UpdateToVersion3() {
    const int heading = BeginStep(QStringLiteral("Mise à jour vers la version 3"), 3);
    quint8 result = 0;
    const QString slips = QStringLiteral("RG_BORDEREAU");
    for (int i = 0; i < CashColumns().size(); ++i) {
        result = CombineResults(result, AddColumn(slips, CashColumns().at(i), NumberType(10)));
        AddProgress(i == 0 ? 10 : 1);
    }
    if (result != 2) {
        result = CombineResults(result, ConvertCashDetail());
        AddProgress(30);
    }
    if (result != 2) {
        DropColumn(slips, QStringLiteral("DETAIL_ESP_BO"));
        AddProgress(30);
    }
    return EndStep(heading, result, QStringLiteral("02.01.00"), 3);
}

std::optional<std::vector<qlonglong>> TMajZuzov::ParseCashDetail(const QString& text) {
    const QStringList items = text.split(u',');
    if (items.size() != 15)
        return std::nullopt;
    std::vector<qlonglong> counts;
    for (const QString& item : items) {
        bool ok = false;
        const qlonglong v = item.trimmed().toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        counts.push_back(v);
    }
    return counts;
}

quint8 TMajZuzov::ConvertCashDetail() {
    const QString slips = QStringLiteral("RG_BORDEREAU");
    if (!ColumnExists(slips, QStringLiteral("DETAIL_ESP_BO")))
        return 0;
    std::vector<std::pair<QString, QString>> rows; // slip key, cash text
    {
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral("select ID_BO, DETAIL_ESP_BO from RG_BORDEREAU"));
        StatementGuard guard(RunConnexion());
        const bool ok = q.ExecuteShowErrors(false);
        guard.Done(ok);
        if (!ok)
            return 1;
        for (; !q.Eof(); q.Next()) {
            const QVariant key = q.FieldValueAt(0);
            rows.emplace_back(QString::number(key.toLongLong()), q.FieldValueAt(1).toString());
        }
        q.Close();
    }
    QString sql = QStringLiteral("update RG_BORDEREAU set ");
    for (int i = 0; i < 15; ++i)
        sql += (i ? QStringLiteral(", ") : QString()) + CashColumns().at(i) +
               QStringLiteral(" = :pParam") + QString::number(i);
    sql += QStringLiteral(" where ID_BO = :pParam15");
    for (const auto& [key, text] : rows) {
        // Blanks alone hold no count, as an empty text.
        if (text.trimmed().isEmpty())
            continue;
        const auto counts = ParseCashDetail(text);
        if (!counts) {
            // No rule converts it: the slip and its text stay for someone to correct.
            const int row = AddStatusRow(QStringLiteral(" Conversion du détail des espèces du "
                                                        "bordereau ") +
                                         key);
            AddRowDetail(row, QStringLiteral("Le détail des espèces \"") + text +
                                  QStringLiteral("\" ne contient pas quinze nombres entiers "
                                                 "séparés par des virgules."));
            AddRowDetail(row, QStringLiteral("Corriger le détail de ce bordereau puis relancer "
                                             "la mise à jour."));
            SetRowResult(row, 2);
            return 2;
        }
        QVariantList values;
        for (qlonglong c : *counts)
            values << c;
        values << key;
        if (!Execute(sql, values))
            return 2;
    }
    return 0;
}

quint8 TMajZuzov::UpdateToVersion4() {
    const int heading = BeginStep(QStringLiteral("Mise à jour vers la version 4"), 4);
    quint8 result =
        AddColumn(QStringLiteral("RG_ZUZOV"), QStringLiteral("AUTONB_QUIT_R"), NumberType(1));
    result = CombineResults(result, AddColumn(QStringLiteral("RG_ZUZOV"),
                                              QStringLiteral("DERNB_QUIT_R"), NumberType(10)));
    AddProgress(50);
    TTable params = table(QStringLiteral("RG_PARAM"),
                          {{"CODE_P", VarCharType(50)}, {"VALEUR_P", VarCharType(250)}});
    params.SetStorage(QStringLiteral("32K"), QStringLiteral("32K"), QStringLiteral("0"));
    result = CombineResults(result, CreateTable(params));
    AddProgress(25);
    TView view(QStringLiteral("RG_VUE"));
    view.AddColumn(QStringLiteral("COMMUNE_V"));
    if (TableExists(QStringLiteral("GPM_PARAM"))) {
        view.SetSelect(QStringLiteral("select NM_V_PA as COMMUNE_V from GPM_PARAM"));
        result = CombineResults(result, CreateView(view));
    } else if (TableExists(QStringLiteral("KM_PARAM"))) {
        view.SetSelect(QStringLiteral("select NM_V_PA as COMMUNE_V from KM_PARAM"));
        result = CombineResults(result, CreateView(view));
    } else {
        const int row = AddStatusRow(QStringLiteral(" Création de la vue : RG_VUE"));
        AddRowDetail(row, QStringLiteral("Ni la table GPM_PARAM ni la table KM_PARAM n'existe : "
                                         "la vue du nom de la commune ne peut être créée."));
        SetRowResult(row, 2);
        result = 2;
    }
    AddProgress(25);
    return EndStep(heading, result, QStringLiteral("02.02.00"), 4);
}

quint8 TMajZuzov::UpdateToVersion5() {
    const int heading = BeginStep(QStringLiteral("Mise à jour vers la version 5"), 5);
    const quint8 result = ConvertSlipNumbers();
    AddProgress(50);
    return EndStep(heading, result, QStringLiteral("02.03.00"), 5);
}

quint8 TMajZuzov::ConvertSlipNumbers() {
    const QString slips = QStringLiteral("RG_BORDEREAU");
    if (!IsScriptOnly()) {
        // A number that does not fit five digits must stop the step before anything changes,
        // named: the file database would keep any text in the numeric column, and a server's
        // cast would fail on the first one without saying which slip holds it.
        static const QRegularExpression fiveDigits(QStringLiteral("^[0-9]{1,5}$"));
        TRequete q(RunConnexion());
        q.ShowErrors = false;
        q.SetSql(QStringLiteral("select ID_BO, NUM_BO from RG_BORDEREAU order by ID_BO"));
        const int row = AddStatusRow(QStringLiteral(" Conversion des numéros de bordereaux"));
        if (!q.ExecuteShowErrors(false)) {
            AddErrorDetails(row);
            SetRowResult(row, 2);
            return 2;
        }
        QStringList refused;
        for (; !q.Eof(); q.Next()) {
            const QString number = q.FieldValueAt(1).toString().trimmed();
            if (number.isEmpty() || fiveDigits.match(number).hasMatch())
                continue;
            refused << QStringLiteral("RG_BORDEREAU : ID_BO = ") +
                           QString::number(q.FieldValueAt(0).toLongLong()) +
                           QStringLiteral(", NUM_BO = « ") + q.FieldValueAt(1).toString() +
                           QStringLiteral(" » n'est pas un nombre de cinq chiffres au plus.");
        }
        if (!refused.isEmpty()) {
            AddRowDetail(row, QString::number(refused.size()) +
                                  QStringLiteral(" ligne(s) à corriger par l'administrateur avant "
                                                 "de relancer la mise à jour :"));
            for (const QString& r : refused)
                AddRowDetail(row, r);
            SetRowResult(row, 2);
            return 2;
        }
        SetRowResult(row, 0);
    }
    quint8 result = AddColumn(slips, QStringLiteral("NUM_BO_TMP"), NumberType(5));
    // Servers without an implicit cast from text to number get it written out.
    QString copied = QStringLiteral("NUM_BO");
    if (Kind() == tbPostGre)
        copied = QStringLiteral("CAST(NULLIF(TRIM(NUM_BO), '') AS ") + NumberType(5) + u')';
    else if (Kind() == tbSQLite)
        copied = QStringLiteral("CAST(NULLIF(TRIM(NUM_BO), '') AS INTEGER)");
    if (!ExecuteSql(QStringLiteral("update RG_BORDEREAU set NUM_BO_TMP = ") + copied) ||
        !ExecuteSql(QStringLiteral("update RG_BORDEREAU set NUM_BO = NULL")))
        return 2;
    result =
        CombineResults(result, ModifyColumnType(slips, QStringLiteral("NUM_BO"), NumberType(5)));
    if (!ExecuteSql(QStringLiteral("update RG_BORDEREAU set  NUM_BO = NUM_BO_TMP")))
        return 2;
    result = CombineResults(result, DropColumn(slips, QStringLiteral("NUM_BO_TMP")));
    return result == 0 ? 0 : 2;
}

quint8 TMajZuzov::UpdateToVersion6() {
    const int heading = BeginStep(QStringLiteral("Mise à jour vers la version 6"), 6);
    const quint8 result = ModifyColumnType(QStringLiteral("RG_PAIEMENT"),
                                           QStringLiteral("MONTANT_P"), DecimalType(8, 2));
    AddProgress(100);
    return EndStep(heading, result, QStringLiteral("02.04.00"), 6);
}

} // namespace dbupgrade
