/*
 * Builds object trees by hand and checks the text TMSTEEncoder writes for them, then checks the
 * CRC-32 functions on memory and on files. Repeated objects become references by number, user
 * classes are written through the dictionary their MSTESnapshot returns, and failures are thrown
 * as exceptions. Many expected texts are matched only at their end, which leaves the token count
 * and check value out of the comparison.
 */
#include "CRC32.h"
#include "UMSTEClasses.h"
#include "UMSTEEncoder.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qvcarto;

namespace {

// The content tokens of a text: what follows the key table.
QString encode(const TObject* root) {
    // Returns the whole text, header included. A new encoder for each call keeps one text from
    // influencing the next.
    TMSTEEncoder encoder;
    return encoder.EncodeRootObject(root);
}

// A user class written through its snapshot.
class TPerson : public TObject {
public:
    QString ClassName() const override { return QStringLiteral("TPerson"); }
    TMSDictionary* MSTESnapshot(TMSTEEncoder&) const override {
        auto* snapshot = new TMSDictionary(true);
        // The encoder writes the first member of the couple as the value: the text expected for a
        // person has 21,"Ana" and no couple token 32. The flag makes the couple release its
        // string, and the owning dictionary releases the couple.
        auto* couple = new TMSCouple(new TMSString(name), nullptr);
        couple->SetFreeOnDestroy(true);
        snapshot->AddValue("name", couple);
        return snapshot;
    }
    QString name = QStringLiteral("Ana");
};

class TNoSnapshot : public TObject {
public:
    QString ClassName() const override { return QStringLiteral("TNoSnapshot"); }
};

class THighToken : public TObject {
public:
    int TokenType() const override { return 52; }
};

QString messageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const rtl::Exception& e) {
        return e.Message();
    }
    return QStringLiteral("<no error>");
}

} // namespace

TEST(TMSTEEncoder, ArrayOfOneStringIsTheKnownText) {
    TObjectList array(true);
    array.Add(new TMSString("A"));
    EXPECT_EQ(encode(&array), R"(["MSTE0102",9,"CRC804D3643",0,0,31,1,21,"A"])");
    EXPECT_EQ(array.MSTEncodedString(), R"(["MSTE0102",9,"CRC804D3643",0,0,31,1,21,"A"])");
}

TEST(TMSTEEncoder, NullsEmptyStringsAndReferences) {
    TMSDictionary allNull(true);
    allNull.AddValue("a", MSNull());
    // A null pointer counts the same as MSNull(): the entry is dropped together with its key, so
    // the key table stays empty. An array, in contrast, writes a null as 0, which keeps the
    // positions of its items.
    allNull.AddValue("b", nullptr);
    EXPECT_TRUE(encode(&allNull).endsWith(",0,0,30,0]"));

    TMSString shared("A");
    TObjectList array(false);
    array.Add(&shared);
    array.Add(&shared);
    array.Add(MSEmptyString());
    array.Add(MSTrue());
    array.Add(MSNull());
    // The array is object 0 and the string object 1, so the second use becomes 9,1. The empty
    // string, true and null are the single tokens 3, 1 and 0.
    EXPECT_TRUE(encode(&array).endsWith(R"(,0,0,31,5,21,"A",9,1,3,1,0])"))
        << qPrintable(encode(&array));

    TMSDictionary d(false);
    TMSString e;
    d.AddValue("empty", &e);
    d.AddValue("gone", MSNull());
    EXPECT_TRUE(encode(&d).endsWith(R"(,0,1,"empty",30,1,0,3])"));
}

TEST(TMSTEEncoder, StringEscapesAndKeysAbove127) {
    TMSDictionary d(false);
    // Quote, backslash and slash get a backslash, control characters a short form or four hex
    // digits, and characters above 127 four upper-case hex digits. 0x7F is the edge case that
    // stays as it is.
    TMSString s(QString::fromUtf8("\"\\/\b\t\n\f\r\x01\x7F"
                                  "é€"));
    d.AddValue(QString::fromUtf8("clé"), &s);
    const QString text = encode(&d);
    EXPECT_TRUE(text.contains(R"(,1,"cl\u00E9",30,1,0,21,"\"\\\/\b\t\n\f\r\u0001)"
                              "\x7F"
                              R"(\u00E9\u20AC"])"))
        << qPrintable(text);
    for (QChar c : text)
        EXPECT_LT(c.unicode(), 128);
}

TEST(TMSTEEncoder, NumberForms) {
    struct Case {
        std::function<void(TMSNumber&)> set;
        const char* expected;
    };
    // Double and extended values get 15 decimals, floats 2 and integers none. 1e20 is written out
    // in full, without an exponent.
    const Case cases[] = {
        {[](TMSNumber& n) { n.SetDouble(1.5); }, "20,1.500000000000000"},
        {[](TMSNumber& n) { n.SetFloat(1.5f); }, "20,1.50"},
        {[](TMSNumber& n) { n.SetInt(-5); }, "20,-5"},
        {[](TMSNumber& n) { n.SetULong(UINT64_MAX); }, "20,18446744073709551615"},
        {[](TMSNumber& n) { n.SetDouble(1e20); }, "20,100000000000000000000.000000000000000"},
        {[](TMSNumber& n) { n.SetExtended(-0.25L); }, "20,-0.250000000000000"},
        {[](TMSNumber& n) { n.SetByte(255); }, "20,255"},
    };
    for (const Case& c : cases) {
        TMSNumber n;
        c.set(n);
        const QString text = encode(&n);
        EXPECT_TRUE(text.endsWith(QStringLiteral(",0,0,%1]").arg(c.expected))) << qPrintable(text);
    }
    TMSNumber nan;
    nan.SetDouble(std::nan(""));
    EXPECT_THROW(encode(&nan), Exception);
}

