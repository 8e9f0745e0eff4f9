/*
 * Turns a query's result file into chart points or pyramid values, in steps that depend on each
 * other. LoadFields takes the columns from the field block, ApplyGraphInfo ties them to the saved
 * settings and keeps the column numbers, and LoadData cuts each record by those numbers. Pyramid
 * values go to the pyramid while the file is read, whereas chart points wait in Points until
 * FillChart. Settings are held as name=value texts in Options, which ApplyChartOptions and
 * ApplyPyramidOptions pass on to the widget when there is one.
 */
#include "UChartData.h"

#include "UChart.h"
#include "UPyramidGraph.h"
#include "UReqStruct.h"
#include "Cp1252.h"

#include <QDir>
#include <QFile>
#include <QLocale>

namespace querydesk {

namespace {

// Markers are compared with the whole line, so a line that merely contains one is ordinary
// content.
const QString kFields = QStringLiteral(":#Champs");
const QString kData = QStringLiteral(":#Données");

// True is written as -1; readBool takes any non-zero number as true, so both values survive the
// trip through Options.
QString boolText(bool b) { return b ? QStringLiteral("-1") : QStringLiteral("0"); }

// Text that is not a number, empty text included, counts as true; only a number equal to zero
// gives false.
bool readBool(const QString& v) {
    bool ok = false;
    const int i = v.toInt(&ok);
    return ok ? i != 0 : true;
}

// Unreadable text gives 0: " 12 " reads as 12, "12,5" as 0.
int readInt(const QString& v) {
    bool ok = false;
    const int i = v.trimmed().toInt(&ok);
    return ok ? i : 0;
}

// The lines of a result file (written in Windows-1252, lines ending in CR LF).
bool readLines(const QString& path, QStringList& lines) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QString text = rtl::fromCp1252(f.readAll());
    lines = text.split(u'\n');
    // The file is opened without line-end translation, so each line still carries its CR. A file
    // ending in CR LF also yields a last empty line, which both callers skip.
    for (QString& l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    return true;
}

} // namespace

// The first character is the letter, the second is skipped and the rest is the name. An R line
// adds no column: it marks one already read, so it has to follow the column it names, and an
// unknown name is ignored. With several R lines, BreakPosition keeps the last one.
void TListeChamp::AddLine(const QString& line) {
    if (line == kFields || line.isEmpty())
        return;
    const QChar letter = line.at(0);
    const QString name = line.mid(2);
    if (letter == u'R') {
        if (TChamp* c = FindByName(name)) {
            c->Break = true;
            BreakPosition = c->Position;
            ++BreakCount;
        }
        return;
    }
    auto c = std::make_unique<TChamp>();
    c->Letter = letter;
    c->Name = name;
    // Taken before the push, so the position is the column's zero-based index in Items.
    c->Position = Count();
    Items.push_back(std::move(c));
}

// With duplicate names the first column wins. The pointer belongs to Items and stays valid while
// columns are added, until Clear.
TChamp* TListeChamp::FindByName(const QString& name) const {
    for (const auto& c : Items)
        if (c->Name == name)
            return c.get();
    return nullptr;
}

TChamp* TListeChamp::FindById(const QString& id) const {
    for (const auto& c : Items)
        if (c->FieldId == id)
            return c.get();
    return nullptr;
}

void TListeChamp::Clear() {
    Items.clear();
    BreakCount = 0;
    BreakPosition = -1;
}

// The separator added at the end closes the last field like the others. For "a@#@b", n = 2 gives
// "b"; n = 3 finds no separator left and gives an empty text, as does n = 0.
QString SplitField(const QString& separator, const QString& text, int n) {
    QString rest = text + separator;
    QString field;
    for (int i = 0; i < n; ++i) {
        const int at = rest.indexOf(separator);
        if (at < 0) {
            field.clear();
            rest.clear();
            continue;
        }
        field = rest.left(at);
        rest = rest.mid(at + separator.size());
    }
    return field;
}

void TChartData::Clear() {
    Columns.Clear();
    Points.clear();
    Title.clear();
    BottomTitle.clear();
    LeftTitle.clear();
    PyramidLeftTitle.clear();
    PyramidRightTitle.clear();
}

// Clears columns, points and titles first, even if the file then fails to open; Options, Kind and
// the column numbers keep their values until ApplyGraphInfo.
bool TChartData::LoadFields(const QString& file) {
    Clear();
    QStringList lines;
    if (!readLines(file, lines)) {
        LastError = "Impossible d'ouvrir le fichier " + QDir::toNativeSeparators(file);
        return false;
    }
    bool inside = false;
    for (const QString& l : lines) {
        if (l.isEmpty())
            continue;
        if (l == kData)
            break;
        if (l == kFields) {
            // The same marker opens and closes the block, so each one flips the flag.
            inside = !inside;
            continue;
        }
        if (inside)
            Columns.AddLine(l);
    }
    return true;
}

int TChartData::ColumnOfField(const QString& id) const {
    const TChamp* c = Columns.FindById(id);
    return c ? c->Position : -1;
}

// Columns are bound by position: column i belongs to the query's shown field i. Without a query
// they all stay at "-1". The result is false when a needed column is not found, but the settings
// are applied all the same.
bool TChartData::ApplyGraphInfo(const TGraphInfo& g, const TReqStruct* query) {
    PyramidMode = false;
    for (int i = 0; i < Columns.Count(); ++i) {
        TChamp& c = *Columns.Items[size_t(i)];
        c.FieldId = "-1";
        c.Field = query ? query->ShownField(i) : nullptr;
        if (c.Field)
            c.FieldId = c.Field->Id;
    }
    // Emptied so that pyramid options and chart options never mix after a change of kind.
    Options.clear();
    Kind = g.TypeGraph;
    PyramidMode = Kind == TGraphInfo::kPyramid;
    Title = g.Title;
    if (PyramidMode) {
        PyramidLeftTitle = g.LeftTitle;
        PyramidRightTitle = g.RightTitle;
        ClassColumn = ColumnOfField(g.IDData);
        SideColumn = ColumnOfField(g.IDRepart);
        CountColumn = ColumnOfField(g.IDValue);
        SetOption("LeftChoise", g.LeftChoise);
        SetOption("RightChoise", g.RightChoise);
        SetOption("RangeType", QString::number(g.RangeType));
        SetOption("RangeStart", QString::number(g.RangeStart));
        SetOption("RangeEnd", QString::number(g.RangeEnd));
        SetOption("RangeList", g.RangeList);
        SetOption("PagingType", QString::number(g.PagingType));
        SetOption("LineHeight", QString::number(g.LineHeight));
        SetOption("BarHeight", QString::number(g.BarHeight));
        SetOption("LinePerPage", QString::number(g.LinePerPage));
        SetOption("ShowValue", boolText(g.ShowValue));
        SetOption("ShowMiddleAxis", boolText(g.ShowMiddleAxis));
        SetOption("ShowPageNumber", boolText(g.ShowPageNumber));
        const bool found = ClassColumn >= 0 && SideColumn >= 0 && CountColumn >= 0;
        ApplyPyramidOptions();
        return found;
    }
    BottomTitle = g.LibAbs;
    LeftTitle = g.LibVal;
    LabelColumn = ColumnOfField(g.IDAbs);
    ValueColumn = ColumnOfField(g.IDVal);
    SetOption("Légende", boolText(g.ShowLegend));
    SetOption("3D", boolText(g.Is3D));
    SetOption("Marque", g.Marque);
    SetOption("Page", boolText(g.AffNumPage));
    SetOption("NbGraph", QString::number(g.NbGraph));
    ApplySeriesType();
    const bool found = LabelColumn >= 0 && ValueColumn >= 0;
    ApplyChartOptions();
    return found;
}

// Three characters go at each end, the closing "]])" and as many at the start: a record of 11
// characters keeps the 5 from index 3. Column numbers start at 0 and SplitField counts from 1,
// hence the + 1. A column left at -1 asks for field 0 and gets an empty text, which is refused as
// a number but accepted as a label.
void TChartData::parseRecord(const QString& record) {
    const QString body = record.mid(3, record.size() - 6);
    if (PyramidMode) {
        if (!Pyramid)
            return;
        const QString count = SplitField("@#@", body, CountColumn + 1);
        bool ok = false;
        const int n = count.trimmed().toInt(&ok);
        // Caught in LoadData, where it ends the reading and becomes LastError.
        if (!ok)
            throw std::runtime_error(("'" + count + "' n'est pas une valeur entière correcte").toStdString());
        Pyramid->AddValue(SplitField("@#@", body, SideColumn + 1),
                          SplitField("@#@", body, ClassColumn + 1), n);
        return;
    }
    const QString value = SplitField("@#@", body, ValueColumn + 1);
    bool ok = false;
    // French notation has a decimal comma: "12,5" reads as 12.5.
    const double v = QLocale(QLocale::French, QLocale::France).toDouble(value.trimmed(), &ok);
    if (!ok)
        throw std::runtime_error(
            ("'" + value + "' n'est pas une valeur à virgule flottante correcte").toStdString());
    Points.push_back({SplitField("@#@", body, LabelColumn + 1), v});
}

bool TChartData::LoadData(const QString& file) {
    LastError.clear();
    if (PyramidMode && Pyramid) {
        // The classes are built before the first record, since parseRecord hands its values
        // straight to the pyramid.
        Pyramid->Clear();
        Pyramid->BuildClasses();
    }
    Points.clear();
    QStringList lines;
    if (!readLines(file, lines)) {
        LastError = "Impossible d'ouvrir le fichier " + QDir::toNativeSeparators(file);
        return false;
    }
    bool inside = false, ok = true;
    QString held;
    bool holding = false;
    try {
        for (const QString& l : lines) {
            if (l.isEmpty())
                continue;
            if (l == kData) {
                inside = !inside;
                continue;
            }
            if (!inside)
                continue;
            // A field may contain line breaks, so lines are joined with CR LF until one ends in
            // "]])"; only then is the record parsed.
            if (holding)
                held += "\r\n" + l;
            else
                held = l;
            holding = true;
            if (l.endsWith(QLatin1String("]])"))) {
                holding = false;
                parseRecord(held);
            }
        }
    } catch (const std::exception& e) {
        // The message was stored as UTF-8 by toStdString, so it is decoded the same way to keep
        // its accents.
        LastError = QString::fromUtf8(e.what());
        ok = false;
    }
    // Done after a failure too, so the pyramid is refreshed with the values added before it.
    if (PyramidMode && Pyramid)
        Pyramid->Refresh();
    return ok;
}

// Adding points does not draw them; the kind and titles set after the loop do, so these calls must
// stay last.
void TChartData::FillChart() {
    if (PyramidMode || !Chart)
        return;
    Chart->ClearPoints();
    Chart->SetSeriesTitle(Title);
    for (const TData& d : Points)
        Chart->AddPoint(d.Label, d.Value);
    ApplySeriesType();
    ApplyTitles();
}

// A Kind outside 0 to 7 leaves the chart with the kind it had.
void TChartData::ApplySeriesType() {
    if (Chart && Kind >= 0 && Kind <= 7)
        Chart->SetKind(Kind);
}

void TChartData::ApplyTitles() {
    if (Chart)
        Chart->SetTitles(Title, BottomTitle, LeftTitle);
    // These titles are plain members, so the repaint has to be requested.
    if (Pyramid) {
        Pyramid->Title = Title;
        Pyramid->LeftTitle = PyramidLeftTitle;
        Pyramid->RightTitle = PyramidRightTitle;
        Pyramid->update();
    }
}

void TChartData::ApplyChartOptions() {
    if (!Chart)
        return;
    for (const QString& o : Options) {
        // The cut is at the first equals sign, so a value may contain others. Names not listed
        // here are passed over.
        const int eq = o.indexOf(u'=');
        const QString name = o.left(eq), value = o.mid(eq + 1);
        if (name == "Légende")
            Chart->SetLegend(readBool(value));
        else if (name == "3D")
            Chart->Set3D(readBool(value));
        else if (name == "Page")
            Chart->SetPageTool(readBool(value), "Ecran %d de %d");
        else if (name == "NbGraph")
            Chart->SetPointsPerPage(readInt(value));
        else if (name == "Marque")
            Chart->SetMarks(value.isEmpty() ? QStringLiteral("Aucune") : value);
    }
}

void TChartData::ApplyPyramidOptions() {
    if (!Pyramid)
        return;
    for (const QString& o : Options) {
        const int eq = o.indexOf(u'=');
        const QString name = o.left(eq), value = o.mid(eq + 1);
        if (name == "LeftChoise")
            Pyramid->LeftChoice = value;
        else if (name == "RightChoise")
            Pyramid->RightChoice = value;
        else if (name == "RangeType")
            Pyramid->SetRangeType(readInt(value));
        else if (name == "RangeStart")
            Pyramid->RangeStart = readInt(value);
        else if (name == "RangeEnd")
            Pyramid->RangeEnd = readInt(value);
        else if (name == "RangeList")
            Pyramid->IntervalList = value;
        else if (name == "PagingType")
            Pyramid->SetPagingType(readInt(value));
        else if (name == "LineHeight")
            Pyramid->SetLineHeight(readInt(value));
        else if (name == "BarHeight")
            Pyramid->SetBarHeight(readInt(value));
        else if (name == "LinePerPage")
            Pyramid->SetLinePerPage(readInt(value));
        else if (name == "ShowValue")
            Pyramid->ShowValue = readBool(value);
        else if (name == "ShowMiddleAxis")
            Pyramid->ShowMiddleAxis = readBool(value);
        else if (name == "ShowPageNumber")
            Pyramid->ShowPageNumber = readBool(value);
    }
    // One refresh at the end, once all the options are set.
    Pyramid->Refresh();
}

// Replaces the value in place or appends a new pair, so a name occurs once: setting "3D" to "0"
// turns "3D=-1" into "3D=0". The widget sees nothing until the options are applied.
void TChartData::SetOption(const QString& name, const QString& value) {
    for (QString& o : Options)
        if (o.left(o.indexOf(u'=')) == name) {
            o = name + "=" + value;
            return;
        }
    Options << name + "=" + value;
}

// An absent option and one with an empty value both give an empty text.
QString TChartData::Option(const QString& name) const {
    for (const QString& o : Options)
        if (o.left(o.indexOf(u'=')) == name)
            return o.mid(o.indexOf(u'=') + 1);
    return {};
}

int TChartData::ExportPages(const QString& folder, const QString& prefix, QString& format) {
    if (PyramidMode && Pyramid) {
        format = "Jpg";
        return Pyramid->ExportPages(folder, prefix);
    }
    if (!Chart)
        return -1;
    QString dir = folder;
    if (!dir.endsWith(u'/'))
        dir += u'/';
    // Saving walks the visible chart through its screens, so the user's screen is noted here and
    // restored afterwards.
    const int remembered = Chart->Page();
    const int count = Chart->PageCount();
    // The comparison is case-sensitive. Any other format writes no file, yet the page count is
    // still returned.
    const char* ext = format == "BMP" ? "bmp" : format == "JPG" ? "jpg" : nullptr;
    if (ext)
        for (int n = 1; n <= count; ++n) {
            Chart->SaveImage(dir + prefix + QString::number(n) + "." + ext, format.toLatin1());
            Chart->NextPage();
        }
    Chart->SetPage(remembered);
    return count;
}

} // namespace querydesk
