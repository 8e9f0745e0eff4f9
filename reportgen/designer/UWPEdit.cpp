/*
 * Edits a rich text whose QTextDocument is shared between m_text and the QTextEdit, so typing
 * changes m_text directly. Characters of an insertpoint carry the InsertPointTag property; in
 * design mode, keys that would change one are withheld and passed to OnChangeAttempt instead.
 * Screen layout uses a one-pixel image as its paint device, which sets resolution and zoom without
 * touching the fonts of the text. Spelling goes through TSpellChecker::Instance, from the context
 * menu or from TFOrthographe, which walks the document from m_from and uses the editor's selection
 * as the current word.
 */
#include "UWPEdit.h"

#include "USpell.h"

#include "Dialogs.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace reportgen {
namespace {

// Written by createMimeDataFromSelection and looked up by insertFromMimeData; both must use the
// same name, or a paste falls back to the ordinary formats and skips the renumbering of fields.
const QString kFragmentMime = QStringLiteral("application/x-kalmora-rtf-fragment");

// Keys that keyPressEvent lets through although the selection holds a condition bound.
bool IsNavigationKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

// True for keys that change the text. Paste and Cut are tested before the modifiers, because
// Ctrl+V would otherwise be dismissed with the other Ctrl shortcuts. Shift is not in the mask, so
// capitals count as typing.
bool IsEditingKey(QKeyEvent* e) {
    const int key = e->key();
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_Return ||
        key == Qt::Key_Enter || key == Qt::Key_Tab)
        return true;
    if (e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut))
        return true;
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QString text = e->text();
    return !text.isEmpty() && text[0].isPrint();
}

} // namespace

TWPEdit::TWPEdit(QWidget* parent) : QTextEdit(parent) {
    setObjectName(QStringLiteral("WPEdit"));
    // The editor works on the document inside m_text, not on a copy; m_text therefore sees every
    // edit at once.
    setDocument(&m_text.Document());
    setAcceptRichText(true);
    // Tab types a tab into the text, which is why IsEditingKey lists it.
    setTabChangesFocus(false);
    m_highlighter = new TSpellHighlighter(document());
    Relayout();
}

TWPEdit::~TWPEdit() {
    // The document belongs to the rich text: the highlighter goes first.
    delete m_highlighter;
    m_highlighter = nullptr;
}

void TWPEdit::LoadRtf(const QByteArray& rtf) {
    m_text.SetRtf(rtf);
    // Otherwise an undo could lead back into the content before the load.
    document()->clearUndoRedoStacks();
    // The highlighter follows the new content by itself.
    Relayout();
    moveCursor(QTextCursor::Start);
    // Both flags are cleared at the end, since the steps above change the document themselves.
    document()->setModified(false);
    m_modified = false;
}

QByteArray TWPEdit::Rtf() const {
    // A copy is laid out in twips again: the editor's document is laid out on screen.
    richtext::TRichText copy(m_text);
    copy.SetPageWidth(m_pageWidth);
    return copy.Rtf();
}

double TWPEdit::DotsPerInch() const {
    // 96 at a zoom of 100, 144 at 150.
    return 96.0 * m_zoom / 100.0;
}

// Needed after any change of zoom, page width or wrap. The layout keeps a pointer to m_device,
// which is why the image is a member and not a local. A metre holds 1 / 0.0254 inches, so 96 dpi
// gives 3780 dots per metre.
void TWPEdit::Relayout() {
    const double dpi = DotsPerInch();
    m_device = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
    m_device.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    m_device.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    document()->documentLayout()->setPaintDevice(&m_device);
    setLineWrapMode(m_wrap ? QTextEdit::FixedPixelWidth : QTextEdit::NoWrap);
    // A twip is 1/1440 inch: 7200 twips are 480 pixels at 96 dpi and 960 at a zoom of 200. The
    // floor of 8 keeps a tiny page width from wrapping at zero. Without wrap the value has no
    // effect.
    setLineWrapColumnOrWidth(qMax(8, int(std::lround(m_pageWidth * dpi / 1440.0))));
    viewport()->update();
}

