// The civil-status step to version 21: the national-exchange request tables and codes, the
// mention sub-types, the INSEE and tracking views, editions and fugitive documents, the INSEE
// bulletin columns and the per-register rights.
#include "UConnexion.h"
#include "UDbType.h"
#include "UFonctionsSql.h"
#include "UJorvaneV4Fonctions.h"
#include "UMajJorvaneV4.h"
#include "UTable.h"
#include "UTableList.h"

#include <array>

namespace dbupgrade {

using namespace jorvane;

namespace {

// ---- mention templates ----

// Text in the RTF of the mention editor: code-page 1252 characters above 127 as \'hh escapes.
QString rtfText(const QString& text) {
    // Works one UTF-16 unit at a time, so a character beyond the basic plane, stored as two units,
    // comes out as two question marks. Empty text gives an empty string. Line feeds are below 128
    // and pass unchanged, but an RTF reader does not show them as paragraph breaks.
    QString out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // The order of the tests matters. Backslash and braces are ASCII, so they must be caught
        // before the test below 128, or they would be read as RTF control characters. The curly
        // apostrophe lies above 255 and would otherwise end up as a question mark. The space after
        // \rquote ends the control word and is not displayed. As an example, é is U+00E9 and
        // becomes \'e9.
        if (u == u'\\' || u == u'{' || u == u'}')
            out += u'\\' + QString(c);
        else if (u == 0x2019)
            out += QStringLiteral("\\rquote ");
        else if (u < 128)
            out += c;
        else if (u < 256)
            out += QStringLiteral("\\'") + QString::number(u, 16).rightJustified(2, u'0');
        else
            out += u'?';
    }
    return out;
}

// The frame of a mention template: MS Shell Dlg at 8.5 points, fixed wording in bold, each
// placeholder between angle brackets, not bold, in dark red; closed by a paragraph break.
// Parts alternate: wording, placeholder, wording, ...
QString mentionRtf(const QStringList& parts) {
    // Collects the content between the fixed header and footer. An empty list leaves it empty, and
    // the result is then a valid frame without any wording.
    QString body;
    for (int i = 0; i < parts.size(); ++i) {
        // The position alone decides the role of a part, so a template that opened with a
        // placeholder would need an empty wording in front. The list "Le ", "Date", ", fin" gives:
        // Le \cf1\b0 <Date>\cf0\b , fin. The space after \b0 and after the closing \b delimits the
        // control word and adds no blank, so blanks around a placeholder have to come from the
        // wordings.
        if (i % 2 == 0)
            body += rtfText(parts[i]);
        else
            body +=
                QStringLiteral("\\cf1\\b0 <") + rtfText(parts[i]) + QStringLiteral(">\\cf0\\b ");
    }
    // The header switches bold on just before the body, which is the state the wordings count on
    // and the one restored after a placeholder. The colour table starts with an empty entry, the
    // automatic colour 0, so the red is entry 1, as selected by \cf1. Font size is counted in
    // half-points, hence 17 for 8.5 points.
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1036{\\fonttbl{\\f0\\fnil"
                          "\\fcharset0 MS Shell Dlg;}}\r\n{\\colortbl ;\\red128\\green0\\blue0;}"
                          "\r\n\\viewkind4\\uc1\\pard\\b\\f0\\fs17 ") +
           body + QStringLiteral("\\b0\\par\r\n}\r\n");
}

} // namespace

// Gives code outside this unit access to the file-local builder, with the same alternation of
// wording and placeholder in the list.
QString TMajJorvaneV4::MentionRtf(const QStringList& parts) {
    return mentionRtf(parts);
}

// Looks the code up in a table built on the first call and formats the parts found there into RTF.
// The keys are the sub-type codes that AddVersion21MentionSubTypes passes in, so a code changed in
// one place has to be changed in the other. An unknown code gives a null string, not an error.
QString TMajJorvaneV4::MentionTemplate(const QString& code) {
    // In each list the odd positions, counted from 0, are placeholder names that end up between
    // angle brackets. Inserting a part without its counterpart shifts the rest of the list, so
    // that wordings turn into placeholders and the reverse. Blanks next to a placeholder belong to
    // the wording, as in "Le " before "Date".
    static const std::map<QString, QStringList> templates = {
        {QStringLiteral("MN_NP_PRN"),
         {QStringLiteral("Par jugement du juge aux affaires familiales du tribunal de "),
          QStringLiteral("Lieu du jugement"), QStringLiteral(" en date du "),
          QStringLiteral("Date du jugement"),
          QStringLiteral(", les prénoms de l'intéressé(e) ont été changés en : "),
          QStringLiteral("Nouveaux prénoms"), QStringLiteral(".")}},
        {QStringLiteral("MN_NAT_GREFF"),
         {QStringLiteral("Le "), QStringLiteral("Date"),
          QStringLiteral(", l'intéressé(e) a acquis la nationalité française par déclaration "
                         "souscrite devant le greffier en chef du tribunal d'instance de "),
          QStringLiteral("Lieu"), QStringLiteral(" en application de l'article "),
          QStringLiteral("Article du Code Civil"),
          QStringLiteral(" du Code civil, enregistrée sous le numéro "), QStringLiteral("Numéro"),
          QStringLiteral(" (dossier n° "), QStringLiteral("Numéro"), QStringLiteral(").")}},
        {QStringLiteral("MN_DIV_PUPILLE"),
         {QStringLiteral("Adopté(e) par la Nation suivant jugement du tribunal de "),
          QStringLiteral("Lieu du jugement"), QStringLiteral(" en date du "),
          QStringLiteral("Date du jugement"), QStringLiteral(".")}},
        {QStringLiteral("MN_DIV_CHG_SX"),
         {QStringLiteral("Par jugement du tribunal de "), QStringLiteral("Lieu du jugement"),
          QStringLiteral(" en date du "), QStringLiteral("Date du jugement"),
          QStringLiteral(", l'intéressé(e) est désormais de sexe "), QStringLiteral("Nouveau sexe"),
          QStringLiteral(" et a pour prénoms : "), QStringLiteral("Nouveaux prénoms"),
          QStringLiteral(" au lieu de : "), QStringLiteral("Anciens prénoms"),
          QStringLiteral(".")}},
        {QStringLiteral("MM_LMAT_CHGMT_NOT"),
         {QStringLiteral("Par acte du "), QStringLiteral("Date"), QStringLiteral(" dressé à "),
          QStringLiteral("Lieu"), QStringLiteral(" par Maître "), QStringLiteral("Notaire"),
          QStringLiteral(", notaire, les époux ont changé de régime matrimonial.")}},
        {QStringLiteral("MM_LMAT_CRM"),
         {QStringLiteral("Par acte dressé le "), QStringLiteral("Date de dressé"),
          QStringLiteral(" à "), QStringLiteral("Lieu de dressé"), QStringLiteral(" par "),
          QStringLiteral("Nom et qualité de la personne qui a établi l'acte"),
          QStringLiteral(", les époux ont désigné la loi applicable à leur régime "
                         "matrimonial.")}},
        {QStringLiteral("MM_LMAT_TRP"),
         {QStringLiteral("Par jugement du tribunal de "), QStringLiteral("Lieu de jugement"),
          QStringLiteral(" en date du "), QStringLiteral("Date de jugement"),
          QStringLiteral(", un transfert de pouvoirs a été ordonné entre les époux.")}},
        {QStringLiteral("MM_LMAT_DJ"),
         {QStringLiteral("Par jugement du tribunal de "), QStringLiteral("Lieu de jugement"),
          QStringLiteral(" en date du "), QStringLiteral("Date de jugement"),
          QStringLiteral(", le régime matrimonial des époux a été changé ou modifié.")}}};
    // Uses find rather than the index operator, which cannot be applied to a const map and would
    // otherwise insert an empty entry for an unknown code.
    const auto it = templates.find(code);
    return it == templates.end() ? QString() : mentionRtf(it->second);
}

// ---- ECD codes and rights ----

quint8 TMajJorvaneV4::SetActTypeEcdCode(const QString& actTypeCode, const QString& ecdCode) {
    // The status row is opened before any check, so a refused call also shows up, with its result
    // set at the end.
    const int row =
        AddStatusRow(QStringLiteral(" Mise à jour du code Plateforme ECD (") + actTypeCode + u')');
    // Starts at 2, the value also given to a failed statement, so an empty act type code returns 2
    // without running any SQL. Success gives 0.
    quint8 result = 2;
    if (!actTypeCode.isEmpty()) {
        const auto& f = cFonctionsSql::QuotedSqlFor;
        // Writes the code to all sub-types of the act type in one statement. The act type is found
        // by a scalar subquery, so CODE has to identify a single row of EC_TYPE_ACTE. An unknown
        // code makes the subquery null, and the update then matches no row.
        result =
            ExecuteSql(QStringLiteral("UPDATE EC_SSTYPE SET CD_PFECD = ") + f(Kind(), ecdCode) +
                       QStringLiteral(" WHERE ID_TYPE_ACTE = (SELECT ID_TACTE FROM "
                                      "EC_TYPE_ACTE WHERE CODE = ") +
                       f(Kind(), actTypeCode) + u')')
                ? 0
                : 2;
    }
    SetRowResult(row, result);
    return result;
}

quint8 TMajJorvaneV4::SetSubTypeEcdCode(const QString& actTypeCode, const QString& subTypeCode,
                                        const QString& ecdCode) {
    // Same course as SetActTypeEcdCode, but the row names both codes, for instance (MN_1 /
    // MN_MARIAGE), so that several sub-types of one act type can be told apart in the status list.
    const int row = AddStatusRow(QStringLiteral(" Mise à jour du code Plateforme ECD (") +
                                 actTypeCode + QStringLiteral(" / ") + subTypeCode + u')');
    // Both codes are required. An empty one leaves the result at 2 and no SQL is run. A caller
    // that wants the whole act type has to use SetActTypeEcdCode instead, as UpdateToVersion21
    // does when its table has no sub-type.
    quint8 result = 2;
    if (!actTypeCode.isEmpty() && !subTypeCode.isEmpty()) {
        const auto& f = cFonctionsSql::QuotedSqlFor;
        // The sub-type code is combined with the act type, so a sub-type with the same code under
        // another act type keeps its value.
        result =
            ExecuteSql(QStringLiteral("UPDATE EC_SSTYPE SET CD_PFECD = ") + f(Kind(), ecdCode) +
                       QStringLiteral(" WHERE CODE = ") + f(Kind(), subTypeCode) +
                       QStringLiteral("AND ID_TYPE_ACTE = (SELECT ID_TACTE FROM EC_TYPE_ACTE "
                                      "WHERE CODE = ") +
                       f(Kind(), actTypeCode) + QStringLiteral(") "))
                ? 0
                : 2;
    }
    SetRowResult(row, result);
    return result;
}

namespace {
// Expands one right into five, one per kind of register, by adding a digit to the code and a
// suffix to the label. Code 220 with label "X" gives 2201 "X (Nais.)", 2202 "X (Reco.)", up to
// 2205 "X (Projet Mar.)".
void addPerRegister(std::vector<TMaj::TNewRight>& rights, const QString& rightCode,
                    const QString& label) {
    // The position in this array becomes the last digit of the right code. Reordering or inserting
    // an entry would give existing codes another register, so a new suffix can only go at the end,
    // together with the array size and the loop bound. The texts hold accents and are therefore
    // decoded as UTF-8.
    static const std::array<const char*, 5> suffixes = {" (Nais.)", " (Reco.)", " (Décès.)",
                                                        " (Mar.)", " (Projet Mar.)"};
    for (int i = 0; i < 5; ++i)
        rights.push_back({rightCode + QString::number(i + 1), QStringLiteral("1"),
                          label + QString::fromUtf8(suffixes[size_t(i)])});
}
} // namespace

// Gathers the expanded rights of the whole list and registers them with a single call for the
// application. A list of n entries yields 5n rights, and an empty list passes an empty vector on.
// Codes are decoded as Latin-1 because they are plain digits, labels as UTF-8 because of their
// accents.
quint8
TMajJorvaneV4::AddRightsPerRegister(const std::vector<std::pair<const char*, const char*>>& list) {
    std::vector<TNewRight> rights;
    for (const auto& [code, label] : list)
        addPerRegister(rights, QString::fromLatin1(code), QString::fromUtf8(label));
    return AddRightsForApplication(rights, jorvanev4::ApplicationCode);
}

// ---- mention sub-types ----

quint8 TMajJorvaneV4::AddVersion21MentionSubTypes() {
    // Works in three stages: add the new sub-types and the "other mention" ones, rewrite three
    // existing ones, then set the editable values. The last stage comes after the others so that
    // it works on the sub-types as they have left them. A failing stage does not stop the next;
    // its result is merged into the running one.
    quint8 result = 0;
    // Fills a TSubType from positional arguments so that each table entry below stays short. Igec,
    // Insee and Pfecd follow one another and have the same type, so two swapped values would
    // compile without a warning.
    auto sub = [](const char* label, const QVariant& tpl, int order, int autoFlag,
                  const QVariant& igec, const QVariant& insee, const QVariant& pfecd,
                  bool rebuild) {
        TSubType s;
        s.Label = QString::fromUtf8(label);
        s.Template = tpl;
        s.Order = order;
        s.Auto = autoFlag;
        s.Igec = igec;
        s.Insee = insee;
        s.Pfecd = pfecd;
        s.RebuildEditableValues = rebuild;
        return s;
    };
    // An invalid QVariant stands for "no value". It is not the same as 0, which is passed as the
    // Insee value of MM_LMAT_CRM further down.
    const QVariant none;
    // Fetches the RTF of a sub-type by its code. A code absent from the MentionTemplate table
    // yields a null string here, so a typing error would give a sub-type without text rather than
    // a failure.
    auto t = [](const char* code) { return QVariant(MentionTemplate(QString::fromLatin1(code))); };
    struct New {
        const char* Type;
        const char* Code;
        TSubType Values;
    };
    // The five sub-types that are new in this version, each under its act type. The ones with an
    // exchange code carry it themselves, because the codes set by UpdateToVersion21 are written
    // before these rows are added.
    const std::vector<New> added = {
        {"MN_5", "MN_NP_PRN",
         sub("Changement de prénoms", t("MN_NP_PRN"), 4, 0, QStringLiteral("247-4"), none,
             QStringLiteral("M08"), true)},
        {"MN_7", "MN_NAT_GREFF",
         sub("Acquisition par déclaration devant Greffier", t("MN_NAT_GREFF"), 6, 1, none, none,
             QStringLiteral("M09"), false)},
        {"MN_8", "MN_DIV_PUPILLE",
         sub("Pupille de la nation", t("MN_DIV_PUPILLE"), 4, 1, QStringLiteral("250-1"), none, none,
             false)},
        {"MN_8", "MN_DIV_CHG_SX",
         sub("Changement de sexe", t("MN_DIV_CHG_SX"), 5, 0, QStringLiteral("250-2"), none,
             QStringLiteral("M07"), true)},
        {"MM_2", "MM_LMAT_CHGMT_NOT",
         sub("Changement de régime matrimonial devant notaire", t("MM_LMAT_CHGMT_NOT"), 4, 1, none,
             none, none, false)}};
    // TSubTypeAdd takes the act type first and then the sub-type code. TSubTypeUpdate, used
    // further down, takes them the other way round. Both are strings, so a mix-up would compile.
    std::vector<TSubTypeAdd> adds;
    for (const New& n : added)
        adds.push_back({QString::fromLatin1(n.Type), QString::fromLatin1(n.Code), n.Values});
    Combine(result, AddActSubTypes(*this, adds));
    // Gives each listed act type a catch-all sub-type whose code is derived from it: MN_5 yields
    // MN_5_DIVERS. AddMentionCreationEditions spells out the same sixteen codes with _CREATE
    // appended, so an act type added here needs an entry there too. Order 99 is far above the
    // orders 1 to 6 used in the tables of this method.
    for (const char* type : {"MN_1", "MN_2", "MN_3", "MN_4", "MN_5", "MN_6", "MN_7", "MN_9", "MR_1",
                             "MM_1", "MM_2", "MM_3", "MM_4", "MD_1", "MD_2", "MD_4"}) {
        const QString code = QString::fromLatin1(type);
        Combine(result, AddActSubType(*this, code, code + QStringLiteral("_DIVERS"),
                                      sub("Autre mention", none, 99, 0, none, none, none, true)));
    }
    // These three sub-types are changed by code and not added. They receive a new label, template,
    // order and codes, and with rebuild false in contrast to the _DIVERS ones above.
    const std::vector<New> rewritten = {
        {"MM_2", "MM_LMAT_CRM",
         sub("Désignation de la loi applicable au régime matrimonial", t("MM_LMAT_CRM"), 3, 0,
             QStringLiteral("252-1"), 0, none, false)},
        {"MM_2", "MM_LMAT_TRP",
         sub("Transfert de pouvoirs", t("MM_LMAT_TRP"), 2, 1, QStringLiteral("252"), none, none,
             false)},
        {"MM_2", "MM_LMAT_DJ",
         sub("Changement ou modification de régime matrimonial par jugement", t("MM_LMAT_DJ"), 1, 1,
             QStringLiteral("252"), none, none, false)}};
    std::vector<TSubTypeUpdate> updates;
    for (const New& n : rewritten)
        updates.push_back({QString::fromLatin1(n.Code), QString::fromLatin1(n.Type), n.Values});
    Combine(result, UpdateActSubTypesByCode(*this, updates));
    // First the general pass over the mentions, then three sub-types by name. Keep this order, so
    // that the values set for the named ones come last.
    Combine(result, SetAllMentionsEditableValues(*this));
    for (const char* code : {"MM_LMAT_CRM", "MM_NP_NMF", "MM_RCTF_CEC"})
        Combine(result, SetMentionEditableValues(*this, QString::fromLatin1(code)));
    return result;
}

// ---- views ----

QStringList TMajJorvaneV4::TrackingViewColumns() {
    // The one list of column names that the tracking views share. The position of a name here is
    // the row number in trackingExpressions, so both have to change together: there are 41 names
    // and 41 rows. ETAT is also searched by name, to place the reception columns right after it.
    return QString::fromLatin1(
               "ID_SUIVI,ID_ACTE,TYPE_REG,NUM_REG,NUM_ACTE,IMG_ACTE,DT_EVN_ACTE,ID_EXPEDIT,"
               "NM_EXPEDIT,PN_EXPEDIT,TYPE_SUIVI,TYPE_AVIS,TYPE_CEXT,ETAT,DT_SAISIE,AGT_SAISIE,"
               "DT_ENVOI,AGT_ENVOI,DT_PRET,AGT_PRET,DT_RETOUR,AGT_RETOUR,DT_RECU,AGT_RECU,ID_DEST,"
               "NM_DEST,PN_DEST,ID_TYPE_ACTE,ID_SSTYPE_ACTE,ID_COMMUNE,NUM_DOSSIER,N_ENF_NOM,"
               "N_ENF_PREN,R_ENF_NOM,R_ENF_PREN,M_EPX_NOM,M_EPX_PREN,M_EPSE_NOM,M_EPSE_PREN,"
               "D_DFT_NOM,D_DFT_PREN")
        .split(u',');
}

namespace {

// The values serve as column index into the rows of trackingExpressions, so Birth is 0 and Ecd is
// 5. Changing the order here without moving the expressions would pair a view with the columns of
// another.
enum TrackingView { Birth, Recognition, Marriage, Death, Copy, Ecd };

// The expression of each column of the tracking views (view order: birth, recognition,
// marriage, death notices, copy requests, national-exchange requests). "#" stands for the
// folder number of the notices: register number, "/" and act number.
const std::vector<std::array<const char*, 6>>& trackingExpressions() {
    // One row per view column, one entry per view. An entry may use only the aliases that
    // trackingJoins sets up for that view, plus "s" for EC_SUIVI_ACTE. Where a view has no such
    // data, a constant '' or 0 holds the place so that the six views keep the same column list.
    // The name columns show this: a birth fills N_ENF_NOM and leaves the recognition, marriage and
    // death columns empty.
    static const std::vector<std::array<const char*, 6>> e = {
        {"s.id_suivi", "s.id_suivi", "s.id_suivi", "s.id_suivi", "s.id_suivi", "s.id_suivi"},
        {"s.id_acte", "s.id_acte", "s.id_acte", "s.id_acte", "s.id_acte", "s.id_acte"},
        {"act.treg", "act.treg", "act.treg", "act.treg", "''", "''"},
        {"reg.numero", "reg.numero", "reg.numero", "reg.numero", "''", "''"},
        {"act.num_acte", "act.num_acte", "act.num_acte", "act.num_acte", "''", "''"},
        {"act.act_image", "act.act_image", "act.act_image", "act.act_image", "0", "0"},
        {"act.dt_evn_n", "act.dt_evn_n", "act.dt_evn_n", "act.dt_evn_n", "cext.dt_evn_n",
         "ecd.dt_dmd"},
        {"s.id_tiers", "s.id_tiers", "s.id_tiers", "s.id_tiers", "s.id_tiers", "0"},
        {"EXP.nom_tiers", "EXP.nom_tiers", "EXP.nom_tiers", "EXP.nom_tiers", "EXP.nom_tiers", "''"},
        {"EXP.prenoms_tiers", "EXP.prenoms_tiers", "EXP.prenoms_tiers", "EXP.prenoms_tiers",
         "EXP.prenoms_tiers", "''"},
        {"s.type_suivi", "s.type_suivi", "s.type_suivi", "s.type_suivi", "s.type_suivi",
         "s.type_suivi"},
        {"avi.type_avis", "avi.type_avis", "avi.type_avis", "avi.type_avis", "0", "0"},
        {"0", "0", "0", "0", "cext.id_type_cext", "0"},
        {"s.etat", "s.etat", "s.etat", "s.etat", "s.etat", "s.etat"},
        {"s.dt_saisie", "s.dt_saisie", "s.dt_saisie", "s.dt_saisie", "s.dt_saisie", "s.dt_saisie"},
        {"s.agt_saisie", "s.agt_saisie", "s.agt_saisie", "s.agt_saisie", "s.agt_saisie",
         "s.agt_saisie"},
        {"s.dt_envoi", "s.dt_envoi", "s.dt_envoi", "s.dt_envoi", "s.dt_envoi", "s.dt_envoi"},
        {"s.agt_envoi", "s.agt_envoi", "s.agt_envoi", "s.agt_envoi", "s.agt_envoi", "s.agt_envoi"},
        {"s.dt_pret", "s.dt_pret", "s.dt_pret", "s.dt_pret", "s.dt_pret", "s.dt_pret"},
        {"s.agt_pret", "s.agt_pret", "s.agt_pret", "s.agt_pret", "s.agt_pret", "s.agt_pret"},
        {"s.dt_retour", "s.dt_retour", "s.dt_retour", "s.dt_retour", "s.dt_retour", "s.dt_retour"},
        {"s.agt_retour", "s.agt_retour", "s.agt_retour", "s.agt_retour", "s.agt_retour",
         "s.agt_retour"},
        {"s.dt_recu", "s.dt_recu", "s.dt_recu", "s.dt_recu", "s.dt_recu", "s.dt_recu"},
        {"s.agt_recu", "s.agt_recu", "s.agt_recu", "s.agt_recu", "s.agt_recu", "s.agt_recu"},
        {"s.id_destinataire", "s.id_destinataire", "s.id_destinataire", "s.id_destinataire",
         "s.id_destinataire", "0"},
        {"dst.nom_tiers", "dst.nom_tiers", "dst.nom_tiers", "dst.nom_tiers", "dst.nom_tiers",
         "ecd.NOM_DEMANDEUR"},
        {"dst.prenoms_tiers", "dst.prenoms_tiers", "dst.prenoms_tiers", "dst.prenoms_tiers",
         "dst.prenoms_tiers", "''"},
        {"act.id_type_acte", "act.id_type_acte", "act.id_type_acte", "act.id_type_acte", "0", "0"},
        {"act.id_ss_type_acte", "act.id_ss_type_acte", "act.id_ss_type_acte", "act.id_ss_type_acte",
         "0", "0"},
        {"reg.id_commune", "reg.id_commune", "reg.id_commune", "reg.id_commune", "cext.id_commune",
         "ecd.id_commune"},
        {"#", "#", "#", "#", "cext.num_dmd", "ecd.ID_DMD"},
        {"act.tit1_nom1_maj", "''", "''", "''", "enf.nom", "ecd.nm_titulaire"},
        {"pers.prenoms", "''", "''", "''", "enf.prenoms", "ecd.pn_titulaire"},
        {"''", "act.tit1_nom1_maj", "''", "''", "''", "''"},
        {"''", "pers.prenoms", "''", "''", "''", "''"},
        {"''", "''", "act.tit1_nom1_maj", "''", "epx.nom", "''"},
        {"''", "''", "epx.prenoms", "''", "epx.prenoms", "''"},
        {"''", "''", "act.tit2_nom1_maj", "''", "epse.nom", "''"},
        {"''", "''", "epse.prenoms", "''", "epse.prenoms", "''"},
        {"''", "''", "''", "act.tit1_nom1_maj", "dft.nom", "''"},
        {"''", "''", "''", "pers.prenoms", "dft.prenoms", "''"}};
    return e;
}

// One joined table. Outer keeps the tracking row when the joined row is missing. In Condition the
// column of the joined table has to stand last, because trackingFrom appends the Oracle "(+)" to
// the end of the text.
struct Join {
    bool Outer;
    const char* Table;
    const char* Alias;
    const char* Condition;
};

// Lists the joins in the order in which they are chained. A condition may refer only to "s" or to
// an alias joined earlier: the register needs ACT, and the person needs the table of its act kind,
// such as NAISS.
std::vector<Join> trackingJoins(TrackingView view) {
    const Join avis{false, "EC_AVIS", "AVI", "s.id_suivi = avi.id_ec_suivi_acte"};
    const Join acte{false, "EC_ACTE", "ACT", "s.id_acte = act.id_acte"};
    const Join reg{false, "EC_REGISTRE", "REG", "act.id_registre = reg.id_reg"};
    // Sender and recipient are outer joins on the same table under two aliases. A notice without
    // one of them stays in the view, with null names. The act, its register and the persons are
    // inner joins in the notice views, so a notice lacking one of those rows does not appear.
    const Join exp{true, "EC_TIERS_ACTE", "EXP", "s.id_tiers = EXP.id_tiers"};
    const Join dst{true, "EC_TIERS_ACTE", "DST", "s.id_destinataire = dst.id_tiers"};
    switch (view) {
    case Birth:
        return {avis,
                acte,
                reg,
                {false, "EC_TNAISS_ACTE", "NAISS", "act.id_acte = naiss.id_ec_acte"},
                {false, "EC_PERS_ACTE", "PERS", "naiss.id_enfant = pers.id_pers"},
                exp,
                dst};
    case Recognition:
        return {avis,
                acte,
                reg,
                {false, "EC_RECO_ACTE", "RECO", "act.id_acte = reco.id_ec_acte"},
                {false, "EC_PERS_ACTE", "PERS", "reco.id_enfant = pers.id_pers"},
                exp,
                dst};
    // A marriage needs the person table twice, once per spouse, under EPX and EPSE. The
    // expressions for the spouses' first names rely on these aliases, while the surnames come from
    // the act itself.
    case Marriage:
        return {avis,
                acte,
                reg,
                {false, "EC_TMARIAGE_ACTE", "MAR", "act.id_acte = mar.id_ec_acte"},
                {false, "EC_PERS_ACTE", "EPX", "mar.id_epoux = epx.id_pers"},
                {false, "EC_PERS_ACTE", "EPSE", "mar.id_epouse = epse.id_pers"},
                exp,
                dst};
    case Death:
        return {avis,
                acte,
                reg,
                {false, "EC_TDECES_ACTE", "DEC", "act.id_acte = dec.id_ec_acte"},
                {false, "EC_PERS_ACTE", "PERS", "dec.id_defunt = pers.id_pers"},
                exp,
                dst};
    // A copy request is not joined to the act, so its persons come from the request. ENF, EPX and
    // DFT all join on id_titul_1: the first holder therefore appears in the child, husband and
    // deceased columns at once, and the second holder in the wife columns. Outer joins keep a
    // request that has no holder recorded.
    case Copy:
        return {{false, "EC_COPIE_EXTRT", "CEXT", "s.id_suivi = cext.id_ec_suivi_acte"},
                {true, "EC_PERS_ACTE", "ENF", "cext.id_titul_1 = enf.id_pers"},
                {true, "EC_PERS_ACTE", "EPX", "cext.id_titul_1 = epx.id_pers"},
                {true, "EC_PERS_ACTE", "EPSE", "cext.id_titul_2 = epse.id_pers"},
                {true, "EC_PERS_ACTE", "DFT", "cext.id_titul_1 = dft.id_pers"},
                exp,
                dst};
    // The exchange request needs one join, because applicant, holder and commune are stored in
    // EC_ECD itself. This is the case of a single join that trackingFrom treats separately for its
    // brackets.
    case Ecd:
        return {{false, "EC_ECD", "ECD", "s.id_suivi = ecd.id_ec_suivi_acte"}};
    }
    // The six enumerators return above, so this is reached only with a value outside the enum.
    return {};
}

// The FROM part: nested joins on Access and SQL Server, "(+)" outer joins in a WHERE clause on
// Oracle, plain ANSI joins on the other kinds (PostgreSQL, SQLite and MySQL run no "(+)").
QString trackingFrom(ado::TTypeBase kind, TrackingView view) {
    const std::vector<Join> joins = trackingJoins(view);
    if (kind == ado::tbOracle) {
        // On Oracle the tables form a comma list and the conditions move to WHERE. The birth view
        // begins "ec_suivi_acte s, ec_avis avi, ec_acte act" with "s.id_suivi =
        // avi.id_ec_suivi_acte AND ...". Table names and aliases are lowered while conditions are
        // taken as written, which is the same to Oracle since unquoted names ignore case.
        QStringList tables{QStringLiteral("ec_suivi_acte s")}, conditions;
        for (const Join& j : joins) {
            tables << QString::fromLatin1(j.Table).toLower() + u' ' +
                          QString::fromLatin1(j.Alias).toLower();
            QString c = QString::fromLatin1(j.Condition);
            // Appending to the end of the text marks the column of the joined table as the
            // optional one: "s.id_tiers = EXP.id_tiers(+)". On the other side of the equals sign
            // it would make the tracking row optional instead.
            if (j.Outer)
                c += QStringLiteral("(+)");
            conditions << c;
        }
        return QStringLiteral(" FROM ") + tables.join(QStringLiteral(", ")) +
               QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    }
    // Access requires brackets when more than one join is chained, and SQL Server accepts them, so
    // both share this form.
    const bool nested = kind == ado::tbAccess || kind == ado::tbSQLServer;
    QString from = QStringLiteral("EC_SUIVI_ACTE S");
    for (size_t i = 0; i < joins.size(); ++i) {
        const Join& j = joins[i];
        from += (j.Outer ? QStringLiteral(" left join ") : QStringLiteral(" inner join ")) +
                QString::fromLatin1(j.Table) + u' ' + QString::fromLatin1(j.Alias) +
                QStringLiteral(" on ") + QString::fromLatin1(j.Condition);
        // Closes a bracket after each join but the last, so that the result so far becomes the
        // left side of the next join. A single join is bracketed as a whole.
        if (nested && (i + 1 < joins.size() || joins.size() == 1))
            from += u')';
    }
    if (nested) {
        // Has to match the number of brackets closed in the loop. With the seven joins of a birth
        // notice, six are closed, so six are opened: "((((((EC_SUIVI_ACTE S inner join EC_AVIS
        // ...) inner join EC_ACTE ...) ...". With one join, one is opened and one closed.
        const size_t open = joins.size() == 1 ? 1 : joins.size() - 1;
        from = QString(int(open), u'(') + from;
    }
    return QStringLiteral(" FROM ") + from;
}

// Builds the complete SELECT of a view from the shared names, the expressions of that view and its
// FROM part. Optional columns are added in a fixed order: reception dates after ETAT, then
// QUI_UTILISE, then TYPE_ECD. trackingView has to list the names in the same order, or a view's
// declared columns would no longer match its select.
QString trackingSelect(ado::TTypeBase kind, TrackingView view, bool receptionColumns,
                       bool whoUses = false) {
    const QStringList columns = TMajJorvaneV4::TrackingViewColumns();
    const auto& expressions = trackingExpressions();
    // Called with empty operands, this serves as the operator placed between the parts of the
    // folder number below.
    const QString concat = cFonctionsSql::SqlConcatFor(kind, QString(), QString(), {});
    QStringList items;
    for (int i = 0; i < columns.size(); ++i) {
        QString e = QString::fromLatin1(expressions[size_t(i)][size_t(view)]);
        // Replaces the "#" marker with the folder number in the syntax of the database. Register
        // 12 and act 45 give "12/45". MySQL gets the CONCAT function, because there "||" is a
        // logical OR by default.
        if (e == QLatin1String("#"))
            e = kind == ado::tbMySql
                    ? QStringLiteral("CONCAT(reg.numero, '/', act.num_acte)")
                    : QStringLiteral("reg.numero ") + concat + QStringLiteral(" '/' ") + concat +
                          QStringLiteral(" act.num_acte");
        items << e + QStringLiteral(" AS ") + columns[i].toLower();
        // The two reception columns are read from EC_SUIVI_ACTE, so that table must already have
        // DT_RECEPT and AGT_RECEPT when a select built with this flag is run.
        if (receptionColumns && columns[i] == QLatin1String("ETAT"))
            items << QStringLiteral("s.dt_recept AS dt_recept")
                  << QStringLiteral("s.agt_recept AS agt_recept");
    }
    if (whoUses)
        items << QStringLiteral("s.QUI_UTILISE AS QUI_UTILISE");
    // TYPE_ECD depends on the view and not on a flag, so a select for Ecd has it in each version.
    // The TView built around it must therefore be created with ecd set to true.
    if (view == Ecd)
        items << QStringLiteral("ECD.TYPE_DMD AS TYPE_ECD");
    return QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) + trackingFrom(kind, view);
}

// Pairs a select with its declared column names. The flags have to be the ones the select was
// built with: reception for receptionColumns, whoUses for whoUses, and ecd for a select of the Ecd
// view.
TView trackingView(const QString& name, const QString& select, bool ecd, bool reception,
                   bool whoUses = false) {
    TView v(name);
    QStringList columns = TMajJorvaneV4::TrackingViewColumns();
    if (reception) {
        // ETAT is at index 13, so DT_RECEPT goes to 14 and AGT_RECEPT to 15, the places where
        // trackingSelect emits them. Looking the name up keeps this right if columns are added
        // before it.
        const int at = int(columns.indexOf(QStringLiteral("ETAT"))) + 1;
        columns.insert(at, QStringLiteral("DT_RECEPT"));
        columns.insert(at + 1, QStringLiteral("AGT_RECEPT"));
    }
    if (whoUses)
        columns << QStringLiteral("QUI_UTILISE");
    if (ecd)
        columns << QStringLiteral("TYPE_ECD");
    v.AddColumns(columns);
    v.SetSelect(select);
    return v;
}

} // namespace

