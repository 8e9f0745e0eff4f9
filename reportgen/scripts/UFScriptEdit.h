// The script editor: one script's text with indentation keys, a syntax check (F9) whose
// messages lead to their position, a field selector that inserts field accesses and routine
// calls, script files and the protection password.
#pragma once

#include <QDialog>
#include <memory>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QSplitter;
class QStatusBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace reportgen {

class TReportData;
class TScript;

// What the edited script is for: a script object (run for its effects) or a script field
// (its output replaces the field).
enum class TScriptKind { Objet, Champ };

class TFScriptEdit : public QDialog {
    Q_OBJECT
public:
    explicit TFScriptEdit(QWidget* parent = nullptr);
    ~TFScriptEdit() override;

    // The template of a new script, and where its caret goes.
    static QString NewScriptText();
    static constexpr int kNewScriptCaret = 10;

    QString Password; // copied in and out by the caller

    // The memo's text with CR LF line ends, and back (caret: a position in text).
    QString ScriptText() const;
    void SetScriptText(const QString& text, int caret = -1);

    void FillFieldTree(TScriptKind kind, const TReportData& data);
    // Compiles the memo's text; false with the compile messages when it is incorrect.
    bool CheckSyntax(QStringList& messages);

    QWidget* Pnl_Tools;
    QToolButton* bt_Annule;
    QToolButton* bt_Valide;
    QToolButton* bt_Ouvre;
    QToolButton* bt_Enreg;
    QToolButton* SpeedButton1;
    QToolButton* bt_Compile;
    QToolButton* bt_InsChamp;
    QPlainTextEdit* meScript;
    QWidget* Panel3;
    QTreeWidget* tvChamps;
    QSplitter* Splitter2;
    QSplitter* Splitter1;
    QListWidget* liError;
    QStatusBar* StatusBar1;
    QLabel* Panels[3];

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Compile();
    void Validate();
    void OpenFile();
    void SaveFile();
    void AskProtection();
    void ToggleFieldTree();
    void ShowCaret();
    void ErrorLineClicked(QListWidgetItem* item);
    void TreeSelected();
    void TreeDoubleClicked(QTreeWidgetItem* item);
    void AddFieldNodes(const QString& root, const class TListe* liste, const TReportData& data,
                       bool totals);
    void AddFunctionNodes(TScriptKind kind);

    std::unique_ptr<TScript> m_script;
};

} // namespace reportgen
