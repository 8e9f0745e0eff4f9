/*
 * Lets the user edit one section of a page: its bands are stacked on a picture of the sheet, and
 * objects are placed, moved, sized, copied and deleted on them. Objects store centimetres, with
 * Top measured from their own band, while their controls use pixels on Pnl_ZUtil; BandOffset, Px
 * and Cm link the two. Mouse events on the empty surface are forwarded to the dialog, and presses
 * on objects arrive through the event filter. Poignee2 holds the selection that the commands act
 * on, and ShowSelectedObject brings the fields in line with it. The controls live only as long as
 * the dialog.
 */
#include "UFListe.h"

#include "UEdit.h"
#include "UFScriptGlobal.h"

#include "ColorBtn.h"
#include "Poignee.h"
#include "UConception.h"
#include "UDesignerDialog.h"
#include "UDesignerForms.h"
#include "UEtaFile.h"
#include "UFBiblio.h"
#include "UFPropBande.h"
#include "UGlobals.h"
#include "UObjControls.h"
#include "UObjetKinds.h"
#include "UObjetLibrary.h"
#include "UObjetProps.h"
#include "UOptions.h"
#include "URoutines.h"

#include "Dialogs.h"

#include <QAbstractScrollArea>
#include <cmath>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QSpinBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace reportgen {

namespace {

// Pixels are whole numbers, so a length that goes through Px and back through Cm can return
// slightly changed.
int Px(double cm) {
    return CmToPixels(DesignerDpi(), cm);
}
double Cm(int px) {
    return PixelsToCm(px, DesignerDpi());
}

const QColor kLevels[10] = {{0, 128, 0},     {255, 0, 0},   {0, 0, 255},   {128, 0, 128},
                            {128, 128, 128}, {255, 0, 255}, {0, 128, 128}, {128, 128, 0},
                            {0, 0, 128},     {0, 255, 0}};

} // namespace

// Colours mirror around the band whose index equals levels, which is black. With levels = 2, bands
// 0 and 4 share entry 0, bands 1 and 3 share entry 1, and band 2 is black. Bands past 2 * levels
// give a negative level, clamped to entry 0; levels above 9 share the last entry.
QColor ListBandColour(int band, int levels) {
    if (band == levels)
        return Qt::black;
    const int level = band < levels ? band : 2 * levels - band;
    return kLevels[std::clamp(level, 0, 9)];
}

// Takes and returns millimetres, while the object, usable width and band height are in
// centimetres, hence the factor 10. For an object 4 cm wide on 19 cm, X may go from 0 to 150. The
// inner max keeps the upper bound from dropping below the lower one, which std::clamp requires,
// when the object is larger than its room.
int ClampListField(TListField field, int value, const TObjet& objet, double usableWidth,
                   double bandHeight) {
    switch (field) {
    case lfX:
        return std::clamp(value, 0, std::max(0, int(std::lround((usableWidth - objet.Width) * 10))));
    case lfY:
        return std::clamp(value, 0, std::max(0, int(std::lround((bandHeight - objet.Height) * 10))));
    case lfW:
        // A size is limited by the room beyond the object's position, but never goes below 5 mm:
        // with Left at 18.8 of 19 cm the room is 2 mm and the result is still 5.
        return std::clamp(value, 5, std::max(5, int(std::lround((usableWidth - objet.Left) * 10))));
    case lfH:
        return std::clamp(value, 5, std::max(5, int(std::lround((bandHeight - objet.Top) * 10))));
    }
    return value;
}

TListSurface::TListSurface(TFListe* owner, QWidget* parent) : QWidget(parent), m_owner(owner) {
    setObjectName(QStringLiteral("Pnl_ZUtil"));
    // Move events are needed with no button held, so that the cursor can change over a band edge.
    setMouseTracking(true);
}
void TListSurface::paintEvent(QPaintEvent*) {
    QPainter p(this);
    m_owner->PaintBands(p);
}
void TListSurface::mousePressEvent(QMouseEvent* e) {
    m_owner->SurfaceMouseDown(e);
}
void TListSurface::mouseMoveEvent(QMouseEvent* e) {
    m_owner->SurfaceMouseMove(e);
}
void TListSurface::mouseReleaseEvent(QMouseEvent* e) {
    m_owner->SurfaceMouseUp(e);
}