QString TMajJorvaneV4::GetBirthNoticeViewSql(ado::TTypeBase kind) {
    return trackingSelect(kind, Birth, false);
}
QString TMajJorvaneV4::GetRecognitionNoticeViewSql(ado::TTypeBase kind) {
    return trackingSelect(kind, Recognition, false);
}
QString TMajJorvaneV4::GetMarriageNoticeViewSql(ado::TTypeBase kind) {
    return trackingSelect(kind, Marriage, false);
}
QString TMajJorvaneV4::GetDeathNoticeViewSql(ado::TTypeBase kind) {
    return trackingSelect(kind, Death, false);
}
QString TMajJorvaneV4::GetCopyRequestViewSql(ado::TTypeBase kind) {
    return trackingSelect(kind, Copy, false);
}
// The variant for version 21, without the reception columns. CreateVersion21Views uses it, so the
// view can be created before EC_SUIVI_ACTE has those columns.
QString TMajJorvaneV4::GetEcdViewSql21(ado::TTypeBase kind) {
    return trackingSelect(kind, Ecd, false);
}
// Differs from the version 21 select by DT_RECEPT and AGT_RECEPT after ETAT. EcdView23 wraps it
// with the matching column list.
QString TMajJorvaneV4::GetEcdViewSql23(ado::TTypeBase kind) {
    return trackingSelect(kind, Ecd, true);
}

