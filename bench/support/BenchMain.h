// The common main of the benchmark programs: runs the benchmarks asked for on
// the command line as Google Benchmark does, then prints the ratios each
// program is judged by, one line each, so a reader never divides by hand.
//
// Run a program with --benchmark_repetitions=3 for three runs; a ratio is
// then given per repetition and as the median of those.
#pragma once

#include <string>
#include <vector>

namespace Bench {

struct Ratio {
    // What the line is called: "first show 5,000 rows / 50 rows".
    std::string label;
    // Benchmark names as printed without the repetition suffixes, such as
    // "Merge/10000"; a name also matches its longer forms ("Merge/10000/iterations:1").
    std::string numerator;
    // Empty: the numerator's own value is the figure (a counter that already
    // is a ratio, or a time in milliseconds judged against a bound).
    std::string denominator;
    // The figure must stay at or below this.
    double limit = 0;
    // Empty: compare wall time per iteration; otherwise this user counter.
    std::string counter;
    // Printed beside the others for comparison, never judged: a floor's own
    // figure, such as libxml2's growth alone on the same work.
    bool reference = false;
};

// Replaces benchmark::Initialize / RunSpecifiedBenchmarks / Shutdown in a
// program's main. Returns the program's exit status (0 unless a benchmark
// failed to run; a figure over its limit is reported, not an error).
// With `notJudgedBecause` set (the figures are not the program's own, as
// under a profiler), each ratio line ends in "not judged: <why>" instead
// of ok or OVER.
int run(int argc, char **argv, const std::vector<Ratio> &ratios, const std::string &notJudgedBecause = {});

// A run CTest makes to show that a program works (a --benchmark_min_time
// under 0.1 s): programs then do less of their long work.
bool isBriefRun(int argc, char **argv);

// Resident memory of a process (0: this one), in MiB, from
// /proc/PID/smaps_rollup: all of it, and the part not backed by files (heap,
// pixels, thread stacks). Zero when it cannot be read.
struct Resident {
    double totalMiB = 0;
    double anonymousMiB = 0;
};
Resident resident(long pid = 0);
inline double residentMiB(long pid = 0)
{
    return resident(pid).totalMiB;
}

} // namespace Bench
