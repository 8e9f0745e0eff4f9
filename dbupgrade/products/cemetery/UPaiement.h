#pragma once
// One payment row (RG_PAIEMENT) held while the burial repair works on it: its columns as
// name=value lines (values trimmed), and the merge of a duplicate's values into its blank ones.

#include "URunConnexion.h"

#include <QList>
#include <QPair>
#include <QString>

namespace database {
class TRequete;
}

namespace dbupgrade {

using TLines = QList<QPair<QString, QString>>;

// The value of a line, empty when absent.
QString LineValue(const TLines& lines, const QString& name);

class TPaiement {
public:
    explicit TPaiement(const TRunConnexion& run) : run_(run) {}

    TLines Lines;
    bool Found = false; // a row was read

    bool LoadFromDB(int reference, const QString& referenceType);
    // The current row of a payments select, or its columns left blank without one.
    void LoadFromRow(const database::TRequete& q, bool row);
    bool FusionWith(const TPaiement& other);
    QString Value(const QString& name) const { return LineValue(Lines, name); }

private:
    TRunConnexion run_;
};

// The column list of the selects of payments and exhumations on the connected kind.
QString PaymentColumns(const TRunConnexion& run);

} // namespace dbupgrade
