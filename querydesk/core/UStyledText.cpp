/*
 * Splits condition texts into text and format parts, and renders them into a text document or
 * directly onto a painter. ParseStyledText is the first step of both renderings, so they agree on
 * where fields begin and end. Parts keep the order of the input because a token affects only what
 * follows it, and an attribute left unset in a token keeps its current value.
 */
#include "UStyledText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

namespace querydesk {

namespace {
const QChar kToken = QChar(0xA7);
}

QColor ColorFromWindows(quint32 v) {
    // The low byte is red: 255 gives pure red and 16711680 (0xFF0000) pure blue. Bits above the
    // third byte are ignored.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

std::vector<TStylePart> ParseStyledText(const QString& input) {
    // Pairs are reduced before the split, so "a##b" gives the fields a and b, while "a###b"
    // becomes "a##b", whose empty middle field ends the text after a.
    QStringList fields = QString(input).replace("##", "#").split('#');
    // The empty field before a leading "#" would otherwise end the loop at once.
    if (input.startsWith('#'))
        fields.removeFirst();
    std::vector<TStylePart> parts;
    for (const QString& f : fields) {
        if (f.isEmpty())
            break;
        TStylePart p;
        if (f[0] != kToken) {
            p.Text = f;
            parts.push_back(p);
            continue;
        }
        p.IsToken = true;
        const QChar kind = f.size() > 1 ? f[1].toUpper() : QChar();
        const QString value = f.mid(2);
        if (kind == 'C') {
            bool ok = false;
            const quint32 c = value.trimmed().toUInt(&ok);
            // An unreadable number leaves the colour unset; the token is still added but changes
            // nothing.
            if (ok)
                p.Colour = ColorFromWindows(c);
        } else if (kind == 'T') {
            bool ok = false;
            const int size = value.trimmed().toInt(&ok);
            if (ok && size > 0)
                p.Size = size;
        } else if (kind == 'F') {
            const QString letters = value.left(6).toUpper();
            // Letters that are absent switch their style off: "§FGI" is bold, italic and not
            // underlined, and "§FN" clears all three.
            p.Bold = letters.contains('G');
            p.Italic = letters.contains('I');
            p.Underline = letters.contains('S');
        }
        parts.push_back(p);
    }
    return parts;
}

QString StyledPlainText(const QString& text) {
    QString plain;
    for (const TStylePart& p : ParseStyledText(text))
        plain += p.Text;
    return plain;
}

namespace {
QTextCharFormat formatOf(const TStylePart& p) {
    QTextCharFormat f;
    if (p.Colour)
        f.setForeground(*p.Colour);
    if (p.Size)
        f.setFontPointSize(*p.Size);
    // Bold answers for all three: the parser sets them together, which is what allows Italic and
    // Underline to be dereferenced untested.
    if (p.Bold) {
        f.setFontWeight(*p.Bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(*p.Italic);
        f.setFontUnderline(*p.Underline);
    }
    return f;
}
} // namespace

void AddStyledLine(QTextDocument& document, const QString& text) {
    const std::vector<TStylePart> parts = ParseStyledText(text);
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    // An empty document already has a block to write in; a new one would leave a blank first line.
    if (!document.isEmpty())
        cursor.insertBlock();
    const int base = cursor.position();
    QString line;
    for (const TStylePart& p : parts)
        line += p.Text;
    // The explicit empty format keeps the line from inheriting the style that ended the previous
    // one.
    cursor.insertText(line, QTextCharFormat());
    int offset = 0;
    for (const TStylePart& p : parts) {
        if (!p.IsToken) {
            offset += int(p.Text.size());
            continue;
        }
        QTextCursor range(&document);
        range.setPosition(base + offset);
        range.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        // Merging keeps what earlier tokens set. In "ab#§C255#cd" the offset is 2 at the token, so
        // only "cd" turns red.
        range.mergeCharFormat(formatOf(p));
    }
}

int DrawStyledText(bool showCaption, const QString& caption, QPainter& painter,
                   const QString& text, const QRect& rect, bool selected) {
    painter.save();
    painter.fillRect(rect, selected ? QBrush(QColor(192, 192, 192)) : painter.brush());
    painter.setPen(Qt::black);
    const int top = rect.top() + 1;
    auto write = [&](int x, const QString& s) {
        // The wide rectangle keeps long texts from being cut at the row's right edge; the caller
        // gets the advance in the font now set.
        painter.drawText(QRect(x, top, 10000, rect.height()), Qt::AlignLeft | Qt::AlignTop, s);
        return QFontMetrics(painter.font()).horizontalAdvance(s);
    };
    if (showCaption)
        write(rect.left() + 2, caption);
    // From the row's left, so that a list scrolled sideways moves its rows.
    int x = rect.left() + 15;
    for (const TStylePart& p : ParseStyledText(text)) {
        if (!p.IsToken) {
            x += 3;
            x += write(x, p.Text);
            continue;
        }
        // Pen and font stay on the painter for the following fields, until the final restore gives
        // the caller's back.
        QFont font = painter.font();
        if (p.Colour)
            painter.setPen(*p.Colour);
        if (p.Size)
            font.setPointSize(*p.Size);
        if (p.Bold) {
            font.setBold(*p.Bold);
            font.setItalic(*p.Italic);
            font.setUnderline(*p.Underline);
        }
        painter.setFont(font);
    }
    painter.restore();
    return x - rect.left();
}

} // namespace querydesk
