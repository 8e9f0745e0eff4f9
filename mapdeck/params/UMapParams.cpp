/*
 * Keeps the map's settings as an ordered list of name and value pairs, and fills and reads that
 * list. The pairs come from a quoted text through parseMapParams or from the project's INI through
 * readProjectParams, which renames the project's keys to the map's own. Names are matched without
 * regard to case, and setting an empty value removes the entry, so an empty answer stands for "not
 * set" throughout. The other functions draw on the same list to build a connection text, a schema
 * prefix, or the kind and code of a layer from its name.
 */
#include "UMapParams.h"

#include "GisIniFile.h"
#include "UQVUtils.h"

#include <QRegularExpression>

namespace mapdeck {

// A scan in order, -1 when the name is absent. setValue goes through it before appending, so it
// never adds a second entry that differs only in case.
int TParamDict::indexOf(const QString& name) const {
    for (int i = 0; i < lines_.size(); ++i)
        if (lines_[i].first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TParamDict::value(const QString& name) const {
    const int i = indexOf(name);
    return i < 0 ? QString() : lines_[i].second;
}

// A replaced entry keeps its place and the spelling of its first name: setting "Zoom" to 1 and
// then "ZOOM" to 2 leaves the single line Zoom=2.
void TParamDict::setValue(const QString& name, const QString& value) {
    const int i = indexOf(name);
    if (value.isEmpty()) {
        // Nothing is stored for an empty value, so contains answers false afterwards and value an
        // empty string.
        if (i >= 0)
            lines_.removeAt(i);
        return;
    }
    if (i >= 0)
        lines_[i].second = value;
    else
        lines_.append({name, value});
}

bool TParamDict::contains(const QString& name) const {
    return indexOf(name) >= 0;
}

QStringList TParamDict::names() const {
    QStringList out;
    for (const auto& l : lines_)
        out << l.first;
    return out;
}

// In the order of first insertion. Values are written as they are, with no quotes added around a
// delimiter.
QStringList TParamDict::toLines() const {
    QStringList out;
    for (const auto& l : lines_)
        out << l.first + QLatin1Char('=') + l.second;
    return out;
}

// Splits at the delimiter except inside double quotes. With ';' the text a;"b;""c"""; gives three
// items: a, then b;"c", then an empty one for the closing delimiter. An empty text gives no item
// at all.
QStringList splitQuoted(const QString& text, QChar delimiter) {
    QStringList items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        QString item;
        // A quote has this meaning only as the first character of an item; further in it is an
        // ordinary character, so a"b;c" is cut into a"b and c".
        if (text.at(i) == u'"') {
            ++i;
            while (i < n) {
                if (text.at(i) == u'"') {
                    // Two quotes in a row stand for one; a single one closes the quoted part. If
                    // none closes it, the item runs to the end of the text.
                    if (i + 1 < n && text.at(i + 1) == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text.at(i++);
            }
        }
        // Also takes what follows a closing quote, so "a"b gives ab.
        while (i < n && text.at(i) != delimiter)
            item += text.at(i++);
        items << item;
        if (i < n) {
            ++i; // the delimiter
            // The loop ends here, so the empty item after a last delimiter has to be added now.
            // parseMapParams relies on it: "A=" must give two parts.
            if (i == n)
                items << QString();
        }
    }
    return items;
}

// The text is split twice, so a value holding ';' needs quotes round the whole item: "A=x;y" sets
// A to x;y. A value holding '=' needs a second level: "A=""b=c""" sets A to b=c.
TParamDict parseMapParams(const QString& text) {
    TParamDict params;
    for (const QString& item : splitQuoted(text, u';')) {
        const QStringList pair = splitQuoted(item, u'=');
        // Other counts are skipped without notice, as for A or A=b=c. "A=" passes with an empty
        // value and so removes an A set earlier; of two items with one name the later wins.
        if (pair.size() == 2)
            params.setValue(pair[0], pair[1]);
    }
    return params;
}

// A plain value is returned bare, others in single quotes, or in double quotes when they hold a
// single one. A value that needs quoting and holds both kinds cannot be written and gives an empty
// string, which an empty value gives too, so the caller has to compare with what it passed.
QString quoteConnectionValue(const QString& value) {
    static const QRegularExpression special(QStringLiteral("[;=\"'{}]|^\\s|\\s$"));
    if (!value.contains(special))
        return value;
    if (!value.contains(u'\''))
        return QLatin1Char('\'') + value + QLatin1Char('\'');
    if (!value.contains(u'"'))
        return QLatin1Char('"') + value + QLatin1Char('"');
    return QString();
}

QString expandConnectionTemplate(const TParamDict& params) {
    QString text = params.value(QStringLiteral("ZAZ_DSN_DataSource"));
    if (text.isEmpty())
        return text;
    // The separators are put in before the credentials, so a password that holds "%PV%" keeps
    // those characters.
    text.replace(QLatin1String("%PV%"), QLatin1String(";"));
    text.replace(QLatin1String("%EGAL%"), QLatin1String("="));
    const QString user = params.value(QStringLiteral("ZAZ_DSN_USER"));
    const QString password = params.value(QStringLiteral("ZAZ_DSN_PWD"));
    const QString quotedUser = quoteConnectionValue(user);
    const QString quotedPassword = quoteConnectionValue(password);
    // Empty after quoting but not before means the value holds both kinds of quote. The whole
    // result is then empty rather than a connection text with a credential left out; a user or
    // password that is simply not set goes in as nothing.
    if ((quotedUser.isEmpty() && !user.isEmpty()) ||
        (quotedPassword.isEmpty() && !password.isEmpty()))
        return QString();
    // One pass, so that a credential holding "%PWD%" is not expanded again.
    static const QRegularExpression escapes(QStringLiteral("%NAME%|%PWD%"));
    QString out;
    qsizetype last = 0;
    for (auto it = escapes.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        // The text since the last match is copied, then the credential: Uid=%NAME%;Pwd=%PWD% with
        // bob and a;b becomes Uid=bob;Pwd='a;b'.
        out += text.mid(last, m.capturedStart() - last);
        out += m.captured() == QLatin1String("%NAME%") ? quotedUser : quotedPassword;
        last = m.capturedEnd();
    }
    out += text.mid(last);
    return out;
}

// The dot comes with the schema, so the result can be put before a table name whether or not a
// schema is set.
QString schemaPrefix(const TParamDict& params) {
    const QString schema = params.value(QStringLiteral("ZAZ_BDD_SCHEMA"));
    return schema.isEmpty() ? QString() : schema + QLatin1Char('.');
}

// The list lives until the program ends, so the reference may be kept. The codes have gaps and are
// not positions in the list, and the order of the rows counts: kindOf lets a later row win.
const QList<QPair<QString, int>>& layerKinds() {
    static const QList<QPair<QString, int>> kinds = {
        {QStringLiteral("TOMBE"), 0},
        {QStringLiteral("COLOMBARIUM"), 1},
        {QStringLiteral("CAVURNE"), 2},
        {QStringLiteral("TERRAIN_COM"), 3},
        {QStringLiteral("ENFEU"), 4},
        {QStringLiteral("PUITS_DISPERS"), 5},
        {QStringLiteral("PUITS_DISPERS_INDIV"), 6},
        {QStringLiteral("OSSUAIRE"), 7},
        {QStringLiteral("ESPACE_DISPERS"), 8},
        {QStringLiteral("CAVEAU_PROVISOIRE"), 9},
        {QStringLiteral("DECOUP1"), 20},
        {QStringLiteral("DECOUP2"), 21},
        {QStringLiteral("DECOUP3"), 22},
        {QStringLiteral("DECOUP4"), 23},
        {QStringLiteral("DECOUP5"), 24},
        {QStringLiteral("CIMETIERE"), 30},
        {QStringLiteral("ROUTE"), 40},
        {QStringLiteral("BATI"), 50},
        {QStringLiteral("CONSTRUCTION"), 60},
        {QStringLiteral("GUIDE"), 70},
        {QStringLiteral("TRAVAUX"), 80},
        {QStringLiteral("TRAVEE"), 90},
        {QStringLiteral("DECOUP1_MINIMAP"), 200},
    };
    return kinds;
}

QString layerKindKey(const QString& kind) {
    // The one kind whose parameter is not named after it: OSSUAIRE is looked up under
    // ZAZ_OSSUAIRE_INDIV_NOM_COUCHE.
    const QString word = kind == QLatin1String("OSSUAIRE") ? QStringLiteral("OSSUAIRE_INDIV") : kind;
    return QStringLiteral("ZAZ_") + word + QStringLiteral("_NOM_COUCHE");
}

namespace {

QPair<QString, int> kindOf(const TParamDict& params, const QString& layerName) {
    QPair<QString, int> found{QString(), -1};
    for (const auto& kind : layerKinds()) {
        const QString name = params.value(layerKindKey(kind.first));
        // Kinds with no layer set are passed over, or an empty layer name would match them. The
        // search goes on after a match, so a layer named for both TOMBE and CAVURNE is answered as
        // CAVURNE, 2.
        if (!name.isEmpty() && name.compare(layerName, Qt::CaseInsensitive) == 0)
            found = kind;
    }
    return found;
}

} // namespace

QString getLayerKind(const TParamDict& params, const QString& layerName) {
    return kindOf(params, layerName).first;
}

// -1 for a layer of no kind; 0 is a real code, that of TOMBE, so it must not be read as "none".
int getLayerTypeCode(const TParamDict& params, const QString& layerName) {
    return kindOf(params, layerName).second;
}

// Copies the project's settings over those already in params. False comes back only for a
// threshold that is not a number, and what was set until then stays in params. The failure
// callback may be empty.
bool readProjectParams(const gis::GisIniFile& project, TParamDict& params,
                       const ParamFailure& failure) {
    const QString section = QStringLiteral("KALMORA");
    auto read = [&](const QString& key, const QString& def = QString()) {
        return project.readString(section, key, def);
    };
    // Leaves the entry as it was when the project says nothing, whereas a direct setValue with an
    // empty text would remove it.
    auto setIfAny = [&](const QString& key, const QString& name) {
        const QString v = read(key);
        if (!v.isEmpty())
            params.setValue(name, v);
    };

    const QString locations = read("NAME_EMPLACEMENT");
    // Without a locations layer the project is taken to have no map settings: params is left
    // untouched, and this is not a failure.
    if (locations.isEmpty())
        return true;
    params.setValue(QStringLiteral("ZAZ_TOMBE_NOM_COUCHE"), locations);
    setIfAny("FLD_EMPLACEMENT_ID_CARTO", QStringLiteral("ZAZ_TOMBE_NOM_JOINT_COUCHE"));
    params.setValue(QStringLiteral("ZAZ_TOMBE_NOM_EMPL"),
                    read("FLD_EMPLACEMENT_NOM_EMPL", QStringLiteral("NOM_EMPL")));
    params.setValue(QStringLiteral("ZAZ_CHAR_SEPARATOR_EMPLACEMENT"),
                    read("CHAR_SEPARATOR_EMPLACEMENT", QStringLiteral("/")));

    // The project's first division level is the cemetery; its level n is the map's n-1.
    setIfAny("NAME_DECOUP1", QStringLiteral("ZAZ_CIMETIERE_NOM_COUCHE"));
    setIfAny("FLD_DECOUP1_NOM", QStringLiteral("ZAZ_CIMETIERE_NOM_JOINT_COUCHE"));
    setIfAny("FLD_DECOUP1_LIBELLE", QStringLiteral("ZAZ_CIMETIERE_NOM_CHAMP_LIBELLE"));
    setIfAny("NAME_DECOUP1_MINIMAP", QStringLiteral("ZAZ_DECOUP1_MINIMAP_NOM_COUCHE"));
    setIfAny("FLD_DECOUP1_NOM_MINIMAP", QStringLiteral("ZAZ_DECOUP1_MINIMAP_NOM_JOINT_COUCHE"));
    setIfAny("FLD_DECOUP1_LIBELLE_MINIMAP",
             QStringLiteral("ZAZ_DECOUP1_MINIMAP_NOM_CHAMP_LIBELLE"));
    // NAME_DECOUP2 fills ZAZ_DECOUP1_NOM_COUCHE, and so on up to NAME_DECOUP5 for
    // ZAZ_DECOUP4_NOM_COUCHE.
    for (int n = 2; n <= 5; ++n) {
        const QString map = QStringLiteral("ZAZ_DECOUP%1").arg(n - 1);
        setIfAny(QStringLiteral("NAME_DECOUP%1").arg(n), map + QStringLiteral("_NOM_COUCHE"));
        setIfAny(QStringLiteral("FLD_DECOUP%1_NOM").arg(n),
                 map + QStringLiteral("_NOM_JOINT_COUCHE"));
        setIfAny(QStringLiteral("FLD_DECOUP%1_LIBELLE").arg(n),
                 map + QStringLiteral("_NOM_CHAMP_LIBELLE"));
    }
    for (int n = 1; n <= 5; ++n) {
        // The location's own fields keep the project's number; only the aliases below are shifted.
        // ALIAS_DECOUP3 goes to ZAZ_DECOUP2_ALIAS, "Subdivision 2" if empty. An alias is written
        // in every case, so it replaces one given before.
        setIfAny(QStringLiteral("FLD_EMPLACEMENT_DECOUP%1").arg(n),
                 QStringLiteral("ZAZ_EMPLACEMENT_DECOUP%1").arg(n));
        const QString alias = read(QStringLiteral("ALIAS_DECOUP%1").arg(n));
        if (n == 1)
            params.setValue(QStringLiteral("ZAZ_CIMETIERE_ALIAS"),
                            alias.isEmpty() ? QStringLiteral("Cimetière") : alias);
        else if (n == 2)
            params.setValue(QStringLiteral("ZAZ_DECOUP1_ALIAS"),
                            alias.isEmpty() ? QStringLiteral("Subdivision") : alias);
        else
            params.setValue(QStringLiteral("ZAZ_DECOUP%1_ALIAS").arg(n - 1),
                            alias.isEmpty() ? QStringLiteral("Subdivision %1").arg(n - 1) : alias);
    }
    setIfAny("NAME_ITINERAIRE", QStringLiteral("ZAZ_ROUTE_NOM_COUCHE"));
    setIfAny("FLD_ITINERAIRE_ID_CARTO", QStringLiteral("ZAZ_ROUTE_NOM_JOINT_COUCHE"));
    setIfAny("NAME_BATI", QStringLiteral("ZAZ_BATI_NOM_COUCHE"));
    setIfAny("FLD_BATI_NOM", QStringLiteral("ZAZ_BATI_NOM_JOINT_COUCHE"));
    setIfAny("FLD_BATI_LIBELLE", QStringLiteral("ZAZ_BATI_NOM_CHAMP_LIBELLE"));
    setIfAny("NAME_CONSTRUCTION", QStringLiteral("ZAZ_CONSTRUCTION_NOM_COUCHE"));
    setIfAny("NAME_GUIDE", QStringLiteral("ZAZ_GUIDE_NOM_COUCHE"));
    setIfAny("NAME_TRAVAUX", QStringLiteral("ZAZ_TRAVAUX_NOM_COUCHE"));
    setIfAny("NAME_TRAVEE", QStringLiteral("ZAZ_TRAVEE_NOM_COUCHE"));
    setIfAny("FLD_TRAVEE_ID_CARTO", QStringLiteral("ZAZ_TRAVEE_NOM_JOINT_COUCHE"));
    setIfAny("FLD_TRAVEE_NUM_DEBUT", QStringLiteral("ZAZ_TRAVEE_NUM_DEBUT"));
    setIfAny("FLD_TRAVEE_NUM_FIN", QStringLiteral("ZAZ_TRAVEE_NUM_FIN"));
    setIfAny("FLD_TRAVEE_NIVEAU", QStringLiteral("ZAZ_TRAVEE_NIVEAU"));

    // The FLD_TOMBE_ALTITUDE value serves as the default of the first key, and the entry is left
    // alone when neither gives anything. The height below works the same way.
    const QString altitude = read("FLD_EMPLACEMENT_ALTITUDE", read("FLD_TOMBE_ALTITUDE"));
    if (!altitude.isEmpty())
        params.setValue(QStringLiteral("ZAZ_TOMBE_NOM_CHAMP_ALTITUDE"), altitude);
    const QString height = read("FLD_EMPLACEMENT_HAUTEUR", read("FLD_TOMBE_HAUTEUR"));
    if (!height.isEmpty())
        params.setValue(QStringLiteral("ZAZ_TOMBE_NOM_CHAMP_HAUTEUR"), height);
    setIfAny("FLD_ITINERAIRE_PRATICABLE", QStringLiteral("ZAZ_FLD_ITINERAIRE_PRATICABLE"));
    setIfAny("FLD_ITINERAIRE_SENS", QStringLiteral("ZAZ_FLD_ITINERAIRE_SENS"));

    // Written always, so that an empty value removes what the host gave.
    params.setValue(QStringLiteral("ZAZ_BORNE_LAYERS_TO_EXCLUD"), read("BORNE_LAYERS_TO_EXCLUD"));
    params.setValue(QStringLiteral("ZAZ_BDD_ACCESS_MODE"), read("BDD_ACCESS_MODE"));
    params.setValue(QStringLiteral("ZAZ_LOGGER"), read("LOGGER"));
    params.setValue(QStringLiteral("ZAZ_KEY_MODE"), read("TOUCHES_MODE", QStringLiteral("0")));
    const QString orientation = read("MAP_ORIENTATION", QStringLiteral("0"));
    // Compared as text, and "0" is not stored: an orientation already in params then stays in
    // force.
    if (orientation != QLatin1String("0"))
        params.setValue(QStringLiteral("ZAZ_MAPORIENTATION"), orientation);
    params.setValue(QStringLiteral("COLUMB_CIRCULAR_ORDER"), read("COLUMB_CIRCULAR_ORDER"));
    params.setValue(QStringLiteral("ZAZ_DISABLE_ROTATE_LABEL"),
                    read("SUPPRESSION_ROTATION_ETIQUETTES"));

    struct Threshold {
        const char* key;
        const char* def;
        const char* target;
        const char* named; // the key the failure text names
    };
    const Threshold thresholds[] = {
        {"SEUIL_ZOOM_ETIQUETTES", "0.005", "ZAZ_ZOOM_LABEL", "SEUIL_ZOOM_ETIQUETTES"},
        {"SEUIL_ZOOM_DECOUPAGE", "0.000001", "ZAZ_ZOOM_DECOUPAGE", "SEUIL_ZOOM_SUBDIV"},
        {"SEUIL_ZOOM_IMPRESSION_CARTE", "0.01", "ZAZ_ZOOM_PRINT_WITH_MINIMAP",
         "SEUIL_ZOOM_IMPRESSION_CARTE"},
    };
    // Taken in order and stopped at the first bad value. With "abc" for SEUIL_ZOOM_DECOUPAGE,
    // ZAZ_ZOOM_LABEL is already set, the message names SEUIL_ZOOM_SUBDIV, and the print threshold
    // is not read. A good value is stored as the text read, not as a number.
    for (const Threshold& t : thresholds) {
        const QString v = read(QString::fromLatin1(t.key), QString::fromLatin1(t.def));
        if (!qvcarto::isDecimalNumber(v)) {
            if (failure)
                failure(QStringLiteral("La valeur n'est pas une valeur numérique valide (%1)")
                            .arg(QString::fromLatin1(t.named)));
            return false;
        }
        params.setValue(QString::fromLatin1(t.target), v);
    }
    return true;
}

} // namespace mapdeck
