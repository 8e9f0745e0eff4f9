#pragma once
// The vault-wall panel: one vault building drawn over the map as brick walls (one per side) on
// grass under a sky, each level a line of cells coloured by the theme and captioned with their
// label. The user drags to scroll (or to select by rectangle), zooms with the wheel, hovers,
// clicks or Shift/Ctrl-clicks to select and double-clicks to open; Alt swaps panning and
// selecting, F1 lists the keys. The building manager fills the sides and receives the events.
//
// The panel owns its sides, lines and items; the pictures are drawn once per process.
// ExportToFile writes JPEG or BMP only and answers false for any other extension or failure.

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QPushButton;
class QLabel;

namespace mapdeck {

enum TBorderType { btNone, btDefault, btAlert, btAlertRed, btDashed };
enum TMouseMode { mmSelection, mmSelectionOR, mmSelectionXOR, mmPan };

class TEnfeuItem {
public:
    bool Exist = false;
    QString ID;
    QString Caption;
    QColor Color;
    QRect BoundsRect;
    TBorderType BorderType = btNone;
    void UpdateSize(double zoom);
    void Paint(QPainter& p, bool selected, const QColor& selectedColor) const;
};

class TSideLine {
public:
    explicit TSideLine(int level) : Level(level) {}
    int Level;
    std::vector<TEnfeuItem> Items;
    QRect BoundsRect;
    TEnfeuItem& Add(const QString& id, const QString& caption, const QColor& color, TBorderType border,
                    bool isExist);
    void UpdateSize(double zoom);
    void UpdateOrigin(const QPoint& origin);
};

class TEnfeuSide {
public:
    explicit TEnfeuSide(const QString& caption) : Caption(caption) {}
    QString Caption;
    int MaxLevel = 0;
    std::vector<std::unique_ptr<TSideLine>> Lines;
    QRect BoundsRect;
    void Add(const QString& id, int level, const QString& caption, const QColor& color, TBorderType border,
             bool isExist);
    TSideLine* FindLine(int level);
    void UpdateSize(double zoom);
    void UpdateOrigin(const QPoint& bottomLeft, double zoom);
};

class TPanelEnfeu : public QWidget {
public:
    explicit TPanelEnfeu(QWidget* parent = nullptr);
    ~TPanelEnfeu() override;

    void initFormEnfeu(const QString& keyMode);
    void setTitle(const QString& title);
    TEnfeuSide* AddSide(const QString& caption);
    void clearSides();
    void RealignSides();
    double Zoom() const { return FZoom; }
    void SetZoom(double value);
    void setIndexMode(bool on) { indexMode = on; }
    void lockInterface(bool on) { isLocked = on; }
    void setHint(const QString& idCarto);
    // Scrolls (never zooms) so that the selected cells come to the middle of the view.
    void zoomToSelected();
    // The hidden "Export" button: the panel into "Export.jpg" at 500 pixels wide.
    void Button1Click();
    QPushButton* exportButton() const { return Button1; }
    // What a press at the point would grab: the title bar, an edge or corner (Qt::Edges), or
    // nothing (the panel's own handling).
    enum class Grab { None, Title, Edges };
    Grab grabAt(const QPoint& pos, Qt::Edges* edges = nullptr) const;
    QString GetSelectedItems() const;
    void SetSelectedItems(const QString& value);
    static void SetSelectedItemColor(const QColor& c);
    static QColor SelectedItemColor();
    void SetCenterOnFeature(bool on) { FCenterOnFeature = on; }
    bool ExportToFile(const QString& fileName, int imgWidth, int imgHeight);
    const std::vector<std::unique_ptr<TEnfeuSide>>& sides() const { return FSides; }
    const TEnfeuItem* itemForId(const QString& id) const;
    TMouseMode mouseMode() const { return FMouseMode; }
    QRect internalRect() const { return FInternalRect; }

    std::function<void(TPanelEnfeu*, const QString&)> OnItemHint;
    std::function<void(TPanelEnfeu*, const QString&)> OnItemsSelected;
    std::function<void(TPanelEnfeu*, const QString&)> OnItemOpen;
    std::function<void(TPanelEnfeu*)> OnCloseForm;
    std::function<void(TPanelEnfeu*)> OnPrintForm;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void keyReleaseEvent(QKeyEvent*) override;
    void enterEvent(QEnterEvent*) override;

private:
    void paintContent(QPainter& p);
    void recomputeMode(Qt::KeyboardModifiers modifiers);
    void ScrollBy(int dx, int dy);
    TEnfeuItem* ItemAtPos(const QPoint& pos);
    void itemsInRect(const QRect& rect, bool xorMode);
    QStringList selectedIds() const;

    std::vector<std::unique_ptr<TEnfeuSide>> FSides;
    QStringList FSelected; // ids, in selection order
    QRect FInternalRect;
    QRect FSidesRect;
    QRect FSelectionRect;
    QPoint FMouseDownPt;
    bool FMouseIsDown = false;
    bool FMouseMoved = false;
    bool dlbClickOK = false;
    qint64 clicTime1 = 0;
    QPoint prec;
    bool indexMode = false;
    bool isLocked = false;
    bool FCenterOnFeature = false;
    QString keyMode;
    QString lastIdCartoHint;
    const TEnfeuItem* FHoverItem = nullptr;
    TMouseMode FMouseMode = mmSelection;
    double FZoom = 1.0;
    int positionX = 0, positionY = 0;
    QString FTitle;
    QPushButton* btnClose = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* Button1 = nullptr;
    // A drag of the title bar or of an edge: where it started and the geometry then.
    Grab _grab = Grab::None;
    Qt::Edges _grabEdges;
    QPoint _grabStart;
    QRect _grabGeometry;
};

} // namespace mapdeck
