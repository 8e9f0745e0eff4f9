// The step to version 35: a few corrections, the bodies that receive the civil-union notices,
// the views over the requests of the national exchange platform, the requesting role's rights,
// the desk of the dematerialised exchanges, three form types and the 2018 communes.
#include "UConnexion.h"
#include "UDbType.h"
#include "UFonctionsSql.h"
#include "UJorvaneV4Fonctions.h"
#include "UMajCommunes.h"
#include "UMajFrame.h"
#include "UMajJorvaneV4.h"
#include "UMajJorvaneV4Rights.h"
#include "UMajMainMenu.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"
#include "UTableList.h"

namespace dbupgrade {

using jorvanev4::TStepResult;

namespace {

// Decodes a literal as UTF-8. Texts with accents go through here, whereas plain ASCII codes, table
// names and paths use fromLatin1, which would turn each accented letter of a UTF-8 source into two
// wrong characters.
QString L(const char* s) {
    return QString::fromUtf8(s);
}

// The request columns: name and expression; the holder columns are filled per type.
struct EcdColumn {
    // Serves twice: as the declared column name of the view and as the alias in its SELECT, so the
    // two lists cannot drift apart.
    const char* Name;
    // Either plain SQL over the aliases s and ecd, or a marker starting with VA that
    // holderExpression resolves for each type, or nullptr for the one column whose SQL depends on
    // the database kind.
    const char* Expression;
};

// The order of this table is the column order of the views, both in AddColumns and in the
// generated SELECT; a column is added, moved or removed here alone. Case matters in the
// expressions: "VA" at the start announces a holder marker and "ECD." in capitals selects the
// alias form that keeps the column name in upper case, so an ordinary expression must not begin
// with "VA".
const std::vector<EcdColumn>& ecdColumns() {
    static const std::vector<EcdColumn> c = {{"ID_SUIVI", "s.id_suivi"},
                                             {"ID_ACTE", "s.id_acte"},
                                             {"TYPE_REG", "''"},
                                             {"NUM_REG", "''"},
                                             {"NUM_ACTE", "''"},
                                             {"IMG_ACTE", "0"},
                                             {"DT_EVN_ACTE", "ecd.dt_dmd"},
                                             {"ID_EXPEDIT", "0"},
                                             {"NM_EXPEDIT", nullptr},
                                             {"PN_EXPEDIT", "''"},
                                             {"TYPE_SUIVI", "s.type_suivi"},
                                             {"TYPE_AVIS", "0"},
                                             {"TYPE_CEXT", "0"},
                                             {"ETAT", "s.etat"},
                                             {"DT_RECEPT", "s.dt_recept"},
                                             {"AGT_RECEPT", "s.agt_recept"},
                                             {"DT_SAISIE", "s.dt_saisie"},
                                             {"AGT_SAISIE", "s.agt_saisie"},
                                             {"DT_ENVOI", "s.dt_envoi"},
                                             {"AGT_ENVOI", "s.agt_envoi"},
                                             {"DT_PRET", "s.dt_pret"},
                                             {"AGT_PRET", "s.agt_pret"},
                                             {"DT_RETOUR", "s.dt_retour"},
                                             {"AGT_RETOUR", "s.agt_retour"},
                                             {"DT_RECU", "s.dt_recu"},
                                             {"AGT_RECU", "s.agt_recu"},
                                             {"ID_DEST", "0"},
                                             {"NM_DEST", "ecd.NOM_DEMANDEUR"},
                                             {"PN_DEST", "''"},
                                             {"ID_TYPE_ACTE", "0"},
                                             {"ID_SSTYPE_ACTE", "0"},
                                             {"ID_COMMUNE", "ecd.id_commune"},
                                             {"NUM_DOSSIER", "ecd.ID_DMD"},
                                             {"N_ENF_NOM", "VAN"},
                                             {"N_ENF_PREN", "VAN"},
                                             {"R_ENF_NOM", "''"},
                                             {"R_ENF_PREN", "''"},
                                             {"M_EPX_NOM", "VAM"},
                                             {"M_EPX_PREN", "VAM"},
                                             {"M_EPSE_NOM", "VAM2"},
                                             {"M_EPSE_PREN", "VAM2"},
                                             {"D_DFT_NOM", "VAD"},
                                             {"D_DFT_PREN", "VAD"},
                                             {"QUI_UTILISE", "s.QUI_UTILISE"},
                                             {"TYPE_ECD", "ECD.TYPE_DMD"},
                                             {"MOTIF_DMD", "ECD.MOTIF_DMD"},
                                             {"CPLMT_MOTIF_DMD", "ECD.CPLMT_MOTIF_DMD"},
                                             {"NOM_COMM", "ECD.NOM_COMM"},
                                             {"NOM_COMM_ANC", "ECD.NOM_COMM_ANC"}};
    return c;
}

// The holder columns of a type: the first holder in the child columns for VAN and the others,
// both holders in the spouse columns for VAM, the first in the deceased columns for VAD.
QString holderExpression(const QString& marker, const QString& type, const QString& name) {
    // VAM2 is not a request type: it means VAM with the second holder. M_EPSE_PREN in the VAM view
    // gives ecd.pn_titulaire2, while M_EPX_PREN, marked VAM, gives ecd.pn_titulaire.
    const bool second = marker == QLatin1String("VAM2");
    const QString owner = second ? QStringLiteral("VAM") : marker;
    // AUTRES has no marker of its own and borrows the VAN columns, so a request of another type
    // still shows its holder.
    const bool mine =
        owner == type || (owner == QLatin1String("VAN") && type == QLatin1String("AUTRES"));
    // An empty literal rather than a missing column: the four views must keep the same columns for
    // the union to read them by name.
    if (!mine)
        return QStringLiteral("''");
    // The column name's ending chooses between first name and surname: N_ENF_PREN reads
    // pn_titulaire, N_ENF_NOM reads nm_titulaire. A new holder column has to follow this naming.
    const bool firstName = name.endsWith(QLatin1String("_PREN"));
    return QStringLiteral("ecd.") +
           (firstName ? QStringLiteral("pn_titulaire") : QStringLiteral("nm_titulaire")) +
           (second ? QStringLiteral("2") : QString());
}

// Each entry is both the suffix of a view name (V_ECD_VAN) and the type handed to the SQL builder.
// Three are real values of type_dmd; AUTRES is a catch-all that never appears as a value in the
// filter.
const QStringList& ecdTypes() {
    static const QStringList t = {QStringLiteral("VAN"), QStringLiteral("VAM"),
                                  QStringLiteral("VAD"), QStringLiteral("AUTRES")};
    return t;
}

} // namespace

// Derived from the same table as the SELECT items, in the same order, so names and expressions
// match by position.
QStringList TMajJorvaneV4::EcdRequestViewColumns() {
    QStringList names;
    for (const EcdColumn& c : ecdColumns())
        names << QString::fromLatin1(c.Name);
    return names;
}

// With an empty type, returns the union of the four per-type views; otherwise returns the SELECT
// of one type. The union names the views without creating them, so they must exist before its SQL
// is run.
QString TMajJorvaneV4::GetEcdRequestViewSql(ado::TTypeBase kind, const QString& type) {
    if (type.isEmpty()) {
        // The columns are listed by name instead of with a star, so the branches of the UNION line
        // up whatever the column order of each view.
        const QString list = EcdRequestViewColumns().join(QStringLiteral(", "));
        QStringList selects;
        for (const QString& t : ecdTypes())
            selects << QStringLiteral("SELECT ") + list + QStringLiteral(" FROM V_ECD_") + t;
        return selects.join(QStringLiteral(" UNION "));
    }
    // Called with empty operands, for the concatenation operator alone; it is then placed between
    // the requester's title, a space and the name.
    const QString op = cFonctionsSql::SqlConcatFor(kind, QString(), QString(), {});
    QStringList items;
    for (const EcdColumn& c : ecdColumns()) {
        const QString name = QString::fromLatin1(c.Name);
        // Must be tested before the conversion below: a null pointer would become an empty string
        // and leave an item with nothing in front of AS.
        if (!c.Expression) {
            items << QStringLiteral("ecd.QUAL_DEMANDEUR ") + op + QStringLiteral(" ' ' ") + op +
                         QStringLiteral(" ecd.NOM_DEMANDEUR AS nm_expedit");
            continue;
        }
        const QString e = QString::fromLatin1(c.Expression);
        // The marker test comes first, since VAN or VAM are not SQL and must not reach the
        // statement. For type VAD, D_DFT_NOM becomes "ecd.nm_titulaire AS d_dft_nom" and N_ENF_NOM
        // becomes "'' AS n_enf_nom".
        if (e.startsWith(QLatin1String("VA")))
            items << holderExpression(e, type, name) + QStringLiteral(" AS ") + name.toLower();
        else if (e.startsWith(QLatin1String("ECD.")))
            items << e + QStringLiteral(" as ") + name;
        else
            items << e + QStringLiteral(" AS ") + name.toLower();
    }
    // The three named types and their NOT IN complement do not overlap, so a request lands in one
    // view at most. A null type_dmd satisfies neither form of the filter and shows in none of
    // them.
    const bool others = type == QLatin1String("AUTRES");
    const QString filter = others ? QStringLiteral("ecd.type_dmd not in ('VAN', 'VAM', 'VAD')")
                                  : QStringLiteral("ecd.type_dmd = '") + type + u'\'';
    QString sql = QStringLiteral("SELECT ") + items.join(QStringLiteral(", "));
    // Both forms are the same inner join on id_suivi, so a follow-up row without a row in EC_ECD
    // does not appear. Access and SQL Server get the explicit JOIN, the other kinds the comma form
    // with the condition in WHERE.
    if (kind == ado::tbAccess || kind == ado::tbSQLServer)
        sql += QStringLiteral(" FROM (EC_SUIVI_ACTE S inner join EC_ECD ECD on s.id_suivi = "
                              "ecd.id_ec_suivi_acte) WHERE ") +
               filter;
    else
        sql += QStringLiteral(" FROM ec_suivi_acte s,  ec_ecd ecd  WHERE  s.id_suivi = "
                              "ecd.id_ec_suivi_acte  AND ") +
               filter;
    return sql;
}

// An empty type gives V_ECD, the union; VAM gives V_ECD_VAM. Name, columns and SELECT all come
// from the same type argument and must stay in step.
TView TMajJorvaneV4::EcdRequestView(ado::TTypeBase kind, const QString& type) {
    TView v(type.isEmpty() ? QStringLiteral("V_ECD") : QStringLiteral("V_ECD_") + type);
    v.AddColumns(EcdRequestViewColumns());
    v.SetSelect(GetEcdRequestViewSql(kind, type));
    return v;
}

// Builds the update that fills the body's identifier from its code for one partner. The number is
// pasted into the column names, so only 1 and 2 make sense: 2 gives ID_AVIS_PART2 and
// CODE_AVIS_PART2.
QString TMajJorvaneV4::PacsNoticeBodySql(ado::TTypeBase kind, int partner) {
    const QString id = QStringLiteral("ID_AVIS_PART") + QString::number(partner);
    const QString code = QStringLiteral("CODE_AVIS_PART") + QString::number(partner);
    // Only rows whose identifier is null or 0 are touched, so a body already chosen is kept and
    // running the step again does not overwrite it. The alias P must be declared by each statement
    // that appends this text.
    const QString where = QStringLiteral(" WHERE (P.") + id + QStringLiteral(" IS NULL OR P.") +
                          id + QStringLiteral(" = 0) AND P.") + code +
                          QStringLiteral(" IN ('MIN', 'PROC')");
    // Updating from a joined table has no common syntax: Access joins before SET, SQL Server uses
    // UPDATE with FROM, and Oracle needs a correlated subquery.
    switch (kind) {
    case ado::tbAccess:
        return QStringLiteral("UPDATE EC_PACS P INNER JOIN EC_ORGANISME O ON O.CODE = P.") + code +
               QStringLiteral(" SET P.") + id + QStringLiteral(" = O.ID_ORGANISME") + where;
    case ado::tbSQLServer:
        return QStringLiteral("UPDATE EC_PACS SET EC_PACS.") + id +
               QStringLiteral(" = O.ID_ORGANISME FROM EC_PACS P INNER JOIN EC_ORGANISME O ON "
                              "O.CODE = P.") +
               code + where;
    case ado::tbOracle:
        // ROWNUM limits the subquery to one row; without it, two bodies sharing a code would make
        // Oracle reject the whole update. There is no EXISTS test here, so a row whose code
        // matches no body receives NULL.
        return QStringLiteral("UPDATE EC_PACS P SET P.") + id +
               QStringLiteral(" = ( SELECT O.ID_ORGANISME FROM EC_ORGANISME O WHERE O.CODE = P.") +
               code + QStringLiteral("  AND ROWNUM <= 1)") + where;
    default:
        // The other kinds: a correlated update that, as on Access and SQL Server, leaves a row
        // without a body of its code as it was.
        return QStringLiteral("UPDATE EC_PACS SET ") + id +
               QStringLiteral(" = (SELECT MIN(O.ID_ORGANISME) FROM EC_ORGANISME O WHERE O.CODE = "
                              "EC_PACS.") +
               code + QStringLiteral(") WHERE (") + id + QStringLiteral(" IS NULL OR ") + id +
               QStringLiteral(" = 0) AND ") + code +
               QStringLiteral(" IN ('MIN', 'PROC') AND EXISTS (SELECT 1 FROM EC_ORGANISME O "
                              "WHERE O.CODE = EC_PACS.") +
               code + u')';
    }
}

// Adds two label families and their labels, merging each outcome into one result. A failed call
// does not stop the following ones. Each family is added before the labels that name it.
quint8 TMajJorvaneV4::AddComedecRequestReasons() {
    quint8 result = 0;
    // Fills the fields that vary and fixes the others. Family and code are read as Latin-1 and
    // must stay ASCII; only the text may carry accents.
    const auto label = [&](const char* family, const char* code, const char* text, int order,
                           int system) {
        return jorvane::TLabel{QString::fromLatin1(family),
                               QString::fromLatin1(code),
                               L(text),
                               QString(),
                               order,
                               QString(),
                               0,
                               system,
                               false,
                               0};
    };
    Combine(result,
            jorvane::AddLabelFamily(*this, QStringLiteral("MOTIF_DMD_COMEDEC"),
                                    QStringLiteral("Motif de demande COMEDEC"), 0, true, false));
    // These labels are passed with system at 1, those of the other family with 0. The second
    // argument from the end is the order, counted from 1 within each family.
    Combine(result, jorvane::AddLabels(
                        *this, {label("MOTIF_DMD_COMEDEC", "DMDECD_PM", "Projet de mariage", 1, 1),
                                label("MOTIF_DMD_COMEDEC", "DMDECD_PN",
                                      "Projet de changement d'état civil", 2, 1),
                                label("MOTIF_DMD_COMEDEC", "DMDECD_PP", "Projet de PACS", 3, 1)}));
    Combine(result, jorvane::AddLabelFamily(*this, QStringLiteral("CLOTURE_DDPACS"),
                                            L("Motif d'une clôture de DDPACS"), 0, true, false));
    // The final colon and space belong to the stored texts; trimming them would change the labels.
    Combine(result,
            jorvane::AddLabels(*this, {label("CLOTURE_DDPACS", "INFO_MANQUANTE",
                                             "Il manque l'information suivante : ", 1, 0),
                                       label("CLOTURE_DDPACS", "INFOS_MANQUANTES",
                                             "Il manque les informations suivantes : ", 2, 0)}));
    return result;
}

// Builds a profile's desk as lines of the form group=item numbers. Every profile gets the common
// groups; only profile 1 gets the remaining ones, so any other id yields the short version.
QString TMajJorvaneV4::DeskProfile35(int id) {
    QStringList lines = {QStringLiteral("IconSize=3"),
                         QStringLiteral("Actes de l'Etat civil=1,1001,1009,1002,1005,1003,1004,"
                                        "1006,1007,1008"),
                         QStringLiteral("PACS=6,6001,6002"),
                         QStringLiteral("Courriers=4,4001,4002,2002,2001")};
    // The numbers 503 and 508 to 512 in the first group are the items that step 9 of
    // UpdateToVersion35 creates or updates. Their order in the list is independent of their
    // numeric order.
    if (id == 1)
        lines << L("Dématérialisation=508,511,512,503,509,510")
              << QStringLiteral("Exports de fichiers=501,504,507,505")
              << L("Données=27,22,29,25,506,28,26")
              << QStringLiteral("Administration=16,20,24,23,18");
    return lines.join(QStringLiteral("\r\n"));
}

// On PostgreSQL a column that a view reads cannot change type: the views that read it, and
// those that read them, are kept aside in a temporary table, dropped, and made again from their
// stored text once the type is changed. Two plain blocks, one round trip each, so that a script
// holds them too.
QStringList TMajJorvaneV4::ViewsAsideStatements(const QString& table, const QString& column) {
    // PostgreSQL stores unquoted identifiers in lower case, and the catalogue comparison is exact:
    // EC_ECD as written would match nothing.
    const QString t = table.toLower();
    const QString c = column.toLower();
    // The recursion starts from views whose rewrite rule depends on that very column, then follows
    // views reading those views; UNION drops repeats, so it ends. The kept table is emptied first,
    // as an earlier call in the session may have left rows. The IF EXISTS matters: with no view,
    // string_agg gives NULL and EXECUTE would fail.
    const QString keep = QStringLiteral(
        "DO $$ DECLARE t oid; BEGIN SELECT "
        "c.oid INTO t FROM pg_class c WHERE c.relname = '%1' "
        "AND c.relkind = 'r' AND pg_table_is_visible(c.oid); CREATE TEMP TABLE IF NOT EXISTS "
        "ec_kept_views (name text, def text); DELETE FROM ec_kept_views; INSERT INTO "
        "ec_kept_views SELECT c.relname, rtrim(pg_get_viewdef(c.oid), ';') FROM pg_class c WHERE "
        "c.oid IN (WITH RECURSIVE dep(oid) AS (SELECT r.ev_class FROM pg_depend d JOIN "
        "pg_rewrite r ON r.oid = d.objid WHERE d.refobjid = t AND d.refobjsubid = (SELECT "
        "a.attnum FROM pg_attribute a WHERE a.attrelid = t AND a.attname = '%2') AND r.ev_class "
        "<> t UNION SELECT r.ev_class FROM dep JOIN pg_depend d ON d.refobjid = dep.oid JOIN "
        "pg_rewrite r ON r.oid = d.objid WHERE r.ev_class <> dep.oid) SELECT oid FROM dep); IF "
        "EXISTS (SELECT 1 FROM ec_kept_views) THEN EXECUTE (SELECT 'DROP VIEW IF EXISTS ' || "
        "string_agg(quote_ident(name), ', ') || ' CASCADE' FROM ec_kept_views); END IF; END $$");
    // The views are stored in no useful order, so creation is tried in passes. If A reads B and A
    // comes first, pass one fails on A and creates B, pass two creates A, and pass three creates
    // nothing and ends the loop. A failure is swallowed inside the loop because a later pass may
    // succeed; whatever remains at the end raises an error with the names.
    const QString restore = QStringLiteral(
        "DO $$ DECLARE v record; n int; "
        "BEGIN LOOP n = 0; FOR v IN SELECT name, def FROM "
        "ec_kept_views LOOP BEGIN EXECUTE 'CREATE VIEW ' || quote_ident(v.name) || ' AS ' || "
        "v.def; DELETE FROM ec_kept_views WHERE name = v.name; n = n + 1; EXCEPTION WHEN others "
        "THEN NULL; END; END LOOP; EXIT WHEN n = 0; END LOOP; IF EXISTS (SELECT 1 FROM "
        "ec_kept_views) THEN RAISE EXCEPTION 'Vues non recréées : %', (SELECT string_agg(name, "
        "', ') FROM ec_kept_views); END IF; END $$");
    // Only the first text goes through arg. The second has no %1 or %2, and its lone % belongs to
    // RAISE, which replaces it with the list of names.
    return {keep.arg(t, c), restore};
}

// Changes a column's type even when views read it, returning the merged outcome of the change and
// of the views. Outside PostgreSQL it is a plain ModifyColumnType.
quint8 TMajJorvaneV4::ModifyColumnTypeUnderViews(const QString& table, const QString& column,
                                                 const QString& type) {
    if (Kind() != ado::tbPostGre)
        return ModifyColumnType(table, column, type);
    const QStringList aside = ViewsAsideStatements(table, column);
    // Sent as written: the statement qualifier would put the temporary table in the schema.
    const auto run = [&](const QString& sql) {
        TRequete q(RunConnexion());
        q.SetSqlRaw(sql);
        // The blocks answer nothing: run (and written) as commands, the savepoint waiting goes
        // with them in one round trip.
        q.Kind = 4;
        // The guard is opened before the execution and told its outcome straight after, before the
        // query is closed.
        StatementGuard guard(RunConnexion());
        const bool ok = q.ExecuteScript(false, ScriptFile, StatementNumber);
        guard.Done(ok);
        q.Close();
        return ok;
    };
    const int row = AddStatusRow(QStringLiteral(" Vues lisant ") + table + u'.' + column);
    // A DO block that fails is undone as a whole, so the views are still in place; the type change
    // is then not attempted, since PostgreSQL would refuse it.
    if (!run(aside.at(0))) {
        AddErrorDetails(row);
        SetRowResult(row, 2);
        return 2;
    }
    // The result is deliberately not tested before the restore: the views are already dropped and
    // must come back whether or not the type changed.
    const quint8 result = ModifyColumnType(table, column, type);
    const bool restored = run(aside.at(1));
    if (!restored)
        AddErrorDetails(row);
    // This row speaks of the views only. A failed type change with restored views shows 0 here but
    // still reaches the caller through the combined result.
    SetRowResult(row, restored ? 0 : 2);
    return CombineResults(result, restored ? 0 : 2);
}

// Runs the whole step and gathers every outcome in r. The order matters in places: the request
// views precede the type changes that must set them aside, a column precedes its foreign key, and
// rights, items and form types precede whatever refers to them.
quint8 TMajJorvaneV4::UpdateToVersion35() {
    const int heading = BeginStep(35);
    TStepResult r;
    const ado::TTypeBase kind = Kind();
    const QString n10 = TdbType::NumberType(10);
    const QString n2 = TdbType::NumberType(2);
    const auto v = [this](int n) { return TdbType::VarCharType(n); };
    // Turns the boolean of ExecuteSql into the result codes used throughout: 0 for success, 2 for
    // failure.
    const auto statement = [&](const QString& sql) { r.Add(ExecuteSql(sql) ? 0 : 2); };

    // 1. Corrections.
    statement(QStringLiteral("UPDATE EC_LIB SET LIBELLE = 'Certificat de coutume' WHERE CODE = "
                             "'CTM'"));
    // The doubled apostrophes are SQL escapes: the stored name contains "l'autorité
    // d'enregistrement" with single ones.
    statement(L("UPDATE EC_EDITIONS SET NOM = 'Avis de mariage à l''autorité d''enregistrement "
                "du PACS' WHERE CODE = 'N_AVIS_PACS_MAR'"));
    statement(QStringLiteral("UPDATE EC_EDT_CONDITION SET OP_COMPARAISON = 1, OP_RELATION = 2 "
                             "WHERE ID_EDITION IN (SELECT ID_EDT FROM EC_EDITIONS WHERE CODE IN "
                             "('P_COURRIER_MAR_DEC', 'TGI_COURRIER_MAR_DEC'))"));
    // 2. The two nationality templates, written again.
    for (const char* code : {"MN_NAT_GREFF", "MN_NAT_CERT"})
        r.Regardless([&] {
            return jorvane::SetActSubTypeTemplate(*this, QString::fromLatin1(code),
                                                  QStringLiteral("MN_7"),
                                                  Version34Template(QString::fromLatin1(code)));
        });
    // 3. The bodies receiving the civil-union notices.
    for (int partner : {1, 2})
        statement(PacsNoticeBodySql(kind, partner));
    // 4. The views. On PostgreSQL the union goes first: it reads the four request views.
    r.Guarded([&] {
        // Dropped before being created again, so the step can be repeated on a database that
        // already has the view.
        r.Add(DropViewIfPresent(QStringLiteral("V_RECH_PACS")));
        r.Add(CreateView(PacsSearchView(Kind())));
        if (r.Open())
            AddProgress(1);
        // PostgreSQL refuses to drop a view that another one reads, so V_ECD_VAN could not go
        // while V_ECD exists.
        if (kind == ado::tbPostGre)
            r.Add(DropViewIfPresent(QStringLiteral("V_ECD")));
        for (const QString& type : ecdTypes()) {
            r.Add(DropViewIfPresent(QStringLiteral("V_ECD_") + type));
            r.Add(CreateView(EcdRequestView(Kind(), type)));
            if (r.Open())
                AddProgress(1);
        }
        // The other kinds drop the union only now, just before it is made again.
        if (kind != ado::tbPostGre)
            r.Add(DropViewIfPresent(QStringLiteral("V_ECD")));
        // The null string selects the union. It must come after the loop, since its SELECT names
        // the four views just created.
        r.Add(CreateView(EcdRequestView(Kind(), QString())));
        if (r.Open())
            AddProgress(1);
        AddProgress(5);
    });
    // 5. The requesting role's rights.
    // Rights added and granted in a row, written together.
    using jorvanev4::TRightWork;
    const auto together = [&](const std::vector<TRightWork>& work) {
        r.Regardless([&] { return jorvanev4::AddAndGrantRights(*this, work); });
    };
    // Each right is added before the entry that grants it. 0547 and 0546 are granted to all; 0548
    // is only added.
    together({TRightWork::Add("0547", "COURRIER - Plateforme ECD - Modification (rôle demandeur)"),
              TRightWork::GrantToAll("0547"),
              TRightWork::Add("0546", "COURRIER - Plateforme ECD - Création (rôle demandeur)"),
              TRightWork::Add("0548",
                              "COURRIER - Plateforme ECD - Copie d'une demande (rôle demandeur)"),
              TRightWork::GrantToAll("0546")});
    // 6. Request columns.
    const auto col = [&](const char* table, const char* column, const QString& type) {
        // Each column is a separate call to r, so every addition reports its own outcome.
        r.Regardless([&] {
            return AddColumn(QString::fromLatin1(table), QString::fromLatin1(column), type);
        });
    };
    col("EC_ECD", "ID_REF", n10);
    col("EC_ECD", "TEL_DEMANDEUR", v(50));
    col("EC_ECD", "MAIL_DEMANDEUR", v(255));
    col("EC_SUIVI_ACTE", "ID_SUIVI_ORIGINE", n10);
    // A self-reference: a follow-up row points to the row it originates from in the same table.
    // The column was added just above, which the constraint needs.
    r.Regardless([&] {
        return AddForeignKey(QStringLiteral("EC_SUIVI_ACTE"), QStringLiteral("ID_SUIVI_ORIGINE"),
                             QStringLiteral("FK_SUIVI_ACTE_ORIGINE"),
                             QStringLiteral("EC_SUIVI_ACTE"), QStringLiteral("ID_SUIVI"));
    });
    // EC_SUIVI_ACTE.ETAT shows why the detour is needed: the four request views read s.etat and
    // V_ECD reads them, so on PostgreSQL all five are set aside and remade around the change.
    for (const auto& [table, column, type] :
         std::vector<std::tuple<const char*, const char*, QString>>{
             {"EC_SUIVI_ACTE", "ETAT", n2},
             {"EC_DOC_CPLMT", "TYPE_DOC", n2},
             {"EC_ECD", "REF_REPONSE", v(80)},
             {"EC_ECD", "ID_REPONSE", v(80)}})
        r.Regardless([&] {
            return ModifyColumnTypeUnderViews(QString::fromLatin1(table),
                                              QString::fromLatin1(column), type);
        });
    // 7.
    r.Regardless(
        [&] { return jorvane::SetRegisterMentionsEditableValues(*this, QStringLiteral("MD")); });
    // 8.
    r.Guarded([&] { return AddComedecRequestReasons(); });
    // 9. The desk of the dematerialised exchanges.
    r.Guarded([&] {
        TMajMainMenu desk(*Application);
        // Tables first, then items, then profiles: the profiles' texts refer to items by number.
        r.Add(desk.CreateDeskTables());
        AddProgress(5);
        std::vector<TMajMainMenu::TItem> items;
        for (const auto& [id, caption, resource] :
             std::vector<std::tuple<int, const char*, const char*>>{
                 {503, "Copies et extraits AEC", "ACTSIMPORT"},
                 {508, "COMEDEC Répondeur", "SECUREIMPORT"},
                 {509, "Ombreval", "IMPORTDEFUNCT"},
                 {510, "Dépôt Dossier PACS", "PACSIMPORT"},
                 {511, "COMEDEC Demandeur", "SECUREEXPORT"},
                 {512, "Annuaire COMEDEC", "ADDRESSREPOSITORY"}})
            items.push_back({id, L(caption), QString::fromLatin1(resource)});
        r.Add(desk.AddOrUpdateItems(items));
        std::vector<TMajMainMenu::TProfile> profiles;
        // The id also drives DeskProfile35, so 1 receives the full desk and 2 the common groups.
        // These captions are read as Latin-1 and must stay ASCII.
        for (const auto& [id, caption] :
             std::vector<std::pair<int, const char*>>{{1, "Administrateur"}, {2, "Agent"}})
            profiles.push_back({id, QString::fromLatin1(caption), QStringLiteral("QUORVEL"), 1,
                                DeskProfile35(id)});
        r.Add(desk.AddOrUpdateProfiles(profiles));
        AddProgress(10);
    });
    // 10.
    col("EC_ACTES_MAJ", "ID_AVIS_EVN", n10);
    col("EC_ACTES_MAJ", "CODE_AVIS_EVN", v(30));
    // 11. The three form types and their documents.
    for (const auto& [code, label, form, document, report] :
         std::vector<std::tuple<const char*, const char*, const char*, const char*, const char*>>{
             {"CN_PROC", "Procuration ou Mandat pour changement de nom",
              "[default_directory]CN_proc.xml", "DF_CN_PROC",
              "[default_directory]_exploit\\cn_proc.eta"},
             {"RECT_OEC", "Demande de rectification par l'Officier d'Etat Civil",
              "[default_directory]RECT_OEC.xml", "DF_RECT_OEC",
              "[default_directory]_exploit\\rect_oec.eta"},
             {"EXTR_DC", "Extrait de décès", "[default_directory]ExtrtDeces.xml", "DF_EXTR_DC",
              "[default_directory]_exploit\\d_ext.eta"}}) {
        // One text serves as the name of the form type, of its document and of the link between
        // them.
        const QString name = L(label);
        r.Regardless([&] {
            return jorvane::AddActType(*this, QString::fromLatin1(code), name, QStringLiteral("DF"),
                                       QString::fromLatin1(form), QVariant(), 1, QVariant());
        });
        // Document and form type have separate codes: DF_CN_PROC is the edition attached to the
        // type CN_PROC.
        jorvane::TEdition e = jorvane::DocumentEdition(
            QString::fromLatin1(document), name, QString::fromLatin1(report), 1, 2, QVariant());
        r.Regardless([&] { return jorvane::AddEditionToAllSites(*this, e); });
        // Comes last because it names both the document and the form type, which the two calls
        // above have added.
        r.Regardless([&] {
            return jorvane::AttachEditionToActTypes(*this, QString::fromLatin1(document), name,
                                                    QStringLiteral("DF"), QString::fromLatin1(code),
                                                    QString());
        });
    }
    // 12. The rights of the civil-union files deposited online.
    std::vector<TRightWork> deposits;
    for (const auto& [code, name] : std::vector<std::pair<const char*, const char*>>{
             {"0570", "COURRIER - Dépôt de dossier PACS"},
             {"0571", "COURRIER - Dépôt de dossier PACS - Synchronisation Internet"},
             {"0572", "COURRIER - Dépôt de dossier PACS - Transformation en Projet de PACS"},
             {"0573", "COURRIER - Dépôt de dossier PACS - Suppression"}}) {
        // Add and grant alternate, so the four rights make eight entries, each grant following its
        // own right, all sent in a single call.
        deposits.push_back(TRightWork::Add(code, name));
        deposits.push_back(TRightWork::GrantToAll(code));
    }
    together(deposits);
    // 13. The program ships one list of every merger to date, the 2018 ones among them; 31's
    // script holds it already.
    if (!IsScriptOnly())
        r.Guarded([&] { return UpdateNewCommunes(*this, QStringLiteral("ResCommNouvActuelles")); });
    // 14.
    r.Regardless([&] {
        return InstallQueryPackageIfShipped(*this, QStringLiteral("Datas\\Jorvane_043300.maj"));
    });
    if (r.Open())
        AddProgress(10);
    // Closes the heading opened by BeginStep with the merged value of all the parts, so a failure
    // in any recorded part shows in the step's result.
    return EndStep(heading, r.Value, 35);
}

} // namespace dbupgrade
