/*
 * Turns the JSON text of a columbarium into nested structs and back, and derives the paths of its
 * file and pictures. Loading passes the file's bytes to the parser, which reduces the values to
 * text and either returns a complete description or throws. Saving runs the other way: structs
 * become JSON objects, then ASCII bytes, then a file that replaces the old one only when complete.
 * The functions building paths from an id share a check on the id and one on the resulting
 * location, and refuse with an empty string instead of an exception. Nothing is kept between
 * calls.
 */
#include "UColumbariumFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>

namespace mapdeck::columbarium {

namespace {

// Files written by other programs may carry numbers; they are read as their text.
QString textOf(const QJsonValue& v) {
    if (v.isString())
        return v.toString();
    // Seventeen digits are enough to read the same double back. Whole numbers stay short, 12 gives
    // "12", but 0.1 gives "0.10000000000000001".
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 17);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    // Null, an absent member, an array and an object all end here, so callers cannot tell a
    // missing member from an empty one.
    return {};
}

// Marked as not returning, so the parser can use it as a guard and carry on without an else.
[[noreturn]] void fail(const QString& why) {
    throw ColombFileError(QStringLiteral("Le fichier de description du columbarium est invalide : ") + why);
}

TColombCase caseOf(const QJsonObject& o) {
    // The struct is filled by position, so this order must follow the fields of TColombCase.
    return {textOf(o.value(QLatin1String("geometry"))), textOf(o.value(QLatin1String("id_carto"))),
            textOf(o.value(QLatin1String("num_empl"))), textOf(o.value(QLatin1String("object_typ")))};
}

TColombLabel labelOf(const QJsonObject& o) {
    auto t = [&](const char* key) { return textOf(o.value(QLatin1String(key))); };
    // Also filled by position: fourteen strings in the order TColombLabel declares them. Since the
    // types are all the same, two swapped entries would still compile.
    return {t("geometry"), t("id_carto"), t("object_typ"), t("size"),     t("rotation"),
            t("text"),     t("font"),     t("style"),      t("color"),    t("qv_select"),
            t("scale"),    t("position"), t("zoom_min"),   t("zoom_max")};
}

QJsonObject objectOf(const TColombCase& c) {
    return {{QStringLiteral("geometry"), c.geometry},
            {QStringLiteral("id_carto"), c.idCarto},
            {QStringLiteral("num_empl"), c.numEmpl},
            {QStringLiteral("object_typ"), c.objectTyp}};
}

QJsonObject objectOf(const TColombLabel& l) {
    // The keys must match those labelOf reads, or a value would be lost on the next load. Their
    // order here is free, because QJsonObject sorts its keys.
    return {{QStringLiteral("geometry"), l.geometry}, {QStringLiteral("id_carto"), l.idCarto},
            {QStringLiteral("object_typ"), l.objectTyp}, {QStringLiteral("size"), l.size},
            {QStringLiteral("rotation"), l.rotation}, {QStringLiteral("text"), l.text},
            {QStringLiteral("font"), l.font}, {QStringLiteral("style"), l.style},
            {QStringLiteral("color"), l.color}, {QStringLiteral("qv_select"), l.qvSelect},
            {QStringLiteral("scale"), l.scale}, {QStringLiteral("position"), l.position},
            {QStringLiteral("zoom_min"), l.zoomMin}, {QStringLiteral("zoom_max"), l.zoomMax}};
}

// Every code point outside ASCII as \uXXXX (pairs above the basic plane). Only strings can hold
// such characters, so escaping the compact text is escaping the values.
QByteArray asciiEscaped(const QByteArray& utf8) {
    const QString text = QString::fromUtf8(utf8);
    QByteArray out;
    out.reserve(utf8.size());
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u < 0x80)
            out.append(char(u));
        else
            out.append(QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0')).toLatin1());
    }
    return out;
}

QString cleanSlashes(QString p) {
    // Backslashes are turned first because cleanPath resolves "." and ".." between forward
    // slashes: "a\b\..\c" becomes "a/c".
    return QDir::cleanPath(p.replace(QLatin1Char('\\'), QLatin1Char('/')));
}

} // namespace

const TColombFace* TColombDescription::face(const QString& faceId) const {
    // The first match wins, which matters after a lenient read, where an id may occur twice. The
    // pointer refers into the faces list and is good only until that list changes or goes away.
    for (const TColombFace& f : faces)
        if (f.id == faceId)
            return &f;
    return nullptr;
}

