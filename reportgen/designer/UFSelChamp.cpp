/*
 * Shows fields as a two-level tree and hands back the chosen ones by name or by pointer. Fill
 * passes them through AddField, which filters them, splits the name into group and entry and ties
 * the entry to its TChamp; NameOf joins the two parts again for the callers. What counts as chosen
 * depends on m_multiple: the current entry alone, or the ticked ones. SetImagesAllowed has to come
 * before Fill, since the filter runs while entries are added. The tree does not own the TChamp
 * objects, so they must outlive its entries.
 */
#include "UFSelChamp.h"

#include "ColorBtn.h"
#include "UDesignerDialog.h"
#include "UGlobals.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace reportgen {

namespace {
// Only field entries carry this role; it holds the TChamp pointer that SelectedField reads back.
constexpr int kFieldRole = Qt::UserRole + 1;
}

TFSelChamp::TFSelChamp(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Sélection d'un champ"));
    auto* layout = new QVBoxLayout(this);
    m_label = new QLabel(this);
    layout->addWidget(m_label);
    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setMinimumSize(260, 300);
    layout->addWidget(m_tree);
    m_hintLine = new QLabel(QStringLiteral("Double-cliquer pour sélectionner plusieurs champs"), this);
    m_hintLine->setStyleSheet(QStringLiteral("color: rgb(0,60,116); font-style: italic"));
    layout->addWidget(m_hintLine);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = DialogButton(this, QStringLiteral("&Valider"), QStringLiteral("VALIDER"), QStringLiteral("Valider"));
    TColorBtn* cancel = DialogButton(this, QStringLiteral("&Annuler"), QStringLiteral("ANNULER"), QStringLiteral("Annuler"));
    cancel->SetCancel(true);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(m_ok, &TColorBtn::clicked, this, &TFSelChamp::Finish);
    connect(cancel, &TColorBtn::clicked, this, &QDialog::reject);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { UpdateState(); });
    // Only entries with a parent are fields, so a double click on a group goes no further than the
    // tree's own expanding. On a field it flips the tick in multiple mode, otherwise it picks the
    // field and closes.
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (!item || !item->parent())
            return;
        if (m_multiple)
            item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        else
            Finish();
    });
    // Runs last because it writes to m_label and m_hintLine, both created above.
    SetMultiple(false);
}

// Switching also converts entries already in the tree: on gives each an empty box and drops
// earlier ticks, off removes the check-state data altogether, because Qt::Unchecked would still
// draw a box.
void TFSelChamp::SetMultiple(bool on) {
    m_multiple = on;
    m_label->setText(on ? QStringLiteral("Sélectionnez un ou plusieurs champs\nà insérer.")
                        : QStringLiteral("Sélectionnez un champ\nà insérer."));
    m_hintLine->setVisible(on);
    for (int g = 0; g < m_tree->topLevelItemCount(); ++g)
        for (int i = 0; i < m_tree->topLevelItem(g)->childCount(); ++i) {
            QTreeWidgetItem* item = m_tree->topLevelItem(g)->child(i);
            if (on)
                item->setCheckState(0, Qt::Unchecked);
            else
                item->setData(0, Qt::CheckStateRole, QVariant());
        }
}

void TFSelChamp::AddField(TChamp* field) {
    const char t = field->TypeLetter;
    if (!(t == 'C' || t == 'D' || t == 'H' || t == 'N' || (t == 'I' && m_images)))
        return;
    // The first colon splits the name: "Client:Nom:Court" goes under group "Client" as
    // "Nom:Court", while "Total" has colon = -1 and goes under the group with the empty text.
    const int colon = field->Name.indexOf(QLatin1Char(':'));
    const QString group = colon < 0 ? QString() : field->Name.left(colon);
    const QString text = colon < 0 ? field->Name : field->Name.mid(colon + 1);
    QTreeWidgetItem* node = nullptr;
    for (int i = 0; i < m_tree->topLevelItemCount() && !node; ++i)
        if (m_tree->topLevelItem(i)->text(0) == group)
            node = m_tree->topLevelItem(i);
    if (!node) {
        node = new QTreeWidgetItem(m_tree, {group});
        QFont bold = node->font(0);
        bold.setBold(true);
        node->setFont(0, bold);
    }
    auto* item = new QTreeWidgetItem(node, {text});
    item->setData(0, kFieldRole, QVariant::fromValue<void*>(field));
    if (t == 'I') {
        QFont italic = item->font(0);
        italic.setItalic(true);
        item->setFont(0, italic);
    }
    if (m_multiple)
        item->setCheckState(0, Qt::Unchecked);
}

void TFSelChamp::Fill(const TOwnedList<TChamp>& fields, bool clearFirst, bool hostFields) {
    if (clearFirst)
        m_tree->clear();
    if (hostFields)
        for (const auto& v : ReportData().Variables)
            AddField(v.get());
    for (const auto& f : fields)
        AddField(f.get());
    // Sorting waits until both sources are in, so variables and fields of one group end up in a
    // single order.
    m_tree->sortItems(0, Qt::AscendingOrder);
    if (m_tree->topLevelItemCount() == 1)
        m_tree->topLevelItem(0)->setExpanded(true);
    UpdateState();
}

QString TFSelChamp::NameOf(const QTreeWidgetItem* item) const {
    if (!item || !item->parent())
        return QString();
    const QString group = item->parent()->text(0);
    return group.isEmpty() ? item->text(0) : group + QLatin1Char(':') + item->text(0);
}

QString TFSelChamp::SelectedName() const { return NameOf(m_tree->currentItem()); }

QStringList TFSelChamp::CheckedNames() const {
    QStringList names;
    if (m_multiple)
        for (int g = 0; g < m_tree->topLevelItemCount(); ++g)
            for (int i = 0; i < m_tree->topLevelItem(g)->childCount(); ++i)
                if (m_tree->topLevelItem(g)->child(i)->checkState(0) == Qt::Checked)
                    names << NameOf(m_tree->topLevelItem(g)->child(i));
    // With nothing ticked, the current field stands in, so single mode and an unticked multiple
    // choice both give one name; the list is empty only when no field is current either.
    if (names.isEmpty() && !SelectedName().isEmpty())
        names << SelectedName();
    return names;
}

TChamp* TFSelChamp::SelectedField() const {
    const QTreeWidgetItem* item = m_tree->currentItem();
    if (!item || !item->parent())
        return nullptr;
    return static_cast<TChamp*>(item->data(0, kFieldRole).value<void*>());
}

void TFSelChamp::UpdateState() {
    m_ok->setEnabled(SelectedField() != nullptr);
    for (int g = 0; g < m_tree->topLevelItemCount(); ++g)
        for (int i = 0; i < m_tree->topLevelItem(g)->childCount(); ++i) {
            QTreeWidgetItem* item = m_tree->topLevelItem(g)->child(i);
            item->setForeground(0, item == m_tree->currentItem() ? QColor(Qt::red) : QColor(Qt::black));
        }
}

// Tested again here because a double click calls this directly, without passing by the button's
// enabled state.
void TFSelChamp::Finish() {
    if (SelectedField())
        accept();
}

} // namespace reportgen