void TWPEdit::SetPageWidth(int twips) {
    m_pageWidth = qMax(1, twips);
    // m_text takes the width first, then Relayout puts the screen device and the wrap width in
    // place.
    m_text.SetPageWidth(m_pageWidth);
    Relayout();
}

void TWPEdit::SetWordWrap(bool wrap) {
    m_wrap = wrap;
    Relayout();
}

void TWPEdit::SetZoom(int percent) {
    // Out-of-range values are clamped, so 500 becomes 400. Zoom changes the device resolution
    // alone; font sizes in the document, and so the RTF, stay as they are.
    m_zoom = qBound(25, percent, 400);
    Relayout();
}

void TWPEdit::SetShowParagraphMarks(bool on) {
    // Starts from the current option so that its other settings, such as the tab stops, survive.
    QTextOption option = document()->defaultTextOption();
    auto flags = option.flags();
    flags.setFlag(QTextOption::ShowLineAndParagraphSeparators, on);
    flags.setFlag(QTextOption::ShowTabsAndSpaces, on);
    option.setFlags(flags);
    document()->setDefaultTextOption(option);
}

void TWPEdit::SetDesignMode(bool on) {
    m_designMode = on;
    m_highlighter->ShowKinds = on;
    // The highlighter does not notice a change of its public field; the formats are redrawn on
    // this call. m_designMode itself decides whether keys and pastes respect the insertpoints.
    m_highlighter->rehighlight();
}

void TWPEdit::SetLiveSpelling(bool on) {
    // Spares a pass over the whole document when nothing changes.
    if (m_highlighter->LiveSpelling == on)
        return;
    m_highlighter->LiveSpelling = on;
    m_highlighter->rehighlight();
}

bool TWPEdit::LiveSpelling() const {
    return m_highlighter->LiveSpelling;
}

// Two flags, because the document clears its own when undo returns to the unmodified state;
// m_modified stays set until SetModified(false) or a load.
bool TWPEdit::Modified() const {
    return m_modified || document()->isModified();
}

void TWPEdit::SetModified(bool on) {
    m_modified = on;
    if (!on)
        document()->setModified(false);
}

// charFormat() is the format of the character before the caret, so right after an insertpoint it
// still holds the tag. A selection is left alone.
void TWPEdit::PlainCaretFormat() {
    const QTextCursor c = textCursor();
    if (c.hasSelection() || !c.charFormat().hasProperty(richtext::InsertPointTag))
        return;
    // Text typed after an insertpoint must not become part of it.
    setCurrentCharFormat(richtext::TRichText::WithoutInsertPoint(c.charFormat()));
}

// Inserts at the start of the selection without replacing the selected text. Returns the tag of
// the new insertpoint.
int TWPEdit::InsertPointAtCaret(QChar kind, const QString& visible, const QString& command) {
    QTextCursor c = textCursor();
    const int at = c.selectionStart();
    c.clearSelection();
    const QTextCharFormat attributes = richtext::TRichText::WithoutInsertPoint(c.charFormat());
    const int tag = m_text.InsertInsertPoint(at, kind, visible, command, attributes);
    // Past the type character and the visible text: at 10 with "Nom" the caret goes to 10 + 1 + 3
    // = 14.
    c.setPosition(at + 1 + int(visible.size()));
    setTextCursor(c);
    // Must follow setTextCursor, which takes the format over from the neighbouring text, tag
    // included.
    setCurrentCharFormat(attributes);
    m_modified = true;
    return tag;
}

void TWPEdit::TypeText(const QString& text) {
    // insertPlainText does not pass through keyPressEvent, so the caret format is prepared here.
    PlainCaretFormat();
    insertPlainText(text);
}

