#include "UBddRequest.h"

#include "AdoConnection.h"
#include "AdoError.h"
#include "AdoParameters.h"
#include "AdoQuery.h"
#include "AdoSchema.h"
#include "Dialogs.h"
#include "UConnection.h"

#include "FormatSettings.h"
#include "RtlDateFormat.h"
#include "RtlDateTime.h"

#include <QDateTime>

#include <arpa/inet.h>
#include <climits>
#include <netdb.h>
#include <stdexcept>
#include <unistd.h>

namespace mapdeck {
namespace {

// Used for the readable text only; the statement that runs binds its values. An inner quote is
// doubled, so L'Orme is shown as 'L''Orme'.
QString quoted(const QString& v) {
    QString q = v;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// For statements without values, where the text run and the text shown are the same.
TBoundSelect plain(const QString& sql) {
    return {sql, sql, {}};
}

// head + ":V0" + middle ...: a statement of fixed text with bound values in given places.
TBoundSelect withValues(const QStringList& parts, const QStringList& values) {
    // Parts and values alternate, starting with a part: {"TYPE=", " AND CODE="} with
    // {"CONF_CARTO", "LOCK"} gives "TYPE=:V0 AND CODE=:V1". A part beyond the last value, such as
    // a closing parenthesis, is added alone; a value beyond the last part is ignored.
    TBoundSelect s;
    for (int i = 0; i < parts.size(); ++i) {
        s.sql += parts[i];
        s.shown += parts[i];
        if (i < values.size()) {
            s.sql += QStringLiteral(":V%1").arg(i);
            s.shown += quoted(values[i]);
            s.values << values[i];
        }
    }
    return s;
}

QString messageOf(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

} // namespace

// Cuts a long id list into pieces small enough for one IN list each. An empty input gives no
// slice, so callers that loop over the slices send no request at all.
QList<QStringList> sliceIds(const QStringList& ids, bool skipBlank) {
    QList<QStringList> slices;
    QStringList current;
    for (int i = 0; i < ids.size(); ++i) {
        if (!(skipBlank && ids[i].trimmed().isEmpty()))
            current << ids[i];
        // The cut follows the position in the input and comes after the id is added: 1200 ids give
        // slices of 501, 500 and 199. Skipped blanks still advance the position, so they make a
        // slice shorter and do not move the cut. The isEmpty test avoids an empty slice when a
        // whole stretch was blank.
        if (i >= 500 && i % 500 == 0 && !current.isEmpty()) {
            slices << current;
            current.clear();
        }
    }
    if (!current.isEmpty())
        slices << current;
    return slices;
}

QString quotedList(const QStringList& ids) {
    QStringList out;
    for (const QString& id : ids)
        out << quoted(id);
    return out.join(QLatin1Char(','));
}

// Adds text, the list and the closing parenthesis, so text must end with the opening one. It can
// be called several times on the same select, since the numbering goes on from the values already
// there.
void appendInList(TBoundSelect& select, const QString& text, const QStringList& ids) {
    select.sql += text;
    select.shown += text;
    // Room for the comma, the colon, the letter and a few digits per id, to avoid growing the text
    // again and again on lists of hundreds.
    select.sql.reserve(select.sql.size() + ids.size() * 7 + 1);
    select.values.reserve(select.values.size() + ids.size());
    bool first = true;
    for (const QString& id : ids) {
        if (!first) {
            select.sql += QLatin1Char(',');
            select.shown += QLatin1Char(',');
        }
        first = false;
        // The number is the index the value is about to take in select.values, so it must be read
        // before the value is added. After two zones, I0 and I1, the first id of a second list
        // becomes I2. runSelectValues relies on this match.
        select.sql += QLatin1String(":I") + QString::number(select.values.size());
        select.shown += QLatin1Char('\'');
        if (id.contains(QLatin1Char('\'')))
            select.shown += QString(id).replace(QLatin1Char('\''), QLatin1String("''"));
        else
            select.shown += id;
        select.shown += QLatin1Char('\'');
        select.values << id;
    }
    select.sql += QLatin1Char(')');
    select.shown += QLatin1Char(')');
}

// The tail follows the closing parenthesis in both texts and carries no values of its own.
TBoundSelect boundInList(const QString& head, const QStringList& ids, const QString& tail) {
    TBoundSelect s;
    appendInList(s, head, ids);
    s.sql += tail;
    s.shown += tail;
    return s;
}

RestrictedZones::RestrictedZones(int rights, const QStringList& zones) {
    // Bit 0 of rights lifts the restriction: rights of 1 or 3 leave zones_ empty, while 2 keeps
    // the zones.
    if (rights & 1)
        return;
    for (const QString& z : zones)
        if (!z.isEmpty())
            zones_ << z;
}

// The added text opens with "and", so the select must already have a WHERE clause with a condition
// in it.
void RestrictedZones::appendTo(TBoundSelect& select) const {
    if (applies())
        appendInList(select, QStringLiteral(" and ID_DECOUP1 NOT IN ("), zones_);
}

namespace {

// A value as text, as the query's fields give it.
// A null reads as empty text: PostgreSQL's typed nulls would otherwise read as "0".
QString textOf(const QVariant& v) {
    if (v.isNull())
        return {};
    // The common types are read straight from the variant's storage, without a conversion, because
    // this runs for each field of each row. Dates get a fixed format that does not depend on the
    // locale.
    switch (v.metaType().id()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::QString:
        return *static_cast<const QString*>(v.constData());
    case QMetaType::LongLong:
        return QString::number(*static_cast<const qlonglong*>(v.constData()));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

} // namespace

QString valueText(const QVariant& v) {
    return textOf(v);
}

// Gives the same result as converting the text, without building it for the common types. Null,
// unreadable text and numbers outside int all read as 0.
int valueInt(const QVariant& v) {
    if (v.isNull())
        return 0;
    switch (v.metaType().id()) {
    case QMetaType::LongLong: {
        const qlonglong n = *static_cast<const qlonglong*>(v.constData());
        // A plain cast would wrap: 3000000000 would turn into a negative number, where toInt on
        // the same text gives 0.
        return n >= INT_MIN && n <= INT_MAX ? int(n) : 0; // as the text's toInt
    }
    case QMetaType::Int:
        return *static_cast<const int*>(v.constData());
    case QMetaType::QString:
        return static_cast<const QString*>(v.constData())->toInt();
    default:
        return textOf(v).toInt();
    }
}

void runSelect(ado::Connection& connection, const TBoundSelect& select, const QStringList& columns,
               const std::function<void(const QStringList&)>& row) {
    // One list is reused for all rows, so the callback must copy what it wants to keep rather than
    // hold on to the reference.
    QStringList current;
    runSelectValues(connection, select, columns, [&](const QVariantList& v) {
        current.clear();
        for (const QVariant& x : v)
            current << textOf(x);
        row(current);
    });
}

void runSelectValues(ado::Connection& connection, const TBoundSelect& select,
                     const QStringList& columns,
                     const std::function<void(const QVariantList&)>& row) {
    // The connection may still be closed at this point; callers going through runSelect need not
    // open it themselves.
    qvcarto::Connection::openOnDemand(connection);
    // Places in the order of the text, each one the value its number names (":I3", ":V0").
    QStringList order;
    const QString positional = ado::namedToPositional(select.sql, &order);
    QVariantList values;
    // A name's number is an index into select.values, so a name that appears twice in the text
    // gets its value bound twice, once for each place.
    values.reserve(order.size());
    for (const QString& name : std::as_const(order)) {
        bool ok = false;
        const int n = name.mid(1).toInt(&ok);
        const QChar kind = name.isEmpty() ? QChar() : name.at(0).toUpper();
        // A name with another letter, without a number or with an index past the values stops the
        // request before it reaches the database, rather than binding a wrong value.
        if (!ok || (kind != u'I' && kind != u'V') || n < 0 || n >= select.values.size())
            throw ado::Error(QStringLiteral("Paramètre « %1 » introuvable.").arg(name));
        values << select.values[n];
    }
    // Batches of hundreds of ids come back with the same text: the connection keeps it
    // prepared, and the rows are read as they come.
    connection.selectPrepared(positional, values, columns, row);
}

void showRequestError(const QString& statement, const QString& message) {
    dialogs::MessageDlg(QStringLiteral("Une erreur est survenue dans la requête (") + statement +
                            QStringLiteral(") :") + message,
                        dialogs::mtError, dialogs::MsgDlgButtons{dialogs::mbOK});
}

// The schema is kept with its dot so that it can be put directly before a table name: "CIM"
// becomes "CIM.", "CIM." is left alone, and an empty one adds nothing. The connection text is
// stored too, because the lock checks use it to ask for a connection again.
void TBddRequest::initConnection(const QString& conStr, const QString& schem) {
    connectString = conStr;
    if (schem.isEmpty())
        schema.clear();
    else if (schem.contains(QLatin1Char('.')))
        schema = schem;
    else
        schema = schem + QLatin1Char('.');
    connectionADO = qvcarto::Connection::getConnection(conStr);
}

// Turns a missing connection into an exception with the reason. Methods that call it inside their
// try block show that reason in a dialog; from the others it reaches the caller.
ado::Connection& TBddRequest::connection() {
    if (!connectionADO)
        throw std::runtime_error(qvcarto::Connection::getErrorMessage().toStdString());
    return *connectionADO;
}

QStringList TBddRequest::column(const TBoundSelect& select, const QString& name) {
    QStringList out;
    runSelect(connection(), select, {name}, [&](const QStringList& v) { out << v[0]; });
    return out;
}

// When several rows match, the last one read wins. No row and an empty value both give an empty
// text, so callers cannot tell them apart.
QString TBddRequest::lastValue(const TBoundSelect& select, const QString& name) {
    const QStringList values = column(select, name);
    return values.isEmpty() ? QString() : values.last();
}

TDictOjbString TBddRequest::pairs(const TBoundSelect& select, const QString& key,
                                  const QString& value, bool skipEmptyValue, bool skipEmptyKey) {
    TDictOjbString dict;
    runSelect(connection(), select, {key, value}, [&](const QStringList& v) {
        // Asking to skip empty values also drops rows with an empty key, even when skipEmptyKey is
        // false.
        if ((skipEmptyKey || skipEmptyValue) && v[0].isEmpty())
            return;
        if (skipEmptyValue && v[1].isEmpty())
            return;
        dict.insert(v[0], TOjbString(v[1]));
    });
    return dict;
}

QString TBddRequest::getPathProject() {
    return lastValue(plain(QStringLiteral("SELECT VALEUR FROM ") + schema +
                           QStringLiteral("KM_DIV WHERE TYPE='CONF_CARTO' AND CODE='CARTO_PROJET' ")),
                     QStringLiteral("VALEUR"));
}

QString TBddRequest::getCharSeparator() {
    return lastValue(plain(QStringLiteral("SELECT VALEUR FROM ") + schema +
                           QStringLiteral("KM_DIV WHERE TYPE='CONF_CARTO' AND CODE='CARTO_ID_SEP' ")),
                     QStringLiteral("VALEUR"));
}

// The version is optional information: on any failure it reads as empty, without a dialog, just as
// when the row is absent.
QString TBddRequest::getBddVersion() {
    try {
        return lastValue(withValues({QStringLiteral("SELECT VERSION_BD FROM ") + schema +
                                         QStringLiteral("APPLI WHERE APPLI_AP=")},
                                    {QStringLiteral("CIM")}),
                         QStringLiteral("VERSION_BD"));
    } catch (const std::exception&) {
        return QString();
    }
}

// Reads which layer and which field hold the plots and the cemeteries. A row with VALEUR "TOMBE"
// and PARAM "Emplacements:ID" gives NAME_EMPLACEMENT = Emplacements and FLD_EMPLACEMENT_ID_CARTO =
// ID. Rows of other families are ignored.
TDictOjbString TBddRequest::getCartoParameters() {
    TDictOjbString dict;
    const TBoundSelect s =
        withValues({QStringLiteral("SELECT VALEUR,PARAM FROM ") + schema +
                        QStringLiteral("KM_DIV WHERE TYPE="),
                    QStringLiteral(" AND CODE=")},
                   {QStringLiteral("CONF_CARTO"), QStringLiteral("FAM_SURF")});
    auto add = [&](const QString& k, const QString& v) {
        // A second row for the same family is refused, since the map could not know which layer to
        // use. The exception leaves through runSelect, and the caller gets no partial dictionary.
        if (dict.contains(k))
            throw std::runtime_error("clé en double : " + k.toStdString());
        dict.insert(k, TOjbString(v));
    };
    runSelect(connection(), s, {QStringLiteral("VALEUR"), QStringLiteral("PARAM")},
              [&](const QStringList& v) {
                  const bool tombe = v[0].compare(QLatin1String("TOMBE"), Qt::CaseInsensitive) == 0;
                  const bool cim = v[0].compare(QLatin1String("CIMETIERE"), Qt::CaseInsensitive) == 0;
                  if (!tombe && !cim)
                      return;
                  const QStringList parts = v[1].split(QLatin1Char(':'));
                  // Both the layer and the field are needed; anything after a second colon is
                  // ignored.
                  if (parts.size() < 2)
                      throw std::runtime_error("paramètre incomplet : " + v[1].toStdString());
                  add(tombe ? QStringLiteral("NAME_EMPLACEMENT") : QStringLiteral("NAME_DECOUP1"),
                      parts[0]);
                  add(tombe ? QStringLiteral("FLD_EMPLACEMENT_ID_CARTO")
                            : QStringLiteral("FLD_DECOUP1_NOM"),
                      parts[1]);
              });
    return dict;
}

// Cemeteries without a plan id or without a name are left out, whereas getMnemoCemetery keeps its
// rows even when either side is empty.
TDictOjbString TBddRequest::getMameCemetery() {
    return pairs(withValues({QStringLiteral("SELECT PLAN_A,NOM_A FROM ") + schema +
                                 QStringLiteral("KM_ADR WHERE FAM_A=")},
                            {QStringLiteral("CIM")}),
                 QStringLiteral("PLAN_A"), QStringLiteral("NOM_A"), true, true);
}

TDictOjbString TBddRequest::getMnemoCemetery() {
    return pairs(withValues({QStringLiteral("SELECT PLAN_A,MNEMO_A FROM ") + schema +
                                 QStringLiteral("KM_ADR WHERE FAM_A=")},
                            {QStringLiteral("CIM")}),
                 QStringLiteral("PLAN_A"), QStringLiteral("MNEMO_A"), false, false);
}

TDictOjbString TBddRequest::getDecoupNamefromID() {
    const TBoundSelect s = plain(QStringLiteral("SELECT ID_DECOUP1,CLE1_S FROM ") + schema +
                                 QStringLiteral("KM_SUBDIV"));
    TDictOjbString dict;
    // On a failure the user sees the statement and the rows read so far are still returned, so an
    // empty or short result does not prove that the table holds no more.
    try {
        runSelect(connection(), s, {QStringLiteral("ID_DECOUP1"), QStringLiteral("CLE1_S")},
                  [&](const QStringList& v) {
                      if (!v[0].isEmpty())
                          dict.insert(v[0], TOjbString(v[1]));
                  });
    } catch (const std::exception& e) {
        showRequestError(s.shown, messageOf(e));
    }
    return dict;
}

QStringList TBddRequest::idCartoList() {
    const TBoundSelect s = plain(QStringLiteral("SELECT DISTINCT ID_CARTO_EMPL FROM ") + schema +
                                 QStringLiteral("KM_CARTO_EMPL"));
    QStringList out;
    try {
        runSelect(connection(), s, {QStringLiteral("ID_CARTO_EMPL")},
                  [&](const QStringList& v) { out << v[0]; });
    } catch (const std::exception& e) {
        showRequestError(s.shown, messageOf(e));
    }
    return out;
}

QStringList TBddRequest::getEmplForZone(const QString& idSubdiv) {
    const TBoundSelect s = withValues({QStringLiteral("SELECT ID_CARTO_EMPL FROM ") + schema +
                                           QStringLiteral("KM_CARTO_EMPL WHERE ID_DECOUP1 = ")},
                                      {idSubdiv});
    QStringList out;
    try {
        runSelect(connection(), s, {QStringLiteral("ID_CARTO_EMPL")},
                  [&](const QStringList& v) { out << v[0]; });
    } catch (const std::exception& e) {
        showRequestError(s.shown, messageOf(e));
    }
    return out;
}

QString TBddRequest::getNumEmplForIdCarto(const QString& idCarto) {
    // An id may arrive already quoted, in which case an empty one is a pair of quotes. Neither
    // form is worth a request.
    if (idCarto.isEmpty() || idCarto == QLatin1String("''"))
        return QString();
    const TBoundSelect s = withValues({QStringLiteral("SELECT NUM_EMPL_COURT FROM ") + schema +
                                           QStringLiteral("KM_CARTO_EMPL WHERE ID_CARTO_EMPL = ")},
                                      {idCarto});
    try {
        return lastValue(s, QStringLiteral("NUM_EMPL_COURT"));
    } catch (const std::exception& e) {
        showRequestError(s.shown, messageOf(e));
        return QString();
    }
}

// Answers whether at least one id of the list is known to the table behind the layer type; it does
// not check that all of them are.
bool TBddRequest::isIndexed(const QString& lstID, const QString& layerType) {
    if (lstID.isEmpty() || lstID == QLatin1String("''"))
        return false;
    QStringList ids = lstID.split(QLatin1Char(','));
    // The host may send the ids already quoted; the values bound are the ids themselves.
    for (QString& id : ids) {
        id = id.trimmed();
        // Takes off the outer quotes and undoes the doubling: 'L''Orme' becomes L'Orme. Without
        // this the bound value would contain the quotes and match nothing.
        if (id.size() >= 2 && id.startsWith(QLatin1Char('\'')) && id.endsWith(QLatin1Char('\'')))
            id = id.mid(1, id.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
    }
    QString head;
    if (layerType == QLatin1String("EMPLACEMENT"))
        head = QStringLiteral("SELECT ID_CARTO_EMPL FROM ") + schema +
               QStringLiteral("KM_CARTO_EMPL WHERE ID_CARTO_EMPL IN (");
    else if (layerType == QLatin1String("DECOUP1"))
        head = QStringLiteral("SELECT PLAN_A FROM ") + schema +
               QStringLiteral("KM_ADR WHERE FAM_A='CIM' AND PLAN_A IN (");
    else if (layerType == QLatin1String("DECOUP2"))
        head = QStringLiteral("SELECT * FROM ") + schema +
               QStringLiteral("KM_SUBDIV WHERE ID_DECOUP1 IN (");
    else if (layerType == QLatin1String("BATI"))
        head = QStringLiteral("SELECT ID_CARTO_EMPL FROM ") + schema +
               QStringLiteral("KM_CARTO_EMPL WHERE ID_BATI IN (");
    // An empty head means that the layer type is none of the four above; the user is told and the
    // answer is false.
    if (head.isEmpty()) {
        showRequestError(QString(), QStringLiteral("requête vide"));
        return false;
    }
    const TBoundSelect s = boundInList(head, ids);
    bool found = false;
    try {
        // This request does not go through runSelectValues, so it opens the connection itself. It
        // needs only to know whether a first row exists, and therefore names no column to read.
        qvcarto::Connection::openOnDemand(connection());
        ado::Query query(connection());
        query.setSql(s.sql);
        // boundInList starts from an empty select, so the names run from I0 in the order of the
        // values.
        for (int i = 0; i < s.values.size(); ++i)
            query.parameters().paramByName(QStringLiteral("I%1").arg(i)).setValue(s.values[i]);
        query.open();
        found = !query.eof();
        query.close();
    } catch (const std::exception& e) {
        showRequestError(s.shown, messageOf(e));
        return false;
    }
    return found;
}

// Narrows lstID to the plots that lie in the given zones. No zone means no authorised plot, not
// all of them.
QStringList TBddRequest::initAuthorizedEmpl(const QStringList& lstID, const QString& lstIdSubdiv) {
    QStringList out;
    if (lstIdSubdiv.isEmpty())
        return out;
    const QStringList subdivs = lstIdSubdiv.split(QLatin1Char(','));
    // Every slice carries the full zone list again, followed by its own ids. A slice that fails is
    // reported and the next ones still run, so the result can be partial.
    for (const QStringList& slice : sliceIds(lstID, false)) {
        TBoundSelect s = boundInList(QStringLiteral("SELECT ID_CARTO_EMPL FROM ") + schema +
                                         QStringLiteral("KM_CARTO_EMPL WHERE ID_DECOUP1 IN ("),
                                     subdivs);
        appendInList(s, QStringLiteral(" AND ID_CARTO_EMPL IN ("), slice);
        try {
            runSelect(connection(), s, {QStringLiteral("ID_CARTO_EMPL")},
                      [&](const QStringList& v) { out << v[0]; });
        } catch (const std::exception& e) {
            showRequestError(s.shown, messageOf(e));
        }
    }
    return out;
}

bool TBddRequest::isExistTable(const QString& tableName) {
    qvcarto::Connection::openOnDemand(connection());
    const QStringList tables = connection().database().tables(QSql::Tables);
    // Engines fold unquoted names differently, Oracle to capitals and PostgreSQL to small letters,
    // so both spellings are tried. A table created with mixed case is not found.
    return tables.contains(tableName.toUpper()) || tables.contains(tableName.toLower());
}

bool TBddRequest::IsApplicationUpdate() {
    const QStringList values =
        column(withValues({QStringLiteral("SELECT VALEUR FROM ") + schema +
                               QStringLiteral("KM_DIV WHERE TYPE="),
                           QStringLiteral(" AND CODE=")},
                          {QStringLiteral("CONF_CARTO"), QStringLiteral("CARTO_UPDATE")}),
               QStringLiteral("VALEUR"));
    // One row set to YES is enough, in any letter case.
    for (const QString& v : values)
        if (v.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Updates the CONF_CARTO row of this code, or inserts it when there is none. The return value
// tells whether the write went through; a failure has already been shown to the user.
bool TBddRequest::writeSetting(const QString& code, const QString& value) {
    const TBoundSelect select =
        withValues({QStringLiteral("SELECT VALEUR FROM ") + schema +
                        QStringLiteral("KM_DIV WHERE TYPE="),
                    QStringLiteral(" AND CODE=")},
                   {QStringLiteral("CONF_CARTO"), code});
    TBoundSelect write;
    try {
        // What counts is that a row exists, not what it holds: a row with an empty value is
        // updated, not inserted a second time.
        const bool exists = !column(select, QStringLiteral("VALEUR")).isEmpty();
        write = exists ? withValues({QStringLiteral("UPDATE ") + schema +
                                         QStringLiteral("KM_DIV SET VALEUR="),
                                     QStringLiteral(" WHERE TYPE="), QStringLiteral(" AND CODE=")},
                                    {value, QStringLiteral("CONF_CARTO"), code})
                       : withValues({QStringLiteral("INSERT INTO ") + schema +
                                         QStringLiteral("KM_DIV (TYPE,CODE,VALEUR) VALUES ("),
                                     QStringLiteral(","), QStringLiteral(","), QStringLiteral(")")},
                                    {QStringLiteral("CONF_CARTO"), code, value});
        // The select above has already opened the connection. The names V0 to V2 follow the order
        // of the chosen statement: the value comes first in the update and last in the insert.
        ado::Query query(connection());
        query.setSql(write.sql);
        for (int i = 0; i < write.values.size(); ++i)
            query.parameters().paramByName(QStringLiteral("V%1").arg(i)).setValue(write.values[i]);
        query.execSql();
        return true;
    } catch (const std::exception& e) {
        // While the first select has not succeeded, write is still empty, so the select is the
        // statement to show.
        showRequestError(write.shown.isEmpty() ? select.shown : write.shown, messageOf(e));
        return false;
    }
}

bool TBddRequest::SetApplicationUpdate() {
    return writeSetting(QStringLiteral("CARTO_UPDATE"), QStringLiteral("YES"));
}

quint32 TBddRequest::getMsgHandle() {
    const TBoundSelect s = withValues({QStringLiteral("SELECT VALEUR FROM ") + schema +
                                           QStringLiteral("KM_DIV WHERE CODE="),
                                       QStringLiteral(" AND TYPE=")},
                                      {QStringLiteral("ID_HANDLE_MSG"), QStringLiteral("CONF_CARTO")});
    try {
        bool ok = false;
        const qint64 v = lastValue(s, QStringLiteral("VALEUR")).toLongLong(&ok);
        // Keeps the low 32 bits, so a handle stored as a negative number comes back as its
        // unsigned form: "-1" gives 4294967295. Missing or unreadable text gives 0.
        return ok ? quint32(quint64(v) & 0xFFFFFFFFu) : 0;
    } catch (const std::exception& e) {
        showRequestError(s.shown, messageOf(e));
        return 0;
    }
}

QString TBddRequest::getLocalIP() {
    char name[256] = {};
    // The last byte of the zeroed buffer is left out of the call, so the name stays terminated
    // even if it is cut.
    if (gethostname(name, sizeof name - 1) != 0)
        return QStringLiteral("7.0.0.1");
    addrinfo hints{};
    // Limiting the lookup to IPv4 is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) != 0 || !found)
        return QStringLiteral("7.0.0.1");
    char text[INET_ADDRSTRLEN] = {};
    // The address is copied to text before freeaddrinfo releases the list that holds it. Only the
    // first result is used.
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr, text, sizeof text);
    freeaddrinfo(found);
    return QString::fromLatin1(text);
}

namespace {

// SetLock writes its time in the default short date and long time formats, so the text depends on
// the settings of the station that takes the lock.
QString lockStampFormat() {
    const rtl::FormatSettings& f = rtl::DefaultFormatSettings();
    return f.ShortDateFormat + QLatin1Char(' ') + f.LongTimeFormat;
}

} // namespace

// Tells whether another station holds a fresh lock. The value has the form "address;time", as
// SetLock writes it.
bool TBddRequest::IsLocked() {
    if (!connectionADO)
        connectionADO = qvcarto::Connection::getConnection(connectString);
    const QStringList values =
        column(withValues({QStringLiteral("SELECT VALEUR FROM ") + schema +
                               QStringLiteral("KM_DIV WHERE TYPE="),
                           QStringLiteral(" AND CODE=")},
                          {QStringLiteral("CONF_CARTO"), QStringLiteral("LOCK")}),
               QStringLiteral("VALEUR"));
    const QString me = getLocalIP();
    const rtl::TDateTime now = rtl::Now();
    for (const QString& v : values) {
        if (v.isEmpty())
            continue;
        const QStringList parts = v.split(QLatin1Char(';'));
        // A value without a time raises an error instead of counting as free, so callers must
        // expect an exception as well as a yes or no.
        if (parts.size() < 2)
            throw std::runtime_error("verrou illisible : " + v.toStdString());
        const rtl::TDateTime stamp = rtl::StrToDateTime(parts[1]); // raises when unreadable
        // The station's own lock never bars it. Another one holds for 360 seconds: taken at
        // 10:00:00, it still counts at 10:05:59 and no longer at 10:06:00. Nothing here deletes
        // it; it simply stops counting.
        if (parts[0].compare(me, Qt::CaseInsensitive) != 0 && rtl::IncSecond(stamp, 360) > now)
            return true;
    }
    return false;
}

// Differs from IsLocked in two ways: the address is not compared, so this station's own fresh lock
// counts too, and an unreadable time is passed over instead of raising an error.
bool TBddRequest::IsPlanEditLocked() {
    if (!connectionADO)
        connectionADO = qvcarto::Connection::getConnection(connectString);
    const QStringList values =
        column(withValues({QStringLiteral("SELECT VALEUR FROM ") + schema +
                               QStringLiteral("KM_DIV WHERE TYPE="),
                           QStringLiteral(" AND CODE=")},
                          {QStringLiteral("CONF_CARTO"), QStringLiteral("LOCK")}),
               QStringLiteral("VALEUR"));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QString& v : values) {
        const qsizetype at = v.lastIndexOf(QLatin1Char(';'));
        if (at < 0)
            continue;
        const QString t = v.mid(at + 1).trimmed();
        // ISO text is tried first, then day/month/year. A time without a zone is taken as local,
        // and toUTC brings it to the same clock as now before the 360 seconds are added.
        QDateTime when = QDateTime::fromString(t, Qt::ISODate);
        if (!when.isValid())
            when = QDateTime::fromString(t, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        // A time nobody can read proves nothing: held forever it would bar every station.
        if (when.isValid() && when.toUTC().addSecs(360) > now)
            return true;
    }
    return false;
}

// Looks neither at the address nor at the time: a LOCK row with any text in it gives true, however
// old it is.
bool TBddRequest::IsLockedOtherMachine() {
    if (!connectionADO)
        connectionADO = qvcarto::Connection::getConnection(connectString);
    const QStringList values =
        column(withValues({QStringLiteral("SELECT VALEUR FROM ") + schema +
                               QStringLiteral("KM_DIV WHERE TYPE="),
                           QStringLiteral(" AND CODE=")},
                          {QStringLiteral("CONF_CARTO"), QStringLiteral("LOCK")}),
               QStringLiteral("VALEUR"));
    for (const QString& v : values)
        if (!v.isEmpty())
            return true;
    return false;
}

// Writes without checking who holds the lock, so a caller that must respect another station asks
// first. Calling it again renews the time, which starts the 360 seconds afresh.
bool TBddRequest::SetLock() {
    return writeSetting(QStringLiteral("LOCK"), getLocalIP() + QLatin1Char(';') +
                                                    rtl::FormatDateTime(lockStampFormat(), rtl::Now()));
}

bool TBddRequest::UnLock() {
    // The row is kept and only its value is overwritten, so the next SetLock updates it instead of
    // inserting a new one.
    return writeSetting(QStringLiteral("LOCK"), QStringLiteral(""));
}

void TBddRequest::closeConnexion() {
    // The query lives for one request; the pooled connection stays open in the pool.
}

} // namespace mapdeck
