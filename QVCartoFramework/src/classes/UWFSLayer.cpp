/*
 * Reads a layer from a WFS 1.1.0 server into a vector layer. initLayer asks for the capabilities,
 * which give the coordinate system code, and for the type description, which gives the fields and
 * the geometry property; getLayer then fetches the features, in pages when a page size is set, and
 * hands each response to readFeatures. There GmlPageReader streams the XML into plain feature
 * records, and shapes are made only once the whole page has been read. The names, field lists and
 * code left by initLayer are the state getLayer works from, so it has to come first. Both methods
 * catch exceptions, put the text in msgError and return false or null.
 */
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

#include <QHash>
#include <QXmlStreamReader>
#include <charconv>
#include <functional>

namespace qvcarto {

namespace {

// name=value pairs joined by "&", each value URL-encoded.
QString encodeQuery(const QString& query) {
    QStringList parts = query.split(QLatin1Char('&'));
    for (QString& p : parts) {
        // Only the first equals sign separates: in "typeName=a=b" the value encoded is "a=b". The
        // split at "&" comes before the encoding, so a value must not contain that character.
        const qsizetype eq = p.indexOf(QLatin1Char('='));
        if (eq >= 0)
            p = p.left(eq + 1) + urlEncode(p.mid(eq + 1));
    }
    return parts.join(QLatin1Char('&'));
}

// "topp:roads" gives "roads"; a name without a colon comes back unchanged.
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
    // Most tokens are short plain decimals: read those without the locale machinery (both
    // readings round correctly, so they give the same double).
    char buf[40];
    qsizetype n = token.size();
    // A leading plus is stepped over because std::from_chars does not accept one.
    const qsizetype start = n > 0 && token.at(0) == u'+' ? 1 : 0;
    bool plain = n - start > 0 && n - start < qsizetype(sizeof buf) &&
                 !(start == 1 && token.at(1) == u'-'); // "+-1" is no number
    for (qsizetype i = start; plain && i < n; ++i) {
        const char16_t c = token.at(i).unicode();
        // Only digits, point, minus and exponent letters pass, so a decimal comma, or words such
        // as "inf" that from_chars would accept, go to the slower reading below.
        plain = (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'e' || c == u'E';
        buf[i - start] = char(c);
    }
    if (plain) {
        double v = 0;
        const char* end = buf + (n - start);
        const auto r = std::from_chars(buf, end, v);
        // The whole token must have been used. "1-2" passes the character test, but from_chars
        // stops after the 1, so it is not taken as 1; a value out of range such as "1e999" falls
        // through as well.
        if (r.ec == std::errc() && r.ptr == end)
            return v;
    }
    bool ok = false;
    const double v = token.toDouble(&ok);
    return ok ? v : strToFloatAnySep(token.toString());
}

// One feature of a GetFeature page as the streaming read leaves it: the kind of its geometry,
// the coordinate texts of its parts and the texts of its field elements, still to be converted.
struct GmlPart {
    QString coordinates;
    // True for a hole of a polygon; addGmlPosList then receives its points in reverse order.
    bool interior = false;
};
// None means no known geometry element was found; readFeatures makes no shape for such a feature.
struct GmlFeature {
    enum Kind { None, Polygon, Arc, Point } kind = None;
    std::vector<GmlPart> parts;
    // The index points into lstFields, whose type decides later how the text is converted.
    std::vector<std::pair<int, QString>> values; // field index, text
};

// The elements of a page read as they come, without a document tree. Element names are compared
// as written (prefixes and all); a DTD, an entity reference or a nesting deeper than 256
// elements is refused, like malformed XML.
class GmlPageReader {
public:
    // typeName, geomElement and fieldOf are kept as references, so they must outlive the reader;
    // readFeatures passes named locals for that reason.
    GmlPageReader(const QString& text, const QString& typeName, const QString& geomElement,
                  const std::function<int(const QString&)>& fieldOf)
        : xml_(text), typeName_(typeName), geomElement_(geomElement), fieldOf_(fieldOf) {
        // With namespace processing off, names keep their prefix as written, and a prefix the page
        // does not declare is no error.
        xml_.setNamespaceProcessing(false);
    }

