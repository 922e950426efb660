#!/usr/bin/env bash
# Fails when a C++ source or header differs from what .clang-format makes of it: the tracked
# ones in a clone, every one outside the build folders in a copy without git (an archive, also
# one unpacked inside another repository, which tracks none of these files).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ]; then
  git ls-files -z '*.cpp' '*.h'
else
  find . \( -path './build*' -o -path './.git' -o -path './.cache' \) -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' \) -print0
fi | xargs -0 clang-format --dry-run --Werror
