/*
 * Edits the descriptive data of one entry in memory. ChargeInfo must come first: it keeps a
 * pointer to the entry and fills the fields, and Valider checks the title, copies the fields back
 * and accepts the dialog. Cancelling leaves the entry untouched, but the option to open this
 * window on creation is written as soon as its box is clicked.
 */
#include "UInfo.h"

#include "URuntime.h"
#include "USelParam.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace querydesk {

// An empty text, as an invalid date may give, is returned as it is; indexing its first letter
// would be out of range.
QString CapitalisedLongDate(const QDate& date) {
    QString t = LongFrenchDate(date);
    if (!t.isEmpty())
        t[0] = t[0].toUpper();
    return t;
}

TF_Info::TF_Info(QWidget* parent) : QDialog(parent) {
    setObjectName("F_Info");
    setWindowTitle("Information requête");
    auto* form = new QFormLayout(this);
    auto edit = [this](int max) {
        auto* e = new QLineEdit(this);
        e->setMaxLength(max);
        return e;
    };
    Ed_Titre = edit(80);
    Ed_Version = edit(8);
    Ed_Auteur = edit(30);
    Ed_Modif = edit(30);
    Lib_DateCree = new QLabel(this);
    Lib_DateModif = new QLabel(this);
    Memo_Desc = new QPlainTextEdit(this);
    Memo_Desc->setTabChangesFocus(true); // Tab goes on to the next field, as in the others
    Cb_Conception = new QCheckBox("En conception", this);
    Cb_InfoOpen = new QCheckBox("Ouvrir à la création", this);
    form->addRow("Titre de la requête", Ed_Titre);
    form->addRow("Version", Ed_Version);
    form->addRow("Auteur", Ed_Auteur);
    form->addRow("Date de création", Lib_DateCree);
    form->addRow("Auteur modification", Ed_Modif);
    form->addRow("Date de modification", Lib_DateModif);
    form->addRow("Description", Memo_Desc);
    form->addRow(Cb_Conception);
    form->addRow(Cb_InfoOpen);
    auto* buttons = new QHBoxLayout;
    Bt_Valider = new QPushButton("Valider", this);
    Bt_Valider->setDefault(true);
    Bt_Annuler = new QPushButton("Annuler", this);
    buttons->addStretch();
    buttons->addWidget(Bt_Valider);
    buttons->addWidget(Bt_Annuler);
    form->addRow(buttons);

    // The description holds at most 200 characters.
    connect(Memo_Desc, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = Memo_Desc->toPlainText();
        // Setting the text raises this signal again, but the second pass finds 200 characters and
        // stops. A paste that makes 230 is cut to 200, and the cursor goes back to the end because
        // replacing the text moves it to the start.
        if (t.size() > 200) {
            Memo_Desc->setPlainText(t.left(200));
            Memo_Desc->moveCursor(QTextCursor::End);
        }
    });
    // clicked is not raised by setChecked, so ChargeInfo can show the stored option without
    // writing it again.
    connect(Cb_InfoOpen, &QCheckBox::clicked, this, [](bool on) { WriteOptions(on); });
    connect(Bt_Valider, &QPushButton::clicked, this, &TF_Info::Valider);
    connect(Bt_Annuler, &QPushButton::clicked, this, &QDialog::reject);
}

// The entry is kept by address until Valider, so it must outlive the dialog.
void TF_Info::ChargeInfo(TBaseInfo& entry) {
    m_entry = &entry;
    Ed_Titre->setText(entry.Title);
    Ed_Version->setText(entry.Version);
    Ed_Auteur->setText(entry.Author);
    Ed_Modif->setText(entry.Modifier);
    Memo_Desc->setPlainText(entry.Description);
    Cb_Conception->setChecked(entry.InDesign);
    Lib_DateCree->setText(CapitalisedLongDate(entry.Created));
    Lib_DateModif->setText(entry.Modified.isValid() ? CapitalisedLongDate(entry.Modified) : "-");
    bool infoOpen = false;
    ReadOptions(infoOpen);
    Cb_InfoOpen->setChecked(infoOpen);
}

// Without a loaded entry nothing happens and the dialog stays open. An empty title or "sans
// titre", in any case, is refused before anything is copied.
void TF_Info::Valider() {
    if (!m_entry)
        return;
    const QString title = Ed_Titre->text();
    if (title.isEmpty() || title.compare("sans titre", Qt::CaseInsensitive) == 0) {
        ShowInfo("Information obligatoire", "Veuillez donner un titre a votre requête");
        return;
    }
    // The first five letters are compared with their case. The old title goes back into the field
    // before the copy below, so the typed word is never stored, and the rest of the entry is still
    // saved.
    if (title.left(5) == RevealWord) {
        Ed_Titre->setText(m_entry->Title);
        if (OnGame)
            OnGame(title);
    }
    m_entry->Title = Ed_Titre->text();
    m_entry->Version = Ed_Version->text();
    m_entry->Author = Ed_Auteur->text();
    m_entry->Modifier = Ed_Modif->text();
    m_entry->Modified = QDate::currentDate();
    m_entry->Description = Memo_Desc->toPlainText();
    m_entry->InDesign = Cb_Conception->isChecked();
    accept();
}

} // namespace querydesk
