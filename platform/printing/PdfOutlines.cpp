/*
 * Rewrites a finished PDF through qpdf to add document information, named destinations, outlines
 * and the page mode, and reads the same things back for checks. finishPdf loads the file, edits
 * the objects in memory, writes them to a temporary file and renames that over the source. The
 * destinations are filtered first, because the outlines are resolved against the filtered map.
 * readPdfSummary goes the other way: it indexes pages by object number, resolves the name tree to
 * page numbers, then walks the outline chain with both maps. Exceptions from qpdf end in these two
 * functions, as a false result with the message in *error.
 */
#include "PdfOutlines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFNameTreeObjectHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace printing {

namespace {

std::string utf8(const QString& text) {
    return text.toStdString();
}

// Formats a PDF date from local time and its offset from UTC. An offset of 19800 seconds is 330
// minutes and ends the text with +05'30'; a zero offset ends it with Z.
QString pdfDate(const QDateTime& when) {
    const int offset = when.offsetFromUtc();
    QString text = QStringLiteral("D:") + when.toString(QStringLiteral("yyyyMMddHHmmss"));
    if (offset == 0)
        return text + QLatin1Char('Z');
    // The sign is written separately, so the division works on the absolute value: -12600 gives
    // 210 minutes and -03'30'.
    const int minutes = qAbs(offset) / 60;
    return text + (offset > 0 ? QLatin1Char('+') : QLatin1Char('-')) +
           QStringLiteral("%1'%2'")
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// The three nulls stand for left, top and zoom, and tell the viewer to keep its current values
// when it jumps to the page.
QPDFObjectHandle pageDestination(const QPDFObjectHandle& page) {
    QPDFObjectHandle dest = QPDFObjectHandle::newArray();
    dest.appendItem(page);
    dest.appendItem(QPDFObjectHandle::newName("/XYZ"));
    dest.appendItem(QPDFObjectHandle::newNull());
    dest.appendItem(QPDFObjectHandle::newNull());
    dest.appendItem(QPDFObjectHandle::newNull());
    return dest;
}

// Builds the outline items under parent; returns the number of visible descendants.
int buildOutlines(QPDF& pdf, QPDFObjectHandle parent, const QList<PdfOutline>& items,
                  const std::vector<QPDFPageObjectHelper>& pages,
                  const std::map<QString, int>& destinations) {
    // Holds only the items really written, so that the sibling links made afterwards skip the
    // dropped ones.
    std::vector<QPDFObjectHandle> made;
    int visible = 0;
    for (const PdfOutline& item : items) {
        int page = item.page;
        if (!item.destination.isEmpty()) {
            auto found = destinations.find(item.destination);
            // An unknown name, or one filtered out for a page out of range, drops the item
            // together with its children, which are not visited.
            if (found == destinations.end())
                continue;
            page = found->second;
        }
        if (page < 0 || page >= int(pages.size()))
            continue;
        // The node has to be an indirect object: its parent, children and siblings all refer to
        // it, and those references form cycles.
        QPDFObjectHandle node = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        node.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(utf8(item.title)));
        node.replaceKey("/Parent", parent);
        if (!item.destination.isEmpty())
            node.replaceKey("/Dest", QPDFObjectHandle::newString(utf8(item.destination)));
        else
            node.replaceKey("/Dest", pageDestination(pages[page].getObjectHandle()));
        const int below = buildOutlines(pdf, node, item.children, pages, destinations);
        // A positive count marks the item as open, so the tree starts fully expanded. An item with
        // two leaf children gets 2 here and adds 3 to its parent's total.
        if (below > 0)
            node.replaceKey("/Count", QPDFObjectHandle::newInteger(below));
        visible += 1 + below;
        made.push_back(node);
    }
    // Linking waits until all siblings exist, as each needs the one after it. The handles in made
    // share the underlying objects, so the keys reach the nodes already placed in the tree.
    for (size_t i = 0; i < made.size(); ++i) {
        if (i > 0)
            made[i].replaceKey("/Prev", made[i - 1]);
        if (i + 1 < made.size())
            made[i].replaceKey("/Next", made[i + 1]);
    }
    if (!made.empty()) {
        parent.replaceKey("/First", made.front());
        parent.replaceKey("/Last", made.back());
    }
    return visible;
}

void setInfo(QPDF& pdf, const PdfInfo& info) {
    QPDFObjectHandle trailer = pdf.getTrailer();
    QPDFObjectHandle dict = trailer.getKey("/Info");
    // An existing dictionary is edited in place, and empty fields in info leave its entries alone;
    // a new one is made only when the file has none.
    if (!dict.isDictionary()) {
        dict = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        trailer.replaceKey("/Info", dict);
    }
    auto put = [&](const char* key, const QString& value) {
        if (!value.isEmpty())
            dict.replaceKey(key, QPDFObjectHandle::newUnicodeString(utf8(value)));
    };
    put("/Title", info.title);
    put("/Author", info.author);
    put("/Subject", info.subject);
    put("/Producer", info.producer);
    put("/Creator", info.creator);
    if (info.creationDate.isValid())
        dict.replaceKey("/CreationDate",
                        QPDFObjectHandle::newString(utf8(pdfDate(info.creationDate))));
}

QString text(QPDFObjectHandle value) {
    if (value.isString())
        return QString::fromStdString(value.getUTF8Value());
    // qpdf returns a name with its slash, which is cut off: /UseOutlines becomes UseOutlines. Any
    // other kind of object, including the null of an absent key, gives an empty text.
    if (value.isName())
        return QString::fromStdString(value.getName()).mid(1);
    return {};
}

} // namespace

