#pragma once
// The desk-menu updater: the tables of the main menu panel's desk (items and profiles) and the
// user's profile column, written on behalf of the product steps that bring a desk. It writes
// into the same log list as the calling step and captures its statements in a script of its own,
// "homepanel_" + the day (yyyyMMdd) + ".sql", which a second desk updater of the same day
// appends to. It has no versions and is never registered.

#include "UMaj.h"

#include <QDate>

namespace dbupgrade {

class TMajMainMenu : public TMaj {
public:
    // On the calling product's record.
    explicit TMajMainMenu(TDbupgradeApplication& record);

    quint8 RunUpdate() override { return 0; }

    // Creates what is missing of the two tables and adds the user's profile column.
    quint8 CreateDeskTables();
    quint8 AddOrUpdateItem(int id, const QString& caption, const QString& resourceName);
    quint8 DeleteItem(int id);
    quint8 AddOrUpdateProfile(int id, const QString& caption, const QString& owner, int shared,
                              const QString& content);

    static QString ScriptName(const QDate& day);
};

} // namespace dbupgrade
