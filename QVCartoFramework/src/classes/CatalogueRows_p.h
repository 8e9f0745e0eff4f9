#pragma once
// What the catalogue-driven readers (Oracle, ArcSDE) share: the error heading of a failed
// request, SQL text literals, the values of a catalogue row, and the waiting bar hidden on every
// way out of a read.

#include "UOracleLayerDOA.h"
#include "UQVUtils.h"
#include "UWaitingBar.h"

#include <QString>

namespace qvcarto {

inline const QString kRequestError = QStringLiteral("Une erreur est survenue dans la requête");

// text as an SQL literal, inner quotes doubled.
inline QString sqlQuoted(const QString& text) {
    QString t = text;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// A whole number, 0 when the text is not one.
inline int intOrZero(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// A column of a catalogue row, by its name as the statement gives it.
inline QString rowText(const OracleRow& row, const char* column) {
    return row.values.value(QString::fromLatin1(column)).toString();
}

// A column read as a number; an empty (Null) catalogue value counts as 0.
inline double rowNumber(const OracleRow& row, const char* column) {
    const QString t = rowText(row, column).trimmed();
    return t.isEmpty() ? 0.0 : strToFloatAnySep(t);
}

struct BarGuard {
    TWaitingBar* bar;
    ~BarGuard() {
        if (bar)
            bar->hide();
    }
};

} // namespace qvcarto
