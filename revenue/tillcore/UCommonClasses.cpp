/*
 * Runs the library's SQL on a query borrowed from FDataModule for the life of each cRequete.
 * SetSQL finds the kind of statement from its first word and puts the schema before its table
 * names; SetParam then fills the parameters, Execute opens or runs the statement, and FieldValue,
 * Next and Eof read the rows. Failures are shown to the user and come back as false or an invalid
 * QVariant, with no ado::Error leaving Execute. Parameters must be set after SetSQL and before
 * Execute, since an open query refuses them.
 */
#include "UCommonClasses.h"

#include "AdoError.h"
#include "AdoQuery.h"
#include "UDataModule.h"
#include "UFonctions.h"
#include "UZuzov.h"

#include <QHash>

namespace tillcore {

namespace {

// Capitals of the ASCII letters only, so that positions in the text stay those of the original.
QString upperAscii(const QString& s) {
    // QString::toUpper can lengthen a text ("ß" becomes "SS"), and the callers use positions found
    // in the capitals to cut the original.
    QString u = s;
    for (QChar& c : u)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return u;
}

// "T1 a, T2 b" -> "<schema>T1 a, <schema>T2 b"
QString qualifyTableList(QString list, const QString& schema) {
    // The schema is joined to the name as it is, so it must bring its own separator. Blank entries
    // between commas are dropped.
    QString out;
    bool first = true;
    while (!list.isEmpty()) {
        const qsizetype comma = list.indexOf(u',');
        const QString part = comma < 0 ? list : list.left(comma);
        if (!part.trimmed().isEmpty()) {
            if (!first)
                out += QStringLiteral(", ");
            out += schema + part;
            first = false;
        }
        list = comma < 0 ? QString() : list.mid(comma + 1).trimmed();
    }
    return out;
}

// Copies the text up to each FROM, then qualifies the table list that runs to the nearest
// following clause. With schema "S.", "Select A from T1, T2 where B = 1" gives "Select A from
// S.T1, S.T2 where B = 1". FROM and the clause words are recognised only with a blank on both
// sides.
QString qualifySelect(const QString& sql, const QString& schema) {
    const QString u = upperAscii(sql);
    qsizetype a = u.indexOf(QLatin1String(" FROM "));
    if (a < 0)
        return sql;
    static const char* const clauses[] = {" WHERE ",     " GROUP ", " UNION ",
                                          " INTERSECT ", " MINUS ", " ORDER "};
    QString out;
    qsizetype start = 0;
    QString rest;
    while (a >= 0) {
        qsizetype e = -1;
        // The earliest clause after this FROM ends its table list, whatever the order of the words
        // in the array.
        for (const char* c : clauses) {
            const qsizetype p = u.indexOf(QLatin1String(c), a);
            if (p >= 0 && (e < 0 || p < e))
                e = p;
        }
        out += sql.mid(start, a + 6 - start);
        QString tables;
        if (e >= 0) {
            tables = sql.mid(a + 6, e - (a + 6) + 1).trimmed();
            rest = sql.mid(e + 1);
        } else {
            tables = sql.mid(a + 6).trimmed();
            rest.clear();
        }
        out += qualifyTableList(tables, schema);
        a = u.indexOf(QLatin1String(" FROM "), a + 1);
        // The next round copies from the clause on, so the text between two FROMs is kept; rest
        // then holds only what follows the last table list.
        start = e >= 0 ? e : 0;
    }
    return out + u' ' + rest;
}

// Whether the value reads as the parameter's type (a type taken from an earlier value); a text
// parameter takes anything.
bool convertsTo(const QVariant& value, ado::DataType type) {
    QMetaType target;
    switch (type) {
    case ado::DataType::Integer:
    case ado::DataType::SmallInt:
    case ado::DataType::LargeInt:
        target = QMetaType(QMetaType::LongLong);
        break;
    case ado::DataType::Float:
    case ado::DataType::BCD:
        target = QMetaType(QMetaType::Double);
        break;
    case ado::DataType::DateTime:
        target = QMetaType(QMetaType::QDateTime);
        break;
    case ado::DataType::Date:
        target = QMetaType(QMetaType::QDate);
        break;
    case ado::DataType::Time:
        target = QMetaType(QMetaType::QTime);
        break;
    default:
        return true;
    }
    if (value.metaType() == target)
        return true;
    // convert() changes the variant in place, so it is tried on a copy and the caller's value
    // stays as given.
    QVariant copy = value;
    return copy.convert(target) &&
           !(copy.metaType() == QMetaType(QMetaType::QDateTime) && !copy.toDateTime().isValid());
}

// The target of an INSERT, UPDATE or DELETE: its table and what follows it.
void splitTarget(const QString& target, QString& table, QString& remainder) {
    // "T1 (A) values (1)" gives "T1" and "(A) values (1)"; without a blank the whole target is the
    // table.
    const qsizetype blank = target.indexOf(u' ');
    table = (blank < 0 ? target : target.left(blank)).trimmed();
    remainder = blank < 0 ? QString() : target.mid(blank).trimmed();
}

} // namespace

// The statement must start with its keyword, followed directly by a blank: a leading blank or a
// line break after the word gives rkUnknown, which Execute refuses.
quint8 cRequete::DetectKind(const QString& sql) {
    const qsizetype blank = sql.indexOf(u' ');
    if (blank < 0)
        return rkUnknown;
    const QString word = upperAscii(sql.left(blank));
    // The position in this array is the kind returned, so the order must stay that of the rk
    // constants.
    static const char* const words[] = {"SELECT", "INSERT", "UPDATE", "DELETE",
                                        "CREATE", "ALTER",  "GRANT"};
    for (quint8 k = 0; k < 7; ++k)
        if (word == QLatin1String(words[k]))
            return k;
    return rkUnknown;
}

QString cRequete::Qualify(const QString& input, quint8 kind, ado::TTypeBase base,
                          const QString& schema) {
    const QString sql = input.trimmed();
    const QString u = upperAscii(sql);
    // Table lists after FROM are qualified only for Oracle, or for PostgreSQL with a schema; the
    // targets of INSERT, UPDATE and DELETE take the schema on every base, an empty one adding
    // nothing.
    const bool selects = base == ado::tbOracle || (base == ado::tbPostGre && !schema.isEmpty());
    switch (kind) {
    case rkSelect:
        if (selects && !u.startsWith(QLatin1String("SELECT OWNER FROM")))
            return qualifySelect(sql, schema);
        return sql;
    case rkInsert: {
        const qsizetype into = u.indexOf(QLatin1String(" INTO "));
        if (into < 0)
            return sql;
        QString table, remainder;
        splitTarget(sql.mid(into + 6).trimmed(), table, remainder);
        // A name that already has a dot carries its own schema and is left alone.
        if (!table.contains(u'.'))
            table = schema + table;
        QString out = QStringLiteral("Insert into ") + table + u' ' + remainder;
        // An INSERT fed by a SELECT also has source tables to qualify, which the target step above
        // does not touch.
        if (selects && upperAscii(out).contains(QLatin1String(" FROM ")))
            out = qualifySelect(out, schema);
        return out;
    }
    case rkUpdate: {
        const qsizetype at = u.indexOf(QLatin1String("UPDATE "));
        QString table, remainder;
        splitTarget(sql.mid(at + 7).trimmed(), table, remainder);
        if (!table.contains(u'.'))
            table = schema + table;
        return QStringLiteral("Update ") + table + u' ' + remainder;
    }
    case rkDelete: {
        const qsizetype from = u.indexOf(QLatin1String(" FROM "));
        if (from < 0)
            return sql;
        QString table, remainder;
        splitTarget(sql.mid(from + 6).trimmed(), table, remainder);
        if (!table.contains(u'.'))
            table = schema + table;
        return QStringLiteral("Delete From ") + table + u' ' + remainder;
    }
    default:
        return sql;
    }
}

cRequete::cRequete(const QString& sql) {
    // Without a query the object still exists: the methods test query_, and Execute returns false.
    if (FDataModule)
        query_ = FDataModule->Borrow();
    if (!query_)
        cFonctions::ShowError(QStringLiteral("Aucune instance de requête disponible"));
    if (!sql.isEmpty())
        SetSQL(sql);
}

cRequete::~cRequete() {
    // The query goes back to the module that lent it, provided the module still exists.
    if (query_ && FDataModule)
        FDataModule->Release(query_);
}

void cRequete::SetSQL(const QString& sql) {
    Kind = DetectKind(sql);
    ado::TTypeBase base = ado::tbNone;
    QString schema;
    if (FDataModule) {
        base = FDataModule->AdoCnx.TypeBase;
        schema = FDataModule->AdoCnx.Schema;
    }
    // The library runs a few texts again and again: each is rewritten once per database.
    struct Rewritten {
        ado::TTypeBase base = ado::tbNone;
        QString schema;
        QHash<QString, QString> texts;
    };
    // Shared by all cRequete objects. A change of base or schema empties it, as the stored texts
    // carry the old prefix; the size test keeps texts built on the fly from piling up.
    static Rewritten rewritten;
    if (rewritten.base != base || rewritten.schema != schema || rewritten.texts.size() > 256) {
        rewritten.texts.clear();
        rewritten.base = base;
        rewritten.schema = schema;
    }
    auto known = rewritten.texts.constFind(sql);
    if (known == rewritten.texts.cend())
        known = rewritten.texts.insert(sql, Qualify(sql, Kind, base, schema));
    Sql = *known;
    ParamTrace.clear();
    if (query_) {
        // Closed before the new text is set, so SetParam does not find a result of the previous
        // statement still open.
        query_->close();
        query_->setSql(Sql);
    }
}

void cRequete::SetParam(const QString& name, const QVariant& value, bool mustExist) {
    if (!query_)
        return;
    if (query_->active()) {
        cFonctions::ShowError(QStringLiteral("La requête est déjà ouverte..."));
        return;
    }
    ado::Parameter* p = query_->parameters().findParam(name);
    if (!p) {
        if (mustExist)
            cFonctions::ShowError(QStringLiteral("Le paramètre \"") + name +
                                  QStringLiteral("\" est introuvable dans la requête\r\n") + Sql);
        return;
    }
    // A null is traced as "Null" and later set without the type check, so it suits a parameter of
    // any type.
    const bool null = !value.isValid() || value.isNull();
    const QString line = name + u'=' + (null ? QStringLiteral("Null") : value.toString());
    bool replaced = false;
    // A line is "name=value", and names hold no "=".
    for (QString& l : ParamTrace)
        if (l.size() > name.size() && l.at(name.size()) == u'=' &&
            l.startsWith(name, Qt::CaseInsensitive)) {
            l = line;
            replaced = true;
        }
    if (!replaced)
        ParamTrace << line;
    if (null) {
        p->setNull();
        return;
    }
    // The trace line is already written here, so it also shows a value that is refused.
    if (!convertsTo(value, p->dataType)) {
        cFonctions::ShowError(QStringLiteral("Erreur lors de la conversion du paramètre \"") +
                              name + u'"');
        return;
    }
    p->setValue(value);
}

// Builds a readable statement for the error log; execution uses the bound parameters instead. Text
// values are quoted with their apostrophes doubled: l'an becomes 'l''an'.
QString cRequete::StatementWithValues() const {
    if (!query_)
        return Sql;
    QString text = Sql;
    const ado::Parameters& params = query_->parameters();
    for (int i = 0; i < params.count(); ++i) {
        const ado::Parameter& p = params.at(i);
        const qsizetype at = text.indexOf(u':' + p.name, 0, Qt::CaseInsensitive);
        if (at < 0)
            continue;
        QString v;
        if (p.isNull())
            v = QStringLiteral("NULL");
        else if (ado::isTextType(p.dataType))
            v = u'\'' + p.value().toString().replace(u'\'', QStringLiteral("''")) + u'\'';
        else
            v = p.value().toString();
        // The added 1 covers the colon before the name.
        text.replace(at, p.name.size() + 1, v);
    }
    return text;
}

void cRequete::reportDatabaseError(const QString& message) {
    // Kept even when ReportErrors is off, so a caller that silences the messages can still read
    // the cause.
    LastError = message;
    if (!ReportErrors)
        return;
    if (Fonctions)
        Fonctions->LogError(message, StatementWithValues(), QString());
    cFonctions::ShowError(message);
}

bool cRequete::Execute() {
    // Stays -1 for a SELECT and after a failure; only execSql gives a count.
    RowsAffected = -1;
    if (!query_)
        return false;
    if (Sql.trimmed().isEmpty()) {
        cFonctions::ShowError(
            QStringLiteral("La commande SQL de la requête est vide.\r\nExécution impossible"));
        return false;
    }
    if (Kind == rkUnknown) {
        cFonctions::ShowError(QStringLiteral("Le type de requête est inconnu."));
        return false;
    }
    // Traced before the run, so a statement that fails is in the trace too.
    if (FDataModule && FDataModule->AdoCnx.TraceSQL && Fonctions)
        Fonctions->TraceSql(Sql, ParamTrace.join(QStringLiteral("\r\n")), QString());
    try {
        if (Kind == rkSelect)
            query_->open();
        else
            RowsAffected = query_->execSql();
    } catch (const ado::Error& e) {
        reportDatabaseError(e.message());
        return false;
    }
    return true;
}

// A NULL field and a position past the last row both give an invalid QVariant, which toInt reads
// as 0 and toString as empty. An unknown name is reported even when the result has no rows, as it
// is checked first.
QVariant cRequete::FieldValue(const QString& name) {
    if (!query_)
        return {};
    if (!query_->active()) {
        cFonctions::ShowError(QStringLiteral("La requête n'est pas ouverte..."));
        return {};
    }
    const int index = query_->fieldIndex(name);
    if (index < 0) {
        cFonctions::ShowError(QStringLiteral("Le champ \"") + name +
                              QStringLiteral("\"\r\nn'existe pas dans la requête..."));
        return {};
    }
    if (query_->eof())
        return {};
    const ado::Field f = query_->field(index);
    return f.isNull() ? QVariant() : f.value();
}

QVariant cRequete::FieldValueAt(int index) {
    if (!query_)
        return {};
    if (!query_->active()) {
        cFonctions::ShowError(QStringLiteral("La requête n'est pas ouverte..."));
        return {};
    }
    // Positions start at 0, so the highest valid one is the field count less one.
    if (index < 0 || index >= query_->fieldCount()) {
        cFonctions::ShowError(
            QStringLiteral("La requête ne contient pas suffisament de champs\r\nN° demandé  : ") +
            QString::number(index) + QStringLiteral("\r\nDisponibles : ") +
            QString::number(query_->fieldCount()));
        return {};
    }
    if (query_->eof())
        return {};
    const ado::Field f = query_->field(index);
    return f.isNull() ? QVariant() : f.value();
}

void cRequete::Next() {
    if (query_ && query_->active())
        query_->next();
}

bool cRequete::Eof() {
    // False also when nothing is open, so a loop on !Eof() must start only after Execute has
    // succeeded.
    return query_ && query_->active() ? query_->eof() : false;
}

void cRequete::Close() {
    // The query stays borrowed until the destructor; closing it lets SetParam and Execute be used
    // again with the same text.
    if (query_)
        query_->close();
}

} // namespace tillcore
