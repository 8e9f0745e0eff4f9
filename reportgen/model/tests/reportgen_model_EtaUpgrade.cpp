// The record steps on their own: fields land at their new offsets, wrong sizes are refused.
#include "UEtaUpgrade.h"
#include "UReportError.h"

#include <gtest/gtest.h>

using namespace reportgen;

namespace {

QByteArray Filled(int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i % 200 + 1);
    return bytes;
}

} // namespace

TEST(EtaUpgradeSteps, Objet240To260MovesTheTailOneByteOn) {
    QByteArray old = Filled(418);
    old[154] = 3; // short image-file text: only its three bytes are copied
    const QByteArray record = UpgradeObjet240To260(old);
    ASSERT_EQ(record.size(), 419);
    EXPECT_EQ(record.mid(100, 54), old.mid(100, 54));
    EXPECT_EQ(record.mid(154, 4), old.mid(154, 4));
    EXPECT_EQ(record[160], '\0');
    EXPECT_EQ(record[410], '\0'); // same scale for the whole list
    EXPECT_EQ(record.mid(411, 8), old.mid(410, 8));
}

TEST(EtaUpgradeSteps, OldestObjectAndPageAndBand) {
    QByteArray oldest(415, '\0');
    oldest[0] = 3;
    oldest.replace(1, 3, "Nom");
    oldest[99] = 0x11;    // anchor distance, first byte
    oldest[146] = '\xff'; // linked RTF document
    oldest[150] = 1;      // reduce only
    oldest[151] = 1;      // not read
    oldest[152] = 1;      // centre horizontally
    oldest[410] = 9;      // L
    oldest[414] = 2;      // conditions
    const QByteArray o220 = UpgradeObjetTo220(oldest);
    EXPECT_EQ(o220[0], 1);
    EXPECT_EQ(o220.mid(1, 4), QByteArray("\x03Nom"));
    EXPECT_EQ(o220[100], 0x11);
    EXPECT_EQ(o220[147], '\xff');
    EXPECT_EQ(o220[151], 1);
    EXPECT_EQ(o220[152], 1);
    const QByteArray current = UpgradeObjet(oldest, 200);
    ASSERT_EQ(current.size(), 419);
    EXPECT_EQ(current[411], 9);
    EXPECT_EQ(current[415], 2);
    EXPECT_EQ(current[416], 0); // no scripts before 240

    QByteArray page(26, '\0');
    page[0] = 1;    // landscape
    page[25] = 4;   // sections
    page[9] = 0x42; // top margin, first byte
    const QByteArray p = UpgradePage200To210(page);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 1);
    EXPECT_EQ(p[18], 0x42);
    EXPECT_EQ(p[34], 4);

    QByteArray band = Filled(61);
    band[0] = 2;
    band[60] = 1;
    const QByteArray b = UpgradeBande220To230(band);
    EXPECT_EQ(b.mid(33, 27), band.mid(33, 27));
    EXPECT_EQ(b[60], 0);
    EXPECT_EQ(b[61], 1);
    EXPECT_EQ(b[62], 1);
    EXPECT_EQ(b[63], 0);
}

TEST(EtaUpgradeSteps, HeadersAndSizes) {
    QByteArray old = Filled(38);
    old[0] = 6;
    const QByteArray h = UpgradeHeader(old, 210);
    ASSERT_EQ(h.size(), 586);
    EXPECT_EQ(h.mid(8, 29), old.mid(8, 29));
    EXPECT_EQ(h.mid(37), QByteArray(586 - 37, '\0'));
    EXPECT_THROW(UpgradeHeader(Filled(456), 200), EEtaFormatError);
    EXPECT_THROW(UpgradeObjet(Filled(418), 230), EEtaFormatError);
    const TLayoutSizes s200 = LayoutSizes(200);
    EXPECT_EQ(s200.Header, 38);
    EXPECT_EQ(s200.Page, 26);
    EXPECT_EQ(s200.Band, 61);
    EXPECT_EQ(LayoutSizes(230).Objet, 417);
    EXPECT_EQ(LayoutSizes(250).Header, 586);
    EXPECT_FALSE(IsKnownLayout(245));
}
