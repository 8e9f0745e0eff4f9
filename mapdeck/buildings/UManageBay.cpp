/*
 * Turns the polygons of the bays layer into drawable cells. init() only records where to read;
 * calculateEmpl() then rebuilds dictTravee in two passes. The first finds each bay's reference
 * rectangle and largest location count, the second cuts that rectangle into cells, so the levels
 * of a bay share one geometry. getDictBays() and bayInfo() read the result. The layer is held as a
 * raw pointer and must stay alive while calculateEmpl() runs.
 */
#include "UManageBay.h"

#include "CartoLog_p.h"
#include "GisLayerVector.h"
#include "GisShape.h"
#include "ULayerCarto.h"
#include "UMapParams.h"
#include "UQVUtils.h"
#include "UUserContext.h"

#include <algorithm>
#include <cmath>

namespace mapdeck {

namespace {

struct P {
    double x, y;
};
P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }
P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
P operator*(double k, P a) { return {k * a.x, k * a.y}; }
double dot(P a, P b) { return a.x * b.x + a.y * b.y; }
double cross(P a, P b) { return a.x * b.y - a.y * b.x; }
double len(P a) { return std::hypot(a.x, a.y); }
// A zero vector stays zero instead of dividing by zero, so a degenerate edge yields a zero
// direction.
P unit(P a) {
    const double l = len(a);
    return l > 0 ? P{a.x / l, a.y / l} : P{0, 0};
}
P left(P a) { return {-a.y, a.x}; }
bool same(P a, P b) { return a.x == b.x && a.y == b.y; }

// The foot of p on segment a-b, clamped to it.
P foot(P p, P a, P b) {
    const P ab = b - a;
    const double l2 = dot(ab, ab);
    const double t = l2 > 0 ? std::clamp(dot(p - a, ab) / l2, 0.0, 1.0) : 0.0;
    return a + t * ab;
}

// Drops one trailing separator only: with '/', "A/B/" becomes "A/B" while "A//" becomes "A/".
QString stripSeparator(QString v, QChar sep) {
    if (v.endsWith(sep))
        v.chop(1);
    return v;
}

bool isGroundLevel(const QString& level) {
    return level.compare(QLatin1String("RDC"), Qt::CaseInsensitive) == 0;
}

} // namespace

void TManageBayImpl::init(qvcarto::TUserContext* ctx, const TParamDict* params, QVLayerCarto* bays,
                          gis::TGIS_ViewerWnd*) {
    if (ctx && ctx->getEnableLog())
        setLogFile(ctx->logFileNameFor(QStringLiteral("ManageBay")));
    Source s;
    if (bays) {
        s.layer = bays->getOriginalLayer().get();
        s.joinField = bays->champJointureCouche();
    }
    if (params) {
        s.levelField = params->value(QStringLiteral("ZAZ_TRAVEE_NIVEAU"));
        s.firstField = params->value(QStringLiteral("ZAZ_TRAVEE_NUM_DEBUT"));
        s.lastField = params->value(QStringLiteral("ZAZ_TRAVEE_NUM_FIN"));
        const QString sep = params->value(QStringLiteral("ZAZ_CHAR_SEPARATOR_EMPLACEMENT"));
        if (!sep.isEmpty())
            s.separator = sep.at(0);
    }
    _source = s;
}

void TManageBayImpl::WriteToLog(const QString& text) const {
    if (cWriteToLog && !cLogFileName.isEmpty())
        qvcarto::cartoAppendLog(cLogFileName, text);
}

// With '/', "S1/AETB12/NO/" splits into S1, AETB12 and NO and gives "S1/AETB/NO"; a middle part
// "BT25" is cut to "BT2". Missing parts count as empty text, and the key is joined with '/'
// whatever the separator was.
QString TManageBayImpl::bayKey(QString joinValue, QChar separator) {
    const QStringList parts = stripSeparator(joinValue, separator).split(separator);
    const QString a = parts.value(0), b = parts.value(1), c = parts.value(2);
    const QString code = b.left(b.startsWith(QLatin1String("BT"), Qt::CaseInsensitive) ? 3 : 4);
    return a + QLatin1Char('/') + code + QLatin1Char('/') + c;
}

