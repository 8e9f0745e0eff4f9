/*
 * Stores single report objects as small files and reads them back. A file is a six-byte signature
 * followed by the object as SaveToStream writes it; saving and adding both go through
 * EncodeObjetFile, and loading through DecodeObjetFile. The signature does not settle the record
 * layout, so decoding tries the possible ones. Failures to encode or write are logged or shown and
 * answered with false, while loading throws.
 */
#include "UObjetLibrary.h"

#include "UDocument.h"
#include "UEtaFile.h"
#include "UParam.h"
#include "UReportError.h"
#include "UReportServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

namespace reportgen {

namespace {

void ShowError(const TParam& param, const QString& text) {
    if (!param.Silent)
        ReportServices().ShowMessage(TMessageKind::Error, text);
}

// Answers 0 for any other start, including a file shorter than six bytes.
int LayoutOfObjetSignature(const QByteArray& head) {
    if (head == "OBJ240")
        return 240;
    if (head == "OBJ200")
        return 200;
    return 0;
}

} // namespace

// An empty option gives the relative folder "reportgen.obj/"; a final "/" or "\" is not doubled.
QString ObjetLibraryFolder(const QString& libraryOption) {
    QString folder = libraryOption;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) &&
        !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("reportgen.obj/");
}

// Number 3 with owner code "ABCDEFG" gives "Objet3.ABCDE".
QString ObjetLibraryFileName(int n, const QString& ownerCode) {
    return QStringLiteral("Objet%1.%2").arg(n).arg(ownerCode.left(5));
}

QByteArray EncodeObjetFile(const TObjet& objet) {
    QByteArray bytes("OBJ240");
    SaveToStream(objet, bytes);
    return bytes;
}

std::unique_ptr<TObjet> DecodeObjetFile(const QByteArray& bytes) {
    const int layout = LayoutOfObjetSignature(bytes.left(6));
    if (layout == 0)
        return nullptr;
    TEtaReadOptions options;
    if (layout == 200) {
        auto objet = std::make_unique<TObjet>(okText);
        TEtaStream stream(bytes, 6);
        LoadFromStream(*objet, stream, 200, nullptr, options);
        return objet;
    }
    // "OBJ240" files hold the 418-byte record of their time or, written since, the 419-byte
    // current one: the file holds one object, so the record that ends exactly at the end of the
    // file is the right one.
    int fallback = 0;
    std::optional<EEtaFormatError> firstError;
    // The current layout is tried first, and each try gets a fresh object and stream, so a failed
    // one leaves nothing behind. Pictures are neither extracted nor loaded here, since a wrong
    // layout could yield a wrong identifier.
    for (int candidate : {260, 240}) {
        auto objet = std::make_unique<TObjet>(okText);
        TEtaStream stream(bytes, 6);
        try {
            LoadFromStream(*objet, stream, candidate, nullptr,
                           {.ExtractPictures = false, .LoadPictures = false});
        } catch (const EEtaFormatError& error) {
            // Keeps the error of the first try, layout 260, to be thrown if 240 fails as well.
            if (!firstError)
                firstError = error;
            continue;
        }
        // An exact end decides at once, even over an earlier candidate: if 260 reads but leaves
        // bytes and 240 ends exactly, 240 wins.
        if (stream.Remaining() == 0) {
            fallback = candidate;
            break;
        }
        // Without an exact end, the first layout that read without error is used.
        if (!fallback)
            fallback = candidate;
    }
    // No fallback means that both tries threw, so firstError holds a value.
    if (!fallback)
        throw *firstError;
    // Read again with the side effects (picture extraction) now that the layout is known.
    auto objet = std::make_unique<TObjet>(okText);
    TEtaStream stream(bytes, 6);
    LoadFromStream(*objet, stream, fallback, nullptr, options);
    return objet;
}

std::unique_ptr<TObjet> LoadObjetFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EEtaFormatError(QStringLiteral("Impossible d'ouvrir le fichier \"%1\" : %2")
                                  .arg(path, file.errorString()));
    // Checked before readAll, so an oversized file is not loaded into memory.
    if (file.size() > kMaxReportFileSize)
        throw EEtaFormatError(QStringLiteral("Le fichier \"%1\" est trop volumineux.").arg(path));
    return DecodeObjetFile(file.readAll());
}

bool SaveObjetFile(const TObjet& objet, const QString& path) {
    try {
        // The object is encoded before WriteFileAtomically is entered, so a failed encoding leaves
        // an existing file as it was.
        WriteFileAtomically(path, EncodeObjetFile(objet));
        return true;
    } catch (const EReportgenError& error) {
        LogError(QStringLiteral("SaveObjetFile - ") + error.Message());
        return false;
    }
}

bool AddObjetToLibrary(const TObjet& objet, const QString& libraryOption, const TParam& param) {
    const QString folder = ObjetLibraryFolder(libraryOption);
    const QFileInfo info(folder);
    if (!info.exists()) {
        // The final "/" must be cut first, or absolutePath would return the library folder itself:
        // "/data/reportgen.obj" gives "/data".
        const QFileInfo parent(QFileInfo(folder.chopped(1)).absolutePath());
        if (!parent.isDir()) {
            ShowError(param, QStringLiteral("Le répertoire spécifié dans les options est "
                                            "incorrect.\nVeuillez vérifier votre configuration."));
            return false;
        }
        // mkdir creates one level only, which is enough as the parent was just checked.
        if (!QDir().mkdir(folder)) {
            ShowError(param, QStringLiteral("Erreur inattendue."));
            return false;
        }
    } else if (!info.isDir()) {
        ShowError(param, QStringLiteral("Erreur inattendue."));
        return false;
    }
    QString path;
    // Takes the first gap, not the highest number plus one: with 0 and 2 present, the new file
    // gets 1.
    for (int n = 0;; ++n) {
        path = folder + ObjetLibraryFileName(n, param.OwnerCode);
        if (!QFileInfo::exists(path))
            break;
    }
    // Encoded before the file is opened, so an object that cannot be written leaves no empty file.
    QByteArray bytes;
    try {
        bytes = EncodeObjetFile(objet);
    } catch (const EReportgenError& error) {
        LogError(QStringLiteral("AddObjetToLibrary - ") + error.Message());
        ShowError(param, error.Message());
        return false;
    }
    QFile file(path);
    // NewOnly: a file made meanwhile by another designer is never overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        file.write(bytes) != bytes.size()) {
        file.remove();
        ShowError(param, QStringLiteral("Impossible d'ouvrir le fichier\n\"%1\"\nen écriture.")
                             .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    return true;
}

QStringList ListObjetLibrary(const QString& folder, const QString& ownerCode) {
    QDir dir(folder);
    // Names sort as text, so "Objet10" comes before "Objet2".
    const QStringList names =
        dir.entryList({QStringLiteral("Objet*.") + ownerCode.left(5)}, QDir::Files, QDir::Name);
    QStringList paths;
    for (const QString& name : names) {
        QFile file(dir.filePath(name));
        // A file that cannot be opened is left out without a message.
        if (file.open(QIODevice::ReadOnly) && LayoutOfObjetSignature(file.read(6)) != 0)
            paths << dir.filePath(name);
    }
    return paths;
}

} // namespace reportgen
