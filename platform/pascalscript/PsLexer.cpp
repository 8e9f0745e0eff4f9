/*
 * Turns script source into a flat token list in one left-to-right pass. Each turn of the outer
 * loop skips blanks and comments, notes the position, then picks the token's form from its first
 * character: name, number, text or symbol. The index i is the only scanning state, and each branch
 * leaves it just past what it consumed. The first lexical error throws LexError and no tokens are
 * returned.
 */
#include "PsLexer.h"

#include <cmath>

namespace pascalscript {

namespace {

// Letters are those of Unicode, so accented names are accepted; a digit may only follow the first
// character.
bool IsIdentStart(QChar c) { return c.isLetter() || c == u'_'; }
bool IsIdentPart(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

} // namespace

std::vector<Token> Tokenize(const QString& src) {
    std::vector<Token> tokens;
    const qsizetype n = src.size();
    qsizetype i = 0;
    while (true) {
        // Blanks and comments.
        while (i < n) {
            const QChar c = src[i];
            if (c.isSpace()) {
                ++i;
            } else if (c == u'{') {
                // Comments do not nest: the first closing brace ends this one, whatever was opened
                // inside.
                const qsizetype e = src.indexOf(u'}', i + 1);
                if (e < 0)
                    throw LexError{qint32(i), QStringLiteral("Commentaire non terminé")};
                i = e + 1;
            } else if (c == u'(' && i + 1 < n && src[i + 1] == u'*') {
                // The search starts after both opening characters, so "(*)" does not count as
                // closed by its own star.
                const qsizetype e = src.indexOf(QStringLiteral("*)"), i + 2);
                if (e < 0)
                    throw LexError{qint32(i), QStringLiteral("Commentaire non terminé")};
                i = e + 2;
            } else if (c == u'/' && i + 1 < n && src[i + 1] == u'/') {
                // The newline is left for the blank test above; a comment on the last line may
                // simply run to the end of the source.
                while (i < n && src[i] != u'\n')
                    ++i;
            } else {
                break;
            }
        }
        Token t;
        t.pos = qint32(i);
        // The list always ends with an End token, placed at the source length, so it is never
        // empty even for blank source.
        if (i >= n) {
            tokens.push_back(t);
            return tokens;
        }
        const QChar c = src[i];
        if (IsIdentStart(c)) {
            const qsizetype s = i;
            while (i < n && IsIdentPart(src[i]))
                ++i;
            t.kind = TokenKind::Identifier;
            // Upper-casing makes names compare without case. Keywords come out as identifiers too;
            // nothing here tells them apart.
            t.text = src.mid(s, i - s).toUpper();
        } else if (c.isDigit() || (c == u'$' && i + 1 < n && std::isxdigit(src[i + 1].unicode() < 128 ? src[i + 1].toLatin1() : 0))) {
            const qsizetype s = i;
            if (c == u'$') {
                ++i;
                // The test below 128 comes first because toLatin1 can give a negative char, which
                // isxdigit does not accept.
                while (i < n && src[i].unicode() < 128 && std::isxdigit(src[i].toLatin1()))
                    ++i;
                bool ok = false;
                t.integer = src.mid(s + 1, i - s - 1).toLongLong(&ok, 16);
                if (!ok || t.integer > 0xFFFFFFFFLL)
                    throw LexError{t.pos, QStringLiteral("Nombre hors limites")};
                // Hexadecimal covers all 32 bits and wraps to a signed value: $7FFFFFFF stays
                // 2147483647, $80000000 becomes -2147483648 and $FFFFFFFF becomes -1.
                if (t.integer > 0x7FFFFFFF)
                    t.integer -= 0x100000000LL;
                t.kind = TokenKind::Integer;
            } else {
                while (i < n && src[i].isDigit())
                    ++i;
                bool real = false;
                // "1..5" is a range, not a real.
                if (i + 1 < n && src[i] == u'.' && src[i + 1].isDigit()) {
                    real = true;
                    ++i;
                    while (i < n && src[i].isDigit())
                        ++i;
                }
                // The exponent is taken only if a digit follows the optional sign, so j looks
                // ahead without moving i. "2E-3" is one real, while "2E" gives the integer 2 and
                // then the identifier E.
                if (i < n && (src[i] == u'e' || src[i] == u'E')) {
                    qsizetype j = i + 1;
                    if (j < n && (src[j] == u'+' || src[j] == u'-'))
                        ++j;
                    if (j < n && src[j].isDigit()) {
                        real = true;
                        i = j;
                        while (i < n && src[i].isDigit())
                            ++i;
                    }
                }
                const QString num = src.mid(s, i - s);
                bool ok = false;
                if (real) {
                    t.kind = TokenKind::Real;
                    t.real = num.toDouble(&ok);
                    if (!ok || !std::isfinite(t.real))
                        throw LexError{t.pos, QStringLiteral("Nombre hors limites")};
                } else {
                    t.integer = num.toLongLong(&ok);
                    // 2147483647 is still an Integer; 2147483648 becomes a Real. A leading minus
                    // is a separate symbol and plays no part in this limit.
                    if (!ok || t.integer > 0x7FFFFFFF) {
                        // Too large for an Integer: a real, as the language reads it.
                        t.kind = TokenKind::Real;
                        t.real = num.toDouble(&ok);
                        if (!ok || !std::isfinite(t.real))
                            throw LexError{t.pos, QStringLiteral("Nombre hors limites")};
                    } else {
                        t.kind = TokenKind::Integer;
                    }
                }
            }
        } else if (c == u'\'' || c == u'#') {
            t.kind = TokenKind::Text;
            // Quoted runs and character codes that touch form one token: 'A'#66'C' gives ABC. A
            // blank between them starts a new token.
            while (i < n && (src[i] == u'\'' || src[i] == u'#')) {
                if (src[i] == u'\'') {
                    ++i;
                    while (true) {
                        // A quoted run may not cross a line end; the error points at the start of
                        // the whole literal.
                        if (i >= n || src[i] == u'\n')
                            throw LexError{t.pos, QStringLiteral("Chaîne non terminée")};
                        if (src[i] == u'\'') {
                            // A doubled quote stands for one quote and the run goes on: 'l''an'
                            // gives l'an.
                            if (i + 1 < n && src[i + 1] == u'\'') {
                                t.text += u'\'';
                                i += 2;
                                continue;
                            }
                            ++i;
                            break;
                        }
                        t.text += src[i++];
                    }
                } else {
                    const qsizetype s = ++i;
                    bool hex = i < n && src[i] == u'$';
                    if (hex)
                        ++i;
                    while (i < n && src[i].unicode() < 128 &&
                           (hex ? std::isxdigit(src[i].toLatin1()) : src[i].isDigit()))
                        ++i;
                    bool ok = false;
                    // s is just past the #, and the $ is skipped when present: #65 and #$41 both
                    // give A. With no digits the conversion fails and the error points at the #.
                    const int code = src.mid(s + (hex ? 1 : 0), i - s - (hex ? 1 : 0)).toInt(&ok, hex ? 16 : 10);
                    if (!ok || code < 0 || code > 0xFFFF)
                        throw LexError{qint32(s - 1), QStringLiteral("Code de caractère invalide")};
                    t.text += QChar(char16_t(code));
                }
                // Checked after each run or code, so the limit applies to the joined literal.
                if (t.text.size() > kMaxTokenText)
                    throw LexError{t.pos, QStringLiteral("Chaîne trop longue")};
            }
        } else {
            static const char* const two[] = {":=", "<=", ">=", "<>", ".."};
            t.kind = TokenKind::Symbol;
            // Pairs are tried before single characters; otherwise ":=" would come out as ":" and
            // "=".
            for (const char* s : two)
                if (i + 1 < n && src[i] == QLatin1Char(s[0]) && src[i + 1] == QLatin1Char(s[1])) {
                    t.text = QString::fromLatin1(s);
                    i += 2;
                    break;
                }
            if (t.text.isEmpty()) {
                if (!QStringLiteral("+-*/=<>()[],;:.^@").contains(c))
                    throw LexError{t.pos, QStringLiteral("Caractère inattendu '%1'").arg(c)};
                t.text = c;
                ++i;
            }
        }
        tokens.push_back(std::move(t));
    }
}

} // namespace pascalscript
