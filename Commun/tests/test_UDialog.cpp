/*
 * Exercises a message box through its kind number (0 asks with two buttons, 1 with three, 2
 * informs with OK alone), its title and its text. Prepare fills in and lays out the box without
 * waiting for a reply, so the layout, clipboard and scrolling tests read the widgets straight
 * after it. Execute also waits for a result, which comes either from a key press queued beforehand
 * or from a ScriptedResponder that a ScopedResponder puts in place for the length of a test.
 */
#include "UDialog.h"

#include "Dialogs.h"
#include "ImgBtn.h"
#include "KalmoraGuiApp.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using commun::TFDialog;

// The same box goes through the three kinds in turn, so each Prepare has to undo what the previous
// kind hid, renamed or moved. Places are counted from the right edge of Panel2 in steps of 90, and
// the rightmost button is the one that refuses or closes.
TEST(TFDialog, ButtonsOfEachKind) {
    TFDialog d;
    const int cw = d.Panel2->width();
    d.Prepare(2, "Info", "Texte");
    // isVisibleTo asks whether the button would appear if the box did; isVisible would be false
    // for every button here, since the box is never shown.
    EXPECT_FALSE(d.Bt_Oui->isVisibleTo(&d));
    EXPECT_TRUE(d.Bt_Non->isVisibleTo(&d));
    // Kind 2 has no button of its own: it borrows Bt_Non, whose caption must come back to "&Non"
    // for the questions.
    EXPECT_EQ(d.Bt_Non->Caption(), "&OK");
    EXPECT_EQ(d.Bt_Non->x(), cw - 90);
    EXPECT_TRUE(d.Bt_Non->Default());
    d.Prepare(0, "Question", "Texte");
    EXPECT_EQ(d.Bt_Non->Caption(), "&Non");
    EXPECT_EQ(d.Bt_Non->x(), cw - 90);
    EXPECT_EQ(d.Bt_Oui->x(), cw - 180);
    EXPECT_FALSE(d.Bt_Annuler->isVisibleTo(&d));
    EXPECT_TRUE(d.Bt_Non->Cancel);
    d.Prepare(1, "Question", "Texte");
    EXPECT_EQ(d.Bt_Annuler->x(), cw - 90);
    EXPECT_EQ(d.Bt_Non->x(), cw - 180);
    EXPECT_EQ(d.Bt_Oui->x(), cw - 270);
    EXPECT_TRUE(d.Bt_Annuler->Cancel);
}

TEST(TFDialog, KeysCloseWithTheirResults) {
    // The flag is static and outlives this box, so it is put back at the end of the test for those
    // that follow.
    TFDialog::AlwaysShowWindow = true;
    TFDialog d;
    // Execute returns only when the box closes, so the key is queued first; the zero timer fires
    // once the event loop inside Execute runs.
    QTimer::singleShot(0, &d, [&] { QTest::keyClick(&d, Qt::Key_Escape); });
    EXPECT_EQ(d.Execute(0, "Question", "Sûr ?"), dialogs::mrNo);
    QTimer::singleShot(0, &d, [&] { QTest::keyClick(&d, Qt::Key_Return); });
    EXPECT_EQ(d.Execute(0, "Question", "Sûr ?"), dialogs::mrYes);
    QTimer::singleShot(0, &d, [&] { QTest::keyClick(&d, Qt::Key_Return); });
    // The button pressed is again Bt_Non, yet for kind 2 the result must be mrOk and not mrNo.
    EXPECT_EQ(d.Execute(2, "Information", "Fini"), dialogs::mrOk);
    QTimer::singleShot(0, &d, [&] { QTest::keyClick(&d, Qt::Key_Escape); });
    EXPECT_EQ(d.Execute(1, "Question", "Sûr ?"), dialogs::mrCancel);
    TFDialog::AlwaysShowWindow = false;
}

TEST(TFDialog, RoutedToTheDialogsLayerWhenScripted) {
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    // One answer for two calls: the first Execute uses up mrNo, the second finds the queue empty.
    answers.push(dialogs::mrNo);
    TFDialog d;
    EXPECT_EQ(d.Execute(0, "Question", "\r\n\r\nVoulez-vous vous reconnecter ?"), dialogs::mrNo);
    EXPECT_EQ(d.Execute(2, "Information", "Fini"), dialogs::mrOk); // default of kind 2
    // ASSERT and not EXPECT, because the next lines index into the list.
    ASSERT_EQ(answers.shown().size(), 2);
    EXPECT_EQ(answers.shown()[0].title, "Question");
    EXPECT_EQ(answers.shown()[0].buttons, QStringList({"&Oui", "&Non"}));
}

