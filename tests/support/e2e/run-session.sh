#!/bin/sh
# Runs one end-to-end test script inside a private D-Bus session with its
# own unlocked keyring and the accessibility bus; the script itself starts
# Xvfb, the service stand-in and the program (tepo_e2e.Session).
# Usage: run-session.sh SCRIPT [ARGS...]
set -eu
session_home=$(mktemp -d "${TMPDIR:-/tmp}/tepo-e2e-XXXXXX")
# A daemon of the session that is still going away can add a file while the
# folder is removed: removed again, and the test's own status kept.
trap 'for _ in 1 2 3 4 5 6 7 8; do rm -rf "$session_home" 2>/dev/null && break; done; true' EXIT
export TEPO_E2E_HOME="$session_home"
export HOME="$session_home/home" XDG_CONFIG_HOME="$session_home/config" XDG_DATA_HOME="$session_home/data" \
  XDG_CACHE_HOME="$session_home/cache" XDG_RUNTIME_DIR="$session_home/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY
# Not exec'ed: the shell must outlive the session so its trap removes the
# session's folder (Xvfb's, the keyring's and the program's files).
dbus-run-session -- sh -c '
  printf "tepo-test-keyring" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
  exec /usr/bin/python3 "$@"
' sh "$@"
