// Any bytes as a host's data: before the first NUL byte the data string (given as it is, or
// by the path of a file holding it when it starts with "@"), after it a list file that the data
// string names as "Liste". Every list opens, reads to its end row by row and closes.
#include "UDonnees.h"
#include "UGlobals.h"

#include "Cp1252.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace reportgen;

namespace {

QString g_folder;

void writeFile(const QString& name, const QByteArray& bytes) {
    QFile f(QDir(g_folder).filePath(name));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

void walk(TListe& liste, TReportData& data) {
    if (!OpenListe(liste, &data))
        return;
    for (int rows = 0; !liste.EndOfData && rows < 100000; ++rows) {
        for (const auto& f : liste.Fields)
            data.ResolveChamp(liste.Name + QStringLiteral("::") + f->Name);
        NextListe(liste, &data);
        if (rows % 7 == 3)
            ParseListePreviousRow(liste, &data);
    }
    CloseListe(liste);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static QTemporaryDir dir;
    g_folder = dir.path();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    const void* nul = std::memchr(bytes, 0, size);
    const size_t split = nul ? size_t(static_cast<const char*>(nul) - bytes) : size;
    QByteArray text(bytes, qsizetype(split));
    // Files outside the folder are the host's business, not the reader's: no drive, share,
    // parent or absolute paths (a data string naming /dev/zero reads for ever).
    if (text.contains(":\\") || text.contains("\\\\") || text.contains("..") || text.contains('/'))
        return 0;
    writeFile(QStringLiteral("liste.txt"),
              nul ? QByteArray(bytes + split + 1, qsizetype(size - split - 1)) : QByteArray());
    text.prepend("([[Liste@#@L@#@.\\liste.txt]])");
    QString given = rtl::fromCp1252(text);
    if (text.startsWith("([[Liste@#@L@#@.\\liste.txt]])@")) {
        writeFile(QStringLiteral("donnees.txt"), text);
        given = QStringLiteral(".\\donnees.txt");
    }
    TReportData report;
    QString kept;
    ParseReportData(report, given, QDir(g_folder).filePath(QStringLiteral("etat.eta")),
                    QStringLiteral("Liste"), &kept);
    for (const auto& liste : report.Lists)
        walk(*liste, report);
    if (report.GlobalList)
        walk(*report.GlobalList, report);
    for (const auto& c : report.SingleFields)
        if (!c->Name.contains(QStringLiteral("::")) && report.ResolveChamp(c->Name) == nullptr)
            std::abort(); // a stored field must be found by its own name
    return 0;
}
