/*
 * Checks that fields put into a TRichText survive being written as RTF and read back, that
 * MergeFields swaps them for words, and that TMergeTemplate gives the same rows without a document
 * merge. The template tests share one chain: RowTemplate builds a source, FieldKeys numbers its
 * distinct fields, MergedWith replaces each field by the word of its number, and TemplateOf merges
 * the source twice with marks to get a template. The document's own merge is the reference
 * throughout, compared as RTF bytes, as parsed content through Dump and as laid out height.
 */
#include "RichText.h"
#include "RtfModel_p.h"

#include <QDataStream>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <gtest/gtest.h>

using namespace richtext;

// Fields go in out of text order, so the checks on the list read back also show that it follows
// positions in the text and not the order of insertion.
TEST(InsertPoints, EncodedAsMergeFieldsAndReadBack) {
    TRichText rt;
    rt.SetPlainText("Nom :  fin");
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // Position 6 lies between the two spaces of "Nom :  fin", so the field has text on both sides.
    const int t1 = rt.InsertInsertPoint(6, u'@', "[Nom]", "[Nom]@#@MAJE\u00A4", bold);
    const int t2 =
        rt.InsertInsertPoint(rt.CharacterCount(), u'~', QString::fromUtf8("[Pr\xc3\xa9nom]"),
                             QString::fromUtf8("[Liste::Pr\xc3\xa9nom]@#@"));
    // Inserting at 0 shifts the fields already there. Positions noted earlier would be stale, so
    // the test follows the first field by its tag t1.
    const int t3 = rt.InsertInsertPoint(0, QChar(kBoundKind), "[Si(001)]", "Si-001");
    rt.InsertInsertPoint(rt.CharacterCount(), QChar(kBoundKind), "[FinSi(001)] ", "FinSi - 001");
    rt.InsertInsertPoint(rt.CharacterCount(), QChar(kScriptKind), "Script-001", "Script-001");
    EXPECT_NE(t1, t2);
    EXPECT_NE(t2, t3);

    const QByteArray rtf = rt.Rtf();
    // The number after \k is the character code of the kind, 64 for '@'. The backslash of a switch
    // is itself escaped in RTF, which makes four in the C++ literal. The tag is written too, and
    // the result group shows "Nom" without its brackets.
    EXPECT_TRUE(
        rtf.contains("{\\field{\\*\\fldinst{MERGEFIELD \"[Nom]@#@MAJE\xa4\" \\\\k 64 \\\\t " +
                     QByteArray::number(t1) + " \\\\b }}{Nom}}"))
        << rtf.constData();
    // Inside the instruction é stands as the raw byte e9, while in the shown result it is escaped
    // as \'e9. The code of '~' is 126.
    EXPECT_TRUE(
        rtf.contains("{\\field{\\*\\fldinst{MERGEFIELD \"[Liste::Pr\xe9nom]@#@\" \\\\k 126"));
    EXPECT_TRUE(rtf.contains("}}{Pr\\'e9nom}}"));
    // This kind is written under INSERTPOINT instead of MERGEFIELD, with 167, the code of '§'.
    EXPECT_TRUE(rtf.contains("{\\field{\\*\\fldinst{INSERTPOINT \"Si-001\" \\\\k 167"));

    TRichText back;
    back.SetRtf(rtf);
    // The brackets left out of the written result have to come back on reading, or the two plain
    // texts would differ.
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
    // An offset inside the field, past its first character, shows that protection covers its
    // inside and not just its start.
    EXPECT_TRUE(back.IsProtected(points[1].Position + 2));
    EXPECT_EQ(back.CharAttributesAt(points[1].Position).fontWeight(), QFont::Bold);
    // Writing what was read must give the same bytes, so tags, kinds, commands and formats all
    // have to come through the reading unchanged.
    EXPECT_EQ(back.Rtf(), rtf);
    EXPECT_EQ(back.InsertPointAt(points[1].Position + 3).Tag, t1);
    EXPECT_EQ(back.InsertPointAt(0).Kind, QChar(kBoundKind));
}

