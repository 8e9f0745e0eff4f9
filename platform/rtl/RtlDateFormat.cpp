/*
 * Turns TDateTime values into text from a format string, and text back into TDateTime values.
 * Formatting goes through appendFormat, which walks the format one run of letters at a time and
 * calls itself for tokens that stand for a whole format held in the settings. Parsing goes through
 * Scanner, a cursor over the input that scanDate and scanTime move forward in turn. The Try
 * functions report failure as false and leave the caller's value alone, while the StrTo functions
 * build on them and throw EConvertError or return a default. Overloads without settings pass on
 * DefaultFormatSettings().
 */
#include "RtlDateFormat.h"

#include "RtlError.h"

namespace rtl {

namespace {

// Pads with zeros on the left but never cuts: pad(5, 2) gives "05", pad(123, 2) stays "123".
QString pad(int v, int width) {
    return QString::number(v).rightJustified(width, u'0');
}

// Whether an am/pm marker follows, which turns hours to the 12-hour clock.
bool ampmAhead(const QString& fmt, qsizetype from) {
    QChar quote;
    for (qsizetype i = from; i < fmt.size(); ++i) {
        const QChar c = fmt[i];
        // Inside a quoted literal nothing counts as a marker, so the text 'am/pm' between quotes
        // leaves the 24-hour clock on. An unclosed quote hides the rest of the format.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            continue;
        }
        if (c == u'a' || c == u'A') {
            const QString rest = fmt.mid(i);
            if (rest.startsWith(QLatin1String("am/pm"), Qt::CaseInsensitive) ||
                rest.startsWith(QLatin1String("a/p"), Qt::CaseInsensitive) ||
                rest.startsWith(QLatin1String("ampm"), Qt::CaseInsensitive))
                return true;
        }
    }
    return false;
}

// Appends to out rather than replacing it, so nested formats land in place. The level argument
// bounds the nesting: formats in the settings may themselves contain ddddd, t or c, and from level
// 2 on those tokens produce nothing instead of recursing without end.
void appendFormat(QString& out, const QString& fmt, TDateTime value, const FormatSettings& fs,
                  int level) {
    int year, month, day, hour, min, sec, msec;
    DecodeDateTime(value, year, month, day, hour, min, sec, msec);
    QChar lastToken = u' ';
    qsizetype i = 0;
    const qsizetype n = fmt.size();
    while (i < n) {
        const QChar starter = fmt[i];
        QChar token = starter.toUpper();
        if (token >= u'A' && token <= u'Z') {
            // An m run is minutes when the last letter token was h. Separators and quoted text do
            // not touch lastToken, so "hh:mm" and "hh'h'mm" both give minutes. The token is then
            // remembered as N, so a further m run in "hh:mm mm" is the month again.
            if (token == u'M' && lastToken == u'H')
                token = u'N';
            lastToken = token;
        }
        // Measures the run of identical characters at i and moves i past it, so each case must
        // call it exactly once. The comparison is case-sensitive: "dD" is two runs of one, not one
        // run of two.
        auto count = [&]() {
            qsizetype k = i;
            while (k < n && fmt[k] == starter)
                ++k;
            const int c = int(k - i);
            i = k;
            return c;
        };
        switch (token.unicode()) {
        case u'Y': {
            const int c = count();
            // One or two letters give the year within its century (2005 gives "05"); three or more
            // give at least four digits.
            out += c <= 2 ? pad(year % 100, 2) : pad(year, 4);
            break;
        }
        case u'M': {
            const int c = count();
            if (c == 1)
                out += QString::number(month);
            else if (c == 2)
                out += pad(month, 2);
            else if (c == 3)
                out += fs.ShortMonthNames[month - 1];
            else
                out += fs.LongMonthNames[month - 1];
            break;
        }
        case u'D': {
            const int c = count();
            // DayOfWeek counts from 1, the name arrays from 0.
            const int dow = DayOfWeek(value) - 1;
            if (c == 1)
                out += QString::number(day);
            else if (c == 2)
                out += pad(day, 2);
            else if (c == 3)
                out += fs.ShortDayNames[dow];
            else if (c == 4)
                out += fs.LongDayNames[dow];
            else if (level < 2)
                appendFormat(out, c == 5 ? fs.ShortDateFormat : fs.LongDateFormat, value, fs,
                             level + 1);
            break;
        }
        case u'H': {
            const int c = count();
            int h = hour;
            // count() has already moved i past the hour run, so only a marker placed later in the
            // format matters; "am/pm h" keeps the 24-hour value. With a marker, 0 becomes 12, 12
            // stays 12 and 13 becomes 1.
            if (ampmAhead(fmt, i)) {
                h = hour % 12;
                if (h == 0)
                    h = 12;
            }
            out += c == 1 ? QString::number(h) : pad(h, 2);
            break;
        }
        case u'N': {
            const int c = count();
            out += c == 1 ? QString::number(min) : pad(min, 2);
            break;
        }
        case u'S': {
            const int c = count();
            out += c == 1 ? QString::number(sec) : pad(sec, 2);
            break;
        }
        case u'Z': {
            const int c = count();
            out += c == 1 ? QString::number(msec) : pad(msec, 3);
            break;
        }
        case u'T': {
            const int c = count();
            if (level < 2)
                appendFormat(out, c == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, value, fs,
                             level + 1);
            break;
        }
        case u'C': {
            // The result is dropped on purpose: the call is needed to move i forward, and "cc"
            // counts as a single c.
            count();
            if (level < 2) {
                appendFormat(out, fs.ShortDateFormat, value, fs, level + 1);
                if (hour != 0 || min != 0 || sec != 0) {
                    out += u' ';
                    appendFormat(out, fs.LongTimeFormat, value, fs, level + 1);
                }
            }
            break;
        }
        case u'A': {
            const QString rest = fmt.mid(i);
            const bool pm = hour >= 12;
            if (rest.startsWith(QLatin1String("am/pm"), Qt::CaseInsensitive)) {
                // The marker is cut out of the format itself, so its letter case carries over:
                // "AM/PM" gives "PM" and "am/pm" gives "pm" for 15:00. Only "ampm" takes its text
                // from the settings.
                out += pm ? rest.mid(3, 2) : rest.left(2);
                i += 5;
            } else if (rest.startsWith(QLatin1String("a/p"), Qt::CaseInsensitive)) {
                out += pm ? rest.mid(2, 1) : rest.left(1);
                i += 3;
            } else if (rest.startsWith(QLatin1String("ampm"), Qt::CaseInsensitive)) {
                out += pm ? fs.TimePMString : fs.TimeAMString;
                i += 4;
            } else {
                out += starter;
                ++i;
            }
            break;
        }
        case u'/':
            out += fs.DateSeparator;
            ++i;
            break;
        case u':':
            out += fs.TimeSeparator;
            ++i;
            break;
        case u'\'':
        case u'"': {
            const qsizetype end = fmt.indexOf(starter, i + 1);
            // Without a closing quote the literal runs to the end of the format; i then becomes n
            // + 1, which still ends the loop.
            const qsizetype stop = end < 0 ? n : end;
            out += fmt.mid(i + 1, stop - i - 1);
            i = stop + 1;
            break;
        }
        default:
            out += starter;
            ++i;
            break;
        }
    }
}

// ---- Parsing ----

struct Scanner {
    // Held by reference, so the text must outlive the scanner. The methods below skip leading
    // blanks even when they then fail, but otherwise move pos only over what they matched.
    const QString& s;
    qsizetype pos = 0;

