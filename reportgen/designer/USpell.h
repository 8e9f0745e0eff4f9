// French spelling for the object editor: Hunspell on the dictionary the library carries as its
// "DICO" resource, extracted on first use as "reportgen.dic" and "reportgen.aff" into the
// temporary base folder (each file written whole under a temporary name, then renamed, and only
// when absent); the words the user adds are kept in "reportgen.adu" of the user's settings
// folder. Without a dictionary every word counts as correct (Ready() is false).
// TSpellHighlighter draws the editor's display-only formats: insertpoints (type character in red,
// hidden outside design mode, visible text on their background colour) and the wavy underline of
// misspelt words; words inside insertpoints and lines that begin with "[" are never checked.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QSyntaxHighlighter>

#include <memory>

class Hunspell;
class QTextDocument;

namespace reportgen {

// Writes "reportgen.dic" and "reportgen.aff" into folder when absent; false when they could not
// be written.
bool ExtractDictionary(const QString& folder);

class TSpellChecker {
public:
    // The library-wide checker on the dictionary of the temporary base folder.
    static TSpellChecker& Instance();
    // A checker on the dictionary of that folder (extracted there when absent).
    explicit TSpellChecker(const QString& folder, const QString& userWordsFile = QString());
    ~TSpellChecker();

    bool Ready() const { return m_hunspell != nullptr; }
    bool Check(const QString& word);
    QStringList Suggest(const QString& word);
    // Added for good: stored in the user's word file.
    void Add(const QString& word);
    // Accepted until the library is unloaded.
    void IgnoreAll(const QString& word);

    // The words of a text to check, as (position, length) pairs: runs of letters with inner
    // apostrophes and hyphens; runs holding a digit are left out.
    static QList<QPair<int, int>> Words(const QString& text);

private:
    std::unique_ptr<Hunspell> m_hunspell;
    QHash<QString, bool> m_known;
    QSet<QString> m_ignored;
    QString m_userWords;
};

class TSpellHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit TSpellHighlighter(QTextDocument* document);
    bool ShowKinds = true; // type characters drawn (design mode)
    bool LiveSpelling = false;
    TSpellChecker* Checker = nullptr; // the instance when null
    // The misspelt words of a block as (position in block, length); what the underline shows.
    QList<QPair<int, int>> Misspelt(const QString& blockText, const QList<QPair<int, int>>& skip);

protected:
    void highlightBlock(const QString& text) override;
};

} // namespace reportgen
