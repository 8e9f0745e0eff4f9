/*
 * Turns a JSON value into text by walking it recursively. toAsciiJson starts write at depth 0, and
 * write calls itself one level deeper for the members of arrays and objects while handing strings
 * and numbers to their own helpers. All of them append to one shared byte array, and lines end in
 * CR LF.
 */
#include "UJsonAsciiWriter.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace mapsync {

namespace {

void writeString(QByteArray& out, const QString& s) {
    out += '"';
    for (QChar c : s) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'"':
            out += "\\\"";
            break;
        case u'\\':
            out += "\\\\";
            break;
        case u'\b':
            out += "\\b";
            break;
        case u'\f':
            out += "\\f";
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\r':
            out += "\\r";
            break;
        case u'\t':
            out += "\\t";
            break;
        default:
            if (u < 0x20 || u > 0x7e)
                out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0')).toLatin1();
            else
                out += char(u);
        }
    }
    out += '"';
}

void writeNumber(QByteArray& out, double d) {
    // JSON has no notation for infinity or NaN, so null is written in their place.
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    // Whole numbers below 1e15 fit a qint64 exactly and are written without point or exponent: 3.0
    // gives 3. Others get 17 significant digits, enough to read the same double back.
    if (d == std::floor(d) && std::fabs(d) < 1e15)
        out += QByteArray::number(qint64(d));
    else
        out += QByteArray::number(d, 'g', 17);
}

void write(QByteArray& out, const QJsonValue& v, int depth) {
    // pad indents the members and end the closing bracket: at depth 1 they are four and two
    // blanks.
    const QByteArray pad(2 * (depth + 1), ' ');
    const QByteArray end(2 * depth, ' ');
    switch (v.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        out += "null";
        break;
    case QJsonValue::Bool:
        out += v.toBool() ? "true" : "false";
        break;
    case QJsonValue::Double:
        writeNumber(out, v.toDouble());
        break;
    case QJsonValue::String:
        writeString(out, v.toString());
        break;
    case QJsonValue::Array: {
        const QJsonArray a = v.toArray();
        if (a.isEmpty()) {
            out += "[]";
            break;
        }
        out += "[\r\n";
        for (qsizetype i = 0; i < a.size(); ++i) {
            out += pad;
            write(out, a.at(i), depth + 1);
            out += i + 1 < a.size() ? ",\r\n" : "\r\n";
        }
        out += end + ']';
        break;
    }
    case QJsonValue::Object: {
        const QJsonObject o = v.toObject();
        if (o.isEmpty()) {
            out += "{}";
            break;
        }
        out += "{\r\n";
        qsizetype i = 0;
        for (auto it = o.begin(); it != o.end(); ++it, ++i) {
            out += pad;
            writeString(out, it.key());
            out += ": ";
            write(out, it.value(), depth + 1);
            out += i + 1 < o.size() ? ",\r\n" : "\r\n";
        }
        out += end + '}';
        break;
    }
    }
}

} // namespace

QByteArray toAsciiJson(const QJsonValue& value) {
    QByteArray out;
    write(out, value, 0);
    out += "\r\n";
    return out;
}

} // namespace mapsync
