/*
 * Loads byte code and runs it on a value stack. LoadData ties the program's host calls to the
 * routines given to RegisterFunction, so registration comes first, then LoadData, then RunScript.
 * RunScript keeps globals, call frames, open handlers and the stack as locals of one run, and
 * hands standard library calls to CallStd, which works on the same stack. Script errors travel as
 * EPSError to the innermost open handler; Fatal and lack of memory in the interpreter end the run.
 * The outcome is left in ExceptionText, ExceptionProc and ExceptionPos, while handled_ holds the
 * messages of the except blocks being run.
 */
#include "PsExec.h"

#include "PsStdLib.h"
#include "RtlFormat.h"
#include "RtlMath.h"
#include "RtlStrings.h"

#include <cmath>
#include <limits>

namespace pascalscript {

namespace {

// Bounds errors end the run whatever handlers the script has.
struct Fatal : EPSError {
    using EPSError::EPSError;
};

// Brings a 64-bit result back to a signed 32-bit Integer by keeping its low 32 bits: 2147483647 +
// 1 gives 2147483648, which becomes -2147483648.
qint64 Wrap(qint64 v) { return qint32(quint32(quint64(v))); }

// Throws Fatal, so a script cannot catch it and go on growing texts. Callers that build a text
// check the future length before they allocate.
void CheckLength(qsizetype n) {
    if (n > kMaxStringLength)
        throw Fatal(QStringLiteral("Chaîne trop longue (plus de %1 caractères)").arg(kMaxStringLength));
}

// Turns an infinite or NaN result into a script error; Exp(1000), for instance, overflows to
// infinity and raises here.
double Finite(double v) {
    if (!std::isfinite(v))
        throw EPSError(QStringLiteral("Opération en virgule flottante invalide"));
    return v;
}

// The range is tested before the cast because converting an out-of-range double to an integer is
// undefined in C++. -2147483648.0 passes, 2147483648.0 raises.
qint64 ToInteger(double v) {
    if (!std::isfinite(v) || v >= 2147483648.0 || v < -2147483648.0)
        throw EPSError(QStringLiteral("Valeur hors des limites d'un entier"));
    return qint64(v);
}

} // namespace

// The value stack: slots are reused without being destroyed, so that pushing a number touches
// its bits only (a slot may keep an old text or array until it is overwritten).
struct TPSExec::Stack {
    std::vector<Value> v = std::vector<Value>(256);
    // Cached v.data(); v is declared first because this initializer reads it. Any resize of v must
    // refresh base and cap, as grow does.
    Value* base = v.data();
    size_t n = 0;
    size_t cap = v.size();

