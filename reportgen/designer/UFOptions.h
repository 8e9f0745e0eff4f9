// "Options": the designer's preferences, edited in the library-wide options record and written to
// the current user's registry by "Enregistrer"; "Annuler" reloads them, "Défaut" restores and
// saves the defaults. The tools tab holds up to ten programs for the "Outils" menu.
#pragma once

#include "UOptions.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;

namespace reportgen {

class TColorBtn;

class TFOptions : public QDialog {
    Q_OBJECT
public:
    TFOptions(QWidget* parent, St_Options& options, const QString& libraryFolder);

    // Writes every value of the record and the tools of the grid into the registry.
    void SaveToRegistry();
    void Defaults(); // asks first
    void Cancel();
    // The tools tab's commands; insertion and modification ask for a file and a name.
    void InsertTool();
    void InsertSeparator();
    void DeleteTool();
    void ModifyTool();
    void MoveTool(int step);
    // A program file passes when it exists and is executable (the ".exe" test of this platform).
    static bool IsProgram(const QString& path);
    bool Changed() const { return m_changed; }

    QTabWidget* Tabs;
    QCheckBox *cb_EnregPos, *cb_ZoomAp, *cb_ImpReperes, *cb_InfoOuv, *cb_InfoEnreg;
    QRadioButton *rb_ExplGauche, *rb_ExplDroite, *rb_ExplFlottant;
    QCheckBox *cb_Grille, *cb_GrilleVis;
    QSpinBox *sa_GrilleX, *sa_GrilleY, *sa_TailleI;
    QLineEdit* sa_Bib;
    QCheckBox *cb_ConfQuit, *cb_ConfModif, *cb_ConfInsObjBib, *cb_ConfSupObjBib, *cb_ConfSupObjDoc,
        *cb_ConfModChamp, *cb_ConfSupChamp, *cb_AffFinPar, *cb_InfoImgAbs;
    QPushButton* bt_Police;
    QComboBox* co_Alignement;
    QTableWidget* gr_Options;
    TColorBtn *bt_Enreg, *bt_Annuler, *bt_Defaut;

private:
    void LoadControls();
    void Connect();
    bool AskTool(QString& name, QString& path, const QString& proposedName);
    void ShowFont();
    int ToolRows() const;
    St_Options& m_options;
    QString m_libraryFolder;
    bool m_changed = false;
    bool m_loading = false;
};

} // namespace reportgen
