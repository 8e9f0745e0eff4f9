#include "Mail.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QUuid>

#include <curl/curl.h>

namespace mail {

namespace {

bool hasLineBreak(const QString& text) {
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

// RFC 2047 encoded word when the text is not plain ASCII.
QByteArray headerText(const QString& text) {
    bool ascii = true;
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return text.toLatin1();
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

QByteArray mailbox(const QString& name, const QString& address) {
    if (name.isEmpty())
        return "<" + address.toUtf8() + ">";
    return headerText(name) + " <" + address.toUtf8() + ">";
}

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

} // namespace

bool isPlainAddress(const QString& address) {
    const int at = address.indexOf(QLatin1Char('@'));
    if (at <= 0 || at != address.lastIndexOf(QLatin1Char('@')) || at == address.size() - 1)
        return false;
    for (QChar c : address) {
        if (c.unicode() <= 0x20 || c == QLatin1Char('<') || c == QLatin1Char('>') ||
            c == QLatin1Char(',') || c == QLatin1Char(';') || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

SendResult sendSmtp(const SmtpServer& server, const MailMessage& message) {
    static CurlGlobal global;
    SendResult result;
    if (server.host.isEmpty() || hasLineBreak(server.host) ||
        server.host.contains(QLatin1Char('/'))) {
        result.error = QStringLiteral("Le serveur de messagerie n'est pas renseigné.");
        return result;
    }
    if (!isPlainAddress(message.fromAddress) || hasLineBreak(message.fromName)) {
        result.error = QStringLiteral("L'adresse de l'expéditeur est incorrecte.");
        return result;
    }
    if (message.to.isEmpty()) {
        result.error = QStringLiteral("Le destinataire n'a pas été renseigné.");
        return result;
    }
    for (const QString& a : message.to + message.cc) {
        if (!isPlainAddress(a)) {
            result.error = QStringLiteral("Au moins un destinataire a une adresse incorrecte.");
            return result;
        }
    }
    if (hasLineBreak(message.subject)) {
        result.error = QStringLiteral("L'objet du message est incorrect.");
        return result;
    }
    for (const QString& path : message.attachments) {
        if (!QFileInfo(path).isFile()) {
            result.error = QStringLiteral("Attachment not found");
            return result;
        }
    }

    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = QStringLiteral("Insufficient memory");
        return result;
    }
    const QByteArray url =
        QStringLiteral("%1://%2:%3")
            .arg(server.implicitTls ? QStringLiteral("smtps") : QStringLiteral("smtp"), server.host)
            .arg(server.port > 0 ? server.port : 25)
            .toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // TLS whenever the server offers it; the certificate and the host name are checked.
    curl_easy_setopt(curl, CURLOPT_USE_SSL,
                     long(server.implicitTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    const QByteArray caFile = QFile::encodeName(server.caFile);
    if (!server.caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    const QByteArray user = server.user.toUtf8();
    const QByteArray password = server.password.toUtf8();
    if (!server.user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(curl, CURLOPT_TIMEOUT,
                     long(server.timeoutSeconds > 0 ? server.timeoutSeconds : 60));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);

    const QByteArray from = "<" + message.fromAddress.toUtf8() + ">";
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_slist* recipients = nullptr;
    QList<QByteArray> keep;
    for (const QString& a : message.to + message.cc) {
        keep << "<" + a.toUtf8() + ">";
        recipients = curl_slist_append(recipients, keep.last().constData());
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);

    curl_slist* headers = nullptr;
    QList<QByteArray> headerLines;
    headerLines << "Date: " +
                       QLocale::c()
                           .toString(QDateTime::currentDateTime(),
                                     QStringLiteral("ddd, dd MMM yyyy HH:mm:ss"))
                           .toLatin1() +
                       " " + QDateTime::currentDateTime().toString(QStringLiteral("t")).toLatin1();
    headerLines << "From: " + mailbox(message.fromName, message.fromAddress);
    QByteArray toLine = "To: ";
    for (int i = 0; i < message.to.size(); ++i)
        toLine += (i ? ", " : "") + mailbox(QString(), message.to[i]);
    headerLines << toLine;
    if (!message.cc.isEmpty()) {
        QByteArray ccLine = "Cc: ";
        for (int i = 0; i < message.cc.size(); ++i)
            ccLine += (i ? ", " : "") + mailbox(QString(), message.cc[i]);
        headerLines << ccLine;
    }
    headerLines << "Subject: " + headerText(message.subject);
    headerLines << "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() +
                       "@kalmora>";
    for (const QByteArray& line : headerLines)
        headers = curl_slist_append(headers, line.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    curl_mime* mime = curl_mime_init(curl);
    curl_mimepart* text = curl_mime_addpart(mime);
    QByteArray body = message.body.toUtf8();
    body.replace("\r\n", "\n").replace('\n', "\r\n");
    curl_mime_data(text, body.constData(), size_t(body.size()));
    curl_mime_type(text, "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "quoted-printable");
    QList<QByteArray> paths;
    for (const QString& path : message.attachments) {
        paths << QFile::encodeName(path);
        curl_mimepart* part = curl_mime_addpart(mime);
        curl_mime_filedata(part, paths.last().constData());
        curl_mime_encoder(part, "base64");
        curl_mime_type(part, path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)
                                 ? "application/pdf"
                                 : "application/octet-stream");
    }
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);

    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    result.curlCode = int(code);
    result.smtpStatus = status;
    result.sent = code == CURLE_OK;
    if (!result.sent) {
        result.error = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
        if (status >= 400)
            result.error += QStringLiteral(" (%1)").arg(status);
    }
    curl_mime_free(mime);
    curl_slist_free_all(headers);
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    return result;
}

int runProgram(const QString& program, const QStringList& arguments, QString* error,
               int timeoutMs) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    if (!process.waitForStarted(30000)) {
        if (error)
            *error = process.errorString();
        return -1;
    }
    // Wait in slices so the caller's windows keep painting.
    QElapsedTimer timer;
    timer.start();
    while (!process.waitForFinished(50)) {
        if (process.state() == QProcess::NotRunning)
            break;
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        if (timeoutMs > 0 && timer.elapsed() > timeoutMs) {
            process.kill();
            process.waitForFinished(5000);
            if (error)
                *error = QStringLiteral("timeout");
            return -2;
        }
    }
    if (process.exitStatus() != QProcess::NormalExit) {
        if (error)
            *error = process.errorString();
        return -1;
    }
    return process.exitCode();
}

} // namespace mail
