#pragma once
// The routines through which the civil-status steps add or change the product's reference data:
// label families and labels, editions with their conditions, scenarios and links to sites and
// act types, act types and sub-types with their templates, officers' act types, registers, the
// editable values of the mention kinds, and regions, departments and communes. Each routine
// writes one status row with its detail lines under the current updater and returns 0 (done),
// 1 (warnings) or 2 (error); none raises. A routine that creates a row looks for it first, so a
// step can run again after an interrupted run.
//
// Safety: every value is bound as a parameter, the geography routines' included; the scripts
// receive the values as literals written by the statement object's one quoting routine. New
// keys of an empty table start at 1.

#include "UWorkIndexes.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace dbupgrade {

class TMaj;
class TRunConnexion;

namespace jorvane {

// ---- shared parts ----
void SetCurrentUpdater(TMaj* updater);
TMaj* CurrentUpdater();
QString GetUpdaterScriptFile();
int GetTargetVersion();
quint8 ReportError(int row, const QString& message);
quint8 ReportWarning(int row, const QString& first, const QString& second = {});
quint8 ReportInfo(int row, const QString& first, const QString& second = {});
int GetLabelFamilyId(const TRunConnexion& run, const QString& code);

// "MAX(key)+1" that gives 1 on an empty table, for the connected kind.
QString NextKeyExpression(ado::TTypeBase kind, const QString& key);

// ---- labels, editions, scenarios ----
quint8 AddLabelFamily(TMaj& self, const QString& code, const QString& title, int sslib, bool system,
                      bool hidden);
quint8 AddLabel(TMaj& self, const QString& familyCode, const QString& code, const QVariant& libelle,
                const QVariant& complement, int order, const QVariant& subTitle, int colour,
                int system, bool hidden, int site);
// AddLabel for each label in order, with the same rows, keys and reports; on PostgreSQL under
// the step's transaction the families and their labels are read once and the new labels go in
// one batch.
struct TLabel {
    QString FamilyCode, Code;
    QVariant Libelle, Complement;
    int Order = 0;
    QVariant SubTitle;
    int Colour = 0, System = 0;
    bool Hidden = false;
    int Site = 0;
};
quint8 AddLabels(TMaj& self, const std::vector<TLabel>& labels);
quint8 AddSiteLabel(TMaj& self, const QString& familyCode, const QString& code,
                    const QVariant& libelle, const QVariant& complement, int order,
                    const QVariant& subTitle, int colour, int site);
quint8 DeleteLabelFamily(TMaj& self, const QString& code);

// The values of an edition row, in the order of the insertion.
struct TEdition {
    QVariant Code, Name, Descr, Nbr, EtaName, UseLogo, ModeDft, Statut, TypeDoc, UseSuivi,
        NxtNumSuivi, BlkReplace, BlkCaract, TadrCourrier, UseCourrier, System;
    bool IsDocument = true;
};
// A document edition as the steps add them: one copy, default mode, no follow-up numbering, no
// mail, block replacement off; the caller changes what differs.
TEdition DocumentEdition(const QVariant& code, const QVariant& name, const QVariant& etaName,
                         const QVariant& useLogo, const QVariant& statut, const QVariant& system);
quint8 AddEdition(TMaj& self, const TEdition& e);
quint8 AttachEditionToAllSites(TMaj& self, const QString& editionCode, const QString& editionName);
quint8 AddEditionToAllSites(TMaj& self, const TEdition& e);
// AddEditionToAllSites for each edition in order, with the same rows and reports; on PostgreSQL
// the new editions and their sites' links each go in one batch.
quint8 AddEditionsToAllSites(TMaj& self, const std::vector<TEdition>& editions);
// The links of the editions and scenarios to the sites carry no index: a step that adds or
// removes editions or scenarios keeps these for its pass, so that each one's links are read
// without reading the whole table. Dropped before the step records its version.
class TSiteLinkIndexes : public TWorkIndexes {
public:
    explicit TSiteLinkIndexes(TMaj& self);
};
quint8 AttachEditionToActTypes(TMaj& self, const QString& editionCode, const QString& editionName,
                               const QString& registerType, const QString& actTypeCode,
                               const QString& subTypeCode);
// AttachEditionToActTypes for each link in order, with the same rows and reports; on
// PostgreSQL those of editions found go in one batch after one read of their domains.
struct TActTypeLink {
    QString Code, Name, RegisterType, ActTypeCode, SubTypeCode;
};
quint8 AttachEditionsToActTypes(TMaj& self, const std::vector<TActTypeLink>& links);
quint8 AddEditionCondition(TMaj& self, const QString& editionCode, const QString& editionName,
                           const QVariant& keyA, const QVariant& keyB, const QVariant& comparison,
                           const QVariant& order, const QVariant& relation,
                           const QVariant& typeKeyB, const QVariant& emptyKeyB);
// AddEditionCondition for each condition in order, with the same rows and reports; on
// PostgreSQL those of editions found go in one batch.
struct TEditionCondition {
    QString Code, Name;
    QVariant KeyA, KeyB, Comparison, Order, Relation, TypeKeyB, EmptyKeyB;
};
quint8 AddEditionConditions(TMaj& self, const std::vector<TEditionCondition>& conditions);
quint8 AddScenario(TMaj& self, const QString& name, const QVariant& description);
// Runs one statement under a status row of its own, which takes its result (0, or 2 on failure).
quint8 ExecuteUnderStatusRow(TMaj& self, const QString& text, const QString& sql,
                             const QVariantList& values);
quint8 AttachScenarioToActTypes(TMaj& self, const QString& scenarioName,
                                const QString& registerType, const QString& actTypeCode,
                                const QString& subTypeCode);
quint8 AttachEditionToScenario(TMaj& self, const QString& editionCode, const QString& editionName,
                               const QString& scenarioName, const QVariant& printer,
                               const QVariant& tray, const QVariant& mode, const QVariant& count);
// AttachEditionToScenario for each link in order, with the same rows and reports; on
// PostgreSQL those whose edition and scenario are found go in one batch.
struct TScenarioLink {
    QString Code, Name, Scenario;
    QVariant Printer, Tray, Mode, Count;
};
quint8 AttachEditionsToScenarios(TMaj& self, const std::vector<TScenarioLink>& links);
quint8 AttachScenarioToAllSites(TMaj& self, const QString& scenarioName);
quint8 DeleteEdition(TMaj& self, const QString& editionCode, const QString& editionName);
// DeleteEdition for each edition in order, with the same rows and reports; on PostgreSQL under
// the step's transaction the editions read once and their deletes sent in one round trip.
struct TEditionDelete {
    QString Code, Name;
};
quint8 DeleteEditions(TMaj& self, const std::vector<TEditionDelete>& editions);

// ---- act types, sub-types, officers, registers ----
quint8 AttachActTypesToOfficers(TMaj& self, const QString& existingRegisterType,
                                const QString& existingActTypeCode, const QString& newRegisterType,
                                const QString& newActTypeCode, int status);
quint8 AddActType(TMaj& self, const QString& code, const QVariant& type, const QVariant& treg,
                  const QVariant& template_, const QVariant& order, const QVariant& autoFlag,
                  const QVariant& igec);
// The values of a sub-type row.
struct TSubType {
    QVariant Label, Template, Order, Auto, Igec, Insee, Pfecd;
    bool RebuildEditableValues = false;
};
quint8 AddActSubType(TMaj& self, const QString& actTypeCode, const QString& code,
                     const TSubType& s);
// AddActSubType for each add in order, with the same rows, keys, orders and reports; on
// PostgreSQL under the step's transaction the codes, act types and orders read once and the
// shifts and inserts sent in one round trip.
struct TSubTypeAdd {
    QString ActTypeCode, Code;
    TSubType Values;
};
quint8 AddActSubTypes(TMaj& self, const std::vector<TSubTypeAdd>& adds);
quint8 UpdateActSubType(TMaj& self, const QString& code, int actTypeId, const TSubType& s);
quint8 UpdateActSubTypeByCode(TMaj& self, const QString& code, const QString& actTypeCode,
                              const TSubType& s);
// UpdateActSubTypeByCode for each update in order, with the same rows and reports; on
// PostgreSQL under the step's transaction the act types and sub-types read once and the
// updates sent in one batch.
struct TSubTypeUpdate {
    QString Code, ActTypeCode;
    TSubType Values;
};
quint8 UpdateActSubTypesByCode(TMaj& self, const std::vector<TSubTypeUpdate>& updates);
quint8 RenameActSubType(TMaj& self, const QString& code, const QString& actTypeCode,
                        const QString& label);
quint8 SetActSubTypeTemplate(TMaj& self, const QString& code, const QString& actTypeCode,
                             const QVariant& template_);
// SetActSubTypeTemplate for each template in order, with the same rows and reports; on
// PostgreSQL the sub-types read once and the templates sent in one batch.
struct TSubTypeTemplate {
    QString Code, ActTypeCode;
    QVariant Template;
};
quint8 SetActSubTypeTemplates(TMaj& self, const std::vector<TSubTypeTemplate>& templates);
quint8 SetActTypeOrder(TMaj& self, const QString& code, const QString& treg, const QVariant& order);
// AddActType for each add, or SetActTypeOrder for each order change, in order, with the same
// rows, keys and reports; on PostgreSQL under the step's transaction the codes read once and
// the inserts and updates sent in one round trip.
struct TActTypeChange {
    QString Code;
    QVariant Type, Treg, Template, Order, Auto, Igec;
    bool IsOrder = false;
};
quint8 ChangeActTypes(TMaj& self, const std::vector<TActTypeChange>& changes);
inline TActTypeChange ActTypeOrder(const QString& code, const QString& treg,
                                   const QVariant& order) {
    return {code, {}, treg, {}, order, {}, {}, true};
}

struct TRegister {
    QString Treg, Annee, Numero, DtCreation, NumSuivant, DtOuvertPv, DtClotPv, NomSectionInsee,
        IdentifiantInsee;
    int IdCommune = 0, TypeNum = 0, FormatActes = 0, RegCommun = 0;
};
int GetRegisterId(const TRunConnexion& run, int commune, const QString& treg, const QString& annee,
                  const QString& numero);
// Treg receives "NOTFOUND" or "ERROR" on failure, the other fields then left as they were.
void GetRegisterInfo(const TRunConnexion& run, int id, TRegister& out);
quint8 AddRegister(TMaj& self, const TRegister& r, int& id);

// ---- mention editable values ----
void FillBirthMentionFields(QStringList& list);
void FillRecognitionMentionFields(QStringList& list);
void FillMarriageMentionFields(QStringList& list);
void FillDeathMentionFields(QStringList& list);
// The field list of a sub-type code's family ("MN", "MR", "MM", "MD"), empty for another.
QStringList MentionFields(const QString& subTypeCode);
quint8 SetMentionEditableValues(TMaj& self, const QString& subTypeCode);
quint8 SetAllMentionsEditableValues(TMaj& self);
quint8 SetRegisterMentionsEditableValues(TMaj& self, const QString& registerType);
quint8 MoveMentionColumn(TMaj& self, const QString& source, const QString& target,
                         int mentionTypeId);

// ---- regions, departments, communes ----
quint8 AddRegion(TMaj& self, const QString& code, const QString& chefLieu, int tncc,
                 const QString& ncc, const QString& nccenr, const QString& cha, int& cdReg);
quint8 AddDepartment(TMaj& self, int cdReg, const QString& code, int actual,
                     const QString& chefLieu, int tncc, const QString& ncc, const QString& nccenr,
                     const QString& cha, int& cdDep);
struct TCommune {
    int ComCo = 0, CdDep = 0, ActualCo = 0, ChefLieuCo = 0, CdcCo = 0, RangCo = 0;
    QString PoleCo;
    int TnccCo = 0;
    QString NccCo, NccenrCo, ArtCo, ChaCo, DtDebutCo, DtFinCo;
    int IdPoleCo = 0;
};
quint8 AddCommune(TMaj& self, const TCommune& c, const QStringList& postalCodes, int& cdCo);
// AddCommune for each commune in order, with the same rows, keys and reports; on PostgreSQL
// under the step's transaction the communes there are read once and the new ones and their
// postal codes each go in one batch.
struct TCommuneAdd {
    TCommune Commune;
    QStringList PostalCodes;
};
quint8 AddCommunes(TMaj& self, const std::vector<TCommuneAdd>& communes);
quint8 SetCommunePostalCode(TMaj& self, int comCo, int cdDep, int postalCode);
quint8 RenameCommune(TMaj& self, const QString& poleCo, const QString& ncc, const QString& nccenr);

} // namespace jorvane
} // namespace dbupgrade
