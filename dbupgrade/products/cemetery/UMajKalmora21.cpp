// Steps to versions 21 to 27 of the cemetery updater.
#include "UCimSql.h"
#include "UConnexion.h"
#include "UDbType.h"
#include "UKalmoraTraiteInhAndExh.h"
#include "UMajKalmora.h"
#include "URequete.h"
#include "URunConnexion.h"

#include <algorithm>

namespace dbupgrade {

namespace {
const QString printer = QStringLiteral("Imprimante par défaut");
const QString tray = QStringLiteral("Bac par défaut");

// Each old value of the column given its code.
bool rewriteSchemaCodes(TMaj& maj, const QString& table, const QString& column,
                        const std::vector<std::pair<QString, QString>>& codes) {
    // Table and column names are joined into the SQL as they stand, so callers must pass fixed
    // names. Old values and codes travel as parameters and may hold quotes or blanks. An empty
    // list of codes sends no statement and returns true.
    const QString head = QStringLiteral("update ") + table + QStringLiteral(" set ") + column;
    // Access gets one statement for each pair, so a row rewritten by one can be matched by a later
    // one. With 'A' to 'BB' run before 'BB' to 'CCDD', a row holding 'A' would end as 'CCDD'.
    // Callers must order the pairs so that no code equals an old value still to come.
    if (cim::IsAccess(maj.Kind())) {
        bool ok = true;
        // The code is listed first because pParam0 is the new value and pParam1 the one searched
        // for. Execute stands to the left of ok, so the remaining pairs still run after a failure
        // and the failure is kept.
        for (const auto& [old, code] : codes)
            ok = maj.Execute(head + QStringLiteral(" = :pParam0 where ") + column +
                                 QStringLiteral(" = :pParam1"),
                             {code, old}) &&
                 ok;
        return ok;
    }
    // Many values a statement, each row rewritten once from the value it had: one read of the
    // table for a part of the values rather than one for each.
    constexpr size_t perStatement = 100;
    bool ok = true;
    // With 250 pairs the ranges are 0 to 99, 100 to 199 and 200 to 249. A later statement sees
    // what an earlier one wrote, so the order of the pairs still matters from one group to the
    // next.
    for (size_t at = 0; at < codes.size(); at += perStatement) {
        QString cases;
        QStringList places;
        QVariantList values;
        const size_t end = std::min(codes.size(), at + perStatement);
        for (size_t i = at; i < end; ++i) {
            // Parameter numbers come from the size of values before the two entries are appended,
            // which keeps number and place in step. For two pairs the case uses pParam0 to pParam3
            // and the list below it pParam4 and pParam5, so a full group binds 300 values.
            cases += QStringLiteral(" when :pParam%1 then :pParam%2")
                         .arg(values.size())
                         .arg(values.size() + 1);
            values << codes[i].first << codes[i].second;
        }
        for (size_t i = at; i < end; ++i) {
            places << QStringLiteral(":pParam%1").arg(values.size());
            values << codes[i].first;
        }
        // A case without else gives null for a value it does not know. The where clause keeps such
        // rows out of the update, so it must name exactly the old values of the case.
        ok = maj.Execute(head + QStringLiteral(" = case ") + column + cases +
                             QStringLiteral(" end where ") + column + QStringLiteral(" in (") +
                             places.join(QStringLiteral(", ")) + u')',
                         values) &&
             ok;
    }
    return ok;
}
} // namespace

quint8 TMajKalmora::ResizeApplicationColumns() {
    if (!cim::IsOracle(Kind()))
        return 0;
    quint8 r = 0;
    for (const auto& [c, t] :
         std::vector<std::pair<QString, QString>>{{"APPLI_AP", "VARCHAR2(50)"},
                                                  {"DESAPPLI_AP", "VARCHAR2(255)"},
                                                  {"NOM_EXE", "VARCHAR2(255)"},
                                                  {"CLE_AP", "VARCHAR2(50)"},
                                                  {"VERSION_PRG", "VARCHAR2(10)"}})
        Combine(r, ModifyColumnType(QStringLiteral("APPLI"), c, t));
    // Trimming comes after the type changes, since a fixed-width column would pad the values with
    // blanks again. A failed type change skips it. A failed trim is combined as 1, not as the 2
    // that callers test for.
    if (r != 2 && !ExecuteSql(QStringLiteral(
                      "update APPLI set APPLI_AP = RTrim(APPLI_AP), DESAPPLI_AP = "
                      "RTrim(DESAPPLI_AP), NOM_EXE = RTrim(NOM_EXE), CLE_AP = RTrim(CLE_AP), "
                      "VERSION_PRG = RTrim(VERSION_PRG)")))
        Combine(r, 1);
    return r;
}

quint8 TMajKalmora::ChangeFamilySituationType() {
    if (!cim::IsAccess(Kind()))
        return 0;
    return ModifyColumnType(QStringLiteral("KM_MVT"), QStringLiteral("T_SITFAM_M"),
                            QStringLiteral("Integer"));
}

// One row of type ENT is enough to count the whole step as done: it returns 0 before the inserts
// and before the update of KM_ADR.
quint8 TMajKalmora::AddCompanyTypes() {
    TRequete q(RunConnexion());
    q.SetSql(QStringLiteral("select * from KM_LIBELLES where TYPE_LIB = :pTYPE_LIB"));
    q.SetParam(QStringLiteral("pTYPE_LIB"), QStringLiteral("ENT"));
    if (!cim::Run(q))
        return 2;
    if (!q.Eof())
        return 0;
    const QStringList labels = {QStringLiteral("Ambulances"), QStringLiteral("Marbrerie"),
                                QStringLiteral("Pompes Funèbres"), QStringLiteral("Autres")};
    // The place in the list makes the code: 'Ambulances' becomes ENT01 and 'Autres', the fourth,
    // ENT04. The update that follows moves addresses from 'ENTR' to ENT04, so reordering the
    // labels would send them to another type.
    for (int i = 0; i < labels.size(); ++i)
        if (!Execute(
                QStringLiteral("insert into KM_LIBELLES (CODE_LIB, TYPE_LIB, CHAMP1_LIB) values "
                               "(:pParam0, :pParam1, :pParam2)"),
                {QStringLiteral("ENT0") + QString::number(i + 1), QStringLiteral("ENT"),
                 labels[i]}))
            return 2;
    return StatementResult(
        ExecuteSql(QStringLiteral("update KM_ADR set FAM_A = 'ENT04' where FAM_A = 'ENTR'")));
}

quint8 TMajKalmora::ChangeLogoType() {
    if (!cim::IsAccess(Kind()))
        return 0;
    return StatementResult(
        ExecuteSql(QStringLiteral("alter table KM_PARAM alter column LOGO_IMG oleobject")));
}

// Copies three columns of an exhumation back to the burial whose CD_I_ORIG equals its CD_I. Joined
// updates are not written alike on the databases, hence a form for each, with one common filter.
quint8 TMajKalmora::RestoreBurialDatesFromExhumations() {
    // The three forms below share this filter, so each must name KM_EXH as e. Dates are compared
    // as text; eight blanks or eight zeros count as no date. A null DT_EXH_E also drops the
    // exhumation, because a comparison with null is not true.
    const QString set = QStringLiteral(
        "e.DT_INH_E >= e.DT_EXH_E and e.DT_INH_E is not NULL and e.DT_INH_E <> '        ' and "
        "e.DT_INH_E <> '00000000'");
    QString sql;
    if (cim::IsOracle(Kind())) {
        // Max brings several exhumations of one burial down to one value, since a subquery in set
        // that returns two rows is an error. The outer where keeps burials without a qualifying
        // exhumation from being set to null.
        sql =
            QStringLiteral(
                "update KM_INH i2 set i2.DT_INH_I = (select Max(e.DT_INH_E) from KM_EXH e where "
                "e.CD_I = i2.CD_I_ORIG), i2.DT_INH_T_I = (select Max(e.DT_INH_T_E) from KM_EXH e "
                "where e.CD_I = i2.CD_I_ORIG), i2.HR_INH_I = (select Max(e.HR_INH_E) from KM_EXH e "
                "where e.CD_I = i2.CD_I_ORIG) where i2.CD_I_ORIG in(select e.CD_I from KM_EXH e "
                "where ") +
            set + u')';
    } else if (cim::IsAccess(Kind())) {
        sql = QStringLiteral(
                  "update KM_INH i2, KM_EXH e set i2.DT_INH_I = e.DT_INH_E, i2.DT_INH_T_I = "
                  "e.DT_INH_T_E, i2.HR_INH_I = e.HR_INH_E where i2.CD_I_ORIG = e.CD_I and ") +
              set;
    } else {
        // The joined update in the standard form: columns of the updated table unqualified, the
        // exhumation joined in FROM (SQLite and PostgreSQL both take it).
        sql = QStringLiteral(
                  "update KM_INH set DT_INH_I = e.DT_INH_E, DT_INH_T_I = e.DT_INH_T_E, "
                  "HR_INH_I = e.HR_INH_E from KM_EXH e where KM_INH.CD_I_ORIG = e.CD_I and ") +
              set;
        // Burials that already hold their dates are left as they are: PostgreSQL would write
        // each again, with every index of the table.
        if (cim::IsPostgres(Kind()))
            sql += QStringLiteral(
                " and (KM_INH.DT_INH_I, KM_INH.DT_INH_T_I, KM_INH.HR_INH_I) is distinct from "
                "(e.DT_INH_E, e.DT_INH_T_E, e.HR_INH_E)");
    }
    // On PostgreSQL the text ends with a test by is distinct from, which treats null as a value. A
    // burial whose dates are null still differs from its exhumation and is written, where a plain
    // "not equal" would give unknown and leave it out.
    return StatementResult(ExecuteSql(sql));
}

// The version steps share one frame: BeginStep gives a row, r gathers the results through Combine,
// and EndStep receives both. Here a failed task does not stop the next, so a task can meet a
// database where an earlier one failed.
quint8 TMajKalmora::UpdateToVersion21() {
    const int row = BeginStep();
    quint8 r = 0;
    Combine(r, ResizeApplicationColumns());
    if (r != 2)
        SetProgress(10);
    Combine(r, ChangeFamilySituationType());
    if (r != 2)
        SetProgress(10);
    Combine(r, InstallProductIfAbsent(QStringLiteral("RQ")));
    Progress(r, 20);
    Combine(r, InstallQueryPackage(QStringLiteral("Datas\\Kalmora_21.maj")));
    Progress(r, 20);
    Combine(r, AddCompanyTypes());
    Progress(r, 10);
    Combine(r, ChangeLogoType());
    Progress(r, 10);
    Combine(r, RestoreBurialDatesFromExhumations());
    Progress(r, 20);
    return EndStep(row, r);
}

// Version 23 builds on two of these columns: it fills T_DECEDE_M of KM_MVT and drops RETRO_OPT
// again.
quint8 TMajKalmora::UpdateToVersion22() {
    const int row = BeginStep();
    quint8 r = 0;
    Combine(r, ModifyColumnType(QStringLiteral("KM_MVT"), QStringLiteral("T_NUM_RUE_M"),
                                cim::TextType(Kind(), 15)));
    Progress(r, 25);
    Combine(r, AddColumn(QStringLiteral("KM_MVT"), QStringLiteral("T_DECEDE_M"),
                         TdbType::IntegerType()));
    Progress(r, 25);
    Combine(r, AddColumn(QStringLiteral("KM_TIT_MULT"), QStringLiteral("T_DECEDE_M"),
                         TdbType::IntegerType()));
    Progress(r, 25);
    Combine(r, AddColumn(QStringLiteral("KM_PARAM"), QStringLiteral("RETRO_OPT"),
                         TdbType::IntegerType()));
    Progress(r, 25);
    return EndStep(row, r);
}

quint8 TMajKalmora::UpdateToVersion23() {
    const int row = BeginStep();
    quint8 r = 0;
    Combine(r, InstallQueryPackage(QStringLiteral("Datas\\Kalmora_23.maj")));
    Progress(r, 20);
    Combine(r, AddColumn(QStringLiteral("KM_COMPL"), QStringLiteral("DECEDE_CPL"),
                         TdbType::IntegerType()));
    // DECEDE_CPL must exist before it can be filled, hence the test of r. Only nulls are set to 0,
    // so a repeated run keeps values entered since. Each result has its own variable so that a
    // failed first update does not skip the second.
    if (r != 2) {
        const bool a = ExecuteSql(
            QStringLiteral("update KM_COMPL set DECEDE_CPL = 0 where DECEDE_CPL is null"));
        const bool b =
            ExecuteSql(QStringLiteral("update KM_MVT set T_DECEDE_M = 0 where T_DECEDE_M is null"));
        Combine(r, StatementResult(a && b));
    }
    Progress(r, 10);
    // The two rows are deleted before they are inserted, so running the step again leaves one of
    // each. If the delete fails the inserts are left out, as they could double rows still there.
    if (ExecuteSql(QStringLiteral(
            "delete from KM_DIV where CODE in ('TARIF_ECHEANCE', 'COURRIER_CONTACT')"))) {
        const bool a =
            ExecuteSql(QStringLiteral("insert into KM_DIV (CODE, VALEUR, TYPE, ANNEE, NUMERO) "
                                      "values('TARIF_ECHEANCE', '1', '', 0, 0)"));
        const bool b =
            ExecuteSql(QStringLiteral("insert into KM_DIV (CODE, VALEUR, TYPE, ANNEE, NUMERO) "
                                      "values('COURRIER_CONTACT', '1', '', 0, 0)"));
        Combine(r, StatementResult(a && b));
    } else {
        Combine(r, 2);
    }
    Progress(r, 10);
    Combine(r, DropColumn(QStringLiteral("KM_PARAM"), QStringLiteral("RETRO_OPT")));
    Progress(r, 10);
    return EndStep(row, r);
}

quint8 TMajKalmora::UpdateToVersion24() {
    const int row = BeginStep();
    quint8 r = 0;
    if (ExecuteSql(QStringLiteral("update KM_CO set NUMTIT_C = ") +
                   cim::Upper(Kind(), QStringLiteral("NUMTIT_C"))))
        AddProgress(50);
    else
        r = 2;
    // The second table is touched only if the first one worked. Each is worth 50, which together
    // make 100.
    if (r != 2) {
        if (ExecuteSql(QStringLiteral("update KM_MVT set NUMTIT_M = ") +
                       cim::Upper(Kind(), QStringLiteral("NUMTIT_M"))))
            AddProgress(50);
        else
            r = 2;
    }
    return EndStep(row, r);
}

// The repair runs only once DIM_I has its new type. The shares make 100: 5 for the column and the
// 95 handed to repair.Run.
quint8 TMajKalmora::UpdateToVersion25() {
    TKalmoraTraiteInhAndExh repair(this);
    const int row = BeginStep();
    quint8 r = 0;
    Combine(r, ModifyColumnType(QStringLiteral("KM_INH"), QStringLiteral("DIM_I"),
                                TdbType::VarCharType(50)));
    Progress(r, 5);
    if (r != 2)
        Combine(r, repair.Run(5, 95));
    return EndStep(row, r);
}

quint8 TMajKalmora::UpdateToVersion26() {
    const int row = BeginStep();
    quint8 r = 0;
    Combine(r, AddColumn(QStringLiteral("KM_DOC_EMPL"), QStringLiteral("CHEMIN_D"),
                         TdbType::VarCharType(150)));
    Progress(r, 10);
    // Apostrophes inside the SQL text are doubled, as in l''exhumation. The nine statements give
    // 10 each, which with the 10 of the new column makes 100.
    const QStringList statements = {
        QStringLiteral("update Q_QUESTION set QUEST_QUES = 'Date de crémation du corps ?' where "
                       "TYPE_QUES = '6' and NUM_QUES = 35"),
        QStringLiteral("update Q_QUESTION set QUEST_QUES = 'Heure de crémation du corps ?' where "
                       "TYPE_QUES = '6' and NUM_QUES = 36"),
        QStringLiteral("update Q_QUESTION set QUEST_QUES = 'Lieu de crémation du corps ?' where "
                       "TYPE_QUES = '6' and NUM_QUES = 37"),
        QStringLiteral("update Q_QUESTION set QUEST_QUES = 'Destination suite à l''exhumation avec "
                       "crémation du corps ?' where TYPE_QUES = '7' and NUM_QUES = 26"),
        QStringLiteral("update Q_INHUMATION set QUEST_INH = 'Date de crémation du corps ?' where "
                       "NUM_QUES_INH = 35"),
        QStringLiteral("update Q_INHUMATION set QUEST_INH = 'Heure de crémation du corps ?' where "
                       "NUM_QUES_INH = 36"),
        QStringLiteral("update Q_INHUMATION set QUEST_INH = 'Lieu de crémation du corps ?' where "
                       "NUM_QUES_INH = 37"),
        QStringLiteral("update Q_EXHUMATION set QUEST_EXH = 'Destination suite à l''exhumation "
                       "avec crémation du corps ?' where NUM_QUES_EXH = 26"),
        QStringLiteral("update Q_EXHUMATION set REP_EXH = 'Crémation' where NUM_QUES_EXH = 24 and "
                       "REP_EXH = 'Incinération'")};
    for (int i = 0; i < statements.size(); ++i) {
        // Index 3 is the Q_QUESTION text for TYPE_QUES '7'. It is left out once something in this
        // step has failed, while the other statements are tried regardless. The test goes by
        // position, so a statement put in ahead of it must move the number.
        if (i == 3 && r == 2)
            continue;
        if (ExecuteSql(statements[i]))
            AddProgress(10);
        else
            r = 2;
    }
    return EndStep(row, r);
}

// Replaces old schema values with codes of two characters a position. The three columns must be
// wide enough first, which UpdateToVersion27 sees to just before the call. Version 29 later reads
// the result two characters at a time.
quint8 TMajKalmora::ConvertSchemaCodes() {
    // The old values are looked up by value: without these, every statement reads the whole
    // table.
    const cim::WorkIndexes work(*this, {{"IDX_CIM27_SCHEMA_I", "KM_INH", "SCHEMA_I"},
                                        {"IDX_CIM27_SCHEMA_C", "KM_CO", "SCHEMA_C"},
                                        {"IDX_CIM27_SCHEMA_V", "KM_CAVPROV", "SCHEMA_V"}});
    cim::Transaction tx(RunConnexion());
    quint8 r = 0;
    // Burials: two positions. A code is longer than any old value: none is taken for one.
    {
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral("select distinct SCHEMA_I from KM_INH where SCHEMA_I is not null"));
        std::vector<std::pair<QString, QString>> codes;
        if (!cim::Run(q)) {
            r = 2;
        } else {
            for (; !q.Eof(); q.Next()) {
                // The value is kept untrimmed because the update searches for it as it was read. A
                // blank one is skipped and its rows stay as they are.
                const QString old = q.FieldValue(QStringLiteral("SCHEMA_I")).toString();
                if (!old.trimmed().isEmpty())
                    codes.emplace_back(old, SchemaCharToCode(old, 1) + SchemaCharToCode(old, 2));
            }
            // The pairs are gathered in full and the query closed before the table it reads is
            // rewritten.
            q.Close();
            if (!rewriteSchemaCodes(*this, QStringLiteral("KM_INH"), QStringLiteral("SCHEMA_I"),
                                    codes))
                r = 2;
        }
        Progress(r, 4);
    }
    // Concessions and temporary vaults: every position, the longest values first so that a
    // converted value (twice as long) is never taken for an old one.
    for (const auto& [table, column] : std::vector<std::pair<QString, QString>>{
             {"KM_CO", "SCHEMA_C"}, {"KM_CAVPROV", "SCHEMA_V"}}) {
        TRequete q(RunConnexion());
        // The length is selected as well as sorted on, since databases such as PostgreSQL and
        // Oracle want the order by expressions of a select distinct in its list. The descending
        // order works like this: a value of three characters becomes six, and old values of six
        // have been replaced by then.
        q.SetSql(QStringLiteral("select distinct ") + column + QStringLiteral(", ") +
                 cim::Length(Kind(), column) + QStringLiteral(" as LEN_SCHEMA from ") + table +
                 QStringLiteral(" where ") + column + QStringLiteral(" is not null order by ") +
                 cim::Length(Kind(), column) + QStringLiteral(" desc"));
        std::vector<std::pair<QString, QString>> codes;
        if (!cim::Run(q)) {
            r = 2;
        } else {
            for (; !q.Eof(); q.Next()) {
                const QString old = q.FieldValue(column).toString();
                if (old.trimmed().isEmpty())
                    continue;
                QString code;
                for (int i = 1; i <= old.size(); ++i)
                    code += SchemaCharToCode(old, i);
                codes.emplace_back(old, code);
            }
            q.Close();
            if (!rewriteSchemaCodes(*this, table, column, codes))
                r = 2;
        }
        // The shares add up to 10: 4 for burials, 4 for concessions and the 2 added at the end.
        // Temporary vaults bring none of their own.
        if (table == u"KM_CO")
            Progress(r, 4);
    }
    tx.End(r);
    if (r != 2)
        AddProgress(2);
    return r;
}

