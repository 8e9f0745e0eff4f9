#pragma once
// querydesk's command line: the program path removed, then one text, plain or enciphered.
//
// Plain: blank-separated tokens (double quotes keep blanks together); "/req=", "/collec=" and
// "/imp=" are options, every other token belongs to the connection text (source, user,
// password, schema). Enciphered: the text begins with "¤" (possibly after a double quote); the
// rest is Base64 of the text under MARS in 8-bit cipher feedback, keyed by the SHA-1 of a pass
// phrase read from the settings (CommandLinePassPhrase). "/file=" is only honoured among the
// program's own arguments. A text that cannot be deciphered gives an empty connection text.

#include <QString>
#include <QStringList>

#include <cryptopp/mars.h>

namespace querydesk {

// Keys the cipher with the whole SHA-1 digest (160 bits) of the phrase.
void MarsKeyFromPhrase(const QString& passPhrase, CryptoPP::MARS::Encryption& cipher);

struct TCommandLine {
    int QueryId = -1;
    int CollectionId = -1;
    int PrintMode = 0;
    QString PrintFile;
    QString Connection; // the remaining tokens, re-quoted
    bool Odbc = false;
    bool Enciphered = false;
    bool Refused = false; // an enciphered text that did not decipher
};

QStringList SplitCommandLine(const QString& text);
// Joins tokens with blanks, quoting those with a blank or a double quote (inner quotes doubled)
// and writing an empty one as "".
QString JoinCommandLine(const QStringList& tokens);
// The raw line without its first token (the program path, quoted or bare).
QString StripProgramPath(const QString& raw);
// The value of the option "/name=" among the tokens (case-insensitive), removed from them.
QString TakeOption(QStringList& tokens, const QString& name);

QString EncryptCommandLine(const QString& text, const QString& passPhrase);
// Empty, with ok false, when the text is not Base64 or does not decipher to Windows-1252 text.
QString DecryptCommandLine(const QString& text, const QString& passPhrase, bool* ok = nullptr);

TCommandLine DecodeCommandLine(const QString& text, const QString& passPhrase);
// The first "/file=" among the arguments (the path in its own case), else empty.
QString FindPrintFile(const QStringList& arguments);

// The four positions of the connection text: source, user, password and, for an ODBC source
// ("[ODBC]" glued to the first word), the schema. An empty text gives nothing (the process
// arguments are never read in its place). A schema that is not a plain identifier is refused:
// it would be pasted before every table name.
struct TConnectionArgs {
    QString Source, User, Pwd, Schema;
    bool Odbc = false;
    bool SchemaRefused = false;
};
TConnectionArgs ParseConnectionArgs(const QString& text);

// The pass phrase of enciphered command lines: the setting "CommandLinePhrase" of
// HKCU "Software\Quorvel\querydesk\Options", else the built-in default.
QString CommandLinePassPhrase();

} // namespace querydesk
