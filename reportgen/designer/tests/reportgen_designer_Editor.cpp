// The object editor and what it opens: the field picker's format pages (built, stored and read
// back), field conditions on fixture texts, column shares, the XML description, spelling, and
// the editor itself offscreen: fields, conditions and scripts inserted, protected, deleted, and
// the text merged after OK.
#include "ColorBtn.h"
#include "UChamps.h"
#include "UCondiChamp.h"
#include "UEdit.h"
#include "UFGesCondi.h"
#include "UFScriptEdit.h"
#include "UGlobals.h"
#include "UObjetXml.h"
#include "UOptions.h"
#include "UPageFus.h"
#include "USpell.h"
#include "UTailleCol.h"
#include "UThreadFusion.h"
#include "UWPEdit.h"

#include "Cp1252.h"
#include "Dialogs.h"
#include "KalmoraGuiApp.h"
#include "RichText.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextTable>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <functional>

#include <gtest/gtest.h>

using namespace reportgen;
using richtext::InsertPoint;
using richtext::TRichText;

namespace {

// Closes each word of a stored format, as in "min¤trim¤". The same character shows up again as the
// kind of script insertpoints, in "¤Script-001", so its meaning depends on where it stands.
const QString S = QString(QChar(0xA4));

// Gives the picker three tabs to show: the single fields, the list Defunts and the document-wide
// list. The order of the single fields matters, because the merge test reaches Commune as
// SingleFields[1]. "Nom" is in both lists on purpose, so a test has to choose the tab before it
// selects that name.
void FillEditorData(TReportData& data) {
    data.Clear();
    auto single = [&](const char* name, char type, const QString& value) {
        data.SingleFields.push_back(std::make_unique<TChamp>(QString::fromUtf8(name), type));
        data.SingleFields.back()->Value = value;
    };
    single("Defunt", 'C', QStringLiteral("Marcel Durand"));
    single("Commune", 'C', QStringLiteral("Sénas"));
    // Values are plain strings whatever the field's type: the date is eight digits with the year
    // first, the time four digits, and the number has a point as its decimal mark.
    single("DateInhumation", 'D', QStringLiteral("20240312"));
    single("Heure", 'H', QStringLiteral("1430"));
    single("Montant", 'N', QStringLiteral("125.5"));
    auto list = std::make_unique<TListe>();
    list->Name = QStringLiteral("Defunts");
    // Fields get a raw pointer to their list. It stays good after the list is moved into
    // data.Lists, since moving a unique_ptr hands over the pointer and leaves the TListe at the
    // same address.
    for (auto f : {std::pair{'C', "Nom"}, std::pair{'N', "Age"}})
        list->Fields.push_back(
            std::make_unique<TChamp>(QString::fromUtf8(f.second), f.first, list.get()));
    data.Lists.push_back(std::move(list));
    auto global = std::make_unique<TListe>();
    global->Name = QStringLiteral("Ayants droit (*)");
    global->Fields.push_back(std::make_unique<TChamp>(QStringLiteral("Nom"), 'C', global.get()));
    data.GlobalList = std::move(global);
}

// Goes through TRichText so that tests start from RTF written by the same class that reads it.
QByteArray PlainRtf(const QString& text) {
    TRichText rt;
    rt.SetPlainText(text);
    return rt.Rtf();
}

// Runs body on the modal window that opens next (of type W), then lets the caller go on.
template <class W> void OnModal(std::function<void(W*)> body) {
    // Has to be called before the command that opens the window, because that command does not
    // come back until the window is closed. A body may register another one for a window opened
    // from its own.
    kalmora::test::OnNextModal<W>(body);
}

// Holds everything an editor is built on. The editor works on objet itself and notices later
// changes to param, so the fixture has to outlive it: tests declare the editor after the fixture,
// and it is destroyed first.
struct EditorFixture {
    TReportData data;
    TParam param;
    St_Options options;
    TSection body;
    TObjet objet;
    // Declared before scope, which takes its address. Members are destroyed in reverse order, so
    // the responder is still there when scope lets go of it.
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope{&answers};
    EditorFixture() {
        FillEditorData(data);
        body.Kind = skNormal;
        objet.Name = QStringLiteral("Texte1");
        // In centimetres; Open turns it into twips, 1440 to the inch, so 15 cm gives about 8504.
        objet.Width = 15;
    }
    // Stores the text in objet before loading it, so the object and the editor start from the same
    // RTF. The caller owns the editor.
    std::unique_ptr<TFEdit> Open(const QString& text) {
        objet.Content = PlainRtf(text);
        auto e = std::make_unique<TFEdit>(nullptr, param, &objet, &body, data, options);
        e->LoadRtf(objet.Content);
        e->SetPageWidth(richtext::CmToTwips(objet.Width));
        e->show();
        return e;
    }
};

// Without an anchor this sets a bare caret. With one, the anchor is placed first and the position
// is then moved with KeepAnchor: Caret(e, 12, 0) selects characters 0 to 12 and leaves the caret
// at 12. textCursor() returns a copy, hence the setTextCursor at the end.
void Caret(TFEdit& e, int position, int anchor = -1) {
    QTextCursor c = e.WPEdit->textCursor();
    c.setPosition(anchor < 0 ? position : anchor);
    if (anchor >= 0)
        c.setPosition(position, QTextCursor::KeepAnchor);
    e.WPEdit->setTextCursor(c);
}

// Each entry is the kind character followed by the stored command, not the text shown in the
// document: a field displayed as "~[Age]" is listed as "~[Defunts::Age]@#@". What follows "@#@" is
// the stored format, and nothing follows it when the field has none.
QStringList Commands(const TRichText& text) {
    QStringList list;
    for (const InsertPoint& p : text.InsertPoints())
        list << QString(p.Kind) + p.Command;
    return list;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Field picker: formats

TEST(FieldPicker, FormatPagesBuildTheStoredTextAndReadItBack) {
    TReportData data;
    FillEditorData(data);
    TFChamps picker(nullptr, nullptr, data, nullptr);
    struct Case {
        const char* name;
        // 1 is text, 2 date, 3 time and 4 number. The condition dialog's SetField takes the same
        // numbers.
        int type;
        std::function<void(TFChamps&)> choose;
        QString stored;
    } cases[] = {
        {"number defaults", 4, [](TFChamps&) {}, kDefaultNumberFormat},
        {"text lower, trim, 5 left characters", 1,
         [](TFChamps& p) {
             // Rows 4, 8 and 10 store "min", "trim" and "carG!". They belong to different groups,
             // so all three stay ticked, and the words come out in row order.
             for (int row : {4, 8, 10})
                 p.li_FormatC->item(row)->setCheckState(Qt::Checked);
             // The count is written after the exclamation mark of the word that needs one, which
             // gives "carG!5".
             p.sp_N->setValue(5);
         },
         QStringLiteral("min") + S + QStringLiteral("trim") + S + QStringLiteral("carG!5") + S},
        {"number separator, 3 decimals of which 1, plus, parentheses", 4,
         [](TFChamps& p) {
             // The mask is put together from left to right: "+" for the sign, "," for the
             // separator, "#" because no whole digit is required, then one "0" for the required
             // decimal and 3 - 1 = 2 "#" for the optional ones. The part after ";" is the form for
             // negative numbers, here in parentheses and without the plus.
             p.cb_Milliers->setChecked(true);
             p.sp_MinE->setValue(0);
             // Set before sp_MinD, whose maximum follows this value; in the other order the
             // minimum could be cut down to the old limit.
             p.sp_MaxD->setValue(3);
             p.sp_MinD->setValue(1);
             p.cb_Plus->setChecked(true);
             p.rb_Parenth->setChecked(true);
         },
         QStringLiteral("+,#.0##;(,#.0##)")},
        {"number in euros, hidden when 0", 4,
         [](TFChamps& p) {
             p.cbHideNul->setChecked(true);
             // The page in front decides what is built: page 0 writes the mask, page 1 a currency
             // word, and page 2 is where a "user" mask is read back. "cache0" is put before the
             // currency word.
             p.PgNum->setCurrentIndex(1);
             p.rg_Monnaie[1]->setChecked(true);
         },
         QStringLiteral("cache0") + S + QStringLiteral("euros") + S},
        {"date initial choices", 2, [](TFChamps&) {},
         QStringLiteral("j/") + S + QStringLiteral("m/") + S + QStringLiteral("a4c") + S},
        {"date in words with mil", 2,
         [](TFChamps& p) {
             // The two Slash boxes start ticked, as the case above shows with "j/" and "m/", so
             // they must be cleared for those words to disappear. The TTL boxes add "mttl" and
             // "attl", and rb_Mil adds "mil" after the latter.
             p.rb_SemLong->setChecked(true);
             p.cb_JourSlash->setChecked(false);
             p.cb_Le->setChecked(true);
             p.cb_Du->setChecked(true);
             p.cb_MoisSlash->setChecked(false);
             p.cb_MoisTTL->setChecked(true);
             p.cb_AnTTL->setChecked(true);
             p.rb_Mil->setChecked(true);
         },
         QStringLiteral("long") + S + QStringLiteral("le") + S + QStringLiteral("mttl") + S +
             QStringLiteral("a4c") + S + QStringLiteral("attl") + S + QStringLiteral("mil") + S},
        {"date special format", 2,
         [](TFChamps& p) {
             // The special formats have a page of their own, and the number in "spec3" is the
             // ticked row. Nothing from the first page is stored along with it.
             p.PgDates->setCurrentIndex(1);
             p.li_FormSpecD->item(3)->setCheckState(Qt::Checked);
         },
         QStringLiteral("spec3") + S},
        {"time initial choices", 3, [](TFChamps&) {},
         QStringLiteral("HRheure") + S + QStringLiteral("MNminute") + S +
             QStringLiteral("SCcache") + S},
        {"time with minutes hidden when 0", 3,
         [](TFChamps& p) {
             p.li_H2->item(1)->setCheckState(Qt::Checked); // "h" replaces "heure(s)"
             // A time format has three groups opened by HR, MN and SC, each running up to the next
             // tag. The "cs0" of this row comes before the unit word inside the minutes group:
             // "MNcs0¤minute¤".
             p.li_M1->item(0)->setCheckState(Qt::Checked);
         },
         QStringLiteral("HRh") + S + QStringLiteral("MNcs0") + S + QStringLiteral("minute") + S +
             QStringLiteral("SCcache") + S},
    };
    for (const Case& c : cases) {
        // A new picker for each case, so that choose starts from the initial choices. The picker
        // outside the loop keeps the controls of the case before, which shows whether ReadFormat
        // clears what the new format does not mention.
        TFChamps fresh(nullptr, nullptr, data, nullptr);
        c.choose(fresh);
        EXPECT_EQ(fresh.BuildFormat(c.type), c.stored) << c.name;
        // Read back into a picker on other choices, it builds the same text again.
        picker.ReadFormat(c.stored, c.type);
        EXPECT_EQ(picker.BuildFormat(c.type), c.stored) << c.name << " (read back)";
    }
}

TEST(FieldPicker, StoredFormatsReadBackIntoTheControls) {
    TReportData data;
    FillEditorData(data);
    TFChamps p(nullptr, nullptr, data, nullptr);
    // One "0" before the point gives MinE 1. Two after it give both MaxD and MinD 2, as there is
    // no "#" to make a decimal optional. The leading "+" ticks cb_Plus and the "-" after ";"
    // selects rb_Moins.
    p.ReadFormat(QStringLiteral("+#0.00;-#0.00"), 4);
    EXPECT_EQ(p.sp_MinE->value(), 1);
    EXPECT_EQ(p.sp_MaxD->value(), 2);
    EXPECT_EQ(p.sp_MinD->value(), 2);
    EXPECT_TRUE(p.cb_Plus->isChecked());
    EXPECT_TRUE(p.rb_Moins->isChecked());
    p.ReadFormat(QString(), 4); // empty: the default mask
    EXPECT_EQ(p.BuildFormat(4), kDefaultNumberFormat);
    // After "user¤" the rest is the mask as typed. It has no closing separator and is not taken
    // apart into the controls of the first page.
    p.ReadFormat(QStringLiteral("user") + S + QStringLiteral("0.000"), 4);
    EXPECT_EQ(p.PgNum->currentIndex(), 2);
    EXPECT_EQ(p.edFormatNum->text(), QStringLiteral("0.000"));

    // The last group is cut off right after its tag, with no word and no separator. It has to read
    // as a seconds group without choices, not as an error.
    p.ReadFormat(QStringLiteral("HRheure") + S + QStringLiteral("MNcs0") + S +
                     QStringLiteral("minute") + S + QStringLiteral("SC"),
                 3);
    EXPECT_EQ(p.li_M1->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(p.li_S1->item(1)->checkState(), Qt::Unchecked);

    p.ReadFormat(QStringLiteral("attl") + S + QStringLiteral("mil") + S, 2);
    EXPECT_TRUE(p.rb_Mil->isChecked());
    // Checked apart from the tick, because a disabled button can still be ticked from code while
    // the user could no longer change it.
    EXPECT_TRUE(p.rb_Mil->isEnabled());

    // A word number that is not one reads as 0; the labels follow the item.
    p.ReadFormat(QStringLiteral("carD!x") + S, 1);
    EXPECT_EQ(p.li_FormatC->item(11)->checkState(), Qt::Checked);
    EXPECT_EQ(p.sp_N->value(), 1); // the spin edit cannot go below 1
    EXPECT_EQ(p.lbl_N2->text(), QStringLiteral("derniers caractères"));
    EXPECT_TRUE(p.sp_N->isEnabled());
    // An empty text format ticks row 0, the choice that excludes the others. The spin edit is then
    // disabled, because no ticked row takes a count.
    p.ReadFormat(QString(), 1);
    EXPECT_EQ(p.li_FormatC->item(0)->checkState(), Qt::Checked);
    EXPECT_FALSE(p.sp_N->isEnabled());

    // Damaged stored formats read into every page without harm and build a format again.
    const QStringList damaged = {
        QStringLiteral("###"),      S + S,
        QStringLiteral("spec") + S, QStringLiteral("SCMNHR"),
        QStringLiteral("user"),     QStringLiteral("mot!") + S + QStringLiteral("carG!-3"),
        QStringLiteral(".;()") + S};
    // Each damaged text is read as all four types, 7 x 4 = 28 readings on the same picker, so
    // whatever one leaves behind in the controls is also there for the next.
    for (const QString& f : damaged)
        for (int type = 1; type <= 4; ++type) {
            p.ReadFormat(f, type);
            // Text is the one type for which a null result is accepted, since it can end up
            // without any format word. The other three must give back a string that is not null,
            // whatever was read.
            EXPECT_FALSE(p.BuildFormat(type).isNull() && type != 1) << f.toStdString() << type;
        }
}

TEST(FieldPicker, ExclusiveAndDependentChoices) {
    TReportData data;
    FillEditorData(data);
    TFChamps p(nullptr, nullptr, data, nullptr);
    // Rows are collected from top to bottom, so the expected lists are in row order and not in the
    // order of ticking.
    auto ticked = [&](QListWidget* l) {
        QList<int> rows;
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->checkState() == Qt::Checked)
                rows << i;
        return rows;
    };
    p.li_FormatC->item(1)->setCheckState(Qt::Checked);
    p.li_FormatC->item(4)->setCheckState(Qt::Checked);  // same group as 1
    p.li_FormatC->item(12)->setCheckState(Qt::Checked); // combines freely
    EXPECT_EQ(ticked(p.li_FormatC), (QList<int>{4, 12}));
    // Row 0 clears every other row, including row 12, which combines with the rest.
    p.li_FormatC->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(ticked(p.li_FormatC), (QList<int>{0}));

    p.li_S1->item(3)->setCheckState(Qt::Checked); // in words: clears "Cacher"
    EXPECT_EQ(ticked(p.li_S1), (QList<int>{3}));
    p.li_S1->item(1)->setCheckState(Qt::Checked);
    p.li_S1->item(0)->setCheckState(Qt::Checked); // "Cacher" clears the three others
    EXPECT_EQ(ticked(p.li_S1), (QList<int>{0}));
    p.li_H1->item(1)->setCheckState(Qt::Checked);
    p.li_H1->item(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(ticked(p.li_H1), (QList<int>{2}));

    // Lowering the number of decimals also lowers the ceiling of the required ones, so a mask
    // cannot ask for more required decimals than it has.
    p.sp_MaxD->setValue(1);
    EXPECT_EQ(p.sp_MinD->maximum(), 1);
    p.cb_Milliers->setChecked(true);
    p.rb_Parenth->setChecked(true);
    // Ticking it undoes both choices made just before: parentheses go back to the minus sign and
    // the separator is cleared. It goes on refusing the separator as long as it is ticked, so the
    // setChecked(true) below comes back unticked.
    p.cb_TTL->setChecked(true);
    EXPECT_TRUE(p.rb_Moins->isChecked());
    EXPECT_FALSE(p.cb_Milliers->isChecked());
    p.cb_Milliers->setChecked(true);
    EXPECT_FALSE(p.cb_Milliers->isChecked());
}

TEST(FieldPicker, TabsKindsAndCommands) {
    EditorFixture f;
    auto e = f.Open(QStringLiteral("Texte"));
    // Puts the caret after the last letter. Each inserted field then follows the one before, and
    // Commands lists them in the order of the InsertField calls.
    Caret(*e, 5);
    // Body section: a list tab warns, hides "Cumul ?" and inserts a list field with "~".
    TFChamps picker(nullptr, e->WPEdit, f.data, &f.body);
    ASSERT_EQ(picker.tb_Champs->count(), 3);
    // isHidden() is used instead of isVisible() because this picker is not shown: its children
    // would all report themselves invisible, while isHidden() tells which ones were hidden
    // explicitly.
    EXPECT_FALSE(picker.Label13->isHidden());
    picker.tb_Champs->setCurrentIndex(1);
    EXPECT_FALSE(picker.Label19->isHidden());
    EXPECT_TRUE(picker.Label20->isHidden());
    ASSERT_TRUE(picker.SelectField(QStringLiteral("Age")));
    picker.InsertField();
    // The document-wide list: "*" and no list name, whatever "Cumul ?" showed.
    picker.tb_Champs->setCurrentIndex(2);
    picker.rb_Oui->setChecked(true);
    // Looks for the name on the current tab. "Nom" is also a field of Defunts, so the tab change
    // above decides which of the two is taken.
    ASSERT_TRUE(picker.SelectField(QStringLiteral("Nom")));
    picker.InsertField();
    picker.tb_Champs->setCurrentIndex(0);
    ASSERT_TRUE(picker.SelectField(QStringLiteral("Montant")));
    picker.InsertField();
    // The kind character tells where a field comes from: "~" a list, "*" the document-wide list,
    // "@" a single field. The command of a list field also carries the list's name before "::".
    EXPECT_EQ(Commands(e->WPEdit->Text()),
              (QStringList{QStringLiteral("~[Defunts::Age]@#@"), QStringLiteral("*[Nom]@#@"),
                           QStringLiteral("@[Montant]@#@")}));

    // A list section offers its own list only, last, with "Cumul ?".
    TSection list;
    list.Kind = skList;
    list.ListName = QStringLiteral("Defunts");
    TFChamps inList(nullptr, e->WPEdit, f.data, &list);
    EXPECT_EQ(inList.tb_Champs->count(), 3);
    EXPECT_EQ(inList.tb_Champs->currentIndex(), 2);
    // The picker opens on tab 2 here, so the tab of Defunts has to be selected before Age can be
    // found.
    inList.tb_Champs->setCurrentIndex(1);
    EXPECT_FALSE(inList.Label20->isHidden());
    EXPECT_TRUE(inList.Label19->isHidden());
    ASSERT_TRUE(inList.SelectField(QStringLiteral("Age")));
    // In a section bound to the list, answering yes stores the kind "+" in place of "~". On the
    // document-wide list above, the same answer left the kind "*" as it was.
    inList.rb_Oui->setChecked(true);
    inList.InsertField();
    EXPECT_EQ(Commands(e->WPEdit->Text()).last(), QStringLiteral("+[Defunts::Age]@#@"));
    // Leaves no pending change in the editor when it is destroyed, since cancelling after a change
    // asks a question.
    e->WPEdit->SetModified(false);
}

// ---------------------------------------------------------------------------------------------
// Field conditions on texts

TEST(FieldConditions, NamesWideningAndBounds) {
    TRichText text;
    text.SetPlainText(QStringLiteral("Le défunt repose au carré B."));
    EXPECT_EQ(NextConditionName(text), QStringLiteral("001"));
    // Empty stretch: both bounds side by side, the closing one after.
    InsertBounds(text, 3, 3, QStringLiteral("001"));
    EXPECT_TRUE(text.PlainText().startsWith(QStringLiteral("Le ") + OpeningBoundText("001") +
                                            ClosingBoundText("001") + QStringLiteral("défunt")));
    // Looked up again after each insertion: the bounds are characters of the text too, so they
    // shift every position after them.
    const int start = text.PlainText().indexOf(QStringLiteral("repose"));
    InsertBounds(text, start, start + 6, QStringLiteral("002"));
    EXPECT_EQ(NextConditionName(text), QStringLiteral("003"));

    // A selection from inside condition 002 to after it goes back to its opening bound.
    const QString plain = text.PlainText();
    // "pose" begins inside "repose", which condition 002 encloses, so the stretch starts between
    // the two bounds and ends outside them.
    const int inside = plain.indexOf(QStringLiteral("pose"));
    const int after = plain.indexOf(QStringLiteral("carré"));
    TStretch s = WidenStretch(text, inside, after);
    // Taking in the opening bound keeps whatever is put around the stretch from crossing the pair
    // of 002. The end was already past the closing bound and stays where it is.
    EXPECT_EQ(s.From, plain.indexOf(OpeningBoundText("002")));
    EXPECT_EQ(s.To, after);
    // Starting on the opening bound: the end goes past its closing partner.
    s = WidenStretch(text, plain.indexOf(OpeningBoundText("002")) + 2, inside);
    EXPECT_EQ(s.To, plain.indexOf(ClosingBoundText("002")) + int(ClosingBoundText("002").size()));

    // A field in the stretch is its default field and is taken whole.
    const int field = text.PlainText().indexOf(QStringLiteral("carré"));
    text.InsertInsertPoint(field, u'~', QStringLiteral("[Nom]"),
                           QStringLiteral("[Defunts::Nom]@#@"));
    // The field shows as "~[Nom]", six characters, and the stretch asked for is one character
    // inside it. It grows to field .. field + 6, and the default field is read from the stored
    // command, which is why it is "Defunts::Nom" and not "Nom".
    s = WidenStretch(text, field + 2, field + 3);
    EXPECT_EQ(s.DefaultField, QStringLiteral("Defunts::Nom"));
    EXPECT_EQ(s.From, field);
    EXPECT_EQ(s.To, field + 6);

    // A bound without partner moves nothing but is kept whole.
    TRichText lone;
    lone.SetPlainText(QStringLiteral("abcdef"));
    lone.InsertInsertPoint(2, QChar(richtext::kBoundKind), QStringLiteral("[Si(009)]"),
                           QStringLiteral("Si-009"));
    s = WidenStretch(lone, 3, 5);
    // The bound takes ten characters, its kind plus the nine of "[Si(009)]", so it fills 2 to 12.
    // The stretch 3 to 5 lies inside and is widened to exactly that.
    EXPECT_EQ(s.From, 2);
    EXPECT_EQ(s.To, 12);
    // DeleteBounds returns how many bounds it took out: 1 for this lone one, 2 for a complete
    // pair.
    EXPECT_EQ(DeleteBounds(lone, QStringLiteral("009")), 1);
    EXPECT_EQ(lone.PlainText(), QStringLiteral("abcdef"));

    // Deleting 002 keeps its text; its name is free again.
    TObjet o;
    o.AddCond()->Name = QStringLiteral("001");
    o.AddCond()->Name = QStringLiteral("002");
    o.AddCond()->Name = QStringLiteral("007");
    EXPECT_EQ(DeleteBounds(text, QStringLiteral("002")), 2);
    EXPECT_TRUE(text.PlainText().contains(QStringLiteral("repose")));
    // The name is the lowest number that no bound in the text uses. The object still holds a
    // condition called 002 at this point, which shows that its conditions are not consulted.
    EXPECT_EQ(NextConditionName(text), QStringLiteral("002"));
    // Drops the conditions that have no bounds in the text: 002 has just lost its pair and 007 was
    // not inserted, so 001 alone stays.
    PruneConditions(o, text);
    ASSERT_EQ(o.Conds.size(), 1u);
    EXPECT_EQ(o.Conds[0]->Name, QStringLiteral("001"));
}

TEST(FieldConditions, DialogLinesPagesAndValidation) {
    TReportData data;
    FillEditorData(data);
    TDocument doc;
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    TFCondiChamp d(nullptr, doc, data);
    // WorkCond is filled first, then LoadFieldCondition puts it on the controls. Here it has a
    // name but no tests, so validating must refuse it.
    d.WorkCond.Name = QStringLiteral("001");
    d.LoadFieldCondition();
    d.ValidateFieldCondition();
    // The responder records the messages in the order they were shown. value(0) gives an empty
    // string if there was none, so the check fails cleanly where an index would read out of range.
    EXPECT_EQ(answers.texts().value(0),
              QStringLiteral("Vous devez ajouter au moins une condition !"));
    EXPECT_NE(d.result(), QDialog::Accepted);

    d.SetField(QStringLiteral("Montant"), 4);
    EXPECT_EQ(d.co_Test->count(), 9); // a number offers "est multiple de"
    d.SetField(QStringLiteral("Commune"), 1);
    EXPECT_EQ(d.co_Test->count(), 8);
    d.sa_ValeurC->setText(QStringLiteral("Sénas"));
    d.AddTest();
    // Index 2 is "est supérieur à", the same number as the Operator of a stored test. The value
    // typed before stays in its edit, so the second test also compares with "Sénas".
    d.co_Test->setCurrentIndex(2);
    d.AddTest();
    EXPECT_EQ(d.li_Tests->item(0)->text(),
              QStringLiteral("Si \"Commune\" est égal à la valeur \"Sénas\""));
    EXPECT_EQ(d.li_Tests->item(1)->text(),
              QStringLiteral("Et \"Commune\" est supérieur à la valeur \"Sénas\""));
    // Changing the connective rewrites the lines already in the list, from the second one on; the
    // first keeps "Si".
    d.rb_Ou->setChecked(true);
    EXPECT_TRUE(d.li_Tests->item(1)->text().startsWith(QStringLiteral("Ou ")));
    // With the first test gone, the one left becomes the first, so its "Ou" has to turn into "Si".
    d.li_Tests->setCurrentRow(0);
    d.RemoveTest();
    EXPECT_TRUE(d.li_Tests->item(0)->text().startsWith(QStringLiteral("Si ")));

    d.rb_AlorsChamp->setChecked(true);
    d.Ed_ChampAlors->setText(QStringLiteral("Defunt"));
    d.rb_SinonRemplace->setChecked(true);
    d.ed_SinonChaine->setText(QStringLiteral("inconnu"));
    d.ValidateFieldCondition();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // Action 3 replaces the text. The kind says with what: 5 is a field, with its name in
    // ThenText, and 4 is a typed string.
    EXPECT_EQ(d.WorkCond.ThenAction, 3);
    EXPECT_EQ(d.WorkCond.ThenKind, 5);
    EXPECT_EQ(d.WorkCond.ThenText, QStringLiteral("Defunt"));
    EXPECT_EQ(d.WorkCond.ElseAction, 3);
    EXPECT_EQ(d.WorkCond.ElseKind, 4);
    // 0 joins the tests with "Ou" and 1 with "Et".
    EXPECT_EQ(d.WorkCond.Operator, 0);

    // Loaded again, the replacement parts come back.
    TFCondiChamp again(nullptr, doc, data);
    // Works on a copy, as the dialog would on a condition that is opened again. Reading it back
    // must give the same choices from the action and kind numbers alone.
    again.WorkCond.Assign(d.WorkCond);
    again.LoadFieldCondition();
    EXPECT_TRUE(again.rb_AlorsChamp->isChecked());
    EXPECT_EQ(again.Ed_ChampAlors->text(), QStringLiteral("Defunt"));
    EXPECT_TRUE(again.rb_SinonRemplace->isChecked());
    EXPECT_EQ(again.ed_SinonChaine->text(), QStringLiteral("inconnu"));
    EXPECT_EQ(again.li_Tests->count(), 1);
}

// ---------------------------------------------------------------------------------------------
// Column widths

TEST(ColumnWidths, SharesTotalsAndWidths) {
    // Each share is rounded to one decimal, and the last column takes what is left: 300 of 900 is
    // 33,3, and 100 - 33,3 - 33,3 leaves 33,4. Rounding all three alike would add up to 99,9 and
    // the dialog would refuse its own figures.
    EXPECT_EQ(
        ColumnShares({300, 300, 300}, 900),
        (QStringList{QStringLiteral("33,3"), QStringLiteral("33,3"), QStringLiteral("33,4")}));
    EXPECT_EQ(ColumnShares({700}, 700), QStringList{QStringLiteral("100,0")});
    EXPECT_EQ(SharesTotal({QStringLiteral("33,3"), QStringLiteral("33,3"), QStringLiteral("33,4")}),
              QStringLiteral("100,0"));
    // An empty or zero share makes the whole total "###" instead of a partial sum.
    EXPECT_EQ(SharesTotal({QStringLiteral("50"), QStringLiteral("")}), QStringLiteral("###"));
    EXPECT_EQ(SharesTotal({QStringLiteral("50"), QStringLiteral("0")}), QStringLiteral("###"));
    EXPECT_EQ(NewWidths({QStringLiteral("50"), QStringLiteral("25"), QStringLiteral("25")}, 1000),
              (QList<int>{500, 250, 250}));

    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    TFTailleCol d;
    d.Fill({300, 300, 300}, 900);
    EXPECT_EQ(d.GridTotal->item(0, 1)->text(), QStringLiteral("100,0"));
    // 33,3 + 33,3 + 30 makes 96,6, so the total is refused although each value is valid.
    d.Grid->item(2, 1)->setText(QStringLiteral("30"));
    d.Validate();
    EXPECT_EQ(answers.texts().value(0),
              QStringLiteral("Le pourcentage total doit être égal à 100..."));
    // An empty cell gets the message about incorrect values, not the one about the total: the
    // values are checked before their sum.
    d.Grid->item(2, 1)->setText(QStringLiteral(""));
    d.Validate();
    EXPECT_EQ(answers.texts().value(1),
              QStringLiteral("Au moins une valeur saisie est incorrecte..."));
    EXPECT_NE(d.result(), QDialog::Accepted);
    // Typing a point enters a comma.
    d.show();
    d.Grid->setCurrentCell(2, 1);
    d.Grid->editItem(d.Grid->item(2, 1));
    // The line edit exists while the cell is being edited, so it has to be fetched after editItem
    // has opened it.
    auto* line = d.Grid->findChild<QLineEdit*>();
    ASSERT_TRUE(line);
    QTest::keyClicks(line, QStringLiteral("33.4"));
    EXPECT_EQ(line->text(), QStringLiteral("33,4"));
}

TEST(ColumnWidths, TheEditorSharesTheTableWidth) {
    EditorFixture f;
    auto e = f.Open(QString());
    QTextTableFormat tf;
    // Column widths in the document are the twips divided by this scale. They are divided on the
    // way in and multiplied on the way out, so the test can reason in 300, 300 and 400.
    const double scale = richtext::FrameScale();
    tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 300 / scale),
                                  QTextLength(QTextLength::FixedLength, 300 / scale),
                                  QTextLength(QTextLength::FixedLength, 400 / scale)});
    QTextCursor c = e->WPEdit->textCursor();
    QTextTable* table = c.insertTable(1, 3, tf);
    // The caret is in the second cell: the command has to find the table from wherever the caret
    // stands in it.
    e->WPEdit->setTextCursor(table->cellAt(0, 1).firstCursorPosition());
    OnModal<TFTailleCol>([](TFTailleCol* d) {
        EXPECT_EQ(d->Shares(), (QStringList{QStringLiteral("30,0"), QStringLiteral("30,0"),
                                            QStringLiteral("40,0")}));
        d->Grid->item(0, 1)->setText(QStringLiteral("50"));
        d->Grid->item(1, 1)->setText(QStringLiteral("25"));
        d->Grid->item(2, 1)->setText(QStringLiteral("25"));
        d->Validate();
    });
    // The body above runs during this call. The widths add up to 1000, so shares of 50, 25 and 25
    // must come back as 500, 250 and 250.
    e->ColumnWidthsCommand();
    QList<int> widths;
    for (const QTextLength& l : table->format().columnWidthConstraints())
        widths << int(std::lround(l.rawValue() * scale));
    // Rounded, because dividing and multiplying by the scale can leave a value just beside the
    // whole number.
    EXPECT_EQ(widths, (QList<int>{500, 250, 250}));
    e->WPEdit->SetModified(false);
}