TEST(TFDialog, ClipboardTextAndCtrlC) {
    TFDialog d;
    d.Prepare(2, "Erreur", "Message");
    // The dashes are as long as the title with two blanks on each side: "Erreur" has 6 letters, so
    // 6 + 4 = 10.
    EXPECT_EQ(d.ClipboardText(), "----------\r\n  Erreur  \r\n----------\r\nMessage");
    // A known text goes in first, so that Ctrl+Shift+C can be seen to leave the clipboard alone.
    QGuiApplication::clipboard()->setText("avant");
    QTest::keyClick(&d, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "avant");
    QTest::keyClick(&d, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), d.ClipboardText());
}

TEST(TFDialog, LongMessageScrollsFromTheTop) {
    TFDialog d;
    QString text;
    for (int i = 0; i < 60; ++i)
        text += QString("Ligne %1\r\n").arg(i);
    d.Prepare(2, "Long", text);
    // The scroll check depends on this: if the text fitted, the bar would have no range,
    // setValue(50) would stay at 0 and the last expectation would prove nothing.
    EXPECT_GT(d.Lb_Text->height(), d.ScrollBox1->viewport()->height());
    d.ScrollBox1->verticalScrollBar()->setValue(50);
    d.Prepare(2, "Long", text);
    EXPECT_EQ(d.ScrollBox1->verticalScrollBar()->value(), 0);
}

// On a real display the box is shown before the scripted answer: its message must be there to
// read, not a flat band (the scroll area's viewport paints the message's background).
TEST(TFDialog, EveryKindShowsItsTextOnScreen) {
    KALMORA_REQUIRE_DISPLAY();
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    TFDialog d;
    d.Execute(0, "Question", "Voulez-vous valider le bordereau ?");
    d.Execute(1, "Question", "Enregistrer les modifications ?");
    d.Execute(2, "Erreur", "Vous n'avez pas les droits suffisants.");
    ASSERT_EQ(answers.seen().size(), 3);
    for (const dialogs::Seen& s : answers.seen()) {
        // Stops at a null picture, since the checks below sample its pixels.
        ASSERT_FALSE(s.picture.isNull()) << s.text.toStdString();
        EXPECT_EQ(s.textArea.size(), d.ScrollBox1->viewport()->size());
        EXPECT_TRUE(dialogs::readable(s.picture, s.textArea)) << s.text.toStdString();
        // The message's background, not black, around the text.
        EXPECT_EQ(s.picture.pixelColor(s.textArea.bottomLeft() + QPoint(4, -4)), QColor("#F7F7EF"))
            << s.text.toStdString();
    }
}

// The box's title and message read whole at their own fonts, for each kind and for a message
// of many lines or of one long sentence: off screen, and on the display pass at scale 1 and
// then 2.
TEST(TFDialog, EveryLabelReadsWhole) {
    QString lines;
    for (int i = 0; i < 30; ++i)
        lines += QString("Ligne %1\r\n").arg(i);
    const struct {
        int kind;
        const char* title;
        QString message;
    } cases[] = {
        {0, "Question", "Voulez-vous valider le bordereau ?"},
        {1, "Question", "Enregistrer les modifications ?"},
        {2, "Erreur", "Vous n'avez pas les droits suffisants."},
        {2, "Information", "\r\n\r\nVoulez-vous vous reconnecter ?"},
        {2, "Mise à jour de base",
         "La base de données n'a pas pu être ouverte : vérifiez le chemin de la base, les droits "
         "de l'utilisateur sur le dossier et que personne d'autre ne la met à jour en ce moment."},
        {2, "Long", lines},
    };
    TFDialog d;
    for (const auto& c : cases) {
        d.Prepare(c.kind, QString::fromUtf8(c.title), c.message);
        // Prepare alone does not show the box, and the labels are checked only once the window is
        // exposed.
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        EXPECT_TRUE(kalmora::test::LabelsReadable(&d)) << c.message.toStdString();
        // Hidden after each case so that the next one is shown afresh with its new layout.
        kalmora::test::HideWindow(&d);
    }
    // Other platforms, such as offscreen, end with the pass above; only xcb goes on to the scaled
    // screen.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        KALMORA_ON_SCALED_SCREEN("2");
    }
}
