#pragma once
// "Nouveau découpage": names a freshly drawn division: its layer among DECOUP1 .. DECOUP5, its
// identifier (letters, digits and "_" besides the layer's separator) and its label. The layer
// chosen last is proposed first at the next display. Refusals keep the dialog open.

#include "UApplicationLayer.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace plandesk {

class TfrmCreateDecoup : public QDialog {
public:
    explicit TfrmCreateDecoup(QWidget* owner);
    void initCreateDecoup(TLayerDict* layers) { dictLayers = layers; }
    TAppLayer* getChosenLayer() const { return chosen; }
    QString getChosenKind() const { return chosenKind; }
    const QString& getIdent() const { return ident; }
    const QString& getLibelle() const { return libelle; }
    void btnValidClick();

    QComboBox* cmbChoixDecoup = nullptr;
    QLineEdit* edtName = nullptr;
    QLineEdit* edtLibelle = nullptr;
    QPushButton* btnValid = nullptr;
    QPushButton* btnAnnuler = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void choiceChanged();

    TLayerDict* dictLayers = nullptr;
    TAppLayer* chosen = nullptr;
    QString chosenKind, ident, libelle;
    int rememberedIndex = 0;
    bool filling = false;
};

// "Changer les valeurs": what to do with a changed plot's division values.
class TfrmAttributeModificationChoice : public QDialog {
public:
    explicit TfrmAttributeModificationChoice(QWidget* owner);
    int getChoice() const; // 0 replace, 1 keep, 2 empty, -1 none
    QRadioButton* rdbRemplacer = nullptr;
    QRadioButton* RdbGarder = nullptr;
    QRadioButton* RdbVider = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
};

} // namespace plandesk
