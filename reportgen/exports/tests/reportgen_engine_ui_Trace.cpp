// A copy of reportgen.so loaded with the trace switch file beside it, driven through its exports.
#include "UEtaFile.h"
#include "UParam.h"
#include "reportgen_output_Support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>

#include <dlfcn.h>

using namespace reportgen;

namespace {

using CreePDFFn = int (*)(uintptr_t, const char*, const char*, int, int, const char*, const char*);

// The messages of the trace file, each line checked for its date and time.
QStringList TraceMessages(const QString& path, QString* badLine = nullptr) {
    // A file that cannot be opened gives an empty list, the same answer as an empty trace, so
    // callers that need messages must check for them.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // For example "14/03/2024 - 10:15:30-123 - Thread fermé" matches and captures "Thread fermé".
    // The pattern is anchored at both ends, so text before the date makes the line fail.
    static const QRegularExpression stamp(
        QStringLiteral("^\\d\\d/\\d\\d/\\d{4} - \\d\\d:\\d\\d:\\d\\d-\\d{3} - (.*)$"));
    QStringList messages;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // The newline that ends the last line leaves an empty piece after the split, which is not
        // a message.
        if (line.isEmpty())
            continue;
        const auto match = stamp.match(line);
        // Keeps the first bad line only. The loop goes on, and a line without a stamp still adds
        // an empty string to the list, since nothing was captured.
        if (!match.hasMatch() && badLine && badLine->isEmpty())
            *badLine = line;
        messages << match.captured(1);
    }
    return messages;
}

// Every expected message appears, in that order.
::testing::AssertionResult InOrder(const QStringList& messages, const QStringList& expected) {
    // The cursor only moves forward and other messages may lie between the expected ones. With
    // messages A, X, B, expecting A then B passes, while expecting B then A fails: B leaves the
    // cursor at the end.
    qsizetype at = 0;
    for (const QString& e : expected) {
        while (at < messages.size() && messages.at(at) != e)
            ++at;
        if (at == messages.size())
            return ::testing::AssertionFailure()
                   << "missing or out of order: " << e.toStdString() << "\n"
                   << messages.join(QLatin1Char('\n')).toStdString();
        // Moves past the match, so a message expected twice must be present twice.
        ++at;
    }
    return ::testing::AssertionSuccess();
}

// The constructor's order matters: the copy and the trace file must both be in the folder before
// dlopen, because loading is what starts the trace. The library is not closed here, so its windows
// and exports stay usable from one test to the next.
struct TracedLibrary {
    QTemporaryDir dir;
    QString trace;
    void* handle = nullptr;
    TracedLibrary() {
        const QString copy = dir.filePath(QStringLiteral("reportgen.so"));
        QFile::copy(QStringLiteral(KALMORA_BIN_DIR "/reportgen.so"), copy);
        trace = dir.filePath(QStringLiteral("reportgen.trc"));
        QFile old(trace);
        // An old line with no date or time: were it still there after the load, TraceMessages
        // would report it as a bad line.
        if (old.open(QIODevice::WriteOnly))
            old.write("ancienne trace\n");
        old.close();
        // RTLD_NOW resolves the functions at load, so an unresolved one gives a null handle here
        // rather than a failure in the middle of a run.
        handle = dlopen(QFile::encodeName(copy).constData(), RTLD_NOW | RTLD_LOCAL);
    }
    // Nothing checks the type: F must match the export's real signature. A name that is not found
    // gives null.
    template <class F> F get(const char* name) { return reinterpret_cast<F>(dlsym(handle, name)); }
};

// Loaded at the first call, inside a test, then shared: the tests of one process write to the same
// trace, which grows from one to the next.
TracedLibrary& Lib() {
    static TracedLibrary library;
    return library;
}

// Hidden windows are found too, which lets the tests look at a progress window that is not on
// screen.
QWidget* TopLevel(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name)
            return w;
    return nullptr;
}

// Names of the widgets shown while it is installed.
struct ShownWindows : QObject {
    QStringList names;
    // On the application object, the filter sees the events of the widgets the library creates as
    // well as the test's own.
    ShownWindows() { qApp->installEventFilter(this); }
    ~ShownWindows() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Child widgets get Show events as well, so the list can hold more than windows, and an
        // empty name for a widget without one.
        if (event->type() == QEvent::Show && watched->isWidgetType())
            names << watched->objectName();
        return false;
    }
};

} // namespace

