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
};

// Replaces benchmark::Initialize / RunSpecifiedBenchmarks / Shutdown in a
// program's main. Returns the program's exit status (0 unless a benchmark
// failed to run; a figure over its limit is reported, not an error).
int run(int argc, char **argv, const std::vector<Ratio> &ratios);

} // namespace Bench
