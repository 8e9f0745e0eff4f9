// The stored query text: written, read back, and older texts converted.
#include "QuerydeskFixture.h"
#include "UReqText.h"
#include "USqlBuilder.h"

#include <gtest/gtest.h>

using namespace querydesk;
using namespace querydesk::test;

namespace {
// Members are built in declaration order: param takes catalogue and q takes param, so reordering
// them would hand over objects not yet constructed. The dictionary is loaded in the body, before a
// test can call FindInformation.
struct Env {
    Env() : catalogue(ado::tbSQLite), param(catalogue), q(param, ado::tbSQLite) {
        fillCatalogue(catalogue);
        param.LoadFromText(dictionaryText());
    }
    TTableList catalogue;
    TParamStruct param;
    TReqStruct q;
};
// Separates the values inside a stored line. It is one QChar, and toCp1252 turns it into the
// single byte A7.
const QString S = QString(QChar(0xA7));
QByteArray cp(const QString& s) {
    return rtl::toCp1252(s);
}
} // namespace

// Flags are written as -1 and 0: PRENOM has Break set and its line ends in -1, while the NOM line
// ends in 0 and carries the sort word instead.
TEST(QueryText, GoldenWriteAndReadBack) {
    Env e;
    auto& prenom = e.q.AddField(e.param.FindInformation("PRENOM"));
    auto& removed = e.q.AddField(e.param.FindInformation("DUREE"));
    auto& nom = e.q.AddField(e.param.FindInformation("NOM"));
    nom.Sort = "Croissant";
    prenom.Break = true;
    e.q.SortOrder = {&nom};
    addCondition(e.q, nom, "commence par", "DU");
    // With DUREE gone from the middle, PRENOM is written as 0000 and NOM as 0001, though NOM was
    // added third. The references prenom and nom have to outlive this removal, since SortOrder
    // holds a pointer to nom.
    e.q.RemoveField(&removed); // the ids are renumbered at the write
    TQueryText text;
    text.Options.Distinct = false;
    text.Chart.TypeGraph = 1;
    text.Chart.Title = "Par nom";
    // The chart names its fields by the ids of the written text, so 0001 means NOM and 0000 means
    // PRENOM.
    text.Chart.IDAbs = "0001";
    text.Chart.IDVal = "0000";
    const QByteArray written = WriteQueryText(e.q, text);
    const QString golden = QString::fromUtf8("[Général]\r\nFormatVer=1\r\nImpMode=0\r\nDistinct=0\r\nMaxResult=0\r\n"
                                             "[Champs]\r\n0000=PRENOM=-1") + S + "T" + S + "0" + S + S + S + "-1\r\n"
                           "0001=NOM=-1" + S + "T" + S + "0" + S + "Croissant" + S + S + "0\r\n"
                           "[Ordre tri]\r\nOrdre=0001\r\n"
                           "[Condition 0001]\r\nComplexCond=1\r\nListCond0=1\r\nSimpleC0=0001" + S + "commence par" + S +
                           "DU" + S + S + "0" + S + "0" + S + "0" + S + S + S + "1" + S + "\r\n"
                           "[Graph]\r\nTypeGraph=1\r\nTitre=Par nom\r\nChartHeight=100\r\nChartWidth=100\r\n"
                           "IDAbs=0001\r\nLibAbs=\r\nIDVal=0000\r\nLibVal=\r\nMarque=\r\nNbGraph=0\r\n"
                           "ShowLegend=0\r\nIs3D=0\r\nAffNumPage=0\r\n";
    EXPECT_EQ(rtl::fromCp1252(written).toStdString(), golden.toStdString());

    Env back;
    TQueryText read;
    ASSERT_TRUE(ReadQueryText(back.q, written, read));
    EXPECT_FALSE(read.Options.Distinct);
    ASSERT_EQ(back.q.Fields.size(), 2u);
    EXPECT_TRUE(back.q.Fields[0]->Break);
    // SortOrder holds pointers into Fields, so the addresses are compared: the id 0001 must lead
    // to the second field of the query just read, not to a copy.
    EXPECT_EQ(back.q.SortOrder.front(), back.q.Fields[1].get());
    EXPECT_EQ(read.Chart.WriteKeys(), text.Chart.WriteKeys());
    // The stored text holds just the LIKE part; the ID_DEF test is added when the clause is built.
    EXPECT_EQ(WhereText(back.q, false), "(DEFUNT.ID_DEF > 0) AND ((DEFUNT.NOM LIKE 'DU%'))");
    EXPECT_EQ(WriteQueryText(back.q, read), written);
}

