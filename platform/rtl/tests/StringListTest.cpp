/*
 * Exercises the string list as a container and as a parser and writer of text. Tables of cases
 * cover splitting and quoting, and the written form is read back to show that no item is lost.
 * Further tests cover name=value lines, sorted insertion, attached objects and files in two
 * encodings. Several tests change one list step by step, so the expected indices follow from the
 * earlier calls.
 */
#include "StringList.h"
#include "RtlError.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rtl;

TEST(RtlStringList, CommaTextSplitsOnBlanksAndQuotes) {
    struct Case {
        const char* text;
        QStringList items;
    };
    // The rows that are easy to break: "a," ends in an empty item, but "a, " does not, because the
    // blank after the comma uses up the end. A closing quote ends its item, so "cd" right after
    // "ab" starts a new one, and a missing closing quote takes the rest of the text.
    const Case cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"a b,c", {"a", "b", "c"}}, // blanks split too
        {"\"a b\",c", {"a b", "c"}},
        {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}}, // trailing delimiter
        {"a, ", {"a"}},
        {"  a  ,  b  ", {"a", "b"}},
        {"\"\"", {""}},
        {"", {}},
        {"\"ab\"cd", {"ab", "cd"}},
        {"\"unterminated", {"unterminated"}},
        {"1,\"Rue de la Paix\",75002", {"1", "Rue de la Paix", "75002"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TStringList sl;
        sl.SetCommaText(QString::fromUtf8(c.text));
        EXPECT_EQ(sl.toQStringList(), c.items);
    }
}

TEST(RtlStringList, CommaTextQuotesOnlyWhenNeeded) {
    struct Case {
        QStringList items;
        const char* text;
    };
    // A single empty item must be written as two quotes, because empty text reads back as no items
    // at all. Between other items an empty one needs nothing: "a,,b".
    const Case cases[] = {
        {{"a", "b"}, "a,b"},
        {{"a b", "c"}, "\"a b\",c"},
        {{"x,y"}, "\"x,y\""},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{""}, "\"\""},
        {{"a", "", "b"}, "a,,b"},
        {{"tab\there"}, "\"tab\there\""},
        {{"é"}, "é"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TStringList sl(c.items);
        EXPECT_EQ(sl.CommaText(), QString::fromUtf8(c.text));
        // Reading the result back must restore the same items, so the quoting rules here and the
        // splitting rules above have to change together.
        TStringList back;
        back.SetCommaText(sl.CommaText());
        EXPECT_EQ(back.toQStringList(), c.items);
    }
}

TEST(RtlStringList, DelimitedTextWithOwnDelimiterAndStrictMode) {
    TStringList sl;
    sl.SetDelimiter(u';');
    sl.SetQuoteChar(u'\'');
    // Without strict mode blanks split as well as the delimiter, hence "a" and "b" apart; the
    // quoted ";" does not split.
    sl.SetDelimitedText("a b;'c;d';e");
    EXPECT_EQ(sl.toQStringList(), QStringList({"a", "b", "c;d", "e"}));
    // In strict mode only the delimiter splits. Blanks are kept, and writing them out needs no
    // quotes.
    sl.SetStrictDelimiter(true);
    sl.SetDelimitedText(" a b ;c");
    EXPECT_EQ(sl.toQStringList(), QStringList({" a b ", "c"}));
    EXPECT_EQ(sl.DelimitedText(), " a b ;c");
    sl.Clear();
    // The quote character inside an item forces quoting and is doubled.
    sl.Add("it's");
    EXPECT_EQ(sl.DelimitedText(), "'it''s'");
}

