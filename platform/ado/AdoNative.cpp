#include "AdoNative_p.h"

#include "AdoConnection.h"
#include "AdoError.h"
#include "Cp1252.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>
#include <QTime>
#include <QtNumeric>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <vector>

namespace ado::detail {

namespace {

// The drivers' own rule for a value sent as SQL NULL.
bool isNullValue(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return true;
    switch (v.metaType().id()) {
    case QMetaType::QString:
        return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDateTime:
        return !static_cast<const QDateTime*>(v.constData())->isValid();
    case QMetaType::QDate:
        return static_cast<const QDate*>(v.constData())->isNull();
    case QMetaType::QTime:
        return !static_cast<const QTime*>(v.constData())->isValid();
    default:
        return false;
    }
}

void putDigits(char16_t*& out, int value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        out[i] = char16_t(u'0' + value % 10);
        value /= 10;
    }
    out += width;
}

// yyyy-MM-dd into out (10 characters); false for years the fixed form cannot hold.
bool putDate(char16_t*& out, const QDate& date) {
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    if (y < 1000 || y > 9999)
        return false;
    putDigits(out, y, 4);
    *out++ = u'-';
    putDigits(out, m, 2);
    *out++ = u'-';
    putDigits(out, d, 2);
    return true;
}

// ---- texts of old sites ----

struct SiteTexts {
    QMutex mutex;
    QHash<quintptr, QSet<QString>> read; // by session
    // Sessions that write Windows-1252 (SQL_ASCII), and the texts beyond ASCII they read as
    // UTF-8, which go back as they came.
    QSet<quintptr> windows;
    QHash<quintptr, QSet<QString>> utf8;
    std::atomic<int> sessions{0}; // read's and windows' sizes, seen without the lock
    void counted() { sessions.store(int(read.size() + windows.size()), std::memory_order_relaxed); }
};

SiteTexts& siteTexts() {
    static SiteTexts texts;
    return texts;
}

bool beyondAscii(QStringView s) {
    for (const QChar ch : s)
        if (ch.unicode() >= 0x80)
            return true;
    return false;
}

// A statement's text as its session takes it: Windows-1252 on a session that writes it, when
// every character has a form there.
QByteArray sessionBytes(quintptr session, const QString& text) {
    SiteTexts& t = siteTexts();
    if (t.sessions.load(std::memory_order_relaxed) == 0 || !beyondAscii(text))
        return text.toUtf8();
    {
        QMutexLocker lock(&t.mutex);
        if (!t.windows.contains(session))
            return text.toUtf8();
    }
    bool ok = false;
    QByteArray bytes = rtl::toCp1252(text, &ok);
    return ok ? bytes : text.toUtf8();
}

// A character the drivers make of bytes that are not UTF-8: the replacement character, or on
// SQLite, whose decoder takes what it can, a lone continuation byte (0x80-0xBF: a C1 control,
// or a Windows-1252 sign such as '°' or a no-break space) read as the character of that number,
// and a letter followed by such a sign ("é" and a no-break space) read as one character below
// U+0400.
bool maybeUndecoded(const QString& s, bool sqlite) {
    for (const QChar ch : s) {
        const char16_t u = ch.unicode();
        if (u < 0x80)
            continue;
        if (u == 0xFFFD || u < 0xA0 || (sqlite && (u < 0xC0 || (u >= 0x100 && u < 0x400))))
            return true;
    }
    return false;
}

bool maybeUndecoded(const QVariant& v, bool sqlite = false) {
    return v.metaType().id() == QMetaType::QString &&
           maybeUndecoded(*static_cast<const QString*>(v.constData()), sqlite);
}

// ---- SQLite ----

class SqliteStatement final : public NativeStatement {
public:
    SqliteStatement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    ~SqliteStatement() override { sqlite3_finalize(stmt_); }

    bool run(const QVariantList& values, int* rowsAffected) override {
        sqlite3_reset(stmt_);
        if (sqlite3_bind_parameter_count(stmt_) != values.size())
            throw Error(QStringLiteral("Parameter count mismatch"));
        // Texts built here must live until the step: kept beside the values.
        std::vector<QString> built;
        built.reserve(size_t(values.size()));
        for (qsizetype i = 0; i < values.size(); ++i) {
            const int rc = bind(int(i) + 1, values.at(i), built);
            if (rc != SQLITE_OK)
                fail(rc);
        }
        const int rc = sqlite3_step(stmt_);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            fail(rc);
        *rowsAffected = sqlite3_changes(db_);
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        return true;
    }

    bool select(const QVariantList& values, const QStringList& columns,
                const std::function<void(const QVariantList&)>& row) override {
        sqlite3_reset(stmt_);
        if (sqlite3_bind_parameter_count(stmt_) != values.size())
            throw Error(QStringLiteral("Parameter count mismatch"));
        std::vector<QString> built;
        built.reserve(size_t(values.size()));
        for (qsizetype i = 0; i < values.size(); ++i) {
            const int rc = bind(int(i) + 1, values.at(i), built);
            if (rc != SQLITE_OK)
                fail(rc);
        }
        // The statement is left reset whatever the caller's rows raise.
        struct Reset {
            sqlite3_stmt* s;
            ~Reset() {
                sqlite3_reset(s);
                sqlite3_clear_bindings(s);
            }
        } reset{stmt_};
        const int count = sqlite3_column_count(stmt_);
        QStringList names;
        names.reserve(count);
        for (int i = 0; i < count; ++i)
            names
                << QString(static_cast<const QChar*>(sqlite3_column_name16(stmt_, i))).remove(u'"');
        // Only the columns asked for are read: "SELECT *" rows carry many more.
        const std::vector<int> picked = pickColumns(names, columns);
        QVariantList current;
        for (;;) {
            const int rc = sqlite3_step(stmt_);
            if (rc == SQLITE_DONE)
                break;
            if (rc != SQLITE_ROW)
                fail(rc);
            current.clear();
            current.reserve(qsizetype(picked.size()));
            for (int i : picked)
                current << column(i);
            row(current);
        }
        return true;
    }

    // The texts of rows read through the driver that it could not decode, read again here.
    void mendTexts(const QVariantList& values, std::vector<QVariantList>& rows,
                   const std::vector<int>& columns) {
        std::vector<QString> built;
        for (qsizetype i = 0; i < values.size(); ++i)
            if (bind(int(i) + 1, values.at(i), built) != SQLITE_OK)
                return;
        const int count = sqlite3_column_count(stmt_);
        for (size_t y = 0; y < rows.size() && sqlite3_step(stmt_) == SQLITE_ROW; ++y) {
            QVariantList& row = rows[y];
            for (qsizetype k = 0; k < row.size(); ++k) {
                const int c = columns.empty() ? int(k) : columns[size_t(k)];
                if (c < 0 || c >= count || !maybeUndecoded(row.at(k), true) ||
                    sqlite3_column_type(stmt_, c) != SQLITE_TEXT)
                    continue;
                // The bytes first: the driver's reading below converts the value in place.
                const QByteArray bytes(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, c)),
                                       sqlite3_column_bytes(stmt_, c));
                // The driver's own reading of this row's value: the rows still line up.
                const QString driver(static_cast<const QChar*>(sqlite3_column_text16(stmt_, c)),
                                     sqlite3_column_bytes16(stmt_, c) / qsizetype(sizeof(QChar)));
                if (driver != row.at(k).toString())
                    continue;
                row[k] = siteText(quintptr(db_), bytes.constData(), bytes.size());
            }
        }
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }

private:
    // As the Qt driver reads a value: by its storage class, NULL as a null text.
    QVariant column(int i) const {
        switch (sqlite3_column_type(stmt_, i)) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(stmt_, i)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(stmt_, i));
        case SQLITE_BLOB:
            return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, i)),
                                       sqlite3_column_bytes(stmt_, i)));
        case SQLITE_NULL:
            return QVariant(QMetaType(QMetaType::QString));
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
            return QVariant(siteText(quintptr(db_), text, sqlite3_column_bytes(stmt_, i)));
        }
        }
    }

    int bind(int place, const QVariant& v, std::vector<QString>& built) {
        if (isNullValue(v))
            return sqlite3_bind_null(stmt_, place);
        auto text = [&](const QString& s) {
            return sqlite3_bind_text16(stmt_, place, s.utf16(), int(s.size() * sizeof(char16_t)),
                                       SQLITE_STATIC);
        };
        switch (v.metaType().id()) {
        case QMetaType::QByteArray: {
            const auto* ba = static_cast<const QByteArray*>(v.constData());
            return sqlite3_bind_blob(stmt_, place, ba->constData(), int(ba->size()), SQLITE_STATIC);
        }
        case QMetaType::Int:
        case QMetaType::Bool:
            return sqlite3_bind_int(stmt_, place, v.toInt());
        case QMetaType::Double:
            return sqlite3_bind_double(stmt_, place, v.toDouble());
        case QMetaType::UInt:
        case QMetaType::LongLong:
            return sqlite3_bind_int64(stmt_, place, v.toLongLong());
        case QMetaType::QString: {
            const auto* s = static_cast<const QString*>(v.constData());
            QByteArray bytes;
            if (siteBytes(quintptr(db_), *s, &bytes))
                return sqlite3_bind_text(stmt_, place, bytes.constData(), int(bytes.size()),
                                         SQLITE_TRANSIENT);
            return text(*s);
        }
        case QMetaType::QDateTime:
            built.push_back(v.toDateTime().toString(Qt::ISODateWithMs));
            return text(built.back());
        case QMetaType::QTime:
            built.push_back(v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
            return text(built.back());
        default:
            built.push_back(v.toString());
            return text(built.back());
        }
    }

    [[noreturn]] void fail(int rc) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        throw Error(message, QString::number(rc));
    }

    sqlite3* db_;
    sqlite3_stmt* stmt_;
};