    // The features of the collection and the number of elements it holds.
    std::vector<GmlFeature> read(int* members) {
        std::vector<GmlFeature> features;
        *members = 0;
        bool collection = false;
        while (next() != QXmlStreamReader::EndDocument) {
            if (xml_.tokenType() != QXmlStreamReader::StartElement)
                continue;
            // The root element.
            collection = xml_.qualifiedName() == QLatin1String("wfs:FeatureCollection");
            children([&] {
                // Another root, such as a server's error report, is still read to its end, so
                // malformed XML is reported as such; well-formed XML then fails with the missing
                // collection error below.
                if (!collection) {
                    skip();
                    return;
                }
                // Counts each direct child of the collection, also those that are no feature
                // member, so the number logged can exceed the number of features.
                ++*members;
                if (xml_.qualifiedName().compare(QLatin1String("gml:featureMember"), Qt::CaseInsensitive) != 0) {
                    skip();
                    return;
                }
                // Only the first element inside a member is taken as its feature.
                bool first = true;
                children([&] {
                    if (first) {
                        first = false;
                        readFeature(features);
                    } else {
                        skip();
                    }
                });
            });
        }
        if (!collection)
            throw Exception(QStringLiteral("wfs:FeatureCollection absent"));
        return features;
    }

private:
    // Every token is fetched through here, so the refusals and the depth count hold for skipped
    // elements too.
    QXmlStreamReader::TokenType next() {
        const QXmlStreamReader::TokenType t = xml_.readNext();
        switch (t) {
        case QXmlStreamReader::DTD:
            throw Exception(QStringLiteral("Document XML refusé : DTD non admise"));
        case QXmlStreamReader::EntityReference:
            throw Exception(QStringLiteral("Document XML refusé : entité inconnue"));
        case QXmlStreamReader::StartElement:
            // children and skip call themselves once per nesting level, so this limit also bounds
            // the call stack. 256 open elements are accepted, the next one throws.
            if (++depth_ > 256)
                throw Exception(QStringLiteral("Document XML trop imbriqué"));
            break;
        case QXmlStreamReader::EndElement:
            --depth_;
            break;
        case QXmlStreamReader::Invalid:
            // Has to throw: the loop in children ignores tokens it does not know and would
            // otherwise turn forever on an invalid one.
            throw Exception(QStringLiteral("Document XML illisible : ") + xml_.errorString() +
                            QStringLiteral(" (ligne ") + QString::number(xml_.lineNumber()) +
                            QLatin1Char(')'));
        default:
            break;
        }
        return t;
    }

    // Reads the current element to its end: onChild runs at each child element's start and
    // must read that child to its end. The text is what the element holds before its first
    // child, layout left out.
    template <class F> QString children(F&& onChild) {
        QString text;
        bool hasChild = false;
        for (;;) {
            switch (next()) {
            case QXmlStreamReader::StartElement:
                hasChild = true;
                // If the callback returned before the child's end tag, that tag would be taken for
                // the parent's, and everything after it would be read one level too high.
                onChild();
                break;
            case QXmlStreamReader::EndElement:
                return text;
            case QXmlStreamReader::Characters:
                // "<a>12<b/>34</a>" gives "12". Text can arrive in several tokens, hence the
                // appending; tokens of blanks and line breaks only are dropped.
                if (!hasChild && !xml_.isWhitespace())
                    text += xml_.text();
                break;
            case QXmlStreamReader::EndDocument:
                return text;
            default:
                break;
            }
        }
    }
    // Recurses through all descendants and discards the text, leaving the reader on the end tag as
    // children requires.
    void skip() {
        children([this] { skip(); });
    }
    QString text() {
        return children([this] { skip(); });
    }
    // Reads the children named name (exactly) with read, skips the others.
    template <class F> void only(QLatin1String name, F&& read) {
        children([&] {
            if (xml_.qualifiedName() == name)
                read();
            else
                skip();
        });
    }
    void posLists(GmlFeature& f, bool interior) {
        only(QLatin1String("gml:posList"), [&] { f.parts.push_back({text(), interior}); });
    }