TFListe::TFListe(QWidget* parent, TDocument& document, TParam& param, St_Options& options,
                 int pageIndex, int sectionIndex)
    : QDialog(parent), m_document(document), m_param(param), m_options(options), m_page(pageIndex),
      m_section(sectionIndex) {
    setObjectName(QStringLiteral("FListe"));
    QString caption = Section().Name;
    // Apostrophes are doubled because the title puts the name between apostrophes: "l'article" is
    // shown as "l''article".
    caption.replace(QLatin1Char('\''), QStringLiteral("''"));
    setWindowTitle(QStringLiteral("Définition de la Section '") + caption + QLatin1Char('\''));
    InitForm(param, this);
    resize(1100, 720);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 4, 4, 4);
    auto button = [&](TColorBtn*& b, const QString& name, const QString& caption,
                      const QString& hint) {
        b = DialogButton(this, caption, QString(), hint, 90);
        b->setObjectName(name);
        bar->addWidget(b);
    };
    button(Bt_NouvTxt, QStringLiteral("Bt_NouvTxt"), QStringLiteral("Texte"),
           QStringLiteral("Nouvel objet Texte"));
    button(bt_NouvImg, QStringLiteral("bt_NouvImg"), QStringLiteral("Image"),
           QStringLiteral("Nouvel objet Image"));
    button(bt_NouvBC, QStringLiteral("bt_NouvBC"), QStringLiteral("Code"),
           QStringLiteral("Nouvel objet Code à Barres"));
    button(bt_Coller, QStringLiteral("bt_Coller"), QStringLiteral("Coller"),
           QStringLiteral("Coller l'objet"));
    button(Bt_EditObj, QStringLiteral("Bt_EditObj"), QStringLiteral("Editer"),
           QStringLiteral("Editer l'objet sélectionné"));
    button(Bt_SupObj, QStringLiteral("Bt_SupObj"), QStringLiteral("Supprimer"),
           QStringLiteral("Supprimer l'objet sélectionné"));
    button(bt_Copier, QStringLiteral("bt_Copier"), QStringLiteral("Copier"),
           QStringLiteral("Copier l'objet sélectionné"));
    button(bt_VersBib, QStringLiteral("bt_VersBib"), QStringLiteral("Vers Bib."),
           QStringLiteral("Insérer l'objet dans la bibliothèque"));
    button(bt_DeBib, QStringLiteral("bt_DeBib"), QStringLiteral("De Bib."),
           QStringLiteral("Prendre un objet de la bibliothèque"));
    button(bt_Enreg, QStringLiteral("bt_Enreg"), QStringLiteral("Enregistrer"),
           QStringLiteral("Enregistrer l'état"));
    button(bt_Fusion, QStringLiteral("bt_Fusion"), QStringLiteral("Fusionner"),
           QStringLiteral("Fusionner le document"));
    button(bt_Expl, QStringLiteral("bt_Expl"), QStringLiteral("Explorateur"),
           QStringLiteral("Afficher / Masquer l'explorateur"));
    // These four arm the next click on the surface: the mouse handlers read their selected state
    // to know what to place.
    for (TColorBtn* b : {Bt_NouvTxt, bt_NouvImg, bt_NouvBC, bt_Coller})
        b->GroupIndex = 3;
    bar->addStretch();
    root->addLayout(bar);
    auto* body = new QHBoxLayout;
    ScrollBox = new QScrollArea(this);
    ScrollBox->setBackgroundRole(QPalette::Dark);
    ScrollBox->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto* fond = new QWidget;
    fond->setObjectName(QStringLiteral("Pnl_Fond"));
    fond->setAttribute(Qt::WA_StyledBackground);
    fond->setStyleSheet(QStringLiteral("#Pnl_Fond { background: rgb(150,150,150); }"));
    Pnl_Feuille = new QWidget(fond);
    Pnl_Feuille->setObjectName(QStringLiteral("Pnl_Feuille"));
    Pnl_Feuille->setAttribute(Qt::WA_StyledBackground);
    Pnl_Feuille->setStyleSheet(QStringLiteral("#Pnl_Feuille { background: rgb(228,228,228); }"));
    const TPage& page = *m_document.Pages[m_page];
    // The extra 40 pixels, with the sheet placed at 20, 20, leave a border of 20 pixels on each
    // side.
    fond->resize(Px(page.PaperWidth) + 40, Px(page.PaperHeight) + 40);
    Pnl_Feuille->setGeometry(20, 20, Px(page.PaperWidth), Px(page.PaperHeight));
    Pnl_ZUtil = new TListSurface(this, Pnl_Feuille);
    // The surface covers just the area inside the margins, so its origin is the origin of the
    // objects' coordinates and no later conversion has to deal with margins.
    Pnl_ZUtil->setGeometry(Px(page.LeftMargin), Px(page.TopMargin),
                           Px(page.PaperWidth - page.LeftMargin - page.RightMargin),
                           Px(page.PaperHeight - page.TopMargin - page.BottomMargin));
    ScrollBox->setWidget(fond);
    body->addWidget(ScrollBox, 1);
    ExplorerBar = new QWidget(this);
    ExplorerBar->setObjectName(QStringLiteral("ToolBar"));
    Li_Objets = new QListWidget(ExplorerBar);
    Li_Objets->setObjectName(QStringLiteral("Li_Objets"));
    Li_Objets->setSortingEnabled(true);
    Li_Objets->setFixedWidth(200);
    auto* explorer = new QVBoxLayout(ExplorerBar);
    explorer->setContentsMargins(0, 0, 0, 0);
    explorer->addWidget(Li_Objets, 1);
    cb_Visible = new QCheckBox(QStringLiteral("Objet Visible"), ExplorerBar);
    cb_Visible->setObjectName(QStringLiteral("cb_Visible"));
    explorer->addWidget(cb_Visible);
    auto* fields = new QFormLayout;
    const auto field = [&](QSpinBox*& box, const char* name, const QString& label, TListField which) {
        box = new QSpinBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setRange(0, 99999);
        box->setSuffix(QStringLiteral(" mm"));
        box->setKeyboardTracking(false); // applied on Enter, on leaving and on the arrows
        box->setFixedWidth(110);
        fields->addRow(label, box);
        // ShowSelectedObject fills the boxes with m_showing set; without this test, showing an
        // object would write rounded values back into it. The field is captured by value because
        // the connection outlives this call.
        connect(box, &QSpinBox::valueChanged, this, [this, which](int v) {
            if (!m_showing)
                ApplyField(which, v);
        });
    };
    field(sa_ObjX, "sa_ObjX", QStringLiteral("X"), lfX);
    field(sa_ObjY, "sa_ObjY", QStringLiteral("Y"), lfY);
    field(sa_ObjW, "sa_ObjW", QStringLiteral("L"), lfW);
    field(sa_ObjH, "sa_ObjH", QStringLiteral("H"), lfH);
    explorer->addLayout(fields);
    body->addWidget(ExplorerBar);
    root->addLayout(body, 1);

    Poignee2 = new TPoignee(Pnl_ZUtil);
    Poignee2->SetColor(Qt::blue);
    Poignee2->Container = Pnl_ZUtil;
    // Grid steps are stored in millimetres, so they are divided by 10 for Px. The clamp keeps a
    // step between 1 and 40 pixels, never zero.
    if (options.GridActive) {
        Poignee2->SetGridX(std::clamp(Px(options.GridX / 10.0), 1, 40));
        Poignee2->SetGridY(std::clamp(Px(options.GridY / 10.0), 1, 40));
    }
    Poignee2->OnMouseUp = [this](TPoignee*, QMouseEvent*) { HandlesMouseUp(); };
    Poignee2->OnDecroche = [this](TPoignee*) { ShowSelectedObject(); };
    // The handles' hint: the object's caption, or the size of the group.
    Poignee2->OnAccroche = [this](TPoignee* h, QWidget*&) {
        if (h->Count() == 1) {
            const TObjet* o = m_document.FindObjetByControl(h->Controls(0));
            h->setToolTip(o ? o->Name : QString());
        } else {
            h->setToolTip(QStringLiteral("Groupe de %1 objets").arg(h->Count()));
        }
    };
    Poignee2->OnDblClick = [this](TPoignee*) { Bt_EditObj->Click(); };

    // The document keeps the objects of all pages and sections in one list, so those of this
    // section are picked by their two indexes. MakeControl also adds their line to the explorer.
    for (auto& o : m_document.Objets)
        if (o->PageIndex == m_page && o->SectionIndex == m_section)
            MakeControl(*o);
    // The clipboard lives in the globals, not in this dialog, so an object copied before it opened
    // can be pasted at once.
    bt_Coller->setEnabled(Globals().Clipboard != nullptr);
    ShowSelectedObject();
    PopObj = new QMenu(this);
    PopObj->setObjectName(QStringLiteral("PopObj"));
    TObjectActionHost host;
    host.Document = &m_document;
    host.Handles = Poignee2;
    host.Properties = [this] {
        if (Poignee2->Count() != 1)
            return;
        QWidget* c = Poignee2->Controls(0);
        TObjet* o = m_document.FindObjetByControl(c);
        if (!o || !EditObjetProperties(*o, this))
            return;
        c->setToolTip(o->Name);
        // The line is found by the object pointer it carries, since the list is sorted and two
        // objects could show the same text.
        for (int i = 0; i < Li_Objets->count(); ++i)
            if (Li_Objets->item(i)->data(Qt::UserRole).value<void*>() == o)
                Li_Objets->item(i)->setText(o->Name);
    };
    host.Delete = [this] { DeleteSelected(); };
    host.Copy = [this] { bt_Copier->Click(); };
    host.Cut = [this] {
        bt_Copier->Click();
        if (Poignee2->Count() < 1)
            return;
        // The copy button took the first selected object only, so that one alone is deleted; the
        // others of a group are just released. It leaves the handles before DeleteObjet receives
        // its control.
        QWidget* c = Poignee2->Controls(0);
        Poignee2->Decroche(c);
        DeleteObjet(c);
        Poignee2->DecrocheTout();
    };
    host.Arrange = [this](int how) { RunArrange(how); };
    ObjectMenu.Install(PopObj, std::move(host));
    PopObj_Titre = ObjectMenu.Action(QStringLiteral("PopObj_Titre"));
    PopObj_Prop = ObjectMenu.Action(QStringLiteral("PopObj_Prop"));
    PopObj_Copier = ObjectMenu.Action(QStringLiteral("PopObj_Copier"));
    PopObj_Couper = ObjectMenu.Action(QStringLiteral("PopObj_Couper"));
    PopObj_Tableau = ObjectMenu.Submenu(QStringLiteral("Tableau"))->menuAction();
    PopObj_Colonnes = ObjectMenu.Action(QStringLiteral("PopObj_Colonnes"));
    Poignee2->OnMouseDown = [this](TPoignee*, QMouseEvent* e) {
        if (e->button() == Qt::RightButton)
            OpenObjectMenu(e->globalPosition().toPoint());
    };
    PopBande = new QMenu(this);
    PopBande->setObjectName(QStringLiteral("PopBande"));
    PopBande_Titre = PopBande->addAction(QString());
    PopBande_Titre->setEnabled(false);
    PopBande->addSeparator();
    // Pastes where the right click fell, as kept by SurfaceMouseDown, and not where the pointer is
    // when the entry is chosen.
    PopBande_Coller = PopBande->addAction(QStringLiteral("Coller l'objet"), this,
                                          [this] { PasteObjectAt(m_menuPoint); });
    PopBande_Prop = PopBande->addAction(QStringLiteral("Propriétés"), this,
                                        [this] { EditBandProperties(); });
    // A double click on the handles and the creation of an object also end up here by clicking
    // this button. It acts on a selection of exactly one object.
    connect(Bt_EditObj, &TColorBtn::clicked, this, [this] {
        if (Poignee2->Count() != 1)
            return;
        TObjet* o = m_document.FindObjetByControl(Poignee2->Controls(0));
        if (!o)
            return;
        TObjetEditContext context;
        context.Document = &m_document;
        context.Section = &Section();
        context.Parent = this;
        KindOf(*o).Edit(*o, context);
    });
    connect(Bt_SupObj, &TColorBtn::clicked, this, &TFListe::DeleteSelected);
    connect(bt_Copier, &TColorBtn::clicked, this, [this] {
        if (Poignee2->Count() < 1)
            return;
        TObjet* o = m_document.FindObjetByControl(Poignee2->Controls(0));
        if (!o)
            return;
        // The clipboard object is created on the first copy and overwritten by later ones. From a
        // group, the first object alone is copied.
        auto& clip = Globals().Clipboard;
        if (!clip)
            clip = std::make_unique<TObjet>();
        clip->Assign(*o);
        bt_Coller->setEnabled(true);
    });
    connect(bt_Enreg, &TColorBtn::clicked, this, &TFListe::Save);
    connect(bt_Fusion, &TColorBtn::clicked, this, [this] {
        if (MergeHandler)
            MergeHandler();
    });
    bt_Expl->GroupIndex = 4;
    bt_Expl->SetSelected(true);
    connect(bt_Expl, &TColorBtn::clicked, this,
            [this] { ExplorerBar->setVisible(!ExplorerBar->isVisible()); });
    // The clicked signal comes from the user and not from setChecked, so ShowSelectedObject can
    // set the box without changing the object or marking the report modified.
    connect(cb_Visible, &QCheckBox::clicked, this, [this](bool on) {
        if (Poignee2->Count() != 1)
            return;
        TObjet* o = m_document.FindObjetByControl(Poignee2->Controls(0));
        if (!o)
            return;
        o->Visible = on;
        SetModified(true);
        Li_Objets->viewport()->update();
    });
    connect(bt_VersBib, &TColorBtn::clicked, this, &TFListe::ToLibrary);
    connect(bt_DeBib, &TColorBtn::clicked, this, &TFListe::FromLibrary);
    // A click on a line acts like a plain click on the object itself: it replaces the selection.
    connect(Li_Objets, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
        auto* o = static_cast<TObjet*>(it->data(Qt::UserRole).value<void*>());
        if (o && o->DesignerControl)
            ObjectMouseDown(qobject_cast<QWidget*>(o->DesignerControl), {});
    });
    // Runs from the last row to the first because taking a row shifts those after it. A taken item
    // belongs to the caller, hence the delete. The callback captures this dialog, so the
    // destructor has to withdraw it.
    SetObjetListRemover([this](const QString& name) {
        for (int i = Li_Objets->count() - 1; i >= 0; --i)
            if (Li_Objets->item(i)->text() == name)
                delete Li_Objets->takeItem(i);
    });
    dialogs::FitToScreen(this);
}

