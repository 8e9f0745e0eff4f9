// Query packages between two SQLite sites: exported with a document, imported twice into a
// second base, refused on another product's signature, read only by their own names.
#include "UPackage.h"
#include "DesignerSite.h"
#include "URuntime.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <functional>
#include <zip.h>

#include <gtest/gtest.h>

using namespace querydesk;

namespace {

// One complete site: database, store, document runner and the entries loaded from it. The site is
// declared first because the store is built on its connection, and the runner is created in the
// constructor once the temporary folder is set. The report library path does not exist, so saving,
// listing and loading documents must work without it.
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
    // Clearing destroys the loaded entries, so a reference taken from either list before a reload
    // must not be used after it.
    void reload() {
        params.clear();
        queries.clear();
        store.LoadEntries("P", params);
        store.LoadEntries("R", queries);
    }
};

// Names come back in archive order, which the callers compare too. An archive that cannot be
// opened gives an empty list.
QStringList zipNames(const QString& path) {
    QStringList names;
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
        names << QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
    // Closes without writing anything back.
    zip_discard(z);
    return names;
}

// Adds the entry, or replaces the one of that name. The archive must exist already, as no create
// flag is passed.
void addEntry(const QString& archive, const QString& name, const QByteArray& bytes) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(archive).constData(), 0, &err);
    ASSERT_TRUE(z);
    zip_source_t* s = zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0);
    zip_file_add(z, name.toUtf8().constData(), s, ZIP_FL_OVERWRITE);
    // The data is read and written here, while the caller's bytes are still alive.
    zip_close(z);
}

// Returns the uncompressed content, or nothing if the archive or the entry is absent.
QByteArray entryBytes(const QString& archive, const QString& name) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &err);
    if (!z)
        return {};
    QByteArray out;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(z, name.toUtf8().constData(), 0, &st) == 0) {
        out.resize(qsizetype(st.size));
        zip_file_t* f = zip_fopen(z, name.toUtf8().constData(), 0);
        zip_fread(f, out.data(), st.size);
        zip_fclose(f);
    }
    zip_discard(z);
    return out;
}

// The package's description with one key of a section set to a value.
void setExiValue(const QString& archive, const QByteArray& section, const QByteArray& key,
                 const QByteArray& value) {
    // Splitting on \n alone leaves the \r at the end of each line, so joining again restores
    // untouched lines exactly.
    QList<QByteArray> lines = entryBytes(archive, "Export.exi").split('\n');
    QByteArray current;
    bool done = false;
    for (QByteArray& line : lines) {
        // Trimming drops that \r, so a section line can be compared whole. The key is matched
        // together with its equals sign, so a longer key with the same beginning is not taken for
        // it.
        const QByteArray t = line.trimmed();
        if (t.startsWith('['))
            current = t;
        else if (current == "[" + section + "]" && t.startsWith(key + "=")) {
            // The \r removed for the comparison is put back: Nombre set to 3 becomes "Nombre=3\r".
            line = key + "=" + value + "\r";
            done = true;
        }
    }
    // A key that is not found stops here, before the archive is rewritten; otherwise a test would
    // go on with an unchanged package.
    ASSERT_TRUE(done) << key.toStdString();
    addEntry(archive, "Export.exi", lines.join('\n'));
}

// An exported package of the first query of a fresh site, with one document.
struct Exported {
    Base from, to;
    QString archive;
    Exported() {
        TBaseInfo& query = *from.queries.front();
        const QString eta = from.site.dir.filePath("liste.eta");
        QFile f(eta);
        f.open(QIODevice::WriteOnly);
        f.write("ETA-RAPPORT");
        // Closed before saving, so that the buffered bytes are on disk when the document is read
        // from its path.
        f.close();
        TEtat doc;
        doc.Name = "Liste";
        from.runs->SaveDocument(doc, query.Id, eta);
        std::vector<TEtat> documents = from.runs->ListDocuments(query.Id);
        archive = from.site.dir.filePath("Export.exc");
        ExportQuery(from.store, *from.runs, query, from.params, documents, archive);
    }
    // Messages are cleared first, so what a test reads afterwards belongs to this import alone.
    // The empty callback means nobody is asked to confirm. The 2 is the level a query gets when
    // its package gives none.
    TImportResult import(TBaseInfo* imported = nullptr) {
        LastMessages().clear();
        return ImportPackage(to.store, *to.runs, to.params, to.state, 2, archive, {}, imported);
    }
    // Reloads before counting, so the number is what the database holds and not what was in
    // memory.
    size_t queries() {
        to.reload();
        return to.queries.size();
    }
};

