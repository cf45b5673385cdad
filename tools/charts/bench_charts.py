#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws the benchmark charts of docs/images from a JSON report of brindlecot_bench.

On a quiet machine, run the suite and draw the charts in one go:

    cmake --preset bench
    cmake --build build/bench --target benchmark-charts

which runs build/bench/bench/brindlecot_bench with
--benchmark_out=build/bench/benchmarks.json --benchmark_out_format=json and then

    python3 tools/charts/bench_charts.py build/bench/benchmarks.json docs/images

with a python3 that has matplotlib (Debian: python3-matplotlib, for /usr/bin/python3).
Any report of the suite will do, a filtered one too (a chart none of whose benchmarks
ran is left alone), and a brief run with --benchmark_min_time=0.05 is enough to try the
script. It writes:

    benchmark_ratios.svg  each operation's time against its baseline's, target marked
    benchmark_dedupe.svg  dedupe_events over list length x share of distinct keys,
                          steady and with a cold heap
    benchmark_mesh.svg    closest_point_on_mesh against the plain loop, by the number
                          of triangles, for each path
    benchmark_mesh_queries.svg
                          the three mesh queries and the build against Embree and
                          CGAL on each real mesh, and the growth over the terrain

The rows are paired, and the targets taken, from the comparison table that the suite
puts into the report's context; each time is the fastest repetition, as in the suite's
own ratio table. The SVG carries no date and fixed identifiers, so the same report
always gives the same bytes.
"""
import argparse
import json
import math
import re
import sys
from collections import namedtuple
from pathlib import Path

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402 (after the backend is chosen)
from matplotlib import colors, ticker  # noqa: E402

Comparison = namedtuple("Comparison", "operation library baseline target")
Ratio = namedtuple("Ratio", "comparison library_ns baseline_ns ratio")

NANOSECONDS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}

# What the suite adds to a benchmark's name and arguments in its reports.
RUN_SUFFIX = re.compile(r"(/(iterations|repeats|threads|min_time|min_warmup_time):[^/]*"
                        r"|/(real|manual|process)_time)+$")

DEDUPE_FAMILIES = {"dedupe_events": "steady", "dedupe_events_cold": "cold heap"}
MESH_FAMILY = "closest_point_on_mesh"
MESH_QUERY_FAMILIES = ("mesh_query", "mesh_build", "mesh_growth")
OTHER_LIBRARIES = {"embree": "Embree", "cgal": "CGAL"}

INK = "#1f2937"
MUTED = "#6b7280"
HOLDS = "#15803d"
MISSES = "#c2410c"
NO_TARGET = "#9ca3af"
GRID = "#e5e7eb"
PATH_COLOURS = ["#1f2937", "#a21caf", "#2563eb", "#c2410c", "#15803d", "#b45309"]


# --- the report -----------------------------------------------------------------------

def comparisons(report):
    """The suite's comparison table, in its order."""
    context = report["context"]
    keys = sorted(k for k in context if k.startswith("comparison "))
    if not keys:
        raise ValueError("the report has no comparison table in its context: it comes from "
                         "an older brindlecot_bench, or from another program")
    rows = []
    for key in keys:
        operation, library, baseline, target = context[key].split("|")
        rows.append(Comparison(operation, library, baseline, float(target)))
    return rows


def fastest_times(report):
    """The fastest repetition of each benchmark in nanoseconds, by name and arguments."""
    fastest = {}
    for run in report["benchmarks"]:
        if run.get("run_type", "iteration") != "iteration" or run.get("error_occurred"):
            continue
        name = RUN_SUFFIX.sub("", run["run_name"])
        ns = run["real_time"] * NANOSECONDS[run["time_unit"]]
        fastest[name] = min(ns, fastest.get(name, math.inf))
    return fastest


def ratios(report):
    """Each comparison whose two benchmarks ran, with its library / baseline ratio."""
    times = fastest_times(report)
    return [Ratio(c, times[c.library], times[c.baseline], times[c.library] / times[c.baseline])
            for c in comparisons(report) if c.library in times and c.baseline in times]


def family(benchmark):
    return benchmark.split("/")[0]


def arguments(benchmark):
    """The numeric arguments at the end of a benchmark name: dedupe_events/library/16/1."""
    parts = benchmark.split("/")
    numbers = []
    while parts and parts[-1].isdigit():
        numbers.insert(0, int(parts.pop()))
    return numbers


