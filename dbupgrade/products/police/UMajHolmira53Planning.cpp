// The conversion of the old scheduling program's data in the step to 53: its agents matched to
// the staff by name (and start date), its task types and type groups made "Absence" labels,
// its agent groups matched to the service labels, the tasks and display filters rewritten, the
// old tables renamed out of the way. Every match, doubt and failure goes to the log file.
#include "UMajHolmira.h"

#include "UDbType.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"
#include "UStepTransaction.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace dbupgrade {

using namespace ado;

namespace {

void writeLog(const QString& message) {
    if (MajServices().WriteLog)
        MajServices().WriteLog(message);
}

bool readQuiet(TRequete& q) {
    q.ShowErrors = false;
    StatementGuard guard(q);
    const bool ok = q.ExecuteShowErrors(false);
    guard.Done(ok);
    return ok;
}

// A key read as a text: whole numbers without decimals, nulls empty.
QString keyText(const QVariant& v) {
    if (v.isNull())
        return {};
    const QString t = v.toString().trimmed();
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (ok && std::floor(d) == d && std::fabs(d) < 1e15)
        return QString::number(qlonglong(d));
    return t;
}

// A key of a map as a number above 0, or 0.
qlonglong positiveKey(const QString& text) {
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    return ok && n > 0 ? n : 0;
}

// The keys of the tasks as a list for an IN clause (numbers read from the database).
QString keyList(const std::vector<qlonglong>& keys, std::size_t from, std::size_t to) {
    QString out;
    for (std::size_t i = from; i < to; ++i) {
        if (i > from)
            out += u',';
        out += QString::number(keys[i]);
    }
    return out;
}

} // namespace

void TMajHolmira::TKeyMap::Set(const QString& key, const QString& value) {
    const auto found = Places.constFind(key);
    if (found == Places.constEnd()) {
        Add(key, value);
        return;
    }
    for (const qsizetype place : *found)
        Entries[std::size_t(place)].second = value;
}

QString TMajHolmira::TKeyMap::Value(const QString& key) const {
    const auto found = Places.constFind(key);
    return found == Places.constEnd() ? QString() : Entries[std::size_t(found->first())].second;
}

QString TMajHolmira::AgentMatchQuery(ado::TTypeBase kind, bool oneAgent) {
    const QString op = kind == tbSQLServer ? QStringLiteral("+") : QStringLiteral("||");
    const auto una = [kind](const char* e) {
        return TdbFunction::UpperNoAccent(kind, QLatin1String(e));
    };
    const QString names = una("MJ_NOM.LIB_N") + QStringLiteral(" = ") + u'(' + una("GPM_PERS.NOM") +
                          op + QStringLiteral("' '") + op + una("GPM_PERS.PRENOM");
    if (oneAgent)
        return QStringLiteral(
                   "SELECT distinct GPM_PERS.ID_PERS FROM\tMJ_NOM LEFT JOIN GPM_PERS ON (") +
               names + QStringLiteral("))") + QStringLiteral(" WHERE MJ_NOM.ID_N=:pParam0");
    return QStringLiteral("SELECT distinct MJ_NOM.ID_N, GPM_PERS.ID_PERS FROM\tMJ_NOM LEFT JOIN "
                          "GPM_PERS ON (") +
           names + u')' +
           QStringLiteral(" AND (((MJ_NOM.DTDEB_N is null OR MJ_NOM.DTDEB_N='') AND "
                          "(GPM_PERS.DT_DEB_P is null OR GPM_PERS.DT_DEB_P='')) OR ") +
           QStringLiteral("(GPM_PERS.DT_DEB_P is not null AND MJ_NOM.DTDEB_N = "
                          "GPM_PERS.DT_DEB_P)))");
}