TEST(RtlStringList, TextJoinsWithCrLfAndSplitsAnyBreak) {
    TStringList sl;
    // The final break ends "d" and does not start a fifth, empty line.
    sl.SetText("a\r\nb\nc\rd\r\n");
    EXPECT_EQ(sl.toQStringList(), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(sl.Text(), "a\r\nb\r\nc\r\nd\r\n");
    sl.SetText("a\r\n\r\nb");
    EXPECT_EQ(sl.toQStringList(), QStringList({"a", "", "b"}));
    // Only CR followed by LF counts as one break; in this order they are two, giving two empty
    // lines.
    sl.SetText("\n\r");
    EXPECT_EQ(sl.Count(), 2);
    sl.SetText("");
    EXPECT_EQ(sl.Count(), 0);
    EXPECT_EQ(sl.Text(), "");
}

TEST(RtlStringList, NamesAndValues) {
    TStringList sl;
    sl.SetText("RUE=rue\nAV=avenue\nnovalue\nK=a=b\n");
    EXPECT_EQ(sl.Values("rue"), "rue"); // names compare without case
    EXPECT_EQ(sl.Values("K"), "a=b");   // split at the first '='
    EXPECT_EQ(sl.Values("missing"), "");
    // A line without a separator has an empty name.
    EXPECT_EQ(sl.Names(2), "");
    EXPECT_EQ(sl.ValueFromIndex(1), "avenue");
    EXPECT_EQ(sl.IndexOfName("av"), 1);
    sl.SetValues("AV", "allée");
    EXPECT_EQ(sl.Strings(1), QStringLiteral("AV=allée"));
    // An unknown name is appended, here as fifth line, index 4.
    sl.SetValues("BD", "boulevard");
    EXPECT_EQ(sl.Strings(4), "BD=boulevard");
    // Setting an empty value removes the whole line, so five lines become four.
    sl.SetValues("RUE", "");
    EXPECT_EQ(sl.IndexOfName("RUE"), -1);
    EXPECT_EQ(sl.Count(), 4);
    sl.SetNameValueSeparator(u':');
    sl.Add("x:y");
    EXPECT_EQ(sl.Values("X"), "y");
}

TEST(RtlStringList, SortedWithDuplicates) {
    TStringList sl;
    sl.SetSorted(true);
    EXPECT_EQ(sl.Add("b"), 0);
    // "a" goes in front and pushes "b" to 1, which is why "B" below gets index 1.
    EXPECT_EQ(sl.Add("a"), 0);
    EXPECT_EQ(sl.Add("c"), 2);
    EXPECT_EQ(sl.Add("B"), 1); // dupIgnore: the existing line's index
    EXPECT_EQ(sl.Count(), 3);
    sl.SetDuplicates(dupError);
    EXPECT_THROW(sl.Add("A"), EStringListError);
    sl.SetDuplicates(dupAccept);
    // The list is now a, a, b, c, so "C" is found at 3.
    sl.Add("a");
    EXPECT_EQ(sl.Count(), 4);
    EXPECT_EQ(sl.IndexOf("C"), 3);
    // Inserting at a chosen index could break the order, so a sorted list refuses it.
    EXPECT_THROW(sl.Insert(0, "z"), EStringListError);
    int index = -1;
    // On failure the index still tells where the text would belong: after "b" at 2, so 3.
    EXPECT_FALSE(sl.Find("bb", index));
    EXPECT_EQ(index, 3);
}

TEST(RtlStringList, SortingIsLinguistic) {
    // Digits compare as text, so "10" precedes "2". "étage" precedes "Été" because accents are set
    // aside first and "eta" comes before "ete".
    TStringList sl(QStringList({"eta", "Été", "étage", "Zoo", "abc", "10", "2", "e"}));
    sl.Sort();
    EXPECT_EQ(sl.toQStringList(),
              QStringList({"10", "2", "abc", "e", "eta", "étage", "Été", "Zoo"}));
    sl.SetCaseSensitive(true);
    EXPECT_EQ(sl.IndexOf("zoo"), -1);
    EXPECT_EQ(sl.IndexOf("Zoo"), 7);
}

TEST(RtlStringList, ObjectsAndIndexErrors) {
    TStringList sl;
    int payload = 7;
    sl.AddObject("p", &payload);
    // An object slot holds either a pointer or a plain number, read back with ObjectAs or Objects.
    sl.AddObject("n", TStringList::Tag(42));
    EXPECT_EQ(*sl.ObjectAs<int>(0), 7);
    EXPECT_EQ(sl.Objects(1), 42);
    EXPECT_EQ(sl.IndexOfObject(42), 1);
    // The attached object has to move along with its string.
    sl.Exchange(0, 1);
    EXPECT_EQ(sl.Strings(0), "n");
    EXPECT_EQ(sl.Objects(0), 42);
    try {
        sl.Strings(5);
        FAIL();
    } catch (const EStringListError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Index de liste hors limites (5)"));
    }
    EXPECT_THROW(sl.Delete(-1), EStringListError);
    sl.Move(0, 1);
    EXPECT_EQ(sl.toQStringList(), QStringList({"p", "n"}));
}

TEST(RtlStringList, FilesInCp1252OrUtf8) {
    QTemporaryDir dir;
    const QString path = dir.filePath("list.txt");
    TStringList sl(QStringList({QStringLiteral("été"), QStringLiteral("5 €")}));
    sl.SaveToFile(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The bytes are read raw to prove the default encoding: é is the single byte E9 and € is 80,
    // where UTF-8 would need two and three.
    EXPECT_EQ(f.readAll(), QByteArray("\xE9t\xE9\r\n"
                                      "5 \x80\r\n"));
    f.close();
    TStringList back;
    back.LoadFromFile(path);
    EXPECT_EQ(back.toQStringList(), sl.toQStringList());
    sl.SaveToFile(path, TTextEncoding::Utf8Bom);
    back.LoadFromFile(path); // the byte-order mark wins over the cp1252 default
    EXPECT_EQ(back.toQStringList(), sl.toQStringList());
    EXPECT_THROW(back.LoadFromFile(dir.filePath("missing.txt")), EFOpenError);
    // Saving does not create missing folders, and it fails with a different exception from
    // loading.
    EXPECT_THROW(sl.SaveToFile(dir.filePath("no/such/dir.txt")), EFCreateError);
}
