#!/usr/bin/env python3
"""A small HTTPS server of web map services for the tests and the demo.

It makes a throw-away certificate authority and a server certificate in --dir (openssl
command line), listens on 127.0.0.1, prints "PORT <n>" and serves:
  /wfs   WFS 1.1.0 capabilities, a type description, hit counts and GML pages of square plots
         (or of the features read from --features-file, one GML feature element per line)
  /wms   WMS GetMap: a PNG of the asked size, one colour
  /wmts  WMTS capabilities (Web Mercator set "PM") and 256-pixel PNG tiles in a checkerboard
Every request line goes to <dir>/requests.log.
"""
import argparse
import http.server
import os
import socket
import ssl
import struct
import subprocess
import sys
import threading
import urllib.parse
import zlib


def make_certificates(folder, san):
    ca_key = os.path.join(folder, "ca.key")
    ca_pem = os.path.join(folder, "ca.pem")
    key = os.path.join(folder, "server.key")
    csr = os.path.join(folder, "server.csr")
    crt = os.path.join(folder, "server.pem")
    ext = os.path.join(folder, "server.ext")
    run = lambda *a: subprocess.run(list(a), check=True, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
    run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", ca_key,
        "-out", ca_pem, "-days", "2", "-subj", "/CN=Kalmora test CA")
    run("openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", csr,
        "-subj", "/CN=kalmora-test-server")
    with open(ext, "w") as f:
        f.write("subjectAltName=%s\nbasicConstraints=CA:FALSE\n" % san)
    run("openssl", "x509", "-req", "-in", csr, "-CA", ca_pem, "-CAkey", ca_key,
        "-CAcreateserial", "-out", crt, "-days", "2", "-extfile", ext)
    return crt, key


