/*
 * Builds and runs the modal editor that changes a TCondBlock in place for one field. InitChamp
 * must run before the editing slots, since it sets Field, loads Info from it and fills the lists.
 * CurrentGroup and Selected are plain pointers into the edited data; a new group belongs to
 * m_pending until ValidateGroup moves it into Conditions.Lists, while changes to a group already
 * there take effect at once. Control visibility is computed by MajControles and ToggleRoutine, and
 * valueOf then reads whichever control ShownControl finds. The lists are redrawn from the data
 * after each change, so a row number is also an index into the matching vector.
 */
#include "UCondNiv3.h"

#include "FrdDate.h"
#include "QrvMsg.h"

#include "UGenDate.h"
#include "USelChamp.h"
#include "UStyledText.h"
#include "UValPos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace querydesk {

namespace {
constexpr int kLinkRole = Qt::UserRole + 1;  // "ou"/"et", empty for the first row
constexpr int kStyledRole = Qt::UserRole + 2; // the styled display text

// Rows of 16 pixels drawn as styled texts, the link word first.
class StyledRows : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const QString link = i.data(kLinkRole).toString();
        DrawStyledText(!link.isEmpty(), link, *p, i.data(kStyledRole).toString(), o.rect,
                       o.state & QStyle::State_Selected);
    }
    // As wide as the row's text, so that the list scrolls sideways to a long group's end.
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        // Measuring needs a painter, so the text is drawn once on a one-pixel image and only the
        // returned width is used. The view's font is set first, because a new painter on the image
        // would measure with another one.
        QImage scratch(1, 1, QImage::Format_ARGB32);
        QPainter p(&scratch);
        p.setFont(o.font);
        const QString link = i.data(kLinkRole).toString();
        const int wide = DrawStyledText(!link.isEmpty(), link, p, i.data(kStyledRole).toString(),
                                        QRect(0, 0, 1, 16), false);
        // A text 150 wide gives max(200, 154) = 200, and one 300 wide gives 304. The height must
        // stay equal to the 16 of the rectangle measured above.
        return {std::max(200, wide + 4), 16};
    }
};

// A view does not take ownership of its delegate, so the list is made its parent and deletes it.
QListWidget* styledList(QWidget* parent) {
    auto* l = new QListWidget(parent);
    l->setItemDelegate(new StyledRows(l));
    return l;
}

// Radio buttons exclude each other within one parent, so each pair gets its own box. In a shared
// parent, choosing a condition link would uncheck the group link.
QWidget* radios(QWidget* parent, QRadioButton*& ou, QRadioButton*& et) {
    auto* box = new QWidget(parent);
    auto* lay = new QHBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    ou = new QRadioButton("OU", box);
    et = new QRadioButton("ET", box);
    lay->addWidget(ou);
    lay->addWidget(et);
    return box;
}
} // namespace

