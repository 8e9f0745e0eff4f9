// The collections window and the import / export window over a small site.
#include "DesignerSite.h"
#include "UCollections.h"
#include "UImport.h"
#include "UStartup.h"

#include "Dialogs.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace querydesk;

namespace {
// Shared fixture. Members are built in declaration order, and store dereferences site.cnx, so site
// has to stay declared first.
struct Site {
    test::DesignerSite site;
    TEntryStore store{*site.cnx};
    TEntryList queries;
    TProgramState state;
    Site() {
        state.InfoOpen = true;
        state.TempFolder = site.dir.path();
        // A second stored query, the first's copy under another title.
        TEntryList loaded;
        // Needs at least one stored "R" entry, since front() is taken unchecked.
        store.LoadEntries("R", loaded);
        TBaseInfo copy = *loaded.front();
        // The content is read while copy still carries the stored Id. Id then becomes -1, the
        // value of an entry not yet saved, so Store adds a second query instead of overwriting the
        // first.
        const auto text = store.ReadContent(copy);
        copy.Id = -1;
        copy.Title = "Autre liste";
        store.Store(copy, *text);
        // Loaded only after the copy is stored, so queries holds both, sorted by title: "Autre
        // liste" in row 0, "Décès depuis 2000" in row 1. The tests pick rows by these numbers.
        store.LoadEntries("R", queries);
    }
    std::unique_ptr<TF_Collection> open() {
        auto w = std::make_unique<TF_Collection>(store, queries, state, nullptr);
        // Stands in for the information dialog: it fills in a title and returns true to accept. A
        // test that wants a cancel replaces it with one returning false.
        w->EditInfo = [](TBaseInfo& e) {
            e.Title = "Registre annuel";
            return true;
        };
        return w;
    }
};

// True only when all five buttons are disabled. A false result proves just that one of them is
// enabled.
bool commandsOff(const TF_Collection& w) {
    for (QToolButton* b : {w.BT_Modif, w.Bt_Supprime, w.Bt_Exec, w.Bt_ExecPlus, w.Bt_Racc})
        if (b->isEnabled())
            return false;
    return true;
}
} // namespace

TEST(Collections, CreateFillSaveAndReadBack) {
    Site s;
    {
        // This window is destroyed at the end of the block, so the later checks run on a new one
        // that has to load the collection from the store.
        auto w = s.open();
        ASSERT_EQ(w->lb_Collec->count(), 0);
        EXPECT_EQ(w->lb_AllReq->count(), 2);
        EXPECT_TRUE(commandsOff(*w));
        w->Bt_NouveauClick();
        ASSERT_TRUE(w->Current);
        EXPECT_TRUE(w->Editing);
        EXPECT_EQ(w->lb_Collec->count(), 1);
        // Still off: they were off when the window opened.
        EXPECT_TRUE(commandsOff(*w));
        EXPECT_TRUE(w->Menu_Save->isVisibleTo(w.get()));
        EXPECT_FALSE(w->lb_Collec->isEnabled());

        // "Autre liste" comes first (by title); both added, ticked; the first unticked.
        w->lb_AllReq->setCurrentRow(1);
        // Row 1, "Décès depuis 2000", goes first, which leaves "Autre liste" as row 0 for the next
        // move. The chosen order is thus the reverse of the title order, and a read back sorted by
        // title would be caught.
        w->Bt_UpClick();
        w->lb_AllReq->setCurrentRow(0);
        w->Bt_UpClick();
        ASSERT_EQ(w->lb_SelReq->count(), 2);
        EXPECT_EQ(w->lb_AllReq->count(), 0);
        EXPECT_EQ(w->lb_SelReq->item(0)->text(), "Décès depuis 2000");
        EXPECT_EQ(w->lb_SelReq->item(1)->checkState(), Qt::Checked);
        // One entry unticked and one ticked, so the read back can tell whether each state was
        // kept.
        w->lb_SelReq->item(0)->setCheckState(Qt::Unchecked);
        w->Bt_EnregClick();
        EXPECT_FALSE(w->Editing);
        EXPECT_NE(w->Current->Id, -1);
    }
    TEntryList stored;
    s.store.LoadEntries("C", stored);
    ASSERT_EQ(stored.size(), 1u);
    const QString text = QString::fromLatin1(*s.store.ReadContent(*stored.front()));
    EXPECT_LT(text.indexOf("000="), text.indexOf("001="));

    // Read again: order and ticks kept; removing one and cancelling brings it back.
    auto w = s.open();
    // The list is filled without a click: opening the window already selects the stored
    // collection.
    ASSERT_EQ(w->lb_SelReq->count(), 2);
    EXPECT_EQ(w->lb_SelReq->item(0)->text(), "Décès depuis 2000");
    EXPECT_EQ(w->lb_SelReq->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(w->lb_SelReq->item(1)->checkState(), Qt::Checked);
    EXPECT_TRUE(w->BT_Modif->isEnabled());
    w->SetCollectionEditMode(true);
    w->lb_SelReq->setCurrentRow(0);
    // Moves the current row back to the available queries: 2 and 0 become 1 and 1.
    w->Bt_DownClick();
    EXPECT_EQ(w->lb_SelReq->count(), 1);
    EXPECT_EQ(w->lb_AllReq->count(), 1);
    w->Bt_AnnulerClick();
    EXPECT_EQ(w->lb_SelReq->count(), 2);

    // A new collection never saved disappears on cancel.
    w->Bt_NouveauClick();
    EXPECT_EQ(w->lb_Collec->count(), 2);
    w->Bt_AnnulerClick();
    EXPECT_EQ(w->lb_Collec->count(), 1);
    EXPECT_FALSE(w->Editing);

    // Deleting asks first: no keeps it, yes removes the row.
    dialogs::ScriptedResponder answers;
    // Declared after answers, so it is destroyed first and never outlives the responder it points
    // to.
    dialogs::ScopedResponder scope(&answers);
    // The answer is queued before the click because the question is asked during the call.
    answers.push(dialogs::mrNo);
    w->Bt_SupprimeClick();
    EXPECT_EQ(w->lb_Collec->count(), 1);
    answers.push(dialogs::mrYes);
    w->Bt_SupprimeClick();
    EXPECT_EQ(w->lb_Collec->count(), 0);
    // Checks the table itself, as the list could lose its row while the record stayed.
    EXPECT_EQ(s.site.scalar("SELECT COUNT(*) FROM RQ_FIC WHERE TYP_ENT = 'C'"), 0);
    EXPECT_TRUE(commandsOff(*w));
}

TEST(Collections, NothingCreatedWithoutTheInformationDialog) {
    Site s;
    // The fixture's EditInfo would accept, so it is this flag alone that stops the creation.
    s.state.InfoOpen = false;
    auto w = s.open();
    w->Bt_NouveauClick();
    EXPECT_EQ(w->lb_Collec->count(), 0);
    EXPECT_FALSE(w->Current);
    EXPECT_FALSE(w->Editing);
    s.state.InfoOpen = true;
    w->EditInfo = [](TBaseInfo&) { return false; }; // cancelled
    w->Bt_NouveauClick();
    EXPECT_EQ(w->lb_Collec->count(), 0);
}

TEST(ImportWindow, ExportsTheSelectedQueryAndImportsItBack) {
    Site s;
    TReportgen reportgen(QStringLiteral("/nonexistent/reportgen.so"));
    TFonctEtat runs(*s.site.cnx, reportgen, s.state);
    TEntryList params;
    s.store.LoadEntries("P", params);
    TF_Import w(s.store, runs, s.queries, params, s.state, 3);
    ASSERT_EQ(w.ListBox1->count(), 2);
    const QString archive = s.site.dir.filePath("paquet.exc");
    w.AskExportPath = [&] { return archive; };
    w.AskImportPath = [&] { return archive; };
    int reloads = 0;
    w.OnImported = [&] { ++reloads; };
    // The new title tells the imported query apart from the exported one and sorts it last.
    w.Confirm = [](TBaseInfo& q) {
        q.Title = "Importée";
        return true;
    };
    w.ListBox1->setCurrentRow(1);
    w.Button1->click();
    ASSERT_TRUE(QFile::exists(archive));
    EXPECT_EQ(w.LabelRes->text(), "Export terminé.");
    w.Bt_Liste->click();
    EXPECT_EQ(w.EditImport->text(), archive);
    EXPECT_EQ(w.LabelRes->text(), "Import terminé.");
    EXPECT_EQ(reloads, 1);
    TEntryList after;
    s.store.LoadEntries("R", after);
    // The two fixture queries plus the imported one.
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after.front()->Title, "Autre liste");
    EXPECT_EQ(after.back()->Title, "Importée");
}

