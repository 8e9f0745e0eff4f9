// Any text as a filter expression: it parses or is refused with EGIS_Exception, and when it
// parses its negation evaluates to the opposite on every shape.
#include "GisLayerVector.h"
#include "GisQuery.h"
#include "GisTypes.h"

#include <QString>
#include <cstdint>
#include <cstdlib>

using namespace gis;

namespace {

TGIS_LayerVector& layer() {
    static TGIS_LayerVector* l = [] {
        auto* v = new TGIS_LayerVector;
        v->AddField(QStringLiteral("CD_T"), gisFieldTypeNumber, 10);
        v->AddField(QStringLiteral("NAME"), gisFieldTypeString, 40);
        v->AddField(QStringLiteral("QV_SELECT"), gisFieldTypeBoolean, 1);
        v->AddField(QStringLiteral("SURF"), gisFieldTypeFloat, 20, 3);
        const struct {
            int code;
            const char* name;
            bool flag;
            double surf;
        } rows[] = {{-1, "L'allée Nord", true, 2.5}, {5, "", false, 0}, {0, "50", true, -1e300}};
        for (const auto& r : rows) {
            TGIS_Shape* s = v->CreateShape(gisShapeTypePoint);
            s->AddPoint({1, 1});
            s->SetField(QStringLiteral("CD_T"), r.code);
            s->SetField(QStringLiteral("NAME"), QString::fromUtf8(r.name));
            s->SetField(QStringLiteral("QV_SELECT"), r.flag);
            s->SetField(QStringLiteral("SURF"), r.surf);
            s->SetIsSelected(r.flag);
        }
        v->CreateShape(gisShapeTypePoint); // every field empty
        return v;
    }();
    return *l;
}

} // namespace

// Texts of every length are freed by the million: the default quarantine of freed memory, kept
// per size, alone would take the run near its memory limit within minutes.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=64";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    GisQuery query;
    try {
        query = GisQuery(text);
    } catch (const EGIS_Exception& e) {
        if (!e.message().startsWith(QStringLiteral("Expression de filtre")))
            std::abort();
        return 0;
    }
    GisQuery negation;
    bool negated = true;
    try {
        negation = GisQuery(QStringLiteral("NOT (") + text + QStringLiteral("\n)"));
    } catch (const EGIS_Exception&) {
        negated = false; // one level too deep, or a text that only parses alone ("x --")
    }
    TGIS_LayerVector& l = layer();
    for (const auto& shape : l.Items()) {
        const TGIS_Shape* s = shape.get();
        const bool match = l.MatchesQuery(*s, query);
        if (negated && !query.isEmpty() && l.MatchesQuery(*s, negation) == match)
            std::abort();
    }
    return 0;
}