std::unique_ptr<NativeStatement> prepareSqlite(sqlite3* db, const QString& sql) {
    sqlite3_stmt* stmt = nullptr;
    const void* tail = nullptr;
    const int rc =
        sqlite3_prepare16_v2(db, sql.utf16(), int(sql.size() * sizeof(char16_t)), &stmt, &tail);
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(stmt);
        throw Error(message, QString::number(rc));
    }
    // Several statements in one text, or none: the driver's path answers as it always did.
    const auto* begin = reinterpret_cast<const char16_t*>(sql.utf16());
    const QString rest = tail ? QString(static_cast<const QChar*>(tail),
                                        sql.size() - (static_cast<const char16_t*>(tail) - begin))
                              : QString();
    if (!stmt || !rest.trimmed().isEmpty()) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    return std::make_unique<SqliteStatement>(db, stmt);
}

// ---- PostgreSQL ----

// The engine's words, which quote a row's text as the database keeps it: on a SQL_ASCII
// database the Windows-1252 bytes of an old station.
QString pgMessage(const char* bytes) {
    const QByteArrayView view(bytes ? bytes : "");
    return rtl::isValidUtf8(view) ? QString::fromUtf8(view) : rtl::fromCp1252(view);
}

QString pgErrorText(PGconn* conn, const PGresult* result, QString* code) {
    *code = QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE));
    QString text = pgMessage(PQerrorMessage(conn));
    if (!code->isEmpty())
        text += u'(' + *code + u')';
    return text.trimmed();
}

// A pipelined command's result cleared, with whatever else it sent up to its end.
void pgClearToEnd(PGconn* c, PGresult* r) {
    PQclear(r);
    while ((r = PQgetResult(c)) != nullptr)
        PQclear(r);
}

// The rest of a pipeline read and cleared, up to and with its sync.
void pgClearToSync(PGconn* c) {
    while (PGresult* r = PQgetResult(c)) {
        const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
        PQclear(r);
        if (sync)
            break;
    }
}

// Whether the session writes Windows-1252 (see writeWindowsTexts).
bool windowsSession(quintptr session) {
    SiteTexts& t = siteTexts();
    if (t.sessions.load(std::memory_order_relaxed) == 0)
        return false;
    QMutexLocker lock(&t.mutex);
    return t.windows.contains(session);
}

// The text the server reads for a value, or false for values left to the driver (times and
// date-times, which it sends with their time zone, and numbers it sends as typed literals).
// numbers: any double goes as its shortest text too (see numbersAsText). Date-times and times
// go as texts on a session that writes Windows-1252, or with such texts (numbers): the driver
// would send the statement's texts as UTF-8 and read its messages as UTF-8 alone.
bool pgText(const QVariant& v, QByteArray* out, quintptr session = 0, bool numbers = false) {
    switch (v.metaType().id()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid() || (!numbers && !windowsSession(session)))
            return false;
        // As the statements' parameters write it: the wall-clock time with its offset.
        *out = dt.toOffsetFromUtc(dt.offsetFromUtc()).toString(Qt::ISODateWithMs).toLatin1();
        return true;
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        if (!t.isValid() || (!numbers && !windowsSession(session)))
            return false;
        *out = t.toString(QStringLiteral("hh:mm:ss.zzz")).toLatin1();
        return true;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // A whole number (a key read from a NUMERIC column) goes as the driver writes it, in
        // digits; any other keeps the driver's own form (exponent, rounding into an integer).
        if (std::fabs(d) <= 9007199254740992.0 && d == std::trunc(d)) {
            *out = QByteArray::number(qint64(d));
            return true;
        }
        if (!numbers)
            return false;
        *out = qIsNaN(d) ? QByteArrayLiteral("NaN")
               : qIsInf(d)
                   ? (d < 0 ? QByteArrayLiteral("-Infinity") : QByteArrayLiteral("Infinity"))
                   : QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
        return true;
    }
    case QMetaType::Int:
    case QMetaType::Short:
        *out = QByteArray::number(v.toInt());
        return true;
    case QMetaType::UInt:
    case QMetaType::UShort:
        *out = QByteArray::number(v.toUInt());
        return true;
    case QMetaType::LongLong:
        *out = QByteArray::number(v.toLongLong());
        return true;
    case QMetaType::ULongLong:
        *out = QByteArray::number(v.toULongLong());
        return true;
    case QMetaType::Bool:
        *out = v.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
        return true;
    case QMetaType::QString:
        if (!siteBytes(session, *static_cast<const QString*>(v.constData()), out))
            *out = static_cast<const QString*>(v.constData())->toUtf8();
        // A text parameter ends at its first zero byte: such texts keep the driver's path.
        return std::memchr(out->constData(), 0, size_t(out->size())) == nullptr;
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        if (!d.isValid())
            return false;
        *out = isoDate(d).toLatin1();
        return true;
    }
    case QMetaType::QByteArray:
        *out = QByteArrayLiteral("\\x") + static_cast<const QByteArray*>(v.constData())->toHex();
        return true;
    default:
        return false;
    }
}

// Values that hold an old site's text bound back: the driver would send that text as UTF-8 and
// miss the row it came from, so the statement's doubles go as texts too and the whole statement
// keeps this path.
bool numbersAsText(const QVariantList& values, quintptr session) {
    if (!anySiteTexts())
        return false;
    QByteArray bytes;
    for (const QVariant& v : values)
        if (v.metaType().id() == QMetaType::QString &&
            siteBytes(session, *static_cast<const QString*>(v.constData()), &bytes))
            return true;
    return false;
}

// Result column types read here as the Qt driver reads them; a statement with any other
// column (dates, times, bytes, 64-bit integers...) keeps the driver's path for its rows.
enum class PgKind { Unknown, Bool, Int, Double, Text };

PgKind pgKindOf(Oid type) {
    switch (type) {
    case 16: // bool
        return PgKind::Bool;
    case 21: // int2
    case 23: // int4
        return PgKind::Int;
    case 700:  // float4
    case 701:  // float8
    case 1700: // numeric
        return PgKind::Double;
    case 18:   // char
    case 19:   // name
    case 25:   // text
    case 1042: // bpchar
    case 1043: // varchar
        return PgKind::Text;
    default:
        return PgKind::Unknown;
    }
}

QVariant pgValue(PgKind kind, const char* text, quintptr session) {
    switch (kind) {
    case PgKind::Bool:
        return QVariant(text[0] == 't');
    case PgKind::Int:
        return QVariant(std::atoi(text));
    case PgKind::Double: {
        bool ok = false;
        const double d = QByteArray::fromRawData(text, qsizetype(std::strlen(text))).toDouble(&ok);
        if (ok)
            return QVariant(d);
        if (qstricmp(text, "NaN") == 0)
            return QVariant(qQNaN());
        if (qstricmp(text, "Infinity") == 0)
            return QVariant(qInf());
        if (qstricmp(text, "-Infinity") == 0)
            return QVariant(-qInf());
        return QVariant();
    }
    default:
        return QVariant(siteText(session, text, qsizetype(std::strlen(text))));
    }
}

QMetaType pgMetaType(PgKind kind) {
    switch (kind) {
    case PgKind::Bool:
        return QMetaType(QMetaType::Bool);
    case PgKind::Int:
        return QMetaType(QMetaType::Int);
    case PgKind::Double:
        return QMetaType(QMetaType::Double);
    default:
        return QMetaType(QMetaType::QString);
    }
}

// What a finished forward-only read of the driver left unread (its end) is discarded first, as
// the driver does before each text it sends; false while the session is still busy.
bool pgReadFinished(PGconn* c) {
    while (PGresult* left = PQgetResult(c))
        PQclear(left);
    return PQtransactionStatus(c) != PQTRANS_ACTIVE;
}

class PgStatement final : public NativeStatement {
public:
    PgStatement(const QSqlDatabase& db, PGconn* conn, QByteArray name, std::vector<PgKind> columns,
                QStringList names)
        : db_(db), conn_(conn), backend_(PQbackendPID(conn)), name_(std::move(name)),
          columns_(std::move(columns)), names_(std::move(names)) {}
    ~PgStatement() override {
        // Not possible while a transaction is failed or a result is pending: the name is then
        // left to the session, which frees it when it ends. A session closed (or opened anew)
        // under the statement took the name with it.
        if (detached_ || !live())
            return;
        const PGTransactionStatusType s = PQtransactionStatus(conn_);
        if (s == PQTRANS_IDLE || s == PQTRANS_INTRANS)
            PQclear(PQexec(conn_, ("DEALLOCATE " + name_).constData()));
    }

    QByteArray detach() override {
        if (detached_ || !live())
            return {};
        detached_ = true;
        return "DEALLOCATE " + name_;
    }

