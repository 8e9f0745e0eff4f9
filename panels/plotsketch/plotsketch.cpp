/*
 * The library's C interface: it turns plain integers and strings into calls on the schema objects.
 * CreateSchema returns an id but does not activate the schema; SetActiveSchema has to follow,
 * because the calls that edit a drawing act on the active one and do nothing without it. The
 * language settings are shared by the schemas instead. A global object prepares the shared state
 * when the library loads and takes it down when it unloads.
 */
#include "plotsketch.h"

#include "Cp1252.h"
#include "UColor.h"
#include "USchema.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QThread>

// Outside any namespace: the resource initialiser is a global function.
static void initResources() {
    Q_INIT_RESOURCE(plotsketch);
}

namespace {

using namespace plotsketch;

// A null pointer becomes an empty string, so callers may leave texts out.
QString text(const char* s) {
    return s ? rtl::fromCp1252(s) : QString();
}

// Only the lowest byte counts: 1 and -1 are true, 0 and 256 are false.
bool flag(int32_t v) {
    return (uint32_t(v) & 0xFFu) != 0;
}

// Runs f on the active drawing, or does nothing when there is none. Exceptions end here, because
// they must not cross the C interface into the host.
template <class F> void onActive(F&& f) {
    try {
        if (TSchema* s = ActiveSchema())
            f(*s->Drawing);
    } catch (...) {
    }
}

// The language folder and language of the library: kept only when the file they name exists.
struct TLanguage {
    QString folder, language;
    bool autoDetect = false;
    // The folder "lang" and the language "fr" give "lang/fr/plotsketch.lng".
    static QString fileOf(const QString& folder, const QString& language) {
        return QDir(folder).filePath(language + QStringLiteral("/plotsketch.lng"));
    }
    // Takes folder and language as a pair: if their file is missing, both old values stay and only
    // the trace tells of it.
    void check(const QString& f, const QString& l) {
        Trace(QStringLiteral(">TLocalizer.doLanguageFileCheck ") + f + QLatin1Char(' ') + l);
        const QString file = fileOf(f, l);
        if (QFileInfo::exists(file)) {
            folder = f;
            language = l;
            Trace(QStringLiteral(" TLocalizer Setting LanguageFile : ------->  ") + file);
        } else {
            Trace(QStringLiteral(" TLocalizer Error ... Setting LanguageFile : ------->  Dir:") + f +
                  QStringLiteral(" Lang:") + l + QStringLiteral(" File:") + file);
        }
        Trace(QStringLiteral("<TLocalizer.doLanguageFileCheck"));
    }
};

TLanguage& language() {
    static TLanguage l;
    return l;
}

struct TLibraryLoad {
    TLibraryLoad() {
        initResources();
        // An exception leaving the constructor of a global object would end the process, so a
        // failed step is swallowed and the library still loads.
        try {
            Schemas(); // built now, so that it outlives this object at unload
            language();
            LoadPictures();
            DecideTrace();
        } catch (...) {
        }
    }
    ~TLibraryLoad() {
        Trace(QStringLiteral("QVLocalizer finalization"));
        // The order matters: the borrowed pointer goes before the schemas it may point to, and the
        // pictures go after the drawings.
        SetActiveSchemaPtr(nullptr);
        Schemas().clear();
        FreePictures();
    }
};
const TLibraryLoad g_load;

} // namespace

// Returns the new schema's id, or -1 when a step failed. Until the last step the local pointer
// owns the schema, so a failure leaves nothing of it in the list.
PLOTSKETCH_API int32_t CreateSchema(HWND parent, HWND host, int32_t width, int32_t height,
                                    int32_t mode, int32_t vault, int32_t monument,
                                    int32_t aboveGround, const char* depths, const char* blocked,
                                    const char* otherType, int32_t crawlSpace) {
    Trace(QStringLiteral(">CreateSchema"));
    int32_t id = -1;
    std::unique_ptr<TSchema> s;
    try {
        s = std::make_unique<TSchema>(parent, host, width, height, mode);
        TGraphSchema& d = *s->Drawing;
        d.ShowMonument(flag(monument));
        d.SetAboveGround(flag(aboveGround));
        d.ShowCrawlSpace(flag(crawlSpace));
        d.SetDepths(text(depths));
        // The throw leads to the handler below, so a refused cell list discards the whole schema.
        if (!d.SetBlockedCells(text(blocked)))
            throw std::runtime_error("blocked cell");
        d.SetVault(flag(vault));
        d.SetOtherTypeCells(text(otherType));
        QThread::msleep(1);
        // Taken after the settings, so a schema refused for its blocked cells uses up no id.
        s->ID = NextSchemaID();
        // Sent once the settings above are in place, so that the layout is made with them.
        winmsg::SendMessage(d.Handle(), WM_SCHEMA_LAYOUT, 0, 0);
        // Has to be read before the move, which leaves s empty.
        id = s->ID;
        Schemas().push_back(std::move(s));
    } catch (...) {
        s.reset();
        id = -1;
    }
    Trace(QStringLiteral("<CreateSchema ID: ") + QString::number(id));
    return id;
}