QString TMajHolmira::AgentMatchByKeysQuery(ado::TTypeBase kind, bool withDates) {
    const auto una = [kind](const char* e) {
        return TdbFunction::UpperNoAccent(kind, QLatin1String(e));
    };
    // The staff side is read once into a table of the engine's own that it indexes on the
    // name; on SQLite, LIMIT -1 keeps it from being merged back into the join.
    QString sql =
        QStringLiteral("SELECT distinct A.ID_N, S.ID_PERS FROM (SELECT ID_N, DTDEB_N, ") +
        una("LIB_N") +
        QStringLiteral(" AS NAME_KEY FROM MJ_NOM) A LEFT JOIN (SELECT ID_PERS, DT_DEB_P, ") +
        una("NOM") + QStringLiteral("||' '||") + una("PRENOM") +
        QStringLiteral(" AS NAME_KEY FROM GPM_PERS") +
        (kind == tbSQLite ? QStringLiteral(" LIMIT -1") : QString()) +
        QStringLiteral(") S ON (A.NAME_KEY = S.NAME_KEY)");
    if (withDates)
        sql += QStringLiteral(" AND (((A.DTDEB_N is null OR A.DTDEB_N='') AND (S.DT_DEB_P is "
                              "null OR S.DT_DEB_P='')) OR (S.DT_DEB_P is not null AND "
                              "A.DTDEB_N = S.DT_DEB_P))");
    return sql;
}

namespace {

// An item found in its map becomes the letter and the new key; one not found is kept, or, with a
// list for them, left out and listed there: its old key would read as another record's key.
void rewriteItem(QStringList& items, const QString& item, QChar letter, const QString& value,
                 QStringList* dropped) {
    if (!value.isEmpty())
        items << letter + value;
    else if (item.isEmpty() || !dropped)
        items << item;
    else
        *dropped << item;
}

} // namespace

QString TMajHolmira::RewriteTypeItems(const QString& list, const TKeyMap& groups,
                                      const TKeyMap& types, QStringList* dropped) {
    QStringList items;
    for (const QString& item : list.split(u';')) {
        const bool group = item.startsWith(u'G');
        rewriteItem(items, item, group ? u'G' : u'T', (group ? groups : types).Value(item.mid(1)),
                    dropped);
    }
    return items.join(u';');
}

QString TMajHolmira::RewritePersonItems(const QString& list, const TKeyMap& services,
                                        const TKeyMap& agents, QStringList* dropped) {
    QStringList items;
    for (const QString& item : list.split(u';')) {
        const bool group = item.startsWith(u'G');
        rewriteItem(items, item, group ? u'G' : u'N',
                    (group ? services : agents).Value(item.mid(1)), dropped);
    }
    return items.join(u';');
}

qlonglong TMajHolmira::AddStaffForAgent(const QString& name, const QString& start) {
    qlonglong key = 0;
    {
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral("SELECT MAX(ID_PERS) FROM GPM_PERS"));
        if (!readQuiet(q))
            return 0;
        key = q.Eof() ? 1 : qlonglong(q.FieldValueAt(0).toDouble()) + 1;
    }
    // The old name is the family name, a blank and the first name: cut at the first blank,
    // so that the record's name and first name give the old name back.
    const int blank = name.indexOf(u' ');
    const QString family = (blank < 0 ? name : name.left(blank)).left(50);
    const QString first = blank < 0 ? QString() : name.mid(blank + 1).trimmed().left(50);
    const auto orNull = [](const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); };
    if (!Execute(QStringLiteral("INSERT INTO GPM_PERS (ID_PERS, NOM, PRENOM, DT_DEB_P) VALUES "
                                "(:pParam0, :pParam1, :pParam2, :pParam3)"),
                 {key, family.isEmpty() ? QStringLiteral("Agent %1").arg(key) : family,
                  orNull(first), orNull(start)}))
        return 0;
    return key;
}

