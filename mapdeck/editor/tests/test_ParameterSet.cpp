// Parameter sets: own values first (a null one too), then the parent chain; the metadata file's
// sets by type and the default source.
#include "UQVParameterSet.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mapdeck;

TEST(ParameterSet, KeysAnswerUpTheChainUnlessHeldHere) {
    // Each set points to its parent, and parents are declared first so that they outlive their
    // children.
    QVParameterSet root, middle(&root), leaf(&middle);
    root.SetObjectForKey(QStringLiteral("racine"), "Name");
    root.SetObjectForKey(QStringLiteral("haut"), "shared");
    middle.SetObjectForKey(QVariant(), "shared"); // present, null: the root is not asked
    EXPECT_EQ(leaf.ObjectForKey("Name").toString(), QStringLiteral("racine"));
    EXPECT_FALSE(leaf.ObjectForKey("shared").isValid());
    EXPECT_FALSE(leaf.ObjectForKey("name").isValid()) << "keys keep their case";
    EXPECT_FALSE(leaf.ObjectForKey("absent").isValid());
    leaf.SetObjectForKey(QStringLiteral("un"), "k");
    leaf.SetObjectForKey(QStringLiteral("deux"), "k");
    EXPECT_EQ(leaf.ObjectForKey("k").toString(), QStringLiteral("deux"));
    // The whole text is compared, so the order of the keys counts: Name comes before shared.
    EXPECT_EQ(root.ToString(),
              QStringLiteral("QVParameterSet : key = Name object : racine key = shared object : haut ==>parent object : nil"));
    // Only the start is compared, as the parents' texts follow. It shows k once, with the second
    // value.
    EXPECT_TRUE(leaf.ToString().startsWith(QStringLiteral("QVParameterSet : key = k object : deux ==>parent object : QVParameterSet :")));
}

TEST(ParameterSet, MetadataGivesSetsByTypeAndTheDefaultSource) {
    QTemporaryDir dir;
    const QString path = dir.filePath("metadata.json");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // B stands in both sections, with its type in different cases, and two names contain '=', one
    // of a set and one of a key inside a set.
    f.write(R"({"parameter": {"couche=A": {"is": "Layer", "nom": "A"}, "B": {"is": "layer", "nom": "avant"}},
               "metadata": {"B": {"is": "LAYER", "nom": "après", "ta=ille": 3}, "C": {"is": "Theme"}, "D": {"nom": "sans type"},
                            "SOURCE": {"value": "Base"}}})");
    // Closed first so that the text is flushed before the file is read again by its path.
    f.close();
    QVParameterSet::InitMetadataWithFile(path);
    const auto layers = QVParameterSet::ParameterForType("layer");
    ASSERT_TRUE(layers->ContainsKey("coucheA")) << "'=' removed from names";
    // The set is held inside a variant as a shared pointer; a wrong type would give a null one,
    // hence the check before it is followed.
    const auto b = layers->ObjectForKey("B").value<QVParameterSetPtr>();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->ObjectForKey("nom").toString(), QStringLiteral("après")) << "metadata read after parameter";
    // A JSON number reads back as text, 3 becoming "3".
    EXPECT_EQ(b->ObjectForKey("taille").toString(), QStringLiteral("3"));
    EXPECT_FALSE(layers->ContainsKey("C"));
    EXPECT_FALSE(layers->ContainsKey("D"));
    EXPECT_EQ(QVParameterSet::DefaultSource().SourceName(), QStringLiteral("Base"));
    // Base and BASE count as the same source.
    EXPECT_TRUE(QVParameterSet::DefaultSource().isEqualToSource(QVSource("BASE")));
    EXPECT_EQ(QVSource("x").ToString(), QStringLiteral("Source name = x"));
    // Without a source entry, and with a file that does not parse.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(R"({"parameter": {}})");
    f.close();
    QVParameterSet::InitMetadataWithFile(path);
    // Loading again replaces what was known: Base from the first file must not survive.
    EXPECT_EQ(QVParameterSet::DefaultSource().SourceName(), QStringLiteral("NOT DEFINED"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("{ pas du json");
    f.close();
    EXPECT_THROW(QVParameterSet::InitMetadataWithFile(path), std::runtime_error);
    EXPECT_THROW(QVParameterSet::InitMetadataWithFile(dir.filePath("absent.json")), std::runtime_error);
}