    void readFeature(std::vector<GmlFeature>& features) {
        const QStringView name = xml_.qualifiedName();
        // Features of a page mostly share one name, so the accent decoding and comparison are
        // redone only when the name differs from the previous one.
        if (name != lastName_) {
            lastName_ = name.toString();
            lastMatches_ = decodeAccents(lastName_).compare(typeName_, Qt::CaseInsensitive) == 0;
        }
        if (!lastMatches_) {
            skip();
            return;
        }
        GmlFeature f;
        bool geometrySeen = false;
        children([&] {
            const QStringView child = xml_.qualifiedName();
            // Looked up before the value is read: child is a view into the reader, valid only
            // until the next token.
            const int field = fieldIndex(child);
            QString value;
            // The first element with the geometry's name supplies the shape; a later one is read
            // as ordinary text.
            if (!geometrySeen && child == geomElement_) {
                geometrySeen = true;
                value = readGeometryProperty(f);
            } else {
                value = text();
            }
            // An element that matches no field has been read to its end all the same, and its text
            // is dropped.
            if (field >= 0)
                f.values.emplace_back(field, value);
        });
        features.push_back(std::move(f));
    }

    // The property's first element is the geometry.
    QString readGeometryProperty(GmlFeature& f) {
        bool first = true;
        return children([&] {
            if (!first) {
                skip();
                return;
            }
            first = false;
            const QString g = xml_.qualifiedName().toString();
            if (isPolygonElement(g)) {
                f.kind = GmlFeature::Polygon;
                children([&] {
                    // The path followed is surfaceMember, Polygon, exterior or interior,
                    // LinearRing, posList. The rings of all members end up in one flat list, in
                    // document order, with only the interior flag to tell them apart.
                    if (xml_.qualifiedName().compare(QLatin1String("gml:surfaceMember"), Qt::CaseInsensitive) != 0) {
                        skip();
                        return;
                    }
                    bool firstOfMember = true;
                    children([&] {
                        // The polygon has to be the first element of its member; anything after it
                        // is skipped.
                        const bool polygon = firstOfMember && xml_.qualifiedName() == QLatin1String("gml:Polygon");
                        firstOfMember = false;
                        if (!polygon) {
                            skip();
                            return;
                        }
                        children([&] {
                            // Both flags are taken before the reader moves on, because
                            // qualifiedName then refers to another element.
                            const bool exterior = xml_.qualifiedName() == QLatin1String("gml:exterior");
                            const bool interior = xml_.qualifiedName() == QLatin1String("gml:interior");
                            if (!exterior && !interior) {
                                skip();
                                return;
                            }
                            only(QLatin1String("gml:LinearRing"), [&] { posLists(f, interior); });
                        });
                    });
                });
            } else if (isArcElement(g)) {
                f.kind = GmlFeature::Arc;
                // Each posList of each curve member becomes a part of its own, so a curve of three
                // lines gives three parts.
                only(QLatin1String("gml:curveMember"), [&] {
                    only(QLatin1String("gml:LineString"), [&] { posLists(f, false); });
                });
            } else if (isPointElement(g)) {
                f.kind = GmlFeature::Point;
                only(QLatin1String("gml:pos"), [&] { f.parts.push_back({text(), false}); });
            } else {
                skip();
            }
        });
    }

