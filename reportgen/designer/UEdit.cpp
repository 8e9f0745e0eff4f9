/*
 * Runs the modal rich text editor for a report object, or for a bare RTF text without an object.
 * EditTexteObjet copies the object, loads its RTF into WPEdit, runs the dialog, then stores the
 * new RTF or restores the copy. The copy is needed because the commands change the object's
 * conditions and scripts directly while the dialog is open. Insertpoints in the text stand for
 * fields, scripts and condition bounds; an attempt to change one arrives in ChangeAttempt, which
 * passes its tag to the matching handler. Positions shift with edits, so handlers look
 * insertpoints up again by tag.
 */
#include "UEdit.h"

#include "Ruler.h"
#include "UChamps.h"
#include "UCondiChamp.h"
#include "UDesignerForms.h"
#include "UEditDialogs.h"
#include "UFPwd.h"
#include "UFScriptEdit.h"
#include "UGlobals.h"
#include "ULocalizer.h"
#include "UObjControls.h"
#include "UObjetXml.h"
#include "UOptions.h"
#include "UParam.h"
#include "USpell.h"
#include "UTailleCol.h"
#include "UWPEdit.h"

#include "Dialogs.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMainWindow>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QTextTable>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace reportgen {

using richtext::InsertPoint;

namespace {

// The four kinds that FieldOpen handles; '*' is the one whose field comes from the global list.
bool IsFieldKind(QChar kind) {
    return kind == u'@' || kind == u'~' || kind == u'+' || kind == u'*';
}

// An unknown tag gives a default InsertPoint, which callers recognise by a Length of 0. They need
// that check because the insertpoint may have gone since the tag was read.
InsertPoint PointOfTag(const richtext::TRichText& text, int tag) {
    for (const InsertPoint& p : text.InsertPoints())
        if (p.Tag == tag)
            return p;
    return {};
}

// Any answer other than Yes counts as a refusal, so callers may go ahead on true without looking
// further.
bool Ask(QWidget* parent, const QString& question) {
    return dialogs::MessageDlg(question, dialogs::mtConfirmation, dialogs::mbYesNo, 0, parent) ==
           dialogs::mrYes;
}

// A tool bar shows or hides its widgets through their actions.
void ShowOnBar(QWidget* w, bool on) {
    if (auto* bar = qobject_cast<QToolBar*>(w->parentWidget()))
        for (QAction* a : bar->actions())
            if (bar->widgetForAction(a) == w) {
                a->setVisible(on);
                return;
            }
    // Reached when the widget's parent is no tool bar, or when no action of the bar holds the
    // widget.
    w->setVisible(on);
}

void Error(QWidget* parent, const QString& text) {
    dialogs::MessageDlg(text, dialogs::mtError, dialogs::MsgDlgButtons{dialogs::mbOK}, 0, parent);
}

} // namespace

// objet and section may be null, as in EditMergedText; the condition and script commands then
// return at once. The form is built in full here, but the text comes later through LoadRtf and
// SetPageWidth, before exec.
TFEdit::TFEdit(QWidget* parent, const TParam& param, TObjet* objet, const TSection* section,
               TReportData& data, const St_Options& options)
    : QDialog(parent), m_param(param), m_objet(objet), m_section(section), m_data(data),
      m_options(options) {
    setObjectName(QStringLiteral("FEdit"));
    setWindowTitle(QStringLiteral("Editeur d'objet"));
    resize(980, 640);
    InitForm(param, this);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    root->setSpacing(2);
    WPEdit = new TWPEdit(this);
    BuildToolbars();
    // The tool bars live in a main window of their own: on a narrow screen what does not fit
    // goes behind their extension button, which opens them downwards over the text.
    auto* frame = new QMainWindow(nullptr, Qt::Widget);
    // QMainWindow adds the window flag in its constructor. Setting the parent afterwards clears
    // it, so the frame is embedded in the dialog as an ordinary child.
    frame->setParent(this);
    frame->setObjectName(QStringLiteral("EditFrame"));
    root->addWidget(frame, 1);
    frame->addToolBar(Qt::TopToolBarArea, Pnl_Tools);
    // The break puts the formatting bar on a row of its own below the command bar.
    frame->addToolBarBreak(Qt::TopToolBarArea);
    frame->addToolBar(Qt::TopToolBarArea, WPToolBar);
    auto* centre = new QWidget(frame);
    frame->setCentralWidget(centre);
    auto* grid = new QGridLayout(centre);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    RulerH = new TRuler(this);
    RulerH->setObjectName(QStringLiteral("RulerH"));
    RulerH->SetKind(rbHorizontal);
    RulerH->setFixedHeight(22);
    RulerV = new TRuler(this);
    RulerV->setObjectName(QStringLiteral("RulerV"));
    RulerV->SetKind(rbVertical);
    RulerV->setFixedWidth(22);
    grid->addWidget(RulerH, 0, 1);
    grid->addWidget(RulerV, 1, 0);
    grid->addWidget(WPEdit, 1, 1);

    // Spelling: the dictionary is extracted into the temporary base folder when absent; the
    // checker reads it there when live spelling is first turned on.
    ExtractDictionary(Globals().TempBaseFolder.isEmpty() ? QDir::tempPath()
                                                         : Globals().TempBaseFolder);
    // Spelling is not offered in preview or direct printing.
    ShowOnBar(cbSpell, !(param.Preview || param.DirectPrint));
    cbSpell->setChecked(false);
    bt_MarquePar->setChecked(options.ParagraphMarks);
    // Set explicitly as well: the button's toggled handler runs when its state changes, so an
    // option that is off would otherwise not reach the editor.
    WPEdit->SetShowParagraphMarks(options.ParagraphMarks);
    const bool design = param.IsDesignMode();
    // Design mode governs how the editor treats insertpoints, and the field and condition buttons
    // are shown in that mode alone.
    WPEdit->SetDesignMode(design);
    ShowOnBar(bt_InsChamp, design);
    ShowOnBar(bt_Condi, design);
    // Without a designer object there is no script list nor object to describe.
    ShowOnBar(bt_Script, m_objet != nullptr);
    ShowOnBar(bt_Export, m_objet != nullptr);
    try {
        QFont font(options.DefaultFont.Name, options.DefaultFont.Size);
        font.setBold(options.DefaultFont.Bold);
        font.setItalic(options.DefaultFont.Italic);
        font.setUnderline(options.DefaultFont.Underline);
        font.setStrikeOut(options.DefaultFont.StrikeOut);
        // The option font is applied twice, as the default font of the document and, with its
        // colour, as the format of what is typed next.
        WPEdit->Text().SetDefaultFont(font);
        QTextCharFormat f;
        f.setFont(font);
        f.setForeground(ColorFromBgr(quint32(options.DefaultFont.Colour)));
        WPEdit->setCurrentCharFormat(f);
    } catch (...) {
    }
    // The tag is passed on and not the insertpoint, since ChangeAttempt looks the point up in the
    // text as it then stands.
    WPEdit->OnChangeAttempt = [this](const InsertPoint& p, int key) { ChangeAttempt(p.Tag, key); };
    connect(WPEdit, &QTextEdit::cursorPositionChanged, this, &TFEdit::UpdateStates);
    connect(WPEdit, &QTextEdit::selectionChanged, this, &TFEdit::UpdateStates);
    connect(WPEdit->verticalScrollBar(), &QScrollBar::valueChanged, this, &TFEdit::UpdateRulers);
    connect(WPEdit->horizontalScrollBar(), &QScrollBar::valueChanged, this, &TFEdit::UpdateRulers);
    // The first call sets the buttons for the initial caret; later calls come from the cursor and
    // selection signals connected above.
    UpdateStates();
    UpdateRulers();
    dialogs::FitToScreen(this);
}

