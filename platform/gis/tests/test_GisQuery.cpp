/*
 * Checks the filter language that layers use to select shapes. A text is parsed once by GisQuery,
 * which throws on bad syntax, and is then evaluated against the fields of one shape; MatchesQuery
 * does both, while FindFirst and FindNext apply it along with an extent. The cases also fix the
 * quoting helpers, the LIKE wildcards and the limits on nesting.
 */
#include "GisLayerVector.h"
#include "GisQuery.h"

#include <gtest/gtest.h>

using namespace gis;

namespace {
// One layer with a single shape whose values the cases refer to. The layer owns the shape, so the
// pointer is good for as long as the fixture lives.
struct Fixture {
    TGIS_LayerVector layer;
    TGIS_Shape* shape;
    Fixture() {
        layer.AddField(QStringLiteral("CD_T"), gisFieldTypeNumber, 10);
        layer.AddField(QStringLiteral("NAME"), gisFieldTypeString, 40);
        layer.AddField(QStringLiteral("QV_SELECT"), gisFieldTypeBoolean, 1);
        layer.AddField(QStringLiteral("SURF"), gisFieldTypeFloat, 20, 3);
        shape = layer.CreateShape(gisShapeTypePoint);
        shape->AddPoint({1, 1});
        shape->SetField(QStringLiteral("CD_T"), -1);
        shape->SetField(QStringLiteral("NAME"), QStringLiteral("L'allée Nord"));
        shape->SetField(QStringLiteral("QV_SELECT"), true);
        shape->SetField(QStringLiteral("SURF"), 2.5);
        // GIS_SELECTED is no field of the layer: the query reads it from this flag. QV_SELECT, by
        // contrast, is an ordinary boolean field.
        shape->SetIsSelected(true);
    }
};
} // namespace

