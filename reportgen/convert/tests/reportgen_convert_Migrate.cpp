// The converter of the oldest layout: the layout-200 bytes it writes, the field, condition and
// picture tags of the texts, the short reads, and the converted file read and merged by the
// engine.
#include "reportgen_convert_Eta1Writer.h"

#include "UMigrate.h"

#include "UDonnees.h"
#include "UEtaFile.h"
#include "UGlobals.h"
#include "UPageFus.h"
#include "UParam.h"
#include "UThreadFusion.h"

#include "Cp1252.h"
#include "RichText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace reportmigrate;

namespace {

const QString kOpen(QChar(0x00AB)), kClose(QChar(0x00BB));

// A file that cannot be opened gives empty bytes, so the comparison in the test fails rather than
// the read.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT_TRUE leaves this helper but not its caller, which goes on; gtest also requires
// the function to return void for it.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Copies the four bytes because the singles of layout 200 stand at odd offsets too, such as 39 for
// the page width.
float F32(const QByteArray& b, qsizetype at) {
    float v = 0;
    std::memcpy(&v, b.constData() + at, 4);
    return v;
}

// The length byte is read as unsigned, so a text of 128 bytes or more does not give a negative
// length.
QByteArray ShortAt(const QByteArray& b, qsizetype at) {
    return b.mid(at + 1, quint8(b[at]));
}

// A text object whose rich text shows the tags of its chunks.
eta1::Objet TextObjet(const QString& caption, const QList<QString>& chunks, const QString& text) {
    eta1::Objet o;
    o.Caption = caption;
    o.Chunks = chunks;
    o.Rtf = eta1::Rtf(text);
    return o;
}

// Loads the converted text into the rich-text layer and asks it for the insertpoints, so the tests
// compare what the layer reads and not the RTF markup.
QList<richtext::InsertPoint> InsertPointsOf(const QByteArray& rtf) {
    richtext::TRichText rt;
    rt.SetRtf(rtf);
    return rt.InsertPoints();
}

// Writes an old report in a folder of its own, converts it with a backup and keeps the resulting
// bytes. The folder is removed with this object, so it has to live as long as a test reads the
// path, the backup or the log.
struct Converted {
    QTemporaryDir dir;
    QString path;
    QByteArray bytes;
    TResult result = rOk;
    Converted(const QString& version, const std::vector<eta1::Page>& pages,
              const std::vector<eta1::Objet>& objets, qint32 owner = 42) {
        path = dir.filePath(QStringLiteral("ancien.eta"));
        WriteAll(path, eta1::Write(version, owner, pages, objets));
        // The log goes to the current folder, so that is changed for the call and then put back
        // for the tests that follow.
        const QString current = QDir::currentPath();
        QDir::setCurrent(dir.path());
        result = ConvertFile(path, true);
        QDir::setCurrent(current);
        bytes = ReadAll(path);
    }
};

} // namespace

