/*
 * Tests the reading of a host's data, from the data string down to the rows of its list files.
 * Each test hands ParseReportData a string, mostly with list files written to a temporary folder,
 * and checks what is stored in TReportData. Single values are looked up with ResolveChamp, and
 * rows are walked with OpenListe, NextListe and CloseListe. Damaged items and files are mixed with
 * good ones to show that they drop out without harming the rest.
 */
#include "UDonnees.h"
#include "UGlobals.h"

#include "Cp1252.h"
#include "KalmoraTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace reportgen;

namespace {

// The file is closed when f goes out of scope, so the reader finds it complete. A failed ASSERT
// leaves only this helper, not the test that called it.
void WriteFile(const QString& path, const QString& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(rtl::toCp1252(text));
}

QString Value(const TReportData& data, const QString& name) {
    TChamp* c = data.ResolveChamp(name);
    return c ? c->Value : QStringLiteral("<none>");
}

} // namespace

TEST(MergeDonnees, SingleFieldsAndConversions) {
    TReportData data;
    ParseReportData(
        data,
        "([[NOM@#@C@#@Dupont]]) bruit ([[NAIS@#@D@#@25/12/2003]])([[MAUV@#@D@#@31/02/2003]])"
        "([[ISO@#@D@#@2003-12-25]])([[H1@#@H@#@9:30]])([[H2@#@H@#@09:30]])([[N1@#@N@#@1.234,5]])"
        "([[N2@#@N@#@12,50]])([[Q@#@C@#@a \"b\"\r\nc]])([[low@#@c@#@x]])([[NOM@#@C@#@Second]])"
        "([[X@#@@#@y]])([[T@#@Z@#@z]])([[FIN@#@C@#@sans fin",
        QString(), QString());
    // The name is found in any case, and the first of two fields of the same name wins over
    // "Second".
    EXPECT_EQ(Value(data, "nom"), "Dupont");
    // Dates are stored as yyyymmdd. An impossible day in the right pattern stays as given, while
    // another pattern leaves the value empty.
    EXPECT_EQ(Value(data, "NAIS"), "20031225");
    EXPECT_EQ(Value(data, "MAUV"), "31/02/2003");
    EXPECT_EQ(Value(data, "ISO"), "");
    // An hour needs two digits: "9:30" gives an empty value, "09:30" gives "0930".
    EXPECT_EQ(Value(data, "H1"), "");
    EXPECT_EQ(Value(data, "H2"), "0930");
    // A thousands dot makes the number unreadable and gives "0"; a decimal comma is read and the
    // trailing zero goes.
    EXPECT_EQ(Value(data, "N1"), "0");
    EXPECT_EQ(Value(data, "N2"), "12,5");
    EXPECT_EQ(Value(data, "Q"), "a \"b\"\r\nc");
    EXPECT_EQ(data.ResolveChamp("low")->TypeLetter, 'c');
    // An item without a type letter and one without its closing "]])" leave no field. In all, 11
    // of the 14 items are stored.
    EXPECT_EQ(Value(data, "X"), "<none>");
    EXPECT_EQ(Value(data, "FIN"), "<none>");
    EXPECT_EQ(data.SingleFields.size(), 11u);
}

