/*
 * Two dialogs that fill in one building, one after the other. The first checks the dimensions and
 * writes them with setParameters(). The second shows one face at a time as a grid of cells:
 * loadFace() builds the grid from the face's table, and saveFace() checks the grid and writes it
 * back. Switching faces, automatic numbering and the final creation all go through that pair. Both
 * dialogs end with 1 to go on and 2 on cancel.
 */
#include "formCreateBati.h"

#include "Dialogs.h"
#include "QVUtils.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

namespace plandesk {

namespace {

// Rejects empty text, signs and separators, so "-3" and "1.5" both fail.
bool digitsOnly(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
    return re.match(s).hasMatch();
}

// Returns nothing, which lets a void handler warn and leave in one statement.
void warn(QWidget* w, const QString& text) {
    dialogs::MessageDlg(text, dialogs::mtWarning, {dialogs::mbOK}, 0, w);
}

// An empty field counts as 0.
double number(const QLineEdit* e) {
    return e->text().isEmpty() ? 0.0 : QVUtils::StrToFloatAnySeparator(e->text());
}

// Empty text stays; anything else is brought into 1 .. 100.
void bound(QLineEdit* e) {
    const QString t = e->text();
    if (t.isEmpty())
        return;
    // Text that is not all digits, or has too many digits for an int, gives 0 and so becomes "1".
    // "250" becomes "100", and "42" stays as typed.
    const int v = digitsOnly(t) ? t.toInt() : 0;
    const QString fixed = v <= 0 ? QStringLiteral("1") : v > 100 ? QStringLiteral("100") : t;
    // setText() raises textChanged, which calls this function again. The second pass finds a value
    // in range and changes nothing, and that ends the recursion.
    if (fixed != t)
        e->setText(fixed);
}

QString dot(double v) {
    // Whole values lose their decimals and others get two: 2.0 gives "2" and 0.3 gives "0.30".
    return QString::number(v, 'f', v == double(qint64(v)) ? 0 : 2);
}

} // namespace

TfrmCreateBati::TfrmCreateBati(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmCreateBati"));
    setWindowTitle(QStringLiteral("Création d'un Bâti"));
    auto* f = new QFormLayout(this);
    auto line = [&](const char* name, const QString& label, const QString& def, int maxLen) {
        auto* e = new QLineEdit(def, this);
        e->setObjectName(QString::fromLatin1(name));
        // A maxLen of 0 keeps the line edit's own default limit.
        if (maxLen)
            e->setMaxLength(maxLen);
        f->addRow(label, e);
        return e;
    };
    rdbNewBuild = new QRadioButton(QStringLiteral("Nom du nouveau bâti :"), this);
    edtNewBuildName = new QLineEdit(this);
    edtNewBuildName->setObjectName(QStringLiteral("edtNewBuildName"));
    f->addRow(rdbNewBuild, edtNewBuildName);
    rdbExistingBuild = new QRadioButton(QStringLiteral("Modifier le bâti suivant :"), this);
    cmbBuildName = new QComboBox(this);
    cmbBuildName->setObjectName(QStringLiteral("cmbBuildName"));
    f->addRow(rdbExistingBuild, cmbBuildName);
    EdtNbLevel = line("EdtNbLevel", QStringLiteral("Nombre d'étages (E)"), QStringLiteral("4"), 2);
    rdbSingleFace = new QRadioButton(QStringLiteral("Face simple"), this);
    rdbTwoFaces = new QRadioButton(QStringLiteral("Faces opposées"), this);
    rdbSingleFace->setChecked(true);
    // Two choices apart: the building's name and its number of faces.
    auto* nameGroup = new QButtonGroup(this);
    nameGroup->addButton(rdbNewBuild);
    nameGroup->addButton(rdbExistingBuild);
    auto* faceGroup = new QButtonGroup(this);
    faceGroup->addButton(rdbSingleFace);
    faceGroup->addButton(rdbTwoFaces);
    auto* faces = new QHBoxLayout;
    faces->addWidget(rdbSingleFace);
    faces->addWidget(rdbTwoFaces);
    f->addRow(faces);
    edtBuildHeight = line("edtBuildHeight", QStringLiteral("Hauteur du Bâti (H) :"), QStringLiteral("2"), 7);
    edtAlt = line("edtAlt", QStringLiteral("Altitude (A) :"), QStringLiteral("0"), 8);
    edtNbEmpl = line("edtNbEmpl", QStringLiteral("Nombre d'emplacements par étage : "), QStringLiteral("6"), 0);
    edtEmplHeight = line("edtEmplHeight", QStringLiteral("Hauteur de chaque emplacement (h) :"), QStringLiteral("0.30"), 6);
    edtDistEmpl = line("edtDistEmpl", QStringLiteral("Distance entre les emplacements (d) :"), QStringLiteral("0"), 6);
    BtnClose = new QPushButton(QStringLiteral("Annuler"), this);
    btnSuiv = new QPushButton(QStringLiteral("Suivant..."), this);
    btnSuiv->setObjectName(QStringLiteral("btnSuiv"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnClose);
    buttons->addWidget(btnSuiv);
    f->addRow(buttons);
    // Bounded at every change, not only on leaving the field. Empty text is let through so the
    // user can clear the field and type a new number.
    connect(EdtNbLevel, &QLineEdit::textChanged, this, [this] { bound(EdtNbLevel); });
    connect(edtNbEmpl, &QLineEdit::textChanged, this, [this] { bound(edtNbEmpl); });
    // 2 is neither Accepted nor Rejected. Escape ends the dialog with 0, so only a result of 1
    // means that the parameters were written.
    connect(BtnClose, &QPushButton::clicked, this, [this] { done(2); });
    connect(btnSuiv, &QPushButton::clicked, this, [this] { btnSuivClick(); });
    dialogs::FitToScreen(this);
}

// Fills every field from the building. Whether the building is loaded decides between a new name
// and an existing one; the user cannot switch, since the other radio button is disabled.
void TfrmCreateBati::SetObjBuilding(TBuilding* b) {
    building = b;
    if (!b)
        return;
    cmbBuildName->clear();
    cmbBuildName->addItems(b->getBuildingNames());
    const bool loaded = b->isLoaded();
    rdbNewBuild->setEnabled(!loaded);
    // The checked button of an exclusive group cannot be unchecked directly. The call with true,
    // here or on the other button, is what moves the choice.
    rdbNewBuild->setChecked(!loaded);
    rdbExistingBuild->setEnabled(loaded);
    rdbExistingBuild->setChecked(loaded);
    edtNewBuildName->setText(loaded ? QString() : b->getName());
    edtNewBuildName->setEnabled(!loaded);
    cmbBuildName->setEnabled(false);
    if (loaded)
        cmbBuildName->setCurrentText(b->getName());
    EdtNbLevel->setText(QString::number(b->getNbLevel()));
    edtBuildHeight->setText(dot(b->getBuildingHeight()));
    edtAlt->setText(dot(b->getAltitude()));
    edtEmplHeight->setText(dot(b->getPlotHeight()));
    edtDistEmpl->setText(dot(b->getPlotGap()));
    // The building stores plots per level for one face, while the field shows them for both. With
    // two faces, 6 stored shows as 12, and btnSuivClick() halves it again.
    edtNbEmpl->setText(QString::number(b->getNbPlotsPerLevel() * (b->getNbFace() == 2 ? 2 : 1)));
    rdbTwoFaces->setChecked(b->getNbFace() == 2);
    rdbSingleFace->setChecked(b->getNbFace() != 2);
    // An indexed building keeps its grid size, so levels and plots per level are locked. The
    // number of faces is locked for a loaded building too.
    const bool fixed = b->isIndexed();
    for (QWidget* w : std::initializer_list<QWidget*>{EdtNbLevel, edtNbEmpl})
        w->setEnabled(!fixed);
    for (QWidget* w : std::initializer_list<QWidget*>{rdbSingleFace, rdbTwoFaces})
        w->setEnabled(!fixed && !loaded);
}

// Each refusal returns before setParameters(), so the building stays unchanged until every check
// has passed.
void TfrmCreateBati::btnSuivClick() {
    if (!building)
        return;
    QString name;
    if (rdbNewBuild->isChecked()) {
        name = edtNewBuildName->text().trimmed();
        if (name.isEmpty())
            return warn(this, QStringLiteral("Veuillez saisir un nom de bâti !"));
        // Case is ignored: "NORD" is refused when "Nord" exists.
        for (const QString& existing : building->getBuildingNames())
            if (existing.compare(name, Qt::CaseInsensitive) == 0)
                return warn(this, QStringLiteral("Ce nom existe déjà, veuillez en saisir un autre !"));
    } else {
        name = cmbBuildName->currentText();
        if (name.isEmpty())
            return warn(this, QStringLiteral("Veuillez saisir un nom de bâti !"));
    }
    const int levels = EdtNbLevel->text().toInt();
    const double height = number(edtBuildHeight), alt = number(edtAlt), plotHeight = number(edtEmplHeight),
                 gap = number(edtDistEmpl);
    const int faces = rdbTwoFaces->isChecked() ? 2 : 1;
    int perLevel = edtNbEmpl->text().toInt();
    // The count covers both faces and has to split evenly: 7 is refused, and 6 becomes 3 per face.
    if (faces == 2 && perLevel % 2 != 0)
        return warn(this, QStringLiteral("Vous ne pouvez pas saisir un nombre d'emplacements par étage impair pour une "
                                         "construction avec des faces opposées"));
    if (faces == 2)
        perLevel /= 2;
    // The small allowance absorbs floating-point rounding. Three levels of 0.1 add up to slightly
    // more than 0.3 and must still fit a height of 0.3. The gap between plots is not part of this
    // sum.
    if (levels * plotHeight > height + 1e-9)
        return warn(this, QStringLiteral("La somme des hauteurs d'emplacements dépasse la hauteur du bâti !"));
    building->setParameters(name, levels, height, alt, faces, plotHeight, gap, perLevel);
    done(1);
}

// ------------------------------------------------------------------ face layout

TfrmGenerateBati::TfrmGenerateBati(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmGenerateBati"));
    setWindowTitle(QStringLiteral("Création d'un Bâti"));
    auto* v = new QVBoxLayout(this);
    LblName = new QLabel(this);
    LblName->setObjectName(QStringLiteral("LblName"));
    v->addWidget(LblName);
    auto* scroll = new QScrollArea(this);
    // Created without a parent because the scroll area takes ownership in setWidget().
    GPIdent = new QWidget;
    GPIdent->setObjectName(QStringLiteral("GPIdent"));
    grid = new QGridLayout(GPIdent);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(GPIdent);
    scroll->setWidgetResizable(true);
    v->addWidget(scroll);
    // These two need no button group: radio buttons with the same parent exclude each other by
    // default.
    rdbFront = new QRadioButton(QStringLiteral("Face Avant"), this);
    rdbRear = new QRadioButton(QStringLiteral("Face Arrière"), this);
    chkNumAuto = new QCheckBox(QStringLiteral("Numérotation automatique"), this);
    chkCreateEmplKm = new QCheckBox(QStringLiteral("Créer les emplacement dans Kalmora"), this);
    btnClose = new QPushButton(QStringLiteral("Annuler"), this);
    btnCreate = new QPushButton(QStringLiteral("Créer les emplacements"), this);
    btnCreate->setObjectName(QStringLiteral("btnCreate"));
    auto* row = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{rdbFront, rdbRear, chkNumAuto, chkCreateEmplKm})
        row->addWidget(w);
    row->addStretch();
    row->addWidget(btnClose);
    row->addWidget(btnCreate);
    v->addLayout(row);
    resize(720, 420);
    connect(btnClose, &QPushButton::clicked, this, [this] { done(2); });
    connect(btnCreate, &QPushButton::clicked, this, [this] { btnCreateClick(); });
    // Only switching the box on renumbers. Switching it off leaves the identifiers as they are.
    connect(chkNumAuto, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            autoNumber();
    });
    connect(rdbFront, &QRadioButton::clicked, this, [this] {
        if (saveFace(2))
            loadFace(1);
        else
            rdbRear->setChecked(true);
    });
    // Connected to clicked, which setChecked() does not emit, so putting the other button back
    // after a refusal does not start its handler.
    connect(rdbRear, &QRadioButton::clicked, this, [this] {
        if (saveFace(1))
            loadFace(2);
        else
            rdbFront->setChecked(true);
    });
    dialogs::FitToScreen(this);
}

