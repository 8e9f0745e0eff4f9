// The civil-status step to version 27: the INSEE export history, street types stored as texts
// (addresses, streets, sites, mention values) with their label family, the sites view, the
// nationality transmitter, specific editions, separations, first names before the automatic
// comma, the query package and the access-rights product's version.
#include "../UStatementMessages.h"

#include "UConnexion.h"
#include "UData.h"
#include "UDbServices.h"
#include "UDbType.h"
#include "UJorvaneV4Fonctions.h"
#include "UMajFrame.h"
#include "UMajJorvaneV4.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"
#include "UTable.h"
#include "UTableList.h"

namespace dbupgrade {

using namespace jorvane;

namespace {

// The Trace hook is optional: with none installed, the call does nothing, so the steps below can
// trace without testing for it.
void trace(const QString& text) {
    if (Services().Trace)
        Services().Trace(text);
}

// Like the trace hook, Sleep may be unset, and the step then runs on without waiting.
void pause(int milliseconds) {
    if (MajServices().Sleep)
        MajServices().Sleep(milliseconds);
}

// The site columns of the sites view, after ID_SITE, ID_APPLI and CODE_SITE.
const QStringList& siteColumns() {
    // Both GetSitesViewSql and SitesView walk this list, the first to select S.<name>, the second
    // to declare the view's columns. That keeps the two in step: a name inserted or moved here
    // shifts both sides alike, whereas a change made in one of those methods alone would put
    // values under the wrong headings.
    static const QStringList c = {"NOM_COM",
                                  "TXT_COM",
                                  "CP_COM",
                                  "CD_INSEE_COM",
                                  "CD_DEPART",
                                  "NOM_DEPART",
                                  "NOM_MAIRE",
                                  "PRENOM_MAIRE",
                                  "CIVIL_MAIRE",
                                  "QUAL_MAIRE",
                                  "SEXE_MAIRE",
                                  "CD_RUE_MAIRIE",
                                  "NUM_RUE_MAIRIE",
                                  "CPLT_NUMRUE_MAIRIE",
                                  "NIV_CPLT_NUMRUE_MAIRIE",
                                  "TYPE_RUE_MAIRIE",
                                  "RUE_MAIRIE",
                                  "CPLT_RUE",
                                  "BP_MAIRIE",
                                  "CP_MAIRIE",
                                  "CEDEX_MAIRIE",
                                  "TEL_MAIRIE",
                                  "FAX_MAIRIE",
                                  "MAIL_MAIRIE",
                                  "TXT_BAS_PAGE",
                                  "TXT_HORAIRE",
                                  "LOGO",
                                  "LOGO_L1",
                                  "LOGO_L2",
                                  "LOGO_C1",
                                  "LOGO_C2"};
    return c;
}

} // namespace

void TMajJorvaneV4::FillStreetTypes(QStringList& list) {
    // The position is data: the old numeric code of a type is its index plus one, so RUE is 1, ROU
    // is 2 and CR is 18. Reordering or inserting an entry would make the conversions write the
    // wrong text. The part before the equals sign becomes the label code, the part after it is the
    // text stored in the address, street, site and mention values.
    list = {"RUE=rue",     "ROU=route",       "AV=avenue",   "BOU=boulevard", "IMP=impasse",
            "PLA=place",   "COU=cours",       "PAS=passage", "QUA=quai",      "CIT=cité",
            "ALL=allée",   "VOI=voie",        "CHE=chemin",  "LD=lieu-dit",   "SQU=square",
            "SEN=sentier", "LOT=lotissement", "CR=cour"};
}

// Maps an edition code made of exactly two parts to its specific value, or to an empty string when
// it does not qualify. N_EXT splits into N and EXT and gives EXTR_PRN; A_EXT has an unlisted first
// part and N_EXT_2 has three parts, so both give nothing. The comparison is case-sensitive.
QString TMajJorvaneV4::EditionSpecific(const QString& code) {
    const QStringList parts = code.split(u'_');
    static const QStringList firsts = {"D", "M", "N", "R", "TR", "PM", "LF", "CE", "DF"};
    if (parts.size() != 2 || !firsts.contains(parts[0]))
        return {};
    static const std::map<QString, QString> values = {{"EXT", "EXTR_PRN"},
                                                      {"EXTS", "EXTR_S_PRN"},
                                                      {"BUDC", "BULLET_PRN"},
                                                      {"BUDC1", "BULLET_S_PRN"},
                                                      {"CINT", "COPIE_INT_PRN"}};
    const auto it = values.find(parts[1]);
    return it == values.end() ? QString() : it->second;
}

// Rebuilds EC_EXPORT_INSEE from the bulletins already dispatched, with one export row for each
// dispatch date found in V_INSEE. It runs in three stages: empty the table, read the groups into
// memory, insert them. Returns 0, or 2 after any failure, in which case the table is emptied
// again.
quint8 TMajJorvaneV4::GetHistoINSEE_27() {
    const int row = AddStatusRow(QStringLiteral(" Récupération de l'historique INSEE"));
    SetRowProgress(row, 0);
    quint8 result = 0;
    // Called at the point of each failure, so that the error details go under this row before a
    // later statement runs.
    auto failed = [&] {
        AddErrorDetails(row);
        result = 2;
    };
    // Identifiers restart at 1 on every run, so rows left by an earlier attempt would share their
    // ID_EXPORT with the new ones.
    if (!ExecuteSql(QStringLiteral("Delete from EC_EXPORT_INSEE")))
        failed();
    trace(QStringLiteral("Historique INSEE - table historique vidée"));
    struct Dispatch {
        QString Date, Time, Count;
    };
    // The groups are held in memory so that the reading query is closed before the first insert
    // uses the same connection.
    std::vector<Dispatch> dates;
    if (result != 2) {
        // The view names its date and time columns differently under Access. The aliases and the
        // column order are the same in both statements, which lets the loop below read by position
        // whatever the engine. Rows without a date are left out, since the date is what identifies
        // a dispatch.
        const QString sql =
            Kind() == ado::tbAccess
                ? QStringLiteral("Select INSEE_DT as DTINSEE, min(INSEE_HR) as HREXPORT, "
                                 "count(*) as NBBULL From V_INSEE Where INSEE_DT is not null "
                                 "Group by INSEE_DT Order by INSEE_DT")
                : QStringLiteral("Select DTINSEE, min(HRINSEE) as HREXPORT, count(*) as NBBULL "
                                 "From V_INSEE Where DTINSEE is not null Group by DTINSEE Order "
                                 "by DTINSEE");
        trace(QStringLiteral("Historique INSEE - ") + sql);
        TRequete read(RunConnexion());
        read.SetSql(sql);
        read.ShowErrors = false;
        bool ok = false;
        {
            StatementGuard guard(RunConnexion());
            ok = read.Execute();
            guard.Done(ok);
        }
        if (!ok) {
            failed();
        } else {
            // Date and time are trimmed because they are inserted as they stand into fixed-width
            // columns of 8 and 4 characters.
            for (; !read.Eof(); read.Next())
                dates.push_back({read.FieldValueAt(0).toString().trimmed(),
                                 read.FieldValueAt(1).toString().trimmed(),
                                 read.FieldValueAt(2).toString()});
            read.Close();
        }
        trace(QStringLiteral("Historique INSEE - ") + QString::number(dates.size()) +
              QStringLiteral(" enregistrements trouvés"));
    }
    const int total = int(dates.size());
    for (int i = 0; i < total; ++i) {
        // Reading counts as the first half of the bar and inserting as the second. With 40 dates,
        // i = 20 gives (40 + 20) * 50 / 40 = 75. The division is reached only inside the loop,
        // hence never with a total of zero.
        if (i % 10 == 0) {
            SetRowProgress(row, (total + i) * 50 / total);
            pause(100);
        }
        const Dispatch& d = dates[size_t(i)];
        // The count was kept as text and goes through a double, so a driver that renders it with
        // decimals, such as 12.0, still gives 12.
        const int count = int(d.Count.toDouble());
        trace(QStringLiteral("Historique INSEE - #") + QString::number(i + 1) +
              QStringLiteral(" - ") + d.Date + QStringLiteral(" - ") + d.Time +
              QStringLiteral(" - ") + QString::number(count));
        // The dispatch date and time fill both the initial and the latest processing columns, as
        // the old data knows a single dispatch per date. A refused insert marks the step as failed
        // but does not leave the loop, so later refusals are reported too.
        if (!Execute(QStringLiteral("Insert into EC_EXPORT_INSEE (ID_EXPORT, DT_TRAITEMENT_INIT, "
                                    "HR_TRAITEMENT_INIT, DT_TRAITEMENT, HR_TRAITEMENT, "
                                    "NB_BULLETINS, STATUT) values (:pParam0, :pParam1, :pParam2, "
                                    ":pParam3, :pParam4, :pParam5, :pParam6)"),
                     {i + 1, d.Date, d.Time, d.Date, d.Time, count, 1}))
            failed();
    }
    if (result == 2) {
        // No partial history stays behind a failure.
        if (!ExecuteSql(QStringLiteral("Delete from EC_EXPORT_INSEE")))
            failed();
        trace(QStringLiteral("Historique INSEE - Erreur - table vidée"));
    }
    trace(QStringLiteral("Historique INSEE - Création historique terminée"));
    SetRowProgress(row, 100);
    SetRowResult(row, result);
    return result;
}

// Adds the text column and fills it from the numeric one, type by type. The old column is left in
// place: UpdateToVersion27 drops it at the very end. A row whose old code is outside the list gets
// no text. Running it again writes the same texts, so a repeated step does no harm to rows already
// converted.
quint8 TMajJorvaneV4::ConvertStreetTypeColumn(const QStringList& list, const QString& table,
                                              const QString& newColumn, const QString& oldColumn) {
    // Without the new column no update could succeed, so a failed addition ends the method before
    // the conversion row is opened.
    const quint8 added = AddColumn(table, newColumn, TdbType::VarCharType(255));
    if (added == 2)
        return 2;
    const int row =
        AddStatusRow(QStringLiteral(" Conversion des types de voie de la table ") + table);
    const QString update = QStringLiteral("update ") + table + QStringLiteral(" set ") + newColumn +
                           QStringLiteral(" = :pParam0 where ") + oldColumn +
                           QStringLiteral(" = :pParam1");
    // One parameter pair per type, in the order of the statement: text first, then old code. The
    // first entry, RUE=rue, gives rue and 1, which reads as "set the new column to rue where the
    // old one is 1".
    std::vector<QVariantList> types;
    // The code as a number: the script writes it bare, as it stood in the statement.
    for (int i = 0; i < list.size(); ++i)
        types.push_back({list[i].section(u'=', 1), double(i + 1)});
    // Together under the step's transaction; a refused batch, undone, goes again type by type so
    // that the refused one reports its own error.
    const int together = RunConnexion().Data && RunConnexion().Data->ADOCnx.inTransaction()
                             ? ExecuteRowsCounted(update, types)
                             : -1;
    // The messages and the last error of the refused batch are taken and dropped here. Otherwise
    // they would still be pending when the types are replayed one at a time, and could be reported
    // for a replay that succeeds.
    if (together == -2) {
        TStatementMessages::Take();
        TakeLastStatementError();
    }
    // Any negative count leads here, whether the batch was refused or not attempted. The first
    // refused type ends the conversion, with its own error under the row.
    if (together < 0) {
        for (const QVariantList& t : types)
            if (!Execute(update, t)) {
                AddErrorDetails(row);
                SetRowResult(row, 2);
                return 2;
            }
    }
    SetRowResult(row, 0);
    // Hands back the result of AddColumn rather than a plain 0, so that a non-failing result other
    // than 0 still reaches the caller's Combine.
    return added;
}

// Renames the mention columns whose code ends in TYPE_VOIE, then turns their numeric values into
// texts. Both parts share one transaction because the second depends on the identifiers collected
// by the first: once a column is renamed, the search no longer finds it, and a later run would
// leave its values as numbers.
quint8 TMajJorvaneV4::ConvertMentionStreetTypes(const QStringList& list) {
    const int row =
        AddStatusRow(QStringLiteral(" Mise à jour des types de voie pour les mentions"));
    jorvanev4::TTransaction tx(RunConnexion());
    quint8 result = 0;
    TRequete read(RunConnexion());
    // A column named in other letters is not renamed, nor are its values converted.
    read.SetSql(QStringLiteral("select ID_COLUMN, CD_COLUMN from EC_MENT_CDEF where ") +
                CaseSensitiveLikeText(QStringLiteral("CD_COLUMN"), QStringLiteral("like"),
                                      QStringLiteral("%TYPE_VOIE")) +
                QStringLiteral(" order by ID_COLUMN"));
    read.ShowErrors = false;
    bool ok = false;
    {
        StatementGuard guard(RunConnexion());
        ok = read.Execute();
        guard.Done(ok);
    }
    QStringList ids;
    if (!ok) {
        result = 2;
    } else {
        // The definitions are read to the end and the query closed before the updates, which
        // change the very column the query filters on.
        std::vector<std::pair<QVariant, QString>> fields;
        for (; !read.Eof(); read.Next())
            fields.emplace_back(read.FieldValue(QStringLiteral("ID_COLUMN")),
                                read.FieldValue(QStringLiteral("CD_COLUMN")).toString());
        read.Close();
        for (auto& [id, code] : fields) {
            QString renamed = code;
            // Only this part of the code changes: a code such as X_TYPE_VOIE becomes X_TYPE_RUE,
            // its prefix kept.
            renamed.replace(QStringLiteral("TYPE_VOIE"), QStringLiteral("TYPE_RUE"));
            if (!Execute(QStringLiteral("update EC_MENT_CDEF set CD_COLUMN = :pParam0 where "
                                        "ID_COLUMN = :pParam1"),
                         {renamed, id})) {
                result = 2;
                break;
            }
            // The identifier is reduced to a plain integer text, 12.0 becoming 12, because it is
            // joined into the IN lists below rather than bound as a parameter.
            ids << QString::number(qlonglong(id.toString().toDouble()));
        }
    }
    // With no column found there is nothing to convert, and an empty IN list would not be valid
    // SQL.
    if (result != 2 && !ids.isEmpty()) {
        const QString in = ids.join(u',');
        for (int i = 0; i < list.size(); ++i) {
            // Values that already hold a text are left alone. V_NUM is cleared in the same update,
            // so a converted value no longer matches on the following passes of the loop. For i =
            // 1, the values numbered 2 become route.
            if (!Execute(QStringLiteral("update EC_MENT_CDATA set V_STR = :pParam0, V_NUM = null "
                                        "where ID_COLUMN in (") +
                             in + QStringLiteral(") and V_NUM = :pParam1 and V_STR is null"),
                         {list[i].section(u'=', 1), i + 1})) {
                result = 2;
                break;
            }
        }
        // Codes start at 1, so 0 stands for no street type and matches nothing in the loop above.
        // Such values end with neither text nor number.
        if (result != 2 &&
            !ExecuteSql(QStringLiteral("update EC_MENT_CDATA set V_STR = null, V_NUM = null where "
                                       "ID_COLUMN in (") +
                        in + QStringLiteral(") and V_NUM = 0")))
            result = 2;
    }
    if (result == 2)
        AddErrorDetails(row);
    // The transaction is ended with the step's result, so that the renaming and the conversion of
    // the values share the same fate.
    tx.End(result);
    SetRowResult(row, result);
    return result;
}

// Rebuilds the VOIE label family from the same list as the conversions, so that the labels offered
// and the texts stored agree.
quint8 TMajJorvaneV4::AddStreetTypeLabels(const QStringList& list) {
    quint8 result = 0;
    // An existing family is deleted first; adding to it on a second run would otherwise duplicate
    // its labels.
    if (GetLabelFamilyId(RunConnexion(), QStringLiteral("VOIE")) > 0)
        Combine(result, DeleteLabelFamily(*this, QStringLiteral("VOIE")));
    Combine(result,
            AddLabelFamily(*this, QStringLiteral("VOIE"), QStringLiteral("Voie"), 0, true, false));
    std::vector<TLabel> labels;
    // The entry RUE=rue gives the label code RUE, the text rue and the number 1, the same number
    // as the old street code.
    for (int i = 0; i < list.size(); ++i)
        labels.push_back({QStringLiteral("VOIE"), list[i].section(u'=', 0, 0),
                          list[i].section(u'=', 1), QVariant(), i + 1, QVariant(), 0, 0, false, 0});
    Combine(result, AddLabels(*this, labels));
    return result;
}

// Adds EDT_SPECIF and fills it in two passes: one update for the codes beginning with LF_, then
// one update per code that EditionSpecific recognises. The order matters, as LF is also an
// accepted first part: LF_EXT first receives LF_PRN, then EXTR_PRN, which stands.
quint8 TMajJorvaneV4::SetEditionSpecifics() {
    if (AddColumn(QStringLiteral("EC_EDITIONS"), QStringLiteral("EDT_SPECIF"),
                  TdbType::VarCharType(100)) == 2)
        return 2;
    const int row = AddStatusRow(QStringLiteral(" Mise à jour des éditions spécifiques"));
    quint8 result = 0;
    // Editions whose code differs only by case are left alone on every engine.
    if (!ExecuteSql(QStringLiteral("update EC_EDITIONS set EDT_SPECIF = 'LF_PRN' where ") +
                    CaseSensitiveLike(QStringLiteral("CODE like 'LF_%'"), QStringLiteral("CODE"),
                                      QStringLiteral("LF_%")) +
                    QStringLiteral(" and CODE not in ('LF_ACCOMP', 'LF_CONVOC', 'LF_DEMAND')")))
        result = 2;
    TRequete read(RunConnexion());
    const auto code = [this](const char* pattern) {
        return CaseSensitiveLikeText(QStringLiteral("CODE"), QStringLiteral("like"),
                                     QString::fromLatin1(pattern));
    };
    // This search is only a first sieve on the ending of the code. EditionSpecific makes the exact
    // choice afterwards, on the first part as well.
    read.SetSql(QStringLiteral("select CODE from EC_EDITIONS where ") + code("%_EXT") +
                QStringLiteral(" or ") + code("%_EXTS") +
                QStringLiteral(" or CODE in ('D_BUDC', 'D_BUDC1') or ") + code("%_CINT"));
    read.ShowErrors = false;
    bool ok = false;
    {
        StatementGuard guard(RunConnexion());
        ok = read.Execute();
        guard.Done(ok);
    }
    QStringList codes;
    if (!ok) {
        result = 2;
    } else {
        for (; !read.Eof(); read.Next())
            codes << read.FieldValueAt(0).toString();
        read.Close();
    }
    for (const QString& code : codes) {
        const QString value = EditionSpecific(code);
        // A code that passed the search but has an unlisted first part or more than two parts
        // keeps the value it had.
        if (value.isEmpty())
            continue;
        if (!Execute(QStringLiteral("update EC_EDITIONS set EDT_SPECIF = :pParam0 where CODE = "
                                    ":pParam1"),
                     {value, code}))
            result = 2;
    }
    if (result == 2)
        AddErrorDetails(row);
    SetRowResult(row, result);
    return result;
}

// Builds the view's select in three blocks: three identifiers, the 31 site columns and five
// application columns, 39 in all. SitesView declares its names in the same order, and the two
// methods must be changed together.
QString TMajJorvaneV4::GetSitesViewSql() {
    QStringList items{QStringLiteral("S.ID_SITE AS ID_SITE"),
                      QStringLiteral("A.ID_APPLI AS ID_APPLI"),
                      QStringLiteral("S.CODE AS CODE_SITE")};
    for (const QString& c : siteColumns())
        items << QStringLiteral("S.") + c + QStringLiteral(" AS ") + c;
    items << QStringLiteral("A.CODE AS CODE_APPLI") << QStringLiteral("A.NOM AS NOM_APPLI")
          << QStringLiteral("A.PROG AS EXE_APPLI") << QStringLiteral("A.VERSION_PRG AS VPRG_APPLI")
          << QStringLiteral("A.VERSION_BD AS VBD_APPLI");
    // The suite's applications serve every site: each site is paired with every application
    // row, and a site stays in the view when the table holds none (one ANSI form for all kinds).
    const QString from = QStringLiteral(" FROM VQ_SITE S LEFT JOIN VQ_APPLI A ON 1 = 1");
    // With two sites and three application rows the join yields six rows; with no application row
    // it yields two, their application columns null.
    return QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) + from;
}

