// Cell borders of a whole table, for the designer's table commands.
#include "RichText.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace richtext {

int TRichText::TableAt(int position) const {
    QTextCursor c(m_document.get());
    // QTextCursor ignores a position out of range and would stay at the start, so it is clamped
    // first.
    c.setPosition(qBound(0, position, CharacterCount()));
    QTextTable* table = c.currentTable();
    if (!table)
        return -1;
    for (int i = 0; i < TableCount(); ++i)
        if (Table(i) == table)
            return i;
    return -1;
}

// Returns false, with nothing changed, when the caret is in no table.
bool FormatTableBorders(TRichText& text, int caret) {
    const int index = text.TableAt(caret);
    if (index < 0)
        return false;
    QTextTable* table = text.Table(index);
    constexpr int unit = 15;
    const int rows = table->rows();
    for (int r = 0; r < rows; ++r) {
        int widths[5] = {1, 2, 2, 2, 1};
        // Adjoining rows give 15 each where they meet, 30 together; the outer rows have no
        // neighbour there, so they take 30 alone.
        if (r == 0)
            widths[0] = 2;
        if (r == rows - 1)
            widths[4] = 2;
        for (int& w : widths)
            w *= unit;
        text.SetRowBorders(index, r, widths);
    }
    return true;
}

} // namespace richtext
