// Feeds arbitrary bytes to the MSTE reader as the host would hand them over: every input must
// end in a result or an error, never a crash, a hang or a leak.
#include "UMSTEClasses.h"
#include "UMSTEDecoder.h"
#include "UMSTEEncoder.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        qvcarto::TMSTEDecoder::SetTraceEnabled(false);
        return true;
    }();
    (void)quiet;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (bool verify : {false, true}) {
        qvcarto::TMSTEDecoder decoder;
        try {
            const qvcarto::TObject* root = decoder.Decode(text, verify);
            if (root) {
                // What was read can be written again and shown.
                (void)qvcarto::TMSTEEncoder().EncodeRootObject(root);
                (void)root->ToString();
            }
        } catch (const std::exception&) {
        }
    }
    return 0;
}
