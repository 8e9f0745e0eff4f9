// reportgen.so loaded by file name as the hosts load it, driven through its exports.
#include "PdfOutlines.h"
#include "UEtaFile.h"
#include "UParam.h"
#include "reportgen_output_CupsJobs.h"
#include "reportgen_output_Support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QLineEdit>
#include <QTimer>
#include <QUuid>
#include <QWidget>

#include <dlfcn.h>

using namespace reportgen;

// FAIL and GTEST_SKIP both return from the function they expand in, so this is a macro placed
// directly in the test body; inside a helper it would only leave the helper. With CI set to "true"
// a missing server fails the test, so a broken setup there cannot pass unnoticed as a skip.
#define REQUIRE_CUPS()                                                                             \
    do {                                                                                           \
        if (qEnvironmentVariableIsEmpty("KALMORA_CUPS_PDF_DIR")) {                                 \
            if (qgetenv("CI") == "true")                                                           \
                FAIL() << "the print server is missing (scripts/lib/cups.sh)";                     \
            GTEST_SKIP() << "no print server (scripts/lib/cups.sh)";                               \
        }                                                                                          \
    } while (0)

namespace {

using RunEtatFn = int (*)(uintptr_t, char*, int, int, int, const char*, const char*, int, int, int,
                          const char*, int, const char*, const char*);
using CreePDFFn = int (*)(uintptr_t, const char*, const char*, int, int, const char*, const char*);
using ListeImprimantesFn = int (*)(char*, char*);
using ListeBacsFn = int (*)(const char*, char*, char*);
using ImprimeFusFn = int (*)(const char*, int, const char*, const char*, int, const char*);
using OuvreFusFn = int (*)(uintptr_t, const char*, int, int);
using InfosEtatFn = int (*)(const char*, char*, char*);
using GetInfosFn = int (*)(const char*, char*);

// RTLD_NOW resolves the library's symbols at load, so an unresolved one shows up as a null handle
// rather than as a crash at the first call. RTLD_LOCAL keeps its symbols out of the global lookup,
// so the tests reach the exports through dlsym. The handle is never closed.
struct Library {
    void* handle = nullptr;
    Library() { handle = dlopen(KALMORA_BIN_DIR "/reportgen.so", RTLD_NOW | RTLD_LOCAL); }
    // The cast is unchecked: F must match the export's real signature, and a name that is not
    // exported gives a null pointer that would crash when called.
    template <class F> F get(const char* name) { return reinterpret_cast<F>(dlsym(handle, name)); }
};

// The function-local static loads the library once, on first use. The tests that run in one
// process therefore share its state, including windows that an earlier call left hidden.
Library& Lib() {
    static Library library;
    return library;
}

// The result is a temporary, so Cp(x).constData() is valid only until the end of the full
// expression. That is enough for an argument of a call; bytes needed longer, or written to by the
// library, go into a named QByteArray.
QByteArray Cp(const QString& s) {
    return rtl::toCp1252(s);
}

// Builds one complete set of inputs in its own temporary folder: the saved report, the list file
// and the data text made from the list's path. The folder goes away with the object, so a Sample
// must outlive every use of its paths. The constructor uses EXPECT because ASSERT returns from a
// void function and cannot be used here.
struct Sample {
    QTemporaryDir dir;
    QString report, list, data;
    explicit Sample(int rows = 3) {
        TDocument doc;
        sample::BuildBurialReport(doc);
        report = dir.filePath(QStringLiteral("autorisation.eta"));
        TParam param;
        param.Silent = true;
        EXPECT_TRUE(SauveETA(doc, report, param));
        list = dir.filePath(QStringLiteral("defunts.txt"));
        EXPECT_TRUE(sample::WriteDefuntsList(list, sample::SampleDefunts(rows)));
        data = sample::BurialData(list);
    }
};

// When pdftotext is not installed the process never starts and the text comes back empty, which
// the caller takes as "cannot check" rather than as a failure. The "-" sends the text to standard
// output.
QString PdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The library's progress window, found among the application's windows.
QWidget* ProgressWindow() {
    // Hidden windows are returned too, so a caller that cares must test isVisible() itself.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FProgress"))
            return w;
    return nullptr;
}

// The search covers nested children and the text must match exactly, punctuation included.
bool HasLabel(QWidget* window, const QString& text) {
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->text() == text)
            return true;
    return false;
}

// Names come back sorted, without subfolders, so two folders can be compared directly. A folder
// that does not exist gives an empty list.
QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

TEST(ReportgenExports, LoadsWithEveryExport) {
    ASSERT_NE(Lib().handle, nullptr) << dlerror();
    // EXPECT inside the loop reports each missing name in a single run instead of stopping at the
    // first.
    for (const char* name : {"RunEtat",
                             "RunWiz",
                             "CreePDF",
                             "OuvreFus",
                             "ImprimeFus",
                             "InfosEtat",
                             "ConvertEta",
                             "GetInfos",
                             "SetInfos",
                             "SetDroits",
                             "ModifChamps",
                             "Liste_Imprimantes",
                             "Liste_Bacs",
                             "SetExportRTF",
                             "ClearExportRTF",
                             "SetDebugInfo",
                             "SetLanguage",
                             "SetLanguageDirectory",
                             "SetAutoDetectLanguageChanges",
                             "Localize"})
        EXPECT_NE(dlsym(Lib().handle, name), nullptr) << name;
}

