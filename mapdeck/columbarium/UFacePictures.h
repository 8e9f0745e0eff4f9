#pragma once
// Pictures of columbarium faces: a photo brought inside the face size with its proportions kept
// and centred on a plain background, the 128 x 128 thumbnails of the face list, and the next
// free face id. An empty picture gives an empty result.
#include <QColor>
#include <QImage>
#include <QStringList>

namespace mapdeck::columbarium {

// The picture scaled to fit inside w x h (ratio kept), centred on colour; the result is w x h.
QImage fitPicture(const QImage& picture, int w, const QColor& colour, int h);
// Stretched to w x h, proportions not kept.
QImage makeThumbnail(const QImage& picture, int w, int h);
// "1", "2", ...: the first that is not among the ids.
QString newFaceId(const QStringList& ids);

// The picture of a face without its own photo, 800 x 600: a dressed-stone wall with a plinth,
// drawn here so that the module ships its own.
QImage defaultFacePicture();

// The module's "ParamCarto" folder, where the default face picture lies; tests set their own.
QString moduleParamFolder();
void setModuleParamFolder(const QString& folder);
// Saves the picture by the file's extension (PNG or JPEG) under a temporary name beside the
// target, then puts it in place: a failed save leaves any earlier file as it was.
bool savePictureReplacing(const QImage& picture, const QString& target);

} // namespace mapdeck::columbarium
