// The wedding anniversaries of the register's labels.
#include "UMajCorsalis.h"

namespace dbupgrade {

// Builds the pairs of year and name on the first call and returns the same list from then on. The
// year is kept as text because AddWeddingAnniversaryLabels compares it with the codes read from
// CSL_LIB.
const std::vector<std::pair<QString, QString>>& TMajCorsalis::WeddingAnniversaries() {
    // A static local filled by a lambda is initialised once, so the returned reference stays valid
    // after the call.
    static const std::vector<std::pair<QString, QString>> list = [] {
        // A name's place gives its year, so a name put in the middle shifts the ones after it.
        // Names are not unique: "de Cire" stands for both 4 and 79 years.
        static const char* const names[] = {
            "de Coton",      "de Cuir",        "de Froment",      "de Cire",
            "de Bois",       "de Chypre",      "de Laine",        "de Coquelicot",
            "de Faïence",    "d'Etain",        "de Corail",       "de Soie",
            "de Muguet",     "de Plomb",       "de Cristal",      "de Saphir",
            "de Rose",       "de Turquoise",   "de Cretonne",     "de Porcelaine",
            "d'Opale",       "de Bronze",      "de Béryl",        "de Satin",
            "d'Argent",      "de Jade",        "d'Acajou",        "de Nickel",
            "de Velours",    "de Perle",       "de Basane",       "de Cuivre",
            "de Porphyre",   "d'Ambre",        "de Rubis",        "de Mousseline",
            "de Papier",     "de Mercure",     "de Crêpe",        "d'Emeraude",
            "de Fer",        "de Nacre",       "de Flanelle",     "de Topaze",
            "de Vermeil",    "de Lavande",     "de Cachemire",    "d'Améthyste",
            "de Cèdre",      "d'Or",           "de Camélia",      "de Tourmaline",
            "de Merisier",   "de Zibeline",    "d'Orchidée",      "de Lapis-lazulis",
            "d'Azalée",      "d'Erable",       "de Vison",        "de Diamant",
            "de Platane",    "d'Ivoire",       "de Lilas commun", "d'Astrakan",
            "de Palissandre", "de Jasmin",     "de Chinchilla",   "de Granit",
            "de Mélèze",     "de Platine",     "d'Ocre",          "de Titane",
            "de Fonte",      "de Sienne",      "d'Albâtre",       "de Zinc",
            "de Silice",     "d'Ebène",        "de Cire",         "de Chêne",
            "d'Uranium",     "de Granite",     "d'Iridium",       "d'Eau"};
        std::vector<std::pair<QString, QString>> out;
        for (int i = 0; i < 84; ++i) {
            // Index 49 (d'Or) gives 50 years; from index 80 the years go by fives, so 80 gives 85
            // and 83 gives 100.
            const int years = i < 80 ? i + 1 : 85 + (i - 80) * 5;
            out.emplace_back(QString::number(years), QString::fromUtf8(names[i]));
        }
        return out;
    }();
    return list;
}

} // namespace dbupgrade
