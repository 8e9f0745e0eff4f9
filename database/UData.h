#pragma once
// The data module shared by the connection object, the statement object and the Oracle synonym
// creator: the main connection, the data set of schema rowsets, the administrator's connection
// and the connection component bound to the main connection. Created by the start-up before the
// first connection, freed at the end (the main connection is closed then).

#include "AdoConnection.h"
#include "AdoQuery.h"

#include <memory>

namespace commun {
class TAdoCnx;
}

namespace database {

class TData {
public:
    TData();
    ~TData();
    TData(const TData&) = delete;
    TData& operator=(const TData&) = delete;

    ado::Connection ADOCnx;
    ado::Query ADOListFields{ADOCnx};
    ado::Connection ADOCnxSys;
    ado::Query ADOQuerySys{ADOCnxSys};
    std::unique_ptr<commun::TAdoCnx> AdoCnxV41;
};

// True when a debugger is attached (the connection component then starts on its last source).
bool UnderDebugger();

} // namespace database
