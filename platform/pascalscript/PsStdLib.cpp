/*
 * Declares the signatures of the script language's built-in routines in one constant table, whose
 * row index is the routine number. The rows carry no code, only the upper-case name, parameter
 * types, by-reference flags and result type.
 */
#include "PsStdLib.h"

namespace pascalscript {

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<StdRoutine>& StdRoutines() {
    using K = TypeKind;
    // Rows must stay in the order of enum Std, as nothing checks it: COPY is row 6, as Std::Copy
    // is 6. A row added or moved on one side only shifts the later numbers. Names repeat where
    // operand types differ, such as ABS for Integer and then Double, so a search by name must also
    // look at the parameters. Flags, when given, match the parameters one to one: DELETE changes
    // only its first.
    static const std::vector<StdRoutine> table = {
        {"INTTOSTR", {K::Integer}, {}, K::String},
        {"STRTOINT", {K::String}, {}, K::Integer},
        {"STRTOINTDEF", {K::String, K::Integer}, {}, K::Integer},
        {"STRTOFLOAT", {K::String}, {}, K::Double},
        {"FLOATTOSTR", {K::Double}, {}, K::String},
        {"POS", {K::String, K::String}, {}, K::Integer},
        {"COPY", {K::String, K::Integer, K::Integer}, {}, K::String},
        {"DELETE", {K::String, K::Integer, K::Integer}, {true, false, false}, K::Void},
        {"INSERT", {K::String, K::String, K::Integer}, {false, true, false}, K::Void},
        {"UPPERCASE", {K::String}, {}, K::String},
        {"LOWERCASE", {K::String}, {}, K::String},
        {"TRIM", {K::String}, {}, K::String},
        {"TRIMLEFT", {K::String}, {}, K::String},
        {"TRIMRIGHT", {K::String}, {}, K::String},
        {"LENGTH", {K::String}, {}, K::Integer},
        {"SETLENGTH", {K::String, K::Integer}, {true, false}, K::Void},
        {"PADL", {K::String, K::Integer}, {}, K::String},
        {"PADR", {K::String, K::Integer}, {}, K::String},
        {"PADZ", {K::String, K::Integer}, {}, K::String},
        {"STRINGOFCHAR", {K::Char, K::Integer}, {}, K::String},
        {"SIN", {K::Double}, {}, K::Double},
        {"COS", {K::Double}, {}, K::Double},
        {"SQRT", {K::Double}, {}, K::Double},
        {"ROUND", {K::Double}, {}, K::Integer},
        {"TRUNC", {K::Double}, {}, K::Integer},
        {"INT", {K::Double}, {}, K::Double},
        {"FRAC", {K::Double}, {}, K::Double},
        {"PI", {}, {}, K::Double},
        {"EXP", {K::Double}, {}, K::Double},
        {"LN", {K::Double}, {}, K::Double},
        {"ABS", {K::Integer}, {}, K::Integer},
        {"ABS", {K::Double}, {}, K::Double},
        {"SQR", {K::Integer}, {}, K::Integer},
        {"SQR", {K::Double}, {}, K::Double},
        {"CHR", {K::Integer}, {}, K::Char},
        {"ODD", {K::Integer}, {}, K::Boolean},
        {"RAISEEXCEPTION", {K::String}, {}, K::Void},
        {"EXCEPTIONMESSAGE", {}, {}, K::String},
        {"LENGTH", {K::Array}, {}, K::Integer},
        {"SETLENGTH", {K::Array, K::Integer}, {true, false}, K::Void},
    };
    return table;
}

} // namespace pascalscript
