/*
 * Keeps one connection and a pool of queries built on it, both absent until EnsureConnection makes
 * them together. Once the component has connected, FinishConnection settles the schema prefix;
 * Borrow and Release then lend the queries, with a tag per query marking those out on loan.
 * Reconnect reopens the same connection object, so the queries need not be rebuilt.
 */
#include "UDataModule.h"

#include "UFonctions.h"

#include <QRegularExpression>

namespace tillcore {

TFDataModule* FDataModule = nullptr;

namespace {
commun::TAdoCnxOptions libraryOptions() {
    commun::TAdoCnxOptions o;
    o.BlankFirstLine = false; // the library's dialog lists the connections only
    o.OdbcFirstMatch = true;
    return o;
}
} // namespace

TFDataModule::TFDataModule() : AdoCnx(libraryOptions()) {
    AdoCnx.Color = 15726583;
    AdoCnx.TraceSQL = false;
    AdoCnx.ShowOdbc = false;
}

TFDataModule::~TFDataModule() {
    // The queries were built on the connection, so they go first. AdoCnx is declared before
    // connection_ and therefore destroyed after it, so its pointer is cleared here before it can
    // dangle.
    for (auto& q : queries_)
        q.reset();
    AdoCnx.ADOConnection = nullptr;
}

void TFDataModule::EnsureConnection() {
    if (connection_)
        return;
    connection_ = std::make_unique<ado::Connection>();
    AdoCnx.ADOConnection = connection_.get();
    for (auto& q : queries_)
        q = std::make_unique<ado::Query>(*connection_);
}

bool TFDataModule::Connected() {
    return connection_ && AdoCnx.GetConnected();
}

bool TFDataModule::FinishConnection() {
    if (!AdoCnx.GetConnected())
        return false;
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    QString schema = AdoCnx.Schema;
    // Dropping a final dot lets a repeated call give the same result: "caisse." becomes "caisse",
    // passes the pattern and gets its dot back.
    if (schema.endsWith(u'.'))
        schema.chop(1);
    if (!schema.isEmpty() && !plain.match(schema).hasMatch()) {
        cFonctions::ShowError(QStringLiteral("Le schéma \"") + schema +
                              QStringLiteral("\" n'est pas un nom de schéma valide."));
        AdoCnx.Disconnect();
        return false;
    }
    if (ado::isFileKind(AdoCnx.TypeBase) || schema.isEmpty())
        AdoCnx.Schema.clear();
    else
        AdoCnx.Schema = schema + u'.';
    return true;
}

bool TFDataModule::Reconnect() {
    if (!connection_ || AdoCnx.ConnectionString.isEmpty())
        return false;
    try {
        connection_->close();
        if (ado::isFileKind(AdoCnx.TypeBase))
            connection_->open();
        else
            connection_->open(AdoCnx.CnxUser, AdoCnx.CnxPwd);
        return connection_->isOpen();
    } catch (const ado::Error&) {
        return false; // the caller refuses with its own words
    }
}

ado::Query* TFDataModule::Borrow() {
    for (int i = 0; i < QueryCount; ++i)
        if (queries_[size_t(i)] && !queries_[size_t(i)]->active() && tags_[size_t(i)] == 0) {
            // The tag is needed because a query just lent is still closed, and active() alone
            // would let the next call hand it out again.
            tags_[size_t(i)] = 1;
            return queries_[size_t(i)].get();
        }
    return nullptr;
}

void TFDataModule::Release(ado::Query* query) {
    for (int i = 0; i < QueryCount; ++i)
        if (queries_[size_t(i)].get() == query) {
            tags_[size_t(i)] = 0;
            if (query->active())
                query->close();
        }
}

} // namespace tillcore
