/*
 * Reads an MSTE text once from left to right and builds its objects into the decoder. Decode sets
 * up a Reader, which checks the header, fills the class and key tables, lets decodeObject call
 * itself for nested values, and ends with the closing bracket, the CRC and the element count. The
 * tables have to be read before the root, because the body names keys and classes by index. The
 * reading steps share pos_, and separator() counts the commas for the final check. New objects
 * enter the decoder's lists before their content is read, so an error midway leaves them to its
 * destructor.
 */
#include "UMSTEDecoder.h"

#include "CRC32.h"
#include "CartoLog_p.h"
#include "Dialogs.h"
#include "RtlFormat.h"
#include "UMSTEClasses.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace qvcarto {

namespace {

// One switch for all decoders of the process; atomic, so one thread may set it while another is
// decoding.
std::atomic<bool> g_traceEnabled{true};

const QString kLogFile = QStringLiteral("CartoLogs/UMSTE.log");

// The zero character that at() gives past the end becomes empty text here, so it does not end up
// inside a message or a trace line.
QString charText(QChar c) {
    return c.isNull() ? QString() : QString(c);
}

} // namespace

void TMSTEDecoder::SetTraceEnabled(bool on) {
    g_traceEnabled = on;
}

bool TMSTEDecoder::TraceEnabled() {
    return g_traceEnabled;
}

// One reading of one text: position, separators met, trace lines, nesting depth.
class TMSTEDecoder::Reader {
public:
    // s_ points into text_, so text_ must stay unchanged once this has run; the CRC check works on
    // a copy for that reason. Because the text is cut at its first zero, a zero character from
    // at() can only mean the end.
    Reader(TMSTEDecoder& owner, const QString& text) : d_(owner) {
        const qsizetype zero = text.indexOf(QChar(0));
        text_ = zero < 0 ? text : text.left(zero);
        s_ = text_.constData();
        end_ = text_.size();
    }

    // Runs on normal return and when an exception unwinds Decode, so the trace of a failed reading
    // is written as well.
    ~Reader() {
        if (!lines_.isEmpty())
            cartoAppendStampedLines(kLogFile, lines_);
    }

    // The stamp is made when the step happens; the lines themselves wait in lines_ until the
    // reader is destroyed.
    void trace(const QString& text) {
        if (g_traceEnabled)
            lines_.append(cartoStampLine(text));
    }

    TObject* decode(bool verifyCRC);

private:
    // Past the end this gives a zero character, which differs from every character the reader
    // looks for, so callers can compare cur() without testing atEnd() first.
    QChar at(qsizetype i) const { return i < end_ ? s_[i] : QChar(0); }
    QChar cur() const { return at(pos_); }
    bool atEnd() const { return pos_ >= end_; }

    // Faults found in the frame leave a line in the trace before they raise. fail() raises alone,
    // so a trace that stops without an ERROR line points to one of its callers or to a conversion
    // error.
    [[noreturn]] void frameError(const QString& logLine, const QString& message) {
        trace(logLine);
        throw Exception(message);
    }
    // Being noreturn, it can stand as the last statement of a method that returns a value, as in
    // decodeObject.
    [[noreturn]] static void fail(const QString& message) { throw Exception(message); }

    void loop() { trace(QStringLiteral("<Decode> loop ps=") + charText(cur())); }
    // Blanks are spaces and nothing else: a tab or a line break between two tokens raises an error
    // in the step that meets it.
    void skipBlanks() {
        while (pos_ < end_ && s_[pos_] == QLatin1Char(' '))
            ++pos_;
    }
    void separator();

    QString numberRun(bool withDot);
    uint64_t unsignedNumber(const char* reader, const QString& context);
    int64_t signedNumber(const char* reader, const QString& context);
    uint8_t readUnsignedChar(const QString& context);
    uint16_t readUnsignedShort(const QString& context);
    uint32_t readUnsignedInt(const QString& context);
    uint64_t readUnsignedLong(const QString& context);
    int8_t readChar(const QString& context);
    int16_t readShort(const QString& context);
    int32_t readInt(const QString& context);
    int64_t readLong(const QString& context);
    template <typename F>
    F readFloating(const char* reader, const char* kind, const QString& context);
    QString readString(const QString& context);

