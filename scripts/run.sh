#!/usr/bin/env bash
# Builds and starts the workbench from its program folder build/app/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
cd "${ORBA_BUILD_DIR:-build}/app"
exec ./ORBADIREKT "$@"
