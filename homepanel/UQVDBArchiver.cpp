/*
 * Keeps profiles, menu items and each user's chosen profile in database tables, with all queries
 * sharing one connection. Connect must come first: it parses the connection text, opens the
 * connection and runs the table test, which settles the user table and column names that later
 * statements are built from. Names are concatenated into the SQL, while values travel as
 * parameters. A failed load is traced and leaves what was read so far, whereas a failed write
 * shows a message. Saving goes through EndSaveProfile, which updates the profile's row or inserts
 * one, and uses the Stored fields to recognise its own row.
 */
#include "UQVDBArchiver.h"

#include "AdoConnection.h"
#include "AdoError.h"
#include "AdoQuery.h"
#include "Dialogs.h"
#include "UCnxArgs.h"
#include "UMenuModel.h"
#include "UMenuSupport.h"

#include <QRegularExpression>

namespace homepanel {

namespace {

// Accepts "PROD_1" but refuses "1PROD", "A.B" and an empty name. This matters because a schema
// name becomes part of the SQL text and cannot be passed as a parameter.
bool plainIdentifier(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

// The values of a profile row, for its insert or its update (the owner only when it is set).
void bindProfileRow(ado::Query& q, const TProfile& profile, const QString& content, qint32 id,
                    bool setOwner) {
    q.parameters().paramByName(QStringLiteral("pID")).setValue(id);
    // setOwner must agree with the statement text: pOwner is bound only if the SQL contains it.
    // EndSaveProfile uses the same flag for both.
    if (setOwner) {
        ado::Parameter& owner = q.parameters().paramByName(QStringLiteral("pOwner"));
        if (profile.IsOwnedByUser())
            owner.setValue(profile.Owner);
        else
            owner.setNull();
    }
    q.parameters().paramByName(QStringLiteral("pShared")).setValue(profile.Shared ? 1 : 0);
    q.parameters().paramByName(QStringLiteral("pCaption")).setValue(profile.Caption);
    q.parameters().paramByName(QStringLiteral("pContent")).setValue(content);
}

} // namespace

TQVDBArchiver::TQVDBArchiver(const QString& connection, HWND notifyWindow)
    : connectionText_(connection), connection_(std::make_unique<ado::Connection>()),
      cnx_(std::make_unique<commun::TAdoCnx>()), notifyWindow_(notifyWindow) {
    Trace(QStringLiteral(">TQVDBArchiver.Create"));
    cnx_->ADOConnection = connection_.get();
    Trace(QStringLiteral("<TQVDBArchiver.Create"));
}

TQVDBArchiver::~TQVDBArchiver() {
    Trace(QStringLiteral(">TQVDBArchiver.Destroy"));
    // cnx_ holds a bare pointer to the connection, so it is released before the connection it
    // points to.
    cnx_.reset();
    connection_.reset();
    Trace(QStringLiteral("<TQVDBArchiver.Destroy"));
}

void TQVDBArchiver::showError(const QString& text) {
    dialogs::ShowMessage(text);
}

// When already connected, this only reports the state. The result says whether the connection is
// open, not whether the tables exist: missing tables still give true, and IsReady tells the
// difference.
bool TQVDBArchiver::Connect() {
    Trace(QStringLiteral(">TQVDBArchiver.Connect"));
    if (!cnx_->GetConnected()) {
        commun::ParseConnectionArgs(*cnx_, connectionText_);
        badSchema_ = false;
        if (!cnx_->Schema.isEmpty()) {
            if (plainIdentifier(cnx_->Schema)) {
                prefix_ = cnx_->Schema + QLatin1Char('.');
            } else {
                // never pasted into a statement: the tables count as missing
                badSchema_ = true;
                Trace(QStringLiteral(" Schéma refusé : ") + cnx_->Schema);
            }
        }
        if (!cnx_->Connect())
            showError(QStringLiteral("Error while connecting to database"));
        // Called for its effect: the first time the connection is open it runs the table test, so
        // the user table names are settled before any query needs them.
        IsReady();
    }
    const bool connected = cnx_->GetConnected();
    Trace(QStringLiteral(" Connected = ") +
          (connected ? QStringLiteral("True") : QStringLiteral("False")));
    Trace(QStringLiteral("<TQVDBArchiver.Connect"));
    return connected;
}

void TQVDBArchiver::Disconnect() {
    if (connection_->isOpen())
        connection_->close();
}

// The test runs once, at the first call with an open connection. Before that the answer is the
// initial value of tablesPresent_; afterwards it is the remembered result, even once the
// connection has been closed.
bool TQVDBArchiver::IsReady() {
    if (connection_->isOpen() && !tablesTested_)
        return TestMainMenuTables();
    return tablesPresent_;
}

// The table exists if a count on it runs; the count itself is not read, so an empty table
// qualifies. Any database error, a refused access included, counts as missing.
bool TQVDBArchiver::TableExists(const QString& name) {
    if (badSchema_)
        return false;
    try {
        ado::Query q(*connection_);
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM ") + table(name));
        q.open();
        return true;
    } catch (const ado::Error&) {
        return false;
    }
}

bool TQVDBArchiver::TestMainMenuTables() {
    Trace(QStringLiteral(">TQVDBArchiver.TestMainMenuTables"));
    tablesPresent_ = TableExists(QStringLiteral("MENU_ITEMS"));
    // The user table is looked for only when MENU_ITEMS is there. If it is not found, the three
    // names keep the values they had.
    if (tablesPresent_ && TableExists(QStringLiteral("VQ_UTILIS"))) {
        userTable_ = QStringLiteral("VQ_UTILIS");
        userCode_ = QStringLiteral("CODE");
        userProfile_ = QStringLiteral("ID_PROFIL");
    }
    tablesTested_ = true;
    Trace(QStringLiteral("Result = ") +
          (tablesPresent_ ? QStringLiteral("-1") : QStringLiteral("0")));
    Trace(QStringLiteral("<TQVDBArchiver.TestMainMenuTables"));
    return tablesPresent_;
}

QString TQVDBArchiver::GetUserID() {
    return cnx_->Login.User;
}

void TQVDBArchiver::Notify(qint32 code, qint32 wParam, qint32 lParam) {
    // Going through quint32 stops a negative wParam from being sign-extended: with a 64-bit
    // WPARAM, -1 arrives as 0x00000000FFFFFFFF. lParam is converted directly and keeps its sign.
    if (notifyWindow_ != 0)
        winmsg::SendMessage(notifyWindow_, UINT(code), WPARAM(quint32(wParam)), LPARAM(lParam));
}

void TQVDBArchiver::LoadResourceItems(TResourceItems& items) {
    // Emptied before the query, so a failure at opening leaves an empty list rather than the old
    // items.
    items.Clear();
    try {
        ado::Query q(*connection_);
        q.setSql(QStringLiteral("SELECT ID, CAPTION, RESOURCENAME FROM ") +
                 table(QStringLiteral("MENU_ITEMS")));
        q.open();
        for (; !q.eof(); q.next()) {
            const qint32 id = q.fieldByName(QStringLiteral("ID")).asInteger();
            // Rows whose ID the menu context does not offer are dropped here, so the list can be
            // shorter than the table.
            if (!MenuContext()->IsAvailableID(id))
                continue;
            TResourceItem* item = items.AddItem();
            item->ID = id;
            item->Caption = q.fieldByName(QStringLiteral("CAPTION")).asString();
            item->ResourceName = q.fieldByName(QStringLiteral("RESOURCENAME")).asString().toUpper();
        }
    } catch (const ado::Error& e) {
        Trace(QStringLiteral("TQVDBArchiver.LoadResourceItems : ") + e.message());
    }
}

// Adds to the list without clearing it, so a caller that reloads must empty it first. Two queries
// are needed: the first finds the user's current profile, the second lists the profiles and marks
// that one.
void TQVDBArchiver::LoadProfiles(TProfiles& profiles) {
    const QString user = GetUserID();
    try {
        ado::Query u(*connection_);
        u.setSql(QStringLiteral("SELECT ") + userProfile_ + QStringLiteral(" FROM ") +
                 table(userTable_) + QStringLiteral(" WHERE ") + userCode_ +
                 QStringLiteral(" = :pUser"));
        u.parameters().paramByName(QStringLiteral("pUser")).setValue(user);
        u.open();
        // A user without a row gets -1. Keys given out by NewProfileID start at 11, so none of
        // those profiles is then marked current.
        const qint32 currentID = u.eof() ? -1 : u.field(0).asInteger();

        ado::Query q(*connection_);
        // The three conditions sit in one WHERE, so a profile that is both the user's own and
        // shared is still listed once.
        q.setSql(QStringLiteral("SELECT ID, OWNER, SHARED, CAPTION FROM ") +
                 table(QStringLiteral("MENU_PROFILS")) +
                 QStringLiteral(" WHERE OWNER = :pOwner OR OWNER = :pSystem OR SHARED = 1 "
                                "ORDER BY OWNER, CAPTION"));
        q.parameters().paramByName(QStringLiteral("pOwner")).setValue(user);
        q.parameters().paramByName(QStringLiteral("pSystem")).setValue(SystemOwner);
        q.open();
        for (; !q.eof(); q.next()) {
            TProfile* p = profiles.AddProfile();
            p->ID = q.fieldByName(QStringLiteral("ID")).asInteger();
            p->UserCurrent = p->ID == currentID;
            p->Owner = q.fieldByName(QStringLiteral("OWNER")).asString();
            p->Shared = q.fieldByName(QStringLiteral("SHARED")).asInteger() == 1;
            p->Caption = q.fieldByName(QStringLiteral("CAPTION")).asString();
        }
    } catch (const ado::Error& e) {
        Trace(QStringLiteral("TQVDBArchiver.LoadProfiles : ") + e.message());
    }
}

void TQVDBArchiver::SetUserProfile(const QString& userCode, qint32 profileID) {
    try {
        ado::Query q(*connection_);
        q.setSql(QStringLiteral("UPDATE ") + table(userTable_) + QStringLiteral(" SET ") +
                 userProfile_ + QStringLiteral(" = :pProfile WHERE ") + userCode_ +
                 QStringLiteral(" = :pUser"));
        ado::Parameter& id = q.parameters().paramByName(QStringLiteral("pProfile"));
        // -1 stands for no profile in memory and null stands for it in the table; LoadUsers makes
        // the reverse conversion.
        if (profileID == -1)
            id.setNull();
        else
            id.setValue(profileID);
        q.parameters().paramByName(QStringLiteral("pUser")).setValue(userCode);
        q.execSql();
    } catch (const ado::Error& e) {
        showError(e.message());
    }
}

void TQVDBArchiver::SaveUserCurrentProfile(TProfile& profile) {
    // a profile never stored is recorded as none, as the administration form does
    SetUserProfile(GetUserID(), profile.ID);
}

void TQVDBArchiver::LoadProfile(TProfile& profile) {
    QString content;
    try {
        ado::Query q(*connection_);
        q.setSql(QStringLiteral("SELECT CONTENT, OWNER, CAPTION FROM ") +
                 table(QStringLiteral("MENU_PROFILS")) + QStringLiteral(" WHERE ID = :pID"));
        q.parameters().paramByName(QStringLiteral("pID")).setValue(profile.ID);
        q.open();
        // Owner and caption are kept as they are in the table at this moment. EndSaveProfile
        // compares them with the row to tell whether the key still belongs to this profile.
        profile.StoredKnown = !q.eof();
        if (!q.eof()) {
            content = q.field(0).asString();
            profile.StoredOwner = q.field(1).asString();
            profile.StoredCaption = q.field(2).asString();
        }
    } catch (const ado::Error& e) {
        Trace(QStringLiteral("TQVDBArchiver.LoadProfile : ") + e.message());
    }
    // Runs in every case: with no row or after an error, the profile is read from an empty
    // content.
    ReadProfileContent(profile, content);
}

// Only the row goes; the object keeps its ID. Saving that object later finds no row and inserts it
// again under the same key. A profile that was never stored has nothing to delete.
void TQVDBArchiver::DeleteProfile(TProfile& profile) {
    if (profile.ID == -1)
        return;
    try {
        ado::Query q(*connection_);
        q.setSql(QStringLiteral("DELETE FROM ") + table(QStringLiteral("MENU_PROFILS")) +
                 QStringLiteral(" WHERE ID = :pID"));
        q.parameters().paramByName(QStringLiteral("pID")).setValue(profile.ID);
        q.execSql();
    } catch (const ado::Error& e) {
        showError(e.message());
    }
}

// A highest key of 25 gives 26, while 4 or 10 gives 11, so keys up to 10 are never given out here.
// If the row with the highest key is deleted, its key is the next one given. Unlike most methods
// here, this one lets ado::Error through; insertNewProfile relies on that.
qint32 TQVDBArchiver::NewProfileID() {
    ado::Query q(*connection_);
    q.setSql(QStringLiteral("SELECT MAX(ID) FROM ") + table(QStringLiteral("MENU_PROFILS")));
    q.open();
    const qint32 m = q.eof() ? 0 : q.field(0).asInteger();
    return m > 10 ? m + 1 : 11;
}

namespace {
// The engine gave this transaction up for another station's (a deadlock, a serialization
// failure): it is to be run again.
bool runAgain(const ado::Error& e) {
    const QString& code = e.nativeCode();
    return code == QLatin1String("1213") || code == QLatin1String("40001") ||
           code == QLatin1String("40P01");
}
} // namespace

// The key is drawn and its row written in one transaction, and the profile takes the key only
// once the row is in: another station that took the same key first makes this one draw again,
// so that each keeps a profile of its own.
void TQVDBArchiver::insertNewProfile(TProfile& profile, const QString& content) {
    // Each key taken by another station means one of them stored its profile: with a dozen
    // stations saving at once a few rounds are needed, never many.
    constexpr int attempts = 50;
    // If the caller already has a transaction open, it stays the caller's: no begin, commit or
    // rollback happens here, and there is no second attempt, since a rollback would also undo the
    // caller's work.
    const bool own = !connection_->inTransaction();
    for (int attempt = 1;; ++attempt) {
        // Reset on each round, so that the handler can tell a failure before the key was drawn
        // (-1) from one at the insert or commit.
        qint32 id = -1;
        try {
            if (own)
                connection_->beginTrans(true);
            id = NewProfileID();
            ado::Query q(*connection_);
            q.setSql(QStringLiteral("INSERT INTO ") + table(QStringLiteral("MENU_PROFILS")) +
                     QStringLiteral(" (ID, OWNER, SHARED, CAPTION, CONTENT) VALUES "
                                    "(:pID, :pOwner, :pShared, :pCaption, :pContent)"));
            bindProfileRow(q, profile, content, id, true);
            q.execSql();
            if (own)
                connection_->commitTrans();
            // Set only after the commit. A failure therefore leaves the ID at -1, which
            // EndSaveProfile tests to know whether the insert succeeded.
            profile.ID = id;
            profile.StoredKnown = true;
            profile.StoredOwner = profile.IsOwnedByUser() ? profile.Owner : QString();
            profile.StoredCaption = profile.Caption;
            return;
        } catch (const ado::Error& e) {
            // The rollback comes before profileExists, so that check does not run inside the
            // failed transaction. An error from the rollback itself is dropped, because the first
            // error decides what follows.
            if (own && connection_->inTransaction()) {
                try {
                    connection_->rollbackTrans();
                } catch (const ado::Error&) {
                }
            }
            // Suppose two stations both draw 27 and the other commits first: this insert fails,
            // row 27 now exists, and the next round draws 28. If the insert fails for another
            // reason, such as a value the table refuses, row 27 is absent and the error is shown
            // at once.
            if (!own || id < 0 || (!runAgain(e) && !profileExists(id))) {
                showError(e.message());
                return;
            }
            // Rounds count from 1, so the fiftieth failed one ends the loop with this message and
            // the profile stays without a key.
            if (attempt >= attempts) {
                showError(QStringLiteral("Le profil « %1 » n'a pas pu être enregistré : d'autres "
                                         "postes enregistrent leurs profils au même moment. "
                                         "Enregistrez-le de nouveau.")
                              .arg(profile.Caption));
                return;
            }
        }
    }
}

// An error here counts as absent, which makes insertNewProfile stop and show the original error
// instead of trying again.
bool TQVDBArchiver::profileExists(qint32 id) {
    try {
        ado::Query q(*connection_);
        q.setSql(QStringLiteral("SELECT ID FROM ") + table(QStringLiteral("MENU_PROFILS")) +
                 QStringLiteral(" WHERE ID = :pID"));
        q.parameters().paramByName(QStringLiteral("pID")).setValue(id);
        q.open();
        return !q.eof();
    } catch (const ado::Error&) {
        return false;
    }
}

// There are four outcomes. An ID of -1 gets a new key; a vanished row is inserted again under its
// old key; a row that now belongs to another profile is left and a new one is made; otherwise the
// row is updated.
void TQVDBArchiver::EndSaveProfile(TProfile& profile) {
    const QString content = ContentText();
    if (profile.ID == -1) {
        insertNewProfile(profile, content);
        return;
    }
    try {
        ado::Query exists(*connection_);
        exists.setSql(QStringLiteral("SELECT OWNER, CAPTION FROM ") +
                      table(QStringLiteral("MENU_PROFILS")) + QStringLiteral(" WHERE ID = :pID"));
        exists.parameters().paramByName(QStringLiteral("pID")).setValue(profile.ID);
        exists.open();
        const bool isNew = exists.eof();
        const QString rowOwner = isNew ? QString() : exists.field(0).asString();
        const QString rowCaption = isNew ? QString() : exists.field(1).asString();
        // Owner and caption are copied out above because the fields are no longer read once the
        // query is closed, before the next statement uses the connection.
        exists.close();
        // Keys of deleted profiles are given again: the row under this key may now be another
        // profile (another owner, another caption). It is left alone and this one gets a row of
        // its own; a content changed meanwhile under the same owner and caption is this profile's.
        if (!isNew && profile.StoredKnown &&
            (rowOwner != profile.StoredOwner || rowCaption != profile.StoredCaption)) {
            const QString caption = profile.Caption;
            // Example: loaded as key 27 with owner U1 and caption "Ventes", but row 27 now has
            // owner U2. Row 27 stays as it is and this profile gets, say, 31. If that insert
            // fails, the ID remains -1 and the next save starts as for a new profile.
            profile.ID = -1;
            insertNewProfile(profile, content);
            if (profile.ID != -1)
                showError(QStringLiteral("Le profil « %1 » a été supprimé ou modifié sur un autre "
                                         "poste depuis son chargement : il est enregistré comme "
                                         "un nouveau profil.")
                              .arg(caption));
            return;
        }
        // An update of a profile that is not owned by a user leaves OWNER out, so the row keeps
        // its owner. An insert always names the column, so pOwner must be bound there, with null
        // when there is no owner.
        const bool setOwner = profile.IsOwnedByUser() || isNew;
        ado::Query q(*connection_);
        if (isNew)
            q.setSql(QStringLiteral("INSERT INTO ") + table(QStringLiteral("MENU_PROFILS")) +
                     QStringLiteral(" (ID, OWNER, SHARED, CAPTION, CONTENT) VALUES "
                                    "(:pID, :pOwner, :pShared, :pCaption, :pContent)"));
        else
            q.setSql(QStringLiteral("UPDATE ") + table(QStringLiteral("MENU_PROFILS")) +
                     QStringLiteral(" SET ") +
                     (setOwner ? QStringLiteral("OWNER = :pOwner, ") : QString()) +
                     QStringLiteral("SHARED = :pShared, CAPTION = :pCaption, CONTENT = :pContent "
                                    "WHERE ID = :pID"));
        bindProfileRow(q, profile, content, profile.ID, setOwner);
        q.execSql();
        // Refreshed only after the statement succeeded. Without this, a profile saved under a new
        // caption would differ from its own row at the next save and be stored a second time.
        profile.StoredKnown = true;
        if (setOwner)
            profile.StoredOwner = profile.IsOwnedByUser() ? profile.Owner : QString();
        else
            profile.StoredOwner = rowOwner;
        profile.StoredCaption = profile.Caption;
    } catch (const ado::Error& e) {
        showError(e.message());
    }
}

// Takes every row whoever owns it, and leaves UserCurrent alone, since no single user is meant
// here. Like LoadProfiles it adds to the list and does not read CONTENT.
void TQVDBArchiver::LoadAllProfiles(TProfiles& list) {
    try {
        ado::Query q(*connection_);
        q.setSql(QStringLiteral("SELECT ID, OWNER, SHARED, CAPTION FROM ") +
                 table(QStringLiteral("MENU_PROFILS")) +
                 QStringLiteral(" ORDER BY SHARED, CAPTION"));
        q.open();
        for (; !q.eof(); q.next()) {
            TProfile* p = list.AddProfile();
            p->ID = q.fieldByName(QStringLiteral("ID")).asInteger();
            p->Owner = q.fieldByName(QStringLiteral("OWNER")).asString();
            p->Shared = q.fieldByName(QStringLiteral("SHARED")).asInteger() == 1;
            p->Caption = q.fieldByName(QStringLiteral("CAPTION")).asString();
        }
    } catch (const ado::Error& e) {
        Trace(QStringLiteral("TQVDBArchiver.LoadAllProfiles : ") + e.message());
    }
}

void TQVDBArchiver::LoadUsers(std::vector<TUser>& users) {
    try {
        ado::Query q(*connection_);
        q.setSql(QStringLiteral("SELECT ") + userCode_ + QStringLiteral(", ") + userProfile_ +
                 QStringLiteral(" FROM ") + table(userTable_) + QStringLiteral(" ORDER BY ") +
                 userCode_);
        q.open();
        for (; !q.eof(); q.next()) {
            TUser u;
            // Trimmed, so that padding from a fixed-width column does not end up in the code.
            u.Code = q.field(0).asString().trimmed();
            u.ProfileID = q.field(1).isNull() ? -1 : q.field(1).asInteger();
            users.push_back(u);
        }
    } catch (const ado::Error& e) {
        Trace(QStringLiteral("TQVDBArchiver.LoadUsers : ") + e.message());
    }
}

// CONTENT is deliberately left out of the statement: profiles from LoadAllProfiles carry no
// content, and renaming one must not overwrite what the row holds. Use EndSaveProfile when the
// content has to be written too.
void TQVDBArchiver::UpdateProfileProperties(TProfile& profile) {
    if (profile.ID == -1)
        return;
    try {
        ado::Query q(*connection_);
        q.setSql(QStringLiteral("UPDATE ") + table(QStringLiteral("MENU_PROFILS")) +
                 QStringLiteral(" SET OWNER = :pOwner, SHARED = :pShared, CAPTION = :pCaption "
                                "WHERE ID = :pID"));
        q.parameters().paramByName(QStringLiteral("pOwner")).setValue(profile.Owner);
        q.parameters().paramByName(QStringLiteral("pShared")).setValue(profile.Shared ? 1 : 0);
        q.parameters().paramByName(QStringLiteral("pCaption")).setValue(profile.Caption);
        q.parameters().paramByName(QStringLiteral("pID")).setValue(profile.ID);
        q.execSql();
    } catch (const ado::Error& e) {
        showError(e.message());
    }
}

} // namespace homepanel