TFEdit::~TFEdit() = default;

// Creates a button and places it on bar, through addWidget for a tool bar and through the bar's
// layout otherwise, which must then exist. The object name matters: UpdateStates finds the
// formatting buttons by it, so a renamed button would no longer be enabled or disabled.
QToolButton* TFEdit::Tool(QWidget* bar, const QString& name, const QString& hint,
                          const QString& caption, bool checkable) {
    auto* b = new QToolButton(bar);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setText(caption);
    b->setAutoRaise(true);
    b->setCheckable(checkable);
    b->setMinimumWidth(26);
    if (auto* toolBar = qobject_cast<QToolBar*>(bar))
        toolBar->addWidget(b);
    else
        bar->layout()->addWidget(b);
    return b;
}

// Common end of the formatting commands: after the action the text is marked modified, the focus
// returns from the tool bar to the text, and the buttons follow the new format at the caret.
void TFEdit::Packed(const std::function<void()>& action) {
    action();
    WPEdit->SetModified(true);
    WPEdit->setFocus();
    UpdateStates();
}

// Builds both bars and connects them. Commands of the first bar mark the text modified themselves
// when they succeed, because most of them can be cancelled; those of the second bar go through
// icon and so through Packed.
void TFEdit::BuildToolbars() {
    // Tool bars: what a narrow (or scaled) screen cannot show goes behind their extension button.
    Pnl_Tools = new QToolBar(this);
    Pnl_Tools->setObjectName(QStringLiteral("Pnl_Tools"));
    Pnl_Tools->setMovable(false);
    Pnl_Tools->setFloatable(false);
    QToolBar* h = Pnl_Tools;
    bt_Annule = Tool(Pnl_Tools, QStringLiteral("bt_Annule"), QStringLiteral("Annuler"),
                     QStringLiteral("Annuler"));
    bt_Valide = Tool(Pnl_Tools, QStringLiteral("bt_Valide"), QStringLiteral("Valider"),
                     QStringLiteral("Valider"));
    bt_PropPar = Tool(Pnl_Tools, QStringLiteral("bt_PropPar"),
                      QStringLiteral("Propriétés du paragraphe"), QStringLiteral("¶"));
    bt_BordPar = Tool(Pnl_Tools, QStringLiteral("bt_BordPar"),
                      QStringLiteral("Bordures du paragraphe"), QStringLiteral("▭"));
    btTailleCol = Tool(Pnl_Tools, QStringLiteral("btTailleCol"),
                       QStringLiteral("Taille des colonnes"), QStringLiteral("|↔|"));
    bt_Tab = Tool(Pnl_Tools, QStringLiteral("bt_Tab"), QStringLiteral("Format des tabulations"),
                  QStringLiteral("⇥"));
    bt_Puces = Tool(Pnl_Tools, QStringLiteral("bt_Puces"), QStringLiteral("Format des puces"),
                    QStringLiteral("•≡"));
    bt_CarSpec = Tool(Pnl_Tools, QStringLiteral("bt_CarSpec"),
                      QStringLiteral("Insérer un caractère spécial"), QStringLiteral("Ω"));
    bt_InsChamp = Tool(Pnl_Tools, QStringLiteral("bt_InsChamp"), QStringLiteral("Insérer un champ"),
                       QStringLiteral("[Champ]"));
    bt_Condi = Tool(Pnl_Tools, QStringLiteral("bt_Condi"), QStringLiteral("Insérer une condition"),
                    QStringLiteral("[Si]"));
    bt_Script = Tool(Pnl_Tools, QStringLiteral("bt_Script"), QStringLiteral("Insérer un script"),
                     QStringLiteral("[Script]"));
    bt_Export = Tool(Pnl_Tools, QStringLiteral("bt_Export"), QStringLiteral("Exporter l'objet"),
                     QStringLiteral("> XML"));
    cbSpell = new QCheckBox(QStringLiteral("Orthographe"), Pnl_Tools);
    cbSpell->setObjectName(QStringLiteral("cbSpell"));
    cbSpell->setToolTip(QStringLiteral("Orthographe"));
    h->addWidget(cbSpell);
    bt_Wordwrap = Tool(Pnl_Tools, QStringLiteral("bt_Wordwrap"),
                       QStringLiteral("Taille réelle de l'objet"), QStringLiteral("< >"), true);
    bt_MarquePar = Tool(Pnl_Tools, QStringLiteral("bt_MarquePar"),
                        QStringLiteral("Afficher / cacher les marques de Fin de paragraphe"),
                        QStringLiteral("¶?"), true);

    // Goes to the dialog's own reject, which asks before changes are thrown away.
    connect(bt_Annule, &QToolButton::clicked, this, &TFEdit::reject);
    connect(bt_Valide, &QToolButton::clicked, this, &QDialog::accept);
    connect(bt_PropPar, &QToolButton::clicked, this, [this] {
        // True means that the dialog was confirmed, so a cancelled one does not mark the text as
        // modified.
        if (ExecuteParagraphDialog(WPEdit, WPEdit->DotsPerInch()))
            WPEdit->SetModified(true);
    });
    connect(bt_BordPar, &QToolButton::clicked, this, [this] {
        if (ExecuteBorderDialog(WPEdit, WPEdit->DotsPerInch()))
            WPEdit->SetModified(true);
    });
    connect(btTailleCol, &QToolButton::clicked, this, &TFEdit::ColumnWidthsCommand);
    connect(bt_Tab, &QToolButton::clicked, this, [this] {
        if (ExecuteTabDialog(WPEdit, WPEdit->DotsPerInch()))
            WPEdit->SetModified(true);
    });
    connect(bt_Puces, &QToolButton::clicked, this, [this] {
        if (ExecuteBulletDialog(WPEdit, WPEdit->DotsPerInch()))
            WPEdit->SetModified(true);
    });
    // The symbol dialog receives a callback, which marks the text modified when it is called.
    connect(bt_CarSpec, &QToolButton::clicked, this,
            [this] { ShowSymbolDialog(WPEdit, [this] { WPEdit->SetModified(true); }); });
    connect(bt_InsChamp, &QToolButton::clicked, this, &TFEdit::InsertFieldCommand);
    connect(bt_Condi, &QToolButton::clicked, this, &TFEdit::InsertConditionCommand);
    connect(bt_Script, &QToolButton::clicked, this, &TFEdit::InsertScriptCommand);
    connect(bt_Export, &QToolButton::clicked, this, &TFEdit::ExportXmlCommand);
    connect(cbSpell, &QCheckBox::toggled, this, [this](bool on) { WPEdit->SetLiveSpelling(on); });
    // The button is the inverse of word wrap: pressed means the real size of the object, so
    // wrapping is off.
    connect(bt_Wordwrap, &QToolButton::toggled, this, [this](bool down) {
        WPEdit->SetWordWrap(!down);
        UpdateRulers();
    });
    connect(bt_MarquePar, &QToolButton::toggled, this,
            [this](bool down) { WPEdit->SetShowParagraphMarks(down); });

    // The formatting toolbar.
    WPToolBar = new QToolBar(this);
    WPToolBar->setObjectName(QStringLiteral("WPToolBar"));
    WPToolBar->setMovable(false);
    WPToolBar->setFloatable(false);
    QToolBar* t = WPToolBar;
    co_Police = new QFontComboBox(WPToolBar);
    co_Police->setToolTip(QStringLiteral("Nom de la police"));
    t->addWidget(co_Police);
    co_Taille = new QComboBox(WPToolBar);
    co_Taille->setToolTip(QStringLiteral("Taille des caractères"));
    co_Taille->setEditable(true);
    for (int size : {4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        co_Taille->addItem(QString::number(size));
    t->addWidget(co_Taille);
    connect(co_Police, &QFontComboBox::currentFontChanged, this, [this](const QFont& f) {
        // UpdateStates sets this box from the caret's font, which emits the same signal. Without
        // the focus test, moving the caret would write that font back into the text.
        if (!co_Police->hasFocus())
            return;
        Packed([&] {
            QTextCharFormat c;
            c.setFontFamilies({f.family()});
            WPEdit->mergeCurrentCharFormat(c);
        });
    });
    connect(co_Taille, &QComboBox::textActivated, this, [this](const QString& s) {
        const double size = s.toDouble();
        // Typed text that is not a number converts to 0 and is ignored along with sizes below 4.
        // No focus test is needed here, because textActivated is emitted for user choices and not
        // for setCurrentText.
        if (size < 4)
            return;
        Packed([&] {
            QTextCharFormat c;
            c.setFontPointSize(size);
            WPEdit->mergeCurrentCharFormat(c);
        });
    });
    // Makes a button whose action runs inside Packed. The action is captured by value, since it is
    // called long after this function and its locals are gone.
    auto icon = [&](const QString& name, const QString& hint, const QString& caption,
                    std::function<void()> run) {
        QToolButton* b = Tool(WPToolBar, name, hint, caption);
        connect(b, &QToolButton::clicked, this, [this, run] { Packed(run); });
        return b;
    };
    icon(QStringLiteral("wpColor"), QStringLiteral("Couleur des caractères"), QStringLiteral("A"),
         [this] {
             const QColor c = QColorDialog::getColor(WPEdit->textColor(), this);
             // A cancelled colour dialog returns an invalid colour, which leaves the text as it
             // is.
             if (c.isValid())
                 WPEdit->setTextColor(c);
         });
    icon(QStringLiteral("wpParColor"), QStringLiteral("Couleur du paragraphe"), QStringLiteral("▆"),
         [this] {
             const QColor c = QColorDialog::getColor(Qt::white, this);
             if (!c.isValid())
                 return;
             QTextBlockFormat b;
             b.setBackground(c);
             // The cursor is a copy, but it edits the same document, so it need not be set back
             // for a format change.
             WPEdit->textCursor().mergeBlockFormat(b);
         });
    // Merges a format that holds just the properties set by the callback, so all other character
    // attributes of the selection survive. Without a selection it applies to what is typed next.
    auto chars = [this](const std::function<void(QTextCharFormat&)>& set) {
        QTextCharFormat c;
        set(c);
        WPEdit->mergeCurrentCharFormat(c);
    };
    icon(QStringLiteral("wpNormal"), QStringLiteral("Normal"), QStringLiteral("N"), [this, chars] {
        // Weight, italics, underline and vertical position are reset; font family, size and colour
        // stay.
        chars([](QTextCharFormat& c) {
            c.setFontWeight(QFont::Normal);
            c.setFontItalic(false);
            c.setFontUnderline(false);
            c.setVerticalAlignment(QTextCharFormat::AlignNormal);
        });
    });
    icon(QStringLiteral("wpBold"), QStringLiteral("Gras"), QStringLiteral("G"), [this, chars] {
        // The state at the caret decides for the whole selection: a mixed selection becomes
        // uniformly bold or uniformly normal.
        const bool bold = WPEdit->fontWeight() >= QFont::Bold;
        chars([&](QTextCharFormat& c) { c.setFontWeight(bold ? QFont::Normal : QFont::Bold); });
    });
    icon(QStringLiteral("wpItalic"), QStringLiteral("Italique"), QStringLiteral("I"),
         [this, chars] {
             const bool italic = WPEdit->fontItalic();
             chars([&](QTextCharFormat& c) { c.setFontItalic(!italic); });
         });
    icon(QStringLiteral("wpUnderline"), QStringLiteral("Souligé"), QStringLiteral("S"),
         [this, chars] {
             const bool under = WPEdit->fontUnderline();
             chars([&](QTextCharFormat& c) { c.setFontUnderline(!under); });
         });
    icon(QStringLiteral("wpSuper"), QStringLiteral("Exposant"), QStringLiteral("x²"),
         [this, chars] {
             chars([](QTextCharFormat& c) {
                 c.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
             });
         });
    icon(QStringLiteral("wpSub"), QStringLiteral("Indice"), QStringLiteral("x₂"), [this, chars] {
        chars([](QTextCharFormat& c) { c.setVerticalAlignment(QTextCharFormat::AlignSubScript); });
    });
    icon(QStringLiteral("wpLeft"), QStringLiteral("Aligné à gauche"), QStringLiteral("⇤"),
         [this] { WPEdit->setAlignment(Qt::AlignLeft); });
    icon(QStringLiteral("wpRight"), QStringLiteral("Aligné à droite"), QStringLiteral("⇥"),
         [this] { WPEdit->setAlignment(Qt::AlignRight); });
    icon(QStringLiteral("wpJustify"), QStringLiteral("Justifié"), QStringLiteral("≣"),
         [this] { WPEdit->setAlignment(Qt::AlignJustify); });
    icon(QStringLiteral("wpCenter"), QStringLiteral("Centré"), QStringLiteral("≡"),
         [this] { WPEdit->setAlignment(Qt::AlignHCenter); });
    // Made with Tool and not with icon: ClearCommand can be declined, so it has to mark the text
    // modified itself.
    Tool(WPToolBar, QStringLiteral("wpClear"), QStringLiteral("Vider le contenu"),
         QStringLiteral("∅"));
    connect(WPToolBar->findChild<QToolButton*>(QStringLiteral("wpClear")), &QToolButton::clicked,
            this, &TFEdit::ClearCommand);
    icon(QStringLiteral("wpZoomIn"), QStringLiteral("Agrandir"), QStringLiteral("+"), [this] {
        WPEdit->SetZoom(WPEdit->Zoom() + 25);
        // The rulers take their scale from DotsPerInch and must be recomputed after a zoom.
        UpdateRulers();
    });
    icon(QStringLiteral("wpZoomOut"), QStringLiteral("Réduire"), QStringLiteral("−"), [this] {
        WPEdit->SetZoom(WPEdit->Zoom() - 25);
        UpdateRulers();
    });
    icon(QStringLiteral("wpUndo"), QStringLiteral("Annuler"), QStringLiteral("↶"),
         [this] { WPEdit->undo(); });
    icon(QStringLiteral("wpCopy"), QStringLiteral("Copier"), QStringLiteral("Cop."),
         [this] { WPEdit->copy(); });
    icon(QStringLiteral("wpCut"), QStringLiteral("Couper"), QStringLiteral("Cou."), [this] {
        // In design mode the cut is dropped when AffectedInsertPoint reports an insertpoint for
        // it, so that fields, scripts and bounds are removed through their own handlers, which
        // also keep the object's lists in step.
        if (WPEdit->DesignMode() && WPEdit->AffectedInsertPoint(Qt::Key_X).Length > 0)
            return;
        WPEdit->cut();
    });
    icon(QStringLiteral("wpPaste"), QStringLiteral("Coller"), QStringLiteral("Col."),
         [this] { WPEdit->paste(); });
    icon(QStringLiteral("wpSelectAll"), QStringLiteral("Selectionner tout"), QStringLiteral("Tout"),
         [this] { WPEdit->selectAll(); });
    icon(QStringLiteral("wpHideSel"), QStringLiteral("Cacher la sélection"), QStringLiteral("⌫?"),
         [this] {
             QTextCursor c = WPEdit->textCursor();
             c.clearSelection();
             // textCursor returned a copy, so the cleared selection takes effect once the cursor
             // is set back.
             WPEdit->setTextCursor(c);
         });
    icon(QStringLiteral("wpFind"), QStringLiteral("Chercher"), QStringLiteral("Ch."), [this] {
        QString text;
        // The search starts at the caret; if it finds nothing, it is repeated once from the start
        // of the text. Cancelling or an empty text ends the chain before any search.
        if (dialogs::InputQuery(QStringLiteral("Chercher"), QStringLiteral("Texte à chercher :"),
                                text, false, this) &&
            !text.isEmpty() && !WPEdit->find(text)) {
            WPEdit->moveCursor(QTextCursor::Start);
            WPEdit->find(text);
        }
    });
    icon(QStringLiteral("wpReplace"), QStringLiteral("Remplacer"), QStringLiteral("⇄"), [this] {
        QString from, to;
        if (!dialogs::InputQuery(QStringLiteral("Remplacer"), QStringLiteral("Texte à chercher :"),
                                 from, false, this) ||
            from.isEmpty() ||
            !dialogs::InputQuery(QStringLiteral("Remplacer"), QStringLiteral("Remplacer par :"), to,
                                 false, this))
            return;
        // Insertpoints are never replaced into.
        QTextCursor c(WPEdit->document());
        // Each search resumes after the previous match or after the text just inserted, so
        // replacing "a" by "aa" comes to an end. An empty replacement deletes the matches.
        while (
            !(c = WPEdit->document()->find(from, c, QTextDocument::FindCaseSensitively)).isNull()) {
            bool touches = false;
            // One protected character is enough to skip a match in design mode, since inserting
            // over it would damage an insertpoint.
            for (int p = c.selectionStart(); p < c.selectionEnd() && !touches; ++p)
                touches = WPEdit->Text().IsProtected(p);
            if (!touches || !WPEdit->DesignMode())
                c.insertText(to);
        }
    });
    icon(QStringLiteral("wpTable"), QStringLiteral("Tableau"), QStringLiteral("▦"),
         [this] { ExecuteTableDialog(WPEdit); });
    // Wraps a table command so that it receives the table and the cell at the caret, and does
    // nothing outside a table. The command is copied into the returned function, which outlives
    // this scope.
    auto table = [this](const std::function<void(QTextTable*, const QTextTableCell&)>& run) {
        return [this, run] {
            QTextCursor c = WPEdit->textCursor();
            if (QTextTable* t = c.currentTable())
                run(t, t->cellAt(c));
        };
    };
    // The new row goes below the caret's row, as the index names the row before which the
    // insertion is made.
    icon(QStringLiteral("wpInsRow"), QStringLiteral("Insérer une ligne"), QStringLiteral("+L"),
         table([](QTextTable* t, const QTextTableCell& c) { t->insertRows(c.row() + 1, 1); }));
    icon(QStringLiteral("wpDelRow"), QStringLiteral("Supprimer la ligne"), QStringLiteral("−L"),
         table([](QTextTable* t, const QTextTableCell& c) { t->removeRows(c.row(), 1); }));
    icon(
        QStringLiteral("wpInsCol"), QStringLiteral("Insérer une colonne"), QStringLiteral("+C"),
        table([](QTextTable* t, const QTextTableCell& c) { t->insertColumns(c.column() + 1, 1); }));
    icon(QStringLiteral("wpDelCol"), QStringLiteral("Supprimer une colonne"), QStringLiteral("−C"),
         table([](QTextTable* t, const QTextTableCell& c) { t->removeColumns(c.column(), 1); }));
    icon(QStringLiteral("wpSplit"), QStringLiteral("Scinder les cellules"), QStringLiteral("⊞"),
         table([](QTextTable* t, const QTextTableCell& c) {
             // Qt splits merged cells only; a span of 1 by 1 undoes the merge, and a plain cell
             // stays as it is.
             t->splitCell(c.row(), c.column(), 1, 1);
         }));
    icon(QStringLiteral("wpMerge"), QStringLiteral("Fusionner les cellules"), QStringLiteral("⊟"),
         [this] {
             QTextCursor c = WPEdit->textCursor();
             if (QTextTable* t = c.currentTable())
                 t->mergeCells(c);
         });
    icon(QStringLiteral("wpBullets"), QStringLiteral("Puces"), QStringLiteral("•"), [this] {
        QTextCursor c = WPEdit->textCursor();
        // Works as a toggle: a paragraph already in a list, bulleted or numbered, leaves it;
        // otherwise a list is created.
        if (c.currentList())
            c.currentList()->remove(c.block());
        else
            c.createList(QTextListFormat::ListDisc);
    });
    icon(QStringLiteral("wpNumbers"), QStringLiteral("Numéros"), QStringLiteral("1."), [this] {
        QTextCursor c = WPEdit->textCursor();
        // The same toggle as for bullets, so a bulleted paragraph needs two clicks to become
        // numbered: the first takes it out of its list.
        if (c.currentList())
            c.currentList()->remove(c.block());
        else
            c.createList(QTextListFormat::ListDecimal);
    });
    icon(QStringLiteral("wpIndent"), QStringLiteral("Augmenter l'indentation"), QStringLiteral("→"),
         [this] {
             QTextCursor c = WPEdit->textCursor();
             QTextBlockFormat b = c.blockFormat();
             // One inch divided by 2.54 is one centimetre: at 96 dots per inch the margin grows by
             // about 37.8.
             b.setLeftMargin(b.leftMargin() + WPEdit->DotsPerInch() / 2.54);
             c.setBlockFormat(b);
         });
    icon(QStringLiteral("wpOutdent"), QStringLiteral("Diminuer l'indentation"), QStringLiteral("←"),
         [this] {
             QTextCursor c = WPEdit->textCursor();
             QTextBlockFormat b = c.blockFormat();
             // Clamped at zero: with a margin of 20 and a step of 37.8 the result is 0, not a
             // negative margin.
             b.setLeftMargin(qMax(0.0, b.leftMargin() - WPEdit->DotsPerInch() / 2.54));
             c.setBlockFormat(b);
         });
}

// Brings the buttons and font boxes into line with the caret. It runs on cursor and selection
// changes and after formatting commands, so it must not change the text itself.
void TFEdit::UpdateStates() {
    const QTextCursor c = WPEdit->textCursor();
    const bool inTable = c.currentTable() != nullptr;
    for (const char* name : {"wpInsRow", "wpDelRow", "wpInsCol", "wpDelCol", "wpSplit", "wpMerge"})
        if (auto* b = WPToolBar->findChild<QToolButton*>(QString::fromLatin1(name)))
            b->setEnabled(inTable);
    // The border command needs a table at the caret, although its caption speaks of the paragraph.
    bt_BordPar->setEnabled(inTable);
    for (const char* name : {"wpCopy", "wpCut", "wpHideSel"})
        if (auto* b = WPToolBar->findChild<QToolButton*>(QString::fromLatin1(name)))
            b->setEnabled(c.hasSelection());
    if (auto* b = WPToolBar->findChild<QToolButton*>(QStringLiteral("wpUndo")))
        b->setEnabled(WPEdit->document()->isUndoAvailable());
    // A box that has the focus is left alone, so that a choice or a number being typed is not
    // overwritten.
    if (!co_Police->hasFocus())
        co_Police->setCurrentFont(WPEdit->currentFont());
    // The size is shown rounded, so 10.5 reads 11. This affects the display alone, as the box
    // reacts to user activation and not to this call.
    if (!co_Taille->hasFocus())
        co_Taille->setCurrentText(QString::number(qRound(WPEdit->currentFont().pointSizeF())));
}

void TFEdit::UpdateRulers() {
    // Tenths of a millimetre: 254 of them per inch at the editor's resolution.
    const int perInch = int(WPEdit->DotsPerInch());
    for (TRuler* r : {RulerH, RulerV}) {
        r->BaseExtent = 254;
        r->PixelExtent = perInch;
        r->ScaleExtent = 254;
        r->ScalePixelExtent = perInch;
    }
    const int frame = WPEdit->frameWidth();
    // The zero of the ruler moves against the scroll: with a frame of 1 and a scroll of 100 it
    // lies at -99, outside the visible part.
    RulerH->PixelOrigin = frame - WPEdit->horizontalScrollBar()->value();
    RulerV->PixelOrigin = frame - WPEdit->verticalScrollBar()->value();
    RulerH->update();
    RulerV->update();
}

// The states are refreshed by hand, so that the buttons and font boxes fit the loaded text even if
// loading moved no caret.
void TFEdit::LoadRtf(const QByteArray& rtf) {
    WPEdit->LoadRtf(rtf);
    UpdateStates();
}

QByteArray TFEdit::Rtf() const {
    return WPEdit->Rtf();
}

// The width is in twips, 1440 to the inch; callers convert from centimetres with CmToTwips.
void TFEdit::SetPageWidth(int twips) {
    WPEdit->SetPageWidth(twips);
    UpdateRulers();
}

bool TFEdit::Modified() const {
    return WPEdit->Modified();
}

void TFEdit::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    WPEdit->setFocus();
    // Asked here and not in the constructor, because isVisible is false until the dialog is shown.
    WPEdit->SetLiveSpelling(cbSpell->isVisible() && cbSpell->isChecked());
    // Comes last so that loading the text and preparing the editor do not count as changes;
    // otherwise cancelling at once would ask the question in reject.
    WPEdit->SetModified(false);
}

// Cancel, Escape and the closing of the window all end here. Without changes there is no question;
// a refusal keeps the dialog open. The object itself is restored by EditTexteObjet after exec
// returns.
void TFEdit::reject() {
    if (WPEdit->Modified() &&
        !Ask(this, QStringLiteral("Souhaitez-vous abandonner les modifications apportées à cet "
                                  "objet ?")))
        return;
    QDialog::reject();
}

// ---------------------------------------------------------------------------------------------
// toolbar commands

void TFEdit::ClearCommand() {
    if (dialogs::MessageDlg(QStringLiteral("Voulez-vous réinitialiser le texte de l'objet ?"),
                            dialogs::mtConfirmation, dialogs::mbYesNo, 0, this) == dialogs::mrNo)
        return;
    // The bounds disappear with the text, so the conditions they refer to go too. A later cancel
    // brings both back from the copy of the object.
    if (m_objet)
        m_objet->Conds.clear();
    WPEdit->clear();
    WPEdit->SetModified(true);
}

void TFEdit::InsertFieldCommand() {
    TFChamps picker(this, WPEdit, m_data, m_section, Localizer().IsFrench());
    // OpenPicker points to a local object, so it is valid during exec alone and must be cleared
    // before the function returns.
    OpenPicker = &picker;
    picker.exec();
    OpenPicker = nullptr;
    WPEdit->setFocus();
    WPEdit->viewport()->update();
}

// Order matters here. Stretch and number are taken from the text first, the dialog then edits a
// separate WorkCond, and the text gets its bounds only after the dialog is accepted, so cancelling
// leaves the text as it was.
void TFEdit::InsertConditionCommand() {
    if (!m_objet)
        return;
    richtext::TRichText& text = WPEdit->Text();
    const QTextCursor c = WPEdit->textCursor();
    const TStretch stretch = WidenStretch(text, c.selectionStart(), c.selectionEnd());
    const QString name = NextConditionName(text);
    // The free number may belong to a condition whose bounds were erased. Dropping it now prevents
    // two conditions with the same name once the new one is added.
    PruneConditions(*m_objet, text);
    TFCondiChamp dialog(this, Document(), m_data);
    dialog.WorkCond.Name = name;
    // 0 makes LoadFieldCondition take the path for a new condition, which keeps the name set
    // above.
    dialog.WorkCond.ThenAction = 0;
    dialog.LoadFieldCondition();
    if (!stretch.DefaultField.isEmpty()) {
        const QString& f = stretch.DefaultField;
        const int sep = f.indexOf(QStringLiteral("::"));
        const TChamp* field = nullptr;
        // "Clients::Nom" is looked up as field "Nom" of list "Clients"; a name without "::" is
        // looked up among the single fields. If nothing is found, the dialog opens without a
        // preset field.
        if (sep >= 0) {
            if (const TListe* l = m_data.FindListe(f.left(sep)))
                field = l->FindField(f.mid(sep + 2));
        } else {
            field = FindChamp(m_data.SingleFields, f);
        }
        if (field) {
            // Maps the type letter to the number that SetField expects beside the name; a letter
            // not listed gives 1.
            const int icon = field->TypeLetter == 'D'   ? 2
                             : field->TypeLetter == 'H' ? 3
                             : field->TypeLetter == 'N' ? 4
                             : field->TypeLetter == 'I' ? 5
                                                        : 1;
            dialog.SetField(f, icon);
        }
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The positions are still those computed before the dialog, which is modal, so the text has
    // not been edited in between.
    InsertBounds(text, stretch.From, stretch.To, name);
    TCond* cond = m_objet->AddCond();
    cond->Assign(dialog.WorkCond);
    // Set again after Assign, because the name must equal the number in the bounds; it is how
    // ConditionBound and PruneConditions match the two.
    cond->Name = name;
    WPEdit->SetModified(true);
    WPEdit->viewport()->update();
}

void TFEdit::InsertScriptCommand() {
    if (!m_objet)
        return;
    // Script numbers are stored as quint8, so the count is limited before the editor is opened.
    if (m_objet->Scripts.size() >= 255) {
        dialogs::MessageDlg(
            QStringLiteral("Limite atteinte...\nVous ne pouvez plus ajouter de script."),
            dialogs::mtWarning, dialogs::MsgDlgButtons{dialogs::mbOK}, 0, this);
        return;
    }
    TFScriptEdit editor(this);
    InitForm(m_param, &editor);
    editor.FillFieldTree(TScriptKind::Champ, m_data);
    editor.SetScriptText(TFScriptEdit::NewScriptText(), TFScriptEdit::kNewScriptCaret);
    if (editor.exec() != QDialog::Accepted)
        return;
    // Numbers in use are read from the commands in the text. With Script-001 and Script-003
    // present the new one is Script-002; the zero padding must match for the comparison to work.
    QSet<QString> used;
    for (const InsertPoint& p : WPEdit->Text().InsertPoints())
        used.insert(p.Command);
    int number = 1;
    while (number < 255 &&
           used.contains(QStringLiteral("Script-%1").arg(number, 3, 10, QLatin1Char('0'))))
        ++number;
    const QString visible = QStringLiteral("Script-%1").arg(number, 3, 10, QLatin1Char('0'));
    // Visible text and command are the same string. ScriptField later reads the number back from
    // what follows the dash, which ties the insertpoint to the entry added to the object below.
    WPEdit->InsertPointAtCaret(QChar(richtext::kScriptKind), visible, visible);
    m_objet->AddScript(quint8(number), editor.ScriptText(), editor.Password);
    WPEdit->viewport()->update();
}

void TFEdit::ExportXmlCommand() {
    dialogs::TSaveDialog svg_Xml;
    svg_Xml.Title = QStringLiteral("Export XML du texte");
    svg_Xml.FileName = QStringLiteral("Export.xml");
    svg_Xml.DefaultExt = QStringLiteral("xml");
    svg_Xml.Filter = QStringLiteral("Fichiers XML (*.xml)|*.xml|Tous (*.*)|*.*");
    svg_Xml.OverwritePrompt = true;
    if (!svg_Xml.Execute(this))
        return;
    QFile file(svg_Xml.FileName);
    // The bytes are built before the file is opened, since opening truncates it. They come from
    // the text in the editor, including changes not yet validated.
    const QByteArray bytes = ExportObjetXml(m_objet, WPEdit->Text(), m_data);
    // An incomplete write is reported in the same way as a file that cannot be opened.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        Error(this, QStringLiteral("Impossible d'écrire le fichier ") + svg_Xml.FileName);
}

void TFEdit::ColumnWidthsCommand() {
    QTextCursor c = WPEdit->textCursor();
    QTextTable* table = c.currentTable();
    if (!table)
        return;
    // The column widths in twips (the text stores them scaled); the total does not change.
    const double scale = richtext::FrameScale();
    const QList<QTextLength> constraints = table->format().columnWidthConstraints();
    QList<int> widths;
    int total = 0;
    for (int col = 0; col < table->columns(); ++col) {
        int w = 0;
        // Stored widths are multiplied by the scale to get twips and divided by it again when
        // written back. With a scale of 15, for example, a stored 96 becomes 1440. A column
        // without a fixed width counts as 0.
        if (col < constraints.size() && constraints[col].type() == QTextLength::FixedLength)
            w = int(std::lround(constraints[col].rawValue() * scale));
        widths << w;
        total += w;
    }
    if (total <= 0) {
        // Columns without widths share the object's width evenly.
        const int each = qMax(1, WPEdit->PageWidth() / qMax(1, table->columns()));
        widths.fill(each);
        total = each * int(widths.size());
    }
    TFTailleCol dialog(this);
    dialog.Fill(widths, total);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog returns shares; they are turned back into widths against the total measured
    // before it opened.
    const QList<int> fresh = NewWidths(dialog.Shares(), total);
    QTextTableFormat f = table->format();
    QList<QTextLength> lengths;
    for (int w : fresh)
        lengths << QTextLength(QTextLength::FixedLength, w / scale);
    // The format is a copy, so the new constraints take effect with setFormat.
    f.setColumnWidthConstraints(lengths);
    table->setFormat(f);
    WPEdit->SetModified(true);
}

// ---------------------------------------------------------------------------------------------
// change attempts on insertpoints

void TFEdit::ChangeAttempt(int tag, int key) {
    // Insertpoints react to keys in design mode alone. A tag that is no longer in the text ends
    // the call without effect.
    if (!m_param.IsDesignMode())
        return;
    const QString command = WPEdit->Text().CommandOfTag(tag);
    const InsertPoint p = PointOfTag(WPEdit->Text(), tag);
    if (p.Length == 0)
        return;
    // The whole insertpoint is selected, so the user sees what a following question or dialog is
    // about.
    QTextCursor c = WPEdit->textCursor();
    c.setPosition(p.Position);
    c.setPosition(p.Position + p.Length, QTextCursor::KeepAnchor);
    WPEdit->setTextCursor(c);
    // Backspace and Delete ask for removal; any other key opens the insertpoint for editing. The
    // handlers receive this as open, the negation of erase.
    const bool erase = key == Qt::Key_Backspace || key == Qt::Key_Delete;
    if (IsFieldKind(p.Kind))
        FieldOpen(command, tag, !erase);
    else if (p.Kind == QChar(richtext::kScriptKind))
        ScriptField(tag, !erase);
    else if (p.Kind == QChar(richtext::kBoundKind))
        ConditionBound(tag, !erase);
}

// The position is looked up by tag at the moment of deletion. This removes the mark in the text
// alone; callers take care of any script that belongs to it.
void TFEdit::DeleteInsertPoint(int tag) {
    const InsertPoint p = PointOfTag(WPEdit->Text(), tag);
    if (p.Length == 0)
        return;
    QTextCursor c = WPEdit->textCursor();
    c.setPosition(p.Position);
    c.setPosition(p.Position + p.Length, QTextCursor::KeepAnchor);
    // The edit goes through the editor's cursor: the caret stays in its table cell.
    c.removeSelectedText();
    WPEdit->setTextCursor(c);
    WPEdit->SetModified(true);
}

// Takes the same path as a key press on the field, but without the design mode test or the option
// to erase.
void TFEdit::OpenField(int tag) {
    FieldOpen(WPEdit->Text().CommandOfTag(tag), tag, true);
}

// Deletes a field insertpoint or lets the user choose another field or format for it. Returns true
// if the text was changed and false if the user declined or the field cannot be edited.
bool TFEdit::FieldOpen(const QString& command, int tag, bool open) {
    const InsertPoint p = PointOfTag(WPEdit->Text(), tag);
    const int sep = command.indexOf(QStringLiteral("@#@"));
    // The command is "[name]", optionally followed by "@#@" and a format part. For "[Nom]@#@x" the
    // separator is at 5, so three characters from index 1 give "Nom"; without a separator the
    // closing bracket is dropped by the length.
    QString name = sep < 0 ? command.mid(1, command.size() - 2) : command.mid(1, sep - 2);
    if (p.Kind == u'*')
        name = QStringLiteral("***LISTE GLOBALE***::") + name;
    if (!open) {
        if (m_options.ConfirmFieldDelete &&
            !Ask(this, QStringLiteral("Souhaitez-vous supprimer le champ\n") + name +
                           QStringLiteral(" ?")))
            return false;
        DeleteInsertPoint(tag);
        return true;
    }
    QTextCursor c = WPEdit->textCursor();
    // Putting the caret at the start also drops the selection made by ChangeAttempt.
    c.setPosition(p.Position);
    WPEdit->setTextCursor(c);
    const TChamp* field = m_data.ResolveChamp(name);
    // Deletion was dealt with above, so a field the application no longer supplies can still be
    // removed, but not edited.
    if (!field) {
        Error(this, QStringLiteral("Le champ sélectionné n'a pas été transmis par l'application.\n"
                                   "Vous ne pouvez l'éditer !"));
        return false;
    }
    const int listSep = name.indexOf(QStringLiteral("::"));
    const bool global = p.Kind == u'*';
    const TListe* list = nullptr;
    if (global)
        list = m_data.GlobalList.get();
    else if (listSep >= 0)
        list = m_data.FindListe(name.left(listSep));
    const QString fieldName = listSep >= 0 ? name.mid(listSep + 2) : name;
    TFChamps picker(this, WPEdit, m_data, m_section, Localizer().IsFrench());
    // The picker gets the present field, kind and format part as a starting point, and refuses
    // when the list is not offered in this section.
    if (!picker.SetModifyMode(list, global, field->Name, p.Kind,
                              sep < 0 ? QString() : command.mid(sep + 3), tag)) {
        Error(this, QStringLiteral("La liste de ce champ n'est pas proposée dans cette section.\n"
                                   "Vous ne pouvez l'éditer !"));
        return false;
    }
    Q_UNUSED(fieldName);
    OpenPicker = &picker;
    const int result = picker.exec();
    OpenPicker = nullptr;
    if (result != QDialog::Accepted)
        return false;
    richtext::TRichText& text = WPEdit->Text();
    const QString visible = QLatin1Char('[') + picker.NewName + QLatin1Char(']');
    if (p.Visible != visible) {
        // Another field was chosen: it shows its own name.
        const QTextCharFormat attributes = text.CharAttributesAt(p.Position);
        text.DeleteRange(p.Position, p.Position + p.Length);
        // The old tag is used again, so that code holding the tag still finds the field after its
        // replacement.
        text.InsertInsertPoint(p.Position, p.Kind, visible, picker.NewCommand, attributes, tag);
    } else {
        // Same field, so the visible text stays and the command alone is replaced, which carries
        // the format part.
        text.SetCommandOfTag(tag, picker.NewCommand);
    }
    WPEdit->SetModified(true);
    return true;
}

void TFEdit::ConditionBound(int tag, bool open) {
    if (!m_objet)
        return;
    const InsertPoint p = PointOfTag(WPEdit->Text(), tag);
    // The number is read from the bound's visible text, so opening and closing bounds lead to the
    // same condition.
    const QString name = BoundName(p);
    TCond* cond = nullptr;
    for (const auto& c : m_objet->Conds)
        if (c->Name == name)
            cond = c.get();
    if (open) {
        // A bound whose condition is not in the object cannot be edited, but it can still be
        // deleted below.
        if (!cond)
            return;
        TFCondiChamp dialog(this, Document(), m_data);
        // The dialog works on a copy; the object's condition is overwritten after acceptance,
        // which makes cancelling free of side effects.
        dialog.WorkCond.Assign(*cond);
        dialog.LoadFieldCondition();
        if (dialog.exec() != QDialog::Accepted)
            return;
        cond->Assign(dialog.WorkCond);
        WPEdit->SetModified(true);
        return;
    }
    if (m_options.ConfirmFieldDelete &&
        !Ask(this, QStringLiteral("Souhaitez-vous supprimer la condition n° ") + name +
                       QStringLiteral(" ?")))
        return;
    QTextCursor c = WPEdit->textCursor();
    // The selection covers the bound about to disappear, so it is dropped before the text changes.
    c.clearSelection();
    WPEdit->setTextCursor(c);
    DeleteBounds(WPEdit->Text(), name);
    auto& conds = m_objet->Conds;
    // Bounds and condition go together. cond points into this list and must not be used after the
    // erase.
    conds.erase(std::remove_if(conds.begin(), conds.end(),
                               [&](const std::unique_ptr<TCond>& x) { return x->Name == name; }),
                conds.end());
    WPEdit->SetModified(true);
}

void TFEdit::ScriptField(int tag, bool open) {
    if (!m_objet)
        return;
    const QString command = WPEdit->Text().CommandOfTag(tag);
    bool ok = false;
    // "Script-007" gives 7. Anything that is not a number leaves ok false and is refused further
    // down.
    const int number = command.mid(command.indexOf(u'-') + 1).toInt(&ok);
    if (open) {
        // Editing needs its own right. The range test comes before the cast to quint8, which would
        // otherwise wrap 256 to 0.
        if (!m_param.HasDroit(QStringLiteral("Scripts-Modif")) || !ok || number < 0 || number > 255)
            return;
        TScriptObjet* script = m_objet->FindScript(quint8(number));
        if (!script)
            return;
        // A script with a password opens after the same password is typed. Cancelling the question
        // ends quietly, while a wrong entry is reported.
        if (!script->Password.isEmpty()) {
            QString typed;
            if (!AskPassword(false, typed, this))
                return;
            if (typed != script->Password) {
                Error(this, QStringLiteral("Mot de passe incorrect.\nModification du script "
                                           "impossible."));
                return;
            }
        }
        TFScriptEdit editor(this);
        InitForm(m_param, &editor);
        editor.FillFieldTree(TScriptKind::Champ, m_data);
        editor.SetScriptText(script->ScriptText);
        // The password travels through the editor and is stored back with the text, so a change
        // made there is kept.
        editor.Password = script->Password;
        if (editor.exec() != QDialog::Accepted)
            return;
        script->ScriptText = editor.ScriptText();
        script->Password = editor.Password;
        WPEdit->SetModified(true);
        return;
    }
    // Deletion has a right of its own, separate from that of editing.
    if (!m_param.HasDroit(QStringLiteral("Scripts-Suppr")))
        return;
    if (m_options.ConfirmFieldDelete &&
        !Ask(this, QStringLiteral("Souhaitez-vous supprimer le script n° ") +
                       command.mid(command.indexOf(u'-') + 1) + QStringLiteral(" ?")))
        return;
    if (!ok || number < 0 || number > 255)
        return;
    TScriptObjet* script = m_objet->FindScript(quint8(number));
    // A missing script entry asks for no password, and the insertpoint is still removed at the
    // end.
    if (script && !script->Password.isEmpty()) {
        QString typed;
        if (!AskPassword(false, typed, this))
            return;
        if (typed != script->Password) {
            Error(this,
                  QStringLiteral("Mot de passe incorrect.\nSuppression du script impossible."));
            return;
        }
    }
    if (script) {
        auto& scripts = m_objet->Scripts;
        scripts.erase(std::remove_if(scripts.begin(), scripts.end(),
                                     [&](const std::unique_ptr<TScriptObjet>& s) {
                                         // Compared by address, so exactly the entry found above
                                         // is removed.
                                         return s.get() == script;
                                     }),
                      scripts.end());
    }
    // Comes after all refusals, so the insertpoint does not disappear while its script remains.
    DeleteInsertPoint(tag);
}

// ---------------------------------------------------------------------------------------------

void ReloadTexteControl(TObjet& objet) {
    // An object without a designer control, or with one that is no text edit, needs no refresh.
    auto* control = qobject_cast<QTextEdit*>(objet.DesignerControl);
    if (!control)
        return;
    richtext::ReadRtf(*control->document(), objet.Content);
    // Without a paint device the layout uses screen metrics again.
    control->document()->documentLayout()->setPaintDevice(nullptr);
    // The reader laid the text out in twips: lay it out again at the control's width on
    // screen, as its first showing does.
    control->document()->setTextWidth(control->viewport()->width());
    // Marks the whole document as changed, which forces a new layout even where the text width is
    // the same as before.
    control->document()->markContentsDirty(0, control->document()->characterCount());
    control->moveCursor(QTextCursor::Start);
    control->viewport()->update();
}

bool EditTexteObjet(TObjet& objet, const TSection* section, QWidget* parent) {
    // A full copy and not just the RTF, because the commands add, change and remove conditions and
    // scripts in objet while the dialog runs.
    TObjet copy;
    copy.Assign(objet);
    // The parameters are dereferenced just below, so a default set is created when there is none.
    if (!Globals().Param)
        Globals().Param = std::make_unique<TParam>();
    const TParam& param = *Globals().Param;
    TFEdit editor(parent, param, &objet, section, ReportData(), Options());
    editor.LoadRtf(objet.Content);
    editor.SetPageWidth(richtext::CmToTwips(objet.Width));
    const bool ok = editor.exec() == QDialog::Accepted;
    if (ok) {
        // Conditions and scripts are already up to date in the object; the text is the one part
        // that has to be fetched from the editor.
        objet.Content = editor.Rtf();
        SetModified(true);
    } else {
        // The control belongs to the object on screen and not to the saved content, so it is kept
        // across the restoring Assign.
        QObject* control = objet.DesignerControl;
        objet.Assign(copy);
        objet.DesignerControl = control;
    }
    // Done on both paths, so that the control shows the object's content whichever way the dialog
    // ended.
    ReloadTexteControl(objet);
    return ok;
}

bool EditMergedText(QByteArray& rtf, double widthCm, QWidget* parent) {
    if (!Globals().Param)
        Globals().Param = std::make_unique<TParam>();
    // With neither object nor section, script and export buttons are hidden and conditions cannot
    // be added. rtf is replaced on acceptance and left untouched otherwise.
    TFEdit editor(parent, *Globals().Param, nullptr, nullptr, ReportData(), Options());
    editor.LoadRtf(rtf);
    editor.SetPageWidth(richtext::CmToTwips(widthCm));
    if (editor.exec() != QDialog::Accepted)
        return false;
    rtf = editor.Rtf();
    return true;
}

} // namespace reportgen
