#pragma once
// The descriptive data of one stored entry (query or collection), edited in memory; the caller
// stores the entry on OK. Also holds the option that opens it when a query is created.

#include "UEntries.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace querydesk {

class TF_Info : public QDialog {
    Q_OBJECT
public:
    explicit TF_Info(QWidget* parent = nullptr);

    void ChargeInfo(TBaseInfo& entry);
    void Valider();

    // The title that opens the hidden game, with the rest of the typed title; the game window
    // comes with the outputs, so the window is only told.
    std::function<void(const QString& typedTitle)> OnGame;
    static inline const QString RevealWord = "GaLoP";

    QLineEdit *Ed_Titre, *Ed_Version, *Ed_Auteur, *Ed_Modif;
    QLabel *Lib_DateCree, *Lib_DateModif;
    QPlainTextEdit* Memo_Desc;
    QCheckBox *Cb_Conception, *Cb_InfoOpen;
    QPushButton *Bt_Valider, *Bt_Annuler;

private:
    TBaseInfo* m_entry = nullptr;
};

// "Samedi 04 mars 2023": the long French date with its first letter in upper case.
QString CapitalisedLongDate(const QDate& date);

} // namespace querydesk
