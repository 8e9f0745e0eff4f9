/*
 * Runs texts through TMSTEDecoder and checks the object tree, the header values, the log and the
 * exact error messages. A text is a bracketed list of tokens: version, token count, check value,
 * class table, key table, then the root object as a type token followed by its data. Objects are
 * numbered from 0 as they are met, and token 9 with such a number repeats an object already known.
 * The tests do not delete the returned tree, and they keep the decoder alive while they look at
 * it.
 */
#include "QVCartoTestHelpers.h"
#include "UMSTEClasses.h"
#include "UMSTEDecoder.h"
#include "UMSTEEncoder.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace qvcarto;

namespace {

// Nine tokens: version, count 9, check value, 0 classes, 0 keys, then an array (31) of 1 item,
// which is a string (21) with the text A.
const QString kExample = R"(["MSTE0102",9,"CRC804D3643",0,0,31,1,21,"A"])";

// A text that decodes to null also gives the no-error result, so tests that care about the object
// call the decoder themselves.
QString decodeError(const QString& text, bool verify = false) {
    TMSTEDecoder decoder;
    try {
        decoder.Decode(text, verify);
    } catch (const rtl::Exception& e) {
        return e.Message();
    }
    return QStringLiteral("<no error>");
}

// A text with the header filled in around the given content tokens (no check value).
QString framed(const QString& keys, const QString& content) {
    // The header declares 0 tokens, yet the content errors in the table below are reported rather
    // than a wrong count. Passing both arguments to one arg call fills both places in a single
    // pass, so a place marker inside the keys would not be replaced in turn.
    return QStringLiteral(R"(["MSTE0102",0,"CRC00000000",0,%1,%2])").arg(keys, content);
}

} // namespace

class TMSTEDecoderTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test; the decoder's log is read back through this
    // member.
    test::ScopedWorkDir work;
};

TEST_F(TMSTEDecoderTest, ReadsTheKnownTextAndChecksIt) {
    TMSTEDecoder decoder;
    const TObject* root = decoder.Decode(kExample, true);
    const auto* array = dynamic_cast<const TObjectList*>(root);
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(array->Count(), 1);
    EXPECT_EQ(array->Items(0)->ToString(), "A");
    EXPECT_EQ(decoder.Version(), "MSTE0102");
    EXPECT_EQ(decoder.TokensCount(), 9u);
    EXPECT_EQ(decoder.Crc(), 0x804D3643u);

    QString changed = kExample;
    // One changed digit must be noticed only when verification is asked for.
    changed.replace("804D3643", "804D3644");
    EXPECT_EQ(decodeError(changed, true), "Decode - CRC Verification failed");
    EXPECT_EQ(decodeError(changed, false), "<no error>");

    const QString log = work.read("CartoLogs/UMSTE.log");
    EXPECT_TRUE(log.contains(" <Decode> start\n"));
    EXPECT_TRUE(log.contains(" <Decode> ps=" + kExample + "\n"));
    EXPECT_TRUE(log.contains(" <Decode> FVersion value=MSTE0102\n"));
    EXPECT_TRUE(log.contains(" <Decode> end\n"));
    EXPECT_TRUE(log.contains(" <Decode> ERROR= CRC Verification failed\n"));
    // Without the multiline option ^ matches only at the very beginning, so the log has to open
    // with a dated start line.
    EXPECT_TRUE(QRegularExpression(R"(^\d\d/\d\d/\d{4} - \d\d:\d\d:\d\d - \d{3} <Decode> start)")
                    .match(log)
                    .hasMatch());
}

TEST_F(TMSTEDecoderTest, BlanksAroundSeparatorsOnly) {
    const QString spaced = R"(  [ "MSTE0102" , 9 ,"CRC804D3643",  0,0 , 31 ,1, 21 , "A"  ]  )";
    EXPECT_EQ(decodeError(spaced), "<no error>");
    // Spaces are skipped, but a tab in front of a number is not: reading stops before the first
    // digit. The message depends on the field, since a type token is read as unsigned short and an
    // item count as unsigned int.
    QString tabbed = kExample;
    tabbed.replace(",31", ",\t31");
    EXPECT_EQ(decodeError(tabbed), "_DecodeUnsignedShort - token type(no termination)");
    QString tabbedItem = kExample;
    tabbedItem.replace(",21", ",\t21");
    EXPECT_EQ(decodeError(tabbedItem), "_DecodeUnsignedShort - token type(no termination)");
    QString tabbedCount = kExample;
    tabbedCount.replace(",1,", ",\t1,");
    EXPECT_EQ(decodeError(tabbedCount), "_DecodeUnsignedInt - root object(no termination)");
    QString broken = kExample;
    // A line break between a token and its comma is refused as well, and the message carries the
    // line break itself.
    broken.replace(",21,", ",21\n,");
    EXPECT_EQ(decodeError(broken),
              "Decode - Bad format (unexpected character before token separator: \n)");
}

