#include "UConnection.h"

#include "AdoConnection.h"
#include "CartoLog_p.h"

#include <QSqlDatabase>
#include <map>
#include <memory>

namespace qvcarto {

namespace {

struct Pool {
    // Statics go in the reverse order of their making: Qt SQL's connection registry and driver
    // loader are made first so that they outlive the pool, which closes its connections when the
    // library is unloaded or the program ends, released or not.
    Pool() {
        QSqlDatabase::drivers();
        QSqlDatabase::contains(QString());
    }
    ~Pool() { release(); }
    void release() {
        for (auto& [string, connection] : connections)
            connection->close();
        connections.clear();
    }
    std::map<QString, std::unique_ptr<ado::Connection>> connections;
    QString lastError;
};

Pool& pool() {
    static Pool p;
    return p;
}

} // namespace

ado::Connection* Connection::getConnection(const QString& connectionString) {
    Pool& p = pool();
    const auto found = p.connections.find(connectionString);
    if (found != p.connections.end())
        return found->second.get();
    try {
        auto connection = std::make_unique<ado::Connection>(connectionString);
        connection->open();
        connection->close();
        ado::Connection* result = connection.get();
        p.connections.emplace(connectionString, std::move(connection));
        return result;
    } catch (const ado::Error& e) {
        writeErrorLog(QStringLiteral("Error connexion :") + e.message());
        p.lastError = QStringLiteral("Bad connection :") + e.message();
    } catch (const rtl::Exception& e) {
        writeErrorLog(QStringLiteral("Error connexion :") + e.Message());
        p.lastError = QStringLiteral("Bad connection :") + e.Message();
    }
    return nullptr;
}

QString Connection::getErrorMessage() {
    return pool().lastError;
}

void Connection::releaseConnexions() {
    pool().release();
}

void Connection::writeErrorLog(const QString& text) {
    if (!cartoAppendLog(QStringLiteral("CartoLogs/erreurs_connexion.log"), text))
        throw EInOutError(QStringLiteral("Erreur d'E/S : impossible d'écrire dans "
                                         "CartoLogs/erreurs_connexion.log"));
}

void Connection::openOnDemand(ado::Connection& connection) {
    if (!connection.isOpen())
        connection.open();
}

int Connection::pooledCount() {
    return int(pool().connections.size());
}

} // namespace qvcarto
