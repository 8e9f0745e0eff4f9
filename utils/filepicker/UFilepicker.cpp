/*
 * Builds a file chooser in code and keeps its folder tree, file list and filter box in step. A
 * change in the tree reaches DirListChange, then ShowFolder, which stores folder_ and refills the
 * list; a choice in the filter box goes through SetMask to the same refill. The tree's changes are
 * ignored until Tag is 0, so an opener can set the first folder itself. A second path runs through
 * eventFilter: key presses go to FormKeyPress, which steers the hidden game and, while Timer1
 * runs, compares typed letters with the reveal word.
 */
#include "UFilepicker.h"
#include "Dialogs.h"

#include "FolderTree.h"
#include "UFallingBlocks.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileIconProvider>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace filepicker {

namespace {

constexpr quint32 infoBackground = 0x00E1FFFF; // the tooltip yellow, as a Windows colour

// The lowest byte is red and the third is blue: 0x00E1FFFF gives red 255, green 255, blue 225.
QColor fromWindows(quint32 c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Our board background: a soft vertical gradient with a faint grid.
QImage boardPicture() {
    QImage img(90, 200, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, 200);
    g.setColorAt(0, QColor(255, 252, 225));
    g.setColorAt(1, QColor(235, 245, 250));
    p.fillRect(img.rect(), g);
    p.setPen(QColor(220, 228, 235));
    for (int x = 0; x <= 90; x += 10)
        p.drawLine(x, 0, x, 200);
    for (int y = 0; y <= 200; y += 10)
        p.drawLine(0, y, 90, y);
    return img;
}

// A mask of the filter box: "*.pdf;*.txt" holds several.
QStringList maskPatterns(const QString& mask) {
    QStringList out;
    for (QString m : mask.split(u';', Qt::SkipEmptyParts)) {
        m = m.trimmed();
        // As a wildcard "*.*" demands a dot, so a file named README would be missed; "*" takes it.
        // A mask without pieces, such as ";", ends as "*" too.
        out << (m == QLatin1String("*.*") ? QStringLiteral("*") : m);
    }
    return out.isEmpty() ? QStringList{QStringLiteral("*")} : out;
}

} // namespace

int& Score() {
    static int score = 0;
    return score;
}

// Not reset by a new dialog: a word begun in one can go on in the next.
QString& RevealBuffer() {
    static QString buffer;
    return buffer;
}

QString TFFilepicker::RevealWord() {
    // FormKeyPress finds a key by its first place in this word, so no letter may occur twice: the
    // second one would never count.
    return QStringLiteral("Tâbîre");
}

TFFilepicker::TFFilepicker(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("Sélection d'un fichier"));
    setFixedSize(648, 426);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, fromWindows(0x00F0E8C8));
    setPalette(pal);
    setAutoFillBackground(true);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    Panel4 = new QWidget(this);
    Panel4->setFixedHeight(25);
    Panel4->installEventFilter(this);
    Co_Filtre = new QComboBox(Panel4);
    Co_Filtre->setGeometry(2, 2, 222, 21);
    outer->addWidget(Panel4);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    outer->addLayout(body, 1);
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setHandleWidth(8);
    Splitter1->setChildrenCollapsible(false);
    Panel1 = new QWidget;
    Panel1->setMinimumWidth(100);
    auto* p1 = new QVBoxLayout(Panel1);
    p1->setContentsMargins(0, 0, 0, 0);
    DirList = new TFolderTree(Panel1);
    DirList->setAllColumnsShowFocus(true);
    QPalette treePal = DirList->palette();
    treePal.setColor(QPalette::Base, fromWindows(infoBackground));
    // The selection stays shown when the tree has not the focus.
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        treePal.setColor(QPalette::Inactive, role, treePal.color(QPalette::Active, role));
    DirList->setPalette(treePal);
    p1->addWidget(DirList);
    auto* panel2 = new QWidget;
    panel2->setMinimumWidth(100);
    auto* p2 = new QVBoxLayout(panel2);
    p2->setContentsMargins(0, 0, 0, 0);
    FileList = new QListWidget(panel2);
    FileList->setSelectionMode(QAbstractItemView::SingleSelection);
    FileList->setIconSize(QSize(16, 16));
    p2->addWidget(FileList);
    Splitter1->addWidget(Panel1);
    Splitter1->addWidget(panel2);
    Splitter1->setSizes({225, 648 - 225 - 113 - 8});
    body->addWidget(Splitter1, 1);

    auto* panel3 = new QWidget(this);
    panel3->setFixedWidth(113);
    Bt_select = new QPushButton(QStringLiteral("&Sélectionner"), panel3);
    Bt_select->setGeometry(7, 18, 106 - 6, 23);
    Bt_Annule = new QPushButton(QStringLiteral("&Annuler"), panel3);
    Bt_Annule->setGeometry(7, 42, 106 - 6, 23);
    GameBox = new QGroupBox(QStringLiteral("Vaz'idar"), panel3);
    GameBox->setGeometry(6, 80, 104, 305);
    QPalette teal = GameBox->palette();
    teal.setColor(QPalette::WindowText, QColor(0, 128, 128));
    GameBox->setPalette(teal);
    GameBox->setVisible(false);
    Scor = new QLabel(QStringLiteral("Score : 0"), GameBox);
    Scor->setGeometry(11, 19, 81, 13);
    QFont times(QStringLiteral("Liberation Serif"));
    times.setPixelSize(11);
    Scor->setFont(times);
    Scor->setPalette(teal);
    Image1 = new QLabel(GameBox);
    Image1->setGeometry(6, 40, 90, 41);
    auto* bevel = new QFrame(GameBox);
    bevel->setFrameShape(QFrame::Box);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(5, 95, 92, 202);
    FallingBlocks1 = new TFallingBlocks(GameBox);
    FallingBlocks1->move(6, 96);
    FallingBlocks1->SetBackGroundColor(infoBackground);
    FallingBlocks1->SetNumberOfForms(7);
    // 9 columns and 20 lines of 10-pixel blocks make the 90 by 200 pixels of boardPicture and fit
    // inside the bevel; a change of one needs the others.
    FallingBlocks1->SetLines(20);
    FallingBlocks1->SetColumns(9);
    FallingBlocks1->SetBlockSize(10);
    FallingBlocks1->SetBlockType(btRelief);
    FallingBlocks1->SetTimerInterval(200);
    FallingBlocks1->SetTimerEnabled(true);
    FallingBlocks1->SetPreviewControl(Image1);
    FallingBlocks1->SetBackGroundPicture(boardPicture());
    FallingBlocks1->SetScreenType(0);
    body->addWidget(panel3);

    Timer1 = new QTimer(this);
    Timer1->setInterval(3000);
    Timer1->setSingleShot(false);
    // The timer marks a span of 3 seconds: while it is active the reveal word can be typed, and
    // its first timeout stops it.
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1->stop(); });
    Timer1->start();

    connect(Bt_select, &QPushButton::clicked, this, [this] { done(1); });
    // 2 is neither Qt's Accepted (1) nor its Rejected (0), which Escape gives; a caller has to
    // test for 1 alone.
    connect(Bt_Annule, &QPushButton::clicked, this, [this] { done(2); });
    connect(DirList, &TFolderTree::Change, this, &TFFilepicker::DirListChange);
    connect(Co_Filtre, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TFFilepicker::Co_FiltreChange);
    connect(Splitter1, &QSplitter::splitterMoved, this,
            [this] { Co_Filtre->resize(Panel1->width(), Co_Filtre->height()); });

    FallingBlocks1->OnPieceDown = [this](TFallingBlocks*, int) {
        Score() += 1;
        Scor->setText(QStringLiteral("Score : ") + QString::number(Score()));
    };
    FallingBlocks1->OnLine = [this](TFallingBlocks*, int lines) {
        // The index is the number of lines cleared at once, hence the range test. The piece's own
        // point comes from OnPieceDown: two lines with one piece give 200 + 1 = 201.
        static const int points[] = {0, 100, 200, 500, 1000};
        if (lines >= 1 && lines <= 4)
            Score() += points[lines];
        Scor->setText(QStringLiteral("Score : ") + QString::number(Score()));
    };
    FallingBlocks1->OnLose = [this](TFallingBlocks*) { GameBox->setVisible(false); };

    // Named, so that a host reaches them across the library's boundary.
    const std::pair<QObject*, const char*> names[] = {
        {Panel4, "Panel4"},       {Co_Filtre, "Co_Filtre"}, {Panel1, "Panel1"},
        {DirList, "DirList"},     {Splitter1, "Splitter1"}, {FileList, "FileList"},
        {Bt_select, "Bt_select"}, {Bt_Annule, "Bt_Annule"}, {GameBox, "GameBox"},
        {Scor, "Scor"},           {Image1, "Image1"},       {FallingBlocks1, "FallingBlocks1"},
        {Timer1, "Timer1"}};
    for (const auto& [object, name] : names)
        object->setObjectName(QString::fromLatin1(name));
    setObjectName(QStringLiteral("FFilepicker"));
    // The form sees every key before its controls.
    qApp->installEventFilter(this);
    dialogs::FitToScreen(this);
}