TEST(ReportgenExports, CreePDFWritesTheBurialAuthorisation) {
    ASSERT_NE(Lib().handle, nullptr) << dlerror();
    Sample s(2200); // 45 pages
    // The "sortie" folder does not exist yet, so a result of 0 with a readable file also shows
    // that the export creates the target's folder.
    const QString pdf = s.dir.filePath(QStringLiteral("sortie/autorisation.pdf"));
    auto creePdf = Lib().get<CreePDFFn>("CreePDF");
    const int result = creePdf(0, Cp(s.report).constData(), Cp(pdf).constData(), 0, 0,
                               Cp(s.data).constData(), "Silencieux=1\r\nHidePdfCreated=1");
    ASSERT_EQ(result, 0);
    printing::PdfSummary summary;
    QString error;
    ASSERT_TRUE(printing::readPdfSummary(pdf, summary, &error)) << error.toStdString();
    ASSERT_EQ(summary.pages, 45);
    EXPECT_EQ(summary.info.author, QStringLiteral("Quorvel"));
    EXPECT_EQ(summary.info.producer, QStringLiteral("reportgen"));
    EXPECT_EQ(summary.info.title, QStringLiteral("Impression reportgen > PDF"));
    EXPECT_EQ(summary.info.subject, QStringLiteral("autorisation.eta"));
    EXPECT_EQ(summary.pageMode, QStringLiteral("UseOutlines"));
    // Packets of 20 pages whatever the merge thread's pace against the drawing.
    ASSERT_EQ(summary.outlines.size(), 3);
    // 45 pages in packets of 20 make groups of 20, 20 and 5. Titles count pages from 1 while the
    // page targets count from 0, so children[4] of the first group is titled "Page 5" and points
    // to page 4.
    EXPECT_EQ(summary.outlines[0].title, QStringLiteral("Pages 1 - 20"));
    EXPECT_EQ(summary.outlines[0].children.size(), 20);
    EXPECT_EQ(summary.outlines[0].children[4].title, QStringLiteral("Page 5"));
    EXPECT_EQ(summary.outlines[0].children[4].page, 4);
    EXPECT_EQ(summary.outlines[1].title, QStringLiteral("Pages 21 - 40"));
    EXPECT_EQ(summary.outlines[1].children.size(), 20);
    EXPECT_EQ(summary.outlines[2].title, QStringLiteral("Pages 41 - 45"));
    EXPECT_EQ(summary.outlines[2].children.size(), 5);
    // The last group starts at page 41, so its fifth child is page 45, index 44.
    EXPECT_EQ(summary.outlines[2].children[4].page, 44);
    EXPECT_EQ(summary.destinations.size(), summary.pages);
    const QString text = PdfText(pdf);
    // Empty text means that pdftotext gave nothing to read; the content checks are then left out,
    // while the structure checks above have already run.
    if (!text.isEmpty()) {
        EXPECT_TRUE(text.contains(QStringLiteral("Sénas")));
        EXPECT_TRUE(text.contains(QStringLiteral("MARTIN")));
        EXPECT_TRUE(text.contains(QStringLiteral("Total des âges")));
    }
}

TEST(ReportgenExports, CreePDFRefusesBadPaths) {
    ASSERT_NE(Lib().handle, nullptr) << dlerror();
    Sample s;
    auto creePdf = Lib().get<CreePDFFn>("CreePDF");
    struct Case {
        QString report, pdf;
        int result;
    };
    const QString folderAsFile = s.dir.filePath(QStringLiteral("dossier"));
    QDir().mkpath(folderAsFile);
    // The first two cases expect -1: a PDF name without a folder, and a folder that cannot be
    // created under /proc. The last two expect -2: a report that does not exist, and a target path
    // already taken by a folder.
    for (const Case& c : {Case{s.report, QStringLiteral("out.pdf"), -1},
                          Case{s.report, QStringLiteral("/proc/kalmora/out.pdf"), -1},
                          Case{s.dir.filePath(QStringLiteral("absent.eta")),
                               s.dir.filePath(QStringLiteral("a.pdf")), -2},
                          Case{s.report, folderAsFile, -2}}) {
        EXPECT_EQ(creePdf(0, Cp(c.report).constData(), Cp(c.pdf).constData(), 0, 0,
                          Cp(s.data).constData(), "Silencieux=1"),
                  c.result)
            << c.pdf.toStdString();
    }
    EXPECT_TRUE(QFileInfo(folderAsFile).isDir());
    // A read-only PDF is refused and kept.
    const QString kept = s.dir.filePath(QStringLiteral("garde.pdf"));
    {
        // The inner block closes the file before its permissions change, so the bytes are on disk
        // and no handle of the test is open during the call.
        QFile f(kept);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ancien");
    }
    QFile::setPermissions(kept, QFileDevice::ReadOwner);
    EXPECT_EQ(creePdf(0, Cp(s.report).constData(), Cp(kept).constData(), 0, 0,
                      Cp(s.data).constData(), "Silencieux=1"),
              -2);
    QFile f(kept);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The return code alone would not show whether the old file had been truncated before the
    // refusal, so its content is compared as well.
    EXPECT_EQ(f.readAll(), QByteArray("ancien"));
}

