// "Configuration de l'export PDF": the PDF settings the preview asks for before an export: the
// page range (every page, the current page, or a page list such as "1-5;8;10-12"), the picture
// quality and whether the file opens once written. A borderless window with a title strip that
// the user drags by any point.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace reportgen {

class TParam;

class TFConfPDF : public QDialog {
    Q_OBJECT
public:
    explicit TFConfPDF(QWidget* parent, const TParam& param);

    QRadioButton* rbTout;
    QRadioButton* rbCourante;
    QRadioButton* rbPages;
    QLineEdit* edPages;
    QComboBox* cbQuality;
    QCheckBox* cbAuto;
    QPushButton* btValider;
    QPushButton* btAnnuler;

    // The JPEG quality of the chosen item: 100, 75, 50 or 25.
    int Quality() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPoint m_dragFrom;
};

// The quality of an item of the list ("Excellente" 100, "Haute" 75, "Basse" 25, else 50).
int PdfQualityOf(const QString& item);

} // namespace reportgen
