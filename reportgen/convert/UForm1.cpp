/*
 * Brings a list of report files up to date, from a window or straight from command-line arguments.
 * Files enter through AddFiles, which reads them into Etats and shows them in StringGrid1; Run
 * then works through Etats, takes the rows off the grid and writes the results into vlEtats.
 * Outside a run, row i of StringGrid1 stands for entry i of Etats, and an empty list still keeps
 * one blank row. The command-line path fills the same widgets and reads the results back from
 * them.
 */
#include "UForm1.h"

#include "UInfo.h"

#include "Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>

#include <cstdio>

namespace reportrefresh {

namespace {

QToolButton* Flat(QWidget* parent, const QString& name, const QString& text, const QString& hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    return b;
}

// A fresh cell has no item, so one is made on first use; the table takes ownership of it.
void SetCell(QTableWidget* grid, int row, int column, const QString& text) {
    auto* item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        grid->setItem(row, column, item);
    }
    item->setText(text);
}

QString CellText(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

TForm1::TForm1(const QStringList& arguments, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Documents reportgen - Mise à jour de version"));
    auto* layout = new QGridLayout(this);
    Label1 = new QLabel(QStringLiteral("Etats à modifier : "), this);
    layout->addWidget(Label1, 0, 0, 1, 4);
    // The grid's data rows are rows 0.. of the table; the header row is the table's header.
    StringGrid1 = new QTableWidget(1, 4, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setHorizontalHeaderLabels(
        {QStringLiteral("Nom"), QStringLiteral("Version"), QStringLiteral("Propriétaire"),
         QStringLiteral("Observations")});
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->verticalHeader()->hide();
    const int widths[4] = {130, 64, 64, 198};
    for (int i = 0; i < 4; ++i)
        StringGrid1->setColumnWidth(i, widths[i]);
    layout->addWidget(StringGrid1, 1, 0, 1, 4);
    SpeedButton1 = Flat(this, QStringLiteral("SpeedButton1"), QStringLiteral("+"),
                        QStringLiteral("Ajouter des états"));
    SpeedButton2 = Flat(this, QStringLiteral("SpeedButton2"), QStringLiteral("-"),
                        QStringLiteral("Supprimer l'état de la liste"));
    SpeedButton3 = Flat(this, QStringLiteral("SpeedButton3"), QStringLiteral("x"),
                        QStringLiteral("Effacer la liste"));
    SpeedButton4 = Flat(this, QStringLiteral("SpeedButton4"), QStringLiteral(">"),
                        QStringLiteral("Lancer le traitement"));
    cbChangeProp = new QCheckBox(QStringLiteral("Nouveau propriétaire"), this);
    EdProp = new QLineEdit(this);
    EdProp->setObjectName(QStringLiteral("EdProp"));
    EdProp->setMaxLength(8); // the owner field holds 8 characters
    layout->addWidget(SpeedButton1, 2, 0);
    layout->addWidget(SpeedButton2, 2, 1);
    layout->addWidget(SpeedButton3, 2, 2);
    layout->addWidget(SpeedButton4, 2, 3);
    layout->addWidget(cbChangeProp, 3, 0, 1, 2);
    layout->addWidget(EdProp, 3, 2, 1, 2);
    vlEtats = new QTableWidget(0, 2, this);
    vlEtats->setObjectName(QStringLiteral("vlEtats"));
    vlEtats->setHorizontalHeaderLabels({QStringLiteral("Document"), QStringLiteral("Observations")});
    vlEtats->setSelectionBehavior(QAbstractItemView::SelectRows);
    vlEtats->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vlEtats->verticalHeader()->hide();
    vlEtats->setColumnWidth(0, 300);
    vlEtats->setColumnWidth(1, 159);
    layout->addWidget(vlEtats, 4, 0, 1, 4);
    resize(500, 480);

    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        dialogs::TOpenDialog dialog;
        dialog.Title = QStringLiteral("Sélection d'un état");
        dialog.Filter = QStringLiteral("Documents reportgen (*.eta)|*.eta");
        dialog.DefaultExt = QStringLiteral("eta");
        dialog.AllowMultiSelect = true;
        dialog.FileMustExist = true;
        dialog.InitialDir = QCoreApplication::applicationDirPath();
        if (dialog.Execute(this))
            AddFiles(dialog.Files.isEmpty() ? QStringList{dialog.FileName} : dialog.Files);
    });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { RemoveCurrent(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { ClearList(); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { Run(true); });

    // This comes last because the command-line run happens inside the constructor and uses the
    // widgets built above; its result is kept in m_exitCode.
    if (!arguments.isEmpty())
        m_exitCode = RunFromCommandLine(arguments) ? 0 : 1;
    else
        m_info = new TFInfo(this);
}

TForm1::~TForm1() = default;

// Paths are compared without regard to case. The entry still belongs to Etats, so the pointer is
// good until that entry is removed.
TEtat* TForm1::FindEtat(const QString& path) const {
    for (const auto& e : Etats)
        if (e->FilePath.compare(path, Qt::CaseInsensitive) == 0)
            return e.get();
    return nullptr;
}

// Adds the entry even when the file cannot be read, to keep Etats and the grid in step; Run later
// passes it over. AddFiles has made the row beforehand.
void TForm1::AddEtatRow(const QString& path, int row) {
    Etats.push_back(ReadEtat(path));
    const TEtat& e = *Etats.back();
    SetCell(StringGrid1, row, 0, e.ReportName);
    if (e.Readable) {
        SetCell(StringGrid1, row, 1, e.Version);
        SetCell(StringGrid1, row, 2, e.OwnerCode);
    } else {
        SetCell(StringGrid1, row, 3, QStringLiteral("Erreur de lecture"));
    }
}

void TForm1::AddFiles(QStringList paths) {
    // Runs backwards so that removing a path does not shift those still to be checked.
    for (int i = int(paths.size()) - 1; i >= 0; --i)
        if (FindEtat(paths[i]))
            paths.removeAt(i);
    if (paths.isEmpty())
        return;
    // An empty first cell means the one blank row is free and is filled first: three files then
    // make 1 + 3 - 1 = 3 rows from row 0, while on a grid of two files they make 5 rows, starting
    // at row 2.
    const bool firstEmpty = CellText(StringGrid1, 0, 0).isEmpty();
    int row = firstEmpty ? 0 : StringGrid1->rowCount();
    StringGrid1->setRowCount(StringGrid1->rowCount() + int(paths.size()) - (firstEmpty ? 1 : 0));
    for (const QString& path : paths)
        AddEtatRow(path, row++);
}

void TForm1::RemoveGridRow(int row) {
    // The last row is blanked instead of removed, so the grid keeps the one row that AddFiles
    // expects to fill.
    if (StringGrid1->rowCount() <= 1) {
        for (int c = 0; c < 4; ++c)
            SetCell(StringGrid1, 0, c, QString());
        return;
    }
    StringGrid1->removeRow(row);
}

void TForm1::RemoveCurrent() {
    const int row = StringGrid1->currentRow();
    if (row < 0)
        return;
    // The blank row of an empty list can be current too, and it has no entry in Etats to erase.
    if (size_t(row) < Etats.size())
        Etats.erase(Etats.begin() + row);
    RemoveGridRow(row);
}

void TForm1::ClearList() {
    StringGrid1->clearContents();
    StringGrid1->setRowCount(1);
    Etats.clear();
}

bool TForm1::Run(bool interactive) {
    if (m_running)
        return false; // the run processes messages between files: no second run meanwhile
    m_running = true;
    Counters = TRunCounters();
    // The controls are shut off because processEvents below lets clicks through, and adding or
    // removing a file would change Etats while the loop walks it.
    StringGrid1->setEnabled(false);
    for (QToolButton* b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4})
        b->setEnabled(false);
    vlEtats->setRowCount(0);
    const QString owner = EdProp->text().left(8);
    const bool stamp = cbChangeProp->isChecked();
    for (const auto& e : Etats) {
        // Row 0 is the file being handled, as its predecessors are gone from the grid; Etats keeps
        // its entries until after the loop. An unreadable file loses its row here without touching
        // Counters or getting a result line.
        RemoveGridRow(0);
        if (!e->Readable)
            continue;
        const int row = vlEtats->rowCount();
        vlEtats->insertRow(row);
        SetCell(vlEtats, row, 0, e->FilePath);
        vlEtats->scrollToBottom();
        // Lets the window draw the new row before RunEtat starts.
        QCoreApplication::processEvents();
        if (m_info) {
            m_info->SetText(QStringLiteral("Mise à jour de l'état\r\n") +
                            QFileInfo(e->FilePath).fileName());
            if (!m_info->isVisible() && interactive)
                m_info->show();
            QCoreApplication::processEvents();
        }
        SetCell(vlEtats, row, 1, RunEtat(*e, stamp ? &owner : nullptr, Counters));
    }
    if (m_info)
        m_info->hide();
    if (interactive)
        dialogs::MessageDlg(Summary(Counters), dialogs::mtInformation,
                            dialogs::MsgDlgButtons{dialogs::mbOK}, 0, this);
    StringGrid1->setEnabled(true);
    for (QToolButton* b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4})
        b->setEnabled(true);
    Etats.clear();
    m_running = false;
    // Unreadable files have no part in this result; RunFromCommandLine checks them itself.
    return Counters.Errors == 0;
}

bool TForm1::RunFromCommandLine(const QStringList& arguments) {
    // The owner changes only when the command line gives one.
    const QString owner = arguments.size() > 1 ? arguments[1].toUpper() : QString();
    // The same fields as in the window carry the owner to Run, cut to 8 characters; a second
    // argument ticks the box even when it is empty.
    EdProp->setText(owner.left(8));
    cbChangeProp->setChecked(arguments.size() > 1);
    const QString target = arguments.value(0);
    const QFileInfo info(target);
    // Tells a wrong path from a folder without reports: both leave the list empty, and Run then
    // has no file to fail on.
    bool found = false;
    if (info.isFile()) {
        AddFiles({info.absoluteFilePath()});
        found = true;
    } else if (info.isDir()) {
        AddFiles(FolderReports(info.absoluteFilePath()));
        found = true;
    }
    // A file the library cannot read is passed over, as in the window, where its row says so.
    QStringList unreadable;
    // Collected before Run, which clears Etats at its end.
    for (const auto& e : Etats)
        if (!e->Readable)
            unreadable << e->FilePath;
    m_info = new TFInfo(this);
    const bool ok = Run(false);
    delete m_info;
    m_info = nullptr;
    // The result lines are still in vlEtats, since Run empties it at the start of a run and not at
    // the end.
    for (int r = 0; r < vlEtats->rowCount(); ++r)
        std::printf("%s : %s\n", qPrintable(CellText(vlEtats, r, 0)),
                    qPrintable(CellText(vlEtats, r, 1)));
    for (const QString& path : unreadable)
        std::printf("%s : Erreur de lecture\n", qPrintable(path));
    // A file it could not read is not brought up to date: the caller must hear of it.
    return ok && found && unreadable.isEmpty();
}

} // namespace reportrefresh