    bool run(const QVariantList& values, int* rowsAffected) override {
        if (!live() || !pgReadFinished(conn_))
            return false;
        const auto n = size_t(values.size());
        std::vector<QByteArray> texts(n);
        std::vector<const char*> pointers(n, nullptr);
        const bool numbers = numbersAsText(values, quintptr(conn_));
        for (size_t i = 0; i < n; ++i) {
            const QVariant& v = values.at(qsizetype(i));
            if (isNullValue(v))
                continue;
            if (!pgText(v, &texts[i], quintptr(conn_), numbers))
                return false;
            pointers[i] = texts[i].constData();
        }
        PGresult* r =
            PQexecPrepared(conn_, name_.constData(), int(n), pointers.data(), nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(r);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
            *rowsAffected = QByteArray(PQcmdTuples(r)).toInt();
            PQclear(r);
            return true;
        }
        QString code;
        const QString message = pgErrorText(conn_, r, &code);
        PQclear(r);
        throw Error(message, code);
    }

    bool runPipelined(const QList<QByteArray>& before, const QVariantList* rows, size_t count,
                      int* rowsAffected, qsizetype* failed, bool rowSavepoints) override {
        *failed = -1;
        *rowsAffected = 0;
        // Outside a transaction each sync would commit what came before the failing row's.
        if (!live() || PQtransactionStatus(conn_) != PQTRANS_INTRANS)
            return false;
        // Every value's text first: one that needs the driver's path sends nothing.
        std::vector<QByteArray> texts;
        std::vector<qsizetype> firstText(count + 1, 0);
        for (size_t y = 0; y < count; ++y) {
            firstText[y] = qsizetype(texts.size());
            const bool numbers = numbersAsText(rows[y], quintptr(conn_));
            for (const QVariant& v : rows[y]) {
                texts.emplace_back();
                if (!isNullValue(v) && !pgText(v, &texts.back(), quintptr(conn_), numbers))
                    return false;
            }
        }
        firstText[count] = qsizetype(texts.size());
        std::vector<const char*> pointers(texts.size(), nullptr);
        for (size_t y = 0; y < count; ++y) {
            qsizetype i = firstText[y];
            for (const QVariant& v : rows[y]) {
                if (!isNullValue(v))
                    pointers[size_t(i)] = texts[size_t(i)].constData();
                ++i;
            }
        }
        if (PQenterPipelineMode(conn_) != 1)
            return false;
        struct Leave {
            PGconn* c;
            ~Leave() { PQexitPipelineMode(c); }
        } leave{conn_};
        // A sync every few hundred statements bounds what waits unread on either side. Each
        // row under a savepoint of its own when asked: the engine keeps many rows of one
        // subtransaction slower to check than rows of one each.
        constexpr qsizetype kPerSync = 500;
        const qsizetype per = rowSavepoints ? 3 : 1; // savepoint, statement, release
        const qsizetype commands = before.size() + qsizetype(count) * per;
        // The place a command reports as: before's own, else its row's.
        auto placeOf = [&](qsizetype i) {
            return i < before.size() ? i : before.size() + (i - before.size()) / per;
        };
        auto isStatement = [&](qsizetype i) {
            return i >= before.size() && (per == 1 || (i - before.size()) % per == 1);
        };
        QString message, code;
        for (qsizetype start = 0; start < commands && *failed < 0; start += kPerSync) {
            const qsizetype end = qMin(commands, start + kPerSync);
            qsizetype sent = start;
            for (; sent < end; ++sent) {
                int ok;
                if (sent < before.size()) {
                    ok = PQsendQueryParams(conn_, before.at(sent).constData(), 0, nullptr, nullptr,
                                           nullptr, nullptr, 0);
                } else if (!isStatement(sent)) {
                    ok = PQsendQueryParams(conn_,
                                           (sent - before.size()) % per == 0
                                               ? "SAVEPOINT kalmora_row"
                                               : "RELEASE SAVEPOINT kalmora_row",
                                           0, nullptr, nullptr, nullptr, nullptr, 0);
                } else {
                    const size_t y = size_t(placeOf(sent) - before.size());
                    const int n = int(firstText[y + 1] - firstText[y]);
                    ok = PQsendQueryPrepared(conn_, name_.constData(), n,
                                             n ? pointers.data() + firstText[y] : nullptr, nullptr,
                                             nullptr, 0);
                }
                if (!ok)
                    break;
            }
            if (sent < end || PQpipelineSync(conn_) != 1) {
                // The session itself is broken: nothing of it can be read back.
                message = pgMessage(PQerrorMessage(conn_)).trimmed();
                *failed = placeOf(sent);
                throw Error(message);
            }
            for (qsizetype i = start; i < end; ++i) {
                PGresult* r = PQgetResult(conn_);
                if (!r)
                    break;
                const ExecStatusType status = PQresultStatus(r);
                if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
                    if (isStatement(i))
                        *rowsAffected += QByteArray(PQcmdTuples(r)).toInt();
                } else if (status != PGRES_PIPELINE_ABORTED && *failed < 0) {
                    message = pgErrorText(conn_, r, &code);
                    *failed = placeOf(i);
                }
                pgClearToEnd(conn_, r);
            }
            pgClearToSync(conn_);
        }
        if (*failed >= 0)
            throw Error(message, code);
        return true;
    }

    bool select(const QVariantList& values, const QStringList& columns,
                const std::function<void(const QVariantList&)>& row) override {
        if (!live() || !pgReadFinished(conn_) || columns_.empty())
            return false;
        for (PgKind k : columns_)
            if (k == PgKind::Unknown)
                return false;
        const auto n = size_t(values.size());
        std::vector<QByteArray> texts(n);
        std::vector<const char*> pointers(n, nullptr);
        const bool numbers = numbersAsText(values, quintptr(conn_));
        for (size_t i = 0; i < n; ++i) {
            const QVariant& v = values.at(qsizetype(i));
            if (isNullValue(v))
                continue;
            if (!pgText(v, &texts[i], quintptr(conn_), numbers))
                return false;
            pointers[i] = texts[i].constData();
        }
        const std::vector<int> picked = pickColumns(names_, columns);
        // The whole result comes at once: a row may run other statements on the connection.
        PGresult* r =
            PQexecPrepared(conn_, name_.constData(), int(n), pointers.data(), nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            QString code;
            const QString message = pgErrorText(conn_, r, &code);
            PQclear(r);
            throw Error(message, code);
        }
        struct Clear {
            PGresult* r;
            ~Clear() { PQclear(r); }
        } clear{r};
        const int rows = PQntuples(r);
        QVariantList current;
        for (int y = 0; y < rows; ++y) {
            current.clear();
            current.reserve(qsizetype(picked.size()));
            for (int c : picked) {
                const PgKind kind = columns_[size_t(c)];
                current << (PQgetisnull(r, y, c)
                                ? QVariant(pgMetaType(kind), nullptr)
                                : pgValue(kind, PQgetvalue(r, y, c), quintptr(conn_)));
            }
            row(current);
        }
        return true;
    }

private:
    // Whether the session the statement was prepared on is still the driver's open one: the
    // driver's connection may have been closed, or reopened on another session, under us.
    bool live() const {
        if (!db_.isOpen() || !db_.driver())
            return false;
        const QVariant handle = db_.driver()->handle();
        // The driver's current session lives: a new one may sit at the freed one's address,
        // hence the server process too.
        return handle.isValid() && *static_cast<PGconn* const*>(handle.constData()) == conn_ &&
               PQbackendPID(conn_) == backend_;
    }

    QSqlDatabase db_; // keeps the driver, whose handle tells whether conn_ is still alive
    PGconn* conn_;
    int backend_; // the server process of the session the statement was prepared on
    QByteArray name_;
    bool detached_ = false;       // its freeing left to the caller
    std::vector<PgKind> columns_; // empty for a statement without rows
    QStringList names_;
};

constexpr int kDescribedPlaces = 7000;

// A name no other statement of this layer has on any session.
QByteArray pgStatementName() {
    static std::atomic<quint64> counter{0};
    return "kalmora_ado_ps_" + QByteArray::number(++counter);
}

std::unique_ptr<NativeStatement> preparePg(const QSqlDatabase& db, PGconn* conn,
                                           const QString& sql) {
    if (!pgReadFinished(conn))
        return nullptr;
    QByteArray name = pgStatementName();
    int places = 0;
    const QByteArray text = sessionBytes(quintptr(conn), numberedPlaces(sql, &places));
    PGresult* r = PQprepare(conn, name.constData(), text.constData(), 0, nullptr);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) {
        QString code;
        const QString message = pgErrorText(conn, r, &code);
        PQclear(r);
        throw Error(message, code);
    }
    PQclear(r);
    // The description lists the places' types too, and libpq 15 takes one of more than 30,000
    // bytes (about 7,500 places) for a broken message and drops the session. Such a statement
    // runs here without its columns' kinds (a select then reads through the driver).
    if (places > kDescribedPlaces)
        return std::make_unique<PgStatement>(db, conn, std::move(name), std::vector<PgKind>{},
                                             QStringList{});
    // The kinds of the result's columns, for selects read here.
    std::vector<PgKind> columns;
    QStringList names;
    PGresult* d = PQdescribePrepared(conn, name.constData());
    if (PQresultStatus(d) == PGRES_COMMAND_OK)
        for (int i = 0; i < PQnfields(d); ++i) {
            columns.push_back(pgKindOf(PQftype(d, i)));
            names << QString::fromUtf8(PQfname(d, i));
        }
    PQclear(d);
    return std::make_unique<PgStatement>(db, conn, std::move(name), std::move(columns),
                                         std::move(names));
}

} // namespace

