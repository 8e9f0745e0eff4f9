/*
 * Exercises the message box at two levels: the form itself, for button places and keys, and the
 * component that asks questions and shows waits through it. Blocking questions are answered from
 * inside their own event loop by a zero-delay timer, or by scripted answers that must be queued
 * before the call. Waits and progress return at once and leave the box open, so the last test
 * follows one component through successive states and clicks another window's button to see
 * whether input gets through.
 */
#include "ImgBtn.h"
#include "QrvMsg.h"
#include "UMessage.h"

#include "Dialogs.h"
#include "KalmoraGuiApp.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace querydesk;

// Kinds are matched without regard to case: mixed spellings are laid out here, and the next test
// passes the same kinds in capitals.
TEST(MessageBox, ButtonPlacesPerKind) {
    struct Case {
        const char* kind;
        int oui, non, annuler; // -1: hidden
        const char* nonCaption;
    } cases[] = {
        {"OK", -1, 174, -1, "Ok"},
        {"ouinon", 61, 287, -1, "Non"},
        {"Confirmer", 36, 174, 312, "Non"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TF_Message box;
        box.Layout(c.kind);
        // The box is never shown, so isVisible() would be false for every button; isVisibleTo()
        // tells whether a button would appear along with the box.
        auto place = [&](commun::TImgBtn* b) { return b->isVisibleTo(&box) ? b->x() : -1; };
        EXPECT_EQ(place(box.Bt_Oui), c.oui);
        EXPECT_EQ(place(box.Bt_Non), c.non);
        EXPECT_EQ(place(box.Bt_Annuler), c.annuler);
        EXPECT_EQ(box.Bt_Non->Caption(), c.nonCaption);
        EXPECT_EQ(box.Bt_Non->y(), 171);
    }
}

TEST(MessageBox, EnterAndEscapePerKind) {
    struct Case {
        const char* kind;
        int key;
        int result; // -1: still open
    } cases[] = {
        {"OUINON", Qt::Key_Escape, 7},    {"OUINON", Qt::Key_Return, 6},
        {"CONFIRMER", Qt::Key_Escape, 2}, {"CONFIRMER", Qt::Key_Return, 6},
        {"OK", Qt::Key_Escape, 1},        {"OK", Qt::Key_Return, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.key));
        int result = -1;
        bool stillOpen = false;
        // Queued before ShowModal because that call blocks; the timer then fires inside the modal
        // loop, where the box is the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<TF_Message*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            QTest::keyClick(box, Qt::Key(c.key));
            QApplication::processEvents();
            stillOpen = box->isVisible();
            // A key that closes nothing would leave ShowModal blocked for good. Ending with 99, a
            // result no row expects, turns that into a failed comparison.
            if (stillOpen)
                box->done(99);
        });
        result = TQrvMsg::ShowModal(c.kind, "Titre", "Texte");
        if (c.result == -1) {
            EXPECT_TRUE(stillOpen);
            EXPECT_EQ(result, 99);
        } else
            EXPECT_EQ(result, c.result);
    }
}

TEST(MessageBox, ComponentAnsweredThroughTheDialogsLayer) {
    dialogs::ScriptedResponder answers;
    // Declared after the responder it points to, so it is destroyed first.
    dialogs::ScopedResponder scope(&answers);
    QApplication::setApplicationName("QuerydeskV2");
    TQrvMsg msg;
    answers.push(dialogs::mrNo);
    EXPECT_EQ(msg.OuiNon("Suppression", "Voulez-vous supprimer"), dialogs::mrNo);
    answers.push(dialogs::mrCancel);
    EXPECT_EQ(msg.Confirmer("", "Enregistrer ?"), dialogs::mrCancel);
    msg.Info("", "Terminé");
    // Info is recorded too, though no answer was queued for it. The count is asserted because the
    // next lines index the list.
    ASSERT_EQ(answers.shown().size(), 3);
    EXPECT_EQ(answers.shown()[1].title, "QuerydeskV2"); // an empty title: the application's
    EXPECT_EQ(answers.shown()[1].results, QList<int>({6, 7, 2}));
    EXPECT_EQ(answers.shown()[2].results, QList<int>({1}));
}

