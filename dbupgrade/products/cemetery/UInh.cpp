/*
 * Holds one KM_INH row as a TInh and carries out the repair's statements on that burial. A load
 * spreads the row over members and name/value lines, FindByDate picks one burial out of a chain,
 * and UpdateExternLinks moves or copies what refers to the first key of such a chain. Statements
 * go through two helpers that look for a current TRepairWrites: writes are handed to it, and reads
 * first flush it so that they see earlier changes. UpdateExternLinks reads the observation flags
 * from the members, so the object has to be loaded before it is called.
 */
#include "UInh.h"

#include "UCimSql.h"
#include "UExh.h"
#include "UMaj.h"
#include "URequete.h"
#include "URunConnexion.h"

namespace dbupgrade {

namespace {

// What a pass keeps goes before anything else runs.
bool run(TRequete& q, const QString& label) {
    // A failed flush is returned as a failed read, so callers need no separate path for it.
    // Without a current batch nothing is pending and the query runs at once.
    if (TRepairWrites* w = TRepairWrites::Current(); w && !w->Flush())
        return false;
    cim::Trace(label + q.GetTraceText());
    return cim::Run(q);
}

bool exec(const TRunConnexion& on, const QString& sql, const QString& label,
          const std::vector<std::pair<QString, QVariant>>& params = {}) {
    // With a batch current the statement and its parameters are handed over whole. The direct path
    // below is reached only without one, so run() then has nothing to flush.
    if (TRepairWrites* w = TRepairWrites::Current())
        return w->Run(sql, label, params);
    TRequete q(on);
    q.SetSql(sql);
    for (const auto& [n, v] : params)
        q.SetParam(n, v);
    return run(q, label);
}

QString n(int v) {
    return QString::number(v);
}

} // namespace

// The list is split once on single spaces. The blank that ends each literal matters, because
// adjacent literals are joined: without it the last name of one piece and the first of the next
// would become one unknown column.
const QStringList& TInh::Columns() {
    static const QStringList c =
        QStringLiteral(
            "CD_I_DEST QUAL_I NOM_I PREN_I SITFAM_I NOM_JF_I NOM_USA_I ADR_NUM_RUE_I ADR_RUE1_I "
            "ADR_RUE2_I ADR_CP_I ADR_VILLE_I DT_NAIS_I LIEU_NAIS_I LIEN_I DT_DEC_I DT_DEC_T_I "
            "CD_DEC_I "
            "CP_DEC_I VILLE_DEC_I PF_I MARBRIER_I INDIGENT_I DT_INC_I DT_INC_T_I HR_INC_I "
            "LIEU_INCIN_I "
            "DT_REMISE_I HR_REMISE_I HERM_I C_FROIDE_I C_FRIGO_I C_FUNE_I SOINS_I AUTOPSIE_I "
            "TOIL_I "
            "ASSIST_I NOM_MAJU_I NOM_JF_MAJU_I PREN_MAJU_I NOM_USA_MAJU_I CODVIE_I NOM_PHON_I "
            "NOM_JF_PHON_I NOM_USA_PHON_I CD_I_ORIG CLE_EMPL_I DT_MEB_I HR_MEB_I NATURE_I "
            "ESTAMPILLE_I "
            "CLE_EMPL_TXT CONJOINT_I MEDECIN_I DEM_SOINS_I DT_SOINS_I HR_SOINS_I ADR_DEC_I TITUL_I "
            "PMAKER_I NUM_ACTE_I LIEU_DEP_I ORIGINE_I PRATIQUANT_I DT_TRANSP_I HR_DEC_I "
            "NOM_REMISE_I "
            "LIEU_ARR_I LIEU_MEB_I HR_TRANSP_I OPP_CREM_I QUAL_INH_I NOM_INH_I PREN_INH_I "
            "NUM_RUE_INH_I "
            "RUE1_INH_I RUE2_INH_I VILLE_INH_I CP_INH_I DT_INH_I DT_DEM_I CD_I CD_OBS_ADM_I "
            "CD_OBS_TECH_I LIEU_INH_I TYPE_CONT_I CD_C PRESENT_I EXHUM_I SCHEMA_I")
            .split(u' ');
    return c;
}

// A key without a row still returns true and leaves a blank record; false means a negative key or
// a failed select.
bool TInh::LoadFromDB(int key) {
    const QString tag = QStringLiteral("[TInh][LoadFromDB] ");
    cim::Trace(tag + QStringLiteral("Entrée : CD_I=") + n(key));
    if (key < 0) {
        cim::Trace(tag + QStringLiteral("Echec : CD_I < 0"));
        return false;
    }
    TRequete q(run_);
    q.SetSql(QStringLiteral("select ") + Columns().join(QStringLiteral(", ")) +
             QStringLiteral(", TYPE_CONT_I from KM_INH where CD_I = ") + n(key));
    if (!run(q, tag)) {
        cim::Trace(tag + QStringLiteral("Echec select"));
        return false;
    }
    LoadFromRow(q, !q.Eof());
    return true;
}

// With row false each column takes an empty value, and the defaults given to the members do not
// survive: PresentI becomes empty, not "0". Lines still receives its names, so the blank record
// has the same shape as a loaded one.
void TInh::LoadFromRow(TRequete& q, bool row) {
    // The same object can be loaded again, and without this the lines of the previous row would
    // stay in front of the new ones.
    Lines.clear();
    for (const QString& c : Columns()) {
        const QVariant v = row ? q.FieldValue(c) : QVariant();
        const QString t = v.toString();
        const QString tt = t.trimmed();
        // Columns are matched by name, so their order in the select has no effect here. The two
        // CD_OBS flags keep their blanks, which is why UpdateExternLinks trims them before
        // comparing; the other texts are trimmed here.
        if (c == u"CD_I")
            CdI = cim::ToInt(v);
        else if (c == u"CD_I_DEST")
            CdIDest = cim::ToInt(v);
        else if (c == u"CD_C")
            CdC = cim::ToInt(v);
        else if (c == u"CLE_EMPL_I")
            CleEmplI = cim::ToInt(v);
        else if (c == u"DT_DEM_I")
            DtDemI = tt;
        else if (c == u"DT_INH_I")
            DtInhI = tt;
        else if (c == u"CD_OBS_ADM_I")
            CdObsAdmI = t;
        else if (c == u"CD_OBS_TECH_I")
            CdObsTechI = t;
        else if (c == u"LIEU_INH_I")
            LieuInhI = tt;
        else if (c == u"CLE_EMPL_TXT")
            CleEmplTxt = tt;
        else if (c == u"PRESENT_I")
            PresentI = tt;
        else if (c == u"EXHUM_I")
            ExhumI = cim::ToInt(v);
        else if (c == u"SCHEMA_I")
            SchemaI = tt;
        else if (c == u"TYPE_CONT_I")
            TypeContI = tt;
        else
            Lines.append({c, tt});
    }
}

// Loads the burial of the chain with the latest DT_DEM_I not after the date. With keys 10, 41 and
// 42 starting in 2000, 2005 and 2010, a date in 2007 loads 41. If two burials share that DT_DEM_I,
// the lower key wins. When none starts early enough the result is false and the object is left
// unchanged.
bool TInh::FindByDate(const QStringList& keys, const QString& date) {
    if (keys.isEmpty())
        return false;
    // Without a date nothing can be compared, so the first key, the original burial, is taken.
    if (date.trimmed().isEmpty())
        return LoadFromDB(keys.first().toInt());
    QStringList numbers;
    // Passing each key through an integer leaves only numbers in the text of the select; a key
    // that does not parse becomes 0.
    for (const QString& k : keys)
        numbers << n(k.toInt());
    const QString list = numbers.join(u',');
    TRequete q(run_);
    q.SetSql(QStringLiteral("select CD_I from KM_INH where CD_I in (") + list +
             QStringLiteral(") and DT_DEM_I = (select max(DT_DEM_I) from KM_INH where CD_I in (") +
             list + QStringLiteral(") and DT_DEM_I <= :pDATE ) order by CD_I"));
    q.SetParam(QStringLiteral("pDATE"), date);
    if (!run(q, QStringLiteral("[TInh][FindByDate] ")) || q.Eof())
        return false;
    return LoadFromDB(cim::ToInt(q.FieldValue(QStringLiteral("CD_I"))));
}

// The date and its two companion columns are cleared together, so no hour is left without its day.
// Only the row changes: DtInhI keeps the value it was loaded with.
bool TInh::UpdateWrongDateDB() {
    return exec(
        run_,
        QStringLiteral("update KM_INH set DT_INH_I = null, DT_INH_T_I = null, HR_INH_I = null "
                       "where CD_I = ") +
            n(CdI),
        QStringLiteral("[TInh][UpdateWrongDateDB] "));
}

// The integers are written into the statement, while the three texts are bound as parameters, so a
// quote in one of them cannot break the SQL.
bool UpdateBurialState(const TRunConnexion& run, int key, const QString& presence, int exhumState,
                       const QString& schema, const QString& containerType, const QString& label) {
    return exec(
        run,
        QStringLiteral("update KM_INH set PRESENT_I = :pPRESENT_I, EXHUM_I = ") + n(exhumState) +
            QStringLiteral(", SCHEMA_I = :pSCHEMA_I, TYPE_CONT_I = :pTYPE_CONT_I where CD_I = ") +
            n(key),
        label,
        {{QStringLiteral("pPRESENT_I"), presence},
         {QStringLiteral("pSCHEMA_I"), schema},
         {QStringLiteral("pTYPE_CONT_I"), containerType}});
}

// The members follow only once the statement has succeeded, so after a failure the object still
// shows the state it had before.
bool TInh::UpdateStateClassAndDB(const QString& presence, int exhumState, const QString& schema,
                                 const QString& containerType) {
    if (!UpdateBurialState(run_, CdI, presence, exhumState, schema, containerType,
                           QStringLiteral("[TInh][UpdateStateClassAndDB] ")))
        return false;
    PresentI = presence;
    ExhumI = exhumState;
    return true;
}

// These reads do not flush a current batch, so they belong before the pass starts writing. The
// sets are a snapshot and do not follow links as they move, which suits a pass that takes each
// original burial once.
bool TExternLinkHints::Load(const TRunConnexion& run) {
    auto keys = [&run](const QString& sql, std::set<int>& into) {
        TRequete q(run);
        q.SetSql(sql);
        if (!cim::Run(q))
            return false;
        for (; !q.Eof(); q.Next())
            into.insert(cim::ToInt(q.FieldValueAt(0)));
        return true;
    };
    if (!keys(QStringLiteral("select distinct REF_DOSSIER_S from KM_SUIVI where REF_TYPE_S = 'I'"),
              Letters) ||
        !keys(QStringLiteral("select distinct CD_I from KM_FACT"), Invoices) ||
        !keys(QStringLiteral("select distinct REF_P from RG_PAIEMENT where REF_TYPE_P = 'INH'"),
              Payments))
        return false;
    TRequete q(run);
    q.SetSql(QStringLiteral("select CD_I from KM_TRAV where CD_I is not null"));
    if (!cim::Run(q))
        return false;
    for (; !q.Eof(); q.Next())
        WorkKeys << q.FieldValueAt(0).toString();
    return true;
}

// The semicolons on both sides make the match cover a whole key: 12 gives ";12;", which is found
// in ";7;12;" but not in ";112;".
bool TExternLinkHints::MayHaveWork(int key) const {
    // Either way the engine may join the list (its blanks kept or dropped): the select decides.
    const QString probe = u';' + QString::number(key) + u';';
    for (const QString& k : WorkKeys)
        if ((u';' + k + u';').contains(probe) || (u';' + k.trimmed() + u';').contains(probe))
            return true;
    return false;
}

// The first key is the original burial and the others are the new ones in chain order, which steps
// 2, 3 and 6 depend on. Each step that fails ends the method, and undoing the earlier steps is
// left to the caller's transaction. Without hints the selects of steps 1, 4, 5 and 6 are all run.
bool TInh::UpdateExternLinks(const QStringList& keys, const TExternLinkHints* hints) {
    if (keys.isEmpty())
        return true;
    const int b = keys.first().toInt();
    const QString bs = n(b);
    const QStringList fresh = keys.mid(1);
    // 1. follow-up letters go to the burial in force at their print date
    if (!hints || hints->Letters.count(b)) {
        TRequete sel(run_);
        sel.SetSql(QStringLiteral("select CD_S, DT_IMPR_S from KM_SUIVI where REF_DOSSIER_S = ") +
                   bs + QStringLiteral(" and REF_TYPE_S = 'I'"));
        if (!run(sel, QStringLiteral("[TInh][UpdateExternLinksInKM_SUIVI] ")))
            return false;
        bool ok = true;
        for (; !sel.Eof(); sel.Next()) {
            TInh k(run_);
            // A letter printed before the first burial of the chain finds no burial and keeps its
            // reference. In a batched pass each lookup first sends what is pending, so it reads
            // the dates of the burials just created.
            if (!k.FindByDate(keys, sel.FieldValue(QStringLiteral("DT_IMPR_S")).toString()))
                continue;
            ok &= exec(run_,
                       QStringLiteral("update KM_SUIVI set REF_DOSSIER_S = ") + n(k.CdI) +
                           QStringLiteral(" where CD_S = ") +
                           n(cim::ToInt(sel.FieldValue(QStringLiteral("CD_S")))),
                       QStringLiteral("[TInh][UpdateExternLinksInKM_SUIVI] "));
        }
        if (!ok)
            return false;
    }
    // 2. and 3. observations are copied to every new burial
    struct Obs {
        // Forms the CD_OBS_..._I flag name and also selects which insert is built, since the two
        // tables differ in their columns.
        const char* flagOf;
        const char* table;
        const char* column;
        const char* label;
    };
    for (const Obs& o : {Obs{"ADM", "KM_OBS_ADM", "OBS_ADM", "OBS_ADM"},
                         Obs{"TECH", "KM_OBS_TECH", "OBS_TECH", "OBS_TECH"}}) {
        const bool adm = QLatin1String(o.flagOf) == QLatin1String("ADM");
        // The flag comes from the loaded members, not from a new read; unless it is "1" the
        // observation table is not queried.
        if ((adm ? CdObsAdmI : CdObsTechI).trimmed() != u"1")
            continue;
        const QString table = QString::fromLatin1(o.table), column = QString::fromLatin1(o.column);
        const QString base =
            QStringLiteral("[TInh][UpdateExternLinksInKM_") + QString::fromLatin1(o.label);
        TRequete sel(run_);
        sel.SetSql(QStringLiteral("select ") + column + QStringLiteral(" from ") + table +
                   QStringLiteral(" where CD_I = ") + bs);
        if (!run(sel, base + QStringLiteral("_1] ")))
            return false;
        // When the flag is set but the table has no row, an empty text is copied.
        const QString text = sel.Eof() ? QString() : sel.FieldValue(column).toString();
        bool ok = true;
        // The original burial keeps its own observation, so only the new keys are written. The
        // flag is set next to each insert because loads such as this one consult the flag before
        // the table.
        for (const QString& k : fresh) {
            const QString insert =
                adm ? QStringLiteral("insert into KM_OBS_ADM (CD_I, NUM_EXH_E, OBS_ADM) values (") +
                          n(k.toInt()) + QStringLiteral(", 0, :pOBS_ADM)")
                    : QStringLiteral("insert into KM_OBS_TECH (CD_I, OBS_TECH) values (") +
                          n(k.toInt()) + QStringLiteral(", :pOBS_TECH)");
            // The parameter name is derived from the column and must stay equal to the placeholder
            // in the insert: OBS_ADM gives pOBS_ADM.
            ok &= exec(run_, insert, base + QStringLiteral("_1] "),
                       {{QStringLiteral("p") + column, text}});
            ok &= exec(run_,
                       QStringLiteral("update KM_INH set CD_OBS_") + QString::fromLatin1(o.flagOf) +
                           QStringLiteral("_I = '1' where CD_I = ") + n(k.toInt()),
                       base + QStringLiteral("_2] "));
        }
        if (!ok)
            return false;
    }
    // 4. works: the key lists move to the burial in force at the start of the works
    if (!hints || hints->MayHaveWork(b)) {
        TRequete sel(run_);
        // CD_I holds a semicolon list here, so a plain equality would miss burials that share a
        // work. For burial 12, ';12;' is found at position 3 of ';7;12;', which is above 0. Access
        // gets its own form, joining with + instead of ||.
        const QString probe = cim::InStr(TMaj::Kind(run_), QStringLiteral("';' || CD_I || ';'"),
                                         QStringLiteral("';") + bs + QStringLiteral(";'"));
        sel.SetSql(QStringLiteral("select CD_I, CD_T, DT_DEB_T from KM_TRAV where ") +
                   (cim::IsAccess(TMaj::Kind(run_))
                        ? QStringLiteral("InStr(';' + CD_I + ';', ';") + bs + QStringLiteral(";')")
                        : probe) +
                   QStringLiteral(" > 0"));
        if (!run(sel, QStringLiteral("[TInh][UpdateExternLinksInKM_TRAV] ")))
            return false;
        bool ok = true;
        for (; !sel.Eof(); sel.Next()) {
            TInh k(run_);
            if (!k.FindByDate(keys, sel.FieldValue(QStringLiteral("DT_DEB_T")).toString()))
                continue;
            // Outer semicolons are added so that the first and last keys can be matched whole,
            // then removed. For burial 12 moved to 41, "7;12;9" becomes ";7;12;9;", then
            // ";7;41;9;", and is stored as "7;41;9". The other burials of the work are untouched.
            QString list =
                u';' + sel.FieldValue(QStringLiteral("CD_I")).toString().trimmed() + u';';
            list.replace(u';' + bs + u';', u';' + n(k.CdI) + u';');
            list = list.mid(1, list.size() - 2);
            ok &= exec(run_,
                       QStringLiteral("update KM_TRAV set CD_I = :pCD_I where CD_T = ") +
                           n(cim::ToInt(sel.FieldValue(QStringLiteral("CD_T")))),
                       QStringLiteral("[TInh][UpdateExternLinksInKM_TRAV] "),
                       {{QStringLiteral("pCD_I"), list}});
        }
        if (!ok)
            return false;
    }
    // 5. invoices
    if (!hints || hints->Invoices.count(b)) {
        TRequete sel(run_);
        sel.SetSql(QStringLiteral("select CD_F, DT_ENREG_F from KM_FACT where CD_I = ") + bs);
        if (!run(sel, QStringLiteral("[TInh][UpdateExternLinksInKM_FACT] ")))
            return false;
        bool ok = true;
        for (; !sel.Eof(); sel.Next()) {
            TInh k(run_);
            // The recording date of the invoice chooses the burial; one that predates the chain
            // stays where it is.
            if (!k.FindByDate(keys, sel.FieldValue(QStringLiteral("DT_ENREG_F")).toString()))
                continue;
            ok &= exec(run_,
                       QStringLiteral("update KM_FACT set CD_I = ") + n(k.CdI) +
                           QStringLiteral(" where CD_F = ") +
                           n(cim::ToInt(sel.FieldValue(QStringLiteral("CD_F")))),
                       QStringLiteral("[TInh][UpdateExternLinksInKM_FACT] "));
        }
        if (!ok)
            return false;
    }
    // 6. the payment goes to the last burial of the chain
    if (!hints || hints->Payments.count(b)) {
        TRequete sel(run_);
        sel.SetSql(QStringLiteral("select ID_P from RG_PAIEMENT where REF_P = ") + bs +
                   QStringLiteral(" and REF_TYPE_P = 'INH'"));
        if (!run(sel, QStringLiteral("[TInh][UpdateExternLinksInRG_PAIEMENT] ")))
            return false;
        if (!sel.Eof()) {
            // The last burial is loaded because its DT_DEM_I also becomes the payment date. With a
            // single key this is the original burial itself.
            TInh last(run_);
            if (!last.LoadFromDB(keys.last().toInt()))
                return false;
            return exec(run_,
                        QStringLiteral("update RG_PAIEMENT set REF_P = ") + n(last.CdI) +
                            QStringLiteral(", DT_PAIE_P = :pDT_PAIE_P where ID_P = ") +
                            n(cim::ToInt(sel.FieldValue(QStringLiteral("ID_P")))),
                        QStringLiteral("[TInh][UpdateExternLinksInRG_PAIEMENT] "),
                        {{QStringLiteral("pDT_PAIE_P"), last.DtDemI}});
        }
    }
    return true;
}

} // namespace dbupgrade
