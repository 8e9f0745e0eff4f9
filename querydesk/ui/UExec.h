#pragma once
// The SQL view: the current query's statement, copied to the clipboard or the query printed.

#include <QDialog>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace querydesk {

class TF_Exec : public QDialog {
    Q_OBJECT
public:
    explicit TF_Exec(const QString& title, QWidget* parent = nullptr);
    void SetSql(const QString& sql);
    void Bt_ClipBoardClick();
    void Bt_ExecClick();

    QLabel *Lib_Req, *Lib_Sql;
    QPlainTextEdit* MemoSql;
    QPushButton *Bt_ClipBoard, *Bt_Exec, *Bt_Quitter;
    // Prints the query's default document (preview, table only).
    std::function<void()> OnPrint;
};

} // namespace querydesk
