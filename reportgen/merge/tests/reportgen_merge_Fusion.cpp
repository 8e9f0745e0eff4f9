/*
 * Builds a small report in memory, merges it with list data on a worker thread and checks the
 * pages written to a temporary folder. BuildReport lays out the report, WriteList and
 * ParseReportData supply its values, and TThreadFusion writes pages that TPageFus loads back by
 * index. Merge::Run does all this in one blocking call; tests that watch the thread at work repeat
 * its steps themselves. The list file must exist and the data be parsed before the merge starts,
 * and a merge is waited for before its final results are checked. Other tests cover packet
 * boundaries, drawing, picture links and damaged files.
 */
#include "UDonnees.h"
#include "UGlobals.h"
#include "UPageFus.h"
#include "UStatus.h"
#include "UThreadFusion.h"

#include "Cp1252.h"
#include "RichText.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

using namespace reportgen;
using richtext::TRichText;

namespace {

// Builds an object's RTF as plain text, one insert point, then more text. Each insertion goes at
// the current CharacterCount, so the pieces stay in order. The visible words are what a reader of
// the template sees; the command is what the merge resolves.
QByteArray FieldText(const QString& before, QChar kind, const QString& visible,
                     const QString& command, const QString& after = QString(),
                     const QByteArray& picture = QByteArray()) {
    TRichText rt;
    rt.SetPlainText(before);
    rt.InsertInsertPoint(rt.CharacterCount(), kind, visible, command);
    rt.InsertText(rt.CharacterCount(), after, QTextCharFormat());
    QByteArray rtf = rt.Rtf();
    if (!picture.isEmpty()) {
        // The last character must be the brace that closes the RTF document. It is cut so that the
        // picture lands inside the document, and the two braces added at the end close first the
        // picture group, then the document. A goal of 567 twips is one centimetre (1440 / 2.54 =
        // 566.9), whatever the picture's pixel size.
        rtf.chop(1);
        rtf += "\\par {\\pict\\pngblip\\picwgoal567\\pichgoal567 " + picture.toHex() + "}}";
    }
    return rtf;
}

QByteArray RedPng() {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    // The buffer writes straight into the local array, so the PNG bytes are there as soon as save
    // returns.
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG");
    return bytes;
}

// The document owns the object; the returned pointer stays good while the object remains in
// Objets, even when the container grows. s and b are positions in the page's Sections and in that
// section's Bands, so they must follow the order in which BuildReport adds them.
TObjet* AddText(TDocument& doc, int s, int b, const QString& name, double left, double top,
                double width, const QByteArray& rtf) {
    auto o = std::make_unique<TObjet>(okText);
    o->Name = name;
    o->PageIndex = 0;
    o->SectionIndex = s;
    o->BandIndex = b;
    o->Left = left;
    o->Top = top;
    o->Width = width;
    // Every text starts at the same height; the merge is expected to enlarge it, as the title's
    // picture shows.
    o->Height = 0.6;
    o->Content = rtf;
    doc.Objets.push_back(std::move(o));
    return doc.Objets.back().get();
}

// A page header with a title field and a picture, a list section on "Ventes" with one break
// level on "Groupe" (header, break header, detail, break footer with a total, section footer)
// and a page footer with the page number.
void BuildReport(TDocument& doc, int detailRows = 0) {
    doc.ClearReport();
    auto page = std::make_unique<TPage>();
    page->PaperWidth = 21;
    page->PaperHeight = 29.7;
    // Appends a section with one band per height given. The pointer it returns survives the later
    // move of the page into the document, because sections are held through unique_ptr.
    auto add = [&](const QString& name, int kind, int breaks, const QList<double>& heights) {
        auto s = std::make_unique<TSection>();
        s->Name = name;
        s->Kind = kind;
        s->BreakLevels = breaks;
        if (kind == skList)
            s->ListName = "Ventes";
        page->Sections.push_back(std::move(s));
        // Read back from the container, since s is empty after the move.
        TSection* sec = page->Sections.back().get();
        for (double h : heights) {
            TBande* band = sec->AddBand();
            band->Height = h;
            band->Name = name;
        }
        return sec;
    };
    add(QString::fromUtf8("En-T\xc3\xaate"), skPageHeader, 0, {2.0});
    // With one break level the five bands are, by index: 0 list header, 1 break header, 2 detail,
    // 3 break footer, 4 list footer. The AddText calls below rely on these numbers.
    TSection* list = add("Liste", skList, 1, {1.0, 0.8, 0.6, 0.8, 1.0});
    list->Bands[0]->Name = "Debut de Liste";
    list->Bands[4]->Name = "Fin de Liste ";
    add("Pied de page", skPageFooter, 0, {1.0});
    doc.Pages.push_back(std::move(page));
    // Set only once the page is in the document, as CurrentPage is a plain pointer to a page the
    // document owns.
    doc.CurrentPage = doc.Pages.front().get();
    (void)detailRows;
    AddText(doc, 0, 0, "Titre", 0, 0, 12,
            FieldText("Rapport de ", u'@', "[Ville]", "[Ville]@#@", "", RedPng()));
    // The mark's kind tells where the value comes from: '~' takes a field of the current list row,
    // '@' a single value such as the town or the page number, and '+' the running total of a
    // field.
    AddText(doc, 1, 1, "Groupe", 0, 0, 10,
            FieldText("Groupe ", u'~', "[Groupe]", "[Ventes::Groupe]@#@"));
    AddText(doc, 1, 2, "Nom", 1, 0, 6, FieldText("", u'~', "[Nom]", "[Ventes::Nom]@#@"));
    AddText(doc, 1, 2, "Montant", 8, 0, 4,
            FieldText("", u'~', "[Montant]", "[Ventes::Montant]@#@"));
    // Same command as the detail's amount; only the '+' kind makes it a total, printed in the
    // break footer for the group just ended.
    AddText(doc, 1, 3, "Total", 8, 0, 6,
            FieldText("Total ", u'+', "[Montant]", "[Ventes::Montant]@#@"));
    AddText(doc, 2, 0, "Page", 0, 0, 5,
            FieldText("Page ", u'@', QString::fromUtf8("[Num\xc3\xa9ro de page]"),
                      QString::fromUtf8("[_Variables:Num\xc3\xa9ro de page]@#@")));
}

// Writes the list in the form the merge reads: a block declaring the fields, then a block with one
// line per row, its values joined by "@#@" in the order declared. The row A, Dupont, 12,5 becomes
// ([[A@#@Dupont@#@12,5]]). Values are not escaped, so a row must not contain the separators.
void WriteList(const QString& path, const QList<QStringList>& rows) {
    QString text = ":#Champs\r\nC Groupe\r\nC Nom\r\nN Montant\r\nR "
                   "Groupe\r\n:#Champs\r\n\r\n:#Donn\u00e9es\r\n";
    for (const QStringList& r : rows)
        text += "([[" + r.join("@#@") + "]])\r\n";
    text += ":#Donn\u00e9es\r\n";
    QFile f(path);
    // A failed assertion here leaves only this helper; the calling test goes on without the list.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The text is encoded as code page 1252, so the accent in the data marker takes one byte. The
    // file is closed when f goes out of scope, before the merge opens it.
    f.write(rtl::toCp1252(text));
}

// Reduces a merged object's RTF to its words; a picture inside it shows up as one object
// replacement character.
QString TextOf(const TObjetFus& o) {
    TRichText rt;
    rt.SetRtf(o.Text);
    return rt.PlainText();
}

// Lists "name=text" in band order, then object order within a band. Tests take the last entry as
// the page footer's text, which holds because the footer is the last band and has one object.
QStringList PageTexts(const TPageFus& page) {
    QStringList out;
    for (const auto& b : page.Bandes)
        for (const auto& o : b->Objets)
            out << o->Name + "=" + TextOf(*o);
    return out;
}

// dir is declared first and so destroyed last: the temporary directory is removed after the folder
// object that points into it.
struct Merge {
    QTemporaryDir dir;
    TDocument doc;
    TReportData data;
    std::unique_ptr<TFusionFolder> folder;
    QString previous;