TEST(ReportgenExports, ModifChampsRenamesTheReportsOfAFolder) {
    ASSERT_NE(Lib().handle, nullptr) << dlerror();
    using ModifChampsFn = int (*)(const char*, const char*);
    auto modifChamps = Lib().get<ModifChampsFn>("ModifChamps");
    Sample s;
    // A second report in the same folder shows that the call goes through the whole folder and
    // does not stop at the first match.
    const QString second = s.dir.filePath(QStringLiteral("copie.eta"));
    ASSERT_TRUE(QFile::copy(s.report, second));
    // Searches the raw file bytes, ignoring case. The brackets are part of the name looked for, so
    // "[Defunt]" is not found inside "[NomDuDefunt]". A file that cannot be opened counts as not
    // having the field.
    const auto hasField = [](const QString& file, const char* name) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) &&
               f.readAll().toLower().contains(QByteArray(name).toLower());
    };
    // Without this precondition the checks after the renaming could pass on a report that never
    // had the field.
    ASSERT_TRUE(hasField(s.report, "[Defunt]"));
    // a folder: every report file in it; a mask matching nothing: 1 and nothing changed
    EXPECT_EQ(modifChamps(Cp(s.dir.path()).constData(), "Defunt=NomDuDefunt"), 1);
    EXPECT_TRUE(hasField(s.report, "[NomDuDefunt]"));
    EXPECT_TRUE(hasField(second, "[NomDuDefunt]"));
    EXPECT_EQ(modifChamps(Cp(s.dir.filePath(QStringLiteral("*.rien"))).constData(), "A=B"), 1);
    // a file that cannot be read as a report fails the whole call
    QFile bad(s.dir.filePath(QStringLiteral("abime.eta")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("pas un etat");
    // Closing flushes the text to disk; until then the call could find an empty file.
    bad.close();
    EXPECT_EQ(modifChamps(Cp(s.dir.path()).constData(), "NomDuDefunt=Defunt"), 0);
}

TEST(ReportgenExports, ReportFileInformation) {
    ASSERT_NE(Lib().handle, nullptr) << dlerror();
    Sample s;
    // "ETA260" is six characters, so with its terminator it fills the seven bytes of version
    // exactly.
    char version[7] = {}, owner[9] = {};
    EXPECT_EQ(Lib().get<InfosEtatFn>("InfosEtat")(Cp(s.report).constData(), version, owner), 1);
    EXPECT_STREQ(version, "ETA260");
    auto getInfos = Lib().get<GetInfosFn>("GetInfos");
    // With a null buffer the call only returns the text's length, so the host can size its buffer
    // and call again.
    const int length = getInfos(Cp(s.report).constData(), nullptr);
    ASSERT_GT(length, 0);
    // One byte more than the length leaves room for the terminator. The 'x' filling makes sure
    // that text found afterwards was written by the second call.
    QByteArray text(length + 1, 'x');
    EXPECT_EQ(getInfos(Cp(s.report).constData(), text.data()), length);
    EXPECT_TRUE(text.contains("Titre=Autorisation d'inhumation\r\n"));
    EXPECT_EQ(getInfos("/nonexistent.eta", nullptr), 0);
}

TEST(ReportgenExports, PrintersAndTraysOfTheServer) {
    REQUIRE_CUPS();
    ASSERT_NE(Lib().handle, nullptr) << dlerror();
    // The export takes no buffer sizes, so the caller must supply enough room; the arrays start
    // zeroed so that they read as empty strings until written.
    QByteArray printers(65536, '\0'), def(256, '\0');
    EXPECT_GE(Lib().get<ListeImprimantesFn>("Liste_Imprimantes")(printers.data(), def.data()), 2);
    // The two queues must be neighbours but may come in either order. Rebuilding the array from
    // constData() cuts it at the first zero byte, leaving only the text that was written.
    EXPECT_TRUE(QByteArray(printers.constData()).contains("KalmoraPDF\r\nKalmoraPDFSimple") ||
                QByteArray(printers.constData()).contains("KalmoraPDFSimple\r\nKalmoraPDF"));
    EXPECT_STREQ(def.constData(), "KalmoraPDF");
    auto bacs = Lib().get<ListeBacsFn>("Liste_Bacs");
    QByteArray trays(65536, '\0'), tray(256, '\0');
    // The name is given in lower case on purpose: the printer must be found whatever the case.
    EXPECT_EQ(bacs("kalmorapdf", trays.data(), tray.data()), 2);
    EXPECT_STREQ(trays.constData(), "Bac 1\r\nBac 2");
    EXPECT_STREQ(tray.constData(), "Bac 1");
    // A printer without trays returns 0 but still writes one fixed entry for a list to show.
    EXPECT_EQ(bacs("KalmoraPDFSimple", trays.data(), tray.data()), 0);
    EXPECT_STREQ(trays.constData(), "Config. de l'imprimante");
    // An unknown printer returns 0 just like one without trays. The marker text tells them apart:
    // here the buffer must stay as it was.
    std::strcpy(trays.data(), "inchangé");
    EXPECT_EQ(bacs("Absente", trays.data(), tray.data()), 0);
    EXPECT_STREQ(trays.constData(), "inchangé");
}

TEST(ReportgenExports, DirectPrintFromATrayAndReprint) {
    REQUIRE_CUPS();
    ASSERT_NE(Lib().handle, nullptr) << dlerror();
    Sample s;
    auto runEtat = Lib().get<RunEtatFn>("RunEtat");
    // The first 12 hex digits of a fresh UUID go into the job names, so jobs left on the server by
    // earlier runs cannot be mistaken for this one.
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(12);
    QByteArray path = Cp(s.report);
    // RunEtat takes the path as a writable buffer of 256 bytes, so the array is given the size a
    // host would supply.
    path.resize(256);
    const QByteArray extra =
        Cp(QStringLiteral("Silencieux=1\r\nSpool=direct%1\r\nTemporaryFolder=%2\r\n"
                          "FusionFolder=%2")
               .arg(tag, s.dir.path()));
    // In the group "1, 0, 1" before the tray, the middle value asks for a preview and the last for
    // direct printing. A direct print answers 1, where a run that only merges or previews answers
    // 0.
    EXPECT_EQ(runEtat(0, path.data(), 1, 0, 0, "CIM", "KalmoraPDF", 1, 0, 1, "Bac 2", 1,
                      Cp(s.data).constData(), extra.constData()),
              1);
    EXPECT_TRUE(cupsjobs::WaitForPrinted(QStringLiteral("direct") + tag));

    // Bad printer or tray in a silent run: refused.
    EXPECT_EQ(runEtat(0, path.data(), 1, 0, 0, "CIM", "KalmoraPDF", 1, 0, 1, "Bac 9", 1,
                      Cp(s.data).constData(), "Silencieux=1"),
              -1);
    EXPECT_EQ(runEtat(0, path.data(), 1, 0, 0, "CIM", "Absente", 1, 0, 1, "", 1,
                      Cp(s.data).constData(), "Silencieux=1"),
              -1);

    // The merged document left in the merge folder prints again.
    QString catalogue;
    // The merge may sit in a subfolder of the given merge folder, so the catalogue is searched for
    // by name through the whole tree.
    QDirIterator it(s.dir.path(), {QStringLiteral("Fusion.lfg")}, QDir::Files,
                    QDirIterator::Subdirectories);
    if (it.hasNext())
        catalogue = it.next();
    ASSERT_FALSE(catalogue.isEmpty());
    auto imprimeFus = Lib().get<ImprimeFusFn>("ImprimeFus");
    // PagesParFichier=0 puts no page limit on a packet, so the document goes out as one job under
    // the new tag.
    const QByteArray lines = Cp(QStringLiteral("PagesParFichier=0\r\nSpool=again%1").arg(tag));
    EXPECT_EQ(
        imprimeFus(Cp(catalogue).constData(), 0, "KalmoraPDFSimple", "", 1, lines.constData()), 0);
    EXPECT_TRUE(cupsjobs::WaitForPrinted(QStringLiteral("again") + tag));
    // The reprint showed the progress window in print mode and closed it.
    QWidget* progress = ProgressWindow();
    // The window is hidden, not destroyed, after the call, which is why its labels can still be
    // read here.
    ASSERT_NE(progress, nullptr);
    EXPECT_FALSE(progress->isVisible());
    EXPECT_TRUE(HasLabel(progress, QStringLiteral("Impression de la page")));
    EXPECT_TRUE(HasLabel(progress, QStringLiteral("Impression en cours...")));
    // A catalogue that does not exist answers -2, the code CreePDF also gives for a missing
    // report.
    EXPECT_EQ(imprimeFus("/nonexistent/Fusion.lfg", 0, "KalmoraPDF", "", 1, ""), -2);
}

TEST(ReportgenExports, MergeOnlyRunArchivesADocumentThatReprintsUntilSTOP) {
    REQUIRE_CUPS();
    ASSERT_NE(Lib().handle, nullptr) << dlerror();
    Sample s(150);
    const QString archive = s.dir.filePath(QStringLiteral("archive"));
    QByteArray path = Cp(s.report);
    path.resize(256);
    const QByteArray extra = Cp(QStringLiteral("Silencieux=1\r\nFusionSeule=1\r\nArchiveAuto=1\r\n"
                                               "ArchiveRep=%1\r\nPagesParFichier=0")
                                    .arg(archive));
    // Neither preview nor direct print is asked for, and FusionSeule=1 keeps the editable preview
    // from opening, so the call returns without any window to close.
    EXPECT_EQ(Lib().get<RunEtatFn>("RunEtat")(0, path.data(), 1, 0, 0, "CIM", "KalmoraPDF", 1, 0, 0,
                                              "", 1, Cp(s.data).constData(), extra.constData()),
              0);
    const QString catalogue = archive + QStringLiteral("/Fusion.lfg");
    // The catalogue holds 6 bytes for each page, so 12 bytes mean two pages. The STOP check needs
    // at least that many: with a single page, stopping and finishing would look the same.
    ASSERT_GE(QFileInfo(catalogue).size(), 12) << "two pages at least";
    EXPECT_EQ(FilesIn(archive),
              (QStringList{QStringLiteral("Fusion.lfg"), QStringLiteral("Tmp-0000.fus")}));

    // One page a packet; STOP pressed as soon as the print window shows: the page being
    // printed is finished and nothing more.
    QTimer stopper;
    // ImprimeFus does not return until printing ends, so STOP can only be pressed from a timer
    // that fires while the call processes events.
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        QWidget* progress = ProgressWindow();
        if (progress && progress->isVisible()) {
            // Stopping the timer before the click presses STOP once only, and leaves isActive() as
            // the proof, checked after the call, that the window was seen.
            stopper.stop();
            if (auto* stop = progress->findChild<QPushButton*>(QStringLiteral("BtnStop")))
                stop->click();
        }
    });
    // An interval of 0 fires on every pass of the event loop, so the window is caught while the
    // first page is still being printed.
    stopper.start(0);
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QByteArray lines = Cp(QStringLiteral("PagesParFichier=1\r\nSpool=archive%1").arg(tag));
    EXPECT_EQ(Lib().get<ImprimeFusFn>("ImprimeFus")(Cp(catalogue).constData(), 0,
                                                    "KalmoraPDFSimple", "", 1, lines.constData()),
              0);
    EXPECT_FALSE(stopper.isActive()) << "the print window never showed";
    EXPECT_TRUE(cupsjobs::WaitForPrinted(QStringLiteral("archive") + tag));
    // With one page a packet each page is its own job, so exactly one job means that nothing was
    // sent after STOP.
    EXPECT_EQ(cupsjobs::CountJobs(QStringLiteral("archive") + tag), 1);
    QWidget* progress = ProgressWindow();
    ASSERT_NE(progress, nullptr);
    EXPECT_FALSE(progress->isVisible());
}

