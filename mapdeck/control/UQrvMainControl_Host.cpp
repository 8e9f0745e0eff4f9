// What the host asks of the map beyond navigation and themes: showing the locations it works on
// (affEmpl), the user's rights and restricted zones, the misplaced-location count, the test
// hook, the location index mode, the route operations without a routing object, the editing
// mode switch and the web layers of the project folder.
#include "UQrvMainControl.h"

#include "CartoLog_p.h"
#include "Dialogs.h"
#include "UBddRequest.h"
#include "UCartoEditor.h"
#include "UEditorTool.h" // fieldEqualsText
#include "UMSTEDecod.h"
#include "UMSTEEncod.h"
#include "UMapToolEditor.h"
#include "UQVUtils.h"
#include "URouting.h"
#include "UTTKLSReader.h"
#include "UUserContext.h"

#include "GisIniFile.h"
#include "GisLayerVector.h"
#include "GisParams.h"
#include "GisShape.h"
#include "GisViewerWnd.h"

#include "StringList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <cerrno>

namespace mapdeck {

namespace {

// Gives a field as the text that ids are compared with. A number field without decimals goes
// through a 64-bit integer, so a large id held as a floating value is not written with an exponent
// or a fraction.
QString fieldValue(const gis::TGIS_Shape& s, const QString& field) {
    const QVariant v = s.GetField(field);
    const int i = s.FindField(field);
    if (i >= 0 && s.Fields().at(i).FieldType == gis::gisFieldTypeNumber &&
        s.Fields().at(i).Decimal == 0 && !v.isNull())
        return QString::number(v.toLongLong());
    return v.toString();
}

// Deselects in both the original layer and the displayed one, since a wrapper may hold either,
// then empties the wrapper's id list so that it agrees with them.
void clearWrapper(QVLayerCarto& w) {
    if (w.getOriginalLayer())
        w.getOriginalLayer()->DeselectAll();
    if (w.getLayer())
        w.getLayer()->DeselectAll();
    w.setSelectedIds({});
}

// A work id from the host: a whole number, or nothing.
std::optional<qint64> workId(const QString& text) {
    // Spaces around the number are accepted: " 42 " gives 42, while "12a", "4.5" and an empty text
    // give nothing.
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

} // namespace

// ---------------------------------------------------------------- host-given locations

bool TQrvMainControl::affEmpl(const QString& psListEmpl, const QString& pnMode, bool showWindow,
                              int displayCodeMode) {
    // Clears the former highlight, looks the ids up in the layer types listed in pnMode, then
    // opens the building panel and moves the view. The result is true when something was
    // highlighted, and also for an empty id list, which is a plain request to clear.
    WriteToLog(QStringLiteral("<affEmpl>  Identifiant=") + psListEmpl + QStringLiteral(" mode=") +
               pnMode + QStringLiteral(" displayCodeMode=") + QString::number(displayCodeMode));
    if (!GIS)
        return false;
    // Tells the catch whether the viewer is still locked. It must follow each Lock and Unlock of
    // the main path, otherwise an exception would leave the map locked or unlock it twice.
    bool locked = false;
    try {
        if (bldMgr)
            bldMgr->setDisplayCodeMode(displayCodeMode);
        // One character separates the parts of a location id. Only the first character of the
        // parameter counts, and a slash is used when it is empty.
        const QString sepText = ParamDict.value(QStringLiteral("ZAZ_CHAR_SEPARATOR_EMPLACEMENT"));
        const QChar sep = sepText.isEmpty() ? QLatin1Char('/') : sepText.at(0);
        QStringList types;
        for (const QString& t : pnMode.split(QLatin1Char(',')))
            if (!t.isEmpty())
                types << t;
        QStringList ids = psListEmpl.split(QLatin1Char(','));
        if (types.isEmpty()) {
            WriteToLog(QStringLiteral("ERROR : Aucune couche en paramètre"));
            return false;
        }
        // The first type decides what is cleared: works (80) clear their own layer and leave the
        // selected locations, any other type clears the layers of types 0 to 9.
        const bool firstIsWorks = types.first().trimmed() == QLatin1String("80");
        for (const auto& w : ListLayersCarto) {
            const int t = w->typeLayerKalmora();
            if ((!firstIsWorks && t >= 0 && t <= 9) || (firstIsWorks && t == 80))
                clearWrapper(*w);
        }
        if (displayCodeMode != 7)
            if (QVLayerCarto* works = worksWrapper())
                clearWrapper(*works);
        // Splitting an empty text gives one empty item, so without this step an empty request
        // would not be seen as empty just below.
        ids.removeAll(QString());
        if (ids.isEmpty()) {
            GIS->Lock();
            if (overlays.layerSelection)
                overlays.layerSelection->RevertAll();
            // The overlay is emptied under its own short lock here, because this branch returns
            // before the main one is taken.
            GIS->Unlock();
            GIS->InvalidateWholeMap();
            return true;
        }
        GIS->Lock();
        locked = true;
        if (overlays.layerSelection)
            overlays.layerSelection->RevertAll();
        QVLayerCarto* columbarium = getLayerByType(1);
        QVLayerCarto* bays = getLayerByType(90);
        if (columbarium && bays) {
            for (const QString& id : ids) {
                // With a slash as separator, "SPC/ABC2/7" gives the prefix "ABC", the level "2"
                // and the key "SPC/ABC2/7/". The key is built with slashes whatever the separator,
                // as it is compared with the join field of the bays.
                const QStringList parts = id.split(sep);
                if (parts.size() <= 2 ||
                    parts[0].compare(QLatin1String("SPC"), Qt::CaseInsensitive) != 0)
                    continue;
                if (currentCimetery != QLatin1String("STP"))
                    setCurrentCemeteryInternal(QStringLiteral("STP"), true);
                const QString prefix = parts[1].left(3);
                const QString level = QString(parts[1]).remove(prefix);
                const QString key = parts[0] + QLatin1Char('/') + prefix + level +
                                    QLatin1Char('/') + parts[2] + QLatin1Char('/');
                const QString field = bays->champJointureCouche();
                for (gis::TGIS_Shape* s : bays->getLayer()->Loop())
                    if (!s->IsDeleted() && fieldValue(*s, field) == key) {
                        updateEmplInTravee(s, 0, 0, level);
                        break;
                    }
                // The first id of this form settles which bay is filled; later ones are not looked
                // at, as updateEmplInTravee is called for one bay and one level.
                break;
            }
        }
        // An empty dictionary for maps without a columbarium layer, so that the lookups in the
        // loop need no test of their own.
        const TShapeById noColumbarium;
        const TShapeById& colUids = columbarium ? columbarium->getdictUids() : noColumbarium;
        QStringList buildingList;
        bool highlighted = false;
        // Types are handled in the order given. A code that is not a number, or has no layer on
        // this map, is skipped without an error.
        for (const QString& code : types) {
            bool ok = false;
            const int type = code.trimmed().toInt(&ok);
            QVLayerCarto* w = ok ? getLayerByType(type) : nullptr;
            if (!w)
                continue;
            ids.removeAll(QString());
            if (type == 80) {
                // Work ids reach the zones as numbers only; anything else is refused.
                QSet<qint64> wanted;
                for (const QString& id : ids) {
                    if (const auto v = workId(id))
                        wanted.insert(*v);
                    else
                        WriteToLog(QStringLiteral("[affEmpl] identifiant de travaux refusé : ") +
                                   id);
                }
                for (gis::TGIS_Shape* z : w->getOriginalLayer()->Loop()) {
                    if (z->IsDeleted())
                        continue;
                    // The zone's number is read as a floating value and rounded, so 41.9999999
                    // matches the work id 42. A zone without a number is skipped before the
                    // conversion, which would otherwise turn it into 0.
                    const QVariant cd = z->GetField(QStringLiteral("CD_T"));
                    if (cd.isNull() || !wanted.contains(qint64(std::llround(cd.toDouble()))))
                        continue;
                    highlightZone(*z);
                    highlighted = true;
                }
                // Works end the loop: types listed after 80 are not searched, since the ids were
                // read as work ids.
                break;
            }
            const TShapeById& uids = w->getdictUids();
            QStringList found;
            for (const QString& id : ids) {
                const auto shape = uids.value(id);
                if (!shape)
                    continue;
                // The overlay draws what is shown; the shapes found are the layers' own, whose
                // state (selection, changes to save) is left as it was.
                if (const auto col = colUids.value(id)) {
                    buildingList << id;
                    if (overlays.layerSelection)
                        overlays.layerSelection->AddShape(*col, false);
                } else {
                    if (overlays.layerSelection)
                        overlays.layerSelection->AddShape(*shape, false);
                    found << id;
                }
                highlighted = true;
            }
            // For the columbarium's own wrapper this stores an empty list, as its ids went to
            // buildingList. The call after the loop then gives it the real list, so the two must
            // stay in this order.
            w->setSelectedIds(found);
        }
        // The lock covers the overlay changes alone. It is released before the building panel
        // opens and the view moves.
        GIS->Unlock();
        locked = false;
        if (!buildingList.isEmpty()) {
            WriteToLog(QStringLiteral("[AffEmmpl]  tsListBati.Count > 0 "));
            if (columbarium)
                columbarium->setSelectedIds(buildingList);
            if (showWindow && !_cartoEditor && bldMgr) {
                bldMgr->displayBuildingFromIds(buildingList, currentTheme, QString(), false);
                bldMgr->reactualiseFormEnfeu(currentTheme);
            }
        } else if (!_cartoEditor && bldMgr) {
            // No shape was recorded for a columbarium, but an id may still name one of its cases.
            // The first such id opens the building with the whole list and ends the search.
            for (const QString& id : ids)
                if (!bldMgr->columbIdFromCaseId(id).isEmpty()) {
                    bldMgr->displayBuildingFromIds(ids, currentTheme, id, false);
                    bldMgr->reactualiseFormEnfeu(currentTheme);
                    break;
                }
        }
        previousVisibleExtent = gis::GisExtent(0, 0, 0, 0);
        if (highlighted) {
            WriteToLog(QStringLiteral("[AffEmmpl] Zoom to Entity"));
            modePan = false;
            zoomToSelection();
        } else if (_modes.indexLayer() == -1) {
            WriteToLog(QStringLiteral("[AffEmmpl] Zoom to Cemetery"));
            ZoomToCemeteryLayer();
        }
        return highlighted;
    } catch (const std::exception& e) {
        if (locked)
            GIS->Unlock();
        FerrorMessageBuffer = QStringLiteral("Problème rencontré") + QStringLiteral(" :") +
                              QString::fromUtf8(e.what());
        SendErrorMessage(FerrorMessageBuffer);
        return false;
    }
}

// ---------------------------------------------------------------- rights

void TQrvMainControl::setUserRights(int code) {
    // The code is kept with the user's name besides being applied, because a reload goes through
    // restoreUserRights, which needs both. Without a user context the call leaves nothing but a
    // log line.
    if (userContext) {
        userContext->setUserRights(code);
        rightsUser = userContext->getUserName();
        keptRights = code;
        previousVisibleExtent = gis::GisNoWorld();
    }
    WriteToLog(QStringLiteral("[setUserRights] code=") + QString::number(code));
}

bool TQrvMainControl::setUserRestrictedZones(const QString& mste) {
    if (!userContext)
        return false;
    qvcarto::MSTEDecod decoder;
    decoder.initMSTEDecod(userContext->getEnableLog(),
                          userContext->logFileNameFor(QStringLiteral("DecodMSTE")));
    WriteToLog(QStringLiteral("[setUserRestrictedZones] string to decode=>") + mste +
               QStringLiteral("<"));
    // The decoded list replaces the former zones in the context and in keptZones; it is not added
    // to them. As with the rights, the user's name is noted so that restoreUserRights can tell
    // whose zones these are.
    const QStringList zones = decoder.decodeMSTEString(mste);
    WriteToLog(QStringLiteral("[setUserRestrictedZones] decoded liste=>") +
               zones.join(QLatin1Char(',')) + QStringLiteral("<"));
    userContext->setLstZones(zones);
    rightsUser = userContext->getUserName();
    keptZones = zones;
    previousVisibleExtent = gis::GisNoWorld();
    return true;
}

// A reload for the same user keeps what the host said of him; another user starts afresh.
void TQrvMainControl::restoreUserRights() {
    if (!userContext)
        return;
    // Names are compared without regard to case. The kept values are optional, so what the host
    // never set is not overwritten: with rights alone kept, the zones of the context stay as
    // loaded.
    if (rightsUser.compare(userContext->getUserName(), Qt::CaseInsensitive) == 0) {
        if (keptRights)
            userContext->setUserRights(*keptRights);
        if (keptZones)
            userContext->setLstZones(*keptZones);
    } else {
        keptRights.reset();
        keptZones.reset();
        rightsUser.clear();
    }
    // Bit 1 of the rights lifts the restriction by itself: rights 5 (binary 101) are unrestricted,
    // while for rights 4 RestrictedZones decides from the zone list. The result serves the log
    // line and changes no right.
    const bool unrestricted =
        (userContext->getUserRights() & 1) ||
        !RestrictedZones(userContext->getUserRights(), userContext->getLstZones()).applies();
    if (unrestricted)
        WriteToLog(QStringLiteral("[setUserRights] données servies sans restriction de zone") +
                   QStringLiteral(" (droits=%1, zones restreintes=%2)")
                       .arg(userContext->getUserRights())
                       .arg(userContext->getLstZones().join(QLatin1Char(','))));
}

// Counts the database locations of a subdivision that are not drawn inside its polygon. The first
// id finds the polygon on the map, the second one queries the database. A missing layer or polygon
// shows a message and gives -1, which callers must keep apart from 0, the count when nothing is
// misplaced.
int TQrvMainControl::getNbBadEmplInZone(const QString& idCartoSubdiv,
                                        const QString& idCartoSubdivKalmora) {
    QVLayerCarto* subdivisions = getLayerByType(20);
    if (!subdivisions || !subdivisions->getLayer()) {
        dialogs::MessageDlg(
            QStringLiteral("La couche des subdivisions n'est pas paramétrée correctement"),
            dialogs::mtError, dialogs::MsgDlgButtons{dialogs::mbOK});
        return -1;
    }
    gis::TGIS_Shape* polygon = nullptr;
    const QString field = subdivisions->champJointureCouche();
    for (gis::TGIS_Shape* s : subdivisions->getLayer()->Loop())
        if (!s->IsDeleted() && fieldValue(*s, field) == idCartoSubdiv) {
            polygon = s;
            break;
        }
    if (!polygon) {
        dialogs::MessageDlg(QStringLiteral("Pas de polygone de subdivision pour l'identifiant : ") +
                                idCartoSubdiv,
                            dialogs::mtError, dialogs::MsgDlgButtons{dialogs::mbOK});
        return -1;
    }
    // The polygon is copied before another layer is walked, so the comparison does not depend on a
    // shape still held by the subdivision layer.
    const auto zone = polygon->CreateCopy();
    QSet<QString> onMap;
    if (QVLayerCarto* locations = getLayerByType(0); locations && locations->getOriginalLayer()) {
        const QString join = locations->champJointureCouche();
        // The extent narrows the loop to nearby shapes; Relate then tests the real outline, since
        // a shape can lie in the bounding box and still be outside the polygon.
        for (gis::TGIS_Shape* s : locations->getOriginalLayer()->Loop(zone->Extent()))
            if (!s->IsDeleted() && s->Relate(*zone, QStringLiteral("T")))
                onMap.insert(fieldValue(*s, join).toUpper());
    }
    TBddRequest request;
    request.initConnection(connectionText, ParamDict.value(QStringLiteral("ZAZ_BDD_SCHEMA")));
    const QStringList inDatabase = request.getEmplForZone(idCartoSubdivKalmora);
    request.closeConnexion();
    int bad = 0;
    // Both sides are in upper case, so "a12" and "A12" are the same location. With A1, A2 and A3
    // in the database and A1, A3 and B7 on the map the count is 1: A2 is missing, and B7, unknown
    // to the database, is not counted. Without a location layer each database id counts.
    for (const QString& id : inDatabase)
        bad += onMap.contains(id.toUpper()) ? 0 : 1;
    return bad;
}

bool TQrvMainControl::allowTestHook() {
    // The exact text "1" opens the hook. An unset variable or another value such as "true" keeps
    // it closed.
    return qEnvironmentVariable("KALMORA_MAPDECK_TEST_HOOK") == QLatin1String("1");
}

void TQrvMainControl::setValueForTest(const QString& fonctionName, const QString& value) {
    if (!allowTestHook()) {
        WriteToLog(QStringLiteral("[setValueForTest] refusé : ") + fonctionName);
        return;
    }
    // Function names are matched without regard to case. The tests below are independent of each
    // other, and a name that matches none of them changes nothing.
    auto is = [&](const char* name) {
        return fonctionName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    if (is("getSelectionValues"))
        FResultBuffer = value;
    if (is("getHintValue"))
        FResultHint = value;
    if (is("getErrorMessage"))
        FerrorMessageBuffer = value;
    if (is("setExcludEmplSelect") && workZone)
        workZone->setExcludEmplSelect(value, true);
    // Both names feed the same values into the work zone. Without a work zone the call does
    // nothing.
    if ((is("getWorkEditingSelectionValues") || is("getEmplForWorkZone")) && workZone)
        workZone->addValuesForTest(value);
}

// ---------------------------------------------------------------- index

bool TQrvMainControl::indexEmpl(const QString& idCim) {
    // Moves the view to one cemetery, or to all of them when the id is empty or unknown. The
    // answer is true in each case, even without a viewer, so it does not tell whether the cemetery
    // was found.
    if (!GIS)
        return true;
    if (overlays.layerTemp)
        overlays.layerTemp->RevertAll();
    // Remains the target when the map has no layer of type 30. Otherwise it is replaced by the
    // extent of a cemetery or of the whole layer.
    gis::TGIS_Extent e = gis::GisWholeWorld();
    if (QVLayerCarto* cemeteries = getLayerByType(30);
        cemeteries && cemeteries->getOriginalLayer()) {
        const auto layer = cemeteries->getOriginalLayer();
        const QString field = cemeteries->champJointureCouche();
        bool found = false;
        if (!idCim.isEmpty())
            for (gis::TGIS_Shape* s : layer->Loop())
                if (!s->IsDeleted() && fieldValue(*s, field) == idCim) {
                    e = s->ProjectedExtent();
                    found = true;
                    break;
                }
        if (!found)
            e = layer->ProjectedExtent();
        // Leaves a margin of 8 map units on each side, so an extent from 100 to 200 becomes 92 to
        // 208 and the outline does not touch the edge of the view.
        e = gis::GisExtent(e.XMin - 8, e.YMin - 8, e.XMax + 8, e.YMax + 8);
    }
    // The restriction is lifted before the view moves, because one set for another cemetery could
    // keep the viewer from reaching the new extent.
    GIS->RestrictedExtent = gis::GisWholeWorld();
    // On a turned map the extent must be turned as well, or the view would be set to a box that
    // does not hold the cemetery.
    if (GIS->RotationAngle() > 0)
        e = GIS->RotatedExtent(e);
    GIS->SetVisibleExtent(e);
    GIS->Refresh();
    return true;
}

bool TQrvMainControl::validateIDCarto(const QString& ids, bool isIndexed, int layerType,
                                      QString& out) {
    WriteToLog(QStringLiteral("<validateIDCarto>  lstIdsOrigine=>") + ids +
               QStringLiteral("< index=") +
               (isIndexed ? QStringLiteral("-1") : QStringLiteral("0")) + QStringLiteral(" mode=") +
               QString::number(layerType));
    // Empty items and a lone quote, such as a quoted list can leave behind, are not ids and are
    // dropped before the lookup.
    QStringList given;
    for (const QString& id : ids.split(QLatin1Char(',')))
        if (!id.isEmpty() && id != QLatin1String("'"))
            given << id;
    // Stays empty when the layer or its index finder is missing. The call then returns no id when
    // indexed ones are asked for, and each given id when the others are.
    QStringList answer;
    if (QVLayerCarto* w = getLayerByType(layerType); w && w->getIndexFinder())
        answer = w->getIndexFinder()->isIndexed(given);
    QStringList result;
    if (isIndexed) {
        result = answer;
    } else {
        // Keeps the order and the repeats of the given list: for A, B, C with B indexed the result
        // is A, C.
        const QSet<QString> known(answer.begin(), answer.end());
        for (const QString& id : given)
            if (!known.contains(id))
                result << id;
    }
    rtl::TStringList list;
    for (const QString& id : result)
        list.Add(id);
    // A delimited text puts quotes around items that hold a space or a separator. The host gets
    // plain ids, so the quotes are taken out.
    out = list.DelimitedText().remove(QLatin1Char('"'));
    WriteToLog(QStringLiteral("<validateIDCarto>  Resultats=>") + out + QStringLiteral("<"));
    return true;
}

void TQrvMainControl::setIndexMode(int layerType) {
    // A negative type ends the index mode: the selection overlay gets its lower scale limit back,
    // the subdivisions and cemeteries picked meanwhile are deselected, and the symbols return to
    // their usual state.
    if (layerType < 0) {
        if (overlays.layerSelection)
            overlays.layerSelection->Params().MinScale = LEVEL_ZOOM1;
        for (const auto& w : ListLayersCarto)
            if (w->typeLayerKalmora() == 20 || w->typeLayerKalmora() == 30)
                clearWrapper(*w);
        setIndexLayer(-1);
        symbCarto.setDecoupIndexMode(false);
        return;
    }
    setIndexLayer(layerType);
    if (GIS)
        GIS->SetCursorId(0);
    if (layerType == 0 && bldMgr)
        WriteToLog(QStringLiteral("<setIndexMode>indexMode for Bati = True"));
    if (layerType == 20) {
        // With the limit at 0 the selection is drawn however far the user zooms out, as needed
        // when whole subdivisions are picked. The negative type above puts LEVEL_ZOOM1 back.
        if (overlays.layerSelection)
            overlays.layerSelection->Params().MinScale = 0;
        symbCarto.setDecoupIndexMode(true);
        if (GIS)
            GIS->InvalidateWholeMap();
    }
}

// ---------------------------------------------------------------- routes

namespace {
// Distance from the kiosk, and around a location, within which a path arc is looked for.
constexpr double kRouteSearchDistance = 10.0;
// Works count when they run within this many minutes of the route's time.
constexpr int kRouteWorkPeriod = 30;
} // namespace

// The route computation exists when the map has a path network, locations and a kiosk position;
// its layers are those of the load, so it is made again whenever they are read again.
void TQrvMainControl::makeRouting() {
    // Dropped first, since the routing was given raw pointers to layers that a reload replaces.
    // Each early return below thus leaves no routing at all, which calculateRoute reports to the
    // user.
    calcRoute.reset();
    QVLayerCarto* paths = getLayerByType(40);
    QVLayerCarto* places = getLayerByType(0);
    if (!GIS || !paths || !places || !paths->getOriginalLayer() || !places->getOriginalLayer())
        return;
    // The position may be written with a comma or a point: "48,85" is read as 48.85. A missing
    // parameter is an empty text, which fails the conversion and ends the method here, so 0 is not
    // mistaken for a position.
    bool okX = false, okY = false;
    coordXBorne = QString(ParamDict.value(QStringLiteral("ZAZ_BORNE_X")))
                      .replace(QLatin1Char(','), QLatin1Char('.'))
                      .toDouble(&okX);
    coordYBorne = QString(ParamDict.value(QStringLiteral("ZAZ_BORNE_Y")))
                      .replace(QLatin1Char(','), QLatin1Char('.'))
                      .toDouble(&okY);
    if (!okX || !okY) {
        WriteToLog(QStringLiteral("<makeRouting> pas de position de borne : pas d'itinéraire"));
        return;
    }
    // Built in a local pointer and handed to calcRoute once initialised, so an exception on the
    // way cannot leave a half-prepared routing in the member.
    auto routing = std::make_unique<TRouting>([this](const QString& t) { WriteToLog(t); });
    const QString praticable = ParamDict.value(QStringLiteral("ZAZ_FLD_ITINERAIRE_PRATICABLE"));
    const QString sens = ParamDict.value(QStringLiteral("ZAZ_FLD_ITINERAIRE_SENS"));
    const gis::TGIS_Point kiosk{coordXBorne, coordYBorne};
    QVLayerCarto* works = getLayerByType(80);
    // Works are taken into account when their layer is loaded and a database connection is given,
    // as their periods need both. Otherwise the plain initialisation is used with the same
    // network, locations and search distance.
    if (works && works->getOriginalLayer() && !connectionText.isEmpty())
        routing->initRoutingWithWork(GIS, kiosk, paths->getOriginalLayer().get(),
                                     places->getOriginalLayer().get(), places->champJointureCouche(),
                                     paths->champJointureCouche(), kRouteSearchDistance, praticable, sens,
                                     works->getOriginalLayer().get(), kRouteWorkPeriod, connectionText,
                                     ParamDict.value(QStringLiteral("ZAZ_BDD_SCHEMA")));
    else
        routing->initRouting(GIS, kiosk, paths->getOriginalLayer().get(), places->getOriginalLayer().get(),
                             places->champJointureCouche(), paths->champJointureCouche(),
                             kRouteSearchDistance, praticable, sens);
    calcRoute = std::move(routing);
    WriteToLog(QStringLiteral("<makeRouting> itinéraire depuis la borne %1 - %2").arg(coordXBorne).arg(coordYBorne));
}

QString TQrvMainControl::hostPicture(const QString& name, const QString& fallback) const {
    // A picture placed beside the program replaces the built-in symbol; when the file is absent
    // the fallback is used, so the sign still appears.
    const QString file = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    return QFileInfo::exists(file) ? file : fallback;
}

void TQrvMainControl::drawKioskSign() {
    if (!overlays.layerTemp)
        return;
    // Fields are added when absent, so that the repeated calls made after each route do not try to
    // create them again.
    for (const char* f : {"X", "Y", "X1", "Y1"})
        if (overlays.layerTemp->FindField(QString::fromLatin1(f)) < 0)
            overlays.layerTemp->AddField(QString::fromLatin1(f), gis::gisFieldTypeFloat, 20, 6);
    // The kiosk's position is brought into the coordinates of the overlay before any shape is made
    // from it.
    const gis::TGIS_Point p = overlays.layerTemp->Project({coordXBorne, coordYBorne});
    // Both shapes carry the kiosk's own position in their fields, even the second one, which is
    // placed lower. One shape bears the text and the other the picture, so each can have its own
    // style.
    auto place = [&](const gis::TGIS_Point& at) {
        gis::TGIS_Shape* s = overlays.layerTemp->CreateShape(gis::gisShapeTypePoint);
        s->AddPart();
        s->AddPoint(at);
        s->SetField(QStringLiteral("X"), p.X);
        s->SetField(QStringLiteral("Y"), p.Y);
        s->SetField(QStringLiteral("X1"), p.X + 1);
        s->SetField(QStringLiteral("Y1"), p.Y + 1);
        return s;
    };
    gis::TGIS_ParamsSection& text = place(p)->Params();
    text.Marker.Size = -1;
    text.Label.Value = QStringLiteral("VOUS ETES ICI");
    text.Label.FontSize = 10;
    text.Label.FontColor = Qt::blue;
    text.Label.FontBold = true;
    text.Label.Position = gis::gisLabelPositionUpCenter;
    text.Label.OutlineWidth = 0;
    text.Label.Color = Qt::white;
    gis::TGIS_ParamsSection& sign = place({p.X, p.Y - 0.5})->Params();
    sign.Marker.Symbol = hostPicture(QStringLiteral("Vousetesici-n64.jpg"), QStringLiteral("Wingdings 3:35:NORMAL"));
    // The angle is kept in degrees and the symbol wants radians: 90 becomes about 1.5708.
    sign.Marker.SymbolRotate = angleBorne * M_PI / 180;
    sign.Marker.Color = Qt::black;
    sign.Marker.OutlineColor = Qt::black;
    sign.Marker.Size = -64;
    sign.Label.Visible = false;
}

// The routing computes the route; this method then shows what is closed to the chosen transport.
// Its result is that of the routing, whether or not signs could be drawn.
bool TQrvMainControl::calculateRoute(int transpMode, const QString& idCarto, bool withFlowDirection, int nbType) {
    if (!calcRoute) {
        dialogs::MessageDlg(QStringLiteral("Module de recherche d'itinéraire non paramétré"),
                            dialogs::mtError, dialogs::MsgDlgButtons{dialogs::mbOK});
        return false;
    }
    const bool result = calcRoute->calculateRoute(transpMode, idCarto, withFlowDirection, nbType, borneConnected);
    QVLayerCarto* works = getLayerByType(80);
    QVLayerCarto* paths = getLayerByType(40);
    // Signs are refreshed when works, paths and the overlay are all present. Otherwise the overlay
    // keeps its content, including the kiosk sign.
    if (works && paths && overlays.layerTemp) {
        overlays.layerTemp->RevertAll();
        // Each bit of transpMode must be set in the mask. For mode 2 a mask of 3 closes the arc (3
        // & 2 = 2) and a mask of 1 does not; for mode 3 a mask of 1 is not enough.
        const auto closes = [transpMode](int mask) { return (mask & transpMode) == transpMode; };
        const QMap<QString, int> arcs = calcRoute->getDUidAccessArc();
        if (const auto stored = paths->getOriginalLayer())
            for (const auto& arc : stored->Items()) {
                if (arc->IsDeleted())
                    continue;
                // The routing names arcs by their uid as text, so the number is converted before
                // the lookup. An arc absent from the map is open.
                const auto it = arcs.constFind(QString::number(arc->Uid()));
                if (it == arcs.constEnd() || !closes(it.value()))
                    continue;
                gis::TGIS_Shape* sign = overlays.layerTemp->CreateShape(gis::gisShapeTypePoint);
                sign->AddPart();
                sign->AddPoint(arc->Centroid());
                gis::TGIS_ParamsSection& p = sign->Params();
                p.Marker.Symbol = hostPicture(QStringLiteral("sens_interdit.jpg"), QStringLiteral("Wingdings 3:35:NORMAL"));
                p.Marker.Color = Qt::black;
                p.Marker.OutlineColor = Qt::black;
                p.Marker.Size = -64;
            }
        const QMap<QString, QVariant> places = calcRoute->getDIdCartoAccess();
        QVLayerCarto* locations = getLayerByType(0);
        if (!places.isEmpty() && locations && locations->getOriginalLayer())
            for (const auto& s : locations->getOriginalLayer()->Items()) {
                if (s->IsDeleted())
                    continue;
                // A location the routing did not list gives an invalid value, which must be told
                // from a mask of 0 before the conversion to a number.
                const QVariant mask = places.value(s->GetField(locations->champJointureCouche()).toString());
                if (mask.isValid() && !mask.isNull() && closes(mask.toInt()))
                    overlays.layerTemp->AddShape(*s, false);
            }
        // Emptying the overlay above removed the kiosk sign too, so it is drawn again after the
        // other signs.
        drawKioskSign();
    }
    if (GIS)
        GIS->InvalidateWholeMap();
    return result;
}

void TQrvMainControl::clearRoute() {
    if (!calcRoute)
        return;
    calcRoute->clearRoute();
    // The overlay holds the closed-arc signs, the closed locations and the kiosk sign together.
    // All go at once, and the kiosk sign alone is put back.
    if (overlays.layerTemp)
        overlays.layerTemp->RevertAll();
    drawKioskSign();
    if (GIS)
        GIS->InvalidateWholeMap();
}

void TQrvMainControl::colorRoute(const QString& color) {
    if (calcRoute)
        calcRoute->colorRoute(color);
}

QString TQrvMainControl::getlistPointsFromPath(int maxPoints) {
    if (!calcRoute || !GIS)
        return QString();
    // Our layers keep their own coordinates whatever the view's rotation: the cemetery's extent
    // needs no turning back.
    gis::TGIS_Extent cemetery = gis::GisNoWorld();
    // Starts from an extent whose minimum exceeds its maximum, which marks it as empty: the first
    // cemetery replaces it and later ones widen it. Merging 0 to 10 with 5 to 20 gives 0 to 20.
    // Without a cemetery the empty extent is passed on.
    if (QVLayerCarto* w = getLayerByType(30); w && w->getOriginalLayer()) {
        const auto& layer = *w->getOriginalLayer();
        for (const auto& s : layer.Items())
            if (!s->IsDeleted()) {
                const gis::TGIS_Extent e = layer.ProjectExtent(s->Extent());
                cemetery = cemetery.XMin > cemetery.XMax
                               ? e
                               : gis::GisExtent(std::min(cemetery.XMin, e.XMin), std::min(cemetery.YMin, e.YMin),
                                                std::max(cemetery.XMax, e.XMax), std::max(cemetery.YMax, e.YMax));
            }
    }
    // Zero stands for the default of 100 points; other values go to the routing unchanged.
    return calcRoute->getlistPointsFromPath(maxPoints == 0 ? 100 : maxPoints, cemetery);
}

// ---------------------------------------------------------------- editing mode

void TQrvMainControl::editingMode(bool editOK) {
    // While an editor is open the call closes it whatever editOK says; the flag matters only for
    // opening. A host that asks for editing twice therefore leaves the mode.
    if (_cartoEditor) {
        // A face window kept open keeps its unsaved changes, and so edit mode: nothing changes
        // and the host is told nothing.
        if (!_cartoEditor->closeFaceEditor())
            return;
        // The answer must be taken before the editor is destroyed. It chooses between loading the
        // updates and reading the map again from its files.
        const bool changed = _cartoEditor->unLoadEditor();
        _cartoEditor.reset();
        _modes.set<TMapToolEditor>(false);
        if (changed)
            loadMapUpdates();
        else
            reloadMapFromFiles();
        // The layers have just been read again, so their paint handlers and the edit button are
        // set up anew before the view is refreshed.
        rebindLayerPaint();
        refreshEditButton();
        if (bldMgr) {
            // The columbaria may have been edited: read again, and the vault panel's closing
            // repaints the map as after any other closing.
            bldMgr->loadAllColumbarium();
            bldMgr->OnCloseForm = [this](BuildingManager*) { onEnfeuClose(); };
        }
        previousVisibleExtent = gis::GisNoWorld();
        GISExtentChange();
        // Set before the message, because SendMessage has the host handle it before returning, and
        // the host may ask which button was used meanwhile.
        IdBtnClicked = 8;
        winmsg::SendMessage(FMsgHandle, kMsgControl, 0, 0);
        return;
    }
    if (!editOK)
        return;
    const QString config = QFileInfo(qvcarto::getModuleFileName()).absolutePath() +
                           QStringLiteral("/ParamCarto/appconfig.json");
    // The editor's working folders lie beside the project file. They are created before anything
    // else is touched, so a folder that cannot be made leaves the map as it was.
    const QDir project = QFileInfo(ParamDict.value(QStringLiteral("ZAZ_PROJET"))).absoluteDir();
    for (const char* name : {"Columbarium", "Edition"}) {
        const QString folder = project.filePath(QString::fromLatin1(name));
        if (!QFileInfo::exists(folder) && !QDir().mkpath(folder)) {
            dialogs::MessageDlg(QStringLiteral("Impossible de créer le dossier :") +
                                    QStringLiteral(" ") + folder + QStringLiteral(" Err :") +
                                    QString::number(errno),
                                dialogs::mtError, dialogs::MsgDlgButtons{dialogs::mbOK});
            return;
        }
    }
    // The plan editor writes the same "Edition" files: never both at once.
    bool planLocked = false;
    // The lock is kept in the database, so without a connection there is none to ask for.
    if (!connectionText.isEmpty()) {
        try {
            TBddRequest request;
            request.initConnection(connectionText, ParamDict.value(QStringLiteral("ZAZ_BDD_SCHEMA")));
            planLocked = request.IsPlanEditLocked();
            request.closeConnexion();
        } catch (const std::exception& e) {
            WriteToLog(QStringLiteral("[editingMode] verrou : ") + QString::fromUtf8(e.what()));
        }
    }
    if (planLocked) {
        dialogs::MessageDlg(QStringLiteral("Le plan est en cours de modification sur un autre poste : "
                                           "la mise à jour de la carte est impossible pour le moment"),
                            dialogs::mtWarning, dialogs::MsgDlgButtons{dialogs::mbOK});
        return;
    }
    if (!QFileInfo::exists(config)) {
        dialogs::MessageDlg(QStringLiteral("Impossible de trouver le fichier de configuration") +
                                QStringLiteral(" ") + config,
                            dialogs::mtError, dialogs::MsgDlgButtons{dialogs::mbOK});
        return;
    }
    // A columbarium shown in its face window is reopened in the face editor.
    QString openColumbarium;
    if (bldMgr && bldMgr->isColumbariumShown()) {
        // The id is read before the window closes, while the manager still has a columbarium
        // shown.
        openColumbarium = bldMgr->shownColumbariumId();
        bldMgr->closeColumbarium();
    }
    TServiceLog log = [this](const QString& t) { WriteToLog(t); };
    // A registered service may supply the editor; otherwise the built-in one is made. The log
    // function is moved into whichever is used, and just one of the two branches runs.
    std::unique_ptr<TCartoEditor> editor =
        cartoServices().editor ? cartoServices().editor(std::move(log), *this)
                               : std::make_unique<CartoEditor>(std::move(log), *this);
    // The editor stays local until its configuration is read. Other methods take a non-null
    // _cartoEditor to mean that the edit mode is on, so it must not be set earlier.
    if (!editor || !editor->initFromJSON(config)) {
        // The map object editor is not part of this build: the mode stays off.
        dialogs::MessageDlg(
            QStringLiteral("La mise à jour de la carte n'est pas disponible sur ce poste"),
            dialogs::mtError, dialogs::MsgDlgButtons{dialogs::mbOK});
        return;
    }
    _cartoEditor = std::move(editor);
    _modes.set<TMapToolEditor>(_cartoEditor != nullptr);
    _cartoEditor->loadToolsSelector();
    refreshEditButton();
    if (QVLayerCarto* buildings = getLayerByType(50);
        !openColumbarium.isEmpty() && buildings && buildings->getOriginalLayer()) {
        if (gis::TGIS_Shape* b = buildings->getOriginalLayer()->FindFirst(
                gis::GisWholeWorld(), fieldEqualsText(buildings->champJointureCouche(), openColumbarium))) {
            // The face editor is loaded after the building is selected, through its centroid as if
            // it had been clicked. When no building bears the id, the edit mode simply opens
            // without it.
            _cartoEditor->selectObjectForXY(b->Centroid(), Qt::NoModifier);
            _cartoEditor->loadFaceEditor();
        }
    }
    previousVisibleExtent = gis::GisNoWorld();
    GISExtentChange();
    IdBtnClicked = 8;
    winmsg::SendMessage(FMsgHandle, kMsgControl, 0, 0);
}

QString TQrvMainControl::createNewEmpl() {
    qvcarto::MSTEEncod encoder;
    if (userContext)
        encoder.initMSTEEncod(userContext->getEnableLog(),
                              userContext->logFileNameFor(QStringLiteral("DecodMSTE")));
    // Outside the edit mode the list is empty, which is treated like an editor with nothing
    // selected.
    const QList<qvcarto::TDictObjString> drawn =
        _cartoEditor ? _cartoEditor->selectedObjectAttributes() : QList<qvcarto::TDictObjString>();
    // Without a drawn object: the text of no list.
    if (drawn.isEmpty())
        return encoder.encodeListToMSTE(
            static_cast<const QList<const qvcarto::TDictObjString*>*>(nullptr));
    return encoder.encodeListToMSTE(drawn);
}

void TQrvMainControl::SendMsgForCreateNewEmpl(gis::TGIS_Shape* currentShape) {
    // The host is told when there is a window to tell, an open editor and a shape. It can then
    // read the attributes through createNewEmpl.
    if (FMsgHandle && _cartoEditor && currentShape)
        winmsg::SendMessage(FMsgHandle, 7039, 1, 1);
}

void TQrvMainControl::GISDragOver(QObject*, int x, int y, bool& accept) {
    accept = true;
    // Palette entries dragged over the map are drawn by the map object editor.
    if (_cartoEditor && GIS) {
        // The mouse position is in pixels of the view and the editor draws in map coordinates, so
        // it is converted first.
        const gis::TGIS_Point at = GIS->ScreenToMap(QPoint(x, y));
        WriteToLog(QStringLiteral("[GISDragOver] x=%1 y=%2").arg(at.X).arg(at.Y));
        _cartoEditor->drawObjectToXY(at, GIS->objectName(), 0);
    }
}

// ---------------------------------------------------------------- web layers

void TQrvMainControl::LoadHTTPSLayers(const QString& projectPath) {
    if (!GIS)
        return;
    const QDir folder = QFileInfo(projectPath).absoluteDir();
    const QString mainSection = gis::TGIS_ParamsList::sectionPrefix().trimmed();
    // Hidden and system files are listed too, so a description carrying those attributes is still
    // loaded.
    for (const QFileInfo& file : folder.entryInfoList({QStringLiteral("*.ttkwp")},
                                                      QDir::Files | QDir::Hidden | QDir::System)) {
        const gis::GisIniFile description(file.filePath());
        const QString url = description.readString(mainSection, QStringLiteral("Url"));
        // Cheap test on the text of the file before a reader is made. The case of the address does
        // not matter, and a description without an https address is left out.
        if (url.isEmpty() || !url.contains(QLatin1String("https"), Qt::CaseInsensitive))
            continue;
        qvcarto::TTKLSReader reader;
        reader.initReader(GIS, file.filePath(), QString(), userContext.get(), nullptr);
        if (!reader.isExternalLayer())
            continue;
        const QString name = reader.getLayerName();
        const QString kind = getLayerKind(ParamDict, name);
        // A negative code means that the parameters give the layer no type. It decides below
        // whether the layer joins the raster list or the typed ones.
        const int code = getLayerTypeCode(ParamDict, name);
        const QString join =
            ParamDict.value(QStringLiteral("ZAZ_") + kind + QStringLiteral("_NOM_JOINT_COUCHE"));
        WriteToLog(QStringLiteral("<LoadHTTPSLayers> LayerName=") + name +
                   QStringLiteral(";typeLayerLib=") + kind + QStringLiteral(";champJointCouche=") +
                   join);
        const auto layer = reader.AddLayer(join);
        if (!layer)
            continue;
        layer->Params().Visible = true;
        layer->Tag = 1;
        auto wrapper = std::make_unique<QVLayerCarto>();
        // The list takes over the wrapper, but the object itself does not move, so this pointer
        // stays valid after the push_back and is used to the end of the loop.
        QVLayerCarto* kept = wrapper.get();
        if (code < 0) {
            wrapper->initLayer(-200, QStringLiteral("RASTER"), layer, ParamDict, false,
                               reader.getExternalLayer(), userContext.get());
            ListLayersRaster.push_back(std::move(wrapper));
            if (const auto ext = reader.getExternalLayer()) {
                // The first image is asked for at once. A server that does not answer is logged
                // and the layer stays in the list, so the other descriptions are still loaded.
                try {
                    ext->getLayer(GIS->VisibleExtent(), GIS, kept->getLibelle());
                } catch (const std::exception& e) {
                    WriteToLog(QStringLiteral("<LoadHTTPSLayers> ") + QString::fromUtf8(e.what()));
                }
            }
        } else {
            containsExternalLayer = true;
            wrapper->initLayer(code, kind, layer, ParamDict, false, reader.getExternalLayer(),
                               userContext.get());
            ListLayersCarto.push_back(std::move(wrapper));
        }
        layer->IgnoreShapeParams = true;
        // The style bears the name of the description: "plan.v2.ttkwp" goes with "plan.v2.ini", as
        // just the last extension is dropped.
        const QString style = folder.filePath(file.completeBaseName() + QStringLiteral(".ini"));
        if (QFileInfo::exists(style)) {
            WriteToLog(QStringLiteral("<LoadHTTPSLayers> Ini file found :") + style);
            try {
                layer->LoadFromIni(style);
            } catch (const std::exception& e) {
                WriteToLog(QStringLiteral("<LoadHTTPSLayers> ") + QString::fromUtf8(e.what()));
            }
            WriteToLog(QStringLiteral("<LoadHTTPSLayers> Layer  LoadFromIni"));
            const gis::GisIniFile ini(style);
            WriteToLog(QStringLiteral("<LoadHTTPSLayers> TIniFile  Read"));
            if (ini.sectionExists(mainSection)) {
                // The scale limits are read again as text after the style, since they may be
                // written with a comma or a point. An empty entry leaves the value the layer
                // already has.
                const QString minScale = ini.readString(mainSection, QStringLiteral("MinScale"));
                const QString maxScale = ini.readString(mainSection, QStringLiteral("MaxScale"));
                if (!minScale.isEmpty())
                    layer->Params().MinScale = qvcarto::strToFloatAnySep(minScale);
                if (!maxScale.isEmpty())
                    layer->Params().MaxScale = qvcarto::strToFloatAnySep(maxScale);
            }
        }
        // Comes last, once the style and the scale limits are in place, so that the legend is
        // taken from the finished layer.
        kept->setStoredLegend();
    }
}

} // namespace mapdeck
