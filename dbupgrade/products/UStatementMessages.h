#pragma once
// The database's own message of the last failed statement, for the report's rows: while a
// TStatementMessages lives, the errors the data layer logs are also kept here, the logging
// itself left as it was.
#include "UDbServices.h"

#include <utility>

namespace dbupgrade {

class TStatementMessages {
public:
    TStatementMessages() : previous(database::Services().LogError) {
        database::Services().LogError = [this](const QString& message, const QString& detail) {
            last() = message;
            if (previous)
                previous(message, detail);
        };
    }
    ~TStatementMessages() { database::Services().LogError = previous; }
    TStatementMessages(const TStatementMessages&) = delete;
    TStatementMessages& operator=(const TStatementMessages&) = delete;

    // The last message, once: the next row does not show it again.
    static QString Take() { return std::exchange(last(), QString()).trimmed(); }
    // The detail line of a failed statement's row, empty when the database said nothing.
    static QString TakeDetail() {
        const QString m = Take();
        return m.isEmpty() ? QString() : QStringLiteral("Message de la base de données : ") + m;
    }

private:
    static QString& last() {
        static QString message;
        return message;
    }
    std::function<void(const QString&, const QString&)> previous;
};

} // namespace dbupgrade