TEST(ReportgenExports, EndOfMergeArchivesTheDocumentWhenAsked) {
    ASSERT_NE(Lib().handle, nullptr) << dlerror();
    auto creePdf = Lib().get<CreePDFFn>("CreePDF");
    // 2200 rows fill 45 pages, so 1200 rows need roughly 25, more than one packet of 20; three
    // rows fit on a single page.
    Sample big(1200), small(3);
    const QString archive = big.dir.filePath(QStringLiteral("archive"));
    const QString merges = big.dir.filePath(QStringLiteral("fusions"));
    // The caller's lines are added after the common ones, which therefore end with a line break.
    // Both samples write their merges into the folder of "big", while each PDF goes to its own
    // sample's folder.
    auto run = [&](const Sample& s, const QString& lines) {
        return creePdf(0, Cp(s.report).constData(),
                       Cp(s.dir.filePath(QStringLiteral("out.pdf"))).constData(), 0, 0,
                       Cp(s.data).constData(),
                       Cp(QStringLiteral("Silencieux=1\r\nHidePdfCreated=1\r\nFusionFolder=%1\r\n")
                              .arg(merges) +
                          lines)
                           .constData());
    };
    // Without "ArchiveAuto" the folder is not even made.
    ASSERT_EQ(run(small, QStringLiteral("ArchiveRep=%1").arg(archive)), 0);
    EXPECT_FALSE(QFileInfo::exists(archive));

    ASSERT_EQ(run(big, QStringLiteral("ArchiveAuto=1\r\nArchiveRep=%1").arg(archive)), 0);
    QString merged;
    QDirIterator it(merges, {QStringLiteral("Fusion.lfg")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        merged = QFileInfo(it.next()).absolutePath();
    ASSERT_FALSE(merged.isEmpty());
    const QStringList names = FilesIn(merged);
    // The catalogue plus at least two packet files make three names or more; a document in a
    // single packet would have two.
    EXPECT_GT(names.size(), 2) << "packets of 20 pages";
    EXPECT_EQ(FilesIn(archive), names);
    for (const QString& name : names) {
        QFile a(merged + QLatin1Char('/') + name), b(archive + QLatin1Char('/') + name);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        // Comparing bytes as well as names shows that the archive is a faithful copy and not just
        // a folder with the same listing.
        EXPECT_EQ(a.readAll(), b.readAll()) << name.toStdString();
    }

    // A silent run replaces the archived document without asking.
    ASSERT_EQ(run(small, QStringLiteral("ArchiveAuto=1\r\nArchiveRep=%1/").arg(archive)), 0);
    // 6 bytes are one page's entry, so the large document's catalogue has been replaced, not added
    // to. The trailing slash on the folder must make no difference.
    EXPECT_EQ(QFileInfo(archive + QStringLiteral("/Fusion.lfg")).size(), 6);
}

namespace {

// A second copy of the library, loaded with the trace switch beside it.
struct TracedCopy {
    QTemporaryDir dir;
    void* handle = nullptr;
    TracedCopy() {
        // The loader recognises a library it already holds by its file, so a real copy is needed
        // to get a second instance with its own static data, apart from the one in Lib().
        const QString copy = dir.filePath(QStringLiteral("reportgen.so"));
        QFile::copy(QStringLiteral(KALMORA_BIN_DIR "/reportgen.so"), copy);
        QFile trace(dir.filePath(QStringLiteral("reportgen.trc")));
        // An empty file is enough as the switch. It has to exist before the dlopen below, so the
        // order of these steps matters.
        if (trace.open(QIODevice::WriteOnly))
            trace.close();
        handle = dlopen(QFile::encodeName(copy).constData(), RTLD_NOW | RTLD_LOCAL);
    }
};

} // namespace

TEST(ReportgenExports, TracedStatusRunLeavesTroubleshootingArchiveBesideThePdf) {
    // Static, so the copy stays loaded and its folder stays on disk until the process ends; a
    // local object would delete the folder under a library still in use.
    static TracedCopy traced;
    ASSERT_NE(traced.handle, nullptr) << dlerror();
    ASSERT_NE(Lib().handle, nullptr) << dlerror();
    Sample s;
    const QByteArray status =
        Cp(QStringLiteral("Silencieux=1\r\nHidePdfCreated=1\r\nTemporaryFolder=%1\r\n"
                          "FusionFolder=%1")
               .arg(s.dir.filePath(QStringLiteral("travail"))));
    // Taking the handle as a parameter sends the same call, with the same status lines, to either
    // instance, so the trace switch is the only difference between the two runs.
    auto creePdf = [&](void* handle, const QString& pdf) {
        return reinterpret_cast<CreePDFFn>(dlsym(handle, "CreePDF"))(
            0, Cp(s.report).constData(), Cp(pdf).constData(), 0, 0, Cp(s.data).constData(),
            status.constData());
    };
    // Status lines without the trace: nothing beside the PDF.
    const QString plain = s.dir.filePath(QStringLiteral("sans-trace/a.pdf"));
    ASSERT_EQ(creePdf(Lib().handle, plain), 0);
    EXPECT_EQ(FilesIn(QFileInfo(plain).absolutePath()), QStringList{QStringLiteral("a.pdf")});
    // FilesIn lists files only, so a trace folder left beside the PDF would escape the check above
    // and needs its own.
    EXPECT_FALSE(QFileInfo::exists(s.dir.filePath(QStringLiteral("sans-trace/reportgen.dbg"))));

    const QString pdf = s.dir.filePath(QStringLiteral("avec-trace/a.pdf"));
    ASSERT_EQ(creePdf(traced.handle, pdf), 0);
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    const QString folder = s.dir.filePath(QStringLiteral("avec-trace/reportgen.dbg"));
    EXPECT_EQ(FilesIn(folder), QStringList{QStringLiteral("reportgen.dbg.zip")})
        << "zipped, the zipped files removed";
    QFile zip(folder + QStringLiteral("/reportgen.dbg.zip"));
    ASSERT_TRUE(zip.open(QIODevice::ReadOnly));
    const QByteArray bytes = zip.readAll();
    // A zip stores its entry names uncompressed, so they can be looked for in the raw bytes
    // without unpacking.
    for (const char* name :
         {"Buffer.app", "Buffer.txt", "defunts.txt", "autorisation.eta", "DbgInfos.txt"})
        EXPECT_TRUE(bytes.contains(name)) << name;
}

// A host with the trace switch beside the library, run under valgrind as a user would: no
// invalid access in the PDF's finishing pass, and the unload at exit writes its last trace lines
// through state that is still there.
TEST(ReportgenExports, BurialPdfWithTheTraceIsValgrindClean) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a sanitized build checks itself; valgrind cannot run it";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    // Compilers that announce the sanitizer through __has_feature are handled here. The test is
    // nested because a preprocessor without that feature would reject the call form on the same
    // line.
    GTEST_SKIP() << "a sanitized build checks itself; valgrind cannot run it";
#endif
#endif
    const QString valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
    if (valgrind.isEmpty()) {
        if (qgetenv("CI") == "true")
            FAIL() << "valgrind is missing (scripts/setup)";
        GTEST_SKIP() << "no valgrind";
    }
    // Host and library are copied so that the trace switch lies beside this copy alone and the
    // build folder's library stays untraced.
    QTemporaryDir bin;
    for (const char* name : {"kalmora-host", "reportgen.so"}) {
        ASSERT_TRUE(QFile::copy(QStringLiteral(KALMORA_BIN_DIR "/") + QLatin1String(name),
                                bin.filePath(QLatin1String(name))))
            << name;
    }
    QFile trace(bin.filePath(QStringLiteral("reportgen.trc")));
    ASSERT_TRUE(trace.open(QIODevice::WriteOnly));
    trace.close();
    QTemporaryDir work;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the host create its windows on a machine without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_ENABLE_REGEXP_JIT"), QStringLiteral("0")); // JIT code fools it
    p.setProcessEnvironment(env);
    // By default valgrind passes on the program's own exit code even when it found errors. The
    // option turns such errors into 99, which the check for 0 below then catches.
    p.start(valgrind, {QStringLiteral("--error-exitcode=99"), QStringLiteral("--quiet"),
                       bin.filePath(QStringLiteral("kalmora-host")), QStringLiteral("burial-pdf"),
                       work.path(), QStringLiteral("3")});
    ASSERT_TRUE(p.waitForFinished(240000));
    const QString log = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << log.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << log.toStdString();
    printing::PdfSummary summary;
    QString error;
    EXPECT_TRUE(printing::readPdfSummary(work.filePath(QStringLiteral("autorisation-inhumation.pdf")),
                                         summary, &error))
        << error.toStdString();
    // The trace is read only after the host has exited, because the lines looked for are written
    // while the library unloads.
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    const QByteArray lines = trace.readAll();
    EXPECT_TRUE(lines.contains("restore exit procedure chain"));
    EXPECT_TRUE(lines.contains("Suppression du dossier temporaire"));
}

// A host that made no Qt application gets an error answer where the pages would be drawn,
// never an abort.
TEST(ReportgenExports, WithoutAnApplicationTheDrawingExportsAnswerAnError) {
    Sample s;
    QFile catalogue(s.dir.filePath(QStringLiteral("Fusion.lfg")));
    ASSERT_TRUE(catalogue.open(QIODevice::WriteOnly));
    // Six zero bytes are one page entry, so the catalogue is not empty and the call has a page to
    // draw.
    catalogue.write(QByteArray(6, '\0'));
    catalogue.close();
    struct Case {
        QStringList args;
        const char* answer;
    } const cases[] = {
        {{QStringLiteral("CreePDF"), s.report, s.dir.filePath(QStringLiteral("a.pdf")), s.data},
         "reponse=-2"},
        {{QStringLiteral("RunEtat"), s.report, s.data}, "reponse=-1"},
        {{QStringLiteral("ImprimeFus"), s.dir.filePath(QStringLiteral("Fusion.lfg"))},
         "reponse=-2"},
    };
    for (const Case& c : cases) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Without DISPLAY the bare host behaves the same on a desktop as on a machine without a
        // screen.
        env.remove(QStringLiteral("DISPLAY"));
        p.setProcessEnvironment(env);
        QStringList args{QStringLiteral(KALMORA_BIN_DIR "/reportgen.so")};
        for (const QString& a : c.args)
            args << QString::fromLatin1(Cp(a));
        // A separate process is needed because this one already has a QApplication, which would
        // hide the case under test.
        p.start(QStringLiteral(KALMORA_BAREHOST), args);
        ASSERT_TRUE(p.waitForFinished(60000));
        const QByteArray out = p.readAllStandardOutput();
        // An abort would end the process abnormally, so the exit status is checked apart from the
        // answer printed on standard output.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << c.args[0].toStdString();
        EXPECT_EQ(p.exitCode(), 0) << c.args[0].toStdString() << p.readAllStandardError().data();
        EXPECT_TRUE(out.contains(c.answer)) << out.data();
    }
    EXPECT_FALSE(QFile::exists(s.dir.filePath(QStringLiteral("a.pdf"))));
}

