// Charts of a query's result file: the columns and records read, the age pyramid's classes,
// layout and pages, the chart's screens exported, and the settings window over a small query.
#include "DesignerSite.h"
#include "UFonctEtat.h"
#include "UChart.h"
#include "UChartData.h"
#include "UExtStringGrid.h"
#include "UGraph.h"
#include "UGraphView.h"
#include "UPyramidGraph.h"
#include "UReportgen.h"
#include "UStartup.h"
#include "URuntime.h"

#include "Dialogs.h"
#include "KalmoraGuiApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace querydesk;

namespace {

// A result file as the query's runs write it.
QString resultFile(const QTemporaryDir& dir, const QStringList& columns,
                   const std::vector<QStringList>& rows, const QString& name = "res.txt") {
    const QString path = dir.filePath(name);
    QFile(path).open(QIODevice::WriteOnly);
    TListeReportgen list;
    // A column is given as its letter, a space and its name: "C Ville" is split into "C" and
    // "Ville".
    for (const QString& c : columns)
        list.AddColumn(c.left(1), c.mid(2));
    EXPECT_TRUE(list.SetFileName(path));
    for (const QStringList& r : rows) {
        // The values of a row are gathered by position, then WriteRow sends them together.
        for (int i = 0; i < r.size(); ++i)
            list.AddValue(i, r[i]);
        list.WriteRow();
    }
    if (rows.empty())
        list.WriteEmptyBlock();
    list.Close();
    return path;
}

// Written as the runs write it, in Windows-1252.
void writeRaw(const QString& path, const QString& text) {
    QFile f(path);
    // A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(rtl::toCp1252(text));
}

} // namespace

TEST(ChartData, ColumnsRecordsAndBrokenValues) {
    QTemporaryDir dir;
    const QString path = dir.filePath("raw.txt");
    // A break line names a column without adding one; a value may span two lines.
    writeRaw(path, ":#Champs\r\nC Ville\r\nN Nombre\r\nR Ville\r\n:#Champs\r\n:#Données\r\n"
                   "([[Paris@#@12@#@]])\r\n([[Saint\r\nDenis@#@3,5@#@]])\r\n\r\n"
                   "([[Paris@#@7@#@]])\r\n([[Lyon@#@douze@#@]])\r\n([[Nice@#@1@#@]])\r\n:#Données");
    // LoadFields reads the columns alone. "R Ville" marks the first column as a break instead of
    // adding a third, so the count is 2 and the break's position is 0.
    TChartData data;
    ASSERT_TRUE(data.LoadFields(path));
    ASSERT_EQ(data.Columns.Count(), 2);
    EXPECT_EQ(data.Columns.Items[0]->Letter, u'C');
    EXPECT_TRUE(data.Columns.Items[0]->Break);
    EXPECT_EQ(data.Columns.BreakCount, 1);
    EXPECT_EQ(data.Columns.BreakPosition, 0);
    EXPECT_EQ(data.Columns.Items[1]->Name, "Nombre");

    // Positions count from 0 and must be set before LoadData, which takes the label and the value
    // of each record from them.
    data.LabelColumn = 0;
    data.ValueColumn = 1;
    // "douze" stops the reading; what came before stays.
    EXPECT_FALSE(data.LoadData(path));
    EXPECT_FALSE(data.LastError.isEmpty());
    // Paris 12, Saint-Denis 3,5 and Paris 7 were read before Lyon's "douze" failed. Nice comes
    // after it and is not read, although its own value is a valid number.
    ASSERT_EQ(data.Points.size(), 3u);
    EXPECT_EQ(data.Points[0].Label, "Paris");
    EXPECT_EQ(data.Points[0].Value, 12);
    EXPECT_EQ(data.Points[1].Label, "Saint\r\nDenis");
    // The decimal comma of the file is understood: "3,5" is 3.5.
    EXPECT_EQ(data.Points[1].Value, 3.5);
    EXPECT_EQ(data.Points[2].Label, "Paris"); // equal labels stay two points

    EXPECT_FALSE(data.LoadFields(dir.filePath("absent.txt")));
    EXPECT_TRUE(data.LastError.startsWith("Impossible d'ouvrir"));
}

TEST(ChartData, SplitFieldNumbersFromOne) {
    // The text has "a" as part 1, "b" as part 2 and nothing after its last separator. A number
    // past the end, or 0, gives an empty string too, so the caller can't tell a missing part from
    // an empty one.
    EXPECT_EQ(SplitField("@#@", "a@#@b@#@", 1), "a");
    EXPECT_EQ(SplitField("@#@", "a@#@b@#@", 2), "b");
    EXPECT_EQ(SplitField("@#@", "a@#@b@#@", 3), "");
    EXPECT_EQ(SplitField("@#@", "a@#@b@#@", 9), "");
    EXPECT_EQ(SplitField("@#@", "a@#@b@#@", 0), "");
}

