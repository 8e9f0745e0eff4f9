/*
 * Installs a query package: a zip archive is unpacked into a work folder made for the run, its
 * querydesk.xml is read into entries with their documents, and each is saved to RQ_FIC and RQ_ETA.
 * Entries reach the package, and documents their entry, through back pointers, so a document is
 * saved after its entry has a key. With a normal updater the rows and their content go straight to
 * the database. In script-only mode the saves collect loader lines instead, and Import writes them
 * with their control files once every entry has been saved. Low-level reading and unpacking report
 * failure by exceptions, which the package turns into messages and a false result.
 */
#include "UParamQuerydesk.h"

#include "Cp1252.h"
#include "UDbServices.h"
#include "UFonctionsSql.h"
#include "UMaj.h"
#include "URequete.h"
#include "URunConnexion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>
#include <zip.h>

namespace dbupgrade {

namespace {

// Logged in script-only mode when LoaderLine refuses a field of an entry or of a document.
const QString kUnsafeLoaderValue =
    QStringLiteral("Valeur impossible à écrire dans le fichier de chargement");

void showError(const QString& text) {
    Services().ShowMessage(text, QStringLiteral("Erreur"));
}

// Does nothing when the host has supplied no log function. The second detail gets a line of its
// own, and no blank line is left when it is empty.
void writeLog(const QString& message, const QString& detail1, const QString& detail2 = {}) {
    if (!MajServices().WriteLog)
        return;
    QString text = message + QStringLiteral("\r\n") + detail1;
    if (!detail2.isEmpty())
        text += QStringLiteral("\r\n") + detail2;
    MajServices().WriteLog(text);
}

// Gives 0 when no SQL function object is set. TRQ_Fic::Save takes a key of 0 to mean that nothing
// is to be written.
int nextId(const QString& table, const QString& column) {
    cFonctionsSql* f = MajServices().Fonctions;
    return f ? f->NextId(table, column) : 0;
}

// Writes Windows-1252 text with CRLF line ends; the file is not opened in text mode, so the bytes
// go out as built. On false a partly written file may remain, and the caller has to remove it, as
// Import does with its loader pairs.
bool writeLines(const QString& path, const QStringList& lines) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (const QString& l : lines) {
        const QByteArray bytes = rtl::toCp1252(l) + "\r\n";
        if (f.write(bytes) != bytes.size())
            return false;
    }
    // Writes are buffered, so an error such as a full disk may first appear at the flush.
    return f.flush() && f.error() == QFileDevice::NoError;
}

// Called with the reader on a start tag; returns with it on the matching end tag, so the calling
// level goes on with the next sibling. Each nested start tag recurses. A malformed document makes
// atEnd true and ends the loop with a partial node, which is why ParseXmlDocument tests hasError
// before it uses the result.
TXmlNode readElement(QXmlStreamReader& r) {
    TXmlNode node;
    node.Name = r.name().toString();
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement())
            node.Children.push_back(readElement(r));
        else if (r.isCharacters())
            node.Text += r.text();
        else if (r.isEndElement())
            break;
    }
    // An element with children holds the indentation between them as text; trimming leaves it
    // empty. A leaf keeps its text exactly, leading and trailing spaces included.
    if (!node.Children.empty())
        node.Text = node.Text.trimmed();
    return node;
}

} // namespace

// Skips the prolog up to the first start tag and returns that element as the root. Throws when the
// input is empty, has no element or breaks off inside the root.
TXmlNode ParseXmlDocument(const QByteArray& bytes) {
    QXmlStreamReader r(bytes);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            TXmlNode root = readElement(r);
            if (r.hasError())
                break;
            return root;
        }
    }
    throw std::runtime_error(("XML illisible : " + r.errorString()).toStdString());
}

// An element that is present but empty counts as absent, so the field it would set keeps its
// value.
bool NodeHasValue(const TXmlNode& node, const QString& name) {
    return node.Name == name && !node.Text.isEmpty();
}

// Returns a reference to one shared object: a limit changed through it applies to each later
// extraction by TQuerydesk.
TZipLimits& QueryPackageLimits() {
    static TZipLimits limits;
    return limits;
}

namespace {

// The message travels as UTF-8 inside the exception; TQuerydesk::Extract decodes it the same way,
// which keeps the accents.
[[noreturn]] void refuse(const QString& text) {
    throw std::runtime_error(text.toStdString());
}

// Whole units of 1,048,576 bytes, rounded down: 1,572,864 bytes gives "1 Mo".
QString megabytes(qint64 bytes) {
    return QString::number(bytes >> 20) + QStringLiteral(" Mo");
}

// The sizes the archive declares, checked against the limits before anything is written.
void checkDeclaredSizes(zip_t* z, zip_int64_t count, const TZipLimits& limits) {
    if (count > limits.MaxEntries)
        refuse(QStringLiteral("L'archive contient trop de fichiers (%1, au plus %2).")
                   .arg(count)
                   .arg(limits.MaxEntries));
    // Cannot overflow with ordinary limits: each size is held to MaxEntrySize before it is added,
    // and the sum is tested after each addition.
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, zip_uint64_t(i), 0, &st) < 0)
            refuse(QString::fromUtf8(zip_strerror(z)));
        const QString name = QString::fromUtf8(st.name ? st.name : "");
        // libzip flags which fields it could fill in. Without both sizes the limit and ratio tests
        // below would work on meaningless values.
        if (!(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_SIZE))
            refuse(QStringLiteral("Taille inconnue dans l'archive : ") + name);
        // The size is unsigned 64-bit. Clamping keeps a huge value from turning negative in the
        // cast and slipping under the limit.
        const qint64 size = st.size > zip_uint64_t(INT64_MAX) ? INT64_MAX : qint64(st.size);
        if (size > limits.MaxEntrySize)
            refuse(QStringLiteral("Fichier trop gros dans l'archive : %1 (au plus %2).")
                       .arg(name, megabytes(limits.MaxEntrySize)));
        // Entries up to RatioFloor are exempt from the ratio test. The divisor is at least 1, so a
        // compressed size of 0 does not divide by zero. The division drops the fraction: with a
        // MaxRatio of 100, 1,009 bytes packed into 10 give 100 and pass, while 1,010 give 101 and
        // are refused, provided the floor lies below these sizes.
        if (size > limits.RatioFloor &&
            size / std::max<qint64>(1, qint64(st.comp_size)) > limits.MaxRatio)
            refuse(QStringLiteral("Taux de compression anormal dans l'archive : %1.").arg(name));
        total += size;
        if (total > limits.MaxTotalSize)
            refuse(QStringLiteral("L'archive est trop grosse une fois décompressée (au plus %1).")
                       .arg(megabytes(limits.MaxTotalSize)));
    }
}

