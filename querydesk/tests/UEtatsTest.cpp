// The documents window over a small site and the recording stand-in library.
#include "DesignerSite.h"
#include "UEtats.h"
#include "URuntime.h"

#include "Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLibrary>
#include <QPushButton>
#include <QTableWidget>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace querydesk;

namespace {
// Everything a test needs to open the window. The run object is declared after the site, the state
// and the report library it is built from, so it is destroyed before them.
struct Window {
    test::DesignerSite site;
    TProgramState state;
    TReportgen reportgen{QStringLiteral(QD_FAKE_REPORTGEN)};
    std::unique_ptr<TFonctEtat> runs;
    TBaseInfo entry;
    QLibrary fake{QStringLiteral(QD_FAKE_REPORTGEN)};
    void (*reset)(const char*, const char*, int) = nullptr;
    // Counts the calls made to build the query's data, so a test can tell how many documents were
    // really created or run.
    int built = 0;

    Window() {
        state.TempFolder = site.dir.path();
        state.Kind = ado::tbSQLite;
        fake.load();
        reset = reinterpret_cast<void (*)(const char*, const char*, int)>(fake.resolve("FakeReset"));
        // A QLibrary does not unload when it is destroyed, so settings left by one test could
        // still be there in the next. Each window therefore starts by putting the library into a
        // known state, before the printers are read.
        reset("Titre=Liste\r\n", "", 1);
        reportgen.LoadPrinters();
        runs = std::make_unique<TFonctEtat>(*site.cnx, reportgen, state);
        runs->BuildEntryData = [this](const TBaseInfo&, bool, int) { ++built; return true; };
        entry.Id = site.queryId;
        entry.Type = "R";
        entry.Signature = "CIM";
        entry.Title = "Décès depuis 2000";
    }
    // Puts a document straight into the base, without the window. The three-byte file is only a
    // content to save, and the same path is overwritten at each call. SaveDocument must fill in
    // d.Id, since the update below and the returned value both use it.
    int store(const QString& name, bool isDefault, bool standard = false) {
        const QString path = site.dir.filePath("in.eta");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("ETA");
        f.close();
        TEtat d;
        d.Name = name;
        d.Default = isDefault;
        runs->SaveDocument(d, entry.Id, path);
        if (standard)
            site.cnx->execute(QString("UPDATE RQ_ETA SET STD_ETA = 1 WHERE ID_ETAT = %1").arg(d.Id));
        return d.Id;
    }
};

// Gives an empty text both for a cell without an item and for an emptied name.
QString name(TF_Etats& w, int row) {
    return w.Grid_Etat->item(row, 1) ? w.Grid_Etat->item(row, 1)->text() : QString();
}
} // namespace

TEST(DocumentsWindow, NewDocumentsNamesAndValidation) {
    Window x;
    TF_Etats w(*x.runs);
    w.Open(x.entry);
    // A query without documents still shows one blank row, which stands for no document. The first
    // new document takes that row over, so the count stays at 1 after the click.
    EXPECT_EQ(w.Grid_Etat->rowCount(), 1);
    EXPECT_EQ(w.CurrentDocument(), nullptr);
    EXPECT_FALSE(w.Bt_Modif->isEnabled());
    w.Bt_NewClick();
    EXPECT_EQ(w.Grid_Etat->rowCount(), 1);
    EXPECT_EQ(name(w, 0), "Nouveau document");
    // The first document of a query becomes its default; those added later do not.
    EXPECT_EQ(w.Grid_Etat->item(0, 0)->checkState(), Qt::Checked);
    w.Bt_NewClick();
    w.Bt_NewClick();
    EXPECT_EQ(name(w, 1), "Nouveau document (1)");
    EXPECT_EQ(name(w, 2), "Nouveau document (2)");
    EXPECT_EQ(w.Grid_Etat->item(1, 0)->checkState(), Qt::Unchecked);

    // Alike names cannot be validated: the second cell is emptied.
    w.Grid_Etat->item(2, 1)->setText("NOUVEAU DOCUMENT");
    LastMessages().clear();
    EXPECT_FALSE(w.Bt_ValideClick());
    EXPECT_EQ(LastMessages().value(0), "Erreur: Ce nom de document existe déjà");
    EXPECT_EQ(name(w, 2), "");
    EXPECT_TRUE(w.EditMode);
    w.Grid_Etat->item(2, 1)->setText("Registre");

    // The wizard creates each new document and saves it under its own title.
    x.reset("", "Titre=Liste des deces\r\n", 1);
    EXPECT_TRUE(w.Bt_ValideClick());
    EXPECT_FALSE(w.EditMode);
    // One build of the data for each new document.
    EXPECT_EQ(x.built, 3);
    const auto stored = x.runs->ListDocuments(x.entry.Id);
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].Name, "Liste des deces") << "the report's own title names the document";
}

