#pragma once
// The raw result of the current query in a grid, its columns titled by the query's fields.

#include "UReqStruct.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QFrame;

namespace ado {
class Connection;
}

namespace querydesk {

struct TProgramState;

class TF_Apercu : public QDialog {
    Q_OBJECT
public:
    TF_Apercu(ado::Connection& connection, const TReqStruct& query, TProgramState& state,
              QWidget* parent = nullptr);
    // False when the statement failed (the error is shown, the grid stays empty).
    bool ShowResult(const QString& sql);
    // The developer's own statement, titled by the result's columns.
    bool Bt_OpenClick();
    // Ctrl+F12 with a click on the top panel: the developer switch turned over, for a
    // developer only.
    void ToggleDeveloper();
    void SizeColumns();

    QFrame* Panel1;
    QPlainTextEdit* MemoSql;
    QPushButton *Button3, *Bt_Open, *Bt_Test;
    QTableWidget* DBGrid1;
    bool F12Down = false;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool fill(const QString& sql, bool fieldTitles);
    void showDeveloper();
    ado::Connection& m_cnx;
    const TReqStruct& m_query;
    TProgramState& m_state;
};

} // namespace querydesk
