#pragma once
// The syntax of OLE DB connection strings ("Provider=...;Data Source=...;Password=..."), on Qt
// Core alone so that logs and archives can mask passwords without the data access layer.
//
// Syntax: items "name=value" separated by ";". Every pair of adjacent double quotes is removed
// first; blanks do not separate items; an item's name is the text before its first "="; names are
// looked up ignoring case. A value whose first non-blank character is a double or single quote
// runs to the matching quote (to the end when it is never closed) and may hold ";"; inside single
// quotes a doubled single quote stands for one.
//
// Masking reads a text with this same scanner, so that whatever a connection would take as a
// password is what disappears from a log: the whole value of every item whose name holds
// "PASSWORD" or "PWD" (any case) is replaced by "***", quoted parts, doubled quotes and unclosed
// quotes included. Items written inside a quoted value ("Extended Properties") are masked too.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace ado {

class ConnectionString {
public:
    ConnectionString() = default;
    static ConnectionString parse(const QString& text);

    QString value(const QString& name) const; // first item of that name, ignoring case
    bool contains(const QString& name) const;
    void setValue(const QString& name, const QString& value); // replaces the first, else appends
    void remove(const QString& name, Qt::CaseSensitivity cs = Qt::CaseInsensitive);
    QString toString() const; // items joined with ";"

    // The password of the string: the "Password" item, else the "Pwd" item (any case), as the
    // connection reads it (surrounding quotes removed).
    QString password() const;
    // Removes every "Password" and "Pwd" item, whatever its case.
    void removePasswords();

    QList<QPair<QString, QString>> items;
};

// True for item names that carry a secret: the name holds "PASSWORD" or "PWD" in any case
// ("Pwd", "Jet OLEDB:Database Password", "CnxPwd").
bool isPasswordName(const QString& name);

// A value as a connection uses it: blanks around it and one pair of enclosing quotes removed
// (and, between single quotes, doubled single quotes undoubled).
QString unquoteValue(const QString& value);

// A value written so that the parser reads it back as it is: unchanged when it can stand bare,
// else between double quotes, else (it holds one) between single quotes with single quotes
// doubled. A value holding two adjacent double quotes cannot be written (they are removed).
QString quoteValue(const QString& value);

// The text with the value of every password item replaced by "***". The text may be a
// connection string or a longer text holding some (a log line, a data file): fieldEnds are the
// markers that end a connection string in that text (for example a line end or a field
// separator); none means the whole text is one connection string. A connection template written
// with the hosts' escapes ("%PV%" for ";", "%EGAL%" for "=") is read decoded, and its passwords
// are masked in the text as written.
QString maskPasswords(const QString& text, const QStringList& fieldEnds = {});

} // namespace ado
