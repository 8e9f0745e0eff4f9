/*
 * Runs two modal dialogs, one over stored library objects and one over the section order of a
 * page. The library dialog decodes each matching file into an entry when it is built, and from
 * then on a row in the list widget and an index in m_entries mean the same entry. Selecting a row
 * builds a live preview of its object, while renaming and deleting act on the file at once, not on
 * validation. The section dialog works the other way round: moves touch a private copy and a
 * position table, and the document changes only when the user validates.
 */
#include "UFBiblio.h"

#include "UObjetKinds.h"

#include "ColorBtn.h"
#include "UDesignerDialog.h"
#include "UEtaFile.h"
#include "UObjControls.h"
#include "UObjetLibrary.h"

#include "Dialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QVBoxLayout>

namespace reportgen {

TFBiblio::TFBiblio(QWidget* parent, const QString& libraryOption, const QString& ownerCode)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Bibliothèque d'objets"));
    resize(560, 360);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    li_Objets = new QListWidget(this);
    li_Objets->setFixedWidth(190);
    left->addWidget(new QLabel(QStringLiteral("Objets :"), this));
    left->addWidget(li_Objets);
    auto* name = new QHBoxLayout;
    sa_Nom = new QLineEdit(this);
    sa_Nom->setMaxLength(32);
    bt_SuppObj = ToolButton(this, QStringLiteral("SUPPRIMER"), QStringLiteral("Supprimer l'objet de la bibliothèque"));
    name->addWidget(sa_Nom);
    name->addWidget(bt_SuppObj);
    left->addLayout(name);
    row->addLayout(left);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setBackgroundRole(QPalette::Base);
    auto* canvas = new QWidget;
    canvas->setAutoFillBackground(true);
    canvas->setPalette(QPalette(Qt::white));
    canvas->resize(800, 600);
    ScrollBox1->setWidget(canvas);
    row->addWidget(ScrollBox1, 1);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    cbPosOrig = new QCheckBox(QStringLiteral("Conserver la position d'origine"), this);
    buttons->addWidget(cbPosOrig);
    buttons->addStretch();
    bt_Valide = DialogButton(this, QStringLiteral("&Valider"), QStringLiteral("VALIDER"), QStringLiteral("Vailder"));
    TColorBtn* cancel = DialogButton(this, QStringLiteral("&Annuler"), QStringLiteral("ANNULER"), QStringLiteral("Annuler"));
    cancel->SetCancel(true);
    buttons->addWidget(bt_Valide);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(bt_Valide, &TColorBtn::clicked, this, &TFBiblio::Validate);
    connect(cancel, &TColorBtn::clicked, this, &QDialog::reject);
    connect(bt_SuppObj, &TColorBtn::clicked, this, &TFBiblio::DeleteSelected);
    connect(li_Objets, &QListWidget::currentRowChanged, this, &TFBiblio::Select);
    // editingFinished also fires when the field merely loses focus, so the comparison keeps an
    // unchanged name from rewriting the file.
    connect(sa_Nom, &QLineEdit::editingFinished, this, [this] {
        if (Selected() && sa_Nom->text() != Selected()->Objet->Name)
            Rename(sa_Nom->text());
    });

    const QString folder = ObjetLibraryFolder(libraryOption);
    // The extension is the first five characters of the owner code, so a code ABCDEFG lists files
    // such as Objet1.ABCDE. A shorter code is used whole.
    const QStringList filter{QStringLiteral("Objet*.") + ownerCode.left(5)};
    for (const QFileInfo& info : QDir(folder).entryInfoList(filter, QDir::Files, QDir::Name)) {
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly)) {
            dialogs::MessageDlg(QStringLiteral("Impossible d'ouvrir le fichier\r\n\"") + info.filePath() +
                                    QStringLiteral("\"\r\nen lecture."),
                                dialogs::mtError, {dialogs::mbOK}, 0, this);
            // Loading stops at the first file that cannot be opened or decoded, after one message.
            // The entries read before it stay listed and usable, whereas a null result from the
            // decoder only skips its own file.
            break;
        }
        try {
            std::unique_ptr<TObjet> objet = DecodeObjetFile(file.readAll());
            if (!objet)
                continue; // another signature
            auto entry = std::make_unique<TBibliObjet>();
            entry->Objet = std::move(objet);
            entry->Path = info.filePath();
            li_Objets->addItem(entry->Objet->Name);
            m_entries.push_back(std::move(entry));
        } catch (const std::exception& e) {
            dialogs::MessageDlg(QString::fromUtf8(e.what()), dialogs::mtError, {dialogs::mbOK}, 0, this);
            break;
        }
    }
    // Puts the dialog in its state without a selection: no preview, and an empty, disabled name
    // field.
    Select(-1);
}