// The objects outlive the dialog, so each control made here is deleted and its pointer reset;
// otherwise the objects would keep pointers to widgets destroyed along with the dialog. The
// handles let go first, while the controls still exist.
TFListe::~TFListe() {
    SetObjetListRemover({});
    Poignee2->DecrocheTout();
    for (auto& o : m_document.Objets) {
        if (o->PageIndex == m_page && o->SectionIndex == m_section && o->DesignerControl) {
            delete o->DesignerControl;
            o->DesignerControl = nullptr;
        }
    }
}

// Looked up from the page and section indexes at each call; both must stay valid while the dialog
// is open.
TSection& TFListe::Section() const {
    return *m_document.Pages[m_page]->Sections[m_section];
}

// Top of band n in centimetres, as the sum of the heights before it: with heights 2, 1.5 and 3,
// band 2 starts at 3.5. An n past the last band gives the total height.
double TFListe::BandOffset(int n) const {
    double top = 0;
    for (int i = 0; i < n && i < int(Section().Bands.size()); ++i)
        top += Section().Bands[i]->Height;
    return top;
}

// Builds the widget for an object and its line in the explorer. On false no line has been added,
// and the callers then drop the new object.
bool TFListe::MakeControl(TObjet& o) {
    if (!KindOf(o).CreateControl(o, Pnl_ZUtil, true, true))
        return false;
    auto* w = qobject_cast<QWidget*>(o.DesignerControl);
    w->setGeometry(Px(o.Left), Px(BandOffset(o.BandIndex) + o.Top), Px(o.Width), Px(o.Height));
    w->setToolTip(o.Name);
    w->installEventFilter(this);
    // A press goes to the innermost widget, so the children are watched too; eventFilter climbs
    // from them back to the object's control.
    for (QWidget* c : w->findChildren<QWidget*>())
        c->installEventFilter(this);
    auto* item = new QListWidgetItem(o.Name, Li_Objets);
    // The line keeps the object's raw address. That address stays good when a caller later moves
    // the owning pointer into the document, because the object itself does not move.
    item->setData(Qt::UserRole, QVariant::fromValue<void*>(&o));
    // A newly created sibling is stacked on top, so the handles are lifted above it again.
    Poignee2->raise();
    return true;
}

