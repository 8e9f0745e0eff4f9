/*
 * Drives real Qt widgets in process to check the tree built from separated paths, the dialog that
 * picks a stored entry, and the dialog that edits an entry's information. The picker is given its
 * entry lists, then a mode, and is filled by Remplir; sorting and picking work on the rows made
 * there. The information dialog takes an entry through ChargeInfo and writes back into that same
 * entry in Valider, so the tests look at the entry afterwards. Qt needs a QApplication to exist
 * before any of these widgets is made.
 */
#include "UInfo.h"
#include "URuntime.h"
#include "USelParam.h"
#include "UTreeFunc.h"

#include "Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace querydesk;

namespace {
// Flattens the tree depth first into one text per node: path, # and state, then = and the object
// if the node has one. A child y holding 2 under x reads x/y#2=2, so a single list comparison
// covers order, nesting and data.
QStringList shape(QTreeWidget& t) {
    QStringList out;
    // A std::function is used because the lambda calls itself through the captured name.
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* n) {
        out << NodePath(n, "/") + "#" + n->data(0, kStateRole).toString() +
                   (n->data(0, kObjectRole).isValid() ? "=" + n->data(0, kObjectRole).toString() : "");
        for (int i = 0; i < n->childCount(); ++i)
            walk(n->child(i));
    };
    for (int i = 0; i < t.topLevelItemCount(); ++i)
        walk(t.topLevelItem(i));
    return out;
}

// The creation date is fixed to a Saturday, which the detail label spells out below. An empty
// modified date makes an undated entry.
std::unique_ptr<TBaseInfo> entry(const char* type, const char* title, const char* author, QDate modified) {
    auto e = std::make_unique<TBaseInfo>();
    e->Type = type, e->Title = title, e->Author = author, e->Modified = modified;
    e->Created = QDate(2023, 3, 4);
    return e;
}
} // namespace

