// reportgen.so loaded by file name as the hosts load it, driven through its exports.
#include "PdfOutlines.h"
#include "UEtaFile.h"
#include "UParam.h"
#include "reportgen_output_Support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <dlfcn.h>

using namespace reportgen;

// A macro, not a function: FAIL and GTEST_SKIP return from the function they stand in, so a helper
// would leave only itself and the case would go on. With CI set to "true" a missing print server
// is a failure, so the printing cases cannot drop out unnoticed there; elsewhere they are skipped.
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

// Holds the library loaded at run time. A failed dlopen leaves handle null, and the cases assert
// it before they use get(). There is no destructor, so the library stays loaded until the process
// ends.
struct Library {
    void* handle = nullptr;
    // RTLD_NOW resolves every function symbol at once, so an unresolved one shows up here and not
    // at a later call; RTLD_LOCAL keeps the library's symbols out of the lookups of others.
    Library() { handle = dlopen(KALMORA_BIN_DIR "/reportgen.so", RTLD_NOW | RTLD_LOCAL); }
    // dlsym knows no types, so F must match the export's real signature. An absent name gives a
    // null pointer, which must not be called.
    template <class F> F get(const char* name) { return reinterpret_cast<F>(dlsym(handle, name)); }
};

// Loaded on the first call and shared by the cases of this process.
Library& Lib() {
    static Library library;
    return library;
}

// Returns a temporary: a constData() taken from it is valid to the end of the full expression, so
// it can be passed straight into a call but not kept.
QByteArray Cp(const QString& s) {
    return rtl::toCp1252(s);
}

// A report, its list file and the matching data text in a temporary folder. The folder is removed
// with the object, so a Sample must live as long as the exports use its paths.
struct Sample {
    QTemporaryDir dir;
    QString report, list, data;
    explicit Sample(int rows = 3) {
        TDocument doc;
        sample::BuildBurialReport(doc);
        report = dir.filePath(QStringLiteral("autorisation.eta"));
        TParam param;
        param.Silent = true;
        // EXPECT rather than ASSERT, because ASSERT returns a value-less result and cannot be used
        // in a constructor.
        EXPECT_TRUE(SauveETA(doc, report, param));
        list = dir.filePath(QStringLiteral("defunts.txt"));
        EXPECT_TRUE(sample::WriteDefuntsList(list, sample::SampleDefunts(rows)));
        data = sample::BurialData(list);
    }
};

// Runs the external pdftotext, with "-" sending the text to standard output. The result is empty
// if the program is absent or fails to start, and the caller then leaves out its text checks.
QString PdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Looks every 200 ms, for up to a minute, for a PDF whose name contains the tag, since printing
// finishes after the export returns. The tag must be unique, or a file from an earlier job would
// match. An empty string means that the time ran out.
QString WaitForPrinted(const QString& tag) {
    const QDir dir(qEnvironmentVariable("KALMORA_CUPS_PDF_DIR"));
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 60000) {
        for (const QString& name : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files))
            if (name.contains(tag))
                return dir.filePath(name);
        QThread::msleep(200);
    }
    return {};
}

} // namespace

TEST(ReportgenExports, LoadsWithEveryExport) {
    ASSERT_NE(Lib().handle, nullptr) << dlerror();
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
    // Enough rows to pass 20 pages, so that the outline needs a second group.
    Sample s(1200);
    // The folder "sortie" does not exist yet; the export has to create it.
    const QString pdf = s.dir.filePath(QStringLiteral("sortie/autorisation.pdf"));
    auto creePdf = Lib().get<CreePDFFn>("CreePDF");
    const int result = creePdf(0, Cp(s.report).constData(), Cp(pdf).constData(), 0, 0,
                               Cp(s.data).constData(), "Silencieux=1\r\nHidePdfCreated=1");
    ASSERT_EQ(result, 0);
    printing::PdfSummary summary;
    QString error;
    ASSERT_TRUE(printing::readPdfSummary(pdf, summary, &error)) << error.toStdString();
    ASSERT_GT(summary.pages, 20);
    EXPECT_EQ(summary.info.author, QStringLiteral("Quorvel"));
    EXPECT_EQ(summary.info.producer, QStringLiteral("reportgen"));
    EXPECT_EQ(summary.info.title, QStringLiteral("Impression reportgen > PDF"));
    EXPECT_EQ(summary.info.subject, QStringLiteral("autorisation.eta"));
    EXPECT_EQ(summary.pageMode, QStringLiteral("UseOutlines"));
    // Bookmarks are grouped by 20 pages, so two groups mean 21 to 40 pages in all.
    ASSERT_EQ(summary.outlines.size(), 2);
    EXPECT_EQ(summary.outlines[0].title, QStringLiteral("Pages 1 - 20"));
    EXPECT_EQ(summary.outlines[0].children.size(), 20);
    EXPECT_EQ(summary.outlines[0].children[4].title, QStringLiteral("Page 5"));
    // Titles count pages from 1 and targets from 0: "Page 5" leads to page 4.
    EXPECT_EQ(summary.outlines[0].children[4].page, 4);
    EXPECT_EQ(summary.outlines[1].title, QStringLiteral("Pages 21 - %1").arg(summary.pages));
    EXPECT_EQ(summary.destinations.size(), summary.pages);
    const QString text = PdfText(pdf);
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
    // A relative output path and a folder that cannot be created under /proc give -1; a missing
    // report and an output path that is already a folder give -2.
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
    // The refused call must not have replaced the folder with a file.
    EXPECT_TRUE(QFileInfo(folderAsFile).isDir());
}

