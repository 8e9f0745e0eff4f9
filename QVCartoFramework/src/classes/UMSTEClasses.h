#pragma once
// The MSTE object model: the base class of every serialisable value, the array, the value
// classes (null, Boolean, string, dates, number, colour, couple, raw data, natural-number
// array, dictionary) and the shared singleton values.
//
// Ownership: a value belongs to whoever created it. An array owns its items only when made
// owning, a dictionary its values only when made with ownObject true, a couple its members only
// with FreeOnDestroy. The shared singletons (MSNull(), MSTrue(), MSFalse(), MSEmptyString(),
// MSEmptyData()) live for the whole program: TObject::Release and every owning container skip
// them, so putting one into an owning container is harmless.
//
// Failures raise qvcarto::Exception (UMSFoundation.h) with the messages the hosts know.

#include "UMSFoundation.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace qvcarto {

class TMSTEEncoder;
class TMSDictionary;

// Token types and single codes written in the MSTE text.
enum : int {
    MSTE_TOKEN_MUST_ENCODE = -1, // no single code: token type then content
    MSTE_TOKEN_TYPE_NULL = 0,
    MSTE_TOKEN_TYPE_TRUE = 1,
    MSTE_TOKEN_TYPE_FALSE = 2,
    MSTE_TOKEN_TYPE_EMPTY_STRING = 3,
    MSTE_TOKEN_TYPE_EMPTY_DATA = 4,
    MSTE_TOKEN_TYPE_REFERENCED_OBJECT = 9,
    MSTE_TOKEN_TYPE_CHAR = 10,
    MSTE_TOKEN_TYPE_UNSIGNED_CHAR = 11,
    MSTE_TOKEN_TYPE_SHORT = 12,
    MSTE_TOKEN_TYPE_UNSIGNED_SHORT = 13,
    MSTE_TOKEN_TYPE_INT32 = 14,
    MSTE_TOKEN_TYPE_UNSIGNED_INT32 = 15,
    MSTE_TOKEN_TYPE_INT64 = 16,
    MSTE_TOKEN_TYPE_UNSIGNED_INT64 = 17,
    MSTE_TOKEN_TYPE_FLOAT = 18,
    MSTE_TOKEN_TYPE_DOUBLE = 19,
    MSTE_TOKEN_TYPE_DECIMAL_VALUE = 20,
    MSTE_TOKEN_TYPE_STRING = 21,
    MSTE_TOKEN_TYPE_DATE = 22,
    MSTE_TOKEN_TYPE_TIMESTAMP = 23,
    MSTE_TOKEN_TYPE_COLOR = 24,
    MSTE_TOKEN_TYPE_BASE64_DATA = 25,
    MSTE_TOKEN_TYPE_NATURAL_ARRAY = 26,
    MSTE_TOKEN_TYPE_DICTIONARY = 30,
    MSTE_TOKEN_TYPE_ARRAY = 31,
    MSTE_TOKEN_TYPE_COUPLE = 32,
    MSTE_TOKEN_TYPE_USER_CLASS = 50,
};

class TObject {
public:
    TObject() = default;
    virtual ~TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;

    virtual QString ClassName() const { return QStringLiteral("TObject"); }
    // A new, empty object of the same class (used to copy the items of owning collections).
    virtual TObject* NewInstance() const;

    virtual void Assign(const TObject* source);
    virtual bool IsCollection() const { return false; }
    virtual int TokenType() const { return MSTE_TOKEN_TYPE_USER_CLASS; }
    virtual QString ToString() const;
    // User classes return a new dictionary of couples (attribute value first); the encoder
    // releases it.
    virtual TMSDictionary* MSTESnapshot(TMSTEEncoder& encoder) const;
    virtual QString MSTEncodedString() const { return {}; }
    virtual int SingleEncodingCode() const { return MSTE_TOKEN_MUST_ENCODE; }
    virtual void EncodeWithMSTEncoder(TMSTEEncoder& encoder) const;

    bool IsShared() const { return shared_; }
    // Destroys the object unless it is one of the shared singletons (or none).
    static void Release(TObject* object);

protected:
    // Raises the wrong-source-class error unless source is of exactly this class.
    void checkSourceClass(const TObject* source) const;

private:
    friend struct TObjectSharing;
    bool shared_ = false;
};