// In the cases shown, state 1 marks a top node and 2 a node below it. For a::b the walk ends at
// the empty part, so the object lands on a; a second x:y finds the existing node and replaces 1 by
// 2.
TEST(PathTree, Cases) {
    struct Case {
        const char* what;
        std::vector<std::pair<QString, QVariant>> entries;
        QStringList expected;
        // Sorting is on unless a case turns it off, as the letter case one does to keep the order
        // of insertion.
        bool sort = true;
    } cases[] = {
        {"an empty part stops the path", {{"a::b", 1}}, {"a#1=1"}},
        {"one path, one node; the later object stays", {{"x:y", 1}, {"x:y", 2}}, {"x#1", "x/y#2=2"}},
        {"letter case makes two nodes", {{"Nom", 1}, {"nom", 2}}, {"Nom#1=1", "nom#1=2"}, false},
        {"levels sorted", {{"b:z", 1}, {"b:a", 2}, {"a", 3}}, {"a#1=3", "b#1", "b/a#2=2", "b/z#2=1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTreeWidget tree;
        BuildPathTree(&tree, true, c.entries, ":", c.sort);
        EXPECT_EQ(shape(tree), c.expected);
    }
    QTreeWidget tree;
    QTreeWidgetItem* last = AddPath(&tree, {"Défunt", "Nom"}, 5, true);
    EXPECT_EQ(NodePath(last, ":"), "Défunt:Nom");
    EXPECT_EQ(FindChild(&tree, nullptr, "Défunt"), last->parent());
    // The search compares letter case, so nom does not find Nom.
    EXPECT_EQ(FindChild(&tree, last->parent(), "nom"), nullptr);
}

TEST(EntrySelection, ModesSortingAndDetails) {
    TEntryList params, queries;
    params.push_back(entry("P", "Cimetière", "b", {}));
    params.push_back(entry("G", "Constantes", "b", {}));
    params.push_back(entry("P", "Archives", "a", QDate(2020, 1, 2)));
    queries.push_back(entry("R", "Liste", "Zoé", QDate(2024, 5, 1)));
    queries.push_back(entry("R", "Ancienne", "anne", QDate(2019, 12, 31)));
    queries.push_back(entry("R", "Bilan", "Marc", QDate(2021, 6, 15)));
    TF_SelParam sel(params, queries, nullptr);
    auto titles = [&] {
        QStringList t;
        for (int i = 0; i < sel.List->topLevelItemCount(); ++i)
            t << sel.List->topLevelItem(i)->text(0);
        return t;
    };
    sel.Mode = "Param";
    sel.Remplir();
    EXPECT_EQ(sel.windowTitle(), "Ouverture d'un fichier de paramètres");
    EXPECT_EQ(titles(), QStringList({"Archives", "Cimetière"})); // kind P only
    // Counted as 0, the undated Cimetière comes before Archives of 2020.
    sel.SortBy(2); // by date: the undated row counts as 0
    EXPECT_EQ(titles(), QStringList({"Cimetière", "Archives"}));
    sel.List->setCurrentItem(sel.List->topLevelItem(0));
    EXPECT_EQ(sel.Lib_Modifie->text(), "Le -");
    EXPECT_EQ(sel.Lib_Desc->text(), "Pas de description");
    EXPECT_EQ(sel.Lib_Cree->text(), "Le samedi 04 mars 2023");

    sel.Mode = "Imp";
    // Column and direction survive a refill, so they are set back here; otherwise the next
    // SortBy(2) would be a repeat on the same column and turn the order round.
    sel.SortColumn = 0;
    sel.SortAscending = true;
    sel.Remplir();
    EXPECT_EQ(sel.Bt_Ok->text(), "Imprimer");
    EXPECT_EQ(titles(), QStringList({"Ancienne", "Bilan", "Liste"}));
    sel.SortBy(2);
    EXPECT_EQ(titles(), QStringList({"Ancienne", "Bilan", "Liste"}));
    sel.SortBy(2); // the same column again: descending
    EXPECT_EQ(titles(), QStringList({"Liste", "Bilan", "Ancienne"}));
    // Ignoring case the authors run anne, Marc, Zoé; compared by character code, anne would come
    // last.
    sel.SortBy(1); // another column: ascending, letter case ignored
    EXPECT_EQ(titles(), QStringList({"Ancienne", "Bilan", "Liste"}));
    EXPECT_EQ(sel.List->topLevelItem(2)->text(2), "01/05/2024");
    sel.List->setCurrentItem(sel.List->topLevelItem(1));
    sel.Pick();
    // The pick is the entry owned by the list itself, so the pointers must match. Row 1 is Bilan,
    // which was added third.
    EXPECT_EQ(sel.PickedQuery, queries[2].get());
    EXPECT_EQ(sel.result(), QDialog::Accepted);

    TEntryList none;
    TF_SelParam empty(none, none, nullptr);
    empty.Mode = "Req";
    empty.Remplir();
    EXPECT_FALSE(empty.List->isEnabled());
    EXPECT_FALSE(empty.Bt_Ok->isEnabled());
    EXPECT_EQ(empty.Lib_Version->text(), "Version : -");
    // With no row to pick, Pick must leave the result null instead of reading a current item.
    empty.Pick();
    EXPECT_EQ(empty.PickedQuery, nullptr);
}

// Tab leaves the description for the next field (Valider can be reached by keyboard).
TEST(InformationDialog, TabLeavesTheDescription) {
    // A plain text editor takes Tab as a character by default, so both are checked: the text is
    // unchanged and the focus has moved on. Focus needs an active window, hence show and
    // setActiveWindow before setFocus.
    TF_Info info;
    info.show();
    QApplication::setActiveWindow(&info);
    info.Memo_Desc->setFocus();
    info.Memo_Desc->setPlainText("Liste des défunts");
    QTest::keyClick(info.Memo_Desc, Qt::Key_Tab);
    EXPECT_EQ(info.Memo_Desc->toPlainText(), "Liste des défunts");
    EXPECT_FALSE(info.Memo_Desc->hasFocus());
}

TEST(InformationDialog, TitleRulesRevealWordAndOption) {
    QTemporaryDir dir;
    // Both registry roots are sent to files in the temporary folder, so the option written at the
    // end does not reach the user's own settings.
    qputenv("KALMORA_REGISTRY_USER", dir.filePath("user.reg").toLocal8Bit());
    qputenv("KALMORA_REGISTRY_MACHINE", dir.filePath("machine.reg").toLocal8Bit());
    // The message list is shared by the whole program; clearing it makes the count of two below
    // belong to this test.
    LastMessages().clear();
    TBaseInfo e;
    e.Title = "Liste";
    e.Created = QDate(2024, 2, 29);
    TF_Info info;
    info.ChargeInfo(e);
    EXPECT_EQ(info.Lib_DateCree->text(), "Jeudi 29 février 2024");
    EXPECT_EQ(info.Lib_DateModif->text(), "-");
    // An empty title and the placeholder title, in any mix of case, are both refused: the entry is
    // unchanged, the dialog stays open with result 0, and one message is added per try.
    for (const char* refused : {"", "SANS titre"}) {
        SCOPED_TRACE(refused);
        info.Ed_Titre->setText(refused);
        info.Valider();
        EXPECT_EQ(e.Title, "Liste");
        EXPECT_EQ(info.result(), 0);
    }
    ASSERT_EQ(LastMessages().size(), 2);
    EXPECT_TRUE(LastMessages()[0].startsWith("Information obligatoire"));

    QString typed;
    // A title starting with this exact word goes to the callback instead of the entry. The rest of
    // the form is still saved and the dialog closes as accepted.
    info.OnGame = [&](const QString& t) { typed = t; };
    info.Ed_Titre->setText("GaLoP 200");
    info.Ed_Auteur->setText("agent");
    info.Valider();
    EXPECT_EQ(typed, "GaLoP 200");
    EXPECT_EQ(e.Title, "Liste"); // the stored title is put back
    EXPECT_EQ(e.Author, "agent");
    EXPECT_EQ(e.Modified, QDate::currentDate());
    EXPECT_EQ(info.result(), QDialog::Accepted);

    TF_Info other;
    other.ChargeInfo(e);
    other.Ed_Titre->setText("galop");
    other.Valider(); // letter case counts: a plain title
    EXPECT_EQ(e.Title, "galop");

    // The option is written at once.
    other.Cb_InfoOpen->click();
    // Starts as false, so a true can only come from the stored option, with no further Valider
    // after the click.
    bool infoOpen = false;
    ReadOptions(infoOpen);
    EXPECT_TRUE(infoOpen);
}
