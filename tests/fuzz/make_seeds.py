#!/usr/bin/env python3
"""Makes the seed inputs of the fuzz targets in corpus/<target>/seed_*.

Seeds are cut small from real data: the bundled map a build made
(BUILD/Map Data), the map sources in data/, and ../shared/data beside the
checkout. Inputs of faults found stay in the corpus as fault_* files and are
not touched here.

    tests/fuzz/make_seeds.py [BUILD]      (BUILD defaults to build)
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

top = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
corpus = os.path.join(top, "tests", "fuzz", "corpus")
build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(top, "build"))
map_dir = os.path.join(build, "Map Data")
sources = os.path.join(top, "data")
shared = os.path.join(top, "..", "shared", "data")


def read(path, n=None):
    with open(path, "rb") as f:
        return f.read() if n is None else f.read(n)


def lines(path, n):
    with open(path, "rb") as f:
        return b"".join(f.readline() for _ in range(n))


def crlf(text):
    return text.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def seed(target, name, data):
    folder = os.path.join(corpus, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "seed_" + name), "wb") as f:
        f.write(data)


def piece(data):
    """A piece led by its 16-bit little-endian length."""
    return struct.pack("<H", len(data)) + data


def outlines(path, records, points):
    """The first records of an outline file, each cut to a few points."""
    data, out, at = read(path), b"", 0
    for _ in range(records):
        state, count = struct.unpack_from("<ii", data, at)
        keep = min(count, points)
        out += struct.pack("<ii", state, keep) + data[at + 8:at + 8 + 8 * keep]
        at += 8 + 8 * count
    return out


def main():
    # Street layers: chunk byte, view byte, then records of a layer file.
    for layer, n in ((1, 2406), (3, 3000), (4, 4000), (7, 877)):
        seed("layer_streets", "TigerA%d" % layer, b"\x06\x00" + read(os.path.join(map_dir, "TigerA%d.binary" % layer), n))
    seed("layer_streets", "TigerA4_small_view", b"\x3c\x01" + struct.pack("<iHH", 36000, 4000, 32768) +
         read(os.path.join(map_dir, "TigerA4.binary"), 3000))
    seed("county_index", "bundled", b"\x06" + read(os.path.join(map_dir, "County.index")))
    seed("points_binary", "bundled", b"\x06" + read(os.path.join(map_dir, "Points.binary")))
    seed("state_outline", "low_detail", b"\x3c" + outlines(os.path.join(map_dir, "States Low Detail.binary"), 3, 40))
    seed("state_outline", "high_detail", b"\x06" + outlines(os.path.join(map_dir, "States High Detail.binary"), 2, 60))

    trail = lines(os.path.join(sources, "trail_washington_dc.csv"), 12)
    seed("trail_file", "washington_dc", trail)
    seed("trail_file", "lf_lines", trail.replace(b"\r\n", b"\n"))

    streets = (b"04000376219045Rock Creek Pkwy\r\n-77049599,38925511\r\n-77049399,38925111\r\n-77048699,38924311\r\n"
               b"01000276236529I 66\r\n-77109100,38941510\r\n-77108300,38940410\r\n")
    waypoints = b"  38899982, -77042754,White House\r\n  38889484, -77035278\r\n -38889484,  77035278,far away\r\n"
    seed("exchange_import", "place_dat", b"\x00" + streets)
    seed("exchange_import", "waypoint_dat", b"\x01" + waypoints)
    seed("upload_files", "place_dat", b"\x00" + streets)
    seed("upload_files", "waypoint_dat", b"\x01" + waypoints)

    header = struct.pack("<H", 2) + b"\x00" * 11 + struct.pack("<H", 7) + b"\x00" * 2
    seed("users_dat", "two_users", b"\x00" + header + b"\x05first\x06Joanne\x00\x06second\x05Pablo\x01")
    seed("users_dat", "built", b"\x01\x07\x00\x02" + piece(b"first") + piece(b"Joanne") + b"\x00" +
         piece(b"second") + piece(b"Pablo") + b"\x01")

    for log in ("garmin48.log", "bt-q818.log", "magellan315.log"):
        seed("nmea", log.replace(".log", ""), b"\x03\x01\x10\x40" + crlf(read(os.path.join(shared, "nmea", log), 3000)))
    seed("nmea", "handheld_points", b"\x00" + b"*41414938,-81861397,0,14,3,22,12,17,1998\r\n*1,2\r\n")

    rt1 = lines(os.path.join(shared, "tiger", "11001", "TGR11001.RT1"), 40)
    rt2 = lines(os.path.join(shared, "tiger", "11001", "TGR11001.RT2"), 40)
    seed("tiger_county", "dc_first_chains", piece(rt1) + rt2)
    edges_seed()

    seed("boundary_text", "state", b"\x00" + piece(lines(os.path.join(sources, "state.are"), 4)) +
         lines(os.path.join(sources, "state.geo"), 40))
    seed("boundary_text", "county", b"\x01" + piece(lines(os.path.join(sources, "county.are"), 6)) +
         lines(os.path.join(sources, "county.geo"), 60))
    seed("boundary_text", "places", b"\x02" + lines(os.path.join(sources, "Points with Population.txt"), 20) +
         b"P         11 -77036370  38895110 601723Washington                         \r\n")

    for name in ("cototestmarker.pdb", "geoniche.pdb", "magnav.pdb", "gpilots.pdb", "txt2pdbdoc-sample.pdb"):
        seed("palm_database", name.replace(".pdb", ""), read(os.path.join(shared, "palm", name)))

    addresses = address_cut(os.path.join(map_dir, "Addresses.binary"))
    seed("address_file", "bundled_chains_of_each_kind", addresses)

    kinds = ["TigerA1.binary", "TigerA4.binary", "TigerA7.binary", "County.index", "Points.binary",
             "States Low Detail.binary", "States High Detail.binary", "Addresses.binary"]
    for k, name in enumerate(kinds):
        if name.startswith("States"):
            data = outlines(os.path.join(map_dir, name), 2, 30)
        elif name == "Addresses.binary":
            data = addresses
        else:
            data = read(os.path.join(map_dir, name), 2000)
        seed("prep_info", name.replace(" ", "_").replace(".", "_"), bytes([k]) + data)

    gpx_seeds()
    gpsd_seeds()


def address_cut(path):
    """A whole address table of a few chains of the bundled one: the first
    of each county, of several ranges a side, with alternate names and with
    numbers kept as text, with only the names, places and texts they use."""
    data = read(path)
    n_texts, n_bytes, n_streets, n_places, n_chains, n_alternates, n_ranges, n_points = \
        struct.unpack_from("<8I", data, 12)
    at = 44
    lengths = struct.unpack_from("<%dI" % n_texts, data, at)
    at += 4 * n_texts
    texts, o = [], at
    for n in lengths:
        texts.append(data[o:o + n])
        o += n
    at += n_bytes
    streets = [struct.unpack_from("<4I", data, at + 16 * i) for i in range(n_streets)]
    at += 16 * n_streets
    places = [struct.unpack_from("<BII", data, at + 9 * i) for i in range(n_places)]
    at += 9 * n_places
    chains = [list(struct.unpack_from("<iBHIIIHIHH", data, at + 29 * i)) for i in range(n_chains)]
    at += 29 * n_chains
    alternates = struct.unpack_from("<%dI" % n_alternates, data, at)
    at += 4 * n_alternates
    ranges = [list(struct.unpack_from("<IIIBBB", data, at + 15 * i)) for i in range(n_ranges)]
    at += 15 * n_ranges
    points = [data[at + 8 * i:at + 8 * i + 8] for i in range(n_points)]

    # Where each chain's parts begin.
    firsts, a, p, r = [], 0, 0, 0
    for c in chains:
        firsts.append((a, p, r))
        a, p, r = a + c[6], p + c[7], r + c[8] + c[9]
    # Up to three chains of each kind, in table order.
    kinds = {}
    for k, c in enumerate(chains):
        a, p, r = firsts[k]
        for kind, has in (((c[1], c[2]), True), ("alternates", c[6] > 0), ("several", c[8] > 1 or c[9] > 1),
                          ("text", any(x[3] for x in ranges[r:r + c[8] + c[9]]))):
            if has and len(kinds.setdefault(kind, [])) < (1 if isinstance(kind, tuple) else 3):
                kinds[kind].append(k)
    wanted = sorted(set(k for ks in kinds.values() for k in ks))

    new_texts, text_ids, new_streets, street_ids, new_places, place_ids = [b""], {b"": 0}, [], {}, [], {}
    def text(i):
        if texts[i] not in text_ids:
            text_ids[texts[i]] = len(new_texts)
            new_texts.append(texts[i])
        return text_ids[texts[i]]
    def street(i):
        key = tuple(text(t) for t in streets[i])
        if key not in street_ids:
            street_ids[key] = len(new_streets)
            new_streets.append(key)
        return street_ids[key]
    def place(i):
        if i == 0xFFFFFFFF:
            return i
        key = (places[i][0], places[i][1], text(places[i][2]))
        if key not in place_ids:
            place_ids[key] = len(new_places)
            new_places.append(key)
        return place_ids[key]
    out_chains, out_alternates, out_ranges, out_points = b"", b"", b"", b""
    for k in wanted:
        c = chains[k]
        a, p, r = firsts[k]
        c[3], c[4], c[5] = street(c[3]), place(c[4]), place(c[5])
        out_chains += struct.pack("<iBHIIIHIHH", *c)
        out_alternates += b"".join(struct.pack("<I", street(s)) for s in alternates[a:a + c[6]])
        out_points += b"".join(points[p:p + c[7]])
        for x in ranges[r:r + c[8] + c[9]]:
            x = list(x)
            if x[3] & 1:
                x[0] = text(x[0])
            if x[3] & 2:
                x[1] = text(x[1])
            out_ranges += struct.pack("<IIIBBB", *x)
    blob = b"".join(new_texts)
    header = data[:12] + struct.pack("<8I", len(new_texts), len(blob), len(new_streets), len(new_places),
                                     len(wanted), len(out_alternates) // 4, len(out_ranges) // 15,
                                     len(out_points) // 8)
    return (header + b"".join(struct.pack("<I", len(t)) for t in new_texts) + blob +
            b"".join(struct.pack("<4I", *s) for s in new_streets) +
            b"".join(struct.pack("<BII", *pl) for pl in new_places) + out_chains + out_alternates + out_ranges +
            out_points)


def edges_seed():
    # The first 30 edges of the real county, cut out with GDAL's ogr2ogr.
    source = os.path.join(shared, "tiger-edges", "37143", "tl_2020_37143_edges.shp")
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "cut.shp")
        subprocess.run(["ogr2ogr", "-q", "-limit", "30", out, source], check=True)
        parts = [read(os.path.join(folder, "cut" + e)) for e in (".shp", ".shx", ".dbf")]
    seed("edges_county", "perquimans_first_edges", piece(parts[0]) + piece(parts[1]) + parts[2])


def gpx_seeds():
    """GPX as gpsbabel writes it from a receiver log, and small documents
    that use what XML allows around the GPX elements."""
    if shutil.which("gpsbabel"):
        log = crlf(read(os.path.join(shared, "nmea", "garmin48.log"), 2500))
        gpx = subprocess.run(["gpsbabel", "-i", "nmea", "-f", "-", "-o", "gpx", "-F", "-"], input=log,
                             capture_output=True, check=True).stdout
        # gpsbabel stamps the file with the time it was made; a fixed one
        # keeps the seed the same each time it is made.
        gpx = re.sub(rb"<time>[^<]*</time>", b"<time>2026-04-12T08:00:00Z</time>", gpx, count=1)
        seed("gpx_read", "gpsbabel_garmin48", gpx)
    seed("gpx_read", "everything", b"""<?xml version='1.0' encoding='utf-8' standalone='no'?>
