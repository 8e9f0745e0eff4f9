// Reading the dictionary text and checking it against the catalogue.
#include "QuerydeskFixture.h"

#include <gtest/gtest.h>

using namespace querydesk;
using namespace querydesk::test;

TEST(ParamStruct, RelationSidesAndTemplates) {
    const QString s = QString(QChar(0xA7)), v = QString(QChar(0xA4));
    auto r = TParamStruct::ParseRelation(ado::tbSQLServer, " A . x = B.Col(+)");
    EXPECT_EQ(r->TableA, "A");
    EXPECT_EQ(r->ColumnA, "x");
    EXPECT_EQ(r->ColumnB, "Col");
    EXPECT_EQ(r->Outer, 2);
    EXPECT_EQ(TParamStruct::ParseRelation(ado::tbSQLServer, "A.x(+)=B.y(+)")->Outer, 2);
    EXPECT_EQ(TParamStruct::ParseRelation(ado::tbSQLServer, "A.x(+)=B.y")->Outer, 1);
    EXPECT_EQ(TParamStruct::ParseRelation(ado::tbSQLServer, "SECTION.x=B.y")->TableA, "[SECTION]");
    // An empty SQL Server template uses the first one.
    r = TParamStruct::ParseRelation(ado::tbSQLServer, "A.x=B.y" + s + "UPPER(%s)" + v + "LOWER(%s)");
    EXPECT_EQ(VariantFor(r->TemplateA, ado::tbSQLServer), "UPPER(%s)");
    EXPECT_EQ(VariantFor(r->TemplateA, ado::tbOracle), "LOWER(%s)");
}

TEST(ParamStruct, FormatField) {
    struct Case {
        const char* text;
        int format;
    } cases[] = {{"", 0}, {"0", 0}, {"1", 1}, {"12", 1}, {"x", -1}, {"\xA7" "1=a", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseFormatField(rtl::fromCp1252(QByteArray(c.text))), c.format) << c.text;
}

TEST(ParamStruct, LoadsEverySection) {
    TTableList catalogue(ado::tbSQLite);
    fillCatalogue(catalogue);
    TParamStruct p(catalogue);
    p.LoadFromText(dictionaryText());
    EXPECT_EQ(p.Separator, ":"); // no [En-tête]
    EXPECT_EQ(p.DeclaredTables, QStringList({"DEFUNT", "EMPLACEMENT", "CONCESSION"}));
    ASSERT_EQ(p.Relations.size(), 3u);
    EXPECT_EQ(p.Relations[0]->Outer, 2);
    ASSERT_EQ(p.Restrictions.size(), 1u);
    ASSERT_EQ(p.Views.size(), 1u);
    EXPECT_EQ(p.Views[0]->Fields.size(), 1u);
    ASSERT_EQ(p.Functions.size(), 1u);
    EXPECT_EQ(VariantFor(p.Functions[0]->Sql, ado::tbSQLServer), "DEFUNT.NOM + ' ' + DEFUNT.PRENOM");
    EXPECT_EQ(p.Informations.size(), 7u); // informations then codes
    EXPECT_EQ(p.FindInformation("SEXECODE").Kind, TSourceKind::Information);
    EXPECT_EQ(p.FindInformation("MOIS").Kind, TSourceKind::ViewField);
    EXPECT_EQ(p.FindInformation("NOM_COMPLET").Kind, TSourceKind::Function);
    EXPECT_FALSE(p.FindInformation("nom"));
    // The alias table carries the real table's columns.
    QString real;
    EXPECT_TRUE(catalogue.IsAliasTable("CONJOINT", &real));
    EXPECT_EQ(real, "DEFUNT");
    EXPECT_NE(catalogue.FindColumn("CONJOINT", "NOM"), nullptr);
    EXPECT_TRUE(p.Messages.isEmpty());
    EXPECT_FALSE(p.FormatChanged);
}

TEST(ParamStruct, ChangedColumnTypeMakesInformationUnusable) {
    TTableList catalogue(ado::tbSQLite);
    fillCatalogue(catalogue);
    // DATE_DECES became a text column.
    for (auto& c : catalogue.FindTable("DEFUNT")->Columns)
        if (c.Name == "DATE_DECES") {
            c.DataType = 202;
            ClassifyColumn(c);
        }
    TParamStruct p(catalogue);
    p.LoadFromText(dictionaryText());
    auto* info = static_cast<const TIniInfo*>(p.FindInformation("DATE_DECES").Object);
    EXPECT_TRUE(info->Unusable);
    EXPECT_TRUE(p.FormatChanged);
    ASSERT_EQ(p.Messages.size(), 1);
    EXPECT_TRUE(p.Messages[0].contains("Attention: l'information [Défunt:Date de décès] a changé de format"));
    // Missing tables and columns stay usable, without a message.
    EXPECT_FALSE(static_cast<const TIniInfo*>(p.FindInformation("NOM").Object)->Unusable);
}

TEST(ParamStruct, FirstConstantDefinitionStays) {
    TTableList catalogue(ado::tbSQLite);
    TParamStruct p(catalogue);
    const QString s = QString(QChar(0xA7));
    p.LoadConstantsText(rtl::toCp1252("[Constantes]\nC1=SELECT 1" + s + "Un\n"));
    p.LoadConstantsText(rtl::toCp1252("[Constantes]\nC1=SELECT 2" + s + "Deux\n"));
    ASSERT_NE(p.FindConstant("C1"), nullptr);
    EXPECT_EQ(p.FindConstant("C1")->Label, "Un");
    EXPECT_EQ(p.Constants.size(), 1u);
}
