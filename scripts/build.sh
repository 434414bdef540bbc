#!/bin/bash
# Configures and builds one tree. Usage: build.sh main|sanitizers|release
#   main        build/          g++, Debug: everything with its tests and benchmarks
#   sanitizers  build-san/      clang with AddressSanitizer and UndefinedBehaviorSanitizer
#   release     build-release/  g++, Release: for the benchmarks
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
# Let ccache share results between clones in other folders (CI builds a
# fresh clone each time).
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
case "${1:-main}" in
  main)
    cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
    cmake --build "$root/build" -j "$jobs"
    ;;
  sanitizers)
    # The frameworks (Platform, TepoKit, TepoUIKit) with their tests and the
    # fuzz targets, under AddressSanitizer and UndefinedBehaviorSanitizer;
    # the widgets tests run on the offscreen platform as in the main tree.
    cmake -S "$root" -B "$root/build-san" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DTEPO_FRAMEWORKS_ONLY=ON -DTEPO_SANITIZE=ON -DTEPO_BENCH=OFF -DTEPO_FUZZ=ON >/dev/null
    cmake --build "$root/build-san" -j "$jobs"
    ;;
  release)
    cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$root/build-release" -j "$jobs"
    ;;
  *) echo "usage: $0 main|sanitizers|release" >&2; exit 2 ;;
esac