TEST(QueryText, OlderTextConvertedByWholeNames) {
    Env e;
    // The older form has no ids and no FormatVer: fields, sort order and conditions refer to each
    // other by name. Ids follow the order in [Champs], which gives PRENOM 0000, NOM 0001 and
    // DATE_DECES 0002.
    const QByteArray old = cp("[Champs]\r\nPRENOM=-1" + S + "T" + S + "0" + S + S + S + "0\r\n"
                              "NOM=-1" + S + "T" + S + "0" + S + "Croissant" + S + S + "0\r\n"
                              "DATE_DECES=0" + S + "D" + S + "0" + S + S + S + "0\r\n"
                              "[Ordre tri]\r\nOrdre=NOM,PRENOM\r\n"
                              "[Condition NOM]\r\nListCond0=1\r\nSimpleC0=NOM" + S + "est égal à" + S + "DUPONT" + S + S +
                              "0" + S + "0" + S + "0" + S + S + S + "1" + S + "\r\n"
                              "[Condition DATE_DECES]\r\nListCond0=1\r\nSimpleC0=DATE_DECES" + S + "est égale à" + S + S + S +
                              "0" + S + "-1" + S + "0" + S + S + "2|0|0|0|0|0|0|0|0|0" + S + "1" + S + "\r\n");
    const QString converted = rtl::fromCp1252(ConvertOldQueryText(e.q, old));
    EXPECT_TRUE(converted.contains("0001=NOM=-1" + S + "T" + S + "0" + S + "Croissant" + S + S + "0\r\n"));
    // The sort order keeps its own sequence: NOM,PRENOM becomes 0001,0000 and is not put in id
    // order.
    EXPECT_TRUE(converted.contains("Ordre=0001,0000\r\n"));
    EXPECT_TRUE(converted.contains("[Condition 0001]\r\nListCond0=1\r\nSimpleC0=0001" + S));
    // End of month was reference 2 and is now 4.
    EXPECT_TRUE(converted.contains("[Condition 0002]\r\nListCond0=1\r\nSimpleC0=0002" + S)) << converted.toStdString();
    EXPECT_TRUE(converted.contains(S + "4|0|0|0|0|0|0|0|0|0" + S));
    // PRENOM ends in NOM, so replacing NOM by 0001 as plain text would leave PRE0001 behind.
    EXPECT_FALSE(converted.contains("PRE0001"));
    EXPECT_TRUE(converted.contains("FormatVer=1"));
}

TEST(QueryText, RefusedAndDroppedParts) {
    Env e;
    TQueryText text;
    // An unknown format version refuses the whole text before a field is added, and leaves one
    // message for the user.
    EXPECT_FALSE(ReadQueryText(e.q, cp("[Général]\r\nFormatVer=2\r\n[Champs]\r\n0000=NOM=-1\r\n"), text));
    EXPECT_TRUE(e.q.Fields.empty());
    EXPECT_EQ(e.q.Messages.value(0), "Erreur lors de la conversion du fichier");

    // A name the dictionary lost is dropped with a message; a damaged condition line stops.
    Env f;
    // The lines stop after the shown flag; the values left out read as no sort and no break.
    EXPECT_TRUE(ReadQueryText(f.q, cp("[Général]\r\nFormatVer=1\r\n[Champs]\r\n0000=NOM=-1\r\n0001=GONE=-1\r\n"), text));
    ASSERT_EQ(f.q.Fields.size(), 1u);
    EXPECT_TRUE(f.q.Fields[0]->Sort.isEmpty());
    EXPECT_FALSE(f.q.Fields[0]->Break);
    EXPECT_TRUE(f.q.Messages.value(0).contains("[GONE] n'a pas été trouvé"));
    // A new Env keeps the fields and messages of the earlier reads out of this one. The word oui
    // stands where the golden text has a numeric 0, and that is enough to refuse the text.
    Env g;
    EXPECT_FALSE(ReadQueryText(g.q, cp("[Général]\r\nFormatVer=1\r\n[Champs]\r\n0000=NOM=-1\r\n"
                                       "[Condition 0000]\r\nListCond0=1\r\nSimpleC0=0000" + S + "est égal à" + S + "A" + S + S +
                                       "oui" + S + "0" + S + "0" + S + S + S + "1" + S + "\r\n"), text));
}
