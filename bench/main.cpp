// SPDX-License-Identifier: MIT
// Runs the benchmarks (five repetitions each, interleaved, unless the command line says
// otherwise), then prints each library operation's time against its baseline from the
// same run: the fastest repetition of each, their ratio, the target ratio, the
// allocations and event copies per operation, and the most bytes held beyond the input
// (library / baseline).

#include "inputs.hpp"
#include "mesh_cases.hpp"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Measured {
    double fastest_ns = std::numeric_limits<double>::infinity();
    double allocations = -1.0;         // negative: not counted
    double bytes = -1.0;               // asked for per operation; negative: not counted
    double copies = -1.0;              // negative: not counted
    double peak_bytes = -1.0;          // beyond the input; negative: not counted
    double bytes_per_triangle = -1.0;  // held by a built mesh; negative: not counted
};

// Shows the console report (only the aggregates when there are repetitions) and keeps
// the fastest repetition of each benchmark.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> shown;
        const bool has_aggregates = std::any_of(runs.begin(), runs.end(), [](const Run& run) {
            return run.run_type == Run::RT_Aggregate;
        });
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate || !has_aggregates) {
                shown.push_back(run);
            }
            if (run.run_type != Run::RT_Iteration || run.error_occurred) {
                continue;
            }
            // The name and arguments alone, without suffixes such as /real_time.
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) {
                name += '/' + run.run_name.args;
            }
            Measured& m = measured_[name];
            const double ns = run.GetAdjustedRealTime() *
                              benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                              benchmark::GetTimeUnitMultiplier(run.time_unit);
            m.fastest_ns = std::min(m.fastest_ns, ns);
            if (const auto it = run.counters.find("allocs"); it != run.counters.end()) {
                m.allocations = it->second.value;
            }
            if (const auto it = run.counters.find("bytes"); it != run.counters.end()) {
                m.bytes = it->second.value;
            }
            if (const auto it = run.counters.find("copies"); it != run.counters.end()) {
                m.copies = it->second.value;
            }
            if (const auto it = run.counters.find("peak_bytes"); it != run.counters.end()) {
                m.peak_bytes = it->second.value;
            }
            if (const auto it = run.counters.find("bytes_per_triangle"); it != run.counters.end()) {
                m.bytes_per_triangle = it->second.value;
            }
        }
        ConsoleReporter::ReportRuns(shown);
    }

    [[nodiscard]] const std::map<std::string, Measured>& measured() const { return measured_; }

private:
    std::map<std::string, Measured> measured_;
};

struct Comparison {
    std::string_view operation;
    std::string_view library;
    std::string_view baseline;
    double target;  // 0: reported without a target
};

