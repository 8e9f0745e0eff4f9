/*
 * Merges a report document with its data into finished pages and writes them in packets to a merge
 * folder. Start runs Execute on a thread of its own; Execute prepares variables, object order and
 * conditions, then has Impl go through pages, sections, bands and objects, once or once per row of
 * the global list. Impl fills one page at a time and counts down the height left on it; EndPage
 * moves the page to the queue, adds its footer, announces it through Queued and calls WritePages
 * when a packet is full. WritePages puts the compressed pages in a numbered file and then lists
 * them in the catalogue, which is the order a reader depends on. Stopping is cooperative:
 * m_terminate is looked at when a page ends and becomes Impl's stop flag, which the loops test.
 */
#include "UThreadFusion.h"

#include "RtlOwnFile.h"

#include "UConditions.h"
#include "UDonnees.h"
#include "UFormats.h"
#include "UGlobals.h"
#include "UObjetMerge.h"
#include "UParam.h"
#include "UReportError.h"
#include "UReportServices.h"
#include "URuptures.h"
#include "UScript.h"
#include "UStatus.h"

#include "Cp1252.h"
#include "Dialogs.h"
#include "RichText.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>

namespace reportgen {

using richtext::TRichText;

namespace {

// Compared as a whole with a band's name in TraiteBande, so the trailing space is part of it.
const QString kFinDeListe = QStringLiteral("Fin de Liste ");
// A twip is 1/1440 inch, and 1440 / 2.54 = 566.929 twips per centimetre.
double TwipsToCm(double twips) {
    return twips / 566.929;
}

// The path of a ".\" file inside folder, or empty when it would leave the folder.
QString InsideFolder(const QString& folder, const QString& relative) {
    if (folder.isEmpty())
        return QString();
    // Links in the folder's own path are resolved first, so that both comparisons below work on
    // real paths. The result is empty when the folder does not exist.
    const QString root = QDir(folder).canonicalPath();
    if (root.isEmpty())
        return QString();
    QString rel = relative;
    rel.replace(u'\\', u'/');
    // cleanPath folds ".." away before the test: with root "/rep", "..\x.png" becomes "/x.png" and
    // is refused. The slash after root matters, since without it "/rep2/x.png" would pass as being
    // inside "/rep".
    const QString joined = QDir::cleanPath(root + u'/' + rel);
    if (!joined.startsWith(root + u'/'))
        return QString();
    // The canonical path is empty for a file that does not exist; the joined path is then still
    // returned, so callers have to test for existence themselves.
    const QString canonical = QFileInfo(joined).canonicalFilePath();
    if (!canonical.isEmpty() && !canonical.startsWith(root + u'/'))
        return QString(); // a link that leads out
    return joined;
}

} // namespace

// ---------------------------------------------------------------------------------------------

QString NewFusionFolder(const QString& base, bool counted, QString& previous) {
    // Deletes the folder named by previous, makes a new one and stores its path back in previous,
    // so the caller must pass the same string each time. The counter is shared by all callers in
    // the process.
    static std::atomic<int> counter{0};
    if (!previous.isEmpty()) {
        Trace(QString::fromUtf8("Suppression du dossier de fusion pr\xc3\xa9"
                                "c\xc3\xa9"
                                "dent ") +
              previous);
        // A folder that cannot be removed is only traced; the new merge goes on in a folder of its
        // own.
        if (!QDir(previous).removeRecursively())
            Trace(QStringLiteral("RemoveDir  ") + previous + QStringLiteral(": ") +
                  QStringLiteral("suppression impossible"));
    }
    QString folder = base;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    if (counted) {
        // The counter is written as 8 upper-case hex digits: the value 26 gives
        // "Fusion/0000001A.tmp/".
        folder += QStringLiteral("Fusion/") +
                  QString::number(uint(counter++), 16).rightJustified(8, u'0').toUpper() +
                  QStringLiteral(".tmp/");
    } else {
        // Without a counter the name joins the low 32 bits of the clock in milliseconds with 4
        // random hex digits, so that two merges started in the same millisecond are unlikely to
        // share a folder.
        folder += QStringLiteral("Fus") +
                  QString::number(quint32(QDateTime::currentMSecsSinceEpoch()), 16)
                      .rightJustified(8, u'0')
                      .toUpper() +
                  QString::number(QRandomGenerator::global()->bounded(65535), 16)
                      .rightJustified(4, u'0')
                      .toUpper() +
                  QStringLiteral(".tmp/");
    }
    // Its pages carry the names of the deceased: the user's alone, wherever it is made.
    QDir().mkpath(QFileInfo(QDir::cleanPath(folder)).absolutePath());
    rtl::MakeOwnFolder(folder);
    previous = folder;
    Trace(QStringLiteral("Initialisation du nouveau dossier de fusion ") + folder);
    return folder;
}

// Returns true only when every file was copied. Archiving turned off, no merged catalogue, a
// target that cannot be made and a "no" from the user all give false.
bool ArchiveFusion(const TParam& param, const QString& mergeFolder, bool ask) {
    if (!param.ArchiveAuto || param.ArchiveFolder.isEmpty())
        return false;
    const QDir source(mergeFolder);
    if (!QFileInfo::exists(source.filePath(QStringLiteral("Fusion.lfg"))))
        return false; // nothing was merged
    const QString target = HostPath(param.ArchiveFolder);
    if (!QDir().mkpath(target))
        return false;
    const QDir archive(target);
    // Archiving a document onto itself would delete it before the copy.
    if (source.canonicalPath() == archive.canonicalPath())
        return false;
    // The question is put only when the archive already holds a catalogue. A silent run, or a call
    // with ask false, replaces it without asking.
    if (ask && !param.Silent &&
        !archive.entryList({QStringLiteral("*.lfg")}, QDir::Files).isEmpty()) {
        const QString question =
            QString::fromUtf8("Le r\xc3\xa9pertoire d'archivage contient d\xc3\xa9j\xc3\xa0\n"
                              "un \xc3\xa9tat fusionn\xc3\xa9.\n"
                              "Souhaitez-vous le remplacer ?");
        if (dialogs::MessageDlg(question, dialogs::mtConfirmation,
                                dialogs::MsgDlgButtons{dialogs::mbYes, dialogs::mbNo}) !=
            dialogs::mrYes)
            return false;
    }
    QStringList names{QStringLiteral("Fusion.lfg")};
    names << source.entryList({QStringLiteral("Tmp-*.fus")}, QDir::Files, QDir::Name);
    bool copied = true;
    for (const QString& name : names) {
        const QString from = source.filePath(name), to = archive.filePath(name);
        // A page file that has gone since the folder was listed is passed over and does not count
        // as a failure.
        if (!QFileInfo::exists(from))
            continue;
        // QFile::copy refuses to overwrite, so the old file has to go first. One failed copy does
        // not stop the others, but it makes the result false.
        QFile::remove(to);
        if (!QFile::copy(from, to)) {
            Trace(QStringLiteral("Archivage impossible : ") + to);
            copied = false;
        }
    }
    return copied;
}

// Puts each anchor before the objects that hang from it, because Anchored can only find objects
// already merged into the band. With B anchored to A, the order B, A becomes A, B.
void OrderAnchoredObjets(TDocument& document) {
    auto& objets = document.Objets;
    const size_t n = objets.size();
    // Each exchange moves an anchor ahead; a loop of anchors would exchange forever, so the
    // number of exchanges is bounded.
    size_t budget = n * n + 1;
    bool changed = true;
    // After an exchange the scan starts again from the first object, since the anchor just moved
    // forward may itself have an anchor further on. Two objects anchored to each other use up the
    // budget of 2 × 2 + 1 = 5 exchanges and the loop ends.
    while (changed && budget > 0) {
        changed = false;
        for (size_t i = 0; i < n && !changed; ++i) {
            const QString& anchor = objets[i]->Anchor;
            if (anchor.isEmpty() || anchor == kNoAnchor)
                continue;
            // Only later positions are searched: an anchor that already stands earlier needs no
            // move.
            for (size_t j = i; j < n; ++j) {
                if (j != i && SameTextAscii(objets[j]->Name, anchor)) {
                    std::swap(objets[i], objets[j]);
                    changed = true;
                    --budget;
                    break;
                }
            }
        }
    }
    if (budget == 0)
        Trace(QStringLiteral("Ancrages en boucle : ordre laissé tel quel"));
}

// ---------------------------------------------------------------------------------------------

struct TThreadFusion::Impl {
    TThreadFusion& t;
    TPage* page = nullptr;
    int pageIndex = 0;
    int sectionIndex = 0;
    TSection* section = nullptr;
    // The page being filled. EndPage moves it into the queue and leaves this null until NewPage
    // makes the next one, so code that runs after a page change must test it.
    std::unique_ptr<TPageFus> fus;
    TListe* liste = nullptr;
    int row = 0;
    // Height in centimetres still free for bands on the current page, with the footer's space
    // already taken off by NewPage.
    double remaining = 0;
    bool stop = false;
    // The band whose page break is opening the current page, null otherwise; it tells NewPage
    // where to stop repeating bands.
    TBande* breakBand = nullptr;
    std::vector<TObjetFus*> images;
    // The parsed content of each text object, read once per object and shared; Template fills it.
    QHash<const TObjet*, std::shared_ptr<TRichText>> templates;
    // Objects by page, section and band index, in document order. Execute fills it after the
    // anchors are ordered, so that order carries over to merging.
    std::map<std::tuple<int, int, int>, std::vector<TObjet*>> bandObjets;
    TChamp* pageNumber = nullptr;
    // The printed page number. It can go back to 0 for each row of the global list, unlike
    // m_pagesMerged, which counts all pages of the run.
    int pageCounter = 0;
    int statusPage = 0; // pages merged at the last "page" status line

