#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws the convention diagrams of docs/images as SVG, from what the library prints.

    draw_diagrams.py FACTS_PROGRAM OUT_DIR          writes the diagrams into OUT_DIR
    draw_diagrams.py --check FACTS_PROGRAM OUT_DIR  fails if one in OUT_DIR differs

FACTS_PROGRAM is brindlecot_diagram_facts (tools/diagrams/diagram_facts.cpp), built with
the library; every number, heading and identifier drawn comes from its output. The SVG
is written as text by this script alone (plain Python 3, no third-party module), so the
same facts always give the same bytes. To regenerate after a change:

    cmake --build build/release --target diagrams
"""
import argparse
import math
import subprocess
import sys
from collections import namedtuple
from pathlib import Path

FONT = "DejaVu Sans, Verdana, Arial, sans-serif"
MONO = "DejaVu Sans Mono, Menlo, Consolas, monospace"

# One colour per meaning, the same in every diagram.
INK = "#1f2937"
MUTED = "#6b7280"
RULE = "#d1d5db"
PANEL = "#f3f4f6"
EAST = "#2563eb"  # x, east, the landblock x byte
EAST_FILL = "#dbeafe"
NORTH = "#15803d"  # y, north, the landblock y byte
NORTH_FILL = "#dcfce7"
CELL = "#c2410c"  # the cell word
CELL_FILL = "#ffedd5"
EXAMPLE = "#a21caf"  # the worked examples and headings
EXAMPLE_FILL = "#fae8ff"
NULL = "#9ca3af"

# The arrowheads, one per colour that arrows take.
ARROWS = {"ink": INK, "east": EAST, "north": NORTH, "example": EXAMPLE}


# --- the facts ------------------------------------------------------------------------

Heading = namedtuple("Heading", "dx dy value text")
Cell = namedtuple("Cell", "x y number")
Bit = namedtuple("Bit", "index field outdoor")
Rebucket = namedtuple("Rebucket", "id x y moved_id moved_x moved_y")


class Facts:
    """The facts program's lines, by kind."""

    def __init__(self, text):
        self.headings, self.cells, self.bits = [], [], []
        self.is_outdoor, self.neighbours, self.rebuckets = [], {}, []
        for line in text.splitlines():
            kind, *v = line.split()
            if kind == "heading_to":
                self.headings.append(Heading(float(v[0]), float(v[1]), float(v[2]), v[2]))
            elif kind == "identity_heading":
                self.identity_heading = float(v[0])
                self.identity_heading_text = v[0]
            elif kind == "landblock_length":
                self.landblock_length = float(v[0])
            elif kind == "cell_length":
                self.cell_length = float(v[0])
            elif kind == "cell":
                self.cells.append(Cell(float(v[0]), float(v[1]), int(v[2])))
            elif kind == "normalized":
                self.normalized = (int(v[0], 16), float(v[1]), float(v[2]), int(v[3], 16))
            elif kind == "bit":
                self.bits.append(Bit(int(v[0]), v[1], v[2] == "yes"))
            elif kind == "fields":
                self.example_id = int(v[0], 16)
                self.example_x, self.example_y = int(v[1]), int(v[2])
            elif kind == "first_indoor_cell":
                self.first_indoor_cell = int(v[0])
            elif kind == "is_outdoor":
                self.is_outdoor.append((int(v[0], 16), v[1] == "yes"))
            elif kind == "null":
                self.null = (int(v[0], 16), int(v[2], 16), v[4])
            elif kind == "neighbour":
                self.neighbours[(int(float(v[0])), int(float(v[1])))] = int(v[2], 16)
            elif kind == "rebucket":
                self.rebuckets.append(Rebucket(int(v[0], 16), float(v[1]), float(v[2]),
                                               int(v[3], 16), float(v[4]), float(v[5])))
            else:
                raise ValueError(f"unknown fact: {line}")


def read_facts(program):
    return Facts(subprocess.run([program], check=True, capture_output=True, text=True).stdout)


# --- SVG text -------------------------------------------------------------------------

def num(value):
    """A coordinate with at most two decimals and no trailing zeros."""
    text = f"{value:.2f}".rstrip("0").rstrip(".")
    return "0" if text == "-0" else text


def escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def hex_id(value):
    return f"0x{value:08X}"


def hex_cell(value, digits=2):
    return f"0x{value:0{digits}X}"