// Takes the longest edge as the front and the shortest as the side that tells the depth, then
// squares the bay up on them. Corners come out as front start, back start, back end, front end,
// front start, and calculateEmpl() picks them by index, so this order must hold. Fewer than three
// points give a null pointer, which leaves the bay without a reference.
std::shared_ptr<gis::TGIS_Shape> TManageBayImpl::referenceRectangle(const gis::TGIS_Shape& outline) const {
    if (!outline.GetNumParts() || outline.GetPartSize(0) < 3)
        return {};
    struct Edge {
        P a, b;
        double size;
    };
    std::vector<Edge> edges;
    for (int i = 0; i + 1 < outline.GetPartSize(0); ++i) {
        const auto p = outline.GetPoint(0, i), q = outline.GetPoint(0, i + 1);
        edges.push_back({{p.X, p.Y}, {q.X, q.Y}, std::hypot(q.X - p.X, q.Y - p.Y)});
    }
    std::stable_sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.size > r.size; });
    const Edge front = edges.front(), side = edges.back();
    // The end of the side that does not touch the front is the one at the back of the bay.
    const P depth = same(side.a, front.a) || same(side.a, front.b) ? side.b : side.a;
    const P u = unit(front.b - front.a);
    const double full = front.size - 1.0;
    // Half a unit is taken off each end: a front of 10 runs from 0.5 to 9.5, and full is 9.
    const P F = front.a + 0.5 * u, L = front.a + (front.size - 0.5) * u;
    // The depth is measured to a guide along the front, 100 back from each end.
    const P g0 = L - 100.0 * u, g1 = F + 100.0 * u;
    // On a front of 10 the guide spans -90.5 to 100.5, well past both ends, so the foot of a
    // nearby back corner is not clamped and d is the perpendicular distance.
    const P onGuide = foot(depth, g0, g1);
    const double d = len(depth - onGuide);
    const bool onLeft = cross(g1 - g0, depth - g0) > 0;
    const P normal = onLeft ? left(u) : -1.0 * left(u);
    const P p2 = L + d * normal;
    const P p3 = p2 - full * u;
    const P backStart = foot(F, p2, p3), backEnd = foot(L, p2, p3);
    auto rect = std::make_shared<gis::TGIS_Shape>(gis::gisShapeTypePolygon);
    rect->AddPart();
    for (const P& p : {F, backStart, backEnd, L, F})
        rect->AddPoint({p.x, p.y});
    return rect;
}