TEST(GisQuery, EvaluatesTheFormsTheMapWrites) {
    Fixture f;
    // Field names and LIKE ignore case, a quote inside a text is doubled, and an empty query
    // matches. A field the layer does not have makes the comparison false, even against '', rather
    // than raising an error.
    struct Case {
        const char* text;
        bool expected;
    } cases[] = {
        {"GIS_SELECTED=True", true},
        {"GIS_SELECTED=False", false},
        {"QV_SELECT = true", true},
        {"CD_T = (-1)", true},
        {"CD_T=-1", true},
        {"(CD_T = 5) OR (CD_T = -1)", true},
        {"(CD_T = 12) OR (CD_T = (-1))", true},
        {"CD_T IN (1,2)", false},
        {"CD_T IN (1,-1)", true},
        {"CD_T NOT IN (1,2)", true},
        {"NAME = 'L''allée Nord'", true},
        {"NAME='x'", false},
        {"NAME IN ('a', 'L''allée Nord')", true},
        {"NAME LIKE 'l''all%'", true},
        {"NAME LIKE '%Sud'", false},
        {"NOT (CD_T = -1)", false},
        {"CD_T < 0 AND SURF >= 2.5", true},
        {"SURF <> 2.5", false},
        {"cd_t = -1", true},
        {"NAME = ''", false},
        {"MISSING = ''", false},
        {"", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.layer.MatchesQuery(*f.shape, QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(GisQuery, UnquotedValueAndEmptyRightHandSide) {
    TGIS_LayerVector layer;
    layer.AddField(QStringLiteral("ETAT"), gisFieldTypeString, 10);
    TGIS_Shape* s = layer.CreateShape(gisShapeTypePoint);
    s->SetField(QStringLiteral("ETAT"), QStringLiteral("LIBRE"));
    EXPECT_TRUE(layer.MatchesQuery(*s, QStringLiteral("ETAT = LIBRE")));
    EXPECT_TRUE(layer.MatchesQuery(*s, QStringLiteral("ETAT IN (LIBRE,OCCUPE)")));
    // A field holding an empty text equals both an absent right-hand side and ''.
    s->SetField(QStringLiteral("ETAT"), QString());
    EXPECT_TRUE(layer.MatchesQuery(*s, QStringLiteral("ETAT=")));
    EXPECT_TRUE(layer.MatchesQuery(*s, QStringLiteral("ETAT = ''")));
}

TEST(GisQuery, RejectsTextThatDoesNotParse) {
    for (const char* bad : {"(CD_T = 1", "CD_T IN (1,2", "NAME = 'open", "AND", "CD_T = 1 1",
                            "CD_T # 2", "CD_T IN 1"}) {
        try {
            // The constructor does the parsing, so a bad text fails before any shape is looked at.
            // The cases include a complete comparison followed by a stray token ("CD_T = 1 1"),
            // which must not be accepted up to its valid part.
            GisQuery q{QString::fromLatin1(bad)};
            ADD_FAILURE() << "parsed: " << bad;
        } catch (const EGIS_Exception& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Expression de filtre incorrecte")))
                << bad;
        }
    }
}

TEST(GisQuery, QuotingHelpersKeepValuesAsValues) {
    TGIS_LayerVector layer;
    layer.AddField(QStringLiteral("NAME"), gisFieldTypeString, 40);
    layer.AddField(QStringLiteral("CD_T"), gisFieldTypeNumber, 10);
    TGIS_Shape* a = layer.CreateShape(gisShapeTypePoint);
    a->SetField(QStringLiteral("NAME"), QStringLiteral("x' OR '1'='1"));
    TGIS_Shape* b = layer.CreateShape(gisShapeTypePoint);
    b->SetField(QStringLiteral("NAME"), QStringLiteral("autre"));
    // The value contains quotes and an OR. Quoted, it must stay one literal: the first shape holds
    // exactly this text and matches, the second would match only if the OR were read as an
    // operator.
    const QString q = QStringLiteral("NAME = ") + GisQuoteText(QStringLiteral("x' OR '1'='1"));
    EXPECT_TRUE(layer.MatchesQuery(*a, q));
    EXPECT_FALSE(layer.MatchesQuery(*b, q));
    EXPECT_EQ(GisQueryIn(QStringLiteral("CD_T"), {1, 2}), QStringLiteral("CD_T IN (1,2)"));
    // An empty list still gives a query that parses, and it selects nothing.
    EXPECT_FALSE(layer.MatchesQuery(*a, GisQueryIn(QStringLiteral("CD_T"), {})));
    // The field name goes into the query unquoted, so a name holding more than a name is refused.
    EXPECT_THROW(GisQueryIn(QStringLiteral("CD_T) OR (1=1"), {1}), EGIS_Exception);
}

TEST(GisQuery, FindFirstNextWithQueryAndExtent) {
    TGIS_LayerVector layer;
    layer.AddField(QStringLiteral("CD_T"), gisFieldTypeNumber, 10);
    for (int i = 0; i < 10; ++i) {
        TGIS_Shape* s = layer.CreateShape(gisShapeTypePoint);
        s->AddPoint({double(i), double(i)});
        s->SetField(QStringLiteral("CD_T"), i % 3);
    }
    // GetShape takes a uid, not an index: this deletes point (3,3), whose CD_T of 0 would
    // otherwise match.
    layer.GetShape(4)->Delete();
    QList<qint64> uids;
    // FindNext takes no argument: the layer itself carries the extent and the query from
    // FindFirst.
    for (TGIS_Shape* s =
             layer.FindFirst(GisExtent(0, 0, 6.5, 6.5), QStringLiteral("CD_T IN (0,1)"));
         s; s = layer.FindNext())
        uids << s->Uid();
    // points 0..6 are uids 1..7; CD_T = (uid-1) % 3; uid 4 deleted
    EXPECT_EQ(uids, (QList<qint64>{1, 2, 5, 7}));
    EXPECT_THROW(layer.FindFirst(GisWholeWorld(), QStringLiteral("CD_T IN (")), EGIS_Exception);
}

TEST(GisQuery, NestingIsBoundedWithAFrenchError) {
    Fixture f;
    auto repeat = [](const char* s, int n) { return QString::fromLatin1(s).repeated(n); };
    // within the bound: parsed and evaluated
    EXPECT_TRUE(f.layer.MatchesQuery(*f.shape, repeat("(", 150) + QStringLiteral("CD_T = -1") +
                                                   repeat(")", 150)));
    // The number of signs is odd, so 151 minuses before 1 give -1, the value of the field.
    // Likewise 151 NOTs turn the true comparison below into false.
    EXPECT_TRUE(f.layer.MatchesQuery(*f.shape, QStringLiteral("CD_T = ") + repeat("-", 151) +
                                                   QStringLiteral("1")));
    EXPECT_FALSE(f.layer.MatchesQuery(*f.shape, repeat("NOT ", 151) + QStringLiteral("CD_T = -1")));
    // past it: refused, not a stack overflow
    const QString deep[] = {
        QStringLiteral("CD_T = ") + repeat("-", 40000) + QStringLiteral("1"),
        repeat("(", 40000) + QStringLiteral("CD_T = 1") + repeat(")", 40000),
        repeat("NOT ", 40000) + QStringLiteral("CD_T = 1"),
        QStringLiteral("CD_T IN (") + repeat("+", 40000) + QStringLiteral("1)"),
        repeat("(", 201) + QStringLiteral("CD_T = 1") + repeat(")", 201),
    };
    // Each kind of nesting counts towards the bound: signs, parentheses, NOT, and signs inside an
    // IN list. The last text, with 201 parentheses, is just one level too deep.
    for (const QString& text : deep) {
        try {
            GisQuery q(text);
            ADD_FAILURE() << "parsed: " << text.left(40).toStdString();
        } catch (const EGIS_Exception& e) {
            EXPECT_TRUE(e.message().startsWith(
                QStringLiteral("Expression de filtre trop imbriquée (plus de 200 niveaux)")))
                << e.message().toStdString();
        }
    }
}

TEST(GisQuery, LongChainsOfAndOrStayShallow) {
    Fixture f;
    // Left-nested, 200,000 terms would need as many stack frames to evaluate and to free.
    const QString ors =
        QStringLiteral("CD_T = 1 OR ").repeated(200000) + QStringLiteral("CD_T = -1");
    // The one true term comes last, so the whole chain has to be walked. The AND chain below puts
    // its one false term last for the same reason.
    EXPECT_TRUE(f.layer.MatchesQuery(*f.shape, ors));
    const QString ands =
        QStringLiteral("CD_T = -1 AND ").repeated(200000) + QStringLiteral("CD_T = 2");
    EXPECT_FALSE(f.layer.MatchesQuery(*f.shape, ands));
    // With CD_T at -1 and SURF at 2.5, the second comparison and SURF > 2 both hold. In the next
    // query SURF > 3 fails, which makes the AND false.
    EXPECT_TRUE(
        f.layer.MatchesQuery(*f.shape, QStringLiteral("CD_T = 5 OR CD_T = -1 AND SURF > 2")));
    EXPECT_FALSE(
        f.layer.MatchesQuery(*f.shape, QStringLiteral("(CD_T = 5 OR CD_T = -1) AND SURF > 3")));
}

TEST(GisQuery, LikePatterns) {
    TGIS_LayerVector layer;
    layer.AddField(QStringLiteral("NAME"), gisFieldTypeString, 254);
    TGIS_Shape* s = layer.CreateShape(gisShapeTypePoint);
    // The pattern must cover the whole text: % takes any run, even an empty one, _ takes exactly
    // one character, and a dot stands for itself. For "%ab_" on "abcabd" the first "ab" leaves
    // "abd" over, so the match must move on to the second.
    struct Case {
        QString value;
        QString pattern;
        bool expected;
    } cases[] = {
        {"Allée Nord", "allée%", true},
        {"Allée Nord", "%NORD", true},
        {"Allée Nord", "%é%", true},
        {"Allée Nord", "All_e Nord", true},
        {"Allée Nord", "All_ Nord", false},
        {"Allée Nord", "Allée", false},
        {"", "%", true},
        {"", "_", false},
        {"a.b", "a.b", true},
        {"axb", "a.b", false},
        {"abcabd", "%ab_", true},
        {"abcab", "%abd%", false},
        // many runs of % against a long text: no backtracking without end
        {QString(5000, QLatin1Char('a')), QStringLiteral("%a").repeated(60) + QStringLiteral("%b"),
         false},
    };
    for (const Case& c : cases) {
        s->SetField(QStringLiteral("NAME"), c.value);
        // Patterns are quoted like any other text, as a quote in one would end the literal.
        EXPECT_EQ(layer.MatchesQuery(*s, QStringLiteral("NAME LIKE ") + GisQuoteText(c.pattern)),
                  c.expected)
            << c.value.left(20).toStdString() << " / " << c.pattern.left(20).toStdString();
    }
}
