/*
 * Tests the export of a list as CSV, plain text and XML, and the rule that keeps a spreadsheet
 * from running a cell as a formula. ExportCell is checked alone with a table of inputs, then
 * ExportListe writes a parsed list in each format and the files are read back.
 */
#include "UDonnees.h"
#include "UExport.h"
#include "UGlobals.h"

#include "Cp1252.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace reportgen;

TEST(MergeExport, CellsASpreadsheetWouldRunAreText) {
    // An apostrophe is put before the whole text, blanks included, when the first character after
    // spaces and tabs is one of = + - @. Cells flagged as numbers are exempt, so "-4" stays a
    // number while " -2" as text is marked.
    const struct {
        QString in, out;
        bool number;
    } cases[] = {
        {"=1+1", "'=1+1", false},
        {" =1+1", "' =1+1", false},
        {"\t=1+1", "'\t=1+1", false},
        {"  \t@SUM(A1)", "'  \t@SUM(A1)", false},
        {" -2", "' -2", false},
        {"+33", "'+33", false},
        {"a=1", "a=1", false},
        {"   ", "   ", false},
        {"", "", false},
        {"-4", "-4", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExportCell(c.in, u';', c.number), c.out) << c.in.toStdString();
}

TEST(MergeExport, CsvTextAndXml) {
    QTemporaryDir dir;
    QFile f(dir.filePath("l.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(rtl::toCp1252(
        QString(":#Champs\r\nC Nom\r\nD Date\r\nN Solde\r\n:#Champs\r\n\r\n:#Donn\u00e9es\r\n"
                "([[=SOMME(A1);x@#@25/12/2003@#@-5]])\r\n([[a \"b\" <&>\tc@#@20040101@#@1,5]])\r\n"
                ":#Donn\u00e9es\r\n")));
    f.close();
    TReportData data;
    ParseReportData(data, "([[L@#@L@#@.\\l.txt]])", dir.filePath("e.eta"), QString());
    ASSERT_EQ(data.Lists.size(), 1u);
    const QStringList cols{"Nom", "Date", "Solde"};
    ASSERT_TRUE(ExportListe(*data.Lists[0], cols, TExportFormat::Csv, u';', dir.filePath("x.csv")));
    QFile csv(dir.filePath("x.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The apostrophe is added before the CSV quoting: the first cell holds the separator and is
    // quoted around it. Quotes inside a cell are doubled, and -5 stays bare because Solde is a
    // number column.
    EXPECT_EQ(rtl::fromCp1252(csv.readAll()),
              "Nom;Date;Solde\r\n\"'=SOMME(A1);x\";25/12/2003;-5\r\n\"a \"\"b\"\" "
              "<&>\tc\";01/01/2004;1,5\r\n");
    ASSERT_TRUE(
        ExportListe(*data.Lists[0], cols, TExportFormat::Text, u'\t', dir.filePath("x.txt")));
    QFile txt(dir.filePath("x.txt"));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    // With a tab as separator the semicolon is ordinary text, so this cell has no quotes.
    EXPECT_TRUE(rtl::fromCp1252(txt.readAll()).contains("'=SOMME(A1);x\t25/12/2003"));
    ASSERT_TRUE(ExportListe(*data.Lists[0], cols, TExportFormat::Xml, u';', dir.filePath("x.xml")));
    QFile xml(dir.filePath("x.xml"));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(xml.readAll());
    int elements = 0;
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"Element")
            ++elements;
    // The loop also ends at a syntax error, so this check is what proves that "<&>" was escaped.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(elements, 2);
    QString error;
    // A missing folder is not created: the export returns false and fills in the message.
    EXPECT_FALSE(ExportListe(*data.Lists[0], cols, TExportFormat::Csv, u';',
                             dir.filePath("absent/x.csv"), &error));
    EXPECT_EQ(error, QString::fromUtf8("Erreur lors de la cr\xc3\xa9"
                                       "ation du fichier..."));
}
