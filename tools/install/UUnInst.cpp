/*
 * Asks whether to remove the program named in Install.cnf and, on OUI, runs four removal steps,
 * writing each result beside its label. The constructor decides what the window can do: it offers
 * the removal only when the file was read, has no refused line and describes an installed program.
 * In the other cases Label_Question is left empty, and showEvent takes that as the sign to close
 * the window.
 */
#include "UUnInst.h"

#include "Dialogs.h"
#include "UInstallation.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

namespace install {

TF_UnInst::TF_UnInst(const QString& programFolder, QWidget* parent)
    : QDialog(parent), info_(std::make_unique<TInfoApp>()) {
    setFixedSize(484, 238);
    setWindowTitle(QStringLiteral("Desinstallation"));
    auto* top = new QWidget(this);
    top->setGeometry(0, 0, 484, 50);
    top->setAutoFillBackground(true);
    QPalette white = top->palette();
    white.setColor(QPalette::Window, Qt::white);
    top->setPalette(white);
    Label_App = new QLabel(top);
    Label_App->setGeometry(12, 8, 460, 34);
    QFont bold = Label_App->font();
    bold.setBold(true);
    Label_App->setFont(bold);

    PageControl = new QStackedWidget(this);
    PageControl->setGeometry(8, 56, 468, 176);
    auto* ask = new QWidget;
    QFont arial(QStringLiteral("Liberation Sans"));
    arial.setBold(true);
    auto* text = new QLabel(QStringLiteral("Voulez-vous supprimer le logiciel"), ask);
    text->setGeometry(0, 8, 468, 20);
    text->setAlignment(Qt::AlignCenter);
    text->setFont(arial);
    Label_Question = new QLabel(ask);
    Label_Question->setGeometry(0, 32, 468, 70);
    Label_Question->setAlignment(Qt::AlignCenter);
    Label_Question->setWordWrap(true);
    Label_Question->setFont(arial);
    BT_Oui = new QPushButton(QStringLiteral("OUI"), ask);
    BT_Oui->setGeometry(140, 120, 80, 28);
    BT_Non = new QPushButton(QStringLiteral("NON"), ask);
    BT_Non->setGeometry(248, 120, 80, 28);
    PageControl->addWidget(ask);

    auto* work = new QWidget;
    auto* running = new QLabel(QStringLiteral("Suppression en cours ..."), work);
    running->setGeometry(0, 4, 300, 18);
    QPalette red = running->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    running->setPalette(red);
    running->setFont(arial);
    Label1 = new QLabel(QStringLiteral("Suppression des raccourcis"), work);
    Label2 = new QLabel(QStringLiteral("Suppression des composants"), work);
    Label3 = new QLabel(QStringLiteral("Suppression des fichiers"), work);
    Label4 = new QLabel(QStringLiteral("Suppression des clés du registre"), work);
    int y = 30;
    // Rows are 24 pixels apart, at 30, 54, 78 and 102; the last ends at 120, above the Quitter
    // button at 140.
    for (QLabel* l : {Label1, Label2, Label3, Label4}) {
        l->setGeometry(16, y, 440, 18);
        y += 24;
    }
    BT_Quitter = new QPushButton(QStringLiteral("Quitter"), work);
    BT_Quitter->setGeometry(380, 140, 80, 28);
    // Hidden until BT_OuiClick has finished, because events are handled between the steps and a
    // click could close the window halfway.
    BT_Quitter->setVisible(false);
    PageControl->addWidget(work);
    PageControl->setCurrentIndex(0);

    connect(BT_Oui, &QPushButton::clicked, this, &TF_UnInst::BT_OuiClick);
    connect(BT_Non, &QPushButton::clicked, this, &QDialog::reject);
    connect(BT_Quitter, &QPushButton::clicked, this, &QDialog::accept);

    // On this return the question has not been given a text yet, so the window closes as soon as
    // it is shown.
    if (info_->Read(QDir(programFolder).filePath(QStringLiteral("Install.cnf")), programFolder) <
        0) {
        dialogs::MessageBox(this, QStringLiteral("Le fichier de paramètres n'a pas été trouvé"),
                            QStringLiteral("Desinstallation"),
                            dialogs::MB_OK | dialogs::MB_ICONERROR);
        return;
    }
    // Checked before IsInstalled, so a refused file is never offered for removal, even when its
    // program is installed. ControlLine is the number shown to the user; 0 or less lets the file
    // pass.
    if (info_->ControlLine > 0) {
        refused_ = true;
        Label_App->setText(QStringLiteral("Le fichier de paramètres est refusé."));
        Label_Question->clear();
        BT_Oui->setVisible(false);
        BT_Non->setVisible(false);
        dialogs::MessageBox(
            this,
            QStringLiteral("La ligne %1 du fichier Install.cnf contient un caractère "
                           "de contrôle : la désinstallation est refusée.")
                .arg(info_->ControlLine),
            QStringLiteral("Desinstallation"), dialogs::MB_OK | dialogs::MB_ICONERROR);
        return;
    }
    if (info_->IsInstalled()) {
        Label_App->setText(info_->Nom + QStringLiteral(" Version ") + info_->Version);
        Label_Question->setText(info_->Nom + QStringLiteral(" Version ") + info_->Version +
                                QStringLiteral("\r\ndu dossier ") + info_->RepDest +
                                QStringLiteral(" ?"));
        // Set on this path alone, together with a question text that keeps showEvent from closing
        // the window.
        offered_ = true;
        return;
    }
    Label_App->setText(QStringLiteral("Le logiciel n'est pas installé."));
    Label_Question->clear();
    BT_Oui->setVisible(false);
    BT_Non->setVisible(false);
    dialogs::MessageBox(this, QStringLiteral("Le logiciel n'est pas installé."),
                        QStringLiteral("Desinstallation"),
                        dialogs::MB_OK | dialogs::MB_ICONINFORMATION);
}

TF_UnInst::~TF_UnInst() = default;

// The rejection is queued with a zero delay, so it runs from the event loop after the show has
// finished, not in the middle of it.
void TF_UnInst::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (Label_Question->text().isEmpty())
        QTimer::singleShot(0, this, &QDialog::reject);
}

// Each step runs whatever the one before returned, so one failure does not keep the rest from
// being tried. Components are unregistered before the files are removed, while those files are
// still in place. The results appear only in the labels: Quitter accepts the dialog even after
// "Echec".
void TF_UnInst::BT_OuiClick() {
    PageControl->setCurrentIndex(1);
    // The step has already run when mark is called, since its result is an argument. Handling
    // events here shows that result before the next step blocks the window.
    auto mark = [](QLabel* label, bool ok) {
        label->setText(label->text() +
                       (ok ? QStringLiteral("   ... Terminé") : QStringLiteral("   ... Echec")));
        QApplication::processEvents();
    };
    QApplication::processEvents();
    mark(Label1, RemoveShortcuts(*info_));
    mark(Label2, RegisterComponents(*info_, true));
    mark(Label3, RemoveFiles(*info_));
    mark(Label4, RemoveRegistry(*info_));
    BT_Quitter->setVisible(true);
}

} // namespace install