TEST(Pyramid, ScaleOfTheLargestCount) {
    struct Case {
        int largest, steps, max, step;
    };
    // The scale is the step times the number of steps and ends strictly above the largest count:
    // 20 needs 3 steps of 10, up to 30, because 2 steps would end on 20 itself. 10 is still
    // divided by ones and ends at 11.
    for (const Case c : {Case{37, 4, 40, 10}, Case{5, 6, 6, 1}, Case{10, 11, 11, 1},
                         Case{20, 3, 30, 10}, Case{1234, 13, 1300, 100}}) {
        TPyramidGraph g;
        g.resize(600, 400);
        g.RightChoice = "F";
        g.AddValue("F", "40", c.largest);
        // Nothing is painted here, so the layout is asked for before its figures are read.
        g.Layout();
        EXPECT_EQ(g.StepCount(), c.steps) << c.largest;
        EXPECT_EQ(g.ScaleMax(), c.max) << c.largest;
        EXPECT_EQ(g.StepValue(), c.step) << c.largest;
    }
}

TEST(Pyramid, ClassesFromTheRangeSettings) {
    TPyramidGraph g;
    g.LeftChoice = "M";
    g.RightChoice = "F";
    // Intervals: a pair starting at 0 is skipped, ages outside every class are dropped.
    g.SetRangeType(2);
    // The list is read in pairs: 0-16 is skipped, 17-30 and 31-40 become classes, and 50 has no
    // end to pair with, so it makes none.
    g.IntervalList = "0,16,17,30,31,40,50";
    g.BuildClasses();
    ASSERT_EQ(g.Classes.Count(), 2);
    EXPECT_EQ(g.Classes.Items[0]->Label, "17-30");
    EXPECT_EQ(g.Classes.Items[1]->Label, "31-40");
    g.AddValue("M", "35", 2);
    g.AddValue("F", "35", 1);
    // None of these three may count: 12 lies in the skipped interval, 300 is above the last one,
    // and "X" is neither side's choice although 20 lies in 17-30. The first class therefore stays
    // at 0.
    g.AddValue("M", "12", 5);
    g.AddValue("M", "300", 5);
    g.AddValue("X", "20", 5);
    EXPECT_EQ(g.Classes.Items[1]->LeftCount, 2);
    EXPECT_EQ(g.Classes.Items[1]->RightCount, 1);
    EXPECT_EQ(g.Classes.Items[0]->LeftCount + g.Classes.Items[0]->RightCount, 0);
    // The largest count is that of one side of a class, here 2 on the left, not the 2 + 1 of both
    // sides.
    EXPECT_EQ(g.LargestCount(), 2);

    // One class per age; a start above the end gives none; 0 to 0 clears.
    g.Clear();
    g.SetRangeType(1);
    g.RangeStart = 3;
    g.RangeEnd = 5;
    g.BuildClasses();
    // Both ends belong to the range: 3, 4 and 5.
    EXPECT_EQ(g.Classes.Count(), 3);
    g.AddValue("F", "300", 1); // above a byte: in no class
    EXPECT_EQ(g.LargestCount(), 0);
    g.Clear();
    g.RangeStart = 9;
    g.RangeEnd = 2;
    g.BuildClasses();
    EXPECT_EQ(g.Classes.Count(), 0);

    // As they are: classes in the order of first appearance, labels ignoring case; a side
    // matching neither choice still makes its class; equal choices count right.
    g.SetRangeType(0);
    g.AddValue("F", "Quatre-vingts", 1);
    // The 4 are counted on neither side, yet "vingt" becomes the second class. The two spellings
    // of the other label share one class, with 1 + 2 = 3.
    g.AddValue("?", "vingt", 4);
    g.AddValue("F", "QUATRE-VINGTS", 2);
    ASSERT_EQ(g.Classes.Count(), 2);
    EXPECT_EQ(g.Classes.Items[0]->Label, "QUATRE-VINGTS");
    EXPECT_EQ(g.Classes.Items[0]->RightCount, 3);
    EXPECT_EQ(g.Classes.Items[1]->LeftCount + g.Classes.Items[1]->RightCount, 0);
    // The new choices apply to values added from here on. The 4 added earlier for "vingt" stay
    // uncounted, so its right count becomes 1.
    g.LeftChoice = g.RightChoice = "F";
    g.AddValue("F", "vingt", 1);
    EXPECT_EQ(g.Classes.Items[1]->RightCount, 1);
}

