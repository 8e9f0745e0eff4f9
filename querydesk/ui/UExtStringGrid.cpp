/*
 * Extends a table widget with text access by column and row, a spare bottom row and a one-line
 * text form of all cells. SelectCell is the path that asks OnCellExit and OnCellEnter before
 * moving. m_updating marks changes made by the class itself, during which SelectCell moves without
 * asking.
 */
#include "UExtStringGrid.h"

#include <QKeyEvent>

namespace querydesk {

// The items a b and x"y become "a b","x""y". An empty item is written as nothing between its
// commas.
QString CommaText(const QStringList& items) {
    QStringList out;
    for (const QString& s : items) {
        const bool quote = std::any_of(s.begin(), s.end(), [](QChar c) {
            return c.unicode() <= ' ' || c == ',' || c == '"';
        });
        out << (quote ? '"' + QString(s).replace("\"", "\"\"") + '"' : s);
    }
    return out.join(',');
}

// Reverses CommaText: a,"b c" d gives the three items a, b c and d. A quote left open runs to the
// end of the text.
QStringList SplitCommaText(const QString& text) {
    QStringList items;
    int i = 0;
    const int n = int(text.size());
    auto skipBlanks = [&] {
        while (i < n && text[i].unicode() <= ' ')
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString item;
        if (text[i] == '"') {
            ++i;
            while (i < n) {
                if (text[i] == '"') {
                    if (i + 1 < n && text[i + 1] == '"') {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            while (i < n && text[i] != ',' && text[i].unicode() > ' ')
                item += text[i++];
        }
        items << item;
        skipBlanks();
        if (i < n && text[i] == ',') {
            ++i;
            skipBlanks();
            // A comma at the very end announces one more, empty item: a, gives a and an empty
            // text.
            if (i >= n)
                items << QString();
        }
    }
    return items;
}

TExtStringGrid::TExtStringGrid(QWidget* parent) : QTableWidget(parent) {
    setRowCount(1);
    setColumnCount(2);
}

QString TExtStringGrid::Cell(int column, int row) const {
    const QTableWidgetItem* it = item(row, column);
    return it ? it->text() : QString();
}

void TExtStringGrid::SetCell(int column, int row, const QString& text) {
    if (QTableWidgetItem* it = item(row, column))
        it->setText(text);
    else
        setItem(row, column, new QTableWidgetItem(text));
}

void TExtStringGrid::ClearCells() {
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (QTableWidgetItem* it = item(r, c))
                it->setText({});
}

int TExtStringGrid::AddRow() {
    insertRow(rowCount());
    return rowCount() - 1;
}

bool TExtStringGrid::IsRowEmpty(int row) const { return Cell(1, row).isEmpty(); }

// Goes from the bottom up, so removing a row does not shift those still to be visited.
void TExtStringGrid::DeleteRowsFrom(int row) {
    setUpdatesEnabled(false);
    for (int r = rowCount() - 1; r >= row && r >= 0; --r)
        removeRow(r);
    setUpdatesEnabled(true);
}

void TExtStringGrid::DeleteIncompleteRows() {
    setUpdatesEnabled(false);
    for (int r = rowCount() - 1; r >= 0; --r)
        for (int c = 0; c < columnCount(); ++c)
            if (Cell(c, r).isEmpty()) {
                removeRow(r);
                break;
            }
    setUpdatesEnabled(true);
}

// Changes the grid too: rows with an empty cell are removed, then the grid is refilled from the
// resulting text, which leaves at least one row.
QString TExtStringGrid::AsString() {
    DeleteIncompleteRows();
    QStringList cells;
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            cells << Cell(c, r);
    const QString text = CommaText(cells);
    SetAsString(text);
    return text;
}

void TExtStringGrid::SetAsString(const QString& text) {
    m_updating = true;
    ClearCells();
    setRowCount(1);
    const QStringList items = text.isEmpty() ? QStringList() : SplitCommaText(text);
    int row = 0, col = 0;
    for (int i = 0; i < items.size(); ++i) {
        SetCell(col, row, items[i]);
        // A row is added only while items remain: five items in two columns make three rows, the
        // last half filled.
        if (++col == columnCount() && i + 1 < items.size()) {
            col = 0;
            row = AddRow();
        } else if (col == columnCount())
            col = 0;
    }
    m_updating = false;
}

// Asks to leave the old cell, then to enter the new one; either callback can refuse, and the
// selection then stays.
bool TExtStringGrid::SelectCell(int column, int row) {
    if (m_updating) {
        setCurrentCell(row, column);
        return true;
    }
    bool cont = true;
    if (OnCellExit)
        OnCellExit(this, LastColumn < 0 ? 0 : LastColumn, LastRow < 0 ? 0 : LastRow, cont);
    if (!cont)
        return false;
    if (OnCellEnter)
        OnCellEnter(this, column, row, cont);
    if (!cont)
        return false;
    LastColumn = column, LastRow = row;
    m_updating = true;
    // With four rows, the last one empty, selecting row 2 removes row 3 and the test below adds it
    // again; selecting row 0 leaves three rows.
    if (AutoRow && row < rowCount() - 1 && IsRowEmpty(rowCount() - 1))
        removeRow(rowCount() - 1);
    setCurrentCell(row, column);
    if (row == rowCount() - 1)
        AddRow();
    m_updating = false;
    return true;
}

void TExtStringGrid::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (currentRow() + 1 < rowCount())
            SelectCell(currentColumn(), currentRow() + 1);
    }
    QTableWidget::keyPressEvent(e);
}

} // namespace querydesk
