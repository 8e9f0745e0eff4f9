/*
 * Checks the text exchanged for locations and zones: the encoder turns a list of dictionaries into
 * one flat token array, and the decoder turns such an array back into strings. The encoder is
 * judged by its exact output, with empty, missing and null input included. The decoder is judged
 * by its result and by the log it writes in a temporary work folder.
 */
#include "QVCartoTestHelpers.h"
#include "UMSTEDecod.h"
#include "UMSTEEncod.h"

#include <gtest/gtest.h>

using namespace qvcarto;

TEST(MSTEEncod, OneLocationIsTheKnownText) {
    TDictObjString location;
    location.insert("FLD_EMPL_DECOUP_CODE1", TObjString("A"));
    location.insert("FLD_EMPL_DECOUP_CODE2", TObjString("B"));
    location.insert("NUM_EMPL", TObjString("12"));
    location.insert("ID_CARTO_EMPL", TObjString("345"));
    location.insert("OTHER", TObjString("ignored"));
    MSTEEncod encoder;
    // The second token counts all tokens, 25 here. After the table of four keys, 31,1 opens a list
    // of one and 30,4 a dictionary of four entries, each written as key index, code 21 and text.
    // OTHER leaves no trace.
    EXPECT_EQ(
        encoder.encodeListToMSTE(QList<TDictObjString>{location}),
        R"(["MSTE0102",25,"CRC9E941B4A",0,4,"CIM","D1","EMPL","IDC",31,1,30,4,0,21,"A",1,21,"B",2,21,"12",3,21,"345"])");
}

TEST(MSTEEncod, MissingKeysEmptyValuesAndSeveralLocations) {
    TDictObjString noNumber;
    noNumber.insert("ID_CARTO_EMPL", TObjString("7"));
    noNumber.insert("FLD_EMPL_DECOUP_CODE6", TObjString(""));
    TDictObjString nothing;
    TDictObjString second;
    second.insert("ID_CARTO_EMPL", TObjString("8"));
    MSTEEncod encoder;
    const QString text = encoder.encodeListToMSTE(QList<TDictObjString>{noNumber, nothing, second});
    // The table holds just the keys in use, so D5 is index 0 and IDC index 1. The empty value
    // becomes code 3 without a text, and the location with no keys stays as 30,0 so that the list
    // keeps its three places.
    EXPECT_TRUE(text.endsWith(R"(,0,2,"D5","IDC",31,3,30,2,0,3,1,21,"7",30,0,30,1,1,21,"8"])"))
        << qPrintable(text);
    EXPECT_FALSE(text.contains("EMPL\""));

    EXPECT_TRUE(encoder.encodeListToMSTE(nullptr).endsWith(",0,0,31,0]"));
    QList<const TDictObjString*> withGap{nullptr};
    // A null entry keeps its place as an empty dictionary, while the null list above gives an
    // empty list.
    EXPECT_TRUE(encoder.encodeListToMSTE(&withGap).endsWith(",0,0,31,1,30,0]"));
}

TEST(MSTEDecod, HostZoneListsAndErrors) {
    test::ScopedWorkDir work;
    MSTEDecod decoder;
    decoder.initMSTEDecod(true, "CartoLogs\\ZAZLogDecodMSTE_host_user.log");
    const QString zones = R"(["MSTE0102",12,"CRC00000000",0,0,31,3,21,"Z1",3,21,"Z 2"])";
    // Three items are announced, but the middle one, code 3, carries no text and is left out.
    EXPECT_EQ(decoder.decodeMSTEString(zones), QStringList({"Z1", "Z 2"}));
    EXPECT_TRUE(decoder.decodeMSTEString(R"(["MSTE0102",7,"CRC00000000",0,0,31,0])").isEmpty());
    EXPECT_TRUE(
        decoder.decodeMSTEString(R"(["XSTE0102",9,"CRC804D3643",0,0,31,1,21,"A"])").isEmpty());
    // A root that is no array gives nothing.
    EXPECT_TRUE(decoder.decodeMSTEString(R"(["MSTE0102",7,"CRC00000000",0,0,21,"A"])").isEmpty());

    const QString log = work.read("CartoLogs/ZAZLogDecodMSTE_host_user.log");
    // Only the wrong marker is logged as an error; the empty list and the root that is no array
    // return nothing without such a line.
    EXPECT_EQ(log.count("[decodeMSTEString] ERROR : "), 1);
    EXPECT_TRUE(
        log.contains("[decodeMSTEString] ERROR : Decode - Bad header format (MSTE marker)"));
    EXPECT_TRUE(log.contains("[decodeMSTEString] decoded string : Z1,\"Z 2\"\n"));
    EXPECT_TRUE(log.contains("[decodeMSTEString] string to decode corrected: " + zones));

    MSTEDecod silent;
    silent.initMSTEDecod(false, "CartoLogs\\silent.log");
    silent.decodeMSTEString(zones);
    EXPECT_FALSE(QFile::exists(work.file("CartoLogs/silent.log")));
}