std::unique_ptr<NativeStatement> prepareNative(const QSqlDatabase& db, const QString& sql) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid())
        return nullptr;
    if (qstrcmp(handle.typeName(), "sqlite3*") == 0) {
        sqlite3* h = *static_cast<sqlite3* const*>(handle.constData());
        return h ? prepareSqlite(h, sql) : nullptr;
    }
    // The driver registers the handle under the struct's own name.
    if (qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0) {
        PGconn* c = *static_cast<PGconn* const*>(handle.constData());
        return c && PQstatus(c) == CONNECTION_OK ? preparePg(db, c, sql) : nullptr;
    }
    return nullptr;
}

bool runPgCommands(const QSqlDatabase& db, const QString& sql, int* rowsAffected,
                   qsizetype* failed) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return false;
    PGconn* c = *static_cast<PGconn* const*>(handle.constData());
    if (!c || PQstatus(c) != CONNECTION_OK)
        return false;
    // What a finished forward-only read left unread (its end) is discarded first, as the
    // driver does before each text it sends.
    while (PGresult* left = PQgetResult(c))
        PQclear(left);
    if (!PQsendQuery(c, sessionBytes(quintptr(c), sql).constData()))
        throw Error(pgMessage(PQerrorMessage(c)).trimmed());
    // One result a command, up to the first that fails; the engine runs none after it.
    qsizetype done = 0;
    QString message, code;
    bool error = false;
    while (PGresult* r = PQgetResult(c)) {
        const ExecStatusType status = PQresultStatus(r);
        if (!error && (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)) {
            if (rowsAffected)
                *rowsAffected = QByteArray(PQcmdTuples(r)).toInt();
            ++done;
        } else if (!error) {
            error = true;
            code = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
            message = pgMessage(PQresultErrorMessage(r));
            if (!code.isEmpty())
                message += u'(' + code + u')';
        }
        PQclear(r);
    }
    if (failed)
        *failed = error ? done : -1;
    if (error)
        throw Error(message.trimmed(), code);
    return true;
}

namespace {

// The driver's open PostgreSQL session; null for another driver or a session that is not open.
PGconn* openPgSession(const QSqlDatabase& db) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    PGconn* c = *static_cast<PGconn* const*>(handle.constData());
    return c && PQstatus(c) == CONNECTION_OK ? c : nullptr;
}

// Each bound value as the text the server reads (none for NULL); false when one of them must
// keep the driver's path.
bool pgParamTexts(PGconn* c, const QVariantList& values, std::vector<QByteArray>* texts,
                  std::vector<const char*>* pointers) {
    const auto n = size_t(values.size());
    texts->assign(n, QByteArray());
    pointers->assign(n, nullptr);
    const bool numbers = numbersAsText(values, quintptr(c));
    for (size_t i = 0; i < n; ++i) {
        const QVariant& v = values.at(qsizetype(i));
        if (isNullValue(v))
            continue;
        if (!pgText(v, &(*texts)[i], quintptr(c), numbers))
            return false;
        (*pointers)[i] = (*texts)[i].constData();
    }
    return true;
}

// Sends the waiting commands, then the statement, in one pipeline closed by one sync (pipeline
// mode already entered; left here), and returns the statement's own result for the caller to
// clear. On a refusal *failed is the index of the first command refused, and its words are thrown.
PGresult* runPgPipeline(PGconn* c, const QList<QByteArray>& before, const QByteArray& text,
                        const std::vector<const char*>& pointers, qsizetype* failed) {
    const auto n = pointers.size();
    struct Leave {
        PGconn* c;
        ~Leave() { PQexitPipelineMode(c); }
    } leave{c};
    const qsizetype commands = before.size() + 1;
    for (qsizetype i = 0; i < commands; ++i) {
        const int ok = i < before.size()
                           ? PQsendQueryParams(c, before.at(i).constData(), 0, nullptr, nullptr,
                                               nullptr, nullptr, 0)
                           : PQsendQueryParams(c, text.constData(), int(n), nullptr,
                                               n ? pointers.data() : nullptr, nullptr, nullptr, 0);
        if (!ok) {
            *failed = i;
            throw Error(pgMessage(PQerrorMessage(c)).trimmed());
        }
    }
    if (PQpipelineSync(c) != 1) {
        *failed = 0;
        throw Error(pgMessage(PQerrorMessage(c)).trimmed());
    }
    QString message, code;
    PGresult* last = nullptr;
    for (qsizetype i = 0; i < commands; ++i) {
        PGresult* r = PQgetResult(c);
        if (!r)
            break;
        const ExecStatusType st = PQresultStatus(r);
        if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) {
            if (i == commands - 1) {
                last = r;
                r = nullptr;
            }
        } else if (st != PGRES_PIPELINE_ABORTED && *failed < 0) {
            message = pgErrorText(c, r, &code);
            *failed = i;
        }
        pgClearToEnd(c, r);
    }
    pgClearToSync(c);
    if (*failed >= 0) {
        PQclear(last);
        throw Error(message, code);
    }
    return last;
}

} // namespace

// A read that cannot change data, nor gives another answer when the driver runs it again: one
// command, a SELECT, whose every bracket opens a list or a sub-read (after IN, EXISTS, an
// operator, a comma) or calls one of the engine's plain built-ins. Quoted texts and names are
// passed over; any other call (nextval, a site's own function) keeps the driver's path.
bool plainRead(const QByteArray& text, bool standardStrings) {
    // Comments could hide a call from the reading below.
    if (!text.trimmed().left(7).toUpper().startsWith("SELECT ") || text.contains("--") ||
        text.contains("/*"))
        return false;
    static const QSet<QByteArray> allowed = {
        // words after which a bracket opens a list or a sub-read
        "IN", "EXISTS", "ANY", "ALL", "SOME", "AND", "OR", "NOT", "ON", "WHERE", "SELECT", "FROM",
        "JOIN", "AS", "BY", "WHEN", "THEN", "ELSE", "CASE", "BETWEEN", "LIKE", "IS", "DISTINCT",
        "HAVING", "UNION", "USING",
        // built-ins that read only what they are given
        "MAX", "MIN", "COUNT", "SUM", "AVG", "COALESCE", "NULLIF", "UPPER", "LOWER", "TRIM",
        "LTRIM", "RTRIM", "SUBSTR", "SUBSTRING", "LENGTH", "CAST", "ABS", "ROUND", "TRUNC",
        "REPLACE", "TRANSLATE", "LPAD", "RPAD", "POSITION", "STRPOS", "CONCAT",
        // the catalogue's rights and temporary schemas, as the schema reads ask them
        "PG_HAS_ROLE", "HAS_TABLE_PRIVILEGE", "HAS_ANY_COLUMN_PRIVILEGE", "HAS_COLUMN_PRIVILEGE",
        "PG_IS_OTHER_TEMP_SCHEMA", "PG_CATALOG.PG_HAS_ROLE", "PG_CATALOG.HAS_TABLE_PRIVILEGE",
        "PG_CATALOG.HAS_ANY_COLUMN_PRIVILEGE", "PG_CATALOG.HAS_COLUMN_PRIVILEGE",
        "PG_CATALOG.PG_IS_OTHER_TEMP_SCHEMA"};
    QByteArray word; // the last name met before a bracket, spaces between
    bool escapes = !standardStrings;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\\') {
            // An escape could hide a quote's end.
            return false;
        } else if (ch == '\'' || ch == '"') {
            const qsizetype end = text.indexOf(ch, i + 1);
            if (end < 0)
                return false;
            // A backslash is a plain character on a session whose strings are standard, up to
            // the first prefixed text (E'...' reads escapes, and so do the texts it goes on in).
            if (i > 0 && (std::isalnum(uchar(text[i - 1])) || text[i - 1] == '_' ||
                          text[i - 1] == '&'))
                escapes = true;
            if (escapes && text.indexOf('\\', i + 1) >= 0)
                return false;
            i = end; // a doubled quote reads as two quoted parts, one after the other
            word.clear();
        } else if (ch == ';' ||
                   (ch == '$' && (i + 1 == text.size() || !std::isdigit(uchar(text[i + 1]))))) {
            // several commands, or a dollar-quoted text whose quotes the reading would miss
            return false;
        } else if (ch == '(') {
            if (!word.isEmpty() && !allowed.contains(word.toUpper()))
                return false;
            word.clear();
        } else if (std::isalnum(uchar(ch)) || ch == '_' || ch == '.' || uchar(ch) >= 0x80) {
            // a new name after a space, or the name going on
            if (i > 0 && std::isspace(uchar(text[i - 1])))
                word.clear();
            word += ch;
        } else if (!std::isspace(uchar(ch))) {
            word.clear();
        }
    }
    return true;
}