TEST(Pyramid, PagingTypes) {
    // Class i gets i on the left and 1 on the right. The left total of a page thus tells which
    // classes were summed, and the right total tells how many.
    auto classes = [](TPyramidGraph& g, int n) {
        g.SetRangeType(1);
        g.RangeStart = 1;
        g.RangeEnd = n;
        g.BuildClasses();
        g.LeftChoice = "M";
        g.RightChoice = "F";
        for (int i = 1; i <= n; ++i) {
            g.AddValue("M", QString::number(i), i);
            g.AddValue("F", QString::number(i), 1);
        }
    };
    {   // Fit on one page: 200 classes on 500 pixels.
        TPyramidGraph g;
        g.resize(600, 500);
        classes(g, 200);
        g.SetPagingType(1);
        g.Layout();
        // 90 of the 500 pixels are kept outside the rows. The other 410, shared by 200 classes,
        // give 2 whole pixels a row, of which the bar takes 1.
        EXPECT_EQ(g.LineHeight(), 2);
        EXPECT_EQ(g.BarHeight(), 1);
        EXPECT_EQ(g.PageCount(), 1);
        EXPECT_EQ(g.EndIndex(), 200);
    }
    {   // Fixed bar height on one page that grows.
        TPyramidGraph g;
        g.resize(600, 300);
        classes(g, 25);
        g.SetLineHeight(12);
        g.SetPagingType(2);
        g.Layout();
        // The widget grows from 300 to 390 pixels: 25 rows of 12, and the same 90 outside them.
        EXPECT_EQ(g.height(), 12 * 25 + 90);
        EXPECT_EQ(g.PageCount(), 1);
    }
    {   // 25 classes, 10 a page: 10, 10 and 5, the totals those of the page painted.
        TPyramidGraph g;
        // Room for exactly ten rows of 30 pixels.
        g.resize(600, 10 * 30 + 90);
        classes(g, 25);
        g.SetLineHeight(30);
        g.SetPagingType(0);
        QImage img(g.size(), QImage::Format_RGB32);
        // First and end index count from 0, with the end left out: {10, 20} stands for ages 11 to
        // 20.
        const std::pair<int, int> ranges[] = {{0, 10}, {10, 20}, {20, 25}};
        for (int page = 1; page <= 3; ++page) {
            if (page > 1)
                g.NextPage();
            // PaintTo is called without Layout: the page's range and totals have to be right after
            // painting alone.
            QPainter p(&img);
            g.PaintTo(p);
            EXPECT_EQ(g.PageCount(), 3);
            EXPECT_EQ(g.FirstIndex(), ranges[page - 1].first);
            EXPECT_EQ(g.EndIndex(), ranges[page - 1].second);
            // The ages of the page are summed again by hand, from first index + 1 to the end
            // index: 55, 155 and 115 for the three pages.
            int left = 0;
            for (int i = ranges[page - 1].first + 1; i <= ranges[page - 1].second; ++i)
                left += i;
            EXPECT_EQ(g.LeftTotal(), left);
            EXPECT_EQ(g.RightTotal(), ranges[page - 1].second - ranges[page - 1].first);
        }
        // Going on from the last page stays there.
        g.NextPage();
        EXPECT_EQ(g.CurrentPage(), 3);
    }
    {   // A line height of 0 counts as one pixel.
        TPyramidGraph g;
        g.resize(300, 200);
        classes(g, 3);
        g.SetLineHeight(0);
        g.SetPagingType(0);
        g.Layout();
        EXPECT_EQ(g.LineHeight(), 1);
        EXPECT_EQ(g.PageCount(), 1);
    }
}

TEST(Pyramid, PaintsBarsToScaleAndExportsPages) {
    QTemporaryDir dir;
    TPyramidGraph g;
    // Four rows of 30 pixels fit, so the six classes take two pages, of four and two.
    g.resize(500, 4 * 30 + 90);
    g.SetRangeType(1);
    g.RangeStart = 1;
    g.RangeEnd = 6;
    g.BuildClasses();
    g.LeftChoice = "M";
    g.RightChoice = "F";
    g.AddValue("M", "1", 10);
    g.AddValue("F", "1", 5);
    g.SetPagingType(0);
    // Without the figures, the pixels tested below can hold nothing but a bar or the background.
    g.ShowValue = false;
    QImage img(g.size(), QImage::Format_RGB32);
    {
        // The inner block ends the painter before the image is read.
        QPainter p(&img);
        g.PaintTo(p);
    }
    // Row of class 1 at the bottom: the left bar 10 of a scale to 11, the right half as long.
    const int y = g.height() - TPyramidGraph::BottomMargin - 15;
    const int full = g.Scaled(10), half = g.Scaled(5);
    // The left side is as wide as the space from the side margin to the left origin, and a largest
    // count of 10 gives a scale up to 11, so the full bar covers ten elevenths of it.
    EXPECT_EQ(full, 10 * (g.LeftOrigin() - TPyramidGraph::SideMargin) / 11);
    // Bars are tested at their middle, and the background 10 pixels past the end, so that a pixel
    // lost in rounding changes nothing.
    EXPECT_EQ(img.pixelColor(g.LeftOrigin() - full / 2, y), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(g.RightOrigin() + half / 2, y), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(g.RightOrigin() + half + 10, y), QColor(Qt::white));

    EXPECT_EQ(g.ExportPages(dir.path(), "Pyr"), 2);
    EXPECT_TRUE(QFile::exists(dir.filePath("Pyr1.jpg")));
    EXPECT_TRUE(QFile::exists(dir.filePath("Pyr2.jpg")));
    EXPECT_FALSE(QFile::exists(dir.filePath("Pyr3.jpg")));
    EXPECT_EQ(QImage(dir.filePath("Pyr2.jpg")).size(), g.size());
    // The pages are exported by walking through them, and the graph is left on the last one.
    EXPECT_EQ(g.CurrentPage(), 2);
}