// Keeps references to the query and the condition block, so both must outlive the dialog, and
// query.Param must be set because it is dereferenced here. The connection may be null: pickValue
// then does nothing.
TF_CondNiv3::TF_CondNiv3(TReqStruct& query, TCondBlock& conditions, ado::Connection* connection,
                         QWidget* parent)
    : QDialog(parent), Info(*query.Param, query.Kind), Conditions(conditions), m_query(query),
      m_cnx(connection) {
    setObjectName("F_CondNiv3");
    setWindowTitle("Conditions");
    resize(640, 480);
    auto* lay = new QVBoxLayout(this);
    Lib_Titre = new QLabel("Editeur de conditions", this);
    QFont big = Lib_Titre->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 3);
    Lib_Titre->setFont(big);
    lay->addWidget(Lib_Titre);
    auto* fieldRow = new QHBoxLayout;
    Lib_Champ = new QLabel(this);
    QFont bold = Lib_Champ->font();
    bold.setBold(true);
    Lib_Champ->setFont(bold);
    fieldRow->addWidget(Lib_Champ, 1);
    Bt_SelChamp = new QPushButton("Sélectionner un champ", this);
    fieldRow->addWidget(Bt_SelChamp);
    lay->addLayout(fieldRow);

    auto* grid = new QGridLayout;
    CB_Operateur = new QComboBox(this);
    CB_Operateur->setMaxVisibleItems(15);
    grid->addWidget(CB_Operateur, 0, 0);
    Bt_Question = new QCheckBox("Poser la question", this);
    grid->addWidget(Bt_Question, 0, 1);
    Memo_Question = new QPlainTextEdit(this);
    Memo_Question->setMaximumHeight(48);
    // Tab leaves the question as it leaves the other fields; a question is one line of text.
    Memo_Question->setTabChangesFocus(true);
    Memo_Question->hide();
    Grp = new TCMEnabler(this);
    for (int v = 0; v < 2; ++v) {
        Value[v] = new QWidget(this);
        auto* holder = new QHBoxLayout(Value[v]);
        holder->setContentsMargins(0, 0, 0, 0);
        Ed_Txt[v] = new QLineEdit(Value[v]);
        Ed_Num[v] = new QSpinBox(Value[v]);
        // A spin box accepts only 0 to 99 by default; without a wider range, larger and negative
        // numbers would be clamped.
        Ed_Num[v]->setRange(-999999999, 999999999);
        Ed_Date[v] = new TFrdDate(Value[v]);
        Ed_Date[v]->SetDate(QDate::currentDate());
        Ed_Heure[v] = new QTimeEdit(Value[v]);
        Ed_Heure[v]->setDisplayFormat("HH:mm");
        CB_Enum[v] = new QComboBox(Value[v]);
        Ed_DtTxt[v] = new QLineEdit(Value[v]);
        Ed_DtTxt[v]->setReadOnly(true);
        // A control belongs to several groups at once, separated by bars. The number box of the
        // second value ends up in "GrpInterval|Grp2|GrpNUM": it appears with the number kind, and
        // goes when there is no interval or when a constant replaces that value.
        const QString valueGroup = v == 0 ? "Grp1" : "GrpInterval|Grp2";
        const std::pair<QWidget*, const char*> controls[] = {
            {Ed_Txt[v], "GrpTXT"}, {Ed_Num[v], "GrpNUM"}, {Ed_Date[v], "GrpDT"},
            {Ed_Heure[v], "GrpHR"}, {CB_Enum[v], "GrpEnum"}, {Ed_DtTxt[v], "GrpDTTXT"}};
        // All controls of one value stand at the same place; the groups show one of them.
        for (const auto& [w, group] : controls) {
            holder->addWidget(w, 1);
            Grp->Add(w, valueGroup + "|" + group);
        }
        Bt_Liste[v] = new QPushButton("...", this);
        Bt_Liste[v]->setToolTip("Liste des valeurs possibles");
        Bt_Cst[v] = new QPushButton("C", this);
        Bt_Cst[v]->setToolTip("Liste des constantes possibles");
        auto* row = new QHBoxLayout;
        row->addWidget(Value[v], 1);
        row->addWidget(Bt_Liste[v]);
        row->addWidget(Bt_Cst[v]);
        grid->addLayout(row, 1 + v, 0, 1, 2);
        // The index is captured by copy, because the loop variable no longer exists when the
        // button is clicked.
        connect(Bt_Liste[v], &QPushButton::clicked, this, [this, v] { pickValue(v); });
        connect(Bt_Cst[v], &QPushButton::clicked, this, [this, v] { pickConstant(v); });
    }
    // Takes the same grid cells as the first value's row, which is why ToggleRoutine shows one and
    // hides the other.
    grid->addWidget(Memo_Question, 1, 0, 1, 2);
    Lib_Cst1 = new QLabel(this);
    Lib_Cst2 = new QLabel(this);
    for (QLabel* l : {Lib_Cst1, Lib_Cst2}) {
        l->setStyleSheet("color: red");
        l->hide();
    }
    grid->addWidget(Lib_Cst1, 1, 2);
    grid->addWidget(Lib_Cst2, 2, 2);
    Bt_GenDate = new QPushButton("Générateur de date", this);
    grid->addWidget(Bt_GenDate, 0, 2);
    lay->addLayout(grid);
    Grp->Add(Bt_Liste[0], "GrpBt");
    Grp->Add(Bt_Cst[0], "GrpBt");
    Grp->Add(Bt_GenDate, "GrpBt");
    Grp->Add(Bt_Liste[1], "GrpInterval");
    Grp->Add(Bt_Cst[1], "GrpInterval");
    Grp->Add(Lib_Cst2, "GrpInterval|GrpCST");
    Grp->Add(Lib_Cst1, "");
    // The group component starts with all its items hidden.
    Grp->HideAll();

    auto* upper = new QHBoxLayout;
    ListBoxCond = styledList(this);
    upper->addWidget(ListBoxCond, 1);
    auto* upperSide = new QVBoxLayout;
    Bt_Ajouter = new QPushButton("Ajouter", this);
    Bt_Supprimer = new QPushButton("Supprimer", this);
    Bt_Supprimer->setEnabled(false);
    Rg_Cond = radios(this, Rb_CondOu, Rb_CondEt);
    Rb_CondOu->setChecked(true);
    // At level 1 or below the choice is hidden, but AddCondition still reads it, so new conditions
    // take whatever is checked: OU, unless InitChamp restored ET from existing conditions.
    Rg_Cond->setVisible(query.Level > 1);
    upperSide->addWidget(Bt_Ajouter);
    upperSide->addWidget(Bt_Supprimer);
    upperSide->addWidget(Rg_Cond);
    upperSide->addStretch();
    upper->addLayout(upperSide);
    lay->addLayout(upper, 1);
    auto* lower = new QHBoxLayout;
    ListBoxGroupe = styledList(this);
    lower->addWidget(ListBoxGroupe, 1);
    auto* lowerSide = new QVBoxLayout;
    Bt_Groupe = new QPushButton("Ajouter", this);
    Rg_Groupe = radios(this, Rb_GrpOu, Rb_GrpEt);
    Rb_GrpEt->setChecked(true);
    lowerSide->addWidget(Bt_Groupe);
    lowerSide->addWidget(Rg_Groupe);
    lowerSide->addStretch();
    lower->addLayout(lowerSide);
    lay->addLayout(lower, 1);
    auto* buttons = new QHBoxLayout;
    Bt_Quitter = new QPushButton("Quitter", this);
    buttons->addStretch();
    buttons->addWidget(Bt_Quitter);
    lay->addLayout(buttons);

    // The signals activated and clicked come from the user only, not from setCurrentIndex or
    // setChecked. Code that changes these controls must therefore call ToggleRoutine or
    // MajControles itself, and restoring a radio button does not rewrite the connectors.
    connect(CB_Operateur, &QComboBox::activated, this, &TF_CondNiv3::ToggleRoutine);
    connect(Bt_Question, &QCheckBox::clicked, this, &TF_CondNiv3::ToggleRoutine);
    connect(Bt_Ajouter, &QPushButton::clicked, this, &TF_CondNiv3::AddCondition);
    connect(Bt_Supprimer, &QPushButton::clicked, this, &TF_CondNiv3::RemoveCondition);
    connect(Bt_Groupe, &QPushButton::clicked, this, &TF_CondNiv3::ValidateGroup);
    connect(ListBoxGroupe, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* i) { GroupClicked(ListBoxGroupe->row(i)); });
    connect(ListBoxCond, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* i) { ConditionClicked(ListBoxCond->row(i)); });
    connect(Rb_CondOu, &QRadioButton::clicked, this, [this] { SetConditionConnector(0); });
    connect(Rb_CondEt, &QRadioButton::clicked, this, [this] { SetConditionConnector(1); });
    connect(Rb_GrpOu, &QRadioButton::clicked, this, [this] { SetGroupConnector(0); });
    connect(Rb_GrpEt, &QRadioButton::clicked, this, [this] { SetGroupConnector(1); });
    connect(Bt_GenDate, &QPushButton::clicked, this, &TF_CondNiv3::openDateGenerator);
    connect(Bt_SelChamp, &QPushButton::clicked, this, &TF_CondNiv3::pickField);
    connect(Bt_Quitter, &QPushButton::clicked, this, &TF_CondNiv3::Quit);
}

