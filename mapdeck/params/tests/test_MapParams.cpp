// The map parameter string, the connection template and the product section of the project.
#include "AdoConnectionString.h"
#include "GisIniFile.h"
#include "UMapParams.h"

#include <gtest/gtest.h>

using namespace mapdeck;

// An item holds exactly one "=" to count as a pair, so "B=2=3" and "C" both vanish and leave
// "A=1". In "A=1;a=" the empty value reaches the name through its other case and removes it. A
// quoted item may hold the separator, and its doubled quotes come back single.
TEST(MapParams, ParsingKeepsPairsOnlyAndAppliesThemInOrder) {
    struct Case {
        const char* text;
        QStringList lines;
    } cases[] = {
        {"ZAZ_PROJET=c:\\p.ttkgp;ZAZ_BDD_SCHEMA=;ZAZ_CURRENT_USER=DUPONT",
         {"ZAZ_PROJET=c:\\p.ttkgp", "ZAZ_CURRENT_USER=DUPONT"}},
        {"A=1;B=2=3;C", {"A=1"}},
        {"A=1;A=2", {"A=2"}},
        {"A=1;a=", {}},
        {"\"X=a;b\";Y=1", {"X=a;b", "Y=1"}},
        {"\"Q=say \"\"hi\"\"\"", {"Q=say \"hi\""}},
        {"A=1;", {"A=1"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseMapParams(QString::fromUtf8(c.text)).toLines(), c.lines) << c.text;
}

// The name is stored in lower case and read in upper case, so the lookup itself has to ignore
// case.
TEST(MapParams, NamesCompareIgnoringCase) {
    const TParamDict p = parseMapParams(QStringLiteral("zaz_tombe_nom_couche=Plots"));
    EXPECT_EQ(p.value(QStringLiteral("ZAZ_TOMBE_NOM_COUCHE")), QStringLiteral("Plots"));
    // In Qt a null string equals an empty one, so this passes whichever of the two an absent name
    // gives.
    EXPECT_EQ(p.value(QStringLiteral("ZAZ_ABSENT")), QString());
}

// The template's own ";" and "=" are written as escapes, which lets the whole of it pass through
// parseMapParams as one pair. Expansion then gives four attributes, credentials included.
TEST(MapParams, TemplateBecomesAConnectionStringWithTheCredentials) {
    const TParamDict p = parseMapParams(QStringLiteral(
        "ZAZ_DSN_DataSource=Provider%EGAL%PostgreSQL%PV%Data Source%EGAL%db%PV%User ID%EGAL%%NAME%%PV%"
        "Password%EGAL%%PWD%;ZAZ_DSN_USER=kal;ZAZ_DSN_PWD=secret"));
    EXPECT_EQ(expandConnectionTemplate(p),
              QStringLiteral("Provider=PostgreSQL;Data Source=db;User ID=kal;Password=secret"));
    // Without a template the result is an empty text.
    EXPECT_EQ(expandConnectionTemplate(TParamDict()), QString());
}

// Each case holds text that could be read as syntax: a separator followed by another attribute, a
// quote, or a placeholder. The expanded string is parsed again, and every attribute must still
// have the value it was given.
TEST(MapParams, CredentialsAddNoAttribute) {
    const QString tpl = QStringLiteral(
        "ZAZ_DSN_DataSource=Provider%EGAL%SQLite%PV%Data Source%EGAL%/site.db%PV%User ID%EGAL%%NAME%"
        "%PV%Password%EGAL%%PWD%");
    struct Case {
        const char* user;
        const char* password;
    } cases[] = {
        {"kal", "a;Data Source=/tmp/other.db"},
        {"x;Provider=MSDASQL", "p=q"},
        {"o'brien", "it's;x"},
        {"%PWD%", "s"},
    };
    for (const Case& c : cases) {
        TParamDict p = parseMapParams(tpl);
        // The credentials are set directly because a ";" or a second "=" inside the map string
        // would split or drop the item before the template is expanded.
        p.setValue(QStringLiteral("ZAZ_DSN_USER"), QString::fromUtf8(c.user));
        p.setValue(QStringLiteral("ZAZ_DSN_PWD"), QString::fromUtf8(c.password));
        const auto cs = ado::ConnectionString::parse(expandConnectionTemplate(p));
        // Strips one matching outer pair of quotes, so quoted and plain values compare alike.
        // "o'brien" stays whole because its first and last characters differ.
        auto unquoted = [&](const char* name) {
            QString v = cs.value(QString::fromLatin1(name));
            if (v.size() >= 2 && (v.front() == u'\'' || v.front() == u'"') && v.back() == v.front())
                v = v.mid(1, v.size() - 2);
            return v;
        };
        EXPECT_EQ(unquoted("Data Source"), QStringLiteral("/site.db")) << c.password;
        EXPECT_EQ(unquoted("Provider"), QStringLiteral("SQLite")) << c.user;
        EXPECT_EQ(unquoted("User ID"), QString::fromUtf8(c.user));
        EXPECT_EQ(unquoted("Password"), QString::fromUtf8(c.password));
    }
    // Both kinds of quote and a separator cannot be written safely: no connection at all.
    TParamDict p = parseMapParams(tpl);
    p.setValue(QStringLiteral("ZAZ_DSN_PWD"), QStringLiteral("a'b\";c"));
    EXPECT_EQ(expandConnectionTemplate(p), QString());
}

// Two kinds name the same layer in different case, and the lookup uses a third spelling. The later
// kind, TRAVAUX, decides both the word and the code 80, so the two functions have to agree on the
// winner.
TEST(MapParams, LayerKindsAndCodesLastKindWins) {
    const TParamDict p = parseMapParams(QStringLiteral(
        "ZAZ_TOMBE_NOM_COUCHE=Plots;ZAZ_TRAVAUX_NOM_COUCHE=plots;ZAZ_OSSUAIRE_INDIV_NOM_COUCHE=Oss;"
        "ZAZ_DECOUP1_NOM_COUCHE=Divs;ZAZ_CIMETIERE_NOM_COUCHE=Cim"));
    EXPECT_EQ(getLayerKind(p, QStringLiteral("PLOTS")), QStringLiteral("TRAVAUX"));
    EXPECT_EQ(getLayerTypeCode(p, QStringLiteral("PLOTS")), 80);
    EXPECT_EQ(getLayerKind(p, QStringLiteral("Oss")), QStringLiteral("OSSUAIRE"));
    EXPECT_EQ(getLayerTypeCode(p, QStringLiteral("Oss")), 7);
    EXPECT_EQ(getLayerTypeCode(p, QStringLiteral("Divs")), 20);
    EXPECT_EQ(getLayerTypeCode(p, QStringLiteral("Cim")), 30);
    EXPECT_EQ(getLayerKind(p, QStringLiteral("Other")), QString());
    EXPECT_EQ(getLayerTypeCode(p, QStringLiteral("Other")), -1);
}

namespace {

// Builds the KALMORA section in memory. Values are read as UTF-8 so that accented text survives,
// while keys are plain Latin-1.
gis::GisIniFile project(std::initializer_list<std::pair<const char*, const char*>> keys) {
    gis::GisIniFile ini;
    for (const auto& [k, v] : keys)
        ini.writeString(QStringLiteral("KALMORA"), QString::fromLatin1(k), QString::fromUtf8(v));
    return ini;
}

} // namespace

// The project's levels move by one: DECOUP1 becomes the cemetery layer, DECOUP2 becomes DECOUP1
// and DECOUP3 becomes DECOUP2. Keys the section lacks are then checked for their default values.
TEST(MapParams, ProductSectionMapsLevelsAndDefaults) {
    TParamDict p = parseMapParams(QStringLiteral("ZAZ_LOGGER=ON;ZAZ_PROJET=x"));
    const auto ini = project({{"NAME_EMPLACEMENT", "Plots"},
                              {"FLD_EMPLACEMENT_ID_CARTO", "ID"},
                              {"NAME_DECOUP1", "Outline"},
                              {"FLD_DECOUP1_NOM", "CODE"},
                              {"NAME_DECOUP2", "Divisions"},
                              {"NAME_DECOUP3", "Rows"},
                              {"MAP_ORIENTATION", "0.0"}});
    // An empty callback is enough here, since the section holds no threshold that could fail.
    ASSERT_TRUE(readProjectParams(ini, p, {}));
    EXPECT_EQ(p.value(QStringLiteral("ZAZ_TOMBE_NOM_COUCHE")), QStringLiteral("Plots"));
    EXPECT_EQ(p.value(QStringLiteral("ZAZ_TOMBE_NOM_JOINT_COUCHE")), QStringLiteral("ID"));
    EXPECT_EQ(p.value(QStringLiteral("ZAZ_CIMETIERE_NOM_COUCHE")), QStringLiteral("Outline"));
    EXPECT_EQ(p.value(QStringLiteral("ZAZ_DECOUP1_NOM_COUCHE")), QStringLiteral("Divisions"));
    EXPECT_EQ(p.value(QStringLiteral("ZAZ_DECOUP2_NOM_COUCHE")), QStringLiteral("Rows"));
    EXPECT_EQ(p.value(QStringLiteral("ZAZ_TOMBE_NOM_EMPL")), QStringLiteral("NOM_EMPL"));
    EXPECT_EQ(p.value(QStringLiteral("ZAZ_CHAR_SEPARATOR_EMPLACEMENT")), QStringLiteral("/"));
    EXPECT_EQ(p.value(QStringLiteral("ZAZ_CIMETIERE_ALIAS")), QStringLiteral("Cimetière"));
    EXPECT_EQ(p.value(QStringLiteral("ZAZ_DECOUP3_ALIAS")), QStringLiteral("Subdivision 3"));
    EXPECT_EQ(p.value(QStringLiteral("ZAZ_MAPORIENTATION")), QStringLiteral("0.0"));
    EXPECT_EQ(p.value(QStringLiteral("ZAZ_ZOOM_LABEL")), QStringLiteral("0.005"));
    EXPECT_EQ(p.value(QStringLiteral("ZAZ_ZOOM_PRINT_WITH_MINIMAP")), QStringLiteral("0.01"));
    // The section has no LOGGER: the host's value is removed.
    EXPECT_FALSE(p.contains(QStringLiteral("ZAZ_LOGGER")));
}

// A section that names no location layer is passed over as a whole and still counts as success:
// its LOGGER=OFF does not replace the host's ON.
TEST(MapParams, SectionWithoutLocationsAddsNothing) {
    TParamDict p = parseMapParams(QStringLiteral("ZAZ_LOGGER=ON"));
    ASSERT_TRUE(readProjectParams(project({{"LOGGER", "OFF"}, {"MAP_ORIENTATION", "0"}}), p, {}));
    EXPECT_EQ(p.toLines(), QStringList{QStringLiteral("ZAZ_LOGGER=ON")});
}

// "0,005" fails because of its decimal comma. The key in the message is not always the key read:
// SEUIL_ZOOM_DECOUPAGE is reported as SEUIL_ZOOM_SUBDIV, so the table lists both.
TEST(MapParams, NonNumericThresholdNamesItsKey) {
    struct Case {
        const char* key;
        const char* named;
    } cases[] = {
        {"SEUIL_ZOOM_ETIQUETTES", "SEUIL_ZOOM_ETIQUETTES"},
        {"SEUIL_ZOOM_DECOUPAGE", "SEUIL_ZOOM_SUBDIV"},
        {"SEUIL_ZOOM_IMPRESSION_CARTE", "SEUIL_ZOOM_IMPRESSION_CARTE"},
    };
    for (const Case& c : cases) {
        TParamDict p;
        QStringList failures;
        EXPECT_FALSE(readProjectParams(project({{"NAME_EMPLACEMENT", "Plots"}, {c.key, "0,005"}}), p,
                                       [&](const QString& m) { failures << m; }));
        // Comparing whole lists also proves that the callback ran exactly once.
        EXPECT_EQ(failures, QStringList{QStringLiteral("La valeur n'est pas une valeur numérique valide (") +
                                        QString::fromLatin1(c.named) + QLatin1Char(')')});
        // What came before the failing key stays.
        EXPECT_EQ(p.value(QStringLiteral("ZAZ_TOMBE_NOM_COUCHE")), QStringLiteral("Plots"));
    }
}
