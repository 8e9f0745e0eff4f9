// Sending mail: over SMTP through libcurl (STARTTLS whenever the server offers it, with the
// server's certificate and name verified; never a silent fall-back to clear text once TLS was
// offered), and through an outside mail program started with an argument vector, never through
// a shell. Header values are checked: a line break in a sender, recipient or subject refuses the
// mail instead of letting it add headers. Nothing here throws.
#pragma once

#include <QString>
#include <QStringList>

namespace mail {

struct SmtpServer {
    QString host;
    int port = 25;
    QString user;             // no login when empty
    QString password;         // never written to any log
    bool implicitTls = false; // "smtps": TLS from the first byte
    QString caFile;           // extra trusted certificates (tests); the system's otherwise
    int timeoutSeconds = 60;
};

struct MailMessage {
    QString fromAddress;
    QString fromName;
    QStringList to; // addresses
    QStringList cc;
    QString subject;
    QString body;            // plain text, UTF-8 on the wire
    QStringList attachments; // file paths
};

struct SendResult {
    bool sent = false;
    int curlCode = 0;    // 0 when sent
    long smtpStatus = 0; // the server's last reply code, when there was one
    QString error;       // French or library text
};

// One address: one "@" between a non-empty local part and domain, no blank, no control
// character, no angle bracket.
bool isPlainAddress(const QString& address);

SendResult sendSmtp(const SmtpServer& server, const MailMessage& message);

// Runs a program with its arguments and waits for it; the exit code, or -1 when it could not be
// started (the reason in *error) and -2 when it was stopped after the timeout (0: no timeout).
int runProgram(const QString& program, const QStringList& arguments, QString* error = nullptr,
               int timeoutMs = 0);

} // namespace mail
