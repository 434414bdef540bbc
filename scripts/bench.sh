#!/bin/bash
# Builds a release tree and runs every benchmark program, or those named,
# three times each; each program ends with the ratios it is judged by.
#   scripts/bench.sh [name...] [-- benchmark flags]
# Names are bench_<name> or <name>; flags after "--" replace the default
# --benchmark_repetitions=3 (e.g. -- --benchmark_filter=Merge).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
names=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do names+=("$1"); shift; done
[ "${1:-}" = "--" ] && shift
flags=("$@")
[ ${#flags[@]} -gt 0 ] || flags=(--benchmark_repetitions=3)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" release
cd "$root/build-release/bench"
if [ ${#names[@]} -eq 0 ]; then
  # Only the programs: the build also leaves bench_*_autogen folders here.
  mapfile -t names < <(find . -maxdepth 1 -type f -executable -name 'bench_*' -printf '%f\n' | sort)
fi
status=0
for program in "${names[@]}"; do
  [ -f "$program" ] && [ -x "$program" ] || program="bench_$program"
  echo "== $program"
  QT_QPA_PLATFORM=offscreen "./$program" "${flags[@]}" || status=1
done
exit $status
