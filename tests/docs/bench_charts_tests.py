# SPDX-License-Identifier: MIT
"""The benchmark chart script on a small report shaped like the suite's: which times it
pairs, and that the same report gives the same bytes."""
import contextlib
import io
import json
import tempfile
import unittest
from pathlib import Path

import bench_charts


def run(name, real_time, unit="ns", repetition=0, **extra):
    """One repetition of a benchmark, as the suite's JSON report lists it."""
    return {"name": name, "run_name": name, "run_type": "iteration", "repetitions": 2,
            "repetition_index": repetition, "threads": 1, "iterations": 100,
            "real_time": real_time, "cpu_time": real_time, "time_unit": unit, **extra}


COMPARISONS = [
    ("closest_point", "closest_point/library", "closest_point/baseline", "1"),
    ("heading_to", "heading_to/library", "heading_to/baseline", "1.15"),
    ("rebucket_outdoor_landblock", "rebucket_outdoor_landblock/library",
     "rebucket_outdoor_landblock/baseline", "1"),
    ("to_string_with_precision(2) cold heap", "coordinates_text(2) cold heap/library",
     "coordinates_text(2) cold heap/to_chars+string", "0.4"),
    ("dedupe_events N=16 1%", "dedupe_events/library/16/1", "dedupe_events/baseline/16/1",
     "0.5"),
    ("dedupe_events cold N=16 1%", "dedupe_events_cold/library/16/1",
     "dedupe_events_cold/baseline/16/1", "0.5"),
    ("self-check process / hello world", "selfcheck_process/library",
     "selfcheck_process/hello_lines", "1.3"),
    ("closest_point_on_mesh library N=8", "closest_point_on_mesh/library/8",
     "closest_point_on_mesh/baseline/8", "0"),
    ("closest_point_on_mesh avx2 prepared N=1000", "closest_point_on_mesh/avx2_prepared/1000",
     "closest_point_on_mesh/baseline/1000", "0.25"),
    ("first hit bunny00 far / CGAL", "mesh_query/first_hit/bunny00/far/library",
     "mesh_query/first_hit/bunny00/far/cgal", "0.25"),
    ("build knot1 / Embree", "mesh_build/knot1/library", "mesh_build/knot1/embree", "2"),
    ("surface_below terrain 128^2 / 16^2 landblocks", "mesh_growth/surface_below/library/128",
     "mesh_growth/surface_below/library/16", "3"),
]

REPORT = {
    "context": {"date": "2026-01-02T03:04:05+00:00", "num_cpus": 2, "mhz_per_cpu": 2600,
                **{f"comparison {i:03}": "|".join(row) for i, row in enumerate(COMPARISONS)}},
    "benchmarks": [
        # The fastest repetition of each side counts, not the first nor an aggregate.
        run("closest_point/library", 10.0),
        run("closest_point/library", 12.0, repetition=1),
        run("closest_point/baseline", 25.0),
        run("closest_point/baseline", 20.0, repetition=1),
        {"name": "closest_point/library_min", "run_name": "closest_point/library",
         "run_type": "aggregate", "aggregate_name": "min", "repetitions": 2, "threads": 1,
         "real_time": 1.0, "cpu_time": 1.0, "time_unit": "ns"},
        # A repetition that failed does not count.
        run("heading_to/library", 1.0, error_occurred=True, error_message="skipped"),
        run("heading_to/library", 30.0, repetition=1),
        run("heading_to/baseline", 30.0),
        # Only the library side ran: no ratio.
        run("rebucket_outdoor_landblock/library", 3.0),
        # Sides in different units.
        run("coordinates_text(2) cold heap/library", 300.0, unit="us"),
        run("coordinates_text(2) cold heap/to_chars+string", 1.2, unit="ms"),
        # Names that the report extends with the run's settings.
        run("dedupe_events/library/16/1", 30.0),
        run("dedupe_events/baseline/16/1", 100.0),
        run("dedupe_events_cold/library/16/1/iterations:2000/manual_time", 40.0),
        run("dedupe_events_cold/baseline/16/1/iterations:2000/manual_time", 80.0),
        run("selfcheck_process/library/real_time", 1.5, unit="ms"),
        run("selfcheck_process/hello_lines/real_time", 1.2, unit="ms"),
        run("closest_point_on_mesh/library/8", 100.0),
        run("closest_point_on_mesh/baseline/8", 50.0),
        run("closest_point_on_mesh/avx2_prepared/1000", 2.5, unit="us"),
        run("closest_point_on_mesh/baseline/1000", 10.0, unit="us"),
        run("mesh_query/first_hit/bunny00/far/library", 2.0, unit="us"),
        run("mesh_query/first_hit/bunny00/far/cgal", 4.0, unit="us"),
        run("mesh_build/knot1/library", 3.0, unit="ms"),
        run("mesh_build/knot1/embree", 2.0, unit="ms"),
        run("mesh_growth/surface_below/library/128", 600.0),
        run("mesh_growth/surface_below/library/16", 300.0),
    ],
}