    // The list is named relative to the report path, so it must be written beside etat.eta. That
    // report file itself is never created here, since the merge works from doc; only its path
    // serves.
    void Run(const QList<QStringList>& rows, int packet = 20) {
        WriteList(dir.filePath("ventes.txt"), rows);
        ParseReportData(data, "([[Ville@#@C@#@Lyon]])([[Ventes@#@L@#@.\\ventes.txt]])",
                        dir.filePath("etat.eta"), QString());
        folder = std::make_unique<TFusionFolder>(NewFusionFolder(dir.path(), true, previous));
        TMergeSettings settings;
        settings.PacketSize = packet;
        settings.ReportPath = dir.filePath("etat.eta");
        TThreadFusion merge(doc, data, *folder, settings);
        merge.Start();
        // The merge object is local and works on doc, data and the folder, so the thread has to
        // end before this method returns. Errors and pages are read only after that.
        merge.Wait();
        EXPECT_TRUE(merge.Errors().isEmpty()) << merge.Errors().join("\n").toStdString();
    }
};

} // namespace

// Two rows in group A and one in B: the first total is 12,5 + 7,5 = 20, and the second is 1, which
// shows that the sum starts again at each break. The decimal comma must be understood both when
// reading and when printing.
TEST(MergeFusion, ListWithBreaksTotalsAndFields) {
    Merge m;
    BuildReport(m.doc);
    m.Run({{"A", "Dupont", "12,5"}, {"A", "Durand", "7,5"}, {"B", "Martin", "1"}});
    ASSERT_EQ(m.folder->PageCount(), 1);
    TPageFus page;
    ASSERT_TRUE(page.LoadFromFile(*m.folder, 0));
    const QStringList texts = PageTexts(page);
    EXPECT_EQ(texts,
              QStringList({QString("Titre=Rapport de Lyon\n") + QChar::ObjectReplacementCharacter,
                           "Groupe=Groupe A", "Nom=Dupont", "Montant=12,5", "Nom=Durand",
                           "Montant=7,5", "Total=Total 20", "Groupe=Groupe B", "Nom=Martin",
                           "Montant=1", "Total=Total 1", "Page=Page 1"}))
        << texts.join(" | ").toStdString();
    // bands: header, list header (empty), break header, 2 details, break footer, break header,
    // detail, break footer, list footer (empty), page footer
    ASSERT_EQ(page.Bandes.size(), 11u);
    // The margin is carried by the band; objects keep the position given in the report, as the
    // amount's Left of 8 shows below.
    EXPECT_EQ(page.Bandes[0]->Left, 1.0); // the page's left margin
    // The header band ends up as tall as its single object, whatever the 2.0 cm set by
    // BuildReport.
    EXPECT_NEAR(page.Bandes[0]->Height, page.Bandes[0]->Objets[0]->Height, 1e-6);
    EXPECT_GT(page.Bandes[0]->Objets[0]->Height, 1.0); // the picture adds a centimetre
    EXPECT_EQ(page.Bandes[3]->Objets[1]->Left, 8.0f);
    EXPECT_TRUE(page.Bandes.back()->PageFooter);
    EXPECT_FLOAT_EQ(page.PaperWidth, 21.0f);
}