int TfrmGenerateBati::currentFace() const {
    return rdbFront->isChecked() ? 1 : 2;
}

void TfrmGenerateBati::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!building)
        return;
    chkCreateEmplKm->setChecked(false);
    {
        const QSignalBlocker b(chkNumAuto);
        chkNumAuto->setChecked(false);
    }
    // The rear face can be reached only when the building has two faces.
    rdbRear->setEnabled(building->getNbFace() == 2);
    LblName->setText(building->getName());
    rdbFront->setEnabled(true);
    rdbFront->setChecked(true);
    // Called explicitly because checking the radio button from code does not trigger its clicked
    // handler.
    loadFace(1);
}

// Cells are numbered from 1, row by row. A cell holds a plot exactly when it contains an edit
// named "text", so null means either an empty cell or a number out of range.
QLineEdit* TfrmGenerateBati::cellEdit(int n) const {
    if (n < 1 || n > cells.size())
        return nullptr;
    return cells[n - 1]->findChild<QLineEdit*>(QStringLiteral("text"));
}

void TfrmGenerateBati::addPlot(int n) {
    // A cell that already has a plot is left alone, so its identifier is not overwritten.
    if (n < 1 || n > cells.size() || cellEdit(n))
        return;
    QWidget* cell = cells[n - 1];
    auto* edit = new QLineEdit(QString::number(n), cell);
    edit->setObjectName(QStringLiteral("text"));
    edit->setGeometry(15, 15, 50, 20);
    edit->setMaxLength(30);
    // Lets eventFilter() see the edit lose focus, which is what starts automatic renumbering.
    edit->installEventFilter(this);
    // A child added to a parent that is already visible stays hidden until it is shown.
    edit->show();
    // The selector limits the border to the cell itself; without it the edit inside would inherit
    // the style.
    cell->setStyleSheet(QStringLiteral("QWidget#cell { border: 2px solid #8a7d6a; background: #efe9dc; }"));
}

