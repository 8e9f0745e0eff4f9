// The report binding and document runs, against the recording stand-in library and SQLite.
#include "QuerydeskFixture.h"
#include "UFonctEtat.h"
#include "URuntime.h"

#include "AdoConnection.h"
#include "AdoQuery.h"
#include "Cp1252.h"

#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace querydesk;

namespace {

const QString kFake = QStringLiteral(QD_FAKE_REPORTGEN);

struct Fake {
    Fake() : lib(kFake) {
        lib.load();
        log = reinterpret_cast<const char* (*)()>(lib.resolve("FakeLog"));
        reset = reinterpret_cast<void (*)(const char*, const char*, int)>(lib.resolve("FakeReset"));
        reset("Titre=Liste\r\n", "", 1);
    }
    QString text() const { return rtl::fromCp1252(log()); }
    QStringList lines() const { return rtl::fromCp1252(log()).split('\n', Qt::SkipEmptyParts); }
    QStringList starting(const QString& head) const {
        QStringList out;
        for (const QString& l : lines())
            if (l.startsWith(head))
                out << l;
        return out;
    }
    QLibrary lib;
    const char* (*log)() = nullptr;
    void (*reset)(const char*, const char*, int) = nullptr;
};

QByteArray readAll(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QString newFile(const QTemporaryDir& dir, const QString& name) {
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    return f.fileName();
}

} // namespace

TEST(Reportgen, RecordsAreNormalisedAndKeptOnce) {
    TReportgen r(kFake);
    r.AddRecord("h", "Heure", " 10:30 ");
    r.AddRecord("", "Nom", "Dupont");
    r.AddRecord("C", "NOM", "DUPONT"); // the same record in other case
    r.AddRecord("C", "Nom", "Durand"); // same name, another value
    r.AddRecord("number", "Total", "3");
    EXPECT_EQ(r.DataString(), "([[Heure@#@H@#@10:30]])\r\n([[Nom@#@C@#@Dupont]])\r\n"
                              "([[Nom@#@C@#@Durand]])\r\n([[Total@#@N@#@3]])\r\n");
}

TEST(Reportgen, ResultFileBytes) {
    QTemporaryDir dir;
    TReportgen r(kFake);
    {
        // No row: the column block, the empty data block, a total of 0.00.
        TListeReportgen l;
        l.AddColumn("C", "Nom");
        l.AddColumn("N", "Durée");
        ASSERT_TRUE(l.SetFileName(newFile(dir, "empty")));
        ASSERT_TRUE(l.WriteEmptyBlock());
        l.AddTotals(r);
        ASSERT_TRUE(l.Close());
        EXPECT_EQ(readAll(l.FileName),
                  rtl::toCp1252(u":#Champs\r\nC Nom\r\nN Durée\r\n:#Champs\r\n:#Données\r\n:#Données"));
        EXPECT_EQ(r.Records, QStringList{"([[_Totaux:Durée@#@N@#@0.00]])"});
    }
    {
        // Each later row steps back over the closing mark; values cannot break the row.
        TListeReportgen l;
        l.AddColumn("C", "Nom");
        l.AddColumn("N", "Durée");
        ASSERT_TRUE(l.SetFileName(newFile(dir, "rows")));
        l.AddValue(0, "Dupont");
        l.AddValue(1, "30");
        ASSERT_TRUE(l.WriteRow());
        l.AddValue(0, "a@#@b\r\nc");
        l.AddValue(1, "12.5");
        ASSERT_TRUE(l.WriteRow());
        EXPECT_EQ(l.Values, QStringList());
        r.Records.clear();
        l.AddTotals(r);
        ASSERT_TRUE(l.Close());
        EXPECT_EQ(readAll(l.FileName),
                  rtl::toCp1252(u":#Champs\r\nC Nom\r\nN Durée\r\n:#Champs\r\n:#Données\r\n"
                                u"([[Dupont@#@30@#@]])\r\n([[a@ # @b c@#@12.5@#@]])\r\n:#Données"));
        EXPECT_EQ(r.Records, QStringList{"([[_Totaux:Durée@#@N@#@42.50]])"});
    }
    {
        // The closing mark after the last row is written by whatever comes next: an empty
        // block, or the writer going without Close.
        QString path;
        {
            TListeReportgen l;
            l.AddColumn("C", "Nom");
            ASSERT_TRUE(l.SetFileName(path = newFile(dir, "pending")));
            for (const char* name : {"Dupont", "Durand"}) {
                l.AddValue(0, name);
                ASSERT_TRUE(l.WriteRow());
            }
            ASSERT_TRUE(l.WriteEmptyBlock());
            l.AddValue(0, "Martin");
            ASSERT_TRUE(l.WriteRow());
        }
        EXPECT_EQ(readAll(path),
                  rtl::toCp1252(u":#Champs\r\nC Nom\r\n:#Champs\r\n:#Données\r\n"
                                u"([[Dupont@#@]])\r\n([[Durand@#@]])\r\n:#Données"
                                u":#Données\r\n([[Martin@#@]])\r\n:#Données"));
    }
    // The writer never creates its file.
    TListeReportgen l;
    EXPECT_FALSE(l.SetFileName(dir.filePath("absent")));
}

TEST(Reportgen, RunSwitchesAndArguments) {
    Fake fake;
    QTemporaryDir dir;
    TReportgen r(kFake);
    ASSERT_TRUE(r.Loaded());
    r.ReportPath = newFile(dir, "doc.eta");
    r.Printer = kDefaultPrinter;
    r.Tray = kDefaultTray;
    r.Copies = 2;
    // mode -> merge|spare|splash|owner|printer|copies|preview|direct|tray|flag|params
    const std::pair<int, QString> cases[] = {
        {0, "1|0|0|REQ||2|1|0||1|"},
        {1, "1|0|0|REQ||2|0|0||1|"},
        {2, "1|0|0|REQ||2|0|1||1|"},
        {3, "0|0|0|REQ||2|0|0||1|"},
    };
    for (const auto& [mode, expected] : cases) {
        fake.reset("Titre=Liste\r\n", "", 1);
        r.Mode = mode;
        bool changed = true;
        EXPECT_EQ(r.Run(nullptr, changed), 1);
        EXPECT_FALSE(changed) << "an unchanged header leaves the document alone";
        EXPECT_EQ(fake.starting("SetDroits"), QStringList{"SetDroits|ChangeNom=0"});
        EXPECT_EQ(fake.starting("RunEtat"), QStringList{"RunEtat|path||" + expected}) << mode;
    }
    // A named printer and tray pass trimmed; the printer's own tray passes empty.
    fake.reset("Titre=Liste\r\n", "", 0);
    r.Printer = " Laser 1 ";
    r.Tray = kPrinterTray;
    bool changed = false;
    r.Run(nullptr, changed);
    EXPECT_TRUE(fake.starting("RunEtat").value(0).contains("|REQ|Laser 1|2|0|0||1|"));
}

TEST(Reportgen, ChangedReportIsStoredAndTooLongTextsRefused) {
    Fake fake;
    QTemporaryDir dir;
    TReportgen r(kFake);
    r.ReportPath = newFile(dir, "doc.eta");
    TEtat doc;
    doc.Name = "Ancien";
    int stored = 0;
    r.OnReportChanged = [&](TEtat&) { ++stored; };
    fake.reset("Titre=Ancien\r\n", "Titre=Nouveau titre\r\nAuteur=X\r\n", 1);
    bool changed = false;
    EXPECT_EQ(r.Run(&doc, changed), 1);
    EXPECT_TRUE(changed);
    EXPECT_EQ(doc.Name, "Nouveau titre");
    EXPECT_TRUE(doc.NameChanged);
    EXPECT_EQ(stored, 1);

    // Nothing is cut or written past the library's buffers: the run is refused.
    fake.reset("Titre=Liste\r\n", "", 1);
    LastMessages().clear();
    r.Printer = QString(300, 'P');
    EXPECT_EQ(r.Run(&doc, changed), 0);
    EXPECT_TRUE(fake.starting("RunEtat").isEmpty());
    ASSERT_FALSE(LastMessages().isEmpty());
    EXPECT_TRUE(LastMessages().last().contains("Imprimante"));
    r.Printer.clear();
    r.AddRecord("C", "Gros", QString(70000, 'x'));
    EXPECT_EQ(r.Run(&doc, changed), 0);
    EXPECT_TRUE(fake.starting("RunEtat").isEmpty());
}

TEST(Reportgen, PrintersTraysAndWizard) {
    Fake fake;
    QTemporaryDir dir;
    TReportgen r(kFake);
    ASSERT_EQ(r.LoadPrinters(), 2);
    EXPECT_EQ(r.Printers.Names, QStringList({"Laser 1", "Bureau, etage 2"}));
    ASSERT_NE(r.Printers.Find("laser 1"), nullptr);
    EXPECT_EQ(r.Printers.Find("LASER 1")->Trays, QStringList({"Bac 1", "Bac 2"}));
    EXPECT_EQ(r.Printers.Find("Bureau, etage 2")->Trays, QStringList{kPrinterTray});

    r.ReportPath = newFile(dir, "new.eta");
    r.Infos.Title = "Liste des défunts";
    r.AddParameter("TypeDoc", "L");
    r.RunWizard();
    EXPECT_TRUE(fake.text().contains("|0|0|REQ|||TypeDoc=L\r\nTitre=Liste des défunts\n"));
    // A title already given stays alone.
    fake.reset("", "", 1);
    r.WizardParameters = QStringList{"Titre=Mien"};
    r.RunWizard();
    EXPECT_TRUE(fake.text().contains("|REQ|||Titre=Mien\n"));
}

namespace {

struct Base {
    Base() {
        file = dir.filePath("cim.db");
        ado::Connection::createSqliteDatabase(file);
        cnx = std::make_unique<ado::Connection>("Provider=SQLite;Data Source=" + file);
        cnx->open();
        for (const char* sql : test::tablesSql) {
            const QString s = QString::fromLatin1(sql);
            if (s.startsWith("CREATE TABLE RQ_ETA"))
                cnx->execute("CREATE TABLE RQ_ETA (ID_ETAT INTEGER PRIMARY KEY, ID_REQ INTEGER, "
                             "DEF_ETA INTEGER, NOM_ETA VARCHAR(100), STD_ETA INTEGER, ETA_ETA BLOB, "
                             "IMP_ETA VARCHAR(255), BAC_ETA VARCHAR(255), NBEX_ETA INTEGER)");
            else
                cnx->execute(s);
        }
        state.TempFolder = dir.path();
        catalogue = std::make_unique<TTableList>(ado::tbSQLite, cnx.get());
        catalogue->LoadTables();
        param = std::make_unique<TParamStruct>(*catalogue);
        param->LoadFromText(test::dictionaryText());
    }
    QTemporaryDir dir;
    QString file;
    std::unique_ptr<ado::Connection> cnx;
    TProgramState state;
    std::unique_ptr<TTableList> catalogue;
    std::unique_ptr<TParamStruct> param;
};

} // namespace

TEST(DocumentRuns, DocumentRowsRoundTrip) {
    Base b;
    TReportgen r(kFake);
    TFonctEtat f(*b.cnx, r, b.state);
    EXPECT_EQ(f.NextDocumentId(), 1);
    TEtat d;
    d.Name = "Registre";
    d.Default = true;
    d.Copies = 3;
    const QString report = newFile(b.dir, "r.eta");
    QFile(report).open(QIODevice::WriteOnly) && true;
    {
        QFile out(report);
        out.open(QIODevice::WriteOnly);
        out.write("ETA-bytes");
    }
    ASSERT_TRUE(f.SaveDocument(d, 7, report));
    EXPECT_EQ(d.Id, 1);
    EXPECT_TRUE(QFile::exists(report)) << "a given file is the caller's";
    EXPECT_EQ(f.NextDocumentId(), 2);

    TEtat loaded;
    LastMessages().clear();
    ASSERT_TRUE(f.LoadDefaultDocument(7, loaded));
    EXPECT_EQ(loaded.Id, 1);
    EXPECT_EQ(loaded.Name, "Registre");
    EXPECT_EQ(loaded.Copies, 3);
    EXPECT_EQ(loaded.Printer, kDefaultPrinter);
    EXPECT_EQ(readAll(loaded.ReportPath), "ETA-bytes");
    // Without a default document: said, nothing loaded.
    TEtat none;
    EXPECT_FALSE(f.LoadDefaultDocument(8, none));
    EXPECT_EQ(LastMessages().value(0), "Document: Aucun document");

    loaded.SetPrinter("Laser 1");
    ASSERT_TRUE(f.UpdateDocument(loaded));
    auto list = f.ListDocuments(7);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Printer, "Laser 1");
    // A row without a report loads nothing.
    b.cnx->execute("INSERT INTO RQ_ETA (ID_ETAT, ID_REQ, DEF_ETA, NOM_ETA) VALUES (5, 7, 0, 'Vide')");
    TEtat empty;
    empty.Id = 5;
    EXPECT_FALSE(f.LoadDocument(empty));
    EXPECT_TRUE(empty.ReportPath.isEmpty());
}

