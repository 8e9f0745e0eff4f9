/*
 * Packs a stored query with its report documents into a zip archive, and turns such an archive
 * back into a stored query. Both directions share the layout: Export.req for the packed query,
 * Export.exi for an ini text describing it, and Etat0.eta, Etat1.eta and so on for the reports. An
 * import checks the sizes the archive declares, reads the two main entries, matches the parameter
 * file, asks for confirmation, and only then stores the query and its reports. Each direction
 * works in its own temporary folder, which a local Cleanup object removes on every return.
 */
#include "UPackage.h"

#include "URuntime.h"

#include "Cp1252.h"
#include "IniFiles.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <zip.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace querydesk {

namespace {

const QString kExi = QStringLiteral(":/querydesk/export.exi");

// "Export" or "Import" + the tick count in eight hex digits, in the program's temporary folder.
QString makeUniqueFolder(const QString& temp, const QString& prefix) {
    // An empty setting falls back to the system's temporary folder. mkdir does not create parents,
    // so the base folder has to exist.
    const QString base = temp.isEmpty() ? QDir::tempPath() : temp;
    quint32 tick = quint32(QDateTime::currentMSecsSinceEpoch());
    // mkdir fails on a name already taken, which makes creating the folder the test of uniqueness
    // too. The tick then moves on by one, from Export0000ABCD to Export0000ABCE, for at most 50
    // names; after that the result is empty and the callers give up.
    for (int attempt = 0; attempt < 50; ++attempt, ++tick) {
        const QString path =
            base + "/" + prefix + QString("%1").arg(tick, 8, 16, QChar('0')).toUpper();
        if (QDir().mkdir(path))
            return path;
    }
    return {};
}

// The result points into the list, which keeps ownership; it is null when no entry of type "P" has
// this code, compared without regard to case.
const TBaseInfo* paramOf(const TEntryList& params, const QString& code) {
    for (const auto& p : params)
        if (p->Type == "P" && p->Code.compare(code, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

// Checksums are doubles but travel as whole decimal text. Going through qint64 avoids exponent
// notation, and the import compares this exact text.
QString plain(double v) {
    return QString::number(qint64(v));
}

// zip_discard closes the archive without writing anything back, which suits one opened only for
// reading.
struct ZipCloser {
    void operator()(zip_t* z) const {
        if (z)
            zip_discard(z);
    }
};

QString megabytes(qint64 bytes) {
    // The shift divides by 1048576 and drops the remainder, so 1572864 bytes show as "1 Mo".
    return QString::number(bytes >> 20) + QStringLiteral(" Mo");
}

// The sizes the archive declares against the limits; empty when within them, else why not.
QString checkDeclaredSizes(zip_t* z, const TPackageLimits& limits) {
    // Every entry counts here, even those the import does not read, and nothing is decompressed:
    // the figures come from the archive's directory.
    const zip_int64_t count = zip_get_num_entries(z, 0);
    if (count > limits.MaxEntries)
        return QStringLiteral("L'archive contient trop de fichiers (%1, au plus %2).")
            .arg(count)
            .arg(limits.MaxEntries);
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, zip_uint64_t(i), 0, &st) < 0)
            return QString::fromUtf8(zip_strerror(z));
        const QString name = QString::fromUtf8(st.name ? st.name : "");
        // An entry without both sizes is refused, because neither the size limits nor the ratio
        // could be checked.
        if (!(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_SIZE))
            return QStringLiteral("Taille inconnue dans l'archive : ") + name;
        // The size is unsigned in libzip. Capping it before the conversion keeps a huge value from
        // turning negative and slipping under the limit.
        const qint64 size = st.size > zip_uint64_t(INT64_MAX) ? INT64_MAX : qint64(st.size);
        if (size > limits.MaxEntrySize)
            return QStringLiteral("Fichier trop gros dans l'archive : %1 (au plus %2).")
                .arg(name, megabytes(limits.MaxEntrySize));
        // Small files may compress very well, so the ratio counts only above RatioFloor. The
        // division is whole: 5000000 bytes from 10000 give 500. The lower bound of 1 avoids
        // dividing by zero for an entry declared with no compressed data.
        if (size > limits.RatioFloor &&
            size / std::max<qint64>(1, qint64(st.comp_size)) > limits.MaxRatio)
            return QStringLiteral("Taux de compression anormal dans l'archive : %1.").arg(name);
        total += size;
        // Testing the total at each step stops at the first entry that exceeds it.
        if (total > limits.MaxTotalSize)
            return QStringLiteral("L'archive est trop grosse une fois décompressée (au plus %1).")
                .arg(megabytes(limits.MaxTotalSize));
    }
    return {};
}

// One entry by exact name, bounded in size; nullopt when absent or too large.
std::optional<QByteArray> readEntry(zip_t* z, const QString& name, bool* tooLarge) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(z, name.toUtf8().constData(), ZIP_FL_ENC_GUESS, &st) != 0)
        return std::nullopt;
    // tooLarge is only ever raised, not lowered, so the caller sets it to false first and can
    // share it between several reads.
    if (!(st.valid & ZIP_STAT_SIZE) || qint64(st.size) > PackageLimits().MaxEntrySize) {
        *tooLarge = true;
        return std::nullopt;
    }
    zip_file_t* f = zip_fopen_index(z, st.index, 0);
    if (!f)
        return std::nullopt;
    QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t n = zip_fread(f, bytes.data(), st.size);
    zip_fclose(f);
    // Fewer bytes than declared means damaged data; the entry is then treated as absent rather
    // than returned in part.
    if (n != zip_int64_t(st.size))
        return std::nullopt;
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// One object for the whole program, created at the first call. It is returned by reference, so a
// change applies to every later check.
TPackageLimits& PackageLimits() {
    static TPackageLimits limits;
    return limits;
}