// Streams one entry into its file, counting what is read: an entry that holds more than it
// declares is refused, whatever libzip would say at its end.
void extractEntry(zip_t* z, zip_uint64_t index, const QString& name, const QString& target,
                  const TZipLimits& limits, qint64& total) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z, index, 0, &st) < 0)
        refuse(QString::fromUtf8(zip_strerror(z)));
    // Read again for this entry; checkDeclaredSizes has already held it to the limits, so the cast
    // keeps its value.
    const qint64 declared = qint64(st.size);
    zip_file_t* in = zip_fopen_index(z, index, 0);
    if (!in)
        refuse(QStringLiteral("Archive illisible : ") + name + QStringLiteral(" : ") +
               QString::fromUtf8(zip_strerror(z)));
    // Every refusal below leaves by an exception, so the entry is closed by a destructor.
    struct FileCloser {
        zip_file_t* f;
        ~FileCloser() { zip_fclose(f); }
    } closer{in};
    // NewOnly makes the open fail if something already has this name, so the write creates its own
    // file and does not go through a link. The caller therefore removes an existing file first.
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        refuse(QStringLiteral("Impossible d'écrire ") + target + QStringLiteral(" : ") +
               out.errorString());
    char buffer[65536];
    qint64 read = 0;
    // Declared outside the loop because its last value is needed after it: 0 is the normal end, a
    // negative value a read error.
    zip_int64_t n;
    while ((n = zip_fread(in, buffer, sizeof buffer)) > 0) {
        read += n;
        total += n;
        // Tested before the block is written, so bytes beyond the declared size do not reach the
        // disk. With 100,000 bytes declared, a first full block of 65,536 passes; a second full
        // one brings the count to 131,072 and is refused.
        if (read > declared)
            refuse(QStringLiteral("Le fichier %1 de l'archive contient plus que sa taille "
                                  "annoncée (%2 octets).")
                       .arg(name)
                       .arg(declared));
        // The running total belongs to the caller and spans all entries, so many files of
        // acceptable size still cannot exceed the limit for the whole archive.
        if (read > limits.MaxEntrySize || total > limits.MaxTotalSize)
            refuse(QStringLiteral("L'archive est trop grosse une fois décompressée : ") + name);
        if (out.write(buffer, n) != n)
            refuse(QStringLiteral("Erreur d'écriture de ") + target + QStringLiteral(" : ") +
                   out.errorString());
    }
    if (n < 0)
        refuse(QStringLiteral("Archive illisible : ") + name + QStringLiteral(" : ") +
               QString::fromUtf8(zip_file_strerror(in)));
    // More than the declared size was refused in the loop, so a difference here means that the
    // data ended early.
    if (read != declared)
        refuse(QStringLiteral("Le fichier %1 de l'archive est tronqué.").arg(name));
    // A full disk may only show when the last buffered bytes reach it.
    if (!out.flush())
        refuse(QStringLiteral("Erreur d'écriture de ") + target + QStringLiteral(" : ") +
               out.errorString());
    out.close();
    if (out.error() != QFileDevice::NoError)
        refuse(QStringLiteral("Erreur d'écriture de ") + target + QStringLiteral(" : ") +
               out.errorString());
}

} // namespace

