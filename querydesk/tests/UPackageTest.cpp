// Query packages between two SQLite sites: exported with a document, imported twice into a
// second base, refused on another product's signature, read only by their own names.
#include "DesignerSite.h"
#include "UPackage.h"
#include "URuntime.h"

#include <QDir>
#include <QFile>
#include <zip.h>

#include <gtest/gtest.h>

using namespace querydesk;

namespace {

struct Base {
    test::DesignerSite site;
    TEntryStore store{*site.cnx};
    TProgramState state;
    TReportgen reportgen{QStringLiteral("/nonexistent/reportgen.so")};
    std::unique_ptr<TFonctEtat> runs;
    TEntryList params, queries;
    Base() {
        state.TempFolder = site.dir.path();
        runs = std::make_unique<TFonctEtat>(*site.cnx, reportgen, state);
        reload();
    }
    void reload() {
        params.clear();
        queries.clear();
        store.LoadEntries("P", params);
        store.LoadEntries("R", queries);
    }
};

QStringList zipNames(const QString& path) {
    QStringList names;
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
        names << QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
    zip_discard(z);
    return names;
}

void addEntry(const QString& archive, const QString& name, const QByteArray& bytes) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(archive).constData(), 0, &err);
    ASSERT_TRUE(z);
    zip_source_t* s = zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0);
    zip_file_add(z, name.toUtf8().constData(), s, ZIP_FL_OVERWRITE);
    zip_close(z);
}

} // namespace

TEST(Package, ExportImportTwiceAndRefusals) {
    Base from, to;
    TBaseInfo& query = *from.queries.front();
    query.Description = "Première ligne\r\nseconde ligne";
    const auto content = from.store.ReadContent(query);
    ASSERT_TRUE(content);
    from.store.Store(query, *content);
    // One document with its report.
    const QString eta = from.site.dir.filePath("liste.eta");
    {
        QFile f(eta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ETA-RAPPORT");
    }
    TEtat doc;
    doc.Name = "Liste des décès";
    doc.Default = true;
    ASSERT_TRUE(from.runs->SaveDocument(doc, query.Id, eta));
    std::vector<TEtat> documents = from.runs->ListDocuments(query.Id);
    ASSERT_EQ(documents.size(), 1u);

    const QString archive = from.site.dir.filePath("Export.exc");
    ASSERT_TRUE(ExportQuery(from.store, *from.runs, query, from.params, documents, archive));
    EXPECT_EQ(zipNames(archive), (QStringList{"Export.req", "Export.exi", "Etat0.eta"}));
    // No work folder stays behind.
    EXPECT_TRUE(QDir(from.site.dir.path()).entryList({"Export*"}, QDir::Dirs).isEmpty());

    for (int round = 0; round < 2; ++round) {
        TBaseInfo shown, imported;
        const TImportResult r = ImportPackage(
            to.store, *to.runs, to.params, to.state, 3, archive,
            [&](TBaseInfo& q) {
                shown = q;
                return true;
            },
            &imported);
        ASSERT_EQ(r, TImportResult::Imported);
        EXPECT_EQ(shown.Title, "Import : " + query.Title);
        EXPECT_EQ(shown.Author, "Import");
        EXPECT_EQ(shown.Description, "Première ligne\r\nseconde ligne");
        // The content comes byte for byte: it opens with its own checksum.
        EXPECT_EQ(to.store.ReadContent(imported), content);
        const std::vector<TEtat> docs = to.runs->ListDocuments(imported.Id);
        ASSERT_EQ(docs.size(), 1u);
        EXPECT_EQ(docs[0].Name, "Liste des décès");
        EXPECT_FALSE(docs[0].Default);
        TEtat copy = docs[0];
        ASSERT_TRUE(to.runs->LoadDocument(copy));
        QFile r2(copy.ReportPath);
        ASSERT_TRUE(r2.open(QIODevice::ReadOnly));
        EXPECT_EQ(r2.readAll(), "ETA-RAPPORT");
    }
    to.reload();
    EXPECT_EQ(to.queries.size(), 3u);

    // Cancelled: nothing stored.
    EXPECT_EQ(ImportPackage(to.store, *to.runs, to.params, to.state, 3, archive,
                            [](TBaseInfo&) { return false; }),
              TImportResult::Cancelled);
    to.reload();
    EXPECT_EQ(to.queries.size(), 3u);

    // Another product's parameter file: refused before anything is shown.
    to.params.front()->Signature = "DOG";
    bool asked = false;
    LastMessages().clear();
    EXPECT_EQ(ImportPackage(to.store, *to.runs, to.params, to.state, 3, archive,
                            [&](TBaseInfo&) { return asked = true; }),
              TImportResult::Refused);
    EXPECT_FALSE(asked);
    EXPECT_TRUE(LastMessages().join("|").contains("La signature de l'application ne correspond pas."));
    to.params.front()->Signature = "CIM";

    // Other names in the archive never reach the disk; a missing file is said.
    addEntry(archive, "../evade.txt", "x");
    addEntry(archive, "sous/dossier.txt", "y");
    ASSERT_EQ(ImportPackage(to.store, *to.runs, to.params, to.state, 3, archive, {}),
              TImportResult::Imported);
    EXPECT_FALSE(QFile::exists(QDir(to.site.dir.path()).filePath("../evade.txt")));
    EXPECT_TRUE(QDir(to.site.dir.path()).entryList({"Import*"}, QDir::Dirs).isEmpty());
    LastMessages().clear();
    EXPECT_EQ(ImportPackage(to.store, *to.runs, to.params, to.state, 3, archive + ".absent", {}),
              TImportResult::Refused);
    EXPECT_TRUE(LastMessages().join("|").contains("Le fichier spécifié n'a pas été trouvé"));
    // Not an archive at all.
    const QString damaged = to.site.dir.filePath("abime.exc");
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("PK\x03\x04 rien de plus");
    }
    LastMessages().clear();
    EXPECT_EQ(ImportPackage(to.store, *to.runs, to.params, to.state, 3, damaged, {}),
              TImportResult::Refused);
    EXPECT_TRUE(LastMessages().join("|").contains("n'est pas un export de requête"));
}

TEST(Package, ParameterFileOfAnotherCrcWarnsAndImports) {
    Base from, to;
    TBaseInfo& query = *from.queries.front();
    std::vector<TEtat> none;
    const QString archive = from.site.dir.filePath("sans-doc.exc");
    ASSERT_TRUE(ExportQuery(from.store, *from.runs, query, from.params, none, archive));
    EXPECT_EQ(zipNames(archive), (QStringList{"Export.req", "Export.exi"}));
    to.params.front()->Checksum += 1;
    LastMessages().clear();
    EXPECT_EQ(ImportPackage(to.store, *to.runs, to.params, to.state, 3, archive, {}),
              TImportResult::Imported);
    EXPECT_TRUE(LastMessages().join("|").contains("Le fichier de paramètre ne correspond pas."));
}
