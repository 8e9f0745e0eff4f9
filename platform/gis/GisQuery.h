#pragma once
// Attribute filter expressions of layers and parameter sections: comparisons (= <> < <= > >=),
// IN and NOT IN lists, LIKE with % and _, IS [NOT] NULL, AND, OR, NOT, brackets, numbers,
// quoted texts, TRUE/FALSE. An identifier that names no field is read as a text value, so that
// "FIELD = v" works unquoted. The pseudo-fields GIS_SELECTED and GIS_UID give a shape's
// selection and uid. A text that does not parse throws EGIS_Exception (French message), and so
// does one whose brackets, NOT and signs nest more than 200 deep.
// Values are never pasted into an expression by this layer: callers build expressions with
// GisQuoteText / GisQuoteNumber / GisQueryIn.

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace gis {

struct GisQueryNode;

class GisQuery {
public:
    // Looks a name up: sets found and returns its value.
    using Resolver = std::function<QVariant(const QString& name, bool& found)>;

    GisQuery();
    explicit GisQuery(const QString& text); // throws EGIS_Exception
    ~GisQuery();
    GisQuery(GisQuery&&) noexcept;
    GisQuery& operator=(GisQuery&&) noexcept;

    bool isEmpty() const { return !root_; } // an empty text matches everything
    const QString& text() const { return text_; }
    bool matches(const Resolver& resolve) const;

private:
    QString text_;
    std::unique_ptr<GisQueryNode> root_;
};

// 'text' with inner quotes doubled.
QString GisQuoteText(const QString& text);
QString GisQuoteNumber(double value);
QString GisQuoteNumber(qint64 value);
// "FIELD IN (1,2,3)" from integers; an empty list gives a condition that matches nothing.
QString GisQueryIn(const QString& field, const QList<qint64>& values);
// Field names are accepted only when made of letters, digits and "_"; throws otherwise.
QString GisQuoteField(const QString& field);

} // namespace gis