def unit_text(value):
    """A world length or coordinate as the facts program wrote it: 192, not 192.0."""
    return f"{value:g}".replace("-", "\u2212")


class Svg:
    def __init__(self, width, height, title, description):
        self.width, self.height = width, height
        self.title, self.description = title, description
        self.items = []

    def add(self, element):
        self.items.append(element)

    def line(self, x1, y1, x2, y2, colour=INK, width=1.5, dash=None, arrow=None):
        extra = f' stroke-dasharray="{dash}"' if dash else ""
        if arrow:
            extra += f' marker-end="url(#arrow-{arrow})"'
        self.add(f'<line x1="{num(x1)}" y1="{num(y1)}" x2="{num(x2)}" y2="{num(y2)}" '
                 f'stroke="{colour}" stroke-width="{num(width)}"{extra}/>')

    def rect(self, x, y, w, h, fill="none", stroke=None, width=1.0, radius=0):
        extra = f' stroke="{stroke}" stroke-width="{num(width)}"' if stroke else ""
        if radius:
            extra += f' rx="{num(radius)}"'
        self.add(f'<rect x="{num(x)}" y="{num(y)}" width="{num(w)}" height="{num(h)}" '
                 f'fill="{fill}"{extra}/>')

    def circle(self, x, y, r, fill="none", stroke=None, width=1.0):
        extra = f' stroke="{stroke}" stroke-width="{num(width)}"' if stroke else ""
        self.add(f'<circle cx="{num(x)}" cy="{num(y)}" r="{num(r)}" fill="{fill}"{extra}/>')

    def path(self, d, fill="none", stroke=INK, width=1.5, arrow=None):
        extra = f' marker-end="url(#arrow-{arrow})"' if arrow else ""
        self.add(f'<path d="{d}" fill="{fill}" stroke="{stroke}" stroke-width="{num(width)}"'
                 f' stroke-linejoin="round"{extra}/>')

    def text(self, x, y, content, size=15, colour=INK, anchor="start", bold=False,
             mono=False):
        """One line of text; `content` is a string or a list of (text, colour) runs."""
        runs = [(content, None)] if isinstance(content, str) else content
        spans = "".join(escape(t) if c is None else f'<tspan fill="{c}">{escape(t)}</tspan>'
                        for t, c in runs)
        weight = ' font-weight="bold"' if bold else ""
        family = MONO if mono else FONT
        self.add(f'<text x="{num(x)}" y="{num(y)}" font-family="{family}" '
                 f'font-size="{size}" fill="{colour}" text-anchor="{anchor}"{weight}>'
                 f'{spans}</text>')

    def heading(self, title, subtitle):
        self.text(32, 44, title, size=22, bold=True)
        self.text(32, 70, subtitle, size=15, colour=MUTED)

    def render(self):
        markers = "".join(
            f'<marker id="arrow-{name}" viewBox="0 0 10 10" refX="9" refY="5" '
            f'markerWidth="8" markerHeight="8" markerUnits="userSpaceOnUse" '
            f'orient="auto"><path d="M0,0 L10,5 L0,10 z" fill="{colour}"/></marker>'
            for name, colour in ARROWS.items())
        body = "\n".join(self.items)
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.width}" '
                f'height="{self.height}" viewBox="0 0 {self.width} {self.height}">\n'
                f"<title>{escape(self.title)}</title>\n"
                f"<desc>{escape(self.description)}</desc>\n"
                f"<defs>{markers}</defs>\n"
                f'<rect width="{self.width}" height="{self.height}" fill="#ffffff"/>\n'
                f"{body}\n</svg>\n")


# --- the heading compass --------------------------------------------------------------

def radians_text(value):
    """A heading as a multiple of pi/4 where it is one ("3π/2"), else its digits."""
    quarters = value / (math.pi / 4)
    if abs(quarters - round(quarters)) > 1e-5:
        return f"{value:g}"
    numerator, denominator = round(quarters), 4
    if numerator == 0:
        return "0"
    common = math.gcd(numerator, denominator)
    numerator, denominator = numerator // common, denominator // common
    text = ("" if numerator == 1 else str(numerator)) + "π"
    return text if denominator == 1 else f"{text}/{denominator}"


def direction_name(heading):
    if heading.dx == 0:
        return "north (+y)" if heading.dy > 0 else "south (\u2212y)"
    return "east (+x)" if heading.dx > 0 else "west (\u2212x)"


