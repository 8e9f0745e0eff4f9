#include "UMSTEDecod.h"

#include "CartoLog_p.h"
#include "StringList.h"
#include "UMSTEClasses.h"
#include "UMSTEDecoder.h"

namespace qvcarto {

void MSTEDecod::initMSTEDecod(bool withLog, const QString& loggerFileName) {
    cWriteToLog = withLog;
    cLogFileName = loggerFileName;
}

void MSTEDecod::writeToLog(const QString& text) const {
    if (cWriteToLog)
        cartoAppendLog(cLogFileName, text);
}

QStringList MSTEDecod::decodeMSTEString(const QString& theMSTEString) {
    writeToLog(QStringLiteral("[decodeMSTEString] string to decode corrected: ") + theMSTEString);
    QStringList result;
    try {
        TMSTEDecoder decoder;
        const TObject* root = decoder.Decode(theMSTEString + QChar(0), false);
        if (const auto* array = dynamic_cast<const TObjectList*>(root)) {
            for (int i = 0; i < array->Count(); ++i) {
                const auto* s = dynamic_cast<const TMSString*>(array->Items(i));
                if (s && !s->Value().isEmpty())
                    result.append(s->Value());
            }
        }
    } catch (const std::exception& e) {
        const auto* rtlError = dynamic_cast<const rtl::Exception*>(&e);
        writeToLog(QStringLiteral("[decodeMSTEString] ERROR : ") +
                   (rtlError ? rtlError->Message() : QString::fromUtf8(e.what())));
        result.clear();
    }
    writeToLog(QStringLiteral("[decodeMSTEString] decoded string : ") +
               rtl::TStringList(result).CommaText());
    return result;
}

} // namespace qvcarto
