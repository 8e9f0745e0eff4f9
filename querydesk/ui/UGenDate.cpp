/*
 * Lets the user describe a date relative to a reference day, with an optional period counted from
 * it, and previews the result. The controls hold the settings: ChargeExpression fills them from
 * ten fields separated by '|', Expression writes the same fields back, and MajDate recomputes the
 * preview when a control changes. Valider copies the spec and its wording into the Result members
 * before accepting, so a caller reads them once the dialog has closed.
 */
#include "UGenDate.h"

#include "FrdDate.h"

#include "UReqStruct.h"
#include "URuntime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace querydesk {

// The codes are the item positions in CB_Debut, so the two must change together. Code 0, like an
// unknown code, gives d back unchanged.
QDate RelativeStart(int code, const QDate& d) {
    switch (code) {
    case 1:
        // dayOfWeek runs from 1 for Monday to 7 for Sunday: a Wednesday (3) goes back 2 days to
        // Monday here, and forward 4 days to Sunday under code 2.
        return d.addDays(1 - d.dayOfWeek());
    case 2:
        return d.addDays(7 - d.dayOfWeek());
    case 3:
        return QDate(d.year(), d.month(), 1);
    case 4:
        return QDate(d.year(), d.month(), d.daysInMonth());
    case 5:
        return QDate(d.year(), 1, 1);
    case 6:
        return QDate(d.year(), 12, 31);
    default:
        return d;
    }
}

namespace {
QSpinBox* spin(QWidget* parent, int range) {
    auto* s = new QSpinBox(parent);
    // The symmetric range allows offsets into the past. It also clamps loaded values: a day offset
    // of 40 becomes 31.
    s->setRange(-range, range);
    return s;
}
} // namespace

TF_GenDate::TF_GenDate(QWidget* parent) : QDialog(parent) {
    setObjectName("F_GenDate");
    setWindowTitle("Générateur de date");
    auto* lay = new QVBoxLayout(this);
    CB_Debut = new QComboBox(this);
    CB_Debut->addItems({"A partir de la date du jour", "A partir du début de la semaine en cours",
                        "A partir de la fin de la semaine en cours", "A partir du début du mois en cours",
                        "A partir de la fin du mois en cours", "A partir du début de l'année en cours",
                        "A partir de la fin de l'année en cours"});
    lay->addWidget(CB_Debut);
    auto* grid = new QGridLayout;
    const QStringList units = {"Jours", "Mois", "Années", "Semaines"};
    for (int i = 0; i < 4; ++i)
        grid->addWidget(new QLabel(units[i], this), 0, i + 1);
    Sp_Jour = spin(this, 31), Sp_Mois = spin(this, 12), Sp_Annee = spin(this, 500), Sp_Semaine = spin(this, 52);
    Sp_PJour = spin(this, 31), Sp_PMois = spin(this, 12), Sp_PAnnee = spin(this, 500), Sp_PSemaine = spin(this, 52);
    grid->addWidget(new QLabel("Décalage", this), 1, 0);
    Cb_Periode = new QCheckBox("Periode de", this);
    grid->addWidget(Cb_Periode, 2, 0);
    const QList<QSpinBox*> first = {Sp_Jour, Sp_Mois, Sp_Annee, Sp_Semaine};
    const QList<QSpinBox*> period = {Sp_PJour, Sp_PMois, Sp_PAnnee, Sp_PSemaine};
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(first[i], 1, i + 1);
        grid->addWidget(period[i], 2, i + 1);
    }
    lay->addLayout(grid);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel("Date", this));
    Ed_Date = new TFrdDate(this);
    Ed_Date->SetDate(QDate::currentDate());
    dateRow->addWidget(Ed_Date);
    Lib_Apercu = new QLabel(this);
    QFont f = Lib_Apercu->font();
    f.setBold(true);
    Lib_Apercu->setFont(f);
    dateRow->addWidget(Lib_Apercu, 1);
    lay->addLayout(dateRow);
    auto* buttons = new QHBoxLayout;
    Bt_Valider = new QPushButton("Valider", this);
    Bt_Supprimer = new QPushButton("Supprimer", this);
    Bt_Quitter = new QPushButton("Quitter", this);
    buttons->addStretch();
    buttons->addWidget(Bt_Valider);
    buttons->addWidget(Bt_Supprimer);
    buttons->addWidget(Bt_Quitter);
    lay->addLayout(buttons);

    // Connected once the controls exist and hold their first values, because MajDate reads them
    // together; the call at the end fills the first preview.
    connect(CB_Debut, &QComboBox::currentIndexChanged, this, &TF_GenDate::MajDate);
    for (QSpinBox* s : first + period)
        connect(s, &QSpinBox::valueChanged, this, &TF_GenDate::MajDate);
    connect(Cb_Periode, &QCheckBox::toggled, this, &TF_GenDate::MajDate);
    connect(Ed_Date->Field, &QLineEdit::textChanged, this, &TF_GenDate::MajDate);
    connect(Bt_Valider, &QPushButton::clicked, this, &TF_GenDate::Valider);
    // Ends with 7, distinct from accept (1) and reject (0), and leaves the Result members as they
    // were.
    connect(Bt_Supprimer, &QPushButton::clicked, this, [this] { done(7); });
    connect(Bt_Quitter, &QPushButton::clicked, this, &QDialog::reject);
    MajDate();
}