// Rebuilds the views one by one, dropping the old definition before creating the new one. V_ECD
// reads EC_ECD, so UpdateToVersion21 calls this after creating that table. V_AVIS is dropped here
// and not created again; the notices are served by four views, one per kind of act.
quint8 TMajJorvaneV4::CreateVersion21Views() {
    quint8 result = 0;
    Combine(result, DropViewIfPresent(QStringLiteral("V_INSEE")));
    Combine(result, CreateView(InseeView(Kind(), false)));
    AddProgress(5);
    Combine(result, DropViewIfPresent(QStringLiteral("V_AVIS")));
    const std::vector<std::pair<QString, QString>> views = {
        {QStringLiteral("V_AVIS_NAIS"), GetBirthNoticeViewSql(Kind())},
        {QStringLiteral("V_AVIS_RECO"), GetRecognitionNoticeViewSql(Kind())},
        {QStringLiteral("V_AVIS_MAR"), GetMarriageNoticeViewSql(Kind())},
        {QStringLiteral("V_AVIS_DECES"), GetDeathNoticeViewSql(Kind())},
        {QStringLiteral("V_COPIE_EXTRT"), GetCopyRequestViewSql(Kind())},
        {QStringLiteral("V_ECD"), GetEcdViewSql21(Kind())}};
    // The name decides whether TYPE_ECD is declared, because of these six selects only that of
    // V_ECD contains it. Reception is false for all of them, in line with the selects built above.
    for (const auto& [name, select] : views) {
        Combine(result, DropViewIfPresent(name));
        Combine(result,
                CreateView(trackingView(name, select, name == QLatin1String("V_ECD"), false)));
        AddProgress(1);
    }
    return result;
}

