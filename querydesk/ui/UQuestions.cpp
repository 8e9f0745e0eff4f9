/*
 * Asks for the values of a query's conditions in one modal form. AskQuestions creates the form and
 * adds a panel per condition; Bind chooses the input from the field's type and keeps a pointer to
 * the condition, which must therefore outlive the form. Nothing is written while the user types or
 * picks: Ok runs Apply on every panel, which stores the answers and, given a report, adds the
 * criteria records, and only then closes the form. The kind in Input decides which widget class is
 * built, read and filled, so buildInput, readValue and setValue must agree on it.
 */
#include "UQuestions.h"

#include "FrdDate.h"
#include "UFonctEtat.h"
#include "UValPos.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <climits>

namespace querydesk {

namespace {
// Apply looks for this marker in a condition's text: the first one is replaced by the first
// answer, the next by the second.
const QString kAsk = QStringLiteral("[Poser la question]");
}

// Builds the part common to all questions; the inputs wait for Bind, which knows the field. The
// operator is disabled because it is shown, not asked.
TQuestion::TQuestion(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::NoFrame);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 4, 0, 4);
    m_layout->setSpacing(3);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    m_layout->addWidget(line);
    Lib_Champ = new QLabel(this);
    QFont f = Lib_Champ->font();
    f.setBold(true);
    f.setPointSize(10);
    Lib_Champ->setFont(f);
    Lib_Champ->setStyleSheet("color: rgb(0,128,128)");
    Lib_Question = new QLabel(this);
    Lib_Question->setWordWrap(true);
    Cb_Operateur = new QComboBox(this);
    Cb_Operateur->setEnabled(false);
    m_layout->addWidget(Lib_Champ);
    m_layout->addWidget(Lib_Question);
    m_layout->addWidget(Cb_Operateur);
}

// Makes the widget for the current Input, owned by this panel. A new kind needs a case here and in
// readValue, setValue and letter, whose casts rely on the class created here.
QWidget* TQuestion::buildInput() {
    switch (Input) {
    case TInput::List: {
        auto* c = new QComboBox(this);
        QStringList labels;
        Field->Labels(labels);
        c->addItems(labels);
        // The empty last entry lets the user give no value; the first label is preselected.
        c->addItem(QString());
        c->setCurrentIndex(0);
        c->setFixedWidth(280);
        return c;
    }
    case TInput::Text: {
        auto* e = new QLineEdit(this);
        e->setFixedWidth(280);
        return e;
    }
    case TInput::Number: {
        auto* s = new QSpinBox(this);
        // A spin box accepts 0 to 99 unless told otherwise.
        s->setRange(INT_MIN, INT_MAX);
        s->setFixedWidth(280);
        return s;
    }
    case TInput::Date: {
        auto* d = new TFrdDate(this);
        d->SetDate(QDate::currentDate());
        return d;
    }
    case TInput::Time: {
        auto* t = new QTimeEdit(this);
        t->setDisplayFormat("HH:mm");
        t->setFixedWidth(65);
        return t;
    }
    case TInput::None:
        break;
    }
    return nullptr;
}

