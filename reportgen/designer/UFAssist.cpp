/*
 * Leads the user through a paged wizard and builds a new report document from the answers.
 * TFAssist keeps its pages in one stack, and a flag per page in m_enabled decides whether Move
 * stops there or passes over it; page choices and presets change those flags. Lists are set up in
 * a second dialog, TFAssistLst, whose Result is stored in m_lists and shown in the row of the same
 * index in sgLists. Nothing reaches the document until Finish, which gathers the widgets' state
 * through Choices, passes it to BuildWizardDocument and closes the dialog.
 */
#include "UFAssist.h"

#include "ColorBtn.h"
#include "UDesignerDialog.h"
#include "UDesignerForms.h"
#include "UEtaFile.h"
#include "UFSelChamp.h"
#include "UGlobals.h"
#include "UParam.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace reportgen {

namespace {

const QChar kSign(0xA4);

// The picture strip at the left of the wizard.
class TWizardBanner : public QWidget {
public:
    explicit TWizardBanner(QWidget* parent) : QWidget(parent) { setFixedWidth(130); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(0, 60, 116));
        g.setColorAt(1, QColor(110, 160, 220));
        p.fillRect(rect(), g);
        p.drawImage(QRect(17, 24, 96, 96), DesignerPicture(QStringLiteral("APROPOS")));
        QFont f(QStringLiteral("Liberation Serif"), 15, QFont::Bold);
        f.setItalic(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 130, width(), 60), Qt::AlignHCenter | Qt::AlignTop,
                   QStringLiteral("Assistant\nde création"));
    }
};

QLabel* Title(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 1);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: rgb(0,60,116)"));
    l->setWordWrap(true);
    return l;
}

// Two-column table that starts with one blank row. Its users keep at least that row in place, so
// the empty state is told by a blank cell (0, 0) or by an empty m_lists, not by a row count of
// zero.
QTableWidget* Grid(QWidget* parent, const QStringList& headers, int w1, int w2) {
    auto* g = new QTableWidget(1, 2, parent);
    g->setHorizontalHeaderLabels(headers);
    g->setColumnWidth(0, w1);
    g->setColumnWidth(1, w2);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(16);
    g->horizontalHeader()->setStretchLastSection(true);
    g->setStyleSheet(QStringLiteral("QTableWidget::item:selected { background: navy; color: white }"));
    return g;
}

QString Cell(const QTableWidget* g, int r, int c) {
    const QTableWidgetItem* i = g->item(r, c);
    return i ? i->text() : QString();
}

void SetCell(QTableWidget* g, int r, int c, const QString& text, bool editable = false) {
    auto* item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    g->setItem(r, c, item);
}

// Both items are taken out before either is put back: takeItem gives up the table's ownership,
// while setItem deletes an item still sitting in the target cell. Flags and tooltips travel with
// the text, because the items themselves change places.
void SwapRows(QTableWidget* g, int a, int b) {
    for (int c = 0; c < g->columnCount(); ++c) {
        QTableWidgetItem* x = g->takeItem(a, c);
        QTableWidgetItem* y = g->takeItem(b, c);
        g->setItem(a, c, y);
        g->setItem(b, c, x);
    }
}

