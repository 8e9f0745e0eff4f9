/*
 * Builds a fixed-size dialog by hand and reports through the string hash it is given, not through
 * return values. initWithDictionary has to come before the dialog is shown: without a record, OK
 * returns at once and nothing closes. The record starts out marked as cancelled, and a fully
 * checked OK is what leaves "FALSE" in it. The radio buttons decide which picture OK looks at: the
 * path that the chooser put in the read-only field, or the module's default file.
 */
#include "UFrmCreateColumbarium.h"

#include "Dialogs.h"
#include "UFacePictures.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace mapdeck {

namespace {

void warn(const QString& text, QWidget* parent) {
    dialogs::MessageDlg(text, dialogs::mtWarning, dialogs::MsgDlgButtons{dialogs::mbOK}, 0, parent);
}

// The chooser button's picture: an open folder, drawn here.
QIcon folderIcon() {
    QPixmap pix(20, 20);
    // A new pixmap's pixels are undefined, so it is cleared first; otherwise leftovers would show
    // around the folder.
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(120, 90, 20));
    p.setBrush(QColor(240, 200, 90));
    p.drawRect(2, 6, 15, 10);
    p.drawRect(2, 4, 6, 3);
    p.setBrush(QColor(250, 220, 120));
    p.drawPolygon(QPolygon({QPoint(4, 9), QPoint(19, 9), QPoint(16, 16), QPoint(2, 16)}));
    return QIcon(pix);
}

} // namespace

