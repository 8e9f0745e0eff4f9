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
#include <QVBoxLayout>

namespace reportgen {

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

TFGesCondi::TFGesCondi(QWidget* parent, TDocument& document, TReportData& data)
    : QDialog(parent), m_document(document), m_data(data) {
    setObjectName(QStringLiteral("FGesCondi"));
    setWindowTitle(QStringLiteral("Gestion des conditions"));
    auto* h = new QHBoxLayout(this);
    li_Conditions = new QListWidget(this);
    h->addWidget(li_Conditions, 1);
    auto* v = new QVBoxLayout;
    bt_Nouveau = DialogButton(this, QStringLiteral("Nouvelle"), QStringLiteral("AJOUTER"),
                              QStringLiteral("Créer une condition"));
    bt_Dupliquer = DialogButton(this, QStringLiteral("Dupliquer"), QStringLiteral("AJOUTER"),
                                QStringLiteral("Dupliquer la condition sélectionnée"));
    bt_Modifier = DialogButton(this, QStringLiteral("Modifier"), QStringLiteral("MODIFIER"),
                               QStringLiteral("Modifier la condition sélectionnée"));
    bt_Supprimer = DialogButton(this, QStringLiteral("Supprimer"), QStringLiteral("SUPPRIMER"),
                                QStringLiteral("Supprimer la condition sélectionnée"));
    bt_Fermer = DialogButton(this, QStringLiteral("Fermer"), QStringLiteral("VALIDER"),
                             QStringLiteral("Fermer la fenêtre"));
    for (TColorBtn* b : {bt_Nouveau, bt_Dupliquer, bt_Modifier, bt_Supprimer})
        v->addWidget(b);
    v->addStretch();
    v->addWidget(bt_Fermer);
    h->addLayout(v);
    connect(bt_Nouveau, &TColorBtn::clicked, this, &TFGesCondi::NewCondition);
    connect(bt_Dupliquer, &TColorBtn::clicked, this, &TFGesCondi::DuplicateCondition);
    connect(bt_Modifier, &TColorBtn::clicked, this, &TFGesCondi::ModifyCondition);
    connect(bt_Supprimer, &TColorBtn::clicked, this, &TFGesCondi::DeleteCondition);
    connect(bt_Fermer, &TColorBtn::clicked, this, &QDialog::accept);
    connect(li_Conditions, &QListWidget::itemDoubleClicked, this, &TFGesCondi::ModifyCondition);
    resize(460, 320);
    Fill();
}

void TFGesCondi::Fill() {
    const int row = li_Conditions->currentRow();
    li_Conditions->clear();
    for (const auto& c : m_document.GlobalConds)
        li_Conditions->addItem(c->Name);
    li_Conditions->setCurrentRow(std::min(row, li_Conditions->count() - 1));
}

void TFGesCondi::NewCondition() {
    TFCondi editor(this, m_document, m_data);
    if (Globals().Param)
        InitForm(*Globals().Param, &editor);
    editor.WorkCond.Name = NewConditionName(m_document);
    editor.WorkCond.ThenAction = 0;
    editor.LoadCondition();
    if (editor.exec() != QDialog::Accepted)
        return;
    auto c = std::make_unique<TCond>();
    c->Assign(editor.WorkCond);
    m_document.GlobalConds.push_back(std::move(c));
    SetModified(true);
    Fill();
    li_Conditions->setCurrentRow(li_Conditions->count() - 1);
}

void TFGesCondi::DuplicateCondition() {
    const int row = li_Conditions->currentRow();
    if (row < 0 || row >= int(m_document.GlobalConds.size()))
        return;
    auto c = std::make_unique<TCond>();
    c->Assign(*m_document.GlobalConds[row]);
    c->Name = NewConditionName(m_document);
    m_document.GlobalConds.push_back(std::move(c));
    SetModified(true);
    Fill();
    li_Conditions->setCurrentRow(li_Conditions->count() - 1);
}

void TFGesCondi::ModifyCondition() {
    const int row = li_Conditions->currentRow();
    if (row < 0 || row >= int(m_document.GlobalConds.size()))
        return;
    TFCondi editor(this, m_document, m_data);
    if (Globals().Param)
        InitForm(*Globals().Param, &editor);
    editor.WorkCond.Assign(*m_document.GlobalConds[row]);
    editor.LoadCondition();
    if (editor.exec() != QDialog::Accepted)
        return;
    m_document.GlobalConds[row]->Assign(editor.WorkCond);
    SetModified(true);
    Fill();
}

void TFGesCondi::DeleteCondition() {
    const int row = li_Conditions->currentRow();
    if (row < 0 || row >= int(m_document.GlobalConds.size()))
        return;
    if (dialogs::MessageDlg(QStringLiteral("Confirmez-vous la suppression de la condition \"") +
                                m_document.GlobalConds[row]->Name + QStringLiteral("\" ?"),
                            dialogs::mtConfirmation, dialogs::mbYesNo) != dialogs::mrYes)
        return;
    m_document.GlobalConds.erase(m_document.GlobalConds.begin() + row);
    SetModified(true);
    Fill();
}

} // namespace reportgen