// Returns 1 only when another schema became active. With 2 active, asking for 2 again gives 0 and
// changes nothing; asking for an unknown 9 also gives 0 but leaves no schema active.
PLOTSKETCH_API int32_t SetActiveSchema(int32_t id) {
    Trace(QStringLiteral(">SetActiveSchema ID:") + QString::number(id));
    int32_t result = 0;
    if (ActiveSchema() && ActiveSchema()->ID == id) {
        Trace(QStringLiteral(" Schema ID:%1 is alread active").arg(id));
    } else {
        SetActiveSchemaPtr(nullptr);
        for (const auto& s : Schemas())
            if (s->ID == id) {
                SetActiveSchemaPtr(s.get());
                s->Drawing->update();
                result = 1;
                break;
            }
    }
    Trace(QStringLiteral("<SetActiveSchema"));
    return result;
}

PLOTSKETCH_API void FreeSchema() {
    TSchema* a = ActiveSchema();
    if (!a)
        return;
    // Cleared before the erase, which destroys the schema, so ActiveSchema() never returns a dead
    // one. Afterwards none is active until the host chooses again.
    SetActiveSchemaPtr(nullptr);
    auto& list = Schemas();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == a) {
            list.erase(it);
            // The erase has invalidated the iterator, so the loop must not go on.
            break;
        }
}

PLOTSKETCH_API void Resize(int32_t width, int32_t height) {
    try {
        // Guarded like onActive, but the whole schema is needed here and not just its drawing.
        if (TSchema* s = ActiveSchema())
            s->Resize(width, height);
    } catch (...) {
    }
}

PLOTSKETCH_API void AddObject(int32_t id, int32_t kind, int32_t column, int32_t level, int32_t rights,
                              const char* t1, const char* t2) {
    // The texts are converted inside the lambda, so this happens only with an active schema and
    // under the exception guard.
    onActive([&](TGraphSchema& d) { d.AddObject(id, kind, column, level, rights, text(t1), text(t2)); });
}

PLOTSKETCH_API void MoveObject(int32_t id, int32_t column, int32_t level) {
    onActive([&](TGraphSchema& d) { d.MoveObject(id, column, level); });
}

PLOTSKETCH_API void DeleteObject(int32_t id) {
    onActive([&](TGraphSchema& d) { d.DeleteObject(id); });
}

PLOTSKETCH_API void SetBlocked(int32_t column, int32_t level, int32_t value) {
    onActive([&](TGraphSchema& d) { d.SetCellBlocked(column, level, flag(value)); });
}

PLOTSKETCH_API void SetNotDefaultGraveType(const char* cells) {
    onActive([&](TGraphSchema& d) {
        d.SetOtherTypeCells(text(cells));
        // The drawing may already be on screen, so the new cells are repainted at once.
        d.update();
    });
}

PLOTSKETCH_API void SetDefaultGraveType(int32_t column, int32_t level, int32_t value) {
    onActive([&](TGraphSchema& d) { d.SetCellGraveType(column, level, flag(value)); });
}

PLOTSKETCH_API void SetLabel(int32_t first, const char* label, int32_t count) {
    onActive([&](TGraphSchema& d) { d.SetLabel(first, text(label), count); });
}

PLOTSKETCH_API void Insert(int32_t position, int32_t depth, const char* blocked) {
    onActive([&](TGraphSchema& d) { d.InsertColumn(position, depth, text(blocked)); });
}

PLOTSKETCH_API void Delete(int32_t column) {
    onActive([&](TGraphSchema& d) { d.DeleteColumn(column); });
}

PLOTSKETCH_API void Move(int32_t from, int32_t to) {
    onActive([&](TGraphSchema& d) { d.MoveColumn(from, to); });
}

PLOTSKETCH_API void SetDepth(int32_t column, int32_t depth) {
    onActive([&](TGraphSchema& d) {
        if (!d.SetDepth(column, depth)) {
            auto* box = new QMessageBox(QMessageBox::NoIcon, QString(), QStringLiteral("SetColDepth Error"),
                                        QMessageBox::Ok, d.window());
            box->setObjectName(QStringLiteral("SetColDepthError"));
            box->setAttribute(Qt::WA_DeleteOnClose);
            // Does not wait for an answer, so the host gets control back at once; the box deletes
            // itself when closed.
            box->open();
        }
    });
}

PLOTSKETCH_API void SetContainerType(int32_t id, int32_t kind) {
    onActive([&](TGraphSchema& d) { d.SetKind(id, kind); });
}

PLOTSKETCH_API void SetCaveau(int32_t value) {
    onActive([&](TGraphSchema& d) { d.SetVault(flag(value)); });
}

PLOTSKETCH_API void SetMonument(int32_t value) {
    onActive([&](TGraphSchema& d) { d.ShowMonument(flag(value)); });
}