TEST(DocumentRuns, ResultFilesNumberedAndRecordMode) {
    Base b;
    TReportgen r(kFake);
    TFonctEtat f(*b.cnx, r, b.state);
    TReqStruct q(*b.param, ado::tbSQLite);
    auto& nom = q.AddField(b.param->FindInformation("NOM"));
    nom.Sort = "Croissant";
    q.SortOrder.push_back(&nom);
    q.AddField(b.param->FindInformation("PRENOM"));
    auto& duree = q.AddField(b.param->FindInformation("DUREE"));
    duree.Operation = "Compte";
    const QString sql = "SELECT NOM, PRENOM, ID_DEF FROM DEFUNT ORDER BY NOM, PRENOM";
    auto open = [&](ado::Query& query) {
        query.setSql(sql);
        query.open();
    };
    TWriteOptions o;
    QStringList paths;
    for (int i = 0; i < 3; ++i) {
        ado::Query query(*b.cnx);
        open(query);
        paths << f.WriteQueryData(query, q, o);
    }
    auto has = [&](const QString& rec) { return r.Records.contains(rec); };
    EXPECT_TRUE(has("([[Tableau@#@L@#@" + paths[0] + "]])"));
    EXPECT_TRUE(has("([[Tableau1@#@L@#@" + paths[1] + "]])"));
    EXPECT_TRUE(has("([[Tableau2@#@L@#@" + paths[2] + "]])"));
    EXPECT_TRUE(has("([[Titre colonnes:Nom@#@C@#@Nom]])"));
    EXPECT_TRUE(has("([[Titre colonnes:Liste2:Nom@#@C@#@Nom]])"));
    EXPECT_TRUE(has("([[Titre colonnes:Liste3:Prénom@#@C@#@Prénom]])"));
    EXPECT_TRUE(has("([[_Totaux:Concession:Durée (Compte)@#@N@#@10.00]])"));
    EXPECT_EQ(readAll(paths[0]),
              rtl::toCp1252(u":#Champs\r\nC Défunt:Nom\r\nC Défunt:Prénom\r\nN Concession:Durée (Compte)\r\n:#Champs\r\n"
                            u":#Données\r\n([[DUPONT@#@Jean@#@1@#@]])\r\n([[DUPONT@#@Marie@#@2@#@]])\r\n"
                            u"([[DURAND@#@Paul@#@3@#@]])\r\n([[MARTIN@#@Anne@#@4@#@]])\r\n:#Données"));

    // Record mode: the first row as records, no file.
    r.Reset();
    o.ListMode = false;
    ado::Query query(*b.cnx);
    open(query);
    EXPECT_TRUE(f.WriteQueryData(query, q, o).isEmpty());
    EXPECT_EQ(r.Records, QStringList({"([[Nom@#@C@#@DUPONT]])", "([[Prénom@#@C@#@Jean]])",
                                      "([[Durée (Compte)@#@N@#@1]])"}));
    EXPECT_TRUE(r.TempFiles.isEmpty());
}

