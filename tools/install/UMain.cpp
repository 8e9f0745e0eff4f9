/*
 * Builds the installation window, three stacked pages beside a step list painted from the form's
 * state, and reads Install.cnf into info_. The Install button runs the whole installation in one
 * blocking call: Bt_InstallClick gives Run a set of callbacks that change the step, the page, the
 * counts, the progress bar and the report. With Silencieux set, the first show starts a timer that
 * clicks the same button. The outcome is left in failed_ and in the dialog's result.
 */
#include "UMain.h"

#include "Dialogs.h"
#include "UBrowseForFolder.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>

namespace install {

namespace {

// Our step pictures: a green tick for a step done, a blue arrow for the current one.
QPixmap stepPicture(bool done) {
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    if (done) {
        g.setPen(QPen(QColor(0, 140, 60), 2.5));
        g.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(7, 12), QPointF(13, 4)}));
    } else {
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(30, 80, 200));
        g.drawPolygon(QPolygonF({QPointF(3, 3), QPointF(13, 8), QPointF(3, 13)}));
    }
    return p;
}

QPixmap bannerPicture() {
    QPixmap p(48, 48);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(QColor(70, 110, 170));
    g.setPen(Qt::NoPen);
    g.drawRoundedRect(QRectF(6, 14, 36, 28), 4, 4);
    g.setBrush(QColor(250, 250, 250));
    g.drawRect(QRectF(12, 6, 24, 18));
    g.setPen(QPen(QColor(70, 110, 170), 3));
    g.drawLine(QPointF(24, 9), QPointF(24, 21));
    g.drawLine(QPointF(19, 16), QPointF(24, 21));
    g.drawLine(QPointF(29, 16), QPointF(24, 21));
    return p;
}

// Looks up the state in the form while painting, not in the items, so a step change needs only a
// repaint. Grey rows get no picture, even when the installation has passed them.
class StepDelegate : public QStyledItemDelegate {
public:
    explicit StepDelegate(TF_Main* form) : QStyledItemDelegate(form), form_(form) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int i = index.row();
        const bool grey = form_->StepGreyed(i);
        QFont f = option.font;
        f.setBold(true);
        p->save();
        p->setFont(f);
        p->setPen(grey ? QColor(150, 150, 150) : QColor(0, 0, 0));
        const QRect r = option.rect;
        p->drawText(r.adjusted(20, 1, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                    index.data().toString());
        // The 16-pixel picture is centred in height: in a 32-pixel row it starts (32 - 16) / 2 = 8
        // pixels down. It ends at x = 18, just before the text at 20.
        if (!grey && i < form_->CurrentStep())
            p->drawPixmap(r.left() + 2, r.top() + (r.height() - 16) / 2, stepPicture(true));
        else if (!grey && i == form_->CurrentStep())
            p->drawPixmap(r.left() + 2, r.top() + (r.height() - 16) / 2 + 1, stepPicture(false));
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // LB_Action is 7 * 32 + 4 pixels high and has no scroll bars, so taller rows or an eighth
        // step would be cut off.
        return {200, 32};
    }

private:
    TF_Main* form_;
};

QLabel* addText(QWidget* page, const QString& text, int x, int y, int w = 228, int h = 32) {
    auto* l = new QLabel(text, page);
    l->setWordWrap(true);
    l->setGeometry(x, y, w, h);
    return l;
}

} // namespace

// A text's position is its step number. StepGreyed tests 5 and 6 for the shortcuts and the
// components, so inserting or moving a text means changing those numbers too.
const QStringList& TF_Main::StepTexts() {
    static const QStringList steps{"Sélection des dossiers",       "Liste fichiers source",
                                   "Liste fichiers destination",   "Comparaison des listes",
                                   "Copie des fichiers",           "Création des raccourcis",
                                   "Enregistrement des composants"};
    return steps;
}