    // Value k places below the top, 0 being the top itself. Nothing checks that k < n, so the byte
    // code must have pushed enough.
    Value& top(size_t k = 0) { return base[n - 1 - k]; }
    // At least doubles the storage: with 256 slots full and k = 1 the size becomes max(512, 257) =
    // 512. Values move, so references obtained from top or push before a growth are no longer
    // valid.
    void grow(size_t k) {
        v.resize(std::max(v.size() * 2, n + k));
        base = v.data();
        cap = v.size();
    }
    void reserve(size_t k = 1) {
        if (n + k > cap) [[unlikely]]
            grow(k);
    }
    // Returns the new top slot with whatever it held before. The caller must set each field that
    // later instructions will read from it.
    Value& push() {
        if (n == cap) [[unlikely]]
            grow(1);
        return base[n++];
    }
    // Lowers the count only. The slots keep their contents, array owner included, until a later
    // push reuses them.
    void pop(size_t k = 1) { n -= k; }
    size_t size() const { return n; }
    void shrink(size_t m) { n = m; }
};

// One running call: its procedure index, its cells (parameters first, then the other slots) and
// the instruction to resume at. pc is brought up to date only when the frame makes a call or a
// handler is chosen in it.
struct TPSExec::Frame {
    int proc;
    std::vector<Value> cells;
    size_t pc = 0;
};

TPSExec::TPSExec() = default;
TPSExec::~TPSExec() = default;

// The name must be spelled as in the program's HostNames, since LoadData looks it up as it stands.
// Registering a name again replaces its routine.
void TPSExec::RegisterFunction(const QString& upperName, HostRoutine routine) {
    routines_.insert(upperName, std::move(routine));
}

// Drops the program and its bindings but keeps the registered routines, so another program can be
// loaded straight away.
void TPSExec::Clear() {
    program_.reset();
    bound_.clear();
    handled_.clear();
}

// The old program goes first, and program_ is set only at the very end, so after a failed load
// RunScript reports that no script is loaded.
bool TPSExec::LoadData(const QByteArray& code) {
    Clear();
    auto prog = std::make_unique<Program>();
    if (!prog->Deserialize(code))
        return false;
    for (qsizetype k = 0; k < prog->HostNames.size(); ++k) {
        auto it = routines_.constFind(prog->HostNames[k]);
        if (it == routines_.constEnd())
            return false;
        // Entry k of bound_ belongs to HostNames[k]; CallHost uses its operand as the index into
        // both. The entries are addresses inside routines_, not copies.
        bound_.push_back(&*it);
    }
    // Standard calls are checked once here, so a program that uses them is refused when the
    // library is not enabled or the number lies outside 0..Count-1.
    for (const Procedure& p : prog->Procedures)
        for (const Instruction& in : p.Code)
            if (in.op == Op::CallStd && (!stdLib_ || in.a < 0 || in.a >= int(Std::Count)))
                return false;
    program_ = std::move(prog);
    return true;
}

// Arguments were pushed in order, so the last one is on top. A function leaves its result in the
// slot of its first argument, or pushes one if it has none; a procedure removes all its arguments.
bool TPSExec::CallStd(int number, Stack& st) {
    auto top = [&](int k = 0) -> Value& { return st.top(size_t(k)); };
    auto popped = [&](int n) { st.pop(size_t(n)); };
    auto str = [](Value& v) -> QString& { return v.s; };
    switch (Std(number)) {
    case Std::IntToStr: top().s = QString::number(top().i); break;
    case Std::StrToInt: {
        int v = 0;
        if (!rtl::TryStrToInt(top().s, v))
            throw EPSError(QStringLiteral("'%1' n'est pas un entier valide").arg(top().s.left(100)));
        top().i = v;
        top().s.clear();
        break;
    }
    // The text is below the default value. A text that cannot be converted yields the default
    // instead of an error.
    case Std::StrToIntDef: {
        int v = 0;
        const bool ok = rtl::TryStrToInt(top(1).s, v);
        top(1).i = ok ? v : top().i;
        top(1).s.clear();
        popped(1);
        break;
    }
    case Std::StrToFloat: {
        double v = 0;
        if (!rtl::TryStrToFloat(top().s, v) || !std::isfinite(v))
            throw EPSError(QStringLiteral("'%1' n'est pas un nombre valide").arg(top().s.left(100)));
        top().d = v;
        top().s.clear();
        break;
    }
    case Std::FloatToStr: top().s = rtl::FloatToStr(top().d); break;
    case Std::Pos: {
        const qint64 r = rtl::Pos(top(1).s, top().s);
        popped(1);
        top().s.clear();
        top().i = r;
        break;
    }
    case Std::Copy: {
        const qint64 index = top(1).i, count = top().i;
        popped(2);
        top().s = count <= 0 ? QString() : rtl::Copy(top().s, qsizetype(std::max<qint64>(index, -1)), qsizetype(count));
        break;
    }
    case Std::Delete: {
        const qint64 index = top(1).i, count = top().i;
        // The pointer is taken before the pop. The popped slot still holds the owner of an array
        // element, so ref stays valid for the change that follows.
        Value* ref = top(2).ref;
        popped(3);
        if (count > 0 && index >= 1)
            rtl::Delete(ref->s, qsizetype(index), qsizetype(count));
        break;
    }
    case Std::Insert: {
        const qint64 index = top().i;
        Value* ref = top(1).ref;
        // Stack order is inserted text, target reference, index. The joined length is checked
        // before the target changes, and an index below 1 inserts at the start.
        CheckLength(ref->s.size() + top(2).s.size());
        rtl::Insert(top(2).s, ref->s, qsizetype(std::max<qint64>(index, 1)));
        popped(3);
        break;
    }
    case Std::UpperCase: top().s = rtl::UpperCase(top().s); break;
    case Std::LowerCase: top().s = rtl::LowerCase(top().s); break;
    case Std::Trim: top().s = rtl::Trim(top().s); break;
    case Std::TrimLeft: top().s = rtl::TrimLeft(top().s); break;
    case Std::TrimRight: top().s = rtl::TrimRight(top().s); break;
    case Std::LengthStr: {
        const qint64 n = top().s.size();
        top().s.clear();
        top().i = n;
        break;
    }
    case Std::SetLengthStr: {
        const qint64 n = std::max<qint64>(top().i, 0);
        CheckLength(n);
        Value* ref = top(1).ref;
        popped(2);
        const qsizetype old = ref->s.size();
        ref->s.resize(qsizetype(n));
        // QString::resize leaves added characters uninitialized, so they are filled with spaces.
        // Shrinking skips the loop.
        for (qsizetype k = old; k < n; ++k)
            ref->s[k] = u' ';
        break;
    }
    case Std::PadL:
    case Std::PadR:
    case Std::PadZ: {
        const qint64 n = top().i;
        CheckLength(n);
        popped(1);
        QString& s = str(top());
        // Pads only and never cuts. For '42' and n = 5, PadZ gives '00042', PadL three spaces then
        // '42', PadR '42' then three spaces; with n = 2 or less the text is unchanged.
        if (n > s.size()) {
            const QString fill(qsizetype(n) - s.size(), Std(number) == Std::PadZ ? u'0' : u' ');
            s = Std(number) == Std::PadR ? s + fill : fill + s;
        }
        break;
    }
    case Std::StringOfChar: {
        const qint64 n = top().i;
        CheckLength(n);
        // After the pop the top slot holds the character code, which is read to build the text and
        // then reset. A count of zero or less gives an empty text.
        popped(1);
        top().s = n > 0 ? QString(qsizetype(n), QChar(char16_t(top().i))) : QString();
        top().i = 0;
        break;
    }
    case Std::Sin: top().d = std::sin(top().d); break;
    case Std::Cos: top().d = std::cos(top().d); break;
    case Std::Sqrt:
        if (top().d < 0)
            throw EPSError(QStringLiteral("Opération en virgule flottante invalide"));
        top().d = std::sqrt(top().d);
        break;
    case Std::Round:
        // Checked before rounding so that the result fits an Integer: 2147483647.4 passes,
        // 2147483647.5 raises.
        if (!std::isfinite(top().d) || std::fabs(top().d) >= 2147483647.5)
            throw EPSError(QStringLiteral("Valeur hors des limites d'un entier"));
        top().i = rtl::Round(top().d);
        break;
    case Std::Trunc: top().i = ToInteger(std::trunc(top().d)); break;
    case Std::Int: top().d = std::trunc(top().d); break;
    case Std::Frac: top().d = top().d - std::trunc(top().d); break;
    case Std::Pi: st.push().d = M_PI; break;
    case Std::Exp: top().d = Finite(std::exp(top().d)); break;
    case Std::Ln:
        if (top().d <= 0)
            throw EPSError(QStringLiteral("Opération en virgule flottante invalide"));
        top().d = std::log(top().d);
        break;
    // The negation is done in 64 bits and then wrapped, so Abs(-2147483648) comes back as
    // -2147483648.
    case Std::AbsI: top().i = Wrap(top().i < 0 ? -top().i : top().i); break;
    case Std::AbsD: top().d = std::fabs(top().d); break;
    case Std::SqrI: top().i = Wrap(top().i * top().i); break;
    case Std::SqrD: top().d = top().d * top().d; break;
    case Std::Chr: top().i &= 0xFFFF; break;
    case Std::Odd: top().i = (top().i & 1) != 0; break;
    case Std::RaiseException: throw EPSError(top().s);
    case Std::ExceptionMessage:
        // The last entry belongs to the innermost except block being run; outside such a block the
        // text is empty.
        st.push().s = handled_.isEmpty() ? QString() : handled_.back();
        break;
    case Std::LengthArr: {
        // An array that was never given a length has no data and counts as 0. The size is read
        // before the slot lets go of the array.
        const qint64 n = top().a ? qint64(top().a->size()) : 0;
        top().a.reset();
        top().i = n;
        break;
    }
    case Std::SetLengthArr: {
        const qint64 typeIndex = top().i;
        const qint64 n = top(1).i;
        Value* ref = top(2).ref;
        popped(3);
        // The type index is an operand pushed by the byte code, not a script value, hence the
        // check. It supplies the element type for the default values of added elements.
        if (typeIndex < 0 || size_t(typeIndex) >= program_->Types.size())
            throw Fatal(QStringLiteral("Code du script endommagé"));
        if (n < 0 || n > kMaxArrayLength)
            throw Fatal(QStringLiteral("Tableau trop grand"));
        const Type& t = *program_->Types[size_t(typeIndex)];
        if (!ref->a)
            ref->a = std::make_shared<ArrayData>();
        // A new array, as the language makes one: the elements kept are copied into it.
        auto fresh = std::make_shared<ArrayData>();
        fresh->reserve(size_t(n));
        for (qint64 k = 0; k < n; ++k)
            fresh->push_back(size_t(k) < ref->a->size() ? (*ref->a)[size_t(k)] : DefaultValue(*t.element));
        ref->a = fresh;
        break;
    }
    case Std::Count: return false;
    }
    return true;
}

// Runs the loaded program from its main procedure. Returns true when that procedure returns, false
// with the three Exception fields set when an error ends the run; proc and position stay -1 if
// nothing was loaded.
bool TPSExec::RunScript() {
    ExceptionText.clear();
    ExceptionProc = -1;
    ExceptionPos = -1;
    handled_.clear();
    if (!program_) {
        ExceptionText = QStringLiteral("Aucun script chargé");
        return false;
    }
    const Program& prog = *program_;
    // Built afresh for each run and never resized after this loop, so pointers made by RefG stay
    // valid until the run ends.
    std::vector<Value> globals;
    for (int t : prog.GlobalTypes)
        globals.push_back(DefaultValue(*prog.Types[size_t(t)]));

    // Each frame owns its cells, so that references into a caller's cells stay valid while a
    // callee runs.
    std::vector<std::unique_ptr<Frame>> frames;
    Stack st;
    // Opens a call by moving the arguments from the stack into the first cells. With 5 values on
    // the stack and 2 parameters, base is 3: slots 3 and 4 become cells 0 and 1, and the stack
    // shrinks to 3. The depth test comes before the frame is added, so an error is reported at the
    // caller.
    auto enter = [&](int procIndex) {
        if (int(frames.size()) >= kMaxCallDepth)
            throw Fatal(QStringLiteral("Trop d'appels imbriqués (plus de %1)").arg(kMaxCallDepth));
        const Procedure& p = prog.Procedures[size_t(procIndex)];
        auto f = std::make_unique<Frame>();
        f->proc = procIndex;
        f->cells.resize(p.SlotTypes.size());
        if (st.size() < size_t(p.ParamCount))
            throw Fatal(QStringLiteral("Code du script endommagé"));
        const size_t base = st.size() - size_t(p.ParamCount);
        for (int k = 0; k < p.ParamCount; ++k)
            f->cells[size_t(k)] = std::move(st.base[base + size_t(k)]);
        st.shrink(base);
        for (size_t k = size_t(p.ParamCount); k < p.SlotTypes.size(); ++k) {
            const Type& t = *prog.Types[size_t(p.SlotTypes[k])];
            // Only array slots need building from their type, for instance for static bounds; the
            // other slots stay as resize made them.
            if (t.kind == TypeKind::Array)
                f->cells[k] = DefaultValue(t);
        }
        // The cells keep their size from here on, so pointers made by RefL hold as long as the
        // frame lives.
        frames.push_back(std::move(f));
    };

    // State saved when a try block opens: depths of the frames, the stack, handled_ and pending,
    // plus the address of the except or finally part. An error cuts each of them back to these
    // depths.
    struct Handler {
        size_t frames;
        size_t stack;
        size_t target;
        bool finally;
        qsizetype handled;
        size_t pending;
    };
    std::vector<Handler> handlers;
    // What must happen when a finally block ends: nothing after a normal entry, or raising the
    // message again if an error led into it.
    struct Pending {
        bool raised;
        QString message;
    };
    std::vector<Pending> pending;
    qint64 steps = 0;

    enter(prog.Main);
    // The outer loop goes round again only after a handler has been chosen; the inner loop runs
    // the instructions. Frame, code and cells are cached in locals, and pc lives outside the try
    // so that the catch clauses can read it.
    for (;;) {
        Frame* f = frames.back().get();
        const Procedure* pr = &prog.Procedures[size_t(f->proc)];
        const Instruction* code = pr->Code.data();
        size_t pc = f->pc;
        Value* cells = f->cells.data();
        // Must follow any change of the top frame, or the cached pointers would still address the
        // former one. It leaves pc alone: Call sets it to 0, Ret takes the saved one.
        auto reload = [&] {
            f = frames.back().get();
            pr = &prog.Procedures[size_t(f->proc)];
            code = pr->Code.data();
            cells = f->cells.data();
        };
        try {
            for (;;) {
                // Loading checked that jumps stay inside and that every procedure ends on Ret.
                const Instruction in = code[pc++];
                switch (in.op) {
                case Op::Nop: break;
                case Op::PushInt: st.push().i = in.a; break;
                case Op::PushDbl: st.push().d = prog.Doubles[size_t(in.a)]; break;
                case Op::PushStr: st.push().s = prog.Strings[in.a]; break;
                case Op::PushDefault: st.push() = DefaultValue(*prog.Types[size_t(in.a)]); break;
                case Op::LoadL: st.push() = cells[in.a]; break;
                case Op::StoreL: cells[in.a] = std::move(st.top()); st.pop(); break;
                case Op::LoadG: st.push() = globals[size_t(in.a)]; break;
                case Op::StoreG: globals[size_t(in.a)] = std::move(st.top()); st.pop(); break;
                // The N forms copy only the i field, sparing the text and array parts of the
                // value. They suit only variables whose whole content is in i.
                case Op::LoadLN: st.push().i = cells[in.a].i; break;
                case Op::StoreLN: cells[in.a].i = st.top().i; st.pop(); break;
                case Op::LoadGN: st.push().i = globals[size_t(in.a)].i; break;
                case Op::StoreGN: globals[size_t(in.a)].i = st.top().i; st.pop(); break;
                case Op::LoadVL: {
                    Value* r = cells[in.a].ref;
                    st.push() = *r;
                    break;
                }
                case Op::StoreVL: *cells[in.a].ref = std::move(st.top()); st.pop(); break;
                case Op::RefL: {
                    Value& r = st.push();
                    r.ref = &cells[in.a];
                    // A cell of a frame needs no owner. The reused slot may hold an old array,
                    // which would otherwise stay alive and be passed on with the reference.
                    r.a.reset();
                    break;
                }
                case Op::RefG: {
                    Value& r = st.push();
                    r.ref = &globals[size_t(in.a)];
                    r.a.reset();
                    break;
                }
                case Op::RefVL: {
                    // Passes a var parameter on as a reference. The owner goes along, so an array
                    // element stays alive through nested calls even if SetLength replaces its
                    // array.
                    Value* target = cells[in.a].ref;
                    std::shared_ptr<ArrayData> owner = cells[in.a].a;
                    Value& r = st.push();
                    r.ref = target;
                    r.a = std::move(owner);
                    break;
                }
                case Op::RefIdx:
                case Op::LoadIdx: {
                    const Type& t = *prog.Types[size_t(in.a)];
                    const qint64 index = st.top().i;
                    st.pop();
                    Value& base = st.top();
                    // For RefIdx the slot refers to the variable holding the array; for LoadIdx it
                    // holds the array itself.
                    ArrayData* arr = in.op == Op::RefIdx ? base.ref->a.get() : base.a.get();
                    // Static arrays start at their declared low bound: in array[3..7], index 5 is
                    // element 2, while index 2 gives -1 and raises. The message shows the script's
                    // own index.
                    const qint64 k = index - (t.dynamic ? 0 : t.low);
                    if (!arr || k < 0 || k >= qint64(arr->size()))
                        throw EPSError(QStringLiteral("Indice hors limites (%1)").arg(index));
                    if (in.op == Op::RefIdx) {
                        // The reference keeps its array alive, should SetLength replace it.
                        std::shared_ptr<ArrayData> owner = base.ref->a;
                        base.ref = &(*arr)[size_t(k)];
                        base.a = std::move(owner);
                    } else {
                        // Copied out first, because overwriting base may release the last owner of
                        // the array the element lives in.
                        Value e = (*arr)[size_t(k)];
                        base = std::move(e);
                    }
                    break;
                }
                case Op::LoadRef: {
                    // The copy is taken before the slot is overwritten, since the slot may own the
                    // array that ref points into.
                    Value v = *st.top().ref;
                    st.top() = std::move(v);
                    break;
                }
                case Op::StoreRef: {
                    // The reference lies below the value. Its slot keeps a possible array owner
                    // during the assignment, as both are popped only afterwards.
                    Value* target = st.top(1).ref;
                    *target = std::move(st.top());
                    st.pop(2);
                    break;
                }
                case Op::StrIdx: {
                    const qint64 index = st.top().i;
                    st.pop();
                    Value& s = st.top();
                    // Texts count from 1: index 1 reads s[0], and index 0 or size + 1 raises. The
                    // result is the code of one UTF-16 unit, held in i.
                    if (index < 1 || index > s.s.size())
                        throw EPSError(QStringLiteral("Indice hors limites (%1)").arg(index));
                    const qint64 c = s.s[qsizetype(index - 1)].unicode();
                    s.s.clear();
                    s.i = c;
                    break;
                }
                case Op::StrSetRef: {
                    const qint64 c = st.top().i;
                    const qint64 index = st.top(1).i;
                    // Stack order is reference, index, character. The character is replaced in
                    // place, so the length does not change.
                    QString& s = st.top(2).ref->s;
                    if (index < 1 || index > s.size())
                        throw EPSError(QStringLiteral("Indice hors limites (%1)").arg(index));
                    s[qsizetype(index - 1)] = QChar(char16_t(c));
                    st.pop(3);
                    break;
                }
                case Op::CopyArr: st.top() = CopyValue(st.top(), *prog.Types[size_t(in.a)]); break;
                case Op::Pop: st.pop(); break;
                case Op::Dup: {
                    // Room is made before either slot is addressed; growing in between would move
                    // the source value.
                    st.reserve();
                    st.base[st.n] = st.base[st.n - 1];
                    ++st.n;
                    break;
                }
// The right operand is popped and the left slot takes the result. Two 32-bit operands cannot
// overflow the 64-bit arithmetic, even when multiplied, so wrapping once at the end is enough.
#define KPS_INT_OP(name, expr)                                                                     \
    case Op::name: {                                                                               \
        const qint64 b = st.top().i;                                                               \
        st.pop();                                                                                  \
        qint64& a = st.top().i;                                                                    \
        a = Wrap(expr);                                                                            \
        break;                                                                                     \
    }
                // In the two shifts the count is taken modulo 32, so a shift by 33 equals a shift
                // by 1. ShrI works on the unsigned pattern and brings in zeros: -1 shr 28 gives
                // 15.
                KPS_INT_OP(AddI, a + b)
                KPS_INT_OP(SubI, a - b)
                KPS_INT_OP(MulI, a * b)
                KPS_INT_OP(AndI, a & b)
                KPS_INT_OP(OrI, a | b)
                KPS_INT_OP(XorI, a ^ b)
                KPS_INT_OP(ShlI, qint64(quint32(a) << (b & 31)))
                KPS_INT_OP(ShrI, qint64(quint32(a) >> (b & 31)))
#undef KPS_INT_OP
                case Op::DivI:
                case Op::ModI: {
                    const qint64 b = st.top().i;
                    st.pop();
                    if (b == 0)
                        throw EPSError(QStringLiteral("Division par zéro"));
                    qint64& a = st.top().i;
                    // Division truncates toward zero: -7 div 2 is -3 and -7 mod 2 is -1. Working
                    // in 64 bits lets -2147483648 div -1 yield 2147483648, which then wraps, where
                    // a 32-bit division would overflow.
                    a = Wrap(in.op == Op::DivI ? a / b : a % b);
                    break;
                }
                case Op::NegI: st.top().i = Wrap(-st.top().i); break;
                case Op::NotI: st.top().i = Wrap(~st.top().i); break;
#define KPS_DBL_OP(name, op)                                                                       \
    case Op::name: {                                                                               \
        const double b = st.top().d;                                                               \
        st.pop();                                                                                  \
        st.top().d = st.top().d op b;                                                              \
        break;                                                                                     \
    }
                KPS_DBL_OP(AddD, +)
                KPS_DBL_OP(SubD, -)
                KPS_DBL_OP(MulD, *)
#undef KPS_DBL_OP
                case Op::DivD: {
                    const double b = st.top().d;
                    st.pop();
                    if (b == 0)
                        throw EPSError(QStringLiteral("Division par zéro"));
                    st.top().d /= b;
                    break;
                }
                case Op::NegD: st.top().d = -st.top().d; break;
                case Op::IntToDbl: {
                    // The operand is the depth below the top, so 1 converts the left operand of an
                    // operation after the right one has been pushed.
                    Value& v = st.top(size_t(in.a));
                    v.d = double(v.i);
                    break;
                }
                case Op::CharToStr: {
                    Value& v = st.top(size_t(in.a));
                    v.s = QString(QChar(char16_t(v.i)));
                    v.i = 0;
                    break;
                }
                case Op::Concat: {
                    QString& a = st.top(1).s;
                    // Checked before appending; the left text then grows in its own slot, which
                    // becomes the result.
                    CheckLength(a.size() + st.top().s.size());
                    a += st.top().s;
                    st.pop();
                    break;
                }
                case Op::AndB: {
                    const qint64 b = st.top().i;
                    st.pop();
                    st.top().i = st.top().i && b;
                    break;
                }
                case Op::OrB: {
                    const qint64 b = st.top().i;
                    st.pop();
                    st.top().i = st.top().i || b;
                    break;
                }
                case Op::XorB: {
                    const qint64 b = st.top().i;
                    st.pop();
                    // Both sides are reduced to true or false first, so different nonzero values
                    // count as equal.
                    st.top().i = (st.top().i != 0) != (b != 0);
                    break;
                }
                case Op::NotB: st.top().i = !st.top().i; break;
// The result is computed before the pop and stored in i, whichever field was compared. Texts use
// QString's operators, which compare UTF-16 units and respect case.
#define KPS_CMP(name, field, op)                                                                   \
    case Op::name: {                                                                               \
        const bool r = st.top(1).field op st.top().field;                                          \
        st.pop();                                                                                  \
        st.top().i = r;                                                                            \
        break;                                                                                     \
    }
                KPS_CMP(EqI, i, ==) KPS_CMP(NeI, i, !=) KPS_CMP(LtI, i, <)
                KPS_CMP(LeI, i, <=) KPS_CMP(GtI, i, >) KPS_CMP(GeI, i, >=)
                KPS_CMP(EqD, d, ==) KPS_CMP(NeD, d, !=) KPS_CMP(LtD, d, <)
                KPS_CMP(LeD, d, <=) KPS_CMP(GtD, d, >) KPS_CMP(GeD, d, >=)
                KPS_CMP(EqS, s, ==) KPS_CMP(NeS, s, !=) KPS_CMP(LtS, s, <)
                KPS_CMP(LeS, s, <=) KPS_CMP(GtS, s, >) KPS_CMP(GeS, s, >=)
#undef KPS_CMP
                case Op::Jmp: pc = size_t(in.a); break;
                case Op::JmpF: {
                    const bool c = st.top().i != 0;
                    st.pop();
                    if (!c)
                        pc = size_t(in.a);
                    break;
                }
                case Op::JmpT: {
                    const bool c = st.top().i != 0;
                    st.pop();
                    if (c)
                        pc = size_t(in.a);
                    break;
                }
                case Op::Loop:
                    // Loops and calls share one counter for the whole run. Exceeding MaxSteps is
                    // Fatal, so a try block inside an endless loop cannot keep it going.
                    if (++steps > MaxSteps)
                        throw Fatal(QStringLiteral("Le script dépasse %1 étapes").arg(MaxSteps));
                    pc = size_t(in.a);
                    break;
                case Op::Call:
                    if (++steps > MaxSteps)
                        throw Fatal(QStringLiteral("Le script dépasse %1 étapes").arg(MaxSteps));
                    // Saves the return address, as pc is already past the Call. Ret resumes from
                    // this field.
                    f->pc = pc;
                    enter(in.a);
                    reload();
                    pc = 0;
                    break;
                case Op::CallHost: {
                    const size_t n = size_t(prog.HostArgCounts[size_t(in.a)]);
                    if (st.size() < n)
                        throw Fatal(QStringLiteral("Code du script endommagé"));
                    std::vector<Value> args(n);
                    // args[0] is the first argument, the deepest of the n values. They are moved
                    // out, so the stack is already clear of them when the routine runs.
                    for (size_t k = 0; k < n; ++k)
                        args[k] = std::move(st.base[st.size() - n + k]);
                    st.pop(n);
                    Value result;
                    // An EPSError, Fatal included, passes through unchanged. Any other standard
                    // exception from the host becomes an EPSError, so the script's handlers can
                    // catch it.
                    try {
                        (*bound_[size_t(in.a)])(args, result);
                    } catch (const EPSError&) {
                        throw;
                    } catch (const std::exception& e) {
                        throw EPSError(QString::fromLocal8Bit(e.what()));
                    }
                    CheckLength(result.s.size());
                    if (prog.HostHasResult[size_t(in.a)])
                        st.push() = std::move(result);
                    break;
                }
                case Op::CallStd: CallStd(in.a, st); break;
                case Op::Ret: {
                    Value result;
                    const bool function = pr->ResultSlot >= 0;
                    // The result is moved out before the frame goes, because its cells are
                    // destroyed with it.
                    if (function)
                        result = std::move(cells[pr->ResultSlot]);
                    frames.pop_back();
                    if (frames.empty())
                        return true;
                    reload();
                    pc = f->pc;
                    if (function)
                        st.push() = std::move(result);
                    break;
                }
                case Op::TryExcept:
                case Op::TryFinally:
                    // The handler remembers the present frame count, so an error in a deeper call
                    // comes back to this procedure.
                    handlers.push_back({frames.size(), st.size(), size_t(in.a),
                                        in.op == Op::TryFinally, handled_.size(), pending.size()});
                    break;
                case Op::PopTry:
                    if (handlers.empty())
                        throw Fatal(QStringLiteral("Code du script endommagé"));
                    handlers.pop_back();
                    // Operand 1 marks the normal way into a finally block. The empty entry gives
                    // EndFinally something to remove, just as the error path does.
                    if (in.a == 1)
                        pending.push_back({false, QString()});
                    break;
                case Op::EndExcept:
                    // Leaves an except block: its message goes, and that of an enclosing except
                    // block becomes current again.
                    if (!handled_.isEmpty())
                        handled_.removeLast();
                    break;
                case Op::EndFinally: {
                    if (pending.empty())
                        throw Fatal(QStringLiteral("Code du script endommagé"));
                    // Removed before throwing, so the renewed error reaches the next outer handler
                    // without leaving this entry behind.
                    Pending p = std::move(pending.back());
                    pending.pop_back();
                    if (p.raised)
                        throw EPSError(p.message);
                    break;
                }
                case Op::Raise: {
                    const QString m = st.top().s;
                    st.pop();
                    throw EPSError(m);
                }
                case Op::Reraise:
                    throw EPSError(handled_.isEmpty() ? QString() : handled_.back());
                }
            }
        } catch (const Fatal& e) {
            // This clause must precede the EPSError one: Fatal derives from it and would otherwise
            // reach the script's handlers.
            ExceptionText = e.Message;
            ExceptionProc = f->proc;
            // pc was advanced when the instruction was fetched, so the failing one is at pc - 1.
            ExceptionPos = int(pc) - 1;
            return false;
        } catch (const EPSError& e) {
            if (handlers.empty()) {
                ExceptionText = e.Message;
                ExceptionProc = f->proc;
                ExceptionPos = int(pc) - 1;
                return false;
            }
            const Handler h = handlers.back();
            // The handler is closed before its block runs, so an error raised inside that except
            // or finally block goes to the next outer one.
            handlers.pop_back();
            // Destroys the frames of the calls being abandoned. f may now point to a destroyed
            // frame and is not used again until the outer loop reloads it.
            frames.resize(h.frames);
            st.shrink(h.stack);
            // Drops messages of except blocks the error has jumped out of. If it arose in an inner
            // except block and the outer handler saved depth 0, the inner message goes before the
            // new one is added.
            while (handled_.size() > h.handled)
                handled_.removeLast();
            pending.resize(h.pending);
            if (h.finally)
                pending.push_back({true, e.Message});
            else
                handled_ << e.Message;
            // The outer loop takes pc from the frame, so execution resumes at the except or
            // finally part.
            frames.back()->pc = h.target;
        } catch (const std::bad_alloc&) {
            // Ends the run like Fatal, without consulting the script's handlers.
            ExceptionText = QStringLiteral("Mémoire insuffisante");
            ExceptionProc = f->proc;
            ExceptionPos = int(pc) - 1;
            return false;
        }
    }
}

} // namespace pascalscript
