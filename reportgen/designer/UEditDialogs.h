// The object editor's own dialogs on the paragraph or table cell at the caret: paragraph
// properties (alignment, indents, spacing), cell borders, tab stops, bullets and numbering,
// special characters (inserted at once, no OK button) and the new table. Each Execute returns
// true when it changed the text. Lengths are shown in centimetres; the document is laid out at
// the editor's resolution (dpi).
#pragma once

#include <QDialog>

class QTextEdit;

namespace reportgen {

bool ExecuteParagraphDialog(QTextEdit* editor, double dpi);
bool ExecuteBorderDialog(QTextEdit* editor, double dpi);
bool ExecuteTabDialog(QTextEdit* editor, double dpi);
bool ExecuteBulletDialog(QTextEdit* editor, double dpi);
bool ExecuteTableDialog(QTextEdit* editor);
// Non-modal: each click inserts its character at the caret; onInserted follows each one.
QDialog* ShowSymbolDialog(QTextEdit* editor, std::function<void()> onInserted);

} // namespace reportgen