TEST(ReportgenExports, TooSmallPathBufferIsNeverOverrun) {
    REQUIRE_CUPS();
    ASSERT_NE(Lib().handle, nullptr) << dlerror();
    QTemporaryDir dir;
    // 253 characters without extension: the designer run adds ".eta" and the path no longer
    // fits the host's 256 bytes.
    QString name = dir.path() + QLatin1Char('/');
    // 253 characters plus ".eta" make 257, and 258 with the terminator: two bytes too many for
    // 256. Without the extension the path still fits.
    name += QString(253 - name.size(), QLatin1Char('n'));
    // The 16 bytes past the host's 256 are a guard zone; a write beyond the limit changes some '#'
    // and shows in the final comparison.
    QByteArray buffer(256 + 16, '#');
    std::memcpy(buffer.data(), Cp(name).constData(), size_t(name.size()) + 1);
    // The copy shares its bytes with the buffer until buffer.data() is called again for the
    // export, which detaches it, so "before" keeps the original content.
    const QByteArray before = buffer;
    auto runEtat = Lib().get<RunEtatFn>("RunEtat");
    // Merge flag 0 opens the designer on the new report: the user closes it at once.
    QTimer closer;
    // The call blocks while the designer is open, so the window is closed from a timer. The timer
    // repeats, which also handles a window that appears later than the first tick.
    QObject::connect(&closer, &QTimer::timeout, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
    });
    closer.start(300);
    EXPECT_EQ(runEtat(0, buffer.data(), 0, 0, 0, "CIM", "", 1, 0, 0, "", 1, "", "Silencieux=1"),
              -1);
    closer.stop();
    EXPECT_EQ(buffer, before);
}