TEST(DocumentsWindow, PrinterTrayDefaultDeleteAndStandard) {
    Window x;
    x.store("Liste", true);
    x.store("Etiquettes", false, true);
    TF_Etats w(*x.runs);
    w.Open(x.entry);
    ASSERT_EQ(w.Grid_Etat->rowCount(), 2);
    // Listed by name: Etiquettes (standard) first.
    EXPECT_EQ(name(w, 0), "Etiquettes");
    w.SelectRow(0);
    // A standard document can be neither deleted nor opened in design mode, but it can be copied.
    EXPECT_FALSE(w.Bt_Sup->isEnabled());
    EXPECT_FALSE(w.CB_Conception->isEnabled());
    EXPECT_TRUE(w.Bt_Copie->isEnabled());
    w.Bt_ModifClick();
    EXPECT_FALSE(w.Grid_Etat->item(0, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(w.Grid_Etat->item(1, 1)->flags() & Qt::ItemIsEditable);
    // Printers and their trays.
    w.SetRowPrinter(0, "Laser 1");
    // The tray box is fetched once and read again after the printer changes, so SetRowPrinter has
    // to refill the same widget and not replace it.
    auto* tray = qobject_cast<QComboBox*>(w.Grid_Etat->cellWidget(0, 3));
    EXPECT_EQ(tray->currentText(), kDefaultTray);
    EXPECT_EQ(tray->count(), 3); // default tray, Bac 1, Bac 2
    w.SetRowPrinter(0, kDefaultPrinter);
    EXPECT_EQ(tray->currentText(), kPrinterTray);
    // One default at most.
    w.CheckDefault(0);
    EXPECT_EQ(w.Grid_Etat->item(1, 0)->checkState(), Qt::Unchecked);
    ASSERT_TRUE(w.Bt_ValideClick());
    auto docs = x.runs->ListDocuments(x.entry.Id);
    EXPECT_TRUE(docs[0].Default);
    EXPECT_FALSE(docs[1].Default);
    EXPECT_EQ(docs[0].Printer, kDefaultPrinter);

    // Deleting the default makes the first listed one the default.
    dialogs::ScriptedResponder answers;
    // The answer is queued before the click, because the question is asked and answered inside
    // Bt_SupClick.
    answers.push(dialogs::mrYes);
    dialogs::ScopedResponder scope(&answers);
    w.SelectRow(0);
    // The standard mark is lifted in the base because it blocks deletion. The grid only learns of
    // it through LoadGrid, and the row is selected again after the reload.
    x.site.cnx->execute("UPDATE RQ_ETA SET STD_ETA = 0");
    w.LoadGrid();
    w.SelectRow(0);
    w.Bt_SupClick();
    ASSERT_FALSE(answers.shown().isEmpty());
    EXPECT_TRUE(answers.shown()[0].text.startsWith("Attention Etiquettes est le document par défaut !"));
    docs = x.runs->ListDocuments(x.entry.Id);
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0].Name, "Liste");
    EXPECT_TRUE(docs[0].Default);
}

TEST(DocumentsWindow, CopyRunAndContentBoxes) {
    Window x;
    x.store("Liste", true);
    TF_Etats w(*x.runs);
    w.Content = 0;
    w.Open(x.entry);
    w.show();
    EXPECT_TRUE(w.CB_Tab->isChecked());
    EXPECT_FALSE(w.CB_Graph->isChecked());
    // At least one content box stays checked: clearing the table box turns the graph box on.
    w.CB_Tab->setChecked(false);
    EXPECT_TRUE(w.CB_Graph->isChecked());
    w.CB_Tab->setChecked(true);
    w.SelectRow(0);
    LastMessages().clear();
    w.Bt_CopieClick();
    EXPECT_EQ(LastMessages().value(0), "Copie: Le document Liste à été copié ");
    ASSERT_EQ(w.Grid_Etat->rowCount(), 2);
    EXPECT_EQ(w.CurrentDocument()->Name, "Liste (1)");
    // A run in design mode: the box is cleared afterwards.
    w.CB_Conception->setChecked(true);
    w.Bt_ExecClick();
    EXPECT_FALSE(w.CB_Conception->isChecked());
    // Copying built no data; the single build comes from the run.
    EXPECT_EQ(x.built, 1);
}

