#include "QVDateEdit.h"

namespace commun {

TQVDateEdit::TQVDateEdit(QWidget* parent) : QLineEdit(parent) {
    setInputMask(QStringLiteral("99/99/9999;_"));
    resize(82, 18);
    connect(this, &QLineEdit::textChanged, this, [this] { refresh(); });
}

bool TQVDateEdit::IsEmpty() const {
    QString t = text();
    t.remove(u'/').remove(u'_').remove(u' ');
    return t.isEmpty();
}

QDate TQVDateEdit::Date() const {
    const QString t = text();
    if (t.size() != 10 || t.contains(u'_') || t.contains(u' '))
        return {};
    return QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
}

void TQVDateEdit::SetDate(const QDate& date) {
    if (date.isValid())
        setText(date.toString(QStringLiteral("dd/MM/yyyy")));
    else
        clear();
}

QString TQVDateEdit::DateAsString() const {
    const QDate d = Date();
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString();
}

void TQVDateEdit::SetDateAsString(const QString& value) {
    QString t = value.trimmed().left(10);
    if (t.isEmpty()) {
        clear();
        return;
    }
    if (t.size() == 10) {
        setText(t.left(2) + u'/' + t.mid(3, 2) + u'/' + t.right(4));
        return;
    }
    t = t.rightJustified(8, u'0').right(8);
    setText(t.mid(6, 2) + u'/' + t.mid(4, 2) + u'/' + t.left(4));
}

void TQVDateEdit::refresh() {
    QPalette p = palette();
    p.setColor(QPalette::Text, !isEnabled() ? QColor(192, 192, 192)
                               : IsValid()  ? QColor(Qt::black)
                                            : QColor(Qt::red));
    setPalette(p);
}

void TQVDateEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    selectAll();
}

void TQVDateEdit::focusOutEvent(QFocusEvent* event) {
    // A day typed alone becomes a date of the current month and year.
    if (!IsValid()) {
        QString t = text();
        const QDate today = QDate::currentDate();
        if (t.mid(3, 2).contains(u'_') || t.mid(3, 2).trimmed().isEmpty())
            t.replace(3, 2, today.toString(QStringLiteral("MM")));
        if (t.mid(6, 4).contains(u'_') || t.mid(6, 4).trimmed().isEmpty())
            t.replace(6, 4, today.toString(QStringLiteral("yyyy")));
        setText(t);
    }
    refresh();
    QLineEdit::focusOutEvent(event);
}

} // namespace commun
