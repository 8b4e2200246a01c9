#!/usr/bin/env python3
"""Puts the real state line of a TIGER/Line county into the state boundary
files: the county's chains whose left and right state codes differ (in a
county file the side outside the county is blank) replace the arcs of the
state boundary geometry that border the county's state, so the outlines
follow the line at street-level detail.

Each chain is turned so that the county's state lies on its left, chains
that meet end to start are put together, the result is cut where the old
arcs met (where the neighbouring state changes), and each piece takes the
areas of the old arc nearest to it. The other states' arcs stay as they
are. Each chain is written as a boundary line of its own, so that the
thinned low-detail outlines keep every point where chains meet.

usage: tiger_state_line.py COUNTY.RT1 STATE.ARE STATE.GEO

The shape points are read from the .RT2 beside the .RT1. STATE.GEO is
rewritten in place; it must be the geometry of STATE.ARE as
convert_sources.py writes it (update.sh runs both).
"""
import math
import os
import sys

MAX_POINTS = 999


def columns(line, first, last):
    """The text of 1-based inclusive columns."""
    return line[first - 1:last].strip()


def read_area_codes(path):
    codes = {}
    for line in open(path, newline="").read().split("\r\n"):
        if len(line) >= 33:
            codes[int(line[13:23])] = int(line[23:33])
    return codes


def read_arcs(path):
    """(left area, right area, points) of every boundary line of a .geo file."""
    lines = open(path, newline="").read().split("\r\n")
    arcs = []
    i = 0
    while i < len(lines) and len(lines[i]) >= 46:
        header = lines[i]
        left, right, count = int(header[23:33]), int(header[33:43]), int(header[43:46])
        i += 1
        points = []
        while len(points) < count:
            line = lines[i]
            i += 1
            for k in range(0, len(line), 20):
                field = line[k:k + 20]
                if field.strip():
                    points.append((int(field[:10]), int(field[10:20])))
        arcs.append((left, right, points))
    return arcs


def write_arcs(path, arcs):
    lines = 0
    with open(path, "w", newline="") as out:
        for left, right, points in arcs:
            # Pieces share their end points, so the joining puts them together again.
            start = 0
            while True:
                piece = points[start:start + MAX_POINTS]
                lines += 1
                out.write(f"{lines:>10}{'':13}{left:>10}{right:>10}{len(piece):>3}".ljust(46) + "\r\n")
                for i in range(0, len(piece), 4):
                    out.write("".join(f"{x:<10}{y:<10}" for x, y in piece[i:i + 4]) + "\r\n")
                if start + MAX_POINTS >= len(points):
                    break
                start += MAX_POINTS - 1
    return lines


def shape_file(rt1):
    base, ext = os.path.splitext(rt1)
    for candidate in (base + ext[:-1] + "2", base + ".RT2", base + ".rt2"):
        if os.path.exists(candidate):
            return candidate
    return None


def read_state_line_chains(rt1):
    """(inside state, points with that state on the left) of every chain
    whose two sides lie in different states."""
    shapes = {}
    rt2 = shape_file(rt1)
    if rt2:
        for line in open(rt2, newline="").read().splitlines():
            if len(line) < 208 or line[0] != "2":
                continue
            tlid, sequence = int(columns(line, 6, 15)), int(columns(line, 16, 18))
            points = []
            for k in range(10):
                x, y = int(line[18 + 19 * k:28 + 19 * k]), int(line[28 + 19 * k:37 + 19 * k])
                if x == 0 and y == 0:
                    break
                points.append((x, y))
            shapes.setdefault(tlid, []).append((sequence, points))
    chains = []
    for line in open(rt1, newline="").read().splitlines():
        if len(line) < 228 or line[0] != "1":
            continue
        left, right = columns(line, 131, 132), columns(line, 133, 134)
        if left == right:
            continue
        tlid = int(columns(line, 6, 15))
        points = [(int(columns(line, 191, 200)), int(columns(line, 201, 209)))]
        for _, shape in sorted(shapes.get(tlid, [])):
            points += shape
        points.append((int(columns(line, 210, 219)), int(columns(line, 220, 228))))
        inside = int(left or right)
        if not left:
            points.reverse()
        chains.append((inside, points))
    return chains


