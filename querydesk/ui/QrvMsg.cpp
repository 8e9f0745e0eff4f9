/*
 * Shows the program's messages in two ways. Questions and notices become a dialogs::Request, which
 * a responder answers either in a modal box or, on a command-line run, with the default. Wait and
 * progress share one modeless box held in m_box, and while it is open an event filter on the
 * application drops input to other windows. Opening a box closes the one held before, so the
 * caller brackets its work: Wait then StopWait, InitProgress then StopProgess.
 */
#include "QrvMsg.h"

#include "ImgBtn.h"
#include "UMessage.h"
#include "URuntime.h"

#include "Dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

#include <cstdio>

namespace querydesk {

namespace {
QString titleOr(const QString& title) {
    return title.isEmpty() ? QApplication::applicationName() : title;
}

class BoxResponderImpl : public dialogs::Responder {
public:
    dialogs::Answer answer(const dialogs::Request& r, QWidget* parent) override {
        if (r.kind != dialogs::RequestKind::Message) {
            // The box can show messages but no other kind of request. The responder takes itself
            // out while ask runs, so that the request does not come back here, and then installs
            // itself again.
            dialogs::setResponder(nullptr);
            dialogs::Answer a = dialogs::ask(r, parent);
            dialogs::setResponder(this);
            return a;
        }
        const bool yes = r.results.contains(dialogs::mrYes), no = r.results.contains(dialogs::mrNo),
                   cancel = r.results.contains(dialogs::mrCancel);
        // The buttons wanted choose the layout: yes, no and cancel give CONFIRMER, yes and no give
        // OUINON, and any other mix falls to OK.
        const QString kind = yes && no && cancel ? "CONFIRMER" : yes && no ? "OUINON" : "OK";
        int result = TQrvMsg::ShowModal(kind, r.title, r.text);
        // With a single button the way the box was closed says nothing, so the answer is the first
        // result requested: a request holding just mrCancel gets mrCancel even if the box returned
        // something else.
        if (kind == "OK")
            result = r.results.isEmpty() ? dialogs::mrOk : r.results.front();
        return dialogs::Answer::button(result);
    }
};

// No one answers a command-line run: each box goes to standard error and takes its default.
class ConsoleResponderImpl : public dialogs::Responder {
public:
    dialogs::Answer answer(const dialogs::Request& r, QWidget*) override {
        const QString line = r.title.isEmpty() ? r.text : r.title + " : " + r.text;
        // Line breaks become spaces so that one box takes one line of output: "a\nb" is written as
        // "a b".
        std::fprintf(stderr, "%s\n", qPrintable(QString(line).replace('\n', ' ')));
        return dialogs::defaultAnswer(r);
    }
};
} // namespace

TQrvMsg::TQrvMsg(QObject* parent) : QObject(parent) {}

TQrvMsg::~TQrvMsg() {
    if (m_box)
        closeBox();
}

bool TQrvMsg::Busy() const { return !m_box.isNull(); }
TF_Message* TQrvMsg::Box() const { return m_box.data(); }

// The instance is created on first use as a child of qApp, so the application object must exist by
// then and deletes it at its end.
TQrvMsg& TQrvMsg::Instance() {
    static TQrvMsg* one = new TQrvMsg(qApp);
    return *one;
}

dialogs::Responder* TQrvMsg::BoxResponder() {
    static BoxResponderImpl r;
    return &r;
}

dialogs::Responder* TQrvMsg::ConsoleResponder() {
    static ConsoleResponderImpl r;
    return &r;
}

// A wait box still open on the shared instance is closed first. A 0 from exec, the code of a
// rejected dialog, is returned as 2, so callers never receive 0.
int TQrvMsg::ShowModal(const QString& kind, const QString& title, const QString& text) {
    Instance().closeBox();
    TF_Message box;
    box.Layout(kind);
    box.SetTexts(titleOr(title), text);
    const int r = box.exec();
    return r == 0 ? 2 : r;
}

namespace {
dialogs::Request messageRequest(const QString& title, const QString& text, QList<int> results) {
    dialogs::Request r;
    r.title = titleOr(title);
    r.text = text;
    r.results = results;
    for (int res : results)
        r.buttons << (res == dialogs::mrYes ? "Oui" : res == dialogs::mrNo ? "Non" : res == dialogs::mrCancel ? "Annuler" : "Ok");
    // The first result is the default, so the list must not be empty and its order matters: OuiNon
    // passes mrYes first, which makes yes the default.
    r.defaultResult = results.front();
    return r;
}
} // namespace

namespace {
// Asked through the dialogs layer with the program's own box ready, so that a scripted answer
// on a real display shows the box the user would see.
int askWithBox(const QString& kind, const QString& title, const QString& text, QList<int> results) {
    dialogs::Request r = messageRequest(title, text, results);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return dialogs::ask(r).result; // no widgets without an application
    TF_Message box;
    box.Layout(kind);
    box.SetTexts(r.title, text);
    // The request points into a box on this stack frame, so these pointers hold just until ask
    // returns.
    r.window = &box;
    r.textArea = box.Lib_Texte;
    return dialogs::ask(r).result;
}
} // namespace

int TQrvMsg::OuiNon(const QString& title, const QString& text) {
    closeBox();
    return askWithBox("OUINON", title, text, {dialogs::mrYes, dialogs::mrNo});
}

void TQrvMsg::Info(const QString& title, const QString& text) {
    closeBox();
    askWithBox("OK", title, text, {dialogs::mrOk});
}

int TQrvMsg::Confirmer(const QString& title, const QString& text) {
    closeBox();
    return askWithBox("CONFIRMER", title, text, {dialogs::mrYes, dialogs::mrNo, dialogs::mrCancel});
}

void TQrvMsg::openModeless(const QString& title, const QString& text) {
    // The former box must go before m_box is overwritten, or it would stay on screen with nothing
    // pointing to it.
    closeBox();
    m_box = new TF_Message;
    m_box->setAttribute(Qt::WA_DeleteOnClose);
    m_box->Owner = this;
    if (UnderDebugger())
        m_box->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    for (commun::TImgBtn* b : {m_box->Bt_Oui, m_box->Bt_Non, m_box->Bt_Annuler})
        b->hide();
    m_box->SetTexts(titleOr(title), text);
    qApp->installEventFilter(this);
}

void TQrvMsg::Wait(const QString& title, const QString& text, bool withCancel) {
    Cancelled = false;
    openModeless(title, text);
    m_box->Kind = "WAIT";
    if (withCancel) {
        // The "no" button serves as the cancel button here, centred by its width: a box 400 wide
        // with a button 80 wide puts it at x = 160.
        m_box->Bt_Non->SetCaption("&Annuler");
        m_box->Bt_Non->move((m_box->width() - m_box->Bt_Non->width()) / 2, 171);
        m_box->Bt_Non->show();
    }
    m_box->show();
    // The caller goes on to work without returning to the event loop, so the box is painted now.
    m_box->repaint();
    QApplication::processEvents();
}

// Cancelled is cleared here, so a caller that needs its value must read it before this call.
void TQrvMsg::StopWait() {
    closeBox();
    Cancelled = false;
}

void TQrvMsg::InitProgress(const QString& title, const QString& text, int maximum) {
    openModeless(title, text);
    // A maximum of zero or less becomes 100, since a range of 0 to 0 would turn the bar into a
    // busy indicator.
    m_box->ProgressBar1->setRange(0, maximum > 0 ? maximum : 100);
    m_box->ProgressBar1->setValue(0);
    m_box->ProgressBar1->show();
    m_box->show();
    m_box->repaint();
    QApplication::processEvents();
}

// Without an open box the call does nothing. An empty text keeps the one on display, and
// QProgressBar ignores a position outside its range.
void TQrvMsg::Progress(const QString& text, int position) {
    if (!m_box)
        return;
    if (!text.isEmpty())
        m_box->Lib_Texte->setText(text);
    m_box->ProgressBar1->setValue(position);
    QApplication::processEvents();
}

void TQrvMsg::StopProgess() {
    closeBox();
    QApplication::processEvents();
}

void TQrvMsg::closeBox() {
    if (m_box) {
        // Under WA_DeleteOnClose, close() merely schedules the deletion. The delete makes it
        // immediate and clears the QPointer, so Busy() is false on return; if the pointer is
        // already null, the delete does nothing.
        qApp->removeEventFilter(this);
        m_box->close();
        delete m_box.data();
    }
}

bool TQrvMsg::eventFilter(QObject* o, QEvent* e) {
    // While the box is open the events keep flowing, but no input reaches another window:
    // a second command cannot start in the middle of the first.
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::Wheel: {
        auto* w = qobject_cast<QWidget*>(o);
        // A modal window opened during the wait is the task's own question: it must be
        // answerable, and being modal it already keeps every other command out.
        QWidget* modal = QApplication::activeModalWidget();
        // Only widgets are judged here; other objects pass. A press on a widget whose window is
        // neither the box nor the active modal window ends here, because true stops its delivery.
        if (m_box && w && w->window() != m_box && !(modal && w->window() == modal))
            return true;
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(o, e);
}

} // namespace querydesk
