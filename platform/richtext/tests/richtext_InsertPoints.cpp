#include "RichText.h"

#include <QTextDocument>
#include <gtest/gtest.h>

using namespace richtext;

TEST(InsertPoints, EncodedAsMergeFieldsAndReadBack) {
    TRichText rt;
    rt.SetPlainText("Nom :  fin");
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    const int t1 = rt.InsertInsertPoint(6, u'@', "[Nom]", "[Nom]@#@MAJE\u00A4", bold);
    const int t2 =
        rt.InsertInsertPoint(rt.CharacterCount(), u'~', QString::fromUtf8("[Pr\xc3\xa9nom]"),
                             QString::fromUtf8("[Liste::Pr\xc3\xa9nom]@#@"));
    const int t3 = rt.InsertInsertPoint(0, QChar(kBoundKind), "[Si(001)]", "Si-001");
    rt.InsertInsertPoint(rt.CharacterCount(), QChar(kBoundKind), "[FinSi(001)] ", "FinSi - 001");
    rt.InsertInsertPoint(rt.CharacterCount(), QChar(kScriptKind), "Script-001", "Script-001");
    EXPECT_NE(t1, t2);
    EXPECT_NE(t2, t3);

    const QByteArray rtf = rt.Rtf();
    EXPECT_TRUE(
        rtf.contains("{\\field{\\*\\fldinst{MERGEFIELD \"[Nom]@#@MAJE\xa4\" \\\\k 64 \\\\t " +
                     QByteArray::number(t1) + " \\\\b }}{Nom}}"))
        << rtf.constData();
    EXPECT_TRUE(
        rtf.contains("{\\field{\\*\\fldinst{MERGEFIELD \"[Liste::Pr\xe9nom]@#@\" \\\\k 126"));
    EXPECT_TRUE(rtf.contains("}}{Pr\\'e9nom}}"));
    EXPECT_TRUE(rtf.contains("{\\field{\\*\\fldinst{INSERTPOINT \"Si-001\" \\\\k 167"));

    TRichText back;
    back.SetRtf(rtf);
    EXPECT_EQ(back.PlainText(), rt.PlainText());
    const QList<InsertPoint> points = back.InsertPoints();
    ASSERT_EQ(points.size(), 5);
    EXPECT_EQ(points[0].Kind, QChar(kBoundKind));
    EXPECT_EQ(points[0].Visible, "[Si(001)]");
    EXPECT_EQ(points[1].Kind, u'@');
    EXPECT_EQ(points[1].Visible, "[Nom]");
    EXPECT_EQ(points[1].Command, QString("[Nom]@#@MAJE\u00A4"));
    EXPECT_EQ(points[1].Tag, t1);
    EXPECT_EQ(back.CommandOfTag(t1), points[1].Command);
    EXPECT_EQ(points[3].Visible, "[FinSi(001)] ");
    EXPECT_EQ(points[4].Kind, QChar(kScriptKind));
    EXPECT_TRUE(back.IsProtected(points[1].Position + 2));
    EXPECT_EQ(back.CharAttributesAt(points[1].Position).fontWeight(), QFont::Bold);
    EXPECT_EQ(back.Rtf(), rtf);
    EXPECT_EQ(back.InsertPointAt(points[1].Position + 3).Tag, t1);
    EXPECT_EQ(back.InsertPointAt(0).Kind, QChar(kBoundKind));
}

TEST(InsertPoints, ForeignMergeFieldsAndQuotes) {
    TRichText rt;
    rt.SetRtf(
        "{\\rtf1 a{\\field{\\*\\fldinst{mergefield [NOM]@#@ }}{Nom}}b"
        "{\\field{\\*\\fldinst MERGEFIELD Ville \\\\* MERGEFORMAT}{\\fldrslt \\'abVille\\'bb}}"
        "{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt lien}}}");
    const QList<InsertPoint> points = rt.InsertPoints();
    ASSERT_EQ(points.size(), 2);
    EXPECT_EQ(points[0].Command, "[NOM]@#@");
    EXPECT_EQ(points[0].Kind, u'@');
    EXPECT_EQ(points[1].Command, "Ville");
    EXPECT_EQ(points[1].Visible, QString::fromUtf8("\xc2\xabVille\xc2\xbb"));
    EXPECT_TRUE(rt.PlainText().endsWith("lien"));

    TRichText quoted;
    quoted.InsertInsertPoint(0, u'@', "[A]", "[A]@#@x\"y\\z");
    TRichText back;
    back.SetRtf(quoted.Rtf());
    ASSERT_EQ(back.InsertPoints().size(), 1);
    EXPECT_EQ(back.InsertPoints()[0].Command, "[A]@#@x\"y\\z");
}

TEST(InsertPoints, MergeFieldsReplacesWithPlainAttributes) {
    TRichText rt;
    rt.SetPlainText("M. ");
    QTextCharFormat italic;
    italic.setFontItalic(true);
    rt.InsertInsertPoint(3, u'@', "[Nom]", "[Nom]@#@", italic);
    rt.InsertText(rt.CharacterCount(), " et ", QTextCharFormat());
    rt.InsertInsertPoint(rt.CharacterCount(), u'+', "[Montant]", "[L::Montant]@#@");
    rt.InsertInsertPoint(rt.CharacterCount(), QChar(kBoundKind), "[FinSi(002)] ", "FinSi - 002");
    QStringList seen;
    rt.MergeFields([&](QChar kind, const QString& command, QString& contents) {
        seen << QString(kind) + command;
        if (kind == u'@') {
            contents = "Dupont\nJean";
            return true;
        }
        return false;
    });
    EXPECT_EQ(seen, QStringList({"+[L::Montant]@#@", "@[Nom]@#@"}));
    EXPECT_EQ(rt.PlainText(), QString("M. Dupont\nJean et \u00A7[FinSi(002)] "));
    const int at = rt.Find("Dupont");
    const QTextCharFormat f = rt.CharAttributesAt(at);
    EXPECT_TRUE(f.fontItalic());
    EXPECT_FALSE(f.hasProperty(InsertPointTag));
    EXPECT_FALSE(rt.IsProtected(at));
    EXPECT_EQ(rt.InsertPoints().size(), 1);
}

TEST(InsertPoints, VisibleTextIgnoresFieldCharacters) {
    TRichText rt;
    rt.SetPlainText(" + @ ~ \u00A4 \u00A7\n  ");
    EXPECT_FALSE(rt.HasVisibleText());
    rt.SetPlainText(" x ");
    EXPECT_TRUE(rt.HasVisibleText());
}