quint8 TMajHolmira::ConvertScheduling53(int heading, quint8& result) {
    // A run that has renamed the old tables has converted everything: a rerun of the step
    // (after a later failure where DDL does not roll back) leaves the tasks as they are.
    if (!TableExists(QStringLiteral("MJ_NOM")) && TableExists(QStringLiteral("DROPED_MJ_NOM"))) {
        const int row = AddStatusRow(QStringLiteral(" Conversion des données du cendrial"));
        AddRowDetail(row, QStringLiteral("Données déjà converties."));
        SetRowResult(row, 0);
        return result;
    }
    static const char* const keys[][2] = {
        {"MJ_DETAIL", "FK_DETAIL_NOM"},  {"MJ_DETAIL", "FK_DETAIL_TYPE"},
        {"MJ_NOM", "FK_NOM_GRP_NOM"},    {"MJ_GRP_NOM", "FK_NOM_CENDRIAL"},
        {"MJ_TYPE", "FK_TYPE_GRP_TYPE"}, {"MJ_TYPE_GRP", "FK_GRP_TYPE_CENDRIAL"}};
    for (const auto& k : keys)
        Combine(result, DropConstraintIfExists(QLatin1String(k[0]), QLatin1String(k[1])));
    TKeyMap agents;
    // Agents of the old program without a single staff record (several records of the name
    // or none), and those whose tasks were given a record of their own.
    struct TUnmatched {
        QString Agent;
        bool Several;
        QStringList Candidates; // the records of the name, when several
    };
    std::vector<TUnmatched> unmatched;
    std::set<QString> lost;
    TKeyMap services;
    TKeyMap typeGroups;
    TKeyMap types;
    // The pass adds a label for each type and group of types: their codes are read once, after
    // the old ones go.
    struct TForget {
        TMajHolmira& Updater;
        ~TForget() { Updater.ForgetLabelCodes(); }
    } forget{*this};
    // The data changes run together, so that a failure half-way never leaves tasks holding new
    // keys that a rerun would take for old ones.
    TStepTransaction transaction(RunConnexion(), QStringLiteral("gpm_cendrial_"));

    qlonglong staff = 0;
    {
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral("SELECT COUNT(GPM_PERS.ID_PERS) as C FROM GPM_PERS"));
        if (!readQuiet(q)) {
            AddErrorDetails(heading);
            result = 2;
        } else if (!q.Eof()) {
            staff = qlonglong(q.FieldValueAt(0).toDouble());
        }
    }
    // The name-only matches of every agent, read at once where the engine can join on the
    // names' compared form; elsewhere one query an agent not matched with its dates.
    const bool keyed = Kind() == tbSQLite || Kind() == tbPostGre;
    std::map<QString, QStringList> byNames;
    bool byNamesRead = false;
    bool byNamesOk = false;
    {
        const QString sql =
            keyed ? AgentMatchByKeysQuery(Kind(), true) : AgentMatchQuery(Kind(), false);
        writeLog(QStringLiteral("reqSQL Correspondace = ") + sql);
        TRequete q(RunConnexion());
        q.SetSql(sql);
        if (!readQuiet(q)) {
            AddErrorDetails(heading);
            result = 2;
        } else {
            // The records each agent meets, in the order returned: a name that two records
            // carry gives two rows for one agent, and which comes first is the engine's choice.
            std::vector<std::pair<QString, QStringList>> rows;
            QHash<QString, std::size_t> rowOf;
            for (; !q.Eof(); q.Next()) {
                const QString agent = keyText(q.FieldValueAt(0));
                const QString person = keyText(q.FieldValueAt(1));
                writeLog(QStringLiteral("Correspondance à traiter : MJ_NOM.ID_N:") + agent +
                         QStringLiteral("  = GPM_PERS.ID_PERS:") + person);
                auto place = rowOf.constFind(agent);
                if (place == rowOf.constEnd()) {
                    place = rowOf.insert(agent, rows.size());
                    rows.push_back({agent, {}});
                }
                QStringList& persons = rows[*place].second;
                if (!person.isEmpty() && !persons.contains(person))
                    persons << person;
            }
            q.Close();
            for (const auto& [agent, persons] : rows) {
                bool several = persons.size() > 1;
                QStringList candidates = several ? persons : QStringList();
                QString person = several ? QString() : persons.value(0);
                if (several) {
                    // Homonyms are not a match: the agent is handled as one found nowhere.
                    Combine(result, 1);
                    writeLog(QStringLiteral("Erreur : plus de 1 correspondance dans la table du "
                                            "personnel GPM_PERS pour l'agent MJ_NOM.ID_N=") +
                             agent);
                } else if (person.isEmpty()) {
                    writeLog(QStringLiteral("!!! Correspondance inconnue pour MJ_NOM.ID_N:") +
                             agent);
                    QStringList found;
                    bool read = true;
                    if (keyed) {
                        if (!byNamesRead) {
                            byNamesRead = true;
                            TRequete all(RunConnexion());
                            all.SetSql(AgentMatchByKeysQuery(Kind(), false));
                            byNamesOk = readQuiet(all);
                            for (; byNamesOk && !all.Eof(); all.Next())
                                byNames[keyText(all.FieldValueAt(0))]
                                    << keyText(all.FieldValueAt(1));
                        }
                        read = byNamesOk;
                        found = byNames[agent];
                    } else {
                        TRequete byName(RunConnexion());
                        byName.SetSql(AgentMatchQuery(Kind(), true));
                        byName.SetParam(QStringLiteral("pParam0"),
                                        positiveKey(agent) ? QVariant(positiveKey(agent))
                                                           : QVariant(agent));
                        read = readQuiet(byName);
                        for (; read && !byName.Eof(); byName.Next())
                            found << keyText(byName.FieldValueAt(0));
                    }
                    if (!read) {
                        AddErrorDetails(heading);
                        result = 2;
                    } else {
                        if (found.size() > 1) {
                            several = true;
                            candidates = found;
                            Combine(result, 1);
                            writeLog(QStringLiteral("Erreur : plus de 1 correspondance dans la "
                                                    "table du personnel GPM_PERS pour l'agent "
                                                    "MJ_NOM.ID_N=") +
                                     agent);
                        } else if (found.size() == 1) {
                            person = found.first();
                            if (!person.isEmpty())
                                writeLog(QStringLiteral("!!! Correspondance finalement retrouvée "
                                                        "et à traiter : MJ_NOM.ID_N:") +
                                         agent + QStringLiteral("  = GPM_PERS.ID_PERS:") + person);
                        }
                    }
                }
                if (person.isEmpty()) {
                    Combine(result, 1);
                    writeLog(QStringLiteral("!!! Erreur : Aucune correspondance retrouvée dans la "
                                            "table du personnel pour l'ID_N=") +
                             agent);
                    // The records in the order of their keys, whatever order the engine gave.
                    std::sort(candidates.begin(), candidates.end(),
                              [](const QString& a, const QString& b) {
                                  return a.toLongLong() < b.toLongLong();
                              });
                    unmatched.push_back({agent, several, candidates});
                }
                agents.Add(agent, person);
            }
        }
    }
    if (agents.Count() != staff || !unmatched.empty()) {
        AddRowDetail(heading, QStringLiteral("Certains noms n'ont pas été trouvés"));
        Combine(result, 1);
    }
    // Every agent without a single staff record gets one of its own, so that its tasks and
    // filters never take over a key that names another person.
    std::map<QString, std::pair<QString, QString>> names; // agent -> name, start date
    if (result != 2 && !unmatched.empty()) {
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral("SELECT ID_N, LIB_N, DTDEB_N FROM MJ_NOM"));
        if (!readQuiet(q)) {
            AddErrorDetails(heading);
            result = 2;
        }
        for (; result != 2 && !q.Eof(); q.Next())
            names[keyText(q.FieldValueAt(0))] = {q.FieldValueAt(1).toString().trimmed(),
                                                 q.FieldValueAt(2).toString().trimmed()};
    }
    // In the order of the agents' keys: the new records get the same keys on every engine.
    std::stable_sort(unmatched.begin(), unmatched.end(),
                     [](const TUnmatched& a, const TUnmatched& b) {
                         return a.Agent.toLongLong() < b.Agent.toLongLong();
                     });
    for (const TUnmatched& u : unmatched) {
        if (result == 2)
            break;
        const auto found = names.find(u.Agent);
        const QString name = found == names.end() ? QString() : found->second.first;
        const QString start = found == names.end() ? QString() : found->second.second;
        const qlonglong key = AddStaffForAgent(name, start);
        const int row =
            AddStatusRow(QStringLiteral(" Agent du planning sans fiche du personnel : ") +
                         (name.isEmpty() ? QStringLiteral("(sans nom)") : name) +
                         QStringLiteral(" (n° ") + u.Agent + u')');
        if (key <= 0) {
            AddErrorDetails(row);
            SetRowResult(row, 2);
            result = 2;
            break;
        }
        AddRowDetail(row, u.Several
                              ? QStringLiteral("Plusieurs fiches du personnel portent ce "
                                               "nom (n° ") +
                                    u.Candidates.join(QStringLiteral(", ")) + QStringLiteral(").")
                              : QStringLiteral("Aucune fiche du personnel ne porte ce "
                                               "nom."));
        AddRowDetail(row,
                     QStringLiteral("Ses tâches et ses filtres sont rattachés à la fiche n° ") +
                         QString::number(key) + QStringLiteral(" créée à son nom : à vérifier."));
        SetRowResult(row, 1);
        writeLog(QStringLiteral("Fiche du personnel créée pour MJ_NOM.ID_N=") + u.Agent +
                 QStringLiteral("  : GPM_PERS.ID_PERS=") + QString::number(key));
        lost.insert(u.Agent);
        agents.Set(u.Agent, QString::number(key));
    }

    // The tasks' keys are read once, then changed by groups of one new value.
    struct TTask {
        qlonglong Key;
        QString Agent;
        QString Type;
    };
    std::vector<TTask> tasks;
    auto readTasks = [&](bool wanted) {
        tasks.clear();
        if (!wanted)
            return;
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral("SELECT ID_D,ID_N,ID_T FROM MJ_DETAIL ORDER BY ID_D"));
        if (!readQuiet(q)) {
            AddErrorDetails(heading);
            result = 2;
            return;
        }
        for (; !q.Eof(); q.Next())
            tasks.push_back({qlonglong(q.FieldValueAt(0).toDouble()), keyText(q.FieldValueAt(1)),
                             keyText(q.FieldValueAt(2))});
    };
    // One statement per new value and group of tasks; false when one failed.
    auto writeTasks = [&](const char* column,
                          const std::map<qlonglong, std::vector<qlonglong>>& byValue) {
        constexpr std::size_t chunk = 500;
        for (const auto& [value, keys] : byValue)
            for (std::size_t from = 0; from < keys.size(); from += chunk) {
                const std::size_t to = std::min(keys.size(), from + chunk);
                if (!Execute(QStringLiteral("UPDATE MJ_DETAIL SET %1 = :pParam0 WHERE ID_D IN (")
                                     .arg(QLatin1String(column)) +
                                 keyList(keys, from, to) + u')',
                             {value})) {
                    AddErrorDetails(heading);
                    result = 2;
                    return false;
                }
            }
        return true;
    };
    readTasks(result != 2);
    // Tasks of an agent that the old program no longer lists: a record of its own as well.
    for (const TTask& t : tasks) {
        if (result == 2)
            break;
        if (t.Agent.isEmpty() || !agents.Value(t.Agent).isEmpty())
            continue;
        const qlonglong key = AddStaffForAgent(QString(), QString());
        const int row =
            AddStatusRow(QStringLiteral(" Agent du planning inconnu (n° ") + t.Agent + u')');
        if (key <= 0) {
            AddErrorDetails(row);
            SetRowResult(row, 2);
            result = 2;
            break;
        }
        AddRowDetail(row, QStringLiteral("Ses tâches sont rattachées à la fiche du personnel "
                                         "n° ") +
                              QString::number(key) +
                              QStringLiteral(" créée pour lui : à vérifier."));
        SetRowResult(row, 1);
        Combine(result, 1);
        writeLog(QStringLiteral("Fiche du personnel créée pour MJ_NOM.ID_N=") + t.Agent +
                 QStringLiteral("  : GPM_PERS.ID_PERS=") + QString::number(key));
        lost.insert(t.Agent);
        agents.Set(t.Agent, QString::number(key));
    }
    if (result != 2) {
        std::map<qlonglong, std::vector<qlonglong>> byAgent;
        for (const TTask& t : tasks) {
            if (lost.count(t.Agent))
                writeLog(QStringLiteral("Erreur : pas de correspondance dans la table du "
                                        "personnel de MJ_NOM.ID_N=") +
                         t.Agent + QStringLiteral("  pour la tâche ID_D=") +
                         QString::number(t.Key));
            const qlonglong person = positiveKey(agents.Value(t.Agent));
            if (person > 0)
                byAgent[person].push_back(t.Key);
        }
        writeTasks("ID_N", byAgent);
    }
    {
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral("SELECT MJ_GRP_NOM.ID_GN,\tGPM_LIB.ID_LIB FROM MJ_GRP_NOM INNER "
                                "JOIN GPM_LIB\tON (MJ_GRP_NOM.LIB_GN = GPM_LIB.LIB\tAND "
                                "GPM_LIB.TYPE_LIB=:pParam0)"));
        q.SetParam(QStringLiteral("pParam0"), QStringLiteral("Service P."));
        if (!readQuiet(q)) {
            AddErrorDetails(heading);
            result = 2;
        } else {
            for (; !q.Eof(); q.Next())
                services.Add(keyText(q.FieldValueAt(0)), keyText(q.FieldValueAt(1)));
        }
    }
    if (!ExecuteSql(QStringLiteral("DELETE FROM GPM_LIB WHERE TYPE_LIB = 'Absence'"))) {
        AddErrorDetails(heading);
        result = 2;
    }
    if (result != 2)
        KeepLabelCodes(QStringLiteral("Absence"));
    const QString absence = QStringLiteral("Absence");
    if (result != 2) {
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral("SELECT ID_GT,LIB_GT,COUL_GT FROM MJ_TYPE_GRP ORDER BY ID_GT"));
        if (!readQuiet(q)) {
            AddErrorDetails(heading);
            result = 2;
        } else {
            std::vector<std::array<QVariant, 3>> rows;
            for (; !q.Eof(); q.Next())
                rows.push_back({q.FieldValueAt(0), q.FieldValueAt(1), q.FieldValueAt(2)});
            q.Close();
            int n = 1;
            for (const auto& r : rows) {
                int id = -1;
                AddLabelWithUniqueCode(absence, QStringLiteral("SUB") + QString::number(n++), r[1],
                                       0, 1, 0, r[2], QVariant(), id);
                // A label that could not be made has no key: its group stays out of the map.
                if (id > 0)
                    typeGroups.Add(keyText(r[0]), QString::number(id));
            }
        }
    }
    if (result != 2) {
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral(
            "SELECT ID_T,ID_GT,MNEMO_T,LIB_T,COUL_T,ABS_T FROM MJ_TYPE ORDER BY ID_T"));
        if (!readQuiet(q)) {
            AddErrorDetails(heading);
            result = 2;
        } else {
            std::vector<std::array<QVariant, 6>> rows;
            for (; !q.Eof(); q.Next())
                rows.push_back({q.FieldValueAt(0), q.FieldValueAt(1), q.FieldValueAt(2),
                                q.FieldValueAt(3), q.FieldValueAt(4), q.FieldValueAt(5)});
            q.Close();
            for (const auto& r : rows) {
                const QString type = keyText(r[0]);
                const qlonglong parent = positiveKey(typeGroups.Value(keyText(r[1])));
                const int hCode = r[5].isNull() ? 0 : r[5].toInt();
                int id = -1;
                if (parent > 0) {
                    AddChildLabelWithUniqueCode(int(parent), absence, r[2].toString().trimmed(),
                                                r[3], 0, 1, 0, r[4], QVariant(), hCode, id);
                } else {
                    // No parent key to write: the type becomes a label of its own.
                    Combine(result, 1);
                    writeLog(QStringLiteral("Erreur : pas de correspondance dans la table des "
                                            "libellés de ID_GT=") +
                             keyText(r[1]) + QStringLiteral("  pour le type ID_T=") + type);
                    int key = -1;
                    AddLabelWithUniqueCode(absence, r[2].toString().trimmed(), r[3], 0, 1, 0, r[4],
                                           QVariant(), key);
                    if (key > 0 &&
                        Execute(QStringLiteral("Update GPM_LIB set HCODE_LIB = :pParam0 WHERE "
                                               "ID_LIB = :pParam1"),
                                {hCode, key}))
                        id = key;
                }
                if (id > 0)
                    types.Add(type, QString::number(id));
            }
        }
    }
    if (result != 2) {
        readTasks(true);
        std::map<qlonglong, std::vector<qlonglong>> byType;
        for (const TTask& t : tasks) {
            qlonglong label = positiveKey(types.Value(t.Type));
            if (label > 0) {
                byType[label].push_back(t.Key);
                continue;
            }
            Combine(result, 1);
            writeLog(QStringLiteral("Erreur : pas de correspondance dans la table des "
                                    "libellés de ID_T=") +
                     t.Type + QStringLiteral("  pour la tâche ID_D=") + QString::number(t.Key));
            if (t.Type.isEmpty())
                continue;
            // The old type key kept as it was would read as another label's key: the type
            // the old program no longer lists gets an "Absence" label of its own.
            int id = -1;
            AddLabelWithUniqueCode(absence, QStringLiteral("INC") + t.Type,
                                   QStringLiteral("Type du planning n° ") + t.Type, 0, 1, 0,
                                   QVariant(), QVariant(), id);
            if (id <= 0) {
                AddRowDetail(heading, QStringLiteral("Le type de tâche n° ") + t.Type +
                                          QStringLiteral(" n'a pas pu être créé."));
                result = 2;
                break;
            }
            AddRowDetail(heading, QStringLiteral("Type de tâche inconnu n° ") + t.Type +
                                      QStringLiteral(" : ses tâches sont rattachées au libellé "
                                                     "n° ") +
                                      QString::number(id) + QStringLiteral(" créé pour lui."));
            types.Add(t.Type, QString::number(id));
            label = id;
            byType[label].push_back(t.Key);
        }
        if (result != 2)
            writeTasks("ID_T", byType);
    }
    if (result != 2) {
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral("SELECT ID_F,TYPE_F,PERS_F  FROM MJ_FILTRE ORDER BY ID_F"));
        if (!readQuiet(q)) {
            AddErrorDetails(heading);
            result = 2;
        } else {
            std::vector<std::array<QVariant, 3>> rows;
            for (; !q.Eof(); q.Next())
                rows.push_back({q.FieldValueAt(0), q.FieldValueAt(1), q.FieldValueAt(2)});
            q.Close();
            for (const auto& r : rows) {
                QStringList dropped;
                const QString kinds =
                    RewriteTypeItems(r[1].toString(), typeGroups, types, &dropped);
                const QString persons =
                    RewritePersonItems(r[2].toString(), services, agents, &dropped);
                if (!Execute(QStringLiteral("UPDATE MJ_FILTRE SET TYPE_F = :pParam0,PERS_F = "
                                            ":pParam1 WHERE ID_F = :pParam2"),
                             {kinds, persons, qlonglong(r[0].toDouble())})) {
                    AddErrorDetails(heading);
                    result = 2;
                } else if (!dropped.isEmpty()) {
                    Combine(result, 1);
                    AddRowDetail(heading, QStringLiteral("Filtre n° ") + keyText(r[0]) +
                                              QStringLiteral(" : éléments sans correspondance "
                                                             "retirés : ") +
                                              dropped.join(QStringLiteral(", ")));
                }
            }
        }
    }
    transaction.End(result);
    if (result != 2) {
        for (const char* table : {"MJ_NOM", "MJ_GRP_NOM", "MJ_TYPE", "MJ_TYPE_GRP"})
            RenameTable(QLatin1String(table), QStringLiteral("DROPED_") + QLatin1String(table));
        AddForeignKey(QStringLiteral("MJ_DETAIL"), QStringLiteral("ID_N"),
                      QStringLiteral("FK_DETAIL_NOM"), QStringLiteral("GPM_PERS"),
                      QStringLiteral("ID_PERS"));
    }
    return result;
}

} // namespace dbupgrade