// A list's row as the wizard makes it: one table row of fields, fixed widths.
QByteArray RowOfFields(const QStringList& fields) {
    // All the fields sit in one text object, as cells of a one-row table, so a list row merges as
    // a single RTF instead of one object per column.
    TRichText rt;
    QTextCursor cursor(&rt.Document());
    QTextTableFormat tf;
    tf.setBorder(0);
    tf.setCellSpacing(0);
    tf.setCellPadding(2);
    tf.setColumnWidthConstraints(
        QList<QTextLength>(fields.size(), QTextLength(QTextLength::FixedLength, 120)));
    QTextTable* table = cursor.insertTable(1, int(fields.size()), tf);
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Arial")});
    f.setFontPointSize(8);
    for (int c = 0; c < fields.size(); ++c) {
        QTextTableCell cell = table->cellAt(0, c);
        QTextTableCellFormat cf = cell.format().toTableCellFormat();
        // Only cells after the first have a left border, which gives one line between neighbours
        // and none at the outer edge.
        cf.setLeftBorder(c > 0 ? 1.0 : 0);
        cf.setBorderBrush(QBrush(Qt::black));
        cf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        cell.setFormat(cf);
        // The cell is still empty, so its last position is also its first. The format is passed
        // with the mark so that the merged words take its font.
        rt.InsertInsertPoint(cell.lastPosition(), u'~', "[" + fields[c] + "]",
                             "[Ventes::" + fields[c] + "]@#@", f);
    }
    return rt.Rtf();
}