    TObject* decodeObject(const QString& context, int depth);
    TObject* decodeDictionaryContent(const QString& context, int depth);
    // The position an object gets in objects_ is the number by which a reference token finds it,
    // so adding, dropping or moving a keep call changes what later references mean.
    TObject* keep(TObject* o) {
        d_.objects_.append(o);
        return o;
    }
    // Released with the decoder like the others, but without a number: no reference can reach the
    // object and the numbers of later objects do not move.
    TObject* keepOther(TObject* o) {
        d_.others_.append(o);
        return o;
    }

    TMSTEDecoder& d_;
    QString text_;
    const QChar* s_ = nullptr;
    qsizetype end_ = 0;
    qsizetype pos_ = 0;
    // Raised in separator() alone, so a comma inside a quoted string is not counted.
    uint64_t separators_ = 0;
    QStringList lines_;
};

// Leaves pos_ on the first character of the next token. The value readers rely on this, since they
// skip no blanks themselves: in "7 , 8" the reader of 8 starts right at the digit.
void TMSTEDecoder::Reader::separator() {
    skipBlanks();
    if (atEnd())
        fail(QStringLiteral("Decode - Bad format(no token separator)"));
    if (cur() != QLatin1Char(','))
        fail(QStringLiteral("Decode - Bad format (unexpected character before token separator: %1)")
                 .arg(cur()));
    ++pos_;
    ++separators_;
    skipBlanks();
}

// Takes the longest run of digits and signs, wherever the signs stand, and leaves it to the
// conversion to judge the result: "12-3" comes back whole. Without withDot, "3.5" gives "3" and
// the point is refused by the step that follows.
QString TMSTEDecoder::Reader::numberRun(bool withDot) {
    const qsizetype start = pos_;
    while (pos_ < end_) {
        const char16_t c = s_[pos_].unicode();
        if ((c >= '0' && c <= '9') || c == '+' || c == '-' || (withDot && c == '.'))
            ++pos_;
        else
            break;
    }
    return text_.mid(start, pos_ - start);
}

// reader and context serve the error message only. An empty run means that the token does not
// start like a number or that the text has ended.
uint64_t TMSTEDecoder::Reader::unsignedNumber(const char* reader, const QString& context) {
    const QString run = numberRun(false);
    if (run.isEmpty())
        fail(QStringLiteral("%1 - %2(no termination)").arg(QLatin1String(reader), context));
    return MSStrToUInt64(run);
}

int64_t TMSTEDecoder::Reader::signedNumber(const char* reader, const QString& context) {
    const QString run = numberRun(false);
    if (run.isEmpty())
        fail(QStringLiteral("%1 - %2(no termination)").arg(QLatin1String(reader), context));
    // One optional sign, then digits; anything else or an overflow is the runtime's error.
    return rtl::StrToInt64(run);
}

// The value is read in 64 bits and compared before it is narrowed, so 256 raises an error instead
// of turning into 0. The other narrow readers below follow the same pattern.
uint8_t TMSTEDecoder::Reader::readUnsignedChar(const QString& context) {
    const uint64_t v = unsignedNumber("_DecodeUnsignedChar", context);
    if (v > 255)
        fail(QStringLiteral("_DecodeUnsignedChar - out of range(%1)").arg(v));
    return uint8_t(v);
}

uint16_t TMSTEDecoder::Reader::readUnsignedShort(const QString& context) {
    const uint64_t v = unsignedNumber("_DecodeUnsignedShort", context);
    if (v > 65535)
        fail(QStringLiteral("DecodeUnsignedShort - out of range(%1)").arg(v));
    return uint16_t(v);
}

