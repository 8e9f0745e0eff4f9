/*
 * Builds the text of CREATE TABLE statements and describes the keys and indexes that go with a
 * table. Column definitions gather as strings whose first word is the column name, and the rest
 * relies on that form: the list functions join them or cut them down to names, and
 * BuildCreateStatement wraps the joined text. An extension table keeps its owner keys outside
 * Columns and writes them first, so they can be replaced without touching the fixed columns. No
 * statement is run here.
 */
#include "UTable.h"

#include "UConnexion.h"
#include "UDbType.h"
#include "URunConnexion.h"

namespace dbupgrade {

using namespace database;

TTable::TTable(const QString& name) : TTable(name, QString()) {}

TTable::TTable(const QString& name, const QString& tablespace)
    : Name(name), Tablespace(tablespace) {}

// The name must hold no blank, since GetColumnList takes what stands before the first blank as the
// name.
void TTable::AddColumn(const QString& name, const QString& type) {
    Columns << name + u' ' + type + u' ';
}

void TTable::AddColumnConstraint(const QString& name, const QString& type,
                                 const QString& constraint) {
    Columns << name + u' ' + type + u' ' + constraint;
}

void TTable::SetStorage(const QString& initial, const QString& next, const QString& pctIncrease) {
    Initial = initial;
    Next = next;
    PctIncrease = pctIncrease;
}

// With namesOnly, "A_ID INTEGER NOT NULL" gives "A_ID". A table without columns gives an empty
// text.
QString TTable::GetColumnList(const QString& separator, bool namesOnly) const {
    QString text;
    for (const QString& c : Columns) {
        if (!text.isEmpty())
            text += separator;
        text += namesOnly ? c.section(u' ', 0, 0) : c;
    }
    return text;
}

QString TTable::BuildCreateStatement(const TRunConnexion& run, const QString& columnsText) const {
    QString s = QStringLiteral("CREATE TABLE ") + Name + QStringLiteral(" ( ") + columnsText +
                QStringLiteral(" )");
    // Tablespace and storage are Oracle clauses; for the other kinds the statement ends with the
    // column list.
    if (TdbType(&run).Kind() != ado::tbOracle)
        return s;
    const QString tablespace =
        Tablespace.isEmpty() && run.Connexion ? run.Connexion->TableTablespace : Tablespace;
    s += QStringLiteral(" TABLESPACE ") + tablespace;
    // The STORAGE clause is written only when it has something to hold, as each value may be left
    // empty: "10K" as Initial and "0" as PctIncrease give INITIAL and PCTINCREASE without NEXT.
    if (Initial.isEmpty() && Next.isEmpty() && PctIncrease.isEmpty())
        return s;
    s += QStringLiteral("  STORAGE ( ");
    if (!Initial.isEmpty())
        s += QStringLiteral(" INITIAL ") + Initial;
    if (!Next.isEmpty())
        s += QStringLiteral(" NEXT ") + Next;
    if (!PctIncrease.isEmpty())
        s += QStringLiteral(" PCTINCREASE ") + PctIncrease;
    return s + u')';
}

QString TTable::GetCreateStatement(const TRunConnexion& run) const {
    return BuildCreateStatement(run, GetColumnList(QStringLiteral(","), false));
}

// Each pass reads one item, quoted or plain, then steps over at most one comma. The text A, "B C"
// D gives three items: A, B C and D. An empty text gives an empty list.
QStringList ParseCommaText(const QString& text) {
    QStringList items;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && text[i] <= u' ')
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString item;
        if (text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    // A doubled quote inside a quoted item stands for one quote and does not end
                    // the item.
                    if (i + 1 < n && text[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            // A plain item ends at a blank or a comma; a quote met inside it is an ordinary
            // character.
            while (i < n && text[i] > u' ' && text[i] != u',')
                item += text[i++];
        }
        items << item;
        skipBlanks();
        if (i < n && text[i] == u',') {
            ++i;
            skipBlanks();
            // A comma at the very end announces one more item, an empty one: "A," gives A and an
            // empty string.
            if (i >= n)
                items << QString();
        }
    }
    return items;
}

TTableIndex::TTableIndex(const QString& name, const QString& table, const QString& columns)
    : Name(name), Table(table), Columns(ParseCommaText(columns)) {}

TTableExtension::TTableExtension(const TdbType& types, const QString& owner, const QString& prefix,
                                 const QString& name)
    : TTableExtension(types, owner, prefix, name, QString()) {}

// All names derive from the three texts: owner "CIM", prefix "C" and name "DOC" give the table
// CIM_DOC_EXT, the key column C_DOC_EXT_ID and the primary key PK_CIM_DOC_EXT.
TTableExtension::TTableExtension(const TdbType& types, const QString& owner, const QString& prefix,
                                 const QString& name, const QString& tablespace)
    : TTable(owner + u'_' + name + QStringLiteral("_EXT"), tablespace), Prefix(prefix),
      ExtName(name) {
    const QString key = prefix + u'_' + name + QStringLiteral("_EXT_ID");
    primaryKey_ = std::make_unique<TTablePrimaryKey>(QStringLiteral("PK_") + Name, Name, key);
    // The leading blank is needed where this is appended straight to a type, as in OwnerKeys
    // below.
    const QString nn = QStringLiteral(" NOT NULL");
    AddColumnConstraint(key, types.IntegerType(), nn);
    AddColumn(prefix + QStringLiteral("_CDATE"), types.VarCharType(14));
    AddColumn(prefix + QStringLiteral("_MDATE"), types.VarCharType(14));
    AddColumnConstraint(prefix + QStringLiteral("_DOMAIN"), types.IntegerType(), nn);
    AddColumnConstraint(prefix + QStringLiteral("_RANK"), types.IntegerType(), nn);
    AddColumnConstraint(prefix + QStringLiteral("_HCODE"), types.IntegerType(), nn);
    AddColumnConstraint(prefix + QStringLiteral("_NAME"), types.VarCharType(32), nn);
    AddColumn(prefix + QStringLiteral("_VALUE"), types.VarCharType(256));
    OwnerKeys << prefix + QStringLiteral("_EXT_OWNER_ID ") + types.IntegerType() + nn;
    OwnerKeyIndexes.push_back(
        std::make_unique<TTableIndex>(QStringLiteral("IDX_OWNER_") + Name + QStringLiteral("_ID"),
                                      Name, prefix + QStringLiteral("_EXT_OWNER_ID")));
    Indexes.push_back(std::make_unique<TTableIndex>(QStringLiteral("IDX_DOMAIN_") + Name, Name,
                                                    prefix + QStringLiteral("_DOMAIN")));
    Indexes.push_back(std::make_unique<TTableIndex>(QStringLiteral("IDX_HCODE_") + Name, Name,
                                                    prefix + QStringLiteral("_HCODE")));
    Indexes.push_back(std::make_unique<TTableIndex>(QStringLiteral("IDX_NAME_") + Name, Name,
                                                    prefix + QStringLiteral("_NAME")));
}

// With replace, the new key takes the place of all the former ones, including the default set by
// the constructor. Clearing destroys the index objects, so a list obtained earlier from GetIndexes
// must not be used afterwards.
void TTableExtension::AddOwnerKey(const QString& ownerName, const QString& type, bool replace) {
    if (replace) {
        OwnerKeys.clear();
        OwnerKeyIndexes.clear();
    }
    const QString column = Prefix + QStringLiteral("_EXT_") + ownerName + QStringLiteral("_ID");
    OwnerKeys << column + u' ' + type + QStringLiteral(" NOT NULL");
    OwnerKeyIndexes.push_back(std::make_unique<TTableIndex>(
        QStringLiteral("IDX_") + ownerName + u'_' + Name + QStringLiteral("_ID"), Name, column));
}

QString TTableExtension::GetOwnerKeyList(const QString& separator, bool namesOnly) const {
    QString text;
    for (const QString& k : OwnerKeys)
        text += separator + (namesOnly ? k.section(u' ', 0, 0) : k);
    // Every key is preceded by the separator and one character is cut off the front, so the
    // separator has to be a single character.
    return text.mid(1);
}

// The comma between the two lists can be written without a test: the constructor sets one owner
// key, and AddOwnerKey adds one after clearing.
QString TTableExtension::GetCreateStatement(const TRunConnexion& run) const {
    return BuildCreateStatement(run, GetOwnerKeyList(QStringLiteral(","), false) + u',' +
                                         GetColumnList(QStringLiteral(","), false));
}

// The pointers stay owned by the two vectors; callers must not delete them.
const QList<TTableIndex*>* TTableExtension::GetIndexes() {
    allIndexes_.clear();
    for (const auto& i : OwnerKeyIndexes)
        allIndexes_ << i.get();
    for (const auto& i : Indexes)
        allIndexes_ << i.get();
    return &allIndexes_;
}

} // namespace dbupgrade
