#!/bin/bash
# Installs what is missing, builds, and runs every test: the sanitizer tree
# (the frameworks' tests and fuzz targets) first, then the main tree, then the
# end-to-end flows, whose CTest summary closes the output.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" || exit 1
"$root/scripts/build.sh" sanitizers || exit 1
"$root/scripts/build.sh" main || exit 1
jobs=$(nproc)
status=0
echo "== Sanitizer tree =="
ctest --test-dir "$root/build-san" --output-on-failure -j "$jobs" || status=1
echo "== Main tree =="
ctest --test-dir "$root/build" --output-on-failure -j "$jobs" -LE "e2e|desktop" || status=1
# The end-to-end flows each drive a whole desktop session (Xvfb, the
# accessibility bus, the program, the stand-in) by synthesised keys; with
# dozens of sessions at once on a loaded machine a key now and then never
# reaches the program, so they run a few at a time, with the start-up
# benchmark, which drives the program on a desktop of its own the same way.
echo "== End-to-end flows =="
ctest --test-dir "$root/build" --output-on-failure -j 4 -L "e2e|desktop" || status=1
exit $status
