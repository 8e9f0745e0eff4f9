#pragma once
// The map check of edit mode: looks among the locations of the plan for map ids shared by
// several locations, locations without map id and locations lying on top of each other, lists
// them in a tree, and shows the clicked entry on the map (zoomed, selected in the editor, its
// cemetery made current).

#include "GisShape.h"

#include <QDialog>
#include <QPointer>
#include <memory>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace mapdeck {

class CartoEditor;
class QVLayerCarto;

using TShapeCopies = std::vector<std::shared_ptr<gis::TGIS_Shape>>;

class TFrm_CheckMap : public QDialog {
public:
    explicit TFrm_CheckMap(QWidget* parent = nullptr);

    void initCheckMap(CartoEditor* cartoEditor);
    // Runs the four checks and fills the tree.
    void btn_checkClick();
    // Shows the first selected entry that holds locations.
    void tvControlClick();
    void btn_CancelClick() { close(); }

    // Each empty without a locations layer.
    std::vector<TShapeCopies> findDuplicateIds();
    TShapeCopies findMissingIds();
    TShapeCopies findStrictOverlaps() { return findOverlapping(QStringLiteral("T*F**FFF")); }
    TShapeCopies findOverlaps() { return findOverlapping(QStringLiteral("T")); }

    QTreeWidget* tvControl = nullptr;
    QProgressBar* pgCheck = nullptr;
    QLabel* Lbl_action = nullptr;
    QPushButton* btn_check = nullptr;
    QPushButton* btn_Cancel = nullptr;

private:
    QVLayerCarto* layerCartoForType(int type) const;
    TShapeCopies findOverlapping(const QString& de9im);
    void progress(int k, int n);
    void announce(const QString& title);
    void showLocations(const TShapeCopies& locations);

    CartoEditor* _cartoEditor = nullptr;
    std::vector<QVLayerCarto*> _listLayersCarto;
    // What each child of the tree shows: one location or a series.
    std::vector<TShapeCopies> _entries;
};

} // namespace mapdeck
