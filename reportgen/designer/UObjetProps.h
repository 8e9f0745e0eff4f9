// The dialogs that edit what an object has besides its rich text: "Propriétés de l'objet"
// (caption, anchor, RTF field, text flags), "Code à barres" (caption, symbology, field) and
// "Image" (picture source and fitting). Each routine fills its dialog from the object, shows it
// modally and writes the object back on OK; a renamed caption follows in conditions and anchors.
#pragma once

#include "UDocument.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;
class QLabel;

namespace commun {
class TExtPanel;
}

namespace reportgen {

class TBorderEditor;
class TColorBtn;
class TDocument;
class TObjet;
class TReportData;

// True when another object than `self` already bears the caption (trimmed, without case).
bool ObjetCaptionTaken(const TDocument& document, const TObjet* self, const QString& caption);
// True when the value names a field of type N (a "list::field", a single field or a variable).
bool IsNumericField(const TReportData& data, const QString& value);

class TFPropObj : public QDialog {
    Q_OBJECT
public:
    TFPropObj(QWidget* parent, TDocument& document, TReportData& data, TObjet& objet);
    QLineEdit* sa_Nom;
    QComboBox* cbTypeObj;
    QComboBox* co_Ancrage;
    QDoubleSpinBox* sp_Distance;
    QCheckBox *cb_TailleFixe, *cb_SuppRC, *cbLimite, *cbInvert, *cbComplete;
    QWidget* Flags;
    QWidget* GroupRtf;
    TColorBtn *bt_Valide, *bt_Annule;
    // "Encadrement": the four borders, picked by clicking the edges of the sample.
    QListWidget* lbTypeLigne;
    commun::TExtPanel* PnlBande;
    TColorBtn *btAll, *btNone, *btChoixCouleur;
    TBorders Borders{};
    // The pen colour of the border editor, kept from one dialog to the next.
    static quint32 LineColour;
    void Validate();
    // The side under a point of the sample (bdTop ...), -1 outside the four strips.
    int SideAt(const QPoint& p) const;
    void ToggleBorder(int side);
    void AllBorders(bool on);
    void SetLineColour(quint32 bgr);

private:
    TBorderEditor* m_borders;
    TDocument& m_document;
    TObjet& m_objet;
};

class TFBarCode : public QDialog {
    Q_OBJECT
public:
    TFBarCode(QWidget* parent, TDocument& document, TReportData& data, TObjet& objet);
    QLineEdit *edNom, *edText;
    QComboBox* coType;
    TColorBtn *btInsChamp, *bt_Valide, *bt_Annule;
    void TypeChanged(int index);
    void Validate();

private:
    TDocument& m_document;
    TReportData& m_data;
    TObjet& m_objet;
    int m_previous = 0;
};

class TFImage : public QDialog {
    Q_OBJECT
public:
    TFImage(QWidget* parent, TReportData& data, const TObjet& objet);
    QButtonGroup* rg_TypeImage;
    QListWidget* Li_Champs;
    QLineEdit* EdFic;
    QWidget* PnlFichier;
    QLabel* Image;
    QCheckBox *cb_AutoSize, *cb_Stretch, *cb_ratio, *cb_keepSameRatio, *cb_Reduc, *cb_CentreH,
        *cb_CentreV;
    TColorBtn *bt_Valide, *bt_Annule;
    QImage Picture;
    void ApplyKind(int kind);
    void ApplyRules();
    void ChooseField();
    void Validate();

private:
    TReportData& m_data;
};

// isNew: the object is not in the report yet (it is not compared with itself).
bool EditObjetProperties(TObjet& objet, QWidget* parent, bool isNew = false);
bool EditBarCode(TObjet& objet, QWidget* parent);
bool EditImage(TObjet& objet, QWidget* parent);

} // namespace reportgen