<!-- exported --><?app settings="1"?>
<gpx version="1.1" creator="t" xmlns="http://www.topografix.com/GPX/1/1" xmlns:x='urn:x'>
 <metadata><name>A &amp; B</name><time>2026-04-12T08:00:00Z</time></metadata>
 <wpt lat=' 38.8977' lon="-77.0365"><name>Caf&#xE9; &lt;1&gt;</name><desc><![CDATA[a <b> c]]></desc></wpt>
 <wpt lat="1" lon="2"><time>2026-04-12T09:00:00+02:00</time><desc>Desc&#10;two</desc></wpt>
 <rte><rtept lat="1.5" lon="2.5"><name>r</name></rtept></rte>
 <trk><trkseg>
  <trkpt lat="38.9000004" lon="-77.0000006"><time>2026-04-12T09:00:00.5Z</time>
   <extensions><x:speed>3</x:speed></extensions></trkpt>
  <g:trkpt xmlns:g="http://www.topografix.com/GPX/1/1" lat="1" lon="1"/>
  <trkpt lat="2" lon="2" xmlns="urn:other"><time>x</time></trkpt>
 </trkseg></trk>
</gpx>
<!-- end -->
""")
    seed("gpx_read", "gpx_1_0_crlf_bom", b"\xef\xbb\xbf" + crlf(b"""<?xml version="1.0"?>