// To be called after a band height changes. Only vertical positions depend on the heights, so x
// and the sizes are left alone; the handles are then fitted again to the controls that moved.
void TFListe::Reposition() {
    for (auto& o : m_document.Objets)
        if (o->PageIndex == m_page && o->SectionIndex == m_section)
            if (auto* w = qobject_cast<QWidget*>(o->DesignerControl))
                w->move(w->x(), Px(BandOffset(o->BandIndex) + o->Top));
    UpdatePageLayout(*m_document.Pages[m_page]);
    if (Poignee2->HasControls())
        Poignee2->Recadre();
    Pnl_ZUtil->update();
}

void TFListe::PaintBands(QPainter& p) {
    p.fillRect(Pnl_ZUtil->rect(), Qt::white);
    const TSection& s = Section();
    const int levels = s.BreakLevels;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    p.setFont(font);
    const QFontMetrics fm(font);
    int y = 0;
    const int w = Pnl_ZUtil->width();
    for (int j = 0; j < int(s.Bands.size()); ++j) {
        const TBande& b = *s.Bands[j];
        const int h = Px(b.Height);
        // Green marks a visible band, blue a hidden one. The hatching changes direction from one
        // band to the next, so neighbours of the same colour can still be told apart.
        const QColor fill = b.Visible ? QColor(198, 255, 198) : QColor(193, 208, 247);
        p.fillRect(QRect(0, y, w, h), QBrush(fill, (j % 2) ? Qt::FDiagPattern : Qt::BDiagPattern));
        p.setPen(QPen(fill.darker(115)));
        p.drawLine(0, y, w, y);
        const QColor text = ListBandColour(j, levels);
        // Draws the text on a rounded patch of the band's own colour, which keeps it readable over
        // the hatching. It changes the painter's pen and brush, so code after it sets its own.
        auto label = [&](const QRect& box, const QString& t, int align) {
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawRoundedRect(box, 3, 3);
            p.setPen(text);
            p.drawText(box.adjusted(6, 0, -6, 0), align | Qt::AlignVCenter, t);
        };
        label(QRect(10, y + 3, fm.horizontalAdvance(b.Name) + 14, fm.height() + 2), b.Name,
              Qt::AlignLeft);
        const QString hText = QStringLiteral("H : ") +
                              QLocale(QLocale::French).toString(b.Height, 'f', 2) +
                              QStringLiteral(" cm");
        const int hw = fm.horizontalAdvance(hText) + 14;
        label(QRect(w - hw - 2, y + 3, hw, fm.height() + 2), hText, Qt::AlignRight);
        y += h;
    }
    // The step is at least one pixel: with a step of zero the two loops below would never end.
    if (m_options.GridVisible) {
        const int sx = std::max(1, Px(m_options.GridX / 10.0)),
                  sy = std::max(1, Px(m_options.GridY / 10.0));
        p.setPen(QColor(128, 128, 128));
        for (int x = sx; x < w; x += sx)
            for (int yy = sy; yy < Pnl_ZUtil->height(); yy += sy)
                p.drawPoint(x, yy);
    }
    // Dotted outline of the band being resized. m_focusY stays at -1 between the press and the
    // first move, so a mere click on an edge draws nothing.
    if (m_resizeBand >= 0 && m_focusY >= 0) {
        const int top = Px(BandOffset(m_resizeBand));
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(0, top, w - 1, std::max(1, m_focusY - top));
    }
}

// Each band owns its top border but not its bottom one: with heights 2 and 1.5, a point at 2 cm
// belongs to band 1. Beyond the last band the result is -1 and bandTop is left as it was.
int TFListe::BandAtY(int y, double& bandTop) const {
    const double cm = Cm(y);
    double top = 0;
    for (int j = 0; j < int(Section().Bands.size()); ++j) {
        const double h = Section().Bands[j]->Height;
        if (cm >= top && cm < top + h) {
            bandTop = top;
            return j;
        }
        top += h;
    }
    return -1;
}

// Looks at bottom edges, with one pixel of tolerance: an edge at 100 answers to 99, 100 and 101.
// The index is written only when the result is true.
bool TFListe::IsOnBandEdge(int y, int& band) const {
    double acc = 0;
    for (int j = 0; j < int(Section().Bands.size()); ++j) {
        acc += Section().Bands[j]->Height;
        if (std::abs(Px(acc) - y) <= 1) {
            band = j;
            return true;
        }
    }
    return false;
}