TFFilepicker::~TFFilepicker() {
    // The application outlives the dialog. The filter goes before the base destructors delete the
    // child widgets, so their last events no longer pass through it.
    qApp->removeEventFilter(this);
}

bool TFFilepicker::eventFilter(QObject* watched, QEvent* event) {
    // Panel4 has its own filter and the application's sees it as well, so one press arrives here
    // twice; both handlers must bear being run again.
    if (watched == Panel4) {
        if (event->type() == QEvent::MouseButtonPress)
            Panel4Click();
        else if (event->type() == QEvent::MouseButtonDblClick)
            Panel4DblClick();
    }
    if (event->type() == QEvent::KeyPress && isVisible()) {
        // A key also passes through the window object that carries the dialog, which is not a
        // QWidget and fails the cast. Keys of other windows are left out by isAncestorOf.
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && (w == this || isAncestorOf(w))) {
            const QString text = static_cast<QKeyEvent*>(event)->text();
            if (text.size() == 1)
                FormKeyPress(text.at(0));
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFFilepicker::FormKeyPress(QChar key) {
    if (GameBox->isVisible()) {
        if (key == u'4')
            FallingBlocks1->MoveLeft();
        else if (key == u'6')
            FallingBlocks1->MoveRight();
        else if (key == u'5')
            FallingBlocks1->Rotate();
        else if (key == u'2')
            FallingBlocks1->Drop();
    }
    // The game's keys come before this test, so that play goes on after the 3 seconds are over.
    if (!Timer1->isActive())
        return;
    const QString word = RevealWord();
    QString& buffer = RevealBuffer();
    // The first letter starts the word afresh. A later one counts only after those before it: the
    // key at index 2 needs a buffer equal to the first 2 letters, otherwise the buffer is emptied.
    // A key outside the word gives -1 and changes nothing.
    const qsizetype at = word.indexOf(key);
    if (at == 0)
        buffer = QString(key);
    else if (at > 0)
        buffer = buffer == word.left(at) ? buffer + key : QString();
    if (buffer == word) {
        Score() = 0;
        Scor->setText(QStringLiteral("Score : 0"));
        GameBox->setVisible(true);
        // A buffer left full would match again at the next key, even one outside the word, and
        // restart the game.
        buffer.clear();
        FallingBlocks1->Start();
    }
}

void TFFilepicker::Panel4Click() {
    // Hiding the box also turns off the number keys, which FormKeyPress takes only while it is
    // visible.
    GameBox->setVisible(false);
}

void TFFilepicker::Panel4DblClick() {
    if (!Timer1->isActive())
        Timer1->start();
}

void TFFilepicker::SetFilter(const QString& filter) {
    // Filling the box would otherwise emit index changes and call Co_FiltreChange. Kept silent, it
    // leaves mask_ as it was: the list keeps its files until another entry is picked.
    Co_Filtre->blockSignals(true);
    Co_Filtre->clear();
    masks_.clear();
    const QStringList parts = filter.split(u'|');
    // A last label without a mask is dropped: "A|*.a|B" has three parts, and the loop ends at i =
    // 2.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        Co_Filtre->addItem(parts.at(i));
        masks_ << parts.at(i + 1);
    }
    if (Co_Filtre->count() > 0)
        Co_Filtre->setCurrentIndex(0);
    Co_Filtre->blockSignals(false);
}

void TFFilepicker::SetMask(const QString& mask) {
    mask_ = mask;
    fillFiles();
}

void TFFilepicker::Co_FiltreChange(int index) {
    if (index >= 0 && index < masks_.size())
        SetMask(masks_.at(index));
}

bool TFFilepicker::ShowFolder(const QString& folder) {
    QDir d(folder);
    // The empty text is tested apart because QDir takes it for the current folder. A refusal
    // leaves folder_ and the list as they were.
    if (folder.isEmpty() || !d.exists() || !d.isReadable())
        return false;
    folder_ = d.absolutePath();
    fillFiles();
    return true;
}

void TFFilepicker::fillFiles() {
    FileList->clear();
    if (folder_.isEmpty())
        return;
    static QFileIconProvider icons;
    const QFileInfoList files =
        QDir(folder_).entryInfoList(maskPatterns(mask_), QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& fi : files) {
        auto* item = new QListWidgetItem(icons.icon(fi), fi.fileName());
        item->setSizeHint(QSize(item->sizeHint().width(), 16));
        FileList->addItem(item);
    }
}

void TFFilepicker::DirListChange() {
    if (Tag != 0)
        return;
    const QString path = DirList->SelectedPath();
    if (path.isEmpty())
        return;
    if (ShowFolder(path) && FileList->count() > 0)
        FileList->setCurrentRow(0);
}

QString TFFilepicker::SelectedFile() const {
    const QListWidgetItem* item = FileList->currentItem();
    // A row can be current without being selected, for example after a Ctrl+click on it. The row's
    // text must stay the bare file name, since the path is built from it.
    if (!item || !item->isSelected() || folder_.isEmpty())
        return {};
    return QDir(folder_).filePath(item->text());
}

} // namespace filepicker