PLOTSKETCH_API void SetShowTombStone(int32_t value) {
    onActive([&](TGraphSchema& d) { d.ShowTombStone(flag(value)); });
}

PLOTSKETCH_API void SetShowVideSanitaire(int32_t value) {
    onActive([&](TGraphSchema& d) { d.ShowCrawlSpace(flag(value)); });
}

PLOTSKETCH_API void SetMode(int32_t mode) {
    onActive([&](TGraphSchema& d) { d.SetMode(mode); });
}

PLOTSKETCH_API void SetTopView(int32_t value) {
    onActive([&](TGraphSchema& d) { d.SetTopView(flag(value)); });
}

PLOTSKETCH_API void ClearObjects() {
    onActive([&](TGraphSchema& d) { d.ClearObjects(); });
}

PLOTSKETCH_API void ClearAll() {
    onActive([&](TGraphSchema& d) { d.ClearAll(); });
}

PLOTSKETCH_API void SetMLParams(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5, int32_t p6) {
    try {
        if (TSchema* s = ActiveSchema()) {
            s->Drawing->SetParams({p1, p2, p3, p4, p5, p6});
            QPalette pal = s->ScrollBox->palette();
            // The first parameter also colours the scroll box, so the area around a small drawing
            // matches.
            pal.setColor(QPalette::Window, rtl::TColorToQColor(p1));
            s->ScrollBox->setPalette(pal);
            winmsg::SendMessage(s->Drawing->Handle(), WM_SCHEMA_LAYOUT, 0, 0);
        }
    } catch (...) {
    }
}

PLOTSKETCH_API void EnableSelection(int32_t value) {
    onActive([&](TGraphSchema& d) { d.EnableSelection(flag(value)); });
}

PLOTSKETCH_API void EnableMoveObjects(int32_t value) {
    onActive([&](TGraphSchema& d) { d.EnableMoving(flag(value)); });
}

PLOTSKETCH_API void ExportToBmp(const char* path, int32_t column, int32_t index) {
    onActive([&](TGraphSchema& d) { d.ExportToBmp(text(path), column, index); });
}

PLOTSKETCH_API void Select(int32_t column, int32_t level) {
    onActive([&](TGraphSchema& d) { d.SelectCell(column, level); });
}

PLOTSKETCH_API void SetMinVisibleDepth(int32_t count) {
    onActive([&](TGraphSchema& d) { d.SetMinVisibleDepth(count); });
}

PLOTSKETCH_API void ForceRefresh() {
    onActive([&](TGraphSchema& d) {
        // Layout first, so that the repaint uses the new positions.
        d.DoLayout();
        d.update();
    });
}

PLOTSKETCH_API void SetAllowInvalidate(int32_t value) {
    onActive([&](TGraphSchema& d) { d.SetAllowInvalidate(flag(value)); });
}

PLOTSKETCH_API void SetAllowAddDead(int32_t value) {
    onActive([&](TGraphSchema& d) { d.SetAllowAddDead(flag(value)); });
}

PLOTSKETCH_API void SetConcessionAuth(int32_t mask) {
    // Passed on whole, unlike the yes or no values that go through flag().
    onActive([&](TGraphSchema& d) { d.SetRights(mask); });
}

PLOTSKETCH_API void SetAutoDetectLanguageChanges(int32_t value) {
    // Ignored while there is no schema.
    if (!Schemas().empty())
        language().autoDetect = flag(value);
}

// The folder is shared, but it is checked once per schema; without a schema it stays as it was. An
// unchanged folder returns before anything is traced.
PLOTSKETCH_API void SetLanguageDirectory(const char* folder) {
    const QString f = text(folder);
    if (f == language().folder)
        return;
    Trace(QStringLiteral(">SetLanguageDirectory ") + f);
    for (size_t i = 0; i < Schemas().size(); ++i) {
        Trace(QStringLiteral(">TLocalizer.SetLanguageDirectory ") + f);
        language().check(f, language().language);
        Trace(QStringLiteral("<TLocalizer.SetLanguageDirectory"));
    }
    Trace(QStringLiteral("<SetLanguageDirectory"));
}

PLOTSKETCH_API void SetLanguage(const char* code) {
    const QString l = text(code);
    if (l == language().language)
        return;
    Trace(QStringLiteral(">SetLanguage ") + l);
    for (const auto& s : Schemas()) {
        Trace(QStringLiteral(">TLocalizer.SetLanguage ") + l);
        language().check(language().folder, l);
        Trace(QStringLiteral("<TLocalizer.SetLanguage"));
        // Repaints even if the file was not found and the old language stays.
        s->Drawing->update();
    }
    Trace(QStringLiteral("<SetLanguage"));
}

// Repaints the schemas in the list, not just the active one.
PLOTSKETCH_API void Localize() {
    Trace(QStringLiteral(">Localize"));
    for (const auto& s : Schemas())
        s->Drawing->update();
    Trace(QStringLiteral("<Localize"));
}
