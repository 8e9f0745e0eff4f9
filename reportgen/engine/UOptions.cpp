/*
 * Loads the designer options from the registry into a record, driven by a table instead of code
 * per option. Each table row gives section, value name, type, default and a setter; LoadOptions
 * walks the rows, readOrDefault obtains one value and the setter stores it. Missing values are
 * written back as they are met, so loading can also change the registry. The tools list and the
 * image print mode are read separately, outside the table.
 */
#include "UOptions.h"

#include "UTrace.h"

#include <IniFiles.h>
#include <Registry.h>

#include <QDir>
#include <QVariant>

#include <functional>

namespace reportgen {

namespace {

// One row of the table. The type letter chooses how the default text is converted and which
// registry call is used, so it must agree with the type of the field behind the setter. A null
// defaultText stands for the library folder, known only at run time.
struct OptionValue {
    const char* section;
    const char* name;
    char type; // b, i, s
    const char* defaultText;
    std::function<void(St_Options&, const QVariant&)> set;
};

// Builds a setter from a pointer to member; T is deduced from the field, so the variant is
// converted to exactly that field's type.
template <class T> auto member(T St_Options::*field) {
    return [field](St_Options& o, const QVariant& v) { o.*field = v.value<T>(); };
}
// Same as above for a field inside the nested DefaultFont, which a pointer to a member of
// St_Options cannot reach directly.
template <class T> auto fontMember(T St_Font::*field) {
    return [field](St_Options& o, const QVariant& v) { o.DefaultFont.*field = v.value<T>(); };
}

// In the order of reading (the numbers of the settings' table).
const std::vector<OptionValue>& optionTable() {
    // Built once, at the first call. Row positions match the numbers noted beside the fields of
    // St_Options, so a new option belongs at the end to keep them valid.
    static const std::vector<OptionValue> table = {
        {"Options", "Enreg. Position", 'b', "0", member(&St_Options::SavePosition)},
        {"Options", "Grille Active", 'b', "1", member(&St_Options::GridActive)},
        {"Options", "Grille Visible", 'b', "0", member(&St_Options::GridVisible)},
        {"Options", "Grille X", 'i', "5", member(&St_Options::GridX)},
        {"Options", "Grille Y", 'i', "5", member(&St_Options::GridY)},
        {"Options", "Objet Inseccable", 'i', "10", member(&St_Options::UnbreakableSize)},
        {"Options", "Infos Enreg.", 'b', "0", member(&St_Options::InfoOnSave)},
        {"Options", "Infos Ouverture", 'b', "0", member(&St_Options::InfoOnOpen)},
        {"Options", "Position Explorateur", 'i', "2", member(&St_Options::ExplorerPosition)},
        {"Confirmations", "Insertion Bib.", 'b', "1", member(&St_Options::ConfirmLibraryInsert)},
        {"Confirmations", "Modification Champ", 'b', "1", member(&St_Options::ConfirmFieldChange)},
        {"Confirmations", "Sortie", 'b', "0", member(&St_Options::ConfirmExit)},
        {"Confirmations", "Sortie sans enreg.", 'b', "1", member(&St_Options::ConfirmExitUnsaved)},
        {"Confirmations", "Suppression Bib.", 'b', "1", member(&St_Options::ConfirmLibraryDelete)},
        {"Confirmations", "Suppression Champ", 'b', "1", member(&St_Options::ConfirmFieldDelete)},
        {"Confirmations", "Suppression Objet", 'b', "1", member(&St_Options::ConfirmObjetDelete)},
        {"Police par défaut", "Nom", 's', "Arial", fontMember(&St_Font::Name)},
        {"Police par défaut", "Taille", 'i', "11", fontMember(&St_Font::Size)},
        {"Police par défaut", "Couleur", 'i', "0", fontMember(&St_Font::Colour)},
        {"Police par défaut", "Gras", 'b', "0", fontMember(&St_Font::Bold)},
        {"Police par défaut", "Italique", 'b', "0", fontMember(&St_Font::Italic)},
        {"Police par défaut", "Souligné", 'b', "0", fontMember(&St_Font::Underline)},
        {"Police par défaut", "Barré", 'b', "0", fontMember(&St_Font::StrikeOut)},
        {"Paragraphes", "Alignement", 'i', "3", member(&St_Options::ParagraphAlignment)},
        {"Paragraphes", "Marques de Fin", 'b', "0", member(&St_Options::ParagraphMarks)},
        {"Bibliothèque", "Chemin", 's', nullptr, member(&St_Options::LibraryFolder)},
        {"Options", "Zoom Apercu", 'i', "0", member(&St_Options::PreviewZoom)},
        {"Options", "Impression Repères", 'b', "0", member(&St_Options::FoldingGuides)},
    };
    return table;
}

// Returns the stored value, or the default when there is none, after trying to write it. For
// "Grille X" missing from an open key, the text "5" becomes the integer 5, which is written and
// returned; the next load then finds it.
QVariant readOrDefault(registry::TRegistry& reg, const OptionValue& v, const QString& libraryFolder,
                       bool open) {
    // The table's names and defaults contain accented letters, so they are decoded as UTF-8.
    const QString name = QString::fromUtf8(v.name);
    const QString defaultText = v.defaultText ? QString::fromUtf8(v.defaultText) : libraryFolder;
    bool ok = false;
    const int defaultInt = defaultText.toInt(&ok);
    // A flag is true only for the text "1", and a number that does not convert becomes 0.
    const QVariant defaultValue = v.type == 'b'   ? QVariant(defaultText == QLatin1String("1"))
                                  : v.type == 'i' ? QVariant(ok ? defaultInt : 0)
                                                  : QVariant(defaultText);
    // Without an open key there is nothing to read or write, so the default is used for this run
    // only.
    if (!open)
        return defaultValue;
    try {
        if (reg.ValueExists(name)) {
            if (v.type == 'b')
                return reg.ReadBool(name);
            if (v.type == 'i')
                return reg.ReadInteger(name);
            // The kind is checked before reading text; a value of another kind stays in the
            // registry untouched and the default is used.
            if (reg.GetDataType(name) != registry::ValueKind::String)
                return defaultValue;
            return reg.ReadString(name);
        }
        if (v.type == 'b')
            reg.WriteBool(name, defaultValue.toBool());
        else if (v.type == 'i')
            reg.WriteInteger(name, defaultValue.toInt());
        else
            reg.WriteString(name, defaultValue.toString());
    } catch (const registry::RegistryError& e) {
        // A value of another type, or a store that cannot be written: the default holds.
        WriteTrace(QStringLiteral("LoadOptions : ") + e.message());
    }
    // Reached after a missing value was written and also after a caught failure, so the caller
    // gets a usable value either way.
    return defaultValue;
}

} // namespace

St_Options& Options() {
    static St_Options options;
    return options;
}

void LoadOptions(St_Options& options, const QString& libraryFolder) {
    for (const OptionValue& v : optionTable()) {
        // Each row opens its own section key, so a section that cannot be opened affects only its
        // own rows, which take their defaults.
        registry::TRegistry reg(registry::HKEY_CURRENT_USER);
        const bool open = reg.OpenKey(kOptionsKey + QString::fromUtf8(v.section), true);
        v.set(options, readOrDefault(reg, v, libraryFolder, open));
        reg.CloseKey();
    }
    registry::TRegistry menus(registry::HKEY_CURRENT_USER);
    if (!menus.OpenKey(kOptionsKey + QStringLiteral("Menus"), true))
        return;
    const QStringList names = menus.GetValueNames();
    // The table has ten rows; further values are left out.
    for (int i = 0; i < names.size() && i < int(options.Tools.size()); ++i) {
        // The first character of the value name is dropped for display, so "1Editor" shows as
        // "Editor", while the path is read under the full name. Rows beyond the last name found
        // keep what they held.
        options.Tools[size_t(i)].Name = names.at(i).mid(1);
        options.Tools[size_t(i)].Path = menus.ReadString(names.at(i));
    }
    menus.CloseKey();
}

void LoadOptions(const QString& libraryFolder) {
    LoadOptions(Options(), libraryFolder);
}

// An empty folder means the current directory at the time of the call. The file is opened anew
// each time, so edits to it count at the next call.
int ReadImagePrintMode(const QString& folder) {
    WriteTrace(QStringLiteral("Lecture de reportgen.ini"));
    const QString path = QDir(folder.isEmpty() ? QDir::currentPath() : folder)
                             .filePath(QStringLiteral("reportgen.ini"));
    return rtl::TMemIniFile(path).ReadInteger(QStringLiteral("Images"),
                                              QStringLiteral("ModeImpression"), 0);
}

} // namespace reportgen
