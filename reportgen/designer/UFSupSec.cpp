/*
 * Lists a page's sections with check boxes and deletes the ticked ones through a callback, asking
 * before each until All is answered. Row i of Li_Sections and entry i of m_sections stand for the
 * same section, so both are filled and shortened together. The sections belong to the page; the
 * dialog keeps bare pointers to find them again after positions have shifted.
 */
#include "UFSupSec.h"

#include "ColorBtn.h"
#include "UDesignerDialog.h"
#include "UDocument.h"

#include "Dialogs.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace reportgen {

TFSupSec::TFSupSec(QWidget* parent, TPage& page, std::function<bool(int)> deleteSection)
    : QDialog(parent), m_page(page), m_delete(std::move(deleteSection)) {
    setObjectName(QStringLiteral("FSuppSec"));
    setWindowTitle(QStringLiteral("Suppression de sections"));
    auto* v = new QVBoxLayout(this);
    v->addWidget(
        new QLabel(QStringLiteral("Sélectionnez la ou les section(s)\nà supprimer :"), this));
    Li_Sections = new QListWidget(this);
    Li_Sections->setObjectName(QStringLiteral("Li_Sections"));
    for (auto& s : page.Sections) {
        auto* item = new QListWidgetItem(s->Name, Li_Sections);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        m_sections.push_back(s.get());
    }
    v->addWidget(Li_Sections);
    auto* h = new QHBoxLayout;
    bt_Supp = DialogButton(this, QStringLiteral("Supprimer"), QStringLiteral("SUPPRIMER"),
                           QStringLiteral("Supprime les sections sélectionnées"));
    bt_Annule = DialogButton(this, QStringLiteral("Annuler"), QStringLiteral("ANNULER"),
                             QStringLiteral("Ferme la fenêtre"));
    h->addStretch();
    h->addWidget(bt_Supp);
    h->addWidget(bt_Annule);
    v->addLayout(h);
    bt_Supp->setEnabled(false);
    // Connected after the rows are filled, so that setting their first check state does not call
    // UpdateButton; hence the button is disabled by hand above.
    connect(Li_Sections, &QListWidget::itemChanged, this, &TFSupSec::UpdateButton);
    connect(bt_Supp, &TColorBtn::clicked, this, &TFSupSec::Supprimer);
    connect(bt_Annule, &TColorBtn::clicked, this, &QDialog::reject);
    resize(300, 320);
}

void TFSupSec::UpdateButton() {
    bool any = false;
    for (int i = 0; i < Li_Sections->count(); ++i)
        any = any || Li_Sections->item(i)->checkState() == Qt::Checked;
    bt_Supp->setEnabled(any);
}

// Walks the rows with i moving on only past a row that stays, since removing a row brings the next
// one to the same i. Cancel stops at once with the dialog still open, and sections deleted before
// it stay deleted.
void TFSupSec::Supprimer() {
    bool all = false;
    int i = 0;
    while (i < Li_Sections->count()) {
        if (Li_Sections->item(i)->checkState() != Qt::Checked) {
            ++i;
            continue;
        }
        TSection* section = m_sections[size_t(i)];
        if (!all) {
            const int answer = dialogs::MessageDlg(
                QStringLiteral("Confirmez-vous la suppression de la section nommée\r\"") +
                    section->Name + QStringLiteral("\" ?"),
                dialogs::mtConfirmation,
                dialogs::MsgDlgButtons{dialogs::mbYes, dialogs::mbNo, dialogs::mbCancel,
                                       dialogs::mbAll});
            if (answer == dialogs::mrCancel)
                return;
            if (answer == dialogs::mrNo) {
                ++i;
                continue;
            }
            all = answer == dialogs::mrAll;
        }
        // The callback wants the present position on the page, which earlier deletions change:
        // with A, B, C and A already gone, C is at 1, not 2.
        int index = -1;
        for (int s = 0; s < int(m_page.Sections.size()); ++s)
            if (m_page.Sections[size_t(s)].get() == section)
                index = s;
        const bool deleted = index >= 0 && m_delete && m_delete(index);
        // Looks at the page itself as well, so the row also goes when the section has left it
        // although the callback returned false.
        const bool gone = std::none_of(m_page.Sections.begin(), m_page.Sections.end(),
                                       [section](auto& s) { return s.get() == section; });
        if (deleted || gone) {
            // takeItem hands the item over to the caller, hence the delete.
            delete Li_Sections->takeItem(i);
            m_sections.erase(m_sections.begin() + i);
        } else {
            ++i;
        }
    }
    accept();
}

void TFSupSec::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        reject();
    else
        QDialog::keyReleaseEvent(event);
}

} // namespace reportgen
