// plandesk-demo <project.ttkgp> <connection string> <plan.png>: the plan model at work on a copy
// of a cemetery project, without its windows. It takes the plan-edit lock, gives the existing
// plots the codes of the divisions they lie in, draws a new square to the east with two guides
// and a construction, generates 3 rows of 8 plots in it, runs the coherence checks, undoes and
// redoes the rows, saves, releases the lock, prints the division codes of the plots and renders
// the plan to a picture.
#include "GisLayerSHP.h"
#include "GisViewerWnd.h"
#include "UBddRequest.h"
#include "UConstruct.h"
#include "UDecoup.h"
#include "UError.h"
#include "UPlace.h"
#include "UPlaces.h"
#include "UProgramArgs.h"
#include "UProjectSymbology.h"
#include "UUndoRedo.h"
#include "UUserContext.h"
#include "UVerifyCoherence.h"
#include "UcartoFileManagement.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <cstdio>

using namespace plandesk;

namespace {

// Flushing after each line keeps the trace complete up to the last finished step, even when the
// output goes to a pipe and the program stops early.
void say(const QString& text) {
    std::printf("%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

// The part has to be opened before points are added to it. The caller owns the shape.
std::unique_ptr<gis::TGIS_Shape> line(double x0, double y0, double x1, double y1) {
    auto s = std::make_unique<gis::TGIS_Shape>(gis::gisShapeTypeArc);
    s->AddPart();
    s->AddPoint({x0, y0});
    s->AddPoint({x1, y1});
    return s;
}

// Returns the exit code 1 so that main can report and leave in one statement. The message goes to
// standard output, in sequence with the steps before it.
int fail(const QString& why) {
    say(QStringLiteral("échec : ") + why);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    {
        const QString usage = QString::fromUtf8(
            "Usage : plandesk-demo <projet.ttkgp> <chaîne de connexion> <plan.png>\n"
            "Ouvre le modèle de l'éditeur de plan sur une copie du projet et en dessine le plan.\n"
            "Exemple : plandesk-demo /tmp/site/plan.ttkgp \"Provider=SQLite;Data "
            "Source=/tmp/site/cimetiere.db\" /tmp/plan.png");
        // A negative result means carry on; 0 or more is an exit code. The check comes before the
        // QApplication, so asking for the usage needs no graphical platform.
        if (const int rc =
                commun::CheckProgramArguments(commun::ProgramArguments(argc, argv), usage, {});
            rc >= 0)
            return rc;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The program name and its three arguments make 4.
    if (argc != 4)
        return fail(QStringLiteral("usage : plandesk-demo <projet.ttkgp> <chaîne de connexion> <plan.png>"));
    // Made absolute because the folder for the guide and construction files is later derived from
    // it.
    const QString project = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QString connection = QString::fromLocal8Bit(argv[2]);
    const QString picture = QString::fromLocal8Bit(argv[3]);

    qvcarto::TUserContext ctx;
    ctx.initUserContext(QStringLiteral("demo"), connection, QString());
    ctx.setLoggerMode(QStringLiteral("ON"));
    TBddRequest request;
    request.initConnection(connection, QString());
    // Given before the lock calls below, so that the machine and user names are known when the
    // lock is taken.
    request.setHolderIdentity(qvcarto::TUserContext::getUserMachineName(), ctx.getUserName());
    if (!request.connected())
        return fail(QStringLiteral("base inaccessible"));
    // Asked first so that the refusal can show the current lock value. SetLock is still tested,
    // since another machine may take the lock between the two calls.
    if (request.IsLocked())
        return fail(QStringLiteral("le plan est en cours de modification sur un autre poste : ") + request.lockValue());
    if (!request.SetLock())
        return fail(QStringLiteral("verrou refusé"));
    say(QStringLiteral("verrou pris : KM_DIV CONF_CARTO LOCK = ") + request.lockValue());

    // Declared before the layers, the errors and the undo history, and so destroyed after them:
    // several of these objects are given its address.
    gis::TGIS_ViewerWnd viewer;
    viewer.resize(1200, 900);
    TLayerDict layers(true);
    TFileManagement files;
    files.initFileManagement(&request, nullptr, true);
    files.loadLayers(&viewer, project, &layers, &ctx);
    // The keys are the roles a layer plays in the project, not file names. DECOUP2 is the division
    // level that receives the new square, so a project without it stops here.
    TAppLayer* plots = layers.getItem(QStringLiteral("EMPLACEMENT"));
    TAppLayer* squares = layers.getItem(QStringLiteral("DECOUP2"));
    if (!plots || !squares)
        return fail(QStringLiteral("le projet n'a pas de couche d'emplacements ou de divisions"));
    say(QStringLiteral("couches du plan : ") + layers.getSortedKeys().join(QStringLiteral(", ")) +
        QStringLiteral(" ; copie de travail : ") + QFileInfo(plots->getLayer()->Path).dir().dirName() + u'/' +
        QFileInfo(plots->getLayer()->Path).fileName());

    // the plot layer keeps the attributes the plan editor fills
    gis::TGIS_LayerVector* plotLayer = plots->getLayer();
    // An attribute needs both a column in the layer and an entry in the field map. The keeps test
    // leaves alone an entry that the project already maps.
    for (const char* f : {"RANG", "ID", "IDCONSTRUC", "DECOUP1", "DECOUP2"}) {
        const QString name = QString::fromLatin1(f);
        plotLayer->AddField(name, gis::gisFieldTypeString, 20);
        if (!plots->keeps(name))
            plots->getFieldMap()->addItem(name, new qvcarto::TField(name, gis::gisFieldTypeString, 0, 0));
    }
    if (!squares->keeps(QStringLiteral("LIBELLE"))) {
        squares->getLayer()->AddField(QStringLiteral("LIBELLE"), gis::gisFieldTypeString, 40);
        squares->getFieldMap()->addItem(QStringLiteral("LIBELLE"),
                                        new qvcarto::TField(QStringLiteral("LIBELLE"), gis::gisFieldTypeString, 0, 0));
    }

    // The viewer shares this layer, while the error object gets a plain pointer to it. Being
    // declared first, the shared pointer here outlives that object.
    auto errorLayer = std::make_shared<gis::TGIS_LayerVector>();
    errorLayer->Name = QStringLiteral("Error");
    viewer.Add(errorLayer);
    auto selection = std::make_shared<gis::TGIS_LayerVector>();
    selection->Name = QStringLiteral("SelectionLayer");
    viewer.Add(selection);
    TError errors;
    errors.initError(errorLayer.get());
    TUndoRedo undo;
    undo.initUndoRedo(&ctx, &layers, &viewer, &request, &errors, 30);

    // codes of the divisions each existing plot lies in
    int coded = 0;
    // Shapes that initPlace refuses are passed over, and only those whose save succeeds are
    // counted. Undo is switched off before each save, so this bulk fill does not pile up in the
    // history that is used further down to take back the rows.
    for (gis::TGIS_Shape* s : plotLayer->Loop()) {
        TPlace place;
        if (!place.initPlace(s, &errors, &layers, &request, &ctx, 0, 0, nullptr))
            continue;
        place.initDecoupFromShape(*s);
        place.setNoUndo(true);
        coded += place.savePlace(false) ? 1 : 0;
    }
    plotLayer->SaveData();
    say(QStringLiteral("emplacements existants rattachés à leurs divisions : %1").arg(coded));

    // a new square east of the enclosure, two guides and the construction they give
    const gis::TGIS_Extent site = viewer.Extent();
    const double x0 = site.XMax + 4, y0 = site.YMin + 3;
    auto drawn = std::make_unique<gis::TGIS_Shape>(gis::gisShapeTypePolygon);
    drawn->AddPart();
    // The fifth point repeats the first to close the ring. Going up, right and down makes it
    // clockwise, as shapefiles want an outer ring.
    for (const auto& p : {gis::TGIS_Point{x0, y0}, {x0, y0 + 27}, {x0 + 14, y0 + 27}, {x0 + 14, y0}, {x0, y0}})
        drawn->AddPoint(p);
    TDecoup square;
    square.setErrors(&errors);
    if (!square.createDecoup(squares, *drawn, QStringLiteral("E"), QStringLiteral("Carré E"), &layers, &undo))
        return fail(errors.getMessages().join(u' '));
    say(QStringLiteral("nouvelle division : ") + square.getCode() + QStringLiteral(" (") + square.getLabel() +
        QStringLiteral("), %1 m²").arg(square.getArea()));

    const QString folder = QFileInfo(project).absolutePath();
    // Filled by the call that creates the layer, then handed over to the TAppLayer below, after
    // which this pointer is empty.
    auto guideFields = std::make_unique<TFieldMap>(true);
    gis::TGIS_LayerVector* guides =
        files.createGuideLayer(&viewer, folder + QStringLiteral("/guide.shp"), QStringLiteral("GUIDE"), guideFields.get());
    auto constructionFields = std::make_unique<TFieldMap>(true);
    gis::TGIS_LayerVector* constructions = files.createConstructionLayer(
        &viewer, folder + QStringLiteral("/construction.shp"), QStringLiteral("CONSTRUCTION"), constructionFields.get());
    if (!guides || !constructions)
        return fail(QStringLiteral("couches de guides ou de constructions impossibles à créer"));
    // The tuples carry the addresses of the field maps because a unique_ptr cannot be copied into
    // the list. When the project already has a layer of that kind, its entry stays and the map
    // made here is simply freed at the end.
    for (auto [kind, layer, fields] : {std::tuple{QStringLiteral("GUIDE"), guides, &guideFields},
                                       std::tuple{QStringLiteral("CONSTRUCTION"), constructions, &constructionFields}}) {
        if (layers.contains(kind))
            continue;
        auto* a = new TAppLayer;
        a->initAppLayer(layer, kind == QLatin1String("GUIDE") ? QStringLiteral("Guides") : QStringLiteral("Constructions"),
                        std::move(*fields), layer->Path);
        layers.addItem(kind, a);
    }
    // Both guides lie inside the new square. With x0 = 104 and y0 = 3, the base goes from (106, 5)
    // to (106, 28) and the second from (107, 6) to (115, 26).
    auto base = line(x0 + 2, y0 + 2, x0 + 2, y0 + 25);
    auto second = line(x0 + 3, y0 + 3, x0 + 11, y0 + 23);
    for (const auto* g : {base.get(), second.get()})
        guides->AddShape(*g)->Invalidate();
    guides->SaveData();
    TConstruct construct;
    construct.initConstruct(&layers, &errors, &ctx);
    std::unique_ptr<gis::TGIS_Shape> rectangle = construct.rectangleFromGuides(*base, *second);
    // The null test has to come first, since the overlap check dereferences the rectangle.
    if (!rectangle || construct.isOverlapping(*rectangle))
        return fail(QStringLiteral("construction impossible"));
    // From here on the shape in the layer is the one that counts: the fields, the undo step and
    // the rows all start from built, not from rectangle.
    gis::TGIS_Shape* built = constructions->AddShape(*rectangle, false);
    // One above the highest number in use, so with 4 as the highest the new construction gets 5.
    // The row and plot counts stored next must agree with the 3 and 8 given to places.
    built->SetField(QStringLiteral("ID"), construct.getMaxId() + 1);
    built->SetField(QStringLiteral("NB_RANG"), 3);
    built->SetField(QStringLiteral("NB_EMPL"), 8);
    built->SetField(QStringLiteral("C_TYPE"), 0);
    constructions->SaveData();
    // Recorded before the rows are created, so the rows lie on top of it in the history and a
    // single undo takes them back while the construction stays.
    undo.addNewAction(1, built, built, QStringLiteral("CONSTRUCTION"));
    const gis::TGIS_Extent r = built->Extent();
    say(QStringLiteral("construction n°%1 tirée de deux guides : %2 m × %3 m")
            .arg(built->GetField(QStringLiteral("ID")).toLongLong())
            .arg(r.width())
            .arg(r.height()));

    // 3 rows of 8 plots numbered E-1 .. E-24
    TPlaces places;
    places.initPlaces(&layers, &errors, &request, &ctx);
    places.initDecoupFromShape(*built);
    TRowTable rows(true);
    int number = 1;
    // Each list starts with the row's name, followed by its 8 identifiers, 9 entries in all. The
    // number runs on from row to row: R1 holds E-1 to E-8, R2 E-9 to E-16 and R3 E-17 to E-24.
    for (int i = 1; i <= 3; ++i) {
        auto* row = new QStringList{QStringLiteral("R%1").arg(i)};
        for (int j = 0; j < 8; ++j)
            *row << QStringLiteral("E-%1").arg(number++);
        rows.addItem(QStringLiteral("RANG%1").arg(i), row);
    }
    places.setRows(&rows);
    // These two counts have to match the table built above: 3 lists with 8 identifiers each.
    places.setNbRows(3);
    places.setNbPlotsPerRow(8);
    places.setPlotGap(0.5);
    places.setRowGap(0.8);
    const int before = plotLayer->GetShapeCount();
    // Works from a copy, so the construction kept in the layer is not the shape handed over. The
    // count taken just before lets the message show how many plots were added.
    if (!places.createRows(*built->CreateCopy(), &undo))
        return fail(errors.getMessages().join(u' '));
    say(QStringLiteral("rangées créées : %1 emplacements (%2 -> %3)")
            .arg(places.getCreatedPlaces().size())
            .arg(before)
            .arg(plotLayer->GetShapeCount()));

    TVerifyCoherence checks;
    checks.initVerifyCoherence(&errors, &layers, &request, &ctx, &viewer, &undo);
    say(QStringLiteral("contrôles : %1 emplacement(s) hors de leur découpage, %2 identifiant(s) en double, "
                       "%3 sans identifiant")
            .arg(checks.getAllBadCoherenceEmplacement().size())
            .arg(checks.getAllDuplicatesId().size())
            .arg(checks.getPlotsWithoutIdCarto().size()));
    // Done while the new rows are still in place, before the undo below takes them out of the
    // layer.
    const bool oneOk = checks.controlEmplacement(*places.getCreatedPlaces().front()->getShape());
    say(QStringLiteral("contrôle du premier emplacement créé : ") +
        (oneOk ? QStringLiteral("cohérent") : errors.getMessages().join(u' ')));

    // The printed counts are the check: with 100 plots before and 24 created, undo should show 100
    // and redo 124.
    undo.undo();
    say(QStringLiteral("annulation des rangées : %1 emplacements").arg(plotLayer->GetShapeCount()));
    undo.redo();
    say(QStringLiteral("rétablissement : %1 emplacements").arg(plotLayer->GetShapeCount()));

    // Saved after the redo, so the file contains the rows, and before the unlock, so the plan is
    // written while this program still holds it.
    plotLayer->SaveData();
    files.saveProjectParams(&viewer, project, &layers);
    say(QStringLiteral("projet enregistré : ") + QFileInfo(project).fileName());

    if (!request.UnLock())
        return fail(QStringLiteral("verrou non rendu"));
    say(QStringLiteral("verrou rendu : KM_DIV CONF_CARTO LOCK = '") + request.lockValue() + u'\'');

    // A missing code starts at 0 when first indexed, and the map is sorted by key, so the list
    // comes out in the same order on each run.
    QMap<QString, int> byCode;
    for (gis::TGIS_Shape* s : plotLayer->Loop())
        ++byCode[plots->text(*s, QStringLiteral("DECOUP1")) + QStringLiteral(" / ") +
                 plots->text(*s, QStringLiteral("DECOUP2"))];
    say(QStringLiteral("codes DECOUP1 / DECOUP2 des emplacements :"));
    for (auto it = byCode.cbegin(); it != byCode.cend(); ++it)
        say(QStringLiteral("  %1 : %2").arg(it.key()).arg(it.value()));
    QStringList made;
    for (const auto& p : places.getCreatedPlaces())
        made << p->getName() + u'=' + p->getDecoup2();
    // mid() gives fewer names when fewer than four plots were made.
    say(QStringLiteral("  créés : ") + made.mid(0, 4).join(QStringLiteral(", ")) + QStringLiteral(" ..."));

    for (int i = 0; i < viewer.ItemsCount(); ++i)
        if (auto* v = dynamic_cast<gis::TGIS_LayerVector*>(viewer.Items(i).get()))
            v->DeselectAll();
    TProjectSymbology symbology;
    symbology.initProjectSymbology(&errors, &layers, project);
    symbology.applySymbology(1, true);
    // Read again because the plan has grown to the east. The first include moves only the lower
    // corner, so the second still starts from the true maximum: 0 to 118 becomes -3 to 121.
    gis::TGIS_Extent all = viewer.Extent();
    all.include(gis::TGIS_Point{all.XMin - 3, all.YMin - 3});
    all.include(gis::TGIS_Point{all.XMax + 3, all.YMax + 3});
    // Qt chooses the picture format from the suffix of the path.
    viewer.RenderToImage(all, 1400, 900).save(picture);
    say(QStringLiteral("plan : ") + picture);
    return 0;
}
