/*
 * Runs the registered Google Benchmark benchmarks through a console reporter that also stores
 * their figures by run name, then divides those figures into one printed line per ratio. The
 * reporter fills its map while the benchmarks run, so the ratios are worked out only after the run
 * has ended. Each ratio looks up its two sides by name, takes per-repetition values or the lone
 * median, and judges the median of the quotients. Two helpers stand apart from that path: one
 * inspects the command line for a short minimum time, the other reads a process's memory from
 * /proc.
 */
#include "bench/support/BenchMain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace Bench {

namespace {

// One benchmark's figures, in the order of its repetitions.
struct Figures {
    std::vector<double> secondsPerIteration;
    std::map<std::string, std::vector<double>> counters;
    std::vector<double> medianSeconds; // from the aggregates, when only those are reported
    std::map<std::string, double> medianCounters;
};

// Keeps every run it prints, so the ratios can be worked out afterwards.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, Figures> figures;
    bool failed = false;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            // A failed run adds no figures, but it is still printed below and turns the exit
            // status into 1.
            if (run.error_occurred) {
                failed = true;
                continue;
            }
            // Repetitions and their aggregates share this run name, so both land in one entry.
            Figures &figure = figures[run.run_name.str()];
            const double seconds = run.iterations > 0 ? run.real_accumulated_time / double(run.iterations) : 0;
            if (run.run_type == Run::RT_Iteration) {
                figure.secondsPerIteration.push_back(seconds);
                for (const auto &[name, counter] : run.counters)
                    figure.counters[name].push_back(counter.value);
            } else if (run.aggregate_name == "median") {
                figure.medianSeconds.push_back(seconds);
                for (const auto &[name, counter] : run.counters)
                    figure.medianCounters[name] = counter.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

// An exact name wins; otherwise the first longer name in map order that continues with a slash.
// "FirstShow/50" therefore matches "FirstShow/50/iterations:1" but not "FirstShow/5000", where the
// next character is '0'. The pointer refers into the map and lives no longer than its entry.
const Figures *find(const std::map<std::string, Figures> &figures, const std::string &name)
{
    if (auto exact = figures.find(name); exact != figures.end())
        return &exact->second;
    for (const auto &[runName, figure] : figures) {
        if (runName.size() > name.size() && runName.compare(0, name.size(), name) == 0 && runName[name.size()] == '/')
            return &figure;
    }
    return nullptr;
}

// The values one side gives per repetition (the median alone when the
// program printed only aggregates).
std::vector<double> values(const Figures &figure, const std::string &counter)
{
    if (counter.empty()) {
        if (!figure.secondsPerIteration.empty())
            return figure.secondsPerIteration;
        return figure.medianSeconds;
    }
    if (auto found = figure.counters.find(counter); found != figure.counters.end())
        return found->second;
    if (auto found = figure.medianCounters.find(counter); found != figure.medianCounters.end())
        return {found->second};
    // A counter the benchmark never set gives an empty list, which the caller prints as "no
    // figures".
    return {};
}

// Needs at least one number: an empty list would index out of bounds, so the caller returns before
// that. Sorting works on a copy, which keeps the caller's repetition order. For example, {3, 1, 2}
// gives 2 and {1, 4} gives 2.5.
double median(std::vector<double> numbers)
{
    std::sort(numbers.begin(), numbers.end());
    const size_t middle = numbers.size() / 2;
    return numbers.size() % 2 ? numbers[middle] : (numbers[middle - 1] + numbers[middle]) / 2;
}

void print(const Ratio &ratio, const std::map<std::string, Figures> &figures, const std::string &notJudgedBecause)
{
    const Figures *numerator = find(figures, ratio.numerator);
    const Figures *denominator = ratio.denominator.empty() ? nullptr : find(figures, ratio.denominator);
    if (!numerator || (!ratio.denominator.empty() && !denominator)) {
        std::printf("ratio %s: not run\n", ratio.label.c_str());
        return;
    }
    std::vector<double> top = values(*numerator, ratio.counter);
    std::vector<double> figuresPerRun;
    if (denominator) {
        const std::vector<double> bottom = values(*denominator, ratio.counter);
        // Repetitions are paired by position, up to the shorter side. Tops 6, 8, 9 over bottoms 2,
        // 4, 3 give 3, 2, 3, whose median is 3; this is a median of ratios, not a ratio of
        // medians.
        for (size_t i = 0; i < std::min(top.size(), bottom.size()); ++i)
            figuresPerRun.push_back(bottom[i] > 0 ? top[i] / bottom[i] : 0);
    } else {
        // A bare time is shown in milliseconds; a counter as it is.
        for (double value : top)
            figuresPerRun.push_back(ratio.counter.empty() ? value * 1000.0 : value);
    }
    if (figuresPerRun.empty()) {
        std::printf("ratio %s: no figures\n", ratio.label.c_str());
        return;
    }
    std::string each;
    for (double figure : figuresPerRun) {
        char text[32];
        std::snprintf(text, sizeof text, "%s%.3f", each.empty() ? "" : " ", figure);
        each += text;
    }
    const double middle = median(figuresPerRun);
    // The order matters: a reference is never judged, and a reason for not judging comes before
    // the limit. The limit itself passes, so a median of 1.5 against 1.5 is "ok".
    const std::string verdict = ratio.reference             ? "reference, not judged"
                                : !notJudgedBecause.empty() ? "not judged: " + notJudgedBecause
                                : middle <= ratio.limit     ? "ok"
                                                            : "OVER";
    std::printf("ratio %s: %s, median %.3f (at most %g%s) %s\n", ratio.label.c_str(), each.c_str(), middle, ratio.limit,
                !denominator && ratio.counter.empty() ? " ms" : "", verdict.c_str());
}

} // namespace

int run(int argc, char **argv, const std::vector<Ratio> &ratios, const std::string &notJudgedBecause)
{
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows from argv, so whatever remains is unknown and ends
    // the program before anything runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::fflush(stdout);
    for (const Ratio &ratio : ratios)
        print(ratio, reporter.figures, notJudgedBecause);
    std::fflush(stdout);
    return reporter.failed ? 1 : 0;
}

// Must see the arguments before run(), since Initialize strips this flag from them.
bool isBriefRun(int argc, char **argv)
{
    static const std::string flag = "--benchmark_min_time=";
    for (int i = 1; i < argc; ++i) {
        const std::string argument(argv[i]);
        // atof stops at the first character that is not part of the number, so "0.01s" reads as
        // 0.01 and counts as brief, while "0.5s" does not.
        if (argument.compare(0, flag.size(), flag) == 0 && std::atof(argument.c_str() + flag.size()) < 0.1)
            return true;
    }
    return false;
}

Resident resident(long pid)
{
    Resident figures;
    const std::string path = pid > 0 ? "/proc/" + std::to_string(pid) + "/smaps_rollup" : "/proc/self/smaps_rollup";
    FILE *file = std::fopen(path.c_str(), "r");
    if (!file)
        return figures;
    char line[256];
    while (std::fgets(line, sizeof line, file)) {
        long kilobytes = 0;
        // The pattern must match from the start of the line, so other fields such as "Pss:" are
        // passed over. A value of 153600 kB becomes 150 MiB.
        if (std::sscanf(line, "Rss: %ld kB", &kilobytes) == 1)
            figures.totalMiB = double(kilobytes) / 1024.0;
        else if (std::sscanf(line, "Anonymous: %ld kB", &kilobytes) == 1)
            figures.anonymousMiB = double(kilobytes) / 1024.0;
    }
    std::fclose(file);
    return figures;
}

} // namespace Bench