TEST(ReportgenExports, ReportFileInformation) {
    ASSERT_NE(Lib().handle, nullptr) << dlerror();
    Sample s;
    // Six characters of version, as in "ETA260", and eight of owner, each with a byte for the
    // terminator.
    char version[7] = {}, owner[9] = {};
    EXPECT_EQ(Lib().get<InfosEtatFn>("InfosEtat")(Cp(s.report).constData(), version, owner), 1);
    EXPECT_STREQ(version, "ETA260");
    auto getInfos = Lib().get<GetInfosFn>("GetInfos");
    // A null buffer asks for the length alone; the second call gets that many bytes plus one and
    // must return the same figure.
    const int length = getInfos(Cp(s.report).constData(), nullptr);
    ASSERT_GT(length, 0);
    QByteArray text(length + 1, 'x');
    EXPECT_EQ(getInfos(Cp(s.report).constData(), text.data()), length);
    EXPECT_TRUE(text.contains("Titre=Autorisation d'inhumation\r\n"));
    EXPECT_EQ(getInfos("/nonexistent.eta", nullptr), 0);
}

TEST(ReportgenExports, PrintersAndTraysOfTheServer) {
    REQUIRE_CUPS();
    ASSERT_NE(Lib().handle, nullptr) << dlerror();
    QByteArray printers(65536, '\0'), def(256, '\0');
    EXPECT_GE(Lib().get<ListeImprimantesFn>("Liste_Imprimantes")(printers.data(), def.data()), 2);
    // The order of the two printers is not fixed, so both are accepted.
    EXPECT_TRUE(QByteArray(printers.constData()).contains("KalmoraPDF\r\nKalmoraPDFSimple") ||
                QByteArray(printers.constData()).contains("KalmoraPDFSimple\r\nKalmoraPDF"));
    EXPECT_STREQ(def.constData(), "KalmoraPDF");
    auto bacs = Lib().get<ListeBacsFn>("Liste_Bacs");
    QByteArray trays(65536, '\0'), tray(256, '\0');
    // The name is given in lower case: printers are found whatever the case.
    EXPECT_EQ(bacs("kalmorapdf", trays.data(), tray.data()), 2);
    EXPECT_STREQ(trays.constData(), "Bac 1\r\nBac 2");
    EXPECT_STREQ(tray.constData(), "Bac 1");
    // A printer without trays returns 0 but still writes a text, while an unknown printer returns
    // 0 and leaves the buffer alone. The marker copied in below tells the two apart.
    EXPECT_EQ(bacs("KalmoraPDFSimple", trays.data(), tray.data()), 0);
    EXPECT_STREQ(trays.constData(), "Config. de l'imprimante");
    std::strcpy(trays.data(), "inchangé");
    EXPECT_EQ(bacs("Absente", trays.data(), tray.data()), 0);
    EXPECT_STREQ(trays.constData(), "inchangé");
}

TEST(ReportgenExports, DirectPrintFromATrayAndReprint) {
    REQUIRE_CUPS();
    ASSERT_NE(Lib().handle, nullptr) << dlerror();
    Sample s;
    auto runEtat = Lib().get<RunEtatFn>("RunEtat");
    // Twelve hexadecimal digits that end up in the printed file's name through Spool, so this
    // run's output can be told from older files.
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(12);
    QByteArray path = Cp(s.report);
    // The path argument is writable, so it gets the 256 bytes that the export may use.
    path.resize(256);
    // %2 appears twice: temporary files and the merged document both go to the sample's folder,
    // where the catalogue is searched for below.
    const QByteArray extra =
        Cp(QStringLiteral("Silencieux=1\r\nSpool=direct%1\r\nTemporaryFolder=%2\r\n"
                          "FusionFolder=%2")
               .arg(tag, s.dir.path()));
    // Success is 1 here, whereas CreePDF and ImprimeFus return 0 for it.
    EXPECT_EQ(runEtat(0, path.data(), 1, 0, 0, "CIM", "KalmoraPDF", 1, 0, 1, "Bac 2", 1,
                      Cp(s.data).constData(), extra.constData()),
              1);
    EXPECT_FALSE(WaitForPrinted(QStringLiteral("direct") + tag).isEmpty());

    // Bad printer or tray in a silent run: refused.
    EXPECT_EQ(runEtat(0, path.data(), 1, 0, 0, "CIM", "KalmoraPDF", 1, 0, 1, "Bac 9", 1,
                      Cp(s.data).constData(), "Silencieux=1"),
              -1);
    EXPECT_EQ(runEtat(0, path.data(), 1, 0, 0, "CIM", "Absente", 1, 0, 1, "", 1,
                      Cp(s.data).constData(), "Silencieux=1"),
              -1);

    // The merged document left in the merge folder prints again.
    QString catalogue;
    // The catalogue may lie in a subfolder whose name is not known here, hence the recursive
    // search.
    QDirIterator it(s.dir.path(), {QStringLiteral("Fusion.lfg")}, QDir::Files,
                    QDirIterator::Subdirectories);
    if (it.hasNext())
        catalogue = it.next();
    ASSERT_FALSE(catalogue.isEmpty());
    auto imprimeFus = Lib().get<ImprimeFusFn>("ImprimeFus");
    // A prefix other than "direct", so that the first print's file cannot satisfy the second wait.
    const QByteArray lines = Cp(QStringLiteral("PagesParFichier=0\r\nSpool=again%1").arg(tag));
    EXPECT_EQ(
        imprimeFus(Cp(catalogue).constData(), 0, "KalmoraPDFSimple", "", 1, lines.constData()), 0);
    EXPECT_FALSE(WaitForPrinted(QStringLiteral("again") + tag).isEmpty());
    EXPECT_EQ(imprimeFus("/nonexistent/Fusion.lfg", 0, "KalmoraPDF", "", 1, ""), -2);
}

