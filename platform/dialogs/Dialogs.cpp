/*
 * Turns each prompt of the program into a Request and gets its Answer through ask(), which turns
 * to an installed Responder first, then to a real Qt dialog, and otherwise records the request and
 * returns a default answer. The same functions build a box for a live dialog and for a picture
 * taken of it, so both look alike. The installed responder and the headless history are shared
 * between threads under one mutex. The remaining code grabs windows as images, keeps windows
 * within the screen by scrolling their content and correcting their frame, loads Qt's French
 * texts, and works out folders and file filters for the file dialogs.
 */
#include "Dialogs.h"

#include "RtlOwnFile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMainWindow>
#include <QMessageBox>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QStandardPaths>
#include <QStyle>
#include <QThread>
#include <QTranslator>
#include <QVBoxLayout>
#include <QWindow>

#include <memory>

namespace dialogs {

namespace {

// Created on first use, so it is ready even if a static object elsewhere asks a question during
// start-up. It guards both variables below and is not recursive: no code holding it may call
// responder() or headlessHistory().
QMutex& stateLock() {
    static QMutex m;
    return m;
}
// Not owned: nothing here deletes it, so whoever installs a responder must keep it alive until it
// has been replaced.
Responder* g_responder = nullptr;
// Gains one entry for each request that got the default answer in ask(), until
// clearHeadlessHistory() empties it.
QList<Request> g_headless;

// An unattended run (the demo) names a file in KALMORA_UNSEEN_BOXES.
bool unattended() {
    // A variable that is set but empty counts as not set.
    return !qEnvironmentVariableIsEmpty("KALMORA_UNSEEN_BOXES");
}

// No one can click on an off-screen dialog, nor on one of an unattended run: answer as the
// headless default does.
bool guiAvailable() {
    return onScreen() && !unattended();
}

Icon iconOf(MsgDlgType t) {
    switch (t) {
    case mtWarning:
        return Icon::Warning;
    case mtError:
        return Icon::Error;
    case mtInformation:
        return Icon::Information;
    case mtConfirmation:
        return Icon::Question;
    default:
        return Icon::None;
    }
}

// The button Escape answers: cancel, else no, else the only button.
int escapeResult(const Request& r) {
    // Yes/No/Cancel gives mrCancel, Yes/No gives mrNo and a lone OK gives mrOk. Abort/Retry/Ignore
    // gives mrNone, and messageBox() then names no Escape button.
    if (r.results.contains(mrCancel))
        return mrCancel;
    if (r.results.contains(mrNo))
        return mrNo;
    return r.results.size() == 1 ? r.results.first() : mrNone;
}

// The standard box of a message request; buttons in display order.
std::unique_ptr<QMessageBox> messageBox(const Request& r, QWidget* parent,
                                        QList<QPushButton*>& buttons) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(r.title);
    box->setText(r.text);
    switch (r.icon) {
    case Icon::Information:
        box->setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        box->setIcon(QMessageBox::Warning);
        break;
    case Icon::Error:
        box->setIcon(QMessageBox::Critical);
        break;
    case Icon::Question:
        box->setIcon(QMessageBox::Question);
        break;
    default:
        break;
    }
    const int escape = escapeResult(r);
    for (int i = 0; i < r.buttons.size(); ++i) {
        // QMessageBox arranges buttons by role, in an order that depends on the platform's style.
        // With one role for all of them they keep the order of the request.
        auto* b = box->addButton(r.buttons[i], QMessageBox::ActionRole);
        // The position in this list is the link back to r.results, which guiAnswer() uses to turn
        // the clicked button into a result.
        buttons << b;
        if (r.results.value(i) == r.defaultResult)
            box->setDefaultButton(b);
        if (escape != mrNone && r.results.value(i) == escape)
            box->setEscapeButton(b);
    }
    return box;
}

std::unique_ptr<QInputDialog> inputBox(const Request& r, QWidget* parent) {
    auto d = std::make_unique<QInputDialog>(parent);
    d->setWindowTitle(r.title);
    d->setLabelText(r.text);
    d->setTextValue(r.value);
    d->setOkButtonText(QStringLiteral("OK"));
    d->setCancelButtonText(QStringLiteral("Annuler"));
    if (r.masked)
        d->setTextEchoMode(QLineEdit::Password);
    return d;
}

// The user's documents when the caller names no folder: never the program's own folder.
QString startFolder(const QString& dir) {
    // A folder that no longer exists is treated like no folder: the documents folder is tried
    // next, then the home folder, so the dialog does not open on a missing path.
    if (!dir.isEmpty() && QFileInfo(dir).isDir())
        return dir;
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(docs).isDir() ? docs : QDir::homePath();
}

// Runs the dialog in a nested event loop and returns once it is closed. Widgets may only be used
// in the GUI thread, so GuiResponder has to bring calls from other threads there first.
Answer guiAnswer(const Request& r, QWidget* parent) {
    Answer a;
    switch (r.kind) {
    case RequestKind::Message: {
        QList<QPushButton*> buttons;
        // The unique_ptr deletes the box at the end of this case. That goes together with a
        // parent, because a deleted child takes itself off its parent's list.
        auto box = messageBox(r, parent, buttons);
        box->exec();
        // If the box closed without one of our buttons, the cast or the search finds nothing, the
        // index is -1 and the answer is mrCancel.
        const int i = int(buttons.indexOf(qobject_cast<QPushButton*>(box->clickedButton())));
        a.result = i >= 0 ? r.results.value(i) : mrCancel;
        return a;
    }
    case RequestKind::Input: {
        // The text is handed over on a cancel too, so a caller must look at the result before
        // using the value, as InputQuery() does.
        auto d = inputBox(r, parent);
        a.result = d->exec() == QDialog::Accepted ? mrOk : mrCancel;
        a.value = d->textValue();
        return a;
    }
    case RequestKind::OpenFile:
    case RequestKind::SaveFile: {
        // With no folder given, an absolute proposed name supplies it: "/data/out/list.csv" opens
        // the dialog in "/data/out".
        QString dir = r.initialDir;
        if (dir.isEmpty() && QFileInfo(r.value).isAbsolute())
            dir = QFileInfo(r.value).absolutePath();
        QFileDialog d(parent, r.title, startFolder(dir));
        d.setAcceptMode(r.kind == RequestKind::SaveFile ? QFileDialog::AcceptSave
                                                        : QFileDialog::AcceptOpen);
        if (r.kind == RequestKind::OpenFile)
            d.setFileMode(r.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        // qtFilter() joins its entries with ";;" and they are cut apart again here, because the
        // position of each one is needed. Filter indexes count from 1: index 2 selects entry 1 of
        // the list, while 0 or an index past the end falls back to the first entry.
        const QStringList filters =
            qtFilter(r.filter).split(QStringLiteral(";;"), Qt::SkipEmptyParts);
        if (!filters.isEmpty()) {
            d.setNameFilters(filters);
            d.selectNameFilter(filters.value(r.filterIndex - 1, filters.first()));
        }
        if (!r.defaultExt.isEmpty())
            d.setDefaultSuffix(r.defaultExt);
        if (!r.value.isEmpty())
            d.selectFile(r.value);
        if (d.exec() != QDialog::Accepted)
            return Answer::cancel();
        a.result = mrOk;
        a.files = d.selectedFiles();
        a.value = a.files.value(0);
        // Back to counting from 1. A filter that is not in the list gives -1 + 1 = 0, which
        // Execute() takes as no choice and so keeps its old index.
        a.filterIndex = int(filters.indexOf(d.selectedNameFilter())) + 1;
        return a;
    }
    case RequestKind::Folder: {
        // The folder chosen earlier wins over the root as the place to start. Qt returns an empty
        // string when the person cancels.
        const QString dir = QFileDialog::getExistingDirectory(
            parent, r.title, startFolder(r.value.isEmpty() ? r.initialDir : r.value));
        if (dir.isEmpty())
            return Answer::cancel();
        return Answer::ok(dir);
    }
    }
    return a;
}

// Answers with real dialogs, whichever thread asks. It holds no data of its own, so ask() can
// share one instance between threads without a lock.
class GuiResponder : public Responder {
public:
    Answer answer(const Request& request, QWidget* parent) override {
        // The direct call is necessary here: a blocking queued call from the GUI thread to itself
        // would wait for ever.
        if (QThread::currentThread() == qApp->thread())
            return guiAnswer(request, parent);
        Answer a;
        // The calling thread sleeps until the GUI thread has run the dialog, which is why the
        // lambda may capture locals by reference. The GUI thread must be processing events and
        // must not itself be waiting for the caller.
        QMetaObject::invokeMethod(
            qApp, [&] { a = guiAnswer(request, parent); }, Qt::BlockingQueuedConnection);
        return a;
    }
};

// Fills buttons and results in step, so that index i means the same button in both. A default that
// is not among the buttons is replaced by the first one.
Request messageRequest(const QString& caption, const QString& msg, Icon icon,
                       const QList<MsgDlgBtn>& ordered, int defaultResult) {
    Request r;
    r.kind = RequestKind::Message;
    r.title = caption;
    r.text = msg;
    r.icon = icon;
    for (MsgDlgBtn b : ordered) {
        r.buttons << buttonCaption(b);
        r.results << modalResultOf(b);
    }
    // An empty set still gets an OK button. A box without one could not be answered, and first()
    // below must not be called on an empty list.
    if (r.buttons.isEmpty()) {
        r.buttons << buttonCaption(mbOK);
        r.results << mrOk;
    }
    r.defaultResult = r.results.contains(defaultResult) ? defaultResult : r.results.first();
    return r;
}

// A set has no order, so the table supplies it: Cancel, No and Yes come out as Yes, No, Cancel
// whatever way the set was built.
Request messageRequest(const QString& caption, const QString& msg, Icon icon, MsgDlgButtons buttons,
                       int defaultResult) {
    // Display order of the message dialog.
    static const MsgDlgBtn order[] = {mbYes,    mbNo,  mbOK,      mbCancel,   mbAbort, mbRetry,
                                      mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp};
    QList<MsgDlgBtn> ordered;
    for (MsgDlgBtn b : order)
        if (buttons.has(b))
            ordered << b;
    return messageRequest(caption, msg, icon, ordered, defaultResult);
}

MsgDlgBtn firstDefault(MsgDlgButtons b) {
    // OK, then Yes, is the default button.
    if (b.has(mbOK))
        return mbOK;
    if (b.has(mbYes))
        return mbYes;
    // With neither OK nor Yes, the order in which the enum declares the buttons decides. The loop
    // needs mbYes to stay the first value and mbHelp the last.
    for (int i = mbYes; i <= mbHelp; ++i)
        if (b.has(MsgDlgBtn(i)))
            return MsgDlgBtn(i);
    return mbOK;
}

} // namespace

// Help maps to mrNone, which this code reads as "no result", so messageBox() cannot make it the
// Escape button.
int modalResultOf(MsgDlgBtn b) {
    switch (b) {
    case mbYes:
        return mrYes;
    case mbNo:
        return mrNo;
    case mbOK:
        return mrOk;
    case mbCancel:
        return mrCancel;
    case mbAbort:
        return mrAbort;
    case mbRetry:
        return mrRetry;
    case mbIgnore:
        return mrIgnore;
    case mbAll:
        return mrAll;
    case mbNoToAll:
        return mrNoToAll;
    case mbYesToAll:
        return mrYesToAll;
    case mbHelp:
        return mrNone;
    }
    return mrNone;
}

// The ampersand marks the letter that presses the button from the keyboard; Qt does not show it.
QString buttonCaption(MsgDlgBtn b) {
    switch (b) {
    case mbYes:
        return QStringLiteral("&Oui");
    case mbNo:
        return QStringLiteral("&Non");
    case mbOK:
        return QStringLiteral("OK");
    case mbCancel:
        return QStringLiteral("Annuler");
    case mbAbort:
        return QStringLiteral("&Abandonner");
    case mbRetry:
        return QStringLiteral("&Réessayer");
    case mbIgnore:
        return QStringLiteral("&Ignorer");
    case mbAll:
        return QStringLiteral("&Tous");
    case mbNoToAll:
        return QStringLiteral("N&on à tout");
    case mbYesToAll:
        return QStringLiteral("Oui à &tout");
    case mbHelp:
        return QStringLiteral("&Aide");
    }
    return {};
}

QString typeCaption(MsgDlgType t) {
    switch (t) {
    case mtWarning:
        return QStringLiteral("Avertissement");
    case mtError:
        return QStringLiteral("Erreur");
    case mtInformation:
        return QStringLiteral("Information");
    case mtConfirmation:
        return QStringLiteral("Confirmation");
    default:
        return QCoreApplication::applicationName();
    }
}

// Answers as if the person had accepted what was proposed: the default button of a message, the
// unchanged text of an input. A Yes/No box whose default is No gives mrNo. File and folder
// requests are cancelled, so Execute() and SelectDirectory() return false and leave the caller's
// values alone.
Answer defaultAnswer(const Request& r) {
    Answer a;
    switch (r.kind) {
    case RequestKind::Message:
        a.result = r.defaultResult != mrNone ? r.defaultResult : r.results.value(0, mrOk);
        break;
    case RequestKind::Input:
        a.result = mrOk;
        a.value = r.value;
        break;
    default: // nobody to choose a file or folder
        a.result = mrCancel;
    }
    return a;
}

// Records the request, then takes the next prepared answer from the front of the queue. Once the
// queue is empty, the default answer is given, so a script needs to list answers only up to the
// last one that matters.
Answer ScriptedResponder::answer(const Request& request, QWidget* parent) {
    m_shown.append(request);
    // Only message and input boxes are rebuilt for a picture, and only in the GUI thread, where
    // widgets may be created. Off screen there would be nothing to grab.
    if (onScreen() && QThread::currentThread() == qApp->thread() &&
        (request.kind == RequestKind::Message || request.kind == RequestKind::Input))
        m_seen.append(showAndGrab(request, parent));
    if (m_answers.isEmpty())
        return defaultAnswer(request);
    Answer a = m_answers.takeFirst();
    // An answer left at mrNone means "whatever the default is", so a script can supply a value
    // without choosing a button.
    if (a.result == mrNone)
        a.result = defaultAnswer(request).result;
    // A script may fill in either field and the other follows: a value of "/tmp/a.csv" alone gives
    // files = {"/tmp/a.csv"}. Execute() reads both.
    if (a.files.isEmpty() && !a.value.isEmpty())
        a.files << a.value;
    if (a.value.isEmpty() && !a.files.isEmpty())
        a.value = a.files.first();
    return a;
}

QStringList ScriptedResponder::texts() const {
    QStringList out;
    for (const Request& r : m_shown)
        out << r.text;
    return out;
}

namespace {
// Texts of Qt's file dialogs that Qt's French file leaves out (its Type column said "Folder").
class MissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    // No translation file is loaded into this object, so the base class would report it as empty
    // although translate() does have texts to give.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        // A null string means "not found": Qt then asks the translators that were installed
        // earlier.
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        if (qstrcmp(source, "Folder") == 0 || qstrcmp(source, "File Folder") == 0)
            return QStringLiteral("Dossier");
        if (qstrcmp(source, "Drive") == 0)
            return QStringLiteral("Lecteur");
        if (qstrcmp(source, "Shortcut") == 0)
            return QStringLiteral("Raccourci");
        return {};
    }
};
} // namespace