TF_CondNiv3::~TF_CondNiv3() = default;

// QDialog would reject on Escape. Going through Quit instead keeps the question about a started
// group and the storing of the link.
void TF_CondNiv3::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        Quit();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TF_CondNiv3::Quit() {
    // A group started with the upper Ajouter but not yet added with the lower one would be
    // lost without a word.
    if (m_pending && !m_pending->Conditions.empty()) {
        const int answer = TQrvMsg::Instance().Confirmer(
            "Conditions", "Le groupe de conditions en cours n'a pas été ajouté.\r\n"
                          "Voulez-vous l'ajouter avant de quitter ?");
        // Answer 6 adds the group and goes on to close, 7 closes without it, and anything else
        // returns before the link is stored.
        if (answer == 6)
            ValidateGroup();
        else if (answer != 7)
            return; // the editor stays open
    }
    // The link is held in Link during the editing and reaches the block only here. Conditions and
    // groups are already in place by then.
    Conditions.Connector = Link;
    accept();
}

// Compares addresses, not contents: it tells a group owned by the set from the one still held by
// m_pending, which decides how RemoveCondition and ValidateGroup dispose of it.
bool TF_CondNiv3::inSet(const TListCond* group) const {
    for (const auto& l : Conditions.Lists)
        if (l.get() == group)
            return true;
    return false;
}

