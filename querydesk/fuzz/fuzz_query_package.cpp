// Any bytes as a query package (".exc") imported into a small SQLite site; bytes that are no zip
// archive are taken as the package's description "Export.exi" beside a query and one report.
// The import ends (whatever counts the description announces), keeps a query level of 1 to 3,
// and stores no more documents than the archive holds.
#include "UEntries.h"
#include "UFonctEtat.h"
#include "UPackage.h"
#include "UReportgen.h"
#include "URuntime.h"
#include "UStartup.h"

#include "AdoConnection.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace querydesk;

namespace {

// Aborts instead of using assert, so the checks also work in builds with NDEBUG, and the fuzzer
// sees a crash.
void check(bool ok) {
    if (!ok)
        std::abort();
}

// One site serves all inputs of the process. That is why the test function must remove what an
// import stored before it returns.
struct Site {
    QTemporaryDir& dir;
    std::unique_ptr<ado::Connection> cnx;
    std::unique_ptr<TEntryStore> store;
    TProgramState state;
    std::unique_ptr<TReportgen> reportgen;
    std::unique_ptr<TFonctEtat> runs;
    TEntryList params;
    QString archive;
};

Site* g_site;

// A package of a query, the given description and one report.
QByteArray wrap(const QByteArray& exi) {
    // The path is the same for each input, so the archive of the previous one is removed first.
    const QString path = g_site->dir.filePath("wrapped.exc");
    QFile::remove(path);
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        return {};
    static const QByteArray req = "REQUETE", eta = "ETA-RAPPORT";
    // The sources get these arrays without a copy (last argument 0), and libzip reads them only in
    // zip_close. They must therefore live until then; exi belongs to the caller.
    const std::pair<const char*, const QByteArray*> entries[] = {
        {"Export.req", &req}, {"Export.exi", &exi}, {"Etat0.eta", &eta}};
    for (const auto& [name, bytes] : entries) {
        zip_source_t* s = zip_source_buffer(z, bytes->constData(), zip_uint64_t(bytes->size()), 0);
        // After a successful add the archive owns the source. It is freed here only because the
        // add failed or there was no source, and freeing null does nothing.
        if (!s || zip_file_add(z, name, s, ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(s);
            zip_discard(z);
            return {};
        }
    }
    // A failed zip_close leaves the archive open, so it still has to be discarded.
    if (zip_close(z) != 0) {
        zip_discard(z);
        return {};
    }
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Counts the entries with libzip itself, apart from the import under test. An archive that does
// not open counts 0, so the check on the documents would then allow none.
qint64 entriesOf(const QString& path) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return 0;
    const qint64 n = zip_get_num_entries(z, 0);
    zip_discard(z);
    return n;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Static, because the application object has to outlive this function and keeps a reference to
    // argc.
    static QCoreApplication app(*argc, *argv);
    // The folder goes at the fuzzer's exit; the site stays alive to the end (its connection
    // would outlive the database layer's own registry).
    static QTemporaryDir dir;
    g_site = new Site{dir};
    Site& s = *g_site;
    qputenv("KALMORA_REGISTRY_USER", s.dir.filePath("user.reg").toLocal8Bit());
    qputenv("KALMORA_REGISTRY_MACHINE", s.dir.filePath("machine.reg").toLocal8Bit());
    const QString file = s.dir.filePath("site.db");
    ado::Connection::createSqliteDatabase(file);
    s.cnx = std::make_unique<ado::Connection>("Provider=SQLite;Data Source=" + file);
    s.cnx->open();
    s.cnx->execute("CREATE TABLE RQ_FIC (ID_ENT NUMERIC(10) NOT NULL, TIT_ENT VARCHAR(50), "
                   "AUT_ENT VARCHAR(20), CONCEPTION_ENT NUMERIC(1), TYP_ENT VARCHAR(1), BDD_ENT "
                   "VARCHAR(5), CD_ENT VARCHAR(20), RQNIV_ENT NUMERIC(1), DTC_ENT VARCHAR(8), "
                   "MOD_ENT VARCHAR(30), DTM_ENT VARCHAR(8), VER_ENT VARCHAR(8), SIG_ENT "
                   "VARCHAR(3), CONT_ENT BLOB, CRC_ENT NUMERIC(12), DESC_ENT VARCHAR(200), "
                   "CONSTRAINT PK_RQ_FIC PRIMARY KEY (ID_ENT))");
    s.cnx->execute("CREATE TABLE RQ_ETA (ID_ETAT NUMERIC(10) NOT NULL, ID_REQ NUMERIC(10), "
                   "NOM_ETA VARCHAR(150), DEF_ETA NUMERIC(1), STD_ETA NUMERIC(1), IMP_ETA "
                   "VARCHAR(50), BAC_ETA VARCHAR(50), NBEX_ETA NUMERIC(2), ETA_ETA BLOB, "
                   "CONSTRAINT PK_RQ_ETA PRIMARY KEY (ID_ETAT))");
    s.store = std::make_unique<TEntryStore>(*s.cnx);
    TBaseInfo p;
    p.Type = "P", p.Code = "CIM", p.Signature = "CIM", p.Title = "Cimetière";
    s.store->Store(p, "[Informations]\n");
    // The list is loaded after the "P" entry is stored, so that it holds the entry; each import
    // gets this same list.
    s.store->LoadEntries("P", s.params);
    // Set before the state is handed to the TFonctEtat constructor below.
    s.state.TempFolder = s.dir.path();
    // The path names no library, so the imports run without report code.
    s.reportgen = std::make_unique<TReportgen>(QStringLiteral("/nonexistent/reportgen.so"));
    s.runs = std::make_unique<TFonctEtat>(*s.cnx, *s.reportgen, s.state);
    s.archive = s.dir.filePath("package.exc");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Site& s = *g_site;
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!bytes.startsWith("PK"))
        bytes = wrap(bytes);
    {
        // The block closes the file, which flushes it, before the import opens it by its path.
        QFile f(s.archive);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(bytes);
    }
    // Emptied so that an input does not start with messages of the one before.
    LastMessages().clear();
    TBaseInfo imported;
    const TImportResult r =
        ImportPackage(*s.store, *s.runs, s.params, s.state, 2, s.archive, {}, &imported);
    if (r == TImportResult::Imported) {
        // The level comes from the imported bytes, so it is checked against the limits after the
        // import and not assumed.
        check(imported.Level >= kMinQueryLevel && imported.Level <= kMaxQueryLevel);
        const std::vector<TEtat> docs = s.runs->ListDocuments(imported.Id);
        // The bound is loose, as the query and the description count as entries too: a wrapped
        // package has 3 entries, so up to 3 documents pass.
        check(qint64(docs.size()) <= entriesOf(s.archive));
        // Documents go first, then their query, which brings the tables back for the next input.
        // Without this the database would grow with each import, and results would depend on
        // earlier inputs.
        for (const TEtat& d : docs)
            s.runs->DeleteDocument(d);
        s.store->Delete(imported);
    }
    return 0;
}
