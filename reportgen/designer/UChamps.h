// The field picker (TFChamps, "Insertion d'un champ"): the fields the host passed (single fields
// with the system variables, each list, the document-wide list) in trees by their ":" groups,
// and the four format pages (text, number, date, time) whose choices build the stored format of
// a field, a run of tokens each ending with "¤", with a live example; and back from a stored
// format to the choices. Insert mode inserts fields, blanks, line breaks and tabs at the object
// editor's caret and moves it between table cells; modify mode gives the new command of one
// field (NewCommand) and closes with OK. The default number format "#0.##;-#0.##" is stored
// empty.
#pragma once

#include <QDialog>
#include <QString>

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStandardItemModel;
class QTabBar;
class QTabWidget;
class QTreeView;

namespace reportgen {

class TChamp;
class TListe;
class TReportData;
class TSection;
class TWPEdit;

inline const QString kDefaultNumberFormat = QStringLiteral("#0.##;-#0.##");

class TFChamps : public QDialog {
    Q_OBJECT
public:
    // editor: where insert mode inserts (may be null for a picker used without editor).
    TFChamps(QWidget* parent, TWPEdit* editor, const TReportData& data, const TSection* section,
             bool french = true);

    // Modify mode on a field of that list (null: single fields and variables; global: the
    // document-wide list). False, with nothing changed, when the picker has no tab for it.
    bool SetModifyMode(const TListe* list, bool global, const QString& fieldName, QChar kind,
                       const QString& format, int tag);
    bool ModifyMode() const { return m_modify; }
    QString NewCommand;
    QString NewName; // the field the command names
    int Tag = 0;     // of the insertpoint being modified

    // The stored format of a type code (1 text, 2 date, 3 time, 4 number) from its page.
    QString BuildFormat(int typeCode) const;
    QString TextFormat() const;
    QString NumberFormat() const;
    QString DateFormat() const;
    QString TimeFormat() const;
    // Sets the page of the type code from a stored format.
    void ReadFormat(const QString& format, int typeCode);
    // Selects a field node by its full name; false when it is not in the current tab.
    bool SelectField(const QString& name);
    // bt_Insere and bt_Valide.
    void InsertField();
    int CurrentType() const { return m_type; }
    void RefreshExamples();
    void RefreshTableButtons();

    QTabBar* tb_Champs;
    QTreeView* tv_Champs;
    QStandardItemModel* Champs;
    QLabel *lbl_Champ, *Label13, *Label19, *Label20;
    QRadioButton *rb_Non, *rb_Oui;
    QPushButton *bt_Insere, *bt_Ferme, *bt_Valide, *bt_Annule, *bt_Espace, *bt_RC, *bt_Tab;
    QPushButton *bt_PrevCol, *bt_NextCol, *bt_PrevLig, *bt_NextLig;
    QLabel* LblCL;
    QTabWidget* PgFormats;
    // text
    QListWidget* li_FormatC;
    QSpinBox* sp_N;
    QLabel *lbl_N1, *lbl_N2, *Pnl_ExempleC;
    // number
    QCheckBox *cbHideNul, *cb_TTL, *cb_Milliers, *cb_Plus;
    QTabWidget* PgNum;
    QSpinBox *sp_MinE, *sp_MaxD, *sp_MinD;
    QRadioButton *rb_Moins, *rb_Parenth;
    QRadioButton* rg_Monnaie[5];
    QLineEdit* edFormatNum;
    QLabel *lbl_ExempleNN, *lbl_ExempleNP;
    // date
    QCheckBox* cbMaju;
    QTabWidget* PgDates;
    QRadioButton *rb_SemCourt, *rb_SemLong, *rb_SemCache;
    QCheckBox* cb_SemVirg;
    QRadioButton *rb_JourCache, *rb_Jour1, *rb_Jour01, *rb_J1, *rb_J1er;
    QCheckBox *cb_JourSlash, *cb_JourTTL, *cb_Le, *cb_Du;
    QRadioButton *rb_MoisCache, *rb_Mois1, *rb_Mois01;
    QCheckBox *cb_MoisSlash, *cb_MoisTTL;
    QRadioButton *rb_AnCache, *rb_An2, *rb_An4, *rb_Mille, *rb_Mil;
    QCheckBox* cb_AnTTL;
    QListWidget* li_FormSpecD;
    QDateEdit* sa_ExDate;
    QLabel* Pnl_ExempleD;
    // time
    QListWidget *li_H1, *li_H2, *li_M1, *li_M2, *li_S1, *li_S2;
    QLineEdit* sa_ExempleH;
    QLabel* Pnl_ExempleH;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct TTab {
        const TListe* List = nullptr;
        bool Global = false;
    };
    void BuildTextPage(QWidget* page);
    void BuildNumberPage(QWidget* page);
    void BuildDatePage(QWidget* page);
    void BuildTimePage(QWidget* page);
    void FillTabs();
    void TabChosen(int index);
    void NodeChosen();
    const TChamp* FieldOfNode(const QString& name) const;
    void TextItemClicked(QListWidgetItem* item);
    void TimeItemClicked(QListWidget* list, QListWidgetItem* item);
    void NumberChoices(QObject* sender);
    void MoveInTable(int rows, int columns);

    TWPEdit* m_editor;
    const TReportData& m_data;
    const TSection* m_section;
    bool m_french;
    bool m_modify = false;
    bool m_updating = false;
    int m_type = 0;
    QList<TTab> m_tabs;
};

} // namespace reportgen
