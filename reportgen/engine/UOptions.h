// The designer options: 28 values below the current user's key "\SoftWare\Quorvel\reportgen\",
// one subkey per section, read at each run into one library-wide record; a value that is missing
// is written with its default. Also the tools entries ("Menus") and the settings file
// "reportgen.ini" of the current folder. Registry failures leave the defaults in force.
#pragma once

#include <QString>

#include <array>

namespace reportgen {

struct St_Font {
    QString Name = QStringLiteral("Arial");
    int Size = 11;
    int Colour = 0;
    bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
};

struct St_Tool {
    QString Name;
    QString Path;
};

struct St_Options {
    bool SavePosition = false;        // 0  Enreg. Position
    int PreviewZoom = 0;              // 26 Zoom Apercu
    bool InfoOnOpen = false;          // 7  Infos Ouverture
    bool InfoOnSave = false;          // 6  Infos Enreg.
    int ExplorerPosition = 2;         // 8  Position Explorateur
    bool GridActive = true;           // 1  Grille Active
    bool GridVisible = false;         // 2  Grille Visible
    int GridX = 5;                    // 3  Grille X
    int GridY = 5;                    // 4  Grille Y
    int UnbreakableSize = 10;         // 5  Objet Inseccable
    bool ConfirmExit = false;         // 11 Sortie
    bool ConfirmExitUnsaved = true;   // 12 Sortie sans enreg.
    bool ConfirmLibraryInsert = true; // 9 Insertion Bib.
    bool ConfirmLibraryDelete = true; // 13 Suppression Bib.
    bool ConfirmObjetDelete = true;   // 15 Suppression Objet
    bool ConfirmFieldChange = true;   // 10 Modification Champ
    bool ConfirmFieldDelete = true;   // 14 Suppression Champ
    St_Font DefaultFont;              // 16 to 22
    int ParagraphAlignment = 3;       // 23 Alignement
    bool ParagraphMarks = false;      // 24 Marques de Fin
    QString LibraryFolder;            // 25 Bibliothèque\Chemin
    std::array<St_Tool, 10> Tools;
    bool FoldingGuides = false; // 27 Impression Repères
};

// The library-wide record.
St_Options& Options();

// The key below the current user's hive that holds the sections.
inline const QString kOptionsKey = QStringLiteral("\\SoftWare\\Quorvel\\reportgen\\");

// Reads the 28 values (writing the missing ones with their defaults; value 25 defaults to the
// library folder) and the tools entries into options.
void LoadOptions(St_Options& options, const QString& libraryFolder);
void LoadOptions(const QString& libraryFolder);

// "[Images] ModeImpression" of "reportgen.ini" in the folder (the current one by default); 0.
int ReadImagePrintMode(const QString& folder = QString());

} // namespace reportgen