// Points the editor at a field, which must not be null. It is used for the first field and again
// by pickField, with selectFirst false so that the newly picked field's controls are not
// overwritten by a stored condition.
void TF_CondNiv3::InitChamp(TReqChampInfo* field, int link, bool selectFirst) {
    Link = link;
    Field = field;
    Info.Assign(field->Source);
    QString label = Info.Label;
    if (IsAggregate(field->Operation))
        label += " (" + field->Operation + ")";
    Lib_Champ->setText(label);
    // Runs only while the group list is still empty, so picking another field later does not reset
    // the radio buttons or the current group. The first group and its first condition are enough
    // to restore the choices, because the connector setters give one value to a whole row of
    // links.
    if (ListBoxGroupe->count() == 0 && !Conditions.Lists.empty()) {
        const TListCond& first = *Conditions.Lists.front();
        (first.Connector == 0 ? Rb_GrpOu : Rb_GrpEt)->setChecked(true);
        if (!first.Conditions.empty())
            (first.Conditions.front()->Connector == 0 ? Rb_CondOu : Rb_CondEt)->setChecked(true);
        CurrentGroup = Conditions.Lists.front().get();
        fillGroupRows();
        fillConditionRows();
    }
    Bt_GenDate->setVisible(Info.IsDateText || Info.IsDate);
    if (Info.IsCoded)
        ChargeEnum();
    MajControles(true);
    if (selectFirst && !Conditions.Lists.empty()) {
        ListBoxGroupe->setCurrentRow(0);
        GroupClicked(0);
        Bt_Supprimer->setEnabled(true);
    }
}

// Fills both value lists with labels, not codes; valueOf turns the chosen label back into its
// code. With no labels the index is -1, meaning nothing is selected.
void TF_CondNiv3::ChargeEnum() {
    QStringList labels;
    Info.Labels(labels);
    for (QComboBox* c : CB_Enum) {
        c->clear();
        c->addItems(labels);
        c->setCurrentIndex(labels.isEmpty() ? -1 : 0);
    }
}

// Asks for visibility relative to the dialog, so the answer is right even while the dialog itself
// is not on screen. The result is null when a question, a constant or an operator without value
// has hidden the controls, and callers must allow for that.
QWidget* TF_CondNiv3::ShownControl(int v) const {
    for (QWidget* w : {static_cast<QWidget*>(Ed_Txt[v]), static_cast<QWidget*>(Ed_Num[v]),
                       static_cast<QWidget*>(Ed_Date[v]), static_cast<QWidget*>(Ed_Heure[v]),
                       static_cast<QWidget*>(CB_Enum[v]), static_cast<QWidget*>(Ed_DtTxt[v])})
        if (w->isVisibleTo(const_cast<TF_CondNiv3*>(this)))
            return w;
    return nullptr;
}

// The operator is recognised by its position, so this depends on the order OperatorLabels returns.
// ApplyRelative selects the same index 6 for a date with a period.
bool TF_CondNiv3::isInterval() const { return CB_Operateur->currentIndex() == 6; }

// The last two operators of the list need no value. With 9 entries, indexes 7 and 8 qualify; the
// count test keeps an empty list, whose index is -1, from passing as -1 >= -2.
bool TF_CondNiv3::takesNoValue() const {
    const int n = CB_Operateur->count(), i = CB_Operateur->currentIndex();
    return n >= 2 && i >= n - 2;
}