// ---------------------------------------------------------------------------------------------
// XML export

TEST(ObjetXml, GoldenFileAndDescriptions) {
    TReportData data;
    FillEditorData(data);
    TObjet o;
    o.Name = QStringLiteral("Texte \"acte\"");
    TRichText text;
    text.SetPlainText(QStringLiteral("Inhumation < 2 ans : , le  à .\nFin"));
    // A space and a comma are format words too, each closed by its own separator, so reading the
    // format must not trim its parts.
    const QString fmt = QStringLiteral("min") + S + QStringLiteral("mot!3") + S +
                        QStringLiteral(" ") + S + QStringLiteral(",") + S;
    // The fields are inserted from the end of the text towards its start, so that each insertion
    // leaves the positions still to be used unchanged.
    text.InsertInsertPoint(30, u'@', QStringLiteral("[Heure]"),
                           QStringLiteral("[Heure]@#@HRheure") + S + QStringLiteral("MNcs0") + S +
                               QStringLiteral("minute") + S + QStringLiteral("SCcache") + S);
    text.InsertInsertPoint(27, u'@', QStringLiteral("[DateInhumation]"),
                           QStringLiteral("[DateInhumation]@#@le") + S + QStringLiteral("spec1") +
                               S);
    text.InsertInsertPoint(24, u'@', QStringLiteral("[Defunt]"),
                           QStringLiteral("[Defunt]@#@") + fmt);
    text.InsertInsertPoint(0, u'~', QStringLiteral("[Age]"), QStringLiteral("[Defunts::Age]@#@"));
    text.InsertInsertPoint(0, u'@', QStringLiteral("[Defunt]"),
                           QStringLiteral("[Defunt]@#@") + fmt);
    InsertBounds(text, 0, 3, QStringLiteral("001"));
    // The character count includes the end of the last paragraph, so the last place to insert at
    // is one before it.
    text.InsertInsertPoint(text.CharacterCount() - 1, QChar(richtext::kScriptKind),
                           QStringLiteral("Script-001"), QStringLiteral("Script-001"));
    TCond* c = o.AddCond();
    c->Name = QStringLiteral("001");
    TTest* t = c->AddTest();
    t->FieldName = QStringLiteral("Commune");
    t->Value = QStringLiteral("Sénas");
    c->ThenAction = 3;
    c->ThenKind = 4;
    // The angle brackets and the apostrophes of the script below are there to go through the XML
    // escaping.
    c->ThenText = QStringLiteral("<aucun>");
    o.AddScript(1, QStringLiteral("Begin\r\n  Result := 'x';\r\nEnd."), QString());
    // The date is passed in, so the exported text does not change with the day the test is run.
    const QByteArray xml = ExportObjetXml(&o, text, data, QDate(2026, 12, 27));

    const QString golden =
        QStringLiteral(KALMORA_SOURCE_DIR "/reportgen/designer/tests/fixtures/objet-export.xml");
    // With this variable set, the expected file is rewritten from the current output before it is
    // read. The comparison below then holds by construction, so the new file has to be looked over
    // by hand.
    if (qEnvironmentVariableIsSet("KALMORA_WRITE_GOLDEN")) {
        QFile out(golden);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The file is closed when the block ends, so the bytes are on disk before the same path is
        // opened for reading.
        out.write(xml);
    }
    QFile in(golden);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // Latin-1 turns each byte into one character, so this compares the files byte by byte and
    // still prints readable text when they differ.
    EXPECT_EQ(QString::fromLatin1(xml), QString::fromLatin1(in.readAll()));

    const QString s = rtl::fromCp1252(xml);
    EXPECT_TRUE(
        s.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n")));
    EXPECT_TRUE(s.contains(QStringLiteral("<objet nom=\"Texte &quot;acte&quot;\">")));
    // Defunt was inserted twice with the same format and must be described once. Age has no
    // format, so its element is empty.
    EXPECT_EQ(s.count(QStringLiteral("<champ nom=\"Defunt\">")), 1);
    EXPECT_TRUE(s.contains(QStringLiteral("<champ nom=\"Defunts::Age\">\r\n</champ>")));
    EXPECT_TRUE(s.contains(QStringLiteral("<format code=\"mot!3\">Isoler le 3ème mot</format>")));
    EXPECT_TRUE(s.contains(QStringLiteral("<format code=\" \">Ajouter un espace</format>")));
    EXPECT_TRUE(s.contains(QStringLiteral("<format code=\",\">Ajouter une virgule</format>")));
    // The stored "MNcs0" is exported as "M:cs0", as the same code could otherwise stand for
    // another part of the time.
    EXPECT_TRUE(
        s.contains(QStringLiteral("<format code=\"M:cs0\">Minutes : cacher si nul</format>")));
    EXPECT_TRUE(s.contains(QStringLiteral("Inhumation &lt; 2 ans")));

    // Nothing else: no conditions nor scripts elements.
    TObjet bare;
    TRichText empty;
    const QString none = rtl::fromCp1252(ExportObjetXml(&bare, empty, data));
    EXPECT_TRUE(none.contains(QStringLiteral("<champs>\r\n</champs>")));
    EXPECT_FALSE(none.contains(QStringLiteral("<conditions>")));
    EXPECT_FALSE(none.contains(QStringLiteral("<scripts>")));
    // A number that cannot be read still gives a text, and 1 has its own ending where 3 gives
    // "3ème".
    EXPECT_EQ(OrdinalOf(QStringLiteral("x")), QStringLiteral("??ème"));
    EXPECT_EQ(OrdinalOf(QStringLiteral("1")), QStringLiteral("1er"));
}

// ---------------------------------------------------------------------------------------------
// Spelling

TEST(Spelling, FrenchWordsBracketLinesAndTheExtractedDictionary) {
    QTemporaryDir dir;
    // The constructor puts the dictionary files into the directory; the second path is the file of
    // the user's own words. No ".part" file may be left over once extraction is done.
    TSpellChecker checker(dir.path(), dir.filePath(QStringLiteral("mots.adu")));
    ASSERT_TRUE(checker.Ready());
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("reportgen.dic"))));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("reportgen.aff"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("reportgen.dic.part"))));
    EXPECT_TRUE(checker.Check(QStringLiteral("cimetière")));
    EXPECT_TRUE(checker.Check(QStringLiteral("l'inhumation")));
    EXPECT_FALSE(checker.Check(QStringLiteral("cimetierre")));
    EXPECT_FALSE(checker.Check(QStringLiteral("concéssion")));
    TSpellHighlighter h(nullptr);
    h.Checker = &checker;
    const QString line = QStringLiteral("La concéssion du défunt ");
    // The second argument lists stretches to skip, as start and length. "concéssion" starts at 3
    // and has 10 letters, so {3, 10} further down covers it exactly and nothing is reported.
    const auto bad = h.Misspelt(line, {});
    ASSERT_EQ(bad.size(), 1);
    EXPECT_EQ(line.mid(bad[0].first, bad[0].second), QStringLiteral("concéssion"));
    // A line that starts with a bracket is skipped as a whole: "cimetierre" stands after the
    // closing bracket and is still not reported.
    EXPECT_TRUE(h.Misspelt(QStringLiteral("[concéssion] cimetierre"), {}).isEmpty());
    // Words inside an insertpoint are left out.
    EXPECT_TRUE(h.Misspelt(line, {{3, 10}}).isEmpty());
    checker.Add(QStringLiteral("Kalmorix"));
    EXPECT_TRUE(checker.Check(QStringLiteral("Kalmorix")));
    // A second checker on the same files shows that Add wrote the word to disk and did not just
    // keep it in memory.
    TSpellChecker again(dir.path(), dir.filePath(QStringLiteral("mots.adu")));
    EXPECT_TRUE(again.Check(QStringLiteral("Kalmorix")));

    // A dictionary already there is kept as it is.
    QTemporaryDir other;
    QFile mark(other.filePath(QStringLiteral("reportgen.dic")));
    ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
    mark.write("1\nmot\n");
    // Closed first, so that the six bytes "1\nmot\n" have been written when ExtractDictionary
    // looks at the directory. The size of 6 afterwards shows that the file was not replaced.
    mark.close();
    EXPECT_TRUE(ExtractDictionary(other.path()));
    EXPECT_EQ(QFileInfo(mark).size(), 6);
}

