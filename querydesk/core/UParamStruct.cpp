/*
 * Turns the text of a parameter file into lists of relations, restrictions, views, functions and
 * informations, and checks the informations against the columns the database reports. The table
 * list is filled from the connection's schema, while a table's columns are read only when a lookup
 * first finds it. A column's type passes from the engine's type name to an ADO number, then to a
 * kind, then to a letter, and that letter is compared with the one written in the parameter file.
 * The tables must therefore be loaded before the parameter text, because its aliases and
 * informations are resolved against them.
 */
#include "UParamStruct.h"

#include "AdoConnection.h"
#include "AdoError.h"
#include "AdoFields.h"
#include "AdoQuery.h"
#include "AdoSchema.h"
#include "Cp1252.h"
#include "IniFiles.h"

namespace querydesk {

// The second value is the kind that ClassifyColumn tests and uses as an index: 1 text, 2 number, 4
// bytes, 5 date, 6 time, 7 date and time, 0 unknown. A new kind also needs an entry in the letters
// array there.
TAdoTypeInfo AdoTypeName(int t) {
    switch (t) {
    case 2: case 16: return {"Entier court", 2};
    case 3: case 10: case 19: return {"Entier", 2};
    case 4: case 5: case 14: case 131: case 139: return {"Virgule flottante", 2};
    case 6: return {"Monétaire", 2};
    case 7: case 64: case 135: case 137: return {"Date-Heure", 7};
    case 8: case 130: case 202: return {"Chaine longue", 1};
    case 11: return {"Booléen", 2};
    case 17: case 18: return {"Word", 2};
    case 20: case 21: return {"Entier long", 2};
    case 128: return {"Octet", 4};
    case 129: return {"Chaine fixe", 1};
    case 133: return {"Date", 5};
    case 134: return {"Heure", 6};
    case 200: return {"Chaîne", 1};
    case 201: case 203: return {"Mémo", 4};
    case 204: return {"VarBinary:", 4};
    case 205: return {"Objet binaire", 4};
    default: return {"Inconnu", 0};
    }
}

// The tests look for parts of the name, so their order decides the result. For example "timestamp
// without time zone" also starts with "time", but the first test takes it and gives 135, which
// ends as kind 7 and letter "DH".
int AdoTypeFromEngine(const QString& engineType) {
    const QString t = engineType.trimmed().toLower();
    if (t.contains("timestamp") || t.contains("datetime"))
        return 135;
    // Safe as a prefix test only because "datetime" has already returned above; the same holds for
    // "timestamp" and the "time" test that follows.
    if (t.startsWith("date"))
        return 133;
    if (t.startsWith("time"))
        return 134;
    if (t.contains("char") || t.contains("text") || t.contains("clob") || t == "name")
        return 202;
    if (t.contains("bool") || t == "bit")
        return 11;
    if (t.contains("bigint") || t == "int8")
        return 20;
    if (t.contains("smallint") || t == "int2" || t.contains("tinyint"))
        return 2;
    // Catches what the narrower integer tests left, such as "integer" or "int4". Placed before
    // them it would also take "bigint" and "smallint".
    if (t.contains("int"))
        return 3;
    if (t.contains("real") || t.contains("floa") || t.contains("doub"))
        return 5;
    if (t.contains("numeric") || t.contains("decimal") || t.contains("number") ||
        t.contains("money"))
        return 131;
    // A column reported without a type name is handled as binary (letter "B"), not as unknown.
    if (t.isEmpty() || t.contains("blob") || t.contains("bytea") || t.contains("binary"))
        return 205;
    // 0 falls to the default case of AdoTypeName: label "Inconnu", kind 0, empty letter and no
    // Is... flag set.
    return 0;
}

// DataType and Size must be set before the call, since the other type fields are derived from
// them.
void ClassifyColumn(TChampInfo& c) {
    const TAdoTypeInfo info = AdoTypeName(c.DataType);
    c.TypeName = info.Label;
    c.IsText = info.Kind == 1;
    c.IsNumber = info.Kind == 2;
    c.IsBytes = info.Kind == 4;
    c.IsDate = info.Kind == 5;
    c.IsTime = info.Kind == 6;
    c.IsDateTime = info.Kind == 7;
    // Size 0 stands for a length that was absent or unreadable: toInt gives 0 for empty text and
    // also for a number too large for an int. A reported length of 4294967295 thus counts as long
    // text, just like 2147483647.
    c.IsLongText = c.IsText && (c.Size == 0 || c.Size == 2147483647);
    static const char* letters[] = {"", "T", "N", "", "B", "D", "H", "DH"};
    c.TypeLetter = QString::fromLatin1(letters[info.Kind]);
}

TTableList::TTableList(TTypeBase kind, ado::Connection* connection)
    : Kind(kind), m_connection(connection) {}

QString TTableList::SchemaPrefix() const {
    return Schema.isEmpty() ? QString() : Schema + '.';
}

// The result tells whether the schema returned any row, even one that is then skipped, so a schema
// holding only RQ_FIC still counts as found. The two flags are only ever raised here, so they
// accumulate over the successive calls of LoadTables.
bool TTableList::readTables(const QString& schema, bool& sawFic, bool& sawEta) {
    ado::Query q(*m_connection);
    ado::openSchema(q, ado::SchemaKind::Tables, {QString(), schema});
    bool any = false;
    for (; !q.eof(); q.next()) {
        any = true;
        const QString name = q.fieldByName("TABLE_NAME").asString();
        const QString type = q.fieldByName("TABLE_TYPE").asString();
        // RQ_FIC and RQ_ETA are noted but kept out of the list, so FindTable does not find them
        // after a load.
        if (name.compare("RQ_FIC", Qt::CaseInsensitive) == 0) {
            sawFic = true;
            continue;
        }
        if (name.compare("RQ_ETA", Qt::CaseInsensitive) == 0) {
            sawEta = true;
            continue;
        }
        if (type != "TABLE" && type != "VIEW")
            continue;
        if (!schema.isEmpty() &&
            q.fieldByName("TABLE_SCHEMA").asString().compare(schema, Qt::CaseInsensitive) != 0)
            continue;
        AddTable(name, type == "VIEW");
    }
    return any;
}

// True only when both RQ_FIC and RQ_ETA were seen; on false the list may still be filled. Clearing
// it destroys the previous table objects, aliases included, so pointers obtained earlier from
// FindTable or FindColumn become invalid.
bool TTableList::LoadTables() {
    m_tables.clear();
    if (!m_connection)
        return false;
    if (!Schema.isEmpty() && !IsPlainIdentifier(Schema))
        return false;
    bool fic = false, eta = false;
    // Retries when the schema as typed returns nothing: "Compta" is tried as is, then as "COMPTA",
    // then as "compta". The spelling that answers replaces Schema, because loadColumns and
    // ViewExists query with it later. An empty schema means no filter and is not retried.
    if (!readTables(Schema, fic, eta) && !Schema.isEmpty()) {
        const QString upper = Schema.toUpper(), lower = Schema.toLower();
        if (readTables(upper, fic, eta))
            Schema = upper;
        else if (readTables(lower, fic, eta))
            Schema = lower;
    }
    return fic && eta;
}

// The list holds owning pointers, so the returned reference stays valid when other tables are
// added. Names are not checked for duplicates; lookups return the first match.
TTableInfo& TTableList::AddTable(const QString& name, bool isView) {
    auto t = std::make_unique<TTableInfo>();
    t->Name = name;
    t->IsView = isView;
    m_tables.push_back(std::move(t));
    return *m_tables.back();
}

// Fills the columns on first need. An alias is queried under its real table's name, but its
// columns carry the alias as their Table. A database error does not reach the caller: it is left
// in ReadError.
void TTableList::loadColumns(TTableInfo& table) {
    if (table.ColumnsLoaded || !m_connection)
        return;
    const QString realName = table.IsAlias ? table.RealTable : table.Name;
    try {
        ado::Query q(*m_connection);
        QString schema = Schema;
        schema.remove('.');
        ado::openSchema(q, ado::SchemaKind::Columns, {QString(), schema, realName});
        for (; !q.eof(); q.next()) {
            TChampInfo c;
            c.Table = table.Name;
            if (table.IsAlias)
                c.RealTable = table.RealTable;
            c.Name = q.fieldByName("COLUMN_NAME").asString();
            c.DataType = AdoTypeFromEngine(q.fieldByName("DATA_TYPE").asString());
            const TAdoTypeInfo info = AdoTypeName(c.DataType);
            // Size is a length for text and a precision for other kinds, so the kind has to be
            // known before ClassifyColumn runs.
            c.Size = info.Kind == 1 ? q.fieldByName("CHARACTER_MAXIMUM_LENGTH").asString().toInt()
                                    : q.fieldByName("NUMERIC_PRECISION").asString().toInt();
            ClassifyColumn(c);
            table.Columns.push_back(c);
            // Set on a row, not after the loop, so a table that returned no column is queried
            // again at the next lookup.
            table.ColumnsLoaded = true;
        }
    } catch (const std::exception&) {
        ReadError = "Erreur lors de la lecture de la table " + table.Name;
    }
}

// Ignores quotes and case, and loads the columns as a side effect, so a lookup may query the
// database. The list keeps ownership of the result, which is null for an unknown name.
TTableInfo* TTableList::FindTable(const QString& name) {
    const QString bare = RemoveNameQuotes(Kind, name);
    for (auto& t : m_tables) {
        if (t->Name.compare(bare, Qt::CaseInsensitive) != 0)
            continue;
        loadColumns(*t);
        return t.get();
    }
    return nullptr;
}

// The exact spelling is tried first so that columns differing only in case stay distinct: with
// "Id" and "ID" present, "ID" finds the second, while "id" finds whichever is listed first.
const TChampInfo* TTableList::FindColumn(const QString& table, const QString& column) {
    TTableInfo* t = FindTable(table);
    if (!t)
        return nullptr;
    const QString bare = RemoveNameQuotes(Kind, column);
    for (const auto& c : t->Columns)
        if (c.Name == bare)
            return &c;
    // Engines that fold unquoted names (PostgreSQL to lower case) report the folded spelling.
    for (const auto& c : t->Columns)
        if (c.Name.compare(bare, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// With a connection the database is asked again instead of the loaded list, so a view created
// since LoadTables is seen. The list serves only when there is no connection.
bool TTableList::ViewExists(const QString& name) {
    if (!m_connection) {
        for (const auto& t : m_tables)
            if (t->IsView && t->Name.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
    ado::Query q(*m_connection);
    ado::openSchema(q, ado::SchemaKind::Tables, {QString(), Schema});
    for (; !q.eof(); q.next())
        if (q.fieldByName("TABLE_TYPE").asString() == "VIEW" &&
            q.fieldByName("TABLE_NAME").asString().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// An empty name removes the aliases of all tables; real tables are never removed. Pointers to a
// removed alias become invalid.
void TTableList::RemoveAliases(const QString& realTable) {
    std::erase_if(m_tables, [&](const auto& t) {
        return t->IsAlias &&
               (realTable.isEmpty() || t->RealTable.compare(realTable, Qt::CaseInsensitive) == 0);
    });
}

// The alias gets its own copy of the real table's columns, relabelled with the alias name, so the
// originals stay untouched. Null, with nothing added, when the real table is unknown.
TTableInfo* TTableList::AddAlias(const QString& alias, const QString& realTable) {
    TTableInfo* real = FindTable(realTable);
    if (!real)
        return nullptr;
    const QString realName = real->Name;
    std::vector<TChampInfo> columns = real->Columns;
    TTableInfo& t = AddTable(alias);
    t.IsAlias = true;
    t.RealTable = realName;
    for (auto& c : columns) {
        c.Table = alias;
        c.RealTable = realName;
    }
    t.Columns = std::move(columns);
    // Left false when the real table gave no columns, so that a later FindTable on the alias tries
    // to read them again.
    t.ColumnsLoaded = !t.Columns.empty();
    return &t;
}

bool TTableList::IsAliasTable(const QString& name, QString* realTable) {
    const QString bare = RemoveNameQuotes(Kind, name);
    for (const auto& t : m_tables)
        if (t->IsAlias && t->Name.compare(bare, Qt::CaseInsensitive) == 0) {
            if (realTable)
                *realTable = t->RealTable;
            return true;
        }
    return false;
}

// Only the first character counts: "" gives 0, "2§list" gives 2, "12" gives 1 and "x" gives -1.
// The test below 128 is needed because isDigit also accepts the digits of other scripts.
int ParseFormatField(const QString& text) {
    if (text.isEmpty())
        return 0;
    const QChar c = text.at(0);
    return c.isDigit() && c.unicode() < 128 ? c.digitValue() : -1;
}

namespace {

// The fields of a "§" list: the text before each "§" of value + "§"; missing ones empty.
QString field(const QStringList& parts, int i) {
    return i < parts.size() ? parts[i] : QString();
}

QStringList fields(const QString& value) {
    return value.split(kFieldSep);
}

// The format field and what follows it: the first character of the rest after the type field.
int formatOf(const QString& value, int typeIndex) {
    const QStringList parts = fields(value);
    if (parts.size() <= typeIndex + 1)
        return 0;
    // The rest is joined again, so an empty format followed by another field starts with the
    // separator. After the type field, "§2§list" gives 2, a lone "§" gives 0 and "§§list" gives
    // -1.
    QString rest = parts.mid(typeIndex + 1).join(kFieldSep);
    return ParseFormatField(rest);
}

// The bytes are decoded from Windows-1252 first; otherwise accented section names such as
// "En-tête" and the "§" separators would not match.
std::unique_ptr<rtl::TMemIniFile> iniFromText(const QByteArray& text) {
    auto ini = std::make_unique<rtl::TMemIniFile>(QStringLiteral(":/querydesk/text.ini"));
    rtl::TStringList lines;
    lines.SetText(rtl::fromCp1252(text));
    ini->SetStrings(lines);
    return ini;
}

// Key and value of a "key=value" line.
std::pair<QString, QString> splitLine(const QString& line) {
    // Cuts at the first "=" only, since values may contain others: "R1=A.X=B.Y" gives "R1" and
    // "A.X=B.Y". A line without "=" is all key with an empty value.
    const int eq = line.indexOf('=');
    if (eq < 0)
        return {line, QString()};
    return {line.left(eq), line.mid(eq + 1)};
}

} // namespace

TParamStruct::TParamStruct(TTableList& tables) : Catalogue(tables) {}

// Constants are left alone: they come from LoadConstantsText and survive a reload of the parameter
// text. Pointers returned by FindInformation or FindView are invalid afterwards.
void TParamStruct::Clear() {
    DeclaredTables.clear();
    Relations.clear();
    RelationLines.clear();
    Restrictions.clear();
    Functions.clear();
    Views.clear();
    Informations.clear();
}

// Reads "tableA.columnA=tableB.columnB§templateA§templateB". For "CLI.ID(+)=CMD.CLI_ID" the dots
// are at 3 and 13 and the "=" at 9, giving CLI, "ID(+)", CMD and CLI_ID; the marker is then cut
// off and Outer becomes 1.
std::unique_ptr<TRelation> TParamStruct::ParseRelation(TTypeBase kind, const QString& value) {
    auto r = std::make_unique<TRelation>();
    const QStringList parts = fields(value);
    const QString head = field(parts, 0);
    const int dot1 = head.indexOf('.');
    const int eq = head.indexOf('=', dot1 + 1);
    const int dot2 = eq < 0 ? -1 : head.indexOf('.', eq + 1);
    QString tableA = head.left(dot1 < 0 ? head.size() : dot1).trimmed();
    QString columnA = dot1 < 0 ? QString() : head.mid(dot1 + 1, eq < 0 ? -1 : eq - dot1 - 1).trimmed();
    QString tableB = eq < 0 ? QString() : head.mid(eq + 1, dot2 < 0 ? -1 : dot2 - eq - 1).trimmed();
    QString columnB = dot2 < 0 ? QString() : head.mid(dot2 + 1).trimmed();
    const int outerA = columnA.indexOf("(+)");
    if (outerA >= 0) {
        columnA = columnA.left(outerA).trimmed();
        r->Outer = 1;
    }
    // Tested after the first side, so 2 wins if both columns carry the marker. The cut must come
    // before QuoteName, or the marker would become part of the name.
    const int outerB = columnB.indexOf("(+)");
    if (outerB >= 0) {
        columnB = columnB.left(outerB).trimmed();
        r->Outer = 2;
    }
    r->TableA = QuoteName(kind, tableA);
    r->ColumnA = QuoteName(kind, columnA);
    r->TableB = QuoteName(kind, tableB);
    r->ColumnB = QuoteName(kind, columnB);
    r->TemplateA = SplitVariants(field(parts, 1));
    r->TemplateB = SplitVariants(field(parts, 2));
    return r;
}

// The value reads "label§table.column§title§type§format§codes". View fields share this layout, so
// LoadFromText parses them here too. A reference without a dot is taken as a table with no column.
std::unique_ptr<TIniInfo> TParamStruct::parseInformation(const QString& line) {
    auto [name, value] = splitLine(line);
    auto info = std::make_unique<TIniInfo>();
    const QStringList parts = fields(value);
    info->Name = name;
    info->Label = field(parts, 0);
    const QString ref = field(parts, 1);
    const int dot = ref.indexOf('.');
    info->Table = dot < 0 ? ref : ref.left(dot);
    info->Column = dot < 0 ? QString() : ref.mid(dot + 1);
    info->Title = field(parts, 2);
    info->TypeLetter = field(parts, 3);
    info->Format = formatOf(value, 3);
    info->CodeList = field(parts, 5);
    return info;
}

void TParamStruct::LoadFromText(const QByteArray& text) {
    Clear();
    Messages.clear();
    auto ini = iniFromText(text);
    Separator = ini->ReadString("En-tête", "Séparateur", ":");
    for (const QString& line : ini->ReadSectionValues("Tables"))
        DeclaredTables << QuoteName(Catalogue.Kind, splitLine(line).second.trimmed());
    Aliases.clear();
    for (const QString& line : ini->ReadSectionValues("Alias"))
        Aliases << splitLine(line).second.trimmed();
    for (const QString& line : ini->ReadSectionValues("Relations")) {
        const QString value = splitLine(line).second;
        RelationLines << line;
        Relations.push_back(ParseRelation(Catalogue.Kind, value));
    }
    for (const QString& line : ini->ReadSectionValues("Restrictions")) {
        auto r = std::make_unique<TRestrictionInfo>();
        r->Condition = SplitVariants(splitLine(line).second.trimmed());
        Restrictions.push_back(std::move(r));
    }
    for (const QString& line : ini->ReadSectionValues("Vues")) {
        auto [name, value] = splitLine(line);
        auto view = std::make_unique<TVueList>();
        view->Name = name;
        view->Sql = SplitVariants(value);
        for (const QString& fieldLine : ini->ReadSectionValues("Vues " + name)) {
            auto info = parseInformation(fieldLine);
            auto f = std::make_unique<TVueInfo>();
            f->Name = info->Name;
            f->Table = info->Table;
            f->Column = info->Column;
            f->Label = info->Label;
            f->Title = info->Title;
            f->TypeLetter = info->TypeLetter;
            f->Format = info->Format;
            f->CodeList = info->CodeList;
            // The view object stays in place when its owning pointer is moved into Views below, so
            // this raw pointer remains valid as long as the view does.
            f->Owner = view.get();
            view->Fields.push_back(std::move(f));
        }
        Views.push_back(std::move(view));
    }
    for (const QString& line : ini->ReadSectionValues("Fonctions")) {
        auto [name, value] = splitLine(line);
        const QStringList parts = fields(value);
        auto f = std::make_unique<TFonctionInfo>();
        f->Name = name;
        f->Sql = SplitVariants(field(parts, 0));
        f->Label = field(parts, 1);
        f->Title = field(parts, 2);
        f->TypeLetter = field(parts, 3);
        f->Format = formatOf(value, 3);
        f->CodeList = field(parts, 5);
        Functions.push_back(std::move(f));
    }
    // Aliases of an earlier load go first, then the new ones are added before the informations are
    // checked, because FindColumn must be able to resolve an alias. A line "1=CLIENT=PAYEUR"
    // leaves "CLIENT=PAYEUR", which adds PAYEUR as an alias of CLIENT.
    Catalogue.RemoveAliases();
    for (const QString& alias : Aliases) {
        const int eq = alias.indexOf('=');
        if (eq > 0)
            Catalogue.AddAlias(alias.mid(eq + 1).trimmed(), alias.left(eq).trimmed());
    }
    // Codes have the same layout and join the same list, after the informations, so an information
    // wins over a code of the same name.
    QStringList infoLines = ini->ReadSectionValues("Informations");
    infoLines << ini->ReadSectionValues("Codes");
    for (const QString& line : infoLines) {
        auto info = parseInformation(line);
        // An information whose column is not found is kept without any check or message.
        if (const TChampInfo* c = Catalogue.FindColumn(info->Table, info->Column)) {
            info->RealTable = c->RealTable;
            info->LongText = c->IsLongText;
            // If the file says "N" and the column is now a varchar, its letter is "T": the
            // information stays in the list, marked unusable, and the user gets a message.
            if (c->TypeLetter != info->TypeLetter) {
                info->Unusable = true;
                FormatChanged = true;
                Messages << "Mauvais format de donnée paramètre\nAttention: l'information [" +
                                info->Label + "] a changé de format\r\n\r\nInformation inutilisable.";
            }
        }
        Informations.push_back(std::move(info));
    }
}

void TParamStruct::LoadConstantsText(const QByteArray& text) {
    auto ini = iniFromText(text);
    for (const QString& line : ini->ReadSectionValues("Constantes")) {
        auto [name, value] = splitLine(line);
        // The list is not cleared first, so several texts can be loaded in turn; the first
        // definition of a name is kept.
        if (FindConstant(name))
            continue;
        const QStringList parts = fields(value + kFieldSep);
        auto c = std::make_unique<TConstanteInfo>();
        c->Name = name;
        c->Sql = SplitVariants(field(parts, 0));
        c->Label = field(parts, 1);
        c->Title = field(parts, 2);
        c->TypeLetter = field(parts, 3);
        c->Format = formatOf(value, 3);
        c->CodeList = field(parts, 5);
        Constants.push_back(std::move(c));
    }
}

// Looks in the informations, then the view fields, then the functions, with an exact,
// case-sensitive match. The kind in the result tells which type the pointer refers to.
TSourceRef TParamStruct::FindInformation(const QString& name) const {
    for (const auto& i : Informations)
        if (i->Name == name)
            return {TSourceKind::Information, i.get()};
    const TVueInfo* viewField = nullptr;
    for (const auto& v : Views)
        for (const auto& f : v->Fields)
            if (f->Name == name) {
                // The break leaves only the inner loop, so when several views have a field of this
                // name, the last of those views supplies it.
                viewField = f.get();
                break;
            }
    if (viewField)
        return {TSourceKind::ViewField, viewField};
    for (const auto& f : Functions)
        if (f->Name == name)
            return {TSourceKind::Function, f.get()};
    return {};
}

const TConstanteInfo* TParamStruct::FindConstant(const QString& name) const {
    for (const auto& c : Constants)
        if (c->Name == name)
            return c.get();
    return nullptr;
}

// The query runs at the first request and its result is kept in the constant, hence the const_cast
// in a const method. An unknown name gives an empty string.
QString TParamStruct::ConstantValue(const QString& name) const {
    auto* c = const_cast<TConstanteInfo*>(FindConstant(name));
    if (!c)
        return {};
    // Without a connection the stored value is returned but not marked as evaluated, so a later
    // call with a connection still runs the query.
    if (c->Evaluated || !Catalogue.Connection())
        return c->Value;
    try {
        ado::Query q(*Catalogue.Connection());
        q.setSql(VariantFor(c->Sql, Catalogue.Kind));
        q.open();
        c->Value = q.eof() ? QString() : q.field(0).asString();
        // Keeps the date part only: "2024-03-01 00:00:00" becomes "2024-03-01".
        if (c->TypeLetter == "D" || c->TypeLetter == "DH")
            c->Value = c->Value.left(10);
    } catch (const std::exception&) {
        c->Value.clear();
    }
    // Also reached after a failure, so a failing query is not run again and its constant stays
    // empty.
    c->Evaluated = true;
    return c->Value;
}

// Ignores case, unlike FindInformation and FindConstant.
const TVueList* TParamStruct::FindView(const QString& name) const {
    for (const auto& v : Views)
        if (v->Name.compare(name, Qt::CaseInsensitive) == 0)
            return v.get();
    return nullptr;
}

} // namespace querydesk
