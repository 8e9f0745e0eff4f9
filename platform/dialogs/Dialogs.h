// Message boxes, input boxes and file/folder pickers behind one interface. The GUI (Qt Widgets)
// answers by default; tests install a scripted responder that answers from a queue and records
// every request. Without a QApplication (or without a screen to show it on) the headless
// responder answers the default button / initial value and records the request too.
// Captions and button texts are the French ones of the system's users.
#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <initializer_list>

class QWidget;

namespace dialogs {

// Modal results (same numbers as the window-system ones: IDOK .. IDNO).
enum ModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
};
inline constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6,
                     IDNO = 7;

enum MsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum MsgDlgBtn {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp
};

// A set of buttons, written as in the callers: MsgDlgButtons{mbYes, mbNo}.
class MsgDlgButtons {
public:
    constexpr MsgDlgButtons() = default;
    constexpr MsgDlgButtons(std::initializer_list<MsgDlgBtn> list) {
        for (MsgDlgBtn b : list)
            m_bits |= 1u << b;
    }
    constexpr bool has(MsgDlgBtn b) const { return m_bits & (1u << b); }
    constexpr bool empty() const { return m_bits == 0; }
    constexpr unsigned bits() const { return m_bits; }

private:
    unsigned m_bits = 0;
};
inline constexpr MsgDlgButtons mbYesNo{mbYes, mbNo};
inline constexpr MsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline constexpr MsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline constexpr MsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};

int modalResultOf(MsgDlgBtn b);     // mbYes -> mrYes ...
QString buttonCaption(MsgDlgBtn b); // "&Oui", "&Non", "OK", "Annuler" ...
QString typeCaption(MsgDlgType t);  // "Avertissement", "Erreur", "Information", "Confirmation"

// MessageBox flags (window-system values).
inline constexpr unsigned MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2,
                          MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4, MB_RETRYCANCEL = 0x5;
inline constexpr unsigned MB_ICONHAND = 0x10, MB_ICONERROR = 0x10, MB_ICONSTOP = 0x10,
                          MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30, MB_ICONWARNING = 0x30,
                          MB_ICONASTERISK = 0x40, MB_ICONINFORMATION = 0x40;
inline constexpr unsigned MB_DEFBUTTON1 = 0x0, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200;
inline constexpr unsigned MB_APPLMODAL = 0x0, MB_SYSTEMMODAL = 0x1000, MB_TASKMODAL = 0x2000,
                          MB_SETFOREGROUND = 0x10000, MB_TOPMOST = 0x40000;

// ---- what is asked and what is answered ----
enum class RequestKind { Message, Input, OpenFile, SaveFile, Folder };
enum class Icon { None, Information, Warning, Error, Question };

struct Request {
    RequestKind kind = RequestKind::Message;
    QString title;
    QString text; // message, input prompt
    Icon icon = Icon::None;
    QStringList buttons;        // captions, in display order (Message)
    QList<int> results;         // modal result of each button
    int defaultResult = mrNone; // default button's result; for Input/files mrOk
    QString value;              // Input: initial text; files: initial file name; Folder: start
    bool masked = false;        // Input: password echo
    QString filter;             // files: "Fichiers PDF|*.pdf|Tous (*.*)|*.*"
    int filterIndex = 1;        // 1-based
    QString initialDir;
    QString defaultExt;
    bool multiSelect = false;
    // Message: the caller's own box, filled and ready to show, and the widget that shows the
    // text in it (nullptr: the standard box).
    QWidget* window = nullptr;
    QWidget* textArea = nullptr;
};

// What a user saw of a box: its picture as grabbed from the screen, and where its text is.
struct Seen {
    QString text;
    QImage picture;
    QRect textArea; // in the picture
};

struct Answer {
    int result = mrNone; // mrNone: take the request's default
    QString value;       // Input text, chosen file or folder
    QStringList files;   // multi-selection (value = first)
    int filterIndex = 0; // 0: unchanged
    static Answer button(int r) { return Answer{r, {}, {}, 0}; }
    static Answer ok(const QString& v) { return Answer{mrOk, v, {v}, 0}; }
    static Answer cancel() { return Answer{mrCancel, {}, {}, 0}; }
};

class Responder {
public:
    virtual ~Responder() = default;
    virtual Answer answer(const Request& request, QWidget* parent) = 0;
};

// The default answer of a request: default button (first button when none), initial value.
Answer defaultAnswer(const Request& request);

// Answers from a queue (front first); when the queue is empty, the default answer. On a real
// display each message and input box is first shown, grabbed from the screen and hidden, so
// that a test sees what a user would have seen before it answers (seen()).
class ScriptedResponder : public Responder {
public:
    void push(int result) { m_answers.append(Answer::button(result)); }
    void push(const Answer& a) { m_answers.append(a); }
    Answer answer(const Request& request, QWidget* parent) override;
    const QList<Request>& shown() const { return m_shown; }
    const QList<Seen>& seen() const { return m_seen; }
    QStringList texts() const; // text of every request, in order
    void clear() {
        m_shown.clear();
        m_answers.clear();
        m_seen.clear();
    }
    int pending() const { return int(m_answers.size()); }

private:
    QList<Answer> m_answers;
    QList<Request> m_shown;
    QList<Seen> m_seen;
};

