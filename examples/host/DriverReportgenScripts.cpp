// kalmora-host script-pdf <folder> [holder]: the burial authorisation with its scripts (the age
// at burial computed by a script field, the holder's block hidden by a script object when there
// is no holder), merged to PDF through reportgen.so's CreePDF; prints the PDF's path.
#include "HostCommands.h"
#include "HostLibrary.h"

#include "UEtaFile.h"
#include "UParam.h"
#include "reportgen_merge_ScriptSample.h"

#include "Cp1252.h"

#include <QDir>
#include <QFileInfo>

namespace host {
namespace {

using CreePDF_function = int (*)(uintptr_t, const char*, const char*, int, int, const char*,
                                 const char*);

// The report is the same with or without a holder: BuildScriptedBurialReport isn't told about one.
// The holder enters only through the merge data, so it is during CreePDF that the script decides
// whether the block is hidden.
int runScriptPdf(const QStringList& args) {
    if (args.isEmpty() || args.size() > 2)
        throw HostError(QStringLiteral("usage : kalmora-host script-pdf <dossier> [titulaire]"),
                        ExitUsage);
    const QString folder = QFileInfo(args[0]).absoluteFilePath();
    if (!QDir().mkpath(folder))
        throw HostError(QStringLiteral("Dossier impossible à créer : %1").arg(folder), ExitFailed);
    // value(1) yields an empty string when the argument is absent, so leaving the holder out and
    // passing "" have the same effect.
    const QString holder = args.value(1);
    HostLibrary lib(QStringLiteral("reportgen"));
    auto creePdf = lib.function<CreePDF_function>("CreePDF");

    reportgen::TDocument document;
    reportgen::sample::BuildScriptedBurialReport(document);
    const QString report = folder + QStringLiteral("/inhumation-scripts.eta");
    reportgen::TParam param;
    param.Silent = true;
    if (!reportgen::SauveETA(document, report, param))
        throw HostError(QStringLiteral("Impossible d'écrire %1").arg(report), ExitFailed);
    // Written before the merge because the data string refers to this file by its path. The list
    // always has 3 deceased.
    const QString list = folder + QStringLiteral("/defunts.txt");
    if (!reportgen::sample::WriteDefuntsList(list, reportgen::sample::SampleDefunts(3)))
        throw HostError(QStringLiteral("Impossible d'écrire %1").arg(list), ExitFailed);
    // Separate names let the PDFs with and without a holder stand side by side in one folder,
    // while the report and the list are overwritten by each run.
    const QString pdf = folder + (holder.isEmpty() ? QStringLiteral("/inhumation-sans-titulaire.pdf")
                                                   : QStringLiteral("/inhumation-avec-titulaire.pdf"));
    const QByteArray data = rtl::toCp1252(reportgen::sample::ScriptedBurialData(list, holder));
    const int result = creePdf(0, rtl::toCp1252(report).constData(), rtl::toCp1252(pdf).constData(),
                               0, 0, data.constData(), "Silencieux=1\r\nHidePdfCreated=1");
    // A result other than 0 ends the command with an error, and the PDF's path is then not
    // printed.
    if (result != 0)
        throw HostError(QStringLiteral("CreePDF a répondu %1").arg(result), ExitFailed);
    out(pdf);
    return ExitOk;
}

// Registered with false, like the other commands that write a PDF without opening a window.
const HostCommandRegistrar scriptPdf(
    {QStringLiteral("script-pdf"), QStringLiteral("<dossier> [titulaire]"),
     QStringLiteral("autorisation d'inhumation calculée par scripts, en PDF (reportgen.so)"), false,
     runScriptPdf});

} // namespace
} // namespace host
