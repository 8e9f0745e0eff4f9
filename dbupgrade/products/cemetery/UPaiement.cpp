/*
 * Reads one payment row into text lines and completes it from a second one. A load selects with
 * PaymentColumns and fills Lines and Found; FusionWith then compares the two lists position by
 * position, so both payments must have been loaded with the same column list. What it takes over
 * goes into Lines first and then into one update of the row.
 */
#include "UPaiement.h"

#include "UCimSql.h"
#include "UMaj.h"
#include "URequete.h"
#include "URunConnexion.h"

namespace dbupgrade {

// The name matches in either case and the first match wins.
QString LineValue(const TLines& lines, const QString& name) {
    for (const auto& [n, v] : lines)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

// Oracle gives the amount as text with two decimals, in the mask that FusionWith uses to turn it
// back into a number. Each list ends with a space, ready for the from clause.
QString PaymentColumns(const TRunConnexion& run) {
    if (!cim::IsOracle(TMaj::Kind(run)))
        return QStringLiteral("select * ");
    return QStringLiteral(
        "select ID_P, DT_SAISIE_P, DT_PAIE_P, Trim(To_Char(MONTANT_P, '999999999D99')) as "
        "MONTANT_P, REF_P, REF_TXT_P, CHQ_TIREUR_P, CHQ_COMPTE_P, CHQ_NUM_P, CHQ_BANQUE_P, "
        "CHQ_BANQ_NUM_P, AGENT_P, STATUT_P, OBS_P, QUITT_NUM_P, QUITT_DT_P, SERVICE_P, TYPE_P, "
        "ID_BO, ID_R, ID_BA, ID_M, REF_TYPE_P, AGENT_MAT_P ");
}

// True means the select ran, even when it returned no row; Found tells whether there was one.
bool TPaiement::LoadFromDB(int reference, const QString& referenceType) {
    const QString tag = QStringLiteral("[TPaiement][LoadFromDB] ");
    cim::Trace(tag + QStringLiteral("Entrée : REF_P=") + QString::number(reference) +
               QStringLiteral(", REF_TYPE_P=") + referenceType);
    Lines.clear();
    if (reference < 0) {
        cim::Trace(tag + QStringLiteral("Echec : REF_P < 0"));
        return false;
    }
    TRequete q(run_);
    q.SetSql(PaymentColumns(run_) + QStringLiteral("from RG_PAIEMENT where REF_P = ") +
             QString::number(reference) + QStringLiteral(" and REF_TYPE_P = :pREF_TYPE_P"));
    q.SetParam(QStringLiteral("pREF_TYPE_P"), referenceType);
    cim::Trace(tag + q.GetTraceText());
    bool ok = cim::Run(q);
    if (ok) {
        cim::Trace(tag + QStringLiteral("Début réussite select"));
        LoadFromRow(q, !q.Eof());
    } else {
        cim::Trace(tag + QStringLiteral("Echec select"));
    }
    cim::Trace(tag + QStringLiteral("Sortie"));
    return ok;
}

// Names go to upper case because FusionWith compares them with upper-case literals, case included.
void TPaiement::LoadFromRow(const database::TRequete& q, bool row) {
    Lines.clear();
    Found = row;
    for (int i = 0; i < q.FieldCount(); ++i)
        Lines.append(
            {q.FieldName(i).toUpper(), row ? q.FieldValueAt(i).toString().trimmed() : QString()});
}

bool TPaiement::FusionWith(const TPaiement& other) {
    // Without a row of its own there is nothing to fill: the blank reference would otherwise
    // take the other's and the statement would rewrite the other's rows.
    if (!Found)
        return true;
    static const QStringList integers = {"ID_BA",       "STATUT_P", "ID_R",
                                         "AGENT_MAT_P", "ID_M",     "ID_BO"};
    QStringList items;
    std::vector<std::pair<QString, QVariant>> params;
    for (int i = 0; i < Lines.size() && i < other.Lines.size(); ++i) {
        // A column already filled keeps its value; only blank or zero ones take the other's.
        if (!cim::IsZeroText(Lines[i].second))
            continue;
        const QString column = Lines[i].first;
        const QString value = other.Lines[i].second;
        // Lines changes here, before the update runs and whatever its outcome.
        Lines[i].second = value;
        if (cim::IsZeroText(value) || column == u"REF_P" || column == u"ID_P")
            continue;
        // Numbers are written into the statement through ToInt; texts are bound as parameters.
        if (integers.contains(column)) {
            items << column + QStringLiteral(" = ") + QString::number(cim::ToInt(value));
        } else if (column == u"MONTANT_P") {
            if (cim::IsOracle(TMaj::Kind(run_))) {
                items << QStringLiteral("MONTANT_P = To_Number(:pMONTANT_P, '999999999D99')");
                params.push_back({QStringLiteral("pMONTANT_P"), value});
            } else {
                // A comma becomes a point first: "12,50" is bound as 12.5. A text that is still no
                // number is bound as it stands.
                bool ok = false;
                const double amount = QString(value).replace(u',', u'.').toDouble(&ok);
                items << QStringLiteral("MONTANT_P = :pMONTANT_P");
                params.push_back(
                    {QStringLiteral("pMONTANT_P"), ok ? QVariant(amount) : QVariant(value)});
            }
        } else {
            items << column + QStringLiteral(" = :p") + column;
            params.push_back({QStringLiteral("p") + column, value});
        }
    }
    const QString ref = Value(QStringLiteral("REF_P"));
    if (ref.isEmpty())
        return true;
    const QString sql = QStringLiteral("update RG_PAIEMENT set ") +
                        items.join(QStringLiteral(", ")) + QStringLiteral(" where REF_P = ") +
                        QString::number(cim::ToInt(ref)) +
                        QStringLiteral(" and REF_TYPE_P = :pREF_TYPE_P");
    params.push_back({QStringLiteral("pREF_TYPE_P"), Value(QStringLiteral("REF_TYPE_P"))});
    cim::Trace(QStringLiteral("[TPaiement][FusionWith_") + Value(QStringLiteral("REF_TYPE_P")) +
               u'_' + ref + QStringLiteral("<-") + other.Value(QStringLiteral("REF_TYPE_P")) +
               u'_' + other.Value(QStringLiteral("REF_P")) + QStringLiteral("] ") + sql);
    // With no column to fill, the set list is empty and the statement would not be valid SQL.
    if (items.isEmpty())
        return true;
    TRequete q(run_);
    q.SetSql(sql);
    for (const auto& [n, v] : params)
        q.SetParam(n, v);
    return cim::Run(q);
}

} // namespace dbupgrade
