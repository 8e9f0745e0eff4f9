/*
 * Runs the dialog that lists a report's global conditions and shows the selected one as a coloured
 * SI / ALORS / SINON text. A list row and an entry of the document's GlobalConds share the same
 * index, so adding or removing a condition changes both at the same position. Creating,
 * duplicating and modifying all pass through Edit, where the editor works on its own copy that is
 * written back only on acceptance. The text box is pure output, rebuilt from the condition when
 * the selection moves or an edit has been accepted.
 */
#include "UFGesCondi.h"

#include "ColorBtn.h"
#include "UDesignerDialog.h"
#include "UDesignerForms.h"
#include "UFCondi.h"
#include "UGlobals.h"
#include "UObjControls.h"

#include "Dialogs.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace reportgen {

// Tries 1, 2, 3 and so on until a number is free, so gaps are filled: with "Condition 1" and
// "condition 3" present the result is "Condition 2". An empty document gives "Condition 1".
QString NewConditionName(const TDocument& document) {
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("Condition %1").arg(n);
        bool used = false;
        for (const auto& c : document.GlobalConds)
            used = used || c->Name.compare(name, Qt::CaseInsensitive) == 0;
        if (!used)
            return name;
    }
}

namespace {

// Appends runs of text through one cursor that it keeps at the end of what was written, so the
// order of the calls is the order on screen.
class TAccount {
public:
    explicit TAccount(QTextEdit* box) : m_cursor(box->document()) {
        box->clear();
        // Taken again after the clear, so that writing starts at the beginning of the emptied
        // document.
        m_cursor = QTextCursor(box->document());
    }
    void Paragraph(bool indented, bool first = false) {
        QTextBlockFormat b;
        b.setLeftMargin(indented ? 10 : 0);
        // A cleared text document still holds one empty block. The first paragraph formats that
        // block; inserting another would leave a blank line at the top.
        if (first)
            m_cursor.setBlockFormat(b);
        else
            m_cursor.insertBlock(b);
    }
    void Text(const QString& text, const QColor& colour, bool bold = false) {
        QTextCharFormat f;
        f.setForeground(colour);
        f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
        m_cursor.insertText(text, f);
    }

private:
    QTextCursor m_cursor;
};

// Writes one indented line such as "Cacher la section X". An action other than 1 or 2 gets no
// verb, just the kind and the target.
void Action(TAccount& a, quint8 action, quint8 kind, const QString& target) {
    a.Paragraph(true);
    if (action == 1)
        a.Text(QStringLiteral("Cacher "), Qt::black);
    else if (action == 2)
        a.Text(QStringLiteral("Afficher "), Qt::black);
    const char* kinds[] = {"la page", "la section", "la bande", "l'objet "};
    // Kinds above 3 use the last entry, which keeps the index inside the table.
    a.Text(QString::fromUtf8(kinds[qMin<int>(kind, 3)]) + QLatin1Char(' '), Qt::black);
    QString shown = target;
    // A page target is shortened to what follows "\Page": "Etat\Page 2" is shown as "2", the 5
    // being the backslash and four letters. Without that marker the whole target is shown.
    if (kind == 0) {
        const int at = target.indexOf(QStringLiteral("\\Page"));
        if (at >= 0)
            shown = target.mid(at + 5).trimmed();
    }
    a.Text(shown, Qt::blue);
}

} // namespace

