// Packed contents, checksums and the RQ_FIC rows of the cemetery base schema.
#include "UEntries.h"

#include "AdoConnection.h"
#include "AdoQuery.h"
#include "AdoParameters.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace querydesk;

TEST(Pack, RoundTripAndDamage) {
    EXPECT_EQ(PackBytes(QByteArray()), QByteArray());
    const QByteArray text = QByteArray("[G\xE9n\xE9ral]\r\nFormatVer=1\r\n").repeated(50);
    const QByteArray packed = PackBytes(text);
    // 24 bytes repeated 50 times make 1200, which is 0x04B0. The unpacked length leads the packed
    // data as eight bytes, lowest first, hence b0 04 and six zeros.
    EXPECT_EQ(packed.left(8), QByteArray::fromHex("b004000000000000")); // 1200 bytes
    EXPECT_EQ(UnpackBytes(packed).value(), text);
    EXPECT_FALSE(UnpackBytes(packed.left(packed.size() - 3)).has_value());
    QByteArray huge = packed;
    // Byte 7 is the highest byte of the length, so the claimed size jumps to about 9 * 10^18
    // bytes. Unpacking has to refuse it rather than try to provide that much.
    huge[7] = char(0x7F);
    EXPECT_FALSE(UnpackBytes(huge).has_value());
}

TEST(Crc, KnownValuesAndBlocks) {
    EXPECT_EQ(BytesCrc("123456789"), 0xCBF43926u);
    EXPECT_EQ(BytesCrc({}), 0u);
    QTemporaryDir dir;
    QByteArray big(100000, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i * 7 + 3);
    QFile f(dir.filePath("big"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(big);
    f.close();
    qint64 read = -1;
    int io = -1;
    EXPECT_EQ(FileCrc(f.fileName(), &read, &io), BytesCrc(big));
    EXPECT_EQ(read, 100000);
    EXPECT_EQ(io, 0);
    // Zero is also the checksum of empty data, so the io code is what tells a failed read from an
    // empty one. The byte count may be passed as null.
    EXPECT_EQ(FileCrc(dir.filePath("missing"), nullptr, &io), 0u);
    EXPECT_NE(io, 0);
}

namespace {
// Runs a script one statement at a time. Lines starting with -- are dropped, and a statement ends
// only where a line ends with a semicolon: one in mid-line does not split it, and text after the
// last closing line is not run.
void runScript(ado::Connection& cnx, const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString statement;
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n')) {
        if (line.trimmed().startsWith("--"))
            continue;
        statement += line + '\n';
        if (line.trimmed().endsWith(';')) {
            cnx.execute(statement.trimmed().chopped(1));
            statement.clear();
        }
    }
}
} // namespace

TEST(Entries, StoreReadRefuseTampered) {
    // Declared before the connection and so destroyed after it: the folder is removed once the
    // connection object is gone.
    QTemporaryDir dir;
    const QString file = dir.filePath("cim.db");
    ado::Connection::createSqliteDatabase(file);
    ado::Connection cnx("Provider=SQLite;Data Source=" + file);
    cnx.open();
    runScript(cnx, KALMORA_SOURCE_DIR "/dbupgrade/products/cemetery/sql/cim_base_sqlite.sql");
    TEntryStore store(cnx);

    TBaseInfo query;
    query.Type = "R";
    query.Title = "Défunts par année";
    query.Created = QDate(2024, 2, 29);
    const QByteArray text = "[G\xE9n\xE9ral]\r\nFormatVer=1\r\n";
    ASSERT_TRUE(store.Store(query, text)) << store.LastError.toStdString();
    EXPECT_EQ(query.Id, 1); // first entry of an empty table
    TBaseInfo param;
    param.Type = "P";
    param.Title = "Cimetière";
    ASSERT_TRUE(store.Store(param, "[Tables]\r\n1=DEFUNT\r\n"));
    EXPECT_EQ(param.Id, 2);

    std::vector<std::unique_ptr<TBaseInfo>> queries;
    ASSERT_TRUE(store.LoadEntries("R", queries));
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0]->Title, "Défunts par année");
    EXPECT_EQ(queries[0]->Created, QDate(2024, 2, 29));
    EXPECT_EQ(store.ReadContent(*queries[0]).value(), text);

    // A content changed by hand is refused, and the row is left as it was.
    ado::Query tamper(cnx);
    tamper.setSql("UPDATE RQ_FIC SET CONT_ENT = :c WHERE ID_ENT = 1");
    // This replacement is properly packed and as long as the original, differing by one digit.
    // Unpacking alone cannot reveal the change, so the mismatch flag has to report it.
    QByteArray other = PackBytes("[G\xE9n\xE9ral]\r\nFormatVer=2\r\n");
    tamper.parameters().paramByName("c").setValue(other);
    tamper.execSql();
    bool mismatch = false;
    EXPECT_FALSE(store.ReadContent(*queries[0], &mismatch).has_value());
    EXPECT_TRUE(mismatch);

    // An entry never stored deletes nothing; a stored query goes with its documents.
    TBaseInfo fresh;
    fresh.Type = "R";
    EXPECT_TRUE(store.Delete(fresh));
    // Document 7 belongs to query 1 through ID_REQ. Deleting the query must take this row along,
    // which the count of zero confirms.
    cnx.execute("INSERT INTO RQ_ETA (ID_ETAT, ID_REQ) VALUES (7, 1)");
    EXPECT_TRUE(store.Delete(*queries[0]));
    ado::Query left(cnx);
    left.setSql("SELECT COUNT(*) FROM RQ_ETA");
    left.open();
    EXPECT_EQ(left.field(0).asInteger(), 0);
}
