// The scripts of one script object ("Scripts"): listed by id, created, duplicated, modified and
// deleted (protected ones only with their password), and the object's name.
#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QToolButton;

namespace reportgen {

class TDocument;
class TObjet;
class TScriptObjet;

class TFScriptGlobal : public QDialog {
    Q_OBJECT
public:
    explicit TFScriptGlobal(QWidget* parent = nullptr);

    // document: the report whose modified flag the changes set (may be null).
    void SetObjet(TObjet* objet, TDocument* document);
    int NextFreeId() const;

    // Opens the script editor for a script object; true on OK with text and password updated.
    // Replaceable so that the window can be driven without a modal editor.
    std::function<bool(QString& text, QString& password, int caret)> EditScript;

    QToolButton* bt_Ferme;
    QToolButton* bt_Nouveau;
    QToolButton* btDupliq;
    QToolButton* bt_Modifie;
    QToolButton* bt_Supp;
    QLineEdit* sa_Nom;
    QListWidget* li_Scripts;
    QPlainTextEdit* meScript;

private:
    TScriptObjet* Selected() const;
    void SelectionChanged();
    void AddLine(const TScriptObjet& script);
    bool LimitReached();
    void New();
    void Duplicate();
    void Modify();
    void Modify(TScriptObjet& script);
    void Delete();
    void SetModified();

    TObjet* m_objet = nullptr;
    TDocument* m_document = nullptr;
};

// A protected script's password, asked without confirmation; false (after an error box when
// the typed text differs) when the operation must be abandoned. deletion picks the message.
bool CheckScriptPassword(const TScriptObjet& script, bool deletion, QWidget* parent = nullptr);

// "Script " and the id in three digits.
QString ScriptLabel(int id);

// Opens the scripts window for the object, then takes back its name.
void EditScriptObjet(TObjet& objet, TDocument* document, QWidget* parent = nullptr);

} // namespace reportgen