<gpx version="1.0" xmlns="http://www.topografix.com/GPX/1/0"><time>2026-04-12T08:00:00Z</time>
<trk><trkseg><trkpt lat="5" lon="6"/><trkpt lat="-5" lon="-6"><time>2026-04-12T08:00:01Z</time></trkpt></trkseg></trk>
</gpx>
"""))


def gpsd_seeds():
    """Reports of every class gpsd sends, read in pieces of 17 bytes, once;
    and a fix cut in two by a line too long, read 40 times."""
    reports = b"\n".join([
        b'{"class":"VERSION","release":"3.22","rev":"3.22","proto_major":3,"proto_minor":14}',
        b'{"class":"DEVICES","devices":[{"class":"DEVICE","path":"/dev/ttyUSB0","driver":"NMEA0183","bps":4800}]}',
        b'{"class":"WATCH","enable":true,"json":true,"nmea":false}',
        b'{"class":"TPV","device":"/dev/ttyUSB0","mode":1}',
        b'{"class":"TPV","device":"/dev/ttyUSB0","mode":2,"lat":38.8977,"lon":-77.0365}',
        b'{"class":"TPV","mode":3,"time":"2026-04-12T09:00:00.000Z","lat":-45.4576333,"lon":167.15275,"alt":20.0}',
        b'{"class":"SKY","satellites":[{"PRN":5,"el":45,"az":120,"ss":40,"used":true}]}',
        b'{"class":"GST","time":"2026-04-12T09:00:00.000Z","rms":1.2}',
        b'{"class":"ATT","heading":10.5}',
        b'{"class":"PPS","real_sec":1775984400,"real_nsec":0}',
        b'{"class":"TOF","real_sec":1775984400}',
        b'{"class":"POLL","time":"2026-04-12T09:00:00.000Z","active":1,"tpv":[],"sky":[]}',
        b'{"class":"ERROR","message":"unrecognized request"}',
        b'$GPGGA,090000,3853.862,N,07702.190,W,1,05,1.5,20.0,M,,,,*47',
    ]) + b"\r\n"
    seed("gpsd_lines", "every_class", b"\x01\x00" + reports)
    seed("gpsd_lines", "long_line", b"\xff\x27" + b'{"class":"TPV","mode":3,"lat":1,"lon":2}\n' + b"x" * 2000)


main()
