#pragma once
// The overseas collectivities in the commune tables: one region that gathers them, four
// departments (Saint-Pierre et Miquelon, French Polynesia, New Caledonia, Mayotte) and their 100
// communes with their postal codes. A row already there (region by code, department by code,
// commune by department and name in capitals) is kept and its key used; a commune found again
// gets no new postal code.

#include <QString>
#include <QStringList>
#include <vector>

namespace dbupgrade {

class TMaj;

namespace jorvanev4 {

struct TOverseasCommune {
    const char* Department; // CODE_DEP
    int Number;             // COM_CO
    const char* Capitals;   // NCC_CO
    const char* Name;       // NCCENR_CO
    const char* Joining;    // CHA_CO
    std::vector<const char*> PostalCodes;
};
struct TOverseasDepartment {
    const char *Code, *Capitals, *Name, *Joining;
    int Tncc;
    const char* ChiefTown;
};

const std::vector<TOverseasDepartment>& OverseasDepartments();
// In insertion order, department by department.
const std::vector<TOverseasCommune>& OverseasCommunes();

// Adds what is missing; each row's result combined, the work going on after a failure. A
// department or commune whose parent could be neither found nor added is skipped (its parent's
// row holds the error).
quint8 AddOverseasCollectivities(TMaj& updater);

// The commune names trimmed and freed of their non-breaking spaces (character 160), the name in
// upper and lower case first, then the name in capitals. On Access, which has no REPLACE in its
// SQL, the first such space of a name is cut out, and the pair runs twice.
QStringList CommuneNameCleanupStatements(const TMaj& updater);
// Every statement runs; a failure makes 2.
quint8 CleanCommuneNames(TMaj& updater);

} // namespace jorvanev4
} // namespace dbupgrade
