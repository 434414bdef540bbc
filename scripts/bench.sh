#!/bin/bash
# Builds a release tree and runs every benchmark, or those named.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" release
cd "$root/build-release/bench"
for program in ${@:-bench_*}; do
  [ -x "$program" ] || program="bench_$program"
  QT_QPA_PLATFORM=offscreen "./$program"
done
