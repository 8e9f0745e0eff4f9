#pragma once
// The user's rights in the cash desk: the group of the module "REG" taken from the user's row,
// then the group's right numbers ("0100" for the opening right).

#include <QString>
#include <QStringList>

namespace regie {

class TDroits {
public:
    QStringList Rights;
    QString User;
    QString Group;
    QString Module = QStringLiteral("REG");

    void SetUser(const QString& user) { User = user; }
    // Messages for an unknown user or group; false then.
    bool Load();
    bool HasRight(int number) const;
};

// The program-wide rights (null outside the program's and the tests' lifetime).
extern TDroits* Droits;
// True when no rights object is set (tests of windows alone) or it holds the right.
bool Granted(int number);

} // namespace regie