// Unpacks the whole archive into an existing folder or throws. The work folder and all declared
// sizes are checked before the first write, but names are checked one by one as the loop reaches
// them: a name refused at the fifth entry leaves the first four on disk. The caller has to clear
// the folder after a failure.
void ExtractZipArchive(const QString& archive, const QString& folder, const TZipLimits& limits) {
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    if (!z) {
        // zip_open gives no archive to ask for a message, so the text is built from the error code
        // and copied before the error object is released.
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        const std::string text = zip_error_strerror(&e);
        zip_error_fini(&e);
        throw std::runtime_error(text);
    }
    // zip_discard closes the archive without writing anything to it, on normal return and on each
    // exception.
    struct Closer {
        zip_t* z;
        ~Closer() { zip_discard(z); }
    } closer{z};
    const QDir root(folder);
    // cleanPath drops the trailing slash that the package's folder carries. The prefix tests below
    // add exactly one slash themselves.
    const QString rootPath = QDir::cleanPath(root.absolutePath());
    // The work folder lies in a shared temporary folder: one planted as a link, or owned by
    // another account, is not written into.
    const QFileInfo rootInfo(rootPath);
    if (rootInfo.isSymLink() || !rootInfo.isDir() || rootInfo.ownerId() != ::getuid())
        throw std::runtime_error(("Dossier de travail refusé : " + rootPath).toStdString());
    // The temporary folder may itself be reached through a link, so the parent check in the loop
    // compares resolved paths on both sides.
    const QString canonicalRoot = rootInfo.canonicalFilePath();
    const zip_int64_t count = zip_get_num_entries(z, 0);
    checkDeclaredSizes(z, count, limits);
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        // With this flag libzip hands the name over as UTF-8, converting it when it finds another
        // encoding.
        const char* raw = zip_get_name(z, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!raw)
            throw std::runtime_error(zip_strerror(z));
        QString name = QString::fromUtf8(raw);
        // Done before the name is tested, so that "..\x" is judged as "../x".
        name.replace(u'\\', u'/');
        // The entry must land inside the folder: no absolute name, no way up.
        const QString target = QDir::cleanPath(rootPath + u'/' + name);
        // Under a root of /tmp/q, the name "a/../../b" cleans to /tmp/b and is refused. The slash
        // added to the root matters: "../q2/x" cleans to /tmp/q2/x, which begins with /tmp/q but
        // not with /tmp/q/. A colon is refused because of names with a drive such as "C:/x". An
        // empty name cleans to the root itself and fails the same test.
        if (name.startsWith(u'/') || name.contains(u':') || !target.startsWith(rootPath + u'/'))
            throw std::runtime_error(
                ("Nom de fichier refusé dans l'archive : " + name).toStdString());
        // A name ending in a slash is a folder entry: there is no data to stream, and mkpath also
        // succeeds when the folder is already there.
        if (name.endsWith(u'/')) {
            if (!QDir().mkpath(target))
                refuse(QStringLiteral("Impossible de créer le dossier ") + target);
            continue;
        }
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            refuse(QStringLiteral("Impossible de créer le dossier ") +
                   QFileInfo(target).absolutePath());
        // A link met on the way (a folder or the file itself) must not lead the write elsewhere.
        const QString parent = QFileInfo(QFileInfo(target).absolutePath()).canonicalFilePath();
        // The parent was created just above because canonicalFilePath returns an empty string for
        // a path that does not exist. A file directly in the root has the root as its parent,
        // hence the separate equality test.
        if (parent != canonicalRoot && !parent.startsWith(canonicalRoot + u'/'))
            throw std::runtime_error(
                ("Nom de fichier refusé dans l'archive : " + name).toStdString());
        const QFileInfo existing(target);
        // exists() follows links and is false for a dangling one, so the link test is needed as
        // well. When two entries have the same name, the later one replaces the earlier.
        if (existing.isSymLink() || existing.exists())
            QFile::remove(target);
        extractEntry(z, zip_uint64_t(i), name, target, limits, total);
    }
}

// ---- one document of an entry ----

void TRQ_Eta::Clear() {
    // Owner is left alone: a cleared document still belongs to its entry.
    Key = 0;
    Type.clear();
    DefaultFlag = 0;
    Name.clear();
    File.clear();
}

// Elements with other names are ignored, and if one is repeated its last non-empty value wins.
// Text that is not a number gives a DefaultFlag of 0.
void TRQ_Eta::LoadFromNode(const TXmlNode& node) {
    for (const TXmlNode& c : node.Children) {
        if (NodeHasValue(c, QStringLiteral("TYPE")))
            Type = c.Text;
        else if (NodeHasValue(c, QStringLiteral("DEF_ETAT")))
            DefaultFlag = c.Text.trimmed().toInt();
        else if (NodeHasValue(c, QStringLiteral("NOM")))
            Name = c.Text;
        else if (NodeHasValue(c, QStringLiteral("FILE")))
            File = c.Text;
    }
}

