/*
 * Drives the script editor, the password prompt and the scripts window as real widgets: key
 * presses, clicks and emitted signals go in, then texts, carets, results and model objects are
 * checked. Message boxes are answered by a ScriptedResponder put in place by a ScopedResponder,
 * with a Yes or No pushed before the click that asks for it. Modal password prompts are answered
 * by a zero-delay timer, queued before the call that opens them. The scripts window has its
 * EditScript callback replaced, so no modal editor opens. One case sets the global Param and
 * resets it at its end.
 */
#include "UDocument.h"
#include "UFPwd.h"
#include "UFScriptEdit.h"
#include "UFScriptGlobal.h"
#include "UGlobals.h"

#include "Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace reportgen;

namespace {

// Types into the next password prompt and presses OK (or cancels with an empty optional).
void AnswerPassword(const QString& text, bool cancel = false) {
    // Must be called before the action that opens the prompt: that action blocks in the prompt's
    // own event loop, and the queued timer fires inside it. The lambda copies text, because the
    // reference may be gone when it runs.
    QTimer::singleShot(0, [=] {
        auto* form = qobject_cast<TFPwd*>(QApplication::activeModalWidget());
        // A failed ASSERT leaves just this lambda, not the case that queued it.
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->edPwd->echoMode(), QLineEdit::Password);
        if (cancel) {
            form->bt_Annule->click();
            return;
        }
        form->edPwd->setText(text);
        form->bt_Valide->click();
    });
}

// Goes down one level per part of path, comparing the text of column 0 exactly. A null node stands
// for the top level, whose items are reached through the tree itself. Returns nullptr as soon as a
// part is missing, and also for an empty path.
QTreeWidgetItem* Find(QTreeWidget* tree, const QStringList& path) {
    QTreeWidgetItem* node = nullptr;
    for (const QString& part : path) {
        QTreeWidgetItem* next = nullptr;
        const int n = node ? node->childCount() : tree->topLevelItemCount();
        for (int i = 0; i < n && !next; ++i) {
            QTreeWidgetItem* c = node ? node->child(i) : tree->topLevelItem(i);
            if (c->text(0) == part)
                next = c;
        }
        if (!next)
            return nullptr;
        node = next;
    }
    return node;
}

// Counted from the start of the caret's line, whereas position() counts from the start of the
// text; the two agree while the text has a single line.
int CaretColumn(QPlainTextEdit* memo) {
    return memo->textCursor().positionInBlock();
}

} // namespace

TEST(ScriptEditor, TabAndEnterIndent) {
    TFScriptEdit editor;
    editor.SetScriptText(TFScriptEdit::NewScriptText(), TFScriptEdit::kNewScriptCaret);
    EXPECT_EQ(editor.Panels[0]->text(), "L: 1");
    EXPECT_EQ(editor.Panels[1]->text(), "C: 3");
    editor.SetScriptText("    x", 4);
    QTest::keyClick(editor.meScript, Qt::Key_Tab); // column 4: two blanks to column 6
    EXPECT_EQ(editor.meScript->toPlainText(), "      x");
    // From column 0 the same key gives three blanks, so the stops seen here, 3 and 6, are
    // multiples of three.
    editor.SetScriptText("x", 0);
    QTest::keyClick(editor.meScript, Qt::Key_Tab);
    EXPECT_EQ(editor.meScript->toPlainText(), "   x");
    // Offset 19 is the end of the text: 6 for "begin" and its line break, 6 blanks, 7 for "a :=
    // 1;". Enter repeats the indent of the line being left.
    editor.SetScriptText("begin\n      a := 1;", 19);
    QTest::keyClick(editor.meScript, Qt::Key_Return);
    // ScriptText() gives CR LF line ends even though the text was set with bare LF.
    EXPECT_EQ(editor.ScriptText(), "begin\r\n      a := 1;\r\n      ");
    // The caret is on the third line, after its six blanks, so both panel figures count from 0.
    EXPECT_EQ(editor.Panels[0]->text(), "L: 2");
    EXPECT_EQ(editor.Panels[1]->text(), "C: 6");
}

