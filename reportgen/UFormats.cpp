/*
 * Turns stored report values (texts, numbers, YYYYMMDD dates, HHMM or HHMMSS times) into printed
 * text as directed by a format string made of tokens closed by the ¤ sign. Texts are changed
 * directly, token after token in a fixed order. Numbers, dates and times take two stages: the
 * tokens become a Delphi-style pattern (NumberMask, DateFormatParts, TimeFormatParts), which
 * FormatFloatPattern or FormatDateTimePattern then prints. Wording that is already final crosses
 * the second stage inside quotes, which the printers copy as it stands.
 */
#include "UFormats.h"

#include "UEnLettres.h"
#include "UNumberText.h"
#include "UReportError.h"

#include <QLocale>

#include <cmath>

namespace reportgen {

namespace {

const QChar kSign(kFormatSign);
const QChar kDecimal(QLatin1Char(','));
// The French settings' thousands separator: a no-break space.
const QChar kThousands(QChar(0x00A0));

QString tok(const char* text) {
    return QString::fromUtf8(text) + kSign;
}
// A plain substring test: the closing sign keeps "min" from matching "minP¤", but nothing marks
// where a token starts, so "e" also matches a token ending in e, such as "heure¤". A new token
// name must not end like a shorter one tested on the same format.
bool has(const QString& format, const char* token) {
    return format.contains(tok(token));
}

// The number mask treats each language other than ENU as French, while the date parts treat each
// one other than FRA as English; a new language code has to be handled in both.
bool isEnglish(const QString& language) {
    return language == QLatin1String("ENU");
}
bool isFrench(const QString& language) {
    return language == QLatin1String("FRA");
}

// The number N of a "name!N¤" token; -1 when absent.
int tokenNumber(const QString& format, const char* name) {
    const QString head = QString::fromUtf8(name) + QLatin1Char('!');
    const int at = format.indexOf(head);
    if (at < 0)
        return -1;
    const int start = at + head.size();
    const int end = format.indexOf(kSign, start);
    if (end < 0)
        return -1;
    bool ok = false;
    const int n = format.mid(start, end - start).toInt(&ok);
    return ok ? n : -1;
}

QString upperAscii(QString text) {
    for (QChar& c : text)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return text;
}

QString lowerAscii(QString text) {
    for (QChar& c : text)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return text;
}

bool isWordSeparator(QChar c) {
    return QStringLiteral(" !,./:;?").contains(c);
}

// Delphi's blanks: every character up to the space.
QString trimLeft(const QString& text) {
    int i = 0;
    while (i < text.size() && text.at(i).unicode() <= ' ')
        ++i;
    return text.mid(i);
}
QString trimRight(const QString& text) {
    int i = text.size();
    while (i > 0 && text.at(i - 1).unicode() <= ' ')
        --i;
    return text.left(i);
}

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}
QString quotedSingle(const QString& text) {
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Texts

QString ApplyTextFormat(const QString& value, const QString& format) {
    // The order of the steps counts: case, trimming, picking a word, cutting, then adding marks.
    // Trimming has to come before mot, because a leading blank would count as a separator and make
    // the first word empty. With "<>" and "," together the comma lands outside the quotes:
    // «texte»,
    QString text = value;
    if (has(format, "MAJE")) {
        text = upperAscii(text);
        static const struct {
            const char16_t* from;
            char to;
        } accents[] = {{u"àâä", 'A'}, {u"ç", 'C'},  {u"èéêë", 'E'},
                       {u"îï", 'I'},  {u"ôö", 'O'}, {u"ûü", 'U'}};
        for (QChar& c : text)
            for (const auto& a : accents)
                if (QString::fromUtf16(a.from).contains(c))
                    c = QLatin1Char(a.to);
    }
    if (has(format, "MAJÉ"))
        text = QLocale(QLocale::French, QLocale::France).toUpper(text);
    if (has(format, "MAJé"))
        text = upperAscii(text);
    if (has(format, "min"))
        text = lowerAscii(text);
    if (has(format, "minP")) {
        if (text.isEmpty())
            return text;
        // All plain letters are lowered first, then the first character and each one after a
        // separator gets its French capital: "JEAN DUPONT" becomes "Jean Dupont". left(1) keeps
        // one character per position even when a capital is longer, so the loop index stays right.
        text = lowerAscii(text);
        const QLocale french(QLocale::French, QLocale::France);
        for (int i = 0; i < text.size(); ++i)
            if (i == 0 || isWordSeparator(text.at(i - 1)))
                text.replace(i, 1, french.toUpper(text.mid(i, 1)).left(1));
    }
    if (has(format, "trimG"))
        text = trimLeft(text);
    if (has(format, "trimD"))
        text = trimRight(text);
    if (has(format, "trim"))
        text = trimRight(trimLeft(text));
    const int word = tokenNumber(format, "mot");
    if (word >= 0 && !text.isEmpty()) {
        // Counts separators up to the wanted word: in "Jean Paul Marie" with mot!2 the blank at 4
        // makes count 2 and pos ends at 5. Two separators in a row hold an empty word between
        // them, and mot!0 gives the same as mot!1.
        int count = 1, pos = 0;
        // The search stops at the text's last character.
        while (count < word && pos < text.size() - 1) {
            if (isWordSeparator(text.at(pos)))
                ++count;
            ++pos;
        }
        text = text.mid(pos);
        // The text now starts at the wanted word and is cut at the next separator: "Paul Marie"
        // becomes "Paul". A separator that is the last character of the text stays, so "Paul."
        // keeps its dot.
        for (int q = 0; q < text.size(); ++q)
            if (isWordSeparator(text.at(q))) {
                if (q != text.size() - 1)
                    text = text.left(q);
                break;
            }
    }
    // Both cuts may be given: carG runs first, so "ABCDEF" with carG!4 and carD!2 gives "ABCD",
    // then "CD". A count above the length leaves the text whole, and 0 empties it.
    const int left = tokenNumber(format, "carG");
    if (left >= 0)
        text = text.left(left);
    const int right = tokenNumber(format, "carD");
    if (right >= 0)
        text = text.right(right);
    if (has(format, "<>"))
        text = QChar(0x00AB) + text + QChar(0x00BB);
    if (has(format, ","))
        text += QLatin1Char(',');
    if (has(format, "."))
        text += QLatin1Char('.');
    if (has(format, " "))
        text += QLatin1Char(' ');
    return text;
}

// ---------------------------------------------------------------------------------------------
// Numbers

QString NumberMask(const QString& formatIn, double value, const QString& language) {
    // The pattern returned depends on the value as well as the format, so a mask must not be
    // reused for another number. The default shows up to two decimals: 2.5 prints as "2,5" and 3
    // as "3".
    const QString format = formatIn.isEmpty() ? QStringLiteral("#0.##;-#0.##") : formatIn;
    const bool english = isEnglish(language);
    const bool french = !english;
    if (value == 0.0 && has(format, "cache0"))
        return QString();
    // What follows user¤ is a ready pattern and is returned unchanged, so the tokens tested below
    // have no effect.
    const int user = format.indexOf(tok("user"));
    if (user >= 0)
        return format.mid(user + tok("user").size());
    const bool francs = has(format, "francs") || has(format, "f");
    const bool euros = has(format, "euros") || has(format, "e") || has(format, "e+");
    if (francs || euros) {
        const int kind = euros && !has(format, "francs") ? 2 : 1;
        if (has(format, "ttl"))
            return quoted(AmountToWords(kind, true, value, language));
        if (has(format, "francs") || has(format, "euros")) {
            const bool inEuros = has(format, "euros");
            QString main = inEuros ? (french ? QStringLiteral("euro") : QStringLiteral("dollar"))
                                   : (french ? QStringLiteral("franc") : QString());
            if (value >= 2)
                main += QLatin1Char('s');
            QString sub = french ? QStringLiteral("centime") : QStringLiteral("cent");
            const double absolute = std::fabs(value);
            if (!(absolute - std::floor(absolute) < 0.02))
                sub += QLatin1Char('s');
            // The amount is printed at once and its decimal comma swapped for the unit: 1234.5 in
            // euros goes from "1 234,50 centimes" to "1 234 euros 50 centimes". The comma is
            // unique in the text because thousands are parted by a no-break space. The result is
            // quoted for the second pass through FormatFloatPattern.
            QString text = FormatFloatPattern(QStringLiteral(",#0.00 ") + quoted(sub), value);
            text.replace(kDecimal, QLatin1Char(' ') + main + QLatin1Char(' '));
            return quoted(text);
        }
        QString sign;
        if (has(format, "e+"))
            sign = french ? QStringLiteral("€") : QStringLiteral("$");
        else if (has(format, "e"))
            sign = french ? QStringLiteral("E") : QStringLiteral("USD");
        else
            sign = french ? QStringLiteral("F") : QString();
        // The sign stands after the amount in French and before it in English: 1234.5 with e+
        // gives "1 234,50 €" or "$ 1 234,50", as the printer's decimal comma does not change with
        // the language.
        return french ? QStringLiteral(",#0.00 ") + quoted(sign)
                      : quoted(sign) + QStringLiteral(" ,#0.00");
    }
    if (has(format, "ttl"))
        return quoted(AmountToWords(0, true, value, language));
    QString pattern = format;
    pattern.remove(tok("cache0"));
    return pattern;
}

QString FormatNumber(const QString& format, double value, const QString& language) {
    const QString pattern = NumberMask(format, value, language);
    return pattern.isEmpty() ? QString() : FormatFloatPattern(pattern, value);
}

double TextToNumber(const QString& text, double defaultValue) {
    bool ok = false;
    const double value = ParseNumberText(text, &ok);
    return ok ? value : defaultValue;
}

bool HasTextPrefix(const QString& prefix, const QString& text) {
    return text.left(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

// ---------------------------------------------------------------------------------------------
// Dates

TDateParts DateFormatParts(const QString& format, const QDate& date, const QString& language) {
    // Builds the pieces apart so that FormatDate can order them by language. The weekday, day and
    // month carry their own trailing separator, which lets day and month change places:
    // "long¤mttl¤" in French gives "dddd ", "dd ", "mmmm " and "yyyy", printed as "mardi 05 mars
    // 2024" for 20240305.
    const bool french = isFrench(language);
    TDateParts parts;
    if (has(format, "court"))
        parts.Weekday = QStringLiteral("ddd");
    else if (has(format, "long"))
        parts.Weekday = QStringLiteral("dddd");
    if (!parts.Weekday.isEmpty()) {
        if (has(format, ","))
            parts.Weekday += QLatin1Char(',');
        parts.Weekday += QLatin1Char(' ');
    }
    if (!has(format, "jc")) {
        // Words and "1er" go in as quoted literals, since letters such as d, m, y, h, n and s
        // would be read as date and time fields.
        const bool first = date.day() == 1 && has(format, "1er");
        if (has(format, "jttl"))
            parts.Day =
                quotedSingle(first ? (french ? QStringLiteral("premier") : QStringLiteral("first"))
                                   : DayOrYearToWords(date.day(), french ? QStringLiteral("FRA")
                                                                         : QStringLiteral("ENU")));
        else if (first)
            parts.Day = quotedSingle(french ? QStringLiteral("1er") : QStringLiteral("1st"));
        else
            parts.Day = has(format, "jcp0") ? QStringLiteral("d") : QStringLiteral("dd");
        if (french && has(format, "le"))
            parts.Day = quotedSingle(QStringLiteral("le ")) + parts.Day;
        else if (french && has(format, "du"))
            parts.Day = quotedSingle(QStringLiteral("du ")) + parts.Day;
        parts.Day += has(format, "j/") ? QLatin1Char('/') : QLatin1Char(' ');
    }
    if (!has(format, "mc")) {
        parts.Month = has(format, "mttl")   ? QStringLiteral("mmmm")
                      : has(format, "mcp0") ? QStringLiteral("m")
                                            : QStringLiteral("mm");
        parts.Month += has(format, "m/") ? QLatin1Char('/') : QLatin1Char(' ');
    }
    if (!has(format, "ac")) {
        if (has(format, "attl"))
            parts.Year = quotedSingle(french ? NumberToWordsFr(date.year(), true)
                                             : NumberToWordsEn(date.year()));
        else
            parts.Year = has(format, "a2c") ? QStringLiteral("yy") : QStringLiteral("yyyy");
    }
    return parts;
}

QString FormatDate(const QString& value, const QString& formatIn, const QString& language) {
    // The value is YYYYMMDD. Text that gives no real date, a blank or 20240231 for instance, is
    // returned as it came, unlike FormatTime, which throws.
    const QDate date(value.mid(0, 4).toInt(), value.mid(4, 2).toInt(), value.mid(6, 2).toInt());
    if (!date.isValid())
        return value;
    const QString format = formatIn.isEmpty() ? tok("j/") + tok("m/") : formatIn;
    const bool french = isFrench(language);
    QString text;
    const int special = format.indexOf(QStringLiteral("spec"));
    if (special >= 0) {
        text = french ? SpecialDateFr(format.mid(special + 4, 1).toInt(), date)
                      : QStringLiteral("not implemented");
    } else {
        const TDateParts p = DateFormatParts(format, date, language);
        const QString pattern =
            french ? p.Weekday + p.Day + p.Month + p.Year : p.Weekday + p.Month + p.Day + p.Year;
        text = FormatDateTimePattern(pattern, date, QTime(0, 0));
    }
    if (has(format, "maju") && !text.isEmpty() && text.at(0) >= QLatin1Char('a') &&
        text.at(0) <= QLatin1Char('z'))
        text[0] = QChar(text.at(0).unicode() - 32);
    return text;
}

// ---------------------------------------------------------------------------------------------
// Times

TTimeParts TimeFormatParts(const QString& format, const QTime& time, const QString& language) {
    const bool english = isEnglish(language);
    auto words = [&](int n) {
        if (isFrench(language))
            return NumberToWordsFr(n, true);
        return english ? NumberToWordsEn(n) : QString();
    };
    // The format falls into hour, minute and second runs, opened by the marks HR, MN and SC in
    // that order; mid(2) drops each mark. "HR:¤MNSCcache¤" splits into ":¤", nothing and "cache¤".
    // SC is searched from MN on, so a format without MN has no second run either.
    int mn = format.indexOf(QStringLiteral("MN"));
    if (mn < 0)
        mn = format.size();
    int sc = format.indexOf(QStringLiteral("SC"), mn);
    if (sc < 0)
        sc = format.size();
    const QString hourTokens = format.left(mn).mid(2);
    const QString minuteTokens = format.mid(mn, sc - mn).mid(2);
    const QString secondTokens = format.mid(sc).mid(2);

    TTimeParts parts;
    const int h = time.hour(), m = time.minute(), s = time.second();
    // A part with no tokens is still shown; cs0 hides it when it is zero, and cache hides the
    // seconds whatever their value.
    const bool showHours = !(h == 0 && has(hourTokens, "cs0"));
    const bool showMinutes = !(m == 0 && has(minuteTokens, "cs0"));
    const bool showSeconds = !has(secondTokens, "cache") && !(s == 0 && has(secondTokens, "cs0"));
    bool hoursNeedBlank = false, minutesNeedBlank = false;
    if (showHours) {
        if (has(hourTokens, "à"))
            parts.Hours = quotedSingle(english ? QStringLiteral("at ") : QStringLiteral("à "));
        parts.Hours += has(hourTokens, "ttl")   ? quotedSingle(words(h))
                       : has(hourTokens, "cp0") ? QStringLiteral("h")
                                                : QStringLiteral("hh");
        // The unit letter is quoted because a bare h would be read as a field: "hh'h'" prints
        // "09h" at nine, while "hhh" would print "099".
        if (has(hourTokens, ":"))
            parts.Hours += QLatin1Char(':');
        else if (has(hourTokens, "h"))
            parts.Hours += quotedSingle(QStringLiteral("h"));
        else if (has(hourTokens, "heure"))
            parts.Hours +=
                quotedSingle((english ? QStringLiteral(" hour") : QStringLiteral(" heure")) +
                             (h > 1 ? QStringLiteral("s") : QString()));
        hoursNeedBlank = !has(hourTokens, ":") && !has(hourTokens, "h");
    }
    if (showMinutes) {
        parts.Minutes = has(minuteTokens, "ttl")   ? quotedSingle(words(m))
                        : has(minuteTokens, "cp0") ? QStringLiteral("n")
                                                   : QStringLiteral("nn");
        if (has(minuteTokens, ":"))
            parts.Minutes += QLatin1Char(':');
        else if (has(minuteTokens, "min"))
            parts.Minutes += quotedSingle(QStringLiteral("min"));
        else if (has(minuteTokens, "minute"))
            parts.Minutes +=
                quotedSingle(QStringLiteral(" minute") + (m > 1 ? QStringLiteral("s") : QString()));
        minutesNeedBlank = !has(minuteTokens, ":") && !has(minuteTokens, "min");
    }
    if (showSeconds) {
        parts.Seconds = has(secondTokens, "ttl")   ? quotedSingle(words(s))
                        : has(secondTokens, "cp0") ? QStringLiteral("s")
                                                   : QStringLiteral("ss");
        if (has(secondTokens, ":"))
            parts.Seconds += QLatin1Char(':');
        else if (has(secondTokens, "sec"))
            parts.Seconds += quotedSingle(QStringLiteral("sec"));
        else if (has(secondTokens, "seconde"))
            parts.Seconds +=
                quotedSingle((english ? QStringLiteral(" second") : QStringLiteral(" seconde")) +
                             (s > 1 ? QStringLiteral("s") : QString()));
    }
    // Text between two shown parts, chosen by the tokens of the part on the left: a comma or "et"
    // when asked for, otherwise a blank where no mark separates them. It is added below only when
    // both neighbours are shown, so a hidden part leaves no joiner behind.
    auto joint = [&](const QString& tokens, bool needBlank) {
        if (has(tokens, ","))
            return quotedSingle(QStringLiteral(", "));
        if (has(tokens, "et"))
            return quotedSingle(english ? QStringLiteral(" and ") : QStringLiteral(" et "));
        return needBlank ? QStringLiteral(" ") : QString();
    };
    if (showHours && showMinutes)
        parts.Hours += joint(hourTokens, hoursNeedBlank);
    if (showMinutes && showSeconds)
        parts.Minutes += joint(minuteTokens, minutesNeedBlank);
    return parts;
}

QString FormatTime(const QString& value, const QString& formatIn, const QString& language) {
    if (value.trimmed().isEmpty())
        return QString();
    const QString format = formatIn.isEmpty()
                               ? QStringLiteral("HR:") + kSign + QStringLiteral("MNSCcache") + kSign
                               : formatIn;
    // okS starts true because the seconds are optional: a four-character value takes 0, while five
    // or more characters have them read from position 4.
    bool okH = false, okM = false, okS = true;
    const int h = value.mid(0, 2).toInt(&okH);
    const int m = value.mid(2, 2).toInt(&okM);
    const int s = value.size() >= 5 ? value.mid(4, 2).toInt(&okS) : 0;
    const QTime time(h, m, s);
    if (!okH || !okM || !okS || !time.isValid())
        throw EReportgenError(QStringLiteral("Heure invalide : ") + value);
    const TTimeParts p = TimeFormatParts(format, time, language);
    return FormatDateTimePattern(p.Hours + p.Minutes + p.Seconds, QDate(1899, 12, 30), time);
}

// ---------------------------------------------------------------------------------------------
// Pattern printers

QString FormatDateTimePattern(const QString& pattern, const QDate& date, const QTime& time) {
    const QLocale french(QLocale::French, QLocale::France);
    QString out;
    int i = 0;
    const int n = pattern.size();
    auto run = [&](QChar c) {
        int k = i;
        while (k < n && pattern.at(k).toLower() == c)
            ++k;
        return k - i;
    };
    while (i < n) {
        const QChar c = pattern.at(i);
        const QChar lower = c.toLower();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = pattern.indexOf(c, i + 1);
            const int stop = end < 0 ? n : end;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        int len = 0;
        // Letters past the longest form are read again as a new field: "ddddd" gives the day name,
        // then the day number. Here m is the month and n the minutes.
        if (lower == QLatin1Char('d')) {
            len = std::min(run(lower), 4);
            if (len == 1)
                out += QString::number(date.day());
            else if (len == 2)
                out += twoDigits(date.day());
            else if (len == 3)
                out += french.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else
                out += french.dayName(date.dayOfWeek(), QLocale::LongFormat);
        } else if (lower == QLatin1Char('m')) {
            len = std::min(run(lower), 4);
            if (len == 1)
                out += QString::number(date.month());
            else if (len == 2)
                out += twoDigits(date.month());
            else
                out += french.monthName(date.month(),
                                        len == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        } else if (lower == QLatin1Char('y')) {
            len = run(lower);
            out += len <= 2 ? twoDigits(date.year() % 100)
                            : QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
        } else if (lower == QLatin1Char('h')) {
            len = std::min(run(lower), 2);
            out += len == 1 ? QString::number(time.hour()) : twoDigits(time.hour());
        } else if (lower == QLatin1Char('n')) {
            len = std::min(run(lower), 2);
            out += len == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
        } else if (lower == QLatin1Char('s')) {
            len = std::min(run(lower), 2);
            out += len == 1 ? QString::number(time.second()) : twoDigits(time.second());
        } else {
            len = 1;
            out += c; // "/" and ":" are the French settings' own separators
        }
        i += len;
    }
    return out;
}

namespace {

// Sections of a number pattern, cut at ";" outside quotes.
QStringList patternSections(const QString& pattern) {
    // Starts with one empty section, so FormatFloatPattern may read section 0 even for an empty
    // pattern. Quotes are kept in the sections because formatSection has to see them again:
    // 0;"a;b" gives 0 and "a;b".
    QStringList sections{QString()};
    QChar quote;
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            sections << QString();
            continue;
        }
        sections.last() += c;
    }
    return sections;
}

QString groupThousands(const QString& digits) {
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += kThousands;
        out += digits.at(i);
    }
    return out;
}

// Prints the absolute value with one section; the sign is left to the caller or to a literal "-"
// in the section. The loop measures the section and gathers the literals around the digits, then
// the second half builds the number from those counts. For "#0.##" they are intZeros 1, decPlaces
// 2 and decZeros 0.
QString formatSection(const QString& section, double value) {
    // Scan the section: placeholders, point, thousands flag, exponent, literals around.
    QString prefix, suffix;
    int intZeros = 0, decZeros = 0, decPlaces = 0;
    bool point = false, thousands = false, seenDigit = false, exponent = false;
    QString expSign;
    int expDigits = 0;
    QChar quote;
    bool afterDigits = false;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        QString& literal = afterDigits ? suffix : prefix;
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                literal += c;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            continue;
        }
        // E followed by + or - after a digit place is an exponent; elsewhere the letter is a
        // literal. The zeros behind it are consumed here so that they set the exponent's width
        // instead of counting as digits of the number.
        if (!exponent && (c == QLatin1Char('E') || c == QLatin1Char('e')) &&
            i + 1 < section.size() &&
            (section.at(i + 1) == QLatin1Char('+') || section.at(i + 1) == QLatin1Char('-')) &&
            seenDigit) {
            exponent = true;
            expSign = section.at(i + 1);
            expSign.prepend(c);
            ++i;
            while (i + 1 < section.size() && section.at(i + 1) == QLatin1Char('0'))
                ++expDigits, ++i;
            afterDigits = true;
            continue;
        }
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (afterDigits && !point) {
                literal += c;
                continue;
            }
            // decZeros ends as the place of the last 0 among the decimals, the number of decimals
            // that must stay: "0.0#" keeps 1 of 2, "0.#0" keeps both. In the whole part a "#"
            // after the first 0 counts as a 0 too, so "0#" pads to two digits.
            seenDigit = true;
            if (point) {
                ++decPlaces;
                if (c == QLatin1Char('0'))
                    decZeros = decPlaces;
            } else if (c == QLatin1Char('0') || intZeros > 0) {
                ++intZeros;
            }
            continue;
        }
        if (c == QLatin1Char('.') && !point && !exponent) {
            point = true;
            continue;
        }
        if (c == QLatin1Char(',') && !exponent) {
            thousands = true;
            continue;
        }
        if (seenDigit)
            afterDigits = true;
        (seenDigit ? suffix : prefix) += c;
    }
    // With no digit place the section is pure text, which is how the quoted words from NumberMask
    // come through.
    if (!seenDigit)
        return prefix + suffix;

