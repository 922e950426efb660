#!/usr/bin/env bash
# Builds and runs every test (labels unit, gui, e2e) through ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
BUILD_DIR="${ORBA_BUILD_DIR:-build}"
cd "$BUILD_DIR"
ctest --output-on-failure --parallel "${ORBA_JOBS:-$(nproc)}" "$@"