TEST(ScriptEditor, F9ListsMessagesAndAClickMovesTheCaret) {
    TFScriptEdit editor;
    editor.show();
    editor.SetScriptText("begin\n   WriteText(x)\nend.");
    QTest::keyClick(&editor, Qt::Key_F9);
    // The heading, a blank row and at least one message; item(2) below would be null with fewer.
    ASSERT_GE(editor.liError->count(), 3);
    EXPECT_EQ(editor.liError->item(0)->text(), "La syntaxe est incorrecte");
    EXPECT_EQ(editor.liError->item(1)->text(), "");
    const QString line = editor.liError->item(2)->text();
    // Messages start with the position in hexadecimal: 0x13 is 19, made of 6 for the first line
    // with its break, 3 blanks and 10 for "WriteText(", which is the x.
    EXPECT_TRUE(line.startsWith("0013 ")) << line.toStdString();
    emit editor.liError->itemClicked(editor.liError->item(2));
    EXPECT_EQ(editor.meScript->textCursor().position(), 0x13);

    // A position past FFFF has five digits: all of them are read.
    editor.SetScriptText(QString(0x10100, u' ') + "x", 0);
    // The indexes below count on SetScriptText having emptied the list. 0x1000A is 65546, inside
    // the 65793 characters of the text; reading four digits would give 0x1000, or 4096.
    editor.liError->addItems({"a", "", "1000A message", "zzzz message"});
    emit editor.liError->itemClicked(editor.liError->item(2));
    EXPECT_EQ(editor.meScript->textCursor().position(), 0x1000A);
    emit editor.liError->itemClicked(editor.liError->item(3)); // not a number: nothing moves
    EXPECT_EQ(editor.meScript->textCursor().position(), 0x1000A);
    // Row 0 holds "a", itself a hexadecimal number, 10; the caret would go there if the heading
    // were parsed like a message.
    emit editor.liError->itemClicked(editor.liError->item(0)); // the heading lines move nothing
    EXPECT_EQ(editor.meScript->textCursor().position(), 0x1000A);
    editor.meScript->insertPlainText("y"); // every change empties the messages
    EXPECT_EQ(editor.liError->count(), 0);

    editor.SetScriptText("Begin\r\n   WriteText('a');\r\nEnd.");
    editor.bt_Compile->click();
    EXPECT_EQ(editor.liError->item(0)->text(), "La syntaxe est correcte");
}

TEST(ScriptEditor, ValidateAsksForAnIncorrectScript) {
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    TFScriptEdit editor;
    editor.SetScriptText("begin");
    // Pushed before the click, because the question is asked and answered while click() runs.
    answers.push(dialogs::mrNo);
    editor.bt_Valide->click();
    // Rejected is 0, which is also a dialog's initial result, so this shows that No did not accept
    // the script, not that the window closed.
    EXPECT_EQ(editor.result(), QDialog::Rejected);
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_EQ(answers.shown()[0].text,
              QString::fromUtf8("La syntaxe du script est incorrecte...\nVoulez-vous valider malgr\xc3\xa9 cela ?"));
    answers.push(dialogs::mrYes);
    editor.bt_Valide->click();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
}

