// The edit control with buttons: the decimal filter and the reformatting as tables of cases,
// then the widget typed into with QTest (French settings: "," is the separator).
#include "QVEditButton.h"
#include "KalmoraGuiApp.h"

#include <QApplication>
#include <QClipboard>
#include <QLocale>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace homepanel;

namespace {

// The default locale is process-wide and only affects QLocale objects made afterwards, so it is
// set here, before a test builds a widget or formats a number.
QApplication& app() {
    QApplication& a = kalmora::test::GuiApplication("homepanel_gui_tests");
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    return a;
}

// One row holds the field's state and one key, then the expected result. When after is "=",
// caretAfter is not compared, because the test checks the caret only for keys the filter handled.
struct DecimalCase {
    const char* text;
    int caret, selection;
    char key;
    bool negatives;
    int precision;
    const char* after; // text afterwards ("=" unchanged, the key passed on)
    int caretAfter;
    const char* message;
};

} // namespace

TEST(EditButtonRules, DecimalFilter) {
    app();
    // The minus key toggles the sign wherever the caret stands, and the caret shifts with the
    // text: "12" at 2 becomes "-12" at 3, and "-12" at 3 becomes "12" at 2. A separator with no
    // digit before it gets a zero, so "-" gives "-0," with the caret at 3. The precision limit
    // counts only behind the separator: with precision 1, a 7 typed into "1,5" is refused at caret
    // 3 and passed on at caret 0.
    const DecimalCase cases[] = {
        {"", 0, 0, ',', false, 2, "0,", 2, ""},
        {"", 0, 0, '.', false, 2, "0,", 2, ""},
        {"-", 1, 0, ',', true, 2, "-0,", 3, ""},
        {"1,5", 3, 0, ',', false, 2, "=", 3, "Vous ne pouvez entrer qu'un seul séparateur décimal."},
        {"12", 2, 0, 'a', false, 2, "=", 2, "Vous ne pouvez entrer qu'un nombre dans ce champ."},
        {"12", 2, 0, '-', false, 2, "=", 2, "Vous ne pouvez entrer qu'un nombre dans ce champ."},
        {"12", 2, 0, '-', true, 2, "-12", 3, ""},
        {"-12", 3, 0, '-', true, 2, "12", 2, ""},
        {"", 0, 0, '-', true, 2, "-", 1, ""},
        {"-", 1, 0, '-', true, 2, "", 0, ""},
        {"1,5", 3, 0, '7', true, 1, "=", 3, "Vous ne pouvez entrer que 1 décimale."},
        {"1,25", 4, 0, '7', true, 2, "=", 4, "Vous ne pouvez entrer que 2 décimales."},
        {"1,5", 0, 0, '7', true, 1, "=", 0, ""}, // before the separator: free
        {"1,5", 3, 0, '\b', true, 1, "=", 3, ""},
    };
    for (const DecimalCase& c : cases) {
        TDecimalKey k;
        k.Text = QString::fromUtf8(c.text);
        k.Caret = c.caret;
        k.Selection = c.selection;
        k.Key = QLatin1Char(c.key);
        FilterDecimalKey(k, c.negatives, c.precision, QLatin1Char(','));
        SCOPED_TRACE(std::string(c.text) + " + " + c.key);
        const bool unchanged = QString(c.after) == "=";
        // A refused key and a key passed on both leave Handled false and the text unchanged. Only
        // Refused and its message tell them apart: backspace in "1,5" is passed on, while a second
        // comma is refused.
        EXPECT_EQ(k.Refused, !QString(c.message).isEmpty());
        EXPECT_EQ(k.Message, QString::fromUtf8(c.message));
        EXPECT_EQ(k.Handled, !unchanged);
        EXPECT_EQ(k.Text, unchanged ? QString::fromUtf8(c.text) : QString::fromUtf8(c.after));
        if (!unchanged) {
            EXPECT_EQ(k.Caret, c.caretAfter);
        }
    }
}

