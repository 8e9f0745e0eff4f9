#pragma once
// Small helpers of the cash desk: its message dialog (questions Oui/Non, errors and notices
// with OK), the whole-number prompt, date texts and money held as integer cents.

#include <QDate>
#include <QString>
#include <QVariant>

class QTableWidget;

namespace regie {

using Cents = qint64;

// Oui/Non question; true for Oui.
bool Ask(const QString& text, const QString& title = QStringLiteral("Confirmation"));
void ShowError(const QString& text, const QString& title = QStringLiteral("Erreur"));
void ShowInfo(const QString& text, const QString& title = QStringLiteral("Information"));

// Asks a whole number until one is typed; false when cancelled.
bool AskInteger(const QString& caption, const QString& prompt, int& value);

// "YYYYMMDD" shown with a Qt date format; empty when not a date.
QString FormatYyyymmdd(const QString& stored, const QString& format = QStringLiteral("dd/MM/yyyy"));
QString Yyyymmdd(const QDate& date);
QDate FromYyyymmdd(const QString& stored);

// A column value in cents: decimal texts exactly, reals rounded to the cent once.
Cents CentsFromVariant(const QVariant& value);
// Cents for a bound DECIMAL value.
QVariant CentsToVariant(Cents cents);
// "12.50" style text with the given decimal separator ("-0.50" for negatives).
QString CentsText(Cents cents, QChar separator = u'.');
// An amount as the screens show it: French form ("25,50"), whatever the session's locale.
inline QString ScreenCents(Cents cents) {
    return CentsText(cents, u',');
}
inline constexpr QChar kScreenDecimal = u',';
// A whole count typed in a cell: trimmed digits, 0 otherwise.
int CountFromText(const QString& text);

} // namespace regie

namespace regie {

// The slip number as a reference text in the journal's union, by database kind.
QString NumberToSqlText(const QString& expression, int typeBase);
// A month's French name ("Janvier") or its number on two digits ("03"); empty outside 1..12.
QString MonthText(int month, bool asName);

// Grids: a row moves whole, with the objects its cells hold.
// Removes count rows from row on (at most the rows there are).
void DeleteGridRows(QTableWidget* grid, int row, int count);
// Sorts the rows by one column. Kinds: 1 and 4 text (locale, ignoring case), 2 number, 3 date
// (latest first), 5 "dd/mm/yyyy - hh:nn"; another kind leaves the rows. The same column sorted
// again goes the other way; the last sort is kept on the grid (its "sortTag" property).
void SortGrid(QTableWidget* grid, int column, int kind);

} // namespace regie