// Returns true if French texts are in place, whether loaded now or before, and false without an
// application object or when Qt's file cannot be loaded. Calling it again does no harm.
bool LoadQtTranslations() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    // Another copy of this layer (a library's) or the host may have loaded them already.
    const char* marker = "kalmoraQtTranslations";
    // The mark sits on the application object because a static variable would exist once per copy
    // of this code, whereas the property is seen by all of them. The test translation detects a
    // host that loaded its own texts without setting the mark.
    if (app->property(marker).toBool() ||
        QCoreApplication::translate("QFileDialog", "Save As") != QLatin1String("Save As"))
        return true;
    auto* translator = new QTranslator(app);
    if (!translator->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    // Qt asks the translator installed last first. This one therefore sees every lookup before the
    // French file does, and must return null for whatever it does not know.
    QCoreApplication::installTranslator(new MissingQtTexts(app));
    // Set only after both are installed, so a failed load can be tried again later.
    app->setProperty(marker, true);
    return true;
}

namespace {
void loadQtTranslationsAtStart() {
    LoadQtTranslations();
}
} // namespace
// Qt calls this when the application object is constructed, or at once if it exists already, as
// when a library is loaded late. No caller has to remember it.
Q_COREAPP_STARTUP_FUNCTION(loadQtTranslationsAtStart)

