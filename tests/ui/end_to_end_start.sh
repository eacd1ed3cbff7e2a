#!/usr/bin/env bash
# End to end in a real X server: starts Xvfb and parsurf, clicks Start as a
# person would (pointer moved onto the button, left click), waits until the
# view window shows the surface, and compares the part of the picture that
# the image control shows with `parsurf render`. Then clicks Exit and checks
# that the program ends. Exits 77 (skipped) when a tool is missing.
#
# Usage: end_to_end_start.sh PARSURF WORK_DIR
set -euo pipefail
parsurf=$1
work=$2
for tool in Xvfb xdotool import convert compare timeout; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
rm -rf "$work"
mkdir -p "$work"
# The windows' kept choices (grid steps and the like) are the test's own,
# never the user's.
export XDG_CONFIG_HOME="$work/config"

xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "$app_pid" ] && wait "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

# Whether the process runs (an exited child that is not yet reaped does not).
alive() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
  [[ $state != Z* ]]
}

fail() {
  echo "FAIL: $*"
  echo "--- parsurf output:"; cat "$work/parsurf.log" 2>/dev/null || true
  exit 1
}

# Xvfb picks a free display itself and writes its number to the given fd.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  alive "$xvfb_pid" || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not report its display"
export DISPLAY=":$(head -n1 "$work/display")"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
echo "Xvfb on $DISPLAY"

# The picture the view window must show: the canvas but its last column and
# last row, which lie outside the panel.
timeout 60 "$parsurf" render --output "$work/expected_canvas.ppm"
convert "$work/expected_canvas.ppm" -crop 599x499+0+0 +repage "$work/expected.ppm"

"$parsurf" >"$work/parsurf.log" 2>&1 &
app_pid=$!

# Prints the id of the window with exactly this title, waiting up to 30 s.
window_named() {
  local id
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    alive "$app_pid" || return 1
    sleep 0.1
  done
  return 1
}
panel=$(window_named "Control Panel") || fail "no window \"Control Panel\""
view=$(window_named "Parametric Surface") || fail "no window \"Parametric Surface\""

# The image control sits at (1, 1) in the panel at (0, 0) of the view
# window's client area; without a window manager there is no frame.
shown_image() {
  timeout 20 import -window "$view" "$work/shown_window.png" &&
    convert "$work/shown_window.png" -crop 599x499+1+1 +repage "$work/shown.ppm"
}
difference() {
  compare -metric AE "$work/expected.ppm" "$work/shown.ppm" null: 2>&1 || true
}

shown_image || fail "cannot grab the view window"
before=$(difference)
echo "before Start: $before pixels differ"
[ "$before" != "0" ] || fail "the picture shows the surface before Start"

# Start_Button: left 195, top 7, 40 x 20 in the panel's client area.
eval "$(xdotool getwindowgeometry --shell "$panel")"
xdotool mousemove --sync $((X + 195 + 20)) $((Y + 7 + 10)) click 1

# The run draws curve by curve; wait until the picture is complete.
result=""
for _ in $(seq 120); do
  sleep 0.5
  shown_image || continue
  result=$(difference)
  [ "$result" = "0" ] && break
done
echo "after Start: $result pixels differ"
timeout 20 import -window root "$work/screen.png" || true
[ "$result" = "0" ] || fail "the view window does not show the picture of parsurf render"

# One drag across the picture: 60 pixels to the right turn the surface by
# 30 degrees about z. The axis edits lie at left 65 to 157, top 33 to 106 of
# the panel's client area; the 2D window edits at left 195 to 287, top 59
# to 106.
panel_part() {  # NAME GEOMETRY
  timeout 20 import -window "$panel" "$work/panel_$1.png" &&
    convert "$work/panel_$1.png" -crop "$2" +repage "$work/panel_$1_part.ppm"
}
axes_area=92x73+65+33
window_area=92x47+195+59
panel_part axes_before "$axes_area" || fail "cannot grab the control panel"
panel_part window_before "$window_area" || fail "cannot grab the control panel"
eval "$(xdotool getwindowgeometry --shell "$view")"
xdotool mousemove --sync $((X + 200)) $((Y + 250)) mousedown 1
xdotool mousemove --sync $((X + 230)) $((Y + 250))
xdotool mousemove --sync $((X + 260)) $((Y + 250)) mouseup 1
changed=""
for _ in $(seq 60); do
  sleep 0.5
  panel_part axes_after "$axes_area" || continue
  changed=$(compare -metric AE "$work/panel_axes_before_part.ppm" \
    "$work/panel_axes_after_part.ppm" null: 2>&1 || true)
  [ "$changed" != "0" ] && break
done
echo "after the drag: $changed pixels of the axis edits changed"
[ -n "$changed" ] && [ "$changed" != "0" ] || fail "the drag did not change the i', j', k' edits"
panel_part window_after "$window_area" || fail "cannot grab the control panel"
same=$(compare -metric AE "$work/panel_window_before_part.ppm" \
  "$work/panel_window_after_part.ppm" null: 2>&1 || true)
[ "$same" = "0" ] || fail "the drag changed the 2D window edits ($same pixels)"
# The same turn on the command line draws the picture the window shows.
timeout 60 "$parsurf" render --turn 30 0 --output "$work/turned_canvas.ppm"
convert "$work/turned_canvas.ppm" -crop 599x499+0+0 +repage "$work/expected.ppm"
turned=""
for _ in $(seq 60); do
  shown_image || { sleep 0.5; continue; }
  turned=$(difference)
  [ "$turned" = "0" ] && break
  sleep 0.5
done
echo "after the drag: $turned pixels differ from parsurf render --turn 30 0"
[ "$turned" = "0" ] || fail "the view window does not show the picture of parsurf render --turn 30 0"

# Exit_Button: left 247, top 7.
eval "$(xdotool getwindowgeometry --shell "$panel")"
xdotool mousemove --sync $((X + 247 + 20)) $((Y + 7 + 10)) click 1
for _ in $(seq 100); do
  alive "$app_pid" || break
  sleep 0.1
done
if alive "$app_pid"; then fail "parsurf still runs after Exit"; fi
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "parsurf exited with $status after Exit"
echo PASS