def draw_compass(facts):
    svg = Svg(940, 600, "The heading compass",
              "Headings in radians seen from above: 0 faces west, pi/2 north, pi east and "
              "3pi/2 south; the identity rotation faces north.")
    svg.heading("The heading compass", "Seen from above, north up. Radians; the library's headings "
                            "lie in [0, 2π).")
    cx, cy, r = 330, 330, 170

    def at(heading, radius):
        length = math.hypot(heading.dx, heading.dy)
        return cx + radius * heading.dx / length, cy - radius * heading.dy / length

    svg.circle(cx, cy, r, fill=PANEL, stroke=RULE, width=2)
    cardinals = [h for h in facts.headings if h.dx == 0 or h.dy == 0]
    diagonals = [h for h in facts.headings if h.dx != 0 and h.dy != 0]

    # The diagonals: ticks on the rim, their headings outside.
    for h in diagonals:
        svg.line(*at(h, r - 10), *at(h, r + 6), colour=MUTED, width=2)
        x, y = at(h, r + 26)
        svg.text(x, y + 5, radians_text(h.value), size=15, colour=EXAMPLE, anchor="middle")

    # The cardinals: spokes from p to targets q, with the direction and its heading.
    for h in cardinals:
        svg.line(cx, cy, *at(h, r - 8), colour=INK, width=1.5, arrow="ink")
        qx, qy = at(h, r)
        svg.circle(qx, qy, 5, fill=INK)
        x, y = at(h, r + 22)
        if h.dx == 0:
            top = y - 24 if h.dy > 0 else y + 6
            svg.text(x, top, direction_name(h), size=15, anchor="middle", colour=MUTED)
            svg.text(x, top + 22, radians_text(h.value), size=18, anchor="middle",
                     colour=EXAMPLE, bold=True)
        else:
            anchor = "start" if h.dx > 0 else "end"
            svg.text(x, y - 6, direction_name(h), size=15, anchor=anchor, colour=MUTED)
            svg.text(x, y + 16, radians_text(h.value), size=18, anchor=anchor,
                     colour=EXAMPLE, bold=True)

    # Which way headings grow: an arc from the smallest heading past the next one,
    # turned the way the targets' headings turn.
    ordered = sorted(facts.headings, key=lambda h: h.value)
    first, second, third = ordered[0], ordered[1], ordered[2]
    turn = first.dx * second.dy - first.dy * second.dx  # > 0: counter-clockwise
    sense = "counter-clockwise" if turn > 0 else "clockwise"
    start = math.atan2(first.dy, first.dx)
    end = math.atan2(third.dy, third.dx)
    margin = math.radians(14) * (1 if turn > 0 else -1)
    arc_r = r + 52
    sx, sy = cx + arc_r * math.cos(start + margin), cy - arc_r * math.sin(start + margin)
    ex, ey = cx + arc_r * math.cos(end - margin), cy - arc_r * math.sin(end - margin)
    svg.path(f"M{num(sx)},{num(sy)} A{arc_r},{arc_r} 0 0 {0 if turn > 0 else 1} "
             f"{num(ex)},{num(ey)}", stroke=EXAMPLE, width=2.5, arrow="example")
    lx, ly = at(second, arc_r + 22)
    svg.text(lx, ly - 4, "headings grow", size=15, anchor="end", colour=EXAMPLE)
    svg.text(lx, ly + 16, sense, size=15, anchor="end", colour=EXAMPLE)

    # The identity rotation, a body at p facing the target with the same heading.
    facing = next(h for h in facts.headings if h.value == facts.identity_heading)
    length = math.hypot(facing.dx, facing.dy)
    ux, uy = facing.dx / length, -facing.dy / length  # SVG y grows downwards
    tip = (cx + 46 * ux, cy + 46 * uy)
    left = (cx - 14 * uy - 6 * ux, cy + 14 * ux - 6 * uy)
    right = (cx + 14 * uy - 6 * ux, cy - 14 * ux - 6 * uy)
    svg.path(f"M{num(tip[0])},{num(tip[1])} L{num(left[0])},{num(left[1])} L{num(cx)},"
             f"{num(cy)} L{num(right[0])},{num(right[1])} z", fill=EXAMPLE,
             stroke=EXAMPLE, width=1)
    svg.circle(cx, cy, 4, fill=INK)
    svg.text(cx - 10, cy + 24, "p", size=16, anchor="end", bold=True)
    svg.text(tip[0] + 12, tip[1] + 10, "identity rotation", size=14, colour=EXAMPLE)

    # The table: what heading_to returns for each cardinal target.
    px, py = 640, 150
    svg.rect(px - 20, py - 34, 300, 310, fill=PANEL, radius=8)
    svg.text(px, py, "p.heading_to(q)", size=16, bold=True, mono=True)
    svg.text(px, py + 22, "q ten units from p, same height", size=13, colour=MUTED)
    for i, h in enumerate(sorted(cardinals, key=lambda h: h.value)):
        y = py + 58 + 28 * i
        svg.text(px, y, f"q due {direction_name(h).split()[0]}", size=15)
        svg.text(px + 260, y, h.text, size=15, anchor="end", colour=EXAMPLE, mono=True)
    y = py + 58 + 28 * len(cardinals) + 26
    svg.text(px, y, "Quaternion{}.to_heading()", size=14, bold=True, mono=True)
    svg.text(px + 260, y + 26, facts.identity_heading_text, size=15, anchor="end",
             colour=EXAMPLE, mono=True)
    svg.text(px, y + 26, "identity:", size=15)
    svg.text(px, y + 56, f"it faces {direction_name(facing).split()[0]}", size=15,
             colour=EXAMPLE)
    return svg