bool onScreen() {
    // The cast fails both for a missing application and for one without widgets. The platform name
    // is asked for only after that, since it has a meaning only once a GUI application exists.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// Shows the widget, copies its pixels from the screen and hides it again. Events are processed
// meanwhile, so other handlers can run before this returns. The image is null if the widget has no
// screen.
QImage showAndGrab(QWidget* w) {
    // Shown for the picture only: it takes no part in the test's modal windows.
    const Qt::WindowModality modality = w->windowModality();
    w->setWindowModality(Qt::NonModal);
    w->show();
    w->raise();
    QElapsedTimer clock;
    clock.start();
    // A window manager may map the window late or not at all. The loop looks again after slices of
    // about 20 ms and gives up after five seconds, so a window that never appears cannot block the
    // run.
    while (clock.elapsed() < 5000 && !(w->windowHandle() && w->windowHandle()->isExposed()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The first paint reaches the server after the exposure.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
    QImage picture;
    if (QScreen* screen = w->screen()) {
        const QRect g = w->geometry();
        picture = screen->grabWindow(0, g.x(), g.y(), g.width(), g.height()).toImage();
    }
    // Qt ignores a change of modality on a visible window, so hiding has to come before the
    // restoring.
    w->hide();
    w->setWindowModality(modality);
    QCoreApplication::processEvents();
    return picture;
}

// Pictures a window where it stands and leaves it shown, unlike showAndGrab(). If the window is
// not really on a display, or the screen yields no image, the widget paints itself into the
// picture instead.
QImage windowPicture(QWidget* w) {
    QWindow* handle = w->windowHandle();
    if (!onScreen() || !w->isWindow() || !w->isVisible() || !handle || !handle->isExposed())
        return w->grab().toImage();
    // At least 50 ms in all, for pending repaints to reach the display before its pixels are
    // copied.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
    QImage picture;
    if (QScreen* screen = w->screen()) {
        const QRect g = w->geometry();
        picture = screen->grabWindow(0, g.x(), g.y(), g.width(), g.height()).toImage();
    }
    return picture.isNull() ? w->grab().toImage() : picture;
}

// Tells whether something is drawn in the area, by looking for a third colour. Plain black on
// white counts two and gives false; text with smoothed edges adds greys and gives true. An area
// outside the picture gives false.
bool readable(const QImage& picture, const QRect& area) {
    const QRect r = area.intersected(picture.rect());
    if (r.isEmpty())
        return false;
    QSet<QRgb> colours;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            // The mask drops the alpha byte, so pixels that differ only in transparency count as
            // one colour.
            colours.insert(picture.pixel(x, y) & 0xFFFFFF);
            if (colours.size() > 2)
                return true;
        }
    return false;
}

// Pictures the box a request would show, without waiting for an answer. If the request names its
// own window, that one is shown instead of a rebuilt box. Off screen, only the text is filled in.
Seen showAndGrab(const Request& request, QWidget* parent) {
    Seen seen;
    seen.text = request.text;
    if (!onScreen())
        return seen;
    // The position is taken relative to the window's inner corner, which is also where the picture
    // starts. No text widget gives an empty rectangle, and readable() returns false for that.
    auto areaIn = [](QWidget* window, QWidget* area) {
        return area ? QRect(area->mapTo(window, QPoint(0, 0)), area->size()) : QRect();
    };
    if (request.window) {
        seen.picture = showAndGrab(request.window);
        seen.textArea = areaIn(request.window, request.textArea);
        return seen;
    }
    if (request.kind == RequestKind::Input) {
        auto d = inputBox(request, parent);
        seen.picture = showAndGrab(d.get());
        // Read after the picture is taken, because the layout gives the label its place only once
        // the dialog has been shown.
        seen.textArea = areaIn(d.get(), d->findChild<QLabel*>());
        return seen;
    }
    QList<QPushButton*> buttons;
    auto box = messageBox(request, parent, buttons);
    seen.picture = showAndGrab(box.get());
    // The name is the one Qt gives the text label. A message box holds an icon label as well, so a
    // search by type alone could find the wrong one.
    seen.textArea = areaIn(box.get(), box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")));
    return seen;
}

// The previous responder is read before the new one replaces it, and the destructor puts it back.
// Nested scopes must therefore end in the reverse order of their start, as local variables do.
ScopedResponder::ScopedResponder(Responder* r) : m_previous(responder()) {
    setResponder(r);
}
ScopedResponder::~ScopedResponder() {
    setResponder(m_previous);
}

void setResponder(Responder* r) {
    QMutexLocker guard(&stateLock());
    g_responder = r;
}

// The lock covers only the reading of the pointer. The caller uses the responder after the lock is
// gone, so it may not be destroyed while a question is still being answered.
Responder* responder() {
    QMutexLocker guard(&stateLock());
    return g_responder;
}

// Returns a copy, so the caller can walk through it while other threads add entries.
QList<Request> headlessHistory() {
    QMutexLocker guard(&stateLock());
    return g_headless;
}

void clearHeadlessHistory() {
    QMutexLocker guard(&stateLock());
    g_headless.clear();
}

namespace {
// The window's content goes into a scroll area: on a screen too small for it, what does not fit
// is scrolled to instead of being cut. A main window scrolls its central widget; another window
// all it holds, its layout included. Content placed at fixed positions keeps its designed size.
void scrollContent(QWidget* window) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("fitToScreenScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content grows with the window and scrolls only when the view is smaller than the
    // content's minimum size.
    scroll->setWidgetResizable(true);
    if (auto* main = qobject_cast<QMainWindow*>(window)) {
        // Taking the widget out hands its ownership over; the scroll area becomes its owner next,
        // and the main window in turn owns the scroll area.
        QWidget* central = main->takeCentralWidget();
        if (!central) {
            delete scroll;
            return;
        }
        scroll->setWidget(central);
        main->setCentralWidget(scroll);
        return;
    }
    // If the window has no layout, this widget gets the window's present size as its minimum.
    // Otherwise the scroll area would shrink it and cut the children off instead of scrolling to
    // them.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("fitToScreenContent"));
    const QList<QWidget*> children = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    QMargins margins;
    if (QLayout* layout = window->layout()) {
        // The margins stay the window's: a border it draws there stays in sight.
        margins = layout->contentsMargins();
        layout->setContentsMargins(0, 0, 0, 0);
        content->setLayout(layout); // taken from the window
    } else
        content->setMinimumSize(window->size());
    for (QWidget* child : children) {
        // Dialogs and other windows that belong to this one stay where they are; moved into the
        // content, they would become attached to it.
        if (child->isWindow())
            continue;
        // Position and visibility are read first, because setParent() moves a widget to the corner
        // of its new parent and hides it.
        const QRect at = child->geometry();
        // A child that has not been shown yet also reports itself hidden. Only the explicit flag
        // tells that it was hidden on purpose and has to stay so.
        const bool hidden =
            child->isHidden() && child->testAttribute(Qt::WA_WState_ExplicitShowHide);
        child->setParent(content);
        child->setGeometry(at);
        // In a window not yet visible no call is needed: Qt shows the children together with it.
        if (!hidden && window->isVisible())
            child->show();
    }
    // Equal limits are how a fixed size is expressed. Both this and the drawn size must be read
    // before the limits are lifted below.
    const bool fixed = window->minimumSize() == window->maximumSize();
    const QSize design = window->size();
    // A widget holds one layout at a time. This works because the old one, if there was one, has
    // already moved to the content.
    auto* frame = new QVBoxLayout(window);
    frame->setContentsMargins(margins);
    frame->addWidget(scroll);
    scroll->setWidget(content);
    window->setMinimumSize(0, 0);
    // A window of a fixed size grows no larger than it was drawn, and its scroll bars.
    const int bar = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
    // A fixed window of 800x600 with bars 16 pixels wide may grow to 816x616, enough to show all
    // its content beside the bars.
    const QSize withBars = design + QSize(bar, bar);
    window->setMaximumSize(fixed ? withBars : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    window->resize(withBars);
}

// The window manager's frame (borders and title bar) is known only once it has framed the
// window, shown: until then, room for a common one.
QSize frameOf(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    if (window->isVisible() && handle && handle->isExposed())
        return window->frameGeometry().size() - window->size();
    return QSize(16, 48);
}

// Cuts the window, frame included, to `area` and moves its frame inside.
void keepFrameInside(QWidget* window, const QRect& area, const QSize& frame) {
    // An area of 1366x728 with a frame of 16x48 leaves room for 1350x680. The lower limits keep a
    // usable window on a very small screen, even if it then sticks out.
    const QSize room(qMax(200, area.width() - frame.width()),
                     qMax(150, area.height() - frame.height()));
    if (window->width() > room.width() || window->height() > room.height())
        window->resize(window->size().boundedTo(room));
    // pos() includes the frame but size() does not, so the frame is added to get the whole outer
    // rectangle.
    QRect g(window->pos(), window->size() + frame);
    if (!area.contains(g)) {
        // QRect::right() is the last pixel inside, hence the + 1. In an area 1366 wide starting at
        // 0, an outer width of 832 allows a left edge of at most 1365 - 832 + 1 = 534, so a window
        // at 700 moves to 534. One wider than the area is put at its left edge, and likewise at
        // the top, which keeps the title bar in reach.
        g.moveLeft(qBound(area.left(), g.left(), qMax(area.left(), area.right() - g.width() + 1)));
        g.moveTop(qBound(area.top(), g.top(), qMax(area.top(), area.bottom() - g.height() + 1)));
        window->move(g.topLeft());
    }
}

// The window manager frames and places a window as it maps it, maybe partly off the screen
// (its own placement, a frame larger than the room kept for it, a position taken for the
// client's): each time the window shows, its frame is put back inside once it is known.
class FrameKeeper : public QObject {
public:
    // The window is the parent, so the keeper is deleted with it. The object name is how
    // FitToScreen() finds it and avoids adding a second one.
    explicit FrameKeeper(QWidget* window) : QObject(window), window_(window) {
        setObjectName(QStringLiteral("fitToScreenFrame"));
        window->installEventFilter(this);
        watchHandle();
    }

protected:
    // Each Show arms pending_, and the first exposure after it corrects the position and disarms
    // it. Later exposures, such as a window being uncovered, then leave the window where the
    // person has put it. The result is false so that the events still reach their targets.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_) {
            if (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange)
                watchHandle();
            if (event->type() == QEvent::Show) {
                pending_ = true;
                // Shown again before its hiding reached the window system: its frame is known.
                if (handle_ && handle_->isExposed())
                    keep();
            }
        } else if (watched == handle_ && event->type() == QEvent::Expose && pending_ &&
                   handle_->isExposed()) {
            pending_ = false;
            keep();
        }
        return false;
    }

private:
    void keep() {
        if (QScreen* screen = window_->screen())
            keepFrameInside(window_, screen->availableGeometry(), frameOf(window_));
    }

    // The native window does not exist until the widget needs one, and Qt may replace it later.
    // The filter follows it, or the exposures of the new one would go unnoticed.
    void watchHandle() {
        QWindow* handle = window_->windowHandle();
        if (handle == handle_)
            return;
        if (handle_)
            handle_->removeEventFilter(this);
        handle_ = handle;
        if (handle_)
            handle_->installEventFilter(this);
    }

    QWidget* window_;
    // Qt owns the native window and can delete it at any time; the pointer then turns null instead
    // of dangling.
    QPointer<QWindow> handle_;
    // Starts armed, so a keeper added after the Show but before the first exposure still acts.
    bool pending_ = true;
};

} // namespace

// Makes the window fit its screen: it measures what the content needs, wraps it for scrolling if
// that exceeds the room, lowers the minimum size, and only then resizes and moves. The order
// matters, since Qt would refuse a size below the minimum. It may be called again on the same
// window: the scroll area and the keeper are found by name and not added twice.
void FitToScreen(QWidget* window, FitContent measure) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize frame = frameOf(window);
    const QSize room(qMax(200, area.width() - frame.width()),
                     qMax(150, area.height() - frame.height()));
    // What the content needs: a main window its layout's minimum (its panels shrink); another
    // window with a layout (a form, whose texts are squeezed and cut below it) its layout's
    // preferred size; without a layout (children placed at fixed positions) its own minimum.
    QSize content = window->minimumSize();
    if (qobject_cast<QMainWindow*>(window) ||
        (measure == FitContent::Minimum && window->layout())) {
        content = window->minimumSizeHint();
    } else if (QLayout* layout = window->layout()) {
        content = layout->totalSizeHint().boundedTo(window->maximumSize());
        // Wrapped texts need their height at the width they get.
        if (layout->hasHeightForWidth())
            content.setHeight(qMax(content.height(), layout->totalHeightForWidth(
                                                         qMin(window->width(), room.width()))));
    }
    // One direction is enough. With room for 1350x680, content of 900x800 is too high and gets
    // wrapped although its width fits.
    if ((content.width() > room.width() || content.height() > room.height()) &&
        !window->findChild<QScrollArea*>(QStringLiteral("fitToScreenScroll"),
                                         Qt::FindDirectChildrenOnly))
        scrollContent(window);
    // The layout's own minimum counts: a window may not shrink below it unless told to.
    QSize minimum = window->minimumSize();
    if (window->layout())
        minimum = minimum.expandedTo(window->minimumSizeHint());
    if (minimum.width() > room.width() || minimum.height() > room.height())
        window->setMinimumSize(minimum.boundedTo(room));
    QSize wanted = window->size();
    // Content that scrolls one way gets room for that scroll bar beside it, up to the screen's
    // room, so as not to scroll the other way too.
    if (auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("fitToScreenScroll"),
                                                       Qt::FindDirectChildrenOnly)) {
        // For that 900x800 content and a bar of 16, the wanted width becomes at least 916, so the
        // vertical bar does not cover content and call up a horizontal one. The height is cut to
        // 680 by the resize further down.
        const int bar = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
        if (content.height() > room.height())
            wanted.setWidth(qMax(wanted.width(), qMin(room.width(), content.width() + bar)));
        if (content.width() > room.width())
            wanted.setHeight(qMax(wanted.height(), qMin(room.height(), content.height() + bar)));
        // A window of a fixed size keeps the limit that scrollContent() gave it.
        wanted = wanted.boundedTo(window->maximumSize());
    }
    if (wanted != window->size() || wanted.width() > room.width() ||
        wanted.height() > room.height())
        window->resize(wanted.boundedTo(room));
    // Before the window is exposed, the frame used here is an estimate. The keeper added next
    // repeats the step with the real one.
    keepFrameInside(window, area, frame);
    if (window->isWindow() && !window->findChild<QObject*>(QStringLiteral("fitToScreenFrame"),
                                                           Qt::FindDirectChildrenOnly))
        new FrameKeeper(window);
}

