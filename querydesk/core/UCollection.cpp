/*
 * Turns a collection into ini text in Windows-1252 and back. Writing numbers the items in their
 * order; reading resets the target, fills it from the text and checks each item against the stored
 * queries. Problems found while reading are shown to the user and do not stop it.
 */
#include "UCollection.h"

#include "Cp1252.h"
#include "IniFiles.h"
#include "StringList.h"
#include "UQueryNames.h"
#include "URuntime.h"

namespace querydesk {

namespace {
const QString kGeneral = QString::fromUtf8("Général");
const QString kQueries = QString::fromUtf8("Requêtes");
const QString kIniName = QStringLiteral(":/querydesk/collection.ini");
} // namespace

// Query 12 gives 12, the separator, then -1 when checked or 0 when not.
QString CollectionLine(const TCollecObj& item) {
    return QString::number(item.QueryId) + kFieldSep + (item.Checked ? "-1" : "0");
}

QByteArray WriteCollectionText(const TCollectionStruct& c) {
    rtl::TMemIniFile ini(kIniName);
    ini.WriteString(kGeneral, "FormatVer", "1");
    ini.WriteInteger(kGeneral, "ImpMode", c.ImpMode);
    ini.WriteString(kGeneral, "Distinct", c.Distinct ? "1" : "0");
    ini.WriteInteger(kGeneral, "MaxResult", c.MaxResult);
    // The key is the item's position padded to three digits: the eighth item gets "007". Padding
    // never cuts, so position 1000 is written whole.
    for (size_t i = 0; i < c.Items.size(); ++i)
        ini.WriteString(kQueries, QString::number(i).rightJustified(3, '0'), CollectionLine(c.Items[i]));
    return rtl::toCp1252(ini.ToText());
}

void ReadCollectionText(const QByteArray& text,
                        const std::vector<std::unique_ptr<TBaseInfo>>& queries,
                        TCollectionStruct& into) {
    rtl::TMemIniFile ini(kIniName);
    rtl::TStringList lines;
    lines.SetText(rtl::fromCp1252(text));
    ini.SetStrings(lines);
    // Everything the target held is dropped first, so nothing of a previous collection survives;
    // missing settings then take the defaults given below.
    into = {};
    into.ImpMode = ini.ReadInteger(kGeneral, "ImpMode", 0);
    into.Distinct = ini.ReadBool(kGeneral, "Distinct", true);
    into.MaxResult = ini.ReadInteger(kGeneral, "MaxResult", 0);
    // A decimal comma is accepted, so "1,0" reads as 1. A missing or unreadable version becomes 0
    // and brings the message too, but the items are still read.
    const double version = ini.ReadString(kGeneral, "FormatVer", "0").replace(',', '.').toDouble();
    if (version != 1)
        ShowMessageText(TMessageKind::Error, "Erreur", "Erreur lors de la conversion du fichier");
    for (const QString& line : ini.ReadSectionValues(kQueries)) {
        const QString value = line.mid(line.indexOf('=') + 1);
        const QStringList f = value.split(kFieldSep);
        TCollecObj item;
        item.QueryId = f.value(0).trimmed().toInt();
        bool ok = false;
        const int checked = f.value(1).trimmed().toInt(&ok);
        // Only a readable zero unchecks an item: "-1", an absent field and a non-number all leave
        // it checked.
        item.Checked = !ok || checked != 0;
        bool known = false;
        for (const auto& q : queries)
            known = known || q->Id == item.QueryId;
        if (!known) {
            ShowMessageText(TMessageKind::Info, {},
                            QString::fromUtf8("La requête ID ") + QString::number(item.QueryId) +
                                " n'existe plus");
            continue;
        }
        into.Items.push_back(item);
    }
}

} // namespace querydesk
