// The callback storage against scripted host functions: the requests in their order, the
// answers read, Windows-1252 both ways, malformed answers contained, and the save argument.
#include "MenuTestContext.h"
#include "UQVDovarisArchiver.h"

#include "Cp1252.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace homepanel;

namespace {

// The host's side of the callbacks. The storage hands the data pointer back with each call, and
// the static functions cast it to reach this object, so it must stay at one address while a
// storage uses it.
struct ScriptedHost {
    QMap<QString, QByteArray> answers; // by command, in Windows-1252
    QStringList requests;              // "command|argument" as received
    QStringList events;
    // Owns the bytes of the latest answer. request returns a pointer into it, so the text lasts
    // only until the next request replaces it.
    QByteArray last;

    // A command without a scripted answer yields an empty text, never a null pointer, because
    // constData of an empty QByteArray points at a terminator.
    static const char* request(void* data, const char* command, const char* argument) {
        auto* self = static_cast<ScriptedHost*>(data);
        const QString c = rtl::fromCp1252(command);
        self->requests << c + "|" + rtl::fromCp1252(argument);
        self->last = self->answers.value(c);
        return self->last.constData();
    }
    static void notify(void* data, const char* name, int32_t w, int32_t l) {
        static_cast<ScriptedHost*>(data)->events
            << QString("%1 %2 %3").arg(rtl::fromCp1252(name)).arg(w).arg(l);
    }
};

class CallbackStorage : public ::testing::Test {
protected:
    TestContext ctx;
    ScriptedHost host;
    // Declared after host so that it is destroyed first, while the object its data pointers name
    // still exists.
    TQVDovarisArchiver storage{&ScriptedHost::notify, &host, &ScriptedHost::request, &host};
    void SetUp() override {
        ctx.available = {12, 14, 15};
        host.answers["UserID"] = "AGENT";
    }
};

} // namespace

TEST_F(CallbackStorage, LoadsItemsAndProfilesInRequestOrder) {
    // Of the four lines, 13 drops out because it is not offered and 15 stays although its resource
    // name is empty. The quotes around Plan; carte keep its semicolon from splitting the field,
    // and lines may end with or without a carriage return.
    host.answers["loadResourceItems"] =
        rtl::toCp1252(u"12;Décès;Deces\r\n13;Caché;x\n14;\"Plan; carte\";Map\r\n15;Sans nom;\r\n");
    host.answers["loadProfiles_SelectedProfilIDForUser"] = "26";
    host.answers["loadProfiles_AllProfilesForUser"] =
        rtl::toCp1252(u"11;AGENT;0;Mon profil\r\n26;BOB;1;Partagé\r\n1;QUORVEL;0;Système");
    TResourceItems items;
    storage.LoadResourceItems(items);
    ASSERT_EQ(items.Count(), 3);
    EXPECT_EQ(items.At(0)->Caption, "Décès");
    EXPECT_EQ(items.At(0)->ResourceName, "Deces"); // case kept in this mode
    EXPECT_EQ(items.At(1)->Caption, "Plan; carte");
    EXPECT_EQ(items.At(2)->ID, 15);
    TProfiles profiles;
    storage.LoadProfiles(profiles);
    ASSERT_EQ(profiles.Count(), 3);
    EXPECT_FALSE(profiles.At(0)->UserCurrent);
    EXPECT_TRUE(profiles.At(1)->UserCurrent);
    EXPECT_TRUE(profiles.At(1)->Shared);
    EXPECT_EQ(profiles.At(1)->Caption, "Partagé");
    EXPECT_EQ(profiles.At(2)->Owner, "QUORVEL");
    // The user is asked for once, before the two profile requests that carry it as their argument.
    EXPECT_EQ(host.requests, QStringList({"loadResourceItems|", "UserID|",
                                          "loadProfiles_SelectedProfilIDForUser|AGENT",
                                          "loadProfiles_AllProfilesForUser|AGENT"}));
}

TEST_F(CallbackStorage, MalformedAnswersAreSkippedNotThrown) {
    // Only 12 and 15 are whole: x is no number, 14 has two fields and one line is empty.
    host.answers["loadResourceItems"] = "12;Plan;MAP\r\nx;Faux;F\r\n14;Court\r\n\r\n15;Bon;OK";
    host.answers["loadProfiles_SelectedProfilIDForUser"] = "n/a";
    // Only 11 survives: zz is no number, oui is no number for the shared field, and 13 stops after
    // two fields.
    host.answers["loadProfiles_AllProfilesForUser"] = "11;AGENT;0;Un\r\nzz;A;0;B\r\n12;A;oui;C\r\n13;A";
    TResourceItems items;
    EXPECT_NO_THROW(storage.LoadResourceItems(items));
    ASSERT_EQ(items.Count(), 2);
    EXPECT_EQ(items.At(1)->ID, 15);
    TProfiles profiles;
    EXPECT_NO_THROW(storage.LoadProfiles(profiles));
    ASSERT_EQ(profiles.Count(), 1);
    EXPECT_FALSE(profiles.At(0)->UserCurrent);

    TProfile p;
    p.ID = -1;
    p.Owner = "AGENT";
    // An answer that is no number gives the profile no ID, and without one nothing may be sent to
    // be saved.
    host.answers["getNewProfilID"] = "none";
    p.Save(storage);
    EXPECT_EQ(p.ID, -1);
    EXPECT_FALSE(host.requests.join("\n").contains("saveProfile"));
}

