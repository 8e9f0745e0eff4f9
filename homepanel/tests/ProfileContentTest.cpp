// The profile content text read into a profile and written back through the save protocol,
// and the moves, sorts and look-ups of the model.
#include "MenuTestContext.h"

#include <gtest/gtest.h>

using namespace homepanel;

class ProfileContent : public ::testing::Test {
protected:
    TestContext ctx;
    TResourceItems items;
    void SetUp() override {
        AddOffered(items, 5, "Etat &civil");
        AddOffered(items, 6, "plan");
        AddOffered(items, 7, "&&Divers");
        AddOffered(items, 8, "Archives");
    }
    QString roundTrip(const QString& text, TProfile& p) {
        FillHidden(p, items);
        ReadProfileContent(p, text);
        TextStorage s;
        p.Save(s);
        return s.saved;
    }
    QString roundTrip(const QString& text) {
        TProfile p;
        return roundTrip(text, p);
    }
};

TEST_F(ProfileContent, TextsThatComeBackUnchanged) {
    const char* texts[] = {
        "IconSize=3\r\nCimetière=5,6\r\nDivers=7\r\n",
        "IconSize=4\r\n",
        "IconSize=2\r\nVide=\r\nDocs=8\r\n",
        "IconSize=2\r\nDocs=5,#K1\r\nOutils=#K2,6\r\n[Custom Icons]\r\n"
        "[#K1]\r\nIconHash=0123456789ABCDEF0123456789ABCDEF\r\nType=0\r\nCaption=Plan\r\n"
        "FilePath=/srv/plan.pdf\r\nParams=\r\n"
        "[#K2]\r\nIconHash=\r\nType=1\r\nCaption=Calc\r\nFilePath=calc\r\nParams=-n \"x y\"\r\n",
    };
    for (const char* text : texts)
        EXPECT_EQ(roundTrip(QString::fromUtf8(text)), QString::fromUtf8(text)) << text;
}

