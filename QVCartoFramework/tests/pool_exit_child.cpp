// A program that takes a pooled connection, uses it and returns from main without releasing the
// pool, as a host that forgets to would. Arguments: a SQLite file or a whole connection string,
// then "app" to run it under a Qt application that is gone before the program's statics are.
#include "AdoConnection.h"
#include "UConnection.h"

#include <QCoreApplication>
#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    std::unique_ptr<QCoreApplication> app;
    if (argc > 2 && QByteArray(argv[2]) == "app")
        app = std::make_unique<QCoreApplication>(argc, argv);
    const QString given = QString::fromLocal8Bit(argv[1]);
    const QString string = given.startsWith(QLatin1String("Provider="))
                               ? given
                               : QStringLiteral("Provider=SQLite;Data Source=") + given;
    ado::Connection* connection = qvcarto::Connection::getConnection(string);
    if (!connection) {
        fprintf(stderr, "%s\n", qPrintable(qvcarto::Connection::getErrorMessage()));
        return 3;
    }
    qvcarto::Connection::openOnDemand(*connection);
    connection->execute(QStringLiteral("CREATE TABLE IF NOT EXISTS T (A INTEGER)"));
    return 0;
}