def distance(point, arc):
    """Distance in degrees (east-west scaled by the latitude) from a point
    to a polyline."""
    px, py = point
    scale = math.cos(math.radians(py / 1e6))
    best = math.inf
    for (ax, ay), (bx, by) in zip(arc, arc[1:] or arc):
        ax, bx, qx = ax * scale, bx * scale, px * scale
        dx, dy = bx - ax, by - ay
        length = dx * dx + dy * dy
        t = 0.0 if length == 0 else max(0.0, min(1.0, ((qx - ax) * dx + (py - ay) * dy) / length))
        best = min(best, math.hypot(qx - (ax + t * dx), py - (ay + t * dy)))
    return best


def joined_lines(chains):
    """The chains put together where one ends and the next starts: rings,
    or lines where the state line leaves the county."""
    starting = {}
    for index, points in enumerate(chains):
        starting.setdefault(points[0], []).append(index)
    ends = {points[-1] for points in chains}
    used = [False] * len(chains)
    lines = []
    # Open lines first from where no chain ends; what is left are rings.
    order = sorted(range(len(chains)), key=lambda i: (chains[i][0] in ends, i))
    for first in order:
        if used[first]:
            continue
        used[first] = True
        points = list(chains[first])
        while True:
            following = [i for i in starting.get(points[-1], []) if not used[i]]
            if not following:
                break
            used[following[0]] = True
            points += chains[following[0]][1:]
        lines.append(points)
    return lines


def split_at_junctions(lines, junctions):
    """The lines cut at the points nearest to the junctions of the old arcs,
    where the neighbouring state changes."""
    cuts = [set() for _ in lines]
    for junction in junctions:
        line, vertex = min(((l, v) for l, points in enumerate(lines) for v in range(len(points))),
                           key=lambda lv: distance(junction, [lines[lv[0]][lv[1]]]))
        cuts[line].add(vertex)
    pieces = []
    for points, cut in zip(lines, cuts):
        if points[0] == points[-1] and cut:
            # A ring starts at its first cut.
            first = min(cut)
            points = points[first:-1] + points[:first + 1]
            cut = {(v - first) % (len(points) - 1) for v in cut} | {len(points) - 1}
        cut = sorted(cut | {0, len(points) - 1})
        pieces += [points[a:b + 1] for a, b in zip(cut, cut[1:]) if b > a]
    return pieces


def mean_distance(points, arc):
    step = max(1, len(points) // 50)
    sample = points[::step]
    return sum(distance(p, arc) for p in sample) / len(sample)


def one_arc_per_chain(lines, chains):
    """The lines as one boundary line per chain, every other one turned
    round. Low detail keeps the end points of each outline and thins the
    rest by a rule that leaves almost nothing of TIGER/Line coordinates
    (mostly multiples of 100), so the joining must not put the chains back
    into one long outline: turned this way, no line starts where another
    ends. The drawn outline is the same."""
    nodes = {points[0] for _, points in chains} | {points[-1] for _, points in chains}
    arcs = []
    for inside, outside, points in lines:
        start = 0
        for i in range(1, len(points)):
            if points[i] in nodes or i == len(points) - 1:
                piece = points[start:i + 1]
                arcs.append((inside, outside, piece if len(arcs) % 2 == 0 else piece[::-1]))
                start = i
    return arcs


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    rt1, are_path, geo_path = sys.argv[1:]
    codes = read_area_codes(are_path)
    chains = read_state_line_chains(rt1)
    if not chains:
        sys.exit(f"{rt1}: no chain between two states")
    state = chains[0][0]
    inside_areas = {area for area, code in codes.items() if code == state}
    kept, replaced = [], []
    for arc in read_arcs(geo_path):
        left, right, points = arc
        if left in inside_areas:
            replaced.append((left, right, points))
        elif right in inside_areas:
            replaced.append((right, left, points))
        else:
            kept.append(arc)
    if not replaced:
        sys.exit(f"{geo_path}: no arc borders state {state}")
    # Where the old arcs meet, the neighbour changes; each piece of the new
    # line between such points takes the areas of the old arc nearest to it.
    junctions = {arc[2][0] for arc in replaced} | {arc[2][-1] for arc in replaced}
    lines = []
    for piece in split_at_junctions(joined_lines([points for _, points in chains]), junctions):
        inside, outside, _ = min(replaced, key=lambda arc: mean_distance(piece, arc[2]))
        if lines and lines[-1][:2] == (inside, outside) and lines[-1][2][-1] == piece[0]:
            lines[-1][2].extend(piece[1:])
        else:
            lines.append((inside, outside, list(piece)))
    written = write_arcs(geo_path, kept + one_arc_per_chain(lines, chains))
    print(f"state {state}: {len(replaced)} arcs replaced by {len(chains)} chains in {len(lines)} lines; "
          f"{written} boundary lines in {geo_path}")


if __name__ == "__main__":
    main()