class TObjectList : public TObject {
public:
    explicit TObjectList(bool ownsObjects = true) : ownsObjects_(ownsObjects) {}
    ~TObjectList() override;

    QString ClassName() const override { return QStringLiteral("TObjectList"); }
    TObject* NewInstance() const override { return new TObjectList(ownsObjects_); }
    void Assign(const TObject* source) override;
    bool IsCollection() const override { return true; }
    int TokenType() const override { return MSTE_TOKEN_TYPE_ARRAY; }
    QString ToString() const override;
    QString MSTEncodedString() const override;
    void EncodeWithMSTEncoder(TMSTEEncoder& encoder) const override;

    bool OwnsObjects() const { return ownsObjects_; }
    void SetOwnsObjects(bool owns) { ownsObjects_ = owns; }
    int Count() const { return int(items_.size()); }
    TObject* Items(int index) const; // raises ERangeError outside 0 .. Count - 1
    void Add(TObject* item) { items_.append(item); }
    void Clear();

private:
    QList<TObject*> items_;
    bool ownsObjects_;
};

class TMSNull : public TObject {
public:
    QString ClassName() const override { return QStringLiteral("TMSNull"); }
    TObject* NewInstance() const override { return new TMSNull; }
    void Assign(const TObject* source) override { checkSourceClass(source); }
    int TokenType() const override { return MSTE_TOKEN_TYPE_NULL; }
    int SingleEncodingCode() const override { return MSTE_TOKEN_TYPE_NULL; }
    QString ToString() const override { return QStringLiteral("NULL"); }
    void EncodeWithMSTEncoder(TMSTEEncoder&) const override {}
};

class TMSBool : public TObject {
public:
    explicit TMSBool(bool value = false) : value_(value) {}
    QString ClassName() const override { return QStringLiteral("TMSBool"); }
    TObject* NewInstance() const override { return new TMSBool; }
    void Assign(const TObject* source) override;
    int TokenType() const override;
    int SingleEncodingCode() const override { return TokenType(); }
    QString ToString() const override;
    void EncodeWithMSTEncoder(TMSTEEncoder& encoder) const override;
    bool Value() const { return value_; }
    void SetValue(bool value) { value_ = value; }

private:
    bool value_;
};

class TMSString : public TObject {
public:
    explicit TMSString(const QString& value = {}) : value_(value) {}
    QString ClassName() const override { return QStringLiteral("TMSString"); }
    TObject* NewInstance() const override { return new TMSString; }
    void Assign(const TObject* source) override;
    int TokenType() const override { return MSTE_TOKEN_TYPE_STRING; }
    int SingleEncodingCode() const override;
    QString ToString() const override { return value_; }
    void EncodeWithMSTEncoder(TMSTEEncoder& encoder) const override;
    const QString& Value() const { return value_; }
    void SetValue(const QString& value) { value_ = value; }

private:
    QString value_;
};

// Base of the two date classes; never written itself.
class TMSDate : public TObject {
public:
    QString ClassName() const override { return QStringLiteral("TMSDate"); }
    void Assign(const TObject* source) override;
    int TokenType() const override { return MSTE_TOKEN_MUST_ENCODE; }
};

// A local date: signed seconds since 1 January 1970.
class TMSDateLocale : public TMSDate {
public:
    explicit TMSDateLocale(int64_t value = 0) : value_(value) {}
    QString ClassName() const override { return QStringLiteral("TMSDateLocale"); }
    TObject* NewInstance() const override { return new TMSDateLocale; }
    void Assign(const TObject* source) override;
    int TokenType() const override { return MSTE_TOKEN_TYPE_DATE; }
    QString ToString() const override; // dd/mm/yyyy of the instant taken as UTC
    void EncodeWithMSTEncoder(TMSTEEncoder& encoder) const override;
    int64_t Value() const { return value_; }
    void SetValue(int64_t value) { value_ = value; }

private:
    int64_t value_;
};

// A time stamp: a date-time (days since 30/12/1899, UTC).
class TMSTimeStamp : public TMSDate {
public:
    explicit TMSTimeStamp(double value = 0) : value_(value) {}
    QString ClassName() const override { return QStringLiteral("TMSTimeStamp"); }
    TObject* NewInstance() const override { return new TMSTimeStamp; }
    void Assign(const TObject* source) override;
    int TokenType() const override { return MSTE_TOKEN_TYPE_TIMESTAMP; }
    QString ToString() const override; // dd/mm/yyyy
    void EncodeWithMSTEncoder(TMSTEEncoder& encoder) const override;
    double Value() const { return value_; }
    void SetValue(double value) { value_ = value; }
    // Whole seconds since 1970 (UTC), rounded half to even.
    double UnixSeconds() const;

private:
    double value_;
};