TColombDescription parseColombFile(const QByteArray& bytes, ColombRead mode) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        fail(error.errorString() + QStringLiteral(" (position %1)").arg(error.offset));
    if (!doc.isObject())
        fail(QStringLiteral("la racine n'est pas un objet"));
    const QJsonObject root = doc.object();
    if (!root.value(QLatin1String("faces")).isArray())
        fail(QStringLiteral("la liste « faces » manque"));
    TColombDescription d;
    d.id = textOf(root.value(QLatin1String("id")));
    d.name = textOf(root.value(QLatin1String("name")));
    // Splitting at the line feed leaves a carriage return on each line, which trimmed() removes.
    // "F1\r\nF2\r\n" gives F1 and F2, and the empty piece after the last break is skipped.
    for (const QString& line : textOf(root.value(QLatin1String("faces_order"))).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            d.facesOrder << line.trimmed();
    QSet<QString> faceIds;
    for (const QJsonValue& fv : root.value(QLatin1String("faces")).toArray()) {
        // An entry that is no object becomes an empty one here, and is then refused for its lack
        // of boxes.
        const QJsonObject fo = fv.toObject();
        TColombFace face;
        face.id = textOf(fo.value(QLatin1String("id")));
        face.name = textOf(fo.value(QLatin1String("name")));
        face.pathImage = textOf(fo.value(QLatin1String("path_image")));
        if (!fo.value(QLatin1String("boxes")).isArray())
            fail(QStringLiteral("la face « %1 » n'a pas de liste « boxes »").arg(face.id));
        // Created anew for each face, so the same case id may appear on two different faces even
        // in strict mode.
        QSet<QString> caseIds;
        for (const QJsonValue& bv : fo.value(QLatin1String("boxes")).toArray()) {
            // An entry that is no object gives a case of empty strings. Two of those on one face
            // count as a repeated id in strict mode.
            TColombCase c = caseOf(bv.toObject());
            if (mode == ColombRead::Strict && caseIds.contains(c.idCarto))
                fail(QStringLiteral("la case « %1 » est deux fois sur la face « %2 »").arg(c.idCarto, face.id));
            caseIds.insert(c.idCarto);
            face.boxes << c;
        }
        // The flag records that the array was there even if empty, so that writing the description
        // back keeps it. A text member of another type is ignored.
        if (fo.value(QLatin1String("text")).isArray()) {
            face.hasText = true;
            for (const QJsonValue& tv : fo.value(QLatin1String("text")).toArray())
                face.text << labelOf(tv.toObject());
        }
        if (mode == ColombRead::Strict && faceIds.contains(face.id))
            fail(QStringLiteral("la face « %1 » est présente deux fois").arg(face.id));
        faceIds.insert(face.id);
        d.faces << face;
    }
    // Checked after the loop because the order may name any face, and the ids are complete only
    // now. A face left out of the order is accepted.
    if (mode == ColombRead::Strict)
        for (const QString& id : std::as_const(d.facesOrder))
            if (!faceIds.contains(id))
                fail(QStringLiteral("la face « %1 » de l'ordre des faces n'existe pas").arg(id));
    return d;
}

TColombDescription loadColombFile(const QString& path, ColombRead mode) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ColombFileError(QStringLiteral("Impossible de lire le fichier : ") + path);
    try {
        return parseColombFile(file.readAll(), mode);
    } catch (const ColombFileError& e) {
        // The parser knows only bytes, so the path is added to its message here, and the exception
        // keeps its type.
        throw ColombFileError(e.message() + QStringLiteral(" (") + path + QLatin1Char(')'));
    }
}