void TFListe::SetBandHeight(int band, double height) {
    const TPage& page = *m_document.Pages[m_page];
    TBande& b = *Section().Bands[band];
    // Bottom of the lowest object in the band, measured from the band's top. The band may not be
    // made shorter than this by dragging.
    double lowest = 0;
    for (auto& o : m_document.Objets)
        if (o->PageIndex == m_page && o->SectionIndex == m_section && o->BandIndex == band)
            lowest = std::max(lowest, o->Top + o->Height);
    // Height the page has left once all bands are counted. With 27 cm usable, bands totalling 25
    // and this one at 4, free is 2 and the band can reach 6: a request for 8 gives 6. A request
    // for 1 with an object ending at 2.5 gives 2.5. The result is never under 0.3.
    const double free =
        page.PaperHeight - page.TopMargin - page.BottomMargin - Section().BandsHeight();
    b.Height = std::max(0.3, std::min(std::max(height, lowest), b.Height + free));
    SetModified(true);
    Reposition();
}

// The number goes on to KindOfTool; -1 means no tool is armed. The paste button is not a tool, so
// the mouse handlers test it separately.
int TFListe::ArmedTool() const {
    if (Bt_NouvTxt->Selected())
        return 0;
    if (bt_NouvImg->Selected())
        return 1;
    if (bt_NouvBC->Selected())
        return 2;
    return -1;
}

// Creates an object at a clicked point. It joins the document only after its properties are
// accepted and its control exists; before that, each early return discards it with its unique_ptr.
// Returns null when the point is on no band.
TObjet* TFListe::NewObjectAt(const QPoint& point, int tool) {
    double bandTop = 0;
    const int band = BandAtY(point.y(), bandTop);
    if (band < 0)
        return nullptr;
    const QRect bandRect(0, Px(bandTop), Pnl_ZUtil->width(), Px(Section().Bands[band]->Height));
    QRect r(point, QSize(100, 20));
    // QRect::right() is one less than the real edge, hence the + 1. On a band 700 pixels wide, a
    // click at x = 650 moves the 100-pixel object to 600. A band narrower than the object cuts it
    // to the band's width.
    if (r.right() + 1 > bandRect.right() + 1) {
        if (bandRect.width() < r.width()) {
            r.moveLeft(0);
            r.setWidth(bandRect.width());
        } else {
            r.moveLeft(bandRect.right() + 1 - r.width());
        }
    }
    const int bottom = bandRect.y() + bandRect.height();
    // Pushed up to end inside the band, but not above its top: in a band lower than 20 pixels the
    // object starts at the top and sticks out below.
    if (r.y() + r.height() > bottom)
        r.moveTop(std::max(bandRect.y(), bottom - r.height()));
    const TObjetKind* kind = KindOfTool(tool);
    if (!kind)
        return nullptr;
    auto o = std::make_unique<TObjet>();
    o->Name = NewObjetCaption(m_document, kind->BaseName());
    o->Identifier = NewObjetName(m_document, kind->BaseName() + QLatin1Char('L'));
    // Runs before the assignments that follow, so the values set there win over the kind's
    // starting values.
    kind->Start(*o);
    o->InBrokenList = true;
    o->PageIndex = m_page;
    o->SectionIndex = m_section;
    o->BandIndex = band;
    if (!EditObjetProperties(*o, this, true))
        return nullptr;
    o->Left = Cm(r.x());
    o->Top = Cm(r.y()) - bandTop;
    o->Width = Cm(r.width());
    o->Height = Cm(r.height());
    o->Visible = true;
    o->FixedSize = false;
    o->RemoveEmptyLines = true;
    // Called once the geometry and flags are set and before the control is built from the object.
    KindOf(*o).Placed(*o);
    if (!MakeControl(*o))
        return nullptr;
    TObjet* made = o.get();
    m_document.Objets.push_back(std::move(o));
    SetModified(true);
    Poignee2->DecrocheTout();
    Poignee2->Accroche(qobject_cast<QWidget*>(made->DesignerControl));
    // Opens the editor for the new object. The button works on a single selected object, which is
    // why the selection was replaced just before.
    Bt_EditObj->Click();
    return made;
}

// Places a copy of the clipboard object, leaving the clipboard ready for another paste. Returns
// null with an empty clipboard or when the point is on no band.
TObjet* TFListe::PasteObjectAt(const QPoint& point) {
    auto& clip = Globals().Clipboard;
    if (!clip)
        return nullptr;
    double bandTop = 0;
    const int band = BandAtY(point.y(), bandTop);
    if (band < 0)
        return nullptr;
    const int bottom = Px(bandTop + Section().Bands[band]->Height);
    QRect r(point, QSize(Px(clip->Width), Px(clip->Height)));
    // The copy is shifted to stay within the width and the band. One that is too large for them
    // keeps its size and starts at the left edge or at the band's top.
    if (r.x() + r.width() > Pnl_ZUtil->width())
        r.moveLeft(std::max(0, Pnl_ZUtil->width() - r.width()));
    if (r.y() + r.height() > bottom)
        r.moveTop(std::max(Px(bandTop), bottom - r.height()));
    auto o = std::make_unique<TObjet>();
    o->Assign(*clip);
    const QString base = CopyKindOf(*clip).BaseName();
    // What ties the copy to its source is replaced after Assign: a new name and identifier, no
    // anchor, and the place, page, section and band of the paste.
    o->Name = NewObjetCaption(m_document, base);
    o->Identifier = NewObjetName(m_document, base);
    o->Anchor = kNoAnchor;
    o->AnchorDistance = 0;
    o->Left = Cm(r.x());
    o->Top = Cm(r.y()) - bandTop;
    o->PageIndex = m_page;
    o->SectionIndex = m_section;
    o->BandIndex = band;
    o->InBrokenList = true;
    if (!MakeControl(*o))
        return nullptr;
    TObjet* made = o.get();
    m_document.Objets.push_back(std::move(o));
    SetModified(true);
    Poignee2->DecrocheTout();
    Poignee2->Accroche(qobject_cast<QWidget*>(made->DesignerControl));
    return made;
}

