// The designer's ruler: a horizontal or vertical graduated strip mapping a base coordinate system
// (the page in tenths of a millimetre) to pixels, with ticks, numbers and a position indicator.
#pragma once

#include <QWidget>

#include <climits>
#include <functional>
#include <vector>

namespace reportgen {

enum TRulerKind { rbHorizontal, rbVertical };

// MulDiv with rounding to the nearest integer (halves away from zero).
int MulDiv(long long a, long long b, long long c);

class TRuler : public QWidget {
    Q_OBJECT
public:
    explicit TRuler(QWidget* parent = nullptr);

    TRulerKind Kind() const { return m_kind; }
    void SetKind(TRulerKind kind);
    int BaseOrigin = 0, BaseExtent = 254, PixelOrigin = 0, PixelExtent = 0;
    int Min = 0, Max = INT_MAX, Size = -1;
    int ScaleOrigin = 0, ScaleExtent = 254, ScalePixelExtent = 0;
    int ScaleDivision() const { return m_division; }
    int ScaleInterval() const { return m_interval; }
    int ScaleUnit() const { return m_unit; }
    void SetScaleDivision(int v);
    void SetScaleInterval(int v);
    void SetScaleUnit(int v);
    bool Framed = true;
    bool Transparent = false;
    QColor Color = Qt::white;
    std::function<void(TRuler*, QPainter&)> OnPaint;

    void SetIndicator(int position);
    void SetMousePos(int position) { SetIndicator(position); }
    int Indicator() const { return m_indicator; }

    struct Mark {
        int Pixel = 0;
        int Value = 0;
        enum { Short, Long, Number } Kind = Short;
        QString Text;
    };
    // The ticks and numbers that a paint draws, with their pixel along the ruler.
    std::vector<Mark> Marks() const;
    int EffectivePixelExtent() const;
    int EffectiveBaseExtent() const;
    int Px(int v) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int ScalePixelExtentEffective() const;
    int ScaleExtentEffective() const;
    int Length() const;
    TRulerKind m_kind = rbHorizontal;
    int m_division = 25, m_interval = 100, m_unit = 100;
    int m_indicator = -1;
};

} // namespace reportgen
