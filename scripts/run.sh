#!/usr/bin/env bash
# Starts parsurf's windows; without a display, renders the default surface to
# a PNG instead and prints its path.
set -euo pipefail
build=${1:-build}
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/parsurf"
fi
out="$build/parsurf-default.png"
"$build/parsurf" render --output "$out"
echo "No display found; rendered the default surface to $out"
