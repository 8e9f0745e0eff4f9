#include "formCreateEmpl.h"

#include "Dialogs.h"
#include "QVUtils.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTableWidget>

namespace plandesk {

namespace {

bool digitsOnly(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
    return re.match(s).hasMatch();
}

// Key filter of the distance edits: digits, backspace, "," turned into ".", one ".", and "-"
// only in an empty edit. The row-count edit takes digits, "." and backspace.
class KeyFilter : public QObject {
public:
    KeyFilter(QObject* parent, bool distance) : QObject(parent), distance(distance) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        auto* edit = qobject_cast<QLineEdit*>(o);
        const QString t = k->text();
        if (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete || k->key() == Qt::Key_Left ||
            k->key() == Qt::Key_Right || k->key() == Qt::Key_Tab || k->key() == Qt::Key_Return || t.isEmpty())
            return false;
        if (t.size() == 1 && t[0].isDigit())
            return false;
        if (!distance)
            return t != QLatin1String(".");
        if (t == QLatin1String(",") || t == QLatin1String(".")) {
            if (!edit->text().contains(u'.'))
                edit->insert(QStringLiteral("."));
            return true;
        }
        if (t == QLatin1String("-"))
            return !edit->text().isEmpty();
        return true;
    }

private:
    bool distance;
};

} // namespace

TfrmCreateEmpl::TfrmCreateEmpl(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmCreateEmpl"));
    setWindowTitle(QStringLiteral("Création des emplacements"));
    resize(876, 228);
    auto* grid = new QGridLayout(this);
    auto* decoups = new QHBoxLayout;
    for (int i = 0; i < 5; ++i) {
        LblDecoup[i] = new QLabel(this);
        LblDecoup[i]->setObjectName(QStringLiteral("LblDecoup%1").arg(i + 1));
        EdtDECOUP[i] = new QLineEdit(this);
        EdtDECOUP[i]->setObjectName(QStringLiteral("EdtDECOUP%1").arg(i + 1));
        EdtDECOUP[i]->setReadOnly(true);
        EdtDECOUP[i]->setEnabled(false);
        decoups->addWidget(LblDecoup[i]);
        decoups->addWidget(EdtDECOUP[i]);
    }
    grid->addLayout(decoups, 0, 0, 1, 6);
    auto edit = [&](const char* name, const QString& label, int maxLen, int row, int col) {
        auto* l = new QLabel(label, this);
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        if (maxLen > 0)
            e->setMaxLength(maxLen);
        grid->addWidget(l, row, col);
        grid->addWidget(e, row, col + 1);
        return e;
    };
    EdtNbRg = edit("EdtNbRg", QStringLiteral("Nombre de rangs : "), 2, 1, 0);
    EdtNbEmpl = edit("EdtNbEmpl", QStringLiteral("Nombre d'emplacements :"), 3, 2, 0);
    edtDistH = edit("edtDistH", QStringLiteral("Distance entre emplacements :"), 4, 1, 2);
    edtDistV = edit("edtDistV", QStringLiteral("Distance entre les rangs :"), 4, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("m"), this), 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("m"), this), 2, 4);
    EdtAlt = new QLineEdit(QStringLiteral("0"), this);
    EdtAlt->setObjectName(QStringLiteral("EdtAlt"));
    EdtAlt->hide();
    EdtHaut = new QLineEdit(QStringLiteral("0.5"), this);
    EdtHaut->setObjectName(QStringLiteral("EdtHaut"));
    EdtHaut->hide();
    EdtNbRg->installEventFilter(new KeyFilter(this, false));
    edtDistH->installEventFilter(new KeyFilter(this, true));
    edtDistV->installEventFilter(new KeyFilter(this, true));

    sgRang = new QTableWidget(2, 2, this);
    sgRang->setObjectName(QStringLiteral("sgRang"));
    sgRang->horizontalHeader()->hide();
    sgRang->verticalHeader()->hide();
    grid->addWidget(sgRang, 3, 0, 1, 6);

    chkNumAuto = new QCheckBox(QStringLiteral("Numérotation Automatique :"), this);
    chkNumAuto->setObjectName(QStringLiteral("chkNumAuto"));
    RdbAsc = new QRadioButton(QStringLiteral("Ordre croissant"), this);
    RdbAsc->setObjectName(QStringLiteral("RdbAsc"));
    RdbAsc->setChecked(true);
    RdbDesc = new QRadioButton(QStringLiteral("Ordre décroissant"), this);
    RdbDesc->setObjectName(QStringLiteral("RdbDesc"));
    chkCreateEmplKm = new QCheckBox(QStringLiteral("Créer les emplacements dans Kalmora"), this);
    chkCreateEmplKm->setObjectName(QStringLiteral("chkCreateEmplKm"));
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnAnnuler = new QPushButton(QStringLiteral("Annuler"), this);
    btnAnnuler->setObjectName(QStringLiteral("btnAnnuler"));
    auto* bottom = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{chkNumAuto, RdbAsc, RdbDesc, chkCreateEmplKm})
        bottom->addWidget(w);
    bottom->addStretch();
    bottom->addWidget(btnOK);
    bottom->addWidget(btnAnnuler);
    grid->addLayout(bottom, 4, 0, 1, 6);

    connect(EdtNbRg, &QLineEdit::textChanged, this, [this] { nbRgChanged(); });
    connect(EdtNbEmpl, &QLineEdit::textChanged, this, [this] { nbEmplChanged(); });
    connect(chkNumAuto, &QCheckBox::toggled, this, [this] { numAutoChanged(); });
    connect(RdbAsc, &QRadioButton::clicked, this, [this] { renumber(); });
    connect(RdbDesc, &QRadioButton::clicked, this, [this] { renumber(); });
    connect(sgRang, &QTableWidget::currentCellChanged, this, [this] {
        if (chkNumAuto->isChecked() && !updating)
            renumber();
    });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnAnnuler, &QPushButton::clicked, this, [this] { done(2); });
    dialogs::FitToScreen(this);
}