TEST_F(TMSTEDecoderTest, ShortTextsAndEmptyCollections) {
    TMSTEDecoder decoder;
    // Texts this short give null without an error, even with verification on.
    EXPECT_EQ(decoder.Decode(QStringLiteral("[\"MSTE0102\"]"), true), nullptr); // 12 characters
    EXPECT_EQ(decodeError(QStringLiteral("garbage")), "<no error>");

    // An empty collection as root decodes to null, but inside an array it becomes a TMSNull. That
    // object is not the shared one, so code that looks for it must test the class and not compare
    // with MSNull().
    TMSTEDecoder empty;
    EXPECT_EQ(empty.Decode(R"(["MSTE0102",7,"CRC00000000",0,0,31,0])", false), nullptr);

    TMSTEDecoder inner;
    const auto* array = dynamic_cast<const TObjectList*>(
        inner.Decode(R"(["MSTE0102",11,"CRC00000000",0,0,31,2,31,0,30,0])", false));
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(array->Count(), 2);
    EXPECT_EQ(array->Items(0)->ClassName(), "TMSNull");
    EXPECT_FALSE(array->Items(0)->IsShared());
}

TEST_F(TMSTEDecoderTest, EscapesReferencesAndTextEnds) {
    // The unclosed string runs to the end of the text without an error of its own; what gets
    // reported is the missing array end.
    EXPECT_EQ(decodeError(R"(["MSTE0102",13,"CRC00000000",0,0,31,3,21,"a\u00E9b\f",9,1,21,"open)"),
              "Decode - Bad format (array end)");

    // The array is object 0 and the string object 1, so 9,1 repeats the string. The final 1 is a
    // complete value, true, and yields the shared instance.
    TMSTEDecoder ok;
    const auto* list = dynamic_cast<const TObjectList*>(
        ok.Decode(R"(["MSTE0102",12,"CRC00000000",0,0,31,3,21,"a\u00e9b\f",9,1,1])", false));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Items(0)->ToString(), QString::fromUtf8("aéb\f"));
    EXPECT_EQ(list->Items(1), list->Items(0)); // the very object read before
    EXPECT_EQ(list->Items(2), MSTrue());
}

