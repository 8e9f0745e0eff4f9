/*
 * Cuts a connection argument text into tokens and assigns them by position to a connection
 * component. ParseConnectionArgs chooses between the given text and the process's own arguments,
 * SplitConnectionArgs does the cutting and ApplyConnectionArgs the assigning. Since position alone
 * gives a token its meaning, an empty pair of quotes holds a place and sets its property to empty.
 */
#include "UCnxArgs.h"

#include "UAdoCnx.h"

#include <QCoreApplication>

namespace commun {

namespace {
bool isSeparator(QChar c) { return c.unicode() >= 1 && c.unicode() <= 32; }
} // namespace

QStringList SplitConnectionArgs(const QString& text) {
    QStringList tokens;
    const int n = int(text.size());
    int i = 0;
    while (i < n) {
        while (i < n && isSeparator(text[i]))
            ++i;
        if (i >= n)
            break;
        QString token;
        // Quotes have this role only at the start of a token: "a ""b"" c"x gives the one token a
        // "b" cx, while ab"c keeps its quote as typed.
        if (text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        token += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                token += text[i++];
            }
            // Whatever is glued to the closing quote belongs to the same token.
            while (i < n && !isSeparator(text[i]))
                token += text[i++];
        } else {
            while (i < n && !isSeparator(text[i]))
                token += text[i++];
        }
        tokens << token;
    }
    return tokens;
}

void ApplyConnectionArgs(TAdoCnxBase& cnx, const QStringList& tokens, bool clearAccessSchema) {
    if (tokens.isEmpty())
        return;
    static const QString prefix = QStringLiteral("[ODBC]");
    QString source = tokens[0];
    const bool odbc = source.startsWith(prefix, Qt::CaseInsensitive);
    if (odbc)
        source.remove(0, prefix.size());
    cnx.SetSource(source);
    if (tokens.size() > 1)
        cnx.Login.User = tokens[1];
    if (tokens.size() > 2)
        cnx.Login.Pwd = tokens[2];
    if (odbc && tokens.size() > 3)
        cnx.Schema = tokens[3];
    // Places five and six are read without [ODBC] too; the schema's place must then still be
    // filled, though its token is ignored.
    if (tokens.size() > 4)
        cnx.CnxUser = tokens[4];
    if (tokens.size() > 5)
        cnx.CnxPwd = tokens[5];
    if (odbc) {
        // Runs once source, login and schema have been assigned.
        cnx.ConvertOdbcSource();
        if (clearAccessSchema && cnx.TypeBase == ado::tbAccess)
            cnx.Schema.clear();
    }
}

void ParseConnectionArgs(TAdoCnxBase& cnx, const QString& text, bool clearAccessSchema) {
    QStringList tokens;
    if (text.isEmpty()) {
        if (QCoreApplication::instance())
            tokens = QCoreApplication::arguments().mid(1);
    } else {
        tokens = SplitConnectionArgs(text);
    }
    ApplyConnectionArgs(cnx, tokens, clearAccessSchema);
}

} // namespace commun
