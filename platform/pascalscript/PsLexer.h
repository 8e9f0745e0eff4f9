// Tokens of the report script language: identifiers and keywords without case, numbers
// (decimal, $hexadecimal, reals), texts ('...' with '' and #nn character codes), symbols;
// comments { }, (* *) and //.
#pragma once

#include <QString>
#include <vector>

namespace pascalscript {

enum class TokenKind { End, Identifier, Integer, Real, Text, Symbol };

struct Token {
    TokenKind kind = TokenKind::End;
    QString text;   // identifiers in upper case; the symbol; the decoded text
    qint64 integer = 0;
    double real = 0;
    qint32 pos = 0; // character position in the source
};

// A lexical error, at a position.
// The longest text literal.
constexpr qsizetype kMaxTokenText = 65536;

struct LexError {
    qint32 pos;
    QString message;
};

// Splits source into tokens; throws LexError.
std::vector<Token> Tokenize(const QString& source);

} // namespace pascalscript
