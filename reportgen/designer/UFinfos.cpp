/*
 * Edits a report header in a dialog and keeps the report data's copy of its global list in step.
 * The constructor fills the widgets from the header; nothing is written back until Validate, so
 * cancelling leaves document and data as they were. Validate stores the fields first, then
 * RebuildGlobalList reads the list name from the header and replaces data.GlobalList.
 */
#include "UFinfos.h"

#include "ColorBtn.h"
#include "UDesignerDialog.h"
#include "UGlobals.h"

#include "RtlDateTime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QVBoxLayout>

namespace reportgen {

QString InfoDateText(const QString& words, double dateTime) {
    // toString reads MM as the month and mm as the minutes, so the case of the two patterns
    // matters.
    const QDateTime t = rtl::DateTimeToQDateTime(dateTime);
    return words + QLatin1Char(' ') + t.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" à ") +
           t.toString(QStringLiteral("hh:mm"));
}

// The old copy goes first, so an empty name or one matching no list leaves data.GlobalList null.
// Pointers to the old copy's fields must not be kept across the call.
void RebuildGlobalList(const TEntete& header, TReportData& data) {
    data.GlobalList.reset();
    if (header.GlobalList.isEmpty())
        return;
    const TListe* source = nullptr;
    for (const auto& l : data.Lists)
        if (SameTextAscii(l->Name, header.GlobalList)) {
            source = l.get();
            break;
        }
    if (!source)
        return;
    auto copy = std::make_unique<TListe>();
    copy->Name = source->Name + QStringLiteral(" (*)");
    copy->DataFilePath = source->DataFilePath;
    // The fields are new objects rather than shared ones, and each is given the copy's address;
    // that address stays valid after the move below, which transfers only the pointer.
    for (const auto& f : source->Fields)
        copy->Fields.push_back(std::make_unique<TChamp>(f->Name, f->TypeLetter, copy.get()));
    data.GlobalList = std::move(copy);
}

TFinfos::TFinfos(QWidget* parent, TDocument& document, TReportData& data)
    : QDialog(parent), m_document(document), m_data(data) {
    setWindowTitle(QStringLiteral("Informations"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 10, 0, 0);
    auto* form = new QFormLayout;
    form->setContentsMargins(10, 0, 10, 0);
    edTitre = new QLineEdit(this);
    edTitre->setMaxLength(100);
    EdAuteur = new QLineEdit(this);
    EdAuteur->setMaxLength(50);
    EdVersion = new QLineEdit(this);
    EdVersion->setMaxLength(10);
    meComment = new QPlainTextEdit(this);
    meComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cbListe = new QComboBox(this);
    cbNumPage = new QCheckBox(QStringLiteral("Réinitialiser le numéro de page"), this);
    cbNumPage->setToolTip(QStringLiteral("Réinitialise le numéro de page à chaque occurrence de la liste"));
    form->addRow(QStringLiteral("Intitulé :"), edTitre);
    form->addRow(QStringLiteral("Auteur :"), EdAuteur);
    form->addRow(QStringLiteral("Version :"), EdVersion);
    form->addRow(QStringLiteral("Commentaires :"), meComment);
    form->addRow(QStringLiteral("Liste associée :"), cbListe);
    form->addRow(cbNumPage);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 0, 10, 0);
    buttons->addStretch();
    btValide = DialogButton(this, QStringLiteral("&Valider"), QStringLiteral("VALIDER"), QStringLiteral("Valider"));
    btAnnule = DialogButton(this, QStringLiteral("&Annuler"), QStringLiteral("ANNULER"), QStringLiteral("Annuler"));
    btAnnule->SetCancel(true);
    buttons->addWidget(btValide);
    buttons->addWidget(btAnnule);
    layout->addLayout(buttons);
    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    StatusCreated = new QLabel(status);
    StatusCreated->setFixedWidth(170);
    StatusModified = new QLabel(status);
    status->addWidget(StatusCreated);
    status->addWidget(StatusModified, 1);
    layout->addWidget(status);
    connect(btValide, &TColorBtn::clicked, this, &TFinfos::Validate);
    connect(btAnnule, &TColorBtn::clicked, this, &QDialog::reject);
    // Index 0 is "< Aucune >": the page-number reset goes with a list, so without one the box is
    // cleared and disabled.
    connect(cbListe, &QComboBox::currentIndexChanged, this, [this](int i) {
        cbNumPage->setEnabled(i > 0);
        if (i <= 0)
            cbNumPage->setChecked(false);
    });

    const TEntete& h = document.Header;
    cbListe->addItem(QStringLiteral("< Aucune >"));
    for (const auto& l : data.Lists)
        cbListe->addItem(l->Name);
    int selected = 0;
    if (!h.GlobalList.isEmpty()) {
        for (int i = 1; i < cbListe->count(); ++i)
            if (SameTextAscii(cbListe->itemText(i), h.GlobalList))
                selected = i;
        // The header may name a list that the data lacks; adding it keeps the name through
        // Validate. With two lists loaded the combo holds 3 entries, the name becomes the fourth
        // and selected is 3.
        if (selected == 0) {
            cbListe->addItem(h.GlobalList);
            selected = cbListe->count() - 1;
        }
    }
    cbListe->setCurrentIndex(selected);
    cbNumPage->setEnabled(selected > 0);
    // Has to come after the combo is filled: the first addItem makes index 0 current, and the
    // handler above would clear the tick.
    cbNumPage->setChecked(h.ResetPageNumber);
    edTitre->setText(h.Title);
    EdAuteur->setText(h.Author);
    EdVersion->setText(h.Version);
    meComment->setPlainText(h.Comment);
    StatusCreated->setText(InfoDateText(QStringLiteral("Créé le"), h.CreationTime));
    StatusModified->setText(InfoDateText(QStringLiteral("Modifié le"), h.SaveTime));
}

void TFinfos::Validate() {
    TEntete& h = m_document.Header;
    h.Title = edTitre->text().left(100);
    h.Author = EdAuteur->text().left(50);
    h.Version = EdVersion->text().left(10);
    // The comment widget sets no limit of its own, so this cut is the one that counts: 300
    // characters typed keep the first 255.
    h.Comment = meComment->toPlainText().left(255);
    h.GlobalList = cbListe->currentIndex() <= 0 ? QString() : cbListe->currentText().left(128);
    h.ResetPageNumber = cbNumPage->isChecked();
    RebuildGlobalList(h, m_data);
    accept();
}

} // namespace reportgen