void WriteConditionAccount(QTextEdit* box, const TCond& cond) {
    TAccount a(box);
    a.Paragraph(false, true);
    a.Text(QStringLiteral("SI"), Qt::red, true);
    bool first = true;
    for (const auto& t : cond.Tests) {
        a.Paragraph(true);
        // One operator joins the whole list of tests, so the same word comes before each test but
        // the first: ET for 1, OU for any other value.
        if (!first)
            a.Text(cond.Operator == 1 ? QStringLiteral("ET ") : QStringLiteral("OU "), Qt::black,
                   true);
        first = false;
        a.Text(t->FieldName, Qt::darkGreen);
        a.Text(QLatin1Char(' ') + OperatorPhrase(t->Operator) + QLatin1Char(' ') +
                   Complement(t->Operator, t->ValueKind == 1) + QLatin1Char(' '),
               Qt::black);
        a.Text(QLatin1Char('"') + t->Value + QLatin1Char('"'), Qt::blue);
    }
    // The first of the two paragraphs stays empty and makes the blank line, the second receives
    // the keyword.
    a.Paragraph(false);
    a.Paragraph(false);
    a.Text(QStringLiteral("ALORS"), Qt::red, true);
    Action(a, cond.ThenAction, cond.ThenKind, cond.ThenText);
    // An else action of 0 means the condition has no SINON part.
    if (cond.ElseAction == 0)
        return;
    a.Paragraph(false);
    a.Paragraph(false);
    a.Text(QStringLiteral("SINON"), Qt::red, true);
    Action(a, cond.ElseAction, cond.ElseKind, cond.ElseText);
}

TFGesCondi::TFGesCondi(QWidget* parent, TDocument& document, TReportData& data)
    : QDialog(parent), m_document(document), m_data(data) {
    setObjectName(QStringLiteral("FGesCondi"));
    setWindowTitle(QStringLiteral("Gestion des conditions"));
    auto* h = new QHBoxLayout(this);
    li_Cond = new QListWidget(this);
    li_Cond->setObjectName(QStringLiteral("li_Cond"));
    h->addWidget(li_Cond, 1);
    sa_Cond = new QTextEdit(this);
    sa_Cond->setObjectName(QStringLiteral("sa_Cond"));
    sa_Cond->setReadOnly(true);
    h->addWidget(sa_Cond, 2);
    auto* v = new QVBoxLayout;
    bt_Nouveau = DialogButton(this, QStringLiteral("Nouvelle"), QStringLiteral("AJOUTER"),
                              QStringLiteral("Créer une condition"));
    btDupliq = DialogButton(this, QStringLiteral("Dupliquer"), QStringLiteral("AJOUTER"),
                            QStringLiteral("Créer une condition"));
    bt_Modifie = DialogButton(this, QStringLiteral("Modifier"), QStringLiteral("MODIFIER"),
                              QStringLiteral("Modifier la condition"));
    bt_Supp = DialogButton(this, QStringLiteral("Supprimer"), QStringLiteral("SUPPRIMER"),
                           QStringLiteral("Supprimer la condition"));
    bt_Ferme = DialogButton(this, QStringLiteral("Fermer"), QStringLiteral("VALIDER"),
                            QStringLiteral("Fermer les conditions"));
    for (TColorBtn* b : {bt_Nouveau, btDupliq, bt_Modifie, bt_Supp})
        v->addWidget(b);
    v->addStretch();
    v->addWidget(bt_Ferme);
    h->addLayout(v);
    connect(bt_Nouveau, &TColorBtn::clicked, this, &TFGesCondi::NewCondition);
    connect(btDupliq, &TColorBtn::clicked, this, &TFGesCondi::DuplicateCondition);
    connect(bt_Modifie, &TColorBtn::clicked, this, &TFGesCondi::ModifyCondition);
    connect(bt_Supp, &TColorBtn::clicked, this, &TFGesCondi::DeleteCondition);
    connect(bt_Ferme, &TColorBtn::clicked, this, &QDialog::accept);
    connect(li_Cond, &QListWidget::itemDoubleClicked, this, &TFGesCondi::ModifyCondition);
    connect(li_Cond, &QListWidget::currentRowChanged, this, &TFGesCondi::ShowAccount);
    resize(720, 360);
    for (const auto& c : m_document.GlobalConds)
        li_Cond->addItem(c->Name);
    // The dialog opens with no row selected, so the slots must expect row -1 and test it before
    // they index the conditions.
    li_Cond->setCurrentRow(-1);
    sa_Cond->clear();
    EnableButtons();
}