void TfrmGenerateBati::removePlot(int n) {
    if (QLineEdit* e = cellEdit(n)) {
        // Deleted at once and not later, so that cellEdit() reports the cell as empty from the
        // next call on.
        delete e;
        cells[n - 1]->setStyleSheet(QString());
    }
}

void TfrmGenerateBati::loadFace(int face) {
    if (!building)
        return;
    // While this is set, eventFilter() queues no numbering and autoNumber() does nothing, so focus
    // changes caused by rebuilding the grid have no effect. Any new exit from here down must reset
    // it.
    reloading = true;
    // Deleting a cell also deletes its edit, and the grid layout drops deleted widgets by itself.
    qDeleteAll(cells);
    cells.clear();
    const int cols = building->getNbPlotsPerLevel(), rows = building->getNbLevel();
    TFaceTable* table = face == 1 ? building->getFace1() : building->getFace2();
    // With 6 columns, cell 8 falls in row 1, column 1, both counted from 0. If either size is 0
    // the loop does not run, so there is no division by zero.
    for (int n = 1; n <= cols * rows; ++n) {
        auto* cell = new QWidget(GPIdent);
        cell->setObjectName(QStringLiteral("cell"));
        cell->setAttribute(Qt::WA_StyledBackground);
        cell->setFixedSize(80, 50);
        cell->setProperty("cell", n);
        cell->installEventFilter(this);
        grid->addWidget(cell, (n - 1) / cols, (n - 1) % cols);
        cells << cell;
        // Default identifiers of the rear face continue after the front: in a grid of 6 by 4 the
        // front has 1 to 24 and the rear starts at 25.
        QString id = QString::number(face == 1 ? n : cols * rows + n);
        // A face without a table starts with a plot in every cell.
        bool occupied = true;
        if (table) {
            // Rows and columns are keyed in the table by their number from 0, written as text. A
            // missing row or element counts as an empty cell.
            const TFaceRow* row = table->getItem(QString::number((n - 1) / cols));
            const qvcarto::TElementBuildLocator* el = row ? row->getItem(QString::number((n - 1) % cols)) : nullptr;
            occupied = el && el->isExist();
            if (el)
                id = el->getName();
        }
        if (occupied) {
            addPlot(n);
            cellEdit(n)->setText(id);
        }
    }
    reloading = false;
}

