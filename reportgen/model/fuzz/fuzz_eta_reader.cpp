// Feeds arbitrary bytes to the report file reader. A file that reads must write back, and what it
// writes must read and write again to the very same bytes.
#include "UDocument.h"
#include "UEtaFile.h"
#include "UObjetLibrary.h"
#include "UReportError.h"
#include "UReportServices.h"

#include <QDir>
#include <cstdint>
#include <cstdlib>

namespace {

struct QuietServices : reportgen::IReportServices {
    QString TempBaseFolder() const override {
        return QDir::tempPath() + QStringLiteral("/fuzz_eta_reader/");
    }
    bool ConvertOldLayout(const QString&) override { return false; }
};

const reportgen::TEtaReadOptions kNoFiles{.ExtractPictures = false, .LoadPictures = false};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QuietServices services;
    reportgen::SetReportServices(&services);
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    reportgen::TDocument document;
    try {
        reportgen::ReadReport(document, bytes, kNoFiles);
    } catch (const reportgen::EEtaFormatError&) {
        // An object library file holds one object record: try the same bytes as one.
        try {
            (void)reportgen::DecodeObjetFile(QByteArray("OBJ240") + bytes);
        } catch (const reportgen::EEtaFormatError&) {
        }
        return 0;
    }
    (void)document.FindAnchorCycle();
    const QByteArray first = reportgen::WriteReport(document);
    reportgen::TDocument again;
    reportgen::ReadReport(again, first, kNoFiles);
    if (reportgen::WriteReport(again) != first)
        std::abort();
    return 0;
}