TEST(MergeDonnees, ListFilesRowsAndBadFiles) {
    QTemporaryDir dir;
    const QString report = dir.filePath("etat.eta");
    // The field block is closed in other capitals, one R line has no space and names no field, the
    // second row is short, and the data block has no closing line.
    WriteFile(dir.filePath("liste.txt"),
              ":#Champs\r\nC Nom\r\nN Montant\r\nRGroupe\r\nR Nom\r\nW Lettre\r\n:#CHAMPS\r\n\r\n"
              ":#Donn\u00e9es\r\n([[Dupont@#@12,5@#@{\\rtf1 a}]])\r\n([[Durand@#@3]])\r\n"
              "([[Multi\r\nligne\r\nfin@#@1@#@x]])\r\n([[Dernier@#@7@#@y]])");
    WriteFile(dir.filePath("sansdonnees.txt"), ":#Champs\r\nC A\r\n:#Champs\r\n");
    WriteFile(dir.filePath("ouverte.txt"), ":#Champs\r\nC A\r\nC B\r\n");
    TReportData data;
    ParseReportData(data,
                    "([[Ventes@#@L@#@.\\liste.txt]])([[Vide@#@L@#@.\\sansdonnees.txt]])"
                    "([[Casse@#@L@#@.\\ouverte.txt]])([[Absente@#@L@#@.\\nulle.txt]])"
                    "([[Doc@#@W@#@.\\sous\\lettre.rtf]])",
                    report, "Ventes");
    // Casse never closes its field block and Absente has no file, so both are dropped. Vide has no
    // data block and is kept, but cannot be opened.
    ASSERT_EQ(data.Lists.size(), 2u);
    TListe& l = *data.Lists[0];
    ASSERT_EQ(l.Fields.size(), 5u); // Nom, Montant, Lettre, two counters
    EXPECT_EQ(l.Fields[3]->Name, QString::fromUtf8("_Variables:Compteurs:G\xc3\xa9n\xc3\xa9ral"));
    EXPECT_EQ(l.Fields[4]->Name, "_Variables:Compteurs:Nom");
    EXPECT_EQ(l.Breaks.size(), 1u);
    EXPECT_EQ(l.Fields[0]->Value, "Dupont"); // example row
    ASSERT_TRUE(data.GlobalList);
    EXPECT_EQ(data.GlobalList->Name, "Ventes (*)");
    // The sub-folder "sous" is not kept: the document is expected beside the report.
    EXPECT_EQ(data.RtfDocuments.back()->RtfSource, dir.path() + "/lettre.rtf");

    ASSERT_TRUE(OpenListe(l, &data));
    QStringList rows;
    // OpenListe already stands on the first row, so the values are taken before NextListe moves
    // on.
    while (!l.EndOfData) {
        rows << l.Fields[0]->Value + "|" + l.Fields[1]->Value;
        NextListe(l, &data);
    }
    CloseListe(l);
    // the row without closing line is kept; the short row keeps the previous row's third value
    EXPECT_EQ(rows,
              QStringList({"Dupont|12,5", "Durand|3", "Multi\r\nligne\r\nfin|1", "Dernier|7"}));
    EXPECT_EQ(FindRtfDocument(data.RtfDocuments, "Ventes::Lettre")->RtfSource, "y");

    TListe& vide = *data.Lists[1];
    EXPECT_FALSE(OpenListe(vide, &data));
    TReportData missing;
    ParseReportData(missing, "C:\\nulle\\part.txt", report, QString());
    EXPECT_TRUE(missing.SingleFields.empty());
    ParseReportData(missing, "part.txt", report, QString());
    EXPECT_TRUE(missing.SingleFields.empty());
}

TEST(MergeDonnees, LockedListFileIsDropped) {
    QTemporaryDir dir;
    const QString path = dir.filePath("verrou.txt");
    WriteFile(path,
              ":#Champs\r\nC A\r\n:#Champs\r\n\r\n:#Donn\u00e9es\r\n([[x]])\r\n:#Donn\u00e9es\r\n");
    // Other users may enter the folder, so that the permissions of the file alone decide whether
    // it can be read.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther);
    QFile::setPermissions(path, QFileDevice::Permissions());
    // The list file is unreadable only to a user bound by its permissions.
    const int rc = kalmora::test::runUnprivileged([&] {
        // Code 3 tells a run in which the permissions had no effect, as for root, from a real
        // failure of the reader.
        QFile probe(path);
        if (probe.open(QIODevice::ReadOnly))
            return 3;
        TReportData data;
        ParseReportData(data, "([[L@#@L@#@" + path + "]])", QString(), QString());
        return data.Lists.empty() ? 0 : 1;
    });
    EXPECT_EQ(rc, 0) << "1: the locked list was read, 3: the file was readable";
}
