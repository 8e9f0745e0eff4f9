/*
 * Keeps an ordered list of lines, each with a tag, and converts it to and from plain text,
 * delimited text, name and value pairs and files. Lines read from text go through Add to
 * AddObject, which appends or, on a sorted list, finds the place with Find and applies the
 * duplicates setting. Find relies on the order CompareStrings gives, so a change of the case rule
 * sorts a sorted list again, and SetStrings and InsertObject are refused while it is sorted.
 */
#include "StringList.h"

#include "Cp1252.h"
#include "RtlError.h"
#include "RtlStrings.h"

#include <QFile>
#include <QSaveFile>

namespace rtl {

namespace {

[[noreturn]] void indexError(int index) {
    throw EStringListError(QStringLiteral("Index de liste hors limites (%1)").arg(index));
}

[[noreturn]] void sortedError() {
    throw EStringListError(QStringLiteral("Opération non autorisée sur une liste triée"));
}

bool isBlankOrControl(QChar c) {
    return c.unicode() <= u' ';
}

} // namespace

TStringList::TStringList(const QStringList& lines) {
    AddStrings(lines);
}

// Throws EStringListError outside 0 to Count() - 1, so an empty list refuses every index.
void TStringList::checkIndex(int index) const {
    if (index < 0 || index >= m_items.size())
        indexError(index);
}

// The reference points into the list: copy the text if it must survive a change of the list.
const QString& TStringList::Strings(int index) const {
    checkIndex(index);
    return m_items[index].s;
}

void TStringList::SetStrings(int index, const QString& s) {
    if (m_sorted)
        sortedError();
    checkIndex(index);
    m_items[index].s = s;
}

TStringList::Tag TStringList::Objects(int index) const {
    checkIndex(index);
    return m_items[index].tag;
}

// Allowed on a sorted list, unlike SetStrings, since tags play no part in the order.
void TStringList::SetObjects(int index, Tag tag) {
    checkIndex(index);
    m_items[index].tag = tag;
}

int TStringList::CompareStrings(const QString& a, const QString& b) const {
    return m_caseSensitive ? AnsiCompareStr(a, b) : AnsiCompareText(a, b);
}

// Binary search, valid only on a list in CompareStrings order. When s is absent, index receives
// the place where it would be inserted: in b, d, f, a search for e passes d (l = 2), then f (h =
// 1), and returns false with index 2.
bool TStringList::Find(const QString& s, int& index) const {
    bool found = false;
    int l = 0;
    int h = Count() - 1;
    while (l <= h) {
        const int i = (l + h) >> 1;
        const int c = CompareStrings(m_items[i].s, s);
        if (c < 0) {
            l = i + 1;
        } else {
            h = i - 1;
            if (c == 0) {
                found = true;
                // Putting l above h ends the search on this match. With dupAccept the search goes
                // on to the left instead, so that index is the first of the equal lines.
                if (m_duplicates != TDuplicates::dupAccept)
                    l = i;
            }
        }
    }
    index = l;
    return found;
}

void TStringList::insertItem(int index, const QString& s, Tag tag) {
    // The Item copies s before the list moves its elements, so s may refer to one of the list's
    // own lines.
    m_items.insert(index, Item{s, tag});
}

// Returns the position of the line. The duplicates setting matters on a sorted list alone; an
// unsorted one appends without looking.
int TStringList::AddObject(const QString& s, Tag tag) {
    int index;
    if (!m_sorted) {
        index = Count();
    } else if (Find(s, index)) {
        switch (m_duplicates) {
        case TDuplicates::dupIgnore:
            // The line already present keeps its tag; the new line and its tag are dropped.
            return index;
        case TDuplicates::dupError:
            throw EStringListError(
                QStringLiteral("Liste de chaînes : les doublons ne sont pas autorisés"));
        case TDuplicates::dupAccept:
            // index is the first equal line, so the new one is inserted before it.
            break;
        }
    }
    insertItem(index, s, tag);
    return index;
}

int TStringList::Add(const QString& s) {
    return AddObject(s, 0);
}

void TStringList::AddStrings(const TStringList& other) {
    const QList<Item> items = other.m_items; // other may be this list
    for (const Item& it : items)
        AddObject(it.s, it.tag);
}

void TStringList::AddStrings(const QStringList& lines) {
    for (const QString& s : lines)
        Add(s);
}

void TStringList::Insert(int index, const QString& s) {
    InsertObject(index, s, 0);
}

void TStringList::InsertObject(int index, const QString& s, Tag tag) {
    if (m_sorted)
        sortedError();
    // Count() itself is accepted and appends.
    if (index < 0 || index > Count())
        indexError(index);
    insertItem(index, s, tag);
}

void TStringList::Delete(int index) {
    checkIndex(index);
    m_items.removeAt(index);
}

void TStringList::Clear() {
    m_items.clear();
}

void TStringList::Exchange(int index1, int index2) {
    checkIndex(index1);
    checkIndex(index2);
    m_items.swapItemsAt(index1, index2);
}

void TStringList::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex)
        return;
    checkIndex(curIndex);
    checkIndex(newIndex);
    // newIndex is the final position, counted once the item is out: moving 0 to 2 in a, b, c
    // leaves b, c, then gives b, c, a.
    const Item it = m_items.takeAt(curIndex);
    m_items.insert(newIndex, it);
}