constexpr Comparison comparisons[] = {
    {"closest_point", "closest_point/library", "closest_point/baseline", 1.05},
    {"closest_point, consumer at -Ofast", "closest_point -Ofast consumer/library",
     "closest_point -Ofast consumer/baseline", 0},
    {"from_heading + to_heading", "heading_round_trip/library", "heading_round_trip/baseline",
     1.15},
    {"heading_to", "heading_to/library", "heading_to/baseline", 1.15},
    {"round trip, portable math / C library", "heading_round_trip/portable",
     "heading_round_trip/c_library", 1.0},
    {"sin_cos, portable / sincosf", "sin_cos/portable", "sin_cos/c_library", 2.5},
    {"atan2, portable / atan2f", "atan2/portable", "atan2/c_library", 1.0},
    {"rebucket_outdoor_landblock", "rebucket_outdoor_landblock/library",
     "rebucket_outdoor_landblock/baseline", 1.0},
    {"coordinate text writer(2) / to_chars", "coordinates_text(2)/writer",
     "coordinates_text(2)/to_chars", 0.4},
    {"to_string_with_precision(2) / to_chars", "coordinates_text(2)/library",
     "coordinates_text(2)/to_chars+string", 0.4},
    {"to_string_with_precision(2) cold heap", "coordinates_text(2) cold heap/library",
     "coordinates_text(2) cold heap/to_chars+string", 0.4},
    {"to_string_with_precision(2) / snprintf", "coordinates_text(2)/library",
     "coordinates_text(2)/snprintf", 0.4},
    {"dedupe_events N=16 1%", "dedupe_events/library/16/1", "dedupe_events/baseline/16/1", 0.5},
    {"dedupe_events N=16 25%", "dedupe_events/library/16/25", "dedupe_events/baseline/16/25", 0.5},
    {"dedupe_events N=16 100%", "dedupe_events/library/16/100", "dedupe_events/baseline/16/100",
     0.5},
    {"dedupe_events N=1000 1%", "dedupe_events/library/1000/1", "dedupe_events/baseline/1000/1",
     0.5},
    {"dedupe_events N=1000 25%", "dedupe_events/library/1000/25", "dedupe_events/baseline/1000/25",
     0.5},
    {"dedupe_events N=1000 100%", "dedupe_events/library/1000/100",
     "dedupe_events/baseline/1000/100", 0.5},
    {"dedupe_events N=100000 1%", "dedupe_events/library/100000/1",
     "dedupe_events/baseline/100000/1", 0.5},
    {"dedupe_events N=100000 25%", "dedupe_events/library/100000/25",
     "dedupe_events/baseline/100000/25", 0.5},
    {"dedupe_events N=100000 100%", "dedupe_events/library/100000/100",
     "dedupe_events/baseline/100000/100", 0.5},
    {"dedupe_events N=1000000 1%", "dedupe_events/library/1000000/1",
     "dedupe_events/baseline/1000000/1", 0.5},
    {"dedupe_events N=1000000 25%", "dedupe_events/library/1000000/25",
     "dedupe_events/baseline/1000000/25", 0.5},
    {"dedupe_events N=1000000 100%", "dedupe_events/library/1000000/100",
     "dedupe_events/baseline/1000000/100", 0.5},
    {"dedupe_events cold N=16 1%", "dedupe_events_cold/library/16/1",
     "dedupe_events_cold/baseline/16/1", 0.5},
    {"dedupe_events cold N=16 25%", "dedupe_events_cold/library/16/25",
     "dedupe_events_cold/baseline/16/25", 0.5},
    {"dedupe_events cold N=16 100%", "dedupe_events_cold/library/16/100",
     "dedupe_events_cold/baseline/16/100", 0.5},
    {"dedupe_events cold N=1000 1%", "dedupe_events_cold/library/1000/1",
     "dedupe_events_cold/baseline/1000/1", 0.5},
    {"dedupe_events cold N=1000 25%", "dedupe_events_cold/library/1000/25",
     "dedupe_events_cold/baseline/1000/25", 0.5},
    {"dedupe_events cold N=1000 100%", "dedupe_events_cold/library/1000/100",
     "dedupe_events_cold/baseline/1000/100", 0.5},
    {"dedupe_events cold N=100000 1%", "dedupe_events_cold/library/100000/1",
     "dedupe_events_cold/baseline/100000/1", 0.5},
    {"dedupe_events cold N=100000 25%", "dedupe_events_cold/library/100000/25",
     "dedupe_events_cold/baseline/100000/25", 0.5},
    {"dedupe_events cold N=100000 100%", "dedupe_events_cold/library/100000/100",
     "dedupe_events_cold/baseline/100000/100", 0.5},
    {"dedupe_events cold N=1000000 1%", "dedupe_events_cold/library/1000000/1",
     "dedupe_events_cold/baseline/1000000/1", 0.5},
    {"dedupe_events cold N=1000000 25%", "dedupe_events_cold/library/1000000/25",
     "dedupe_events_cold/baseline/1000000/25", 0.5},
    {"dedupe_events cold N=1000000 100%", "dedupe_events_cold/library/1000000/100",
     "dedupe_events_cold/baseline/1000000/100", 0.5},
    {"self-check process / hello world", "selfcheck_process/library",
     "selfcheck_process/hello_lines", 1.3},
};

// The mesh query against the plain loop at each size: the chosen path, then each
// compiled path on the triangles as given and on a prepared mesh. No size may be slower
// than the loop; at 1 000 triangles each path has a target of its own.
struct MeshComparison {
    std::string operation;
    std::string library;
    std::string baseline;
    double target;
};

std::vector<MeshComparison> mesh_comparisons() {
    struct PathTarget {
        std::string_view name;
        double target;
    };
    constexpr PathTarget paths[] = {
        {"library", 1.0}, {"avx512", 0.15}, {"avx2", 0.25}, {"portable", 1.0}};
    std::vector<MeshComparison> out;
    for (const PathTarget& path : paths) {
        for (const std::string_view form : {"", "_prepared"}) {
            for (const std::size_t size : brindlecot::bench::mesh_sizes) {
                const std::string n = std::to_string(size);
                out.push_back({"closest_point_on_mesh " + std::string(path.name) +
                                   (form.empty() ? "" : " prepared") + " N=" + n,
                               "closest_point_on_mesh/" + std::string(path.name) +
                                   std::string(form) + "/" + n,
                               "closest_point_on_mesh/baseline/" + n,
                               size == 1000 ? path.target : 1.0});
            }
        }
    }
    return out;
}

std::string time_text(double ns) {
    char text[32];
    if (ns >= 1e6) {
        std::snprintf(text, sizeof text, "%.2f ms", ns / 1e6);
    } else if (ns >= 1e4) {
        std::snprintf(text, sizeof text, "%.1f us", ns / 1e3);
    } else {
        std::snprintf(text, sizeof text, "%.2f ns", ns);
    }
    return text;
}

std::string bytes_text(double bytes) {
    char text[32];
    if (bytes >= 1 << 20) {
        std::snprintf(text, sizeof text, "%.1f MiB", bytes / (1 << 20));
    } else if (bytes >= 1 << 10) {
        std::snprintf(text, sizeof text, "%.1f KiB", bytes / (1 << 10));
    } else {
        std::snprintf(text, sizeof text, "%.0f B", bytes);
    }
    return text;
}