QByteArray writeColombFile(const TColombDescription& d) {
    QJsonArray faces;
    for (const TColombFace& f : d.faces) {
        QJsonObject fo{{QStringLiteral("name"), f.name},
                       {QStringLiteral("id"), f.id},
                       {QStringLiteral("path_image"), f.pathImage}};
        QJsonArray boxes;
        for (const TColombCase& c : f.boxes)
            boxes.append(objectOf(c));
        fo.insert(QStringLiteral("boxes"), boxes);
        // Labels added in memory are written even when nobody set the flag, while a face with
        // neither gets no text member.
        if (f.hasText || !f.text.isEmpty()) {
            QJsonArray labels;
            for (const TColombLabel& l : f.text)
                labels.append(objectOf(l));
            fo.insert(QStringLiteral("text"), labels);
        }
        faces.append(fo);
    }
    QString order;
    // Each id, the last one included, ends with a line break; the parser skips the blank line this
    // leaves.
    for (const QString& id : d.facesOrder)
        order += id + QStringLiteral("\r\n");
    const QJsonObject root{{QStringLiteral("id"), d.id},
                           {QStringLiteral("name"), d.name},
                           {QStringLiteral("faces_order"), order},
                           {QStringLiteral("faces"), faces}};
    return asciiEscaped(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

void saveColombFile(const QString& path, const TColombDescription& d) {
    // mkpath also succeeds when the folder already exists, so this fails only when it cannot be
    // made.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw ColombFileError(QStringLiteral("Impossible de créer le dossier : ") + QFileInfo(path).absolutePath());
    QSaveFile file(path);
    const QByteArray bytes = writeColombFile(d);
    // The order of the three tests matters: commit() is reached only after every byte was
    // accepted. On an earlier failure the temporary file is dropped with the QSaveFile object and
    // the previous file stays.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ColombFileError(QStringLiteral("Impossible d'écrire le fichier : ") + path);
}

QStringList caseIdsOf(const TColombDescription& d) {
    QStringList ids;
    for (const TColombFace& f : d.faces)
        for (const TColombCase& c : f.boxes)
            ids << c.idCarto;
    return ids;
}

bool isPlainColombId(const QString& id) {
    // Two dots in a row are refused anywhere, so "a..b" fails while "A.1" passes.
    if (id.isEmpty() || id == QLatin1String(".") || id == QLatin1String("..") || id.contains(QLatin1String("..")))
        return false;
    for (const QChar c : id)
        if (c == u'/' || c == u'\\' || c == u':' || c.category() == QChar::Other_Control)
            return false;
    return true;
}

QString colombFolder(const QString& dataPath) {
    return QDir(dataPath).filePath(QStringLiteral("Columbarium"));
}

QString colombFilePath(const QString& dataPath, const QString& id) {
    if (!isPlainColombId(id))
        return {};
    const QString path = QDir(colombFolder(dataPath)).filePath(QStringLiteral("colomb_") + id + QStringLiteral(".json"));
    // A plain id can still lead elsewhere when the file is a link, so the resolved location is
    // tested as well.
    return isInsideFolder(colombFolder(dataPath), path) ? path : QString();
}

QString photoFolderPath(const QString& dataPath, const QString& id) {
    if (!isPlainColombId(id))
        return {};
    const QString path = QDir(colombFolder(dataPath)).filePath(QStringLiteral("PhotoCol_") + id);
    return isInsideFolder(colombFolder(dataPath), path) ? path : QString();
}

QString colombIdFromFileName(const QString& fileName) {
    const QString name = QFileInfo(fileName).fileName();
    // Twelve is the length of "colomb_" (7) plus ".json" (5), so a longer name is needed for an
    // id. "colomb_A7.json" has 14 characters and yields the two from position 7, "A7".
    if (!name.startsWith(QLatin1String("colomb_"), Qt::CaseInsensitive) ||
        !name.endsWith(QLatin1String(".json"), Qt::CaseInsensitive) || name.size() <= 12)
        return {};
    return name.mid(7, name.size() - 12);
}

bool isInsideFolder(const QString& folder, const QString& path) {
    auto resolved = [](const QString& p) {
        // canonicalFilePath follows links but answers an empty string for a path that does not
        // exist, such as a file about to be saved. The cleaned absolute path is used then.
        const QString canonical = QFileInfo(p).canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(p).absoluteFilePath()) : canonical;
    };
    const QString base = resolved(folder);
    const QString target = resolved(path);
    // The added slash keeps a neighbour such as "Columbarium2" from passing as a part of
    // "Columbarium". The folder itself does not count as inside.
    return target.startsWith(base + QLatin1Char('/')) && target.size() > base.size() + 1;
}

QString relativeImagePath(const QString& dataPath, const QString& imagePath) {
    // Both paths get the same cleaned form before they are compared. With "C:/data", the picture
    // "C:\Data\Columbarium\PhotoCol_5\a.jpg" is kept as "PhotoCol_5/a.jpg".
    const QString base = cleanSlashes(colombFolder(dataPath)) + QLatin1Char('/');
    const QString image = cleanSlashes(imagePath);
    if (image.startsWith(base, Qt::CaseInsensitive))
        return image.mid(base.size());
    // A picture outside the folder is returned as it was given, not in its cleaned form.
    return imagePath;
}

QString absoluteImagePath(const QString& dataPath, const QString& member) {
    if (member.isEmpty())
        return {};
    const QString clean = cleanSlashes(member);
    // The colon test recognises a drive path such as "D:/x" on platforms where Qt does not count
    // it as absolute.
    if (QDir::isAbsolutePath(clean) || (clean.size() > 1 && clean.at(1) == u':'))
        return member;
    return QDir(colombFolder(dataPath)).filePath(clean);
}

} // namespace mapdeck::columbarium