void TStringList::Assign(const TStringList& other) {
    if (this == &other)
        return;
    *this = other;
}

// Both branches compare with CompareStrings, so they follow the same case rule; the sorted one
// saves walking the list.
int TStringList::IndexOf(const QString& s) const {
    if (m_sorted) {
        int index;
        return Find(s, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(m_items[i].s, s) == 0)
            return i;
    return -1;
}

int TStringList::IndexOfObject(Tag tag) const {
    for (int i = 0; i < Count(); ++i)
        if (m_items[i].tag == tag)
            return i;
    return -1;
}

// The last line gets its CR LF too; SetText reads it back without adding an empty line.
QString TStringList::Text() const {
    QString out;
    for (const Item& it : m_items) {
        out += it.s;
        out += QLatin1String("\r\n");
    }
    return out;
}

void TStringList::SetText(const QString& text) {
    Clear();
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const qsizetype start = i;
        while (i < n && text[i] != u'\r' && text[i] != u'\n')
            ++i;
        Add(text.mid(start, i - start));
        // CR LF counts as one break, and so does a lone CR or LF: "a\r\n\nb" gives a, an empty
        // line and b.
        if (i < n && text[i] == u'\r')
            ++i;
        if (i < n && text[i] == u'\n')
            ++i;
    }
}

QString TStringList::delimitedText(QChar delimiter, QChar quote, bool strict) const {
    // One empty line is written as two quotes, since an empty text would read back as an empty
    // list.
    if (Count() == 1 && m_items[0].s.isEmpty())
        return QString(2, quote);
    QString out;
    for (int i = 0; i < Count(); ++i) {
        const QString& s = m_items[i].s;
        bool needsQuotes = false;
        for (QChar c : s) {
            // Outside strict mode the reader ends an unquoted item at a blank, so a line holding
            // one is quoted to stay in one piece: the lines a b and c give "a b",c in CommaText.
            if (c == quote || c == delimiter || (!strict && isBlankOrControl(c)) ||
                (strict && c.unicode() == 0)) {
                needsQuotes = true;
                break;
            }
        }
        if (i > 0)
            out += delimiter;
        out += needsQuotes ? AnsiQuotedStr(s, quote) : s;
    }
    return out;
}

void TStringList::setDelimitedText(const QString& text, QChar delimiter, QChar quote, bool strict) {
    Clear();
    const qsizetype n = text.size();
    qsizetype p = 0;
    // Outside strict mode blanks separate items just as the delimiter does: a "b c",d gives a, b c
    // and d. In strict mode they belong to the items and are kept.
    auto skipBlanks = [&]() {
        if (strict)
            return;
        while (p < n && text[p].unicode() >= 1 && text[p].unicode() <= u' ')
            ++p;
    };
    skipBlanks();
    while (p < n) {
        QString s;
        if (text[p] == quote) {
            // This call moves p past the closing quote, or to the end when there is none.
            s = AnsiExtractQuotedStr(text, p, quote);
        } else {
            const qsizetype start = p;
            while (p < n && (strict || text[p].unicode() > u' ') && text[p] != delimiter)
                ++p;
            s = text.mid(start, p - start);
        }
        Add(s);
        skipBlanks();
        if (p < n && text[p] == delimiter) {
            if (p + 1 >= n)
                Add(QString()); // a trailing delimiter ends with an empty item
            ++p;
            skipBlanks();
        }
    }
}

QString TStringList::DelimitedText() const {
    return delimitedText(m_delimiter, m_quoteChar, m_strictDelimiter);
}

void TStringList::SetDelimitedText(const QString& text) {
    setDelimitedText(text, m_delimiter, m_quoteChar, m_strictDelimiter);
}

QString TStringList::CommaText() const {
    return delimitedText(u',', u'"', false);
}

void TStringList::SetCommaText(const QString& text) {
    setDelimitedText(text, u',', u'"', false);
}

QString TStringList::Names(int index) const {
    const QString& s = Strings(index);
    // The first separator counts: with '=', the line a=b=c has the name a, and ValueFromIndex
    // gives b=c.
    const qsizetype at = s.indexOf(m_nameValueSeparator);
    return at < 0 ? QString() : s.left(at);
}

// Lines without a separator are passed over, even for an empty name. The first match wins, and
// case counts as m_caseSensitive says.
int TStringList::IndexOfName(const QString& name) const {
    for (int i = 0; i < Count(); ++i) {
        const QString& s = m_items[i].s;
        const qsizetype at = s.indexOf(m_nameValueSeparator);
        if (at >= 0 && CompareStrings(s.left(at), name) == 0)
            return i;
    }
    return -1;
}

