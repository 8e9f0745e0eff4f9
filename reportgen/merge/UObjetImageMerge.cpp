/*
 * Loads the file of a picture object into the merged page and copies its fitting options. For
 * objects that share one scale over a list, it also lays the picture out once at 96 dpi and stores
 * the resulting ratio, which DrawObjetFus later forces on the picture.
 */
#include "UObjetImageMerge.h"

#include "UDocument.h"
#include "UDrawImage.h"
#include "UObjetMerge.h"
#include "UPageFus.h"
#include "UReportServices.h"

#include <QFile>

#include <cmath>

namespace reportgen {

namespace {

class TImageMerge : public TObjetMerge {
public:
    // Scripts are left out because TScriptMerge holds them with or without the image flag, and no
    // two kinds may hold one object.
    bool Holds(const TObjet& objet) const override { return objet.Image && objet.Kind != okScript; }
    bool Merge(TObjetFus& m, TObjet& objet, TObjetMergeContext& context) const override {
        m.Kind = fkPicture;
        const QString path = context.PicturePath(objet);
        Trace(QString::fromUtf8("Cr\xc3\xa9"
                                "ation d'une image \"") +
              objet.Name + QStringLiteral("\" Type: ") + QString::number(objet.ImageSource) +
              QStringLiteral(" fichier: ") + path);
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
            Trace(QStringLiteral(" * ") + path + QStringLiteral(" not found"));
            return false;
        }
        m.Picture = file.readAll();
        m.PictureFile = path;
        // ReduceOnly counts only together with Stretch: neither gives 0, Stretch alone 1, both 2.
        m.FitMode = objet.Stretch ? (objet.ReduceOnly ? 2 : 1) : 0;
        m.AutoSize = objet.AutoSizeFrame;
        m.KeepProportions = objet.KeepProportions;
        m.CenterH = objet.CenterHorizontally;
        m.CenterV = objet.CenterVertically;
        if (objet.SameScaleForList)
            TakeListScale(m, objet, path);
        return true;
    }

private:
    // Needs the fitting options and the picture bytes already set in m, so it runs last in Merge.
    static void TakeListScale(TObjetFus& m, const TObjet& objet, const QString& path) {
        TDrawImage image;
        image.SetMode(m.FitMode);
        image.SetKeepProportions(m.KeepProportions);
        image.SetCenterHorizontally(m.CenterH);
        image.SetCenterVertically(m.CenterV);
        image.SetZoom(1);
        image.SetTargetResolution(96);
        image.LoadFromStream(m.Picture, path);
        // The object's size is in centimetres: a width of 5.08 gives 192 pixels at 96 dpi.
        image.SetBoxSize(int(std::lround(objet.Width * 96 / 2.54)),
                         int(std::lround(objet.Height * 96 / 2.54)));
        Trace(QStringLiteral("drawImage.CurrentRatio ===> ") +
              QString::number(image.CurrentRatio()));
        m.CommonScale = image.CurrentRatio();
        m.ScaleWithList = true;
        m.PictureWidth = image.DrawingRect().width();
        m.PictureHeight = image.DrawingRect().height();
    }
};

} // namespace

const TObjetMerge& ObjetImageMerge() {
    static const TImageMerge kind;
    return kind;
}

} // namespace reportgen
