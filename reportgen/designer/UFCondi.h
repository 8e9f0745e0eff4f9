// "Conditions": edits one report condition on its own copy: the tests joined by "Et" or "Ou"
// (fields dragged from the field tree, values encoded by the field's type), what is hidden or
// shown when they hold and what when they do not. The name "Plume" opens the hidden game.
#pragma once

#include "UDocument.h"

#include <QDialog>
#include <QLineEdit>

#include <functional>
#include <memory>

class QCheckBox;
class QMimeData;
class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QRadioButton;
class QSpinBox;
class QStandardItemModel;
class QTabWidget;
class QTimeEdit;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

namespace reportgen {

class TColorBtn;
class TReportData;

// The mime type of a field dragged from the field tree: its reference, then its type icon.
inline const QString kChampMime = QStringLiteral("application/x-reportgen-champ");

// A field box that accepts only fields dragged from the field tree.
class TChampEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TChampEdit(QWidget* parent);
    std::function<void(const QString& name, int icon)> OnDropped;
    // What a drop does with the dragged data; false when it holds no field.
    bool DropMime(const QMimeData* mime);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

// Phrase of a test line and complement of an operator's group.
QString OperatorPhrase(int op);
QString Complement(int op, bool byField);
// A value as stored for a field type icon (1 C, 2 D, 3 H, 4 N, 5 I).
QString EncodeDate(const QDate& date);
QString EncodeTime(const QTime& time);

class TFCondi : public QDialog {
    Q_OBJECT
public:
    TFCondi(QWidget* parent, const TDocument& document, const TReportData& data);
    ~TFCondi() override;

    TCond WorkCond;
    void LoadCondition();

    QLineEdit* sa_NomCond;
    TColorBtn *bt_Annule, *bt_Valide, *bt_Retour, *bt_Suite;
    QTabWidget* Pages;
    TChampEdit *Ed_Champ, *Ed_ChampRef;
    QLabel* lb_Est;
    QComboBox* co_Test;
    QRadioButton *rb_Valeur, *rb_Champ, *rb_Et, *rb_Ou;
    QLineEdit* sa_ValeurC;
    QDateEdit* sa_ValeurD;
    QTimeEdit* sa_ValeurH;
    QSpinBox* sa_ValeurN;
    QCheckBox* cb_Vide;
    TColorBtn *bt_Ajout, *bt_Modif, *bt_Supp, *bt_SuppTout;
    QListWidget* li_Tests;
    QRadioButton *rb_Cacher, *rb_Afficher, *rb_Cacher2, *rb_Afficher2, *rb_Rien;
    QTreeWidget *tv_Action, *tv_Alter;
    QLabel *lb_Action, *lb_Alter;
    QTreeView* tv_Champs;
    QStandardItemModel* Champs;

    // The type of the field chosen for a value comparison (0: none yet).
    int FieldType = 0;
    void SetField(const QString& name, int icon);
    void ApplyValueMode();
    void OperatorChanged();
    void AddTest();
    void ModifyTest();
    void RemoveTest();
    void RemoveAll();
    void Validate();
    // The status line of the action (alternative false) or the alternative.
    QString DescribeAction(bool alternative) const;

protected:
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void FillFieldTree();
    void FillTargetTrees();
    void AddTestLine(const TTest& test);
    void SetPagesEnabled(bool on);
    void TargetChosen(bool alternative);
    bool SelectTarget(QTreeWidget* tree, int level, const QString& text);
    void Connectors();
    const TDocument& m_document;
    const TReportData& m_data;
};

} // namespace reportgen