bool runPgOnce(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
               const QList<QByteArray>& before, int* rowsAffected, qsizetype* failed) {
    *failed = -1;
    PGconn* c = openPgSession(db);
    if (!c)
        return false;
    int places = 0;
    const QByteArray text = sessionBytes(quintptr(c), numberedPlaces(sql, &places));
    // A count that does not match keeps the path whose words the callers know.
    if (places != values.size())
        return false;
    const auto n = size_t(values.size());
    std::vector<QByteArray> texts;
    std::vector<const char*> pointers;
    if (!pgParamTexts(c, values, &texts, &pointers))
        return false;
    // What a finished forward-only read left unread is discarded first, as the driver does.
    while (PGresult* left = PQgetResult(c))
        PQclear(left);
    const PGTransactionStatusType status = PQtransactionStatus(c);
    // Waiting commands only go inside a transaction: a sync there commits nothing.
    if (status == PQTRANS_ACTIVE || (!before.isEmpty() && status != PQTRANS_INTRANS))
        return false;
    if (before.isEmpty()) {
        PGresult* r = PQexecParams(c, text.constData(), int(n), nullptr,
                                   n ? pointers.data() : nullptr, nullptr, nullptr, 0);
        const ExecStatusType st = PQresultStatus(r);
        if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) {
            *rowsAffected = QByteArray(PQcmdTuples(r)).toInt();
            PQclear(r);
            return true;
        }
        QString code;
        const QString message = pgErrorText(c, r, &code);
        PQclear(r);
        *failed = 0;
        throw Error(message, code);
    }
    if (PQenterPipelineMode(c) != 1)
        return false;
    PGresult* r = runPgPipeline(c, before, text, pointers, failed);
    *rowsAffected = r ? QByteArray(PQcmdTuples(r)).toInt() : 0;
    PQclear(r);
    return true;
}

bool preparePgOnce(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                   const QList<QByteArray>& before, std::unique_ptr<NativeStatement>* statement,
                   int* rowsAffected, qsizetype* failed) {
    *failed = -1;
    PGconn* c = openPgSession(db);
    if (!c || before.isEmpty())
        return false;
    int places = 0;
    const QByteArray text = sessionBytes(quintptr(c), numberedPlaces(sql, &places));
    if (places != values.size())
        return false;
    std::vector<QByteArray> texts;
    std::vector<const char*> pointers;
    if (!pgParamTexts(c, values, &texts, &pointers))
        return false;
    if (!pgReadFinished(c) || PQtransactionStatus(c) != PQTRANS_INTRANS ||
        PQenterPipelineMode(c) != 1)
        return false;
    struct Leave {
        PGconn* c;
        ~Leave() { PQexitPipelineMode(c); }
    } leave{c};
    QByteArray name = pgStatementName();
    // As preparePg: a statement of very many places goes without its columns' kinds.
    const bool describe = places <= kDescribedPlaces;
    const int n = int(pointers.size());
    // The waiting commands, then the statement's preparing, description and run: the
    // statement's place is the one after the commands for all three.
    const qsizetype commands = before.size() + (describe ? 3 : 2);
    for (qsizetype i = 0; i < commands; ++i) {
        const qsizetype step = i - before.size();
        int ok;
        if (step < 0)
            ok = PQsendQueryParams(c, before.at(i).constData(), 0, nullptr, nullptr, nullptr,
                                   nullptr, 0);
        else if (step == 0)
            ok = PQsendPrepare(c, name.constData(), text.constData(), 0, nullptr);
        else if (step == 1 && describe)
            ok = PQsendDescribePrepared(c, name.constData());
        else
            ok = PQsendQueryPrepared(c, name.constData(), n, n ? pointers.data() : nullptr,
                                     nullptr, nullptr, 0);
        if (!ok) {
            *failed = qMin(i, before.size());
            throw Error(pgMessage(PQerrorMessage(c)).trimmed());
        }
    }
    if (PQpipelineSync(c) != 1) {
        *failed = 0;
        throw Error(pgMessage(PQerrorMessage(c)).trimmed());
    }
    QString message, code;
    bool prepared = false;
    std::vector<PgKind> columns;
    QStringList names;
    *rowsAffected = 0;
    for (qsizetype i = 0; i < commands; ++i) {
        PGresult* r = PQgetResult(c);
        if (!r)
            break;
        const qsizetype step = i - before.size();
        const ExecStatusType st = PQresultStatus(r);
        if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) {
            if (step == 0)
                prepared = true;
            else if (step == 1 && describe)
                for (int f = 0; f < PQnfields(r); ++f) {
                    columns.push_back(pgKindOf(PQftype(r, f)));
                    names << QString::fromUtf8(PQfname(r, f));
                }
            else if (step > 0)
                *rowsAffected = QByteArray(PQcmdTuples(r)).toInt();
        } else if (st != PGRES_PIPELINE_ABORTED && *failed < 0) {
            message = pgErrorText(c, r, &code);
            *failed = qMin(i, before.size());
        }
        pgClearToEnd(c, r);
    }
    pgClearToSync(c);
    // A statement prepared is the caller's even when its run failed: the session keeps it.
    if (prepared)
        *statement = std::make_unique<PgStatement>(db, c, std::move(name), std::move(columns),
                                                   std::move(names));
    if (*failed >= 0)
        throw Error(message, code);
    return true;
}

bool readPgOnce(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                const QList<QByteArray>& before, std::vector<PgColumn>* columns,
                std::vector<QVariantList>* rows, qsizetype* failed, bool* unread) {
    *failed = -1;
    *unread = false;
    PGconn* c = openPgSession(db);
    if (!c || before.isEmpty())
        return false;
    int places = 0;
    const QByteArray text = sessionBytes(quintptr(c), numberedPlaces(sql, &places));
    if (places != values.size())
        return false;
    // A plain read alone: a text that may hold several commands (the driver sends it as it is),
    // or call a function (which may change data, and must not run twice when the driver reads
    // its result again), keeps the driver's path.
    const char* strings = PQparameterStatus(c, "standard_conforming_strings");
    if (!plainRead(text, strings && qstrcmp(strings, "on") == 0))
        return false;
    std::vector<QByteArray> texts;
    std::vector<const char*> pointers;
    if (!pgParamTexts(c, values, &texts, &pointers))
        return false;
    while (PGresult* left = PQgetResult(c))
        PQclear(left);
    if (PQtransactionStatus(c) != PQTRANS_INTRANS || PQenterPipelineMode(c) != 1)
        return false;
    PGresult* read = runPgPipeline(c, before, text, pointers, failed);
    struct Clear {
        PGresult*& r;
        ~Clear() { PQclear(r); }
    } clear{read};
    if (!read)
        throw Error(QStringLiteral("Réponse du serveur incomplète."));
    // The driver's own reading of each column: its kind, and the length and precision it gives
    // from the column's type and modifier.
    const int fields = PQnfields(read);
    std::vector<PgKind> kinds;
    columns->clear();
    for (int i = 0; i < fields; ++i) {
        const Oid type = PQftype(read, i);
        PgKind kind = pgKindOf(type);
        const bool wide = type == 20; // int8, read as a 64-bit integer
        if (kind == PgKind::Unknown && !wide) {
            *unread = true;
            return false;
        }
        int length = PQfsize(read, i);
        int precision = PQfmod(read, i);
        if (type == 1700) {
            if (precision != -1) {
                length = precision >> 16;
                precision = (precision - 4) & 0xffff;
            }
        } else if (length == -1 && precision >= 4) {
            length = precision - 4;
            precision = -1;
        }
        kinds.push_back(kind);
        columns->push_back({QString::fromUtf8(PQfname(read, i)),
                            wide ? QMetaType(QMetaType::LongLong) : pgMetaType(kind), length,
                            precision});
    }
    const int count = PQntuples(read);
    rows->clear();
    rows->reserve(size_t(count));
    for (int y = 0; y < count; ++y) {
        QVariantList row;
        row.reserve(fields);
        for (int i = 0; i < fields; ++i) {
            const QMetaType type = (*columns)[size_t(i)].type;
            if (PQgetisnull(read, y, i))
                row << QVariant(type, nullptr);
            else if (type.id() == QMetaType::LongLong) {
                // As the driver reads it: unsigned unless negative.
                const char* v = PQgetvalue(read, y, i);
                if (v[0] == '-')
                    row << QVariant(qlonglong(std::strtoll(v, nullptr, 10)));
                else
                    row << QVariant(qulonglong(std::strtoull(v, nullptr, 10)));
            } else
                row << pgValue(kinds[size_t(i)], PQgetvalue(read, y, i), quintptr(c));
        }
        rows->push_back(std::move(row));
    }
    return true;
}