// On a real display the program's own box is shown before the scripted answer, its text readable.
TEST(MessageBox, EveryKindShowsItsTextOnScreen) {
    KALMORA_REQUIRE_DISPLAY();
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    TQrvMsg msg;
    msg.Info("Document", "Aucun document");
    msg.OuiNon("Suppression", "Voulez-vous supprimer la requête ?");
    msg.Confirmer("Requête", "Enregistrer les modifications ?");
    ASSERT_EQ(answers.seen().size(), 3);
    for (const dialogs::Seen& s : answers.seen()) {
        ASSERT_FALSE(s.picture.isNull()) << s.text.toStdString();
        EXPECT_EQ(s.picture.size(), QSize(450, 200)) << "the program's own box";
        EXPECT_TRUE(dialogs::readable(s.picture, s.textArea)) << s.text.toStdString();
    }
}

TEST(MessageBox, WaitAndProgressRefuseOtherInput) {
    TQrvMsg msg;
    // Without an open box, a progress step neither opens one nor makes the component busy.
    msg.Progress("rien", 3); // no box: nothing
    EXPECT_FALSE(msg.Busy());

    QWidget other;
    auto* command = new QPushButton("Ouvrir", &other);
    other.show();
    QSignalSpy clicks(command, &QPushButton::clicked);
    msg.Wait("Chargement", "Veuillez patienter...", true);
    ASSERT_TRUE(msg.Busy());
    QTest::mouseClick(command, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 0) << "a second command during a wait is refused";
    TF_Message* box = msg.Box();
    EXPECT_EQ(box->Bt_Non->Caption(), "&Annuler");
    // The click only raises Cancelled; the box stays until StopWait, so a waiting task has to look
    // at the flag itself.
    box->Bt_Non->Click();
    EXPECT_TRUE(msg.Cancelled);
    EXPECT_TRUE(box->isVisible()) << "cancelling a wait leaves the box open";
    // A second Wait on the open box clears the earlier cancellation.
    msg.Wait("Chargement", "encore", false);
    EXPECT_FALSE(msg.Cancelled);
    msg.StopWait();
    EXPECT_FALSE(msg.Busy());
    QTest::mouseClick(command, Qt::LeftButton);
    // The same click now counts, which shows that the earlier zero came from the wait and not from
    // a missed button.
    EXPECT_EQ(clicks.count(), 1);

    // A window that the waiting task opens modally (a question) still takes the clicks.
    msg.Wait("Chargement", "Veuillez patienter...");
    {
        QDialog question;
        auto* ok = new QPushButton("Ok", &question);
        QObject::connect(ok, &QPushButton::clicked, &question, &QDialog::accept);
        bool reached = false;
        QTimer::singleShot(0, &question, [&] {
            QTest::mouseClick(ok, Qt::LeftButton);
            // Accepting hides the dialog, so a hidden dialog means the click arrived. If it did
            // not, the reject that follows still ends exec().
            reached = !question.isVisible();
            question.reject(); // never left open
        });
        question.exec();
        EXPECT_TRUE(reached) << "a question opened during a wait cannot be answered";
        QTest::mouseClick(command, Qt::LeftButton);
        EXPECT_EQ(clicks.count(), 1) << "the other windows stay refused";
    }
    msg.StopWait();

    msg.InitProgress("Suppression des vues", "", 0);
    // A maximum of 0 falls back to 100.
    EXPECT_EQ(msg.Box()->ProgressBar1->maximum(), 100);
    msg.Progress("V_DUREE", 40);
    EXPECT_EQ(msg.Box()->Lib_Texte->text(), "V_DUREE");
    EXPECT_EQ(msg.Box()->ProgressBar1->value(), 40);
    msg.Progress("", 50);
    // An empty text keeps the previous one, here V_DUREE.
    EXPECT_EQ(msg.Box()->Lib_Texte->text(), "V_DUREE");
    // A modal box closes the open progress box first.
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    msg.Info("Fin", "Terminé");
    EXPECT_FALSE(msg.Busy());
}
