// The object editor (TFEdit, "Editeur d'objet"): the rich text of one text object with the two
// toolbars, rulers in centimetres, the paragraph, border, tab, bullet and symbol dialogs, live
// French spelling, and the report's own elements as insertpoints: fields (field picker),
// conditional stretches (field conditions) and script fields (script editor), kept in step with
// the object's condition and script lists while it is open. Changes of insertpoints are handled
// in design mode only (open, delete, with the rights "Scripts-Modif" and "Scripts-Suppr" and the
// deletion confirmation); outside design mode insertpoints are plain text and their type
// characters are hidden. The caller loads the RTF text, shows the editor and reads the text back
// after OK; conditions and scripts are undone by the caller's copy of the object on Cancel.
#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QToolBar;
class QToolButton;
class QWidget;

namespace reportgen {

class TObjet;
class TParam;
class TReportData;
class TRuler;
class TSection;
class TWPEdit;
struct St_Options;

class TFEdit : public QDialog {
    Q_OBJECT
public:
    // objet: the designer's current object (null in the editable preview); section: the section
    // that holds it (decides which lists the field picker offers).
    TFEdit(QWidget* parent, const TParam& param, TObjet* objet, const TSection* section,
           TReportData& data, const St_Options& options);
    ~TFEdit() override;

    void LoadRtf(const QByteArray& rtf);
    QByteArray Rtf() const;
    // Page of the text in twips, margins 0.
    void SetPageWidth(int twips);
    bool Modified() const;

    // The commands, public for tests and the gallery.
    void InsertFieldCommand();
    void InsertConditionCommand();
    void InsertScriptCommand();
    void ExportXmlCommand();
    void ColumnWidthsCommand();
    void ClearCommand();
    // A change attempt on the insertpoint at the caret, with the key pressed (0: activation).
    void ChangeAttempt(int tag, int key);
    // Opens the field picker in modify mode on the field insertpoint of that tag.
    void OpenField(int tag);

    TWPEdit* WPEdit;
    QToolBar* Pnl_Tools;
    QToolButton *bt_Annule, *bt_Valide, *bt_PropPar, *bt_BordPar, *btTailleCol, *bt_Tab, *bt_Puces,
        *bt_CarSpec, *bt_InsChamp, *bt_Condi, *bt_Script, *bt_Export, *bt_Wordwrap, *bt_MarquePar;
    QCheckBox* cbSpell;
    QToolBar* WPToolBar;
    QFontComboBox* co_Police;
    QComboBox* co_Taille;
    TRuler *RulerH, *RulerV;

    // Where the field picker of a test or the gallery is while it is open (null otherwise).
    class TFChamps* OpenPicker = nullptr;

protected:
    void reject() override;
    void showEvent(QShowEvent* event) override;

private:
    QToolButton* Tool(QWidget* bar, const QString& name, const QString& hint,
                      const QString& caption, bool checkable = false);
    void BuildToolbars();
    void UpdateStates();
    void UpdateRulers();
    void Packed(const std::function<void()>& action);
    bool FieldOpen(const QString& command, int tag, bool open);
    void ConditionBound(int tag, bool open);
    void ScriptField(int tag, bool open);
    void DeleteInsertPoint(int tag);

    const TParam& m_param;
    TObjet* m_objet;
    const TSection* m_section;
    TReportData& m_data;
    const St_Options& m_options;
};

// Opens the editor on a text object of the designer (copy kept, restored on Cancel); true on
// OK. The object's control reloads its text in both cases.
bool EditTexteObjet(TObjet& objet, const TSection* section, QWidget* parent);
// Opens the editor outside design mode on a merged text (the editable preview): the RTF text is
// replaced on OK, widthCm being the printable width of the page; true on OK.
bool EditMergedText(QByteArray& rtf, double widthCm, QWidget* parent);
// Reloads the read-only text control of the object from its RTF text.
void ReloadTexteControl(TObjet& objet);

} // namespace reportgen
