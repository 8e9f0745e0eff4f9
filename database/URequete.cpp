/*
 * Runs SQL statements through an ado::Query and keeps, beside each one, the readable form that
 * logs, traces and script files need. SetSql classifies the text and adapts it to the database,
 * parameters are then set, and Execute sends the statement or, in script mode, captures it in a
 * pair of DDL and DML files whose names are globals shared by all queries. ExecuteBatch runs one
 * text with many sets of values, ExecuteGroup several texts without parameters on one connection.
 * Engine errors are logged, kept for TakeLastStatementError and answered with false, but a
 * transaction ended by the engine is thrown as EStepTransactionLost unless another exception is
 * already unwinding.
 */
#include "URequete.h"

#include "AdoConnection.h"
#include "Dialogs.h"
#include "UAdoCnx.h"
#include "UConnexion.h"
#include "UData.h"
#include "UDbServices.h"
#include "UFonctionsSql.h"
#include "UPrivateFile.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <algorithm>
#include <exception>
#include <utility>

namespace database {

// Empty until CaptureStatement opens the first pair of files; that emptiness is its test for "no
// pair yet". CurrentDmlScript is set together with it and is also where WriteCommit writes in
// script mode.
QString CurrentDdlScript;
QString CurrentDmlScript;
// StatementNumber for which the present pair was opened. The first pair is noted as part 0
// whatever the statement's own number is.
int CurrentScriptPart = 0;

namespace {

// Milliseconds since the first call, which starts the timer. Only the difference between two
// results means something.
qint64 tickCount() {
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

// Capitals without changing the length, so that positions found in it hold in the text.
QString sameLengthUpper(const QString& text) {
    // Character by character, since QString::toUpper can lengthen a text ("ß" becomes "SS") and
    // would shift every position after it.
    QString u = text;
    for (QChar& c : u)
        c = c.toUpper();
    return u;
}

// Puts the suffix in place of the last extension: "maj.v2.sql" with "_DDL.sql" gives
// "maj.v2_DDL.sql". The chop takes the extension and its dot, 3 + 1 characters here; a name
// without extension just gets the suffix added.
QString withSuffix(const QString& scriptFile, const QString& suffix) {
    const QFileInfo fi(scriptFile);
    QString base = scriptFile;
    if (!fi.suffix().isEmpty())
        base.chop(fi.suffix().size() + 1);
    return base + suffix;
}

// Value of a parameter as the script files write it: texts (and dates, so that the script runs)
// as literals of the connection's dialect, numbers in the fixed form, "NULL" for Null. An empty
// text stays an empty literal: it was bound as such, not as Null.
QString scriptValue(const ado::Parameter& p, ado::TTypeBase kind) {
    if (p.isNull())
        return QStringLiteral("NULL");
    const QVariant& v = p.value();
    auto quoted = [kind](const QString& s) {
        return s.isEmpty() ? QStringLiteral("''") : cFonctionsSql::QuotedSqlFor(kind, s);
    };
    switch (v.metaType().id()) {
    case QMetaType::QDateTime:
        return quoted(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    case QMetaType::QDate:
        return quoted(v.toDate().toString(QStringLiteral("yyyy-MM-dd")));
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits are what a double holds for certain, so 0.1 is written "0.1"
        // and not with its binary remainder. QString::number uses a decimal point whatever the
        // locale.
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QByteArray:
        // Bytes have no literal form here: unless the parameter is declared as text, the script
        // shows NULL in their place.
        if (!ado::isTextType(p.dataType))
            return QStringLiteral("NULL");
        return quoted(QString::fromUtf8(v.toByteArray()));
    default:
        break;
    }
    // A value declared as text is quoted even when the variant holds something else, such as an
    // integer; what remains, mainly whole numbers, is written bare.
    if (ado::isTextType(p.dataType) || v.metaType().id() == QMetaType::QString)
        return quoted(v.toString());
    return v.toString();
}

// toCaseFolded without its tables for the plain names parameters have.
QString foldedName(const QString& name) {
    // A first character outside ASCII hands the whole name to toCaseFolded, so the result is the
    // same as toCaseFolded in every case. A name without capitals is returned as it is, sharing
    // its data.
    bool upper = false;
    for (const QChar c : name) {
        if (c.unicode() >= 0x80)
            return name.toCaseFolded();
        upper = upper || (c >= u'A' && c <= u'Z');
    }
    if (!upper)
        return name;
    // Left uninitialized because the loop below writes each of its characters exactly once.
    QString out(name.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (const QChar c : name)
        *d++ = c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c;
    return out;
}

// Decides where a parameter name ends, for ToPositionalParams as well as for the trace functions;
// both sides must agree on it. Accented letters and digits count as name characters.
bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// Copies `text`, quoted literals as they are; at each ":" outside them, `match(at, value)` gives
// the length of the name starting at `at` that `value` replaces, or -1 to keep the text.
template <class Match>
QString writeNames(const QString& text, Match match) {
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        // A doubled quote needs no special case: 'l''eau' is read as two literals side by side and
        // copied unchanged. When the closing quote is missing, j reaches n, mid stops at the end
        // of the text and the loop ends.
        if (c == u'\'') {
            qsizetype j = i + 1;
            while (j < n && text.at(j) != u'\'')
                ++j;
            out += QStringView(text).mid(i, j + 1 - i);
            i = j + 1;
            continue;
        }
        QString value;
        if (c == u':') {
            // Scanning goes on in `text` after the name, not in the value just written, so a value
            // that itself holds ":b" is not replaced within the same pass.
            if (const qsizetype length = match(i + 1, value); length >= 0) {
                out += value;
                i += 1 + length;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

// Replaces every ":name" (whole name, letters ignoring case) outside quoted literals.
QString writeIn(const QString& text, const QString& name, const QString& value) {
    const qsizetype n = text.size();
    return writeNames(text, [&](qsizetype at, QString& out) -> qsizetype {
        // The second test refuses the start of a longer name: "id" does not match in ":id2",
        // because "2" is still a name character.
        if (text.mid(at, name.size()).compare(name, Qt::CaseInsensitive) != 0 ||
            (at + name.size() < n && isNameChar(text.at(at + name.size()))))
            return -1;
        out = value;
        return name.size();
    });
}

// writeIn for every parameter in one pass: each ":name" (outside quoted literals) gets the value
// of the first parameter of that name, as writing them in one after the other would.
QString writeInAll(const QString& text, const QHash<QString, QString>& values) {
    const qsizetype n = text.size();
    return writeNames(text, [&](qsizetype at, QString& out) -> qsizetype {
        // Takes the longest run of name characters and looks it up folded, so ":Id2" is searched
        // as "id2" and not as "id". The keys of `values` must therefore be case folded by the
        // caller.
        qsizetype j = at;
        while (j < n && isNameChar(text.at(j)))
            ++j;
        if (j == at)
            return -1;
        const auto it = values.constFind(text.mid(at, j - at).toCaseFolded());
        if (it == values.cend())
            return -1;
        out = *it;
        return j - at;
    });
}

// Where a translated text's "?" places are. Quoted texts and names, casts ("::") and the "?|"
// and "?&" operators hold no place; "?||" is a place before a concatenation.
std::vector<qsizetype> placesOf(const QString& text) {
    // Filled in ascending order, which writeInPlaces relies on to copy the text in one pass.
    std::vector<qsizetype> places;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        // An unclosed quote puts j at n, which ends the outer loop: nothing after it counts as a
        // place.
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n && text.at(j) != c)
                ++j;
            i = j;
            continue;
        }
        if (c == u':' && i + 1 < n && text.at(i + 1) == u':') {
            ++i;
            continue;
        }
        if (c == u'?') {
            const QChar next = i + 1 < n ? text.at(i + 1) : QChar();
            // One "|" or "&" after the "?" makes an operator, two make a place: in "a ?| b" the
            // "?" is skipped, in "?||'x'" it is kept.
            const bool isOperator =
                (next == u'|' || next == u'&') && !(i + 2 < n && text.at(i + 2) == next);
            if (!isOperator)
                places.push_back(i);
        }
    }
    return places;
}

// Puts the k-th value at the k-th place of a translated text (the places of placesOf).
QString writeInPlaces(const QString& text, const std::vector<qsizetype>& places,
                      const QStringList& values) {
    // With fewer values than places, the last places keep their "?"; values beyond the last place
    // are ignored.
    const size_t used = qMin(places.size(), size_t(values.size()));
    qsizetype length = text.size();
    // Each value takes the room of one "?", hence the - 1. "a=? and b=?" has 11 characters; with
    // "12" and "'x'" it grows by 1 and 2 to 14.
    for (size_t k = 0; k < used; ++k)
        length += values.at(qsizetype(k)).size() - 1;
    QString out;
    out.reserve(length);
    qsizetype from = 0;
    for (size_t k = 0; k < used; ++k) {
        out += QStringView(text).mid(from, places[k] - from);
        out += values.at(qsizetype(k));
        from = places[k] + 1;
    }
    out += QStringView(text).mid(from);
    return out;
}

} // namespace

// Smallest of the positions, where 0 stands for "none": {0, 12, 5} gives 5, and an empty list or
// only zeros gives 0.
int SmallestPosition(std::initializer_list<int> positions) {
    int best = 0;
    for (int p : positions)
        if (p != 0 && (best == 0 || p < best))
            best = p;
    return best;
}

// ---- construction ----

TRequete::TRequete(commun::TAdoCnx& component, const QString& sql) {
    if (!component.ADOConnection)
        throw std::logic_error("TRequete: component without connection");
    CreateQuery(*component.ADOConnection);
    if (!sql.isEmpty())
        SetSql(sql);
}

// Keeps the address of `connexion`, and TypeBase and Prefix read through it at each call, so that
// object must outlive the query.
TRequete::TRequete(const cConnexion& connexion, const QString& sql) : connexion_(&connexion) {
    if (!connexion.DataModule())
        throw std::logic_error("TRequete: connection object without data module");
    CreateQuery(connexion.DataModule()->ADOCnx);
    if (!sql.isEmpty())
        SetSql(sql);
}

// `connexion` may be null: TypeBase then answers tbNone and Prefix an empty text, so SetSql leaves
// the statement unqualified and its parameters named.
TRequete::TRequete(ado::Connection& connection, const cConnexion* connexion, const QString& sql)
    : connexion_(connexion) {
    CreateQuery(connection);
    if (!sql.isEmpty())
        SetSql(sql);
}

TRequete::~TRequete() {
    if (Query)
        Query->close();
}

// Must come before any SetSql, which uses Query without testing it; the constructors call it
// first.
void TRequete::CreateQuery(ado::Connection& connection) {
    Query = std::make_unique<ado::Query>(connection);
}

ado::TTypeBase TRequete::TypeBase() const {
    return connexion_ ? connexion_->TypeBase : ado::tbNone;
}
QString TRequete::Prefix() const {
    return connexion_ ? connexion_->SchemaPrefix() : QString();
}

// ---- statement text ----

quint8 TRequete::ClassifyText(const QString& text) {
    const QString u = text.toUpper();
    const qsizetype blank = u.indexOf(u' ');
    if (blank < 0)
        return 7;
    const QString word = u.left(blank);
    // "SELECT a INTO t FROM b" creates a table, so it gets the same kind as CREATE and is executed
    // rather than opened.
    if (word == QLatin1String("SELECT"))
        return u.contains(QLatin1String(" INTO ")) ? 4 : 0;
    static const struct {
        const char* word;
        quint8 kind;
    } words[] = {{"INSERT", 1}, {"UPDATE", 2}, {"DELETE", 3}, {"CREATE", 4},   {"ALTER", 5},
                 {"GRANT", 6},  {"DROP", 8},   {"RENAME", 9}, {"TRUNCATE", 10}};
    for (const auto& w : words)
        if (word == QLatin1String(w.word))
            return w.kind;
    return 7;
}

void TRequete::ClassifyStatement() {
    Kind = ClassifyText(Sql);
}

// Gives the query a new statement and forgets all parameters of the former one, so parameters must
// be set after this call. Oracle and PostgreSQL texts get the schema prefix; PostgreSQL texts also
// have their ":name" turned into "?".
void TRequete::SetSql(const QString& text) {
    Sql = text;
    // Classified before qualification, because QualifyStatement picks its rewriting from Kind.
    ClassifyStatement();
    const ado::TTypeBase kind = TypeBase();
    if (kind == ado::tbOracle || kind == ado::tbPostGre)
        Sql = QualifyStatement(text);
    Query->close();
    Query->parameters().clear();
    // Both flags are equal here but part in SetSqlRaw: the first says that parameters are made one
    // per call, the second that Sql holds "?" places GetTraceText can fill by position.
    paramsPositional_ = kind == ado::tbPostGre;
    placesTranslated_ = paramsPositional_;
    if (paramsPositional_) {
        Sql = ToPositionalParams(Sql);
        Query->setParamCheck(false);
    } else {
        Query->setParamCheck(true);
    }
    Query->setSql(Sql);
    // The lines, their index and the count go together: the count is how IndexParamLines knows
    // whether the index still fits the lines.
    ParamTexts.clear();
    paramLines_.clear();
    paramLinesCount_ = 0;
}

// Takes the text as it stands, with neither schema prefix nor translation to "?". On PostgreSQL
// parameters are still made one per call, but placesTranslated_ is false, so GetTraceText writes
// the values in by name.
void TRequete::SetSqlRaw(const QString& text) {
    Sql = text;
    ClassifyStatement();
    Query->close();
    paramsPositional_ = TypeBase() == ado::tbPostGre;
    placesTranslated_ = false;
    if (!paramsPositional_) {
        Query->setParamCheck(true);
        Query->parameters().clear();
    } else {
        Query->setParamCheck(false);
    }
    Query->setSql(Sql);
    ParamTexts.clear();
    paramLines_.clear();
    paramLinesCount_ = 0;
}

// ---- parameters ----

bool TRequete::CheckParam(const QString& name, bool showMissing) {
    if (!Query)
        return false;
    if (Query->active()) {
        ShowError(QStringLiteral("La requête est déjà ouverte..."));
        return false;
    }
    if (!Query->parameters().findParam(name)) {
        if (showMissing)
            ShowError(QStringLiteral("Le paramètre \"") + name +
                          QStringLiteral("\" est introuvable dans la requête\r\n") + Sql,
                      QStringLiteral("Erreur"));
        return false;
    }
    return true;
}

// Null means the value must not be set, and CheckParam has dealt with the message. In positional
// mode the name does not choose the place: ":a, :b, :a" has become three "?", so the caller must
// set a, b and a again, in that order.
ado::Parameter* TRequete::ParamFor(const QString& name, ado::DataType positionalType, int size,
                                   bool showMissing) {
    // Positional: one parameter per call, in the order of the calls.
    if (paramsPositional_)
        return &Query->parameters().createParameter(name, positionalType,
                                                    ado::ParamDirection::Input, size);
    return CheckParam(name, showMissing) ? Query->parameters().findParam(name) : nullptr;
}

void TRequete::SetParam(const QString& name, const QVariant& value, bool showMissing) {
    const bool isNull = !value.isValid() || value.isNull();
    // Positional parameters do not pass through CheckParam, so the test for an open query is made
    // here before one is created.
    if (paramsPositional_ && Query->active()) {
        ShowError(QStringLiteral("La requête est déjà ouverte..."));
        return;
    }
    ado::Parameter* p = ParamFor(name, ado::DataType::String, 255, showMissing);
    if (!p)
        return;
    if (isNull) {
        p->setNull();
    } else {
        if (p->dataType == ado::DataType::Unknown)
            p->dataType = ado::DataType::Unknown;
        p->setValue(value);
    }
    // The line is only for reading: Null is shown as the word "Null", which a text of that content
    // would give too.
    const QString shown = isNull ? QStringLiteral("Null") : value.toString();
    QString line;
    line.reserve(name.size() + 1 + shown.size());
    line += name;
    line += u'=';
    line += shown;
    // The line of that name: the name (which holds no "=") then "=".
    auto isLineOf = [&name](const QString& l) {
        return l.size() > name.size() && l.at(name.size()) == u'=' &&
               QStringView(l).left(name.size()).compare(name, Qt::CaseInsensitive) == 0;
    };
    // Brought up to date first, since a stale index could point at another line. The line found is
    // still compared with the name afterwards, because a change that keeps the number of lines
    // does not rebuild the index.
    IndexParamLines();
    const QString key = foldedName(name);
    const auto it = paramLines_.constFind(key);
    if (it != paramLines_.cend() && isLineOf(ParamTexts[*it])) {
        // One line per name, with its latest value, at its first place in the list. In positional
        // mode a name set twice thus has two parameters but a single line.
        ParamTexts[*it] = line;
        return;
    }
    if (it != paramLines_.cend() || name.contains(u'=')) {
        // Not the name the table knows: the lines themselves decide.
        for (QString& l : ParamTexts)
            if (isLineOf(l)) {
                l = line;
                return;
            }
    }
    // A name such as "a=b" gives the line "a=b=5", whose key is "a", the text before the first
    // "=". Leaving the key to AddParamLine keeps it equal to the one IndexParamLines would
    // compute.
    if (name.contains(u'='))
        AddParamLine(line);
    else
        AddParamLine(line, key);
}

// Rebuilds the table from folded name to line number when the number of lines has changed since
// the last count. The first line of a name wins: "A=1", "b=2", "a=3" give a at 0 and b at 1.
void TRequete::IndexParamLines() {
    if (paramLinesCount_ == ParamTexts.size())
        return;
    paramLines_.clear();
    for (int i = 0; i < ParamTexts.size(); ++i) {
        const QString& l = ParamTexts.at(i);
        const QString key = l.left(l.indexOf(u'=')).toCaseFolded();
        if (!paramLines_.contains(key))
            paramLines_.insert(key, i);
    }
    paramLinesCount_ = ParamTexts.size();
}

void TRequete::AddParamLine(const QString& line) {
    AddParamLine(line, line.left(line.indexOf(u'=')).toCaseFolded());
}

// `key` must be the folded name. The index is completed before the line is added, because the new
// count stored at the end would otherwise declare lines indexed that were not.
void TRequete::AddParamLine(const QString& line, const QString& key) {
    IndexParamLines();
    if (!paramLines_.contains(key))
        paramLines_.insert(key, int(ParamTexts.size()));
    ParamTexts << line;
    paramLinesCount_ = ParamTexts.size();
}

// Loads a file into a Blob parameter. False means that the parameter was refused or the load
// raised an ado::Error, which is shown here and not passed on.
bool TRequete::SetParamFromFile(const QString& name, const QString& path, bool showMissing) {
    ado::Parameter* p = ParamFor(name, ado::DataType::Blob, 0, showMissing);
    if (!p)
        return false;
    // Only "name=" is noted, without the content, and before the load, so the list names the
    // parameter even when the load fails.
    AddParamLine(name + u'=');
    try {
        p->loadFromFile(path, ado::DataType::Blob);
    } catch (const ado::Error& e) {
        ShowError(e.message(), QStringLiteral("Erreur"));
        return false;
    }
    return true;
}

void TRequete::SetParamFromStream(const QString& name, QIODevice& stream, bool showMissing) {
    // An empty stream is bound as Null through SetParam. Both tests are needed: a stream read to
    // its end has nothing available but still has a size, and goes on to the load.
    if (stream.bytesAvailable() <= 0 && stream.size() == 0) {
        SetParam(name, QVariant(), showMissing);
        return;
    }
    ado::Parameter* p = ParamFor(name, ado::DataType::Memo, 0, showMissing);
    if (!p)
        return;
    AddParamLine(name + u'=');
    p->loadFromStream(stream, ado::DataType::Memo);
}

QString TRequete::GetParamText() const {
    if (!Query)
        return {};
    return ParamTexts.join(QStringLiteral("\r\n"));
}

// Returns the statement with its values written in, for logs and scripts; what is executed keeps
// its parameters. Translated texts are filled by position, the others by name.
QString TRequete::GetTraceText() const {
    if (!Query)
        return {};
    const ado::Parameters& params = Query->parameters();
    const ado::TTypeBase kind = TypeBase();
    if (placesTranslated_) {
        QStringList values;
        values.reserve(params.count());
        for (int i = 0; i < params.count(); ++i)
            values << scriptValue(params.at(i), kind);
        // The places are found once per text: a batch writes the same one row after row.
        if (placesText_ != Sql || placesText_.isNull()) {
            places_ = placesOf(Sql);
            placesText_ = Sql;
        }
        return writeInPlaces(Sql, places_, values);
    }
    // A name of other characters than a place's (a positional parameter's own) is written in
    // by its own pass.
    bool plainNames = true;
    for (int i = 0; plainNames && i < params.count(); ++i) {
        const QString& name = params.at(i).name;
        plainNames = !name.isEmpty() && std::all_of(name.begin(), name.end(), isNameChar);
    }
    if (!plainNames) {
        QString text = Sql;
        for (int i = 0; i < params.count(); ++i)
            text = writeIn(text, params.at(i).name, scriptValue(params.at(i), kind));
        return text;
    }
    QHash<QString, QString> values;
    for (int i = 0; i < params.count(); ++i) {
        const QString key = params.at(i).name.toCaseFolded();
        // The first parameter of a name gives the value for all its places, the same result as the
        // one-by-one passes, where the first replacement leaves nothing for the second.
        if (!values.contains(key))
            values.insert(key, scriptValue(params.at(i), kind));
    }
    return writeInAll(Sql, values);
}

// ---- execution ----

int StepsRunning = 0;

namespace {

// Holds only the latest error: a new one overwrites it, and TakeLastStatementError empties it.
QString pendingStatementError;

// A read of a table or column that is not there (yet).
bool missingObject(const ado::Error& e) {
    // PostgreSQL and MySQL are recognised by their codes for an unknown column or table, SQLite by
    // the wording of its message.
    static const QStringList codes{QStringLiteral("42703"), QStringLiteral("42P01"),
                                   QStringLiteral("1054"), QStringLiteral("1146")};
    if (codes.contains(e.nativeCode()))
        return true;
    const QString m = e.message();
    return m.contains(QLatin1String("no such column"), Qt::CaseInsensitive) ||
           m.contains(QLatin1String("no such table"), Qt::CaseInsensitive);
}

// The step's transaction is gone (ended by SQLite) or failed (PostgreSQL, outside a savepoint).
bool transactionLost(const ado::Connection& c) {
    return c.inTransaction() && (c.transactionEnded() || c.transactionAborted());
}

} // namespace

void NoteStatementError(const QString& engineText) {
    pendingStatementError = engineText;
}

// Reads and clears in one step, so an error is reported once: a second call without a new failure
// gives an empty text.
QString TakeLastStatementError() {
    return std::exchange(pendingStatementError, QString());
}

namespace {
// A static inside the function is built on first use, so WatchWrites also works when called while
// other globals are still being constructed.
std::vector<std::function<void(const QString&)>>& writeWatchers() {
    static std::vector<std::function<void(const QString&)>> watchers;
    return watchers;
}
} // namespace

// Watchers are not removed here, so whatever they capture must stay valid as long as statements
// run. Execute and ExecuteBatch call them before sending, ExecuteGroup after the group has run,
// and a batch calls each once for all its rows.
void WatchWrites(std::function<void(const QString& sql)> watcher) {
    writeWatchers().push_back(std::move(watcher));
}

// Looks for known fragments, ignoring case, and answers with the first cause that matches, or an
// empty text when none does. "canceling statement due to statement timeout" holds no disk or
// connection fragment and so reaches the timeout answer.
QString FrenchCauseOf(const QString& engineText) {
    static const char* const full[] = {"database or disk is full", "No space left on device",
                                       "could not extend file", "disk full", "The table is full"};
    for (const char* f : full)
        if (engineText.contains(QLatin1String(f), Qt::CaseInsensitive))
            return QStringLiteral("disque plein : la base de données n'a plus de place pour "
                                  "écrire");
    static const char* const lost[] = {"server closed the connection",
                                       "terminating connection",
                                       "no connection to the server",
                                       "connection to server",
                                       "could not receive data from server",
                                       "could not send data to server",
                                       "La connexion n'est pas ouverte",
                                       "Lost connection",
                                       "server has gone away"};
    for (const char* l : lost)
        if (engineText.contains(QLatin1String(l), Qt::CaseInsensitive))
            return QStringLiteral("connexion perdue : le serveur de base de données a coupé la "
                                  "connexion (arrêt, redémarrage ou coupure du réseau)");
    if (engineText.contains(QLatin1String("statement timeout"), Qt::CaseInsensitive) ||
        engineText.contains(QLatin1String("lock timeout"), Qt::CaseInsensitive))
        return QStringLiteral("délai dépassé : la base de données a interrompu la requête "
                              "(statement_timeout ou lock_timeout du serveur)");
    if (engineText.contains(QLatin1String("database is locked"), Qt::CaseInsensitive) ||
        engineText.contains(QLatin1String("database table is locked"), Qt::CaseInsensitive))
        return QStringLiteral("base verrouillée : un autre programme lit ou écrit le fichier de "
                              "la base de données ; fermez-le puis relancez la mise à jour");
    if (engineText.contains(QLatin1String("readonly database"), Qt::CaseInsensitive) ||
        engineText.contains(QLatin1String("read-only"), Qt::CaseInsensitive))
        return QStringLiteral("lecture seule : la base de données ne peut pas être modifiée "
                              "(support ou fichier en lecture seule)");
    return {};
}

// This method and the next ones differ only in the settings they pass; all end in ExecuteScript.
// Those that take a text go through SetSql, which clears the parameters, so a statement with
// parameters needs SetSql, SetParam, then ExecuteShowErrors or ExecuteScript.
bool TRequete::ExecuteSql(const QString& text) {
    return ExecuteSqlToScript(text, true, {}, 0);
}
bool TRequete::ExecuteSqlShowErrors(const QString& text, bool showErrors) {
    return ExecuteSqlToScript(text, showErrors, {}, 0);
}
bool TRequete::ExecuteToScript(const QString& text, const QString& scriptFile, int number) {
    return ExecuteSqlToScript(text, true, scriptFile, number);
}
bool TRequete::ExecuteSqlToScript(const QString& text, bool showErrors, const QString& scriptFile,
                                  int number) {
    SetSql(text);
    return ExecuteScript(showErrors, scriptFile, number);
}
bool TRequete::ExecuteShowErrors(bool showErrors) {
    return ExecuteScript(showErrors, {}, 0);
}
// The three settings stay on the object after the run: WriteCommit, ExecuteBatch and ExecuteGroup
// read them later.
bool TRequete::ExecuteScript(bool showErrors, const QString& scriptFile, int number) {
    ShowErrors = showErrors;
    ScriptFile = scriptFile;
    StatementNumber = number;
    return Execute();
}

// Lets the application handle its waiting events and notes when, so that Next can space its own
// calls.
void TRequete::NoteMessages() {
    Services().ProcessMessages();
    lastMessageTime_ = tickCount();
}

// Runs or captures the present statement. False means refused or failed, with the cause shown or
// logged; a read skipped in script mode and a captured statement both count as success.
// RowsAffected stays -1 unless a write has really run.
bool TRequete::Execute() {
    bool result = false;
    readSkipped_ = false;
    RowsAffected = -1;
    if (Sql.isEmpty()) {
        ShowError(
            QStringLiteral("La commande SQL de la requête est vide.\r\nExécution impossible"));
    } else if (Kind == 7) {
        ShowError(QStringLiteral("Le type de requête est inconnu."));
    } else {
        if (Kind != 0)
            for (const auto& watcher : writeWatchers())
                watcher(Sql);
        if (Services().SqlTraceOn())
            Services().WriteSqlTrace(Sql, GetParamText());
        // Written before the statement runs, so a statement that then fails is in the script file
        // too.
        if (!ScriptFile.isEmpty())
            Services().AppendScriptLine(ScriptFile, GetTraceText());
        // The statement goes to the DDL or DML file and not to the database, so neither
        // RowsAffected nor RecordCount is filled.
        if (IsScriptOnly()) {
            CaptureStatement();
            result = true;
        } else {
            ado::Connection& connection = Query->connection();
            // Nothing more runs once the engine has ended the transaction by itself: it would
            // run in autocommit, or be refused one statement after the other.
            const bool unwinding = std::uncaught_exceptions() > 0;
            if (transactionLost(connection)) {
                const QString cause = connection.lastError();
                Services().LogError(QStringLiteral("Transaction interrompue par la base de "
                                                   "données, requête non exécutée : ") +
                                        cause,
                                    GetTraceText());
                NoteMessages();
                // An exception is already on its way, and a second one escaping from a destructor
                // would terminate the program, so the answer is only false.
                if (unwinding)
                    return false;
                throw EStepTransactionLost(cause);
            }
            try {
                // Thrown as an ado::Error so that a simulated failure takes the same path as one
                // from the engine: log, noted error, message and false.
                if (Services().FailStatement && Services().FailStatement(Sql))
                    throw ado::Error(QStringLiteral("Échec simulé de la requête."));
                if (Kind == 0) {
                    Query->open();
                    Query->first();
                    RecordCount = Query->recordCount();
                } else {
                    RowsAffected = Query->execSql();
                }
                result = true;
            } catch (const ado::Error& e) {
                if (Kind == 0 && StepsRunning > 0 && Services().ScriptOnly() && missingObject(e)) {
                    // The scripts of the steps before this one create what it reads: the read
                    // answers no rows and the step's script goes on.
                    Services().Trace(QStringLiteral("Mode script : lecture ignorée (") +
                                     e.message() + QStringLiteral(") : ") + GetTraceText());
                    // From here IsOpen answers false without its message and Eof answers true, so
                    // a row loop over the skipped read ends at once. The next Execute, AddBatch or
                    // Close resets it.
                    readSkipped_ = true;
                    RecordCount = 0;
                    NoteMessages();
                    return true;
                }
                Services().LogError(e.message(), GetTraceText());
                NoteStatementError(e.message());
                if (ShowErrors)
                    ShowError(e.message() + QStringLiteral("\r\n\r\n") + GetTraceText(),
                              QStringLiteral("ERREUR SQL"));
                // A transaction that has only failed, as on PostgreSQL, just returns false here;
                // as long as it stays aborted, the next Execute stops at transactionLost before
                // sending anything.
                if (connection.transactionEnded() && !unwinding) {
                    NoteMessages();
                    throw EStepTransactionLost(e.message());
                }
            }
        }
    }
    NoteMessages();
    return result;
}

// Tells whether the statement may wait for a grouped run. Reads, unknown kinds and script-only
// statements need Execute's own handling, and so does a statement chosen for a simulated failure,
// which only Execute raises.
bool TRequete::CanBatch() const {
    return !Sql.isEmpty() && Kind != 0 && Kind != 7 && !IsScriptOnly() &&
           !(Services().FailStatement && Services().FailStatement(Sql));
}

// Prepares the same text for the next row of values. Named parameters stay in place and are found
// again by name; positional ones must go, or the next row's would be added behind them.
void TRequete::ClearParams() {
    Query->close();
    if (paramsPositional_) // one parameter per place, made as the values come
        Query->parameters().clear();
    ParamTexts.clear();
    paramLines_.clear();
    paramLinesCount_ = 0;
}

// Queues the present values as one run. The expected order is SetSql, then for each row
// ClearParams, SetParam and AddBatch, and ExecuteBatch at the end.
void TRequete::AddBatch() {
    readSkipped_ = false;
    // The texts are made now because the next row replaces the values. Entry k belongs to run k,
    // which is how ExecuteBatch finds the text of a failed run.
    batchTraces_.emplace_back(Services().SqlTraceOn() ? GetParamText() : QString(),
                              GetTraceText());
    Query->addBatch();
}

// Runs all queued rows and answers true if every one passed; an empty queue is a success. On
// failure BatchFailedRun holds the zero-based number of the run to blame.
bool TRequete::ExecuteBatch() {
    std::vector<std::pair<QString, QString>> traces;
    // The queue is emptied before anything can throw, so a failed batch does not leave its texts
    // to be mixed with the next one.
    traces.swap(batchTraces_);
    BatchFailedRun = -1;
    if (traces.empty())
        return true;
    if (Kind != 0)
        for (const auto& watcher : writeWatchers())
            watcher(Sql);
    // The runs as Execute writes them, up to the one that failed; their script lines in a few
    // writes, all of them written before anything is reported.
    auto write = [&](qsizetype upTo) {
        const bool sqlTrace = Services().SqlTraceOn();
        TPrivateAppendBatch lines;
        // upTo is included and limited by the number of runs: write(0) writes the first run alone,
        // and write(traces.size()) all of them.
        for (qsizetype i = 0; i <= upTo && i < qsizetype(traces.size()); ++i) {
            if (sqlTrace)
                Services().WriteSqlTrace(Sql, traces[size_t(i)].first);
            if (!ScriptFile.isEmpty())
                Services().AppendScriptLine(ScriptFile, traces[size_t(i)].second);
        }
        QString error;
        // This exception is no ado::Error, so the catch below lets it through: a script that
        // cannot be written reaches the caller even though the rows have been run.
        if (!lines.Finish(&error))
            throw std::runtime_error(QStringLiteral("Écriture impossible dans %1 : %2")
                                         .arg(ScriptFile, error)
                                         .toStdString());
    };
    ado::Connection& connection = Query->connection();
    const bool unwinding = std::uncaught_exceptions() > 0;
    if (transactionLost(connection)) {
        // The queued rows are dropped, and only the first is written and reported, as Execute
        // would have stopped at the first statement.
        Query->clearBatch();
        write(0);
        const QString cause = connection.lastError();
        Services().LogError(QStringLiteral("Transaction interrompue par la base de "
                                           "données, requête non exécutée : ") +
                                cause,
                            traces.front().second);
        NoteMessages();
        if (unwinding)
            return false;
        throw EStepTransactionLost(cause);
    }
    bool result = false;
    qsizetype failed = -1;
    RowsAffected = -1;
    try {
        RowsAffected = Query->execBatch(&failed);
        write(qsizetype(traces.size()));
        result = true;
    } catch (const ado::Error& e) {
        // When the engine does not say which run failed, the last one is taken: with 5 runs and
        // failed still at -1, run 4. This also keeps the index into traces valid.
        if (failed < 0 || failed >= qsizetype(traces.size()))
            failed = qsizetype(traces.size()) - 1;
        BatchFailedRun = failed;
        if (ScriptOfFailedBatch) {
            write(failed);
        } else {
            // With ScriptFile emptied for a moment, write still feeds the SQL trace but puts none
            // of the runs in the script file.
            const QString script = ScriptFile;
            ScriptFile.clear();
            write(failed);
            ScriptFile = script;
        }
        const QString& text = traces[size_t(failed)].second;
        Services().LogError(e.message(), text);
        NoteStatementError(e.message());
        if (ShowErrors)
            ShowError(e.message() + QStringLiteral("\r\n\r\n") + text,
                      QStringLiteral("ERREUR SQL"));
        if (connection.transactionEnded() && !unwinding) {
            NoteMessages();
            throw EStepTransactionLost(e.message());
        }
    }
    NoteMessages();
    return result;
}

// Sends several statements together and returns how many were dealt with, the failed one included.
// 0 means they were not taken as a group, and nothing has been traced or reported. With 5
// statements and a failure at index 2, it returns 3 and failedRun is 2; when all pass, 5 and -1.
size_t TRequete::ExecuteGroup(const std::vector<TRequete*>& statements, const QString& savepoint,
                              qsizetype* failedRun) {
    *failedRun = -1;
    if (statements.size() < 2 || !statements.front()->Query)
        return 0;
    ado::Connection& connection = statements.front()->Query->connection();
    QStringList texts;
    for (const TRequete* q : statements) {
        // Only texts are handed over, so a statement with parameters rules out the whole group,
        // and so does one on another connection, since a single connection runs them all.
        if (!q->Query || !q->CanBatch() || &q->Query->connection() != &connection ||
            q->Query->parameters().count() > 0)
            return 0;
        texts << q->Sql;
    }
    // Execute says itself that the transaction is gone.
    if (transactionLost(connection))
        return 0;
    qsizetype failed = -1;
    std::optional<ado::Error> error;
    try {
        if (!connection.executeGroup(texts, savepoint, &failed))
            return 0;
    } catch (const ado::Error& e) {
        error = e;
    }
    // The reported index is brought into range, so -1 becomes 0 and 7 among 3 statements becomes
    // 2. Without an error the last statement is the limit.
    const size_t upTo =
        error ? size_t(std::clamp<qsizetype>(failed, 0, texts.size() - 1)) : statements.size() - 1;
    const bool sqlTrace = Services().SqlTraceOn();
    // Does after the run what Execute does around each statement, up to and including the failed
    // one; later statements leave no trace because they did not take effect.
    for (size_t i = 0; i <= upTo; ++i) {
        TRequete& q = *statements[i];
        q.readSkipped_ = false;
        q.RowsAffected = -1;
        for (const auto& watcher : writeWatchers())
            watcher(q.Sql);
        if (sqlTrace)
            Services().WriteSqlTrace(q.Sql, q.GetParamText());
        if (!q.ScriptFile.isEmpty())
            Services().AppendScriptLine(q.ScriptFile, q.GetTraceText());
    }
    TRequete& last = *statements[upTo];
    if (error) {
        *failedRun = qsizetype(upTo);
        Services().LogError(error->message(), last.GetTraceText());
        NoteStatementError(error->message());
        // The settings of the failed statement decide whether a message appears, not those of the
        // first one.
        if (last.ShowErrors)
            last.ShowError(error->message() + QStringLiteral("\r\n\r\n") + last.GetTraceText(),
                           QStringLiteral("ERREUR SQL"));
        if (connection.transactionEnded() && std::uncaught_exceptions() == 0) {
            last.NoteMessages();
            throw EStepTransactionLost(error->message());
        }
    }
    last.NoteMessages();
    return upTo + 1;
}

// ---- rows and fields ----

void TRequete::Close() {
    readSkipped_ = false;
    if (Query)
        Query->close();
}

// Guards the row methods. A query that is not active brings a message, whereas a read skipped in
// script mode answers false in silence.
bool TRequete::IsOpen() const {
    if (!Query || readSkipped_)
        return false;
    if (!Query->active()) {
        ShowError(QStringLiteral("La requête n'est pas ouverte..."));
        return false;
    }
    return true;
}

void TRequete::First() {
    if (!IsOpen())
        return;
    Query->first();
    NoteMessages();
}

void TRequete::Next() {
    if (!IsOpen())
        return;
    // Long loops let the application breathe about once a second; doing so on each row would slow
    // the reading.
    if (tickCount() - lastMessageTime_ > 1000)
        NoteMessages();
    Query->next();
}

bool TRequete::Eof() const {
    // A closed query has no row left to read: a row loop on it ends.
    return readSkipped_ || !IsOpen() || Query->eof();
}
int TRequete::RecNo() const {
    return IsOpen() ? Query->recNo() : 0;
}

// Gives an invalid QVariant for a skipped read, a closed query or an unknown field, the last two
// with a message. A caller cannot tell these from the value alone.
QVariant TRequete::FieldValue(const QString& name) const {
    if (readSkipped_ || !IsOpen())
        return {};
    const int i = Query->fieldIndex(name);
    if (i < 0) {
        ShowError(QStringLiteral("Le champ \"") + name +
                  QStringLiteral("\"\r\nn'existe pas dans la requête..."));
        return {};
    }
    return Query->field(i).value();
}

QVariant TRequete::FieldValueAt(int index) const {
    if (!IsOpen())
        return {};
    // Indexes start at 0, so with 3 fields the valid ones are 0 to 2.
    if (index < 0 || index >= Query->fieldCount()) {
        ShowError(
            QStringLiteral("La requête ne contient pas suffisament de champs\r\nN° demandé  : ") +
            QString::number(index) + QStringLiteral("\r\n") + QStringLiteral("Disponibles : ") +
            QString::number(Query->fieldCount()));
        return {};
    }
    return Query->field(index).value();
}

// Unlike FieldValueAt, stays silent: a closed query or an index out of range gives nullopt, which
// the caller must test.
std::optional<ado::Field> TRequete::FieldByIndex(int index) const {
    if (!Query || !Query->active() || index < 0 || index >= Query->fieldCount())
        return std::nullopt;
    return Query->field(index);
}

std::optional<ado::Field> TRequete::FieldByName(const QString& name) const {
    if (!Query || !Query->active())
        return std::nullopt;
    return Query->fieldByName(name);
}

int TRequete::FieldCount() const {
    return Query && Query->active() ? Query->fieldCount() : 0;
}

QString TRequete::FieldName(int index) const {
    if (!Query || !Query->active() || index < 0 || index >= Query->fieldCount())
        return {};
    return Query->field(index).fieldName();
}

// Changing a row goes Edit or Insert, then SetFieldValue, then Post. Each checks the state it
// needs and does nothing, without a message, when called out of order.
void TRequete::Edit() {
    if (Query && Query->state() == ado::QueryState::Browse)
        Query->edit();
}

void TRequete::Insert() {
    if (Query && Query->state() == ado::QueryState::Browse)
        Query->insert();
}

void TRequete::SetFieldValue(const QString& name, const QVariant& value) {
    if (!Query ||
        (Query->state() != ado::QueryState::Edit && Query->state() != ado::QueryState::Insert))
        return;
    Query->fieldByName(name).setValue(value);
}

// An ado::Error ends in QueryPostError and is not passed on, so a normal return does not prove
// that the row was written.
void TRequete::Post() {
    if (!Query ||
        (Query->state() != ado::QueryState::Edit && Query->state() != ado::QueryState::Insert))
        return;
    try {
        Query->post();
    } catch (const ado::Error& e) {
        QueryPostError(e.message());
    }
}

// The log shows the statement that opened the rows, with its values, since the query holds no
// other text. The pending change is cancelled once the error has been reported.
void TRequete::QueryPostError(const QString& message) {
    Services().LogError(message, GetTraceText());
    ShowError(message, QStringLiteral("ERREUR SQL"));
    Query->cancel();
}

// ---- script files ----

bool TRequete::IsScriptOnly() const {
    return !ScriptFile.isEmpty() && Services().ScriptOnly();
}

// Ends the present part of the scripts. `commit` goes to the DML file only, not to the DDL one;
// CaptureStatement passes true because it only closes the former part and leaves the main script
// file as it is.
void TRequete::WriteCommit(bool skipScriptFile) {
    if (!skipScriptFile)
        Services().AppendScriptLine(ScriptFile, QStringLiteral("commit"));
    if (IsScriptOnly())
        Services().AppendScriptLine(CurrentDmlScript, QStringLiteral("commit"));
}

// Appends the statement to the DDL or DML file, opening a new pair when the part changes. From
// "maj.sql" the first pair is "maj_DDL.sql" and "maj_DML.sql"; a statement with number 1 then
// opens "maj_DDL_2.sql" and "maj_DML_2.sql".
void TRequete::CaptureStatement() {
    bool create = false;
    if (CurrentDdlScript.isEmpty()) {
        CurrentDdlScript = withSuffix(ScriptFile, QStringLiteral("_DDL.sql"));
        CurrentDmlScript = withSuffix(ScriptFile, QStringLiteral("_DML.sql"));
        CurrentScriptPart = 0;
        create = true;
    } else if (StatementNumber != CurrentScriptPart) {
        // Must come before the names change, since the commit goes to whichever file
        // CurrentDmlScript names at that moment.
        WriteCommit(true);
        const QString n = QString::number(StatementNumber + 1);
        CurrentDdlScript =
            withSuffix(ScriptFile, QStringLiteral("_DDL_") + n + QStringLiteral(".sql"));
        CurrentDmlScript =
            withSuffix(ScriptFile, QStringLiteral("_DML_") + n + QStringLiteral(".sql"));
        CurrentScriptPart = StatementNumber;
        create = true;
    }
    if (create) {
        QString error;
        // The DML file is tried only after the DDL one succeeded, so `error` holds the first
        // failure and one message covers both.
        if (CreatePrivateFile(CurrentDdlScript, &error))
            CreatePrivateFile(CurrentDmlScript, &error);
        if (!error.isEmpty())
            dialogs::MessageBox(
                nullptr,
                QStringLiteral("Erreur lors de la tentative de création des fichiers de scripts "
                               "DDL et DML.\r\n") +
                    CurrentDdlScript + QStringLiteral("\r\n\r\n") + CurrentDmlScript +
                    QStringLiteral("\r\n\r\n") + error + QStringLiteral("\r\n\r\n") +
                    QStringLiteral("Veuillez vérifier que vous disposez des droits nécessaires.") +
                    QStringLiteral("\r\n") +
                    QStringLiteral("Les fichiers de script correspondant à la mise à jour ne "
                                   "seront pas générés."),
                QString(), dialogs::MB_OK);
    }
    // CREATE, ALTER, GRANT, DROP and RENAME go to the DDL file, and so does SELECT ... INTO, which
    // shares the kind of CREATE. The rest, TRUNCATE included, goes to the DML file.
    const bool ddlKind = Kind == 4 || Kind == 5 || Kind == 6 || Kind == 8 || Kind == 9;
    Services().AppendScriptLine(ddlKind ? CurrentDdlScript : CurrentDmlScript, GetTraceText());
}

void TRequete::ShowError(const QString& text, const QString& title) const {
    Services().ShowMessage(text, title);
}

// ---- translation ----

QString TRequete::QualifyStatement(const QString& text) const {
    return QualifyWith(text, Kind, Prefix());
}
QString TRequete::QualifySelect(const QString& text) const {
    return QualifySelectWith(text, Prefix());
}
// This and the next ones force the kind, with the numbers of ClassifyText, instead of using that
// of the present statement.
QString TRequete::QualifyInsert(const QString& text) const {
    return QualifyWith(text, 1, Prefix());
}
QString TRequete::QualifyUpdate(const QString& text) const {
    return QualifyWith(text, 2, Prefix());
}
QString TRequete::QualifyDelete(const QString& text) const {
    return QualifyWith(text, 3, Prefix());
}
QString TRequete::QualifyDrop(const QString& text) const {
    return QualifyWith(text, 8, Prefix());
}
QString TRequete::QualifyTruncate(const QString& text) const {
    return QualifyWith(text, 10, Prefix());
}

namespace {

// Table and remainder of a single-table statement, from the text after its leading keywords.
QString rebuildSingleTable(const QString& lead, const QString& after, const QString& prefix) {
    const QString t = after.trimmed();
    const qsizetype blank = t.indexOf(u' ');
    QString table, rest;
    if (blank < 0) {
        rest = t;
    } else {
        table = t.left(blank).trimmed();
        rest = t.mid(blank).trimmed();
    }
    // A dot in the table name means that it already carries a schema, so it is kept as written.
    if (!table.contains(u'.'))
        table = prefix + table;
    return lead + table + u' ' + rest;
}

} // namespace

// Rewrites a statement of the given kind with the schema prefix on its table. Kinds without a case
// here, such as CREATE or ALTER, and texts lacking the expected keyword come back only trimmed.
QString TRequete::QualifyWith(const QString& input, quint8 kind, const QString& prefix) {
    const QString text = input.trimmed();
    // Keywords are searched in the capitals and cut out of the original at the same positions, so
    // literals and names keep their case.
    const QString u = sameLengthUpper(text);
    switch (kind) {
    case 0:
        return QualifySelectWith(text, prefix);
    case 1: {
        const qsizetype at = u.indexOf(QLatin1String(" INTO "));
        if (at < 0)
            return text;
        const QString r =
            rebuildSingleTable(QStringLiteral("Insert into "), text.mid(at + 6), prefix);
        // An INSERT fed by a SELECT needs both steps: "insert into t select a from b" becomes
        // "Insert into s.t select a from b", then the second pass gives "from s.b".
        return sameLengthUpper(r).contains(QLatin1String(" FROM ")) ? QualifySelectWith(r, prefix)
                                                                    : r;
    }
    case 2: {
        const qsizetype at = u.indexOf(QLatin1String("UPDATE "));
        if (at < 0)
            return text;
        return rebuildSingleTable(QStringLiteral("Update "), text.mid(at + 7), prefix);
    }
    case 3: {
        const qsizetype at = u.indexOf(QLatin1String(" FROM "));
        if (at < 0)
            return text;
        return rebuildSingleTable(QStringLiteral("Delete From "), text.mid(at + 6), prefix);
    }
    case 10: {
        const qsizetype at = u.indexOf(QLatin1String("TRUNCATE TABLE "));
        if (at < 0)
            return text;
        return rebuildSingleTable(QStringLiteral("Truncate table "), text.mid(at + 15), prefix);
    }
    case 8: {
        QString word;
        // Only views and tables are handled; any other DROP is returned unchanged.
        if (u.startsWith(QLatin1String("DROP VIEW")))
            word = QStringLiteral("VIEW");
        else if (u.startsWith(QLatin1String("DROP TABLE")))
            word = QStringLiteral("TABLE");
        else
            return text;
        const QString marker = u' ' + word + u' ';
        const qsizetype at = u.indexOf(marker);
        if (at < 0)
            return text;
        QString name = text.mid(at + marker.size()).trimmed();
        if (!name.contains(u'.'))
            name = prefix + name;
        return QStringLiteral("DROP ") + word + u' ' + name;
    }
    default:
        return text;
    }
}

// Puts the prefix before each comma-separated item of the FROM lists, walking from one " FROM " to
// the next. "SELECT a FROM t, u WHERE b=1" with "s." gives "SELECT a FROM s.t, s.u WHERE b=1".
// Keywords are recognised only between spaces.
QString TRequete::QualifySelectWith(const QString& text, const QString& prefix) {
    if (sameLengthUpper(text.left(17)) == QLatin1String("SELECT OWNER FROM"))
        return text;
    // ")" spaced out of literals, so that " ) " ends a subquery's FROM list.
    QString work;
    // A doubled quote inside a literal flips this twice and leaves it as it was, so a ")" later in
    // the same literal is still left alone.
    bool inQuote = false;
    for (QChar c : text) {
        if (c == u'\'')
            inQuote = !inQuote;
        if (c == u')' && !inQuote)
            work += QLatin1String(" ) ");
        else
            work += c;
    }
    // Taken from `work` and not from `text`: the spaces added around ")" have moved the positions.
    const QString u = sameLengthUpper(work);
    qsizetype a = u.indexOf(QLatin1String(" FROM "));
    if (a < 0)
        return text;
    // Their order does not matter, because the occurrence nearest to the FROM is the one kept.
    static const char* const ends[] = {" WHERE ", " GROUP ", " UNION ", " INTERSECT ",
                                       " MINUS ", " ORDER ", " ) ",     " UNION ALL "};
    QString result;
    QString rest;
    qsizetype start = 0;
    while (a >= 0) {
        qsizetype m = -1;
        for (const char* e : ends) {
            const qsizetype p = u.indexOf(QLatin1String(e), a + 1);
            if (p >= 0 && (m < 0 || p < m))
                m = p;
        }
        // Copies what lies between the last stop and the end of " FROM ", 6 characters long, so
        // that the list can be written next with its prefixes.
        result += QStringView(work).mid(start, a + 6 - start);
        QString list = (m > a ? work.mid(a + 6, m - a - 6) : work.mid(a + 6)).trimmed();
        // Starts after the blank that opens the ending word; the final return puts that blank
        // back.
        rest = m > a ? work.mid(m + 1) : QString();
        if (list.startsWith(u'(')) {
            // A subquery in the FROM list: its own FROM is qualified when the loop reaches it.
            start = a + 6;
            // Searching from a + 5, the blank that closes this " FROM ", moves past the present
            // match yet still finds a keyword that shares the blank.
            a = u.indexOf(QLatin1String(" FROM "), a + 5);
            if (a < 0) {
                result += QStringView(work).mid(start);
                return result;
            }
            continue;
        }
        bool firstItem = true;
        while (!list.isEmpty()) {
            const qsizetype comma = list.indexOf(u',');
            // An item keeps its alias: "clients c, ventes v" becomes "s.clients c, s.ventes v".
            const QString item = comma < 0 ? list : list.left(comma);
            if (!firstItem)
                result += QLatin1String(", ");
            result += prefix + item;
            firstItem = false;
            list = comma < 0 ? QString() : list.mid(comma + 1).trimmed();
        }
        if (m < 0)
            break;
        // The ending word has not been copied yet: the next round copies it from here or, when no
        // FROM follows, `rest` brings it.
        start = m;
        a = u.indexOf(QLatin1String(" FROM "), a + 5);
        // A FROM before m lies inside the list already written, so the search starts again at m,
        // where copying resumes.
        if (a >= 0 && a < m)
            a = u.indexOf(QLatin1String(" FROM "), m);
    }
    return result + u' ' + rest;
}

// Turns each ":name" outside literals into "?". "a=:x and b=:x::int and c=':y'" gives "a=? and
// b=?::int and c=':y'". The names are lost, so the values have to be supplied in the order of the
// places.
QString TRequete::ToPositionalParams(const QString& text) {
    QString out;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        // Tested before the single colon, otherwise the cast "::int" would be taken for a
        // parameter.
        if (c == u':' && i + 1 < n && text.at(i + 1) == u':') {
            out += QLatin1String("::");
            i += 2;
        } else if (c == u':') {
            out += u'?';
            ++i;
            // The character after the name is read again: it may open a cast or a literal.
            while (i < n && isNameChar(text.at(i)))
                ++i;
        } else if (c == u'\'') {
            out += c;
            ++i;
            while (i < n) {
                out += text.at(i);
                if (text.at(i) == u'\'') {
                    // A doubled quote is a quote character within the literal: both are copied and
                    // the literal stays open, so a colon further inside it is not translated.
                    if (i + 1 < n && text.at(i + 1) == u'\'') {
                        out += text.at(i + 1);
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

} // namespace database