// Finds the standard row (STD_ETA = 1) with this name under the owning entry and reuses its
// ID_ETAT, or takes a new key. The entry's own key must be set already, which is why TRQ_Fic::Save
// calls this last. The lookup runs on the connection in both modes; after it, either the row and
// its content are written directly or a loader line is added to the package.
bool TRQ_Eta::Save() {
    TQuerydesk& package = *Owner->Package;
    const QString content = package.ContentPath(File);
    // Without a content file the direct mode still writes the row and leaves ETA_ETA untouched;
    // script-only mode adds no loader line and returns true.
    const bool contentExists = !content.isEmpty() && QFileInfo::exists(content);
    TRequete q(package.Owner->RunConnexion());
    q.SetSql(QStringLiteral("SELECT ID_ETAT,ID_REQ, DEF_ETA, STD_ETA, NOM_ETA, IMP_ETA, BAC_ETA, "
                            "NBEX_ETA  FROM RQ_ETA  WHERE ID_REQ = :pID_REQ  AND NOM_ETA = "
                            ":pNOM_ETA  AND STD_ETA = 1"));
    q.SetParam(QStringLiteral("pID_REQ"), Owner->Key);
    q.SetParam(QStringLiteral("pNOM_ETA"), Name);
    if (!q.ExecuteShowErrors(true))
        return false;
    const bool existed = !q.Eof();
    // Read before Close, while the query still stands on the row.
    Key = existed ? q.FieldValue(QStringLiteral("ID_ETAT")).toInt()
                  : nextId(QStringLiteral("RQ_ETA"), QStringLiteral("ID_ETAT"));
    q.Close();
    const QString printer = QStringLiteral("Imprimante par défaut");
    const QString tray = QStringLiteral("Bac par défaut");
    if (!package.ScriptOnly()) {
        TRequete w(package.Owner->RunConnexion());
        if (existed) {
            w.SetSql(QStringLiteral("UPDATE RQ_ETA SET DEF_ETA = :pDef, STD_ETA = 1, NOM_ETA = "
                                    ":pNom, IMP_ETA = :pImp, BAC_ETA = :pBac, NBEX_ETA = 1 "
                                    "WHERE ID_ETAT = :pId"));
        } else {
            w.SetSql(QStringLiteral("INSERT INTO RQ_ETA (DEF_ETA, STD_ETA, NOM_ETA, IMP_ETA, "
                                    "BAC_ETA, NBEX_ETA, ID_ETAT, ID_REQ) VALUES (:pDef, 1, :pNom, "
                                    ":pImp, :pBac, 1, :pId, :pReq)"));
        }
        // Both statements use the same parameter names, so one set of bindings serves them. The
        // insert has one more, :pReq, since an update leaves the row with its entry.
        w.SetParam(QStringLiteral("pDef"), DefaultFlag);
        w.SetParam(QStringLiteral("pNom"), Name);
        w.SetParam(QStringLiteral("pImp"), printer);
        w.SetParam(QStringLiteral("pBac"), tray);
        w.SetParam(QStringLiteral("pId"), Key);
        if (!existed)
            w.SetParam(QStringLiteral("pReq"), Owner->Key);
        if (!w.ExecuteShowErrors(false)) {
            writeLog(QStringLiteral("Erreur lors de la mise à jour de la table rq_eta"),
                     QStringLiteral("ID_REQ = ") + QString::number(Owner->Key) +
                         QStringLiteral(" / Nom = ") + Name,
                     QStringLiteral("Erreur lors de l'écriture de la ligne"));
            return false;
        }
        if (contentExists) {
            // The content goes in a second statement addressed by key, so the row has to be there
            // first.
            TRequete b(package.Owner->RunConnexion());
            b.SetSql(QStringLiteral("UPDATE RQ_ETA SET ETA_ETA = :pEtat WHERE ID_ETAT = ") +
                     QString::number(Key));
            // A layout that could not be stored fails the document: never "[OK]" without it.
            if (!b.SetParamFromFile(QStringLiteral("pEtat"), content) ||
                !b.ExecuteShowErrors(false)) {
                writeLog(QStringLiteral("Erreur lors de la mise à jour de la table RQ_ETA"),
                         QStringLiteral("ID_ETAT = ") + QString::number(Key) +
                             QStringLiteral(" / Mise à jour BLOB ") + content);
                return false;
            }
        }
    } else if (contentExists) {
        QString line;
        // The order must match the column list in WriteReportControlFile: ID_ETAT, ID_REQ,
        // DEF_ETA, STD_ETA, NOM_ETA, IMP_ETA, BAC_ETA, NBEX_ETA, then the path of the content
        // file.
        if (!TQuerydesk::LoaderLine({QString::number(Key), QString::number(Owner->Key),
                                     QString::number(DefaultFlag), QStringLiteral("1"), Name,
                                     printer, tray, QStringLiteral("1"), content},
                                    line)) {
            writeLog(kUnsafeLoaderValue, QStringLiteral("ID_ETAT = ") + QString::number(Key) +
                                             QStringLiteral(" / Nom = ") + Name);
            return false;
        }
        // The control file loads with APPEND, so the old row has to go or the key would be there
        // twice. The delete comes after LoaderLine has accepted the fields: a refused document
        // leaves its row in place.
        if (existed)
            package.Owner->ExecuteSql(QStringLiteral("delete from RQ_ETA where ID_ETAT = ") +
                                      QString::number(Key));
        package.AddReportLoaderLine(line);
    }
    return true;
}

// ---- one entry ----

void TRQ_Fic::Clear() {
    *this = TRQ_Fic(*Package);
}

// Fills the entry from its XML element. Each ETAT child becomes a document appended to Documents;
// the other known children set one field each, and unknown ones are ignored.
void TRQ_Fic::LoadFromNode(const TXmlNode& node) {
    for (const TXmlNode& c : node.Children) {
        // Must come before the test for empty text: an ETAT element carries its data in child
        // elements, and its own text is normally empty after trimming.
        if (c.Name == QLatin1String("ETAT")) {
            auto doc = std::make_unique<TRQ_Eta>(*this);
            doc->LoadFromNode(c);
            Documents.push_back(std::move(doc));
            continue;
        }
        if (c.Text.isEmpty())
            continue;
        const QString& n = c.Name;
        // Level and Crc are converted from text and become 0 when it is not a number; the other
        // fields keep the text as it is, dates included.
        if (n == QLatin1String("TYPE"))
            Type = c.Text;
        else if (n == QLatin1String("BDD"))
            Database = c.Text;
        else if (n == QLatin1String("CODE"))
            Code = c.Text;
        else if (n == QLatin1String("REQ_NIV"))
            Level = c.Text.trimmed().toInt();
        else if (n == QLatin1String("SIGNATURE"))
            Signature = c.Text;
        else if (n == QLatin1String("VERSION"))
            Version = c.Text;
        else if (n == QLatin1String("TITRE"))
            Title = c.Text;
        else if (n == QLatin1String("AUTEUR"))
            Author = c.Text;
        else if (n == QLatin1String("DATE_CREATION"))
            CreationDate = c.Text;
        else if (n == QLatin1String("MODIFIER"))
            Modifier = c.Text;
        else if (n == QLatin1String("DATE_MODIF"))
            ModificationDate = c.Text;
        else if (n == QLatin1String("DESCRIP"))
            Description = c.Text;
        else if (n == QLatin1String("CRC"))
            Crc = c.Text.trimmed().toDouble();
        else if (n == QLatin1String("FILE"))
            File = c.Text;
    }
}

