/*
 * Writes an object graph as MSTE text, body first: the class and key tables that precede the body
 * are complete only after the whole graph has been walked. EncodeRootObject clears the state,
 * starts the walk and then puts the header in front of buffer_. EncodeObject writes a token type
 * and passes the encoder to the object for its content. Body tokens go through writeToken, which
 * keeps tokenCount_ right for the header. The CRC comes last, computed over the finished text with
 * zeros in its place.
 */
#include "UMSTEEncoder.h"

#include "CRC32.h"
#include "UMSTEClasses.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace qvcarto {

namespace {

// Fixed-point text with "." whatever the locale, never an exponent.
template <typename F> QString fixedText(F value, int decimals) {
    // to_chars would write such values as words like "inf" or "nan", which the number readers of
    // the decoder cannot take.
    if (!std::isfinite(value))
        throw Exception(QStringLiteral("encodeNumber: cannot encode a number that is not finite!"));
    // Long doubles reach 1e4932: room for every digit of the integer part.
    std::string buffer(5000, '\0');
    // The value is rounded to the given number of decimals and padded with zeros: 1.5 with 2
    // decimals gives "1.50".
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

// Counts the nesting for as long as an EncodeObject call lasts, and counts back on return as well
// as on an exception.
struct DepthGuard {
    explicit DepthGuard(int& depth) : depth_(depth) {
        if (++depth_ > TMSTEEncoder::kMaxDepth) {
            // The destructor does not run when the constructor throws, so the count is taken back
            // by hand.
            --depth_;
            throw Exception(QStringLiteral("encodeObject: nesting deeper than %1 levels!")
                                .arg(TMSTEEncoder::kMaxDepth));
        }
    }
    ~DepthGuard() { --depth_; }
    int& depth_;
};

} // namespace

QString TMSTEEncoder::QuotedString(const QString& value) {
    static const char hexDigits[] = "0123456789ABCDEF";
    QString out;
    out.reserve(value.size() + 2);
    out += QLatin1Char('"');
    for (QChar qc : value) {
        const char16_t c = qc.unicode();
        switch (c) {
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '/':
            out += QLatin1String("\\/");
            break;
        case 8:
            out += QLatin1String("\\b");
            break;
        case 9:
            out += QLatin1String("\\t");
            break;
        case 10:
            out += QLatin1String("\\n");
            break;
        case 12:
            out += QLatin1String("\\f");
            break;
        case 13:
            out += QLatin1String("\\r");
            break;
        default:
            if (c < 32 || c > 127) {
                out += QLatin1String("\\u");
                out += QLatin1Char(hexDigits[(c >> 12) & 0xF]);
                out += QLatin1Char(hexDigits[(c >> 8) & 0xF]);
                out += QLatin1Char(hexDigits[(c >> 4) & 0xF]);
                out += QLatin1Char(hexDigits[c & 0xF]);
            } else {
                out += qc;
            }
        }
    }
    out += QLatin1Char('"');
    return out;
}

// One call stands for one element in the header's total, so a value must not be split over two
// calls. The leading comma also joins the first body token to the key table.
void TMSTEEncoder::writeToken(const QString& text) {
    buffer_ += QLatin1Char(',');
    buffer_ += text;
    ++tokenCount_;
}

void TMSTEEncoder::writeTokenType(int type) {
    writeToken(QString::number(type));
}

// Keys are numbered from 0 in the order of first use, and a repeated key gets its earlier number;
// the body holds numbers and the header holds each name once.
int TMSTEEncoder::keyNumber(const QString& key) {
    auto it = keyIndex_.constFind(key);
    if (it != keyIndex_.constEnd())
        return *it;
    const int n = int(keys_.size());
    keys_.append(key);
    keyIndex_.insert(key, n);
    return n;
}

QString TMSTEEncoder::EncodeRootObject(const TObject* root) {
    classes_.clear();
    classIndex_.clear();
    keys_.clear();
    keyIndex_.clear();
    encodedObjects_.clear();
    buffer_.clear();
    tokenCount_ = 0;
    depth_ = 0;

    EncodeObject(root);

    // The 5 are the version, this total, the CRC, the class count and the key count. With no
    // classes, two keys and nine body tokens the total is 16, which is the number of commas plus
    // one that the decoder checks.
    const int total = 5 + int(classes_.size()) + int(keys_.size()) + tokenCount_;
    QString text;
    text.reserve(buffer_.size() + 64 + keys_.size() * 16);
    text += QLatin1String("[\"MSTE0102\",");
    text += QString::number(total);
    text += QLatin1String(",\"CRC00000000\",");
    text += QString::number(classes_.size());
    for (const QString& name : classes_)
        text += QLatin1Char(',') + QuotedString(name);
    text += QLatin1Char(',');
    text += QString::number(keys_.size());
    for (const QString& key : keys_)
        text += QLatin1Char(',') + QuotedString(key);
    text += buffer_;
    text += QLatin1Char(']');
    buffer_.clear();

    // Every character is below 128: one byte each.
    const QByteArray bytes = text.toLatin1();
    const uint32_t crc = crcUpdate(bytes.constData(), size_t(bytes.size()));
    // The first match is the header's own field, since class and key names come after it.
    const qsizetype at = text.indexOf(QLatin1String("CRC00000000")) + 3;
    // Eight digits padded with zeros replace eight zeros, so the length stays the same: 0x1A2B is
    // written as 00001A2B.
    text.replace(at, 8, QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0')).toUpper());
    return text;
}

void TMSTEEncoder::EncodeObject(const TObject* object, bool /*weakRef*/) {
    // A missing object is written as null.
    if (!object) {
        writeTokenType(MSTE_TOKEN_TYPE_NULL);
        return;
    }
    // Objects with a code of their own are written as that one token. They get no reference number
    // and do not count as a nesting level.
    const int single = object->SingleEncodingCode();
    if (single != MSTE_TOKEN_MUST_ENCODE) {
        writeTokenType(single);
        return;
    }
    // An object met again, by address, is written as a reference to the number it got the first
    // time.
    auto known = encodedObjects_.constFind(object);
    if (known != encodedObjects_.constEnd()) {
        writeTokenType(MSTE_TOKEN_TYPE_REFERENCED_OBJECT);
        writeToken(QString::number(*known));
        return;
    }
    DepthGuard guard(depth_);
    const int type = object->TokenType();
    if (type == MSTE_TOKEN_TYPE_USER_CLASS) {
        TMSDictionary* snapshot = object->MSTESnapshot(*this);
        if (!snapshot)
            throw Exception(QStringLiteral("encodeObject: Specific user classes must implement "
                                           "MSTESnapshot to be encoded as a dictionary!"));
        // The snapshot belongs to this method, so it is deleted on both ways out.
        try {
            const QString name = object->ClassName();
            int index;
            auto it = classIndex_.constFind(name);
            if (it != classIndex_.constEnd()) {
                index = *it;
            } else {
                index = int(classes_.size());
                classes_.append(name);
                classIndex_.insert(name, index);
            }
            // Must happen before the content is written: a member that leads back to this object
            // then becomes a reference instead of an endless recursion. The size is taken before
            // the insertion, so the first object is number 0.
            encodedObjects_.insert(object, int(encodedObjects_.size()));
            // Steps of two per class: index 3 gives an offset of 6, which the decoder halves
            // again.
            writeTokenType(MSTE_TOKEN_TYPE_USER_CLASS + 2 * index);
            EncodeDictionary(*snapshot, true);
        } catch (...) {
            delete snapshot;
            throw;
        }
        delete snapshot;
        return;
    }
    if (type > MSTE_TOKEN_TYPE_USER_CLASS || type < 0)
        throw Exception(QStringLiteral("encodeObject: cannot encode an object with token type %1!")
                            .arg(uint32_t(type)));
    encodedObjects_.insert(object, int(encodedObjects_.size()));
    writeTokenType(type);
    object->EncodeWithMSTEncoder(*this);
}

// The token type is itself the value, so without it nothing is written at all.
void TMSTEEncoder::EncodeBool(bool value, bool withTokenType) {
    if (withTokenType)
        writeTokenType(value ? MSTE_TOKEN_TYPE_TRUE : MSTE_TOKEN_TYPE_FALSE);
}

// Empty text is refused because the format has a separate token type for it,
// MSTE_TOKEN_TYPE_EMPTY_STRING.
void TMSTEEncoder::EncodeString(const QString& value, bool withTokenType) {
    if (value.isEmpty())
        throw Exception(QStringLiteral("encodeString:withTokenType: no string to encode!"));
    if (withTokenType)
        writeTokenType(MSTE_TOKEN_TYPE_STRING);
    writeToken(QuotedString(value));
}

// The small integer is promoted to int, so 65 is written as the digits "65" and not as a letter.
void TMSTEEncoder::EncodeChar(int8_t value, bool withTokenType) {
    if (withTokenType)
        writeTokenType(MSTE_TOKEN_TYPE_CHAR);
    writeToken(QString::number(value));
}

void TMSTEEncoder::EncodeUnsignedChar(uint8_t value, bool withTokenType) {
    if (withTokenType)
        writeTokenType(MSTE_TOKEN_TYPE_UNSIGNED_CHAR);
    writeToken(QString::number(value));
}

void TMSTEEncoder::EncodeShort(int16_t value, bool withTokenType) {
    if (withTokenType)
        writeTokenType(MSTE_TOKEN_TYPE_SHORT);
    writeToken(QString::number(value));
}

void TMSTEEncoder::EncodeUnsignedShort(uint16_t value, bool withTokenType) {
    if (withTokenType)
        writeTokenType(MSTE_TOKEN_TYPE_UNSIGNED_SHORT);
    writeToken(QString::number(value));
}

void TMSTEEncoder::EncodeInt(int32_t value, bool withTokenType) {
    if (withTokenType)
        writeTokenType(MSTE_TOKEN_TYPE_INT32);
    writeToken(QString::number(value));
}

void TMSTEEncoder::EncodeUnsignedInt(uint32_t value, bool withTokenType) {
    if (withTokenType)
        writeTokenType(MSTE_TOKEN_TYPE_UNSIGNED_INT32);
    writeToken(QString::number(value));
}

void TMSTEEncoder::EncodeLongLong(int64_t value, bool withTokenType) {
    if (withTokenType)
        writeTokenType(MSTE_TOKEN_TYPE_INT64);
    writeToken(QString::number(value));
}

void TMSTEEncoder::EncodeUnsignedLongLong(uint64_t value, bool withTokenType) {
    if (withTokenType)
        writeTokenType(MSTE_TOKEN_TYPE_UNSIGNED_INT64);
    writeToken(QString::number(value));
}

// Two decimals are kept: 3.14159 goes out as "3.14", and that is what a reader gets back.
void TMSTEEncoder::EncodeFloat(float value, bool withTokenType) {
    if (withTokenType)
        writeTokenType(MSTE_TOKEN_TYPE_FLOAT);
    writeToken(fixedText(value, 2));
}

void TMSTEEncoder::EncodeDouble(double value, bool withTokenType) {
    if (withTokenType)
        writeTokenType(MSTE_TOKEN_TYPE_DOUBLE);
    writeToken(fixedText(value, 15));
}

void TMSTEEncoder::EncodeDecimal(long double value, bool withTokenType) {
    if (withTokenType)
        writeTokenType(MSTE_TOKEN_TYPE_DECIMAL_VALUE);
    writeToken(fixedText(value, 15));
}

// Bypasses QuotedString, so "/" stays without a backslash; readString accepts it in either form.
void TMSTEEncoder::EncodeStream64(const QByteArray& stream, bool withTokenType) {
    if (withTokenType)
        writeTokenType(MSTE_TOKEN_TYPE_BASE64_DATA);
    // The Base64 text goes in as it is, line breaks included.
    writeToken(QLatin1Char('"') + MSBase64Encode(stream) + QLatin1Char('"'));
}

// A null item is still written, as a null token, so the number of items matches the count in front
// of them.
void TMSTEEncoder::EncodeArray(const TObjectList& array) {
    writeToken(QString::number(array.Count()));
    for (int i = 0; i < array.Count(); ++i)
        EncodeObject(array.Items(i));
}

void TMSTEEncoder::EncodeDictionary(const TMSDictionary& dictionary, bool isSnapshot) {
    struct Pair {
        QString key;
        const TObject* value;
    };
    // The pairs are gathered first because their count has to be written ahead of them.
    QList<Pair> kept;
    for (const QString& key : dictionary.GetElementsKeys()) {
        const TObject* value = dictionary.GetValue(key);
        // A snapshot keeps its null members, so the class's full set of members is written; a
        // plain dictionary leaves null values out and its count shrinks with them.
        if (isSnapshot) {
            kept.append({key, value});
            continue;
        }
        if (!value || value->SingleEncodingCode() == MSTE_TOKEN_TYPE_NULL)
            continue;
        kept.append({key, value});
    }
    writeToken(QString::number(kept.size()));
    for (const Pair& pair : kept) {
        writeToken(QString::number(keyNumber(pair.key)));
        if (isSnapshot) {
            // In a snapshot a couple is a wrapper and its first member is the value to write. A
            // null value fails the cast and is written as null. In a plain dictionary a couple is
            // encoded as a couple.
            const auto* couple = dynamic_cast<const TMSCouple*>(pair.value);
            EncodeObject(couple ? couple->FirstMember() : pair.value);
        } else {
            EncodeObject(pair.value);
        }
    }
}

} // namespace qvcarto
