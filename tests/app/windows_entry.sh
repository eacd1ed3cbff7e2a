#!/usr/bin/env bash
# The first argument decides: none, or one of Qt's options, opens the windows
# (and Qt reads its options); a build without the windows says so.
#
# Usage: windows_entry.sh PARSURF WINDOWS_BUILT(ON|OFF)
set -uo pipefail
parsurf=$1
built=$2
. "$(dirname "$0")/check_support.sh"

if [ "$built" != ON ]; then
  for args in "" "-platform offscreen"; do
    # shellcheck disable=SC2086  # the options are words
    output=$("$parsurf" $args 2>&1)
    status=$?
    [ "$status" -eq 1 ] || fail "parsurf $args: exit status $status, expected 1"
    case $output in
      *"windows are not built"*) ;;
      *) fail "parsurf $args: '$output'" ;;
    esac
  done
  [ "$failures" -eq 0 ] && echo PASS
  exit $((failures > 0))
fi

# Windows that open keep running until they are closed: still running after
# three seconds means that they opened. They start side by side.
opens() {
  local output status
  output=$(timeout 3 "$@" 2>&1)
  status=$?
  [ "$status" -eq 124 ] || { echo "FAIL: $*: ended with exit status $status: $output"; return 1; }
}
pids=()
opens env -u QT_QPA_PLATFORM "$parsurf" -platform offscreen & pids+=($!)
opens env -u QT_QPA_PLATFORM "$parsurf" -platform minimal & pids+=($!)
opens env QT_QPA_PLATFORM=offscreen "$parsurf" -style fusion & pids+=($!)
opens env QT_QPA_PLATFORM=offscreen "$parsurf" -reverse -geometry 300x200+10+10 & pids+=($!)
# Qt goes on to the next platform of a list when one has no plugin or no X server.
opens env -u DISPLAY QT_QPA_PLATFORM="bogus;offscreen" "$parsurf" & pids+=($!)
opens env -u DISPLAY QT_QPA_PLATFORM="xcb;offscreen" "$parsurf" & pids+=($!)
for pid in "${pids[@]}"; do
  wait "$pid" || failures=$((failures + 1))
done

# "-display" names the X server the windows need; none listens on :4093.
output=$(env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY "$parsurf" -display :4093 2>&1)
status=$?
[ "$status" -eq 1 ] || fail "-display :4093: exit status $status, expected 1"
case $output in
  *"no display can be opened"*) ;;
  *) fail "-display :4093: '$output'" ;;
esac

finish
