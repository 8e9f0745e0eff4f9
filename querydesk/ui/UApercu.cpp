/*
 * Runs a statement and copies its rows as text into a grid. The program's own query and the
 * developer's typed statement both go through fill, which keeps the wait box up while it works;
 * they differ in their checks and in where the column titles come from. The developer switch lives
 * in the shared program state and decides whether the memo can be edited and the extra buttons are
 * seen.
 */
#include "UApercu.h"

#include "QrvMsg.h"
#include "URuntime.h"
#include "USqlBuilder.h"
#include "UStartup.h"

#include "AdoConnection.h"
#include "AdoQuery.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace querydesk {

// The connection, the query and the state are kept as references, so they must outlive the dialog.
TF_Apercu::TF_Apercu(ado::Connection& connection, const TReqStruct& query, TProgramState& state,
                     QWidget* parent)
    : QDialog(parent), m_cnx(connection), m_query(query), m_state(state) {
    setObjectName("F_Apercu");
    setWindowTitle("Aperçu");
    resize(760, 480);
    auto* v = new QVBoxLayout(this);
    auto* split = new QSplitter(Qt::Vertical, this);
    Panel1 = new QFrame(split);
    Panel1->setMinimumHeight(137);
    auto* h = new QHBoxLayout(Panel1);
    MemoSql = new QPlainTextEdit(Panel1);
    MemoSql->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* buttons = new QVBoxLayout;
    Button3 = new QPushButton("Fermer", Panel1);
    Bt_Open = new QPushButton("Open", Panel1);
    Bt_Test = new QPushButton("Test", Panel1);
    buttons->addWidget(Button3);
    buttons->addWidget(Bt_Open);
    buttons->addWidget(Bt_Test);
    buttons->addStretch();
    h->addWidget(MemoSql, 1);
    h->addLayout(buttons);
    DBGrid1 = new QTableWidget(split);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    split->addWidget(Panel1);
    split->addWidget(DBGrid1);
    v->addWidget(split);
    connect(Button3, &QPushButton::clicked, this, &QDialog::accept);
    connect(Bt_Open, &QPushButton::clicked, this, &TF_Apercu::Bt_OpenClick);
    connect(Bt_Test, &QPushButton::clicked, this, [this] {
        TTableList tables(m_state.Kind, &m_cnx);
        // A view that is not found gives no message at all.
        if (tables.ViewExists("EMPL"))
            ShowInfo("querydesk", "ok");
    });
    // F12 is a held key, seen by the application before the dialog's widgets.
    qApp->installEventFilter(this);
    // The switch may already be on when the dialog opens, so the widgets are brought into line
    // with it here.
    showDeveloper();
}

// Must run after each change of the switch, since nothing else carries its value to the widgets.
void TF_Apercu::showDeveloper() {
    Bt_Open->setVisible(m_state.DeveloperSwitch);
    Bt_Test->setVisible(m_state.DeveloperSwitch);
    MemoSql->setReadOnly(!m_state.DeveloperSwitch);
}

void TF_Apercu::ToggleDeveloper() {
    // Only a listed developer may turn the switch over from here.
    if (!IsDeveloperName(m_state.UserName))
        return;
    // The state belongs to the caller, so the new value stays in force after this dialog closes.
    m_state.DeveloperSwitch = !m_state.DeveloperSwitch;
    showDeveloper();
}

// The filter sits on the application, so it sees events of all widgets and may meet one key press
// several times as it travels; setting the flag again changes nothing. Auto-repeat is skipped
// because a held key can send release and press pairs, which would make F12Down flicker. No event
// is swallowed for the switch.
bool TF_Apercu::eventFilter(QObject* o, QEvent* e) {
    if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_F12 &&
        !static_cast<QKeyEvent*>(e)->isAutoRepeat())
        F12Down = e->type() == QEvent::KeyPress;
    if (o == Panel1 && e->type() == QEvent::MouseButtonPress &&
        (static_cast<QMouseEvent*>(e)->modifiers() & Qt::ControlModifier) && F12Down)
        ToggleDeveloper();
    return QDialog::eventFilter(o, e);
}

