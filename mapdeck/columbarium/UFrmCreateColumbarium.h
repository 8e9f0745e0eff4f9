#pragma once
// The dialog that asks for a new face's name and picture: its own photo (chosen, never typed) or
// the module's default picture. It answers in the face record it was given: FACE_NAME,
// FILE_IMAGE, DEFAULT_DIR (where the chooser opened, then the chosen file's folder) and ERROR,
// "TRUE" unless OK ended it with a usable answer. Refusals are warnings that keep it open.
//
// The record stays the caller's.

#include <QDialog>
#include <QHash>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace mapdeck {

using TFaceRecord = QHash<QString, QString>;

class TfrmCreateColumbarium : public QDialog {
public:
    explicit TfrmCreateColumbarium(QWidget* parent = nullptr);
    void initWithDictionary(TFaceRecord* aDict, QWidget* panelCarto);
    TFaceRecord* dictColumbData() const { return _dictData; }

    void rbtFaceClick();
    void rbtFaceDefaultClick();
    void SbtnOpenFileClick();
    void BtnOKClick();
    void btnCloseClick();

    QLineEdit* edtFaceName = nullptr;
    QLineEdit* edtFile = nullptr;
    QRadioButton* rbtFace = nullptr;
    QRadioButton* rbtFaceDefault = nullptr;
    QToolButton* SbtnOpenFile = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* btnClose = nullptr;

private:
    QLabel* lblFaceName = nullptr;
    TFaceRecord* _dictData = nullptr;
    QWidget* _panelCarto = nullptr;
};

} // namespace mapdeck
