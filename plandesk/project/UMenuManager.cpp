/*
 * Keeps one state per command, keyed by the number as text and created in the constructor, so a
 * failed lookup means an unknown number and the setters ignore it.
 */
#include "UMenuManager.h"

namespace plandesk {

TMenuManager::TMenuManager(HWND handle) : msgHandle(handle) {
    for (int n = 1; n <= 11; ++n)
        dictStates.addItem(QString::number(n), new TMenuState(false, true));
}

void TMenuManager::setMenuEnabled(int number, bool value) {
    TMenuState* s = dictStates.getItem(QString::number(number));
    if (!s)
        return;
    s->enabled = value;
    if (!value)
        lastMenuOff = number;
}

void TMenuManager::setMenuChecked(int number, bool value) {
    TMenuState* s = dictStates.getItem(QString::number(number));
    if (!s)
        return;
    s->checked = value;
    // The number is stored before the message because SendMessage waits for the receiver, which
    // gets only zeros and can read getLastMenuOff while handling it.
    if (!value) {
        lastMenuOff = number;
        winmsg::SendMessage(msgHandle, kMsgMenuOff, 0, 0);
    }
}

bool TMenuManager::isMenuEnabled(int number) const {
    const TMenuState* s = dictStates.getItem(QString::number(number));
    return s && s->enabled;
}

bool TMenuManager::isMenuChecked(int number) const {
    const TMenuState* s = dictStates.getItem(QString::number(number));
    return s && s->checked;
}

} // namespace plandesk