TEST(Chart, ScreensMarksAndExport) {
    QTemporaryDir dir;
    TChartData data;
    TF_GraphView view;
    data.Chart = view.Chart1;
    // The seven values add up to 50, the total that the marks below are measured against.
    const QString path = resultFile(dir, {"C Ville", "N Nombre"},
                                    {{"Paris", "12"}, {"Lyon", "4"}, {"Nice", "4"}, {"Brest", "20"},
                                     {"Caen", "1"}, {"Metz", "2"}, {"Agen", "7"}});
    ASSERT_TRUE(data.LoadFields(path));
    TGraphInfo g;
    g.TypeGraph = 3;
    g.Title = "Villes";
    g.IDAbs = "0000";
    g.IDVal = "0001";
    data.Columns.Items[0]->FieldId = "0000";
    data.Columns.Items[1]->FieldId = "0001";
    // Without the query, ids stay unbound: the columns are not found.
    EXPECT_FALSE(data.ApplyGraphInfo(g, nullptr));
    // The columns are chosen by position instead, as no query was there to bind the ids.
    data.LabelColumn = 0;
    data.ValueColumn = 1;
    ASSERT_TRUE(data.LoadData(path));
    data.FillChart();
    view.UpdateStatus();
    // With one screen there is nowhere to go, so the four buttons are off.
    EXPECT_EQ(view.PanelPage->text(), "Ecran 1 de 1");
    for (QToolButton* b : {view.Fl_Deb, view.Fl_Moins, view.Fl_Plus, view.Fl_Fin})
        EXPECT_FALSE(b->isEnabled());

    // NbGraph is the number of points on a screen: 7 points by 3 make screens of 3, 3 and 1. The
    // page of -1 asked for next ends up as the first screen.
    data.SetOption("NbGraph", "3");
    data.SetOption("Page", "-1");
    data.SetOption("Marque", "Label & Pourcentage");
    data.ApplyChartOptions();
    EXPECT_EQ(view.Chart1->PageCount(), 3);
    EXPECT_EQ(view.Chart1->PageToolText(), "Ecran 1 de 3");
    // Percentages are of the whole series, not of the screen shown: Paris is 12 of 50, or 24 %,
    // while on the first screen's 12 + 4 + 4 it would be 60 %.
    EXPECT_EQ(view.Chart1->MarkText(0), "Paris\n(24 %)\nsur 50");
    view.Chart1->SetMarks("Label & Valeur");
    EXPECT_EQ(view.Chart1->MarkText(1), "Lyon\n(4)");
    view.Chart1->SetMarks("Pourcentage");
    // Point 5 is Metz: 2 of 50.
    EXPECT_EQ(view.Chart1->MarkText(5), "4 %");

    // A screen number past the end goes to the last one, 3.
    view.GoChartPage(4);
    EXPECT_EQ(view.PanelPage->text(), "Ecran 3 de 3");
    EXPECT_TRUE(view.Fl_Deb->isEnabled());
    EXPECT_FALSE(view.Fl_Fin->isEnabled());
    // Back to the first screen, so that the check after the export shows that exporting returns to
    // the screen it started from.
    view.GoChartPage(1);

    // The exported images take the size of the chart widget.
    view.Chart1->resize(400, 300);
    QString format = "BMP";
    EXPECT_EQ(data.ExportPages(dir.path(), "ImgGraph", format), 3);
    for (int n = 1; n <= 3; ++n) {
        const QImage img(dir.filePath(QString("ImgGraph%1.bmp").arg(n)));
        EXPECT_EQ(img.size(), QSize(400, 300)) << n;
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("ImgGraph4.bmp")));
    EXPECT_EQ(view.Chart1->Page(), 1);
    // Another format writes nothing and still counts the screens.
    format = "EMF";
    EXPECT_EQ(data.ExportPages(dir.path(), "Autre", format), 3);
    EXPECT_TRUE(QDir(dir.path()).entryList({"Autre*"}).isEmpty());
    // The kinds all draw.
    for (int kind = 0; kind <= 7; ++kind) {
        view.Chart1->SetKind(kind);
        EXPECT_EQ(view.Chart1->chart()->series().size(), 1) << kind;
    }
}

namespace {
struct GraphSite {
    // The dictionary is loaded against the catalogue, so the catalogue is filled first. The
    // members are built in the order they are declared, not in the order of this list: catalogue
    // has to stay above param, and param above query, since each is handed to the next.
    GraphSite() : param(catalogue), query(param, ado::tbSQLite) {
        test::fillCatalogue(catalogue);
        param.LoadFromText(test::dictionaryText());
        state.Kind = ado::tbSQLite;
        state.TempFolder = dir.path();
    }
    QTemporaryDir dir;
    TTableList catalogue{ado::tbSQLite, nullptr};
    TParamStruct param;
    TReqStruct query;
    TProgramState state;
    TGraphInfo chart;
    // Ids as the stored text numbers the fields.
    void number() {
        // Gives "0000", "0001" and so on by position. Call it after the last AddField: a field
        // added later would have no such id for the chart's settings to name.
        for (size_t i = 0; i < query.Fields.size(); ++i)
            query.Fields[i]->Id = QString("%1").arg(i, 4, 10, QChar('0'));
    }
};
} // namespace

