// A one-sheet workbook in the old binary spreadsheet layout (BIFF5 records in a "Book" stream of a
// compound document), holding text and number cells by row and column. Text is stored in
// Windows-1252 (characters outside it become "?") and cut at 255 characters, the most a cell of
// that layout holds; a text cell is always plain text, never a formula. Rows and columns count
// from 0; cells beyond row 65535 or column 255 are ignored.
#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <utility>
#include <variant>

namespace reportgen {

class TBiffWorkbook {
public:
    static constexpr int kMaxRows = 65536;
    static constexpr int kMaxColumns = 256;
    static constexpr int kMaxTextLength = 255;

    void SetText(int row, int column, const QString& text);
    void SetNumber(int row, int column, double value);

    // The whole file.
    QByteArray Bytes() const;
    // Writes the file (replacing it); false when it cannot be written.
    bool SaveToFile(const QString& path) const;

private:
    std::map<std::pair<int, int>, std::variant<QByteArray, double>> m_cells;
};

} // namespace reportgen