// The copy request select with QUI_UTILISE added at the end. EC_SUIVI_ACTE must have that column
// before the view is created.
QString TMajJorvaneV4::GetCopyExtractViewSql26(ado::TTypeBase kind) {
    return trackingSelect(kind, Copy, false, true);
}
// Returns the select of V_ECD, the exchange requests, with the reception columns, QUI_UTILISE and
// TYPE_ECD. EcdView26 is built on it.
QString TMajJorvaneV4::GetNoticeTrackingViewSql26(ado::TTypeBase kind) {
    return trackingSelect(kind, Ecd, true, true);
}
// The flags mirror the select: no TYPE_ECD, no reception columns, but QUI_UTILISE.
TView TMajJorvaneV4::CopyExtractView26(ado::TTypeBase kind) {
    return trackingView(QStringLiteral("V_COPIE_EXTRT"), GetCopyExtractViewSql26(kind), false,
                        false, true);
}
// All three optional groups are present, giving 41 + 2 + 1 + 1 = 45 columns, with TYPE_ECD as the
// last one in both the select and the list.
TView TMajJorvaneV4::EcdView26(ado::TTypeBase kind) {
    return trackingView(QStringLiteral("V_ECD"), GetNoticeTrackingViewSql26(kind), true, true,
                        true);
}

