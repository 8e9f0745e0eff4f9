#pragma once
// "Générateur de date": a date relative to the day the query runs, with an optional period,
// written as the ten-field relative date text of the conditions.

#include <QDate>
#include <QDialog>

class QCheckBox;
class QComboBox;

class QLabel;
class QPushButton;
class QSpinBox;

namespace querydesk {

class TFrdDate;

class TF_GenDate : public QDialog {
    Q_OBJECT
public:
    explicit TF_GenDate(QWidget* parent = nullptr);

    // False (nothing changed) when the start code is not a whole number.
    bool ChargeExpression(const QString& spec);
    void MajDate();
    void Valider();
    // The text the controls make, and the display texts.
    QString Expression() const;
    QString FirstText() const;
    QString PeriodText() const;

    // Results after OK.
    QString ResultSpec, ResultFirst, ResultPeriod;
    bool ResultPeriodFlag = false;

    QComboBox* CB_Debut;
    QSpinBox *Sp_Jour, *Sp_Mois, *Sp_Annee, *Sp_Semaine;
    QCheckBox* Cb_Periode;
    QSpinBox *Sp_PJour, *Sp_PMois, *Sp_PAnnee, *Sp_PSemaine;
    TFrdDate* Ed_Date;
    QLabel* Lib_Apercu;
    QPushButton *Bt_Valider, *Bt_Supprimer, *Bt_Quitter;

private:
    bool m_loading = false;
};

// The start date of a relative date: the day itself for code 0, else the start or end of the
// week (Monday to Sunday), month or year around it.
QDate RelativeStart(int code, const QDate& day);

} // namespace querydesk