// The same object is written twice, so that the second can be found only if the first one's record
// and rich text have the expected sizes.
TEST(Migrate, WritesTheLayout200RecordsOfTheTables) {
    eta1::Objet o = TextObjet(QStringLiteral("Nom du défunt"), {}, QStringLiteral("Bonjour"));
    o.Page = 1;
    o.Section = 1;
    o.Band = 1;
    Converted c(QStringLiteral("ETA105"), {eta1::SamplePage()}, {o, o}, 123456789);
    ASSERT_EQ(c.result, rOk);
    const QByteArray& b = c.bytes;
    EXPECT_EQ(ShortAt(b, 0), "ETA200");
    // The owner number has nine digits and the field eight bytes, so the last digit is cut.
    EXPECT_EQ(b.mid(24, 8), QByteArray("12345678"));
    EXPECT_EQ(quint8(b[32]), 1);
    EXPECT_EQ(qFromLittleEndian<quint16>(b.constData() + 33), 2);
    EXPECT_EQ(qFromLittleEndian<quint16>(b.constData() + 35), 0);
    // page: the orientation's lowest bit inverted, sizes as singles, margins top, bottom, left,
    // right
    const qsizetype page = 38;
    // The sample page has orientation 1, which comes out as 0.
    EXPECT_EQ(quint8(b[page]), 0);
    EXPECT_FLOAT_EQ(F32(b, page + 1), 21.0f);
    EXPECT_FLOAT_EQ(F32(b, page + 5), 29.7f);
    EXPECT_FLOAT_EQ(F32(b, page + 9), 1.5f);
    EXPECT_FLOAT_EQ(F32(b, page + 13), 2.0f);
    EXPECT_FLOAT_EQ(F32(b, page + 17), 1.0f);
    EXPECT_FLOAT_EQ(F32(b, page + 21), 1.25f);
    EXPECT_EQ(quint8(b[page + 25]), 2);
    // first section: kind 0 from its band's kind 0; its band's fixed flag is byte 36 inverted
    const qsizetype s1 = page + 26, b1 = s1 + 165;
    EXPECT_EQ(ShortAt(b, s1), "Entete");
    EXPECT_EQ(quint8(b[s1 + 33]), 0);
    EXPECT_EQ(quint8(b[s1 + 164]), 1);
    EXPECT_EQ(ShortAt(b, b1), "Haut");
    EXPECT_FLOAT_EQ(F32(b, b1 + 33), 3.0f);
    // A layout-200 band has its four styles together at 37 to 40 and then the four colours from
    // 41, so border 1 is found at 38 and 45.
    EXPECT_EQ(quint8(b[b1 + 38]), 2);
    EXPECT_EQ(qFromLittleEndian<qint32>(b.constData() + b1 + 45), 0x0000FF);
    EXPECT_EQ(quint8(b[b1 + 57]), 1);
    EXPECT_EQ(quint8(b[b1 + 58]), 0);
    const qsizetype s2 = b1 + 61;
    EXPECT_EQ(quint8(b[s2 + 33]), 1); // band kind 2: a normal section
    // Counted from the record sizes: header 38, page 26, section 165, band 61. The first section
    // starts at 64, its band at 229, the second section at 290 and, after two bands, the first
    // object at 577.
    const qsizetype o1 = s2 + 165 + 2 * 61;
    EXPECT_EQ(rtl::fromCp1252(ShortAt(b, o1)), QStringLiteral("Nom du défunt"));
    EXPECT_EQ(ShortAt(b, o1 + 33), "Objet1");
    EXPECT_EQ(ShortAt(b, o1 + 66), "Aucun");
    EXPECT_FLOAT_EQ(F32(b, o1 + 99), 0.25f);
    EXPECT_EQ(quint8(b[o1 + 103]), 0); // page number 1 becomes index 0
    EXPECT_EQ(quint8(b[o1 + 104]), 1);
    EXPECT_EQ(quint8(b[o1 + 105]), 1);
    // Layout 200 gives left, top, width, height, where the old record has top, left, height,
    // width; the four different values show a swap.
    EXPECT_FLOAT_EQ(F32(b, o1 + 106), 1.0f);
    EXPECT_FLOAT_EQ(F32(b, o1 + 110), 0.5f);
    EXPECT_FLOAT_EQ(F32(b, o1 + 114), 8.0f);
    EXPECT_FLOAT_EQ(F32(b, o1 + 118), 0.6f);
    // The two flags change places: B comes before A.
    EXPECT_EQ(quint8(b[o1 + 122]), 0); // flag B
    EXPECT_EQ(quint8(b[o1 + 123]), 1); // flag A
    EXPECT_EQ(quint8(b[o1 + 124]), 1);
    // The length is given because the second byte is zero; without it the expected value would end
    // after one byte.
    EXPECT_EQ(QByteArray(b.mid(o1 + 125, 4)), QByteArray("\x01\x00\x02\x03", 4));
    EXPECT_EQ(qFromLittleEndian<qint32>(b.constData() + o1 + 129), 255);
    EXPECT_EQ(qFromLittleEndian<qint32>(b.constData() + o1 + 137), 0x00FF00);
    EXPECT_EQ(quint8(b[o1 + 145]), 0);
    // The size of the rich text stands at 410 and the text starts at 415, right after the fixed
    // record. The next object therefore starts at o1 + 415 + rtf, which the check for "Objet2"
    // relies on.
    const qint32 rtf = qFromLittleEndian<qint32>(b.constData() + o1 + 410);
    EXPECT_GT(rtf, 0);
    EXPECT_EQ(quint8(b[o1 + 414]), 0);
    EXPECT_TRUE(b.mid(o1 + 415, rtf).startsWith("{\\rtf"));
    EXPECT_EQ(ShortAt(b, o1 + 415 + rtf + 33), "Objet2");
    // the backup and the log line of each text object
    EXPECT_TRUE(QFile::exists(c.dir.filePath(QStringLiteral("ancien.etb"))));
    const QString log = rtl::fromCp1252(ReadAll(c.dir.filePath(QStringLiteral("reportmigrate.log"))));
    // Both objects are the same, so their sizes are too, and one arg call fills both "%1" places.
    EXPECT_EQ(log, QStringLiteral("Nom du défunt : %1\r\nNom du défunt : %1\r\n").arg(rtf));
}