    // The field of an element name, looked up once per name (a page repeats a few names).
    int fieldIndex(QStringView name) {
        for (const auto& [known, at] : fields_)
            if (known == name)
                return at;
        const QString n = name.toString();
        // A result of -1 is remembered too, so an unknown element name is decoded and searched
        // only once per page.
        const int at = fieldOf_(n);
        fields_.emplace_back(n, at);
        return at;
    }

    QXmlStreamReader xml_;
    const QString& typeName_;
    const QString& geomElement_;
    const std::function<int(const QString&)>& fieldOf_;
    int depth_ = 0;
    QString lastName_;
    bool lastMatches_ = false;
    std::vector<std::pair<QString, int>> fields_;
};

} // namespace

void WFSLayer::WriteToLog(const QString& text) const {
    if (cWriteToLog)
        cartoAppendLog(cLogFileName, text);
}

// The name the server knows: "topp:roads" with a namespace, "roads" without.
QString WFSLayer::qualifiedTypeName() const {
    return theNameSpace.isEmpty() ? theLayerName : theNameSpace + QLatin1Char(':') + theLayerName;
}

// Adds the question mark itself, so theConnectionString must be the address without a query part.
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
// With resultType=hits the server answers with the number of features and not the features
// themselves.
QString WFSLayer::hitsUrl() const {
    return request(QStringLiteral("SERVICE=WFS&version=1.1.0&REQUEST=GetFeature&typeName=") +
                   qualifiedTypeName() + QStringLiteral("&resultType=hits"));
}
// Pages count from 0: with a size of 1000, page 3 starts at index 3000. The product is formed in
// 64 bits so that high pages of large layers do not overflow an int.
QString WFSLayer::pageUrl(int pageNumber) const {
    return request(QStringLiteral("SERVICE=WFS&version=1.1.0&REQUEST=GetFeature&typeName=") +
                   qualifiedTypeName() + QStringLiteral("&COUNT=") + QString::number(pagingSize) +
                   QStringLiteral("&startIndex=") + QString::number(qint64(pagingSize) * pageNumber));
}
QString WFSLayer::allFeaturesUrl() const {
    return request(QStringLiteral("SERVICE=WFS&version=1.1.0&REQUEST=GetFeature&typeName=") +
                   qualifiedTypeName());
}

// Case does not matter; any other word, or an empty one, gives extGeomNone.
void WFSLayer::setGeometryType(const QString& strGeomType) {
    const QString t = strGeomType.toUpper();
    geomType = t == QLatin1String("POINT")     ? extGeomPoint
               : t == QLatin1String("LINE")    ? extGeomLine
               : t == QLatin1String("POLYGON") ? extGeomPolygon
                                               : extGeomNone;
}

// Sets by hand what initLayer otherwise learns from the server, enough for readFeatures to work on
// a response. lstFields and lstFieldsName must stay parallel, as an index found in one is used in
// the other.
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
    // A list of authorized fields that is already there is kept; only a missing one is created,
    // and it starts empty, which getLayer takes as no restriction.
    if (!lstFieldsNameAuthorized)
        lstFieldsNameAuthorized = std::make_shared<QStringList>();
    // "topp:roads" is split into namespace "topp" and name "roads"; without a colon the namespace
    // is empty, and the prefix is then left out everywhere.
    const qsizetype colon = layerName.indexOf(QLatin1Char(':'));
    theNameSpace = colon < 0 ? QString() : layerName.left(colon);
    theLayerName = colon < 0 ? layerName : layerName.mid(colon + 1);
    theIdentName = identName;
    schemaOwner = schem;
    theSRID.clear();
    // The log switch is copied here, so a change of the logger mode in the context takes effect at
    // the next initLayer.
    cWriteToLog = ctx && ctx->getEnableLog();
    _userLogName = webUserLogName(ctx);
    cLogFileName = readerLogFileName(QStringLiteral("ZAZLogWFSLayer_"), ctx);
    // Drops the layer kept from an earlier source; otherwise getLayer would go on serving it.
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
                    // Walks back from the end: "urn:ogc:def:crs:EPSG::27572" stops at the last
                    // colon and gives "27572". A text that does not end in a digit gives an empty
                    // code, and getLayer then sets no coordinate system.
                    qsizetype i = s.size();
                    while (i > 0 && s.at(i - 1).isDigit())
                        --i;
                    theSRID = s.mid(i);
                }
                break;
            }
        }
        // A layer absent from the capabilities is only noted in the log; the description is
        // requested all the same, with theSRID empty.
        WriteToLog(QStringLiteral("<initLayer>layer ") + theLayerName + QStringLiteral(" is exist =") +
                   (found ? QStringLiteral("-1") : QStringLiteral("0")) + QStringLiteral(" SRID=") +
                   theSRID);

        // Needed because readDescription appends to both lists; without it, a second initLayer
        // would add to the fields of the first.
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