// Fields as other programs write them: a lower-case keyword, a name without quotes, a result
// without \fldrslt, and no \k or \t switches.
TEST(InsertPoints, ForeignMergeFieldsAndQuotes) {
    TRichText rt;
    rt.SetRtf(
        "{\\rtf1 a{\\field{\\*\\fldinst{mergefield [NOM]@#@ }}{Nom}}b"
        "{\\field{\\*\\fldinst MERGEFIELD Ville \\\\* MERGEFORMAT}{\\fldrslt \\'abVille\\'bb}}"
        "{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt lien}}}");
    const QList<InsertPoint> points = rt.InsertPoints();
    // The HYPERLINK field is no insert point. Just its result, "lien", stays as ordinary text.
    ASSERT_EQ(points.size(), 2);
    EXPECT_EQ(points[0].Command, "[NOM]@#@");
    // Without a \k switch the kind falls back to '@'.
    EXPECT_EQ(points[0].Kind, u'@');
    // The command ends before the \* MERGEFORMAT switch, which is no part of the name.
    EXPECT_EQ(points[1].Command, "Ville");
    EXPECT_EQ(points[1].Visible, QString::fromUtf8("\xc2\xabVille\xc2\xbb"));
    EXPECT_TRUE(rt.PlainText().endsWith("lien"));

    TRichText quoted;
    // A quote would end the quoted command and a backslash would start a switch or an escape, so
    // both must be escaped on writing and restored on reading.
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
    // The callback gets the kind, the command and a string to fill. Returning true puts that
    // string in place of the field; returning false leaves nothing of it, as the text checked
    // below shows for [Montant].
    rt.MergeFields([&](QChar kind, const QString& command, QString& contents) {
        seen << QString(kind) + command;
        if (kind == u'@') {
            contents = "Dupont\nJean";
            return true;
        }
        return false;
    });
    // Fields are handed over from the last to the first. The '§' bound never reaches the callback
    // and stays in the text.
    EXPECT_EQ(seen, QStringList({"+[L::Montant]@#@", "@[Nom]@#@"}));
    EXPECT_EQ(rt.PlainText(), QString("M. Dupont\nJean et \u00A7[FinSi(002)] "));
    const int at = rt.Find("Dupont");
    const QTextCharFormat f = rt.CharAttributesAt(at);
    // The words put in keep the italic of the field but lose its tag and its protection, so they
    // become ordinary text that can be edited.
    EXPECT_TRUE(f.fontItalic());
    EXPECT_FALSE(f.hasProperty(InsertPointTag));
    EXPECT_FALSE(rt.IsProtected(at));
    EXPECT_EQ(rt.InsertPoints().size(), 1);
}

// Blanks, line ends and the characters that stand for field kinds do not count as visible; one
// ordinary letter is enough.
TEST(InsertPoints, VisibleTextIgnoresFieldCharacters) {
    TRichText rt;
    rt.SetPlainText(" + @ ~ \u00A4 \u00A7\n  ");
    EXPECT_FALSE(rt.HasVisibleText());
    rt.SetPlainText(" x ");
    EXPECT_TRUE(rt.HasVisibleText());
}

