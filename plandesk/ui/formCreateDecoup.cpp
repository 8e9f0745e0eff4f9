#include "formCreateDecoup.h"

#include "Dialogs.h"
#include "GisLayerVector.h"
#include "GisShape.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QVBoxLayout>

namespace plandesk {

TfrmCreateDecoup::TfrmCreateDecoup(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmCreateDecoup"));
    setWindowTitle(QStringLiteral("Nouveau découpage"));
    auto* f = new QFormLayout(this);
    cmbChoixDecoup = new QComboBox(this);
    cmbChoixDecoup->setObjectName(QStringLiteral("cmbChoixDecoup"));
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setMaxLength(50);
    edtLibelle = new QLineEdit(this);
    edtLibelle->setObjectName(QStringLiteral("edtLibelle"));
    edtLibelle->setMaxLength(50);
    f->addRow(QStringLiteral("Découpage"), cmbChoixDecoup);
    f->addRow(QStringLiteral("Identifiant unique :"), edtName);
    f->addRow(QStringLiteral("Libellé :"), edtLibelle);
    btnValid = new QPushButton(QStringLiteral("Valider"), this);
    btnAnnuler = new QPushButton(QStringLiteral("Annuler"), this);
    auto* b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(btnValid);
    b->addWidget(btnAnnuler);
    f->addRow(b);
    connect(cmbChoixDecoup, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling)
            choiceChanged();
    });
    connect(btnValid, &QPushButton::clicked, this, [this] { btnValidClick(); });
    connect(btnAnnuler, &QPushButton::clicked, this, [this] {
        edtName->clear();
        cmbChoixDecoup->clear();
        chosen = nullptr;
        done(2);
    });
}

void TfrmCreateDecoup::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    edtName->clear();
    edtLibelle->clear();
    filling = true;
    cmbChoixDecoup->clear();
    for (int i = 1; i <= 5; ++i) {
        const QString kind = QStringLiteral("DECOUP%1").arg(i);
        if (TAppLayer* a = appLayerOf(dictLayers, kind))
            cmbChoixDecoup->addItem(a->getAlias(), kind);
    }
    if (rememberedIndex >= 0 && rememberedIndex < cmbChoixDecoup->count())
        cmbChoixDecoup->setCurrentIndex(rememberedIndex);
    filling = false;
    choiceChanged();
}

void TfrmCreateDecoup::choiceChanged() {
    rememberedIndex = cmbChoixDecoup->currentIndex();
    chosenKind = cmbChoixDecoup->currentData().toString();
    chosen = chosenKind.isEmpty() ? nullptr : appLayerOf(dictLayers, chosenKind);
    edtName->clear();
    if (!chosen || !chosen->isAutoNumber() || !chosen->getLayer())
        return;
    QSet<QString> names;
    for (gis::TGIS_Shape* s : chosen->getLayer()->Loop())
        names.insert(chosen->text(*s, QStringLiteral("NOM")));
    int n = int(chosen->getLayer()->Items().size());
    while (names.contains(QString::number(n)))
        ++n;
    edtName->setText(QString::number(n));
}

void TfrmCreateDecoup::btnValidClick() {
    rememberedIndex = cmbChoixDecoup->currentIndex();
    if (rememberedIndex < 0) {
        chosen = nullptr;
        cmbChoixDecoup->clear();
        done(1);
        return;
    }
    ident = edtName->text().trimmed();
    if (ident.isEmpty()) {
        dialogs::MessageDlg(QStringLiteral("Les identifiants ne peuvent être vide"), dialogs::mtInformation,
                            {dialogs::mbOK}, 0, this);
        chosen = nullptr;
        return;
    }
    const QString separator = chosen ? chosen->getSeparator() : QString();
    QString rest = ident;
    if (!separator.isEmpty())
        rest.remove(separator);
    static const QRegularExpression nonWord(QStringLiteral("[^A-Za-z0-9_]"));
    if (rest.contains(nonWord)) {
        dialogs::MessageDlg(QStringLiteral("Cet identifiant est incorrect, vous devez saisir un caractère alphanumérique "
                                           "[A-Z][a-z][0-9] ou le caractère") +
                                QStringLiteral(" : ") + u'\'' + separator + u'\'',
                            dialogs::mtInformation, {dialogs::mbOK}, 0, this);
        chosen = nullptr;
        return;
    }
    if (!chosen)
        choiceChanged();
    libelle = edtLibelle->text().trimmed();
    filling = true;
    cmbChoixDecoup->clear();
    filling = false;
    done(1);
}

TfrmAttributeModificationChoice::TfrmAttributeModificationChoice(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmAttributeModificationChoice"));
    setWindowTitle(QStringLiteral("Changer les valeurs"));
    auto* v = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Que souhaitez-vous faire ?"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    v->addWidget(title);
    rdbRemplacer = new QRadioButton(QStringLiteral("Remplacer les valeurs actuelles par celles proposées"), this);
    RdbGarder = new QRadioButton(QStringLiteral("Garder les valeurs d'origine"), this);
    RdbVider = new QRadioButton(QStringLiteral("Vider toutes les valeurs liées au découpage"), this);
    for (QWidget* w : std::initializer_list<QWidget*>{rdbRemplacer, RdbGarder, RdbVider})
        v->addWidget(w);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    v->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, [this] { done(1); });
}

void TfrmAttributeModificationChoice::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    rdbRemplacer->setChecked(true);
}

int TfrmAttributeModificationChoice::getChoice() const {
    return RdbVider->isChecked() ? 2 : RdbGarder->isChecked() ? 1 : rdbRemplacer->isChecked() ? 0 : -1;
}

} // namespace plandesk
