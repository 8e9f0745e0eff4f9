#include "UFExport.h"

#include "UDesignerForms.h"
#include "UExport.h"
#include "UGlobals.h"

#include "Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

namespace reportgen {

namespace {
// The folder of the last export of the session: the next one starts there.
QString& lastFolder() {
    static QString folder;
    return folder;
}
} // namespace

QString TFExport::StartFolder() {
    if (!lastFolder().isEmpty() && QFileInfo(lastFolder()).isDir())
        return lastFolder();
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(docs).isDir() ? docs : QDir::homePath();
}

TFExport::TFExport(QWidget* parent, const TReportData& data, const TParam& param,
                   const QString& folder)
    : QDialog(parent), m_data(data) {
    setObjectName(QStringLiteral("FExport"));
    setWindowTitle(QStringLiteral("Exportation"));
    InitForm(param, this);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Liste à exporter"), this));
    cbListe = new QComboBox(this);
    cbListe->setObjectName(QStringLiteral("cbListe"));
    for (const auto& l : data.Lists)
        cbListe->addItem(l->Name);
    top->addWidget(cbListe, 1);
    layout->addLayout(top);

    auto* fields = new QGroupBox(QStringLiteral("Champs"), this);
    auto* fl = new QHBoxLayout(fields);
    clbChamps = new QListWidget(fields);
    clbChamps->setObjectName(QStringLiteral("clbChamps"));
    fl->addWidget(clbChamps, 1);
    auto* moves = new QVBoxLayout;
    auto button = [&](const QString& name, const QString& caption, const QString& hint) {
        auto* b = new QPushButton(caption, fields);
        b->setObjectName(name);
        b->setToolTip(hint);
        moves->addWidget(b);
        return b;
    };
    btHH = button(QStringLiteral("btHH"), QStringLiteral("⤒"), QStringLiteral("Afficher en premier"));
    btH = button(QStringLiteral("btH"), QStringLiteral("↑"), QStringLiteral("Afficher plus tôt"));
    btB = button(QStringLiteral("btB"), QStringLiteral("↓"), QStringLiteral("Afficher plus tard"));
    btBB = button(QStringLiteral("btBB"), QStringLiteral("⤓"), QStringLiteral("Afficher en dernier"));
    moves->addSpacing(8);
    btSelAll = button(QStringLiteral("btSelAll"), QStringLiteral("Tous"), QStringLiteral("Tous"));
    btSelNone = button(QStringLiteral("btSelNone"), QStringLiteral("Aucun"), QStringLiteral("Aucun"));
    btSelInvert = button(QStringLiteral("btSelInvert"), QStringLiteral("Inverser"),
                         QStringLiteral("Inverser la sélection"));
    moves->addStretch();
    fl->addLayout(moves);
    layout->addWidget(fields, 1);
    auto tickAll = [this](int how) {
        for (int i = 0; i < clbChamps->count(); ++i) {
            QListWidgetItem* item = clbChamps->item(i);
            const bool on = how == 0 ? true : how == 1 ? false : item->checkState() != Qt::Checked;
            item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        }
    };
    popChamps = new QMenu(this);
    popChamps->addAction(QStringLiteral("Tous"), this, [tickAll] { tickAll(0); })
        ->setObjectName(QStringLiteral("Tous1"));
    popChamps->addAction(QStringLiteral("Aucun"), this, [tickAll] { tickAll(1); })
        ->setObjectName(QStringLiteral("Aucun1"));
    popChamps->addAction(QStringLiteral("Inverser la sélection"), this, [tickAll] { tickAll(2); })
        ->setObjectName(QStringLiteral("Inverser1"));
    clbChamps->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(clbChamps, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popChamps->popup(clbChamps->mapToGlobal(at)); });
    connect(btSelAll, &QPushButton::clicked, this, [tickAll] { tickAll(0); });
    connect(btSelNone, &QPushButton::clicked, this, [tickAll] { tickAll(1); });
    connect(btSelInvert, &QPushButton::clicked, this, [tickAll] { tickAll(2); });
    connect(btH, &QPushButton::clicked, this, [this] { MoveField(-1); });
    connect(btB, &QPushButton::clicked, this, [this] { MoveField(1); });
    connect(btHH, &QPushButton::clicked, this, [this] { MoveFieldTo(true); });
    connect(btBB, &QPushButton::clicked, this, [this] { MoveFieldTo(false); });