TEST(ReportgenExports, TooSmallPathBufferIsNeverOverrun) {
    REQUIRE_CUPS();
    ASSERT_NE(Lib().handle, nullptr) << dlerror();
    QTemporaryDir dir;
    // 253 characters without extension: the designer run adds ".eta" and the path no longer
    // fits the host's 256 bytes.
    QString name = dir.path() + QLatin1Char('/');
    // The folder counts in the 253 characters; with ".eta" the path has 257, and its terminator
    // makes 258.
    name += QString(253 - name.size(), QLatin1Char('n'));
    // The 16 extra bytes stand past the size the export may use and reveal a write beyond it.
    QByteArray buffer(256 + 16, '#');
    std::memcpy(buffer.data(), Cp(name).constData(), size_t(name.size()) + 1);
    // This shares its bytes with buffer until data() is called below, which detaches buffer; the
    // copy therefore keeps the old content.
    const QByteArray before = buffer;
    auto runEtat = Lib().get<RunEtatFn>("RunEtat");
    EXPECT_EQ(runEtat(0, buffer.data(), 0, 0, 0, "CIM", "", 1, 0, 0, "", 1, "", "Silencieux=1"),
              -1);
    // Compares all 272 bytes, so the refused call must leave the path itself unchanged too.
    EXPECT_EQ(buffer, before);
}

// Run in a child process whose print server has no printer (see NoPrinterState).
TEST(ReportgenExportsChild, NoPrinter) {
    if (qEnvironmentVariableIsEmpty("KALMORA_EXPORTS_CHILD"))
        GTEST_SKIP() << "run by ReportgenExports.NoPrinterState";
    ASSERT_NE(Lib().handle, nullptr) << dlerror();
    Sample s;
    // Non-empty at the start, so the empty strings checked below must have been written by the
    // export.
    char printers[256] = "x", def[256] = "y";
    EXPECT_EQ(Lib().get<ListeImprimantesFn>("Liste_Imprimantes")(printers, def), 0);
    EXPECT_STREQ(printers, "");
    EXPECT_STREQ(def, "");
    QByteArray path = Cp(s.report);
    path.resize(256);
    EXPECT_EQ(Lib().get<RunEtatFn>("RunEtat")(0, path.data(), 1, 0, 0, "CIM", "", 1, 0, 1, "", 1,
                                              Cp(s.data).constData(), "Silencieux=1"),
              -1);
    EXPECT_EQ(Lib().get<OuvreFusFn>("OuvreFus")(0, Cp(s.report).constData(), 0, 0), -1);
    // The PDF is still written, at 600 dots per inch.
    const QString pdf = s.dir.filePath(QStringLiteral("sans-imprimante.pdf"));
    EXPECT_EQ(Lib().get<CreePDFFn>("CreePDF")(0, Cp(s.report).constData(), Cp(pdf).constData(), 0,
                                              0, Cp(s.data).constData(), "Silencieux=1"),
              0);
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
}

// A separate process gets its own print server setting, leaving the environment of this one and
// any state the library already holds untouched.
TEST(ReportgenExports, NoPrinterState) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KALMORA_EXPORTS_CHILD"), QStringLiteral("1"));
    env.insert(QStringLiteral("CUPS_SERVER"), QStringLiteral("127.0.0.1:1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Starts this same executable again, limited to the one child case.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ReportgenExportsChild.NoPrinter")});
    ASSERT_TRUE(child.waitForFinished(240000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // The exit code is also 0 when the case is skipped or the filter matches nothing; the count of
    // one passed test rules both out.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}