    // Two hardware threads are left to others and at most three helpers are used: 8 threads give 3
    // helpers, 4 give 2, and 2 or fewer give none. hardware_concurrency may return 0, which the
    // lower bound also turns into 0.
    explicit Impl(TThreadFusion& owner) : t(owner) {
        // the cells of a row are laid out side by side: their layout is most of a merge's time
        rows.MeasureAside(qBound(0, int(std::thread::hardware_concurrency()) - 2, 3));
    }

    TReportData& data() { return t.m_data; }
    TDocument& doc() { return t.m_document; }

    void Progress() {
        // Hosts without a window follow the merge by its status lines: one a new page.
        const int merged = t.m_pagesMerged.load();
        if (merged != statusPage) {
            statusPage = merged;
            WriteStatus(QStringLiteral("page"), QString::number(merged));
        }
        // Notify is optional and is called on the thread that merges, so a window behind it has to
        // pass the news to its own thread. Rows are reported from 1.
        if (t.Notify) {
            t.Notify(fmPage, t.m_pagesMerged.load());
            t.Notify(fmRowCounter, liste ? 1 : 0);
            if (liste)
                t.Notify(fmRow, row + 1);
        }
    }

    // ---- variables
    TChamp* Variable(const QString& name, char letter) {
        // An existing variable is reused, so merging the same data again does not add duplicates.
        // Variables are held by unique_ptr, so the returned pointer, such as pageNumber, stays
        // good when the vector grows.
        if (TChamp* v = FindChamp(data().Variables, name))
            return v;
        data().Variables.push_back(std::make_unique<TChamp>(name, letter));
        return data().Variables.back().get();
    }

    // Must run before SetPage, which writes through pageNumber. Dates are stored as yyyyMMdd and
    // times as HHmm, the plain texts that the 'D' and 'H' fields are formatted from.
    void InitVariables() {
        const QDateTime now = QDateTime::currentDateTime();
        pageNumber = Variable(QString::fromUtf8("_Variables:Num\xc3\xa9ro de page"), 'N');
        pageNumber->Value = QStringLiteral("0");
        pageCounter = 0;
        Variable(QString::fromUtf8("_Variables:Date syst\xc3\xa8me"), 'D')->Value =
            now.toString(QStringLiteral("yyyyMMdd"));
        Variable(QString::fromUtf8("_Variables:Heure syst\xc3\xa8me"), 'H')->Value =
            now.toString(QStringLiteral("HHmm"));
        const TEntete& h = doc().Header;
        Variable(QStringLiteral("_Variables:Auteur"), 'C')->Value = h.Author;
        Variable(QStringLiteral("_Variables:Titre"), 'C')->Value = h.Title;
        Variable(QStringLiteral("_Variables:Version"), 'C')->Value = h.Version;
        Variable(QStringLiteral("_Variables:Commentaires"), 'C')->Value = h.Comment;
        auto dt = [](double days) {
            // The document header counts days from 30 December 1899 with the time as a fraction:
            // 1.5 is 31 December 1899 at 12:00.
            return QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addMSecs(qint64(days * 86400000.0));
        };
        Variable(QString::fromUtf8("_Variables:Date de cr\xc3\xa9"
                                   "ation"),
                 'D')
            ->Value = dt(h.CreationTime).toString(QStringLiteral("yyyyMMdd"));
        Variable(QString::fromUtf8("_Variables:Heure de cr\xc3\xa9"
                                   "ation"),
                 'H')
            ->Value = dt(h.CreationTime).toString(QStringLiteral("HHmm"));
        Variable(QStringLiteral("_Variables:Date de modification"), 'D')->Value =
            dt(h.SaveTime).toString(QStringLiteral("yyyyMMdd"));
        Variable(QStringLiteral("_Variables:Heure de modification"), 'H')->Value =
            dt(h.SaveTime).toString(QStringLiteral("HHmm"));
    }

    // The counter and the variable that prints it change together; setting one alone would print a
    // wrong number.
    void SetPage(int n) {
        pageCounter = n;
        pageNumber->Value = QString::number(n);
    }

    // ---- pages
    bool IsLabel() const { return page && page->Mode == 1; }

    void NewPage(bool continuation) {
        Trace(QStringLiteral("Nouvelle page de fusion"));
        fus = std::make_unique<TPageFus>();
        // The number goes up before the page header is merged, so the header already prints the
        // new page's number.
        SetPage(pageCounter + 1);
        ++t.m_pagesMerged;
        Progress();
        fus->Mode = quint8(page->Mode);
        fus->Orientation = page->Orientation;
        fus->PaperHeight = page->PaperHeight;
        fus->PaperWidth = page->PaperWidth;
        fus->LeftMargin = page->LeftMargin;
        fus->TopMargin = page->TopMargin;
        fus->RightMargin = page->RightMargin;
        fus->BottomMargin = page->BottomMargin;
        remaining = page->PaperHeight - page->TopMargin - page->BottomMargin;
        // The header is merged here, on each new page, and takes its height from remaining.
        // TraiteSection puts the previous section back only when there was one, so section and its
        // index are saved and restored around the call.
        if (!page->Sections.empty() && page->Sections.front()->Kind == skPageHeader) {
            TSection* saved = section;
            const int savedIndex = sectionIndex;
            TraiteSection(*page->Sections.front());
            section = saved;
            sectionIndex = savedIndex;
        }
        // Bands marked to repeat come back only when an open list runs on past its first row.
        // Label pages and the filler page made for an odd start do not get them.
        if (continuation && page->Mode == 0 && liste && section && section->Kind == skList &&
            !liste->FirstRow) {
            for (auto& band : section->Bands) {
                // The band that asked for this page is merged by its own TraiteBande right after,
                // and the bands that follow it come in their turn; repeating them here would print
                // them twice.
                if (band.get() == breakBand)
                    break;
                if (band->RepeatOnEachPage && band->Visible)
                    TraiteBande(*band, false, false, true);
            }
        }
        if (!page->Sections.empty() && page->Sections.back()->Kind == skPageFooter &&
            !page->Sections.back()->Bands.empty())
            remaining -= page->Sections.back()->Bands.front()->Height + 0.15;
    }

    void EndPage() {
        Trace(QStringLiteral("Traitement de fin de page"));
        // The plain pointer stays valid after the move because the queue now owns the page.
        TPageFus* queued = fus.get();
        t.m_queue.push_back(std::move(fus));
        if (t.m_terminate)
            stop = true;
        if (!page->Sections.empty() && page->Sections.back()->Kind == skPageFooter) {
            // the footer's bands go onto the page just queued
            std::unique_ptr<TPageFus> holder;
            TPageFus* savedFus = queued;
            // TraiteBande adds bands to fus, so fus borrows the queued page while the footer is
            // merged. The release below gives it back without deleting it; the queue remains the
            // owner.
            fus.reset(savedFus);
            TraiteSection(*page->Sections.back(), true);
            fus.release();
        }
        // Has to come after the footer, so the page handed out is complete, and before WritePages,
        // which drops written pages from the queue.
        t.Queued(*queued);
        const int p = t.m_settings.PacketSize;
        // With a packet size of 10 the queue is written when it holds 10 pages. If that write
        // fails the pages stay, and the next attempt comes at 20. A size of 0 or less leaves all
        // the writing to the end of Execute.
        if (p > 0 && int(t.m_queue.size()) % p == 0) {
            t.WritePages();
            // A designer run that does not ask for the whole document ends after its first packet.
            if (t.m_settings.DesignerRun && !t.m_settings.MergeWholeDocument) {
                t.m_terminate = true;
                stop = true;
            }
            if (t.m_terminate)
                stop = true;
        }
    }

