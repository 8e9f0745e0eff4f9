#include "UFConfPDF.h"

#include "UDesignerForms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace reportgen {

int PdfQualityOf(const QString& item) {
    if (item == QLatin1String("Excellente"))
        return 100;
    if (item == QLatin1String("Haute"))
        return 75;
    if (item == QLatin1String("Basse"))
        return 25;
    return 50;
}

TFConfPDF::TFConfPDF(QWidget* parent, const TParam& param) : QDialog(parent) {
    setObjectName(QStringLiteral("FConfPDF"));
    setWindowTitle(QStringLiteral("Configuration de l'export PDF"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    InitForm(param, this);
    auto* layout = new QVBoxLayout(this);
    auto* strip = new QLabel(QStringLiteral("Configuration de l'export PDF"), this);
    strip->setObjectName(QStringLiteral("lbTitre"));
    strip->setStyleSheet(QStringLiteral(
        "background: rgb(57,125,188); color: white; font-weight: bold; padding: 4px;"));
    strip->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(strip);

    auto* range = new QGroupBox(QStringLiteral("Etendue de page"), this);
    auto* rl = new QVBoxLayout(range);
    rbTout = new QRadioButton(QStringLiteral("Tout"), range);
    rbCourante = new QRadioButton(QStringLiteral("Page courante"), range);
    rbPages = new QRadioButton(QStringLiteral("Pages"), range);
    edPages = new QLineEdit(range);
    edPages->setObjectName(QStringLiteral("edPages"));
    edPages->setPlaceholderText(QStringLiteral("ex : 1-5;8;10-12"));
    rbTout->setChecked(true);
    auto* pagesRow = new QHBoxLayout;
    pagesRow->addWidget(rbPages);
    pagesRow->addWidget(edPages, 1);
    rl->addWidget(rbTout);
    rl->addWidget(rbCourante);
    rl->addLayout(pagesRow);
    layout->addWidget(range);
    // Typing a list chooses it; an empty text goes back to every page.
    connect(edPages, &QLineEdit::textEdited, this, [this](const QString& text) {
        (text.isEmpty() ? rbTout : rbPages)->setChecked(true);
    });

    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    auto* ol = new QVBoxLayout(options);
    auto* qualityRow = new QHBoxLayout;
    qualityRow->addWidget(new QLabel(QStringLiteral("Qualité des images :"), options));
    cbQuality = new QComboBox(options);
    cbQuality->setObjectName(QStringLiteral("cbQuality"));
    cbQuality->addItems({QStringLiteral("Excellente"), QStringLiteral("Haute"),
                         QStringLiteral("Moyenne"), QStringLiteral("Basse")});
    cbQuality->setCurrentIndex(0);
    qualityRow->addWidget(cbQuality, 1);
    ol->addLayout(qualityRow);
    cbAuto = new QCheckBox(QStringLiteral("Ouverture automatique"), options);
    cbAuto->setObjectName(QStringLiteral("cbAuto"));
    cbAuto->setChecked(true);
    ol->addWidget(cbAuto);
    layout->addWidget(options);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btValider = new QPushButton(QStringLiteral("&Valider"), this);
    btAnnuler = new QPushButton(QStringLiteral("&Annuler"), this);
    btValider->setDefault(true);
    buttons->addWidget(btValider);
    buttons->addWidget(btAnnuler);
    layout->addLayout(buttons);
    connect(btValider, &QPushButton::clicked, this, &QDialog::accept);
    connect(btAnnuler, &QPushButton::clicked, this, &QDialog::reject);
}

int TFConfPDF::Quality() const {
    return PdfQualityOf(cbQuality->currentText());
}

void TFConfPDF::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter p(this);
    p.setPen(QColor(57, 125, 188));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TFConfPDF::mousePressEvent(QMouseEvent* event) {
    if (!isMaximized() && event->button() == Qt::LeftButton)
        m_dragFrom = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QDialog::mousePressEvent(event);
}

void TFConfPDF::mouseMoveEvent(QMouseEvent* event) {
    if (!isMaximized() && (event->buttons() & Qt::LeftButton) && !m_dragFrom.isNull())
        move(event->globalPosition().toPoint() - m_dragFrom);
    QDialog::mouseMoveEvent(event);
}

} // namespace reportgen