TEST_F(ProfileContent, TextsThatAreReadWithTheirRules) {
    const std::pair<const char*, const char*> cases[] = {
        // the header in any case; not a number gives 3; LF alone ends a line too
        {"iconsize=abc\nA=5", "IconSize=3\r\nA=5\r\n"},
        // an ID twice or in two categories stays at its first place; unknown IDs add nothing
        {"IconSize=1\r\nA=5,6,5\r\nB=6,99,8", "IconSize=1\r\nA=5,6\r\nB=8\r\n"},
        // an entry that is no number is skipped, the others stay
        {"IconSize=1\r\nA=5,x,,7", "IconSize=1\r\nA=5,7\r\n"},
        // a caption holding "=" is cut at the first one: the rest is no entry
        {"IconSize=1\r\nA=B=5\r\nC=6", "IconSize=1\r\nA=\r\nC=6\r\n"},
        // "[Custom Icons]" on the first line is not the section: it is a category
        {"[Custom Icons]\r\nA=5", "IconSize=0\r\n[Custom Icons]=\r\nA=5\r\n"},
        // a quoted entry is one entry
        {"IconSize=1\r\nA=\"5\",6", "IconSize=1\r\nA=5,6\r\n"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(roundTrip(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST_F(ProfileContent, ShortcutSectionsFoundInAnyCaseAndBoundedByTheNextHeader) {
    TProfile p;
    const QString saved = roundTrip("IconSize=3\r\nA=#k1,#k2,#gone\r\n[Custom Icons]\r\n"
                                    "[#K1]\r\ncaption=Un\r\nCaption=ignored\r\nType=z\r\n"
                                    "[#k2]\r\nFILEPATH=https://example.org/a\r\nType=2\r\n"
                                    "[#k3]",
                                    p);
    ASSERT_EQ(p.Categories.Count(), 1);
    TCategory* a = p.Categories.At(0);
    ASSERT_EQ(a->Count(), 3);
    auto* k1 = static_cast<TUserDefinedItem*>(a->At(0));
    auto* k2 = static_cast<TUserDefinedItem*>(a->At(1));
    auto* gone = static_cast<TUserDefinedItem*>(a->At(2));
    EXPECT_EQ(k1->Key, "k1");
    EXPECT_EQ(k1->Caption, "Un");
    EXPECT_EQ(k1->Type, 0);
    EXPECT_EQ(k2->FilePath, "https://example.org/a");
    EXPECT_EQ(k2->Type, 2);
    EXPECT_TRUE(k2->Caption.isEmpty());
    // a missing section leaves every field empty, the key too
    EXPECT_TRUE(gone->Key.isEmpty());
    EXPECT_EQ(gone->Type, 4);
    EXPECT_TRUE(saved.contains("A=#k1,#k2,#\r\n"));
}

TEST_F(ProfileContent, HeaderAloneLeavesTheOfferedItemsHiddenAndSorted) {
    TProfile p;
    FillHidden(p, items);
    ReadProfileContent(p, "IconSize=2\r\nA=6\r\n");
    p.HiddenCategory.SortItems();
    QStringList order;
    for (int i = 0; i < p.HiddenCategory.Count(); ++i)
        order << p.HiddenCategory.At(i)->Caption;
    // "&&" compares as "#", single "&" dropped, case ignored
    EXPECT_EQ(order, QStringList({"&&Divers", "Archives", "Etat &civil"}));
    EXPECT_EQ(p.IconSize, 2);
}

TEST_F(ProfileContent, MovesBetweenAndInsideCategories) {
    TProfile p;
    const QString text = "IconSize=1\r\nA=5,6,7\r\nB=8";
    FillHidden(p, items);
    ReadProfileContent(p, text);
    TCategory* a = p.Categories.At(0);
    TCategory* b = p.Categories.At(1);
    a->MoveItemBefore(a->At(0), a->At(2)); // down inside one category: 6,7,5
    b->MoveItemBefore(a->At(0), b->At(0)); // into another category: before the other
    a->MoveItemToFront(b->At(1));          // 8 back to A's front
    p.HiddenCategory.MoveItemToFront(a->At(1)); // removed from the menu
    TextStorage s;
    p.Save(s);
    EXPECT_EQ(s.saved, "IconSize=1\r\nA=8,5\r\nB=6\r\n");
    EXPECT_EQ(p.HiddenCategory.At(0)->ResourceItemID, 7);
}

TEST_F(ProfileContent, HotkeyOfTheLastCategoryWins) {
    TProfile p;
    FillHidden(p, items);
    ReadProfileContent(p, "IconSize=1\r\nA=5\r\nB=7,6");
    EXPECT_EQ(p.Categories.FindByHotkey('c'), p.Categories.At(0)->At(0));
    EXPECT_EQ(p.Categories.FindByHotkey('D'), nullptr); // "&&" is a plain ampersand
    EXPECT_EQ(p.Categories.FindByHotkey('C'), nullptr); // compared exactly
}

TEST_F(ProfileContent, SearchFoldsAccentsAndSkipsDisabledItems) {
    TProfile p;
    AddOffered(items, 9, "École de musique");
    FillHidden(p, items);
    ReadProfileContent(p, "IconSize=1\r\nA=9,5");
    EXPECT_TRUE(p.Categories.At(0)->At(0)->MatchesSearch("eco"));
    EXPECT_FALSE(p.Categories.At(0)->At(1)->MatchesSearch("eco"));
    ctx.disabled.insert(9);
    EXPECT_FALSE(p.Categories.At(0)->At(0)->MatchesSearch("eco"));
}

TEST(Profiles, SortKeepsOwnFirstAndSystemLast) {
    TestContext ctx;
    TProfiles list;
    const std::pair<const char*, int> rows[] = {
        {"QUORVEL", 1}, {"BOB", 2}, {"AGENT", 3}, {"quorvel", 4}, {"agent", 5}, {"AGENT", 6}};
    for (const auto& [owner, id] : rows) {
        TProfile* p = list.AddProfile();
        p->Owner = owner;
        p->ID = id;
    }
    list.SortProfiles();
    QList<int> ids;
    for (int i = 0; i < list.Count(); ++i)
        ids << list.At(i)->ID;
    // own profiles by exact owner first; "agent" is another's for sorting
    EXPECT_EQ(ids, QList<int>({3, 6, 2, 5, 1, 4}));
    EXPECT_EQ(list.FindUserCurrent(), list.FindByID(1));
    list.At(3)->UserCurrent = true;
    EXPECT_EQ(list.FindUserCurrent()->ID, 5);
}

TEST(Profiles, AssignCopiesContentUnderTheCopyingUser) {
    TestContext ctx;
    TResourceItems items;
    AddOffered(items, 5, "Plan");
    TProfile source;
    source.ID = 12;
    source.Owner = "BOB";
    source.Caption = "Accueil";
    source.IconSize = 4;
    FillHidden(source, items);
    ReadProfileContent(source, "IconSize=4\r\nA=5,#K\r\n[Custom Icons]\r\n[#K]\r\nCaption=x");
    TProfile copy;
    copy.Caption = "Copie de Accueil";
    copy.Assign(source);
    EXPECT_EQ(copy.ID, -1);
    EXPECT_EQ(copy.Owner, "AGENT");
    EXPECT_TRUE(copy.IsOwnedByUser());
    TextStorage a, b;
    source.Save(a);
    copy.Save(b);
    EXPECT_EQ(a.saved, b.saved);
}