// Declares 44 columns: the 41 shared ones, the two reception columns and TYPE_ECD. The whoUses
// flag keeps its default of false.
TView TMajJorvaneV4::EcdView23(ado::TTypeBase kind) {
    return trackingView(QStringLiteral("V_ECD"), TMajJorvaneV4::GetEcdViewSql23(kind), true, true);
}

// ---- editions and documents ----

namespace {

// Shortens the calls to DocumentEdition. Mind the order: statut comes before logo here but after
// it in DocumentEdition, and both are integers, so a swap would go unnoticed. The texts are copied
// into QString, so the caller's buffers need not outlive the call.
TEdition edition(const char* code, const char* name, const char* file, int statut, int logo) {
    TEdition e = DocumentEdition(QString::fromLatin1(code), QString::fromUtf8(name),
                                 QString::fromLatin1(file), logo, statut, QVariant());
    return e;
}

// A link of an edition: register type, act type, sub-type ("*" every sub-type, empty none).
struct Link {
    const char* Register;
    const char* Type;
    const char* Sub;
};

// Builds links for numbered act types, both bounds included: "LF_" from 1 to 8 gives LF_1 to LF_8.
// If from is greater than to, the list is empty.
std::vector<Link> range(const char* reg, const char* prefix, int from, int to, const char* sub) {
    static std::vector<QByteArray> names; // the texts live as long as the program
    std::vector<Link> out;
    for (int i = from; i <= to; ++i) {
        // A Link holds bare pointers, so the generated names need an owner that outlasts it. When
        // the vector grows, its QByteArray objects move but their text buffers stay where they
        // are, so pointers handed out earlier remain valid. A std::string would not give that for
        // short texts, which it may store inside the object.
        names.push_back(QByteArray(prefix) + QByteArray::number(i));
        out.push_back({reg, names.back().constData(), sub});
    }
    return out;
}

} // namespace

