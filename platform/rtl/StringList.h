// A list of texts with the runtime's string-list semantics: Name=Value lines, CommaText and
// DelimitedText quoting, sorted lists with a duplicates rule, case-insensitive by default
// (linguistic comparison), one integer/pointer tag per line.
// Index errors and refused duplicates raise EStringListError; file errors EFOpenError or
// EFCreateError.
#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace rtl {

enum class TDuplicates { dupIgnore, dupAccept, dupError };
constexpr TDuplicates dupIgnore = TDuplicates::dupIgnore;
constexpr TDuplicates dupAccept = TDuplicates::dupAccept;
constexpr TDuplicates dupError = TDuplicates::dupError;

// How LoadFromFile reads and SaveToFile writes. Reading always honours a UTF-8 byte-order mark.
enum class TTextEncoding { Cp1252, Utf8, Utf8Bom };

class TStringList {
public:
    using Tag = qintptr;

    TStringList() = default;
    explicit TStringList(const QStringList& lines);

    int Count() const { return int(m_items.size()); }
    bool IsEmpty() const { return m_items.isEmpty(); }
    const QString& Strings(int index) const;
    const QString& operator[](int index) const { return Strings(index); }
    // Replaces a line; refused on a sorted list (as the runtime does).
    void SetStrings(int index, const QString& s);
    Tag Objects(int index) const;
    void SetObjects(int index, Tag tag);
    template <typename T> T* ObjectAs(int index) const {
        return reinterpret_cast<T*>(Objects(index));
    }

    // On a sorted list Add puts the line in its place and applies Duplicates; returns its index
    // (the existing line's index for dupIgnore).
    int Add(const QString& s);
    int AddObject(const QString& s, Tag tag);
    template <typename T> int AddObject(const QString& s, T* object) {
        return AddObject(s, reinterpret_cast<Tag>(object));
    }
    void AddStrings(const TStringList& other);
    void AddStrings(const QStringList& lines);
    // Refused on a sorted list.
    void Insert(int index, const QString& s);
    void InsertObject(int index, const QString& s, Tag tag);
    void Delete(int index);
    void Clear();
    void Exchange(int index1, int index2);
    void Move(int curIndex, int newIndex);
    void Assign(const TStringList& other); // lines, tags and every setting

    int IndexOf(const QString& s) const;
    int IndexOfObject(Tag tag) const;
    // Binary search of a sorted list: true when found; index is the match or the insert place.
    bool Find(const QString& s, int& index) const;

    // Lines each followed by CR LF; setting splits at CR, LF or CR LF (a final break adds no line).
    QString Text() const;
    void SetText(const QString& text);
    // Items joined by Delimiter; quoted with QuoteChar when they hold a blank, a control, the
    // quote or the delimiter (a single empty item gives two quotes).
    QString DelimitedText() const;
    void SetDelimitedText(const QString& text);
    // DelimitedText with ',' and '"' whatever Delimiter and QuoteChar say; blanks split too.
    QString CommaText() const;
    void SetCommaText(const QString& text);
    QChar Delimiter() const { return m_delimiter; }
    void SetDelimiter(QChar c) { m_delimiter = c; }
    QChar QuoteChar() const { return m_quoteChar; }
    void SetQuoteChar(QChar c) { m_quoteChar = c; }
    // When true only the delimiter splits (blanks are kept), and quoting ignores blanks.
    bool StrictDelimiter() const { return m_strictDelimiter; }
    void SetStrictDelimiter(bool b) { m_strictDelimiter = b; }

    QChar NameValueSeparator() const { return m_nameValueSeparator; }
    void SetNameValueSeparator(QChar c) { m_nameValueSeparator = c; }
    // Text before the first separator; "" for a line without one.
    QString Names(int index) const;
    // Value of the first line whose name matches (by CaseSensitive); "" when none.
    QString Values(const QString& name) const;
    // Replaces or appends "name=value"; an empty value deletes the line.
    void SetValues(const QString& name, const QString& value);
    QString ValueFromIndex(int index) const;
    void SetValueFromIndex(int index, const QString& value);
    int IndexOfName(const QString& name) const;

    bool Sorted() const { return m_sorted; }
    void SetSorted(bool sorted); // sorting now when turned on
    TDuplicates Duplicates() const { return m_duplicates; }
    void SetDuplicates(TDuplicates d) { m_duplicates = d; }
    bool CaseSensitive() const { return m_caseSensitive; }
    void SetCaseSensitive(bool b); // re-sorts a sorted list
    void Sort();
    // compare(list, i, j) < 0 when line i goes before line j.
    void CustomSort(const std::function<int(const TStringList&, int, int)>& compare);
    // The comparison the list uses (linguistic, case by CaseSensitive).
    int CompareStrings(const QString& a, const QString& b) const;

    // Reading: a UTF-8 byte-order mark wins, else encoding. A missing file raises EFOpenError.
    void LoadFromFile(const QString& fileName, TTextEncoding encoding = TTextEncoding::Cp1252);
    // Writes Text through a temporary file then a rename.
    void SaveToFile(const QString& fileName, TTextEncoding encoding = TTextEncoding::Cp1252) const;

    QStringList toQStringList() const;
    void BeginUpdate() {}
    void EndUpdate() {}

private:
    struct Item {
        QString s;
        Tag tag = 0;
    };
    void checkIndex(int index) const;
    void insertItem(int index, const QString& s, Tag tag);
    void quickSort(int l, int r, const std::function<int(const TStringList&, int, int)>& compare);
    QString delimitedText(QChar delimiter, QChar quote, bool strict) const;
    void setDelimitedText(const QString& text, QChar delimiter, QChar quote, bool strict);

    QList<Item> m_items;
    QChar m_delimiter = u',';
    QChar m_quoteChar = u'"';
    QChar m_nameValueSeparator = u'=';
    bool m_strictDelimiter = false;
    bool m_sorted = false;
    bool m_caseSensitive = false;
    TDuplicates m_duplicates = TDuplicates::dupIgnore;
};

} // namespace rtl
