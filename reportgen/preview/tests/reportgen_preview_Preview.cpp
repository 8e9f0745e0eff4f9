// The preview offscreen: zoom steps and fits, navigation and keys, pages arriving while a merge
// writes them, the PDF export of a page list, the PDF sent to a local SMTP sink, the hidden
// game's trigger and the print commands without a printer.
#include "reportgen_preview_Fixture.h"
#include "reportgen_output_Support.h"

#include "NumEdit.h"
#include "UApModif.h"
#include "UApercu.h"
#include "UDonnees.h"
#include "UExport.h"
#include "UExtra.h"
#include "UFConfPDF.h"
#include "UFExport.h"
#include "UFallingBlocks.h"
#include "UGlobals.h"
#include "UOptions.h"
#include "UParam.h"
#include "UPrintersInfo.h"
#include "UThreadFusion.h"

#include "../../../platform/mail/tests/SmtpSink.h"

#include "Dialogs.h"
#include "KalmoraGuiApp.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace reportgen;

namespace {

// Drives the preview windows, the list export and the hidden game through their own widgets, then
// checks what they show and the files they leave. Dialogs are answered from a queue filled before
// the call that opens them, so the order of the pushes is the order of the questions. The tests
// share process-wide state: the parameters behind P(), the run's folder and page counts, the
// options and the report data. A test therefore sets what it depends on before it builds a window.
// Output is checked from outside the window, by reading back the PDF, picture or text file, or the
// transcript of the mail sink.
TParam& P() {
    return *Globals().Param;
}

// Runs the external pdfinfo tool and takes the number after "Pages:", so a line "Pages:   4" gives
// 4. A tool that is not installed, one still running after 20 seconds and output without that line
// all give -1, which no expected page count equals.
int PdfPages(const QString& file) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {file});
    if (!info.waitForFinished(20000))
        return -1;
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// Members are destroyed in reverse order: the window goes first, while scripted answers are still
// in force and its folder still exists. Moving the window above the other members would break
// that.
struct Preview {
    QTemporaryDir dir;
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope{&answers};
    std::unique_ptr<TFApercu> window;
    // Each number in packets is the page count of one page file, so {2, 2} makes four pages in two
    // files.
    explicit Preview(const std::vector<int>& packets) {
        // The parameters outlive each test, so they are reset before the window is built. A test
        // that needs other values sets them after this constructor, or they would be lost here.
        P() = TParam();
        P().Thumbnails = true;
        preview::UseFolder(dir.path(), packets);
        window = std::make_unique<TFApercu>(nullptr);
        window->resize(900, 700);
        window->show();
        // Page indexes count from 0 here, while the page field of the window counts from 1.
        window->MontreApercu(0, false);
    }
};

} // namespace

// Between two steps the expected values are those of rounding down to a multiple of 25 first: 110
// counts as 100 and gives 125 or 75, and 30 counts as 25 and gives 50, or 25 again at the lower
// bound. A zoom already above 300 is kept by zooming in, and 320 drops to 275 by zooming out.
TEST(PreviewZoom, StepsAndBounds) {
    const struct {
        int from, in, out;
    } cases[] = {{100, 125, 75}, {300, 300, 275}, {25, 50, 25}, {110, 125, 75},
                 {30, 50, 25},   {320, 320, 275}, {26, 50, 25}};
    for (const auto& c : cases) {
        EXPECT_EQ(PreviewZoomIn(c.from), c.in) << c.from;
        EXPECT_EQ(PreviewZoomOut(c.from), c.out) << c.from;
    }
    // The second argument is taken off the first: (860 - 17) / 834 is 101.08 %, cut to 101.
    // Without the subtraction the result would be 103.
    EXPECT_EQ(PreviewFitWidth(860, 17, 834), 101);
    // Both sides are too small for the sheet, 800 / 834 being about 0.96 and 600 / 1163 about
    // 0.52, so the zoom is below 100 whichever side decides.
    EXPECT_LT(PreviewFitPage(800, 600, 834, 1163), 100);
}