// Installs a responder for its lifetime (then restores the previous one).
class ScopedResponder {
public:
    explicit ScopedResponder(Responder* r);
    ~ScopedResponder();
    ScopedResponder(const ScopedResponder&) = delete;
    ScopedResponder& operator=(const ScopedResponder&) = delete;

private:
    Responder* m_previous;
};

// nullptr restores the default (GUI when a QApplication runs, else headless).
void setResponder(Responder* r);
Responder* responder();
// The requests the headless default answered (so silent runs can still be checked).
QList<Request> headlessHistory();
void clearHeadlessHistory();

// True when windows reach a screen someone looks at (not the offscreen or minimal platform).
bool onScreen();
// Shows a window, waits until the screen shows it, grabs it from the screen and hides it again.
QImage showAndGrab(QWidget* window);
// The picture of a shown window as a user sees it: taken from the screen on a real display
// (after its last paint reached the server), painted by the window itself offscreen.
QImage windowPicture(QWidget* window);
// A grabbed text area is readable when it is more than one flat colour (blank, or a solid band).
bool readable(const QImage& picture, const QRect& area);
// Shows the request's box (the caller's own, or the standard one) and grabs it; on no screen,
// an empty picture.
Seen showAndGrab(const Request& request, QWidget* parent);

// Loads Qt's own French texts (qtbase: file dialogs, standard buttons) from Qt's translations
// folder, unless the application already has them. The dialogs layer runs it when the
// application starts, or when a library carrying it is loaded into a running one; calling it
// again does nothing. Returns whether Qt's texts are French.
bool LoadQtTranslations();

// A main window never opens larger than the screen it opens on (a scaled screen is small in
// logical pixels): its size and its minimum size are cut to the screen's free area, less room
// for the window's frame, and it is moved inside that area. When its content cannot shrink that
// far (a layout's minimum, or children placed at fixed positions), the content goes into a
// scroll area (a main window's central widget; another window's children and layout), so that
// nothing is cut off; a fixed-size window keeps its size as its largest. On a screen big enough
// nothing changes. Call after the window's own resize.
// What must show whole: all a form's layout prefers, or only its minimum, for a window whose
// page scrolls by itself and whose bars shrink (a main window is always measured so).
enum class FitContent { Preferred, Minimum };
void FitToScreen(QWidget* window, FitContent measure = FitContent::Preferred);

// An error box: the error icon, or a caption that says "Erreur".
bool IsErrorBox(const Request& request);

// Every call ends in ask(): answered by the installed responder, else on screen, else by the
// default answer (recorded in headlessHistory(), and added to the file that
// KALMORA_UNSEEN_BOXES names when it is set: unattended runs fail on the errors listed there).
// Callable from any thread (the GUI answers on its own thread).
Answer ask(const Request& request, QWidget* parent = nullptr);

// ---- the callers' routines ----
int MessageDlg(const QString& msg, MsgDlgType type, MsgDlgButtons buttons, int helpCtx = 0,
               QWidget* parent = nullptr);
// With an explicit default button (must be one of the buttons).
int MessageDlg(const QString& msg, MsgDlgType type, MsgDlgButtons buttons, int helpCtx,
               MsgDlgBtn defaultButton, QWidget* parent = nullptr);
// With an explicit caption (MessageDlg takes the type's caption).
int MessageDlgCaption(const QString& caption, const QString& msg, MsgDlgType type,
                      MsgDlgButtons buttons, MsgDlgBtn defaultButton = mbOK,
                      QWidget* parent = nullptr);
void ShowMessage(const QString& msg, QWidget* parent = nullptr); // title: application name
int MessageBox(QWidget* parent, const QString& text, const QString& caption, unsigned flags);

QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue,
                 QWidget* parent = nullptr);
bool InputQuery(const QString& caption, const QString& prompt, QString& value, bool masked = false,
                QWidget* parent = nullptr);

bool SelectDirectory(const QString& caption, const QString& root, QString& directory,
                     QWidget* parent = nullptr);

// File dialogs with the callers' fields. Filter in "label|patterns|label|patterns" form.
class TOpenDialog {
public:
    QString Title;
    QString Filter;
    int FilterIndex = 1;
    QString InitialDir;
    QString FileName;
    QString DefaultExt;
    bool AllowMultiSelect = false;
    bool FileMustExist = false;
    QStringList Files;
    bool Execute(QWidget* parent = nullptr);

protected:
    RequestKind m_kind = RequestKind::OpenFile;
};

class TSaveDialog : public TOpenDialog {
public:
    TSaveDialog() { m_kind = RequestKind::SaveFile; }
    bool OverwritePrompt = false;
};

// The folder a file dialog about a report opens in: the report's own, or (empty) the user's
// documents, never the program's folder.
QString ReportFolder(const QString& reportPath);

// "Fichiers PDF|*.pdf|Tous (*.*)|*.*" -> "Fichiers PDF (*.pdf);;Tous (*.*) (*.*)"
QString qtFilter(const QString& filter);

} // namespace dialogs
