/*
 * Keeps each message twice: as a UTF-8 copy in the std::runtime_error base for what(), and as the
 * QString that Message() returns.
 */
#include "UReportError.h"

namespace reportgen {

EReportgenError::EReportgenError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message) {}

} // namespace reportgen