bool TF_Apercu::fill(const QString& sql, bool fieldTitles) {
    // clear() removes the items and titles but keeps the table's size, so the rows and columns are
    // set to zero as well. Doing it before the query leaves an empty grid if the query fails.
    DBGrid1->clear();
    DBGrid1->setRowCount(0);
    DBGrid1->setColumnCount(0);
    TQrvMsg& box = TQrvMsg::Instance();
    box.Wait("Veuillez patienter", "Exécution de la requête");
    QApplication::processEvents();
    ado::Query q(m_cnx);
    try {
        q.setSql(sql);
        q.open();
    } catch (const std::exception& e) {
        // The wait box is closed before the error is shown, so the two are not on screen together.
        box.StopWait();
        ShowMessageText(TMessageKind::Error, "Erreur",
                        "Erreur lors de l'exécution de la requête\r\n" + QString::fromUtf8(e.what()));
        return false;
    }
    QStringList titles = q.fieldNames();
    if (fieldTitles) {
        // Labels replace the names from the left, in the order of the query's fields, which must
        // therefore match the order of the selected columns. With columns A, B, C and two result
        // fields, A and B get labels and C keeps its name.
        int column = 0;
        for (const auto& f : m_query.Fields)
            if (IsResultColumn(*f) && column < titles.size())
                titles[column++] = m_query.DisplayLabel(*f);
    }
    DBGrid1->setColumnCount(int(titles.size()));
    DBGrid1->setHorizontalHeaderLabels(titles);
    for (; !q.eof(); q.next()) {
        const int r = DBGrid1->rowCount();
        DBGrid1->insertRow(r);
        // The table takes ownership of the items.
        for (int c = 0; c < q.fieldCount(); ++c)
            DBGrid1->setItem(r, c, new QTableWidgetItem(q.field(c).asString()));
    }
    box.StopWait();
    // The widths are measured from the cells and titles, so this comes after both are filled in.
    SizeColumns();
    return true;
}

// Each column must have a header item, as fill gives it, because its text is read without a check.
// A title 40 pixels wide, a widest cell of 80 and a header hint of 60 give a width of 85.
void TF_Apercu::SizeColumns() {
    const QFontMetrics fm(DBGrid1->font());
    const QFontMetrics hm(DBGrid1->horizontalHeader()->font());
    // Painting is held back so that the grid is not redrawn for each column.
    DBGrid1->setUpdatesEnabled(false);
    for (int c = 0; c < DBGrid1->columnCount(); ++c) {
        int w = hm.horizontalAdvance(DBGrid1->horizontalHeaderItem(c)->text());
        for (int r = 0; r < DBGrid1->rowCount(); ++r)
            if (QTableWidgetItem* it = DBGrid1->item(r, c))
                w = qMax(w, fm.horizontalAdvance(it->text()));
        // The title as the header draws it (bold, within the style's margins) is never cut.
        DBGrid1->setColumnWidth(c, qMax(w + 5, DBGrid1->horizontalHeader()->sectionSizeHint(c)));
    }
    DBGrid1->setUpdatesEnabled(true);
}

bool TF_Apercu::ShowResult(const QString& sql) {
    MemoSql->setPlainText(sql);
    return fill(sql, true);
}

bool TF_Apercu::Bt_OpenClick() {
    // One statement only: the text is the developer's, but it runs as a single SELECT.
    const QString sql = MemoSql->toPlainText().trimmed();
    // The switch is tested here too because the method can be called without the button. One
    // closing semicolon is allowed: "select 1;" runs, while "select 1; select 2" is refused, as is
    // a semicolon inside a quoted text. A refusal leaves the grid as it was and shows nothing.
    if (!m_state.DeveloperSwitch || !sql.startsWith("SELECT", Qt::CaseInsensitive) ||
        sql.chopped(sql.endsWith(';') ? 1 : 0).contains(';'))
        return false;
    return fill(sql, false);
}

} // namespace querydesk