// ---------------------------------------------------------------------------------------------
// The editor

TEST(ObjectEditor, FieldConditionAndScriptInsertedThenOkMergesTheText) {
    EditorFixture f;
    auto e = f.Open(QStringLiteral("Autorisation d'inhumer  au cimetière."));
    // Points between the two spaces, so the inserted field, and later the merged text, has one
    // space on each side.
    const int at = e->WPEdit->toPlainText().indexOf(QStringLiteral("  au")) + 1;
    Caret(*e, at);
    OnModal<TFChamps>([](TFChamps* p) {
        ASSERT_TRUE(p->SelectField(QStringLiteral("Defunt")));
        p->li_FormatC->item(1)->setCheckState(Qt::Checked);
        p->InsertField();
        // The field is already in the text after InsertField; rejecting closes the picker and
        // takes nothing back.
        p->reject();
    });
    e->InsertFieldCommand();
    ASSERT_EQ(Commands(e->WPEdit->Text()), QStringList{QStringLiteral("@[Defunt]@#@MAJE") + S});

    // A condition around the field: its default field is the field.
    Caret(*e, at + 3);
    // The caret is inside the field and nothing is selected, so the stretch is widened to the
    // whole field. That is where the name already in Ed_Champ comes from.
    OnModal<TFCondiChamp>([](TFCondiChamp* d) {
        EXPECT_EQ(d->Ed_Champ->text(), QStringLiteral("Defunt"));
        d->SetField(QStringLiteral("Commune"), 1);
        d->sa_ValeurC->setText(QStringLiteral("Sénas"));
        d->AddTest();
        d->ed_AlorsChaine->setText(QStringLiteral("M. DURAND"));
        d->ValidateFieldCondition();
    });
    e->InsertConditionCommand();
    ASSERT_EQ(f.objet.Conds.size(), 1u);
    EXPECT_EQ(f.objet.Conds[0]->Name, QStringLiteral("001"));

    // A script field at the end.
    Caret(*e, e->WPEdit->document()->characterCount() - 1);
    OnModal<TFScriptEdit>([](TFScriptEdit* s) {
        EXPECT_EQ(s->ScriptText(), TFScriptEdit::NewScriptText());
        s->accept();
    });
    e->InsertScriptCommand();
    ASSERT_EQ(f.objet.Scripts.size(), 1u);
    // The script's number matches the "Script-001" of its insertpoint, which is how the text
    // refers to the script kept by the object.
    EXPECT_EQ(f.objet.Scripts[0]->Id, 1);

    EXPECT_TRUE(e->Modified());
    const QByteArray rtf = e->Rtf();
    // Read into a separate TRichText to show that kinds, commands and their order survive in the
    // RTF itself. The two bounds must enclose the field, or the condition would not replace it in
    // the merge.
    TRichText back;
    back.SetRtf(rtf);
    EXPECT_EQ(
        Commands(back),
        (QStringList{QStringLiteral("\u00A7Si-001"), QStringLiteral("@[Defunt]@#@MAJE") + S,
                     QStringLiteral("\u00A7FinSi - 001"), QStringLiteral("\u00A4Script-001")}));
    EXPECT_EQ(back.PlainText(), e->WPEdit->toPlainText());

    // Loaded again, the type characters are drawn in red (display formats, not stored ones).
    TFEdit reopened(nullptr, f.param, &f.objet, &f.body, f.data, f.options);
    reopened.LoadRtf(rtf);
    const QTextBlock block = reopened.WPEdit->document()->firstBlock();
    const int kindAt = block.text().indexOf(u'@');
    bool red = false;
    // The highlighter's colours are kept in the layout of the block and not in the character
    // formats. The range wanted starts exactly at the "@".
    for (const QTextLayout::FormatRange& r : block.layout()->formats())
        red = red || (r.start == kindAt && r.format.foreground().color() == QColor(Qt::red));
    EXPECT_TRUE(red);
    // Colouring must not count as a change, or an object just opened would ask its question on
    // cancelling.
    EXPECT_FALSE(reopened.WPEdit->Modified());

    // The merge replaces the stretch (the condition holds) and empties the script field.
    f.objet.Content = rtf;
    QTemporaryDir dir;
    TFusionFolder folder(dir.path());
    TDocument doc;
    TThreadFusion merge(doc, f.data, folder, TMergeSettings{});
    auto merged = merge.MergeObjet(f.objet, nullptr, false, 0);
    ASSERT_TRUE(merged);
    QTextDocument out;
    richtext::ReadRtf(out, merged->Text);
    EXPECT_EQ(out.toPlainText(), QStringLiteral("Autorisation d'inhumer M. DURAND au cimetière."));
    // SingleFields[1] is Commune. The merge was built on f.data, so its second run sees the new
    // value, and "Orgon" makes the test on "Sénas" fail. The field is then merged with its own
    // format, MAJE, which puts the name in capitals.
    f.data.SingleFields[1]->Value = QStringLiteral("Orgon");
    auto other = merge.MergeObjet(f.objet, nullptr, false, 0);
    richtext::ReadRtf(out, other->Text);
    // The condition does not hold: the field inside its stretch is merged.
    EXPECT_TRUE(out.toPlainText().contains(QStringLiteral("MARCEL DURAND")));
    EXPECT_FALSE(out.toPlainText().contains(QStringLiteral("[Defunt]")));
    e->WPEdit->SetModified(false);
}