TEST(Preview, NavigationZoomAndKeys) {
    Preview p({2, 2});
    TFApercu& w = *p.window;
    EXPECT_EQ(w.nmPage->MaxValue(), 4);
    EXPECT_FALSE(w.btFirst->isEnabled());
    EXPECT_FALSE(w.btPrev->isEnabled());
    EXPECT_TRUE(w.btNext->isEnabled());
    EXPECT_EQ(w.lbThumb->count(), 4);
    // Taken before the first zoom step, as the reference for the 125 % width below.
    const int width100 = w.SheetPicture.width();
    w.bt_ZoomIn->click();
    EXPECT_EQ(w.stZoom->text(), QStringLiteral("125 %"));
    // Three pixels of the picture's width do not scale with the zoom, so they are taken off both
    // sides: a picture 803 wide should become about 1003, which is 800 x 1.25 + 3. The tolerance
    // of one pixel absorbs rounding.
    EXPECT_NEAR(w.SheetPicture.width() - 3, (width100 - 3) * 1.25, 1.0);
    // The key goes to the viewport of the scroll area and not to the window, so the page change
    // must also work when the scroll area receives the event first.
    QTest::keyClick(w.ScrollBox->viewport(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(w.PageCourante, 1);
    EXPECT_EQ(w.nmPage->Value(), 2);
    // End without a modifier moves to the bottom of the current page; going to the last page is
    // the job of btLast below.
    QTest::keyClick(&w, Qt::Key_End);
    EXPECT_EQ(w.ScrollBox->verticalScrollBar()->value(), w.ScrollBox->verticalScrollBar()->maximum());
    // The asterisk of the numeric keypad brings the zoom back from 125 to 100.
    QTest::keyClick(&w, Qt::Key_Asterisk, Qt::KeypadModifier);
    EXPECT_EQ(w.Zoom, 100);
    w.btLast->click();
    EXPECT_EQ(w.PageCourante, 3);
    EXPECT_FALSE(w.btNext->isEnabled());
    w.bt_PageEntiere->click();
    EXPECT_LT(w.Zoom, 100);
    // The whole page fits: no scroll bar left.
    QApplication::processEvents();
    EXPECT_FALSE(w.ScrollBox->verticalScrollBar()->isVisible());
    EXPECT_FALSE(w.ScrollBox->horizontalScrollBar()->isVisible());
    // The title gains one mark per click on the whole-page button. The second click adds another
    // although the page already fits.
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral(" *")));
    w.bt_PageEntiere->click();
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral(" * *")));
    // A page not written yet: nothing drawn, navigation and zoom off.
    w.MontreApercu(7, false);
    // Index 7 lies past the four pages of this folder, whose last index is 3.
    for (QWidget* b : std::initializer_list<QWidget*>{w.btFirst, w.btNext, w.nmPage, w.bt_ZoomIn,
                                                      w.bt_ZoomOut, w.bt_LargPage})
        EXPECT_FALSE(b->isEnabled()) << qPrintable(b->objectName());
    // Printing stays available although no page is shown, unlike the controls checked above.
    EXPECT_TRUE(w.bt_Impr->isEnabled());
    // The thumbnail of a page is built from that page.
    EXPECT_FALSE(w.Thumb(2).isNull());
    EXPECT_TRUE(w.Thumb(9).isNull());
}

// A real merge thread writes pages while a window is open on the same folder. The test plays the
// part of the merge's owner: it sets the run's flags and counts by hand and announces the end
// itself.
TEST(Preview, PagesArriveWhileTheMergeWrites) {
    QTemporaryDir dir;
    P() = TParam();
    P().Thumbnails = true;
    TDocument document;
    sample::BuildBurialReport(document);
    const QString list = dir.filePath(QStringLiteral("defunts.txt"));
    // The list is long so that the merge is still going when the window opens. The later check
    // that more pages came than the window first saw fails if it was already over.
    ASSERT_TRUE(sample::WriteDefuntsList(list, sample::SampleDefunts(2000)));
    TReportData data;
    ParseReportData(data, sample::BurialData(list), dir.filePath(QStringLiteral("etat.eta")), QString());
    TRunState& run = RunState();
    QString previous;
    run.Folder.SetPath(NewFusionFolder(dir.path(), true, previous));
    run.PagesWritten = 0;
    run.PagesMerged = 0;
    // Set before the thread starts and before the window is built, so the window opens on a run
    // that is still merging.
    run.Merging = true;
    TMergeSettings settings;
    // The smallest packet makes the first pages reach the folder early, long before the merge
    // ends.
    settings.PacketSize = 1;
    TThreadFusion thread(document, data, run.Folder, settings);
    // The callback posts a message instead of touching the window, which leaves the update to the
    // event loop of the window's thread. While no preview is open the target is null and the
    // notice is dropped; the window then starts from the count stored in the run. It must be set
    // before Start().
    thread.Notify = [](int code, int value) {
        const winmsg::HWND h = PreviewMessageTarget().load();
        if (h && code == fmPagesWritten)
            winmsg::PostMessage(h, winmsg::WM_USER + 1, 1, winmsg::LPARAM(value));
    };
    thread.Start();
    // Keeps the event loop turning until at least one page is on disk.
    QTRY_VERIFY_WITH_TIMEOUT(thread.PagesWritten() >= 1, 20000);
    // The writer waits for the folder's lock: the window opens on the pages written so far.
    run.Folder.Lock.lock();
    // Count and window are both taken under the lock, so no packet can land between them and the
    // first page count can be compared exactly.
    run.PagesWritten = thread.PagesWritten();
    TFApercu w(nullptr);
    const int first = w.nmPage->MaxValue();
    // A failed EXPECT carries on, so the unlock below is still reached. An ASSERT would return
    // with the lock held and leave the writer waiting.
    EXPECT_EQ(first, run.PagesWritten.load());
    run.Folder.Lock.unlock();
    w.show();
    w.MontreApercu(0, false);
    QTRY_VERIFY_WITH_TIMEOUT(!thread.Running(), 60000);
    thread.Wait();
    // The thread may end while its last notices are still queued, so the page field gets up to
    // five more seconds to catch up.
    QTRY_COMPARE_WITH_TIMEOUT(w.nmPage->MaxValue(), thread.PagesWritten(), 5000);
    // Proves that pages really arrived after the window opened; otherwise the comparison above
    // would say nothing about live updates.
    ASSERT_GT(thread.PagesWritten(), first);
    // The final counts and the cleared flag are in place before the previews are told that the
    // merge is over, so whatever they read from the run then is final.
    run.PagesWritten = thread.PagesWritten();
    run.PagesMerged = thread.PagesMerged();
    run.Merging = false;
    PreviewsMergeEnded(thread.PagesMerged());
    EXPECT_EQ(w.StatusPanels[0]->text(), QStringLiteral("Fusion terminée."));
    EXPECT_EQ(w.lbThumb->count(), thread.PagesMerged());
    EXPECT_TRUE(w.btLast->isEnabled());
    w.btLast->click();
    EXPECT_EQ(w.PageCourante, thread.PagesWritten() - 1);
}

