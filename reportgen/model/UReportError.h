// Failures of the report engine: one small hierarchy whose messages are French texts that may be
// shown to the user as they are. The exports and the reader catch them at their boundary.
#pragma once

#include <QString>
#include <stdexcept>

namespace reportgen {

// Base of every failure raised inside the report engine.
class EReportgenError : public std::runtime_error {
public:
    explicit EReportgenError(const QString& message);
    const QString& Message() const { return m_message; }

private:
    QString m_message;
};

// A report file (or an object library file) that cannot be read: truncated, oversized,
// inconsistent counts, damaged compressed data, unknown signature.
class EEtaFormatError : public EReportgenError {
public:
    using EReportgenError::EReportgenError;
};

// A report that cannot be written: a count beyond what the file layout can hold, a file that
// cannot be created or replaced.
class EEtaWriteError : public EReportgenError {
public:
    using EReportgenError::EReportgenError;
};

} // namespace reportgen