// Shows the controls for the field's kind, then takes away what the operator and the constants
// exclude. The order matters: showing a kind brings up the controls of both values, and the later
// steps hide the second value or the one a constant replaces. It does not hide the kind of a
// previous field, so pickField hides everything first.
void TF_CondNiv3::MajControles(bool fillOperators) {
    if (Info.IsCoded)
        Grp->ShowGroup("GrpEnum");
    // A relative date is shown as read-only text in the place of the date control, so one of the
    // two groups must be hidden whenever the other is shown.
    if (RelativeMode) {
        Grp->ShowGroup("GrpDTTXT");
        Grp->HideGroup("GrpDT");
    } else if (Info.IsDate || Info.IsDateText) {
        Grp->HideGroup("GrpDTTXT");
        Grp->ShowGroup("GrpDT");
    } else if (Info.IsTimeText) {
        Grp->HideGroup("GrpDTTXT");
        Grp->ShowGroup("GrpHR");
    }
    if (Info.IsNumber && !Info.IsCoded)
        Grp->ShowGroup("GrpNUM");
    if (Info.IsText && !Info.IsDate && !Info.IsDateText && !Info.IsTimeText && !Info.IsCoded)
        Grp->ShowGroup("GrpTXT");
    // Refilling puts the operator back to the first one, so callers that must keep the user's
    // choice pass false.
    if (fillOperators) {
        CB_Operateur->clear();
        CB_Operateur->addItems(OperatorLabels(Info));
        CB_Operateur->setCurrentIndex(0);
    }
    if (isInterval())
        Bt_Liste[1]->show();
    else
        Grp->HideGroup("GrpInterval");
    Bt_Liste[0]->setVisible(!Constant1);
    Bt_Liste[1]->setVisible(!Constant2 && isInterval());
    // The constant button follows the list button, which a constant has just hidden. The blocks
    // below show it again in that case, so that the constant can still be changed.
    for (int v = 0; v < 2; ++v)
        Bt_Cst[v]->setVisible(Bt_Liste[v]->isVisibleTo(this));
    if (Constant1) {
        Bt_Cst[0]->show();
        Lib_Cst1->setText(Constant1->Label);
        Lib_Cst1->show();
        Grp->HideGroup("Grp1");
    } else
        Lib_Cst1->hide();
    if (Constant2 && isInterval()) {
        Bt_Cst[1]->show();
        Lib_Cst2->setText(Constant2->Label);
        Lib_Cst2->show();
        Grp->HideGroup("Grp2");
    } else
        Lib_Cst2->hide();
    Bt_Groupe->setEnabled(ListBoxCond->count() > 0);
    Bt_Supprimer->setEnabled(Selected != nullptr && ListBoxCond->currentRow() >= 0);
    // Must come last, since the steps above have shown controls that an operator without value
    // does not use.
    if (takesNoValue())
        Grp->HideAll();
}

// Chooses between the value controls and the question text. An operator without value hides both,
// even if the question box is still checked.
void TF_CondNiv3::ToggleRoutine() {
    const bool ask = Bt_Question->isChecked();
    if (ask || takesNoValue()) {
        Grp->HideAll();
        Memo_Question->setVisible(ask && !takesNoValue());
        // The empty value panel shares its place: the question lies over it, within reach.
        Memo_Question->raise();
    } else {
        // Hiding everything for a question also hid the kind's controls, so they are rebuilt here,
        // without refilling the operators, before the buttons are adjusted.
        MajControles(false);
        Bt_Liste[0]->show();
        // The generator button's group is hidden with the rest but not shown again as a group, so
        // the button has to be restored by name, for date fields only.
        Bt_GenDate->setVisible(Info.IsDateText || Info.IsDate);
        Bt_Liste[1]->setVisible(isInterval());
        Memo_Question->hide();
        for (int v = 0; v < 2; ++v)
            Bt_Cst[v]->setVisible(Bt_Liste[v]->isVisibleTo(this));
        Lib_Cst1->setVisible(Bt_Cst[0]->isVisibleTo(this) && Constant1);
        Lib_Cst2->setVisible(Bt_Cst[1]->isVisibleTo(this) && Constant2);
    }
    Bt_Question->setVisible(!takesNoValue());
}

