/*
 * Edits a section's name, kind, list and break levels, and checks them before the dialog can be
 * accepted. The constructor builds and connects the controls; Initialise must follow to load a
 * section, and it relies on the signals connected there to fill the breaks of the chosen list.
 * m_updating mutes the break handler while code changes check marks, and m_nameTyped stops a
 * list's name from replacing one the user typed. The section is not written to: the caller reads
 * the controls, Kind, ChosenList and CheckedBreaks.
 */
#include "UFSection.h"

#include "ColorBtn.h"
#include "UDesignerDialog.h"
#include "UGlobals.h"

#include "Dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace reportgen {

namespace {

void Warn(QWidget* parent, const QString& text) {
    dialogs::MessageDlg(text, dialogs::mtWarning, {dialogs::mbOK}, 0, parent);
}

} // namespace

TFSection::TFSection(QWidget* parent, const TDocument& document, const TPage& page,
                     const TReportData& data)
    : QDialog(parent), m_document(document), m_page(page), m_data(data) {
    setWindowTitle(QStringLiteral("Propriétés de la section"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    ed_NomSec = new QLineEdit(this);
    ed_NomSec->setMaxLength(32);
    // The report file keeps 32 characters of a section's name: a longer one is not cut unsaid.
    connect(ed_NomSec, &QLineEdit::inputRejected, this, &TFSection::SayNameCut);
    form->addRow(QStringLiteral("Nom de la section :"), ed_NomSec);
    layout->addLayout(form);
    auto* row = new QHBoxLayout;
    auto* kinds = new QGroupBox(QStringLiteral("Type de Section "), this);
    KindBox = kinds;
    auto* kl = new QVBoxLayout(kinds);
    rg_TypeSec = new QButtonGroup(this);
    const QStringList names = {QStringLiteral("En-tête"), QStringLiteral("Normal"),
                               QStringLiteral("Liste"), QStringLiteral("Pied de page")};
    for (int i = 0; i < names.size(); ++i) {
        auto* r = new QRadioButton(names[i], kinds);
        // The button id is the section kind itself, so the order of the names must follow the
        // values of the sk constants.
        rg_TypeSec->addButton(r, i);
        kl->addWidget(r);
    }
    kl->addStretch();
    row->addWidget(kinds);
    auto* lists = new QGroupBox(QStringLiteral("Liste"), this);
    Pnl_Liste = lists;
    auto* ll = new QHBoxLayout(lists);
    Li_Listes = new QListWidget(lists);
    Li_Ruptures = new QListWidget(lists);
    // itemEntered, which sets the tooltips below, is emitted only with mouse tracking on.
    Li_Listes->setMouseTracking(true);
    Li_Ruptures->setMouseTracking(true);
    auto* lcol = new QVBoxLayout;
    lcol->addWidget(new QLabel(QStringLiteral("Listes :"), lists));
    lcol->addWidget(Li_Listes);
    auto* rcol = new QVBoxLayout;
    rcol->addWidget(new QLabel(QStringLiteral("Ruptures :"), lists));
    rcol->addWidget(Li_Ruptures);
    ll->addLayout(lcol);
    ll->addLayout(rcol);
    row->addWidget(lists, 1);
    layout->addLayout(row);
    cb_Visible = new QCheckBox(QStringLiteral("Section visible"), this);
    layout->addWidget(cb_Visible);
    TColorBtn *ok, *cancel;
    layout->addLayout(ValidateCancelRow(this, ok, cancel, true));
    ok->SetDefault(true);
    connect(ok, &TColorBtn::clicked, this, &TFSection::Validate);
    // textEdited reports the user's typing but not setText, so names filled in by the program do
    // not count as typed.
    connect(ed_NomSec, &QLineEdit::textEdited, this, [this] { m_nameTyped = true; });
    connect(rg_TypeSec, &QButtonGroup::idClicked, this, &TFSection::ChooseKind);
    connect(Li_Listes, &QListWidget::currentRowChanged, this, &TFSection::ChooseList);
    // itemChanged also fires when code sets a check mark; without the m_updating test CheckBreak
    // would call itself through its own changes.
    connect(Li_Ruptures, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!m_updating)
            CheckBreak(Li_Ruptures->row(item), item->checkState() == Qt::Checked);
    });
    connect(Li_Listes, &QListWidget::itemEntered, this, [this](QListWidgetItem* i) { Li_Listes->setToolTip(i->text()); });
    connect(Li_Ruptures, &QListWidget::itemEntered, this, [this](QListWidgetItem* i) { Li_Ruptures->setToolTip(i->text()); });
    if (page.Mode == 1) {
        kinds->setEnabled(false);
        Li_Listes->setEnabled(false);
        Li_Ruptures->setEnabled(false);
    }
}

