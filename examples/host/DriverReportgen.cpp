// kalmora-host burial-pdf <folder> [rows]: builds a burial authorisation report (fields, the
// deceased of the grave with the total of their ages, the act number as a bar code), writes it
// with its list file into the folder, merges it with the host data string and writes it to PDF
// through reportgen.so's CreePDF, then prints the PDF's path.
#include "HostCommands.h"
#include "HostLibrary.h"

#include "UEtaFile.h"
#include "reportgen_convert_Eta1Writer.h"
#include "UParam.h"
#include "reportgen_output_Support.h"

#include "Cp1252.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace host {
namespace {

using CreePDF_function = int (*)(uintptr_t, const char*, const char*, int, int, const char*,
                                 const char*);

// Writes the .eta report and the list file first, because CreePDF receives only their paths: the
// report's as an argument, the list's inside the data string. An absent row count means 3; text
// that isn't a number clears ok and ends in the usage error, as does a negative count, while 0 is
// accepted.
int runBurialPdf(const QStringList& args) {
    bool ok = true;
    const int rows = args.size() > 1 ? args[1].toInt(&ok) : 3;
    if (args.isEmpty() || args.size() > 2 || !ok || rows < 0)
        throw HostError(QStringLiteral("usage : kalmora-host burial-pdf <dossier> [lignes]"),
                        ExitUsage);
    // Made absolute because the paths built from it are handed to the library and written into the
    // merge data.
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
    // The converted paths are temporaries that last until the call returns. The last argument
    // holds settings as key=value lines separated by CR LF. Any result other than 0 is taken as
    // failure, so the PDF's path is printed only after a 0.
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
    // The option may stand before or after the folder. For "d --screenshot a.png", at is 1;
    // removing two entries leaves just "d", which the count check below then accepts. An option
    // without a value is refused before its value is read.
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
    // Must be set before RunEtat is called, since the window is shown and captured during that
    // call.
    if (!shot.isEmpty())
        qputenv("KALMORA_SCREENSHOT", shot.toLocal8Bit());
    QByteArray path = rtl::toCp1252(report);
    // RunEtat takes this path as a non-const char*, so it gets a writable, zero-padded buffer of
    // 256 bytes instead of a literal. Report paths have to be shorter than that.
    path.resize(256, '\0');
    const QByteArray data = rtl::toCp1252(reportgen::sample::BurialData(list));
    // The third argument is the merge flag: 0 opens the designer here, while runListPreview passes
    // 1 for the merged preview.
    runEtat(0, path.data(), 0, 0, 0, "CIM", "", 1, 0, 0, "", 1, data.constData(), "");
    // The result of RunEtat isn't used; in screenshot mode the presence of the PNG decides between
    // success and failure. Without the option nothing is printed.
    if (!shot.isEmpty()) {
        if (!QFileInfo::exists(shot))
            throw HostError(QStringLiteral("Aucune fenêtre n'a été montrée"), ExitFailed);
        out(shot);
    }
    return ExitOk;
}

using OuvreFus_function = int (*)(uintptr_t, const char*, int, int);
using RunWiz_function = int (*)(uintptr_t, char*, int, int, const char*, const char*, const char*,
                                const char*, const char*);

// A list file of the deceased in the columns of the wizard's list report, long enough for
// several pages.
bool WriteLongDefuntsList(const QString& path, int rows) {
    static const char* names[] = {"DURAND", "MARTIN", "ROUX", "BERNARD", "PETIT", "MOREAU"};
    static const char* firstNames[] = {"Élise", "Marcel", "Jeanne", "Louis", "Suzanne", "André",
                                       "Yvonne", "Henri"};
    // Field declarations stand between two ":#Champs" markers and rows between two ":#Données"
    // markers; the second of these is added after the loop. The values in each row must follow the
    // order Nom, Prenom, Age, DateDeces given here.
    QString text = QStringLiteral(":#Champs\r\nC Nom\r\nC Prenom\r\nN Age\r\nD DateDeces\r\n"
                                  "R Nom\r\n:#Champs\r\n\r\n:#Données\r\n");
    for (int i = 0; i < rows; ++i) {
        // Dates advance by 97 days a row and go out as yyyyMMdd: row 1 gives 8 April 1990, written
        // 19900408.
        const QDate date = QDate(1990, 1, 1).addDays(i * 97);
        text += QStringLiteral("([[%1@#@%2@#@%3@#@%4]])\r\n")
                    .arg(QString::fromLatin1(names[(i * 6) / rows % 6]),
                         QString::fromUtf8(firstNames[i % 8]))
                    .arg(55 + (i * 7) % 40)
                    .arg(date.toString(QStringLiteral("yyyyMMdd")));
    }
    text += QStringLiteral(":#Données\r\n");
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(rtl::toCp1252(text)) > 0;
}

// kalmora-host list-preview <report.eta> <folder>: the wizard's list report of the deceased
// merged with a long list and shown in the preview through RunEtat (its first two pages written
// to "apercu.png" and "apercu-2.png"), the merged document kept in "<folder>/fusion" and opened
// in the editable preview through OuvreFus ("apercu-modifiable.png"), then the wizard through
// RunWiz ("assistant.png"). Each window is written to PNG and closed as by its close button.
int runListPreview(const QStringList& args) {
    if (args.size() != 2)
        throw HostError(QStringLiteral("usage : kalmora-host list-preview <etat.eta> <dossier>"),
                        ExitUsage);
    const QString report = QFileInfo(args[0]).absoluteFilePath();
    const QString folder = QFileInfo(args[1]).absoluteFilePath();
    if (!QFileInfo(report).isFile())
        throw HostError(QStringLiteral("État introuvable : %1").arg(report), ExitFailed);
    if (!QDir().mkpath(folder))
        throw HostError(QStringLiteral("Dossier impossible à créer : %1").arg(folder), ExitFailed);
    const QString list = folder + QStringLiteral("/defunts-longue.txt");
    if (!WriteLongDefuntsList(list, 120))
        throw HostError(QStringLiteral("Impossible d'écrire %1").arg(list), ExitFailed);
    HostLibrary lib(QStringLiteral("reportgen"));
    auto runEtat = lib.function<RunEtat_function>("RunEtat");
    auto ouvreFus = lib.function<OuvreFus_function>("OuvreFus");
    auto runWiz = lib.function<RunWiz_function>("RunWiz");
    const QString archive = folder + QStringLiteral("/fusion");
    // Cleared so that the Fusion.lfg opened later can't be one left by an earlier run.
    QDir(archive).removeRecursively();
    // Each entry is name, type letter and value, joined by "@#@". Commune carries its value
    // directly, whereas the L entry carries the path of the list file, which therefore has to be
    // written before the merge.
    const QByteArray data = rtl::toCp1252(QStringLiteral("([[Commune@#@C@#@Sénas]])([[Defunts@#@L@#@") +
                                          list + QStringLiteral("]])"));
    // ArchiveRep must name the same folder from which Fusion.lfg is opened below.
    const QByteArray extra = rtl::toCp1252(QStringLiteral("PagesParFichier=1\r\nArchiveAuto=1\r\nArchiveRep=") +
                                           archive + QStringLiteral("\r\nShowThumbnails=1"));
    QStringList written;
    // Runs one library call with the screenshot variable set for that call alone, so each window
    // gets its own PNG. The old picture is deleted first; a file found afterwards therefore proves
    // that this call showed a window.
    auto shoot = [&](const QString& name, const std::function<void()>& run) {
        const QString shot = folder + u'/' + name;
        QFile::remove(shot);
        qputenv("KALMORA_SCREENSHOT", shot.toLocal8Bit());
        run();
        qunsetenv("KALMORA_SCREENSHOT");
        if (!QFileInfo::exists(shot))
            throw HostError(QStringLiteral("Aucune fenêtre n'a été montrée pour %1").arg(name),
                            ExitFailed);
        written << shot;
    };
    shoot(QStringLiteral("apercu.png"), [&] {
        QByteArray path = rtl::toCp1252(report);
        path.resize(256, '\0');
        runEtat(0, path.data(), 1, 0, 0, "CIM", "", 1, 1, 0, "", 1, data.constData(),
                extra.constData());
    });
    // Optional: the preview's second page is listed if its file is there, and its absence is no
    // error.
    if (QFileInfo::exists(folder + QStringLiteral("/apercu-2.png")))
        written << folder + QStringLiteral("/apercu-2.png");
    shoot(QStringLiteral("apercu-modifiable.png"), [&] {
        ouvreFus(0, rtl::toCp1252(archive + QStringLiteral("/Fusion.lfg")).constData(), 1, 0);
    });
    shoot(QStringLiteral("assistant.png"), [&] {
        // This command doesn't create the report named here; it only gives the wizard a path,
        // again in a writable buffer.
        QByteArray path = rtl::toCp1252(folder + QStringLiteral("/nouvel-etat.eta"));
        path.resize(256, '\0');
        runWiz(0, path.data(), 0, 0, "CIM", "", "", data.constData(), "");
    });
    // Reached only when all three windows were captured, so a failure prints none of the paths.
    for (const QString& file : written)
        out(file);
    return ExitOk;
}

// Registration happens in the constructor, during static initialisation, so the command needs no
// call from elsewhere. The boolean is true for the commands here that open windows and false for
// those that only produce a PDF.
const HostCommandRegistrar listPreview(
    {QStringLiteral("list-preview"), QStringLiteral("<etat.eta> <dossier>"),
     QStringLiteral("liste des défunts dans l'aperçu, l'aperçu modifiable et l'assistant "
                    "(reportgen.so)"),
     true, runListPreview});

// kalmora-host old-report <folder>: writes a report of the oldest layout (a title with the
// commune's field, a text shown only for a concession number, two pages) and merges it to PDF
// through CreePDF: the report library converts it on the way through reportmigrate.so.
int runOldReport(const QStringList& args) {
    if (args.size() != 1)
        throw HostError(QStringLiteral("usage : kalmora-host old-report <dossier>"), ExitUsage);
    const QString folder = QFileInfo(args[0]).absoluteFilePath();
    if (!QDir().mkpath(folder))
        throw HostError(QStringLiteral("Dossier impossible à créer : %1").arg(folder), ExitFailed);
    // The guillemets are built from their code points; both exist in Windows-1252.
    const QString open(QChar(0x00AB)), close(QChar(0x00BB));
    // A tag is made once and reused, because the same text has to appear in an object's Chunks and
    // in its Rtf. This one becomes @«Commune000001», and its name without the digits matches the
    // Commune entry of the merge data.
    const QString field = QStringLiteral("@") + open + QStringLiteral("Commune000001") + close;
    const QString date = QStringLiteral("@") + open + QStringLiteral("DateInhumation000002") + close;
    // The opening and closing tags share the number 001 and enclose the conditional text in the
    // body's Rtf.
    const QString si = QStringLiteral("S") + open + QStringLiteral("SI [001]") + close;
    const QString finsi = QStringLiteral("S") + open + QStringLiteral("FINSI [001]") + close;
    eta1::Objet title;
    title.Caption = QStringLiteral("Titre");
    title.Width = 18.0;
    title.Chunks = {field + QStringLiteral("x2@2B")};
    title.Rtf = eta1::Rtf(QStringLiteral("Registre du cimetière de ") + field);
    eta1::Objet body;
    body.Caption = QStringLiteral("Inhumation");
    body.Section = 1;
    body.Width = 18.0;
    body.Height = 1.2;
    // Shown when the concession number is not empty ("5": different).
    body.Chunks = {date + QStringLiteral("x1B"),
                   si + QStringLiteral("04") + QStringLiteral("000010Concession5x000000"), finsi};
    body.Rtf = eta1::Rtf(QStringLiteral("Inhumation du ") + date + QStringLiteral(" ") + si +
                         QStringLiteral("dans la concession") + finsi);
    eta1::Page page = eta1::SamplePage();
    // Starts as a copy of the title and so keeps its width of 18; page, caption, chunks and text
    // are replaced. Chunks is emptied because the new text holds no tag.
    eta1::Objet second = title;
    second.Page = 2;
    second.Caption = QStringLiteral("Suite");
    second.Chunks = {};
    second.Rtf = eta1::Rtf(QStringLiteral("Page des observations"));
    const QString report = folder + QStringLiteral("/ancien-registre.eta");
    QFile file(report);
    // The page is passed twice because second sits on page 2.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(eta1::Write(QStringLiteral("ETA110"), 14, {page, page}, {title, body, second})) <= 0)
        throw HostError(QStringLiteral("Impossible d'écrire %1").arg(report), ExitFailed);
    // Closing flushes the buffered bytes, so CreePDF finds a complete file at this path.
    file.close();
    out(report);
    HostLibrary lib(QStringLiteral("reportgen"));
    auto creePdf = lib.function<CreePDF_function>("CreePDF");
    const QString pdf = folder + QStringLiteral("/ancien-registre.pdf");
    // Concession has a value, so the condition in the body holds and "dans la concession" is kept.
    // An empty value would drop those words.
    const QByteArray data = rtl::toCp1252(
        QStringLiteral("([[Commune@#@C@#@Sénas]])([[DateInhumation@#@D@#@20240311]])"
                       "([[Concession@#@C@#@B-112]])"));
    const int result = creePdf(0, rtl::toCp1252(report).constData(), rtl::toCp1252(pdf).constData(),
                               0, 0, data.constData(), "Silencieux=1\r\nHidePdfCreated=1");
    if (result != 0)
        throw HostError(QStringLiteral("CreePDF a répondu %1").arg(result), ExitFailed);
    // Seven bytes are read into eight zeroed ones, and the text printed is the six characters
    // after the first byte, the same length as "ETA110". It has to be read after CreePDF, since
    // the conversion rewrites the report under its own name.
    char version[8] = {};
    QFile converted(report);
    if (converted.open(QIODevice::ReadOnly))
        converted.read(version, 7);
    out(QStringLiteral("converti en %1").arg(QString::fromLatin1(version + 1, 6)));
    out(pdf);
    return ExitOk;
}

const HostCommandRegistrar oldReport(
    {QStringLiteral("old-report"), QStringLiteral("<dossier>"),
     QStringLiteral("état de l'ancien format converti puis fusionné en PDF (reportgen.so, "
                    "reportmigrate.so)"),
     false, runOldReport});

// Within this file the registrars are constructed in the order they are declared, so this command
// registers after list-preview and old-report.
const HostCommandRegistrar burialDesign(
    {QStringLiteral("burial-design"), QStringLiteral("<dossier> [--screenshot <png>]"),
     QStringLiteral("autorisation d'inhumation ouverte dans le concepteur (reportgen.so)"), true,
     runBurialDesign});

// The row count is optional here, whereas burial-design always writes a list of 3.
const HostCommandRegistrar burialPdf(
    {QStringLiteral("burial-pdf"), QStringLiteral("<dossier> [lignes]"),
     QStringLiteral("autorisation d'inhumation en PDF (reportgen.so)"), false, runBurialPdf});

} // namespace
} // namespace host
