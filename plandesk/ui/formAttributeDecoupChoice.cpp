/*
 * Asks how to treat plots that entered or left a division, and gives each answer as a number. The
 * change kind drives everything: setChangeKind() enables the matching groups, and the two getters
 * test the same kind before they look at a button. Showing the dialog puts the default options
 * back.
 */
#include "formAttributeDecoupChoice.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace plandesk {

TfrmAttributeDecoupChoice::TfrmAttributeDecoupChoice(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmAttributeDecoupChoice"));
    setWindowTitle(QStringLiteral("Modification des valeurs"));
    auto* v = new QVBoxLayout(this);
    // Each group is its own set of exclusive options.
    auto group = [&](const QString& title,
                     std::initializer_list<std::pair<QRadioButton**, const char*>> options,
                     std::initializer_list<QString> texts) {
        auto* box = new QGroupBox(this);
        auto* bv = new QVBoxLayout(box);
        auto* label = new QLabel(title, box);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        bv->addWidget(label);
        auto* buttons = new QButtonGroup(box);
        auto text = texts.begin();
        // Options and texts are walked side by side, so texts needs an entry for each option, in
        // the same order.
        for (const auto& [field, name] : options) {
            *field = new QRadioButton(*text++, box);
            (*field)->setObjectName(QString::fromLatin1(name));
            buttons->addButton(*field);
            bv->addWidget(*field);
        }
        v->addWidget(box);
    };
    group(QStringLiteral("De nouveaux emplacements ont été inclus dans le découpage :"),
          {{&rdbAffecter, "rdbAffecter"},
           {&rdbConserver, "rdbConserver"},
           {&rdbEffacer, "rdbEffacer"}},
          {QStringLiteral("Affecter le nom du découpage aux emplacements"),
           QStringLiteral("Conserver le nom d'origine"),
           QStringLiteral("Effacer le nom du découpage")});
    group(QStringLiteral("Des emplacements ont été exclus du découpage :"),
          {{&rdbEffacer2, "rdbEffacer2"}, {&rdbConserver2, "rdbConserver2"}},
          {QStringLiteral("Effacer le nom du découpage"),
           QStringLiteral("Conserver le nom d'origine")});
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    auto* b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(btnOK);
    v->addLayout(b);
    // Ends with 1, the value of QDialog::Accepted.
    connect(btnOK, &QPushButton::clicked, this, [this] { done(1); });
    // Kind 0 disables both groups until the caller sets a real kind.
    setChangeKind(0);
}

void TfrmAttributeDecoupChoice::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The defaults are set here and not in the constructor, so an earlier answer does not carry
    // over to the next showing. Before the first showing no option is checked and both getters
    // return -1.
    rdbAffecter->setChecked(true);
    rdbEffacer2->setChecked(true);
}

void TfrmAttributeDecoupChoice::setChangeKind(int kind) {
    // Only the enabled state follows the kind. A disabled group keeps its checked button, which is
    // why the getters test changeKind themselves.
    changeKind = kind;
    const bool included = kind == 2 || kind == 3;
    const bool excluded = kind == 1 || kind == 3;
    for (QRadioButton* r : {rdbAffecter, rdbConserver, rdbEffacer})
        r->setEnabled(included);
    for (QRadioButton* r : {rdbEffacer2, rdbConserver2})
        r->setEnabled(excluded);
}

// With kind 2 and "Conserver" checked this gives 1, while getExcludedChoice() gives -1.
int TfrmAttributeDecoupChoice::getIncludedChoice() const {
    if (changeKind != 2 && changeKind != 3)
        return -1;
    return rdbEffacer->isChecked()     ? 2
           : rdbConserver->isChecked() ? 1
           : rdbAffecter->isChecked()  ? 0
                                       : -1;
}

// The numbers differ from those of the other group: erase is 1 here and 2 there, keep is 0 here
// and 1 there.
int TfrmAttributeDecoupChoice::getExcludedChoice() const {
    if (changeKind != 1 && changeKind != 3)
        return -1;
    return rdbEffacer2->isChecked() ? 1 : rdbConserver2->isChecked() ? 0 : -1;
}

} // namespace plandesk