namespace {

// A list's row as a report keeps it: a table row of fields, one used twice, one beside words.
TRichText RowTemplate() {
    TRichText rt;
    QTextCursor cursor(&rt.Document());
    QTextTableFormat tf;
    tf.setBorder(0);
    tf.setCellSpacing(0);
    tf.setCellPadding(2);
    tf.setColumnWidthConstraints(QList<QTextLength>(4, QTextLength(QTextLength::FixedLength, 90)));
    QTextTable* table = cursor.insertTable(1, 4, tf);
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Arial")});
    f.setFontPointSize(8);
    QTextCharFormat bold = f;
    bold.setFontWeight(QFont::Bold);
    // The end of the cell is asked for again at each insertion, because every insertion moves it.
    // A position kept from before would put the next piece in front of the last one, or in another
    // cell.
    auto end = [&](int c) { return table->cellAt(0, c).lastPosition(); };
    rt.InsertText(end(0), QStringLiteral("N° "), f);
    rt.InsertInsertPoint(end(0), u'@', "[Nom]", "[Nom]@#@", f);
    rt.InsertInsertPoint(end(1), u'~', QStringLiteral("[Prénom]"),
                         QStringLiteral("[Liste::Prénom]@#@"), bold);
    // The second use of [Nom] makes five fields for four distinct keys, so one word has to fill
    // two places.
    rt.InsertInsertPoint(end(2), u'@', "[Nom]", "[Nom]@#@", f);
    rt.InsertText(end(2), " / ", f);
    rt.InsertInsertPoint(end(2), u'+', "[Montant]", "[L::Montant]@#@", f);
    rt.InsertInsertPoint(end(3), u'*', "[Ville]", "[Ville]@#@", f);
    // The row is written and read once before use, so the tests start from the formats that
    // reading gives and not from those set by hand above.
    TRichText kept;
    kept.SetRtf(rt.Rtf());
    return kept;
}

// Lists the distinct fields in text order, each as its kind followed by its command. The index in
// this list is the number of the field everywhere below: for RowTemplate, "@[Nom]@#@" is 0 and
// "*[Ville]@#@" is 3.
QStringList FieldKeys(const TRichText& text) {
    QStringList keys;
    for (const InsertPoint& p : text.InsertPoints())
        if (!keys.contains(QString(p.Kind) + p.Command))
            keys << QString(p.Kind) + p.Command;
    return keys;
}

// Merges a copy, so the source can serve for many rows. The keys must name every field of the
// source, since a field not found is passed to word as -1.
std::unique_ptr<TRichText> MergedWith(const TRichText& source, const QStringList& keys,
                                      const std::function<QString(int)>& word) {
    auto rt = std::make_unique<TRichText>(source);
    rt->SetPageWidth(CmToTwips(8));
    rt->MergeFields([&](QChar kind, const QString& command, QString& contents) {
        // MergeFields goes backwards, so the word is chosen by the index of the key and not by
        // counting calls.
        contents = word(int(keys.indexOf(QString(kind) + command)));
        return true;
    });
    return rt;
}

// Both texts come from the same source and differ just in the marks that stand where the fields
// were. The count given is that of distinct keys, not of places.
std::unique_ptr<TMergeTemplate> TemplateOf(const TRichText& source) {
    const QStringList keys = FieldKeys(source);
    return std::make_unique<TMergeTemplate>(
        *MergedWith(source, keys, [](int i) { return TMergeTemplate::Mark(i, 0); }),
        *MergedWith(source, keys, [](int i) { return TMergeTemplate::Mark(i, 1); }),
        int(keys.size()));
}

// What a text reads as, every part the document is built from.
QString Dump(const RtfContent& c) {
    QString out;
    // Streams a value and shows its bytes as hex, so two formats that differ in any stored
    // property give different text, without a list of properties to keep up to date here.
    auto bytes = [](const auto& value) {
        QByteArray b;
        QDataStream out(&b, QIODevice::WriteOnly);
        out << value;
        return QString::fromLatin1(b.toHex());
    };
    auto paragraph = [&](const RtfParagraph& p) {
        out += "\n  paragraph " + bytes(p.format) + QString(" %1 %2").arg(p.list).arg(p.level);
        for (const RtfRun& r : p.runs)
            out += QString("\n    run %1 [%2] ").arg(int(r.kind)).arg(r.text) + bytes(r.format) +
                   QString(r.ipKind) + r.ipCommand;
    };
    for (auto it = c.fonts.cbegin(); it != c.fonts.cend(); ++it)
        out += QString("font %1 %2\n").arg(it.key()).arg(it.value());
    for (const QColor& colour : c.colours)
        out += "colour " + colour.name() + "\n";
    for (const RtfBlock& block : c.blocks) {
        paragraph(block.paragraph);
        // A block with a table gives its own paragraph first and then the rows; other blocks end
        // here.
        if (!block.table)
            continue;
        for (const RtfRow& row : block.table->rows) {
            out += QString("\n row %1 %2").arg(row.gap).arg(row.left);
            for (const RtfCellDef& d : row.cells) {
                out += QString("\n  cell %1 %2").arg(d.right).arg(d.shading.name());
                for (int i = 0; i < 4; ++i)
                    out += QString(" %1 %2").arg(d.border[i]).arg(d.borderColour[i].name());
            }
            // The paragraphs of the cells follow the definitions of the whole row, so a difference
            // in widths or borders shows up before one in the text.
            for (const RtfCell& cell : row.contents)
                for (const RtfParagraph& p : cell.paragraphs)
                    paragraph(p);
        }
    }
    return out + c.pictureReferences.join(',') + c.warnings.join(',');
}

} // namespace