TEST(ObjectEditor, CancelRestoresTheObjectAndAsksOnlyAfterAChange) {
    EditorFixture f;
    f.objet.Content = PlainRtf(QStringLiteral("Texte initial"));
    const QByteArray before = f.objet.Content;
    // EditTexteObjet is not given a TParam, so one has to be there globally. It is created when
    // missing and otherwise left alone, as the globals are shared by the tests of the program.
    if (!Globals().Param)
        Globals().Param = std::make_unique<TParam>();
    // Unchanged: closes without a question.
    OnModal<TFEdit>([](TFEdit* e) { e->bt_Annule->click(); });
    EXPECT_FALSE(EditTexteObjet(f.objet, &f.body, nullptr));
    EXPECT_TRUE(f.answers.shown().isEmpty());

    // A script added, a key typed: No keeps the editor open, Yes closes and restores.
    f.answers.push(dialogs::mrNo);
    // Answers are used in the order they were pushed: No for the first click on cancel, Yes for
    // the second.
    f.answers.push(dialogs::mrYes);
    OnModal<TFEdit>([&f](TFEdit* e) {
        OnModal<TFScriptEdit>([](TFScriptEdit* s) { s->accept(); });
        e->InsertScriptCommand();
        // The script is in the object as soon as it is accepted, before OK in the editor.
        // Cancelling therefore has to take it out again, beyond dropping the text.
        EXPECT_EQ(f.objet.Scripts.size(), 1u);
        QTest::keyClicks(e->WPEdit, QStringLiteral("x"));
        e->bt_Annule->click();
        EXPECT_TRUE(e->isVisible());
        e->bt_Annule->click();
    });
    EXPECT_FALSE(EditTexteObjet(f.objet, &f.body, nullptr));
    EXPECT_EQ(
        f.answers.texts().value(0),
        QStringLiteral("Souhaitez-vous abandonner les modifications apportées à cet objet ?"));
    EXPECT_EQ(f.objet.Content, before);
    EXPECT_TRUE(f.objet.Scripts.empty());

    // OK keeps the typed text, the new script and flags the report.
    Document().Modified = false;
    OnModal<TFEdit>([](TFEdit* e) {
        // Registered inside the outer body, just before the command that opens the script window,
        // so it catches that window and not the editor.
        OnModal<TFScriptEdit>([](TFScriptEdit* s) { s->accept(); });
        e->InsertScriptCommand();
        QTest::keyClicks(e->WPEdit, QStringLiteral("Vu "));
        e->bt_Valide->click();
    });
    EXPECT_TRUE(EditTexteObjet(f.objet, &f.body, nullptr));
    TRichText kept;
    kept.SetRtf(f.objet.Content);
    // Tests with contains, because the text also holds the script field inserted before the typed
    // words.
    EXPECT_TRUE(kept.PlainText().contains(QStringLiteral("Vu Texte initial")));
    EXPECT_EQ(f.objet.Scripts.size(), 1u);
    EXPECT_TRUE(Document().Modified);
    // The document is global, so the flag is reset for the tests that run afterwards.
    Document().Modified = false;
}