    auto* formats = new QGroupBox(QStringLiteral("Format"), this);
    auto* grid = new QGridLayout(formats);
    rbTexte = new QRadioButton(QStringLiteral("Fichier Texte"), formats);
    rbCSV = new QRadioButton(QStringLiteral("Fichier CSV"), formats);
    rbXML = new QRadioButton(QStringLiteral("Fichier XML"), formats);
    rbXLS = new QRadioButton(QStringLiteral("Fichier Excel®"), formats);
    rbXLS->setToolTip(QStringLiteral(
        "Export dans une ancienne version d'Excel®, ouverture en mode protégé"));
    cbPointV = new QCheckBox(QStringLiteral("Point-Virgule"), formats);
    cbTab = new QCheckBox(QStringLiteral("Tabulation"), formats);
    cbPointV->setChecked(true);
    // One separator at a time.
    connect(cbPointV, &QCheckBox::clicked, this, [this](bool on) { cbTab->setChecked(!on); });
    connect(cbTab, &QCheckBox::clicked, this, [this](bool on) { cbPointV->setChecked(!on); });
    grid->addWidget(rbTexte, 0, 0);
    grid->addWidget(cbPointV, 0, 1);
    grid->addWidget(cbTab, 0, 2);
    grid->addWidget(rbCSV, 1, 0);
    grid->addWidget(rbXML, 2, 0);
    grid->addWidget(rbXLS, 3, 0);
    layout->addWidget(formats);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Nom du fichier"), this));
    QString start = folder;
    if (!start.isEmpty() && !start.endsWith(u'/'))
        start += u'/';
    edNomFic = new QLineEdit(start + QStringLiteral("Export.txt"), this);
    edNomFic->setObjectName(QStringLiteral("edNomFic"));
    fileRow->addWidget(edNomFic, 1);
    btFilepicker = new QPushButton(QStringLiteral("..."), this);
    fileRow->addWidget(btFilepicker);
    layout->addLayout(fileRow);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btExport = new QPushButton(QStringLiteral("Exporter"), this);
    btClose = new QPushButton(QStringLiteral("Fermer   "), this);
    buttons->addWidget(btExport);
    buttons->addWidget(btClose);
    layout->addLayout(buttons);

    for (QRadioButton* rb : {rbTexte, rbCSV, rbXML, rbXLS})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                FormatChanged();
        });
    rbCSV->setChecked(true);
    connect(cbListe, &QComboBox::currentIndexChanged, this, [this] { FillFields(); });
    connect(btFilepicker, &QPushButton::clicked, this, [this] {
        dialogs::TSaveDialog dialog;
        dialog.Filter = QStringLiteral("Fichiers Texte (*.txt)|*.txt|Tous (*.*)|*.*");
        dialog.DefaultExt = QStringLiteral("txt");
        dialog.FileName = QStringLiteral("Export.txt");
        dialog.InitialDir = QFileInfo(edNomFic->text()).absolutePath();
        dialog.OverwritePrompt = true;
        if (!dialog.Execute(this))
            return;
        QString name = dialog.FileName;
        if (rbXML->isChecked())
            name = QFileInfo(name).path() + u'/' + QFileInfo(name).completeBaseName() + ".xml";
        else if (rbXLS->isChecked())
            name = QFileInfo(name).path() + u'/' + QFileInfo(name).completeBaseName() + ".xls";
        edNomFic->setText(name);
        // The save dialog asked about this very name: no second question.
        m_confirmed = name == dialog.FileName ? name : QString();
    });
    connect(btExport, &QPushButton::clicked, this, [this] { Export(); });
    connect(btClose, &QPushButton::clicked, this, &QDialog::accept);
    FillFields();
}

