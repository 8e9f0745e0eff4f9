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

using RunEtat_function = int (*)(uintptr_t, char*, int, int, int, const char*, const char*, int,
                                 int, int, const char*, int, const char*, const char*);

// kalmora-host burial-design <folder> [--screenshot <png>]: the same report opened in the
// designer through RunEtat with the merge flag 0. In screenshot mode the window that the export
// shows is written to the PNG file and closed as by its close button.
int runBurialDesign(const QStringList& args) {
    QString shot;
    QStringList rest = args;
    const int at = rest.indexOf(QStringLiteral("--screenshot"));
    if (at >= 0) {
        if (at + 1 >= rest.size())
            throw HostError(QStringLiteral("usage : kalmora-host burial-design <dossier> "
                                           "[--screenshot <png>]"),
                            ExitUsage);
        shot = QFileInfo(rest[at + 1]).absoluteFilePath();
        rest.remove(at, 2);
    }
    if (rest.size() != 1)
        throw HostError(QStringLiteral("usage : kalmora-host burial-design <dossier> "
                                       "[--screenshot <png>]"),
                        ExitUsage);
    const QString folder = QFileInfo(rest[0]).absoluteFilePath();
    if (!QDir().mkpath(folder))
        throw HostError(QStringLiteral("Dossier impossible à créer : %1").arg(folder), ExitFailed);
    HostLibrary lib(QStringLiteral("reportgen"));
    auto runEtat = lib.function<RunEtat_function>("RunEtat");
    reportgen::TDocument document;
    reportgen::sample::BuildBurialReport(document);
    const QString report = folder + QStringLiteral("/autorisation-inhumation.eta");
    reportgen::TParam param;
    param.Silent = true;
    if (!reportgen::SauveETA(document, report, param))
        throw HostError(QStringLiteral("Impossible d'écrire %1").arg(report), ExitFailed);
    const QString list = folder + QStringLiteral("/defunts.txt");
    if (!reportgen::sample::WriteDefuntsList(list, reportgen::sample::SampleDefunts(3)))
        throw HostError(QStringLiteral("Impossible d'écrire %1").arg(list), ExitFailed);
    if (!shot.isEmpty())
        qputenv("KALMORA_SCREENSHOT", shot.toLocal8Bit());
    QByteArray path = rtl::toCp1252(report);
    path.resize(256, '\0');
    const QByteArray data = rtl::toCp1252(reportgen::sample::BurialData(list));
    runEtat(0, path.data(), 0, 0, 0, "CIM", "", 1, 0, 0, "", 1, data.constData(), "");
    if (!shot.isEmpty()) {
        if (!QFileInfo::exists(shot))
            throw HostError(QStringLiteral("Aucune fenêtre n'a été montrée"), ExitFailed);
        out(shot);
    }
    return ExitOk;
}

const HostCommandRegistrar burialDesign(
    {QStringLiteral("burial-design"), QStringLiteral("<dossier> [--screenshot <png>]"),
     QStringLiteral("autorisation d'inhumation ouverte dans le concepteur (reportgen.so)"), true,
     runBurialDesign});

const HostCommandRegistrar burialPdf(
    {QStringLiteral("burial-pdf"), QStringLiteral("<dossier> [lignes]"),
     QStringLiteral("autorisation d'inhumation en PDF (reportgen.so)"), false, runBurialPdf});

} // namespace
} // namespace host
