/*
 * Registers printed documents with their act-type links, scenarios and conditions. Three functions
 * each handle a small group and return a combined result; the name-choice part is larger and works
 * from one table, NameChoiceDocuments. AddNameChoicePrintingData turns that table into editions,
 * then uses the same codes to build links, scenario entries and conditions, each collected in a
 * list and handed over in one call. Documents are added before anything that refers to them, and
 * code and name are passed together throughout.
 */
#include "UMajJorvaneV4Documents.h"

#include "UJorvaneV4Fonctions.h"
#include "UMaj.h"
#include "UMajJorvaneV4.h"

#include <QStringList>

namespace dbupgrade::jorvanev4 {

namespace {

// For texts with accents; the codes are plain ASCII and go through fromLatin1.
QString u(const char* s) {
    return QString::fromUtf8(s);
}

quint8 combine(quint8 a, quint8 b) {
    return TMaj::CombineResults(a, b);
}

// The columns the seven documents of the extracts and notices share.
jorvane::TEdition exploitDocument(const QString& code, const QString& name, const QString& file,
                                  int useMail, int addressType) {
    // The file is given without folder or extension: "D_plurir_ment" becomes
    // [default_directory]_exploit\D_plurir_ment.eta. The mail and address values are set
    // afterwards on the edition that DocumentEdition returns. Both are plain integers, mail first,
    // so swapped arguments would still compile.
    jorvane::TEdition e = jorvane::DocumentEdition(
        code, name, QStringLiteral("[default_directory]_exploit\\") + file + QStringLiteral(".eta"),
        1, 1, QVariant());
    e.TadrCourrier = addressType;
    e.UseCourrier = useMail;
    return e;
}

// Links in the order of the act-type codes: "*" for every sub-type, empty for the act type.
quint8 link(TMaj& m, const QString& code, const QString& name, const char* treg,
            const std::vector<std::pair<const char*, const char*>>& types) {
    // All links share one document and one register type; they are gathered first so that a single
    // call attaches them in the given order.
    std::vector<jorvane::TActTypeLink> links;
    for (const auto& [type, sub] : types)
        links.push_back({code, name, QString::fromLatin1(treg), QString::fromLatin1(type),
                         QString::fromLatin1(sub)});
    return jorvane::AttachEditionsToActTypes(m, links);
}

// Used as the item of a condition, in the same "group:subgroup:item" form as the other condition
// items here.
const char* LastMention = "01 - Généralités:Dernière mention apposée:Code de la mention";

QString ordinal(int n) {
    // Gives 1er, then 2ème, 3ème and so on up to the 20ème used for the numbered documents.
    return n == 1 ? QStringLiteral("1er") : QString::number(n) + QStringLiteral("ème");
}

// The scenarios are referred to by this text when they are created, attached to sites and act
// types, and linked to documents, so all those calls must share the constant.
const QString RequestScenario = u("Scénario d'éditions - Demande de choix de nom issu de la "
                                  "filiation");
const QString AuthorisationScenario = u("Scénario d'éditions - Autorisation de choix de nom issu "
                                        "de la filiation");

} // namespace

// The status row covers only the address update. The two conditions are added even if that update
// failed, and their results are merged into the returned value.
quint8 SetResumptionNoticeConditions(TMaj& m) {
    const int row =
        TMaj::AddStatusRow(u(" Modification du type d'adresse de l'édition : M_AVIS_RVC_MAR"));
    quint8 r = 0;
    // An UPDATE that matches no row is not an error, so a database without this document still
    // gets result 0 on the row.
    if (!m.ExecuteSql(QStringLiteral(
            "UPDATE EC_EDITIONS SET TADR_COURRIER = 35 WHERE CODE = 'M_AVIS_RVC_MAR'"))) {
        TMaj::AddErrorDetails(row);
        r = 2;
    }
    TMaj::SetRowResult(row, r);
    // The right-hand side of both conditions: the birth town of the wife or the husband is set
    // against the commune name in the general parameters.
    const QString commune = u("00 - Paramètres généraux:Commune : Nom");
    for (const auto& [code, person] : std::vector<std::pair<const char*, const char*>>{
             {"M_AVIS_RVC_EPSE", "Epouse"}, {"M_AVIS_RVC_EPX", "Epoux"}})
        r = combine(
            r, jorvane::AddEditionCondition(m, QString::fromLatin1(code), QString::fromLatin1(code),
                                            u("02 - Personnes:") + QString::fromLatin1(person) +
                                                u(":Naissance - Ville"),
                                            commune, 2, 2, 2, 2, 0));
    return r;
}

quint8 AddMultilingualExtracts(TMaj& m) {
    quint8 r = 0;
    // Code, name, file. The file names are written out because their case differs from the codes.
    const std::vector<std::tuple<const char*, const char*, const char*>> extracts = {
        {"D_PLURIR_MENT", "Extrait Pluri-lingue Recto - Mentions toutes lettres", "D_plurir_ment"},
        {"D_PLURIRV_MENT", "Extrait Pluri-lingue Recto/Verso - Mentions toutes lettres",
         "D_plurirv_ment"},
        {"D_PLURIV_MENT", "Extrait Pluri-lingue Verso - Mentions toutes lettres", "D_pluriv_ment"}};
    for (const auto& [code, name, file] : extracts) {
        const QString c = QString::fromLatin1(code), n = u(name);
        r = combine(r, jorvane::AddEditionToAllSites(
                           m, exploitDocument(c, n, QString::fromLatin1(file), 2, 0)));
        // Types D1 and D6 are linked for every sub-type, D3 as the act type itself.
        r = combine(r, link(m, c, n, "D", {{"D1", "*"}, {"D3", ""}, {"D6", "*"}}));
    }
    return r;
}

// For each notice the document is added first, then its act-type links, then the condition on the
// last mention. A failure in one step does not skip the following ones.
quint8 AddRectificationNotices(TMaj& m) {
    struct Notice {
        const char* Code;
        const char* Name;
        // Passed unchanged as TadrCourrier; it differs for each notice, including between the
        // wife's and the husband's.
        int AddressType;
        const char* Treg;
        std::vector<std::pair<const char*, const char*>> Types;
        // The mention code that the condition compares with the last mention put on the act; it
        // changes with the register type, MM for M, MD for D and MR for R.
        const char* Mention;
    };
    const std::vector<Notice> notices = {
        {"M_AVREC_ADM_EPSE",
         "Avis de rectification administrative - Epouse",
         7,
         "M",
         {{"M1", "*"}, {"M2", ""}, {"M3", ""}, {"M4", ""}, {"M5", "*"}},
         "MM_RCTF_ADM"},
        {"M_AVREC_ADM_EPX",
         "Avis de rectification administrative - Epoux",
         6,
         "M",
         {{"M1", "*"}, {"M2", ""}, {"M3", ""}, {"M4", ""}, {"M5", "*"}},
         "MM_RCTF_ADM"},
        {"D_AVREC_ADM",
         "Avis de rectification administrative",
         17,
         "D",
         {{"D1", "*"}, {"D2", "*"}, {"D3", "*"}, {"D4", ""}, {"D5", ""}, {"D6", "*"}},
         "MD_RCTF_ADM"},
        {"R_AVREC_ADM",
         "Avis de rectification administrative",
         1,
         "R",
         {{"R1", "*"}, {"R2", "*"}, {"R3", "*"}},
         "MR_RCTF_ADM"}};
    quint8 r = 0;
    for (const Notice& n : notices) {
        // The code also serves as file name, so D_AVREC_ADM prints from _exploit\D_AVREC_ADM.eta.
        const QString code = QString::fromLatin1(n.Code), name = u(n.Name);
        r = combine(r, jorvane::AddEditionToAllSites(
                           m, exploitDocument(code, name, code, 1, n.AddressType)));
        r = combine(r, link(m, code, name, n.Treg, n.Types));
        r = combine(r, jorvane::AddEditionCondition(m, code, name, u(LastMention),
                                                    QString::fromLatin1(n.Mention), 1, 1, 0, 1, 0));
    }
    return r;
}

// Built once, on the first call, and shared by reference afterwards. It holds 102 documents: 10 in
// set 1, 7 in set 2, 5 in set 3 and 80 in set 4. The set number is what later decides the mail,
// follow-up, status and logo values, so a document put in the wrong set gets the wrong settings.
const std::vector<TNameChoiceDocument>& NameChoiceDocuments() {
    static const std::vector<TNameChoiceDocument> docs = [] {
        std::vector<TNameChoiceDocument> d;
        const QString fil = u("Choix de nom issu de la filiation - ");
        const QString notice = u("Avis de changement de nom par l'officier de l'état civil - ");
        auto create = [](const char* code) {
            return QStringLiteral("[default_directory]_create\\") + QString::fromLatin1(code) +
                   QStringLiteral(".eta");
        };
        auto exploit = [](const QString& code) {
            return QStringLiteral("[default_directory]_exploit\\") + code + QStringLiteral(".eta");
        };
        d.push_back({QStringLiteral("N13_CREATE"), fil + u("Naissance - Création"),
                     create("N13_CREATE"), 1});
        // The project document has its own code but shares both name and file with N13_CREATE.
        d.push_back({QStringLiteral("PN5_CREATE"), fil + u("Naissance - Création"),
                     create("N13_CREATE"), 1});
        for (const auto& [code, name] : std::vector<std::pair<const char*, const char*>>{
                 {"N_DEMANDE_MAJ_CHGT_NOM_FIL", "Récépissé de dépôt de demande"},
                 {"N_DEMANDE_MIN_CHGT_NOM_FIL", "Récépissé de dépôt de demande"},
                 {"N_RECEPISSE_LITE_CHGT_NOM_FIL", "Récépissé de dépôt de demande simplifié"},
                 {"N_CONSENT_MIN_CHGT_NOM_FIL", "Consentement du mineur de 13 ans et plus"},
                 {"N_NOTIF_AUTORISATION_CGTNM_FIL", "Notification d'autorisation"}})
            d.push_back(
                {QString::fromLatin1(code), fil + u(name), exploit(QString::fromLatin1(code)), 2});
        for (const auto& [code, name] : std::vector<std::pair<const char*, const char*>>{
                 {"N_AVCGT_NM_FIL_N", "Naissance demandeur"},
                 {"N_AVCGT_NM_FIL_M", "Mariage demandeur"},
                 {"N_AVCGT_NM_FIL_CJT", "Naissance conjoint"},
                 {"N_AVCGT_NM_FIL_PART", "Naissance partenaire"},
                 {"N_AVCGT_NM_FIL_R", "Reconnaissance demandeur"}})
            d.push_back({QString::fromLatin1(code), notice + u(name),
                         exploit(QString::fromLatin1(code)), 3});
        // Each name holds a %1 that receives the ordinal. The third member of the tuple is null in
        // all four rows and is not read.
        const std::vector<std::tuple<const char*, QString, const char*>> families = {
            {"N_AVCGT_NM_FIL_ENF", notice + u("Naissance %1 enfant"), nullptr},
            {"N_AVCGT_NM_FIL_MAR_ENF", notice + u("Mariage %1 enfant"), nullptr},
            {"N_CONSENT_CGT_NM_FIL_ENF",
             u("Consentement de changement de nom par l'officier de l'état civil - %1 mineur "
               "plus de 13 ans"),
             nullptr},
            {"N_AVCGT_NM_FIL_RECO_ENF", notice + u("Reconnaissance %1 enfant"), nullptr}};
        for (const auto& [prefix, name, unused] : families) {
            (void)unused;
            // Twenty codes share one file. For k = 3 the first family gives N_AVCGT_NM_FIL_ENF3, a
            // name ending in "Naissance 3ème enfant", and the file N_AVCGT_NM_FIL_ENF.eta without
            // the number.
            for (int k = 1; k <= 20; ++k)
                d.push_back({QString::fromLatin1(prefix) + QString::number(k), name.arg(ordinal(k)),
                             exploit(QString::fromLatin1(prefix)), 4});
        }
        d.push_back({QStringLiteral("PN_NOTIF_SAISINE_CHGT_NOM_FIL"),
                     fil + u("Notification de saisine du procureur"),
                     exploit(QStringLiteral("PN_NOTIF_SAISINE_CHGT_NOM_FIL")), 2});
        d.push_back({QStringLiteral("PN_COURRIER_SAISINE_CGTNM_FIL"),
                     fil + u("Courrier de saisine du procureur"),
                     exploit(QStringLiteral("PN_COURRIER_SAISINE_CGTNM_FIL")), 2});
        // Put in place of %1 in the names below: the first becomes "Mention de changement de nom
        // par l'officier de l'état civil - Naissance - Création".
        const QString byOfficer = u(" par l'officier de l'état civil - ");
        for (const auto& [code, name] : std::vector<std::pair<const char*, const char*>>{
                 {"MN_NP_NM_FIL_CREATE", "Mention de changement de nom%1Naissance - Création"},
                 {"MN_NP_NM_FIL_PAR_MIN_CREATE",
                  "Mention de changement de nom parent%1Naissance - Création"},
                 {"MN_NP_NM_FIL_PAR_MAJ_CREATE",
                  "Mention de changement de nom parent%1Naissance - Création"},
                 {"MN_NP_NM_FIL_CONJPART_CREATE",
                  "Mention de changement de nom cjt ou part.%1Naissance - Création"},
                 {"MM_NP_NM_FIL_CREATE", "Mention de changement de nom%1Mariage - Création"},
                 {"MR_NP_NM_FIL_CREATE", "Mention de changement de nom%1Reconnaissance - Création"},
                 {"MR_NP_NM_FIL_PAR_MIN_CREATE",
                  "Mention de changement de nom%1Reconnaissance - Création"},
                 {"MR_NP_NM_FIL_PAR_MAJ_CREATE",
                  "Mention de changement de nom%1Reconnaissance - Création"}})
            d.push_back({QString::fromLatin1(code), u(name).arg(byOfficer), create(code), 1});
        return d;
    }();
    return docs;
}

// Four blocks run in order, each through r.Guarded: documents and scenarios, act-type links,
// scenario links, conditions. The later ones refer to codes and scenarios that the first
// registers, so the order has to stay.
void AddNameChoicePrintingData(TMaj& m, TStepResult& r) {
    // Code to name, for the links and conditions. It is read with operator[], which silently adds
    // an empty name for an unknown code, so every code used below must be entered here first.
    std::map<QString, QString> names;
    for (const TNameChoiceDocument& d : NameChoiceDocuments())
        names[d.Code] = d.Name;
    // These five are not in NameChoiceDocuments and no edition is added for them here; they are
    // only linked, which still requires their names.
    names[QStringLiteral("N_REGISTRE")] = u("Acte de naissance - Impression sur le registre");
    names[QStringLiteral("N_CINT")] = u("Copie intégrale");
    names[QStringLiteral("N_AVDMAJ_PROC")] = u("Avis de dernière mise à jour - Procureur");
    names[QStringLiteral("N_AVDMAJ_ARCH")] = u("Avis de dernière mise à jour - Archives");
    names[QStringLiteral("N_BROUILLON")] = u("Acte de naissance - Impression du brouillon");
    // Has to use the same prefixes and the same range 1 to 20 as NameChoiceDocuments, otherwise
    // the links would carry codes without a document and empty names.
    auto family = [](const char* prefix) {
        QStringList out;
        for (int k = 1; k <= 20; ++k)
            out << QString::fromLatin1(prefix) + QString::number(k);
        return out;
    };
    const QStringList notices = {
        QStringLiteral("N_AVCGT_NM_FIL_N"), QStringLiteral("N_AVCGT_NM_FIL_M"),
        QStringLiteral("N_AVCGT_NM_FIL_R"), QStringLiteral("N_AVCGT_NM_FIL_CJT"),
        QStringLiteral("N_AVCGT_NM_FIL_PART")};
    const QStringList children = family("N_AVCGT_NM_FIL_ENF"),
                      marriages = family("N_AVCGT_NM_FIL_MAR_ENF"),
                      recognitions = family("N_AVCGT_NM_FIL_RECO_ENF"),
                      consents = family("N_CONSENT_CGT_NM_FIL_ENF");

    // 1. Scenarios and documents.
    r.Guarded([&] {
        // Each scenario is created before it is attached to the sites, and both exist before the
        // act-type links below.
        for (const QString& s : {RequestScenario, AuthorisationScenario}) {
            r.Add(jorvane::AddScenario(m, s, QString(QLatin1String(""))));
            r.Add(jorvane::AttachScenarioToAllSites(m, s));
        }
        // The request scenario belongs to the project act PN5, the authorisation scenario to the
        // final act N13, each with every sub-type.
        r.Add(jorvane::AttachScenarioToActTypes(m, RequestScenario, QStringLiteral("PN"),
                                                QStringLiteral("PN5"), QStringLiteral("*")));
        r.Add(jorvane::AttachScenarioToActTypes(m, AuthorisationScenario, QStringLiteral("N"),
                                                QStringLiteral("N13"), QStringLiteral("*")));
        std::vector<jorvane::TEdition> editions;
        for (const TNameChoiceDocument& d : NameChoiceDocuments()) {
            jorvane::TEdition e;
            e.Code = d.Code;
            e.Name = d.Name;
            e.Descr = QVariant();
            e.Nbr = 1;
            e.EtaName = d.File;
            e.ModeDft = 1;
            e.TypeDoc = QStringLiteral("D");
            e.BlkReplace = 2;
            e.BlkCaract = QVariant();
            e.IsDocument = true;
            // Sets 1 and 4 are marked as system documents; sets 2 and 3 leave the value null.
            const bool system = d.Set == 1 || d.Set == 4;
            e.System = system ? QVariant(1) : QVariant();
            // Sets 3 and 4, the notices and the numbered documents, use mail and follow-up and
            // leave the address type null. Sets 1 and 2 get 2 for both uses, address type 0 and no
            // next follow-up number. So set 4 has System 1 with UseCourrier 1, while set 2 has
            // System null with UseCourrier 2.
            const bool mail = d.Set >= 3;
            e.UseCourrier = mail ? 1 : 2;
            e.TadrCourrier = mail ? QVariant() : QVariant(0);
            e.NxtNumSuivi = mail ? 1 : 0;
            e.UseSuivi = mail ? 1 : 2;
            // Set 1, the creation documents, stands apart from all others in status and logo.
            e.Statut = d.Set == 1 ? 0 : 1;
            e.UseLogo = d.Set == 1 ? 2 : 1;
            editions.push_back(e);
        }
        r.Add(jorvane::AddEditionsToAllSites(m, editions));
    });
    // 2. Act-type links.
    r.Guarded([&] {
        std::vector<jorvane::TActTypeLink> links;
        auto to = [&](const QString& code, const char* treg, const char* type, const char* sub) {
            // The name is looked up from the code, so a call gives only the code and its target.
            links.push_back({code, names[code], QString::fromLatin1(treg),
                             QString::fromLatin1(type), QString::fromLatin1(sub)});
        };
        // Creation documents are attached to the act type itself, with an empty sub-type.
        to(QStringLiteral("N13_CREATE"), "N", "N13", "");
        to(QStringLiteral("PN5_CREATE"), "PN", "PN5", "");
        // The request forms depend on the sub-type: the MAJ form serves one sub-type, the MIN form
        // two, MIN_MOINS_TR and MIN_PLUS_TR. The same three links are made on the project act and
        // on the final act.
        to(QStringLiteral("N_DEMANDE_MAJ_CHGT_NOM_FIL"), "PN", "PN5", "PN5_MAJ");
        to(QStringLiteral("N_DEMANDE_MIN_CHGT_NOM_FIL"), "PN", "PN5", "PN5_MIN_MOINS_TR");
        to(QStringLiteral("N_DEMANDE_MIN_CHGT_NOM_FIL"), "PN", "PN5", "PN5_MIN_PLUS_TR");
        to(QStringLiteral("N_DEMANDE_MAJ_CHGT_NOM_FIL"), "N", "N13", "N13_MAJ");
        to(QStringLiteral("N_DEMANDE_MIN_CHGT_NOM_FIL"), "N", "N13", "N13_MIN_MOINS_TR");
        to(QStringLiteral("N_DEMANDE_MIN_CHGT_NOM_FIL"), "N", "N13", "N13_MIN_PLUS_TR");
        to(QStringLiteral("N_RECEPISSE_LITE_CHGT_NOM_FIL"), "PN", "PN5", "*");
        to(QStringLiteral("N_RECEPISSE_LITE_CHGT_NOM_FIL"), "N", "N13", "*");
        // The minor's consent is linked to the PLUS sub-type alone and only on the project act.
        to(QStringLiteral("N_CONSENT_MIN_CHGT_NOM_FIL"), "PN", "PN5", "PN5_MIN_PLUS_TR");
        to(QStringLiteral("N_NOTIF_AUTORISATION_CGTNM_FIL"), "N", "N13", "*");
        // 5 notices and 3 families of 20 give 65 links on N13. The 20 consents go to PN5 instead,
        // as they belong to the request stage.
        for (const QStringList* list : {&notices, &children, &marriages, &recognitions})
            for (const QString& c : *list)
                to(c, "N", "N13", "*");
        for (const QString& c : consents)
            to(c, "PN", "PN5", "*");
        for (const char* c :
             {"N_REGISTRE", "N_CINT", "N_AVDMAJ_PROC", "N_AVDMAJ_ARCH", "N_BROUILLON"})
            to(QString::fromLatin1(c), "N", "N13", "*");
        to(QStringLiteral("PN_COURRIER_SAISINE_CGTNM_FIL"), "PN", "PN5", "*");
        to(QStringLiteral("PN_NOTIF_SAISINE_CHGT_NOM_FIL"), "PN", "PN5", "*");
        r.Add(jorvane::AttachEditionsToActTypes(m, links));
    });
    // 3. Scenario links.
    r.Guarded([&] {
        std::vector<jorvane::TScenarioLink> links;
        auto in = [&](const QString& code, const QString& scenario) {
            // Scenario links differ only by document and scenario; the remaining values are the
            // same for all of them.
            links.push_back({code, names[code], scenario, QVariant(), QVariant(), 1, 1});
        };
        const QString demandMaj = QStringLiteral("N_DEMANDE_MAJ_CHGT_NOM_FIL"),
                      demandMin = QStringLiteral("N_DEMANDE_MIN_CHGT_NOM_FIL"),
                      lite = QStringLiteral("N_RECEPISSE_LITE_CHGT_NOM_FIL");
        // The two request forms and the simplified receipt are placed in both scenarios; the other
        // documents below go into one.
        in(demandMaj, RequestScenario);
        in(demandMin, RequestScenario);
        in(lite, RequestScenario);
        in(lite, AuthorisationScenario);
        in(demandMaj, AuthorisationScenario);
        in(demandMin, AuthorisationScenario);
        in(QStringLiteral("N_CONSENT_MIN_CHGT_NOM_FIL"), RequestScenario);
        in(QStringLiteral("N_NOTIF_AUTORISATION_CGTNM_FIL"), AuthorisationScenario);
        for (const QStringList* list : {&notices, &children, &marriages, &recognitions})
            for (const QString& c : *list)
                in(c, AuthorisationScenario);
        for (const QString& c : consents)
            in(c, RequestScenario);
        // N_REGISTRE and N_BROUILLON are left out here: they are linked to the act type above but
        // belong to neither scenario.
        for (const char* c : {"N_CINT", "N_AVDMAJ_PROC", "N_AVDMAJ_ARCH"})
            in(QString::fromLatin1(c), AuthorisationScenario);
        in(QStringLiteral("PN_NOTIF_SAISINE_CHGT_NOM_FIL"), RequestScenario);
        in(QStringLiteral("PN_COURRIER_SAISINE_CGTNM_FIL"), RequestScenario);
        r.Add(jorvane::AttachEditionsToScenarios(m, links));
    });
    // 4. Conditions: one yes-or-no item of the act each.
    r.Guarded([&] {
        // Common start of the item paths: with "M.A.J Acte mariage(O/N)" the full item is "03 -
        // Type d'acte:Changement de nom:M.A.J Acte mariage(O/N)".
        const QString head = u("03 - Type d'acte:Changement de nom:");
        std::vector<jorvane::TEditionCondition> conditions;
        auto when = [&](const QString& code, const QString& item) {
            // Each condition compares its item with "O", the yes answer of an (O/N) item.
            conditions.push_back(
                {code, names[code], head + item, QStringLiteral("O"), 1, 1, 0, 1, 0});
        };
        when(QStringLiteral("PN_NOTIF_SAISINE_CHGT_NOM_FIL"), u("Saisine du procureur(O/N)"));
        when(QStringLiteral("PN_COURRIER_SAISINE_CGTNM_FIL"), u("Saisine du procureur(O/N)"));
        when(QStringLiteral("N_AVCGT_NM_FIL_N"), u("M.A.J Acte naissance(O/N)"));
        when(QStringLiteral("N_AVCGT_NM_FIL_M"), u("M.A.J Acte mariage(O/N)"));
        when(QStringLiteral("N_AVCGT_NM_FIL_R"), u("M.A.J Acte reconnaissance(O/N)"));
        when(QStringLiteral("N_AVCGT_NM_FIL_CJT"), u("M.A.J Acte naissance conjoint(O/N)"));
        when(QStringLiteral("N_AVCGT_NM_FIL_PART"), u("M.A.J Acte naissance partenaire(O/N)"));
        // Pairs each family with its item text; %1 receives the child's number. These texts have a
        // space before "(O/N)", which the single items above do not.
        const std::vector<std::pair<const QStringList*, QString>> numbered = {
            {&children, u("M.A.J Acte naissance enfant %1 (O/N)")},
            {&marriages, u("M.A.J Acte mariage enfant %1 (O/N)")},
            {&recognitions, u("M.A.J Acte reconnaissance enfant %1 (O/N)")},
            {&consents, u("Consentement mineur plus de 13 ans %1 (O/N)")}};
        // Gives 4 x 20 = 80 conditions, so every numbered document depends on its own item. The
        // lists start at index 0 and the items at 1: k = 1 ties N_AVCGT_NM_FIL_ENF1, at index 0,
        // to "M.A.J Acte naissance enfant 1 (O/N)".
        for (const auto& [list, item] : numbered)
            for (int k = 1; k <= 20; ++k)
                when((*list)[k - 1], item.arg(k));
        r.Add(jorvane::AddEditionConditions(m, conditions));
    });
}

} // namespace dbupgrade::jorvanev4