TEST(ScriptEditor, FieldSelectorInsertsAccessesAndCalls) {
    TReportData data;
    // The part before a colon becomes a group node and the rest its leaf, as with "Etat
    // civil:Naissance"; a name without a colon goes under "Pêle-Mêle".
    data.SingleFields.push_back(std::make_unique<TChamp>("Commune", 'C'));
    data.SingleFields.push_back(std::make_unique<TChamp>("Etat civil:Naissance", 'D'));
    data.SingleFields.push_back(std::make_unique<TChamp>("Photo", 'W')); // not offered
    auto liste = std::make_unique<TListe>();
    liste->Name = "L'liste";
    // The raw pointer to the list stays valid after the move below: moving a unique_ptr hands over
    // the object without relocating it.
    liste->Fields.push_back(std::make_unique<TChamp>("Age", 'N', liste.get()));
    data.Lists.push_back(std::move(liste));
    data.Variables.push_back(std::make_unique<TChamp>("_Variables:Page", 'N'));

    TFScriptEdit editor;
    editor.FillFieldTree(TScriptKind::Objet, data);
    QTreeWidget* tree = editor.tvChamps;
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "_Variables");
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "Champs uniques");
    EXPECT_NE(Find(tree, {"Champs uniques", QString::fromUtf8("P\xc3\xaale-M\xc3\xaale"), "Commune"}),
              nullptr);
    EXPECT_EQ(Find(tree, {"Champs uniques", QString::fromUtf8("P\xc3\xaale-M\xc3\xaale"), "Photo"}),
              nullptr);
    EXPECT_NE(Find(tree, {"_Variables", "Page"}), nullptr);
    EXPECT_EQ(Find(tree, {"Fonctions", "Ecriture"}), nullptr); // a script object writes nothing
    ASSERT_NE(Find(tree, {"Fonctions", "Manipulation d'objets", "HideObject"}), nullptr);

    editor.SetScriptText("", 0);
    emit tree->itemDoubleClicked(Find(tree, {"Champs uniques", "Etat civil", "Naissance"}), 0);
    emit tree->itemDoubleClicked(
        Find(tree, {"Cumuls", "L'liste", QString::fromUtf8("P\xc3\xaale-M\xc3\xaale"), "Age"}), 0);
    emit tree->itemDoubleClicked(
        Find(tree, {"Fonctions", QString::fromUtf8("Manipulation de cha\xc3\xaenes"), "Copy"}), 0);
    // The three insertions follow one another at the caret. The date field gives GetValueDate, the
    // numeric list field under "Cumuls" gives GetCumulDbl with list and field joined by "::", and
    // the apostrophe of "L'liste" is doubled inside the Pascal literal.
    EXPECT_EQ(editor.meScript->toPlainText(),
              "GetValueDate('Etat civil:Naissance')GetCumulDbl('L''liste::Age')Copy(,,)");
    // The last three characters are ",,)", so the caret sits just after the opening parenthesis,
    // ready for the first argument.
    EXPECT_EQ(CaretColumn(editor.meScript), editor.meScript->toPlainText().size() - 3);
    // Making a function the current item is enough to show its signature; nothing is inserted.
    tree->setCurrentItem(Find(tree, {"Fonctions", "Formatage", "FormatFloat"}));
    EXPECT_EQ(editor.Panels[2]->text(), " FormatFloat(Format: String; Value: Double): String");

    // Filling again replaces the earlier content: the object functions disappear and the writing
    // functions come in.
    editor.FillFieldTree(TScriptKind::Champ, data);
    EXPECT_NE(Find(editor.tvChamps, {"Fonctions", "Ecriture", "WriteText"}), nullptr);
    EXPECT_EQ(Find(editor.tvChamps, {"Fonctions", "Manipulation d'objets"}), nullptr);

    editor.show();
    // Checked means that the field panel is hidden, so the first click hides it and the second
    // brings it back.
    editor.bt_InsChamp->click();
    EXPECT_TRUE(editor.Panel3->isHidden());
    EXPECT_TRUE(editor.bt_InsChamp->isChecked());
    editor.bt_InsChamp->click();
    EXPECT_FALSE(editor.Panel3->isHidden());
    EXPECT_FALSE(editor.bt_InsChamp->isChecked());
}