TFBiblio::~TFBiblio() {
    // The preview was created from an object held in m_entries. Members are destroyed before the
    // base class deletes its child widgets, so without this delete the preview would outlive that
    // object.
    delete m_preview;
    m_preview = nullptr;
}

TBibliObjet* TFBiblio::Selected() const {
    const int row = li_Objets->currentRow();
    return row >= 0 && row < int(m_entries.size()) ? m_entries[size_t(row)].get() : nullptr;
}

// Deletes the former preview first, so at most one control sits on the canvas. A row out of range,
// such as the -1 sent when nothing is current, clears the name field and stops there.
void TFBiblio::Select(int row) {
    delete m_preview;
    m_preview = nullptr;
    TBibliObjet* entry = row >= 0 && row < int(m_entries.size()) ? m_entries[size_t(row)].get() : nullptr;
    sa_Nom->setEnabled(entry != nullptr);
    sa_Nom->setText(entry ? entry->Objet->Name : QString());
    if (!entry)
        return;
    TObjet& o = *entry->Objet;
    QWidget* canvas = ScrollBox1->widget();
    const bool made = KindOf(o).CreateControl(o, canvas, false, false);
    if (made) {
        m_preview = qobject_cast<QWidget*>(o.DesignerControl);
        if (m_preview) {
            m_preview->move(8, 8);
            m_preview->show();
        }
    }
}

// Returns true only once the file is written. The path stays the same, so a rename changes the
// name stored inside the file and not the file's own name. A blank name is refused, but an
// accepted one is kept as typed, outer spaces included.
bool TFBiblio::Rename(const QString& name) {
    TBibliObjet* entry = Selected();
    if (!entry)
        return false;
    if (name.trimmed().isEmpty()) {
        dialogs::MessageDlg(QStringLiteral("Veuillez saisir un nom"), dialogs::mtWarning, {dialogs::mbOK}, 0, this);
        sa_Nom->setFocus();
        return false;
    }
    // The object keeps its old name and file when the new file cannot be written.
    const QString old = entry->Objet->Name;
    // The new name has to be in the object before encoding, because the file content is produced
    // from the object itself.
    entry->Objet->Name = name;
    try {
        WriteFileAtomically(entry->Path, EncodeObjetFile(*entry->Objet));
    } catch (const std::exception&) {
        entry->Objet->Name = old;
        sa_Nom->setText(old);
        dialogs::MessageDlg(QStringLiteral("Impossible d'ouvrir le fichier\r\n\"") + entry->Path +
                                QStringLiteral("\"\r\nen écriture."),
                            dialogs::mtError, {dialogs::mbOK}, 0, this);
        return false;
    }
    li_Objets->currentItem()->setText(name);
    return true;
}

void TFBiblio::DeleteSelected() {
    TBibliObjet* entry = Selected();
    if (!entry)
        return;
    if (dialogs::MessageDlg(QStringLiteral("Confirmez-vous la suppression de l'objet\r\n") + entry->Objet->Name,
                            dialogs::mtConfirmation, dialogs::mbYesNo, 0, this) == dialogs::mrNo)
        return;
    QFile::remove(entry->Path);
    const int row = li_Objets->currentRow();
    delete m_preview;
    m_preview = nullptr;
    delete li_Objets->takeItem(row);
    m_entries.erase(m_entries.begin() + row);
    // takeItem can move the current row while m_entries still holds the removed entry, so the
    // selection handler may have looked up the wrong index. Once both sides match again, this call
    // rebuilds the name field and the preview from the row the list settled on.
    Select(li_Objets->currentRow());
}