TEST(DocumentRuns, RowLimitsByMode) {
    Base b;
    for (int i = 10; i < 250; ++i)
        b.cnx->execute(QString("INSERT INTO DEFUNT (ID_DEF, NOM) VALUES (%1, 'N%1')").arg(i));
    TReportgen r(kFake);
    TFonctEtat f(*b.cnx, r, b.state);
    TReqStruct q(*b.param, ado::tbSQLite);
    q.AddField(b.param->FindInformation("NOM"));
    // mode, MaxResult -> rows written
    const std::tuple<int, int, int> cases[] = {{3, 0, 100}, {3, 5, 100}, {0, 5, 5}, {2, 0, 244}};
    for (const auto& [mode, max, rows] : cases) {
        ado::Query query(*b.cnx);
        query.setSql("SELECT NOM FROM DEFUNT");
        query.open();
        TWriteOptions o;
        o.Mode = mode;
        o.MaxResult = max;
        const QString path = f.WriteQueryData(query, q, o);
        EXPECT_EQ(readAll(path).count("@#@]])"), rows) << mode << " " << max;
    }
}

TEST(DocumentRuns, DefaultDocumentPrintsQueryData) {
    Fake fake;
    Base b;
    TReportgen r(kFake);
    TFonctEtat f(*b.cnx, r, b.state);
    TEtat d;
    d.Name = "Liste";
    d.Default = true;
    d.Printer = "Laser 1";
    const QString report = newFile(b.dir, "r.eta");
    {
        QFile out(report);
        out.open(QIODevice::WriteOnly);
        out.write("ETA-bytes");
    }
    ASSERT_TRUE(f.SaveDocument(d, 4, report));
    TBaseInfo entry;
    entry.Id = 4;
    entry.Type = "R";
    entry.Signature = "CIM";
    entry.Title = "Défunts";
    entry.Created = QDate(2024, 1, 2);
    TReqStruct q(*b.param, ado::tbSQLite);
    q.AddField(b.param->FindInformation("NOM"));
    TQueryText text;
    fake.reset("Titre=Liste\r\n", "", 1);
    EXPECT_FALSE(f.PrintDocument(nullptr, entry, 2, 0, [&](bool wizard, int content) {
        return f.BuildQueryData(entry, q, text, wizard, content);
    }));
    EXPECT_EQ(f.LastRunResult, 1);
    const QStringList run = fake.starting("RunEtat");
    ASSERT_EQ(run.size(), 1);
    EXPECT_EQ(run[0], "RunEtat|path|ETA-bytes|1|0|0|CIM|Laser 1|1|0|1||1|");
    const QString data = fake.text();
    EXPECT_TRUE(data.contains("([[Requête:Titre@#@C@#@Défunts]])"));
    EXPECT_TRUE(data.contains("([[Requête:Date de création@#@D@#@20240102]])"));
    EXPECT_TRUE(data.contains("@#@L@#@"));
    EXPECT_TRUE(data.contains("FILE|:#Champs\r\nC Défunt:Nom\r\n:#Champs\r\n:#Données\r\n([[DUPONT@#@]])"));
    EXPECT_TRUE(r.TempFiles.size() == 1 && !QFile::exists(r.TempFiles[0]))
        << "the run's result files are deleted";

    // Chart only without chart settings: said once, nothing printed.
    fake.reset("Titre=Liste\r\n", "", 1);
    LastMessages().clear();
    f.PrintDocument(nullptr, entry, 2, 1, [&](bool wizard, int content) {
        return f.BuildQueryData(entry, q, text, wizard, content);
    });
    EXPECT_TRUE(fake.starting("RunEtat").isEmpty());
    EXPECT_EQ(LastMessages().filter("Impression des graphiques").size(), 1);
}

