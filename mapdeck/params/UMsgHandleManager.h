#pragma once
// The message window store: the host window that receives the control's notices, kept in memory
// together with the pooled connection of the map's database. A new store holds 0.

#include "WinMsg.h"

#include <QString>

namespace ado {
class Connection;
}

namespace mapdeck {

class MsgHandleManager {
public:
    // "OK", or the connection pool's error text.
    QString initMsgHandle(const QString& connectionString, const QString& schema);
    void setMsgHandle(HWND handle) { _msgHandle = handle; }
    HWND getMsgHandle() const { return _msgHandle; }
    void closeConnexion() { connectionADO = nullptr; }

private:
    ado::Connection* connectionADO = nullptr;
    QString bddSchema;
    HWND _msgHandle = 0;
};

} // namespace mapdeck