void TfrmCreateEmpl::setDictionaries(TLayerDict* layers, TDictionary<QString>* cemeteryNames) {
    dictLayers = layers;
    dictNameCim = cemeteryNames;
}

void TfrmCreateEmpl::initFromPlaces(TPlaces* p) {
    places = p;
    if (!places)
        return;
    for (int i = 0; i < 5; ++i) {
        QString code = places->getDecoup(i + 1);
        if (i == 0 && dictNameCim && dictNameCim->contains(code))
            code = *dictNameCim->getItem(code);
        EdtDECOUP[i]->setText(code);
    }
    defaultNbRg = places->getNbRows() > 0 ? places->getNbRows() : 1;
    defaultNbEmpl = places->getNbPlotsPerRow() > 0 ? places->getNbPlotsPerRow() : 1;
    defaultDistH = places->getPlotGap();
    defaultDistV = places->getRowGap();
    renumber();
}

int TfrmCreateEmpl::execute() {
    return exec();
}

QString TfrmCreateEmpl::cell(int r, int c) const {
    const QTableWidgetItem* it = sgRang->item(r, c);
    return it ? it->text() : QString();
}

void TfrmCreateEmpl::setCell(int r, int c, const QString& text) {
    if (QTableWidgetItem* it = sgRang->item(r, c))
        it->setText(text);
    else
        sgRang->setItem(r, c, new QTableWidgetItem(text));
}

void TfrmCreateEmpl::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    setCell(0, 0, QStringLiteral("Rang"));
    setCell(0, 1, QStringLiteral("N°1"));
    setCell(1, 0, QStringLiteral("Rang 1"));
    EdtNbRg->setText(QString::number(defaultNbRg));
    EdtNbEmpl->setText(QString::number(defaultNbEmpl));
    nbRgChanged();
    nbEmplChanged();
    edtDistH->setText(QString::number(defaultDistH, 'g', 10));
    edtDistV->setText(QString::number(defaultDistV, 'g', 10));
    chkNumAuto->setChecked(false);
    numAutoChanged();
    for (int i = 0; i < 5; ++i) {
        TAppLayer* a = appLayerOf(dictLayers, QStringLiteral("DECOUP%1").arg(i + 1));
        LblDecoup[i]->setVisible(a);
        EdtDECOUP[i]->setVisible(a);
        if (a)
            LblDecoup[i]->setText(a->getAlias() + QStringLiteral(" :"));
    }
}

void TfrmCreateEmpl::rewriteRowIds() {
    for (int r = 1; r < sgRang->rowCount(); ++r)
        setCell(r, 0, QStringLiteral("Rang") + u' ' + QString::number(r));
    for (int c = 2; c < sgRang->columnCount(); ++c)
        setCell(0, c, QStringLiteral("N°") + QString::number(c));
}

void TfrmCreateEmpl::nbRgChanged() {
    if (updating)
        return;
    chkNumAuto->setChecked(false);
    const QString t = EdtNbRg->text();
    if (!t.isEmpty()) {
        int v = digitsOnly(t) ? t.toInt() : 0;
        const QString fixed = v <= 0 ? QStringLiteral("1") : v > 20 ? QStringLiteral("20") : t;
        if (fixed != t) {
            EdtNbRg->setText(fixed); // runs this handler again
            return;
        }
        updating = true;
        for (int r = 1; r < sgRang->rowCount(); ++r)
            for (int c = 0; c < sgRang->columnCount(); ++c)
                setCell(r, c, QString());
        sgRang->setRowCount(t.toInt() + 1);
        updating = false;
    }
    rewriteRowIds();
}

