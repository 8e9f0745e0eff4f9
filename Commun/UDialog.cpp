/*
 * Builds the message box in code, fills it for one question and returns the answer as a modal
 * result. The constructor lays the widgets out once at fixed positions; Prepare then resets
 * buttons, texts and sizes, so one window can serve several questions in a row. Execute calls
 * Prepare and either passes the question to the dialogs layer or runs the window modally, where
 * the button handlers end it through done(). The kind kept by Prepare decides what Bt_Non means,
 * as that button is also the OK button.
 */
#include "UDialog.h"

#include "Dialogs.h"
#include "ImgBtn.h"
#include "UColor.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

namespace commun {

// A program may replace this function or empty it; the constructor and Prepare test it before each
// call.
std::function<void(QWidget*)> TFDialog::ApplyToForm = [](QWidget* w) { DefaultApplyToForm(w); };
bool TFDialog::AlwaysShowWindow = false;

// Centres the form by its size at the time of the call, so the size must be set first. Qt hides a
// visible window when its flags change, so this belongs before the form is shown.
void DefaultApplyToForm(QWidget* form, quint32 colour) {
    QPalette pal = form->palette();
    pal.setColor(QPalette::Window, rtl::TColorToQColor(rtl::TColor(colour)));
    form->setPalette(pal);
    form->setAutoFillBackground(true);
    form->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    form->setToolTipDuration(-1);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        form->move(area.center() - QPoint(form->width() / 2, form->height() / 2));
    }
}

namespace {

// The cast also fails when there is no application object or only a non-widget one; the platform
// name is asked for only after that test.
bool noOneOnScreen() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return true;
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

QImage titleBand(const QSize& size) {
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, size.width(), 0);
    g.setColorAt(0, QColor(56, 128, 191)); // 12549944
    g.setColorAt(1, QColor(126, 178, 222));
    p.fillRect(img.rect(), g);
    return img;
}

// Draws five pictures of 23 x 35 side by side on magenta, the last one starting at x = 92. They
// share one sheet with three text lines; picture 2 has a grey sheet and picture 4 a light yellow
// outline.
QImage clipboardGlyph() {
    QImage strip(5 * 23, 35, QImage::Format_RGB888);
    strip.fill(QColor(255, 0, 255));
    QPainter p(&strip);
    for (int i = 0; i < 5; ++i) {
        const int x = i * 23;
        p.fillRect(x + 6, 10, 11, 15, i == 2 ? QColor(200, 200, 200) : QColor(250, 250, 240));
        p.setPen(i == 4 ? QColor(255, 220, 120) : QColor(80, 80, 80));
        p.drawRect(x + 6, 10, 10, 14);
        p.drawLine(x + 8, 14, x + 14, 14);
        p.drawLine(x + 8, 17, x + 14, 17);
        p.drawLine(x + 8, 20, x + 12, 20);
    }
    return strip;
}

} // namespace

