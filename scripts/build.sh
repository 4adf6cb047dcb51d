#!/usr/bin/env bash
# Configures and builds everything into build/ (incremental on later runs).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
# Compiler-cache hits across checkouts in other folders (CI clones afresh).
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(pwd)}
# Debug info would otherwise carry the checkout folder into the cache key.
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
# AUTOMOC reruns only when a file it already knows changes: a new header with Q_OBJECT would
# otherwise be left without its moc code (undefined vtable). Dropping the stamps makes every
# build rescan; unchanged files are not re-mocced.
rm -f "$BUILD_DIR"/*_autogen/timestamp "$BUILD_DIR"/tests/*_autogen/timestamp "$BUILD_DIR"/bench/*_autogen/timestamp
cmake --build "$BUILD_DIR" -j "$(nproc)"