TEST(GraphWindow, DefaultBarChartAndSettingsRoundTrip) {
    GraphSite s;
    auto& nom = s.query.AddField(s.param.FindInformation("NOM"));
    auto& prenom = s.query.AddField(s.param.FindInformation("PRENOM"));
    auto& duree = s.query.AddField(s.param.FindInformation("DUREE"));
    s.number();
    // The columns of the file follow the query's fields one for one, which lets a column be tied
    // to the id of the field at its place.
    const QString path = resultFile(s.dir, {"C Nom", "C Prénom", "N Durée"},
                                    {{"DUPONT", "Jean", "30"}, {"MARTIN", "Anne", "50"}});
    s.chart.Title = "Durées";
    // Declared before the window it is given to, so it still exists when that window is destroyed.
    QWidget main;
    TF_Graph w(s.query, s.chart, s.state, &main);
    // The stored text already has a pyramid key under [Graph], used below to see what a save
    // leaves in place.
    QByteArray stored = "[Général]\nFormatVer=1\n[Graph]\nIDData=0009\n";
    // Stands in for the query's storage: it applies the window's change to the whole text and
    // reports success.
    w.StoreContent = [&](const std::function<QByteArray(const QByteArray&)>& change) {
        stored = change(stored);
        return true;
    };
    ASSERT_TRUE(w.Open(path));
    // The main window is disabled while the settings are open, so whatever closes them has to
    // enable it again.
    EXPECT_FALSE(main.isEnabled());
    // No settings yet: a bar chart of the first value column by the last other column.
    EXPECT_EQ(w.CB_Type->currentIndex(), 3);
    EXPECT_EQ(w.CB_Val->currentText(), "Durée");
    EXPECT_EQ(w.CB_Abs->currentText(), "Prénom");
    // The chart's settings keep field ids, not the column names shown in the boxes.
    EXPECT_EQ(s.chart.IDAbs, prenom.Id);
    EXPECT_EQ(s.chart.IDVal, duree.Id);
    // Labels may come from any of the three columns, values only from the numeric one.
    EXPECT_EQ(w.CB_Abs->count(), 3);
    EXPECT_EQ(w.CB_Val->count(), 1);
    ASSERT_EQ(w.Data.Points.size(), 2u);
    EXPECT_EQ(w.Data.Points[1].Label, "Anne");

    // The title follows at once; the axis title on Actualiser.
    w.Ch_Titre->setText("Durées des concessions");
    EXPECT_EQ(w.View->Chart1->chart()->title(), "Durées des concessions");
    w.CB_Abs->setCurrentIndex(0);
    // A negative number of points is brought back to 0.
    w.RxNbPoints->setValue(-4);
    EXPECT_EQ(w.RxNbPoints->value(), 0);
    w.Cb_Marque->setCurrentIndex(1);
    // Carries the boxes into the chart's settings and reads the file again. The labels now come
    // from the first column, so point 0 changes from "Jean" to "DUPONT".
    ASSERT_TRUE(w.RefreshData());
    EXPECT_EQ(s.chart.IDAbs, nom.Id);
    EXPECT_EQ(w.Data.Points[0].Label, "DUPONT");

    // Saving keeps keys of the other family already in the section.
    ASSERT_TRUE(w.Bt_SaveClick());
    EXPECT_TRUE(stored.contains("IDData=0009"));
    EXPECT_TRUE(stored.contains("IDAbs=" + nom.Id.toLatin1()));
    EXPECT_TRUE(stored.contains("Marque=Valeur"));
    TGraphInfo back;
    // Each line with an equals sign is handed over, the FormatVer of the other section included,
    // and the reading still succeeds.
    EXPECT_TRUE(back.ReadKeys(QString::fromLatin1(stored).split('\n').filter("=")));

    // The pyramid family needs its three columns.
    w.CB_Type->setCurrentIndex(8);
    // The page of settings and the page of the view change together. No pyramid column is chosen
    // yet, so the settings count as incomplete.
    w.CB_TypeChange();
    EXPECT_EQ(w.Pages->currentIndex(), 1);
    EXPECT_EQ(w.View->PageControl->currentIndex(), 1);
    EXPECT_FALSE(w.IsComplete());

    // Clear takes the section away and closes; the main window is enabled again.
    w.show();
    EXPECT_TRUE(w.Bt_ClearClick());
    EXPECT_FALSE(stored.contains("[Graph]"));
    // The settings in memory are emptied along with the stored section.
    EXPECT_TRUE(s.chart.IDAbs.isEmpty());
    EXPECT_TRUE(main.isEnabled());
}

