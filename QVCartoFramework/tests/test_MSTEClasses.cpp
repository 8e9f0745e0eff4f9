/*
 * Checks the MSTE value and collection classes on their own, without encoding or decoding: token
 * codes, text forms, conversions, error messages, and how collections grow, copy and own their
 * items. Collections take a flag that says whether they own what they hold; where it is false they
 * can hold stack objects and shared instances such as MSNull() without releasing them. Texts and
 * messages are compared character for character.
 */
#include "UMSTEClasses.h"

#include <gtest/gtest.h>

using namespace qvcarto;

namespace {
// Only rtl::Exception and its subclasses become text; anything else escapes to the calling test.
// The exception type is lost, so a test that cares about it needs EXPECT_THROW as well.
QString messageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const rtl::Exception& e) {
        return e.Message();
    }
    return QStringLiteral("<no error>");
}
} // namespace

TEST(TMSValues, SingleCodesAndTokenTypes) {
    // A code other than MSTE_TOKEN_MUST_ENCODE stands for the whole value, as 3 does for an empty
    // string.
    EXPECT_EQ(TMSString().SingleEncodingCode(), MSTE_TOKEN_TYPE_EMPTY_STRING);
    EXPECT_EQ(TMSString("a").SingleEncodingCode(), MSTE_TOKEN_MUST_ENCODE);
    EXPECT_EQ(TMSBool(true).SingleEncodingCode(), 1);
    EXPECT_EQ(TMSBool(false).TokenType(), 2);
    EXPECT_EQ(TMSNull().SingleEncodingCode(), 0);
    EXPECT_EQ(TMSNumber().TokenType(), 20);
    EXPECT_EQ(TObjectList().TokenType(), 31);
    EXPECT_TRUE(TObjectList().IsCollection());
    EXPECT_FALSE(TMSDictionary(false).IsCollection());
    EXPECT_TRUE(MSNull()->IsShared());
    EXPECT_EQ(MSEmptyString()->SingleEncodingCode(), 3);
}

TEST(TMSValues, TextForms) {
    EXPECT_EQ(TMSNull().ToString(), "NULL");
    EXPECT_EQ(TMSBool(true).ToString(), "TRUE");
    // 1970 has 365 days, so this many seconds end on 1 January 1971. The timestamp below counts
    // days, with 25569 for 1 January 1970, and its .75 (18:00) does not show in the text.
    EXPECT_EQ(TMSDateLocale(86400 * 365).ToString(), "01/01/1971");
    EXPECT_EQ(TMSTimeStamp(25569.75).ToString(), "01/01/1970");
    // Red sits in the low byte of the colour, but the text runs transparency, red, green, blue.
    EXPECT_EQ(TMSColor(0x0000FF, 0x80).ToString(), "#80FF0000");
    TMSData data;
    EXPECT_EQ(data.ToString(), "");
    // An odd digit count is filled up with a zero at the end: ABC becomes AB C0, not 0A BC.
    data.SetHexData("ABC");
    EXPECT_EQ(data.Value(), QByteArray("\xAB\xC0", 2));
    EXPECT_EQ(data.ToString(), "TMSData size=2");
    TMSNaturalArray naturals(3);
    naturals.SetValue(1, 7);
    EXPECT_EQ(naturals.ToString(), "[0,7,0]");
    TMSString a("a"), b("b");
    EXPECT_EQ(TMSCouple(&a, &b).ToString(), "a/b");
    TObjectList list(false);
    list.Add(&a);
    list.Add(MSNull());
    EXPECT_EQ(list.ToString(), "[a,NULL]");
    TMSDictionary d(false);
    d.AddValue("k", &a);
    // A list held by a dictionary is shown by its class name, without its items.
    d.AddValue("l", &list);
    EXPECT_EQ(d.ToString(), "\r\n{\r\nk=a\r\nl=TObjectList\r\n}");
}

TEST(TMSValues, ErrorsOfTheBaseOperations) {
    TObject base;
    EXPECT_EQ(messageOf([&] { base.Assign(&base); }), "TObject : Assign method must be overritten");
    EXPECT_EQ(messageOf([&] { (void)base.ToString(); }),
              "TObject : ToString method must be overritten");
    TMSString s("x");
    TMSBool flag(true);
    EXPECT_EQ(messageOf([&] { s.Assign(&flag); }),
              "TMSBool : wrong source class  for assignment, expected TMSString");
    TMSNaturalArray naturals(2);
    EXPECT_THROW(naturals.GetValue(-1), ERangeError);
    EXPECT_EQ(messageOf([&] { naturals.GetValue(-1); }), "Invalid index -1");
    EXPECT_EQ(messageOf([&] { naturals.SetValue(2, 1); }), "Invalid index 2");
}

TEST(TMSNumber, KindsAndConversions) {
    TMSNumber n;
    n.SetDouble(-2.7);
    EXPECT_EQ(n.kind(), TMSNumber::kDouble);
    // Conversion cuts towards zero; flooring would give -3.
    EXPECT_EQ(n.Int(), -2);
    EXPECT_EQ(n.Long(), -2);
    // A detour through a signed integer would print -1, and one through a double would round up to
    // 18446744073709551616.
    n.SetULong(UINT64_MAX);
    EXPECT_EQ(n.ToString(), "18446744073709551615");
    EXPECT_EQ(n.ULong(), UINT64_MAX);
    n.SetChar(-128);
    EXPECT_EQ(n.ToString(), "-128");
    EXPECT_EQ(n.Double(), -128.0);
    n.SetDouble(1e300);
    EXPECT_EQ(n.Long(), INT64_MAX); // saturates, never undefined
    TMSNumber copy;
    copy.Assign(&n);
    EXPECT_EQ(copy.Double(), 1e300);
}