TEST(Migrate, FieldTagsBecomeInsertpointsWithTheirFormats) {
    // A tag is a kind character, then a name and six digits between guillemets. The digits do not
    // reach the insertpoint: "DateDeces000001" becomes "[DateDeces]".
    const QString date = QStringLiteral("@") + kOpen + QStringLiteral("DateDeces000001") + kClose;
    const QString text = QStringLiteral("~") + kOpen + QStringLiteral("Nom000002") + kClose;
    const QString hour = QStringLiteral("@") + kOpen + QStringLiteral("Heure000003") + kClose;
    // A tag with an unknown kind character: four chunks go in, three insertpoints come out, and
    // its text is removed.
    const QString other = QStringLiteral("X") + kOpen + QStringLiteral("effacé") + kClose;
    eta1::Objet o = TextObjet(
        QStringLiteral("Champs"),
        {date + QStringLiteral("x1H"), text + QStringLiteral("x2@2A@2B"), hour + QStringLiteral("x3N"),
         other},
        QStringLiteral("Le ") + date + QStringLiteral(" : ") + text + QStringLiteral(" à ") + hour +
            other);
    St_Objet objet;
    // The chunks are handed over as the Windows-1252 bytes the file reader would deliver, so this
    // test needs no file.
    objet.Chunks = {rtl::toCp1252(o.Chunks[0]), rtl::toCp1252(o.Chunks[1]),
                    rtl::toCp1252(o.Chunks[2]), rtl::toCp1252(o.Chunks[3])};
    objet.OldRtf = o.Rtf;
    ConvertObjectText(objet);
    const auto points = InsertPointsOf(objet.Rtf);
    ASSERT_EQ(points.size(), 3);
    const QString sep(QChar(0x00A4));
    EXPECT_EQ(points[0].Kind, QChar(u'@'));
    EXPECT_EQ(points[0].Visible, QStringLiteral("[DateDeces]"));
    // The command is the visible name, the mark "@#@" and then the format commands, each closed by
    // the character 0xA4: "x1H" gives three of them.
    EXPECT_EQ(points[0].Command, QStringLiteral("[DateDeces]@#@j/") + sep + QStringLiteral("m/") +
                                     sep + QStringLiteral("a2c") + sep);
    EXPECT_EQ(points[1].Kind, QChar(u'~'));
    // The "@2B" that follows "@2A" adds nothing either, so the part after the mark stays empty.
    EXPECT_EQ(points[1].Command, QStringLiteral("[Nom]@#@")); // "@2A" empties the format
    EXPECT_EQ(points[2].Command, QStringLiteral("[Heure]@#@HR:") + sep + QStringLiteral("MN:") +
                                     sep + QStringLiteral("SCcache") + sep);
    richtext::TRichText rt;
    rt.SetRtf(objet.Rtf);
    EXPECT_FALSE(rt.PlainText().contains(QStringLiteral("effacé")));
    EXPECT_TRUE(rt.PlainText().startsWith(QStringLiteral("Le ")));
    // text formats in their order; an unknown family has none
    EXPECT_EQ(FieldFormat(QStringLiteral("x2@2O@2B@2I")),
              QStringLiteral("MAJE") + sep + QStringLiteral("trim") + sep + QStringLiteral(" ") + sep);
    // Family 9 gives an empty format, not an error, while "x1Z" still gives a date, with "a4c"
    // where "x1H" has "a2c".
    EXPECT_EQ(FieldFormat(QStringLiteral("x9A")), QString());
    EXPECT_EQ(FieldFormat(QStringLiteral("x1Z")), QStringLiteral("j/") + sep + QStringLiteral("m/") +
                                                      sep + QStringLiteral("a4c"));
}