void TfrmCreateEmpl::nbEmplChanged() {
    if (updating)
        return;
    const QString t = EdtNbEmpl->text();
    if (!t.isEmpty()) {
        int v = digitsOnly(t) ? t.toInt() : 0;
        const QString fixed = v <= 0 ? QStringLiteral("1") : v > 100 ? QStringLiteral("100") : t;
        if (fixed != t) {
            EdtNbEmpl->setText(fixed);
            return;
        }
        updating = true;
        for (int r = 1; r < sgRang->rowCount(); ++r)
            for (int c = 1; c < sgRang->columnCount(); ++c)
                setCell(r, c, QString());
        sgRang->setColumnCount(t.toInt() + 1);
        for (int c = 1; c < sgRang->columnCount(); ++c)
            setCell(0, c, QStringLiteral("N°") + QString::number(c));
        updating = false;
    }
    rewriteRowIds();
}

void TfrmCreateEmpl::numAutoChanged() {
    updating = true;
    for (int r = 1; r < sgRang->rowCount(); ++r) {
        setCell(r, 0, QStringLiteral("Rang") + u' ' + QString::number(r));
        for (int c = 1; c < sgRang->columnCount(); ++c)
            setCell(r, c, chkNumAuto->isChecked() ? QString::number(c) : QString());
    }
    updating = false;
}

void TfrmCreateEmpl::renumber() {
    const int n = sgRang->columnCount() - 1;
    updating = true;
    for (int r = 1; r < sgRang->rowCount(); ++r)
        for (int c = 1; c <= n; ++c) {
            const QString t = cell(r, c).trimmed();
            if (!t.isEmpty() && !digitsOnly(t))
                setCell(r, c, QStringLiteral("1"));
        }
    for (int r = 1; r < sgRang->rowCount() && n > 0; ++r) {
        const QString first = cell(r, 1).trimmed(), last = cell(r, n).trimmed();
        if (first.isEmpty() || last.isEmpty() || !digitsOnly(first) || !digitsOnly(last))
            continue;
        for (int c = 1; c <= n; ++c) {
            const QString t = cell(r, c).trimmed();
            if (!digitsOnly(t) || t.toInt() <= 0)
                setCell(r, c, QStringLiteral("1"));
        }
        const int start = cell(r, 1).toInt();
        const int s = start < n ? n : start;
        for (int c = 1; c <= n; ++c)
            setCell(r, c, QString::number(RdbAsc->isChecked() ? start + c - 1 : s - c + 1));
    }
    updating = false;
}

void TfrmCreateEmpl::btnOKClick() {
    const QString rg = EdtNbRg->text(), ne = EdtNbEmpl->text();
    if (rg.isEmpty() || ne.isEmpty() || !digitsOnly(rg) || !digitsOnly(ne) || rg.toInt() <= 0 || ne.toInt() <= 0)
        return;
    const int nRows = rg.toInt(), nPlots = ne.toInt();
    auto number = [](const QString& t) { return t.isEmpty() ? 0.0 : QVUtils::StrToFloatAnySeparator(t); };
    if (places) {
        places->setNbRows(nRows);
        places->setNbPlotsPerRow(nPlots);
        places->setPlotGap(number(edtDistH->text()));
        places->setRowGap(number(edtDistV->text()));
    }
    bool empty = false, numeric = true, dupRows = false, dupPlots = false, positive = true;
    auto table = std::make_unique<TRowTable>(true);
    QSet<QString> rowIds;
    for (int r = 1; r <= nRows && r < sgRang->rowCount(); ++r) {
        auto* list = new QStringList;
        QSet<QString> plotIds;
        for (int c = 0; c <= nPlots && c < sgRang->columnCount(); ++c) {
            const QString t = cell(r, c).trimmed();
            empty = empty || t.isEmpty();
            if (c == 0) {
                dupRows = dupRows || (!t.isEmpty() && rowIds.contains(t));
                rowIds.insert(t);
            } else {
                if (!digitsOnly(t))
                    numeric = false;
                else if (t.toLongLong() <= 0)
                    positive = false;
                dupPlots = dupPlots || (!t.isEmpty() && plotIds.contains(t));
                plotIds.insert(t);
            }
            *list << t;
        }
        table->addItem(QStringLiteral("RANG%1").arg(nRows - r + 1), list);
    }
    const char* refusal = empty      ? "Les identifiants ne peuvent être vide"
                          : !numeric ? "Les identifiants de tombe doivent être de type numérique"
                          : dupRows  ? "Les identifiants de rangs ne peuvent pas être identiques"
                          : dupPlots ? "Les identifiants d'un même rang ne peuvent pas être identiques"
                          : !positive ? "Les identifiants doivent être supérieurs à 0"
                                      : nullptr;
    if (refusal) {
        dialogs::MessageDlg(QString::fromUtf8(refusal), dialogs::mtWarning, {dialogs::mbOK}, 0, this);
        return;
    }
    rows = std::move(table);
    if (places) {
        places->setRows(rows.get());
        places->setHeight(number(EdtHaut->text()));
        places->setAltitude(number(EdtAlt->text()));
        places->setCreateInProduct(chkCreateEmplKm->isChecked());
    }
    done(1);
}

} // namespace plandesk