// The rows of a list merged from their template (words put in place of marks) are the rows its
// document's merge writes, with the heights of those rows laid out; rows whose words cannot be
// put so (an empty one) are merged through the document.
TEST(MergeFusion, ListRowsFromTheirTemplateAreTheDocumentsRows) {
    Merge m;
    BuildReport(m.doc);
    // Removes the separate name and amount objects from the detail band, leaving the table row
    // added below as its only object.
    std::erase_if(m.doc.Objets, [](const std::unique_ptr<TObjet>& o) {
        return o->SectionIndex == 1 && o->BandIndex == 2;
    });
    const QStringList fields = {"Groupe", "Nom", "Montant"};
    const QByteArray row = RowOfFields(fields);
    AddText(m.doc, 1, 2, "Ligne", 0, 0, 12, row);
    // The rows try a plain case, characters that RTF must escape (braces, backslash) along with
    // accents, an empty value, and a name long enough to need more than one line in its cell.
    const QList<QStringList> rows = {{"A", "Dupont", "12,5"},
                                     {"A", QString::fromUtf8("Zo\xc3\xab \xc2\xab{x}\xc2\xbb \\"), "7,5"},
                                     {"B", "", "1"},
                                     {"B", "Martin de la Tour des Tilleuls et des Platanes", "2"}};
    m.Run(rows);
    ASSERT_EQ(m.folder->PageCount(), 1);
    TPageFus page;
    ASSERT_TRUE(page.LoadFromFile(*m.folder, 0));
    int next = 0;
    for (const auto& band : page.Bandes)
        for (const auto& o : band->Objets) {
            if (o->Name != "Ligne")
                continue;
            // Stops before rows is indexed past its end if the merge wrote too many rows.
            ASSERT_LT(next, rows.size());
            const QStringList& values = rows[next++];
            TRichText merged;
            merged.SetRtf(row);
            // Must equal the width given to the "Ligne" object: another width would wrap the long
            // name differently and change the height.
            merged.SetPageWidth(richtext::CmToTwips(12));
            // The reference result: the same template merged through the rich-text document, each
            // command replaced by the value of its column.
            merged.MergeFields([&](QChar, const QString& command, QString& contents) {
                for (int c = 0; c < fields.size(); ++c)
                    if (command == "[Ventes::" + fields[c] + "]@#@")
                        contents = values[c];
                return true;
            });
            EXPECT_EQ(o->Text, merged.Rtf()) << values.join('|').toStdString();
            // TextHeight is in twips and the object's height in centimetres; 1440 / 2.54 = 566.929
            // twips make one centimetre.
            EXPECT_NEAR(o->Height, merged.TextHeight() / 566.929, 1e-4);
        }
    // Without this count, rows left out of the page would go unnoticed.
    EXPECT_EQ(next, rows.size());
}

