#!/bin/bash
# Installs what is missing, builds, and starts the application.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" main
if [ -x "$root/build/Tepo/tepo" ]; then
  exec "$root/build/Tepo/tepo" "$@"
fi
echo "Built the frameworks (Platform, TepoKit, TepoUIKit)."
echo "The application itself, build/Tepo/tepo, is not part of the project yet: this command will start it once it is."