TEST(Preview, PdfExportOfAPageListServesThatExportOnly) {
    Preview p({3, 3});
    const QString pdf = p.dir.filePath(QStringLiteral("extrait.pdf"));
    p.answers.push(dialogs::Answer::ok(pdf));     // the save dialog
    p.answers.push(dialogs::mrOk);                // "Le fichier Acrobat® a été créé"
    P().JpegQuality = 33;
    // ExportPdf() blocks in the settings dialog, so its input is scheduled beforehand. The timer
    // fires inside the dialog's own event loop, when it is the active modal widget.
    QTimer::singleShot(0, [] {
        auto* conf = qobject_cast<TFConfPDF*>(QApplication::activeModalWidget());
        ASSERT_NE(conf, nullptr);
        // The dialog proposes all pages, whatever the page list typed next.
        EXPECT_TRUE(conf->rbTout->isChecked());
        conf->edPages->setText(QStringLiteral("1-3;5"));
        conf->rbPages->setChecked(true);
        conf->cbAuto->setChecked(false);
        conf->cbQuality->setCurrentIndex(1);
        conf->btValider->click();
    });
    p.window->ExportPdf();
    // The list "1-3;5" out of six pages selects 1, 2, 3 and 5, hence four.
    EXPECT_EQ(PdfPages(pdf), 4);
    EXPECT_TRUE(P().PageList.isEmpty()); // a later print of the current page is not filtered
    // The quality picked in the dialog served that one export; the value set before it is still
    // there.
    EXPECT_EQ(P().JpegQuality, 33);
    EXPECT_FALSE(P().OpenPdfAfter);
    EXPECT_TRUE(p.answers.texts().contains(QStringLiteral("Le fichier Acrobat® a été créé")));
}

TEST(Preview, PdfByMailGoesToTheSmtpServer) {
    // The sink listens on a port of this machine, and that port is copied into the mail parameters
    // below, so no message leaves the host.
    SmtpSink sink(SmtpSink::Mode::Accept);
    Preview p({2});
    P().PdfName = QStringLiteral("Facture.pdf");
    P().TemporaryFolder = p.dir.path() + QLatin1Char('/');
    P().Mail.SmtpHost = QStringLiteral("127.0.0.1");
    P().Mail.SmtpPort = sink.port();
    P().Mail.From = QStringLiteral("mairie@example.org");
    P().Mail.ToAddress = QStringLiteral("famille@example.org");
    P().Mail.Subject = QStringLiteral("Votre facture");
    P().Mail.Body = QStringLiteral("Bonjour");
    P().JpegQuality = 80;
    P().OpenPdfAfter = true;
    p.window->ExportPdfMail();
    // The PDF is still in the temporary folder after the sending, under the name given in the
    // parameters.
    EXPECT_EQ(PdfPages(p.dir.filePath(QStringLiteral("Facture.pdf"))), 2);
    const std::string mail = sink.transcript();
    // The transcript is searched for the recipient, the subject and the attachment's name. The
    // content of the attachment is checked through the file above instead.
    EXPECT_NE(mail.find("famille@example.org"), std::string::npos);
    EXPECT_NE(mail.find("Votre facture"), std::string::npos);
    EXPECT_NE(mail.find("Facture.pdf"), std::string::npos);
    // Sending by mail leaves the user's quality and the wish to open the PDF afterwards as they
    // were.
    EXPECT_EQ(P().JpegQuality, 80);
    EXPECT_TRUE(P().OpenPdfAfter);
}