void TFSection::Initialise(const TSection& section) {
    // Only the address is kept, so the section has to outlive the dialog. Validate and the search
    // below compare by address and need the object held by the page, not a copy.
    m_section = &section;
    Li_Listes->clear();
    for (const auto& l : m_data.Lists)
        Li_Listes->addItem(l->Name);
    int sectionIndex = -1;
    for (size_t i = 0; i < m_page.Sections.size(); ++i)
        if (m_page.Sections[i].get() == &section)
            sectionIndex = int(i);
    int pageIndex = 0;
    for (size_t i = 0; i < m_document.Pages.size(); ++i)
        if (m_document.Pages[i].get() == &m_page)
            pageIndex = int(i);
    bool holdsObjects = false;
    for (const auto& o : m_document.Objets)
        holdsObjects |= o->PageIndex == pageIndex && o->SectionIndex == sectionIndex;
    // A section that already holds objects keeps its kind and its list; its name, visibility and
    // breaks stay editable.
    if (holdsObjects) {
        KindBox->setEnabled(false);
        Li_Listes->setEnabled(false);
    }
    cb_Visible->setChecked(section.Visible);
    if (QAbstractButton* b = rg_TypeSec->button(section.Kind))
        b->setChecked(true);
    Pnl_Liste->setEnabled(section.Kind == skList);
    // Selecting the row runs ChooseList, which fills the breaks and puts the list's name in the
    // name field. If no list matches, no row is selected and Validate refuses a list section until
    // one is.
    for (int i = 0; i < Li_Listes->count(); ++i)
        if (SameTextAscii(Li_Listes->item(i)->text(), section.ListName))
            Li_Listes->setCurrentRow(i);
    // Set after the list is selected, otherwise ChooseList would leave the list's name in place of
    // the section's own.
    ed_NomSec->setText(section.Name);
    m_nameTyped = false;
    // Raised only now because ChooseList lowers the flag when it ends. With BreakLevels at 2 and
    // three breaks, the first two are checked; a list with fewer breaks than levels simply has
    // them all checked.
    m_updating = true;
    for (int i = 0; i < Li_Ruptures->count() && i < section.BreakLevels; ++i)
        Li_Ruptures->item(i)->setCheckState(Qt::Checked);
    m_updating = false;
}

int TFSection::Kind() const { return rg_TypeSec->checkedId(); }

void TFSection::ChooseKind(int kind) {
    // The section's own kind is accepted without any test, so a page header can be switched to
    // another kind and back although the page already contains a header, namely itself.
    const int own = m_section ? m_section->Kind : skNormal;
    if (kind != own) {
        auto has = [&](int k) {
            for (const auto& s : m_page.Sections)
                if (s->Kind == k)
                    return true;
            return false;
        };
        QString refusal;
        if (kind == skPageHeader && has(skPageHeader))
            refusal = QStringLiteral("Cette Page contient déjà une section d'en-tête !");
        else if (kind == skPageFooter && has(skPageFooter))
            refusal = QStringLiteral("Cette Page contient déjà une section de pied de page !");
        else if (kind == skList && m_data.Lists.empty())
            refusal = QStringLiteral("Aucune liste n'est disponible !\r\nLa section ne peut être du type \"Liste\"");
        if (!refusal.isEmpty()) {
            Warn(this, refusal);
            // A refused choice ends as a normal section, not as the kind selected before.
            // setChecked does not emit idClicked, so this does not re-enter ChooseKind.
            rg_TypeSec->button(skNormal)->setChecked(true);
            kind = skNormal;
        }
    }
    rg_TypeSec->button(kind)->setChecked(true);
    Pnl_Liste->setEnabled(kind == skList);
}