// Three cases follow from the lookup. With no row, the entry gets a new key and is inserted. With
// a row whose MOD_ENT equals Modifier, that row's key is taken and the row is replaced. With a row
// whose MOD_ENT differs, Key is not set, and the tests for a key of 0 skip the entry and its
// documents while the result stays true.
bool TRQ_Fic::Save() {
    TQuerydesk& package = *Package;
    const QString content = package.ContentPath(File);
    const bool contentExists = !content.isEmpty() && QFileInfo::exists(content);
    const bool general = Type == QLatin1String("G");
    TRequete q(package.Owner->RunConnexion());
    q.ShowErrors = false;
    // An entry of type "G" is identified by type and author alone, so a new title updates the same
    // row. For the other types the title is part of the identity, and a changed title leads to a
    // new row.
    q.SetSql(general ? QStringLiteral("SELECT ID_ENT, MOD_ENT, CONCEPTION_ENT FROM RQ_FIC WHERE "
                                      "TYP_ENT = :pType AND AUT_ENT = :pAuteur")
                     : QStringLiteral("SELECT ID_ENT, MOD_ENT, CONCEPTION_ENT FROM RQ_FIC WHERE "
                                      "TYP_ENT = :pType AND AUT_ENT = :pAuteur AND TIT_ENT = "
                                      ":pTitre"));
    q.SetParam(QStringLiteral("pType"), Type);
    q.SetParam(QStringLiteral("pAuteur"), Author);
    if (!general)
        q.SetParam(QStringLiteral("pTitre"), Title);
    if (!q.ExecuteShowErrors(false))
        return false;
    const bool existed = !q.Eof();
    if (!existed) {
        Key = nextId(QStringLiteral("RQ_FIC"), QStringLiteral("ID_ENT"));
        DesignFlag = 0;
    } else {
        // A row that the site modified keeps its content.
        if (q.FieldValue(QStringLiteral("MOD_ENT")).toString() == Modifier)
            Key = q.FieldValue(QStringLiteral("ID_ENT")).toInt();
        // Read from the existing row because the loader path deletes and reloads it: without this
        // the reload would reset CONCEPTION_ENT. The direct UPDATE does not list that column.
        DesignFlag = q.FieldValue(QStringLiteral("CONCEPTION_ENT")).toInt();
    }
    q.Close();
    // A failed row or content clears this flag but the documents are still tried, so the log shows
    // their errors too. A refused loader line returns at once instead.
    bool ok = true;
    if (Key != 0) {
        if (!package.ScriptOnly()) {
            TRequete w(package.Owner->RunConnexion());
            const QString columns =
                QStringLiteral("TYP_ENT = :p0, BDD_ENT = :p1, CD_ENT = :p2, RQNIV_ENT = :p3, "
                               "SIG_ENT = :p4, VER_ENT = :p5, TIT_ENT = :p6, AUT_ENT = :p7, "
                               "DTC_ENT = :p8, MOD_ENT = :p9, DTM_ENT = :p10, CRC_ENT = :p11, "
                               "DESC_ENT = :p12");
            if (existed)
                w.SetSql(QStringLiteral("UPDATE RQ_FIC SET ") + columns +
                         QStringLiteral(" WHERE ID_ENT = :p13"));
            else
                w.SetSql(QStringLiteral(
                    "INSERT INTO RQ_FIC (TYP_ENT, BDD_ENT, CD_ENT, RQNIV_ENT, SIG_ENT, VER_ENT, "
                    "TIT_ENT, AUT_ENT, DTC_ENT, MOD_ENT, DTM_ENT, CRC_ENT, DESC_ENT, ID_ENT, "
                    "CONCEPTION_ENT) VALUES (:p0, :p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9, "
                    ":p10, :p11, :p12, :p13, :p14)"));
            // The position in this list is the parameter number: Type is :p0, Description :p12 and
            // Key :p13. Key serves as the WHERE value of the update and as ID_ENT of the insert,
            // so a new column has to be added in step in both statements and here.
            const QVariantList values = {
                Type,        Database, Code,         Level,    Signature,        Version,
                Title,       Author,   CreationDate, Modifier, ModificationDate, Crc,
                Description, Key};
            for (int i = 0; i < values.size(); ++i)
                w.SetParam(QStringLiteral("p") + QString::number(i), values[i]);
            // Bound for the insert alone, since the update statement has no :p14.
            if (!existed)
                w.SetParam(QStringLiteral("p14"), DesignFlag);
            if (!w.ExecuteShowErrors(false)) {
                writeLog(QStringLiteral("Erreur lors de la mise à jour de la table RQ_FIC"),
                         QStringLiteral("ID_REQ = ") + QString::number(Key) +
                             QStringLiteral(" / Type = ") + Type + QStringLiteral(" / Titre = ") +
                             Title,
                         QStringLiteral("Erreur lors de l'écriture de la ligne"));
                ok = false;
            } else if (contentExists) {
                TRequete b(package.Owner->RunConnexion());
                b.SetSql(QStringLiteral("UPDATE RQ_FIC SET CONT_ENT = :pContEnt WHERE ID_ENT = ") +
                         QString::number(Key));
                // Content that could not be stored fails the entry: never "[OK]" without it.
                if (!b.SetParamFromFile(QStringLiteral("pContEnt"), content) ||
                    !b.ExecuteShowErrors(false)) {
                    writeLog(QStringLiteral("Erreur lors de la mise à jour de la table RQ_FIC"),
                             QStringLiteral("ID_REQ = ") + QString::number(Key) +
                                 QStringLiteral(" / Mise à jour BLOB ") + content);
                    ok = false;
                }
            }
        } else if (contentExists) {
            QString line;
            // The order is that of WriteQueryControlFile, not of the SQL above: the key comes
            // first, and the design flag stands before the description. Crc is formatted with 20
            // digits because the default of 6 would turn 4294967295 into 4.29497e+09.
            if (!TQuerydesk::LoaderLine({QString::number(Key), Type, Database, Code,
                                         QString::number(Level), Signature, Version, Title, Author,
                                         CreationDate, Modifier, ModificationDate,
                                         QString::number(Crc, 'g', 20), QString::number(DesignFlag),
                                         Description, content},
                                        line)) {
                writeLog(kUnsafeLoaderValue, QStringLiteral("ID_REQ = ") + QString::number(Key) +
                                                 QStringLiteral(" / Titre = ") + Title);
                return false;
            }
            // As for documents, the loader appends, so the row it replaces is deleted first, and
            // not before the new line has been accepted.
            if (existed)
                package.Owner->ExecuteSql(QStringLiteral("delete from RQ_FIC where ID_ENT = ") +
                                          QString::number(Key));
            package.AddQueryLoaderLine(line);
        }
    }
    // An entry the site modified is kept whole: its documents would belong to no entry.
    if (Key != 0)
        for (auto& doc : Documents)
            if (!doc->Save())
                ok = false;
    return ok;
}