// Follows whether conditions exist, not whether one is selected; the slots behind these buttons
// therefore still check the row.
void TFGesCondi::EnableButtons() {
    const bool any = !m_document.GlobalConds.empty();
    btDupliq->setEnabled(any);
    bt_Modifie->setEnabled(any);
    bt_Supp->setEnabled(any);
}

void TFGesCondi::ShowAccount() {
    const int row = li_Cond->currentRow();
    // The upper bound covers a row change signalled while list and conditions differ in length, as
    // when DeleteCondition has erased the condition and is taking the row out.
    if (row < 0 || row >= int(m_document.GlobalConds.size())) {
        sa_Cond->clear();
        return;
    }
    WriteConditionAccount(sa_Cond, *m_document.GlobalConds[row]);
}

// Returns true only on acceptance, after marking the report modified and copying the result into
// cond. On cancel cond is not written, so callers need no undo.
bool TFGesCondi::Edit(TCond& cond) {
    TFCondi editor(this, m_document, m_data);
    if (Globals().Param)
        InitForm(*Globals().Param, &editor);
    editor.WorkCond.Assign(cond);
    editor.LoadCondition();
    if (editor.exec() != QDialog::Accepted)
        return false;
    SetModified(true);
    cond.Assign(editor.WorkCond);
    return true;
}

// The condition is edited as a local object first and joins the document on acceptance; a
// cancelled creation adds neither an entry nor a row.
void TFGesCondi::NewCondition() {
    TCond fresh;
    fresh.Name = NewConditionName(m_document);
    fresh.ThenAction = 0;
    if (Edit(fresh)) {
        auto c = std::make_unique<TCond>();
        c->Assign(fresh);
        // Stored before the row is selected, because the selection triggers ShowAccount, which
        // reads the condition at that row.
        m_document.GlobalConds.push_back(std::move(c));
        li_Cond->addItem(fresh.Name);
        li_Cond->setCurrentRow(li_Cond->count() - 1);
        ShowAccount();
    }
    EnableButtons();
}

// Unlike NewCondition, this stores the copy before the editor opens, so cancelling the editor
// keeps the duplicate under its new name.
void TFGesCondi::DuplicateCondition() {
    const int row = li_Cond->currentRow();
    if (row < 0 || row >= int(m_document.GlobalConds.size()))
        return;
    auto c = std::make_unique<TCond>();
    c->Assign(*m_document.GlobalConds[row]);
    c->Name = NewConditionName(m_document);
    // The name must be read before the move below, which leaves c null.
    li_Cond->addItem(c->Name);
    m_document.GlobalConds.push_back(std::move(c));
    SetModified(true);
    li_Cond->setCurrentRow(li_Cond->count() - 1);
    ModifyCondition();
}

void TFGesCondi::ModifyCondition() {
    const int row = li_Cond->currentRow();
    if (row < 0 || row >= int(m_document.GlobalConds.size()))
        return;
    TCond& cond = *m_document.GlobalConds[row];
    if (Edit(cond))
        li_Cond->item(row)->setText(cond.Name);
    ShowAccount();
}

void TFGesCondi::DeleteCondition() {
    const int row = li_Cond->currentRow();
    if (row < 0 || row >= int(m_document.GlobalConds.size()))
        return;
    if (dialogs::MessageDlg(QStringLiteral("Confirmez-vous la suppression de la condition ") +
                                m_document.GlobalConds[row]->Name + QStringLiteral(" ?"),
                            dialogs::mtConfirmation, dialogs::mbYesNo) == dialogs::mrNo)
        return;
    SetModified(true);
    m_document.GlobalConds.erase(m_document.GlobalConds.begin() + row);
    delete li_Cond->takeItem(row);
    if (li_Cond->count() == 0) {
        sa_Cond->clear();
        EnableButtons();
        return;
    }
    // Selects the condition that moved up into the freed place, or the last one: of rows 0 to 2,
    // deleting 0 selects 0 and deleting 2 selects 1. ShowAccount is called as well because an
    // unchanged row number emits no signal.
    li_Cond->setCurrentRow(qMin(row, li_Cond->count() - 1));
    ShowAccount();
}

} // namespace reportgen
