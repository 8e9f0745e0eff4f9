/*
 * Imports a data package, an XML file or an archive holding one, into the connected database.
 * LoadFromFile reads the package into Tables, where each column keeps its own list of values and a
 * line is the same index in each list. WriteRows then checks the table and column names against
 * the schema and has writeTable turn each line into an UPDATE or an INSERT. Failures collect in
 * Errors, which Import clears at the start and which decides its result. Malformed numbers and
 * booleans are thrown as EDataExportFormat instead, and ImportDataPackageFile turns them into a
 * report.
 */
#include "UDataBaseExport.h"

#include "UConnexion.h"
#include "UData.h"
#include "UFonctionsSql.h"
#include "UMaj.h"
#include "UParamQuerydesk.h"
#include "URequete.h"
#include "URunConnexion.h"

#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>

namespace dbupgrade {

namespace {

// The parser reads the bytes one character per byte; values are turned back into bytes and
// decoded from UTF-8 here.
QString fromUtf8Strict(const QString& latin) {
    // "é" is stored as two bytes, arrives here as two characters and comes back as one. Bytes that
    // are not valid UTF-8 give an empty text rather than a partly decoded one.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(latin.toLatin1());
    return decoder.hasError() ? QString() : text;
}

// An empty text is an error too, so a missing numeric attribute stops the load. The name passed in
// appears in the message to tell which field was wrong.
int toInt(const QString& text, const char* what) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        throw EDataExportFormat(std::string("Valeur entière attendue pour ") + what + " : '" +
                                text.toStdString() + "'");
    return v;
}

// Accepts True and False in any case, or a whole number where anything but 0 is true. Other texts,
// the empty one included, throw through toInt.
bool toBool(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    return toInt(t, "un booléen") != 0;
}

// Direct children only, in document order, so elements of the same name deeper in the tree are not
// mixed in.
QList<QDomElement> children(const QDomElement& parent, const QString& name) {
    QList<QDomElement> list;
    for (QDomElement e = parent.firstChildElement(name); !e.isNull();
         e = e.nextSiblingElement(name))
        list << e;
    return list;
}

QString fromAttribute(const QDomElement& e, const QString& name) {
    return fromUtf8Strict(e.attribute(name));
}

// A name starts with a letter or an underscore and has at most 128 characters. Blanks, quotes,
// dots and "?" are excluded; the last matters to writeTable, which replaces each "?" in its SQL by
// a parameter name.
const QRegularExpression& plainIdentifier() {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]{0,127}$"));
    return re;
}

} // namespace

// A name from the package as the connected schema knows it, quoted; empty when unknown.
QString TDatabaseExport::schemaIdentifier(const QString& name) const {
    const auto kind = TMaj::Kind(*run_);
    // Unquoted names fold to small letters on PostgreSQL: the catalogue holds that spelling.
    return cFonctionsSql::QuoteIdentifierFor(kind, kind == ado::tbPostGre ? name.toLower() : name);
}

// ---- columns and tables ----

bool TExportedColumn::IsBlob() const {
    // Values of these types are base64 text in the package; writeTable decodes them into files and
    // binds the files instead of the text.
    return DataType == 128 || DataType == 204 || DataType == 205;
}

bool TExportedColumn::IsText() const {
    return DataType == 129 || DataType == 130 || (DataType >= 200 && DataType <= 203);
}

TExportedColumn* TExportedTable::GetColumn(int index) const {
    return index >= 0 && index < int(Columns.size()) ? Columns[size_t(index)].get() : nullptr;
}