uint32_t TMSTEDecoder::Reader::readUnsignedInt(const QString& context) {
    const uint64_t v = unsignedNumber("_DecodeUnsignedInt", context);
    if (v > UINT32_MAX)
        fail(QStringLiteral("_DecodeUnsignedInt - out of range(%1)").arg(v));
    return uint32_t(v);
}

uint64_t TMSTEDecoder::Reader::readUnsignedLong(const QString& context) {
    return unsignedNumber("_DecodeUnsignedLong", context);
}

int8_t TMSTEDecoder::Reader::readChar(const QString& context) {
    const int64_t v = signedNumber("_DecodeChar", context);
    if (v < -128 || v > 127)
        fail(QStringLiteral("_DecodeChar - out of range(%1)").arg(v));
    return int8_t(v);
}

int16_t TMSTEDecoder::Reader::readShort(const QString& context) {
    const int64_t v = signedNumber("_DecodeShort", context);
    if (v < -32768 || v > 32767)
        fail(QStringLiteral("_DecodeShort - out of range(%1)").arg(v));
    return int16_t(v);
}

int32_t TMSTEDecoder::Reader::readInt(const QString& context) {
    const int64_t v = signedNumber("_DecodeInt", context);
    if (v < INT32_MIN || v > INT32_MAX)
        fail(QStringLiteral("_DecodeInt - out of range(%1)").arg(v));
    return int32_t(v);
}

int64_t TMSTEDecoder::Reader::readLong(const QString& context) {
    return signedNumber("_DecodeLong", context);
}

// Converts with from_chars, which ignores the locale, so the decimal sign is a point on every
// machine. F decides the precision: float, double or long double.
template <typename F>
F TMSTEDecoder::Reader::readFloating(const char* reader, const char* kind, const QString& context) {
    QString run = numberRun(true);
    if (run.isEmpty())
        fail(QStringLiteral("%1 - %2(no termination)").arg(QLatin1String(reader), context));
    const auto failed = [&] {
        return Exception(QStringLiteral("%1 - unable to decode number (%2)")
                             .arg(QLatin1String(reader), QLatin1String(kind)));
    };
    // from_chars accepts a leading minus but no leading plus, so the plus is taken off first.
    if (run.startsWith(QLatin1Char('+')))
        run.remove(0, 1);
    const std::string bytes = run.toStdString();
    F value = 0;
    const auto result =
        std::from_chars(bytes.data(), bytes.data() + bytes.size(), value, std::chars_format::fixed);
    // The end pointer has to be tested too: for "1.2.3" the conversion succeeds with 1.2 and stops
    // at the second point. A value too large for F is reported through ec.
    if (result.ec != std::errc() || result.ptr != bytes.data() + bytes.size() ||
        !std::isfinite(value))
        throw failed();
    return value;
}