TEST(ScriptEditor, PasswordPromptChecksTheConfirmation) {
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    {
        TFPwd with(true), without(false);
        EXPECT_EQ(with.height(), 134);
        EXPECT_EQ(without.height(), 89);
        EXPECT_TRUE(without.edPwd2->isHidden());
        EXPECT_EQ(with.edPwd->maxLength(), 250);
    }
    QString password = "ancien";
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TFPwd*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        // The confirmation starts with the current password, so changing the first field alone
        // makes the two differ.
        EXPECT_EQ(form->edPwd2->text(), "ancien");
        form->edPwd->setText("neuf");
        form->bt_Valide->click(); // the confirmation differs: an error box, the prompt stays
        EXPECT_TRUE(form->isVisible());
        form->edPwd2->setText("neuf");
        form->bt_Valide->click();
    });
    EXPECT_TRUE(AskPassword(true, password));
    EXPECT_EQ(password, "neuf");
    // No answer was pushed for this box, which merely informs; the responder records it all the
    // same.
    EXPECT_EQ(answers.texts(),
              QStringList(QString::fromUtf8("Le mot de passe et sa confirmation\nsont diff\xc3\xa9rents.")));
    // Cancelling returns false and leaves the caller's password as it was.
    AnswerPassword(QString(), true);
    EXPECT_FALSE(AskPassword(false, password));
    EXPECT_EQ(password, "neuf");
}

TEST(ScriptsWindow, IdsLimitAndProtection) {
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    TDocument doc;
    TObjet objet(okScript);
    objet.Name = "Masque";
    // Added in the order 1, 0, so that a list in insertion order would fail the check of the first
    // row.
    objet.AddScript(1, "begin end.", QString());
    objet.AddScript(0, "begin WriteText('zero') end.", QString());
    TFScriptGlobal window;
    int edits = 0;
    // Acts as an editor closed with OK and counts its calls. The caret check holds for new
    // scripts, so another callback is installed before Modify is used.
    window.EditScript = [&](QString& text, QString&, int caret) {
        ++edits;
        EXPECT_EQ(caret, TFScriptEdit::kNewScriptCaret);
        text = "begin end.";
        return true;
    };
    window.SetObjet(&objet, &doc);
    ASSERT_EQ(window.li_Scripts->count(), 2);
    EXPECT_EQ(window.li_Scripts->item(0)->text(), "Script 000"); // sorted by id
    EXPECT_EQ(window.meScript->toPlainText(), "begin WriteText('zero') end.");
    EXPECT_TRUE(window.bt_Supp->isEnabled());

    answers.push(dialogs::mrYes);
    window.bt_Supp->click();
    EXPECT_EQ(answers.texts().back(), "Confirmez-vous la suppression du Script  000 ?");
    EXPECT_EQ(objet.Scripts.size(), 1u);
    EXPECT_TRUE(doc.Modified);
    window.bt_Nouveau->click();
    // New scripts are appended to Scripts whatever their id, hence back(), while the window's list
    // is sorted.
    EXPECT_EQ(objet.Scripts.back()->Id, 0); // the lowest free id again

    // 254 scripts with one gap: the new one takes it; at 255 the window refuses.
    objet.Scripts.clear();
    // Ids 0 to 254 without 100 make 254 scripts, so one more fills the gap and reaches 255.
    for (int id = 0; id < 255; ++id)
        if (id != 100)
            objet.AddScript(quint8(id), "begin end.", QString());
    // Scripts was refilled directly, so the window is given the object again to rebuild its list.
    window.SetObjet(&objet, &doc);
    window.bt_Nouveau->click();
    EXPECT_EQ(objet.Scripts.back()->Id, 100);
    EXPECT_EQ(window.li_Scripts->currentItem()->text(), "Script 100");
    const int before = edits;
    // Drops the boxes recorded so far; the comparison below then sees the two refusals alone. An
    // unchanged edits count shows that both came before any editor call.
    answers.clear();
    window.bt_Nouveau->click();
    window.btDupliq->click();
    EXPECT_EQ(edits, before);
    EXPECT_EQ(answers.texts(),
              QStringList({"Limite atteinte...\nVous ne pouvez plus ajouter de script.",
                           "Limite atteinte...\nVous ne pouvez plus ajouter de script."}));

    // A protected script is shown, but changed only with its password.
    objet.Scripts.clear();
    objet.AddScript(0, "begin HideObject('Titulaire') end.", "Secret");
    window.SetObjet(&objet, &doc);
    EXPECT_EQ(window.meScript->toPlainText(), "begin HideObject('Titulaire') end.");
    window.EditScript = [&](QString& text, QString& password, int) {
        text = "begin end.";
        password.clear(); // the editor's lock emptied: no more protection
        return true;
    };
    answers.clear();
    AnswerPassword("secret"); // the case counts
    window.bt_Modifie->click();
    EXPECT_EQ(answers.texts(),
              QStringList("Mot de passe incorrect.\nModification du script impossible."));
    EXPECT_EQ(objet.Scripts[0]->ScriptText, "begin HideObject('Titulaire') end.");
    // Deletion needs a Yes and the password: with a wrong password the Yes is not enough and the
    // script stays.
    answers.push(dialogs::mrYes);
    AnswerPassword("x");
    window.bt_Supp->click();
    EXPECT_EQ(answers.texts().back(), "Mot de passe incorrect.\nSuppression du script impossible.");
    EXPECT_EQ(objet.Scripts.size(), 1u);
    // With the right password the callback runs, and both the new text and the emptied password
    // are stored in the script.
    AnswerPassword("Secret");
    window.bt_Modifie->click();
    EXPECT_EQ(objet.Scripts[0]->ScriptText, "begin end.");
    EXPECT_TRUE(objet.Scripts[0]->Password.isEmpty());

    window.sa_Nom->setText("Renomme");
    EXPECT_EQ(window.sa_Nom->text(), "Renomme");
}

