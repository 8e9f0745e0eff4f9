// Data packages: upsert per key, NULL keys, blobs, the collected errors, and packages crafted to
// leave the extraction folder, break a checksum or name what the schema lacks.

#include "UDataBaseExport.h"
#include "maj_Fixture.h"

#include <QFile>
#include <zip.h>

using namespace dbupgrade;

namespace {

// Builds one column description; UsedInWhere marks the columns whose values identify a row. The
// name is put in last and without XML escaping, so a test can pass a name that is no valid
// identifier.
QString column(int id, const char* name, int type, bool key, bool autoInc = false) {
    return QString("<Column ColID=\"%1\" DataType=\"%2\" Size=\"10\" UsedInWhere=\"%3\" "
                   "IsAutoInc=\"%4\">%5</Column>")
        .arg(id)
        .arg(type)
        .arg(key ? "True" : "false")
        .arg(autoInc ? "1" : "0")
        .arg(name);
}

// ColID is the position plus one, so the values must come in the order of columns numbered from 1.
// They are not escaped: a value holding < or & would break the XML.
QString line(const QStringList& values) {
    QString s = "<Line>";
    for (int i = 0; i < values.size(); ++i)
        s += QString("<Value ColID=\"%1\">%2</Value>").arg(i + 1).arg(values[i]);
    return s + "</Line>";
}

// The table count is fixed at 1, so a caller describes a single table. Tests below search the
// result for "<TablesCount>1<" and "<Autor>" to damage it, so these texts must stay as they are.
QByteArray document(const QString& table, const QStringList& columns, const QStringList& lines) {
    return ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><DatabaseExport Version=\"02.00.00\">"
            "<General><ApplicationCode>GPM</ApplicationCode><Autor>Équipe</Autor>"
            "<TablesCount>1</TablesCount></General><Table Name=\"" +
            table + "\"><Columns Count=\"" + QString::number(columns.size()) + "\">" +
            columns.join("") + "</Columns><Data>" + lines.join("") + "</Data></Table>" +
            "</DatabaseExport>")
        .toUtf8();
}

// A zip of the given entries, stored uncompressed so that a test can damage a content byte.
void writeZip(const QString& path, const std::vector<std::pair<QString, QByteArray>>& entries) {
    // The ASSERT macros return from the function, which is why it is void. A failure here marks
    // the test as failed but does not stop the caller.
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, bytes] : entries) {
        auto* copy = new QByteArray(bytes); // kept until zip_close
        // The last argument, 0, tells libzip not to free the buffer: the memory belongs to a
        // QByteArray. libzip reads it only when the archive is closed, so the bytes must live
        // until then.
        zip_source_t* s = zip_source_buffer(z, copy->constData(), zip_uint64_t(copy->size()), 0);
        // The name is passed as given, which lets a test ask for an entry such as "../evil.xml".
        const zip_int64_t index = zip_file_add(z, name.toUtf8().constData(), s, ZIP_FL_OVERWRITE);
        ASSERT_GE(index, 0);
        zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    ASSERT_EQ(zip_close(z), 0);
}

// ID is a plain INTEGER without a key, so SQLite numbers nothing and the ids checked below come
// from the import. CODE has no unique constraint either: a line inserted twice would show in the
// row count instead of failing.
const char* kTable = "CREATE TABLE REF_T (ID INTEGER, CODE TEXT, LIB TEXT, IMG BLOB)";

} // namespace

// Each test writes its packages into the fixture's temporary folder and imports them with a new
// TDatabaseExport, so errors of one import do not mix with those of the next.
class DataPackage : public MajFixture {
protected:
    // The entry takes the name of the package: "ref.dbe" holds "ref.xml". The import depends on
    // this, as the "named.dbe" case below shows.
    QString package(const QString& name, const QByteArray& xml) {
        const QString path = dir.path() + "/" + name;
        writeZip(path, {{QFileInfo(name).completeBaseName() + ".xml", xml}});
        return path;
    }
    // CODE alone is the match key; ID is auto-increment and takes no part in the search. The ids 1
    // to 4 follow the order in which line() numbers its values.
    QStringList columns() const {
        return {column(1, "ID", 3, false, true), column(2, "CODE", 200, true),
                column(3, "LIB", 202, false), column(4, "IMG", 205, false)};
    }
    QStringList import(const QString& path, bool expected) {
        TDatabaseExport e(globals->run());
        EXPECT_EQ(e.Import(path), expected);
        return e.Errors;
    }
};

