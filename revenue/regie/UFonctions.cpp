/*
 * Gives the cash desk's windows their dialogs, their conversions between stored values and shown
 * texts, and their grid handling. Amounts enter through CentsFromVariant, stay whole numbers while
 * they are added, and leave through CentsToVariant for the database or CentsText for display.
 * Stored dates pass through FromYyyymmdd, which yields an invalid QDate for unreadable text, and
 * the formatters turn that into an empty string. SortGrid reduces each cell to a key, orders row
 * indexes by those keys and only then moves the items.
 */
#include "UFonctions.h"

#include "AdoKinds.h"
#include "Dialogs.h"
#include "UDialog.h"

#include <QCollator>
#include <QLocale>
#include <QTableWidget>
#include <QTime>
#include <cmath>

namespace regie {

bool Ask(const QString& text, const QString& title) {
    commun::TFDialog dialog;
    return dialog.Execute(0, title, text) == 6;
}

void ShowError(const QString& text, const QString& title) {
    commun::TFDialog dialog;
    dialog.Execute(2, title, text);
}

void ShowInfo(const QString& text, const QString& title) {
    commun::TFDialog dialog;
    dialog.Execute(2, title, text);
}

// The caller's value fills the prompt first and changes only when a number was read, so a cancel
// leaves it as it was. A refused text is offered again for correction.
bool AskInteger(const QString& caption, const QString& prompt, int& value) {
    QString typed = QString::number(value);
    for (;;) {
        if (!dialogs::InputQuery(caption, prompt, typed))
            return false;
        bool ok = false;
        const int n = typed.trimmed().toInt(&ok);
        if (ok) {
            value = n;
            return true;
        }
        ShowError(QStringLiteral("\r\n\r\nLa valeur entrée doit être numérique !"));
    }
}

QString FormatYyyymmdd(const QString& stored, const QString& format) {
    const QDate d = FromYyyymmdd(stored);
    return d.isValid() ? d.toString(format) : QString();
}

QString Yyyymmdd(const QDate& date) { return date.isValid() ? date.toString("yyyyMMdd") : QString(); }

// Only the first eight characters count, so "20240315143000" still reads as 15 March 2024.
QDate FromYyyymmdd(const QString& stored) {
    return QDate::fromString(stored.trimmed().left(8), QStringLiteral("yyyyMMdd"));
}

Cents CentsFromVariant(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return 0;
    // Real and integer columns hold whole currency units, hence the factor 100: an integer 12
    // becomes 1200 cents. Other types go through their text below.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return Cents(std::llround(value.toDouble() * 100.0));
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong() * 100;
    default:
        break;
    }
    // A decimal text: read digit by digit so that no binary fraction creeps in.
    QString t = value.toString().trimmed().replace(u',', u'.');
    // The sign is set aside before the split, because the whole part of "-0.50" would read as 0
    // and lose it.
    bool negative = false;
    if (t.startsWith(u'-')) {
        negative = true;
        t.remove(0, 1);
    }
    const int dot = int(t.indexOf(u'.'));
    const QString whole = dot < 0 ? t : t.left(dot);
    QString frac = dot < 0 ? QString() : t.mid(dot + 1);
    bool ok = true;
    Cents c = whole.isEmpty() ? 0 : whole.toLongLong(&ok) * 100;
    if (!ok)
        return Cents(std::llround(value.toDouble() * 100.0));
    // The third decimal rounds half away from zero, and padding makes one decimal count as tens of
    // cents. "12.5" gives 1200 + 50 = 1250; "-12,345" gives 1200 + 34, plus 1 for the 5, then the
    // sign: -1235.
    const int third = frac.size() > 2 ? frac[2].digitValue() : 0;
    frac = (frac + "00").left(2);
    c += frac.toLongLong();
    if (third >= 5)
        ++c;
    return negative ? -c : c;
}

QVariant CentsToVariant(Cents cents) { return QVariant(double(cents) / 100.0); }

// The sign is written apart because -5 / 100 is 0 in integer division; -5 cents comes out as
// "-0.05".
QString CentsText(Cents cents, QChar separator) {
    const Cents a = cents < 0 ? -cents : cents;
    return QString(cents < 0 ? "-" : "") + QString::number(a / 100) + separator +
           QString::number(a % 100).rightJustified(2, u'0');
}

