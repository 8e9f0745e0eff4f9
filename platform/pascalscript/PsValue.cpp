/*
 * Names, compares and builds the types of the script language, and makes and copies the values
 * that go with them. Scalar types come out of one shared table, while arrays nest through their
 * element type, and naming, comparing, filling and copying all recurse along that chain.
 */
#include "PsValue.h"

namespace pascalscript {

QString Type::Name() const {
    switch (kind) {
    case TypeKind::Void: return QStringLiteral("rien");
    case TypeKind::Integer: return QStringLiteral("Integer");
    case TypeKind::Double: return QStringLiteral("Double");
    case TypeKind::String: return QStringLiteral("String");
    case TypeKind::Char: return QStringLiteral("Char");
    case TypeKind::Boolean: return QStringLiteral("Boolean");
    case TypeKind::Array:
        if (dynamic)
            return QStringLiteral("array of ") + element->Name();
        return QStringLiteral("array[%1..%2] of %3").arg(low).arg(high).arg(element->Name());
    }
    return QString();
}

TypeRef ScalarType(TypeKind kind) {
    static const TypeRef types[] = {
        std::make_shared<Type>(Type{TypeKind::Void, {}, false, 0, -1}),
        std::make_shared<Type>(Type{TypeKind::Integer, {}, false, 0, -1}),
        std::make_shared<Type>(Type{TypeKind::Double, {}, false, 0, -1}),
        std::make_shared<Type>(Type{TypeKind::String, {}, false, 0, -1}),
        std::make_shared<Type>(Type{TypeKind::Char, {}, false, 0, -1}),
        std::make_shared<Type>(Type{TypeKind::Boolean, {}, false, 0, -1}),
    };
    // The kind is the index, so the table must keep the order of TypeKind. Array lies past its end
    // and must not be passed.
    return types[static_cast<int>(kind)];
}

bool SameType(const TypeRef& a, const TypeRef& b) {
    // Two null types count as the same, a null and a real one do not.
    if (a == b)
        return true;
    if (!a || !b || a->kind != b->kind)
        return false;
    if (a->kind != TypeKind::Array)
        return true;
    // Bounds count, not just lengths: array[1..3] and array[0..2] of Integer are different types.
    return a->dynamic == b->dynamic && a->low == b->low && a->high == b->high &&
           SameType(a->element, b->element);
}

Value DefaultValue(const Type& type) {
    Value v;
    if (type.kind == TypeKind::Array) {
        // Fresh storage on each call keeps the rows of a nested array from sharing elements.
        v.a = std::make_shared<ArrayData>();
        if (!type.dynamic) {
            v.a->reserve(static_cast<size_t>(type.high - type.low + 1));
            for (qint64 k = type.low; k <= type.high; ++k)
                v.a->push_back(DefaultValue(*type.element));
        }
    }
    return v;
}

Value CopyValue(const Value& v, const Type& type) {
    // A dynamic array goes on sharing its storage, even as an element of a static array being
    // copied.
    if (type.kind != TypeKind::Array || type.dynamic || !v.a)
        return v;
    Value c;
    c.a = std::make_shared<ArrayData>();
    c.a->reserve(v.a->size());
    for (const Value& e : *v.a)
        c.a->push_back(CopyValue(e, *type.element));
    return c;
}

} // namespace pascalscript
