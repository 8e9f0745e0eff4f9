#pragma once
// The window that shows one columbarium face by face, in view mode: the list of faces with their
// thumbnails, the viewer "GIS_COL" with the face picture and its cases themed by the map's
// theme files, and the picture of the view. The faces come from the columbarium's description
// file; a file that cannot be read shows a French message and leaves the columbarium without
// faces (the file is not touched). The view never writes the description file.
//
// The window owns its layers and viewer; the requests and the parameters stay the caller's.

#include "UColumbariumFile.h"

#include <QHash>
#include <QStringList>
#include <QWidget>
#include <memory>

class QLabel;
class QListWidget;
class QPushButton;

namespace gis {
class TGIS_LayerVector;
class TGIS_ViewerWnd;
} // namespace gis

namespace mapdeck {

class RequestColumb;

class TFrmColumbarium : public QWidget {
public:
    explicit TFrmColumbarium(QWidget* parent = nullptr);
    ~TFrmColumbarium() override;

    // View mode: no editor. joinField names the cases' map-id field; statFields the theme fields.
    void initWithColumbariumId(const QString& id, const QString& libelle, const QString& dataPath,
                               const QString& joinField, RequestColumb* requestColumb,
                               const QStringList& statFields);
    void selectFaceWithId(const QString& idFace);
    void loadSymbology(int pnChartMode);
    // The visible part of the view into a picture: JPEG, PNG or BMP by the extension; false for
    // any other extension or when the picture cannot be written.
    bool ExportToFile(const QString& fileName, int imgWidth, int imgHeight);
    QString currentColumbId() const { return _idColumb; }
    QString currentColumbFaceId() const { return _currentIdFace; }
    QStringList faceNamesInOrder() const;
    gis::TGIS_ViewerWnd* viewer() const { return GIS_COL; }
    gis::TGIS_LayerVector* layerCaseColumb() const { return _layerEditingCase.get(); }
    // Where the default picture of faces without a photo lies (the module's ParamCarto folder).
    static void setDefaultPictureFolder(const QString& folder);

private:
    void loadTOC();
    void loadFace(const QString& idFace);
    void clearFace();

    gis::TGIS_ViewerWnd* GIS_COL = nullptr;
    QListWidget* LstViewCol = nullptr;
    QLabel* LblFaceTitle = nullptr;
    QLabel* LblTip = nullptr;
    QPushButton* BtnImp = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* BtnImportFace = nullptr;
    QPushButton* BtnAddFace = nullptr;
    QPushButton* BtnRemoveFace = nullptr;
    std::shared_ptr<gis::TGIS_LayerVector> _layerEditingCase;
    std::shared_ptr<gis::TGIS_LayerVector> _layerSymbCase;
    std::shared_ptr<gis::TGIS_LayerVector> _layerTextCase;
    columbarium::TColombDescription _colomb;
    QHash<QString, QHash<QString, int>> _dictDataCol;
    QString _dataPath, _idColumb, _libColumb, _currentIdFace, _joinField;
    QStringList _statFields;
    int _pnChartMode = -1;
    bool _updatingList = false;
};

} // namespace mapdeck
