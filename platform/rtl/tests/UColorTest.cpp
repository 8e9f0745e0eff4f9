/*
 * Checks conversions between integer colours, QColor and colour names. Plain colours keep red in
 * the lowest byte, while system colours are codes that must first be resolved to fixed RGB values.
 */
#include "UColor.h"
#include "RtlError.h"

#include <gtest/gtest.h>

using namespace rtl;

TEST(RtlColor, BgrLayout) {
    EXPECT_EQ(TColorToQColor(clRed), QColor(255, 0, 0));
    EXPECT_EQ(TColorToQColor(clNavy), QColor(0, 0, 128));
    EXPECT_EQ(TColorToQColor(0x8080FF), QColor(255, 128, 128));
    // Red 12 lands in the low byte and blue 56 in the high one, the reverse of the usual RRGGBB
    // notation.
    EXPECT_EQ(QColorToTColor(QColor(0x12, 0x34, 0x56)), 0x563412);
    EXPECT_EQ(RGB(1, 2, 3), 0x030201);
    EXPECT_EQ(GetRValue(0x030201), 1);
    EXPECT_EQ(GetBValue(0x030201), 3);
}

TEST(RtlColor, SystemColoursResolve) {
    EXPECT_TRUE(IsSystemColor(clBtnFace));
    EXPECT_EQ(TColorToQColor(clWindow), QColor(255, 255, 255));
    EXPECT_EQ(TColorToQColor(clWindowText), QColor(0, 0, 0));
    EXPECT_EQ(TColorToQColor(clBtnFace), QColor(240, 240, 240));
    EXPECT_EQ(TColorToQColor(clInfoBk), QColor(255, 255, 225));
    // The other system-colour base stored by later tools resolves the same way.
    EXPECT_EQ(TColorToQColor(ColorConst(0xFF00000F)), TColorToQColor(clBtnFace));
    EXPECT_EQ(ColorToRGB(clHighlight), RGB(0, 120, 215));
    // No colour becomes a fully transparent one, not black.
    EXPECT_EQ(TColorToQColor(clNone).alpha(), 0);
}

TEST(RtlColor, Names) {
    EXPECT_EQ(ColorToString(clRed), "clRed");
    EXPECT_EQ(ColorToString(0x123456), "$00123456");
    EXPECT_EQ(StringToColor("clbtnface"), clBtnFace);
    EXPECT_EQ(StringToColor("$8080FF"), 0x8080FF);
    // Decimal text is signed: -16777201 is 0xFF00000F read as a 32-bit integer.
    EXPECT_EQ(StringToColor("-16777201"), ColorConst(0xFF00000F));
    EXPECT_EQ(StringToColorDef("RED?", clWhite), clWhite);
    EXPECT_THROW(StringToColor("nope"), EConvertError);
}
