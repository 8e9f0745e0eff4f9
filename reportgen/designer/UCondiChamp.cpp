/*
 * Ties a numbered pair of bound insertpoints in a rich text to a condition stored in the object,
 * and edits that condition in a dialog. The number is the sole link: it stands in the commands and
 * visible texts of both bounds and in the condition's Name. To add a condition, the caller widens
 * the selection, takes a free number, prunes orphaned conditions, runs the dialog, then inserts
 * the bounds and stores a copy of WorkCond. The dialog itself works on WorkCond and does not touch
 * the object or the text.
 */
#include "UCondiChamp.h"

#include "ColorBtn.h"
#include "UGlobals.h"

#include "Dialogs.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace reportgen {

using richtext::InsertPoint;
using richtext::TRichText;

// For name "001" this is the kind character followed by "[Si(001)]". WidenStretch searches the
// text for this string, so it must stay identical to what InsertBounds writes.
QString OpeningBoundText(const QString& name) {
    return QString(QChar(richtext::kBoundKind)) + QStringLiteral("[Si(") + name +
           QStringLiteral(")]");
}

// The trailing space belongs to the closing bound's visible text. WidenStretch trims it for the
// search but counts it when it has to compute the end of the bound.
QString ClosingBoundText(const QString& name) {
    return QString(QChar(richtext::kBoundKind)) + QStringLiteral("[FinSi(") + name +
           QStringLiteral(")] ");
}

// "Si(" also occurs inside "FinSi(", so one search serves both bounds: "[FinSi(012)] " and
// "[Si(012)]" both give "012". The name must be exactly three characters long; a text without
// "Si(" gives an empty name.
QString BoundName(const InsertPoint& point) {
    const int at = point.Visible.indexOf(QStringLiteral("Si("));
    return at < 0 ? QString() : point.Visible.mid(at + 3, 3);
}

// The command decides, not the visible text: a closing bound's command begins with "FinSi - " and
// so fails the prefix test.
bool IsOpeningBound(const InsertPoint& point) {
    return point.Kind == QChar(richtext::kBoundKind) &&
           point.Command.startsWith(QStringLiteral("Si-"), Qt::CaseInsensitive);
}

// Gaps are filled first: with Si-001 and Si-003 in the text the result is "002". A number can
// therefore return after its bounds were erased, which is why stale conditions must be pruned
// before a new one is stored under it.
QString NextConditionName(const TRichText& text) {
    QSet<QString> used;
    for (const InsertPoint& p : text.InsertPoints())
        if (p.Command.startsWith(QStringLiteral("Si-")))
            used.insert(p.Command.mid(3));
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
        if (!used.contains(name))
            return name;
    }
}

TStretch WidenStretch(const TRichText& text, int from, int to) {
    TStretch s{from, to, QString()};
    if (to <= from) {
        // A caret inside an insertpoint would split it: the stretch is the insertpoint.
        const InsertPoint p = text.InsertPointAt(from);
        // A caret at the edge of an insertpoint splits nothing and stays an empty stretch. With a
        // point at 10 of length 5, a caret at 10 returns 10 to 10, while a caret at 12 goes on
        // with 10 to 15; that stretch is not empty, so the recursion goes one level deep.
        if (p.Length == 0 || p.Position >= from)
            return s;
        s.From = p.Position;
        s.To = p.Position + p.Length;
        return WidenStretch(text, s.From, s.To);
    }
    const QList<InsertPoint> points = text.InsertPoints();
    int handledEnd = -1;
    // s.To is read again on each pass because the body can move it to the right, so insertpoints
    // that join the stretch this way are examined too.
    for (int pos = from; pos < s.To; ++pos) {
        if (pos < handledEnd)
            continue;
        const InsertPoint* p = nullptr;
        for (const InsertPoint& q : points)
            if (pos >= q.Position && pos < q.Position + q.Length)
                p = &q;
        if (!p)
            continue;
        // The remaining characters of this insertpoint are skipped, so it is handled once however
        // long it is.
        handledEnd = p->Position + p->Length;
        const QChar kind = p->Kind;
        // The first field met wins. Its name is what stands between the brackets of the command:
        // "[Clients::Nom]@#@x" gives "Clients::Nom".
        if ((kind == u'@' || kind == u'~') && s.DefaultField.isEmpty()) {
            const int open = p->Command.indexOf(u'['), close = p->Command.indexOf(u']');
            if (open >= 0 && close > open)
                s.DefaultField = p->Command.mid(open + 1, close - open - 1);
        }
        if (kind == QChar(richtext::kBoundKind)) {
            // The bound itself is never cut, whether its partner is found or not.
            s.From = qMin(s.From, p->Position);
            s.To = qMax(s.To, p->Position + p->Length);
            const QString name = BoundName(*p);
            if (IsOpeningBound(*p)) {
                // The search text is trimmed so that a closing bound is found even when its final
                // space is missing.
                const int at = text.Find(ClosingBoundText(name).trimmed(), p->Position);
                if (at >= 0) {
                    const InsertPoint closing = text.InsertPointAt(at);
                    // The real length of the closing insertpoint is preferred. If the text found
                    // there is no insertpoint, the end is computed from the length of the bound
                    // text.
                    s.To = qMax(s.To, closing.Length ? closing.Position + closing.Length
                                                     : at + int(ClosingBoundText(name).size()));
                }
            } else {
                // From a closing bound the partner lies to the left, so the start of the stretch
                // moves back to the opening bound and the condition is enclosed whole.
                const int at = text.FindBackward(OpeningBoundText(name), p->Position);
                if (at >= 0)
                    s.From = qMin(s.From, at);
            }
            continue;
        }
        s.From = qMin(s.From, p->Position);
        s.To = qMax(s.To, p->Position + p->Length);
    }
    return s;
}

