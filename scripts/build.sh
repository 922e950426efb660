#!/usr/bin/env bash
# Installs what is missing, configures and builds into build/ (or $ORBA_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR="${ORBA_BUILD_DIR:-build}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${ORBA_BUILD_TYPE:-RelWithDebInfo}" ${ORBA_CMAKE_ARGS:-} >/dev/null
cmake --build "$BUILD_DIR" --parallel "${ORBA_JOBS:-$(nproc)}"
