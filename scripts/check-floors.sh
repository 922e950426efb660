#!/usr/bin/env bash
# Holds the workbench's floors: a folder includes only folders on floors below its own, and
# the domain includes neither the workbench nor widgets. Prints every include that breaks
# this and fails; the table of floors is in docs/architecture.md.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A floor=(
  [widgets]=0 [data]=0
  [services]=1
  [lensorder]=2 [printing]=2 [dispatch]=2
  [dialogs]=3
  [pages]=4 [wizards]=4 [catalogorder]=4
  [app]=5
)

status=0
for dir in workbench/*/; do
  dir=$(basename "$dir")
  if [[ ! -v floor[$dir] ]]; then
    echo "check-floors: workbench/$dir/ stands on no floor; give it one here and in docs/architecture.md"
    status=1
  fi
done

includes=$(grep -rnE '^#include "[a-z]+/' workbench --include='*.cpp' --include='*.h' || true)
while IFS=: read -r file line text; do
  [[ -n $file ]] || continue
  from=${file#workbench/}
  from=${from%%/*}
  target=$(sed -nE 's/^#include "([a-z]+)\/.*/\1/p' <<<"$text")
  [[ $target != "$from" && -v floor[$target] && -v floor[$from] ]] || continue
  if ((floor[$target] >= floor[$from])); then
    echo "check-floors: $file:$line on floor ${floor[$from]} includes $target/ on floor ${floor[$target]}: $text"
    status=1
  fi
done <<<"$includes"

folders=$(IFS='|' && echo "${!floor[*]}")
domainIncludes=$(grep -rnE "^#include [<\"](($folders)/|QtWidgets|QWidget|QDialog|QApplication)" domain \
  --include='*.cpp' --include='*.h' || true)
while IFS=: read -r file line text; do
  [[ -n $file ]] || continue
  echo "check-floors: $file:$line the domain stands below the workbench and widgets: $text"
  status=1
done <<<"$domainIncludes"

((status == 0)) && echo "check-floors: every include runs down"
exit $status