// The insertpoint the key would alter; a Length of 0 means none. With a selection the key plays no
// part and the first insertpoint listed that overlaps it is returned.
richtext::InsertPoint TWPEdit::AffectedInsertPoint(int key) const {
    const QTextCursor c = textCursor();
    if (c.hasSelection()) {
        const int from = c.selectionStart(), to = c.selectionEnd();
        // Most selections hold none: look at the formats before listing them.
        bool any = false;
        QTextCursor probe(document());
        for (int p = from; p < to && !any; ++p)
            any = m_text.CharAttributesAt(p).hasProperty(richtext::InsertPointTag);
        if (!any)
            return {};
        for (const richtext::InsertPoint& p : m_text.InsertPoints())
            if (p.Position < to && from < p.Position + p.Length)
                return p;
        return {};
    }
    const int pos = c.position();
    // Backspace hits the character before the caret, other keys are judged by the one after it.
    // For an insertpoint at 10 to 13, Backspace at 14 and Delete at 10 touch it, and so does a
    // letter at 12. A letter at 10 or 14 does not.
    int at = pos;
    if (key == Qt::Key_Backspace)
        at = pos - 1;
    // Backspace at the start of the document gives -1.
    if (at < 0 || !m_text.CharAttributesAt(at).hasProperty(richtext::InsertPointTag))
        return {};
    const richtext::InsertPoint p = m_text.InsertPointAt(at);
    // Typing right before the type character leaves the insertpoint whole.
    if (key != Qt::Key_Backspace && key != Qt::Key_Delete && p.Position >= pos)
        return {};
    return p;
}

// Recognises condition bounds by their text: the bound's type character followed by "[Si(" or
// "[FinSi(".
bool TWPEdit::SelectionHoldsBound() const {
    const QString selected = textCursor().selectedText();
    const QString bound = QString(QChar(richtext::kBoundKind));
    return selected.contains(bound + QStringLiteral("[Si(")) ||
           selected.contains(bound + QStringLiteral("[FinSi("));
}

void TWPEdit::keyPressEvent(QKeyEvent* e) {
    // Comes first and applies outside design mode too, so a selection with condition bounds never
    // reaches the insertpoint test below.
    if (textCursor().hasSelection() && !IsNavigationKey(e->key()) && SelectionHoldsBound()) {
        dialogs::MessageDlg(QStringLiteral("Veuillez supprimer les conditions\navant de supprimer "
                                           "le texte."),
                            dialogs::mtWarning, dialogs::MsgDlgButtons{dialogs::mbOK}, 0, this);
        return;
    }
    if (m_designMode && IsEditingKey(e)) {
        const richtext::InsertPoint p = AffectedInsertPoint(e->key());
        // The key is dropped even when no OnChangeAttempt is set: in design mode an insertpoint is
        // changed by its handler, not by typing.
        if (p.Length > 0) {
            if (OnChangeAttempt)
                OnChangeAttempt(p, e->key());
            return;
        }
    }
    if (IsEditingKey(e))
        PlainCaretFormat();
    QTextEdit::keyPressEvent(e);
}

// Copies carry the RTF of the selection as well: a paste in an object editor keeps its fields.
QMimeData* TWPEdit::createMimeDataFromSelection() const {
    // The editor's own mime data lists a fixed set of formats: ours goes on a plain copy.
    std::unique_ptr<QMimeData> base(QTextEdit::createMimeDataFromSelection());
    auto* mime = new QMimeData;
    mime->setText(base->text());
    mime->setHtml(base->html());
    // WriteRtf works on a whole document, so the selection goes into a temporary one. The fragment
    // keeps its character formats and with them the insertpoint properties.
    QTextDocument part;
    QTextCursor(&part).insertFragment(textCursor().selection());
    mime->setData(kFragmentMime, richtext::WriteRtf(part));
    return mime;
}

// Moving a selection that holds insertpoints would delete them where they were.
void TWPEdit::dragEnterEvent(QDragEnterEvent* event) {
    if (m_designMode && event->source() == this && AffectedInsertPoint(Qt::Key_V).Length > 0) {
        event->ignore();
        return;
    }
    QTextEdit::dragEnterEvent(event);
}