// Gives the text stored in a condition: dates as dd/MM/yyyy, times as HH:mm, a coded value as its
// code. An empty text field gives two quotes, so it differs from the empty string returned when no
// control is shown.
QString TF_CondNiv3::valueOf(int v) const {
    QWidget* w = ShownControl(v);
    if (w == Ed_Txt[v])
        return Ed_Txt[v]->text().isEmpty() ? "''" : Ed_Txt[v]->text();
    if (w == Ed_Num[v])
        return Ed_Num[v]->text();
    if (w == Ed_Date[v])
        return Ed_Date[v]->Date().toString("dd/MM/yyyy");
    if (w == Ed_Heure[v])
        return Ed_Heure[v]->time().toString("HH:mm").left(5);
    if (w == CB_Enum[v])
        return Info.CodeOfLabel(CB_Enum[v]->currentText());
    return {};
}

void TF_CondNiv3::AddCondition() {
    if (!CurrentGroup) {
        // The first condition starts a group of its own. It stays outside the set until
        // ValidateGroup, and later additions join it through CurrentGroup.
        m_pending = std::make_unique<TListCond>();
        m_pending->Field = Field;
        m_pending->Connector = Rb_GrpOu->isChecked() ? 0 : 1;
        CurrentGroup = m_pending.get();
    }
    auto c = std::make_unique<TSimpleCond>(m_query);
    c->Field = Field;
    c->Operator = CB_Operateur->currentText();
    c->AskAtRunTime = Bt_Question->isChecked();
    if (c->AskAtRunTime)
        c->Question = Memo_Question->toPlainText();
    // A question takes precedence over a relative date. In the relative case the typed controls
    // are not read; AfficheCond later shows the condition's Value1 and Value2 as the date texts.
    if (!c->AskAtRunTime && RelativeMode) {
        c->IsRelative = true;
        c->RelativeSpec = RelativeSpec;
        c->BuildRelativeLabels();
    } else {
        // When a question is asked or a constant stands in for the value, no control is shown and
        // the value is left as it was created.
        if (ShownControl(0))
            c->Value1 = valueOf(0);
        if (ShownControl(1))
            c->Value2 = valueOf(1);
    }
    // A constant is stored as this sign followed by its name, so one named ABC becomes "¤ABC". It
    // is written after the typed values, and so replaces them.
    const QString cst = QString(QChar(0xA4));
    if (Constant1)
        c->Value1 = cst + Constant1->Name;
    if (Constant2)
        c->Value2 = cst + Constant2->Name;
    c->Connector = Rb_CondOu->isChecked() ? 0 : 1;
    CurrentGroup->Conditions.push_back(std::move(c));
    fillConditionRows();
    MajControles(false);
}

// Deletes the selected condition, and its group with it once that is empty. Selected is cleared
// straight after the erase because its object is gone.
void TF_CondNiv3::RemoveCondition() {
    if (!CurrentGroup || !Selected)
        return;
    std::erase_if(CurrentGroup->Conditions, [this](const auto& c) { return c.get() == Selected; });
    Selected = nullptr;
    Bt_Supprimer->setEnabled(false);
    if (CurrentGroup->Conditions.empty()) {
        if (inSet(CurrentGroup))
            std::erase_if(Conditions.Lists, [this](const auto& l) { return l.get() == CurrentGroup; });
        else
            m_pending.reset();
        // The group has just been destroyed, so the pointer is cleared before anything else can
        // use it. If other groups remain, GroupClicked then makes the first one current.
        CurrentGroup = nullptr;
        fillGroupRows();
        ListBoxCond->clear();
        if (!Conditions.Lists.empty()) {
            ListBoxGroupe->setCurrentRow(0);
            GroupClicked(0);
        } else
            Bt_Groupe->setText("Ajouter");
    } else {
        fillConditionRows();
        ListBoxCond->setCurrentRow(0);
        ConditionClicked(0);
    }
    MajControles(false);
}