namespace {

// Adds the edition first and attaches it to act types second, since the links refer to it by code
// and name. Both are read from the edition itself, so they cannot differ from what was added. The
// links are attempted even when the first call reports a failure, and the two results are
// combined.
quint8 addWithLinks(TMajJorvaneV4& self, const TEdition& e, const std::vector<Link>& links) {
    const quint8 result = AddEditionToAllSites(self, e);
    std::vector<TActTypeLink> domains;
    for (const Link& l : links)
        domains.push_back({e.Code.toString(), e.Name.toString(), QString::fromLatin1(l.Register),
                           QString::fromLatin1(l.Type), QString::fromLatin1(l.Sub)});
    return TMaj::CombineResults(result, AttachEditionsToActTypes(self, domains));
}

// Shared by the three multilingual birth extracts. For N6 the sub-types are named one by one
// rather than with "*", so another sub-type of N6 would not receive these editions.
std::vector<Link> birthExtractLinks() {
    return {{"N", "N1", "*"}, {"N", "N2", "*"},    {"N", "N3", "*"},      {"N", "N4", ""},
            {"N", "N5", ""},  {"N", "N6", "N6_N"}, {"N", "N6", "N6_JDN"}, {"N", "N6", "N6_JAP"}};
}

// Shared by the transcription notice and the archive copy of a death act, so a change here affects
// both.
std::vector<Link> deathLinks() {
    return {{"D", "D1", "*"}, {"D", "D2", "*"}, {"D", "D3", "*"},
            {"D", "D4", ""},  {"D", "D5", ""},  {"D", "D6", "*"}};
}

} // namespace

quint8 TMajJorvaneV4::AddVersion21Editions() {
    // Runs through the editions in groups: birth, marriage, death, family book and letters. Each
    // is added together with its links, and the two that belong to a scenario are attached to it
    // afterwards.
    quint8 result = 0;
    // The multilingual marriage extracts go to M1, M3 and M5 only, whereas the archive copy in
    // AddFugitiveDocuments covers M1 to M5.
    const std::vector<Link> marriage = {{"M", "M1", "*"}, {"M", "M3", ""}, {"M", "M5", "*"}};
    const std::vector<Link> books = range("LF", "LF_", 1, 8, "");
    const std::vector<Link> letters = range("CE", "CE_", 1, 12, "");
    Combine(result, addWithLinks(*this,
                                 edition("N_PLURIR_MENT",
                                         "Extrait Pluri-lingue Recto - Mentions toutes lettres",
                                         "[default_directory]_exploit\\n_plurir_ment.eta", 1, 1),
                                 birthExtractLinks()));
    AddProgress(1);
    Combine(result,
            addWithLinks(*this,
                         edition("N_PLURIRV_MENT",
                                 "Extrait Pluri-lingue Recto/Verso - Mentions toutes lettres",
                                 "[default_directory]_exploit\\n_plurirv_ment.eta", 1, 1),
                         birthExtractLinks()));
    AddProgress(1);
    Combine(result, addWithLinks(*this,
                                 edition("N_PLURIV_MENT",
                                         "Extrait Pluri-lingue Verso - Mentions toutes lettres",
                                         "[default_directory]_exploit\\n_pluriv_ment.eta", 1, 1),
                                 birthExtractLinks()));
    AddProgress(1);
    Combine(result, addWithLinks(*this,
                                 edition("M_PLURIR_MENT",
                                         "Extrait Pluri-lingue Recto - Mentions toutes lettres",
                                         "[default_directory]_exploit\\M_plurir_ment.eta", 1, 1),
                                 marriage));
    Combine(result,
            addWithLinks(*this,
                         edition("M_PLURIRV_MENT",
                                 "Extrait Pluri-lingue Recto/Verso - Mentions toutes lettres",
                                 "[default_directory]_exploit\\M_plurirv_ment.eta", 1, 1),
                         marriage));
    AddProgress(1);
    Combine(result, addWithLinks(*this,
                                 edition("M_PLURIV_MENT",
                                         "Extrait Pluri-lingue Verso - Mentions toutes lettres",
                                         "[default_directory]_exploit\\M_pluriv_ment.eta", 1, 1),
                                 marriage));
    // Kept in a variable because it needs fields that edition() does not take, and because its
    // name is used again below. The fields have to be set before addWithLinks, which passes the
    // edition on as it is at that moment.
    TEdition transcription = edition("D_AVIS_TR_AR", "Avis de transcription avec récépissé",
                                     "[default_directory]_exploit\\D_AVIS_TR_AR.eta", 1, 1);
    transcription.UseSuivi = 1;
    transcription.TadrCourrier = 36;
    transcription.UseCourrier = 1;
    Combine(result, addWithLinks(*this, transcription, deathLinks()));
    // The condition and the scenario refer to the edition by code and name, so they follow its
    // creation. The condition sets the town of residence of the deceased against the name of the
    // commune. Both field paths are texts that must match the names known to the editor character
    // for character, accents and spaces included.
    Combine(result, AddEditionCondition(
                        *this, QStringLiteral("D_AVIS_TR_AR"), transcription.Name.toString(),
                        QStringLiteral("02 - Personnes:Défunt:Domicile ( Adresse "
                                       "décomposée ):Ville"),
                        QStringLiteral("00 - Paramètres généraux:Commune : Nom"), 2, 1, 0, 2, 0));
    Combine(result, AttachEditionToScenario(*this, QStringLiteral("D_AVIS_TR_AR"),
                                            transcription.Name.toString(),
                                            QStringLiteral("Scénario d'éditions - Décès"),
                                            QVariant(), QVariant(), 1, 1));
    AddProgress(1);
    // Linked to the eight family book types and then attached to the family book scenario. The
    // name is taken from the variable so that the scenario entry refers to the same text as the
    // edition.
    const TEdition convocation =
        edition("LF_CONVOC", "Convocation pour récupération du livret de famille",
                "[default_directory]_exploit\\LF_CONVOC.eta", 1, 2);
    Combine(result, addWithLinks(*this, convocation, books));
    Combine(result,
            AttachEditionToScenario(*this, QStringLiteral("LF_CONVOC"), convocation.Name.toString(),
                                    QStringLiteral("Scénario d'éditions - Livret de "
                                                   "famille"),
                                    QVariant(), QVariant(), 1, 1));
    AddProgress(1);
    Combine(result,
            addWithLinks(*this,
                         edition("CE_ACCOMP", "Lettre d'accompagnement - demande par internet",
                                 "[default_directory]_exploit\\CE_ACCOMP.eta", 1, 2),
                         letters));
    AddProgress(1);
    Combine(result, addWithLinks(*this,
                                 edition("CE_NONTROUVE", "Lettre document non trouvé",
                                         "[default_directory]_exploit\\CE_NONTROUVE.eta", 1, 2),
                                 letters));
    AddProgress(1);
    Combine(result, addWithLinks(*this,
                                 edition("CE_REFUS", "Lettre de refus",
                                         "[default_directory]_exploit\\CE_REFUS.eta", 1, 2),
                                 letters));
    return result;
}

quint8 TMajJorvaneV4::AddFugitiveDocuments() {
    // Handles two new document types and the archive copies. For the new documents the act type is
    // created before its edition, because the link names that type under register DF.
    quint8 result = 0;
    Combine(result,
            AddActType(*this, QStringLiteral("PARRAINAGE"), QStringLiteral("Parrainage Civil"),
                       QStringLiteral("DF"), QStringLiteral("[default_directory]Parrainage.xml"),
                       QVariant(), 1, QVariant()));
    Combine(result, addWithLinks(*this,
                                 edition("DF_PARRAINAGE", "Parrainage civil",
                                         "[default_directory]_exploit\\N_Parrainage.eta", 2, 1),
                                 {{"DF", "PARRAINAGE", ""}}));
    Combine(result,
            AddActType(*this, QStringLiteral("AUTSOINS"), QStringLiteral("Autorisation de soins"),
                       QStringLiteral("DF"), QStringLiteral("[default_directory]AutSoins.xml"),
                       QVariant(), 1, QVariant()));
    Combine(result, addWithLinks(*this,
                                 edition("DF_AUTSOINS", "Autorisation de soins",
                                         "[default_directory]_exploit\\D_Soin.eta", 2, 1),
                                 {{"DF", "AUTSOINS", ""}}));
    // Held in a variable so that Nbr can be set before the edition is added. The other archive
    // copies are created without setting it.
    TEdition death = edition("D_COPIE_ARCHIVE", "Copie conforme archives",
                             "[default_directory]_exploit\\D_COPIE_ARCHIVE.eta", 1, 1);
    death.Nbr = 7;
    Combine(result, addWithLinks(*this, death, deathLinks()));
    Combine(result, addWithLinks(*this,
                                 edition("M_COPIE_ARCHIVE", "Copie conforme archives",
                                         "[default_directory]_exploit\\M_COPIE_ARCHIVE.eta", 1, 1),
                                 {{"M", "M1", "*"},
                                  {"M", "M2", ""},
                                  {"M", "M3", ""},
                                  {"M", "M4", ""},
                                  {"M", "M5", "*"}}));
    Combine(result, addWithLinks(*this,
                                 edition("N_COPIE_ARCHIVE", "Copie conforme archives",
                                         "[default_directory]_exploit\\N_COPIE_ARCHIVE.eta", 1, 1),
                                 {{"N", "N1", "*"},
                                  {"N", "N2", "*"},
                                  {"N", "N3", "*"},
                                  {"N", "N4", ""},
                                  {"N", "N5", ""},
                                  {"N", "N6", "N6_JAP"},
                                  {"N", "N6", "N6_JDN"},
                                  {"N", "N6", "N6_N"}}));
    Combine(result, addWithLinks(*this,
                                 edition("R_COPIE_ARCHIVE", "Copie conforme archives",
                                         "[default_directory]_exploit\\N_COPIE_ARCHIVE.eta", 1, 1),
                                 {{"R", "R1", "*"}, {"R", "R2", "*"}, {"R", "R3", "*"}}));
    return result;
}

