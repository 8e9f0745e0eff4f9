#pragma once
// The command text of tablemender: the command line normalised and cut into its six ";" parts,
// and what the attribute command reads from them (data sources, table, fields, nullability, the
// type or the column width).

#include <QString>
#include <QStringList>
#include <array>

namespace tablemender {

// Field types of the attribute command, by their stored numbers.
enum TFieldType : int {
    ftNone = 0,
    ftBoolean = 1,
    ftByte = 2,
    ftInteger = 3,
    ftLong = 4,
    ftCurrency = 5,
    ftSingle = 6,
    ftDouble = 7,
    ftDateTime = 8,
    ftText = 10,
    ftBinary = 11,
    ftMemo = 12,
};

struct TAttributeCommand {
    QString Normalised;
    std::array<QString, 6> Parts; // parts 1 to 6; a missing part is empty
    QStringList Fields;           // capitals; {"0"} for every field
    QStringList Sources;          // capitals; empty when part 2 names none
    int TypeCode = ftNone;
    float Size = 0; // the size of a type, or the column width

    const QString& Part(int n) const { return Parts[static_cast<size_t>(n - 1)]; }
    QString Table() const { return Part(3); }
    bool ChangesField(const QString& name) const;
};

// Adds the closing ";" and, for an attribute command, puts its parts in their canonical form.
QString NormaliseCommand(const QString& commandLine);
std::array<QString, 6> SplitCommand(const QString& normalised);
// Trimmed, in capitals, cut at each "+"; what follows the last "+" is dropped.
QStringList SplitPlusList(const QString& text);
// The decimal number at the start of a text; 0 when it starts with none.
float LeadingNumber(const QString& text);
// The field type of a code of the type setting; -1 for a code outside the table.
int TypeCodeOf(const QString& code);

TAttributeCommand ReadAttributeCommand(const QString& commandLine);

} // namespace tablemender