// Call it once per panel, after Connection is set: it appends to the operator list and the layout
// without clearing them, and enables the list buttons by the connection it finds.
void TQuestion::Bind(TSimpleCond& condition) {
    Condition = &condition;
    const TReqStruct& q = *condition.Query;
    // A condition without a field still gets an object built from the query, so that the type
    // tests below have something to ask.
    Field = std::make_unique<TCommObj>(condition.Field ? q.Resolve(*condition.Field)
                                                       : TCommObj(*q.Param, q.Kind));
    Lib_Champ->setText(condition.Field ? q.DisplayLabel(*condition.Field) : QString());
    Lib_Question->setText(condition.Question);
    Lib_Question->setVisible(!condition.Question.isEmpty());
    const QStringList ops = OperatorLabels(*Field);
    Cb_Operateur->addItems(ops);
    // An operator missing from the list gives -1: nothing is shown and there is no second input.
    Cb_Operateur->setCurrentIndex(int(ops.indexOf(condition.Operator)));
    // The first test that holds wins, so a coded field gets a list even when it is also text or a
    // number.
    if (Field->IsCoded) Input = TInput::List;
    else if (Field->IsText) Input = TInput::Text;
    else if (Field->IsNumber) Input = TInput::Number;
    else if (Field->IsDate || Field->IsDateText) Input = TInput::Date;
    else if (Field->IsTimeText) Input = TInput::Time;
    // Without a known type the panel shows its labels only, and Apply leaves the condition's
    // values alone.
    if (Input == TInput::None)
        return;
    // The entry at index 6 takes two values. Apply tests the same index, so a change in the order
    // of OperatorLabels must reach both places.
    const bool two = Cb_Operateur->currentIndex() == 6;
    const bool sameLine = Input == TInput::Date || Input == TInput::Time;
    auto addButton = [&](int tag) {
        auto* b = new QToolButton(this);
        b->setText("...");
        b->setToolTip("Liste des valeurs possibles");
        b->setCursor(Qt::PointingHandCursor);
        b->setEnabled(Connection != nullptr);
        // The tag is captured by value, since the click comes long after Bind has returned.
        connect(b, &QToolButton::clicked, this, [this, tag] { PickValue(tag); });
        return b;
    };
    auto* row1 = new QHBoxLayout;
    row1->setSpacing(5);
    Input1 = buildInput();
    Bt_Liste1 = addButton(1);
    row1->addWidget(Input1);
    row1->addWidget(Bt_Liste1);
    if (two) {
        Input2 = buildInput();
        Bt_Liste2 = addButton(2);
        if (sameLine) {
            row1->addSpacing(35);
            row1->addWidget(Input2);
            row1->addWidget(Bt_Liste2);
        }
    }
    row1->addStretch();
    m_layout->addLayout(row1);
    // Inputs 280 wide don't fit side by side in the form, so the second one gets its own row.
    if (two && !sameLine) {
        auto* row2 = new QHBoxLayout;
        row2->setSpacing(5);
        row2->addWidget(Input2);
        row2->addWidget(Bt_Liste2);
        row2->addStretch();
        m_layout->addLayout(row2);
    }
}

// Reads an input back as the text stored in the condition: a list gives the code behind its label,
// an invalid date an empty text. A missing input gives an empty text too.
QString TQuestion::readValue(QWidget* w) const {
    if (!w)
        return {};
    switch (Input) {
    case TInput::List: return Field->CodeOfLabel(static_cast<QComboBox*>(w)->currentText());
    case TInput::Text: return static_cast<QLineEdit*>(w)->text();
    case TInput::Number: return static_cast<QSpinBox*>(w)->text();
    case TInput::Date: {
        const QDate d = static_cast<TFrdDate*>(w)->Date();
        return d.isValid() ? d.toString("dd/MM/yyyy") : QString();
    }
    case TInput::Time: return static_cast<QTimeEdit*>(w)->time().toString("HH:mm").left(5);
    case TInput::None: break;
    }
    return {};
}

// Fills an input from a picked value; the caller checks that the widget exists. A list searches
// its labels, and a value not found leaves it without a selection. For dates and times only the
// leading 10 or 5 characters count, so what follows is dropped; text that is no number becomes 0.
void TQuestion::setValue(QWidget* w, const QString& v) {
    switch (Input) {
    case TInput::List: static_cast<QComboBox*>(w)->setCurrentIndex(static_cast<QComboBox*>(w)->findText(v, Qt::MatchExactly)); break;
    case TInput::Text: static_cast<QLineEdit*>(w)->setText(v); break;
    case TInput::Number: static_cast<QSpinBox*>(w)->setValue(v.toInt()); break;
    case TInput::Date: static_cast<TFrdDate*>(w)->SetDate(QDate::fromString(v.left(10), "dd/MM/yyyy")); break;
    case TInput::Time: static_cast<QTimeEdit*>(w)->setTime(QTime::fromString(v.left(5), "HH:mm")); break;
    case TInput::None: break;
    }
}

// Opens the list of values for the first input (tag 1) or the second. The choice goes into the
// input only, so it can still be edited, and reaches the condition through Apply.
void TQuestion::PickValue(int tag) {
    if (!Connection || !Condition || !Condition->Field)
        return;
    TF_ValPos dialog(*Condition->Query->Param, Condition->Query->Kind, *Connection, this);
    dialog.ChargeValeurs(Condition->Field->Source);
    if (dialog.exec() == QDialog::Accepted) {
        QWidget* w = tag == 1 ? Input1 : Input2;
        if (w)
            setValue(w, dialog.Value);
    }
}

// The type letter given with the value records; a coded list counts as text.
QString TQuestion::letter() const {
    switch (Input) {
    case TInput::List:
    case TInput::Text: return "C";
    case TInput::Number: return "N";
    case TInput::Date: return "D";
    case TInput::Time: return "H";
    case TInput::None: break;
    }
    return {};
}