TEST_F(DataPackage, InsertsThenUpdatesByKeyAndReportsABadBlob) {
    openSqlite(kTable);
    MajServices().TempFolder = [this] { return dir.path() + "/"; };
    // The byte 0x89 cannot start a UTF-8 character, so the comparison below fails if the blob
    // passes through text anywhere.
    const QString png = QByteArray("\x89PNG-bytes").toBase64();
    const QString first =
        package("ref.dbe", document("REF_T", columns(),
                                    {line({"0", "A1", "L'apostrophe ; -- é", png}),
                                     line({"0", "NULL", "sans code", "NULL"})}));
    EXPECT_TRUE(import(first, true).isEmpty());
    EXPECT_EQ(count("REF_T"), 2);
    EXPECT_EQ(scalar("SELECT LIB FROM REF_T WHERE CODE = 'A1'").toString(), "L'apostrophe ; -- é");
    EXPECT_EQ(scalar("SELECT IMG FROM REF_T WHERE CODE = 'A1'").toByteArray(), "\x89PNG-bytes");
    // Both lines give 0 for ID, yet the rows get 1 and 2: the import numbers an auto-increment
    // column itself. The word NULL in a value stands for SQL NULL, in a key column too.
    EXPECT_EQ(scalar("SELECT ID FROM REF_T WHERE CODE IS NULL").toInt(), 2);

    // Same keys again: updated, the auto-increment keys kept, nothing inserted; the bad blob
    // line is reported and not written, the line after it still is.
    const QString second =
        package("ref2.dbe", document("REF_T", columns(),
                                     {line({"0", "A1", "changé", png}),
                                      line({"0", "NULL", "nul changé", "NULL"}),
                                      line({"0", "B2", "mauvais", "@@pas du base64@@"}),
                                      line({"0", "C3", "dernier", "NULL"})}));
    // Import returns false once a line has failed, although the other lines are written.
    const QStringList errors = import(second, false);
    ASSERT_EQ(errors.size(), 1);
    // Lines are counted from 0, so B2, the third one, is "Ligne 2".
    EXPECT_EQ(errors[0], "Erreur lors du décodage des données de la table REF_T, Colonne IMG "
                         "(Ligne 2)");
    // Two rows from the first package plus C3; A1 and the NULL key were updated in place and B2
    // was left out.
    EXPECT_EQ(count("REF_T"), 3);
    EXPECT_EQ(scalar("SELECT LIB FROM REF_T WHERE CODE = 'A1'").toString(), "changé");
    EXPECT_EQ(scalar("SELECT ID FROM REF_T WHERE CODE = 'A1'").toInt(), 1);
    EXPECT_EQ(scalar("SELECT LIB FROM REF_T WHERE CODE IS NULL").toString(), "nul changé");
    EXPECT_EQ(count("REF_T WHERE CODE = 'B2'"), 0);
    EXPECT_EQ(count("REF_T WHERE CODE = 'C3'"), 1);
}

TEST_F(DataPackage, ErrorsOfTheFileAndOfTheLines) {
    openSqlite(kTable);
    const QStringList missing = import(dir.path() + "/absent.dbe", false);
    EXPECT_EQ(missing, QStringList{"Le fichier d'export n'as pas été trouvé. (Fichier : " +
                                   dir.path() + "/absent.dbe)"});

    // A plain XML package is read in place and kept; a table without key matches no line.
    const QString xml = dir.path() + "/plain.xml";
    QFile f(xml);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Neither column is marked as key, so each of the two lines gives its own error.
    f.write(document("REF_T", {column(1, "ID", 3, false), column(2, "LIB", 200, false)},
                     {line({"1", "a"}), line({"2", "b"})}));
    f.close();
    EXPECT_EQ(import(xml, false),
              (QStringList{"Erreur lors de la recherche des données de la table REF_T(Ligne 0)",
                           "Erreur lors de la recherche des données de la table REF_T(Ligne 1)"}));
    EXPECT_TRUE(QFile::exists(xml));

    // The archive itself is well formed and only the XML inside is cut short, so the error must
    // come from loading the document.
    const QString broken = package("broken.dbe", "<DatabaseExport><General>");
    EXPECT_EQ(import(broken, false),
              QStringList{"Erreur lors du chargement du fichier d'export. Le fichier est peut "
                          "être corrompu."});
    // LoadFromFile is called directly to see the exception type. The document is valid XML, and
    // only its table count, "un" in place of 1, is not a number.
    TDatabaseExport e(globals->run());
    EXPECT_THROW(
        e.LoadFromFile(package(
            "count.dbe",
            QByteArray(document("REF_T", {}, {})).replace("<TablesCount>1<", "<TablesCount>un<"))),
        EDataExportFormat);
}

