/*
 * Merges every exhumation of a group not flagged first into the flagged one, reporting failure if
 * one merge fails.
 */
#include "UExhList.h"

#include "UCimSql.h"

namespace dbupgrade {

bool TDoubleExhList::FusionDB() {
    cim::Trace(QStringLiteral("[TDoubleExhList][FusionDB]"));
    bool ok = true;
    for (auto& m : Items) {
        if (m->First != 1)
            continue;
        for (auto& d : Items)
            if (d->First == 0)
                ok &= m->FusionWith(*d);
    }
    return ok;
}

} // namespace dbupgrade