// Run is not used here because it waits for the end, while this test must read pages and collect
// status lines during the merge.
TEST(MergeFusion, PaginatesPacketsAndReadsWhileWriting) {
    Merge m;
    BuildReport(m.doc);
    QList<QStringList> rows;
    // Ten rows to a group: rows 0 to 9 are G0, and rows 190 to 199 are G19, so breaks fall on many
    // pages.
    for (int i = 0; i < 200; ++i)
        rows << QStringList(
            {QString("G%1").arg(i / 10), QString("Nom %1").arg(i), QString::number(i)});
    WriteList(m.dir.filePath("ventes.txt"), rows);
    ParseReportData(m.data, "([[Ville@#@C@#@Lyon]])([[Ventes@#@L@#@.\\ventes.txt]])",
                    m.dir.filePath("etat.eta"), QString());
    m.folder = std::make_unique<TFusionFolder>(NewFusionFolder(m.dir.path(), true, m.previous));
    TMergeSettings settings;
    settings.PacketSize = 2;
    settings.ReportPath = m.dir.filePath("etat.eta");
    TThreadFusion merge(m.doc, m.data, *m.folder, settings);
    // status lines on, as a host without a window asks for them
    FILE* out = std::tmpfile();
    // The status output is shared by the whole process, so what is set here has to be undone
    // before the test ends.
    TStatusOutput& status = TStatusOutput::Instance();
    status.SetStreams(out, out);
    status.SetStatusLinesEnabled(true);
    // a reader loads every listed page while the merge writes
    std::atomic<int> readFailures{0}, reads{0};
    merge.Start();
    while (merge.Running()) {
        // The count is taken once per round. A page that is counted must already be readable, so a
        // single failed load is an error and not a matter of timing.
        const int n = m.folder->PageCount();
        for (int i = 0; i < n; ++i) {
            TPageFus p;
            if (!p.LoadFromFile(*m.folder, i))
                ++readFailures;
            ++reads;
        }
    }
    merge.Wait();
    // Done after the thread has ended and before the stream is closed; otherwise the shared output
    // would keep a pointer to a closed file.
    status.SetStatusLinesEnabled(false);
    status.SetStreams(nullptr, nullptr);
    // The position is at the end after the writes; going back to the start is also what allows
    // reading after writing on the same stream.
    std::rewind(out);
    QByteArray lines;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
        lines.append(buffer, qsizetype(n));
    std::fclose(out);
    const int pages = m.folder->PageCount();
    EXPECT_GT(pages, 3);
    QByteArray expected;
    for (int i = 1; i <= pages; ++i)
        expected += "{\"process\":\"rgn\",\"action\":\"page\",\"msg\":\"" +
                    QByteArray::number(i) + "\"}\r\n";
    EXPECT_EQ(lines, expected) << "one \"page\" line a merged page";
    EXPECT_EQ(readFailures.load(), 0);
    EXPECT_EQ(merge.PagesMerged(), pages);
    // two pages a packet: page files 0000, 0001 ...
    EXPECT_TRUE(QFile::exists(m.folder->PageFilePath(0)));
    // The last page's packet: with 5 pages, (5 - 1) / 2 = 2, the third file, which holds one page
    // only.
    EXPECT_TRUE(QFile::exists(m.folder->PageFilePath((pages - 1) / 2)));
    QFile f(m.folder->PageFilePath(0));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray header = f.read(12);
    // The signature is a length byte of 6 followed by six characters. The literal is split because
    // E is a hexadecimal digit and would otherwise be read as part of the \x06 escape.
    EXPECT_EQ(header.mid(0, 7), QByteArray("\x06"
                                           "ETA260"));
    EXPECT_EQ(header[8], 2);
    // the pages carry the site's names: their user's alone
    auto modeOf = [](const QString& path) {
        // Gives only the permission bits, or 0 when the file cannot be examined, so a missing file
        // fails the comparisons below.
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0u;
    };
    EXPECT_EQ(modeOf(m.folder->PageFilePath(0)), 0600u);
    EXPECT_EQ(modeOf(m.folder->CataloguePath()), 0600u);
    EXPECT_EQ(modeOf(QFileInfo(m.folder->PageFilePath(0)).absolutePath()), 0700u);
    // every page but the last is filled; each shows its number in the footer
    for (int i = 0; i < pages; ++i) {
        TPageFus p;
        ASSERT_TRUE(p.LoadFromFile(*m.folder, i));
        EXPECT_EQ(PageTexts(p).back(), QString("Page=Page %1").arg(i + 1));
    }
    // Indexes start at 0, so the page count is the first index with no page.
    TPageFus beyond;
    EXPECT_FALSE(beyond.LoadFromFile(*m.folder, pages));
}

