// The boxes as a user sees them: on a real display each is shown, grabbed, then answered.
#include "Dialogs.h"
#include "KalmoraGuiApp.h"

#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace dialogs;

TEST(DialogsOnScreen, EveryBoxKindShowsItsText) {
    KALMORA_REQUIRE_DISPLAY();
    ScriptedResponder script;
    ScopedResponder use(&script);
    MessageDlg("Attention : le fichier existe déjà.", mtWarning, {mbOK}, 0);
    MessageDlg("Impossible d'ouvrir la base.", mtError, {mbOK}, 0);
    MessageDlg("Traitement terminé.", mtInformation, {mbOK}, 0);
    MessageDlg("Souhaitez-vous vraiment quitter l'application ?", mtConfirmation, mbYesNo, 0);
    MessageDlg("Enregistrer ?", mtConfirmation, mbYesNoCancel, 0);
    ShowMessage("Aucun document");
    MessageBox(nullptr, "Réessayer l'impression ?", "Impression", MB_RETRYCANCEL | MB_ICONWARNING);
    InputBox("Nom", "Nom de la requête :", "Requête 1");
    ASSERT_EQ(script.seen().size(), 8);
    for (const Seen& s : script.seen()) {
        ASSERT_FALSE(s.picture.isNull()) << s.text.toStdString();
        EXPECT_FALSE(s.textArea.isEmpty()) << s.text.toStdString();
        EXPECT_TRUE(readable(s.picture, s.textArea)) << s.text.toStdString();
    }
}

TEST(DialogsOnScreen, AFlatAreaIsNotReadable) {
    QImage flat(40, 20, QImage::Format_RGB32);
    flat.fill(Qt::black);
    EXPECT_FALSE(readable(flat, flat.rect()));
    EXPECT_FALSE(readable(flat, QRect())); // no text area at all
    flat.setPixel(3, 3, qRgb(128, 128, 128));
    flat.setPixel(4, 3, qRgb(255, 255, 255));
    EXPECT_TRUE(readable(flat, flat.rect()));
}

// Escape answers the box's no or cancel, as a user closing the box means.
TEST(DialogsOnScreen, EscapeAnswersNoOrCancel) {
    KALMORA_REQUIRE_DISPLAY();
    struct Case {
        MsgDlgButtons buttons;
        int result;
    };
    const Case cases[] = {
        {mbYesNo, mrNo},
        {mbYesNoCancel, mrCancel},
        {mbOKCancel, mrCancel},
        {MsgDlgButtons{mbOK}, mrOk},
        {MsgDlgButtons{mbRetry, mbCancel}, mrCancel},
    };
    for (const Case& c : cases) {
        QTimer::singleShot(200, [] {
            if (QWidget* box = QApplication::activeModalWidget())
                QTest::keyClick(box, Qt::Key_Escape);
        });
        // A box that ignores Escape is closed with no button (answered as mrCancel).
        QTimer::singleShot(1500, [] {
            if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                box->done(0);
        });
        EXPECT_EQ(MessageDlg("Sûr ?", mtConfirmation, c.buttons, 0), c.result) << c.result;
    }
}