// The widgets and the installation object exist before the settings are read, so a failed Read can
// return early and still leave a window that opens, with its Install button disabled.
TF_Main::TF_Main(bool update, const QString& programFolder, const QString& installerPath,
                 QWidget* parent)
    : QDialog(parent), info_(std::make_unique<TInfoApp>()), update_(update),
      installer_(installerPath) {
    setFixedSize(484, 504);
    auto* top = new QWidget(this);
    top->setGeometry(0, 0, 484, 65);
    top->setAutoFillBackground(true);
    QPalette white = top->palette();
    white.setColor(QPalette::Window, Qt::white);
    top->setPalette(white);
    Label_App = new QLabel(top);
    Label_App->setGeometry(12, 8, 400, 50);
    Label_App->setWordWrap(true);
    QFont bold = Label_App->font();
    bold.setBold(true);
    Label_App->setFont(bold);
    auto* image2 = new QLabel(top);
    image2->setGeometry(424, 8, 48, 48);
    image2->setPixmap(bannerPicture());

    LB_Action = new QListWidget(this);
    LB_Action->setGeometry(6, 73, 238, 7 * 32 + 4);
    LB_Action->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LB_Action->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LB_Action->setItemDelegate(new StepDelegate(this));
    // Disabled so that the rows cannot be selected; StepDelegate picks its own colours, so this
    // does not grey the text.
    LB_Action->setEnabled(false);
    LB_Action->setFrameShape(QFrame::NoFrame);

    // Pages are numbered by the order of addWidget: 0 folders, 1 progress, 2 report.
    // Bt_InstallClick depends on 1 being the progress page.
    PageControl = new QStackedWidget(this);
    PageControl->setGeometry(248, 73, 228, 370);
    auto* folders = new QWidget;
    GroupSrc = new QGroupBox(QStringLiteral("Dossiers source"), folders);
    GroupSrc->setGeometry(0, 0, 226, 110);
    Label_Src = new QLabel(GroupSrc);
    Label_Src->setGeometry(8, 22, 210, 40);
    Label_Src->setWordWrap(true);
    Bt_FolderSRC = new QPushButton(QStringLiteral("Parcourrir..."), GroupSrc);
    Bt_FolderSRC->setGeometry(126, 72, 92, 26);
    Bt_FolderSRC->setProperty("Tag", 1);
    GroupDest = new QGroupBox(QStringLiteral("Dossiers destination"), folders);
    GroupDest->setGeometry(0, 120, 226, 110);
    Label_Dest = new QLabel(GroupDest);
    Label_Dest->setGeometry(8, 22, 210, 40);
    Label_Dest->setWordWrap(true);
    Bt_FolderDST = new QPushButton(QStringLiteral("Parcourrir..."), GroupDest);
    Bt_FolderDST->setGeometry(126, 72, 92, 26);
    Bt_FolderDST->setProperty("Tag", 2);
    PageControl->addWidget(folders);

    auto* progress = new QWidget;
    addText(progress, QStringLiteral("Nombre de fichiers dans le dossier source : "), 0, 4);
    Label_NbSrc = addText(progress, {}, 0, 34);
    addText(progress, QStringLiteral("Nombre de fichies dans le dossier destination : "), 0, 64);
    Label_NbDest = addText(progress, {}, 0, 94);
    addText(progress, QStringLiteral("Nombre de fichiers a copier : "), 0, 124);
    Label_NbCopy = addText(progress, {}, 0, 148);
    Label_TxtCopy = addText(progress, QStringLiteral("Copie en cours"), 0, 184);
    ProgressBar = new QProgressBar(progress);
    ProgressBar->setGeometry(0, 222, 226, 20);
    ProgressBar->setMinimum(0);
    ProgressBar->setValue(0);
    addText(progress, QStringLiteral("Nombre de fichiers copiés :"), 0, 252, 170);
    Label_NbCopier = addText(progress, {}, 172, 252, 56);
    PageControl->addWidget(progress);

    auto* report = new QWidget;
    // One line, ending where the report begins.
    addText(report, QStringLiteral("Installation terminée."), 0, 8, 228, 24);
    Memo = new QPlainTextEdit(report);
    Memo->setGeometry(0, 32, 226, 330);
    Memo->setReadOnly(true);
    PageControl->addWidget(report);

    auto* bottom = new QWidget(this);
    bottom->setGeometry(0, 452, 484, 52);
    bottom->setAutoFillBackground(true);
    bottom->setPalette(white);
    Bt_Install = new QPushButton(QStringLiteral("Installer"), bottom);
    Bt_Install->setGeometry(290, 12, 88, 28);
    // Tag 0 means that a click installs; Bt_InstallClick sets 1 after a completed run, and the
    // button then closes the window.
    Bt_Install->setProperty("Tag", 0);
    Bt_Quitter = new QPushButton(QStringLiteral("Quitter"), bottom);
    Bt_Quitter->setGeometry(386, 12, 88, 28);
    Timer1 = new QTimer(this);
    Timer1->setInterval(10);

    connect(Bt_FolderSRC, &QPushButton::clicked, this, &TF_Main::Bt_FolderClick);
    connect(Bt_FolderDST, &QPushButton::clicked, this, &TF_Main::Bt_FolderClick);
    connect(Bt_Install, &QPushButton::clicked, this, &TF_Main::Bt_InstallClick);
    connect(Bt_Quitter, &QPushButton::clicked, this, &QDialog::reject);
    // Stopped first, since the click does not return until the installation ends and events can be
    // handled meanwhile: a running 10 ms timer could click again.
    connect(Timer1, &QTimer::timeout, this, [this] {
        Timer1->stop();
        Bt_Install->click();
    });
    // Drawn for a 484x504 client area: a smaller (or scaled) screen scrolls it instead of cutting
    // off the buttons.
    dialogs::FitToScreen(this);

    Label_NbSrc->setText(QStringLiteral("En attente"));
    Label_NbDest->setText(QStringLiteral("En attente"));
    Label_NbCopy->setText(QStringLiteral("En attente"));
    Label_NbCopier->setText(QStringLiteral("0"));
    PageControl->setCurrentIndex(0);
    // Made before the early return below, so Installation() has an object even when Read fails.
    // info_ is declared first in the class and is therefore destroyed after it.
    installation_ = std::make_unique<TInstallation>(*info_, update_, installer_);

    if (info_->Read(QDir(programFolder).filePath(QStringLiteral("Install.cnf")), programFolder) <
        0) {
        Bt_Install->setEnabled(false);
        Label_App->setText(QStringLiteral("Le fichier de paramètres n'a pas été trouvé"));
        dialogs::MessageBox(this, QStringLiteral("Le fichier de paramètres n'a pas été trouvé"),
                            QStringLiteral("Installation"), dialogs::MB_OK | dialogs::MB_ICONERROR);
        return;
    }
    // Stays false after a failed Read, which keeps showEvent from starting a silent installation.
    loaded_ = true;
    setWindowTitle((update_ ? QStringLiteral("Mise à jour ") : QStringLiteral("Installation ")) +
                   info_->Nom);
    Label_Src->setText(info_->RepSrc);
    Label_Dest->setText(info_->RepDest);
    Label_App->setText(info_->Nom + u' ' + info_->Version);
    LB_Action->addItems(StepTexts());
}

