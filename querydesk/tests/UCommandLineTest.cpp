// The command line, plain and enciphered.
#include "UCommandLine.h"

#include <cryptopp/mars.h>
#include <cryptopp/sha.h>
#include <gtest/gtest.h>

using namespace querydesk;

namespace {
const QString kPhrase = "Phrase-de-test16";
const QString kMark = QString(QChar(0xA4));
} // namespace

TEST(CommandLine, PlainOptionsAndConnectionText) {
    struct Case {
        const char* name;
        QString raw;
        int req, collec, imp;
        QString connection;
    } cases[] = {
        {"quoted path with blanks",
         "\"/opt/Mes Programmes/querydesk\" cim agent secret /req=12 /imp=1",
         12, -1, 1, "cim agent secret"},
        {"bare path", "/opt/querydesk [ODBC]Cimetiere agent \"mot de passe\" CIM /collec=x",
         -1, -1, 0, "[ODBC]Cimetiere agent \"mot de passe\" CIM"},
        {"option case and file left out", "querydesk /REQ=3 /File=/tmp/a.txt base", 3, -1, 0, "base"},
        {"nothing", "querydesk", -1, -1, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TCommandLine cl = DecodeCommandLine(StripProgramPath(c.raw), kPhrase);
        EXPECT_EQ(cl.QueryId, c.req);
        EXPECT_EQ(cl.CollectionId, c.collec);
        EXPECT_EQ(cl.PrintMode, c.imp);
        EXPECT_EQ(cl.Connection.toStdString(), c.connection.toStdString());
    }
    EXPECT_TRUE(DecodeCommandLine("[odbc]Src u p", kPhrase).Odbc);
    EXPECT_EQ(FindPrintFile({"querydesk", "/FILE=/tmp/Impression.txt"}), "/tmp/Impression.txt");
    EXPECT_EQ(FindPrintFile({"querydesk", "cim"}), "");
}

TEST(CommandLine, EncipheredGivesTheSameAsPlain) {
    const QString plain = "[ODBC]Cimetière agent \"mot de passe\" CIM /req=7 /imp=2";
    const QString cipher = EncryptCommandLine(plain, kPhrase);
    EXPECT_NE(cipher, plain);
    EXPECT_EQ(DecryptCommandLine(cipher, kPhrase), plain);
    const TCommandLine a = DecodeCommandLine("\"" + kMark + cipher + "\"", kPhrase);
    const TCommandLine b = DecodeCommandLine(plain, kPhrase);
    EXPECT_TRUE(a.Enciphered);
    EXPECT_EQ(a.QueryId, 7);
    EXPECT_EQ(a.PrintMode, b.PrintMode);
    EXPECT_EQ(a.Connection, b.Connection);
    EXPECT_TRUE(a.Odbc);
    // Another phrase, or damaged Base64, gives no connection text at all.
    const TCommandLine wrong = DecodeCommandLine(kMark + cipher, "Autre-phrase-16c");
    EXPECT_TRUE(wrong.Refused);
    EXPECT_EQ(wrong.Connection, "");
    EXPECT_TRUE(DecodeCommandLine(kMark + "@@@", kPhrase).Refused);
}

TEST(CommandLine, CipherIsMarsCfb8KeyedBySha1) {
    // The first byte of 8-bit feedback is the text XOR the first byte of the IV's encryption,
    // the IV being the encryption of a zero block under the SHA-1 of the phrase.
    CryptoPP::byte iv[16] = {}, stream[16];
    CryptoPP::MARS::Encryption mars;
    MarsKeyFromPhrase(kPhrase, mars);
    mars.ProcessBlock(iv);
    mars.ProcessBlock(iv, stream);
    const QByteArray out = QByteArray::fromBase64(EncryptCommandLine("A", kPhrase).toLatin1());
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(quint8(out[0]), quint8('A' ^ stream[0]));
    // A 128-bit key through the same schedule matches the library's checked path.
    CryptoPP::byte key16[16] = {1, 2, 3}, a[16] = {}, b[16] = {};
    CryptoPP::MARS::Encryption checked(key16, sizeof key16), unchecked;
    unchecked.UncheckedSetKey(key16, sizeof key16, CryptoPP::g_nullNameValuePairs);
    checked.ProcessBlock(a);
    unchecked.ProcessBlock(b);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(a), 16), QByteArray(reinterpret_cast<char*>(b), 16));
}

TEST(ConnectionArgs, FourPositions) {
    TConnectionArgs a = ParseConnectionArgs("[ODBC]Cimetiere agent \"mot de passe\" CIM extra");
    EXPECT_TRUE(a.Odbc);
    EXPECT_EQ(a.Source, "Cimetiere");
    EXPECT_EQ(a.User, "agent");
    EXPECT_EQ(a.Pwd, "mot de passe");
    EXPECT_EQ(a.Schema, "CIM");
    // The schema counts only for ODBC; "[ODBC]" alone leaves an empty source.
    EXPECT_EQ(ParseConnectionArgs("base u p CIM").Schema, "");
    EXPECT_EQ(ParseConnectionArgs("[ODBC] base").Source, "");
    // An empty text reads no argument of the process.
    EXPECT_EQ(ParseConnectionArgs("").Source, "");
    a = ParseConnectionArgs("[odbc]S u p cim;DROP");
    EXPECT_TRUE(a.SchemaRefused);
    EXPECT_EQ(a.Schema, "");
}
