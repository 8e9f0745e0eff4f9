/*
 * Shows a query's title and its SQL text in a read-only box. SetSql supplies the text, one button
 * copies it to the clipboard and another calls OnPrint, through which the owner of the dialog does
 * the printing. The dialog runs no query itself.
 */
#include "UExec.h"

#include "URuntime.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace querydesk {

TF_Exec::TF_Exec(const QString& title, QWidget* parent) : QDialog(parent) {
    setObjectName("F_Exec");
    setWindowTitle("Visualisation de la requête");
    resize(560, 380);
    auto* v = new QVBoxLayout(this);
    Lib_Req = new QLabel(title, this);
    QFont f = Lib_Req->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    Lib_Req->setFont(f);
    Lib_Sql = new QLabel("Requête SQL", this);
    MemoSql = new QPlainTextEdit(this);
    // Read-only still lets the user select and copy part of the statement.
    MemoSql->setReadOnly(true);
    MemoSql->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    v->addWidget(Lib_Req);
    v->addWidget(Lib_Sql);
    v->addWidget(MemoSql, 1);
    auto* h = new QHBoxLayout;
    Bt_ClipBoard = new QPushButton("Presse-Papier", this);
    Bt_Exec = new QPushButton("Imprimer", this);
    Bt_Quitter = new QPushButton("Fermer", this);
    h->addStretch();
    h->addWidget(Bt_ClipBoard);
    h->addWidget(Bt_Exec);
    h->addWidget(Bt_Quitter);
    v->addLayout(h);
    connect(Bt_ClipBoard, &QPushButton::clicked, this, &TF_Exec::Bt_ClipBoardClick);
    connect(Bt_Exec, &QPushButton::clicked, this, &TF_Exec::Bt_ExecClick);
    connect(Bt_Quitter, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_Exec::SetSql(const QString& sql) {
    MemoSql->setPlainText(sql);
}

void TF_Exec::Bt_ClipBoardClick() {
    // Takes the whole text from the box, whatever is selected in it.
    QGuiApplication::clipboard()->setText(MemoSql->toPlainText());
    ShowInfo("Presse-Papier", "La requête est dans le Presse-Papier");
}

// Does nothing until the owner has set OnPrint, and leaves the dialog open afterwards.
void TF_Exec::Bt_ExecClick() {
    if (OnPrint)
        OnPrint();
}

} // namespace querydesk
