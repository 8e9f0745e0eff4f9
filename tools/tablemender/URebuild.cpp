/*
 * Changes the nullability, empty-text rule or type of a table's columns by rebuilding the table,
 * as SQLite cannot alter these in place. RebuildTable leads: it resolves the file, reads the
 * table, has CheckExistingData test the rows, saves a copy beside the database, derives the new
 * column definitions and runs the rebuild in one transaction. The stages open separate
 * connections, so each one is closed before the next needs the file. The backup is removed when
 * the rebuild was rolled back or the new table has been verified, and kept otherwise.
 */
#include "URebuild.h"

#include "AdoConnection.h"
#include "UDataSource.h"
#include "UMenderBase.h"
#include "UTableRebuild.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tablemender {

using dbupgrade::TRebuildPlan;

namespace {

// Ends with a blank because the callers append the source names or the reason directly.
const QString notDone = QStringLiteral("La modification n'a pas été effectuée ");
const QString cannot = QStringLiteral("La modification ne peut avoir lieu");

// Part 5 as keyword and value; empty keyword when it sets nothing.
struct TNullability {
    QString Keyword;
    QChar Value;
};

TNullability nullabilityOf(const TAttributeCommand& c) {
    const QString five = c.Part(5);
    // The last four characters are " = " and the value, as NormaliseCommand shapes them:
    // "ALLOWNULL = 0" has 13, so the keyword is the first 9 and the value is "0". A text of four
    // or fewer has no room for a keyword.
    if (five.size() <= 4)
        return {};
    return {five.left(five.size() - 4).toUpper(), five.back()};
}

bool typeSetting(const TAttributeCommand& c) {
    return c.Part(6).size() > 4 && c.Part(6).left(4).toUpper() == QLatin1String("TYPE");
}

bool widthSetting(const TAttributeCommand& c) {
    return c.Part(6).size() > 4 && c.Part(6).left(6).toUpper() == QLatin1String("LARCOL");
}

// Jet's IsNumeric on a French workstation: a number with "." or ",", blanks around it allowed.
bool isNumeric(const QVariant& v) {
    // Null is not numeric, so a change to a checked number type is refused for a column that holds
    // one.
    if (v.isNull())
        return false;
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return true;
    default:
        break;
    }
    const QString t = v.toString().trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    QLocale::c().toDouble(t, &ok);
    if (!ok)
        QLocale(QLocale::French).toDouble(t, &ok);
    return ok;
}

qint64 countRows(ado::Connection& c, const QString& table) {
    QSqlQuery q(c.database());
    // Both a refused statement and a missing result row throw, so a failed count is never taken
    // for zero rows.
    if (!q.exec(QStringLiteral("SELECT count(*) FROM ") + QuotedName(table)) || !q.next())
        throw ado::Error(q.lastError().text());
    return q.value(0).toLongLong();
}

void exec(ado::Connection& c, const QString& sql) {
    c.execute(sql);
}

} // namespace

QString BackupFileFor(const QString& file) {
    // The name is fixed, so a folder holds one backup at a time, and RebuildTable deletes a
    // leftover before it starts.
    return QFileInfo(file).absoluteDir().filePath(QStringLiteral("newbase.mdb"));
}

// An empty result means that no column type can be given, as for a text of size 0 or less;
// RebuildTable then refuses the change. The size matters for texts only: ftText with 55 gives
// VARCHAR(55).
QString ColumnTypeOf(int typeCode, int size) {
    switch (typeCode) {
    case ftBoolean:
        return QStringLiteral("INTEGER");
    case ftByte:
        return QStringLiteral("NUMERIC(3)");
    case ftInteger:
        return QStringLiteral("NUMERIC(5)");
    case ftLong:
        return QStringLiteral("NUMERIC(10)");
    case ftCurrency:
        return QStringLiteral("NUMERIC(19,4)");
    case ftSingle:
    case ftDouble:
        return QStringLiteral("REAL");
    case ftDateTime:
        return QStringLiteral("TEXT"); // dates are ISO texts in these databases
    case ftText:
        return size > 0 ? QStringLiteral("VARCHAR(%1)").arg(size) : QString();
    case ftBinary:
        return QStringLiteral("BLOB");
    case ftMemo:
        return QStringLiteral("TEXT");
    default:
        return {};
    }
}