bool finishPdf(const QString& path, const PdfFinish& finish, QString* error) {
    // The writer keeps the file name it is given for the whole write: the encoded names must
    // live as long as it does.
    const QByteArray source = QFile::encodeName(path);
    // Kept in the same directory so that the rename stays within one file system: report.pdf is
    // written as .report.pdf.tmp.
    const QByteArray temporary =
        QFile::encodeName(QFileInfo(path).absolutePath() + QStringLiteral("/.") +
                          QFileInfo(path).fileName() + QStringLiteral(".tmp"));
    try {
        QPDF pdf;
        pdf.processFile(source.constData());
        const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        QPDFObjectHandle root = pdf.getRoot();
        setInfo(pdf, finish.info);

        std::map<QString, int> destinations;
        // Pages out of range are left out, and when a name occurs twice the last valid entry wins.
        for (const auto& [name, page] : finish.destinations) {
            if (page >= 0 && page < int(pages.size()))
                destinations[name] = page;
        }
        if (!destinations.empty()) {
            // A name tree wants its keys in byte order.
            std::vector<std::pair<std::string, int>> sorted;
            for (const auto& [name, page] : destinations)
                sorted.emplace_back(utf8(name), page);
            // The map is ordered by QString, which compares UTF-16 units, and that can differ from
            // the order of the UTF-8 bytes, so the encoded names are sorted again.
            std::sort(sorted.begin(), sorted.end());
            QPDFObjectHandle names = QPDFObjectHandle::newArray();
            for (const auto& [name, page] : sorted) {
                // The tree is one flat array that alternates name and destination. The name is
                // encoded exactly as in the /Dest of an outline item, so the two match.
                names.appendItem(QPDFObjectHandle::newString(name));
                names.appendItem(pageDestination(pages[page].getObjectHandle()));
            }
            QPDFObjectHandle tree = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
            tree.replaceKey("/Names", names);
            QPDFObjectHandle namesDict = root.getKey("/Names");
            // Other name trees in an existing dictionary are kept; only /Dests is replaced.
            if (!namesDict.isDictionary()) {
                namesDict = QPDFObjectHandle::newDictionary();
                root.replaceKey("/Names", namesDict);
            }
            namesDict.replaceKey("/Dests", tree);
        }
        if (!finish.outlines.isEmpty()) {
            QPDFObjectHandle outlines = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
            outlines.replaceKey("/Type", QPDFObjectHandle::newName("/Outlines"));
            const int count = buildOutlines(pdf, outlines, finish.outlines, pages, destinations);
            // When every item was dropped, the outline dictionary is never attached to the
            // document.
            if (count > 0) {
                outlines.replaceKey("/Count", QPDFObjectHandle::newInteger(count));
                root.replaceKey("/Outlines", outlines);
            }
        }
        // When false, a page mode already in the file stays as it is.
        if (finish.showOutlines)
            root.replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));

        // qpdf reads objects from the source as it needs them, so the output must go to another
        // file while the source is open.
        QPDFWriter writer(pdf, temporary.constData());
        writer.setCompressStreams(true);
        writer.write();
    } catch (const std::exception& e) {
        ::unlink(temporary.constData());
        if (error)
            *error = QString::fromLocal8Bit(e.what());
        return false;
    }
    // Reached only after the writer and the document are destroyed. The rename replaces the source
    // in one step, so a reader finds either the old file or the new one.
    if (::rename(temporary.constData(), source.constData()) != 0) {
        ::unlink(temporary.constData());
        if (error)
            *error = QStringLiteral("Impossible de remplacer le fichier %1").arg(path);
        return false;
    }
    return true;
}

