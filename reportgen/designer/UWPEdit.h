// The object editor's text control: a QTextEdit on the document of a rich text (the RTF model of
// the report), laid out on screen at a zoom, with protected insertpoints. A key that would
// change an insertpoint (typing inside it or over a selection that holds it, Backspace, Delete,
// cutting or pasting) is not applied but reported through OnChangeAttempt with the insertpoint
// and the key; outside design mode insertpoints are plain text. While text is selected, a key
// that would change a selection holding a condition bound is refused with a warning.
#pragma once

#include "RichText.h"

#include <QDialog>
#include <QImage>
#include <QTextEdit>

#include <functional>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace reportgen {

class TSpellHighlighter;

class TWPEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit TWPEdit(QWidget* parent = nullptr);
    ~TWPEdit() override;

    richtext::TRichText& Text() { return m_text; }
    // Loads the RTF text (the undo history starts afresh).
    void LoadRtf(const QByteArray& rtf);
    // The RTF text laid out in twips, as the report stores it.
    QByteArray Rtf() const;

    // Width of the object in twips: the lines wrap there unless word wrap is off.
    void SetPageWidth(int twips);
    int PageWidth() const { return m_pageWidth; }
    void SetWordWrap(bool wrap);
    void SetZoom(int percent);
    int Zoom() const { return m_zoom; }
    double DotsPerInch() const;
    void SetShowParagraphMarks(bool on);

    // Design mode: insertpoints are protected and their type characters drawn.
    void SetDesignMode(bool on);
    bool DesignMode() const { return m_designMode; }
    void SetLiveSpelling(bool on);
    bool LiveSpelling() const;
    TSpellHighlighter* Highlighter() const { return m_highlighter; }

    std::function<void(const richtext::InsertPoint& point, int key)> OnChangeAttempt;

    // Inserts an insertpoint at the caret in the caret's attributes; the caret ends after it.
    int InsertPointAtCaret(QChar kind, const QString& visible, const QString& command);
    // Types text at the caret as the keyboard would.
    void TypeText(const QString& text);
    // The insertpoint a key at the caret would change; Length 0 when none.
    richtext::InsertPoint AffectedInsertPoint(int key) const;
    // True when the selected text holds a condition bound.
    bool SelectionHoldsBound() const;

    // The editor's own modified flag: the text's, or set by a command.
    bool Modified() const;
    void SetModified(bool on);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    // Opens the non-modal check dialog from the caret.
    void CheckSpelling();

private:
    void Relayout();
    void PlainCaretFormat();
    richtext::TRichText m_text;
    TSpellHighlighter* m_highlighter = nullptr;
    int m_pageWidth = 11906;
    int m_zoom = 100;
    bool m_wrap = true;
    bool m_designMode = true;
    bool m_modified = false;
    QImage m_device;
};

// The non-modal check dialog: the next misspelt word from the caret with its suggestions.
class TFOrthographe : public QDialog {
    Q_OBJECT
public:
    explicit TFOrthographe(TWPEdit* editor);
    QLineEdit* edMot;
    QListWidget* liSuggestions;
    QPushButton *btRemplacer, *btIgnorer, *btIgnorerTout, *btAjouter, *btFermer;
    // Selects the next misspelt word; false (with the end message) when none remains.
    bool Next();

private:
    TWPEdit* m_editor;
    int m_from = 0;
};

} // namespace reportgen