TEST(ObjectEditor, ProtectedInsertpointsOpenDeleteAndRights) {
    EditorFixture f;
    auto e = f.Open(QStringLiteral("ab"));
    TRichText& text = e->WPEdit->Text();
    // Gives "a@[Defunt]b": the field fills positions 1 to 10, so 3 is inside it, 1 is just before
    // it for Delete, and 10 is just after it for Backspace.
    text.InsertInsertPoint(1, u'@', QStringLiteral("[Defunt]"), QStringLiteral("[Defunt]@#@"));
    // Typing inside the field does not change it: it opens the picker in modify mode.
    Caret(*e, 3);
    OnModal<TFChamps>([](TFChamps* p) {
        EXPECT_TRUE(p->ModifyMode());
        EXPECT_FALSE(p->tb_Champs->isEnabled());
        p->li_FormatC->item(4)->setCheckState(Qt::Checked);
        // Changing a field keeps its place and its name and stores the new format; the tabs are
        // locked for that reason.
        p->bt_Valide->click();
    });
    QTest::keyClick(e->WPEdit, Qt::Key_Z);
    EXPECT_EQ(Commands(text), QStringList{QStringLiteral("@[Defunt]@#@min") + S});
    EXPECT_EQ(e->WPEdit->toPlainText(), QStringLiteral("a@[Defunt]b"));

    // Delete with the confirmation: No keeps it, then without the option it goes at once.
    Caret(*e, 1);
    f.answers.push(dialogs::mrNo);
    QTest::keyClick(e->WPEdit, Qt::Key_Delete);
    EXPECT_EQ(text.InsertPoints().size(), 1);
    EXPECT_EQ(f.answers.texts().last(),
              QStringLiteral("Souhaitez-vous supprimer le champ\nDefunt ?"));
    f.options.ConfirmFieldDelete = false;
    Caret(*e, 10);
    QTest::keyClick(e->WPEdit, Qt::Key_Backspace);
    EXPECT_EQ(e->WPEdit->toPlainText(), QStringLiteral("ab"));

    // A field the host did not pass cannot be opened.
    text.InsertInsertPoint(1, u'@', QStringLiteral("[Absent]"), QStringLiteral("[Absent]@#@"));
    Caret(*e, 3);
    // FillEditorData has no field "Absent", so the picker has nothing to select and the key must
    // end in the message, with the field left in place.
    QTest::keyClick(e->WPEdit, Qt::Key_Return);
    EXPECT_EQ(f.answers.texts().last(),
              QStringLiteral("Le champ sélectionné n'a pas été transmis par l'application.\n"
                             "Vous ne pouvez l'éditer !"));
    EXPECT_EQ(text.InsertPoints().size(), 1);

    // Scripts: numbered 1 and 3 in the text, the next is 2; "Scripts-Suppr" = 0 keeps them.
    text.Clear();
    text.InsertInsertPoint(0, QChar(richtext::kScriptKind), QStringLiteral("Script-001"),
                           QStringLiteral("Script-001"));
    // The first script takes eleven characters, its kind plus the ten of "Script-001", so 11 is
    // the place right after it.
    text.InsertInsertPoint(11, QChar(richtext::kScriptKind), QStringLiteral("Script-003"),
                           QStringLiteral("Script-003"));
    f.objet.AddScript(1, QStringLiteral("Begin End."), QString());
    f.objet.AddScript(3, QStringLiteral("Begin End."), QString());
    Caret(*e, 11);
    OnModal<TFScriptEdit>([](TFScriptEdit* s) { s->accept(); });
    // The lowest free number is taken, here the gap between 1 and 3, and not the highest plus one.
    // Scripts.back() is the new one because it is appended, whatever its number.
    e->InsertScriptCommand();
    EXPECT_EQ(f.objet.Scripts.back()->Id, 2);
    // Changed while the editor is open: the right is looked up when the key is pressed, not copied
    // at the start.
    f.param.SetDroits(QStringLiteral("Scripts-Suppr=0"));
    Caret(*e, 0);
    QTest::keyClick(e->WPEdit, Qt::Key_Delete);
    EXPECT_EQ(text.InsertPoints().size(), 3);
    f.param.SetDroits(QString());
    QTest::keyClick(e->WPEdit, Qt::Key_Delete);
    EXPECT_EQ(text.InsertPoints().size(), 2);
    EXPECT_EQ(f.objet.Scripts.size(), 2u);
    // Deleting the insertpoint also removes its script from the object, so no script stays behind
    // without a field that refers to it.
    EXPECT_FALSE(f.objet.FindScript(1));
    e->WPEdit->SetModified(false);
}