// Expects pos_ on the opening quote and leaves it just after the closing one. Unescaped characters
// are copied as they stand, control characters included; this is what lets Base64 text with line
// breaks through.
QString TMSTEDecoder::Reader::readString(const QString& context) {
    if (cur() != QLatin1Char('"'))
        fail(QStringLiteral("MSTDecodeString - %1(wrong starting character: %2)")
                 .arg(context, charText(cur())));
    ++pos_;
    QString out;
    while (pos_ < end_) {
        const QChar c = s_[pos_];
        if (c == QLatin1Char('"')) {
            ++pos_;
            return out;
        }
        if (c != QLatin1Char('\\')) {
            out += c;
            ++pos_;
            continue;
        }
        ++pos_;
        // For a backslash that is the last character, cur() gives zero, which falls to the default
        // case and raises.
        const QChar e = cur();
        switch (e.unicode()) {
        case 'r':
            out += QChar(13);
            break;
        case 'n':
            out += QChar(10);
            break;
        case 't':
            out += QChar(9);
            break;
        case '\\':
            out += QLatin1Char('\\');
            break;
        case '/':
            out += QLatin1Char('/');
            break;
        case 'b':
            out += QChar(8);
            break;
        case 'f':
            out += QChar(12);
            break;
        case '"':
            out += QLatin1Char('"');
            break;
        case 'u': {
            // pos_ is on the "u" here, so five characters are needed: the letter and its four
            // digits.
            if (end_ - pos_ < 5)
                fail(QStringLiteral("DecodeString - %1 (too short UTF16 character expected)")
                         .arg(context));
            char16_t code = 0;
            for (int k = 1; k <= 4; ++k) {
                const QChar h = s_[pos_ + k];
                if (!MSIsHexaDigit(h))
                    fail(QStringLiteral("DecodeString - %1 (bad hexadecimal character for UTF16)")
                             .arg(context));
                const char16_t u = h.unicode();
                // Setting bit 0x20 turns a capital letter into a small one, so both cases give the
                // same digit: "E" becomes 14. For 00E9 the code goes 0, 0, 14, 233. The formula
                // holds only for characters that passed the hexadecimal test above.
                const int digit = u <= '9' ? u - '0' : (u | 0x20) - 'a' + 10;
                code = char16_t(code * 16 + digit);
            }
            out += QChar(code);
            // Stops on the last digit; the shared step after the switch moves past it. Each escape
            // gives one UTF-16 unit, so a character beyond 16 bits arrives as two escapes in a
            // row.
            pos_ += 4;
            break;
        }
        default:
            fail(QStringLiteral("MSTDecodeString - %1 (unexpected escaped character : %2)")
                     .arg(context, charText(e)));
        }
        ++pos_;
    }
    // The end of the text ends the string with what was read.
    return out;
}

// Reads a pair count and then, for each pair, a key number and a value. Serves plain dictionaries
// and user classes alike; the caller has already passed the separator after the token type.
TObject* TMSTEDecoder::Reader::decodeDictionaryContent(const QString& context, int depth) {
    const uint32_t count = readUnsignedInt(context);
    // No object is made for an empty dictionary. Inside an array or another dictionary the caller
    // puts a TMSNull in its place, while as root or as a member of a couple it stays nullptr.
    if (count == 0)
        return nullptr;
    // Made with false because the values belong to the decoder's lists; a value may also be shared
    // by several collections through references.
    auto* dictionary = new TMSDictionary(false);
    keep(dictionary);
    const QString inner = QStringLiteral("DecodeObject");
    // A count far beyond the real content does no harm to memory: each round begins with
    // separator(), which raises as soon as the text runs out.
    for (uint32_t i = 0; i < count; ++i) {
        separator();
        const uint32_t key = readUnsignedInt(inner);
        if (key >= d_.keysCount_ || key >= uint32_t(d_.keys_.size()))
            fail(QStringLiteral("DecodeArray - invalid key reference!"));
        separator();
        TObject* value = decodeObject(inner, depth + 1);
        if (!value)
            value = keep(new TMSNull);
        dictionary->AddValue(d_.keys_[int(key)], value);
    }
    return dictionary;
}

