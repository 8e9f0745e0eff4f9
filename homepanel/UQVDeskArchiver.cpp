/*
 * Turns a profile into its content text through line buffers shared with the derived archivers.
 * The buffers need this order: BeginSaveProfile, then for each category BeginCategory, WriteItem
 * for its entries, EndCategory and AddCategoryLine, and last ContentText, which a derived
 * EndSaveProfile calls.
 */
#include "UQVDeskArchiver.h"

#include "UMenuModel.h"

namespace homepanel {

void TQVDeskArchiver::BeginSaveProfile(TProfile&) {
    ContentLines.clear();
    Entries.clear();
    CustomLines.clear();
}

void TQVDeskArchiver::WriteProfileHeader(TProfile& profile) {
    // Prepended, so the icon size heads the text even when category lines were added before it.
    ContentLines.prepend(QStringLiteral("IconSize=") + QString::number(profile.IconSize));
}

void TQVDeskArchiver::BeginCategory(TCategory&) {
    Entries.clear();
    CategoryLine.clear();
}

void TQVDeskArchiver::EndCategory(TCategory& category) {
    CategoryLine = category.Caption + QLatin1Char('=') + JoinDelimited(Entries, QLatin1Char(','));
}

void TQVDeskArchiver::AddCategoryLine(TCategory&) { ContentLines << CategoryLine; }

void TQVDeskArchiver::WriteItem(TCategoryItem& item) {
    if (item.kind() == TCategoryItem::Standard) {
        Entries << QString::number(item.ResourceItemID);
        return;
    }
    // Any kind other than Standard is cast unchecked, so it must really be a TUserDefinedItem. Key
    // "A1" leaves "#A1" among the category's entries and a "[#A1]" block in CustomLines.
    const auto& shortcut = static_cast<TUserDefinedItem&>(item);
    Entries << QLatin1Char('#') + shortcut.Key;
    CustomLines << QStringLiteral("[#") + shortcut.Key + QLatin1Char(']')
                << QStringLiteral("IconHash=") + shortcut.IconHash
                << QStringLiteral("Type=") + QString::number(shortcut.Type)
                << QStringLiteral("Caption=") + shortcut.Caption
                << QStringLiteral("FilePath=") + shortcut.FilePath
                << QStringLiteral("Params=") + shortcut.Params;
}

QString TQVDeskArchiver::ContentText() {
    if (!CustomLines.isEmpty()) {
        // The section goes into ContentLines itself, so a second call within one save would repeat
        // it.
        ContentLines << QStringLiteral("[Custom Icons]");
        ContentLines << CustomLines;
    }
    QString text;
    for (const QString& line : std::as_const(ContentLines))
        text += line + QStringLiteral("\r\n");
    return text;
}

} // namespace homepanel
