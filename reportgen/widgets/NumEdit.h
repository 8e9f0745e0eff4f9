// An edit box for whole numbers: digits only, optional bounds, Enter validates.
#pragma once

#include <QLineEdit>

#include <functional>

namespace reportgen {

class TNumEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TNumEdit(QWidget* parent = nullptr);

    // The last number set or confirmed with Enter; digits being typed do not show here yet.
    int Value() const { return m_value; }
    void SetValue(int v);
    int MinValue() const { return m_min; }
    int MaxValue() const { return m_max; }
    void SetMinValue(int v);
    void SetMaxValue(int v);
    bool UseMin() const { return m_useMin; }
    bool UseMax() const { return m_useMax; }
    void SetUseMin(bool on);
    void SetUseMax(bool on);
    Qt::Alignment Alignment() const { return alignment(); }
    // Vertical centring is added, so passing just a horizontal flag does not push the text to the
    // top.
    void SetAlignment(Qt::Alignment a) { setAlignment(a | Qt::AlignVCenter); }
    // Runs after Enter, once the value is bounded and the text rewritten.
    std::function<void(TNumEdit*)> OnValidate;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The bounds are stored even when unused, and start to count when their flag is set.
    int m_value = 0, m_min = 0, m_max = 0;
    bool m_useMin = false, m_useMax = false;
};

} // namespace reportgen