// Children are owned by their Qt parents, so nothing is deleted by hand. Positions are absolute
// and rest on the fixed 450 x 250 size: a change to one band's height must be carried into the
// others.
TFDialog::TFDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FDialog"));
    setWindowTitle(QStringLiteral("Dialogue"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(450, 250);
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(8);
    setFont(f);

    Panel4 = new QFrame(this);
    Panel4->setGeometry(0, 0, 450, 250);
    Panel4->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel4->setLineWidth(1);

    Panel1 = new QFrame(Panel4);
    Panel1->setGeometry(1, 1, 448, 39);
    auto* image1 = new QLabel(Panel1);
    image1->setGeometry(0, 0, 448, 39);
    image1->setScaledContents(true);
    image1->setPixmap(QPixmap::fromImage(titleBand(QSize(448, 39))));
    LIB_Titre = new QLabel(Panel1);
    // Stops 35 pixels short of the right edge, which keeps the title clear of the 23-pixel copy
    // button.
    LIB_Titre->setGeometry(0, 0, 448 - 35, 39);
    LIB_Titre->setAlignment(Qt::AlignCenter);
    QFont tf(QStringLiteral("Arial"));
    tf.setPointSize(9);
    tf.setBold(true);
    LIB_Titre->setFont(tf);
    LIB_Titre->setStyleSheet(QStringLiteral("color: white;"));
    btClipBoard = new TImgBtn(Panel1);
    btClipBoard->setGeometry(448 - 23, 2, 23, 35);
    btClipBoard->SetBitmaps(clipboardGlyph());
    btClipBoard->setToolTip(QStringLiteral("Copier le message dans le presse-papier"));
    connect(btClipBoard, &TImgBtn::clicked, this, &TFDialog::btClipBoardClick);

    Panel2 = new QFrame(Panel4);
    Panel2->setGeometry(1, 250 - 1 - 39, 448, 39);
    Shape1 = new QFrame(Panel2);
    Shape1->setGeometry(448 - 300, 0, 300, 1);
    Shape1->setStyleSheet(QStringLiteral("background: gray;"));
    const QImage strip = TImgBtn::DefaultStrip(QSize(68, 22));
    QFont bf(QStringLiteral("MS Sans Serif"));
    bf.setPointSize(8);
    bf.setBold(true);
    QFont over = bf;
    over.setUnderline(true);
    // Gives the three buttons the same size, strip and fonts; only caption and transparency
    // differ. The caller still places them, through packButtons.
    auto makeButton = [&](const char* caption, bool transparent) {
        auto* b = new TImgBtn(Panel2);
        b->SetBitmaps(strip);
        b->resize(68, 22);
        b->SetCaption(QString::fromUtf8(caption));
        b->Transparent = transparent;
        b->setFont(bf);
        b->FontColor = rtl::TColorToQColor(5987163);
        b->MouseOverFont = over;
        b->MouseOverFontColor = rtl::TColorToQColor(11558954);
        b->TransparentCorner = tcTopLeft;
        b->SetDisabledMode(dmPic);
        return b;
    };
    Bt_Oui = makeButton("&Oui", false);
    // The opaque button shows its picture's corners: the band's colour, not the key colour.
    QImage opaque = strip.convertToFormat(QImage::Format_RGB32);
    // In RGB32 pixel() gives full alpha, as qRgb does, so the comparison with magenta is exact.
    // Only Bt_Oui gets this copy; the two transparent buttons keep the strip with its key colour.
    for (int y = 0; y < opaque.height(); ++y)
        for (int x = 0; x < opaque.width(); ++x)
            if (opaque.pixel(x, y) == qRgb(255, 0, 255))
                opaque.setPixel(x, y, qRgb(0xF7, 0xF7, 0xEF));
    Bt_Oui->SetBitmaps(opaque);
    Bt_Non = makeButton("&Non", true);
    Bt_Annuler = makeButton("&Annuler", true);
    Bt_Oui->setObjectName(QStringLiteral("Bt_Oui"));
    Bt_Non->setObjectName(QStringLiteral("Bt_Non"));
    Bt_Annuler->setObjectName(QStringLiteral("Bt_Annuler"));
    connect(Bt_Oui, &TImgBtn::clicked, this, &TFDialog::BT_OuiClick);
    connect(Bt_Non, &TImgBtn::clicked, this, &TFDialog::BT_NonClick);
    connect(Bt_Annuler, &TImgBtn::clicked, this, &TFDialog::BT_AnnulerClick);

    ScrollBox1 = new QScrollArea(Panel4);
    // Starts at 52, twelve pixels under the title band, and is 158 high, so it ends at 210,
    // exactly where Panel2 begins.
    ScrollBox1->setGeometry(1, 40 + 12, 448, 250 - 2 - 39 - 39 - 12);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    // The label is sized by Prepare instead of by the scroll area. Its width is fitted to the box
    // there, which is why no horizontal bar is needed.
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport paints the message's background and the label draws on it: a window
    // system keeps no pixels under a widget that paints nothing (a black band on screen).
    QPalette messagePalette = ScrollBox1->viewport()->palette();
    // The same colour as DefaultApplyToForm's default background, written here as red, green,
    // blue. A program that sets another form colour does not change this one, nor the corners of
    // Bt_Oui.
    messagePalette.setColor(QPalette::Window, QColor(0xF7, 0xF7, 0xEF));
    ScrollBox1->viewport()->setPalette(messagePalette);
    ScrollBox1->viewport()->setAutoFillBackground(true);
    Lb_Text = new QLabel;
    Lb_Text->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    Lb_Text->setWordWrap(true);
    Lb_Text->setAutoFillBackground(false);
    QFont mf(QStringLiteral("MS Sans Serif"));
    mf.setPointSize(9);
    Lb_Text->setFont(mf);
    // The scroll area takes ownership of the label, which was created without a parent.
    ScrollBox1->setWidget(Lb_Text);

    // Called last, when the window has its final size to be centred by.
    if (ApplyToForm)
        ApplyToForm(this);
}

// Runs again for each question, so it must undo what the previous kind left behind. The window may
// still be hidden here: visibility is only marked on the buttons, and packButtons reads those
// marks.
void TFDialog::Prepare(int kind, const QString& title, const QString& message) {
    if (ApplyToForm)
        ApplyToForm(this);
    kind_ = kind;
    // Default and Cancel are cleared on the three buttons first; otherwise a question of kind 0
    // followed by a message of kind 2 would leave both Bt_Oui and Bt_Non as default.
    Bt_Oui->SetDefault(false);
    Bt_Non->SetDefault(false);
    Bt_Annuler->SetDefault(false);
    Bt_Oui->Cancel = Bt_Non->Cancel = Bt_Annuler->Cancel = false;
    switch (kind) {
    case 0:
        Bt_Non->SetCaption(QStringLiteral("&Non"));
        Bt_Oui->setVisible(true);
        Bt_Non->setVisible(true);
        Bt_Annuler->setVisible(false);
        // With no Annuler button in this kind, Bt_Non takes the cancel role.
        Bt_Non->Cancel = true;
        Bt_Oui->SetDefault(true);
        break;
    case 1:
        Bt_Non->SetCaption(QStringLiteral("&Non"));
        Bt_Oui->setVisible(true);
        Bt_Non->setVisible(true);
        Bt_Annuler->setVisible(true);
        Bt_Oui->SetDefault(true);
        Bt_Annuler->Cancel = true;
        break;
    default:
        // Bt_Non becomes the OK button here, which is why kinds 0 and 1 set its caption back to
        // Non.
        Bt_Non->SetCaption(QStringLiteral("&OK"));
        Bt_Oui->setVisible(false);
        Bt_Non->setVisible(true);
        Bt_Annuler->setVisible(false);
        Bt_Non->SetDefault(true);
        break;
    }
    LIB_Titre->setText(title);
    Lb_Text->setText(message);
    // The box's width, less the scroll bar when the message is taller than the box (the
    // viewport has its final size only once the window has been shown).
    int w = ScrollBox1->width() - 2 * ScrollBox1->frameWidth();
    // The message is measured at the full 448 pixels first. If it comes out taller than 158, the
    // bar's width is taken off and the height below is measured again, because narrower text wraps
    // onto more lines.
    if (Lb_Text->heightForWidth(w) > ScrollBox1->height() - 2 * ScrollBox1->frameWidth())
        w -= ScrollBox1->verticalScrollBar()->sizeHint().width();
    Lb_Text->setFixedWidth(w);
    Lb_Text->setFixedHeight(qMax(1, Lb_Text->heightForWidth(w)));
    // Without this a long message would open at the position where the previous one was left.
    ScrollBox1->verticalScrollBar()->setValue(0);
    packButtons();
}

// Places the buttons from right to left in steps of 90, which is 68 for the button and 22 for the
// gap. Kind 1 gives 358, 268 and 178 for Annuler, Non and Oui; kind 0 gives 358 for Non and 268
// for Oui. A hidden button goes to the panel's right edge and takes no step.
void TFDialog::packButtons() {
    const int cw = Panel2->width();
    const int top = 9;
    // isVisibleTo tells whether the button would show once the window does; isVisible would be
    // false for each of them before that.
    const int annuler = Bt_Annuler->isVisibleTo(this) ? cw - 90 : cw;
    const int non = Bt_Non->isVisibleTo(this) ? annuler - 90 : cw;
    const int oui = Bt_Oui->isVisibleTo(this) ? non - 90 : cw;
    Bt_Annuler->move(annuler, top);
    Bt_Non->move(non, top);
    Bt_Oui->move(oui, top);
}

int TFDialog::Execute(int kind, const QString& title, const QString& message) {
    Prepare(kind, title, message);
    // Prepare has already run, so the request can point to a filled window and message area even
    // though nothing is shown.
    if (!AlwaysShowWindow && (dialogs::responder() || noOneOnScreen())) {
        dialogs::Request r;
        r.kind = dialogs::RequestKind::Message;
        r.title = title;
        r.text = message;
        r.window = this;
        r.textArea = ScrollBox1->viewport();
        if (kind == 0) {
            r.icon = dialogs::Icon::Question;
            r.buttons = {QStringLiteral("&Oui"), QStringLiteral("&Non")};
            r.results = {dialogs::mrYes, dialogs::mrNo};
            r.defaultResult = dialogs::mrYes;
        } else if (kind == 1) {
            r.icon = dialogs::Icon::Question;
            r.buttons = {QStringLiteral("&Oui"), QStringLiteral("&Non"),
                         QStringLiteral("&Annuler")};
            r.results = {dialogs::mrYes, dialogs::mrNo, dialogs::mrCancel};
            r.defaultResult = dialogs::mrYes;
        } else {
            r.icon = dialogs::Icon::Information;
            r.buttons = {QStringLiteral("&OK")};
            r.results = {dialogs::mrOk};
            r.defaultResult = dialogs::mrOk;
        }
        int result = dialogs::ask(r, parentWidget()).result;
        // No answer from the dialogs layer counts as the default one: yes for the questions, OK
        // for information.
        if (result == dialogs::mrNone)
            result = r.defaultResult;
        // An answer that was not among those offered becomes OK for kind 2 and cancel otherwise. A
        // yes/no question can therefore return cancel, and its caller must be ready for it.
        if (!r.results.contains(result))
            result = kind == 2 ? dialogs::mrOk : dialogs::mrCancel;
        return result;
    }
    setResult(dialogs::mrCancel);
    const int result = exec();
    // QDialog's own reject() ends with Rejected, which is 0 and no modal result of this box, so it
    // is turned into cancel for each kind.
    return result == QDialog::Rejected ? dialogs::mrCancel : result;
}

void TFDialog::BT_OuiClick() {
    done(dialogs::mrYes);
}

// Kind 2 shows this button as OK, so the result depends on the kind stored by Prepare.
void TFDialog::BT_NonClick() {
    done(kind_ == 2 ? dialogs::mrOk : dialogs::mrNo);
}

void TFDialog::BT_AnnulerClick() {
    done(dialogs::mrCancel);
}

// Frames the title with two lines of dashes, four longer than the title to cover the two blanks on
// either side: a title of 5 letters gets 9 dashes. The message follows with its line breaks
// unchanged.
QString TFDialog::ClipboardText() const {
    const QString title = LIB_Titre->text();
    const QString dashes(title.size() + 4, u'-');
    return dashes + QStringLiteral("\r\n  ") + title + QStringLiteral("  \r\n") + dashes +
           QStringLiteral("\r\n") + Lb_Text->text();
}

void TFDialog::btClipBoardClick() {
    if (QClipboard* c = QGuiApplication::clipboard())
        c->setText(ClipboardText());
}

void TFDialog::keyReleaseEvent(QKeyEvent* e) {
    // Keeps only Shift, Ctrl and Alt, so that a keypad bit does not spoil the comparison.
    // Ctrl+Shift+C is not a copy, and C must be released while Ctrl is still down.
    const auto mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (e->key() == Qt::Key_C && mods == Qt::ControlModifier) {
        btClipBoardClick();
        return;
    }
    QDialog::keyReleaseEvent(e);
}

} // namespace commun