def repetitions(report):
    return max((run.get("repetitions", 1) for run in report["benchmarks"]), default=1)


def run_note(report):
    context = report["context"]
    machine = f"{context.get('num_cpus', '?')} CPUs at {context.get('mhz_per_cpu', '?')} MHz"
    date = context.get("date", "")[:10]
    count = repetitions(report)
    fastest = f"fastest of {count} repetitions" if count > 1 else "one repetition"
    return f"{fastest}; {machine}" + (f"; {date}" if date else "")


# --- the charts -------------------------------------------------------------------------

def ratio_text(ratio):
    return f"{ratio:.2f}×"


def time_text(ns):
    if ns >= 1e6:
        return f"{ns / 1e6:.3g} ms"
    if ns >= 1e3:
        return f"{ns / 1e3:.3g} µs"
    return f"{ns:.3g} ns"


def count_text(n):
    return f"{n:,}".replace(",", "\u2009")


def verdict_colour(ratio, target):
    if target <= 0:
        return NO_TARGET
    return HOLDS if ratio <= target else MISSES


def ratio_limits(values):
    """Log-scale limits around the ratios and 1x, with room on both sides."""
    return min(min(values), 1.0) / 1.5, max(max(values), 1.0) * 1.5


def ratio_axis(axis):
    """A log axis of ratios, labelled 0.1×, 0.2×, 0.5×, 1× and so on."""
    axis.set_major_locator(ticker.LogLocator(base=10, subs=(1.0, 2.0, 5.0)))
    axis.set_major_formatter(ticker.FuncFormatter(lambda v, _: f"{v:g}×"))
    axis.set_minor_locator(ticker.NullLocator())


def figure(size, margins, title, subtitle, note):
    """A figure of `size` inches whose axes keep `margins` (left, right, top, bottom, in
    inches) clear, with the title and subtitle at the top left and the note at the bottom
    right."""
    width, height = size
    left, right, top, bottom = margins
    fig = plt.figure(figsize=size)
    fig.subplots_adjust(left=left / width, right=1 - right / width, top=1 - top / height,
                        bottom=bottom / height)
    fig.text(0.15 / width, 1 - 0.15 / height, title, ha="left", va="top", fontsize=13,
             fontweight="bold", color=INK)
    fig.text(0.15 / width, 1 - 0.42 / height, subtitle, ha="left", va="top", fontsize=9,
             color=MUTED)
    fig.text(1 - 0.15 / width, 0.1 / height, note, ha="right", va="bottom", fontsize=8,
             color=MUTED)
    return fig


def plain_frame(ax, *spines):
    for spine in spines:
        ax.spines[spine].set_visible(False)
    ax.set_axisbelow(True)


def chart_operations(rows, note):
    """Every operation outside the two families drawn on their own, as bars from 1x."""
    rows = [r for r in rows
            if family(r.comparison.library) not in DEDUPE_FAMILIES
            and family(r.comparison.library) != MESH_FAMILY
            and family(r.comparison.library) not in MESH_QUERY_FAMILIES]
    if not rows:
        return None
    labels = [r.comparison.operation for r in rows]
    left = 0.3 + 0.075 * max(len(label) for label in labels)
    fig = figure((10.5, 0.4 * len(rows) + 1.9), (left, 2.0, 1.05, 0.75),
                 "Each operation against its baseline",
                 "library time / baseline time, the same work in the same run", note)
    ax = fig.subplots()
    ys = list(range(len(rows)))[::-1]
    for y, r in zip(ys, rows):
        target = r.comparison.target
        colour = verdict_colour(r.ratio, target)
        ax.barh(y, r.ratio - 1.0, left=1.0, height=0.62, color=colour)
        ax.text(1.03, y, ratio_text(r.ratio), transform=ax.get_yaxis_transform(),
                va="center", fontsize=10, fontweight="bold", color=colour)
        if target > 0:
            ax.plot([target, target], [y - 0.42, y + 0.42], color=INK, linewidth=2.2,
                    solid_capstyle="butt")
            ax.text(1.15, y, f"target {target:g}×", transform=ax.get_yaxis_transform(),
                    va="center", fontsize=8.5, color=MUTED)
    ax.set_yticks(ys, labels, fontsize=9.5)
    ax.set_xscale("log")
    targets = [r.comparison.target for r in rows if r.comparison.target > 0]
    ax.set_xlim(*ratio_limits([r.ratio for r in rows] + targets))
    ratio_axis(ax.xaxis)
    ax.axvline(1.0, color=INK, linewidth=1)
    ax.set_ylim(-0.6, len(rows) - 0.4)
    ax.grid(axis="x", color=GRID, linewidth=0.8)
    plain_frame(ax, "top", "right", "left")
    ax.tick_params(axis="y", length=0)
    ax.set_xlabel("library time / baseline time (log scale; left of 1×: the library is faster)",
                  fontsize=9.5)
    swatch = [plt.Rectangle((0, 0), 1, 1, color=c) for c in (HOLDS, MISSES, NO_TARGET)]
    mark = plt.Line2D([], [], color=INK, linewidth=0, marker="|", markersize=12,
                      markeredgewidth=2.2)
    ax.legend(swatch + [mark], ["within its target", "over its target", "no target", "target"],
              loc="lower left", bbox_to_anchor=(0.0, 1.02), ncol=4, frameon=False, fontsize=9,
              borderaxespad=0)
    return fig


