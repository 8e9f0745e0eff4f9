/*
 * Writes a Program as one byte string and reads it back. Serialize puts the tables out in a fixed
 * order, each preceded by its count, and Deserialize reads them in that same order, so a change to
 * one needs the same change in the other. Reading has two stages: the tables are filled with
 * checks on counts and indexes, then each instruction's operand is compared with the table it
 * points into. That second stage waits until the tables are complete, because a call may name a
 * later procedure.
 */
#include "PsByteCode.h"

#include <QDataStream>
#include <QIODevice>

namespace pascalscript {

namespace {

constexpr quint32 kMagic = 0x4B505331; // "KPS1"

int TypeIndex(const std::vector<TypeRef>& types, const TypeRef& t) {
    for (size_t k = 0; k < types.size(); ++k)
        if (types[k] == t)
            return static_cast<int>(k);
    return -1;
}

// Takes a signed 64-bit value so that a negative index is refused before the conversion to size_t
// would turn it into a huge one.
bool InRange(qint64 v, size_t size) { return v >= 0 && static_cast<size_t>(v) < size; }

} // namespace

QByteArray Program::Serialize() const {
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    // Fixes the encoding of strings and numbers, whatever Qt version writes or reads the code.
    s.setVersion(QDataStream::Qt_6_0);
    s << kMagic << quint32(Types.size());
    for (const TypeRef& t : Types)
        s << quint8(t->kind) << t->dynamic << t->low << t->high
          << qint32(t->element ? TypeIndex(Types, t->element) : -1);
    s << quint32(Doubles.size());
    for (double v : Doubles)
        s << v;
    s << Strings << HostNames << quint32(HostArgCounts.size());
    for (size_t k = 0; k < HostArgCounts.size(); ++k)
        s << qint32(HostArgCounts[k]) << bool(HostHasResult[k]);
    s << quint32(GlobalTypes.size());
    for (int t : GlobalTypes)
        s << qint32(t);
    s << quint32(Procedures.size());
    for (const Procedure& p : Procedures) {
        s << p.Name << qint32(p.ParamCount) << qint32(p.ResultSlot) << quint32(p.VarParam.size());
        for (bool v : p.VarParam)
            s << v;
        s << quint32(p.SlotTypes.size());
        for (int t : p.SlotTypes)
            s << qint32(t);
        s << quint32(p.Code.size());
        // SourcePos is read with the index of Code, so the two must have the same length; the
        // compiler's Emit adds to both.
        for (size_t k = 0; k < p.Code.size(); ++k)
            s << quint8(p.Code[k].op) << p.Code[k].a << p.SourcePos[k];
    }
    s << qint32(Main);
    return out;
}

// The program is emptied first and filled as reading goes on. When the answer is false it may hold
// part of the tables and must not be run.
bool Program::Deserialize(const QByteArray& code) {
    *this = Program();
    QDataStream s(code);
    s.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, n = 0;
    s >> magic;
    if (magic != kMagic)
        return false;
    // Counts are checked against the bytes left, so a damaged code allocates nothing large.
    auto count = [&](quint32& c, int minBytes) {
        s >> c;
        return s.status() == QDataStream::Ok &&
               qint64(c) * minBytes <= s.device()->bytesAvailable();
    };
    // A type takes 22 bytes: kind 1, dynamic 1, low and high 8 each, element 4.
    if (!count(n, 22))
        return false;
    for (quint32 k = 0; k < n; ++k) {
        quint8 kind = 0;
        bool dynamic = false;
        qint64 low = 0, high = 0;
        qint32 element = -1;
        s >> kind >> dynamic >> low >> high >> element;
        // An element type must come before the array that uses it. Types[element] then exists
        // already, and no type can contain itself. Array is the highest kind accepted.
        if (kind > quint8(TypeKind::Array) || element >= qint32(k))
            return false;
        auto t = std::make_shared<Type>();
        t->kind = TypeKind(kind);
        t->dynamic = dynamic;
        t->low = low;
        t->high = high;
        if (t->kind == TypeKind::Array) {
            // Only arrays need an element, and only static ones need bounds. The length is high -
            // low + 1, hence the >=.
            if (element < 0 || (!dynamic && (high < low || high - low >= kMaxArrayLength)))
                return false;
            t->element = Types[size_t(element)];
        }
        Types.push_back(t);
    }
    if (!count(n, 8))
        return false;
    Doubles.resize(n);
    for (auto& v : Doubles)
        s >> v;
    s >> Strings >> HostNames;
    // Each host routine has a 4-byte argument count and a 1-byte result flag, and there must be
    // one such pair per name.
    if (!count(n, 5) || n != quint32(HostNames.size()))
        return false;
    for (quint32 k = 0; k < n; ++k) {
        qint32 c = 0;
        bool r = false;
        s >> c >> r;
        HostArgCounts.push_back(c);
        HostHasResult.push_back(r);
    }
    if (!count(n, 4))
        return false;
    for (quint32 k = 0; k < n; ++k) {
        qint32 t = 0;
        s >> t;
        if (!InRange(t, Types.size()))
            return false;
        GlobalTypes.push_back(t);
    }
    // The least a procedure can take here: the length of its name, ParamCount, ResultSlot and the
    // first count, 4 bytes each.
    if (!count(n, 16))
        return false;
    Procedures.resize(n);
    for (Procedure& p : Procedures) {
        qint32 pc = 0, rs = 0;
        quint32 m = 0;
        s >> p.Name >> pc >> rs;
        if (!count(m, 1))
            return false;
        p.ParamCount = pc;
        p.ResultSlot = rs;
        p.VarParam.resize(m);
        for (quint32 k = 0; k < m; ++k) {
            bool v = false;
            s >> v;
            p.VarParam[k] = v;
        }
        if (!count(m, 4))
            return false;
        for (quint32 k = 0; k < m; ++k) {
            qint32 t = 0;
            s >> t;
            if (!InRange(t, Types.size()))
                return false;
            p.SlotTypes.push_back(t);
        }
        // An instruction is 9 bytes: op 1, operand 4, source position 4.
        if (!count(m, 9))
            return false;
        p.Code.resize(m);
        p.SourcePos.resize(m);
        for (quint32 k = 0; k < m; ++k) {
            quint8 op = 0;
            s >> op >> p.Code[k].a >> p.SourcePos[k];
            // Reraise is the last Op; an operation added after it would be refused here until this
            // test changes.
            if (op > quint8(Op::Reraise))
                return false;
            p.Code[k].op = Op(op);
        }
        // Parameters occupy the first slots, so there can't be more of them than slots. ResultSlot
        // is -1 for a procedure, or a valid slot.
        if (p.ParamCount < 0 || size_t(p.ParamCount) != p.VarParam.size() ||
            size_t(p.ParamCount) > p.SlotTypes.size() ||
            (p.ResultSlot >= 0 && !InRange(p.ResultSlot, p.SlotTypes.size())) ||
            p.ResultSlot < -1)
            return false;
    }
    qint32 main = -1;
    s >> main;
    Main = main;
    // A read past the end leaves the stream's status bad, so truncation inside the tables is
    // caught here. Bytes left over are refused too.
    if (s.status() != QDataStream::Ok || !s.atEnd() || !InRange(Main, Procedures.size()))
        return false;

    // Every operand within its table, and every procedure ending on Ret, so that the executer
    // never runs past the end of a procedure.
    for (const Procedure& p : Procedures) {
        if (p.Code.empty() || p.Code.back().op != Op::Ret)
            return false;
        const size_t cells = p.SlotTypes.size();
        for (const Instruction& in : p.Code) {
            bool ok = true;
            switch (in.op) {
            case Op::PushDbl: ok = InRange(in.a, Doubles.size()); break;
            case Op::PushStr: ok = InRange(in.a, size_t(Strings.size())); break;
            case Op::PushDefault:
            case Op::CopyArr: ok = InRange(in.a, Types.size()); break;
            case Op::RefIdx:
            case Op::LoadIdx:
                // The element type is taken from this entry, so a valid index is not enough: it
                // must be an array.
                ok = InRange(in.a, Types.size()) && Types[size_t(in.a)]->kind == TypeKind::Array;
                break;
            case Op::LoadL: case Op::StoreL: case Op::RefL: case Op::LoadLN: case Op::StoreLN:
            case Op::LoadVL: case Op::StoreVL: case Op::RefVL:
                ok = InRange(in.a, cells);
                break;
            case Op::LoadG: case Op::StoreG: case Op::RefG: case Op::LoadGN: case Op::StoreGN: ok = InRange(in.a, GlobalTypes.size()); break;
            case Op::Jmp: case Op::JmpF: case Op::JmpT: case Op::Loop:
            case Op::TryExcept: case Op::TryFinally:
                // A jump may land on any instruction of its own procedure, but not just behind the
                // last one.
                ok = InRange(in.a, p.Code.size());
                break;
            case Op::Call: ok = InRange(in.a, Procedures.size()); break;
            case Op::CallHost: ok = InRange(in.a, size_t(HostNames.size())); break;
            case Op::IntToDbl: case Op::CharToStr: ok = in.a == 0 || in.a == 1; break;
            default: break;
            }
            if (!ok)
                return false;
        }
    }
    return true;
}

} // namespace pascalscript
