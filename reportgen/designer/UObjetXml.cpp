/*
 * Writes a text object as XML, with the codes of its field formats turned into French
 * descriptions. ExportObjetXml walks the insertpoints of the text, splits each command into a
 * field name and a stored format, and describes the format through TimeLines for a field of type H
 * or through FormatCodeDescription for the others. Conditions, scripts, plain text and RTF follow.
 * The document is built as Unicode and converted to Windows-1252 once, at the end.
 */
#include "UObjetXml.h"

#include "UConditions.h"
#include "UDocument.h"
#include "UFormats.h"
#include "UGlobals.h"

#include "Cp1252.h"
#include "RichText.h"

#include <QSet>

namespace reportgen {
namespace {

const QString kSign = QString(QChar(kFormatSign));
const QString kCrLf = QStringLiteral("\r\n");

struct TCode {
    const char* code;
    const char* text;
};

// Codes are compared whole and with case, so "trim" does not catch "trimG" and MAJE, MAJÉ and MAJé
// stay three entries. The accented bytes are read as UTF-8, which the encoding of this source must
// match. Codes that carry a number are handled in FormatCodeDescription instead.
const TCode kCodes[] = {
    {"MAJE", "Forcer en majuscules"},
    {"MAJÉ", "Forcer en majuscules (Maj. accentuées)"},
    {"MAJé", "Forcer en majuscules (Min. accentuées)"},
    {"min", "Forcer en minuscules"},
    {"minP", "Première(s) lettre(s) en majuscule(s)"},
    {"trimG", "Supprimer les blancs à gauche"},
    {"trimD", "Supprimer les blancs à droite"},
    {"trim", "Supprimer les blancs de chaque coté"},
    {"<>", "Mettre entre guillemets («...»)"},
    {",", "Ajouter une virgule"},
    {".", "Ajouter un point"},
    {" ", "Ajouter un espace"},
    {"cumul", "Cumul"},
    {"cumulRAZ", "Cumul (remise à 0)"},
    {"cache0", "Cacher si nul"},
    {"francs", "Monétaire (francs)"},
    {"euros", "Monétaire (euros)"},
    {"f", "Monétaire (F)"},
    {"e", "Monétaire (E)"},
    {"e+", "Monétaire (€)"},
    {"ttl", "En toutes lettres"},
    {"user", "Format utilisateur"},
    {"court", "Jour de la semaine : format court"},
    {"long", "Jour de la semaine : format long"},
    {"jc", "Jour : caché"},
    {"le", "Jour : ajouter \"le\""},
    {"du", "Jour : ajouter \"du\""},
    {"jttl", "Jour : en toutes lettres"},
    {"1er", "Jour : 1 = 1er"},
    {"jcp0", "Jour : cacher le 1er Zéro"},
    {"j/", "Jour : ajouter \"/\""},
    {"mc", "Mois : caché"},
    {"mttl", "Mois : en toutes lettres"},
    {"mcp0", "Mois : cacher le 1er Zéro"},
    {"m/", "Mois : ajouter \"/\""},
    {"ac", "Année : cacher"},
    {"attl", "Année : en toutes lettres"},
    {"mil", "Année : afficher \"mil\" au lieu de \"mille\""},
    {"a2c", "Année : sur 2 chiffres"},
};

struct TTimeLine {
    char part;
    const char* token;
    const char* text;
};

// A token means something only within its part: "ttl" stands under H, M and S with three texts.
// The order of this table is also the order of the lines written, whatever the order in the stored
// format.
const TTimeLine kTimeLines[] = {
    {'H', "cs0", "Heures : cacher si nul"},
    {'H', "cp0", "Heures : cacher le 1er Zéro"},
    {'H', "à", "Heures : faire précéder de \"à\""},
    {'H', "ttl", "Heures : en toutes lettres"},
    {'H', ":", "Heures : ajouter \":\""},
    {'H', "h", "Heures : ajouter \"h\""},
    {'H', "heure", "Heures : ajouter \"heure(s)\""},
    {'H', "et", "Heures : ajouter \"et\""},
    {'H', ",", "Heures : ajouter \",\""},
    {'M', "cs0", "Minutes : cacher si nul"},
    {'M', "cp0", "Minutes : cacher le 1er Zéro"},
    {'M', "ttl", "Minutes : en toutes lettres"},
    {'M', ":", "Minutes : ajouter \":\""},
    {'M', "min", "Minutes : ajouter \"min\""},
    {'M', "minute", "Minutes : ajouter \"minute(s)\""},
    {'M', "et", "Minutes : ajouter \"et\""},
    {'M', ",", "Minutes : ajouter \",\""},
    {'S', "cache", "Secondes : cacher"},
    {'S', "cs0", "Secondes : cacher si nul"},
    {'S', "cp0", "Secondes : cacher le 1er Zéro"},
    {'S', "ttl", "Secondes : en toutes lettres"},
    {'S', "sec", "Secondes : ajouter \"sec\""},
    {'S', "seconde", "Secondes : ajouter \"seconde(s)\""},
};

QString FormatLine(const QString& code, const QString& description) {
    return QStringLiteral("<format code=\"") + EscapeXml(code) + QStringLiteral("\">") +
           EscapeXml(description) + QStringLiteral("</format>") + kCrLf;
}

// Whether token stands whole in part (at its start or after a sign) followed by the sign.
bool HasDirective(const QString& part, const QString& token) {
    // The sign after the token keeps "min" from matching "minute", and the test before it keeps
    // "ttl" from matching the end of "attl". A rejected hit does not end the search, since the
    // token may stand alone further on.
    const QString t = token + kSign;
    for (int at = part.indexOf(t); at >= 0; at = part.indexOf(t, at + 1))
        if (at == 0 || part[at - 1] == kSign[0])
            return true;
    return false;
}

// Cuts a time format at its marks HR, MN and SC and looks up each table token in its own part.
// With | for the sign, "HRcp0|h|MNmin|" gives hours "cp0|h|" and minutes "min|", hence the codes
// H:cp0, H:h and M:min. A part whose mark is absent is empty and yields no line. A directive
// missing from the table is left out, and a repeated one is written once.
QString TimeLines(const QString& format) {
    int mn = format.indexOf(QStringLiteral("MN"));
    // The search for SC starts at MN, so that the seconds mark found is the one after the minutes;
    // without MN it starts at 0.
    int sc = format.indexOf(QStringLiteral("SC"), qMax(0, mn));
    const int hr = format.indexOf(QStringLiteral("HR"));
    const QString hours =
        hr < 0 ? QString() : format.mid(hr + 2, (mn < 0 ? format.size() : mn) - hr - 2);
    const QString minutes =
        mn < 0 ? QString() : format.mid(mn + 2, (sc < 0 ? format.size() : sc) - mn - 2);
    const QString seconds = sc < 0 ? QString() : format.mid(sc + 2);
    QString lines;
    for (const TTimeLine& l : kTimeLines) {
        const QString& part = l.part == 'H' ? hours : l.part == 'M' ? minutes : seconds;
        const QString token = QString::fromUtf8(l.token);
        if (HasDirective(part, token))
            lines += FormatLine(QChar(QLatin1Char(l.part)) + QLatin1Char(':') + token,
                                QString::fromUtf8(l.text));
    }
    return lines;
}

} // namespace

QString OrdinalOf(const QString& number) {
    bool ok = false;
    const int n = number.toInt(&ok);
    if (!ok || n == 0)
        return QStringLiteral("??ème");
    if (n == 1)
        return QStringLiteral("1er");
    return QString::number(n) + QStringLiteral("ème");
}

// The table is tried first, then the codes with a number after their prefix: "mot!2" gives "Isoler
// le 2ème mot". The prefixes are plain ASCII, so their strlen is also their length in characters.
QString FormatCodeDescription(const QString& code, const QDate& today) {
    for (const TCode& c : kCodes)
        if (code == QString::fromUtf8(c.code))
            return QString::fromUtf8(c.text);
    auto after = [&](const char* prefix) { return code.mid(int(strlen(prefix))); };
    if (code.startsWith(QStringLiteral("mot!")))
        return QStringLiteral("Isoler le ") + OrdinalOf(after("mot!")) + QStringLiteral(" mot");
    if (code.startsWith(QStringLiteral("carG!")))
        return QStringLiteral("Isoler les N caractères de gauche (") + OrdinalOf(after("carG!")) +
               QLatin1Char(')');
    if (code.startsWith(QStringLiteral("carD!")))
        return QStringLiteral("Isoler les N caractères de droite (") + OrdinalOf(after("carD!")) +
               QLatin1Char(')');
    // Only spec0 to spec7 pass. The description shows the given day in that format, so it changes
    // with the date; a caller that needs a stable result passes its own. The sign is put back
    // because splitting the stored format removed it.
    if (code.size() == 5 && code.startsWith(QStringLiteral("spec")) && code[4] >= u'0' &&
        code[4] <= u'7')
        return QStringLiteral("Format spécial : ") +
               FormatDate(today.toString(QStringLiteral("yyyyMMdd")), code + kSign,
                          QStringLiteral("FRA"));
    return QString();
}

QByteArray ExportObjetXml(const TObjet* objet, const richtext::TRichText& text,
                          const TReportData& data, const QDate& today) {
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?>") + kCrLf;
    out += QStringLiteral("<objet nom=\"") + EscapeXml(objet ? objet->Name : QString()) +
           QStringLiteral("\">") + kCrLf;
    out += QStringLiteral("<champs>") + kCrLf;
    QSet<QString> seen;
    for (const richtext::InsertPoint& p : text.InsertPoints()) {
        const QString& command = p.Command;
        // Marks of conditions and scripts are insertpoints too but name no field. Duplicates are
        // judged on the whole command, so a field used twice with one format is listed once, and
        // with two formats twice.
        if (command.startsWith(QStringLiteral("Si-"), Qt::CaseInsensitive) ||
            command.startsWith(QStringLiteral("FinSi"), Qt::CaseInsensitive) ||
            command.left(7) == QStringLiteral("Script-") || seen.contains(command))
            continue;
        seen.insert(command);
        const int sep = command.indexOf(QStringLiteral("@#@"));
        const QString name = sep < 0 ? command.mid(1) : command.mid(1, sep - 2);
        const QString format = sep < 0 ? QString() : command.mid(sep + 3);
        const TChamp* field = data.ResolveChamp(name);
        out += QStringLiteral("<champ nom=\"") + EscapeXml(name) + QStringLiteral("\">") + kCrLf;
        // A name that resolves to no field takes the other branch, so its codes are still listed.
        // There, unlike for times, an unknown code keeps its line with an empty description.
        if (field && field->TypeLetter == 'H') {
            out += TimeLines(format);
        } else {
            for (const QString& code : format.split(kSign, Qt::SkipEmptyParts))
                out += FormatLine(code, FormatCodeDescription(code, today));
        }
        out += QStringLiteral("</champ>") + kCrLf;
    }
    out += QStringLiteral("</champs>") + kCrLf;
    // The element is left out when there is nothing to put in it, whereas champs is written even
    // when empty. What ExportXml returns goes in without escaping, so it must be XML already.
    if (objet && !objet->Conds.empty()) {
        out += QStringLiteral("<conditions>") + kCrLf;
        for (const auto& c : objet->Conds)
            out += ExportXml(*c) + kCrLf;
        out += QStringLiteral("</conditions>") + kCrLf;
    }
    if (objet && !objet->Scripts.empty()) {
        out += QStringLiteral("<scripts>") + kCrLf;
        for (const auto& s : objet->Scripts)
            out += ExportXml(*s) + kCrLf;
        out += QStringLiteral("</scripts>") + kCrLf;
    }
    QString plain = text.PlainText();
    // Both Qt separators become LF before LF becomes CR LF. In the other order they would end up
    // as bare LF.
    plain.replace(QChar::LineSeparator, u'\n');
    plain.replace(QChar::ParagraphSeparator, u'\n');
    plain.replace(u'\n', kCrLf);
    // The RTF bytes are decoded as Windows-1252 so that they can be escaped with the rest; the
    // final conversion encodes them the same way again.
    out += QStringLiteral("<texte>") + kCrLf + QStringLiteral("<brut>") + kCrLf + EscapeXml(plain) +
           kCrLf + QStringLiteral("</brut>") + kCrLf + QStringLiteral("<rtf>") + kCrLf +
           EscapeXml(rtl::fromCp1252(text.Rtf())) + kCrLf + QStringLiteral("</rtf>") + kCrLf +
           QStringLiteral("</texte>") + kCrLf;
    out += QStringLiteral("</objet>") + kCrLf;
    return rtl::toCp1252(out);
}

} // namespace reportgen
