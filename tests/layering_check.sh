#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own.
# Layers, bottom to top: numeric; expr and render (side by side); plot; io;
# ui; app. A layer may include its own headers and those of the layers below.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
  [numeric]="numeric"
  [expr]="expr numeric"
  [render]="render numeric"
  [plot]="plot expr render numeric"
  [io]="io plot expr render numeric"
  [ui]="ui io plot expr render numeric"
)
status=0
for layer in "${!allowed[@]}"; do
  [ -d "$layer" ] || continue
  while IFS= read -r line; do
    file=${line%%:*}
    target=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"$line")
    if [[ " ${allowed[$layer]} " != *" $target "* ]]; then
      echo "$file includes $target/, above $layer/: ${line#*:}"
      status=1
    fi
  done < <(grep -rnE '^#include "[^/"]+/' "$layer" --include='*.h' --include='*.cc' || true)
done
exit $status
