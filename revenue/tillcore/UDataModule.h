#pragma once
// The payment library's data module: the connection component "AdoCnx", the database
// connection it binds on the first connection, and the five query components that the query
// wrappers borrow (a component is free while closed with its tag at 0).

#include "AdoConnection.h"
#include "AdoQuery.h"
#include "UAdoCnx.h"

#include <array>
#include <memory>

namespace tillcore {

class TFDataModule {
public:
    TFDataModule();
    ~TFDataModule();

    commun::TAdoCnx AdoCnx;
    static constexpr int QueryCount = 5;

    // Creates the database connection on first use and binds the component to it.
    void EnsureConnection();
    ado::Connection* Connection() const { return connection_.get(); }
    bool Connected();
    // After a connection: the schema, a plain identifier or refused (the connection is then
    // closed), gets the "." that the query wrapper puts in front of table names; file
    // databases have none.
    bool FinishConnection();
    // The connection opened again with the credentials of the last connection (after the server
    // restarted, say). False when it was never connected or cannot be opened.
    bool Reconnect();

    ado::Query* Borrow(); // nullptr when all five are in use
    void Release(ado::Query* query);

private:
    std::unique_ptr<ado::Connection> connection_;
    std::array<std::unique_ptr<ado::Query>, QueryCount> queries_;
    std::array<int, QueryCount> tags_{};
};

// The library-wide data module, between Zuzov_Initialize and Zuzov_Finalize.
extern TFDataModule* FDataModule;

} // namespace tillcore
