#pragma once
// The rights a civil-status step adds and grants to every group of the product, read once and
// written together.

#include <QString>
#include <vector>

namespace dbupgrade {

class TMaj;

namespace jorvanev4 {

// One right added (AddRight, or AddRightForApplication of the product's code when Type is set)
// or granted to every group of the product (AddRightToAllGroupsOfApplication).
struct TRightWork {
    QString Code;
    QString Label;
    QString Type;
    bool Grant = false;
    static TRightWork Add(const QString& code, const QString& label, const QString& type = {}) {
        return {code, label, type, false};
    }
    static TRightWork GrantToAll(const QString& code) { return {code, {}, {}, true}; }
    // The same from UTF-8 texts.
    static TRightWork Add(const char* code, const char* label) {
        return Add(QString::fromUtf8(code), QString::fromUtf8(label));
    }
    static TRightWork GrantToAll(const char* code) { return GrantToAll(QString::fromUtf8(code)); }
};

// The calls of work in order, with the same rows, rights and grants written and combined
// result: the rights, groups and grants there read once, the new rights then the grants each
// written in one run. Done one call after the other where that cannot be (script-only mode,
// an engine other than SQLite and PostgreSQL, older tables, a right held twice, fewer than two
// groups…).
quint8 AddAndGrantRights(TMaj& m, const std::vector<TRightWork>& work);

} // namespace jorvanev4
} // namespace dbupgrade
