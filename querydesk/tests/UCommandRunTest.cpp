// Unattended runs: the requested query or collection, and print files, over the recording
// stand-in library.
#include "DesignerSite.h"
#include "UCollection.h"
#include "UCommandRun.h"
#include "URuntime.h"

#include <QFile>
#include <QLibrary>

#include <gtest/gtest.h>

using namespace querydesk;

namespace {

struct Recorder {
    Recorder() : lib(QStringLiteral(QD_FAKE_REPORTGEN)) {
        // Both entry points are looked up by name in the loaded library, and reset runs at once so
        // that the log starts empty of what an earlier test recorded.
        lib.load();
        log = reinterpret_cast<const char* (*)()>(lib.resolve("FakeLog"));
        reset = reinterpret_cast<void (*)(const char*, const char*, int)>(lib.resolve("FakeReset"));
        reset("Titre=Liste\r\n", "", 1);
    }
    QString text() const { return rtl::fromCp1252(log()); }
    // Keeps the log lines that begin with "RunEtat|", in the order of the calls, so that a test
    // can compare the prints without the data lines recorded around them.
    QStringList runs() const {
        QStringList out;
        for (const QString& l : text().split('\n'))
            if (l.startsWith("RunEtat|"))
                out << l;
        return out;
    }
    QLibrary lib;
    const char* (*log)() = nullptr;
    void (*reset)(const char*, const char*, int) = nullptr;
};

// Members are declared in the order they depend on one another: tables, store and runs are built
// on site.cnx, and runs also on reportgen and state. C++ destroys members in reverse order, so
// runs goes before what it was built from; keep it last.
struct Runs {
    test::DesignerSite site;
    TProgramState state;
    std::unique_ptr<TTableList> tables;
    std::unique_ptr<TEntryStore> store;
    TEntryList params, queries, collections;
    TReportgen reportgen{QStringLiteral(QD_FAKE_REPORTGEN)};
    std::unique_ptr<TFonctEtat> runs;

    Runs() {
        state.TempFolder = site.dir.path();
        state.Kind = ado::tbSQLite;
        tables = std::make_unique<TTableList>(ado::tbSQLite, site.cnx.get());
        store = std::make_unique<TEntryStore>(*site.cnx);
        runs = std::make_unique<TFonctEtat>(*site.cnx, reportgen, state);
    }
    void load() {
        // The lists are emptied first because a test may load twice, the second time to pick up an
        // entry it has just stored.
        params.clear();
        queries.clear();
        collections.clear();
        ASSERT_EQ(LoadStartupLists(*tables, *store, params, queries, state), TListLoad::Loaded);
        store->LoadEntries("C", collections);
    }
    // Each call overwrites the same in.eta, and the report bytes also serve as the document's
    // name. Two documents can therefore print different reports only if SaveDocument keeps the
    // contents apart from this file. The id is read from d after the save.
    int document(int entry, const QByteArray& report, bool isDefault, int copies = 1) {
        const QString path = site.dir.filePath("in.eta");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(report);
        f.close();
        TEtat d;
        d.Name = QString::fromLatin1(report);
        d.Default = isDefault;
        d.Copies = copies;
        EXPECT_TRUE(runs->SaveDocument(d, entry, path));
        return d.Id;
    }
    // Hands out addresses of this object's members, so the result must not outlive it. load()
    // refills the same lists, which keeps the addresses good.
    TCommandRunLists lists() { return {store.get(), tables.get(), &params, &queries, &collections}; }
};

} // namespace