bool ExportQuery(TEntryStore& store, TFonctEtat& runs, const TBaseInfo& query,
                 const TEntryList& params, std::vector<TEtat>& documents, const QString& archive,
                 QString* message) {
    const TBaseInfo* param = paramOf(params, query.Code);
    // Without its parameter file the query cannot be described in the package; the export stops
    // here with message left untouched.
    if (!param)
        return false;
    const QString folder = makeUniqueFolder(runs.State.TempFolder, "Export");
    if (folder.isEmpty()) {
        ShowInfo("Erreur", "Erreur lors de la création du dossier temporaire.");
        return false;
    }
    struct Cleanup {
        QString folder;
        ~Cleanup() { QDir(folder).removeRecursively(); }
    } cleanup{folder};
    const auto packed = store.ReadPacked(query);
    if (!packed) {
        if (message)
            *message = store.LastError;
        return false;
    }
    rtl::TMemIniFile exi(kExi);
    exi.WriteString("Export", "Export-Version", "1");
    exi.WriteString("Export", "Export-Date",
                    QLocale(QLocale::French, QLocale::France)
                        .toString(QDateTime::currentDateTime(), "dd/MM/yyyy HH:mm:ss"));
    exi.WriteString("Export", "Export-Titre", query.Title);
    exi.WriteString("Export", "Param-Domaine", param->Title);
    exi.WriteString("Export", "Param-Code", param->Code);
    exi.WriteString("Export", "Param-Version", param->Version);
    exi.WriteString("Export", "Param-Prg", param->Signature);
    exi.WriteString("Export", "Param-Crc", plain(param->Checksum));
    exi.WriteString("Export", "Req-Niveau", QString::number(query.Level));
    exi.WriteString("Export", "Req-Crc", plain(query.Checksum));
    QString desc = query.Description;
    // An ini value holds one line, so line breaks are written as "/n"; ImportPackage turns them
    // back.
    desc.replace("\r\n", "/n");
    exi.WriteString("Export", "Req-Desc", desc);
    exi.WriteString("Export", "Req-Version", query.Version);
    std::vector<std::pair<QString, QByteArray>> entries;
    entries.emplace_back("Export.req", *packed);
    int count = 0;
    for (TEtat& d : documents) {
        const QString name = "Etat" + QString::number(count) + ".eta";
        const QString path = folder + "/" + name;
        runs.LoadDocument(d, path);
        QFile f(path);
        // A report file that cannot be opened still gets an entry, an empty one, so the numbers of
        // the .eta entries stay in step with the names in the [Etat] section.
        entries.emplace_back(name, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
        exi.WriteString("Etat", "Etat" + QString::number(count), d.Name);
        ++count;
    }
    exi.WriteString("Etat", "Nombre", QString::number(count));
    // The ini text is produced only now because it must contain the report names and their count.
    // Position 1 exists, since Export.req was added first.
    entries.insert(entries.begin() + 1,
                   {QStringLiteral("Export.exi"), rtl::toCp1252(exi.ToText())});

    int err = 0;
    // ZIP_TRUNCATE ignores what an existing archive contained. The new content is written by
    // zip_close, not while the entries are being added.
    zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) {
        if (message)
            *message = "Impossible d'écrire " + QDir::toNativeSeparators(archive);
        return false;
    }
    for (const auto& [name, bytes] : entries) {
        // The last argument 0 leaves the bytes owned by entries, and libzip reads them only in
        // zip_close. The vector must therefore neither change nor go away before that call.
        zip_source_t* src = zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        if (!src || zip_file_add(z, name.toUtf8().constData(), src,
                                 ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            // The archive takes over the source only when zip_file_add succeeds; after a failure
            // it still has to be freed here.
            if (src)
                zip_source_free(src);
            zip_discard(z);
            if (message)
                *message = "Impossible d'écrire " + QDir::toNativeSeparators(archive);
            return false;
        }
    }
    if (zip_close(z) != 0) {
        // A failed zip_close leaves the archive open, so it has to be discarded; after a success z
        // is no longer valid.
        zip_discard(z);
        if (message)
            *message = "Impossible d'écrire " + QDir::toNativeSeparators(archive);
        return false;
    }
    return true;
}

TImportResult ImportPackage(TEntryStore& store, TFonctEtat& runs, const TEntryList& params,
                            TProgramState& state, int currentLevel, const QString& archive,
                            const std::function<bool(TBaseInfo&)>& confirm, TBaseInfo* imported) {
    if (!QFileInfo(archive).isFile()) {
        ShowInfo("Import", "Le fichier spécifié n'a pas été trouvé");
        return TImportResult::Refused;
    }
    const QString folder = makeUniqueFolder(state.TempFolder, "Import");
    if (folder.isEmpty()) {
        ShowInfo("Import", "Erreur lors de la création du dossier temporaire.");
        return TImportResult::Refused;
    }
    // The work folder holds only copies of the package's entries: removed outright, never
    // left in a trash.
    struct Cleanup {
        QString folder;
        ~Cleanup() { QDir(folder).removeRecursively(); }
    } cleanup{folder};

    // Only the names a package holds are read, each bounded in size; nothing else of the
    // archive reaches the disk.
    int err = 0;
    std::unique_ptr<zip_t, ZipCloser> z(
        zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &err));
    if (z) {
        // This comes before any entry is read, so an oversized archive is refused on its directory
        // alone.
        const QString over = checkDeclaredSizes(z.get(), PackageLimits());
        if (!over.isEmpty()) {
            ShowInfo("Import", "Le fichier d'import est trop volumineux.\r\n" + over);
            return TImportResult::Refused;
        }
    }
    bool tooLarge = false;
    const auto req = z ? readEntry(z.get(), "Export.req", &tooLarge) : std::nullopt;
    const auto exiBytes = z ? readEntry(z.get(), "Export.exi", &tooLarge) : std::nullopt;
    // An archive that did not open ends up here too, with both values empty. Past this point z is
    // not null.
    if (!req || !exiBytes) {
        ShowInfo("Import", tooLarge ? "Le fichier d'import est trop volumineux."
                                    : "Le fichier spécifié n'est pas un export de requête.");
        return TImportResult::Refused;
    }
    rtl::TMemIniFile exi(kExi);
    rtl::TStringList lines;
    lines.SetText(rtl::fromCp1252(*exiBytes));
    exi.SetStrings(lines);
    const QString code = exi.ReadString("Export", "Param-Code", "");
    const QString prg = exi.ReadString("Export", "Param-Prg", "");
    const QString crc = exi.ReadString("Export", "Param-Crc", "0");
    const TBaseInfo* param = paramOf(params, code);
    if (!param) {
        ShowInfo("Import", "Le fichier de paramètre n'a pas été rouvé.");
        return TImportResult::Refused;
    }
    // Another signature refuses the import, while a different checksum, tested next, only warns
    // and lets it go on.
    if (param->Signature != prg) {
        ShowInfo("Import", "La signature de l'application ne correspond pas.");
        return TImportResult::Refused;
    }
    // An absent Param-Crc reads as "0", so the warning appears unless the parameter's own checksum
    // is also written as "0".
    if (plain(param->Checksum) != crc)
        ShowInfo(
            "Import",
            "Le fichier de paramètre ne correspond pas.\r\nLa requête peut ne pas fonctionner.");

    TBaseInfo q;
    q.Type = "R";
    q.Code = param->Code;
    q.Signature = param->Signature;
    q.Created = QDate::currentDate();
    q.Author = "Import";
    q.Title = "Import : " + exi.ReadString("Export", "Export-Titre", "");
    bool ok = false;
    const QString level = exi.ReadString("Export", "Req-Niveau", "");
    q.Level = level.toInt(&ok);
    // A level that is absent or not a number takes currentLevel. A number out of range, such as 9,
    // is kept and refused just below.
    if (!ok)
        q.Level = currentLevel;
    if (q.Level < kMinQueryLevel || q.Level > kMaxQueryLevel) {
        ShowInfo("Import", "Le niveau de la requête (" + level.trimmed() +
                               ") n'est pas valable : il doit être 1, 2 ou 3.");
        return TImportResult::Refused;
    }
    q.Checksum = exi.ReadString("Export", "Req-Crc", "0").toDouble();
    QString desc = exi.ReadString("Export", "Req-Desc", "");
    desc.replace("/n", "\r\n");
    q.Description = desc;
    q.Version = exi.ReadString("Export", "Req-Version", "");
    // confirm gets q by reference and may change it, so it runs before anything is stored; a
    // refusal leaves the store untouched. Without a callback the import goes straight on.
    if (confirm && !confirm(q))
        return TImportResult::Cancelled;

    if (!store.StorePacked(q, *req, q.Checksum)) {
        ShowInfo("Import", "Erreur lors de l'enregistrement de la requête\r" + store.LastError);
        return TImportResult::Refused;
    }
    // The announced count is bounded by the entries the archive really holds.
    const qint64 entries = zip_get_num_entries(z.get(), 0);
    // With 4 entries in the archive, an announced count of 5000 becomes 4. The bound is loose, as
    // it includes the two main entries; a negative count skips the loop.
    const qint64 count = std::min<qint64>(exi.ReadInteger("Etat", "Nombre", 0), entries);
    for (qint64 i = 0; i < count; ++i) {
        const QString name = "Etat" + QString::number(i) + ".eta";
        const auto report = readEntry(z.get(), name, &tooLarge);
        const QString path = folder + "/" + name;
        // A report that is absent, too large or not written is skipped without undoing the query,
        // and the import still counts as done.
        if (!report || !writeFile(path, *report))
            continue;
        TEtat d;
        d.Name = exi.ReadString("Etat", "Etat" + QString::number(i), "<Pas de Description>");
        // Printer, tray, copies and the default flag are set here and not taken from the package,
        // so an imported report does not arrive as the default one.
        d.Printer = "Imprimante par défaut";
        d.Tray = "Bac par défaut";
        d.Copies = 1;
        d.Default = false;
        // Reports are attached through q.Id, which no line above sets, so they have to come after
        // StorePacked.
        runs.SaveDocument(d, q.Id, path);
    }
    if (imported)
        *imported = q;
    return TImportResult::Imported;
}

} // namespace querydesk
