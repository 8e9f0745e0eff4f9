// plandesk-manual <file.pdf>: writes the plan editor's French help, "ManuelKalmoraPlan.pdf",
// which the help command opens beside the library.
#include "UProgramArgs.h"

#include <QFile>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <cstdio>

namespace {

// A raw string, so quotes and line breaks need no escapes, but the text must not contain a closing
// parenthesis directly followed by a double quote, which would end it. HTML folds white space, so
// the line breaks here do not show in the PDF. Only tags that QTextDocument knows have an effect.
const char* const kManual = R"(
<h1>Kalmora Plan</h1>
<p><i>Éditeur du plan des cimetières &mdash; aide de l'utilisateur</i></p>
<h2>Ouvrir le plan</h2>
<p>Le plan s'ouvre depuis le logiciel de gestion du cimetière. Un seul poste à la fois peut modifier
le plan : si un autre poste l'a ouvert, un message l'indique et
le plan ne s'ouvre pas. Le verrou est rendu à la fermeture.</p>
<h2>Les palettes « Outils »</h2>
<p>La palette simple propose la sélection, le déplacement de la carte, la mesure, la rotation d'un
emplacement, la création d'un emplacement polygonal ou rectangulaire, la suppression, les vues
précédente et suivante, l'annulation et le rétablissement. La palette experte ajoute les guides,
les guides perpendiculaires et parallèles et les emplacements en ligne.</p>
<h2>Dessiner un emplacement</h2>
<ul>
<li>Choisir l'outil, cliquer chaque sommet, terminer par un double clic.</li>
<li>Avec la capture (menu « Capture »), les sommets s'accrochent aux emplacements voisins.</li>
<li>Une forme qui se croise elle-même est refusée : « Forme incorrecte ».</li>
</ul>
<h2>Créer des rangées d'emplacements</h2>
<ol>
<li>Tracer un guide, puis le sélectionner.</li>
<li>Choisir « Création d'emplacements en ligne » et tracer le côté de la construction le long du guide.</li>
<li>Dans « Création des emplacements », indiquer le nombre de rangs, d'emplacements par rang, les
distances et les identifiants (ou la numérotation automatique).</li>
<li>Cocher « Créer les emplacements dans Kalmora » pour les créer aussi dans la base.</li>
</ol>
<h2>Modifier un emplacement</h2>
<p>Un double clic ouvre les sommets de l'emplacement ; faire glisser un sommet, puis « Valider les
modifications » ou « Annuler les modifications » dans le menu contextuel. Un emplacement
sélectionné se déplace en le faisant glisser ; l'outil de rotation le fait tourner.</p>
<h2>Inspecteur et anomalies</h2>
<p>L'inspecteur montre l'emplacement ou le découpage sélectionné ; appuyer sur Entrée ou Tab
pour enregistrer une valeur. La fenêtre « Anomalies » liste les emplacements aux identifiants
identiques, au découpage non conforme ou sans identifiant.</p>
<h2>Navigation</h2>
<p>La molette zoome autour du pointeur ; Maj et un glissé sélectionnent dans un rectangle ;
Alt et un glissé déplacent la carte (ou tracent un rectangle selon le réglage des touches).</p>
)";

} // namespace

// Ends with 0 once the help is printed, 1 when the file cannot be opened for writing, and the
// usage code when the argument count is wrong.
int main(int argc, char** argv) {
    const QString usage = QStringLiteral(
        "Usage : plandesk-manual <fichier.pdf>\n"
        "Écrit l'aide de l'éditeur de plan (plandesk.so) en PDF ; la commande d'aide ouvre\n"
        "ManuelKalmoraPlan.pdf à côté de la bibliothèque.\n"
        "Exemple : plandesk-manual build/bin/ManuelKalmoraPlan.pdf");
    const QStringList given = commun::ProgramArguments(argc, argv);
    // A negative result means go on; anything else is the exit code to return.
    if (const int rc = commun::CheckProgramArguments(given, usage); rc >= 0)
        return rc;
    // The list leaves out the program name, so one entry is exactly the PDF path. The test comes
    // before any file is touched.
    if (given.size() != 1) {
        commun::PrintError(QStringLiteral("plandesk-manual : il faut le fichier PDF à écrire\n") +
                           usage);
        return commun::UsageExitCode;
    }
    // Laying out text needs a QGuiApplication for its fonts, and offscreen lets that start without
    // a display. The variable must be set before the constructor reads it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    {
        // A file that cannot be written is a failure, not a silent empty run.
        QFile target(given[0]);
        if (!target.open(QIODevice::WriteOnly)) {
            commun::PrintError(QStringLiteral("plandesk-manual : impossible d'écrire ") + given[0]);
            return 1;
        }
    }
    QPdfWriter pdf(given[0]);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setTitle(QStringLiteral("Kalmora Plan - aide"));
    // Resolution, page size and margins all have to be set before the width and height are read
    // below. A4 less 20 mm on each side leaves 170 by 257 mm, about 482 by 728 units.
    pdf.setResolution(72); // one device unit a point, as the text is laid out
    pdf.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("Liberation Sans"), 11));
    doc.setHtml(QString::fromUtf8(kManual));
    // Gives the text the printable area as its page, so print() keeps these page breaks. Without a
    // size, Qt would paginate by itself and add margins of its own inside those of the writer.
    doc.setPageSize(QSizeF(pdf.width(), pdf.height()));
    doc.print(&pdf);
    return 0;
}