// Ends the work on the current group. A new group moves into the set, one already there simply
// stays, since it was edited in place, and an empty one is removed. Afterwards no group is
// current, so the next AddCondition starts a new one.
void TF_CondNiv3::ValidateGroup() {
    if (!CurrentGroup)
        return;
    if (CurrentGroup->Conditions.empty()) {
        if (inSet(CurrentGroup))
            std::erase_if(Conditions.Lists, [this](const auto& l) { return l.get() == CurrentGroup; });
        m_pending.reset();
    } else if (!inSet(CurrentGroup) && m_pending) {
        Conditions.Lists.push_back(std::move(m_pending));
    }
    CurrentGroup = nullptr;
    Selected = nullptr;
    ListBoxCond->clear();
    fillGroupRows();
    Bt_Groupe->setText("Ajouter");
    Bt_Supprimer->setEnabled(false);
}

// Also called from code with row 0, hence the range check, which makes it harmless on an empty
// set. It goes on to select the group's first condition, so the controls match the list.
void TF_CondNiv3::GroupClicked(int row) {
    if (row < 0 || row >= int(Conditions.Lists.size()))
        return;
    m_pending.reset();
    CurrentGroup = Conditions.Lists[size_t(row)].get();
    fillConditionRows();
    Bt_Groupe->setText("Modifier");
    if (ListBoxCond->count() > 0) {
        ListBoxCond->setCurrentRow(0);
        ConditionClicked(0);
    }
}

void TF_CondNiv3::ConditionClicked(int row) {
    if (!CurrentGroup || row < 0 || row >= int(CurrentGroup->Conditions.size()))
        return;
    // Points into the group's own object, so it holds only until that condition is erased.
    Selected = CurrentGroup->Conditions[size_t(row)].get();
    Bt_Supprimer->setEnabled(true);
    AfficheCond();
}

void TF_CondNiv3::AfficheCond() {
    if (!Selected)
        return;
    // An operator text that is not in the list gives -1, which is raised to 0 so that the first
    // operator is selected rather than none.
    CB_Operateur->setCurrentIndex(qMax(0, CB_Operateur->findText(Selected->Operator)));
    Bt_Question->setChecked(Selected->AskAtRunTime);
    Memo_Question->setPlainText(Selected->Question);
    RelativeMode = Selected->IsRelative;
    RelativeSpec = Selected->RelativeSpec;
    // Reads the operator, the question box and RelativeMode, so all three must be set before this
    // call.
    ToggleRoutine();
    if (RelativeMode) {
        Ed_DtTxt[0]->setText(Selected->Value1);
        Ed_DtTxt[1]->setText(Selected->Value2);
    } else {
        Ed_Txt[0]->setText(Selected->Value1);
        Ed_Txt[1]->setText(Selected->Value2);
    }
    Bt_Supprimer->setEnabled(true);
}

// Gives one connector to the whole group: with three conditions, "A ou B ou C" becomes "A et B et
// C". Mixed links inside a group are not produced here.
void TF_CondNiv3::SetConditionConnector(int connector) {
    if (CurrentGroup)
        for (auto& c : CurrentGroup->Conditions)
            c->Connector = connector;
    fillConditionRows();
}

void TF_CondNiv3::SetGroupConnector(int connector) {
    for (auto& l : Conditions.Lists)
        l->Connector = connector;
    fillGroupRows();
}

// Rebuilds the rows from the current group, or leaves the list empty when there is none. The first
// row has no link word, since a connector is shown in front of the condition it joins to the one
// before.
void TF_CondNiv3::fillConditionRows() {
    const int keep = ListBoxCond->currentRow();
    ListBoxCond->clear();
    if (!CurrentGroup)
        return;
    bool first = true;
    for (const auto& c : CurrentGroup->Conditions) {
        auto* item = new QListWidgetItem(StyledPlainText(c->DisplayText()), ListBoxCond);
        item->setData(kStyledRole, c->DisplayText());
        item->setData(kLinkRole, first ? QString() : QString(c->Connector == 0 ? "ou" : "et"));
        first = false;
    }
    // Clearing lost the selection, so it is put back if the row still exists. After going from 3
    // rows to 2, an old row 2 is not restored, and RemoveCondition selects row 0 itself.
    if (keep >= 0 && keep < ListBoxCond->count())
        ListBoxCond->setCurrentRow(keep);
}

