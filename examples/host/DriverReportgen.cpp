// kalmora-host burial-pdf <folder> [rows]: builds a burial authorisation report (fields, the
// deceased of the grave with the total of their ages, the act number as a bar code), writes it
// with its list file into the folder, merges it with the host data string and writes it to PDF
// through reportgen.so's CreePDF, then prints the PDF's path.
#include "HostCommands.h"
#include "HostLibrary.h"

#include "UEtaFile.h"
#include "UParam.h"
#include "reportgen_output_Support.h"

#include "Cp1252.h"

#include <QDir>
#include <QFileInfo>

namespace host {
namespace {

using CreePDF_function = int (*)(uintptr_t, const char*, const char*, int, int, const char*,
                                 const char*);

int runBurialPdf(const QStringList& args) {
    bool ok = true;
    const int rows = args.size() > 1 ? args[1].toInt(&ok) : 3;
    if (args.isEmpty() || args.size() > 2 || !ok || rows < 0)
        throw HostError(QStringLiteral("usage : kalmora-host burial-pdf <dossier> [lignes]"),
                        ExitUsage);
    const QString folder = QFileInfo(args[0]).absoluteFilePath();
    if (!QDir().mkpath(folder))
        throw HostError(QStringLiteral("Dossier impossible à créer : %1").arg(folder), ExitFailed);
    HostLibrary lib(QStringLiteral("reportgen"));
    auto creePdf = lib.function<CreePDF_function>("CreePDF");

    reportgen::TDocument document;
    reportgen::sample::BuildBurialReport(document);
    const QString report = folder + QStringLiteral("/autorisation-inhumation.eta");
    reportgen::TParam param;
    param.Silent = true;
    if (!reportgen::SauveETA(document, report, param))
        throw HostError(QStringLiteral("Impossible d'écrire %1").arg(report), ExitFailed);
    const QString list = folder + QStringLiteral("/defunts.txt");
    if (!reportgen::sample::WriteDefuntsList(list, reportgen::sample::SampleDefunts(rows)))
        throw HostError(QStringLiteral("Impossible d'écrire %1").arg(list), ExitFailed);
    const QString pdf = folder + QStringLiteral("/autorisation-inhumation.pdf");
    const QByteArray data = rtl::toCp1252(reportgen::sample::BurialData(list));
    const int result = creePdf(0, rtl::toCp1252(report).constData(), rtl::toCp1252(pdf).constData(),
                               0, 0, data.constData(), "Silencieux=1\r\nHidePdfCreated=1");
    if (result != 0)
        throw HostError(QStringLiteral("CreePDF a répondu %1").arg(result), ExitFailed);
    out(pdf);
    return ExitOk;
}

const HostCommandRegistrar burialPdf(
    {QStringLiteral("burial-pdf"), QStringLiteral("<dossier> [lignes]"),
     QStringLiteral("autorisation d'inhumation en PDF (reportgen.so)"), false, runBurialPdf});

} // namespace
} // namespace host
