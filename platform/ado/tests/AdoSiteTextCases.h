#pragma once
// Old sites' texts stored as Windows-1252 bytes, and the checks every engine passes with them:
// read with their accents on every path, and bound back as the bytes they came from, so that a
// code read still finds its row.

#include "AdoConnection.h"
#include "AdoQuery.h"

#include <gtest/gtest.h>

namespace ado::test {

// Texts as an old Windows program wrote them, by their bytes in hexadecimal.
struct OldText {
    const char* hex;
    QString text;
};
inline const OldText kOld[] = {{"4C4546C8565245", QStringLiteral("LEFÈVRE")},
                               {"48E96CE86E65", QStringLiteral("Hélène")},
                               {"C9706F7578", QStringLiteral("Époux")},
                               {"434892544541552C20CE6C65", QStringLiteral("CH’TEAU, Île")},
                               {"80203132", QStringLiteral("€ 12")},
                               // Signs alone, and after a letter: SQLite's decoder reads them
                               // as characters of their own.
                               {"B0", QStringLiteral("°")},
                               {"4EB0A032", QStringLiteral("N°\u00a02")},
                               {"4C6962E9A03A", QStringLiteral("Libé\u00a0:")}};

inline QString oldRowsSql(const QString& table, bool postgres) {
    QStringList rows;
    int id = 0;
    for (const OldText& t : kOld)
        rows << QString(postgres ? "(%1, convert_from('\\x%2'::bytea, 'SQL_ASCII'))"
                                 : "(%1, CAST(X'%2' AS TEXT))")
                    .arg(++id)
                    .arg(QLatin1String(t.hex));
    return "INSERT INTO " + table + " (id, code) VALUES " + rows.join(", ");
}

inline QStringList readAll(Connection& cnx, const QString& sql, const QVariantList& values) {
    QStringList out;
    if (values.isEmpty()) {
        Query q(cnx);
        q.setSql(sql);
        q.open();
        for (; !q.eof(); q.next())
            out << q.field(0).asString();
    } else {
        Query q(cnx);
        q.setParamCheck(false);
        q.setSql(sql);
        for (const QVariant& v : values)
            q.parameters().createParameter(QString(), DataType::Integer, ParamDirection::Input, 0,
                                           v);
        q.open();
        for (; !q.eof(); q.next())
            out << q.field(0).asString();
    }
    return out;
}

inline QStringList expectedTexts() {
    QStringList out;
    for (const OldText& t : kOld)
        out << t.text;
    return out;
}

// Every read path gives the accents; each text bound back finds its row and, written to a new
// row, keeps the bytes it came from; a text typed in the program goes as typedHex, the bytes
// the site takes for it.
inline void checkSite(Connection& cnx, const QString& hexOf, const char* typedHex = "4E6FC3AB6C") {
    const QStringList want = expectedTexts();
    EXPECT_EQ(readAll(cnx, "SELECT code FROM site ORDER BY id", {}), want);
    EXPECT_EQ(readAll(cnx, "SELECT code FROM site WHERE id > ? ORDER BY id", {0}), want);
    QStringList native;
    cnx.selectPrepared("SELECT id, code FROM site WHERE id > ? ORDER BY id", {0}, {"code"},
                       [&](const QVariantList& row) { native << row.at(0).toString(); });
    EXPECT_EQ(native, want);
    int id = 0;
    for (const OldText& t : kOld) {
        ++id;
        QVariant found;
        cnx.selectPrepared("SELECT id FROM site WHERE code = ?", {t.text}, {},
                           [&](const QVariantList& row) { found = row.at(0); });
        EXPECT_EQ(found.toInt(), id) << t.hex;
        Query q(cnx);
        q.setSql("SELECT count(*) FROM site WHERE code = :pCode");
        q.parameters().paramByName("pCode").setValue(t.text);
        q.open();
        EXPECT_EQ(q.field(0).asInteger(), 1) << t.hex;
        cnx.executePrepared("INSERT INTO copie (id, code) VALUES (?, ?)", {id, t.text});
        QString hex;
        cnx.selectPrepared("SELECT " + hexOf + " FROM copie WHERE id = ?", {id}, {},
                           [&](const QVariantList& row) { hex = row.at(0).toString(); });
        EXPECT_EQ(hex.toUpper(), QLatin1String(t.hex));
    }
    cnx.executePrepared("INSERT INTO copie (id, code) VALUES (?, ?)", {99, QString("Noël")});
    QString hex;
    cnx.selectPrepared("SELECT " + hexOf + " FROM copie WHERE id = 99", {}, {},
                       [&](const QVariantList& row) { hex = row.at(0).toString(); });
    EXPECT_EQ(hex.toUpper(), typedHex);
}

} // namespace ado::test
