#include "UDataModule.h"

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

bool TFDataModule::Connected() { return connection_ && AdoCnx.GetConnected(); }

ado::Query* TFDataModule::Borrow() {
    for (int i = 0; i < QueryCount; ++i)
        if (queries_[size_t(i)] && !queries_[size_t(i)]->active() && tags_[size_t(i)] == 0) {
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
