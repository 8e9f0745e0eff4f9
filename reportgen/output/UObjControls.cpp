/*
 * Builds the widgets that stand for report objects, keeps the link between the two, and takes both
 * away on deletion. The Create functions share PlaceControl for size and position; the three
 * picture-like ones go through NewPanel, which also stores the widget in the object's
 * DesignerControl. LoadObjetImage finds its panel through that link, and DeleteObjet goes the
 * opposite way, from the widget to the object in the current document. DrawCenteredText stands
 * apart and works on a painter alone.
 */
#include "UObjControls.h"

#include "UDocument.h"
#include "UEngineServices.h"
#include "UGlobals.h"
#include "UObjetFields.h"
#include "UOptions.h"
#include "URoutines.h"

#include "Dialogs.h"
#include "RichText.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>
#include <QTextEdit>
#include <QTextLayout>

#include <cmath>

namespace reportgen {

namespace {

// Empty until SetObjetListRemover is called, which is why DeleteObjet tests it before use.
std::function<void(const QString&)> g_listRemover;

// The vertical resolution serves for widths as well as heights, so an object keeps its proportions
// on a screen whose two resolutions differ. Without a panel 96 dpi is assumed.
int Pixels(const QWidget* panel, double cm) {
    return CmToPixels(panel ? panel->logicalDpiY() : 96, cm);
}

// Hidden, on the panel, sized and placed from the object, named after it.
void PlaceControl(QWidget* control, TObjet& objet, QWidget* panel, bool listWindow,
                  bool positioned) {
    // Stays hidden until the creating function calls show(), so the control does not appear before
    // it is sized and filled.
    control->hide();
    control->resize(Pixels(panel, objet.Width), Pixels(panel, objet.Height));
    if (positioned) {
        const TDocument& document = Document();
        // An object's Top is measured from its band, so the band's own offset is added before
        // converting: a band at 5 cm and a Top of 1.5 cm place the control at 6.5 cm.
        const double bandTop = listWindow ? BandOffsetInSection(document, objet.PageIndex,
                                                                objet.SectionIndex, objet.BandIndex)
                                          : BandOffsetInPage(document, objet.PageIndex,
                                                             objet.SectionIndex, objet.BandIndex);
        control->move(Pixels(panel, objet.Left), Pixels(panel, bandTop + objet.Top));
    } else {
        control->move(0, 0);
    }
    control->setToolTip(objet.Name);
    control->setObjectName(objet.Identifier);
}

// Qt paints the background of a child widget from its palette when autoFillBackground is set; the
// Base role covers text views, the Window role plain widgets.
void White(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Base, Qt::white);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// The panel becomes the Qt parent and so owns the control. The link is stored here, before the
// caller goes on, because LoadObjetImage reaches the control through it.
TObjImagePanel* NewPanel(TObjet& objet, QWidget* panel, bool listWindow, bool positioned) {
    auto* control = new TObjImagePanel(panel);
    PlaceControl(control, objet, panel, listWindow, positioned);
    control->setFrameShape(QFrame::NoFrame);
    White(control);
    objet.DesignerControl = control;
    return control;
}

// Shows a fixed library picture in place of the object's real content, centred in the frame. An
// exception on the way is turned into false, so callers have just the result to test.
bool StockPanel(TObjet& objet, QWidget* panel, bool listWindow, bool positioned,
                const QString& picture, bool border, bool keepRatio) {
    try {
        TObjImagePanel* control = NewPanel(objet, panel, listWindow, positioned);
        if (border)
            control->setFrameShape(QFrame::Box);
        control->CentreH = control->CentreV = true;
        control->ImageMode = imNormal;
        control->ImageKeepRatio = keepRatio;
        control->AutoSize = false;
        control->SetPicture(LibraryPicture(picture));
        control->show();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------

// ---------------------------------------------------------------------------------------------

bool CreateTexteControl(TObjet& objet, QWidget* panel, bool listWindow, bool positioned) {
    try {
        auto* control = new QTextEdit(panel);
        PlaceControl(control, objet, panel, listWindow, positioned);
        control->setReadOnly(true);
        control->setTextInteractionFlags(Qt::NoTextInteraction); // no caret
        // A text edit's viewport normally shows the text cursor; the arrow marks the control as an
        // object rather than an input field.
        control->viewport()->setCursor(Qt::ArrowCursor);
        control->setLineWrapMode(QTextEdit::WidgetWidth);
        control->setFrameShape(QFrame::NoFrame);
        control->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        control->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        White(control);
        // QTextEdit draws its text on a separate viewport widget, so whitening the outer control
        // alone would not be enough.
        White(control->viewport());
        richtext::ReadRtf(*control->document(), objet.Content);
        // The reader lays out in twips; on screen the control lays out at the screen's resolution.
        control->document()->documentLayout()->setPaintDevice(nullptr);
        // With both scroll bars off the user could not scroll back, so the view is set to the
        // beginning of the text.
        control->moveCursor(QTextCursor::Start);
        objet.DesignerControl = control;
        control->show();
        return true;
    } catch (...) {
        return false;
    }
}

bool CreateScriptControl(TObjet& objet, QWidget* panel, bool listWindow, bool positioned) {
    return StockPanel(objet, panel, listWindow, positioned, QStringLiteral("OBJSCRIPT"), false,
                      false);
}

// Unlike a script, a bar code gets a visible frame and follows the object's own proportion
// setting.
bool CreateBarCodeControl(TObjet& objet, QWidget* panel, bool listWindow, bool positioned) {
    return StockPanel(objet, panel, listWindow, positioned, QStringLiteral("BARCODE"), true,
                      objet.KeepProportions);
}

bool CreateImageControl(TObjet& objet, QWidget* panel, bool listWindow, bool positioned) {
    try {
        TObjImagePanel* control = NewPanel(objet, panel, listWindow, positioned);
        // Relies on NewPanel having linked the control to the object. A picture that does not load
        // does not make the creation fail: the panel is shown and the result is still true.
        LoadObjetImage(objet);
        control->show();
        return true;
    } catch (...) {
        return false;
    }
}

TObjetImageFile ObjetImageFile(const TObjet& objet, const TReportData& data) {
    TObjetImageFile file;
    file.Path = objet.ImageFile;
    // A field takes precedence: when ImageFile resolves to one, its current value is the path and
    // is to be loaded whatever ImageSource says.
    if (const TChamp* field = data.ResolveChamp(objet.ImageFile)) {
        file.Path = field->Value;
        file.Load = true;
    } else {
        // For other sources Path is still filled in, since LoadObjetImage passes it on to the
        // panel even when nothing is read.
        file.Load = objet.ImageSource == isFileLink || objet.ImageSource == isEmbedded;
    }
    return file;
}

void LoadObjetImage(TObjet& objet) {
    if (!FieldsOf(objet).ShowsPicture())
        return;
    // The cast gives null both for an object without a control and for one shown by another kind
    // of widget; either way there is nothing to set up.
    auto* control = qobject_cast<TObjImagePanel*>(objet.DesignerControl);
    if (!control)
        return;
    const TObjetImageFile file = ObjetImageFile(objet, ReportData());
    control->AutoSize = false;
    control->CentreH = objet.CenterHorizontally;
    control->CentreV = objet.CenterVertically;
    control->ImageKeepRatio = objet.KeepProportions;
    // ReduceOnly counts just when Stretch is set: Stretch off gives imNormal even with ReduceOnly
    // on, both on give imReduceOnly, Stretch alone gives imStretch.
    control->ImageMode = !objet.Stretch ? imNormal : objet.ReduceOnly ? imReduceOnly : imStretch;
    bool loaded = false;
    if (file.Load)
        loaded = control->LoadPicFromFile(file.Path);
    // Called for both outcomes, so a panel whose picture could not be read gets the path to show.
    control->ShowImageOrText(loaded, file.Path);
}

void SetObjetListRemover(std::function<void(const QString&)> remover) {
    g_listRemover = std::move(remover);
}

// After a true result the control is destroyed, and the caller must not use its pointer again.
// False means that no object belongs to the control or that the user declined, with nothing
// changed.
bool DeleteObjet(QObject* control) {
    TDocument& document = Document();
    TObjet* objet = document.FindObjetByControl(control);
    if (!objet)
        return false;
    if (Options().ConfirmObjetDelete &&
        dialogs::MessageDlg(QStringLiteral("Confirmez-vous la suppression de l'objet\r\n\"") +
                                objet->Name + QLatin1Char('"'),
                            dialogs::mtConfirmation, dialogs::mbYesNo) != dialogs::mrYes)
        return false;
    SetModified(true);
    // Must come before the erase below, as the name is read from the object itself.
    if (g_listRemover)
        g_listRemover(objet->Name);
    if (auto* widget = qobject_cast<QWidget*>(control))
        widget->repaint();
    QCoreApplication::processEvents();
    // The link is cleared first so that the object does not point to a destroyed widget.
    objet->DesignerControl = nullptr;
    delete control;
    // The entry is found by address, not by name. Erasing invalidates the iterator, hence the
    // break, and objet must not be used afterwards.
    for (auto it = document.Objets.begin(); it != document.Objets.end(); ++it) {
        if (it->get() == objet) {
            document.Objets.erase(it);
            break;
        }
    }
    return true;
}

void SetModified(bool modified) {
    // The flag and the save button change together here; setting Modified directly would leave the
    // button out of step.
    Document().Modified = modified;
    EngineServices().UpdateSaveButton(modified);
}

int DrawCenteredText(QPainter& painter, const QRect& rect, const QString& text) {
    const QFontMetrics metrics(painter.font());
    const int lineHeight = metrics.height();
    // Lines broken at words within the width; only lines that are wholly visible are kept.
    QTextLayout layout(text, painter.font());
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    struct Line {
        int start, length;
    };
    std::vector<Line> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set before the start and length are read, because this call is what
        // fills the line with text.
        line.setLineWidth(rect.width());
        lines.push_back({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    // At least one line is kept, even in a rectangle lower than the font. With a height of 50 and
    // lines of 16, 50 / 16 gives 3 lines.
    const int fitting = std::max(1, rect.height() / std::max(1, lineHeight));
    bool cut = false;
    if (int(lines.size()) > fitting) {
        lines.resize(size_t(fitting));
        cut = true;
    }
    const int height = int(lines.size()) * lineHeight;
    QRect target = rect;
    // Three lines of 16 in a height of 50 move down by (50 - 48) / 2 = 1 pixel, a single line by
    // 17. Text as high as the rectangle or higher starts at its top.
    if (height < rect.height())
        target.translate(0, (rect.height() - height) / 2);
    int drawn = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        QString part = text.mid(lines[i].start, lines[i].length).trimmed();
        if (cut && i + 1 == lines.size()) {
            // What is left runs wider than the line: it ends in an ellipsis.
            part = metrics.elidedText(text.mid(lines[i].start).simplified(), Qt::ElideRight,
                                      rect.width());
            // The ellipsis is not a character of the text: "Hello wo" plus the ellipsis has size 9
            // and counts as 8. The test is needed because simplifying the spaces can make the rest
            // fit uncut.
            drawn += int(part.size()) - (part.endsWith(QChar(0x2026)) ? 1 : 0);
        } else {
            drawn += int(part.size());
        }
        const QRect lineRect(target.left(), target.top() + int(i) * lineHeight, rect.width(),
                             lineHeight);
        painter.drawText(lineRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, part);
    }
    // Blanks trimmed at the ends of lines are not counted, so the result can be below the text's
    // length even when nothing was cut.
    return drawn;
}

} // namespace reportgen