TEST(TMSTEEncoder, DatesColourDataNaturalsAndCouples) {
    TObjectList array(true);
    // Times before 1970 are negative seconds. 25569.5 is noon on 1 January 1970, written as 43200
    // seconds. Red with transparency 1 packs to 0x01FF0000, which is 33488896.
    array.Add(new TMSDateLocale(-86400));
    array.Add(new TMSTimeStamp(25569.5));
    array.Add(new TMSColor(0x0000FF, 1));
    auto* naturals = new TMSNaturalArray(2);
    naturals->SetValue(0, 5);
    naturals->SetValue(1, 0x100000007ull); // only the low 32 bits are written
    array.Add(naturals);
    auto* couple = new TMSCouple(new TMSString("x"), nullptr);
    couple->SetFreeOnDestroy(true);
    array.Add(couple);
    const QString text = encode(&array);
    EXPECT_TRUE(text.endsWith(",0,0,31,5,22,-86400,23,43200.000000000000000,24,33488896,"
                              "26,2,5,7,32,21,\"x\",0]"))
        << qPrintable(text);

    TMSData data;
    data.Value() = QByteArray(60, 'a');
    const QString withData = encode(&data);
    // 80 Base64 characters: one break after 76, written as it is inside the string.
    const QByteArray b64 = data.Value().toBase64();
    EXPECT_TRUE(withData.endsWith(",0,0,25,\"" + QString::fromLatin1(b64.left(76)) + "\r\n" +
                                  QString::fromLatin1(b64.mid(76)) + "\"]"))
        << qPrintable(withData);
}

TEST(TMSTEEncoder, UserClassesGoThroughTheirSnapshot) {
    TPerson person;
    TObjectList array(false);
    array.Add(&person);
    array.Add(&person);
    // 50 is class 0, followed by 1 member under key 0. The person is object 1 after the array, so
    // its second use is 9,1 and no second snapshot is written.
    EXPECT_TRUE(encode(&array).endsWith(R"(,1,"TPerson",1,"name",31,2,50,1,0,21,"Ana",9,1])"))
        << qPrintable(encode(&array));

    TNoSnapshot none;
    EXPECT_EQ(messageOf([&] { encode(&none); }),
              "encodeObject: Specific user classes must implement MSTESnapshot to be encoded as "
              "a dictionary!");
    THighToken high;
    EXPECT_EQ(messageOf([&] { encode(&high); }),
              "encodeObject: cannot encode an object with token type 52!");
}

TEST(TMSTEEncoder, SameEncoderGivesTheSameTextTwiceAndSurvivesAFailure) {
    TObjectList a(true);
    a.Add(new TMSString("A"));
    TNoSnapshot none;
    TMSTEEncoder encoder;
    const QString first = encoder.EncodeRootObject(&a);
    // Nothing from an earlier call may remain in the encoder. Otherwise the string could come out
    // as a reference the second time, or the class of the failed object could end up in the next
    // class table.
    EXPECT_THROW(encoder.EncodeRootObject(&none), Exception);
    EXPECT_EQ(encoder.EncodeRootObject(&a), first);
    EXPECT_EQ(TMSTEEncoder().EncodeRootObject(&a), first);
}

TEST(TMSTEEncoder, NestingIsCapped) {
    auto* root = new TObjectList(true);
    TObjectList* inner = root;
    // Goes five levels beyond the limit. Each list owns the next one, so deleting root releases
    // the whole chain.
    for (int i = 0; i < TMSTEEncoder::kMaxDepth + 5; ++i) {
        auto* next = new TObjectList(true);
        inner->Add(next);
        inner = next;
    }
    EXPECT_THROW(encode(root), Exception);
    delete root;
}

TEST(CRC32, KnownValuesAndFiles) {
    // 0xCBF43926 is the well-known CRC-32 check value for these nine digits.
    EXPECT_EQ(crcUpdate("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(crcUpdate("", 0), 0u);

    QTemporaryDir dir;
    QByteArray bytes(70000, '\0');
    // 7919 is odd, so each full run of 256 bytes contains every byte value once.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7919) & 0xFF);
    QFile f(dir.filePath("layer.shp"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // Closing writes out what is still buffered; without it fileCRC32 could see a shorter file.
    f.close();
    const TFileCRC32 result = fileCRC32(f.fileName());
    EXPECT_EQ(result.ioResult, 0);
    EXPECT_EQ(result.byteCount, 70000);
    EXPECT_EQ(result.checksum, crcUpdate(bytes.constData(), size_t(bytes.size())));

    const TFileCRC32 missing = fileCRC32(dir.filePath("absent.shp"));
    // Empty input also has checksum 0, so only ioResult shows that the file could not be read.
    EXPECT_NE(missing.ioResult, 0);
    EXPECT_EQ(missing.checksum, 0u);
}
