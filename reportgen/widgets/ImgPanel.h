// A panel that shows a picture, placed by mode (natural size, stretched, reduced only), ratio and
// centring, or instead a framed text. The designer shows its image, bar-code and script objects
// with it. Pictures are BMP or JPEG (detected from their first bytes, with their resolution), and
// PNG; metafiles are recognised but cannot be drawn here, and their loading fails.
#pragma once

#include <QFrame>
#include <QImage>

#include <functional>

class QIODevice;

namespace reportgen {

enum TImageMode { imNormal, imStretch, imReduceOnly };

class TImgPanel : public QFrame {
    Q_OBJECT
public:
    explicit TImgPanel(QWidget* parent = nullptr);

    TImageMode ImageMode = imNormal;
    bool ImageKeepRatio = false;
    bool AutoSize = false;
    bool Locked = false;
    bool CentreH = false;
    bool CentreV = false;
    int ResolX = 96, ResolY = 96;
    int ResolImgX() const { return m_resolImgX; }
    int ResolImgY() const { return m_resolImgY; }
    double CurrentRatio() const { return m_ratio; }
    std::function<void(TImgPanel*, QPainter&)> OnPaint;

    // Copies the picture; its resolution becomes the screen's.
    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return m_picture; }
    bool LoadPicFromFile(const QString& path);
    bool LoadPicFromStream(QIODevice& stream);
    // "BMP", "JPG", "EMF", "WMF", "PNG" or empty, from the first 50 bytes.
    static QString DetectFormat(const QByteArray& head);
    void ShowImageOrText(bool loaded, const QString& text);
    bool TextMode() const { return m_textMode; }
    QString Text() const { return m_text; }
    // Places the picture (see the modes) and redraws; the rectangle is remembered.
    void UpdateImage();
    QRect PictureRect();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
    bool m_textMode = false;
    QString m_text;
    QRect m_drawn;
    bool m_metafile = false;
    int m_resolImgX = 96, m_resolImgY = 96;
    double m_ratio = 1.0;
};

} // namespace reportgen
