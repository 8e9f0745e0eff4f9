// Sending a file by mail for the preview and the troubleshooting files: through the outside mail
// program "mailcourier" when it lies beside the library (started with an argument vector, the
// three values as "/O:", "/T:" and "/F:" arguments, never one composed command line), over SMTP
// when the run names a mail server and a recipient, and otherwise through the desktop's mail
// composer (xdg-email), where the user completes and sends the mail. The results are the codes of
// the simple mail interface (0 sent, 1 cancelled, other values errors).
#pragma once

#include <QString>
#include <QStringList>

namespace reportgen {

QString MapiErrorText(int code);
// Starts a program with its arguments and returns its exit code (a start failure is shown and
// gives the code 2, "General MAPI failure").
int RunAndWait(const QString& program, const QStringList& arguments);
// The name of the outside mail program in the library folder.
QString MailProgramPath(const QString& libraryFolder);
int SendFileByMail(const QString& subject, const QString& body, const QString& filePath,
                   const QString& toAddress, const QString& toName);

} // namespace reportgen