void TWPEdit::dragMoveEvent(QDragMoveEvent* event) {
    if (m_designMode && event->source() == this && AffectedInsertPoint(Qt::Key_V).Length > 0) {
        event->ignore();
        return;
    }
    QTextEdit::dragMoveEvent(event);
}

void TWPEdit::insertFromMimeData(const QMimeData* source) {
    // Ctrl+V is already caught in keyPressEvent; this covers pastes that arrive without a key,
    // such as from the context menu.
    if (m_designMode && AffectedInsertPoint(Qt::Key_V).Length > 0)
        return;
    PlainCaretFormat();
    if (!source->hasFormat(kFragmentMime)) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    QTextDocument part;
    richtext::ReadRtf(part, source->data(kFragmentMime));
    // Numbering continues after the highest tag in use: with tags 3 and 7 present, the pasted
    // fields become 8 and 9. A repeated tag would tie the copy to the original.
    int tag = 0;
    for (const richtext::InsertPoint& p : m_text.InsertPoints())
        tag = qMax(tag, p.Tag);
    // The same bytes read a second time, to list the insertpoints. Their positions hold in part
    // during the whole loop, because it changes formats and never the length of the text.
    richtext::TRichText probe;
    probe.SetRtf(source->data(kFragmentMime));
    for (const richtext::InsertPoint& p : probe.InsertPoints()) {
        QTextCursor c(&part);
        c.setPosition(p.Position);
        c.setPosition(p.Position + p.Length, QTextCursor::KeepAnchor);
        const bool field = p.Kind == u'@' || p.Kind == u'~' || p.Kind == u'+' || p.Kind == u'*';
        if (field) {
            // A field pasted is a field of its own.
            QTextCharFormat f;
            // Merging a format that holds nothing but the tag leaves the font and the other
            // properties of the field as they were.
            f.setProperty(richtext::InsertPointTag, ++tag);
            c.mergeCharFormat(f);
        } else {
            // Condition bounds and script fields belong to one condition or script: a copy
            // of them is plain text.
            c.setCharFormat(
                richtext::TRichText::WithoutInsertPoint(probe.CharAttributesAt(p.Position)));
        }
    }
    // Replaces the selection, if there is one.
    textCursor().insertFragment(QTextDocumentFragment(&part));
    m_modified = true;
}

void TWPEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    const int pos = cursorForPosition(event->position().toPoint()).position();
    if (m_designMode && OnChangeAttempt) {
        // The click resolves to a gap between two characters, so both neighbours are tried.
        for (int at : {pos, pos - 1}) {
            if (at < 0 || !m_text.CharAttributesAt(at).hasProperty(richtext::InsertPointTag))
                continue;
            const richtext::InsertPoint p = m_text.InsertPointAt(at);
            // Only gaps inside count: for an insertpoint at 10 with Length 4 these are 11 to 13. A
            // double click at either outer edge selects a word as usual.
            if (p.Length > 0 && pos > p.Position && pos <= p.Position + p.Length - 1) {
                QTextCursor c = textCursor();
                c.setPosition(p.Position + 1);
                setTextCursor(c);
                // Key 0 tells the handler that no key was pressed.
                OnChangeAttempt(p, 0);
                return;
            }
        }
    }
    QTextEdit::mouseDoubleClickEvent(event);
}

void TWPEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu(event->pos());
    QTextCursor at = cursorForPosition(event->pos());
    const QTextBlock block = at.block();
    // Words() counts from the start of the block, the cursor from the start of the document.
    const int inBlock = at.position() - block.position();
    if (LiveSpelling() && !block.text().startsWith(u'[')) {
        for (const auto& w : TSpellChecker::Words(block.text())) {
            // The right end is included, so a click just behind the last letter still finds the
            // word.
            if (inBlock < w.first || inBlock > w.first + w.second)
                continue;
            const QString word = block.text().mid(w.first, w.second);
            TSpellChecker& checker = TSpellChecker::Instance();
            // The word under the click is found, so the search stops even when there is nothing to
            // correct.
            if (checker.Check(word) || m_text.IsProtected(block.position() + w.first))
                break;
            QTextCursor c(document());
            c.setPosition(block.position() + w.first);
            c.setPosition(block.position() + w.first + w.second, QTextCursor::KeepAnchor);
            // Entries are inserted before the first standard action, which puts them at the top in
            // the order they are added.
            QAction* first = menu->actions().value(0);
            const QStringList suggestions = checker.Suggest(word).mid(0, 6);
            for (const QString& s : suggestions) {
                QAction* a = new QAction(s, menu);
                // The cursor is captured by value with the word selected, so insertText replaces
                // it; mutable because insertText modifies the cursor.
                connect(a, &QAction::triggered, this, [this, c, s]() mutable {
                    c.insertText(s);
                    m_modified = true;
                });
                menu->insertAction(first, a);
            }
            // Captures by reference, which holds because it is called only within this method; run
            // is copied into the connection.
            auto add = [&](const QString& caption, std::function<void()> run) {
                QAction* a = new QAction(caption, menu);
                connect(a, &QAction::triggered, this, run);
                menu->insertAction(first, a);
            };
            add(QStringLiteral("Ignorer"), [this, word] {
                TSpellChecker::Instance().IgnoreAll(word);
                m_highlighter->rehighlight();
            });
            add(QStringLiteral("Ignorer tout"), [this, word] {
                TSpellChecker::Instance().IgnoreAll(word);
                m_highlighter->rehighlight();
            });
            add(QStringLiteral("Ajouter"), [this, word] {
                TSpellChecker::Instance().Add(word);
                m_highlighter->rehighlight();
            });
            // Offered only with suggestions, since the action takes the first one.
            if (!suggestions.isEmpty())
                add(QStringLiteral("Correction automatique"), [this, word, suggestions] {
                    // Every occurrence outside the insertpoints takes the first suggestion.
                    QTextCursor f(document());
                    // Each find resumes from the cursor of the last match. After insertText that
                    // cursor stands behind the new word, so a replacement is not searched again; a
                    // null cursor ends the loop.
                    while (!(f = document()->find(word, f,
                                                  QTextDocument::FindWholeWords |
                                                      QTextDocument::FindCaseSensitively))
                                .isNull())
                        if (!m_text.IsProtected(f.selectionStart()))
                            f.insertText(suggestions.first());
                    m_modified = true;
                });
            add(QStringLiteral("Orthographe..."), [this] { CheckSpelling(); });
            menu->insertSeparator(first);
            break;
        }
    }
    // exec blocks until the menu closes, so it can be deleted right after.
    menu->exec(event->globalPos());
    delete menu;
}

