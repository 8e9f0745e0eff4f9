#pragma once
// The toolkit's fixture on a PostgreSQL database of its own on the test server.

#include "KalmoraTestSupport.h"
#include "maj_Fixture.h"

inline QString majPgString(const kalmora::test::ServerSettings& s) {
    return QString("Provider=PostgreSQL OLE DB Provider;Data Source=%1;Location=%2;Port=%3")
        .arg(s.host, s.database)
        .arg(s.port);
}

class MajPostgres : public MajFixture {
protected:
    // False when no server is named.
    bool openPostgres(const QString& setupSql = {}) {
        auto server = kalmora::test::postgresSettings();
        if (!server)
            return false;
        const auto db = kalmora::test::createPostgresDatabase(*server);
        data->ADOCnx.setConnectionString(majPgString(db));
        data->ADOCnx.open(db.user, db.password);
        exec(setupSql);
        cnx->AdoptConnection({"agent", ""}, "public", ado::tbPostGre);
        maj = std::make_unique<TMajProbe>(app);
        return true;
    }
};
