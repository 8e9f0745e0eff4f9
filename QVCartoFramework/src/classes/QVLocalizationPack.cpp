/*
 * Reads a language file into a table of translations grouped by context and serves it to Qt as a
 * translator. Loading parses the text into a fresh table, swaps it in and then installs the one
 * translator object, which makes Qt announce a language change; from then on Qt's translation
 * requests come back through the translator to the table of the single pack. Pack and translator
 * are created on first use and never deleted. Without an application object the texts load but
 * nothing is installed.
 */
#include "QVLocalizationPack.h"

#include "Cp1252.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTranslator>

namespace qvcarto {

namespace {

QString unescape(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A backslash that ends the text has nothing to escape and stays as it is; elsewhere it
        // takes the next character with it, so \\n becomes a backslash and an n, not a line break.
        if (c != QLatin1Char('\\') || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        const QChar e = text[++i];
        if (e == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (e == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else
            out += e; // \= and \\ and anything else: the character itself
    }
    return out;
}

// Answers Qt's translation requests from the pack's current file.
class PackTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char* = nullptr,
                      int = -1) const override {
        QString translation;
        if (TLocalizationPack::Instance().Find(QString::fromUtf8(context),
                                               QString::fromUtf8(sourceText), translation))
            return translation;
        // A null string tells Qt that this translator has no answer, so it goes on to other
        // translators and finally to the source text.
        return {};
    }
    // The base class has loaded no data and would report itself empty, and Qt announces no
    // language change for an empty translator.
    bool isEmpty() const override { return false; }
};

PackTranslator& translator() {
    static PackTranslator* t = new PackTranslator;
    return *t;
}

} // namespace

bool TLanguageFile::LoadFromFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = f.readAll();
    QString content;
    // Without a byte-order mark the bytes decide: a lone 0xE9 before a plain letter is not valid
    // UTF-8, so such a file is read as Windows-1252.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        content = QString::fromUtf8(bytes.mid(3));
    else if (rtl::isValidUtf8(bytes))
        content = QString::fromUtf8(bytes);
    else
        content = rtl::fromCp1252(bytes);
    Parse(content);
    return true;
}

void TLanguageFile::Parse(const QString& content) {
    entries_.clear();
    // Entries ahead of the first header fall under the general context.
    QString context = QStringLiteral("*");
    const QStringList lines = content.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            context = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        // Finds the first separator, stepping over escaped characters in pairs: in a\=b=c the scan
        // skips the first sign and stops at index 4, giving source a=b and translation c.
        qsizetype eq = -1;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] == QLatin1Char('\\')) {
                ++i;
                continue;
            }
            if (raw[i] == QLatin1Char('=')) {
                eq = i;
                break;
            }
        }
        if (eq <= 0)
            continue;
        const QString source = unescape(QStringView(raw).left(eq).trimmed());
        // Unlike the source, the translation is not trimmed, so blanks around it count.
        const QString translation = unescape(QStringView(raw).mid(eq + 1));
        if (!source.isEmpty())
            entries_[context].insert(source, translation);
    }
}

bool TLanguageFile::Lookup(const QString& context, const QString& source,
                           QString& translation) const {
    for (const QString& c : {context, QStringLiteral("*")}) {
        const auto inContext = entries_.constFind(c);
        if (inContext == entries_.constEnd())
            continue;
        const auto it = inContext->constFind(source);
        if (it != inContext->constEnd()) {
            translation = *it;
            return true;
        }
    }
    return false;
}

int TLanguageFile::Count() const {
    int n = 0;
    for (const auto& context : entries_)
        n += int(context.size());
    return n;
}

TLocalizationPack& TLocalizationPack::Instance() {
    static TLocalizationPack* pack = new TLocalizationPack;
    return *pack;
}

bool TLocalizationPack::LoadLanguageFile(const QString& path) {
    TLanguageFile loaded;
    if (!loaded.LoadFromFile(path))
        return false;
    // The table is replaced before install, because receivers of the language-change event ask for
    // texts while it is being delivered.
    language_ = std::move(loaded);
    file_ = path;
    install();
    return true;
}

void TLocalizationPack::install() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    // Installing again sends the language-change event that makes open forms translate.
    if (installed_)
        QCoreApplication::removeTranslator(&translator());
    installed_ = QCoreApplication::installTranslator(&translator());
}

QString TLocalizationPack::Translate(const QString& context, const QString& source) const {
    QString translation;
    return language_.Lookup(context, source, translation) ? translation : source;
}

bool TLocalizationPack::Find(const QString& context, const QString& source,
                             QString& translation) const {
    return language_.Lookup(context, source, translation);
}

void TLocalizationPack::Clear() {
    // Emptied before the translator goes, as its removal also sends a language change and forms
    // asking then must get source texts.
    language_.Clear();
    file_.clear();
    if (installed_ && QCoreApplication::instance())
        QCoreApplication::removeTranslator(&translator());
    installed_ = false;
}

} // namespace qvcarto