TEST(ObjectEditor, ConditionBoundsGuardDeleteAndClear) {
    EditorFixture f;
    auto e = f.Open(QStringLiteral("Le défunt repose ici."));
    TRichText& text = e->WPEdit->Text();
    InsertBounds(text, 3, 9, QStringLiteral("001"));
    // Both positions are worked out before the call changes the text, so they refer to the same
    // state, with the bounds of 001 already in it.
    InsertBounds(text, text.PlainText().indexOf(QStringLiteral("ici")),
                 text.PlainText().indexOf(QStringLiteral("ici")) + 3, QStringLiteral("002"));
    // InsertBounds changes the text alone, so the conditions themselves are added to the object by
    // hand under the same names.
    f.objet.AddCond()->Name = QStringLiteral("001");
    f.objet.AddCond()->Name = QStringLiteral("002");
    // Typing over a selection that holds a bound is refused with the warning.
    Caret(*e, 12, 0);
    // The selection runs from 0 to 12 and the opening bound of 001 starts at 3, so it is caught by
    // the selection.
    const QString plain = e->WPEdit->toPlainText();
    QTest::keyClick(e->WPEdit, Qt::Key_X);
    EXPECT_EQ(e->WPEdit->toPlainText(), plain);
    EXPECT_EQ(f.answers.texts().last(),
              QStringLiteral("Veuillez supprimer les conditions\navant de supprimer le texte."));
    // Delete on the closing bound of 002 asks about n° 002; Yes removes both bounds.
    f.answers.push(dialogs::mrYes);
    Caret(*e, plain.indexOf(ClosingBoundText(QStringLiteral("002"))));
    // The position was taken from the text read before the refused key, and it still fits because
    // that key changed nothing.
    QTest::keyClick(e->WPEdit, Qt::Key_Delete);
    EXPECT_EQ(f.answers.texts().last(),
              QStringLiteral("Souhaitez-vous supprimer la condition n° 002 ?"));
    // One Delete on either bound has to take out the pair and the condition together, as a bound
    // left alone would have no condition behind it.
    EXPECT_EQ(f.objet.Conds.size(), 1u);
    EXPECT_FALSE(e->WPEdit->toPlainText().contains(QStringLiteral("002")));
    EXPECT_TRUE(e->WPEdit->toPlainText().contains(QStringLiteral("ici.")));
    // "Vider le contenu": No keeps text and conditions, Yes clears both.
    f.answers.push(dialogs::mrNo);
    e->ClearCommand();
    EXPECT_EQ(f.objet.Conds.size(), 1u);
    f.answers.push(dialogs::mrYes);
    e->ClearCommand();
    EXPECT_TRUE(f.objet.Conds.empty());
    EXPECT_TRUE(e->WPEdit->toPlainText().isEmpty());
    e->WPEdit->SetModified(false);
}

