/*
 * Lays out a fixed-size window by hand, passes its field values to a TMapsyncRun and keeps the
 * exit code that run returns. The first show event leads to FormShow, which either fills the list
 * of data sources and waits for a click, or hides the fields and queues btnMAJClick itself. Both
 * ways meet in btnMAJClick, where the run works synchronously on the GUI thread and its callbacks
 * drive the label and the bar. passwordFile, appFolder and onRunEnd are read there, so the owner
 * has to set them before the run starts.
 */
#include "mapsync1.h"
#include "Dialogs.h"

#include "UMapsync.h"
#include "UMapsyncRun.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace mapsync {

namespace {
// A width without a height takes the height from the size hint (ComboBox1 is given 152 wide only);
// without a width adjustSize decides both.
template <typename W> W* place(W* w, int left, int top, int width = -1, int height = -1) {
    w->move(left, top);
    if (width > 0)
        w->resize(width, height > 0 ? height : w->sizeHint().height());
    else
        w->adjustSize();
    return w;
}
} // namespace

TfrmMapsync::TfrmMapsync(const QString& parameter, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_parameter(parameter) {
    setWindowTitle(QStringLiteral("Mise à jour de la cartographie Kalmora"));
    // Tahoma where installed; the condensed face keeps the designed positions elsewhere
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed")});
    font.setPointSize(8);
    setFont(font);
    setFixedSize(681, 140);
    Label4 = place(new QLabel(QStringLiteral("Source de données :"), this), 8, 11);
    ComboBox1 = place(new QComboBox(this), 113, 8, 152);
    ComboBox1->setEditable(true);
    Label2 = place(new QLabel(QStringLiteral("Nom utilisateur :"), this), 8, 50);
    EdtUserName = place(new QLineEdit(this), 98, 46, 167, 21);
    EdtUserName->setMaxLength(30);
    Label1 = place(new QLabel(QStringLiteral("Mot de passe  :"), this), 8, 77);
    edtPWD = place(new QLineEdit(this), 98, 73, 167, 21);
    edtPWD->setMaxLength(30);
    edtPWD->setEchoMode(QLineEdit::Password);
    Label5 = place(new QLabel(QStringLiteral("Schéma :"), this), 8, 103);
    EdtSchema = place(new QLineEdit(this), 98, 100, 167, 21);
    Label3 = place(new QLabel(QStringLiteral("Traitement en cours..."), this), 302, 74);
    Label3->hide();
    ProgressBar1 = place(new QProgressBar(this), 416, 72, 255, 17);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->hide();
    btnMAJ =
        place(new QPushButton(QStringLiteral("Lancer la mise à jour"), this), 443, 103, 147, 25);
    btnAnnuler = place(new QPushButton(QStringLiteral("Annuler"), this), 598, 103, 75, 25);
    connect(btnMAJ, &QPushButton::clicked, this, &TfrmMapsync::btnMAJClick);
    connect(btnAnnuler, &QPushButton::clicked, this, &TfrmMapsync::btnAnnulerClick);
    dialogs::FitToScreen(this);
}

void TfrmMapsync::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt sends a show event again after a hide or a minimise; without the flag that would start a
    // parameter run anew or fill the source list twice.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TfrmMapsync::FormShow() {
    QWidget* interactive[] = {Label4, ComboBox1, Label2, EdtUserName,
                              Label1, edtPWD,    btnMAJ, btnAnnuler};
    if (!parameterMode()) {
        for (QWidget* w : interactive)
            w->show();
        Label3->move(302, 74);
        ProgressBar1->setGeometry(416, 72, 255, 17);
        setFixedSize(681, 172);
        ComboBox1->addItems(Mapsync::GetDSNList({dtUSER, dtSYSTEM}, QString()));
        // Filling an empty combo box makes its first entry current; -1 goes back to "nothing
        // chosen", which btnMAJClick passes on as an empty dsn.
        ComboBox1->setCurrentIndex(-1);
        return;
    }
    for (QWidget* w : interactive)
        w->hide();
    Label3->move(3, 10);
    ProgressBar1->setGeometry(111, 8, 560, 17);
    // At 75 pixels high the window ends above Label5 (top 103) and EdtSchema (top 100), which the
    // loop does not hide.
    setFixedSize(681, 75);
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    // The zero timer lets the show event return first and starts the run from the event loop;
    // QCoreApplication::exit, called through onRunEnd, has no effect before that loop runs.
    QTimer::singleShot(0, this, &TfrmMapsync::btnMAJClick);
}

void TfrmMapsync::btnMAJClick() {
    if (m_running)
        return;
    m_running = true;
    TMapsyncRun run;
    run.parameter = m_parameter;
    run.passwordFile = passwordFile;
    run.pwd = edtPWD->text();
    run.user = EdtUserName->text();
    run.schem = EdtSchema->text();
    run.dsn =
        ComboBox1->currentIndex() >= 0 ? ComboBox1->itemText(ComboBox1->currentIndex()) : QString();
    run.appFolder = appFolder;
    run.onStart = [this] {
        Label3->show();
        ProgressBar1->show();
    };
    run.onProgress = [this](int p) {
        ProgressBar1->setValue(p);
        // The run blocks the event loop, so repaints are pumped here. User input stays queued
        // until the run is over, which keeps a click on btnAnnuler from closing the window
        // halfway.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    m_exitCode = run.run();
    m_running = false;
    if (m_exitCode == exOk) {
        Label3->hide();
        ProgressBar1->hide();
        close();
    }
    // Reached after success and failure alike, with m_exitCode stored and m_running already reset,
    // so the callback can rely on exitCode().
    if (onRunEnd)
        onRunEnd(m_exitCode);
}

void TfrmMapsync::btnAnnulerClick() {
    close();
}

} // namespace mapsync