TEST(ReportgenTrace, LoadStartsANewTrace) {
    ASSERT_NE(Lib().handle, nullptr) << dlerror();
    QString bad;
    const QStringList messages = TraceMessages(Lib().trace, &bad);
    EXPECT_TRUE(bad.isEmpty()) << bad.toStdString();
    // An empty message stands for a line whose stamp did not match.
    EXPECT_FALSE(messages.contains(QString()));
    EXPECT_TRUE(
        InOrder(messages, {QStringLiteral("Création des variables système."),
                           QStringLiteral("Initialisation du dossier temporaire"),
                           QStringLiteral("Création des fenêtres."), QStringLiteral("    FMain"),
                           QStringLiteral("    FInvis"), QStringLiteral("    FProgress"),
                           QStringLiteral("reportgen chargé.")}));
    ASSERT_FALSE(messages.isEmpty());
    // True only while no run has been traced, so this test has to come before those that call
    // CreePDF.
    EXPECT_EQ(messages.last(), QStringLiteral("reportgen chargé."));
    // The progress window exists from the load on, hidden.
    QWidget* progress = TopLevel(QStringLiteral("FProgress"));
    ASSERT_NE(progress, nullptr);
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(progress->windowTitle(), QStringLiteral("Progression"));
}

TEST(ReportgenTrace, PdfRunIsTracedStepByStep) {
    ASSERT_NE(Lib().handle, nullptr) << dlerror();
    QTemporaryDir work;
    TDocument doc;
    sample::BuildBurialReport(doc);
    const QString report = work.filePath(QStringLiteral("autorisation.eta"));
    TParam param;
    param.Silent = true;
    ASSERT_TRUE(SauveETA(doc, report, param));
    const QString list = work.filePath(QStringLiteral("defunts.txt"));
    ASSERT_TRUE(sample::WriteDefuntsList(list, sample::SampleDefunts(3)));
    // Nothing here creates the "sortie" folder, so the PDF can exist only if the run makes it.
    const QString pdf = work.filePath(QStringLiteral("sortie/autorisation.pdf"));
    ShownWindows shown;
    auto creePdf = Lib().get<CreePDFFn>("CreePDF");
    ASSERT_NE(creePdf, nullptr);
    const int result =
        creePdf(0, rtl::toCp1252(report).constData(), rtl::toCp1252(pdf).constData(), 0, 0,
                rtl::toCp1252(sample::BurialData(list)).constData(), "Silencieux=1");
    ASSERT_EQ(result, 0);
    EXPECT_TRUE(QFile::exists(pdf));
    const QStringList messages = TraceMessages(Lib().trace);
    EXPECT_TRUE(InOrder(
        messages,
        {QStringLiteral("Document : ") + report, QStringLiteral("Création de PDF : démarrage"),
         QStringLiteral("Ouverture de l'état"),
         // written by the report file reader through the engine's services
         QStringLiteral("Version de l'etat :ETA260"),
         QStringLiteral("Création du thread de fusion"),
         QStringLiteral("Fermeture du thread de fusion"), QStringLiteral("Thread fermé"),
         QStringLiteral("Fusion : gParam.JobID= ; boImpressionDirecte=Non"),
         QStringLiteral("Fusion terminée."), QStringLiteral("PDF créé ") + pdf}));
    // Counted over the whole shared trace: an earlier merge in the same process would raise it.
    EXPECT_EQ(messages.count(QStringLiteral("Fusion terminée.")), 1);
    // A silent run shows no window.
    EXPECT_TRUE(shown.names.isEmpty()) << shown.names.join(QLatin1Char(' ')).toStdString();
}

TEST(ReportgenTrace, SplashAndProgressNeverBlockOffScreen) {
    ASSERT_NE(Lib().handle, nullptr) << dlerror();
    QTemporaryDir work;
    TDocument doc;
    sample::BuildBurialReport(doc);
    const QString report = work.filePath(QStringLiteral("autorisation.eta"));
    TParam param;
    param.Silent = true;
    ASSERT_TRUE(SauveETA(doc, report, param));
    const QString list = work.filePath(QStringLiteral("defunts.txt"));
    ASSERT_TRUE(sample::WriteDefuntsList(list, sample::SampleDefunts(3)));
    const QString pdf = work.filePath(QStringLiteral("autorisation.pdf"));
    ShownWindows shown;
    QElapsedTimer timer;
    timer.start();
    // Not silent, splash asked: the windows are made, no wait, no box left open.
    const int result = Lib().get<CreePDFFn>("CreePDF")(
        0, rtl::toCp1252(report).constData(), rtl::toCp1252(pdf).constData(), 1, 0,
        rtl::toCp1252(sample::BurialData(list)).constData(), "HidePdfCreated=1");
    EXPECT_EQ(result, 0);
    // On a real display the splash stays up its two seconds while messages go on; offscreen
    // nobody would see it, so there is no wait at all.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        EXPECT_LT(timer.elapsed(), 2500);
    else
        EXPECT_GE(timer.elapsed(), 2000);
    QWidget* progress = TopLevel(QStringLiteral("FProgress"));
    ASSERT_NE(progress, nullptr);
    EXPECT_FALSE(progress->isVisible()); // closed at the end of the merge
    // The names were noted when the windows were shown, so a window closed since then still
    // counts.
    EXPECT_TRUE(shown.names.contains(QStringLiteral("FSplash")));
    EXPECT_TRUE(shown.names.contains(QStringLiteral("FProgress")));
    const QStringList messages = TraceMessages(Lib().trace);
    EXPECT_TRUE(messages.contains(QStringLiteral("Fusion terminée.")));
}