def chart_dedupe(rows, note):
    """dedupe_events over list length x share of distinct keys, one panel per heap."""
    panels = {}
    targets = set()
    for r in rows:
        heap = DEDUPE_FAMILIES.get(family(r.comparison.library))
        if heap is None:
            continue
        length, percent = arguments(r.comparison.library)
        panels.setdefault(heap, {})[(length, percent)] = r
        if r.comparison.target > 0:
            targets.add(r.comparison.target)
    if not panels:
        return None
    heaps = [h for h in DEDUPE_FAMILIES.values() if h in panels]
    lengths = sorted({key[0] for panel in panels.values() for key in panel})
    shares = sorted({key[1] for panel in panels.values() for key in panel})
    # Colours on a log scale centred on the target: green within it, red over it.
    target = min(targets) if targets else 1.0
    centre = math.log10(target)
    spread = max(abs(math.log10(r.ratio) - centre)
                 for panel in panels.values() for r in panel.values())
    spread = max(spread, abs(centre), 0.3)
    norm = colors.TwoSlopeNorm(vmin=centre - spread, vcenter=centre, vmax=centre + spread)
    cmap = plt.get_cmap("RdYlGn_r")

    panel_width = 1.25 * len(shares)
    fig = figure((1.5 + panel_width * len(heaps) + 0.35 * (len(heaps) - 1) + 1.5,
                  1.0 * len(lengths) + 1.75), (1.5, 1.5, 0.95, 0.8),
                 "dedupe_events against the hand-written loop",
                 "library time / baseline time in each cell, then the two times", note)
    axes = fig.subplots(1, len(heaps), sharey=True, squeeze=False)[0]
    fig.subplots_adjust(wspace=0.35 / panel_width)
    for ax, heap in zip(axes, heaps):
        grid = [[panels[heap].get((n, s)) for s in shares] for n in lengths]
        values = [[math.log10(r.ratio) if r else math.nan for r in row] for row in grid]
        image = ax.imshow(values, cmap=cmap, norm=norm, aspect="auto")
        for i, row in enumerate(grid):
            for j, r in enumerate(row):
                if r is None:
                    continue
                red, green, blue, _ = cmap(norm(values[i][j]))
                ink = INK if 0.3 * red + 0.6 * green + 0.1 * blue > 0.5 else "#ffffff"
                ax.text(j, i - 0.13, ratio_text(r.ratio), ha="center", va="center",
                        fontsize=11, fontweight="bold", color=ink)
                ax.text(j, i + 0.22, f"{time_text(r.library_ns)} / {time_text(r.baseline_ns)}",
                        ha="center", va="center", fontsize=7, color=ink)
        ax.set_xticks(range(len(shares)), [f"{s}%" for s in shares])
        ax.set_yticks(range(len(lengths)), [count_text(n) for n in lengths])
        ax.set_xlabel("share of distinct keys", fontsize=9.5)
        ax.set_title(heap, fontsize=11, color=INK)
        ax.tick_params(length=0)
        plain_frame(ax, *ax.spines)
    axes[0].set_ylabel("events in the list", fontsize=9.5)

    right = axes[-1].get_position()
    bar_axes = fig.add_axes((right.x1 + 0.25 / fig.get_figwidth(), right.y0,
                             0.16 / fig.get_figwidth(), right.height))
    bar = fig.colorbar(image, cax=bar_axes)
    ticks = [t for t in (0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10)
             if norm.vmin <= math.log10(t) <= norm.vmax]
    bar.set_ticks([math.log10(t) for t in ticks],
                  labels=[f"{t:g}×" + (" target" if targets and t == target else "")
                          for t in ticks])
    if targets:
        bar.ax.axhline(centre, color=INK, linewidth=2)
    bar.outline.set_visible(False)
    bar.ax.tick_params(labelsize=8.5)
    return fig