// Pages handed one by one as they are merged, before their packet of 20 is written: each is the
// page the folder lists at its place, its footer on it, and none is handed twice or left out.
TEST(MergeFusion, PagesHandedAsMergedAreThePagesWritten) {
    Merge m;
    BuildReport(m.doc);
    QList<QStringList> rows;
    // Enough rows for more than 20 pages, checked below, so that at least one full packet is
    // written before the merge ends.
    for (int i = 0; i < 1000; ++i)
        rows << QStringList(
            {QString("G%1").arg(i / 10), QString("Nom %1").arg(i), QString::number(i)});
    WriteList(m.dir.filePath("ventes.txt"), rows);
    ParseReportData(m.data, "([[Ville@#@C@#@Lyon]])([[Ventes@#@L@#@.\\ventes.txt]])",
                    m.dir.filePath("etat.eta"), QString());
    m.folder = std::make_unique<TFusionFolder>(NewFusionFolder(m.dir.path(), true, m.previous));
    TMergeSettings settings;
    settings.ReportPath = m.dir.filePath("etat.eta");
    settings.HandEachPage = true;
    TThreadFusion merge(m.doc, m.data, *m.folder, settings);
    // Seen from the merge's own thread, so that a slow reader cannot hide it.
    std::atomic<int> ahead{0};
    // Set before Start, as the merge thread calls it. It records the largest number of pages that
    // were ready but not yet written; a value above 0 proves that pages are offered ahead of their
    // packet.
    merge.Notify = [&](int, int) {
        ahead = std::max(ahead.load(), merge.PagesReady() - merge.PagesWritten());
    };
    QList<QByteArray> handed;
    merge.Start();
    // Running is read before the queue is emptied. When it turns false, one more pass still takes
    // the pages finished since the previous pass; testing it afterwards could lose the last ones.
    for (bool running = true; running;) {
        running = merge.Running();
        for (QByteArray stream; merge.TakeReadyPage(stream);)
            handed << stream;
    }
    merge.Wait();
    const int pages = m.folder->PageCount();
    ASSERT_GT(pages, 20);
    // Has to hold before handed is indexed by page number below.
    ASSERT_EQ(handed.size(), pages);
    EXPECT_GT(ahead.load(), 0) << "no page was handed before its packet was written";
    for (int i = 0; i < pages; ++i) {
        TPageFus fromFile, fromHand;
        ASSERT_TRUE(fromFile.LoadFromFile(*m.folder, i));
        ASSERT_TRUE(fromHand.Deserialize(handed[i]));
        // Both pages are serialized again, so the comparison covers everything a page stores, not
        // just its texts.
        EXPECT_EQ(fromHand.Serialize(), fromFile.Serialize()) << "page " << i + 1;
        EXPECT_EQ(PageTexts(fromHand).back(), QString("Page=Page %1").arg(i + 1));
    }
}

