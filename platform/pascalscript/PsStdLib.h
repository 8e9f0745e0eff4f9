// The standard library of the report script language: what every script may call besides the
// host's routines. The compiler reads the declarations, the executer runs the routines.
#pragma once

#include "PsValue.h"

#include <QString>
#include <vector>

namespace pascalscript {

// Routine numbers (operand of CallStd). Some names have several numbers, one per operand type;
// the compiler picks the one that fits (Length of a text or of an array, Abs of an Integer or of
// a Double...).
enum class Std : int {
    IntToStr, StrToInt, StrToIntDef, StrToFloat, FloatToStr,
    Pos, Copy, Delete, Insert, UpperCase, LowerCase, Trim, TrimLeft, TrimRight,
    LengthStr, SetLengthStr, PadL, PadR, PadZ, StringOfChar,
    Sin, Cos, Sqrt, Round, Trunc, Int, Frac, Pi, Exp, Ln, AbsI, AbsD, SqrI, SqrD,
    Chr, Odd, RaiseException, ExceptionMessage,
    LengthArr, SetLengthArr, // SetLengthArr: a second operand, the array type's index
    Count
};

struct StdRoutine {
    const char* Name;
    std::vector<TypeKind> Params;
    std::vector<bool> VarParams; // empty: none by reference
    TypeKind Result;
};

// The routines with a fixed signature, by number (LengthArr and SetLengthArr are described but
// only reached through the compiler's handling of Length and SetLength).
const std::vector<StdRoutine>& StdRoutines();

} // namespace pascalscript
