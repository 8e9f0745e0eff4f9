// Merged documents for the preview tests: pages written into a merge folder packet by packet as
// the merge thread writes them (one page file a packet, one catalogue entry a page).
#pragma once

#include "UPageFus.h"
#include "URunState.h"

#include "Cp1252.h"
#include "RichText.h"

#include <QFile>
#include <QtEndian>

#include <vector>

namespace preview {

inline QByteArray Rtf(const QString& text) {
    richtext::TRichText rt;
    rt.SetPlainText(text);
    return rt.Rtf();
}

// A page of three bands (3 cm, 2 cm, 4 cm), one text object in each but the last, which holds
// two; the first text tells the page.
inline std::unique_ptr<reportgen::TPageFus> Page(int number, const QString& extra = QString()) {
    auto page = std::make_unique<reportgen::TPageFus>();
    page->LeftMargin = page->RightMargin = page->TopMargin = page->BottomMargin = 1.0;
    const double heights[3] = {3.0, 2.0, 4.0};
    for (int b = 0; b < 3; ++b) {
        auto band = std::make_unique<reportgen::TBandeFus>();
        band->Height = heights[b];
        const int objects = b == 2 ? 2 : 1;
        for (int i = 0; i < objects; ++i) {
            auto o = std::make_unique<reportgen::TObjetFus>();
            o->Name = QStringLiteral("Texte %1-%2").arg(b).arg(i);
            o->Left = 1.0 + 5.0 * i;
            o->Top = 0.5;
            o->Width = 4.0;
            o->Height = 1.0;
            o->Text = Rtf(b == 0 && i == 0 ? QStringLiteral("Page %1%2").arg(number).arg(extra)
                                           : QStringLiteral("Bande %1").arg(b));
            band->Objets.push_back(std::move(o));
        }
        page->Bandes.push_back(std::move(band));
    }
    return page;
}

// Appends one packet (a new page file) of the pages numbered first.. to the folder.
inline void WritePacket(reportgen::TFusionFolder& folder, int fileNumber, int first, int count) {
    QByteArray header(12, '\0');
    header[0] = 6;
    memcpy(header.data() + 1, "ETA260", 6);
    qToLittleEndian<quint32>(quint32(count), header.data() + 8);
    QByteArray body = header, entries;
    for (int i = 0; i < count; ++i) {
        QByteArray e(6, '\0');
        qToLittleEndian<quint16>(quint16(fileNumber), e.data());
        qToLittleEndian<qint32>(qint32(body.size()), e.data() + 2);
        entries += e;
        body += reportgen::CompressPage(*Page(first + i + 1));
    }
    QMutexLocker locker(&folder.Lock);
    QFile file(folder.PageFilePath(fileNumber));
    file.open(QIODevice::WriteOnly);
    file.write(body);
    file.close();
    QFile catalogue(folder.CataloguePath());
    catalogue.open(QIODevice::WriteOnly | QIODevice::Append);
    catalogue.write(entries);
}

// The run's merge folder set to path with packets of the given sizes, as a finished merge.
inline void UseFolder(const QString& path, const std::vector<int>& packets) {
    reportgen::TRunState& run = reportgen::RunState();
    run.Folder.SetPath(path + QLatin1Char('/'));
    QFile::remove(run.Folder.CataloguePath());
    int first = 0;
    for (size_t f = 0; f < packets.size(); ++f) {
        WritePacket(run.Folder, int(f), first, packets[f]);
        first += packets[f];
    }
    run.PagesWritten = first;
    run.PagesMerged = first;
    run.Merging = false;
}

} // namespace preview
