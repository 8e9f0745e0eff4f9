// TSchemaHint: the schema's own hint window. A hint that begins with "#" or "@" is made of
// chunks: "#title#" (first only), "@line@" and "§note§", each drawn in its own style.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <vector>

namespace plotsketch {

enum class TChunkKind { Title, Line, Note };
struct THintChunk {
    TChunkKind kind;
    QString text;
    bool operator==(const THintChunk&) const = default;
};

// The chunks of a rich hint; error is set when a closing delimiter is missing.
std::vector<THintChunk> ParseHint(const QString& hint, bool* error = nullptr);
bool IsRichHint(const QString& hint);

class TSchemaHint : public QWidget {
public:
    TSchemaHint();
    void ShowHint(const QPoint& global, const QString& hint);
    void HideHint();
    QString Shown() const { return FLast; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage FBitmap;
    QString FLast;
    bool FErrorShown = false;
};

TSchemaHint& SchemaHint(); // one for the library

} // namespace plotsketch