// Unlike the condition rows, the selection is not restored; a caller that needs one sets it
// afterwards.
void TF_CondNiv3::fillGroupRows() {
    ListBoxGroupe->clear();
    bool first = true;
    for (const auto& l : Conditions.Lists) {
        auto* item = new QListWidgetItem(StyledPlainText(l->DisplayText()), ListBoxGroupe);
        item->setData(kStyledRole, l->DisplayText());
        item->setData(kLinkRole, first ? QString() : QString(l->Connector == 0 ? "ou" : "et"));
        first = false;
    }
}

void TF_CondNiv3::ApplyRelative(const QString& spec, const QString& first, const QString& period,
                                bool withPeriod) {
    // A constant would hide the value controls and replace the date text, so both are dropped
    // first.
    Constant1 = Constant2 = nullptr;
    Ed_DtTxt[1]->clear();
    RelativeMode = true;
    RelativeSpec = spec;
    Ed_DtTxt[0]->setText(first);
    // A period needs two values, so the interval operator is selected before MajControles, which
    // reads it to decide whether the second value stays visible. Without a period the operator is
    // left as it was.
    if (withPeriod) {
        CB_Operateur->setCurrentIndex(6);
        Ed_DtTxt[1]->setText(period);
    }
    MajControles(false);
}

// With the mode off, MajControles swaps the read-only text back for the date control.
void TF_CondNiv3::ClearRelative() {
    RelativeMode = false;
    RelativeSpec.clear();
    MajControles(false);
}

// Lets the user pick one of the field's values and puts it into the control shown now, parsed with
// the same formats valueOf writes. Without a connection there is nothing to list.
void TF_CondNiv3::pickValue(int v) {
    if (!m_cnx)
        return;
    TF_ValPos values(*m_query.Param, m_query.Kind, *m_cnx, this);
    values.ChargeValeurs(Field->Source);
    if (values.exec() != QDialog::Accepted)
        return;
    const QString t = values.Value;
    QWidget* w = ShownControl(v);
    if (w == Ed_Txt[v])
        Ed_Txt[v]->setText(t);
    else if (w == Ed_Num[v])
        Ed_Num[v]->setValue(t.toInt());
    else if (w == Ed_Date[v])
        Ed_Date[v]->SetDate(QDate::fromString(t, "dd/MM/yyyy"));
    else if (w == Ed_Heure[v])
        Ed_Heure[v]->setTime(QTime::fromString(t, "HH:mm"));
    else if (w == CB_Enum[v])
        CB_Enum[v]->setCurrentIndex(CB_Enum[v]->findText(t));
}

void TF_CondNiv3::pickConstant(int v) {
    TF_SelChamp picker(m_query, this);
    picker.Remplir(true, Info.TypeLetter, Info.Format);
    // Leaving the picker without accepting gives null, which removes the constant and brings the
    // typed value back. The pointer is used after the picker is destroyed, so it must refer to
    // data owned elsewhere.
    const TConstanteInfo* c = picker.exec() == QDialog::Accepted ? picker.PickedConstant : nullptr;
    (v == 0 ? Constant1 : Constant2) = c;
    MajControles(false);
}

// The dialog starts from the current spec. Accepting applies its result, code 7 removes the
// relative date, and any other code changes nothing.
void TF_CondNiv3::openDateGenerator() {
    TF_GenDate gen(this);
    gen.ChargeExpression(RelativeSpec);
    const int r = gen.exec();
    if (r == QDialog::Accepted)
        ApplyRelative(gen.ResultSpec, gen.ResultFirst, gen.ResultPeriod, gen.ResultPeriodFlag);
    else if (r == 7)
        ClearRelative();
}

void TF_CondNiv3::pickField() {
    TF_SelChamp picker(m_query, this);
    picker.Remplir(false, {}, 0);
    if (picker.exec() != QDialog::Accepted || !picker.PickedField)
        return;
    // Controls of the old field's kind would otherwise stay visible: going from a text field to a
    // number would show both boxes.
    Grp->HideAll();
    InitChamp(picker.PickedField, Link, false);
    MajControles(true);
    // Comes last because the question box may still be checked, in which case the value controls
    // just shown have to give way to the question again.
    ToggleRoutine();
}

} // namespace querydesk
