/*
 * Callers register controls with Add, then switch them by group or all at once. AllEnabled and
 * AllVisible return stored flags that ShowGroup, HideGroup and HideAll leave alone, so they do not
 * tell the real state of a control.
 */
#pragma once
// Named groups of controls enabled, disabled, shown or hidden together; an item belongs to the
// groups of its "|"-separated GroupsName, compared in capitals.

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

namespace querydesk {

struct TCMEnablerItem {
    // Becomes null when the control is destroyed elsewhere; the list does not own its controls.
    QPointer<QWidget> Component;
    QString GroupsName;
    QColor SavedColor;
    QString DisplayName() const { return Component ? Component->objectName() : "UnAssigned!"; }
};

class TCMEnabler : public QObject {
    Q_OBJECT
public:
    explicit TCMEnabler(QObject* parent = nullptr) : QObject(parent) {}

    std::vector<TCMEnablerItem> ActionItems;
    QColor DisabledColor = QColor(192, 192, 192);
    bool UseDisableColor = false;
    std::function<void()> OnBeforeEnable, OnBeforeDisable, OnBeforeHide, OnBeforeShow;

    void Add(QWidget* component, const QString& groups);
    static bool InGroup(const TCMEnablerItem& item, const QString& group);
    void ShowGroup(const QString& group);
    void HideGroup(const QString& group);
    void HideAll();
    bool AllEnabled() const { return m_allEnabled; }
    void SetAllEnabled(bool on);
    bool AllVisible() const { return m_allVisible; }
    void SetAllVisible(bool on);

private:
    // A null group selects all items, which is how HideAll and SetAllVisible use it.
    void setVisible(const QString* group, bool on);
    bool m_allEnabled = true;
    bool m_allVisible = false;
};

} // namespace querydesk
