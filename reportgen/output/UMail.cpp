/*
 * Picks a mail route in a fixed order and folds the outcome of each into one set of integer codes.
 * SendFileByMail tries the program in the library folder first, then checks that the file exists,
 * then goes on to SendSmtp or the desktop composer. Both programs run through RunAndWait; the exit
 * code of the first is taken as it is, that of the second is translated. SendSmtp maps server
 * replies to the same codes, so MapiErrorText can word the final message whichever route was used.
 */
#include "UMail.h"

#include "UGlobals.h"
#include "UParam.h"
#include "URunState.h"
#include "UStatus.h"
#include "UTrace.h"

#include "Mail.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace reportgen {

// SendFileByMail handles 0 and 1 itself and asks here for the other codes. A code without an entry
// keeps its number in the text: 7 gives "Unknown Error Code: 7".
QString MapiErrorText(int code) {
    switch (code) {
    case 1:
        return QStringLiteral("User cancelled request");
    case 2:
        return QStringLiteral("General MAPI failure");
    case 3:
        return QStringLiteral("Logon failure");
    case 4:
        return QStringLiteral("Disk full");
    case 5:
        return QStringLiteral("Insufficient memory");
    case 6:
        return QStringLiteral("Access denied");
    case 8:
        return QStringLiteral("Too many sessions");
    case 9:
        return QStringLiteral("Too many files open");
    case 10:
        return QStringLiteral("Too many recipients");
    case 11:
        return QStringLiteral("Attachment not found");
    case 12:
        return QStringLiteral("Failed to open attachment");
    case 13:
        return QStringLiteral("Failed to write attachment");
    case 14:
        return QStringLiteral("Unknown recipient");
    case 15:
        return QStringLiteral("Invalid recipient type");
    case 16:
        return QStringLiteral("No messages");
    case 17:
        return QStringLiteral("Invalid message");
    case 18:
        return QStringLiteral("Text too large.");
    case 19:
        return QStringLiteral("Invalid session");
    case 20:
        return QStringLiteral("Type not supported");
    case 21:
        return QStringLiteral("Ambiguous recipient");
    case 22:
        return QStringLiteral("Message in use");
    case 23:
        return QStringLiteral("Network failure");
    case 24:
        return QStringLiteral("Invalid edit fields");
    case 25:
        return QStringLiteral("Invalid recipients");
    case 26:
        return QStringLiteral("Not supported");
    default:
        return QStringLiteral("Unknown Error Code: %1").arg(code);
    }
}

int RunAndWait(const QString& program, const QStringList& arguments) {
    QString error;
    const int code = mail::runProgram(program, arguments, &error);
    // A negative value means there is no exit code to pass on, so the error text is shown and 2
    // stands in for it; values from 0 up go back to the caller unchanged.
    if (code < 0) {
        ShowWarning(error);
        return 2;
    }
    return code;
}

QString MailProgramPath(const QString& libraryFolder) {
    // The two parts are joined as they are, so the folder must already end with a separator:
    // "/opt/lib/" gives "/opt/lib/mailcourier".
    return libraryFolder + QStringLiteral("mailcourier");
}

namespace {

int SendSmtp(const TParam& param, const QString& subject, const QString& body, const QString& file,
             const QString& toAddress) {
    mail::SmtpServer server;
    server.host = param.Mail.SmtpHost;
    // A port of zero or less counts as not set and falls back to 25, the standard SMTP port.
    server.port = param.Mail.SmtpPort > 0 ? param.Mail.SmtpPort : 25;
    server.user = param.Mail.SmtpUser;
    mail::MailMessage message;
    message.fromAddress = param.Mail.From;
    // Several recipients may be given, separated by commas or semicolons: "a@x; b@y" gives two
    // entries, the second trimmed of its leading space below.
    message.to = toAddress.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts);
    for (QString& a : message.to)
        a = a.trimmed();
    message.subject = subject;
    message.body = body;
    message.attachments = {file};
    const mail::SendResult result = mail::sendSmtp(server, message);
    if (result.sent)
        return 0;
    // The returned code is coarse, so the full error text is kept in the trace.
    WriteTrace(QStringLiteral("SMTP : ") + result.error);
    // Matched on the exact text of the mail library's error; if that wording changes, the case
    // falls through to 23.
    if (result.error == QLatin1String("Attachment not found"))
        return 11;
    // SMTP servers answer 550 or 553 when they refuse a mailbox, hence "Unknown recipient". Other
    // failures, a refused login as well as a lost connection, end as 23.
    if (result.smtpStatus == 550 || result.smtpStatus == 553)
        return 14;
    return 23;
}

} // namespace

int SendFileByMail(const QString& subject, const QString& body, const QString& filePath,
                   const QString& toAddress, const QString& toName) {
    Q_UNUSED(toName);
    // An absolute path names the same file whatever working folder the started program uses.
    const QString file = QFileInfo(filePath).absoluteFilePath();
    // The run's own library folder wins; the global one serves when the run has none.
    const QString folder =
        RunState().LibraryFolder.isEmpty() ? Globals().LibraryFolder : RunState().LibraryFolder;
    const QString program = MailProgramPath(folder);
    const TParam* param = Globals().Param.get();
    int code;
    if (QFileInfo(program).isExecutable()) {
        WriteTrace(QStringLiteral("Using mailcourier.exe."));
        code = RunAndWait(program, {QStringLiteral("/O:") + subject, QStringLiteral("/T:") + body,
                                    QStringLiteral("/F:") + file});
    } else if (!QFileInfo(file).isFile()) {
        // Tested for the two routes below: a missing file, or a path that is a folder, ends here
        // with "Attachment not found".
        code = 11;
    } else if (param && !param->Mail.SmtpHost.isEmpty() && !toAddress.isEmpty()) {
        // This route needs loaded parameters, a server name and a recipient; when one is lacking,
        // control goes to the composer.
        WriteTrace(QStringLiteral("Using SMTP."));
        code = SendSmtp(*param, subject, body, file, toAddress);
    } else {
        WriteTrace(QStringLiteral("Using SendMailDirect function."));
        const QString composer = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
        if (composer.isEmpty()) {
            code = 26;
        } else {
            // The composer lets the user complete the mail; it names no recipient.
            const int exit = RunAndWait(composer, {QStringLiteral("--subject"), subject,
                                                   QStringLiteral("--body"), body,
                                                   QStringLiteral("--attach"), file});
            // These exit codes are the composer's own and need translating: xdg-email uses 2 for a
            // file it cannot find, hence 11, while an exit of 4, for example, becomes the general
            // failure 2.
            code = exit == 0 ? 0 : exit == 2 ? 11 : 2;
        }
    }
    if (code == 0) {
        WriteTrace(QStringLiteral("SendFileByMail Done"));
    } else if (code == 1) {
        // A cancelled mail is the user's choice, so it is traced without a message on screen.
        WriteTrace(QStringLiteral("SendFileByMail Aborded"));
    } else {
        // The number follows the wording, as in "Network failure (23)".
        const QString text = MapiErrorText(code) + QStringLiteral(" (%1)").arg(code);
        WriteTrace(QStringLiteral("SendFileByMail Error: ") + text);
        ShowInfo(QStringLiteral("Error: ") + text);
    }
    return code;
}

} // namespace reportgen