// Names the last break in use. With Breaks A, B, C and BreakLevels 2, n is 2 and the cell shows B.
// A level count above the number of breaks is cut down to it.
QString BreakCell(const TWizList& wl) {
    if (!wl.Liste || wl.BreakLevels <= 0 || wl.Liste->Breaks.empty())
        return QStringLiteral("Aucune");
    const int n = std::min(wl.BreakLevels, int(wl.Liste->Breaks.size()));
    return wl.Liste->Breaks[size_t(n - 1)]->FieldName;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// List definition

TFAssistLst::TFAssistLst(QWidget* parent, const TReportData& data, const TWizList* preload)
    : QDialog(parent), m_data(data) {
    setWindowTitle(QStringLiteral("Assistant - Liste"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    coListe = new QComboBox(this);
    for (const auto& l : data.Lists)
        coListe->addItem(l->Name);
    coNbRup = new QComboBox(this);
    form->addRow(QStringLiteral("Liste :"), coListe);
    form->addRow(QStringLiteral("Rupture :"), coNbRup);
    layout->addLayout(form);
    auto* row = new QHBoxLayout;
    sgTab = Grid(this, {QStringLiteral("Champ"), QStringLiteral("Titre")}, 130, 94);
    sgTab->setMinimumSize(260, 160);
    row->addWidget(sgTab);
    auto* side = new QVBoxLayout;
    btAjout = ToolButton(this, QStringLiteral("AJOUTER"), QStringLiteral("Ajouter des champs"));
    btSupp = ToolButton(this, QStringLiteral("SUPPRIMER"), QStringLiteral("Supprimer le champ"));
    TColorBtn* up = ToolButton(this, QStringLiteral("HAUT"), QStringLiteral("Monter le champ"));
    TColorBtn* down = ToolButton(this, QStringLiteral("BAS"), QStringLiteral("Descendre le champ"));
    for (TColorBtn* b : {btAjout, btSupp, up, down})
        side->addWidget(b);
    side->addStretch();
    row->addLayout(side);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btOK = DialogButton(this, QStringLiteral("    OK    "), QStringLiteral("VALIDER"), QStringLiteral("Valider"));
    TColorBtn* cancel = DialogButton(this, QStringLiteral("&Annuler"), QStringLiteral("ANNULER"), QStringLiteral("Annuler"));
    cancel->SetCancel(true);
    buttons->addWidget(btOK);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(btOK, &TColorBtn::clicked, this, &QDialog::accept);
    connect(cancel, &TColorBtn::clicked, this, &QDialog::reject);
    // Picking another list preselects its last break, that is, all of its levels; -1 asks
    // FillBreaks for that.
    connect(coListe, &QComboBox::currentIndexChanged, this, [this] { FillBreaks(-1); });
    connect(coNbRup, &QComboBox::currentIndexChanged, this, [this] {
        coNbRup->setToolTip(coNbRup->currentIndex() <= 0
                                ? QStringLiteral("Aucune rupture")
                                : QStringLiteral("Rupture sur ") + coNbRup->currentText());
    });
    connect(btAjout, &TColorBtn::clicked, this, [this] {
        TListe* list = CurrentList();
        if (!list)
            return;
        TFSelChamp dialog(this);
        dialog.SetMultiple(true);
        dialog.SetImagesAllowed(true);
        dialog.Fill(list->Fields, true, false);
        if (dialog.exec() == QDialog::Accepted)
            AddFields(dialog.CheckedNames());
    });
    connect(btSupp, &TColorBtn::clicked, this, &TFAssistLst::RemoveCurrentRow);
    // Shared by the up and down buttons and copied into both slots, since the local variable ends
    // with the constructor. The moved row becomes current again, so repeated clicks carry the same
    // field further.
    auto move = [this](int step) {
        const int r = sgTab->currentRow(), to = r + step;
        if (r < 0 || to < 0 || to >= sgTab->rowCount())
            return;
        SwapRows(sgTab, r, to);
        sgTab->setCurrentCell(to, 1);
    };
    connect(up, &TColorBtn::clicked, this, [move] { move(-1); });
    connect(down, &TColorBtn::clicked, this, [move] { move(1); });

    if (preload && preload->Liste) {
        coListe->setCurrentText(preload->Liste->Name);
        coListe->setEnabled(false);
        FillBreaks(std::min(preload->BreakLevels, coNbRup->count() - 1));
        // One row stays even for a list without columns, because AddFields and UpdateGrid read a
        // blank row 0 as the empty state.
        sgTab->setRowCount(std::max<int>(1, int(preload->Columns.size())));
        for (int i = 0; i < preload->Columns.size(); ++i) {
            // A column is stored as field=title and cut at the first equals sign only, so
            // NOM=Nom=Prénom gives the field NOM and the title Nom=Prénom. Result joins the two in
            // the same form.
            SetCell(sgTab, i, 0, preload->Columns[i].section(QLatin1Char('='), 0, 0));
            SetCell(sgTab, i, 1, preload->Columns[i].section(QLatin1Char('='), 1), true);
        }
    } else {
        FillBreaks(0);
    }
    UpdateGrid();
}

TListe* TFAssistLst::CurrentList() const { return m_data.FindListe(coListe->currentText()); }

// Rebuilds the break choices so that the index equals the number of levels: 0 is Aucune and 2
// means the first two breaks. Result relies on this when it reads the index as BreakLevels. A
// negative select takes the last entry, which is Aucune when there are no breaks.
void TFAssistLst::FillBreaks(int select) {
    coNbRup->clear();
    coNbRup->addItem(QStringLiteral("Aucune"));
    if (TListe* list = CurrentList())
        for (const auto& b : list->Breaks)
            coNbRup->addItem(b->FieldName);
    coNbRup->setCurrentIndex(select < 0 ? coNbRup->count() - 1 : select);
}

// Once a field is in the grid the list choice is locked, since the columns name fields of that
// list. This method only locks; RemoveCurrentRow unlocks.
void TFAssistLst::UpdateGrid() {
    const bool hasField = !Cell(sgTab, 0, 0).isEmpty();
    sgTab->setEnabled(hasField);
    if (hasField)
        coListe->setEnabled(false);
}

// Appends the names with blank titles, using up the blank row first. From an empty grid, A goes
// into row 0; for B that row is no longer blank, so row 1 is inserted. The title cell of the first
// added row then becomes current, ready for typing.
void TFAssistLst::AddFields(const QStringList& names) {
    int first = -1;
    for (const QString& name : names) {
        int row = sgTab->rowCount();
        if (row == 1 && Cell(sgTab, 0, 0).isEmpty())
            row = 0;
        else
            sgTab->insertRow(row);
        SetCell(sgTab, row, 0, name);
        SetCell(sgTab, row, 1, QString(), true);
        if (first < 0)
            first = row;
    }
    UpdateGrid();
    if (first >= 0)
        sgTab->setCurrentCell(first, 1);
}

// Takes out the current row, or row 0 when none is current. The last row is blanked instead of
// removed, so the blank row that AddFields looks for remains; with no field left the grid is
// disabled and the list can be chosen again.
void TFAssistLst::RemoveCurrentRow() {
    const int r = std::max(0, sgTab->currentRow());
    if (sgTab->rowCount() <= 1) {
        SetCell(sgTab, 0, 0, QString());
        SetCell(sgTab, 0, 1, QString(), true);
    } else {
        sgTab->removeRow(r);
    }
    const bool hasField = !Cell(sgTab, 0, 0).isEmpty();
    sgTab->setEnabled(hasField);
    coListe->setEnabled(!hasField);
}

// Reads the grid from top to bottom, so the row order becomes the column order. The blank row is
// left out, which turns an empty grid into an empty Columns. Liste is null when CurrentList finds
// nothing, and AddWizList then drops the result.
TWizList TFAssistLst::Result() const {
    TWizList wl;
    wl.Liste = CurrentList();
    wl.BreakLevels = std::max(0, coNbRup->currentIndex());
    for (int r = 0; r < sgTab->rowCount(); ++r)
        if (!Cell(sgTab, r, 0).isEmpty())
            wl.Columns << Cell(sgTab, r, 0) + QLatin1Char('=') + Cell(sgTab, r, 1);
    return wl;
}

// ---------------------------------------------------------------------------------------------
// Wizard

TFAssist::TFAssist(QWidget* parent, TDocument& document, TReportData& data, TParam& param,
                   const St_Options& options)
    : QDialog(parent), m_document(document), m_data(data), m_param(param), m_options(options) {
    setWindowTitle(QStringLiteral("Assistant de création d'état"));
    setFixedSize(560, 390);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 8);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(new TWizardBanner(this));
    auto* right = new QVBoxLayout;
    right->setContentsMargins(14, 12, 14, 0);
    m_step = new QLabel(this);
    m_step->setStyleSheet(QStringLiteral("color: rgb(128,128,128)"));
    right->addWidget(m_step);
    m_pages = new QStackedWidget(this);
    right->addWidget(m_pages, 1);
    body->addLayout(right, 1);
    outer->addLayout(body, 1);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    outer->addWidget(line);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 0, 10, 0);
    buttons->addStretch();
    btPrec = DialogButton(this, QStringLiteral("< &Précédent"), QString(), QStringLiteral("Page précédente"));
    btSuiv = DialogButton(this, QStringLiteral("&Suivant >"), QString(), QStringLiteral("Page suivante"));
    btTerminer = DialogButton(this, QStringLiteral("&Terminer"), QStringLiteral("VALIDER"), QStringLiteral("Créer le document"));
    btAnnule = DialogButton(this, QStringLiteral("&Annuler"), QStringLiteral("ANNULER"), QStringLiteral("Annuler"));
    btAnnule->SetCancel(true);
    for (TColorBtn* b : {btPrec, btSuiv, btTerminer, btAnnule})
        buttons->addWidget(b);
    outer->addLayout(buttons);
    connect(btPrec, &TColorBtn::clicked, this, &TFAssist::Previous);
    connect(btSuiv, &TColorBtn::clicked, this, &TFAssist::Next);
    connect(btTerminer, &TColorBtn::clicked, this, &TFAssist::Finish);
    connect(btAnnule, &TColorBtn::clicked, this, &QDialog::reject);

    // The pages must exist first, as the presets below write into their widgets. The flags start
    // from a common state and are then narrowed, so ApplyPresets has to come after them for its
    // values to stand.
    BuildPages();
    m_enabled.fill(true);
    const bool lists = !m_data.Lists.empty();
    rbListe->setEnabled(lists);
    rbEtiq->setEnabled(lists);
    // Nothing chosen yet: the pages that depend on a choice wait for it.
    for (int p : {tsEnTete, tsPied, tsTitre, tsAdresse, tsListe, tsEtiq})
        m_enabled[size_t(p)] = false;
    m_presets = ReadWizardPresets(m_param.WizardLines, m_data);
    if (m_presets.Any)
        ApplyPresets();
    m_pages->setCurrentIndex(tsIntro);
    AfterMove();
}

TFAssist::~TFAssist() = default;

void TFAssist::BuildPages() {
    // Adds a page to the stack and returns its layout. The ts constants serve as stack indexes, so
    // the blocks below must stay in the order of those constants. Widgets are created on m_pages
    // and move to their own page when they enter its layout, which also keeps radio buttons of
    // different pages from excluding one another.
    auto page = [this](const QString& title) {
        auto* w = new QWidget(m_pages);
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(0, 6, 0, 6);
        if (!title.isEmpty())
            l->addWidget(Title(w, title));
        m_pages->addWidget(w);
        return l;
    };
    // tsIntro
    {
        QVBoxLayout* l = page(QStringLiteral("Bienvenue dans l'assistant de création d'état"));
        auto* text = new QLabel(
            QStringLiteral("Cet assistant va vous guider pas à pas dans la création d'un nouvel "
                           "état : un document simple, une liste des données transmises ou des "
                           "étiquettes.\n\nCliquez sur « Suivant » pour commencer."),
            m_pages);
        text->setWordWrap(true);
        l->addWidget(text);
        l->addStretch();
    }
    // tsType
    {
        QVBoxLayout* l = page(QStringLiteral("Etape 1 : Quel type de document voulez-vous créer ?"));
        rbSimple = new QRadioButton(QStringLiteral("Document simple"), m_pages);
        rbListe = new QRadioButton(QStringLiteral("Liste"), m_pages);
        rbEtiq = new QRadioButton(QStringLiteral("Etiquettes"), m_pages);
        for (QRadioButton* r : {rbSimple, rbListe, rbEtiq}) {
            l->addWidget(r);
            // clicked is sent for a user's action and not for setChecked, so code that checks a
            // type itself, as ApplyPresets does, has to call ApplyType as well.
            connect(r, &QRadioButton::clicked, this, [this] {
                ApplyType();
                btSuiv->setEnabled(true);
            });
        }
        l->addStretch();
    }
    // tsOrientation
    {
        QVBoxLayout* l = page(QStringLiteral("Orientation de la page"));
        rbPortrait = new QRadioButton(QStringLiteral("Portrait"), m_pages);
        rbPaysage = new QRadioButton(QStringLiteral("Paysage"), m_pages);
        rbPortrait->setChecked(true);
        l->addWidget(rbPortrait);
        l->addWidget(rbPaysage);
        l->addStretch();
    }
    // tsElements
    {
        QVBoxLayout* l = page(QStringLiteral("Eléments de la page"));
        cbEnTete = new QCheckBox(QStringLiteral("En-tête de page"), m_pages);
        cbDebut = new QCheckBox(QStringLiteral("Début de document"), m_pages);
        cbFin = new QCheckBox(QStringLiteral("Fin de document"), m_pages);
        cbPied = new QCheckBox(QStringLiteral("Pied de page"), m_pages);
        for (QCheckBox* c : {cbEnTete, cbDebut, cbFin, cbPied})
            l->addWidget(c);
        // The boxes write the page flags without refreshing the display: Move reads them on the
        // next click, and AfterMove then recounts the pages. The start-of-document box governs two
        // pages, title and address.
        connect(cbEnTete, &QCheckBox::clicked, this, [this](bool on) { m_enabled[tsEnTete] = on; });
        connect(cbPied, &QCheckBox::clicked, this, [this](bool on) { m_enabled[tsPied] = on; });
        connect(cbDebut, &QCheckBox::clicked, this, [this](bool on) {
            m_enabled[tsTitre] = on;
            m_enabled[tsAdresse] = on;
        });
        l->addStretch();
    }
    // tsEnTete, tsPied
    for (int which = 0; which < 2; ++which) {
        QVBoxLayout* l = page(which == 0 ? QStringLiteral("Etape 2 : Textes de l'en-tête de page")
                                         : QStringLiteral("Textes du pied de page"));
        auto* grid = new QGridLayout;
        static const QString names[3] = {QStringLiteral("Gauche"), QStringLiteral("Centre"),
                                          QStringLiteral("Droite")};
        for (int i = 0; i < 3; ++i) {
            auto* cb = new QCheckBox(names[i], m_pages);
            auto* ed = new QLineEdit(m_pages);
            TColorBtn* ins = ToolButton(m_pages, QStringLiteral("CHAMP"), QStringLiteral("Insérer un champ"));
            grid->addWidget(cb, i, 0);
            grid->addWidget(ed, i, 1);
            grid->addWidget(ins, i, 2);
            (which == 0 ? cbHeader : cbFooter)[size_t(i)] = cb;
            (which == 0 ? edHeader : edFooter)[size_t(i)] = ed;
            // Typing a text ticks its box. textEdited is not sent by setText, which is why
            // InsertField emits it by hand; emptying the field leaves the tick alone.
            connect(ed, &QLineEdit::textEdited, this, [cb](const QString& t) {
                if (!t.isEmpty())
                    cb->setChecked(true);
            });
            // Unticking also clears the text, so an unticked position holds no text when Choices
            // reads it.
            connect(cb, &QCheckBox::clicked, this, [ed](bool on) {
                if (!on)
                    ed->clear();
            });
            connect(ins, &TColorBtn::clicked, this, [this, ed] { InsertField(ed, nullptr); });
        }
        l->addLayout(grid);
        l->addStretch();
    }
    // tsTitre, tsAdresse
    for (int which = 0; which < 2; ++which) {
        QVBoxLayout* l = page(which == 0 ? QStringLiteral("Titre du document")
                                         : QStringLiteral("Adresse du destinataire"));
        auto* no = new QRadioButton(QStringLiteral("Non"), m_pages);
        auto* yes = new QRadioButton(QStringLiteral("Oui"), m_pages);
        auto* group = new QButtonGroup(m_pages);
        group->addButton(no);
        group->addButton(yes);
        no->setChecked(true);
        auto* memo = new QPlainTextEdit(m_pages);
        memo->setEnabled(false);
        TColorBtn* ins = ToolButton(m_pages, QStringLiteral("CHAMP"), QStringLiteral("Insérer un champ"));
        ins->setEnabled(false);
        auto* row = new QHBoxLayout;
        row->addWidget(no);
        row->addWidget(yes);
        row->addStretch();
        row->addWidget(ins);
        l->addLayout(row);
        l->addWidget(memo);
        // Non throws the text away and locks the memo and the insert button, so a page left on Non
        // yields an empty text. Clearing makes textChanged fire, and the slot below ignores it
        // because the memo is then empty.
        connect(no, &QRadioButton::clicked, this, [memo, ins] {
            memo->clear();
            memo->setEnabled(false);
            ins->setEnabled(false);
        });
        connect(yes, &QRadioButton::clicked, this, [memo, ins] {
            memo->setEnabled(true);
            ins->setEnabled(true);
        });
        connect(memo, &QPlainTextEdit::textChanged, this, [memo, yes] {
            if (!memo->toPlainText().isEmpty() && memo->hasFocus())
                yes->setChecked(true);
        });
        connect(ins, &TColorBtn::clicked, this, [this, memo] { InsertField(nullptr, memo); });
        if (which == 0) {
            rbTitreNon = no, rbTitreOui = yes, meTitre = memo;
        } else {
            rbAdrNon = no, rbAdrOui = yes, meAdresse = memo;
        }
    }
    // tsListe
    {
        QVBoxLayout* l = page(QStringLiteral("Listes du document"));
        auto* row = new QHBoxLayout;
        // Row i of sgLists shows m_lists[i]. The grid keeps one blank row while m_lists is empty,
        // so the slots below test the vector, not the row count, to know whether there is
        // something to act on.
        sgLists = Grid(m_pages, {QStringLiteral("Liste "), QStringLiteral("Rupture ")}, 130, 94);
        sgLists->setSelectionBehavior(QAbstractItemView::SelectRows);
        sgLists->setEditTriggers(QAbstractItemView::NoEditTriggers);
        row->addWidget(sgLists);
        auto* side = new QVBoxLayout;
        TColorBtn* add = ToolButton(m_pages, QStringLiteral("AJOUTER"), QStringLiteral("Ajouter une liste"));
        TColorBtn* del = ToolButton(m_pages, QStringLiteral("SUPPRIMER"), QStringLiteral("Supprimer la liste sélectionnée"));
        TColorBtn* up = ToolButton(m_pages, QStringLiteral("HAUT"), QStringLiteral("Monter la liste"));
        TColorBtn* down = ToolButton(m_pages, QStringLiteral("BAS"), QStringLiteral("Descendre la liste"));
        for (TColorBtn* b : {add, del, up, down})
            side->addWidget(b);
        side->addStretch();
        row->addLayout(side);
        l->addLayout(row);
        connect(add, &TColorBtn::clicked, this, [this] {
            TFAssistLst dialog(this, m_data);
            InitForm(m_param, &dialog);
            if (dialog.exec() == QDialog::Accepted)
                AddWizList(dialog.Result());
        });
        connect(sgLists, &QTableWidget::cellDoubleClicked, this, [this](int r) { EditListRow(r); });
        connect(del, &TColorBtn::clicked, this, [this] {
            // With no current row the first list is taken. Vector and grid shrink together; for
            // the last list the row is blanked and kept, since AddWizList reuses it.
            const int r = std::max(0, sgLists->currentRow());
            if (m_lists.empty())
                return;
            if (sgLists->rowCount() <= 1) {
                m_lists.clear();
                SetCell(sgLists, 0, 0, QString());
                SetCell(sgLists, 0, 1, QString());
            } else {
                m_lists.erase(m_lists.begin() + r);
                sgLists->removeRow(r);
            }
            btSuiv->setEnabled(!m_lists.empty());
        });
        auto move = [this](int step) {
            const int r = sgLists->currentRow(), to = r + step;
            // The bound is the size of m_lists, which leaves out the blank row. Cells and entries
            // are both swapped, or a later double click would edit the wrong list.
            if (r < 0 || to < 0 || to >= int(m_lists.size()))
                return;
            SwapRows(sgLists, r, to);
            std::swap(m_lists[size_t(r)], m_lists[size_t(to)]);
            sgLists->selectRow(to);
        };
        connect(up, &TColorBtn::clicked, this, [move] { move(-1); });
        connect(down, &TColorBtn::clicked, this, [move] { move(1); });
    }
    // tsEtiq
    {
        QVBoxLayout* l = page(QStringLiteral("Liste utilisée pour les étiquettes"));
        liEtiq = new QListWidget(m_pages);
        for (const auto& list : m_data.Lists)
            liEtiq->addItem(list->Name);
        l->addWidget(liEtiq);
        // The selection may also change while another page is shown, and that page's own state of
        // the Suivant button must then stay; AfterMove tests the selection again on arrival.
        connect(liEtiq, &QListWidget::currentRowChanged, this, [this](int r) {
            if (CurrentPage() == tsEtiq)
                btSuiv->setEnabled(r >= 0);
        });
    }
    // tsInfo
    {
        QVBoxLayout* l = page(QStringLiteral("Informations sur l'état"));
        auto* form = new QFormLayout;
        edTitre = new QLineEdit(m_pages);
        edTitre->setMaxLength(100);
        edAuteur = new QLineEdit(m_pages);
        edAuteur->setMaxLength(50);
        edVersion = new QLineEdit(m_pages);
        edVersion->setMaxLength(10);
        meComment = new QPlainTextEdit(m_pages);
        form->addRow(QStringLiteral("Intitulé :"), edTitre);
        form->addRow(QStringLiteral("Auteur :"), edAuteur);
        form->addRow(QStringLiteral("Version :"), edVersion);
        form->addRow(QStringLiteral("Commentaires :"), meComment);
        l->addLayout(form);
    }
    // tsFin
    {
        QVBoxLayout* l = page(QStringLiteral("Etape 3 : L'assistant est maintenant prêt à créer votre document."));
        auto* text = new QLabel(QStringLiteral("Cliquez sur « Terminer » pour créer le document, ou sur "
                                               "« Précédent » pour revoir vos choix."),
                                m_pages);
        text->setWordWrap(true);
        l->addWidget(text);
        l->addStretch();
    }
}

int TFAssist::CurrentPage() const { return m_pages->currentIndex(); }

void TFAssist::ShowPage(int page) {
    m_pages->setCurrentIndex(page);
    AfterMove();
}

// Walks in the direction of step past the pages whose flag is off; intro and end stop the walk
// whatever their flags say. For a simple document with no page element ticked, Next on tsElements
// passes over header, footer, title, address, lists and labels and lands on tsInfo. The clamp
// catches a step beyond either end.
void TFAssist::Move(int step) {
    int p = CurrentPage() + step;
    while (p > tsIntro && p < tsFin && !m_enabled[size_t(p)])
        p += step;
    p = std::clamp(p, int(tsIntro), int(tsFin));
    m_pages->setCurrentIndex(p);
    AfterMove();
}

void TFAssist::Next() { Move(1); }
void TFAssist::Previous() { Move(-1); }

// Sets the buttons and the counter for the page just reached. Suivant stays closed on the type,
// list and label pages until something is chosen there; the slots of those pages then open it
// without a move.
void TFAssist::AfterMove() {
    const int p = CurrentPage();
    btPrec->setEnabled(p != tsIntro);
    btSuiv->setEnabled(p != tsFin);
    btSuiv->setVisible(p != tsFin);
    btTerminer->setVisible(p == tsFin);
    if (p == tsType)
        btSuiv->setEnabled(rbSimple->isChecked() || rbListe->isChecked() || rbEtiq->isChecked());
    else if (p == tsListe)
        btSuiv->setEnabled(!m_lists.empty());
    else if (p == tsEtiq)
        btSuiv->setEnabled(liEtiq->currentRow() >= 0);
    // Counts the pages on the current path, and those up to this one. At the start without presets
    // six are on: intro, type, orientation, elements, information and end, so the text is Page 1
    // sur 6. Choosing a list document adds tsListe and makes the total 7 at the next move.
    int shown = 0, at = 0;
    for (int i = 0; i < PageCount; ++i)
        if (m_enabled[size_t(i)] || i == tsIntro || i == tsFin) {
            ++shown;
            if (i <= p)
                ++at;
        }
    m_step->setText(QStringLiteral("Page %1 sur %2").arg(at).arg(shown));
}

// Derives the page flags from the chosen type and the element boxes, so it can run again whenever
// the type changes. Labels skip the page elements, but the boxes keep their ticks, and going back
// to another type brings their pages back.
void TFAssist::ApplyType() {
    const bool labels = rbEtiq->isChecked();
    const bool list = rbListe->isChecked();
    m_enabled[tsElements] = !labels;
    m_enabled[tsEnTete] = !labels && cbEnTete->isChecked();
    m_enabled[tsPied] = !labels && cbPied->isChecked();
    m_enabled[tsTitre] = m_enabled[tsAdresse] = !labels && cbDebut->isChecked();
    // When the presets name a list that exists in the data, a list document can do without the
    // list page; Choices supplies that list if m_lists is empty.
    const bool presetList = m_presets.Any && !m_presets.ListeKey.isEmpty() &&
                            m_data.FindListe(m_presets.ListeKey) != nullptr;
    m_enabled[tsListe] = list && !presetList;
    m_enabled[tsEtiq] = labels;
}

void TFAssist::ApplyPresets() {
    if (!m_presets.Title.isEmpty())
        edTitre->setText(m_presets.Title.left(100));
    if (!m_presets.Author.isEmpty())
        edAuteur->setText(m_presets.Author.left(50));
    if (m_presets.TypeDoc == u'L')
        rbListe->setChecked(true);
    else if (m_presets.TypeDoc == u'E')
        rbEtiq->setChecked(true);
    if (m_presets.TypeDoc == u'L' || m_presets.TypeDoc == u'E')
        ApplyType();
    if (m_presets.Orientation == u'V')
        rbPortrait->setChecked(true);
    else if (m_presets.Orientation == u'H')
        rbPaysage->setChecked(true);
    for (const TWizList& wl : m_presets.Lists)
        AddWizList(wl);
    const bool typed = rbSimple->isChecked() || rbListe->isChecked() || rbEtiq->isChecked();
    // A page already answered by the presets is passed over, unless the matching Choix flag asks
    // to show it all the same. These assignments must follow ApplyType, since they overwrite
    // several flags it has set.
    m_enabled[tsType] = !typed || m_presets.ChoixType;
    m_enabled[tsOrientation] = m_presets.Orientation.isNull() || m_presets.ChoixOrientation;
    m_enabled[tsElements] = !rbEtiq->isChecked();
    m_enabled[tsEnTete] = m_enabled[tsPied] = m_enabled[tsTitre] = m_enabled[tsAdresse] = false;
    m_enabled[tsListe] = true;
}

// Stores a copy of the list and shows it. The first entry lands in the grid's blank row; with one
// entry stored, row is 1 and equals the row count, so a row is inserted. Presets arrive here while
// another page is current, hence the page test before the button is touched.
void TFAssist::AddWizList(const TWizList& list) {
    if (!list.Liste)
        return;
    int row = int(m_lists.size());
    if (row >= sgLists->rowCount())
        sgLists->insertRow(row);
    m_lists.push_back(std::make_unique<TWizList>(list));
    UpdateListRow(row);
    if (CurrentPage() == tsListe)
        btSuiv->setEnabled(true);
}

void TFAssist::UpdateListRow(int row) {
    const TWizList& wl = *m_lists[size_t(row)];
    SetCell(sgLists, row, 0, wl.Liste->Name);
    SetCell(sgLists, row, 1, BreakCell(wl));
    sgLists->item(row, 0)->setToolTip(wl.Liste->Name);
}

// Edits a stored list in place. The dialog works on its own widgets and the entry is written only
// after OK, so cancelling leaves it as it was. The blank row fails the range test, and a double
// click there does nothing.
void TFAssist::EditListRow(int row) {
    if (row < 0 || row >= int(m_lists.size()))
        return;
    TFAssistLst dialog(this, m_data, m_lists[size_t(row)].get());
    InitForm(m_param, &dialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const TWizList result = dialog.Result();
    m_lists[size_t(row)]->Columns = result.Columns;
    m_lists[size_t(row)]->BreakLevels = result.BreakLevels;
    UpdateListRow(row);
}

// Appends a field reference to whichever target is not null; the callers pass exactly one.
// Choosing NOM for a field that holds Page gives Page¤[NOM]: the reference goes to the end of the
// text, wherever the caret is.
void TFAssist::InsertField(QLineEdit* edit, QPlainTextEdit* memo) {
    TFSelChamp dialog(this);
    InitForm(m_param, &dialog);
    dialog.Fill(m_data.SingleFields, true, true);
    if (dialog.exec() != QDialog::Accepted || dialog.SelectedName().isEmpty())
        return;
    const QString text = QString(kSign) + QLatin1Char('[') + dialog.SelectedName() + QLatin1Char(']');
    if (edit) {
        edit->setText(edit->text() + text);
        emit edit->textEdited(edit->text());
    } else if (memo) {
        memo->setPlainText(memo->toPlainText() + text);
    }
}

// Collects the widgets' state into one value for BuildWizardDocument. Texts and ticks are taken
// whether or not their page was on the path. List entries are copied, but their Liste pointers
// still lead to the lists found in m_data, so the result must not outlive those.
TWizardChoices TFAssist::Choices() const {
    TWizardChoices c;
    c.Type = rbSimple->isChecked() ? wtSimple : rbListe->isChecked() ? wtList
                                              : rbEtiq->isChecked()  ? wtLabels
                                                                     : wtNone;
    c.Landscape = rbPaysage->isChecked();
    c.PageHeader = cbEnTete->isChecked();
    c.DocumentStart = cbDebut->isChecked();
    c.DocumentEnd = cbFin->isChecked();
    c.PageFooter = cbPied->isChecked();
    for (size_t i = 0; i < 3; ++i) {
        c.HeaderOn[i] = cbHeader[i]->isChecked();
        c.HeaderText[i] = edHeader[i]->text();
        c.FooterOn[i] = cbFooter[i]->isChecked();
        c.FooterText[i] = edFooter[i]->text();
    }
    c.TitleOn = rbTitreOui->isChecked();
    c.Title = meTitre->toPlainText();
    c.AddressOn = rbAdrOui->isChecked();
    c.Address = meAdresse->toPlainText();
    for (const auto& wl : m_lists)
        c.Lists.push_back(*wl);
    if (c.Type == wtList && c.Lists.empty() && m_presets.Any) {
        // The preset list chosen without the list page: all its breaks, no column.
        if (TListe* list = m_data.FindListe(m_presets.ListeKey)) {
            TWizList wl;
            wl.Liste = list;
            wl.BreakLevels = int(list->Breaks.size());
            c.Lists.push_back(wl);
        }
    }
    if (liEtiq->currentItem())
        c.LabelList = m_data.FindListe(liEtiq->currentItem()->text());
    c.InfoTitle = edTitre->text();
    c.InfoAuthor = edAuteur->text();
    c.InfoVersion = edVersion->text();
    c.InfoComment = meComment->toPlainText();
    return c;
}

// The one place where the wizard hands m_document on to be filled; Annuler rejects the dialog
// before that. The dialog is accepted last, so an accepted result means the build has run.
void TFAssist::Finish() {
    GetReportFileName(m_param, Globals().LibraryFolder);
    BuildWizardDocument(m_document, Choices(), m_options.DefaultFont, m_param.OwnerCode);
    accept();
}

} // namespace reportgen
