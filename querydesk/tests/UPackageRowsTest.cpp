// The rows a query-generator package installs in RQ_FIC read back as querydesk reads them.
#include "QuerydeskFixture.h"
#include "UEntries.h"
#include "UParamQuerydesk.h"
#include "UReqText.h"
#include "maj_Fixture.h"

#include <QFile>
#include <zip.h>

using namespace dbupgrade;
using namespace querydesk;

namespace {
// The assertions return from this helper only, so the caller goes on after a failure.
void writeZip(const QString& path, const std::vector<std::pair<const char*, QByteArray>>& files) {
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, bytes] : files) {
        // The last argument 0 leaves the buffer with the caller. libzip reads it only at
        // zip_close, so the bytes must live until then.
        zip_source_t* s = zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        ASSERT_GE(zip_file_add(z, name, s, ZIP_FL_OVERWRITE), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
}
} // namespace

class PackageRows : public MajFixture {};

TEST_F(PackageRows, InstalledEntriesReadAndTamperedOnesRefused) {
    const QString temp = dir.path() + "/tmp/";
    QDir().mkpath(temp);
    // The lambda holds its own copy of the path, since it is stored in a service object outside
    // this test's locals.
    MajServices().TempFolder = [temp] { return temp; };
    openSqlite("CREATE TABLE RQ_FIC (ID_ENT INTEGER, TYP_ENT TEXT, BDD_ENT TEXT, CD_ENT TEXT, "
               "RQNIV_ENT INTEGER, SIG_ENT TEXT, VER_ENT TEXT, TIT_ENT TEXT, AUT_ENT TEXT, DTC_ENT "
               "TEXT, MOD_ENT TEXT, DTM_ENT TEXT, CRC_ENT REAL, DESC_ENT TEXT, CONCEPTION_ENT "
               "INTEGER, CONT_ENT BLOB);"
               "CREATE TABLE RQ_ETA (ID_ETAT INTEGER, ID_REQ INTEGER, DEF_ETA INTEGER, STD_ETA "
               "INTEGER, NOM_ETA TEXT, IMP_ETA TEXT, BAC_ETA TEXT, NBEX_ETA INTEGER, ETA_ETA BLOB)");
    const QByteArray param = PackBytes(querydesk::test::dictionaryText());
    // \xE9 is a single-byte é, so the query text is not UTF-8. The checksums below are taken over
    // the packed bytes, not over this text.
    const QByteArray query = PackBytes("[G\xE9n\xE9ral]\r\nFormatVer=1\r\n[Champs]\r\n0000=NOM=-1\r\n");
    // %1 and %2 receive the real checksums of the first two files. The third entry declares 1
    // instead.
    const QByteArray xml = QString(R"(<?xml version="1.0" encoding="UTF-8"?>
<QUERYDESK>
  <PARAMETRE><TYPE>P</TYPE><CODE>CIM</CODE><SIGNATURE>CIM</SIGNATURE><TITRE>Cimetière</TITRE>
    <CRC>%1</CRC><FILE>param.ini</FILE></PARAMETRE>
  <REQUETE><TYPE>R</TYPE><CODE>CIM</CODE><TITRE>Défunts</TITRE><REQ_NIV>3</REQ_NIV>
    <CRC>%2</CRC><FILE>req.txt</FILE></REQUETE>
  <REQUETE><TYPE>R</TYPE><CODE>CIM</CODE><TITRE>Abîmée</TITRE><CRC>1</CRC><FILE>bad.txt</FILE></REQUETE>
</QUERYDESK>
)").arg(BytesCrc(param)).arg(BytesCrc(query)).toUtf8();
    const QString package = dir.path() + "/querydesk.zip";
    // bad.txt holds the same bytes as req.txt, so the declared checksum is the only thing that
    // sets the damaged entry apart.
    writeZip(package, {{"querydesk.xml", xml}, {"param.ini", param}, {"req.txt", query}, {"bad.txt", query}});
    ASSERT_EQ(maj->UpdateQueryGeneratorParameters(package), 0) << messages.join("\n").toStdString();

    TEntryStore store(data->ADOCnx);
    std::vector<std::unique_ptr<TBaseInfo>> params, queries;
    ASSERT_TRUE(store.LoadEntries("PG", params));
    ASSERT_TRUE(store.LoadEntries("R", queries));
    ASSERT_EQ(params.size(), 1u);
    // Installing does not reject the entry with the wrong checksum: both queries are in the table,
    // and the mismatch shows only when the content is read.
    ASSERT_EQ(queries.size(), 2u);
    const auto paramText = store.ReadContent(*params[0]);
    ASSERT_TRUE(paramText.has_value());
    querydesk::TTableList catalogue(ado::tbSQLite);
    // The catalogue is filled before the dictionary text is loaded against it.
    querydesk::test::fillCatalogue(catalogue);
    TParamStruct dictionary(catalogue);
    dictionary.LoadFromText(*paramText);
    EXPECT_EQ(dictionary.Informations.size(), 7u);

    for (const auto& q : queries) {
        bool mismatch = false;
        const auto text = store.ReadContent(*q, &mismatch);
        // Entries are told apart by title, so the test does not depend on the order in which they
        // load.
        if (q->Title == QString::fromUtf8("Abîmée")) {
            EXPECT_TRUE(mismatch); // its checksum does not match its content
            continue;
        }
        ASSERT_TRUE(text.has_value());
        TReqStruct model(dictionary, ado::tbSQLite);
        TQueryText read;
        ASSERT_TRUE(ReadQueryText(model, *text, read));
        EXPECT_EQ(model.Fields.size(), 1u);
    }
}
