// designer-gallery <folder> [--pdf]: opens the report designer's dialogs and each page of the
// creation wizard offscreen on fixtures and writes one picture of each into the folder; with
// --pdf it also saves the list report that the wizard builds from presets, its list file, and
// merges it to PDF through the report library beside the program.
#include "GalleryShots.h"
#include "UProgramArgs.h"

#include "GalleryFixtures.h"
#include "UEtaFile.h"
#include "UFAssist.h"
#include "UGlobals.h"
#include "UOptions.h"
#include "UParam.h"

#include "Cp1252.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QLocale>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

using namespace reportgen;

namespace {

using CreePDF_function = int (*)(quintptr, const char*, const char*, int, int, const char*,
                                 const char*);

// Returns the program's exit code: 0 once the PDF is merged, 1 at the first step that fails. The
// steps depend on each other: the report and the list file must be on disk before CreePDF is given
// their paths.
int MergeToPdf(const QString& folder) {
    gallery::FillData(ReportData());
    TParam& param = *Globals().Param;
    // The presets go into param before the document and the wizard receive it.
    param.WizardLines = gallery::DemoPresets();
    param.OwnerCode = QStringLiteral("CIM");
    TDocument& document = Document();
    document.NewReport(param);
    TFAssist wizard(nullptr, document, ReportData(), param, Options());
    // The clerk adds a page footer with the page number on the right.
    wizard.cbPied->setChecked(true);
    wizard.cbFooter[0]->setChecked(true);
    wizard.edFooter[0]->setText(QStringLiteral("Cimetière de Sénas"));
    wizard.cbFooter[2]->setChecked(true);
    // U+00A4 is given by number, directly before the bracketed field; in code page 1252 it is the
    // single byte A4.
    wizard.edFooter[2]->setText(QStringLiteral("Page ") + QChar(0xA4) +
                                QStringLiteral("[_Variables:Numéro de page]"));
    wizard.Finish();
    const QString report = folder + QStringLiteral("/liste-defunts.eta");
    // Set after the wizard has finished and before the save, which takes the same param.
    param.Silent = true;
    if (!SauveETA(document, report, param)) {
        std::fprintf(stderr, "Impossible d'écrire %s\n", qPrintable(report));
        return 1;
    }
    const QString list = folder + QStringLiteral("/defunts.txt");
    if (!gallery::WriteDefunts(list))
        return 1;
    // The full path ties the merge to the library in the program's own folder, not one found on
    // the system's search path.
    QLibrary lib(QCoreApplication::applicationDirPath() + QStringLiteral("/reportgen.so"));
    // resolve loads the library if needed and gives null when either the library or the symbol is
    // missing. The cast is unchecked, so CreePDF_function must match the exported signature
    // exactly.
    auto creePdf = reinterpret_cast<CreePDF_function>(lib.resolve("CreePDF"));
    if (!creePdf) {
        std::fprintf(stderr, "%s\n", qPrintable(lib.errorString()));
        return 1;
    }
    const QString pdf = folder + QStringLiteral("/liste-defunts.pdf");
    // Each ([[...]]) record holds a name, a type letter and a value, separated by @#@. For the
    // list the value is a path: with the folder /tmp/galerie it reads
    // ([[Defunts@#@L@#@/tmp/galerie/defunts.txt]]).
    const QByteArray data = rtl::toCp1252(
        QStringLiteral("([[Commune@#@C@#@Sénas]])([[Defunts@#@L@#@") + list + QStringLiteral("]])"));
    // The converted paths are temporaries that live until the end of this statement, so their
    // pointers are valid during the call but not after it.
    const int result = creePdf(0, rtl::toCp1252(report).constData(), rtl::toCp1252(pdf).constData(),
                               0, 0, data.constData(), "Silencieux=1\r\nHidePdfCreated=1");
    if (result != 0) {
        std::fprintf(stderr, "CreePDF a répondu %d\n", result);
        return 1;
    }
    std::printf("%s\n%s\n", qPrintable(report), qPrintable(pdf));
    return 0;
}

// The offscreen platform's notes about what it cannot do (raise, grab) are noise here.
void QuietHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Matched on the start of the text; other messages go to stderr without their type or source
    // position.
    if (message.startsWith(QLatin1String("This plugin does not support")) ||
        message.startsWith(QLatin1String("QStandardPaths:")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(message));
    if (type == QtFatalMsg)
        std::abort();
}

} // namespace

// Arguments are checked first, then the environment is set, then Qt and the report unit start, in
// that order.
int main(int argc, char** argv) {
    const QString usage = QStringLiteral(
        "Usage : designer-gallery <dossier> [--pdf]\n"
        "Écrit dans le dossier une image de chaque fenêtre du concepteur d'états ; avec --pdf,\n"
        "la liste que crée l'assistant, fusionnée en PDF.\n"
        "Exemple : designer-gallery /tmp/galerie");
    {
        // Done before QApplication exists, so help and usage errors need no platform plugin. A
        // negative rc means carry on; any other value is the exit code.
        const QStringList given = commun::ProgramArguments(argc, argv);
        if (const int rc = commun::CheckProgramArguments(given, usage, {QStringLiteral("--pdf")});
            rc >= 0)
            return rc;
        // The folder must come first and --pdf may only follow it: "--pdf /tmp/galerie" is
        // refused. Past this test, args[0] below is the folder.
        if (given.isEmpty() || given.size() > 2 || given[0] == QLatin1String("--pdf") ||
            (given.size() == 2 && given[1] != QLatin1String("--pdf"))) {
            commun::PrintError(
                QStringLiteral("designer-gallery : il faut le dossier des images\n") + usage);
            return commun::UsageExitCode;
        }
    }
    // A platform chosen by the caller is kept; an unset or empty variable becomes offscreen.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // Installed ahead of QApplication so that messages from its start-up pass through the filter
    // too.
    qInstallMessageHandler(QuietHandler);
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const QStringList args = app.arguments().mid(1);
    // Made absolute because the path is also stored in environment variables and in the merge
    // data.
    const QString folder = QFileInfo(args[0]).absoluteFilePath();
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "Dossier impossible à créer : %s\n", qPrintable(folder));
        return 1;
    }
    // The registry trees stay in the folder unless the caller chose others.
    if (qgetenv("KALMORA_REGISTRY_USER").isEmpty())
        qputenv("KALMORA_REGISTRY_USER", (folder + QStringLiteral("/registry-user.ini")).toUtf8());
    if (qgetenv("KALMORA_REGISTRY_MACHINE").isEmpty())
        qputenv("KALMORA_REGISTRY_MACHINE", (folder + QStringLiteral("/registry-machine.ini")).toUtf8());
    // From here on there is no early return: both branches set status and reach DoneReportgenUnit.
    InitReportgenUnit();
    // Unlike folder, LibraryFolder carries a trailing slash.
    Globals().LibraryFolder = folder + QLatin1Char('/');
    LoadOptions(Globals().LibraryFolder);
    int status = 0;
    if (args.size() == 2 && args[1] == QLatin1String("--pdf")) {
        status = MergeToPdf(folder);
    } else {
        const QStringList written = gallery::WriteAllShots(folder);
        for (const QString& file : written)
            std::printf("%s\n", qPrintable(file));
        // A single written picture is enough for success; only an empty list gives 1.
        status = written.isEmpty() ? 1 : 0;
    }
    DoneReportgenUnit();
    return status;
}
