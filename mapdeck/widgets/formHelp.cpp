/*
 * Builds a read-only help window and fills it with the map's functions, each a bold title followed
 * by its instructions. The texts sit in two tables; initHelp writes the general one and, in work
 * mode, adds the one on work zones, choosing the wording by key mode. The constructor leaves the
 * editor empty, so initHelp has to run before there is anything to read. It can run again when the
 * mode changes, as it starts by clearing.
 */
#include "formHelp.h"

#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace mapdeck {

namespace {

// One help item. A null other marks an action whose instructions are the same in all key modes.
struct Entry {
    const char* title;
    const char* layoutOne; // key mode 1
    const char* other;     // any other key mode; null: the same text
};

// Shown in this order. In key mode 1 a plain drag moves the map and Alt selects; in the other
// modes it is the reverse, so the two texts of an entry have to be kept in step.
const Entry kEntries[] = {
    {"Déplacer la carte",
     "cliquer sur une zone et déplacer la souris en gardant le bouton enfoncé, puis relacher le "
     "bouton",
     "enfoncer la touche <Alt> puis cliquer sur une zone et déplacer la souris en gardant le "
     "bouton "
     "enfoncé, puis relacher le bouton"},
    {"Zoom Avant/Arrière",
     "utiliser la molette de la souris vers l'avant pour augmenter l'échelle et vers l'arrière "
     "pour "
     "diminuer",
     nullptr},
    {"Zoom sur une zone",
     "enfoncer les touches <Alt> et <MAJ> dessiner un rectangle en gardant le bouton de la souris "
     "enfoncé puis relacher le bouton",
     nullptr},
    {"Ouvrir la fiche concernant un emplacement", "double-cliquer sur l'emplacement souhaité",
     nullptr},
    {"Sélectionner un ou plusieurs emplacement(s)",
     "enfoncer la touche <Alt> et cliquer sur un emplacement ou dessiner un rectangle en gardant "
     "le "
     "bouton de la souris enfoncé au dessus des emplacements voulus",
     "cliquer sur un emplacement ou dessiner un rectangle en gardant le bouton de la souris "
     "enfoncé "
     "au dessus des emplacements voulus"},
    {"Cumuler une sélection d'emplacements",
     "enfoncer la toucher <MAJ> et cliquer sur des emplacements ou dessiner un rectangle en "
     "gardant "
     "le bouton de la souris enfoncé au dessus des emplacements voulus",
     "enfoncer la touche <MAJ> et cliquer sur des emplacements ou dessiner un rectangle en gardant "
     "le bouton de la souris enfoncé au dessus des emplacements voulus"},
    {"Supprimer une sélection",
     "faire un clic droit et sélectionner <Désélectionner tout> dans le menu contextuel", nullptr},
    {"Accès aux paramètres de la carte",
     "faire un clic droit sur la carte afin d'ouvrir le menu contextuel", nullptr},
};

const Entry kWorkEntries[] = {
    {"Création d'une zone de travaux",
     "Sélectionner l'outil Crayon dans la barre d'outils et dessiner la zone par clics successifs "
     "sur "
     "la carte et double-cliquer pour terminer la saisie ou faire un double-clic directement sur "
     "un "
     "emplacement",
     nullptr},
    {"Suppression d'une zone de travaux",
     "Sélectionner une zone de travaux et cliquer sur l'outil Gomme ou la touche Suppr du clavier",
     nullptr},
    {"Exclusion d'un emplacement d'une zone de travaux",
     "Sélectionner l'outil Exclusion (rectangle bordé de rouge) et cliquer sur l'emplacement à "
     "exclure en maintenant la touche <Alt> enfoncée",
     "Sélectionner l'outil Exclusion (rectangle bordé de rouge) et cliquer sur l'emplacement à "
     "exclure"},
};

} // namespace

TfrmHelp::TfrmHelp(QWidget* owner) : QWidget(owner, Qt::Tool) {
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Aide"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    editText = new QTextEdit(this);
    editText->setObjectName(QStringLiteral("editText"));
    editText->setReadOnly(true);
    // Set on the editor itself, this font replaces the one inherited from the window; the formats
    // in initHelp set no family, so the help text takes its family from here.
    editText->setFont(QFont(QStringLiteral("Comic Sans MS")));
    editText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    editText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(editText);
    resize(629, 255);
}

void TfrmHelp::initHelp(int touchMode, bool isDrawWorkMode) {
    editText->clear();
    // Holds the titles in the order shown and is emptied together with the editor, so that the two
    // agree after each call.
    written.clear();
    QTextCursor c(editText->document());
    QTextCharFormat title;
    title.setFontPointSize(13);
    title.setFontWeight(QFont::Bold);
    title.setForeground(Qt::blue);
    c.insertText(QStringLiteral("Aide sur les fonctions cartographiques"), title);
    c.insertText(QStringLiteral("\r\n\r\n"));
    QTextCharFormat regular;
    regular.setFontPointSize(10);
    regular.setFontWeight(QFont::Normal);
    regular.setForeground(Qt::black);
    QTextCharFormat bold = regular;
    bold.setFontWeight(QFont::Bold);
    auto write = [&](const Entry& e, bool first) {
        // The break comes before an entry, not after it, so the text does not end with an empty
        // line; the first entry needs none because the heading already ends with a blank line.
        if (!first)
            c.insertText(QStringLiteral("\r\n"), regular);
        const QString name = QString::fromUtf8(e.title);
        c.insertText(QStringLiteral("- ") + name + QStringLiteral(" :"), bold);
        // Key mode 2, for example, takes other for "Déplacer la carte" but falls back to layoutOne
        // for "Zoom Avant/Arrière", whose other is null.
        const char* text = touchMode == 1 || !e.other ? e.layoutOne : e.other;
        c.insertText(QStringLiteral(" ") + QString::fromUtf8(text), regular);
        written << name;
    };
    bool first = true;
    for (const Entry& e : kEntries) {
        write(e, first);
        first = false;
    }
    if (isDrawWorkMode) {
        // Together with the break that write puts before the first of these entries, this leaves
        // one blank line between the two lists.
        c.insertText(QStringLiteral("\r\n"), regular);
        for (const Entry& e : kWorkEntries)
            write(e, false);
    }
}

} // namespace mapdeck