TF_Main::~TF_Main() = default;

bool TF_Main::StepGreyed(int index) const {
    if (index == 5)
        return info_->Raccourcis.isEmpty() || update_;
    if (index == 6)
        return info_->Register.isEmpty();
    return false;
}

// Schedules a repaint rather than painting at once, so the arrow moves when events are next
// handled.
void TF_Main::setStep(int step) {
    step_ = step;
    LB_Action->viewport()->update();
}

// A silent installation starts from the timer, not from here, so that the show event can finish
// first. activated_ limits this to the first show: hiding and showing the window again does not
// start it anew.
void TF_Main::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!activated_ && loaded_ && Bt_Install->property("Tag").toInt() == 0 && info_->Silencieux)
        Timer1->start();
    activated_ = true;
}

// sender() is the clicked button only when a signal calls this slot; a direct call has no sender
// to read Tag from.
void TF_Main::Bt_FolderClick() {
    const bool source = sender()->property("Tag").toInt() == 1;
    TBrowseForFolder b;
    b.NewDialogStyle = true;
    b.EditBox = true;
    b.Title = source ? QStringLiteral("Sélection du dossier source")
                     : QStringLiteral("Sélection du dossier de destination");
    b.Path = source ? info_->RepSrc : info_->RepDest;
    if (!b.Execute())
        return;
    // The chosen folder is stored with a trailing slash: "/srv/app" becomes "/srv/app/", while "/"
    // stays as it is. Cancelling has returned above, with the folder and its label unchanged.
    QString chosen = b.Path;
    if (!chosen.endsWith(u'/'))
        chosen += u'/';
    (source ? info_->RepSrc : info_->RepDest) = chosen;
    (source ? Label_Src : Label_Dest)->setText(chosen);
}