TEST(TMSColor, TrgbPacksTransparencyRedGreenBlue) {
    TMSColor red(0x0000FF, 0);
    EXPECT_EQ(red.TRGB(), 16711680u);
    EXPECT_EQ(red.R(), 255);
    TMSColor c;
    // Splits into transparency 80, red 11, green 22 and blue 33; the colour holds them with blue
    // highest, hence 0x332211.
    c.SetTRGB(0x80112233u);
    EXPECT_EQ(c.Transparency(), 0x80);
    EXPECT_EQ(c.Color(), 0x332211u);
    EXPECT_EQ(c.TRGB(), 0x80112233u);
}

TEST(TMSDictionary, KeysSortIgnoringCase) {
    TMSDictionary d(false);
    d.AddValue("b", MSNull());
    d.AddValue("A", MSNull());
    d.AddValue("c", MSNull());
    EXPECT_EQ(d.GetElementsKeys(), QStringList({"A", "b", "c"}));
}

TEST(TMSDictionary, GrowsToTheNextPrimeThenByAQuarter) {
    TMSDictionary d(11, true);
    for (int i = 0; i < 11; ++i)
        d.AddValue(QString::number(i), new TMSString(QString::number(i)));
    EXPECT_EQ(d.Capacity(), 11u);
    // All 11 places are taken, so the twelfth entry makes the table grow to 13, and the older
    // entries must still be found.
    d.AddValue("eleven", new TMSString("x"));
    EXPECT_EQ(d.Capacity(), 13u);
    EXPECT_EQ(d.Count(), 12u);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(d.GetValue(QString::number(i))->ToString(), QString::number(i));

    TMSDictionary big(1999, false);
    for (int i = 0; i < 2000; ++i)
        big.AddValue(QString::number(i), MSNull());
    // From this size on the growth is a quarter in integer arithmetic: 1999 + 499 = 2498.
    EXPECT_EQ(big.Capacity(), 1999u + 1999u / 4);

    // Capacity 0 is allowed: a lookup finds nothing and the first add grows the table to 2.
    TMSDictionary empty(0, false);
    EXPECT_EQ(empty.GetValue("x"), nullptr);
    empty.AddValue("x", MSTrue());
    EXPECT_EQ(empty.Capacity(), 2u);
    EXPECT_EQ(empty.GetValue("x"), MSTrue());
}

TEST(TMSDictionary, DuplicatesSetAndRemove) {
    TMSString first("1"), second("2"), third("3");
    TMSDictionary d(false);
    d.AddValue("k", &first);
    // Adding an existing key keeps the old entry and stores a second one. GetValue, SetValue and
    // Remove act on the entry added first, so one Remove brings the second value to light.
    d.AddValue("k", &second);
    EXPECT_EQ(d.Count(), 2u);
    EXPECT_EQ(d.GetValue("k"), &first);
    EXPECT_FALSE(d.SetValue("absent", &third));
    EXPECT_EQ(d.GetValue("absent"), nullptr);
    EXPECT_TRUE(d.SetValue("k", &third));
    EXPECT_EQ(d.GetValue("k"), &third);
    EXPECT_TRUE(d.Remove("k"));
    EXPECT_EQ(d.GetValue("k"), &second);
    EXPECT_TRUE(d.Remove("k"));
    EXPECT_FALSE(d.Remove("k"));
    EXPECT_EQ(d.Count(), 0u);
    EXPECT_EQ(TMSDictionary::Hash("A"), 65u);
    // The sum so far is multiplied by 16 before the next character is added: 1040 + 66 = 1106.
    EXPECT_EQ(TMSDictionary::Hash("AB"), 65u * 16 + 66);
}

TEST(TMSCollections, AssignCopiesOwnedItemsAndSharesOthers) {
    TObjectList source(true);
    source.Add(new TMSString("a"));
    source.Add(MSNull()); // never released by the owning list
    TObjectList copy(false);
    // Assign takes over the ownership flag too. Owned items must then be copied, or both lists
    // would release the same string.
    copy.Assign(&source);
    EXPECT_TRUE(copy.OwnsObjects());
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_NE(copy.Items(0), source.Items(0));
    EXPECT_EQ(copy.Items(0)->ToString(), "a");

    TObjectList shallow(false);
    TObjectList view(false);
    view.Add(source.Items(0));
    shallow.Assign(&view);
    EXPECT_EQ(shallow.Items(0), source.Items(0));

    TMSDictionary owning(true);
    owning.AddValue("x", new TMSString("v"));
    owning.AddValue("n", MSNull());
    TMSDictionary dcopy(false);
    dcopy.Assign(&owning);
    EXPECT_TRUE(dcopy.OwnObject());
    EXPECT_NE(dcopy.GetValue("x"), owning.GetValue("x"));
    EXPECT_EQ(dcopy.GetValue("x")->ToString(), "v");
}

TEST(TMSCollections, TextOfASelfHoldingListEnds) {
    // Ownership has to be off, since an owning list would try to release itself.
    TObjectList list(false);
    list.Add(&list);
    EXPECT_TRUE(list.ToString().contains("[...]"));
}