TEST(Preview, HiddenTriggerAndPrintWithoutPrinter) {
    Preview p({1, 1});
    TFApercu& w = *p.window;
    EXPECT_FALSE(w.ExtraRequested());
    // The zoom is set directly, so the sheet is redrawn at 125 % by the MontreApercu() call that
    // follows. That call also moves to the second page.
    w.Zoom = 125;
    w.stZoom->setText(QStringLiteral("125 %"));
    w.MontreApercu(1, false);
    w.cb_Smooth->setChecked(true);
    w.bt_Aide->click();
    EXPECT_TRUE(w.li_Aide->isVisible());
    for (QScrollBar* bar : {w.ScrollBox->horizontalScrollBar(), w.ScrollBox->verticalScrollBar()}) {
        // A bar with no range could not be placed one step before its end, so the sheet must be
        // larger than the view in both directions.
        ASSERT_GT(bar->maximum(), 0);
        // One single step short of the end, not the end itself: with a maximum of 400 and a step
        // of 20 the bar stands at 380.
        bar->setValue(bar->maximum() - bar->singleStep());
    }
    EXPECT_TRUE(w.ExtraRequested());
    // Hiding the help again is enough to withdraw the request, with zoom, page, smoothing and both
    // bars left as they are.
    w.bt_Aide->click();
    EXPECT_FALSE(w.ExtraRequested());
    // The rest runs where no printer is installed; elsewhere these two clicks would go on to real
    // printing.
    if (GlobalObjects().PrintersInfo().IsEmpty()) {
        w.bt_Impr->click();
        w.bt_Impr2->click();
        // One message for each of the two buttons, and nothing else asked.
        EXPECT_EQ(p.answers.texts(),
                  QStringList(2, QStringLiteral("Aucune imprimante n'est définie sur ce poste !")));
        EXPECT_TRUE(w.isVisible()); // print all and quit did not quit
    }
}

TEST(PreviewGame, ScoreAndKeys) {
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    TFExtra game(nullptr, P());
    game.show();
    TFallingBlocks& blocks = *game.TTris1;
    EXPECT_TRUE(blocks.Running());
    EXPECT_EQ(game.lbScore->text(), QStringLiteral("0"));
    // With the timer off the pieces move by keys alone, so the score does not depend on how fast
    // the test runs.
    blocks.SetTimerEnabled(false);
    // The shape has to be chosen before Start(), which brings it onto the board.
    blocks.SetNextShape(0);
    blocks.Start(); // a bar in board column 3 on a fresh board
    // A landing without a line: 1 point.
    QTest::keyClick(&game, Qt::Key_Down);
    EXPECT_EQ(game.Score, 1);
    // Two lines at once: 10 x 2 x 2, and the landing 1 more (the lines flash first).
    for (int line : {13, 14})
        for (int c = 0; c < blocks.Columns(); ++c)
            if (c != 4)
                blocks.SetCell(c, line, 0x123456);
    QTest::keyClick(&game, Qt::Key_Right);
    QTest::keyClick(&game, Qt::Key_Down);
    // The first landing, the two lines and the second landing make 1 + 40 + 1. The score is polled
    // because it is not complete right after the key.
    QTRY_COMPARE_WITH_TIMEOUT(game.Score, 1 + 40 + 1, 2000);
    EXPECT_EQ(game.lbScore->text(), QStringLiteral("42"));
    QTest::keyClick(&game, Qt::Key_Escape);
    EXPECT_FALSE(game.isVisible());
    EXPECT_TRUE(answers.texts().isEmpty()); // Escape gives no final score
}