TEST(Migrate, ConditionChunkGivesTwoBoundsAndACondition) {
    // Only the opening tag's chunk carries the definition, after its closing guillemet. The number
    // is kept as text, so "007" keeps its zeros in the insertpoints and in the condition.
    const QString open = QStringLiteral("S") + kOpen + QStringLiteral("SI [007]") + kClose;
    const QString close = QStringLiteral("S") + kOpen + QStringLiteral("FINSI [007]") + kClose;
    // definition: kind 1, text of 5, then two tests ("0" joins with and)
    const QString definition = QStringLiteral("0100005Bonjo") + QStringLiteral("000003Nom1x000004ABCD") +
                               QStringLiteral("100003Age5x100002") + QStringLiteral("18");
    St_Objet objet;
    objet.Chunks = {rtl::toCp1252(open + definition), rtl::toCp1252(close)};
    objet.OldRtf = eta1::Rtf(QStringLiteral("Avant ") + open + QStringLiteral(" milieu ") + close +
                             QStringLiteral(" fin"));
    ConvertObjectText(objet);
    const auto points = InsertPointsOf(objet.Rtf);
    ASSERT_EQ(points.size(), 2);
    EXPECT_EQ(points[0].Kind, QChar(0x00A7));
    EXPECT_EQ(points[0].Visible, QStringLiteral("[Si(007)]"));
    EXPECT_EQ(points[0].Command, QStringLiteral("Si-007"));
    EXPECT_EQ(points[1].Visible, QStringLiteral("[FinSi(007)]"));
    EXPECT_EQ(points[1].Command, QStringLiteral("FinSi-007"));
    // Two chunks give two insertpoints but one condition: the closing tag adds no record.
    ASSERT_EQ(objet.Conds.size(), 1u);
    const St_Cond& cond = objet.Conds[0];
    EXPECT_EQ(cond.Number, "007");
    // Kinds are translated, not copied: the old 1 becomes 4 here, and the old 4 becomes 0 further
    // down.
    EXPECT_EQ(cond.Kind, 4);
    EXPECT_EQ(cond.Text, "Bonjo");
    EXPECT_EQ(cond.ElseKind, 3);
    // The joining is 1 although the second test starts with "1": the first test's "0" settles it.
    // The single test of k4 starts with "1" and gives 0.
    EXPECT_EQ(cond.Joining, 1);
    ASSERT_EQ(cond.Tests.size(), 2u);
    EXPECT_EQ(cond.Tests[0].Field, "Nom");
    // Operators are translated as well: "1" gives 4, "2" gives 2 and "5" gives 1. The flag is
    // inverted, so the character "0" gives 1.
    EXPECT_EQ(cond.Tests[0].Operator, 4); // "1"
    EXPECT_EQ(cond.Tests[0].Flag, 1);     // flag character "0"
    EXPECT_EQ(cond.Tests[0].Value, "ABCD");
    EXPECT_EQ(cond.Tests[1].Field, "Age");
    EXPECT_EQ(cond.Tests[1].Operator, 1); // "5"
    EXPECT_EQ(cond.Tests[1].Flag, 0);
    EXPECT_EQ(cond.Tests[1].Value, "18");
    // kind 2: replacement kind 4 without text; kinds 4 to 6 read their tests at once
    EXPECT_EQ(ParseCondition("1", QStringLiteral("0200000")).Kind, 4);
    // No text length stands between the kind and the first test here; a reader that expected one
    // would take "10000" for it and lose the test.
    const St_Cond k4 = ParseCondition("2", QStringLiteral("04") + QStringLiteral("100001A2x000001B"));
    EXPECT_EQ(k4.Kind, 0);
    ASSERT_EQ(k4.Tests.size(), 1u);
    EXPECT_EQ(k4.Tests[0].Operator, 2);
    EXPECT_EQ(k4.Joining, 0);
}

