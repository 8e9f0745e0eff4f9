// The object editor: live spelling of a 10,000-word French text, in words per second, against
// "hunspell -d fr -l" on the same text in the same run; opening the editor on a 30-page object
// with 500 insertpoints until it has taken a key; one keystroke with live spelling on. Offscreen.
#include "UEdit.h"
#include "UGlobals.h"
#include "UOptions.h"
#include "UParam.h"
#include "USpell.h"
#include "UWPEdit.h"

#include "RichText.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTextCursor>

#include <benchmark/benchmark.h>

using namespace reportgen;

namespace {

QApplication& App() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: a static one goes after Qt's own globals at exit, and crashes there.
    static QApplication& app = *new QApplication(argc, argv);
    static bool ready = [] {
        InitReportgenUnit();
        if (!Globals().Param)
            Globals().Param = std::make_unique<TParam>();
        return true;
    }();
    (void)ready;
    return app;
}

// 10,000 words taken from the French dictionary's own entries (distinct words, so that no
// result is remembered), one in fifty misspelt, ten words a line.
QString FrenchText(int words) {
    QFile dic(QStringLiteral("/usr/share/hunspell/fr.dic"));
    QStringList entries;
    if (dic.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = dic.readAll().split('\n');
        for (int i = 1; i < lines.size() && entries.size() < words * 4; i += 7) {
            const QString w = QString::fromUtf8(lines[i].split('/').first()).trimmed();
            if (w.size() > 2 && w[0].isLower() && !w.contains(u'-') && !w.contains(u'\''))
                entries << w;
        }
    }
    QString text;
    for (int i = 0; i < words; ++i) {
        QString w =
            entries.isEmpty() ? QStringLiteral("cimetière") : entries[(i * 3) % entries.size()];
        if (i % 50 == 0)
            w.insert(w.size() / 2, QStringLiteral("xq"));
        text += w + (i % 10 == 9 ? QStringLiteral("\n") : QStringLiteral(" "));
    }
    return text;
}

void BM_LiveSpellingVersusHunspell(benchmark::State& state) {
    App();
    const QString text = FrenchText(10000);
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        // A fresh checker each time: nothing is remembered from the last round.
        TSpellChecker checker(Globals().TempBaseFolder);
        TWPEdit edit;
        edit.Highlighter()->Checker = &checker;
        edit.setPlainText(text);
        QElapsedTimer timer;
        timer.start();
        edit.SetLiveSpelling(true);
        ours = timer.nsecsElapsed() / 1e9;

        QProcess hunspell;
        timer.restart();
        hunspell.start(QStringLiteral("hunspell"),
                       {QStringLiteral("-d"), QStringLiteral("fr"), QStringLiteral("-l")});
        hunspell.waitForStarted();
        hunspell.write(text.toUtf8());
        hunspell.closeWriteChannel();
        hunspell.waitForFinished(60000);
        theirs = timer.nsecsElapsed() / 1e9;
        if (hunspell.exitCode() != 0 || hunspell.error() != QProcess::UnknownError)
            state.SkipWithError("hunspell -d fr -l did not run");
    }
    state.counters["mots_par_s"] = 10000 / ours;
    state.counters["hunspell_mots_par_s"] = 10000 / theirs;
    state.counters["rapport"] = theirs > 0 ? ours / theirs : 0;
}
BENCHMARK(BM_LiveSpellingVersusHunspell)->Unit(benchmark::kMillisecond)->Iterations(3);

// 30 pages of a 17 cm wide object: 1,500 lines, one field every three lines.
QByteArray ThirtyPages() {
    richtext::TRichText text;
    QString plain;
    for (int line = 0; line < 1500; ++line)
        plain +=
            QStringLiteral("Le défunt repose dans la concession du carré %1, allée des tilleuls.\n")
                .arg(line);
    text.SetPlainText(plain);
    QList<int> places;
    for (int at = plain.indexOf(QStringLiteral("concession")); at >= 0;
         at = plain.indexOf(QStringLiteral("concession"), at + 1))
        places << at;
    for (int i = 499; i >= 0; --i)
        text.InsertInsertPoint(places[i * 3], u'@', QStringLiteral("[Defunt]"),
                               QStringLiteral("[Defunt]@#@"));
    return text.Rtf();
}

void BM_OpenUntilItTakesAKey(benchmark::State& state) {
    App();
    const QByteArray rtf = ThirtyPages();
    TParam param;
    TObjet objet;
    TSection section;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        TFEdit editor(nullptr, param, &objet, &section, ReportData(), Options());
        editor.LoadRtf(rtf);
        editor.SetPageWidth(richtext::CmToTwips(17));
        editor.show();
        QApplication::processEvents();
        QTest::keyClick(editor.WPEdit, Qt::Key_A);
        QApplication::processEvents();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        editor.WPEdit->SetModified(false);
    }
}
BENCHMARK(BM_OpenUntilItTakesAKey)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_KeystrokeWithLiveSpelling(benchmark::State& state) {
    App();
    TParam param;
    TObjet objet;
    TSection section;
    TFEdit editor(nullptr, param, &objet, &section, ReportData(), Options());
    editor.LoadRtf(ThirtyPages());
    editor.SetPageWidth(richtext::CmToTwips(17));
    editor.cbSpell->setChecked(true);
    editor.show();
    QApplication::processEvents();
    QTextCursor c = editor.WPEdit->textCursor();
    c.setPosition(editor.WPEdit->document()->characterCount() / 2);
    editor.WPEdit->setTextCursor(c);
    int n = 0;
    for (auto _ : state) {
        QTest::keyClick(editor.WPEdit, n++ % 5 == 4 ? Qt::Key_Space : Qt::Key_E);
        editor.WPEdit->viewport()->repaint();
    }
    editor.WPEdit->SetModified(false);
}
BENCHMARK(BM_KeystrokeWithLiveSpelling)->Unit(benchmark::kMillisecond);

} // namespace

// Run by the benchmarks' shared main, which also answers -h and --help.