TEST(ObjectEditor, OutsideDesignModeNothingIsProtected) {
    EditorFixture f;
    f.param.Merge = 1; // the editable preview
    // Neither an object nor a section is passed here: the preview edits a merged text that belongs
    // to no object.
    auto e = std::make_unique<TFEdit>(nullptr, f.param, nullptr, nullptr, f.data, f.options);
    e->LoadRtf(PlainRtf(QStringLiteral("ab")));
    e->show();
    e->WPEdit->Text().InsertInsertPoint(1, u'@', QStringLiteral("[Defunt]"),
                                        QStringLiteral("[Defunt]@#@"));
    EXPECT_TRUE(e->bt_InsChamp->isHidden());
    EXPECT_TRUE(e->bt_Condi->isHidden());
    EXPECT_TRUE(e->bt_Script->isHidden());
    EXPECT_TRUE(e->bt_Export->isHidden());
    EXPECT_FALSE(e->WPEdit->Highlighter()->ShowKinds);
    // Position 3 is between "[" and "D". In design mode this key would act on the field as a
    // whole; here it removes the one letter and asks nothing.
    Caret(*e, 3);
    QTest::keyClick(e->WPEdit, Qt::Key_Delete);
    EXPECT_EQ(e->WPEdit->toPlainText(), QStringLiteral("a@[efunt]b"));
    EXPECT_TRUE(f.answers.shown().isEmpty());
    e->WPEdit->SetModified(false);
}

// ---------------------------------------------------------------------------------------------
// Condition management

