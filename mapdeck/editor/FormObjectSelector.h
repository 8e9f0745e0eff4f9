#pragma once
// The object palette of edit mode: a tool window owned by the host window, with the entries of
// the tool file by category (64 x 64 pictures dragged onto the map), the inspector of the
// selected object in ten panels, and the save, close and "create in the host" buttons.

#include "UEditorTool.h"

#include <QColor>
#include <QIcon>
#include <QList>
#include <QMap>
#include <QWidget>

class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QLabel;

namespace gis {
class TGIS_Shape;
class TGIS_ViewerWnd;
} // namespace gis

namespace mapdeck {

class CartoEditor;

class TFormObjectSelector : public QWidget {
public:
    explicit TFormObjectSelector(QWidget* ownerWindow);
    ~TFormObjectSelector() override;

    // Pictures by entry, in the order they were added; returns the index.
    int addIcon(const QIcon& icon);
    void clearIcons() { imageListPicto.clear(); }
    void initWithDictionary(const QMap<QString, QList<TToolEntry>>& aDict, CartoEditor* cartoEditor,
                            gis::TGIS_ViewerWnd* gis);
    void loadCategory(const QString& theCategory);
    void setValues(const TAttributes& dict, gis::TGIS_Shape* currentShape, CartoEditor* cartoEditor);
    void selectNoObject();
    void selectManyObjects(int nbObj);
    QString selectedTool() const { return selectedToolName; }
    void applyValues();
    void clearValues();
    const QString& suffix() const { return suffixe; }
    gis::TGIS_Shape* shownShape() const { return _currentShape; }
    // Chooses the entry of the line with this caption, as a press on the list does.
    void chooseEntry(const QString& label);
    // The inspector folded to its title (a short palette) or open.
    void setInspectorExpanded(bool expanded);
    // The hidden "Choisir..." button of the text panel: a colour dialog for panColorLabel.
    void pickLabelColour();
    QColor labelColour() const;

    QComboBox* cmbCategorie = nullptr;
    QListWidget* lstViewObjects = nullptr;
    QGroupBox* cpExpandInspector = nullptr;
    QPushButton* btnCreateKM = nullptr;
    QPushButton* Btn_Verif = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnLAbelColorPicker = nullptr;
    QWidget* panColorLabel = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QGroupBox* buildPanel(const QString& name, const QString& caption, const QString& suffix,
                          const QStringList& stems);
    template <class W> W* control(const QString& stem) const;
    QString textOf(const QString& stem) const;
    void setText(const QString& stem, const QString& text);
    void showPanel(const QString& name, const QString& caption);

    gis::TGIS_Shape* _currentShape = nullptr;
    TAttributes _originAttributes;
    CartoEditor* _cartoEditor = nullptr;
    QString suffixe;
    QMap<QString, QList<TToolEntry>> dictCategories;
    QString selectedToolName;
    QString selectedCategorie;
    CartoEditor* cartoEditor = nullptr;
    gis::TGIS_ViewerWnd* _gis = nullptr;
    QList<QIcon> imageListPicto;
    QMap<QString, QGroupBox*> panels;
    QMap<QString, QString> panelSuffix;
    QString _shownPanel;
    bool _inspectorExpanded = true;
    QLabel* noObjectText = nullptr;
    bool closing = false;
};

} // namespace mapdeck