void TF_Main::Bt_InstallClick() {
    if (Bt_Install->property("Tag").toInt() > 0) {
        accept();
        return;
    }
    Memo->clear();
    TInstallUi ui;
    ui.SetStep = [this](int s) { setStep(s); };
    ui.SetPage = [this](int p) { PageControl->setCurrentIndex(p); };
    ui.SetSourceCount = [this](const QString& t) { Label_NbSrc->setText(t); };
    ui.SetDestinationCount = [this](const QString& t) { Label_NbDest->setText(t); };
    ui.SetCopyCount = [this](const QString& t) { Label_NbCopy->setText(t); };
    ui.SetCopiedCount = [this](const QString& t) { Label_NbCopier->setText(t); };
    ui.SetCopyText = [this](const QString& t) { Label_TxtCopy->setText(t); };
    ui.AddReportLine = [this](const QString& t) { Memo->appendPlainText(t); };
    // StepProgress adds one at a time from the 0 set here, so m = 40 takes 40 calls to fill the
    // bar. Qt shows a busy bar when m is 0.
    ui.SetProgressMaximum = [this](int m) {
        ProgressBar->setMaximum(m);
        ProgressBar->setValue(0);
    };
    ui.StepProgress = [this] { ProgressBar->setValue(ProgressBar->value() + 1); };
    // Run works on the GUI thread, so the window needs this to be redrawn before it ends. It also
    // lets clicks through, which is why the buttons are locked during the work.
    ui.ProcessMessages = [] { QApplication::processEvents(); };
    // The buttons are locked when the progress page first appears, not before Run, so a run that
    // stops earlier leaves them as they were. started is captured by reference, so the callback
    // must not be used after this method returns.
    bool started = false;
    ui.SetPage = [this, &started](int p) {
        if (p == 1 && !started) {
            started = true;
            Bt_Install->setEnabled(false);
            Bt_Quitter->setVisible(false);
        }
        PageControl->setCurrentIndex(p);
    };
    const bool done = installation_->Run(ui);
    // A file that could not be copied does not stop the installation, but the exit code says it.
    failed_ = !done || installation_->CopyErrors > 0;
    if (!done) {
        // A silent installation has no one to try again: it ends, and the exit code tells it.
        if (info_->Silencieux) {
            reject();
            return;
        }
        // Tag is still 0, so another click calls Run again on the same installation object.
        Bt_Install->setEnabled(true);
        Bt_Quitter->setVisible(true);
        return;
    }
    // This button now does the closing; Bt_Quitter, hidden when the progress page came, is not
    // shown again.
    Bt_Install->setProperty("Tag", 1);
    Bt_Install->setText(QStringLiteral("Quitter"));
    Bt_Install->setEnabled(true);
    GroupSrc->setVisible(true);
    GroupDest->setVisible(true);
    if (info_->Silencieux)
        accept();
}

} // namespace install