// The object's list follows the text here: a condition survives if a command equal to "Si-" plus
// its Name exists. A closing bound alone does not keep it. Removed conditions are destroyed, so
// pointers to them must not be held across this call.
void PruneConditions(TObjet& objet, const TRichText& text) {
    QSet<QString> opened;
    for (const InsertPoint& p : text.InsertPoints())
        opened.insert(p.Command);
    auto& conds = objet.Conds;
    conds.erase(std::remove_if(conds.begin(), conds.end(),
                               [&](const std::unique_ptr<TCond>& c) {
                                   return !opened.contains(QStringLiteral("Si-") + c->Name);
                               }),
                conds.end());
}

void InsertBounds(TRichText& text, int from, int to, const QString& name) {
    // Read before either insertion, because afterwards the character at from belongs to a bound.
    const QTextCharFormat attributes = TRichText::WithoutInsertPoint(text.CharAttributesAt(from));
    // The end goes first so that from stays valid: for 5 to 9, inserting at 9 leaves 5 in place,
    // whereas the opening bound would push 9 to the right. With from equal to to, the opening
    // bound pushes the closing one along and the pair still stands in the right order.
    text.InsertInsertPoint(to, QChar(richtext::kBoundKind),
                           QStringLiteral("[FinSi(") + name + QStringLiteral(")] "),
                           QStringLiteral("FinSi - ") + name, attributes);
    text.InsertInsertPoint(from, QChar(richtext::kBoundKind),
                           QStringLiteral("[Si(") + name + QStringLiteral(")]"),
                           QStringLiteral("Si-") + name, attributes);
}

int DeleteBounds(TRichText& text, const QString& name) {
    const QList<InsertPoint> points = text.InsertPoints();
    int deleted = 0;
    // Going from last to first keeps the positions of the list valid: deleting the bound at 20
    // does not move the one at 5.
    for (auto it = points.rbegin(); it != points.rend(); ++it) {
        if (it->Kind != QChar(richtext::kBoundKind))
            continue;
        // Both spellings must match the commands written by InsertBounds, including the spaces
        // around the dash of "FinSi - ".
        if (it->Command != QStringLiteral("Si-") + name &&
            it->Command != QStringLiteral("FinSi - ") + name)
            continue;
        text.DeleteRange(it->Position, it->Position + it->Length);
        ++deleted;
    }
    return deleted;
}

// ---------------------------------------------------------------------------------------------