TEST(Preview, ClosingRemembersTheExportAndTheZoomWhenAsked) {
    QTemporaryDir registry;
    // Points the stored user settings at a file in the temporary folder, so that the test reads
    // and writes there.
    qputenv("KALMORA_REGISTRY_USER", registry.filePath(QStringLiteral("u.ini")).toUtf8());
    // Zero means that the zoom is not remembered on closing. Another value is both the zoom at
    // opening and the sign to keep it up to date.
    Options().PreviewZoom = 0;
    {
        Preview p({1});
        // The tag of the export button holds the kind of export last chosen. It is kept even when
        // the zoom is not, as the next window shows.
        p.window->btExport->setProperty("tag", 1);
        p.window->bt_ZoomIn->click();
        p.window->bt_Ferme->click();
    }
    EXPECT_EQ(Options().PreviewZoom, 0); // not remembered: "Zoom Apercu" untouched
    Options().PreviewZoom = 100;
    {
        Preview p({1});
        EXPECT_EQ(p.window->btExport->property("tag").toInt(), 1);
        EXPECT_EQ(p.window->Zoom, 100);
        p.window->bt_ZoomIn->click();
        // Escape has to store the zoom just as the close button does.
        QTest::keyClick(p.window.get(), Qt::Key_Escape);
    }
    EXPECT_EQ(Options().PreviewZoom, 125);
    {
        Preview p({1});
        EXPECT_EQ(p.window->stZoom->text(), QStringLiteral("125 %"));
    }
    // The options are shared by the whole process, so the zoom is put back for the tests that
    // follow.
    Options().PreviewZoom = 0;
}

TEST(PreviewExport, TheWindowExportsTheTickedColumnsInTheirOrder) {
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("l.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The name holds a semicolon on purpose: it is also the separator of the export, so the value
    // must come out in quotes.
    f.write(rtl::toCp1252(QStringLiteral(":#Champs\r\nC Nom\r\nD Date\r\nN Age\r\n:#Champs\r\n\r\n"
                                         ":#Données\r\n([[Roux; Ange@#@20031225@#@81]])\r\n:#Données\r\n")));
    f.close();
    TReportData data;
    // The list's path is relative and is resolved beside e.eta, a file that the test never
    // creates.
    ParseReportData(data, QStringLiteral("([[Defunts@#@L@#@.\\l.txt]])"),
                    dir.filePath(QStringLiteral("e.eta")), QString());
    TFExport window(nullptr, data, P(), dir.path() + QLatin1Char('/'));
    EXPECT_EQ(window.cbListe->currentText(), QStringLiteral("Defunts"));
    // Every field of the list (its counter too), ticked, sorted once by name.
    QStringList names = window.Columns();
    // Three declared fields, Nom, Date and Age, plus the general counter.
    EXPECT_EQ(names.size(), 4);
    EXPECT_TRUE(names.contains(QStringLiteral("Nom")));
    QStringList sorted = names;
    // The comparison follows the locale, so the expected order is computed on the machine instead
    // of being written out.
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
    EXPECT_EQ(names, sorted);
    EXPECT_TRUE(window.edNomFic->text().endsWith(QStringLiteral("Export.csv")));
    // Leaves Nom and Age ticked and makes Nom the current row, which is the row that the button
    // below moves.
    for (int i = 0; i < window.clbChamps->count(); ++i) {
        QListWidgetItem* item = window.clbChamps->item(i);
        if (item->text() != QLatin1String("Nom") && item->text() != QLatin1String("Age"))
            item->setCheckState(Qt::Unchecked);
        if (item->text() == QLatin1String("Nom"))
            window.clbChamps->setCurrentRow(i);
    }
    window.btHH->click(); // Nom first, still ticked
    // By name Age comes before Nom, so this order proves that the move took effect and that the
    // export will follow the list as shown.
    EXPECT_EQ(window.Columns(), (QStringList{QStringLiteral("Nom"), QStringLiteral("Age")}));
    // Changing the format also changes the extension of the proposed file, from Export.csv to
    // Export.txt.
    window.rbTexte->setChecked(true);
    EXPECT_TRUE(window.cbTab->isEnabled());
    EXPECT_TRUE(window.edNomFic->text().endsWith(QStringLiteral("Export.txt")));
    answers.push(dialogs::mrNo); // do not open the file
    ASSERT_TRUE(window.Export());
    QFile out(window.edNomFic->text());
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // "Roux; Ange" is quoted because it contains the separator, while 81 stays bare. Date and the
    // counter were unticked and leave no column.
    EXPECT_EQ(rtl::fromCp1252(out.readAll()), QStringLiteral("Nom;Age\r\n\"Roux; Ange\";81\r\n"));
    EXPECT_EQ(answers.texts().last(),
              QStringLiteral("Traitement terminé...\r\nSouhaitez-vous ouvrir le fichier ?"));
}

namespace {
// A list file of the run, in the data the export reads.
void writeListFile(const QString& path, const QString& fields, const QStringList& rows) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The closing mark follows the fields directly, so the caller must end each field, the last
    // included, with a line break.
    QString text =
        QStringLiteral(":#Champs\r\n") + fields + QStringLiteral(":#Champs\r\n\r\n:#Données\r\n");
    for (const QString& r : rows)
        text += QStringLiteral("([[") + r + QStringLiteral("]])\r\n");
    // The file is closed when f goes out of scope, so the list is complete on disk once the
    // function returns.
    f.write(rtl::toCp1252(text + QStringLiteral(":#Données\r\n")));
}
} // namespace

