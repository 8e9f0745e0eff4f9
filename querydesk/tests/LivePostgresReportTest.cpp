// Documents and result files of a query on PostgreSQL, in a schema.
#include "KalmoraTestSupport.h"
#include "QuerydeskFixture.h"
#include "UFonctEtat.h"

#include "AdoConnection.h"
#include "AdoQuery.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace querydesk;

TEST(LivePostgresReport, DocumentsAndResultFileInASchema) {
    KALMORA_REQUIRE_POSTGRES(server);
    const auto db = kalmora::test::createPostgresDatabase(server);
    // Here Data Source is the host and Location the database.
    ado::Connection cnx(QString("Provider=PostgreSQL OLE DB Provider;Data Source=%1;Location=%2;Port=%3")
                            .arg(db.host, db.database)
                            .arg(db.port));
    cnx.open(db.user, db.password);
    cnx.execute("CREATE SCHEMA cim");
    // The fixture's statements name no schema, so the search path puts their tables into cim. It
    // holds for this session only, so the same connection has to be used.
    cnx.execute("SET search_path TO cim");
    for (const char* sql : test::tablesSql)
        if (!QString(sql).contains("RQ_"))
            cnx.execute(sql);
    // No entry is stored in this test, so a single column is enough.
    cnx.execute("CREATE TABLE cim.RQ_FIC (ID_ENT INTEGER)");
    cnx.execute("CREATE TABLE cim.RQ_ETA (ID_ETAT NUMERIC(10) NOT NULL PRIMARY KEY, ID_REQ NUMERIC(10), "
                "NOM_ETA VARCHAR(150), DEF_ETA NUMERIC(1), STD_ETA NUMERIC(1), IMP_ETA VARCHAR(50), "
                "BAC_ETA VARCHAR(50), NBEX_ETA NUMERIC(2), ETA_ETA BYTEA)");
    QTemporaryDir dir;
    TProgramState state;
    state.TempFolder = dir.path();
    // The state is completed before the TFonctEtat constructor gets it.
    state.Kind = ado::tbPostGre;
    TReportgen reportgen(QStringLiteral(QD_FAKE_REPORTGEN));
    TFonctEtat runs(cnx, reportgen, state, "cim");

    // A report with every byte value survives the large-object column.
    QByteArray bytes;
    // 512 bytes are the values 0 to 255 twice. Zero bytes and backslashes are among them, which a
    // transfer as plain text could damage.
    for (int i = 0; i < 512; ++i)
        bytes.append(char(i & 0xFF));
    const QString path = dir.filePath("r.eta");
    {
        // The block closes the file, so its bytes are on disk before SaveDocument reads the path.
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    TEtat d;
    // LoadDefaultDocument looks for the default document of query 3, so the flag is needed to find
    // it again.
    d.Default = true;
    d.Name = "Registre";
    ASSERT_TRUE(runs.SaveDocument(d, 3, path));
    TEtat loaded;
    ASSERT_TRUE(runs.LoadDefaultDocument(3, loaded));
    QFile back(loaded.ReportPath);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), bytes);
    // The saved document took id 1 in the empty table, so the next is 2.
    EXPECT_EQ(runs.NextDocumentId(), 2);

    TTableList catalogue(ado::tbPostGre, &cnx);
    catalogue.Schema = "cim";
    ASSERT_TRUE(catalogue.LoadTables());
    TParamStruct param(catalogue);
    param.LoadFromText(test::dictionaryText());
    TReqStruct q(param, ado::tbPostGre);
    auto& nom = q.AddField(param.FindInformation("NOM"));
    nom.Sort = "Croissant";
    q.SortOrder.push_back(&nom);
    q.AddField(param.FindInformation("DATE_DECES"));
    ado::Query result(cnx);
    // Written by hand and not built from q, so its columns must follow the order of q's fields:
    // NOM, then DATE_DECES.
    result.setSql("SELECT NOM, DATE_DECES FROM cim.DEFUNT WHERE ID_DEF < 3 ORDER BY ID_DEF");
    result.open();
    const QString file = runs.WriteQueryData(result, q, {});
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QString text = rtl::fromCp1252(out.readAll());
    EXPECT_TRUE(text.contains("([[DUPONT@#@")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("]])\r\n:#Données"));
    // Each row ends with "]])" and a line break. ID_DEF below 3 gives two rows, so the mark
    // appears twice, the second time just before the closing line.
    EXPECT_EQ(text.count("]])\r\n"), 2);
}
