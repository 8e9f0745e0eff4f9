#pragma once
// "Inspecteur": the floating window that shows the one selected plot or division, the number of
// selected objects, the project's path and the error list of the last failed operation. It saves
// a plot's number, rank, division values, altitude, height, length, width and orientation, and a
// division's identifier and label (then checks the plots inside it and asks what to do with those
// that entered or left). A plot's division values, a division's containing divisions and its
// contained objects are links that select what they name. It
// keeps the plot the user asked to create in the product database until the host takes its row
// (createNewEmpl).
//
// Pages, in order: "Objet" (selection summary), "Emplacement", "Découpage" (captioned with the
// division layer's alias), "Document" (the project), "Erreurs". Only one of the first three is
// shown at a time; showing the window again hides the plot and division pages until the next
// selection.
//
// The orientation is shown relative to the view (stored orientation minus the view's rotation,
// rounded, in 0..360); a save passes the stored value through unchanged unless the field was
// edited, and converts an edited value back by adding the rotation whatever its sign.

#include "UShapeSelector.h"

#include <QWidget>
#include <memory>

class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace plandesk {

class TPlace;
class TDecoup;
class TMenuManager;

class TfrmInspector : public QWidget, public TInspectorView {
public:
    enum Page { PageObject = 0, PagePlace = 1, PageDecoup = 2, PageDocument = 3, PageErrors = 4 };

    explicit TfrmInspector(QWidget* owner);
    ~TfrmInspector() override;
    void setMenuManager(TMenuManager* m) { menuManager = m; }
    // Hides the altitude and height rows from the next showing on.
    void setElevationHidden(bool hidden) { elevationHidden = hidden; }
    void setProjectPath(const QString& path);

    void showNothing() override;
    void showPlace(TPlace& place, int selectedCount) override;
    void showDecoup(TDecoup& decoup, int selectedCount) override;
    void showErrors(TError& errors) override;

    // Saves the shown plot's or division's fields; false (with the refusal shown) when refused.
    bool saveEntity();
    // The stored orientation to save for the shown field text.
    static double storedOrientation(double stored, double viewRotationDegrees, const QString& shown,
                                    bool edited);
    static QString shownOrientation(double stored, double viewRotationDegrees);
    // Whether a typed character goes into a numeric edit holding text (the caller turns "," into
    // "."); a plot number takes digits and "." only.
    static bool acceptsDecimalChar(const QString& text, QChar c);
    static bool acceptsNumberChar(QChar c);
    // The plot waiting to be created in the product database, then forgotten.
    QString takeWaitingRow();
    bool hasPlace() const { return place != nullptr; }
    TPlace* shownPlace() const { return place.get(); }
    TDecoup* shownDecoup() const { return decoup.get(); }
    // The cemetery code of a shown cemetery name (the text itself when no name matches).
    static QString cemeteryCode(const QString& shown);

    QTabWidget* pages = nullptr;
    QLabel* LblSelectObjet = nullptr;
    // Plot page
    QLineEdit* EdtIdentEmpl = nullptr;
    QLabel* LblIdentRgEmpl = nullptr;
    QLineEdit* EdtIdentRgEmpl = nullptr;
    QLabel* LblIDCARTOEmpl = nullptr;
    QLabel* LblConstruct = nullptr;
    QLabel* LblIDCONSTRUCT = nullptr;
    QLabel* LblDecoup[5] = {};
    QLabel* LblDecoupVal[5] = {};
    QLabel* LblDecoupBATI = nullptr;
    QLabel* LblBatiVal = nullptr;
    QGroupBox* pnlGeometry = nullptr;
    QLabel* LblIdentGeom = nullptr;
    QLabel* LblSurface = nullptr;
    QLabel* LblAltitude = nullptr;
    QLineEdit* EdtAltitude = nullptr;
    QLabel* LblHauteur = nullptr;
    QLineEdit* EdtHauteur = nullptr;
    QLineEdit* EdtLongueur = nullptr;
    QLineEdit* EdtLargeur = nullptr;
    QLineEdit* EdtOrientation = nullptr;
    QPushButton* BtnCreateEmpl = nullptr;
    // Division page
    QLineEdit* EdtIdentDecoup = nullptr;
    QLineEdit* EdtLibelle = nullptr;
    QLabel* lblLstCim = nullptr;
    QListWidget* lbxCim = nullptr;
    QLabel* LblDecoupLib[4] = {};
    QLabel* LblDecoupValDec[4] = {};
    QLabel* LblNbDecoup = nullptr;
    QLabel* LblTypDecoup = nullptr;
    QListWidget* lbxDecoup = nullptr;
    QLabel* LblIdGeomDecoupVal = nullptr;
    QLabel* LblSurfDecoupVal = nullptr;
    // Document and errors pages
    QGroupBox* grpProjet = nullptr;
    QLabel* LblPathProject = nullptr;
    QListWidget* lstErrors = nullptr;
    QPushButton* btnAnomalie = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void clearFields();
    void showOnly(Page page);
    bool savePlace();
    bool saveDecoup();
    void createInProduct();
    double viewRotation() const;
    // Turns the view to the rotation the user keeps for that cemetery, about its polygon.
    void applyCemeteryRotation(const QString& code);
    // Selects what a link names once the click that asked for it is over.
    void selectLater(const QString& kind, const QString& key);
    bool isPlotEdit(QObject* o) const;
    bool filterNumericKey(QLineEdit* edit, QKeyEvent* k);

    TMenuManager* menuManager = nullptr;
    std::unique_ptr<TPlace> place;
    std::unique_ptr<TDecoup> decoup;
    double storedAngle = 0;
    bool orientationEdited = false;
    bool elevationHidden = false;
    bool saving = false;
    QFormLayout* divisionRows = nullptr;
    QString waitingRow;
};

} // namespace plandesk