// Reads one value: a token type, then the content which that type calls for. The result belongs to
// the decoder or is a shared singleton, so callers must not release it. context is used in error
// messages only.
TObject* TMSTEDecoder::Reader::decodeObject(const QString& context, int depth) {
    // The root is read at depth 0, so a value at depth 256 is still accepted and one at 257
    // raises.
    if (depth > TMSTEDecoder::kMaxDepth)
        fail(QStringLiteral("Decode - Bad format (nesting deeper than %1 levels)")
                 .arg(TMSTEDecoder::kMaxDepth));
    // The token type is named for what it is wherever it stands; the object's own context
    // goes to the readers of its content.
    const int type = readUnsignedShort(QStringLiteral("token type")) & 0xFF;
    switch (type) {
    // These types are complete in themselves: no content token follows, so no separator is read.
    // Their singletons are neither listed for release nor numbered for references.
    case MSTE_TOKEN_TYPE_NULL:
        return MSNull();
    case MSTE_TOKEN_TYPE_TRUE:
        return MSTrue();
    case MSTE_TOKEN_TYPE_FALSE:
        return MSFalse();
    case MSTE_TOKEN_TYPE_EMPTY_STRING:
        return MSEmptyString();
    case MSTE_TOKEN_TYPE_EMPTY_DATA:
        return MSEmptyData();
    case MSTE_TOKEN_TYPE_REFERENCED_OBJECT: {
        separator();
        // Number 0 is the first object that went through keep. Collections are listed before they
        // are filled, so an item may refer to the very array that holds it. The object is returned
        // without being listed again, which keeps its release to a single one.
        const int64_t ref = readLong(context);
        if (ref < 0 || ref >= d_.objects_.size())
            fail(QStringLiteral("DecodeArray - invalid object reference!"));
        return d_.objects_[qsizetype(ref)];
    }
    case MSTE_TOKEN_TYPE_CHAR:
    case MSTE_TOKEN_TYPE_UNSIGNED_CHAR:
    case MSTE_TOKEN_TYPE_SHORT:
    case MSTE_TOKEN_TYPE_UNSIGNED_SHORT:
    case MSTE_TOKEN_TYPE_INT32:
    case MSTE_TOKEN_TYPE_UNSIGNED_INT32:
    case MSTE_TOKEN_TYPE_INT64:
    case MSTE_TOKEN_TYPE_UNSIGNED_INT64:
    case MSTE_TOKEN_TYPE_FLOAT:
    case MSTE_TOKEN_TYPE_DOUBLE: {
        separator();
        // Listed before the value is read, so the number is still released when the reader raises.
        // The inner switch then picks the reader whose range matches the announced type.
        auto* n = new TMSNumber;
        keepOther(n);
        switch (type) {
        case MSTE_TOKEN_TYPE_CHAR:
            n->SetChar(readChar(context));
            break;
        case MSTE_TOKEN_TYPE_UNSIGNED_CHAR:
            n->SetByte(readUnsignedChar(context));
            break;
        case MSTE_TOKEN_TYPE_SHORT:
            n->SetShort(readShort(context));
            break;
        case MSTE_TOKEN_TYPE_UNSIGNED_SHORT:
            n->SetUShort(readUnsignedShort(context));
            break;
        case MSTE_TOKEN_TYPE_INT32:
            n->SetInt(readInt(context));
            break;
        case MSTE_TOKEN_TYPE_UNSIGNED_INT32:
            n->SetUInt(readUnsignedInt(context));
            break;
        case MSTE_TOKEN_TYPE_INT64:
            n->SetLong(readLong(context));
            break;
        case MSTE_TOKEN_TYPE_UNSIGNED_INT64:
            n->SetULong(readUnsignedLong(context));
            break;
        case MSTE_TOKEN_TYPE_FLOAT:
            n->SetFloat(readFloating<float>("_DecodeFloat", "Float", context));
            break;
        default:
            n->SetDouble(readFloating<double>("_DecodeDouble", "Double", context));
            break;
        }
        return n;
    }
    // Unlike the fixed-kind numbers above, a decimal goes through keep and can therefore be the
    // target of a reference.
    case MSTE_TOKEN_TYPE_DECIMAL_VALUE: {
        separator();
        auto* n = new TMSNumber;
        keep(n);
        n->SetExtended(readFloating<long double>("_DecodeDecimal", "Decimal", context));
        return n;
    }
    case MSTE_TOKEN_TYPE_STRING: {
        separator();
        auto* s = new TMSString;
        keep(s);
        s->SetValue(readString(context));
        return s;
    }
    case MSTE_TOKEN_TYPE_DATE: {
        separator();
        auto* date = new TMSDateLocale;
        keep(date);
        date->SetValue(readLong(context));
        return date;
    }
    case MSTE_TOKEN_TYPE_TIMESTAMP: {
        separator();
        auto* stamp = new TMSTimeStamp;
        keep(stamp);
        // Fractions are rounded off before the conversion to days; in the default rounding mode a
        // half goes to the even neighbour, so 2.5 becomes 2.
        const double seconds =
            std::nearbyint(readFloating<double>("_DecodeDouble", "Double", context));
        // Whole seconds must fit the 64-bit count the runtime rounds to.
        if (std::fabs(seconds) >= 9.2e18)
            fail(QStringLiteral("Invalid floating point operation"));
        // Seconds are turned into days and added to the base 25569: 86400 gives 25570.0 and 43200
        // gives 25569.5. Negative seconds lead to values below the base.
        stamp->SetValue(25569.0 + seconds / 86400.0);
        return stamp;
    }
    case MSTE_TOKEN_TYPE_COLOR: {
        separator();
        auto* color = new TMSColor;
        keep(color);
        color->SetTRGB(readUnsignedInt(context));
        return color;
    }
    case MSTE_TOKEN_TYPE_BASE64_DATA: {
        separator();
        auto* data = new TMSData;
        keep(data);
        data->SetBase64Data(readString(context));
        return data;
    }
    case MSTE_TOKEN_TYPE_NATURAL_ARRAY: {
        separator();
        const uint32_t count = readUnsignedInt(context);
        if (count == 0)
            return nullptr;
        // Filled as the numbers come: a huge announced count costs nothing before it is read.
        auto* array = new TMSNaturalArray;
        keep(array);
        // The items are bare numbers without a token type of their own, so they are read directly
        // and not through decodeObject.
        for (uint32_t i = 0; i < count; ++i) {
            separator();
            array->Append(readUnsignedLong(context));
        }
        return array;
    }
    case MSTE_TOKEN_TYPE_DICTIONARY:
        separator();
        return decodeDictionaryContent(context, depth);
    case MSTE_TOKEN_TYPE_ARRAY: {
        separator();
        const uint32_t count = readUnsignedInt(context);
        if (count == 0)
            return nullptr;
        auto* array = new TObjectList(false);
        // Has to come before the items are read: the array then gets a lower number than its
        // items, and they can refer back to it.
        keep(array);
        const QString inner = QStringLiteral("DecodeObject");
        for (uint32_t i = 0; i < count; ++i) {
            separator();
            TObject* item = decodeObject(inner, depth + 1);
            if (!item)
                item = keep(new TMSNull);
            array->Add(item);
        }
        return array;
    }
    // Two values follow with no count before them. An empty collection as a member is passed on as
    // nullptr here, without the TMSNull that arrays and dictionaries put in.
    case MSTE_TOKEN_TYPE_COUPLE: {
        separator();
        auto* couple = new TMSCouple;
        keep(couple);
        const QString inner = QStringLiteral("DecodeObject");
        couple->SetFirstMember(decodeObject(inner, depth + 1));
        separator();
        couple->SetSecondMember(decodeObject(inner, depth + 1));
        return couple;
    }
    default:
        break;
    }
    if (type >= MSTE_TOKEN_TYPE_USER_CLASS) {
        separator();
        // Two token types share one class index: with an offset of 2 or 3 from
        // MSTE_TOKEN_TYPE_USER_CLASS the index is 1. EncodeObject writes the even one.
        const uint32_t index = uint32_t(type - MSTE_TOKEN_TYPE_USER_CLASS) / 2;
        if (index >= d_.classesCount_ || index >= uint32_t(d_.classes_.size()))
            fail(QStringLiteral("_DecodeUserDefinedObject - unable to find user class at index %1")
                     .arg(index));
        // The class name is not used to build a special type: the caller gets a dictionary of the
        // members, or nullptr if there are none.
        return decodeDictionaryContent(context, depth);
    }
    fail(QStringLiteral("Unknow TokenType :%1").arg(type));
}

