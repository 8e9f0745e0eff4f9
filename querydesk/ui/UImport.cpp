/*
 * Exports a chosen query with its documents to a package, and imports a package as a new query.
 * Selecting a row in the query list loads that query's documents into Documents, which the export
 * then writes, so the selection must come before the export. An import asks for confirmation of
 * the new query's information and, unless it is refused, calls OnImported so that the owner can
 * read its lists again.
 */
#include "UImport.h"

#include "UInfo.h"
#include "URuntime.h"
#include "UStartup.h"

#include "Dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

namespace querydesk {

// The stores, lists and state are kept by reference and must outlive the dialog. The query list is
// filled before its signal is connected, so filling it loads no documents.
TF_Import::TF_Import(TEntryStore& store, TFonctEtat& runs, const TEntryList& queries,
                     const TEntryList& params, TProgramState& state, int currentLevel, QWidget* parent)
    : QDialog(parent), m_store(store), m_runs(runs), m_queries(queries), m_params(params),
      m_state(state), m_level(currentLevel) {
    setObjectName("F_Import");
    setWindowTitle("Import / Export");
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(240, 230, 200));
    setPalette(pal);
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel("Liste des requêtes", this), 0, 0);
    ListBox1 = new QListWidget(this);
    g->addWidget(ListBox1, 1, 0);
    g->addWidget(new QLabel("Listes des états", this), 0, 1);
    ListBoxEtat = new QListWidget(this);
    g->addWidget(ListBoxEtat, 1, 1);
    Button1 = new QPushButton("Exporter la requête", this);
    g->addWidget(Button1, 2, 0);
    auto* row = new QHBoxLayout;
    EditImport = new QLineEdit("<Sélectionnez le fichier à importer>", this);
    EditImport->setReadOnly(true);
    Bt_Liste = new QToolButton(this);
    Bt_Liste->setText("...");
    Bt_Liste->setToolTip("Liste des valeurs possibles");
    row->addWidget(new QLabel("Importer", this));
    row->addWidget(EditImport, 1);
    row->addWidget(Bt_Liste);
    g->addLayout(row, 3, 0, 1, 2);
    LabelRes = new QLabel(this);
    g->addWidget(LabelRes, 4, 0);
    Bt_Quitter = new QPushButton("Quitter", this);
    g->addWidget(Bt_Quitter, 4, 1, Qt::AlignRight);
    resize(620, 420);

    for (const auto& q : m_queries) {
        auto* item = new QListWidgetItem(q->Title, ListBox1);
        // The id is kept rather than a pointer, because OnImported may make the owner rebuild the
        // list of queries while this window stays open.
        item->setData(Qt::UserRole, q->Id);
    }
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] { ListDocuments(); });
    connect(Button1, &QPushButton::clicked, this, [this] {
        if (!ListBox1->currentItem())
            return;
        QString path;
        if (AskExportPath) {
            path = AskExportPath();
        } else {
            // In the user's documents (never the program's folder), over an earlier package only
            // after the dialog's question.
            dialogs::TSaveDialog dialog;
            dialog.Title = "Exporter la requête";
            dialog.Filter = "*.exc|*.exc";
            dialog.DefaultExt = "exc";
            dialog.FileName = "Export.exc";
            dialog.OverwritePrompt = true;
            if (dialog.Execute(this))
                path = dialog.FileName;
        }
        if (path.isEmpty())
            return;
        // A name typed as Sales.old becomes Sales.old.exc, which is another file than the one the
        // save dialog asked about, so an existing file needs its own question here. No is the
        // default answer.
        if (!path.endsWith(".exc", Qt::CaseInsensitive)) {
            // The dialog asked about the name without its extension.
            path += ".exc";
            if (QFileInfo::exists(path) &&
                dialogs::MessageDlgCaption("Confirmation",
                                           "Le fichier " + QDir::toNativeSeparators(path) +
                                               " existe déjà.\r\nSouhaitez-vous le remplacer ?",
                                           dialogs::mtConfirmation, dialogs::mbYesNo, dialogs::mbNo,
                                           this) != dialogs::mrYes)
                return;
        }
        ExportQuery(ListBox1->currentItem()->data(Qt::UserRole).toInt(), path);
    });
    connect(Bt_Liste, &QToolButton::clicked, this, [this] {
        const QString path = AskImportPath ? AskImportPath()
                                           : QFileDialog::getOpenFileName(this, "Importer", {}, "*.exc");
        if (path.isEmpty())
            return;
        EditImport->setText(path);
        ImportPackage(path);
    });
    connect(Bt_Quitter, &QPushButton::clicked, this, &QDialog::reject);
}

// Rebuilds Documents for the selected query and marks each one as not standard. With no selection
// both the vector and the list end up empty.
void TF_Import::ListDocuments() {
    Documents.clear();
    ListBoxEtat->clear();
    if (!ListBox1->currentItem())
        return;
    Documents = m_runs.ListDocuments(ListBox1->currentItem()->data(Qt::UserRole).toInt());
    for (TEtat& d : Documents) {
        d.Standard = false;
        ListBoxEtat->addItem(d.Name);
    }
}

// Writes the documents held in Documents, which are those of the selected row, so queryId must be
// the id of that row. An unknown id returns false without a message; a failed export shows its
// message if it has one and clears the result label.
bool TF_Import::ExportQuery(int queryId, const QString& archive) {
    for (const auto& q : m_queries)
        if (q->Id == queryId) {
            QString message;
            const bool ok = querydesk::ExportQuery(m_store, m_runs, *q, m_params, Documents, archive, &message);
            if (!ok && !message.isEmpty())
                ShowInfo("Erreur", message);
            LabelRes->setText(ok ? "Export terminé." : QString());
            return ok;
        }
    return false;
}

// Without a Confirm function, the information window edits the new query in memory and its
// acceptance is the answer. The label is cleared first, so a refused import does not keep the text
// of an earlier one.
TImportResult TF_Import::ImportPackage(const QString& archive) {
    LabelRes->clear();
    auto confirm = Confirm ? Confirm : [this](TBaseInfo& q) {
        TF_Info info(this);
        info.ChargeInfo(q);
        return info.exec() == QDialog::Accepted;
    };
    const TImportResult r = querydesk::ImportPackage(m_store, m_runs, m_params, m_state, m_level, archive, confirm);
    // Any outcome other than a refusal counts as an import here, so the owner's lists are read
    // again before the success text appears.
    if (r != TImportResult::Refused) {
        if (OnImported)
            OnImported();
        LabelRes->setText("Import terminé.");
    }
    return r;
}

} // namespace querydesk