    void ProcessPage(int index) {
        if (stop)
            return;
        Trace(QStringLiteral("Traitement de la page ") + QString::number(index));
        page = doc().Pages[size_t(index)].get();
        pageIndex = index;
        // The condition starts from the designed visibility each time, so a page hidden for one
        // row of the global list can show again for the next.
        page->VisibleNow = page->Visible;
        TraiteCondG(data(), *page);
        if (!page->VisibleNow)
            return;
        // The cells must exist before NewPage, because any band merged on a label page takes its
        // place from them.
        if (IsLabel())
            BuildLabelGrid();
        sectionIndex = 0;
        section = nullptr;
        NewPage(true);
        CollectCumuls();
        for (size_t s = 0; s < page->Sections.size(); ++s) {
            if (s > 0 && stop)
                break;
            sectionIndex = int(s);
            section = page->Sections[s].get();
            // Page headers and footers are left out here: NewPage and EndPage merge them.
            if (section->Kind == skNormal || section->Kind == skList)
                TraiteSection(*section);
        }
        if (!stop && fus)
            EndPage();
    }

    void BuildLabelGrid() {
        page->LabelCells.clear();
        // On a label page the right and bottom margins serve as the gaps between labels.
        const double lw = page->LabelWidth, lh = page->LabelHeight, gx = page->RightMargin,
                     gy = page->BottomMargin;
        // A label and gap of no size would divide by zero. No cells are made then, and TraiteBande
        // places the bands as on an ordinary page.
        if (lw + gx <= 0 || lh + gy <= 0)
            return;
        // One gap is added to the width because the last label needs none after it. Paper 21 cm
        // wide with a left margin of 0.5, labels of 6.5 and gaps of 0.25 gives 20.75 / 6.75 =
        // 3.07, so 3 columns. Cells are filled row by row from the left.
        const int cols = int((page->PaperWidth - page->LeftMargin + gx) / (lw + gx));
        const int rows = int((page->PaperHeight - page->TopMargin + gy) / (lh + gy));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                page->LabelCells.push_back(QRectF((lw + gx) * c + page->LeftMargin,
                                                  page->TopMargin + (lh + gy) * r, lw, lh));
        page->NextCell = 0;
    }

    void CollectCumuls() {
        // Running totals: every N field of the section's list gets a total on each text object of
        // the page's list sections that shows a "+" field.
        for (auto& o : doc().Objets) {
            if (o->PageIndex != pageIndex || !MergeOf(*o).MergesFields())
                continue;
            TSection* sec = doc().SectionOf(*o);
            if (!sec || sec->Kind != skList)
                continue;
            TListe* l = data().FindListe(sec->ListName);
            // Searches the raw content instead of parsing it: 43 is the character code of "+", the
            // kind FieldText prints as a total.
            if (!l || !o->Content.contains("\\\\k 43"))
                continue;
            const int B = sec->BreakLevels;
            const int bandCount = int(sec->Bands.size());
            int level = -1;
            // The bands of a list lie in mirrored pairs, so a header and its footer get one level.
            // With 2 break levels there are 7 bands: 0 and 6 give level 0, 1 and 5 level 1, 2 and
            // 4 level 2. The detail band 3 matches nothing and keeps -1.
            for (int r = 0; r <= B; ++r)
                if (o->BandIndex == r || o->BandIndex == bandCount - 1 - r) {
                    level = r;
                    break;
                }
            for (auto& f : l->Fields) {
                if (f->TypeLetter != 'N')
                    continue;
                const QString id = l->Name + QStringLiteral("::") + f->Name;
                // One total per field and object, even if this page's totals are collected again.
                if (FindTotal(*o, id))
                    continue;
                auto total = std::make_unique<TCumul>();
                total->Identifier = id;
                total->Field = f.get();
                total->ResetLevel = level;
                o->Totals.push_back(std::move(total));
            }
        }
    }

    // ---- sections
    void TraiteSection(TSection& sec, bool footerFlag = false) {
        Trace(QStringLiteral("Traitement de la section \"") + sec.Name + QStringLiteral("\""));
        // Set for each run of the section, so a band with NoBreakFirstTime skips its page break
        // once per run and not once per report.
        for (auto& b : sec.Bands)
            b->FirstOccurrencePending = true;
        sec.VisibleNow = sec.Visible;
        TraiteCondG(data(), sec);
        if (!sec.VisibleNow || sec.Bands.empty())
            return;
        TSection* savedSection = section;
        section = &sec;
        if (sec.Kind == skPageHeader || sec.Kind == skNormal) {
            // Headers are merged inside NewPage and footers inside EndPage; a page break there
            // would call those methods again from within themselves.
            if (sec.Kind == skPageHeader)
                sec.Bands.front()->PageBreakBefore = false;
            TraiteBande(*sec.Bands.front(), false, false, false);
        } else if (sec.Kind == skPageFooter) {
            sec.Bands.front()->PageBreakBefore = false;
            TraiteBande(*sec.Bands.front(), true, false, false);
        } else if (sec.Kind == skList) {
            TraiteListe(sec);
        }
        (void)footerFlag;
        // When no section was current before, as at the start of a page, the one just merged stays
        // current.
        section = savedSection ? savedSection : section;
    }

    TBande* Band(TSection& sec, int i) {
        // Null for an index the section lacks, so Merge quietly passes over bands that were not
        // designed.
        return i >= 0 && size_t(i) < sec.Bands.size() ? sec.Bands[size_t(i)].get() : nullptr;
    }
    void Merge(TSection& sec, int i, bool detail = false) {
        if (TBande* b = Band(sec, i))
            TraiteBande(*b, false, detail, false);
    }

    // Relies on a fixed band order for B break levels: 0 is the list header, 1 to B the break
    // headers from outer to inner, B + 1 the detail, 2B + 1 - k the footer of level k, and 2B + 2
    // the list footer. With B = 2 the footer of the outer level 0 is band 5 and that of level 1 is
    // band 4.
    void TraiteListe(TSection& sec) {
        ResetCounters(sec, kAllLevels);
        for (auto& b : sec.Bands)
            ResetCounters(*b, 0);
        TListe* l = data().FindListe(sec.ListName);
        if (!l)
            return;
        row = 0;
        // Label pages have no breaks: their band 0 is merged once for each row.
        const int B = IsLabel() ? 0 : sec.BreakLevels;
        // The list header is merged before the list is opened. With liste null, a "~" field in it
        // prints nothing and a page break in it repeats no bands.
        liste = nullptr;
        if (!IsLabel())
            Merge(sec, 0);
        for (auto& o : doc().Objets)
            ResetTotals(*o, -1);
        if (!OpenListe(*l, &data())) {
            t.m_errors << QStringLiteral("Mauvais format de Liste");
            ReportServices().WriteErrorLog(QStringLiteral("Mauvais format de Liste"));
            return;
        }
        liste = l;
        // An empty list prints its header and no footer.
        if (l->EndOfData) {
            CloseLists();
            return;
        }
        // Starts with a marker that no real field value is expected to equal, so the first row
        // opens all break levels.
        std::vector<QString> previous(size_t(B), QStringLiteral("*-*"));
        auto breakField = [&](int i) -> TChamp* {
            const QString name = GetRuptureName(*l, i);
            return name.isEmpty() ? nullptr : FindChamp(l->Fields, name);
        };
        do {
            Progress();
            for (int i = 0; i < B && i < int(l->Fields.size()); ++i) {
                TChamp* f = breakField(i);
                if (!f || f->Value == previous[size_t(i)])
                    continue;
                // A break at level i also renews every level inside it, even those whose value has
                // not changed. Going from Paris / Main Street to Lyon / Main Street, with city
                // outside street, ends and starts both groups.
                for (int k = i; k < B; ++k)
                    if (TChamp* fk = breakField(k))
                        previous[size_t(k)] = fk->Value;
                if (row > 0) {
                    // Break footers belong to the group that has just ended, so the previous row
                    // is read back for them and the current row again afterwards. They close from
                    // the innermost level outward. Before the first row there is no group to
                    // close.
                    ParseListePreviousRow(*l, &data());
                    for (int k = B - 1; k >= i; --k)
                        Merge(sec, 2 * B + 1 - k);
                }
                // Totals are reset after the footers have printed them and before the new row is
                // added in TraiteBande.
                for (auto& o : doc().Objets)
                    if (!o->Totals.empty())
                        ResetTotals(*o, i);
                ParseListeRow(*l, &data());
                ResetCounters(sec, i);
                for (int k = i; k < B; ++k) {
                    IncCounters(sec, k);
                    Merge(sec, 1 + k);
                }
                // Only the outermost change is handled as a break; the loops above have already
                // covered the levels inside it.
                break;
            }
            IncCounters(sec, B);
            TBande* detail = Band(sec, IsLabel() ? 0 : B + 1);
            if (detail) {
                Trace(QStringLiteral("*->1 TraiteBande: ") + detail->Name);
                TraiteBande(*detail, false, true, false);
                Trace(QStringLiteral("*<-1 TraiteBande: ") + detail->Name);
            }
            ++row;
            NextListe(*l, &data());
        } while (!l->EndOfData && !stop);
        // A stopped list is closed without its break footers and list footer.
        if (stop) {
            CloseLists();
            return;
        }
        // NextListe has gone past the end by now, so the last row is read back for the closing
        // footers.
        if (row > 0)
            ParseListePreviousRow(*l, &data());
        for (int k = B - 1; k >= 0; --k)
            Merge(sec, 2 * B + 1 - k);
        if (!IsLabel()) {
            if (TBande* footer = Band(sec, 2 * B + 2)) {
                if (footer->RepeatToPageEnd && footer->Height > 0) {
                    // The count is worked out once, before the loop lowers remaining: 5.3 cm left
                    // and a footer of 1 cm give 5 repeats.
                    const int times = int(remaining / footer->Height);
                    for (int i = 0; i < times; ++i)
                        TraiteBande(*footer, false, false, false);
                } else {
                    TraiteBande(*footer, false, false, false);
                }
            }
        }
        ApplyImageRatio();
        CloseLists();
    }

