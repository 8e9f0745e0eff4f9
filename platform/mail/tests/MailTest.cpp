/*
 * Sends real messages through sendSmtp to an SmtpSink on loopback and checks both sides: the
 * SendResult that comes back and the lines the sink received. sample and local build a valid
 * message and a matching server entry, so a test spoils one thing and sees its effect. A sink must
 * exist before sendSmtp is called, since its port is known only then. The last test leaves mail
 * aside and starts programs with runProgram.
 */
#include "Mail.h"
#include "SmtpSink.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace mail;

namespace {

// An empty attachment name gives a message without attachments, not one with an empty path.
MailMessage sample(const QString& attachment) {
    MailMessage m;
    m.fromAddress = QStringLiteral("mairie@example.org");
    m.fromName = QStringLiteral("Mairie de Sénas");
    m.to = {QStringLiteral("famille@example.org")};
    m.subject = QStringLiteral("Autorisation d'inhumation");
    m.body = QStringLiteral("Bonjour,\nveuillez trouver le document.");
    if (!attachment.isEmpty())
        m.attachments = {attachment};
    return m;
}

SmtpServer local(int port) {
    SmtpServer s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port;
    s.timeoutSeconds = 20;
    return s;
}

} // namespace

TEST(SmtpMail, SendsTheMessageWithItsAttachment) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("autorisation.pdf"));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4 contenu du document");
    // Closed before sending, so that the bytes are on disk when the file is read by its path.
    file.close();

    SmtpSink sink(SmtpSink::Mode::Accept);
    const SendResult r = sendSmtp(local(sink.port()), sample(pdf));
    ASSERT_TRUE(r.sent) << r.error.toStdString();
    const std::string t = sink.transcript();
    EXPECT_NE(t.find("MAIL FROM:<mairie@example.org>"), std::string::npos);
    EXPECT_NE(t.find("RCPT TO:<famille@example.org>"), std::string::npos);
    EXPECT_NE(t.find("Subject: Autorisation d'inhumation"), std::string::npos);
    EXPECT_NE(t.find("=?UTF-8?B?"), std::string::npos); // the sender's name, not ASCII
    // The 28 bytes of the file make 40 base64 characters, so left(40) keeps them whole, and they
    // fit on one line of the encoded part.
    EXPECT_NE(t.find(QByteArray("%PDF-1.4 contenu du document").toBase64().left(40).toStdString()),
              std::string::npos);
    EXPECT_NE(t.find("autorisation.pdf"), std::string::npos);
}

TEST(SmtpMail, ServerRefusalsAreFailures) {
    struct Case {
        SmtpSink::Mode mode;
        long status;
    };
    // The statuses are the ones SmtpSink writes: 550 in answer to RCPT, 554 in place of the
    // greeting.
    for (const Case& c :
         {Case{SmtpSink::Mode::RefuseRecipient, 550}, Case{SmtpSink::Mode::RefuseGreeting, 554}}) {
        SmtpSink sink(c.mode);
        const SendResult r = sendSmtp(local(sink.port()), sample(QString()));
        EXPECT_FALSE(r.sent);
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_EQ(r.smtpStatus, c.status);
    }
}

TEST(SmtpMail, OfferedTlsThatFailsNeverFallsBackToClearText) {
    SmtpSink sink(SmtpSink::Mode::OfferStartTls);
    const SendResult r = sendSmtp(local(sink.port()), sample(QString()));
    EXPECT_FALSE(r.sent);
    const std::string t = sink.transcript();
    // The transcript holds only what the client sent, so this finds the client's own command and
    // not the sink's offer.
    EXPECT_NE(t.find("STARTTLS"), std::string::npos);
    EXPECT_EQ(t.find("MAIL FROM"), std::string::npos);
}

TEST(SmtpMail, BadAddressesAndHeaderInjectionAreRefusedBeforeConnecting) {
    MailMessage m = sample(QString());
    m.subject = QStringLiteral("Objet\r\nBcc: autre@example.org");
    SmtpServer unreachable = local(1);
    // The exact texts expected below show that the message is refused by the checks, before a
    // connection to port 1 could fail.
    EXPECT_FALSE(sendSmtp(unreachable, m).sent);
    EXPECT_EQ(sendSmtp(unreachable, m).error, QStringLiteral("L'objet du message est incorrect."));
    // A new sample each time, so that only one field is wrong.
    m = sample(QString());
    m.to = {QStringLiteral("famille@example.org>\r\nRCPT TO:<x@y.z")};
    EXPECT_EQ(sendSmtp(unreachable, m).error,
              QStringLiteral("Au moins un destinataire a une adresse incorrecte."));
    m = sample(QString());
    m.to.clear();
    EXPECT_EQ(sendSmtp(unreachable, m).error,
              QStringLiteral("Le destinataire n'a pas été renseigné."));
    m = sample(QStringLiteral("/nonexistent/file.pdf"));
    EXPECT_EQ(sendSmtp(unreachable, m).error, QStringLiteral("Attachment not found"));
    EXPECT_FALSE(isPlainAddress(QStringLiteral("a@@b")));
    EXPECT_TRUE(isPlainAddress(QStringLiteral("jean.dupont@mairie.fr")));
}

TEST(MailProgram, ArgumentsReachTheProgramWhole) {
    // A body holding " /F:" stays one argument: it cannot name another file.
    const int code = runProgram(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"),
         QStringLiteral("[ $# -eq 1 ] && [ \"$1\" = '/T:corps /F:autre' ] && exit 7; exit 1"),
         QStringLiteral("sh"), QStringLiteral("/T:corps /F:autre")});
    // The argument "sh" becomes $0 and the text $1; the script exits with 7 only when it gets that
    // single argument unchanged.
    EXPECT_EQ(code, 7);
    QString error;
    EXPECT_EQ(runProgram(QStringLiteral("/nonexistent/mailcourier"), {}, &error), -1);
    EXPECT_FALSE(error.isEmpty());
}
