#pragma once
// The payment library's utility object: its two trace files in the host program's folder
// ("Mouchard.txt" for errors, "<program>.trc" for statements), message boxes, date texts,
// delimited items and form helpers; and money held as integer cents.

#include <QDate>
#include <QString>
#include <QVariant>

class QComboBox;
class QWidget;

namespace tillcore {

using Cents = qint64;

// A column value in cents: decimal texts digit by digit, reals rounded to the cent once.
Cents CentsFromVariant(const QVariant& value);
// A double handed over by the host, rounded to the cent.
Cents CentsFromDouble(double value);
inline double CentsToDouble(Cents c) {
    return double(c) / 100.0;
}
// The value bound for a DECIMAL(8,2) column.
inline QVariant CentsToVariant(Cents c) {
    return QVariant(CentsToDouble(c));
}
// "12.50" (the decimal separator given), then the suffix ("0.00 €" with " €").
QString CentsText(Cents c, const QString& suffix = {}, QChar separator = u'.');
// A typed amount ("12,5", "12.50"); 0 when empty or not a number.
Cents CentsFromText(const QString& text);

class cFonctions {
public:
    // programPath: the running program; empty for this process's executable.
    explicit cFonctions(const QString& programPath = {});

    QString ProgramFolder; // ends with "/"
    QString ErrorFile;     // <folder>Mouchard.txt
    QString SqlFile;       // <folder><program>.trc

    // A trace that cannot be written is dropped: a full disk never stops a payment.
    void LogError(const QString& message, const QString& detail1, const QString& detail2);
    void TraceSql(const QString& statement, const QString& detail1, const QString& detail2);

    static QDate ZeroDate() { return QDate(1899, 12, 30); }
    static QDate DateFromYyyymmdd(const QString& text);
    // format in Qt's notation ("dd/MM/yyyy").
    static QString FormatYyyymmdd(const QString& text, const QString& format);
    static QString GetDelimitedItem(const QString& text, int item, QChar separator);

    static void ShowError(const QString& message);
    static int Confirm(const QString& message); // 6 yes, 7 no
    static int SelectComboItem(QComboBox* combo, const QString& text, bool addWhenMissing);
    // Every control directly on the panel whose "tag" property equals tag.
    static void EnableTagged(QWidget* panel, int tag, bool enabled);

private:
    static void writeEntry(const QString& path, const QString& message, const QString& d1,
                           const QString& d2);
};

} // namespace tillcore