// A number of one of eleven kinds; every kind is written as a decimal number (token 20).
class TMSNumber : public TObject {
public:
    enum Kind : int {
        kChar = 0,
        kByte = 1,
        kShort = 2,
        kUShort = 3,
        kInt = 4,
        kUInt = 5,
        kLong = 6,
        kULong = 7,
        kFloat = 8,
        kDouble = 9,
        kExtended = 10,
    };

    TMSNumber() = default;
    QString ClassName() const override { return QStringLiteral("TMSNumber"); }
    TObject* NewInstance() const override { return new TMSNumber; }
    void Assign(const TObject* source) override;
    int TokenType() const override { return MSTE_TOKEN_TYPE_DECIMAL_VALUE; }
    QString ToString() const override;
    void EncodeWithMSTEncoder(TMSTEEncoder& encoder) const override;

    int kind() const { return kind_; }

    int8_t Char() const { return int8_t(asInt64()); }
    uint8_t Byte() const { return uint8_t(asUInt64()); }
    int16_t Short() const { return int16_t(asInt64()); }
    uint16_t UShort() const { return uint16_t(asUInt64()); }
    int32_t Int() const { return int32_t(asInt64()); }
    uint32_t UInt() const { return uint32_t(asUInt64()); }
    int64_t Long() const { return asInt64(); }
    uint64_t ULong() const { return asUInt64(); }
    float Float() const { return float(asExtended()); }
    double Double() const { return double(asExtended()); }
    long double Extended() const { return asExtended(); }

    void SetChar(int8_t v) { setSigned(kChar, v); }
    void SetByte(uint8_t v) { setUnsigned(kByte, v); }
    void SetShort(int16_t v) { setSigned(kShort, v); }
    void SetUShort(uint16_t v) { setUnsigned(kUShort, v); }
    void SetInt(int32_t v) { setSigned(kInt, v); }
    void SetUInt(uint32_t v) { setUnsigned(kUInt, v); }
    void SetLong(int64_t v) { setSigned(kLong, v); }
    void SetULong(uint64_t v) { setUnsigned(kULong, v); }
    void SetFloat(float v);
    void SetDouble(double v);
    void SetExtended(long double v);

private:
    void setSigned(int kind, int64_t v);
    void setUnsigned(int kind, uint64_t v);
    int64_t asInt64() const;
    uint64_t asUInt64() const;
    long double asExtended() const;
    bool isFloating() const { return kind_ >= kFloat && kind_ <= kExtended; }

    int kind_ = kChar;
    int64_t signed_ = 0;
    uint64_t unsigned_ = 0;
    long double floating_ = 0;
};

// A colour (0x00BBGGRR, or a system colour) with a transparency byte.
class TMSColor : public TObject {
public:
    TMSColor() = default;
    TMSColor(uint32_t color, uint8_t transparency) : color_(color), transparency_(transparency) {}
    QString ClassName() const override { return QStringLiteral("TMSColor"); }
    TObject* NewInstance() const override { return new TMSColor; }
    void Assign(const TObject* source) override;
    int TokenType() const override { return MSTE_TOKEN_TYPE_COLOR; }
    QString ToString() const override; // "#TTRRGGBB"
    void EncodeWithMSTEncoder(TMSTEEncoder& encoder) const override;

    uint32_t Color() const { return color_; }
    void SetColor(uint32_t color) { color_ = color; }
    uint8_t Transparency() const { return transparency_; }
    void SetTransparency(uint8_t t) { transparency_ = t; }
    uint8_t R() const;
    uint8_t G() const;
    uint8_t B() const;
    uint32_t TRGB() const;
    void SetTRGB(uint32_t value);

private:
    uint32_t rgb() const; // system colours resolved
    uint32_t color_ = 0;
    uint8_t transparency_ = 0;
};