namespace {

struct TColumnParts {
    QString Name, Type, Constraints;
};

// "NAME TYPE CONSTRAINTS": a quoted identifier or the first word, then the type up to the first
// column constraint.
TColumnParts splitColumn(const QString& definition) {
    const QString d = definition.trimmed();
    qsizetype end = 0;
    if (!d.isEmpty() && (d[0] == u'"' || d[0] == u'`' || d[0] == u'[')) {
        const QChar close = d[0] == u'[' ? u']' : d[0];
        end = 1;
        while (end < d.size()) {
            if (d[end] == close) {
                // A doubled quote belongs to the name, so the scan steps over both characters:
                // "A""B" TEXT has the name "A""B". Square brackets know no such doubling and end
                // at the first "]".
                if (close != u']' && end + 1 < d.size() && d[end + 1] == close) {
                    end += 2;
                    continue;
                }
                ++end;
                break;
            }
            ++end;
        }
    } else {
        while (end < d.size() && !d[end].isSpace())
            ++end;
    }
    static const QRegularExpression constraint(
        QStringLiteral("\\b(CONSTRAINT|PRIMARY|NOT|NULL|UNIQUE|CHECK|DEFAULT|COLLATE|REFERENCES|"
                       "GENERATED|AS)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // The constraint words are looked for after the name only, so a column called "Default" is not
    // cut inside its own name. For "NOM" VARCHAR(50) NOT NULL the type is VARCHAR(50) and the
    // constraints are NOT NULL.
    const QString rest = d.mid(end);
    const QRegularExpressionMatch m = constraint.match(rest);
    if (!m.hasMatch())
        return {d.left(end), rest.trimmed(), {}};
    return {d.left(end), rest.left(m.capturedStart()).trimmed(),
            rest.mid(m.capturedStart()).trimmed()};
}

// SQLite's rule for a text column.
bool textAffinity(const QString& type) {
    const QString t = type.toUpper();
    return t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT")) ||
           t.contains(QLatin1String("CLOB"));
}

} // namespace

QString WithColumnType(const QString& definition, const QString& type) {
    const TColumnParts p = splitColumn(definition);
    // Only the type is exchanged: "PRIX" TEXT NOT NULL with REAL becomes "PRIX" REAL NOT NULL. An
    // empty-text check among the constraints survives here and is handled separately by
    // RebuildTable.
    return p.Name + u' ' + type + (p.Constraints.isEmpty() ? QString() : u' ' + p.Constraints);
}

QString WithEmptyTextCheck(const QString& definition, const QString& column, bool refuseEmpty) {
    const QString check = QStringLiteral("CHECK (") + QuotedName(column) + QStringLiteral(" <> '')");
    const QRegularExpression existing(
        QStringLiteral("\\s*CHECK\\s*\\(\\s*(\"?)") + QRegularExpression::escape(column) +
            QStringLiteral("\\1\\s*<>\\s*''\\s*\\)"),
        QRegularExpression::CaseInsensitiveOption);
    QString d = definition;
    // An existing check is removed in both cases, so repeated calls never pile up checks. With
    // refuseEmpty false the call is a plain removal, which RebuildTable also uses to find out
    // whether there was a check.
    d.replace(existing, QString());
    d = d.trimmed();
    if (refuseEmpty)
        d += u' ' + check;
    return d;
}

bool CheckExistingData(const TAttributeCommand& command, const QString& file) {
    const TNullability n = nullabilityOf(command);
    const bool refuseNull = n.Keyword == QLatin1String("ALLOWNULL") && n.Value == u'0';
    const bool refuseEmpty = n.Keyword == QLatin1String("ALLOWEMPTYSTRING") && n.Value == u'0';
    const bool textSize = typeSetting(command) && command.TypeCode == ftText;
    const bool numeric = typeSetting(command) &&
                         (command.TypeCode == ftInteger || command.TypeCode == ftLong ||
                          command.TypeCode == ftCurrency || command.TypeCode == ftSingle ||
                          command.TypeCode == ftDouble);
    // Settings that existing rows cannot contradict by these tests, such as a change to a memo or
    // a date, pass without opening the database.
    if (!refuseNull && !refuseEmpty && !textSize && !numeric)
        return true;
    const int size = qRound(command.Size);
    QString reason;
    try {
        auto c = OpenDatabase(file);
        QStringList fields;
        // The record is empty when the table does not exist; the error thrown for it ends as a
        // refusal through the handler below.
        const QSqlRecord record = c->database().record(command.Table());
        if (record.isEmpty())
            throw ado::Error(QStringLiteral("la Table N'existe pas"));
        for (int i = 0; i < record.count(); ++i)
            if (command.ChangesField(record.fieldName(i)))
                fields << record.fieldName(i);
        // Declared after the connection and therefore destroyed before it, as Qt asks of a query.
        QSqlQuery q(c->database());
        q.setForwardOnly(true);
        for (const QString& f : fields) {
            const QString col = QuotedName(f);
            const QString from = QStringLiteral(" FROM ") + QuotedName(command.Table());
            // LIMIT 1 ends the search at the first offending row. A failing query throws, so that
            // it cannot pass for "no such row".
            auto any = [&](const QString& where) {
                if (!q.exec(QStringLiteral("SELECT 1") + from + QStringLiteral(" WHERE ") + where +
                            QStringLiteral(" LIMIT 1")))
                    throw ado::Error(q.lastError().text());
                return q.next();
            };
            // The first reason found is enough. Nulls do not trip the empty-text or length tests,
            // because SQL comparisons with null are not true. With a new size of 50, a text of 51
            // characters is refused; SQLite itself does not enforce the length in VARCHAR(50).
            if (refuseNull && any(col + QStringLiteral(" IS NULL")))
                reason = QStringLiteral("car il existe des données de valeur null");
            else if (refuseEmpty && any(col + QStringLiteral(" = ''")))
                reason = QStringLiteral("car il existe des Chaines vides");
            else if (textSize && any(QStringLiteral("length(") + col + QStringLiteral(") > ") +
                                     QString::number(size)))
                reason = QStringLiteral(
                    "car il existe des données dont la taille dépasse la nouvelle taille "
                    "sélectionnée");
            else if (numeric) {
                if (!q.exec(QStringLiteral("SELECT ") + col + from))
                    throw ado::Error(q.lastError().text());
                // The values are tested here and not in SQL because isNumeric also accepts the
                // French decimal comma, as in "12,5".
                while (q.next())
                    if (!isNumeric(q.value(0))) {
                        reason = QStringLiteral("car il existe des données de valeur non numérique");
                        break;
                    }
            }
            if (!reason.isEmpty())
                break;
        }
    } catch (const ado::Error& e) {
        reason = e.message();
    }
    if (reason.isEmpty())
        return true;
    ShowError(cannot + u'\n' + reason);
    return false;
}

bool SaveTableCopy(const QString& table, const QString& file, const QString& backup) {
    try {
        ado::Connection::createSqliteDatabase(backup);
        auto c = OpenDatabase(file);
        // Attaching the backup lets one SQL statement copy the rows from file to file.
        exec(*c, QStringLiteral("ATTACH DATABASE ") + QuotedText(backup) +
                     QStringLiteral(" AS newbase"));
        // Takes the write lock at once, so a database locked by another program fails here, before
        // any copying.
        exec(*c, QStringLiteral("BEGIN IMMEDIATE"));
        try {
            // CREATE TABLE AS SELECT copies names and rows, but no keys, checks, defaults or
            // indexes: the backup saves the data, not the table's definition.
            exec(*c, QStringLiteral("CREATE TABLE newbase.") + QuotedName(table) +
                         QStringLiteral(" AS SELECT * FROM main.") + QuotedName(table));
            exec(*c, QStringLiteral("COMMIT"));
        } catch (const ado::Error&) {
            exec(*c, QStringLiteral("ROLLBACK"));
            throw;
        }
        exec(*c, QStringLiteral("DETACH DATABASE newbase"));
    } catch (const ado::Error&) {
        // The cause is not passed on, and a partial file may remain; RebuildTable deletes it and
        // shows its own message.
        return false;
    }
    return true;
}

bool TableOpens(const QString& table, const QString& file) {
    try {
        auto c = OpenDatabase(file);
        QSqlQuery q(c->database());
        // LIMIT 0 makes SQLite resolve the table and its columns without reading a row.
        return q.exec(QStringLiteral("SELECT * FROM ") + QuotedName(table) +
                      QStringLiteral(" LIMIT 0"));
    } catch (const ado::Error&) {
        return false;
    }
}

TRebuildEnd RebuildTable(const TAttributeCommand& command, const TRebuildUi& ui) {
    auto step = [&ui](const QString& text) {
        if (ui.SetStep)
            ui.SetStep(text);
    };
    // Called only while no transaction is open, so whatever the messages set off does not run in
    // the middle of a rebuild.
    auto pump = [&ui] {
        if (ui.ProcessMessages)
            ui.ProcessMessages();
    };
    QString file;
    // value(1) is empty when only one source is named, and an empty name matches no source.
    if (command.Sources.isEmpty() ||
        !ResolveDataSource(command.Sources.value(0), command.Sources.value(1), file)) {
        ShowError(notDone + command.Part(2) + QStringLiteral(" n'existe pas"));
        return TRebuildEnd::Done;
    }
    const QString backup = BackupFileFor(file);
    // SaveTableCopy creates a file of this name, so a leftover that cannot be deleted stops the
    // command before the database is touched.
    if (QFileInfo::exists(backup) && !QFile::remove(backup)) {
        ShowError(QStringLiteral("La sauvegarde ") + backup +
                  QStringLiteral(" d'une modification précédente ne peut être supprimée."));
        return TRebuildEnd::EndAtOnce;
    }
    const TNullability n = nullabilityOf(command);
    const bool nullSetting = n.Keyword == QLatin1String("ALLOWNULL");
    const bool emptySetting = n.Keyword == QLatin1String("ALLOWEMPTYSTRING");
    if (widthSetting(command))
        ShowWarning(QStringLiteral("La largeur de colonne n'existe pas dans une base SQLite : elle "
                                   "n'est pas modifiée."));
    QString newType;
    if (typeSetting(command)) {
        // The size is rounded before the test, so a text size of 0.4 becomes 0 and is refused.
        newType = ColumnTypeOf(command.TypeCode, qRound(command.Size));
        if (newType.isEmpty()) {
            ShowError(cannot + QStringLiteral("\ncar la taille du texte doit être positive"));
            return TRebuildEnd::Done;
        }
    }
    // A command that sets only the column width ends here, after its warning and without counting
    // as failed.
    if (!nullSetting && !emptySetting && newType.isEmpty())
        return TRebuildEnd::Done; // nothing that this database keeps would change

    std::unique_ptr<ado::Connection> c;
    TRebuildPlan original;
    step(QStringLiteral("Analyse de la base"));
    try {
        c = OpenDatabase(file);
        QString error;
        if (!dbupgrade::ReadSqliteTable(*c, command.Table(), original, error)) {
            ShowError(QStringLiteral("la Table N'existe pas"));
            return TRebuildEnd::EndAtOnce;
        }
    } catch (const ado::Error& e) {
        ShowError(notDone + command.Part(2) + QStringLiteral(" n'existe pas\n") + e.message());
        return TRebuildEnd::EndAtOnce;
    }
    // CheckExistingData and SaveTableCopy open the file themselves; what is needed from this
    // connection is now in original.
    c->close();
    if (!CheckExistingData(command, file))
        return TRebuildEnd::Done;

    step(QStringLiteral("Sauvegarde des Données"));
    if (!SaveTableCopy(original.Table, file, backup)) {
        QFile::remove(backup);
        ShowError(QStringLiteral("La Table à Modifier est Verrouillée ou inexistante\nVeuillez la "
                                 "déverrouiller ou changer le nom de la table"));
        return TRebuildEnd::EndAtOnce;
    }
    pump();

    step(QStringLiteral("Création de la table"));
    // A copy, since RebuildStatements needs both the former and the new plan.
    TRebuildPlan changed = original;
    for (auto& column : changed.Columns) {
        if (!command.ChangesField(column.Name))
            continue;
        if (nullSetting)
            column.Definition = dbupgrade::WithNullAttribute(column.Definition, n.Value == u'0');
        if (!newType.isEmpty())
            column.Definition = WithColumnType(column.Definition, newType);
        // Read after the type change, so the empty-text check follows the new type and not the old
        // one.
        const bool text = textAffinity(splitColumn(column.Definition).Type);
        // An empty-text setting adds the check on text columns for any value but "1" and removes
        // it elsewhere. A type change alone keeps a check that was there: NOM TEXT CHECK (NOM <>
        // '') keeps it as VARCHAR(50) and loses it as REAL.
        if (emptySetting)
            column.Definition =
                WithEmptyTextCheck(column.Definition, column.Name, text && n.Value != u'1');
        else if (!newType.isEmpty()) // a check against empty texts stays on a text only
            column.Definition = WithEmptyTextCheck(
                column.Definition, column.Name,
                text && WithEmptyTextCheck(column.Definition, column.Name, false) !=
                            column.Definition.trimmed());
    }
    // The table comes back under its name in capitals.
    const QString finalName = command.Table().toUpper();
    // Both plans carry the capital name. SQLite ignores the case of ASCII letters in table names,
    // so it still finds the existing table.
    TRebuildPlan from = original;
    from.Table = finalName;
    changed.Table = finalName;
    const QStringList statements = dbupgrade::RebuildStatements(from, changed);

    QString failure;
    qint64 rows = 0;
    try {
        c = OpenDatabase(file);
        exec(*c, QStringLiteral("PRAGMA foreign_keys = OFF"));
        // The write lock is held from before the count, so no other program can add or remove rows
        // between the count and the copy.
        exec(*c, QStringLiteral("BEGIN IMMEDIATE"));
        try {
            // Keeps the renaming of a table from rewriting or checking the views and triggers that
            // mention it.
            exec(*c, QStringLiteral("PRAGMA legacy_alter_table = ON"));
            rows = countRows(*c, finalName);
            for (int i = 0; i < statements.size(); ++i) {
                // Relies on the order given by RebuildStatements: statement 1 copies the rows into
                // the table named "maj_rebuild_" plus the final name, for example
                // maj_rebuild_CLIENTS. If that order changes, this step text and the count below
                // must change with it.
                if (i == 1)
                    step(QStringLiteral("Restitution des données"));
                exec(*c, statements.at(i));
                // Row count checked before the old table is dropped.
                if (i == 1 && countRows(*c, QStringLiteral("maj_rebuild_") + finalName) != rows)
                    throw ado::Error(QStringLiteral("toutes les lignes n'ont pas été recopiées"));
            }
            exec(*c, QStringLiteral("COMMIT"));
        } catch (const ado::Error&) {
            // Brings back the old table whichever statement failed; the rethrown error then
            // becomes the failure text.
            exec(*c, QStringLiteral("ROLLBACK"));
            throw;
        }
    } catch (const ado::Error& e) {
        failure = e.message();
    }
    c.reset();
    pump();
    if (!failure.isEmpty()) {
        // Nothing was changed: the backup is not needed.
        QFile::remove(backup);
        ShowError(notDone + QStringLiteral(": ") + failure);
        return TRebuildEnd::Done;
    }
    bool whole = false;
    try {
        auto check = OpenDatabase(file);
        // More rows than before are accepted because other programs may write again once the
        // transaction has ended. If opening or counting throws, whole stays false and the backup
        // is kept.
        whole = TableOpens(finalName, file) && countRows(*check, finalName) >= rows;
    } catch (const ado::Error&) {
    }
    if (whole)
        QFile::remove(backup);
    else
        ShowError(QStringLiteral("Les données de la table restent dans ") + backup);
    return TRebuildEnd::Done;
}

} // namespace tablemender