// The counter fields offered ticked are numbered as a list section numbers them, in every format.
TEST(PreviewExport, CountersCarryTheirValues) {
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    QTemporaryDir dir;
    // Commune is both a field and a break. The rows are already grouped by it, A twice and then B,
    // so the break falls before the third row.
    writeListFile(
        dir.filePath(QStringLiteral("l.txt")),
        QStringLiteral("C Commune\r\nC Nom\r\nR Commune\r\n"),
        {QStringLiteral("A@#@Roux"), QStringLiteral("A@#@Blanc"), QStringLiteral("B@#@Noir")});
    TReportData data;
    ParseReportData(data, QStringLiteral("([[Defunts@#@L@#@.\\l.txt]])"),
                    dir.filePath(QStringLiteral("e.eta")), QString());
    TFExport window(nullptr, data, P(), dir.path());
    const QString general = QString::fromUtf8("_Variables:Compteurs:Général");
    const QString commune = QStringLiteral("_Variables:Compteurs:Commune");
    ASSERT_TRUE(window.Columns().contains(general));
    ASSERT_TRUE(window.Columns().contains(commune));
    const QStringList columns{QStringLiteral("Nom"), general, commune};
    const TListe* liste = data.FindListe(QStringLiteral("Defunts"));
    ASSERT_TRUE(liste);
    const QString csv = dir.filePath(QStringLiteral("c.csv"));
    ASSERT_TRUE(ExportListe(*liste, columns, TExportFormat::Csv, u';', csv));
    QFile out(csv);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // The general counter starts again at each commune, giving 1, 2, 1, and the commune counter
    // numbers the groups, giving 1, 1, 2.
    EXPECT_EQ(rtl::fromCp1252(out.readAll()),
              QStringLiteral("Nom;") + general + QStringLiteral(";") + commune +
                  QStringLiteral("\r\nRoux;1;1\r\nBlanc;2;1\r\nNoir;1;2\r\n"));
    const QString xml = dir.filePath(QStringLiteral("c.xml"));
    ASSERT_TRUE(ExportListe(*liste, columns, TExportFormat::Xml, u';', xml));
    QFile x(xml);
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    // Blanc's row is the one where the general counter is 2, so finding this element shows that
    // the XML export numbers rows like the CSV.
    EXPECT_TRUE(
        rtl::fromCp1252(x.readAll())
            .contains(QStringLiteral("<Champ NOM=\"") + general + QStringLiteral("\">2</Champ>")));
    // Without breaks, the general counter is the row's number.
    writeListFile(dir.filePath(QStringLiteral("m.txt")), QStringLiteral("C Nom\r\n"),
                  {QStringLiteral("Roux"), QStringLiteral("Blanc"), QStringLiteral("Noir")});
    TReportData plain;
    ParseReportData(plain, QStringLiteral("([[Noms@#@L@#@.\\m.txt]])"),
                    dir.filePath(QStringLiteral("e.eta")), QString());
    const QString txt = dir.filePath(QStringLiteral("m.csv"));
    ASSERT_TRUE(ExportListe(*plain.FindListe(QStringLiteral("Noms")), {general}, TExportFormat::Csv,
                            u';', txt));
    QFile t(txt);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_EQ(rtl::fromCp1252(t.readAll()), general + QStringLiteral("\r\n1\r\n2\r\n3\r\n"));
}

