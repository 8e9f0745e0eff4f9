/*
 * Splits, deciphers and rebuilds the command line text. DecodeCommandLine removes the cipher layer
 * if the mark is there, cuts the text into tokens, takes the options out and joins the rest again,
 * quoted, so that ParseConnectionArgs can split it later and read its words by position.
 * Enciphering and deciphering share cfb8 and must be given the same pass phrase.
 */
#include "UCommandLine.h"

#include "Cp1252.h"
#include "Registry.h"

#include <cryptopp/mars.h>
#include <cryptopp/modes.h>
#include <cryptopp/sha.h>

namespace querydesk {

namespace {
const QChar kCipherMark = QChar(0xA4);

QByteArray cfb8(const QByteArray& in, const QString& passPhrase, bool encrypt) {
    // Cipher feedback runs the block cipher forwards in both directions, so deciphering also needs
    // an Encryption object. The mode objects below only refer to it, so it has to outlive them.
    CryptoPP::MARS::Encryption mars;
    MarsKeyFromPhrase(passPhrase, mars);
    // The initialisation vector is the key's encryption of a zero block.
    CryptoPP::byte iv[CryptoPP::MARS::BLOCKSIZE] = {};
    // Needs the key to be set already. Both sides can work this vector out from the phrase, so the
    // text does not carry it.
    mars.ProcessBlock(iv);
    QByteArray out(in.size(), '\0');
    auto* src = reinterpret_cast<const CryptoPP::byte*>(in.constData());
    auto* dst = reinterpret_cast<CryptoPP::byte*>(out.data());
    if (encrypt) {
        // A feedback of one byte gives one output byte per input byte, with no padding, which is
        // why the output has the size of the input.
        CryptoPP::CFB_Mode_ExternalCipher::Encryption e(mars, iv, 1);
        e.ProcessData(dst, src, size_t(in.size()));
    } else {
        CryptoPP::CFB_Mode_ExternalCipher::Decryption d(mars, iv, 1);
        d.ProcessData(dst, src, size_t(in.size()));
    }
    return out;
}

int intOption(const QString& value, int otherwise) {
    bool ok = false;
    const int v = value.trimmed().toInt(&ok);
    return ok ? v : otherwise;
}
} // namespace

void MarsKeyFromPhrase(const QString& passPhrase, CryptoPP::MARS::Encryption& cipher) {
    CryptoPP::byte key[CryptoPP::SHA1::DIGESTSIZE];
    // The phrase is hashed as Windows-1252 bytes, where é is the single byte E9. Hashing another
    // encoding would give another key for accented phrases, and existing lines would no longer
    // decipher.
    const QByteArray phrase = rtl::toCp1252(passPhrase);
    CryptoPP::SHA1().CalculateDigest(key, reinterpret_cast<const CryptoPP::byte*>(phrase.constData()),
                                     size_t(phrase.size()));
    // MARS takes 4 to 14 key words; the library's length check only admits multiples of two
    // words, so the 160-bit digest goes straight to its key schedule.
    cipher.UncheckedSetKey(key, sizeof key, CryptoPP::g_nullNameValuePairs);
}

QStringList SplitCommandLine(const QString& text) {
    QStringList tokens;
    QString current;
    // The flag any records that a token has begun, even an empty one: base "" x gives three
    // tokens, the second empty, while a run of blanks adds none. An unclosed quote runs to the end
    // of the text.
    bool quoted = false, any = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == '"') {
            // Inside quotes a doubled quote stands for one character and does not close the token:
            // "a""b" gives a"b. The second quote is skipped, or it would be taken for the closing
            // one.
            if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
                current += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
            any = true;
        } else if (c.isSpace() && !quoted) {
            if (any)
                tokens << current;
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (any)
        tokens << current;
    return tokens;
}

QString JoinCommandLine(const QStringList& tokens) {
    QStringList out;
    for (QString t : tokens) {
        // An empty token keeps its place: the connection's words are read by position.
        if (t.isEmpty() || t.contains(' ') || t.contains('"'))
            t = '"' + t.replace('"', "\"\"") + '"';
        out << t;
    }
    return out.join(' ');
}

QString StripProgramPath(const QString& raw) {
    const QStringList tokens = SplitCommandLine(raw);
    if (tokens.isEmpty())
        return {};
    QString rest = raw;
    const QString path = tokens.front();
    // The quoted form is tried first, because removing only the bare path would leave its two
    // quotes behind as an empty token. The remainder keeps its own quoting for the later split:
    // "C:\My Apps\qd.exe" /req=5 leaves /req=5.
    const int quoted = rest.indexOf('"' + path + '"');
    if (quoted >= 0)
        rest.remove(quoted, path.size() + 2);
    else if (const int bare = rest.indexOf(path); bare >= 0)
        rest.remove(bare, path.size());
    return rest.trimmed();
}

// Only the first occurrence is taken. An absent option and one without a value both give an empty
// text, which intOption turns into the default.
QString TakeOption(QStringList& tokens, const QString& name) {
    const QString prefix = '/' + name + '=';
    for (int i = 0; i < tokens.size(); ++i)
        if (tokens[i].startsWith(prefix, Qt::CaseInsensitive)) {
            const QString value = tokens[i].mid(prefix.size());
            tokens.removeAt(i);
            return value;
        }
    return {};
}

// The result is the Base64 alone; the caller must put the cipher mark in front for
// DecodeCommandLine to recognise it.
QString EncryptCommandLine(const QString& text, const QString& passPhrase) {
    return QString::fromLatin1(cfb8(rtl::toCp1252(text), passPhrase, true).toBase64());
}

QString DecryptCommandLine(const QString& text, const QString& passPhrase, bool* ok) {
    const auto decoded = QByteArray::fromBase64Encoding(text.trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        if (ok)
            *ok = false;
        return {};
    }
    // The test below goes through quint8 because char may be signed: é, byte E9, would otherwise
    // be negative and refused as a control character. Tabs and line ends are refused as well.
    const QByteArray plain = cfb8(*decoded, passPhrase, false);
    // A wrong key gives noise: control characters mean the line was not ours.
    for (const char c : plain)
        if (quint8(c) < 0x20) {
            if (ok)
                *ok = false;
            return {};
        }
    if (ok)
        *ok = true;
    return rtl::fromCp1252(plain);
}

TCommandLine DecodeCommandLine(const QString& input, const QString& passPhrase) {
    TCommandLine cl;
    QString text = input.trimmed();
    if (text.startsWith(kCipherMark) || text.startsWith(QString('"') + kCipherMark)) {
        cl.Enciphered = true;
        // Quotes go first, so that the mark becomes the first character and can be cut. Either one
        // left in place would make the strict Base64 decoding fail.
        text.remove('"');
        text.remove(0, 1);
        bool ok = false;
        text = DecryptCommandLine(text, passPhrase, &ok);
        cl.Refused = !ok;
    }
    // After a refusal the text is empty, so the ids stay at -1 and the connection is empty.
    // Otherwise /req=12 base bob gives query 12 and the connection text "base bob"; an option left
    // in would shift the positions.
    QStringList tokens = SplitCommandLine(text);
    cl.QueryId = intOption(TakeOption(tokens, "req"), -1);
    cl.CollectionId = intOption(TakeOption(tokens, "collec"), -1);
    cl.PrintMode = intOption(TakeOption(tokens, "imp"), 0);
    // "/file=" counts only among the program's arguments, never in the connection text.
    TakeOption(tokens, "file");
    cl.Connection = JoinCommandLine(tokens);
    cl.Odbc = cl.Connection.toUpper().startsWith("[ODBC]");
    return cl;
}

QString FindPrintFile(const QStringList& arguments) {
    for (const QString& a : arguments)
        if (a.toLower().startsWith("/file="))
            return a.mid(6);
    return {};
}

TConnectionArgs ParseConnectionArgs(const QString& text) {
    TConnectionArgs a;
    QStringList words = SplitCommandLine(text);
    if (words.isEmpty())
        return a;
    if (words[0].toUpper().startsWith("[ODBC]")) {
        words[0] = words[0].mid(6).trimmed();
        a.Odbc = true;
    }
    // value gives an empty text for a position that is absent, so a short line needs no test.
    a.Source = words.value(0);
    a.User = words.value(1);
    a.Pwd = words.value(2);
    if (a.Odbc && words.size() > 3) {
        // Letters of any alphabet, digits and the underscore pass: DBO_1 is kept, dbo.x is refused
        // for its dot. A refused schema is reported by the flag and not copied.
        const QString schema = words[3];
        for (const QChar c : schema)
            if (!(c.isLetterOrNumber() || c == '_'))
                a.SchemaRefused = true;
        if (!a.SchemaRefused)
            a.Schema = schema;
    }
    return a;
}

QString CommandLinePassPhrase() {
    const QString fallback = QStringLiteral("Qd-Raccourci-16c");
    try {
        const auto v = registry::readValue(registry::HKEY_CURRENT_USER,
                                           "Software\\Quorvel\\querydesk\\Options", "CommandLinePhrase");
        // A value of another type or an empty one counts as absent, and so does a settings store
        // that cannot be read.
        if (v && v->kind == registry::ValueKind::String && !v->text.isEmpty())
            return v->text;
    } catch (const std::exception&) {
    }
    return fallback;
}

} // namespace querydesk
