/*
 * Turns a columbarium's description file into one row of integers per case. initWithDictionary
 * prepares the schema prefix, the log and the connection, and the reference date and work-zone
 * manager are set separately. attributesFromId then reads the ids, cuts them into slices and lets
 * copyAttribute add each slice to one shared result. For a slice, a first request creates the rows
 * and an optional second one refines their works fields.
 */
#include "URequestColumb.h"

#include "CartoLog_p.h"
#include "UBddRequest.h"
#include "UColumbariumFile.h"
#include "UConnection.h"
#include "UProcessingStatistiques.h"
#include "UUserContext.h"
#include "UWorkManager.h"

#include <QFileInfo>
#include <QSet>

namespace mapdeck {

using namespace columbarium;

// The log is set up before the connection is opened so that the outcome can be logged. Without a
// context, logging stays as it was, off by default.
void RequestColumb::initWithDictionary(const Setup& setup) {
    _setup = setup;
    _lstFieldsStat = setup.statFields;
    _schema = setup.schema;
    // The prefix is glued straight onto table names, so "CARTO" becomes "CARTO." while an empty
    // schema leaves the names unqualified.
    if (!_schema.isEmpty() && !_schema.contains(QLatin1Char('.')))
        _schema += QLatin1Char('.');
    if (setup.context) {
        cWriteToLog = setup.context->getEnableLog();
        // This class's log name has no "Log" in it.
        cLogFileName = setup.context->logFileNameFor(QStringLiteral("RequestColumb"))
                           .replace(QLatin1String("ZAZLogRequestColumb_"), QLatin1String("ZAZRequestColumb_"));
    }
    // A failure to connect does not leave this method: it becomes a null connection, which
    // attributesFromId checks before doing anything.
    try {
        _connectionADO = qvcarto::Connection::getConnection(setup.connection);
        WriteToLog(QStringLiteral("<openConnection> ") +
                   (_connectionADO ? QStringLiteral("OK") : qvcarto::Connection::getErrorMessage()));
    } catch (const std::exception& e) {
        _connectionADO = nullptr;
        WriteToLog(QStringLiteral("<openConnection> ") + QString::fromUtf8(e.what()));
    }
}

void RequestColumb::WriteToLog(const QString& text) const {
    if (cWriteToLog && !cLogFileName.isEmpty())
        qvcarto::cartoAppendLog(cLogFileName, text);
}

QStringList RequestColumb::caseIdsOfColumbarium(const QString& idCol) const {
    const QString path = colombFilePath(_setup.dataPath, idCol);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return {};
    try {
        return caseIdsOf(loadColombFile(path, ColombRead::Lenient));
    } catch (const ColombFileError& e) {
        WriteToLog(QStringLiteral("<caseIdsOfColumbarium> ") + e.message());
        return {};
    }
}

// The set answers whether an id was seen and the list keeps the order: A, B, A gives A, B.
QStringList RequestColumb::dictIdCartoFromColomb(const QString& idCol) const {
    QStringList ids;
    QSet<QString> seen;
    for (const QString& id : caseIdsOfColumbarium(idCol))
        if (!seen.contains(id)) {
            seen.insert(id);
            ids << id;
        }
    return ids;
}

// Blank ids are dropped, but the others are sent untrimmed, as the file spells them. Repeats may
// stay, since the result is keyed by id.
RequestColumb::TResult RequestColumb::attributesFromId(const QString& colId) {
    TResult result;
    if (!_connectionADO)
        return result;
    QStringList ids;
    for (const QString& id : caseIdsOfColumbarium(colId))
        if (!id.trimmed().isEmpty())
            ids << id;
    // mid() shortens the last slice by itself: 1,200 ids start slices at 0, 500 and 1000, the last
    // holding 200.
    for (qsizetype at = 0; at < ids.size(); at += kIdsPerStatement)
        copyAttribute(ids.mid(at, kIdsPerStatement), result);
    return result;
}

// Adds the cases of one slice to result and leaves the rows of earlier slices in place. Ids that
// the database does not return get no row.
void RequestColumb::copyAttribute(const QStringList& ids, TResult& result) {
    qvcarto::TUserContext* ctx = _setup.context;
    // Without a context the request runs with rights 1 and no zone list.
    const RestrictedZones zones(ctx ? ctx->getUserRights() : 1, ctx ? ctx->getLstZones() : QStringList());

    TBoundSelect select = boundInList(QStringLiteral("SELECT DISTINCT * FROM ") + _schema +
                                          QStringLiteral("KM_CARTO_EMPL WHERE ID_CARTO_EMPL IN ("),
                                      ids);
    zones.appendTo(select);
    WriteToLog(QStringLiteral("<copyAttribute> SQL Request") + select.shown);

    // Works and excluded are filled by the works request; the others are columns.
    QStringList columns{QStringLiteral("ID_CARTO_EMPL")};
    // The values come back in this order, so the loop over the fields must skip the same two
    // names. For OCCUPATION, TRAVAUX, ETAT the columns are the id, OCCUPATION and ETAT, and c
    // moves from 1 to 2 without counting TRAVAUX.
    for (const QString& f : std::as_const(_lstFieldsStat))
        if (f != QLatin1String("TRAVAUX") && f != QLatin1String("EXCLUS"))
            columns << f;
    const QDate r = _dtRef.date();
    runSelect(*_connectionADO, select, columns, [&](const QStringList& v) {
        const QString& id = v[0];
        QHash<QString, int> row;
        int c = 1;
        for (const QString& f : std::as_const(_lstFieldsStat)) {
            if (f == QLatin1String("TRAVAUX")) {
                // -1 here and 1 for EXCLUS are the values of a case without works; they stay
                // unless the second request finds some.
                row.insert(f, -1);
                continue;
            }
            if (f == QLatin1String("EXCLUS")) {
                row.insert(f, 1);
                continue;
            }
            const QString& text = v[c++];
            int value;
            if (f == QLatin1String("DATE_ECHEANCE"))
                value = dueDateClass(int(text.toDouble()), r);
            else if (f == QLatin1String("ID_BATI"))
                value = text.isEmpty() ? 0 : 1;
            else {
                // Going through double accepts a number written with decimals, such as "2.00",
                // which toInt would turn into 0. Empty or non-numeric text gives 0.
                value = int(text.toDouble());
                WriteToLog(QStringLiteral("<copyAttribute> result fld = ") + f + QStringLiteral(" value=") +
                           QString::number(value));
            }
            row.insert(f, value);
        }
        WriteToLog(QStringLiteral("<copyAttribute> idcarto  = ") + id);
        // Should an id come back in several rows, the last one replaces the others.
        result.insert(id, row);
    });

    if (!_setup.workManagement)
        return;
    TBoundSelect works;
    // The join serves the zone filter alone. Once that filter is added, works without a matching
    // location drop out, because NULL NOT IN (...) is not true in SQL.
    works.sql = works.shown =
        QStringLiteral("SELECT DISTINCT t.CD_T,t.CLE_EMPL,t.ID_CARTO_EMPL,t.DT_DEBUT_PREV,t.DT_DEBUT,"
                       "t.DT_FIN_PREV,t.DT_FIN,t.IMPACTE_TRAV,t.ACCESSIBLE FROM ") +
        _schema + QStringLiteral("KM_CARTO_TRAV t LEFT JOIN ") + _schema +
        QStringLiteral("KM_CARTO_EMPL e ON e.ID_CARTO_EMPL=t.ID_CARTO_EMPL");
    appendInList(works, QStringLiteral(" WHERE t.ID_CARTO_EMPL IN ("), ids);
    if (zones.applies()) {
        QStringList restricted;
        for (const QString& z : ctx->getLstZones())
            if (!z.isEmpty())
                restricted << z;
        appendInList(works, QStringLiteral(" and e.ID_DECOUP1 NOT IN ("), restricted);
    }
    WriteToLog(QStringLiteral("<copyAttribute> rqtWork ") + works.shown);
    // A case can have several works, so its distinct states are collected first and joined into
    // one value after the last row.
    QHash<QString, QList<int>> states;
    runSelect(*_connectionADO, works,
              {QStringLiteral("CD_T"), QStringLiteral("ID_CARTO_EMPL"), QStringLiteral("DT_DEBUT_PREV"),
               QStringLiteral("DT_DEBUT"), QStringLiteral("DT_FIN_PREV"), QStringLiteral("DT_FIN")},
              [&](const QStringList& v) {
                  int state = worksState(unixColumn(v[2]), unixColumn(v[3]), unixColumn(v[4]),
                                         unixColumn(v[5]), _dtRef);
                  // Works that the manager lists as removed for this case, with the same CD_T,
                  // count as -1 whatever their dates say.
                  if (_wMgr) {
                      const auto& removed = _wMgr->getDictZoneEmplDelete();
                      const auto it = removed.constFind(v[1]);
                      if (it != removed.cend() && it->getCD_T() == int(v[0].toDouble()))
                          state = -1;
                  }
                  QList<int>& set = states[v[1]];
                  if (!set.contains(state))
                      set << state;
              });
    // Works for a case that the first request did not return are ignored, so no half-filled row
    // appears. Any works row sets EXCLUS to 0, even if its state is -1. Both fields are written
    // only if they were asked for.
    for (auto it = states.cbegin(); it != states.cend(); ++it) {
        const auto row = result.find(it.key());
        if (row == result.end())
            continue;
        if (_lstFieldsStat.contains(QStringLiteral("TRAVAUX")))
            row->insert(QStringLiteral("TRAVAUX"), joinedWorksState(it.value()));
        if (_lstFieldsStat.contains(QStringLiteral("EXCLUS")))
            row->insert(QStringLiteral("EXCLUS"), 0);
    }
}

} // namespace mapdeck
