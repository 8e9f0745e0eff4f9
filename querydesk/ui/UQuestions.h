#pragma once
// The questions asked when a query runs: one panel per condition flagged "ask at run time",
// with inputs suited to the field's type. Ok writes the answers into the conditions and adds
// the criteria records to the report data; Cancel leaves the conditions as they were.

#include "UReqStruct.h"

#include <QDialog>
#include <QFrame>

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimeEdit;
class QToolButton;
class QVBoxLayout;

namespace ado {
class Connection;
}

namespace querydesk {

class TFrdDate;
class TReportgen;

class TQuestion : public QFrame {
    Q_OBJECT
public:
    enum class TInput { None, List, Text, Number, Date, Time };
    explicit TQuestion(QWidget* parent);
    void Bind(TSimpleCond& condition);
    void PickValue(int tag);
    void Apply(TReportgen* reportgen);

    QLabel *Lib_Champ, *Lib_Question;
    QComboBox* Cb_Operateur;
    QWidget *Input1 = nullptr, *Input2 = nullptr;
    QToolButton *Bt_Liste1 = nullptr, *Bt_Liste2 = nullptr;
    TInput Input = TInput::None;
    TSimpleCond* Condition = nullptr;
    std::unique_ptr<TCommObj> Field;
    ado::Connection* Connection = nullptr;

private:
    QWidget* buildInput();
    QString readValue(QWidget* input) const;
    void setValue(QWidget* input, const QString& value);
    QString letter() const;
    QVBoxLayout* m_layout;
};

class TFQuestions : public QDialog {
    Q_OBJECT
public:
    // reportgen receives the criteria; connection serves the lists of values (none: no lists).
    TFQuestions(TReportgen* reportgen, ado::Connection* connection, QWidget* parent = nullptr);
    void AddQuestion(TSimpleCond& condition);
    int QuestionCount() const { return int(Questions.size()); }
    void Bt_OkClick();

    QLabel* Lib_Titre;
    QPushButton *Bt_Ok, *Bt_Cancel;
    std::vector<TQuestion*> Questions;

private:
    TReportgen* m_reportgen;
    ado::Connection* m_cnx;
    QVBoxLayout* m_questions;
};

// The asking routine for CollectQuestions: the form shown modally over parent.
bool AskQuestions(const std::vector<TSimpleCond*>& conditions, TReportgen* reportgen,
                  ado::Connection* connection, QWidget* parent);

} // namespace querydesk