int CountFromText(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace regie

namespace regie {

// The expression is pasted into the SQL unchanged, so it must already be valid for the database
// kind given.
QString NumberToSqlText(const QString& expression, int typeBase) {
    switch (typeBase) {
    case ado::tbAccess:
    case ado::tbSQLServer:
        return "STR(" + expression + ")";
    case ado::tbOracle:
    case ado::tbDB2_400:
        return "TO_CHAR(" + expression + ")";
    case ado::tbMySql:
        // MySQL and MariaDB cast only to CHAR, not VARCHAR.
        return "CAST(" + expression + " AS CHAR)";
    default:
        return "CAST(" + expression + " AS VARCHAR(20))";
    }
}

QString MonthText(int month, bool asName) {
    static const char* names[12] = {"Janvier", "Février", "Mars",      "Avril",   "Mai",      "Juin",
                                    "Juillet", "Août",    "Septembre", "Octobre", "Novembre", "Décembre"};
    if (month < 1 || month > 12)
        return {};
    return asName ? QString::fromUtf8(names[month - 1]) : QString::number(month).rightJustified(2, u'0');
}

void DeleteGridRows(QTableWidget* grid, int row, int count) {
    if (!grid || row < 0)
        return;
    // Rows below move up after each removal, so the same index is removed again. With 5 rows, row
    // 3 and count 4, the limit is 2 removals; a row past the end gives a limit of zero or less and
    // removes nothing.
    for (int n = qMin(count, grid->rowCount() - row); n > 0; --n)
        grid->removeRow(row);
}

namespace {
// A cell's sort key: a number for kinds 2, 3 and 5, a text for kinds 1 and 4.
struct SortKey {
    double number = 0;
    QString text;
};

// An invalid date counts as 0, which places empty cells before real dates in ascending order.
double dayNumber(const QDate& d) { return d.isValid() ? double(d.toJulianDay()) : 0; }

QDate localeDate(const QString& text) {
    QDate d = QLocale().toDate(text.trimmed(), QLocale::ShortFormat);
    if (!d.isValid())
        d = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
    return d;
}

SortKey keyOf(const QString& text, int kind) {
    SortKey k;
    switch (kind) {
    case 1:
    case 4:
        k.text = text;
        break;
    // The session's locale is tried first, then the plain form with a point; a text neither can
    // read sorts as 0.
    case 2: {
        bool ok = false;
        k.number = QLocale().toDouble(text.trimmed(), &ok);
        if (!ok)
            k.number = text.trimmed().toDouble(&ok);
        if (!ok)
            k.number = 0;
        break;
    }
    case 3:
        k.number = dayNumber(localeDate(text));
        break;
    // The date is the first ten characters and the time the last five, as a fraction of a day:
    // "15/03/2024 - 14:30" gives its day number plus about 0.604. Without a readable time the key
    // is the start of that day.
    case 5: {
        const QTime t = QTime::fromString(text.right(5), QStringLiteral("HH:mm"));
        k.number = dayNumber(localeDate(text.left(10))) +
                   (t.isValid() ? t.msecsSinceStartOfDay() / 86400000.0 : 0);
        break;
    }
    default:
        break;
    }
    return k;
}
} // namespace

void SortGrid(QTableWidget* grid, int column, int kind) {
    if (!grid || column < 0 || column >= grid->columnCount())
        return;
    // The tag is odd after a column's first sort and even after its second: column 2 goes 5, 4, 5.
    // A grid without the property reads 0, which still counts as a first sort for column 0. Only
    // kind 3 starts descending; kind 5 starts ascending although it holds dates too.
    const int tag = grid->property("sortTag").toInt();
    const bool second = tag == column * 2 + 1;
    grid->setProperty("sortTag", second ? column * 2 : column * 2 + 1);
    if (kind < 1 || kind > 5)
        return;
    // Ascending first, but dates latest first.
    const bool ascending = (kind == 3) == second;
    const int rows = grid->rowCount();
    std::vector<SortKey> keys;
    std::vector<int> order;
    keys.reserve(size_t(rows));
    for (int r = 0; r < rows; ++r) {
        const QTableWidgetItem* it = grid->item(r, column);
        keys.push_back(keyOf(it ? it->text() : QString(), kind));
        order.push_back(r);
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const bool byText = kind == 1 || kind == 4;
    auto before = [&](const SortKey& a, const SortKey& b) {
        const int c = byText ? collator.compare(a.text, b.text)
                             : (a.number < b.number ? -1 : a.number > b.number ? 1 : 0);
        return ascending ? c < 0 : c > 0;
    };
    // Exchange sort: a later row that must come first changes place; equal keys stay.
    for (int r = 0; r + 1 < rows; ++r)
        for (int s = r + 1; s < rows; ++s)
            if (before(keys[size_t(s)], keys[size_t(r)])) {
                // Keys and row indexes must be swapped together, since order[r] has to name the
                // original row whose key now stands at r.
                std::swap(keys[size_t(r)], keys[size_t(s)]);
                std::swap(order[size_t(r)], order[size_t(s)]);
            }
    // The rows again in their new order, each with its own items.
    std::vector<std::vector<QTableWidgetItem*>> taken(static_cast<size_t>(rows));
    // All items are taken out before any is put back, because setItem deletes the item a cell
    // already holds. takeItem hands over ownership, and setItem returns it to the grid. An order
    // of {2, 0, 1} puts old row 2 on top.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            taken[size_t(r)].push_back(grid->takeItem(r, c));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            grid->setItem(r, c, taken[size_t(order[size_t(r)])][size_t(c)]);
}

} // namespace regie
