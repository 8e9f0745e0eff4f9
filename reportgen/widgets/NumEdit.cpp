/*
 * Keeps a whole number in m_value within the bounds that are switched on, and shows it as text.
 * Setters go through SetValue when the value may have to change, and Enter does the same with the
 * typed text.
 */
#include "NumEdit.h"

#include <QKeyEvent>

namespace reportgen {

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent) { setText(QStringLiteral("0")); }

void TNumEdit::SetValue(int v) {
    m_value = v;
    if (m_useMax && v > m_max)
        m_value = m_max;
    else if (m_useMin && v < m_min)
        m_value = m_min;
    setText(QString::number(m_value));
}

void TNumEdit::SetMaxValue(int v) {
    // A maximum below the minimum is raised to it, even while the bounds are off. Both start at 0,
    // so SetMinValue(5) before SetMaxValue(10) leaves the minimum at 0; set the maximum first.
    m_max = v < m_min ? m_min : v;
    if (m_useMax && m_max < m_value)
        SetValue(m_max);
}

void TNumEdit::SetMinValue(int v) {
    m_min = v > m_max ? m_max : v;
    if (m_useMin && m_min > m_value)
        SetValue(m_min);
}

void TNumEdit::SetUseMin(bool on) {
    m_useMin = on;
    if (on)
        SetValue(m_value);
}

void TNumEdit::SetUseMax(bool on) {
    m_useMax = on;
    if (on)
        SetValue(m_value);
}

void TNumEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        bool ok = false;
        const int v = text().toInt(&ok);
        // Text that is empty or too large for an int counts as 0, which SetValue may then move to
        // a bound.
        SetValue(ok ? v : 0);
        if (OnValidate)
            OnValidate(this);
        event->accept();
        return;
    }
    const QString t = event->text();
    // Control characters are not printable, so Backspace and the Ctrl shortcuts still reach the
    // base class.
    if (!t.isEmpty() && t.at(0).isPrint() && !(t.at(0) >= u'0' && t.at(0) <= u'9')) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace reportgen
