// The merge: a report (pages, sections, bands, objects) filled with the run's data into merged
// pages, written in packets into a merge folder by a worker thread while readers may load the
// pages already listed. Text objects are merged and laid out in a rich-text document owned by
// the worker, so the worker never waits for the user-interface thread; notifications go out
// through a callback that must not block (post them to the windows). The folder's lock is held
// only while files are written.
//
// Not here: object scripts (script objects run nothing, script fields merge as empty texts),
// printing and PDF of packets (the caller reads the folder), the progress window.
#pragma once

#include "UDocument.h"
#include "UPageFus.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <atomic>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace richtext {
class TRichText;
}

namespace reportgen {

class TReportData;
class TParam;
class TTextMerge;

// Messages of the merge (wParam, lParam as the windows expect them).
enum : int {
    fmProgressStatus = 1,
    fmProgressBar = 2,
    fmProgressPosition = 3,
    fmRowCounter = 5,
    fmPage = 6,
    fmRow = 7,
    fmPagesWritten = 101,
    fmMergingPage = 103,
    fmFinished = 200
};

struct TMergeSettings {
    int PacketSize = 20;   // pages per packet; 0: one packet at the end
    QString ReportPath;    // ".\" pictures and RTF documents
    QString LibraryFolder; // second place of ".\" pictures
    QString Language = QStringLiteral("FRA");
    QChar FillChar; // line filling; null for none
    bool DesignerRun = false;
    bool MergeWholeDocument = true;
    bool UseGlobalList = true;
    double UnbreakableObjectCm = 0.0;    // "Objet Inseccable" in millimetres / 10
    const class TParam* Param = nullptr; // RTF exports
    // Each page is also handed over as soon as it is merged (TakeReadyPage), before its packet
    // is written: a reader that draws them need not wait for a whole packet.
    bool HandEachPage = false;
};

// Deletes the previous folder (traced only when that fails) and makes a new one below base:
// "Fusion/<8 hex>.tmp" with a counter, or "Fus<8 hex tick><4 hex random>.tmp".
QString NewFusionFolder(const QString& base, bool counted, QString& previous);

class TThreadFusion {
public:
    TThreadFusion(TDocument& document, TReportData& data, TFusionFolder& folder,
                  TMergeSettings settings);
    ~TThreadFusion();

    // Runs Execute on a worker thread; Wait joins it.
    void Start();
    void Wait();
    bool Running() const { return m_running.load(); }
    void RequestStop() { m_terminate = true; }

    // The whole merge on the calling thread, the last packet included.
    void Execute();

    std::function<void(int wParam, int lParam)> Notify;

    int PagesMerged() const { return m_pagesMerged.load(); }
    int PagesWritten() const { return m_pagesWritten.load(); }
    // With HandEachPage, the pages merged so far, in order; each is taken once.
    int PagesReady() const { return m_pagesReady.load(); }
    // The page after the last one taken, serialized (TPageFus::Deserialize); false when none is
    // ready.
    bool TakeReadyPage(QByteArray& page);
    QStringList Errors() const { return m_errors; }

    // Writes the queued pages as one packet; false when the catalogue or page file failed (the
    // pages stay queued).
    bool WritePages();

    // One object merged (public for the object tests); null when it is not placed.
    std::unique_ptr<TObjetFus> MergeObjet(TObjet& objet, TBandeFus* band, bool fixedBand,
                                          double bandHeight);

private:
    // The kinds drawn as a text: laid out into m from the kind's rich text, a text of fixed
    // band not passing the band's foot.
    void MergeText(TObjetFus& m, TObjet& objet, const TTextMerge& textKind, bool fixedBand,
                   double bandHeight);
    struct TKindContext;
    // Placed under its anchor when the band holds it.
    static std::unique_ptr<TObjetFus> Anchored(std::unique_ptr<TObjetFus> merged,
                                               const TObjet& objet, TBandeFus* band);
    struct Impl;
    std::unique_ptr<Impl> d;
    TDocument& m_document;
    TReportData& m_data;
    TFusionFolder& m_folder;
    TMergeSettings m_settings;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_terminate{false};
    std::atomic<int> m_pagesMerged{0};
    std::atomic<int> m_pagesWritten{0};
    int m_fileCounter = 0;
    QStringList m_errors;
    std::vector<std::unique_ptr<TPageFus>> m_queue;
    // With HandEachPage, the queued pages are compressed on a thread of their own while the
    // merge goes on; beside m_queue (none: compressed when written).
    struct TCompressor;
    std::unique_ptr<TCompressor> m_compressor;
    std::vector<std::shared_future<QByteArray>> m_streams;
    void Queued(const TPageFus& page);
    QMutex m_readyLock;
    std::deque<QByteArray> m_ready;
    std::atomic<int> m_pagesReady{0};
    bool m_handing = false; // false once a page could not be compressed

    friend struct Impl;
};

// Where the next packet handed over from the written pages ends (exclusive): packets are counted
// from the first page, packetSize pages each (0: all written pages), so a reader that looks late
// still gets the same packets as one that looks after every packet.
int NextPacketEnd(int handed, int written, int packetSize);

// Copies the merged document of mergeFolder ("Fusion.lfg" and every "Tmp-*.fus") into the
// run's archive folder, replacing files of the same names. Only when the run archives
// ("ArchiveAuto") and its archive folder exists or can be made. With ask on, a folder that
// already holds a "*.lfg" file asks before replacing it (a silent run asks nothing and replaces);
// No copies nothing. True when the document was copied.
bool ArchiveFusion(const TParam& param, const QString& mergeFolder, bool ask);

// Objects reordered so that an anchor comes before what hangs under it; anchors that form a loop
// are left in place (the ordering always ends).
void OrderAnchoredObjets(TDocument& document);

} // namespace reportgen
