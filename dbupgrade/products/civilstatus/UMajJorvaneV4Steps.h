#pragma once
// The bodies of the civil-status steps 37 to 41, written apart from the version loop: each runs the
// step's work between the frame's heading and its end (key refresh, progress, versions, script
// file), which the caller keeps, and returns the step's result.

#include "AdoKinds.h"

#include <QString>
#include <QStringList>

namespace dbupgrade {

class TMaj;
class TMajJorvaneV4;

namespace jorvanev4 {

// 36 to 37: the court templates, columns, rights on searches, the death project with its view,
// the recognition projects moved to registers of their own with their view, the birth project,
// the desk blocks, commune names, overseas collectivities, documents, the query package.
quint8 Version37Body(TMajJorvaneV4& updater);
// The recognition projects (PN4, PN5) become PR1 and PR2 and their acts move to the "PR"
// register of their commune and year. An act type whose new code exists was converted before:
// it is not renamed again, so a rerun leaves the birth project that reuses PN4 alone. 0 or 2.
quint8 ConvertRecognitionProjects(TMajJorvaneV4& updater);
// A "PR" register of the year for every commune with a "PN" or "U" register of that year, in one
// transaction; created receives the last register made (0 for none). 0 or 2.
quint8 AddRecognitionProjectRegisters(TMajJorvaneV4& updater, const QString& year, int& created);
QStringList RecognitionSearchViewColumns();
// projects: the register type of the recognition projects ("PN" before they get their own).
QString GetRecognitionProjectSearchViewSql(ado::TTypeBase kind,
                                           const QString& projects = QStringLiteral("PR"));
// A system desk profile (1 to 3) as the death block or the recognition block writes it.
QString DeskProfile37(int id, bool recognitionBlock);

// 39 to 40: notices and their five views, statistics columns, commune names, the name-change
// editions and template, the body-transfer document, the 2022 communes.
quint8 Version40Body(TMajJorvaneV4& updater);
// The template of the spouse's or partner's change of name by the civil-status officer.
QString SpouseNameChangeTemplate();
// The three title statements of the updated acts for the connected kind.
QStringList UpdatedActTitleStatements(ado::TTypeBase kind);

// 40 to 41: the mention exchange (reference tables from the data files, the notices table,
// columns, right, desk items and profile), site options, court labels, posthumous-marriage
// notices. Every part looks for what it adds, so the step can run again after a failure.
quint8 Version41Body(TMajJorvaneV4& updater);
// A numeric parameter of a site in EC_INFOGENE, inserted or updated. 0 or 2.
quint8 SetInfoParameter(TMaj& updater, const QString& site, const QString& type, const QString& key,
                        int value);
// The six options of the mention exchange for every site; an option a site has is kept.
quint8 CreateSiteOptions(TMaj& updater);
// A court label of the TRIBUNAL family for every site that lacks it; failures reported.
quint8 AddCourtLabel(TMaj& updater, const QString& label, const QString& code, int newMention);
// The two posthumous-marriage notices with their condition, act types and sites, in one
// transaction; what exists is kept.
quint8 CreatePosthumousMarriageEditions(TMaj& updater);
// The seven lines of the administrator's desk profile.
QString AdministratorProfile41();

// 37 to 38: assisted-procreation mentions, the single parents' birth sub-type and its documents,
// the postal codes of Corsica, the 2020-2021 mergers, columns, templates, the family-booklet
// order, the sheet table with the transfer of the existing details.
quint8 Version38Body(TMajJorvaneV4& updater);
// The templates T1 to T8 of the step, by number.
QString Version38Template(int n);
// Copies each opening detail as its first sheet range; a detail copied before is passed over.
// 0 or 2.
quint8 TransferRegisterSheetDetails(TMaj& updater);
// The flag row 'V043601' of the settings, written when absent. 0 or 2.
quint8 InsertVersionFlag(TMaj& updater);

// 38 to 39: the choice of a name from filiation (act types, mentions, justification labels,
// printing data, officers' domains), the sheet table's keys, columns, INS_ME_MA, the desk profile.
quint8 Version39Body(TMajJorvaneV4& updater);
// The templates U1 to U6 of the change of name by the civil-status officer.
QString NameChoiceTemplate(int n);
quint8 AddNameChoiceActTypes(TMaj& updater);
// The label family of the justification documents and its 13 labels.
quint8 AddNameChoiceDocuments(TMaj& updater);
QString AdministratorProfile39();

} // namespace jorvanev4
} // namespace dbupgrade
