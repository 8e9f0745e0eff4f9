#include "UKalmoraTraiteInhAndExh.h"

#include "UCimSql.h"
#include "UMaj.h"
#include "URequete.h"

namespace dbupgrade {

namespace {

const QString prefix = QStringLiteral("[TKalmoraTraiteInhAndExh][");

void trace(const QString& op, const QString& text = {}) {
    cim::Trace(prefix + op + u']' + (text.isEmpty() ? QString() : u' ' + text));
}

QString n(int v) {
    return QString::number(v);
}

bool exec(const QString& sql, const QString& label) {
    TRequete q;
    q.SetSql(sql);
    trace(label, q.GetTraceText());
    return cim::Run(q);
}

// Reads the exhumations of a select into the list (first flag 1 for the first row), each with
// its payments and, when asked, its origin burial.
template <class List>
bool loadExhumations(const QString& op, const QString& where, List& list, bool withOrigin,
                     const QString& date = {}) {
    TRequete q;
    q.SetSql(TExh::SelectColumns() + QStringLiteral("from KM_EXH ") + where);
    if (where.contains(QStringLiteral(":pDT_EXH_E")))
        q.SetParam(QStringLiteral("pDT_EXH_E"), date);
    trace(op, q.GetTraceText());
    if (!cim::Run(q)) {
        trace(op, QStringLiteral("Echec select"));
        return false;
    }
    trace(op, QStringLiteral("Réussite select début"));
    bool ok = true;
    bool first = true;
    for (; !q.Eof(); q.Next()) {
        trace(op, QStringLiteral("Début repeat"));
        auto e = std::make_unique<TExh>();
        e->LoadFromDB_2(q);
        e->First = first ? 1 : 0;
        first = false;
        if (withOrigin && !e->Origin.LoadFromDB(e->CdI)) {
            trace(op, QStringLiteral("Fin repeat"));
            return false;
        }
        if (!e->Payment.LoadFromDB(e->Number, QStringLiteral("EXH")))
            ok = false;
        list.Add(std::move(e));
        trace(op, QStringLiteral("Fin repeat"));
    }
    trace(op, QStringLiteral("Réussite select fin"));
    return ok;
}

} // namespace

TKalmoraTraiteInhAndExh::TKalmoraTraiteInhAndExh(TMaj* updater) : updater_(updater) {}

quint8 TKalmoraTraiteInhAndExh::Run(int progressStart, int progressSpan) {
    ProgressStart = progressStart;
    ProgressSpan = progressSpan;
    const bool ok = TreatDoubleExh() && TreatExhWithoutReinh() && CleanExh() && CleanInh();
    return ok ? 0 : 2;
}

void TKalmoraTraiteInhAndExh::SetProgress(int value) {
    if (updater_)
        updater_->SetProgress(ProgressStart + value * ProgressSpan / 100);
}

int TKalmoraTraiteInhAndExh::GetMaxInhKey() {
    TRequete q;
    q.SetSql(QStringLiteral("select max(CD_I) as MAXI from KM_INH"));
    if (!cim::Run(q) || q.Eof())
        return -1;
    const QVariant v = q.FieldValue(QStringLiteral("MAXI"));
    // An empty table has no largest key; the new keys then start at 1.
    return v.isValid() && !v.isNull() ? cim::ToInt(v, -1) : 0;
}

bool TKalmoraTraiteInhAndExh::LoadInhWithDoubleExhFullList() {
    trace(QStringLiteral("LoadInhWithDoubleExhFullList"));
    TRequete q;
    q.SetSql(QStringLiteral(
        "select distinct e.CD_I, e.DT_EXH_E from KM_EXH e, KM_EXH f where e.CD_I = f.CD_I and "
        "e.NUM_EXH_E <> f.NUM_EXH_E and e.DT_EXH_E = f.DT_EXH_E order by e.CD_I, e.DT_EXH_E"));
    if (!cim::Run(q))
        return false;
    for (; !q.Eof(); q.Next()) {
        auto e = std::make_unique<TExh>();
        e->Number = -1;
        e->CdI = cim::ToInt(q.FieldValue(QStringLiteral("CD_I")));
        e->Lines.append({QStringLiteral("DT_EXH_E"),
                         q.FieldValue(QStringLiteral("DT_EXH_E")).toString().trimmed()});
        DoubleExh.Add(std::move(e));
    }
    return true;
}

bool TKalmoraTraiteInhAndExh::LoadDoubleExhTempList(int, const QString&) {
    return true; // the group is loaded by TreatDoubleExh into its own list
}

bool TKalmoraTraiteInhAndExh::DeleteDoubleExh(TDoubleExhList& group) {
    bool ok = true;
    TExh* retained = nullptr;
    for (auto& e : group.Items)
        if (e->First == 1)
            retained = e.get();
    while (group.Count() > 1) {
        std::unique_ptr<TExh> last = std::move(group.Items.back());
        group.Items.pop_back();
        if (ok && last->First != 1 && retained)
            ok = last->DeleteFromDB(*retained);
    }
    return ok;
}

bool TKalmoraTraiteInhAndExh::TreatDoubleExh() {
    const QString op = QStringLiteral("TreatDoubleExh");
    trace(op, QStringLiteral("Début"));
    bool ok = LoadInhWithDoubleExhFullList();
    const int count = DoubleExh.Count();
    for (int i = 0; i < count; ++i) {
        TDoubleExhList group;
        SetProgress(i * 25 / count);
        trace(op, QStringLiteral("Début boucle"));
        const TExh& entry = DoubleExh.Item(i);
        if (ok) {
            ok =
                loadExhumations(QStringLiteral("LoadDoubleExhTempList"),
                                QStringLiteral("where CD_I = ") + n(entry.CdI) +
                                    QStringLiteral(" and DT_EXH_E = :pDT_EXH_E order by NUM_EXH_E"),
                                group, false, entry.Value(QStringLiteral("DT_EXH_E")));
        }
        if (ok)
            ok = group.FusionDB();
        if (ok)
            ok = DeleteDoubleExh(group);
        trace(op, QStringLiteral("Fin boucle"));
    }
    trace(op, QStringLiteral("Fin"));
    return ok;
}

bool TKalmoraTraiteInhAndExh::LoadInhWithoutReinhFullList() {
    trace(QStringLiteral("LoadInhWithoutReinhFullList"));
    TRequete q;
    q.SetSql(QStringLiteral(
        "SELECT DISTINCT e.cd_i FROM km_inh i, km_exh e WHERE e.cd_i = i.cd_i AND e.type_exh_e <> "
        "1 "
        "AND NOT (e.type_exh_e = 5 AND e.suite_red_e = 1) AND i.cd_i_dest = 0 UNION SELECT "
        "DISTINCT e1.cd_i FROM km_exh e1, km_exh e2, km_inh i WHERE e1.cd_i = e2.cd_i AND "
        "e1.cd_i = i.cd_i AND e1.num_exh_e <> e2.num_exh_e AND e1.dt_exh_e <> e2.dt_exh_e ORDER BY "
        "1"));
    if (!cim::Run(q))
        return false;
    for (; !q.Eof(); q.Next()) {
        auto e = std::make_unique<TExh>();
        e->Number = -1;
        e->CdI = cim::ToInt(q.FieldValueAt(0));
        ExhWithoutReinh.Add(std::move(e));
    }
    return true;
}

bool TKalmoraTraiteInhAndExh::LoadExhWithoutReinhTempList(int) {
    return true; // see TreatExhWithoutReinh
}

bool TKalmoraTraiteInhAndExh::TreatExhWithoutReinh() {
    const QString op = QStringLiteral("TreatExhWithoutReinh");
    trace(op, QStringLiteral("Début"));
    bool ok = LoadInhWithoutReinhFullList();
    const int count = ExhWithoutReinh.Count();
    for (int i = 0; i < count; ++i) {
        trace(op, QStringLiteral("Début boucle"));
        TExhWithoutReinhList list;
        SetProgress(25 + i * 25 / count);
        const int burial = ExhWithoutReinh.Item(i).CdI;
        if (ok)
            ok = loadExhumations(QStringLiteral("LoadExhWithoutReinhTempList"),
                                 QStringLiteral("where CD_I = ") + n(burial) +
                                     QStringLiteral(" order by CD_I, NUM_EXH_E"),
                                 list, true);
        if (ok)
            ok = ProcessExhWithoutReinh(list);
        trace(op, QStringLiteral("Fin boucle"));
    }
    trace(op, QStringLiteral("Fin"));
    return ok;
}

bool TKalmoraTraiteInhAndExh::ProcessExhWithoutReinh(TExhWithoutReinhList& list) {
    if (list.Count() == 0)
        return true;
    const int max = GetMaxInhKey();
    if (max < 0)
        return false; // no safe key to number the new burials from
    const int k = max + 1;
    TExh& firstExh = list.Item(0);
    TExh& lastExh = list.Item(list.Count() - 1);
    const int b = firstExh.CdI;
    const int d = lastExh.Origin.CdIDest;
    const QString presence = firstExh.Origin.PresentI;
    const int exhumState = firstExh.Origin.ExhumI;
    const QString schema = firstExh.Origin.SchemaI;
    const QString container = firstExh.Origin.TypeContI;
    const int m = list.Count() - (firstExh.Origin.HasDestination() ? 1 : 0);
    trace(QStringLiteral("ProcessExhWithoutReinh"),
          QStringLiteral("CD_I=") + n(b) + QStringLiteral(" | CD_I_DEST=") + n(d));
    QStringList keys{n(b)};
    cim::Transaction tx;
    bool ok = true;
    for (int j = 0; j < m && ok; ++j) {
        TExh& e = list.Item(j);
        if (j == 0)
            ok = e.Origin.UpdateStateClassAndDB(QStringLiteral("0"), 1, QStringLiteral("00"),
                                                QString());
        else
            e.CdI = k + j - 1;
        ok = ok && e.InsertNewInhDB(k + j);
        ok = ok && e.UpdateNewInhFromExhDB() && e.UpdateNewInhByDefaultValuesDB();
        if (ok)
            ok = j == m - 1 ? e.UpdateNewInhStateDB(presence, exhumState, schema, container)
                            : e.UpdateNewInhStateDB(QStringLiteral("0"), 1, QStringLiteral("00"),
                                                    QString());
        ok = ok && e.LinkToOriginInhDB();
        if (ok && j == m - 1)
            ok = e.LinkToDestinationInhDB(d);
        if (ok)
            keys << n(k + j);
    }
    if (ok && firstExh.Origin.HasDestination()) {
        lastExh.CdI = k + m - 1;
        ok = lastExh.LinkOnlyExhToOriginInhDB();
    }
    if (ok)
        ok = firstExh.Origin.UpdateExternLinks(keys);
    ok ? tx.Commit() : tx.Rollback();
    return ok;
}

int TKalmoraTraiteInhAndExh::CremationCode(const QString& letter, bool same) {
    if (letter == u"C")
        return same ? 2 : 3;
    if (letter == u"P" || letter == u"T")
        return 2;
    if (letter == u"J")
        return 1;
    if (letter == u"R")
        return 4;
    return 0;
}

int TKalmoraTraiteInhAndExh::ReductionCode(const QString& letter, bool same) {
    if (letter == u"C")
        return same ? 2 : 3;
    if (letter == u"P" || letter == u"T")
        return 2;
    if (letter == u"O")
        return 4;
    return 0;
}

bool TKalmoraTraiteInhAndExh::cleanCodes(bool cremation) {
    const QString op =
        cremation ? QStringLiteral("CleanExhCremation") : QStringLiteral("CleanExhReduction");
    const QString column = cremation ? QStringLiteral("DEST_E") : QStringLiteral("SUITE_RED_E");
    const int type = cremation ? 2 : 5;
    const int base = cremation ? 51 : 65;
    const int span = cremation ? 13 : 15;
    bool ok = exec(QStringLiteral("update KM_EXH set ") + column +
                       QStringLiteral(" = 0 where TYPE_EXH_E <> ") + n(type),
                   op + (cremation ? QStringLiteral("_1") : QStringLiteral("_2")));
    SetProgress(base);
    TRequete q;
    q.SetSql(
        QStringLiteral("select e.NUM_EXH_E, i1.CD_I_DEST, i1.LIEU_INH_I, i1.CD_C, i1.CLE_EMPL_I "
                       "from KM_EXH e, KM_INH i1 where i1.CD_I = e.CD_I and TYPE_EXH_E = ") +
        n(type) + QStringLiteral(" and (") + column + QStringLiteral(" not in (1,2,3,4) or ") +
        column + QStringLiteral(" is null) order by e.NUM_EXH_E"));
    if (!cim::Run(q))
        return false;
    const int count = q.RecordCount;
    int r = 0;
    for (; !q.Eof(); q.Next()) {
        ++r;
        const int number = cim::ToInt(q.FieldValue(QStringLiteral("NUM_EXH_E")));
        const int cdC = cim::ToInt(q.FieldValue(QStringLiteral("CD_C")));
        const int empl = cim::ToInt(q.FieldValue(QStringLiteral("CLE_EMPL_I")));
        QString letter;
        int nextEmpl = 0;
        {
            TRequete next;
            next.SetSql(QStringLiteral(
                            "select i2.LIEU_INH_I, i2.CD_C, i2.CLE_EMPL_I from KM_EXH e, KM_INH i2 "
                            "where e.CD_I = i2.CD_I_ORIG and NUM_EXH_E = ") +
                        n(number) + QStringLiteral(" order by i2.CD_I"));
            next.ShowErrors = false;
            if (cim::Run(next) && !next.Eof()) {
                letter = next.FieldValue(QStringLiteral("LIEU_INH_I")).toString().trimmed().left(1);
                nextEmpl = cim::ToInt(next.FieldValue(QStringLiteral("CLE_EMPL_I")));
            }
        }
        const bool same = nextEmpl == empl && cdC != 0;
        const int code = cremation ? CremationCode(letter, same) : ReductionCode(letter, same);
        if (code != 0) {
            if (ok)
                ok = exec(QStringLiteral("update KM_EXH set ") + column + QStringLiteral(" = ") +
                              n(code) + QStringLiteral(" where NUM_EXH_E = ") + n(number),
                          op + (cremation ? QStringLiteral("_2") : QStringLiteral("_3")));
        } else if (cremation) {
            trace(op + QStringLiteral("_3"),
                  QStringLiteral("Erreur : DEST_E non retrouvé avec NUM_EXH_E=") + n(number));
        } else {
            trace(op + QStringLiteral("_4"),
                  QStringLiteral("Cas particulier : SUITE_RED_E non retrouvé avec NUM_EXH_E=") +
                      n(number));
        }
        if (count > 0)
            SetProgress(base + r * span / count);
    }
    return ok;
}

bool TKalmoraTraiteInhAndExh::CleanExhCremation() {
    return cleanCodes(true);
}
bool TKalmoraTraiteInhAndExh::CleanExhReduction() {
    return cleanCodes(false);
}
bool TKalmoraTraiteInhAndExh::CleanExh() {
    return CleanExhCremation() && CleanExhReduction();
}

bool TKalmoraTraiteInhAndExh::RestoreLieuInh() {
    const bool first =
        exec(QStringLiteral("update KM_INH set LIEU_INH_I = 'C' where CD_C <> 0 and CD_C in "
                            "(select CD_C from KM_CO where TYPE_CO = 'C')"),
             QStringLiteral("RestoreLieuInh_1"));
    if (first)
        SetProgress(82);
    const bool second =
        exec(QStringLiteral("update KM_INH set LIEU_INH_I = 'T' where CD_C <> 0 and CD_C in "
                            "(select CD_C from KM_CO where TYPE_CO = 'T')"),
             QStringLiteral("RestoreLieuInh_2"));
    if (second)
        SetProgress(85);
    return first && second;
}

bool TKalmoraTraiteInhAndExh::CleanInhInExh() {
    trace(QStringLiteral("CleanInhInExh"));
    TRequete q;
    q.SetSql(TExh::SelectColumns() + QStringLiteral("from KM_EXH order by DT_EXH_E, NUM_EXH_E"));
    if (!cim::Run(q))
        return false;
    const int count = q.RecordCount;
    int r = 0;
    bool ok = true;
    for (; ok && !q.Eof(); q.Next()) {
        ++r;
        TExh e;
        e.LoadFromDB_2(q);
        ok = e.Origin.LoadFromDB(e.CdI);
        if (ok && e.Origin.HasDestination())
            ok = e.Destination.LoadFromDB(e.Origin.CdIDest);
        ok = ok && e.UpdateInhByTypeExhDB();
        // An exhumation without a date says nothing about its burial's date.
        const QString date = e.Value(QStringLiteral("DT_EXH_E")).trimmed();
        if (ok && !date.isEmpty() && date < e.Origin.DtInhI)
            ok = e.Origin.UpdateWrongDateDB();
        if (count > 0)
            SetProgress(85 + r * 15 / count);
    }
    return ok;
}

bool TKalmoraTraiteInhAndExh::CleanInh() {
    return RestoreLieuInh() && CleanInhInExh();
}

} // namespace dbupgrade
