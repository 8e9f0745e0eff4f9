// Values, types and limits of the report script language (a Pascal subset): what the compiler
// checks against and what the executer computes with.
#pragma once

#include <QString>
#include <memory>
#include <stdexcept>
#include <vector>

namespace pascalscript {

// Bounds that stop a runaway script with a run-time error instead of hanging or exhausting the
// merge: loop turns and calls counted together, nested calls, and the length of any text.
constexpr qint64 kMaxSteps = 100'000'000;
constexpr int kMaxCallDepth = 1'000;
constexpr qsizetype kMaxStringLength = 16 * 1024 * 1024;
// Elements of one array, nesting of expressions and statements the compiler accepts.
constexpr qint64 kMaxArrayLength = 4 * 1024 * 1024;
constexpr int kMaxNesting = 200;
// The largest source the compiler reads (scripts travel in report files).
constexpr qsizetype kMaxSourceLength = 1024 * 1024;

enum class TypeKind : quint8 { Void, Integer, Double, String, Char, Boolean, Array };

// A type: a scalar, or an array with its element type; a static array has bounds, a dynamic one
// ("array of T") starts empty and is resized by SetLength.
struct Type {
    TypeKind kind = TypeKind::Void;
    std::shared_ptr<const Type> element;
    bool dynamic = false;
    qint64 low = 0;
    qint64 high = -1;

    bool IsScalar() const { return kind != TypeKind::Array && kind != TypeKind::Void; }
    bool IsNumeric() const { return kind == TypeKind::Integer || kind == TypeKind::Double; }
    bool IsText() const { return kind == TypeKind::String || kind == TypeKind::Char; }
    QString Name() const;
};
using TypeRef = std::shared_ptr<const Type>;
TypeRef ScalarType(TypeKind kind);
bool SameType(const TypeRef& a, const TypeRef& b);

struct Value;
using ArrayData = std::vector<Value>;

// One value: integers, characters and booleans in i, reals in d, texts in s, arrays in a
// (shared: a static array is copied on assignment by the executer, a dynamic one is shared as
// the language wants), and a reference for var parameters.
struct Value {
    union {
        qint64 i;
        double d;
        Value* ref;
    };
    QString s;
    std::shared_ptr<ArrayData> a;

    Value() : i(0) {}
    static Value Int(qint64 v) {
        Value x;
        x.i = v;
        return x;
    }
    static Value Dbl(double v) {
        Value x;
        x.d = v;
        return x;
    }
    static Value Str(QString v) {
        Value x;
        x.s = std::move(v);
        return x;
    }
};

// A value made for a type: zero, empty text, false, or an array of default elements.
Value DefaultValue(const Type& type);
// A copy with value semantics: static arrays are copied element by element.
Value CopyValue(const Value& v, const Type& type);

// A run-time error raised by the executer, a host routine or the standard library.
class EPSError : public std::runtime_error {
public:
    explicit EPSError(const QString& message)
        : std::runtime_error(message.toStdString()), Message(message) {}
    QString Message;
};

} // namespace pascalscript