// A changed setting is not thrown away unasked, whichever way the window is closed.
TEST(GraphWindow, ClosingWithAChangeAsksToSave) {
    GraphSite s;
    s.query.AddField(s.param.FindInformation("NOM"));
    s.query.AddField(s.param.FindInformation("DUREE"));
    s.number();
    const QString path =
        resultFile(s.dir, {"C Nom", "N Durée"}, {{"DUPONT", "30"}, {"LEROY", "7"}});
    // Each way of closing runs through the same sequence below with a new window and new settings,
    // so none of them can rely on a change or an answer left by another.
    const std::pair<const char*, std::function<void(TF_Graph&)>> closers[] = {
        {"title bar", [](TF_Graph& w) { w.close(); }},
        {"Quitter", [](TF_Graph& w) { QTest::mouseClick(w.Bt_Quitter, Qt::LeftButton); }},
        {"Escape",
         [](TF_Graph& w) {
             w.activateWindow(); // a box shown before may have kept the focus
             EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
             QTest::keyClick(&w, Qt::Key_Escape);
         }},
        {"Escape on the view",
         [](TF_Graph& w) {
             w.View->activateWindow();
             EXPECT_TRUE(QTest::qWaitForWindowActive(w.View));
             QTest::keyClick(w.View, Qt::Key_Escape);
         }},
    };
    const QString question = "Voulez-vous enregistrer les modifications apportées au graphique ?";
    for (const auto& [how, closeIt] : closers) {
        SCOPED_TRACE(how);
        dialogs::ScriptedResponder answers;
        // Message boxes are answered from this list while scope lives, so the answer has to be
        // pushed before the window is closed.
        dialogs::ScopedResponder scope(&answers);
        QWidget main;
        TGraphInfo chart;
        TF_Graph w(s.query, chart, s.state, &main);
        QByteArray stored = "[Général]\nFormatVer=1\n";
        int stores = 0;
        w.StoreContent = [&](const std::function<QByteArray(const QByteArray&)>& change) {
            stored = change(stored);
            ++stores;
            return true;
        };
        ASSERT_TRUE(w.Open(path));
        auto showPair = [&w] {
            // The view is shown first, so that the settings window ends up in front with the
            // focus.
            w.View->show();
            w.show();
            w.activateWindow();
            return QTest::qWaitForWindowExposed(&w) && QTest::qWaitForWindowActive(&w);
        };
        ASSERT_TRUE(showPair());
        // Untouched: it closes without a word.
        closeIt(w);
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(answers.shown().isEmpty());
        ASSERT_TRUE(showPair());
        // Typing in the title is the change that closing has to notice.
        QTest::keyClicks(w.Ch_Titre, " 2024");
        // Annuler keeps it open; Non closes without storing; a new change and Oui stores it.
        answers.push(dialogs::mrCancel);
        closeIt(w);
        ASSERT_EQ(answers.shown().size(), 1);
        EXPECT_EQ(answers.shown()[0].text, question);
        EXPECT_TRUE(w.isVisible());
        // The same change is asked about again, because Annuler neither stored nor dropped it.
        answers.push(dialogs::mrNo);
        closeIt(w);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(stores, 0);
        ASSERT_TRUE(showPair());
        // The legend is shown by default, so this click turns it off and the stored text gets
        // ShowLegend=0.
        w.Cb_Legend->click();
        answers.push(dialogs::mrYes);
        closeIt(w);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(stores, 1);
        EXPECT_TRUE(stored.contains("ShowLegend=0"));
        // Three questions for four closings: Annuler, Non and Oui, and none for the untouched
        // window.
        EXPECT_EQ(answers.shown().size(), 3);
    }
}

TEST(GraphWindow, NoDefaultSaysWhatTheQueryLacks) {
    struct Case {
        QStringList columns;
        const char* lack;
    };
    // Two text columns leave nothing to draw as a value; a single numeric column leaves nothing
    // for the labels.
    const Case cases[] = {
        {{"C Nom", "C Prénom"}, "un champ avec une opération (Compte, Somme"},
        {{"N Durée"}, "une autre colonne pour les libellés"},
    };
    for (const Case& c : cases) {
        GraphSite s;
        // The query gets one field for each column of the file, numeric where the column is
        // numeric.
        for (const QString& column : c.columns)
            s.query.AddField(s.param.FindInformation(column.startsWith('N') ? "DUREE" : "NOM"));
        s.number();
        QStringList row;
        // Numbers suit both kinds of column, so the reading itself can't fail and the missing
        // default is the one message.
        for (int i = 0; i < c.columns.size(); ++i)
            row << QString::number(i + 1);
        const QString path = resultFile(s.dir, c.columns, {row});
        TF_Graph w(s.query, s.chart, s.state);
        // The list of messages is shared by the whole program, so it is emptied before the window
        // opens.
        LastMessages().clear();
        // Opening succeeds all the same: without a default the window still shows, and the user
        // can choose the columns.
        ASSERT_TRUE(w.Open(path));
        ASSERT_EQ(LastMessages().size(), 1);
        EXPECT_TRUE(LastMessages()[0].startsWith(
            "Erreur: Impossible de trouver une configuration par défaut\r\n"));
        EXPECT_TRUE(LastMessages()[0].contains(QString::fromUtf8(c.lack)))
            << LastMessages()[0].toStdString();
    }
}