void TFExport::FormatChanged() {
    cbPointV->setEnabled(rbTexte->isChecked());
    cbTab->setEnabled(rbTexte->isChecked());
    const QString ext = rbTexte->isChecked() ? QStringLiteral(".txt")
                        : rbCSV->isChecked() ? QStringLiteral(".csv")
                        : rbXML->isChecked() ? QStringLiteral(".xml")
                                             : QStringLiteral(".xls");
    const QString name = edNomFic->text();
    const QFileInfo info(name);
    const int dot = name.lastIndexOf(u'.');
    const int slash = name.lastIndexOf(u'/');
    edNomFic->setText((dot > slash ? name.left(dot) : name) + ext);
    (void)info;
}

void TFExport::FillFields() {
    clbChamps->clear();
    const TListe* liste = m_data.FindListe(cbListe->currentText());
    if (!liste)
        return;
    for (const auto& f : liste->Fields) {
        auto* item = new QListWidgetItem(f->Name, clbChamps);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    clbChamps->sortItems();
}

QStringList TFExport::Columns() const {
    QStringList columns;
    for (int i = 0; i < clbChamps->count(); ++i)
        if (clbChamps->item(i)->checkState() == Qt::Checked)
            columns << clbChamps->item(i)->text();
    return columns;
}

void TFExport::MoveField(int delta) {
    const int row = clbChamps->currentRow();
    const int to = row + delta;
    if (row < 0 || to < 0 || to >= clbChamps->count())
        return;
    QListWidgetItem* item = clbChamps->takeItem(row);
    clbChamps->insertItem(to, item);
    clbChamps->setCurrentRow(to);
}

void TFExport::MoveFieldTo(bool top) {
    const int row = clbChamps->currentRow();
    if (row < 0)
        return;
    QListWidgetItem* item = clbChamps->takeItem(row);
    const int to = top ? 0 : clbChamps->count();
    clbChamps->insertItem(to, item);
    clbChamps->setCurrentRow(to);
}

bool TFExport::Export() {
    const TListe* liste = m_data.FindListe(cbListe->currentText());
    if (!liste)
        return false;
    const TExportFormat format = rbTexte->isChecked() ? TExportFormat::Text
                                 : rbCSV->isChecked() ? TExportFormat::Csv
                                 : rbXML->isChecked() ? TExportFormat::Xml
                                                      : TExportFormat::Excel;
    const QChar separator =
        format == TExportFormat::Text && cbTab->isChecked() ? QChar(u'\t') : QChar(u';');
    const QString path = edNomFic->text();
    // An earlier export is not replaced without a word.
    if (path != m_confirmed && QFileInfo::exists(path) &&
        dialogs::MessageDlg(
            QStringLiteral("Le fichier %1 existe déjà.\r\nSouhaitez-vous le remplacer ?")
                .arg(QDir::toNativeSeparators(path)),
            dialogs::mtConfirmation, dialogs::mbYesNo, 0, this) != dialogs::mrYes)
        return false;
    QString error;
    const bool written = ExportListe(*liste, Columns(), format, separator, path, &error);
    if (written) {
        lastFolder() = QFileInfo(path).absolutePath();
        m_confirmed.clear();
    }
    if (!written)
        dialogs::MessageDlg(error.isEmpty() ? QStringLiteral("Erreur lors de la création du fichier...")
                                            : error,
                            dialogs::mtError, dialogs::MsgDlgButtons{dialogs::mbOK}, 0, this);
    if (dialogs::MessageDlg(QStringLiteral("Traitement terminé...\r\nSouhaitez-vous ouvrir le fichier ?"),
                            dialogs::mtConfirmation, dialogs::mbYesNo, 0, this) == dialogs::mrYes)
        QDesktopServices::openUrl(QUrl::fromLocalFile(edNomFic->text()));
    return written;
}

} // namespace reportgen
