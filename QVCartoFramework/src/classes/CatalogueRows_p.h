#pragma once
// What the catalogue-driven readers (Oracle, ArcSDE) share: the error heading of a failed
// request, SQL text literals, the values of a catalogue row, and the waiting bar hidden on every
// way out of a read.

#include "UOracleLayerDOA.h"
#include "UQVUtils.h"
#include "UWaitingBar.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace qvcarto {

inline const QString kRequestError = QStringLiteral("Une erreur est survenue dans la requête");

// text as an SQL literal, inner quotes doubled.
inline QString sqlQuoted(const QString& text) {
    QString t = text;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// Names from layer-set files and map parameters go into the statements as they are written, so
// that the engine matches them as it always did (Oracle folds unquoted names to upper case):
// only plain names are accepted there, letters, digits, "_", "$" and "#", not starting with a
// digit.
inline bool isPlainSqlName(const QString& name) {
    if (name.isEmpty() || name.size() > 128 || name.at(0).isDigit())
        return false;
    for (const QChar c : name)
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
              c == u'_' || c == u'$' || c == u'#'))
            return false;
    return true;
}

// A schema as a layer-set file gives it: empty, "SCHEMA" or "SCHEMA." with a plain name.
inline bool isPlainSchema(const QString& schema) {
    if (schema.isEmpty())
        return true;
    return isPlainSqlName(schema.endsWith(QLatin1Char('.')) ? schema.chopped(1) : schema);
}

// The French refusal of a name that is not plain, naming what it is for.
inline QString refusedNameText(const QString& what, const QString& name) {
    return QStringLiteral("Nom refusé pour %1 : « %2 » (seuls les lettres, les chiffres et les "
                          "caractères _ $ # sont admis)").arg(what, name);
}

// The first file-given name that is not plain, as a refusal text; empty when all are plain.
// Pairs of (what it is for, name); empty names are left to the statements as before.
inline QString refusedName(const QList<std::pair<QString, QString>>& names, const QString& schema) {
    if (!isPlainSchema(schema))
        return refusedNameText(QStringLiteral("le schéma"), schema);
    for (const auto& [what, name] : names)
        if (!name.isEmpty() && !isPlainSqlName(name))
            return refusedNameText(what, name);
    return {};
}

// A name read from the engine's catalogue, for the statement text: as it stands when plain (as
// the statements have always named it), quoted with the catalogue's spelling otherwise, so that
// no catalogue value can change the statement.
inline QString catalogueName(const QString& name) {
    if (isPlainSqlName(name))
        return name;
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// Names of a column list, each as catalogueName gives it.
inline QStringList catalogueNames(const QStringList& names) {
    QStringList out;
    out.reserve(names.size());
    for (const QString& n : names)
        out << catalogueName(n);
    return out;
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

// A layer's row of the middleware's catalogue (its layers table joined to its spatial
// references, the columns named as the readers' statements name them): the geometry column,
// the owner as the statements write it (with its "."), the SRID ("NULL" when empty) and the
// numbers. False, with the geometry column left empty, when the row names none.
inline bool readSdeLayerRow(const OracleRow& row, QString& geomName, QString& owner, QString& srid,
                            SdeLayerNumbers& numbers) {
    geomName = rowText(row, "SPATIAL_COLUMN");
    if (geomName.isEmpty())
        return false;
    owner = catalogueName(rowText(row, "OWNER")) + QLatin1Char('.');
    numbers.minX = rowNumber(row, "MINX");
    numbers.minY = rowNumber(row, "MINY");
    numbers.maxX = rowNumber(row, "MAXX");
    numbers.maxY = rowNumber(row, "MAXY");
    const QString id = rowText(row, "SRID");
    srid = id.isEmpty() ? QStringLiteral("NULL") : id;
    numbers.falsex = rowNumber(row, "X_OFFSET");
    numbers.falsey = rowNumber(row, "Y_OFFSET");
    numbers.xyunits = rowNumber(row, "XYUNITS");
    numbers.layerId = int(rowNumber(row, "LAYER_ID"));
    numbers.gridSize1 = rowNumber(row, "GSIZE1");
    numbers.gridSize2 = rowNumber(row, "GSIZE2");
    numbers.gridSize3 = rowNumber(row, "GSIZE3");
    return true;
}

struct BarGuard {
    TWaitingBar* bar;
    ~BarGuard() {
        if (bar)
            bar->hide();
    }
};

} // namespace qvcarto
