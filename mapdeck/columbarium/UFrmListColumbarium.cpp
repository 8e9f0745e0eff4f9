/*
 * Shows captions whose items carry an index into a parallel list of case maps. The face window and
 * the lines are supplied before the user chooses; OK then turns the selected item back into its
 * map and passes it on. Both buttons end in close(), so the dialog's result code does not tell
 * them apart: the import call is the sole sign of a choice.
 */
#include "UFrmListColumbarium.h"

#include "UFrmColumbarium.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace mapdeck {

TfrmListColumbarium::TfrmListColumbarium(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Importer une face existante"));
    // The system menu only: no minimise, maximise or help button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    resize(264, 291);
    Label1 = new QLabel(QStringLiteral("Sélectionner la face d'un columbarium :"), this);
    Label1->move(8, 8);
    lstColumb = new QListWidget(this);
    lstColumb->setGeometry(8, 27, 248, 227);
    BtnOk = new QPushButton(QStringLiteral("Ok"), this);
    BtnOk->setGeometry(100, 263, 75, 25);
    BtnAnnuler = new QPushButton(QStringLiteral("Annuler"), this);
    BtnAnnuler->setGeometry(181, 263, 75, 25);
    connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    connect(BtnAnnuler, &QPushButton::clicked, this, [this] { BtnAnnulerClick(); });
}

// The offsets reproduce the constructor's layout: at 264 by 291 the list is 248 by 227 and the
// buttons sit at x 100 and 181, y 263.
void TfrmListColumbarium::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // The list keeps its margins on every side; the buttons stay at the bottom right.
    lstColumb->setGeometry(8, 27, std::max(0, width() - 16), std::max(0, height() - 64));
    BtnOk->move(width() - 164, height() - 28);
    BtnAnnuler->move(width() - 83, height() - 28);
}

// The index is taken before the map is appended, so the first line gets 0 and matches _cases[0].
void TfrmListColumbarium::addFace(const QString& caption, const TFaceCases& cases) {
    auto* item = new QListWidgetItem(caption, lstColumb);
    item->setData(Qt::UserRole, int(_cases.size()));
    _cases << cases;
}

void TfrmListColumbarium::BtnOkClick() {
    const QList<QListWidgetItem*> chosen = lstColumb->selectedItems();
    if (_parentForm && !chosen.isEmpty()) {
        // The first selected line in list order.
        QListWidgetItem* first = chosen.first();
        // selectedItems() promises no order, hence the comparison by row.
        for (QListWidgetItem* i : chosen)
            if (lstColumb->row(i) < lstColumb->row(first))
                first = i;
        const int at = first->data(Qt::UserRole).toInt();
        // The pointer leads into this dialog's own list, so it holds only while that list is
        // unchanged.
        if (at >= 0 && at < _cases.size())
            _parentForm->importFaceWithDict(&_cases.at(at));
    }
    close();
}

void TfrmListColumbarium::BtnAnnulerClick() {
    close();
}

} // namespace mapdeck