quint8 TMajJorvaneV4::AddMentionCreationEditions() {
    // One entry per sub-type added by AddVersion21MentionSubTypes: the five with a wording and the
    // sixteen _DIVERS ones, 21 in total. A sub-type added there needs its line here to have a
    // creation edition.
    static const std::vector<std::pair<const char*, const char*>> editions = {
        {"MN_NP_PRN", "Mention de naissance - Changement de prénoms - Création"},
        {"MN_NAT_GREFF",
         "Mention de naissance - Acquisition par déclaration devant Greffier - Création"},
        {"MN_DIV_PUPILLE", "Mention de naissance - Pupille de la nation - Création"},
        {"MN_DIV_CHG_SX", "Mention de naissance - Changement de sexe - Création"},
        {"MM_LMAT_CHGMT_NOT",
         "Mention de naissance - Changement de régime matrimonial devant notaire - Création"},
        {"MN_1_DIVERS",
         "Mention de naissance - Mariage et Rupture du lien matrimonial/Autre mention - Création"},
        {"MN_2_DIVERS", "Mention de naissance - Décès et Absence/Autre mention - Création"},
        {"MN_3_DIVERS", "Mention de naissance - Lien de filiation/Autre mention - Création"},
        {"MN_4_DIVERS", "Mention de naissance - Légitimation - Adoption - Désaveu de "
                        "paternité/Autre mention - Création"},
        {"MN_5_DIVERS", "Mention de naissance - Nom et prénoms/Autre mention - Création"},
        {"MN_6_DIVERS",
         "Mention de naissance - Rectification et Annulation/Autre mention - Création"},
        {"MN_7_DIVERS",
         "Mention de naissance - Mentions relatives à la nationalité/Autre mention - Création"},
        {"MN_9_DIVERS", "Mention de naissance - P.A.C.S./Autre mention - Création"},
        {"MR_1_DIVERS",
         "Mention de reconnaissance - Rectification et Annulation/Autre mention - Création"},
        {"MM_1_DIVERS",
         "Mention de mariage - Rupture du lien matrimonial/Autre mention - Création"},
        {"MM_2_DIVERS", "Mention de mariage - Régime matrimonial/Autre mention - Création"},
        {"MM_3_DIVERS", "Mention de mariage - Nom et prénoms/Autre mention - Création"},
        {"MM_4_DIVERS",
         "Mention de mariage - Rectification et Annulation/Autre mention - Création"},
        {"MD_1_DIVERS", "Mention de décès - Décès/Autre mention - Création"},
        {"MD_2_DIVERS", "Mention de décès - Rectification et Annulation/Autre mention - Création"},
        {"MD_4_DIVERS", "Mention de décès - Acte de notoriété/Autre mention - Création"}};
    std::vector<TEdition> added;
    for (const auto& [sub, name] : editions) {
        // Edition code and file name both derive from the sub-type code: MN_1_DIVERS gives the
        // code MN_1_DIVERS_CREATE and the file MN_1_DIVERS_CREATE.eta in the _create directory.
        // Renaming a sub-type therefore also requires a renamed file.
        const QByteArray code = QByteArray(sub) + "_CREATE";
        const QByteArray file = "[default_directory]_create\\" + code + ".eta";
        TEdition e = edition(code.constData(), name, file.constData(), 0, 2);
        e.System = 1;
        added.push_back(e);
    }
    // The editions are added in one call and without act type links, unlike those that go through
    // addWithLinks.
    return AddEditionsToAllSites(*this, added);
}

// ---- the step ----

