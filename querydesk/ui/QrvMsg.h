#pragma once
// The program's one message box component: questions and notices (modal, answered through the
// dialogs layer, which shows them in querydesk's own box), and modeless wait and progress boxes
// during which the interface stays alive but every other command is refused.

#include <QObject>
#include <QPointer>

namespace dialogs {
class Responder;
}

namespace querydesk {

class TF_Message;

class TQrvMsg : public QObject {
    Q_OBJECT
public:
    explicit TQrvMsg(QObject* parent = nullptr);
    ~TQrvMsg() override;
    static TQrvMsg& Instance();

    bool Cancelled = false;

    int OuiNon(const QString& title, const QString& text);
    void Info(const QString& title, const QString& text);
    int Confirmer(const QString& title, const QString& text);
    void Wait(const QString& title, const QString& text, bool withCancel = false);
    void StopWait();
    void InitProgress(const QString& title, const QString& text, int maximum);
    void Progress(const QString& text, int position);
    void StopProgess();

    // A wait or progress box is open: input to any other window is dropped.
    bool Busy() const;
    TF_Message* Box() const;

    // Shows a request of the dialogs layer in querydesk's box (the program installs it).
    static dialogs::Responder* BoxResponder();
    // Writes each request to standard error and answers its default, for runs without a user.
    static dialogs::Responder* ConsoleResponder();
    // The box of one modal request, built and shown; its modal result.
    static int ShowModal(const QString& kind, const QString& title, const QString& text);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void closeBox();
    void openModeless(const QString& title, const QString& text);
    QPointer<TF_Message> m_box;
};

} // namespace querydesk
