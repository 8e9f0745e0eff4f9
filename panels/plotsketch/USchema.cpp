/*
 * Builds the widgets of one embedded schema and keeps the library's list of schemas. That list
 * owns them, while the active pointer only borrows one and has to be cleared before its schema is
 * removed. The side list turns mouse events into object ids for its schema's Drawing: a press can
 * open a menu, a move can start a drag and a release can count as a click. FHasPressed and
 * FDragging carry the gesture from one event to the next.
 */
#include "USchema.h"

#include "ULog.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>

namespace plotsketch {

namespace {

const char* kMime = "application/x-kalmora-schema-object";

commun::TLog& traceLog() {
    static commun::TLog log(QStringLiteral("plotsketch.log"),
                            commun::TLogFormat{commun::TIndentStyle::Dashes, false, QStringLiteral(" "), true});
    return log;
}

TSchema*& active() {
    static TSchema* a = nullptr;
    return a;
}

} // namespace

std::vector<std::unique_ptr<TSchema>>& Schemas() {
    static std::vector<std::unique_ptr<TSchema>> list;
    return list;
}

TSchema* ActiveSchema() {
    return active();
}

void SetActiveSchemaPtr(TSchema* s) {
    active() = s;
}

// The first id is 1, so 0 stays the mark of a schema that has not been given one.
int NextSchemaID() {
    static int counter = 0;
    return ++counter;
}

void Trace(const QString& text) {
    traceLog().Write(text);
}

void DecideTrace() {
    traceLog().SetEnabled(commun::TraceEnabledByFile(QStringLiteral("plotsketch.log")));
}

TSchema::TSchema(winmsg::HWND parent, winmsg::HWND host, int width, int height, int mode)
    : ParentWindow(parent), HostWindow(host) {
    Panel = new QWidget(winmsg::WidgetFromHandle(parent));
    Panel->setObjectName(QStringLiteral("SchemaPanel"));
    Panel->setGeometry(0, 0, width, height);
    auto* layout = new QHBoxLayout(Panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ScrollBox = new QScrollArea(Panel);
    ScrollBox->setFrameShape(QFrame::NoFrame);
    // The drawing keeps its own size, and scroll bars appear when it outgrows the box.
    ScrollBox->setWidgetResizable(false);
    SideList = new TSideList(Panel);
    SideList->setObjectName(QStringLiteral("SideList"));
    SideList->setFixedWidth(150);
    SideList->setWordWrap(true);
    SideList->setSortingEnabled(true);
    SideList->setAcceptDrops(true);
    SideList->Schema = this;
    layout->addWidget(ScrollBox, 1);
    layout->addWidget(SideList);
    // Created without a parent: setWidget below hands it to the scroll box, so deleting Panel
    // deletes it too. The side list has to exist first because it is passed in here.
    Drawing = new TGraphSchema(nullptr, SideList, mode, host);
    Drawing->setObjectName(QStringLiteral("GraphSchema"));
    ScrollBox->setWidget(Drawing);
    SideList->setVisible(mode != 2);
    // Scrolling repaints the whole visible drawing, not just the strip that scrolls into view.
    auto repaint = [this] { Drawing->update(); };
    QObject::connect(ScrollBox->horizontalScrollBar(), &QScrollBar::valueChanged, Drawing, repaint);
    QObject::connect(ScrollBox->verticalScrollBar(), &QScrollBar::valueChanged, Drawing, repaint);
    Panel->show();
    // Applies the layout now instead of at the next event, so sizes are right when the constructor
    // returns.
    layout->activate();
}

TSchema::~TSchema() {
    // If the window took the panel with it, the guarded pointer is null by now and the delete does
    // nothing.
    delete Panel;
}

void TSchema::Resize(int width, int height) {
    Panel->setGeometry(0, 0, width, height);
    // The children get their new sizes before the drawing is told to lay itself out.
    Panel->layout()->activate();
    winmsg::SendMessage(Drawing->Handle(), WM_SCHEMA_LAYOUT, 0, 0);
}

// ---- side list ----------------------------------------------------------------------------

void TSideList::mousePressEvent(QMouseEvent* e) {
    FDragging = false;
    FPress = e->position().toPoint();
    QListWidgetItem* row = itemAt(FPress);
    // Only a left press on a row can become a click or a drag.
    FHasPressed = row && e->button() == Qt::LeftButton;
    FPressed = row ? row->data(Qt::UserRole).toInt() : 0;
    if (row)
        setCurrentItem(row);
    if (e->button() == Qt::RightButton && Schema)
        Schema->Drawing->OpenMenu(mapToGlobal(FPress), row ? Schema->Drawing->FindObject(FPressed) : nullptr, nullptr);
}

void TSideList::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    QListWidgetItem* row = itemAt(pos);
    if (!row) {
        // Leaving the rows cancels the gesture, so a later release is no click.
        FHasPressed = false;
        return;
    }
    if (FHasPressed && pos != FPress && Schema) {
        // Set even when moving is disabled, so that a release after this does not count as a
        // click.
        FDragging = true;
        TGraphItem* item = Schema->Drawing->FindObject(row->data(Qt::UserRole).toInt());
        Schema->Drawing->SetCurrent(item);
        if (item && Schema->Drawing->MovingEnabled()) {
            auto* drag = new QDrag(this);
            auto* mime = new QMimeData;
            mime->setData(kMime, QByteArray::number(item->Id));
            drag->setMimeData(mime);
            // Runs until the drop or a cancel, so the press is disarmed only afterwards.
            drag->exec(Qt::MoveAction);
        }
        FHasPressed = false;
    }
}

void TSideList::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && !FDragging && FHasPressed && Schema &&
        Schema->Drawing->SelectionEnabled()) {
        Schema->Drawing->SetCurrent(Schema->Drawing->FindObject(FPressed));
        Schema->Drawing->Send(WM_OBJECTCLICK, FPressed, -1);
    }
    FDragging = false;
    FHasPressed = false;
}

void TSideList::dragEnterEvent(QDragEnterEvent* e) {
    // The format is checked on entry only, since Qt sends move events only to a widget that
    // accepted the entry.
    if (Schema && Schema->Drawing->MovingEnabled() && e->mimeData()->hasFormat(kMime))
        e->acceptProposedAction();
}

void TSideList::dragMoveEvent(QDragMoveEvent* e) {
    if (Schema && Schema->Drawing->MovingEnabled())
        e->acceptProposedAction();
}

void TSideList::dropEvent(QDropEvent* e) {
    if (!Schema)
        return;
    e->acceptProposedAction();
    Schema->Drawing->SideListDropped(e->mimeData()->data(kMime).toInt());
}

} // namespace plotsketch
