/*
 * Takes the pooled connection for a connection string, keeps it with the schema, and answers "OK"
 * or the text of the failure.
 */
#include "UMsgHandleManager.h"

#include "UConnection.h"

namespace mapdeck {

QString MsgHandleManager::initMsgHandle(const QString& connectionString, const QString& schema) {
    bddSchema = schema;
    try {
        connectionADO = qvcarto::Connection::getConnection(connectionString);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return connectionADO ? QStringLiteral("OK") : qvcarto::Connection::getErrorMessage();
}

} // namespace mapdeck