def chart_mesh(rows, note):
    """closest_point_on_mesh against the plain loop, by triangle count, per path."""
    series = {}
    for r in rows:
        if family(r.comparison.library) != MESH_FAMILY:
            continue
        path = r.comparison.library.split("/")[1]
        (size,) = arguments(r.comparison.library)
        series.setdefault(path, []).append((size, r))
    if not series:
        return None
    fig = figure((10.5, 5.8), (0.95, 2.2, 0.7, 0.8),
                 "closest_point_on_mesh against the plain loop over the triangles",
                 "each path on the triangles as given (solid) and on a prepared mesh (dashed); "
                 "library: the path chosen at run time", note)
    ax = fig.subplots()
    bases = list(dict.fromkeys(path.removesuffix("_prepared") for path in series))
    sizes = sorted({size for points in series.values() for size, _ in points})
    values = []
    for path, points in series.items():
        points.sort(key=lambda point: point[0])
        base = path.removesuffix("_prepared")
        colour = PATH_COLOURS[bases.index(base) % len(PATH_COLOURS)]
        prepared = path != base
        ys = [r.ratio for _, r in points]
        values += ys
        ax.plot([size for size, _ in points], ys, color=colour,
                linewidth=2.2 if base == "library" else 1.6, linestyle="--" if prepared else "-",
                marker="o", markersize=4, label=base + (" prepared" if prepared else ""))
        for size, r in points:
            if r.comparison.target > 0:
                values.append(r.comparison.target)
                ax.plot([size], [r.comparison.target], marker="_", markersize=18,
                        markeredgewidth=2.5, color=colour, linestyle="none")
    ax.plot([], [], marker="_", markersize=14, markeredgewidth=2.5, color=INK, linestyle="none",
            label="target, in the\npath's colour")
    ax.axhline(1.0, color=INK, linewidth=1)
    ax.text(sizes[-1], 1.03, "the plain loop", fontsize=8.5, color=MUTED, ha="right",
            va="bottom")
    ax.set_xscale("log")
    ax.set_yscale("log")
    ax.set_xticks(sizes, [count_text(s) for s in sizes])
    ax.xaxis.set_minor_locator(ticker.NullLocator())
    ax.set_xlim(sizes[0] / 1.4, sizes[-1] * 1.4)
    ax.set_ylim(*ratio_limits(values))
    ratio_axis(ax.yaxis)
    ax.grid(color=GRID, linewidth=0.8)
    plain_frame(ax, "top", "right")
    ax.set_xlabel("triangles in the mesh (log scale)", fontsize=9.5)
    ax.set_ylabel("library time / plain loop time (log scale)", fontsize=9.5)
    ax.legend(fontsize=8.5, frameon=False, loc="upper left", bbox_to_anchor=(1.02, 1.0))
    return fig


def mesh_query_kinds(rows):
    """The rows of the mesh queries against the other libraries, by kind of comparison
    ("closest point near / Embree", "build / CGAL", "first hit growth 16² to 128²"), each
    a list of (mesh, row), in the order they come."""
    kinds = {}
    for r in rows:
        library = r.comparison.library.split("/")
        baseline = r.comparison.baseline.split("/")
        if library[0] == "mesh_query":
            _, query, mesh, query_set, _ = library
            other = OTHER_LIBRARIES.get(baseline[-1], baseline[-1])
            kind = f"{query.replace('_', ' ')} {query_set} / {other}"
        elif library[0] == "mesh_build":
            mesh = library[1]
            kind = "build / " + OTHER_LIBRARIES.get(baseline[-1], baseline[-1])
        elif library[0] == "mesh_growth":
            mesh = "terrain"
            kind = (f"{library[1].replace('_', ' ')} growth "
                    f"{baseline[-1]}² to {library[-1]}² landblocks")
        else:
            continue
        kinds.setdefault(kind, []).append((mesh, r))
    return kinds