# --- one landblock ----------------------------------------------------------------------

def draw_landblock(facts):
    size, step = facts.landblock_length, facts.cell_length
    scale = 3.0
    x0, y0 = 110, 150  # the north-west corner on the page
    side = size * scale
    columns = sorted({c.x for c in facts.cells})
    rows = sorted({c.y for c in facts.cells})
    svg = Svg(1000, 830, "One landblock and its outdoor cells",
              f"A landblock of {unit_text(size)} units with its {len(columns)} x {len(rows)} "
              f"outdoor cells of {unit_text(step)} units, numbered in hexadecimal.")
    svg.heading("One landblock",
                f"{unit_text(size)} × {unit_text(size)} units of local x (east) and y (north); "
                f"outdoor cells of {unit_text(step)} × {unit_text(step)}, "
                "numbers in hexadecimal.")

    def page(x, y):
        return x0 + x * scale, y0 + side - y * scale

    _, nx, ny, normalized_id = facts.normalized
    home = min(facts.cells, key=lambda c: abs(c.x - nx) + abs(c.y - ny))
    half = step / 2
    assert abs(home.x - nx) <= half and abs(home.y - ny) <= half

    for c in facts.cells:
        left, top = page(c.x - half, c.y + half)
        chosen = c == home
        svg.rect(left, top, step * scale, step * scale,
                 fill=EXAMPLE_FILL if chosen else "#ffffff", stroke=RULE, width=1)
        x, y = page(c.x, c.y)
        svg.text(x, y + 6, hex_cell(c.number), size=17, anchor="middle",
                 colour=EXAMPLE if chosen else CELL, mono=True, bold=chosen)
    svg.rect(x0, y0, side, side, stroke=INK, width=2.5)

    # The axes: local units below and left, column and row indices above and right.
    for i in range(len(columns) + 1):
        x, y = page(i * step, 0)
        svg.line(x, y, x, y + 8, colour=INK, width=1.5)
        svg.text(x, y + 28, unit_text(i * step), size=14, anchor="middle")
        x, y = page(0, i * step)
        svg.line(x - 8, y, x, y, colour=INK, width=1.5)
        svg.text(x - 14, y + 5, unit_text(i * step), size=14, anchor="end")
    for i, cx in enumerate(columns):
        x, y = page(cx, size)
        svg.text(x, y - 12, str(i), size=14, anchor="middle", colour=MUTED)
    svg.text(x0 + side / 2, y0 - 36, "column", size=14, anchor="middle", colour=MUTED)
    for i, ry in enumerate(rows):
        x, y = page(size, ry)
        svg.text(x + 14, y + 5, str(i), size=14, colour=MUTED)
    svg.text(x0 + side + 14, y0 - 12, "row", size=14, colour=MUTED)

    bx, by = page(0, 0)
    svg.line(bx, by + 44, bx + side + 60, by + 44, colour=EAST, width=2, arrow="east")
    svg.text(bx + side + 60, by + 68, "x (east)", size=16, anchor="end", colour=EAST,
             bold=True)
    svg.line(bx - 62, by, bx - 62, y0 - 30, colour=NORTH, width=2, arrow="north")
    svg.text(bx - 62, y0 - 40, "y (north)", size=16, anchor="middle", colour=NORTH, bold=True)

    # The worked example: the position, and the cell it lands in.
    x, y = page(nx, ny)
    svg.circle(x, y, 6, fill=EXAMPLE, stroke="#ffffff", width=1.5)
    px, py = x0 + side + 66, y0 + 20
    svg.rect(px - 18, py - 32, 230, 268, fill=PANEL, radius=8)
    svg.text(px, py, "Worked example", size=16, bold=True)
    svg.circle(px + 6, py + 30, 6, fill=EXAMPLE)
    svg.text(px + 20, py + 36, f"({unit_text(nx)}, {unit_text(ny)})", size=16,
             colour=EXAMPLE, bold=True)
    svg.text(px, py + 70, [("x ", None), (unit_text(nx), EAST),
                           (f" → column {columns.index(home.x)}", None)], size=15)
    svg.text(px, py + 94, [("y ", None), (unit_text(ny), NORTH),
                           (f" → row {rows.index(home.y)}", None)], size=15)
    svg.text(px, py + 118, [("cell ", None), (hex_cell(home.number), EXAMPLE)], size=15)
    svg.text(px, py + 158, "normalize_outdoor_cell()", size=13, mono=True)
    svg.text(px, py + 182, [("on ", None), (hex_id(facts.normalized[0]), MUTED)], size=15,
             mono=True)
    svg.text(px, py + 206, [("→  ", None), (hex_id(normalized_id)[:-2], INK),
                            (hex_id(normalized_id)[-2:], EXAMPLE)], size=15, mono=True)

    # How the numbers run.
    first = min(facts.cells, key=lambda c: c.number)
    last = max(facts.cells, key=lambda c: c.number)
    svg.text(px - 18, y0 + side - 34, f"{hex_cell(first.number)}: south-west", size=14,
             colour=MUTED)
    svg.text(px - 18, y0 + side - 12, f"{hex_cell(last.number)}: north-east", size=14,
             colour=MUTED)
    return svg


