#pragma once
// "Inspecteur": the floating window that shows the one selected plot or division, the number of
// selected objects and the error list of the last failed operation, and saves a plot's edited
// number, rank and orientation. It keeps the plot the user asked to create in the product
// database until the host takes its row (createNewEmpl).
//
// The orientation is shown relative to the view (stored orientation minus the view's rotation,
// rounded, in 0..360); a save passes the stored value through unchanged unless the field was
// edited, and converts an edited value back by adding the rotation whatever its sign.

#include "UShapeSelector.h"

#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace plandesk {

class TPlace;
class TMenuManager;

class TfrmInspector : public QWidget, public TInspectorView {
public:
    explicit TfrmInspector(QWidget* owner);
    ~TfrmInspector() override;
    void setMenuManager(TMenuManager* m) { menuManager = m; }

    void showNothing() override;
    void showPlace(TPlace& place, int selectedCount) override;
    void showDecoup(TDecoup& decoup, int selectedCount) override;
    void showErrors(TError& errors) override;

    // Saves the shown plot's fields; false (with the refusal shown) when refused.
    bool saveEntity();
    // The stored orientation to save for the shown field text.
    static double storedOrientation(double stored, double viewRotationDegrees, const QString& shown,
                                    bool edited);
    static QString shownOrientation(double stored, double viewRotationDegrees);
    // The plot waiting to be created in the product database, then forgotten.
    QString takeWaitingRow();
    bool hasPlace() const { return place != nullptr; }
    TPlace* shownPlace() const { return place.get(); }

    QTabWidget* pages = nullptr;
    QLabel* lblCount = nullptr;
    QLineEdit* edtNumEmpl = nullptr;
    QLineEdit* edtRang = nullptr;
    QLineEdit* edtIdCarto = nullptr;
    QLineEdit* edtOrientation = nullptr;
    QLabel* lblSurface = nullptr;
    QLabel* lblDecoup = nullptr;
    QListWidget* lstErrors = nullptr;
    QPushButton* btnCreateEmpl = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void createInProduct();
    double viewRotation() const;

    TMenuManager* menuManager = nullptr;
    std::unique_ptr<TPlace> place;
    double storedAngle = 0;
    bool orientationEdited = false;
    QString waitingRow;
};

} // namespace plandesk