def chart_mesh_queries(rows, note):
    """Each kind of mesh comparison as a row of dots, one per mesh, target marked."""
    kinds = mesh_query_kinds(rows)
    if not kinds:
        return None
    meshes = list(dict.fromkeys(mesh for points in kinds.values() for mesh, _ in points))
    palette = plt.get_cmap("tab10")
    labels = list(kinds)
    left = 0.3 + 0.075 * max(len(label) for label in labels)
    fig = figure((10.5, 0.36 * len(labels) + 1.9), (left, 2.2, 1.05, 0.75),
                 "The mesh queries against Embree and CGAL",
                 "our time / theirs on each real mesh, single-threaded; growth: our time at "
                 "the larger terrain / at the smaller", note)
    ax = fig.subplots()
    ys = list(range(len(labels)))[::-1]
    values = []
    for y, kind in zip(ys, labels):
        for mesh, r in kinds[kind]:
            values.append(r.ratio)
            ax.plot([r.ratio], [y], marker="o", markersize=6, linestyle="none",
                    color=palette(meshes.index(mesh) % palette.N),
                    markeredgecolor=verdict_colour(r.ratio, r.comparison.target),
                    markeredgewidth=1.2)
        targets = {r.comparison.target for _, r in kinds[kind] if r.comparison.target > 0}
        for target in targets:
            values.append(target)
            ax.plot([target, target], [y - 0.42, y + 0.42], color=INK, linewidth=2.2,
                    solid_capstyle="butt")
    ax.set_yticks(ys, labels, fontsize=9)
    ax.set_xscale("log")
    low, high = ratio_limits(values)
    ax.set_xlim(low, high)
    ratio_axis(ax.xaxis)
    if high / low > 1e3:
        # Over many decades (a plain loop against a hierarchy), a label per decade.
        ax.xaxis.set_major_locator(ticker.LogLocator(base=10, subs=(1.0,)))
    ax.axvline(1.0, color=INK, linewidth=1)
    ax.set_ylim(-0.6, len(labels) - 0.4)
    ax.grid(axis="x", color=GRID, linewidth=0.8)
    plain_frame(ax, "top", "right", "left")
    ax.tick_params(axis="y", length=0)
    ax.set_xlabel("our time / the other's (log scale; left of 1×: ours is faster; ring: "
                  "green within the target, orange over it)", fontsize=9.5)
    handles = [plt.Line2D([], [], marker="o", linestyle="none", markersize=6,
                          color=palette(i % palette.N)) for i in range(len(meshes))]
    handles.append(plt.Line2D([], [], color=INK, linewidth=0, marker="|", markersize=12,
                              markeredgewidth=2.2))
    ax.legend(handles, meshes + ["target"], fontsize=8.5, frameon=False, loc="upper left",
              bbox_to_anchor=(1.02, 1.0))
    return fig


CHARTS = {
    "benchmark_ratios.svg": chart_operations,
    "benchmark_dedupe.svg": chart_dedupe,
    "benchmark_mesh.svg": chart_mesh,
    "benchmark_mesh_queries.svg": chart_mesh_queries,
}


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("report", type=Path, help="the JSON report of brindlecot_bench")
    parser.add_argument("out_dir", type=Path, help="where the SVG files go")
    args = parser.parse_args(argv)

    report = json.loads(args.report.read_text(encoding="utf-8"))
    rows = ratios(report)
    note = run_note(report)
    # Fixed identifiers and no date, so that the same report gives the same bytes.
    plt.rcParams["svg.hashsalt"] = "brindlecot"
    plt.rcParams["font.family"] = "DejaVu Sans"
    args.out_dir.mkdir(parents=True, exist_ok=True)
    for name, chart in CHARTS.items():
        fig = chart(rows, note)
        if fig is None:
            print(f"{name}: the report has none of its benchmarks, left alone", file=sys.stderr)
            continue
        fig.savefig(args.out_dir / name, format="svg", metadata={"Date": None})
        plt.close(fig)
    return 0


if __name__ == "__main__":
    sys.exit(main())