void TWPEdit::CheckSpelling() {
    auto* dialog = new TFOrthographe(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The first search runs before the dialog appears, which is therefore shown only if a misspelt
    // word was found.
    if (dialog->Next())
        dialog->show();
    else
        dialog->deleteLater();
}

// ---------------------------------------------------------------------------------------------

TFOrthographe::TFOrthographe(TWPEdit* editor) : QDialog(editor), m_editor(editor) {
    setObjectName(QStringLiteral("FOrthographe"));
    setWindowTitle(QStringLiteral("Orthographe"));
    setModal(false);
    auto* h = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Mot inconnu :"), this));
    edMot = new QLineEdit(this);
    left->addWidget(edMot);
    left->addWidget(new QLabel(QStringLiteral("Suggestions :"), this));
    liSuggestions = new QListWidget(this);
    left->addWidget(liSuggestions);
    h->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    btRemplacer = new QPushButton(QStringLiteral("Remplacer"), this);
    btIgnorer = new QPushButton(QStringLiteral("Ignorer"), this);
    btIgnorerTout = new QPushButton(QStringLiteral("Ignorer tout"), this);
    btAjouter = new QPushButton(QStringLiteral("Ajouter"), this);
    btFermer = new QPushButton(QStringLiteral("Fermer"), this);
    for (QPushButton* b : {btRemplacer, btIgnorer, btIgnorerTout, btAjouter})
        right->addWidget(b);
    right->addStretch();
    right->addWidget(btFermer);
    h->addLayout(right);
    // Picking a suggestion copies it into edMot, and "Remplacer" inserts what edMot holds, picked
    // or typed.
    connect(liSuggestions, &QListWidget::currentTextChanged, edMot, &QLineEdit::setText);
    connect(btRemplacer, &QPushButton::clicked, this, [this] {
        QTextCursor c = m_editor->textCursor();
        // The dialog is not modal, so the user may have dropped the selection made by Next.
        // Nothing is replaced then and the search just goes on.
        if (c.hasSelection()) {
            c.insertText(edMot->text());
            m_editor->SetModified(true);
            // Continues behind the replacement, which is not checked itself.
            m_from = c.position();
        }
        Next();
    });
    connect(btIgnorer, &QPushButton::clicked, this, [this] {
        // Skips this occurrence without remembering the word; a later one is reported again.
        m_from = m_editor->textCursor().selectionEnd();
        Next();
    });
    connect(btIgnorerTout, &QPushButton::clicked, this, [this] {
        TSpellChecker::Instance().IgnoreAll(m_editor->textCursor().selectedText());
        // The word list has changed but not the text, so the underlines need an explicit refresh.
        m_editor->Highlighter()->rehighlight();
        Next();
    });
    connect(btAjouter, &QPushButton::clicked, this, [this] {
        TSpellChecker::Instance().Add(m_editor->textCursor().selectedText());
        m_editor->Highlighter()->rehighlight();
        Next();
    });
    connect(btFermer, &QPushButton::clicked, this, &QDialog::close);
    // The check runs from the caret or the start of the selection to the end of the document and
    // does not wrap round.
    m_from = editor->textCursor().selectionStart();
    // Placed beside the editor's window so that the selected word stays in sight.
    if (QWidget* w = editor->window())
        move(w->geometry().topRight() + QPoint(8, 0));
}

// Finds the next misspelt word from m_from on and selects it in the editor, where the buttons read
// it back. Returns true with one word shown, or false after the closing message at the end of the
// text.
bool TFOrthographe::Next() {
    QTextDocument* doc = m_editor->document();
    // Attached to no document: it serves for Misspelt alone and draws nothing.
    TSpellHighlighter probe(nullptr);
    probe.Checker = &TSpellChecker::Instance();
    for (QTextBlock b = doc->findBlock(m_from); b.isValid(); b = b.next()) {
        // Ranges of the insertpoints relative to the block, as Misspelt expects: a fragment at 120
        // in a block at 100 is entered at 20.
        QList<QPair<int, int>> skip;
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().hasProperty(richtext::InsertPointTag))
                skip.append({it.fragment().position() - b.position(), it.fragment().length()});
        for (const auto& w : probe.Misspelt(b.text(), skip)) {
            // The first block is scanned from its beginning, so words before m_from turn up again
            // and are passed over.
            if (b.position() + w.first < m_from)
                continue;
            QTextCursor c(doc);
            c.setPosition(b.position() + w.first);
            c.setPosition(b.position() + w.first + w.second, QTextCursor::KeepAnchor);
            m_editor->setTextCursor(c);
            m_from = c.selectionEnd();
            const QString word = c.selectedText();
            liSuggestions->clear();
            liSuggestions->addItems(TSpellChecker::Instance().Suggest(word));
            // Set after the list is filled, because a change of its current row also writes into
            // edMot. Without suggestions the word itself is offered for correction.
            edMot->setText(liSuggestions->count() ? liSuggestions->item(0)->text() : word);
            return true;
        }
    }
    dialogs::MessageDlg(QStringLiteral("La vérification orthographique est terminée."),
                        dialogs::mtInformation, dialogs::MsgDlgButtons{dialogs::mbOK}, 0, this);
    close();
    return false;
}

} // namespace reportgen
