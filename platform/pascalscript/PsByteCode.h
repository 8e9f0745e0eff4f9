// The byte code the compiler produces and the executer runs: a stack machine with typed
// operations (the compiler has resolved every type), kept as one byte string (TScript.Code).
#pragma once

#include "PsValue.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace pascalscript {

enum class Op : quint8 {
    Nop,
    PushInt,   // a: the value (an Integer, a character code or a boolean)
    PushDbl,   // a: index in Doubles
    PushStr,   // a: index in Strings
    PushDefault, // a: type index; a fresh default value (arrays)
    LoadL, StoreL, LoadG, StoreG,       // a: slot
    LoadLN, StoreLN, LoadGN, StoreGN,   // the same for numbers, characters and booleans
    LoadVL, StoreVL,                    // a: slot holding a reference (var parameter)
    RefL, RefG, RefVL,                  // push a reference to a slot (or pass a var's on)
    RefIdx,     // a: array type index; pops index, reference -> reference to the element
    LoadRef, StoreRef,                  // through a reference popped from the stack
    LoadIdx,    // a: array type index; pops index, array -> element
    StrIdx,     // pops index, text -> character
    StrSetRef,  // pops character, index, reference to a text: sets that character
    CopyArr,    // a: type index; replaces the top array by a copy (static arrays)
    Pop,
    Dup,
    // Integers (wrapping at 32 bits as the language's Integer does)
    AddI, SubI, MulI, DivI, ModI, NegI, AndI, OrI, XorI, NotI, ShlI, ShrI,
    // Reals
    AddD, SubD, MulD, DivD, NegD,
    IntToDbl,   // a: 0 top of stack, 1 the value under it
    CharToStr,  // a: 0 top of stack, 1 the value under it
    Concat,
    AndB, OrB, XorB, NotB,
    EqI, NeI, LtI, LeI, GtI, GeI,
    EqD, NeD, LtD, LeD, GtD, GeD,
    EqS, NeS, LtS, LeS, GtS, GeS,
    Jmp, JmpF, JmpT, // a: target instruction
    Loop,            // a: target instruction, counted against the step bound
    Call,            // a: procedure index
    CallHost,        // a: index in HostNames
    CallStd,         // a: standard routine number
    Ret,
    TryExcept,       // a: handler start
    TryFinally,      // a: finally block start
    PopTry,          // leaves a protected block normally (a finally block follows: flag 0)
    EndExcept,       // end of a handler: the exception is handled
    EndFinally,      // end of a finally block: raises again when entered by an exception
    Raise,           // pops the message text
    Reraise,         // inside a handler: raises the handled exception again
};

struct Instruction {
    Op op = Op::Nop;
    qint32 a = 0;
};

struct Procedure {
    QString Name;
    int ParamCount = 0;          // slots 0 .. ParamCount-1 are the parameters
    std::vector<bool> VarParam;  // per parameter: passed by reference
    std::vector<int> SlotTypes;  // type index of every slot (parameters, Result, locals)
    int ResultSlot = -1;         // -1 for a procedure
    std::vector<Instruction> Code;
    std::vector<qint32> SourcePos; // source position of each instruction
};

struct Program {
    std::vector<TypeRef> Types;
    std::vector<double> Doubles;
    QStringList Strings;
    QStringList HostNames;       // upper-case names, bound by the executer at load
    std::vector<int> HostArgCounts;
    std::vector<bool> HostHasResult;
    std::vector<int> GlobalTypes;
    std::vector<Procedure> Procedures;
    int Main = -1;

    QByteArray Serialize() const;
    // False on any inconsistency (bad magic, truncated data, an index out of range).
    bool Deserialize(const QByteArray& code);
};

} // namespace pascalscript