// Turns the elements of the type's sequence into fields. Only string, int and double become
// fields; the known geometry types set the geometry property, and other types are passed over, so
// their values are ignored when features are read.
void WFSLayer::readDescription(const XmlNode& doc) {
    const XmlNode* seq = findNodeList(
        &doc, QStringLiteral("xs:schema,xs:complexType,xs:complexContent,xs:extension,xs:sequence"));
    // Servers use either xs or xsd as schema prefix, and names are compared with their prefix, so
    // each path is tried in both forms.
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
            // A type defined in place: base "xs:string" with a maxLength of 50 gives a string
            // field of size 50. An element with neither a type nor a restriction is skipped.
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
            // A restriction must state its maximum length; without one the exception ends the
            // description, and initLayer returns false.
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
            // The property found here replaces the geometry name passed to initLayer; with several
            // such elements the last one counts.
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

// Makes the layer name usable as an XML element name, which cannot contain blanks, asterisks,
// pluses or slashes: "zone a/b" becomes "zone_a_b". Only readFeatures uses this form; requests
// keep the real name.
QString WFSLayer::sanitisedName() const {
    QString s = theLayerName;
    for (QChar& c : s)
        if (c == QLatin1Char(' ') || c == QLatin1Char('*') || c == QLatin1Char('+') ||
            c == QLatin1Char('-') || c == QLatin1Char('/'))
            c = QLatin1Char('_');
    return s;
}

// Adds one part to the shape, even when the text holds no complete pair. reverseOrder swaps the
// two numbers of each pair, while reversed turns round the order of the points; the two are
// independent.
void WFSLayer::addGmlPosList(const QString& coordinates, gis::TGIS_Shape& shape, bool reversed) const {
    shape.AddPart();
    // Tokens between single blanks, read in pairs (an odd last one is left).
    const QStringView all = QStringView(coordinates).trimmed();
    std::vector<gis::TGIS_Point> pts;
    // A guess of 16 characters per pair to spare reallocations; a wrong guess does no harm, as the
    // vector grows.
    pts.reserve(size_t(all.size() / 16));
    qsizetype from = 0;
    auto token = [&](QStringView& out) {
        if (from > all.size())
            return false;
        qsizetype end = all.indexOf(u' ', from);
        if (end < 0)
            end = all.size();
        out = all.sliced(from, end - from);
        // Steps past the blank. For "1 2 3 4", from runs 0, 2, 4, 6, 8, and 8 exceeds the length
        // of 7, which ends the reading.
        from = end + 1;
        return true;
    };
    QStringView ta, tb;
    while (token(ta) && token(tb)) {
        const double a = coordinate(ta);
        const double b = coordinate(tb);
        // With reverseOrder, "48.85 2.35" becomes x 2.35 and y 48.85, as needed when the server
        // sends latitude first.
        pts.push_back(reverseOrder ? gis::TGIS_Point{b, a} : gis::TGIS_Point{a, b});
    }
    if (reversed)
        std::reverse(pts.begin(), pts.end());
    for (const auto& p : pts)
        shape.AddPoint(p);
}

void WFSLayer::addGmlPoint(const QString& coordinates, gis::TGIS_Shape& shape) const {
    const QList<QStringView> n = numbersOf(coordinates);
    // Unlike a position list, where an odd last number is dropped, a point with fewer than two
    // numbers is an error. A third number, such as a height, is ignored.
    if (n.size() < 2)
        throw EConvertError(QStringLiteral("Position GML incomplète : ") + coordinates);
    const double a = coordinate(n.at(0));
    const double b = coordinate(n.at(1));
    shape.AddPart();
    shape.AddPoint3D(reverseOrder ? b : a, reverseOrder ? a : b, 0, 0);
}

// Adds the features of one response to the layer and returns how many shapes were made. Conversion
// errors are thrown while shapes are being added, so a failure at that stage leaves the earlier
// ones in the layer; getLayer then returns null.
int WFSLayer::readFeatures(const QString& response, gis::TGIS_LayerVector& layer) {
    const QString sane = sanitisedName();
    QString text = response;
    // A name such as "zone a/b" would break the XML as an element name, so it is replaced in the
    // raw text before parsing. This precedes encodeAccents because theLayerName is in its
    // unencoded form.
    if (sane != theLayerName)
        text.replace(theLayerName, sane, Qt::CaseInsensitive);
    text = encodeAccents(text);
    const QString typeName = theNameSpace.isEmpty() ? sane : theNameSpace + QLatin1Char(':') + sane;
    const QString geomElement =
        theNameSpace.isEmpty() ? thegeomName : theNameSpace + QLatin1Char(':') + thegeomName;
    const QString prefix = theNameSpace + QLatin1Char(':');
    const std::function<int(const QString&)> fieldOf = [&](const QString& element) {
        // "topp:NOM" is looked up as "NOM", ignoring case, and gives its position in lstFields, or
        // -1 when the field is not kept.
        QString name = decodeAccents(element);
        if (!theNameSpace.isEmpty())
            name.remove(prefix, Qt::CaseInsensitive);
        for (qsizetype i = 0; i < lstFieldsName.size(); ++i)
            if (lstFieldsName.at(i).compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    };
    // The whole page is read before any shape is made: unreadable XML leaves the layer as it was.
    int members = 0;
    const std::vector<GmlFeature> features =
        GmlPageReader(text, typeName, geomElement, fieldOf).read(&members);
    WriteToLog(QStringLiteral("<getLayer> Entites trouvees =") + QString::number(members));
    // The layer's field of each kept field, found once.
    std::vector<int> layerField;
    // Parallel to lstFields; a negative entry marks a field the layer does not have.
    for (const TField& f : lstFields)
        layerField.push_back(layer.FindField(f.getFieldName()));
    int read = 0;
    for (const GmlFeature& feature : features) {
        gis::TGIS_Shape* shape = nullptr;
        switch (feature.kind) {
        case GmlFeature::Polygon:
            shape = layer.CreateShape(gis::gisShapeTypePolygon);
            for (const GmlPart& part : feature.parts)
                addGmlPosList(part.coordinates, *shape, part.interior);
            // Holes and separate polygons arrive as plain parts, so a shape with several goes
            // through FixShape, whose result replaces the geometry when there is one. A single
            // ring stays as read.
            if (shape->GetNumParts() > 1)
                if (auto fixed = gis::TGIS_Topology().FixShape(*shape))
                    shape->CopyGeometry(*fixed);
            break;
        case GmlFeature::Arc:
            shape = layer.CreateShape(gis::gisShapeTypeArc);
            for (const GmlPart& part : feature.parts)
                addGmlPosList(part.coordinates, *shape, false);
            break;
        case GmlFeature::Point:
            shape = layer.CreateShape(gis::gisShapeTypePoint);
            for (const GmlPart& part : feature.parts)
                addGmlPoint(part.coordinates, *shape);
            break;
        case GmlFeature::None:
            break;
        }
        // A feature without a known geometry is dropped with its values and is not counted.
        if (!shape)
            continue;
        ++read;
        for (const auto& [at, raw] : feature.values) {
            const TField& f = lstFields.at(at);
            const QString value = decodeAccents(raw);
            QVariant v;
            switch (f.getFieldType()) {
            case gis::gisFieldTypeNumber: {
                bool ok = false;
                // An integer field must hold a whole number: "12.5" or an empty text throws and
                // ends the reading of the layer.
                const qint64 n = value.trimmed().toLongLong(&ok);
                if (!ok)
                    throw EConvertError(QStringLiteral("'") + value +
                                        QStringLiteral("' n'est pas une valeur entière correcte"));
                v = n;
                break;
            }
            case gis::gisFieldTypeFloat:
                // Accepts a decimal comma as well as a point, as the coordinates do.
                v = strToFloatAnySep(value);
                break;
            default:
                v = value;
            }
            if (layerField[size_t(at)] >= 0)
                shape->SetFieldAt(layerField[size_t(at)], v);
            else
                shape->SetField(f.getFieldName(), v); // raises the missing-field error
        }
    }
    return read;
}

std::shared_ptr<gis::TGIS_LayerVector> WFSLayer::getLayer(const gis::TGIS_Extent& extent,
                                                          gis::TGIS_ViewerWnd* GIS,
                                                          const QString& layerName) {
    // Once a layer is kept in memory, calls are answered from it without the server, and only here
    // does extent play a part; a download brings the whole layer.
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
            // The reduced lists replace the full ones and stay until initLayer or
            // setTypeForReading fills them again, so widening the authorized list later does not
            // bring fields back. Both are replaced together to stay parallel.
            lstFields = kept;
            lstFieldsName = keptNames;
        }
        auto layer = makeReaderLayer(GIS, withoutNamespace(layerName), lstFields);
        layer->Params().Area.OutlineColor = Qt::black;
        layer->Params().Area.OutlineWidth = -1;
        layer->Params().Area.OutlineStyle = gis::gisPsSolid;
        layer->Params().Area.Pattern = gis::gisBsSolid;
        // toInt is used only on a code made of digits; an empty one leaves the layer without a
        // coordinate system from here.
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
            // The count decides how many pages are fetched, so an answer without it ends the call
            // rather than loading part of the layer.
            if (!fc || !fc->hasAttribute(QStringLiteral("numberOfFeatures")))
                throw Exception(QStringLiteral("numberOfFeatures absent"));
            const QString n = fc->attribute(QStringLiteral("numberOfFeatures"));
            WriteToLog(QStringLiteral("<getLayer> GetFeature numberOfFeatures=") + n);
            bool ok = false;
            const int count = n.trimmed().toInt(&ok);
            if (!ok)
                throw EConvertError(QStringLiteral("'") + n +
                                    QStringLiteral("' n'est pas une valeur entière correcte"));
            // This is the index of the last page, as the loop includes it. 2500 features by 1000
            // give 2, hence pages 0, 1 and 2; 2000 also give 2, and the last page is then empty.
            // 800 give 0, which means one request for everything.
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
        // Kept only once all pages have been read, so a failed download is never served later. It
        // is the same object the caller receives, so changes made to it show in later answers from
        // memory.
        if (withMemoryManagement)
            memoryLayer = layer;
        WriteToLog(QStringLiteral("<getLayer> Processing end"));
        return layer;
    } catch (const std::exception& e) {
        const QString m = failureText(e);
        WriteToLog(QStringLiteral("<getLayer>Erreur ") + m + QStringLiteral(" -->server response :") +
                   lastResponse_);
        // msgError is cleared by initLayer, not here, so success is told by the returned pointer
        // and not by an empty message.
        msgError = QStringLiteral("Error In UWFSLayer <getLayer>  :") + m;
        return nullptr;
    }
}

} // namespace qvcarto
