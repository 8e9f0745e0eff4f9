#pragma once
// The desk of the main menu panel: the item and profile tables, the profile column of the user
// table and their rows, written on behalf of the product steps that bring a desk. It is an
// updater so that its rows go to the same log list; it has no versions and is never registered,
// and its statements go to the day's desk script "homepanel_YYYYMMDD.sql".

#include "UMaj.h"

#include <QString>
#include <vector>

namespace dbupgrade {

class TMajMainMenu : public TMaj {
public:
    // On the calling product's record; opens the day's desk script (emptied by the first desk
    // updater of the run only, so that several products' desks of one run all stay in it).
    explicit TMajMainMenu(TDbupgradeApplication& record);

    quint8 RunUpdate() override { return 0; }

    quint8 CreateDeskTables();
    quint8 AddOrUpdateItem(int id, const QString& caption, const QString& resourceName);
    struct TItem {
        int Id;
        QString Caption;
        QString ResourceName;
    };
    // AddOrUpdateItem for each, in order, with the same rows, statements and results: the
    // items already there read in one query and the writes sent together.
    quint8 AddOrUpdateItems(const std::vector<TItem>& items);
    quint8 DeleteItem(int id);
    quint8 AddOrUpdateProfile(int id, const QString& caption, const QString& owner, int shared,
                              const QString& content);
    struct TProfile {
        int Id;
        QString Caption;
        QString Owner;
        int Shared;
        QString Content;
    };
    // AddOrUpdateProfile for each, in order, with the same rows, statements and results, as
    // AddOrUpdateItems does.
    quint8 AddOrUpdateProfiles(const std::vector<TProfile>& profiles);

    static QString ScriptName(); // "homepanel_" + today as YYYYMMDD + ".sql"
    // Forgets the scripts opened so far (a new run of the program).
    static void NewRun();

private:
    quint8 runScripted(int row, const QString& sql,
                       const std::vector<std::pair<QString, QVariant>>& params);
};

} // namespace dbupgrade