class TMSCouple : public TObject {
public:
    TMSCouple() = default;
    TMSCouple(TObject* first, TObject* second) : first_(first), second_(second) {}
    ~TMSCouple() override;
    QString ClassName() const override { return QStringLiteral("TMSCouple"); }
    TObject* NewInstance() const override { return new TMSCouple; }
    void Assign(const TObject* source) override;
    int TokenType() const override { return MSTE_TOKEN_TYPE_COUPLE; }
    QString ToString() const override;
    void EncodeWithMSTEncoder(TMSTEEncoder& encoder) const override;

    TObject* FirstMember() const { return first_; }
    TObject* SecondMember() const { return second_; }
    void SetFirstMember(TObject* o) { first_ = o; }
    void SetSecondMember(TObject* o) { second_ = o; }
    bool FreeOnDestroy() const { return freeOnDestroy_; }
    void SetFreeOnDestroy(bool on) { freeOnDestroy_ = on; }

private:
    TObject* first_ = nullptr;
    TObject* second_ = nullptr;
    bool freeOnDestroy_ = false;
};

class TMSData : public TObject {
public:
    TMSData() = default;
    QString ClassName() const override { return QStringLiteral("TMSData"); }
    TObject* NewInstance() const override { return new TMSData; }
    void Assign(const TObject* source) override;
    int TokenType() const override { return MSTE_TOKEN_TYPE_BASE64_DATA; }
    QString ToString() const override;
    void EncodeWithMSTEncoder(TMSTEEncoder& encoder) const override;

    const QByteArray& Value() const { return value_; }
    QByteArray& Value() { return value_; }
    void SetBase64Data(const QString& data);
    void SetHexData(const QString& data);

private:
    QByteArray value_;
};

class TMSNaturalArray : public TObject {
public:
    explicit TMSNaturalArray(int length = 0);
    QString ClassName() const override { return QStringLiteral("TMSNaturalArray"); }
    TObject* NewInstance() const override { return new TMSNaturalArray; }
    void Assign(const TObject* source) override;
    int TokenType() const override { return MSTE_TOKEN_TYPE_NATURAL_ARRAY; }
    QString ToString() const override;
    void EncodeWithMSTEncoder(TMSTEEncoder& encoder) const override;

    int Count() const { return int(values_.size()); }
    uint64_t GetValue(int index) const;
    void SetValue(int index, uint64_t value);
    void Append(uint64_t value) { values_.push_back(value); }

private:
    void checkIndex(int index) const;
    std::vector<uint64_t> values_;
};

// A hash table of its own (ELF hash, chains in insertion order, exact keys). Keys are not
// tested for duplicates: a second AddValue of a key adds a second element, and GetValue keeps
// finding the first one.
class TMSDictionary : public TObject {
public:
    explicit TMSDictionary(bool ownObject) : TMSDictionary(11, ownObject) {}
    TMSDictionary(uint32_t capacity, bool ownObject);
    ~TMSDictionary() override;
    QString ClassName() const override { return QStringLiteral("TMSDictionary"); }
    TObject* NewInstance() const override { return new TMSDictionary(ownObject_); }
    void Assign(const TObject* source) override;
    int TokenType() const override { return MSTE_TOKEN_TYPE_DICTIONARY; }
    QString ToString() const override;
    void EncodeWithMSTEncoder(TMSTEEncoder& encoder) const override;

    void AddValue(const QString& key, TObject* value);
    bool SetValue(const QString& key, TObject* value); // false when the key is absent
    TObject* GetValue(const QString& key) const;
    bool Remove(const QString& key);
    QStringList GetElementsKeys() const; // sorted ascending, ignoring case
    void Clear();

    uint32_t Count() const { return count_; }
    uint32_t Capacity() const { return capacity_; }
    int Depth() const { return depth_; }
    bool OwnObject() const { return ownObject_; }

    static uint32_t Hash(const QString& key);

private:
    struct TElement {
        QString Key;
        TObject* Value = nullptr;
        TElement* Next = nullptr;
    };
    void append(TElement* element);
    void grow();
    template <typename F> void forEachElement(F f) const;

    std::vector<TElement*> buckets_;
    uint32_t count_ = 0;
    uint32_t capacity_ = 0;
    int depth_ = 0;
    bool ownObject_;
};

// The shared values returned by the reader for the single codes 0 to 4.
TMSNull* MSNull();
TMSBool* MSTrue();
TMSBool* MSFalse();
TMSString* MSEmptyString();
TMSData* MSEmptyData();

} // namespace qvcarto
