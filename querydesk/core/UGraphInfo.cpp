/*
 * Converts chart settings between "key=value" lines and the fields of TGraphInfo. ReadKeys indexes
 * the lines in a TKeys, reads TypeGraph first, then only the keys of that kind. WriteKeys makes
 * the same choice the other way, so fields of the other kind do not survive a write and a read.
 * IsComplete tests the ids that ClearIds empties before each read, so ids of an earlier chart
 * cannot make a new one look complete.
 */
#include "UGraphInfo.h"

#include <QHash>

namespace querydesk {

namespace {

// Lines indexed by trimmed, lower-cased key. The failed flag is raised by required reads and not
// lowered again, so one test after a series of reads covers them all.
struct TKeys {
    QHash<QString, QString> values;
    bool failed = false;

    explicit TKeys(const QStringList& lines) {
        for (const QString& line : lines) {
            // Only the first '=' splits: "Titre=a=b" gives the key "titre" and the value "a=b",
            // spaces kept. A line without '=' becomes a key with an empty value.
            const int eq = line.indexOf('=');
            const QString key = (eq < 0 ? line : line.left(eq)).trimmed().toLower();
            // The first of duplicate keys wins.
            if (!values.contains(key))
                values.insert(key, eq < 0 ? QString() : line.mid(eq + 1));
        }
    }
    // An absent key empties the field instead of failing.
    void text(const char* key, QString& out) { out = values.value(QString(key).toLower()); }
    void integer(const char* key, int& out, bool required = true, int fallback = 0) {
        const auto it = values.constFind(QString(key).toLower());
        bool ok = false;
        const int v = it == values.cend() ? 0 : it->trimmed().toInt(&ok);
        // Surrounding spaces are accepted, " 12 " reading as 12, but an empty value is no number.
        // A required value that cannot be read leaves the field as it was.
        if (ok)
            out = v;
        else if (required)
            failed = true;
        else
            out = fallback;
    }
    void boolean(const char* key, bool& out) {
        int v = 0;
        const bool before = failed;
        integer(key, v);
        if (failed == before)
            out = v != 0;
    }
};

QString boolText(bool b) {
    return b ? "-1" : "0";
}

} // namespace

bool TGraphInfo::ReadKeys(const QStringList& lines) {
    ClearIds();
    // No lines at all count as a successful read: the ids are empty, and the other fields keep
    // their former values.
    if (lines.isEmpty())
        return true;
    TKeys k(lines);
    k.text("Titre", Title);
    k.integer("TypeGraph", TypeGraph);
    // The kind decides which keys are required, so nothing more is read without it.
    if (k.failed)
        return false;
    // The preview sizes are optional: absent or unreadable, they become 100 and do not fail the
    // read.
    k.integer("ChartHeight", ChartHeight, false, 100);
    k.integer("ChartWidth", ChartWidth, false, 100);
    if (TypeGraph != kPyramid) {
        k.text("IDAbs", IDAbs);
        k.text("LibAbs", LibAbs);
        k.text("IDVal", IDVal);
        k.text("LibVal", LibVal);
        k.text("Marque", Marque);
        k.integer("NbGraph", NbGraph);
        k.boolean("ShowLegend", ShowLegend);
        k.boolean("Is3D", Is3D);
        k.boolean("AffNumPage", AffNumPage);
    } else {
        k.text("IDData", IDData);
        k.text("IDValue", IDValue);
        k.text("IDRepart", IDRepart);
        k.text("LeftTitle", LeftTitle);
        k.text("RightTitle", RightTitle);
        k.text("LeftChoise", LeftChoise);
        k.text("RightChoise", RightChoise);
        k.integer("RangeType", RangeType);
        k.integer("RangeStart", RangeStart);
        k.integer("RangeEnd", RangeEnd);
        k.text("RangeList", RangeList);
        k.integer("PagingType", PagingType);
        k.integer("LineHeight", LineHeight);
        k.integer("BarHeight", BarHeight);
        k.integer("LinePerPage", LinePerPage);
        k.boolean("ShowValue", ShowValue);
        k.boolean("ShowMiddleAxis", ShowMiddleAxis);
        k.boolean("ShowPageNumber", ShowPageNumber);
    }
    return !k.failed;
}

QStringList TGraphInfo::WriteKeys() const {
    auto n = [](int v) { return QString::number(v); };
    QStringList out = {"TypeGraph=" + n(TypeGraph), "Titre=" + Title, "ChartHeight=" + n(ChartHeight),
                       "ChartWidth=" + n(ChartWidth)};
    // This split must match the one in ReadKeys: an integer or boolean required there but not
    // written here would make the next read fail.
    if (TypeGraph != kPyramid) {
        out << "IDAbs=" + IDAbs << "LibAbs=" + LibAbs << "IDVal=" + IDVal << "LibVal=" + LibVal
            << "Marque=" + Marque << "NbGraph=" + n(NbGraph) << "ShowLegend=" + boolText(ShowLegend)
            << "Is3D=" + boolText(Is3D) << "AffNumPage=" + boolText(AffNumPage);
    } else {
        out << "IDData=" + IDData << "IDValue=" + IDValue << "IDRepart=" + IDRepart
            << "LeftTitle=" + LeftTitle << "RightTitle=" + RightTitle << "LeftChoise=" + LeftChoise
            << "RightChoise=" + RightChoise << "RangeType=" + n(RangeType)
            << "RangeStart=" + n(RangeStart) << "RangeEnd=" + n(RangeEnd) << "RangeList=" + RangeList
            << "PagingType=" + n(PagingType) << "LineHeight=" + n(LineHeight)
            << "BarHeight=" + n(BarHeight) << "LinePerPage=" + n(LinePerPage)
            << "ShowValue=" + boolText(ShowValue) << "ShowMiddleAxis=" + boolText(ShowMiddleAxis)
            << "ShowPageNumber=" + boolText(ShowPageNumber);
    }
    return out;
}

bool TGraphInfo::IsComplete() const {
    if (TypeGraph == kPyramid)
        return !IDData.isEmpty() && !IDValue.isEmpty() && !IDRepart.isEmpty();
    return !IDAbs.isEmpty() && !IDVal.isEmpty();
}

void TGraphInfo::ClearIds() {
    IDAbs.clear();
    IDVal.clear();
    IDData.clear();
    IDValue.clear();
    IDRepart.clear();
}

} // namespace querydesk