// The order of the steps is the order of the text. The announced token count and the CRC are
// stored on the way and compared only at the end, because both cover the whole text.
TObject* TMSTEDecoder::Reader::decode(bool verifyCRC) {
    trace(QStringLiteral("<Decode> ps=") + text_);
    trace(QStringLiteral("<Decode> pend="));

    loop();
    skipBlanks();
    if (cur() != QLatin1Char('['))
        frameError(QStringLiteral("<Decode> ERROR= Bad header format(array start"),
                   QStringLiteral("Decode - Bad header format(array start)"));
    ++pos_;

    loop();
    skipBlanks();
    if (cur() != QLatin1Char('"'))
        frameError(QStringLiteral("<Decode> ERROR= Bad header format(start)"),
                   QStringLiteral("Decode - Bad header format(start)"));
    ++pos_;
    // mid() gives a shorter text near the end, which then fails the comparison, so no length test
    // is needed for the markers.
    if (text_.mid(pos_, 4) != QLatin1String("MSTE"))
        frameError(QStringLiteral("<Decode> ERROR= Bad header format (MSTE marker)"),
                   QStringLiteral("Decode - Bad header format (MSTE marker)"));
    pos_ += 4;
    trace(QStringLiteral("<Decode> FVersion=MSTE"));
    if (text_.mid(pos_, 4) != QLatin1String("0102"))
        frameError(QStringLiteral("<Decode> ERROR=Bad header version"),
                   QStringLiteral("Decode - Bad header version"));
    pos_ += 4;
    d_.version_ = QStringLiteral("MSTE0102");
    trace(QStringLiteral("<Decode> FVersion value=") + d_.version_);
    if (cur() != QLatin1Char('"'))
        frameError(QStringLiteral("<Decode> ERROR=Bad header format (version end)"),
                   QStringLiteral("MSTDecodeRetainedObject - Bad header format (version end)"));
    ++pos_;

    loop();
    separator();
    loop();
    d_.tokensCount_ = readUnsignedInt(QStringLiteral("token number"));
    loop();
    separator();

    loop();
    if (cur() != QLatin1Char('"'))
        frameError(QStringLiteral("<Decode> ERROR=Bad header format(CRC start)"),
                   QStringLiteral("Decode - Bad header format(CRC start)"));
    ++pos_;
    if (text_.mid(pos_, 3) != QLatin1String("CRC"))
        frameError(QStringLiteral("<Decode> ERROR=Bad header format (CRC marker)"),
                   QStringLiteral("Decode - Bad header format (CRC marker)"));
    pos_ += 3;
    // Here the length is tested, because fewer than eight digits could still convert to a number.
    if (end_ - pos_ < 8)
        frameError(QStringLiteral("<Decode> ERROR= Bad header format (CRC value)"),
                   QStringLiteral("Decode - Bad header format (CRC value)"));
    // Remembered for the CRC check, which has to blank exactly these eight digits.
    const qsizetype crcAt = pos_;
    const QString crcDigits = text_.mid(pos_, 8);
    // Read as the runtime reads "$" hexadecimal: a digit that is no hexadecimal one raises.
    d_.crc_ = uint32_t(rtl::StrToInt(QLatin1Char('$') + crcDigits));
    pos_ += 8;
    if (cur() != QLatin1Char('"'))
        frameError(QStringLiteral("<Decode> ERROR= Bad header format(CRC end)"),
                   QStringLiteral("Decode - Bad header format(CRC end)"));
    ++pos_;

    loop();
    separator();
    loop();
    d_.classesCount_ = readUnsignedInt(QStringLiteral("classes number"));
    loop();
    separator();
    // Each name is followed by its separator inside the loop, so with a count of 0 the reader
    // already stands on the key count.
    for (uint32_t i = 0; i < d_.classesCount_; ++i) {
        loop();
        d_.classes_.append(readString(QStringLiteral("class name")));
        loop();
        separator();
    }

    loop();
    d_.keysCount_ = readUnsignedInt(QStringLiteral("keys number"));
    loop();
    separator();
    for (uint32_t i = 0; i < d_.keysCount_; ++i) {
        loop();
        d_.keys_.append(readString(QStringLiteral("key name")));
        loop();
        separator();
    }

    loop();
    // root_ is set before the closing bracket, the CRC and the element count are checked. A
    // non-null Root() therefore does not prove that Decode succeeded.
    d_.root_ = decodeObject(QStringLiteral("root object"), 0);

    // Does the work of skipBlanks, but leaves one trace line for every blank.
    while (cur() == QLatin1Char(' ')) {
        loop();
        ++pos_;
    }
    loop();
    if (cur() != QLatin1Char(']'))
        frameError(QStringLiteral("<Decode> ERROR= Bad format (array end)"),
                   QStringLiteral("Decode - Bad format (array end)"));
    ++pos_;
    skipBlanks();
    if (!atEnd())
        frameError(QStringLiteral("<Decode> ERROR= Bad format(character after array end ps = ") +
                       text_.mid(pos_) + QStringLiteral(" pend="),
                   QStringLiteral("Decode - Bad format(character after array end)"));

    // The encoder computes its CRC while the eight digits are still zeros, so they are put back to
    // zeros in a copy. The whole text counts, blanks included: a text reformatted with extra
    // spaces is still readable but fails here.
    if (verifyCRC) {
        QString zeroed = text_;
        zeroed.replace(crcAt, 8, QStringLiteral("00000000"));
        QByteArray bytes(zeroed.size(), Qt::Uninitialized);
        // One byte per character, the low one: 0x20AC would enter the sum as 0xAC. For the
        // encoder's output nothing is lost, as its characters are below 128.
        for (qsizetype i = 0; i < zeroed.size(); ++i)
            bytes[i] = char(zeroed[i].unicode() & 0xFF);
        if (crcUpdate(bytes.constData(), size_t(bytes.size())) != d_.crc_)
            frameError(QStringLiteral("<Decode> ERROR= CRC Verification failed"),
                       QStringLiteral("Decode - CRC Verification failed"));
    }

    // Elements are one more than the separators between them. The shortest text has the version,
    // the count, the CRC, two zero table counts and a one-token root: five separators, six
    // elements.
    const uint64_t elements = separators_ + 1;
    if (elements != d_.tokensCount_)
        frameError(QStringLiteral("<Decode> ERROR= Wrong token number :  (expected : )"),
                   QStringLiteral("Decode - Wrong token number : %1 (expected : %2)")
                       .arg(elements)
                       .arg(d_.tokensCount_));
    trace(QStringLiteral("<Decode> end"));
    return d_.root_;
}

TMSTEDecoder::~TMSTEDecoder() {
    for (TObject* o : objects_)
        TObject::Release(o);
    for (TObject* o : others_)
        TObject::Release(o);
}

// A nullptr result is not necessarily a refusal: a root that is an empty array or dictionary gives
// it too. Errors come as exceptions. The reader exists before the length test, so even a text too
// short to read leaves its start line in the trace.
TObject* TMSTEDecoder::Decode(const QString& text, bool verifyCRC) {
    Reader reader(*this, text);
    reader.trace(QStringLiteral("<Decode> start"));
    const qsizetype zero = text.indexOf(QChar(0));
    const qsizetype length = zero < 0 ? text.size() : zero;
    // The text with its zero in 16-bit characters: 26 bytes or less are not read.
    if ((length + 1) * 2 <= 26)
        return nullptr;
    return reader.decode(verifyCRC);
}

// Without a root, because nothing was read or the root was empty, the box shows an empty text.
void TMSTEDecoder::Debug() const {
    dialogs::ShowMessage(root_ ? root_->ToString() : QString());
}

} // namespace qvcarto
