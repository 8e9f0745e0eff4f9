/*
 * Runs the shipped SQL files against the database and turns the "@" markers of the mention texts
 * into CR LF. Each public step opens a status row and leaves through finish, so the result shown
 * on the row is also the one returned. A file is read whole, cut into lines and run inside its own
 * transaction. The line-break step then has two forms: one UPDATE over the whole table, or on
 * Access a select followed by one UPDATE per row.
 */
#include "UMajJorvaneV4DataFiles.h"

#include "Cp1252.h"
#include "UConnexion.h"
#include "UMaj.h"
#include "UMajJorvaneV4.h"
#include "URequete.h"
#include "URunConnexion.h"

#include <QFile>
#include <QFileInfo>

namespace dbupgrade::jorvanev4 {

namespace {

// Only adds the explanatory text; the caller still has to end the row with finish(row, 2).
void failedStatement(int row) {
    TMaj::AddRowDetail(row, QStringLiteral("Erreur lors de l'exécution de la requête."));
    TMaj::AddRowDetail(row, QStringLiteral("Consulter le fichier ") + TMaj::ErrorFile() +
                                QStringLiteral(" pour plus d'information"));
}

quint8 finish(int row, quint8 result) {
    TMaj::SetRowResult(row, result);
    return result;
}

// The statement lines of a file's text: CR LF or LF ends, the break after the last line not
// making a line of its own.
QStringList fileLines(const QString& text) {
    // "A\r\nB\r\n" splits into "A\r", "B\r" and "", and comes out as "A", "B". One empty last
    // piece is dropped, so a second line break at the end of a file leaves an empty statement.
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    return lines;
}

QString quoted(const QString& s) {
    QString q = s;
    q.replace(u'\'', QStringLiteral("''"));
    return u'\'' + q + u'\'';
}

} // namespace

QString DataFilePath(const QString& name) {
    // The folder is joined without a separator, so ProgramFolder has to return a path that ends
    // with one.
    const QString folder = MajServices().ProgramFolder ? MajServices().ProgramFolder() : QString();
    return folder + QStringLiteral("Datas/") + name;
}

quint8 RunSqlDataFile(TMaj& updater, const QString& path) {
    const int row = TMaj::AddStatusRow(QStringLiteral(" Chargement du fichier ") + path);
    // Tested before the transaction is opened, so a missing file returns with nothing to roll
    // back.
    if (!QFileInfo(path).isFile()) {
        TMaj::AddRowDetail(row, QStringLiteral("Le fichier n'existe pas ."));
        TMaj::AddRowDetail(row, path);
        return finish(row, 2);
    }
    TTransaction transaction(updater.RunConnexion());
    QFile file(path);
    bool failed = false;
    if (!file.open(QIODevice::ReadOnly)) {
        TMaj::AddRowDetail(row, QStringLiteral("Erreur lors de l'exécution de la requête.\r\n") +
                                    file.errorString());
        failed = true;
    } else {
        const QByteArray bytes = file.readAll();
        // readAll gives back what it could read when an error occurs, so the error state is tested
        // before any statement of a truncated text runs.
        if (file.error() != QFileDevice::NoError) {
            TMaj::AddRowDetail(row,
                               QStringLiteral("Erreur lors de l'exécution de la requête.\r\n") +
                                   file.errorString());
            failed = true;
        }
        file.close();
        if (!failed)
            for (QString line : fileLines(rtl::fromCp1252(bytes))) {
                // Only a "--" in the first column marks a comment; an indented one would be run as
                // a statement.
                if (line.startsWith(QStringLiteral("--")))
                    continue;
                // Semicolons inside quoted values go too, so a data file cannot load a text that
                // contains one.
                line.remove(u';');
                if (!updater.ExecuteSql(line)) {
                    failedStatement(row);
                    failed = true;
                    break;
                }
            }
    }
    // Open, read and statement failures all meet here, so the transaction is ended in one place.
    if (failed) {
        transaction.Rollback();
        return finish(row, 2);
    }
    transaction.Commit();
    return finish(row, 0);
}

QString AccessMentionLineBreakUpdate(const QString& category, const QString& order,
                                     const QString& title, const QString& model,
                                     const QString& text) {
    // Quotes are doubled before "@" is replaced, because the replacement brings quotes that must
    // stay single: l'a@b becomes 'l''a' + chr(13) + chr(10) + 'b'.
    auto literal = [](QString s) {
        s.replace(u'\'', QStringLiteral("''"));
        s.replace(u'@', QStringLiteral("' + chr(13) + chr(10) + '"));
        return u'\'' + s + u'\'';
    };
    return QStringLiteral("UPDATE EC_TYPE_MENTION SET INTITULE_MENTION = ") + literal(title) +
           QStringLiteral(", MODELE_MENTION = ") + literal(model) +
           QStringLiteral(", TEXTE_MENTION = ") + literal(text) +
           QStringLiteral(" WHERE CATEGORIE_MENTION = ") + quoted(category) +
           QStringLiteral(" AND NUM_ORDRE_MENTION = ") + quoted(order);
}

QString MentionLineBreakUpdate(const TMaj& updater) {
    // Falls back to CHAR(n) when the updater gives no character expression for its kind.
    auto chr = [&](const char* n) {
        const QString c = updater.SqlChar(QString::fromLatin1(n));
        return c.isEmpty() ? QStringLiteral("CHAR(") + QString::fromLatin1(n) + u')' : c;
    };
    const QString lineBreak = updater.Kind() == ado::tbMySql
                                  ? QStringLiteral("CONCAT(CHAR(13), CHAR(10))")
                                  : updater.SqlConcat(chr("13"), chr("10"));
    QStringList sets;
    for (const char* column : {"INTITULE_MENTION", "MODELE_MENTION", "TEXTE_MENTION"}) {
        const QString c = QString::fromLatin1(column);
        // There is no WHERE clause: REPLACE leaves a text without "@" as it was, so a second run
        // changes nothing.
        sets << c + QStringLiteral(" = REPLACE(") + c + QStringLiteral(", '@', ") + lineBreak +
                    u')';
    }
    return QStringLiteral("UPDATE EC_TYPE_MENTION SET ") + sets.join(QStringLiteral(", "));
}

quint8 ConvertMentionLineBreaks(TMaj& updater) {
    const int row = TMaj::AddStatusRow(QStringLiteral("Mise à jour d'EC_TYPE_MENTION"));
    if (updater.Kind() != ado::tbAccess) {
        if (!updater.ExecuteSql(MentionLineBreakUpdate(updater))) {
            failedStatement(row);
            return finish(row, 2);
        }
        return finish(row, 0);
    }
    // Read every row first: the updates change what the selection holds.
    TRequete q(updater.RunConnexion());
    q.ShowErrors = false;
    q.SetSql(QStringLiteral(
        "select CATEGORIE_MENTION, NUM_ORDRE_MENTION , INTITULE_MENTION , MODELE_MENTION , "
        "TEXTE_MENTION  from EC_TYPE_MENTION WHERE INTITULE_MENTION like '%@%' OR MODELE_MENTION "
        "like '%@%' OR TEXTE_MENTION like '%@%'"));
    if (!q.ExecuteShowErrors(false))
        return finish(row, 0);
    QStringList updates;
    for (; !q.Eof(); q.Next())
        updates << AccessMentionLineBreakUpdate(
            q.FieldValueAt(0).toString(), q.FieldValueAt(1).toString(),
            q.FieldValueAt(2).toString(), q.FieldValueAt(3).toString(),
            q.FieldValueAt(4).toString());
    // The selection is closed before the first update; by then every statement is already built in
    // memory.
    q.Close();
    for (const QString& u : updates)
        if (!updater.ExecuteSql(u)) {
            failedStatement(row);
            return finish(row, 2);
        }
    return finish(row, 0);
}

} // namespace dbupgrade::jorvanev4
