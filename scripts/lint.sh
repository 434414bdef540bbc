#!/bin/bash
# Checks formatting (.clang-format) over every C++ file and runs clang-tidy
# (.clang-tidy) over the deliverables' sources, with the main tree's
# compile commands. Usage: lint.sh [format|tidy] (both when not given).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
what=${1:-all}
status=0
if [ "$what" = all ] || [ "$what" = format ]; then
  echo "== Formatting"
  git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror || {
    echo "Files differ from .clang-format: run clang-format -i on them."
    status=1
  }
fi
if [ "$what" = all ] || [ "$what" = tidy ]; then
  echo "== clang-tidy"
  if [ ! -f build/compile_commands.json ]; then
    "$root/scripts/build.sh" main >/dev/null || exit 1
  fi
  # Sources of the deliverables; the tests, benchmarks and fuzz targets are
  # held to the compiler's warnings only.
  git ls-files 'Platform/*.cpp' 'TepoKit/*.cpp' 'TepoUIKit/*.cpp' 'External/*.cpp' 'Tepo/*.cpp' 'Tepo_Share/*.cpp' |
    xargs -P "$(nproc)" -n 4 clang-tidy -p build --quiet 2>/dev/null > build/clang-tidy.log
  if grep -q 'error:' build/clang-tidy.log; then
    grep -A2 'error:' build/clang-tidy.log
    status=1
  fi
fi
exit $status