def draw(report, out_dir):
    """Runs the script on `report`; returns what it said on stderr."""
    path = Path(out_dir) / "report.json"
    path.write_text(json.dumps(report), encoding="utf-8")
    said = io.StringIO()
    with contextlib.redirect_stderr(said):
        bench_charts.main([str(path), str(Path(out_dir) / "charts")])
    return said.getvalue()


class Ratios(unittest.TestCase):
    def test_each_comparison_pairs_the_fastest_repetition_of_each_side(self):
        expected = {
            "closest_point": 10.0 / 20.0,
            "heading_to": 1.0,
            "to_string_with_precision(2) cold heap": 0.25,
            "dedupe_events N=16 1%": 0.3,
            "dedupe_events cold N=16 1%": 0.5,
            "self-check process / hello world": 1.25,
            "closest_point_on_mesh library N=8": 2.0,
            "closest_point_on_mesh avx2 prepared N=1000": 0.25,
            "first hit bunny00 far / CGAL": 0.5,
            "build knot1 / Embree": 1.5,
            "surface_below terrain 128^2 / 16^2 landblocks": 2.0,
        }
        rows = bench_charts.ratios(REPORT)
        self.assertEqual([r.comparison.operation for r in rows], list(expected),
                         "the table's order, without the comparison whose baseline did not run")
        for r in rows:
            with self.subTest(r.comparison.operation):
                self.assertAlmostEqual(r.ratio, expected[r.comparison.operation])

    def test_targets_come_from_the_table(self):
        targets = {r.comparison.operation: r.comparison.target
                   for r in bench_charts.ratios(REPORT)}
        self.assertEqual(targets["heading_to"], 1.15)
        self.assertEqual(targets["closest_point_on_mesh library N=8"], 0.0)

    def test_the_mesh_comparisons_are_grouped_by_kind_with_their_mesh(self):
        kinds = bench_charts.mesh_query_kinds(bench_charts.ratios(REPORT))
        found = {kind: [(mesh, round(r.ratio, 6)) for mesh, r in points]
                 for kind, points in kinds.items()}
        self.assertEqual(found, {
            "first hit far / CGAL": [("bunny00", 0.5)],
            "build / Embree": [("knot1", 1.5)],
            "surface below growth 16² to 128² landblocks": [("terrain", 2.0)],
        })

    def test_a_report_without_the_comparison_table_is_refused(self):
        report = {"context": {"date": "2026-01-02"}, "benchmarks": REPORT["benchmarks"]}
        with self.assertRaisesRegex(ValueError, "no comparison table"):
            bench_charts.ratios(report)


class Charts(unittest.TestCase):
    def test_the_same_report_gives_the_same_bytes(self):
        with tempfile.TemporaryDirectory() as first, tempfile.TemporaryDirectory() as second:
            draw(REPORT, first)
            draw(REPORT, second)
            for name in bench_charts.CHARTS:
                with self.subTest(name):
                    drawn = (Path(first) / "charts" / name).read_bytes()
                    self.assertEqual(drawn, (Path(second) / "charts" / name).read_bytes())
                    self.assertTrue(drawn.startswith(b"<?xml"))
                    self.assertNotIn(b"<dc:date>", drawn)

    def test_a_chart_none_of_whose_benchmarks_ran_is_not_drawn(self):
        report = {"context": REPORT["context"], "benchmarks": REPORT["benchmarks"][:4]}
        with tempfile.TemporaryDirectory() as out:
            said = draw(report, out)
            drawn = sorted(p.name for p in (Path(out) / "charts").iterdir())
        self.assertEqual(drawn, ["benchmark_ratios.svg"])
        self.assertIn("benchmark_mesh.svg", said)


if __name__ == "__main__":
    unittest.main()
