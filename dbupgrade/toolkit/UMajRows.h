#pragma once
// The rows of the two progress lists of the main window (the log list and the applications
// list) as a model without widgets: the updaters add and change rows here, the window draws them
// and repaints when told. Without a window (tests, tools) the lists simply collect the rows.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace dbupgrade {

struct TMajRow {
    int Kind = 3; // 1 title, 2 version heading, 3 item, 4 separator, 5 status row
    QString Text;
    int ImageIndex = -1; // 4 on a product's row of the applications list
    int Progress = 0;    // 0..100
    int Status = 0;      // 0 pending, 1 ok, 2 warning, 3 error
    bool Running = false;
    QStringList Details;
    bool Refused = false; // a statement of its operation was refused by the database
};

class TMajRowList {
public:
    int Count() const { return int(Rows.size()); }
    bool Valid(int index) const { return index >= 0 && index < Count(); }
    TMajRow* Row(int index) { return Valid(index) ? &Rows[size_t(index)] : nullptr; }
    int Append(TMajRow row) {
        Rows.push_back(std::move(row));
        return Count() - 1;
    }
    void Clear() { Rows.clear(); }

    std::vector<TMajRow> Rows;
    int VisibleItems = 0; // grown by one when a product row is added
    // Window hooks: repaint the list; make a row the top row.
    std::function<void()> Repaint;
    std::function<void(int)> ScrollTo;
};

} // namespace dbupgrade
