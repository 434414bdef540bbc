#!/bin/sh
# Runs a command inside a private D-Bus session bus with its own unlocked
# keyring (gnome-keyring's Secret Service), in a throw-away data folder.
set -eu
keyring_home=$(mktemp -d "${TMPDIR:-/tmp}/tepo-keyring-XXXXXX")
trap 'rm -rf "$keyring_home"' EXIT
export XDG_DATA_HOME="$keyring_home/data" XDG_RUNTIME_DIR="$keyring_home/runtime"
mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
dbus-run-session -- sh -c '
  printf "tepo-test-keyring" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
  TEPO_TEST_SECRET_SERVICE=1 "$@"
' sh "$@"