TEST(ConditionManagement, NamesAccountAndDeletion) {
    TDocument doc;
    TReportData data;
    // Returns a raw pointer to a condition owned by the document. It stays valid while more are
    // added, because the vector moves the unique_ptrs and not the conditions.
    auto add = [&](const QString& name) {
        doc.GlobalConds.push_back(std::make_unique<TCond>());
        doc.GlobalConds.back()->Name = name;
        return doc.GlobalConds.back().get();
    };
    TCond* c1 = add(QStringLiteral("Condition 1"));
    add(QStringLiteral("condition 2"));
    add(QStringLiteral("Condition 4"));
    // "condition 2" with a small letter counts as taken, so names are compared without regard to
    // case, and the first gap is 3.
    EXPECT_EQ(NewConditionName(doc), QStringLiteral("Condition 3"));
    TTest* t = c1->AddTest();
    t->FieldName = QStringLiteral("Nom");
    t->Value = QStringLiteral("X");
    // Action 1 is written "Cacher" and 2 "Afficher". The kind names the target: 0 a page, 1 a
    // section, 3 an object.
    c1->ThenAction = 1;
    c1->ThenKind = 1;
    c1->ThenText = QStringLiteral("\\Page 1\\Corps");
    QTextEdit box;
    WriteConditionAccount(&box, *c1);
    EXPECT_EQ(box.toPlainText(), QStringLiteral("SI\nNom est égal à la valeur \"X\"\n\nALORS\n"
                                                "Cacher la section \\Page 1\\Corps"));
    // Colours: the keyword red and bold, the field green, the value blue.
    auto colourAt = [&](const QString& text) {
        // Finds the first match and ignores case by default, so the text looked for must not occur
        // earlier in any spelling. The cursor ends up behind the match, and its format is that of
        // the last matched character.
        QTextCursor c = box.document()->find(text);
        return c.charFormat().foreground().color();
    };
    EXPECT_EQ(colourAt(QStringLiteral("SI")), QColor(Qt::red));
    EXPECT_EQ(colourAt(QStringLiteral("Nom")), QColor(Qt::darkGreen));
    EXPECT_EQ(colourAt(QStringLiteral("\"X\"")), QColor(Qt::blue));
    EXPECT_EQ(box.document()->findBlockByNumber(1).blockFormat().leftMargin(), 10);
    // A page target shows its number; a second test its connective; the else part.
    TTest* t2 = c1->AddTest();
    t2->FieldName = QStringLiteral("Age");
    t2->Operator = 2;
    t2->Value = QStringLiteral("18");
    c1->Operator = 1;
    c1->ThenKind = 0;
    c1->ThenText = QStringLiteral("\\Page 12");
    c1->ElseAction = 2;
    c1->ElseKind = 3;
    c1->ElseText = QStringLiteral("Titre");
    // Written into the same box, which has to be replaced and not added to.
    WriteConditionAccount(&box, *c1);
    EXPECT_EQ(
        box.toPlainText(),
        QStringLiteral("SI\nNom est égal à la valeur \"X\"\nET Age est supérieur à la valeur "
                       "\"18\"\n\nALORS\nCacher la page 12\n\nSINON\nAfficher l'objet  Titre"));

    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    TFGesCondi window(nullptr, doc, data);
    EXPECT_EQ(window.li_Cond->count(), 3);
    EXPECT_EQ(window.li_Cond->currentRow(), -1);
    EXPECT_TRUE(window.sa_Cond->toPlainText().isEmpty());
    // Row 2 is the last one, "Condition 4". After its deletion the selection moves up to row 1, so
    // the calls that follow each find a condition to delete without another selection.
    window.li_Cond->setCurrentRow(2);
    answers.push(dialogs::mrNo);
    window.DeleteCondition();
    EXPECT_EQ(doc.GlobalConds.size(), 3u);
    EXPECT_EQ(answers.texts().last(),
              QStringLiteral("Confirmez-vous la suppression de la condition Condition 4 ?"));
    window.DeleteCondition(); // the default answer: Yes
    EXPECT_EQ(window.li_Cond->currentRow(), 1);
    window.DeleteCondition();
    window.DeleteCondition();
    EXPECT_TRUE(doc.GlobalConds.empty());
    EXPECT_TRUE(window.sa_Cond->toPlainText().isEmpty());
    // With no condition left there is nothing these buttons could act on.
    EXPECT_FALSE(window.btDupliq->isEnabled());
    EXPECT_FALSE(window.bt_Modifie->isEnabled());
    EXPECT_FALSE(window.bt_Supp->isEnabled());
}

TEST(ObjectEditor, ModifyModeFindsTheTabOfTheFieldsList) {
    EditorFixture f;
    auto e = f.Open(QStringLiteral("ab"));
    TRichText& text = e->WPEdit->Text();
    // A field of the document-wide list opens on that list's tab.
    text.InsertInsertPoint(1, u'*', QStringLiteral("[Nom]"), QStringLiteral("[Nom]@#@"));
    Caret(*e, 2);
    OnModal<TFChamps>([](TFChamps* p) {
        EXPECT_EQ(p->tb_Champs->currentIndex(), 2);
        EXPECT_TRUE(p->ModifyMode());
        p->reject();
    });
    QTest::keyClick(e->WPEdit, Qt::Key_Space);
    // A list field in a section bound to another list has no tab: refused with a message.
    TSection other;
    other.Kind = skList;
    other.ListName = QStringLiteral("Concessions");
    TFEdit inOther(nullptr, f.param, &f.objet, &other, f.data, f.options);
    inOther.LoadRtf(PlainRtf(QStringLiteral("ab")));
    inOther.show();
    inOther.WPEdit->Text().InsertInsertPoint(1, u'~', QStringLiteral("[Age]"),
                                             QStringLiteral("[Defunts::Age]@#@"));
    Caret(inOther, 2);
    // The section's own list is Concessions, so Defunts has no tab there. The key has to end in
    // the message and leave the field as it was.
    QTest::keyClick(inOther.WPEdit, Qt::Key_Space);
    EXPECT_EQ(f.answers.texts().last(),
              QStringLiteral("La liste de ce champ n'est pas proposée dans cette section.\n"
                             "Vous ne pouvez l'éditer !"));
    EXPECT_EQ(Commands(inOther.WPEdit->Text()), QStringList{QStringLiteral("~[Defunts::Age]@#@")});
    inOther.WPEdit->SetModified(false);
    e->WPEdit->SetModified(false);
}

TEST(ObjectEditor, CopiedFieldsPasteAsFieldsOfTheirOwn) {
    EditorFixture f;
    auto e = f.Open(QStringLiteral("ab"));
    TRichText& text = e->WPEdit->Text();
    text.InsertInsertPoint(1, u'@', QStringLiteral("[Defunt]"), QStringLiteral("[Defunt]@#@"));
    InsertBounds(text, 0, 1, QStringLiteral("001"));
    e->WPEdit->selectAll();
    e->WPEdit->copy();
    // Moves behind the text and drops the selection; pasting straight away would replace the
    // original instead of adding a copy.
    e->WPEdit->moveCursor(QTextCursor::End);
    e->WPEdit->paste();
    const QList<InsertPoint> points = text.InsertPoints();
    QStringList fields;
    QSet<int> tags;
    for (const InsertPoint& p : points) {
        fields << QString(p.Kind) + p.Command;
        tags.insert(p.Tag);
    }
    // The field twice, with two tags; the bounds once (their copy is plain text).
    EXPECT_EQ(fields.count(QStringLiteral("@[Defunt]@#@")), 2);
    EXPECT_EQ(fields.count(QStringLiteral("\u00A7Si-001")), 1);
    // There are four insertpoints, the two fields and the two bounds. A set drops duplicates, so
    // equal sizes mean that no tag is shared.
    EXPECT_EQ(tags.size(), points.size());
    EXPECT_EQ(e->WPEdit->toPlainText().count(OpeningBoundText(QStringLiteral("001"))), 2);
    e->WPEdit->SetModified(false);
}

// At scale 2 on the display the object editor and the field picker open inside the screen: the
// editor's tool bars put what does not fit behind their extension button, the picker's buttons
// stay in reach.
TEST(ObjectEditor, EditorAndFieldPickerFitAScaledScreen) {
    KALMORA_REQUIRE_DISPLAY();
    KALMORA_ON_SCALED_SCREEN("2");
    EditorFixture f;
    auto e = f.Open(QStringLiteral("Texte"));
    // The size and place of a window are settled once the system has put it on the screen, so
    // measuring earlier could test figures that still change.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(e.get()));
    EXPECT_TRUE(kalmora::test::InsideScreen(e.get()));
    for (QToolBar* bar : {e->Pnl_Tools, e->WPToolBar})
        for (QAction* a : bar->actions())
            if (QWidget* w = bar->widgetForAction(a); w && a->isVisible()) {
                // Actions that are not visible, or that have no widget on the bar, are passed
                // over. For the others it is enough to be reachable by way of the bar, so one
                // moved behind the extension button still counts.
                EXPECT_TRUE(kalmora::test::ReachableOnItsToolBar(w))
                    << w->objectName().toStdString();
            }
    e->hide();
    TFChamps picker(nullptr, nullptr, f.data, nullptr);
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    EXPECT_TRUE(kalmora::test::InsideScreen(&picker));
    for (QWidget* b : std::initializer_list<QWidget*>{picker.bt_Insere, picker.bt_Ferme})
        EXPECT_TRUE(kalmora::test::ReachableOnScreen(b)) << b->objectName().toStdString();
}
