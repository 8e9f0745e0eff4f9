#pragma once
// TFFilepicker: the file selection dialog: a folder tree, the chosen folder's files, a filter
// box and two buttons, with a small hidden game shown when a reveal word is typed.

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSplitter;
class QTimer;
class QWidget;
class TFallingBlocks;

namespace filepicker {

class TFolderTree;

class TFFilepicker : public QDialog {
    Q_OBJECT
public:
    explicit TFFilepicker(QWidget* parent = nullptr);
    ~TFFilepicker() override;

    QWidget* Panel4 = nullptr;
    QComboBox* Co_Filtre = nullptr;
    QWidget* Panel1 = nullptr;
    TFolderTree* DirList = nullptr;
    QSplitter* Splitter1 = nullptr;
    QListWidget* FileList = nullptr;
    QPushButton* Bt_select = nullptr;
    QPushButton* Bt_Annule = nullptr;
    QGroupBox* GameBox = nullptr;
    QLabel* Scor = nullptr;
    QLabel* Image1 = nullptr;
    TFallingBlocks* FallingBlocks1 = nullptr;
    QTimer* Timer1 = nullptr;
    int Tag = 666; // 0 once opened: the tree's changes then reach the file list

    // "label|mask|label|mask": the filter box's entries.
    void SetFilter(const QString& filter);
    // The folder shown in the file list; false when it cannot be read.
    bool ShowFolder(const QString& folder);
    QString Folder() const { return folder_; }
    QString Mask() const { return mask_; }
    void SetMask(const QString& mask);
    // The full path of the selected file; empty when none.
    QString SelectedFile() const;

    void DirListChange();
    void Co_FiltreChange(int index);
    void Panel4Click();
    void Panel4DblClick();
    void FormKeyPress(QChar key);

    static QString RevealWord();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillFiles();
    QString folder_;
    QString mask_ = QStringLiteral("*.*");
    QStringList masks_;
};

// The library's state shared by all its dialogs: the game's score and the reveal buffer.
int& Score();
QString& RevealBuffer();

} // namespace filepicker
