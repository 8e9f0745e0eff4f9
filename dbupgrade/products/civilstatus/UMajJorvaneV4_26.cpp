// The civil-status step to version 26: notarial office and judicial-decision place on mentions,
// the file lock column, shorter court labels, the revision of the mention sub-types (IGEC
// numbers, templates, the "PACS" spelling), the PACS annulment mention and the tracking views.
#include "UConnexion.h"
#include "UDbType.h"
#include "UJorvaneV4Fonctions.h"
#include "UMajJorvaneV4.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"
#include "UTableList.h"

#include <map>

namespace dbupgrade {

using namespace jorvane;

namespace {

// A template written as wording with its placeholders between angle brackets.
QString templateOf(const QString& marked) {
    // Cutting at either bracket makes the parts alternate: wording at even indexes, placeholder
    // names at odd ones. "RC n° <Numéro de l’inscription>." gives "RC n° ", "Numéro de
    // l’inscription" and ".". This is the same shape that PacsAnnulmentTemplate passes to
    // MentionRtf by hand. Brackets must be balanced and not nested, or wording and placeholders
    // swap places from there on.
    QStringList parts;
    QString current;
    for (const QChar c : marked) {
        if (c == u'<' || c == u'>') {
            // The part is kept even when empty. A text that opens with a placeholder then still
            // starts with an (empty) wording part, and the alternation holds.
            parts << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The tail after the last bracket is wording too; a text without brackets ends up here as its
    // single part.
    parts << current;
    return TMajJorvaneV4::MentionRtf(parts);
}

// Both pointers refer to string literals, so entries can be copied freely and never need freeing.
struct Revision {
    // Text rather than a number, since values such as "13-5a" or "52, 53" occur. It is read as
    // Latin-1, so keep it plain ASCII.
    const char* Igec;
    const char* Template; // UTF-8 wording with <placeholders>; null: the template is kept
};

// The leading space matters: this sentence is glued straight after a wording that already ends
// with its full stop. Its two placeholders are split out together with those of that wording.
const char* const judgment = " Jugement (arrêt) du tribunal de grande instance (de la cour "
                             "d'appel) de <Lieu de décision> rendu le <Date de décision>.";

// Keyed by the exact, case-sensitive CODE of the sub-type. A code missing here gets an empty IGEC
// code and keeps its stored template; a code with a null template gets a new IGEC code only.
const std::map<QString, Revision>& revisions() {
    // Built once, on the first call, then shared by reference. If a code were listed twice,
    // std::map would silently keep the first entry.
    static const std::map<QString, Revision> r = {
        {"MN_MARIAGE", {"1-1", nullptr}},
        {"MN_MATR_DVC",
         {"2-1", "Divorcé(e) de <Prénoms NOM>. Jugement (arrêt) du juge aux affaires familiales du "
                 "tribunal de grande instance (de la cour d'appel) de <Lieu du jugement> rendu le "
                 "<Date du jugement>."}},
        {"MN_MATR_SEP",
         {"2-1", "Séparé(e) de corps de <Prénoms NOM>. Jugement (arrêt) du juge aux affaires "
                 "familiales du tribunal de grande instance (de la cour d'appel) de <Lieu du "
                 "jugement> rendu le <Date du jugement>."}},
        {"MN_MATR_ANL",
         {"2-7", "Mariage avec <Nom de l’époux, Nom de l’épouse> du <Date du mariage> annulé "
                 "[(usurpation d'identité)]. Jugement (arrêt) du tribunal de grande instance (de "
                 "la cour d'appel) de <Lieu de décision> rendu le <Date de décision>."}},
        {"MN_MATR_RVC",
         {"2-8", "l'intéressé(e) et son époux(se) <Prénoms NOM du conjoint> après avoir été "
                 "séparés de corps, ont repris la vie commune. Déclaration (acte notarié) du <Date "
                 "de la déclaration> devant <Autorité> de <Lieu de la déclaration>."}},
        {"MN_DECES", {"4-1", nullptr}},
        {"MN_ABSENCE",
         {"6-1", "Déclaré(e) absent(e). Jugement (arrêt) du tribunal de grande instance (de la "
                 "cour d’appel) de <Lieu de décision>, rendu le <Date de décision>, transcrit à "
                 "<Lieu de transcription de la décision>[ou transcrit au service central d'état "
                 "civil] le <Date de transcription>."}},
        {"MN_REC_PM",
         {"7-1", "Reconnu(e) à <Lieu de reconnaissance> le <Date reconnaissance> par <Prénom(s) "
                 "NOM du père> et <Prénom(s) NOM de la mère>."}},
        {"MN_REC_PNRM",
         {"7-1", "Reconnu(e) à <Lieu de reconnaissance> le <Date reconnaissance> par <Prénom(s) "
                 "NOM du père>."}},
        {"MN_REC_PRM",
         {"7-1", "Reconnu(e) à <Lieu de reconnaissance> le <Date reconnaissance> par <Prénom(s) "
                 "NOM du père>."}},
        {"MN_REC_MNRP",
         {"7-1", "Reconnu(e) à <Lieu de reconnaissance> le <Date reconnaissance> par <Prénom(s) "
                 "NOM de la mère>."}},
        {"MN_REC_MRP",
         {"7-1", "Reconnu(e) à <Lieu de reconnaissance> le <Date reconnaissance> par <Prénom(s) "
                 "NOM de la mère>."}},
        {"MN_REC_ETAT",
         {"8", "Filiation établie à l’égard de <Prénom(s) Nom du parent> par acte de notoriété "
               "délivré le <Date de l'acte> par le juge d'instance de <Lieu de décision>."}},
        {"MN_LEG_PD", {"13-2", nullptr}},
        {"MN_LEG_MAR_DJ",
         {"13-5a", "Légitimé(e) par <Prénom(s) Nom du père> et <Prénom(s) Nom de la mère>."}},
        {"MN_LEG_AJ", {"13-5b", "Légitimé(e) par <Prénom(s) NOM du parent>."}},
        {"MN_LEG_ADP_PLN", {"11-1", nullptr}},
        {"MN_LEG_ADP_SPL",
         {"12-1", "Adopté(e) en la forme de l’adoption simple par <Prénom(s) NOM de l’adoptant>."}},
        {"MN_NP_NMF",
         {"14", "Autorisé(e) à porter le nom de <Nouveau nom de l’intéressé(e)>. Décret du <Date "
                "du décret>, instructions du procureur de la République de <Lieu> du <Date des "
                "instructions>."}},
        {"MN_NP_DEC_NM_2", {"15, 16, 17", nullptr}},
        {"MN_NP_PRN", {"18", "L'intéressé(e) se prénomme <Nouveaux prénoms>."}},
        {"MN_RCTF_ADM", {"20", nullptr}},
        {"MN_RCTF_EC",
         {"21", "Rectifié par ordonnance (arrêt) du président du tribunal de grande instance (de "
                "la cour d'appel) de <Lieu de décision> rendu(e) le <Date de décision>."}},
        {"MN_RCTF_ANL", {"22", "Acte annulé."}},
        {"MN_NAT_DECL",
         {"27-1-a", "Français(e) par déclaration d'acquisition, souscrite le <Date de décision> "
                    "devant <Autorité> de <Lieu de décision>."}},
        {"MN_NAT_CERT", {"32", nullptr}},
        {"MN_NAT_FR_DEC", {"26-1", nullptr}},
        {"MN_NAT_FR_DEC2",
         {"26-3", "Français(e) par effet collectif attaché au décret de naturalisation de son "
                  "père (de sa mère) du <Date d'évènement>."}},
        {"MN_NAT_GREFF",
         {"27-2-a", "Français(e) par déclaration d'acquisition souscrite le <Date de décision> "
                    "devant le greffier en chef du tribunal d'instance de <Lieu de décision>."}},
        {"MN_DIV_INSC_RC", {"33-1", "RC n° <Numéro de l’inscription>."}},
        {"MN_DIV_RAD_RC",
         {"33-2", "RC n° <Numéro de l’inscription de la radiation> (radiation du RC n° <Numéro de "
                  "l’inscription>)."}},
        {"MN_DIV_PUPILLE", {"35", "Adopté(e) par la nation."}},
        {"MN_DIV_CHG_SX",
         {"38", "L'intéressé(e) est désigné(e) comme étant de sexe <Nouveau sexe>."}},
        {"MN_PACS_CONCLU",
         {"3-1", "PACS enregistré par le greffier du tribunal d'instance (l'ambassade | le "
                 "consulat) de <Lieu d'enregistrement> [ou par Maître <Prénom(s) NOM du "
                 "notaire>, notaire à <Lieu de l'office>] le <Date d'enregistrement> avec "
                 "<Prénom(s) NOM du partenaire>."}},
        {"MN_PACS_MODIF", {"3-2", nullptr}},
        {"MN_PACS_DISSO", {"3-4", nullptr}},
        {"MM_RMAT_DVC", {"39-1", "Mariage dissous."}},
        {"MM_RMAT_SEP", {"39-2", "Séparés de corps."}},
        {"MM_RMAT_ANL", {"39-6", "Mariage annulé [(usurpation d'identité)]."}},
        {"MM_RMAT_RVC",
         {"39-7", "Les époux, après avoir été séparés de corps, ont repris la vie commune. "
                  "Déclaration (acte notarié) du <Date de la déclaration>."}},
        {"MM_LMAT_DJ", {"40-1", "Changement [ou modification] de régime matrimonial."}},
        {"MM_LMAT_TRP", {"40-5", "Transfert de pouvoirs."}},
        {"MM_LMAT_CRM",
         {"41-1", "Désignation de la loi applicable au régime matrimonial. Acte du <Date de "
                  "l'acte> dressé par <Nom et qualité de la personne qui a établi l'acte>."}},
        {"MM_LMAT_CHGMT_NOT",
         {"40-2", "Changement de régime matrimonial. Acte notarié du <Date de l'acte> dressé par "
                  "Maître <Prénom(s) NOM du notaire>, notaire à <Lieu de l'office>."}},
        {"MM_NP_NMF",
         {"42-1", "Filiation de l’époux(se) établie à l’égard de <Prénoms NOM du père / de la "
                  "mère>. L'époux(se) se nomme désormais <Nouveau nom>."}},
        {"MM_RCTF_ADM",
         {"46", "Rectifié (art. 99 du code civil) par décision du procureur de la République de "
                "<Lieu> du <Date de décision>."}},
        {"MM_RCTF_EC",
         {"47", "Rectifié par ordonnance (arrêt) du président du tribunal de grande instance (de "
                "la cour d'appel) de <Lieu de décision> rendu(e) le <Date de décision>."}},
        {"MM_RCTF_ANL", {"48", "Acte annulé."}},
        {"MD_MPF_MED",
         {"52, 53", "Mort pour la France | Mort en déportation. Décision du directeur de l'office "
                    "national des anciens combattants du <Date de décision> [ou jugement du "
                    "tribunal de grande instance de <Lieu de décision> rendu le <Date du "
                    "jugement>]."}},
        {"MD_RCTF_ADM",
         {"54", "Rectifié (art. 99 du code civil) par décision du procureur de la République de "
                "<Lieu> du <Date de décision>."}},
        {"MD_RCTF_EC",
         {"55", "Rectifié par ordonnance (arrêt) du président du tribunal de grande instance (de "
                "la cour d'appel) de <Lieu de décision> rendu(e) le <Date de décision>."}},
        {"MD_RCTF_ANL", {"56", "Acte annulé."}},
        {"MD_ACT_NOT",
         {"60", "Acte de notoriété établi le <Date d'établissement> par Maître <Prénoms NOM du "
                "notaire>, notaire à <Lieu de l'office>."}}};
    return r;
}

// Mentions whose wording ends on the judgment that decided them.
bool endsOnJudgment(const QString& code) {
    // Consulted only for codes that have a template in revisions(). Listing a code whose template
    // is null there would change nothing.
    static const QStringList codes = {"MN_NP_PRN",     "MN_RCTF_ANL", "MN_DIV_PUPILLE",
                                      "MN_DIV_CHG_SX", "MM_RMAT_DVC", "MM_RMAT_SEP",
                                      "MM_RMAT_ANL",   "MM_LMAT_DJ",  "MM_LMAT_TRP",
                                      "MM_RCTF_ANL",   "MD_RCTF_ANL"};
    return codes.contains(code);
}

bool startsWithCi(const QString& text, const QString& prefix) {
    // left() returns the whole text when it is shorter than the prefix, so a short or empty text
    // simply compares unequal.
    return text.left(int(prefix.size())).compare(prefix, Qt::CaseInsensitive) == 0;
}

// Searches the whole text, not just its start, and touches the first match only. With the default
// empty replacement the match is deleted; without a match the text is left as it was.
void removeFirstCi(QString& text, const QString& what, const QString& by = {}) {
    const int at = int(text.indexOf(what, 0, Qt::CaseInsensitive));
    if (at >= 0)
        text.replace(at, int(what.size()), by);
}

} // namespace

// Trims a label down to the court itself. "par jugement du tribunal de grande instance de " loses
// "par jugement ", then its last space, then " de", leaving "du tribunal de grande instance". A
// label that matches none of the patterns comes back unchanged.
QString TMajJorvaneV4::NormalizeCourtLabel(const QString& label) {
    QString s = label;
    // The test on "par " guards the three removals below, so a label that merely contains "par
    // arrêt " further on is not cut. A label such as "par le juge" passes the test but matches
    // none of them and keeps its start.
    if (startsWithCi(s, QStringLiteral("par "))) {
        removeFirstCi(s, QStringLiteral("par jugement "));
        removeFirstCi(s, QStringLiteral("par arrêt "));
        removeFirstCi(s, QStringLiteral("par ordonnance "));
    }
    // Tested on what the previous step left, so a label can go through both. "près le tribunal"
    // becomes "du tribunal".
    if (startsWithCi(s, QStringLiteral("près le ")))
        removeFirstCi(s, QStringLiteral("près le "), QStringLiteral("du "));
    // Must come before the endings are tested: they are compared with the last three characters
    // and carry no trailing space. Just one space is dropped.
    if (s.endsWith(u' '))
        s.chop(1);
    // Each ending is exactly three characters long, which is what right(3) and chop(3) rely on; an
    // ending of another length would need both changed. The loop stops at the first match, so one
    // ending at most is removed.
    for (const char* end : {" de", " du", " d'"}) {
        if (s.right(3).compare(QString::fromLatin1(end), Qt::CaseInsensitive) == 0) {
            s.chop(3);
            break;
        }
    }
    return s;
}

// Returns 2 if the read or any update failed, otherwise 0. A failed update does not stop the loop,
// so the remaining labels are still attempted.
quint8 TMajJorvaneV4::NormalizeCourtLabels() {
    TRequete read(RunConnexion());
    read.SetSql(QStringLiteral("select ID_LIB, LIBELLE from EC_LIB where ID_FAMILLE in (select "
                               "ID_FAM from EC_FAM_LIB where CODE = 'TRIBUNAL')"));
    read.ShowErrors = false;
    bool ok = false;
    {
        // The inner block limits the guard to the execution of the select. It is told the outcome
        // through Done and is gone before the rows are fetched and the updates create guards of
        // their own.
        StatementGuard guard(RunConnexion());
        ok = read.Execute();
        guard.Done(ok);
    }
    if (!ok)
        return 2;
    // The rows are copied to memory and the query closed before the first update, so EC_LIB is not
    // being read while it is modified. The id stays a QVariant and is bound back just as it was
    // read.
    std::vector<std::pair<QVariant, QString>> labels;
    for (; !read.Eof(); read.Next())
        labels.emplace_back(read.FieldValue(QStringLiteral("ID_LIB")),
                            read.FieldValue(QStringLiteral("LIBELLE")).toString());
    read.Close();
    quint8 result = 0;
    for (const auto& [id, label] : labels) {
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral("update EC_LIB set LIBELLE = :pLIBELLE where ID_LIB = :pID_LIB"));
        // Bound as a parameter, so apostrophes in labels such as "cour d'appel" need no escaping.
        // Labels that did not change are written back too.
        q.SetParam(QStringLiteral("pLIBELLE"), NormalizeCourtLabel(label));
        q.SetParam(QStringLiteral("pID_LIB"), id);
        NextStatement();
        StatementGuard guard(RunConnexion());
        const bool done = q.ExecuteScript(false, ScriptFile, StatementNumber);
        guard.Done(done);
        if (!done)
            result = 2;
    }
    return result;
}

// An unknown code gives an empty string, which ReviseMentionSubTypes passes on as the sub-type's
// IGEC value.
QString TMajJorvaneV4::MentionIgecCode(const QString& code) {
    const auto it = revisions().find(code);
    return it == revisions().end() ? QString() : QString::fromLatin1(it->second.Igec);
}

// An empty result means "keep the stored template". It covers both a code absent from revisions()
// and one listed with a null template.
QString TMajJorvaneV4::RevisedMentionTemplate(const QString& code) {
    const auto it = revisions().find(code);
    if (it == revisions().end() || !it->second.Template)
        return {};
    QString text = QString::fromUtf8(it->second.Template);
    // The judgment is appended before the split, so its placeholders are recognised. For
    // MN_DIV_PUPILLE the text "Adopté(e) par la nation." has none of its own, and the joined text
    // yields five parts, with "Lieu de décision" and "Date de décision" as the placeholders.
    if (endsOnJudgment(code))
        text += QString::fromUtf8(judgment);
    return templateOf(text);
}

QString TMajJorvaneV4::PacsAnnulmentTemplate() {
    // Already cut into the alternating form that templateOf produces: eleven parts, of which the
    // second, fourth, sixth, eighth and tenth are placeholders. Pieces must be added or removed in
    // pairs to keep that order.
    return MentionRtf({QStringLiteral("PACS avec "), QStringLiteral("Prénom(s) NOM du partenaire"),
                       QStringLiteral(" du "), QStringLiteral("Date d'enregistrement du PACS"),
                       QStringLiteral(" annulé [("), QStringLiteral("Motif"),
                       QStringLiteral(")]. Jugement (arrêt) du tribunal de grande instance (de la "
                                      "cour d'appel) de "),
                       QStringLiteral("Lieu de décision"), QStringLiteral(" rendu le "),
                       QStringLiteral("Date de décision"), QStringLiteral(".")});
}

// Loads the matching sub-types, then for each one works out its label, template and IGEC code,
// moves mention data for three particular codes, and writes the sub-type back. The COM_DECJUD
// family of columns must already exist, because mention data is moved into it.
quint8 TMajJorvaneV4::ReviseMentionSubTypes() {
    TRequete read(RunConnexion());
    // Builds one condition on CODE; the operator is a parameter so that the same helper serves
    // both "like" and "not like".
    const auto code = [this](const char* op, const char* pattern) {
        return CaseSensitiveLikeText(QStringLiteral("CODE"), QString::fromLatin1(op),
                                     QString::fromLatin1(pattern));
    };
    // The parentheses around the three alternatives are needed because "and" binds tighter than
    // "or". Without them the _DIVERS exclusion would apply to the MD_ codes alone.
    read.SetSql(QStringLiteral("select * from EC_SSTYPE where (") + code("like", "MN_%") +
                QStringLiteral(" or ") + code("like", "MM_%") + QStringLiteral(" or ") +
                code("like", "MD_%") + QStringLiteral(") and ") + code("not like", "%_DIVERS") +
                QStringLiteral(" order by ID_STYPE"));
    read.ShowErrors = false;
    bool ok = false;
    {
        StatementGuard guard(RunConnexion());
        ok = read.Execute();
        guard.Done(ok);
    }
    if (!ok)
        return 2;
    struct Row {
        QString Code;
        int Id = 0, ActType = 0;
        QString Label, Template, Pfecd;
        int Order = 0, Auto = 0, Insee = 0;
    };
    // Goes through text and double, so a null or non-numeric field reads as 0 and a value
    // delivered as "12.0" reads as 12. It looks at the current row of the query, so it can be used
    // only inside the fetch loop.
    auto number = [&](const char* name) {
        return int(read.FieldValue(QString::fromLatin1(name)).toString().toDouble());
    };
    std::vector<Row> rows;
    for (; !read.Eof(); read.Next()) {
        Row r;
        r.Code = read.FieldValue(QStringLiteral("CODE")).toString();
        r.Id = number("ID_STYPE");
        r.ActType = number("ID_TYPE_ACTE");
        r.Label = read.FieldValue(QStringLiteral("SSTYPE")).toString();
        r.Template = read.FieldValue(QStringLiteral("TRAME_TXT")).toString();
        r.Order = number("NUM_ORD");
        r.Auto = number("AUTO");
        r.Insee = number("CD_INSEE");
        r.Pfecd = read.FieldValue(QStringLiteral("CD_PFECD")).toString();
        rows.push_back(r);
    }
    // Closed before the loop below, which updates the sub-types this query was reading.
    read.Close();
    quint8 result = 0;
    // Source and target columns of EC_MENTIONS for the place of the decision. The targets are the
    // six columns that UpdateToVersion26 adds just before it calls this method.
    static const std::vector<std::pair<const char*, const char*>> placeMoves = {
        {"COM_EVN", "COM_DECJUD"},         {"DEP_EVN", "DEP_DECJUD"},
        {"PAYS_EVN", "PAYS_DECJUD"},       {"ETRG_EVN", "ETRG_DECJUD"},
        {"COM_EVN_INS", "COM_DECJUD_INS"}, {"DEP_EVN_INS", "DEP_DECJUD_INS"}};
    // Updates all mentions of one sub-type and reports it as a status row. Parameters are numbered
    // from 0, values first and the id last. With one value, the set clause uses :pParam0 and the
    // id is :pParam1; with no values, the id itself is :pParam0.
    auto setDecision = [&](const QString& set, const QVariantList& values, int id) {
        QVariantList bound = values;
        bound << id;
        const int row = AddStatusRow(QStringLiteral(" Mise à jour des décisions judiciaires des "
                                                    "mentions"));
        const bool done = Execute(QStringLiteral("update EC_MENTIONS set ") + set +
                                      QStringLiteral(" where ID_TMENTION = :pParam") +
                                      QString::number(values.size()),
                                  bound);
        if (!done)
            AddErrorDetails(row);
        SetRowResult(row, done ? 0 : 2);
        if (!done)
            result = 2;
    };
    for (Row& r : rows) {
        // The spelling is corrected in the stored label and template first. The template
        // correction matters only where no revised text follows: MN_PACS_MODIF, for example, keeps
        // its own template with the new spelling.
        r.Label.replace(QStringLiteral("P.A.C.S."), QStringLiteral("PACS"));
        r.Template.replace(QStringLiteral("P.A.C.S."), QStringLiteral("PACS"));
        const QString revised = RevisedMentionTemplate(r.Code);
        if (!revised.isEmpty())
            r.Template = revised;
        const bool decl = r.Code == QLatin1String("MN_NAT_DECL");
        const bool pupil = r.Code == QLatin1String("MN_DIV_PUPILLE");
        // MN_NAT_DECL gets its date, authority and place moved or set, MN_NAT_GREFF its date only,
        // and MN_DIV_PUPILLE its authority, decision type and place. An earlier failure skips this
        // data work for the rows that follow, but their sub-types are still updated below.
        if (result != 2 && (decl || pupil || r.Code == QLatin1String("MN_NAT_GREFF"))) {
            // The revised wording of both codes speaks of the "Date de décision", so the event
            // date is moved to the decision date column.
            if (decl || r.Code == QLatin1String("MN_NAT_GREFF"))
                Combine(result, MoveMentionColumn(*this, QStringLiteral("DT_EVN_N"),
                                                  QStringLiteral("DT_DECJUD_1"), r.Id));
            if (decl)
                setDecision(QStringLiteral("AUT_DECJUD = :pParam0"),
                            {QStringLiteral("le juge d'instance de")}, r.Id);
            if (pupil)
                setDecision(QStringLiteral("AUT_DECJUD = null, ID_TYPE_DECJUD = 1"), {}, r.Id);
            // result is tested again because the steps just above may have set it to 2. Once the
            // loop has started, all six column pairs are attempted.
            if (result != 2 && (decl || pupil))
                for (const auto& [source, target] : placeMoves)
                    Combine(result, MoveMentionColumn(*this, QString::fromLatin1(source),
                                                      QString::fromLatin1(target), r.Id));
        }
        TSubType s;
        s.Label = r.Label;
        s.Template = r.Template;
        s.Order = r.Order;
        s.Auto = r.Auto;
        // Set for every row read, including those whose template was left alone.
        s.Igec = MentionIgecCode(r.Code);
        s.Insee = r.Insee;
        // An empty CD_PFECD is passed as a null value instead of an empty string.
        s.Pfecd = r.Pfecd.isEmpty() ? QVariant() : QVariant(r.Pfecd);
        Combine(result, UpdateActSubType(*this, r.Code, r.ActType, s));
    }
    return result;
}

// The order matters: the decision columns come before the revision that fills them, and the views
// are rebuilt after the column changes. Steps carry on after a failure; the combined result is
// handed to EndStep at the end.
quint8 TMajJorvaneV4::UpdateToVersion26() {
    const int heading = BeginStep(26);
    quint8 result = 0;
    // Progress stops moving once result is 2, although the work continues. Without a failure the
    // shares passed here add up to 29, and the closing AddProgress(5) brings them to 34.
    auto advance = [&](int share) {
        if (result != 2)
            AddProgress(share);
    };
    const QString v250 = TdbType::VarCharType(250);
    Combine(result, AddColumn(QStringLiteral("EC_MENTIONS"), QStringLiteral("NUM_OFFICE_NOT"),
                              TdbType::VarCharType(6)));
    advance(1);
    Combine(result,
            AddColumn(QStringLiteral("EC_SUIVI_ACTE"), QStringLiteral("QUI_UTILISE"), v250));
    advance(1);
    Combine(result, NormalizeCourtLabels());
    advance(1);
    // These six are the targets of placeMoves in ReviseMentionSubTypes, so a name changed here
    // must be changed there as well.
    for (const auto& [name, type] :
         std::vector<std::pair<const char*, QString>>{{"COM_DECJUD", v250},
                                                      {"DEP_DECJUD", v250},
                                                      {"PAYS_DECJUD", v250},
                                                      {"ETRG_DECJUD", TdbType::NumberType(1)},
                                                      {"COM_DECJUD_INS", TdbType::VarCharType(3)},
                                                      {"DEP_DECJUD_INS", TdbType::VarCharType(3)}})
        Combine(result, AddColumn(QStringLiteral("EC_MENTIONS"), QString::fromLatin1(name), type));
    advance(1);
    Combine(result, ReviseMentionSubTypes());
    advance(20);
    // Created after the revision pass on purpose of order: MN_PACS_ANL is not in revisions(), so
    // that pass would give it an empty IGEC code. Its code and template are therefore set here
    // directly.
    TSubType pacs;
    pacs.Label = QStringLiteral("Annulation d'un PACS");
    pacs.Template = PacsAnnulmentTemplate();
    pacs.Order = 4;
    pacs.Auto = 1;
    pacs.Igec = QStringLiteral("3-5");
    // Explicitly null, so the new sub-type carries no INSEE value, not even 0.
    pacs.Insee = QVariant();
    pacs.Pfecd = QStringLiteral("706");
    Combine(result,
            AddActSubType(*this, QStringLiteral("MN_9"), QStringLiteral("MN_PACS_ANL"), pacs));
    advance(1);
    TEdition e = DocumentEdition(
        QStringLiteral("MN_PACS_ANL_CREATE"),
        QStringLiteral("Mention de naissance - Annulation d'un PACS - Création"),
        QStringLiteral("[default_directory]_create\\MN_PACS_ANL_CREATE.eta"), 2, 0, 1);
    Combine(result, AddEditionToAllSites(*this, e));
    advance(1);
    {
        // The status row is opened before the statement and gets its result after it. Error
        // details are attached in between, on failure only.
        const int row = AddStatusRow(QStringLiteral(" Libellé du type de mention PACS"));
        const bool done =
            ExecuteSql(QStringLiteral("update EC_TYPE_ACTE set TYPE = 'PACS' where CODE = 'MN_9'"));
        if (!done)
            AddErrorDetails(row);
        SetRowResult(row, done ? 0 : 2);
        Combine(result, done ? 0 : 2);
        advance(1);
    }
    // The old view is dropped first so that its name is free for the new definition. Both outcomes
    // are combined, and the creation is attempted even if the drop failed.
    Combine(result, DropViewIfPresent(QStringLiteral("V_COPIE_EXTRT")));
    Combine(result, CreateView(CopyExtractView26(Kind())));
    advance(1);
    Combine(result, DropViewIfPresent(QStringLiteral("V_ECD")));
    Combine(result, CreateView(EcdView26(Kind())));
    advance(1);
    const QString ec = jorvanev4::ApplicationCode;
    // The rights are declared before the group EC_ADM receives them below; the two codes must
    // match in both calls.
    Combine(result, AddRightsForApplication({{QStringLiteral("0519"), QStringLiteral("1"),
                                              QStringLiteral("COURRIER - Copie & Extrait - "
                                                             "Déverrouiller un dossier en cours "
                                                             "de traitement")},
                                             {QStringLiteral("0538"), QStringLiteral("1"),
                                              QStringLiteral("COURRIER - Plateforme ECD - "
                                                             "Déverrouiller un dossier en cours "
                                                             "de traitement")}},
                                            ec));
    AddRightsToGroups(QStringLiteral("EC_ADM"), {QStringLiteral("0519"), QStringLiteral("0538")},
                      ec);
    // Called directly and not through advance, so this last share is added whatever the result.
    AddProgress(5);
    return EndStep(heading, result, 26);
}

} // namespace dbupgrade