TEST(GraphWindow, EverySeriesShowsOnTheChartsBackground) {
    TF_GraphView view;
    TChart& chart = *view.Chart1;
    const QColor ground = chart.chart()->backgroundBrush().color();
    for (int i = 0; i < 15; ++i)
        chart.AddPoint(QString("P%1").arg(i), i + 1);
    for (const TChart::Point& p : chart.Points()) {
        // The distance is the sum of the differences in red, green and blue, from 0 to 765.
        // Against white, a yellow of 255, 255, 100 is 155 away and passes; a paler one of 255,
        // 255, 200 is 55 away and fails.
        const int apart = std::abs(p.Color.red() - ground.red()) +
                          std::abs(p.Color.green() - ground.green()) +
                          std::abs(p.Color.blue() - ground.blue());
        EXPECT_GT(apart, 120) << p.Label.toStdString() << " " << p.Color.name().toStdString();
    }
}

TEST(GraphWindow, BothWindowsInsideTheScreenAndEscapeClosesThem) {
    GraphSite s;
    s.query.AddField(s.param.FindInformation("NOM"));
    s.query.AddField(s.param.FindInformation("DUREE"));
    s.number();
    const QString path = resultFile(s.dir, {"C Nom", "N Durée"}, {{"DUPONT", "30"}, {"LEROY", "7"}});
    // Settings stored on a wide screen: a preview wider than this one.
    s.chart.TypeGraph = 3;
    // Both ids are given, as number() made them, so that the stored settings are used and not the
    // default chart.
    s.chart.IDAbs = "0000";
    s.chart.IDVal = "0001";
    s.chart.ChartWidth = 1500;
    s.chart.ChartHeight = 900;
    QWidget main;
    main.setGeometry(100, 80, 400, 300);
    TF_Graph w(s.query, s.chart, s.state, &main);
    ASSERT_TRUE(w.Open(path));
    w.View->show();
    w.show();
    // Called once both windows are shown, as the view's place depends on that of the settings
    // window.
    w.View->FitBesideSettings();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(kalmora::test::InsideScreen(&w));
    EXPECT_TRUE(kalmora::test::InsideScreen(w.View));
    EXPECT_TRUE(kalmora::test::ReachableOnScreen(w.Bt_Quitter));
    w.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    // Escape in the settings window closes the view with it.
    EXPECT_FALSE(w.View->isVisible());
    EXPECT_TRUE(main.isEnabled());
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        KALMORA_ON_SCALED_SCREEN("2");
    }
}

TEST(GraphWindow, PyramidSettingsIntervalsAndAFileNotRead) {
    GraphSite s;
    auto& age = s.query.AddField(s.param.FindInformation("DUREE"));
    auto& sexe = s.query.AddField(s.param.FindInformation("SEXECODE"));
    // The same information is used twice, as the age and as the thing counted. The two fields are
    // told apart by their ids, "0000" and "0002", so the chart must refer to them by id.
    auto& nombre = s.query.AddField(s.param.FindInformation("DUREE"));
    nombre.Operation = "Compte";
    s.number();
    // With the intervals 17-30 and 31-40, age 35 goes to the second class with 4 on the left and 3
    // on the right, 20 to the first with 2 on the right, and the 9 of age 12 are in no class.
    const QString path = resultFile(s.dir, {"N Age", "C Sexe", "N Nombre"},
                                    {{"35", "Masculin", "4"}, {"35", "Féminin", "3"},
                                     {"20", "Féminin", "2"}, {"12", "Masculin", "9"}});
    s.chart.TypeGraph = 8;
    s.chart.IDData = age.Id;
    s.chart.IDRepart = sexe.Id;
    s.chart.IDValue = nombre.Id;
    s.chart.LeftChoise = "Masculin";
    s.chart.RightChoise = "Féminin";
    s.chart.RangeType = 2;
    s.chart.RangeList = "17,30,31,40";
    s.chart.LineHeight = 30;
    s.chart.BarHeight = 25;
    s.chart.ShowValue = s.chart.ShowMiddleAxis = s.chart.ShowPageNumber = true;
    TF_Graph w(s.query, s.chart, s.state);
    ASSERT_TRUE(w.Open(path));
    EXPECT_EQ(w.CB_Data->currentText(), "Age");
    EXPECT_EQ(w.CB_Repart->currentText(), "Sexe");
    EXPECT_EQ(w.CB_Value->currentText(), "Nombre");
    // A coded side column offers its labels.
    EXPECT_FALSE(w.CB_LeftChoise->isEditable());
    EXPECT_EQ(w.CB_LeftChoise->currentText(), "Masculin");
    EXPECT_FALSE(w.Bt_Liste1->isEnabled());
    TPyramidGraph& g = *w.View->Pyramid;
    ASSERT_EQ(g.Classes.Count(), 2);
    EXPECT_EQ(g.Classes.Items[1]->LeftCount, 4);
    EXPECT_EQ(g.Classes.Items[1]->RightCount, 3);
    EXPECT_EQ(g.Classes.Items[0]->RightCount, 2);

    // The interval grid: 17 to 30, then the next row starts at 31.
    TExtStringGrid& grid = *w.IntervalGrid;
    grid.ClearCells();
    // Cells are given as column, then row. 17 and 30 fill the first row, and entering the start of
    // the second writes 30 + 1 = 31.
    grid.SetCell(0, 0, "17");
    grid.SetCell(1, 0, "30");
    bool allowed = false;
    w.IntervalCellEnter(0, 1, allowed);
    EXPECT_TRUE(allowed);
    EXPECT_EQ(grid.Cell(0, 1), "31");
    // An end not above the start is emptied with the next start.
    grid.SetCell(1, 1, "31");
    w.IntervalCellExit(1, 1, allowed);
    EXPECT_EQ(grid.Cell(1, 1), "");
    // The second row still has its start, 31, but no end, so it is left out of the stored list.
    w.StoreSettings();
    EXPECT_EQ(s.chart.RangeList, "17,30");

    // A result file that cannot be read: said, and the main window enabled again.
    QWidget main;
    // Separate settings, so that this failure leaves those of the first window as they are.
    TGraphInfo other;
    TF_Graph broken(s.query, other, s.state, &main);
    EXPECT_FALSE(broken.Open(s.dir.filePath("absent.txt")));
    // A window that fails to open must not leave the main one disabled, or the user could do
    // nothing more.
    EXPECT_TRUE(main.isEnabled());
}

