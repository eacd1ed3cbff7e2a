#!/usr/bin/env bash
# The bash completion never opens the windows: with a display at hand, TAB
# after Qt's options (-style fusion, -geometry 800x600, -reverse), which
# make parsurf open its windows, comes back within 1 s, with no window
# created. Exits 77 (skipped) when a tool is
# missing.
#
# Usage: completion_display.sh COMPLETION PARSURF WORK_DIR
set -uo pipefail
completion=$1
parsurf=$2
work=$3
. "$(dirname "$0")/../app/check_support.sh"
for tool in Xvfb xwininfo timeout; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
rm -rf "$work"
mkdir -p "$work/config"
export XDG_CONFIG_HOME="$work/config"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null' EXIT
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { cat "$work/xvfb.log"; echo "FAIL: Xvfb did not report its display"; exit 1; }
DISPLAY=":$(head -n1 "$work/display")"
export DISPLAY
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

# The top-level windows on the display, one id a line.
windows() {
  local tree
  tree=$(xwininfo -root -children) || { echo "no display"; return; }
  sed -nE 's/^ +(0x[0-9a-f]+) .*/\1/p' <<<"$tree" | sort
}
before=$(windows)

# Each case: the words after parsurf, the last one being completed.
while read -r words; do
  # shellcheck disable=SC2086  # the words of a case are split on purpose
  timeout 1 bash -c '. "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _parsurf || :' \
    _ "$completion" "$parsurf" $words
  status=$?
  [ "$status" -eq 0 ] || fail "completion of '$words': status $status (124: not back within 1 s)"
  [ "$(windows)" = "$before" ] || fail "completion of '$words' created a window"
done <<EOF_CASES
-style fusion --
-style fusion --s
-geometry 800x600 --
-reverse --
-reverse --shade s
-style f
-display $DISPLAY --example s
EOF_CASES
# A window started in the background would show by now.
sleep 0.5
[ "$(windows)" = "$before" ] || fail "a window appeared after the completion"
finish
