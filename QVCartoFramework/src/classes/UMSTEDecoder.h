#pragma once
// Reads an MSTE text (the form TMSTEEncoder writes) into objects of the MSTE model.
//
// Strict about the frame: header, separators (blanks, one ",", blanks), closing bracket,
// element count and, when asked, the check value. Every fault raises qvcarto::Exception (or the
// runtime's conversion error) with a fixed message; nothing is returned then. Nesting deeper
// than kMaxDepth levels is refused with an error instead of exhausting the stack.
//
// Ownership: every object read belongs to the decoder and is released with it (the shared
// singletons excepted); collections it makes do not own their items. A decoder reads one text:
// its lists are not emptied by Decode. Each Decode appends a trace to "CartoLogs/UMSTE.log".

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace qvcarto {

class TObject;

class TMSTEDecoder {
public:
    static constexpr int kMaxDepth = 256;

    TMSTEDecoder() = default;
    ~TMSTEDecoder();
    TMSTEDecoder(const TMSTEDecoder&) = delete;
    TMSTEDecoder& operator=(const TMSTEDecoder&) = delete;

    // The text ends at its end or at its first zero character. A text of at most 12
    // characters is not read: no object, no error.
    TObject* Decode(const QString& text, bool verifyCRC);
    // Shows the root object's text in a message box.
    void Debug() const;

    TObject* Root() const { return root_; }
    const QString& Version() const { return version_; }
    uint32_t TokensCount() const { return tokensCount_; }
    uint32_t Crc() const { return crc_; }
    const QStringList& Classes() const { return classes_; }
    const QStringList& Keys() const { return keys_; }

    // The trace file is on by default; tools that decode in bulk (fuzzing) switch it off.
    static void SetTraceEnabled(bool on);
    static bool TraceEnabled();

private:
    class Reader;

    QStringList classes_;
    QStringList keys_;
    QList<TObject*> objects_; // referable, in reading order
    QList<TObject*> others_;  // the rest of what was made (fixed-kind numbers)
    QString version_;
    uint32_t tokensCount_ = 0;
    uint32_t classesCount_ = 0;
    uint32_t keysCount_ = 0;
    uint32_t crc_ = 0;
    TObject* root_ = nullptr;
};

} // namespace qvcarto