# --- the landblock identifier -------------------------------------------------------------

FIELD_COLOURS = {"x": (EAST, EAST_FILL), "y": (NORTH, NORTH_FILL), "cell": (CELL, CELL_FILL)}
FIELD_NAMES = {"x": ("landblock x", "the column, west to east"),
               "y": ("landblock y", "the row, south to north"),
               "cell": ("cell", "outdoor or indoor, below")}


def draw_identifier(facts):
    svg = Svg(1000, 990, "The landblock identifier",
              "The 32-bit landblock identifier: landblock x byte, landblock y byte and the "
              "cell word; the outdoor and indoor cell ranges, the null landblock, and how "
              "rebucket_outdoor_landblock moves a position into a neighbour.")
    svg.heading("The landblock identifier",
                "32 bits, written in hexadecimal: which landblock, then which cell in it.")

    # The bits of the example identifier, most significant first, coloured by field;
    # the bits that make an identifier indoor darker.
    box, x0, y0 = 28, 52, 160
    svg.text(x0, y0 - 44, hex_id(facts.example_id), size=20, mono=True, bold=True)
    bits = sorted(facts.bits, key=lambda b: -b.index)
    fields = []  # [field, first box, last box]
    for i, b in enumerate(bits):
        x = x0 + i * box
        line, fill = FIELD_COLOURS[b.field]
        svg.rect(x, y0, box, box, fill=fill if b.outdoor else "#fdba74", stroke="#ffffff",
                 width=1.5)
        svg.text(x + box / 2, y0 + 20, str(facts.example_id >> b.index & 1), size=15,
                 anchor="middle", colour=line, mono=True)
        if fields and fields[-1][0] == b.field:
            fields[-1][2] = i
        else:
            fields.append([b.field, i, i])
    indoor = [i for i, b in enumerate(bits) if not b.outdoor]
    for i in {f[1] for f in fields} | {f[2] for f in fields} | {indoor[0], indoor[-1]}:
        svg.text(x0 + i * box + box / 2, y0 - 8, str(bits[i].index), size=12, anchor="middle",
                 colour=MUTED)
    left, right = x0 + indoor[0] * box, x0 + (indoor[-1] + 1) * box
    svg.path(f"M{left + 2},{y0 - 24} v-6 H{right - 2} v6", stroke=CELL, width=2)
    svg.text((left + right) / 2, y0 - 38, "any of these set: indoor", size=13,
             anchor="middle", colour=CELL)

    # Under each field: its name, its digits in the example (and the bytes' values), what
    # it counts, and its bits.
    digits = f"{facts.example_id:08X}"
    values = {"x": facts.example_x, "y": facts.example_y}
    for field, first, last in fields:
        line, _ = FIELD_COLOURS[field]
        left, right = x0 + first * box, x0 + (last + 1) * box
        middle = (left + right) / 2
        svg.path(f"M{left + 2},{y0 + box + 8} v6 H{right - 2} v-6", stroke=line, width=2)
        name, meaning = FIELD_NAMES[field]
        svg.text(middle, y0 + box + 40, name, size=15, anchor="middle", colour=line, bold=True)
        shown = f"0x{digits[first // 4:(last + 1) // 4]}"
        if field in values:
            shown += f" = {values[field]}"
        svg.text(middle, y0 + box + 64, shown, size=18, anchor="middle", colour=line,
                 mono=True, bold=True)
        svg.text(middle, y0 + box + 86, meaning, size=14, anchor="middle", colour=MUTED)
        svg.text(middle, y0 + box + 106, f"bits {bits[first].index}–{bits[last].index}",
                 size=13, anchor="middle", colour=MUTED)

    draw_cell_ranges(svg, facts, 52, 370)
    draw_rebucketing(svg, facts, 560, 370)
    return svg