TEST_F(CallbackStorage, NullRequestFunctionAnswersEmpty) {
    TQVDovarisArchiver silent(nullptr, nullptr, nullptr, nullptr);
    TResourceItems items;
    TProfiles profiles;
    silent.LoadResourceItems(items);
    silent.LoadProfiles(profiles);
    silent.Notify(7025, 3, 0); // no notify function: nothing called
    EXPECT_EQ(items.Count(), 0);
    EXPECT_EQ(profiles.Count(), 0);
    EXPECT_TRUE(silent.GetUserID().isEmpty());
}

TEST_F(CallbackStorage, SaveAsksANewIdBelowOneAndQuotesFieldsThatWouldShift) {
    host.answers["getNewProfilID"] = "27";
    for (const qint32 start : {0, -1}) {
        host.requests.clear();
        TProfile p;
        p.ID = start;
        p.Owner = "AGENT";
        p.Caption = "Mes; \"outils\"";
        p.Shared = true;
        p.IconSize = 0; // written as 1 in this mode
        p.AddCategory()->Caption = "Vide";
        p.Save(storage);
        EXPECT_EQ(p.ID, 27);
        ASSERT_EQ(host.requests.size(), 2);
        EXPECT_EQ(host.requests[0], "getNewProfilID|");
        EXPECT_EQ(host.requests[1],
                  "saveProfile|27;AGENT;1;\"Mes; \"\"outils\"\"\";IconSize=1\r\nVide=\r\n");
        // the host reads it back by the answers' rule
        const QStringList fields =
            SplitDelimited(host.requests[1].mid(12), QLatin1Char(';'));
        // mid(12) has cut off saveProfile| with its 12 characters. Unquoted, the semicolon in the
        // caption would give six fields and push the content out of place.
        ASSERT_EQ(fields.size(), 5);
        EXPECT_EQ(fields[3], "Mes; \"outils\"");
    }
}

TEST_F(CallbackStorage, ForeignProfileSavedWithEmptyOwnerAndNeverStoredOnesSendNothing) {
    // The host's user is AGENT, so BOB's profile goes out with the owner field left blank while
    // the ID stays 30.
    TProfile p;
    p.ID = 30;
    p.Owner = "BOB";
    p.Caption = "Autre";
    p.IconSize = 5;
    p.Save(storage);
    EXPECT_EQ(host.requests.last(), "saveProfile|30;;0;Autre;IconSize=5\r\n");
    host.requests.clear();
    TProfile fresh;
    storage.SaveUserCurrentProfile(fresh);
    storage.DeleteProfile(fresh);
    EXPECT_TRUE(host.requests.isEmpty());
    storage.SaveUserCurrentProfile(p);
    storage.DeleteProfile(p);
    EXPECT_EQ(host.requests, QStringList({"UpdateUserCurrentProfile|30", "deleteProfile|30"}));
}

TEST_F(CallbackStorage, NotificationsByEventName) {
    const std::pair<qint32, const char*> codes[] = {
        {7025, "WM_ITEMCLICK 12 0"},  {7026, "WM_MROITEMCLICK 12 0"},
        {7027, "WM_MROREMOVEITEMCLICK 12 0"}, {7028, "WM_FOCUS 12 0"},
        {7029, "WM_MODESWITCH 12 0"}, {7030, " 12 0"}};
    // A code without a name, here 7030, is still passed on with an empty event name.
    for (const auto& [code, line] : codes) {
        storage.Notify(code, 12, 0);
        EXPECT_EQ(host.events.last(), line);
    }
}

TEST_F(CallbackStorage, LoadProfileReadsTheAnswerIntoTheProfile) {
    // The IconSize line sets a property and the next line makes a category, so two lines give one
    // category.
    host.answers["loadProfile"] = rtl::toCp1252(u"IconSize=2\r\nÉtat civil=12\r\n");
    TResourceItems items;
    AddOffered(items, 12, "Naissances");
    TProfile p;
    p.ID = 11;
    FillHidden(p, items);
    storage.LoadProfile(p);
    EXPECT_EQ(host.requests.last(), "loadProfile|11");
    ASSERT_EQ(p.Categories.Count(), 1);
    EXPECT_EQ(p.Categories.At(0)->Caption, "État civil");
    EXPECT_EQ(p.Categories.At(0)->Count(), 1);
}