// Run in a child process whose print server has no printer (see NoPrinterState); disabled in
// the normal run, where it would have no such server.
TEST(ReportgenExportsChild, DISABLED_NoPrinter) {
    // The variable is set by the parent test only. Running the disabled tests by hand without it
    // stops here instead of testing against a normal print server.
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("KALMORA_EXPORTS_CHILD"));
    ASSERT_NE(Lib().handle, nullptr) << dlerror();
    Sample s;
    // The buffers start with text in them, so reading empty strings afterwards proves that the
    // call wrote both.
    char printers[256] = "x", def[256] = "y";
    EXPECT_EQ(Lib().get<ListeImprimantesFn>("Liste_Imprimantes")(printers, def), 0);
    EXPECT_STREQ(printers, "");
    EXPECT_STREQ(def, "");
    QByteArray path = Cp(s.report);
    path.resize(256);
    EXPECT_EQ(Lib().get<RunEtatFn>("RunEtat")(0, path.data(), 1, 0, 0, "CIM", "", 1, 0, 1, "", 1,
                                              Cp(s.data).constData(), "Silencieux=1"),
              -1);
    // Both previews still open; their print commands say that there is no printer.
    const QString catalogue = s.dir.filePath(QStringLiteral("Fusion.lfg"));
    // The temporary QFile creates an empty catalogue, a document of no pages, and closes it at the
    // end of the statement.
    QFile(catalogue).open(QIODevice::WriteOnly);
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
    });
    closer.start(300);
    // The third argument picks the preview: 0 here and 1 in the next call open one each, and the
    // timer closes them so that both calls return.
    EXPECT_EQ(Lib().get<OuvreFusFn>("OuvreFus")(0, Cp(catalogue).constData(), 0, 0), 0);
    EXPECT_EQ(Lib().get<OuvreFusFn>("OuvreFus")(0, Cp(catalogue).constData(), 1, 0), 0);
    closer.stop();
    // The PDF is still written, at 600 dots per inch.
    const QString pdf = s.dir.filePath(QStringLiteral("sans-imprimante.pdf"));
    EXPECT_EQ(Lib().get<CreePDFFn>("CreePDF")(0, Cp(s.report).constData(), Cp(pdf).constData(), 0,
                                              0, Cp(s.data).constData(), "Silencieux=1"),
              0);
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
}

