/*
 * Carries the panel's storage over two host callbacks: records come back as lines of fields
 * separated by ";", and a save goes out in the same form. The host is called only from Request and
 * SendNotification; without a request callback every request yields an empty answer, and without a
 * notify callback nothing is sent. Loads check a record's field count and numbers before adding it
 * to the list. A save relies on the line buffers filled through the base class beforehand.
 */
#include "UQVDovarisArchiver.h"

#include "Cp1252.h"
#include "UMenuModel.h"
#include "UMenuSupport.h"

namespace homepanel {

namespace {

// Blanks around the number are accepted, other text is not: " 12 " gives 12, while "", "12a" and a
// number beyond 32 bits return false and leave value at 0.
bool wholeNumber(const QString& text, qint32& value) {
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

void traceMalformed(const QString& command, const QString& what) {
    Trace(QStringLiteral("Réponse illisible de l'hôte (") + command + QStringLiteral(") : ") + what);
}

} // namespace

TQVDovarisArchiver::TQVDovarisArchiver(THomepanelNotifyFn notifyFn, void* notifyData,
                                       THomepanelRequestFn requestFn, void* requestData)
    : notifyFn_(notifyFn), notifyData_(notifyData), requestFn_(requestFn),
      requestData_(requestData) {}

void TQVDovarisArchiver::SendNotification(const QString& eventName, qint32 wParam,
                                          qint32 lParam) {
    if (!notifyFn_)
        return;
    const QByteArray name = rtl::toCp1252(eventName); // a fresh zero-terminated copy
    notifyFn_(notifyData_, name.constData(), wParam, lParam);
}

QString TQVDovarisArchiver::Request(const QString& command, const QString& argument) {
    if (!requestFn_)
        return {};
    // The named arrays keep both byte strings alive until the callback returns; the pointers
    // handed over are valid no longer than that.
    const QByteArray c = rtl::toCp1252(command);
    const QByteArray a = rtl::toCp1252(argument);
    const char* answer = requestFn_(requestData_, c.constData(), a.constData());
    // The answer is converted to a QString at once, so no host pointer is held across a later
    // request.
    return rtl::fromCp1252(answer);
}

QString TQVDovarisArchiver::EventName(qint32 code) {
    switch (code) {
    case 7025: return QStringLiteral("WM_ITEMCLICK");
    case 7026: return QStringLiteral("WM_MROITEMCLICK");
    case 7027: return QStringLiteral("WM_MROREMOVEITEMCLICK");
    case 7028: return QStringLiteral("WM_FOCUS");
    case 7029: return QStringLiteral("WM_MODESWITCH");
    default: return {};
    }
}

void TQVDovarisArchiver::Notify(qint32 code, qint32 wParam, qint32 lParam) {
    SendNotification(EventName(code), wParam, lParam);
}

QString TQVDovarisArchiver::GetUserID() { return Request(QStringLiteral("UserID"), QString()); }

void TQVDovarisArchiver::LoadResourceItems(TResourceItems& items) {
    items.Clear();
    const QString command = QStringLiteral("loadResourceItems");
    for (const QString& line : SplitLines(Request(command, QString()))) {
        if (line.isEmpty())
            continue;
        const QStringList f = SplitDelimited(line, QLatin1Char(';'));
        qint32 id = 0;
        // The size test comes first because f[0] must exist before it is read; fields after the
        // third are ignored.
        if (f.size() < 3 || !wholeNumber(f[0], id)) {
            traceMalformed(command, line);
            continue;
        }
        // An ID that the menu context does not offer is left out without a trace, since the line
        // itself was readable.
        if (!MenuContext()->IsAvailableID(id))
            continue;
        TResourceItem* item = items.AddItem();
        item->ID = id;
        item->Caption = f[1];
        item->ResourceName = f[2];
    }
}

void TQVDovarisArchiver::LoadProfiles(TProfiles& profiles) {
    const QString user = GetUserID();
    const QString selected = Request(QStringLiteral("loadProfiles_SelectedProfilIDForUser"), user);
    qint32 currentID = -1;
    if (!wholeNumber(selected, currentID)) {
        traceMalformed(QStringLiteral("loadProfiles_SelectedProfilIDForUser"), selected);
        // The failed conversion left 0 here; -1 is put back so that a profile numbered 0 is not
        // marked as the current one.
        currentID = -1;
    }
    const QString command = QStringLiteral("loadProfiles_AllProfilesForUser");
    for (const QString& line : SplitLines(Request(command, user))) {
        if (line.isEmpty())
            continue;
        const QStringList f = SplitDelimited(line, QLatin1Char(';'));
        qint32 id = 0, shared = 0;
        if (f.size() < 4 || !wholeNumber(f[0], id) || !wholeNumber(f[2], shared)) {
            traceMalformed(command, line);
            continue;
        }
        TProfile* p = profiles.AddProfile();
        p->ID = id;
        p->UserCurrent = id == currentID;
        p->Owner = f[1];
        p->Shared = shared > 0;
        p->Caption = f[3];
    }
}

void TQVDovarisArchiver::SaveUserCurrentProfile(TProfile& profile) {
    if (profile.ID == -1)
        return;
    Request(QStringLiteral("UpdateUserCurrentProfile"), QString::number(profile.ID));
}

void TQVDovarisArchiver::LoadProfile(TProfile& profile) {
    ReadProfileContent(profile, Request(QStringLiteral("loadProfile"), QString::number(profile.ID)));
}

void TQVDovarisArchiver::DeleteProfile(TProfile& profile) {
    if (profile.ID == -1)
        return;
    Request(QStringLiteral("deleteProfile"), QString::number(profile.ID));
}

void TQVDovarisArchiver::WriteProfileHeader(TProfile& profile) {
    // Differs from the base method in that a zero or negative size is written as 1.
    ContentLines.prepend(QStringLiteral("IconSize=") +
                         QString::number(profile.IconSize <= 0 ? 1 : profile.IconSize));
}

QString TQVDovarisArchiver::SaveArgument(qint32 id, const QString& owner, bool shared,
                                         const QString& caption, const QString& content) {
    auto field = [](const QString& f) {
        // Only a field holding a semicolon or a double quote is wrapped, with its inner quotes
        // doubled: the caption Day;"A" becomes "Day;""A""" while Day stays as it is.
        if (!f.contains(QLatin1Char(';')) && !f.contains(QLatin1Char('"')))
            return f;
        QString q = f;
        q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        return QLatin1Char('"') + q + QLatin1Char('"');
    };
    return QString::number(id) + QLatin1Char(';') + field(owner) + QLatin1Char(';') +
           (shared ? QStringLiteral("1") : QStringLiteral("0")) + QLatin1Char(';') +
           field(caption) + QLatin1Char(';') + field(content);
}

void TQVDovarisArchiver::EndSaveProfile(TProfile& profile) {
    const QString content = ContentText();
    // A profile numbered below 1 gets its number from the host before it is sent. The number is
    // stored in the profile, so a later save with an ID of 1 or more goes out under the same
    // number.
    if (profile.ID < 1) {
        const QString answer = Request(QStringLiteral("getNewProfilID"), QString());
        qint32 id = 0;
        if (!wholeNumber(answer, id)) {
            traceMalformed(QStringLiteral("getNewProfilID"), answer);
            return; // not saved: the profile keeps no made-up number
        }
        profile.ID = id;
    }
    // The owner field goes out empty when the profile is not the user's own; the answer to this
    // request is not read.
    Request(QStringLiteral("saveProfile"),
            SaveArgument(profile.ID, profile.IsOwnedByUser() ? profile.Owner : QString(),
                         profile.Shared, profile.Caption, content));
}

} // namespace homepanel
