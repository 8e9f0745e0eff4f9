// Grid sorting and row removal: whole rows move with their objects; the slip search sorts by a
// release on a column title.
#include "RegieFixture.h"
#include "UBO_Srch.h"
#include "UFonctions.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QTest>

using namespace regie;

namespace {

// The test program runs in the French locale (commas in numbers).
// Rows of (slip date and time, number, amount); each row's first cell holds its row number.
std::unique_ptr<QTableWidget> grid(const QList<QStringList>& rows) {
    auto g = std::make_unique<QTableWidget>(int(rows.size()), 3);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 3; ++c) {
            auto* it = new QTableWidgetItem(rows[r][c]);
            if (c == 0)
                it->setData(Qt::UserRole, r);
            g->setItem(r, c, it);
        }
    return g;
}

QString order(const QTableWidget& g) {
    QString out;
    for (int r = 0; r < g.rowCount(); ++r)
        out += QString::number(g.item(r, 0)->data(Qt::UserRole).toInt());
    return out;
}

const QList<QStringList> kRows = {{"31/03/2010 - 17:05", "b", "10,5"},
                                  {"01/04/2010 - 08:00", "A", "9"},
                                  {"31/03/2010 - 09:30", "c", "x"},
                                  {"15/02/2010 - 12:00", "B", "100"}};

} // namespace

TEST(RegieGrid, SortByKindAndDirection) {
    struct Case {
        int column, kind;
        const char *first, *second; // rows in order after one click, then after a second
    } cases[] = {
        {0, 5, "3201", "1023"}, // date and time, earliest first
        {0, 3, "1023", "3201"}, // a date column: latest first (the times cut off, see below)
        {1, 1, "1032", "2301"}, // text A to Z ignoring case; equal keys never exchanged
        {2, 2, "2103", "3012"}, // numbers with the locale's comma; "x" counts 0
        {1, 7, "0123", "0123"}, // another kind leaves the rows
    };
    QList<QStringList> days = kRows;
    for (QStringList& r : days)
        r[0] = r[0].left(10);
    for (const Case& c : cases) {
        auto g = grid(c.kind == 3 ? days : kRows);
        SortGrid(g.get(), c.column, c.kind);
        EXPECT_EQ(order(*g), c.first) << c.column << " kind " << c.kind;
        SortGrid(g.get(), c.column, c.kind);
        EXPECT_EQ(order(*g), c.second) << c.column << " kind " << c.kind;
        SortGrid(g.get(), c.column, c.kind); // a third click restores the first order
        if (c.kind != 7) {
            EXPECT_EQ(order(*g), c.first) << c.column << " kind " << c.kind;
        }
    }
    // A date column with times in it reads no date: nothing moves.
    auto withTimes = grid(kRows);
    SortGrid(withTimes.get(), 0, 3);
    EXPECT_EQ(order(*withTimes), "0123");
    // Cells move with their row; another column starts in the first direction again.
    auto g = grid(kRows);
    SortGrid(g.get(), 1, 1);
    SortGrid(g.get(), 1, 1);
    SortGrid(g.get(), 2, 2);
    EXPECT_EQ(order(*g), "2103");
    EXPECT_EQ(g->item(3, 1)->text(), "B");
    EXPECT_EQ(g->item(3, 2)->text(), "100");
}

TEST(RegieGrid, DeleteRowsStopsAtTheLastRow) {
    auto g = grid(kRows);
    DeleteGridRows(g.get(), 1, 1);
    EXPECT_EQ(order(*g), "023");
    DeleteGridRows(g.get(), 1, 10);
    EXPECT_EQ(order(*g), "0");
    DeleteGridRows(g.get(), 5, 1);
    DeleteGridRows(g.get(), -1, 1);
    EXPECT_EQ(order(*g), "0");
}

class RegieGridWindow : public RegieFixture {};
INSTANTIATE_TEST_SUITE_P(Engines, RegieGridWindow, ::testing::Values(Engine::SQLite), EngineName);

TEST_P(RegieGridWindow, ReleaseOnASlipTitleSortsClearOfItsBorders) {
    exec("INSERT INTO RG_BORDEREAU (ID_BO, NUM_BO, DT_BO, HR_BO, NB_ELEM_BO, TOTAL_BO, SERVICE_BO, "
         "ID_M, ID_R) VALUES (1, 1, '20100305', '1000', 1, 30, 'Cimetière', 2, 1), "
         "(2, 2, '20100301', '0900', 3, 12.5, 'Cimetière', 2, 1), "
         "(3, 1, '20100310', '1100', 2, 100, 'Cimetière', 1, 1)");
    TFBO_Srch w;
    w.CurrentZuzov = [this] { return &office(); };
    w.resize(700, 400);
    w.show();
    w.SearchClick();
    ASSERT_EQ(w.sg_Result->rowCount(), 3);
    auto totals = [&] {
        QStringList out;
        for (int r = 0; r < w.sg_Result->rowCount(); ++r)
            out << w.sg_Result->item(r, 4)->text();
        return out.join(' ');
    };
    QHeaderView* h = w.sg_Result->horizontalHeader();
    auto release = [&](int column, int offset) {
        const int x = offset >= 0 ? h->sectionViewportPosition(column) + offset
                                  : h->sectionViewportPosition(column) + h->sectionSize(column) + offset;
        QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, QPoint(x, h->height() / 2));
    };
    EXPECT_EQ(totals(), "12,50 30,00 100,00"); // by date as loaded
    release(4, h->sectionSize(4) / 2);
    EXPECT_EQ(totals(), "12,50 30,00 100,00");
    release(4, h->sectionSize(4) / 2); // the same title: the other way
    EXPECT_EQ(totals(), "100,00 30,00 12,50");
    release(0, 3); // on a border: resizing, not sorting
    release(0, -3);
    EXPECT_EQ(totals(), "100,00 30,00 12,50");
    release(0, 6); // date and time, earliest first
    EXPECT_EQ(totals(), "12,50 30,00 100,00");
    // The slips stay with their rows: cancelling the first row cancels its slip.
    w.sg_Result->setCurrentCell(0, 0);
    answers.push(dialogs::mrYes);
    w.CancelSlip();
    EXPECT_TRUE(answers.texts().value(0).contains("n° 2010000002")) << answers.texts().value(0).toStdString();
    EXPECT_EQ(totals().left(5), "30,00");
}