// Stores the answers and reports them. Bind must have run. The values are stored before
// DisplayText is called, so the text is made from the answered condition.
void TQuestion::Apply(TReportgen* reportgen) {
    TSimpleCond& c = *Condition;
    if (Input != TInput::None) {
        c.Value1 = readValue(Input1);
        // With any other operator Value2 keeps what it held.
        if (Cb_Operateur->currentIndex() == 6)
            c.Value2 = readValue(Input2);
    }
    const bool coloured = c.Coloured;
    // The colour is switched off just for the report's text, then put back as it was.
    c.Coloured = false;
    QString text = c.DisplayText();
    c.Coloured = coloured;
    QString v1 = c.Value1, v2 = c.Value2;
    // The condition keeps the code; the text and the records receive what ForData makes of it.
    if (Input == TInput::List) {
        v1 = Field->ForData(v1, true);
        v2 = Field->ForData(v2, true);
    }
    int at = int(text.indexOf(kAsk));
    if (at >= 0)
        text.replace(at, kAsk.size(), v1);
    // Searching from the start again works because the first marker is gone: with answers 20 and
    // 30, 20 takes the first place and 30 the second.
    at = int(text.indexOf(kAsk));
    if (at >= 0)
        text.replace(at, kAsk.size(), v2);
    // Without a report the condition has still received its values.
    if (!reportgen)
        return;
    const QString name = "Critères de recherche " + Lib_Champ->text();
    reportgen->AddRecord("C", name + ":Texte", text);
    reportgen->AddRecord(letter(), name + ":Valeur 1", v1);
    reportgen->AddRecord(letter(), name + ":Valeur 2", v2);
}

TFQuestions::TFQuestions(TReportgen* reportgen, ado::Connection* connection, QWidget* parent)
    : QDialog(parent, Qt::Tool), m_reportgen(reportgen), m_cnx(connection) {
    setObjectName("FQuestions");
    setWindowTitle("Liste des questions");
    setStyleSheet("TFQuestions, QFrame#Panel1, QFrame#Panel2 { background: rgb(240,230,200); }");
    setFixedWidth(350);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(5, 5, 5, 5);
    auto* panel1 = new QFrame(this);
    // The form's style sheet finds the two panels by their object names.
    panel1->setObjectName("Panel1");
    auto* h1 = new QHBoxLayout(panel1);
    Lib_Titre = new QLabel("Parametrage par l'utilisateur", panel1);
    Lib_Titre->setWordWrap(true);
    QFont f = Lib_Titre->font();
    f.setBold(true);
    Lib_Titre->setFont(f);
    Lib_Titre->setStyleSheet("color: rgb(128,0,0)");
    h1->addWidget(Lib_Titre);
    v->addWidget(panel1);
    m_questions = new QVBoxLayout;
    v->addLayout(m_questions);
    auto* panel2 = new QFrame(this);
    panel2->setObjectName("Panel2");
    auto* h2 = new QHBoxLayout(panel2);
    Bt_Ok = new QPushButton("Ok", panel2);
    Bt_Ok->setDefault(true);
    Bt_Cancel = new QPushButton("Annuler", panel2);
    // Hidden, yet Esc or closing the window still rejects the form, and then no Apply runs.
    Bt_Cancel->hide();
    h2->addStretch();
    h2->addWidget(Bt_Ok);
    h2->addWidget(Bt_Cancel);
    h2->addStretch();
    v->addWidget(panel2);
    connect(Bt_Ok, &QPushButton::clicked, this, &TFQuestions::Bt_OkClick);
    connect(Bt_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFQuestions::AddQuestion(TSimpleCond& condition) {
    auto* q = new TQuestion(this);
    // Before Bind, which would otherwise leave the list buttons disabled.
    q->Connection = m_cnx;
    q->Bind(condition);
    m_questions->addWidget(q);
    // The form owns the panel as its Qt parent; this list only keeps the order for Ok.
    Questions.push_back(q);
}

void TFQuestions::Bt_OkClick() {
    // Every answer is stored before the form closes, so the caller of AskQuestions finds the
    // conditions complete when it returns true.
    for (TQuestion* q : Questions)
        q->Apply(m_reportgen);
    accept();
}

bool AskQuestions(const std::vector<TSimpleCond*>& conditions, TReportgen* reportgen,
                  ado::Connection* connection, QWidget* parent) {
    TFQuestions form(reportgen, connection, parent);
    for (TSimpleCond* c : conditions)
        form.AddQuestion(*c);
    // The height depends on the questions just added; the width stays fixed.
    form.adjustSize();
    return form.exec() == QDialog::Accepted;
}

} // namespace querydesk