namespace {

void readOutlines(QPDFObjectHandle first, const std::map<std::string, int>& destinations,
                  const std::map<QPDFObjGen, int>& pageIndex, QList<PdfOutline>& out, int depth) {
    QPDFObjectHandle node = first;
    int guard = 0;
    // A missing /First or /Next reads as null and ends the walk. The guard limits one chain of
    // siblings and depth limits the nesting, because links in a file can form a loop.
    while (node.isDictionary() && guard++ < 100000 && depth < 32) {
        PdfOutline item;
        item.title = text(node.getKey("/Title"));
        QPDFObjectHandle dest = node.getKey("/Dest");
        // Stays -1 when the target is absent, is not understood, or leads to no page of this
        // document.
        item.page = -1;
        if (dest.isString()) {
            item.destination = QString::fromStdString(dest.getUTF8Value());
            auto found = destinations.find(dest.getUTF8Value());
            if (found != destinations.end())
                item.page = found->second;
        } else if (dest.isArray() && dest.getArrayNItems() > 0) {
            // The first element of an explicit destination is a reference to the page, matched by
            // its object number.
            auto found = pageIndex.find(dest.getArrayItem(0).getObjGen());
            if (found != pageIndex.end())
                item.page = found->second;
        }
        // The children are read before the item is appended, because the list takes a copy of it.
        readOutlines(node.getKey("/First"), destinations, pageIndex, item.children, depth + 1);
        out << item;
        node = node.getKey("/Next");
    }
}

} // namespace

bool readPdfSummary(const QString& path, PdfSummary& summary, QString* error) {
    try {
        const QByteArray name = QFile::encodeName(path);
        QPDF pdf;
        pdf.processFile(name.constData());
        const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        // Cleared only once the file has opened and its pages are listed, so an earlier failure
        // leaves the caller's summary unchanged, while a later one can leave it partly filled.
        summary = PdfSummary{};
        summary.pages = int(pages.size());
        std::map<QPDFObjGen, int> pageIndex;
        for (size_t i = 0; i < pages.size(); ++i)
            pageIndex[pages[i].getObjectHandle().getObjGen()] = int(i);
        QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
        if (info.isDictionary()) {
            summary.info.title = text(info.getKey("/Title"));
            summary.info.author = text(info.getKey("/Author"));
            summary.info.subject = text(info.getKey("/Subject"));
            summary.info.producer = text(info.getKey("/Producer"));
            summary.info.creator = text(info.getKey("/Creator"));
        }
        QPDFObjectHandle root = pdf.getRoot();
        summary.pageMode = text(root.getKey("/PageMode"));
        std::map<std::string, int> destinations;
        QPDFObjectHandle names = root.getKey("/Names");
        if (names.isDictionary() && names.getKey("/Dests").isDictionary()) {
            QPDFNameTreeObjectHelper tree(names.getKey("/Dests"), pdf);
            for (auto item : tree) {
                // The name is listed even if its target leads to no page; only resolved names go
                // into the map.
                summary.destinations << QString::fromStdString(item.first);
                QPDFObjectHandle dest = item.second;
                if (dest.isArray() && dest.getArrayNItems() > 0) {
                    auto found = pageIndex.find(dest.getArrayItem(0).getObjGen());
                    if (found != pageIndex.end())
                        destinations[item.first] = found->second;
                }
            }
        }
        // Read last, since items that point to a name need the complete destination map.
        QPDFObjectHandle outlines = root.getKey("/Outlines");
        if (outlines.isDictionary())
            readOutlines(outlines.getKey("/First"), destinations, pageIndex, summary.outlines, 0);
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromLocal8Bit(e.what());
        return false;
    }
    return true;
}

} // namespace printing
