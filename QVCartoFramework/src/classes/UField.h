#pragma once
// One attribute column of a database table while an outside-store reader builds the in-memory
// layer that receives the table's rows: name, GIS field type, width and decimals.

#include "GisTypes.h"

#include <QString>

namespace qvcarto {

class TField {
public:
    TField(const QString& fldName, gis::TGIS_FieldType fldType, int fldSize, int fldDecimal)
        : fieldName(fldName), fieldType(fldType), fieldSize(fldSize), fieldDecimal(fldDecimal) {}

    const QString& getFieldName() const { return fieldName; }
    gis::TGIS_FieldType getFieldType() const { return fieldType; }
    int getFieldSize() const { return fieldSize; }
    int getFieldDecimal() const { return fieldDecimal; }
    void setFieldName(const QString& fldName) { fieldName = fldName; }

private:
    QString fieldName;
    gis::TGIS_FieldType fieldType;
    int fieldSize;
    int fieldDecimal;
};

} // namespace qvcarto
