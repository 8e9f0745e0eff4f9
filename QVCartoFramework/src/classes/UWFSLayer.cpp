#include "UWFSLayer.h"

#include "CartoLog_p.h"
#include "ExternalLayerSql_p.h"
#include "GisLayerVector.h"
#include "GisTopology.h"
#include "GisViewerWnd.h"
#include "HttpClient.h"
#include "UQVHTTPSReq.h"
#include "UQVUtils.h"
#include "UUserContext.h"

namespace qvcarto {

namespace {

// name=value pairs joined by "&", each value URL-encoded.
QString encodeQuery(const QString& query) {
    QStringList parts = query.split(QLatin1Char('&'));
    for (QString& p : parts) {
        const qsizetype eq = p.indexOf(QLatin1Char('='));
        if (eq >= 0)
            p = p.left(eq + 1) + urlEncode(p.mid(eq + 1));
    }
    return parts.join(QLatin1Char('&'));
}

QString withoutNamespace(const QString& name) {
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    return colon < 0 ? name : name.mid(colon + 1);
}

bool isPolygonElement(const QString& n) {
    return n == QLatin1String("gml:MultiSurface") || n == QLatin1String("gml:Surface") ||
           n == QLatin1String("gml:Polygon") || n == QLatin1String("gml:MultiPolygon");
}
bool isArcElement(const QString& n) {
    return n == QLatin1String("gml:LineString") || n == QLatin1String("gml:MultiLineString") ||
           n == QLatin1String("gml:MultiCurve");
}
bool isPointElement(const QString& n) {
    return n == QLatin1String("gml:Point") || n == QLatin1String("gml:MultiPoint");
}

// The blank-separated tokens of a coordinate text.
QList<QStringView> numbersOf(const QString& text) {
    return QStringView(text).trimmed().split(QLatin1Char(' '));
}

// Plain numbers directly; others ("1,5", "1.234,5") as strToFloatAnySep reads them.
double coordinate(QStringView token) {
    bool ok = false;
    const double v = token.toDouble(&ok);
    return ok ? v : strToFloatAnySep(token.toString());
}

} // namespace

void WFSLayer::WriteToLog(const QString& text) const {
    if (cWriteToLog)
        cartoAppendLog(cLogFileName, text);
}

QString WFSLayer::qualifiedTypeName() const {
    return theNameSpace.isEmpty() ? theLayerName : theNameSpace + QLatin1Char(':') + theLayerName;
}

QString WFSLayer::request(const QString& query) const {
    return theConnectionString + QLatin1Char('?') + encodeQuery(query);
}

QString WFSLayer::capabilitiesUrl() const {
    return request(QStringLiteral("SERVICE=WFS&version=1.1.0&REQUEST=GetCapabilities"));
}
QString WFSLayer::describeUrl() const {
    return request(QStringLiteral("SERVICE=WFS&version=1.1.0&request=DescribeFeatureType&typeName=") +
                   qualifiedTypeName());
}
QString WFSLayer::hitsUrl() const {
    return request(QStringLiteral("SERVICE=WFS&version=1.1.0&REQUEST=GetFeature&typeName=") +
                   qualifiedTypeName() + QStringLiteral("&resultType=hits"));
}
QString WFSLayer::pageUrl(int pageNumber) const {
    return request(QStringLiteral("SERVICE=WFS&version=1.1.0&REQUEST=GetFeature&typeName=") +
                   qualifiedTypeName() + QStringLiteral("&COUNT=") + QString::number(pagingSize) +
                   QStringLiteral("&startIndex=") + QString::number(qint64(pagingSize) * pageNumber));
}
QString WFSLayer::allFeaturesUrl() const {
    return request(QStringLiteral("SERVICE=WFS&version=1.1.0&REQUEST=GetFeature&typeName=") +
                   qualifiedTypeName());
}

QStringList WFSLayer::createEntity(const QList<gis::TGIS_Shape*>&, const QStringList&) {
    msgError = QStringLiteral("Create entity not supported");
    return {};
}
QStringList WFSLayer::modifyEntity(const QList<gis::TGIS_Shape*>&, const QStringList&) {
    msgError = QStringLiteral("Modify entity not supported");
    return {};
}
bool WFSLayer::deleteEntity(const QList<gis::TGIS_Shape*>&) {
    msgError = QStringLiteral("Delete entity not supported");
    return false;
}

void WFSLayer::setGeometryType(const QString& strGeomType) {
    const QString t = strGeomType.toUpper();
    geomType = t == QLatin1String("POINT")     ? extGeomPoint
               : t == QLatin1String("LINE")    ? extGeomLine
               : t == QLatin1String("POLYGON") ? extGeomPolygon
                                               : extGeomNone;
}

void WFSLayer::setTypeForReading(const QString& nameSpace, const QString& typeName,
                                 const QString& geomProperty, const QList<TField>& fields) {
    theNameSpace = nameSpace;
    theLayerName = typeName;
    thegeomName = geomProperty;
    lstFields = fields;
    lstFieldsName.clear();
    for (const TField& f : fields)
        lstFieldsName << f.getFieldName();
}

bool WFSLayer::initLayer(const QString& connectionString, const QString& geomName,
                         const QString& fidName, const QString& layerName,
                         const QString& identName, const QString& schem, TUserContext* ctx,
                         TWaitingBar* panelWaitMessage, bool withMemory) {
    msgError.clear();
    theConnectionString = connectionString;
    thegeomName = geomName;
    thefidName = fidName;
    if (!lstFieldsNameAuthorized)
        lstFieldsNameAuthorized = std::make_shared<QStringList>();
    const qsizetype colon = layerName.indexOf(QLatin1Char(':'));
    theNameSpace = colon < 0 ? QString() : layerName.left(colon);
    theLayerName = colon < 0 ? layerName : layerName.mid(colon + 1);
    theIdentName = identName;
    schemaOwner = schem;
    theSRID.clear();
    cWriteToLog = ctx && ctx->getEnableLog();
    _userLogName = webUserLogName(ctx);
    cLogFileName = readerLogFileName(QStringLiteral("ZAZLogWFSLayer_"), ctx);
    memoryLayer.reset();
    withMemoryManagement = withMemory;
    panelWaitMsg = panelWaitMessage;
    try {
        QString url = capabilitiesUrl();
        WriteToLog(QStringLiteral("<initLayer> GetCapabilities url=") + http::redactUrl(url));
        QString text = encodeAccents(getUrlResponse(url, _proxyParams.get(), _userLogName));
        WriteToLog(QStringLiteral("<initLayer> GetCapabilities res2=") + text);
        auto caps = parseXml(text);
        bool found = false;
        if (const XmlNode* list =
                findNodeList(caps.get(), QStringLiteral("wfs:WFS_Capabilities,wfs:FeatureTypeList"))) {
            for (const auto& ft : list->children) {
                if (ft->name.compare(QLatin1String("wfs:FeatureType"), Qt::CaseInsensitive) != 0)
                    continue;
                const XmlNode* name = ft->child(QStringLiteral("wfs:Name"));
                if (!name || decodeAccents(name->text.trimmed())
                                     .compare(qualifiedTypeName(), Qt::CaseInsensitive) != 0)
                    continue;
                found = true;
                if (const XmlNode* srs = ft->child(QStringLiteral("wfs:DefaultSRS"))) {
                    // Every trailing digit: five-digit codes stay whole.
                    const QString s = srs->text.trimmed();
                    qsizetype i = s.size();
                    while (i > 0 && s.at(i - 1).isDigit())
                        --i;
                    theSRID = s.mid(i);
                }
                break;
            }
        }
        WriteToLog(QStringLiteral("<initLayer>layer ") + theLayerName + QStringLiteral(" is exist =") +
                   (found ? QStringLiteral("-1") : QStringLiteral("0")) + QStringLiteral(" SRID=") +
                   theSRID);

        lstFields.clear();
        lstFieldsName.clear();
        url = describeUrl();
        WriteToLog(QStringLiteral("<initLayer> DescribeFeatureType url=") + http::redactUrl(url));
        text = encodeAccents(getUrlResponse(url, _proxyParams.get(), _userLogName));
        WriteToLog(QStringLiteral("<initLayer> DescribeFeatureType resp=") + text);
        readDescription(*parseXml(text));
        return true;
    } catch (const std::exception& e) {
        const QString m = failureText(e);
        WriteToLog(QStringLiteral("<initLayer>Erreur ") + m);
        msgError = QStringLiteral("Error In UWFSLayer <initLayer>  :") + m;
        return false;
    }
}

void WFSLayer::readDescription(const XmlNode& doc) {
    const XmlNode* seq = findNodeList(
        &doc, QStringLiteral("xs:schema,xs:complexType,xs:complexContent,xs:extension,xs:sequence"));
    if (!seq)
        seq = findNodeList(&doc, QStringLiteral("xsd:schema,xsd:complexType,xsd:complexContent,"
                                                "xsd:extension,xsd:sequence"));
    if (!seq)
        return;
    for (const auto& el : seq->children) {
        const QString name = decodeAccents(el->attribute(QStringLiteral("name")));
        QString type;
        int size = 0;
        if (el->hasAttribute(QStringLiteral("type"))) {
            type = el->attribute(QStringLiteral("type"));
        } else {
            const XmlNode* simple = el->child(QStringLiteral("xs:simpleType"));
            if (!simple)
                simple = el->child(QStringLiteral("xsd:simpleType"));
            const XmlNode* restr = simple ? simple->child(QStringLiteral("xs:restriction")) : nullptr;
            if (simple && !restr)
                restr = simple->child(QStringLiteral("xsd:restriction"));
            if (!restr)
                continue;
            type = restr->attribute(QStringLiteral("base"));
            const XmlNode* maxLen = restr->child(QStringLiteral("xs:maxLength"));
            if (!maxLen)
                maxLen = restr->child(QStringLiteral("xsd:maxLength"));
            if (!maxLen)
                throw Exception(QStringLiteral("maxLength absent pour ") + name);
            bool ok = false;
            size = maxLen->attribute(QStringLiteral("value")).trimmed().toInt(&ok);
            if (!ok)
                throw EConvertError(QStringLiteral("'") + maxLen->attribute(QStringLiteral("value")) +
                                    QStringLiteral("' n'est pas une valeur entière correcte"));
        }
        auto is = [&](const char* a, const char* b) {
            return type.compare(QLatin1String(a), Qt::CaseInsensitive) == 0 ||
                   type.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
        };
        gis::TGIS_FieldType ft;
        if (is("xs:string", "xsd:string"))
            ft = gis::gisFieldTypeString;
        else if (is("xs:int", "xsd:int"))
            ft = gis::gisFieldTypeNumber;
        else if (is("xs:double", "xsd:double"))
            ft = gis::gisFieldTypeFloat;
        else {
            if (type == QLatin1String("gml:MultiSurfacePropertyType") ||
                type == QLatin1String("gml:LinearRingType") ||
                type == QLatin1String("gml:PointPropertyType") ||
                type == QLatin1String("gml:MultiCurvePropertyType"))
                thegeomName = name;
            continue;
        }
        lstFields.append(TField(name, ft, size, 0));
        lstFieldsName << name;
        WriteToLog(QStringLiteral("<initLayer>Found field =") + name + QStringLiteral(" type = ") + type);
    }
}

QString WFSLayer::sanitisedName() const {
    QString s = theLayerName;
    for (QChar& c : s)
        if (c == QLatin1Char(' ') || c == QLatin1Char('*') || c == QLatin1Char('+') ||
            c == QLatin1Char('-') || c == QLatin1Char('/'))
            c = QLatin1Char('_');
    return s;
}

void WFSLayer::addGmlPosList(const XmlNode& element, gis::TGIS_Shape& shape, bool reversed) const {
    for (const auto& c : element.children) {
        if (c->name != QLatin1String("gml:posList"))
            continue;
        shape.AddPart();
        const QList<QStringView> n = numbersOf(c->text);
        std::vector<gis::TGIS_Point> pts;
        pts.reserve(size_t(n.size() / 2));
        for (qsizetype i = 0; i + 1 < n.size(); i += 2) {
            const double a = coordinate(n.at(i));
            const double b = coordinate(n.at(i + 1));
            pts.push_back(reverseOrder ? gis::TGIS_Point{b, a} : gis::TGIS_Point{a, b});
        }
        if (reversed)
            std::reverse(pts.begin(), pts.end());
        for (const auto& p : pts)
            shape.AddPoint(p);
    }
}

void WFSLayer::readGmlPolygon(const XmlNode& element, gis::TGIS_Shape& shape) const {
    for (const auto& member : element.children) {
        if (member->name.compare(QLatin1String("gml:surfaceMember"), Qt::CaseInsensitive) != 0 ||
            member->children.empty() || member->children.front()->name != QLatin1String("gml:Polygon"))
            continue;
        for (const auto& boundary : member->children.front()->children) {
            const bool exterior = boundary->name == QLatin1String("gml:exterior");
            const bool interior = boundary->name == QLatin1String("gml:interior");
            for (const auto& ring : boundary->children)
                if (ring->name == QLatin1String("gml:LinearRing") && (exterior || interior))
                    addGmlPosList(*ring, shape, interior);
        }
    }
}

void WFSLayer::readGmlArc(const XmlNode& element, gis::TGIS_Shape& shape) const {
    for (const auto& member : element.children) {
        if (member->name != QLatin1String("gml:curveMember"))
            continue;
        for (const auto& line : member->children)
            if (line->name == QLatin1String("gml:LineString"))
                addGmlPosList(*line, shape, false);
    }
}

void WFSLayer::readGmlPoint(const XmlNode& element, gis::TGIS_Shape& shape) const {
    for (const auto& pos : element.children) {
        if (pos->name != QLatin1String("gml:pos"))
            continue;
        const QList<QStringView> n = numbersOf(pos->text);
        if (n.size() < 2)
            throw EConvertError(QStringLiteral("Position GML incomplète : ") + pos->text);
        const double a = coordinate(n.at(0));
        const double b = coordinate(n.at(1));
        shape.AddPart();
        shape.AddPoint3D(reverseOrder ? b : a, reverseOrder ? a : b, 0, 0);
    }
}

int WFSLayer::readFeatures(const QString& response, gis::TGIS_LayerVector& layer) {
    const QString sane = sanitisedName();
    QString text = response;
    if (sane != theLayerName)
        text.replace(theLayerName, sane, Qt::CaseInsensitive);
    auto doc = parseXml(encodeAccents(text));
    const XmlNode* collection = doc->child(QStringLiteral("wfs:FeatureCollection"));
    if (!collection)
        throw Exception(QStringLiteral("wfs:FeatureCollection absent"));
    WriteToLog(QStringLiteral("<getLayer> Entites trouvees =") +
               QString::number(collection->children.size()));
    const QString typeName = theNameSpace.isEmpty() ? sane : theNameSpace + QLatin1Char(':') + sane;
    const QString geomElement =
        theNameSpace.isEmpty() ? thegeomName : theNameSpace + QLatin1Char(':') + thegeomName;
    const QString prefix = theNameSpace + QLatin1Char(':');
    int read = 0;
    for (const auto& member : collection->children) {
        if (member->name.compare(QLatin1String("gml:featureMember"), Qt::CaseInsensitive) != 0 ||
            member->children.empty())
            continue;
        const XmlNode& feature = *member->children.front();
        if (decodeAccents(feature.name).compare(typeName, Qt::CaseInsensitive) != 0)
            continue;
        gis::TGIS_Shape* shape = nullptr;
        const XmlNode* geomProp = feature.child(geomElement);
        if (geomProp && !geomProp->children.empty()) {
            const XmlNode& g = *geomProp->children.front();
            if (isPolygonElement(g.name)) {
                shape = layer.CreateShape(gis::gisShapeTypePolygon);
                readGmlPolygon(g, *shape);
                if (shape->GetNumParts() > 1)
                    if (auto fixed = gis::TGIS_Topology().FixShape(*shape))
                        shape->CopyGeometry(*fixed);
            } else if (isArcElement(g.name)) {
                shape = layer.CreateShape(gis::gisShapeTypeArc);
                readGmlArc(g, *shape);
            } else if (isPointElement(g.name)) {
                shape = layer.CreateShape(gis::gisShapeTypePoint);
                readGmlPoint(g, *shape);
            }
        }
        if (!shape)
            continue;
        ++read;
        for (const auto& c : feature.children) {
            QString name = decodeAccents(c->name);
            if (!theNameSpace.isEmpty())
                name.remove(prefix, Qt::CaseInsensitive);
            qsizetype at = -1;
            for (qsizetype i = 0; i < lstFieldsName.size() && at < 0; ++i)
                if (lstFieldsName.at(i).compare(name, Qt::CaseInsensitive) == 0)
                    at = i;
            if (at < 0)
                continue;
            const TField& f = lstFields.at(at);
            const QString value = decodeAccents(c->text);
            switch (f.getFieldType()) {
            case gis::gisFieldTypeNumber: {
                bool ok = false;
                const qint64 v = value.trimmed().toLongLong(&ok);
                if (!ok)
                    throw EConvertError(QStringLiteral("'") + value +
                                        QStringLiteral("' n'est pas une valeur entière correcte"));
                shape->SetField(f.getFieldName(), v);
                break;
            }
            case gis::gisFieldTypeFloat:
                shape->SetField(f.getFieldName(), strToFloatAnySep(value));
                break;
            default:
                shape->SetField(f.getFieldName(), value);
            }
        }
    }
    return read;
}

std::shared_ptr<gis::TGIS_LayerVector> WFSLayer::getLayer(const gis::TGIS_Extent& extent,
                                                          gis::TGIS_ViewerWnd* GIS,
                                                          const QString& layerName) {
    if (memoryLayer && withMemoryManagement)
        return importFromMemory(*memoryLayer, extent, withoutNamespace(layerName));
    lastResponse_.clear();
    try {
        if (GIS && GIS->Get(layerName))
            GIS->Delete(layerName);
        // Authorized fields, in the description's order.
        if (lstFieldsNameAuthorized && !lstFieldsNameAuthorized->isEmpty()) {
            QList<TField> kept;
            QStringList keptNames;
            for (const TField& f : lstFields)
                if (lstFieldsNameAuthorized->contains(f.getFieldName(), Qt::CaseInsensitive)) {
                    kept.append(f);
                    keptNames << f.getFieldName();
                }
            lstFields = kept;
            lstFieldsName = keptNames;
        }
        auto layer = makeReaderLayer(GIS, withoutNamespace(layerName), lstFields);
        layer->Params().Area.OutlineColor = Qt::black;
        layer->Params().Area.OutlineWidth = -1;
        layer->Params().Area.OutlineStyle = gis::gisPsSolid;
        layer->Params().Area.Pattern = gis::gisBsSolid;
        bool digits = !theSRID.isEmpty();
        for (QChar c : theSRID)
            digits = digits && c.isDigit();
        if (digits)
            layer->SetCSByEPSG(theSRID.toInt());

        int pages = 0;
        if (pagingSize > 0) {
            const QString url = hitsUrl();
            WriteToLog(QStringLiteral("<getLayer> GetFeature count url=") + http::redactUrl(url));
            lastResponse_ = getUrlResponse(url, _proxyParams.get(), _userLogName);
            auto doc = parseXml(lastResponse_);
            const XmlNode* fc = doc->child(QStringLiteral("wfs:FeatureCollection"));
            if (!fc || !fc->hasAttribute(QStringLiteral("numberOfFeatures")))
                throw Exception(QStringLiteral("numberOfFeatures absent"));
            const QString n = fc->attribute(QStringLiteral("numberOfFeatures"));
            WriteToLog(QStringLiteral("<getLayer> GetFeature numberOfFeatures=") + n);
            bool ok = false;
            const int count = n.trimmed().toInt(&ok);
            if (!ok)
                throw EConvertError(QStringLiteral("'") + n +
                                    QStringLiteral("' n'est pas une valeur entière correcte"));
            pages = count / pagingSize;
        }
        for (int page = 0; page <= pages; ++page) {
            const QString url = pages != 0 ? pageUrl(page) : allFeaturesUrl();
            WriteToLog(QStringLiteral("<getLayer> GetFeature url=") + http::redactUrl(url));
            lastResponse_ = getUrlResponse(url, _proxyParams.get(), _userLogName);
            readFeatures(lastResponse_, *layer);
        }
        layer->RecalcExtent();
        layer->SaveData();
        if (withMemoryManagement)
            memoryLayer = layer;
        WriteToLog(QStringLiteral("<getLayer> Processing end"));
        return layer;
    } catch (const std::exception& e) {
        const QString m = failureText(e);
        WriteToLog(QStringLiteral("<getLayer>Erreur ") + m + QStringLiteral(" -->server response :") +
                   lastResponse_);
        msgError = QStringLiteral("Error In UWFSLayer <getLayer>  :") + m;
        return nullptr;
    }
}

} // namespace qvcarto
