#pragma once
// Enabled and checked states of the host's plan commands 1 to 11, asked by the host through the
// library's exports. Setting a checked state to false sends 7034 (0, 0) at once to the host's
// notification window, even when it was already false; any other number answers false.

#include "UDictionary.h"
#include "WinMsg.h"

namespace plandesk {

inline constexpr UINT kMsgMenuOff = 7034;

class TMenuState {
public:
    TMenuState(bool c, bool e) : checked(c), enabled(e) {}
    bool checked;
    bool enabled;
};

class TMenuManager {
public:
    explicit TMenuManager(HWND msgHandle);
    void setMenuEnabled(int number, bool value);
    void setMenuChecked(int number, bool value);
    int getLastMenuOff() const { return lastMenuOff; }
    bool isMenuEnabled(int number) const;
    bool isMenuChecked(int number) const;

private:
    TDictionary<TMenuState> dictStates{true};
    int lastMenuOff = 0;
    HWND msgHandle;
};

} // namespace plandesk