def png(width, height, rgb, grid=0):
    row = b"\x00" + bytes(rgb) * width
    if grid:  # darker lines every grid pixels
        line = bytes(max(0, c - 40) for c in rgb)
        cells = (line + bytes(rgb) * (grid - 1)) * (width // grid + 1)
        crossed = b"\x00" + cells[:3 * width]
        full = b"\x00" + line * width
        raw = b"".join(full if y % grid == grid - 1 else crossed for y in range(height))
    else:
        raw = row * height
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(
            ">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 1)) + chunk(b"IEND", b""))


WFS_CAPS = """<?xml version="1.0" encoding="UTF-8"?>
<wfs:WFS_Capabilities version="1.1.0" xmlns:wfs="http://www.opengis.net/wfs"
  xmlns:ows="http://www.opengis.net/ows" xmlns:cim="http://kalmora.test/cim">
<ows:ServiceIdentification><ows:Title>Service de test</ows:Title></ows:ServiceIdentification>
<wfs:FeatureTypeList>
 <wfs:FeatureType><wfs:Name>cim:parcelles</wfs:Name><wfs:Title>Parcelles</wfs:Title>
  <wfs:DefaultSRS>urn:ogc:def:crs:EPSG::2154</wfs:DefaultSRS>
  <ows:WGS84BoundingBox><ows:LowerCorner>-5 41</ows:LowerCorner><ows:UpperCorner>10 51</ows:UpperCorner></ows:WGS84BoundingBox></wfs:FeatureType>
 <wfs:FeatureType><wfs:Name>cim:bati-2019</wfs:Name><wfs:Title>Bati</wfs:Title>
  <wfs:DefaultSRS>urn:ogc:def:crs:EPSG::2154</wfs:DefaultSRS>
  <ows:WGS84BoundingBox><ows:LowerCorner>-5 41</ows:LowerCorner><ows:UpperCorner>10 51</ows:UpperCorner></ows:WGS84BoundingBox></wfs:FeatureType>
 <wfs:FeatureType><wfs:Name>cim:utm</wfs:Name><wfs:Title>UTM</wfs:Title>
  <wfs:DefaultSRS>urn:ogc:def:crs:EPSG::32631</wfs:DefaultSRS>
  <ows:WGS84BoundingBox><ows:LowerCorner>0 41</ows:LowerCorner><ows:UpperCorner>6 51</ows:UpperCorner></ows:WGS84BoundingBox></wfs:FeatureType>
</wfs:FeatureTypeList>
</wfs:WFS_Capabilities>
"""

WFS_DESCRIBE = """<?xml version="1.0" encoding="UTF-8"?>
<xsd:schema xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:gml="http://www.opengis.net/gml"
  xmlns:cim="http://kalmora.test/cim" targetNamespace="http://kalmora.test/cim" elementFormDefault="qualified">
<xsd:import namespace="http://www.opengis.net/gml" schemaLocation="http://schemas.opengis.net/gml/3.1.1/base/gml.xsd"/>
<xsd:complexType name="%(type)sType"><xsd:complexContent><xsd:extension base="gml:AbstractFeatureType"><xsd:sequence>
 <xsd:element name="NOM" minOccurs="0"><xsd:simpleType><xsd:restriction base="xsd:string"><xsd:maxLength value="40"/></xsd:restriction></xsd:simpleType></xsd:element>
 <xsd:element name="NUM_EMPL" type="xsd:int" minOccurs="0"/>
 <xsd:element name="SURFACE" type="xsd:double" minOccurs="0"/>
 <xsd:element name="ALL\u00c9E" type="xsd:string" minOccurs="0"/>
 <xsd:element name="the_geom" type="gml:MultiSurfacePropertyType" minOccurs="0"/>
</xsd:sequence></xsd:extension></xsd:complexContent></xsd:complexType>
<xsd:element name="%(type)s" type="cim:%(type)sType" substitutionGroup="gml:_Feature"/>
</xsd:schema>
"""

COLLECTION_HEAD = ('<?xml version="1.0" encoding="UTF-8"?>\n<wfs:FeatureCollection '
                   'xmlns:wfs="http://www.opengis.net/wfs" xmlns:gml="http://www.opengis.net/gml" '
                   'xmlns:cim="http://kalmora.test/cim"%s>\n')


def pos_list(points, reverse):
    return " ".join("%s %s" % ((y, x) if reverse else (x, y)) for x, y in points)


ORIGIN = [652000, 6861000]


def square_feature(i, element, reverse):
    x0 = ORIGIN[0] + 4 * (i % 250)
    y0 = ORIGIN[1] + 6 * (i // 250)
    outer = [(x0, y0), (x0, y0 + 3), (x0 + 2, y0 + 3), (x0 + 2, y0), (x0, y0)]
    rings = "<gml:exterior><gml:LinearRing><gml:posList>%s</gml:posList></gml:LinearRing></gml:exterior>" % pos_list(outer, reverse)
    if i == 0:  # a hole
        hole = [(x0 + 0.5, y0 + 0.5), (x0 + 1.5, y0 + 0.5), (x0 + 1.5, y0 + 2.5), (x0 + 0.5, y0 + 2.5), (x0 + 0.5, y0 + 0.5)]
        rings += "<gml:interior><gml:LinearRing><gml:posList>%s</gml:posList></gml:LinearRing></gml:interior>" % pos_list(hole, reverse)
    return ("<gml:featureMember><%s gml:id=\"f.%d\"><cim:NOM>Parcelle %d</cim:NOM><cim:NUM_EMPL>%d</cim:NUM_EMPL>"
            "<cim:SURFACE>%s</cim:SURFACE><cim:ALL\u00c9E>All\u00e9e %d</cim:ALL\u00c9E><cim:the_geom><gml:MultiSurface srsName=\"EPSG:2154\">"
            "<gml:surfaceMember><gml:Polygon>%s</gml:Polygon></gml:surfaceMember></gml:MultiSurface></cim:the_geom>"
            "</%s></gml:featureMember>\n") % (element, i, i, i, "6.5" if i % 2 else "6", i % 7, rings, element)


def wmts_caps(base):
    matrices = []
    scale = 559082264.0287178
    for z in range(0, 20):
        n = 2 ** z
        matrices.append("<TileMatrix><ows:Identifier>%d</ows:Identifier><ScaleDenominator>%r</ScaleDenominator>"
                        "<TopLeftCorner>-20037508.3427892 20037508.3427892</TopLeftCorner><TileWidth>256</TileWidth>"
                        "<TileHeight>256</TileHeight><MatrixWidth>%d</MatrixWidth><MatrixHeight>%d</MatrixHeight></TileMatrix>"
                        % (z, scale / n, n, n))
    bad = ("<TileMatrix><ows:Identifier>a</ows:Identifier><ScaleDenominator>1000</ScaleDenominator>"
           "<TopLeftCorner>0 0</TopLeftCorner><TileWidth>256</TileWidth><TileHeight>256</TileHeight>"
           "<MatrixWidth>1</MatrixWidth><MatrixHeight>1</MatrixHeight></TileMatrix>")
    return ("""<?xml version="1.0" encoding="UTF-8"?>
<Capabilities xmlns="http://www.opengis.net/wmts/1.0" xmlns:ows="http://www.opengis.net/ows/1.1"
  xmlns:xlink="http://www.w3.org/1999/xlink" version="1.0.0">
<ows:ServiceIdentification><ows:Title>Tuiles de test</ows:Title></ows:ServiceIdentification>
<ows:OperationsMetadata><ows:Operation name="GetTile"><ows:DCP><ows:HTTP><ows:Get xlink:href="%(base)s?">
<ows:Constraint name="GetEncoding"><ows:AllowedValues><ows:Value>KVP</ows:Value></ows:AllowedValues></ows:Constraint></ows:Get></ows:HTTP></ows:DCP></ows:Operation></ows:OperationsMetadata>
<Contents>
<Layer><ows:Title>Fond</ows:Title><ows:WGS84BoundingBox><ows:LowerCorner>-180 -85</ows:LowerCorner><ows:UpperCorner>180 85</ows:UpperCorner></ows:WGS84BoundingBox>
<ows:Identifier>FOND</ows:Identifier><Style isDefault="true"><ows:Identifier>default</ows:Identifier></Style>
<Format>image/png</Format><TileMatrixSetLink><TileMatrixSet>PM</TileMatrixSet></TileMatrixSetLink></Layer>
<TileMatrixSet><ows:Identifier>PM</ows:Identifier><ows:SupportedCRS>EPSG:3857</ows:SupportedCRS>%(m)s</TileMatrixSet>
<TileMatrixSet><ows:Identifier>BAD</ows:Identifier><ows:SupportedCRS>EPSG:3857</ows:SupportedCRS>%(bad)s</TileMatrixSet>
</Contents></Capabilities>
""" % {"base": base, "m": "".join(matrices), "bad": bad})


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def setup(self):
        super().setup()
        # Headers and body go out as separate writes: without this each answer waits for the
        # client's delayed acknowledgement.
        self.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

    def send(self, body, kind, status=200):
        if isinstance(body, str):
            body = body.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        srv = self.server
        with srv.lock:
            with open(os.path.join(srv.folder, "requests.log"), "a") as f:
                f.write(self.path + "\n")
        url = urllib.parse.urlsplit(self.path)
        q = {k.lower(): v for k, v in urllib.parse.parse_qsl(url.query, keep_blank_values=True)}
        req = q.get("request", "").lower()
        if url.path == "/wfs":
            return self.wfs(req, q)
        if url.path == "/text":
            return self.send("x" * int(q.get("n", "10")), "text/plain")
        if url.path == "/close":
            self.close_connection = True
            return
        if url.path == "/wms" and req == "getmap":
            w, h = int(q["width"]), int(q["height"])
            if w * h > 4096 * 4096:
                return self.send("trop grand", "text/plain", 400)
            return self.send(png(w, h, (200, 230, 200), 40), "image/png")
        if url.path == "/wmts":
            if req == "getcapabilities":
                return self.send(wmts_caps("https://127.0.0.1:%d/wmts" % srv.server_port), "text/xml")
            if req == "gettile":
                row, col = int(q["tilerow"]), int(q["tilecol"])
                colour = (230, 60, 60) if (row + col) % 2 == 0 else (60, 60, 230)
                if colour not in srv.tiles:
                    srv.tiles[colour] = png(256, 256, colour)
                return self.send(srv.tiles[colour], "image/png")
        self.send("introuvable", "text/plain", 404)

    def wfs(self, req, q):
        srv = self.server
        if req == "getcapabilities":
            return self.send(WFS_CAPS, "text/xml")
        type_name = q.get("typename", "")
        element = type_name.replace("-", "_")
        if req == "describefeaturetype":
            return self.send(WFS_DESCRIBE % {"type": element.split(":")[-1]}, "text/xml")
        if req == "getfeature":
            total = len(srv.features) if srv.features is not None else srv.count
            if q.get("resulttype") == "hits":
                return self.send(COLLECTION_HEAD % (' numberOfFeatures="%d"' % total) + "</wfs:FeatureCollection>\n", "text/xml")
            start = int(q.get("startindex", "0"))
            count = int(q["count"]) if "count" in q else total
            end = min(total, start + count)
            parts = [COLLECTION_HEAD % ""]
            for i in range(start, end):
                if srv.features is not None:
                    parts.append(srv.features[i])
                else:
                    parts.append(square_feature(i, element, srv.reverse))
            parts.append("</wfs:FeatureCollection>\n")
            return self.send("".join(parts), "text/xml")
        self.send("requête inconnue", "text/plain", 400)


def main():
    a = argparse.ArgumentParser()
    a.add_argument("--dir", required=True)
    a.add_argument("--features", type=int, default=3)
    a.add_argument("--features-file")
    a.add_argument("--reverse-axis", action="store_true")
    a.add_argument("--san", default="IP:127.0.0.1,DNS:localhost")
    a.add_argument("--port", type=int, default=0)
    a.add_argument("--origin", type=float, nargs=2, help="corner of the first square plot")
    args = a.parse_args()
    if args.origin:
        ORIGIN[:] = args.origin
    os.makedirs(args.dir, exist_ok=True)
    crt, key = make_certificates(args.dir, args.san)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    server.folder = args.dir
    server.count = args.features
    server.features = None
    if args.features_file:
        with open(args.features_file, encoding="utf-8") as f:
            server.features = [line for line in f if line.strip()]
    server.reverse = args.reverse_axis
    server.lock = threading.Lock()
    server.tiles = {}
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.minimum_version = ssl.TLSVersion.TLSv1_2
    ctx.load_cert_chain(crt, key)
    server.socket = ctx.wrap_socket(server.socket, server_side=True)
    print("PORT %d" % server.server_port, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
