// Names, literals and variants per database kind.
#include "UQueryNames.h"

#include <gtest/gtest.h>

using namespace querydesk;

TEST(QueryNames, DateLiteralOnEveryKind) {
    const QDate d(2010, 3, 5);
    struct Case {
        TTypeBase kind;
        const char* literal;
    } cases[] = {
        {ado::tbNone, "{d '2010-03-05'}"},
        {ado::tbAccess, "#03/05/2010#"},
        {ado::tbOracle, "To_Date('05/03/2010','DD/MM/YYYY')"},
        {ado::tbSQLServer, "Convert(DateTime,'05/03/2010', 103)"},
        {ado::tbDB2_400, "DATE('2010-03-05')"},
        {ado::tbMySql, "'2010-03-05'"},
        {ado::tbPostGre, "DATE '2010-03-05'"},
        {ado::tbSQLite, "'2010-03-05'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SqlDateLiteral(c.kind, d), c.literal) << int(c.kind);
}

TEST(QueryNames, QuoteNameOnlyWhenNeeded) {
    struct Case {
        TTypeBase kind;
        const char* name;
        const char* quoted;
    } cases[] = {
        {ado::tbSQLServer, "NOM USAGE", "[NOM USAGE]"},
        {ado::tbOracle, "NOM USAGE", "\"NOM USAGE\""},
        {ado::tbAccess, "SECTION", "[SECTION]"},
        {ado::tbDB2_400, "section", "\"section\""},
        {ado::tbMySql, "SECTION", "`SECTION`"},
        {ado::tbSQLite, "SECTION", "\"SECTION\""},
        {ado::tbNone, "SECTION", "SECTION"},
        {ado::tbOracle, "NOM", "NOM"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QuoteName(c.kind, c.name), c.quoted) << c.name;
        EXPECT_EQ(RemoveNameQuotes(c.kind, c.quoted), c.name);
    }
}

TEST(QueryNames, VariantsFallBackToTheFirst) {
    const QString v = QString(QChar(0xA4));
    const QStringList variants = SplitVariants("a" + v + "b" + v + v + v + "e");
    EXPECT_EQ(VariantFor(variants, ado::tbOracle), "b");
    EXPECT_EQ(VariantFor(variants, ado::tbSQLServer), "a"); // empty variant
    EXPECT_EQ(VariantFor(variants, ado::tbMySql), "e");
    EXPECT_EQ(VariantFor(variants, ado::tbPostGre), "a");
    EXPECT_EQ(VariantFor(variants, ado::tbSQLite), "a");
    EXPECT_EQ(VariantFor(SplitVariants("x"), ado::tbMySql), "x");
}

// Quotes are doubled for every kind; a backslash is doubled where the engine reads it as an
// escape (MariaDB always, PostgreSQL in its escape form), and again inside a LIKE pattern where
// it is the pattern's escape.
TEST(QueryNames, TextLiteralsPerKind) {
    const struct {
        TTypeBase kind;
        const char *text, *literal, *like;
    } cases[] = {
        {ado::tbSQLite, "O'Brien", "'O''Brien'", "'O''Brien%'"},
        {ado::tbMySql, "O'Brien", "'O''Brien'", "'O''Brien%'"},
        {ado::tbPostGre, "O'Brien", "'O''Brien'", "'O''Brien%'"},
        {ado::tbOracle, R"(x\')", R"('x\''')", R"('x\''%')"},
        {ado::tbSQLite, R"(x\')", R"('x\''')", R"('x\''%')"},
        {ado::tbMySql, R"(x\')", R"('x\\''')", R"('x\\\\''%')"},
        {ado::tbPostGre, R"(x\')", R"(E'x\\''')", R"(E'x\\\\''%')"},
        {ado::tbMySql, "50%_", "'50%_'", "'50%_%'"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QuoteSqlText(c.kind, c.text), c.literal) << int(c.kind) << ' ' << c.text;
        EXPECT_EQ(LikePatternText(c.kind, {}, c.text, "%"), c.like) << int(c.kind) << ' ' << c.text;
    }
}

TEST(QueryNames, PlainIdentifiers) {
    EXPECT_FALSE(IsPlainIdentifier("cim; DROP TABLE x"));
    EXPECT_FALSE(IsPlainIdentifier("a.b"));
    EXPECT_TRUE(IsPlainIdentifier("CIM_01"));
}