// Of the four sections two can print: query 999 is not in the lists and no document has the id 77.
// The result 2 shows that such a section is passed over without stopping the ones after it.
TEST(CommandRuns, PrintFileNamingOneQueryTwice) {
    Recorder fake;
    Runs r;
    const int a = r.document(r.site.queryId, "REPORT-A", false, 2);
    const int b = r.document(r.site.queryId, "REPORT-B", false, 3);
    const QString file = r.site.dir.filePath("print.ini");
    {
        // The inner block ends the life of f, which closes and flushes the file before
        // RunPrintFile reads it.
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(QString("[Global]\r\nImprimante=Laser 1\r\nBac=Bac 2\r\nImpression=2\r\n"
                        "[Un]\r\nIDReq=%1\r\nIDEtat=%2\r\nNbEx=2\r\n"
                        "[Absente]\r\nIDReq=999\r\nIDEtat=%2\r\n"
                        "[Deux]\r\nIDReq=%1\r\nIDEtat=%3\r\nNbEx=3\r\n"
                        "[Sans document]\r\nIDReq=%1\r\nIDEtat=77\r\n")
                    .arg(r.site.queryId)
                    .arg(a)
                    .arg(b)
                    .toLatin1());
    }
    r.load();
    r.state.PrintFile = file;
    EXPECT_EQ(RunPrintFile(*r.runs, r.lists()), 2);
    EXPECT_TRUE(r.state.RunDone);
    // Each document prints its own report and copies; the file's printer, tray and mode.
    EXPECT_EQ(fake.runs(), QStringList({"RunEtat|path|REPORT-A|1|0|0|CIM|Laser 1|2|0|1|Bac 2|1|",
                                        "RunEtat|path|REPORT-B|1|0|0|CIM|Laser 1|3|0|1|Bac 2|1|"}));
    // The report data was built once and served both documents.
    const QString log = fake.text();
    EXPECT_EQ(log.count("FILE|:#Champs"), 2);
    // The two searches find the table given to the first print and the one given to the last; the
    // same 60 characters in both show that the same data reached each document.
    const int first = log.indexOf("([[Tableau@#@L@#@"), second = log.lastIndexOf("([[Tableau@#@L@#@");
    EXPECT_EQ(log.mid(first, 60), log.mid(second, 60));
    EXPECT_TRUE(r.reportgen.TempFiles.size() == 1 && !QFile::exists(r.reportgen.TempFiles[0]));

    // A print file that is not there prints nothing.
    fake.reset("Titre=Liste\r\n", "", 1);
    r.state.PrintFile = r.site.dir.filePath("absent.ini");
    EXPECT_EQ(RunPrintFile(*r.runs, r.lists()), 0);
    EXPECT_TRUE(fake.runs().isEmpty());
}

TEST(CommandRuns, RequestedQueryAndCollection) {
    Recorder fake;
    Runs r;
    r.load();
    r.state.RequestedQuery = r.site.queryId;
    r.state.PrintMode = 2;
    // No default document yet: said, nothing printed.
    LastMessages().clear();
    EXPECT_EQ(RunCommandLineEntries(*r.runs, r.lists()), 0);
    EXPECT_TRUE(LastMessages().contains("Document: Aucun document"));
    EXPECT_TRUE(r.state.RunDone);

    r.document(r.site.queryId, "REPORT-Q", true);
    EXPECT_EQ(RunCommandLineEntries(*r.runs, r.lists()), 1);
    ASSERT_EQ(fake.runs().size(), 1);
    EXPECT_TRUE(fake.runs()[0].startsWith("RunEtat|path|REPORT-Q|1|0|0|CIM||1|0|1||1|"));
    EXPECT_TRUE(fake.text().contains("([[Requête:Titre@#@C@#@Décès depuis 2000]])"));
    // The library printed nothing (its answer 0): the run says so.
    fake.reset("Titre=Liste\r\n", "", 0);
    EXPECT_EQ(RunCommandLineEntries(*r.runs, r.lists()), 0);

    // A collection: its first query in list mode, its second in record mode; documents "REQ".
    TCollectionStruct c;
    // The same query is added in both modes so that the log tells them apart: the checked one
    // gives a table, the unchecked one single fields such as Nom, hence no second table Tableau1.
    c.Add(r.site.queryId, true);
    c.Add(r.site.queryId, false);
    TBaseInfo entry;
    entry.Type = "C";
    entry.Title = "Registre";
    ASSERT_TRUE(r.store->Store(entry, WriteCollectionText(c)));
    r.document(entry.Id, "REPORT-C", true);
    // Loaded again so that collections holds the new entry, whose id was read from entry after
    // Store.
    r.load();
    // -1 means no query is requested, so the count of 1 below comes from the collection alone.
    r.state.RequestedQuery = -1;
    r.state.RequestedCollection = entry.Id;
    fake.reset("Titre=Liste\r\n", "", 1);
    EXPECT_EQ(RunCommandLineEntries(*r.runs, r.lists()), 1);
    const QString log = fake.text();
    EXPECT_TRUE(fake.runs().value(0).startsWith("RunEtat|path|REPORT-C|1|0|0|REQ|"));
    EXPECT_TRUE(log.contains("([[Tableau@#@L@#@"));
    EXPECT_FALSE(log.contains("([[Tableau1@#@L@#@"));
    EXPECT_TRUE(log.contains("([[Requête:Titre@#@C@#@Registre]])"));
    EXPECT_TRUE(log.contains("([[Nom@#@C@#@")) << "the unchecked query's first row as records";
}
