#pragma once
// A string grid that keeps one empty row at the bottom for typing, asks before its current
// cell changes, and reads and writes all its cells as one comma-delimited text.

#include <QTableWidget>
#include <functional>

namespace querydesk {

class TExtStringGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit TExtStringGrid(QWidget* parent = nullptr);

    std::function<void(QObject* sender, int column, int row, bool& cont)> OnCellExit, OnCellEnter;

    void ClearCells();
    int AddRow();
    bool IsRowEmpty(int row) const;
    void DeleteRowsFrom(int row);
    void DeleteIncompleteRows();
    QString AsString();
    void SetAsString(const QString& text);
    QString Cell(int column, int row) const;
    void SetCell(int column, int row, const QString& text);
    // The change of the current cell, asked first; false when refused.
    bool SelectCell(int column, int row);

    int LastColumn = -1, LastRow = -1;
    bool AutoRow = true;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool m_updating = false;
};

// Comma text of the string lists: quoted items when they hold a blank, a control character, a
// comma or a quote (inner quotes doubled); blanks outside quotes also separate when reading.
QString CommaText(const QStringList& items);
QStringList SplitCommaText(const QString& text);

} // namespace querydesk