TEST_F(DataPackage, CraftedPackagesWriteNothing) {
    openSqlite(kTable);
    MajServices().TempFolder = [this] { return dir.path() + "/"; };
    const QByteArray good = document("REF_T", columns(), {line({"0", "K", "x", "NULL"})});
    struct Case {
        const char* package;
        std::vector<std::pair<QString, QByteArray>> entries;
    };
    // The first two packages also hold a correctly named, importable entry. An import that merely
    // skipped the bad entry would still write row K, so the zero count shows that the whole
    // package is refused. In "named.dbe" the content is good and only the entry's name does not
    // match.
    const std::vector<Case> cases = {
        {"evil.dbe", {{"../evil.xml", good}, {"evil.xml", good}}},
        {"abs.dbe", {{"/tmp/abs.xml", good}, {"abs.xml", good}}},
        {"table.dbe",
         {{"table.xml", document("AUTRE", columns(), {line({"0", "K", "x", "NULL"})})}}},
        {"inj.dbe", {{"inj.xml", document("REF_T; DROP TABLE REF_T", columns(), {})}}},
        {"col.dbe",
         {{"col.xml",
           document("REF_T", {column(1, "CODE", 200, true), column(2, "X\"Y", 200, false)},
                    {line({"K", "x"})})}}},
        {"named.dbe", {{"other.xml", good}}},
    };
    for (const Case& c : cases) {
        const QString path = dir.path() + "/" + c.package;
        writeZip(path, c.entries);
        EXPECT_FALSE(import(path, false).isEmpty()) << c.package;
        EXPECT_EQ(count("REF_T"), 0) << c.package;
    }
    // The path of "../evil.xml" as seen from the extraction folder, one level above the temporary
    // directory.
    EXPECT_FALSE(QFile::exists(dir.path() + "/../evil.xml"));

    // A damaged content byte fails the checksum at extraction, before any write.
    const QString crc = dir.path() + "/crc.dbe";
    writeZip(crc, {{"crc.xml", good}});
    QFile z(crc);
    ASSERT_TRUE(z.open(QIODevice::ReadWrite));
    QByteArray bytes = z.readAll();
    // The tag can be found in the raw archive only because writeZip stores entries uncompressed.
    const qsizetype at = bytes.indexOf("<Autor>");
    ASSERT_GT(at, 0);
    // "<Autor>" becomes "<Butor>": the length is the same, so the offsets of the archive stay
    // valid and only the checksum differs. The XML is broken as well, so the test looks for
    // "décompressé" to be sure that extraction failed first.
    bytes[at + 1] = 'B';
    // readAll left the position at the end; without the seek the changed bytes would be appended
    // after the original ones.
    z.seek(0);
    z.write(bytes);
    z.close();
    const QStringList errors = import(crc, false);
    EXPECT_TRUE(errors.join("\n").contains("décompressé")) << errors.join("\n").toStdString();
    EXPECT_EQ(count("REF_T"), 0);
}

TEST_F(DataPackage, ImportDataFileShowsTheReport) {
    openSqlite(kTable);
    MajServices().TempFolder = [this] { return dir.path() + "/"; };
    const QString path =
        package("step.dbe", document("REF_T", columns(), {line({"0", "K", "x", "NULL"})}));
    EXPECT_EQ(maj->ImportDataFile(path), 0);
    EXPECT_EQ(count("REF_T"), 1);
    // A file that is not there gives 2, and the text collected by the import reaches the log row.
    EXPECT_EQ(maj->ImportDataFile(dir.path() + "/none.dbe"), 2);
    EXPECT_TRUE(lastRow().Details.join("").contains("n'as pas été trouvé"));
}