// Reads the grid into a new table and hands it to the building only if every check passes. On
// refusal it warns, returns false and leaves the stored face as it was.
bool TfrmGenerateBati::saveFace(int face) {
    if (!building)
        return false;
    const int cols = building->getNbPlotsPerLevel(), rows = building->getNbLevel();
    auto table = std::make_unique<TFaceTable>(true);
    bool empty = false, notNumeric = false, notPositive = false;
    QVector<bool> columnUsed(cols, false);
    for (int r = 0; r < rows; ++r) {
        auto* row = new TFaceRow(true);
        for (int c = 0; c < cols; ++c) {
            QLineEdit* e = cellEdit(r * cols + c + 1);
            const QString t = e ? e->text().trimmed() : QString();
            if (e) {
                columnUsed[c] = true;
                empty = empty || t.isEmpty();
                // Only digits reach toLongLong(), so the second test catches zero, and also
                // numbers too long to convert, which come back as 0.
                if (!t.isEmpty() && !digitsOnly(t))
                    notNumeric = true;
                else if (!t.isEmpty() && t.toLongLong() <= 0)
                    notPositive = true;
            }
            // Empty cells get an element too, marked as not existing, so that loadFace() can tell
            // them from plots.
            row->addItem(QString::number(c), new qvcarto::TElementBuildLocator(e != nullptr, t));
        }
        table->addItem(QString::number(r), row);
    }
    QString refusal;
    // Only the first failing rule is reported. Each column needs at least one plot, while a whole
    // row may be empty.
    if (columnUsed.contains(false))
        refusal = QStringLiteral("Colonne vide interdite");
    else if (empty)
        refusal = QStringLiteral("Les identifiants ne peuvent être vide");
    else if (notNumeric)
        refusal = QStringLiteral("Les identifiants doivent être de type numérique");
    else if (notPositive)
        refusal = QStringLiteral("Les identifiants doivent être supérieurs à 0");
    if (!refusal.isEmpty()) {
        warn(this, refusal);
        return false;
    }
    if (face == 1)
        building->setFace1(std::move(table));
    else
        building->setFace2(std::move(table));
    return true;
}