TEST(EditButtonRules, Reformatting) {
    app();
    // Zero counts as empty in both number formats, and text that is no number is cleared.
    // ifCapitalizeAllFirst starts a word after a space but not after a hyphen, hence
    // "Dupont-martin", and keeps leading spaces. ifDecimal drops trailing zeros and turns a point
    // into the comma.
    const struct {
        TInputFormat format;
        const char* in;
        const char* out;
    } cases[] = {
        {ifNumeric, "0042", "42"},       {ifNumeric, "0", ""},       {ifNumeric, "abc", ""},
        {ifCapitalizeFirst, "jEAN dUPONT", "Jean dupont"},
        {ifCapitalizeAllFirst, "  jean DUPONT-martin", "  Jean Dupont-martin"},
        {ifDecimal, "12,50", "12,5"},    {ifDecimal, "0", ""},       {ifDecimal, "x", ""},
        {ifDecimal, "3.25", "3,25"},     {ifNone, " As Is ", " As Is "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReformatText(QString::fromUtf8(c.in), c.format), QString::fromUtf8(c.out)) << c.in;
}

class EditButton : public ::testing::Test {
protected:
    // Qt needs the application object before the first widget, and each test body builds its
    // control straight away.
    void SetUp() override { app(); }
};

TEST_F(EditButton, ButtonsTakeRoomFromTheFieldAndF2Browses) {
    TQVEditButton e;
    e.resize(200, 21);
    e.show();
    // The bare field keeps 4 pixels free on the left and right and 3 above: 200 - 8 = 192 wide.
    EXPECT_EQ(e.Edit()->geometry(), QRect(4, 3, 192, 17));
    int details = 0, deletes = 0;
    e.OnDetailClick = [&](TCustomQVEditButton*) { ++details; };
    e.OnDeleteClick = [&](TCustomQVEditButton*) { ++deletes; };
    e.SetShowDetailButton(true);
    EXPECT_EQ(e.DetailButton()->objectName(), "BT_DETAIL");
    // The buttons stack from the right edge. The detail button starts at 178 and the field shrinks
    // to 170; the delete button then starts at 156 and leaves the field 147.
    EXPECT_EQ(e.DetailButton()->x(), 200 - 20 - 2);
    EXPECT_EQ(e.Edit()->width(), 200 - 22 - 8);
    e.SetShowDeleteButton(true);
    EXPECT_EQ(e.DeleteButton()->x(), 178 - 20 - 2);
    EXPECT_EQ(e.Edit()->width(), 200 - 22 - 23 - 8);
    // F2 goes to the inner field, not to the button, and must still reach OnDetailClick.
    QTest::keyClick(e.Edit(), Qt::Key_F2);
    e.DeleteButton()->click();
    EXPECT_EQ(details, 1);
    EXPECT_EQ(deletes, 1);
    e.SetShowDetailButton(false);
    EXPECT_EQ(e.DetailButton(), nullptr);
    // OnDetailClick is still assigned here, so the count staying at 1 shows that F2 depends on the
    // button being present.
    QTest::keyClick(e.Edit(), Qt::Key_F2);
    EXPECT_EQ(details, 1);

    e.SetShowDetailButton(true);
    // The exemption covers the detail button alone; the delete button is disabled along with the
    // field.
    e.SetButtonAlwaysEnabled(true);
    e.SetEnabled(false);
    EXPECT_FALSE(e.Edit()->isEnabled());
    EXPECT_FALSE(e.DeleteButton()->isEnabled());
    EXPECT_TRUE(e.DetailButton()->isEnabled());
}

TEST_F(EditButton, DecimalFieldTypedIntoAndItsSettings) {
    TQVEditButton e;
    e.SetAllowNegative(true); // before the format: no effect
    e.SetInputFormat(ifDecimal);
    // The early call is dropped, not remembered: choosing the decimal format does not bring it
    // back.
    EXPECT_FALSE(e.AllowNegative());
    e.show();
    e.Edit()->setFocus();
    QTest::keyClick(e.Edit(), ',');
    EXPECT_EQ(e.Text(), "0,");
    EXPECT_EQ(e.Edit()->cursorPosition(), 2);
    // The 5 lands behind the comma because the caret was left at 2. The x is refused and leaves
    // its reason in the balloon.
    QTest::keyClicks(e.Edit(), "5x");
    EXPECT_EQ(e.Text(), "0,5");
    EXPECT_EQ(e.Edit()->BalloonTitle, "Caractère non autorisé");
    EXPECT_EQ(e.Edit()->BalloonText, "Vous ne pouvez entrer qu'un nombre dans ce champ.");
    // "0,5" already holds one decimal, so the new limit blocks the next digit at once.
    e.SetPrecision(1);
    QTest::keyClick(e.Edit(), '7');
    EXPECT_EQ(e.Text(), "0,5");
    EXPECT_EQ(e.Edit()->BalloonText, "Vous ne pouvez entrer que 1 décimale.");

    e.SetAllowNegative(true);
    e.SetText("12");
    e.Edit()->setCursorPosition(2);
    QTest::keyClick(e.Edit(), '-');
    EXPECT_EQ(e.Text(), "-12");
    QTest::keyClick(e.Edit(), '-');
    EXPECT_EQ(e.Text(), "12");
    e.SetText("-3,75");
    // Withdrawing the permission also strips the sign from the text in place. Both decimals
    // survive although the precision is 1, so SetText does not cut to the precision.
    e.SetAllowNegative(false);
    EXPECT_EQ(e.Text(), "3,75");
    // Precision is already 1, so it is raised first to make the second call a real change.
    // Lowering it cuts digits and does not round: "3,75" becomes "3,7", not "3,8".
    e.SetPrecision(2);
    e.SetPrecision(1);
    EXPECT_EQ(e.Text(), "3,7");
    e.SetText("375");
    e.SetPrecision(0); // ignored
    EXPECT_EQ(e.Precision(), 1);
    EXPECT_EQ(e.Text(), "375");
}

TEST_F(EditButton, CapitalisingFieldsAndPaste) {
    TQVEditButton e;
    e.SetInputFormat(ifCapitalizeAllFirst);
    e.show();
    e.Edit()->setFocus();
    QTest::keyClicks(e.Edit(), "jean paul");
    EXPECT_EQ(e.Text(), "Jean Paul");
    e.SetText("");
    QApplication::clipboard()->setText("  marie CLAIRE");
    // Pasted text is reformatted as a whole, so capitals inside a word are lowered too.
    QTest::keyClick(e.Edit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(e.Text(), "  Marie Claire");

    e.SetText("42abc");
    // Changing the format reformats the current text. "42abc" is not a number as a whole, so it is
    // cleared and not cut down to "42"; when typed, only the offending key is dropped.
    e.SetInputFormat(ifNumeric);
    EXPECT_EQ(e.Text(), "");
    QTest::keyClicks(e.Edit(), "4a2");
    EXPECT_EQ(e.Text(), "42");
    e.SetInputFormat(ifUpperCase);
    QTest::keyClicks(e.Edit(), "b");
    EXPECT_EQ(e.Text(), "42B");
    e.SetInputFormat(ifPassword);
    EXPECT_EQ(e.Edit()->echoMode(), QLineEdit::Password);
}
