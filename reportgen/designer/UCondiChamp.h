// Field conditions of a text object: the dialog "Conditions" (TFCondiChamp) that edits the tests
// of one condition and what replaces its stretch ("Alors" a string or a field, "Sinon" nothing or
// a string or a field), and the operations on the text that bound a stretch with the opening
// "§[Si(nnn)]" and closing "§[FinSi(nnn)] " insertpoints: the next free name, the widening of a
// stretch to whole insertpoints and conditions, the removal of conditions whose bounds are gone,
// the insertion and the deletion of the bounds. A bound without partner is left as it is.
#pragma once

#include "UFCondi.h"

#include "RichText.h"

class QLineEdit;
class QRadioButton;

namespace reportgen {

// Bound texts of a condition name, type character first.
QString OpeningBoundText(const QString& name);
QString ClosingBoundText(const QString& name);
// The name an insertpoint of a bound shows: the three characters after "Si(" of its text.
QString BoundName(const richtext::InsertPoint& point);
bool IsOpeningBound(const richtext::InsertPoint& point);

// "001" and up: the first number without a command "Si-" number in the text.
QString NextConditionName(const richtext::TRichText& text);

struct TStretch {
    int From = 0, To = 0;
    QString DefaultField; // the first "@" or "~" field of the stretch, bare name or list::name
};
// The stretch to bound for a selection [from, to): whole insertpoints, whole conditions.
TStretch WidenStretch(const richtext::TRichText& text, int from, int to);
// Drops the object's conditions whose opening command is no longer in the text.
void PruneConditions(TObjet& objet, const richtext::TRichText& text);
// Closing bound at to, then opening bound at from, in the attributes of the text at from.
void InsertBounds(richtext::TRichText& text, int from, int to, const QString& name);
// Deletes every bound of that name from the start of the text; the text between stays.
int DeleteBounds(richtext::TRichText& text, const QString& name);

class TFCondiChamp : public TFCondi {
    Q_OBJECT
public:
    TFCondiChamp(QWidget* parent, const TDocument& document, const TReportData& data);

    // Loads WorkCond (nothing when its then-action is 0).
    void LoadFieldCondition();
    // "Valider": fills WorkCond and closes with OK; warns and stays without any test.
    void ValidateFieldCondition();

    QRadioButton *rb_AlorsChaine, *rb_AlorsChamp;
    QLineEdit* ed_AlorsChaine;
    TChampEdit* Ed_ChampAlors;
    QRadioButton *rb_SinonRien, *rb_SinonRemplace, *rb_SinonChaine, *rb_SinonChamp;
    QLineEdit* ed_SinonChaine;
    TChampEdit* Ed_ChampSinon;

private:
    void KindsChanged();
};

} // namespace reportgen