    void CloseLists() {
        Trace(QStringLiteral("Fermeture des listes"));
        // Can be called when no list is open; Execute does so at the end to close a list that an
        // exception left open.
        if (liste)
            CloseListe(*liste);
        liste = nullptr;
    }

    void ApplyImageRatio() {
        // Gives the pictures of the list the smallest scale found: 0.8, 0.65 and 0.5 all become
        // 0.5. The start value of 100 also acts as an upper limit. The collection is emptied
        // afterwards, so the next list finds its own scale.
        double smallest = 100;
        for (TObjetFus* img : images)
            smallest = qMin(smallest, img->CommonScale);
        for (TObjetFus* img : images)
            if (img->CommonScale != smallest) {
                img->CommonScale = smallest;
                Trace(QStringLiteral("Resizing ") + img->PictureFile);
            }
        images.clear();
    }

    // ---- bands
    const std::vector<TObjet*>& ObjetsOf(int p, int s, int b) {
        // The shared empty vector lets a reference be returned for bands without objects.
        static const std::vector<TObjet*> none;
        auto it = bandObjets.find({p, s, b});
        return it == bandObjets.end() ? none : it->second;
    }

    int BandIndexOf(const TBande& band) const {
        // Searches the current section, so section must be set to the band's own before the call.
        for (size_t i = 0; i < section->Bands.size(); ++i)
            if (section->Bands[i].get() == &band)
                return int(i);
        return -1;
    }

    // Merges one occurrence of a band and puts it on the page. footer places it without testing
    // the space left, detail adds the current row to the totals, and noBreak ignores the band's
    // own page break. The band joins the page before its fit is tested, and SplitBand takes it or
    // a part of it off again.
    void TraiteBande(TBande& band, bool footer, bool detail, bool noBreak) {
        // The list-end band lifts a stop and is merged even when one was set just before it.
        if (band.Name == kFinDeListe)
            stop = false;
        Trace(QStringLiteral("Traitement de la bande \"") + band.Name + QStringLiteral("\""));
        if (liste)
            UpdateCompteurs(*liste, band.Counters);
        // Visibility starts from the design at each occurrence, so a condition that hides the band
        // for one row does not hide it for the next.
        band.VisibleNow = band.Visible;
        TraiteCondG(data(), band);
        if (!band.VisibleNow || stop || !fus)
            return;
        TSection* sec = band.Section ? band.Section : section;
        TSection* savedSection = section;
        section = sec;
        const int bandIndex = BandIndexOf(band);
        int sectionIdx = 0;
        for (size_t i = 0; i < page->Sections.size(); ++i)
            if (page->Sections[i].get() == sec)
                sectionIdx = int(i);
        // page breaks before the band
        if (IsLabel()) {
            // A new sheet is opened only when a label needs a cell and none is left, so a last
            // sheet that is exactly full is not followed by an empty one.
            if (page->NextCell >= int(page->LabelCells.size()) && !page->LabelCells.empty()) {
                EndPage();
                NewPage(true);
                page->NextCell = 0;
            }
        } else if (band.PageBreakBefore && !noBreak &&
                   (!band.NoBreakFirstTime || !band.FirstOccurrencePending)) {
            // From odd page 3 a single break would lead to page 4, so an extra page 4 is made and
            // ended, and the band starts on page 5. From page 4 one break is enough. The extra
            // page gets no repeated list bands.
            if (band.StartOnOddPage && pageCounter % 2 == 1) {
                EndPage();
                NewPage(false);
            }
            EndPage();
            // Set only while NewPage runs, so that ordinary page changes repeat all the bands
            // marked for it.
            breakBand = &band;
            NewPage(true);
            breakBand = nullptr;
        }
        if (!fus) {
            section = savedSection;
            return;
        }
        auto merged = std::make_unique<TBandeFus>();
        if (IsLabel() && !page->LabelCells.empty()) {
            const QRectF cell =
                page->LabelCells[size_t(qMin(page->NextCell, int(page->LabelCells.size()) - 1))];
            ++page->NextCell;
            merged->Left = cell.left();
            merged->Top = cell.top();
            merged->Width = cell.width();
            merged->Height = cell.height();
        } else {
            merged->Left = page->LeftMargin;
            merged->Top = 0;
            merged->Width = page->PaperWidth - page->LeftMargin - page->RightMargin;
            merged->Height = band.Height;
        }
        merged->Borders = band.Borders;
        merged->Breakable = band.Breakable;
        // A band of variable height starts from 0 and grows below to the bottom of its lowest
        // merged object.
        if (!band.FixedSize && !IsLabel())
            merged->Height = 0;
        const std::vector<TObjet*>& objets = ObjetsOf(pageIndex, sectionIdx, bandIndex);
        // The reset has to come before the scripts, whose HideObject and ShowObject change
        // VisibleNow. Each object's own condition is applied later, in the loop, on top of what
        // the scripts left.
        for (TObjet* o : objets)
            o->VisibleNow = o->Visible;
        // Band scripts run before the detail row is added, so a total they read stops at the
        // previous row, while the text objects below print it with this row included.
        RunBandScripts(doc(), data(), t.m_settings);
        if (detail)
            for (auto& o : doc().Objets)
                if (o->PageIndex == pageIndex && !o->Totals.empty())
                    AddToTotals(*o);
        for (TObjet* o : objets) {
            TraiteCondG(data(), *o);
            if (!o->VisibleNow)
                continue;
            std::unique_ptr<TObjetFus> m;
            // An object that fails is logged and left out; the rest of the band is still merged.
            try {
                m = t.MergeObjet(*o, merged.get(), band.FixedSize, band.Height);
            } catch (const std::exception& e) {
                t.m_errors << QString::fromUtf8(e.what());
                ReportServices().WriteErrorLog(QString::fromUtf8(e.what()));
            }
            if (!m)
                continue;
            // Remembered until the list ends, when ApplyImageRatio gives them one scale.
            if (m->Kind == fkPicture && o->SameScaleForList)
                images.push_back(m.get());
            if (!band.FixedSize && !IsLabel())
                merged->Height = qMax(merged->Height, m->Top + m->Height);
            merged->Objets.push_back(std::move(m));
        }
        // Lets SplitBand recognise a list header standing at the foot of a page.
        merged->ListHeader = sec && sec->Kind == skList && bandIndex == 0;
        merged->PageFooter = footer;
        TBandeFus* placed = merged.get();
        fus->Bandes.push_back(std::move(merged));
        if (IsLabel() || footer) {
            // A label lies in its cell and uses no running height; a footer uses the space NewPage
            // kept for it.
            if (!IsLabel())
                remaining -= placed->Height;
        } else if (placed->Height <= remaining + 1e-9) {
            remaining -= placed->Height;
        } else {
            SplitBand(placed, std::fabs(remaining));
        }
        band.FirstOccurrencePending = false;
        if (footer)
            remaining -= 0.3;
        section = savedSection;
    }

    std::unique_ptr<TBandeFus> TakeOff(TBandeFus* band) {
        // Removes the band from the current page and hands over its ownership; null when it is not
        // on that page.
        for (auto it = fus->Bandes.begin(); it != fus->Bandes.end(); ++it)
            if (it->get() == band) {
                std::unique_ptr<TBandeFus> out = std::move(*it);
                fus->Bandes.erase(it);
                return out;
            }
        return nullptr;
    }

