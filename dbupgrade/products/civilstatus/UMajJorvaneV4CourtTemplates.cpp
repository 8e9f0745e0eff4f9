/*
 * Turns French mention wordings, many of them naming the tribunal judiciaire, into RTF templates
 * and passes them to the jorvane helpers through the updater the caller supplies. Wordings are
 * plain text with <placeholders> and the marks |p| and |l|; CourtTemplateRtf converts them,
 * CourtTemplates keeps the converted list, and ReplaceCourtTemplates submits that list in one
 * call. The notarised separation takes the same converter but adds new sub-types and their
 * editions. Nothing here tests a result: each is returned, or combined and then returned, so
 * reacting to a failure is left to the caller.
 */
#include "UMajJorvaneV4CourtTemplates.h"

#include "UJorvaneV4Fonctions.h"
#include "UMaj.h"

#include <QStringList>

namespace dbupgrade::jorvanev4 {

namespace {

// Characters above 127 as code-page 1252 \'hh escapes (the typographic apostrophe as \rquote).
QString rtfText(const QString& text) {
    // The branches run from special to general: backslash and braces are below 128 too, so they
    // must be caught before the plain ASCII branch or they would be read as RTF syntax. For
    // example é (U+00E9) becomes \'e9 and ° (U+00B0) becomes \'b0. A character from U+0100 up,
    // other than the typographic apostrophe, is lost as "?", so a new wording containing œ
    // (U+0153) would need its own branch.
    QString out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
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

// The literals hold accented letters in UTF-8, so they have to be decoded as such before rtfText
// looks at single characters.
QString u(const char* s) {
    return QString::fromUtf8(s);
}

// Starts without a space, so a wording placed before it must end with one. The constants of this
// namespace are built in the order they are written: one that is used by another has to stay above
// it.
const QString Tj = u("Jugement (arrêt) du tribunal judiciaire de <Lieu du jugement> en date du "
                     "<Date du jugement>.");
const QString Annulled = u("Acte annulé. ") + Tj;
const QString Rectified = u("Rectifié par ordonnance (arrêt) du président du tribunal judiciaire "
                            "de <Lieu du jugement> en date du <Date du jugement> : <Nature de la "
                            "rectification>.");
const QString Nation = u("Adopté(e) par la nation. ") + Tj;
// Starts with a space, unlike the judgment sentence, so the text before it ends directly on its
// full stop.
const QString OfficerDecision = u(" Décision de l'officier de l'état civil de <Lieu de la "
                                  "décision> n° <N° de la décision> du <Date de la décision>.");
const QString ParentNewName = u("<Prénoms NOM>, père (mère) de l'intéressé(e), se nomme "
                                "<Nouveau nom>.") +
                              OfficerDecision;
// The leading |p| puts the notary sentence in a paragraph of its own. The square brackets have no
// meaning for the converter and appear in the template as ordinary text.
const QString Notary = u("|p|[Acte reçu le <Date de réception> par Maître <Prénom(s), NOM>, "
                         "notaire à <Lieu de l'office>, office notarial n°N<Code CRPCEN>.]");
// The parents text must bring its own final full stop, because the notary paragraph follows it
// directly.
QString recognition(const QString& parents) {
    return u("Reconnu(e) à <Lieu de reconnaissance> le <Date reconnaissance> à <Heure "
             "reconnaissance> par ") +
           parents + Notary;
}
// Has no closing punctuation, so that it can end a sentence or be followed by ", et par sa mère"
// when both parents recognise the child.
const QString Father = u("<Prénom(s) NOM du père>, né le <Date de naissance du père> à <Lieu de "
                         "naissance du père>, domicilié <Adresse domicile du père>");
const QString Mother = u("<Prénom(s) NOM de la mère>, née le <Date de naissance de la mère> à "
                         "<Lieu de naissance de la mère>, domiciliée <Adresse domicile de la "
                         "mère>");
// Kept as a constant because two sub-types, MN_REC_MNRP and MN_REC_MRP, share this wording. It is
// built from the mother's text and the notary paragraph, so both must be defined before it.
const QString ByMother = recognition(u("sa mère ") + Mother + u("."));

} // namespace

// Converts a marked wording to a whole RTF document: fixed text in bold, placeholders not bold and
// in colour 1, with their angle brackets kept. For example "Mort <pour la France|en déportation>."
// gives the body "Mort \cf1\b0 <pour la France|en d\'e9portation>\cf0\b ." between the header and
// the closing lines.
QString CourtTemplateRtf(const QString& wording, bool withBlack, const QString& generator) {
    // Ordinary characters gather in run and are escaped only when flushed, while control words go
    // straight into body. Escaping body as a whole would destroy the control words. Each control
    // word therefore needs a flush first, or it would land ahead of the text that precedes it.
    QString body;
    bool placeholder = false;
    QString run;
    auto flush = [&] {
        body += rtfText(run);
        run.clear();
    };
    for (int i = 0; i < wording.size(); ++i) {
        const QChar c = wording[i];
        // Marks count only outside a placeholder, so a bar between alternatives inside angle
        // brackets stays text. Near the end of the wording mid returns fewer than three
        // characters, which simply does not match.
        if (!placeholder && wording.mid(i, 3) == QLatin1String("|p|")) {
            flush();
            body += QStringLiteral("\\par\r\n");
            // The mark is three characters long: two are skipped here and the loop's own increment
            // passes the third.
            i += 2;
        } else if (!placeholder && wording.mid(i, 3) == QLatin1String("|l|")) {
            flush();
            // The final space ends the control word and is swallowed by the RTF reader; without it
            // a following letter would be read as part of the word.
            body += QStringLiteral("\\line ");
            i += 2;
        } else if (!placeholder && c == u'<') {
            // A placeholder that is never closed would keep its colour to the end of the text, and
            // later marks would be taken literally, so each "<" in a wording needs its ">".
            flush();
            body += QStringLiteral("\\cf1\\b0 <");
            placeholder = true;
        } else if (placeholder && c == u'>') {
            // Only a ">" that closes an open placeholder switches back to bold and the default
            // colour; a stray one is kept as text.
            flush();
            body += QStringLiteral(">\\cf0\\b ");
            placeholder = false;
        } else {
            run += c;
        }
    }
    // Writes what follows the last mark or placeholder; without it a wording ending in "<Date du
    // jugement>." would lose its full stop.
    flush();
    // The colour table begins with an empty entry, the default colour that \cf0 selects, so the
    // dark red after it is number 1, the one placeholders use.
    QString head = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1036{\\fonttbl{\\f0"
                                  "\\fswiss\\fprq2\\fcharset0 MS Shell Dlg;}{\\f1\\fnil\\fcharset0 "
                                  "MS Shell Dlg;}}\r\n{\\colortbl ;\\red128\\green0\\blue0;");
    // Black has to come after the red and so becomes colour 2. The body refers only to colours 0
    // and 1, so this changes the header but not the look of the text.
    if (withBlack)
        head += QStringLiteral("\\red0\\green0\\blue0;");
    head += QStringLiteral("}\r\n");
    // The generator is inserted without escaping, so it must not contain braces or backslashes.
    if (!generator.isEmpty())
        head += QStringLiteral("{\\*\\generator ") + generator + QStringLiteral(";}");
    // Bold is switched on here and each closed placeholder restores it, so the wording is bold
    // from its first character. Sizes are in half-points: \fs17 is 8.5 points.
    return head + QStringLiteral("\\viewkind4\\uc1\\pard\\b\\f0\\fs17 ") + body +
           QStringLiteral("\\b0\\par\r\n}\r\n");
}

// The list is built on the first call and the same object is returned afterwards. It reads the
// wording constants above, so it must not be called while another source file is still
// initialising its globals, when those constants may not exist yet.
const std::vector<TCourtTemplate>& CourtTemplates() {
    static const std::vector<TCourtTemplate> t = [] {
        // Each row is sub-type code, mention type, then the marked wording, not yet RTF. Wordings
        // used by several rows are shared constants, so changing one changes all its rows: the
        // annulment text serves MN_RCTF_ANL, MD_RCTF_ANL and MM_RCTF_ANL.
        const std::vector<std::tuple<const char*, const char*, QString>> w = {
            {"MN_MATR_DVC", "MN_1",
             u("Divorcé(e) de <Prénoms NOM> par jugement (arrêt) du tribunal judiciaire de <Lieu "
               "du jugement> en date du <Date du jugement>.")},
            {"MN_MATR_SEP", "MN_1",
             u("Séparé(e) de corps de <Prénoms NOM> par jugement (arrêt) du tribunal judiciaire "
               "de <Lieu du jugement> en date du <Date du jugement>.")},
            {"MN_ABSENCE", "MN_2",
             u("Déclaré(e) absent(e). Jugement (arrêt) du tribunal judiciaire de <Lieu de "
               "décision> en date du <Date de décision>, transcrit à <Lieu de transcription de la "
               "décision> le <Date de transcription>.")},
            {"MN_LEG_ADP_SPL", "MN_4",
             u("Adopté(e) en la forme de l'adoption simple par <Prénom(s) NOM de l'adoptant>, "
               "né(e) le <Date de naissance de l'adoptant> à <Lieu de naissance de l'adoptant>. "
               "L'adopté(e) se nommera <Nouveau NOM de l'enfant>|p|[ou se nommera <Nouveaux "
               "prénoms et NOM de l'enfant>]. Jugement (arrêt) du tribunal judiciaire de <Lieu de "
               "décision> en date du <Date du décision>.")},
            {"MN_RCTF_ANL", "MN_6", Annulled},
            {"MN_LEG_JD_CP", "MN_4",
             u("N'est pas le fils (la fille) de <Prénom(s) Nom du père dont la filiation est "
               "annulée>, né le <Date de naissance du père dont la filiation est annulée> à <Lieu "
               "de naissance du père dont la filiation est annulée>. ") +
                 Tj},
            {"MN_LEG_AJ", "MN_4",
             u("Légitimé(e) par <Prénom(s) NOM du parent>, né(e) le <Date de naissance du "
               "parent> à <Lieu de naissance du parent>. ") +
                 Tj},
            {"MN_LEG_MAR_DJ", "MN_4",
             u("Légitimé(e) par <Prénom(s) Nom du père>, né le <Date de naissance du père> à "
               "<Lieu de naissance du père>, et <Prénom(s) Nom de la mère>, née le <Date de "
               "naissance de la mère> à <Lieu de naissance de la mère>. ") +
                 Tj},
            {"MN_DIV_RAD_RC", "MN_8", Nation},
            {"MN_MATR_ANL", "MN_1",
             u("Mariage avec <Nom de l'époux, Nom de l'épouse> célébré le <Date du mariage> "
               "annulé. ") +
                 Tj},
            {"MD_MPF_MED", "MD_1",
             u("Mort <pour la France|en déportation>. Décision du <Date de décision> à <Lieu de "
               "décision>.")},
            {"MD_RCTF_ANL", "MD_2", Annulled},
            {"MD_RCTF_EC", "MD_2", Rectified},
            {"MN_RCTF_EC", "MN_6",
             u("Rectifié par ordonnance (arrêt) du président du tribunal judiciaire de <Lieu du "
               "jugement> du <Date du jugement>. Rectification : <Nature de la rectification>.")},
            {"MM_RMAT_DVC", "MM_1",
             u("Mariage dissous. Jugement (arrêt) de divorce du juge aux affaires familiales du "
               "tribunal judiciaire de <Lieu du jugement> en date du <Date du jugement>|p|[ou "
               "<ordonnance de non-conciliation / décision d'homologation des mesures "
               "provisoires> du <Date de décision>].")},
            {"MM_RMAT_SEP", "MM_1",
             u("Séparés de corps. Jugement (arrêt) du juge aux affaires familiales du tribunal "
               "judiciaire de <Lieu du jugement> en date du <Date du jugement> [ordonnance de "
               "non-conciliation du <Date de décision>].")},
            {"MM_RMAT_ANL", "MM_1",
             u("Mariage annulé [(usurpation d'identité)]. Jugement (arrêt) du tribunal "
               "judiciaire de <Lieu du jugement> en date du <Date du jugement>.")},
            {"MM_LMAT_DJ", "MM_2",
             u("Changement [ou modification] de régime matrimonial. Jugement (arrêt) du tribunal "
               "judiciaire de <Lieu de jugement> en date du <Date de jugement>.")},
            {"MM_LMAT_TRP", "MM_2",
             u("Transfert de pouvoirs. Jugement (arrêt) du tribunal judiciaire de <Lieu de "
               "jugement> en date du <Date de jugement>.")},
            {"MM_NP_NMF", "MM_3",
             u("Filiation de l'époux(se) établie à l'égard de <Prénoms NOM du père / de la "
               "mère>. L'intéressé(e) se nomme <Nouveau nom de l'intéressé(e)>. Consentement du "
               "<Date de consentement> à <Lieu de consentement> [devant Maître <Nom du notaire>, "
               "notaire à <Ville du notaire>]|p|[ou jugement (arrêt) du tribunal judiciaire de "
               "<Lieu de jugement> en date du <Date de jugement>].")},
            {"MM_RCTF_EC", "MM_4", Rectified},
            {"MM_RCTF_CEC", "MM_4",
             u("Rectifié par ordonnance (arrêt) du président du tribunal judiciaire de <Lieu du "
               "jugement> en date du <Date du jugement>, en ce qui concerne : <Nature de la "
               "rectification>.")},
            {"MM_RCTF_ANL", "MM_4", Annulled},
            {"MN_NAT_CERT", "MN_7",
             u("Certificat de nationalité française délivré par [ le directeur des services de "
               "greffe judiciaires du tribunal judiciaire de ] <Lieu du jugement> le <Date du "
               "jugement> sous le numéro <Numéro du dossier>.")},
            {"MR_RCTF_EC", "MR_1",
             u("Rectifié par ordonnance (arrêt) du président du tribunal judiciaire de <Lieu du "
               "jugement> en date du <Date du jugement>, <Nature de la rectification>.")},
            {"MR_RCTF_ANL", "MR_1",
             u("Acte annulé par jugement (arrêt) du tribunal judiciaire de <Lieu du jugement> en "
               "date du <Date du jugement>.")},
            {"MN_PACS_DISSO", "MN_9",
             u("Dissolution du PACS le <Date du mariage, du décès, de l'enregistrement de la "
               "déclaration conjointe ou de la décision unilatérale>.")},
            {"MN_NP_PRN", "MN_5", u("L'intéressé(e) se prénomme <Nouveaux prénoms>. ") + Tj},
            {"MN_NAT_GREFF", "MN_7",
             u("Français(e) par déclaration d'acquisition souscrite le <Date de décision> devant "
               "le directeur des services de greffe judiciaires du tribunal judiciaire de <Lieu de "
               "décision>, enregistrée le <Date de déclaration> sous le numéro <Numéro> (article "
               "<Article du Code Civil> du Code civil).")},
            {"MN_DIV_PUPILLE", "MN_8", Nation},
            {"MN_DIV_CHG_SX", "MN_8",
             u("L'intéressé(e) est désigné(e) comme étant de sexe <Nouveau sexe>. ") + Tj},
            {"MN_PACS_ANL", "MN_9",
             u("PACS avec <Prénom(s) NOM du partenaire> enregistré le <Date d'enregistrement du "
               "PACS> annulé (<Motif>). Jugement (arrêt) du tribunal judiciaire de <Lieu de "
               "décision> en date du <Date de décision>.")},
            {"MR_NP_PRN", "MR_3",
             u("L'intéressé(e) se prénomme <Nouveaux prénoms>.") + OfficerDecision},
            {"MR_NP_PRN_PAR", "MR_3",
             u("<Prénoms NOM> se prénomme <Nouveaux prénoms>.") + OfficerDecision},
            {"MR_NP_NM", "MR_3", u("L'intéressé(e) se nomme <Nouveau nom>.") + OfficerDecision},
            {"MR_NP_NM_PAR_MIN", "MR_3",
             u("L'intéressé(e) et son père (sa mère) se nomment <Nouveau nom>.") + OfficerDecision},
            {"MR_NP_NM_PAR_MAJ", "MR_3", ParentNewName},
            {"MN_RCTF_MAINLEVEE_OPP", "MN_6",
             u("Mainlevée de l'opposition ci-contre,|l|par le jugement (ou arrêt) du tribunal "
               "judiciaire de <Lieu> en date du <Date>.")},
            {"MN_NP_NM_PAR_MAJ", "MN_5", ParentNewName},
            {"MN_REC_PM", "MN_3",
             recognition(u("son père ") + Father + u(", et par sa mère ") + Mother +
                         u(", domiciliés <Adresse domicile du couple parental>."))},
            {"MN_REC_PNRM", "MN_3", recognition(u("son père ") + Father + u("."))},
            {"MN_REC_MNRP", "MN_3", ByMother},
            {"MN_REC_PRM", "MN_3", recognition(u("le père, ") + Father + u("."))},
            {"MN_REC_MRP", "MN_3", ByMother}};
        std::vector<TCourtTemplate> out;
        // The codes are string literals, so they remain valid once the temporary table is gone;
        // only the wording is converted.
        for (const auto& [code, type, wording] : w)
            out.push_back({code, type, CourtTemplateRtf(wording)});
        return out;
    }();
    return t;
}

quint8 ReplaceCourtTemplates(TMaj& updater) {
    // Copies the cached list into the helper's own type, in the same order, and submits it whole,
    // so one result covers all the templates.
    std::vector<jorvane::TSubTypeTemplate> templates;
    for (const TCourtTemplate& t : CourtTemplates())
        templates.push_back(
            {QString::fromLatin1(t.SubType), QString::fromLatin1(t.MentionType), t.Rtf});
    return jorvane::SetActSubTypeTemplates(updater, templates);
}

quint8 AddJudicialCourtLabel(TMaj& updater) {
    // The label text names the court as the templates do. The helper's result is returned
    // unchanged.
    return jorvane::AddLabel(updater, QStringLiteral("TRIBUNAL"), QStringLiteral("TRIBJUD"),
                             QStringLiteral("Le tribunal judiciaire"), QString(), 0, QString(), 0,
                             0, false, 0);
}

QString NotarisedSeparationTemplate(bool birthAct) {
    // The deposit sentence is common to both acts; only the opening differs. The birth act's
    // version adds a placeholder for the spouse's name, the marriage act's version does not.
    const QString deposit = u("Convention de séparation de corps déposée au rang des minutes de "
                              "Maître <Nom du notaire>, notaire à <Lieu de l'office>, office "
                              "notarial n°N<Code CRPCEN>, le <Date de dépôt>.");
    const QString wording = birthAct ? u("Séparés de corps de <Nom de l'époux/épouse>. ") + deposit
                                     : u("Séparés de corps. ") + deposit;
    return CourtTemplateRtf(wording, true, QStringLiteral("Msftedit 5.41.15.1515"));
}

// Adds the notarised separation twice, first for marriage acts (MM_RMAT_SEP_NOT under MM_1, order
// 6), then for birth acts (MN_MATR_SEP_NOT under MN_1, order 7).
quint8 AddNotarisedSeparation(TMaj& updater) {
    quint8 result = 0;
    for (const bool birth : {false, true}) {
        jorvane::TSubType s;
        s.Label = u("Séparation de corps notarié");
        s.Template = NotarisedSeparationTemplate(birth);
        s.Order = birth ? 7 : 6;
        s.Auto = 1;
        s.Igec = QString(QLatin1String(""));
        s.Insee = 0;
        s.Pfecd = QStringLiteral("106");
        s.RebuildEditableValues = false;
        // The code also names the creation edition and its file: MN_MATR_SEP_NOT gives the edition
        // MN_MATR_SEP_NOT_CREATE and the file MN_MATR_SEP_NOT_CREATE.eta, so renaming it changes
        // all three.
        const QString code =
            birth ? QStringLiteral("MN_MATR_SEP_NOT") : QStringLiteral("MM_RMAT_SEP_NOT");
        // The sub-type is added before the edition that belongs to it. Its result is only
        // combined, not tested, so the edition and the second act are still attempted after a
        // failure.
        result = TMaj::CombineResults(
            result, jorvane::AddActSubType(
                        updater, birth ? QStringLiteral("MN_1") : QStringLiteral("MM_1"), code, s));
        jorvane::TEdition e = jorvane::DocumentEdition(
            code + QStringLiteral("_CREATE"),
            birth ? u("Mention de naissance - Séparation de corps notarié - Création")
                  : u("Mention de mariage - Séparation de corps notarié - Création"),
            QStringLiteral("[default_directory]_create\\") + code + QStringLiteral("_CREATE.eta"),
            2, 0, 1);
        result = TMaj::CombineResults(result, jorvane::AddEditionToAllSites(updater, e));
    }
    return result;
}

} // namespace dbupgrade::jorvanev4
