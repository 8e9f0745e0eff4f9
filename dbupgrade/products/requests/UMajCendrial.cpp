#include "UMajCendrial.h"

namespace dbupgrade {

const TProductConstants& CendrialConstants() {
    // The program version has four parts, unlike the other products'.
    static const TProductConstants c{QStringLiteral("Cendrial"), QStringLiteral("MJ"),
                                     QStringLiteral("01"),       QStringLiteral("1.0.0.0"),
                                     QStringLiteral("02"),       QStringLiteral("02"),
                                     {}};
    return c;
}

} // namespace dbupgrade
