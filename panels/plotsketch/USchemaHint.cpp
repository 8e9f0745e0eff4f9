/*
 * Shows hints in a tooltip window that is painted from a prepared image. ShowHint draws the image
 * again only when the text changes, then moves and shows the window, and paintEvent just copies
 * the image. Rich hints are split by ParseHint, measured chunk by chunk and then drawn with the
 * same styles; other hints are drawn as one block of text.
 */
#include "USchemaHint.h"

#include <QFontMetrics>
#include <QMessageBox>
#include <QPainter>

namespace plotsketch {

bool IsRichHint(const QString& hint) {
    return hint.startsWith(QLatin1Char('#')) || hint.startsWith(QLatin1Char('@'));
}

// Reads chunks from left to right: "#A#@b@" gives the title "A" and the line "b". When a closing
// delimiter is missing, the chunks read before it are still returned.
std::vector<THintChunk> ParseHint(const QString& hint, bool* error) {
    std::vector<THintChunk> chunks;
    if (error)
        *error = false;
    int pos = 0;
    // Expects pos on the opening delimiter. For "#Ab#" pos is 0 and end is 3, so the text is the 2
    // characters from 1, and pos moves on to 4.
    auto take = [&](QChar delimiter, TChunkKind kind) {
        const int end = hint.indexOf(delimiter, pos + 1);
        if (end < 0) {
            if (error)
                *error = true;
            return false;
        }
        chunks.push_back({kind, hint.mid(pos + 1, end - pos - 1)});
        pos = end + 1;
        return true;
    };
    if (hint.startsWith(QLatin1Char('#')) && !take(QLatin1Char('#'), TChunkKind::Title))
        return chunks;
    while (pos < hint.size()) {
        const QChar c = hint.at(pos);
        if (c == QLatin1Char('@')) {
            if (!take(c, TChunkKind::Line))
                break;
        } else if (c == QChar(0x00A7)) {
            if (!take(c, TChunkKind::Note))
                break;
        } else {
            // Other characters end the parsing without an error, and the rest of the hint is not
            // shown. A "#" after the first chunk ends it too.
            break;
        }
    }
    return chunks;
}

namespace {

struct TStyle {
    QFont font;
    QColor colour;
};

// Without a title the lines take its style, bold 10 point red; below a title they are 8 point
// black. Notes are grey in both cases.
TStyle styleOf(TChunkKind kind, bool titled) {
    QFont f(QStringLiteral("Arial"));
    if (kind == TChunkKind::Title || (kind == TChunkKind::Line && !titled)) {
        f.setPointSize(10);
        f.setBold(true);
        return {f, Qt::red};
    }
    f.setPointSize(8);
    return {f, kind == TChunkKind::Note ? QColor(Qt::gray) : QColor(Qt::black)};
}

const QColor kHintBlue(0xCE, 0xEE, 0xFC); // $FCEECE

} // namespace

TSchemaHint::TSchemaHint() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("SchemaHint"));
    // Keeps the focus in the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
}

void TSchemaHint::ShowHint(const QPoint& global, const QString& hint) {
    if (hint.isEmpty()) {
        HideHint();
        return;
    }
    if (hint != FLast) {
        FLast = hint;
        const int maxWidth = 300;
        if (IsRichHint(hint)) {
            bool error = false;
            const auto chunks = ParseHint(hint, &error);
            // Reported once in the life of this window, as hints can come with every mouse move.
            // The box does not block.
            if (error && !FErrorShown) {
                FErrorShown = true;
                auto* box = new QMessageBox(QMessageBox::NoIcon, QString(), QStringLiteral("Error in chunk"));
                box->setAttribute(Qt::WA_DeleteOnClose);
                box->open();
            }
            const bool titled = !chunks.empty() && chunks.front().kind == TChunkKind::Title;
            // Starting at 1 keeps the image valid when there are no chunks: it is then 21 by 10.
            int w = 1, h = 0;
            std::vector<QRect> rects;
            for (const auto& c : chunks) {
                const TStyle s = styleOf(c.kind, titled);
                const QRect r = QFontMetrics(s.font).boundingRect(QRect(0, 0, maxWidth, 0),
                                                                  Qt::TextWordWrap | Qt::AlignHCenter, c.text);
                rects.push_back(r);
                w = std::max(w, r.width());
                h += r.height();
            }
            // Margins of 10 at the sides and 5 above and below. Chunks of 120 by 16 and 80 by 13
            // give 140 by 39.
            FBitmap = QImage(w + 20, h + 10, QImage::Format_RGB32);
            FBitmap.fill(kHintBlue);
            QPainter p(&FBitmap);
            int y = 5;
            for (size_t i = 0; i < chunks.size(); ++i) {
                const TStyle s = styleOf(chunks[i].kind, titled);
                p.setFont(s.font);
                p.setPen(s.colour);
                p.drawText(QRect(10, y, w, rects[i].height()), Qt::TextWordWrap | Qt::AlignHCenter, chunks[i].text);
                y += rects[i].height();
            }
        } else {
            const QRect r = QFontMetrics(font()).boundingRect(QRect(0, 0, maxWidth, 0), Qt::TextWordWrap, hint);
            FBitmap = QImage(r.width() + 8, r.height() + 4, QImage::Format_RGB32);
            FBitmap.fill(QColor(255, 255, 225));
            QPainter p(&FBitmap);
            p.setPen(Qt::black);
            // The outline falls one pixel beyond the rectangle's width and height, hence the -1.
            p.drawRect(FBitmap.rect().adjusted(0, 0, -1, -1));
            p.drawText(FBitmap.rect().adjusted(4, 2, -4, -2), Qt::TextWordWrap, hint);
        }
        resize(FBitmap.size());
    }
    move(global + QPoint(0, 20));
    show();
    update();
}

void TSchemaHint::HideHint() {
    hide();
    // Forgetting the text makes the next ShowHint draw the image again, even for the same hint.
    FLast.clear();
}

void TSchemaHint::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, FBitmap);
}

TSchemaHint& SchemaHint() {
    static TSchemaHint* hint = new TSchemaHint; // lives as long as the application
    return *hint;
}

} // namespace plotsketch