TExportedColumn* TExportedTable::FindColumn(const QString& name) const {
    for (const auto& c : Columns)
        if (c->Name.compare(name, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

// An unknown column or a line out of range gives an empty text, which the caller cannot tell from
// an empty value.
QString TExportedTable::GetValue(int line, const QString& column) const {
    const TExportedColumn* c = FindColumn(column);
    if (!c || line < 0 || line >= c->Values.size())
        return {};
    return c->Values.at(line);
}

// Adds to one column only. A caller that builds a table by hand has to add a value to each column
// for each line, or the indexes no longer describe the same row.
void TExportedTable::AddValue(const QString& column, const QString& text) {
    if (TExportedColumn* c = FindColumn(column))
        c->Values << text;
}

// Takes the first column as the measure for the whole table; LoadFromFile keeps the columns
// equally long.
int TExportedTable::LineCount() const {
    return Columns.empty() ? 0 : int(Columns.front()->Values.size());
}

int TExportedTable::KeyColumnCount() const {
    int n = 0;
    for (const auto& c : Columns)
        n += c->UsedInWhere ? 1 : 0;
    return n;
}

TExportedColumn* TExportedTable::GetKeyColumn(int index) const {
    // The index goes down only on key columns. With columns A, B and C where B and C are keys,
    // index 1 drops to 0 at B and returns C. A negative index finds nothing.
    for (const auto& c : Columns)
        if (c->UsedInWhere && index-- == 0)
            return c.get();
    return nullptr;
}

// ---- the package ----

TDatabaseExport::TDatabaseExport(const TRunConnexion& run)
    : Version(QStringLiteral("01.00.00")),
      CreationTime(QDateTime::currentDateTime().toString(Qt::ISODate)), run_(&run) {}

TExportedTable* TDatabaseExport::GetTable(int index) const {
    return index >= 0 && index < int(Tables.size()) ? Tables[size_t(index)].get() : nullptr;
}

void TDatabaseExport::Clear() {
    Tables.clear();
}

// No transaction is opened here, and writing goes on after a line that fails. A false result can
// therefore come with rows already written, and undoing them is up to the caller.
bool TDatabaseExport::Import(const QString& path) {
    Errors.clear();
    if (!LoadFromFile(path))
        return false;
    WriteRows();
    return Errors.isEmpty();
}

QString TDatabaseExport::Extract(const QString& path) {
    // A fresh folder of this import only, readable by this account alone, removed with the
    // importer: nothing planted beforehand in the shared temporary folder is read or written.
    auto dir =
        std::make_shared<QTemporaryDir>(MajServices().TempFolder() + QStringLiteral("dbe-XXXXXX"));
    if (!dir->isValid())
        return {};
    try {
        ExtractZipArchive(path, dir->path());
    } catch (const std::exception& e) {
        Errors << QStringLiteral("Erreur lors de l'extraction de l'archive.\r\n\r\n") +
                      QString::fromUtf8(e.what());
        return {};
    }
    // The trailing "/" lets file names be appended directly. The shared pointer keeps the folder
    // on disk after this method returns; without it QTemporaryDir would delete the folder, and the
    // XML with it, before LoadFromFile reads it.
    folder_ = dir->path() + u'/';
    folderOwner_ = dir;
    // The package x.dbe holds x.xml.
    const QString xml = folder_ + QFileInfo(path).completeBaseName() + QStringLiteral(".xml");
    const QFileInfo info(xml);
    // A symbolic link is refused because it could lead to a file outside the extraction folder.
    return info.isFile() && !info.isSymLink() ? xml : QString();
}

bool TDatabaseExport::LoadFromFile(const QString& path) {
    if (!QFileInfo::exists(path)) {
        Errors << QStringLiteral("Le fichier d'export n'as pas été trouvé. (Fichier : ") + path +
                      u')';
        return false;
    }
    QString xmlPath = path;
    // Any suffix other than xml, in any case, is treated as an archive.
    const bool zipped = QFileInfo(path).suffix().toLower() != QLatin1String("xml");
    if (zipped) {
        xmlPath = Extract(path);
        if (xmlPath.isEmpty()) {
            Errors << QStringLiteral("Le fichier d'export n'as pas pu être décompressé.");
            return false;
        }
    }
    QFile f(xmlPath);
    if (!f.open(QIODevice::ReadOnly)) {
        Errors << QStringLiteral("Erreur lors de la lecture du fichier d'export.");
        return false;
    }
    const QByteArray bytes = f.readAll();
    f.close();
    // Only the extracted copy is deleted; an XML file given directly belongs to the caller.
    if (zipped)
        QFile::remove(xmlPath);
    QDomDocument doc;
    // The parser gets a QString, so it does no decoding of its own and each character still stands
    // for one byte, as fromUtf8Strict requires.
    if (!doc.setContent(QString::fromLatin1(bytes)) ||
        doc.documentElement().tagName() != QLatin1String("DatabaseExport")) {
        Errors << QStringLiteral(
            "Erreur lors du chargement du fichier d'export. Le fichier est peut être corrompu.");
        return false;
    }
    const QDomElement root = doc.documentElement();
    SourceFile = path;
    Version = fromAttribute(root, QStringLiteral("Version"));
    ApplicationCode = ReadNodeText(root, QStringLiteral("General/ApplicationCode"));
    Author = ReadNodeText(root, QStringLiteral("General/Autor"));
    // Tables of an earlier load are dropped only here, so a file refused above leaves them in
    // place.
    Clear();
    const int tablesCount =
        toInt(ReadNodeText(root, QStringLiteral("General/TablesCount")), "TablesCount");
    const QList<QDomElement> tableElements = children(root, QStringLiteral("Table"));
    // The smaller of the declared count and the elements present sets the limit: a count of 3 with
    // two Table elements reads two, a count of 1 reads one.
    for (int t = 0; t < tablesCount && t < tableElements.size(); ++t) {
        auto table = std::make_unique<TExportedTable>();
        table->Name = fromAttribute(tableElements[t], QStringLiteral("Name"));
        // A table's elements are those of the first table of that name.
        QDomElement source = tableElements[t];
        for (const QDomElement& e : tableElements)
            if (fromAttribute(e, QStringLiteral("Name")) == table->Name) {
                source = e;
                break;
            }
        const QDomElement columns = source.firstChildElement(QStringLiteral("Columns"));
        // A table without a Columns element has an empty count here, and toInt throws.
        const int columnCount = toInt(columns.attribute(QStringLiteral("Count")), "Count");
        const QList<QDomElement> columnElements = children(columns, QStringLiteral("Column"));
        for (int c = 0; c < columnCount && c < columnElements.size(); ++c) {
            const int id = toInt(columnElements[c].attribute(QStringLiteral("ColID")), "ColID");
            // Every attribute but the id comes from the first column carrying that id.
            QDomElement first = columnElements[c];
            for (const QDomElement& e : columnElements)
                if (e.attribute(QStringLiteral("ColID")).trimmed().toInt() == id) {
                    first = e;
                    break;
                }
            auto column = std::make_unique<TExportedColumn>();
            column->ColumnId = id;
            column->Name = fromUtf8Strict(columnElements[c].text()).trimmed();
            column->DataType = toInt(first.attribute(QStringLiteral("DataType")), "DataType");
            column->Size = toInt(first.attribute(QStringLiteral("Size")), "Size");
            column->UsedInWhere = toBool(first.attribute(QStringLiteral("UsedInWhere")));
            column->AutoIncrement = toBool(first.attribute(QStringLiteral("IsAutoInc")));
            table->Columns.push_back(std::move(column));
        }
        const QList<QDomElement> lines =
            children(source.firstChildElement(QStringLiteral("Data")), QStringLiteral("Line"));
        // Each column gets one value per line, empty when the line has none for its id, which
        // keeps the lists aligned. Ids are compared as texts, and the first Value with the id
        // wins.
        for (const auto& column : table->Columns) {
            const QString id = QString::number(column->ColumnId);
            for (const QDomElement& line : lines) {
                QString value;
                for (const QDomElement& v : children(line, QStringLiteral("Value")))
                    if (v.attribute(QStringLiteral("ColID")).trimmed() == id) {
                        value = fromUtf8Strict(v.text());
                        break;
                    }
                column->Values << value;
            }
        }
        Tables.push_back(std::move(table));
    }
    return true;
}

// Returns false for invalid base64, for a file that cannot be created and for a short write. An
// empty text is valid and gives an empty file.
bool TDatabaseExport::DecodeToFile(const QString& path, const QString& base64) {
    // NewOnly below refuses an existing file, so one left under the same name has to go first.
    QFile::remove(path);
    // Line breaks and blanks are removed beforehand, since with AbortOnBase64DecodingErrors they
    // would make a wrapped value fail.
    const auto decoded =
        QByteArray::fromBase64Encoding(base64.toLatin1().simplified().replace(' ', QByteArray()),
                                       QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return false;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    return f.write(*decoded) == decoded.decoded.size();
}

bool TDatabaseExport::WriteRows() {
    if (!run_->Data || !run_->Data->ADOCnx.isOpen()) {
        Errors << QStringLiteral("Vous n'êtes connecté à aucune base de données. Impossible de "
                                 "réaliser l'importation.");
        return false;
    }
    // A package given as plain XML was not extracted, so there is no folder yet for the blob
    // files.
    if (folder_.isEmpty()) {
        auto dir = std::make_shared<QTemporaryDir>(MajServices().TempFolder() +
                                                   QStringLiteral("dbe-XXXXXX"));
        if (dir->isValid()) {
            folder_ = dir->path() + u'/';
            folderOwner_ = dir;
        }
    }
    // Only names that the connected schema holds reach a statement; a package naming anything
    // else writes nothing at all.
    for (const auto& table : Tables) {
        // The loop goes through all tables before anything is written, so one run reports all
        // unknown names together. Columns are not checked when their table is unknown.
        const QString& name = table->Name;
        if (!plainIdentifier().match(name).hasMatch() || !TMaj::TableExists(*run_, name)) {
            Errors << QStringLiteral("Table inconnue de la base de données : ") + name;
            continue;
        }
        for (const auto& c : table->Columns)
            if (!plainIdentifier().match(c->Name).hasMatch() ||
                !TMaj::ColumnExists(*run_, name, c->Name))
                Errors << QStringLiteral("Colonne inconnue de la table ") + name +
                              QStringLiteral(" : ") + c->Name;
    }
    // Messages already in Errors stop the write as well, not just those of the check above.
    if (!Errors.isEmpty())
        return false;
    for (const auto& table : Tables)
        writeTable(*table);
    return Errors.isEmpty();
}

// Returns true even when lines fail; WriteRows judges by Errors. Each line is handled on its own,
// and a failing one does not keep the next from being written.
bool TDatabaseExport::writeTable(TExportedTable& table) {
    const QString& name = table.Name;
    const QString quotedTable = schemaIdentifier(name);
    const QString line = QStringLiteral(" (Ligne ");
    const int lines = table.LineCount();
    for (int n = 0; n < lines; ++n) {
        // The key condition and its values.
        QStringList tests;
        QVariantList keyValues;
        for (const auto& c : table.Columns) {
            if (!c->UsedInWhere)
                continue;
            const QString v = c->Values.value(n);
            // The text NULL stands for a null value. In SQL "= NULL" is never true, so the test is
            // IS NULL and binds nothing; keyValues can thus be shorter than tests.
            if (v == QLatin1String("NULL")) {
                tests << schemaIdentifier(c->Name) + QStringLiteral(" IS NULL");
            } else {
                tests << schemaIdentifier(c->Name) + QStringLiteral(" = ?");
                keyValues << v;
            }
        }
        // Numbers the marks from left to right: "A = ? AND B = ?" becomes "A = :pParam0 AND B =
        // :pParam1". Values must therefore be bound in the order in which their marks stand in the
        // SQL.
        auto numbered = [](QString text, int from) {
            int i = from;
            qsizetype at;
            while ((at = text.indexOf(u'?')) >= 0)
                text.replace(at, 1, QStringLiteral(":pParam") + QString::number(i++));
            return text;
        };
        // Stays at -1 when the table has no key column or the search fails. The line is then
        // reported and skipped, because neither an update nor an insert can be chosen.
        int count = -1;
        if (!tests.isEmpty()) {
            TRequete q(*run_);
            q.SetSql(numbered(QStringLiteral("SELECT COUNT(*) FROM ") + quotedTable +
                                  QStringLiteral(" WHERE ") + tests.join(QStringLiteral(" AND ")),
                              0));
            for (int i = 0; i < keyValues.size(); ++i)
                q.SetParam(QStringLiteral("pParam") + QString::number(i), keyValues[i]);
            if (q.ExecuteShowErrors(false) && !q.Eof())
                count = q.FieldValueAt(0).toInt();
        }
        if (count < 0) {
            Errors << QStringLiteral("Erreur lors de la recherche des données de la table ") +
                          name + QStringLiteral("(Ligne ") + QString::number(n) + u')';
            continue;
        }
        // Blob values are decoded into files first; a value that does not decode stops the line,
        // so that no row is written with a missing or stale blob.
        QStringList files;
        bool decoded = true;
        for (const auto& c : table.Columns) {
            const QString v = c->Values.value(n);
            // Blob columns that are null or auto-incremented get no file. The loop that builds the
            // expressions makes the same choice, and the two have to stay in step.
            if (!c->IsBlob() || v == QLatin1String("NULL") || c->AutoIncrement)
                continue;
            // The name holds the table and column but not the line number, so the next line uses
            // the same file names again.
            const QString file = folder_ + name + u'-' + c->Name + QStringLiteral(".tmp");
            if (!DecodeToFile(file, v)) {
                Errors << QStringLiteral("Erreur lors du décodage des données de la table ") +
                              name + QStringLiteral(", Colonne ") + c->Name + line +
                              QString::number(n) + u')';
                decoded = false;
                break;
            }
            files << file;
        }
        auto removeFiles = [&] {
            for (const QString& f : files)
                QFile::remove(f);
        };
        if (!decoded) {
            removeFiles();
            continue;
        }
        QStringList parts;
        struct Bound {
            bool blob;
            QString value;
        };
        std::vector<Bound> bound;
        // Walks through files in step with the blob columns: the first blob bound takes the first
        // file, the second blob the next.
        int fileIndex = 0;
        for (const auto& c : table.Columns) {
            const QString v = c->Values.value(n);
            const QString col = schemaIdentifier(c->Name);
            QString expression;
            if (v == QLatin1String("NULL")) {
                expression = QStringLiteral("NULL");
            } else if (c->AutoIncrement) {
                // An existing row keeps its number, as the column is set to itself. A new row gets
                // one from NextId; the number in the package is not written.
                if (count != 0) {
                    expression = col;
                } else {
                    expression = u'?';
                    bound.push_back({false, QString::number(MajServices().Fonctions->NextId(
                                                quotedTable, col))});
                }
            } else if (c->IsBlob()) {
                expression = u'?';
                bound.push_back({true, files.value(fileIndex++)});
            } else {
                expression = u'?';
                bound.push_back({false, v});
            }
            // For an update each part reads "COL = expression"; for an insert it is the expression
            // alone, in the column order that names follows below.
            parts << (count != 0 ? col + QStringLiteral(" = ") + expression : expression);
        }
        QString sql;
        // Any count above zero updates: if the key matches two rows, both receive the line's
        // values.
        if (count != 0) {
            sql = QStringLiteral("UPDATE ") + quotedTable + QStringLiteral(" SET ") +
                  parts.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") +
                  tests.join(QStringLiteral(" AND "));
            // WHERE stands after SET, so the key values are added last. With two values to set and
            // one key, the key becomes pParam2, although it was pParam0 in the search.
            for (const QVariant& k : keyValues)
                bound.push_back({false, k.toString()});
        } else {
            QStringList names;
            for (const auto& c : table.Columns)
                names << schemaIdentifier(c->Name);
            sql = QStringLiteral("INSERT INTO ") + quotedTable + QStringLiteral(" (") +
                  names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                  parts.join(QStringLiteral(", ")) + u')';
        }
        TRequete q(*run_);
        q.SetSql(numbered(sql, 0));
        for (size_t i = 0; i < bound.size(); ++i) {
            const QString param = QStringLiteral("pParam") + QString::number(i);
            if (bound[i].blob)
                q.SetParamFromFile(param, bound[i].value);
            else
                q.SetParam(param, bound[i].value);
        }
        const bool ok = q.ExecuteScript(false, ScriptFile, 0);
        if (!ok)
            Errors << (count != 0
                           ? QStringLiteral("Erreur lors de la mise à jour des données dans la "
                                            "table ")
                           : QStringLiteral(
                                 "Erreur lors de l'insertion des données dans la table ")) +
                          name + line + QString::number(n) + u')';
        // Comes after the statement has run, because blob parameters were bound by file path. It
        // is needed on failure as well as on success.
        removeFiles();
    }
    return true;
}

// Follows the first child of each name, so "General/Autor" reads the first Autor in the first
// General. A missing step gives an empty text, which is harmless for the author but makes toInt
// throw for TablesCount.
QString ReadNodeText(const QDomElement& node, const QString& path) {
    QDomElement e = node;
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
        e = e.firstChildElement(part);
        if (e.isNull())
            return {};
    }
    return fromUtf8Strict(e.text());
}

bool ImportDataPackageFile(const TRunConnexion& run, const QString& path, const QString& scriptFile,
                           QStringList& report) {
    TDatabaseExport package(run);
    package.ScriptFile = scriptFile;
    bool ok = false;
    // toInt and toBool throw while the package is being loaded, before a row is written. Only this
    // exception type is turned into a message; others pass on to the caller.
    try {
        ok = package.Import(path);
    } catch (const EDataExportFormat& e) {
        package.Errors << QString::fromUtf8(e.what());
        ok = false;
    }
    // Replaces what the caller had in report, on success too, where the list is empty.
    report = package.Errors;
    return ok;
}

} // namespace dbupgrade