TEST_F(TMSTEDecoderTest, ErrorTable) {
    // 300 arrays inside one another, more than the 256 levels allowed.
    const QString deep = framed("0", QString("31,1,").repeated(300) + "0");
    struct Case {
        QString text;
        QString message;
    };
    // The rows go from header errors to content errors. Several range rows sit just outside their
    // type, such as 256 for an unsigned byte or 2147483648 for a signed int. Index rows point past
    // the end: key 1 where the only key is 0, or object 1 where only the array, object 0, exists.
    // Messages are matched literally, so rewording one in the decoder means changing it here too.
    const Case cases[] = {
        {R"(x"MSTE0102",9,"CRC804D3643",0,0,31,1,21,"A"])",
         "Decode - Bad header format(array start)"},
        {R"([ x"MSTE0102",9,"CRC804D3643",0,0,31,1,21,"A"])", "Decode - Bad header format(start)"},
        {R"(["MSTX0102",9,"CRC804D3643",0,0,31,1,21,"A"])",
         "Decode - Bad header format (MSTE marker)"},
        {R"(["MSTE0103",9,"CRC804D3643",0,0,31,1,21,"A"])", "Decode - Bad header version"},
        {R"(["MSTE0102x,9,"CRC804D3643",0,0,31,1,21,"A"])",
         "MSTDecodeRetainedObject - Bad header format (version end)"},
        {R"(["MSTE0102",9,CRC804D3643",0,0,31,1,21,"A"])", "Decode - Bad header format(CRC start)"},
        {R"(["MSTE0102",9,"CRX804D3643",0,0,31,1,21,"A"])",
         "Decode - Bad header format (CRC marker)"},
        {R"(["MSTE0102",9,"CRC804D)", "Decode - Bad header format (CRC value)"},
        {R"(["MSTE0102",9,"CRC804D3643x,0,0,31,1,21,"A"])", "Decode - Bad header format(CRC end)"},
        {R"(["MSTE0102"9,"CRC804D3643",0,0,31,1,21,"A"])",
         "Decode - Bad format (unexpected character before token separator: 9)"},
        {R"(["MSTE0102",9,"CRC804D3643",0,0,31,1,21)", "Decode - Bad format(no token separator)"},
        {R"(["MSTE0102",9,"CRC804D3643",0,0,31,1,21,"A"})", "Decode - Bad format (array end)"},
        {R"(["MSTE0102",9,"CRC804D3643",0,0,31,1,21,"A"] x)",
         "Decode - Bad format(character after array end)"},
        {R"(["MSTE0102",10,"CRC804D3643",0,0,31,1,21,"A"])",
         "Decode - Wrong token number : 9 (expected : 10)"},
        {framed("0", "5"), "Unknow TokenType :5"},
        {framed("1,\"k\"", "30,1,1,0"), "DecodeArray - invalid key reference!"},
        {framed("0", "31,1,9,1"), "DecodeArray - invalid object reference!"},
        {framed("0", "31,1,9,-1"), "DecodeArray - invalid object reference!"},
        {framed("0", "50,0"), "_DecodeUserDefinedObject - unable to find user class at index 0"},
        {framed("0", "10,200"), "_DecodeChar - out of range(200)"},
        {framed("0", "11,256"), "_DecodeUnsignedChar - out of range(256)"},
        {framed("0", "12,-32769"), "_DecodeShort - out of range(-32769)"},
        {framed("0", "13,70000"), "DecodeUnsignedShort - out of range(70000)"},
        {framed("0", "14,2147483648"), "_DecodeInt - out of range(2147483648)"},
        {framed("0", "15,4294967296"), "_DecodeUnsignedInt - out of range(4294967296)"},
        {framed("0", "17,99999999999999999999"), "Convert error"},
        {framed("0", "17,-1"), "Convert error"},
        {framed("0", "18,1.2.3"), "_DecodeFloat - unable to decode number (Float)"},
        {framed("0", "19," + QString(400, '9')),
         "_DecodeDouble - unable to decode number (Double)"},
        {framed("0", "20,-"), "_DecodeDecimal - unable to decode number (Decimal)"},
        {framed("0", "14,x"), "_DecodeInt - root object(no termination)"},
        {framed("0", "31,1,21,x"), "MSTDecodeString - DecodeObject(wrong starting character: x)"},
        {framed("0", R"(21,"\q")"),
         "MSTDecodeString - root object (unexpected escaped character : q)"},
        {framed("0", R"(21,"\u00)"),
         "DecodeString - root object (too short UTF16 character expected)"},
        {framed("0", R"(21,"\u00G1")"),
         "DecodeString - root object (bad hexadecimal character for UTF16)"},
        {deep, "Decode - Bad format (nesting deeper than 256 levels)"},
        {framed("0", "23," + QString("1") + QString(20, '0')), "Invalid floating point operation"},
    };
    for (const Case& c : cases) {
        // Only the first 120 characters are printed on failure, because the nested text is over
        // 1500 long.
        EXPECT_EQ(decodeError(c.text), c.message) << qPrintable(c.text.left(120));
    }
    // The type token must fit 16 bits before its low byte is taken, so 65536 fails while 277 (256
    // + 21) passes.
    EXPECT_EQ(decodeError(framed("0", "65536,0")), "DecodeUnsignedShort - out of range(65536)");
    // Only the low byte of a token type counts: 277 is a string.
    EXPECT_EQ(decodeError(R"(["MSTE0102",7,"CRC00000000",0,0,277,"s"])"), "<no error>");
    // The check digits are read as hexadecimal by the runtime.
    EXPECT_THROW(
        {
            TMSTEDecoder d;
            d.Decode(R"(["MSTE0102",9,"CRC804D36G3",0,0,31,1,21,"A"])", false);
        },
        rtl::EConvertError);
}

