// "Assistant de création d'état": the creation wizard's pages, its navigation and presets, and the
// list definition dialog "Assistant - Liste". "Terminer" builds the document (UAssistBuilder).
#pragma once

#include "UAssistBuilder.h"

#include <QDialog>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QStackedWidget;
class QTableWidget;

namespace reportgen {

class TColorBtn;
class TParam;
class TReportData;

class TFAssistLst : public QDialog {
    Q_OBJECT
public:
    TFAssistLst(QWidget* parent, const TReportData& data, const TWizList* preload = nullptr);
    QComboBox* coListe;
    QComboBox* coNbRup;
    QTableWidget* sgTab;
    TColorBtn* btAjout;
    TColorBtn* btSupp;
    TColorBtn* btOK;
    // The chosen list, break count and column lines ("field=title").
    TWizList Result() const;
    // Appends fields as rows (the add button's work after the field dialog).
    void AddFields(const QStringList& names);
    void RemoveCurrentRow();

private:
    void FillBreaks(int select);
    void UpdateGrid();
    TListe* CurrentList() const;
    const TReportData& m_data;
};

class TFAssist : public QDialog {
    Q_OBJECT
public:
    enum Page {
        tsIntro,
        tsType,
        tsOrientation,
        tsElements,
        tsEnTete,
        tsPied,
        tsTitre,
        tsAdresse,
        tsListe,
        tsEtiq,
        tsInfo,
        tsFin,
        PageCount
    };
    TFAssist(QWidget* parent, TDocument& document, TReportData& data, TParam& param,
             const St_Options& options);
    ~TFAssist() override;

    int CurrentPage() const;
    bool PageEnabled(int page) const { return m_enabled[size_t(page)]; }
    void Next();
    void Previous();
    void Finish();
    void ShowPage(int page); // for pictures of every page
    // A list definition taken as the list dialog would return it.
    void AddWizList(const TWizList& list);
    TWizardChoices Choices() const;

    QRadioButton *rbSimple, *rbListe, *rbEtiq, *rbPortrait, *rbPaysage;
    QCheckBox *cbEnTete, *cbDebut, *cbFin, *cbPied;
    std::array<QCheckBox*, 3> cbHeader{}, cbFooter{};
    std::array<QLineEdit*, 3> edHeader{}, edFooter{};
    QRadioButton *rbTitreNon, *rbTitreOui, *rbAdrNon, *rbAdrOui;
    QPlainTextEdit *meTitre, *meAdresse;
    QTableWidget* sgLists;
    QListWidget* liEtiq;
    QLineEdit *edTitre, *edAuteur, *edVersion;
    QPlainTextEdit* meComment;
    TColorBtn *btPrec, *btSuiv, *btTerminer, *btAnnule;

private:
    void BuildPages();
    void Move(int step);
    void AfterMove();
    void ApplyType();
    void ApplyPresets();
    void UpdateListRow(int row);
    void EditListRow(int row);
    void InsertField(QLineEdit* edit, QPlainTextEdit* memo);
    TDocument& m_document;
    TReportData& m_data;
    TParam& m_param;
    const St_Options& m_options;
    QStackedWidget* m_pages;
    QLabel* m_step;
    std::array<bool, PageCount> m_enabled{};
    std::vector<std::unique_ptr<TWizList>> m_lists; // one per grid row
    TWizardPresets m_presets;
};

} // namespace reportgen