TFCondiChamp::TFCondiChamp(QWidget* parent, const TDocument& document, const TReportData& data)
    : TFCondi(parent, document, data) {
    // The base dialog is built first and then adapted: controls that make no sense here are
    // hidden, not deleted, so base code can still reach them.
    setObjectName(QStringLiteral("FCondiChamp"));
    setWindowTitle(QStringLiteral("Conditions"));
    // A field condition has no name to type nor target to choose: its pages replace text.
    sa_NomCond->hide();
    for (QLabel* l : findChildren<QLabel*>())
        if (l->text() == QStringLiteral("Nom de la condition :"))
            l->hide();
    for (QWidget* w :
         std::initializer_list<QWidget*>{rb_Cacher, rb_Afficher, rb_Cacher2, rb_Afficher2, rb_Rien,
                                         tv_Action, tv_Alter, lb_Action, lb_Alter})
        w->hide();

    // Relies on the base dialog giving pages 1 and 2 a QVBoxLayout, page 1 for the "Alors" part
    // and page 2 for the "Sinon" part; the cast is not checked.
    auto* thenPage = static_cast<QVBoxLayout*>(Pages->widget(1)->layout());
    auto* g1 = new QGridLayout;
    g1->addWidget(new QLabel(QStringLiteral("Remplacer la sélection par...."), this), 0, 0, 1, 2);
    rb_AlorsChaine = new QRadioButton(QStringLiteral("la Chaîne"), this);
    rb_AlorsChamp = new QRadioButton(QStringLiteral("le Champ"), this);
    auto* thenGroup = new QButtonGroup(this);
    thenGroup->addButton(rb_AlorsChaine);
    thenGroup->addButton(rb_AlorsChamp);
    ed_AlorsChaine = new QLineEdit(this);
    ed_AlorsChaine->setMaxLength(255);
    Ed_ChampAlors = new TChampEdit(this);
    g1->addWidget(rb_AlorsChaine, 1, 0);
    g1->addWidget(ed_AlorsChaine, 1, 1);
    g1->addWidget(rb_AlorsChamp, 2, 0);
    g1->addWidget(Ed_ChampAlors, 2, 1);
    thenPage->insertLayout(0, g1);
    thenPage->addStretch();

    auto* elsePage = static_cast<QVBoxLayout*>(Pages->widget(2)->layout());
    auto* g2 = new QGridLayout;
    rb_SinonRien = new QRadioButton(QStringLiteral("Ne rien faire"), this);
    rb_SinonRemplace = new QRadioButton(QStringLiteral("Remplacer la sélection par...."), this);
    // Radio buttons under one parent exclude each other by default. The two groups on this page
    // keep "do nothing or replace" independent of "string or field".
    auto* elseAction = new QButtonGroup(this);
    elseAction->addButton(rb_SinonRien);
    elseAction->addButton(rb_SinonRemplace);
    rb_SinonChaine = new QRadioButton(QStringLiteral("la Chaîne"), this);
    rb_SinonChamp = new QRadioButton(QStringLiteral("le Champ"), this);
    auto* elseGroup = new QButtonGroup(this);
    elseGroup->addButton(rb_SinonChaine);
    elseGroup->addButton(rb_SinonChamp);
    ed_SinonChaine = new QLineEdit(this);
    ed_SinonChaine->setMaxLength(255);
    Ed_ChampSinon = new TChampEdit(this);
    g2->addWidget(rb_SinonRien, 0, 0, 1, 2);
    g2->addWidget(rb_SinonRemplace, 1, 0, 1, 2);
    g2->addWidget(rb_SinonChaine, 2, 0);
    g2->addWidget(ed_SinonChaine, 2, 1);
    g2->addWidget(rb_SinonChamp, 3, 0);
    g2->addWidget(Ed_ChampSinon, 3, 1);
    elsePage->insertLayout(0, g2);
    elsePage->addStretch();
    // The defaults are set before the signals are connected, so KindsChanged runs once, at the end
    // of the constructor, when all controls exist.
    rb_AlorsChaine->setChecked(true);
    rb_SinonRien->setChecked(true);
    rb_SinonChaine->setChecked(true);

    for (TChampEdit* e : {Ed_ChampAlors, Ed_ChampSinon, Ed_ChampRef, Ed_Champ})
        connect(e, &QLineEdit::textChanged, e, [e](const QString& t) { e->setToolTip(t); });
    // One button of a string/field pair is enough, since its partner's change toggles it as well.
    for (QRadioButton* r : {rb_AlorsChaine, rb_SinonRien, rb_SinonRemplace, rb_SinonChaine})
        connect(r, &QRadioButton::toggled, this, &TFCondiChamp::KindsChanged);
    Ed_ChampRef->OnDropped = nullptr;
    // A dropped field changes the tested field in value mode alone; in the other modes the drop
    // has no further effect here.
    Ed_Champ->OnDropped = [this](const QString& name, int icon) {
        if (rb_Valeur->isChecked())
            SetField(name, icon);
    };
    connect(tv_Champs, &QTreeView::doubleClicked, this, [this](const QModelIndex& i) {
        const QString name = i.data(Qt::UserRole + 1).toString();
        // Branches of the tree and entries without a name are no fields and are ignored.
        if (name.isEmpty() || i.model()->hasChildren(i))
            return;
        Ed_Champ->setText(name);
        if (rb_Valeur->isChecked()) {
            FieldType = i.data(Qt::UserRole + 2).toInt();
            ApplyValueMode();
        }
    });
    // Cuts the connections from this button to the dialog that the base made, so that a click runs
    // ValidateFieldCondition and nothing of the base's own validation.
    disconnect(bt_Valide, nullptr, this, nullptr);
    connect(bt_Valide, &TColorBtn::clicked, this, &TFCondiChamp::ValidateFieldCondition);
    KindsChanged();
}