// Renumbers the stored table, not the grid, so the caller has to save the grid before and load it
// again after.
void TfrmGenerateBati::numberFace(int face) {
    TFaceTable* table = face == 1 ? building->getFace1() : building->getFace2();
    if (!table)
        return;
    const int cols = building->getNbPlotsPerLevel(), rows = building->getNbLevel();
    // Collected row by row, which is also the order of numbering. Empty cells use up no number.
    QList<qvcarto::TElementBuildLocator*> occupied;
    for (int r = 0; r < rows; ++r)
        if (TFaceRow* row = table->getItem(QString::number(r)))
            for (int c = 0; c < cols; ++c)
                if (auto* el = row->getItem(QString::number(c)); el && el->isExist())
                    occupied << el;
    if (occupied.isEmpty())
        return;
    const QString first = occupied.front()->getName(), last = occupied.back()->getName();
    // The first identifier gives the start and the last one only the direction. With 10 plots,
    // first 5 and last 100 give 5 to 14.
    qint64 start = digitsOnly(first) ? first.toLongLong() : 1;
    const qint64 end = digitsOnly(last) ? last.toLongLong() : occupied.size();
    const bool descending = end < start;
    // Counting down starts at the cell count or higher, so it cannot fall below 1. In a grid of 6
    // by 4, first 10 and last 1 start at 24.
    if (descending)
        start = std::max<qint64>(start, qint64(cols) * rows);
    else if (start <= 0)
        start = 1;
    for (auto* el : occupied) {
        el->setName(QString::number(start));
        start += descending ? -1 : 1;
    }
}

