#pragma once
// Writes a root object of the MSTE model as MSTE text:
//   ["MSTE0102",<token count>,"CRC<8 hex digits>",<C>,<class names>,<K>,<key names>,<tokens>]
// The check value is the CRC-32 of the whole text with "CRC00000000" in place. Numbers are
// written with "." and never an exponent, whatever the user's locale; strings hold only
// characters below 128 (others as \uXXXX).
//
// A failed encoding raises qvcarto::Exception and leaves the encoder usable for a new root.
// Objects are referenced, never owned.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

class QByteArray;

namespace qvcarto {

class TObject;
class TObjectList;
class TMSDictionary;

class TMSTEEncoder {
public:
    // Nesting deeper than this raises instead of exhausting the stack.
    static constexpr int kMaxDepth = 256;

    TMSTEEncoder() = default;

    QString EncodeRootObject(const TObject* root);

    void EncodeObject(const TObject* object, bool weakRef = false);
    void EncodeBool(bool value, bool withTokenType);
    void EncodeString(const QString& value, bool withTokenType);
    void EncodeChar(int8_t value, bool withTokenType);
    void EncodeUnsignedChar(uint8_t value, bool withTokenType);
    void EncodeShort(int16_t value, bool withTokenType);
    void EncodeUnsignedShort(uint16_t value, bool withTokenType);
    void EncodeInt(int32_t value, bool withTokenType);
    void EncodeUnsignedInt(uint32_t value, bool withTokenType);
    void EncodeLongLong(int64_t value, bool withTokenType);
    void EncodeUnsignedLongLong(uint64_t value, bool withTokenType);
    void EncodeFloat(float value, bool withTokenType);
    void EncodeDouble(double value, bool withTokenType);
    void EncodeDecimal(long double value, bool withTokenType);
    void EncodeStream64(const QByteArray& stream, bool withTokenType);
    void EncodeArray(const TObjectList& array);
    void EncodeDictionary(const TMSDictionary& dictionary, bool isSnapshot);

    // The string form with its quotes and escapes.
    static QString QuotedString(const QString& value);

private:
    void writeToken(const QString& text);
    void writeTokenType(int type);
    int keyNumber(const QString& key);

    QStringList classes_;
    QHash<QString, int> classIndex_;
    QStringList keys_;
    QHash<QString, int> keyIndex_;
    QHash<const TObject*, int> encodedObjects_;
    QString buffer_;
    int tokenCount_ = 0;
    int depth_ = 0;
};

} // namespace qvcarto
