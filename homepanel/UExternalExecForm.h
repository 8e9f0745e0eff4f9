#pragma once
// The custom shortcut form: a document, a program with optional parameters or an internet
// address, and the title shown under its icon. It fills an item of its own; the caller copies
// from it.

#include "UMenuModel.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QRadioButton;
class QGroupBox;

namespace homepanel {

class THomepanel;
class TLinkButton;
class TQVEditButton;

class TFExternalExecForm : public QDialog {
public:
    TFExternalExecForm(THomepanel* controller, QWidget* over);

    void ShowShortcut(const TUserDefinedItem& item);
    int Type() const { return FType; }
    void SetType(int type); // as a click on the type group
    const TUserDefinedItem& Item() const { return FItem; }
    // Runs the checks of "Valider"; closes with OK when they pass.
    void Validate();
    void Browse();

    // The target as looked up: as written when it holds a folder or names a file, else the
    // first folder of PATH holding it; empty when no file results.
    static QString FindTarget(const QString& target);
    // The title a target suggests: the file name without folder and extension, or for an
    // address the site after "://" up to the first "/".
    static QString TitleOf(const QString& target, int type);
    static QString FilterOf(int type);
    static QString TargetHint(int type);

    // The file picker (a file-open dialog); tests put their own.
    std::function<QString(QWidget*, const QString& filter)> PickFile;

    QGroupBox* rgType = nullptr;
    QRadioButton* rbType[3] = {};
    QLineEdit* edCaption = nullptr;
    TQVEditButton* edFilePath = nullptr;
    QLabel* lbParams = nullptr;
    QLineEdit* edParams = nullptr;
    TLinkButton* BtValide = nullptr;
    TLinkButton* BtCancel = nullptr;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QString hintOf(QObject* field) const;
    QString textOf(QObject* field) const;
    void setFieldText(QObject* field, const QString& text, bool grey);
    bool showsHint(QObject* field) const;
    void enterField(QObject* field);
    void leaveField(QObject* field);
    void leaveFilePath();

    THomepanel* controller_;
    TUserDefinedItem FItem;
    int FType = 0;
    bool FInHint = false;
};

// The menu's shortcut commands: a new shortcut in a category (the current profile saved
// first), or a change of an existing one (its key stays). True when the form was confirmed.
bool NewShortcut(THomepanel& controller, QWidget* menu, TCategory& category);
bool EditShortcut(THomepanel& controller, QWidget* menu, TUserDefinedItem& item);

} // namespace homepanel
