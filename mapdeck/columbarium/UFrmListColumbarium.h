#pragma once
// The face list dialog: every face of every columbarium of the map, so that the cases of one can
// be copied onto the face shown in the face window. Each line keeps the cases of its face (case
// id -> GEOMETRY, NUM_EMPL, OBJECT_TYP); "Ok" hands the first selected line's cases to the face
// window, "Annuler" only closes.

#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>

class QLabel;
class QListWidget;
class QPushButton;

namespace mapdeck {

class TFrmColumbarium;

using TFaceCases = QMap<QString, QMap<QString, QString>>;

class TfrmListColumbarium : public QDialog {
public:
    explicit TfrmListColumbarium(QWidget* parent = nullptr);
    void setParentForm(TFrmColumbarium* form) { _parentForm = form; }
    // A line of the list with the cases it carries.
    void addFace(const QString& caption, const TFaceCases& cases);
    void BtnOkClick();
    void BtnAnnulerClick();

    QListWidget* lstColumb = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnAnnuler = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QLabel* Label1 = nullptr;
    TFrmColumbarium* _parentForm = nullptr;
    QList<TFaceCases> _cases; // by line
};

} // namespace mapdeck
