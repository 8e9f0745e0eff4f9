// The XML description of a text object ("> XML" of the object editor): the fields of its text
// with their display formats spelled out in French, its conditions, its scripts, and its text as
// plain text and as RTF. Windows-1252 bytes, CR LF line ends, declared "windows-1252", every text
// and attribute escaped (the double quote included). Nothing in the suite reads it back.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

namespace richtext {
class TRichText;
}

namespace reportgen {

class TObjet;
class TReportData;

// The description line of one code of a stored format ("" for an unknown code).
QString FormatCodeDescription(const QString& code, const QDate& today = QDate::currentDate());
QString OrdinalOf(const QString& number);
// objet may be null (no conditions nor scripts, name empty).
QByteArray ExportObjetXml(const TObjet* objet, const richtext::TRichText& text,
                          const TReportData& data, const QDate& today = QDate::currentDate());

} // namespace reportgen
