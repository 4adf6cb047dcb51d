#!/usr/bin/env bash
# Sets up the machine, builds, and starts the program on its embedded default database
# (created next to the program on the first start).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$BUILD_DIR/orgbook" "$@"
fi
exec "$BUILD_DIR/orgbook" "$@"