TEST(DocumentRuns, WizardCreatesAndStoresDocument) {
    Fake fake;
    Base b;
    TReportgen r(kFake);
    TFonctEtat f(*b.cnx, r, b.state);
    TBaseInfo entry;
    entry.Id = 9;
    entry.Type = "C";
    TReqStruct q(*b.param, ado::tbSQLite);
    q.AddField(b.param->FindInformation("NOM"));
    TQueryText text;
    auto build = [&](bool wizard, int content) {
        return f.BuildQueryData(entry, q, text, wizard, content);
    };
    TEtat d;
    d.Name = "Nouveau";
    // Left without saving: cancelled, nothing stored.
    fake.reset("", "", 0);
    EXPECT_EQ(f.CreateDocumentWithWizard(d, entry, 0, build), 2);
    EXPECT_EQ(f.NextDocumentId(), 1);
    const QString wiz = fake.text();
    EXPECT_TRUE(wiz.contains("ChoixType=1\r\nChoixOrientation=1\r\nTypeDoc=L\r\nOrientation=V"));
    EXPECT_TRUE(wiz.contains("Liste 1-Col1=Défunt:Nom@#@" + QString(QChar(0xA4)) + "Titre colonnes:Nom"));
    EXPECT_TRUE(wiz.contains("Liste 1=Tableau"));
    EXPECT_TRUE(wiz.contains("Titre=Nouveau"));
    // Saved by the designer: stored under the report's title.
    fake.reset("", "Titre=Liste des noms\r\n", 1);
    TEtat d2;
    d2.Name = "Nouveau";
    EXPECT_EQ(f.CreateDocumentWithWizard(d2, entry, 0, build), 1);
    auto list = f.ListDocuments(9);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Name, "Liste des noms");
}
