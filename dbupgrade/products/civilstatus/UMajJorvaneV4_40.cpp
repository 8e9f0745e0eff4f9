// The civil-status step from 39 to 40.
#include "UConnexion.h"
#include "UDbType.h"
#include "UFonctionsSql.h"
#include "UJorvaneV4Fonctions.h"
#include "UMajCommunes.h"
#include "UMajJorvaneV4.h"
#include "UMajJorvaneV4CourtTemplates.h"
#include "UMajJorvaneV4Notices.h"
#include "UMajJorvaneV4Steps.h"
#include "URequete.h"
#include "UTableList.h"

namespace dbupgrade::jorvanev4 {

namespace {

// Carries the civil-status database through step 40: new columns, fills, rebuilt views, corrected
// commune names, retyped columns, templates and a new act type with its edition. UpdateToVersion40
// opens the step, keeps the site link indexes alive while Version40Body works, and closes the step
// with the combined result. Order matters inside the body: columns exist before the statements
// that fill them, and the act type and edition exist before they are tied together. A failed part
// is remembered as 2 and the later parts still run, except the merger list, which needs a live run
// without failure so far.
QString u(const char* s) {
    return QString::fromUtf8(s);
}

// All statements run; any failure makes the result 2.
quint8 runAll(TMaj& m, const QStringList& statements) {
    // ExecuteSql stands to the left of ok on purpose: the other way round, one failure would
    // short-circuit the rest. With three statements and the second failing, the third still runs
    // and the answer is 2. An empty list gives 0.
    bool ok = true;
    for (const QString& s : statements)
        ok = m.ExecuteSql(s) && ok;
    return ok ? 0 : 2;
}

} // namespace

// Gives one statement per title column, copying the name from the person row with the same
// ID_PERS. The forms differ on acts without such a person: the Access join leaves their titles
// alone, while the subquery forms set them to null.
QStringList UpdatedActTitleStatements(ado::TTypeBase kind) {
    const std::vector<std::pair<const char*, const char*>> columns = {
        {"TIT_NOM1_MAJ", "NOM1_MAJ"},
        {"TIT_NOM2_MAJ", "NOM2_MAJ"},
        {"TIT_PRENOMS_MAJ", "PRENOMS_MAJ"}};
    QStringList out;
    for (const auto& [title, name] : columns) {
        const QString t = QString::fromLatin1(title), n = QString::fromLatin1(name);
        if (kind == ado::tbAccess)
            out << QStringLiteral("UPDATE EC_ACTES_MAJ INNER JOIN EC_PERS_ACTE ON "
                                  "EC_ACTES_MAJ.ID_PERS = EC_PERS_ACTE.ID_PERS SET EC_ACTES_MAJ.") +
                       t + QStringLiteral(" = EC_PERS_ACTE.") + n;
        else if (kind == ado::tbPostGre || kind == ado::tbSQLite)
            // These kinds refuse a table prefix on the column being set.
            out << QStringLiteral("UPDATE EC_ACTES_MAJ SET ") + t +
                       QStringLiteral(" = (SELECT EC_PERS_ACTE.") + n +
                       QStringLiteral(" FROM EC_PERS_ACTE WHERE EC_ACTES_MAJ.ID_PERS = "
                                      "EC_PERS_ACTE.ID_PERS)");
        else
            out << QStringLiteral("UPDATE EC_ACTES_MAJ SET EC_ACTES_MAJ.") + t +
                       QStringLiteral(" = (SELECT EC_PERS_ACTE.") + n +
                       QStringLiteral(" FROM EC_PERS_ACTE WHERE EC_ACTES_MAJ.ID_PERS = "
                                      "EC_PERS_ACTE.ID_PERS)");
    }
    return out;
}

QString SpouseNameChangeTemplate() {
    // "n°" in black: colour 2 of the table.
    QString rtf = CourtTemplateRtf(
        u("Dans la mention de mariage célébré le / Dans la mention du PACS enregistré le <Date du "
          "mariage / PACS>, l'époux(se) / le partenaire se nomme <Nouveau nom>. Changement de nom "
          "consigné par l'officier de l'état civil [Instructions du procureur de la République] "
          "de <Lieu de la décision> {n°} <N° de la décision> du <Date de la décision>."),
        true);
    // The pattern is the RTF spelling of "{n°} ": escaped braces, and the degree sign as hex b0.
    // In the replacement the first space after \cf0 only ends the control word, so the second one
    // is needed to keep a visible space before the decision number. If CourtTemplateRtf spelt the
    // text otherwise, nothing would be replaced and the braces would stay.
    rtf.replace(QStringLiteral("\\{n\\'b0\\} "), QStringLiteral("\\cf2 n\\'b0\\cf0  "));
    return rtf;
}

quint8 Version40Body(TMajJorvaneV4& m) {
    quint8 result = 0;
    // Folding each outcome into result lets the body go on after a failure and still report it.
    // Part 12 reads result, so the parts before it must have gone through add by then.
    auto add = [&](quint8 r) { result = TMaj::CombineResults(result, r); };
    // 1. Notice columns.
    add(m.AddColumn(QStringLiteral("EC_AVIS"), QStringLiteral("ID_ACTE_MAJ"), m.NumberType(10)));
    // These columns must be there before part 2, whose statements set them.
    for (const char* c : {"TIT_NOM1_MAJ", "TIT_NOM2_MAJ", "TIT_PRENOMS_MAJ"})
        add(m.AddColumn(QStringLiteral("EC_ACTES_MAJ"), QString::fromLatin1(c),
                        m.VarCharType(250)));
    // 2. Titles of the updated acts.
    add(runAll(m, UpdatedActTitleStatements(m.Kind())));
    // 3. The five notice views.
    for (const TView& v : NoticeViews(m.Kind())) {
        // The view is dropped before it is created so that an existing one takes the new
        // definition. This comes after the column additions, so a definition may read the new
        // columns.
        add(m.DropViewIfPresent(v.Name));
        add(m.CreateView(v));
        m.AddProgress(1);
    }
    m.AddProgress(30);
    // 4. Statistics columns.
    const std::vector<std::tuple<const char*, const char*, QString>> columns = {
        {"EC_ESV_ACTE", "DT_RECO", m.VarCharType(8)}, {"INS_SV", "DTRECO", m.VarCharType(8)},
        {"INS_SV", "COMMMARIAGE", m.VarCharType(30)}, {"INS_SV", "DEPTMARIAGE", m.VarCharType(25)},
        {"INS_SV", "ETRMARIAGE", m.NumberType(1)},    {"INS_SV", "SITCONJ", m.VarCharType(9)},
        {"INS_TR", "COMMMARIAGE", m.VarCharType(30)}, {"INS_TR", "DEPTMARIAGE", m.VarCharType(25)},
        {"INS_TR", "ETRMARIAGE", m.NumberType(1)},    {"INS_TR", "SITCONJ", m.VarCharType(9)},
        {"INS_TR", "DTRECP", m.VarCharType(8)},       {"INS_TR", "DTRECM", m.VarCharType(8)}};
    for (const auto& [table, column, type] : columns) {
        const QString t = QString::fromLatin1(table), c = QString::fromLatin1(column);
        // Narrow on purpose: only a PostgreSQL script, only INS_SV.SITCONJ, and only while the
        // connected database lacks it. IF NOT EXISTS lets the replay pass over a column that is
        // already there, where a plain ADD COLUMN would stop with an error.
        if (m.IsScriptOnly() && m.Kind() == ado::tbPostGre && t == QLatin1String("INS_SV") &&
            c == QLatin1String("SITCONJ") && !m.ColumnExists(t, c)) {
            // 39 adds it too: this script, replayed after 39's, finds it there.
            const int row =
                TMaj::AddStatusRow(QStringLiteral(" Ajout d'une colonne : ") + t + u'.' + c);
            const bool ok = m.ExecuteSql(QStringLiteral("ALTER TABLE ") + t +
                                         QStringLiteral(" ADD COLUMN IF NOT EXISTS ") + c + u' ' +
                                         m.ForKind(type));
            if (!ok)
                TMaj::AddErrorDetails(row);
            // This branch bypasses AddColumn, so it reports its own status row, and the continue
            // keeps the column from being added a second time below.
            TMaj::SetRowResult(row, ok ? 0 : 2);
            add(ok ? 0 : 2);
            continue;
        }
        add(m.AddColumn(t, c, type));
    }
    m.AddProgress(10);
    // 5. Commune names.
    struct Name {
        // Dep and Com pick the row and go into the SQL as bare numbers, so they carry no leading
        // zeros: department 4, commune 63 is {4, 63}. Ncc is the capital spelling without accents,
        // Nccenr the accented one.
        int Dep, Com;
        const char* Ncc;
        const char* Nccenr;
    };
    const std::vector<Name> names = {
        {60, 4, "AIX-EN-PEVELE", "Aix-en-Pévèle"},
        {52, 86, "BREUIL-SUR-VESLE", "Breuil-sur-Vesle"},
        {36, 306, "SAINT-PERE-MARC-EN-POULET", "Saint-Père-Marc-en-Poulet"},
        {85, 33, "CASTELLET-EN-LUBERON", "Castellet-en-Luberon"},
        {80, 66, "CHAMPDENIERS", "Champdeniers"},
        {96, 306, "HERBLAY-SUR-SEINE", "Herblay-sur-Seine"},
        {4, 63, "CORBIERES-EN-PROVENCE", "Corbières-en-Provence"},
        {94, 70, "SAINT-OUEN-SUR-SEINE", "Saint-Ouen-sur-Seine"},
        {71, 472, "SAINT-REMY-EN-COMTE", "Saint-Rémy-en-Comté"},
        {16, 134, "EXIDEUIL-SUR-VIENNE", "Exideuil-sur-Vienne"},
        {46, 110, "COURCELLES-LE-ROI", "Courcelles-le-Roi"}};
    QStringList renames;
    // The names are written into the text as literals, hence the quoting for the database kind.
    // They go through u because their accents are UTF-8, which fromLatin1 would garble. A commune
    // missing from the table simply matches no row.
    for (const Name& n : names)
        renames << QStringLiteral("UPDATE INS_COMMUNE set NCC_CO = ") +
                       cFonctionsSql::QuotedSqlFor(m.Kind(), u(n.Ncc)) +
                       QStringLiteral(", NCCENR_CO = ") +
                       cFonctionsSql::QuotedSqlFor(m.Kind(), u(n.Nccenr)) +
                       QStringLiteral(" where CD_DEP = ") + QString::number(n.Dep) +
                       QStringLiteral(" and COM_CO = ") + QString::number(n.Com);
    add(runAll(m, renames));
    m.AddProgress(10);
    // 6. Confirmation date; the consents of the minors go.
    add(m.AddColumn(QStringLiteral("EC_CHGT_PNM_ACTE"), QStringLiteral("DT_CONFIRMATION"),
                    m.VarCharType(8)));
    std::vector<jorvane::TEditionDelete> consents;
    // Codes run from N_CONSENT_CGT_NM_FIL_ENF1 to N_CONSENT_CGT_NM_FIL_ENF20. Only the first
    // ordinal is irregular: k = 1 gives "1er mineur", k = 2 gives "2ème mineur".
    for (int k = 1; k <= 20; ++k)
        consents.push_back(
            {QStringLiteral("N_CONSENT_CGT_NM_FIL_ENF") + QString::number(k),
             u("Consentement de changement de nom par l'officier de l'état civil - %1 mineur plus "
               "de 13 ans")
                 .arg(k == 1 ? QStringLiteral("1er") : QString::number(k) + u("ème"))});
    add(jorvane::DeleteEditions(m, consents));
    m.AddProgress(10);
    // 7. Transcribed acts; two types.
    add(m.AddColumn(QStringLiteral("EC_MENTIONS"), QStringLiteral("ACTE_TRANSCRIT"),
                    m.NumberType(1)));
    // PostgreSQL retypes no column a view reads: the views over it are set aside around the
    // change, in plain statements that a script holds too.
    add(m.ModifyColumnTypeUnderViews(QStringLiteral("EC_ACTES_MAJ"), QStringLiteral("NUM_ACTE"),
                                     m.CharType(15)));
    add(m.ModifyColumnTypeUnderViews(QStringLiteral("EC_PERS_ACTE"), QStringLiteral("ETAT_MATR"),
                                     m.NumberType(2)));
    // 8, 9. Template and editable values.
    add(jorvane::SetActSubTypeTemplate(m, QStringLiteral("MN_NP_NM_FIL_CONJPART"),
                                       QStringLiteral("MN_5"), SpouseNameChangeTemplate()));
    add(jorvane::SetMentionEditableValues(m, QStringLiteral("MN_RCTF_ADM")));
    // 10. Letter address kinds.
    QStringList addresses;
    // The pair {33, "M_AVREC_ADM_EPX"} becomes a statement setting TADR_COURRIER to 33 for that
    // code. Codes are put between quotes as they are, so a code added here must not hold an
    // apostrophe.
    for (const auto& [kind, code] :
         std::vector<std::pair<int, const char*>>{{33, "M_AVREC_ADM_EPX"},
                                                  {34, "M_AVREC_ADM_EPSE"},
                                                  {1, "N_AVCGT_NM_N"},
                                                  {1, "N_AVCGT_NM_FIL_N"},
                                                  {1, "N_AVCGT_PN_N"}})
        addresses << QStringLiteral("update EC_EDITIONS SET TADR_COURRIER = ") +
                         QString::number(kind) + QStringLiteral(" WHERE CODE ='") +
                         QString::fromLatin1(code) + u'\'';
    add(runAll(m, addresses));
    // 11. The authorisation to transfer a body.
    add(jorvane::AddActType(m, QStringLiteral("AUTTRANSFERT"),
                            u("Autorisation de transfert de corps"), QStringLiteral("DF"),
                            QStringLiteral("[default_directory]AutTransfert.xml"), QVariant(), 1,
                            QVariant()));
    jorvane::TEdition e = jorvane::DocumentEdition(
        QStringLiteral("DF_AUTTRANSFERT"), u("Autorisation de transfert de corps"),
        QStringLiteral("[default_directory]_exploit\\D_Transfert.eta"), 1, 2, QVariant());
    // The edition goes in after the act type and before the attachment, because
    // AttachEditionToActTypes names both by code, DF_AUTTRANSFERT and AUTTRANSFERT.
    add(jorvane::AddEditionToAllSites(m, e));
    add(jorvane::AttachEditionToActTypes(
        m, QStringLiteral("DF_AUTTRANSFERT"), u("Autorisation de transfert de corps"),
        QStringLiteral("DF"), QStringLiteral("AUTTRANSFERT"), QString()));
    m.AddProgress(10);
    // 12. The mergers to date (the one list the program carries); 31's script holds it already.
    if (result != 2 && !m.IsScriptOnly())
        add(UpdateNewCommunes(m, QStringLiteral("ResCommNouvActuelles")));
    m.AddProgress(10);
    // 13. Merged communes no longer current.
    QStringList merged;
    // Pairs are department and commune, so {1, 187} marks commune 187 of department 1. Running
    // after the merger list makes 3 the last ACTUAL_CO this step writes for these rows.
    for (const auto& [dep, com] : std::vector<std::pair<int, int>>{
             {1, 187}, {1, 409}, {1, 292}, {1, 176}, {40, 158}, {40, 530}})
        merged << QStringLiteral("UPDATE INS_COMMUNE set ACTUAL_CO = 3 where CD_DEP = ") +
                      QString::number(dep) + QStringLiteral(" and COM_CO = ") +
                      QString::number(com);
    add(runAll(m, merged));
    m.AddProgress(20);
    return result;
}

} // namespace dbupgrade::jorvanev4

namespace dbupgrade {

quint8 TMajJorvaneV4::UpdateToVersion40() {
    const int heading = BeginStep(40);
    quint8 result = 0;
    {
        // The inner block ends the life of the link indexes before EndStep runs. The result is
        // declared outside it so that it outlives them.
        const jorvane::TSiteLinkIndexes links(*this);
        result = jorvanev4::Version40Body(*this);
    }
    return EndStep(heading, result, 40);
}

} // namespace dbupgrade
