#!/usr/bin/env bash
# Checks the formatting and the workbench's floors, builds with warnings as errors and runs
# every test (labels unit, gui, e2e) through ctest; then replays the relay's fuzz corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/check-format.sh
bash scripts/check-floors.sh
ORBA_CMAKE_ARGS="-DORBA_WERROR=ON ${ORBA_CMAKE_ARGS:-}" bash scripts/build.sh
BUILD_DIR="${ORBA_BUILD_DIR:-build}"
(cd "$BUILD_DIR" && ctest --output-on-failure --parallel "${ORBA_JOBS:-$(nproc)}" "$@")

# The fuzz targets build only with clang, in build-fuzz/: each runs once over its corpus.
bash scripts/fuzz-replay.sh