bool copyPgRows(const QSqlDatabase& db, const QString& target,
                const std::vector<QVariantList>& rows, int* rowsAffected) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return false;
    PGconn* c = *static_cast<PGconn* const*>(handle.constData());
    if (!c || PQstatus(c) != CONNECTION_OK || PQtransactionStatus(c) == PQTRANS_ACTIVE)
        return false;
    // Only the kinds whose text pgText gives: the others keep the driver's own forms.
    for (const QVariantList& r : rows)
        for (const QVariant& v : r)
            if (!isNullValue(v)) {
                switch (v.metaType().id()) {
                case QMetaType::Int:
                case QMetaType::Short:
                case QMetaType::UInt:
                case QMetaType::UShort:
                case QMetaType::LongLong:
                case QMetaType::ULongLong:
                case QMetaType::Bool:
                case QMetaType::QString:
                case QMetaType::QDate:
                case QMetaType::QByteArray:
                    break;
                default:
                    return false;
                }
            }
    auto fail = [c](PGresult* r) {
        QString code;
        const QString message = pgErrorText(c, r, &code);
        PQclear(r);
        while ((r = PQgetResult(c)))
            PQclear(r);
        throw Error(message, code);
    };
    PGresult* r = PQexec(c, ("COPY " + target + " FROM STDIN").toUtf8().constData());
    if (PQresultStatus(r) != PGRES_COPY_IN)
        fail(r);
    PQclear(r);
    QByteArray buffer;
    buffer.reserve(1 << 20);
    QByteArray text;
    QByteArray refused; // a text the format cannot carry: the whole COPY is abandoned
    auto send = [&] {
        if (PQputCopyData(c, buffer.constData(), int(buffer.size())) != 1)
            refused = PQerrorMessage(c);
        buffer.clear();
    };
    for (size_t y = 0; y < rows.size() && refused.isEmpty(); ++y) {
        const QVariantList& row = rows[y];
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i)
                buffer += '\t';
            const QVariant& v = row.at(i);
            if (isNullValue(v)) {
                buffer += "\\N";
            } else if (!pgText(v, &text, quintptr(c))) {
                refused = "Valeur impossible à charger par COPY";
                break;
            } else {
                ado::appendCopyText(buffer, text);
            }
        }
        buffer += '\n';
        if (buffer.size() >= (1 << 20))
            send();
    }
    if (refused.isEmpty() && !buffer.isEmpty())
        send();
    PQputCopyEnd(c, refused.isEmpty() ? nullptr : refused.constData());
    r = PQgetResult(c);
    if (PQresultStatus(r) != PGRES_COMMAND_OK)
        fail(r);
    *rowsAffected = QByteArray(PQcmdTuples(r)).toInt();
    PQclear(r);
    while ((r = PQgetResult(c)))
        PQclear(r);
    return true;
}

int sessionInTransaction(const QSqlDatabase& db) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid())
        return -1;
    if (qstrcmp(handle.typeName(), "sqlite3*") == 0) {
        sqlite3* h = *static_cast<sqlite3* const*>(handle.constData());
        return h ? (sqlite3_get_autocommit(h) ? 0 : 1) : -1;
    }
    if (qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0) {
        PGconn* c = *static_cast<PGconn* const*>(handle.constData());
        if (!c)
            return -1;
        const PGTransactionStatusType s = PQtransactionStatus(c);
        return s == PQTRANS_IDLE ? 0 : s == PQTRANS_INTRANS || s == PQTRANS_INERROR ? 1 : -1;
    }
    return -1;
}

bool sessionTransactionFailed(const QSqlDatabase& db) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return false;
    PGconn* c = *static_cast<PGconn* const*>(handle.constData());
    // A session the server has dropped runs nothing any more.
    return c && (PQtransactionStatus(c) == PQTRANS_INERROR || PQstatus(c) == CONNECTION_BAD);
}