TEST(Migrate, PictureReferencesMakePictureObjects) {
    // The name of a field placeholder is what stands between "#@" and the bracket; without a
    // bracket it is empty, and the source is still 0. In the file case each separator is eight
    // backslashes in this source, four in the RTF, two in the field instruction and one in the
    // picture's name.
    struct Case {
        const char* reference;
        quint8 source;
        const char* name;
    } cases[] = {{"#@CLIENT [Photo du titulaire]", 0, "CLIENT"},
                 {"#@CLIENT", 0, ""},
                 {"C:\\\\\\\\Photos\\\\\\\\tombe.jpg", 1, "C:\\Photos\\tombe.jpg"}};
    for (const Case& c : cases) {
        St_Objet objet;
        objet.OldRtf = QByteArray("{\\rtf1 {\\field{\\*\\fldinst{INCLUDEPICTURE \"") + c.reference +
                       "\"}}{\\fldrslt image}}}";
        ConvertObjectText(objet);
        EXPECT_TRUE(objet.Picture) << c.reference;
        EXPECT_EQ(objet.PictureSource, c.source) << c.reference;
        EXPECT_EQ(objet.PictureName, QByteArray(c.name)) << c.reference;
        // A picture object gives up its text altogether, so no rich text is left to write.
        EXPECT_TRUE(objet.Rtf.isEmpty());
    }
    St_OldReport report;
    report.Version = "ETA110";
    // A page without sections keeps the sum short: the object starts right after the header and
    // the page record, at 38 + 26 = 64.
    report.Pages.push_back(St_Page{});
    St_Objet picture;
    picture.Picture = true;
    picture.PictureName = "CLIENT";
    report.Objets.push_back(picture);
    const QByteArray b = WriteReport200(report, 0.0);
    const qsizetype o = 38 + 26;
    // 64 and the 415 bytes of the record make 479, so nothing may follow the record of a picture.
    ASSERT_EQ(b.size(), o + 415); // the record only
    // This byte tells a picture from a text object, where the first test expects 0; the next one
    // is the picture's source.
    EXPECT_EQ(quint8(b[o + 145]), 1);
    EXPECT_EQ(quint8(b[o + 146]), 0);
    for (int at : {147, 148, 149, 150, 152, 153})
        EXPECT_EQ(quint8(b[o + at]), 1) << at;
    EXPECT_EQ(quint8(b[o + 151]), 0);
    EXPECT_EQ(ShortAt(b, o + 154), "CLIENT");
    // The size of the rich text must be 0, or a reader would look for text after the record.
    EXPECT_EQ(qFromLittleEndian<qint32>(b.constData() + o + 410), 0);
}