// A row merged from the template's marks is the text its document's merge writes, what it keeps
// is what that text reads as, and the row's height from either is the same; words that would
// not be written or read as they are go through the document.
TEST(MergeTemplate, RowsMergedFromMarksAreTheDocumentsRows) {
    const TRichText source = RowTemplate();
    const QStringList keys = FieldKeys(source);
    // Five fields, but [Nom] stands in two of them.
    ASSERT_EQ(keys.size(), 4);
    const std::unique_ptr<TMergeTemplate> merge = TemplateOf(source);
    ASSERT_TRUE(merge->Usable());
    // The words follow the order of the keys, and asIs tells whether the marks may be used.
    // Accented letters, '€' and even braces or words that look like a mark are fine. Refused are
    // an empty word, a tab, a line end, the separators U+0085 and U+2028, and characters without a
    // Windows-1252 byte, such as 'ε' or an emoji.
    const struct {
        QStringList words;
        bool asIs;
    } rows[] = {
        {{"Dupont", "Jean", "12,50", "Lyon"}, true},
        {{"Léa Müller-Ñoël", "Œuvre € ÿ", "« x » ‰", "Zoë"}, true},
        {{"\\{}", " espace devant", "5", "QZXJA0JXZQ"}, true},
        {{"sans\u00A0coupure", "trait\u00ADd'union", "'\"", "~@+"}, true},
        {{"un mot bien plus long que la cellule", "x", "y", "z"}, true},
        {{"", "Jean", "1", "Lyon"}, false},
        {{"a\tb", "Jean", "1", "Lyon"}, false},
        {{"ligne\nsuite", "Jean", "1", "Lyon"}, false},
        {{"Dupont", QStringLiteral("\u03B5"), "1", "Lyon"}, false},
        {{"Dupont", "Jean", QStringLiteral("\U0001F600"), "Lyon"}, false},
        {{"Dupont", "Jean", "1", QStringLiteral("\u0085")}, false},
        {{"Dupont", "Jean", "1", QStringLiteral("a\u2028b")}, false},
    };
    // the drawing side's template, from the marked text alone: it recognizes the rows written
    const TMergeTemplate drawn(
        MergedWith(source, keys, [](int i) { return TMergeTemplate::Mark(i, 0); })->Rtf(),
        int(keys.size()));
    // Two objects, each kept for all rows: one measures from the text and the other from the
    // content already read, so neither can answer from what the other has learned.
    TPlainRows fromText, fromRead;
    for (const auto& row : rows) {
        const std::unique_ptr<TRichText> merged =
            MergedWith(source, keys, [&](int i) { return row.words[i]; });
        const QByteArray expected = merged->Rtf();
        QByteArray rtf;
        std::shared_ptr<const RtfContent> read;
        ASSERT_EQ(merge->Merge(row.words, rtf, read), row.asIs) << row.words.join('|').toStdString();
        std::shared_ptr<const RtfContent> recognized;
        // Recognize is given the RTF of the document's merge and must refuse the same rows as
        // Merge, or the two sides would disagree on which rows are plain.
        EXPECT_EQ(drawn.Recognize(expected, recognized), row.asIs);
        if (!row.asIs)
            continue;
        EXPECT_EQ(rtf, expected);
        ASSERT_TRUE(read);
        const QString parsed = Dump(ParseRtfContent(expected));
        EXPECT_EQ(Dump(*read), parsed);
        ASSERT_TRUE(recognized);
        EXPECT_EQ(Dump(*recognized), parsed);
        const int width = CmToTwips(8);
        // Gives the height by laying out the merged document, for when the rows cannot tell it
        // themselves.
        auto laidOut = [&] { return merged->TextHeight(); };
        const int height = fromRead.Height(rtf, *read, width, laidOut);
        EXPECT_EQ(height, fromText.Height(expected, width, laidOut));
        EXPECT_EQ(height, merged->TextHeight());
    }
}

// A template whose own words hold a mark cannot be merged from it; a row with nothing visible
// goes through the document (it is written empty).
TEST(MergeTemplate, MarksInTheTextAndRowsWithNothingVisible) {
    // Here the fixed words of the template hold a mark, so the place of the field cannot be told
    // from them. The same letters as a row's word are accepted in the test above.
    TRichText marked;
    marked.SetPlainText("QZXJA0JXZQ ");
    marked.InsertInsertPoint(marked.CharacterCount(), u'@', "[Nom]", "[Nom]@#@");
    EXPECT_FALSE(TemplateOf(marked)->Usable());

    TRichText bare;
    // The field is the whole text, so a blank word leaves a row with nothing visible.
    bare.InsertInsertPoint(0, u'@', "[Nom]", "[Nom]@#@");
    const std::unique_ptr<TMergeTemplate> merge = TemplateOf(bare);
    ASSERT_TRUE(merge->Usable());
    QByteArray rtf;
    std::shared_ptr<const RtfContent> read;
    // "~ +" is refused as well, because field characters do not count as visible text.
    for (const QString& blank : {QStringLiteral(" "), QStringLiteral("\u00A0"), QStringLiteral("~ +")})
        EXPECT_FALSE(merge->Merge({blank}, rtf, read)) << blank.toStdString();
    EXPECT_TRUE(merge->Merge({"x"}, rtf, read));
    EXPECT_EQ(rtf, MergedWith(bare, {"@[Nom]@#@"}, [](int) { return QStringLiteral("x"); })->Rtf());
    // another text, or this one cut short or lengthened, is not one of its rows
    const TMergeTemplate drawn(
        MergedWith(bare, {"@[Nom]@#@"}, [](int) { return TMergeTemplate::Mark(0, 0); })->Rtf(), 1);
    EXPECT_TRUE(drawn.Recognize(rtf, read));
    // One byte less or one more is enough to be refused: the text has to match from its start to
    // its very end.
    EXPECT_FALSE(drawn.Recognize(rtf.left(rtf.size() - 1), read));
    EXPECT_FALSE(drawn.Recognize(rtf + "}", read));
    EXPECT_FALSE(drawn.Recognize(RowTemplate().Rtf(), read));
}