// Recomputes the enabled states from the radio buttons alone, so it can be called at any time.
// With "Ne rien faire" chosen, all four replacement controls of the else page are off; their texts
// are kept.
void TFCondiChamp::KindsChanged() {
    ed_AlorsChaine->setEnabled(rb_AlorsChaine->isChecked());
    Ed_ChampAlors->setEnabled(!rb_AlorsChaine->isChecked());
    const bool replace = rb_SinonRemplace->isChecked();
    rb_SinonChaine->setEnabled(replace);
    rb_SinonChamp->setEnabled(replace);
    ed_SinonChaine->setEnabled(replace && rb_SinonChaine->isChecked());
    Ed_ChampSinon->setEnabled(replace && !rb_SinonChaine->isChecked());
}

void TFCondiChamp::LoadFieldCondition() {
    // A then-action of 0 marks a new condition. The base load fills the dialog, and the name and
    // the 0 are put back in case it altered them.
    if (WorkCond.ThenAction == 0) {
        const QString name = WorkCond.Name;
        TFCondi::LoadCondition();
        WorkCond.Name = name;
        WorkCond.ThenAction = 0;
        return;
    }
    // The whole condition is saved around the base load, then shown from the copy. Kind 5 is a
    // field; any other kind is shown as a string.
    TCond kept;
    kept.Assign(WorkCond);
    TFCondi::LoadCondition();
    // The base load reads targets; the replacement parts are ours.
    WorkCond.Assign(kept);
    if (kept.ThenKind == 5) {
        rb_AlorsChamp->setChecked(true);
        Ed_ChampAlors->setText(kept.ThenText);
    } else {
        rb_AlorsChaine->setChecked(true);
        ed_AlorsChaine->setText(kept.ThenText);
    }
    if (kept.ElseAction == 0) {
        rb_SinonRien->setChecked(true);
    } else {
        rb_SinonRemplace->setChecked(true);
        if (kept.ElseKind == 5) {
            rb_SinonChamp->setChecked(true);
            Ed_ChampSinon->setText(kept.ElseText);
        } else {
            rb_SinonChaine->setChecked(true);
            ed_SinonChaine->setText(kept.ElseText);
        }
    }
    // Called explicitly because setChecked on a button that is already checked emits no signal.
    KindsChanged();
}

void TFCondiChamp::ValidateFieldCondition() {
    // The dialog stays open, with WorkCond unchanged, until at least one test exists.
    if (li_Tests->count() == 0 || WorkCond.Tests.empty()) {
        dialogs::MessageDlg(QStringLiteral("Vous devez ajouter au moins une condition !"),
                            dialogs::mtWarning, dialogs::MsgDlgButtons{dialogs::mbOK}, 0, this);
        return;
    }
    WorkCond.Operator = rb_Et->isChecked() ? 1 : 0;
    // Any value other than 0 makes LoadFieldCondition treat the condition as an existing one next
    // time; 3 goes with the replacement kinds 4 (string) and 5 (field).
    WorkCond.ThenAction = 3;
    WorkCond.ThenKind = rb_AlorsChaine->isChecked() ? 4 : 5;
    WorkCond.ThenText =
        rb_AlorsChaine->isChecked() ? ed_AlorsChaine->text() : Ed_ChampAlors->text();
    if (rb_SinonRemplace->isChecked()) {
        WorkCond.ElseAction = 3;
        WorkCond.ElseKind = rb_SinonChaine->isChecked() ? 4 : 5;
        WorkCond.ElseText =
            rb_SinonChaine->isChecked() ? ed_SinonChaine->text() : Ed_ChampSinon->text();
    } else {
        // Cleared explicitly, since an edited condition may still carry an else part from before.
        WorkCond.ElseAction = 0;
        WorkCond.ElseKind = 0;
        WorkCond.ElseText.clear();
    }
    accept();
}

} // namespace reportgen