// The export's file starts in the user's documents (then the last folder used), never in the
// program's folder, and an earlier export is replaced only after a question, in every format.
TEST(PreviewExport, StartsInTheUsersFolderAndAsksBeforeReplacing) {
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    QTemporaryDir dir;
    writeListFile(dir.filePath(QStringLiteral("l.txt")), QStringLiteral("C Nom\r\n"),
                  {QStringLiteral("Roux")});
    TReportData data;
    ParseReportData(data, QStringLiteral("([[Defunts@#@L@#@.\\l.txt]])"),
                    dir.filePath(QStringLiteral("e.eta")), QString());
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).absolutePath();
    const QString start = TFExport::StartFolder();
    // Canonical paths are compared, so a symbolic link or another spelling of the same folder
    // cannot hide a match.
    EXPECT_NE(QFileInfo(start).canonicalFilePath(), QFileInfo(program).canonicalFilePath());
    EXPECT_TRUE(QFileInfo(start).isDir());
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A machine may have no documents folder; the two checks above then stand alone.
    if (QFileInfo(docs).isDir()) {
        EXPECT_EQ(start, docs);
    }
    // The folder is given without a final slash here and with one in other tests; the proposed
    // path must be well formed either way.
    TFExport window(nullptr, data, P(), dir.path());
    EXPECT_EQ(window.edNomFic->text(), dir.filePath(QStringLiteral("Export.csv")));
    for (QRadioButton* format : {window.rbCSV, window.rbTexte, window.rbXML, window.rbXLS}) {
        format->setChecked(true);
        SCOPED_TRACE(format->text().toStdString());
        // Read after the format is chosen, since that choice changes the extension and so the file
        // that could be replaced.
        const QString path = window.edNomFic->text();
        {
            // The inner block closes the file, so its content is on disk before the export looks
            // for it.
            QFile earlier(path);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier");
        }
        // Forgets the dialogs of the previous format, so that the count below covers this refusal
        // alone.
        answers.clear();
        answers.push(dialogs::mrNo); // keep the earlier file
        EXPECT_FALSE(window.Export());
        ASSERT_EQ(answers.shown().size(), 1);
        EXPECT_TRUE(answers.shown()[0].text.contains(QStringLiteral("existe déjà")));
        QFile kept(path);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("earlier"));
        // The same object reads the file again after the export, and a QFile has to be closed
        // before it can be reopened.
        kept.close();
        answers.push(dialogs::mrYes); // replace it
        answers.push(dialogs::mrNo);  // do not open it
        EXPECT_TRUE(window.Export());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_NE(kept.readAll(), QByteArray("earlier"));
    }
    // The next export starts in the folder of this one.
    EXPECT_EQ(TFExport::StartFolder(), QFileInfo(dir.path()).absoluteFilePath());
    // A new name is written without a question.
    window.edNomFic->setText(dir.filePath(QStringLiteral("Autre.xls")));
    answers.clear();
    answers.push(dialogs::mrNo);
    EXPECT_TRUE(window.Export());
    EXPECT_EQ(answers.shown().size(), 1); // only "Traitement terminé..."
}

TEST(Preview, PictureExportAndTheRememberedKindFallsBack) {
    QTemporaryDir registry;
    qputenv("KALMORA_REGISTRY_USER", registry.filePath(QStringLiteral("u.ini")).toUtf8());
    ReportData().Clear(); // no list: no text export
    {
        Preview p({1});
        const QString jpg = p.dir.filePath(QStringLiteral("page.jpg"));
        p.answers.push(dialogs::Answer::ok(jpg));
        p.window->ExportImage();
        QImageReader reader(jpg);
        EXPECT_EQ(reader.format(), QByteArray("jpeg"));
        // The picture is saved at the size of the sheet on screen, not at a fixed size.
        EXPECT_EQ(reader.size(), p.window->SheetPicture.size());
        const QString bmp = p.dir.filePath(QStringLiteral("page.bmp"));
        p.answers.push(dialogs::Answer{dialogs::mrOk, bmp, {bmp}, 2});
        p.window->ExportImage();
        QFile file(bmp);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray head = file.read(30);
        EXPECT_TRUE(head.startsWith("BM"));
        // In a BMP file the 14-byte file header is followed by the info header, whose bit count
        // stands 14 bytes in. That is byte 28, so reading 30 bytes is enough.
        EXPECT_EQ(quint8(head[28]), 24); // bits per pixel
        // Kind 3 is remembered here although it cannot be offered without a list. The next window
        // must hide that entry and fall back to kind 0.
        p.window->btExport->setProperty("tag", 3);
        p.window->bt_Ferme->click();
    }
    Preview again({1});
    EXPECT_FALSE(again.window->PopExport->actions().at(3)->isVisible());
    EXPECT_EQ(again.window->btExport->property("tag").toInt(), 0);
    EXPECT_TRUE(again.window->PopExport->actions().at(1)->isVisible()); // PDF always there
}

// The previews and the windows they open (the game, the PDF settings, the list export) show
// their labels whole at their own fonts, beside their fields: off screen, and on the display
// pass at scale 1 and then 2.
TEST(Preview, EveryLabelReadsWhole) {
    QTemporaryDir dir;
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    P() = TParam();
    P().Thumbnails = true;
    preview::UseFolder(dir.path(), {2});
    QFile f(dir.filePath(QStringLiteral("l.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(rtl::toCp1252(QStringLiteral(":#Champs\r\nC Nom\r\nD Date\r\n:#Champs\r\n\r\n"
                                         ":#Données\r\n([[Roux; Ange@#@20031225]])\r\n:#Données\r\n")));
    f.close();
    TReportData data;
    ParseReportData(data, QStringLiteral("([[Defunts@#@L@#@.\\l.txt]])"),
                    dir.filePath(QStringLiteral("e.eta")), QString());

    TFApercu plain(nullptr);
    plain.resize(900, 700);
    plain.show();
    plain.MontreApercu(0, false);
    TFApModif editable(nullptr);
    editable.show();
    editable.ShowPage(0);
    TFExtra game(nullptr, P());
    // Stops the falling pieces, so the game stands still while its labels are measured.
    game.TTris1->SetTimerEnabled(false);
    TFConfPDF pdf(nullptr, P());
    TFExport list(nullptr, data, P(), dir.path() + QLatin1Char('/'));
    for (QDialog* w : std::initializer_list<QDialog*>{&plain, &editable, &game, &pdf, &list}) {
        const char* name = w->metaObject()->className();
        // All five windows are open at once, and a modal one would block input to the others.
        w->setModal(false);
        w->show();
        w->raise();
        // Until a window is exposed its layout may not have its final sizes, and the labels would
        // be measured too early.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w)) << name;
        EXPECT_TRUE(kalmora::test::LabelsReadable(w)) << name;
    }
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        KALMORA_ON_SCALED_SCREEN("2");
    }
}