// With no failure and RQ_FIC present, the shares reach 100: 5 for the first column changes, 35 for
// the repair, 50 for the tasks in between and 10 from ConvertSchemaCodes.
quint8 TMajKalmora::UpdateToVersion27() {
    TKalmoraTraiteInhAndExh repair(this);
    const int row = BeginStep();
    quint8 r = 0;
    Combine(r, ResizeApplicationColumns());
    Combine(r, ModifyColumnType(QStringLiteral("KM_INH"), QStringLiteral("DIM_I"),
                                TdbType::VarCharType(50)));
    Progress(r, 5);
    if (r != 2)
        Combine(r, repair.Run(5, 35));
    const QString co = QStringLiteral("KM_CO");
    Combine(r, AddColumn(co, QStringLiteral("DANGER_C"), TdbType::CharType(1)));
    Combine(r, AddColumn(co, QStringLiteral("NBREL_DANGER_C"), TdbType::NumberType(2)));
    Combine(r, StatementResult(ExecuteSql(QStringLiteral("update KM_CO set NBREL_DANGER_C = 0"))));
    Combine(r, AddColumn(co, QStringLiteral("DECISION_DANGER_C"), TdbType::VarCharType(250)));
    Combine(r, AddColumn(co, QStringLiteral("MOTIF_DANGER_C"), TdbType::VarCharType(250)));
    Progress(r, 5);
    // The codes COURRIERD, COURRIERD1 and COURRIERD2 run parallel to the templates TXTRELDANG,
    // TXTRELDANG1 and TXTRELDANG2 below.
    Combine(r, AddReport(QStringLiteral("Concession dangereuse - Courrier"),
                         QStringLiteral("EcourrDangereuse.eta"), printer, "1", tray, 1, "E",
                         "DIVERS", "COURRIER", "1", "COURRIERD", "1", "1"));
    Combine(r, AddReport(QStringLiteral("Concession dangereuse - Avis de relance 1"),
                         QStringLiteral("EcourrDangereuse1.eta"), printer, "1", tray, 1, "E",
                         "DIVERS", "COURRIER", "1", "COURRIERD1", "1", "1"));
    Combine(r, AddReport(QStringLiteral("Concession dangereuse - Avis de relance 2"),
                         QStringLiteral("EcourrDangereuse2.eta"), printer, "1", tray, 1, "E",
                         "DIVERS", "COURRIER", "1", "COURRIERD2", "1", "1"));
    Progress(r, 5);
    // Builds the text of a letter, one list entry a line, with empty entries as blank lines.
    // reminder changes a single paragraph, so both reminder templates get the same text. The marks
    // in angle brackets are passed on as written; nothing here replaces them.
    auto letter = [](bool reminder) {
        QStringList l{
            QStringLiteral("<DIVERS : DESTINATAIRE>,"),
            QString(),
            QStringLiteral("<TAB>Vous êtes ayant-droit de la place n°<CONCESSION : N° DE TITRE>, "
                           "<EMPLACEMENT : SUB-DIVISIONS> située dans le cimetière <EMPLACEMENT : "
                           "CIMETIERE>."),
            QString(),
            reminder ? QStringLiteral(
                           "<TAB>J'ai l'honneur de vous rappeler que la concession présente un "
                           "danger pour le motif suivant :")
                     : QStringLiteral(
                           "<TAB>J'ai pu constater que la concession présente un danger pour le "
                           "motif suivant :"),
            QStringLiteral("<CONCESSION : MOTIF CONCESSION DANGEREUSE>"),
            QString(),
            QStringLiteral(
                "<TAB>Or, l'article 14 du Règlement Général des Cimetières stipule que la "
                "\"stabilité des monuments relève de la seule et unique responsabilité des "
                "concessionnaires\"."),
            QString(),
            QStringLiteral(
                "<TAB>Je vous demande donc de bien vouloir venir constater ces faits, et de faire "
                "procéder aux travaux nécessaires dans les plus brefs délais. Dans le cas où vous "
                "seriez dans l'impossibilité de vous déplacer, je vous remercie de bien vouloir "
                "nous contacter."),
            QString(),
            QStringLiteral(
                "<TAB>Je reste à votre disposition pour tous renseignements complémentaires, et "
                "vous prie d'agréer <DIVERS : DESTINATAIRE>, l'expression de mes salutations "
                "distinguées.")};
        return l.join(QStringLiteral("\r\n"));
    };
    Combine(r, AddLetterTemplate(QStringLiteral("TXTRELDANG"), letter(false)));
    Combine(r, AddLetterTemplate(QStringLiteral("TXTRELDANG1"), letter(true)));
    Combine(r, AddLetterTemplate(QStringLiteral("TXTRELDANG2"), letter(true)));
    Progress(r, 10);
    const std::vector<std::pair<QString, QString>> letterRights = {
        {"CIM_1500", "Courriers"},
        {"CIM_1501", "Courriers - Impressions"},
        {"CIM_1502", "Courriers - RAZ d'une relance"},
        {"CIM_1503", "Courriers - RAZ de toutes les relances"}};
    // The rights are created in a first pass and granted in a second, so a grant comes after the
    // creation of its right.
    for (const auto& [code, label] : letterRights)
        Combine(r, AddRight(code, label));
    for (const auto& [code, label] : letterRights)
        Combine(r, AddRightToOwnGroups(QStringLiteral("CIM_ADMIN"), code));
    if (r != 2) {
        Combine(r, StatementResult(ExecuteSql(QStringLiteral(
                       "delete from ELEMENTS where APPLI_NI in ('CIM_0412', 'CIM_0413')"))));
        Progress(r, 5);
    }
    for (const QString& c : {QStringLiteral("KM_CO.CLE_EMPL"), QStringLiteral("KM_TRAV.CLE_EMPL"),
                             QStringLiteral("KM_TRAV.CD_I")})
        Combine(r, ModifyColumnType(c.section(u'.', 0, 0), c.section(u'.', 1),
                                    cim::LongTextType(Kind())));
    Progress(r, 5);
    Combine(r, ModifyColumnType(QStringLiteral("JOURNAL"), QStringLiteral("DOSSIER"),
                                cim::TextType(Kind(), 250)));
    Progress(r, 5);
    // Without RQ_FIC the package is left out and this counts as no error, but its 5 of progress is
    // then missing from the total.
    if (TableExists(QStringLiteral("RQ_FIC"))) {
        Combine(r, InstallQueryPackage(QStringLiteral("Datas\\Kalmora_27.maj")));
        Progress(r, 5);
    }
    Combine(r, AddRight(QStringLiteral("CIM_0423"),
                        QStringLiteral("Concessions - Modification en cours de procédure")));
    Combine(r, AddRight(QStringLiteral("CIM_0499"),
                        QStringLiteral("Concessions - Modification de conc. historique")));
    Combine(r, AddRightToOwnGroups(QStringLiteral("CIM_ADMIN"), QStringLiteral("CIM_0423")));
    Combine(r, AddRightToOwnGroups(QStringLiteral("CIM_ADMIN"), QStringLiteral("CIM_0499")));
    Progress(r, 5);
    // The widths follow from two characters a position: 4 for the two positions of a burial, and
    // 110 for as many as 55 positions in the other two columns.
    Combine(r, ModifyColumnType(QStringLiteral("KM_INH"), QStringLiteral("SCHEMA_I"),
                                TdbType::CharType(4)));
    Combine(r, ModifyColumnType(QStringLiteral("KM_CO"), QStringLiteral("SCHEMA_C"),
                                cim::TextType(Kind(), 110)));
    Combine(r, ModifyColumnType(QStringLiteral("KM_CAVPROV"), QStringLiteral("SCHEMA_V"),
                                cim::TextType(Kind(), 110)));
    Progress(r, 5);
    // Codes are longer than the values they replace, so the conversion is held back if a column
    // could not be widened or something else in the step failed.
    if (r != 2)
        Combine(r, ConvertSchemaCodes());
    return EndStep(row, r);
}

} // namespace dbupgrade
