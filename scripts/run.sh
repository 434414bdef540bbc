#!/bin/bash
# Installs what is missing, builds, and starts the application.
#   scripts/run.sh [ARGS...]            tepo against the service, with your own settings
#   scripts/run.sh --stand-in [ARGS...] tepo against the service stand-in of ../shared/service
#                                       with its sample data, signed in as its sample user, in a
#                                       throw-away profile; the stand-in stops when tepo ends
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
stand_in=0
if [ "${1:-}" = "--stand-in" ]; then
  stand_in=1
  shift
fi
"$root/scripts/setup.sh"
"$root/scripts/build.sh" main
if [ "$stand_in" = 0 ]; then
  exec "$root/build/Tepo/tepo" "$@"
fi

# A profile of its own: settings, caches, the single-instance socket and the
# keychain live in it, so nothing of the person's own is read or changed.
profile=$(mktemp -d "${TMPDIR:-/tmp}/tepo-stand-in-XXXXXX")
trap 'rm -rf "$profile"' EXIT
export HOME="$profile/home" XDG_CONFIG_HOME="$profile/config" XDG_DATA_HOME="$profile/data" \
  XDG_CACHE_HOME="$profile/cache" XDG_RUNTIME_DIR="$profile/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export TEPO_STAND_IN_SOURCE_DIR="$root"
# A private session bus with an unlocked keyring of its own for the keychain.
dbus-run-session -- sh -c '
  printf "tepo-stand-in" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
  exec /usr/bin/python3 "$TEPO_STAND_IN_SOURCE_DIR/scripts/stand-in-run.py" "$@"
' sh "$@"