// Turns a file name from the XML into a path in the work folder. An empty name gives an empty path
// silently, a refused one gives it after a log line; the callers treat both as an entry without
// content. The test works on the text of the path and does not look at the disk.
QString TQuerydesk::ContentPath(const QString& file) const {
    if (file.isEmpty())
        return {};
    QString name = file;
    name.replace(u'\\', u'/');
    const QString root = QDir::cleanPath(ExtractionFolder);
    const QString path = QDir::cleanPath(root + u'/' + name);
    // A content file is a file of the archive: no absolute name, no way out of the work folder.
    if (name.startsWith(u'/') || name.contains(u':') || !path.startsWith(root + u'/')) {
        writeLog(QStringLiteral("Fichier refusé dans le paquet"), file);
        return {};
    }
    // ExtractionFolder already ends in a slash. With /tmp/q/ and "a\b.dat" the result is
    // /tmp/q/a/b.dat.
    return ExtractionFolder + name;
}

// ---- the package ----

TQuerydesk::TQuerydesk(const QString& packagePath, TMaj& owner) : Owner(&owner) {
    // The value is used directly as a prefix, so a folder supplied by the host has to end in a
    // slash, as the fallback does.
    const QString temp =
        MajServices().TempFolder ? MajServices().TempFolder() : QDir::tempPath() + u'/';
    const QFileInfo script(owner.ScriptFile);
    QString base = script.fileName();
    if (base.endsWith(QLatin1String(".sql"), Qt::CaseInsensitive))
        base.chop(4);
    // The loader files are named after the first two parts of the script's name and lie beside it.
    // For /s/MAJ_12 base.sql the parts are MAJ, 12 and base, giving /s/MAJ_12_RQ_FIC.ctl. A name
    // with a single part, such as /s/init.sql, gives /s/__RQ_FIC.ctl.
    static const QRegularExpression separators(QStringLiteral("[_ ]"));
    const QStringList items = base.split(separators);
    const QString folder = owner.ScriptFile.isEmpty() ? QString() : script.path() + u'/';
    QString prefix = folder + QStringLiteral("__");
    if (items.size() >= 2)
        prefix = folder +
                 (MajServices().RemoveAccents ? MajServices().RemoveAccents(items[0]) : items[0]) +
                 u'_' + items[1] + u'_';
    QueryControlFile = prefix + QStringLiteral("RQ_FIC.ctl");
    ReportControlFile = prefix + QStringLiteral("RQ_ETA.ctl");
    QueryDataFile = prefix + QStringLiteral("RQ_FIC.csv");
    ReportDataFile = prefix + QStringLiteral("RQ_ETA.csv");
    // A fresh folder of this run only (mode 0700): nothing planted in the shared temporary
    // folder can be written through or read back as package content.
    QByteArray pattern = QFile::encodeName(temp + QStringLiteral("querydeskParam.XXXXXX"));
    // mkdtemp replaces the X characters inside the array, which then holds the real name. On
    // failure both ExtractionFolder and PackageFile stay empty: Import returns false and
    // ClearWorkFolder has nothing to remove.
    if (!QDir().mkpath(temp) || !::mkdtemp(pattern.data())) {
        showError(QStringLiteral("Impossible de créer un répertoire temporaire.\r\n\r\n") + temp +
                  QStringLiteral("querydeskParam"));
        return;
    }
    ExtractionFolder = QFile::decodeName(pattern) + u'/';
    // The work folder exists by now; when the package is missing, the destructor removes it again.
    if (!QFileInfo::exists(packagePath)) {
        showError(QStringLiteral(
                      "Le fichier de paramètre pour le querydesk n'a pas été trouvé.\r\n\r\n") +
                  packagePath);
        return;
    }
    // Set last, so a non-empty PackageFile means that the constructor went through; Import relies
    // on this.
    PackageFile = packagePath;
}