void TFSection::ChooseList(int row) {
    m_updating = true;
    Li_Ruptures->clear();
    // A row of -1, meaning no selection, just leaves the breaks empty and the name as it was.
    if (row >= 0 && row < int(m_data.Lists.size())) {
        const TListe& list = *m_data.Lists[size_t(row)];
        for (const auto& b : list.Breaks) {
            // Giving the item its list as parent already inserts it, so setCheckState emits
            // itemChanged; m_updating is raised for that reason.
            auto* item = new QListWidgetItem(b->FieldName, Li_Ruptures);
            item->setCheckState(Qt::Unchecked);
        }
        if (!m_nameTyped) {
            ed_NomSec->setText(list.Name);
            // setText has already cut the text, so the length is taken from the list's name: one
            // of 40 characters shows its first 32 and the hint.
            if (list.Name.size() > ed_NomSec->maxLength())
                SayNameCut();
        }
    }
    m_updating = false;
}

void TFSection::SayNameCut() {
    // A tooltip at the field's lower left corner informs without taking the focus or interrupting
    // typing.
    QToolTip::showText(ed_NomSec->mapToGlobal(QPoint(0, ed_NomSec->height())),
                       QStringLiteral("Le nom d'une section tient en 32 caractères au plus."),
                       ed_NomSec);
}

// Keeps the checked breaks an unbroken run from the top. With four breaks, checking row 2 also
// checks rows 0 and 1; unchecking row 1 then clears rows 1 to 3 and CheckedBreaks returns 1.
void TFSection::CheckBreak(int row, bool on) {
    m_updating = true;
    for (int i = 0; i < Li_Ruptures->count(); ++i) {
        if (on && i <= row)
            Li_Ruptures->item(i)->setCheckState(Qt::Checked);
        if (!on && i >= row)
            Li_Ruptures->item(i)->setCheckState(Qt::Unchecked);
    }
    m_updating = false;
}

// Gives the selected list's name whatever the kind, so the caller has to look at Kind too; empty
// without a selection.
QString TFSection::ChosenList() const {
    const QListWidgetItem* item = Li_Listes->currentItem();
    return item ? item->text() : QString();
}

int TFSection::CheckedBreaks() const {
    int n = 0;
    // Counting stops at the first unchecked row, which gives the full number because CheckBreak
    // leaves no gaps.
    while (n < Li_Ruptures->count() && Li_Ruptures->item(n)->checkState() == Qt::Checked)
        ++n;
    return n;
}

void TFSection::Validate() {
    const QString name = ed_NomSec->text().trimmed();
    // The trimmed name is written back, so the caller reads exactly the text that was checked.
    ed_NomSec->setText(name);
    if (name.isEmpty()) {
        dialogs::MessageDlg(QStringLiteral("Veuillez nommer la section."), dialogs::mtError, {dialogs::mbOK}, 0, this);
        ed_NomSec->setFocus();
        return;
    }
    // Names must be unique within the page only. The edited section is skipped, so keeping its
    // name is not a duplicate.
    for (const auto& s : m_page.Sections)
        if (s.get() != m_section && SameTextAscii(s->Name, name)) {
            dialogs::MessageDlg(name + QStringLiteral(" :\r\nUne section du même nom existe déjà !"),
                                dialogs::mtError, {dialogs::mbOK}, 0, this);
            ed_NomSec->setFocus();
            return;
        }
    if (Kind() == skList && Li_Listes->currentRow() < 0) {
        dialogs::MessageDlg(QStringLiteral("Vous devez sélectionner une liste !"), dialogs::mtError, {dialogs::mbOK}, 0, this);
        return;
    }
    // Reached only when every check has passed; a failed one returns earlier and leaves the dialog
    // open for correction.
    accept();
}

} // namespace reportgen