TEST(ChartImages, PagesListedForTheDocument) {
    test::DesignerSite site;
    GraphSite s;
    // There is no library at this path and nothing is printed: the test reads the records and
    // wizard parameters that the object gathers.
    TReportgen reportgen(QStringLiteral("/nonexistent/reportgen.so"));
    TFonctEtat runs(*site.cnx, reportgen, s.state);
    runs.ChartPages = RenderChartPages;
    s.query.AddField(s.param.FindInformation("NOM"));
    s.query.AddField(s.param.FindInformation("DUREE"));
    s.number();
    std::vector<QStringList> rows;
    for (int i = 0; i < 5; ++i)
        rows.push_back({QString("NOM%1").arg(i), QString::number(10 * i + 1)});
    const QString result = resultFile(s.dir, {"C Nom", "N Durée"}, rows);
    s.chart.IDAbs = "0000";
    s.chart.IDVal = "0001";
    // Five rows, two points a screen: screens of 2, 2 and 1.
    s.chart.NbGraph = 2;
    s.chart.ChartWidth = 320;
    s.chart.ChartHeight = 240;
    // Starts from an empty list of records, then adds the result file as a run does before its
    // images are asked for.
    reportgen.Reset();
    reportgen.AddTempFile(result);
    // The last argument is the query's place, the 1 of "Img1Graph".
    runs.AddChartImages(s.query, s.chart, true, result, 1);

    // Three screens, BMP, named after the query's place in its collection.
    QStringList paths;
    for (int n = 1; n <= 3; ++n) {
        paths << QDir(s.dir.path()).filePath(QString("Img1Graph%1.bmp").arg(n));
        EXPECT_EQ(QImage(paths.back()).size(), QSize(320, 240)) << n;
    }
    EXPECT_FALSE(QFile::exists(QDir(s.dir.path()).filePath("Img1Graph4.bmp")));
    QString list;
    for (const QString& r : reportgen.Records)
        if (r.contains("Images écran1"))
            list = r;
    ASSERT_FALSE(list.isEmpty()) << reportgen.Records.join("|").toStdString();
    // "([[Images écran1@#@L@#@<path>]])"
    const QString listFile = list.section("@#@", 2).chopped(3);
    QFile f(listFile);
    // The images form a list of their own: one column of letter I, then one record for each image
    // in screen order.
    QString expected = ":#Champs\r\nI Image écran\r\n:#Champs\r\n:#Données\r\n";
    for (const QString& p : paths)
        expected += "([[" + p + "@#@]])\r\n";
    expected += ":#Données";
    if (f.open(QIODevice::ReadOnly))
        EXPECT_EQ(rtl::fromCp1252(f.readAll()).trimmed(), expected);
    else
        ADD_FAILURE() << list.toStdString();
    EXPECT_TRUE(reportgen.WizardParameters.contains("Liste 2=Images écran1"));
    EXPECT_TRUE(reportgen.WizardParameters.contains("Liste 2-Col1=Image écran@#@"));
}

// On a narrow chart (a scaled screen's) the labels under the bars are shown whole, not cut.
TEST(GraphWindow, NarrowChartShowsItsCategoryLabelsWhole) {
    TF_GraphView view;
    TChart& chart = *view.Chart1;
    for (const char* name : {"DUPONT", "MARTIN", "BERNARD", "PETITJEAN", "LEROY", "MOREAU"})
        chart.AddPoint(name, 3);
    chart.SetKind(3);
    // Six bars share at most 320 pixels, about 53 each, which is little room for a name such as
    // PETITJEAN.
    view.resize(320, 420);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Lets the events still waiting after the first display run, so the labels are read in their
    // final state.
    QTest::qWait(50);
    QStringList labels;
    for (QGraphicsItem* item : chart.scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item);
            text && text->isVisible() && !chart.chart()->legend()->isAncestorOf(text))
            labels << text->toPlainText();
    // The whole text must match: a shortened label is a different string and is not found.
    for (const char* name : {"DUPONT", "PETITJEAN", "MOREAU"})
        EXPECT_TRUE(labels.contains(name)) << name << ": " << labels.join("|").toStdString();
}