// An empty spec keeps the current settings and succeeds. One whose first field is not a number is
// refused before any control changes.
bool TF_GenDate::ChargeExpression(const QString& spec) {
    if (!spec.isEmpty()) {
        const QStringList f = spec.split('|');
        bool ok = false;
        const int code = f.value(0).toInt(&ok);
        if (!ok)
            return false;
        // The setters below can trigger MajDate; the flag holds it back so the preview is computed
        // once, from the complete set.
        m_loading = true;
        // An out-of-range code is clamped and not refused: 9 selects item 6.
        CB_Debut->setCurrentIndex(qBound(0, code, 6));
        const QList<QSpinBox*> spins = {Sp_Jour, Sp_Mois, Sp_Annee, Sp_Semaine};
        const QList<QSpinBox*> pspins = {Sp_PJour, Sp_PMois, Sp_PAnnee, Sp_PSemaine};
        for (int i = 0; i < 4; ++i) {
            // Fields 1 to 4 are days, months, years and weeks, 5 is the period flag, and 6 to 9
            // repeat the units for the period. A missing field reads as 0, so "3|0|1" means the
            // start of the month plus one month.
            spins[i]->setValue(f.value(1 + i).toInt());
            pspins[i]->setValue(f.value(6 + i).toInt());
        }
        Cb_Periode->setChecked(f.value(5).toInt() != 0);
        m_loading = false;
    }
    MajDate();
    return true;
}

// The field order must match ChargeExpression. The date in Ed_Date is not written, so a spec with
// code 0 does not carry the day it was previewed with.
QString TF_GenDate::Expression() const {
    return QStringList{QString::number(CB_Debut->currentIndex()), QString::number(Sp_Jour->value()),
                       QString::number(Sp_Mois->value()), QString::number(Sp_Annee->value()),
                       QString::number(Sp_Semaine->value()), Cb_Periode->isChecked() ? "-1" : "0",
                       QString::number(Sp_PJour->value()), QString::number(Sp_PMois->value()),
                       QString::number(Sp_PAnnee->value()), QString::number(Sp_PSemaine->value())}
        .join('|');
}

void TF_GenDate::MajDate() {
    if (m_loading)
        return;
    const int code = CB_Debut->currentIndex();
    // Code 0 counts from the dialog's date; the others from the current day.
    const QDate entered = Ed_Date->Date();
    const QDate day = code == 0 && entered.isValid() ? entered : QDate::currentDate();
    // The order of the additions matters, because addMonths falls back to the last day of a
    // shorter month: 30/01/2023 plus one month and one day gives 28/02, then 01/03, whereas adding
    // the day first would end on 28/02.
    QDate first = RelativeStart(code, day)
                      .addYears(Sp_Annee->value())
                      .addMonths(Sp_Mois->value())
                      .addDays(7 * Sp_Semaine->value() + Sp_Jour->value());
    const QString fmt = "dd/MM/yyyy";
    if (!first.isValid()) {
        Lib_Apercu->setText("-");
        return;
    }
    if (Cb_Periode->isChecked()) {
        // Counted from the shifted first date, not from the reference day: from 01/03/2023, 1
        // month and -1 day end the period on 31/03/2023. Negative offsets can put the second date
        // before the first, and the two are not swapped.
        const QDate second = first.addYears(Sp_PAnnee->value())
                                 .addMonths(Sp_PMois->value())
                                 .addDays(7 * Sp_PSemaine->value() + Sp_PJour->value());
        Lib_Apercu->setText(second.isValid() ? "Du " + first.toString(fmt) + " au " + second.toString(fmt) : "-");
    } else
        Lib_Apercu->setText("Le " + first.toString(fmt));
}

QString TF_GenDate::FirstText() const {
    return RelativeReferenceLabel(CB_Debut->currentIndex()) +
           RelativeOffsetText(" ", Sp_Jour->value(), "jour", true) +
           RelativeOffsetText(" ", Sp_Mois->value(), "mois", true) +
           RelativeOffsetText(" ", Sp_Annee->value(), "année", true) +
           RelativeOffsetText(" ", Sp_Semaine->value(), "semaine", true);
}

// Built whether or not Cb_Periode is checked; ResultPeriodFlag tells the caller if the period
// applies.
QString TF_GenDate::PeriodText() const {
    return "Période de" + RelativeOffsetText(" ", Sp_PJour->value(), "jour", false) +
           RelativeOffsetText(" ", Sp_PMois->value(), "mois", false) +
           RelativeOffsetText(" ", Sp_PAnnee->value(), "année", false) +
           RelativeOffsetText(" ", Sp_PSemaine->value(), "semaine", false);
}

void TF_GenDate::Valider() {
    ResultSpec = Expression();
    ResultFirst = FirstText();
    ResultPeriod = PeriodText();
    ResultPeriodFlag = Cb_Periode->isChecked();
    accept();
}

} // namespace querydesk
