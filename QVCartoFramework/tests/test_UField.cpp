/*
 * Constructs a TField with four values, reads each back through its getter, then checks that
 * setFieldName replaces the name.
 */
#include "UField.h"

#include <gtest/gtest.h>

TEST(TField, KeepsWhatTheReaderFound) {
    qvcarto::TField field("SURFACE", gis::gisFieldTypeFloat, 12, 3);
    EXPECT_EQ(field.getFieldName(), "SURFACE");
    EXPECT_EQ(field.getFieldType(), gis::gisFieldTypeFloat);
    EXPECT_EQ(field.getFieldSize(), 12);
    EXPECT_EQ(field.getFieldDecimal(), 3);
    field.setFieldName("SURF");
    EXPECT_EQ(field.getFieldName(), "SURF");
}