TQuerydesk::~TQuerydesk() {
    // In script-only mode the loader files written point into the folder: it stays for them.
    if (!ScriptOnly() || !(QueryDataWritten || ReportDataWritten))
        ClearWorkFolder();
}

bool TQuerydesk::ScriptOnly() const {
    return Owner && Owner->IsScriptOnly();
}

// CRLF has to be replaced first; otherwise its line feed would be taken alone and a carriage
// return left behind. "a\r\nb" becomes "a / b". A lone carriage return stays, and LoaderLine
// refuses it.
QString TQuerydesk::FlattenLine(const QString& line) {
    QString out = line;
    out.replace(QLatin1String("\r\n"), QLatin1String(" / "));
    out.replace(QLatin1String("\n"), QLatin1String(" / "));
    return out;
}

// Builds one record in the format the control files declare: fields in double quotes, inner quotes
// doubled, a bar between them. The fields 7 and a"b give "7"|"a""b". A bar inside a value is
// harmless because the value is quoted. Tabs are allowed; another control character below 0x20
// gives false and leaves the output line unchanged.
bool TQuerydesk::LoaderLine(const QStringList& fields, QString& line) {
    QStringList quoted;
    for (const QString& field : fields) {
        QString v = FlattenLine(field);
        // Records end at a line end; the loader cannot read other controls inside them either.
        for (QChar c : v)
            if (c.unicode() < 0x20 && c != u'\t')
                return false;
        quoted << u'"' + v.replace(u'"', QLatin1String("\"\"")) + u'"';
    }
    line = quoted.join(u'|');
    return true;
}

// A record built by LoaderLine passes through unchanged. Flattening here keeps one list element
// equal to one physical line for other text as well.
void TQuerydesk::AddQueryLoaderLine(const QString& line) {
    QueryDataLines << FlattenLine(line);
}
void TQuerydesk::AddReportLoaderLine(const QString& line) {
    ReportDataLines << FlattenLine(line);
}

// Turns each failure of the extraction into a message, a log entry and false. Files already
// unpacked are left for Import to clear.
bool TQuerydesk::Extract() {
    try {
        ExtractZipArchive(PackageFile, ExtractionFolder, QueryPackageLimits());
        return true;
    } catch (const std::exception& e) {
        const QString text = QString::fromUtf8(e.what());
        showError(QStringLiteral("Erreur lors de l'extraction de l'archive.\r\n\r\n") + text);
        Services().LogError(text, PackageFile);
        return false;
    }
}

// The name of the root element is not checked. GENERAL and PARAMETRE elements go to one list,
// REQUETE to the other, and each list keeps the order of the document; other elements are skipped.
void TQuerydesk::ReadEntries(const TXmlNode& root) {
    for (const TXmlNode& child : root.Children) {
        const bool parameter =
            child.Name == QLatin1String("GENERAL") || child.Name == QLatin1String("PARAMETRE");
        if (!parameter && child.Name != QLatin1String("REQUETE"))
            continue;
        // Held by pointer so that the entry keeps its address while the list grows: its documents
        // refer back to it.
        auto entry = std::make_unique<TRQ_Fic>(*this);
        entry->LoadFromNode(child);
        (parameter ? ParameterEntries : QueryEntries).push_back(std::move(entry));
    }
}

// The column list must follow the field order used in TRQ_Fic::Save. The last field of a record is
// a FILLER: it is not stored as a column but names the file from which LOBFILE reads CONT_ENT.
// That path points into the work folder, which therefore has to outlive the load, and is read as
// at most 255 characters.
bool TQuerydesk::WriteQueryControlFile() {
    const QStringList lines = {
        QStringLiteral("LOAD DATA"),
        QStringLiteral("INFILE '") + QueryDataFile + u'\'',
        QStringLiteral("APPEND"),
        QStringLiteral("INTO TABLE RQ_FIC"),
        QStringLiteral("FIELDS TERMINATED BY '|' OPTIONALLY ENCLOSED BY '\"'"),
        QStringLiteral(" (ID_ENT,"),
        QStringLiteral("  TYP_ENT,"),
        QStringLiteral("  BDD_ENT,"),
        QStringLiteral("  CD_ENT,"),
        QStringLiteral("  RQNIV_ENT,"),
        QStringLiteral("  SIG_ENT,"),
        QStringLiteral("  VER_ENT,"),
        QStringLiteral("  TIT_ENT,"),
        QStringLiteral("  AUT_ENT,"),
        QStringLiteral("  DTC_ENT,"),
        QStringLiteral("  MOD_ENT,"),
        QStringLiteral("  DTM_ENT,"),
        QStringLiteral("  CRC_ENT,"),
        QStringLiteral("  CONCEPTION_ENT,"),
        QStringLiteral("  DESC_ENT,"),
        QStringLiteral("  blob_filename     FILLER CHAR(255),"),
        QStringLiteral("  CONT_ENT      LOBFILE(blob_filename) TERMINATED BY EOF)")};
    writeLines(QueryControlFile, lines);
    return QFileInfo::exists(QueryControlFile);
}

