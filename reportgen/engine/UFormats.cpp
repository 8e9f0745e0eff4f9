/*
 * Turns a stored field format and a raw value into printed text. Numbers, dates and times take two
 * steps: the tokens are first translated into a pattern for the runtime's FormatFloat or
 * FormatDateTime (NumberMask, DateFormatParts, TimeFormatParts), then the pattern is printed with
 * the value. Words and unit names therefore travel inside the pattern as quoted literals, or their
 * letters would be read as pattern codes. Text needs no pattern: ApplyTextFormat changes it
 * directly, one token after another in a fixed order. Nothing is kept between calls.
 */
#include "UFormats.h"

#include "UEnLettres.h"
#include "UNumberText.h"
#include "UReportError.h"

#include "RtlDateFormat.h"
#include "RtlFormat.h"
#include "RtlStrings.h"

#include <QLocale>

#include <cmath>

namespace reportgen {

namespace {

const QChar kSign(kFormatSign);
const QChar kDecimal(QLatin1Char(','));

QString tok(const char* text) {
    return QString::fromUtf8(text) + kSign;
}
// The closing sign is part of the search, so "trim" is not found in "trimG¤" nor "min" in "minP¤".
// The match is case-sensitive and does not look at what stands before the token.
bool has(const QString& format, const char* token) {
    return format.contains(tok(token));
}

bool isEnglish(const QString& language) {
    return language == QLatin1String("ENU");
}
bool isFrench(const QString& language) {
    return language == QLatin1String("FRA");
}

// The number N of a "name!N¤" token; -1 when absent.
int tokenNumber(const QString& format, const char* name) {
    // For "mot!3¤" the head is "mot!" and the digits up to the next sign give 3. A missing closing
    // sign or a text that is no integer also gives -1, which callers treat as no token; only the
    // first occurrence counts.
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

// Hyphen and apostrophe are not separators: "minP¤" turns "SAINT-JEAN D'OR" into "Saint-jean
// D'or".
bool isWordSeparator(QChar c) {
    return QStringLiteral(" !,./:;?").contains(c);
}

// Double quotes mark literals in number patterns, single quotes (below) those in date and time
// patterns. The text is not escaped, so it must not hold the quote itself.
QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}
QString quotedSingle(const QString& text) {
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Texts

QString ApplyTextFormat(const QString& value, const QString& format) {
    // The order of the steps below counts, not the order of tokens in the format: case, trimming,
    // word choice, left and right cuts, then guillemets and closing punctuation, which the cuts
    // therefore never remove.
    QString text = value;
    if (has(format, "MAJE")) {
        text = rtl::UpperCase(text);
        // Accented lowercase letters still there after rtl::UpperCase become plain capitals, so
        // "é" prints as "E"; a letter absent from the table stays as it is.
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
        text = rtl::UpperCase(text);
    if (has(format, "min"))
        text = rtl::LowerCase(text);
    if (has(format, "minP")) {
        if (text.isEmpty())
            return text;
        text = rtl::LowerCase(text);
        // The French locale raises accented letters too. Uppercasing may lengthen a letter ("ß"
        // gives "SS"), so left(1) keeps one character for one and the index stays right.
        const QLocale french(QLocale::French, QLocale::France);
        for (int i = 0; i < text.size(); ++i)
            if (i == 0 || isWordSeparator(text.at(i - 1)))
                text.replace(i, 1, french.toUpper(text.mid(i, 1)).left(1));
    }
    if (has(format, "trimG"))
        text = rtl::TrimLeft(text);
    if (has(format, "trimD"))
        text = rtl::TrimRight(text);
    if (has(format, "trim"))
        text = rtl::Trim(text);
    const int word = tokenNumber(format, "mot");
    // Words count from 1. For "un deux trois" and "mot!2¤" the blank at index 2 raises count to 2,
    // pos ends at 3, and "deux trois" is then cut to "deux". Adjacent separators enclose an empty
    // word: in "a, b" word 2 is empty and word 3 is "b".
    if (word >= 0 && !text.isEmpty()) {
        int count = 1, pos = 0;
        // The search stops at the text's last character.
        while (count < word && pos < text.size() - 1) {
            if (isWordSeparator(text.at(pos)))
                ++count;
            ++pos;
        }
        text = text.mid(pos);
        for (int q = 0; q < text.size(); ++q)
            if (isWordSeparator(text.at(q))) {
                if (q != text.size() - 1)
                    text = text.left(q);
                break;
            }
    }
    // The right cut works on what the left cut kept: "abcdefg" with "carG!5¤carD!2¤" becomes
    // "abcde", then "de".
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
    // The result is a pattern even when the value is already spelled out: the words then come back
    // quoted and FormatFloatPattern prints them unchanged. The checks run from the most specific
    // to the plain pattern, so a hidden zero wins over a user pattern, and that over a currency.
    const QString format = formatIn.isEmpty() ? QStringLiteral("#0.##;-#0.##") : formatIn;
    // Units and signs are French for any language other than "ENU"; the date functions do the
    // opposite and test for "FRA".
    const bool english = isEnglish(language);
    const bool french = !english;
    if (value == 0.0 && has(format, "cache0"))
        return QString();
    // Everything after "user¤" is taken as a ready pattern, so that token has to come last in the
    // format.
    const int user = format.indexOf(tok("user"));
    if (user >= 0)
        return format.mid(user + tok("user").size());
    const bool francs = has(format, "francs") || has(format, "f");
    const bool euros = has(format, "euros") || has(format, "e") || has(format, "e+");
    if (francs || euros) {
        // Euros win over the short "f" token, but the long "francs" token wins over euros.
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
            // The amount is printed first and its decimal comma then replaced by the unit: 3.5 in
            // French euros gives "3,50 centimes", then "3 euros 50 centimes". This relies on the
            // French settings, where the comma occurs only as the decimal sign.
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
        // French puts the sign after the amount and English before it; the quotes keep a letter
        // such as "E" from being read as an exponent code.
        return french ? QStringLiteral(",#0.00 ") + quoted(sign)
                      : quoted(sign) + QStringLiteral(" ,#0.00");
    }
    if (has(format, "ttl"))
        return quoted(AmountToWords(0, true, value, language));
    // What remains is itself a FormatFloat pattern once the token is taken out: "#0.00cache0¤"
    // leaves "#0.00" for a value other than zero.
    QString pattern = format;
    pattern.remove(tok("cache0"));
    return pattern;
}

QString FormatNumber(const QString& format, double value, const QString& language) {
    // The value goes in twice, since the pattern depends on it: for the hidden zero, the words and
    // the plural.
    const QString pattern = NumberMask(format, value, language);
    return pattern.isEmpty() ? QString() : FormatFloatPattern(pattern, value);
}

double TextToNumber(const QString& text, double defaultValue) {
    bool ok = false;
    const double value = ParseNumberText(text, &ok);
    return ok ? value : defaultValue;
}

bool HasTextPrefix(const QString& prefix, const QString& text) {
    // A text shorter than the prefix fails because left() returns it whole; an empty prefix
    // matches everything. Unlike SameTextAscii, this also folds accented letters.
    return text.left(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

// ---------------------------------------------------------------------------------------------
// Dates

TDateParts DateFormatParts(const QString& format, const QDate& date, const QString& language) {
    // Builds pattern pieces, not text: "dddd" or "mmmm" become names only when FormatDate prints
    // the joined pattern. Each piece brings its own trailing blank or slash, so a hidden part
    // leaves no stray separator and the caller can join them in any order.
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
        // "1er¤" matters only on the first of the month: with "jttl¤" it gives "premier" and
        // without it "1er", while other days keep their usual form.
        const bool first = date.day() == 1 && has(format, "1er");
        // The language is narrowed to "FRA" or "ENU" here, because DayOrYearToWords answers any
        // other code with an error text.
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
        // The year in words has to be quoted, or its letters d, m, y or h would be replaced by
        // parts of the date.
        if (has(format, "attl"))
            parts.Year = quotedSingle(french ? NumberToWordsFr(date.year(), true)
                                             : NumberToWordsEn(date.year()));
        else
            parts.Year = has(format, "a2c") ? QStringLiteral("yy") : QStringLiteral("yyyy");
    }
    return parts;
}

QString FormatDate(const QString& value, const QString& formatIn, const QString& language) {
    // Only the first eight characters count. Parts that are not numbers become 0, which makes the
    // date invalid, so an empty or odd value comes back unchanged.
    const QDate date(value.mid(0, 4).toInt(), value.mid(4, 2).toInt(), value.mid(6, 2).toInt());
    if (!date.isValid())
        return value;
    // With the default tokens "20240305" prints as "05/03/2024" in French and "03/05/2024" in any
    // other language.
    const QString format = formatIn.isEmpty() ? tok("j/") + tok("m/") : formatIn;
    const bool french = isFrench(language);
    QString text;
    // "spec" takes its digit from the next character and skips all other tokens but "maju"; a
    // character that is no digit counts as form 0.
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
    // Done on the printed text, since a weekday or month name does not exist before that. Only a
    // to z are raised, by the 32 that separates the two cases in ASCII.
    if (has(format, "maju") && !text.isEmpty() && text.at(0) >= QLatin1Char('a') &&
        text.at(0) <= QLatin1Char('z'))
        text[0] = QChar(text.at(0).unicode() - 32);
    return text;
}

// ---------------------------------------------------------------------------------------------
// Times

namespace {

// One unit of a time: its number (in words, or with or without a leading zero) then ":", the
// short unit name or the long one (plural above 1).
QString timeUnitPart(const QString& tokens, int n, const QString& language, QChar letter,
                     const char* shortToken, const char* longToken, const QString& longName) {
    // For 9 hours with "cp0¤h¤" the piece is "h" followed by the quoted "h", printed as "9h";
    // without "cp0¤" the doubled letter gives "09h". A colon wins over the short name, and that
    // over the long one.
    QString part;
    if (has(tokens, "ttl"))
        part = quotedSingle(isFrench(language)    ? NumberToWordsFr(n, true)
                            : isEnglish(language) ? NumberToWordsEn(n)
                                                  : QString());
    else
        part = has(tokens, "cp0") ? QString(letter) : QString(2, letter);
    if (has(tokens, ":"))
        part += QLatin1Char(':');
    else if (has(tokens, shortToken))
        part += quotedSingle(QString::fromUtf8(shortToken));
    else if (has(tokens, longToken))
        part += quotedSingle(longName + (n > 1 ? QStringLiteral("s") : QString()));
    return part;
}

} // namespace

TTimeParts TimeFormatParts(const QString& format, const QTime& time, const QString& language) {
    const bool english = isEnglish(language);
    // The format reads as hour tokens, "MN", minute tokens, "SC", second tokens, with two leading
    // characters before the hour tokens. A missing mark counts as the end of the format, which
    // leaves that unit without tokens but still shown as two digits.
    int mn = format.indexOf(QStringLiteral("MN"));
    if (mn < 0)
        mn = format.size();
    int sc = format.indexOf(QStringLiteral("SC"), mn);
    if (sc < 0)
        sc = format.size();
    // mid(2) drops the two-letter mark; the default format yields ":¤" for hours, nothing for
    // minutes and "cache¤" for seconds.
    const QString hourTokens = format.left(mn).mid(2);
    const QString minuteTokens = format.mid(mn, sc - mn).mid(2);
    const QString secondTokens = format.mid(sc).mid(2);

    TTimeParts parts;
    const int h = time.hour(), m = time.minute(), s = time.second();
    const bool showHours = !(h == 0 && has(hourTokens, "cs0"));
    const bool showMinutes = !(m == 0 && has(minuteTokens, "cs0"));
    const bool showSeconds = !has(secondTokens, "cache") && !(s == 0 && has(secondTokens, "cs0"));
    bool hoursNeedBlank = false, minutesNeedBlank = false;
    if (showHours) {
        if (has(hourTokens, "à"))
            parts.Hours = quotedSingle(english ? QStringLiteral("at ") : QStringLiteral("à "));
        // Minutes use the letter n below, because m stands for the month in FormatDateTime
        // patterns.
        parts.Hours += timeUnitPart(hourTokens, h, language, u'h', "h", "heure",
                                    english ? QStringLiteral(" hour") : QStringLiteral(" heure"));
        hoursNeedBlank = !has(hourTokens, ":") && !has(hourTokens, "h");
    }
    if (showMinutes) {
        parts.Minutes = timeUnitPart(minuteTokens, m, language, u'n', "min", "minute",
                                     QStringLiteral(" minute"));
        minutesNeedBlank = !has(minuteTokens, ":") && !has(minuteTokens, "min");
    }
    if (showSeconds)
        parts.Seconds =
            timeUnitPart(secondTokens, s, language, u's', "sec", "seconde",
                         english ? QStringLiteral(" second") : QStringLiteral(" seconde"));
    // An explicit comma or "et" comes first; otherwise a blank is put in only after a unit that
    // ends in neither a colon nor its short name. "HRheure¤et¤MNminute¤SCcache¤" prints "1405" as
    // "14 heures et 05 minutes".
    auto joint = [&](const QString& tokens, bool needBlank) {
        if (has(tokens, ","))
            return quotedSingle(QStringLiteral(", "));
        if (has(tokens, "et"))
            return quotedSingle(english ? QStringLiteral(" and ") : QStringLiteral(" et "));
        return needBlank ? QStringLiteral(" ") : QString();
    };
    // A joint needs both neighbours shown: when "cs0¤" hides zero minutes, neither the comma nor
    // the "et" of the hours is printed.
    if (showHours && showMinutes)
        parts.Hours += joint(hourTokens, hoursNeedBlank);
    if (showMinutes && showSeconds)
        parts.Minutes += joint(minuteTokens, minutesNeedBlank);
    return parts;
}

QString FormatTime(const QString& value, const QString& formatIn, const QString& language) {
    if (value.trimmed().isEmpty())
        return QString();
    // The default hides the seconds and prints "0930" as "09:30".
    const QString format = formatIn.isEmpty()
                               ? QStringLiteral("HR:") + kSign + QStringLiteral("MNSCcache") + kSign
                               : formatIn;
    // Seconds are optional, so okS starts true and a four-character value reads as zero seconds.
    // "2400" fails the validity test and throws, as hours end at 23.
    bool okH = false, okM = false, okS = true;
    const int h = value.mid(0, 2).toInt(&okH);
    const int m = value.mid(2, 2).toInt(&okM);
    const int s = value.size() >= 5 ? value.mid(4, 2).toInt(&okS) : 0;
    const QTime time(h, m, s);
    if (!okH || !okM || !okS || !time.isValid())
        throw EReportgenError(QStringLiteral("Heure invalide : ") + value);
    const TTimeParts p = TimeFormatParts(format, time, language);
    // The pattern holds only time codes and quoted text, so the date passed along is never
    // printed.
    return FormatDateTimePattern(p.Hours + p.Minutes + p.Seconds, QDate(1899, 12, 30), time);
}

// ---------------------------------------------------------------------------------------------
// Pattern printers

QString FormatDateTimePattern(const QString& pattern, const QDate& date, const QTime& time) {
    return rtl::FormatDateTime(
        pattern, rtl::ComposeDateTime(rtl::QDateToDateTime(date), rtl::QTimeToDateTime(time)));
}

QString FormatFloatPattern(const QString& pattern, double value) {
    return rtl::FormatFloat(pattern, value);
}

} // namespace reportgen
