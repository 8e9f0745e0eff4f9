/*
 * Sends status, error and user messages through one process-wide object that holds the two
 * streams, the switches and the box handler; the free functions at the end only forward to it.
 * Both status writers build a JSON line and hand it to WriteStatusLine, which picks the stream.
 * Warnings go to the handler, or to ReportError in a silent run, so the switches, streams and
 * handler should be set before the first message.
 */
#include "UStatus.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace reportgen {

// Built on first use and shared from then on.
TStatusOutput& TStatusOutput::Instance() {
    static TStatusOutput output;
    return output;
}

TStatusOutput::TStatusOutput() : m_out(stdout), m_err(stderr) {}

// A null stream restores the process's own. Streams are not closed here, so files passed in remain
// the caller's to close, after their last use.
void TStatusOutput::SetStreams(FILE* out, FILE* err) {
    m_out = out ? out : stdout;
    m_err = err ? err : stderr;
}

// Values go through a JSON encoder, so that a quote or a control character in a host's job
// identifier cannot add fields to the line.
static QByteArray jsonLine(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void TStatusOutput::WriteStatus(const QString& action, const QString& message) {
    if (!m_enabled)
        return;
    QString msg = message;
    // The encoder would only escape these characters; removing them first keeps backslash
    // sequences for them out of the message.
    msg.remove(QLatin1Char('"')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    // Key order is fixed by hand: QJsonObject would sort the keys.
    const QByteArray line = "{\"process\":\"rgn\",\"action\":" +
                            jsonLine(QJsonObject{{"a", action}}).mid(5).chopped(1) +
                            ",\"msg\":" + jsonLine(QJsonObject{{"m", msg}}).mid(5).chopped(1) + "}";
    WriteStatusLine(line, action == QLatin1String("error"));
}

void TStatusOutput::WriteJobStatus(const QString& action, const QString& state, const QString& id) {
    if (!m_enabled)
        return;
    auto value = [](const QString& text) {
        // The throwaway key must be one letter long: mid(5) drops {"v": and chopped(1) the closing
        // brace, which leaves the quoted, escaped value.
        return jsonLine(QJsonObject{{"v", text}}).mid(5).chopped(1);
    };
    const QByteArray line = "{\"process\":\"rgn\",\"action\":" + value(action) +
                            ",\"state\":" + value(state) + ",\"id\":" + value(id) + "}";
    WriteStatusLine(line, action == QLatin1String("error"));
}

// Does not look at m_enabled; the two callers above do. The flush lets a host reading through a
// pipe see the line at once.
void TStatusOutput::WriteStatusLine(const QByteArray& line, bool toStandardError) {
    FILE* stream = toStandardError ? m_err : m_out;
    const QByteArray data = line + "\r\n";
    std::fwrite(data.constData(), 1, size_t(data.size()), stream);
    std::fflush(stream);
}

// The dated line is written even when status lines are off. When they are on, the error appears
// twice: as JSON on m_err and as text on m_out.
void TStatusOutput::ReportError(const QString& text) {
    WriteStatus(QStringLiteral("error"), text);
    const QByteArray line =
        (QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy - hh:mm:ss :")) + text)
            .toUtf8() +
        "\r\n";
    std::fwrite(line.constData(), 1, size_t(line.size()), m_out);
    std::fflush(m_out);
}

void TStatusOutput::ShowWarning(const QString& text) {
    if (m_silent) {
        ReportError(text);
        return;
    }
    // Without a handler the warning is dropped.
    if (m_boxes)
        m_boxes(0, text);
}

void TStatusOutput::ShowInfo(const QString& text) {
    if (m_silent)
        return;
    if (m_boxes)
        m_boxes(1, text);
}

void WriteStatus(const QString& action, const QString& message) {
    TStatusOutput::Instance().WriteStatus(action, message);
}
void WriteJobStatus(const QString& action, const QString& state, const QString& id) {
    TStatusOutput::Instance().WriteJobStatus(action, state, id);
}
void ReportError(const QString& text) {
    TStatusOutput::Instance().ReportError(text);
}
void ShowWarning(const QString& text) {
    TStatusOutput::Instance().ShowWarning(text);
}
void ShowInfo(const QString& text) {
    TStatusOutput::Instance().ShowInfo(text);
}

int ProgressBarPosition(int page, int first, int last) {
    if (last == first || page == first)
        return 100;
    // For first 0 and last 4, page 1 gives 25 and page 3 gives 75. Equal bounds have already
    // returned, so the divisor is not zero.
    return int(std::nearbyint(double(page - first) * 100.0 / double(last - first)));
}

} // namespace reportgen