// Selects the pressed object: alone by default, or added to the selection when Shift is held.
// Pressing a selected object with Shift leaves it selected.
void TFListe::ObjectMouseDown(QWidget* control, Qt::KeyboardModifiers shift) {
    if (!(shift & Qt::ShiftModifier))
        Poignee2->DecrocheTout();
    TObjet* o = m_document.FindObjetByControl(control);
    if (!o)
        return;
    // True when an object already held lies in another band than the pressed one. The limits set
    // next describe only the pressed object's band, so a group spread over several bands locks the
    // handles.
    bool locked = false;
    for (int i = 0; i < Poignee2->Count(); ++i)
        if (TObjet* other = m_document.FindObjetByControl(Poignee2->Controls(i)))
            locked = locked || other->BandIndex != o->BandIndex;
    Poignee2->SetLocked(locked);
    Poignee2->SetLimits(QRect(0, Px(BandOffset(o->BandIndex)), Pnl_ZUtil->width(),
                              Px(Section().Bands[o->BandIndex]->Height)));
    if (Poignee2->IndexOf(control) < 0)
        Poignee2->Accroche(control);
    // Makes the explorer mirror the handles: a line is selected exactly when its object's control
    // is held.
    for (int i = 0; i < Li_Objets->count(); ++i) {
        auto* obj = static_cast<TObjet*>(Li_Objets->item(i)->data(Qt::UserRole).value<void*>());
        Li_Objets->item(i)->setSelected(
            obj && Poignee2->IndexOf(qobject_cast<QWidget*>(obj->DesignerControl)) >= 0);
    }
    ShowSelectedObject();
}

// Shows the position and size of the selected object in millimetres. With no object or a group,
// the boxes are emptied and disabled. m_showing stays set throughout so that these changes are not
// taken for user input.
void TFListe::ShowSelectedObject() {
    TObjet* o = Poignee2->Count() == 1 ? m_document.FindObjetByControl(Poignee2->Controls(0)) : nullptr;
    m_showing = true;
    for (QSpinBox* box : {sa_ObjX, sa_ObjY, sa_ObjW, sa_ObjH}) {
        box->setEnabled(o != nullptr);
        if (!o)
            box->clear();
    }
    cb_Visible->setEnabled(o != nullptr);
    cb_Visible->setChecked(o && o->Visible);
    if (o) {
        const TPage& page = *m_document.Pages[m_page];
        const double usable = page.PaperWidth - page.LeftMargin - page.RightMargin;
        const double band = Section().Bands[size_t(o->BandIndex)]->Height;
        // The maxima go before the values because a spin box cuts a value to its current range; a
        // maximum left from a lower band would otherwise shorten Y.
        sa_ObjX->setMaximum(int(std::lround(usable * 10)));
        sa_ObjY->setMaximum(int(std::lround(band * 10)));
        sa_ObjW->setMaximum(99999);
        sa_ObjH->setMaximum(99999);
        sa_ObjX->setValue(int(std::lround(o->Left * 10)));
        sa_ObjY->setValue(int(std::lround(o->Top * 10)));
        sa_ObjW->setValue(int(std::lround(o->Width * 10)));
        sa_ObjH->setValue(int(std::lround(o->Height * 10)));
    }
    m_showing = false;
}

// Applies a value in millimetres from a box or an arrow key to the object, its control and the
// handles. The value is limited first and shown again at the end: typing 250 where X may reach 150
// leaves 150 in both object and box.
void TFListe::ApplyField(TListField field, int value) {
    if (Poignee2->Count() != 1)
        return;
    QWidget* c = Poignee2->Controls(0);
    TObjet* o = m_document.FindObjetByControl(c);
    if (!o)
        return;
    const TPage& page = *m_document.Pages[m_page];
    const double usable = page.PaperWidth - page.LeftMargin - page.RightMargin;
    const double band = Section().Bands[size_t(o->BandIndex)]->Height;
    const double cm = ClampListField(field, value, *o, usable, band) / 10.0;
    switch (field) {
    case lfX: o->Left = cm; break;
    case lfY: o->Top = cm; break;
    case lfW: o->Width = cm; break;
    case lfH: o->Height = cm; break;
    }
    c->setGeometry(Px(o->Left), Px(BandOffset(o->BandIndex) + o->Top), Px(o->Width), Px(o->Height));
    Poignee2->Recadre();
    SetModified(true);
    ShowSelectedObject();
}

QRect TFListe::BandRect(int band) const {
    return QRect(0, Px(BandOffset(band)), Pnl_ZUtil->width(),
                 Px(Section().Bands[size_t(band)]->Height));
}

// Takes the geometry of the selected controls back into the objects after the handles were used. A
// band change made with Ctrl is settled first, because Top is then computed from the band the
// object belongs to.
void TFListe::HandlesMouseUp() {
    if (m_ctrlMove && Poignee2->Count() == 1) {
        m_ctrlMove = false;
        Poignee2->SetColor(Qt::blue);
        QWidget* c = Poignee2->Controls(0);
        TObjet* o = m_document.FindObjetByControl(c);
        double bandTop = 0;
        // The control's top edge decides the band; one pixel is added so that a control lying
        // right on a border counts for the lower band. The band must be at least as high as the
        // control, otherwise the control returns to the place saved when Ctrl was pressed.
        const int band = BandAtY(c->y() + 1, bandTop);
        if (o && band >= 0 && Px(Section().Bands[size_t(band)]->Height) >= c->height()) {
            o->BandIndex = band;
        } else {
            c->setGeometry(m_ctrlSaved);
            Poignee2->Recadre();
        }
        // Ctrl had widened the limits to all bands; they shrink back to the object's band, whether
        // it changed or not.
        if (o)
            Poignee2->SetLimits(BandRect(o->BandIndex));
    }
    for (int i = 0; i < Poignee2->Count(); ++i) {
        QWidget* c = Poignee2->Controls(i);
        TObjet* o = m_document.FindObjetByControl(c);
        if (!o)
            continue;
        const double top = BandOffset(o->BandIndex);
        o->Left = Cm(c->x());
        o->Top = Cm(c->y()) - top;
        o->Width = Cm(c->width());
        o->Height = Cm(c->height());
    }
    SetModified(true);
    ShowSelectedObject();
}

// Takes the first control again and again because each release shortens the selection. The handles
// let go of a control before it is deleted.
void TFListe::DeleteSelected() {
    while (Poignee2->HasControls()) {
        QWidget* c = Poignee2->Controls(0);
        Poignee2->Decroche(c);
        DeleteObjet(c);
    }
    Poignee2->DecrocheTout();
}

