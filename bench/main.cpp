// Runs the benchmarks (five repetitions each unless the command line says otherwise),
// then prints each library operation's time against its baseline from the same run: the
// fastest repetition of each, their ratio, the target ratio, and the allocations and
// event copies per operation.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Measured {
    double fastest_ns = std::numeric_limits<double>::infinity();
    double allocations = 0.0;
    double copies = -1.0;  // negative: not counted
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
            std::string name = run.benchmark_name();
            if (const auto suffix = name.rfind("/real_time"); suffix != std::string::npos) {
                name.erase(suffix);
            }
            Measured& m = measured_[name];
            const double ns = run.GetAdjustedRealTime() *
                              benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                              benchmark::GetTimeUnitMultiplier(run.time_unit);
            m.fastest_ns = std::min(m.fastest_ns, ns);
            if (const auto it = run.counters.find("allocs"); it != run.counters.end()) {
                m.allocations = it->second.value;
            }
            if (const auto it = run.counters.find("copies"); it != run.counters.end()) {
                m.copies = it->second.value;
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
    double target;
};

constexpr Comparison comparisons[] = {
    {"closest_point", "closest_point/library", "closest_point/baseline", 1.25},
    {"from_heading + to_heading", "heading_round_trip/library", "heading_round_trip/baseline",
     1.15},
    {"heading_to", "heading_to/library", "heading_to/baseline", 1.15},
    {"round trip, portable math / C library", "heading_round_trip/portable",
     "heading_round_trip/c_library", 1.0},
    {"sin_cos, portable / sincosf", "sin_cos/portable", "sin_cos/c_library", 2.5},
    {"atan2, portable / atan2f", "atan2/portable", "atan2/c_library", 1.0},
    {"rebucket_outdoor_landblock", "rebucket_outdoor_landblock/library",
     "rebucket_outdoor_landblock/baseline", 1.25},
    {"to_string_with_precision(2) / to_chars", "coordinates_text(2)/library",
     "coordinates_text(2)/to_chars", 1.0},
    {"to_string_with_precision(2) / snprintf", "coordinates_text(2)/library",
     "coordinates_text(2)/snprintf", 0.4},
    {"dedupe_events N=16", "dedupe_events/library/16", "dedupe_events/baseline/16", 0.8},
    {"dedupe_events N=1000", "dedupe_events/library/1000", "dedupe_events/baseline/1000", 0.8},
    {"dedupe_events N=100000", "dedupe_events/library/100000", "dedupe_events/baseline/100000",
     0.8},
    {"self-check process / hello world", "selfcheck_process/library",
     "selfcheck_process/hello_lines", 1.3},
};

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

void print_ratios(const std::map<std::string, Measured>& measured) {
    std::printf("\n%-40s %12s %12s %7s %7s %5s %9s %9s\n", "operation", "library", "baseline",
                "ratio", "target", "holds", "allocs/op", "copies/op");
    for (const Comparison& c : comparisons) {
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
        std::printf("%-40.*s %12s %12s %6.2fx %6.2fx %5s %9.2f %9s\n",
                    static_cast<int>(c.operation.size()), c.operation.data(),
                    time_text(library->second.fastest_ns).c_str(),
                    time_text(baseline->second.fastest_ns).c_str(), ratio, c.target,
                    ratio <= c.target ? "yes" : "NO", library->second.allocations, copies);
    }
    std::printf("(fastest repetition of each; ratio = library / baseline)\n");
}

}  // namespace

int main(int argc, char** argv) {
    // Large blocks from the heap and kept there: otherwise whichever benchmark first
    // allocates a large list pays for fresh pages from the kernel, and the one after it
    // reuses them, which measures the order of the benchmarks instead of their code.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    std::vector<char*> args{argv[0]};
    std::string repetitions = "--benchmark_repetitions=5";
    args.push_back(repetitions.data());
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    print_ratios(reporter.measured());
    return 0;
}