def draw_cell_ranges(svg, facts, x0, y0):
    """The cell word's ranges, the null landblock and is_outdoor on a few identifiers."""
    numbers = [c.number for c in facts.cells]
    cell_bits = sum(b.field == "cell" for b in facts.bits)
    svg.text(x0, y0, "The cell word", size=17, bold=True)
    ranges = [(hex_cell(min(numbers), 4) + "–" + hex_cell(max(numbers), 4), "outdoor cells",
               CELL),
              (hex_cell(facts.first_indoor_cell, 4) + "–" + hex_cell(2**cell_bits - 1, 4),
               "indoor cells", INK)]
    for i, (span, meaning, colour) in enumerate(ranges):
        y = y0 + 34 + 28 * i
        svg.text(x0, y, span, size=16, colour=colour, mono=True, bold=True)
        svg.text(x0 + 160, y, meaning, size=15)

    null_id, rebucketed, distance = facts.null
    y = y0 + 120
    svg.text(x0, y, "The null landblock", size=17, bold=True)
    svg.text(x0, y + 34, hex_id(null_id), size=16, colour=NULL, mono=True, bold=True)
    svg.text(x0 + 160, y + 34, "not outdoor", size=15)
    rebucketing = ("rebucketing leaves it" if rebucketed == null_id
                   else f"rebucketed to {hex_id(rebucketed)}")
    svg.text(x0 + 160, y + 56, rebucketing, size=15)
    svg.text(x0 + 160, y + 78, f"landblock distance: {distance}", size=15)

    y = y0 + 246
    svg.text(x0, y, "is_outdoor(id)", size=16, bold=True, mono=True)
    for i, (landblock_id, outdoor) in enumerate(facts.is_outdoor):
        row = y + 30 + 26 * i
        svg.text(x0, row, hex_id(landblock_id), size=15, mono=True,
                 colour=NULL if landblock_id == 0 else INK)
        svg.text(x0 + 160, row, "true" if outdoor else "false", size=15, mono=True,
                 colour=CELL if outdoor else MUTED)