// Asks for a path only while the report has none. Cancelling leaves the path empty and writes
// nothing.
void TFListe::Save() {
    if (m_param.ReportPath.isEmpty()) {
        dialogs::TSaveDialog save;
        save.Filter = QStringLiteral("Document reportgen (*.eta)|*.eta");
        save.DefaultExt = QStringLiteral("eta");
        save.OverwritePrompt = true;
        if (!save.Execute(this))
            return;
        m_param.ReportPath = save.FileName;
    }
    // Must come before SauveETA, which writes to the same path.
    m_param.BackupFile();
    SauveETA(m_document, m_param.ReportPath, m_param);
}

// A press on the empty surface always drops the selection. The right button opens the band's menu;
// otherwise, with nothing armed, a left press on a band edge starts a resize and any other press
// starts scrolling the sheet. With a button armed nothing starts here, as the placing happens on
// release.
void TFListe::SurfaceMouseDown(QMouseEvent* e) {
    Poignee2->DecrocheTout();
    const QPoint pt = e->position().toPoint();
    int band;
    if (e->button() == Qt::RightButton) {
        double top = 0;
        const int j = BandAtY(pt.y(), top);
        if (j < 0)
            return;
        // Remembered for the menu's entries, which run later: the band for its properties, the
        // point for the paste.
        ActiveBande = Section().Bands[size_t(j)].get();
        m_menuPoint = pt;
        PopBande_Titre->setText(QStringLiteral("Bande \"") + ActiveBande->Name + QLatin1Char('"'));
        PopBande_Coller->setVisible(bt_Coller->isEnabled());
        PopBande->popup(e->globalPosition().toPoint());
        return;
    }
    const bool armed = ArmedTool() >= 0 || bt_Coller->Selected();
    if (e->button() == Qt::LeftButton && !armed && IsOnBandEdge(pt.y(), band)) {
        m_resizeBand = band;
        m_focusY = -1;
    } else if (!armed) {
        m_panning = true;
        m_panStart = pt;
        Pnl_ZUtil->setCursor(Qt::SizeAllCursor);
    }
}

void TFListe::OpenObjectMenu(const QPoint& globalPos) {
    const int n = Poignee2->Count();
    if (n < 1)
        return;
    TObjet* first = m_document.FindObjetByControl(Poignee2->Controls(0));
    ObjectMenu.Prepare(n, first ? first->Name : QString(), Bt_SupObj->isEnabled());
    PopObj->popup(globalPos);
}

// Arranges the objects' own centimetre values, then moves the controls to match. The height given
// is that of the first object's band, for the whole selection.
void TFListe::RunArrange(int how) {
    std::vector<TObjet*> objets;
    for (int i = 0; i < Poignee2->Count(); ++i)
        if (TObjet* o = m_document.FindObjetByControl(Poignee2->Controls(i)))
            objets.push_back(o);
    if (objets.empty())
        return;
    const TPage& page = *m_document.Pages[m_page];
    Poignee2->hide();
    ArrangeObjets(TArrange(how), objets, page.PaperWidth - page.LeftMargin - page.RightMargin,
                  Section().Bands[size_t(objets.front()->BandIndex)]->Height);
    for (TObjet* o : objets)
        if (auto* c = qobject_cast<QWidget*>(o->DesignerControl))
            c->setGeometry(Px(o->Left), Px(BandOffset(o->BandIndex) + o->Top), Px(o->Width),
                           Px(o->Height));
    Poignee2->show();
    Poignee2->Recadre();
    SetModified(true);
    ShowSelectedObject();
}

void TFListe::ToLibrary() {
    if (Poignee2->Count() < 1)
        return;
    TObjet* o = m_document.FindObjetByControl(Poignee2->Controls(0));
    if (!o)
        return;
    // The question depends on an option; when it is asked, any answer but yes stops the insertion.
    if (m_options.ConfirmLibraryInsert &&
        dialogs::MessageDlg(QStringLiteral("Voulez-vous insérer l'objet ") + o->Name +
                                QStringLiteral("\r\ndans la bibliothèque ?"),
                            dialogs::mtConfirmation, dialogs::mbYesNo) != dialogs::mrYes)
        return;
    AddObjetToLibrary(*o, m_options.LibraryFolder, m_param);
}

// Passes the chosen object through the clipboard, which replaces what was copied before. With the
// original position ticked it is pasted at once; otherwise the paste button is armed and the next
// click on the surface places it.
void TFListe::FromLibrary() {
    TFBiblio dialog(this, m_options.LibraryFolder, m_param.OwnerCode);
    InitForm(m_param, &dialog);
    if (dialog.exec() != QDialog::Accepted || !dialog.Selected() || !dialog.Selected()->Objet)
        return;
    auto& clip = Globals().Clipboard;
    if (!clip)
        clip = std::make_unique<TObjet>();
    clip->Assign(*dialog.Selected()->Objet);
    bt_Coller->setEnabled(true);
    if (dialog.cbPosOrig->isChecked()) {
        // The stored Top is relative to a band, so the offset of the band with that index in this
        // section is added to get a point on the surface.
        PasteObjectAt(QPoint(Px(clip->Left), Px(BandOffset(clip->BandIndex) + clip->Top)));
    } else if (!bt_Coller->Selected()) {
        bt_Coller->SetSelected(true);
        Pnl_ZUtil->setCursor(Qt::CrossCursor);
    }
}

// Edits the band on which the menu was opened; nothing on the band changes here unless the dialog
// is accepted.
void TFListe::EditBandProperties() {
    if (!ActiveBande)
        return;
    TFPropBande dialog(this, *m_document.Pages[m_page], Section(), *ActiveBande);
    InitForm(m_param, &dialog);
    if (dialog.exec() == QDialog::Accepted) {
        TBande& b = *ActiveBande;
        // Kept because the renaming of condition targets below needs both names. A name left blank
        // keeps the old one and renames nothing.
        const QString old = b.Name;
        const QString name = dialog.sa_Nom->text().trimmed();
        if (!name.isEmpty())
            b.Name = name;
        b.FixedSize = dialog.cb_TailleFixe->isChecked();
        b.Borders = dialog.Borders;
        b.Visible = dialog.cb_Visible->isChecked();
        b.RepeatToPageEnd = dialog.cb_EndPage->isChecked();
        b.Breakable = dialog.cb_seccable->isChecked();
        b.PageBreakBefore = dialog.cb_SautPage->isChecked();
        b.RepeatOnEachPage = dialog.cbRepeat->isChecked();
        b.NoBreakFirstTime = dialog.cbSDPNotFirst->isChecked();
        b.StartOnOddPage = dialog.cbSDPDouble->isChecked();
        // Conditions aimed at the band follow its new name, as in the designer.
        if (!name.isEmpty() && old != name)
            RenameBandTargets(m_document, m_page, Section().Name, old, name);
        SetModified(true);
    }
    Pnl_ZUtil->update();
}