TfrmCreateColumbarium::TfrmCreateColumbarium(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Ajouter une face "));
    setFixedSize(371, 158);
    lblFaceName = new QLabel(QStringLiteral("Nom de la face"), this);
    lblFaceName->move(8, 12);
    edtFaceName = new QLineEdit(this);
    edtFaceName->setGeometry(119, 8, 245, 21);
    // The limit also applies to setText, so a longer name coming from the record is cut to 30
    // characters when it is loaded.
    edtFaceName->setMaxLength(30);
    rbtFace = new QRadioButton(QStringLiteral("Image de la face"), this);
    rbtFace->move(8, 41);
    edtFile = new QLineEdit(this);
    edtFile->setGeometry(119, 39, 206, 21);
    edtFile->setReadOnly(true);
    SbtnOpenFile = new QToolButton(this);
    SbtnOpenFile->setGeometry(334, 35, 29, 29);
    SbtnOpenFile->setIcon(folderIcon());
    SbtnOpenFile->setCursor(Qt::ArrowCursor);
    auto* hint = new QLabel(QStringLiteral("Taille de l'image recommandée : 800 * 600 pixels"), this);
    hint->move(119, 66);
    rbtFaceDefault = new QRadioButton(QStringLiteral("Image de la face par défaut"), this);
    rbtFaceDefault->move(8, 95);
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnOK->setGeometry(207, 125, 75, 25);
    btnClose = new QPushButton(QStringLiteral("Annuler"), this);
    btnClose->setGeometry(288, 125, 75, 25);
    // setChecked emits no clicked signal, so no handler runs here. None is needed: the path field
    // and the chooser button start enabled, which is the state that goes with this choice.
    rbtFace->setChecked(true);
    connect(rbtFace, &QRadioButton::clicked, this, [this] { rbtFaceClick(); });
    connect(rbtFaceDefault, &QRadioButton::clicked, this, [this] { rbtFaceDefaultClick(); });
    connect(SbtnOpenFile, &QToolButton::clicked, this, [this] { SbtnOpenFileClick(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
}

// Keeps both pointers without copying, so the record and the panel must outlive the dialog's use
// of them. The radio choice is left as it was, and with a null record the fields keep their text
// too.
void TfrmCreateColumbarium::initWithDictionary(TFaceRecord* aDict, QWidget* panelCarto) {
    _dictData = aDict;
    _panelCarto = panelCarto;
    if (!_dictData)
        return;
    edtFaceName->setText(_dictData->value(QStringLiteral("FACE_NAME")));
    edtFile->setText(_dictData->value(QStringLiteral("FILE_IMAGE")));
    // Closing through the close box reads as cancelled.
    _dictData->insert(QStringLiteral("ERROR"), QStringLiteral("TRUE"));
}

// Checking the button again changes nothing after a real click, but lets code call the handler
// directly; the sibling radio button is then unchecked by Qt's auto-exclusion.
void TfrmCreateColumbarium::rbtFaceClick() {
    rbtFace->setChecked(true);
    edtFile->setEnabled(true);
    SbtnOpenFile->setEnabled(true);
}

// The path is greyed out but not erased, so going back to the other choice finds it again.
void TfrmCreateColumbarium::rbtFaceDefaultClick() {
    rbtFaceDefault->setChecked(true);
    edtFile->setEnabled(false);
    SbtnOpenFile->setEnabled(false);
}

// Choosing /photos/a/nord.jpg fills the path field and sets DEFAULT_DIR to /photos/a at once, even
// if the dialog is cancelled later. Cancelling the chooser empties the field, and OK will then ask
// for a picture.
void TfrmCreateColumbarium::SbtnOpenFileClick() {
    dialogs::TOpenDialog open;
    open.InitialDir = _dictData ? _dictData->value(QStringLiteral("DEFAULT_DIR")) : QString();
    open.FileMustExist = true;
    open.Filter = QStringLiteral("Fichiers JPEG|*.jpg|Fichiers PNG|*.png");
    open.FilterIndex = 1;
    if (open.Execute(_panelCarto ? _panelCarto->window() : this)) {
        edtFile->setText(open.FileName);
        if (_dictData)
            _dictData->insert(QStringLiteral("DEFAULT_DIR"), QFileInfo(open.FileName).absolutePath());
    } else {
        edtFile->clear();
    }
    if (_panelCarto)
        _panelCarto->setFocus();
}

// Success is written first, and each refusal below puts "TRUE" back before returning, so a new
// refusal branch must do the same. The name is checked before the picture, which gives one warning
// at a time.
void TfrmCreateColumbarium::BtnOKClick() {
    if (!_dictData)
        return;
    TFaceRecord& d = *_dictData;
    d[QStringLiteral("ERROR")] = QStringLiteral("FALSE");
    const QString name = edtFaceName->text();
    if (name.isEmpty()) {
        warn(QStringLiteral("Veuillez saisir une valeur pour le champ") + QLatin1Char(' ') + lblFaceName->text(), this);
        d[QStringLiteral("FACE_NAME")].clear();
        d[QStringLiteral("ERROR")] = QStringLiteral("TRUE");
        return;
    }
    d[QStringLiteral("FACE_NAME")] = name;
    if (rbtFace->isChecked()) {
        if (edtFile->text().isEmpty()) {
            warn(QStringLiteral("Veuillez saisir une valeur pour le champ") + QLatin1Char(' ') + rbtFace->text(), this);
            d[QStringLiteral("FILE_IMAGE")].clear();
            d[QStringLiteral("ERROR")] = QStringLiteral("TRUE");
            return;
        }
        d[QStringLiteral("FILE_IMAGE")] = edtFile->text();
        accept();
        return;
    }
    const QString path = QDir(columbarium::moduleParamFolder()).filePath(d.value(QStringLiteral("DEFAULT_COLUMB_IMG")));
    // The name must be tested as well as the path: with an empty name, filePath gives the folder
    // itself, which exists and would be accepted as a picture.
    if (QFileInfo::exists(path) && !d.value(QStringLiteral("DEFAULT_COLUMB_IMG")).isEmpty()) {
        d[QStringLiteral("FILE_IMAGE")] = path;
        accept();
        return;
    }
    warn(QStringLiteral("Impossible de trouver le fichier ") + QLatin1Char(' ') + path, this);
    d[QStringLiteral("FILE_IMAGE")].clear();
    d[QStringLiteral("ERROR")] = QStringLiteral("TRUE");
}

// Marks the record again, so that a "FALSE" left by an earlier OK cannot pass for the answer when
// a dialog is reused.
void TfrmCreateColumbarium::btnCloseClick() {
    if (_dictData)
        _dictData->insert(QStringLiteral("ERROR"), QStringLiteral("TRUE"));
    reject();
}

} // namespace mapdeck