// A reader that looks at the written pages late still gets the packets of the packet size.
TEST(MergeFusion, PacketsFollowThePageCountsNotTheLooks) {
    // Packets end at multiples of the size counted from page 0, not from the pages already handed:
    // 5 handed of 45 with size 20 gives 20, 40, 45, not 25, 45. A size of 0 puts all the pages in
    // one packet, and nothing new gives no packet.
    struct Case {
        int handed, written, size;
        QList<int> ends;
    } const cases[] = {
        {0, 20, 20, {20}},           {20, 45, 20, {40, 45}}, {0, 45, 20, {20, 40, 45}},
        {5, 45, 20, {20, 40, 45}},   {0, 7, 0, {7}},          {40, 45, 20, {45}},
        {0, 2000, 2000, {2000}},     {3, 3, 20, {}},
    };
    for (const Case& c : cases) {
        QList<int> ends;
        // The loop ends only because each call returns more than handed, up to written at most.
        for (int handed = c.handed; handed < c.written;) {
            handed = NextPacketEnd(handed, c.written, c.size);
            ends << handed;
        }
        EXPECT_EQ(ends, c.ends) << c.handed << " " << c.written << " " << c.size;
    }
}

TEST(MergeFusion, RendersPagesWithKeyPixels) {
    Merge m;
    BuildReport(m.doc);
    m.Run({{"A", "Dupont", "12,5"}});
    TPageFus page;
    ASSERT_TRUE(page.LoadFromFile(*m.folder, 0));
    const double dpi = 72;
    // An A4 page at 72 dpi: 21 / 2.54 * 72 gives 595 pixels across and 29.7 / 2.54 * 72 gives 841
    // down.
    QImage image(int(21 / 2.54 * dpi), int(29.7 / 2.54 * dpi), QImage::Format_RGB32);
    // A new QImage has undefined contents; the ink counts below need a white ground.
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved and its pixels are read.
        QPainter painter(&image);
        DrawPageFus(page, painter, dpi);
    }
    image.save(m.dir.filePath("page0.png"));
    // the red picture of the header: one centimetre square below the title line
    // (margins of 1 cm; the title line is about half a centimetre high)
    const int px = int(1.5 / 2.54 * dpi), py = int((1.0 + 0.5 + 0.5) / 2.54 * dpi);
    // Tolerant limits, so that pixels blended slightly at the picture's edges still count.
    auto isRed = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return c.red() > 200 && c.green() < 80 && c.blue() < 80;
    };
    // Searches the top left 3 by 3.5 cm. One square centimetre at 72 dpi is about 28 by 28, some
    // 800 pixels, so the limit of 100 leaves room for differences in placement.
    int red = 0;
    for (int y = 0; y < int(3.5 / 2.54 * dpi); ++y)
        for (int x = 0; x < int(3.0 / 2.54 * dpi); ++x)
            red += isRed(x, y);
    EXPECT_GT(red, 100) << "red pixels: " << red;
    // The point is (42, 56), 1.5 cm across and 2 cm down: the middle of a square that starts at
    // the 1 cm margin and about 1.5 cm from the top.
    EXPECT_TRUE(isRed(px, py)) << image.pixelColor(px, py).name().toStdString();
    // text ink in the title line
    int ink = 0;
    // The strip stops at 1.5 cm down, where the picture is expected to begin, so that it covers
    // the title line.
    for (int x = int(1 / 2.54 * dpi); x < int(7 / 2.54 * dpi); ++x)
        for (int y = int(1 / 2.54 * dpi); y < int(1.5 / 2.54 * dpi); ++y)
            ink += image.pixelColor(x, y).lightness() < 128;
    EXPECT_GT(ink, 20);
    // the footer's text sits at the bottom of the page
    int bottomInk = 0;
    // The footer band of 1 cm stands above a bottom margin of 1 cm, which puts its top at 27.7 cm,
    // pixel 785. The scan starts two pixels higher to allow for rounding.
    const int footerTop = int((29.7 - 1.0 - 1.0) / 2.54 * dpi);
    for (int y = footerTop - 2; y < image.height(); ++y)
        for (int x = 0; x < int(6 / 2.54 * dpi); ++x)
            bottomInk += image.pixelColor(x, y).lightness() < 128;
    EXPECT_GT(bottomInk, 10);
}