    const double absolute = std::fabs(value);
    QString number;
    if (exponent) {
        // 12345 with "0.00E+00" gives exponent 4 and mantissa 1.2345, printed as "1,23E+04". Zero
        // has no logarithm and takes exponent 0. With several whole-part zeros the exponent is
        // lowered so that the mantissa fills them.
        int exp10 = absolute == 0 ? 0 : int(std::floor(std::log10(absolute)));
        const int intDigits = std::max(1, intZeros);
        exp10 -= intDigits - 1;
        double mantissa = absolute / std::pow(10.0, exp10);
        QString m = QString::number(mantissa, 'f', decPlaces);
        // Rounding may carry the mantissa into one more digit: 9999 gives "10.00" at exponent 3,
        // so it is recomputed as "1.00" at exponent 4.
        if (m.startsWith(QString::number(std::pow(10.0, intDigits), 'f', 0))) {
            ++exp10;
            m = QString::number(absolute / std::pow(10.0, exp10), 'f', decPlaces);
        }
        m.replace(QLatin1Char('.'), kDecimal);
        QString e = QString::number(std::abs(exp10)).rightJustified(expDigits, QLatin1Char('0'));
        const QString signText =
            exp10 < 0 ? QStringLiteral("-")
                      : (expSign.endsWith(QLatin1Char('+')) ? QStringLiteral("+") : QString());
        number = m + expSign.left(1) + signText + e;
    } else {
        // Rounds to the longest allowed form, then drops the zeros the section does not demand:
        // 2.5 with "#0.##" goes from "2.50" to "2,5", and 3 from "3.00" to "3" without a comma.
        QString fixed = QString::number(absolute, 'f', decPlaces);
        QString whole = fixed.section(QLatin1Char('.'), 0, 0);
        QString decimals = decPlaces > 0 ? fixed.section(QLatin1Char('.'), 1, 1) : QString();
        while (decimals.size() > decZeros && decimals.endsWith(QLatin1Char('0')))
            decimals.chop(1);
        if (whole == QLatin1String("0") && intZeros == 0)
            whole.clear();
        // Padding comes before grouping so that the added zeros are grouped too: 12 with ",0000"
        // gives "0 012".
        whole = whole.rightJustified(intZeros, QLatin1Char('0'));
        if (thousands)
            whole = groupThousands(whole);
        number = whole;
        if (!decimals.isEmpty())
            number += kDecimal + decimals;
    }
    return prefix + number + suffix;
}

} // namespace

// Sections follow Delphi's order: positive, negative, zero. A missing or empty second or third
// section falls back to the first, and infinity or NaN bypasses the pattern.
QString FormatFloatPattern(const QString& pattern, double value) {
    if (!std::isfinite(value))
        return QString::number(value);
    const QStringList sections = patternSections(pattern);
    if (value < 0 && sections.size() >= 2 && !sections.at(1).isEmpty())
        return formatSection(sections.at(1), value);
    if (value == 0 && sections.size() >= 3 && !sections.at(2).isEmpty())
        return formatSection(sections.at(2), value);
    QString text = formatSection(sections.at(0), value);
    // Without a negative section a negative value gets a leading minus, unless it rounds to 0.
    if (value < 0) {
        // The printed text is searched for a digit other than 0, as rounding has taken place by
        // now: with "0.00", -0.006 gives "-0,01" and -0.004 gives "0,00".
        bool nonZero = false;
        for (QChar c : text)
            if (c.isDigit() && c != QLatin1Char('0'))
                nonZero = true;
        if (nonZero)
            text.prepend(QLatin1Char('-'));
    }
    return text;
}

} // namespace reportgen
