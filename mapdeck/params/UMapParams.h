#pragma once
// The map parameter string and the parameter list it becomes: "key=value" items separated by
// ";" (an item starting with a double quote runs to its closing quote, two quotes standing for
// one), pairs applied in order to a list whose names compare ignoring case and where an empty
// value removes the name. Also the connection template of the product database, the layer kinds
// and type codes found from layer names, and the product section of the GIS project that
// completes the list.
//
// Malformed items are ignored without a word. readProjectParams reports a non-numeric zoom
// threshold with a message box and the error notice, and answers false; the keys already written
// stay.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

namespace gis {
class GisIniFile;
}

namespace mapdeck {

class TParamDict {
public:
    // Absent names read as empty.
    QString value(const QString& name) const;
    // An empty value removes the name; otherwise replaces its line or appends one.
    void setValue(const QString& name, const QString& value);
    bool contains(const QString& name) const;
    int count() const { return int(lines_.size()); }
    QStringList names() const;
    QStringList toLines() const; // "name=value", in order
    void clear() { lines_.clear(); }

private:
    int indexOf(const QString& name) const;
    QList<QPair<QString, QString>> lines_;
};

// Items of a text split at one delimiter with the quoting rule above; a delimiter at the very
// end gives a last, empty item; an empty text gives none.
QStringList splitQuoted(const QString& text, QChar delimiter);
// Applies every pair of the string, in order, to a new list.
TParamDict parseMapParams(const QString& text);

// The connection text of ZAZ_DSN_DataSource with its escapes replaced ("%PV%" -> ";",
// "%EGAL%" -> "=", then "%NAME%" and "%PWD%" by ZAZ_DSN_USER and ZAZ_DSN_PWD). The user name and
// password are put in as quoted values when they hold a separator or a quote, so that they can
// add no attribute to the string; a credential holding both kinds of quote and a separator
// cannot be quoted and gives an empty text (no connection).
QString expandConnectionTemplate(const TParamDict& params);
// A value as a connection-string item takes it: unchanged, or between quotes; empty when it
// cannot be written safely.
QString quoteConnectionValue(const QString& value);
// ZAZ_BDD_SCHEMA followed by "." when not empty, else empty.
QString schemaPrefix(const TParamDict& params);

// Kind word ("TOMBE", "DECOUP1" ...) and type code of a layer name; the last kind of the table
// whose key names the layer wins; empty and -1 for none.
QString getLayerKind(const TParamDict& params, const QString& layerName);
int getLayerTypeCode(const TParamDict& params, const QString& layerName);
// Kind words and codes in the table's order.
const QList<QPair<QString, int>>& layerKinds();
// The key naming the layer of a kind ("OSSUAIRE" uses ZAZ_OSSUAIRE_INDIV_NOM_COUCHE).
QString layerKindKey(const QString& kind);

// What readProjectParams does on a non-numeric threshold: the text is shown and notified.
using ParamFailure = std::function<void(const QString& message)>;
// Adds the keys of the project's [KALMORA] section. False after a non-numeric zoom threshold
// (failure called with its text).
bool readProjectParams(const gis::GisIniFile& project, TParamDict& params,
                       const ParamFailure& failure);

} // namespace mapdeck
