#pragma once
// Dirty rows of an older site, and the one thing an updater may do with each: carry it into the
// table that holds it afterwards, or name it in its report. A product's test gives its own table
// of cases, puts every case's rows into a site, runs its updater and hands the outcome to
// UnmetDirtyCases; the cases that stop the update are run on a site each.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace kalmora::test {

struct DirtyCase {
    const char* What;            // the dirt, as the failure names it
    const char* Insert;          // statements putting the rows in, separated by ";\n"
    const char* Carried;         // a count above 0 when the row is where it belongs; none when null
    const char* Named = nullptr; // a text of the report naming the row; none when null
    const char* StopsAt = nullptr; // the updater refuses the site, which stays at this version
};

// What the checks read after a run.
struct DirtyRun {
    // The first column of the first row of a select as a number; -1 when the select fails.
    std::function<int(const QString&)> Count;
    QStringList Report; // the report, one line per row text or detail
};

// The cases not met, each with its reason; empty when every row was carried or named.
inline QStringList UnmetDirtyCases(const std::vector<DirtyCase>& cases, const DirtyRun& run) {
    QStringList unmet;
    const QString report = run.Report.join(QLatin1Char('\n'));
    for (const DirtyCase& c : cases) {
        const bool carried = c.Carried && run.Count(QString::fromUtf8(c.Carried)) > 0;
        const bool named = c.Named && report.contains(QString::fromUtf8(c.Named));
        if (!carried && !named)
            unmet << QString::fromUtf8(c.What) + QStringLiteral(": neither carried (") +
                         QString::fromUtf8(c.Carried ? c.Carried : "-") +
                         QStringLiteral(") nor named (") +
                         QString::fromUtf8(c.Named ? c.Named : "-") + QLatin1Char(')');
    }
    return unmet;
}

// The statements of the cases, in their order, as one text for a test's exec.
inline QString DirtyInserts(const std::vector<DirtyCase>& cases) {
    QStringList out;
    for (const DirtyCase& c : cases)
        out << QString::fromUtf8(c.Insert);
    return out.join(QStringLiteral(";\n"));
}

} // namespace kalmora::test