    void blanks() {
        while (pos < s.size() && s[pos] == u' ')
            ++pos;
    }
    bool atEnd() {
        blanks();
        return pos >= s.size();
    }
    // Reads at most four digits, which also keeps v far from overflow. A fifth digit stays in the
    // input and makes the next expected separator or the final atEnd() fail. The digit count is
    // returned because "20" and "0020" are different years to scanDate.
    bool number(int& value, int& length) {
        blanks();
        const qsizetype start = pos;
        int v = 0;
        while (pos < s.size() && s[pos] >= u'0' && s[pos] <= u'9' && pos - start < 4)
            v = v * 10 + (s[pos++].unicode() - u'0');
        length = int(pos - start);
        if (length == 0)
            return false;
        value = v;
        return true;
    }
    bool character(QChar c) {
        blanks();
        if (pos < s.size() && s[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
    bool text(const QString& t) {
        blanks();
        // An empty string would match anywhere, so an empty AM or PM text in the settings must be
        // refused here; otherwise every time would seem to carry a marker.
        if (t.isEmpty() || !s.mid(pos, t.size()).startsWith(t, Qt::CaseInsensitive))
            return false;
        pos += t.size();
        return true;
    }
};

enum class DateOrder { DMY, MDY, YMD };

// The first d, m or y in the format decides: "dd/mm/yyyy" gives DMY. Other characters are passed
// over, and a format with none of the three falls back to DMY.
DateOrder dateOrder(const QString& shortDateFormat) {
    for (QChar c : shortDateFormat) {
        const QChar u = c.toUpper();
        if (u == u'D')
            return DateOrder::DMY;
        if (u == u'M')
            return DateOrder::MDY;
        if (u == u'Y')
            return DateOrder::YMD;
    }
    return DateOrder::DMY;
}

// Needs at least two numbers with the date separator between them. A second separator commits to a
// third number, so "5/3/" fails. Trailing text is left for the caller to judge.
bool scanDate(Scanner& sc, TDateTime& date, const FormatSettings& fs) {
    int n1, n2, n3 = 0, l1, l2, l3 = 0;
    if (!sc.number(n1, l1) || !sc.character(fs.DateSeparator) || !sc.number(n2, l2))
        return false;
    const DateOrder order = dateOrder(fs.ShortDateFormat);
    int year, month, day;
    const int currentYear = QDate::currentDate().year();
    int yearLength = 4;
    if (sc.character(fs.DateSeparator)) {
        if (!sc.number(n3, l3))
            return false;
        switch (order) {
        case DateOrder::DMY:
            day = n1;
            month = n2;
            year = n3;
            yearLength = l3;
            break;
        case DateOrder::MDY:
            month = n1;
            day = n2;
            year = n3;
            yearLength = l3;
            break;
        default:
            year = n1;
            month = n2;
            day = n3;
            yearLength = l1;
            break;
        }
    } else {
        // With two numbers the year is the current one, and they are read as day then month only
        // for DMY; both other orders put the month first.
        year = currentYear;
        if (order == DateOrder::DMY) {
            day = n1;
            month = n2;
        } else {
            month = n1;
            day = n2;
        }
    }
    if (yearLength <= 2 && year < 100) {
        // Puts a two-digit year in the hundred years starting at centuryBase. With current year
        // 2024 and a window of 50, the base is 1974: 80 becomes 1980, while 20 becomes 1920, falls
        // below the base and moves to 2020. A window of 0 keeps the current century.
        const int centuryBase = currentYear - fs.TwoDigitYearCenturyWindow;
        year += centuryBase / 100 * 100;
        if (fs.TwoDigitYearCenturyWindow > 0 && year < centuryBase)
            year += 100;
    }
    return TryEncodeDate(year, month, day, date);
}

bool scanTime(Scanner& sc, TDateTime& time, const FormatSettings& fs) {
    // Returns the hours to add (0 or 12), or -1 when there is no marker. The texts from the
    // settings are tried before the plain AM and PM.
    auto marker = [&]() -> int {
        if (sc.text(fs.TimeAMString) || sc.text(QStringLiteral("AM")))
            return 0;
        if (sc.text(fs.TimePMString) || sc.text(QStringLiteral("PM")))
            return 12;
        return -1;
    };
    int baseHour = marker();
    int hour, min = 0, sec = 0, msec = 0, len;
    if (!sc.number(hour, len))
        return false;
    if (sc.character(fs.TimeSeparator)) {
        if (!sc.number(min, len))
            return false;
        if (sc.character(fs.TimeSeparator)) {
            if (!sc.number(sec, len))
                return false;
            // The digits are a plain count of milliseconds, not a decimal fraction: ",5" is 5 ms
            // and ",500" is 500 ms.
            if (sc.character(fs.DecimalSeparator) && !sc.number(msec, len))
                return false;
        }
    }
    // A marker may stand before or after the time; the second place is tried only if the first had
    // none, so "AM 10:00 AM" leaves text over and is refused by the callers.
    if (baseHour < 0)
        baseHour = marker();
    if (baseHour >= 0) {
        // On the 12-hour clock the hour must be 1 to 12. Taking 12 as 0 before adding the offset
        // makes 12 AM hour 0, 12 PM hour 12 and 1 PM hour 13.
        if (hour == 0 || hour > 12)
            return false;
        if (hour == 12)
            hour = 0;
        hour += baseHour;
    }
    return TryEncodeTime(hour, min, sec, msec, time);
}

QString invalidDate(const QString& s) {
    return QStringLiteral("'%1' n'est pas une date correcte").arg(s);
}

QString invalidTime(const QString& s) {
    return QStringLiteral("'%1' n'est pas une heure correcte").arg(s);
}

QString invalidDateTime(const QString& s) {
    return QStringLiteral("'%1' n'est pas une date et heure correcte").arg(s);
}

} // namespace

QString FormatDateTime(const QString& format, TDateTime value) {
    return FormatDateTime(format, value, DefaultFormatSettings());
}

QString FormatDateTime(const QString& format, TDateTime value, const FormatSettings& settings) {
    QString out;
    // An empty format means "c": short date, then long time.
    appendFormat(out, format.isEmpty() ? QStringLiteral("c") : format, value, settings, 0);
    return out;
}

QString DateToStr(TDateTime value) {
    return DateToStr(value, DefaultFormatSettings());
}

QString DateToStr(TDateTime value, const FormatSettings& settings) {
    return FormatDateTime(QStringLiteral("ddddd"), value, settings);
}

QString TimeToStr(TDateTime value) {
    return TimeToStr(value, DefaultFormatSettings());
}

QString TimeToStr(TDateTime value, const FormatSettings& settings) {
    return FormatDateTime(QStringLiteral("tt"), value, settings);
}

QString DateTimeToStr(TDateTime value) {
    return DateTimeToStr(value, DefaultFormatSettings());
}

QString DateTimeToStr(TDateTime value, const FormatSettings& settings) {
    return FormatDateTime(QStringLiteral("c"), value, settings);
}

bool TryStrToDate(const QString& text, TDateTime& value) {
    return TryStrToDate(text, value, DefaultFormatSettings());
}

bool TryStrToDate(const QString& text, TDateTime& value, const FormatSettings& settings) {
    Scanner sc{text};
    TDateTime d;
    // The scan must use up the whole text except trailing blanks, and value is written only after
    // that.
    if (!scanDate(sc, d, settings) || !sc.atEnd())
        return false;
    value = d;
    return true;
}

TDateTime StrToDate(const QString& text) {
    return StrToDate(text, DefaultFormatSettings());
}

TDateTime StrToDate(const QString& text, const FormatSettings& settings) {
    TDateTime d;
    if (!TryStrToDate(text, d, settings))
        throw EConvertError(invalidDate(text));
    return d;
}

TDateTime StrToDateDef(const QString& text, TDateTime defaultValue) {
    TDateTime d;
    return TryStrToDate(text, d) ? d : defaultValue;
}

bool TryStrToTime(const QString& text, TDateTime& value) {
    return TryStrToTime(text, value, DefaultFormatSettings());
}

bool TryStrToTime(const QString& text, TDateTime& value, const FormatSettings& settings) {
    Scanner sc{text};
    TDateTime t;
    if (!scanTime(sc, t, settings) || !sc.atEnd())
        return false;
    value = t;
    return true;
}

TDateTime StrToTime(const QString& text) {
    return StrToTime(text, DefaultFormatSettings());
}

TDateTime StrToTime(const QString& text, const FormatSettings& settings) {
    TDateTime t;
    if (!TryStrToTime(text, t, settings))
        throw EConvertError(invalidTime(text));
    return t;
}

bool TryStrToDateTime(const QString& text, TDateTime& value) {
    return TryStrToDateTime(text, value, DefaultFormatSettings());
}

bool TryStrToDateTime(const QString& text, TDateTime& value, const FormatSettings& settings) {
    Scanner sc{text};
    TDateTime d = 0, t = 0;
    if (scanDate(sc, d, settings)) {
        // Once a valid date has been read, whatever follows must be a complete time; there is no
        // second attempt as a time alone. A date by itself keeps t at 0.
        if (!sc.atEnd() && (!scanTime(sc, t, settings) || !sc.atEnd()))
            return false;
        value = ComposeDateTime(d, t);
        return true;
    }
    // Starts over from the beginning of the text with a new scanner, since scanDate has already
    // moved this one: "10:30" yields 10, then fails on the missing date separator.
    return TryStrToTime(text, value, settings);
}

TDateTime StrToDateTime(const QString& text) {
    return StrToDateTime(text, DefaultFormatSettings());
}

TDateTime StrToDateTime(const QString& text, const FormatSettings& settings) {
    TDateTime v;
    if (!TryStrToDateTime(text, v, settings))
        throw EConvertError(invalidDateTime(text));
    return v;
}

TDateTime StrToDateTimeDef(const QString& text, TDateTime defaultValue) {
    TDateTime v;
    return TryStrToDateTime(text, v) ? v : defaultValue;
}

} // namespace rtl
