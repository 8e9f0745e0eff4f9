#pragma once
// The chart settings of the current query: the kind (charts 0-7 or the age pyramid), the columns
// of its result file that make the chart, the titles and options, previewed as they change in
// the chart view beside it. Save and Clear change the stored query; the other changes stay in
// the query in memory.

#include "UChartData.h"
#include "UEntries.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QStackedWidget;
class QToolButton;

namespace ado {
class Connection;
}

namespace querydesk {

class TExtStringGrid;
class TF_GraphView;
class TReqStruct;
struct TProgramState;

class TF_Graph : public QWidget {
    Q_OBJECT
public:
    TF_Graph(TReqStruct& query, TGraphInfo& chart, TProgramState& state, QWidget* mainWindow = nullptr);
    ~TF_Graph() override;

    // False when the result file cannot be read (said in French; the main window enabled again).
    bool Open(const QString& resultFile);
    void LoadSettings();
    void StoreSettings();
    bool IsComplete();
    QString FieldIdOfColumn(const QString& name) const;
    static void SelectComboText(QComboBox* combo, const QString& text);

    void TitlesChange();
    void ChartOptionChange();
    void PyramidOptionChange();
    void CB_TypeChange();
    void CB_RangeTypeChange();
    void CB_PagingTypeChange();
    void CB_RepartChange();
    void Bt_ListeClick(int tag);
    void RxRangeStartChange();
    void Bt_17_120Click();
    bool RefreshData();
    bool Bt_SaveClick();
    bool Bt_ClearClick();
    void IntervalCellEnter(int column, int row, bool& allowed);
    void IntervalCellExit(int column, int row, bool& allowed);

    // Stored query content changed and stored again (Save, Clear); unset: nothing stored.
    std::function<bool(const std::function<QByteArray(const QByteArray&)>& change)> StoreContent;
    // The connection and parameters of the list buttons' values dialog.
    ado::Connection* Connection = nullptr;
    std::function<void()> DeleteTempFiles;

    // A setting changed by the user since the window opened or was last saved.
    bool Modified = false;
    TChartData Data;
    TF_GraphView* View;
    QString ResultFile;
    // The query's title, the chart's title until its settings give one.
    QString QueryTitle;

    QToolButton *Bt_Quitter, *Bt_Save, *Bt_Refresh, *Bt_Clear;
    QLabel* LabelEffect1;
    QComboBox* CB_Type;
    QLineEdit* Ch_Titre;
    QStackedWidget* Pages;
    QComboBox *CB_Abs, *CB_Val, *Cb_Marque;
    QLineEdit *ch_TitreAbs, *Ch_TitreVal;
    QCheckBox *Cb_Legend, *CB_3D, *Cb_ShowPage;
    QSpinBox* RxNbPoints;
    QComboBox *CB_Data, *CB_Value, *CB_Repart, *CB_LeftChoise, *CB_RightChoise, *CB_RangeType,
        *CB_PagingType;
    QLabel *Lib_Age, *Lib_Count, *Lib_Sexe;
    QLineEdit *Ch_LeftTitle, *Ch_RightTitle;
    QToolButton *Bt_Liste1, *Bt_Liste2, *Bt_17_120;
    QSpinBox *RxRangeStart, *RxRangeEnd, *RxLineHeight, *RxBarHeight, *RxLinePerPage;
    TExtStringGrid* IntervalGrid;
    QCheckBox *CB_ShowValue, *CB_ShowMiddleAxis, *CB_ShowPageNumber;

protected:
    void closeEvent(QCloseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void build();
    void error(const QString& text);
    void selectById(QComboBox* combo, const QString& id);
    TReqStruct& m_query;
    TGraphInfo& m_chart;
    TProgramState& m_state;
    QWidget* m_main;
    bool m_loading = false;
};

} // namespace querydesk