// Same scheme for RQ_ETA: eight columns in the order of TRQ_Eta::Save, then the path from which
// ETA_ETA is read.
bool TQuerydesk::WriteReportControlFile() {
    const QStringList lines = {
        QStringLiteral("LOAD DATA"),
        QStringLiteral("INFILE '") + ReportDataFile + u'\'',
        QStringLiteral("APPEND"),
        QStringLiteral("INTO TABLE RQ_ETA"),
        QStringLiteral("FIELDS TERMINATED BY '|' OPTIONALLY ENCLOSED BY '\"'"),
        QStringLiteral(" (ID_ETAT,"),
        QStringLiteral("  ID_REQ,"),
        QStringLiteral("  DEF_ETA,"),
        QStringLiteral("  STD_ETA,"),
        QStringLiteral("  NOM_ETA,"),
        QStringLiteral("  IMP_ETA,"),
        QStringLiteral("  BAC_ETA,"),
        QStringLiteral("  NBEX_ETA,"),
        QStringLiteral("  blob_filename     FILLER CHAR(255),"),
        QStringLiteral("  ETA_ETA      LOBFILE(blob_filename) TERMINATED BY EOF)")};
    writeLines(ReportControlFile, lines);
    return QFileInfo::exists(ReportControlFile);
}

// May run twice for one package, after a refused archive and again in the destructor; the second
// call finds no folder.
void TQuerydesk::ClearWorkFolder() {
    // Sub-folders of the archive go too (links are removed, never followed).
    if (!ExtractionFolder.isEmpty())
        QDir(ExtractionFolder).removeRecursively();
}

// Runs the steps in order: unpack, parse, save the parameter entries, save the query entries, then
// write the loader files in script-only mode. The first entry that fails ends the import with
// false, and nothing here undoes the entries saved before it. A missing or unreadable
// querydesk.xml leaves by an exception, which InstallQueryPackageFile catches.
bool TQuerydesk::Import() {
    if (PackageFile.isEmpty() || !QFileInfo::exists(PackageFile))
        return false;
    if (!Extract()) {
        ClearWorkFolder(); // what a refused archive left is never read
        return false;
    }
    QFile xml(ExtractionFolder + QStringLiteral("querydesk.xml"));
    if (!xml.open(QIODevice::ReadOnly))
        throw std::runtime_error("querydesk.xml introuvable dans le paquet");
    ReadEntries(ParseXmlDocument(xml.readAll()));
    for (auto& e : ParameterEntries)
        if (!e->Save())
            return false;
    for (auto& e : QueryEntries)
        if (!e->Save())
            return false;
    // Reached after every entry has been saved, so an entry that fails leaves no loader files from
    // this run.
    if (ScriptOnly()) {
        bool failed = false;
        // A pair of loader files not written whole is removed: the loader must never load part
        // of a package as if it were all of it.
        auto dropPair = [](const QString& control, const QString& data) {
            QFile::remove(control);
            QFile::remove(data);
        };
        // No collected lines means no files and no failure: the flag then stays as it was.
        if (!QueryDataLines.isEmpty()) {
            QueryDataWritten = WriteQueryControlFile() && writeLines(QueryDataFile, QueryDataLines);
            if (!QueryDataWritten)
                dropPair(QueryControlFile, QueryDataFile);
            // Collected rather than returned at once, so the second pair is still written when the
            // first fails, and one message covers both.
            failed |= !QueryDataWritten;
        }
        if (!ReportDataLines.isEmpty()) {
            ReportDataWritten =
                WriteReportControlFile() && writeLines(ReportDataFile, ReportDataLines);
            if (!ReportDataWritten)
                dropPair(ReportControlFile, ReportDataFile);
            failed |= !ReportDataWritten;
        }
        if (failed) {
            Services().ShowMessage(
                QStringLiteral("Erreur lors de la tentative de création d'un ou plusieurs "
                               "fichiers de script.\r\n") +
                    QueryControlFile + QStringLiteral("\r\n\r\n") + QueryDataFile +
                    QStringLiteral("\r\n\r\n") + ReportControlFile + QStringLiteral("\r\n\r\n") +
                    ReportDataFile + QStringLiteral("\r\n\r\n") +
                    QStringLiteral("Écriture impossible\r\n\r\n") +
                    QStringLiteral("Veuillez vérifier que vous disposez des droits nécessaire.\r\n"
                                   "Les fichiers de script correspondant à la mise à jour ne "
                                   "seront pas générés"),
                QString());
            return false; // the step failed: its loader files are missing
        }
    }
    return true;
}

// Works for the updater in TMaj::PackageOwner, which has to be set beforehand. Without it the
// result is false and the three output strings are not touched.
bool InstallQueryPackageFile(const QString& path, bool, QString& queryControl,
                             QString& reportControl, QString& tempFolder) {
    TMaj* owner = TMaj::PackageOwner;
    if (!owner)
        return false;
    TQuerydesk package(path, *owner);
    bool ok = false;
    // Import throws for an unreadable querydesk.xml; catching here lets the output strings below
    // be filled in that case too.
    try {
        ok = package.Import();
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
        ok = false;
    }
    // The path depends on whether the pair was written, not on the overall result: if one pair
    // succeeds and the other fails, its control file is named although the function returns false.
    queryControl = package.QueryDataWritten ? package.QueryControlFile : QString();
    reportControl = package.ReportDataWritten ? package.ReportControlFile : QString();
    // The package is destroyed on return. The folder then still exists only if script-only mode
    // wrote at least one pair; its removal after the load is left to the caller.
    tempFolder = package.ExtractionFolder;
    return ok;
}

} // namespace dbupgrade