    void SplitBand(TBandeFus* band, double available, int depth = 0) {
        // The depth limit bounds the recursion for a band that never gets small enough; past it
        // the band is treated as one that cannot be broken.
        if (band->Breakable && depth < 200) {
            Trace(QString::fromUtf8("D\xc3\xa9"
                                    "coupage d'une bande s\xc3\xa9"
                                    "cable"));
            double top = 1e9;
            for (auto& o : band->Objets)
                top = qMin(top, o->Top);
            std::unique_ptr<TBandeFus> moved;
            // Nothing starts above the limit, so the whole band moves and the empty strip stays
            // behind. With 3 cm free, a band of 5 cm whose first object starts at 3.5 becomes 2 cm
            // high with that object at 0.5.
            if (band->Objets.empty() || top >= available) {
                for (auto& o : band->Objets)
                    o->Top -= available;
                band->Height = qMax(0.0, band->Height - available);
                moved = TakeOff(band);
            } else {
                double cut = available;
                bool changed = true;
                // The cut moves up to the top of each object it crosses but may not divide, and
                // the scan repeats because the higher cut may cross others. With a cut at 4, a
                // picture from 3.5 to 5 moves it to 3.5, and a text from 3 to 3.7 must then be
                // tested again. It ends because the cut only rises.
                while (changed) {
                    changed = false;
                    for (auto& o : band->Objets) {
                        if (!(o->Top < cut && o->Top + o->Height > cut))
                            continue;
                        bool tooSmall =
                            o->Height < t.m_settings.UnbreakableObjectCm || o->Kind != fkText;
                        if (!tooSmall) {
                            TRichText rt;
                            rt.SetRtf(o->Text);
                            rt.SetPageWidth(richtext::CmToTwips(o->Width));
                            // A text can be divided only if its first line fits above the cut and
                            // there is a line break to cut at; otherwise it goes to the next page
                            // whole.
                            const int h = richtext::CmToTwips(cut - o->Top);
                            tooSmall = h < rt.FirstLineHeight() || rt.CutPosition(h) == 0;
                        }
                        if (tooSmall && o->Top < cut) {
                            cut = o->Top;
                            changed = true;
                        }
                    }
                }
                auto second = std::make_unique<TBandeFus>();
                SplitObjects(band, second.get(), cut);
                moved = std::move(second);
            }
            // Counted before EndPage, since NewPage starts remaining afresh for the next page.
            remaining -= band->Height;
            EndPage();
            NewPage(true);
            if (!fus || !moved)
                return;
            TBandeFus* placed = moved.get();
            fus->Bandes.push_back(std::move(moved));
            // What is carried over may still be taller than a whole page and is then split again.
            // With next to no space left it is placed as it is, because a further split would make
            // no progress.
            if (placed->Height > remaining + 1e-9 && remaining > 0.01)
                SplitBand(placed, remaining, depth + 1);
            else
                remaining -= placed->Height;
            return;
        }
        Trace(QString::fromUtf8("D\xc3\xa9"
                                "coupage d'une bande non s\xc3\xa9"
                                "cable"));
        bool droppedHeader = false;
        // A list header directly above the band would be left alone at the foot of the page, so it
        // is taken off first.
        for (size_t i = 1; i < fus->Bandes.size(); ++i)
            if (fus->Bandes[i].get() == band && fus->Bandes[i - 1]->ListHeader) {
                fus->Bandes.erase(fus->Bandes.begin() + long(i - 1));
                droppedHeader = true;
                break;
            }
        std::unique_ptr<TBandeFus> moved = TakeOff(band);
        EndPage();
        const bool isHeader = moved && moved->ListHeader;
        // When the band that moves is itself a list header, the repeated bands are held back so
        // that it is not printed twice.
        NewPage(!(isHeader && !droppedHeader));
        if (!fus || !moved)
            return;
        // A band that cannot be broken and is taller than an empty page is limited to that page's
        // space instead of being moved on again.
        moved->Height = qMin(moved->Height, remaining);
        remaining -= moved->Height;
        fus->Bandes.push_back(std::move(moved));
    }

    void SplitObjects(TBandeFus* band, TBandeFus* second, double cut) {
        Trace(QString::fromUtf8("D\xc3\xa9"
                                "coupage des objets"));
        second->PageFooter = band->PageFooter;
        second->Height = band->Height - cut;
        second->Borders = band->Borders;
        // The borders along the cut are removed on both halves, so the frame looks open where the
        // band continues.
        second->Borders[bdTop].Style = bsNone;
        second->Breakable = band->Breakable;
        second->Left = band->Left;
        second->Width = band->Width;
        band->Height = cut;
        band->Borders[bdBottom].Style = bsNone;
        std::vector<std::unique_ptr<TObjetFus>> moved;
        // Going backwards keeps the indexes still to be visited valid when an object is erased. It
        // also collects the objects in reverse, which the last loop undoes; Anchored and the
        // drawing order rely on that order.
        for (size_t i = band->Objets.size(); i-- > 0;) {
            TObjetFus* o = band->Objets[i].get();
            if (o->Top + o->Height <= cut)
                continue;
            if (o->Top >= cut) {
                o->Top -= cut;
                moved.push_back(std::move(band->Objets[i]));
                band->Objets.erase(band->Objets.begin() + long(i));
                continue;
            }
            // A picture or other kind that crosses the cut stays whole in the first half.
            if (o->Kind != fkText)
                continue;
            TRichText first;
            first.SetRtf(o->Text);
            first.SetPageWidth(richtext::CmToTwips(o->Width));
            TRichText rest;
            // first keeps the lines above the cut and rest gets the others. When no division is
            // possible the object stays as it was in the first half.
            if (!first.Split(richtext::CmToTwips(cut - o->Top), rest))
                continue;
            auto copy = std::make_unique<TObjetFus>();
            copy->Assign(*o);
            copy->Top = 0;
            copy->Text = rest.Rtf();
            // The remainder is measured again rather than taken as old height minus cut, because
            // the cut falls between lines; the second band grows if it needs more room.
            copy->Height = TwipsToCm(rest.TextHeight());
            second->Height = qMax(second->Height, copy->Height);
            o->Text = first.Rtf();
            o->Height = cut - o->Top;
            moved.push_back(std::move(copy));
        }
        for (auto it = moved.rbegin(); it != moved.rend(); ++it)
            second->Objets.push_back(std::move(*it));
    }

    // ---- objects
    QString FieldText(const TObjet& objet, QChar kind, const QString& command) {
        // A command is a reference, optionally followed by "@#@" and a format:
        // "[Clients::Montant]@#@0.00" gives the reference Clients::Montant and the format 0.00.
        const qsizetype sep = command.indexOf(QStringLiteral("@#@"));
        const QString head = sep < 0 ? command : command.left(sep);
        const QString format = sep < 0 ? QString() : command.mid(sep + 3);
        QString reference = head;
        if (reference.startsWith(u'['))
            reference.remove(0, 1);
        if (reference.endsWith(u']'))
            reference.chop(1);
        const QString& language = t.m_settings.Language;
        TChamp* field = nullptr;
        // The kind chooses where to look: "@" any field by its full reference, "~" the open list,
        // "*" the global list, "+" a total of this object, and 0xA4 the output of a script. For
        // "~" and "*" the list name before "::" is dropped, so only the field name counts.
        if (kind == u'@') {
            field = data().ResolveChamp(reference);
        } else if (kind == u'~') {
            if (!liste)
                return QString();
            const qsizetype at = reference.indexOf(QStringLiteral("::"));
            field = FindChamp(liste->Fields, at < 0 ? reference : reference.mid(at + 2));
        } else if (kind == u'*') {
            if (data().GlobalList) {
                const qsizetype at = reference.indexOf(QStringLiteral("::"));
                field = FindChamp(data().GlobalList->Fields,
                                  at < 0 ? reference : reference.mid(at + 2));
            }
        } else if (kind == u'+') {
            if (TCumul* total = FindTotal(objet, reference))
                return FormatNumber(format, total->Total, language);
            return QString();
        } else if (kind == QChar(0xA4)) {
            return ScriptFieldText(const_cast<TObjet&>(objet), reference, doc(), data(),
                                   t.m_settings);
        } else {
            return QString();
        }
        if (!field)
            return QString();
        switch (field->TypeLetter) {
        case 'C':
            return ApplyTextFormat(field->Value, format);
        case 'D':
            return FormatDate(field->Value, format, language);
        case 'H':
            // A time that cannot be formatted prints as nothing; uncaught, the exception would
            // cost the whole object in TraiteBande.
            try {
                return FormatTime(field->Value, format, language);
            } catch (const EReportgenError&) {
                return QString();
            }
        case 'N':
            // A value that is not a number is printed as 0 in the field's format.
            return FormatNumber(format, TextToNumber(field->Value, 0.0), language);
        default:
            return QString();
        }
    }

    void ApplyTextConditions(TObjet& objet, TRichText& rt) {
        // Replaces the text between the marks [Si(name)] and [FinSi(name)], marks included, by the
        // condition's result. Only the first pair for each condition is handled, and one with a
        // missing mark is left alone.
        for (auto& cond : objet.Conds) {
            const QString startTag = QString(QChar(richtext::kBoundKind)) + QStringLiteral("[Si(") +
                                     cond->Name + QStringLiteral(")]");
            const QString endTag = QString(QChar(richtext::kBoundKind)) +
                                   QStringLiteral("[FinSi(") + cond->Name + QStringLiteral(")]");
            const int start = rt.Find(startTag);
            if (start < 0)
                continue;
            const int endAt = rt.Find(endTag, start);
            if (endAt < 0)
                continue;
            int end = endAt + int(endTag.size());
            const richtext::InsertPoint ip = rt.InsertPointAt(endAt);
            // The end mark may belong to a longer insert point; the range is extended to the end
            // of that, so no part of the mark stays in the text.
            if (ip.Length > 0)
                end = qMax(end, ip.Position + ip.Length);
            // No value means the text is left untouched, marks included. An empty value is a
            // result: the text between the marks is removed.
            const std::optional<QString> value = FieldConditionReplacement(data(), *cond);
            if (!value)
                continue;
            // The replacement takes the look of the text it replaces but not its insert-point
            // attribute; with that it would itself be taken for a field.
            const QTextCharFormat attributes =
                TRichText::WithoutInsertPoint(rt.CharAttributesAt(start + 10));
            rt.DeleteRange(start, end);
            rt.InsertText(start, *value, attributes);
            // Removing the whole content of a paragraph would otherwise leave a blank line in the
            // print.
            if (value->isEmpty())
                rt.DeleteParagraphIfEmpty(start);
        }
    }