void TFListe::SurfaceMouseMove(QMouseEvent* e) {
    const int y = e->position().toPoint().y();
    if (m_panning) {
        // The sheet follows the hand: the press point stays under the pointer.
        const QPoint d = m_panStart - e->position().toPoint();
        // The surface moves along with the scrolling, and the position is relative to it. After
        // each scroll the pointer is thus back over the press point, so m_panStart must not be
        // updated.
        ScrollBox->horizontalScrollBar()->setValue(ScrollBox->horizontalScrollBar()->value() + d.x());
        ScrollBox->verticalScrollBar()->setValue(ScrollBox->verticalScrollBar()->value() + d.y());
        return;
    }
    if (m_resizeBand >= 0) {
        m_focusY = y;
        Pnl_ZUtil->update();
        return;
    }
    int band;
    // An armed button takes precedence, so the cross stays even over a band edge, where a press
    // would not start a resize either.
    Pnl_ZUtil->setCursor(ArmedTool() >= 0 || bt_Coller->Selected() ? Qt::CrossCursor
                         : IsOnBandEdge(y, band)                   ? Qt::SizeVerCursor
                                                                   : Qt::ArrowCursor);
}

// Ends what the press began: scrolling first, then a resize, and only then the placing of an
// object. An armed button serves for one click.
void TFListe::SurfaceMouseUp(QMouseEvent* e) {
    const QPoint pt = e->position().toPoint();
    if (m_panning) {
        m_panning = false;
        Pnl_ZUtil->setCursor(Qt::ArrowCursor);
        return;
    }
    if (m_resizeBand >= 0) {
        const int band = m_resizeBand;
        // Reset before the call below, so that the repaint it requests no longer draws the
        // outline.
        m_resizeBand = -1;
        m_focusY = -1;
        // The new height is the distance from the band's top to the pointer: released at 7.5 cm in
        // a band starting at 3.5, it asks for 4 cm.
        SetBandHeight(band, Cm(pt.y()) - BandOffset(band));
        return;
    }
    const int tool = ArmedTool();
    if (tool >= 0) {
        // Released before the creation, whose dialogs may be cancelled; the tool is then no longer
        // armed either way.
        for (TColorBtn* b : {Bt_NouvTxt, bt_NouvImg, bt_NouvBC})
            b->SetSelected(false);
        NewObjectAt(pt, tool);
    } else if (bt_Coller->Selected()) {
        bt_Coller->SetSelected(false);
        PasteObjectAt(pt);
    }
}

// Catches presses on objects. From the widget that was hit it climbs to the direct child of the
// surface, which is the object's control. Returning true stops the event there; if it reached the
// surface, SurfaceMouseDown would drop the selection again.
bool TFListe::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress)
        return QDialog::eventFilter(watched, event);
    auto* w = qobject_cast<QWidget*>(watched);
    QWidget* control = w;
    while (control && control->parentWidget() != Pnl_ZUtil)
        control = control->parentWidget();
    if (!control || control == Poignee2 || !m_document.FindObjetByControl(control))
        return QDialog::eventFilter(watched, event);
    ObjectMouseDown(control, static_cast<QMouseEvent*>(event)->modifiers());
    return true;
}

// Releasing Ctrl leaves the band-changing mode and restores the limits of the object's band.
// During a drag the mode is kept, and HandlesMouseUp ends it when the button comes up.
void TFListe::keyReleaseEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Control && !e->isAutoRepeat() && m_ctrlMove && !Poignee2->Dragging()) {
        m_ctrlMove = false;
        Poignee2->SetColor(Qt::blue);
        if (Poignee2->Count() == 1)
            if (TObjet* o = m_document.FindObjetByControl(Poignee2->Controls(0)))
                Poignee2->SetLimits(BandRect(o->BandIndex));
        return;
    }
    QDialog::keyReleaseEvent(e);
}

void TFListe::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Control && !e->isAutoRepeat()) {
        // With one object selected, Ctrl lets it leave its band: the limits widen to all bands and
        // the handles turn red. The geometry is saved so that HandlesMouseUp can put the object
        // back if the target band does not suit.
        if (Poignee2->Count() == 1 && !m_ctrlMove) {
            m_ctrlMove = true;
            m_ctrlSaved = Poignee2->Controls(0)->geometry();
            Poignee2->SetLimits(QRect(0, 0, Pnl_ZUtil->width(), Px(Section().BandsHeight())));
            Poignee2->SetColor(Qt::red);
        }
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        // A first Escape only disarms the buttons; the dialog closes on Escape when nothing is
        // armed.
        if (ArmedTool() >= 0 || bt_Coller->Selected()) {
            for (TColorBtn* b : {Bt_NouvTxt, bt_NouvImg, bt_NouvBC, bt_Coller})
                b->SetSelected(false);
            return;
        }
        reject();
        return;
    }
    if (e->key() == Qt::Key_Delete && Poignee2->HasControls()) {
        DeleteSelected();
        return;
    }
    if (e->key() == Qt::Key_F9) {
        bt_Fusion->Click();
        return;
    }
    const bool arrow = e->key() == Qt::Key_Left || e->key() == Qt::Key_Right ||
                       e->key() == Qt::Key_Up || e->key() == Qt::Key_Down;
    if (arrow && Poignee2->Count() == 1) {
        // Arrows move by 1 mm, or 10 with Ctrl, and Shift changes the size instead.
        // Ctrl+Shift+Left on a width of 42 asks for 32. ApplyField does the limiting, so no bounds
        // are checked here.
        const int step = (e->modifiers() & Qt::ControlModifier) ? 10 : 1;
        const bool size = e->modifiers() & Qt::ShiftModifier;
        const bool horizontal = e->key() == Qt::Key_Left || e->key() == Qt::Key_Right;
        const int sign = (e->key() == Qt::Key_Left || e->key() == Qt::Key_Up) ? -1 : 1;
        QSpinBox* box = horizontal ? (size ? sa_ObjW : sa_ObjX) : (size ? sa_ObjH : sa_ObjY);
        const TListField which = horizontal ? (size ? lfW : lfX) : (size ? lfH : lfY);
        ApplyField(which, box->value() + sign * step);
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace reportgen