void TManageBayImpl::calculateEmpl() {
    dictTravee.clear();
    if (!_source.layer)
        return;
    const QChar sep = _source.separator;
    auto numberOf = [&](const gis::TGIS_Shape& s, const QString& field, bool& ok) {
        const QString text = s.GetField(field).toString().trimmed();
        const int n = text.toInt(&ok);
        return n;
    };
    // First pass: the bays' outlines.
    for (const auto& s : _source.layer->Items()) {
        if (s->IsDeleted())
            continue;
        const QString join = s->GetField(_source.joinField).toString();
        bool ok1 = false, ok2 = false;
        const int first = numberOf(*s, _source.firstField, ok1), last = numberOf(*s, _source.lastField, ok2);
        if (!ok1 || !ok2) {
            WriteToLog(QStringLiteral("<calculateEmpl> travée ignorée (numéros) : ") + join);
            continue;
        }
        TTravee& bay = dictTravee[bayKey(join, sep)];
        if (s->GetField(_source.levelField).toString().compare(QLatin1String("1"), Qt::CaseInsensitive) == 0)
            bay.shpTraveeReference = referenceRectangle(*s);
        // Both ends count: 4 to 9 makes 6 locations. The maximum over the levels sets one cell
        // width for the whole bay, which is why all rows are read before any cell is cut.
        bay.nbMaxEmpl = std::max(bay.nbMaxEmpl, last - first + 1);
    }
    WriteToLog(QStringLiteral("<calculateEmpl> loading travees OK"));
    // Second pass: the cells of each level.
    for (const auto& s : _source.layer->Items()) {
        if (s->IsDeleted())
            continue;
        const QString join = stripSeparator(s->GetField(_source.joinField).toString(), sep);
        const QString key = bayKey(join, sep);
        bool ok1 = false, ok2 = false;
        const int first = numberOf(*s, _source.firstField, ok1), last = numberOf(*s, _source.lastField, ok2);
        if (!ok1 || !ok2 || !dictTravee.contains(key))
            continue;
        TTravee& bay = dictTravee[key];
        const QString levelText = s->GetField(_source.levelField).toString();
        if (!bay.shpTraveeReference || bay.nbMaxEmpl <= 0) {
            WriteToLog(QStringLiteral("<calculateEmpl> travée sans niveau 1 : ") + key);
            continue;
        }
        if (bay.dictShpEmplForLevel.contains(levelText)) {
            WriteToLog(QStringLiteral("<calculateEmpl> niveau en double ignoré : ") + key + QLatin1Char(' ') + levelText);
            continue;
        }
        const double levelNo = isGroundLevel(levelText) ? 0 : qvcarto::strToFloatAnySep(levelText);
        const gis::TGIS_Shape& r = *bay.shpTraveeReference;
        const auto q = [&](int i) {
            const auto p = r.GetPoint(0, i);
            return P{p.X, p.Y};
        };
        const P f0 = q(0), f1 = q(3), b0 = q(1), b1 = q(2);
        const P fu = unit(f1 - f0), bu = unit(b1 - b0);
        const double t = len(f1 - f0) / bay.nbMaxEmpl;
        const QStringList parts = join.split(sep);
        const QString b = parts.value(1), c = parts.value(2);
        const QString code = b.left(b.startsWith(QLatin1String("BT"), Qt::CaseInsensitive) ? 3 : 4);
        const bool tall = code.compare(QLatin1String("AETB"), Qt::CaseInsensitive) == 0 ||
                          code.compare(QLatin1String("CETD"), Qt::CaseInsensitive) == 0;
        const int stack = tall ? 6 : 3;
        // With numbers 1 to 6 in stacks of 3, a face containing O starts with number 6 at height
        // 2, then 5 at 1 and 4 at 0, before 3 opens the next column. Other faces climb 1, 2, 3
        // from height 0. Tall buildings keep ascending numbers and fill from the top only for CETD
        // on level 1.
        const bool reversedNumbers = !tall && c.contains(QLatin1Char('O'), Qt::CaseInsensitive);
        const bool fromTop = tall ? (code.compare(QLatin1String("CETD"), Qt::CaseInsensitive) == 0 && levelNo == 1)
                                  : reversedNumbers;
        QList<Level> cells;
        const int count = last - first + 1;
        for (int i = 0; i < count; ++i) {
            const int number = reversedNumbers ? last - i : first + i;
            const int column = i / stack, inStack = i % stack;
            const int height = fromTop ? stack - 1 - inStack : inStack;
            // Columns are t wide with a gap of t between them: for t = 2, column 0 covers 0 to 2
            // and column 1 covers 4 to 6. Cells of one column share this ground plan and are told
            // apart by height.
            const double s0 = 2 * column * t, s1 = (2 * column + 1) * t;
            const P pts[] = {f0 + s0 * fu, b0 + s0 * bu, b0 + s1 * bu, f0 + s1 * fu, f0 + s0 * fu};
            auto cell = std::make_shared<gis::TGIS_Shape>(gis::gisShapeTypePolygon, gis::gisDimensionXYZM);
            cell->AddPart();
            for (int k = 4; k >= 0; --k)
                cell->AddPoint3D(pts[k].x, pts[k].y, height, 0.5);
            cells.push_back({join + QLatin1Char('/') + QString::number(number), cell});
        }
        // A last number below the first gives no cells, yet the level is still recorded, with an
        // empty list.
        bay.dictShpEmplForLevel.insert(levelText, cells);
    }
    WriteToLog(QStringLiteral("<calculateEmpl> loading travees end OK"));
}

QMap<QString, TManageBay::Bay> TManageBayImpl::getDictBays() const {
    QMap<QString, Bay> out;
    for (auto it = dictTravee.cbegin(); it != dictTravee.cend(); ++it)
        out.insert(it.key(), it->dictShpEmplForLevel);
    return out;
}

// out is left untouched when the key is unknown.
bool TManageBayImpl::bayInfo(const QString& key, BayInfo& out) const {
    const auto it = dictTravee.constFind(key);
    if (it == dictTravee.cend())
        return false;
    out = {it->shpTraveeReference, it->currentLevel, it->levelMax};
    return true;
}

// Reaches just the bays present now; calculateEmpl() clears them, so the level has to be set again
// after it.
void TManageBayImpl::setLevelMax(const QString& level) {
    for (TTravee& t : dictTravee)
        t.levelMax = level;
}

void TManageBayImpl::setCurrentLevel(const QString& level) {
    for (TTravee& t : dictTravee)
        t.currentLevel = level;
}

} // namespace mapdeck