TEST(MergeFusion, PicturesOutsideTheReportFolderAreRefused) {
    Merge m;
    BuildReport(m.doc);
    auto o = std::make_unique<TObjet>(okText);
    o->Image = true;
    o->ImageSource = isFileLink;
    // The link climbs two levels above the report's directory.
    o->ImageFile = ".\\..\\..\\etc\\passwd";
    o->Name = "Evasion";
    // Placed in the list's detail band, so it would appear once for the single row if it were
    // drawn.
    o->SectionIndex = 1;
    o->BandIndex = 2;
    o->Width = o->Height = 1;
    m.doc.Objets.push_back(std::move(o));
    // Run also expects an empty error list, so the picture has to be left out without the merge
    // reporting a failure.
    m.Run({{"A", "Dupont", "1"}});
    TPageFus page;
    ASSERT_TRUE(page.LoadFromFile(*m.folder, 0));
    for (const auto& b : page.Bandes)
        for (const auto& obj : b->Objets)
            EXPECT_NE(obj->Name, "Evasion");
}

TEST(MergeFusion, DamagedCatalogueAndPagesReadAsErrors) {
    QTemporaryDir dir;
    TFusionFolder folder(dir.path());
    QStringList messages;
    // Messages are let through and collected in order; the checks below count on each failed load
    // adding exactly one.
    folder.Silent = false;
    folder.ShowMessage = [&](const QString& m) { messages << m; };
    TPageFus page;
    EXPECT_FALSE(page.LoadFromFile(folder, 0)); // no catalogue: no page, no message
    EXPECT_TRUE(messages.isEmpty());
    QFile cat(folder.CataloguePath());
    ASSERT_TRUE(cat.open(QIODevice::WriteOnly));
    // The length is given because the bytes include zeros, at which a plain string would end.
    cat.write(QByteArray("\x00\x00\x0c\x00\x00\x00\x05\x00", 8));
    cat.close();
    EXPECT_FALSE(page.LoadFromFile(folder, 1)); // 8 bytes: page 1 incomplete
    // value returns an empty string when the message is absent, so a missing one fails the check
    // instead of stopping the program.
    EXPECT_EQ(messages.value(0), "Erreur de Lecture du catalogue...");
    EXPECT_FALSE(page.LoadFromFile(folder, 0)); // no page file
    EXPECT_EQ(messages.value(1),
              QString::fromUtf8("Probl\xc3\xa8me lors de la lecture du fichier temporaire."));
    QFile pf(folder.PageFilePath(0));
    ASSERT_TRUE(pf.open(QIODevice::WriteOnly));
    // Twelve bytes stand where a page file's header is read, so the failure comes from the data
    // after them, which cannot be inflated.
    pf.write(QByteArray(12, '\0') + QByteArray("garbage-not-zlib"));
    pf.close();
    EXPECT_FALSE(page.LoadFromFile(folder, 0));
    EXPECT_TRUE(messages.value(2).startsWith("Erreur de Lecture de fichier temporaire..."));

    // a stream whose object claims a huge content is refused, not allocated
    TPageFus big;
    auto band = std::make_unique<TBandeFus>();
    band->Objets.push_back(std::make_unique<TObjetFus>());
    big.Bandes.push_back(std::move(band));
    QByteArray raw = big.Serialize();
    // These offsets follow the byte layout that Serialize writes for a page with one band and one
    // empty object, 433 and 436 from the start. A change to that layout, or to the fields before
    // this point, has to be carried over here, or the test would alter some other value.
    raw[28 + 39 + 366] = char(0xFF);
    raw[28 + 39 + 369] = char(0x7F);
    TPageFus back;
    EXPECT_FALSE(back.Deserialize(raw));
}