// The package is asked for in the user's documents, and a name typed with another extension, to
// which ".exc" is added after the dialog, does not replace an earlier package unasked.
TEST(ImportWindow, ExportAsksBeforeReplacingAnEarlierPackage) {
    Site s;
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    TReportgen reportgen(QStringLiteral("/nonexistent/reportgen.so"));
    TFonctEtat runs(*s.site.cnx, reportgen, s.state);
    TEntryList params;
    s.store.LoadEntries("P", params);
    TF_Import w(s.store, runs, s.queries, params, s.state, 3);
    w.ListBox1->setCurrentRow(1);
    // The typed "paquet.v2" plus ".exc" gives exactly this name.
    const QString earlier = s.site.dir.filePath("paquet.v2.exc");
    {
        QFile f(earlier);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier");
    }
    // AskExportPath is left unset here, so the click goes through the scripted dialogs: first the
    // file name, then the question about replacing.
    answers.push(dialogs::Answer::ok(s.site.dir.filePath("paquet.v2")));
    answers.push(dialogs::mrNo);
    w.Button1->click();
    ASSERT_EQ(answers.shown().size(), 2);
    const dialogs::Request& asked = answers.shown()[0];
    EXPECT_EQ(asked.kind, dialogs::RequestKind::SaveFile);
    EXPECT_EQ(asked.value, "Export.exc");
    EXPECT_TRUE(asked.initialDir.isEmpty()) << "the dialog starts in the user's documents";
    EXPECT_TRUE(answers.shown()[1].text.contains("existe déjà"));
    QFile kept(earlier);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // Comparing the content shows that the refusal left the file untouched, which its mere
    // existence would not.
    EXPECT_EQ(kept.readAll(), QByteArray("earlier"));
    // Closed so that the same object can be opened again after the second export.
    kept.close();
    answers.clear();
    answers.push(dialogs::Answer::ok(s.site.dir.filePath("paquet.v2")));
    answers.push(dialogs::mrYes);
    w.Button1->click();
    EXPECT_EQ(w.LabelRes->text(), "Export terminé.");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // A ZIP archive starts with these letters, so the package has taken the place of the old text.
    EXPECT_TRUE(kept.readAll().startsWith("PK"));
}