QString TStringList::Values(const QString& name) const {
    const int i = IndexOfName(name);
    return i < 0 ? QString() : ValueFromIndex(i);
}

// An empty value deletes the line instead of storing a name with nothing after it; if the name is
// absent, nothing changes.
void TStringList::SetValues(const QString& name, const QString& value) {
    const int i = IndexOfName(name);
    if (value.isEmpty()) {
        if (i >= 0)
            Delete(i);
        return;
    }
    const QString line = name + m_nameValueSeparator + value;
    if (i < 0)
        Add(line);
    else
        m_items[i].s = line; // also on a sorted list: the name keeps its place
}

QString TStringList::ValueFromIndex(int index) const {
    const QString& s = Strings(index);
    const qsizetype at = s.indexOf(m_nameValueSeparator);
    return at < 0 ? QString() : s.mid(at + 1);
}

void TStringList::SetValueFromIndex(int index, const QString& value) {
    if (value.isEmpty()) {
        Delete(index);
        return;
    }
    // Names checks the index and throws if it is out of range, so the direct access below needs no
    // check.
    const QString name = Names(index);
    m_items[index].s = name + m_nameValueSeparator + value;
}

void TStringList::SetSorted(bool sorted) {
    if (sorted == m_sorted)
        return;
    // The items are put in order before the flag lets Find rely on it. Turning the flag off leaves
    // the order as it is.
    if (sorted)
        Sort();
    m_sorted = sorted;
}

void TStringList::SetCaseSensitive(bool b) {
    if (b == m_caseSensitive)
        return;
    // Set before Sort, which reads it through CompareStrings.
    m_caseSensitive = b;
    if (m_sorted)
        Sort();
}

void TStringList::Sort() {
    CustomSort([](const TStringList& list, int a, int b) {
        return list.CompareStrings(list.m_items[a].s, list.m_items[b].s);
    });
}

// compare receives two positions in the list, not two texts, and returns a negative, zero or
// positive number. The positions refer to the list as it stands during the sort, so it must not
// change the list itself.
void TStringList::CustomSort(const std::function<int(const TStringList&, int, int)>& compare) {
    if (Count() > 1)
        quickSort(0, Count() - 1, compare);
}

// The classic in-place quicksort, so that equal lines end in the order users knew.
void TStringList::quickSort(int l, int r,
                            const std::function<int(const TStringList&, int, int)>& compare) {
    int i, j, p;
    do {
        i = l;
        j = r;
        p = (l + r) >> 1;
        do {
            while (compare(*this, i, p) < 0)
                ++i;
            while (compare(*this, j, p) > 0)
                --j;
            if (i <= j) {
                if (i != j)
                    m_items.swapItemsAt(i, j);
                // The pivot is known by its position, so p must follow when the swap moves it;
                // otherwise the next comparisons would use another item.
                if (p == i)
                    p = j;
                else if (p == j)
                    p = i;
                ++i;
                --j;
            }
        } while (i <= j);
        // The left part is sorted by recursion, the right part by going round the loop again from
        // i.
        if (l < j)
            quickSort(l, j, compare);
        l = i;
    } while (i < r);
}

void TStringList::LoadFromFile(const QString& fileName, TTextEncoding encoding) {
    QFile f(fileName);
    // SetText clears the list further down, so a file that cannot be opened leaves the old lines
    // in place.
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Impossible d'ouvrir le fichier %1").arg(fileName));
    const QByteArray bytes = f.readAll();
    // A UTF-8 byte order mark wins over the encoding asked for, and its three bytes are not kept
    // in the first line.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        SetText(QString::fromUtf8(bytes.mid(3)));
    else if (encoding == TTextEncoding::Cp1252)
        SetText(fromCp1252(bytes));
    else
        SetText(QString::fromUtf8(bytes));
}

void TStringList::SaveToFile(const QString& fileName, TTextEncoding encoding) const {
    QByteArray bytes;
    switch (encoding) {
    case TTextEncoding::Cp1252:
        bytes = toCp1252(Text());
        break;
    case TTextEncoding::Utf8:
        bytes = Text().toUtf8();
        break;
    case TTextEncoding::Utf8Bom:
        bytes = "\xEF\xBB\xBF" + Text().toUtf8();
        break;
    }
    // QSaveFile writes to a temporary file that takes the target's place on commit, so a failed
    // write leaves the former file as it was.
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw EFCreateError(QStringLiteral("Impossible de créer le fichier %1").arg(fileName));
}

// Copies the texts in list order; the tags are not carried over.
QStringList TStringList::toQStringList() const {
    QStringList out;
    out.reserve(Count());
    for (const Item& it : m_items)
        out << it.s;
    return out;
}

} // namespace rtl
