/*
 * Supplies SQLite with text functions written in C++, so that SQL using them runs inside the
 * engine. Each one reads its arguments through the sqlite3_value array and leaves its result or
 * error in the context. Texts pass through QString, so positions, lengths and case follow Unicode
 * rather than bytes. The two register functions attach them to an open connection and must run on
 * it before any statement that calls them is prepared.
 */
#include "AdoJetFunctions_p.h"

#include "Cp1252.h"

#include <QString>
#include <sqlite3.h>

namespace ado::detail {

namespace {

// Old sites' Windows-1252 bytes read as such, as every text of the site is.
QString textArg(sqlite3_value* v) {
    // The text call comes before sqlite3_value_bytes because it may convert the value to UTF-8,
    // and the byte count must be that of the converted form.
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    if (!p)
        return QString();
    const QByteArrayView bytes(p, sqlite3_value_bytes(v));
    return rtl::isValidUtf8(bytes) ? QString::fromUtf8(bytes) : rtl::fromCp1252(bytes);
}

void resultText(sqlite3_context* ctx, const QString& s) {
    const QByteArray utf8 = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes before this local buffer is destroyed.
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

bool anyNull(int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    return false;
}

// MID(text, start[, length]): 1-based, as Jet.
void jetMid(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const QString s = textArg(argv[0]);
    const int start = sqlite3_value_int(argv[1]);
    if (start < 1)
        return sqlite3_result_error(ctx, "MID: position de départ invalide", -1);
    // Without a length the whole size is used and mid() stops at the end of the text. MID('ABCDE',
    // 2, 3) takes 3 characters from index 1, "BCD"; a start past the end gives an empty text, not
    // Null.
    const int len = argc > 2 ? sqlite3_value_int(argv[2]) : int(s.size());
    if (len < 0)
        return sqlite3_result_error(ctx, "MID: longueur invalide", -1);
    resultText(ctx, s.mid(start - 1, len));
}

void jetLen(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    // Counts UTF-16 units: "été" is 3, though 5 bytes in UTF-8, and a character outside the basic
    // plane counts 2.
    sqlite3_result_int(ctx, int(textArg(argv[0]).size()));
}

void jetUcase(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    resultText(ctx, textArg(argv[0]).toUpper());
}

void jetLcase(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    resultText(ctx, textArg(argv[0]).toLower());
}

// NZ(value[, replacement]): the value, or the replacement ("" by default) for Null.
void jetNz(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // The value is passed on untouched and keeps its SQLite type: NZ(5, '') is still the integer
    // 5.
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL)
        return sqlite3_result_value(ctx, argv[0]);
    if (argc > 1)
        return sqlite3_result_value(ctx, argv[1]);
    sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
}

// UPPER_NO_ACCENT(text): upper case with the accents taken off, the comparison form of names
// that other servers get from their own functions.
void upperNoAccent(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    // Form D splits a letter from its accent so the loop can drop the mark: "Élève" becomes
    // "ELEVE". Letters with no decomposition, such as "œ", stay and are only capitalised.
    const QString decomposed = textArg(argv[0]).normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            out += c;
    resultText(ctx, out.toUpper());
}

// One row per accepted argument count; SQLite refuses a call with any other count, so the
// functions index argv without checking.
struct Def {
    const char* name;
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

// LEFT and RIGHT cannot be called in SQLite (join keywords): stored SQL uses SUBSTR there.
const Def defs[] = {{"MID", 2, jetMid},     {"MID", 3, jetMid},     {"LEN", 1, jetLen},
                    {"UCASE", 1, jetUcase}, {"LCASE", 1, jetLcase}, {"NZ", 1, jetNz},
                    {"NZ", 2, jetNz}};

} // namespace

const char* registerJetFunctions(sqlite3* db) {
    for (const Def& d : defs) {
        // SQLITE_DETERMINISTIC lets SQLite reuse results and accept the functions in indexes, so a
        // function added to the table must depend on its arguments alone.
        const int rc =
            sqlite3_create_function_v2(db, d.name, d.args, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                       nullptr, d.fn, nullptr, nullptr, nullptr);
        // Stops at the first failure, leaving earlier rows registered. The message belongs to the
        // connection and must be read before the next SQLite call on it.
        if (rc != SQLITE_OK)
            return sqlite3_errmsg(db);
    }
    return "";
}

const char* registerTextFunctions(sqlite3* db) {
    const int rc =
        sqlite3_create_function_v2(db, "UPPER_NO_ACCENT", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                   nullptr, upperNoAccent, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? "" : sqlite3_errmsg(db);
}

} // namespace ado::detail
