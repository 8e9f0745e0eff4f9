/*
 * Runs a statement through its Connection, keeps the whole result in memory and writes edited
 * records back one at a time. setSql analyses the text and rebuilds the parameter list; prepare
 * then joins text and converted values for open, execSql and addBatch. Opening copies the columns
 * into defs_ and the rows into rows_, and row_ walks over them. The state goes from Inactive to
 * Browse on opening, and to Edit or Insert until post or cancel. Edits live in editRow_ and reach
 * rows_ only once the database has accepted them.
 */
#include "AdoQuery.h"

#include "AdoConnection.h"
#include "AdoError.h"
#include "AdoNative_p.h"
#include "AdoTrace.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>

namespace ado {

// names and values run in parallel, one entry for each value to bind; the names serve the trace,
// the values go to the engine.
struct Query::Prepared {
    QString sql;
    QStringList names; // parameter of each "?" place, or empty names when positional
    QVariantList values;
};

namespace {

QString errorText(const QSqlError& e) {
    const QString t = e.databaseText().trimmed();
    // SQLite's words for no error, after a refusal of the driver itself: the driver's words.
    return t.isEmpty() || t == QLatin1String("not an error") ? e.driverText().trimmed() : t;
}

// Roughly the inverse of dataTypeOfMetaType, used to give nulls a type and to tell the column
// types of a reread. Text types and Unknown fall to QString.
QMetaType metaTypeOf(DataType t) {
    switch (t) {
    case DataType::Integer:
        return QMetaType(QMetaType::Int);
    case DataType::SmallInt:
        return QMetaType(QMetaType::Short);
    case DataType::LargeInt:
        return QMetaType(QMetaType::LongLong);
    case DataType::Float:
    case DataType::BCD:
        return QMetaType(QMetaType::Double);
    case DataType::Boolean:
        return QMetaType(QMetaType::Bool);
    case DataType::DateTime:
        return QMetaType(QMetaType::QDateTime);
    case DataType::Date:
        return QMetaType(QMetaType::QDate);
    case DataType::Time:
        return QMetaType(QMetaType::QTime);
    case DataType::Blob:
        return QMetaType(QMetaType::QByteArray);
    default:
        return QMetaType(QMetaType::QString);
    }
}

// A double with precision 2 becomes BCD, one with precision 0 or below becomes Float. One-byte
// integers are caught here because dataTypeOfMetaType would call them Unknown.
DataType dataTypeOf(const QSqlField& f) {
    switch (f.metaType().id()) {
    case QMetaType::Char:
    case QMetaType::UChar:
        return DataType::SmallInt;
    case QMetaType::Double:
    case QMetaType::Float:
        // A column with a precision is a decimal one.
        return f.precision() > 0 ? DataType::BCD : DataType::Float;
    default:
        return dataTypeOfMetaType(f.metaType());
    }
}

// Values as each engine keeps them: SQLite stores dates as ISO texts and booleans as 0/1.
QVariant bindValue(const Parameter& p, TTypeBase engine) {
    // A null still carries the parameter's type: an Integer one is sent as a null int, not as an
    // invalid variant.
    if (p.isNull())
        return QVariant(metaTypeOf(p.dataType));
    const QVariant& v = p.value();
    const int id = v.metaType().id();
    // Bytes loaded into a memo parameter go out as text, so that they are not bound as a blob.
    if ((p.dataType == DataType::Memo || p.dataType == DataType::FmtMemo) &&
        id == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    if (engine == tbPostGre && id == QMetaType::QDateTime) {
        // With its offset, as the wall-clock time it is: a DATE or TIMESTAMP column keeps the
        // day and hour given (the driver sends the UTC instant, which those columns read in the
        // server's zone), a TIMESTAMPTZ column the same instant.
        const QDateTime dt = v.toDateTime();
        // 14:30 on 10 March 2024 at one hour ahead of UTC is sent as
        // "2024-03-10T14:30:00.000+01:00".
        if (dt.isValid())
            return dt.toOffsetFromUtc(dt.offsetFromUtc()).toString(Qt::ISODateWithMs);
    }
    if (engine == tbSQLite) {
        if (id == QMetaType::QDateTime)
            return detail::isoDateTime(v.toDateTime());
        if (id == QMetaType::QDate)
            return detail::isoDateMidnight(v.toDate());
        if (id == QMetaType::Bool)
            return v.toBool() ? 1 : 0;
    }
    return v;
}

// The name is tested first, so a secret shows as "***" even when it is null or a blob. Blobs are
// shown by their size alone.
QString traceValue(const QString& name, const QVariant& v) {
    if (!name.isEmpty() && isSecretName(name))
        return QStringLiteral("***");
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    if (v.metaType().id() == QMetaType::QByteArray)
        return QStringLiteral("<%1 octets>").arg(v.toByteArray().size());
    return u'\'' + v.toString() + u'\'';
}

// A quote character inside the name is doubled so that it cannot end the identifier early: a"b
// becomes "a""b".
QString quoteIdent(const QString& name, TTypeBase engine) {
    if (engine == tbMySql)
        return u'`' + QString(name).replace(u'`', QLatin1String("``")) + u'`';
    return u'"' + QString(name).replace(u'"', QLatin1String("\"\"")) + u'"';
}

// The single table after FROM, without quotes; empty when the statement has none.
QString tableOfSelect(const QString& sql) {
    static const QRegularExpression from(QStringLiteral("\\bFROM\\s+([\\w.\"`\\[\\]]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = from.match(sql);
    if (!m.hasMatch())
        return {};
    // The capture may hold quoted parts and dots: "public"."clients" comes out as public.clients.
    QString t = m.captured(1);
    t.remove(u'"').remove(u'`').remove(u'[').remove(u']');
    return t;
}

} // namespace

Query::Query(Connection& connection) : connection_(&connection) {}
Query::~Query() = default;

// The SQL text and the parameters stay. The batch goes because its values were already converted
// for the previous connection's engine.
void Query::setConnection(Connection& connection) {
    close();
    batch_.clear();
    connection_ = &connection;
}

void Query::setSql(const QString& sql) {
    close();
    // positionalSql_ is null until a text has been analysed, so a first call is not taken for a
    // repeat. For an unchanged text the analysis and the waiting batch are kept.
    if (sql != sql_ || positionalSql_.isNull()) {
        // Batched rows hold values for the places of the old text and would not fit the new one.
        batch_.clear();
        sql_ = sql;
        placeNames_.clear();
        positionalSql_ = namedToPositional(sql, &placeNames_);
        textNames_.clear();
        QSet<QString> seen; // long IN lists: a set, not a scan per name
        for (const QString& name : std::as_const(placeNames_))
            if (!seen.contains(name.toUpper())) {
                seen.insert(name.toUpper());
                textNames_ << name;
            }
        // An emptied index makes prepare look up each place of the new text again.
        placeIndex_.clear();
    }
    // Without the parameter check the list belongs to the caller and is left untouched.
    if (!paramCheck_)
        return;
    // The same text again (a statement run row after row): the list it would rebuild is the
    // one already there.
    if (parameters_.count() == textNames_.size()) {
        // The comparison is exact and in order, so a name that changed only in case leads to a
        // rebuild with the new spelling.
        bool same = true;
        for (int i = 0; same && i < parameters_.count(); ++i)
            same = parameters_.at(i).name == textNames_.at(i);
        if (same)
            return;
    }
    // The parameters kept, by name: a new text of other names misses every one of them.
    QHash<QString, int> kept;
    // Going backwards lets the first parameter of a repeated name overwrite the later ones, which
    // agrees with findParam.
    for (int i = parameters_.count() - 1; i >= 0; --i)
        kept.insert(parameters_.at(i).name.toCaseFolded(), i);
    Parameters rebuilt;
    for (const QString& name : std::as_const(textNames_)) {
        const int at = kept.value(name.toCaseFolded(), -1);
        // A name already in the list keeps its type, direction, size and value, so changing the
        // text does not lose what was bound. A new name starts as Unknown and takes its type from
        // the first typed value.
        if (const Parameter* old = at >= 0 ? &parameters_.at(at) : nullptr) {
            rebuilt.createParameter(name, old->dataType, old->direction, old->size, old->value());
        } else {
            rebuilt.createParameter(name, DataType::Unknown, ParamDirection::Input, 0);
        }
    }
    // The assignment also brings over the rebuilt list's generation, which tells prepare that its
    // remembered positions are out of date.
    parameters_ = rebuilt;
}

// Gives the text to send and the values in the order of its "?" places, already converted for the
// engine. It is const yet refreshes the place index as it goes.
Query::Prepared Query::prepare() const {
    Prepared pr;
    const TTypeBase engine = connection_->engine();
    if (paramCheck_) {
        pr.sql = positionalSql_;
        pr.names = placeNames_;
        // Where each place's parameter sits, kept while the list keeps its parameters.
        if (placeGeneration_ != parameters_.generation() ||
            placeIndex_.size() != size_t(placeNames_.size())) {
            // -1 marks a place not yet resolved. When the generation and the size still match,
            // positions found by an earlier run are reused and no name table is built.
            placeIndex_.assign(size_t(placeNames_.size()), -1);
            placeGeneration_ = parameters_.generation();
        }
        pr.values.reserve(placeNames_.size());
        QHash<QString, int> byName; // filled on the first miss only
        for (qsizetype k = 0; k < placeNames_.size(); ++k) {
            const QString& name = placeNames_.at(k);
            int& at = placeIndex_[size_t(k)];
            // A generation does not change when a parameter is renamed through its public name
            // field, so each remembered position is checked against the name.
            if (at < 0 || at >= parameters_.count() ||
                parameters_.at(at).name.compare(name, Qt::CaseInsensitive) != 0) {
                if (byName.isEmpty())
                    for (int i = parameters_.count() - 1; i >= 0; --i)
                        byName.insert(parameters_.at(i).name.toUpper(), i);
                // An absent name stays at -1 and is looked up again at the next run.
                at = byName.value(name.toUpper(), -1);
            }
            // A place without a parameter is bound as a null text, so that the number of values
            // still equals the number of "?" marks.
            pr.values << (at >= 0 ? bindValue(parameters_.at(at), engine)
                                  : QVariant(QMetaType(QMetaType::QString)));
        }
    } else {
        // The text goes out exactly as written and the values follow the order of the list, so the
        // caller has to add parameters in the order of the places.
        pr.sql = sql_;
        pr.names.reserve(parameters_.count());
        pr.values.reserve(parameters_.count());
        for (int i = 0; i < parameters_.count(); ++i) {
            pr.names << parameters_.at(i).name;
            pr.values << bindValue(parameters_.at(i), engine);
        }
    }
    return pr;
}

// Appends the values in brackets, as in "... WHERE id = ? ['12']". It calls prepare again, so the
// trace shows the converted values.
QString Query::traceText() const {
    const Prepared pr = prepare();
    if (pr.values.isEmpty())
        return pr.sql;
    QStringList vals;
    for (qsizetype i = 0; i < pr.values.size(); ++i)
        vals << traceValue(pr.names.value(i), pr.values.at(i));
    return pr.sql + QStringLiteral(" [") + vals.join(QStringLiteral(", ")) + u']';
}

void Query::open() {
    openRows(false);
}

// Catalogue reads go without the aboutToSend call and the site text step. With keepAnswer, an
// answer the connection already holds for the same text and values is used instead of asking the
// database.
void Query::openCatalogue(bool keepAnswer) {
    openRows(true, keepAnswer);
}

// Tries the sources in turn: a kept answer, the PostgreSQL read that carries pending commands,
// then a direct or a prepared query. Whichever answers fills defs_ and rows_, puts the cursor on
// the first row and sets Browse.
void Query::openRows(bool catalogue, bool keepAnswer) {
    // Closing first means that an error further on leaves the query Inactive, not showing the
    // previous result.
    close();
    if (sql_.trimmed().isEmpty())
        throw Error(QStringLiteral("La commande SQL est vide."));
    const Prepared pr = prepare();
    // Traced before sending, so a statement that fails still appears in the trace.
    if (traceEnabled())
        trace(traceText());
    QList<QSqlField> answerFields;
    if (keepAnswer) {
        // Called before the kept answer is looked for, so that a hit does not bypass this check.
        connection_->requireLiveTransaction();
        std::vector<QVariantList> rows;
        if (connection_->keptCatalogueAnswer(pr.sql, pr.values, &answerFields, &rows)) {
            defs_.clear();
            for (const QSqlField& f : answerFields)
                defs_.push_back({f.name(), dataTypeOf(f), f.length(), f.precision()});
            rows_ = std::move(rows);
            row_ = 0;
            state_ = QueryState::Browse;
            return;
        }
    } else if (!catalogue) {
        connection_->aboutToSend(pr.sql);
    }
    // Shared by the direct and the prepared path. It copies columns and rows out of the driver's
    // query, which is then no longer needed, and empties both lists first so that a repeated call
    // would not add to an earlier result.
    auto read = [this, &answerFields](QSqlQuery& q) {
        const QSqlRecord rec = q.record();
        defs_.clear();
        answerFields.clear();
        for (int i = 0; i < rec.count(); ++i) {
            const QSqlField f = rec.field(i);
            answerFields << f;
            defs_.push_back({f.name(), dataTypeOf(f), f.length(), f.precision()});
        }
        rows_.clear();
        while (q.next()) {
            QVariantList row;
            row.reserve(rec.count());
            for (int i = 0; i < rec.count(); ++i)
                row << q.value(i);
            detail::mendDriverRow(q, row);
            rows_.push_back(std::move(row));
        }
        // next() returns false at the end of the rows and on an error alike; lastError tells them
        // apart. Rows read before an error are discarded, so a partial result is not taken for a
        // full one.
        if (q.lastError().isValid()) {
            defs_.clear();
            rows_.clear();
            throw Error(errorText(q.lastError()), q.lastError().nativeErrorCode());
        }
    };
    if (connection_->engine() == tbPostGre) {
        // The release and savepoint waiting go with the read, in one round trip.
        connection_->requireLiveTransaction();
        QList<QSqlField> fields;
        std::vector<QVariantList> rows;
        // False means that the connection did not do the read this way, and the ordinary path
        // below takes over.
        if (connection_->readWithPending(pr.sql, pr.values, &fields, &rows)) {
            defs_.clear();
            for (const QSqlField& f : fields)
                defs_.push_back({f.name(), dataTypeOf(f), f.length(), f.precision()});
            // Has to come before the move below, which empties rows.
            if (keepAnswer)
                connection_->keepCatalogueAnswer(pr.sql, pr.values, fields, rows);
            rows_ = std::move(rows);
            row_ = 0;
            state_ = QueryState::Browse;
            // A statement that alters the schema can make statements prepared earlier out of date,
            // so they are dropped once it has run.
            if (detail::looksLikeDdl(pr.sql))
                connection_->dropPreparedStatements();
            return;
        }
    }
    if (pr.values.isEmpty()) {
        connection_->requireLiveTransaction();
        QSqlQuery q(connection_->database());
        // The rows are copied in one pass, so the driver need not keep them for moving backwards.
        q.setForwardOnly(true);
        if (!q.exec(pr.sql))
            throw Error(errorText(q.lastError()), q.lastError().nativeErrorCode());
        read(q);
        q.finish();
    } else {
        // A text run again with new values (a check per save, a lookup per row) keeps the
        // statement the engine prepared for it.
        connection_->openPrepared(pr.sql, pr.values, read, catalogue);
    }
    if (keepAnswer)
        connection_->keepCatalogueAnswer(pr.sql, pr.values, answerFields, rows_);
    if (!catalogue) {
        bool reread = false;
        if (detail::anySiteTexts() &&
            (!pr.values.isEmpty() || detail::windowsText(connection_->database(), pr.sql))) {
            std::vector<QMetaType> types;
            // One type for each column, in column order, so that the reread can give values of the
            // types already announced in defs_.
            for (const FieldDef& d : defs_)
                types.push_back(metaTypeOf(d.dataType));
            reread = detail::rereadWithSiteTexts(connection_->database(), pr.sql, pr.values, rows_,
                                                 types);
        }
        // The repair works on the rows already read and is used only when they were not replaced
        // by the reread.
        if (!reread)
            detail::repairSiteTexts(connection_->database(), pr.sql, pr.values, rows_);
    }
    row_ = 0;
    state_ = QueryState::Browse;
    if (detail::looksLikeDdl(pr.sql))
        connection_->dropPreparedStatements();
}

// Returns the number of rows affected. Without values the text is sent directly; with values it
// goes through the connection's prepared statements.
int Query::execSql() {
    close();
    if (sql_.trimmed().isEmpty())
        throw Error(QStringLiteral("La commande SQL est vide."));
    const Prepared pr = prepare();
    if (traceEnabled())
        trace(traceText());
    connection_->aboutToSend(pr.sql);
    if (pr.values.isEmpty()) {
        connection_->requireLiveTransaction();
        int sent = 0;
        // True means that the connection has sent the text together with what was waiting, and
        // sent holds the count. Sending it again below would run the statement twice.
        if (connection_->executeWithPending(pr.sql, &sent))
            return sent;
        QSqlQuery q(connection_->database());
        if (!q.exec(pr.sql))
            throw Error(errorText(q.lastError()), q.lastError().nativeErrorCode());
        // Read while the query still holds its result; Qt gives -1 when the number cannot be
        // determined.
        const int n = q.numRowsAffected();
        if (detail::looksLikeDdl(pr.sql))
            connection_->dropPreparedStatements();
        return n;
    }
    return connection_->executePrepared(pr.sql, pr.values);
}

// Stores the values as they are now, so the same parameters can be set again for the next row
// without changing those already queued.
void Query::addBatch() {
    if (sql_.trimmed().isEmpty())
        throw Error(QStringLiteral("La commande SQL est vide."));
    Prepared pr = prepare();
    if (traceEnabled())
        trace(traceText());
    // The text is taken from the first row alone, since setSql empties the batch when the text
    // changes.
    if (batch_.empty())
        batchSql_ = pr.sql;
    batch_.push_back(std::move(pr.values));
}

int Query::execBatch(qsizetype* failedRow) {
    close();
    // Set before the empty batch returns, so the caller reads -1 in that case too.
    if (failedRow)
        *failedRow = -1;
    if (batch_.empty())
        return 0;
    std::vector<QVariantList> rows;
    // The batch is emptied before sending, so after a failure the next execBatch does not send the
    // same rows again.
    rows.swap(batch_);
    return connection_->executeBatch(batchSql_, rows, failedRow);
}

// Drops the result and any edit under way without writing it. The SQL text, the parameters and the
// waiting batch remain.
void Query::close() {
    state_ = QueryState::Inactive;
    defs_.clear();
    rows_.clear();
    row_ = 0;
    editRow_.clear();
    editOriginal_.clear();
}

void Query::first() {
    row_ = 0;
}
void Query::next() {
    // The cursor stops one past the last row, the position that eof recognises; further calls do
    // nothing.
    if (row_ < int(rows_.size()))
        ++row_;
}
bool Query::eof() const {
    return row_ >= int(rows_.size());
}
// True on the first record, not before it. With an empty result bof and eof are both true.
bool Query::bof() const {
    return row_ == 0;
}
// Counts from 1: with three rows it gives 1, 2, 3, then 0 past the end.
int Query::recNo() const {
    return eof() ? 0 : row_ + 1;
}
int Query::recordCount() const {
    return int(rows_.size());
}

Field Query::field(int index) const {
    if (index < 0 || index >= fieldCount())
        throw Error(
            QStringLiteral("Champ n° %1 inexistant (%2 champs).").arg(index).arg(fieldCount()));
    return Field(this, index);
}

// Ignores case and returns the first match, so of two joined columns with one name the later can
// be reached by index alone.
int Query::fieldIndex(const QString& name) const {
    for (size_t i = 0; i < defs_.size(); ++i)
        if (defs_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

bool Query::hasField(const QString& name) const {
    return fieldIndex(name) >= 0;
}

Field Query::fieldByName(const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0)
        throw Error(QStringLiteral("Champ « %1 » introuvable.").arg(name));
    return Field(this, i);
}

QStringList Query::fieldNames() const {
    QStringList names;
    for (const auto& d : defs_)
        names << d.name;
    return names;
}

const QVariant& Query::currentValue(int index) const {
    // A static value, so the returned reference stays valid when there is no row or no such column
    // to refer to.
    static const QVariant none;
    // During an edit the reader sees the pending values, while rows_ still has the stored ones.
    if (state_ == QueryState::Edit || state_ == QueryState::Insert)
        return editRow_.at(index);
    if (eof() || index < 0 || index >= fieldCount())
        return none;
    return rows_[size_t(row_)].at(index);
}

void Query::setCurrentValue(int index, const QVariant& value) {
    if (state_ != QueryState::Edit && state_ != QueryState::Insert)
        throw Error(QStringLiteral("La requête n'est pas en modification."));
    editRow_[index] = value;
}

void Query::edit() {
    // Calling it again during an edit does nothing, so changes already made are not overwritten.
    if (state_ != QueryState::Browse)
        return;
    if (eof())
        throw Error(QStringLiteral("Aucun enregistrement courant à modifier."));
    // The original row is kept beside the copy: post compares the two to find changed columns and
    // uses the original values to find the record.
    editOriginal_ = rows_[size_t(row_)];
    editRow_ = editOriginal_;
    state_ = QueryState::Edit;
}

void Query::insert() {
    if (state_ != QueryState::Browse)
        return;
    editOriginal_.clear();
    // One invalid value for each column. post takes invalid as "not set" and leaves the column
    // out, so the database applies its default.
    editRow_ = QVariantList(fieldCount());
    state_ = QueryState::Insert;
}

// rows_ was not touched by the edit, so going back to Browse is enough to show the stored values
// again.
void Query::cancel() {
    if (state_ == QueryState::Edit || state_ == QueryState::Insert)
        state_ = QueryState::Browse;
}

// Builds one INSERT or UPDATE from the pending row and runs it. When it throws, the state and the
// pending values stay, so the caller can correct them and post again, or cancel.
void Query::post() {
    if (state_ != QueryState::Edit && state_ != QueryState::Insert)
        return;
    const QString table = tableOfSelect(sql_);
    if (table.isEmpty())
        throw Error(
            QStringLiteral("Enregistrement impossible : la requête ne porte pas sur une table."));
    const TTypeBase engine = connection_->engine();
    QSqlDatabase db = connection_->database();
    QStringList sets, where;
    QVariantList values;
    // Wraps the value in a nameless parameter so that it gets the same engine conversions as a
    // bound one.
    auto asParam = [&](const QVariant& v, DataType t) {
        Parameter p(QString(), t, ParamDirection::Input, 0, v);
        return bindValue(p, engine);
    };
    QString sql;
    if (state_ == QueryState::Insert) {
        QStringList cols, marks;
        for (int i = 0; i < fieldCount(); ++i) {
            if (!editRow_[i].isValid())
                continue;
            cols << quoteIdent(defs_[size_t(i)].name, engine);
            marks << QStringLiteral("?");
            values << asParam(editRow_[i], defs_[size_t(i)].dataType);
        }
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(table, cols.join(u','), marks.join(u','));
    } else {
        for (int i = 0; i < fieldCount(); ++i) {
            // Both tests are needed: a null text and an empty one can compare equal, and without
            // the second test a change from one to the other would not be saved.
            if (editRow_[i] == editOriginal_[i] &&
                editRow_[i].isNull() == editOriginal_[i].isNull())
                continue;
            sets << quoteIdent(defs_[size_t(i)].name, engine) + QStringLiteral(" = ?");
            values << asParam(editRow_[i], defs_[size_t(i)].dataType);
        }
        // Nothing changed, so no statement is sent.
        if (sets.isEmpty()) {
            state_ = QueryState::Browse;
            return;
        }
        const QSqlIndex pk = db.primaryIndex(table);
        QStringList keys;
        for (int i = 0; i < pk.count(); ++i)
            keys << pk.fieldName(i);
        // Without a primary key the record is recognised by the original values of its columns,
        // leaving out blobs.
        if (keys.isEmpty())
            for (const auto& d : defs_)
                if (d.dataType != DataType::Blob)
                    keys << d.name;
        for (const QString& k : keys) {
            const int i = fieldIndex(k);
            // A key column that the query did not select has no original value to search with, so
            // the update is refused before anything is sent.
            if (i < 0)
                throw Error(
                    QStringLiteral("Enregistrement impossible : la clé « %1 » n'est pas lue "
                                   "par la requête.")
                        .arg(k));
            // In SQL "= NULL" matches no row, so a null key needs IS NULL, and then no value is
            // added for it.
            if (editOriginal_[i].isNull()) {
                where << quoteIdent(defs_[size_t(i)].name, engine) + QStringLiteral(" IS NULL");
            } else {
                where << quoteIdent(defs_[size_t(i)].name, engine) + QStringLiteral(" = ?");
                values << asParam(editOriginal_[i], defs_[size_t(i)].dataType);
            }
        }
        // The values of SET were collected before those of WHERE, the order of the "?" marks.
        // Changing the name in record 7 gives SET "nom" = ? WHERE "id" = ?, with the new name
        // first and 7 second.
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                  .arg(table, sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND ")));
    }
    QSqlQuery q(db);
    bool ok = q.prepare(sql);
    for (qsizetype i = 0; ok && i < values.size(); ++i)
        q.bindValue(int(i), values.at(i));
    if (traceEnabled())
        trace(sql);
    if (!ok || !q.exec())
        throw Error(errorText(q.lastError()), q.lastError().nativeErrorCode());
    // Memory is updated only after the database accepted the change. An inserted row goes to the
    // end of the list and becomes the current one; an edited row replaces the old one in place.
    if (state_ == QueryState::Insert) {
        rows_.push_back(editRow_);
        row_ = int(rows_.size()) - 1;
    } else {
        rows_[size_t(row_)] = editRow_;
    }
    state_ = QueryState::Browse;
}

} // namespace ado