// On a screen of 800x500 (1600x1000 at scale 2) both previews open inside the screen as they are
// opened for a run, with their lowest buttons and the close button in reach, and the window is
// not scrolled sideways: its tool bar puts what does not fit behind its extension button.
TEST(Preview, FitsAScaledScreen) {
    KALMORA_REQUIRE_DISPLAY();
    KALMORA_ON_SCALED_SCREEN("2");
    QTemporaryDir dir;
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    P() = TParam();
    P().Thumbnails = true;
    preview::UseFolder(dir.path(), {2});
    // One window at a time: a window manager places the second one shown against the first.
    const auto fits = [](QDialog* window, QWidget* close) {
        const char* name = window->metaObject()->className();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window)) << name;
        EXPECT_TRUE(kalmora::test::InsideScreen(window)) << name;
        QAbstractButton* last = kalmora::test::LastButton(window);
        ASSERT_TRUE(last) << name;
        EXPECT_TRUE(kalmora::test::ReachableOnScreen(last)) << name;
        EXPECT_TRUE(kalmora::test::ReachableOnScreen(close)) << name; // the status bar's right end
        EXPECT_TRUE(kalmora::test::NoSidewaysScroll(window)) << name;
    };
    {
        TFApercu plain(nullptr);
        // No size is set, unlike in the other tests, because the size the window chooses for
        // itself is what is checked.
        plain.show();
        plain.MontreApercu(0, false);
        fits(&plain, plain.bt_Ferme);
        for (QWidget* end : std::initializer_list<QWidget*>{plain.btDepann, plain.bt_Aide})
            EXPECT_TRUE(kalmora::test::ReachableOnItsToolBar(end))
                << end->objectName().toStdString();
        // Hidden explicitly before it is destroyed, so the editable window is not placed against
        // it.
        kalmora::test::HideWindow(&plain);
    }
    TFApModif editable(nullptr);
    editable.show();
    editable.ShowPage(0);
    fits(&editable, editable.bt_Ferme);
}

// The white caption of the close button stays readable with the pointer over it: the button's
// face under the pointer is not light like its text.
TEST(Preview, CloseButtonReadableUnderThePointer) {
    QTemporaryDir dir;
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    P() = TParam();
    preview::UseFolder(dir.path(), {1});
    TFApercu plain(nullptr);
    plain.show();
    plain.MontreApercu(0, false);
    TFApModif editable(nullptr);
    editable.show();
    editable.ShowPage(0);
    for (QToolButton* close : {plain.bt_Ferme, editable.bt_Ferme}) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(close->window()));
        // Setting the attribute makes the button paint itself as if the pointer were over it,
        // without moving a real pointer. It is cleared after the picture is taken.
        close->setAttribute(Qt::WA_UnderMouse, true);
        close->update();
        const QImage face = close->grab().toImage();
        close->setAttribute(Qt::WA_UnderMouse, false);
        // Four pixels are cut from each side, so the button's frame does not count as caption or
        // face.
        const QRect inner = face.rect().adjusted(4, 4, -4, -4);
        // The starting values are the opposite ends of the grey scale, so the first pixel replaces
        // both.
        int light = 0, dark = 255;
        for (int y = inner.top(); y <= inner.bottom(); ++y)
            for (int x = inner.left(); x <= inner.right(); ++x) {
                const int v = qGray(face.pixel(x, y));
                light = std::max(light, v);
                dark = std::min(dark, v);
            }
        // The lightest pixel stands for the caption and the darkest for the face. A caption of 255
        // on a face of 100 differs by 155 and passes; on a face of 230 it differs by 25 and fails.
        EXPECT_GT(light - dark, 120) << close->window()->metaObject()->className() << " "
                                      << light << "/" << dark;
        EXPECT_LT(dark, 170) << "the face under the pointer is dark, the caption white";
    }
}
