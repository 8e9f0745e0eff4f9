#include "UMajQNT.h"

#include "UApplications.h"
#include "UDbType.h"
#include "UTable.h"

namespace dbupgrade {

void TMajQNT::AddVersionDescriptions(TDbupgradeApplication& record) {
    AddVersionLines(
        record,
        {{4, {"Mise à jour pour compatibilité Jorvane V04.28.00"}},
         {5, {"Mise à jour pour compatibilité Marvost V04.02.00 - Flux PECOTO"}},
         {6, {"Mise à jour pour compatibilité Lunaver V08.09.00 - Adresses norme AFNOR"}},
         {7, {"Mise à jour pour compatibilité Jorvane V04.31.00 - Flux Ombreval"}},
         {8, {"Prise en compte des pièces jointes avec zip corrompu"}},
         {9, {"Mise à jour pour compatibilité Marvost V04.03.13 - Attribution clés primaires"}}});
}

quint8 TMajQNT::InstallIfAbsent(const TRunConnexion& run) {
    return dbupgrade::InstallIfAbsent(run, Product().Code);
}

QString TMajQNT::StepProgramVersion(int n) {
    static const char* versions[] = {"",         "01.00.00", "02.00.00", "03.00.00", "04.00.00",
                                     "04.03.00", "04.04.00", "05.00.00", "06.00.00", "06.01.00"};
    return n >= 1 && n <= 9 ? QLatin1String(versions[n]) : QString();
}

quint8 TMajQNT::RunUpdate() {
    TLoop loop;
    loop.Stop = TVersionStop::RecordTarget;
    // Versions 4 to 9 only record their number.
    loop.StepFor = [this, first = StepsFrom<TMajQNT>(0, {&TMajQNT::UpdateToVersion1,
                                                         &TMajQNT::UpdateToVersion2,
                                                         &TMajQNT::UpdateToVersion3})](
                       int current) -> TStep {
        if (TStep step = first(current))
            return step;
        if (current >= 3 && current <= 8)
            return [this, current] { return UpdateToEmptyVersion(current + 1); };
        return {};
    };
    return RunLoop(loop);
}

namespace {
// The tables are named in upper case everywhere, so that a server whose table names are case
// sensitive finds the table of the foreign key and of the existence tests.
const QString messageTable = QStringLiteral("QNT_MESSAGE");
const QString addressTable = QStringLiteral("QNT_ADRESSE");
const QString statusTable = QStringLiteral("QNT_STATUT");
} // namespace

quint8 TMajQNT::UpdateToVersion1() {
    const int heading = BeginStep(QStringLiteral("Initialisation du module QNT version 1"), 1);
    AddApplication(Product().Code, Product().DisplayName);
    quint8 result = 0;
    const QString notNull = QStringLiteral(" NOT NULL");
    if (!TableExists(messageTable)) {
        TTable t(messageTable);
        t.AddColumnConstraint(QStringLiteral("QNT_ID"), TdbType::NumberType(10), notNull);
        t.AddColumn(QStringLiteral("DTENREG"), TdbType::VarCharType(8));
        t.AddColumn(QStringLiteral("STATUS"), TdbType::IntegerType());
        t.AddColumn(QStringLiteral("ETAT"), TdbType::IntegerType());
        for (const char* c : {"MESSAGEID", "REFTOMESSAGEID", "FLOWTYPE"})
            t.AddColumn(QLatin1String(c), TdbType::VarCharType(255));
        t.AddColumn(QStringLiteral("SENDER"), TdbType::NumberType(10));
        t.AddColumn(QStringLiteral("RECIPIENT"), TdbType::NumberType(10));
        t.AddColumn(QStringLiteral("CONVERSATIONID"), TdbType::VarCharType(255));
        t.AddColumn(QStringLiteral("INITIATIVEID"), TdbType::VarCharType(255));
        t.AddColumn(QStringLiteral("WRITEMODE"), TdbType::IntegerType());
        t.AddColumn(QStringLiteral("ACKREQUIRED"), TdbType::IntegerType());
        t.AddColumn(QStringLiteral("ACKTYPE"), TdbType::VarCharType(255));
        t.AddColumn(QStringLiteral("ACKTO"), TdbType::NumberType(10));
        for (const char* c : {"ACKMESSAGE", "NUMEROTELEDEMARCHE", "MOTDEPASSE", "SUIVI",
                              "IDENTIFIANTPLATEFORME", "EMAIL"})
            t.AddColumn(QLatin1String(c), TdbType::VarCharType(255));
        t.AddColumn(QStringLiteral("ACQUITTEMENTERREURS"), TdbType::ClobType());
        t.AddColumn(QStringLiteral("COMMENTAIRE"), TdbType::ClobType());
        t.SetStorage(QStringLiteral("10K"), QStringLiteral("10K"), QStringLiteral("0"));
        result = CombineResults(result, CreateTable(t));
        result = CombineResults(result, AddPrimaryKey(messageTable, QStringLiteral("QNT_ID"),
                                                      QStringLiteral("PK_QNT_MESSAGE")));
    }
    SetProgress(25);
    if (!TableExists(addressTable)) {
        TTable t(addressTable);
        t.AddColumnConstraint(QStringLiteral("ID"), TdbType::NumberType(10), notNull);
        t.AddColumn(QStringLiteral("IDMESSAGE"), TdbType::NumberType(10));
        for (const char* c : {"COUNTRY", "SIRET", "GUICHET", "SERVICE", "ATTENTION"})
            t.AddColumn(QLatin1String(c), TdbType::VarCharType(255));
        t.SetStorage(QStringLiteral("10K"), QStringLiteral("10K"), QStringLiteral("0"));
        result = CombineResults(result, CreateTable(t));
        result = CombineResults(result, AddPrimaryKey(addressTable, QStringLiteral("ID"),
                                                      QStringLiteral("PK_QNT_ADRESSE")));
        result = CombineResults(result, AddForeignKey(addressTable, QStringLiteral("IDMESSAGE"),
                                                      QStringLiteral("FK_QNT_ID"), messageTable,
                                                      QStringLiteral("QNT_ID")));
    }
    SetProgress(50);
    if (!TableExists(statusTable)) {
        TTable t(statusTable);
        t.AddColumnConstraint(QStringLiteral("ID_QNTST"), TdbType::NumberType(10), notNull);
        t.AddColumn(QStringLiteral("IDREC_QNTST"), TdbType::NumberType(10));
        t.AddColumn(QStringLiteral("NUM_QNTST"), TdbType::NumberType(3));
        t.AddColumn(QStringLiteral("ETAT_QNTST"), TdbType::NumberType(3));
        t.AddColumn(QStringLiteral("STATUT_QNTST"), TdbType::NumberType(2));
        t.AddColumn(QStringLiteral("COMMENTAIRE_QNTST"), TdbType::ClobType());
        t.SetStorage(QStringLiteral("10K"), QStringLiteral("10K"), QStringLiteral("0"));
        result = CombineResults(result, CreateTable(t));
        result = CombineResults(result, AddPrimaryKey(statusTable, QStringLiteral("ID_QNTST"),
                                                      QStringLiteral("PK_QNT_STATUT")));
    }
    SetProgress(25);
    return EndStep(heading, result, StepProgramVersion(1), 1, false, true);
}

quint8 TMajQNT::UpdateToVersion2() {
    const int heading = BeginStep(QStringLiteral("Mise à jour vers la version 2"), 2);
    const quint8 result =
        AddColumn(statusTable, QStringLiteral("DTETAT_QNTST"), TdbType::VarCharType(8));
    return EndStep(heading, result, StepProgramVersion(2), 2, false, true);
}

quint8 TMajQNT::UpdateToVersion3() {
    const int heading = BeginStep(QStringLiteral("Mise à jour vers la version 3"), 3);
    quint8 result =
        AddColumn(statusTable, QStringLiteral("FICHIER_QNTST"), TdbType::VarCharType(255));
    result = CombineResults(result, AddColumn(messageTable, QStringLiteral("COMMENTAIREUSAGER"),
                                              TdbType::VarCharType(255)));
    return EndStep(heading, result, StepProgramVersion(3), 3, false, true);
}

quint8 TMajQNT::UpdateToEmptyVersion(int n) {
    const int heading =
        BeginStep(QStringLiteral("Mise à jour vers la version ") + QString::number(n), n);
    return EndStep(heading, 0, StepProgramVersion(n), n, true, true);
}

} // namespace dbupgrade
