/*
 * Opens the main connection, keeps what is known of it (schema, kind of engine, table list,
 * tablespaces) and answers questions about the user's rights. Both Execute methods run
 * beginConnect, let the component connect, copy its result with takeConnection and end in
 * FinishConnect; AdoptConnection joins at that last step for a connection already open.
 * FinishConnect either completes the shared state or empties it, so the other methods can rely on
 * Schema and TypeBase after it. Bind, or the constructor that calls it, must come before Execute.
 */
#include "UConnexion.h"

#include "AdoConnectionString.h"
#include "AdoSchema.h"
#include "Registry.h"
#include "UAdoCnx.h"
#include "UData.h"
#include "UDbServices.h"
#include "UFonctionsSql.h"
#include "URequete.h"

#include <QRegularExpression>
#include <stdexcept>

namespace database {

namespace {

TDbServices& S() {
    return Services();
}

// A value missing from the registry reads as empty text, so a first run starts with an empty
// schema and connection string.
QString readLast(const char* name) {
    const auto v = registry::readValue(registry::HKEY_CURRENT_USER, cConnexion::RegistryKey(),
                                       QLatin1String(name));
    return v ? v->text : QString();
}

// Kind of a connection string for the main connection; behind the ODBC bridge, the kind of the
// source's driver when it is known.
TTypeBase kindOfConnectionString(const QString& cs) {
    const QString provider =
        cs.isEmpty() ? QString()
                     : ado::ConnectionString::parse(cs).value(QStringLiteral("Provider")).trimmed();
    TTypeBase kind = DetectTypeBaseFromProvider(provider);
    // The provider rule answers PostgreSQL for a plain MSDASQL bridge, which is only a default. If
    // resolveDriver names another engine without a refusal, that engine wins; otherwise PostgreSQL
    // stands. A bridge whose name holds ORA has already come out as Oracle and skips this step.
    if (kind == ado::tbPostGre && provider.toUpper().contains(QLatin1String("MSDASQL"))) {
        const ado::DriverTarget t = ado::resolveDriver(cs);
        if (t.refusal.isEmpty() && t.engine != ado::tbNone)
            kind = t.engine;
    }
    return kind;
}

// Both ways of connecting start alike: a fresh table list, the last connection read back, and
// the component shown as the dialog wants it, disconnected.
commun::TAdoCnx& beginConnect(cConnexion& x) {
    // Thrown before Indent, so a failed precondition leaves the trace indentation as it was. Past
    // this point the caller must reach FinishConnect, which does the matching Unindent.
    if (!x.Component() || !x.DataModule())
        throw std::logic_error("cConnexion: no data module");
    S().Trace(QStringLiteral("cConnexion.Execute"));
    S().Indent();
    x.Tables = std::make_unique<TTableList>();
    commun::TAdoCnx& c = *x.Component();
    if (x.ReadArguments) {
        // LoadLastConnection is not called on this path, so the values of an earlier connection
        // are emptied here; otherwise they would outlive a change of arguments.
        x.Schema.clear();
        x.ConnectionString.clear();
        x.DataSource.clear();
        x.TypeBase = ado::tbNone;
        // Disconnecting forgets the source and the passwords: only an open connection is
        // closed, before the arguments are read.
        if (c.GetConnected())
            c.Disconnect();
        x.ReadArguments(c);
        c.SetShowOdbc(true);
        c.SetColor(15726583);
        return c;
    }
    x.LoadLastConnection();
    c.SetShowOdbc(true);
    c.SetColor(15726583);
    // The connection named on the command line stays the one the dialog offers first.
    const QString source = c.Source;
    c.Disconnect();
    c.Source = source;
    return c;
}

// What a successful connection leaves in the component (the login is already the component's).
void takeConnection(cConnexion& x, const commun::TAdoCnx& c) {
    x.Schema = c.Schema;
    x.ConnectionString = c.ConnectionString;
    x.TypeBase = c.TypeBase;
}

} // namespace

TTypeBase DetectTypeBaseFromProvider(const QString& provider) {
    // The named connections' rule, but for the ODBC bridge, which the main connection takes for
    // PostgreSQL (a name holding "ORA" stays Oracle, as that test comes first here).
    const TTypeBase kind = ado::typeBaseFromProvider(provider);
    // Compared in capitals, so the letter case of the provider name does not matter. "msdasql.1",
    // when the named connections' rule finds no kind for it, gives tbPostGre.
    const QString p = provider.toUpper();
    if (kind == ado::tbNone && p.contains(QLatin1String("MSDASQL")))
        return p.contains(QLatin1String("ORA")) ? ado::tbOracle : ado::tbPostGre;
    return kind;
}

cConnexion::cConnexion() = default;

cConnexion::cConnexion(TData& data, commun::TAdoCnx& component) {
    Bind(data, component);
}

cConnexion::~cConnexion() = default;

// Only the addresses are kept: both objects belong to the caller and must outlive this one.
void cConnexion::Bind(TData& data, commun::TAdoCnx& component) {
    data_ = &data;
    component_ = &component;
}

// Null when nothing is bound or the connection is closed. The methods here ask again at each use
// instead of keeping the pointer, so a connection closed in between is noticed.
ado::Connection* cConnexion::OpenConnection() const {
    return data_ && data_->ADOCnx.isOpen() ? &data_->ADOCnx : nullptr;
}

QString cConnexion::RegistryKey() {
    return QStringLiteral("\\Software\\Quorvel\\Mise à jour des bases de données\\Connexion");
}

namespace {
// A name that unquoted SQL reaches (folded to small letters on PostgreSQL).
bool plainIdentifier(const QString& name) {
    // A digit or $ is accepted after the first character only: "site_2" is plain, while "2site",
    // "my-schema" and "société" are not.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    return plain.match(name).hasMatch();
}
} // namespace

// The dot is part of the result, so callers simply put it before a table name: "public" gives
// "public.", and an empty schema gives empty text, leaving the table unqualified.
QString cConnexion::SchemaPrefix() const {
    if (Schema.isEmpty())
        return QString();
    // A PostgreSQL schema whose name needs quotes (blanks, accents...) is named quoted.
    if (TypeBase == ado::tbPostGre && !plainIdentifier(Schema))
        return cFonctionsSql::QuoteIdentifierFor(TypeBase, Schema) + u'.';
    return Schema + u'.';
}

// Also false while no table list has been created, so an unread schema looks like one without the
// table.
bool cConnexion::TableExists(const QString& name) const {
    return Tables && Tables->TableExists(name);
}

// VQ_APPLI wins when both tables exist; empty text means neither is in the list.
QString cConnexion::ApplicationTable() const {
    if (TableExists(QStringLiteral("VQ_APPLI")))
        return QStringLiteral("VQ_APPLI");
    if (TableExists(QStringLiteral("APPLI")))
        return QStringLiteral("APPLI");
    return {};
}

void cConnexion::LoadLastConnection() {
    if (data_) {
        // Closed before its string changes. DetectTypeBase reads the string back from ADOCnx, not
        // from the member, so it has to come after the stored string is set there.
        data_->ADOCnx.close();
        data_->ADOCnx.setConnectionString(QString());
    }
    Schema = readLast("Schema");
    ConnectionString = readLast("ChaineConnexion");
    if (data_)
        data_->ADOCnx.setConnectionString(ConnectionString);
    DetectTypeBase();
}

void cConnexion::SaveLastConnection() {
    // Remembering the connection is a convenience: a registry error is swallowed so that it cannot
    // turn a successful connection into a failure.
    try {
        registry::TRegistry reg(registry::HKEY_CURRENT_USER);
        if (!reg.OpenKey(RegistryKey(), true))
            return;
        // The stored string never carries a password.
        auto cs = ado::ConnectionString::parse(ConnectionString);
        // Only this parsed copy loses its passwords; the member ConnectionString stays whole for
        // the current session.
        cs.removePasswords();
        reg.WriteString(QStringLiteral("ChaineConnexion"), cs.toString());
        reg.WriteString(QStringLiteral("Utilisateur"), Login().User);
        reg.WriteString(QStringLiteral("Schema"), Schema);
    } catch (const registry::RegistryError&) {
    }
}

void cConnexion::DetectTypeBase() {
    // The ODBC bridge serves other engines than PostgreSQL: the source's driver decides when known.
    TypeBase = kindOfConnectionString(data_ ? data_->ADOCnx.connectionString() : QString());
}

// For a connection opened without Execute: the string is taken from ADOCnx itself, and the caller
// supplies the login, schema and kind. If ADOCnx turns out not to be open, FinishConnect receives
// false and wipes the values just set.
void cConnexion::AdoptConnection(const commun::TTypedLogin& login, const QString& schema,
                                 TTypeBase kind) {
    Login() = login;
    Schema = schema;
    TypeBase = kind;
    ConnectionString = data_ ? data_->ADOCnx.connectionString() : QString();
    if (!Tables)
        Tables = std::make_unique<TTableList>();
    FinishConnect(OpenConnection() != nullptr);
}

// Lets the user choose in the component's dialog. When that does not connect, takeConnection is
// skipped and FinishConnect empties the login and the connection's description.
bool cConnexion::Execute() {
    commun::TAdoCnx& c = beginConnect(*this);
    const bool result = c.Execute();
    if (result)
        takeConnection(*this, c);
    FinishConnect(result);
    return result;
}

bool cConnexion::Execute(const TLogin& login) {
    commun::TAdoCnx& c = beginConnect(*this);
    // The login given is the one used, not the database user of an earlier connection.
    c.Login = login.Login;
    c.CnxUser.clear();
    c.CnxPwd.clear();
    c.Schema = login.Schema;
    bool result = false;
    // A full connection string takes precedence over a connection name. With neither, nothing is
    // tried and the result stays false.
    if (!login.ConnectionString.isEmpty()) {
        c.ConnectionString = login.ConnectionString;
        c.TypeBase = kindOfConnectionString(login.ConnectionString);
        result = c.ExecuteWithoutDialog();
    } else if (!login.ConnectionName.isEmpty()) {
        // The string left from the last connection is emptied so that the named source alone
        // decides where to connect.
        c.ConnectionString.clear();
        c.Source = login.ConnectionName;
        result = c.ExecuteWithoutDialog();
    }
    if (result) {
        takeConnection(*this, c);
    } else {
        // beginConnect and the login above put credentials in the component; after a failure they
        // are not left there.
        c.ClearPasswords();
    }
    FinishConnect(result);
    return result;
}

// Common end of the ways to connect. Success needs both the caller's flag and a connection that is
// really open; anything else resets the description to empty, while the connection saved in the
// registry stays untouched.
void cConnexion::FinishConnect(bool connected) {
    ado::Connection* main = OpenConnection();
    if (connected && main) {
        DataSource = ado::ConnectionString::parse(main->connectionString())
                         .value(QStringLiteral("Data Source"));
        // A file database has no schema; a leftover one would be put before table names by
        // SchemaPrefix and would filter every table out of LoadTables.
        if (ado::isFileKind(TypeBase))
            Schema.clear();
        // Statements the toolkit sends unqualified go to the chosen schema, not the login's
        // default one.
        if (TypeBase == ado::tbPostGre && !Schema.isEmpty())
            try {
                // The schema as the catalogue names it: typed in other letters ("PUBLIC"), it is
                // the only one of that name whatever the case.
                QString named;
                int found = 0;
                // The first half finds the exact spelling, the second the same name in other
                // letters. For "PUBLIC" with only "public" in the catalogue, found is 1 and named
                // is "public".
                main->selectPrepared(
                    QStringLiteral("SELECT nspname FROM pg_namespace WHERE nspname = ? UNION ALL "
                                   "SELECT nspname FROM pg_namespace WHERE lower(nspname) = "
                                   "lower(?) AND nspname <> ?"),
                    {Schema, Schema, Schema}, {}, [&](const QVariantList& row) {
                        if (found++ == 0)
                            named = row.value(0).toString();
                    });
                const bool exact = found > 0 && named == Schema;
                // A single match is taken whatever its case. If "SALES" is asked for and both
                // "Sales" and "sales" exist, found is 2 without an exact match, so the name stays
                // as typed instead of one being picked at random.
                const QString inUse = exact || found == 1 ? named : Schema;
                // SET takes no bound parameters, so the name is written into the statement and
                // must be quoted as an identifier. Quoting also stops folding, which is why the
                // catalogue's spelling was looked up first.
                main->execute(QStringLiteral("SET search_path TO ") +
                              cFonctionsSql::QuoteIdentifierFor(TypeBase, inUse));
                // A name that needs quotes is named by statements as the catalogue spells it;
                // the others unquoted, as they always were.
                if (!plainIdentifier(Schema))
                    Schema = inUse;
            } catch (const ado::Error& e) {
                // The connection is kept after this error: it is logged, and unqualified
                // statements go on using the search path the session already had.
                S().LogError(e.message(), QStringLiteral("search_path ") + Schema);
            }
        SaveLastConnection();
        RefreshTables();
    } else {
        Login() = {};
        Schema.clear();
        ConnectionString.clear();
        DataSource.clear();
        TypeBase = ado::tbNone;
    }
    // The connection is tested again rather than the flag. After the reset above TypeBase is
    // tbNone, so both tablespace methods return empty text without a query. SetOwner comes first
    // because those methods filter on Owner.
    if (OpenConnection()) {
        SetOwner();
        TableTablespace = GetTableTablespace(ApplicationTable());
        IndexTablespace = GetIndexTablespace();
    }
    S().Trace(OpenConnection() ? QStringLiteral("Connected = True")
                               : QStringLiteral("Connected = False"));
    S().Trace(QStringLiteral("FTypeBase = ") + ado::typeBaseName(TypeBase));
    S().Unindent();
}

// Clears the component's string and passwords and the login's password, but keeps the user name.
// Schema, TypeBase and Tables are not reset here, so they do not tell whether a connection is
// open; OpenConnection does.
bool cConnexion::Disconnect() {
    if (component_) {
        component_->Disconnect();
        component_->ConnectionString.clear();
        component_->ClearPasswords();
    }
    Login().Pwd.clear();
    return true;
}

// Rebuilds Tables in two passes over the shared ADOListFields query: first the names of tables and
// views, then the columns, attached to the tables found. The list is emptied even without a
// connection, and callers must not be reading ADOListFields at the time.
void cConnexion::LoadTables() {
    if (!Tables)
        Tables = std::make_unique<TTableList>();
    Tables->Clear();
    ado::Connection* main = OpenConnection();
    if (!main)
        return;
    ado::Query& rowset = data_->ADOListFields;
    QString restriction = Schema;
    try {
        ado::openSchema(rowset, ado::SchemaKind::Tables, {QString(), restriction});
        // Catalogues compare the schema name exactly, so it is tried as typed, then in capitals,
        // then in small letters: "Sales" finds a schema stored as SALES on the second try. The
        // spelling that answered stays in restriction and serves for the columns too.
        if (rowset.recordCount() == 0 && !Schema.isEmpty()) {
            restriction = Schema.toUpper();
            ado::openSchema(rowset, ado::SchemaKind::Tables, {QString(), restriction});
        }
        if (rowset.recordCount() == 0 && !Schema.isEmpty()) {
            restriction = Schema.toLower();
            ado::openSchema(rowset, ado::SchemaKind::Tables, {QString(), restriction});
        }
        for (; !rowset.eof(); rowset.next()) {
            const QString type =
                rowset.fieldByName(QStringLiteral("TABLE_TYPE")).asString().toUpper();
            // Other types reported by the provider, such as system tables, are left out; their
            // columns are then skipped below, since FindTable does not know them.
            if (type != QLatin1String("TABLE") && type != QLatin1String("VIEW"))
                continue;
            const QString schema = rowset.fieldByName(QStringLiteral("TABLE_SCHEMA")).asString();
            if (!Schema.isEmpty() && schema.compare(Schema, Qt::CaseInsensitive) != 0)
                continue;
            Tables->Add(rowset.fieldByName(QStringLiteral("TABLE_NAME")).asString());
        }
        rowset.close();
        // The columns of the whole schema in one rowset (one per table made the list slow to
        // read again on a server, after every step of an update); on PostgreSQL their names
        // straight from the system catalogue, the columns view costing more than the rest.
        if (main->engine() == ado::tbPostGre)
            ado::openStatement(rowset, ado::postgresColumnNames(restriction));
        else
            ado::openSchema(rowset, ado::SchemaKind::Columns, {QString(), restriction});
        TTableInfo* current = nullptr;
        for (; !rowset.eof(); rowset.next()) {
            const QString table = rowset.fieldByName(QStringLiteral("TABLE_NAME")).asString();
            // The table is looked up when the name changes, so consecutive rows of one table cost
            // a single search.
            if (!current || current->Name != table)
                current = Tables->FindTable(table);
            if (!current)
                continue;
            if (!Schema.isEmpty() && rowset.fieldByName(QStringLiteral("TABLE_SCHEMA"))
                                             .asString()
                                             .compare(Schema, Qt::CaseInsensitive) != 0)
                continue;
            current->Columns << rowset.fieldByName(QStringLiteral("COLUMN_NAME")).asString();
        }
        rowset.close();
    } catch (const ado::Error& e) {
        // Tables and columns read before the error stay in the list, which may then be partial.
        S().LogError(e.message(), QStringLiteral("cConnexion.LoadTables"));
        rowset.close();
    }
}

// Without an open connection this and the two methods after it do nothing and raise nothing;
// InTransaction tells whether a transaction is really under way.
void cConnexion::BeginTransaction(bool reserveWrites) {
    if (ado::Connection* main = OpenConnection())
        main->beginTrans(reserveWrites);
}

void cConnexion::CommitTransaction() {
    if (ado::Connection* main = OpenConnection())
        main->commitTrans();
}

void cConnexion::RollbackTransaction() {
    if (ado::Connection* main = OpenConnection())
        main->rollbackTrans();
}

bool cConnexion::InTransaction() const {
    const ado::Connection* main = OpenConnection();
    return main && main->inTransaction();
}

QString cConnexion::GetTableTablespace(const QString& table) {
    if (TypeBase != ado::tbOracle)
        return {};
    TRequete q(*this);
    q.SetSqlRaw(
        QStringLiteral("select TableSpace_Name, initial_extent, next_extent  from all_tables  "
                       "where owner = :pOwner and table_NAME = :pTable"));
    // Oracle's catalogue holds unquoted names in capitals, so "appli" has to be sought as APPLI.
    // An empty table name, which ApplicationTable may return, matches no row and gives empty text.
    q.SetParam(QStringLiteral("pOwner"), Owner.toUpper());
    q.SetParam(QStringLiteral("pTable"), table.toUpper());
    if (!q.Execute() || q.Query->eof())
        return {};
    return q.FieldValue(QStringLiteral("TableSpace_Name")).toString();
}

// Empty on engines other than Oracle, on a failed query and when the owner has no index. If the
// indexes are spread over several tablespaces, the first row is returned.
QString cConnexion::GetIndexTablespace() {
    if (TypeBase != ado::tbOracle)
        return {};
    TRequete q(*this);
    q.SetSqlRaw(
        QStringLiteral("Select distinct TableSpace_Name  from all_indexes  where owner = :pOwner"));
    q.SetParam(QStringLiteral("pOwner"), Owner);
    if (!q.Execute() || q.Query->eof())
        return {};
    return q.FieldValue(QStringLiteral("TableSpace_Name")).toString();
}

// The text compared with the stored password: a number from PasswordNumber, a dash and the length.
// A 6-character password whose number is 1234 gives "1234-6"; an empty one gives empty text.
QString cConnexion::PasswordForm(const QString& password) const {
    if (password.isEmpty())
        return {};
    return QString::number(S().PasswordNumber(password)) + u'-' + QString::number(password.size());
}

bool cConnexion::CheckUserPassword() {
    S().Trace(QStringLiteral("Vérification du mot de passe utilisateur"));
    S().Indent();
    bool ok = true;
    QString stored;
    // Shared by both user tables. It reports through the captured ok and stored, and shows its own
    // error, so the caller only has to test ok. The user code is sought in capitals.
    auto lookup = [&](const QString& traceText, const QString& sql, const QString& param,
                      const QString& field, bool trim) {
        S().Trace(traceText);
        TRequete q(*this);
        q.SetSql(sql);
        q.SetParam(param, Login().User.toUpper());
        if (!q.Execute()) {
            S().Trace(QStringLiteral("Erreur dans la requête de recherche"));
            q.ShowError(
                QStringLiteral("\r\nErreur lors de la recherche de l'utilisateur dans la base "
                               "de données"),
                QStringLiteral("Erreur"));
            ok = false;
        } else if (q.RecordCount == 1) {
            S().Trace(QStringLiteral("Utilisateur trouvé"));
            stored = q.FieldValue(field).toString();
            if (trim)
                stored = stored.trimmed();
        } else {
            S().Trace(QStringLiteral("Aucun utilisateur trouvé"));
            q.ShowError(QStringLiteral("\r\nUtilisateur inconnu."), QStringLiteral("Erreur"));
            ok = false;
        }
    };
    // VQ_UTILIS is preferred when both tables exist. Only the UTILIS password is trimmed, as
    // surrounding blanks would break the exact comparison below.
    if (TableExists(QStringLiteral("VQ_UTILIS")))
        lookup(
            QStringLiteral("Recherche de l'utilisateur dans la table VQ_UTILIS"),
            QStringLiteral("Select CODE, PASSWORD, NOM, PRENOM, ID_SITE, ID_GROUP, ID_UTILIS from "
                           "VQ_UTILIS where CODE = :pCODE"),
            QStringLiteral("pCODE"), QStringLiteral("PASSWORD"), false);
    else if (TableExists(QStringLiteral("UTILIS")))
        lookup(
            QStringLiteral("Recherche de l'utilisateur dans la table UTILIS"),
            QStringLiteral("Select N_UT, NM_UT, PASSW_UT, DR_UT from UTILIS where N_UT = :pN_UT"),
            QStringLiteral("pN_UT"), QStringLiteral("PASSW_UT"), true);
    // ok is tested first so that a failed lookup, already shown to the user, is not followed by a
    // second message about the password.
    if (ok && stored != PasswordForm(Login().Pwd)) {
        S().Trace(QStringLiteral("Mot de passe incorrect"));
        S().ShowMessage(QStringLiteral("\r\nMot de passe incorrect"), QStringLiteral("Erreur"));
        ok = false;
    }
    S().Trace(ok ? QStringLiteral("Result = True") : QStringLiteral("Result = False"));
    S().Unindent();
    return ok;
}

// Empty text means no objection, which is also the answer without a connection or on another
// engine. Otherwise it is the message to show. The tests judge current_user, so after
// TakeTablesOwnerRole they apply to the role taken, not to the login.
QString cConnexion::AlterRightsProblem() const {
    ado::Connection* main = OpenConnection();
    if (!main || main->engine() != ado::tbPostGre)
        return {};
    ado::Connection& c = *main;
    const QString refused =
        QStringLiteral(" : la mise à jour doit être lancée par le propriétaire des tables du "
                       "schéma (ou un membre de son rôle). Aucune modification n'a été faite.");
    try {
        // The schema in use is the one the connection set its search path to.
        QString login, schema;
        c.selectPrepared(QStringLiteral("SELECT current_user, current_schema()"), {}, {},
                         [&](const QVariantList& row) {
                             login = row.value(0).toString();
                             schema = row.value(1).toString();
                         });
        // current_schema() is NULL when no schema of the search path exists, which arrives here as
        // empty text. Tested first, because the next queries need a real schema name.
        if (schema.isEmpty())
            return QStringLiteral("Le schéma ") +
                   (Schema.isEmpty() ? QStringLiteral("par défaut de l'utilisateur ") + login
                                     : QStringLiteral("« ") + Schema + QStringLiteral(" »")) +
                   QStringLiteral(" n'existe pas dans la base de données : vérifiez le schéma "
                                  "donné (-SCHEMA= ou la connexion nommée). Aucune modification "
                                  "n'a été faite.");
        QString table, owner;
        // Looks for one relation whose owner's rights the user does not hold: tables, partitioned
        // tables, views, materialized views and sequences. One is enough to refuse, hence LIMIT 1;
        // no row leaves table empty and the check goes on.
        c.selectPrepared(
            QStringLiteral("SELECT c.relname, pg_get_userbyid(c.relowner) FROM pg_class c JOIN "
                           "pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = ? AND "
                           "c.relkind IN ('r', 'p', 'v', 'm', 'S') AND NOT "
                           "pg_has_role(current_user, c.relowner, 'USAGE') ORDER BY c.relname "
                           "LIMIT 1"),
            {schema}, {}, [&](const QVariantList& row) {
                table = row.value(0).toString();
                owner = row.value(1).toString();
            });
        if (!table.isEmpty())
            return QStringLiteral("L'utilisateur ") + login +
                   QStringLiteral(" n'est pas propriétaire de la table ") + schema + u'.' + table +
                   QStringLiteral(" (propriétaire : ") + owner + u')' + refused;
        bool create = true;
        c.selectPrepared(QStringLiteral("SELECT has_schema_privilege(current_user, ?, 'CREATE')"),
                         {schema}, {},
                         [&](const QVariantList& row) { create = row.value(0).toBool(); });
        if (!create)
            return QStringLiteral("L'utilisateur ") + login +
                   QStringLiteral(" n'a pas le droit de créer des tables dans le schéma ") +
                   schema + refused;
    } catch (const ado::Error& e) {
        // Rights that could not be read count as a problem, so the caller gets a message instead
        // of an empty answer.
        return QStringLiteral("Les droits de l'utilisateur sur les tables n'ont pas pu être "
                              "vérifiés : ") +
               e.message();
    }
    return {};
}

// Switches the session to the role owning most tables of the current schema, so that objects
// created afterwards belong to it. With 40 tables owned by one role and 3 by another, the first is
// chosen; equal counts are settled by name. Text is returned only when a query fails.
QString cConnexion::TakeTablesOwnerRole() {
    ado::Connection* main = OpenConnection();
    if (!main || main->engine() != ado::tbPostGre)
        return {};
    ado::Connection& c = *main;
    try {
        // The role that owns most of the tables of the schema in use is the owner of the site.
        QString login, owner;
        bool member = false;
        // MEMBER asks whether the user may become the role, whereas USAGE in AlterRightsProblem
        // asks whether the role's rights already apply without a switch.
        c.selectPrepared(
            QStringLiteral("SELECT current_user, pg_get_userbyid(c.relowner), "
                           "pg_has_role(current_user, c.relowner, 'MEMBER') FROM pg_class c "
                           "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = "
                           "current_schema() AND c.relkind IN ('r', 'p') GROUP BY c.relowner "
                           "ORDER BY count(*) DESC, 2 LIMIT 1"),
            {}, {}, [&](const QVariantList& row) {
                login = row.value(0).toString();
                owner = row.value(1).toString();
                member = row.value(2).toBool();
            });
        // Nothing to take when the schema has no table, when the user is already the owner, or
        // when the role is out of reach. That last case is silent here; AlterRightsProblem is the
        // one that words a refusal.
        if (owner.isEmpty() || owner == login || !member)
            return {};
        // The name goes as a value: set_config is SET ROLE without an identifier to quote.
        c.selectPrepared(QStringLiteral("SELECT set_config('role', ?, false)"), {owner}, {},
                         [](const QVariantList&) {});
    } catch (const ado::Error& e) {
        return QStringLiteral("Le rôle propriétaire des tables n'a pas pu être pris : ") +
               e.message();
    }
    return {};
}

} // namespace database