    // A text object merged again with field values it has already had gives the same text:
    // the rows of a list repeat sectors, dates and amounts. Only objects whose text depends on
    // nothing but their fields are kept (no conditions, no script fields).
    struct TMergedText {
        QByteArray rtf;
        double height = 0; // cm, before the band's limit
        bool empty = true;
    };
    // The inner key lists each field key followed by its value, so two rows share an entry only if
    // all their fields agree.
    QHash<const TObjet*, QHash<QStringList, TMergedText>> mergedTexts;
    richtext::TPlainRows rows; // the heights of list rows

    // Such a text merged from its template: the keys of its fields, in the marks' order.
    struct TFastText {
        QStringList keys;
        std::unique_ptr<richtext::TMergeTemplate> merge; // null when it cannot be
    };
    QHash<const TObjet*, std::shared_ptr<TFastText>> fastTexts;

    // Builds an object's template on its first use and keeps it, also when it turns out unusable,
    // so the attempt is made once. merged is MergeText's own way of producing the text, which
    // keeps conditions, width and empty-line removal the same on both paths. The entry is held by
    // shared_ptr, so the returned reference survives growth of the hash.
    template <typename Merged> const TFastText& FastText(const TObjet& objet, Merged& merged) {
        auto it = fastTexts.find(&objet);
        if (it != fastTexts.end())
            return **it;
        auto fast = std::make_shared<TFastText>();
        for (const richtext::InsertPoint& p : TemplateFields(objet)) {
            const QString key = QString(p.Kind) + p.Command;
            if ((p.Kind == u'@' || p.Kind == u'~' || p.Kind == u'+' || p.Kind == u'*') &&
                !fast->keys.contains(key))
                fast->keys << key;
        }
        // Merges the text with a mark in place of each field; the mark carries the field's index
        // in keys. It is done twice with two sets of marks, and the template is built from the
        // pair.
        auto marked = [&](int set) {
            return merged([&](QChar kind, const QString& command) {
                return richtext::TMergeTemplate::Mark(
                    int(fast->keys.indexOf(QString(kind) + command)), set);
            });
        };
        auto merge = std::make_unique<richtext::TMergeTemplate>(*marked(0), *marked(1),
                                                                int(fast->keys.size()));
        // Left null when the marks do not give a usable template; MergeText then merges each row
        // through its document.
        if (merge->Usable())
            fast->merge = std::move(merge);
        return **fastTexts.insert(&objet, fast);
    }
    QHash<const TObjet*, QList<richtext::InsertPoint>> templateFields;

    const QList<richtext::InsertPoint>& TemplateFields(const TObjet& objet) {
        // The reference points into the hash, which may move its values as it grows, so it should
        // not be kept while another object's fields are asked for.
        auto it = templateFields.find(&objet);
        if (it == templateFields.end())
            it = templateFields.insert(&objet, Template(objet)->InsertPoints());
        return *it;
    }

    // The parsed text is shared by all rows: copy it before changing it, as MergeText does.
    // Parsing once also means that warnings are traced once per object and not for each row.
    std::shared_ptr<TRichText> Template(const TObjet& objet) {
        auto it = templates.find(&objet);
        if (it != templates.end())
            return *it;
        auto rt = std::make_shared<TRichText>();
        rt->SetRtf(objet.Content);
        for (const QString& warning : rt->Warnings())
            Trace(QStringLiteral("Objet \"") + objet.Name + QStringLiteral("\" : ") + warning);
        templates.insert(&objet, rt);
        return rt;
    }

    QString PicturePath(const TObjet& objet) {
        QString value;
        if (objet.ImageSource == isField) {
            // The field is named by the object's text or, when that is empty, by its image file
            // property.
            if (TChamp* f = data().ResolveChamp(
                    objet.ContentText().isEmpty() ? objet.ImageFile : objet.ContentText()))
                value = f->Value;
        } else if (objet.ImageSource == isFileLink || objet.ImageSource == isEmbedded) {
            value = objet.ImageFile;
        }
        // A relative path is looked for beside the report first and then in the library folder;
        // InsideFolder keeps both searches within their folder. The library path is returned even
        // if the file is missing.
        if (value.startsWith(QLatin1String(".\\")) || value.startsWith(QLatin1String("./"))) {
            const QString rel = value.mid(2);
            QString path = InsideFolder(QFileInfo(t.m_settings.ReportPath).absolutePath(), rel);
            if (path.isEmpty() || !QFileInfo::exists(path))
                path = InsideFolder(t.m_settings.LibraryFolder, rel);
            Trace(QStringLiteral(" xObjetDest.ImgFic : ") + path);
            return path;
        }
        // "C:\img\a.png" becomes "C:/img/a.png". A path starting with "/" is left as it is, since
        // a backslash can be part of a file name there.
        if (value.contains(u'\\') && !value.startsWith(u'/'))
            value.replace(u'\\', u'/');
        return value;
    }
};

// ---------------------------------------------------------------------------------------------

// Compresses pages in the order given, on its own thread; what is given is compressed before
// the thread ends.
struct TThreadFusion::TCompressor {
    // Guards work and quit, which the merging thread and the compressing thread share.
    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::pair<QByteArray, std::promise<QByteArray>>> work;
    bool quit = false;
    // Declared last on purpose: members are built in order of declaration, and the thread uses the
    // lock, the condition and the queue as soon as it starts.
    std::thread thread;

