#pragma once
// The description file of one columbarium, "colomb_<id>.json" in the map data's "Columbarium"
// folder: its faces, their pictures, cases (niches) and free labels. Every reader and writer of
// the system goes through here. The file is one compact JSON object whose values are all strings,
// written as plain ASCII (every other character as a \u escape) under a temporary name and then
// renamed, so that a failed save keeps the previous file.
//
// Reading raises ColombFileError (a French message) on a file that does not parse, has no
// `faces` array or a face without `boxes`; strict reading also refuses a repeated face id, a
// repeated case id within a face and a face order naming no face.
//
// Ids that name files are plain tokens (isPlainColombId); the paths made from them stay inside
// the "Columbarium" folder, and helpers answer an empty path for any other id.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace mapdeck::columbarium {

class ColombFileError : public std::runtime_error {
public:
    explicit ColombFileError(const QString& message)
        : std::runtime_error(message.toStdString()), text(message) {}
    const QString& message() const { return text; }

private:
    QString text;
};

struct TColombCase {
    QString geometry; // GeoJSON geometry text, in face units
    QString idCarto;
    QString numEmpl;
    QString objectTyp;
};

struct TColombLabel {
    QString geometry, idCarto, objectTyp, size, rotation, text, font, style, color, qvSelect,
        scale, position, zoomMin, zoomMax;
};

struct TColombFace {
    QString id;
    QString name;
    QString pathImage; // as written in the file: relative to the "Columbarium" folder or absolute
    QList<TColombCase> boxes;
    bool hasText = false; // the optional `text` array is present
    QList<TColombLabel> text;
};

struct TColombDescription {
    QString id;
    QString name;
    QStringList facesOrder;
    QList<TColombFace> faces; // written in this order
    const TColombFace* face(const QString& faceId) const;
};

enum class ColombRead { Strict, Lenient };

TColombDescription parseColombFile(const QByteArray& bytes, ColombRead mode = ColombRead::Strict);
TColombDescription loadColombFile(const QString& path, ColombRead mode = ColombRead::Strict);
// The exact bytes of the file: compact, ASCII, every value a string.
QByteArray writeColombFile(const TColombDescription& description);
// Writes under a temporary name in the same folder and renames; raises ColombFileError.
void saveColombFile(const QString& path, const TColombDescription& description);

// The case ids of every face, in file order (a repeated id listed again).
QStringList caseIdsOf(const TColombDescription& description);

// Not empty, no path separator, no "." or "..", no control character, no drive colon.
bool isPlainColombId(const QString& id);
// dataPath + "Columbarium" (dataPath may end with a separator or not).
QString colombFolder(const QString& dataPath);
// The description file and the picture folder of a columbarium; empty for an id that is not plain.
QString colombFilePath(const QString& dataPath, const QString& id);
QString photoFolderPath(const QString& dataPath, const QString& id);
// The id of a "colomb_<id>.json" file name (letter case ignored); empty when it is none.
QString colombIdFromFileName(const QString& fileName);
// Whether path, once made absolute and cleaned (links resolved where they exist), lies strictly
// inside folder.
bool isInsideFolder(const QString& folder, const QString& path);

// path_image as the file keeps it: the picture's path less the "Columbarium" folder (any letter
// case, either separator); a picture elsewhere keeps its absolute path.
QString relativeImagePath(const QString& dataPath, const QString& imagePath);
// The picture's absolute path from the member (an absolute member is used unchanged).
QString absoluteImagePath(const QString& dataPath, const QString& member);

} // namespace mapdeck::columbarium