TEST(DocumentsWindow, WizardLeftWithoutSavingStoresNothing) {
    Window x;
    TF_Etats w(*x.runs);
    w.Open(x.entry);
    w.Bt_NewClick();
    x.reset("", "", 0);
    LastMessages().clear();
    // Leaving the wizard does not count as a failed validation: the call still returns true, but
    // nothing is stored and the grid falls back to its blank row.
    EXPECT_TRUE(w.Bt_ValideClick());
    EXPECT_EQ(LastMessages().value(0), "Annulation: La création de l'état a été annulée");
    EXPECT_TRUE(x.runs->ListDocuments(x.entry.Id).empty());
    EXPECT_EQ(w.Grid_Etat->rowCount(), 1);
    EXPECT_EQ(w.CurrentDocument(), nullptr);
}

TEST(DocumentsWindow, DoubleClickOpensTheNameEditorInEditModeOnly) {
    Window x;
    x.store("Registre", true);
    x.store("Modèle", false, true);
    TF_Etats w(*x.runs);
    w.Open(x.entry);
    w.show();
    QApplication::processEvents();
    // The cell editor open on the grid, if any.
    auto editor = [&]() -> QLineEdit* {
        // The delegate's editor sits right on the viewport (the spin boxes' edits do not).
        for (QLineEdit* e : w.Grid_Etat->viewport()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
            if (e->isVisible())
                return e;
        return nullptr;
    };
    // Escape gives up the edit without changing the name. Events are then processed so that the
    // next look at the viewport does not find the old editor.
    auto closeEditor = [&] {
        if (QLineEdit* e = editor())
            QTest::keyClick(e, Qt::Key_Escape);
        QApplication::processEvents();
    };
    auto doubleClick = [&](int row) {
        QTableWidgetItem* it = w.Grid_Etat->item(row, 1);
        // The item's rectangle is in viewport coordinates, so the clicks are sent to the viewport
        // and not to the table itself.
        const QPoint at = w.Grid_Etat->visualItemRect(it).center();
        QTest::mouseClick(w.Grid_Etat->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(w.Grid_Etat->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
        return editor() != nullptr;
    };
    // The row is looked up by name so that the test does not depend on the sort order; with two
    // documents, the other one is 1 - registre.
    const int registre = name(w, 0) == "Registre" ? 0 : 1;
    EXPECT_FALSE(doubleClick(registre));
    w.Bt_ModifClick();
    // Any editor opened by entering edit mode is closed first, so that the one found next can only
    // come from the double click.
    closeEditor();
    ASSERT_EQ(editor(), nullptr);
    EXPECT_TRUE(doubleClick(registre));
    closeEditor();
    // A standard document's name stays as it is.
    EXPECT_FALSE(doubleClick(1 - registre));
}

// The grid's captions and the printer's longest choice show whole in their columns.
TEST(DocumentsWindow, ColumnsShowTheirCaptionsAndChoicesWhole) {
    Window x;
    x.store("Liste", true);
    TF_Etats w(*x.runs);
    w.Open(x.entry);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QHeaderView* header = w.Grid_Etat->horizontalHeader();
    for (int c = 0; c < w.Grid_Etat->columnCount(); ++c) {
        const QString caption = w.Grid_Etat->horizontalHeaderItem(c)->text();
        // The header's own size hint takes in the caption with its margins, so a column at least
        // that wide does not cut it.
        EXPECT_GE(w.Grid_Etat->columnWidth(c), header->sectionSizeHint(c)) << caption.toStdString();
        if (QWidget* cell = w.Grid_Etat->cellWidget(0, c))
            EXPECT_GE(w.Grid_Etat->columnWidth(c), cell->sizeHint().width()) << caption.toStdString();
    }
    // Edit mode and a second row bring in another printer box, which must still fit the column.
    w.Bt_ModifClick();
    w.Bt_NewClick();
    auto* printer = qobject_cast<QComboBox*>(w.Grid_Etat->cellWidget(1, 2));
    ASSERT_TRUE(printer);
    EXPECT_GE(w.Grid_Etat->columnWidth(2), printer->sizeHint().width());
}