TView TMajJorvaneV4::SitesView() {
    TView v(QStringLiteral("SITES"));
    // These names repeat, in order, the aliases given by GetSitesViewSql.
    QStringList columns{QStringLiteral("ID_SITE"), QStringLiteral("ID_APPLI"),
                        QStringLiteral("CODE_SITE")};
    columns << siteColumns();
    columns << QStringLiteral("CODE_APPLI") << QStringLiteral("NOM_APPLI")
            << QStringLiteral("EXE_APPLI") << QStringLiteral("VPRG_APPLI")
            << QStringLiteral("VBD_APPLI");
    v.AddColumns(columns);
    v.SetSelect(GetSitesViewSql());
    return v;
}

// Runs the step to version 27. Most parts run even after an earlier one has failed, their results
// being gathered by Combine, so one run reports as many errors as it can. Two parts require that
// nothing has failed: the access-rights version and the removal of the old columns.
quint8 TMajJorvaneV4::UpdateToVersion27() {
    const int heading = BeginStep(27);
    quint8 result = 0;
    // The bar stops moving at the first failure, although the work goes on.
    auto advance = [&](int share) {
        if (result != 2)
            AddProgress(share);
    };
    const QString n10 = TdbType::NumberType(10);
    TTable exports(QStringLiteral("EC_EXPORT_INSEE"));
    exports.AddColumnConstraint(QStringLiteral("ID_EXPORT"), n10, QStringLiteral("NOT NULL"));
    exports.AddColumn(QStringLiteral("NOM_FICHIER_XML"), TdbType::VarCharType(150));
    exports.AddColumn(QStringLiteral("CHEMIN_FICHIER_XML"), TdbType::VarCharType(150));
    exports.AddColumn(QStringLiteral("TAILLE_FICHIER_XML"), TdbType::NumberType(7));
    // The prefix sets the width: DT_ENVOI takes 8 characters for a date, HR_ENVOI takes 4 for a
    // time.
    for (const char* c : {"DT_TRAITEMENT_INIT", "HR_TRAITEMENT_INIT", "DT_TRAITEMENT",
                          "HR_TRAITEMENT", "DT_ENVOI", "HR_ENVOI"})
        exports.AddColumn(QString::fromLatin1(c),
                          TdbType::CharType(QByteArray(c).startsWith("DT") ? 8 : 4));
    exports.AddColumn(QStringLiteral("STATUT"), TdbType::NumberType(1));
    exports.AddColumn(QStringLiteral("NB_BULLETINS"), n10);
    exports.AddColumn(QStringLiteral("CODE_ERREUR"), TdbType::NumberType(5));
    exports.AddColumn(QStringLiteral("EXPORTS_DEPENDANTS"), TdbType::NumberType(1));
    exports.AddColumn(QStringLiteral("ID_EXPORT_REINTEGRATION"), n10);
    exports.AddColumn(QStringLiteral("RAPPORT_PDF"), TdbType::BlobType());
    exports.SetStorage(QStringLiteral("100K"), QStringLiteral("100K"), QStringLiteral("0"));
    Combine(result, CreateTable(exports));
    advance(1);
    // Comes after the table's creation, since it empties and fills that table.
    Combine(result, GetHistoINSEE_27());
    QStringList streets;
    FillStreetTypes(streets);
    // Used twice, for the conversions here and for dropping the old columns at the end, so an
    // entry added to the list is both converted and removed.
    struct Conversion {
        const char* Table;
        const char* New;
        const char* Old;
    };
    static const std::vector<Conversion> conversions = {
        {"EC_ADRESSE", "TYPE_RUE", "ID_TYPE_RUE"},
        {"EC_RUE", "TYPE_U", "ID_TYPE_U"},
        {"VQ_SITE", "TYPE_RUE_MAIRIE", "ID_TYPE_RUE_MAIRIE"}};
    for (const Conversion& c : conversions) {
        Combine(result,
                ConvertStreetTypeColumn(streets, QString::fromLatin1(c.Table),
                                        QString::fromLatin1(c.New), QString::fromLatin1(c.Old)));
        advance(1);
    }
    Combine(result, ConvertMentionStreetTypes(streets));
    advance(1);
    Combine(result, AddStreetTypeLabels(streets));
    advance(1);
    // Comes after the conversion of VQ_SITE, because the view selects TYPE_RUE_MAIRIE, which that
    // conversion adds.
    Combine(result, DropViewIfPresent(QStringLiteral("SITES")));
    Combine(result, CreateView(SitesView()));
    advance(10);
    Combine(result, AddColumn(QStringLiteral("EC_MENTIONS"), QStringLiteral("TRANSMETTEUR"),
                              TdbType::VarCharType(100)));
    advance(1);
    Combine(result, SetEditionSpecifics());
    advance(1);
    Combine(result, AddColumn(QStringLiteral("EC_PERS_ACTE"), QStringLiteral("TYPE_SEP_MATR"),
                              TdbType::NumberType(1)));
    advance(1);
    Combine(result, AddColumn(QStringLiteral("EC_OEC"), QStringLiteral("PRENOM_AVT_VIRG"),
                              TdbType::VarCharType(100)));
    advance(1);
    Combine(result, AddColumn(QStringLiteral("EC_DECLARANT"), QStringLiteral("PRENOM_AVT_VIRG"),
                              TdbType::VarCharType(100)));
    advance(1);
    Combine(result,
            InstallQueryPackageIfShipped(*this, QStringLiteral("Datas\\Jorvane_042500.maj")));
    advance(10);
    NextStatement();
    SetProgress(100);
    if (result != 2) {
        const int row = AddStatusRow(QStringLiteral(" Mise à jour de la version de la gestion des "
                                                    "droits"));
        // The row of the access-rights product is moved forward only when the whole step has
        // succeeded so far, so its version does not announce a half-finished database.
        const bool done = ExecuteSql(QStringLiteral("update VQ_APPLI set VERSION_PRG = "
                                                    "'01.01.00', VERSION_BD = '02' where CODE = "
                                                    "'GDA'"));
        if (!done)
            AddErrorDetails(row);
        SetRowResult(row, done ? 0 : 2);
        Combine(result, done ? 0 : 2);
    }
    // The old codes go last, once every conversion from them and the access-rights version have
    // succeeded: a failed run keeps what the next one converts from.
    if (result != 2)
        for (const Conversion& c : conversions)
            Combine(result, DropColumn(QString::fromLatin1(c.Table), QString::fromLatin1(c.Old)));
    return EndStep(heading, result, 27);
}

} // namespace dbupgrade
