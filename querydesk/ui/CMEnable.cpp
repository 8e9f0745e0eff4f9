/*
 * Applies one show, hide, enable or disable request to a list of registered controls. Showing and
 * hiding share setVisible, which picks items by group or takes them all, while enabling works on
 * the whole list and can also swap background colours. Both run their hook before walking the
 * list, so a hook may still change it.
 */
#include "CMEnable.h"

namespace querydesk {

void TCMEnabler::Add(QWidget* component, const QString& groups) {
    TCMEnablerItem item;
    item.Component = component;
    item.GroupsName = groups;
    item.SavedColor = component ? component->palette().color(QPalette::Active, component->backgroundRole())
                                : QColor(Qt::white);
    ActionItems.push_back(item);
}

bool TCMEnabler::InGroup(const TCMEnablerItem& item, const QString& group) {
    if (item.GroupsName.isEmpty())
        return false;
    // Bars around both sides make whole names match: "|EDIT|PRINT|" contains "|EDIT|" but not
    // "|ED|".
    return ("|" + item.GroupsName.toUpper() + "|").contains("|" + group.toUpper() + "|");
}

void TCMEnabler::setVisible(const QString* group, bool on) {
    if (on ? OnBeforeShow : OnBeforeHide)
        (on ? OnBeforeShow : OnBeforeHide)();
    // Items whose control was removed go with it.
    std::erase_if(ActionItems, [](const TCMEnablerItem& i) { return i.Component.isNull(); });
    for (const TCMEnablerItem& i : ActionItems)
        if (!group || InGroup(i, *group))
            i.Component->setVisible(on);
}

void TCMEnabler::ShowGroup(const QString& group) { setVisible(&group, true); }
void TCMEnabler::HideGroup(const QString& group) { setVisible(&group, false); }
void TCMEnabler::HideAll() { setVisible(nullptr, false); }

void TCMEnabler::SetAllVisible(bool on) {
    if (!on)
        return; // once shown, the items stay shown
    m_allVisible = true;
    setVisible(nullptr, true);
}

void TCMEnabler::SetAllEnabled(bool on) {
    if (on ? OnBeforeEnable : OnBeforeDisable)
        (on ? OnBeforeEnable : OnBeforeDisable)();
    m_allEnabled = on;
    for (TCMEnablerItem& i : ActionItems) {
        // The pointer is null once the control is destroyed; such an item stays listed until the
        // next setVisible.
        if (!i.Component)
            continue;
        i.Component->setEnabled(on);
        if (!UseDisableColor)
            continue;
        QPalette p = i.Component->palette();
        const QPalette::ColorRole role = i.Component->backgroundRole();
        if (on)
            p.setColor(role, i.SavedColor);
        else {
            i.SavedColor = p.color(QPalette::Active, role);
            p.setColor(role, DisabledColor);
        }
        // Without this a child control may leave its background unpainted and the colour would not
        // show.
        i.Component->setAutoFillBackground(true);
        i.Component->setPalette(p);
    }
}

} // namespace querydesk
