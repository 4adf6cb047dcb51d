#!/usr/bin/env bash
# Sets up the machine, builds, and runs every test (SQLite and a throwaway PostgreSQL server).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
export QT_QPA_PLATFORM=offscreen
bash scripts/with-postgres.sh ctest --test-dir "$BUILD_DIR" --output-on-failure -j 2 "$@"
