// The step to version 31: the exchange platform's tracked mentions and history links, the
// document wordings moved into labels per site, one marriage document, the shared rights tables,
// the merged communes and the postal codes.
#include "../UStatementMessages.h"

#include "UApplications.h"
#include "UConnexion.h"
#include "UData.h"
#include "UDbType.h"
#include "UJorvaneV4Fonctions.h"
#include "UKeyTable.h"
#include "UMajAccessRights.h"
#include "UMajCommunes.h"
#include "UMajJorvaneV4.h"
#include "UObjectLocks.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"
#include "UTable.h"

namespace dbupgrade {

using jorvanev4::TStepResult;

namespace {

// The label family that holds the document wordings. MoveDocumentLabels writes every label under
// it, and UpdateToVersion31 creates the family with the same constant, so the two cannot drift
// apart.
const QString kFamily = QStringLiteral("LIB_EDT");

// The rows of a read on the main connection, every column; false when it fails.
bool readRows(const TRunConnexion& run, const QString& sql, std::vector<QVariantList>& out,
              int columns) {
    // Cleared before the query runs, so a failed read leaves no rows from an earlier call behind.
    out.clear();
    TRequete q(run);
    q.SetSql(sql);
    // The query shows nothing itself: a failure reaches the caller only through the false return,
    // and the caller decides how to report it.
    q.ShowErrors = false;
    StatementGuard guard(q);
    const bool ok = q.Execute();
    guard.Done(ok);
    if (!ok)
        return false;
    for (; !q.Eof(); q.Next()) {
        QVariantList r;
        for (int i = 0; i < columns; ++i)
            r << q.FieldValueAt(i);
        out.push_back(r);
    }
    return true;
}

// Goes through text and double so that a numeric column delivered as text or with decimals still
// converts: "2.00" gives 2, where a direct text-to-integer conversion would give 0. Null or
// non-numeric text gives 0, and a fraction is cut off.
int asInt(const QVariant& v) {
    return int(v.toString().toDouble());
}

// Writes one wording for one site. The code is plain ASCII and read as Latin-1, but the text has
// accents and must be read as UTF-8. The complement is the part that differs per site: the wording
// taken from the settings, a place name, or nothing.
quint8 addDocumentLabel(TMaj& self, const TMajJorvaneV4::TDocumentLabel& l, const QString& complement,
                        int site) {
    return jorvane::AddSiteLabel(self, kFamily, QString::fromLatin1(l.Code), QString::fromUtf8(l.Text),
                                 complement, l.Order, QString(), 0, site);
}

} // namespace

// Maps the old settings to the new labels: Key is the CLE_PARA value in EC_INFOGENE, Code the
// label's new code. A setting 'COPIE' thus becomes the label COPIE_CONFORME, with its LIB_PARA as
// complement. The last three entries have an empty Key because no old setting feeds them;
// MoveDocumentLabels handles them separately. Order runs from 1 to 14 without repeats,
// independently of the position in the list, so a new entry needs a number of its own.
const std::vector<TMajJorvaneV4::TDocumentLabel>& TMajJorvaneV4::DocumentLabels() {
    // Built once and kept for the life of the program, so callers may hold the returned reference
    // and iterators into it.
    static const std::vector<TDocumentLabel> labels = {
        {"COPIE", "COPIE_CONFORME", "Indication copie conforme", 5},
        {"EXTRAIT", "EXTRAIT_CONFORME", "Indication extrait conforme", 6},
        {"OEC", "OFFICIER_ETAT_CIVIL", "Formulation officier d'état civil", 2},
        {"OEC_DLG", "OFFICIER_EC_DELEGUE", "Formulation officier d'état civil délégué", 3},
        {"SERVICE", "SERVICE_ETAT_CIVIL", "Formulation service état civil", 4},
        {"MENTION", "APPOSITION_MENTION", "Formulation apposition de mention", 7},
        {"OEC_MENTION", "OFFICIER_EC_MENTION", "Formulation officier d'état civil mention", 8},
        {"SIGN_MAIRE", "SIGNATURE_POUR_MAIRE", "Formulation signature pour le maire", 10},
        {"CIMETIERE", "SIGNATURE_CIMETIERE", "Formulation signature cimetière", 12},
        {"DOC_INFO", "DOCUMENT_INFORMATISE", "Indication document informatisé", 13},
        {"DOC_MSG", "MESSAGE_MULTISITES", "Message multisites", 14},
        {"", "ACTE_LIEU_EVT_ADR", "Lieu d'événement / adresses des intéressés dans les actes", 1},
        {"", "SIGNATURE_LIEU", "Formulation signature lieu", 9},
        {"", "QUAL_MAIRE", "Qualité du maire/maire délégué", 11}};
    return labels;
}

// Works in three passes inside one transaction: empty wordings for site 0, then the wordings found
// in the old settings, then for every site the keyed labels without complement and the unkeyed
// ones with a place. A result of 2 means failure. If the first pass fails, the other two are
// skipped, but the transaction is still closed and the row still gets its result.
quint8 TMajJorvaneV4::MoveDocumentLabels() {
    const int row = AddStatusRow(QStringLiteral(" Déplacement des libellés des éditions"));
    jorvanev4::TTransaction tx(RunConnexion());
    const auto& labels = DocumentLabels();
    // Tells the wordings that come from an old setting from the three that are derived from the
    // site itself.
    const auto keyed = [&](int i) { return labels[size_t(i)].Key[0] != '\0'; };
    quint8 result = 0;
    // Site 0: every wording, empty.
    std::vector<jorvane::TLabel> empty;
    for (const TDocumentLabel& l : labels)
        empty.push_back({kFamily, QString::fromLatin1(l.Code), QString::fromUtf8(l.Text), QString(),
                         l.Order, QString(), 0, 5, false, 0});
    Combine(result, jorvane::AddLabels(*this, empty));
    if (result != 2) {
        // The sites' own wordings.
        std::vector<QVariantList> params;
        // Each variant ends where a further condition can follow, the Oracle one with AND after
        // its join condition, the other with WHERE, so the same filter is appended to both. The
        // join drops settings whose SITE_PARA matches no site.
        const QString join =
            Kind() == ado::tbOracle
                ? QStringLiteral("FROM EC_INFOGENE I, VQ_SITE S WHERE I.SITE_PARA = S.CODE AND ")
                : QStringLiteral("FROM EC_INFOGENE I INNER JOIN VQ_SITE S ON I.SITE_PARA = "
                                 "S.CODE WHERE ");
        if (!readRows(RunConnexion(),
                      QStringLiteral("SELECT I.CLE_PARA, I.LIB_PARA, S.ID_SITE ") + join +
                          QStringLiteral("I.FAM_PARA = 'PARAM' AND I.TYPE_PARA = 'DOC' ORDER BY "
                                         "S.ID_SITE"),
                      params, 3)) {
            // The failure is recorded but does not leave the function: the pass over all sites
            // below still runs.
            result = 2;
        } else {
            for (const QVariantList& p : params) {
                const QString key = p[0].toString().trimmed();
                // A key that none of the wordings has is not a document wording: skipped.
                const auto it = std::find_if(labels.begin(), labels.end(), [&](const auto& l) {
                    // The test for an empty Key comes first so that a setting with a blank
                    // CLE_PARA does not match one of the three unkeyed wordings.
                    return l.Key[0] != '\0' && key == QLatin1String(l.Key);
                });
                if (it == labels.end())
                    continue;
                Combine(result, addDocumentLabel(*this, *it, p[1].toString(), asInt(p[2])));
                if (result == 2) {
                    AddErrorDetails(row);
                    // Leaves only the loop over the settings. The reads and the pass over the
                    // sites that follow are still carried out, with the result already at 2.
                    break;
                }
            }
        }
        // Every site, after the sites' own wordings whatever they gave.
        std::vector<QVariantList> option, sites;
        // Reads the setting that says which commune the acts use. If it is absent, `option` stays
        // empty and neither the labels per site nor the event places are written, without this
        // counting as a failure.
        if (!readRows(RunConnexion(),
                      QStringLiteral("SELECT NBRE_PARA, LIB_PARA FROM EC_INFOGENE WHERE FAM_PARA "
                                     "= 'PARAM' AND TYPE_PARA = 'ACTE' AND CLE_PARA = "
                                     "'SITE_ACTE'"),
                      option, 2) ||
            !readRows(RunConnexion(),
                      QStringLiteral("SELECT ID_SITE, NOM_COM FROM VQ_SITE ORDER BY ID_SITE"),
                      sites, 2)) {
            AddErrorDetails(row);
            result = 2;
        } else if (!option.empty()) {
            // With NBRE_PARA at 2, LIB_PARA holds the ID of one main site whose commune serves all
            // of them. With 2 and "3", every site gets the NOM_COM of site 3. With another value,
            // each site uses its own NOM_COM and the ID found here has no effect.
            const bool mainSite = asInt(option.front()[0]) == 2;
            const int mainId = asInt(option.front()[1]);
            QString mainPlace;
            // If no site has this ID, mainPlace stays empty; in main site mode the place labels
            // then get an empty complement and no event place is filled.
            for (const QVariantList& s : sites)
                if (asInt(s[0]) == mainId)
                    mainPlace = s[1].toString();
            for (const QVariantList& s : sites) {
                const int site = asInt(s[0]);
                for (int i = 0; i < int(labels.size()); ++i)
                    if (keyed(i))
                        Combine(result, addDocumentLabel(*this, labels[size_t(i)], QString(), site));
                const QString place = mainSite ? mainPlace : s[1].toString();
                // The unkeyed wordings: ACTE_LIEU_EVT_ADR and SIGNATURE_LIEU take the commune as
                // complement, whereas QUAL_MAIRE is a title and not a place, so it starts empty.
                for (const TDocumentLabel& l : labels)
                    if (!l.Key[0])
                        Combine(result,
                                addDocumentLabel(*this, l,
                                                 QByteArray(l.Code) == "QUAL_MAIRE" ? QString()
                                                                                    : place,
                                                 site));
                // No commune known for the site: no event place is written.
                if (!place.trimmed().isEmpty())
                    Combine(result, FillMissingEventPlaces(place, site));
            }
        }
    }
    // Reached on every path, since nothing above returns early. Keep it that way when adding an
    // error case: set the result to 2 and fall through, so that the transaction is ended with the
    // outcome.
    tx.End(result);
    SetRowResult(row, result);
    return result;
}

// Points conditions on the commune name to the new event place label instead, but only where KEY_A
// ends with the town of a split address. The new key ends with the exact text of ACTE_LIEU_EVT_ADR
// in DocumentLabels, so a change to that text would part the two.
quint8 TMajJorvaneV4::UpdateEditionConditions() {
    const int row = AddStatusRow(QStringLiteral(" Mise à jour des conditions sur les éditions"));
    quint8 result = 0;
    // The values follow the numbers of the placeholders: new key, old key, pattern. A second run
    // finds no row with the old key left and changes nothing.
    if (!Execute(QStringLiteral("UPDATE EC_EDT_CONDITION SET KEY_B = :pParam0 WHERE KEY_B = "
                                ":pParam1 AND KEY_A LIKE :pParam2"),
                 {QStringLiteral("00 - Paramètres généraux:Libellés:Lieu d'événement / adresses "
                                 "des intéressés dans les actes"),
                  QStringLiteral("00 - Paramètres généraux:Commune : Nom"),
                  QStringLiteral("%Domicile ( Adresse décomposée ):Ville")})) {
        AddErrorDetails(row);
        result = 2;
    }
    SetRowResult(row, result);
    return result;
}

quint8 TMajJorvaneV4::RenameEcdCheckRight() {
    return RenameRightOfStep(QStringLiteral("0539"),
                             QStringLiteral("COURRIER - Plateforme ECD - Vérification plateforme"));
}

// Renames one right of the application in one of three ways: a plain UPDATE when only a script is
// produced, a row with a note and result 1 when the right does not exist, and otherwise
// UpdateRightName. Result 2 is a failure, while 1 only says there was nothing to rename.
quint8 TMajJorvaneV4::RenameRightOfStep(const QString& code, const QString& name) {
    if (IsScriptOnly()) {
        // The script holds the right that an earlier step adds and the live base lacks.
        const int row = AddStatusRow(QStringLiteral(" Mise à jour du droit : ") + name +
                                     QStringLiteral(" ( ") + code + QStringLiteral(" )"));
        // Written without looking at the base first, since its present content says nothing about
        // the state when the script runs. The application's ID is looked up by its code inside the
        // statement for the same reason.
        const bool done = Execute(QStringLiteral("UPDATE VQ_ELEMENTS SET NOM = :pParam0 WHERE "
                                                 "ID_APPLI = (SELECT ID_APPLI FROM VQ_APPLI WHERE "
                                                 "CODE = :pParam1) AND CODE = :pParam2"),
                                  {name, jorvanev4::ApplicationCode, code});
        SetRowResult(row, done ? 0 : 2);
        return done ? 0 : 2;
    }
    // The count is only made when the table is there; without VQ_ELEMENTS the call goes on to
    // UpdateRightName.
    if (!IsScriptOnly() && TableExists(QStringLiteral("VQ_ELEMENTS")) &&
        CountRows(QStringLiteral("SELECT * FROM VQ_ELEMENTS WHERE ID_APPLI = (SELECT ID_APPLI "
                                 "FROM VQ_APPLI WHERE CODE = :pParam0) AND CODE = :pParam1"),
                  {jorvanev4::ApplicationCode, code}) == 0) {
        // The right is only renamed here: a base that never had it must still reach the step.
        const int row = AddStatusRow(QStringLiteral(" Mise à jour du droit : ") + name +
                                     QStringLiteral(" ( ") + code + QStringLiteral(" )"));
        AddRowDetail(row, QStringLiteral("L'élément n'existe pas."));
        SetRowResult(row, 1);
        return 1;
    }
    return UpdateRightName(code, name);
}

// Renames several rights with one batch where that can be undone, and otherwise one by one through
// RenameRightOfStep. Either way each right gets its own status row, in the order of the list, and
// the results are combined into one.
quint8 TMajJorvaneV4::RenameRightsOfStep(const std::vector<std::pair<QString, QString>>& rights) {
    const auto oneByOne = [&] {
        quint8 result = 0;
        for (const auto& [code, name] : rights)
            result = CombineResults(result, RenameRightOfStep(code, name));
        return result;
    };
    // A failed batch is undone only under the step's transaction: elsewhere one by one.
    if (rights.size() < 2 || IsScriptOnly() || Kind() != ado::tbPostGre || !RunConnexion().Data ||
        !RunConnexion().Data->ADOCnx.inTransaction() || !Application ||
        Application->Code != jorvanev4::ApplicationCode ||
        !TableExists(QStringLiteral("VQ_ELEMENTS")))
        return oneByOne();
    // One read of the existing codes replaces a count per right. Without that list the batch
    // cannot tell missing rights apart, so the single renames take over.
    const std::optional<QStringList> known = RightCodes();
    if (!known)
        return oneByOne();
    // Holds only the rights that exist. Each row has the order name, application code, right code,
    // which has to fit the placeholders of RightNameUpdate.
    std::vector<QVariantList> renames;
    for (const auto& [code, name] : rights)
        if (known->contains(code))
            renames.push_back({name, jorvanev4::ApplicationCode, code});
    // With fewer than two rights left a batch gains nothing, so -1 stands for "not run" and the
    // loop below renames singly. Of three rights with one unknown, two go into the batch; of two
    // with one unknown, the remaining one goes through UpdateRightName.
    const int changed = renames.size() < 2 ? -1 : ExecuteRowsCounted(RightNameUpdate(), renames);
    if (changed == -2) {
        // Undone with the step's savepoint: each as alone.
        TStatementMessages::Take();
        // The message and the error of the failed batch are taken and dropped before the single
        // renames start, as each of those reports for itself.
        TakeLastStatementError();
        return oneByOne();
    }
    quint8 result = 0;
    for (const auto& [code, name] : rights) {
        quint8 r = 0;
        if (known->contains(code) && changed < 0) {
            // Reached when the batch did not run. UpdateRightName is called directly because the
            // list of codes has already shown that the right exists.
            r = UpdateRightName(code, name);
        } else {
            // Either the batch has already renamed this right or the base lacks it. Only the
            // status row is still to be written: 0 for a renamed right, 1 with a note for a
            // missing one.
            const int row = AddStatusRow(QStringLiteral(" Mise à jour du droit : ") + name +
                                         QStringLiteral(" ( ") + code + QStringLiteral(" )"));
            // The right is only renamed here: a base that never had it must still reach the step.
            if (!known->contains(code)) {
                AddRowDetail(row, QStringLiteral("L'élément n'existe pas."));
                r = 1;
            }
            SetRowResult(row, r);
        }
        result = CombineResults(result, r);
    }
    return result;
}

// Runs the whole step and gathers the outcome of its parts in `r`, which EndStep receives at the
// end. The order matters: tables and columns come before the calls that fill them, and label
// families before their labels.
quint8 TMajJorvaneV4::UpdateToVersion31() {
    const int heading = BeginStep(31);
    TStepResult r;
    // Set before CreateObjectLocksTable, which is given no updater as an argument.
    SetSharedLogUpdater(this);
    r.Regardless([] { return CreateObjectLocksTable(); });
    const QString n10 = TdbType::NumberType(10);
    // This block returns nothing and adds its outcome to `r` itself, as do the others below that
    // consist of several calls. Blocks with a single outcome return it instead.
    r.Guarded([&] {
        TTable t(QStringLiteral("EC_MENTIONS_SUIVI"));
        t.AddColumnConstraint(QStringLiteral("ID_MENTION_SUIVI"), n10, QStringLiteral("NOT NULL"));
        t.AddColumn(QStringLiteral("ID_EC_SUIVI_ACTE"), n10);
        t.AddColumn(QStringLiteral("ID_MENTION"), n10);
        t.AddColumn(QStringLiteral("DT_APPOSITION"), TdbType::VarCharType(8));
        t.AddColumn(QStringLiteral("EXTERN_TYPE"), TdbType::VarCharType(15));
        t.AddColumn(QStringLiteral("NUM_ORD"), TdbType::NumberType(2));
        t.AddColumn(QStringLiteral("TXT_MENTION"), TdbType::ClobType());
        t.AddColumn(QStringLiteral("TXT_APPOSITION"), TdbType::VarCharType(2000));
        t.AddColumn(QStringLiteral("CODE_TYPE"), TdbType::VarCharType(30));
        t.AddColumn(QStringLiteral("OBS"), TdbType::VarCharType(255));
        t.AddColumn(QStringLiteral("SELECTED"), TdbType::NumberType(1));
        t.SetStorage(QStringLiteral("100K"), QStringLiteral("100K"), QStringLiteral("0"));
        r.Add(CreateTable(t));
        AddPrimaryKey(t.Name, QStringLiteral("ID_MENTION_SUIVI"),
                      QStringLiteral("PK_EC_MENTIONS_SUIVI"));
    });
    AddProgress(10);
    // Emptied and filled again: a second run gives the same rows.
    r.Regardless([&] { return TruncateTable(QStringLiteral("EC_MENTIONS_SUIVI")); });
    r.Regardless([&] { return MoveNoticeMentions(); });
    AddProgress(10);
    r.Guarded([&] {
        // Registered before the refresh so that the refresh covers the new table, and after
        // MoveNoticeMentions so that the rows moved in are already there.
        RegisterKeyTable(QStringLiteral("EC_MENTIONS_SUIVI"), QStringLiteral("ID_MENTION_SUIVI"));
        return RefreshKeyTables(*this);
    });
    r.Guarded([&] {
        // Table, column, size and whether the column is numeric: ID_PFECD with 30 and false
        // becomes text of 30 characters, ID_HST with 10 and true a number of 10 digits.
        static const std::vector<std::tuple<const char*, const char*, int, bool>> columns = {
            {"EC_HISTORIQUE", "ID_HST", 10, true},      {"EC_HISTORIQUE", "ID_TMODULE", 5, true},
            {"EC_MENTIONS", "ID_HISTO", 10, true},      {"EC_SUIVI_ACTE", "ID_HISTO", 10, true},
            {"EC_ECD", "ID_PFECD", 30, false},          {"EC_ECD", "STATUT_REPONSE", 5, true},
            {"EC_ECD", "PN_TITULAIRE2", 100, false},    {"EC_ECD", "NM_TITULAIRE2", 250, false},
            {"EC_LIB", "ID_SITE", 10, true},            {"EC_ORGANISME", "CODE_ORG_EXT", 50, false}};
        for (const auto& [table, column, size, number] : columns)
            r.Add(AddColumn(QString::fromLatin1(table), QString::fromLatin1(column),
                            number ? TdbType::NumberType(size) : TdbType::VarCharType(size)));
        AddProgress(10);
    });
    r.Guarded([&] { return SetNoticeResponseStatus(); });
    r.Guarded([&] { return SelectTrackedMentions(); });
    r.Guarded([&] { return NumberActHistory(); });
    r.Guarded([&] { return LinkMentionsToHistory(); });
    // Has to stay between the block that adds ID_SITE to EC_LIB and the calls to
    // MoveDocumentLabels, which write labels per site; placed after them, it would run over labels
    // that already have their site.
    r.Guarded([&] { return ResetLabelSites(); });
    AddProgress(10);
    r.Guarded([&] {
        // Mention type, subtype and exchange code. The code alone does not identify a subtype: 501
        // and 502 each appear under both MM_4 and MD_2, so the update needs type and subtype
        // together.
        static const std::vector<std::tuple<const char*, const char*, const char*>> codes = {
            {"MM_1", "MM_RMAT_DVC", "105"},       {"MM_1", "MM_RMAT_SEP", "106"},
            {"MM_1", "MM_RMAT_ANL", "107"},       {"MM_1", "MM_RMAT_RVC", "108"},
            {"MM_2", "MM_LMAT_DJ", "110"},        {"MM_2", "MM_LMAT_TRP", "711"},
            {"MM_2", "MM_LMAT_CRM", "117"},       {"MM_2", "MM_LMAT_CHGMT_NOT", "111"},
            {"MM_3", "MM_NP_NMF", "403"},         {"MM_4", "MM_RCTF_ADM", "501"},
            {"MM_4", "MM_RCTF_EC", "502"},        {"MD_1", "MD_MPF_MED", "505"},
            {"MD_2", "MD_RCTF_ADM", "501"},       {"MD_2", "MD_RCTF_EC", "502"},
            {"MD_4", "MD_ACT_NOT", "709"}};
        for (const auto& [type, sub, code] : codes)
            r.Add(SetSubTypeEcdCode(QString::fromLatin1(type), QString::fromLatin1(sub),
                                    QString::fromLatin1(code)));
        AddProgress(10);
    });
    r.Regardless([&] { return jorvane::SetRegisterMentionsEditableValues(*this, QStringLiteral("MD")); });
    r.Guarded([&] {
        static const std::vector<std::pair<const char*, const char*>> rights = {
            {"0542", "COURRIER - Plateforme ECD - Classer un dossier"},
            {"0543", "COURRIER - Plateforme ECD - Acte non informatisé"},
            {"0544", "COURRIER - Plateforme ECD - Modifications ponctuelles"},
            {"0545", "COURRIER - Plateforme ECD - Modifications ponctuelles (actes images/repris)"}};
        std::vector<TNewRight> added;
        for (const auto& [code, name] : rights)
            added.push_back(
                {QString::fromLatin1(code), QStringLiteral("1"), QString::fromUtf8(name)});
        r.Add(AddRightsForApplication(added, jorvanev4::ApplicationCode));
        // The rights are created just above, since a group can only be given rights that exist.
        // 0545 is not in this list, so this call does not give it to EC_ADM.
        r.Add(AddRightsToGroups(
            QStringLiteral("EC_ADM"),
            {QStringLiteral("0542"), QStringLiteral("0543"), QStringLiteral("0544")},
            jorvanev4::ApplicationCode));
        r.Add(RenameEcdCheckRight());
    });
    AddProgress(10);
    r.Guarded([&] {
        r.Add(jorvane::AddLabelFamily(*this, QStringLiteral("MOTIF_REJET_ECD"),
                                      QStringLiteral("Motif de rejet d'une demande ECD"), 0, true,
                                      false));
        r.Add(jorvane::AddLabels(
            *this, {{QStringLiteral("MOTIF_REJET_ECD"), QStringLiteral("HD"),
                     QStringLiteral("Hors délai"), QString(), 1, QString()},
                    {QStringLiteral("MOTIF_REJET_ECD"), QStringLiteral("CP"),
                     QStringLiteral("Réponse via courrier postal"), QString(), 2, QString()}}));
        // The family of the document wordings has to exist before MoveDocumentLabels puts labels
        // in it.
        r.Add(jorvane::AddLabelFamily(*this, kFamily,
                                      QStringLiteral("Libellés pour les éditions"), 0, true, false));
        r.Add(MoveDocumentLabels());
    });
    AddProgress(10);
    r.Guarded([&] {
        jorvane::TEdition e = jorvane::DocumentEdition(
            QStringLiteral("M_CONS_EPX2"),
            QStringLiteral("Consentement des époux(ses) et lecture de l'acte"),
            QStringLiteral("[default_directory]_exploit\\m_const_epx_2.eta"), 1, 1, QVariant());
        r.Add(jorvane::AddEdition(*this, e));
        jorvane::AttachEditionToAllSites(*this, e.Code.toString(), e.Name.toString());
        jorvane::AttachEditionToActTypes(*this, e.Code.toString(), e.Name.toString(),
                                         QStringLiteral("M"), QStringLiteral("M1"),
                                         QStringLiteral("*"));
        // Comes after the labels have been moved, because the conditions it rewrites refer to one
        // of them.
        r.Add(UpdateEditionConditions());
    });
    r.Guarded([&] { return UpgradeAccessRightsTablesToVersion5(*this); });
    AddProgress(10);
    // Every label exists by now: this adds the detail lines and fills the event places again.
    r.Guarded([&] { return MoveDocumentLabels(); });
    // The program ships one list of every merger to date.
    r.Guarded([&] { return UpdateNewCommunes(*this, QStringLiteral("ResCommNouvActuelles")); });
    r.Guarded([&] { return UpdatePostalCodes(*this); });
    return EndStep(heading, r.Value, 31);
}

} // namespace dbupgrade