def draw_rebucketing(svg, facts, x0, y0):
    """Three by three landblocks around the example, and positions past its edges."""
    side = 120
    scale = side / facts.landblock_length
    top = y0 + 110
    svg.text(x0, y0, "rebucket_outdoor_landblock()", size=16, bold=True, mono=True)
    svg.text(x0, y0 + 24, "the same place, in the landblock that holds it", size=14,
             colour=MUTED)
    svg.line(x0, y0 + 48, x0 + 30, y0 + 48, colour=MUTED, width=1.5, dash="5 4")
    svg.text(x0 + 38, y0 + 53, "local (x, y) before", size=14, colour=MUTED)
    svg.line(x0 + 190, y0 + 48, x0 + 220, y0 + 48, colour=EXAMPLE, width=1.5)
    svg.text(x0 + 228, y0 + 53, "after", size=14, colour=EXAMPLE)

    # The landblocks, with their x bytes above and their y bytes to the left.
    for (dx, dy), landblock_id in facts.neighbours.items():
        left, upper = x0 + (dx + 1) * side, top + (1 - dy) * side
        home = (dx, dy) == (0, 0)
        svg.rect(left, upper, side, side, fill=PANEL if home else "#ffffff", stroke=RULE,
                 width=1.5)
        if dy == 1:
            svg.text(left + side / 2, upper - 10, hex_cell(landblock_id >> 24), size=15,
                     anchor="middle", colour=EAST, mono=True, bold=home or dx == 0)
        if dx == -1:
            svg.text(left - 10, upper + side / 2 + 5, hex_cell(landblock_id >> 16 & 0xFF),
                     size=15, anchor="end", colour=NORTH, mono=True, bold=dy == 0)
    svg.rect(x0 + side, top + side, side, side, stroke=INK, width=2.5)

    def page(dx, dy, x, y):
        """Local (x, y) of the landblock dx, dy away from the example's."""
        return x0 + (dx + 1) * side + x * scale, top + (2 - dy) * side - y * scale

    def grid_place(landblock_id):
        return next(k for k, v in facts.neighbours.items() if v >> 16 == landblock_id >> 16)

    for n, move in enumerate(facts.rebuckets):
        origin, target = grid_place(move.id), grid_place(move.moved_id)
        before = page(*origin, move.x, move.y)
        after = page(*target, move.moved_x, move.moved_y)
        assert math.dist(before, after) < 1e-6, "a rebucketed position moved on the page"
        svg.line(*page(*origin, 0, 0), *before, colour=MUTED, width=1.5, dash="5 4")
        svg.line(*page(*target, 0, 0), *after, colour=EXAMPLE, width=1.5)
        svg.circle(*after, 5, fill=EXAMPLE, stroke="#ffffff", width=1.5)
        svg.text(after[0] + 8, after[1] - 6, str(n + 1), size=14, colour=EXAMPLE, bold=True)
        svg.circle(*page(*origin, 0, 0), 3.5, fill=INK)
        svg.circle(*page(*target, 0, 0), 3.5, fill=INK)

        y = top + 3 * side + 40 + 54 * n
        svg.text(x0, y, str(n + 1), size=14, colour=EXAMPLE, bold=True)
        svg.text(x0 + 22, y, [(f"{hex_id(move.id)} at ", None),
                              (f"({unit_text(move.x)}, {unit_text(move.y)})", MUTED)],
                 size=14, mono=True)
        svg.text(x0 + 22, y + 22, [(f"→ {hex_id(move.moved_id)} at ", None),
                                   (f"({unit_text(move.moved_x)}, {unit_text(move.moved_y)})",
                                    EXAMPLE)], size=14, mono=True)
    right = x0 + 3 * side
    svg.line(right + 16, top + 3 * side, right + 16, top, colour=NORTH, width=2,
             arrow="north")
    svg.text(right + 24, top + 16, "north", size=14, colour=NORTH)
    svg.line(x0, top - 34, right, top - 34, colour=EAST, width=2, arrow="east")
    svg.text(right, top - 42, "east", size=14, colour=EAST, anchor="end")


DIAGRAMS = {
    "heading_compass.svg": draw_compass,
    "landblock_cells.svg": draw_landblock,
    "landblock_identifier.svg": draw_identifier,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="compare with the SVG files in OUT_DIR instead of writing them")
    parser.add_argument("facts_program")
    parser.add_argument("out_dir", type=Path)
    args = parser.parse_args()

    facts = read_facts(args.facts_program)
    stale = []
    for name, draw in DIAGRAMS.items():
        text = draw(facts).render()
        path = args.out_dir / name
        if not args.check:
            args.out_dir.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8", newline="\n")
        elif not path.exists() or path.read_text(encoding="utf-8") != text:
            stale.append(path)
    for path in stale:
        print(f"{path} differs from what the library prints now; regenerate it with "
              "`cmake --build <build dir> --target diagrams` and commit it", file=sys.stderr)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