void TfrmGenerateBati::autoNumber() {
    // Tested when the call runs, because eventFilter() queues it and the box may have been
    // unchecked in the meantime.
    if (!chkNumAuto->isChecked() || reloading)
        return;
    const int face = currentFace();
    saveFace(face);
    // Works on the table that saveFace() has just filled; loadFace() then shows the new numbers.
    numberFace(face);
    loadFace(face);
}

bool TfrmGenerateBati::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusOut && qobject_cast<QLineEdit*>(o) && !reloading) {
        // Queued because renumbering rebuilds the grid and deletes the very edit that is still
        // handling this event.
        QMetaObject::invokeMethod(this, [this] { autoNumber(); }, Qt::QueuedConnection);
    } else if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton &&
               !qobject_cast<QLineEdit*>(o) && !(building && building->isIndexed())) {
        // The number that loadFace() stored on the cell.
        const int n = o->property("cell").toInt();
        QMenu menu(this);
        QAction* add = menu.addAction(QStringLiteral("Ajouter un emplacement"));
        add->setObjectName(QStringLiteral("Create_empl"));
        // Exactly one of the two actions is enabled, depending on whether the cell holds a plot.
        add->setEnabled(!cellEdit(n));
        QAction* del = menu.addAction(QStringLiteral("Supprimer l'emplacement"));
        del->setObjectName(QStringLiteral("Delete_empl"));
        del->setEnabled(cellEdit(n) != nullptr);
        // exec() returns null when the menu is closed without a choice, and the cell then stays as
        // it is.
        if (QAction* chosen = menu.exec(static_cast<QMouseEvent*>(e)->globalPosition().toPoint()))
            chosen == add ? addPlot(n) : removePlot(n);
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TfrmGenerateBati::btnCreateClick() {
    // Only the face on screen needs saving here; the other was stored when the user switched away
    // from it.
    if (!saveFace(currentFace()))
        return;
    // One set serves both faces, so identifiers must be unique over the whole building: a 7 on the
    // front and a 7 on the rear are refused.
    QSet<QString> seen;
    bool duplicate = false;
    for (TFaceTable* table : {building->getFace1(), building->getFace2()}) {
        if (!table || duplicate)
            continue;
        for (int r = 0; r < building->getNbLevel() && !duplicate; ++r)
            if (TFaceRow* row = table->getItem(QString::number(r)))
                for (int c = 0; c < building->getNbPlotsPerLevel(); ++c)
                    if (auto* el = row->getItem(QString::number(c)); el && el->isExist()) {
                        const QString key = el->getName().toLower();
                        if (seen.contains(key)) {
                            duplicate = true;
                            // Leaves only the column loop. The duplicate flag stops the row loop
                            // and skips the remaining face.
                            break;
                        }
                        seen.insert(key);
                    }
    }
    if (duplicate)
        return warn(this, QStringLiteral("emplacement(s) avec un identifiant identique"));
    // Passed on only after all checks, so a refused attempt does not change the building's flag.
    building->setCreateInProduct(chkCreateEmplKm->isChecked());
    done(1);
}

} // namespace plandesk