bool looksLikeDdl(const QString& sql) {
    static const QRegularExpression ddl(
        QStringLiteral("^\\s*(CREATE|ALTER|DROP|RENAME|TRUNCATE|GRANT|REVOKE)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return ddl.match(sql).hasMatch();
}

namespace {

// The first word of a text, in capitals (at most a dozen letters).
QByteArray firstWord(const QString& sql) {
    qsizetype i = 0;
    while (i < sql.size() && sql.at(i).isSpace())
        ++i;
    QByteArray word;
    while (i < sql.size() && word.size() < 12 && sql.at(i).unicode() < 0x80 && sql.at(i).isLetter())
        word += char(sql.at(i++).toUpper().unicode());
    return word;
}

// Whether every call of a text is one of the engine's built-ins that leave the schema alone
// (a site's function may create or drop anything). Quoted texts are passed over; a comment or a
// dollar-quoted text, which the reading could miss, counts as a call of anything.
bool builtinCallsOnly(const QString& sql) {
    static const QSet<QString> builtins = [] {
        QSet<QString> names;
        for (
            const QString& name :
            QStringLiteral(
                "in exists any all some and or not on where select from join as by when then else "
                "case between like ilike is distinct having union using values over filter "
                "partition "
                "lateral max min count sum avg coalesce nullif greatest least upper lower trim "
                "ltrim "
                "rtrim btrim substr substring length char_length octet_length cast abs round trunc "
                "floor ceil ceiling mod power sqrt replace translate lpad rpad position strpos "
                "concat concat_ws left right split_part format quote_ident quote_literal "
                "quote_nullable to_char to_date to_number to_timestamp date_trunc date_part "
                "extract "
                "now age nextval currval setval lastval row_number rank dense_rank string_agg "
                "array_agg unnest generate_series array row pg_has_role has_table_privilege "
                "has_any_column_privilege has_column_privilege has_schema_privilege "
                "pg_is_other_temp_schema current_schema format_type pg_get_expr pg_relation_size "
                "pg_total_relation_size pg_table_is_visible pg_advisory_lock pg_advisory_unlock "
                "pg_try_advisory_lock pg_advisory_xact_lock pg_try_advisory_xact_lock hashtext md5 "
                "encode decode regexp_replace initcap repeat reverse chr ascii nvl ifnull instr "
                "iif "
                "datetime date strftime julianday")
                .split(u' ', Qt::SkipEmptyParts))
            names.insert(name);
        return names;
    }();
    if (sql.contains(QLatin1String("--")) || sql.contains(QLatin1String("/*")) ||
        sql.contains(u'$'))
        return false;
    QString word;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar ch = sql.at(i);
        if (ch == u'\'' || ch == u'"') {
            const qsizetype end = sql.indexOf(ch, i + 1);
            if (end < 0)
                return false;
            if (ch == u'"') {
                word = u'"'; // a quoted name before a bracket is no built-in
            } else {
                word.clear();
            }
            i = end;
        } else if (ch == u'(') {
            if (!word.isEmpty() && !builtins.contains(word.section(u'.', -1).toLower()))
                return false;
            word.clear();
        } else if (ch.isLetterOrNumber() || ch == u'_' || ch == u'.') {
            if (i > 0 && sql.at(i - 1).isSpace())
                word.clear();
            if (word != QLatin1String("\""))
                word += ch;
        } else if (!ch.isSpace()) {
            word.clear();
        }
    }
    return true;
}

} // namespace

SchemaEffect schemaEffect(const QString& sql) {
    const QByteArray word = firstWord(sql);
    // Several commands in one text: any of them may change anything.
    const qsizetype semicolon = sql.indexOf(u';');
    const bool several = semicolon >= 0 && !sql.mid(semicolon + 1).trimmed().isEmpty();
    if (!several) {
        static const QSet<QByteArray> none = {
            "INSERT",     "UPDATE",  "DELETE", "COPY", "SAVEPOINT", "RELEASE", "BEGIN", "START",
            "DEALLOCATE", "ANALYZE", "VACUUM", "SHOW", "LOCK",      "VALUES",  "FETCH", "MOVE"};
        if (none.contains(word))
            return SchemaEffect::None;
        // A read calling a site's function may change the schema inside it.
        if (word == "SELECT" || word == "WITH")
            return builtinCallsOnly(sql) ? SchemaEffect::None : SchemaEffect::Any;
        // A table's columns, keys and indexes changed, and nothing that the tables listed show:
        // not its name, schema, owner or rights, no cascade that would drop a view, no sequence
        // made for a column.
        static const QRegularExpression columns(
            QStringLiteral(
                "^\\s*(?:ALTER\\s+TABLE\\s+(?:ONLY\\s+)?(?:IF\\s+EXISTS\\s+)?[\\w.\"]+\\s+"
                "(?:ADD|DROP|ALTER|RENAME\\s+(?:COLUMN\\s+|CONSTRAINT\\s+)?(?!TO\\b)[\\w\"]+\\s+TO)"
                "\\b"
                "|CREATE\\s+(?:UNIQUE\\s+)?INDEX\\b|DROP\\s+INDEX\\b)"),
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression wider(
            QStringLiteral("\\b(?:CASCADE|OWNER|SCHEMA|INHERIT|NO\\s+INHERIT|ATTACH|DETACH|"
                           "TABLESPACE|OF|NOT\\s+OF|\\w*SERIAL\\d*|IDENTITY)\\b"),
            QRegularExpression::CaseInsensitiveOption);
        if (columns.match(sql).hasMatch() && !wider.match(sql).hasMatch())
            return SchemaEffect::Columns;
    }
    return SchemaEffect::Any;
}

bool readsTableListOnly(const QString& sql) {
    const QString t = sql.toLower();
    // Anything read of columns, keys, indexes, view texts or dependencies keeps the whole cache
    // rule.
    static const QRegularExpression detail(
        QStringLiteral("pg_attribute|attname|attnum|information_schema\\.(?!tables\\b)|"
                       "pg_index|pg_constraint|pg_attrdef|pg_depend|pg_rewrite|pg_trigger|"
                       "viewdef|view_definition|pragma_|\\brel(?!kind\\b|name\\b|namespace\\b|"
                       "owner\\b)\\w+|\\bsql\\b"));
    if (detail.match(t).hasMatch())
        return false;
    if (t.contains(QLatin1String("information_schema.tables")))
        return !t.contains(QLatin1String("pg_class"));
    return t.contains(QLatin1String("pg_class")) && t.contains(QLatin1String("relkind"));
}

bool steadyCatalogueRead(const QString& sql) {
    if (firstWord(sql) != "SELECT" || !plainRead(sql.toUtf8(), true))
        return false;
    static const QRegularExpression moving(
        QStringLiteral("pg_stat|pg_locks|reltuples|relpages|relallvisible|_size\\b|\\b(?:now|"
                       "current_\\w+|clock_\\w+|statement_\\w+|transaction_\\w+|txid\\w*|"
                       "random|version|setting)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return !moving.match(sql).hasMatch();
}

Session sessionOf(const QSqlDatabase& db) {
    if (!db.isOpen() || !db.driver())
        return {};
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid())
        return {quintptr(db.driver()), 0}; // other drivers: the open driver itself
    if (qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0) {
        PGconn* c = *static_cast<PGconn* const*>(handle.constData());
        return c ? Session{quintptr(c), PQbackendPID(c)} : Session{};
    }
    if (qstrcmp(handle.typeName(), "sqlite3*") == 0)
        return {quintptr(*static_cast<sqlite3* const*>(handle.constData())), 0};
    return {quintptr(db.driver()), 0};
}

std::vector<int> pickColumns(const QStringList& names, const QStringList& wanted) {
    std::vector<int> picked;
    if (wanted.isEmpty()) {
        for (int i = 0; i < names.size(); ++i)
            picked.push_back(i);
        return picked;
    }
    picked.reserve(size_t(wanted.size()));
    for (const QString& w : wanted) {
        int at = int(names.indexOf(w)); // most texts name them as they are asked for
        for (qsizetype k = 0; at < 0 && k < names.size(); ++k)
            if (names[k].compare(w, Qt::CaseInsensitive) == 0)
                at = int(k);
        if (at < 0)
            throw Error(QStringLiteral("Champ « %1 » introuvable.").arg(w));
        picked.push_back(at);
    }
    return picked;
}

QString numberedPlaces(const QString& sql, int* places) {
    QString out;
    out.reserve(sql.size() + sql.size() / 4);
    QChar closing;
    int count = 0;
    for (const QChar c : sql) {
        if (!closing.isNull()) {
            if (c == closing)
                closing = QChar();
            out += c;
        } else if (c == u'?') {
            out += u'$' + QString::number(++count);
        } else {
            if (c == u'\'' || c == u'"' || c == u'`')
                closing = c;
            out += c;
        }
    }
    if (places)
        *places = count;
    return out;
}

MultiRowInsert multiRowInsert(const QString& sql) {
    static const QRegularExpression start(QStringLiteral("^\\s*INSERT\\s+INTO\\s"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (!start.match(sql).hasMatch())
        return {};
    // The one VALUES keyword outside quotes and brackets, and no place before it.
    QChar closing;
    int depth = 0;
    qsizetype values = -1;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!closing.isNull()) {
            if (c == closing)
                closing = QChar();
        } else if (c == u'\'' || c == u'"' || c == u'`') {
            closing = c;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (c == u'?') {
            if (values < 0)
                return {};
        } else if (depth == 0 && (c == u'V' || c == u'v') &&
                   sql.mid(i, 6).compare(QLatin1String("VALUES"), Qt::CaseInsensitive) == 0 &&
                   (i == 0 || !(sql.at(i - 1).isLetterOrNumber() || sql.at(i - 1) == u'_')) &&
                   (i + 6 >= sql.size() ||
                    !(sql.at(i + 6).isLetterOrNumber() || sql.at(i + 6) == u'_'))) {
            if (values >= 0)
                return {};
            values = i;
            i += 5;
        }
    }
    if (values < 0 || !closing.isNull())
        return {};
    qsizetype open = values + 6;
    while (open < sql.size() && sql.at(open).isSpace())
        ++open;
    if (open >= sql.size() || sql.at(open) != u'(')
        return {};
    const qsizetype close = sql.indexOf(u')', open);
    if (close < 0)
        return {};
    QString rest = sql.mid(close + 1).trimmed();
    if (rest.endsWith(u';'))
        rest.chop(1);
    if (!rest.trimmed().isEmpty())
        return {};
    const QStringList items = sql.mid(open + 1, close - open - 1).split(u',');
    for (const QString& item : items)
        if (item.trimmed() != QLatin1String("?"))
            return {};
    MultiRowInsert m;
    m.head = sql.left(values).trimmed();
    m.tuple = u'(' + QStringList(items.size(), QStringLiteral("?")).join(u',') + u')';
    m.places = int(items.size());
    return m;
}

QString MultiRowInsert::text(int rows) const {
    QString out;
    out.reserve(head.size() + 8 + rows * (tuple.size() + 1));
    out += head;
    out += QLatin1String(" VALUES ");
    for (int i = 0; i < rows; ++i) {
        if (i)
            out += u',';
        out += tuple;
    }
    return out;
}

QString isoDate(const QDate& date) {
    char16_t buf[10];
    char16_t* p = buf;
    if (!putDate(p, date))
        return date.toString(Qt::ISODate);
    return QString(reinterpret_cast<const QChar*>(buf), 10);
}

QString isoDateMidnight(const QDate& date) {
    char16_t buf[19];
    char16_t* p = buf;
    if (!putDate(p, date))
        return date.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    std::memcpy(p, u" 00:00:00", 9 * sizeof(char16_t));
    return QString(reinterpret_cast<const QChar*>(buf), 19);
}

QString isoDateTime(const QDateTime& dateTime) {
    char16_t buf[19];
    char16_t* p = buf;
    const QTime t = dateTime.time();
    if (!putDate(p, dateTime.date()) || !t.isValid())
        return dateTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    *p++ = u' ';
    putDigits(p, t.hour(), 2);
    *p++ = u':';
    putDigits(p, t.minute(), 2);
    *p++ = u':';
    putDigits(p, t.second(), 2);
    return QString(reinterpret_cast<const QChar*>(buf), 19);
}

QString siteText(quintptr session, const char* bytes, qsizetype size) {
    if (!bytes)
        return QString();
    QString text = QString::fromUtf8(bytes, size);
    SiteTexts& t = siteTexts();
    if (!text.contains(QChar::ReplacementCharacter) ||
        rtl::isValidUtf8(QByteArrayView(bytes, size))) {
        if (t.sessions.load(std::memory_order_relaxed) > 0 && beyondAscii(text)) {
            QMutexLocker lock(&t.mutex);
            if (t.windows.contains(session))
                t.utf8[session].insert(text);
        }
        return text;
    }
    text = rtl::fromCp1252(QByteArrayView(bytes, size));
    QMutexLocker lock(&t.mutex);
    t.read[session].insert(text);
    t.counted();
    return text;
}

bool siteBytes(quintptr session, const QString& text, QByteArray* bytes) {
    SiteTexts& t = siteTexts();
    if (t.sessions.load(std::memory_order_relaxed) == 0 || text.isEmpty())
        return false;
    QMutexLocker lock(&t.mutex);
    const auto at = t.read.constFind(session);
    if (at != t.read.constEnd() && at->contains(text)) {
        *bytes = rtl::toCp1252(text); // the table maps every byte back to itself
        return true;
    }
    // On a session that writes Windows-1252, the program's own texts too, but for those read
    // as UTF-8 and those with a character the code page lacks.
    if (!t.windows.contains(session) || !beyondAscii(text) || t.utf8.value(session).contains(text))
        return false;
    bool ok = false;
    QByteArray out = rtl::toCp1252(text, &ok);
    if (!ok)
        return false;
    *bytes = std::move(out);
    return true;
}

void writeWindowsTexts(quintptr session) {
    SiteTexts& t = siteTexts();
    QMutexLocker lock(&t.mutex);
    t.windows.insert(session);
    t.counted();
}

bool windowsText(const QSqlDatabase& db, const QString& text) {
    if (siteTexts().sessions.load(std::memory_order_relaxed) == 0 || !beyondAscii(text))
        return false;
    const quintptr session = sessionOf(db).handle;
    return sessionBytes(session, text) != text.toUtf8();
}

bool anySiteTexts() {
    return siteTexts().sessions.load(std::memory_order_relaxed) > 0;
}

void forgetSiteTexts(quintptr session) {
    SiteTexts& t = siteTexts();
    if (t.sessions.load(std::memory_order_relaxed) == 0)
        return;
    QMutexLocker lock(&t.mutex);
    t.read.remove(session);
    t.windows.remove(session);
    t.utf8.remove(session);
    t.counted();
}

bool rereadWithSiteTexts(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                         std::vector<QVariantList>& rows, const std::vector<QMetaType>& types) {
    if (siteTexts().sessions.load(std::memory_order_relaxed) == 0)
        return false;
    const quintptr session = sessionOf(db).handle;
    QByteArray bytes;
    bool any = false;
    for (const QVariant& v : values)
        if (v.metaType().id() == QMetaType::QString &&
            siteBytes(session, *static_cast<const QString*>(v.constData()), &bytes)) {
            any = true;
            break;
        }
    // A read whose own text holds the program's texts, on a session that writes Windows-1252:
    // run again only when running it twice cannot change anything.
    if (!any && windowsText(db, sql))
        any = plainRead(sql.toUtf8());
    if (!any)
        return false;
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid())
        return false;
    if (qstrcmp(handle.typeName(), "sqlite3*") == 0) {
        std::unique_ptr<NativeStatement> st;
        try {
            st = prepareNative(db, sql);
        } catch (const Error&) {
            return false;
        }
        std::vector<QVariantList> read;
        if (!st || !st->select(values, {}, [&](const QVariantList& row) { read.push_back(row); }))
            return false;
        rows = std::move(read);
        return true;
    }
    if (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0)
        return false;
    PGconn* c = *static_cast<PGconn* const*>(handle.constData());
    if (!c || PQstatus(c) != CONNECTION_OK)
        return false;
    while (PGresult* left = PQgetResult(c)) // a finished read's end, as the driver does
        PQclear(left);
    if (PQtransactionStatus(c) != PQTRANS_IDLE && PQtransactionStatus(c) != PQTRANS_INTRANS)
        return false;
    const auto n = size_t(values.size());
    std::vector<QByteArray> texts(n);
    std::vector<const char*> pointers(n, nullptr);
    const bool numbers = numbersAsText(values, quintptr(c));
    for (size_t i = 0; i < n; ++i) {
        const QVariant& v = values.at(qsizetype(i));
        if (isNullValue(v))
            continue;
        if (!pgText(v, &texts[i], quintptr(c), numbers))
            return false;
        pointers[i] = texts[i].constData();
    }
    const QByteArray text = sessionBytes(quintptr(c), numberedPlaces(sql));
    PGresult* r =
        PQexecParams(c, text.constData(), int(n), nullptr, pointers.data(), nullptr, nullptr, 0);
    struct Clear {
        PGresult* r;
        ~Clear() { PQclear(r); }
    } clear{r};
    if (PQresultStatus(r) != PGRES_TUPLES_OK || size_t(PQnfields(r)) != types.size())
        return false;
    // Each value as the driver gives its column's type.
    std::vector<QVariantList> read;
    for (int y = 0; y < PQntuples(r); ++y) {
        QVariantList row;
        for (int x = 0; x < PQnfields(r); ++x) {
            const QMetaType type = types[size_t(x)];
            if (PQgetisnull(r, y, x)) {
                row << QVariant(type);
                continue;
            }
            const char* value = PQgetvalue(r, y, x);
            const QByteArray raw(value, PQgetlength(r, y, x));
            switch (type.id()) {
            case QMetaType::Int:
            case QMetaType::Short:
                row << QVariant(raw.toInt());
                break;
            case QMetaType::LongLong:
                row << QVariant(raw.toLongLong());
                break;
            case QMetaType::Double:
                row << QVariant(raw.toDouble());
                break;
            case QMetaType::Bool:
                row << QVariant(raw.startsWith('t'));
                break;
            case QMetaType::QDate:
                row << QVariant(QDate::fromString(QString::fromLatin1(raw), Qt::ISODate));
                break;
            case QMetaType::QDateTime:
                row << QVariant(QDateTime::fromString(QString::fromLatin1(raw), Qt::ISODate));
                break;
            case QMetaType::QByteArray: {
                size_t size = 0;
                unsigned char* b =
                    PQunescapeBytea(reinterpret_cast<const unsigned char*>(value), &size);
                row << QVariant(QByteArray(reinterpret_cast<const char*>(b), qsizetype(size)));
                PQfreemem(b);
                break;
            }
            default:
                row << QVariant(siteText(quintptr(c), raw.constData(), raw.size()));
            }
        }
        read.push_back(std::move(row));
    }
    rows = std::move(read);
    return true;
}

void mendDriverRow(const QSqlQuery& q, QVariantList& row, const std::vector<int>& columns) {
    bool any = false;
    for (const QVariant& v : row)
        if (maybeUndecoded(v)) {
            any = true;
            break;
        }
    if (!any && anySiteTexts() && q.driver()) {
        // Texts read as UTF-8 where the session writes Windows-1252 go back as they came.
        const QVariant connection = q.driver()->handle();
        if (connection.isValid() && (qstrcmp(connection.typeName(), "PGconn*") == 0 ||
                                     qstrcmp(connection.typeName(), "pg_conn*") == 0)) {
            const quintptr session = quintptr(*static_cast<PGconn* const*>(connection.constData()));
            for (const QVariant& v : row)
                if (v.metaType().id() == QMetaType::QString) {
                    const QString& text = *static_cast<const QString*>(v.constData());
                    if (beyondAscii(text)) {
                        const QByteArray bytes = text.toUtf8();
                        siteText(session, bytes.constData(), bytes.size());
                    }
                }
        }
    }
    if (!any || !q.result())
        return;
    // The PostgreSQL driver's result keeps the bytes the server sent; no other driver's does.
    const QVariant handle = q.result()->handle();
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGresult*") != 0 &&
                              qstrcmp(handle.typeName(), "pg_result*") != 0))
        return;
    const PGresult* r = *static_cast<const PGresult* const*>(handle.constData());
    const QVariant connection = q.driver() ? q.driver()->handle() : QVariant();
    if (!r || !connection.isValid())
        return;
    const quintptr session = quintptr(*static_cast<PGconn* const*>(connection.constData()));
    // A forward-only read holds one row at a time.
    const int y = q.isForwardOnly() ? 0 : q.at();
    const int count = PQnfields(r);
    if (y < 0 || y >= PQntuples(r))
        return;
    for (qsizetype k = 0; k < row.size(); ++k) {
        const int col = columns.empty() ? int(k) : columns[size_t(k)];
        if (col < 0 || col >= count || !maybeUndecoded(row.at(k)) || PQgetisnull(r, y, col))
            continue;
        const char* value = PQgetvalue(r, y, col);
        const qsizetype size = PQgetlength(r, y, col);
        if (QString::fromUtf8(value, size) != row.at(k).toString())
            continue;
        row[k] = siteText(session, value, size);
    }
}

void repairSiteTexts(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                     std::vector<QVariantList>& rows, const std::vector<int>& columns) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid())
        return;
    const bool sqlite = qstrcmp(handle.typeName(), "sqlite3*") == 0;
    bool any = false;
    for (size_t y = 0; !any && y < rows.size(); ++y)
        for (const QVariant& v : rows[y])
            if (maybeUndecoded(v, sqlite)) {
                any = true;
                break;
            }
    if (!any)
        return;
    if (sqlite) {
        sqlite3* h = *static_cast<sqlite3* const*>(handle.constData());
        sqlite3_stmt* stmt = nullptr;
        if (!h ||
            sqlite3_prepare16_v2(h, sql.utf16(), int(sql.size() * sizeof(char16_t)), &stmt,
                                 nullptr) != SQLITE_OK ||
            !stmt) {
            sqlite3_finalize(stmt);
            return;
        }
        SqliteStatement(h, stmt).mendTexts(values, rows, columns);
        return;
    }
    if (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0)
        return;
    PGconn* c = *static_cast<PGconn* const*>(handle.constData());
    if (!c || PQstatus(c) != CONNECTION_OK)
        return;
    // What a finished forward-only read left unread (its end), discarded as the driver does.
    while (PGresult* left = PQgetResult(c))
        PQclear(left);
    if (PQtransactionStatus(c) != PQTRANS_IDLE && PQtransactionStatus(c) != PQTRANS_INTRANS)
        return;
    const auto n = size_t(values.size());
    std::vector<QByteArray> texts(n);
    std::vector<const char*> pointers(n, nullptr);
    const bool numbers = numbersAsText(values, quintptr(c));
    for (size_t i = 0; i < n; ++i) {
        const QVariant& v = values.at(qsizetype(i));
        if (isNullValue(v))
            continue;
        if (!pgText(v, &texts[i], quintptr(c), numbers))
            return;
        pointers[i] = texts[i].constData();
    }
    const QByteArray text = sessionBytes(quintptr(c), numberedPlaces(sql));
    PGresult* r =
        PQexecParams(c, text.constData(), int(n), nullptr, pointers.data(), nullptr, nullptr, 0);
    struct Clear {
        PGresult* r;
        ~Clear() { PQclear(r); }
    } clear{r};
    if (PQresultStatus(r) != PGRES_TUPLES_OK)
        return;
    const int count = PQnfields(r);
    for (size_t y = 0; y < rows.size() && int(y) < PQntuples(r); ++y) {
        QVariantList& row = rows[y];
        for (qsizetype k = 0; k < row.size(); ++k) {
            const int col = columns.empty() ? int(k) : columns[size_t(k)];
            if (col < 0 || col >= count || !maybeUndecoded(row.at(k)) ||
                PQgetisnull(r, int(y), col))
                continue;
            const char* value = PQgetvalue(r, int(y), col);
            const qsizetype size = PQgetlength(r, int(y), col);
            // The driver's own reading of this row's value: the rows still line up.
            if (QString::fromUtf8(value, size) != row.at(k).toString())
                continue;
            row[k] = siteText(quintptr(c), value, size);
        }
    }
}

} // namespace ado::detail

void ado::appendCopyText(QByteArray& out, const QByteArray& text) {
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
        }
    }
}