// PackageLimits() gives access to shared settings. The destructor puts them back even when an
// assertion leaves the test early, so lowered limits do not reach later tests.
struct LimitsScope {
    TPackageLimits saved = PackageLimits();
    ~LimitsScope() { PackageLimits() = saved; }
};

} // namespace

TEST(Package, ExportImportTwiceAndRefusals) {
    Base from, to;
    TBaseInfo& query = *from.queries.front();
    // Two lines with a CRLF between them, to show that a line break survives the trip through the
    // line-based description file.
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
    // Set here so that the import can be seen to drop it: the copy must not arrive as the default
    // document.
    doc.Default = true;
    ASSERT_TRUE(from.runs->SaveDocument(doc, query.Id, eta));
    std::vector<TEtat> documents = from.runs->ListDocuments(query.Id);
    ASSERT_EQ(documents.size(), 1u);

    const QString archive = from.site.dir.filePath("Export.exc");
    ASSERT_TRUE(ExportQuery(from.store, *from.runs, query, from.params, documents, archive));
    EXPECT_EQ(zipNames(archive), (QStringList{"Export.req", "Export.exi", "Etat0.eta"}));
    // No work folder stays behind.
    EXPECT_TRUE(QDir(from.site.dir.path()).entryList({"Export*"}, QDir::Dirs).isEmpty());

    // The second round imports the same package into the same base and must add another query, not
    // replace the first one.
    for (int round = 0; round < 2; ++round) {
        TBaseInfo shown, imported;
        const TImportResult r = ImportPackage(
            to.store, *to.runs, to.params, to.state, 3, archive,
            [&](TBaseInfo& q) {
                // The callback sees the query before it is stored; returning true lets the import
                // go on.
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
        // Loading fills in ReportPath, which is then opened to compare the report's bytes.
        ASSERT_TRUE(to.runs->LoadDocument(copy));
        QFile r2(copy.ReportPath);
        ASSERT_TRUE(r2.open(QIODevice::ReadOnly));
        EXPECT_EQ(r2.readAll(), "ETA-RAPPORT");
    }
    to.reload();
    // One query that the site had at the start, plus one for each round.
    EXPECT_EQ(to.queries.size(), 3u);

    // Cancelled: nothing stored.
    EXPECT_EQ(ImportPackage(to.store, *to.runs, to.params, to.state, 3, archive,
                            [](TBaseInfo&) { return false; }),
              TImportResult::Cancelled);
    to.reload();
    EXPECT_EQ(to.queries.size(), 3u);

    // Another product's parameter file: refused before anything is shown.
    to.params.front()->Signature = "DOG";
    // The callback would set this to true and accept, so a value still false proves that the
    // refusal came before the question.
    bool asked = false;
    LastMessages().clear();
    EXPECT_EQ(ImportPackage(to.store, *to.runs, to.params, to.state, 3, archive,
                            [&](TBaseInfo&) { return asked = true; }),
              TImportResult::Refused);
    EXPECT_FALSE(asked);
    EXPECT_TRUE(
        LastMessages().join("|").contains("La signature de l'application ne correspond pas."));
    // Put back because the imports below need a matching signature to get as far as their own
    // checks.
    to.params.front()->Signature = "CIM";

    // Other names in the archive never reach the disk; a missing file is said.
    addEntry(archive, "../evade.txt", "x");
    addEntry(archive, "sous/dossier.txt", "y");
    ASSERT_EQ(ImportPackage(to.store, *to.runs, to.params, to.state, 3, archive, {}),
              TImportResult::Imported);
    EXPECT_FALSE(QFile::exists(QDir(to.site.dir.path()).filePath("../evade.txt")));
    // The temporary work folder is gone after the import as well.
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
        // Starts like a zip entry but has no central directory, so it cannot be opened as an
        // archive.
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
    // Changes the target's loaded entry only. The signature still matches, so the difference leads
    // to a warning and not to a refusal.
    to.params.front()->Checksum += 1;
    LastMessages().clear();
    EXPECT_EQ(ImportPackage(to.store, *to.runs, to.params, to.state, 3, archive, {}),
              TImportResult::Imported);
    EXPECT_TRUE(LastMessages().join("|").contains("Le fichier de paramètre ne correspond pas."));
}

// The number of documents a package announces is bounded by the entries it holds.
TEST(Package, AnnouncedDocumentCountIsBoundedByTheArchive) {
    Exported p;
    // The package holds one document. Announcing 2147483647 or 3 therefore still yields one, and
    // -5 yields none.
    for (const char* count : {"2147483647", "-5", "3"}) {
        setExiValue(p.archive, "Etat", "Nombre", count);
        QElapsedTimer t;
        t.start();
        TBaseInfo imported;
        ASSERT_EQ(p.import(&imported), TImportResult::Imported) << count;
        // A loop that ran up to the announced number would break this time limit, even if it ended
        // with the right documents.
        EXPECT_LT(t.elapsed(), 5000) << count;
        EXPECT_EQ(p.to.runs->ListDocuments(imported.Id).size(),
                  std::string(count) == "-5" ? 0u : 1u)
            << count;
    }
}

// A query level outside 1 to 3 is refused before anything is stored; none means the designer's.
TEST(Package, QueryLevelIsOneOfTheLevels) {
    Exported p;
    const size_t before = p.queries();
    // Both ends of the 32-bit range, and the two values just outside 1 to 3.
    for (const char* level : {"-2147483648", "0", "4", "2147483647"}) {
        setExiValue(p.archive, "Export", "Req-Niveau", level);
        EXPECT_EQ(p.import(), TImportResult::Refused) << level;
        EXPECT_TRUE(LastMessages().join("|").contains(
            QStringLiteral("Le niveau de la requête (%1) n'est pas valable").arg(level)))
            << LastMessages().join("|").toStdString();
        // Counted from the database after each refusal, so a query stored before the check would
        // show.
        EXPECT_EQ(p.queries(), before);
    }
    // An empty value and a word that is not a number both count as no level, and give the 2 passed
    // by import(); 1 and 3 are kept as written.
    const struct {
        const char* text;
        int level;
    } kept[] = {{"1", 1}, {"3", 3}, {"", 2}, {"deux", 2}};
    for (const auto& c : kept) {
        setExiValue(p.archive, "Export", "Req-Niveau", c.text);
        TBaseInfo imported;
        ASSERT_EQ(p.import(&imported), TImportResult::Imported) << c.text;
        EXPECT_EQ(imported.Level, c.level) << c.text;
    }
}

// Over any of the limits (entries, one entry, all of them, compression ratio), the package is
// refused before the query is stored.
TEST(Package, ImportIsBoundedInSize) {
    Exported p;
    LimitsScope scope;
    const size_t before = p.queries();
    // Sum of the uncompressed sizes of the three entries, used below as the exact border of the
    // total limit.
    const qint64 whole = entryBytes(p.archive, "Export.req").size() +
                         entryBytes(p.archive, "Export.exi").size() +
                         entryBytes(p.archive, "Etat0.eta").size();
    const struct {
        const char* what;
        std::function<void(TPackageLimits&)> set;
        const char* message;
    } cases[] = {
        {"entries", [](TPackageLimits& l) { l.MaxEntries = 2; }, "trop de fichiers (3, au plus 2)"},
        {"entry", [](TPackageLimits& l) { l.MaxEntrySize = 8; }, "Fichier trop gros"},
        {"total", [&](TPackageLimits& l) { l.MaxTotalSize = whole - 1; }, "trop grosse"},
    };
    for (const auto& c : cases) {
        // Starts again from the saved limits, so each case lowers one limit only and the message
        // can come from no other.
        PackageLimits() = scope.saved;
        c.set(PackageLimits());
        EXPECT_EQ(p.import(), TImportResult::Refused) << c.what;
        EXPECT_TRUE(LastMessages().join("|").contains("Le fichier d'import est trop volumineux."));
        EXPECT_TRUE(LastMessages().join("|").contains(c.message))
            << LastMessages().join("|").toStdString();
        EXPECT_EQ(p.queries(), before) << c.what;
    }
    PackageLimits() = scope.saved;
    // The total limit is inclusive: a package of exactly this size passes, while one byte less was
    // refused above.
    PackageLimits().MaxTotalSize = whole;
    EXPECT_EQ(p.import(), TImportResult::Imported);

    // A document that inflates more than 100 times once past the floor.
    PackageLimits() = scope.saved;
    // Lowered so that the 200000-byte document is well past the point where the ratio counts.
    PackageLimits().RatioFloor = 1000;
    // Replaces the existing report, so the entry count stays at 3. One repeated character deflates
    // to far less than 2000 bytes, the size at which 200000 would be a ratio of 100.
    addEntry(p.archive, "Etat0.eta", QByteArray(200000, '0'));
    EXPECT_EQ(p.import(), TImportResult::Refused);
    EXPECT_TRUE(LastMessages().join("|").contains(
        "Taux de compression anormal dans l'archive : Etat0.eta"));
}
