#pragma once
// Label templates: text with <B>, <I>, <U>, <FONT SIZE="n" NAME="..." COLOR=...>, their closing
// tags and <BR>, and field places {FIELD:$} (text), {FIELD:d} (integer), {FIELD:f} (number)
// or {FIELD}. An unknown tag is kept as text; an unknown field gives an empty text.

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

class QPainter;

namespace gis {

struct GisLabelRun {
    QString text;
    QFont font; // point size in font.pointSizeF()
    QColor color;
};
using GisLabelLine = QList<GisLabelRun>;

class GisLabelMarkup {
public:
    using FieldReader = std::function<QVariant(const QString& field)>;

    // Replaces the {FIELD:x} places with the values of the fields.
    static QString substitute(const QString& templ, const FieldReader& read);
    // Splits a substituted text into lines of styled runs, starting from the base font/colour.
    static QList<GisLabelLine> parse(const QString& text, const QFont& baseFont,
                                     const QColor& baseColor);
    // Text without tags, lines joined with "\n".
    static QString plainText(const QList<GisLabelLine>& lines);
};

} // namespace gis