TEST(Migrate, Eta100HasNoBandRecordsAndShortReadsKeepTheFile) {
    eta1::Page page = eta1::SamplePage();
    // The sample page has bands and its section records give their counts, so this shows that the
    // reader ignores the counts for ETA100 and leaves Bands empty.
    const QByteArray eta100 = eta1::Write(QStringLiteral("ETA100"), 7, {page}, {});
    St_OldReport report;
    ASSERT_EQ(ReadOldReport(eta100, report), rOk);
    EXPECT_EQ(report.Pages[0].Sections.size(), 2u);
    EXPECT_TRUE(report.Pages[0].Sections[0].Bands.empty());
    // Each cut gives the step that came short; the file stays as it was and Convert says 0.
    eta1::Objet o = TextObjet(QStringLiteral("T"), {QStringLiteral("abc")}, QStringLiteral("x"));
    const QByteArray full = eta1::Write(QStringLiteral("ETA110"), 7, {page}, {o});
    // Gives 724 for the end of the page, 756 for the first section, 932 for its band, 1316 for the
    // objects and 1564 for the chunk. Most cuts below fall one byte before the end of a record;
    // chunk + 5 falls inside the length field and chunk + 8 after the first of the three text
    // bytes.
    const qsizetype pageEnd = 400 + 324, section1 = pageEnd + 32, band1 = section1 + 176;
    const qsizetype objects = band1 + 32 + 2 * 176, chunk = objects + 248;
    const struct {
        qsizetype length;
        TResult result;
    } cuts[] = {{399, rHeader},       {pageEnd - 1, rPage},   {section1 - 1, rSection},
                {band1 - 1, rBand},   {chunk - 1, rObject},  {chunk + 5, rChunk},
                {chunk + 8, rChunk},  {full.size() - 1, rRtf}};
    for (const auto& cut : cuts) {
        St_OldReport r;
        // Each cut gets a new report, so records read before an earlier cut cannot mix with the
        // next read.
        EXPECT_EQ(ReadOldReport(full.left(cut.length), r), cut.result) << cut.length;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("coupe.eta"));
    const QByteArray truncated = full.left(chunk + 8);
    WriteAll(path, truncated);
    EXPECT_EQ(ConvertFile(path, false), rChunk);
    // The whole file has to be read before anything is written, so a short read leaves its bytes
    // as they were.
    EXPECT_EQ(ReadAll(path), truncated);
    EXPECT_EQ(ConvertFile(dir.filePath(QStringLiteral("absent.eta")), true), rMissing);
    // A missing file is found before the backup step, so no ".etb" appears.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("absent.etb"))));
}

TEST(Migrate, ConvertedReportOpensAndMerges) {
    const QString field = QStringLiteral("@") + kOpen + QStringLiteral("Commune000001") + kClose;
    eta1::Objet o = TextObjet(QStringLiteral("Titre"), {field + QStringLiteral("x2")},
                              QStringLiteral("Cimetière de ") + field);
    // The objects are passed to the writer in the order body, header, so that the order of the
    // merged texts can show where each was placed.
    o.Section = 1;
    eta1::Objet plain = TextObjet(QStringLiteral("Haut"), {}, QStringLiteral("Registre"));
    plain.Section = 0;
    Converted c(QStringLiteral("ETA120"), {eta1::SamplePage()}, {o, plain});
    ASSERT_EQ(c.result, rOk);
    reportgen::TDocument document;
    reportgen::TParam param;
    param.Silent = true;
    ASSERT_TRUE(reportgen::OuvreETA(document, c.path, param));
    EXPECT_EQ(document.Header.Signature, QStringLiteral("ETA200"));
    ASSERT_EQ(document.Objets.size(), 2u);
    // Identifiers follow the order of the file, so the body object, written first, is "Objet1"
    // although it stands lower on the page.
    EXPECT_EQ(document.Objets[0]->Identifier, QStringLiteral("Objet1"));
    reportgen::TReportData data;
    // The data name is "Commune", without the six digits of the old tag; a converter that kept
    // them would leave the field without its value.
    reportgen::ParseReportData(data, QStringLiteral("([[Commune@#@C@#@Sénas]])"), c.path, QString());
    QString previous;
    reportgen::TFusionFolder folder(reportgen::NewFusionFolder(c.dir.path(), true, previous));
    reportgen::TMergeSettings settings;
    settings.ReportPath = c.path;
    reportgen::TThreadFusion merge(document, data, folder, settings);
    merge.Start();
    // The pages are counted and loaded after the merge has been waited for.
    merge.Wait();
    ASSERT_EQ(folder.PageCount(), 1);
    reportgen::TPageFus page;
    ASSERT_TRUE(page.LoadFromFile(folder, 0));
    QStringList texts;
    for (const auto& band : page.Bandes)
        for (const auto& m : band->Objets) {
            richtext::TRichText rt;
            // The merged text is RTF, so it is loaded and compared as plain text, free of markup.
            rt.SetRtf(m->Text);
            texts << rt.PlainText();
        }
    // The header text comes first although its object is second in the file, and the field has
    // given way to its value.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Registre"), QStringLiteral("Cimetière de Sénas")}));
}