TEST(ReportgenExports, NoPrinterState) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KALMORA_EXPORTS_CHILD"), QStringLiteral("1"));
    // The CUPS client library reads this variable when it looks for its server. Pointing it at a
    // port where no print server listens leaves the child without printers, and the parent's own
    // environment is untouched.
    env.insert(QStringLiteral("CUPS_SERVER"), QStringLiteral("127.0.0.1:1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The child is this same test program, limited by the filter to the one disabled test.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ReportgenExportsChild.DISABLED_NoPrinter"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForFinished(240000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // An exit code of 0 is not enough: a filter that matches nothing, or a skipped test, also ends
    // with 0. The summary line proves that the test really ran and passed.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

// A run with a preview opens it once the first packet is written, the merge still going on; the
// designer's merge command opens it too.
TEST(ReportgenExports, PreviewsOpenDuringTheRunAndFromTheDesigner) {
    ASSERT_NE(Lib().handle, nullptr) << dlerror();
    Sample s(120);
    auto runEtat = Lib().get<RunEtatFn>("RunEtat");
    QStringList seen;
    int pagesAtOpening = -1;
    bool merged = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        // A preview first: it is modal over the designer.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && (w->objectName() == QLatin1String("FApercu") ||
                                   w->objectName() == QLatin1String("FApModif"))) {
                // The name and the page field are read before close(), since the window may be
                // gone afterwards.
                seen << w->objectName();
                if (auto* page = w->findChild<QLineEdit*>(QStringLiteral("nmPage")))
                    pagesAtOpening = page->text().toInt();
                w->close();
                // One preview is dealt with at each tick; returning here leaves the designer
                // behind it for a later one.
                return;
            }
        }
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            if (w->objectName() == QLatin1String("FConception")) {
                if (!merged) {
                    merged = true;
                    // Queuing the click lets this handler return first. A direct click would open
                    // the modal preview from inside the handler, which could not return to watch
                    // for that preview until it was closed.
                    QMetaObject::invokeMethod(w->findChild<QWidget*>(QStringLiteral("bt_Fusion")),
                                              "clicked", Qt::QueuedConnection);
                } else if (seen.contains(QStringLiteral("FApercu"))) {
                    // The designer is closed only once its preview has been seen; closing it
                    // earlier would end the run before the merge command had shown anything.
                    w->close();
                }
                return;
            }
        }
    });
    watcher.start(100);
    QByteArray path = Cp(s.report);
    path.resize(256);
    // Preview, packets of one page: the window shows while later pages are merged.
    EXPECT_EQ(runEtat(0, path.data(), 1, 0, 0, "CIM", "", 1, 1, 0, "", 1, Cp(s.data).constData(),
                      "Silencieux=1\r\nPagesParFichier=1"),
              0);
    EXPECT_EQ(seen, QStringList{QStringLiteral("FApercu")});
    // With one page a packet, the preview opens when the first is ready, so the field reads 1
    // although 120 rows fill several pages.
    EXPECT_EQ(pagesAtOpening, 1);
    // Neither preview nor direct print: the editable preview.
    seen.clear();
    EXPECT_EQ(runEtat(0, path.data(), 1, 0, 0, "CIM", "", 1, 0, 0, "", 1, Cp(s.data).constData(),
                      "Silencieux=1"),
              0);
    EXPECT_EQ(seen, QStringList{QStringLiteral("FApModif")});
    // The designer (merge flag 0): its merge command opens the preview.
    seen.clear();
    runEtat(0, path.data(), 0, 0, 0, "CIM", "", 1, 0, 0, "", 1, Cp(s.data).constData(),
            "Silencieux=1");
    watcher.stop();
    // The answer of the designer run is not checked; this flag and the list of windows seen show
    // that the command was pressed and led to one preview.
    EXPECT_TRUE(merged);
    EXPECT_EQ(seen, QStringList{QStringLiteral("FApercu")});
}
