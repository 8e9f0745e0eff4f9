/*
 * Checks spelling with Hunspell and marks the result in a text document. The dictionary is
 * unpacked from the resources into a folder, since Hunspell opens files by path, and the user's
 * own words are added from a separate file. TSpellHighlighter colours the insertpoints of each
 * block first, then cuts the text into words, leaves out those that touch an insertpoint and
 * underlines the ones that Check refuses. If the dictionary cannot be loaded, words count as right
 * and nothing is underlined.
 */
#include "USpell.h"

#include "UDesignerForms.h"
#include "UGlobals.h"

#include "RichText.h"

#include <hunspell.hxx>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextDocument>

// Q_INIT_RESOURCE must be used outside a namespace, so this wrapper stays at global scope.
static void InitDictionaryResource() {
    Q_INIT_RESOURCE(reportgen_dico);
}

namespace reportgen {
namespace {

bool WriteWhole(const QString& resource, const QString& target) {
    // An existing target counts as done and its content is not compared with the resource.
    if (QFileInfo::exists(target))
        return true;
    QFile source(resource);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    // Another run may look for the file meanwhile: it appears complete or not at all.
    const QString partial = target + QStringLiteral(".part");
    QFile out(partial);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate,
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    const QByteArray bytes = source.readAll();
    if (out.write(bytes) != bytes.size() || !out.flush()) {
        out.remove();
        return false;
    }
    out.close();
    // QFile::rename does not replace an existing file. If it fails because another run has just
    // put the target there, the dictionary is available all the same, hence the second look.
    if (!QFile::rename(partial, target)) {
        QFile::remove(partial);
        return QFileInfo::exists(target);
    }
    return true;
}

bool IsWordChar(QChar c) {
    return c.isLetter() || c.isDigit();
}

bool IsJoiner(QChar c) {
    return c == u'\'' || c == u'\u2019' || c == u'-';
}

QString UserWordsFile() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/reportgen.adu");
}

} // namespace

bool ExtractDictionary(const QString& folder) {
    InitDictionaryResource();
    QDir().mkpath(folder);
    const QString base = QDir(folder).filePath(QStringLiteral("reportgen"));
    return WriteWhole(QStringLiteral(":/reportgen/DICO_AFF"), base + QStringLiteral(".aff")) &&
           WriteWhole(QStringLiteral(":/reportgen/DICO"), base + QStringLiteral(".dic"));
}

// The checker is built at the first call and kept, so TempBaseFolder must be set before then; a
// later change has no effect on it.
TSpellChecker& TSpellChecker::Instance() {
    static TSpellChecker checker(Globals().TempBaseFolder.isEmpty() ? QDir::tempPath()
                                                                    : Globals().TempBaseFolder,
                                 UserWordsFile());
    return checker;
}

TSpellChecker::TSpellChecker(const QString& folder, const QString& userWordsFile)
    : m_userWords(userWordsFile) {
    // Leaving here keeps m_hunspell null, a state the other methods test for.
    if (!ExtractDictionary(folder))
        return;
    const QByteArray base = QFile::encodeName(QDir(folder).filePath(QStringLiteral("reportgen")));
    m_hunspell =
        std::make_unique<Hunspell>((base + ".aff").constData(), (base + ".dic").constData());
    QFile words(m_userWords);
    if (!m_userWords.isEmpty() && words.open(QIODevice::ReadOnly)) {
        // The file holds one word per line, as Add writes it. Trimming also removes a CR, and
        // blank lines are skipped.
        for (const QByteArray& line : words.readAll().split('\n')) {
            const QByteArray w = line.trimmed();
            if (!w.isEmpty())
                m_hunspell->add(w.toStdString());
        }
    }
}

TSpellChecker::~TSpellChecker() = default;

bool TSpellChecker::Check(const QString& word) {
    if (!m_hunspell || word.isEmpty() || m_ignored.contains(word))
        return true;
    // Answers are kept under the word as typed, before its apostrophe is changed, so both
    // spellings of an apostrophe have their own entry.
    auto known = m_known.constFind(word);
    if (known != m_known.constEnd())
        return *known;
    QString w = word;
    w.replace(u'\u2019', u'\'');
    bool good = m_hunspell->spell(w.toStdString());
    // A compound the dictionary lacks is right when each part is.
    if (!good && w.contains(u'-')) {
        good = true;
        for (const QString& part : w.split(u'-', Qt::SkipEmptyParts))
            good = good && m_hunspell->spell(part.toStdString());
    }
    // The cache is emptied in one go once it passes 200000 entries; this costs only new lookups.
    if (m_known.size() > 200000)
        m_known.clear();
    m_known.insert(word, good);
    return good;
}