// The title counts as well as the icon, ignoring case and leading spaces, so a box without an icon
// titled "  ERREUR de lecture" is an error too.
bool IsErrorBox(const Request& r) {
    return r.kind == RequestKind::Message &&
           (r.icon == Icon::Error ||
            r.title.trimmed().startsWith(QLatin1String("Erreur"), Qt::CaseInsensitive));
}

namespace {
// An unattended run (the demo) names a file in KALMORA_UNSEEN_BOXES: every message box that no
// one saw is added to it, errors first marked, so that the run can fail on them.
void logUnseen(const Request& r) {
    // ask() calls this with the state lock held, so lines from several threads of this process do
    // not mix.
    const QString path = qEnvironmentVariable("KALMORA_UNSEEN_BOXES");
    if (path.isEmpty() || r.kind != RequestKind::Message)
        return;
    // The list may stand in a folder others can write: never written through a planted name.
    QFile file(path);
    if (!rtl::OpenOwnFile(file, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    QString text = r.text.trimmed();
    // Each box must stay on one line of the list. The pair is replaced first so that "a\r\nb"
    // becomes "a b" with one space instead of two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    const QString line = (IsErrorBox(r) ? QStringLiteral("ERREUR") : QStringLiteral("boîte")) +
                         QLatin1Char('\t') + QCoreApplication::applicationName() +
                         QLatin1Char('\t') + r.title + QLatin1Char('\t') + text + QLatin1Char('\n');
    file.write(line.toUtf8());
}

// On a real display an unattended run still shows each box a moment, and keeps its picture
// beside the list ("<list>-N.png"), so that the run's pictures show the boxes too.
void pictureUnseen(const Request& r, QWidget* parent) {
    if (!onScreen() || QThread::currentThread() != qApp->thread())
        return;
    const Seen seen = showAndGrab(r, parent);
    if (seen.picture.isNull())
        return;
    // Needs no lock, since the check above lets only the GUI thread get here.
    static int count = 0;
    const QFileInfo list(qEnvironmentVariable("KALMORA_UNSEEN_BOXES"));
    // With the list "/tmp/boxes.txt", process 4242 writes its third picture to
    // "/tmp/boxes-4242-3.png". The process number keeps apart several programs that share one
    // list.
    QFile shot(list.path() + QLatin1Char('/') + list.completeBaseName() +
               QStringLiteral("-%1-%2.png").arg(QCoreApplication::applicationPid()).arg(++count));
    if (rtl::OpenOwnFile(shot, QIODevice::WriteOnly | QIODevice::Truncate))
        seen.picture.save(&shot, "PNG");
}
} // namespace

// The single way to an answer for all the functions below. The responder comes first even on a
// real display, so a test decides the answers wherever it runs.
Answer ask(const Request& request, QWidget* parent) {
    Responder* r = responder();
    if (r) {
        // Scripted responders are plain objects: one caller at a time.
        static QMutex scripted;
        // Held during the whole answer and not recursive, so answer() must not lead to another
        // ask() in the same thread.
        QMutexLocker guard(&scripted);
        return r->answer(request, parent);
    }
    if (guiAvailable()) {
        static GuiResponder gui;
        return gui.answer(request, parent);
    }
    // Done before the lock is taken: showing the box processes events, and a handler run by them
    // may call ask() again, which would block on a lock already held.
    if (unattended())
        pictureUnseen(request, parent);
    QMutexLocker guard(&stateLock());
    g_headless.append(request);
    logUnseen(request);
    return defaultAnswer(request);
}

int MessageDlg(const QString& msg, MsgDlgType type, MsgDlgButtons buttons, int helpCtx,
               QWidget* parent) {
    return MessageDlg(msg, type, buttons, helpCtx, firstDefault(buttons), parent);
}

int MessageDlg(const QString& msg, MsgDlgType type, MsgDlgButtons buttons, int,
               MsgDlgBtn defaultButton, QWidget* parent) {
    return MessageDlgCaption(typeCaption(type), msg, type, buttons, defaultButton, parent);
}

int MessageDlgCaption(const QString& caption, const QString& msg, MsgDlgType type,
                      MsgDlgButtons buttons, MsgDlgBtn defaultButton, QWidget* parent) {
    // If the default button is not in the set, the first button takes its place: OK as the default
    // of a Yes/No box gives Yes.
    return ask(messageRequest(caption, msg, iconOf(type), buttons, modalResultOf(defaultButton)),
               parent)
        .result;
}

void ShowMessage(const QString& msg, QWidget* parent) {
    ask(messageRequest(QCoreApplication::applicationName(), msg, Icon::None, MsgDlgButtons{mbOK},
                       mrOk),
        parent);
}

// The flags pack three fields of four bits: the buttons lowest, then the icon, then the index of
// the default button. Unknown buttons give a lone OK, unknown icons none.
int MessageBox(QWidget* parent, const QString& text, const QString& caption, unsigned flags) {
    // The box's own order, which differs from the message dialog's for Retry/Cancel.
    QList<MsgDlgBtn> buttons;
    switch (flags & 0xF) {
    case MB_OKCANCEL:
        buttons = {mbOK, mbCancel};
        break;
    case MB_ABORTRETRYIGNORE:
        buttons = {mbAbort, mbRetry, mbIgnore};
        break;
    case MB_YESNOCANCEL:
        buttons = {mbYes, mbNo, mbCancel};
        break;
    case MB_YESNO:
        buttons = {mbYes, mbNo};
        break;
    case MB_RETRYCANCEL:
        buttons = {mbRetry, mbCancel};
        break;
    default:
        buttons = {mbOK};
    }
    Icon icon = Icon::None;
    switch (flags & 0xF0) {
    case MB_ICONERROR:
        icon = Icon::Error;
        break;
    case MB_ICONQUESTION:
        icon = Icon::Question;
        break;
    case MB_ICONWARNING:
        icon = Icon::Warning;
        break;
    case MB_ICONINFORMATION:
        icon = Icon::Information;
        break;
    default:
        break;
    }
    Request r = messageRequest(caption, text, icon, buttons, mrNone);
    // Index 1 on a Yes/No box makes No the default. An index past the last button falls back to
    // the first.
    const int defIndex = int((flags >> 8) & 0xF);
    r.defaultResult = r.results.value(defIndex, r.results.first());
    return ask(r, parent).result;
}

// Cancelling returns the default value, so a caller that must tell a cancel from an unchanged text
// needs InputQuery().
QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue,
                 QWidget* parent) {
    QString value = defaultValue;
    return InputQuery(caption, prompt, value, false, parent) ? value : defaultValue;
}

// Changes value only when the person accepts. An accepted empty text still returns true.
bool InputQuery(const QString& caption, const QString& prompt, QString& value, bool masked,
                QWidget* parent) {
    Request r;
    r.kind = RequestKind::Input;
    r.title = caption;
    r.text = prompt;
    r.value = value;
    r.masked = masked;
    r.buttons = {QStringLiteral("OK"), QStringLiteral("Annuler")};
    r.results = {mrOk, mrCancel};
    r.defaultResult = mrOk;
    const Answer a = ask(r, parent);
    if (a.result != mrOk)
        return false;
    value = a.value;
    return true;
}

// directory is both the proposal and the result, and stays as it was if nothing is chosen. An
// accepted answer without a path counts as a cancel.
bool SelectDirectory(const QString& caption, const QString& root, QString& directory,
                     QWidget* parent) {
    Request r;
    r.kind = RequestKind::Folder;
    r.title = caption;
    r.initialDir = root;
    r.value = directory.isEmpty() ? root : directory;
    r.defaultResult = mrOk;
    const Answer a = ask(r, parent);
    if (a.result != mrOk || a.value.isEmpty())
        return false;
    directory = a.value;
    return true;
}

// Copies the settings into a request and writes the choice back only on success, so after a cancel
// the object can be used again with its old values.
bool TOpenDialog::Execute(QWidget* parent) {
    Request r;
    r.kind = m_kind;
    r.title = Title;
    r.value = FileName;
    r.filter = Filter;
    r.filterIndex = FilterIndex;
    r.initialDir = InitialDir;
    r.defaultExt = DefaultExt;
    r.multiSelect = AllowMultiSelect;
    r.defaultResult = mrOk;
    Answer a = ask(r, parent);
    if (a.result != mrOk || a.value.isEmpty())
        return false;
    // "export" with the extension "csv" becomes "export.csv", while "export.txt" is left alone. A
    // responder's answer does not pass through QFileDialog and its default suffix, so it is
    // completed here. The first entry of files is changed too, to stay equal to FileName.
    if (!DefaultExt.isEmpty() && QFileInfo(a.value).suffix().isEmpty()) {
        a.value += QLatin1Char('.') + DefaultExt;
        if (!a.files.isEmpty())
            a.files[0] = a.value;
    }
    FileName = a.value;
    Files = a.files.isEmpty() ? QStringList{a.value} : a.files;
    if (a.filterIndex > 0)
        FilterIndex = a.filterIndex;
    return true;
}

// Gives the folder of a report as a place to save beside it, or an empty string if that folder
// does not suit. startFolder() takes an empty folder to mean the documents.
QString ReportFolder(const QString& reportPath) {
    if (reportPath.isEmpty())
        return {};
    const QFileInfo report(reportPath);
    if (!report.isAbsolute() || !report.dir().exists())
        return {};
    // Layouts shipped beside the program (the cash desk's) would have exports written there.
    const QString program =
        QCoreApplication::instance()
            ? QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath()
            : QString();
    // Canonical paths have links and ".." resolved, so two spellings of one folder compare equal.
    // They are empty for a path that does not exist, hence the isEmpty() checks. The caller still
    // gets the folder in its own spelling.
    const QString folder = QFileInfo(report.absolutePath()).canonicalFilePath();
    if (!program.isEmpty() && folder == program)
        return {};
    // A working copy in a temporary folder (querydesk's, removed when it quits) would take
    // the saved file with it.
    const QString temp = QFileInfo(QDir::tempPath()).canonicalFilePath();
    // The added slash keeps "/tmpdata" from being taken for a folder inside "/tmp".
    if (!temp.isEmpty() && (folder == temp || folder.startsWith(temp + QLatin1Char('/'))))
        return {};
    return report.absolutePath();
}

// Turns pairs of label and patterns split by "|" into Qt's form: "Texte|*.txt;*.log|Tout
// (*.*)|*.*" gives "Texte (*.txt *.log);;Tout (*.*)". A last label without patterns is dropped,
// and an empty filter gives an empty string.
QString qtFilter(const QString& filter) {
    const QStringList p = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < p.size(); i += 2) {
        QString patterns = p[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString label = p[i];
        // Qt reads the patterns from the parentheses at the end. A label is kept as it is only if
        // it already shows the first pattern there; "Images (toutes)" with "*.png" becomes "Images
        // (toutes) (*.png)".
        if (label.contains(QLatin1Char('(')) && label.trimmed().endsWith(QLatin1Char(')')) &&
            label.contains(patterns.section(QLatin1Char(' '), 0, 0)))
            out << label;
        else
            out << label + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

} // namespace dialogs