// The picture of the editor showing a syntax error, for the designer gallery.
TEST(ScriptEditor, GalleryPicture) {
    TReportData data;
    data.SingleFields.push_back(std::make_unique<TChamp>("DateInhumation", 'D'));
    data.SingleFields.push_back(std::make_unique<TChamp>("Titulaire", 'C'));
    TFScriptEdit editor;
    editor.FillFieldTree(TScriptKind::Champ, data);
    editor.tvChamps->expandAll();
    // The call to YearOf lacks its closing parenthesis, which produces the message wanted in the
    // picture.
    editor.SetScriptText("var age: Integer;\r\nBegin\r\n   age := YearOf(GetValueDate('DateInhumation')\r\n"
                         "   WriteText(IntToStr(age) + ' ans');\r\nEnd.");
    editor.resize(900, 560);
    editor.show();
    editor.bt_Compile->click();
    ASSERT_GE(editor.liError->count(), 3);
    emit editor.liError->itemClicked(editor.liError->item(2));
    // Lets pending layout and paint events run before the window is grabbed.
    QApplication::processEvents();
    const QImage image = editor.grab().toImage();
    ASSERT_FALSE(image.isNull());
    const QString folder = qEnvironmentVariableIsSet("KALMORA_GALLERY_DIR")
                               ? qEnvironmentVariable("KALMORA_GALLERY_DIR")
                               : QDir::currentPath() + "/gallery";
    // QImage::save does not create folders; mkpath also succeeds when the folder already exists.
    QDir().mkpath(folder);
    EXPECT_TRUE(image.save(folder + "/script-editor.png"));
}

TEST(ScriptWindows, TakeTheRunsLookWhenARunIsOpen) {
    {
        // Without a run the windows keep the default look.
        ASSERT_FALSE(Globals().Param);
        TFPwd plain(false, nullptr);
        EXPECT_NE(plain.palette().color(QPalette::Window), QColor(255, 0, 0));
    }
    // Set before the three windows are constructed, so that the run is already open when they are
    // built.
    Globals().Param = std::make_unique<TParam>();
    Globals().Param->BackgroundColour = 0x0000FF; // red, as a 0x00BBGGRR value
    TFPwd pwd(false, nullptr);
    TFScriptGlobal global(nullptr);
    TFScriptEdit edit(nullptr);
    // The list type is spelled out because the three pointers have different types, from which no
    // common one would be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{&pwd, &global, &edit})
        EXPECT_EQ(w->palette().color(QPalette::Window), QColor(255, 0, 0)) << w->objectName().toStdString();
    // Param is global and outlives this case; left set, it would fail the first assertion when the
    // case is repeated.
    Globals().Param.reset();
}