quint8 TMajJorvaneV4::UpdateToVersion21() {
    // The order of the step follows its dependencies: tables and the CD_PFECD column first, then
    // the codes and sub-types that fill it, then the views that read the tables. The heading
    // returned here has to be given back to EndStep together with the combined result.
    const int heading = BeginStep(21);
    quint8 result = 0;
    const QString n10 = TdbType::NumberType(10);
    TTable ecd(QStringLiteral("EC_ECD"));
    // Holds the id of the tracking row and serves as the primary key too. A tracking row thus has
    // at most one exchange request, and the join in V_ECD yields no duplicates.
    ecd.AddColumnConstraint(QStringLiteral("ID_EC_SUIVI_ACTE"), n10, QStringLiteral("NOT NULL"));
    ecd.AddColumn(QStringLiteral("ID_COMMUNE"), n10);
    ecd.AddColumn(QStringLiteral("ID_DMD"), TdbType::VarCharType(25));
    ecd.AddColumn(QStringLiteral("DT_DMD"), TdbType::CharType(8));
    ecd.AddColumn(QStringLiteral("TYPE_DMD"), TdbType::VarCharType(5));
    ecd.AddColumn(QStringLiteral("MOTIF_DMD"), TdbType::VarCharType(15));
    ecd.AddColumn(QStringLiteral("QUAL_DEMANDEUR"), TdbType::VarCharType(50));
    ecd.AddColumn(QStringLiteral("NOM_DEMANDEUR"), TdbType::VarCharType(255));
    ecd.AddColumn(QStringLiteral("PN_TITULAIRE"), TdbType::VarCharType(100));
    ecd.AddColumn(QStringLiteral("NM_TITULAIRE"), TdbType::VarCharType(250));
    ecd.AddColumn(QStringLiteral("ID_REPONSE"), TdbType::VarCharType(25));
    ecd.AddColumn(QStringLiteral("REF_REPONSE"), TdbType::VarCharType(15));
    ecd.AddColumn(QStringLiteral("CPLT_REPONSE"), TdbType::VarCharType(255));
    ecd.SetStorage(QStringLiteral("100K"), QStringLiteral("100K"), QStringLiteral("0"));
    Combine(result, CreateTable(ecd));
    AddPrimaryKey(QStringLiteral("EC_ECD"), QStringLiteral("ID_EC_SUIVI_ACTE"),
                  QStringLiteral("PK_EC_ECD"));
    AddProgress(5);
    // Links a request to its mentions. The key covers both columns, so a request can have several
    // mentions but the same mention only once.
    TTable mentions(QStringLiteral("EC_ECD_MENTIONS"));
    mentions.AddColumnConstraint(QStringLiteral("ID_EC_SUIVI_ACTE"), n10,
                                 QStringLiteral("NOT NULL"));
    mentions.AddColumnConstraint(QStringLiteral("ID_MENTION"), n10, QStringLiteral("NOT NULL"));
    mentions.SetStorage(QStringLiteral("100K"), QStringLiteral("100K"), QStringLiteral("0"));
    Combine(result, CreateTable(mentions));
    AddPrimaryKey(QStringLiteral("EC_ECD_MENTIONS"), QStringLiteral("ID_EC_SUIVI_ACTE, ID_MENTION"),
                  QStringLiteral("PK_EC_ECD_MENTIONS"));
    AddProgress(5);
    Combine(result,
            CreateIndex(QStringLiteral("IDX_ID_EC_SUIVI_ACTE"), QStringLiteral("EC_ECD_MENTIONS"),
                        QStringLiteral("ID_EC_SUIVI_ACTE")));
    AddProgress(1);
    // Must come before the loop over ecdCodes and before the sub-types are added, since both write
    // to this column.
    Combine(result, AddColumn(QStringLiteral("EC_SSTYPE"), QStringLiteral("CD_PFECD"),
                              TdbType::VarCharType(15)));
    // Act type, sub-type and exchange code. An empty sub-type means the code applies to the whole
    // act type: MN_9 sets M05 on its sub-types present at that time, while MN_1 gives M03 and M04
    // to two separate sub-types.
    static const std::vector<std::array<const char*, 3>> ecdCodes = {
        {"MN_4", "MN_LEG_ADP_PLN", "M01"},
        {"MN_3", "MN_REC_MRP", "M02"},
        {"MN_3", "MN_REC_PRM", "M02"},
        {"MN_3", "MN_REC_MNRP", "M02"},
        {"MN_3", "MN_REC_PNRM", "M02"},
        {"MN_3", "MN_REC_PM", "M02"},
        {"MN_1", "MN_MARIAGE", "M03"},
        {"MN_1", "MN_MATR_DVC", "M04"},
        {"MN_9", "", "M05"},
        {"MN_5", "MN_NP_DEC_NM_2", "M06"},
        {"MN_5", "MN_NP_DEC_NM", "M06"},
        {"MN_5", "MN_NP_NMF", "M06"},
        {"MN_7", "", "M09"},
        {"MN_8", "MN_DIV_INSC_RC", "M10"},
        {"MN_8", "MN_DIV_RAD_RC", "M10"},
        {"MN_2", "", "M11"},
        {"MN_6", "MN_RCTF_EC", "M12"},
        {"MN_6", "MN_RCTF_ADM", "M12"}};
    for (const auto& c : ecdCodes) {
        const QString type = QString::fromLatin1(c[0]), sub = QString::fromLatin1(c[1]),
                      code = QString::fromLatin1(c[2]);
        // The choice matters, since SetSubTypeEcdCode refuses an empty sub-type and returns 2.
        Combine(result,
                sub.isEmpty() ? SetActTypeEcdCode(type, code) : SetSubTypeEcdCode(type, sub, code));
    }
    // Comes after the codes on purpose of order: the update for the whole of MN_7 writes M09 to
    // the sub-types already there. Run the other way round, it would also reach MN_7_DIVERS, which
    // is added without an exchange code.
    Combine(result, AddVersion21MentionSubTypes());
    Combine(result, CreateVersion21Views());
    AddProgress(5);
    Combine(result, AddVersion21Editions());
    AddProgress(5);
    Combine(result, AddFugitiveDocuments());
    AddProgress(5);
    Combine(result, AddMentionCreationEditions());
    AddProgress(5);
    Combine(result, ModifyColumnType(QStringLiteral("EC_PERS_ACTE"), QStringLiteral("LIB_DECO"),
                                     TdbType::VarCharType(255)));
    // One table, a comma list of columns and the type they share. A table that needs two types has
    // two entries, as INS_SV does with CPDOMM as text and its ETR columns as flags.
    struct Added {
        const char* Table;
        const char* Columns;
        QString Type;
    };
    const QString flag = TdbType::BooleanType();
    const std::vector<Added> added = {
        {"INS_SV", "CPDOMM", TdbType::VarCharType(10)},
        {"INS_NA", "CPDOMM,CPDOMP", TdbType::VarCharType(10)},
        {"INS_TR", "CPDOMM,CPDOMP", TdbType::VarCharType(10)},
        {"INS_DE", "ETRNAIS,ETRDOM", flag},
        {"INS_SV", "ETRNAISM,ETRDOMM,ETRNAISP,ETRMAR", flag},
        {"INS_MA1", "ETRNAISEPX,ETRNAISEPS,ETRDOMCPL", flag},
        {"INS_ME", "ETRNAIS", flag},
        {"INS_ME_DE", "ETRNAISS,ETRDEC", flag},
        {"INS_ME_NA", "ETRNAISS,ETREVT", flag},
        {"INS_NA", "ETRNAISM,ETRDOMM,ETRNAISP,ETRDOMP,ETRMAR", flag},
        {"INS_TR", "ETRNAIS,ETRDOM,ETRDEC,ETRNAISMERE,ETRDOMM,ETRNAISPERE,ETRDOMP", flag},
        {"EC_REGISTRE", "NOM_SECTION_INSEE", TdbType::VarCharType(250)},
        {"EC_REGISTRE", "IDENTIFIANT_INSEE", TdbType::VarCharType(2)},
        {"EC_DECES_ACTE", "DOM_COMM_P_ADP", TdbType::NumberType(1)}};
    // Adds the columns one at a time: "CPDOMM,CPDOMP" gives two AddColumn calls on the same table.
    // The list is split at the comma alone, so a blank after it would become part of the column
    // name.
    for (const Added& a : added)
        for (const QString& column : QString::fromLatin1(a.Columns).split(u','))
            Combine(result, AddColumn(QString::fromLatin1(a.Table), column, a.Type));
    AddProgress(5);
    // Base codes of three digits; AddRightsPerRegister appends the register digit, so these 23
    // entries become 115 rights. Since the base codes have the same length, two different ones
    // cannot give the same final code.
    static const std::vector<std::pair<const char*, const char*>> actRights = {
        {"220", "ACTE - Traitements - Consultation"},
        {"222", "ACTE - Traitements - Suppression"},
        {"223", "ACTE - Traitements - Renumérotation"},
        {"224", "ACTE - Traitements - Copie"},
        {"225", "ACTE - Traitements - Validation"},
        {"226", "ACTE - Traitements - Rectification"},
        {"230", "ACTE - Traitements - Suppression d'un acte validé"},
        {"231", "ACTE - Traitements - Renumérotation d'un acte validé"},
        {"240", "ACTE - Mentions - Apposition"},
        {"241", "ACTE - Mentions - Rectification"},
        {"242", "ACTE - Mentions - Consultation"},
        {"243", "ACTE - Mentions - Suppression"},
        {"244", "ACTE - Mentions - Dévalider"},
        {"245", "ACTE - Mention reprise - Modifier"},
        {"246", "ACTE - Mentions - Suppression d'une mention validée"},
        {"247", "ACTE - Mentions - Modification du type"},
        {"248", "ACTE - Mentions - Validation par lot"},
        {"249", "ACTE - Mentions - Dévalidation par lot"},
        {"250", "ACTE - Impression - Registre"},
        {"251", "ACTE - Impression - Copie intégrale"},
        {"252", "ACTE - Impression - Extrait simplifié"},
        {"253", "ACTE - Impression - Extrait"},
        {"254", "ACTE - Impression - Editions annexes"}};
    // The same scheme for acts held as images, 22 entries giving 110 rights. The codes are not in
    // numerical order, which has no effect on the result, as each right is built from its own
    // entry.
    static const std::vector<std::pair<const char*, const char*>> imageRights = {
        {"320", "IMAGE - Traitements - Consultation"},
        {"322", "IMAGE - Traitements - Validation"},
        {"321", "IMAGE - Traitements - Rectification"},
        {"323", "IMAGE - Traitements - Copie"},
        {"324", "IMAGE - Traitements - Renumérotation"},
        {"325", "IMAGE - Traitements - Suppression"},
        {"328", "IMAGE - Traitements - Rectification d'un acte validé"},
        {"329", "IMAGE - Traitements - Suppression d'un acte validé"},
        {"331", "IMAGE - Traitements - Renumérotation d'un acte validé"},
        {"342", "IMAGE - Impression - Copie intégrale"},
        {"341", "IMAGE - Impression - Extrait simplifié"},
        {"340", "IMAGE - Impression - Extrait"},
        {"343", "IMAGE - Impression - Editions annexes"},
        {"350", "IMAGE - Mentions - Apposition"},
        {"351", "IMAGE - Mentions - Rectification"},
        {"352", "IMAGE - Mentions - Consultation"},
        {"353", "IMAGE - Mentions - Suppression"},
        {"354", "IMAGE - Mentions - Dévalider"},
        {"355", "IMAGE - Mentions - Suppression d'une mention validée"},
        {"356", "IMAGE - Mentions - Modification du type"},
        {"357", "IMAGE - Mentions - Validation par lot"},
        {"358", "IMAGE - Mentions - Dévalidation par lot"}};
    Combine(result, AddRightsPerRegister(actRights));
    AddProgress(5);
    Combine(result, AddRightsPerRegister(imageRights));
    AddProgress(5);
    // Closes the step opened by BeginStep, with the same version number. Failures above do not cut
    // the step short; they arrive here through the combined result.
    return EndStep(heading, result, 21);
}

} // namespace dbupgrade