    TCompressor() : thread([this] { Run(); }) {}
    ~TCompressor() {
        {
            std::lock_guard<std::mutex> l(lock);
            // quit only tells the thread not to wait for more; Run returns when the queue is
            // empty, so promises already given are kept before join comes back.
            quit = true;
        }
        wake.notify_one();
        thread.join();
    }
    std::shared_future<QByteArray> Add(const QByteArray& serialized) {
        std::promise<QByteArray> promise;
        // The future is taken before the promise moves into the queue. It is a shared one because
        // its get may be called more than once, which WritePages needs when a write fails and is
        // tried again.
        std::shared_future<QByteArray> result = promise.get_future().share();
        {
            std::lock_guard<std::mutex> l(lock);
            work.emplace_back(serialized, std::move(promise));
        }
        wake.notify_one();
        return result;
    }
    void Run() {
        for (;;) {
            std::unique_lock<std::mutex> l(lock);
            // The predicate covers both false wake-ups and a notification sent before the wait
            // began.
            wake.wait(l, [this] { return quit || !work.empty(); });
            if (work.empty())
                return;
            auto item = std::move(work.front());
            work.pop_front();
            // Unlocked before the long step, so Add does not hold the merge up while a page is
            // being compressed.
            l.unlock();
            item.second.set_value(CompressPageBytes(item.first));
        }
    }
};

// Impl receives a reference to an object still under construction, so its constructor may only
// keep it and must not use the other members yet.
TThreadFusion::TThreadFusion(TDocument& document, TReportData& data, TFusionFolder& folder,
                             TMergeSettings settings)
    : d(std::make_unique<Impl>(*this)), m_document(document), m_data(data), m_folder(folder),
      m_settings(std::move(settings)) {}

TThreadFusion::~TThreadFusion() {
    // Asks a running merge to stop at its next page end and waits for it: destroying a std::thread
    // that can still be joined would end the program.
    m_terminate = true;
    Wait();
}

void TThreadFusion::Start() {
    // An earlier run is waited for first. m_running is set before the thread starts, so a caller
    // that looks right after Start already sees the merge as running.
    Wait();
    m_running = true;
    m_thread = std::thread([this] {
        Execute();
        // Cleared before the notice goes out, so a handler of fmFinished sees a finished merge.
        // That handler runs on the merge thread and must not call Wait or Start, which would have
        // the thread join itself.
        m_running = false;
        if (Notify)
            Notify(fmFinished, m_pagesMerged.load());
    });
}

void TThreadFusion::Wait() {
    if (m_thread.joinable())
        m_thread.join();
}

void TThreadFusion::Execute() {
    Trace(QStringLiteral("Démarrage du thread"));
    Trace(QStringLiteral("Répertoire de fusion ") + m_folder.Path());
    // WritePages only appends to the catalogue, so the one of an earlier run has to go; the page
    // files are numbered from 0 again and overwritten.
    QFile::remove(m_folder.CataloguePath());
    m_pagesMerged = 0;
    m_pagesWritten = 0;
    m_fileCounter = 0;
    m_queue.clear();
    m_streams.clear();
    {
        QMutexLocker locker(&m_readyLock);
        m_ready.clear();
    }
    m_pagesReady = 0;
    m_handing = m_settings.HandEachPage;
    if (m_handing && !m_compressor)
        m_compressor = std::make_unique<TCompressor>();
    try {
        d->InitVariables();
        for (auto& l : m_data.Lists)
            ResetCounterFields(*l);
        // NewPage adds 1 before it merges anything, so the first page is number 1. InitVariables
        // must have run, because it sets the variable written here.
        d->SetPage(0);
        d->stop = false;
        // The order matters: the band lists filled below keep the document's order, so anchors
        // have to be in place before them.
        OrderAnchoredObjets(m_document);
        AttachGlobalConditions(m_document);
        d->bandObjets.clear();
        for (auto& o : m_document.Objets)
            d->bandObjets[{o->PageIndex, o->SectionIndex, o->BandIndex}].push_back(o.get());
        // One pass over all pages, with totals starting empty. An error in a page is logged and
        // the next page is still merged.
        auto mergeAll = [&] {
            for (auto& o : m_document.Objets)
                o->Totals.clear();
            for (int p = 0; p < int(m_document.Pages.size()); ++p) {
                try {
                    d->ProcessPage(p);
                } catch (const std::exception& e) {
                    m_errors << QString::fromUtf8(e.what());
                    ReportServices().WriteErrorLog(QString::fromUtf8(e.what()));
                }
            }
        };
        TListe* global = m_data.GlobalList.get();
        if (global && m_settings.UseGlobalList) {
            Trace(QStringLiteral("Fusion avec Liste Globale"));
            // If the global list cannot be opened, the report is still merged once without it.
            if (!OpenListe(*global, &m_data)) {
                mergeAll();
            } else {
                while (!global->EndOfData && !d->stop) {
                    // Each row of the global list gets a full pass of the document. With this
                    // option each pass prints its pages from 1, while m_pagesMerged goes on
                    // counting.
                    if (m_document.Header.ResetPageNumber) {
                        Trace(QStringLiteral("EnteteCourant.RazPage = true"));
                        d->SetPage(0);
                    }
                    mergeAll();
                    NextListe(*global, &m_data);
                }
                CloseListe(*global);
            }
        } else {
            mergeAll();
        }
    } catch (const std::exception& e) {
        m_errors << QString::fromUtf8(e.what());
        ReportServices().WriteErrorLog(QString::fromUtf8(e.what()));
    }
    // These steps stand outside the try so that they also follow an error: a list left open is
    // closed, the last incomplete packet is written, and the conditions attached above are
    // detached again.
    d->CloseLists();
    Trace(QStringLiteral("Fermeture du thread de fusion"));
    WritePages();
    DetachGlobalConditions(m_document);
}

// Writes the queued pages as one packet and returns true only when none is left in the queue. A
// page file has a 12-byte header, with the page count in little-endian form at byte 8, followed by
// the compressed pages. The catalogue gets 6 bytes per page: a 16-bit file number and a 32-bit
// offset.
bool TThreadFusion::WritePages() {
    if (m_queue.empty()) {
        Trace(QString::fromUtf8("Ecriture des Fus : Pas de page fusionn\xc3\xa9"
                                "e"));
        return true;
    }
    // Compressing needs no lock.
    std::vector<QByteArray> streams;
    streams.reserve(m_queue.size());
    for (size_t i = 0; i < m_queue.size(); ++i) {
        QByteArray stream;
        // m_streams can be shorter than the queue and can hold empty futures, on which get must
        // not be called. Where a stream is there, get waits for the compressing thread; where it
        // is missing or empty, the page is compressed here.
        if (i < m_streams.size() && m_streams[i].valid())
            stream = m_streams[i].get();
        streams.push_back(stream.isEmpty() ? CompressPage(*m_queue[i]) : stream);
    }
    bool ok = true;
    int written = 0;
    {
        QMutexLocker locker(&m_folder.Lock);
        m_folder.Writing = true;
        QFile catalogue(m_folder.CataloguePath());
        QFile pageFile(m_folder.PageFilePath(m_fileCounter));
        // Passed to open so that the files have these rights from the moment they are created.
        constexpr QFileDevice::Permissions ownerOnly =
            QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        if (!catalogue.open(QIODevice::ReadWrite | QIODevice::Append, ownerOnly)) {
            Trace(QStringLiteral("Echec de l'ouverture du fichier catalogue"));
            LogError(catalogue.errorString());
            ok = false;
        } else if (!pageFile.open(QIODevice::WriteOnly | QIODevice::Truncate, ownerOnly)) {
            LogError(pageFile.errorString());
            ok = false;
        } else {
            QByteArray header(12, '\0');
            header[0] = 6;
            memcpy(header.data() + 1, "ETA260", 6);
            QByteArray entries;
            QList<QByteArray> pending;
            // The first page starts right after the header: streams of 100 and 250 bytes get the
            // offsets 12 and 112.
            qint64 offset = 12;
            for (const QByteArray& stream : streams) {
                if (stream.isEmpty())
                    break; // a page that cannot be compressed stays queued with the ones after it
                QByteArray e(6, '\0');
                qToLittleEndian<quint16>(quint16(m_fileCounter), e.data());
                qToLittleEndian<qint32>(qint32(offset), e.data() + 2);
                entries += e;
                offset += stream.size();
                ++written;
            }
            qToLittleEndian<quint32>(quint32(written), header.data() + 8);
            bool fileOk = pageFile.write(header) == 12;
            for (int i = 0; i < written && fileOk; ++i)
                fileOk = pageFile.write(streams[size_t(i)]) == streams[size_t(i)].size();
            // Flushing before the catalogue is touched brings out late errors such as a full disk
            // while the packet can still be left unlisted.
            fileOk = fileOk && pageFile.flush();
            pageFile.close();
            // Only complete pages are listed.
            if (!fileOk || written == 0 || catalogue.write(entries) != entries.size() ||
                !catalogue.flush()) {
                LogError(QString::fromUtf8("Erreur d'\xc3\xa9"
                                           "criture de flux... ") +
                         pageFile.errorString());
                m_errors << QString::fromUtf8("Erreur d'\xc3\xa9"
                                              "criture de flux...");
                // A half-written file is removed. written goes back to 0, so the pages stay queued
                // and the next attempt uses the same file number.
                if (!fileOk)
                    QFile::remove(pageFile.fileName());
                written = 0;
                ok = false;
            }
            catalogue.close();
        }
        m_folder.Writing = false;
    }
    if (written > 0) {
        // Pages and their streams are removed together, since they are paired by index; the
        // minimum covers a stream list that is shorter.
        m_queue.erase(m_queue.begin(), m_queue.begin() + written);
        m_streams.erase(m_streams.begin(),
                        m_streams.begin() + std::min<size_t>(m_streams.size(), size_t(written)));
        m_pagesWritten += written;
        ++m_fileCounter;
        // Sent after the folder's lock has been released, so a handler may take that lock to read
        // the new pages.
        if (Notify)
            Notify(fmPagesWritten, m_pagesWritten.load());
    }
    return ok && m_queue.empty();
}

// A page is complete once its footer is on it: handed, in order, to the reader of each page
// and, compressed aside, kept for its packet.
void TThreadFusion::Queued(const TPageFus& page) {
    // Pictures of a list brought to one scale change when the list ends, on the pages before.
    if (!d->images.empty())
        m_handing = false;
    // Once turned off, handing stays off for the rest of the run; Execute sets it again from the
    // settings.
    if (!m_handing)
        return;
    QByteArray serialized = page.Serialize();
    // Growing to the queue's size fills any gap with empty futures, so that the last entry belongs
    // to the page just queued.
    m_streams.resize(m_queue.size());
    m_streams.back() = m_compressor->Add(serialized);
    {
        QMutexLocker locker(&m_readyLock);
        m_ready.push_back(std::move(serialized));
    }
    // Raised once the page is in the list, so the count never announces a page that cannot be
    // taken yet.
    ++m_pagesReady;
}

bool TThreadFusion::TakeReadyPage(QByteArray& page) {
    // Hands out each page once, in merge order; false means that none is waiting and leaves page
    // unchanged.
    QMutexLocker locker(&m_readyLock);
    if (m_ready.empty())
        return false;
    page = std::move(m_ready.front());
    m_ready.pop_front();
    return true;
}

int NextPacketEnd(int handed, int written, int packetSize) {
    if (packetSize <= 0 || handed < 0)
        return written;
    // The end of the packet that follows the pages already handed, limited to what is written.
    // With packets of 10 and 35 pages written, 3 handed gives 10, 10 gives 20, and 30 gives 35.
    // Without a packet size all written pages are given.
    return std::min(written, (handed / packetSize + 1) * packetSize);
}

// What a kind's drawing borrows of the merge for one object.
struct TThreadFusion::TKindContext final : TObjetMergeContext {
    // Made for one object at a time: it carries the band's fixed flag and height, so that a kind
    // can ask for its text without knowing about bands.
    TThreadFusion& t;
    bool fixedBand;
    double bandHeight;

