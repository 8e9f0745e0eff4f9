#pragma once
// Small routines shared by the MSTE writer and reader: character tests, unsigned number
// conversion, error raising and Base64, plus the exceptions of the map framework.
//
// Every failure of the framework is an rtl::Exception: qvcarto::Exception and its kinds below,
// or the runtime's own conversion error.

#include "RtlError.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace qvcarto {

// The base of the framework's errors: messages the callers show or log (Message()).
class Exception : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

// A text that is no number: the runtime's conversion error.
using EConvertError = rtl::EConvertError;

// An index outside the bounds of a collection.
class ERangeError : public Exception {
public:
    using Exception::Exception;
};

// Two entries with the same key where keys must be unique.
class EListError : public Exception {
public:
    using Exception::Exception;
};

// A programming error: a required argument was missing.
class EAssertionFailed : public Exception {
public:
    using Exception::Exception;
};

bool MSCharsAreEqual(QChar a, QChar b);
bool MSIsHexaDigit(QChar c);

// Decimal digits only, no sign; raises EConvertError("Convert error") on anything else or on
// overflow.
uint64_t MSStrToUInt64(const QString& text);

[[noreturn]] void MSRaise(const QString& message);

// Base64 with the standard alphabet and "=" fill; the text form breaks lines after 76
// characters with CR LF. Decoding skips characters outside the alphabet (line breaks).
QString MSBase64Encode(const QByteArray& data);
QByteArray MSBase64Decode(const QString& text);

// Upper-case hexadecimal digit pairs; an odd-length text gets a trailing "0". Raises
// EConvertError on a character that is no hexadecimal digit.
QByteArray MSHexToBytes(const QString& text);

} // namespace qvcarto
