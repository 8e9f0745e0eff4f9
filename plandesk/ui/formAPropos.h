#pragma once
// The plan editor's about box: its name, what it does, its version and the library's file, over
// a picture drawn here (the library carries no bitmaps). Shown modally over the host's window.

#include <QDialog>

class QLabel;
class QPushButton;

namespace plandesk {

class TfrmAPropos : public QDialog {
public:
    explicit TfrmAPropos(QWidget* owner);
    static QPixmap picture();
    // The file the editor runs from (this library, or the program that links it).
    static QString libraryPath();

    QLabel* Image = nullptr;
    QLabel* lblProduit = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblFichier = nullptr;
    QPushButton* btnOK = nullptr;
};

} // namespace plandesk