    TKindContext(TThreadFusion& owner, bool fixed, double height)
        : t(owner), fixedBand(fixed), bandHeight(height) {}
    const TReportData& Data() const override { return t.m_data; }
    QString PicturePath(const TObjet& objet) override { return t.d->PicturePath(objet); }
    void MergeText(TObjetFus& merged, TObjet& objet, const TTextMerge& kind) override {
        t.MergeText(merged, objet, kind, fixedBand, bandHeight);
    }
};

std::unique_ptr<TObjetFus> TThreadFusion::MergeObjet(TObjet& objet, TBandeFus* band, bool fixedBand,
                                                     double bandHeight) {
    Trace(QStringLiteral("Fusion d'un objet : ") + objet.Name);
    auto m = std::make_unique<TObjetFus>();
    m->Name = objet.Name;
    m->Left = objet.Left;
    m->Top = objet.Top;
    m->Width = objet.Width;
    m->Height = objet.Height;
    m->Borders = objet.Borders;
    m->TextOptions = objet.TextOptions & toUpsideDown;
    TKindContext context(*this, fixedBand, bandHeight);
    // The kind fills in the result and may call back into PicturePath or MergeText through the
    // context. False means the object prints nothing, and TraiteBande skips the null.
    if (!MergeOf(objet).Merge(*m, objet, context))
        return nullptr;
    return Anchored(std::move(m), objet, band);
}

// Tries three ways, cheapest first: a text already merged with the same values, the object's
// template with this row's words put in, and the full document with conditions and fields. Each
// way must give the same text and height, so a new option that changes the text has to be covered
// in all three or ruled out of the first two.
void TThreadFusion::MergeText(TObjetFus& m, TObjet& objet, const TTextMerge& textKind,
                              bool fixedBand, double bandHeight) {
    m.Kind = fkText;
    Trace(QString::fromUtf8("Cr\xc3\xa9"
                            "ation d'un texte \"") +
          objet.Name + QStringLiteral("\""));
    // The field values first: a text already merged with them is taken again.
    QStringList values;
    // Each distinct field is worked out once per object; a field used twice in the text gets the
    // same value both times.
    QHash<QString, QString> byField;
    bool reusable = textKind.MergesFields() && objet.Conds.empty();
    if (reusable) {
        for (const richtext::InsertPoint& p : d->TemplateFields(objet)) {
            const QChar kind = p.Kind;
            if (kind == QChar(richtext::kScriptKind)) {
                reusable = false;
                break;
            }
            if (kind != u'@' && kind != u'~' && kind != u'+' && kind != u'*')
                continue;
            const QString key = QString(kind) + p.Command;
            auto known = byField.constFind(key);
            const QString value =
                known != byField.constEnd() ? *known : d->FieldText(objet, kind, p.Command);
            byField.insert(key, value);
            // Keys and values alternate, and the list as a whole is the memo's key.
            values << key << value;
        }
    }
    // The reference is used until the end of the method, so nothing called in between may add
    // another object to mergedTexts.
    auto& memo = d->mergedTexts[&objet];
    if (reusable) {
        auto hit = memo.constFind(values);
        if (hit != memo.constEnd()) {
            m.Text = hit->rtf;
            // A reused text is exported as well, so the export does not depend on whether the memo
            // was hit.
            if (m_settings.Param)
                m_settings.Param->WriteRtfExport(objet.Name, m.Text);
            if (!objet.FixedSize) {
                // The memo holds the height before any limit, so the band's limit is applied again
                // here: in a fixed band of 3 cm, an object at 1 with 2.5 cm of text gets 2 cm.
                m.Height = hit->height;
                if (fixedBand)
                    m.Height = qMin(m.Height, qMax(0.0, bandHeight - objet.Top));
            }
            return;
        }
    }
    // The text merged through its document, with the words of its fields.
    auto merged = [&](const std::function<QString(QChar, const QString&)>& words) {
        // The kind may supply a document of its own; otherwise the shared template is copied,
        // because the steps below change it.
        std::unique_ptr<TRichText> rt = textKind.Document(objet, m_data);
        if (!rt)
            rt = std::make_unique<TRichText>(*d->Template(objet));
        rt->SetPageWidth(richtext::CmToTwips(objet.Width));
        // Conditions come before the fields: text that a condition removes takes its fields with
        // it, so they are not merged for nothing.
        d->ApplyTextConditions(objet, *rt);
        if (textKind.MergesFields())
            rt->MergeFields([&](QChar kind, const QString& command, QString& contents) {
                contents = words(kind, command);
                return true;
            });
        // Done after the fields, since a line may only become empty once its field turns out to
        // have no value.
        if (objet.RemoveEmptyLines)
            rt->RemoveEmptyLines();
        return rt;
    };
    auto fieldWords = [&](QChar kind, const QString& command) {
        // Values worked out above are reused; script fields are not among them, so their scripts
        // run at this point.
        auto known = byField.constFind(QString(kind) + command);
        return known != byField.constEnd() ? *known : d->FieldText(objet, kind, command);
    };
    const bool fills = !m_settings.FillChar.isNull() && (objet.TextOptions & toFillLines);
    // A list's rows are the same text with other words: written and read once with marks,
    // then each row only puts its words in their places.
    std::shared_ptr<const richtext::RtfContent> read;
    // Keeping only the first line and filling lines up both need the text laid out, so such
    // objects always take the full way.
    if (reusable && !objet.OneLineOnly && !fills) {
        const Impl::TFastText& fast = d->FastText(objet, merged);
        QStringList words;
        // The words follow the order of keys, because each mark in the template carries an index
        // into it.
        for (const QString& key : fast.keys)
            words << byField.value(key);
        if (!fast.merge || !fast.merge->Merge(words, m.Text, read))
            read.reset();
    }
    std::unique_ptr<TRichText> rt; // laid out only when the row's shape asks for it
    // Built at most once and only on demand: a row whose template works and whose height is
    // already known never creates the document.
    auto whole = [&]() -> TRichText& {
        if (!rt)
            rt = merged(fieldWords);
        return *rt;
    };
    bool empty = false;
    if (!read) {
        TRichText& text = whole();
        // A text with nothing visible is stored as empty and takes no height, so it does not
        // stretch a band of variable size.
        empty = !text.HasVisibleText();
        if (objet.OneLineOnly)
            text.KeepFirstLine();
        if (fills)
            text.CompleteLines(m_settings.FillChar);
        m.Text = empty ? QByteArray() : text.Rtf();
    }
    if (m_settings.Param)
        m_settings.Param->WriteRtfExport(objet.Name, m.Text);
    // a list's row takes its height from the rows of its shape, without laying a table out
    const int width = qMax(1, richtext::CmToTwips(objet.Width));
    // Passed as a function so that the layout is made only if the height cannot be had from
    // earlier rows.
    const auto laidOut = [&] { return whole().TextHeight(); };
    const int rowHeight = empty || objet.FixedSize ? -1
                          : read                   ? d->rows.Height(m.Text, *read, width, laidOut)
                                                   : d->rows.Height(m.Text, width, laidOut);
    // a text of fixed size keeps its height: it is not laid out for one
    const double height = empty || objet.FixedSize
                              ? 0.0
                              : TwipsToCm(rowHeight >= 0 ? rowHeight : whole().TextHeight());
    if (reusable) {
        // The memo is bounded per object: at 1024 entries it is emptied and starts again, which
        // costs some repeated merging but keeps memory limited in long lists.
        if (memo.size() >= 1024)
            memo.clear();
        memo.insert(values, Impl::TMergedText{m.Text, height, empty});
    }
    // An object of fixed size keeps the designed height that MergeObjet copied.
    if (!objet.FixedSize) {
        m.Height = height;
        if (fixedBand)
            m.Height = qMin(m.Height, qMax(0.0, bandHeight - objet.Top));
    }
}

std::unique_ptr<TObjetFus> TThreadFusion::Anchored(std::unique_ptr<TObjetFus> m,
                                                   const TObjet& objet, TBandeFus* band) {
    if (!objet.Anchor.isEmpty() && objet.Anchor != kNoAnchor && band) {
        // Uses the merged height of the anchor, not the designed one: an anchor at 1 that came out
        // 2 high, with a distance of 0.5, puts the object at 3.5. An anchor that was hidden or
        // failed is not in the band, and the object then keeps its designed position.
        for (const auto& other : band->Objets)
            if (SameTextAscii(other->Name, objet.Anchor)) {
                m->Top = other->Top + other->Height + objet.AnchorDistance;
                break;
            }
    }
    return m;
}

} // namespace reportgen