QStringList TSpellChecker::Suggest(const QString& word) {
    QStringList list;
    if (!m_hunspell)
        return list;
    for (const std::string& s : m_hunspell->suggest(word.toStdString()))
        list << QString::fromStdString(s);
    return list;
}

void TSpellChecker::Add(const QString& word) {
    if (m_hunspell)
        m_hunspell->add(word.toStdString());
    // Check may already have stored false for this word, and that answer would hide the addition.
    // Without a user file, the word lasts only as long as this checker.
    m_known.insert(word, true);
    if (m_userWords.isEmpty())
        return;
    QDir().mkpath(QFileInfo(m_userWords).absolutePath());
    QFile out(m_userWords);
    if (out.open(QIODevice::Append))
        out.write(word.toUtf8() + '\n');
}

void TSpellChecker::IgnoreAll(const QString& word) {
    // The cached answer can stay, because Check looks at the ignored words first.
    m_ignored.insert(word);
}

// Gives the start and length of each word, leaving out those with a digit. "l'eau, 3e porte-clef"
// gives (0, 5) and (10, 10): "3e" is dropped.
QList<QPair<int, int>> TSpellChecker::Words(const QString& text) {
    QList<QPair<int, int>> words;
    const int n = int(text.size());
    int i = 0;
    while (i < n) {
        if (!IsWordChar(text[i])) {
            ++i;
            continue;
        }
        const int start = i;
        bool digit = false;
        while (i < n) {
            if (IsWordChar(text[i])) {
                digit = digit || text[i].isDigit();
                ++i;
            } else if (IsJoiner(text[i]) && i + 1 < n && IsWordChar(text[i + 1])) {
                ++i;
            } else {
                break;
            }
        }
        if (!digit)
            words.append({start, i - start});
    }
    return words;
}

// ---------------------------------------------------------------------------------------------

TSpellHighlighter::TSpellHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

QList<QPair<int, int>> TSpellHighlighter::Misspelt(const QString& text,
                                                   const QList<QPair<int, int>>& skip) {
    QList<QPair<int, int>> bad;
    // A paragraph that begins with a bracket is not checked at all.
    if (text.startsWith(u'['))
        return bad;
    TSpellChecker& checker = Checker ? *Checker : TSpellChecker::Instance();
    for (const auto& w : TSpellChecker::Words(text)) {
        bool inside = false;
        for (const auto& s : skip)
            inside = inside || (w.first < s.first + s.second && s.first < w.first + w.second);
        if (!inside && !checker.Check(text.mid(w.first, w.second)))
            bad.append(w);
    }
    return bad;
}

void TSpellHighlighter::highlightBlock(const QString& text) {
    static const QColor background = ColorFromBgr(14013696);
    QList<QPair<int, int>> points;
    const QTextBlock block = currentBlock();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        const QTextCharFormat f = frag.charFormat();
        if (!f.hasProperty(richtext::InsertPointTag))
            continue;
        // Fragment positions count from the start of the document, while setFormat and the word
        // ranges count from the start of the block.
        const int at = frag.position() - block.position();
        points.append({at, frag.length()});
        int from = at;
        // The fragment that starts an insertpoint holds its type character.
        const QChar kind(char16_t(f.intProperty(richtext::InsertPointKind)));
        if (frag.text().startsWith(kind)) {
            QTextCharFormat k;
            // A hidden type character remains in the text, so positions do not shift; transparent
            // and one point high, it takes almost no room.
            k.setForeground(ShowKinds ? QColor(Qt::red) : QColor(Qt::transparent));
            if (!ShowKinds)
                k.setFontPointSize(1);
            setFormat(at, 1, k);
            from = at + 1;
        }
        QTextCharFormat v;
        v.setBackground(background);
        setFormat(from, at + frag.length() - from, v);
    }
    if (!LiveSpelling)
        return;
    for (const auto& w : Misspelt(text, points)) {
        // The format already set at the start of the word is the base, so the underline is added
        // to it instead of replacing it.
        QTextCharFormat u = format(w.first);
        u.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
        u.setUnderlineColor(Qt::red);
        setFormat(w.first, w.second, u);
    }
}

} // namespace reportgen