// Every comparison: the fixed table, then the mesh query's rows against the plain loop,
// then the mesh queries' rows against the other libraries, which they view.
std::vector<Comparison> all_comparisons(
    const std::vector<MeshComparison>& mesh_rows,
    const std::vector<brindlecot::bench::MeshQueryComparison>& query_rows) {
    std::vector<Comparison> rows(std::begin(comparisons), std::end(comparisons));
    for (const MeshComparison& c : mesh_rows) {
        rows.push_back({c.operation, c.library, c.baseline, c.target});
    }
    for (const brindlecot::bench::MeshQueryComparison& c : query_rows) {
        rows.push_back({c.operation, c.library, c.baseline, c.target});
    }
    return rows;
}

// The comparisons, into the context of the JSON report, so that the charts pair the rows
// and mark the targets as the table below does: "comparison 000" to
// "operation|library|baseline|target" (target 0: none), numbered so that the keys, which
// the report sorts, keep the table's order. Only a file report needs them, and the
// console shows the context above the results, so they are left out otherwise.
void describe_comparisons(const std::vector<Comparison>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Comparison& c = rows[i];
        char key[32];
        std::snprintf(key, sizeof key, "comparison %03zu", i);
        char target[32];
        std::snprintf(target, sizeof target, "%g", c.target);
        benchmark::AddCustomContext(key, std::string(c.operation) + '|' + std::string(c.library) +
                                             '|' + std::string(c.baseline) + '|' + target);
    }
}

void print_ratios(const std::map<std::string, Measured>& measured,
                  const std::vector<Comparison>& rows) {
    std::printf("\n%-44s %12s %12s %7s %7s %5s %9s %9s %9s %23s %15s\n", "operation", "library",
                "baseline", "ratio", "target", "holds", "allocs/op", "bytes/op", "copies/op",
                "peak beyond input", "bytes/triangle");
    for (const Comparison& c : rows) {
        const auto library = measured.find(std::string(c.library));
        const auto baseline = measured.find(std::string(c.baseline));
        if (library == measured.end() || baseline == measured.end()) {
            continue;  // filtered out
        }
        const double ratio = library->second.fastest_ns / baseline->second.fastest_ns;
        char copies[16] = "-";
        if (library->second.copies >= 0.0) {
            std::snprintf(copies, sizeof copies, "%.2f", library->second.copies);
        }
        char allocations[16] = "-";
        if (library->second.allocations >= 0.0) {
            std::snprintf(allocations, sizeof allocations, "%.2f", library->second.allocations);
        }
        char bytes[16] = "-";
        if (library->second.bytes >= 0.0) {
            std::snprintf(bytes, sizeof bytes, "%.1f", library->second.bytes);
        }
        std::string peak = "-";
        if (library->second.peak_bytes >= 0.0 && baseline->second.peak_bytes >= 0.0) {
            peak = bytes_text(library->second.peak_bytes) + " / " +
                   bytes_text(baseline->second.peak_bytes);
        }
        char per_triangle[32] = "-";
        if (library->second.bytes_per_triangle >= 0.0 &&
            baseline->second.bytes_per_triangle >= 0.0) {
            std::snprintf(per_triangle, sizeof per_triangle, "%.0f / %.0f",
                          library->second.bytes_per_triangle, baseline->second.bytes_per_triangle);
        }
        char target[16] = "-";
        if (c.target > 0) {
            std::snprintf(target, sizeof target, "%.2fx", c.target);
        }
        const char* holds = c.target <= 0 ? "-" : ratio <= c.target ? "yes" : "NO";
        std::printf("%-44.*s %12s %12s %6.2fx %7s %5s %9s %9s %9s %23s %15s\n",
                    static_cast<int>(c.operation.size()), c.operation.data(),
                    time_text(library->second.fastest_ns).c_str(),
                    time_text(baseline->second.fastest_ns).c_str(), ratio, target, holds,
                    allocations, bytes, copies, peak.c_str(), per_triangle);
    }
    std::printf(
        "(fastest repetition of each; ratio = library / baseline; peak and bytes per "
        "triangle: library / baseline)\n");
}

}  // namespace

int main(int argc, char** argv) {
    // Large blocks from the heap and kept there: otherwise whichever benchmark first
    // allocates a large list pays for fresh pages from the kernel, and the one after it
    // reuses them, which measures the order of the benchmarks instead of their code.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    // The repetitions of all benchmarks run interleaved in random order, so that a slow
    // spell of the machine (a virtual machine's neighbours, say) falls on both sides of
    // a pair alike rather than on whichever ran during it.
    std::vector<char*> args{argv[0]};
    std::string repetitions = "--benchmark_repetitions=5";
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    args.push_back(repetitions.data());
    args.push_back(interleaving.data());
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 1;
    }
    const std::vector<MeshComparison> mesh_rows = mesh_comparisons();
    const std::vector<brindlecot::bench::MeshQueryComparison> query_rows =
        brindlecot::bench::mesh_query_comparisons();
    const std::vector<Comparison> rows = all_comparisons(mesh_rows, query_rows);
    if (std::any_of(argv + 1, argv + argc,
                    [](std::string_view arg) { return arg.starts_with("--benchmark_out="); })) {
        describe_comparisons(rows);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    print_ratios(reporter.measured(), rows);
    return 0;
}