// Refuses to close without a selection, so after an acceptance by this route Selected() returns an
// entry.
void TFBiblio::Validate() {
    if (!Selected()) {
        dialogs::MessageDlg(QStringLiteral("Vous n'avez sélectionné aucun objet !"), dialogs::mtWarning,
                            {dialogs::mbOK}, 0, this);
        return;
    }
    accept();
}

// ---------------------------------------------------------------------------------------------

TFOrdreSec::TFOrdreSec(QWidget* parent, TDocument& document, TPage& page)
    : QDialog(parent), m_document(document), m_page(page) {
    setWindowTitle(QStringLiteral("Ordre des sections"));
    auto* layout = new QHBoxLayout(this);
    li_Sections = new QListWidget(this);
    layout->addWidget(li_Sections);
    auto* side = new QVBoxLayout;
    TColorBtn* up = ToolButton(this, QStringLiteral("HAUT"), QStringLiteral("Monter la section sélectionnée"));
    TColorBtn* down = ToolButton(this, QStringLiteral("BAS"), QStringLiteral("Descendre la section sélectionnée"));
    side->addWidget(up);
    side->addWidget(down);
    side->addStretch();
    TColorBtn* ok = DialogButton(this, QStringLiteral("&Valider"), QStringLiteral("VALIDER"), QStringLiteral("Valider"));
    TColorBtn* cancel = DialogButton(this, QStringLiteral("&Annuler"), QStringLiteral("ANNULER"), QStringLiteral("Annuler"));
    cancel->SetCancel(true);
    side->addWidget(ok);
    side->addWidget(cancel);
    layout->addLayout(side);
    connect(up, &TColorBtn::clicked, this, [this] { Move(-1); });
    connect(down, &TColorBtn::clicked, this, [this] { Move(1); });
    connect(ok, &TColorBtn::clicked, this, &TFOrdreSec::Validate);
    connect(cancel, &TColorBtn::clicked, this, &QDialog::reject);

    m_copy.Assign(page);
    m_offset = !page.Sections.empty() && page.Sections[0]->Kind == skPageHeader ? 1 : 0;
    for (size_t i = 0; i < m_copy.Sections.size(); ++i) {
        m_order.push_back(int(i));
        const TSection& s = *m_copy.Sections[i];
        if (s.Kind != skPageHeader && s.Kind != skPageFooter)
            li_Sections->addItem(s.Name);
    }
}

TFOrdreSec::~TFOrdreSec() = default;

void TFOrdreSec::Move(int step) {
    const int line = li_Sections->currentRow(), to = line + step;
    if (line < 0 || to < 0 || to >= li_Sections->count())
        return;
    QListWidgetItem* item = li_Sections->takeItem(line);
    li_Sections->insertItem(to, item);
    // Keeps the moved line selected, so repeated clicks carry the same section further.
    li_Sections->setCurrentRow(to);
    // The copy and m_order are swapped together, so m_order keeps telling which former section now
    // stands at each position.
    const size_t a = size_t(line + m_offset), b = size_t(to + m_offset);
    std::swap(m_copy.Sections[a], m_copy.Sections[b]);
    std::swap(m_order[a], m_order[b]);
}

void TFOrdreSec::Validate() {
    // Inverts m_order, from new position to former number into former number to new position. With
    // header, A, B and footer, moving A down gives the order 0, 2, 1, 3, so objects of section 1
    // go to 2 and those of section 2 go to 1.
    std::vector<int> newNumber(m_order.size());
    for (size_t pos = 0; pos < m_order.size(); ++pos)
        newNumber[size_t(m_order[pos])] = int(pos);
    int pageIndex = 0;
    for (size_t i = 0; i < m_document.Pages.size(); ++i)
        if (m_document.Pages[i].get() == &m_page)
            pageIndex = int(i);
    // Each object is renumbered once, from its former number, which avoids moving it twice.
    // Objects on other pages or with an index outside the table keep theirs.
    for (auto& o : m_document.Objets)
        if (o->PageIndex == pageIndex && o->SectionIndex >= 0 && o->SectionIndex < int(newNumber.size()))
            o->SectionIndex = newNumber[size_t(o->SectionIndex)];
    m_page.Assign(m_copy);
    accept();
}

} // namespace reportgen