TEST_F(TMSTEDecoderTest, RoundTripOfEveryKind) {
    // The array owns its items, so raw pointers such as data stay valid until the test ends.
    TObjectList array(true);
    array.Add(new TMSString(QString::fromUtf8("zone é \"1\"")));
    auto* number = new TMSNumber;
    number->SetDouble(-12.25);
    array.Add(number);
    array.Add(new TMSDateLocale(1700000000));
    array.Add(new TMSTimeStamp(45000.5));
    array.Add(new TMSColor(0x123456, 7));
    auto* data = new TMSData;
    // 100 bytes make 136 Base64 characters, more than the 76 of one line, so reading has to cope
    // with a line break inside the string.
    data->Value() = QByteArray(100, '\x7f');
    array.Add(data);
    auto* naturals = new TMSNaturalArray(2);
    naturals->SetValue(1, 42);
    array.Add(naturals);
    auto* dict = new TMSDictionary(true);
    dict->AddValue("k", new TMSString("v"));
    array.Add(dict);
    auto* couple = new TMSCouple(new TMSString("a"), new TMSBool(false));
    // The array releases only the couple; this flag makes the couple release its two members.
    couple->SetFreeOnDestroy(true);
    array.Add(couple);
    array.Add(new TMSBool(true));

    const QString text = TMSTEEncoder().EncodeRootObject(&array);
    TMSTEDecoder decoder;
    const auto* back = dynamic_cast<const TObjectList*>(decoder.Decode(text, true));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->Count(), array.Count());
    EXPECT_EQ(back->Items(0)->ToString(), array.Items(0)->ToString());
    // static_cast checks nothing, so each index has to match the order of the Add calls above. The
    // fractions used are exact in binary, which allows comparing for equality.
    EXPECT_EQ(static_cast<const TMSNumber*>(back->Items(1))->Double(), -12.25);
    EXPECT_EQ(static_cast<const TMSDateLocale*>(back->Items(2))->Value(), 1700000000);
    EXPECT_EQ(static_cast<const TMSTimeStamp*>(back->Items(3))->Value(), 45000.5);
    EXPECT_EQ(static_cast<const TMSColor*>(back->Items(4))->TRGB(),
              static_cast<const TMSColor*>(array.Items(4))->TRGB());
    EXPECT_EQ(static_cast<const TMSData*>(back->Items(5))->Value(), data->Value());
    EXPECT_EQ(back->Items(6)->ToString(), "[0,42]");
    EXPECT_EQ(static_cast<const TMSDictionary*>(back->Items(7))->GetValue("k")->ToString(), "v");
    EXPECT_EQ(back->Items(8)->ToString(), "a/FALSE");
    // The value written was a separate TMSBool; reading gives back the shared instance.
    EXPECT_EQ(back->Items(9), MSTrue());
    // Writing what was read gives the same text again.
    EXPECT_EQ(TMSTEEncoder().EncodeRootObject(back), text);
}

TEST_F(TMSTEDecoderTest, UserClassesReadAsDictionaries) {
    TMSTEDecoder decoder;
    // Token 50 selects class 0, TPerson; after it come 1 member, key 0 (name) and the string. The
    // class name is then available from Classes().
    const auto* d = dynamic_cast<const TMSDictionary*>(decoder.Decode(
        R"(["MSTE0102",12,"CRC00000000",1,"TPerson",1,"name",50,1,0,21,"Ana"])", false));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetValue("name")->ToString(), "Ana");
    EXPECT_EQ(decoder.Classes(), QStringList{"TPerson"});
}

TEST_F(TMSTEDecoderTest, SelfReferenceDoesNotLoop) {
    TMSTEDecoder decoder;
    // 9,0 points at the array that is still being read, so the array must get its number before
    // its items are decoded. Encoding the cycle has to give the same reference again instead of
    // recursing.
    const auto* array = dynamic_cast<const TObjectList*>(
        decoder.Decode(R"(["MSTE0102",9,"CRC00000000",0,0,31,1,9,0])", false));
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->Items(0), array);
    EXPECT_FALSE(array->ToString().isEmpty());
    EXPECT_TRUE(TMSTEEncoder().EncodeRootObject(array).endsWith(",31,1,9,0]"));
}
